#pragma once
// The recall buffer of typed lines lives in util/, where the chat windows
// reach it too.

#include "util/CommandHistory.h"

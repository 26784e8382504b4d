#pragma once
// All tool-window managers, the chat manager and the alias expander, for the
// places that reach several of them (program entry, display shutdown, tick).

#include "tools/PYMAircraftList.h"
#include "tools/PYMAliasParser.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMCommsPanel.h"
#include "tools/PYMControllerList.h"
#include "tools/PYMFlightPlanEditor.h"
#include "tools/PYMFlightStripBay.h"
#include "tools/PYMSELCALPanel.h"
#include "tools/PYMWeatherPanel.h"

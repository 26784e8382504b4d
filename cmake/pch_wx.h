// Standard library and wxWidgets headers, precompiled once for the window folders.
#include "pch_std.h"
#include <wx/wxprec.h>
#include <wx/wx.h>
#include <wx/glcanvas.h>
#include <wx/xrc/xmlres.h>

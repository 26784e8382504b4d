#pragma once
// Finding a control of a dialog from the resources by its name.

#include <string>

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

// The named descendant of parent when it is a T; null otherwise.
template <class T>
T* FindControl(wxWindow* parent, const std::string& name)
{
    if (parent == nullptr)
        return nullptr;
    return wxDynamicCast(parent->FindWindow(wxXmlResource::GetXRCID(wxString(name))), T);
}

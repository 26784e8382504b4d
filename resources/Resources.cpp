#include "resources/Resources.h"

#include <wx/xrc/xmlres.h>

void InitXmlResourceFiles();

void InitPYMResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    wxXmlResource::Get()->InitAllHandlers();
    InitXmlResourceFiles();
}

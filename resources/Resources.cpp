/*
 * Sets up the XRC resources at the first call only, and maps commands to menu ids and back: 40001
 * becomes 30001, and numbers outside the shifted range pass unchanged.
 */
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

int MenuIdOfCommand(int command)
{
    return command >= 40000 && command < 41000 ? command - 10000 : command;
}

int CommandOfMenuId(int menuId)
{
    return menuId >= 30000 && menuId < 31000 ? menuId + 10000 : menuId;
}

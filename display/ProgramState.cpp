/*
 * Defines the shared values and keeps the two hooks in function-local statics, which are built on
 * first use and so can be set even during another file's static initialization.
 */
#include "display/ProgramState.h"

#include <wx/app.h>

wxWindow* SharedInstanceWindow = nullptr;
bool ReopenLauncher = false;
uint16_t RightButtonDragState = 0;
int64_t StartClock = 0;

namespace {

std::function<bool()>& Factory()
{
    static std::function<bool()> factory;
    return factory;
}

std::function<void(int)>& QuitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

}  // namespace

bool CreateSessionProfileDialog()
{
    // Having no factory is reported like a launcher that could not be created.
    return Factory() ? Factory()() : false;
}

void SetSessionProfileDialogFactory(std::function<bool()> factory)
{
    Factory() = std::move(factory);
}

void RequestQuit(int exitCode)
{
    // An installed handler runs instead of ExitMainLoop, not before it.
    if (QuitHandler()) {
        QuitHandler()(exitCode);
        return;
    }
    if (wxTheApp != nullptr)
        wxTheApp->ExitMainLoop();
}

void SetQuitHandler(std::function<void(int)> handler)
{
    QuitHandler() = std::move(handler);
}

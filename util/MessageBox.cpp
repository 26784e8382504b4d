/*
 * Builds message box requests and passes them to one process-wide handler. The confirm and ask
 * functions fill in a request and call ShowMessageBox, which falls back to a fixed answer while no
 * handler is set. The mutex guards the handler slot only, not the time a box is open.
 */
#include "util/MessageBox.h"

#include <mutex>

namespace {

std::mutex g_mutex;

// Read and write the returned reference only with g_mutex held.
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

MessageAnswer DefaultAnswer(const MessageBoxRequest& request)
{
    switch (request.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    default: return MessageAnswer::Ok;
    }
}

}  // namespace

MessageAnswer ShowMessageBox(const MessageBoxRequest& request)
{
    MessageBoxHandler handler;
    {
        // Copies the handler so that it runs unlocked: a handler that opens another box or calls
        // SetMessageBoxHandler would otherwise deadlock on this non-recursive mutex.
        std::lock_guard lock(g_mutex);
        handler = Handler();
    }
    return handler ? handler(request) : DefaultAnswer(request);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_mutex);
    Handler() = std::move(handler);
}

bool ConfirmDisconnect(void* owner)
{
    MessageBoxRequest request{"You are still connected to the network. Press OK to disconnect.",
                              "Confirm Disconnect", MessageButtons::OkCancel, MessageIcon::Warning, owner};
    // Cancel gives false; without a handler the answer is Ok, hence true.
    return ShowMessageBox(request) == MessageAnswer::Ok;
}

MessageAnswer AskSaveProfile(void* owner)
{
    MessageBoxRequest request{"The currently active session profile contains unsaved changes. Would you like to "
                              "save the session profile now?",
                              "Save Profile", MessageButtons::YesNoCancel, MessageIcon::Question, owner};
    return ShowMessageBox(request);
}

bool AskYesNoDefaultNo(const std::string& text, const std::string& caption, void* owner)
{
    MessageBoxRequest question{text, caption, MessageButtons::YesNo, MessageIcon::Question, owner};
    question.defaultAnswer = MessageAnswer::No;
    return ShowMessageBox(question) == MessageAnswer::Yes;
}

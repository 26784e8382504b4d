#pragma once
// Modal message boxes for logic that takes no window. The application
// installs a handler that shows real boxes; tests install one that records
// the question and answers it.

#include <functional>
#include <string>

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Error, Warning, Question, Information };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    void* owner = nullptr;  // a window of the caller's choice, or nullptr
    // The button that Enter presses: the first (Ok / Yes) unless set to No or
    // Cancel, as questions before something that cannot be undone do.
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

using MessageBoxHandler = std::function<MessageAnswer(const MessageBoxRequest&)>;

MessageAnswer ShowMessageBox(const MessageBoxRequest& request);
// An empty handler restores the default, which answers Ok / Yes.
void SetMessageBoxHandler(MessageBoxHandler handler);

// A yes/no question with the question icon whose default button is No, for
// questions whose yes cannot be undone.
bool AskYesNoDefaultNo(const std::string& text, const std::string& caption, void* owner);
// "You are still connected to the network. Press OK to disconnect."
bool ConfirmDisconnect(void* owner);
// "The currently active session profile contains unsaved changes. ..."
MessageAnswer AskSaveProfile(void* owner);

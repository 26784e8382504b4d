#pragma once
// Helpers of the GUI tests: pumping the event loop for a while or until a
// condition holds, an action run later from whichever loop runs then, and
// message boxes answered from a script.

#include <chrono>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "util/MessageBox.h"

namespace test {

// Runs pending events (timers included) until the condition holds or the
// time is up; returns the condition's last value.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        wxTheApp->Yield(true);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return done();
        wxMilliSleep(2);
    }
}

inline void Pump(std::chrono::milliseconds duration)
{
    PumpUntil([] { return false; }, duration);
}

// Runs an action once, after a delay, from the event loop that is running
// then (a popup menu's or a modal dialog's own loop included).
class Later final : public wxTimer {
public:
    explicit Later(std::function<void()> action) : m_action(std::move(action)) {}
    void Notify() override { m_action(); }

private:
    std::function<void()> m_action;
};

// Records every message box and answers from a queue (Ok / Yes when empty).
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes()
    {
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            asked.push_back(request);
            if (answers.empty())
                return request.buttons == MessageButtons::Ok || request.buttons == MessageButtons::OkCancel
                           ? MessageAnswer::Ok
                           : MessageAnswer::Yes;
            MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~ScriptedMessageBoxes() { SetMessageBoxHandler(nullptr); }
    std::vector<MessageBoxRequest> asked;
    std::deque<MessageAnswer> answers;
};

}  // namespace test

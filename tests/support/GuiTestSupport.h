#pragma once
// Helpers of the GUI tests: pumping the event loop until a condition holds,
// an action run once a condition holds from whichever loop runs then, and
// message boxes answered from a script.

#include <chrono>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "tests/support/TestSupport.h"
#include "util/MessageBox.h"

namespace test {

// Runs pending events (timers included) until the condition holds or the
// time is up; returns the condition's last value. This is test::WaitFor
// with the event loop turning between polls.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitDeadline)
{
    return WaitFor(
        [&] {
            wxTheApp->Yield(true);
            return done();
        },
        limit);
}

// Runs events for a fixed time: for a program that measures over time (a
// benchmark). A test never waits so; it waits for a condition with PumpUntil.
inline void Pump(std::chrono::milliseconds duration)
{
    PumpUntil([] { return false; }, duration);
}

// Runs the events pending now (posted events, idle handlers, the windows'
// deferred deletion) without waiting for more to come: after a test closed
// its windows, before the next one starts.
inline void RunPendingEvents()
{
    // What a handler posts runs too; the bound only stops a handler that
    // posts again each time.
    for (int round = 0; round < 20; ++round) {
        wxTheApp->Yield(true);
        if (!wxTheApp->HasPendingEvents())
            return;
    }
}

// Runs an action once a condition holds, from whichever event loop runs
// then (a popup menu's or a modal dialog's own loop included): a timer asks
// the condition every few milliseconds from its start. When the deadline
// passes first, it runs `otherwise` instead (if given), for instance a key
// that closes a menu which never came, so that the test fails instead of
// hanging in that menu's loop.
class When final : public wxTimer {
public:
    When(std::function<bool()> condition, std::function<void()> action, std::function<void()> otherwise = {},
         std::chrono::milliseconds deadline = kWaitDeadline)
        : m_condition(std::move(condition)),
          m_action(std::move(action)),
          m_otherwise(std::move(otherwise)),
          m_end(std::chrono::steady_clock::now() + deadline)
    {
        Start(10);
    }
    // Whether the condition held and the action ran.
    bool Held() const { return m_held; }
    void Notify() override
    {
        if (m_condition()) {
            Stop();
            m_held = true;
            m_action();
        } else if (std::chrono::steady_clock::now() >= m_end) {
            Stop();
            if (m_otherwise)
                m_otherwise();
        }
    }

private:
    std::function<bool()> m_condition;
    std::function<void()> m_action;
    std::function<void()> m_otherwise;
    std::chrono::steady_clock::time_point m_end;
    bool m_held = false;
};

// Menus seen opening and closing anywhere in the program (popup menus, menu
// bars, submenus), from the toolkit's own events, for a test that acts in a
// menu once it is up.
class MenuWatch final : public wxEventFilter {
public:
    MenuWatch() { wxEvtHandler::AddFilter(this); }
    ~MenuWatch() override { wxEvtHandler::RemoveFilter(this); }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU_OPEN)
            ++m_opened;
        else if (event.GetEventType() == wxEVT_MENU_CLOSE)
            ++m_closed;
        return Event_Skip;
    }
    bool IsOpen() const { return m_opened > m_closed; }
    int Opened() const { return m_opened; }

private:
    int m_opened = 0;
    int m_closed = 0;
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

#pragma once
// The delay between a right click and its context menu: a one-shot timer
// that calls back on the user-interface thread. Private to the display's files.

#include <functional>
#include <utility>

#include <wx/timer.h>

class PopupMenuTimer final : public wxTimer {
public:
    explicit PopupMenuTimer(std::function<void()> fire) : m_fire(std::move(fire)) {}
    void Notify() override { m_fire(); }

private:
    std::function<void()> m_fire;
};

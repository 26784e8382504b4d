#pragma once
// The base of every tool window: a modeless dialog owned by the main display
// that shows without taking the focus, hides on its close box and Escape,
// and, for most windows, keeps a fixed width. The derived managers live for
// the whole process; their windows are made anew at each profile load.

#include <functional>
#include <string>

#include <wx/gdicmn.h>

class wxCloseEvent;
class wxDialog;
class wxKeyEvent;
class wxWindow;
class wxWindowDestroyEvent;

class PYMToolWindow {
public:
    PYMToolWindow() = default;
    virtual ~PYMToolWindow();
    PYMToolWindow(const PYMToolWindow&) = delete;
    PYMToolWindow& operator=(const PYMToolWindow&) = delete;

    // Shows the window without activating it, at 15, 15 when its corner lies
    // on no monitor, and brings it to the top.
    void Show();
    void Hide();
    void ToggleVisible();
    bool IsVisible() const;
    void Move(int x, int y);
    // Moves the window and gives it the height with its fixed width; a height
    // below 1 only moves it.
    void MoveResize(int x, int y, int height);
    wxRect GetWindowRect() const;
    wxWindow* GetHwnd() const;
    int GetDefaultWidth() const { return defaultWidth; }
    // Destroys the window; the manager stays without one.
    void DestroyWindow();
    // Fits the controls into the window; nothing in the base.
    virtual void OnLayout() {}

    // The owner of the tool windows (the main display's window), asked at creation.
    static void SetOwnerQuery(std::function<wxWindow*()> query);

protected:
    // Destroys a window that exists and makes the dialog anew; on failure
    // shows the failure text (caption "PYM") and stays without a window.
    bool CreateWindow(const std::string& caption, const std::string& failureText, bool sizable, int height);

    wxDialog* window = nullptr;
    int defaultWidth = 0;

private:
    void OnWindowDestroy(wxWindowDestroyEvent& event);
    void OnWindowClose(wxCloseEvent& event);
    void OnWindowKey(wxKeyEvent& event);
};

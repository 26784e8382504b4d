#pragma once
// The real program's windows seen from a test on the same X server: window
// ids found by xdotool, the stacking order of the root's children, and a
// window of the test raised over one of the program's.

#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "tests/app/ChildProcess.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"

// Last: Xlib defines short macro names (None, Status) that other headers use.
#include <X11/Xlib.h>

namespace test {

inline std::vector<unsigned long> WindowIds(const std::string& xdotoolArguments)
{
    std::istringstream lines(CommandOutput("xdotool search " + xdotoolArguments + " 2>/dev/null"));
    std::vector<unsigned long> ids;
    unsigned long id = 0;
    while (lines >> id)
        ids.push_back(id);
    return ids;
}

// The child of the root that holds the window: the window itself, or the
// frame a window manager put around it.
inline unsigned long TopLevelOf(Display* x, unsigned long window)
{
    while (window != 0) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// The place of a top-level window (through its frame, under a window
// manager) in the stacking order of the root's children.
inline int StackIndex(Display* x, unsigned long window)
{
    const unsigned long top = TopLevelOf(x, window);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int index = -1;
    if (top != 0 && XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == top)
                index = static_cast<int>(i);
        }
        XFree(children);
    }
    return index;
}

// Whether the window stands above every other window shown on the screen
// (for a test that has the X server to itself). A window manager keeps
// mapped windows of its own off the screen (openbox's check window at
// -100,-100, above every frame): they are not shown, so they do not count.
inline bool IsTopmost(Display* x, unsigned long window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0)
        return false;
    const int screenWidth = DisplayWidth(x, DefaultScreen(x));
    const int screenHeight = DisplayHeight(x, DefaultScreen(x));
    int topmost = -1;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.c_class != InputOutput)
            continue;
        const int outer = 2 * attributes.border_width;
        const bool onScreen = attributes.x + attributes.width + outer > 0 && attributes.y + attributes.height + outer > 0 &&
                              attributes.x < screenWidth && attributes.y < screenHeight;
        if (onScreen)
            topmost = static_cast<int>(i);
    }
    XFree(children);
    return topmost >= 0 && topmost == StackIndex(x, window);
}

// A window of the test over one of the program's: shown, then raised with
// Xlib until it is above the target, so that no raise still pending in
// either process can reorder the two after the check.
class Cover {
public:
    Cover(Display* x, const std::string& title) : m_x(x)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxSize(1600, 1000));
        m_frame->Show();
        std::vector<unsigned long> ids;
        PumpUntil([&] {
            ids = WindowIds("--onlyvisible --name '^" + title + "$'");
            return !ids.empty();
        });
        if (ids.size() == 1)
            m_id = ids[0];
    }
    ~Cover() { m_frame->Destroy(); }

    unsigned long id() const { return m_id; }

    bool RaiseAbove(unsigned long window)
    {
        bool above = PumpUntil([&] {
            XRaiseWindow(m_x, m_id);
            XSync(m_x, False);
            return StackIndex(m_x, m_id) > StackIndex(m_x, window);
        });
        SyncWithXServer();
        return above && StackIndex(m_x, m_id) > StackIndex(m_x, window);
    }

private:
    Display* m_x;
    wxFrame* m_frame = nullptr;
    unsigned long m_id = 0;
};

// Starts the program a second time while a window of the test covers the
// first one's `window`: the second start must exit 0, open no window of its
// own, and bring `window` above the cover.
inline void ExpectSecondStartRaises(unsigned long window, const std::string& coverTitle,
                                    const std::vector<std::string>& environment, const std::string& outputFile,
                                    const std::string& firstOutput)
{
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    {
        Cover cover(x, coverTitle);
        ASSERT_NE(cover.id(), 0u);
        ASSERT_TRUE(cover.RaiseAbove(window));

        pid_t second = StartChild({PYM_BINARY}, environment, outputFile);
        int status = WaitChild(second, 20);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(PumpUntil([&] { return StackIndex(x, window) > StackIndex(x, cover.id()); }))
            << StackIndex(x, window) << " " << StackIndex(x, cover.id()) << " " << window << " "
            << CommandOutput("xwininfo -root -children") << firstOutput;
        EXPECT_TRUE(WindowIds("--pid " + std::to_string(second)).empty());
    }
    XCloseDisplay(x);
}

}  // namespace test

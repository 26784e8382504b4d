// A window's events as its WindowEventWatch tells them to the listener,
// under Xvfb with a window manager.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "platform/WindowEvents.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"

namespace {

using platform::WindowEvent;
using platform::WindowEventWatch;
using platform::WindowNews;

// Holds back the posted calls, among them those that hand a watch's events
// to its listener, for as long as it lives: the events that come meanwhile
// wait in the watch's queue together.
class PostedCallsHeld {
public:
    PostedCallsHeld() { wxTheApp->SuspendProcessingOfPendingEvents(); }
    ~PostedCallsHeld() { wxTheApp->ResumeProcessingOfPendingEvents(); }
    PostedCallsHeld(const PostedCallsHeld&) = delete;
    PostedCallsHeld& operator=(const PostedCallsHeld&) = delete;
};

// A listener that ends its watch at the first event hears none of the events
// queued behind it (the main display's ends its watch at a CaughtUp, with a
// second Mapped queued after a minimise and restore, and used the watch
// again for it).
TEST(WindowEventWatchTest, AListenerThatEndsItsWatchHearsNoEventQueuedBehind)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Watched", wxPoint(60, 60), wxSize(240, 160));
    // Hears every event of the window, so that the test knows what was queued.
    std::vector<WindowNews> told;
    WindowEventWatch all(frame->GetHandle(), [&](const WindowEvent& event) { told.push_back(event.news); });
    std::vector<WindowNews> heard;
    std::unique_ptr<WindowEventWatch> ending;
    ending = std::make_unique<WindowEventWatch>(frame->GetHandle(), [&](const WindowEvent& event) {
        heard.push_back(event.news);
        ending.reset();
    });
    {
        PostedCallsHeld held;
        frame->Show();
        EXPECT_TRUE(test::WaitUntilOnScreen(frame));
        frame->Hide();
        test::SyncWithXServer();
    }
    EXPECT_TRUE(test::PumpUntil([&] { return !heard.empty(); }));
    test::RunPendingEvents();
    const std::vector<WindowNews> queued = told;
    frame->Destroy();
    test::RunPendingEvents();
    ASSERT_GE(queued.size(), 2u) << "the mapping and the unmapping at least";
    EXPECT_EQ(heard, std::vector<WindowNews>{queued.front()});
    EXPECT_EQ(ending, nullptr);
}

}  // namespace

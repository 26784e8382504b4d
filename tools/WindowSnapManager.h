#pragma once
// Snaps display windows and tool windows to each other while they are moved
// or resized. X11 tells a program of a move only once it has happened, so the
// manager keeps each registered window's last rectangle, takes the new one as
// the proposal, and puts the window where SnapRectangle says. Holding Ctrl
// turns snapping off, and so does the profile loader while it places the
// windows of a profile. User-interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <wx/timer.h>

#include "platform/WindowEvents.h"
#include "tools/WindowSnap.h"

class wxMoveEvent;
class wxSizeEvent;
class wxWindow;

class WindowSnapManager {
public:
    // The one manager, made on first use.
    static WindowSnapManager& Instance();
    virtual ~WindowSnapManager();
    WindowSnapManager(const WindowSnapManager&) = delete;
    WindowSnapManager& operator=(const WindowSnapManager&) = delete;

    // Adds a top-level window (nothing when it is there already) and follows
    // its moves and sizes; a window leaves by UnregisterWindow or when it is
    // destroyed. The window is borrowed.
    void RegisterWindow(wxWindow* window);
    void UnregisterWindow(wxWindow* window);
    bool IsRegistered(const wxWindow* window) const;
    // Every registered window, in ascending order of their handles.
    std::vector<const wxWindow*> RegisteredWindows() const;

    // The snapping switch (on at start). Enabling takes every window's
    // present rectangle as its last one, so that moves made while it was off
    // are never snapped afterwards.
    static void Disable();
    static void Enable();
    static bool IsEnabled();

    // The proposed rectangle of the window snapped to the other visible
    // registered windows, in ascending order of their handles; unchanged
    // while snapping is off or Ctrl is held. A window of a fixed width keeps
    // that width.
    SnapRect SnapWindowPos(const wxWindow* window, const SnapRect& current, const SnapRect& proposed) const;

    // While held, the window's moves and sizes are the program's (a tool
    // window waiting for the window manager's answer) and never snapped; on
    // release its rectangle then is its last one.
    void Hold(const wxWindow* window);
    void Release(const wxWindow* window);

    // For a window whose place and size only the X server tells right (the
    // toolkit counts a frame of its own guess around it): the toolkit's
    // rectangle is never taken as one on its way; the window is held while
    // the program changes it.
    void TrustScreenOnly(const wxWindow* window);

    // Holds the window's width at this value whatever a resize proposes; 0
    // lets it change.
    void SetFixedWidth(const wxWindow* window, int width);

    // Whether the window moved or was resized lately and the manager still
    // looks whether the X server shows it where the toolkit says.
    bool IsWatching(const wxWindow* window) const;

    // Tests replace the query of the Ctrl key; nullptr restores the keyboard's.
    void SetControlKeyQuery(std::function<bool()> query);

private:
    WindowSnapManager() = default;

    struct Entry {
        SnapRect last;
        int fixedWidth = 0;
        // Whether the window has had its first place on the screen since it
        // was shown: that place is no move of the user's.
        bool settled = false;
        // Looks left at the X server after the last report of a move or size.
        int rechecks = 0;
        bool held = false;
        bool screenOnly = false;
        // Maximised, minimised or full screen, as the window manager says
        // (_NET_WM_STATE): where it puts the window is no move of the user's;
        // nor is its restore, until the user clicks again.
        bool managed = false;
        bool restoring = false;
        platform::InputCount inputAtRestore;
        std::shared_ptr<platform::WindowEventWatch> events;
    };
    void OnStateNews(wxWindow* window);

    void OnMoveOrSize(wxWindow* window);
    // Where the toolkit says the window stands; for a window that only the
    // server tells right, where the server has it.
    static SnapRect ToldRect(const wxWindow* window, const Entry& entry);
    void StartRecheck();
    void Recheck();
    bool IsControlDown() const;

    // Ordered by handle value: the walk order of the snap.
    std::map<const wxWindow*, Entry> m_windows;
    std::function<bool()> m_controlKeyQuery;
    bool m_applying = false;
    std::unique_ptr<wxTimer> m_recheck;
};

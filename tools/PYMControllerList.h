#pragma once
// The list of the controllers on the network with their help requests. For now a shell: the window
// exists and shows, and every operation does the least.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"
#include "tools/UnreadMarks.h"

class PYMControllerList : public PYMToolWindow {
public:
    PYMControllerList();
    ~PYMControllerList() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating controller list dialog!".
    void Create();
    // Rebuilds the rows from the controller database.
    void Rebuild() {}
    // Fills the information pane for the callsign.
    void ShowInfo(const std::string& callsign) { (void)callsign; }
    // The chat group in slot n (1 to 9); empty for an empty slot or another n.
    std::string GetChatGroupName(int n) const
    {
        (void)n;
        return {};
    }

    // The chat marks: a callsign or group with unseen messages.
    void MarkUnread(const std::string& name) { unread.Mark(name); }
    void ClearUnread(const std::string& name) { unread.Clear(name); }
    void ClearAllUnread() { unread.ClearAll(); }
    bool IsUnread(const std::string& name) const { return unread.IsMarked(name); }
    // Any chat message nobody has seen yet (the button bar's reminder light).
    bool HasUnreadChat() const { return unread.Count() != 0; }
    // A group chat window came or went (its slot in the list).
    void AddChatGroup(const std::string& name) { (void)name; }
    // A chat window closed: its mark goes with it.
    void RemoveChat(const std::string& name) { unread.Clear(name); }

private:
    UnreadMarks unread;
};

extern PYMControllerList* gControllerList;

#pragma once
// The sticky notes of one scope without the scope: the notes by id, the
// drag of one note (also handed from one scope to another), the clicks on
// notes and the placing of a typed note, the alias expansion of their text,
// and the layout of their frames and lines in the viewport's pixels. The
// scope's sticky-note builder owns one set, feeds it the mouse and the view,
// and draws its layout.
//
// Ids come from one counter for the whole program, so two notes never share
// an id, also when a note is dragged from one scope into another; iteration
// in id order is the order of creation (or of arrival on this scope).
//
// Expansion uses the alias language through util/ToolServices.h and reports
// through util/DisplayServices.h. User-interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/Geometry.h"

// A note's click rectangle from its last layout, in viewport pixels (origin
// bottom-left, y up; top above bottom). All zero before the first layout.
struct NoteRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct StickyNote {
    GeoPoint position;         // anchor, scene coordinates
    std::string text;          // as entered; line breaks stored as "|"
    std::string expandedText;  // text after alias and variable expansion; what is drawn
    NoteRect rect;
};

// One note laid out: its frame as a closed line and its lines of text with
// their raster positions, viewport pixels.
struct StickyNoteLayout {
    int64_t id = 0;
    std::vector<std::pair<int, int>> frame;
    std::vector<std::pair<std::pair<int, int>, std::string>> lines;
};

// What a left press on the scope did to the notes.
enum class StickyClick {
    NotHandled,   // the scope's own tools get the click
    Deleted,      // Alt-click on a note
    DragStarted,  // a plain click on a note
    Placed,       // ".sticky <text>" typed in the command line: a note at the mouse
    NoText,       // ".sticky " typed with nothing after it
};

class StickyNoteSet {
public:
    // Seconds between two expansions of every note while the scope draws.
    static constexpr int64_t kExpansionInterval = 5;
    // Font 1 is ten pixels tall; a line takes twelve.
    static constexpr int kLineHeight = 12;
    static constexpr size_t kMaxLineLength = 1023;

    // A fresh id, never handed out before in this program.
    static int64_t NextId();

    // A note at the position; every note is expanded again. Returns its id.
    int64_t AddNote(GeoPoint position, std::string text, const std::string& aselCallsign);
    // Ends any drag and deletes every note.
    void RemoveAll();
    void RemoveNote(int64_t id);
    // The note's text, empty when there is no such note.
    std::string GetNoteText(int64_t id) const;
    // Stores the text with every CR LF made "|" and expands every note; false
    // when there is no such note.
    bool SetNoteText(int64_t id, const std::string& text, const std::string& aselCallsign);

    // The first note (in id order) whose rectangle holds the point; y counts
    // from the top of a viewport of that height.
    std::optional<int64_t> FindNoteAt(int x, int yFromTop, int viewportHeight) const;

    // A left press at (x, y from the top) with the mouse at mouseScene. In the
    // 3D mode nothing happens. The caller does what the result asks: a
    // started drag is announced to the display manager, a placed note empties
    // the command line and records the typed text, no text is an error line.
    StickyClick OnLeftClick(int x, int yFromTop, int viewportHeight, bool threeD, bool altHeld, GeoPoint mouseScene,
                            const std::string& commandLine, const std::string& aselCallsign);

    bool IsDragging() const { return dragKey != 0; }
    // The drag ends (the left button came up).
    void EndDrag() { dragKey = 0; }
    // The dragged note follows the mouse, keeping its offset.
    void FollowMouse(GeoPoint mouseScene);
    // Hands the dragged note to another scope: false when no drag is under
    // way; otherwise the note and its offset, and the note leaves this set.
    bool TakeDraggedNote(StickyNote& note, GeoPoint& offset);
    // Takes a note dragged in from another scope under a new id and goes on
    // dragging it. Returns the id.
    int64_t AcceptDraggedNote(const StickyNote& note, GeoPoint offset);
    int64_t DraggedId() const { return dragKey; }
    // Every note's anchor moves by the shift.
    void MoveAll(GeoPoint shift);

    // Expands every note with the ASEL aircraft as the current aircraft; an
    // expansion that fails shows "Error parsing alias within sticky note. It
    // may contain an alias loop." and keeps what the expander left.
    void ExpandAliases(const std::string& aselCallsign);
    // Whether more than five seconds passed since the last expansion (a clock
    // set back waits).
    bool IsExpansionDue() const;

    // Lays every note out and stores its click rectangle. toWindow gives the
    // pixel point of a scene point, measureWidth the width of a text in font 1.
    std::vector<StickyNoteLayout> Layout(const std::function<std::pair<int, int>(GeoPoint)>& toWindow,
                                         const std::function<int(const std::string&)>& measureWidth);

    const std::map<int64_t, StickyNote>& Notes() const { return notes; }
    bool Empty() const { return notes.empty(); }

private:
    std::map<int64_t, StickyNote> notes;
    int64_t dragKey = 0;
    // Note position minus the mouse's scene position at the start of the drag.
    GeoPoint dragOffset;
    int64_t lastExpansion = 0;
};

/*
 * Keeps text notes at scene positions, expands the aliases in them, lays them out for drawing and
 * lets the mouse place, drag or delete them. Layout stores each note's rectangle in window pixels
 * and the click test reads it, so a click is judged by the last layout, not by where the note has
 * moved since. A click on a note starts a drag by storing its id and its offset from the mouse,
 * which FollowMouse then applies. TakeDraggedNote and AcceptDraggedNote carry a running drag from
 * one set to another.
 */
#include "scope/StickyNotes.h"

#include <algorithm>

#include "platform/Clock.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// What a note is typed after in the command line; a click then places it.
constexpr std::string_view kStickyPrefix = ".sticky ";

}  // namespace

int64_t StickyNoteSet::NextId()
{
    // One counter serves all sets, so an id is not reused when a note changes sets. It is raised
    // before use: the first id is 1, which leaves 0 to mean that nothing is being dragged.
    static int64_t lastId = 0;
    return ++lastId;
}

int64_t StickyNoteSet::AddNote(GeoPoint position, std::string text, const std::string& aselCallsign)
{
    const int64_t id = NextId();
    StickyNote& note = notes[id];
    note.position = position;
    note.text = std::move(text);
    // This expands every note again for the given callsign, not just the new one, and restarts the
    // expansion interval.
    ExpandAliases(aselCallsign);
    return id;
}

void StickyNoteSet::RemoveAll()
{
    dragKey = 0;
    notes.clear();
}

void StickyNoteSet::RemoveNote(int64_t id)
{
    notes.erase(id);
    if (dragKey == id)
        dragKey = 0;
}

std::string StickyNoteSet::GetNoteText(int64_t id) const
{
    auto found = notes.find(id);
    return found != notes.end() ? found->second.text : std::string();
}

bool StickyNoteSet::SetNoteText(int64_t id, const std::string& text, const std::string& aselCallsign)
{
    auto found = notes.find(id);
    if (found == notes.end())
        return false;
    // Layout breaks lines at '|', so an edited text "A\r\nB" is stored as "A|B" and drawn as two
    // lines.
    found->second.text = ReplaceAll(text, "\r\n", "|");
    ExpandAliases(aselCallsign);
    return true;
}

std::optional<int64_t> StickyNoteSet::FindNoteAt(int x, int yFromTop, int viewportHeight) const
{
    // Mouse y counts down from the top, the rectangles count up from the bottom: 100 in a viewport
    // 800 high becomes 700. Edges count as hits, and where notes overlap the first in iteration
    // order wins.
    const int y = viewportHeight - yFromTop;
    for (const auto& [id, note] : notes) {
        const NoteRect& r = note.rect;
        if (x >= r.left && x <= r.right && y >= r.bottom && y <= r.top)
            return id;
    }
    return std::nullopt;
}

StickyClick StickyNoteSet::OnLeftClick(int x, int yFromTop, int viewportHeight, bool threeD, bool altHeld,
                                       GeoPoint mouseScene, const std::string& commandLine,
                                       const std::string& aselCallsign)
{
    if (threeD)
        return StickyClick::NotHandled;
    // Notes are tested before the command line, so a click on one drags or deletes it even while a
    // new note is typed.
    if (std::optional<int64_t> hit = FindNoteAt(x, yFromTop, viewportHeight)) {
        if (altHeld) {
            RemoveNote(*hit);
            return StickyClick::Deleted;
        }
        const GeoPoint position = notes[*hit].position;
        // Keeping the offset stops the note from jumping to the mouse: a note at (10, 5) grabbed
        // at (12, 4) stores (-2, 1), and a mouse at (20, 20) then puts it at (18, 21).
        dragOffset = {position.x - mouseScene.x, position.y - mouseScene.y};
        dragKey = *hit;
        return StickyClick::DragStarted;
    }
    if (commandLine.compare(0, kStickyPrefix.size(), kStickyPrefix) != 0)
        return StickyClick::NotHandled;
    // The prefix ends in a blank, so this is the prefix with nothing after it; without that blank
    // the click was already passed on as not handled.
    if (commandLine.size() <= kStickyPrefix.size())
        return StickyClick::NoText;
    AddNote(mouseScene, commandLine.substr(kStickyPrefix.size()), aselCallsign);
    return StickyClick::Placed;
}

void StickyNoteSet::FollowMouse(GeoPoint mouseScene)
{
    auto found = notes.find(dragKey);
    if (dragKey == 0 || found == notes.end())
        return;
    found->second.position = {mouseScene.x + dragOffset.x, mouseScene.y + dragOffset.y};
}

void StickyNoteSet::MoveAll(GeoPoint shift)
{
    for (auto& [id, note] : notes) {
        note.position.x += shift.x;
        note.position.y += shift.y;
    }
}

bool StickyNoteSet::TakeDraggedNote(StickyNote& note, GeoPoint& offset)
{
    auto found = notes.find(dragKey);
    if (dragKey == 0 || found == notes.end()) {
        dragKey = 0;
        return false;
    }
    // The note is copied out before the erase, which invalidates the iterator. From here on the
    // caller holds the only copy.
    note = found->second;
    offset = dragOffset;
    notes.erase(found);
    dragKey = 0;
    return true;
}

int64_t StickyNoteSet::AcceptDraggedNote(const StickyNote& note, GeoPoint offset)
{
    // The note gets a new id here, and the drag continues under it with the same offset.
    const int64_t id = NextId();
    notes[id] = note;
    dragKey = id;
    dragOffset = offset;
    return id;
}

void StickyNoteSet::ExpandAliases(const std::string& aselCallsign)
{
    ToolServices& tools = Tools();
    // The alias subject belongs to the shared tools, so it is put back after the loop; an early
    // return in between would leave this callsign set for other users. A note that fails shows an
    // error and the loop goes on.
    const std::string saved = tools.AliasSubjectCallsign();
    tools.SetAliasSubjectCallsign(aselCallsign);
    for (auto& [id, note] : notes) {
        if (!tools.ExpandAliases(note.text, note.expandedText))
            Display().ShowError("Error parsing alias within sticky note. It may contain an alias loop.");
    }
    tools.SetAliasSubjectCallsign(saved);
    lastExpansion = WallSeconds();
}

bool StickyNoteSet::IsExpansionDue() const
{
    return WallSeconds() - lastExpansion > kExpansionInterval;
}

std::vector<StickyNoteLayout> StickyNoteSet::Layout(const std::function<std::pair<int, int>(GeoPoint)>& toWindow,
                                                    const std::function<int(const std::string&)>& measureWidth)
{
    std::vector<StickyNoteLayout> layouts;
    for (auto& [id, note] : notes) {
        auto [px, py] = toWindow(note.position);
        // With y counting upwards, a note at window (100, 200) whose widest line is 40 gets px 96,
        // py 196 and w 46: its frame runs from x 96 to 142, with its top at 208 and its bottom one
        // line height lower per line.
        px -= 4;
        py -= 4;
        std::vector<std::string> lines;
        SplitByChars(note.expandedText, lines, 0, "|");
        const int n = static_cast<int>(lines.size());
        int widest = 0;
        for (const std::string& line : lines)
            widest = std::max(widest, measureWidth(line));
        const int w = widest + 6;

        StickyNoteLayout layout;
        layout.id = id;
        layout.frame = {{px + w + 1, py + 12}, {px, py + 12}, {px, py + 12 - kLineHeight * n},
                        {px + w, py + 12 - kLineHeight * n}};
        note.rect = {px + 3, py + 10, px + w + 3, py + 10 - kLineHeight * n};
        for (int i = 0; i < n; ++i) {
            std::string& line = lines[static_cast<size_t>(i)];
            // The limit counts bytes and cuts only this copy; the note's own text stays whole.
            if (line.size() > kMaxLineLength)
                line.resize(kMaxLineLength);
            layout.lines.push_back({{px + 4, py + 3 - kLineHeight * i}, std::move(line)});
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

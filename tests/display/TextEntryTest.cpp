// The text-entry dialog's confirmation by mode, and the note text it opens
// with, without the window.
#include <gtest/gtest.h>

#include <map>

#include "display/TextEntry.h"

namespace {

using Lines = std::vector<std::string>;

// Confirms typed texts for three kinds of request and compares the calls this recorder logs, as
// joined strings in call order, with the list a table row expects. A missing, extra or misordered
// call therefore fails the row. Point lookups are answered from a small map, so a found and an
// unknown name can both be played through.
class RecordingActions : public TextEntryActions {
public:
    void SetScratchpad(const std::string& callsign, const std::string& text) override
    {
        calls.push_back("SetScratchpad|" + callsign + "|" + text);
    }
    std::optional<GeoPoint> FindNamedPoint(const std::string& name) override
    {
        // Logged before the search, so a name that is not found still leaves its entry ahead of
        // the error.
        calls.push_back("FindNamedPoint|" + name);
        auto found = points.find(name);
        return found != points.end() ? std::optional<GeoPoint>(found->second) : std::nullopt;
    }
    void SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position) override
    {
        // Of the position only x enters the log. std::to_string writes six decimals, so KONAN's
        // 1.5 is expected as 1.500000.
        calls.push_back("SetAnchor|" + callsign + "|" + pointName + "|" + std::to_string(position.x));
    }
    void SetNoteText(int64_t noteId, const std::string& text) override
    {
        calls.push_back("SetNoteText|" + std::to_string(noteId) + "|" + text);
    }
    void ShowError(const std::string& text) override { calls.push_back("error|" + text); }

    std::map<std::string, GeoPoint> points{{"KONAN", {1.5, 2.0}}};
    Lines calls;
};

TEST(TextEntryTest, ConfirmByMode)
{
    TextEntryRequest scratchpad{TextEntryMode::Scratchpad, "BAW1", "RW25", 0};
    TextEntryRequest anchor{TextEntryMode::AnchorPoint, "BAW1", "", 0};
    TextEntryRequest note = NoteTextEntry(42, "A|B|C");
    EXPECT_EQ(note.initialText, "A\r\nB\r\nC") << "two separators open as three lines";

    // The rows point at the requests above, which must outlive the table. An anchor name is
    // upper-cased before the lookup, and that spelling goes on to SetAnchor.
    const struct {
        const TextEntryRequest* request;
        std::string text;
        Lines calls;
        const char* note;
    } rows[] = {
        {&scratchpad, "RW25", {"SetScratchpad|BAW1|RW25"}, "kept and sent again"},
        {&scratchpad, "", {"SetScratchpad|BAW1|"}, "emptied: cleared"},
        {&scratchpad, std::string(1500, 'x'), {"SetScratchpad|BAW1|" + std::string(1023, 'x')}, "cut at 1023"},
        {&anchor, "konan", {"FindNamedPoint|KONAN", "SetAnchor|BAW1|KONAN|1.500000"}, "lower case found"},
        {&anchor, "nowhere", {"FindNamedPoint|NOWHERE", "error|Point not found."}, "unknown point"},
        {&note, "A\r\nB\r\nC", {"SetNoteText|42|A\r\nB\r\nC"}, "saved unchanged"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // A new recorder per row: the log is compared whole and would otherwise still hold the
        // calls of earlier rows.
        RecordingActions actions;
        ConfirmTextEntry(*row.request, row.text, actions);
        EXPECT_EQ(actions.calls, row.calls);
    }
}

}  // namespace

#pragma once
// The small text-entry dialog that pops up under the mouse, without its
// window: what the menu that opens it asks for (a custom scratchpad or an
// anchor point for an aircraft, or a sticky note's text) and what confirming
// it does. Also the sticky-note context menu's items, which open it.
// User-interface thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "util/Geometry.h"

enum class TextEntryMode { Scratchpad = 1, AnchorPoint = 2, NoteText = 3 };

// What the dialog is for, set by the menu that opens it.
struct TextEntryRequest {
    TextEntryMode mode = TextEntryMode::NoteText;
    // The aircraft of a scratchpad or an anchor point.
    std::string callsign;
    // The text the edit field starts with, selected; lines end in CR LF.
    std::string initialText;
    // The note of a note text.
    int64_t noteId = 0;
};

// What confirming acts on: the traffic model, the scope of the display whose
// menu opened the dialog, and its sticky notes.
class TextEntryActions {
public:
    virtual ~TextEntryActions() = default;
    // My scratchpad for the aircraft; an empty text clears it.
    virtual void SetScratchpad(const std::string& callsign, const std::string& text) = 0;
    // A named point of the scope's sector, in scene coordinates.
    virtual std::optional<GeoPoint> FindNamedPoint(const std::string& name) = 0;
    virtual void SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position) = 0;
    // Replaces the note's text (line breaks are stored as "|").
    virtual void SetNoteText(int64_t noteId, const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
};

// The edit field keeps at most this many characters of what was typed.
inline constexpr size_t kTextEntryMaxLength = 1023;

// Confirming (Enter) with the typed text; lines end in CR LF.
void ConfirmTextEntry(const TextEntryRequest& request, std::string text, TextEntryActions& actions);

// The note menu: its title and its two items.
inline constexpr const char* kStickyNoteMenuTitle = "Sticky Note";
inline constexpr int kStickyMenuEditText = 1001;
inline constexpr int kStickyMenuDeleteNote = 1002;

// The request for editing a note whose stored text is given: every "|"
// becomes a line break.
TextEntryRequest NoteTextEntry(int64_t noteId, const std::string& storedText);

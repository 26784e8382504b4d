#pragma once
// The small text-entry box that pops up centred on the mouse pointer, with no
// caption, holding its text all selected so that typing replaces it: one line
// for a scratchpad, an anchor point or a flight strip's annotation, several
// lines with scroll bars for a sticky note's text. Enter confirms (in the note
// box Ctrl+Enter starts a new line); Escape, closing or clicking outside the
// box cancels.

#include <optional>
#include <string>

class wxWindow;

enum class TextEntryLines { Single, Multi };

inline constexpr int kTextEntryEditId = 1164;

// Runs the box modally over owner with the text (lines ending in CR LF); the
// confirmed text (lines ending in CR LF), or nothing when cancelled.
std::optional<std::string> RunTextEntryDialog(wxWindow* owner, const std::string& text, TextEntryLines lines);

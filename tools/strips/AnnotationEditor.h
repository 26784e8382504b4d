#pragma once
// The small edit box in which a strip's annotation or a separator's label is
// typed: the one-line text-entry box (tools/TextEntryDialog.h), its text cut
// to what the bay keeps.

#include <optional>
#include <string>

class wxWindow;

inline constexpr int kMaxAnnotationText = 1023;

// Runs the box modally over owner; the text entered, or nothing.
std::optional<std::string> RunAnnotationEditor(wxWindow* owner, const std::string& text);

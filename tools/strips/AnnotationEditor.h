#pragma once
// The small edit box in which a strip's annotation or a separator's label is
// typed: no caption, centred on the mouse pointer, holding the text all
// selected. Enter keeps what was typed; Escape, closing or leaving the box
// forgets it.

#include <optional>
#include <string>

class wxWindow;

inline constexpr int kAnnotationEditId = 1164;
inline constexpr int kMaxAnnotationText = 1023;

// Runs the box modally over owner; the text entered, or nothing.
std::optional<std::string> RunAnnotationEditor(wxWindow* owner, const std::string& text);

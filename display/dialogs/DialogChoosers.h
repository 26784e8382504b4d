#pragma once
// The toolkit's file and colour choosers as the settings dialogs open them,
// behind replaceable functions so that tests can answer them without a
// modal window of the toolkit.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class wxWindow;

// An "open file" chooser for one existing file, starting in the current
// working folder with no name filled in.
struct FileChoice {
    std::string title;        // "Select Alias File"
    std::string filterName;   // "Alias Files (*.txt)"
    std::string pattern;      // "*.txt"
    std::string extension;    // "txt", added to a name typed without one
    wxWindow* owner = nullptr;
};
// The chosen file's full path; nothing on Cancel.
using FileChooser = std::function<std::optional<std::string>(const FileChoice&)>;
std::optional<std::string> ChooseFile(const FileChoice& choice);
// An empty function restores the toolkit's chooser.
void SetFileChooser(FileChooser chooser);

// The colour chooser, fully open, with the current colour preselected and
// the sixteen custom colours, which it may change. Colours are 0x00BBGGRR.
struct ColorChoice {
    uint32_t initial = 0;
    std::array<uint32_t, 16>* customColors = nullptr;
    wxWindow* owner = nullptr;
};
using ColorChooser = std::function<std::optional<uint32_t>(const ColorChoice&)>;
std::optional<uint32_t> ChooseColor(const ColorChoice& choice);
void SetColorChooser(ColorChooser chooser);

/*
 * Runs the one-line text box and cuts an accepted text to 1023 bytes; no result is passed on as
 * none.
 */
#include "tools/strips/AnnotationEditor.h"

#include "tools/TextEntryDialog.h"

std::optional<std::string> RunAnnotationEditor(wxWindow* owner, const std::string& text)
{
    std::optional<std::string> typed = RunTextEntryDialog(owner, text, TextEntryLines::Single);
    if (typed && typed->size() > static_cast<size_t>(kMaxAnnotationText))
        typed->resize(static_cast<size_t>(kMaxAnnotationText));
    return typed;
}

/*
 * Turns a confirmed entry into a call on the actions, chosen by the request's mode, and builds the
 * request that edits a note.
 */
#include "display/TextEntry.h"

#include "util/Text.h"

void ConfirmTextEntry(const TextEntryRequest& request, std::string text, TextEntryActions& actions)
{
    if (text.size() > kTextEntryMaxLength)
        text.resize(kTextEntryMaxLength);
    switch (request.mode) {
    case TextEntryMode::Scratchpad: actions.SetScratchpad(request.callsign, text); return;
    case TextEntryMode::AnchorPoint: {
        // The upper-cased name is both looked up and kept with the anchor, so "abc" is sought as
        // "ABC". An unknown point leaves the anchor as it was.
        const std::string name = ToUpper(text);
        if (std::optional<GeoPoint> position = actions.FindNamedPoint(name))
            actions.SetAnchor(request.callsign, name, *position);
        else
            actions.ShowError("Point not found.");
        return;
    }
    case TextEntryMode::NoteText: actions.SetNoteText(request.noteId, text); return;
    }
}

TextEntryRequest NoteTextEntry(int64_t noteId, const std::string& storedText)
{
    TextEntryRequest request;
    request.mode = TextEntryMode::NoteText;
    request.noteId = noteId;
    request.initialText = ReplaceAll(storedText, "|", "\r\n");
    return request;
}

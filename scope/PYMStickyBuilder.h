#pragma once
// The sticky notes of one scope: notes pinned to points of the map, drawn in
// the scope's pixel space after the targets, dragged with the left button
// (also from one display into another), deleted with an Alt-click, edited
// and deleted through their menu, their text expanded for aliases and
// variables every few seconds. The notes and their rules are a
// StickyNoteSet; this is its place in the scope: the mouse, the view, the
// display manager's dragging scope, the menu and the drawing. Notes are not
// saved; they live as long as the scope.

#include <cstdint>
#include <string>

#include "scope/RasterTexts.h"
#include "scope/StickyNotes.h"
#include "util/Geometry.h"
#include "util/MouseMessage.h"

class FrameHash;
class PYMDisplayScope;
class ScopeHost;

class PYMStickyBuilder {
public:
    // Keeps the scope without owning it; the scope owns the builder.
    explicit PYMStickyBuilder(PYMDisplayScope* scope);
    virtual ~PYMStickyBuilder() = default;
    PYMStickyBuilder(const PYMStickyBuilder&) = delete;
    PYMStickyBuilder& operator=(const PYMStickyBuilder&) = delete;

    // A note at a scene position (".sticky" puts one at the view centre).
    int64_t AddNote(GeoPoint position, const std::string& text);
    void RemoveAll();
    void RemoveNote(int64_t id);
    std::string GetNoteText(int64_t id) const;
    // CR LF become "|"; nothing for an unknown id.
    void SetNoteText(int64_t id, const std::string& text);

    // The scope's mouse, when its target manager did not take the click.
    bool OnLButtonDown(const MouseMessage& mouse);
    bool OnRButtonDown(const MouseMessage& mouse);
    void OnLButtonUp(const MouseMessage& mouse);
    bool IsDragging() const { return notes.IsDragging(); }
    // Moving a dragged note between scopes; see StickyNoteSet.
    bool TakeDraggedNote(StickyNote& note, GeoPoint& offset);
    void AcceptDraggedNote(const StickyNote& note, GeoPoint offset);
    // Every note anchored elsewhere in the scene by the same shift (the
    // scene origin moved with a new sector), so that it keeps its place on Earth.
    void MoveNotes(GeoPoint shift);

    void ExpandAliases();
    // Once per 2D frame in pixel space, after the targets.
    void Draw();
    // Before a frame: the texts expanded when it is time, a dragged note
    // moved to the mouse, and the notes as they would be drawn added to the
    // frame's hash.
    void PrepareFrame(FrameHash& hash);

    const StickyNoteSet& GetNotes() const { return notes; }

private:
    bool InThreeD() const;
    std::string ASELCallsign() const;
    // Expansion and the dragged note brought up to now.
    void BringUpToDate();
    std::vector<StickyNoteLayout> Layouts(ScopeHost& host);

    PYMDisplayScope* scope;
    StickyNoteSet notes;
    // The notes' texts, kept for their storage.
    RasterTexts noteTexts;
};

#pragma once
// The sticky notes of one scope: notes placed on the scope, drawn in its
// pixel space, dragged with the left button (also from one display into
// another) and edited through their menu. For now the set stays empty: it
// draws nothing, takes no clicks and never drags.

#include <map>
#include <string>

#include "scope/ScopeHost.h"
#include "util/Geometry.h"

class PYMDisplayScope;

struct StickyNote {
    GeoPoint position;
    std::string rawText;
    std::string expandedText;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct NoteDragOffset {
    int x = 0;
    int y = 0;
};

class PYMStickyBuilder {
public:
    // Keeps the scope without owning it; the scope owns the builder.
    explicit PYMStickyBuilder(PYMDisplayScope* scope);
    virtual ~PYMStickyBuilder() = default;
    PYMStickyBuilder(const PYMStickyBuilder&) = delete;
    PYMStickyBuilder& operator=(const PYMStickyBuilder&) = delete;

    // Once per 2D frame in pixel space, after the targets.
    void Draw();
    bool IsDragging() const { return dragKey != 0; }
    bool OnLeftClick(const MouseMessage& mouse);
    void OnLeftButtonUp(const MouseMessage& mouse);
    bool OnRightClick(const MouseMessage& mouse);

    // Hands the dragged note to another scope's builder: true and the note
    // with its offset when a drag is under way; the note leaves this builder.
    bool TakeDraggedNote(StickyNote& note, NoteDragOffset& offset);
    // Takes a note dragged in from another scope and goes on dragging it.
    void AdoptDraggedNote(const StickyNote& note, NoteDragOffset offset);

private:
    PYMDisplayScope* scope;
    std::map<long long, StickyNote> notes;
    long long dragKey = 0;
    NoteDragOffset dragOffset;
};

#include "scope/PYMStickyBuilder.h"

#include "platform/Clock.h"
#include "scope/PYMDisplayScope.h"

PYMStickyBuilder::PYMStickyBuilder(PYMDisplayScope* scope) : scope(scope) {}

void PYMStickyBuilder::Draw()
{
    // Notes are drawn once they can be made; none exist yet.
}

bool PYMStickyBuilder::OnLeftClick(const MouseMessage& mouse)
{
    (void)mouse;
    return false;
}

void PYMStickyBuilder::OnLeftButtonUp(const MouseMessage& mouse)
{
    (void)mouse;
    dragKey = 0;
    if (scope != nullptr && scope->GetDisplay() != nullptr)
        scope->GetDisplay()->SetDraggedNoteScope(nullptr);
}

bool PYMStickyBuilder::OnRightClick(const MouseMessage& mouse)
{
    (void)mouse;
    return false;
}

bool PYMStickyBuilder::TakeDraggedNote(StickyNote& note, NoteDragOffset& offset)
{
    auto found = notes.find(dragKey);
    if (dragKey == 0 || found == notes.end())
        return false;
    note = found->second;
    offset = dragOffset;
    notes.erase(found);
    dragKey = 0;
    return true;
}

void PYMStickyBuilder::AdoptDraggedNote(const StickyNote& note, NoteDragOffset offset)
{
    long long key = WallSeconds();
    while (notes.count(key) != 0)
        ++key;
    notes[key] = note;
    dragKey = key;
    dragOffset = offset;
    if (scope != nullptr && scope->GetDisplay() != nullptr)
        scope->GetDisplay()->SetDraggedNoteScope(scope);
}

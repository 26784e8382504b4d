/*
 * Keeps strips and separators as slots, found by id, each with a column and a row counted from the
 * bottom, and turns pushes, mouse events and ticks into changes of those rows. Rows change at
 * once; slideOffset then holds a strip at its old height until Tick has worn it down to 0. What
 * arrives while the bay is busy waits in two queues, which Tick empties once no slide or drag is
 * left. Layout draws from the rows and records the boxes that OnMouseMove tests, so hits follow
 * the last layout. Outside a drag the rows of a column run from 0 without gaps.
 */
#include "tools/strips/StripBay.h"

#include <algorithm>
#include <cstdlib>

#include "tools/strips/StripBayHost.h"
#include "util/Text.h"

namespace {

// A slide of one row, 64, goes 52, 40, 28, 16, 4, 0 and so takes six ticks.
constexpr int kSlideStep = 12;
// Asks for a redraw even when nothing moves, since strips read their flight's facts from the host
// when they are laid out.
constexpr int kTicksPerRedraw = 100;
constexpr size_t kMaxAnnotationLength = 1023;
constexpr StripColor kMarkerColor{0, 0, 255};
constexpr StripColor kShadowColor{0, 0, 0, 170};
constexpr StripColor kRailColor{255, 255, 255};
constexpr int kRailsOfColumn[2] = {78, 449};
constexpr int kRailWidth = 63;

}  // namespace

StripBay::StripBay(StripBayHost& bayHost, StripBayView& bayView) : host(bayHost), view(bayView)
{
    ResetState();
}

void StripBay::ResetState()
{
    // Id 0 stands for no strip, so numbering starts at 1. Slots and waiting queues are left as
    // they are.
    nextStripId = 1;
    margin = 3;
    scrollOffset = 0;
    animating = false;
    dragId = 0;
    droppedId = 0;
    hoverId = 0;
    hoverPart = 0;
    annotatedId = 0;
    mouseDown = false;
    copyOnDrag = false;
    currentCursor = StripCursor::PointingHand;
}

// ---- Slots ----

int32_t StripBay::TakeId()
{
    // Ids restart at 1 after ResetState; one still in use is passed over.
    while (slots.count(nextStripId) != 0)
        ++nextStripId;
    return nextStripId++;
}

int StripBay::CountColumn(int column) const
{
    int count = 0;
    for (const auto& [id, slot] : slots)
        count += slot.column == column ? 1 : 0;
    return count;
}

const StripSlot* StripBay::FindSlot(int32_t id) const
{
    auto found = slots.find(id);
    return found == slots.end() ? nullptr : &found->second;
}

void StripBay::InsertSlot(int32_t id, int column, std::unique_ptr<PYMFlightStrip> strip, bool isSeparator)
{
    StripSlot slot;
    slot.id = id;
    slot.column = column;
    // Rows start at 0, so the present count is the first free row, on top of the column. It must
    // be counted before the slot goes in.
    slot.index = CountColumn(column);
    slot.strip = std::move(strip);
    slot.isSeparator = isSeparator;
    slots.emplace(id, std::move(slot));
}

void StripBay::AddStrip(const std::string& callsign)
{
    // Takes the way of a push, so it too waits while the bay is busy and asks for a missing flight
    // plan.
    OnStripPushed({FlightStripType::Aircraft, callsign, {}});
}

bool StripBay::HasStrip(const std::string& callsign) const
{
    for (const auto& [id, slot] : slots) {
        // Compared as given: stored callsigns are upper case, so the caller has to pass upper case
        // too.
        if (!slot.isSeparator && slot.strip->GetCallsign() == callsign)
            return true;
    }
    return false;
}

void StripBay::OnStripPushed(const PushedStrip& pushed)
{
    if (pushed.callsign.empty())
        return;
    // Changing rows during a drag or slide would upset it, so the push waits for Tick. Above the
    // limit it is dropped, and the flag holds back further messages until Tick clears it.
    if (IsBusy()) {
        if (pendingPushes.size() < kMaxPendingPushes) {
            pendingPushes.push_back(pushed);
        } else if (!pushesOverflowed) {
            // One line for a flood, not one per strip.
            pushesOverflowed = true;
            host.ShowError("Too many flight strips waiting; strips from " + pushed.callsign + " on were dropped.");
        }
        return;
    }
    const int32_t id = TakeId();
    auto strip = std::make_unique<PYMFlightStripPYM>(pushed.callsign);
    // An unknown type still gets its strip, with empty annotations. A callsign already in the bay
    // gets a second strip, as no duplicate is looked for.
    if (pushed.type == FlightStripType::Unnumbered || pushed.type == FlightStripType::Aircraft) {
        for (size_t k = 0; k < pushed.annotations.size() && k < kAircraftAnnotationCount; ++k)
            strip->SetAnnotation(static_cast<int>(k), pushed.annotations[k]);
    } else {
        host.ShowError("Unknown flight strip type received in push. Annotations may have been lost.");
    }
    // Read back from the strip, which has upper-cased it, so the host is asked about the name the
    // strip will use later.
    const std::string callsign = strip->GetCallsign();
    if (!host.HasFiledFlightPlan(callsign))
        host.RequestFlightPlan(callsign);
    InsertSlot(id, 0, std::move(strip), /*isSeparator=*/false);
    Render(false);
}

void StripBay::AddSeparator(const std::string& text, int column)
{
    column = column == 1 ? 1 : 0;
    if (IsBusy()) {
        if (pendingSeparators.size() < kMaxPendingSeparators)
            pendingSeparators.push_back({text, column});
        else
            host.ShowError("Too many separators waiting; \"" + text + "\" was dropped.");
        return;
    }
    std::vector<std::string> labels;
    // "A|B" makes two separators, A below B. A queued text is kept unsplit and comes through here
    // again from Tick.
    SplitByChars(text, labels, 0, "|");
    for (const std::string& label : labels)
        InsertSlot(TakeId(), column, std::make_unique<PYMFlightStripSeparator>(label), /*isSeparator=*/true);
    host.SetModified(true);
    Render(false);
}

bool StripBay::RemoveSlotAt(int32_t id)
{
    if (IsBusy())
        return false;
    auto found = slots.find(id);
    if (found == slots.end())
        return false;
    // Copied before the erase, which ends the slot they are read from.
    const int32_t index = found->second.index;
    const int32_t column = found->second.column;
    slots.erase(found);
    for (auto& [otherId, slot] : slots) {
        if (slot.column != column || slot.index <= index)
            continue;
        // Drawn at its old height, it slides down into the gap.
        --slot.index;
        slot.slideOffset = kStripRowHeight;
        animating = true;
    }
    // Mouse handling looks up the hovered and dragged ids with at(), which throws for a missing
    // id, so stale ones must go before the next event.
    ForgetMissingSlots();
    Render(false);
    return true;
}

bool StripBay::DeleteStrip(const std::string& callsign)
{
    if (IsBusy())
        return false;
    const std::string wanted = ToUpper(callsign);
    // Returns straight after the removal, because the erase invalidates the loop's position. A
    // second strip with the same callsign stays.
    for (const auto& [id, slot] : slots) {
        if (!slot.isSeparator && slot.strip->GetCallsign() == wanted)
            return RemoveSlotAt(id);
    }
    return false;
}

bool StripBay::RemoveSlot(int32_t id)
{
    return RemoveSlotAt(id);
}

void StripBay::Renumber(int column)
{
    std::vector<StripSlot*> kept;
    for (auto& [id, slot] : slots) {
        if (slot.column == column)
            kept.push_back(&slot);
    }
    // Sorting by the old row keeps the visible order while closing gaps: rows 0, 3 and 5 become 0,
    // 1 and 2. Two slots sharing a row, as during a drag, get rows of their own.
    std::stable_sort(kept.begin(), kept.end(), [](const StripSlot* a, const StripSlot* b) { return a->index < b->index; });
    for (size_t i = 0; i < kept.size(); ++i) {
        kept[i]->index = static_cast<int32_t>(i);
        kept[i]->slideOffset = 0;
    }
}

void StripBay::ClearAll(bool withSeparators)
{
    // Unlike a single removal this does not wait for a busy bay, so the drag and slide state is
    // reset below. Queued pushes and separators are not dropped and still arrive with a later
    // tick.
    if (withSeparators) {
        slots.clear();
    } else {
        std::erase_if(slots, [](const auto& entry) { return !entry.second.isSeparator; });
    }
    // A drag or a drop in progress ends here, whether or not its strip stays:
    // the renumbering below places every remaining strip in a row of its own.
    dragId = 0;
    droppedId = 0;
    mouseDown = false;
    animating = false;
    Renumber(0);
    Renumber(1);
    ForgetMissingSlots();
    Render(false);
}

void StripBay::ForgetMissingSlots()
{
    if (hoverId != 0 && slots.count(hoverId) == 0) {
        hoverId = 0;
        hoverPart = 0;
        mouseDown = false;
    }
    if (dragId != 0 && slots.count(dragId) == 0)
        dragId = 0;
    if (droppedId != 0 && slots.count(droppedId) == 0)
        droppedId = 0;
}

void StripBay::PushStrip(const std::string& callsign, const std::string& receiver, const PYMFlightStrip* strip)
{
    const std::string wanted = ToUpper(callsign);
    const std::string to = ToUpper(receiver);
    // A strip passed in is sent as it is, which matters when two share a callsign. Without one the
    // bay's own is looked up, and failing that the bare callsign goes out without annotations.
    if (strip == nullptr) {
        for (const auto& [id, slot] : slots) {
            if (!slot.isSeparator && slot.strip->GetCallsign() == wanted) {
                strip = slot.strip.get();
                break;
            }
        }
    }
    if (strip != nullptr)
        host.SendStripPush(strip->GetCallsign(), to, strip->GetType(), strip->GetAnnotations());
    else
        host.SendStripPush(wanted, to, FlightStripType::Aircraft, {});
}

std::vector<std::string> StripBay::GetSeparatorTexts(int column) const
{
    std::vector<const StripSlot*> separators;
    for (const auto& [id, slot] : slots) {
        if (slot.isSeparator && slot.column == column)
            separators.push_back(&slot);
    }
    // Bottom to top is also the order in which AddSeparator stacks labels, so a saved list comes
    // back in the same order.
    std::stable_sort(separators.begin(), separators.end(),
                     [](const StripSlot* a, const StripSlot* b) { return a->index < b->index; });
    std::vector<std::string> texts;
    // The label is annotation 0, also when an edit has not been drawn yet.
    for (const StripSlot* slot : separators)
        texts.push_back(slot->strip->GetAnnotation(0));
    return texts;
}

void StripBay::SetAnnotation(const std::string& text)
{
    // The slot may have gone while the editor was open.
    auto found = slots.find(annotatedId);
    if (found == slots.end())
        return;
    StripSlot& slot = found->second;
    if (slot.isSeparator && annotationIndex == 0) {
        // A session profile keeps the labels of a column as one "|"-separated
        // value, which an empty label or one holding "|" would not survive.
        if (text.empty() || text.find('|') != std::string::npos) {
            host.ShowError("A separator label cannot be empty or contain \"|\".");
            return;
        }
        // An unchanged label does not mark the profile as modified, and neither do the annotations
        // of an aircraft strip.
        if (text != slot.strip->GetAnnotation(0))
            host.SetModified(true);
    }
    slot.strip->SetAnnotation(annotationIndex, text);
}

std::string StripBay::GetEditedAnnotation() const
{
    const StripSlot* slot = FindSlot(annotatedId);
    return slot != nullptr ? slot->strip->GetAnnotation(annotationIndex) : std::string();
}

void StripBay::Tick()
{
    if (++tickCount >= kTicksPerRedraw) {
        tickCount = 0;
        Render(false);
    }
    if (animating) {
        // Cleared first and set again by any slot still on its way, so it goes false on the tick
        // in which the last slide ends.
        animating = false;
        bool changed = false;
        for (auto& [id, slot] : slots) {
            if (slot.slideOffset == 0)
                continue;
            changed = true;
            // Less than one step left goes straight to 0; a full step would overshoot and swing
            // back.
            if (std::abs(slot.slideOffset) < kSlideStep)
                slot.slideOffset = 0;
            else
                slot.slideOffset += slot.slideOffset > 0 ? -kSlideStep : kSlideStep;
            if (slot.slideOffset != 0)
                animating = true;
        }
        if (changed)
            Render(false);
        if (!animating && droppedId != 0) {
            // The dropped strip leaves the place where it was let go for its row now.
            droppedId = 0;
            Render(false);
        }
        return;
    }
    // Reached when nothing slides any more; during a drag the queues keep waiting.
    droppedId = 0;
    if (dragId != 0)
        return;
    std::vector<PendingSeparator> separators;
    // Emptied before the loop, since AddSeparator may queue again if the bay is busy, and would
    // then grow the list being walked. The pushes below are swapped out for the same reason.
    separators.swap(pendingSeparators);
    for (const PendingSeparator& pending : separators)
        AddSeparator(pending.text, pending.column);
    std::vector<PushedStrip> pushes;
    pushes.swap(pendingPushes);
    pushesOverflowed = false;
    for (const PushedStrip& pushed : pushes)
        OnStripPushed(pushed);
}

// ---- Mouse ----

void StripBay::OnMouseMove(int px, int py)
{
    const int x = px;
    // Window y runs down, bay y runs up from the bottom of row 0. With height 600, offset -100 and
    // py 500 the result is 200, which lies in row 3 (192 to 256).
    const int y = clientHeight - scrollOffset - py;
    if (mouseDown && hoverId != 0) {
        // A press becomes a drag at the first real movement, so a click or double click in place
        // lifts nothing.
        if (x == pressX && y == pressY)
            return;
        StripSlot& hovered = slots.at(hoverId);
        const int32_t column = hovered.column;
        const int32_t index = hovered.index;
        if (copyOnDrag) {
            // The copy enters column 0 for the moment; the drag branch below gives it the row and
            // column under the pointer in this same call.
            dragId = TakeId();
            InsertSlot(dragId, 0, hovered.strip->Clone(), hovered.isSeparator);
        } else {
            dragId = hoverId;
        }
        // The grab point is the press relative to the strip's corner: a press at (600, 200) on
        // column 1, row 3 has its corner at (551, 192) and grabs at (49, 8). The strip then keeps
        // that point under the pointer.
        dragX = kStripColumnWidth * column;
        dragY = kStripRowHeight * index;
        grabX = pressX - dragX;
        grabY = pressY - dragY;
        if (!copyOnDrag) {
            // Lifted: the strips above close the gap; the dragged one keeps its index for now.
            for (auto& [id, slot] : slots) {
                if (id == dragId || slot.column != column || slot.index <= index)
                    continue;
                --slot.index;
                slot.slideOffset = kStripRowHeight;
                animating = true;
            }
        }
        // The lift must happen once per press; a second pass would lower the strips above again.
        mouseDown = false;
    }

    const int column = x > margin + kStripColumnWidth ? 1 : 0;
    const int rows = CountColumn(column);
    // Used when the pointer is over no row, such as above the stack. With the dragged strip
    // counted in its column, this row is the one on top of the others; an empty column gives 0.
    int targetRow = std::max(rows - 1, 0);
    int32_t hovered = 0;
    hoverPart = 0;
    for (int row = 0; row < rows; ++row) {
        const int left = kStripColumnWidth * column;
        if (x < left || x > left + kStripColumnWidth || y < kStripRowHeight * row || y > kStripRowHeight * row + kStripRowHeight)
            continue;
        targetRow = row;
        for (const auto& [id, slot] : slots) {
            if (slot.column == column && slot.index == row) {
                hovered = id;
                hoverPart = slot.strip->HitPart(x, y, hoverIndex);
                break;
            }
        }
        break;
    }

    if (dragId != 0) {
        dragX = x - grabX;
        dragY = y - grabY;
        currentCursor = StripCursor::GrabbingHand;
        view.SetCursor(currentCursor);
        StripSlot& dragged = slots.at(dragId);
        // Only the dragged slot changes, so it may share its row with another until OnLButtonUp
        // opens the gap. hoverId is left alone during a drag.
        dragged.index = targetRow;
        dragged.column = column;
        Render(false);
        return;
    }
    switch (hoverPart) {
    case 1:
        hoverId = hovered;
        currentCursor = StripCursor::PointingHand;
        break;
    case 2:
        hoverId = hovered;
        currentCursor = StripCursor::IBeam;
        break;
    default:
        hoverId = 0;
        currentCursor = StripCursor::Arrow;
        break;
    }
    view.SetCursor(currentCursor);
}

void StripBay::OnLButtonDown(int px, int py, StripMouseKeys keys)
{
    if (keys.alt) {
        if (!IsBusy()) {
            // The hover is brought up to date first, so the strip removed is the one under this
            // click.
            OnMouseMove(px, py);
            if (const StripSlot* slot = FindSlot(hoverId)) {
                // Read before the removal, after which slot points at nothing.
                const bool separator = slot->isSeparator;
                if (RemoveSlotAt(hoverId) && separator)
                    host.SetModified(true);
            }
        }
        Render(false);
        return;
    }
    if (keys.ctrl) {
        const StripSlot* slot = FindSlot(hoverId);
        if (slot != nullptr && !slot->isSeparator)
            host.ShowFlightPlan(slot->strip->GetCallsign(), /*activate=*/false);
        return;
    }
    // The part is that of the last move. The move below then refreshes the hover, and a press
    // starts only if a strip is still there.
    const int part = hoverPart;
    if (part == 1 && !IsBusy()) {
        OnMouseMove(px, py);
        if (hoverId != 0) {
            mouseDown = true;
            pressX = px;
            // Must use the same conversion as OnMouseMove, or its test for an unmoved pointer
            // would fail and each click would start a drag.
            pressY = clientHeight - scrollOffset - py;
            copyOnDrag = keys.shift;
        }
    } else if (part == 2) {
        // Kept apart from the hover, which can change while the editor is open.
        annotatedId = hoverId;
        annotationIndex = hoverIndex;
        EditAnnotation();
    }
}

void StripBay::OnLButtonUp(int px, int py)
{
    if (dragId != 0) {
        const StripSlot& dragged = slots.at(dragId);
        for (auto& [id, slot] : slots) {
            if (id == dragId || slot.column != dragged.column || slot.index < dragged.index)
                continue;
            // The strips from the drop row up move up to open the gap.
            ++slot.index;
            slot.slideOffset = -kStripRowHeight;
            animating = true;
        }
        // With slides running, the strip stays drawn where it was let go until Tick ends them.
        // With none it is drawn in its row at once.
        if (animating)
            droppedId = dragId;
        dragId = 0;
    }
    mouseDown = false;
    // Runs after the drag and press state is cleared, or the move would be taken as more dragging;
    // it finds the hover and cursor for the new rows.
    OnMouseMove(px, py);
    Render(false);
}

void StripBay::OnLButtonDblClk(StripMouseKeys keys)
{
    if (keys.alt || animating)
        return;
    const StripSlot* slot = FindSlot(hoverId);
    if (slot != nullptr && !slot->isSeparator)
        host.SelectAircraft(slot->strip->GetCallsign());
}

void StripBay::OnRButtonDown(int px, int py)
{
    if (IsBusy())
        return;
    OnMouseMove(px, py);
    ShowContextMenu();
}

void StripBay::Scroll(bool towardsUser)
{
    scrollOffset += towardsUser ? 15 : -15;
    if (scrollOffset > 0)
        scrollOffset = 0;
    // The offset runs from the height minus the taller stack up to 0. Twelve strips make 768, so a
    // window of 600 allows -168 to 0; a stack that fits allows only 0.
    const int stack = kStripRowHeight * std::max(CountColumn(0), CountColumn(1));
    const int lowest = clientHeight - std::max(stack, clientHeight);
    if (scrollOffset < lowest)
        scrollOffset = lowest;
    Render(true);
}

void StripBay::EditAnnotation()
{
    // No result leaves the annotation as it was, while an empty text clears an aircraft strip's
    // box.
    std::optional<std::string> text = view.EditAnnotationText(GetEditedAnnotation());
    if (!text)
        return;
    SetAnnotation(text->substr(0, std::min(text->size(), kMaxAnnotationLength)));
    Render(false);
}

void StripBay::ShowContextMenu()
{
    const StripSlot* slot = FindSlot(hoverId);
    if (slot == nullptr)
        return;
    StripContextMenu menu;
    menu.slotId = slot->id;
    // Kept to recognise the strip afterwards, not to be read through: it may be gone when the menu
    // closes.
    menu.strip = slot->strip.get();
    menu.title = slot->strip->GetCallsign();
    menu.isSeparator = slot->isSeparator;
    if (!slot->isSeparator) {
        menu.pushTargets = host.GetControllerList();
        if (menu.pushTargets.size() > StripContextMenu::kMaxPushTargets)
            menu.pushTargets.resize(StripContextMenu::kMaxPushTargets);
    }
    RunMenuCommand(menu, view.ChooseFromContextMenu(menu));
}

void StripBay::RunMenuCommand(const StripContextMenu& menu, int command)
{
    // Packets and ticks run while the menu is open: the strip it was opened
    // on may have gone since.
    const StripSlot* slot = FindSlot(menu.slotId);
    // The id alone would not do, since numbering can restart and give it to another strip; the
    // strip's address has to match as well.
    const bool present = slot != nullptr && slot->strip.get() == menu.strip;
    if (command == StripContextMenu::kDelete) {
        if (present)
            RemoveSlot(menu.slotId);
        return;
    }
    if (command == StripContextMenu::kEditFlightPlan) {
        if (present && !menu.isSeparator)
            host.ShowFlightPlan(menu.title, /*activate=*/true);
        return;
    }
    // Push commands are numbered on from the first target. A command that matches no target, below
    // or beyond the list, falls out at the range test.
    const int target = command - StripContextMenu::kFirstPushTarget;
    if (menu.isSeparator || target < 0 || target >= static_cast<int>(menu.pushTargets.size()))
        return;
    if (!host.IsValidAtc()) {
        host.ShowError("Observers cannot push flight strips.");
        return;
    }
    const std::string& receiver = menu.pushTargets[static_cast<size_t>(target)];
    // The receiver is checked again, as a controller may have left while the menu was open.
    if (!present || !host.IsKnownController(receiver))
        return;
    const std::string callsign = slot->strip->GetCallsign();
    PushStrip(callsign, receiver, slot->strip.get());
    host.ShowInfo("Flight strip for " + callsign + " pushed to " + receiver + ".");
    // Comes last, because the removal destroys the strip that was just sent.
    if (host.GetBool("DelPushedStrips"))
        RemoveSlot(menu.slotId);
}

// ---- Drawing ----

void StripBay::SetClientSize(int width, int height)
{
    clientWidth = std::max(0, width);
    clientHeight = std::max(1, height);
}

bool StripBay::HasTwoColumns() const
{
    return host.GetBool("StripBayTwoCols");
}

StripDrawList StripBay::Layout(const StripTextMeasure& measure)
{
    StripDrawList out;
    const bool twoColumns = HasTwoColumns();
    const StripDrawContext context{host, measure};

    // The bay height at the window's upper edge: 600 high and scrolled by -168 gives 768.
    const int viewTop = clientHeight - scrollOffset;
    for (int column = 0; column < (twoColumns ? 2 : 1); ++column) {
        for (int rail : kRailsOfColumn) {
            const int left = kStripColumnWidth * column + rail;
            out.push_back({StripDrawItem::Kind::RailQuad, kRailColor, -5, {{left, 0}, {left + kRailWidth, viewTop}}, {}, {}});
        }
    }

    int counts[2] = {0, 0};
    for (auto& [id, slot] : slots) {
        // Counted before the skip, so a held strip still adds to the height of its column's stack.
        ++counts[slot.column == 1 ? 1 : 0];
        if (id == dragId || id == droppedId)
            continue;
        // A strip lowered to row 1 with an offset of 64 is drawn at 128, its old row, and sinks
        // from there. Its outline and text lie one depth higher, at -3, still under the marker and
        // shadow at -2.
        slot.strip->Draw(kStripColumnWidth * slot.column, kStripRowHeight * slot.index + slot.slideOffset, -4, context, out);
    }

    if (const StripSlot* dragged = FindSlot(dragId)) {
        const int left = kStripColumnWidth * dragged->column;
        const int y = kStripRowHeight * dragged->index;
        // Two lines one pixel apart mark the lower edge of the row where the strip would land.
        out.push_back({StripDrawItem::Kind::Lines, kMarkerColor, -2,
                       {{left + 1, y}, {left + kStripWidth, y}, {left + 1, y + 1}, {left + kStripWidth, y + 1}},
                       {}, {}});
    }
    // The strip in the hand, or the one just dropped until the slides end, with its shadow.
    const int32_t heldId = droppedId != 0 ? droppedId : dragId;
    if (auto held = slots.find(heldId); heldId != 0 && held != slots.end()) {
        // The shadow is one column by one row, 551 by 64, shifted 10 to the right and 10 down.
        out.push_back({StripDrawItem::Kind::FilledRect, kShadowColor, -2,
                       {{dragX + 10, dragY - 10}, {dragX + 561, dragY + 54}}, {}, {}});
        held->second.strip->Draw(dragX, dragY, -1, context, out);
    }

    const int stack = kStripRowHeight * std::max(counts[0], counts[1]);
    if (clientHeight < stack) {
        const int centre = twoColumns ? 551 : 531;
        // A negative offset means strips are hidden below, so a triangle points down at the lower
        // edge, where bay y equals -scrollOffset.
        if (scrollOffset < 0) {
            out.push_back({StripDrawItem::Kind::Triangle, kMarkerColor, -2,
                           {{centre, 1 - scrollOffset}, {centre - 10, 16 - scrollOffset}, {centre + 10, 16 - scrollOffset}},
                           {}, {}});
        }
        // Strips reach above the window's upper edge, so a second triangle points up; halfway
        // through a long stack both show.
        if (viewTop < stack) {
            out.push_back({StripDrawItem::Kind::Triangle, kMarkerColor, -2,
                           {{centre, viewTop + 1}, {centre - 10, viewTop - 14}, {centre + 10, viewTop - 14}}, {}, {}});
        }
    }
    return out;
}

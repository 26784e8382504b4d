#pragma once
// The flight strip bay without its window: strips and separators in one or
// two columns, their slides into place, the queues that hold adds and pushes
// while the bay is busy (sliding or dragging), pushes out and in, the
// separators a session profile keeps, and what the mouse does (hover, drag and
// drop with an optional copy, clicks, wheel, the context menu's commands and
// the annotation editor's result). Its window, PYMFlightStripBay, hands in the
// mouse and draws what Layout lays out.
//
// User-interface thread only. The host and view are borrowed and must outlive
// the bay.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/strips/FlightStrip.h"
#include "tools/strips/StripDrawList.h"

class StripBayHost;

// A strip received, or added while the bay is busy.
struct PushedStrip {
    int32_t type = FlightStripType::Aircraft;
    std::string callsign;
    std::vector<std::string> annotations;
};

struct PendingSeparator {
    std::string text;
    int32_t column = 0;
};

// One strip of the bay.
struct StripSlot {
    int32_t id = 0;
    int32_t column = 0;
    int32_t index = 0;        // the row in the column, 0 at the foot
    int32_t slideOffset = 0;  // pixels added to the row's y while it slides into place
    std::unique_ptr<PYMFlightStrip> strip;
    bool isSeparator = false;
};

enum class StripCursor { Arrow, PointingHand, GrabbingHand, IBeam };

// The keys held with a mouse action.
struct StripMouseKeys {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// The context menu of one strip, as it was when the menu opened.
struct StripContextMenu {
    static constexpr int kDelete = 751;
    static constexpr int kEditFlightPlan = 752;
    static constexpr int kFirstPushTarget = 801;
    static constexpr int kMaxPushTargets = 100;

    int32_t slotId = 0;
    const PYMFlightStrip* strip = nullptr;  // identity only: the slot may be gone when a command comes
    std::string title;                      // the callsign, or the separator's label
    bool isSeparator = false;
    std::vector<std::string> pushTargets;  // command kFirstPushTarget + i pushes to entry i
};

// What the bay asks of its window.
class StripBayView {
public:
    virtual ~StripBayView() = default;
    // Draws the bay now (Layout and paint); resized when the surface's size
    // or the scroll position changed.
    virtual void Render(bool resized) = 0;
    virtual void SetCursor(StripCursor cursor) = 0;
    // Runs the modal annotation editor on the text; the text entered, or
    // nothing when cancelled. The bay may change while it runs.
    virtual std::optional<std::string> EditAnnotationText(const std::string& text) = 0;
    // Shows the menu at the pointer and returns the chosen command, 0 for none.
    virtual int ChooseFromContextMenu(const StripContextMenu& menu) = 0;
};

class StripBay {
public:
    // Pushes and separators that wait while the bay is busy; beyond these the
    // newest are dropped with an error line.
    static constexpr size_t kMaxPendingPushes = 100;
    static constexpr size_t kMaxPendingSeparators = 100;

    StripBay(StripBayHost& host, StripBayView& view);
    StripBay(const StripBay&) = delete;
    StripBay& operator=(const StripBay&) = delete;

    // Restarts ids at 1 and forgets the mouse, drag, scroll and animation
    // state; leaves the strips.
    void ResetState();

    // ---- Strips and separators ----
    void AddStrip(const std::string& callsign);
    bool HasStrip(const std::string& callsign) const;
    // Adds the strip on top of column 0, or queues it while busy.
    void OnStripPushed(const PushedStrip& pushed);
    // One separator per "|"-separated label, each above the last; queued while busy.
    void AddSeparator(const std::string& text, int column);
    // False while busy or when no aircraft strip has the (upper-cased) callsign.
    bool DeleteStrip(const std::string& callsign);
    // False while busy.
    bool RemoveSlot(int32_t id);
    // Every aircraft strip, and the separators too with withSeparators;
    // cancels a drag.
    void ClearAll(bool withSeparators);
    // Sends the given strip, else the first strip of the callsign, else an
    // empty aircraft strip of the callsign.
    void PushStrip(const std::string& callsign, const std::string& receiver, const PYMFlightStrip* strip);
    // The labels of a column's separators from the foot up.
    std::vector<std::string> GetSeparatorTexts(int column) const;
    // Stores the text as the annotation being edited, when its strip is
    // still in the bay. A separator's label may not be empty or hold "|".
    void SetAnnotation(const std::string& text);
    std::string GetEditedAnnotation() const;
    // Every tick of the frame loop.
    void Tick();

    // ---- Mouse, in client pixels of the drawing surface (y down) ----
    void OnMouseMove(int px, int py);
    void OnLButtonDown(int px, int py, StripMouseKeys keys);
    void OnLButtonUp(int px, int py);
    void OnLButtonDblClk(StripMouseKeys keys);
    void OnRButtonDown(int px, int py);
    // A wheel turn towards the user scrolls down the stack.
    void Scroll(bool towardsUser);

    // ---- Drawing ----
    // The drawing surface's client size.
    void SetClientSize(int width, int height);
    // Lays out the whole bay and records each strip's bounds.
    StripDrawList Layout(const StripTextMeasure& measure);
    StripCursor GetCursor() const { return currentCursor; }
    int32_t GetScrollOffset() const { return scrollOffset; }
    int32_t GetMargin() const { return margin; }
    // Whether the settings ask for two columns.
    bool HasTwoColumns() const;

    // ---- State, for the window and tests ----
    bool IsBusy() const { return animating || dragId != 0; }
    bool IsAnimating() const { return animating; }
    // A press on a strip waits for the pointer to move (a drag) or the button to go up.
    bool IsPressed() const { return mouseDown; }
    int32_t GetDragId() const { return dragId; }
    int32_t GetDroppedId() const { return droppedId; }
    int32_t GetHoverId() const { return hoverId; }
    int GetHoverPart() const { return hoverPart; }
    const std::map<int32_t, StripSlot>& GetSlots() const { return slots; }
    const StripSlot* FindSlot(int32_t id) const;
    size_t PendingPushCount() const { return pendingPushes.size(); }
    size_t PendingSeparatorCount() const { return pendingSeparators.size(); }

private:
    int32_t TakeId();
    int CountColumn(int column) const;
    void InsertSlot(int32_t id, int column, std::unique_ptr<PYMFlightStrip> strip, bool isSeparator);
    // The shared removal: the slots above slide down into the gap.
    bool RemoveSlotAt(int32_t id);
    // Drops hover, press, drag and drop state that names a slot no longer present.
    void ForgetMissingSlots();
    void Renumber(int column);
    void EditAnnotation();
    void ShowContextMenu();
    void RunMenuCommand(const StripContextMenu& menu, int command);
    void Render(bool resized) { view.Render(resized); }

    StripBayHost& host;
    StripBayView& view;

    StripCursor currentCursor = StripCursor::PointingHand;
    int32_t clientWidth = 1;
    int32_t clientHeight = 1;
    int32_t nextStripId = 1;
    std::map<int32_t, StripSlot> slots;
    int32_t margin = 3;
    int32_t scrollOffset = 0;
    int32_t pressX = 0;
    int32_t pressY = 0;
    bool mouseDown = false;
    bool copyOnDrag = false;
    int32_t dragId = 0;
    int32_t droppedId = 0;
    int32_t hoverId = 0;
    int hoverPart = 0;
    int32_t hoverIndex = 0;  // the annotation box under the pointer
    int32_t dragX = 0;
    int32_t dragY = 0;
    int32_t grabX = 0;
    int32_t grabY = 0;
    bool animating = false;
    int32_t annotatedId = 0;
    int32_t annotationIndex = 0;
    std::vector<PendingSeparator> pendingSeparators;
    std::vector<PushedStrip> pendingPushes;
    bool pushesOverflowed = false;
    int tickCount = 0;
};

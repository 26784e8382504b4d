#pragma once
// The target manager of one scope: once per frame it turns every aircraft of
// the database, in callsign order, into a PYMTargetRecord (colour, filters,
// data-block state, tag direction and leader) and hands it to the builder of
// the scope's radar mode, which lays the target out into the frame's draw
// list and returns its tag rectangle; the one painter then draws the list.
// It keeps what outlives a frame per callsign: full-data-block flags and the
// automatic data-block rules, tag directions and leader lengths, the tag
// rectangles of the last frame, and whether the target was drawn at all.
// Those answer the clicks on targets and tags: select, drag a tag, the
// aircraft's context menu, the extended data block. It also keeps the items
// of the last walk: a target whose record, view, settings and
// the rest of what its builder reads are those of its last layout is not
// laid out again; its items, hash and box are taken over.
//
// User-interface thread only. The frame's walk is in PYMTargetManager.cpp,
// the record's rules in TargetRecordRules.h, the clicks in
// TargetManagerClicks.cpp.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scope/ScopeHost.h"
#include "scope/targets/PYMTargetBuilder.h"
#include "scope/targets/TargetChange.h"
#include "scope/targets/TargetPainter.h"

class FrameHash;
class PYMAircraft;
class PYMDisplayScope;
struct TargetFrameFacts;

class PYMTargetManager {
public:
    // Keeps both pointers without owning them; the scope owns the manager.
    // Modes 1 to 11 have a builder each; any other value takes mode 5's.
    PYMTargetManager(ScopeHost* display, PYMDisplayScope* scope, int radarMode);
    virtual ~PYMTargetManager();
    PYMTargetManager(const PYMTargetManager&) = delete;
    PYMTargetManager& operator=(const PYMTargetManager&) = delete;

    // Replaces the builder; every per-callsign state stays.
    void SetRadarMode(int mode);
    // The mode whose builder draws: the given one, or 5 for an unlisted value.
    int GetBuilderMode() const { return builderMode; }
    // Puts another builder in place of the mode's (tests hand in a recorder).
    void SetBuilder(std::unique_ptr<PYMTargetBuilder> replacement)
    {
        builder = std::move(replacement);
        ++layoutGeneration;
    }

    // One frame: the walk into the manager's draw list (unless PrepareFrame
    // made it), then the painter. In the scope's pixel phase (2D) with the
    // display's GL context current. With onlyChange, of a prepared frame
    // whose PreparedChange was told, only the items that touch its tiles.
    void DrawTargets(bool onlyChange = false);
    // The tiles where the prepared frame's targets differ from those the
    // last drawn frame of this manager drew; null when that cannot be told
    // (nothing drawn or prepared yet, a 3D frame, an item without a known
    // box) or when most of the view changed, where a whole frame costs no
    // more.
    const TileMask* PreparedChange() const;
    // The walk for the next DrawTargets, made ahead of it so that the frame's
    // key can tell whether the targets' pixels change: what of the list can
    // reach the viewport goes into the hash. Every display's managers share
    // one list, so a prepared frame is drawn, or dropped, before another
    // manager prepares. Takes no GL.
    void PrepareFrame(FrameHash& hash);
    // Forgets a prepared frame that will not be drawn.
    void DropPreparedFrame();
    // The walk alone, appending every target to list; takes no GL. Moves a
    // dragged tag, applies the data-block rules and keeps the tag rectangles.
    // Takes over the layouts of the walk just before where they still hold,
    // when that was a frame's (prepared or drawn).
    void LayOutTargets(TargetDrawList& list);

    // Clicks in the display's client pixels (y down); each says whether a
    // target or tag took it. Mode 6 takes none.
    bool OnLButtonDown(const MouseMessage& mouse);
    bool OnRButtonDown(const MouseMessage& mouse);
    bool OnMButtonDown(const MouseMessage& mouse);
    // Every left-button release on the scope ends a tag drag.
    void EndTagDrag() { draggedTag.clear(); }
    bool IsDraggingTag() const { return !draggedTag.empty(); }
    const std::string& GetDraggedTag() const { return draggedTag; }

    // The callsign is upper-cased; an aircraft that does not exist changes
    // nothing. Show sets the full data block and exempts it from the altitude
    // filter (pointouts, anchors); Toggle flips it, and switching it off
    // clears the aircraft's pointout.
    void ShowFullDataBlock(const std::string& callsign);
    void ToggleFullDataBlock(const std::string& callsign);
    bool HasFullDataBlock(const std::string& callsign) const;
    // Every full-data-block flag off, every pointout cleared.
    void Declutter();
    // Flips the separation rings and returns the new value.
    bool ToggleSeparationRings();
    bool GetShowSeparationRings() const { return showSeparationRings; }
    PYMDisplayScope* GetScope() const { return scope; }

    // The tag direction (keypad digit) and leader length (pixels) of a
    // callsign; the profile's "TagPosition" (outside 1 to 9: 6) and
    // "LeaderLength" are stored for a callsign the first time it is asked.
    int GetTagPosition(const std::string& callsign);
    int16_t GetLeaderLength(const std::string& callsign);
    // The tag rectangle of the last frame that drew the aircraft.
    TagRect GetTagRect(const std::string& callsign) const;
    bool HasExtendedDataBlock(const std::string& callsign) const;
    // Whether the last frame drew anything of the aircraft.
    bool WasDrawn(const std::string& callsign) const;

private:
    // What the manager keeps per callsign; entries are never removed.
    struct TargetState {
        bool fullDataBlock = false;
        bool forcedDataBlock = false;  // full and exempt from the altitude filter
        int tagPosition = 0;           // 0: not stored yet
        std::optional<int16_t> leaderLength;
        TagRect tagRect;
        std::optional<bool> fast;      // the departure rule's memory of 40 knots
        int16_t lastSquawk = 0;
        bool extendedDataBlock = false;
        bool drawn = false;
        // The hash and box of the target's items in the frame last drawn,
        // and in the one laid out last (of walk number `walk`).
        uint64_t drawnHash = 0;
        PixelBox drawnBox;
        uint64_t laidHash = 0;
        PixelBox laidBox;
        uint64_t walk = 0;
        bool boxKnown = false;  // laidBox holds every item (each item's box was told)
        // The last layout: the key of what it was made from (0: not to be
        // taken over), the walk that made or took it over and its items
        // there, and the request list's answer where the builder asked.
        uint64_t layoutKey = 0;
        uint64_t layoutWalk = 0;
        uint32_t layoutFirst = 0;
        uint32_t layoutLast = 0;
        bool readRequests = false;
        bool requested = false;
    };
    // Where a target's items lie in the list of a walk.
    struct TargetItems {
        TargetState* state = nullptr;
        uint32_t first = 0;
        uint32_t last = 0;
        bool laid = false;  // laid out by this walk, not taken over
    };

    TargetState& State(const std::string& callsign) { return states[callsign]; }
    // Every state, in no particular order: a vector walks faster than the
    // map, which a frame would otherwise walk several times.
    const std::vector<TargetState*>& AllStates();
    const TargetState* FindState(const std::string& callsign) const;
    int TagPositionOf(TargetState& state);
    int16_t LeaderLengthOf(TargetState& state);

    void MoveDraggedTag();
    // The walk of a frame: into the shared list, which then changes places
    // with `kept`, which the frame paints.
    void WalkFrame();
    // Each target's hash and box of the walk in the list, the hashes added
    // to hash in the list's order; then the change against the frame drawn.
    void Summarize(const TargetDrawList& list, FrameHash* hash);
    // What the frame now drawn shows, for the next change.
    void KeepDrawnSummaries();
    // Fills the record of one aircraft; false when it is not drawn this frame
    // (below the radar floor, neither mine nor seen by see-all).
    bool FillRecord(const PYMAircraft& aircraft, TargetState& state, TargetFrameFacts& facts,
                    PYMTargetRecord& record);

    // Clicks (TargetManagerClicks.cpp).
    struct ClickPoint {
        int x = 0;
        int y = 0;  // pixel space, y up
    };
    ClickPoint ToPixelSpace(const MouseMessage& mouse) const;
    bool RealisticTagsForClicks(bool exceptions, const MouseMessage& mouse) const;
    bool IsUnclickable(const std::string& callsign, bool realisticTags) const;
    bool IsSkippedForClicks(const std::string& callsign) const;
    // The first aircraft in callsign order whose symbol holds the point; an
    // aircraft that realistic tags make unclickable is passed over.
    std::optional<std::string> HitTarget(ClickPoint point, bool realisticTags) const;
    // The first tag in callsign order that holds the point, of an aircraft
    // that exists; with skipUnclickable those realistic tags make
    // unclickable are passed over.
    std::optional<std::string> HitTag(ClickPoint point, bool realisticTags, bool skipUnclickable) const;

    ScopeHost* display;
    PYMDisplayScope* scope;
    int builderMode = 5;
    std::unique_ptr<PYMTargetBuilder> builder;
    std::map<std::string, TargetState> states;
    std::vector<TargetState*> allStates;
    std::string draggedTag;
    int16_t dragOffset = 0;
    bool showSeparationRings = false;
    PYMTargetRecord record;
    // The settings the walks read, kept from walk to walk while they hold.
    ProfileTargetSettings settingsSource{"Default"};
    TargetSettings settings{settingsSource};
    // The glyph reach of the fonts of the last walk: the boxes of its
    // layouts, told once a walk for the frame's summary and paint as well.
    TextReach layoutReach{DisplayFonts{}};
    // Counts the changes (builder, settings, fonts) after which no layout is
    // taken over.
    uint64_t layoutGeneration = 1;
    // The items of the walk numbered keptWalk (0: none).
    TargetDrawList kept;
    uint64_t keptWalk = 0;
    // The walk's count of reports per code (see TargetFrameFacts), kept for its storage.
    std::vector<uint8_t> squawkReports;
    // The walk's aircraft in callsign order, gathered while their codes are
    // counted, so that the database's map is walked once.
    std::vector<std::pair<const std::string*, const PYMAircraft*>> walkAircraft;
    // The view and longitude scale of the last walk and their key for the
    // layouts: a walk with another view or scale takes a new key.
    ScopeView keyView;
    double keyLongitudeScale = 0.0;
    uint64_t viewKey = 0;
    // The last walk's targets, its number, and whether each target's hash
    // and box could be told.
    std::vector<TargetItems> walkItems;
    uint64_t walks = 0;
    bool walkSummarized = false;
    // Whether the drawn hashes and boxes tell what is on the screen.
    bool drawnKnown = false;
    TileMask change;
    bool changeKnown = false;
    // The items a frame of the change paints (a byte per item).
    std::vector<uint8_t> paintItems;
};

#pragma once
// The rules by which the target manager fills a record and moves a tag, as
// plain functions: the blink phase, the tag direction and leader length of a
// dragged tag, realistic tags, and the colour of a data block.

#include <cstdint>

class TargetSettings;

// The half second of a four-second cycle, 1 to 8, for the milliseconds since
// the program started.
int BlinkPhase(int64_t elapsedMs);

// The keypad direction of a tag dragged to a screen bearing from its target
// (north up): 8 within 22 degrees of north, then 9, 6, 3, 2, 1, 4 and 7 in
// 45-degree sectors clockwise.
int TagDirectionForBearing(double bearing);
// The leader of a dragged tag: the target-to-mouse distance less the offset
// taken when the drag began, held within 0 to 500 in radar mode 11 and 4 to
// 200 in the others, truncated.
int DraggedLeaderLength(double distance, int dragOffset, int radarMode);

// Realistic tags (a target whose transponder does not show its assigned code
// shows a limited data block and takes fewer clicks): the profile's
// "RealisticTags", off with see-all and in modes 1, 2, 6 and 7.
bool UsesRealisticTags(bool seeAll, int radarMode, TargetSettings& settings);

struct DataBlockColorFacts {
    bool handoffPending = false;  // I am handing it off, or it is offered to me
    int16_t squawk = 0;
    bool inConflict = false;
    bool coasting = false;
    bool selected = false;        // the ASEL aircraft
    bool limitedByRealisticTags = false;
    bool tildeReport = false;
    bool filtered = false;
    bool fullDataBlock = false;
    bool trackedByMe = false;
    int radarMode = 1;
};
// The first rule that applies: handoff ("UseHandoffColor"), emergency 7700
// or 7500, conflict and coasting ("UseDangerColors"), selected
// ("UseSelectedColor"), a "~" report in magenta, filtered, full data block,
// and in modes 1, 2 and 7 tracked or untracked; else the limited data block.
uint32_t ChooseDataBlockColor(const DataBlockColorFacts& facts, TargetSettings& settings);

struct PYMTargetRecord;
// Every field of the record as one word: records that differ in any field
// have different keys (but for a 64-bit collision). A field added to the
// record joins it.
uint64_t TargetRecordKey(const PYMTargetRecord& record);

/*
 * Keeps the controllers by callsign, gives them sector IDs, position IDs and radio names, and
 * drops those that fall silent. A report enters through AddOrUpdate, which looks for identifiers
 * among the position file's entries and otherwise derives them from the callsign. The sector map
 * mirrors the IDs stored in the controllers, so a change of ID has to leave the old key, enter the
 * new one and set the controller's own copy. Removal frees an ID, and a recompute can then hand it
 * to a controller whose file entry names it.
 */
#include "model/PYMControllerDB.h"

#include "model/ModelNetwork.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Files.h"
#include "util/Text.h"
#include "util/ToolServices.h"

PYMControllerDB* gControllerDB = nullptr;

namespace {

constexpr int64_t kSweepInterval = 10;
// Whole seconds, compared strictly: a controller heard 45 seconds ago stays, at 46 it is stale.
constexpr int64_t kSilenceLimit = 45;

}  // namespace

PYMControllerDB::PYMControllerDB() : lastSweepTime(WallSeconds()) {}

PYMControllerDB::~PYMControllerDB()
{
    if (gControllerDB == this)
        gControllerDB = nullptr;
}

void PYMControllerDB::EnterSectorId(const std::string& sectorId, const std::string& callsign)
{
    // A controller for which every candidate was taken has no sector ID; an
    // empty key would let an empty handoff address resolve to it.
    if (!sectorId.empty())
        sectorMap[sectorId] = callsign;
}

void PYMControllerDB::LeaveSectorId(const std::string& sectorId, const std::string& callsign)
{
    // Erases the mapping only while it still belongs to this callsign; an ID entered since for
    // another controller stays reachable.
    auto it = sectorMap.find(sectorId);
    if (it != sectorMap.end() && it->second == callsign)
        sectorMap.erase(it);
}

void PYMControllerDB::AddOrUpdate(const std::string& callsign, const ATCPositionReport& report)
{
    if (callsign.empty() || callsign.size() > kMaxCallsignLength)
        return;

    auto it = controllers.find(callsign);
    if (it == controllers.end()) {
        auto controller = std::make_unique<PYMController>(callsign);
        PYMController& added = *controller;
        controllers.emplace(callsign, std::move(controller));
        added.Update(report);
        std::string sectorId = GenerateSectorId(callsign, report.frequency, SectorIdSource::FileOrGenerated);
        added.SetSectorId(sectorId);
        EnterSectorId(sectorId, callsign);
        added.SetPositionId(ComputePositionId(callsign, report.frequency));
        added.SetRadioName(ComputeRadioName(callsign, report.frequency));
        Network().RequestRealName(callsign);
        Network().RequestAtcValidity(callsign);
        Network().SendStatusQuery(callsign);
        Tools().RefreshGroupMembers();
        Tools().RebuildControllerList();
        return;
    }

    PYMController& controller = *it->second;
    // Both comparisons need the old values, so they come before Update takes in the report.
    bool frequencyChanged = report.frequency != controller.GetFrequency();
    bool facilityChanged = report.facility != controller.GetFacility();
    if (frequencyChanged) {
        LeaveSectorId(controller.GetSectorId(), callsign);
        std::string sectorId = GenerateSectorId(callsign, report.frequency, SectorIdSource::FileOrGenerated);
        EnterSectorId(sectorId, callsign);
        controller.SetSectorId(sectorId);
    }
    controller.Update(report);
    if (frequencyChanged) {
        // Runs after Update, since it reads the frequency from the controllers. The ID given up
        // above may be the one another controller's file entry names, and here that controller can
        // take it over.
        RecomputeSectorIds();
        RecomputePositionIds();
    }
    if (frequencyChanged || facilityChanged)
        Tools().RebuildControllerList();
}

void PYMControllerDB::RemoveController(const std::string& callsign, bool recompute)
{
    auto it = controllers.find(callsign);
    if (it != controllers.end()) {
        // Copied before the erase, which destroys the controller holding it; LeaveSectorId still
        // needs the ID.
        std::string sectorId = it->second->GetSectorId();
        controllers.erase(it);
        LeaveSectorId(sectorId, callsign);
        helpMessages.erase(callsign);
        helpFlags.erase(callsign);
        if (recompute) {
            RecomputeSectorIds();
            Tools().RebuildControllerList();
        }
        Tools().RefreshGroupMembers();
    }
    if (gAircraftDB != nullptr)
        gAircraftDB->ReleaseControllerTracks(callsign);
}

void PYMControllerDB::Clear()
{
    // The callsigns are copied first because RemoveController erases from the map, which would
    // invalidate both the loop's iterator and a reference to the key.
    std::vector<std::string> callsigns;
    for (const auto& entry : controllers)
        callsigns.push_back(entry.first);
    // No recompute between removals: it would hand freed IDs to controllers about to go and
    // rebuild the list each time instead of once below.
    for (const std::string& callsign : callsigns)
        RemoveController(callsign, false);
    controllers.clear();
    sectorMap.clear();
    Tools().RebuildControllerList();
}

void PYMControllerDB::Tick()
{
    int64_t now = WallSeconds();
    if (now - lastSweepTime > kSweepInterval) {
        lastSweepTime = now;
        SweepStale();
    }
}

void PYMControllerDB::SweepStale()
{
    int64_t now = WallSeconds();
    std::vector<std::string> stale;
    for (const auto& [callsign, controller] : controllers) {
        if (now - controller->GetLastUpdate() > kSilenceLimit)
            stale.push_back(callsign);
    }
    for (const std::string& callsign : stale)
        RemoveController(callsign, true);
    if (!stale.empty())
        Tools().RebuildControllerList();
}

PYMController* PYMControllerDB::FindController(const std::string& callsign) const
{
    auto it = controllers.find(ToUpper(callsign));
    return it != controllers.end() ? it->second.get() : nullptr;
}

std::string PYMControllerDB::FindCallsignBySectorId(const std::string& sectorId) const
{
    auto it = sectorMap.find(ToUpper(sectorId));
    return it != sectorMap.end() ? it->second : std::string();
}

std::vector<std::string> PYMControllerDB::GetControllerList(ControllerListFilter filter) const
{
    static const char* const kSuffixes[] = {"CTR", "APP", "DEP", "TWR", "GND", "DEL", "FSS"};
    std::vector<std::string> list;
    for (const auto& entry : controllers) {
        const std::string& callsign = entry.first;
        // Shorter callsigns must be skipped first: size() - 3 would wrap around and substr would
        // throw.
        if (callsign.size() < 3)
            continue;
        // The last three characters decide, with or without a '_' before them; an ATIS callsign
        // ends in TIS and is not listed.
        std::string_view suffix = std::string_view(callsign).substr(callsign.size() - 3);
        bool listed = false;
        for (const char* candidate : kSuffixes)
            listed = listed || suffix == candidate;
        if (!listed)
            continue;
        if (filter == ControllerListFilter::WithoutGroundAndDelivery && (suffix == "GND" || suffix == "DEL"))
            continue;
        list.push_back(callsign);
    }
    return list;
}

void PYMControllerDB::SetBusy(const std::string& callsign, bool busy)
{
    if (PYMController* controller = FindController(callsign))
        controller->SetBusy(busy);
}

void PYMControllerDB::SetRequestingHelp(const std::string& callsign, bool requesting)
{
    helpFlags[callsign] = requesting;
}

void PYMControllerDB::SetHelpMessage(const std::string& callsign, const std::string& message)
{
    helpMessages[callsign] = message;
}

bool PYMControllerDB::IsRequestingHelp(const std::string& callsign) const
{
    auto it = helpFlags.find(callsign);
    return it != helpFlags.end() && it->second;
}

std::string PYMControllerDB::GetHelpMessage(const std::string& callsign) const
{
    auto it = helpMessages.find(callsign);
    return it != helpMessages.end() ? it->second : std::string();
}

Status PYMControllerDB::LoadPositionFile()
{
    std::string fileName = gProfile != nullptr ? gProfile->GetString("POFFile") : std::string();
    if (fileName.empty()) {
        // A profile without a position file must not keep the positions of
        // the profile loaded before it.
        SetPositionEntries({});
        return Status::Ok();
    }
    Result<std::string> text = ReadFileBytes(DataFilePath(fileName));
    if (!text)
        return Error{text.error()};
    PositionFileContents contents = ParsePositionFile(text.value());
    for (const PositionFileError& error : contents.errors)
        Display().ShowError("Position file " + fileName + ", line " + FormatInt(error.lineNumber) + ": " +
                            error.message + ".");
    SetPositionEntries(std::move(contents.entries));
    return Status::Ok();
}

void PYMControllerDB::SetPositionEntries(std::vector<PositionEntry> entries)
{
    // Known controllers are not touched here; their sector and position IDs follow the new entries
    // when the Recompute methods run.
    positionEntries = std::move(entries);
    // Rebuilt together with the entries, so that made-up IDs avoid those the new file names, even
    // ones no controller holds at present.
    fileSectorIds.clear();
    for (const PositionEntry& entry : positionEntries) {
        if (entry.namesSectorId)
            fileSectorIds.insert(entry.sectorId);
    }
}

const PositionEntry* PYMControllerDB::FirstMatch(const std::string& callsign, int32_t frequency) const
{
    // The first match in file order wins. The pointer returned leads into positionEntries and dies
    // when SetPositionEntries replaces them.
    CallsignParts parts = SplitCallsign(callsign);
    for (const PositionEntry& entry : positionEntries) {
        if (EntryMatches(entry, parts, frequency))
            return &entry;
    }
    return nullptr;
}

bool PYMControllerDB::IsInPositionFile(const std::string& callsign, int32_t frequency) const
{
    return FirstMatch(callsign, frequency) != nullptr;
}

std::string PYMControllerDB::ComputePositionId(const std::string& callsign, int32_t frequency) const
{
    if (const PositionEntry* entry = FirstMatch(callsign, frequency))
        return entry->positionId;
    // Without a file entry the suffix decides. DEL gives L, which keeps it apart from DEP's D; a
    // callsign without '_' has an empty suffix and gets "?".
    std::string suffix = SplitCallsign(callsign).suffix;
    if (suffix == "CTR")
        return "C";
    if (suffix == "APP")
        return "A";
    if (suffix == "DEP")
        return "D";
    if (suffix == "TWR")
        return "T";
    if (suffix == "GND")
        return "G";
    if (suffix == "DEL")
        return "L";
    if (suffix == "FSS")
        return "F";
    return "?";
}

std::string PYMControllerDB::ComputeRadioName(const std::string& callsign, int32_t frequency) const
{
    if (const PositionEntry* entry = FirstMatch(callsign, frequency))
        return entry->radioName;
    return ToUpper(callsign);
}

bool PYMControllerDB::HeldByOther(const std::string& sectorId, const std::string& upperCallsign) const
{
    // Asks the controllers themselves, not the sector map. The callsign being served is passed
    // over, so its own present ID does not count as taken.
    for (const auto& [callsign, controller] : controllers) {
        if (callsign != upperCallsign && controller->GetSectorId() == sectorId)
            return true;
    }
    return false;
}

std::string PYMControllerDB::GenerateSectorId(const std::string& callsign, int32_t frequency,
                                              SectorIdSource source) const
{
    std::string upper = ToUpper(callsign);
    CallsignParts parts = SplitCallsign(callsign);
    for (const PositionEntry& entry : positionEntries) {
        if (!EntryMatches(entry, parts, frequency))
            continue;
        // FileOnly gives the first match's ID even if another controller holds it;
        // RecomputeSectorIds checks that itself.
        if (source == SectorIdSource::FileOnly)
            return entry.sectorId;
        // An ID held by another controller passes the turn to the next matching line, so two lines
        // differing only in sector ID can serve ABC_N_APP and ABC_S_APP on one frequency.
        auto held = sectorMap.find(entry.sectorId);
        if (held != sectorMap.end() && held->second != upper)
            continue;
        return entry.sectorId;
    }
    if (source == SectorIdSource::FileOnly)
        return {};

    std::string leading;
    // Suffixes other than CTR use the alphabet's first 26 characters, A to Z. A suffix with no
    // leading text below gets a single letter: "A", then "B" and so on.
    int firstIndex = 0;
    int lastIndex = 25;
    const std::string& suffix = parts.suffix;
    if (suffix == "CTR") {
        leading = "4";
        // Index 26 is the alphabet's "1" and 62 lies one past its end, so CTR callsigns try 41 to
        // 49, 40, 4A to 4Z and at last plain 4: 37 candidates.
        firstIndex = 26;
        lastIndex = 62;
    } else if (suffix == "APP") {
        leading = "A";
    } else if (suffix == "DEP" || suffix == "DEL") {
        leading = "D";
    } else if (suffix == "TWR") {
        leading = "T";
    } else if (suffix == "GND") {
        leading = "G";
    } else if (suffix == "FSS") {
        leading = "F";
    } else if (suffix == "ATIS") {
        leading = "S";
    }

    const std::string_view alphabet = kSectorIdAlphabet;
    for (int index = firstIndex; index <= lastIndex; ++index) {
        // Past the alphabet's end the candidate is the leading text alone.
        std::string candidate = leading;
        if (index < static_cast<int>(alphabet.size()))
            candidate += alphabet[index];
        // An ID the file names is kept back even when free, so that the controller it is meant for
        // can still get it. For a TWR callsign, with TA named in the file and TB in use, the
        // result is TC.
        if (candidate.empty() || fileSectorIds.count(candidate) != 0 || HeldByOther(candidate, upper))
            continue;
        return candidate;
    }
    return {};
}

void PYMControllerDB::RecomputeSectorIds()
{
    bool changed = false;
    // Only IDs from the file are given out here: a controller without a matching entry keeps what
    // it has, and one whose file ID is in use waits for a later recompute. The controllers map
    // itself does not change, so the loop's iterators stay valid.
    for (const auto& [callsign, controller] : controllers) {
        std::string id = GenerateSectorId(callsign, controller->GetFrequency(), SectorIdSource::FileOnly);
        if (id.empty() || id == controller->GetSectorId() || sectorMap.count(id) != 0)
            continue;
        // The old ID must be read and its key removed before SetSectorId overwrites it, or the
        // sector map would keep a stale key.
        LeaveSectorId(controller->GetSectorId(), callsign);
        EnterSectorId(id, callsign);
        controller->SetSectorId(id);
        changed = true;
    }
    if (changed)
        Tools().RebuildControllerList();
}

void PYMControllerDB::RecomputePositionIds()
{
    // Position IDs need not be unique, unlike sector IDs, so each is computed with no check
    // against the others.
    for (const auto& [callsign, controller] : controllers)
        controller->SetPositionId(ComputePositionId(callsign, controller->GetFrequency()));
}

SquawkRange PYMControllerDB::GetSquawkRange(const std::string& callsign, int32_t frequency) const
{
    if (const PositionEntry* entry = FirstMatch(callsign, frequency))
        return {entry->squawkLow, entry->squawkHigh};
    return {};
}

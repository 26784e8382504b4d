#pragma once
// The controllers on the network: one PYMController per callsign from which a
// "%" report came, the sector IDs by which the user addresses them, their
// break and help state, and the positions of the facility's position file
// with the rules that give every controller its sector ID, position ID,
// radio name and squawk range.
//
// One instance for the life of the program (gControllerDB); user-interface
// thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/PositionFile.h"
#include "model/PositionReport.h"
#include "util/Result.h"

class PYMController;

// Which callsigns GetControllerList leaves out.
enum class ControllerListFilter { All, WithoutGroundAndDelivery };
// Whether GenerateSectorId may make up an ID or only takes the file's.
enum class SectorIdSource { FileOnly, FileOrGenerated };

struct SquawkRange {
    int16_t low = 1000;
    int16_t high = 6777;
};

class PYMControllerDB {
public:
    using ControllerMap = std::map<std::string, std::unique_ptr<PYMController>>;
    // Callsigns are kept to this length, as the network carries them.
    static constexpr size_t kMaxCallsignLength = 31;

    PYMControllerDB();
    virtual ~PYMControllerDB();
    PYMControllerDB(const PYMControllerDB&) = delete;
    PYMControllerDB& operator=(const PYMControllerDB&) = delete;

    // A "%" report. A new callsign gets its identifiers and is asked for its
    // real name, ATC validity and status; a frequency change gives it a new
    // sector ID. Callsigns longer than 31 characters are refused.
    void AddOrUpdate(const std::string& callsign, const ATCPositionReport& report);
    // "#DA", the sweep and Clear. Releases the callsign's tracks in the
    // aircraft database whether or not it was present.
    void RemoveController(const std::string& callsign, bool recompute);
    void Clear();
    // From every tenth frame tick: at most every 10 s, drops the controllers
    // silent for more than 45 s.
    void Tick();

    // Both upper-case their argument; null / empty when nothing matches.
    PYMController* FindController(const std::string& callsign) const;
    std::string FindCallsignBySectorId(const std::string& sectorId) const;

    ControllerMap::const_iterator Begin() const { return controllers.begin(); }
    bool IsEnd(ControllerMap::const_iterator it) const { return it == controllers.end(); }
    size_t Count() const { return controllers.size(); }

    // Known callsigns ending in CTR, APP, DEP, TWR, GND, DEL or FSS, in key order.
    std::vector<std::string> GetControllerList(ControllerListFilter filter) const;

    void SetBusy(const std::string& callsign, bool busy);
    void SetRequestingHelp(const std::string& callsign, bool requesting);
    void SetHelpMessage(const std::string& callsign, const std::string& message);
    bool IsRequestingHelp(const std::string& callsign) const;
    std::string GetHelpMessage(const std::string& callsign) const;

    // The position file named by the setting "POFFile". An empty setting
    // empties the entries and succeeds; a file that cannot be read (missing,
    // not a regular file) keeps them and fails with the reason.
    Status LoadPositionFile();
    // Replaces the entries directly (the loader's last step).
    void SetPositionEntries(std::vector<PositionEntry> entries);
    const std::vector<PositionEntry>& GetPositionEntries() const { return positionEntries; }

    bool IsInPositionFile(const std::string& callsign, int32_t frequency) const;
    std::string ComputePositionId(const std::string& callsign, int32_t frequency) const;
    std::string ComputeRadioName(const std::string& callsign, int32_t frequency) const;
    std::string GenerateSectorId(const std::string& callsign, int32_t frequency, SectorIdSource source) const;
    void RecomputeSectorIds();
    void RecomputePositionIds();
    // The code range of the entry matching the callsign on the frequency;
    // 1000 to 6777 when none matches.
    SquawkRange GetSquawkRange(const std::string& callsign, int32_t frequency) const;

    static constexpr const char* kSectorIdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

private:
    const PositionEntry* FirstMatch(const std::string& callsign, int32_t frequency) const;
    bool HeldByOther(const std::string& sectorId, const std::string& upperCallsign) const;
    void SweepStale();
    void EnterSectorId(const std::string& sectorId, const std::string& callsign);
    void LeaveSectorId(const std::string& sectorId, const std::string& callsign);

    std::vector<PositionEntry> positionEntries;
    ControllerMap controllers;
    std::map<std::string, std::string> sectorMap;  // sector ID -> callsign
    int64_t lastSweepTime = 0;
    std::map<std::string, bool> helpFlags;
    std::map<std::string, std::string> helpMessages;
    std::set<std::string> fileSectorIds;
};

// The database of the process; the destructor of the installed one resets it to null.
extern PYMControllerDB* gControllerDB;

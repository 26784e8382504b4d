#pragma once
// What a builder reads besides the target record, the same for every target
// of a frame: the scope's 2D view (scene to pixel),
// the manager's separation-ring switch, the frame's clock, the settings and
// colours, and the aircraft database for the few facts that are not in the
// record. The target manager fills one per frame; tests fill their own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scope/ScopeView.h"

class PYMAircraftDB;

// Where the settings come from: the profile's values and the colours of the
// display's colour profile. The running program reads the settings store
// (ProfileTargetSettings); tests hand in values of their own.
class TargetSettingsSource {
public:
    virtual ~TargetSettingsSource() = default;
    virtual int32_t GetInt(const std::string& key) = 0;
    virtual bool GetBool(const std::string& key) = 0;
    virtual std::vector<std::string> GetStringList(const std::string& key) = 0;
    // A colour (0x00BBGGRR) of the display's colour profile.
    virtual uint32_t GetColor(const std::string& key) = 0;
    virtual bool IsVFRCode(int16_t code) = 0;
};

// The settings store (gProfile) with the display's colour profile; without a
// store every value is 0, false or empty and every colour white.
class ProfileTargetSettings final : public TargetSettingsSource {
public:
    explicit ProfileTargetSettings(std::string colorProfile) : colorProfile(std::move(colorProfile)) {}
    const std::string& ColorProfile() const { return colorProfile; }
    int32_t GetInt(const std::string& key) override;
    bool GetBool(const std::string& key) override;
    std::vector<std::string> GetStringList(const std::string& key) override;
    uint32_t GetColor(const std::string& key) override;
    bool IsVFRCode(int16_t code) override;

private:
    std::string colorProfile;
};

// The settings as the frames read them: each key is looked up in the source
// once and then answered from memory, so that builders may read their
// settings for every target without cost. Settings do not change while a
// frame is drawn; before the next, StillHolds tells whether every value
// remembered is still the source's (the target manager keeps its layouts
// while it is), and Forget starts afresh.
class TargetSettings {
public:
    // Borrows the source, which outlives this object.
    explicit TargetSettings(TargetSettingsSource& source) : source(&source) {}

    int32_t Int(std::string_view key);
    bool Bool(std::string_view key);
    uint32_t Color(std::string_view key);
    bool IsVFRCode(int16_t code);
    const std::vector<std::string>& StringList(std::string_view key);
    // Whether the source still gives every value remembered.
    bool StillHolds();
    void Forget();

private:
    template <typename T>
    struct Remembered {
        std::string key;
        T value;
    };
    TargetSettingsSource* source;
    std::vector<Remembered<int32_t>> ints;
    std::vector<Remembered<bool>> bools;
    std::vector<Remembered<uint32_t>> colors;
    std::vector<Remembered<std::vector<std::string>>> lists;
    // The codes asked, and each code's answer by its 16 bits (0 not asked,
    // 1 no, 2 yes), made at the first question.
    std::vector<int16_t> vfrAsked;
    std::vector<uint8_t> vfrAnswers;
};

struct TargetBuildContext {
    // The scope's 2D view as the frame draws it and the process-wide
    // longitude scale (LongitudeScale()).
    ScopeView view;
    double longitudeScale = 1.0;
    int radarMode = 1;
    // The target manager's separation-ring switch.
    bool separationRings = false;
    // The 3D view's terrain altitude in feet: its drop lines end there.
    int terrainAltitudeFeet = 0;
    // The 3D view's projection × camera matrix (column by column): a target
    // wholly outside its view volume draws nothing. Unset in 2D.
    std::optional<std::array<double, 16>> viewProjection;
    // The clock of the frame in milliseconds (what the design calls clock()):
    // rings and ident marks that flash twice a second read it. The target
    // manager counts it from the program's start, as the records' blink
    // phase, so that its half seconds are those of the phase.
    int64_t clockMs = 0;
    // Never null while a builder runs.
    TargetSettings* settings = nullptr;
    // The aircraft database, for the facts a record does not carry (the
    // request list, through IsRequested); may be null in tests.
    const PYMAircraftDB* database = nullptr;
    // The database's conflict alert waits to be acknowledged; it does not
    // change while a frame's targets are laid out.
    bool conflictAlertPending = false;

    // A scene point in pixel space, as the scope's WorldToWindow gives it.
    WindowPoint ToPixel(double x, double y) const { return view.WorldToWindow({x, y}, longitudeScale); }
    // Nautical miles per pixel.
    double Zoom() const { return view.zoom; }

    // Whether the aircraft is on the request list. The target manager keeps
    // a layout that asked only while the answer stays.
    bool IsRequested(const std::string& callsign) const;
    // Whether a build asked IsRequested; the target manager clears it
    // before each build.
    mutable bool readRequests = false;
};

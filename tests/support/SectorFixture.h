#pragma once
// A generated extended sector file (".sct2") for the scope's tests,
// screenshots and benchmarks: an invented sector around 47°N 8°E with
// navaids, airports with runways, boundaries, airways, SID and STAR diagrams,
// coastlines and rivers, filled regions (lakes, aprons, and a few outlines that
// cross themselves) and static labels. The same options always give the same
// bytes. Large files are made at test or bench time, never kept in the tree.

#include <cstddef>
#include <cstdint>
#include <string>

struct SectorFixtureOptions {
    size_t targetBytes = 10 * 1024 * 1024;  // the file ends once it holds at least this much
    uint32_t seed = 47;
};

// Facts about the generated sector that tests and benchmarks rely on.
inline constexpr double kSectorFixtureCentreLatitude = 47.0;
inline constexpr double kSectorFixtureCentreLongitude = 8.0;
// The SID and STAR names of the first airport: "LSAA DEP 1" ... and "LSAA ARR 1" ...
inline constexpr const char* kSectorFixtureFirstSID = "LSAA DEP 1";
inline constexpr const char* kSectorFixtureFirstSTAR = "LSAA ARR 1";

std::string GenerateSectorFixture(const SectorFixtureOptions& options = {});
// Writes the file; false when it cannot be written.
bool WriteSectorFixture(const std::string& path, const SectorFixtureOptions& options = {});

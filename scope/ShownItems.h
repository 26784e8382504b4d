#pragma once
// The items a scope shows one by one: SID and STAR diagrams, fixes, VORs,
// NDBs, airports, runway centerlines and airways, each a list of names, and
// the typed-command operations on them. Plain functions on plain lists: each
// returns the geography lists the caller must rebuild.

#include <array>
#include <string>
#include <vector>

enum class GeographyLayer;

// In the order of the settings keys "VisibleSIDs%d" ... "VisibleAirways%d".
enum class ShownList { SIDs, STARs, Fixes, VORs, NDBs, Airports, Centerlines, Airways };
inline constexpr int kShownListCount = 8;

struct ShownItems {
    std::array<std::vector<std::string>, kShownListCount> lists;

    std::vector<std::string>& operator[](ShownList list) { return lists[static_cast<size_t>(list)]; }
    const std::vector<std::string>& operator[](ShownList list) const { return lists[static_cast<size_t>(list)]; }
    bool Holds(ShownList list, const std::string& name) const;
};

// The kind of a named point as the scope's look-up gives it (0 fix, 1 VOR,
// 2 NDB, 3 airport), extended by 4 centerline and 5 airway; any other value
// means fixes.
ShownList ShownListOfKind(int kind);
// The lists drawn from a shown list: airways feed the low- and the high-airway
// list, SIDs and STARs the diagram list.
std::vector<GeographyLayer> LayersOfShownList(ShownList list);

// Each name in turn: appended when absent, removed when present unless
// addOnly is set.
void ToggleNames(std::vector<std::string>& list, const std::vector<std::string>& names, bool addOnly);

// Typed names: upper-cased and split at blanks.
std::vector<std::string> ShownItemNames(const std::string& text);
// Diagram names as the Diagrams dialog and ".sid" give them: split at '|',
// case and inner blanks kept.
std::vector<std::string> DiagramNames(const std::string& text);

// The scope's shown-item commands; each returns the lists to rebuild.
std::vector<GeographyLayer> ToggleShownItems(ShownItems& shown, const std::string& text, int kind, bool addOnly);
std::vector<GeographyLayer> ClearShownItems(ShownItems& shown, int kind);
// The same names are toggled in the SID list and in the STAR list.
std::vector<GeographyLayer> ToggleDiagram(ShownItems& shown, const std::string& text);
std::vector<GeographyLayer> ClearDiagrams(ShownItems& shown);

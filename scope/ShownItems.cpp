/*
 * Edits the lists of names a scope shows and reports which geography layers draw from the edited
 * list. A command's text is split into names, its kind number picks the list, and the names are
 * toggled there. The layers come back even if no list changed, and rebuilding them is left to the
 * caller.
 */
#include "scope/ShownItems.h"

#include <algorithm>

#include "scope/GeographyLayout.h"
#include "util/Text.h"

bool ShownItems::Holds(ShownList list, const std::string& name) const
{
    // The comparison is exact, so case matters: names added through ToggleShownItems are stored
    // upper-case, diagram names as given.
    const std::vector<std::string>& names = (*this)[list];
    return std::find(names.begin(), names.end(), name) != names.end();
}

ShownList ShownListOfKind(int kind)
{
    // The kind is no ShownList ordinal and must not be cast to one: kind 1 means VORs, whose
    // enumerator is 3. SIDs and STARs have no kind and are reached through the diagram functions.
    switch (kind) {
    case 1: return ShownList::VORs;
    case 2: return ShownList::NDBs;
    case 3: return ShownList::Airports;
    case 4: return ShownList::Centerlines;
    case 5: return ShownList::Airways;
    default: return ShownList::Fixes;
    }
}

std::vector<GeographyLayer> LayersOfShownList(ShownList list)
{
    switch (list) {
    case ShownList::SIDs:
    case ShownList::STARs: return {GeographyLayer::Diagrams};
    case ShownList::Fixes: return {GeographyLayer::Fixes};
    case ShownList::VORs: return {GeographyLayer::VORs};
    case ShownList::NDBs: return {GeographyLayer::NDBs};
    case ShownList::Airports: return {GeographyLayer::Airports};
    case ShownList::Centerlines: return {GeographyLayer::Centerlines};
    case ShownList::Airways: return {GeographyLayer::LowAirways, GeographyLayer::HighAirways};
    }
    return {};
}

void ToggleNames(std::vector<std::string>& list, const std::vector<std::string>& names, bool addOnly)
{
    for (const std::string& name : names) {
        // The search starts afresh for each name, so repeats in one call see each other's effect:
        // ABC given twice to an empty list is added and removed again, while with addOnly it stays
        // in once.
        auto found = std::find(list.begin(), list.end(), name);
        if (found == list.end())
            list.push_back(name);
        else if (!addOnly)
            list.erase(found);
    }
}

std::vector<std::string> ShownItemNames(const std::string& text)
{
    std::vector<std::string> names;
    SplitByChars(ToUpper(text), names, 0, " ");
    return names;
}

std::vector<std::string> DiagramNames(const std::string& text)
{
    std::vector<std::string> names;
    SplitByChars(text, names, 0, "|");
    return names;
}

std::vector<GeographyLayer> ToggleShownItems(ShownItems& shown, const std::string& text, int kind, bool addOnly)
{
    ShownList list = ShownListOfKind(kind);
    ToggleNames(shown[list], ShownItemNames(text), addOnly);
    return LayersOfShownList(list);
}

std::vector<GeographyLayer> ClearShownItems(ShownItems& shown, int kind)
{
    ShownList list = ShownListOfKind(kind);
    shown[list].clear();
    return LayersOfShownList(list);
}

std::vector<GeographyLayer> ToggleDiagram(ShownItems& shown, const std::string& text)
{
    std::vector<std::string> names = DiagramNames(text);
    // Each list decides for itself: a name held by the SIDs but not by the STARs leaves the first
    // and enters the second.
    ToggleNames(shown[ShownList::SIDs], names, false);
    ToggleNames(shown[ShownList::STARs], names, false);
    return {GeographyLayer::Diagrams};
}

std::vector<GeographyLayer> ClearDiagrams(ShownItems& shown)
{
    shown[ShownList::SIDs].clear();
    shown[ShownList::STARs].clear();
    return {GeographyLayer::Diagrams};
}

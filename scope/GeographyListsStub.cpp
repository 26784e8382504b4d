// Stand-in for the geography lists until they land: lists stay empty. The
// layer bits follow the View menu's table so that toggles and menus work.
#include "scope/GeographyLists.h"

#include <GL/gl.h>

#include "scope/PYMDisplayScope.h"
#include "settings/DisplaySettings.h"

// Defines empty display lists and maps menu commands to layer bits, and toggled bits to the layer
// to rebuild. One toggle yields at most one layer. The functions share no state, but compiling
// needs a current GL context.
void CompileGeographyList(GeographyLayer layer, unsigned listName, const GeographyListInputs& inputs)
{
    (void)layer;
    (void)inputs;
    // Redefining an existing name replaces its old contents, and calling the list then draws
    // nothing. GL rejects this while another list is being compiled.
    glNewList(listName, GL_COMPILE);
    glEndList();
}

uint32_t LayerBitOfMenuCommand(int menuId)
{
    struct Item {
        int menuId;
        uint32_t bit;
    };
    // Ids follow no numeric order, so the bit can't be computed from them: 115 gives 0x1, 144
    // gives 0x2.
    static constexpr Item kItems[] = {
        {115, 0x1},      {144, 0x2},       {114, 0x4},       {135, 0x8},       {136, 0x10},     {137, 0x20},
        {138, 0x40},     {134, 0x80},      {139, 0x100},     {140, 0x200},     {141, 0x400},    {142, 0x800},
        {143, 0x1000},   {133, 0x2000},    {113, 0x4000},    {150, 0x8000},    {173, 0x10000},  {174, 0x20000},
        {226, 0x40000},  {227, 0x80000},   {225, 0x100000},  {224, 0x200000},  {228, 0x400000}, {229, 0x800000},
        {230, 0x1000000}, {40050, 0x2000000}, {40051, 0x4000000}, {40055, 0x8000000},
    };
    for (const Item& item : kItems) {
        if (item.menuId == menuId)
            return item.bit;
    }
    // An unknown id yields no bits, so OR or XOR with it leaves a mask unchanged.
    return 0;
}

std::optional<GeographyLayer> LayerRebuiltOnToggle(uint32_t bit)
{
    using namespace DisplayToggles;
    // Compares the whole value rather than testing bits, so pass one toggle at a time.
    switch (bit) {
    case Airports:
    case AirportFreqs:
    case AirportLabels: return GeographyLayer::Airports;
    case VORs:
    case VORFreqs:
    case VORLabels: return GeographyLayer::VORs;
    case NDBs:
    case NDBFreqs:
    case NDBLabels: return GeographyLayer::NDBs;
    case Fixes:
    case FixLabels: return GeographyLayer::Fixes;
    case LowAirways:
    case LowAirwayLabels: return GeographyLayer::LowAirways;
    case HighAirways:
    case HighAirwayLabels: return GeographyLayer::HighAirways;
    case Runways: return GeographyLayer::Runways;
    case Centerlines: return GeographyLayer::Centerlines;
    default: return std::nullopt;
    }
}

// The Diagrams dialog comes with the lists.
void PYMDisplayScope::OpenDiagramsDialog() {}
void PYMDisplayScope::CloseDiagramsDialog() {}

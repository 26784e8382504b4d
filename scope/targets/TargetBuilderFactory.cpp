// The builder of each radar mode: one row per mode. A mode without a row
// takes the builder of mode 5. Modes whose builders are still to come draw
// as Simple meanwhile, so that every scope shows its traffic.
#include <vector>

#include "scope/3d/PYMTargetBuilder3D.h"
#include "scope/targets/PYMTargetBuilderPSR.h"
#include "scope/targets/PYMTargetBuilderSimple.h"

namespace {

using MakeBuilder = std::unique_ptr<PYMTargetBuilder> (*)();

template <typename Builder>
std::unique_ptr<PYMTargetBuilder> Make()
{
    return std::make_unique<Builder>();
}

struct BuilderRow {
    int radarMode;
    MakeBuilder make;
};

constexpr int kUnlistedMode = 5;

const std::vector<BuilderRow>& Rows()
{
    static const std::vector<BuilderRow> rows = {
        {1, Make<PYMTargetBuilderSimple>},
        {2, Make<PYMTargetBuilderSimple>},  // Tower, to come
        {3, Make<PYMTargetBuilderSimple>},  // ARTS, to come
        {4, Make<PYMTargetBuilderSimple>},  // DSR, to come
        {5, Make<PYMTargetBuilderSimple>},  // PYM, to come
        {6, Make<PYMTargetBuilder3D>},
        {7, Make<PYMTargetBuilderSimple>},  // Ground, to come
        {8, Make<PYMTargetBuilderPSR>},
        {9, Make<PYMTargetBuilderSimple>},   // Park Air, to come
        {10, Make<PYMTargetBuilderSimple>},  // TAAATS, to come
        {11, Make<PYMTargetBuilderSimple>},  // STARS, to come
    };
    return rows;
}

MakeBuilder Find(int radarMode)
{
    for (const BuilderRow& row : Rows()) {
        if (row.radarMode == radarMode)
            return row.make;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<PYMTargetBuilder> CreateTargetBuilder(int radarMode)
{
    MakeBuilder make = Find(radarMode);
    if (make == nullptr)
        make = Find(kUnlistedMode);
    return make != nullptr ? make() : nullptr;
}

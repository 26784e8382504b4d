// The builder of each radar mode: one row per mode. A mode without a row
// takes the builder of mode 5.
#include <vector>

#include "scope/3d/PYMTargetBuilder3D.h"
#include "scope/targets/PYMTargetBuilderARTS.h"
#include "scope/targets/PYMTargetBuilderDSR.h"
#include "scope/targets/PYMTargetBuilderGND.h"
#include "scope/targets/PYMTargetBuilderPSR.h"
#include "scope/targets/PYMTargetBuilderPYM.h"
#include "scope/targets/PYMTargetBuilderParkAir.h"
#include "scope/targets/PYMTargetBuilderSTARS.h"
#include "scope/targets/PYMTargetBuilderSimple.h"
#include "scope/targets/PYMTargetBuilderTAAATS.h"
#include "scope/targets/PYMTargetBuilderTWR.h"

namespace {

using MakeBuilder = std::unique_ptr<PYMTargetBuilder> (*)();

// Gives each builder class a plain function of one signature, so that a table row can hold its
// address. Nothing is built until that function is called, and the caller then owns the builder.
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

// The table is made at the first call and kept, so a caller that runs during static initialisation
// still finds it filled.
const std::vector<BuilderRow>& Rows()
{
    static const std::vector<BuilderRow> rows = {
        {1, Make<PYMTargetBuilderSimple>},
        {2, Make<PYMTargetBuilderTWR>},
        {3, Make<PYMTargetBuilderARTS>},
        {4, Make<PYMTargetBuilderDSR>},
        {5, Make<PYMTargetBuilderPYM>},
        {6, Make<PYMTargetBuilder3D>},
        {7, Make<PYMTargetBuilderGND>},
        {8, Make<PYMTargetBuilderPSR>},
        {9, Make<PYMTargetBuilderParkAir>},
        {10, Make<PYMTargetBuilderTAAATS>},
        {11, Make<PYMTargetBuilderSTARS>},
    };
    return rows;
}

// Takes the first row that matches; a second row for the same mode would never be reached.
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
    // Mode 0 or 12, for instance, finds no row and gets PYMTargetBuilderPYM from row 5. Null goes
    // back to the caller only if row 5 is gone from the table too.
    if (make == nullptr)
        make = Find(kUnlistedMode);
    return make != nullptr ? make() : nullptr;
}

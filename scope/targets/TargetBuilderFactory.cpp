// The builder of each radar mode: one row per mode. A mode without a row
// takes the builder of mode 5; while mode 5 has none either, nothing is drawn.
#include <vector>

#include "scope/targets/PYMTargetBuilder.h"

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

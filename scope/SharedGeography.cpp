#include "scope/SharedGeography.h"

#include <algorithm>
#include <string>
#include <utility>

#include "scope/ShownItems.h"

namespace {

// Layers drawn from the sector, the colours and the longitude scale alone
// (wide views' coarse versions measure pixels with it); the others also read
// the layer bits, the shown items, the rings' and centerlines' settings or
// the magnetic variation, and are shared only when all of those are the same.
bool ReadsOnlySectorAndColours(GeographyLayer layer)
{
    switch (layer) {
    case GeographyLayer::Geography:
    case GeographyLayer::LowBoundaries:
    case GeographyLayer::HighBoundaries:
    case GeographyLayer::ARTCC:
    case GeographyLayer::Runways:
    case GeographyLayer::Regions:
    case GeographyLayer::Labels:
        return true;
    default:
        return false;
    }
}

// What a build read besides the colours.
struct LayerKey {
    GeographyLayer layer = GeographyLayer::RangeRings;
    uint64_t sectorSerial = 0;
    bool readsView = false;  // the fields below count
    uint32_t toggles = 0;
    ShownItems shown;
    GeoPoint rangeRingCentre;
    int ringSpacingNm = 0;
    int centerlineLengthNm = 0;
    double magneticVariation = 0.0;
    double longitudeScale = 0.0;

    bool operator==(const LayerKey& other) const
    {
        if (layer != other.layer || sectorSerial != other.sectorSerial || readsView != other.readsView ||
            longitudeScale != other.longitudeScale)
            return false;
        if (!readsView)
            return true;
        return toggles == other.toggles && shown.lists == other.shown.lists &&
               rangeRingCentre.x == other.rangeRingCentre.x && rangeRingCentre.y == other.rangeRingCentre.y &&
               ringSpacingNm == other.ringSpacingNm && centerlineLengthNm == other.centerlineLengthNm &&
               magneticVariation == other.magneticVariation;
    }
};

LayerKey KeyOf(GeographyLayer layer, uint64_t sectorSerial, const GeographyListInputs& inputs)
{
    LayerKey key;
    key.layer = layer;
    key.sectorSerial = sectorSerial;
    key.readsView = !ReadsOnlySectorAndColours(layer);
    key.longitudeScale = inputs.longitudeScale;
    if (!key.readsView)
        return key;
    key.toggles = inputs.toggles;
    if (inputs.shown != nullptr)
        key.shown = *inputs.shown;
    key.rangeRingCentre = inputs.rangeRingCentre;
    key.ringSpacingNm = inputs.ringSpacingNm;
    key.centerlineLengthNm = inputs.centerlineLengthNm;
    key.magneticVariation = inputs.magneticVariation;
    return key;
}

// A colour key as the build asked for it and the colour it got.
using ColourAnswers = std::vector<std::pair<std::string, uint32_t>>;

struct CachedLayer {
    LayerKey key;
    ColourAnswers colours;
    std::weak_ptr<const SharedGeographyLayer> layer;
};

// Holds no layer: the last scope to let one go frees it.
std::vector<CachedLayer>& Cache()
{
    static std::vector<CachedLayer> cache;
    return cache;
}

// Whether the display's colour profile answers as it did for the build.
bool SameColours(const ColourAnswers& colours, const GeographyListInputs& inputs)
{
    return std::all_of(colours.begin(), colours.end(), [&inputs](const auto& answer) {
        return (inputs.colour ? inputs.colour(answer.first) : 0u) == answer.second;
    });
}

}  // namespace

std::shared_ptr<const SharedGeographyLayer> ShareGeographyLayer(GeographyLayer layer, uint64_t sectorSerial,
                                                                const GeographyListInputs& inputs)
{
    std::vector<CachedLayer>& cache = Cache();
    std::erase_if(cache, [](const CachedLayer& cached) { return cached.layer.expired(); });
    LayerKey key = KeyOf(layer, sectorSerial, inputs);
    for (const CachedLayer& cached : cache) {
        if (!(cached.key == key) || !SameColours(cached.colours, inputs))
            continue;
        if (std::shared_ptr<const SharedGeographyLayer> shared = cached.layer.lock())
            return shared;
    }

    // The colours are those the layout asks for, so a display with another
    // profile shares the layers whose colours it does not change.
    ColourAnswers colours;
    GeographyListInputs recorded = inputs;
    recorded.colour = [&inputs, &colours](const std::string& colourKey) {
        uint32_t colour = inputs.colour ? inputs.colour(colourKey) : 0u;
        colours.emplace_back(colourKey, colour);
        return colour;
    };
    auto built = std::make_shared<SharedGeographyLayer>();
    GeographyTexts texts;
    BuildGeographyLayer(layer, recorded, built->geometry, texts);
    built->texts = texts.Shared();
    std::shared_ptr<const SharedGeographyLayer> made = std::move(built);
    cache.push_back({std::move(key), std::move(colours), made});
    return made;
}

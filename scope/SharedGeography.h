#pragma once
// Geography layers built once for every scope that draws the same parsed
// sector with the same inputs, since the arrays of a large sector are tens
// of megabytes per display. A built layer is never changed: a scope whose
// inputs change takes another one, built or shared, and what a display
// keeps for itself (its view, culling, the copy of its map, the texts'
// batches of a frame) stays with the display. User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "scope/GeographyLayout.h"
#include "scope/GeographyLists.h"

struct SharedGeographyLayer {
    GeographyGeometry geometry;
    std::shared_ptr<const std::vector<LayoutText>> texts;  // null: none
};

// The layer as built from the inputs: the one another scope holds when the
// sector (named by its serial, see scope/SceneSector.h) and every input the
// layer reads (the colours it asks for among them) are the same, else a new
// build that later calls share. The inputs' sector must be that of the
// serial. Nothing keeps a layer alive but the scopes holding it.
std::shared_ptr<const SharedGeographyLayer> ShareGeographyLayer(GeographyLayer layer, uint64_t sectorSerial,
                                                                const GeographyListInputs& inputs);

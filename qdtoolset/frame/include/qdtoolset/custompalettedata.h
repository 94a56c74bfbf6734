// The record that an edit or a wizard hands to the palette (TfraMainPalette::UpdateBlueprintNode)
// to add or move the node of a blueprint; made empty by the caller for each edit and freed by it.
#pragma once

#include <cstdint>

class CResRef;
class CTavLocString;
class QTreeWidgetItem;

struct TQDCustomPaletteDataStruct {
    // The blueprint's final resource name (the caller's).
    const CResRef* ResRef = nullptr;
    // The palette node that was edited in place; null for a new blueprint or an edited copy.
    QTreeWidgetItem* Node = nullptr;
    // The palette category the blueprint belongs to.
    uint8_t PaletteID = 0;
    // The palette kind: 10 items, 11 creatures, 12 encounters, 13 doors, 14 sounds, 15 triggers,
    // 16 waypoints, 17 placeables, 18 stores.
    int32_t PaletteKind = 0;
    // The blueprint's resource type (2025 items, 2027 creatures ...).
    int32_t ResType = 0;
    // The blueprint's localised name (the caller's); may be null.
    const CTavLocString* Name = nullptr;
};

// The blueprint kinds as the main window opens them from the palette.
#pragma once

#include <cstdint>

// Every kind has a sheet of its own: items (qdtoolset/itemdialog.h), creatures (qdtoolset/creatureedit.h),
// doors (qdtoolset/doordialog.h), placeables (qdtoolset/placeabledialog.h), stores (qdtoolset/storedialog.h),
// triggers (qdtoolset/triggerdialog.h), waypoints (qdtoolset/waypointdialog.h), sounds
// (qdtoolset/sounddialog.h), encounters (qdtoolset/encounterdialog.h) and item generators
// (qdtoolset/itemgeneratordialog.h).

// The blueprint object of a resource type (old or current number); null for another type.
class TQDTemplate;
TQDTemplate* CreateBlueprintOfType(int32_t a_nResType);
// The current type of a blueprint type (2026 -> 2027 ...); -1 for another type.
int32_t CurrentBlueprintType(int32_t a_nResType);

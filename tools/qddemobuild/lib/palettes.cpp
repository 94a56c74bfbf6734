/*
 * Adds the palette file extension to a caller's resource-type map.
 */
#include "qddemobuild/palettes.h"

void AddPaletteResourceTypes(std::map<std::string, uint16_t>& r_types)
{
    // An entry already there keeps its type.
    r_types.emplace(kPaletteExtension, kPaletteResourceType);
}

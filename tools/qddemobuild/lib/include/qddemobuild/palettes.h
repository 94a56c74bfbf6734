// The game master's palettes a module may carry: GFF texts with the extension "itp", written as
// GFFs of file type "ITP " and resource type 2030.
#pragma once

#include <cstdint>
#include <map>
#include <string>

constexpr uint16_t kPaletteResourceType = 2030;
constexpr const char* kPaletteExtension = "itp";

// Adds the palette extension to a table of module resource types by extension.
void AddPaletteResourceTypes(std::map<std::string, uint16_t>& r_types);

// Texture groups: textures that stand in for a placeholder of a model (an icon, a portrait, a load
// screen) are filed under a named group ("icons", "portraits", "loadscreens"), so that the code
// which looks after texture memory can tell which textures belong together. A texture is known by
// its placeholder name and its source (the texture that replaced the placeholder); the table keeps
// those names, compared without regard to case, and holds no texture itself.
// Engine thread only.
#pragma once

#include <cstdint>

class Gob;

// Files every texture of the model that now stands in for the placeholder under the group (a later
// filing of the same texture moves it); the number of textures filed.
int32_t SetTextureGroup(Gob* a_pModel, const char* a_pPlaceholder, const char* a_pGroup);
// The group the texture (placeholder, source) was filed under; null when none.
const char* GetTextureGroup(const char* a_pPlaceholder, const char* a_pSource);

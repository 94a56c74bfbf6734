// The two process-wide values that decide whether bump-mapped shiny surfaces are drawn.
//
// The enable is the host's wish: 0 at start, and only the game client sets it (from its option for
// shiny surfaces); in the module editor it stays 0. The flag is what part rendering goes by: 1 at
// start, and Material::Bind writes it whenever it binds a bump-mapped material whose diffuse
// texture has a controller on the NV texture-shader path (1 with the enable set, 0 without), so
// that the distortion of an animated diffuse texture and the bumpy-shiny pass never run together.
//
// Engine thread only, like the rest of the renderer.
#pragma once

#include "lumarin/lumhost.h"

namespace bumpyshiny_h {

inline int g_nBumpyShinyEnable = 0;
inline int g_nBumpyShinyFlag = 1;

}  // namespace bumpyshiny_h

// The client's switches of the enable. The editor never sets it: there the enable stays 0.
inline void EnableBumpyShiny()
{
    if (GetLumHostKind() == LumHostKind::kClient) {
        bumpyshiny_h::g_nBumpyShinyEnable = 1;
    }
}
inline void DisableBumpyShiny() { bumpyshiny_h::g_nBumpyShinyEnable = 0; }
inline int GetBumpyShinyEnable() { return bumpyshiny_h::g_nBumpyShinyEnable; }

inline int GetBumpyShinyFlag() { return bumpyshiny_h::g_nBumpyShinyFlag; }
inline void SetBumpyShinyFlag(int a_nFlag) { bumpyshiny_h::g_nBumpyShinyFlag = a_nFlag; }

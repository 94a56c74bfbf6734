// The texture memory budget: textures are kept within it by lowering their resolution one
// downsample level at a time, the largest first, with a waiting time between steps. The budget is
// split between the secondary and the primary texture pool. The per-frame step also loads the
// pending textures and advances the texture frame counter that texture controllers run by.
//
// Main thread only (the thread of the GL context), like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/safepointer.h"

class CLumTextureBasic;

// Sets the budget, unloads every texture, fits both pools (their images read again at the levels
// the fitting chooses) and loads them all again; true when the use fits the budget.
bool SetTextureMemoryBudget(int32_t a_nBytes);
int32_t GetTextureMemoryBudget();
// The part of the budget given to the secondary pool.
void SetSecondaryBudgetShare(float a_fFraction);
// Once per frame: fits the pools when needed, loads the pending textures and advances the frame
// counter.
void UpdateTextureBudget();
// After a new GL context: the debug glyphs again and every texture unloaded, fitted and loaded
// under the current budget.
void ReloadAllTextures();
// Bytes the primary pool's textures would take at full resolution.
int32_t GetTextureMemoryUse();
// Sum of the memory sizes of a pool's textures that are not temporary (reading the images of those
// not loaded, without uploading them).
int32_t GetPoolMemoryUse(const List<CLumTextureBasic*>& a_pool);
// Lowers the largest texture of a pool that can shrink when the pool is over its share; the use.
int32_t FitTexturePool(const List<CLumTextureBasic*>& a_pool, int32_t a_nShare, float a_fSoftFactor);
// Frames counted by UpdateTextureBudget; a texture controller runs at most once per value.
int32_t GetTextureFrameCounter();

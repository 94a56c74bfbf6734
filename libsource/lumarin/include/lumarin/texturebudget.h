// The texture memory budget: textures are kept within it by lowering their resolution one
// downsample level at a time, the largest first, with a waiting time between steps. The budget is
// split between the secondary and the primary texture pool. The per-frame step also loads the
// pending textures and advances the texture frame counter that texture controllers run by.
//
// A pool's share of the budget: the secondary pool gets budget x fraction (truncated; the game
// client rounds to the nearest byte), the primary pool the rest. The secondary pool starts to
// shrink once it stays above 0.8 of its share for 50 s; either pool shrinks at once when it is
// above its whole share. After each step the next may come 25 s later. One waiting timer serves
// both pools; it runs on the engine's frame time (engineclock.h).
//
// Main thread only (the thread of the GL context), like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/safepointer.h"

class CLumTextureBasic;

// Sets the budget, unloads every texture, fits both pools (their images read again at the levels
// the fitting chooses) and loads them all again; true when the use fits the budget. Each pool loses
// at most one level of one texture per call, so a budget far below the use takes several calls.
bool SetTextureMemoryBudget(int32_t a_nBytes);
int32_t GetTextureMemoryBudget();
// The part of the budget given to the secondary pool (0.5 at start).
void SetSecondaryBudgetShare(float a_fFraction);
float GetSecondaryBudgetShare();
// Once per frame: fits the pools when needed, loads the pending textures and advances the frame
// counter. The editor unbinds texture units 0 to 3 first.
void UpdateTextureBudget();
// After a new GL context: the debug glyphs again and every texture unloaded, fitted and loaded
// under the current budget.
void ReloadAllTextures();
// Bytes the primary pool's textures would take at full resolution (no downsampling).
int32_t GetTextureMemoryUse();
// Sum of the memory sizes of a pool's textures that are not temporary (reading the images of those
// not loaded, without uploading them).
int32_t GetPoolMemoryUse(const List<CLumTextureBasic*>& a_pool);
// Lowers the largest texture of a pool that can shrink by one level when the pool is over its share,
// or has stayed over share x soft factor long enough; the pool's use afterwards. Temporary
// textures do not count and are not lowered.
int32_t FitTexturePool(const List<CLumTextureBasic*>& a_pool, int32_t a_nShare, float a_fSoftFactor);
// Frames counted by UpdateTextureBudget; a texture controller runs at most once per value.
int32_t GetTextureFrameCounter();

// The uses the last fitting found.
struct TextureBudgetUse {
    int32_t m_nSecondary = 0;
    int32_t m_nPrimary = 0;
    int32_t m_nTotal = 0;
};
TextureBudgetUse GetTextureBudgetUse();
// A texture that goes away takes its memory size out of the total use.
void ForgetTextureMemory(int32_t a_nBytes);

// The game client freezes the budget: the per-frame step then only counts frames. The editor's
// build has no such switch and ignores the call.
void SetTextureBudgetFrozen(bool a_bFrozen);
bool IsTextureBudgetFrozen();

// Back to the start-up values (16 MB, fraction 0.5, no use, timer and frame counter 0, not
// frozen), for a host that starts its engine anew and for tests.
void ResetTextureBudget();

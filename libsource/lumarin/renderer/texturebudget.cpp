#include "lumarin/texturebudget.h"

#include <cmath>
#include <cstdint>

#include "lumarin/debugfont.h"
#include "lumarin/engineclock.h"
#include "lumarin/glcaps.h"
#include "lumarin/imageops.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "platform/gldispatch.h"

namespace texturebudget_cpp {

constexpr int32_t kInitialBudget = 16777216;
constexpr float kSecondarySoftFactor = 0.8f;
constexpr float kPrimarySoftFactor = 1.0f;
constexpr float kOverBudgetWait = 50.0f;
// After a step down the timer restarts half-way, so the next step can come 25 s later.
constexpr float kAfterStepTimer = kOverBudgetWait * 0.5f;
constexpr int kUnboundTextureUnits = 4;

struct BudgetState {
    int32_t budget = kInitialBudget;
    float secondaryFraction = 0.5f;
    float overBudgetTimer = 0.0f;
    TextureBudgetUse use;
    bool frozen = false;
    int32_t frameCounter = 0;
};

BudgetState& Budget()
{
    static BudgetState s_state;
    return s_state;
}

int32_t ClampToInt32(int64_t a_n)
{
    return a_n > INT32_MAX ? INT32_MAX : a_n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(a_n);
}

// Byte counts of images whose sides come from their files: every step is held at the 32-bit
// maximum, so no product of sides and texel sizes can overflow.
int64_t CappedProduct(int64_t a_nA, int64_t a_nB)
{
    const int64_t l_nA = a_nA < 0 ? 0 : a_nA > INT32_MAX ? INT32_MAX : a_nA;
    const int64_t l_nB = a_nB < 0 ? 0 : a_nB > INT32_MAX ? INT32_MAX : a_nB;
    const int64_t l_nProduct = l_nA * l_nB;
    return l_nProduct > INT32_MAX ? INT32_MAX : l_nProduct;
}

// A side for the image operations' size counts: at least a_nLeast, at most the 32-bit maximum.
int ClampSide(int64_t a_nSide, int64_t a_nLeast)
{
    return static_cast<int>(a_nSide < a_nLeast ? a_nLeast : a_nSide > INT32_MAX ? INT32_MAX : a_nSide);
}

int64_t CappedSum(int64_t a_nA, int64_t a_nB)
{
    const int64_t l_nSum = a_nA + a_nB;
    return l_nSum > INT32_MAX ? INT32_MAX : l_nSum;
}

// The secondary pool's part of the budget. The product is a float step; a fraction that would take
// it outside 32 bits (or is not a number) is held at the limits.
int32_t SecondaryShare()
{
    const BudgetState& r_state = Budget();
    const float l_fShare = static_cast<float>(r_state.budget) * r_state.secondaryFraction;
    if (std::isnan(l_fShare)) {
        return 0;
    }
    if (l_fShare >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (l_fShare <= -2147483648.0f) {
        return INT32_MIN;
    }
    if (GetLumHostKind() == LumHostKind::kClient) {
        return static_cast<int32_t>(std::lround(l_fShare));
    }
    return static_cast<int32_t>(l_fShare);
}

int32_t PrimaryShare(int32_t a_nSecondaryShare)
{
    return ClampToInt32(int64_t{Budget().budget} - a_nSecondaryShare);
}

// Downsample levels still to apply to the pixels; a requested level below the applied one (a
// texture-info line lowered it after the load) leaves the image as it is.
int32_t PendingShift(const CLumTextureBasic& a_texture)
{
    const int32_t l_nShift = int32_t{a_texture.m_nRequestedLevel} - a_texture.m_nAppliedLevel;
    return l_nShift < 0 ? 0 : l_nShift > 31 ? 31 : l_nShift;
}

// A display of 16 colour bits keeps at most two bytes a texel. The depth is the one the last window
// context's pixel format got; the editor's contexts record none and count full texels.
bool IsSixteenBitDisplay() { return GetLumContextState().m_nColourBits == 16; }

// Every texture of the registry waits on the pending list.
void QueueWholeRegistry()
{
    const List<CLumTextureBasic*>& r_registry = GetTextureRegistry();
    for (int32_t i = 0; i < r_registry.Num(); ++i) {
        QueueTextureLoad(r_registry[i]);
    }
}

// Unloads every texture, fits both pools (reading the images again at the requested levels) and
// loads them all under the levels the fitting left.
void RefitAllTextures()
{
    BudgetState& r_state = Budget();
    const int32_t l_nShare = SecondaryShare();
    QueueWholeRegistry();
    const List<CLumTextureBasic*>& r_registry = GetTextureRegistry();
    for (int32_t i = 0; i < r_registry.Num(); ++i) {
        r_registry[i]->Unload();
    }
    r_state.use.m_nSecondary = FitTexturePool(GetSecondaryTexturePool(), l_nShare, kSecondarySoftFactor);
    r_state.use.m_nPrimary = FitTexturePool(GetPrimaryTexturePool(), PrimaryShare(l_nShare), kPrimarySoftFactor);
    r_state.use.m_nTotal = ClampToInt32(int64_t{r_state.use.m_nSecondary} + r_state.use.m_nPrimary);
    QueueWholeRegistry();
    LoadPendingTextures();
}

// Texture units 0 to 3 bound to nothing, unit 0 selected again.
void UnbindTextureUnits()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const bool l_bUnits = HasMultitexture() != 0 && r_gl.glActiveTextureARB != nullptr;
    for (int l_nUnit = 0; l_nUnit < kUnboundTextureUnits; ++l_nUnit) {
        if (l_bUnits) {
            r_gl.glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + l_nUnit));
        }
        BindTextureName(0, false);
    }
    if (l_bUnits) {
        r_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

}  // namespace texturebudget_cpp

// --- memory sizes of one texture
// ----------------------------------------------------------------

int32_t CLumTextureBasic::GetMemorySize()
{
    if (!m_bLoaded || IsEmptyTexture(this)) {
        return 0;
    }
    if (!m_bSizeDirty && m_nMemorySize >= 0) {
        return m_nMemorySize;
    }
    const int32_t l_nShift = texturebudget_cpp::PendingShift(*this);
    const int64_t l_nWidth = m_nWidth >> l_nShift;
    const int64_t l_nHeight = m_nHeight >> l_nShift;
    int64_t l_nSize = 0;
    if (m_nCompressedSize > 0) {
        // A side halved to nothing still holds one block.
        const uint64_t l_nChain = CompressedChainSize(texturebudget_cpp::ClampSide(l_nWidth, 1),
                                                      texturebudget_cpp::ClampSide(l_nHeight, 1), m_nBytesPerPixel);
        l_nSize = l_nChain > INT32_MAX ? INT32_MAX : static_cast<int64_t>(l_nChain);
    } else {
        int64_t l_nTexel = m_nBytesPerPixel == 3 ? 4 : m_nBytesPerPixel;
        if (texturebudget_cpp::IsSixteenBitDisplay() && l_nTexel > 2) {
            l_nTexel = 2;
        }
        using texturebudget_cpp::CappedProduct;
        l_nSize = CappedProduct(CappedProduct(l_nWidth < 2 ? 2 : l_nWidth, l_nHeight < 2 ? 2 : l_nHeight), l_nTexel);
        if (m_bMipmap) {
            l_nSize = l_nSize * 4 / 3;
        }
    }
    m_nMemorySize = texturebudget_cpp::ClampToInt32(l_nSize);
    m_bSizeDirty = false;
    return m_nMemorySize;
}

bool CLumTextureBasic::CanDownsample()
{
    const int32_t l_nShift = texturebudget_cpp::PendingShift(*this);
    return m_nRequestedLevel < m_nDownsampleMax && (m_nWidth >> l_nShift) > 2 && (m_nHeight >> l_nShift) > 2;
}

void CLumTextureBasic::RaiseDownsample(CLumTextureBasic* a_pTexture, int32_t a_nSteps)
{
    if (a_pTexture == nullptr) {
        return;
    }
    const int32_t l_nRaised = int32_t{a_pTexture->m_nRequestedLevel} + a_nSteps;
    a_pTexture->m_nRequestedLevel =
        static_cast<int16_t>(l_nRaised < a_pTexture->m_nDownsampleMax ? l_nRaised : a_pTexture->m_nDownsampleMax);
    if (a_pTexture->m_nRequestedLevel != a_pTexture->m_nAppliedLevel) {
        a_pTexture->m_bSizeDirty = true;
        QueueTextureLoad(a_pTexture);
    }
}

// --- pools
// ---------------------------------------------------------------------------------------

int32_t GetPoolMemoryUse(const List<CLumTextureBasic*>& a_pool)
{
    int64_t l_nUse = 0;
    for (int32_t i = 0; i < a_pool.Num(); ++i) {
        CLumTextureBasic* l_pTexture = a_pool[i];
        if (!l_pTexture->m_bLoaded) {
            l_pTexture->LoadImageData();
        }
        if (!l_pTexture->m_bTemporary) {
            l_nUse = texturebudget_cpp::CappedSum(l_nUse, l_pTexture->GetMemorySize());
        }
    }
    return texturebudget_cpp::ClampToInt32(l_nUse);
}

int32_t FitTexturePool(const List<CLumTextureBasic*>& a_pool, int32_t a_nShare, float a_fSoftFactor)
{
    texturebudget_cpp::BudgetState& r_state = texturebudget_cpp::Budget();
    int32_t l_nUse = GetPoolMemoryUse(a_pool);
    const float l_fSoft = static_cast<float>(a_nShare) * a_fSoftFactor;
    const bool l_bOverSoft = static_cast<float>(l_nUse) > l_fSoft;
    bool l_bLate = false;
    if (l_bOverSoft) {
        r_state.overBudgetTimer += GetFrameTime();
        l_bLate = r_state.overBudgetTimer > texturebudget_cpp::kOverBudgetWait;
    } else {
        r_state.overBudgetTimer = 0.0f;
    }
    if (!l_bLate && l_nUse <= a_nShare) {
        return l_nUse;
    }
    r_state.overBudgetTimer = 0.0f;
    if (!l_bOverSoft) {
        return l_nUse;
    }
    // The largest wins; between equal sizes the one with more levels left, then the earlier one.
    // Temporary textures are not in the use, so lowering one would gain nothing.
    CLumTextureBasic* l_pChosen = nullptr;
    int32_t l_nChosenSize = 0;
    int32_t l_nChosenLeft = 0;
    for (int32_t i = 0; i < a_pool.Num(); ++i) {
        CLumTextureBasic* l_pTexture = a_pool[i];
        if (l_pTexture->m_bTemporary || !l_pTexture->CanDownsample()) {
            continue;
        }
        const int32_t l_nSize = l_pTexture->GetMemorySize();
        const int32_t l_nLeft = int32_t{l_pTexture->m_nDownsampleMax} - l_pTexture->m_nRequestedLevel;
        if (l_pChosen == nullptr || l_nSize > l_nChosenSize || (l_nSize == l_nChosenSize && l_nLeft > l_nChosenLeft)) {
            l_pChosen = l_pTexture;
            l_nChosenSize = l_nSize;
            l_nChosenLeft = l_nLeft;
        }
    }
    if (l_pChosen != nullptr) {
        CLumTextureBasic::RaiseDownsample(l_pChosen, 1);
        l_nUse = texturebudget_cpp::ClampToInt32(int64_t{l_nUse} + l_pChosen->GetMemorySize() - l_nChosenSize);
        r_state.overBudgetTimer = texturebudget_cpp::kAfterStepTimer;
    }
    return l_nUse;
}

// --- the budget
// ----------------------------------------------------------------------------------

bool SetTextureMemoryBudget(int32_t a_nBytes)
{
    texturebudget_cpp::BudgetState& r_state = texturebudget_cpp::Budget();
    r_state.budget = a_nBytes;
    texturebudget_cpp::RefitAllTextures();
    return r_state.budget >= r_state.use.m_nTotal;
}

int32_t GetTextureMemoryBudget() { return texturebudget_cpp::Budget().budget; }

void SetSecondaryBudgetShare(float a_fFraction) { texturebudget_cpp::Budget().secondaryFraction = a_fFraction; }
float GetSecondaryBudgetShare() { return texturebudget_cpp::Budget().secondaryFraction; }

void ReloadAllTextures()
{
    BuildDebugFont();
    texturebudget_cpp::RefitAllTextures();
}

void UpdateTextureBudget()
{
    texturebudget_cpp::BudgetState& r_state = texturebudget_cpp::Budget();
    if (!r_state.frozen) {
        const int32_t l_nShare = texturebudget_cpp::SecondaryShare();
        // The client keeps its units bound across frames.
        if (GetLumHostKind() != LumHostKind::kClient) {
            texturebudget_cpp::UnbindTextureUnits();
        }
        if (l_nShare < r_state.use.m_nSecondary || GetPendingTextures().Num() > 0) {
            r_state.use.m_nSecondary =
                FitTexturePool(GetSecondaryTexturePool(), l_nShare, texturebudget_cpp::kSecondarySoftFactor);
        }
        if (GetPendingTextures().Num() > 0) {
            r_state.use.m_nPrimary = FitTexturePool(GetPrimaryTexturePool(), texturebudget_cpp::PrimaryShare(l_nShare),
                                                    texturebudget_cpp::kPrimarySoftFactor);
            r_state.use.m_nTotal = texturebudget_cpp::ClampToInt32(int64_t{r_state.use.m_nSecondary} +
                                                                    r_state.use.m_nPrimary);
            LoadPendingTextures();
        }
    }
    ++r_state.frameCounter;
}

int32_t GetTextureMemoryUse()
{
    using texturebudget_cpp::CappedProduct;
    using texturebudget_cpp::CappedSum;
    const List<CLumTextureBasic*>& r_pool = GetPrimaryTexturePool();
    int64_t l_nUse = 0;
    for (int32_t i = 0; i < r_pool.Num(); ++i) {
        const CLumTextureBasic* l_pTexture = r_pool[i];
        const int32_t l_nApplied = l_pTexture->m_nAppliedLevel < 0    ? 0
                                   : l_pTexture->m_nAppliedLevel > 30 ? 30
                                                                      : l_pTexture->m_nAppliedLevel;
        const int64_t l_nWidth = int64_t{l_pTexture->m_nWidth} << l_nApplied;
        const int64_t l_nHeight = int64_t{l_pTexture->m_nHeight} << l_nApplied;
        int64_t l_nSize = 0;
        if (l_pTexture->m_nCompressedSize > 0) {
            // Only the top level: the usage dialog shows what the images hold.
            const uint64_t l_nLevel = CompressedLevelSize(texturebudget_cpp::ClampSide(l_nWidth, 0),
                                                          texturebudget_cpp::ClampSide(l_nHeight, 0),
                                                          l_pTexture->m_nBytesPerPixel);
            l_nSize = l_nLevel > INT32_MAX ? INT32_MAX : static_cast<int64_t>(l_nLevel);
        } else {
            l_nSize = CappedProduct(CappedProduct(l_nWidth, l_nHeight),
                                    l_pTexture->m_nBytesPerPixel == 3 ? 4 : l_pTexture->m_nBytesPerPixel);
            if (l_pTexture->m_bMipmap) {
                l_nSize = l_nSize * 4 / 3;
            }
        }
        l_nUse = CappedSum(l_nUse, l_nSize);
    }
    return static_cast<int32_t>(l_nUse);
}

int32_t GetTextureFrameCounter() { return texturebudget_cpp::Budget().frameCounter; }

TextureBudgetUse GetTextureBudgetUse() { return texturebudget_cpp::Budget().use; }

void ForgetTextureMemory(int32_t a_nBytes)
{
    TextureBudgetUse& r_use = texturebudget_cpp::Budget().use;
    r_use.m_nTotal = texturebudget_cpp::ClampToInt32(int64_t{r_use.m_nTotal} - a_nBytes);
}

void SetTextureBudgetFrozen(bool a_bFrozen)
{
    if (GetLumHostKind() == LumHostKind::kClient) {
        texturebudget_cpp::Budget().frozen = a_bFrozen;
    }
}

bool IsTextureBudgetFrozen() { return texturebudget_cpp::Budget().frozen; }

void ResetTextureBudget() { texturebudget_cpp::Budget() = texturebudget_cpp::BudgetState{}; }

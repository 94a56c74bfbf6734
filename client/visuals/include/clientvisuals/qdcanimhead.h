// CQDCAnimHead: the creature model with a head of its own (kind 1), an engine object hung on the
// body's "head_g" node. Built on the creature model over the shared base (qdcanimcreature.h); the
// head takes part in every whole-model texture, environment, shadow and engine-flag operation
// before the creature part does.
#pragma once

#include <cstdint>

#include "clientvisuals/qdcanimcreature.h"

class CQDCAnimHead : public virtual CQDCAnimCreature {
public:
    CQDCAnimHead();
    // The head is detached and deleted, then the creature part goes.
    ~CQDCAnimHead() override;

    Gob* GetPartObject(uint8_t a_nPart) override;
    // 254 makes the head and hangs it at "head_g"; 255 loads the body through the creature part and
    // hangs an existing head on it again; 243, 252 and 253 go to the creature part.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    int32_t SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                             const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember) override;
    int32_t SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture,
                                 uint8_t a_nCount, const uint16_t* a_pEntries, uint8_t a_nStart,
                                 int32_t a_bRemember) override;
    int32_t ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture, int32_t a_bRemember) override;
    int32_t ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                               int32_t a_bRemember) override;
    int32_t ReapplyTextures() override;
    void UnloadModelPart(uint8_t a_nPart) override;
    void DestroyModel() override;
    int32_t SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bSet, int32_t a_bRemember,
                                  const CResRef& a_cTexture) override;
    int32_t SetEnvironmentMap(int32_t a_bSet, int32_t a_bRemember, const CResRef& a_cTexture) override;
    int32_t RestoreEnvironmentMap() override;
    void EnableShadowCasting() override;
    void DisableShadowCasting() override;
    int32_t SetEngineFlagOne() override;
    int32_t ClearEngineFlagOne() override;
    void SetEngineFlagTwo() override;
    int32_t ClearEngineFlagTwo() override;

    CQDCColorMemory m_headColorMemory;
    CQDCTextureMemory m_headTextureMemory;
    CQDCEnvironmentMemory m_headEnvironmentMemory;
    Gob* m_pHead = nullptr;

protected:
    // The head's own share of the operations that the head-and-hands class routes differently.
    int32_t ReapplyHeadTexture();
    void RemoveHead();
};

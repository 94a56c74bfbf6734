// CQDCAnimPartBased: the model of a part-based creature (kind 4). On top of the head-and-hands
// model it loads the 19 body parts of the appearance tables: parts 0-17 (feet, shins, thighs,
// pelvis, torso, belt, neck, forearms, biceps, shoulders, hands) are no engine objects of their
// own but models loaded into the body's engine object under the node that the "NODENAME" cell of
// "CAPart" names, so that they move with the body's animations; the robe (part 18) is an engine
// object of its own on the body's "root" node, which plays the body's animations alongside it, as
// does the cloak.
//
// Replacing the body (part 255) loses the part models inside it; the creature's model builder
// loads them again. The part names double as the names of the node trees the part models added,
// by which they are coloured and removed.
#pragma once

#include <cstdint>
#include <memory>

#include "clientvisuals/qdcanimheadhands.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

// The texture last applied to one part and whether colours went with it.
struct CQDCPartTexture {
    CResRef m_cTexture;
    int32_t m_bColors = 0;
};

class CQDCAnimPartBased : public CQDCAnimHeadHands {
public:
    static constexpr int kParts = 19;

    CQDCAnimPartBased();
    // The part models and the robe go, then the classes it builds on.
    ~CQDCAnimPartBased() override;

    // The name part 0 to 18 is attached under (its model's name); empty while nothing is attached
    // and for every other index.
    CTavString GetPartName(uint8_t a_nPart) const;
    // 18 the robe; other ids as the head-and-hands model answers them.
    Gob* GetPartObject(uint8_t a_nPart) override;
    // 255, 254, 253, 252, 243 through the head-and-hands model (the held items hang again); 18 the
    // robe; 0-17 the part model under its "CAPart" node. 0 for the ids 19-242.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    int32_t SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                             const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember) override;
    int32_t SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture,
                                 uint8_t a_nCount, const uint16_t* a_pEntries, uint8_t a_nStart,
                                 int32_t a_bRemember) override;
    int32_t ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture, int32_t a_bRemember) override;
    int32_t ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                               int32_t a_bRemember) override;
    // Head, tail, wings and cloak from their memories, then every loaded part from its record and
    // the shared colour entries.
    int32_t ReapplyTextures() override;
    // Robe and cloak follow the overlay, then the body.
    int32_t PlayOverlayAnimation(uint16_t a_nAnimation, int32_t a_bStart) override;
    // Robe and cloak play with the body, at the body's current time of the animation when it runs it.
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
    void UnloadModelPart(uint8_t a_nPart) override;
    void DestroyModel() override;
    void EnableShadowCasting() override;
    void DisableShadowCasting() override;
    int32_t SetEngineFlagOne() override;
    int32_t ClearEngineFlagOne() override;
    void SetEngineFlagTwo() override;
    int32_t ClearEngineFlagTwo() override;

    // The node of "CAPart" row i that part i hangs under; false when the table or the cell is missing.
    static bool PartNode(uint8_t a_nPart, CTavString& r_sNode);

    CQDCPartTexture m_aPartTextures[kParts];
    CTavString m_asPartModels[kParts];
    Gob* m_pRobe = nullptr;

private:
    // Every part model out of the body, then the robe.
    void RemoveAllParts();
    void RemoveRobe();
    // On the body's root, with the body's owner for picking.
    void HangRobe();
    // The body's current time of the named animation, 0 when it does not run it.
    float BodyTimeOf(const CTavString& a_sName);
};

// The part-based creature model under the name the creature's model kinds are known by.
using CQDCPartModel = CQDCAnimPartBased;

// The animated model of a creature for the model kind of a load request: 11, 1, 2, 3 and 4 the
// creature model classes, 0 the plain model; null for any other kind.
std::unique_ptr<CQDCAnimBase> NewCreatureModel(uint8_t a_nKind);

// CQDCAnimCreature: the simple creature model (kind 11) and the shared part of every creature
// model class: a body with tail, wings and cloak, each an engine object of its own that hangs on a
// node of the body ("tail", "wings", "root").
//
// The creature model classes form one family over a single CQDCAnimBase shared through virtual
// inheritance:
//
//   CQDCAnimBase
//     CQDCAnimCreature (11)              tail, wings, cloak
//       CQDCAnimHead (1)                 + head
//       CQDCAnimHands (2)                + held items, hand dummies, torch sound
//         CQDCAnimHeadHands (3)          head and hands over one creature part
//           CQDCAnimPartBased (4)        + 19 body parts loaded into the body, robe
//
// Part ids the family answers: 255 body, 254 head, 253 tail, 252 wings, 243 cloak, 244-247 the
// second-hand item's parts 252-255, 248-251 the first-hand item's, 0-17 body parts, 18 robe. Ids
// 19-242 name nothing and are refused by every operation. An operation naming a part reaches the
// class that owns that part; one without a part reaches every engine object the model owns. Tints
// and transparency need no routing: the base applies them to the body with propagation, and every
// sub-object hangs on the body.
//
// Each sub-object keeps what was last applied to it (colours, texture, environment map) so that
// ReapplyTextures and RestoreEnvironmentMap can put its look back; the memories outlive the
// sub-object and are overwritten by the next load. Main thread only.
#pragma once

#include <cstdint>

#include "clientvisuals/qdcanimbase.h"
#include "tavbase/resref.h"

// The colours last applied to a sub-object: the entries from the caller's first entry on, their
// count and that first entry.
struct CQDCColorMemory {
    // Room for the entries laid out again from their first entry on, as the colour operations take
    // them.
    static constexpr int kLaidOutSize = CQDCAnimBase::kMaxColorEntries + 255;

    // Keeps a_nCount entries (at most ten) of the caller's array from a_nStart on; none without
    // entries.
    void Remember(uint8_t a_nCount, const uint16_t* a_pEntries, uint8_t a_nStart);
    // The kept entries at r_aEntries[start] onwards, the rest zero.
    void LayOut(uint16_t (&r_aEntries)[kLaidOutSize]) const;

    uint16_t m_anEntries[CQDCAnimBase::kMaxColorEntries] = {};
    uint8_t m_nCount = 0;
    uint8_t m_nStart = 0;
};

// The palette or replacement texture last applied; colours known means it is a palette texture to
// be applied again with the colour memory.
struct CQDCTextureMemory {
    CResRef m_cTexture;
    int32_t m_bColorsKnown = 0;
};

struct CQDCEnvironmentMemory {
    CResRef m_cMap;
    int32_t m_bUse = 0;
};

// A resource name as the engine takes it: terminated and lower-cased.
struct CQDCLowerName {
    explicit CQDCLowerName(const CResRef& a_cName);
    const char* CStr() const { return m_aText; }
    bool IsEmpty() const { return m_aText[0] == '\0'; }
    char m_aText[CResRef::kLength + 1] = {};
};

class CQDCAnimCreature : public virtual CQDCAnimBase {
public:
    static constexpr uint8_t kLastBodyPart = 17;
    static constexpr uint8_t kRobePart = 18;
    static constexpr uint8_t kCloakPart = 243;
    static constexpr uint8_t kSecondHandFirstPart = 244;
    static constexpr uint8_t kSecondHandLastPart = 247;
    static constexpr uint8_t kFirstHandFirstPart = 248;
    static constexpr uint8_t kFirstHandLastPart = 251;
    static constexpr uint8_t kWingsPart = 252;
    static constexpr uint8_t kTailPart = 253;
    static constexpr uint8_t kHeadPart = 254;

    // The sub-objects of this class, the order of its memory arrays.
    enum ESubObject : uint8_t { kTail = 0, kWings = 1, kCloak = 2, kSubObjects = 3 };

    // Whether the family answers the part id at all: 0-18 and 243-255.
    static bool IsKnownPart(uint8_t a_nPart) { return a_nPart <= kRobePart || a_nPart >= kCloakPart; }

    CQDCAnimCreature();
    // Tail, wings and cloak are detached and deleted, then the body goes with the base.
    ~CQDCAnimCreature() override;

    Gob* GetPartObject(uint8_t a_nPart) override;
    // 255 loads the body and hangs an existing tail, wings and cloak on it again; 253, 252 and 243
    // make the tail, wings or cloak and hang it on the body.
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
    // Tail and wings play the name forwards (only the body plays the reversed ids backwards),
    // "default" when they lack it; then the body.
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
    int32_t PlayPartAnimation(uint8_t a_nPart, uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags,
                              float a_fStartTime) override;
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

    // The sub-object of the part id (253, 252, 243), kSubObjects for another id.
    static ESubObject SubObjectOfPart(uint8_t a_nPart);

    CQDCColorMemory m_aColorMemory[kSubObjects];
    CQDCTextureMemory m_aTextureMemory[kSubObjects];
    CQDCEnvironmentMemory m_aEnvironmentMemory[kSubObjects];
    Gob* m_apSubObjects[kSubObjects] = {};

protected:
    void RemoveSubObject(ESubObject a_nSub);
    // The name on one engine object, "default" when the object lacks it; whether the name itself
    // played.
    static int32_t PlayWithDefault(Gob* a_pObject, const CTavString& a_sName, float a_fSpeed, int32_t a_nFlags,
                                   float a_fStartTime);
};

// The simple creature model (kind 11) under the name the creature's model kinds are known by.
using CQDCCreatureModel = CQDCAnimCreature;

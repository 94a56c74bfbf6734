// CGameEffect: one game effect carried by a server object (damage resistance, haste, poison, a
// visual effect...): a typed record with a duration, a creator and a small bag of parameters. The
// object's ApplyEffect hands it to the effect list handler, which gives the type its meaning and
// decides whether the object keeps it.
//
// Ids: one process-wide 64-bit counter, 1 at start; an effect built with the new-id flag takes the
// next value, id 0 means none. Effects that belong together (a link and its members, an effect and
// the effects its handler derives from it) share one id, so removal by id removes them all. The
// module saves the counter as "Mod_Effect_NxtId".
//
// SubType: bits 0-2 the duration type (DURATION_*), bits 3-4 the subtype kind (SUBTYPE_*); the
// other bits mean nothing here and every operation keeps them.
//
// Saved form (SaveData / LoadData), one GFF struct:
//   "Id" DWORD64, "Type" WORD, "SubType" WORD, "Duration" FLOAT, "SkipOnLoad" BYTE,
//   "ExpireDay" DWORD, "ExpireTime" DWORD, "CreatorId" DWORD, "SpellId" DWORD (-1 as 0xFFFFFFFF),
//   "IsExposed" INT, "IsIconShown" INT, "NumIntegers" INT,
//   "IntList" (only when NumIntegers > 0) of 3 { "Value" INT }, "FloatList" of 4 { "Value" FLOAT },
//   "StringList" of 5 { "Value" string }, "ObjectList" of 6 { "Value" DWORD } (struct ids).
// Links and the caster level are not saved (a link is split into its members when applied).
// A loaded "NumIntegers" is clamped to kMaxIntegers: the file is not trusted to size the array.
//
// Ownership: the effect owns its integers, strings and its two linked effects (deleted with it,
// recursively). An effect in an object's effect list belongs to that list.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class CGameEffect {
public:
    static constexpr uint16_t DURATION_INSTANT = 0;
    static constexpr uint16_t DURATION_TEMPORARY = 1;
    static constexpr uint16_t DURATION_PERMANENT = 2;
    static constexpr uint16_t DURATION_EQUIPPED = 3;
    static constexpr uint16_t DURATION_INNATE = 4;
    static constexpr uint16_t SUBTYPE_MAGICAL = 0x08;
    static constexpr uint16_t SUBTYPE_SUPERNATURAL = 0x10;
    static constexpr uint16_t SUBTYPE_EXTRAORDINARY = 0x18;
    static constexpr uint16_t kDurationMask = 0x07;
    static constexpr uint16_t kSubTypeMask = 0x18;
    static constexpr uint32_t kInvalidObject = 0x7f000000;
    static constexpr int32_t kDefaultIntegers = 8;
    // More integers than any effect type uses; a saved count above it is cut to it.
    static constexpr int32_t kMaxIntegers = 64;
    static constexpr int kFloats = 4;
    static constexpr int kStrings = 6;
    static constexpr int kObjects = 4;
    static constexpr uint32_t kIntStructId = 3;
    static constexpr uint32_t kFloatStructId = 4;
    static constexpr uint32_t kStringStructId = 5;
    static constexpr uint32_t kObjectStructId = 6;

    // With a_bNewId 1 the effect takes the next id, and is exposed and may show an icon.
    explicit CGameEffect(int a_bNewId = 0);
    // Derived effect: the source's id, whole SubType, duration, expiry, creator, spell and the
    // number of integers (all 0); the icon flag only with a_bCopyIcon; everything else fresh.
    CGameEffect(const CGameEffect& a_source, int a_bCopyIcon);
    virtual ~CGameEffect();
    CGameEffect(const CGameEffect&) = delete;
    CGameEffect& operator=(const CGameEffect&) = delete;

    // The process-wide id counter (the next id to hand out).
    static uint64_t GetNextId();
    static void SetNextId(uint64_t a_nNextId);

    uint16_t GetDurationType() const { return static_cast<uint16_t>(m_nSubType & kDurationMask); }
    void SetDurationType(uint16_t a_nType)
    {
        m_nSubType = static_cast<uint16_t>((m_nSubType & ~kDurationMask) | (a_nType & kDurationMask));
    }
    uint16_t GetSubTypeKind() const { return static_cast<uint16_t>(m_nSubType & kSubTypeMask); }

    // Full copy into this effect (nothing for null). The id only when this one has none; the
    // integers are reset to 0 and, unless a_bSkipParameters, the parameters are copied.
    void CopyEffect(const CGameEffect* a_pSource, int a_bSkipParameters);

    // Replace the integers by n zeroes (or n values of -1); a negative n gives none, n is capped
    // at kMaxIntegers.
    void SetNumIntegers(int32_t a_nCount);
    void SetNumIntegersInitToMinusOne(int32_t a_nCount);
    int32_t GetNumIntegers() const { return m_nNumIntegers; }
    // Parameter accessors: an index outside the range reads 0 (empty, invalid object) and writes
    // nothing.
    int32_t GetInteger(int32_t a_nIndex) const;
    void SetInteger(int32_t a_nIndex, int32_t a_nValue);
    float GetFloat(int32_t a_nIndex) const;
    void SetFloat(int32_t a_nIndex, float a_fValue);
    uint32_t GetObjectID(int32_t a_nIndex) const;
    void SetObjectID(int32_t a_nIndex, uint32_t a_oidValue);
    CTavString GetString(int32_t a_nIndex) const;
    void SetString(int32_t a_nIndex, const CTavString& a_sValue);

    void SetExpiryTime(uint32_t a_nDay, uint32_t a_nTime)
    {
        m_nExpireDay = a_nDay;
        m_nExpireTime = a_nTime;
    }

    // Sets the creator and takes the spell id and caster level from it when it is a server object;
    // an area of effect passes its own creator on.
    void SetCreator(uint32_t a_oidCreator);
    // Stores both members (owned; either may be null; old ones are deleted) and updates them.
    void SetLinked(CGameEffect* a_pLeft, CGameEffect* a_pRight);
    // Pushes this effect's kind, creator, duration, expiry, spell and id into the linked effects.
    void UpdateLinked();

    // 1 (0 without a GFF or struct).
    int LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;

    // The effect type number scripts see; 0 for types scripts do not see.
    int32_t GetScriptEffectType() const;

    uint64_t m_nId = 0;
    uint16_t m_nType = 0;
    uint16_t m_nSubType = 0;
    float m_fDuration = 0.0f;
    uint32_t m_nExpireDay = 0;
    uint32_t m_nExpireTime = 0;
    uint32_t m_oidCreator = kInvalidObject;
    int32_t m_nSpellId = -1;
    int32_t m_bExposed = 0;
    int32_t m_bShowIcon = 0;
    int32_t m_nCasterLevel = -1;
    CGameEffect* m_pLinkLeft = nullptr;
    CGameEffect* m_pLinkRight = nullptr;
    int32_t m_nNumIntegers = 0;
    int32_t* m_pIntegers = nullptr;
    float m_lstFloats[kFloats] = {};
    CTavString m_lstStrings[kStrings];
    uint32_t m_lstObjects[kObjects] = {kInvalidObject, kInvalidObject, kInvalidObject, kInvalidObject};
    int32_t m_bSkipOnLoad = 0;

private:
    void ReplaceIntegers(int32_t a_nCount, int32_t a_nValue);
};

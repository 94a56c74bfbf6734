/*
 * Holds the values describing one effect on an object: id, type, timing, creator, spell, a
 * resizable integer array, fixed sets of floats, strings and objects, and up to two owned linked
 * effects. New effects draw ids from one shared counter, while derived, copied and linked effects
 * can carry another effect's id, so that a group can be addressed by a single number. Setting the
 * creator also looks up its current spell, so code restoring a known spell id must set the creator
 * first. Effects are stored as named GFF fields and lists, and scripts see the type through a
 * separate numbering.
 */
#include "serverobject/gameeffect.h"

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"

namespace gameeffect_detail {

// The id the next new effect will take. Counting starts at 1, which leaves 0 free to mean an
// effect without an id; CopyEffect relies on that.
uint64_t g_nNextEffectId = 1;

// Gives null when there is no application, when the id finds no object and when the object has no
// server side, so callers need a single check.
CQDSObject* FindServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return nullptr;
    }
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Internal type -> script type; 0 where scripts see no type.
int32_t ScriptTypeOf(uint16_t a_nType)
{
    // Types 8 and 63 have no case here because GetScriptEffectType settles them from their
    // integers first. The two numberings do not run in parallel: type 2 gives 1 while type 3 gives
    // 37, so a new type needs its own case or scripts will see 0.
    switch (a_nType) {
    case 1: return 36;
    case 2: return 1;
    case 3: return 37;
    case 5: return 32;
    case 7: return 3;
    case 10: return 40;
    case 11: return 41;
    case 12: return 7;
    case 13: return 42;
    case 14: return 43;
    case 15: return 9;
    case 16: return 44;
    case 17: return 45;
    case 18: return 11;
    case 21: return 13;
    case 22: return 15;
    case 24: return 17;
    case 25: return 18;
    case 26: return 50;
    case 27: return 51;
    case 28: return 48;
    case 29: return 49;
    case 30: return 74;
    case 31: return 20;
    case 32: return 21;
    case 33: return 52;
    case 34: return 53;
    case 35: return 31;
    case 36: return 38;
    case 37: return 39;
    case 45: return 33;
    case 46: return 34;
    case 47: return 56;
    case 48: return 46;
    case 49: return 47;
    case 50: return 73;
    case 51: return 59;
    case 52: return 69;
    case 55: return 54;
    case 56: return 55;
    case 61: return 60;
    case 62: return 62;
    case 64: return 66;
    case 65: return 68;
    case 70: return 65;
    case 71: return 70;
    case 72: return 64;
    case 73: return 67;
    case 74: return 58;
    case 75: return 71;
    case 76: return 72;
    case 77: return 78;
    case 79: return 75;
    case 82: return 61;
    case 85: return 76;
    case 88: return 77;
    case 90: return 79;
    case 92: return 82;
    case 93: return 83;
    case 94: return 84;
    default: return 0;
    }
}

// Takes the condition number held in integer 0 of a type 8 effect, not an effect type. Condition 4
// gives 35, for example, and condition 10 has no case and gives 0.
int32_t ConditionScriptType(int32_t a_nCondition)
{
    switch (a_nCondition) {
    case 1: return 23;
    case 2: return 24;
    case 3: return 25;
    case 4: return 35;
    case 5: return 28;
    case 6: return 29;
    case 7: return 26;
    case 8: return 27;
    case 9: return 30;
    case 15: return 79;
    case 20: return 80;
    default: return 0;
    }
}

}  // namespace gameeffect_detail

// A nonzero argument takes a fresh id and also turns on the exposed and icon flags. Zero makes a
// blank effect without using up an id, as CopyEffect needs for its linked copies and RemoveById
// for its removal request.
CGameEffect::CGameEffect(int a_bNewId)
{
    if (a_bNewId != 0) {
        m_nId = gameeffect_detail::g_nNextEffectId++;
    }
    m_bExposed = a_bNewId;
    m_bShowIcon = a_bNewId;
    // The resize deletes the old array first, so this relies on m_pIntegers having started as
    // null.
    ReplaceIntegers(kDefaultIntegers, 0);
}

// Starts a related effect rather than a full copy. Id, subtype, timing, creator and spell come
// across, but type, parameters and links do not, and the caster level starts at 0. The integer
// array gets the length of the source's, filled with 0.
CGameEffect::CGameEffect(const CGameEffect& a_source, int a_bCopyIcon)
    : m_nId(a_source.m_nId), m_nSubType(a_source.m_nSubType), m_fDuration(a_source.m_fDuration),
      m_nExpireDay(a_source.m_nExpireDay), m_nExpireTime(a_source.m_nExpireTime),
      m_oidCreator(a_source.m_oidCreator), m_nSpellId(a_source.m_nSpellId),
      m_bShowIcon(a_bCopyIcon != 0 ? a_source.m_bShowIcon : 0), m_nCasterLevel(0)
{
    ReplaceIntegers(a_source.m_nNumIntegers, 0);
}

CGameEffect::~CGameEffect()
{
    // Each linked effect deletes its own links in turn, so the whole tree below goes with this
    // effect. A linked effect must therefore have no other owner.
    delete m_pLinkLeft;
    delete m_pLinkRight;
    delete[] m_pIntegers;
}

uint64_t CGameEffect::GetNextId()
{
    // Reads the counter without advancing it, so the next new effect still receives this number.
    return gameeffect_detail::g_nNextEffectId;
}

void CGameEffect::SetNextId(uint64_t a_nNextId)
{
    // A value at or below an id still in use would let an unrelated new effect share that id, and
    // code that matches effects by id would then treat the two as one.
    gameeffect_detail::g_nNextEffectId = a_nNextId;
}

// Shared by the constructors, the copy, the load and both public resizers. The old values are
// discarded even when the size stays the same, and the count is held within 0 to kMaxIntegers: -5
// becomes 0 and leaves a null array.
void CGameEffect::ReplaceIntegers(int32_t a_nCount, int32_t a_nValue)
{
    if (a_nCount < 0) {
        a_nCount = 0;
    }
    if (a_nCount > kMaxIntegers) {
        a_nCount = kMaxIntegers;
    }
    delete[] m_pIntegers;
    m_pIntegers = a_nCount > 0 ? new int32_t[a_nCount] : nullptr;
    for (int32_t i = 0; i < a_nCount; ++i) {
        m_pIntegers[i] = a_nValue;
    }
    // Stores the count after clamping, because GetInteger and SetInteger check their index against
    // it and it must match the allocated length.
    m_nNumIntegers = a_nCount;
}

// Copies into an existing effect. An id already held is kept, and the source's is taken only when
// this one is 0. Links are copied deeply, but where the source has no link on a side, this
// effect's own link there stays. With a_bSkipParameters set, the integers are resized and zeroed
// while floats, objects and strings keep their old values.
void CGameEffect::CopyEffect(const CGameEffect* a_pSource, int a_bSkipParameters)
{
    // Copying onto itself has to stop here, since the resize below would wipe the integers before
    // they were read.
    if (a_pSource == nullptr || a_pSource == this) {
        return;
    }
    if (m_nId == 0) {
        m_nId = a_pSource->m_nId;
    }
    m_nType = a_pSource->m_nType;
    m_nSubType = a_pSource->m_nSubType;
    m_bExposed = a_pSource->m_bExposed;
    m_bShowIcon = a_pSource->m_bShowIcon;
    m_fDuration = a_pSource->m_fDuration;
    m_nExpireDay = a_pSource->m_nExpireDay;
    m_nExpireTime = a_pSource->m_nExpireTime;
    m_oidCreator = a_pSource->m_oidCreator;
    m_nSpellId = a_pSource->m_nSpellId;
    m_nCasterLevel = a_pSource->m_nCasterLevel;
    m_bSkipOnLoad = a_pSource->m_bSkipOnLoad;
    if (a_pSource->m_pLinkLeft != nullptr) {
        // Built without an id so that the recursive copy takes over the id of the linked source.
        CGameEffect* l_pCopy = new CGameEffect(0);
        l_pCopy->CopyEffect(a_pSource->m_pLinkLeft, 0);
        delete m_pLinkLeft;
        m_pLinkLeft = l_pCopy;
    }
    if (a_pSource->m_pLinkRight != nullptr) {
        CGameEffect* l_pCopy = new CGameEffect(0);
        l_pCopy->CopyEffect(a_pSource->m_pLinkRight, 0);
        delete m_pLinkRight;
        m_pLinkRight = l_pCopy;
    }
    ReplaceIntegers(a_pSource->m_nNumIntegers, 0);
    if (a_bSkipParameters != 0) {
        return;
    }
    for (int32_t i = 0; i < m_nNumIntegers; ++i) {
        m_pIntegers[i] = a_pSource->m_pIntegers[i];
    }
    for (int i = 0; i < kFloats; ++i) {
        m_lstFloats[i] = a_pSource->m_lstFloats[i];
    }
    for (int i = 0; i < kObjects; ++i) {
        m_lstObjects[i] = a_pSource->m_lstObjects[i];
    }
    for (int i = 0; i < kStrings; ++i) {
        m_lstStrings[i] = a_pSource->m_lstStrings[i];
    }
}

// Existing values are lost, so the count has to be set before the integers are filled in.
void CGameEffect::SetNumIntegers(int32_t a_nCount)
{
    ReplaceIntegers(a_nCount, 0);
}

// An entry nobody sets then reads -1 instead of 0. An index outside the array still reads 0.
void CGameEffect::SetNumIntegersInitToMinusOne(int32_t a_nCount)
{
    ReplaceIntegers(a_nCount, -1);
}

// An index out of range reads as 0, which a caller cannot tell from a stored 0.
int32_t CGameEffect::GetInteger(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_nNumIntegers ? m_pIntegers[a_nIndex] : 0;
}

// The array does not grow on demand. With four integers, a write to index 4 is dropped silently,
// so a handler that stores more must have an effect with enough room.
void CGameEffect::SetInteger(int32_t a_nIndex, int32_t a_nValue)
{
    if (a_nIndex >= 0 && a_nIndex < m_nNumIntegers) {
        m_pIntegers[a_nIndex] = a_nValue;
    }
}

float CGameEffect::GetFloat(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < kFloats ? m_lstFloats[a_nIndex] : 0.0f;
}

void CGameEffect::SetFloat(int32_t a_nIndex, float a_fValue)
{
    if (a_nIndex >= 0 && a_nIndex < kFloats) {
        m_lstFloats[a_nIndex] = a_fValue;
    }
}

uint32_t CGameEffect::GetObjectID(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < kObjects ? m_lstObjects[a_nIndex] : kInvalidObject;
}

void CGameEffect::SetObjectID(int32_t a_nIndex, uint32_t a_oidValue)
{
    if (a_nIndex >= 0 && a_nIndex < kObjects) {
        m_lstObjects[a_nIndex] = a_oidValue;
    }
}

CTavString CGameEffect::GetString(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < kStrings ? m_lstStrings[a_nIndex] : CTavString();
}

void CGameEffect::SetString(int32_t a_nIndex, const CTavString& a_sValue)
{
    if (a_nIndex >= 0 && a_nIndex < kStrings) {
        m_lstStrings[a_nIndex] = a_sValue;
    }
}

// Besides the creator this sets the spell id and, for a casting creature, the caster level. When
// the object cannot be found the id is still stored, and spell and level keep their values.
void CGameEffect::SetCreator(uint32_t a_oidCreator)
{
    m_oidCreator = a_oidCreator;
    CQDSObject* l_pCreator = gameeffect_detail::FindServerObject(a_oidCreator);
    if (l_pCreator == nullptr) {
        return;
    }
    // Replaces whatever spell id was there, which is why UpdateLinked and LoadData write theirs
    // after calling this.
    m_nSpellId = l_pCreator->GetCurrentSpellId();
    if (CQDSAreaOfEffectObject* l_pArea = l_pCreator->AsServerAreaOfEffectObject()) {
        // An effect coming from an area is credited to whoever created the area, while the spell
        // id taken above remains the area's.
        m_oidCreator = l_pArea->m_oidCreator;
    }
    CQDSCreature* l_pCreature = l_pCreator->AsServerCreature();
    // The level is looked up only for a creature whose spell number exists in the rules' spell
    // table, using the class the spell is cast with.
    if (l_pCreature == nullptr || l_pCreature->m_nSpellId == -1 || l_pCreature->m_pStats == nullptr ||
        g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr ||
        g_pRules->m_pSpellArray->GetSpell(l_pCreature->m_nSpellId) == nullptr) {
        return;
    }
    const uint8_t l_nLevel = l_pCreature->m_pStats->GetClassLevel(l_pCreature->m_nSpellClass, 0);
    // A class level of 0 leaves the earlier caster level in place.
    if (l_nLevel != 0) {
        m_nCasterLevel = l_nLevel;
    }
}

// Takes ownership of both effects and deletes the ones they replace. Each pointer is compared with
// its own side only, so an effect that stays linked has to be passed on the side it already holds.
void CGameEffect::SetLinked(CGameEffect* a_pLeft, CGameEffect* a_pRight)
{
    if (m_pLinkLeft != a_pLeft) {
        delete m_pLinkLeft;
    }
    if (m_pLinkRight != a_pRight) {
        delete m_pLinkRight;
    }
    m_pLinkLeft = a_pLeft;
    m_pLinkRight = a_pRight;
    UpdateLinked();
}

void CGameEffect::UpdateLinked()
{
    for (CGameEffect* l_pMember : {m_pLinkLeft, m_pLinkRight}) {
        if (l_pMember == nullptr) {
            continue;
        }
        switch (GetSubTypeKind()) {
        // The kind sits in bits 0x08 and 0x10, and the other subtype bits are kept. Under a
        // magical parent a member with 0x12 becomes 0x0A: 0x08 is set and 0x10 cleared.
        case SUBTYPE_MAGICAL:
            l_pMember->m_nSubType = static_cast<uint16_t>((l_pMember->m_nSubType | 0x08) & ~0x10);
            break;
        case SUBTYPE_SUPERNATURAL:
            l_pMember->m_nSubType = static_cast<uint16_t>((l_pMember->m_nSubType | 0x10) & ~0x08);
            break;
        case SUBTYPE_EXTRAORDINARY:
            l_pMember->m_nSubType = static_cast<uint16_t>(l_pMember->m_nSubType | 0x18);
            break;
        default:
            break;
        }
        l_pMember->UpdateLinked();
        l_pMember->SetCreator(m_oidCreator);
        l_pMember->m_fDuration = m_fDuration;
        l_pMember->SetDurationType(GetDurationType());
        l_pMember->m_nExpireDay = m_nExpireDay;
        l_pMember->m_nExpireTime = m_nExpireTime;
        // Must follow SetCreator, which may have put the creator's current spell here.
        l_pMember->m_nSpellId = m_nSpellId;
        // The shared id lets the linked effects be removed together with this one.
        l_pMember->m_nId = m_nId;
    }
}

// Writes a flat record of this effect alone; the linked effects and the caster level are not among
// the fields.
int CGameEffect::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldDWORD64(a_pStruct, m_nId, "Id");
    a_pGFF->WriteFieldWORD(a_pStruct, m_nType, "Type");
    a_pGFF->WriteFieldWORD(a_pStruct, m_nSubType, "SubType");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_fDuration, "Duration");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bSkipOnLoad), "SkipOnLoad");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nExpireDay, "ExpireDay");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nExpireTime, "ExpireTime");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidCreator, "CreatorId");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nSpellId), "SpellId");
    a_pGFF->WriteFieldINT(a_pStruct, m_bExposed, "IsExposed");
    a_pGFF->WriteFieldINT(a_pStruct, m_bShowIcon, "IsIconShown");
    a_pGFF->WriteFieldINT(a_pStruct, m_nNumIntegers, "NumIntegers");
    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    // An effect without integers gets no IntList, and LoadData does not look for one when the
    // count is 0.
    if (m_nNumIntegers > 0 && a_pGFF->AddList(&l_list, a_pStruct, "IntList")) {
        for (int32_t i = 0; i < m_nNumIntegers; ++i) {
            if (a_pGFF->AddListElement(&l_element, &l_list, kIntStructId)) {
                a_pGFF->WriteFieldINT(&l_element, m_pIntegers[i], "Value");
            }
        }
    }
    if (a_pGFF->AddList(&l_list, a_pStruct, "FloatList")) {
        for (int i = 0; i < kFloats; ++i) {
            if (a_pGFF->AddListElement(&l_element, &l_list, kFloatStructId)) {
                a_pGFF->WriteFieldFLOAT(&l_element, m_lstFloats[i], "Value");
            }
        }
    }
    if (a_pGFF->AddList(&l_list, a_pStruct, "StringList")) {
        for (int i = 0; i < kStrings; ++i) {
            if (a_pGFF->AddListElement(&l_element, &l_list, kStringStructId)) {
                a_pGFF->WriteFieldCTavString(&l_element, m_lstStrings[i], "Value");
            }
        }
    }
    if (a_pGFF->AddList(&l_list, a_pStruct, "ObjectList")) {
        for (int i = 0; i < kObjects; ++i) {
            if (a_pGFF->AddListElement(&l_element, &l_list, kObjectStructId)) {
                a_pGFF->WriteFieldDWORD(&l_element, m_lstObjects[i], "Value");
            }
        }
    }
    return 1;
}

// Fails only on a null argument. The flag that the reads fill in is not examined, so a missing
// field does not stop the load.
int CGameEffect::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    m_nId = a_pGFF->ReadFieldDWORD64(a_pStruct, "Id", &l_bOk);
    m_nType = a_pGFF->ReadFieldWORD(a_pStruct, "Type", &l_bOk);
    m_nSubType = a_pGFF->ReadFieldWORD(a_pStruct, "SubType", &l_bOk);
    m_fDuration = a_pGFF->ReadFieldFLOAT(a_pStruct, "Duration", &l_bOk);
    m_bSkipOnLoad = a_pGFF->ReadFieldBYTE(a_pStruct, "SkipOnLoad", &l_bOk);
    m_nExpireDay = a_pGFF->ReadFieldDWORD(a_pStruct, "ExpireDay", &l_bOk);
    m_nExpireTime = a_pGFF->ReadFieldDWORD(a_pStruct, "ExpireTime", &l_bOk);
    // Goes through SetCreator so that the caster level, which is not stored, can be worked out
    // again if the creator exists. The stored spell id is read afterwards to replace the one
    // looked up there.
    SetCreator(a_pGFF->ReadFieldDWORD(a_pStruct, "CreatorId", &l_bOk));
    m_nSpellId = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "SpellId", &l_bOk));
    m_bExposed = a_pGFF->ReadFieldINT(a_pStruct, "IsExposed", &l_bOk);
    m_bShowIcon = a_pGFF->ReadFieldINT(a_pStruct, "IsIconShown", &l_bOk);
    // Allocates and zeroes the array before the list is read, with the stored count clamped to the
    // allowed range.
    ReplaceIntegers(a_pGFF->ReadFieldINT(a_pStruct, "NumIntegers", &l_bOk), 0);

    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    if (m_nNumIntegers > 0 && a_pGFF->GetList(&l_list, a_pStruct, "IntList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // Both bounds matter: a longer list must not write past the array, and a shorter one
        // leaves the remaining integers at 0.
        for (uint32_t i = 0; i < l_nCount && i < static_cast<uint32_t>(m_nNumIntegers); ++i) {
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                m_pIntegers[i] = a_pGFF->ReadFieldINT(&l_element, "Value", &l_bOk);
            }
        }
    }
    // Without the list the floats keep their current values; with a short list the missing ones
    // become 0.
    if (a_pGFF->GetList(&l_list, a_pStruct, "FloatList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < static_cast<uint32_t>(kFloats); ++i) {
            m_lstFloats[i] = i < l_nCount && a_pGFF->GetListElement(&l_element, &l_list, i)
                                 ? a_pGFF->ReadFieldFLOAT(&l_element, "Value", &l_bOk)
                                 : 0.0f;
        }
    }
    if (a_pGFF->GetList(&l_list, a_pStruct, "StringList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < static_cast<uint32_t>(kStrings); ++i) {
            m_lstStrings[i] = i < l_nCount && a_pGFF->GetListElement(&l_element, &l_list, i)
                                  ? a_pGFF->ReadFieldCTavString(&l_element, "Value", &l_bOk)
                                  : CTavString();
        }
    }
    if (a_pGFF->GetList(&l_list, a_pStruct, "ObjectList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < static_cast<uint32_t>(kObjects); ++i) {
            m_lstObjects[i] = i < l_nCount && a_pGFF->GetListElement(&l_element, &l_list, i)
                                  ? a_pGFF->ReadFieldDWORD(&l_element, "Value", &l_bOk)
                                  : 0;
        }
    }
    return 1;
}

// Two types need their integers to choose a script type: type 8 goes by its condition, and type 63
// gives 63 when integer 5 is nonzero and 81 otherwise. The rest use the plain table.
int32_t CGameEffect::GetScriptEffectType() const
{
    if (m_nType == 8) {
        return gameeffect_detail::ConditionScriptType(GetInteger(0));
    }
    if (m_nType == 63) {
        return GetInteger(5) != 0 ? 63 : 81;
    }
    return gameeffect_detail::ScriptTypeOf(m_nType);
}

/*
 * Answers questions about a creature's feats and classes and moves its statistics to and from a
 * GFF structure. SaveStatsToGff writes feats and classes together, but reading is split:
 * ReadStatsFromGff takes the plain fields, the feats and the owner's values, while ReadClassLists
 * takes the classes. Values that belong to the creature, such as hit points, are reached through
 * m_pOwner and are passed over when it is null. The class entries in use are the first
 * m_nNumClasses of a fixed array, and lookups check its size as well.
 */
#include "serverobject/qdscreaturestats.h"

#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"

int CQDSCreatureStats::HasFeat(uint16_t a_nFeat) const
{
    return m_lstFeats.Contains(a_nFeat) > 0 || m_lstBonusFeats.Contains(a_nFeat) > 0 ? 1 : 0;
}

// 0xff stands for no such entry, which is why ReadClassLists accepts class ids only up to 0xfe.
uint8_t CQDSCreatureStats::GetClass(uint8_t a_nEntry) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nClass : 0xff;
}

uint8_t CQDSCreatureStats::GetClassLevel(uint8_t a_nEntry, int a_bSubtractDrain) const
{
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries) {
        return 0;
    }
    const ClassEntry& l_entry = m_aClasses[a_nEntry];
    if (a_bSubtractDrain == 0) {
        return l_entry.m_nLevel;
    }
    // Compared before subtracting so that the result stops at 0: level 5 with 2 negative levels
    // gives 3, level 2 with 3 gives 0, where the cast alone would turn -1 into 255.
    return l_entry.m_nLevel > l_entry.m_nNegativeLevels ? static_cast<uint8_t>(l_entry.m_nLevel - l_entry.m_nNegativeLevels)
                                                        : 0;
}

// Adds up the entries of this class, so a class listed twice counts with both levels; negative
// levels are not subtracted.
int32_t CQDSCreatureStats::GetLevelInClass(uint8_t a_nClassId) const
{
    int32_t l_nLevel = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        if (m_aClasses[i].m_nClass == a_nClassId) {
            l_nLevel += m_aClasses[i].m_nLevel;
        }
    }
    return l_nLevel;
}

// ---- The statistics' part of the creature's file ----

namespace qdscreaturestats_file {

// Ids given to new list elements; the readers here go by list and field labels and do not look at
// them.
constexpr uint32_t kFeatElement = 1;
constexpr uint32_t kClassElement = 2;

}  // namespace qdscreaturestats_file

// Returns 0 when the fields were read and 1 for a null argument, the reverse of SaveStatsToGff and
// ReadClassLists. Without an owner it also returns 0, once the statistics' own fields are in.
int CQDSCreatureStats::ReadStatsFromGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, uint16_t* a_pAppearanceType,
                                        int /*a_bSavedState*/, int /*a_nUnused*/, int /*a_bFlag*/)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 1;
    }
    int32_t l_bOk = 0;
    m_bIsPC = a_pGFF->ReadFieldBYTE(a_pStruct, "IsPC", &l_bOk, 0);
    m_bIsDM = a_pGFF->ReadFieldBYTE(a_pStruct, "IsDM", &l_bOk, 0);
    m_nFactionId = a_pGFF->ReadFieldWORD(a_pStruct, "FactionID", &l_bOk, 0);
    m_nRace = a_pGFF->ReadFieldBYTE(a_pStruct, "Race", &l_bOk, 0);
    m_nGender = a_pGFF->ReadFieldBYTE(a_pStruct, "Gender", &l_bOk, 0);
    m_sFirstName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "FirstName", &l_bOk);
    m_sLastName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LastName", &l_bOk);
    m_cConversation = a_pGFF->ReadFieldCResRef(a_pStruct, "Conversation", &l_bOk);
    m_cPortrait = a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bOk);
    m_bInterruptable = a_pGFF->ReadFieldBYTE(a_pStruct, "Interruptable", &l_bOk, 1);
    m_nMovementRate = a_pGFF->ReadFieldBYTE(a_pStruct, "MovementRate", &l_bOk, 0);
    m_nBodyBag = a_pGFF->ReadFieldBYTE(a_pStruct, "BodyBag", &l_bOk, 0);
    m_sAnimalCompanionName = a_pGFF->ReadFieldCTavString(a_pStruct, "CompanionName", &l_bOk);
    m_sFamiliarName = a_pGFF->ReadFieldCTavString(a_pStruct, "FamiliarName", &l_bOk);
    // The appearance goes back through the pointer, as it is not kept here; SaveStatsToGff gets it
    // as an argument for the same reason.
    const uint16_t l_nAppearance = a_pGFF->ReadFieldWORD(a_pStruct, "Appearance_Type", &l_bOk, 0);
    if (a_pAppearanceType != nullptr) {
        *a_pAppearanceType = l_nAppearance;
    }
    // Emptied even when the file has no FeatList, so feats from an earlier read do not remain.
    m_lstFeats.SetSize(0);
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "FeatList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                m_lstFeats.Add(a_pGFF->ReadFieldWORD(&l_element, "Feat", &l_bOk, 0));
            }
        }
    }
    // Everything below writes into the creature, so fields of the statistics themselves must be
    // read above this point.
    CQDSCreature* l_pOwner = m_pOwner;
    if (l_pOwner == nullptr) {
        return 0;
    }
    l_pOwner->m_nPortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bOk, CQDSObject::kNoPortrait);
    // Read before CurrentHitPoints, whose default it is: a creature stored without current hit
    // points starts at its maximum.
    l_pOwner->m_nBaseMaxHitPoints = a_pGFF->ReadFieldSHORT(a_pStruct, "MaxHitPoints", &l_bOk, 1);
    l_pOwner->m_nCurrentHitPoints = a_pGFF->ReadFieldSHORT(a_pStruct, "CurrentHitPoints", &l_bOk,
                                                           static_cast<int16_t>(l_pOwner->m_nBaseMaxHitPoints));
    l_pOwner->m_bDestroyable = a_pGFF->ReadFieldBYTE(a_pStruct, "IsDestroyable", &l_bOk, 1);
    l_pOwner->m_bRaiseable = a_pGFF->ReadFieldBYTE(a_pStruct, "IsRaiseable", &l_bOk, 0);
    l_pOwner->m_bDeadSelectable = a_pGFF->ReadFieldBYTE(a_pStruct, "DeadSelectable", &l_bOk, 0);
    l_pOwner->m_bImmortal = a_pGFF->ReadFieldBYTE(a_pStruct, "IsImmortal", &l_bOk, 0);
    l_pOwner->m_bLootable = a_pGFF->ReadFieldBYTE(a_pStruct, "Lootable", &l_bOk, 0);
    l_pOwner->m_nDecayTime = a_pGFF->ReadFieldDWORD(a_pStruct, "DecayTime", &l_bOk, 5000);
    const int32_t l_nAILevel = a_pGFF->ReadFieldINT(a_pStruct, "AILevel", &l_bOk, -1);
    // l_bOk must still come from the AILevel read, so no other read may go in between. A missing
    // level or one outside 0 to 4 leaves the owner's level and m_bAILevelSet as they are.
    if (l_bOk != 0 && l_nAILevel >= 0 && l_nAILevel <= 4) {
        // A creature the AI master updates moves to the list of its new level.
        CServerTavApp* l_pApp = GetServerTavApp();
        CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
        // Only an owner whose level is already 0 or higher goes through the master; otherwise the
        // level is just stored.
        if (l_pMaster != nullptr && l_pOwner->m_nAILevel >= 0) {
            l_pMaster->SetAILevel(l_pOwner, l_nAILevel);
        } else {
            l_pOwner->m_nAILevel = l_nAILevel;
        }
        l_pOwner->m_bAILevelSet = 1;
    }
    if (a_pGFF->GetList(&l_list, a_pStruct, "PerceptionList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            const uint32_t l_oidObject = a_pGFF->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
            const uint8_t l_nFlags = a_pGFF->ReadFieldBYTE(&l_element, "PerceptionData", &l_bOk, 0);
            // An entry without a usable id is dropped, while one with flags 0 is still set.
            if (l_oidObject != QD_OBJECT_INVALID) {
                l_pOwner->SetPerceptionEntry(l_oidObject, l_nFlags);
            }
        }
    }
    return 0;
}

int CQDSCreatureStats::SaveStatsToGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, uint16_t a_nAppearanceType)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bIsPC), "IsPC");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bIsDM), "IsDM");
    a_pGFF->WriteFieldWORD(a_pStruct, static_cast<uint16_t>(m_nFactionId), "FactionID");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nRace, "Race");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nGender, "Gender");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sFirstName, "FirstName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLastName, "LastName");
    a_pGFF->WriteFieldCResRef(a_pStruct, m_cConversation, "Conversation");
    a_pGFF->WriteFieldCResRef(a_pStruct, m_cPortrait, "Portrait");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bInterruptable), "Interruptable");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nMovementRate, "MovementRate");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nBodyBag, "BodyBag");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sAnimalCompanionName, "CompanionName");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sFamiliarName, "FamiliarName");
    a_pGFF->WriteFieldWORD(a_pStruct, a_nAppearanceType, "Appearance_Type");
    if (m_pOwner != nullptr) {
        a_pGFF->WriteFieldWORD(a_pStruct, m_pOwner->m_nPortraitId, "PortraitId");
        a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(m_pOwner->m_nBaseMaxHitPoints), "MaxHitPoints");
        a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(m_pOwner->m_nCurrentHitPoints), "CurrentHitPoints");
    }
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "FeatList");
    for (int32_t i = 0; i < m_lstFeats.num; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, qdscreaturestats_file::kFeatElement)) {
            a_pGFF->WriteFieldWORD(&l_element, m_lstFeats[i], "Feat");
        }
    }
    a_pGFF->AddList(&l_list, a_pStruct, "ClassList");
    // Each class goes out with its full level; negative levels are not written, and ReadClassLists
    // sets them to 0.
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, qdscreaturestats_file::kClassElement)) {
            a_pGFF->WriteFieldINT(&l_element, m_aClasses[i].m_nClass, "Class");
            a_pGFF->WriteFieldSHORT(&l_element, m_aClasses[i].m_nLevel, "ClassLevel");
        }
    }
    return 1;
}

// Returns 0 and keeps the present classes when there is no ClassList; otherwise the list replaces
// them.
int CQDSCreatureStats::ReadClassLists(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int /*a_nUnused*/)
{
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || a_pStruct == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "ClassList")) {
        return 0;
    }
    m_nNumClasses = 0;
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount && m_nNumClasses < kClassEntries; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        int32_t l_bOk = 0;
        const int32_t l_nClass = a_pGFF->ReadFieldINT(&l_element, "Class", &l_bOk, -1);
        const int16_t l_nLevel = a_pGFF->ReadFieldSHORT(&l_element, "ClassLevel", &l_bOk, 0);
        if (l_nClass < 0 || l_nClass > 0xfe) {
            continue;
        }
        // The count grows only for accepted elements, so the entries stay without gaps: classes 4,
        // -1, 7 end up as 4 and 7 in entries 0 and 1.
        ClassEntry& r_entry = m_aClasses[m_nNumClasses++];
        r_entry.m_nClass = static_cast<uint8_t>(l_nClass);
        // Clamped to the byte that holds it: -3 becomes 0 and 300 becomes 255, where a bare cast
        // would give 253 and 44.
        r_entry.m_nLevel = static_cast<uint8_t>(l_nLevel < 0 ? 0 : (l_nLevel > 255 ? 255 : l_nLevel));
        r_entry.m_nNegativeLevels = 0;
    }
    return 1;
}

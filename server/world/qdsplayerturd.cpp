/*
 * Keeps what a character leaves behind when its player goes, and gives it back when the character
 * returns. CreateFromCharacter copies the state out of the creature, SaveTurd and LoadTurd carry
 * it through a GFF structure, and RestoreCharacter puts it on a creature again. While the record
 * stands in an area it is listed both there and in the module's tag table, and AddToArea and
 * RemoveFromArea keep the two in step with m_oidArea. The explored maps are two parallel lists,
 * area ids and blocks, which must stay equally long because saving, loading and restoring pair
 * them by index.
 */
#include "serverworld/qdsplayerturd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsplayerturd_detail {

// Struct ids that SaveTurd gives the elements of the two reputation lists. LoadTurd walks those
// lists by index and does not check the ids.
constexpr uint32_t kRepStruct = 43962;
constexpr uint32_t kPersonalRepStruct = 47787;
// Marks "no object": m_oidArea holds it after RemoveFromArea, and a personal reputation entry
// without a TURD_PR_ObjId field gets it as default.
constexpr uint32_t kNoTurdObject = 0x7f000000;

// The bytes of a VOID field when it holds exactly a_nExpected of them; false otherwise (missing,
// shorter or longer).
bool ReadExactVoid(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nExpected,
                   std::string& r_sBytes)
{
    // One byte more than expected tells a longer field apart; two fills tell where the stored
    // bytes end, as the reader does not report the stored length.
    std::string l_sZeros(a_nExpected + 1, '\0');
    // Stored bytes overwrite both fills alike, while the untouched rest stays 0x00 in one and 0xff
    // in the other, so the first difference marks the end. With 4 expected, 3 stored bytes differ
    // at index 3 and give length 3, 4 give length 4, and 5 or more agree throughout and give
    // length 5; only the 4 is accepted.
    std::string l_sOnes(a_nExpected + 1, '\xff');
    int32_t l_bOk = 0;
    a_pGFF->ReadFieldVOID(a_pStruct, l_sZeros.data(), a_nExpected + 1, a_pLabel, &l_bOk);
    if (l_bOk == 0) {
        return false;
    }
    a_pGFF->ReadFieldVOID(a_pStruct, l_sOnes.data(), a_nExpected + 1, a_pLabel, &l_bOk);
    uint32_t l_nLength = 0;
    // The bound is tested before the bytes are compared, which keeps the index inside the
    // a_nExpected + 1 bytes of each buffer.
    while (l_nLength <= a_nExpected && l_sZeros[l_nLength] == l_sOnes[l_nLength]) {
        ++l_nLength;
    }
    if (l_nLength != a_nExpected) {
        return false;
    }
    // The spare byte is cut off here. r_sBytes is written only on success, so a failed read leaves
    // the caller's string as it was.
    r_sBytes = l_sZeros.substr(0, a_nExpected);
    return true;
}

// Converting a float outside the int32_t range is undefined in C++, so such values are clamped
// first. Values in range lose their fraction toward zero: 7.9 becomes 7 and -7.9 becomes -7.
int32_t DurationToInt(float a_fDuration)
{
    // The comparison is negated so that NaN, which fails every ordering test, also lands in this
    // branch; there it is told apart by being unequal to itself and becomes 0.
    if (!(a_fDuration > -2147483648.0f)) {
        return a_fDuration != a_fDuration ? 0 : INT32_MIN;
    }
    // 2147483647 has no exact float and rounds up to 2147483648, so >= catches the first value
    // that would not fit. The largest float below it, 2147483520, still converts.
    return a_fDuration >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(a_fDuration);
}

}  // namespace qdsplayerturd_detail

using namespace qdsplayerturd_detail;

CQDSPlayerTurd::CQDSPlayerTurd(uint32_t a_oidSelf) : CQDSObject(QD_OBJECT_TYPE_SOUND, a_oidSelf, 0, 1) {}

// Leaving the area first keeps the id of a destroyed record out of the area's list and the tag
// table.
CQDSPlayerTurd::~CQDSPlayerTurd()
{
    RemoveFromArea();
}

void CQDSPlayerTurd::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData,
                                  uint32_t /*a_nDay*/, uint32_t /*a_nTimeOfDay*/)
{
    // A record does nothing with events, but what travels with one is the receiver's to free.
    if (CServerAIMaster* l_pMaster = AIMaster(); l_pMaster != nullptr && a_pEventData != nullptr) {
        l_pMaster->ClearEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
    }
}

// The old place is given up first, so moving a record never leaves it listed in two areas. A null
// area therefore just takes the record out of the world.
void CQDSPlayerTurd::AddToArea(CQDSArea* a_pArea, int a_bRunScripts)
{
    RemoveFromArea();
    if (a_pArea == nullptr) {
        return;
    }
    m_oidArea = a_pArea->m_idSelf;
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
    CServerTavApp* l_pApp = App();
    if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
        // The entry is removed later under whatever m_sTag holds then, so the tag must not change
        // while the record is in an area.
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
}

void CQDSPlayerTurd::RemoveFromArea()
{
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
        CServerTavApp* l_pApp = App();
        if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
            l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
        }
    }
    // Reset outside the branch, so an id whose area can no longer be found is cleared too.
    m_oidArea = kNoTurdObject;
}

// The record gets its own copy, independent of the creature's list. A null argument drops the list
// held so far, which SaveTurd treats differently from an empty one.
void CQDSPlayerTurd::SetReputationList(const CTavArrayList<int32_t>* a_pList)
{
    m_pReputation = a_pList != nullptr ? std::make_unique<CTavArrayList<int32_t>>(*a_pList) : nullptr;
}

void CQDSPlayerTurd::SetPersonalReputationList(const CTavArrayList<CQDSPersonalReputation>* a_pList)
{
    m_pPersonalReputation =
        a_pList != nullptr ? std::make_unique<CTavArrayList<CQDSPersonalReputation>>(*a_pList) : nullptr;
}

// Appends to m_lstEffects without clearing it, so a second call would double the effects. Each
// effect is duplicated, because the record has to outlive the creature it came from. Null entries
// are skipped, so indexes here need not match those of the source list.
void CQDSPlayerTurd::CopyEffectList(const CTavArrayList<CGameEffect*>& a_effects)
{
    for (int32_t i = 0; i < a_effects.num; ++i) {
        if (a_effects[i] == nullptr) {
            continue;
        }
        auto* l_pCopy = new CGameEffect(1);
        l_pCopy->CopyEffect(a_effects[i], 0);
        m_lstEffects.Add(l_pCopy);
    }
}

// Replaces both map lists with copies. Each non-null block must hold at least kMapBlock bytes, as
// that many are read from it.
void CQDSPlayerTurd::SetMapData(int32_t a_nAreas, const uint32_t* a_pAreaIds, const uint8_t* const* a_pBlocks)
{
    m_aMapAreas.clear();
    m_aMapBlocks.clear();
    // A null array ends the loop before its first pass, leaving the record without maps.
    for (int32_t i = 0; i < a_nAreas && a_pAreaIds != nullptr && a_pBlocks != nullptr; ++i) {
        m_aMapAreas.push_back(a_pAreaIds[i]);
        CMapBlock l_block{};
        // An area without a block still gets one, filled with zeros, so that ids and blocks keep
        // the same length.
        if (a_pBlocks[i] != nullptr) {
            std::copy(a_pBlocks[i], a_pBlocks[i] + kMapBlock, l_block.begin());
        }
        m_aMapBlocks.push_back(l_block);
    }
}

// Returns 1 for consistent map data, including none at all, and 0 otherwise. The new entries are
// gathered in local vectors and moved in at the end, so a failure halfway leaves both lists empty
// rather than partly filled.
int CQDSPlayerTurd::LoadMapData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    m_aMapAreas.clear();
    m_aMapBlocks.clear();
    int32_t l_bOk = 0;
    const int32_t l_nCount = a_pGFF->ReadFieldINT(a_pStruct, "Mod_MapNumAreas", &l_bOk, 0);
    CResGFFListRef l_list;
    // A missing list counts as zero elements and a missing Mod_MapNumAreas reads as 0, so a
    // structure with neither loads as a record without maps.
    const uint32_t l_nElements = a_pGFF->GetList(&l_list, a_pStruct, "Mod_MapDataList") ? a_pGFF->GetListCount(&l_list)
                                                                                        : 0;
    // The sign is tested before the cast, since -1 would turn into 4294967295 as unsigned.
    if (l_nCount < 0 || static_cast<uint32_t>(l_nCount) != l_nElements) {
        return 0;
    }
    if (l_nCount == 0) {
        return 1;
    }
    std::string l_sIds;
    // All ids sit in one field at four bytes each, so three areas need exactly 12 bytes.
    if (!ReadExactVoid(a_pGFF, a_pStruct, "Mod_MapAreasData", static_cast<uint32_t>(l_nCount) * 4, l_sIds)) {
        return 0;
    }
    std::vector<uint32_t> l_areas;
    std::vector<CMapBlock> l_blocks;
    for (uint32_t i = 0; i < l_nElements; ++i) {
        CResGFFStructRef l_element;
        std::string l_sBlock;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i) ||
            !ReadExactVoid(a_pGFF, &l_element, "Mod_MapData", kMapBlock, l_sBlock)) {
            return 0;
        }
        uint32_t l_oidArea = 0;
        for (uint32_t b = 0; b < 4; ++b) {
            // The ids are stored low byte first, as SaveTurd writes them: bytes 01 02 00 00 give
            // 513. The inner cast to uint8_t matters because char may be signed, and a byte such
            // as 0x80 would otherwise set all the higher bits.
            l_oidArea |= static_cast<uint32_t>(static_cast<uint8_t>(l_sIds[i * 4 + b])) << (8 * b);
        }
        CMapBlock l_block{};
        std::copy(l_sBlock.begin(), l_sBlock.end(), l_block.begin());
        l_areas.push_back(l_oidArea);
        l_blocks.push_back(l_block);
    }
    m_aMapAreas = std::move(l_areas);
    m_aMapBlocks = std::move(l_blocks);
    return 1;
}

// Returns 0 for null arguments, an area that is not found, or inconsistent map data. Fields read
// before such a failure stay set, but the record has not been added to the area. Reputation
// entries are appended to lists already present, so this suits a newly made record.
int CQDSPlayerTurd::LoadTurd(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    m_sCommunityName = a_pGFF->ReadFieldCTavString(a_pStruct, "TURD_CommntyName", &l_bOk);
    m_sFirstName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "TURD_FirstName", &l_bOk);
    m_sLastName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "TURD_LastName", &l_bOk);
    m_oidPlayer = a_pGFF->ReadFieldDWORD(a_pStruct, "TURD_PlayerID", &l_bOk, 0);
    m_nCalendarDay = a_pGFF->ReadFieldDWORD(a_pStruct, "TURD_CalendarDay", &l_bOk, 0);
    m_nTimeOfDay = a_pGFF->ReadFieldDWORD(a_pStruct, "TURD_TimeOfDay", &l_bOk, 0);
    const uint32_t l_oidArea = a_pGFF->ReadFieldDWORD(a_pStruct, "TURD_AreaId", &l_bOk, 0);
    CServerTavApp* l_pApp = App();
    // The area is looked up by its id, so the areas must be loaded before the records that stand
    // in them.
    CQDSArea* l_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(l_oidArea) : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    // The map data is checked before the record takes any place in the world.
    if (LoadMapData(a_pGFF, a_pStruct) == 0) {
        Log(CTavString("CQDSPlayerTurd::LoadTurd: map data does not add up, record dropped\n"));
        return 0;
    }
    const char* const l_aPosition[] = {"TURD_PositionX", "TURD_PositionY", "TURD_PositionZ"};
    const char* const l_aOrientation[] = {"TURD_OrientatX", "TURD_OrientatY", "TURD_OrientatZ"};
    for (int i = 0; i < 3; ++i) {
        m_vPosition[i] = a_pGFF->ReadFieldFLOAT(a_pStruct, l_aPosition[i], &l_bOk, 0.0f);
        m_vOrientation[i] = a_pGFF->ReadFieldFLOAT(a_pStruct, l_aOrientation[i], &l_bOk, 0.0f);
    }
    // Position and orientation are filled in before this call, so the area receives the record
    // already at its final place.
    AddToArea(l_pArea, 0);

    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "TURD_RepList")) {
        // The list is created even when the stored one has no elements, which keeps an empty list
        // distinct from an absent one across save and load.
        if (m_pReputation == nullptr) {
            m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
        }
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                m_pReputation->Add(a_pGFF->ReadFieldINT(&l_element, "TURD_RepAmount", &l_bOk, 0));
            }
        }
    }
    if (a_pGFF->GetList(&l_list, a_pStruct, "TURD_PersonalRep")) {
        if (m_pPersonalReputation == nullptr) {
            m_pPersonalReputation = std::make_unique<CTavArrayList<CQDSPersonalReputation>>();
        }
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            CQDSPersonalReputation l_entry;
            l_entry.m_nDay = a_pGFF->ReadFieldDWORD(&l_element, "TURD_PR_Day", &l_bOk, 0);
            l_entry.m_nTimeOfDay = a_pGFF->ReadFieldDWORD(&l_element, "TURD_PR_Time", &l_bOk, 0);
            l_entry.m_oidObject = a_pGFF->ReadFieldDWORD(&l_element, "TURD_PR_ObjId", &l_bOk, kNoTurdObject);
            l_entry.m_nAmount = a_pGFF->ReadFieldINT(&l_element, "TURD_PR_Amount", &l_bOk, 0);
            l_entry.m_bDecays = a_pGFF->ReadFieldBYTE(&l_element, "TURD_PR_Decays", &l_bOk, 0);
            // SaveTurd stores the duration as a whole number, so 12.75 comes back as 12.0.
            l_entry.m_fDuration = static_cast<float>(a_pGFF->ReadFieldINT(&l_element, "TURD_PR_Duration", &l_bOk, 0));
            m_pPersonalReputation->Add(l_entry);
        }
    }
    LoadEffectList(a_pGFF, a_pStruct);
    LoadLocalVariables(a_pGFF, a_pStruct);
    return 1;
}

// Writes the fields LoadTurd reads, under the same labels, and returns 0 only for null arguments.
// TURD_AreaId comes from m_oidArea, so the record should be in an area when saved, or LoadTurd
// will have no area to find.
int CQDSPlayerTurd::SaveTurd(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sCommunityName, "TURD_CommntyName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sFirstName, "TURD_FirstName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLastName, "TURD_LastName");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidPlayer, "TURD_PlayerID");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nCalendarDay, "TURD_CalendarDay");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nTimeOfDay, "TURD_TimeOfDay");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidArea, "TURD_AreaId");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "TURD_PositionX");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "TURD_PositionY");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "TURD_PositionZ");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "TURD_OrientatX");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "TURD_OrientatY");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "TURD_OrientatZ");
    CResGFFListRef l_list;
    // The pointer is tested first, so a record without a reputation list writes no TURD_RepList at
    // all.
    if (m_pReputation != nullptr && a_pGFF->AddList(&l_list, a_pStruct, "TURD_RepList")) {
        for (int32_t i = 0; i < m_pReputation->num; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->AddListElement(&l_element, &l_list, kRepStruct)) {
                a_pGFF->WriteFieldINT(&l_element, (*m_pReputation)[i], "TURD_RepAmount");
            }
        }
    }
    // Here the list is added before the pointer is tested, so TURD_PersonalRep is written even
    // without entries. An absent personal list therefore loads back as an empty one.
    if (a_pGFF->AddList(&l_list, a_pStruct, "TURD_PersonalRep") && m_pPersonalReputation != nullptr) {
        for (int32_t i = 0; i < m_pPersonalReputation->num; ++i) {
            const CQDSPersonalReputation& r_entry = (*m_pPersonalReputation)[i];
            CResGFFStructRef l_element;
            if (!a_pGFF->AddListElement(&l_element, &l_list, kPersonalRepStruct)) {
                continue;
            }
            a_pGFF->WriteFieldDWORD(&l_element, r_entry.m_nDay, "TURD_PR_Day");
            a_pGFF->WriteFieldDWORD(&l_element, r_entry.m_nTimeOfDay, "TURD_PR_Time");
            a_pGFF->WriteFieldDWORD(&l_element, r_entry.m_oidObject, "TURD_PR_ObjId");
            a_pGFF->WriteFieldINT(&l_element, r_entry.m_nAmount, "TURD_PR_Amount");
            // Any nonzero flag is written as 1.
            a_pGFF->WriteFieldBYTE(&l_element, r_entry.m_bDecays != 0 ? 1 : 0, "TURD_PR_Decays");
            a_pGFF->WriteFieldINT(&l_element, DurationToInt(r_entry.m_fDuration), "TURD_PR_Duration");
        }
    }
    const auto l_nAreas = static_cast<int32_t>(m_aMapAreas.size());
    // LoadMapData compares this count with the number of Mod_MapDataList elements and rejects the
    // record if they differ.
    a_pGFF->WriteFieldINT(a_pStruct, l_nAreas, "Mod_MapNumAreas");
    std::string l_sIds;
    for (uint32_t l_oidArea : m_aMapAreas) {
        for (uint32_t b = 0; b < 4; ++b) {
            // Shifting and masking fixes the byte order whatever the machine's own: 513 is written
            // as 01 02 00 00.
            l_sIds.push_back(static_cast<char>((l_oidArea >> (8 * b)) & 0xff));
        }
    }
    // Without areas this field is empty, which does no harm on loading because LoadMapData returns
    // at a count of 0 before reading it.
    a_pGFF->WriteFieldVOID(a_pStruct, l_sIds.data(), static_cast<uint32_t>(l_sIds.size()), "Mod_MapAreasData");
    if (a_pGFF->AddList(&l_list, a_pStruct, "Mod_MapDataList")) {
        for (size_t i = 0; i < m_aMapBlocks.size(); ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i))) {
                a_pGFF->WriteFieldVOID(&l_element, m_aMapBlocks[i].data(), kMapBlock, "Mod_MapData");
            }
        }
    }
    SaveEffectList(a_pGFF, a_pStruct);
    SaveLocalVariables(a_pGFF, a_pStruct);
    return 1;
}

// ---- A player leaves, the character comes back ----

std::unique_ptr<CQDSPlayerTurd> CQDSPlayerTurd::CreateFromCharacter(CQDSCreature* a_pCreature,
                                                                    const CTavString& a_sPlayerName, uint32_t a_nDay,
                                                                    uint32_t a_nTime)
{
    // A null creature gives a null record, so the caller has to test the result.
    if (a_pCreature == nullptr) {
        return nullptr;
    }
    auto l_pTurd = std::make_unique<CQDSPlayerTurd>(QD_OBJECT_INVALID);
    l_pTurd->m_sCommunityName = a_sPlayerName;
    l_pTurd->m_sFirstName = a_pCreature->GetFirstName();
    l_pTurd->m_sLastName = a_pCreature->GetLastName();
    // The player id kept here is the creature's own object id.
    l_pTurd->m_oidPlayer = a_pCreature->m_idSelf;
    l_pTurd->m_nCalendarDay = a_nDay;
    l_pTurd->m_nTimeOfDay = a_nTime;
    l_pTurd->SetReputationList(a_pCreature->m_pReputation.get());
    l_pTurd->SetPersonalReputationList(&a_pCreature->m_lstPersonalReputation);
    // The place is copied but m_oidArea is not set, and the record joins no area here; that is
    // left to a later AddToArea.
    for (int i = 0; i < 3; ++i) {
        l_pTurd->m_vPosition[i] = a_pCreature->m_vPosition[i];
        l_pTurd->m_vOrientation[i] = a_pCreature->m_vOrientation[i];
    }
    l_pTurd->CopyLocalVariables(a_pCreature->m_cLocalVariables);
    l_pTurd->CopyEffectList(a_pCreature->m_lstEffects);
    // These pointers only borrow the creature's blocks. SetMapData copies the bytes before they go
    // out of use.
    std::vector<const uint8_t*> l_blocks;
    for (const auto& r_pBlock : a_pCreature->m_lstExploredBlocks) {
        l_blocks.push_back(r_pBlock.get());
    }
    // The shorter of the two lists decides, so five areas with four blocks keep four pairs and
    // neither array is read past its end.
    const int32_t l_nAreas =
        std::min<int32_t>(a_pCreature->m_aExploredAreas.num, static_cast<int32_t>(l_blocks.size()));
    l_pTurd->SetMapData(l_nAreas, a_pCreature->m_aExploredAreas.element, l_blocks.data());
    return l_pTurd;
}

// Gives the creature its reputations, remembered place, local variables and explored maps. The
// effects are not handed over here.
void CQDSPlayerTurd::RestoreCharacter(CQDSCreature* a_pCreature)
{
    if (a_pCreature == nullptr) {
        return;
    }
    // A record without a list leaves the creature's own reputation as it is.
    if (auto l_pList = TakeReputationList()) {
        a_pCreature->m_pReputation = std::move(l_pList);
    }
    if (auto l_pPersonal = TakePersonalReputationList()) {
        a_pCreature->m_lstPersonalReputation = *l_pPersonal;
    }
    // The record's place is where the character is remembered to stand: placing the player in
    // the world takes it from there, and the creature is in no area yet.
    a_pCreature->m_oidRememberedArea = m_oidArea;
    for (int i = 0; i < 3; ++i) {
        a_pCreature->m_vRememberedPosition[i] = m_vPosition[i];
    }
    a_pCreature->m_bAreaChangePending = 0;
    a_pCreature->SetOrientation(m_vOrientation[0], m_vOrientation[1], m_vOrientation[2]);
    a_pCreature->CopyLocalVariables(m_cLocalVariables);
    // The maps are replaced, not merged. Both lists are emptied together because they are paired
    // by index.
    a_pCreature->m_aExploredAreas.SetSize(0);
    a_pCreature->m_lstExploredBlocks.clear();
    for (size_t i = 0; i < m_aMapAreas.size(); ++i) {
        // The creature owns each block through its own pointer, so every block gets a separate
        // allocation of kMapBlock bytes.
        auto l_pBlock = std::make_unique<uint8_t[]>(kMapBlock);
        std::copy(m_aMapBlocks[i].begin(), m_aMapBlocks[i].end(), l_pBlock.get());
        a_pCreature->m_aExploredAreas.Add(m_aMapAreas[i]);
        a_pCreature->m_lstExploredBlocks.push_back(std::move(l_pBlock));
    }
}

// An index outside the list answers false instead of reading past it. Only a flag of exactly 1
// counts as set.
bool CQDSPlayerTurd::IsEffectSkippedOnLoad(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_lstEffects.num && m_lstEffects[a_nIndex]->m_bSkipOnLoad == 1;
}

// The creature's own part of its GFF structure (the statistics write and read theirs first):
//
//   "DisplayName" CTavString (only when set), "DetectMode", "StealthMode" BYTE, "MasterID" DWORD,
//   "CreatureSize" INT, "IsDestroyable", "IsRaiseable", "DeadSelectable", "IsCommandable",
//   "IsImmortal", "Lootable" BYTE, "BodyBagId", "DecayTime" DWORD, "TemplateResRef" ResRef,
//   "AILevel" INT (only when set explicitly), 13 script ResRefs, "Equip_ItemList" (not while
//   polymorphed; struct id = slot bit), "ItemList" (struct id 0, with "Repos_PosX"/"Repos_Posy"),
//   "PerceptionList", "CombatRoundData" Struct 51930, "AreaId", "SitObject" DWORD,
//   "AmbientAnimState", "CreatnScrptFird", "PM_IsPolymorphed" BYTE (+ the "PM_" fields),
//   "Listening" BYTE, "ExpressionList", X/Y/Z position and orientation FLOATs, "AnimationDay",
//   "AnimationTime" DWORD, "AssociateList" (on request), "EncounterObject" DWORD, "QBList".
// The position and facing are read by the callers, which decide where the creature goes.
//
// Beside it, written by the callers that store creatures: "PersonalRepList" (44013 { "Day",
// "Time", "ObjectId" DWORD, "Amount" INT, "Decays" BYTE, "Duration" INT }), "ReputationList"
// (47837 { "Amount" INT }) and, for a player's entry, the explored map: "Mod_MapNumAreas" INT,
// "Mod_MapAreasData" VOID (4 bytes per area id, little-endian), "Mod_MapDataList" (struct id =
// index { "Mod_MapData" VOID of 128 bytes }).
//
// Creature files come from modules, saved games and uploaded characters: every count is capped,
// every id that is already taken is refused or replaced, and a dropped element is logged.
#include <cstdio>
#include <cstring>
#include <string>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdslistenpattern.h"
#include "serverworld/qdsbarter.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"

namespace qdscreature_file {

using qdscreature_internal::App;
using qdscreature_internal::Log;

// Writes a creature into a GFF structure and rebuilds it from one. SaveCreature and LoadCreature
// are the main pair, and their helpers must agree on labels, struct ids and list order. Loading
// reads the statistics first, then scripts, items, polymorph data and associates, because later
// steps rely on what earlier ones set up. Associates recurse: each is written and read as a
// creature of its own inside its master's list, with a shared depth counter limiting the reading
// side. Reputation and explored map data have separate pairs, which a storing caller invokes
// besides the main one.
constexpr uint32_t kCombatRoundStruct = 51930;
constexpr uint32_t kPersonalRepStruct = 44013;
constexpr uint32_t kReputationStruct = 47837;
// Slot indexes 0 to 13 add to the equipped weight when EquipLoadedItem fills them; higher indexes
// do not.
constexpr int32_t kOrdinarySlots = 14;
// Associates nest inside their master's structure; deeper nesting than any party holds is cut so
// that a hostile file cannot exhaust the stack.
constexpr int kMaxAssociateDepth = 8;
// Global because each nesting level is read by a different creature object. It is a plain counter,
// so creatures must not be loaded on two threads at once.
int g_nAssociateDepth = 0;

// The position in this table is the script index in m_sScripts, for saving and loading alike.
// Moving a label would attach existing files' scripts to other events.
const char* const kScriptLabels[CQDSCreature::kScripts] = {
    "ScriptHeartbeat", "ScriptOnNotice",  "ScriptSpellAt", "ScriptAttacked",   "ScriptDamaged",
    "ScriptDisturbed", "ScriptEndRound",  "ScriptDialogue", "ScriptSpawn",     "ScriptRested",
    "ScriptDeath",     "ScriptUserDefine", "ScriptOnBlocked"};

// The format must hold exactly one conversion for an unsigned 32-bit value, such as %u or %x. Text
// beyond 159 characters is cut off, still terminated.
CTavString Format(const char* a_pFormat, uint32_t a_nValue)
{
    char l_aBuffer[160];
    std::snprintf(l_aBuffer, sizeof(l_aBuffer), a_pFormat, a_nValue);
    return CTavString(l_aBuffer);
}

// Compares the pointer and not just the presence of the id, so an object whose id belongs to
// somebody else counts as unregistered.
bool IsRegistered(const CQDGameObject* a_pObject)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->GetGameObject(a_pObject->m_idSelf) == a_pObject;
}

// The invalid id never exists, so an element that stores no id is not mistaken for a clash.
bool ObjectExists(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    return a_oidObject != QD_OBJECT_INVALID && l_pApp != nullptr && l_pApp->GetGameObject(a_oidObject) != nullptr;
}

// The stored length of a VOID field, up to a_nMaxBytes. The reader copies min(stored, buffer)
// bytes and does not report the stored length: two reads into buffers filled with different
// bytes agree exactly on the bytes that were copied.
uint32_t VoidFieldLength(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nMaxBytes,
                         std::string& r_sBytes)
{
    // A limit of zero, as for a map without areas, ends here without a read. This and a missing
    // field both return 0 and leave the output string untouched.
    if (a_nMaxBytes == 0) {
        return 0;
    }
    std::string l_sZeros(a_nMaxBytes, '\0');
    std::string l_sOnes(a_nMaxBytes, '\xff');
    int32_t l_bOk = 0;
    a_pGFF->ReadFieldVOID(a_pStruct, l_sZeros.data(), a_nMaxBytes, a_pLabel, &l_bOk);
    if (l_bOk == 0) {
        return 0;
    }
    a_pGFF->ReadFieldVOID(a_pStruct, l_sOnes.data(), a_nMaxBytes, a_pLabel, &l_bOk);
    uint32_t l_nLength = 0;
    // With a limit of 8 and 5 stored bytes, the last three stay 0x00 in one buffer and 0xff in the
    // other, so the count stops at 5. Stored bytes of either value do no harm, since both buffers
    // receive them alike.
    while (l_nLength < a_nMaxBytes && l_sZeros[l_nLength] == l_sOnes[l_nLength]) {
        ++l_nLength;
    }
    r_sBytes = l_sZeros.substr(0, l_nLength);
    return l_nLength;
}

}  // namespace qdscreature_file

using namespace qdscreature_file;

// ---- Saving ----

int CQDSCreature::SaveCreature(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bWithAssociates,
                               int a_bDesiredPlacement, int a_nItemFlag)
{
    // Returns 0 without writing for a null argument and 1 otherwise, even if a list element could
    // not be added; such an element is simply left out.
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    if (m_pStats != nullptr) {
        m_pStats->SaveStats(a_pGFF, a_pStruct);
    }
    if (!m_sDisplayName.IsEmpty()) {
        a_pGFF->WriteFieldCTavString(a_pStruct, m_sDisplayName, "DisplayName");
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nDetectMode, "DetectMode");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nStealthMode, "StealthMode");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidMaster, "MasterID");
    a_pGFF->WriteFieldINT(a_pStruct, m_nCreatureSize, "CreatureSize");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bDestroyable), "IsDestroyable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bRaiseable), "IsRaiseable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bDeadSelectable), "DeadSelectable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bCommandable), "IsCommandable");
    // A player character is never saved immortal; a creature a player merely possesses keeps it.
    const bool l_bPlayersOwn = (m_pStats != nullptr && m_pStats->m_bIsPC != 0) || GetIsPossessedFamiliar();
    a_pGFF->WriteFieldBYTE(a_pStruct, l_bPlayersOwn ? 0 : static_cast<uint8_t>(m_bImmortal), "IsImmortal");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bLootable), "Lootable");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidBodyBag, "BodyBagId");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nDecayTime, "DecayTime");
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sTemplateResRef), "TemplateResRef");
    if (m_bAILevelSet != 0) {
        a_pGFF->WriteFieldINT(a_pStruct, m_nAILevel, "AILevel");
    }
    for (int i = 0; i < kScripts; ++i) {
        a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[i]), kScriptLabels[i]);
    }
    // An open trade ends before the items are written, so offered items are saved back home.
    if (CQDSBarter* l_pBarter = GetBarter(0); l_pBarter != nullptr && l_pBarter->m_oidOther != QD_OBJECT_INVALID) {
        l_pBarter->CloseBarter();
    }

    CResGFFListRef l_list;
    // While the creature is polymorphed its worn items are not written here; the items remembered
    // from before the change go into PM_ItemList further down.
    if (m_bPolymorphed == 0) {
        a_pGFF->AddList(&l_list, a_pStruct, "Equip_ItemList");
        for (int i = 0; i < CQDSEquippedItems::kSlots; ++i) {
            // The slot bit becomes the struct id of the element: index 4 is written as 0x10, and
            // ReadItem turns it back into an index with SlotIndex.
            const uint32_t l_nSlot = 1u << i;
            const uint32_t l_oidItem = m_pEquippedItems->m_aSlots[i];
            // Bits 0x800, 0x1000 and 0x2000 are slots 11, 12 and 13; each has its own flag that
            // leaves its item out of the file.
            if (l_oidItem == QD_OBJECT_INVALID || (l_nSlot == 0x800 && m_bSkipArrows != 0) ||
                (l_nSlot == 0x1000 && m_bSkipBullets != 0) || (l_nSlot == 0x2000 && m_bSkipBolts != 0)) {
                continue;
            }
            CResGFFStructRef l_element;
            if (a_pGFF->AddListElement(&l_element, &l_list, l_nSlot)) {
                // The id is written before the item is looked up, so an id that leads to no item
                // leaves an element holding nothing but that id.
                a_pGFF->WriteFieldDWORD(&l_element, l_oidItem, "ObjectId");
                if (CQDSItem* l_pItem = GetServerItem(l_oidItem)) {
                    l_pItem->SaveItem(a_pGFF, &l_element, a_nItemFlag);
                }
            }
        }
    }
    a_pGFF->AddList(&l_list, a_pStruct, "ItemList");
    // Oldest first: reading adds each item at the head, so the list comes back in its order.
    for (int32_t i = m_pItemRepository->GetItemCount() - 1; i >= 0; --i) {
        CQDSItem* l_pItem = m_pItemRepository->GetItemAtPos(i);
        CResGFFStructRef l_element;
        if (l_pItem != nullptr && a_pGFF->AddListElement(&l_element, &l_list, 0)) {
            a_pGFF->WriteFieldDWORD(&l_element, l_pItem->m_idSelf, "ObjectId");
            l_pItem->SaveItem(a_pGFF, &l_element, a_nItemFlag);
            a_pGFF->WriteFieldWORD(&l_element, l_pItem->m_nRepositoryPosX, "Repos_PosX");
            a_pGFF->WriteFieldWORD(&l_element, l_pItem->m_nRepositoryPosY, "Repos_Posy");
        }
    }
    a_pGFF->AddList(&l_list, a_pStruct, "PerceptionList");
    for (int32_t i = 0; i < m_lstPerception.num; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, 0)) {
            const uint8_t l_nFlags = m_lstPerception[i].m_nFlags;
            a_pGFF->WriteFieldDWORD(&l_element, m_lstPerception[i].m_oidObject, "ObjectId");
            // The low four bits are kept and bit 4 is folded into bit 1: flags 0x11 become 0x01 |
            // 0x02 = 0x03. Higher bits are not stored.
            a_pGFF->WriteFieldBYTE(&l_element, static_cast<uint8_t>((l_nFlags & 0x0f) | ((l_nFlags >> 3) & 0x02)),
                                   "PerceptionData");
        }
    }
    CResGFFStructRef l_round;
    // Written for each creature, but LoadCreature uses it just when reading a saved state.
    if (a_pGFF->AddStruct(&l_round, a_pStruct, "CombatRoundData", kCombatRoundStruct)) {
        m_pCombatRound->SaveCombatRound(a_pGFF, &l_round);
    }
    // This choice and the one for the position below must follow the same flag, or the file would
    // pair one area with coordinates from another. The orientation has no desired counterpart and
    // is always the current one.
    a_pGFF->WriteFieldDWORD(a_pStruct, a_bDesiredPlacement != 0 ? m_oidDesiredArea : m_oidArea, "AreaId");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidOpenSitObject, "SitObject");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nAmbientAnimState, "AmbientAnimState");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bSpawnScriptFired), "CreatnScrptFird");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bPolymorphed), "PM_IsPolymorphed");
    if (m_bPolymorphed != 0) {
        a_pGFF->AddList(&l_list, a_pStruct, "PM_ItemList");
        // Empty entries are written as well, because ReadPolymorph puts element i back into entry
        // i; skipping one would shift those after it.
        for (uint32_t l_oidItem : m_aPrePolyItems) {
            CResGFFStructRef l_element;
            if (a_pGFF->AddListElement(&l_element, &l_list, 0)) {
                a_pGFF->WriteFieldDWORD(&l_element, l_oidItem, "ObjectId");
                if (CQDSItem* l_pItem = GetServerItem(l_oidItem)) {
                    l_pItem->SaveItem(a_pGFF, &l_element, a_nItemFlag);
                }
            }
        }
        a_pGFF->WriteFieldCResRef(a_pStruct, m_sPrePolyPortrait, "PM_Portrait");
        a_pGFF->WriteFieldWORD(a_pStruct, m_nPrePolyPortraitId, "PM_PortraitId");
        a_pGFF->WriteFieldWORD(a_pStruct, m_nPrePolyAppearance, "PM_Appearance");
        a_pGFF->WriteFieldBYTE(a_pStruct, m_nPrePolySTR, "PM_PrePolySTR");
        a_pGFF->WriteFieldBYTE(a_pStruct, m_nPrePolyCON, "PM_PrePolyCON");
        a_pGFF->WriteFieldBYTE(a_pStruct, m_nPrePolyDEX, "PM_PrePolyDEX");
        a_pGFF->WriteFieldSHORT(a_pStruct, m_nPrePolyHP, "PM_PrePolyHP");
        a_pGFF->WriteFieldWORD(a_pStruct, m_nPrePolyRacialType, "PM_RacialType");
        a_pGFF->WriteFieldDWORD64(a_pStruct, m_nPolyACBonusEffect, "PM_ACBonus");
        a_pGFF->WriteFieldDWORD64(a_pStruct, m_nPolyHPBonusEffect, "PM_HPBonus");
        a_pGFF->WriteFieldBYTE(a_pStruct, m_bHadPolymorphFeat, "PM_HasPrePolyCP");
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bListening), "Listening");
    SaveExpressions(a_pGFF, a_pStruct);
    const float* l_pPosition = a_bDesiredPlacement != 0 ? m_vDesiredAreaPosition : m_vPosition;
    a_pGFF->WriteFieldFLOAT(a_pStruct, l_pPosition[0], "XPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, l_pPosition[1], "YPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, l_pPosition[2], "ZPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "XOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "YOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "ZOrientation");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAnimationDay, "AnimationDay");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAnimationTime, "AnimationTime");
    if (a_bWithAssociates != 0) {
        SaveAssociates(a_pGFF, a_pStruct, a_nItemFlag);
    }
    // Once the encounter has been notified the id is left out, and loading then finds the invalid
    // id as the default.
    if (m_bEncounterNotified == 0) {
        a_pGFF->WriteFieldDWORD(a_pStruct, m_oidEncounter, "EncounterObject");
    }
    if (m_pQuickBar != nullptr) {
        SaveQuickBar(a_pGFF, a_pStruct);
    }
    return 1;
}

void CQDSCreature::SavePersonalReputation(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "PersonalRepList");
    for (int32_t i = 0; i < m_lstPersonalReputation.num; ++i) {
        const CQDSPersonalReputation& l_entry = m_lstPersonalReputation[i];
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, kPersonalRepStruct)) {
            a_pGFF->WriteFieldDWORD(&l_element, l_entry.m_nDay, "Day");
            a_pGFF->WriteFieldDWORD(&l_element, l_entry.m_nTimeOfDay, "Time");
            a_pGFF->WriteFieldDWORD(&l_element, l_entry.m_oidObject, "ObjectId");
            a_pGFF->WriteFieldINT(&l_element, l_entry.m_nAmount, "Amount");
            a_pGFF->WriteFieldBYTE(&l_element, static_cast<uint8_t>(l_entry.m_bDecays), "Decays");
            // The fraction is lost: a duration of 2.75 is stored as 2 and comes back as 2.0.
            a_pGFF->WriteFieldINT(&l_element, static_cast<int32_t>(l_entry.m_fDuration), "Duration");
        }
    }
    // The entries carry no key: an amount belongs to its position in the list, so the order has to
    // be kept. A creature without this list writes no field, and reading then leaves the list
    // pointer as it was.
    if (m_pReputation != nullptr) {
        a_pGFF->AddList(&l_list, a_pStruct, "ReputationList");
        for (int32_t i = 0; i < m_pReputation->num; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->AddListElement(&l_element, &l_list, kReputationStruct)) {
                a_pGFF->WriteFieldINT(&l_element, (*m_pReputation)[i], "Amount");
            }
        }
    }
}

void CQDSCreature::SaveAssociates(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_nItemFlag)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "AssociateList");
    for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = qdscreature_internal::CreatureById(m_lstAssociates[i]);
        // Ids that resolve to no creature, and associates of type 7 or 8, are left out of the file
        // altogether.
        if (l_pAssociate == nullptr || l_pAssociate->m_nAssociateType == 7 || l_pAssociate->m_nAssociateType == 8) {
            continue;
        }
        CResGFFStructRef l_element;
        // The struct id carries the associate type, which ReadAssociates takes from there; there
        // is no separate field for it.
        if (!a_pGFF->AddListElement(&l_element, &l_list, l_pAssociate->m_nAssociateType)) {
            continue;
        }
        CQDSCreatureStats* l_pStats = l_pAssociate->m_pStats;
        a_pGFF->WriteFieldDWORD(&l_element, l_pAssociate->m_idSelf, "ObjectId");
        a_pGFF->WriteFieldINT(&l_element, l_pAssociate->m_nLastAssociateCommand, "LastCommand");
        // The same two types are tested in ReadAssociates, so the field is read back exactly for
        // those it is written for.
        if ((l_pAssociate->m_nAssociateType == 5 || l_pAssociate->m_nAssociateType == 6) && l_pStats != nullptr) {
            a_pGFF->WriteFieldINT(&l_element, l_pStats->m_nPreDominationFactionId, "PreDomFactionId");
        }
        // The associate writes its own associates too, which nests the lists. It stores its
        // current area and position, which reading turns into the place it wants to go to.
        l_pAssociate->SaveCreature(a_pGFF, &l_element, 1, 0, a_nItemFlag);
        l_pAssociate->SavePersonalReputation(a_pGFF, &l_element);
        l_pAssociate->SaveObjectState(a_pGFF, &l_element);
        a_pGFF->WriteFieldINT(&l_element, l_pStats != nullptr ? l_pStats->m_nOriginalFactionId : 0, "OrigFactionId");
    }
}

// The ids and the blocks are parallel: id i and list element i describe the same area, so there
// must be a block for each explored area.
void CQDSCreature::SaveMapData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    const int32_t l_nAreas = m_aExploredAreas.num;
    a_pGFF->WriteFieldINT(a_pStruct, l_nAreas, "Mod_MapNumAreas");
    std::string l_sIds;
    for (int32_t i = 0; i < l_nAreas; ++i) {
        const uint32_t l_oidArea = m_aExploredAreas[i];
        for (int b = 0; b < 4; ++b) {
            // Taking the bytes by shifting makes the file independent of the machine's byte order:
            // 0x01020304 is stored as 04 03 02 01.
            l_sIds.push_back(static_cast<char>((l_oidArea >> (8 * b)) & 0xff));
        }
    }
    a_pGFF->WriteFieldVOID(a_pStruct, l_sIds.data(), static_cast<uint32_t>(l_sIds.size()), "Mod_MapAreasData");
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "Mod_MapDataList");
    for (int32_t i = 0; i < l_nAreas; ++i) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i))) {
            a_pGFF->WriteFieldVOID(&l_element, m_lstExploredBlocks[static_cast<size_t>(i)].get(), kExploredBlock,
                                   "Mod_MapData");
        }
    }
}

// ---- Loading ----

int CQDSCreature::LoadCreature(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bSavedState, int a_bIgnoreAreaId,
                               int a_bKeepItemIds, int a_bStatsFlag)
{
    // Statistics must already exist, although saving works without them. After a return of 0 the
    // creature may be partly filled, so it should be discarded, as ReadAssociates does.
    if (a_pGFF == nullptr || a_pStruct == nullptr || m_pStats == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    m_oidArea = a_pGFF->ReadFieldDWORD(a_pStruct, "AreaId", &l_bOk, 0);
    // The caller decides where the creature goes, so the stored area is dropped; ReadAssociates
    // reads it again as the desired area.
    if (a_bIgnoreAreaId != 0) {
        m_oidArea = QD_OBJECT_INVALID;
    }
    m_sTemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bOk).GetResRefStr();
    // A nonzero result means failure here, the reverse of this method's own result. The call also
    // receives the appearance, which ReadItemLists may need to find the creature's size.
    if (m_pStats->ReadStatsFromGff(a_pGFF, a_pStruct, &m_cAppearance, a_bSavedState, a_bStatsFlag) != 0) {
        return 0;
    }
    // A saved state keeps the values just read, while for other sources the derived ones are
    // worked out now, before items are equipped.
    if (a_bSavedState == 0) {
        m_pStats->ComputeDerivedValues();
    }
    m_sDisplayName = a_pGFF->ReadFieldCTavString(a_pStruct, "DisplayName", &l_bOk);
    // The modes are switched on through SetActivity instead of being assigned, and each nonzero
    // byte counts as 1.
    SetActivity(ACTIVITY_DETECT, a_pGFF->ReadFieldBYTE(a_pStruct, "DetectMode", &l_bOk, 0) != 0 ? 1 : 0);
    SetActivity(ACTIVITY_STEALTH, a_pGFF->ReadFieldBYTE(a_pStruct, "StealthMode", &l_bOk, 0) != 0 ? 1 : 0);
    m_bCommandable = a_pGFF->ReadFieldBYTE(a_pStruct, "IsCommandable", &l_bOk, 1);
    m_nAnimationDay = a_pGFF->ReadFieldDWORD(a_pStruct, "AnimationDay", &l_bOk, 0);
    m_nAnimationTime = a_pGFF->ReadFieldDWORD(a_pStruct, "AnimationTime", &l_bOk, 0);
    const uint32_t l_oidMaster = a_pGFF->ReadFieldDWORD(a_pStruct, "MasterID", &l_bOk, QD_OBJECT_INVALID);
    // An id equal to the creature's own would make it its own master, so it is ignored and the
    // previous master stays.
    if (l_oidMaster != m_idSelf) {
        m_oidMaster = l_oidMaster;
    }
    // A missing field gives 3. A stored 0 is different: it makes ReadItemLists look the size up by
    // appearance.
    m_nCreatureSize = a_pGFF->ReadFieldINT(a_pStruct, "CreatureSize", &l_bOk, 3);
    m_oidBodyBag = a_pGFF->ReadFieldDWORD(a_pStruct, "BodyBagId", &l_bOk, QD_OBJECT_INVALID);
    m_oidOpenSitObject = a_pGFF->ReadFieldDWORD(a_pStruct, "SitObject", &l_bOk, QD_OBJECT_INVALID);
    m_nAmbientAnimState = a_pGFF->ReadFieldBYTE(a_pStruct, "AmbientAnimState", &l_bOk, 0);
    SetAnimation(0);
    const uint8_t l_nFired = a_pGFF->ReadFieldBYTE(a_pStruct, "CreatnScrptFird", &l_bOk, 0);
    // A stored value is taken as it is. If it is absent, a saved state counts as having fired the
    // script already, so the creature does not spawn a second time; otherwise the member keeps its
    // value.
    if (l_bOk != 0) {
        m_bSpawnScriptFired = l_nFired;
    } else if (a_bSavedState != 0) {
        m_bSpawnScriptFired = 1;
    }
    ReadScripts(a_pGFF, a_pStruct);
    // The last argument is the events flag, the inverse of the saved state: it is 0 for a saved
    // creature, whose items are merely returning to their owner. ReadPolymorph gets the same flag.
    ReadItemLists(a_pGFF, a_pStruct, a_bKeepItemIds, a_bSavedState == 0 ? 1 : 0);
    m_pStats->ReadSpellsFromGff(a_pGFF, a_pStruct, 0);
    ReadPolymorph(a_pGFF, a_pStruct, a_bSavedState == 0 ? 1 : 0);
    m_bListening = a_pGFF->ReadFieldBYTE(a_pStruct, "Listening", &l_bOk, 0);
    LoadExpressions(a_pGFF, a_pStruct);
    ReadAssociates(a_pGFF, a_pStruct);
    // Runs once items, polymorph data and associates are in place, and before the quick bar is
    // read.
    PostProcess();
    ReadQuickBar(a_pGFF, a_pStruct);
    if (a_bSavedState == 0) {
        // Covers spell levels 0 to 9, again only for a creature that does not come from a saved
        // state.
        for (uint8_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
            m_pStats->RefreshSpellLevel(l_nLevel);
        }
    }
    m_oidEncounter = a_pGFF->ReadFieldDWORD(a_pStruct, "EncounterObject", &l_bOk, QD_OBJECT_INVALID);
    CResGFFStructRef l_round;
    // Other sources skip the round even if the structure is present, so such a creature starts
    // with the combat round it already has.
    if (a_bSavedState != 0 && a_pGFF->GetStructFromStruct(&l_round, a_pStruct, "CombatRoundData")) {
        m_pCombatRound->LoadCombatRound(a_pGFF, &l_round);
    }
    return 1;
}

// The current script name serves as the default, so a label missing from the file leaves that
// script as it was.
void CQDSCreature::ReadScripts(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    for (int i = 0; i < kScripts; ++i) {
        int32_t l_bOk = 0;
        const CResRef l_cScript = a_pGFF->ReadFieldCResRef(a_pStruct, kScriptLabels[i], &l_bOk, CResRef(m_sScripts[i]));
        SetScript(i, l_cScript.GetResRefStr());
    }
}

// Wears an item that is already loaded and registered, or moves it to the inventory when the slot
// or the rules refuse it. If the inventory is full as well, the item is deleted, so callers must
// not touch it afterwards.
void CQDSCreature::EquipLoadedItem(uint32_t a_oidItem, uint32_t a_nSlotBit, int a_bEvents)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    const int l_nSlot = CQDSEquippedItems::SlotIndex(a_nSlotBit);
    // The equipment rules are asked as for a creature being read: no feedback, the slot kept.
    uint32_t l_nRuleSlot = a_nSlotBit;
    // The index is tested before the slot array is read. The rules get the address of a copy, so
    // whatever they write there is ignored and the item goes to the slot the file names.
    if (l_nSlot >= 0 && m_pEquippedItems->m_aSlots[l_nSlot] == QD_OBJECT_INVALID &&
        CanEquipItem(l_pItem, &l_nRuleSlot, 0, 1, 0, nullptr) == 1) {
        m_pEquippedItems->EquipItem(a_nSlotBit, l_pItem);
        l_pItem->SetPossessor(m_idSelf, a_bEvents, 0, l_pItem->m_nStackSize);
        // Index 13 (0x2000) still adds its weight, index 14 (0x4000) does not.
        if (l_nSlot < kOrdinarySlots) {
            m_nEquippedWeight += l_pItem->GetWeight();
        }
        return;
    }
    // The call gets its own pointer variable, so the original still names the loaded item for the
    // deletion or the change of possessor below.
    CQDSItem* l_pPlaced = l_pItem;
    if (m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0) == 0) {
        Log(Format("Creature item %x has no place left and is dropped\n", a_oidItem));
        delete l_pItem;
        return;
    }
    l_pItem->SetPossessor(m_idSelf, a_bEvents, 0, l_pItem->m_nStackSize);
}

// Handles one element of either list: settles the id, deals with an item already in the world,
// then creates, loads and places a new one. The used slot bits are carried from element to element
// by the caller, so that each slot is claimed once.
void CQDSCreature::ReadItem(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, bool a_bEquipList, int a_bKeepIds,
                            int a_bEvents, uint32_t a_nSlotBit, uint32_t& r_nUsedSlots)
{
    int32_t l_bOk = 0;
    uint32_t l_oidItem = QD_OBJECT_INVALID;
    // When ids are not kept, the id stays invalid; nothing then counts as a clash and the item is
    // created without a stored id.
    if (a_bKeepIds != 0) {
        l_oidItem = a_pGFF->ReadFieldDWORD(a_pElement, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
    }
    const int l_nSlot = a_bEquipList ? CQDSEquippedItems::SlotIndex(a_nSlotBit) : -1;
    // A cell beyond a byte is no cell of the grid: the item takes the first free one.
    const uint16_t l_nStoredX = a_pGFF->ReadFieldWORD(a_pElement, "Repos_PosX", &l_bOk, 0xffff);
    const uint16_t l_nStoredY = a_pGFF->ReadFieldWORD(a_pElement, "Repos_Posy", &l_bOk, 0xffff);
    // A plain cast would turn 260 into 4, which looks like a real cell; the limit turns it into
    // 0xff instead. Missing fields end at 0xff too.
    const uint8_t l_nX = static_cast<uint8_t>(l_nStoredX > 0xff ? 0xff : l_nStoredX);
    const uint8_t l_nY = static_cast<uint8_t>(l_nStoredY > 0xff ? 0xff : l_nStoredY);
    if (ObjectExists(l_oidItem)) {
        // A second element naming an item this creature already holds puts it back in place; an id
        // that some other object holds is refused.
        CQDSItem* l_pHeld = GetServerItem(l_oidItem);
        if (l_pHeld != nullptr && l_pHeld->m_oidPossessor == m_idSelf) {
            if (a_bEquipList) {
                // A repeated item moves from the inventory into a slot just when no earlier
                // element claimed that slot and the item is not worn yet; otherwise the element is
                // ignored.
                if (l_nSlot >= 0 && (r_nUsedSlots & a_nSlotBit) == 0 &&
                    m_pEquippedItems->GetSlotFromItemId(l_oidItem) == 0) {
                    // Taken out of the inventory first, or the item would be both carried and
                    // worn.
                    m_pItemRepository->RemoveItem(l_pHeld);
                    r_nUsedSlots |= a_nSlotBit;
                    EquipLoadedItem(l_oidItem, a_nSlotBit, a_bEvents);
                }
            } else if (m_pEquippedItems->GetSlotFromItemId(l_oidItem) == 0 &&
                       !m_pItemRepository->ContainsItemId(l_oidItem)) {
                // Reached when this creature possesses the item but neither wears nor carries it,
                // so it is put back into the grid. An item that already has a place stays there.
                m_pItemRepository->AddItem(l_pHeld, l_nX, l_nY, 0);
            }
            return;
        }
        Log(Format("Creature item id %x is taken by another object; the item gets a new id\n", l_oidItem));
        l_oidItem = QD_OBJECT_INVALID;
    }
    auto* l_pItem = NewItemForStoredId(l_oidItem);
    // A failed load can be deleted directly, since the item has not been put in a slot or in the
    // inventory yet.
    if (l_pItem->LoadFromListEntry(a_pGFF, a_pElement, 0) == 0) {
        delete l_pItem;
        return;
    }
    if (a_bEquipList) {
        // Of two elements with struct id 0x10 the first claims the bit and the second is dropped
        // here. A struct id that matches no slot is dropped as well.
        if (l_nSlot < 0 || (r_nUsedSlots & a_nSlotBit) != 0) {
            Log(Format("Creature equipment slot %x is not a free slot; its item is dropped\n", a_nSlotBit));
            delete l_pItem;
            return;
        }
        // The bit is claimed even if EquipLoadedItem then moves the item to the inventory, so a
        // later element cannot take the slot instead.
        r_nUsedSlots |= a_nSlotBit;
        // Uses the id the item actually has, which differs from the stored one after a clash.
        EquipLoadedItem(l_pItem->m_idSelf, a_nSlotBit, a_bEvents);
        return;
    }
    CQDSItem* l_pPlaced = l_pItem;
    if (m_pItemRepository->AddItem(l_pPlaced, l_nX, l_nY, 0) == 0) {
        Log(Format("Creature inventory is full; item %x is dropped\n", l_pItem->m_idSelf));
        delete l_pItem;
        return;
    }
    l_pItem->SetPossessor(m_idSelf, a_bEvents, 0, l_pItem->m_nStackSize);
}

void CQDSCreature::ReadItemLists(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bKeepIds, int a_bEvents)
{
    // The size is settled before anything is equipped. If the rules, the table or the entry are
    // unavailable, it remains 0.
    if (m_nCreatureSize == 0 && g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        if (C2DA* l_pAppearance = g_pRules->GetTwoDimArrays()->m_pAppearance.get()) {
            int32_t l_nSize = 0;
            if (l_pAppearance->GetINTEntry(m_cAppearance.m_nAppearanceType, CTavString("SIZECATEGORY"), l_nSize)) {
                m_nCreatureSize = l_nSize;
            }
        }
    }
    CResGFFListRef l_list;
    uint32_t l_nUsedSlots = 0;
    // Worn items are read before carried ones, so an inventory element that repeats a worn item
    // finds it in its slot and is ignored.
    if (a_pGFF->GetList(&l_list, a_pStruct, "Equip_ItemList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // Elements beyond the limit are not read at all: of 20, the last two are left out. The
        // message spells the number out, so it has to be changed together with the constant.
        if (l_nCount > kMaxEquipped) {
            Log(Format("Creature equipment list of %u elements is cut to 18\n", l_nCount));
        }
        for (uint32_t i = 0; i < l_nCount && i < kMaxEquipped; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                // The struct id is passed on as the slot bit; inventory elements pass 0, which
                // ReadItem does not use for them.
                ReadItem(a_pGFF, &l_element, true, a_bKeepIds, a_bEvents, a_pGFF->GetStructId(&l_element),
                         l_nUsedSlots);
            }
        }
    }
    if (a_pGFF->GetList(&l_list, a_pStruct, "ItemList")) {
        // The grid holds 360 cells, so no creature carries more than 360 items.
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        if (l_nCount > kMaxInventoryItems) {
            Log(Format("Creature inventory list of %u elements is cut to 360\n", l_nCount));
        }
        for (uint32_t i = 0; i < l_nCount && i < kMaxInventoryItems; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                ReadItem(a_pGFF, &l_element, false, a_bKeepIds, a_bEvents, 0, l_nUsedSlots);
            }
        }
    }
}

void CQDSCreature::ReadPolymorph(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bEvents)
{
    int32_t l_bOk = 0;
    m_bPolymorphed = a_pGFF->ReadFieldBYTE(a_pStruct, "PM_IsPolymorphed", &l_bOk, 0);
    CResGFFListRef l_list;
    // Without the item list the method ends here, and the other fields for the form before the
    // change keep their present values.
    if (m_bPolymorphed != 1 || !a_pGFF->GetList(&l_list, a_pStruct, "PM_ItemList")) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    // The limit keeps the index within the array of remembered items, whatever count the file
    // claims.
    for (uint32_t i = 0; i < l_nCount && i < kPolymorphItems; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        uint32_t l_oidItem = a_pGFF->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
        // Stored first so that an empty entry stays empty at its own index. For a real item it is
        // replaced below by the id the item ends up with.
        m_aPrePolyItems[i] = l_oidItem;
        if (l_oidItem == QD_OBJECT_INVALID) {
            continue;
        }
        // Unlike ReadItem, this makes no exception for an item the creature already holds: an
        // existing id always leads to a new item with a new id.
        if (ObjectExists(l_oidItem)) {
            Log(Format("Polymorph item id %x is taken; the item gets a new id\n", l_oidItem));
            l_oidItem = QD_OBJECT_INVALID;
        }
        auto* l_pItem = NewItemForStoredId(l_oidItem);
        if (l_pItem->LoadFromListEntry(a_pGFF, &l_element, 0) == 1) {
            m_aPrePolyItems[i] = l_pItem->m_idSelf;
            // The item gets an owner but no slot and no grid cell; the array entry is what
            // remembers it during the polymorph.
            l_pItem->SetPossessor(m_idSelf, a_bEvents, 0, l_pItem->m_nStackSize);
        } else {
            // Clearing the entry keeps it from naming an item that is deleted on the next line.
            m_aPrePolyItems[i] = QD_OBJECT_INVALID;
            delete l_pItem;
        }
    }
    m_sPrePolyPortrait = a_pGFF->ReadFieldCResRef(a_pStruct, "PM_Portrait", &l_bOk);
    m_nPrePolyPortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PM_PortraitId", &l_bOk, 0xffff);
    m_nPrePolyAppearance = a_pGFF->ReadFieldWORD(a_pStruct, "PM_Appearance", &l_bOk, 0);
    m_nPrePolySTR = a_pGFF->ReadFieldBYTE(a_pStruct, "PM_PrePolySTR", &l_bOk, 0);
    m_nPrePolyCON = a_pGFF->ReadFieldBYTE(a_pStruct, "PM_PrePolyCON", &l_bOk, 0);
    m_nPrePolyDEX = a_pGFF->ReadFieldBYTE(a_pStruct, "PM_PrePolyDEX", &l_bOk, 0);
    m_nPrePolyHP = a_pGFF->ReadFieldSHORT(a_pStruct, "PM_PrePolyHP", &l_bOk, 0);
    m_nPrePolyRacialType = a_pGFF->ReadFieldWORD(a_pStruct, "PM_RacialType", &l_bOk, 0);
    m_nPolyACBonusEffect = a_pGFF->ReadFieldDWORD64(a_pStruct, "PM_ACBonus", &l_bOk, 0);
    m_nPolyHPBonusEffect = a_pGFF->ReadFieldDWORD64(a_pStruct, "PM_HPBonus", &l_bOk, 0);
    m_bHadPolymorphFeat = a_pGFF->ReadFieldBYTE(a_pStruct, "PM_HasPrePolyCP", &l_bOk, 0);
}

// Entries are appended and nothing is cleared, so reading twice into the same creature would
// double them.
void CQDSCreature::ReadPersonalReputation(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    int32_t l_bOk = 0;
    if (a_pGFF->GetList(&l_list, a_pStruct, "PersonalRepList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            CQDSPersonalReputation l_entry;
            l_entry.m_nDay = a_pGFF->ReadFieldDWORD(&l_element, "Day", &l_bOk, 0);
            l_entry.m_nTimeOfDay = a_pGFF->ReadFieldDWORD(&l_element, "Time", &l_bOk, 0);
            l_entry.m_oidObject = a_pGFF->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
            l_entry.m_nAmount = a_pGFF->ReadFieldINT(&l_element, "Amount", &l_bOk, 0);
            l_entry.m_bDecays = a_pGFF->ReadFieldBYTE(&l_element, "Decays", &l_bOk, 0);
            l_entry.m_fDuration = static_cast<float>(a_pGFF->ReadFieldINT(&l_element, "Duration", &l_bOk, 0));
            m_lstPersonalReputation.Add(l_entry);
        }
    }
    if (a_pGFF->GetList(&l_list, a_pStruct, "ReputationList")) {
        // A list that already exists is reused and the amounts go after its entries. As they are
        // found by position, it should be empty before this read.
        if (m_pReputation == nullptr) {
            m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
        }
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                m_pReputation->Add(a_pGFF->ReadFieldINT(&l_element, "Amount", &l_bOk, 0));
            }
        }
    }
}

// Creates and loads each stored associate. LoadCreature calls this method again for the
// associate's own list, so nesting in the file becomes recursion here.
void CQDSCreature::ReadAssociates(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "AssociateList")) {
        return;
    }
    // The outermost list is read at depth 0 and the eighth level at depth 7; a ninth finds the
    // counter at 8 and is skipped, while the creature holding it is still loaded.
    if (g_nAssociateDepth >= kMaxAssociateDepth) {
        Log(CTavString("Creature associates nest too deep; the deeper ones are not read\n"));
        return;
    }
    // From here to the matching decrement the loop may skip an element but must not return, or the
    // counter would stay raised for later loads.
    ++g_nAssociateDepth;
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        const uint32_t l_nType = a_pGFF->GetStructId(&l_element);
        // The type is kept in one byte: 256 would turn into type 0, so larger values are refused.
        if (l_nType > 0xff) {
            Log(Format("Associate of kind %u is not read\n", l_nType));
            continue;
        }
        int32_t l_bOk = 0;
        uint32_t l_oidAssociate = a_pGFF->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
        // Checked before the constructor runs, so that the new creature does not ask for an id
        // another object is using.
        if (ObjectExists(l_oidAssociate)) {
            Log(Format("Associate id %x is taken; the associate gets a new id\n", l_oidAssociate));
            l_oidAssociate = QD_OBJECT_INVALID;
        }
        auto* l_pAssociate = new CQDSCreature(l_oidAssociate, 1);
        if (!IsRegistered(l_pAssociate)) {
            // An id the object array refuses: the associate takes a fresh one instead.
            Log(Format("Associate id %x cannot be registered; the associate gets a new id\n", l_oidAssociate));
            delete l_pAssociate;
            l_pAssociate = new CQDSCreature(QD_OBJECT_INVALID, 1);
            // If a fresh id fails too, this associate is given up and the next one is tried.
            if (!IsRegistered(l_pAssociate)) {
                delete l_pAssociate;
                continue;
            }
        }
        l_pAssociate->m_nAssociateType = static_cast<uint8_t>(l_nType);
        if (l_nType == 0 && l_oidAssociate != QD_OBJECT_INVALID) {
            l_pAssociate->m_oidMaster = QD_OBJECT_INVALID;
        }
        l_pAssociate->m_nLastAssociateCommand = a_pGFF->ReadFieldINT(&l_element, "LastCommand", &l_bOk, 0);
        // It answers its master's commands even when its file holds no listen expressions.
        l_pAssociate->AddAssociateListenPatterns();
        if (l_nType == 5 || l_nType == 6) {
            l_pAssociate->m_pStats->m_nPreDominationFactionId =
                a_pGFF->ReadFieldINT(&l_element, "PreDomFactionId", &l_bOk, 0);
        }
        // The faction fields are set before LoadCreature, so they are in place while the rest of
        // the associate is read.
        l_pAssociate->m_pStats->m_nOriginalFactionId = a_pGFF->ReadFieldINT(&l_element, "OrigFactionId", &l_bOk, 0);
        // Read as a saved state with item ids kept and the stored area ignored, which leaves the
        // associate outside every area for now. A failure costs just this associate; the master
        // and the others go on loading.
        if (l_pAssociate->LoadCreature(a_pGFF, &l_element, 1, 1, 1, 0) == 0) {
            Log(Format("Associate %x could not be read\n", l_pAssociate->m_idSelf));
            delete l_pAssociate;
            continue;
        }
        l_pAssociate->ReadPersonalReputation(a_pGFF, &l_element);
        l_pAssociate->LoadObjectState(a_pGFF, &l_element);
        for (int k = 0; k < 3; ++k) {
            static const char* const kLabels[3] = {"XPosition", "YPosition", "ZPosition"};
            // The position it was saved at becomes the one it should be placed at, together with
            // the desired area below.
            l_pAssociate->m_vDesiredAreaPosition[k] = a_pGFF->ReadFieldFLOAT(&l_element, kLabels[k], &l_bOk, 0.0f);
        }
        l_pAssociate->m_oidDesiredArea = a_pGFF->ReadFieldDWORD(&l_element, "AreaId", &l_bOk, 0);
        l_pAssociate->SetOrientation(a_pGFF->ReadFieldFLOAT(&l_element, "XOrientation", &l_bOk, 0.0f),
                                     a_pGFF->ReadFieldFLOAT(&l_element, "YOrientation", &l_bOk, 0.0f),
                                     a_pGFF->ReadFieldFLOAT(&l_element, "ZOrientation", &l_bOk, 0.0f));
        // Marks the associate as still waiting to be placed; nothing here puts it into an area.
        l_pAssociate->m_bAssociatePlacementPending = 1;
        l_pAssociate->m_bAreaLoaded = 0;
        // Listed only: the finishing step makes it join again with its faction and commands.
        l_pAssociate->m_oidMaster = m_idSelf;
        // Both links use live ids instead of stored ones, because a clash may have given the
        // associate or its master a new id.
        AddAssociateId(l_pAssociate->m_idSelf);
    }
    // Skipped elements also end up here, so the counter returns to its value at entry.
    --g_nAssociateDepth;
}

void CQDSCreature::ReadMapData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    // Both lists are emptied together, since entry i of one belongs to entry i of the other.
    // Unlike the reputation reader, this replaces what was there.
    m_aExploredAreas.SetSize(0);
    m_lstExploredBlocks.clear();
    int32_t l_bOk = 0;
    // The area count is the smallest of three: the claimed number, the list elements and the
    // complete ids. With 10 claimed, 8 elements and 20 bytes of ids, it goes from 10 to 8 to 5,
    // and five areas are kept.
    const int32_t l_nClaimed = a_pGFF->ReadFieldINT(a_pStruct, "Mod_MapNumAreas", &l_bOk, 0);
    CResGFFListRef l_list;
    const uint32_t l_nElements =
        a_pGFF->GetList(&l_list, a_pStruct, "Mod_MapDataList") ? a_pGFF->GetListCount(&l_list) : 0;
    // A negative claim counts as zero, because the cast alone would make it a huge number.
    uint32_t l_nAreas = l_nClaimed > 0 ? static_cast<uint32_t>(l_nClaimed) : 0;
    l_nAreas = l_nAreas < l_nElements ? l_nAreas : l_nElements;
    std::string l_sIds;
    // The count is already limited by the real list length, so an inflated claim cannot make the
    // two read buffers larger than four bytes per element.
    const uint32_t l_nIdBytes = VoidFieldLength(a_pGFF, a_pStruct, "Mod_MapAreasData", l_nAreas * 4, l_sIds);
    l_nAreas = l_nAreas < l_nIdBytes / 4 ? l_nAreas : l_nIdBytes / 4;
    if (l_nClaimed < 0 || static_cast<uint32_t>(l_nClaimed) != l_nAreas || l_nElements != l_nAreas) {
        Log(Format("Explored map data is uneven; %u areas are kept\n", l_nAreas));
    }
    for (uint32_t i = 0; i < l_nAreas; ++i) {
        uint32_t l_oidArea = 0;
        for (int b = 0; b < 4; ++b) {
            // Goes through an unsigned byte because char may be signed: 0x80 would otherwise be
            // extended and set the higher bits of the id.
            const uint8_t l_nByte = static_cast<uint8_t>(l_sIds[i * 4 + static_cast<uint32_t>(b)]);
            l_oidArea |= static_cast<uint32_t>(l_nByte) << (8 * b);
        }
        // The new block starts as zeros, so a missing element or a short field leaves the bytes
        // that were not read at zero.
        auto l_pBlock = std::make_unique<uint8_t[]>(kExploredBlock);
        CResGFFStructRef l_element;
        if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
            a_pGFF->ReadFieldVOID(&l_element, l_pBlock.get(), kExploredBlock, "Mod_MapData", &l_bOk);
        }
        // Both lists grow in the same pass, even when the element could not be read, which keeps
        // their indexes in step for SaveMapData.
        m_aExploredAreas.Add(l_oidArea);
        m_lstExploredBlocks.push_back(std::move(l_pBlock));
    }
}

// A player's character from a list of players: the saved game's "Mod_PlayerList" of its module
// info, or the carried list "pifo" written before a module change; and a polymorphed creature
// put in its own form for such a write. The lists come from files a player may have handed over:
// indexes, object ids and counts are checked before they are used.
#include <algorithm>

#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "servermodule/resifo.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/res.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"

namespace qdsplayerlist {

constexpr uint16_t kEffectPolymorph = 62;
// Paired by index with TrueForm::m_aItems: SuspendPolymorph copies the item from kFormSlots[i]
// into m_aItems[i] and RestorePolymorph puts it back in the same slot. If kItems grows without a
// new value here, the extra entries become 0.
constexpr uint32_t kFormSlots[CQDSCharacterFiles::TrueForm::kItems] = {0x20000, 16};
const char* const kTemp = "TEMP:";

// Does nothing until both the base object and its debug log exist, so it can be called at any
// time. The flush after each line keeps the message from waiting in the log's buffer.
void LogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

CServerTavApp* ServerApp()
{
    return GetServerTavApp();
}

// The list's entry: the carried list (-1, the player's place in it) or the saved game's module info.
class PlayerListEntry {
public:
    // The constructor cannot report failure, so callers must test Found() before using Gff() or
    // Element(). An index of -1 picks "pifo" and takes the place from the player: with
    // m_nTempPlayerListIndex at 2 it reads element 2 there, while an index of 2 reads element 2 of
    // "Module".
    PlayerListEntry(CQDSPlayer* a_pPlayer, int32_t a_nIndex) : m_bCarried(a_nIndex == -1)
    {
        const int32_t l_nIndex = m_bCarried ? a_pPlayer->m_nTempPlayerListIndex : a_nIndex;
        // The temporary directory has to be added before SetResRef looks for "pifo", which is read
        // from there. The destructor takes it away again.
        if (m_bCarried && g_pTavResMan != nullptr) {
            g_pTavResMan->AddResourceDirectory(kTemp);
        }
        m_info.SetResRef(CResRef(m_bCarried ? "pifo" : "Module"));
        if (m_info.m_pRes == nullptr || m_info.m_pRes->Demand() == nullptr) {
            return;
        }
        // Set as soon as Demand succeeds, ahead of the list checks, so that an entry which then
        // turns out to be missing still gets its Release.
        m_bDemanded = true;
        CResGFFStructRef l_top;
        CResGFFListRef l_list;
        CResIFO* l_pIFO = m_info.m_pRes;
        // The sign is tested before the index is cast to unsigned, and the index must be below the
        // list's count: with three players, 0 to 2 pass and 3 is refused. The short-circuit order
        // matters, as each call needs what the one before it filled in.
        if (l_nIndex < 0 || !l_pIFO->m_bLoaded || !l_pIFO->GetTopLevelStruct(&l_top) ||
            !l_pIFO->GetList(&l_list, &l_top, "Mod_PlayerList") ||
            static_cast<uint32_t>(l_nIndex) >= l_pIFO->GetListCount(&l_list) ||
            !l_pIFO->GetListElement(&m_element, &l_list, static_cast<uint32_t>(l_nIndex))) {
            return;
        }
        m_bFound = true;
    }
    // Undoes the constructor in reverse: the resource is released while its directory is still
    // registered. The body runs before m_info is destroyed, so m_pRes can still be used here.
    ~PlayerListEntry()
    {
        if (m_bDemanded) {
            m_info.m_pRes->Release();
        }
        if (m_bCarried && g_pTavResMan != nullptr) {
            g_pTavResMan->RemoveResourceDirectory(kTemp);
        }
    }
    // A copy would release the resource and remove the directory a second time.
    PlayerListEntry(const PlayerListEntry&) = delete;
    PlayerListEntry& operator=(const PlayerListEntry&) = delete;

    bool Found() const { return m_bFound; }
    CResGFF* Gff() { return m_info.m_pRes; }
    CResGFFStructRef* Element() { return &m_element; }

    const bool m_bCarried;

private:
    CResHelper<CResIFO, TAV_RESTYPE_IFO> m_info;
    CResGFFStructRef m_element;
    bool m_bDemanded = false;
    bool m_bFound = false;
};

// Both outputs need room for three floats. l_bOk is only there because the reads ask for it; the
// last argument, 0.0, stands in for an absent field.
void ReadPlace(CResGFF& a_gff, CResGFFStructRef* a_pElement, float* r_pPosition, float* r_pOrientation)
{
    int32_t l_bOk = 0;
    r_pPosition[0] = a_gff.ReadFieldFLOAT(a_pElement, "XPosition", &l_bOk, 0.0f);
    r_pPosition[1] = a_gff.ReadFieldFLOAT(a_pElement, "YPosition", &l_bOk, 0.0f);
    r_pPosition[2] = a_gff.ReadFieldFLOAT(a_pElement, "ZPosition", &l_bOk, 0.0f);
    r_pOrientation[0] = a_gff.ReadFieldFLOAT(a_pElement, "XOrientation", &l_bOk, 0.0f);
    r_pOrientation[1] = a_gff.ReadFieldFLOAT(a_pElement, "YOrientation", &l_bOk, 0.0f);
    r_pOrientation[2] = a_gff.ReadFieldFLOAT(a_pElement, "ZOrientation", &l_bOk, 0.0f);
}

// Only notes where the creature belongs; it does not move it there. LoadCreatureFromPlayerList
// sets the actual area and position separately, when a_bPlace asks for it.
void Remember(CQDSCreature* a_pCreature, uint32_t a_oidArea, const float* a_pPosition)
{
    a_pCreature->m_oidRememberedArea = a_oidArea;
    std::copy(a_pPosition, a_pPosition + 3, a_pCreature->m_vRememberedPosition);
    a_pCreature->m_bAreaChangePending = 0;
}

// The player lets go of the creature before it is deleted, so neither its object pointer nor its
// two ids are left referring to freed memory.
void DropCreature(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature)
{
    a_pPlayer->SetGameObject(nullptr);
    a_pPlayer->m_nCreatureId = QD_OBJECT_INVALID;
    a_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
    delete a_pCreature;
}

// For a player who is not a dungeon master the cast gives null and nothing happens. Otherwise
// possession is cleared, so the newly loaded creature starts as one that possesses nothing.
void PrepareGameMaster(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature)
{
    if (CQDSDungeonMaster* l_pDM = a_pPlayer->AsDungeonMaster()) {
        l_pDM->PrepareDMCreature(a_pCreature);
        l_pDM->m_nPossessionMode = CQDSDungeonMaster::POSSESSION_NONE;
        l_pDM->m_nDMOwnCreatureId = QD_OBJECT_INVALID;
    }
}

}  // namespace qdsplayerlist

// Builds a new creature from the entry and makes it the player's game object. Returns null if the
// entry is not found or its stats cannot be read; in the second case the player's object and ids
// are cleared as well. a_bKeepLocation affects only m_bHasSavedLocation, and a_bPlace alone
// decides whether the creature gets its area and position now.
CQDSCreature* CQDSPlayer::LoadCreatureFromPlayerList(int32_t a_nEntryIndex, int a_bKeepLocation, int a_bPostProcess,
                                                     int a_bRegister, int a_bPlace)
{
    using namespace qdsplayerlist;
    if (a_nEntryIndex < -1) {
        return nullptr;
    }
    // Must outlive every read below: r_gff and l_pElement point into it, and its destructor
    // releases the resource.
    PlayerListEntry l_entry(this, a_nEntryIndex);
    if (!l_entry.Found()) {
        return nullptr;
    }
    CResGFF& r_gff = *l_entry.Gff();
    CResGFFStructRef* l_pElement = l_entry.Element();
    int32_t l_bOk = 0;
    // An entry without an ObjectId yields the invalid id, the same value used below when the
    // stored id is already taken.
    uint32_t l_oidCreature = r_gff.ReadFieldDWORD(l_pElement, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
    CServerTavApp* l_pApp = ServerApp();
    if (l_oidCreature != QD_OBJECT_INVALID && l_pApp != nullptr && l_pApp->GetGameObject(l_oidCreature) != nullptr) {
        // Another object holds the id: two objects under one id would corrupt the object table.
        CTavString l_sLine;
        l_sLine.Format("Player list entry of player %d names an object id in use (0x%08x); given a new one\n",
                       m_nPlayerId, l_oidCreature);
        LogLine(l_sLine);
        l_oidCreature = QD_OBJECT_INVALID;
    }
    auto* l_pCreature = new CQDSCreature(l_oidCreature, a_bRegister);
    SetGameObject(l_pCreature);
    // The id is read back from the creature instead of reusing l_oidCreature, which may be the
    // invalid id at this point.
    m_nGameObjectId = l_pCreature->m_idSelf;
    m_nCreatureId = l_pCreature->m_idSelf;
    const uint32_t l_oidArea = r_gff.ReadFieldDWORD(l_pElement, "AreaId", &l_bOk, 0);

    // A result other than 0 means failure. The player already refers to the creature by now, so it
    // has to go through DropCreature and not a plain delete.
    if (l_pCreature->m_pStats->ReadStatsFromGff(&r_gff, l_pElement, &l_pCreature->m_cAppearance,
                                                l_entry.m_bCarried ? 0 : 1, 0) != 0) {
        DropCreature(this, l_pCreature);
        return nullptr;
    }
    // Any byte other than 0 counts as on, so a stored 5 becomes 1.
    l_pCreature->SetActivity(CQDSCreature::ACTIVITY_DETECT,
                             r_gff.ReadFieldBYTE(l_pElement, "DetectMode", &l_bOk, 0) != 0 ? 1 : 0);
    l_pCreature->SetActivity(CQDSCreature::ACTIVITY_STEALTH,
                             r_gff.ReadFieldBYTE(l_pElement, "StealthMode", &l_bOk, 0) != 0 ? 1 : 0);
    // Unlike the two modes above, this defaults to 1: an entry that lacks the field gives a
    // creature that can be commanded.
    l_pCreature->m_bCommandable = r_gff.ReadFieldBYTE(l_pElement, "IsCommandable", &l_bOk, 1);
    l_pCreature->m_nAnimationDay = r_gff.ReadFieldDWORD(l_pElement, "AnimationDay", &l_bOk, 0);
    l_pCreature->m_nAnimationTime = r_gff.ReadFieldDWORD(l_pElement, "AnimationTime", &l_bOk, 0);
    l_pCreature->m_nCreatureSize = r_gff.ReadFieldINT(l_pElement, "CreatureSize", &l_bOk, 3);
    // A carried entry brings its items but not reputation, associates or object state, which are
    // read from the saved game only.
    if (l_entry.m_bCarried) {
        l_pCreature->ReadItemLists(&r_gff, l_pElement, 0, 0);
    } else {
        l_pCreature->ReadItemLists(&r_gff, l_pElement, 1, 0);
        l_pCreature->ReadPersonalReputation(&r_gff, l_pElement);
        l_pCreature->ReadAssociates(&r_gff, l_pElement);
        l_pCreature->LoadObjectState(&r_gff, l_pElement);
    }
    l_pCreature->m_pStats->ReadSpellsFromGff(&r_gff, l_pElement, 0);
    l_pCreature->ReadPolymorph(&r_gff, l_pElement, 0);
    l_pCreature->ReadMapData(&r_gff, l_pElement);
    float l_vPosition[3];
    float l_vOrientation[3];
    ReadPlace(r_gff, l_pElement, l_vPosition, l_vOrientation);
    l_pCreature->SetOrientation(l_vOrientation[0], l_vOrientation[1], l_vOrientation[2]);
    PrepareGameMaster(this, l_pCreature);
    // Groups as (not carried and keep location) ? 1 : 0, so a carried entry gives 0 even when
    // a_bKeepLocation is set.
    m_bHasSavedLocation = !l_entry.m_bCarried && a_bKeepLocation != 0 ? 1 : 0;
    if (a_bPostProcess) {
        l_pCreature->PostProcess();
    }
    l_pCreature->ReadQuickBar(&r_gff, l_pElement);
    // A carried creature gets no remembered place, since its entry was written before the module
    // change.
    if (!l_entry.m_bCarried) {
        Remember(l_pCreature, l_oidArea, l_vPosition);
    }
    if (a_bPlace) {
        l_pCreature->m_oidArea = l_oidArea;
        l_pCreature->SetPosition(l_vPosition[0], l_vPosition[1], l_vPosition[2], 0);
    }
    return l_pCreature;
}

// Gives a creature that already exists the state stored in the saved game's entry, without
// building a new one. It finds the creature through m_nGameObjectId, so that must be set first.
// Negative indexes are refused, -1 included, so it never reads the carried list.
void CQDSPlayer::LoadLocationFromPlayerList(int32_t a_nEntryIndex)
{
    using namespace qdsplayerlist;
    CServerTavApp* l_pApp = ServerApp();
    CQDSCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetCreatureById(m_nGameObjectId) : nullptr;
    if (l_pCreature == nullptr || a_nEntryIndex < 0) {
        return;
    }
    PlayerListEntry l_entry(this, a_nEntryIndex);
    if (!l_entry.Found()) {
        return;
    }
    CResGFF& r_gff = *l_entry.Gff();
    CResGFFStructRef* l_pElement = l_entry.Element();
    l_pCreature->ReadPersonalReputation(&r_gff, l_pElement);
    l_pCreature->ReadAssociates(&r_gff, l_pElement);
    l_pCreature->LoadObjectState(&r_gff, l_pElement);
    l_pCreature->ReadMapData(&r_gff, l_pElement);
    int32_t l_bOk = 0;
    const uint32_t l_oidArea = r_gff.ReadFieldDWORD(l_pElement, "AreaId", &l_bOk, 0);
    float l_vPosition[3];
    float l_vOrientation[3];
    ReadPlace(r_gff, l_pElement, l_vPosition, l_vOrientation);
    l_pCreature->SetOrientation(l_vOrientation[0], l_vOrientation[1], l_vOrientation[2]);
    Remember(l_pCreature, l_oidArea, l_vPosition);
    // Not yet worked out, so that it is worked out and reported afresh.
    l_pCreature->m_nEncumbranceState = -1;
    m_bHasSavedLocation = 1;
    // Runs last, once the state, place and encumbrance reset are all in.
    l_pCreature->PostProcess();
}

// Reads experience and classes straight from the saved game's entry, without creating a creature.
// Returns 0 if there is no entry to read. r_pClasses and r_pLevels must each have room for
// CQDSCreatureStats::kClassEntries values.
int CQDSPlayer::GetPlayerListClassInfo(uint8_t& r_nClassCount, int32_t* r_pClasses, uint8_t* r_pLevels,
                                       uint32_t& r_nExperience)
{
    using namespace qdsplayerlist;
    // Refused here because PlayerListEntry would take -1 to mean the carried list.
    if (m_nPlayerListIndex < 0) {
        return 0;
    }
    PlayerListEntry l_entry(this, m_nPlayerListIndex);
    if (!l_entry.Found()) {
        return 0;
    }
    CResGFF& r_gff = *l_entry.Gff();
    int32_t l_bOk = 0;
    r_nExperience = r_gff.ReadFieldDWORD(l_entry.Element(), "Experience", &l_bOk, 0);
    CResGFFListRef l_classes;
    if (r_gff.GetList(&l_classes, l_entry.Element(), "ClassList")) {
        // A creature has at most three classes, and the outputs hold three.
        const uint32_t l_nCount = std::min<uint32_t>(r_gff.GetListCount(&l_classes), CQDSCreatureStats::kClassEntries);
        // The clamp above makes this cast lossless: a list claiming 300 entries gives 3, where
        // casting 300 directly would give 44.
        r_nClassCount = static_cast<uint8_t>(l_nCount);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_class;
            if (r_gff.GetListElement(&l_class, &l_classes, i)) {
                r_pClasses[i] = r_gff.ReadFieldINT(&l_class, "Class", &l_bOk, -1);
                r_pLevels[i] = static_cast<uint8_t>(r_gff.ReadFieldSHORT(&l_class, "ClassLevel", &l_bOk, 0));
            }
        }
    }
    return 1;
}

// Takes the polymorph off and leaves in r_form what RestorePolymorph needs to put it back. The
// caller must hand the same r_form to RestorePolymorph, which applies or frees its contents.
void CQDSCharacterFiles::SuspendPolymorph(CQDSCreature* a_pCreature, int32_t a_nQuickInteger, bool a_bKeepItems,
                                          TrueForm& r_form)
{
    using namespace qdsplayerlist;
    // Cleared before the early returns, so a creature that is not polymorphed leaves no effect in
    // r_form and RestorePolymorph has nothing to apply.
    r_form = TrueForm();
    if (a_pCreature == nullptr || a_pCreature->m_bPolymorphed == 0) {
        return;
    }
    CGameEffect* l_pPolymorph = nullptr;
    for (int32_t i = 0; i < a_pCreature->m_lstEffects.num && l_pPolymorph == nullptr; ++i) {
        if (a_pCreature->m_lstEffects[i] != nullptr && a_pCreature->m_lstEffects[i]->m_nType == kEffectPolymorph) {
            l_pPolymorph = a_pCreature->m_lstEffects[i];
        }
    }
    if (l_pPolymorph == nullptr) {
        return;
    }
    // The copies are made while the form is still on and its items are in their slots. If a copy
    // fails, its m_aItems entry stays null and RestorePolymorph skips it.
    if (a_bKeepItems && a_pCreature->m_pEquippedItems != nullptr) {
        for (int i = 0; i < TrueForm::kItems; ++i) {
            CQDSItem* l_pItem = a_pCreature->m_pEquippedItems->GetItemInSlot(kFormSlots[i]);
            if (l_pItem == nullptr) {
                continue;
            }
            auto* l_pCopy = new CQDSItem(QD_OBJECT_INVALID);
            if (l_pCopy->CopyItem(l_pItem, 1) == 0) {
                delete l_pCopy;
                continue;
            }
            r_form.m_aItems[i] = l_pCopy;
        }
    }
    // The copy is taken before SetInteger, so the form applied again later keeps its own value
    // there; a_nQuickInteger goes only to the effect about to be removed.
    r_form.m_pEffect = new CGameEffect(0);
    r_form.m_pEffect->CopyEffect(l_pPolymorph, 0);
    l_pPolymorph->SetInteger(a_nQuickInteger, 1);
    a_pCreature->RemoveEffectById(l_pPolymorph->m_nId);
}

// Empties r_form on every path, so a second call with the same r_form finds nothing to apply. With
// no creature or no effect, the kept items and effect are simply deleted.
void CQDSCharacterFiles::RestorePolymorph(CQDSCreature* a_pCreature, TrueForm& r_form)
{
    using namespace qdsplayerlist;
    if (a_pCreature == nullptr || r_form.m_pEffect == nullptr) {
        for (CQDSItem*& r_pItem : r_form.m_aItems) {
            delete r_pItem;
            r_pItem = nullptr;
        }
        delete r_form.m_pEffect;
        r_form.m_pEffect = nullptr;
        return;
    }
    // Comes before the items because applying the form can fill its slots with fresh ones, which
    // the loop then replaces. The pointer is cleared afterwards, as the effect has been handed
    // over.
    a_pCreature->ApplyEffect(r_form.m_pEffect, 0, 0);
    r_form.m_pEffect = nullptr;
    for (int i = 0; i < TrueForm::kItems; ++i) {
        CQDSItem* l_pCopy = r_form.m_aItems[i];
        r_form.m_aItems[i] = nullptr;
        if (l_pCopy == nullptr) {
            continue;
        }
        // The form's fresh item gives way to the copy, which carries what the old one carried.
        if (a_pCreature->m_pEquippedItems != nullptr) {
            if (CQDSItem* l_pFresh = a_pCreature->m_pEquippedItems->GetItemInSlot(kFormSlots[i])) {
                // The item leaves its slot and the slot's id is cleared before the delete, so the
                // slot never names a destroyed item.
                a_pCreature->TakeItemOutOfSlot(l_pFresh);
                a_pCreature->m_pEquippedItems->SetItemIdInSlot(kFormSlots[i], QD_OBJECT_INVALID);
                delete l_pFresh;
            }
        }
        // A result of 0 means the creature did not take the copy. r_form no longer holds it
        // either, so it is deleted here.
        if (a_pCreature->PutItemInSlot(l_pCopy, kFormSlots[i]) == 0) {
            delete l_pCopy;
        }
    }
}

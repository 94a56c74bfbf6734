// Possession: a player takes over its familiar, a game master any creature. The player's game
// object becomes the possessed creature, which gets a quick bar and a copy of the possessor's
// explored maps; a game master's possession (or its switch that turns scripts off) gives the
// creature fixed scripts. The quick bar can also be kept as a file of the local vault.
#include <algorithm>
#include <cstring>

#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsbarter.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdscreature_possess {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

// The marker's type, duration and kind are written by PossessFamiliar and compared by
// PossessIsMarker, so both must go on using the same constants; otherwise UnpossessFamiliar no
// longer finds the marker to remove.
constexpr uint16_t kPossessEffectMarker = 22;
constexpr float kPossessMarkerDuration = 4.0f;
constexpr int32_t kPossessMarkerKind = 1;
constexpr int32_t kPossessMarkerLook = 28;
// Last effect type that the state scan still looks at: type 73 is tested, type 74 ends the scan.
constexpr uint16_t kPossessEffectHighestStateKind = 73;
constexpr uint16_t kPossessEffectState = 8;
constexpr int32_t kPossessStateWatched = 8;
constexpr uint32_t kPossessActivityModes = 31;
// Table row of the first fixed script; script slot i is read from row 23 + i, so slot 0 comes from
// row 23 and slot 2 from row 25.
constexpr int32_t kPossessScriptRow = 23;
constexpr uint16_t kPossessResTypeGff = 2037;
constexpr int kPossessMaxVaultName = 16;

// Looks the player up by the object it controls at this moment. Once SetGameObject has moved a
// player, the callers find it under the new creature's id, so the result depends on whether the
// handover has already happened. Null when there is no application object.
CQDSPlayer* PossessingPlayerOf(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidCreature) : nullptr;
}

// An effect of the state kinds whose integer 0 is the watched state, from the creature's index of
// state effects on.
bool PossessHasWatchedState(CQDSCreature* a_pCreature)
{
    for (int32_t i = a_pCreature->GetFirstEffectIndex(kPossessEffectState); i < a_pCreature->m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = a_pCreature->m_lstEffects[i];
        // Stopping here relies on the effect list being ordered by type: after the first higher
        // type no state effect may follow, or it would be missed.
        if (l_pEffect->m_nType > kPossessEffectHighestStateKind) {
            break;
        }
        if (l_pEffect->GetInteger(0) == kPossessStateWatched) {
            return true;
        }
    }
    return false;
}

// The marker is recognised by its values, as no pointer to it is kept. The creator must be the
// master itself, which tells it from a like effect applied by another creature. The exact float
// comparison works because both sides come from the same constant.
bool PossessIsMarker(const CGameEffect* a_pEffect, uint32_t a_oidMaster)
{
    return a_pEffect->m_nType == kPossessEffectMarker && a_pEffect->GetInteger(0) == kPossessMarkerKind &&
           a_pEffect->m_fDuration == kPossessMarkerDuration && a_pEffect->m_oidCreator == a_oidMaster &&
           a_pEffect->m_nSpellId == -1;
}

// Returns a reference so that callers can set one flag and test the other. Kind 0 is the
// possession flag, every other value the scripts-off flag.
int32_t& PossessScriptFlag(CQDSCreatureStats* a_pStats, int32_t a_nKind)
{
    return a_nKind == 0 ? a_pStats->m_bPossessedByGameMaster : a_pStats->m_bScriptsOffByGameMaster;
}

}  // namespace qdscreature_possess

using namespace qdscreature_possess;

// Everything that concerns the player's own creature is wound up first and the handover comes
// last, because after it the player is no longer found under this creature's id. Without a
// familiar nothing is changed.
void CQDSCreature::PossessFamiliar()
{
    CQDSCreature* l_pFamiliar = CreatureById(GetAssociateId(ASSOCIATE_FAMILIAR, 1));
    if (l_pFamiliar == nullptr) {
        return;
    }
    if (m_pBarter != nullptr) {
        m_pBarter->CloseBarter();
    }
    EndConversation();
    CQDSPlayer* l_pPlayer = PossessingPlayerOf(m_idSelf);
    bool l_bWatched = false;
    if (l_pPlayer != nullptr && GetArea() != nullptr) {
        // The player's store closes with its message and the own inventory panel closes.
        l_pPlayer->m_pStoreState->CloseStore(l_pPlayer, true);
        l_pPlayer->m_pInventoryState->SetOpen(0);
        // True only if the master has the watched state and the familiar lacks it. If both have
        // it, the state does not change for the player and no message is due.
        l_bWatched = PossessHasWatchedState(this) && !PossessHasWatchedState(l_pFamiliar);
    }
    auto* l_pMarker = new CGameEffect(1);
    l_pMarker->m_nType = kPossessEffectMarker;
    l_pMarker->m_nSubType = 1;
    l_pMarker->m_fDuration = kPossessMarkerDuration;
    // UnpossessFamiliar passes its own id to PossessIsMarker, so the creator has to be this
    // creature.
    l_pMarker->m_oidCreator = m_idSelf;
    l_pMarker->m_nSpellId = -1;
    l_pMarker->SetNumIntegers(2);
    l_pMarker->SetInteger(0, kPossessMarkerKind);
    l_pMarker->SetInteger(1, kPossessMarkerLook);
    ApplyEffect(l_pMarker, 0, 0);
    UpdateActionQueueDisplay();
    ClearActivities(kPossessActivityModes);
    ClearAllActions();
    // The flag can only be true when a player was found above, so l_pPlayer is not null here.
    if (l_bWatched) {
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendAreaPossession(qdscreature_internal::PlayerNumber(l_pPlayer), 0);
        }
    }
    PossessCreature(l_pFamiliar->m_idSelf);
}

// A missing or dead target ends the call before anything is touched. Without a player the handover
// is skipped, but the target still gets its quick bar and maps.
void CQDSCreature::PossessCreature(uint32_t a_oidTarget)
{
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    if (l_pTarget == nullptr || l_pTarget->IsDead()) {
        return;
    }
    if (CQDSPlayer* l_pPlayer = PossessingPlayerOf(m_idSelf)) {
        l_pPlayer->SetGameObject(l_pTarget);
        l_pTarget->m_bPossessedByPlayer = 1;
    }
    if (l_pTarget->m_pQuickBar == nullptr) {
        l_pTarget->InitQuickBar();
    }
    // A target that knows no areas takes over the possessor's area list with blank blocks, which
    // the copy below then fills. A target with a list of its own keeps it: if it knows only area B
    // and the possessor A and B, only B is copied.
    if (l_pTarget->m_aExploredAreas.num == 0) {
        l_pTarget->SetExploredMap(m_aExploredAreas.num, m_aExploredAreas.element, nullptr);
    }
    l_pTarget->CopyExploredBlocksFrom(*this);
    // Looked up by the target's id, since the player has been moved there by now.
    if (CQDSPlayer* l_pPlayer = PossessingPlayerOf(a_oidTarget)) {
        qdscreature_internal::ForgetSentObjects(l_pPlayer);
    }
}

// Both creatures must be in an area, or the possession stays as it is. The steps inside the player
// block need someone in control of the familiar; clearing the flag and copying the maps back
// happen in either case.
void CQDSCreature::UnpossessFamiliar()
{
    CQDSCreature* l_pFamiliar = CreatureById(GetAssociateId(ASSOCIATE_FAMILIAR, 1));
    if (l_pFamiliar == nullptr || GetArea() == nullptr || l_pFamiliar->GetArea() == nullptr) {
        return;
    }
    bool l_bWatched = false;
    if (CQDSPlayer* l_pPlayer = PossessingPlayerOf(l_pFamiliar->m_idSelf)) {
        // The reverse of the test in PossessFamiliar: here the familiar has the state and the
        // master does not.
        l_bWatched = PossessHasWatchedState(l_pFamiliar) && !PossessHasWatchedState(this);
        l_pPlayer->SetGameObject(this);
        // In a shared area the player only changes creature. Otherwise the client has to load the
        // master's area, so the master's present area and position become its destination and the
        // load message is sent.
        if (l_pFamiliar->m_oidArea == m_oidArea) {
            l_pFamiliar->m_oidDesiredArea = QD_OBJECT_INVALID;
        } else {
            m_oidDesiredArea = m_oidArea;
            std::memcpy(m_vDesiredAreaPosition, m_vPosition, sizeof(m_vDesiredAreaPosition));
            l_pFamiliar->m_oidDesiredArea = QD_OBJECT_INVALID;
            std::memcpy(l_pFamiliar->m_vDesiredAreaPosition, m_vPosition, sizeof(m_vDesiredAreaPosition));
            CQDSArea* l_pArea = GetArea();
            l_pPlayer->SetTransitionPicture(static_cast<int32_t>(l_pArea->m_nLoadScreenId), CTavString());
            if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
                l_pMessage->SendAreaLoad(l_pPlayer, l_pArea->m_idSelf, m_vPosition[0], m_vPosition[1], m_vPosition[2],
                                         m_vOrientation, 0);
            }
        }
        for (int32_t i = 0; i < m_lstEffects.num; ++i) {
            if (PossessIsMarker(m_lstEffects[i], m_idSelf)) {
                RemoveEffect(m_lstEffects[i]);
                // The removal may shift the list, so the loop ends at once and the index is not
                // used again. One marker is removed per call.
                break;
            }
        }
    }
    l_pFamiliar->m_bPossessedByPlayer = 0;
    CopyExploredBlocksFrom(*l_pFamiliar);
    // After SetGameObject the player is found under the master's id again, so this second lookup
    // yields the player who has just returned.
    if (CQDSPlayer* l_pOwn = PossessingPlayerOf(m_idSelf)) {
        qdscreature_internal::ForgetSentObjects(l_pOwn);
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendTimedActionBar(qdscreature_internal::PlayerNumber(l_pOwn), 0, 0, 0);
            if (l_bWatched) {
                l_pMessage->SendAreaPossession(qdscreature_internal::PlayerNumber(l_pOwn), 0);
            }
        }
    }
}

// The possessor's id is stored as the target's master, which is where ReturnPlayerToAvatar later
// looks for the way back.
void CQDSCreature::GameMasterPossess(uint32_t a_oidTarget, uint16_t a_nType)
{
    PossessCreature(a_oidTarget);
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    if (l_pTarget == nullptr) {
        return;
    }
    l_pTarget->m_oidMaster = m_idSelf;
    l_pTarget->m_oidController = m_idSelf;
    l_pTarget->SetAssociateType(a_nType);
    l_pTarget->ClearAllActions();
    l_pTarget->SetPossessedScripts(0);
}

// Runs on the possessed creature, not on the avatar. The avatar is the creature's master; if that
// id no longer leads to a creature, a dungeon master's own creature is used. If neither exists,
// the player stays where it is and the flag remains set.
void CQDSCreature::ReturnPlayerToAvatar()
{
    CQDSPlayer* l_pPlayer = PossessingPlayerOf(m_idSelf);
    if (l_pPlayer == nullptr) {
        return;
    }
    CQDSCreature* l_pAvatar = CreatureById(m_oidMaster);
    if (l_pAvatar == nullptr) {
        if (CQDSDungeonMaster* l_pMaster = l_pPlayer->AsDungeonMaster()) {
            l_pAvatar = CreatureById(l_pMaster->m_nDMOwnCreatureId);
        }
    }
    if (l_pAvatar == nullptr) {
        return;
    }
    l_pPlayer->SetGameObject(l_pAvatar);
    m_bPossessedByPlayer = 0;
    l_pAvatar->CopyExploredBlocksFrom(*this);
    qdscreature_internal::ForgetSentObjects(l_pPlayer);
}

void CQDSCreature::GameMasterUnpossess()
{
    // Must come before the master id is cleared, because the avatar is found through it.
    ReturnPlayerToAvatar();
    m_oidMaster = QD_OBJECT_INVALID;
    m_oidController = QD_OBJECT_INVALID;
    SetAssociateType(ASSOCIATE_NONE);
    RestorePossessedScripts(0);
}

// Two independent reasons can hold the fixed scripts in place, each with its own flag. Only the
// first one saves and replaces: with kind 0 active, a call with kind 1 sets its flag and returns,
// so the fixed scripts are not saved over the creature's own.
void CQDSCreature::SetPossessedScripts(int32_t a_nKind)
{
    if (m_pStats == nullptr) {
        return;
    }
    PossessScriptFlag(m_pStats, a_nKind) = 1;
    if (PossessScriptFlag(m_pStats, a_nKind == 0 ? 1 : 0) != 0) {
        return;
    }
    // A player character's scripts are not saved; RestorePossessedScripts empties its slots
    // instead.
    if (m_bPlayerCharacter == 0) {
        for (int i = 0; i < kScripts; ++i) {
            m_sSavedScripts[i] = m_sScripts[i];
        }
    }
    const CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->m_pStateScripts.get() : nullptr;
    // Without the table the creature keeps its present scripts, though the flag is already set.
    if (l_pTable == nullptr) {
        return;
    }
    for (int i = 0; i < kScripts; ++i) {
        CTavString l_sName;
        l_pTable->GetCTavStringEntry(kPossessScriptRow + i, CTavString("SCRIPTNAME"), l_sName);
        m_sScripts[i] = l_sName;
    }
}

// The scripts come back only when the last reason goes. With both flags set, a call with kind 0
// changes nothing but its flag, and the following call with kind 1 restores the scripts.
void CQDSCreature::RestorePossessedScripts(int32_t a_nKind)
{
    if (m_pStats == nullptr) {
        return;
    }
    PossessScriptFlag(m_pStats, a_nKind) = 0;
    if (PossessScriptFlag(m_pStats, a_nKind == 0 ? 1 : 0) != 0) {
        return;
    }
    for (int i = 0; i < kScripts; ++i) {
        m_sScripts[i] = m_bPlayerCharacter != 0 ? CTavString() : m_sSavedScripts[i];
    }
}

// Replaces the whole map. Area ids and blocks are parallel lists, entry i of one belonging to
// entry i of the other, so they must grow together. The own list is emptied before a_pAreaIds is
// read, so that pointer must not refer to it. Each block passed in must hold kExploredBlock bytes;
// a null one gives a blank block.
void CQDSCreature::SetExploredMap(int32_t a_nCount, const uint32_t* a_pAreaIds, const uint8_t* const* a_pBlocks)
{
    m_aExploredAreas.SetSize(0);
    m_lstExploredBlocks.clear();
    if (a_nCount <= 0 || a_pAreaIds == nullptr) {
        return;
    }
    for (int32_t i = 0; i < a_nCount; ++i) {
        m_aExploredAreas.Add(a_pAreaIds[i]);
        auto l_pBlock = std::make_unique<uint8_t[]>(kExploredBlock);
        if (a_pBlocks != nullptr && a_pBlocks[i] != nullptr) {
            std::memcpy(l_pBlock.get(), a_pBlocks[i], kExploredBlock);
        } else {
            std::memset(l_pBlock.get(), 0, kExploredBlock);
        }
        m_lstExploredBlocks.push_back(std::move(l_pBlock));
    }
}

void CQDSCreature::CopyExploredBlocksFrom(const CQDSCreature& a_source)
{
    // Blocks are matched by area id: the two lists may differ in length and order, and a copy by
    // position would read past the shorter one or mix up areas.
    const int32_t l_nOwn = std::min<int32_t>(m_aExploredAreas.num, static_cast<int32_t>(m_lstExploredBlocks.size()));
    const int32_t l_nSource =
        std::min<int32_t>(a_source.m_aExploredAreas.num, static_cast<int32_t>(a_source.m_lstExploredBlocks.size()));
    for (int32_t i = 0; i < l_nOwn; ++i) {
        // Searching from the end lets the latest entry win when the source lists an area twice:
        // for own areas A, B and source B, C, B, area A stays as it is and B takes the third
        // block. The block is overwritten, not merged, and C is not added.
        for (int32_t j = l_nSource - 1; j >= 0; --j) {
            if (a_source.m_aExploredAreas[j] == m_aExploredAreas[i] && a_source.m_lstExploredBlocks[j] != nullptr &&
                m_lstExploredBlocks[i] != nullptr) {
                std::memcpy(m_lstExploredBlocks[i].get(), a_source.m_lstExploredBlocks[j].get(), kExploredBlock);
                break;
            }
        }
    }
}

void CQDSCreature::InitQuickBar()
{
    CreateQuickBar();
    ClearQuickBar();
}

// Accepts 1 to 16 characters from a-z, 0-9 and underscore, so "bar_01" passes and "Bar" fails at
// its first letter. Dots, slashes and colons are refused, which keeps a name from forming a path
// or another directory alias once it is joined to "LOCALVAULT:".
bool CQDSCreature::IsPlainVaultName(const CTavString& a_sName)
{
    const int l_nLength = a_sName.GetLength();
    if (l_nLength < 1 || l_nLength > kPossessMaxVaultName) {
        return false;
    }
    const char* l_pText = a_sName.CStr();
    for (int i = 0; i < l_nLength; ++i) {
        const char c = l_pText[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// Returns 1 only after the file has been written; a refused name or failed write is logged and
// gives 0.
int CQDSCreature::SaveQuickBarToVault(const CTavString& a_sName)
{
    if (!IsPlainVaultName(a_sName)) {
        CTavString l_sLine;
        // The refused name can be of any length, so the log line takes at most 40 characters of
        // it.
        l_sLine.Format("Quick bar not saved: \"%.40s\" is no plain vault name\n", a_sName.CStr());
        Log(l_sLine);
        return 0;
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (l_gff.CreateGFFFile(&l_top, CTavString("GFF "), CTavString("V3.2")) == 0) {
        return 0;
    }
    SaveQuickBar(&l_gff, &l_top);
    if (l_gff.WriteGFFFile(CTavString("LOCALVAULT:") + a_sName, kPossessResTypeGff) == 0) {
        CTavString l_sLine;
        l_sLine.Format("Quick bar not saved: the vault file %s could not be written\n", a_sName.CStr());
        Log(l_sLine);
        return 0;
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("LOCALVAULT:"));
    }
    return 1;
}

// The bar is read only after the name, the file and its top structure have all proved usable, so a
// failed load returns 0 and leaves the present quick bar alone.
int CQDSCreature::LoadQuickBarFromVault(const CTavString& a_sName)
{
    if (!IsPlainVaultName(a_sName)) {
        CTavString l_sLine;
        l_sLine.Format("Quick bar not loaded: \"%.40s\" is no plain vault name\n", a_sName.CStr());
        Log(l_sLine);
        return 0;
    }
    CResGFF l_gff(kPossessResTypeGff, "GFF ", CResRef(a_sName));
    CResGFFStructRef l_top;
    if (!l_gff.m_bLoaded || !l_gff.GetTopLevelStruct(&l_top)) {
        return 0;
    }
    ReadQuickBar(&l_gff, &l_top);
    return 1;
}

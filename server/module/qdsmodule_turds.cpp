// The module's part of saved games for factions and departed players: the repute file's lists and
// the departed-player records, which a returning player finds by player name and character.
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplayerturd.h"
#include "tavbase/resgff.h"

namespace qdsmodule_turds {

constexpr uint32_t kTurdStruct = 0xD00D00;

// All three parts must match, so one player name can own several records, one for each character.
// A player whose characters share a first name but differ in the last keeps two.
bool SameCharacter(CQDSPlayerTurd* a_pTurd, const CTavString& a_sPlayerName, CTavLocString& r_sFirst,
                   CTavLocString& r_sLast)
{
    return a_pTurd->GetPlayerName() == a_sPlayerName && !(a_pTurd->m_sFirstName != r_sFirst) &&
           !(a_pTurd->m_sLastName != r_sLast);
}

}  // namespace qdsmodule_turds

// Factions are written first, and reputations only if that succeeded. A result of 0 covers a
// missing application or manager as well as a failed write.
int32_t CQDSModule::SaveRepute(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    if (l_pManager == nullptr || l_pManager->SaveFactions(a_pGFF, a_pStruct) == 0) {
        return 0;
    }
    return l_pManager->SaveReputations(a_pGFF, a_pStruct);
}

// Nothing is reported back: without a file or list no records are written, and an element that
// cannot be added loses just its own record.
void CQDSModule::SaveTURDList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || !a_pGFF->AddList(&l_list, a_pStruct, "Mod_TURDList")) {
        return;
    }
    for (TavListPos l_pos = m_lstTURDs.GetHeadPos(); l_pos != nullptr; m_lstTURDs.GetNext(l_pos)) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, qdsmodule_turds::kTurdStruct)) {
            m_lstTURDs.GetAtPos(l_pos)->SaveTurd(a_pGFF, &l_element);
        }
    }
}

// Takes out an older record of the same character before putting the new one at the head.
// FindTURDForPlayer walks from the head, so it meets the latest record first.
void CQDSModule::AddTURD(CQDSPlayerTurd* a_pTurd)
{
    if (a_pTurd == nullptr) {
        return;
    }
    for (TavListPos l_pos = m_lstTURDs.GetHeadPos(); l_pos != nullptr; m_lstTURDs.GetNext(l_pos)) {
        CQDSPlayerTurd* l_pOld = m_lstTURDs.GetAtPos(l_pos);
        if (l_pOld != a_pTurd &&
            qdsmodule_turds::SameCharacter(l_pOld, a_pTurd->GetPlayerName(), a_pTurd->m_sFirstName,
                                           a_pTurd->m_sLastName)) {
            // The old record stays a server object; whoever holds it deletes it.
            m_lstTURDs.Remove(l_pos);
            // The walk must stop here: l_pos named the node just removed and may not be handed to
            // GetNext.
            break;
        }
    }
    m_lstTURDs.AddHead(a_pTurd);
}

// The character names come from the object the player controls at this moment, so the player needs
// a server object before the search can succeed. The record found stays in the list; null means no
// match or nothing to match with.
CQDSPlayerTurd* CQDSModule::FindTURDForPlayer(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return nullptr;
    }
    // The record belongs to the name the player joined under: the server's password, not an
    // account check, decides who may join under it.
    const CTavString l_sPlayerName = a_pPlayer->GetPlayerName();
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    CQDSObject* l_pCharacter = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
    if (l_pCharacter == nullptr) {
        return nullptr;
    }
    for (TavListPos l_pos = m_lstTURDs.GetHeadPos(); l_pos != nullptr; m_lstTURDs.GetNext(l_pos)) {
        CQDSPlayerTurd* l_pTurd = m_lstTURDs.GetAtPos(l_pos);
        if (qdsmodule_turds::SameCharacter(l_pTurd, l_sPlayerName, l_pCharacter->GetFirstName(),
                                           l_pCharacter->GetLastName())) {
            return l_pTurd;
        }
    }
    return nullptr;
}

// Uses the same match as FindTURDForPlayer, so it must run while the player still controls the
// character. The second walk is needed because that search returns the record, not its list
// position.
void CQDSModule::RemoveTURDForPlayer(CQDSPlayer* a_pPlayer)
{
    CQDSPlayerTurd* l_pTurd = FindTURDForPlayer(a_pPlayer);
    if (l_pTurd == nullptr) {
        return;
    }
    for (TavListPos l_pos = m_lstTURDs.GetHeadPos(); l_pos != nullptr; m_lstTURDs.GetNext(l_pos)) {
        if (m_lstTURDs.GetAtPos(l_pos) == l_pTurd) {
            m_lstTURDs.Remove(l_pos);
            break;
        }
    }
    // Deleted only after it left the list, so that no later walk reaches a freed record. AddTURD,
    // by contrast, only unlinks.
    delete l_pTurd;
}

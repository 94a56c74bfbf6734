// The players carried into the next module: their characters go to "TEMP:pifo", one entry each,
// in the order of the player list; a player's place there is its temporary list index, which the
// player loader uses to find the character again.
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "tavbase/resgff.h"

namespace servermodulecarried_detail {

constexpr uint16_t kResTypeIfo = 2014;
constexpr uint32_t kCarriedEntryStruct = 0xBEAD;

// The creature a player's entry is about: the master of a possessed familiar or creature.
CQDSCreature* CarriedCharacterOf(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pCreature != nullptr &&
        (l_pCreature->GetIsPossessedFamiliar() || l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER ||
         l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER_OTHER)) {
        CQDGameObject* l_pMaster = a_pServer->GetGameObject(l_pCreature->m_oidMaster);
        if (CQDSCreature* l_pMasterCreature = l_pMaster != nullptr ? l_pMaster->AsServerCreature() : nullptr) {
            return l_pMasterCreature;
        }
    }
    return l_pCreature;
}

}  // namespace servermodulecarried_detail

bool CServerTavAppInternal::SavePlayerList()
{
    using namespace servermodulecarried_detail;
    CResGFF l_gff;
    CResGFFStructRef l_top;
    CResGFFListRef l_list;
    if (!l_gff.CreateGFFFile(&l_top, CTavString("IFO "), CTavString("V2.0")) ||
        !l_gff.AddList(&l_list, &l_top, "Mod_PlayerList")) {
        return false;
    }
    int l_nCount = 0;
    TavListPos l_pPos = m_lstPlayers.GetHeadPos();
    while (l_pPos != nullptr) {
        CQDSPlayer* l_pClient = m_lstPlayers.GetAtPos(l_pPos);
        m_lstPlayers.GetNext(l_pPos);
        CQDSPlayer* l_pPlayer = l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
        if (l_pPlayer == nullptr) {
            continue;
        }
        l_pPlayer->m_nTempPlayerListIndex = -1;
        CQDSCreature* l_pCreature = CarriedCharacterOf(this, l_pPlayer);
        if (l_pCreature == nullptr) {
            continue;
        }
        // A game master leaves a possessed creature behind and goes on as himself.
        CQDGameObject* l_pControlled = l_pPlayer->GetGameObject();
        CQDSCreature* l_pPossessed = l_pControlled != nullptr ? l_pControlled->AsServerCreature() : nullptr;
        if (l_pPlayer->AsDungeonMaster() != nullptr && l_pPossessed != nullptr &&
            (l_pPossessed->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER ||
             l_pPossessed->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER_OTHER)) {
            l_pPlayer->AsDungeonMaster()->PossessCreature(QD_OBJECT_INVALID, 0);
        }
        CResGFFStructRef l_element;
        if (!l_gff.AddListElement(&l_element, &l_list, kCarriedEntryStruct)) {
            continue;
        }
        l_pCreature->m_bCarriedToNextModule = 1;
        // The next module gets the character in its own form; here it stays polymorphed.
        CQDSCharacterFiles::TrueForm l_form;
        CQDSCharacterFiles::SuspendPolymorph(l_pCreature, 1, false, l_form);
        l_pCreature->SaveCreature(&l_gff, &l_element, 1, 0, 0);
        CQDSCharacterFiles::RestorePolymorph(l_pCreature, l_form);
        l_pPlayer->m_nTempPlayerListIndex = l_nCount;
        ++l_nCount;
    }
    return l_nCount > 0 && l_gff.WriteGFFFile(CTavString("TEMP:pifo"), kResTypeIfo);
}

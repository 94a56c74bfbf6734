// A player's entry into the module, its placing, and the export of its character.
#include "servercreature/qdscharacterentry.h"

#include <vector>

#include "gamerules/qdplayoptions.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "servercreature/servercreatureservices.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"

namespace qdscharacterentry {

constexpr uint32_t kEventEnter = 14;
constexpr uint32_t kEventDeath = 10;
constexpr uint16_t kTypeBic = 2015;
constexpr int kReadBlock = 4096;
// The character file is ours, but a runaway read must still end.
constexpr size_t kMaxExportBytes = size_t{64} << 20;

CQDSCreature* CreatureOf(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer)
{
    return a_pServer != nullptr && a_pPlayer != nullptr ? a_pServer->GetCreatureById(a_pPlayer->m_nGameObjectId) : nullptr;
}

void Step(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, uint8_t a_nMajor, uint8_t a_nMinor)
{
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendEntryStep(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nMajor, a_nMinor);
    }
}

bool OnePartyOnly(CServerTavAppInternal* a_pServer)
{
    return a_pServer->m_pServerOptions != nullptr && a_pServer->m_pServerOptions->m_bOnePartyOnly != 0;
}

}  // namespace qdscharacterentry

void CQDSCharacterEntry::PlayerEnterModule(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer,
                                           bool a_bUseSavedCharacter, bool a_bUseSavedLocation)
{
    using namespace qdscharacterentry;
    if (a_pServer == nullptr || a_pPlayer == nullptr) {
        return;
    }
    CServerAppServices& r_services = GetServerAppServices();
    if (a_pPlayer->m_nLoginState != CQDSPlayer::LOGIN_LOADING) {
        a_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
        Step(a_pServer, a_pPlayer, 2, 5);
        Step(a_pServer, a_pPlayer, 3, 1);
    }

    if (a_bUseSavedCharacter && a_pPlayer->m_nPlayerListIndex != -1) {
        CQDSCreature* l_pOwn = CreatureOf(a_pServer, a_pPlayer);
        if (l_pOwn != nullptr && OnePartyOnly(a_pServer) && l_pOwn->m_pStats != nullptr && l_pOwn->m_pStats->m_nFactionId >= 0) {
            r_services.LeaveFaction(l_pOwn);
        }
        CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
        a_pPlayer->SetGameObject(nullptr);
        a_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
        a_pPlayer->m_nCreatureId = QD_OBJECT_INVALID;
        delete l_pObject;
        CQDSCharacterFiles::LoadCreatureFromPlayerList(a_pPlayer, a_pPlayer->m_nPlayerListIndex, 1, 1, 1, 0);
    } else if (!a_bUseSavedCharacter && a_bUseSavedLocation && a_pPlayer->m_nPlayerListIndex != -1) {
        CQDSCharacterFiles::LoadLocationFromPlayerList(a_pPlayer, a_pPlayer->m_nPlayerListIndex);
    } else if (CQDSPlayerTurd* l_pTurd = r_services.FindDepartedPlayer(a_pPlayer)) {
        const CQDSObject* l_pRecord = reinterpret_cast<const CQDSObject*>(l_pTurd);
        if (l_pRecord->m_oidArea != QD_OBJECT_INVALID && a_pServer->GetAreaById(l_pRecord->m_oidArea) != nullptr) {
            a_pPlayer->RestoreFromTurd(l_pTurd);
        } else {
            a_pPlayer->RemoveTurds();
        }
    }

    CQDSCreature* l_pCreature = CreatureOf(a_pServer, a_pPlayer);
    const uint32_t l_oidCreature = l_pCreature != nullptr ? l_pCreature->m_idSelf : QD_OBJECT_INVALID;
    if (l_pCreature != nullptr) {
        // The others see the master of a possessed or summoned creature.
        CQDSCreature* l_pShown = l_pCreature;
        if (l_pCreature->m_oidMaster != QD_OBJECT_INVALID) {
            if (CQDSCreature* l_pMaster = a_pServer->GetCreatureById(l_pCreature->m_oidMaster)) {
                l_pShown = l_pMaster;
            }
        }
        for (TavListPos l_pos = a_pServer->m_lstPlayers.GetHeadPos(); l_pos != nullptr; a_pServer->m_lstPlayers.GetNext(l_pos)) {
            CQDSPlayer* l_pOther = a_pServer->m_lstPlayers.GetAtPos(l_pos);
            if (l_pOther != nullptr && l_pOther->m_bWantsCharacterList) {
                r_services.SendCharacterListEntry(l_pOther->m_nPlayerId, l_pShown->m_idSelf, 1);
            }
        }
    }
    if (a_pServer->GetModule() != nullptr) {
        r_services.QueueModuleEvent(kEventEnter, l_oidCreature, static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
        if (l_pCreature != nullptr && l_pCreature->IsDead()) {
            r_services.QueueModuleEvent(kEventDeath, l_oidCreature, l_oidCreature);
        }
    }
    Step(a_pServer, a_pPlayer, 2, 12);
}

void CQDSCharacterEntry::PlacePlayerInArea(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer)
{
    using namespace qdscharacterentry;
    if (a_pServer == nullptr || a_pPlayer == nullptr) {
        return;
    }
    CQDSCreature* l_pCreature = CreatureOf(a_pServer, a_pPlayer);
    if (a_pPlayer->GetGameObject() == nullptr) {
        l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pCreature->m_oidMaster = QD_OBJECT_INVALID;
        a_pPlayer->SetGameObject(l_pCreature);
        a_pPlayer->m_nGameObjectId = l_pCreature->m_idSelf;
        a_pPlayer->m_nCreatureId = l_pCreature->m_idSelf;
    }
    if (l_pCreature == nullptr) {
        return;
    }
    CQDSArea* l_pArea = nullptr;
    float l_vPosition[3] = {l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1], l_pCreature->m_vPosition[2]};
    float l_vFacing[3] = {l_pCreature->m_vOrientation[0], l_pCreature->m_vOrientation[1], l_pCreature->m_vOrientation[2]};
    if (a_pPlayer->m_bRestoredFromTurd) {
        l_pArea = a_pServer->GetAreaById(l_pCreature->m_oidRememberedArea);
    } else if (a_pPlayer->m_bHasSavedLocation) {
        l_pArea = a_pServer->GetAreaById(l_pCreature->m_oidArea);
        if (l_pArea == nullptr) {
            l_pArea = a_pServer->GetAreaById(l_pCreature->m_oidRememberedArea);
        }
    }
    if (l_pArea == nullptr) {
        CQDSModule* l_pModule = a_pServer->GetModule();
        if (l_pModule != nullptr && l_pModule->m_pEntryLocation != nullptr) {
            const CQDSModuleEntryLocation& r_entry = *l_pModule->m_pEntryLocation;
            l_pArea = l_pModule->GetAreaByResRef(r_entry.m_cArea);
            l_vPosition[0] = r_entry.m_fX;
            l_vPosition[1] = r_entry.m_fY;
            l_vPosition[2] = r_entry.m_fZ;
            l_vFacing[0] = r_entry.m_fDirX;
            l_vFacing[1] = r_entry.m_fDirY;
            l_vFacing[2] = 0.0f;
            l_pCreature->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
        }
    }
    if (l_pArea == nullptr) {
        return;
    }
    // The creature joins the area when the client confirms it has it.
    if (l_pCreature->m_oidArea != QD_OBJECT_INVALID) {
        l_pCreature->RemoveFromArea();
    }
    a_pPlayer->SetTransitionPicture(l_pArea->m_nLoadScreenId, CTavString());
    CServerAppServices& r_services = GetServerAppServices();
    r_services.SendArea(a_pPlayer, l_pArea, l_vPosition, l_vFacing);
    Step(a_pServer, a_pPlayer, 31, 6);
    Step(a_pServer, a_pPlayer, 15, 21);
    r_services.SendPlayerListRefresh(a_pPlayer->m_nPlayerId);
    Step(a_pServer, a_pPlayer, 50, 2);
}

int CQDSCharacterEntry::ExportPlayerCharacter(CServerTavAppInternal* a_pServer, CQDSClient* a_pClient)
{
    CQDSPlayer* l_pPlayer = a_pClient != nullptr ? a_pClient->AsPlayer() : nullptr;
    if (a_pServer == nullptr || l_pPlayer == nullptr || l_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_DM_UPLOAD) {
        return 1;
    }
    if (l_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_VAULT ||
        l_pPlayer->m_nCharacterSource == CQDSPlayer::SOURCE_OWN_VAULT) {
        const int l_bBackup =
            a_pServer->m_pServerOptions != nullptr && a_pServer->m_pServerOptions->m_bBackupSavedCharacters != 0 ? 1 : 0;
        CQDSCharacterFiles::SaveServerCharacter(l_pPlayer, l_bBackup);
        return 1;
    }
    ExportCharacter(a_pServer, l_pPlayer);
    return 1;
}

void CServerCreatureServices::ExportPlayerCharacter(CServerTavAppInternal* a_pServer, CQDSClient* a_pClient)
{
    CQDSCharacterEntry::ExportPlayerCharacter(a_pServer, a_pClient);
}

int CQDSCharacterEntry::ExportCharacter(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer)
{
    using namespace qdscharacterentry;
    CQDSCreature* l_pCreature = CreatureOf(a_pServer, a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    if (l_pCreature->GetIsPossessedFamiliar() || l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER ||
        l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER_OTHER) {
        l_pCreature = a_pServer->GetCreatureById(l_pCreature->m_oidMaster);
        if (l_pCreature == nullptr) {
            return 0;
        }
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")) == 0) {
        return 0;
    }
    const int16_t l_nHitPoints = l_pCreature->m_nCurrentHitPoints;
    const int16_t l_nTemporary = l_pCreature->m_nTemporaryHitPoints;
    CQDSCharacterFiles::TrueForm l_form;
    CQDSCharacterFiles::SuspendPolymorph(l_pCreature, 2, false, l_form);
    l_pCreature->SaveCreature(&l_gff, &l_top, 1, 0, 0);
    CQDSCharacterFiles::RestorePolymorph(l_pCreature, l_form);
    l_pCreature->m_nCurrentHitPoints = l_nHitPoints;
    l_pCreature->m_nTemporaryHitPoints = l_nTemporary;

    const CTavString l_sFile("TEMP:temp_charfile");
    if (l_gff.WriteGFFFile(l_sFile, kTypeBic) == 0) {
        return 0;
    }
    std::vector<uint8_t> l_bytes;
    {
        CTavFile l_in(l_sFile, kTypeBic, "rb");
        if (!l_in.IsOpen()) {
            return 0;
        }
        uint8_t l_aBlock[kReadBlock];
        for (;;) {
            const int l_nRead = l_in.Read(l_aBlock, 1, kReadBlock);
            if (l_nRead <= 0 || l_bytes.size() + static_cast<size_t>(l_nRead) > kMaxExportBytes) {
                break;
            }
            l_bytes.insert(l_bytes.end(), l_aBlock, l_aBlock + l_nRead);
        }
    }
    int l_bSent = 0;
    if (a_pServer->m_pMessage != nullptr && l_pCreature->m_pStats != nullptr) {
        l_bSent = a_pServer->m_pMessage->SendCharacterFile(static_cast<uint32_t>(a_pPlayer->m_nPlayerId),
                                                           l_pCreature->m_pStats->m_sFirstName,
                                                           l_pCreature->m_pStats->m_sLastName, l_bytes.data(),
                                                           static_cast<uint32_t>(l_bytes.size()))
                      ? 1
                      : 0;
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->DeleteFile(l_sFile, kTypeBic);
    }
    return l_bSent;
}

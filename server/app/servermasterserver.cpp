// The server's side of the internet services: the values of the online service's reporting keys,
// the master server's host look-up and the per-frame master-server cycle (greeting with a status
// request, the start-up announcement, fall-back addresses, retries, and the players' account
// verifications).
#include <algorithm>
#include <string>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/qdonlineservices.h"
#include "platform/online.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/tlktable.h"

namespace server_master {

constexpr uint32_t kDetailsLength = 128;
// Reason given to a player whose account the master server refused.
constexpr int32_t kTextAccountRefused = 10452;

uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

int32_t TalkTableLanguage()
{
    return g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0;
}

std::string Std(const CTavString& a_sText)
{
    return std::string(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()));
}

}  // namespace server_master

void CServerTavAppInternal::AnswerListingQuery(int a_nKey, qdv::online::KeyBuffer& r_buffer, int a_nIndex)
{
    using server_master::Std;
    CNetworkLayer* l_pLayer = m_pNetworkLayer;
    if (a_nIndex >= 0) {
        CNetworkPlayerInfo* l_pInfo = l_pLayer != nullptr ? l_pLayer->GetPlayerInfo(a_nIndex) : nullptr;
        if (l_pInfo == nullptr || !l_pInfo->m_bInUse) {
            return;
        }
        if (a_nKey == kOnlineKeyPlayer) {
            r_buffer.AddText(Std(l_pInfo->m_sName));
        } else if (a_nKey == kOnlineKeyPlayerType) {
            r_buffer.AddText(l_pInfo->m_bIsAdministrator ? "ServerAdmin"
                             : l_pInfo->m_bIsGameMaster  ? "GameMaster"
                             : l_pInfo->m_bIsPlayer      ? "Player"
                                                         : "NoPrivileges");
        } else if (a_nKey == kOnlineKeyCharacterName || a_nKey == kOnlineKeyCharacterLevel) {
            CQDSClient* l_pClient = GetClientObject(a_nIndex, 1);
            CQDSPlayer* l_pPlayer = l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
            // The creature the player controls: for a possessing game master the possessed one.
            CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetCreature() : nullptr;
            CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
            if (l_pCreature == nullptr) {
                return;
            }
            // A creature without statistics has no name and level 0.
            const CQDSCreatureStats* l_pStats = l_pCreature->m_pStats;
            if (a_nKey == kOnlineKeyCharacterName) {
                r_buffer.AddText(l_pStats != nullptr ? Std(l_pStats->GetFullName()) : std::string());
            } else {
                r_buffer.AddInt(l_pStats != nullptr ? l_pStats->GetLevel(0) & 0xFF : 0);
            }
        }
        return;
    }

    const CQDServerOptions* l_pOptions = m_pServerOptions;
    const int32_t l_nGameType = l_pOptions != nullptr ? l_pOptions->m_nGameType : 0;
    CTavString l_sBuild;
    l_sBuild.Format("%u", m_pApp != nullptr ? m_pApp->GetBuildNumber() : 0u);
    auto l_option = [&](int32_t CQDServerOptions::*a_pField, int32_t a_nDefault) {
        r_buffer.AddInt(l_pOptions != nullptr ? l_pOptions->*a_pField : a_nDefault);
    };
    switch (a_nKey) {
    case kOnlineKeyHostName:
        r_buffer.AddText(l_pLayer != nullptr ? Std(l_pLayer->GetServerName()) : std::string());
        break;
    case kOnlineKeyGameVersion:
    case kOnlineKeyBuild:
        r_buffer.AddText(Std(l_sBuild));
        break;
    case kOnlineKeyHostPort:
        r_buffer.AddInt(l_pLayer != nullptr ? l_pLayer->GetLocalPort() : 0);
        break;
    case kOnlineKeyMapName:
        r_buffer.AddText(l_pOptions != nullptr && !l_pOptions->m_sModuleName.IsEmpty() ? Std(l_pOptions->m_sModuleName)
                                                                                       : std::string("No Module"));
        break;
    case kOnlineKeyGameType: {
        const int32_t l_nName = m_pOnlineServices != nullptr ? m_pOnlineServices->GetGameRoomNameStrRef(l_nGameType) : 0;
        r_buffer.AddText(g_pTlkTable != nullptr ? Std(g_pTlkTable->FetchText(static_cast<uint32_t>(l_nName)))
                                                : std::string());
        break;
    }
    case kOnlineKeyNumPlayers: {
        int32_t l_nUsed = 0;
        for (int32_t i = 0; l_pLayer != nullptr && i < kNetMaxConnections; ++i) {
            l_nUsed += l_pLayer->GetPlayerInfo(i)->m_bInUse ? 1 : 0;
        }
        r_buffer.AddInt(l_nUsed);
        break;
    }
    case kOnlineKeyMaxPlayers:
        l_option(&CQDServerOptions::m_nMaxPlayers, 0);
        break;
    case kOnlineKeyGameMode: {
        const bool l_bBusy = g_pAppManager != nullptr && g_pAppManager->GetLoadSaveRequest()->m_nKind != 0;
        r_buffer.AddText(l_bBusy ? "busy" : "openplaying");
        break;
    }
    case kOnlineKeyPassword:
        r_buffer.AddInt(l_pLayer != nullptr && l_pLayer->IsPlayerPasswordSet() ? 1 : 0);
        break;
    case kOnlineKeyGroupId:
        r_buffer.AddInt(m_pOnlineServices != nullptr ? m_pOnlineServices->GetGameRoomGroupId(l_nGameType) : 0);
        break;
    case kOnlineKeyLevelLow:
        l_option(&CQDServerOptions::m_nMinLevel, 0);
        break;
    case kOnlineKeyLevelHigh:
        l_option(&CQDServerOptions::m_nMaxLevel, 0);
        break;
    case kOnlineKeyPvp: {
        const int32_t l_nPvp = l_pOptions != nullptr ? l_pOptions->m_nPVPSetting : 0;
        r_buffer.AddText(l_nPvp == 2 ? "FULL" : l_nPvp == 1 ? "PARTY" : "NONE");
        break;
    }
    case kOnlineKeyOnePartyOnly:
        l_option(&CQDServerOptions::m_bOnePartyOnly, 0);
        break;
    case kOnlineKeyPlayerPause:
        l_option(&CQDServerOptions::m_bPauseAndPlay, 0);
        break;
    case kOnlineKeyDetails: {
        CTavString l_sModule;
        const CTavLocString l_description = GetModuleDescription();
        if (l_description.GetLanguageString(0, l_sModule) == 0) {
            l_sModule = CTavString();
        }
        const std::string l_sDetails =
            (l_pOptions != nullptr ? Std(l_pOptions->m_sServerDescription) : std::string()) + "\n" + Std(l_sModule);
        r_buffer.AddText(l_sDetails.substr(0, server_master::kDetailsLength));
        break;
    }
    case kOnlineKeyLegalChars:
        l_option(&CQDServerOptions::m_bEnforceLegalCharacters, 0);
        break;
    case kOnlineKeyItemRestrict:
        l_option(&CQDServerOptions::m_bItemLevelRestrictions, 0);
        break;
    case kOnlineKeyLocalVault:
        l_option(&CQDServerOptions::m_bAllowLocalChars, 0);
        break;
    case kOnlineKeyExpansions:
        r_buffer.AddInt(l_pLayer != nullptr ? l_pLayer->GetRequiredExpansions() : 0);
        break;
    case kOnlineKeyLocation:
        l_option(&CQDServerOptions::m_nGameRegion, 0);
        break;
    case kOnlineKeyLanguage:
        r_buffer.AddInt(server_master::TalkTableLanguage());
        break;
    default:
        break;
    }
}

bool CServerTavAppInternal::UseFallbackMasterServer(int32_t a_nAttempt)
{
    const CQDOnlineSettings& l_settings = GetOnlineSettings();
    const CTavString& l_sAddress = server_master::TalkTableLanguage() == 128 ? l_settings.m_sFallbackAddress128
                                   : a_nAttempt == 1                        ? l_settings.m_aFallbackAddresses[1]
                                                                            : l_settings.m_aFallbackAddresses[0];
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    if (m_pNetworkLayer == nullptr || l_sAddress.IsEmpty() ||
        !m_pNetworkLayer->ParseAddress(l_sAddress, l_nKind, l_nAddress, nullptr, l_nPort) || l_nKind != kNetKindIp) {
        return false;
    }
    // The address names the master server's port; port 0 reaches nobody and stands for the usual one.
    const uint16_t l_nMasterPort = l_nPort != 0 ? l_nPort : CQDOnlineServices::GetMasterServerPort();
    m_pOnlineServices->SetEnabled(1);
    m_pNetworkLayer->SetMasterServerAddress(l_nAddress, l_nMasterPort);
    m_pOnlineServices->SendStatusRequest();
    m_pOnlineServices->ArmReplyTimer(server_master::NowMicroseconds());
    return true;
}

void CServerTavAppInternal::PollMasterServerLookup()
{
    if (m_pNetworkLayer == nullptr || m_pOnlineServices == nullptr) {
        m_nMasterServerLookup = 0;
        return;
    }
    uint32_t l_nAddress = 0;
    const int l_nResult = m_pNetworkLayer->PollHostLookup(l_nAddress);
    if (l_nResult == 2) {
        return;
    }
    m_pNetworkLayer->CancelHostLookup();
    const uint64_t l_nNow = server_master::NowMicroseconds();
    if (l_nResult == 1) {
        m_pNetworkLayer->SetMasterServerAddress(l_nAddress, CQDOnlineServices::GetMasterServerPort());
        m_pOnlineServices->SetEnabled(1);
        m_pOnlineServices->SendStatusRequest();
        m_pOnlineServices->ArmRetryTimer(l_nNow);
        m_pOnlineServices->ArmPollTimer(l_nNow);
        m_pOnlineServices->ArmReplyTimer(l_nNow);
    } else {
        m_nMasterServerFallback = 1;
        UseFallbackMasterServer(0);
    }
    m_nMasterServerLookup = 0;
    const bool l_bNetworked = m_pApp != nullptr && m_pApp->IsMultiplayer();
    if (l_bNetworked && m_bInternetListing) {
        m_bInternetListing = m_pOnlineServices->StartReporting(m_pNetworkLayer->GetSocketHandle()) != 0;
    } else if (!m_bInternetListing) {
        m_pOnlineServices->StopReporting();
        m_bInternetListing = false;
    }
}

void CServerTavAppInternal::RunMasterServerCycle()
{
    CQDOnlineServices* l_pServices = m_pOnlineServices;
    if (l_pServices == nullptr || m_pNetworkLayer == nullptr) {
        return;
    }
    const uint64_t l_nNow = server_master::NowMicroseconds();
    if (m_nMasterServerLookup == 0 && m_bInternetListing) {
        l_pServices->ThinkReporting();
    }
    if (l_pServices->IsReplyTimerRunning()) {
        if ((l_pServices->GetFlags() & kMasterFlagStatus) != 0) {
            // The answer came: the wait ends now. The flag is taken with it, so that a later
            // status request is not answered by this reply.
            l_pServices->CheckReplyTimer(l_nNow + 10000000);
            l_pServices->ClearFlags(kMasterFlagStatus);
            if (l_pServices->GetStatus() != 0) {
                l_pServices->ArmRetryTimer(l_nNow);
                l_pServices->SetEnabled(0);
                return;
            }
            l_pServices->SetEnabled(1);
            const int32_t l_nRoom = m_pServerOptions != nullptr ? m_pServerOptions->m_nGameType : 0;
            const uint32_t l_nBuild = m_pApp != nullptr ? m_pApp->GetBuildNumber() : 0;
            const uint16_t l_nExpansions = m_pApp != nullptr ? m_pApp->GetInstalledExpansions() : 0;
            l_pServices->SendStartup(static_cast<uint8_t>(l_nRoom), l_nBuild, m_bInternetListing ? 1 : 0,
                                     static_cast<uint8_t>(server_master::TalkTableLanguage()),
                                     (l_nExpansions & 1) != 0 ? 3 : 1);
        } else if (l_pServices->CheckReplyTimer(l_nNow) != 0) {
            // No answer within the wait: the next built-in address, and after the last one a
            // rest until the retry timer runs out.
            if (m_nMasterServerFallback == 2) {
                l_pServices->SetEnabled(0);
                l_pServices->ArmRetryTimer(l_nNow);
                m_nMasterServerFallback = 0;
                return;
            }
            if (!UseFallbackMasterServer(m_nMasterServerFallback)) {
                l_pServices->SetEnabled(0);
                l_pServices->ArmRetryTimer(l_nNow);
            }
            m_nMasterServerFallback = m_nMasterServerFallback == 0 ? 1 : 2;
            return;
        } else {
            return;
        }
    } else if (!l_pServices->IsEnabled()) {
        if (l_pServices->CheckRetryTimer(l_nNow) != 0) {
            m_pNetworkLayer->CancelHostLookup();
            const CTavString l_sHost = l_pServices->GetMasterServerHost();
            m_nMasterServerLookup = !l_sHost.IsEmpty() && m_pNetworkLayer->StartHostLookup(l_sHost, 300000, 1) ? 1 : 0;
        }
        return;
    }

    if ((l_pServices->GetFlags() & kMasterFlagLogin) == 0) {
        return;
    }
    for (int32_t i = 0; i < kNetMaxConnections; ++i) {
        CNetworkPlayerInfo* l_pInfo = m_pNetworkLayer->GetPlayerInfo(i);
        if (!l_pInfo->m_bInUse || l_pInfo->m_bAccountVerified) {
            continue;
        }
        const int l_nStatus = l_pServices->TakeNameResult(l_pInfo->m_sName, nullptr);
        if (l_nStatus == 0) {
            l_pInfo->m_bAccountVerified = true;
        } else if (l_nStatus != -1) {
            m_pNetworkLayer->DisconnectPlayer(i, server_master::kTextAccountRefused, false);
        }
    }
    l_pServices->ClearFlags(kMasterFlagLogin);
}

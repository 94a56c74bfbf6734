// What the AI master asks of every server object besides its AI update and event handler: the
// conversation check after each update and the overload warning; and the event handler of areas.
#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"

int32_t CQDSObject::GetReputation(uint32_t a_oidOther)
{
    // For callers with no use for the same-faction result, which the full overload returns through
    // its second argument and which is dropped here.
    int32_t l_bSameFaction = 0;
    return GetReputation(a_oidOther, l_bSameFaction, 0);
}

// Sends one report to each player who has a creature, and only while debug mode is 1. The object's
// id and tag tell the reader which object the numbers are about.
void CQDSObject::SendDebugFeedback(int32_t a_nNumber, int32_t a_nValue, int32_t a_nLimit)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr || l_pApp->GetDebugMode() != 1 || l_pApp->GetQDSMessage() == nullptr) {
        return;
    }
    CServerAIMaster* l_pAIMaster = l_pApp->GetServerAIMaster();
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDSCreature* l_pCreature = l_pApp->GetCreatureById(l_pPlayer->GetGameObjectId());
        if (l_pCreature == nullptr) {
            continue;
        }
        // Each creature gets a message object of its own, and nothing here touches it after
        // SendFeedbackMessage.
        CQDFeedbackMessage* l_pMessage = new CQDFeedbackMessage;
        l_pMessage->SetInteger(0, a_nValue);
        l_pMessage->SetInteger(1, a_nLimit);
        l_pMessage->SetObjectID(0, QD_OBJECT_INVALID);
        l_pMessage->SetObjectID(1, m_idSelf);
        l_pMessage->SetString(1, m_sTag);
        // Only the overload report carries the AI master's diagnostics. They go into slots not
        // used above, so the value, the limit and the tag keep their places in every report.
        if (a_nNumber == CServerAIMaster::kOverloadFeedback && l_pAIMaster != nullptr) {
            l_pMessage->SetString(2, l_pAIMaster->m_sDiagnosticText);
            l_pMessage->SetInteger(2, l_pAIMaster->m_nDiagnosticAction);
            l_pMessage->SetInteger(3, l_pAIMaster->GetDiagnosticMask());
        }
        l_pCreature->SendFeedbackMessage(static_cast<uint16_t>(a_nNumber), l_pMessage, nullptr);
    }
}


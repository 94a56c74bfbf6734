#include "servercreature/qdscreature.h"

#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscreaturestats.h"
#include "serverobject/serveraimaster.h"

namespace qdscreature_detail {

CServerAIMaster* ServerAIMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

}  // namespace qdscreature_detail

CQDSCreature::CQDSCreature(uint32_t a_nId, int a_bRegister, int a_nCounter)
    : CQDSObject(QD_OBJECT_TYPE_CREATURE, a_nId, a_nCounter, a_bRegister)
{
    // A new creature is updated at the lowest AI level until something raises it.
    if (CServerAIMaster* l_pMaster = qdscreature_detail::ServerAIMaster()) {
        l_pMaster->AddObject(this, 0);
    }
}

bool CQDSCreature::GetIsPossessedFamiliar() const
{
    return m_nAssociateType == ASSOCIATE_FAMILIAR && m_bPossessedByPlayer != 0;
}

CQDSCreature::~CQDSCreature()
{
    if (CServerAIMaster* l_pMaster = qdscreature_detail::ServerAIMaster()) {
        l_pMaster->RemoveObject(this);
    }
    delete m_pStats;
}

void CQDSCreature::OnEffectListChanged()
{
    constexpr int l_nTypes = static_cast<int>(sizeof(m_aFirstEffectIndex) / sizeof(m_aFirstEffectIndex[0]));
    for (int i = 0; i < l_nTypes; ++i) {
        m_aFirstEffectIndex[i] = m_lstEffects.num;
    }
    for (int32_t i = m_lstEffects.num - 1; i >= 0; --i) {
        const uint16_t l_nType = m_lstEffects[i]->m_nType;
        if (l_nType < l_nTypes) {
            m_aFirstEffectIndex[l_nType] = i;
        }
    }
}

int32_t CQDSCreature::GetFirstEffectIndex(uint16_t a_nType) const
{
    constexpr int l_nTypes = static_cast<int>(sizeof(m_aFirstEffectIndex) / sizeof(m_aFirstEffectIndex[0]));
    if (a_nType >= l_nTypes || m_aFirstEffectIndex[a_nType] > m_lstEffects.num) {
        return m_lstEffects.num;
    }
    return m_aFirstEffectIndex[a_nType];
}

void CQDSCreature::SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* a_pPlayer)
{
    CQDFeedbackMessage* l_pRecord = a_pRecord != nullptr ? a_pRecord : new CQDFeedbackMessage;
    l_pRecord->SetInteger(9, a_nNumber);
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSPlayer* l_pPlayer = a_pPlayer;
    if (l_pPlayer == nullptr && l_pApp != nullptr) {
        l_pPlayer = l_pApp->GetPlayerByObjectId(m_idSelf);
    }
    if (l_pPlayer != nullptr && l_pApp != nullptr) {
        GetServerAppServices().SendFeedbackMessage(l_pApp->GetInternal(), l_pPlayer, a_nNumber, l_pRecord);
    }
    delete l_pRecord;
}

void CQDSCreature::AddFeedbackToCurrentAttack(CQDFeedbackMessage* a_pRecord)
{
    // No combat round holds attacks yet: the record has no attack to go with.
    delete a_pRecord;
}

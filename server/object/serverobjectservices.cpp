/*
 * Object half of the server's service table: it makes and destroys the faction manager and the AI
 * master, and passes position, area, script event and conversation requests on to the object, the
 * AI master or the script machine. Callers hand in general game objects, which AsServerObject
 * narrows before server fields are touched. A missing receiver makes the call do nothing or answer
 * null or 0, and GetPosition falls back to the base table instead.
 */
#include "serverobject/serverobjectservices.h"

#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsfaction.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"

CQDSFactionManager* CServerObjectServices::CreateFactionManager()
{
    return new CQDSFactionManager();
}

void CServerObjectServices::DeleteFactionManager(CQDSFactionManager* a_pManager)
{
    delete a_pManager;
}

CServerAIMaster* CServerObjectServices::CreateAIMaster(CServerTavAppInternal* a_pOwner)
{
    CServerAIMaster* l_pMaster = new CServerAIMaster();
    // Just the link from master to server is made here. UpdateAIMaster goes through the server's
    // m_pAIMaster, so the master gets no updates until the caller stores it there.
    l_pMaster->m_pOwner = a_pOwner;
    return l_pMaster;
}

void CServerObjectServices::DeleteAIMaster(CServerAIMaster* a_pMaster)
{
    delete a_pMaster;
}

void CServerObjectServices::UpdateAIMaster(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr && a_pServer->m_pAIMaster != nullptr) {
        a_pServer->m_pAIMaster->Update();
    }
}

void CServerObjectServices::GetPosition(CQDGameObject* a_pObject, float* r_pPosition)
{
    if (CQDSObject* l_pObject = a_pObject != nullptr ? a_pObject->AsServerObject() : nullptr) {
        for (int k = 0; k < 3; ++k) {
            r_pPosition[k] = l_pObject->m_vPosition[k];
        }
        return;
    }
    CServerAppServices::GetPosition(a_pObject, r_pPosition);
}

CQDGameObject* CServerObjectServices::GetAreaOf(CQDGameObject* a_pObject)
{
    CQDSObject* l_pObject = a_pObject != nullptr ? a_pObject->AsServerObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->GetArea() : nullptr;
}

void CServerObjectServices::QueueObjectScriptEvent(uint32_t a_nEventType, uint32_t a_nCallerId, uint32_t a_nObjectId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    // Checked before the event is allocated, so the early return has nothing to free.
    if (l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nEventType;
    l_pMaster->AddEventAfterDelay(0, 0, a_nCallerId, a_nObjectId, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
}

CServerObjectServices& GetObjectServices()
{
    static CServerObjectServices s_plain;
    // The pointer form of dynamic_cast gives null for a table of another type, where the reference
    // form would throw; callers then share the one static table.
    auto* l_pTable = dynamic_cast<CServerObjectServices*>(&GetServerAppServices());
    return l_pTable != nullptr ? *l_pTable : s_plain;
}

void CServerObjectServices::EndConversation(CQDGameObject* a_pCreature)
{
    if (CQDSObject* l_pObject = a_pCreature != nullptr ? a_pCreature->AsServerObject() : nullptr) {
        l_pObject->EndConversation();
    }
}

int32_t CServerObjectServices::RunConversationScript(const CTavString& a_sName, uint32_t a_oidCaller)
{
    return g_pVirtualMachine != nullptr && !a_sName.IsEmpty() ? g_pVirtualMachine->RunScript(a_sName, a_oidCaller, 1)
                                                              : 0;
}

int32_t CServerObjectServices::GetConversationScriptReturn(int32_t& r_nType, int32_t& r_nValue)
{
    return g_pVirtualMachine != nullptr ? g_pVirtualMachine->GetRunScriptReturnValue(r_nType, r_nValue) : 0;
}

float CServerObjectServices::GetConversationText(const CTavLocString& a_sText, CTavString& r_sText)
{
    float l_fSoundLength = 0.0f;
    // The second string is empty, so the text comes from a_sText alone.
    CombineLocStringsForPlayer(-1, a_sText, CTavLocString(), r_sText, l_fSoundLength, 0);
    return l_fSoundLength;
}

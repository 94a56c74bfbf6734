// The application's finders of the triggers and areas of effect that the server adds.
#include "clientapp/qdclientapp.h"
#include "clientworld/qdcareaofeffect.h"
#include "clientworld/qdctrigger.h"

CQDCTrigger* CQDClientApp::GetClientTrigger(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsClientTrigger() : nullptr;
}

CQDCAreaOfEffectObject* CQDClientApp::GetClientAreaOfEffect(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsClientAreaOfEffectObject() : nullptr;
}

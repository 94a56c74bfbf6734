#include "clientworld/qdcobject.h"

#include <algorithm>

#include "gamerules/qdgameobjectarray.h"
#include "sound/tavsoundsource.h"

CQDCObject::CQDCObject(uint8_t a_nObjectType, uint32_t a_nId) : CQDGameObject(a_nObjectType, a_nId) {}

CQDCObject::~CQDCObject()
{
    // Only this object's own entry leaves: a newer object under the same id keeps its entry.
    if (m_pObjectArray != nullptr) {
        CQDGameObject* l_pRegistered = nullptr;
        if (m_pObjectArray->GetGameObject(m_idSelf, l_pRegistered) == CQDGameObjectArray::RESULT_OK &&
            l_pRegistered == this) {
            m_pObjectArray->DeleteId(m_idSelf);
        }
    }
}

uint8_t CQDCObject::Register(CQDGameObjectArray* a_pArray)
{
    if (a_pArray == nullptr) {
        return CQDGameObjectArray::RESULT_NOT_FOUND;
    }
    // The array would shadow an object already under the id, and that object, no longer found,
    // could not take its own entry out when it goes: an id names one client object at a time.
    CQDGameObject* l_pPresent = nullptr;
    if (a_pArray->GetGameObject(m_idSelf, l_pPresent) == CQDGameObjectArray::RESULT_OK) {
        return CQDGameObjectArray::RESULT_NOT_FOUND;
    }
    uint32_t l_nId = m_idSelf;
    const uint8_t l_nResult = a_pArray->AddObjectWithId(l_nId, this);
    if (l_nResult == CQDGameObjectArray::RESULT_OK) {
        m_idSelf = l_nId;
        m_pObjectArray = a_pArray;
    }
    return l_nResult;
}

void CQDCObject::PlayAnimation(uint16_t a_nAnimation)
{
    m_nAnimation = a_nAnimation;
    if (m_aPlayedAnimations.size() >= kRecentAnimations) {
        m_aPlayedAnimations.erase(m_aPlayedAnimations.begin());
    }
    m_aPlayedAnimations.push_back(a_nAnimation);
}

void CQDCObject::ApplyVisualEffect(uint16_t a_nVisualEffect, uint32_t a_oidOtherEnd, uint8_t a_nAttachment)
{
    for (const CQDCVisualEffect& r_effect : m_aVisualEffects) {
        if (r_effect.m_nVisualEffect == a_nVisualEffect && r_effect.m_oidOtherEnd == a_oidOtherEnd &&
            r_effect.m_nAttachment == a_nAttachment) {
            return;
        }
    }
    m_aVisualEffects.push_back(CQDCVisualEffect{a_nVisualEffect, a_oidOtherEnd, a_nAttachment});
}

void CQDCObject::RemoveVisualEffect(uint16_t a_nVisualEffect)
{
    m_aVisualEffects.erase(std::remove_if(m_aVisualEffects.begin(), m_aVisualEffects.end(),
                                          [a_nVisualEffect](const CQDCVisualEffect& a_effect) {
                                              return a_effect.m_nVisualEffect == a_nVisualEffect;
                                          }),
                           m_aVisualEffects.end());
}

int CQDCObject::HasVisualEffect(uint16_t a_nVisualEffect) const
{
    return std::any_of(m_aVisualEffects.begin(), m_aVisualEffects.end(),
                       [a_nVisualEffect](const CQDCVisualEffect& a_effect) {
                           return a_effect.m_nVisualEffect == a_nVisualEffect;
                       })
               ? 1
               : 0;
}

void CQDCObject::SetFadeState(int32_t a_nState, int32_t a_bTimed, uint32_t a_nTime)
{
    if (m_bDestroyed != 0 || m_bFadeLocked != 0) {
        return;
    }
    m_nFadeState = a_nState;
    m_bFadeTimed = a_bTimed;
    m_nFadeTime = a_nTime;
}

void CQDCObject::SetShown(int32_t a_bShown)
{
    if (m_bDestroyed != 0) {
        return;
    }
    m_bShown = a_bShown != 0 ? 1 : 0;
}

int CQDCObject::AddFloatingText(const CTavString& a_sText, const float a_afColor[3], const CResRef& a_cFont,
                                int32_t a_bBackground)
{
    CQDCFloatingText l_text;
    l_text.m_sText = a_sText;
    for (int i = 0; i < 3; ++i) {
        l_text.m_afColor[i] = a_afColor[i];
    }
    l_text.m_cFont = a_cFont;
    l_text.m_bBackground = a_bBackground;
    m_aFloatingTexts.push_back(l_text);
    return 1;
}

void CQDCObject::ShowFloatingText(const CTavString& a_sText, int32_t a_bShow, float a_fFactor, float a_fLength)
{
    if (m_bHidden != 0 || a_bShow == 0) {
        return;
    }
    if (m_pShownText == nullptr) {
        m_pShownText = std::make_unique<CQDCFloatingText>();
    }
    m_pShownText->m_sText = a_sText;
    m_pShownText->m_fFactor = a_fFactor;
    m_pShownText->m_fLength = a_fLength;
}

void CQDCObject::SetSpeechSound(const CResRef& a_cSound, int32_t a_bSpokenLine)
{
    m_pSpeechSound = std::make_unique<CTavSoundSource>(a_cSound);
    m_cSpeechSound = a_cSound;
    m_bSpokenLine = a_bSpokenLine;
}

int CQDCObject::GetPortrait(CResRef& r_cPortrait) const
{
    r_cPortrait = m_cPortrait;
    return m_cPortrait.IsValid() ? 1 : 0;
}

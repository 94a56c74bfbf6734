/*
 * Holds what a client object shows and plays: a list of floating texts that AddFloatingText
 * appends to, one shown text that ShowFloatingText overwrites, a speech sound and a portrait. A
 * hidden object ignores ShowFloatingText, while AddFloatingText does not look at the hidden flag.
 */
#include "client/qdcobject.h"

#include "sound/tavsoundsource.h"

CQDCObject::CQDCObject(uint8_t a_nObjectType, uint32_t a_nId) : CQDGameObject(a_nObjectType, a_nId) {}

CQDCObject::~CQDCObject() = default;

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
    // The record is created once and then reused, so fields other than the three set below keep
    // their earlier values.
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
    // The portrait is copied out even when it is invalid; the return value tells the two apart.
    r_cPortrait = m_cPortrait;
    return m_cPortrait.IsValid() ? 1 : 0;
}

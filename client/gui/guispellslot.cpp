#include "clientgui/guispellslot.h"

#include "clientapp/qdclientapp.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientgui/guisound.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "lumarin/gob.h"

namespace guispellslot_cpp {

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CResRef SpellIcon(int32_t a_nSpell)
{
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    return l_pSpell != nullptr ? l_pSpell->m_cIcon : CResRef();
}

}  // namespace guispellslot_cpp

CGuiSpellSlot::CGuiSpellSlot(uint8_t a_nLevel, uint8_t a_nClassIndex) : m_nLevel(a_nLevel), m_nClassIndex(a_nClassIndex)
{
}

CGuiSpellSlot::~CGuiSpellSlot()
{
    DropIcon();
}

int32_t& CGuiSpellSlot::HighlightedLevel()
{
    static int32_t s_nLevel = -1;
    return s_nLevel;
}

void CGuiSpellSlot::PlaySlotState(const char* a_pState)
{
    m_pShownState = a_pState;
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation(a_pState, 1.0f, 0, 0.0f);
    }
}

void CGuiSpellSlot::DropIcon()
{
    if (m_pIcon != nullptr) {
        if (Gob* l_pModel = m_pIcon->GetSmallModel(); l_pModel != nullptr) {
            DislodgeGuiModel(l_pModel);
        }
    }
    m_pIcon.reset();
    m_pDragIcon.reset();
}

void CGuiSpellSlot::SetSpell(int32_t a_nSpell, int32_t a_bSend, int32_t a_bDomain, uint8_t a_nMetaMagic,
                             uint8_t a_nClassIndex)
{
    m_bDomain = a_bDomain;
    m_nMetaMagic = a_nMetaMagic;
    m_nClassIndex = a_nClassIndex;
    Clear(0);
    m_nSpell = a_nSpell;
    m_pIcon = std::make_unique<CGuiMetaMagicIcon>(guispellslot_cpp::SpellIcon(a_nSpell), a_nMetaMagic);
    if (m_pModel != nullptr) {
        if (Gob* l_pIconModel = m_pIcon->CreateSmallModel()) {
            m_pIcon->KeepSmallModel(l_pIconModel);
            AttachGuiModel(l_pIconModel, m_pModel, "icon");
        }
    }
    m_pDragIcon.reset(m_pIcon->Clone());
    if (a_bSend != 0) {
        if (CQDCMessage* l_pMessage = guispellslot_cpp::Message()) {
            // The server reads the slot's level, then its index; it tells domain spells apart itself.
            l_pMessage->SendMemorizeSpell(m_nClassIndex, static_cast<uint32_t>(a_nSpell), m_nLevel,
                                          static_cast<uint8_t>(m_nSlotIndex), a_nMetaMagic);
        }
        PlayGuiSound(CResRef("gui_spell_mem"), 0);
    }
    if (HighlightedLevel() == m_nLevel) {
        PlaySlotState("default");
    }
}

void CGuiSpellSlot::Clear(int32_t a_bSend)
{
    m_nSpell = -1;
    DropIcon();
    if (a_bSend != 0) {
        if (CQDCMessage* l_pMessage = guispellslot_cpp::Message()) {
            l_pMessage->SendEraseSpellSlot(m_nClassIndex, m_nLevel, static_cast<uint8_t>(m_nSlotIndex));
        }
        PlayGuiSound(CResRef("gui_spell_erase"), 0);
    }
    if (HighlightedLevel() == m_nLevel) {
        PlaySlotState("hilite");
    }
}

void CGuiSpellSlot::SetReady(int32_t a_bReady)
{
    m_bReady = a_bReady;
    Gob* l_pModel = m_pIcon != nullptr ? m_pIcon->GetSmallModel() : nullptr;
    if (l_pModel != nullptr) {
        l_pModel->SetColorShift(1.0f, 1.0f, 1.0f, a_bReady != 0 ? 1.0f : 0.4f, 1);
    }
}

void CGuiSpellSlot::SetHighlight(int a_bOn)
{
    PlaySlotState(a_bOn != 0 ? "hilite" : "default");
}

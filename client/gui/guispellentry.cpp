/*
 * Makes a spell list row from a locked spell slot, used as the icon, and a text label. Pressing
 * the icon acts as a click on the row.
 */
#include "clientgui/guispellentry.h"

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guifont.h"
#include "lumarin/lumstring.h"

namespace guispellentry_cpp {

constexpr const char* kFont = "fnt_galahad14";

}  // namespace guispellentry_cpp

CGuiSpellEntry::CGuiSpellEntry(uint8_t a_nLevel, uint8_t a_nClassIndex) : m_slot(a_nLevel, a_nClassIndex)
{
    // A locked slot takes no drops and is not emptied by a click, yet its spell can still be
    // dragged out.
    m_slot.m_bLocked = 1;
    m_slot.m_pressHook.Set(this, &CGuiSpellEntry::SelectByIcon);
}

void CGuiSpellEntry::Build(int32_t a_nSpell, int32_t a_bDomain, uint8_t a_nMetaMagic)
{
    LoadModel(kModel);
    m_slot.LoadModel(kIconModel);
    m_slot.AttachToNode(this, "icon");
    m_slot.m_pParent = this;
    m_label.m_text.SetFont(GetLanguageFont(guispellentry_cpp::kFont).CStr());
    m_label.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (StringGob* l_pString = m_label.m_text.GetString()) {
        l_pString->SetHorizontalAlignment(0.0f);
        l_pString->SetVerticalAlignment(0.5f);
    }
    m_label.AttachBetweenNodes(this, "text0", "text1");
    m_label.m_pParent = this;
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    if (l_pSpell != nullptr) {
        m_label.m_text.SetTextByStrRef(static_cast<uint32_t>(l_pSpell->m_nName));
    }
    // The zero after the spell keeps this local: no message is sent and no sound played. SetReady
    // must follow, because SetSpell creates the icon that it dims.
    m_slot.SetSpell(a_nSpell, 0, a_bDomain, a_nMetaMagic, m_slot.m_nClassIndex);
    m_slot.SetReady(0);
    m_nValue = a_nSpell;
    m_nSecondValue = a_bDomain;
}

void CGuiSpellEntry::Refresh(uint8_t a_nClassIndex, int32_t a_bDomain)
{
    m_slot.m_nClassIndex = a_nClassIndex;
    m_slot.m_bDomain = a_bDomain;
    m_nSecondValue = a_bDomain;
}

void CGuiSpellEntry::SelectByIcon()
{
    // Both halves of a click are replayed on the row, although the slot's hook runs on the press
    // alone.
    OnLeftButtonDown();
    OnLeftButtonUp();
}

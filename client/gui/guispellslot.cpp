#include "clientgui/guispellslot.h"

#include "clientapp/qdclientapp.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientgui/guisound.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"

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

// The slot being dragged: the pointer counts only while the life cell says the slot lives.
SafePointer<CGuiObjectLife>& Dragged()
{
    static SafePointer<CGuiObjectLife> s_dragged;
    return s_dragged;
}

CGuiSpellSlot*& DraggedRaw()
{
    static CGuiSpellSlot* s_pDragged = nullptr;
    return s_pDragged;
}

void SetDragged(CGuiSpellSlot* a_pSlot)
{
    DraggedRaw() = a_pSlot;
    Dragged().Assign(a_pSlot != nullptr ? &a_pSlot->m_life : nullptr);
}

}  // namespace guispellslot_cpp

CGuiSpellSlot::CGuiSpellSlot(uint8_t a_nLevel, uint8_t a_nClassIndex) : m_nLevel(a_nLevel), m_nClassIndex(a_nClassIndex)
{
}

CGuiSpellSlot::~CGuiSpellSlot()
{
    // A drag of this slot goes on without it: its reports reach nobody.
    if (CGuiMan* l_pGui = GetGuiMan(); l_pGui != nullptr && l_pGui->m_drag.GetTarget() == this) {
        l_pGui->m_drag.Clear();
    }
    DropIcon();
}

CGuiSpellSlot::DragHooks& CGuiSpellSlot::GlobalDragHooks()
{
    static DragHooks s_hooks;
    return s_hooks;
}

CGuiSpellSlot* CGuiSpellSlot::DraggedSlot()
{
    return guispellslot_cpp::Dragged().Get() != nullptr ? guispellslot_cpp::DraggedRaw() : nullptr;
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

// ---- Dragging ----

void CGuiSpellSlot::OnLeftButtonDown()
{
    if (m_nSpell < 0) {
        return;
    }
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    m_pressHook();
    if (l_alive.Get() == nullptr || m_nSpell < 0) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    guispellslot_cpp::SetDragged(this);
    GlobalDragHooks().m_begin(this);
    l_pGui->StartDrag(this, m_pDragIcon.get(), this, &CGuiSpellSlot::OnDragReport);
}

int32_t CGuiSpellSlot::OnDragNotice(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/, CHitInfo* /*a_pHit*/)
{
    if ((a_nFlags & CGuiDragTracker::kNoticeDropped) == 0 || (a_nFlags & 0x1F) != 0) {
        return a_nFlags;
    }
    CGuiSpellSlot* l_pSource = DraggedSlot();
    if (l_pSource == nullptr) {
        return a_nFlags;
    }
    return DropOn(l_pSource) ? (a_nFlags | kDropTaken) : a_nFlags;
}

bool CGuiSpellSlot::DropOn(CGuiSpellSlot* a_pSource)
{
    if (a_pSource == nullptr || a_pSource->m_nSpell < 0) {
        return false;
    }
    if (a_pSource == this || m_bLocked != 0 || a_pSource->m_nLevel != m_nLevel) {
        return true;
    }
    const int32_t l_nSpell = a_pSource->m_nSpell;
    const int32_t l_bDomain = a_pSource->m_bDomain;
    const uint8_t l_nMetaMagic = a_pSource->m_nMetaMagic;
    if (a_pSource->m_bLocked == 0) {
        // A swap: what this slot held goes to the source (an empty slot empties the source).
        const int32_t l_nOld = m_nSpell;
        const int32_t l_bOldDomain = m_bDomain;
        const uint8_t l_nOldMetaMagic = m_nMetaMagic;
        if (l_nOld >= 0) {
            a_pSource->SetSpell(l_nOld, 1, l_bOldDomain, l_nOldMetaMagic, a_pSource->m_nClassIndex);
        } else {
            a_pSource->Clear(1);
        }
        a_pSource->SetReady(0);
    }
    SetSpell(l_nSpell, 1, l_bDomain, l_nMetaMagic, m_nClassIndex);
    SetReady(0);
    return true;
}

int32_t CGuiSpellSlot::OnDragReport(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/, CHitInfo* /*a_pHit*/)
{
    if ((a_nFlags & CGuiDragTracker::kNoticeDropped) == 0) {
        return a_nFlags;
    }
    const bool l_bCancelled = (a_nFlags & (CGuiDragTracker::kNoticeCancelled & 0x1F)) != 0;
    if (!l_bCancelled && (a_nFlags & kDropTaken) == 0 && m_bLocked == 0 && m_nSpell >= 0) {
        // Dropped where no slot is: the spell is forgotten.
        Clear(1);
    }
    guispellslot_cpp::SetDragged(nullptr);
    GlobalDragHooks().m_end();
    return a_nFlags;
}

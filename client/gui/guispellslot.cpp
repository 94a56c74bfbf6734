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
#include "tavbase/tlktable.h"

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

CGuiSpellSlot*& Current()
{
    static CGuiSpellSlot* s_pCurrent = nullptr;
    return s_pCurrent;
}

CTavString SpellName(int32_t a_nSpell)
{
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    if (l_pSpell == nullptr || g_pTlkTable == nullptr || l_pSpell->m_nName < 0) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(l_pSpell->m_nName));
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

CGuiSpellSlot* CGuiSpellSlot::CurrentSlot()
{
    return guispellslot_cpp::Current();
}

template <class F>
bool CGuiSpellSlot::RunHook(F&& a_hook)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CGuiSpellSlot* const l_pBefore = guispellslot_cpp::Current();
    guispellslot_cpp::Current() = this;
    a_hook();
    guispellslot_cpp::Current() = l_pBefore;
    return l_alive.Get() != nullptr;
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
    if (!RunHook([this] { GlobalDragHooks().m_begin(this); })) {
        // The hook deleted the slot: nothing is dragged (the dragged pointer died with it).
        return;
    }
    if (m_nSpell < 0) {
        guispellslot_cpp::SetDragged(nullptr);
        return;
    }
    l_pGui->StartDrag(this, m_pDragIcon.get(), this, &CGuiSpellSlot::OnDragReport);
}

int32_t CGuiSpellSlot::OnDragNotice(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/, CHitInfo* /*a_pHit*/)
{
    // Only a drop is answered; moves, leaves and cancels carry low bits.
    if ((a_nFlags & CGuiDragTracker::kNoticeDropped) == 0 || (a_nFlags & 0x1F) != 0) {
        return a_nFlags;
    }
    CGuiSpellSlot* l_pSource = DraggedSlot();
    if (l_pSource == nullptr || l_pSource->GetKind() != kKindSpellSlot || l_pSource->m_nSpell < 0) {
        return a_nFlags;
    }
    // Dropped back on itself: the spell stays where it is, whatever lies under the pointer.
    if (l_pSource == this) {
        return a_nFlags | kDropTaken;
    }
    // A locked slot or a slot of another level takes nothing: the answer says nobody took the
    // spell, so the dragged slot forgets it.
    if (m_bLocked != 0 || l_pSource->m_nLevel != m_nLevel) {
        return a_nFlags;
    }
    return a_nFlags | DropOnBits(l_pSource);
}

int32_t CGuiSpellSlot::DropOnBits(CGuiSpellSlot* a_pSource)
{
    const int32_t l_nSpell = a_pSource->m_nSpell;
    const int32_t l_bDomain = a_pSource->m_bDomain;
    const uint8_t l_nMetaMagic = a_pSource->m_nMetaMagic;
    int32_t l_nBits = kDropMoved;
    if (m_nSpell >= 0 && a_pSource->m_bLocked == 0) {
        // A swap: the source takes what this slot held.
        a_pSource->SetSpell(m_nSpell, 1, a_pSource->m_bDomain, m_nMetaMagic, m_nClassIndex);
        a_pSource->SetReady(0);
        l_nBits = kDropTaken;
    }
    if (l_nSpell < 0) {
        return kDropTaken;
    }
    SetSpell(l_nSpell, 1, l_bDomain, l_nMetaMagic, m_nClassIndex);
    SetReady(0);
    return l_nBits;
}

int32_t CGuiSpellSlot::OnDragReport(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/, CHitInfo* /*a_pHit*/)
{
    if ((a_nFlags & CGuiDragTracker::kNoticeDropped) == 0) {
        return a_nFlags;
    }
    guispellslot_cpp::SetDragged(nullptr);
    if (!RunHook([] { GlobalDragHooks().m_end(); })) {
        // The hook deleted this slot: nothing more of it is touched.
        return a_nFlags;
    }
    if (m_bLocked != 0) {
        return a_nFlags;
    }
    const bool l_bOverItself = IsUnderPointer();
    if ((a_nFlags & 0x1F) == 0) {
        // Dropped where no slot is: the spell is forgotten.
        if (!l_bOverItself && m_nSpell >= 0) {
            Clear(1);
        }
        return a_nFlags | kDropTaken;
    }
    if ((a_nFlags & (kDropMoved | CGuiDragTracker::kNoticeDropped)) == (kDropMoved | CGuiDragTracker::kNoticeDropped) &&
        !l_bOverItself) {
        // An empty slot took the spell: it is no longer here.
        Clear(1);
    }
    return a_nFlags;
}

bool CGuiSpellSlot::IsUnderPointer() const
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return false;
    }
    // Picked where the pointer is now: the hovered object stops following the pointer while the
    // drag holds the capture, and would still name the slot the drag began on.
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    l_pGui->GetMousePosition(l_nX, l_nY);
    const CGuiObject* l_pOver = l_pGui->PickObject(l_nX, l_nY, 0);
    return l_pOver != nullptr && l_pOver->IsWithin(this);
}

void CGuiSpellSlot::OnLeftButtonUp()
{
    // A release that ends a drag of this slot belongs to the drag; a plain click empties the slot.
    if (m_bLocked != 0 || DraggedSlot() == this) {
        return;
    }
    Clear(1);
}

void CGuiSpellSlot::ShowTooltip()
{
    if (m_nSpell < 0 || m_bLocked != 0) {
        return;
    }
    const CTavString l_sName = guispellslot_cpp::SpellName(m_nSpell);
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || l_sName.GetLength() == 0) {
        return;
    }
    l_pGui->ShowTooltip(l_sName, 0);
}

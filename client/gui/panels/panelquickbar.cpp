// The quick bar panel: its 36 slots on twelve buttons, the bar shown, its place on the screen,
// the set-slot records it sends and the setters the server's records go through.
#include "clientpanels/panelquickbar.h"

#include <cstdio>
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/gametalktable.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace panelquickbar_cpp {

// The button model of each position of a bar.
constexpr const char* kButtonModels[CPanelQuickBar::kBarSlots] = {
    "QB_BUT67", "QB_BUT66", "QB_BUT67", "QB_BUT67", "QB_BUT67", "QB_BUT66",
    "QB_BUT66", "QB_BUT67", "QB_BUT67", "QB_BUT67", "QB_BUT66", "QB_BUT67END"};
constexpr float kCaptionVerticalAlignment = 0.7857143f;
constexpr float kCaptionAlpha = 0.6f;

// Null while there is no app; SendSlot tests for it before sending.
CQDCMessage* Message()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

// The node of a bar position: "Slot01" to "Slot12".
void PositionNode(int32_t a_nPosition, char (&r_aNode)[16])
{
    // The parameter is a reference to the array, so sizeof gives 16 here and not the size of a
    // pointer.
    std::snprintf(r_aNode, sizeof(r_aNode), "Slot%02d", static_cast<int>(a_nPosition + 1));
}

}  // namespace panelquickbar_cpp

namespace pqb = panelquickbar_cpp;

// ---------------------------------------------------------------------------------------------
// Life

CPanelQuickBar::CPanelQuickBar()
{
    LoadModel("PNL_QUICK_BAR");
    for (int32_t l_nBar = 0; l_nBar < kBars; ++l_nBar) {
        // A negative string ref marks a bar without a prefix, whose captions are just the key
        // names.
        const CTavString l_sPrefix =
            kPrefixStrRefs[l_nBar] >= 0 ? GameTalkTableText(kPrefixStrRefs[l_nBar]) : CTavString();
        for (int32_t l_nPosition = 0; l_nPosition < kBarSlots; ++l_nPosition) {
            // Bars lie one after another in a flat array, so bar 2, position 4 is slot 2 * 12 + 4
            // = 28. The same number is the slot index used in the records.
            CGuiQuickBarSlot& r_slot = m_aSlots[l_nBar * kBarSlots + l_nPosition];
            r_slot.LoadModel(pqb::kButtonModels[l_nPosition]);
            r_slot.SetBarIndex(l_nBar * kBarSlots + l_nPosition);
            char l_aKey[16];
            // Keys count from 1: position 4 gives F5, with the bar's prefix in front of it.
            std::snprintf(l_aKey, sizeof(l_aKey), "F%d", static_cast<int>(l_nPosition + 1));
            r_slot.m_text.SetFont(GuiDialogFont());
            r_slot.m_text.GetString()->SetHorizontalAlignment(0.0f);
            r_slot.m_text.GetString()->SetVerticalAlignment(pqb::kCaptionVerticalAlignment);
            r_slot.m_text.SetColor(1.0f, 1.0f, 1.0f, pqb::kCaptionAlpha);
            r_slot.m_text.SetText(l_sPrefix + CTavString(l_aKey));
        }
    }
    // No bar is shown yet, so this attaches the first one without detaching another. The slots
    // need their models by now, which is why it follows the loop.
    SelectBar(0);
    // SendSlot sends nothing while this is 0.
    m_bSendEnabled = 1;
    m_bContainerIsItem = 0;
}

// The end pieces go first (they hang on the panel's model), the slots with the members, then the
// panel.
CPanelQuickBar::~CPanelQuickBar()
{
    m_pEndPieces.reset();
}

// ---------------------------------------------------------------------------------------------
// The bar shown and its keys

void CPanelQuickBar::AttachBar(int32_t a_nBar)
{
    // Points at the first of twelve neighbouring slots inside m_aSlots, so it can be indexed by
    // position and owns nothing. The method doesn't detach the bar shown before; SelectBar does
    // that first.
    m_pCurrentBar = &m_aSlots[a_nBar * kBarSlots];
    for (int32_t l_nPosition = 0; l_nPosition < kBarSlots; ++l_nPosition) {
        char l_aNode[16];
        pqb::PositionNode(l_nPosition, l_aNode);
        m_pCurrentBar[l_nPosition].AttachToParent(this, l_aNode);
    }
}

void CPanelQuickBar::SelectBar(int32_t a_nBar)
{
    if (a_nBar < 0 || a_nBar >= kBars) {
        return;
    }
    // Choosing the bar already shown leaves the models alone.
    if (m_pCurrentBar == &m_aSlots[a_nBar * kBarSlots]) {
        return;
    }
    // All bars hang on the same twelve nodes, so the old models have to come off before the new
    // ones go on.
    if (m_pCurrentBar != nullptr) {
        for (int32_t l_nPosition = 0; l_nPosition < kBarSlots; ++l_nPosition) {
            m_pCurrentBar[l_nPosition].DislodgeModel();
        }
    }
    AttachBar(a_nBar);
}

// Takes a position on the bar shown, not a slot index: with bar 1 up, position 3 activates slot
// 15.
void CPanelQuickBar::ActivateSlot(int32_t a_nPosition)
{
    if (m_pCurrentBar == nullptr || a_nPosition < 0 || a_nPosition >= kBarSlots) {
        return;
    }
    m_pCurrentBar[a_nPosition].Activate();
}

// The end pieces come once per panel, on the first screen wider than the bar, and stay when the
// screen narrows again.
void CPanelQuickBar::Reposition()
{
    const CGuiMan* l_pGui = GetGuiMan();
    // Without a GUI manager the design width is assumed, which puts the panel at x = 0 and adds no
    // end pieces.
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : kDesignWidth;
    // If the panel has no model yet, or creating the pieces fails, the pointer stays null and the
    // next call tries again.
    if (l_nWidth > kDesignWidth && m_pEndPieces == nullptr && m_pModel != nullptr) {
        m_pEndPieces.reset(NewGob(kEndPiecesModel, "", nullptr));
        if (m_pEndPieces != nullptr) {
            // A press on the end pieces is a press on the panel.
            m_pEndPieces->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
            m_pEndPieces->SetUserData(this);
            m_pEndPieces->AttachTo(m_pModel, "root", 0);
        }
    }
    // Centres the bar with whole pixels: a screen 201 wider than the design width gives x = 100.
    SetScreenPosition((l_nWidth - kDesignWidth) / 2, 0);
}

// Compares addresses, not contents, so a copy of a slot or one owned by another panel gives -1.
int32_t CPanelQuickBar::IndexOf(const CGuiQuickBarSlot* a_pSlot) const
{
    for (int32_t i = 0; i < kSlots; ++i) {
        if (&m_aSlots[i] == a_pSlot) {
            return i;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The records

void CPanelQuickBar::SendSlot(CGuiQuickBarSlot* a_pSlot)
{
    if (m_bSendEnabled == 0 || a_pSlot == nullptr) {
        return;
    }
    // A slot of this panel sends under its own index; a slot elsewhere only under the place it
    // was given on the bar.
    int32_t l_nIndex = IndexOf(a_pSlot);
    if (l_nIndex < 0) {
        l_nIndex = a_pSlot->GetBarIndex();
    }
    CQDCMessage* l_pMessage = pqb::Message();
    // The range test has to come before the cast below, which would turn an index such as 256 into
    // 0 and overwrite another slot's record.
    if (l_nIndex < 0 || l_nIndex >= kSlots || l_pMessage == nullptr) {
        return;
    }
    const auto l_nSlot = static_cast<uint8_t>(l_nIndex);
    const uint8_t l_nKind = a_pSlot->m_nKind;
    // The kind decides which fields the record carries. A kind listed under the wrong case would
    // send fields that its slot doesn't use, so a new kind needs its own entry here.
    switch (l_nKind) {
    case 1:
        l_pMessage->SendQuickbarItemSlot(l_nSlot, a_pSlot->m_oidItem, a_pSlot->m_nParam, a_pSlot->m_oidSecondItem);
        break;
    case 2:
        l_pMessage->SendQuickbarSpellSlot(l_nSlot, a_pSlot->m_nSpellData);
        break;
    case 3: case 4: case 8: case 10: case 27: case 28: case 31: case 32: case 33: case 34: case 42: case 43:
        l_pMessage->SendQuickbarNumberSlot(l_nSlot, l_nKind, a_pSlot->m_nParam);
        break;
    case 11: case 12: case 13: case 14: case 15: case 16: case 17:
        l_pMessage->SendQuickbarNamedSlot(l_nSlot, l_nKind, a_pSlot->m_cBlueprintResRef, a_pSlot->m_sTooltipText);
        break;
    case 18:
        l_pMessage->SendQuickbarTextSlot(l_nSlot, a_pSlot->m_sLabel, a_pSlot->m_sText);
        break;
    case 29: case 30:
        l_pMessage->SendQuickbarResRefSlot(l_nSlot, l_nKind, a_pSlot->m_cBlueprintResRef);
        break;
    case 39:
        l_pMessage->SendQuickbarObjectSlot(l_nSlot, a_pSlot->m_nParam, a_pSlot->m_oidAssociate);
        break;
    case 44:
        l_pMessage->SendQuickbarAbilitySlot(l_nSlot, a_pSlot->m_nSpellData);
        break;
    // Kind 0 belongs to this group, so an emptied slot is sent as well. RemoveItem relies on that
    // to report the removal.
    case 0: case 6: case 7: case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 35: case 36: case 38:
    case 40: case 41:
        l_pMessage->SendQuickbarPlainSlot(l_nSlot, l_nKind);
        break;
    default:
        // 5, 9, 26, 37 and 45 onwards stay on the client.
        break;
    }
}

// As in the other setters, SetterSlot turns the index from the record into a slot, and a null
// result means the record is ignored.
void CPanelQuickBar::ClearSlot(uint8_t a_nSlot)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->Clear();
    }
}

void CPanelQuickBar::SetItemSlot(uint8_t a_nSlot, uint32_t a_oidItem, int32_t a_nParam, uint32_t a_oidSecond)
{
    CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot);
    if (l_pSlot == nullptr) {
        return;
    }
    // Whether the item was accepted is read back from the slot's kind and item id below.
    l_pSlot->AssignItem(a_oidItem, a_nParam);
    // Without its first item the record changes nothing, not even with a second one.
    const bool l_bFirstTaken = l_pSlot->m_nKind == 1 && l_pSlot->m_oidItem == a_oidItem;
    if (l_bFirstTaken && a_oidSecond != CGuiQuickBarSlot::kNoObject) {
        // The second item pairs with the first when the pairing rules allow it.
        l_pSlot->AssignItem(a_oidSecond, a_nParam);
    }
}

void CPanelQuickBar::SetSpellSlot(uint8_t a_nSlot, uint8_t a_nClassSlot, uint32_t a_nSpell, uint8_t a_nMetaMagic,
                                  uint8_t a_nLevel)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        // Packs four values into one word: spell in bits 0 to 11, level in 16 to 19, class slot in
        // 20 and 21, metamagic in 23 to 28. Spell 0x19, level 3, class slot 1 and metamagic 2 give
        // 0x1130019. The masks keep an oversized value from spilling into its neighbour's bits.
        l_pSlot->AssignSpell((a_nSpell & 0xFFFu) | ((static_cast<uint32_t>(a_nLevel) & 0xFu) << 16) |
                             ((static_cast<uint32_t>(a_nClassSlot) & 0x3u) << 20) |
                             ((static_cast<uint32_t>(a_nMetaMagic) & 0x3Fu) << 23));
    }
}

void CPanelQuickBar::SetDmCreatorSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cBlueprint,
                                      const CTavString& a_sText)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignDmCreator(a_nKind, a_cBlueprint, a_sText, 0);
    }
}

void CPanelQuickBar::SetDmCommandSlot(uint8_t a_nSlot, uint8_t a_nKind)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignDmCommand(a_nKind);
    }
}

void CPanelQuickBar::SetDmGoldSlot(uint8_t a_nSlot, int32_t a_nAmount)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->SetDmGoldAmount(a_nAmount);
    }
}

void CPanelQuickBar::SetDmItemSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cBlueprint)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->AssignDmItem(a_nKind, a_cBlueprint);
    }
}

void CPanelQuickBar::SetDmXpSlot(uint8_t a_nSlot, int32_t a_nAmount)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->SetDmXpAmount(a_nAmount);
    }
}

void CPanelQuickBar::SetDmLevelSlot(uint8_t a_nSlot, int32_t a_nAmount)
{
    if (CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot)) {
        l_pSlot->SetDmLevelAmount(a_nAmount);
    }
}

void CPanelQuickBar::SetDmAlignmentSlot(uint8_t a_nSlot, uint8_t a_nKind, int32_t a_nAmount)
{
    CGuiQuickBarSlot* l_pSlot = SetterSlot(a_nSlot);
    if (l_pSlot == nullptr) {
        return;
    }
    // The kind selects the direction of the shift, and the amount is passed on as it came. A kind
    // other than these four leaves the slot untouched.
    switch (a_nKind) {
    case CGuiQuickBarSlot::KIND_DM_SHIFT_GOOD:
        l_pSlot->SetDmGoodEvilAmount(a_nAmount);
        break;
    case CGuiQuickBarSlot::KIND_DM_SHIFT_EVIL:
        l_pSlot->SetDmEvilGoodAmount(a_nAmount);
        break;
    case CGuiQuickBarSlot::KIND_DM_SHIFT_LAW:
        l_pSlot->SetDmLawChaosAmount(a_nAmount);
        break;
    case CGuiQuickBarSlot::KIND_DM_SHIFT_CHAOS:
        l_pSlot->SetDmChaosLawAmount(a_nAmount);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Following the player's creature

void CPanelQuickBar::RefreshAttackIcons()
{
    // Counted before the early return, so the number is that of calls and not of refreshes carried
    // out. The two methods below do the same.
    ++m_refreshCounts.m_nAttackIcons;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr) {
        return;
    }
    const bool l_bAttacking = l_pPlayer->m_nStanceByte == CQDCCreature::kActionModeAttack;
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        // Kind 7 is the attack entry. While the player is attacking it offers to disengage, so its
        // icon and tooltip change together.
        if (r_slot.m_nKind != 7) {
            continue;
        }
        r_slot.m_cIconResRef = CResRef(l_bAttacking ? "IR_DISENGAGE" : "IR_ATTACK");
        const CGuiIcon l_icon(r_slot.m_cIconResRef);
        r_slot.SetIcon(&l_icon, nullptr);
        r_slot.m_nTooltipStrRef = l_bAttacking ? 1057 : 1056;
    }
}

// Disables the kind 8 slots while the flag is set and enables them when it clears, on all bars and
// not just the one shown. Flag index 4 stands for bit 0x10 because 1 << 4 is 0x10.
void CPanelQuickBar::RefreshEmotes()
{
    ++m_refreshCounts.m_nEmotes;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr) {
        return;
    }
    // Bit 0x10 of the state word holds the emotes back.
    const bool l_bHeld = l_pPlayer->m_abStateFlags[4] != 0;
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind == 8) {
            r_slot.SetEnabled(l_bHeld ? 0 : 1);
        }
    }
}

void CPanelQuickBar::RefreshEquipState()
{
    ++m_refreshCounts.m_nEquipState;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    const uint32_t l_oidPlayer = l_pApp->GetPlayerCreatureId();
    // The player id is tested as well, so that without a player creature an item with no possessor
    // doesn't pass as held.
    auto Held = [&](const CQDCItem* a_pItem) {
        return a_pItem != nullptr && l_oidPlayer != CGuiQuickBarSlot::kNoObject && a_pItem->m_oidPossessor == l_oidPlayer;
    };
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind != 1) {
            continue;
        }
        const CQDCItem* l_pItem = l_pApp->GetClientItem(r_slot.m_oidItem);
        // An item the client doesn't know at the moment leaves the slot's look as it is.
        if (l_pItem == nullptr) {
            continue;
        }
        // A slot without a second item counts as complete. With two items both must be held: a
        // held sword paired with a shield lying on the ground resets the state to null.
        const bool l_bSecondHeld =
            r_slot.m_oidSecondItem == CGuiQuickBarSlot::kNoObject || Held(l_pApp->GetClientItem(r_slot.m_oidSecondItem));
        r_slot.SetModelState(Held(l_pItem) && l_bSecondHeld ? CGuiQuickBarSlot::kStateEquip : nullptr);
    }
}

void CPanelQuickBar::RemoveItem(uint32_t a_oidItem)
{
    // Kind 1 slots could hold this id too and would match, so it is turned away first.
    if (a_oidItem == CGuiQuickBarSlot::kNoObject) {
        return;
    }
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        // Matches the first item of a slot, not the second. The loop doesn't stop at a hit, so an
        // item placed in several slots is removed from each, with a record sent for each.
        if (r_slot.m_nKind != 1 || r_slot.m_oidItem != a_oidItem) {
            continue;
        }
        // The entry goes, its look stays as it was until something else is assigned.
        r_slot.m_oidItem = CGuiQuickBarSlot::kNoObject;
        r_slot.m_nKind = 0;
        r_slot.SetCountText(CTavString());
        r_slot.SetIcon(nullptr, nullptr);
        // Sent after the kind has become 0, since SendSlot builds the record from the slot's
        // present fields.
        SendSlot(&r_slot);
    }
}

void CPanelQuickBar::RemoveAssociateActions(uint32_t a_oidAssociate, int32_t a_bRemove)
{
    // Exactly 1 is required; any other value, including other nonzero ones, does nothing.
    if (a_bRemove != 1) {
        return;
    }
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        if (r_slot.m_nKind == 39 && r_slot.m_oidAssociate == a_oidAssociate) {
            r_slot.Clear();
        }
    }
}

void CPanelQuickBar::SetFont(const char* a_pFont)
{
    for (CGuiQuickBarSlot& r_slot : m_aSlots) {
        r_slot.m_text.SetFont(a_pFont);
        // Not every slot need have a count text, so it is tested before its font is set.
        if (CGuiText* l_pCount = r_slot.GetCountText()) {
            l_pCount->SetFont(a_pFont);
        }
    }
}

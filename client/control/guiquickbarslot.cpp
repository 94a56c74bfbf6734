/*
 * Holds one quick-bar entry as a kind plus packed numbers, and turns it into an icon, a count, a
 * tooltip, a menu and an action. A drop travels from OnDragNotice through ReadDropContent to
 * DropItem, DropSpell or DropDmCreatorRow, which assign the entry; a press runs Activate, which
 * offers the entry to the game master code first and then switches on m_nKind. Clear empties the
 * entry and reports that through SendSlot, so an assignment clears first, fills the fields and
 * sends again. Icon, overlay and count hang on the slot's model and must go before it.
 */
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/quickslotradialpopup.h"

#include <cstdint>
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/guispellslot.h"
#include "clientcontrol/usetarget.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace guiquickbarslot_cpp {

constexpr const char* kIconNode = "icon";
constexpr const char* kHilite = "hilite";
// With neither this bit nor kDragMoved set, the notice is a drop: OnDragNotice tests for leaving
// first, then for moving, and treats the rest as the release.
constexpr int32_t kDragLeft = 0x2;
constexpr int32_t kDragMoved = 0x1;
constexpr int32_t kAnswerHandled = 0x8;
constexpr int32_t kMenuFlagsOwnItem = 19;
constexpr int32_t kMenuFlagsOtherItem = 17;
// The crafting skill, used without a target.
constexpr int32_t kSkillCraft = 22;

CQDClientApp* App()
{
    return GetQDClientApp();
}

CQDCItem* FindItem(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && a_oidItem != CGuiQuickBarSlot::kNoObject ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

const CQDSpell* FindSpell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell < 0) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

// The spell of an item property, or its sub-spell when the number names one of a spell that has
// sub-spells; null when the property casts nothing known.
const CQDSpell* PropertySpell(const CQDCItem& a_item, uint16_t a_nProperty, uint16_t a_nSubSpell)
{
    const CQDSpell* l_pSpell = FindSpell(a_item.GetPropertySpell(a_nProperty));
    if (l_pSpell != nullptr && a_nSubSpell != CGuiQuickBarSlot::kNoSubSpell && l_pSpell->m_nSubRadialSpellCount > 0) {
        // Numbers above 255 are held at 255 before the narrowing cast, since 256 would otherwise
        // wrap to 0 and pick a different sub-spell.
        l_pSpell = FindSpell(l_pSpell->GetSubSpell(static_cast<uint8_t>(a_nSubSpell > 255 ? 255 : a_nSubSpell)));
    }
    return l_pSpell;
}

// Base items whose properties' spells do not name the entry (their use is the item itself).
bool NamesItsSpell(uint32_t a_nBaseItem)
{
    return a_nBaseItem != 49 && a_nBaseItem != 54 && a_nBaseItem != 75 && a_nBaseItem != 104;
}

// The word put before a spell's name for one metamagic flag; -1 for none.
int32_t MetaMagicWord(uint32_t a_nMetaMagic)
{
    // Matches single flags, so a combined value such as 3 falls to the default and the tooltip
    // shows the spell's name without a word before it.
    switch (a_nMetaMagic) {
    case 1:
        return 66762;
    case 2:
        return 66763;
    case 4:
        return 66764;
    case 8:
        return 66765;
    case 16:
        return 66766;
    case 32:
        return 66767;
    default:
        return -1;
    }
}

void PlaySound(const char* a_pName)
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->PlayGuiSound(a_pName);
    }
}

// Hangs a model on a node of another and gives it that model's owner link and GUI tag, so that the
// GUI maps a press on it to the same control.
void HangWithOwner(Gob* a_pModel, Gob* a_pParent, Gob* a_pOwnerModel)
{
    if (a_pModel == nullptr || a_pParent == nullptr) {
        return;
    }
    AttachGuiModel(a_pModel, a_pParent, kIconNode);
    if (a_pOwnerModel != nullptr) {
        a_pModel->CopyUserData(a_pOwnerModel);
    }
}

void SetModelAlpha(Gob* a_pModel, float a_fAlpha)
{
    if (a_pModel != nullptr) {
        a_pModel->SetColorShift(1.0f, 1.0f, 1.0f, a_fAlpha, 1);
    }
}

// What a drag carries onto a slot. The trackers of their own say it themselves; the GUI manager's
// tracker carries the drags that an item grid, an equipment box or a spell slot starts, and that
// control tells what it carries and under which tag.
CGuiQuickBarSlot::DropContent ReadDropContent(CGuiDragTracker* a_pTracker, CLumObject* a_pSource)
{
    // The tag starts as the tracker's own kind and stays so when no branch replaces it;
    // OnDragNotice then compares that kind with the tags it accepts.
    CGuiQuickBarSlot::DropContent l_content;
    l_content.m_nTag = a_pTracker->GetKind();
    if (auto* l_pItemBox = dynamic_cast<CGuiItemBoxTracker*>(a_pTracker)) {
        l_content.m_oidItem = l_pItemBox->m_oidItem;
        return l_content;
    }
    if (auto* l_pSpellBox = dynamic_cast<CGuiSpellBoxTracker*>(a_pTracker)) {
        l_content.m_nSpellId = l_pSpellBox->m_nSpellId;
        l_content.m_nLevel = l_pSpellBox->m_nLevel;
        l_content.m_nClassSlot = l_pSpellBox->m_nClassSlot;
        l_content.m_nMetaMagic = l_pSpellBox->m_nMetaMagic;
        return l_content;
    }
    if (dynamic_cast<CGuiDMCreatorTreeTracker*>(a_pTracker) != nullptr) {
        return l_content;
    }
    CItemDragSource l_item;
    if (ReadItemDragSource(a_pTracker, l_item)) {
        l_content.m_nTag = l_item.m_nKind;
        l_content.m_oidItem = l_item.m_oidItem;
        return l_content;
    }
    // The cast to CGuiObject relies on the caller having checked kGuiModelTag on the source, as
    // OnDragNotice does. A spell slot with a negative m_nSpell contributes nothing and leaves the
    // tag unchanged.
    if (auto* l_pSlot = dynamic_cast<CGuiSpellSlot*>(static_cast<CGuiObject*>(a_pSource->GetUserData()));
        l_pSlot != nullptr && l_pSlot->m_nSpell >= 0) {
        l_content.m_nTag = CGuiQuickBarSlot::kTagSpellBox;
        l_content.m_nSpellId = static_cast<uint32_t>(l_pSlot->m_nSpell);
        l_content.m_nLevel = l_pSlot->m_nLevel;
        l_content.m_nClassSlot = l_pSlot->m_nClassIndex;
        l_content.m_nMetaMagic = l_pSlot->m_nMetaMagic;
    }
    return l_content;
}

}  // namespace guiquickbarslot_cpp

namespace gqs = guiquickbarslot_cpp;

// ---------------------------------------------------------------------------------------------
// Life

CGuiQuickBarSlot::CGuiQuickBarSlot()
{
    // The caption greys with the slot.
    m_nFlags |= kFlagDimCaption;
    m_click.Set(this, &CGuiQuickBarSlot::Activate);
    m_right.Set(this, &CGuiQuickBarSlot::OpenMenu);
}

// The count goes first, then the icon: both hang on the model the base deletes.
CGuiQuickBarSlot::~CGuiQuickBarSlot()
{
    m_pCountText.reset();
    m_pOverlay.reset();
    m_pIcon.reset();
}

Gob* CGuiQuickBarSlot::GetIconModel() const
{
    return m_pIcon != nullptr ? m_pIcon->GetSmallModel() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The entry's look

void CGuiQuickBarSlot::SetIcon(const CGuiIcon* a_pIcon, const CGuiIcon* a_pOverlay)
{
    // The old overlay goes before the old icon because its model hangs on the icon's model.
    // Passing null for a_pIcon stops after this, which is how Clear empties the look.
    m_pOverlay.reset();
    m_pIcon.reset();
    if (a_pIcon == nullptr) {
        return;
    }
    // The slot keeps its own clones, so a caller may pass an icon on its stack, as ShowDmKind
    // does.
    m_pIcon.reset(a_pIcon->Clone());
    Gob* l_pModel = m_pIcon != nullptr ? m_pIcon->CreateSmallModel() : nullptr;
    if (l_pModel == nullptr) {
        return;
    }
    m_pIcon->KeepSmallModel(l_pModel);
    if (a_pOverlay != nullptr) {
        m_pOverlay.reset(a_pOverlay->Clone());
        Gob* l_pOverlayModel = m_pOverlay != nullptr ? m_pOverlay->CreateSmallModel() : nullptr;
        if (l_pOverlayModel != nullptr) {
            m_pOverlay->KeepSmallModel(l_pOverlayModel);
            gqs::HangWithOwner(l_pOverlayModel, l_pModel, m_pModel);
        } else {
            m_pOverlay.reset();
        }
    }
    gqs::HangWithOwner(l_pModel, m_pModel, m_pModel);
    // SetEnabled fades just the icon present when it is called, so an icon set on a disabled slot
    // has to be faded here.
    if (IsEnabled() == 0) {
        gqs::SetModelAlpha(l_pModel, kDisabledAlpha);
    }
}

// Creates the text object on the first non-empty count and reuses it for later ones; an empty
// string destroys it. The font, alignment and place between the count0 and count1 nodes are
// therefore set once per object.
void CGuiQuickBarSlot::SetCountText(const CTavString& a_sText)
{
    if (a_sText.IsEmpty()) {
        m_pCountText.reset();
        return;
    }
    if (m_pCountText == nullptr) {
        m_pCountText = std::make_unique<CGuiText>(1);
        m_pCountText->SetFont(GuiDialogFont());
        m_pCountText->GetString()->SetHorizontalAlignment(1.0f);
        m_pCountText->GetString()->SetVerticalAlignment(0.0f);
        m_pCountText->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_pCountText->FitBetweenNodes(m_pModel, "count0", "count1");
        m_pCountText->SetOwner(m_pModel != nullptr ? m_pModel->GetUserData() : nullptr);
    }
    m_pCountText->SetText(a_sText);
}

void CGuiQuickBarSlot::SetEnabled(int a_bEnable)
{
    gqs::SetModelAlpha(GetIconModel(), a_bEnable != 0 ? 1.0f : kDisabledAlpha);
    CGuiTextButton::SetEnabled(a_bEnable);
}

// ---------------------------------------------------------------------------------------------
// Changing the entry

void CGuiQuickBarSlot::Clear()
{
    // These fields are reset before SendSlot, because the quick bar is handed this slot and not a
    // separate record. An assignment must therefore call Clear before it writes its own fields, or
    // they are lost.
    m_oidItem = kNoObject;
    m_oidAssociate = kNoObject;
    m_nKind = KIND_EMPTY;
    m_nSpellData = 0;
    m_nParam = 0;
    SetIcon(nullptr, nullptr);
    SetCountText(CTavString());
    SetEnabled(1);
    m_nTooltipStrRef = -1;
    m_sTooltipText = CTavString();
    SetModelState(nullptr);
    SendSlot();
}

void CGuiQuickBarSlot::Erase()
{
    gqs::PlaySound(kSoundErase);
    Clear();
}

void CGuiQuickBarSlot::BeginAssignment()
{
    // Only a user's action inside a GUI callback sounds; a restore from the server is silent.
    if (GuiEventSource() != nullptr) {
        gqs::PlaySound(kSoundAdd);
    }
    Clear();
}

void CGuiQuickBarSlot::SendSlot()
{
    CQDClientApp* l_pApp = gqs::App();
    if (CPanelQuickBar* l_pBar = l_pApp != nullptr ? l_pApp->GetQuickBar() : nullptr) {
        l_pBar->SendSlot(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

int32_t CGuiQuickBarSlot::GetSpellId() const
{
    // The spell number is the low 12 bits of m_nSpellData; higher bits hold level, class slot and
    // metamagic as packed in DropSpell. For 0x0113000A this gives 10.
    return m_nKind == KIND_SPELL || m_nKind == KIND_SPECIAL_ABILITY ? static_cast<int32_t>(m_nSpellData & 0xFFFu) : -1;
}

int32_t CGuiQuickBarSlot::GetEmoteIndex() const
{
    return m_nKind == KIND_EMOTE ? m_nParam : -1;
}

// Keeps the low 16 bits of m_nParam, so a stored 0x00010005 reads as 5. GetFeatId below reads a
// feat the same way.
int32_t CGuiQuickBarSlot::GetSkillId() const
{
    return m_nKind == KIND_SKILL ? static_cast<int32_t>(static_cast<uint32_t>(m_nParam) & 0xFFFFu) : -1;
}

int32_t CGuiQuickBarSlot::GetFeatId() const
{
    return m_nKind == KIND_FEAT ? static_cast<int32_t>(static_cast<uint32_t>(m_nParam) & 0xFFFFu) : -1;
}

// ---------------------------------------------------------------------------------------------
// Using and the menus

void CGuiQuickBarSlot::Activate()
{
    if (IsEnabled() == 0) {
        return;
    }
    // ---- game master entries ----
    if (ActivateDmEntry()) {
        return;
    }
    // ---- end game master entries ----
    CQDClientApp* l_pApp = gqs::App();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    // The name text lives through the starts below that read it.
    const CTavString l_sIcon = m_cIconResRef.GetResRefStr();
    const char* l_pIcon = l_sIcon.CStr();
    switch (m_nKind) {
    case KIND_ITEM:
        UseItem();
        break;
    case KIND_SPELL:
        (new CGuiSpellPicker())->Start(m_nSpellData, "", 0);
        break;
    case KIND_SPECIAL_ABILITY:
        (new CGuiSpellPicker())->Start(m_nSpellData, "", 1);
        break;
    case KIND_SKILL:
        // Crafting needs no target: it is used on the player's own creature.
        if (m_nParam == gqs::kSkillCraft) {
            if (l_pPlayer != nullptr) {
                l_pPlayer->RequestInput7(static_cast<uint32_t>(m_nParam), l_pPlayer->m_idSelf);
            }
        } else {
            (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_SKILL, m_nParam, l_pIcon);
        }
        break;
    case KIND_FEAT:
        (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_FEAT, m_nParam, l_pIcon);
        break;
    case KIND_MODE:
        (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_COMBAT_MODE, m_nParam, l_pIcon);
        break;
    case KIND_ATTACK:
        (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_ATTACK, 0, l_pIcon);
        break;
    case KIND_DIALOG:
        (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_TALK, 0, l_pIcon);
        break;
    case KIND_EXAMINE:
        (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_EXAMINE, 0, l_pIcon);
        break;
    case KIND_BARTER:
        (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_BARTER, 0, l_pIcon);
        break;
    case KIND_EMOTE:
        // A record of the server may name a row the table does not have: it plays nothing.
        if (l_pPlayer != nullptr && GetEmoteRow(m_nParam) != nullptr) {
            l_pPlayer->RequestEmote(m_nParam);
        }
        break;
    case KIND_POSSESS_FAMILIAR:
        if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
            l_pMessage->SendInputMinor19();
        }
        break;
    case KIND_ASSOCIATE_ACTION:
        UseAssociateAction();
        break;
    case KIND_ASSOCIATE_COMMAND:
        if (l_pPlayer != nullptr) {
            l_pPlayer->RequestQuickChat(static_cast<uint16_t>(m_nParam));
        }
        break;
    case KIND_CANCEL_POLYMORPH:
        if (l_pPlayer != nullptr) {
            l_pPlayer->RequestInput30();
        }
        break;
    case KIND_CHAT_TEXT:
        SayChatText();
        break;
    case KIND_DICE:
        RollDice();
        break;
    default:
        // Empty slots, 5, 9, 26 and kinds this client does not know do nothing.
        break;
    }
}

// An item entry whose item can still be found gets the item's own menu; an entry of another kind,
// an empty slot or an item the client cannot find gets the quick-slot menu.
void CGuiQuickBarSlot::OpenMenu()
{
    CQDClientApp* l_pApp = gqs::App();
    CQDCItem* l_pItem = m_nKind == KIND_ITEM ? gqs::FindItem(m_oidItem) : nullptr;
    if (l_pItem != nullptr) {
        // The test against kNoObject matters when the player has no creature: both ids could then
        // be kNoObject, and an unheld item would pass for the player's own.
        const bool l_bOwn = l_pApp != nullptr && l_pItem->m_oidPossessor == l_pApp->GetPlayerCreatureId() &&
                            l_pItem->m_oidPossessor != kNoObject;
        auto* l_pMenu = new CQDItemRadialPopup();
        l_pMenu->Fill(l_bOwn ? gqs::kMenuFlagsOwnItem : gqs::kMenuFlagsOtherItem, m_oidItem, this);
        return;
    }
    auto* l_pMenu = new CQDQuickSlotRadialPopup();
    l_pMenu->Fill(this);
}

void CGuiQuickBarSlot::OnRightButtonDown()
{
    CGuiEventSourceScope l_source(this);
    m_right();
}

// ---------------------------------------------------------------------------------------------
// Tooltip

CTavString CGuiQuickBarSlot::GetTooltipText() const
{
    // Item, spell and chat entries build their text at call time; a case that breaks out goes on
    // to the stored text, then to the talk table number, then to an empty string.
    switch (m_nKind) {
    case KIND_ITEM: {
        CQDCItem* l_pItem = gqs::FindItem(m_oidItem);
        if (l_pItem == nullptr) {
            break;
        }
        CTavString l_sName = l_pItem->GetDisplayName(1);
        // A second item is named beside the first and ends the text there: the property's spell is
        // not added.
        if (CQDCItem* l_pSecond = gqs::FindItem(m_oidSecondItem)) {
            return l_sName + CTavString(" / ") + l_pSecond->GetDisplayName(1);
        }
        // m_nParam packs the property in its low 16 bits and the sub-spell in its high 16. With
        // 0x00020005, property 5 is looked up and sub-spell 2 of its spell is named after the
        // item.
        const auto l_nProperty = static_cast<uint16_t>(static_cast<uint32_t>(m_nParam) & 0xFFFFu);
        if (l_nProperty == kNoProperty || !gqs::NamesItsSpell(l_pItem->m_nBaseItem)) {
            return l_sName;
        }
        const CQDSpell* l_pSpell =
            gqs::PropertySpell(*l_pItem, l_nProperty, static_cast<uint16_t>(static_cast<uint32_t>(m_nParam) >> 16));
        return l_pSpell != nullptr ? l_sName + CTavString(" : ") + GameTalkTableText(l_pSpell->m_nName) : l_sName;
    }
    case KIND_SPELL: {
        const CQDSpell* l_pSpell = gqs::FindSpell(static_cast<int32_t>(m_nSpellData & 0xFFFu));
        if (l_pSpell == nullptr) {
            return CTavString();
        }
        // The metamagic flags sit in bits 23 to 28. For 0x0113000A the shift and mask give 2, so
        // word 66763 goes before the name of spell 10.
        const int32_t l_nWord = gqs::MetaMagicWord((m_nSpellData >> 23) & 0x3Fu);
        const CTavString l_sName = GameTalkTableText(l_pSpell->m_nName);
        return l_nWord != -1 ? GameTalkTableText(l_nWord) + CTavString(" ") + l_sName : l_sName;
    }
    case KIND_CHAT_TEXT:
        return m_sLabel + CTavString(": ") + m_sText;
    default:
        break;
    }
    if (!m_sTooltipText.IsEmpty()) {
        return m_sTooltipText;
    }
    return m_nTooltipStrRef != -1 ? GameTalkTableText(m_nTooltipStrRef) : CTavString();
}

// The base class shows the tooltip for entries described by m_nTooltipStrRef alone; the other
// texts from GetTooltipText are shown here. An empty result, such as from a spell number the rules
// do not know, shows nothing.
void CGuiQuickBarSlot::ShowTooltip()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    const bool l_bOwnText =
        m_nKind == KIND_ITEM || m_nKind == KIND_SPELL || m_nKind == KIND_CHAT_TEXT || !m_sTooltipText.IsEmpty();
    if (!l_bOwnText) {
        CGuiTextButton::ShowTooltip();
        return;
    }
    const CTavString l_sText = GetTooltipText();
    if (!l_sText.IsEmpty()) {
        l_pGui->ShowTooltip(l_sText, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Drops

int32_t CGuiQuickBarSlot::OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* /*a_pHit*/)
{
    // Leaving is answered before the tracker is looked at, so the slot gets its mouse-exit
    // handling whatever is being dragged.
    if ((a_nFlags & gqs::kDragLeft) != 0) {
        OnMouseExit();
        return a_nFlags | gqs::kAnswerHandled;
    }
    // The tag in the second user data marks a GUI model, and ReadDropContent casts the first user
    // data on the strength of it. A source without the tag is not for this slot, and the flags go
    // back unchanged.
    CLumObject* l_pSource = a_pTracker != nullptr ? a_pTracker->GetDragSource() : nullptr;
    if (l_pSource == nullptr || reinterpret_cast<uintptr_t>(l_pSource->GetUserData2()) != kGuiModelTag) {
        return a_nFlags;
    }
    const DropContent l_content = gqs::ReadDropContent(a_pTracker, l_pSource);
    const uint32_t l_nTag = l_content.m_nTag;
    const bool l_bItemBox = l_nTag == kTagInventoryBox || l_nTag == kTagInventoryRow || l_nTag == kTagContainerBox;
    // ---- game master entries ----
    const bool l_bCreatorTree = l_nTag == kTagDmCreatorTree;
    if (!l_bItemBox && l_nTag != kTagSpellBox && !l_bCreatorTree) {
        return a_nFlags;
    }
    // Handled before the shared move branch because this drop reads the tracker itself; while
    // still moving, a creator row falls through and highlights the slot like the others.
    if (l_bCreatorTree && (a_nFlags & gqs::kDragMoved) == 0) {
        DropDmCreatorRow(*static_cast<CGuiDMCreatorTreeTracker*>(a_pTracker));
        return a_nFlags | gqs::kAnswerHandled;
    }
    // ---- end game master entries ----
    if ((a_nFlags & gqs::kDragMoved) != 0) {
        if (IsEnabled() != 0) {
            PlayState(gqs::kHilite);
        }
        return a_nFlags | gqs::kAnswerHandled;
    }
    if (l_bItemBox) {
        // Items come from a carried container only: a placeable's stays where it is.
        CQDClientApp* l_pApp = gqs::App();
        CPanelQuickBar* l_pBar = l_pApp != nullptr ? l_pApp->GetQuickBar() : nullptr;
        // A container drop is refused when the bar says its container is not an item, and also
        // when there is no bar to ask. Inventory boxes and rows skip this test. A refused drop
        // still counts as handled.
        const bool l_bRefused = l_nTag == kTagContainerBox && (l_pBar == nullptr || l_pBar->m_bContainerIsItem == 0);
        if (!l_bRefused) {
            DropItem(l_content.m_oidItem);
        }
    } else {
        DropSpell(l_content);
    }
    return a_nFlags | gqs::kAnswerHandled;
}

void CGuiQuickBarSlot::DropItem(uint32_t a_oidItem)
{
    AssignItem(a_oidItem, kItemChooseProperty);
    if (CQDCItem* l_pItem = gqs::FindItem(a_oidItem)) {
        l_pItem->PlayInventorySound();
    }
}

void CGuiQuickBarSlot::DropSpell(const DropContent& a_content)
{
    // The metamagic cost is taken off the dragged level to get the level to store: 5 with an
    // adjustment of 1 packs 4. A spell without a level packs 0.
    int32_t l_nLevel = 0;
    if (a_content.m_nLevel != CGuiSpellBoxTracker::kNoLevel) {
        l_nLevel = a_content.m_nLevel;
        if (a_content.m_nMetaMagic != 0) {
            l_nLevel -= CQDRules::GetMetaMagicAdjustment(a_content.m_nMetaMagic);
        }
        // Without this floor a result of -1 would be masked to 15 in the four level bits.
        if (l_nLevel < 0) {
            l_nLevel = 0;
        }
    }
    // Packs the spell in bits 0 to 11, the level in 16 to 19, the class slot in 20 and 21 and the
    // metamagic in 23 to 28. Spell 10, level 3, class slot 1 and metamagic 2 give 0x0113000A.
    // Larger values are cut by the masks, so none spills into its neighbour.
    AssignSpell((a_content.m_nSpellId & 0xFFFu) | ((static_cast<uint32_t>(l_nLevel) & 0xFu) << 16) |
                ((static_cast<uint32_t>(a_content.m_nClassSlot) & 0x3u) << 20) |
                ((static_cast<uint32_t>(a_content.m_nMetaMagic) & 0x3Fu) << 23));
}

/*
 * Builds the radial menu for one item and carries out what the player picks from it. Fill chooses
 * the entries from the flags, the item's state and whether a store is open, and ties each to a
 * handler plus one integer that names an equip slot or a property. The popup stores the item's id,
 * not a pointer, so each handler looks the item up again when it runs. The popup also owns itself:
 * it is freed on refusal, with its menu, or, once a split panel has been opened, when that panel
 * closes.
 */
#include "clientcontrol/itemradialpopup.h"

#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "client/qdccreaturestats.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientcontrol/usetarget.h"
#include "clientgui/panelbarter.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstacksplit.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "tavbase/twoda.h"

namespace itemradialpopup_cpp {

constexpr int32_t kCentreFrameKind = 2;
// The largest amount the split request's 16-bit field carries.
constexpr int32_t kLargestSplit = 0xFFFF;
// Uses of these cost values never run out.
constexpr uint16_t kUnlimitedCost1 = 7;
constexpr uint16_t kUnlimitedCost2 = 13;
// The property table rows hold the spell and its name.
constexpr const char* kNameColumn = "Name";

// Talk-table references of the entries.
constexpr int32_t kTextExamine = 549;
constexpr int32_t kTextCast = 557;
constexpr int32_t kTextEmptySlot = 1389;
constexpr int32_t kTextDrop = 553;
constexpr int32_t kTextSell = 6381;
constexpr int32_t kTextBuy = 6380;
constexpr int32_t kTextOpen = 744;
constexpr int32_t kTextClose = 1466;
constexpr int32_t kTextSplit = 6616;
constexpr int32_t kTextPickUp = 555;
constexpr int32_t kTextUnequip = 550;
constexpr int32_t kTextEquipLeft = 552;
constexpr int32_t kTextEquipRight = 551;
constexpr int32_t kTextEquipOther = 945;
constexpr int32_t kTextUse = 554;
constexpr int32_t kTextAssign = 67530;
constexpr int32_t kTextTrap = 285;
constexpr int32_t kTextUnlock = 278;
constexpr int32_t kTextHeal = 273;
constexpr int32_t kTextLearnScroll = 53135;

// The slot bits tried in turn for an item neither hand takes.
constexpr uint32_t kOtherSlots[] = {1, 2, 4, 8, 64, 128, 256, 512, 1024, 2048, 4096, 8192};

CQDClientApp* App()
{
    return GetQDClientApp();
}

// kNoObject and a missing app both give null, so callers need only one null test before they use
// the item.
CQDCItem* FindItem(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && a_oidItem != CQDItemRadialPopup::kNoObject ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

bool IsStoreOpen()
{
    CQDClientApp* l_pApp = App();
    const CQDCStore* l_pStore = l_pApp != nullptr ? l_pApp->GetStore() : nullptr;
    return l_pStore != nullptr && l_pStore->m_bOpen != 0;
}

// Testing for kNoObject first keeps an item without a possessor from matching if the player's
// creature id is kNoObject as well.
bool PossessedByPlayer(const CQDCItem& a_item)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && a_item.m_oidPossessor != CQDItemRadialPopup::kNoObject &&
           a_item.m_oidPossessor == l_pApp->GetPlayerCreatureId();
}

const CQDBaseItem* BaseItem(const CQDCItem& a_item)
{
    return a_item.GetBaseItem();
}

// Null covers both rules that are not loaded and a negative spell number, so callers can pass on a
// property's spell without checking its range first.
const CQDSpell* FindSpell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell < 0) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

// The property's spell name: "Name" of its row of the item-property spell table.
CTavString PropertySpellName(const CQDCItemProperty& a_property)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pIPRP_Spells.get() : nullptr;
    int32_t l_nName = -1;
    // A missing table or a failed lookup gives an empty name; the caption then still shows its
    // prefix and separator with nothing after them.
    if (l_pTable == nullptr || l_pTable->GetINTEntry(a_property.m_nSubtype, CTavString(kNameColumn), l_nName) == 0) {
        return CTavString();
    }
    return GameTalkTableText(l_nName);
}

// "<text of the prefix> : <name>".
CTavString Caption(int32_t a_nPrefix, const CTavString& a_sName)
{
    return GameTalkTableText(a_nPrefix) + CTavString(" : ") + a_sName;
}

bool IsReady(const CQDCItemProperty& a_property)
{
    return a_property.m_bActive != 0;
}

// The count a use shows: "*" for uses that never run out, else the uses left of the property (the
// item keeps them for its first eight).
bool IsUnlimited(const CQDCItemProperty& a_property)
{
    return a_property.m_nCostValue == kUnlimitedCost1 || a_property.m_nCostValue == kUnlimitedCost2;
}

CTavString UsesText(const CQDCItem& a_item, int32_t a_nProperty)
{
    const CQDCItemProperty* l_pProperty = a_item.GetItemProperty(a_nProperty);
    if (l_pProperty != nullptr && IsUnlimited(*l_pProperty)) {
        return CTavString("*");
    }
    // The range check guards the array read. A limited property whose index is kUsesSlots or
    // higher has no stored count and shows "0", while an unlimited one has already returned "*"
    // whatever its index.
    const uint32_t l_nUses =
        a_nProperty >= 0 && a_nProperty < CQDCItem::kUsesSlots ? a_item.m_anPropertyUses[a_nProperty] : 0;
    CTavString l_sText;
    l_sText.Format("%u", l_nUses);
    return l_sText;
}

// Whether the player controls the creature: its own, or one of its associates.
bool ControlledByPlayer(uint32_t a_oidCreature)
{
    CQDClientApp* l_pApp = App();
    if (l_pApp == nullptr || a_oidCreature == CQDItemRadialPopup::kNoObject) {
        return false;
    }
    const uint32_t l_oidPlayer = l_pApp->GetPlayerCreatureId();
    if (a_oidCreature == l_oidPlayer) {
        return true;
    }
    const CQDCCreature* l_pCreature = l_pApp->GetClientCreature(a_oidCreature);
    // Only one level of mastery is followed: the creature's direct master must be the player, so a
    // follower of a follower does not count.
    return l_pCreature != nullptr && l_pCreature->m_oidMaster == l_oidPlayer;
}

// Whether an open inventory panel lists the item.
bool PanelShowsItem(CPanelInventory* a_pPanel, const CQDCItem& a_item)
{
    if (a_pPanel == nullptr || !a_pPanel->IsOpen()) {
        return false;
    }
    return a_pPanel->IsItemShown(a_item.m_idSelf) != 0;
}

// Whether the item is the container open in its inventory panel: the main panel when it is open
// and shows the item, else the second one.
bool IsOpenContainer(const CQDCItem& a_item)
{
    CQDClientApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return false;
    }
    CPanelInventory* l_pPanel = l_pApp->GetInventoryPanel();
    // The panel is chosen by whether it shows the item, not by whether it has a container open.
    // When the main panel shows the item, the second panel is not consulted, even if the main one
    // lists another container.
    if (!PanelShowsItem(l_pPanel, a_item)) {
        l_pPanel = l_pApp->GetOtherInventoryPanel();
    }
    return l_pPanel != nullptr && l_pPanel->m_bContainerShown != 0 &&
           l_pPanel->m_oidListedContainer == a_item.m_idSelf;
}

}  // namespace itemradialpopup_cpp

namespace irp = itemradialpopup_cpp;

// ---------------------------------------------------------------------------------------------
// Life

CQDItemRadialPopup::CQDItemRadialPopup() = default;

// An open split panel holds callbacks that point at this popup, so they are taken back before the
// popup's memory goes; otherwise the panel would call into a freed object. When the deletion comes
// from OnSplitClosed the link is already cleared, and the panel is left alone here.
CQDItemRadialPopup::~CQDItemRadialPopup()
{
    if (CPanelStackSplit* l_pPanel = GetSplitPanel()) {
        l_pPanel->ClearAmountCallback();
        l_pPanel->SetDoneCallback(nullptr, nullptr);
    }
}

// The slot belongs to the quick bar and can go away while the menu is open. The raw pointer is
// handed out only while m_slotLife still reports it alive, so use this method rather than m_pSlot
// directly.
CGuiQuickBarSlot* CQDItemRadialPopup::GetSlot() const
{
    return m_slotLife.Get() != nullptr ? m_pSlot : nullptr;
}

CPanelStackSplit* CQDItemRadialPopup::GetSplitPanel() const
{
    return m_splitLife.Get() != nullptr ? m_pSplitPanel : nullptr;
}

CQDCItem* CQDItemRadialPopup::Item() const
{
    return irp::FindItem(m_oidItem);
}

// The second item is read from the live slot on every call. A popup opened without a slot, or
// whose slot has gone, has no second item and gets kNoObject, which leads AddEquipEntries to treat
// the item on its own.
uint32_t CQDItemRadialPopup::SecondItem() const
{
    const CGuiQuickBarSlot* l_pSlot = GetSlot();
    return l_pSlot != nullptr ? l_pSlot->m_oidSecondItem : kNoObject;
}

// ---------------------------------------------------------------------------------------------
// Shared rules

bool CQDItemRadialPopup::IsChargedBaseItem(uint32_t a_nBaseItem)
{
    // The list drives three decisions that have to agree: the caption CaptionPrefix picks, whether
    // AddSpellUse shows a count, and whether OnUse starts a target pick from the quick bar instead
    // of assigning the power to the slot.
    return a_nBaseItem == 49 || a_nBaseItem == 54 || a_nBaseItem == 75 || a_nBaseItem == 104;
}

// True for a creature without a master and for associate types 7 and 8; null gives false. Any
// other associate is offered no container, pick-up or single-item equip entries, as those callers
// test the player creature with this first.
bool CQDItemRadialPopup::IsSelfDirected(const CQDCCreature* a_pCreature)
{
    return a_pCreature != nullptr && (a_pCreature->m_oidMaster == kNoObject || a_pCreature->m_nAssociateType == 7 ||
                                      a_pCreature->m_nAssociateType == 8);
}

// Returns the first bit of kOtherSlots that the item allows, so the array's order is the priority:
// a mask of 1 | 8 gives 1. Zero means that no listed slot fits, and the caller then adds no entry.
uint32_t CQDItemRadialPopup::OtherEquipSlot(uint32_t a_nSlots, const CQDCCreature* a_pCreature)
{
    for (const uint32_t l_nBit : irp::kOtherSlots) {
        if ((a_nSlots & l_nBit) == 0) {
            continue;
        }
        if (l_nBit != kSlotPairFirst && l_nBit != kSlotPairSecond) {
            return l_nBit;
        }
        const uint32_t l_nOther = l_nBit == kSlotPairFirst ? kSlotPairSecond : kSlotPairFirst;
        // For the paired slots an occupied one sends the item to its partner. The partner is not
        // tested, so with both filled the answer is still the partner and the equip request names
        // an occupied slot. Without a creature the matched slot counts as free.
        const bool l_bTaken = a_pCreature != nullptr && a_pCreature->GetItemInSlot(l_nBit) != kNoObject;
        return l_bTaken ? l_nOther : l_nBit;
    }
    return 0;
}

// An item is refused while it is marked pending, which OnSell, OnBuy and OnLearnScroll do, and
// while it lies in either list of the barter panel. This keeps a second action from starting on an
// item already committed elsewhere.
bool CQDItemRadialPopup::IsRefused(const CQDCItem& a_item)
{
    if (a_item.m_bPending != 0) {
        return true;
    }
    CQDClientApp* l_pApp = irp::App();
    CPanelBarter* l_pBarter = l_pApp != nullptr ? l_pApp->GetBarterPanel() : nullptr;
    if (l_pBarter == nullptr) {
        return false;
    }
    // The item's own grid coordinates say which cell to look in, but a different item may sit at
    // the same coordinates of a barter list, so only a matching id counts.
    return l_pBarter->GetPlayerItems().GetItemAt(a_item.m_nGridColumn, a_item.m_nGridRow) == a_item.m_idSelf ||
           l_pBarter->GetBarterItems().GetItemAt(a_item.m_nGridColumn, a_item.m_nGridRow) == a_item.m_idSelf;
}

// Outside the quick bar a choice uses the item, so the caption says so. On the quick bar it
// normally assigns the power to the slot; a_bCountException restores the use caption for the base
// items that OnUse starts at once.
int32_t CQDItemRadialPopup::CaptionPrefix(const CQDCItem& a_item, bool a_bCountException) const
{
    if ((m_nFlags & kFlagQuickBar) == 0) {
        return irp::kTextUse;
    }
    return a_bCountException && IsChargedBaseItem(a_item.m_nBaseItem) ? irp::kTextUse : irp::kTextAssign;
}

// ---------------------------------------------------------------------------------------------
// Filling

void CQDItemRadialPopup::Fill(int32_t a_nFlags, uint32_t a_oidItem, CGuiQuickBarSlot* a_pSlot)
{
    CQDCItem* l_pItem = irp::FindItem(a_oidItem);
    // Nothing opens: the popup the caller made has nobody else to free it.
    if (l_pItem == nullptr || IsRefused(*l_pItem)) {
        // The popup must come from new, and the caller must not touch its pointer after Fill,
        // since on this path the object no longer exists.
        delete this;
        return;
    }
    // The item, slot and flags are stored before any entry is added, because the helpers below
    // read them: AddEquipEntries asks the slot for a second item, and AddUseEntries and
    // CaptionPrefix look at m_nFlags.
    m_oidItem = a_oidItem;
    m_pSlot = a_pSlot;
    m_slotLife.Assign(a_pSlot != nullptr ? &a_pSlot->m_life : nullptr);
    m_nFlags = a_nFlags;
    SetAutoDelete(1);
    if (CGuiIcon* l_pIcon = l_pItem->GetIcon()) {
        SetCenterIcon(l_pIcon, irp::kCentreFrameKind);
    }
    SetEntryStrRef(kEntryExamine, "IR_EXAMINE", irp::kTextExamine, Select(this, &CQDItemRadialPopup::OnExamine), 0);
    // The same flag has a second effect further down: for an inventory item it is passed as
    // a_bBuy, so with a store open the item is offered for purchase instead of sale.
    if ((a_nFlags & kFlagNoCast) == 0) {
        SetSubmenuEntryStrRef(kEntryCast, "IR_CAST", irp::kTextCast, Builder(this, &CQDItemRadialPopup::BuildCastMenu),
                              0);
    }
    // The flags are tested in a fixed order: quick bar, then held, then inventory, with ground as
    // the remainder. A held item on the quick bar thus takes the quick bar branch, and l_bHeld
    // only turns its equip entries into unequip.
    const bool l_bHeld = (a_nFlags & kFlagHeldByPlayer) != 0;
    if ((a_nFlags & kFlagQuickBar) != 0) {
        SetEntryStrRef(kEntryPlace, "IR_EMPTYQS", irp::kTextEmptySlot, Select(this, &CQDItemRadialPopup::OnEmptySlot),
                       0);
        if (l_pItem->GetPropertyCount() > 0) {
            AddUseEntries(*l_pItem);
        }
        AddEquipEntries(*l_pItem, l_bHeld);
    } else if (l_bHeld) {
        AddSellEntries(*l_pItem);
    } else if ((a_nFlags & kFlagInventory) != 0) {
        AddInventoryEntries(*l_pItem, (a_nFlags & kFlagNoCast) != 0);
    } else {
        AddGroundEntries(*l_pItem);
    }
    // Comes last so that the menu appears with its entries and disabled states already in place.
    PopupAtMouse();
}

void CQDItemRadialPopup::AddSellEntries(const CQDCItem& a_item)
{
    if (irp::PossessedByPlayer(a_item)) {
        SetEntryStrRef(kEntryPlace, "IR_DROP", irp::kTextDrop, Select(this, &CQDItemRadialPopup::OnDrop), 0);
    }
    if (irp::IsStoreOpen()) {
        SetEntryStrRef(kEntryTrade, "IR_SELL", irp::kTextSell, Select(this, &CQDItemRadialPopup::OnSell), 0);
    }
    if (a_item.GetPropertyCount() > 0) {
        AddUseEntries(a_item);
    }
    // Without a second item this adds only the unequip entry, at kEntryHandling, so the sale set
    // at kEntryTrade stays in place.
    AddEquipEntries(a_item, true);
}

void CQDItemRadialPopup::AddInventoryEntries(const CQDCItem& a_item, bool a_bBuy)
{
    const bool l_bStore = irp::IsStoreOpen();
    if (l_bStore) {
        if (a_bBuy) {
            SetEntryStrRef(kEntryTrade, "IR_BUY", irp::kTextBuy, Select(this, &CQDItemRadialPopup::OnBuy), 0);
            // An item on offer in the store gets nothing beyond examine and buy: dropping,
            // splitting, using and equipping all need possession first.
            return;
        }
        SetEntryStrRef(kEntryTrade, "IR_SELL", irp::kTextSell, Select(this, &CQDItemRadialPopup::OnSell), 0);
    }
    const CQDBaseItem* l_pBase = irp::BaseItem(a_item);
    if (l_pBase != nullptr && l_pBase->m_bContainer != 0 && IsSelfDirected(irp::Player())) {
        // Opening the container takes the place of the sale.
        if (irp::IsOpenContainer(a_item)) {
            SetEntryStrRef(kEntryTrade, "IR_CLOSE", irp::kTextClose, Select(this, &CQDItemRadialPopup::OnOpenOrClose),
                           0);
        } else {
            SetEntryStrRef(kEntryTrade, "IR_OPEN", irp::kTextOpen, Select(this, &CQDItemRadialPopup::OnOpenOrClose), 0);
        }
    }
    const bool l_bOwn = irp::PossessedByPlayer(a_item);
    if (l_bOwn) {
        SetEntryStrRef(kEntryPlace, "IR_DROP", irp::kTextDrop, Select(this, &CQDItemRadialPopup::OnDrop), 0);
    }
    if (a_item.GetStackSize() > 1) {
        SetEntryStrRef(kEntryHandling, "IR_SPLIT", irp::kTextSplit, Select(this, &CQDItemRadialPopup::OnSplit), 0);
    }
    // Use entries need an item that is identified and in the player's own possession. The held and
    // quick bar branches add theirs without these two tests.
    if (a_item.m_bIdentified != 0 && a_item.GetPropertyCount() > 0 && l_bOwn) {
        AddUseEntries(a_item);
    }
    // Equip entries can claim kEntryTrade, the place the sale entry occupies while a store is
    // open, so they are left out then.
    if (!l_bStore) {
        AddEquipEntries(a_item, false);
    }
}

void CQDItemRadialPopup::AddGroundEntries(const CQDCItem& a_item)
{
    if (irp::IsStoreOpen()) {
        return;
    }
    if (a_item.m_bInContainer != 0 && a_item.GetStackSize() > 1) {
        SetEntryStrRef(kEntryHandling, "IR_SPLIT", irp::kTextSplit, Select(this, &CQDItemRadialPopup::OnSplit), 0);
        CQDClientApp* l_pApp = irp::App();
        CPanelInventory* l_pPanel = l_pApp != nullptr ? l_pApp->GetInventoryPanel() : nullptr;
        // The split stays visible but disabled unless the main inventory panel belongs to the
        // player's creature or one of its direct associates. A missing panel disables it too.
        if (l_pPanel == nullptr || !irp::ControlledByPlayer(l_pPanel->GetCreature())) {
            DisableEntry(kEntryHandling);
        }
    }
    if (IsSelfDirected(irp::Player())) {
        SetEntryStrRef(kEntryPlace, "IR_PICKUP", irp::kTextPickUp, Select(this, &CQDItemRadialPopup::OnPickUp), 0);
    }
    AddEquipEntries(a_item, false);
}

// Offers either unequip or the equip choices. A quick bar slot with a second item is handled first
// and as a pair; after that a held item gets unequip, and any other item gets entries for the
// slots its base item allows.
void CQDItemRadialPopup::AddEquipEntries(const CQDCItem& a_item, bool a_bHeld)
{
    const uint32_t l_oidSecond = SecondItem();
    if (l_oidSecond != kNoObject) {
        const CQDCItem* l_pSecond = irp::FindItem(l_oidSecond);
        // The pair counts as worn only if the item is held and the player possesses the second
        // one. If either condition fails, the entry equips both: it carries kSlotRightHand, the
        // value on which OnEquip also sends the second item to the left hand.
        if (!(a_bHeld && l_pSecond != nullptr && irp::PossessedByPlayer(*l_pSecond))) {
            SetEntryStrRef(kEntryTrade, "IR_EQUIP_R", irp::kTextEquipOther, Select(this, &CQDItemRadialPopup::OnEquip),
                           static_cast<int32_t>(kSlotRightHand));
            return;
        }
        SetEntryStrRef(kEntryHandling, "IR_UNEQUIP", irp::kTextUnequip, Select(this, &CQDItemRadialPopup::OnUnequip), 0);
        return;
    }
    if (a_bHeld) {
        SetEntryStrRef(kEntryHandling, "IR_UNEQUIP", irp::kTextUnequip, Select(this, &CQDItemRadialPopup::OnUnequip), 0);
        return;
    }
    const CQDBaseItem* l_pBase = irp::BaseItem(a_item);
    const CQDCCreature* l_pPlayer = irp::Player();
    // A missing base item counts as a mask of zero and so gets no equip entry.
    const uint32_t l_nSlots = l_pBase != nullptr ? l_pBase->m_nEquipableSlots : 0;
    if (l_nSlots == 0 || !IsSelfDirected(l_pPlayer)) {
        return;
    }
    const bool l_bRight = (l_nSlots & kSlotRightHand) != 0;
    const bool l_bLeft = (l_nSlots & kSlotLeftHand) != 0;
    const SelectCallback l_equip = Select(this, &CQDItemRadialPopup::OnEquip);
    if (l_bLeft) {
        SetEntryStrRef(kEntryHandling, "IR_EQUIP_L", irp::kTextEquipLeft, l_equip, static_cast<int32_t>(kSlotLeftHand));
    }
    if (l_bRight) {
        SetEntryStrRef(kEntryTrade, "IR_EQUIP_R", irp::kTextEquipRight, l_equip, static_cast<int32_t>(kSlotRightHand));
    }
    // Other slots are considered only when neither hand is allowed. A mask with both hands yields
    // two entries, left at kEntryHandling and right at kEntryTrade; a mask with only the bits 1
    // and 2 yields one entry, for slot 1.
    if (!l_bLeft && !l_bRight) {
        const uint32_t l_nSlot = OtherEquipSlot(l_nSlots, l_pPlayer);
        if (l_nSlot != 0) {
            SetEntryStrRef(kEntryTrade, "IR_EQUIP_R", irp::kTextEquipOther, l_equip, static_cast<int32_t>(l_nSlot));
        }
    }
    if (a_item.m_bIdentified == 0) {
        DisableEntry(kEntryHandling);
        DisableEntry(kEntryTrade);
    }
}

// Fills the use places in one of two ways: a single entry for a special power, or the item's
// cast-spell properties. The scroll entry is added last and takes kEntrySecondUse, replacing a
// second spell placed there.
void CQDItemRadialPopup::AddUseEntries(const CQDCItem& a_item)
{
    const int32_t l_nCount = a_item.GetPropertyCount();
    // The special powers take the first use's place: trap, then lock opening, then healing.
    struct Special {
        uint16_t m_nKind;
        const char* m_pIcon;
        int32_t m_nText;
    };
    static constexpr Special kSpecials[] = {
        {kPropertyTrap, "IR_TRAP", irp::kTextTrap},
        {kPropertyUnlock, "ISK_OLOCK", irp::kTextUnlock},
        {kPropertyHeal, "IR_HEAL", irp::kTextHeal},
    };
    bool l_bSpecial = false;
    for (const Special& r_special : kSpecials) {
        // Each kind is searched through all properties before the next kind is tried, so the
        // table's order decides and not the item's. With healing at property 0 and a trap at
        // property 3, the trap entry is shown with value 3.
        for (int32_t j = 0; j < l_nCount && !l_bSpecial; ++j) {
            if (a_item.GetItemProperty(j)->m_nPropertyId != r_special.m_nKind) {
                continue;
            }
            // The property index sits in the low 16 bits, where OnUse reads it; the other bits say
            // that no sub-spell was chosen.
            SetEntry(kEntryFirstUse, r_special.m_pIcon, irp::Caption(irp::kTextUse, GameTalkTableText(r_special.m_nText)),
                     Select(this, &CQDItemRadialPopup::OnUse), j | kNoSubSpellBits);
            l_bSpecial = true;
        }
        if (l_bSpecial) {
            break;
        }
    }
    if (!l_bSpecial) {
        int32_t l_nSpells = 0;
        for (int32_t j = 0; j < l_nCount; ++j) {
            l_nSpells += a_item.GetItemProperty(j)->m_nPropertyId == kPropertyCastSpell ? 1 : 0;
        }
        // Three spells or fewer each get a place of their own. With five, two are shown directly
        // and the third place opens the list of the remaining three.
        const int32_t l_nShown = l_nSpells > 3 ? 2 : l_nSpells;
        static constexpr int32_t kUseEntries[] = {kEntryFirstUse, kEntrySecondUse, kEntryMoreUses};
        // On the quick bar a choice usually only assigns the power, which is possible even when it
        // cannot be used right now, so unready powers stay selectable there.
        const bool l_bDisableUnready = (m_nFlags & kFlagQuickBar) == 0;
        const int32_t l_nPrefix = CaptionPrefix(a_item, true);
        int32_t l_nPlaced = 0;
        for (int32_t j = 0; j < l_nCount && l_nPlaced < l_nShown; ++j) {
            if (a_item.GetItemProperty(j)->m_nPropertyId != kPropertyCastSpell) {
                continue;
            }
            // The place is counted even if AddSpellUse finds no spell and adds nothing. That keeps
            // the number of properties passed here in step with the start value 2 given to
            // BuildUseList.
            AddSpellUse(this, kUseEntries[l_nPlaced], a_item, j, l_nPrefix, true, l_bDisableUnready);
            ++l_nPlaced;
        }
        if (l_nSpells > 3) {
            SetSubmenuEntry(kEntryMoreUses, "IR_USE", GameTalkTableText(l_nPrefix),
                            Builder(this, &CQDItemRadialPopup::BuildUseList), 2);
        }
    }
    // A wizard may learn the spell of a scroll.
    CQDCCreature* l_pPlayer = irp::Player();
    const CQDCCreatureStats* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    if (a_item.m_nBaseItem == kBaseItemScroll && l_pStats != nullptr) {
        // One wizard class in any class slot is enough, so the loop stops at the first; the entry
        // would be the same for another.
        for (uint8_t l_nSlot = 0; l_nSlot < l_pStats->m_nNumClasses; ++l_nSlot) {
            if (l_pStats->GetClass(l_nSlot) == kClassWizard) {
                SetEntry(kEntrySecondUse, "IR_LEARNSCROLL", GameTalkTableText(irp::kTextLearnScroll),
                         Select(this, &CQDItemRadialPopup::OnLearnScroll), 0);
                break;
            }
        }
    }
}

// Adds one cast-spell property to the popup itself or to a submenu. The callbacks are bound to
// this popup even when a_pMenu is another menu, so the popup has to stay alive while such a
// submenu can still call it.
void CQDItemRadialPopup::AddSpellUse(CPanelRadialMenu* a_pMenu, int32_t a_nEntry, const CQDCItem& a_item,
                                     int32_t a_nProperty, int32_t a_nPrefix, bool a_bCountOfCharges,
                                     bool a_bDisableUnready)
{
    const CQDCItemProperty* l_pProperty = a_item.GetItemProperty(a_nProperty);
    const CQDSpell* l_pSpell = irp::FindSpell(a_item.GetPropertySpell(a_nProperty));
    // The check comes before the icon is allocated, so leaving here has nothing to free and the
    // place stays empty.
    if (l_pProperty == nullptr || l_pSpell == nullptr) {
        return;
    }
    auto* l_pIcon = new CGuiMetaMagicIcon(l_pSpell->m_cIcon, 0);
    // Charges of a wand and the like are the item's own business: they show no number.
    const bool l_bUnlimited = irp::IsUnlimited(*l_pProperty);
    // Unlimited uses show "*" on any item. A limited count is hidden only when the caller asks for
    // that and the base item is on the IsChargedBaseItem list; BuildUseList passes false and shows
    // it there too.
    if (l_bUnlimited || !(a_bCountOfCharges && IsChargedBaseItem(a_item.m_nBaseItem))) {
        l_pIcon->SetText(irp::UsesText(a_item, a_nProperty));
    }
    const CTavString l_sCaption = irp::Caption(a_nPrefix, irp::PropertySpellName(*l_pProperty));
    // A spell with sub-spells opens a further menu and passes the plain property index, which
    // BuildSubSpells needs unmodified. Other spells go straight to OnUse with the marker for no
    // sub-spell added.
    if (l_pSpell->m_nSubRadialSpellCount > 0) {
        a_pMenu->SetIconSubmenuEntry(a_nEntry, l_pIcon, l_sCaption, Builder(this, &CQDItemRadialPopup::BuildSubSpells),
                                     a_nProperty);
    } else {
        a_pMenu->SetIconEntry(a_nEntry, l_pIcon, l_sCaption, Select(this, &CQDItemRadialPopup::OnUse),
                              a_nProperty | kNoSubSpellBits);
    }
    if (a_bDisableUnready && !irp::IsReady(*l_pProperty)) {
        a_pMenu->DisableEntry(a_nEntry);
    }
}

// ---------------------------------------------------------------------------------------------
// Submenus

CPanelRadialMenu* CQDItemRadialPopup::BuildCastMenu(int32_t /*a_nValue*/)
{
    const CQDCItem* l_pItem = Item();
    if (l_pItem == nullptr) {
        return nullptr;
    }
    // Spells aimed at the item itself, where it lies; the choices cast, they assign nothing.
    auto* l_pMenu = new CQDSpellRadialPopup(l_pItem->GetPosition(), m_oidItem, nullptr, 1);
    l_pMenu->m_nTargetTypeMask = CQDSpellRadialPopup::kTargetTypeItem;
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

CPanelRadialMenu* CQDItemRadialPopup::BuildUseList(int32_t a_nStart)
{
    const CQDCItem* l_pItem = Item();
    if (l_pItem == nullptr) {
        return nullptr;
    }
    auto* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    const int32_t l_nPrefix = CaptionPrefix(*l_pItem, false);
    const bool l_bDisableUnready = (m_nFlags & kFlagQuickBar) == 0;
    // a_nStart counts cast-spell properties, not property indices. If properties 0, 2, 3 and 4
    // cast spells and 1 does not, a start of 2 skips 0 and 2, and the list begins with property 3.
    int32_t l_nSkipped = 0;
    int32_t l_nEntry = 0;
    for (int32_t j = 0; j < l_pItem->GetPropertyCount(); ++j) {
        if (l_pItem->GetItemProperty(j)->m_nPropertyId != kPropertyCastSpell) {
            continue;
        }
        if (l_nSkipped < a_nStart) {
            ++l_nSkipped;
            continue;
        }
        // This is reached only when yet another spell property has been found, so the entry for
        // more uses never leads to an empty list. The next list starts after the ones shown here:
        // a_nStart plus kEntryMoreUses.
        if (l_nEntry == kEntryMoreUses) {
            l_pMenu->SetSubmenuEntry(kEntryMoreUses, "IR_USE", GameTalkTableText(l_nPrefix),
                                     Builder(this, &CQDItemRadialPopup::BuildUseList), a_nStart + kEntryMoreUses);
            break;
        }
        AddSpellUse(l_pMenu, l_nEntry, *l_pItem, j, l_nPrefix, false, l_bDisableUnready);
        ++l_nEntry;
    }
    return l_pMenu;
}

CPanelRadialMenu* CQDItemRadialPopup::BuildSubSpells(int32_t a_nProperty)
{
    const CQDCItem* l_pItem = Item();
    const CQDCItemProperty* l_pProperty = l_pItem != nullptr ? l_pItem->GetItemProperty(a_nProperty) : nullptr;
    const CQDSpell* l_pSpell = l_pProperty != nullptr ? irp::FindSpell(l_pItem->GetPropertySpell(a_nProperty)) : nullptr;
    if (l_pSpell == nullptr) {
        return nullptr;
    }
    auto* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    const int32_t l_nPrefix = CaptionPrefix(*l_pItem, true);
    // The menu has kEntries places, so sub-spells beyond that number are not offered.
    const int32_t l_nSubSpells = l_pSpell->m_nSubRadialSpellCount < kEntries ? l_pSpell->m_nSubRadialSpellCount : kEntries;
    for (int32_t i = 0; i < l_nSubSpells; ++i) {
        const CQDSpell* l_pSubSpell = irp::FindSpell(l_pSpell->GetSubSpell(static_cast<uint8_t>(i)));
        if (l_pSubSpell == nullptr) {
            // The place is left empty instead of moving later sub-spells up, because the index i
            // is also the sub-spell number sent to OnUse.
            continue;
        }
        auto* l_pIcon = new CGuiMetaMagicIcon(l_pSubSpell->m_cIcon, 0);
        // Sub-spells have no counts of their own: all entries draw on the one property and show
        // the same number.
        l_pIcon->SetText(irp::UsesText(*l_pItem, a_nProperty));
        // Packs both choices into one integer: property 3 with sub-spell 2 becomes 0x20003.
        l_pMenu->SetIconEntry(i, l_pIcon, irp::Caption(l_nPrefix, GameTalkTableText(l_pSubSpell->m_nName)),
                              Select(this, &CQDItemRadialPopup::OnUse), a_nProperty | (i << 16));
        if (!irp::IsReady(*l_pProperty)) {
            l_pMenu->DisableEntry(i);
        }
    }
    return l_pMenu;
}

// ---------------------------------------------------------------------------------------------
// Choices

void CQDItemRadialPopup::OnExamine(int32_t /*a_nValue*/)
{
    if (CQDCItem* l_pItem = Item()) {
        l_pItem->Examine();
    }
}

void CQDItemRadialPopup::OnEmptySlot(int32_t /*a_nValue*/)
{
    if (CGuiQuickBarSlot* l_pSlot = GetSlot()) {
        l_pSlot->Erase();
    }
}

void CQDItemRadialPopup::OnEquip(int32_t a_nSlot)
{
    CQDCCreature* l_pPlayer = irp::Player();
    if (l_pPlayer == nullptr || Item() == nullptr) {
        return;
    }
    // Read before the first request, so the pair is settled whatever RequestEquipItem does to the
    // slot.
    const uint32_t l_oidSecond = SecondItem();
    l_pPlayer->RequestEquipItem(m_oidItem, static_cast<uint32_t>(a_nSlot));
    // Only a right-hand choice brings the second item along. For a pair the popup's item goes to
    // the right hand first and the second one to the left; an item equipped in any other slot goes
    // alone.
    if (static_cast<uint32_t>(a_nSlot) == kSlotRightHand && irp::FindItem(l_oidSecond) != nullptr) {
        l_pPlayer->RequestEquipItem(l_oidSecond, kSlotLeftHand);
    }
}

void CQDItemRadialPopup::OnUnequip(int32_t /*a_nValue*/)
{
    CQDCCreature* l_pPlayer = irp::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    const uint32_t l_oidSecond = SecondItem();
    // The two items are looked up separately, so if one has gone the other is still taken off.
    if (irp::FindItem(l_oidSecond) != nullptr) {
        l_pPlayer->RequestInventoryMinor7(l_oidSecond);
    }
    if (Item() != nullptr) {
        l_pPlayer->RequestInventoryMinor7(m_oidItem);
    }
}

void CQDItemRadialPopup::OnUse(int32_t a_nValue)
{
    const CQDCItem* l_pItem = Item();
    if (l_pItem == nullptr) {
        return;
    }
    // Only the low 16 bits name the property: 0x20003 gives property 3. The whole value is still
    // passed on below, so the sub-spell number reaches the slot or the picker.
    const CQDCItemProperty* l_pProperty = l_pItem->GetItemProperty(a_nValue & 0xFFFF);
    const uint16_t l_nKind = l_pProperty != nullptr ? l_pProperty->m_nPropertyId : 0;
    const bool l_bSpecial = l_nKind == kPropertyUnlock || l_nKind == kPropertyTrap || l_nKind == kPropertyHeal;
    // Assignment needs all three conditions. Charged base items and the unlock, trap and heal
    // powers go on to the target picker even from the quick bar, as do all uses from other menus.
    if ((m_nFlags & kFlagQuickBar) != 0 && !IsChargedBaseItem(l_pItem->m_nBaseItem) && !l_bSpecial) {
        // The slot asked for the power; a slot gone meanwhile takes nothing.
        if (CGuiQuickBarSlot* l_pSlot = GetSlot()) {
            l_pSlot->AssignItem(m_oidItem, a_nValue);
        }
        return;
    }
    // The popup keeps no pointer to the picker and does not free it, so the pick does not depend
    // on the menu staying open.
    auto* l_pPicker = new CGuiUseItemPicker();
    l_pPicker->Start(m_oidItem, static_cast<uint32_t>(a_nValue), "");
}

void CQDItemRadialPopup::OnLearnScroll(int32_t /*a_nValue*/)
{
    CQDCItem* l_pItem = Item();
    CQDCMessage* l_pMessage = irp::Message();
    if (l_pItem == nullptr) {
        return;
    }
    // Marked before the request is sent, so IsRefused blocks a new popup for the scroll while the
    // request is under way. Nothing in this class clears the mark.
    l_pItem->m_bPending = 1;
    if (l_pMessage != nullptr) {
        l_pMessage->SendInventoryMinor13(m_oidItem);
    }
}

void CQDItemRadialPopup::OnDrop(int32_t /*a_nValue*/)
{
    CQDCCreature* l_pPlayer = irp::Player();
    if (l_pPlayer != nullptr && Item() != nullptr) {
        l_pPlayer->RequestInventoryMinor3(m_oidItem);
    }
}

void CQDItemRadialPopup::OnSell(int32_t /*a_nValue*/)
{
    CQDCItem* l_pItem = Item();
    CQDCMessage* l_pMessage = irp::Message();
    if (l_pItem == nullptr) {
        return;
    }
    l_pItem->m_bPending = 1;
    if (l_pMessage != nullptr) {
        l_pMessage->SendStoreSell(m_oidItem);
    }
}

void CQDItemRadialPopup::OnBuy(int32_t /*a_nValue*/)
{
    CQDCItem* l_pItem = Item();
    CQDClientApp* l_pApp = irp::App();
    if (l_pItem == nullptr || l_pApp == nullptr) {
        return;
    }
    // The second panel's creature receives the item when only that panel is open.
    CPanelInventory* l_pOwn = l_pApp->GetInventoryPanel();
    CPanelInventory* l_pOther = l_pApp->GetOtherInventoryPanel();
    // With the main panel open, or with neither open, the receiver stays kNoObject; the second
    // panel's creature is named only when its panel is the sole one open.
    const bool l_bOnlyOther =
        l_pOther != nullptr && l_pOther->IsOpen() && (l_pOwn == nullptr || !l_pOwn->IsOpen());
    const uint32_t l_oidReceiver = l_bOnlyOther ? l_pOther->GetCreature() : kNoObject;
    l_pItem->m_bPending = 1;
    if (CQDCMessage* l_pMessage = irp::Message()) {
        l_pMessage->SendStoreBuy(m_oidItem, CQDCItem::kNoCell, CQDCItem::kNoCell, l_oidReceiver);
    }
}

void CQDItemRadialPopup::OnPickUp(int32_t /*a_nValue*/)
{
    CQDCCreature* l_pPlayer = irp::Player();
    if (l_pPlayer != nullptr && Item() != nullptr) {
        l_pPlayer->RequestInventoryMinor5Or9(m_oidItem);
    }
}

void CQDItemRadialPopup::OnOpenOrClose(int32_t /*a_nValue*/)
{
    CQDCMessage* l_pMessage = irp::Message();
    if (l_pMessage != nullptr && Item() != nullptr) {
        // Opening and closing send the same request. The two entries differ only in icon and text,
        // which AddInventoryEntries chose when the menu was filled.
        l_pMessage->SendInputMinor11(m_oidItem, 0, 0);
    }
}

void CQDItemRadialPopup::OnSplit(int32_t /*a_nValue*/)
{
    const CQDCItem* l_pItem = Item();
    // Only one split panel may exist per popup: a second one would overwrite m_pSplitPanel, and
    // the destructor could no longer detach the first from this object.
    if (l_pItem == nullptr || GetSplitPanel() != nullptr) {
        return;
    }
    auto* l_pPanel = new CPanelStackSplit(l_pItem->GetStackSize());
    m_pSplitPanel = l_pPanel;
    m_splitLife.Assign(&l_pPanel->m_life);
    l_pPanel->SetAmountCallback(this, &CQDItemRadialPopup::OnSplitAmount);
    l_pPanel->SetDoneCallback(this, &CQDItemRadialPopup::OnSplitClosed);
    // The popup outlives its menu until the panel closes.
    SetAutoDelete(0);
    // Shown only after the callbacks and the change of auto-delete are in place, because the panel
    // may close at once and call OnSplitClosed from here.
    l_pPanel->Show();
}

void CQDItemRadialPopup::OnSplitAmount(int32_t a_nAmount)
{
    const CQDCItem* l_pItem = Item();
    CQDCMessage* l_pMessage = irp::Message();
    if (l_pItem == nullptr || l_pMessage == nullptr) {
        return;
    }
    // Only a part of the stack as it is now, and what the request's field can carry.
    if (a_nAmount < 1 || a_nAmount > l_pItem->GetStackSize() || a_nAmount > irp::kLargestSplit) {
        return;
    }
    // The size is checked again because the stack may have changed since the panel opened. The
    // upper limit keeps this cast exact: 70000 would otherwise be cut to 4464.
    l_pMessage->SendSplitStack(m_oidItem, static_cast<uint16_t>(a_nAmount));
}

void CQDItemRadialPopup::OnSplitClosed(uint32_t /*a_nResult*/)
{
    // Both links are cleared before any deletion, so the destructor finds no panel and does not
    // touch the one that is making this call.
    m_pSplitPanel = nullptr;
    m_splitLife.Assign(nullptr);
    // The menu closed long ago; nothing else frees the popup now. A popup whose menu is still open
    // (the panel closed at once) goes with its menu instead.
    if (IsOpen()) {
        SetAutoDelete(1);
        return;
    }
    // Must remain the last step: no member may be used after it, and the panel must not call this
    // popup again.
    delete this;
}

// The creature popup's orders to associates: the menu of one associate with its action submenu,
// and the command menu that speaks to all of them (voice commands) or, with expansion 1, to one
// henchman at a time through his party-bar index.
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/qdradialpopup.h"
#include "clientgui/panelpartybar.h"
#include "clientworld/qdccreature.h"

namespace qdradialpopup_associates_cpp {

// One row of an order table: the entry's position on the radial menu, its icon, its string
// reference and the number its callback receives. That number depends on the table. Rows of
// kVoiceCommands go to OnVoiceCommand, while rows of the other two go to OnAssociateCommand, so
// moving a row between tables changes what its value means.
struct Order {
    int32_t m_nPosition;
    const char* m_pIcon;
    int32_t m_nStrRef;
    int32_t m_nValue;
};

// The voice commands to all associates (quick-chat numbers).
constexpr Order kVoiceCommands[] = {{5, "IR_GUARD", 1474, 9},
                                    {4, "IR_STANDGROUND", 1477, 10},
                                    {3, "IR_FOLLOW", 682, 22},
                                    {2, "IR_ATTACKNEAREST", 5345, 0},
                                    {6, "IR_HEALME", 1483, 4}};
// The orders of the associate menu (associate commands).
constexpr Order kAssociateOrders[] = {{5, "IR_GUARD", 1474, -7},
                                      {4, "IR_STANDGROUND", 1477, -2},
                                      {3, "IR_FOLLOW", 682, -5},
                                      {2, "IR_ATTACKNEAREST", 5345, -3},
                                      {0, "IR_HEALME", 1483, -4}};
// The henchman's orders: the low half of the value, the party-bar index goes above it.
constexpr Order kHenchmanOrders[] = {{1, "IR_INVENTORY", 3731, 65517},
                                     {0, "IR_HAND_TRAP", 1482, 65516},
                                     {7, "IR_UNLOCK", 1467, 65518}};
// The index sits above a 16-bit low half, so the low values in kHenchmanOrders must stay at or
// below 65535 or they would spill into the index.
constexpr int32_t kPartyBarIndexShift = 16;
constexpr int32_t kListStrRef = 83611;
// A list page holds this many henchmen when the rest fit; else seven and a further page.
constexpr int32_t kListPageLimit = 9;
// Seven henchmen take positions 0 to 6, which leaves position 7 (kListMorePosition) for the
// further page. The two constants have to change together.
constexpr int32_t kListPageWithMore = 7;
constexpr int32_t kListMorePosition = 7;

CQDClientApp* App()
{
    return GetQDClientApp();
}

// Null while there is no app or no player creature, so each caller tests the result.
CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

CPanelPartyBar* PartyBar()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr;
}

// Folds a missing player into kNoObject, which lets the menu code make one test before it asks the
// party bar anything.
uint32_t PlayerId()
{
    const CQDCCreature* l_pPlayer = Player();
    return l_pPlayer != nullptr ? l_pPlayer->m_idSelf : CQDRadialPopup::kNoObject;
}

// As every menu tests an expansion: content flags at or above its bit count as installed.
bool HasExpansion(int32_t a_nExpansion)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->HasExpansion(a_nExpansion, 1) != 0;
}

// Auto-delete is switched on because the builders return the raw pointer and keep none of their
// own to delete it with.
CPanelRadialMenu* NewMenu()
{
    CPanelRadialMenu* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

// The henchman's shown name; empty when his creature or its statistics are unknown.
CTavString HenchmanName(uint32_t a_oidHenchman)
{
    CQDClientApp* l_pApp = App();
    CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetClientCreature(a_oidHenchman) : nullptr;
    const CQDCCreatureStatsFull* l_pStats = l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
    return l_pStats != nullptr ? l_pStats->GetFullName() : CTavString("");
}

// Packs one henchman's index and an order into the single number an entry can carry. Index 2 with
// 65517 gives 131072 + 65517 = 196589. The sum is done unsigned so that shifting a large or
// negative index stays well defined. 65517 is also the low 16 bits of -19, the inventory order
// that NewAssociateActionMenu sends without an index.
int32_t HenchmanValue(int32_t a_nPartyBarIndex, int32_t a_nLowHalf)
{
    return static_cast<int32_t>((static_cast<uint32_t>(a_nPartyBarIndex) << kPartyBarIndexShift) +
                                static_cast<uint32_t>(a_nLowHalf));
}

}  // namespace qdradialpopup_associates_cpp

namespace rpas = qdradialpopup_associates_cpp;

// Fills this popup itself rather than a new menu. The order table takes positions 0 and 2 to 5,
// which leaves 1, 6 and 7 for the submenus set below it.
void CQDRadialPopup::BuildAssociateMenu(uint32_t a_nAssociateType)
{
    SetPortraitCentre(this, m_cPortrait);
    for (const rpas::Order& r_order : rpas::kAssociateOrders) {
        SetEntryStrRef(r_order.m_nPosition, r_order.m_pIcon, r_order.m_nStrRef,
                       Select(this, &CQDRadialPopup::OnAssociateCommand), r_order.m_nValue);
    }
    SetSubmenuEntryStrRef(6, "IR_XABILITY", 949, Builder(this, &CQDRadialPopup::NewAbilityMenu), 0);
    const CQDCCreature* l_pPlayer = rpas::Player();
    // With no player creature, or a polymorphed one, position 1 stays empty and no spell menu is
    // offered.
    if (l_pPlayer != nullptr && !l_pPlayer->IsPolymorphed()) {
        SetSubmenuEntryStrRef(1, "IR_CAST", 557, Builder(this, &CQDRadialPopup::NewSpellMenu), 0);
    }
    // The associate type travels as the entry's value because a builder receives just one int32_t.
    // NewAssociateActionMenu casts it back to unsigned before comparing.
    SetSubmenuEntryStrRef(7, "IR_ASSOC_ACTION", 66848, Builder(this, &CQDRadialPopup::NewAssociateActionMenu),
                          static_cast<int32_t>(a_nAssociateType));
}

// ---- party member entry ----
void CQDRadialPopup::OpenAsAssociateMenu()
{
    if (rpas::Player() == nullptr) {
        // Never opened, so nothing else would delete it.
        delete this;
        return;
    }
    BuildAssociateMenu(m_nAssociateType);
    PopupAtMouse();
}
// ---- end party member entry ----

CPanelRadialMenu* CQDRadialPopup::NewAssociateActionMenu(int32_t a_nAssociateType)
{
    CPanelRadialMenu* l_pMenu = rpas::NewMenu();
    // Examine is set ahead of the switch, so every associate type gets it, including one that
    // matches no case.
    l_pMenu->SetEntryStrRef(0, "IR_EXAMINE", 549, Select(this, &CQDRadialPopup::OnExamine), 0);
    const SelectCallback l_command = Select(this, &CQDRadialPopup::OnAssociateCommand);
    switch (static_cast<uint32_t>(a_nAssociateType)) {
    case kAssociateHenchman:
        l_pMenu->SetEntryStrRef(3, "IR_KICK", 1068, Select(this, &CQDRadialPopup::OnPartyCommand), kPartyDismiss);
        // The two expansion tests are independent. Expansion 1 fills positions 1, 2, 4 and 7, and
        // expansion 2 fills 5 and 6. With neither, a henchman's menu holds just Examine and the
        // dismissal.
        if (rpas::HasExpansion(1)) {
            l_pMenu->SetEntryStrRef(1, "IR_UNLOCK", 1467, l_command, -18);
            l_pMenu->SetEntryStrRef(2, "IR_INVENTORY", 3731, l_command, -19);
            l_pMenu->SetEntryStrRef(4, "IR_HAND_TRAP", 1482, l_command, -20);
            l_pMenu->SetEntryStrRef(7, "IR_SEARCH", 83411, l_command, -23);
        }
        if (rpas::HasExpansion(2)) {
            l_pMenu->SetEntryStrRef(5, "IR_SPELL", 83327, l_command, -21);
            l_pMenu->SetEntryStrRef(6, "IR_STEALTH", 83410, l_command, -22);
        }
        break;
    case kAssociateAnimalCompanion:
        l_pMenu->SetEntryStrRef(3, "IR_UNSUMMON", 1569, l_command, -9);
        l_pMenu->SetEntryStrRef(7, "IR_DIALOG", 1072, Select(this, &CQDRadialPopup::OnTalk), 0);
        break;
    case kAssociateFamiliar:
        l_pMenu->SetEntryStrRef(3, "IR_UNSUMMON", 1569, l_command, -8);
        l_pMenu->SetEntryStrRef(2, "IFE_POSSESS", 523, Select(this, &CQDRadialPopup::OnPossessFamiliar), 0);
        break;
    case kAssociateSummoned:
        l_pMenu->SetEntryStrRef(3, "IR_UNSUMMON", 1569, l_command, -10);
        break;
    case kAssociateDominated:
        l_pMenu->SetEntryStrRef(3, "IR_RELDOM", 6393, l_command, -12);
        break;
    default:
        break;
    }
    return l_pMenu;
}

// Sets the voice commands at positions 2 to 6, then uses 0, 1 and 7 for henchmen. Several henchmen
// get a named submenu each, a single one gets his orders directly in these positions, and none
// leaves them empty.
void CQDRadialPopup::FillCommandMenu(CPanelRadialMenu* a_pMenu, CPanelPartyBar* a_pPartyBar)
{
    for (const rpas::Order& r_order : rpas::kVoiceCommands) {
        a_pMenu->SetEntryStrRef(r_order.m_nPosition, r_order.m_pIcon, r_order.m_nStrRef,
                                Select(this, &CQDRadialPopup::OnVoiceCommand), r_order.m_nValue);
    }
    // NewCommandMenu passes null and relies on this fallback to the app's own party bar.
    CPanelPartyBar* l_pBar = a_pPartyBar != nullptr ? a_pPartyBar : rpas::PartyBar();
    if (l_pBar == nullptr || !rpas::HasExpansion(1)) {
        return;
    }
    const uint32_t l_oidPlayer = rpas::PlayerId();
    if (l_oidPlayer == kNoObject) {
        return;
    }
    // The party bar keeps the place in this walk, since GetNextAssociate is given no position. The
    // order of the calls therefore matters: first, then the remaining count, then next.
    const uint32_t l_oidFirst = l_pBar->GetFirstAssociate(kAssociateHenchman, l_oidPlayer);
    const int32_t l_nMore = l_pBar->GetRemainingAssociates(kAssociateHenchman, l_oidPlayer);
    if (l_oidFirst != kNoObject && l_nMore > 0) {
        const uint32_t l_oidSecond = l_pBar->GetNextAssociate(kAssociateHenchman, l_oidPlayer);
        a_pMenu->SetSubmenuEntry(0, "IR_GUARD", rpas::HenchmanName(l_oidFirst),
                                 Builder(this, &CQDRadialPopup::NewHenchmanMenu), l_pBar->GetMemberIndex(l_oidFirst));
        a_pMenu->SetSubmenuEntry(1, "IR_GUARD", rpas::HenchmanName(l_oidSecond),
                                 Builder(this, &CQDRadialPopup::NewHenchmanMenu), l_pBar->GetMemberIndex(l_oidSecond));
        // Exactly one henchman left after the second is named directly at position 7. With four
        // henchmen two are left here, so position 7 becomes the list that shows both.
        if (l_pBar->GetRemainingAssociates(kAssociateHenchman, l_oidPlayer) == 1) {
            const uint32_t l_oidThird = l_pBar->GetNextAssociate(kAssociateHenchman, l_oidPlayer);
            a_pMenu->SetSubmenuEntry(7, "IR_GUARD", rpas::HenchmanName(l_oidThird),
                                     Builder(this, &CQDRadialPopup::NewHenchmanMenu), l_pBar->GetMemberIndex(l_oidThird));
        } else {
            // NewHenchmanList goes on from where this walk stopped and does not restart it, so it
            // lists just those not yet named. Restarting the walk in between would change its
            // content.
            a_pMenu->SetSubmenuEntryStrRef(7, "IR_GUARD", rpas::kListStrRef,
                                           Builder(this, &CQDRadialPopup::NewHenchmanList), 0);
        }
        return;
    }
    if (l_oidFirst == kNoObject) {
        return;
    }
    // A lone henchman needs no submenu. His three orders go straight to positions 1, 0 and 7, with
    // the same packed values NewHenchmanMenu would give them.
    const int32_t l_nIndex = l_pBar->GetMemberIndex(l_oidFirst);
    for (const rpas::Order& r_order : rpas::kHenchmanOrders) {
        a_pMenu->SetEntryStrRef(r_order.m_nPosition, r_order.m_pIcon, r_order.m_nStrRef,
                                Select(this, &CQDRadialPopup::OnAssociateCommand),
                                rpas::HenchmanValue(l_nIndex, r_order.m_nValue));
    }
}

CPanelRadialMenu* CQDRadialPopup::NewCommandMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpas::NewMenu();
    FillCommandMenu(l_pMenu, nullptr);
    return l_pMenu;
}

// The index arrives as the value of the submenu entry that opened this menu and is packed into
// each order, so OnAssociateCommand can tell which henchman is meant.
CPanelRadialMenu* CQDRadialPopup::NewHenchmanMenu(int32_t a_nPartyBarIndex)
{
    CPanelRadialMenu* l_pMenu = rpas::NewMenu();
    for (const rpas::Order& r_order : rpas::kHenchmanOrders) {
        l_pMenu->SetEntryStrRef(r_order.m_nPosition, r_order.m_pIcon, r_order.m_nStrRef,
                                Select(this, &CQDRadialPopup::OnAssociateCommand),
                                rpas::HenchmanValue(a_nPartyBarIndex, r_order.m_nValue));
    }
    return l_pMenu;
}

// Shows the next henchmen of the walk FillCommandMenu began. It deliberately makes no
// GetFirstAssociate call, which also lets a further page, built by this same method, carry on
// after the page before it.
CPanelRadialMenu* CQDRadialPopup::NewHenchmanList(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpas::NewMenu();
    CPanelPartyBar* l_pBar = rpas::PartyBar();
    const uint32_t l_oidPlayer = rpas::PlayerId();
    // The caller still gets a menu here, an empty one, and not null.
    if (l_pBar == nullptr || l_oidPlayer == kNoObject) {
        return l_pMenu;
    }
    const int32_t l_nRemaining = l_pBar->GetRemainingAssociates(kAssociateHenchman, l_oidPlayer);
    // With 8 left, all 8 are asked for on this page. With 10 left, 7 are shown at positions 0 to
    // 6, position 7 leads on, and the next page finds 3 left.
    const bool l_bMorePage = l_nRemaining >= rpas::kListPageLimit;
    const int32_t l_nShown = l_bMorePage ? rpas::kListPageWithMore : l_nRemaining;
    for (int32_t l_nPosition = 0; l_nPosition < l_nShown && l_nPosition < kEntries; ++l_nPosition) {
        const uint32_t l_oidHenchman = l_pBar->GetNextAssociate(kAssociateHenchman, l_oidPlayer);
        // Ends the page early if the walk runs out before the count does, so no entry is made for
        // kNoObject.
        if (l_oidHenchman == kNoObject) {
            break;
        }
        l_pMenu->SetSubmenuEntry(l_nPosition, "IR_GUARD", rpas::HenchmanName(l_oidHenchman),
                                 Builder(this, &CQDRadialPopup::NewHenchmanMenu), l_pBar->GetMemberIndex(l_oidHenchman));
    }
    if (l_bMorePage) {
        l_pMenu->SetSubmenuEntryStrRef(rpas::kListMorePosition, "IR_GUARD", rpas::kListStrRef,
                                       Builder(this, &CQDRadialPopup::NewHenchmanList), 0);
    }
    return l_pMenu;
}

// A popup opened for a quick-bar slot stores the command in the slot and sends nothing. Otherwise
// the player's creature speaks it at once, or nothing happens when there is no such creature.
void CQDRadialPopup::OnVoiceCommand(int32_t a_nVoice)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AssignAssociateCommand(a_nVoice);
        return;
    }
    if (CQDCCreature* l_pPlayer = rpas::Player()) {
        l_pPlayer->RequestQuickChat(static_cast<uint16_t>(a_nVoice));
    }
}

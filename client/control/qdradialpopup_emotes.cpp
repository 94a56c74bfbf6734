// The creature popup's emote pages and the voice commands of its command menu.
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/qdradialpopup.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"

namespace qdradialpopup_emotes_cpp {

// Marks a position without an emote. FillEmotePage compares rows with it after it has filled in
// the cheer.
constexpr int32_t kNone = -1;
// Rows by position; the cheer of page 1 (position 5) depends on the class.
constexpr int32_t kPage1[8] = {7, 8, 6, 4, 3, kNone, 5, kNone};
// Position 7 stays free here, as on page 1, because the link to the next page is placed there.
constexpr int32_t kPage2[8] = {15, 14, 13, 11, 10, 9, 12, kNone};
// The last page needs no link onward, so position 7 holds an emote.
constexpr int32_t kPage3[8] = {22, kNone, 20, 18, 17, 16, 19, 21};
constexpr int32_t kCheerPosition = 5;
constexpr int32_t kMorePosition = 7;
// Bit 4 of the state word: the creature may not emote.
constexpr int kStateNoEmotes = 4;
CQDCCreature* Player()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

CPanelRadialMenu* NewMenu()
{
    CPanelRadialMenu* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

// The cheer the player's first class gives.
int32_t CheerRow(const CQDCCreature& a_player)
{
    // GetStats is not a const method, so the const is cast away just to read the class.
    const CQDCCreatureStatsFull* l_pStats = const_cast<CQDCCreature&>(a_player).GetStats();
    // Missing statistics give 255, which matches no case below and so ends in the default row 2.
    const uint8_t l_nClass = l_pStats != nullptr ? l_pStats->GetClass(0) : uint8_t{255};
    switch (l_nClass) {
    case 8:
        return 0;
    case 2:
    case 3:
    case 6:
    case 9:
    case 10:
        return 1;
    default:
        return 2;
    }
}

}  // namespace qdradialpopup_emotes_cpp

namespace rpe = qdradialpopup_emotes_cpp;

// Places one page of the three into the given menu. Each entry's value is its row in the shared
// emote table, which is what OnEmote expects.
void CQDRadialPopup::FillEmotePage(CPanelRadialMenu* a_pMenu, int32_t a_nPage)
{
    // Without a menu of its own the page goes into the popup itself.
    if (a_pMenu == nullptr) {
        a_pMenu = this;
    }
    const CQDCCreature* l_pPlayer = rpe::Player();
    // Page 1 cannot be built without a player, because its cheer is chosen from his class and
    // CheerRow takes him by reference. The other pages do not need him.
    if (a_nPage == 1 && l_pPlayer == nullptr) {
        return;
    }
    const int32_t* l_pRows = a_nPage == 1 ? rpe::kPage1 : (a_nPage == 2 ? rpe::kPage2 : rpe::kPage3);
    // When a quick-bar slot is being set up, the entries stay enabled even if the creature may not
    // emote now, since the choice is stored and not performed.
    const bool l_bNoEmotes =
        m_pSlot == nullptr && l_pPlayer != nullptr && l_pPlayer->m_abStateFlags[rpe::kStateNoEmotes] != 0;
    for (int32_t l_nPosition = 0; l_nPosition < kEntries; ++l_nPosition) {
        int32_t l_nRow = l_pRows[l_nPosition];
        if (a_nPage == 1 && l_nPosition == rpe::kCheerPosition) {
            // Must come before the test for kNone: the table holds kNone at this position, so the
            // cheer would otherwise be skipped.
            l_nRow = rpe::CheerRow(*l_pPlayer);
        }
        if (l_nRow == rpe::kNone) {
            continue;
        }
        // The emote table the quick bar shows its emote entries from.
        const CGuiQuickBarSlot::EmoteRow* l_pEmote = CGuiQuickBarSlot::GetEmoteRow(l_nRow);
        a_pMenu->SetEntryStrRef(l_nPosition, l_pEmote->m_pIcon, l_pEmote->m_nStrRef,
                                Select(this, &CQDRadialPopup::OnEmote), l_nRow);
        if (l_bNoEmotes) {
            a_pMenu->DisableEntry(l_nPosition);
        }
    }
    // Page 1 leads to page 2 and page 2 to page 3. Page 3 gets no link, which would overwrite its
    // emote at position 7.
    if (a_nPage < 3) {
        a_pMenu->SetSubmenuEntryStrRef(
            rpe::kMorePosition, "IR_MOREEMOTES", 702,
            Builder(this, a_nPage == 1 ? &CQDRadialPopup::NewEmotePage2 : &CQDRadialPopup::NewEmotePage3), 0);
        if (l_bNoEmotes && a_nPage == 2) {
            a_pMenu->DisableEntry(rpe::kMorePosition);
        }
    }
}

CPanelRadialMenu* CQDRadialPopup::NewEmotePage1(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpe::NewMenu();
    FillEmotePage(l_pMenu, 1);
    return l_pMenu;
}

CPanelRadialMenu* CQDRadialPopup::NewEmotePage2(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpe::NewMenu();
    FillEmotePage(l_pMenu, 2);
    return l_pMenu;
}

CPanelRadialMenu* CQDRadialPopup::NewEmotePage3(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpe::NewMenu();
    FillEmotePage(l_pMenu, 3);
    return l_pMenu;
}

// Stores the emote in a quick-bar slot if there is one. Otherwise it sends the animation and,
// where the emote has one, its voice line.
void CQDRadialPopup::OnEmote(int32_t a_nRow)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AssignEmote(a_nRow);
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // An unknown row is turned away here, before the animation, voice and duration are looked up
    // by the same number.
    if (l_pMessage == nullptr || CGuiQuickBarSlot::GetEmoteRow(a_nRow) == nullptr) {
        return;
    }
    // The actor supplies the position for the message. If the target is unknown to the client, the
    // player's position is used, though the message still names the target.
    const CQDCCreature* l_pActor = l_pApp->GetClientCreature(m_oidTarget);
    if (l_pActor == nullptr) {
        l_pActor = l_pApp->GetPlayerCreature();
    }
    if (l_pActor == nullptr) {
        return;
    }
    const uint16_t l_nAnimation = CQDCCreature::GetEmoteAnimation(a_nRow);
    const int32_t l_nVoice = CQDCCreature::GetEmoteQuickChat(a_nRow);
    l_pMessage->SendPlayAnimation(l_nAnimation, m_oidTarget, l_pActor->m_vPosition,
                                  CQDCCreature::GetEmoteDuration(a_nRow));
    // A negative number means the emote has no voice line. It has to be tested before the cast,
    // which would turn -1 into 65535.
    if (l_nVoice >= 0) {
        l_pMessage->SendQuickChat(static_cast<uint16_t>(l_nVoice));
    }
    const CQDClientOptions* l_pOptions = l_pApp->GetOptions();
    if (l_pOptions != nullptr && l_pOptions->m_bEmoteUsageLogging != 0) {
        l_pApp->ShowEmoteChatLine(l_nAnimation, l_nVoice);
    }
}

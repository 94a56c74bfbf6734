// The player's requests about a creature: each becomes one message to the server (two for an emote
// with a quick chat line), after the few checks and marks the client keeps itself. The quick-bar
// state that the object update writes lives here too.
#include <algorithm>

#include "client/qdccreaturestats.h"
#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/guiequipmentbox.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "tavinput/tavinput.h"

namespace qdccreature_requests {

constexpr uint32_t kNone = QD_OBJECT_INVALID;
// The filler cell of an item placed anywhere.
constexpr uint8_t kAnyCell = 255;
// The Shift entry of the input's held-key states.
constexpr int kShiftKey = 2;

// One row of the emote table: the animation to play and the quick chat line that goes with it, or
// kNoQuickChat for a silent one.
struct Emote {
    uint16_t m_nAnimation;
    int32_t m_nQuickChat;
};

constexpr int32_t kNoQuickChat = -1;
// The row number is the emote index that callers pass. GetEmoteDuration names rows 18 and 20 by
// number, so moving rows means changing it too. Only -1 means silence: the last row's 0 is a quick
// chat line like any other and is sent.
constexpr Emote kEmotes[CQDCCreature::kEmoteCount] = {
    {46, 44}, {45, 44}, {44, 44}, {34, kNoQuickChat}, {41, 42}, {29, 40}, {29, 34}, {35, kNoQuickChat},
    {28, kNoQuickChat}, {48, kNoQuickChat}, {56, kNoQuickChat}, {58, 19}, {55, 47}, {39, kNoQuickChat},
    {57, 38}, {30, kNoQuickChat}, {71, kNoQuickChat}, {70, kNoQuickChat}, {32, kNoQuickChat},
    {33, kNoQuickChat}, {47, kNoQuickChat}, {8, kNoQuickChat}, {6, kNoQuickChat}, {0, 0},
};
// The two emotes that last their ten seconds.
constexpr float kLongEmoteDuration = 10.0f;

CQDClientApp* App()
{
    return GetQDClientApp();
}

// Null means there is no way to the server, and the requests then send nothing. A result that is
// not null also proves that the application object exists, which RequestInput2 and
// RequestEquipItem rely on when they use App() unchecked.
CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CQDCItem* Item(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

void Feedback(uint16_t a_nMessage)
{
    if (CQDClientApp* l_pApp = App()) {
        l_pApp->AddFeedbackMessage(a_nMessage);
    }
}

// Without an input object the key counts as released, so RequestInput2 falls back to the plain
// attack.
bool IsShiftHeld()
{
    CQDClientProgram& r_program = GetClientProgram();
    return r_program.m_pInput != nullptr && r_program.m_pInput->GetKeyState()[kShiftKey] != 0;
}

void RefreshQuickBar()
{
    CQDClientApp* l_pApp = App();
    // The object update's action state and state word decide the attack and emote entries.
    if (CPanelQuickBar* l_pBar = l_pApp != nullptr ? l_pApp->GetQuickBar() : nullptr) {
        l_pBar->RefreshAttackIcons();
        l_pBar->RefreshEmotes();
    }
}

// The 16-bit flags the server reads with a spell: its row's target type, 0 for a missing row.
uint16_t SpellFlags(uint32_t a_nSpell)
{
    // GetSpell takes a signed number. An id such as 0x80000000 would turn negative in the cast, so
    // everything above 0x7FFFFFFF is treated as a missing row.
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell > 0x7FFFFFFFu) {
        return 0;
    }
    const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell));
    return l_pSpell != nullptr ? l_pSpell->m_nTargetType : 0;
}

}  // namespace qdccreature_requests

// ---- The emote table ----

uint16_t CQDCCreature::GetEmoteAnimation(int32_t a_nIndex)
{
    return a_nIndex >= 0 && a_nIndex < kEmoteCount ? qdccreature_requests::kEmotes[a_nIndex].m_nAnimation : 0;
}

int32_t CQDCCreature::GetEmoteQuickChat(int32_t a_nIndex)
{
    // An index outside the table answers -1 and not 0, because 0 is a real quick chat line.
    return a_nIndex >= 0 && a_nIndex < kEmoteCount ? qdccreature_requests::kEmotes[a_nIndex].m_nQuickChat
                                                   : qdccreature_requests::kNoQuickChat;
}

float CQDCCreature::GetEmoteDuration(int32_t a_nIndex)
{
    // The indices belong to the rows with animations 32 and 47. Every other index, even one
    // outside the table, gets 0.
    return a_nIndex == 18 || a_nIndex == 20 ? qdccreature_requests::kLongEmoteDuration : 0.0f;
}

// ---- Input requests ----

int CQDCCreature::RequestInput6(uint32_t a_nValue, uint32_t a_oidTarget, const Vector* a_pLocation)
{
    using namespace qdccreature_requests;
    CQDCMessage* l_pMessage = Message();
    // The request needs something to act on: a target, a location or both. With neither, nothing
    // is sent.
    if (l_pMessage == nullptr || (a_oidTarget == kNone && a_pLocation == nullptr)) {
        return 0;
    }
    // The message always carries a location, so the origin fills in when only a target is given.
    const Vector l_vLocation = a_pLocation != nullptr ? *a_pLocation : Vector{0.0f, 0.0f, 0.0f};
    // Two 16-bit numbers travel in one value, the first in the low half. 0x00030012 is sent as
    // 0x0012 and 3.
    return l_pMessage->SendUseFeat(static_cast<uint16_t>(a_nValue & 0xFFFFu), static_cast<uint16_t>(a_nValue >> 16),
                                   a_oidTarget, l_vLocation);
}

// Failure has two forms: 0 when there is no message object, and the invalid object id when no
// object was named. A caller that tests only for 0 misses the second.
uint32_t CQDCCreature::RequestInput7(uint32_t a_nValue, uint32_t a_oidObject)
{
    using namespace qdccreature_requests;
    CQDCMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return 0;
    }
    if (a_oidObject == kNone) {
        return kNone;
    }
    // The low byte and the third byte are used and the other two dropped, so 0x00050011 is sent as
    // 0x11 and 5.
    return static_cast<uint32_t>(l_pMessage->SendUseSkill(static_cast<uint8_t>(a_nValue & 0xFFu),
                                                          static_cast<uint8_t>((a_nValue >> 16) & 0xFFu), a_oidObject,
                                                          Vector{0.0f, 0.0f, 0.0f}));
}

// The answer is that of the animation message alone; the outcome of the quick chat message is not
// reported. An index outside the table sends nothing.
int CQDCCreature::RequestEmote(int32_t a_nIndex)
{
    using namespace qdccreature_requests;
    CQDCMessage* l_pMessage = Message();
    if (l_pMessage == nullptr || a_nIndex < 0 || a_nIndex >= kEmoteCount) {
        return 0;
    }
    const Emote& r_emote = kEmotes[a_nIndex];
    const int l_nResult =
        l_pMessage->SendPlayAnimation(r_emote.m_nAnimation, m_idSelf, m_vPosition, GetEmoteDuration(a_nIndex));
    if (r_emote.m_nQuickChat != kNoQuickChat) {
        l_pMessage->SendQuickChat(static_cast<uint16_t>(r_emote.m_nQuickChat));
    }
    CQDClientApp* l_pApp = App();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    if (l_pOptions != nullptr && l_pOptions->m_bEmoteUsageLogging != 0) {
        // The local chat line depends only on the option, not on whether the animation message was
        // sent successfully.
        l_pApp->ShowEmoteChatLine(r_emote.m_nAnimation, r_emote.m_nQuickChat);
    }
    return l_nResult;
}

int CQDCCreature::RequestInput9(uint32_t a_oidObject, uint32_t a_nValue, uint32_t a_oidSecond,
                                const Vector& a_vLocation)
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    if (l_pMessage == nullptr) {
        return 0;
    }
    // The value is packed as in RequestInput7: 0x00020001 gives 1 from the low byte and 2 from the
    // third.
    return l_pMessage->SendUseItem(a_oidObject, static_cast<uint8_t>(a_nValue & 0xFFu),
                                   static_cast<uint8_t>((a_nValue >> 16) & 0xFFu), a_oidSecond, a_vLocation);
}

// Without Shift, or with nothing selected, this is an attack by one creature. With Shift held and
// a selection, the whole group is named in a single message.
int CQDCCreature::RequestInput2(uint32_t a_oidObject)
{
    using namespace qdccreature_requests;
    CQDCMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return 0;
    }
    CQDClientApp* l_pApp = App();
    CQDCModule* l_pModule = l_pApp->GetModule();
    const std::vector<uint32_t>* l_pSelected =
        l_pModule != nullptr ? &l_pModule->m_selectionSet.GetCurrentIds() : nullptr;
    if (!IsShiftHeld() || l_pSelected == nullptr || l_pSelected->empty()) {
        return l_pMessage->SendAttackObject(a_oidObject);
    }
    // The group's members that stand in the module's current area go with the order.
    CQDCArea* l_pArea = l_pModule->GetCurrentArea();
    const uint32_t l_oidArea = l_pArea != nullptr ? l_pArea->m_idSelf : kNone;
    std::vector<CQDGroupMember> l_members;
    for (uint32_t l_oidMember : *l_pSelected) {
        CQDCCreature* l_pMember = l_pApp->GetClientCreature(l_oidMember);
        const bool l_bHere = CQDCSelectionSet::IsInArea(l_pMember, l_pArea);
        // A member that is elsewhere stays in the list with the invalid id as its area, so the
        // list keeps one entry for each selected id, in the same order.
        l_members.push_back(CQDGroupMember{l_oidMember, l_bHere ? l_oidArea : kNone});
    }
    // With no current area the message's own area is 0, while the members' entries carry the
    // invalid id. The two forms of "no area" are not interchangeable.
    return l_pMessage->SendGroupAttackObject(a_oidObject, l_members, l_pArea != nullptr ? l_oidArea : 0);
}

int CQDCCreature::RequestInput10(uint8_t a_nMode, uint32_t a_oidTarget)
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    if (l_pMessage == nullptr) {
        return 0;
    }
    // Mode 0 is refused on the client when the creature has the feat: the player gets the feedback
    // line and no message goes out. Other modes skip the test, as does a creature without stats.
    if (a_nMode == 0 && m_pStats != nullptr && m_pStats->HasFeat(kFeatRefusingModeZero, true)) {
        qdccreature_requests::Feedback(kFeedbackModeRefused);
        return 0;
    }
    return l_pMessage->SendSetMode(a_nMode, a_oidTarget);
}

int CQDCCreature::RequestInput8(uint32_t a_oidObject)
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    return l_pMessage != nullptr ? l_pMessage->SendTalkTo(a_oidObject) : 0;
}

int CQDCCreature::RequestInput11(uint32_t a_oidObject)
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    return l_pMessage != nullptr ? l_pMessage->SendInputMinor11(a_oidObject, 0, 0) : 0;
}

// The panel opens with 1 when the id belongs to an item the client knows and with 0 otherwise. A
// result of 0 therefore does not mean that no panel appeared.
int CQDCCreature::RequestExamine(uint32_t a_oidObject)
{
    using namespace qdccreature_requests;
    CQDClientApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return 0;
    }
    // The panel is up before the description arrives, with or without a message object.
    OpenExaminePanel(l_pApp->GetGuiInGame(), Item(a_oidObject) != nullptr ? 1 : 0);
    CQDCMessage* l_pMessage = l_pApp->GetClientMessage();
    return l_pMessage != nullptr ? l_pMessage->SendInputMinor5(a_oidObject) : 0;
}

int CQDCCreature::RequestBarter(uint32_t a_oidObject)
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    return l_pMessage != nullptr ? l_pMessage->SendBarterStart(a_oidObject, qdccreature_requests::kNone) : 0;
}

// The last argument is reduced to 0 or 1 before sending, so 4 goes out as 1. The flags are looked
// up from the spell's row here, and callers need not supply them.
int CQDCCreature::RequestCastSpell(uint32_t a_nSpell, uint32_t a_oidTarget, const Vector& a_vLocation,
                                   uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird, int32_t a_nFourth)
{
    using namespace qdccreature_requests;
    CQDCMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return 0;
    }
    // The message object chooses the game master's cheat form itself; the flags go only with the
    // plain one.
    return l_pMessage->SendSpellCast(a_nSpell, a_nFirst, a_nSecond, a_nThird, a_oidTarget, a_vLocation,
                                     a_nFourth != 0 ? 1 : 0, SpellFlags(a_nSpell));
}

int CQDCCreature::RequestInput35(uint32_t a_nValue, uint8_t a_nSecond, uint32_t a_oidTarget,
                                 const Vector* a_pLocation)
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    if (l_pMessage == nullptr) {
        return 0;
    }
    // A null location is sent as the origin, since the message has no form without one.
    const Vector l_vLocation = a_pLocation != nullptr ? *a_pLocation : Vector{0.0f, 0.0f, 0.0f};
    return l_pMessage->SendUseSpecialAbility(a_nValue, a_nSecond, a_oidTarget, l_vLocation);
}

int CQDCCreature::RequestQuickChat(uint16_t a_nQuickChat)
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    return l_pMessage != nullptr ? l_pMessage->SendQuickChat(a_nQuickChat) : 0;
}

int CQDCCreature::RequestInput30()
{
    CQDCMessage* l_pMessage = qdccreature_requests::Message();
    return l_pMessage != nullptr ? l_pMessage->SendRemoveEffect(m_idSelf) : 0;
}

// ---- Item requests ----

void CQDCCreature::RequestEquipItem(uint32_t a_oidItem, uint32_t a_nSlotValue)
{
    using namespace qdccreature_requests;
    // Unlike the other item requests, the equip marks nothing without a way to the server: the mark
    // would keep the item's menu shut with no answer to come.
    CQDCMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return;
    }
    // A locked creature answers with the feedback line before the item is looked up, so the player
    // is told even when the id is unknown.
    if (GetItemActionLock() != 0) {
        Feedback(kFeedbackItemActionsLocked);
        return;
    }
    CQDClientApp* l_pApp = App();
    CQDCItem* l_pItem = Item(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    // Sorts the two inventory panels into the one that shows this creature and the one left over.
    // The player's own panel is tried first. If it does not match, the starting assumption that
    // the other panel shows the creature is checked before it is used.
    CPanelInventory* l_pOwn = l_pApp->GetInventoryPanel();
    CPanelInventory* l_pOther = l_pApp->GetOtherInventoryPanel();
    CPanelInventory* l_pShowing = l_pOther;
    CPanelInventory* l_pRemaining = l_pOwn;
    if (l_pOwn != nullptr && l_pOwn->GetCreature() == m_idSelf) {
        l_pShowing = l_pOwn;
        l_pRemaining = l_pOther;
    } else if (l_pOther == nullptr || l_pOther->GetCreature() != m_idSelf) {
        // Neither panel shows the creature: only an item lying in the area may be taken up for it.
        if (l_pItem->m_bInArea == 0) {
            return;
        }
    }
    // Set only when no early return remains, so a marked item always has one of the messages below
    // sent for it.
    l_pItem->m_bPending = 1;
    const int32_t l_nSlot = static_cast<int32_t>(a_nSlotValue);
    if (l_pItem->m_bInArea != 0) {
        // Taken up first; the equip follows the server's answer to the pick-up.
        l_pItem->m_nQueuedEquipSlot5 = l_nSlot;
    } else if (l_pItem->m_bInContainer != 0) {
        // An item inside a container is queued to be taken out first, unless the panel showing
        // this creature is itself displaying an item container. In that case neither queue is set
        // here.
        if (l_pShowing == nullptr || l_pShowing->m_bItemContainer == 0) {
            l_pItem->m_nQueuedEquipSlot9 = l_nSlot;
        }
    } else if (l_pItem->m_oidContainer != kNone && l_pItem->m_oidContainer != m_idSelf && l_pRemaining != nullptr &&
               l_pRemaining->GetCreature() == l_pItem->m_oidContainer) {
        // The item is held by the creature that the remaining panel shows, so it has to change
        // hands before it can be equipped.
        l_pItem->m_nQueuedEquipSlot9 = l_nSlot;
    }
    // An empty queue holds -1. The fields themselves are tested, not the branch taken above, so a
    // slot still queued from earlier also leads to a transfer first. An item with both queues
    // empty is equipped at once.
    if (l_pItem->m_nQueuedEquipSlot5 != -1) {
        l_pMessage->SendInventoryPlace5(a_oidItem, kNone, kAnyCell, kAnyCell);
    } else if (l_pItem->m_nQueuedEquipSlot9 != -1) {
        l_pMessage->SendInventoryPlace9(a_oidItem, kNone, kAnyCell, kAnyCell);
    } else {
        l_pMessage->SendEquipItem(a_oidItem, m_idSelf, a_nSlotValue);
    }
}

void CQDCCreature::RequestInventoryMinor7(uint32_t a_oidItem)
{
    using namespace qdccreature_requests;
    if (GetItemActionLock() != 0) {
        Feedback(kFeedbackItemActionsLocked);
        return;
    }
    CQDCItem* l_pItem = Item(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    // Marked even when there is no message object to send with, unlike in RequestEquipItem.
    l_pItem->m_bPending = 1;
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendInventoryPlace7(a_oidItem, kNone, kAnyCell, kAnyCell);
    }
}

void CQDCCreature::RequestInventoryMinor11(uint32_t a_oidItem, uint32_t a_oidSecond)
{
    using namespace qdccreature_requests;
    if (GetItemActionLock() != 0) {
        Feedback(kFeedbackItemActionsLocked);
        return;
    }
    CQDCItem* l_pItem = Item(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    l_pItem->m_bPending = 1;
    // The second item is optional. An id the client does not know is left unmarked but is still
    // sent.
    if (CQDCItem* l_pSecond = Item(a_oidSecond)) {
        l_pSecond->m_bPending = 1;
    }
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendEquipFromQuickbar(a_oidItem, a_oidSecond);
    }
}

void CQDCCreature::RequestInventoryMinor5Or9(uint32_t a_oidItem)
{
    using namespace qdccreature_requests;
    CQDCItem* l_pItem = Item(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    l_pItem->m_bPending = 1;
    CQDCMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return;
    }
    // The item's container flag decides between the two transfer messages. There is no lock test
    // here, so a creature whose item actions are locked can still take things up.
    if (l_pItem->m_bInContainer != 0) {
        l_pMessage->SendInventoryPlace9(a_oidItem, kNone, kAnyCell, kAnyCell);
    } else {
        l_pMessage->SendInventoryPlace5(a_oidItem, kNone, kAnyCell, kAnyCell);
    }
}

void CQDCCreature::RequestInventoryMinor3(uint32_t a_oidItem)
{
    using namespace qdccreature_requests;
    CQDCItem* l_pItem = Item(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    l_pItem->m_bPending = 1;
    if (CQDCMessage* l_pMessage = Message()) {
        // The item is dropped where the creature stands, by the client's idea of its position.
        l_pMessage->SendDropItem(a_oidItem, m_vPosition);
    }
}

// ---- Quick-bar state ----

void CQDCCreature::SetItemActionLock(int32_t a_nLock)
{
    // An unchanged lock ends here, so the object update can write it repeatedly without redrawing
    // the panels each time.
    if (a_nLock == GetItemActionLock()) {
        return;
    }
    CQDClientApp* l_pApp = qdccreature_requests::App();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (CPanelInventory* l_pPanel = l_pGui != nullptr ? l_pGui->m_pInventoryPanel.get() : nullptr) {
        // The equip boxes take the opposite sense of the lock: lock 0 enables them, and any other
        // value disables them.
        l_pPanel->SetEquipBoxesEnabled(a_nLock == 0 ? 1 : 0);
    }
    // Stored before the calls below, so that panels refreshed by them see the new value. The word
    // keeps the full number while the panels get only 0 or 1: a lock of 2 is stored as 2 and
    // passed on as 1.
    m_anCombatWords[0] = static_cast<uint32_t>(a_nLock);
    // The panels know the lock as the equipment lock.
    SetEquipmentLocked(a_nLock != 0 ? 1 : 0);
    qdccreature_requests::RefreshQuickBar();
}

// Each list entry stands for one use, so a spell listed three times at the same caster level, with
// one entry spent, counts 2. Entries at another caster level are left out.
uint8_t CQDCCreature::CountReadyUses(int32_t a_nSpell, uint8_t a_nCasterLevel) const
{
    if (m_pSpecialAbilities == nullptr) {
        return 0;
    }
    int32_t l_nCount = 0;
    for (const CSpecialAbility& r_ability : *m_pSpecialAbilities) {
        l_nCount += static_cast<int32_t>(r_ability.m_nSpell) == a_nSpell && r_ability.m_nCasterLevel == a_nCasterLevel &&
                            r_ability.m_bReady != 0
                        ? 1
                        : 0;
    }
    // The count is capped before it is narrowed to a byte. Without the cap, 300 ready uses would
    // come out as 44 instead of 255.
    return static_cast<uint8_t>(std::min(l_nCount, 255));
}

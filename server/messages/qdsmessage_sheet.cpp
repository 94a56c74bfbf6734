// Senders of the panels that show one creature or item in detail: the refused character sheet,
// the level-up answers, the timed-action bar, the quick bar, an item's spell uses and its name.
#include <algorithm>

#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"

namespace qdsmessage_sheet {

// The senders turn ids into live creatures and items first, and create a message only once those
// look-ups have succeeded. What varies in length is preceded by a type, flag, count or mask that
// tells the reader what follows, so each such value must agree with the fields written after it.
// PlayerCreature starts from a player and CreatureOf from an object id; both give null instead of
// failing, and the callers test for that.
constexpr uint8_t kMinorSheetRefused = 2;
constexpr uint8_t kMinorLevelUpAccepted = 1;
constexpr uint8_t kMinorLevelUpRefused = 2;
constexpr uint8_t kMinorLevelUpClasses = 4;
constexpr uint8_t kMinorTimedActionBar = 1;
constexpr uint8_t kMinorQuickbarAll = 1;
constexpr uint8_t kMinorQuickbarSlot = 2;
constexpr uint8_t kMinorItemUsesChanged = 1;
constexpr uint8_t kMinorItemUses = 2;
constexpr uint8_t kMinorItemName = 3;
// Slots run from 0 to 35, and a message with the whole bar holds exactly this many entries.
constexpr int kQuickbarSlots = 36;
constexpr int kCommandTextLimit = 200;

CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Gives null for the invalid id, for an id without an object and for an object that is not a
// creature. SendItemName relies on the last case to tell a container from a holder.
CQDSCreature* CreatureOf(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID
                                   ? l_pApp->GetGameObject(a_oidObject)
                                   : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Lists the button types whose whole content is one integer. A type that is neither here nor a
// case of its own in SendQuickbar is written as its type byte alone, so adding one here lengthens
// the message for that type.
bool IsParameterSlot(uint8_t a_nType)
{
    switch (a_nType) {
    case 3: case 4: case 8: case 10: case 27: case 28: case 31: case 32: case 33: case 34: case 37:
    case 42: case 43: case 45: case 46: case 47: case 48:
        return true;
    default:
        return false;
    }
}

// Keeps the first 200 characters: a text of 200 passes unchanged, one of 201 loses its last
// character.
CTavString Cut(const CTavString& a_sText)
{
    return a_sText.GetLength() > kCommandTextLimit ? a_sText.Left(kCommandTextLimit) : a_sText;
}

}  // namespace qdsmessage_sheet

using namespace qdsmessage_sheet;

int CQDSMessage::SendCharacterSheetRefused(uint32_t a_nPlayerId, uint32_t a_oidCreature)
{
    CreateWriteMessage(128, -1);
    WriteObjectId(a_oidCreature);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_GUI_CHARACTER_SHEET, kMinorSheetRefused);
}

// The answer lies in the minor number, 1 for accepted and 2 for refused, so no payload is needed.
bool CQDSMessage::SendLevelUpResult(uint32_t a_nPlayerId, int32_t a_bAccepted)
{
    return 0 != SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LEVEL_UP,
                                     a_bAccepted != 0 ? kMinorLevelUpAccepted : kMinorLevelUpRefused, nullptr, 0);
}

// Offers the classes the creature may take next, one flag per class of the rules. The position of
// a flag is the class number, so impossible classes are written as 0 and not left out.
bool CQDSMessage::SendLevelUpClasses(uint32_t a_nPlayerId, uint32_t a_oidCreature)
{
    CQDSCreature* l_pCreature = CreatureOf(a_oidCreature);
    const CQDRules* l_pRules = g_pRules;
    CQDSCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->m_pStats : nullptr;
    // A missing creature, stats or rules and a creature that cannot level up all end in the same
    // refusal message. The client gets an answer in each case.
    if (l_pStats == nullptr || l_pRules == nullptr || l_pStats->CanLevelUp() == 0) {
        return 0 != SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LEVEL_UP,
                                              kMinorLevelUpRefused, nullptr, 0);
    }
    const uint8_t l_nClasses = l_pRules->m_nNumClasses;
    // Asks for four bytes per class plus five: 11 classes give 49.
    CreateWriteMessage(4u * l_nClasses + 5u, -1);
    WriteByte(l_nClasses);
    for (uint8_t i = 0; i < l_nClasses; ++i) {
        WriteBool(l_pStats->CanTakeClass(i) != 0 ? 1 : 0);
    }
    return 0 != SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LEVEL_UP, kMinorLevelUpClasses);
}

int CQDSMessage::SendTimedActionBar(uint32_t a_nPlayerId, int32_t a_bShown, uint8_t a_nKind, uint32_t a_nDuration)
{
    CreateWriteMessage(8, -1);
    WriteBool(a_bShown != 0 ? 1 : 0);
    // A hidden bar is the single flag 0. Duration and kind follow only after a flag of 1.
    if (a_bShown != 0) {
        WriteDword(a_nDuration);
        WriteByte(a_nKind);
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LEVEL_UP_SECOND, kMinorTimedActionBar);
}

// The fixed order id, appearance, description is shared by the secondary item of type 1 and both
// blocks of type 9. The pointer is used unchecked, so callers test it first and write the presence
// flag themselves.
void CQDSMessage::WriteItemBlock(CQDSItem* a_pItem, CQDSCreature* a_pViewer)
{
    WriteObjectId(a_pItem->m_idSelf);
    WriteItemAppearance(a_pItem);
    WriteItemDescription(a_pItem, a_pViewer);
}

// Writes one slot or the whole bar with the same loop; only the range, the leading index byte and
// the minor number differ. Each slot begins with its type, which alone tells the reader which
// fields come next.
int CQDSMessage::SendQuickbar(CQDSPlayer* a_pPlayer, uint8_t a_nSlot, int32_t a_bAll)
{
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    // The slot number counts only when a single slot is sent: 35 is the last one accepted and 36
    // returns 0. With a_bAll set it is ignored.
    if (l_pCreature == nullptr || (a_bAll == 0 && a_nSlot >= kQuickbarSlots)) {
        return 0;
    }
    const int l_nFirst = a_bAll != 0 ? 0 : a_nSlot;
    // The end is exclusive. Slot 7 alone gives the range 7 to 8 and asks for 5 bytes, the whole
    // bar 0 to 36 and 180.
    const int l_nEnd = a_bAll != 0 ? kQuickbarSlots : a_nSlot + 1;
    CreateWriteMessage(static_cast<uint32_t>(5 * (l_nEnd - l_nFirst)), a_pPlayer->m_nPlayerId);
    for (int i = l_nFirst; i < l_nEnd; ++i) {
        // A single slot has to name itself. In the whole bar the position gives the number, so no
        // index is written and no slot may be skipped.
        if (a_bAll == 0) {
            WriteByte(static_cast<uint8_t>(i));
        }
        // A slot without a button is written from this default button, so that it still takes its
        // place in the sequence.
        static const CQDSQuickBarButton s_empty;
        const CQDSQuickBarButton* l_pButton = l_pCreature->GetQuickBarButton(static_cast<uint8_t>(i));
        const CQDSQuickBarButton& r_button = l_pButton != nullptr ? *l_pButton : s_empty;
        WriteByte(r_button.m_nType);
        switch (r_button.m_nType) {
        case 0:
            break;
        case 1: {
            // The item is looked up anew because the button stores only its id. An item that no
            // longer exists becomes a flag of 0 with nothing after it.
            CQDSItem* l_pItem = GetServerItem(r_button.m_oidItem);
            WriteBool(l_pItem != nullptr ? 1 : 0);
            if (l_pItem != nullptr) {
                WriteObjectId(l_pItem->m_idSelf);
                // The parameter sits between id and appearance, which is why this item is written
                // out here and not through WriteItemBlock.
                WriteInt(r_button.m_nParameter);
                WriteItemAppearance(l_pItem);
                WriteItemDescription(l_pItem, l_pCreature);
            }
            // The secondary item has its own flag, independent of the first: either can be there
            // without the other.
            CQDSItem* l_pSecondary = GetServerItem(r_button.m_oidSecondaryItem);
            WriteBool(l_pSecondary != nullptr ? 1 : 0);
            if (l_pSecondary != nullptr) {
                WriteItemBlock(l_pSecondary, l_pCreature);
            }
            break;
        }
        case 2:
            WriteByte(r_button.m_nClass);
            WriteDword(static_cast<uint32_t>(r_button.m_nParameter));
            WriteByte(r_button.m_nMetaType);
            WriteByte(r_button.m_nDomainLevel);
            break;
        case 9:
            // Both blocks name the slot's one item.
            for (int l_nTwice = 0; l_nTwice < 2; ++l_nTwice) {
                CQDSItem* l_pItem = GetServerItem(r_button.m_oidItem);
                WriteBool(l_pItem != nullptr ? 1 : 0);
                if (l_pItem != nullptr) {
                    WriteItemBlock(l_pItem, l_pCreature);
                    // Only the low byte is sent: a parameter of 0x0102 goes out as 2.
                    WriteByte(static_cast<uint8_t>(r_button.m_nParameter & 0xff));
                }
            }
            break;
        case 11: case 12: case 13: case 14: case 15: case 16: case 17:
            WriteResRef(r_button.m_cResRef, 16);
            WriteString(r_button.m_sToolTip);
            break;
        case 18:
            // Label and command are cut separately, each to at most 200 characters.
            WriteString(Cut(r_button.m_sCommandLabel));
            WriteString(Cut(r_button.m_sCommandLine));
            break;
        case 29: case 30:
            WriteResRef(r_button.m_cResRef, 16);
            break;
        case 39:
            WriteInt(r_button.m_nParameter);
            WriteWord(r_button.m_nAssociateType);
            WriteObjectId(r_button.m_oidAssociate);
            break;
        case 44:
            WriteDword(static_cast<uint32_t>(r_button.m_nParameter));
            WriteByte(r_button.m_nDomainLevel);
            break;
        default:
            if (IsParameterSlot(r_button.m_nType)) {
                WriteInt(r_button.m_nParameter);
            }
            break;
        }
    }
    return SendWriteMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_GUI_QUICKBAR,
                            a_bAll != 0 ? kMinorQuickbarAll : kMinorQuickbarSlot);
}

// Sends only the uses whose bit is set in the changed mask. The array must still hold all
// CQDSItem::kUses entries, since it is indexed by use number.
int CQDSMessage::SendItemUsesChanged(uint32_t a_nPlayerId, uint32_t a_oidItem, uint8_t a_nValidMask,
                                     uint8_t a_nChangedMask, const uint8_t* a_pUses)
{
    if (a_pUses == nullptr) {
        return 0;
    }
    CreateWriteMessage(5, -1);
    WriteObjectId(a_oidItem);
    WriteByte(a_nValidMask);
    WriteByte(a_nChangedMask);
    for (int i = 0; i < CQDSItem::kUses; ++i) {
        // The values are packed without their numbers: a mask of 0b101 writes uses 0 and 2, and
        // the reader finds their places from the mask.
        if ((a_nChangedMask >> i) & 1u) {
            WriteByte(a_pUses[i]);
        }
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_ITEM_PROPERTY, kMinorItemUsesChanged);
}

// The full form of the message above: first the active properties, then the usable mask and every
// use.
int CQDSMessage::SendItemUses(uint32_t a_nPlayerId, CQDSItem* a_pItem)
{
    if (a_pItem == nullptr) {
        return 0;
    }
    CreateWriteMessage(30, -1);
    WriteObjectId(a_pItem->m_idSelf);
    // The count travels in one byte, so it is capped at 255 and the loop uses the capped value. An
    // item with 300 properties sends the first 255.
    const int32_t l_nCount = std::min<int32_t>(a_pItem->GetActivePropertyCount(), 255);
    WriteByte(static_cast<uint8_t>(l_nCount));
    for (int32_t i = 0; i < l_nCount; ++i) {
        const CQDItemProperty* l_pProperty = a_pItem->GetActiveProperty(i);
        // A missing property is written as three zeros. Skipping it would leave fewer entries than
        // the count has promised.
        WriteWord(l_pProperty != nullptr ? l_pProperty->m_nPropertyName : 0);
        WriteWord(l_pProperty != nullptr ? l_pProperty->m_nSubType : 0);
        WriteWord(l_pProperty != nullptr ? l_pProperty->m_nCostValue : 0);
    }
    WriteByte(a_pItem->m_nUsableMask);
    // The changed mask with all its bits set, as no use is left out below.
    WriteByte(255);
    for (int i = 0; i < CQDSItem::kUses; ++i) {
        WriteByte(a_pItem->m_aUses[i]);
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_ITEM_PROPERTY, kMinorItemUses);
}

// Finds the player to tell by climbing from the item to the creature that holds it. Returns 0
// without sending when the chain ends without a creature or no player belongs to that creature.
int CQDSMessage::SendItemName(CQDSItem* a_pItem)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_pItem == nullptr || l_pApp == nullptr) {
        return 0;
    }
    // The holder is the possessor of the item or of the container item it lies in; the chain is
    // bounded so that a corrupt possessor loop cannot hold the server.
    CQDSCreature* l_pHolder = nullptr;
    uint32_t l_oidPossessor = a_pItem->m_oidPossessor;
    // An item carried directly is settled in the first round. One inside a bag takes two: the bag
    // is no creature, so its own possessor is tried next.
    for (int l_nDepth = 0; l_nDepth < 8 && l_pHolder == nullptr && l_oidPossessor != QD_OBJECT_INVALID; ++l_nDepth) {
        l_pHolder = CreatureOf(l_oidPossessor);
        if (l_pHolder == nullptr) {
            CQDSItem* l_pContainer = GetServerItem(l_oidPossessor);
            // An id that is neither creature nor item turns into the invalid id, which ends the
            // loop with no holder.
            l_oidPossessor = l_pContainer != nullptr ? l_pContainer->m_oidPossessor : QD_OBJECT_INVALID;
        }
    }
    if (l_pHolder == nullptr) {
        return 0;
    }
    CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_pHolder->m_idSelf);
    // When the holder has no player of its own, its master's player is told instead, for example
    // when a companion carries the item.
    if (l_pPlayer == nullptr && l_pHolder->m_oidMaster != QD_OBJECT_INVALID) {
        l_pPlayer = l_pApp->GetPlayerByObjectId(l_pHolder->m_oidMaster);
    }
    if (l_pPlayer == nullptr) {
        return 0;
    }
    CreateWriteMessage(static_cast<uint32_t>(a_pItem->m_sDisplayName.GetLength() + 8), l_pPlayer->m_nPlayerId);
    WriteObjectId(a_pItem->m_idSelf);
    // A display name wins over the localized one. The flag tells the reader which kind of string
    // follows: 1 for localized, 0 for plain.
    if (a_pItem->m_sDisplayName.IsEmpty()) {
        WriteBool(1);
        WriteLocString(a_pItem->m_sLocalizedName, 0);
    } else {
        WriteBool(0);
        WriteString(a_pItem->m_sDisplayName);
    }
    return SendWriteMessage(l_pPlayer->m_nPlayerId, QD_MAJOR_ITEM_PROPERTY, kMinorItemName);
}

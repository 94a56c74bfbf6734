// The appearance record ('P') of a creature: its looks and the equipment that shows on its body,
// against the copy its client was last sent. The first record of a creature sends everything and
// clears every visible slot on the client before it adds what is worn.
#include <vector>

#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"

namespace qdsappearance {

// Each flag is 1 shifted left by the slot number, so slot 5 is 0x20. An equipment entry carries
// the flag of one slot as a full dword.
constexpr uint32_t kSlot0 = 0x1;
constexpr uint32_t kSlot1 = 0x2;
constexpr uint32_t kSlot4 = 0x10;
constexpr uint32_t kSlot5 = 0x20;
constexpr uint32_t kSlot6 = 0x40;

// A slot's flag with the items on both sides of the comparison; QD_OBJECT_INVALID stands for an
// empty slot.
struct SlotView {
    uint32_t m_nFlag;
    uint32_t m_oidNow;
    uint32_t m_oidSent;
};

// A 'D' entry names the slot by its flag alone. The id is invalid whatever was worn there, so a
// slot can be emptied without knowing what the client shows in it.
void WriteClear(CQDSMessage& r_message, uint32_t a_nFlag)
{
    r_message.WriteChar('D');
    r_message.WriteObjectId(QD_OBJECT_INVALID);
    r_message.WriteDword(a_nFlag);
}

// An 'A' entry: the item with its blocks, as seen on the creature that wears it.
void WriteAdd(CQDSMessage& r_message, uint32_t a_oidItem, uint32_t a_nFlag, CQDSCreature* a_pWearer)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    r_message.WriteChar('A');
    r_message.WriteObjectId(a_oidItem);
    r_message.WriteDword(a_nFlag);
    r_message.WriteItemAppearance(l_pItem);
    r_message.WriteItemDescription(l_pItem, a_pWearer);
}

// The slots of the block in the order the first record adds them.
std::vector<SlotView> VisibleSlots(const CQDSVisibleAppearance& a_now, const CQDSVisibleAppearance& a_sent)
{
    return {{kSlot1, a_now.m_oidSlot1, a_sent.m_oidSlot1},
            {kSlot0, a_now.m_oidSlot0, a_sent.m_oidSlot0},
            {kSlot5, a_now.m_oidSlot5, a_sent.m_oidSlot5},
            {kSlot4, a_now.m_oidSlot4, a_sent.m_oidSlot4},
            {kSlot6, a_now.m_oidSlot6, a_sent.m_oidSlot6}};
}

void WriteFirstEquipment(CQDSMessage& r_message, const CQDSVisibleAppearance& a_now, CQDSCreature* a_pCreature)
{
    const std::vector<SlotView> l_lstSlots = VisibleSlots(a_now, a_now);
    uint8_t l_nOccupied = 0;
    for (const SlotView& r_slot : l_lstSlots) {
        l_nOccupied = static_cast<uint8_t>(l_nOccupied + (r_slot.m_oidNow != QD_OBJECT_INVALID ? 1 : 0));
    }
    // The count has to match the entries written below: five clears plus one add for each occupied
    // slot. With two items worn the byte is 7.
    r_message.WriteByte(static_cast<uint8_t>(5 + l_nOccupied));
    // All clears go ahead of the first add, so no clear can empty a slot that has just been
    // filled.
    for (const SlotView& r_slot : l_lstSlots) {
        WriteClear(r_message, r_slot.m_nFlag);
    }
    for (const SlotView& r_slot : l_lstSlots) {
        if (r_slot.m_oidNow != QD_OBJECT_INVALID) {
            WriteAdd(r_message, r_slot.m_oidNow, r_slot.m_nFlag, a_pCreature);
        }
    }
}

// A difference here makes EquipmentDifference redraw slots 0 and 1 even when the items in them are
// the same. The third appearance byte, the tail and the wings take no part in this test.
bool LooksChanged(const CQDSVisibleAppearance& a_now, const CQDSVisibleAppearance& a_sent)
{
    if (a_now.m_nAppearanceType != a_sent.m_nAppearanceType ||
        a_now.m_aAppearanceBytes[0] != a_sent.m_aAppearanceBytes[0] ||
        a_now.m_aAppearanceBytes[1] != a_sent.m_aAppearanceBytes[1]) {
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (a_now.m_aColors[i] != a_sent.m_aColors[i]) {
            return true;
        }
    }
    return false;
}

// The entries of the visible-equipment difference, collected first so that their count can lead.
struct EquipmentEntry {
    char m_cLetter;
    uint32_t m_oidItem;
    uint32_t m_nFlag;
    // Sent with a 'U' entry only; 'D' and 'A' entries hold 0 here.
    uint8_t m_nVisual;
};

// Builds the entries in the order they are sent. If only the item in slot 5 was exchanged and slot
// 4 is still occupied, the list is a 'D' and then an 'A', both with flag 0x20. With both hands
// empty and nothing else changed it is two 'D' entries. A slot adds at most two entries, so the
// list stays within ten and its size fits the count byte.
std::vector<EquipmentEntry> EquipmentDifference(const CQDSVisibleAppearance& a_now, const CQDSVisibleAppearance& a_sent)
{
    std::vector<EquipmentEntry> l_lstEntries;
    std::vector<EquipmentEntry> l_lstQueued;
    auto l_compare = [&](uint32_t a_nFlag, uint32_t a_oidNow, uint32_t a_oidSent, bool a_bClearEmpty) {
        // With a_bClearEmpty an empty slot gets its 'D' even when the copy says it was empty
        // before; without it only a different item counts.
        if (a_oidNow != a_oidSent || (a_bClearEmpty && a_oidNow == QD_OBJECT_INVALID)) {
            l_lstEntries.push_back({'D', QD_OBJECT_INVALID, a_nFlag, 0});
            if (a_oidNow != QD_OBJECT_INVALID) {
                l_lstQueued.push_back({'A', a_oidNow, a_nFlag, 0});
            }
        }
    };
    // The hand slots are cleared whenever empty: the client keeps nothing there on its own.
    l_compare(kSlot5, a_now.m_oidSlot5, a_sent.m_oidSlot5, true);
    l_compare(kSlot4, a_now.m_oidSlot4, a_sent.m_oidSlot4, true);
    auto l_visual = [&](uint32_t a_nFlag, uint32_t a_oidNow, uint32_t a_oidSent, uint8_t a_nNow, uint8_t a_nSent) {
        // An exchanged item goes out whole as an 'A' entry, so 'U' is kept for the same item with
        // another visual effect. The value sent is read from the item itself and is 0 when the
        // item cannot be found.
        if (a_oidNow == a_oidSent && a_nNow != a_nSent) {
            CQDSItem* l_pItem = GetServerItem(a_oidNow);
            l_lstEntries.push_back({'U', a_oidNow, a_nFlag, l_pItem != nullptr ? l_pItem->m_nWeaponVisualEffect : uint8_t{0}});
        }
    };
    l_visual(kSlot4, a_now.m_oidSlot4, a_sent.m_oidSlot4, a_now.m_nSlot4Visual, a_sent.m_nSlot4Visual);
    l_visual(kSlot5, a_now.m_oidSlot5, a_sent.m_oidSlot5, a_now.m_nSlot5Visual, a_sent.m_nSlot5Visual);
    if (LooksChanged(a_now, a_sent)) {
        // A new body shape or colouring needs the worn armour and head piece drawn again.
        l_lstEntries.push_back({'D', QD_OBJECT_INVALID, kSlot1, 0});
        l_lstEntries.push_back({'D', QD_OBJECT_INVALID, kSlot0, 0});
        // These adds go straight into the list, after both clears and before the queued adds of
        // the hand slots.
        if (a_now.m_oidSlot0 != QD_OBJECT_INVALID) {
            l_lstEntries.push_back({'A', a_now.m_oidSlot0, kSlot0, 0});
        }
        if (a_now.m_oidSlot1 != QD_OBJECT_INVALID) {
            l_lstEntries.push_back({'A', a_now.m_oidSlot1, kSlot1, 0});
        }
    } else {
        l_compare(kSlot1, a_now.m_oidSlot1, a_sent.m_oidSlot1, false);
        l_compare(kSlot0, a_now.m_oidSlot0, a_sent.m_oidSlot0, false);
        l_compare(kSlot6, a_now.m_oidSlot6, a_sent.m_oidSlot6, false);
    }
    // The queued adds come last, so each one follows the clear of its own slot.
    l_lstEntries.insert(l_lstEntries.end(), l_lstQueued.begin(), l_lstQueued.end());
    return l_lstEntries;
}

void WriteBodyParts(CQDSMessage& r_message, const CQDSVisibleAppearance& a_now, const CQDSVisibleAppearance& a_sent,
                    bool a_bFirst)
{
    constexpr int kParts = CQDSVisibleAppearance::kBodyParts;
    // The first record sends the values in index order without index numbers, since there is
    // nothing earlier to compare with.
    if (a_bFirst) {
        r_message.WriteByte(kParts);
        for (uint8_t l_nPart : a_now.m_aBodyParts) {
            r_message.WriteByte(l_nPart);
        }
        return;
    }
    uint8_t l_nChanged = 0;
    for (int i = 0; i < kParts; ++i) {
        l_nChanged = static_cast<uint8_t>(l_nChanged + (a_now.m_aBodyParts[i] != a_sent.m_aBodyParts[i] ? 1 : 0));
    }
    r_message.WriteByte(l_nChanged);
    // The count itself tells the reader which form follows. With 3 changed parts there are three
    // pairs of index and value, six bytes; from 10 changed parts on, the full list is sent in
    // index order.
    if (l_nChanged < 10) {
        for (int i = 0; i < kParts; ++i) {
            if (a_now.m_aBodyParts[i] != a_sent.m_aBodyParts[i]) {
                r_message.WriteByte(static_cast<uint8_t>(i));
                r_message.WriteByte(a_now.m_aBodyParts[i]);
            }
        }
    } else {
        for (uint8_t l_nPart : a_now.m_aBodyParts) {
            r_message.WriteByte(l_nPart);
        }
    }
}

}  // namespace qdsappearance

// Takes the creature's present looks, writes the sections named by the mask and compares with the
// record's copy where a section is a difference. The order of the tests below is the order on the
// wire, and it does not follow the bits: the name, bit 0x400, comes first. The record's copy is
// only read here. A zero mask writes nothing, not even the header.
void CQDSMessage::WriteCreatureAppearance(CQDSPlayer* /*a_pPlayer*/, CQDSCreature* a_pCreature,
                                          CQDSLastSentObject* a_pRecord, uint32_t a_nMask)
{
    using namespace qdsappearance;
    if (a_pCreature == nullptr || a_pRecord == nullptr || a_nMask == 0) {
        return;
    }
    // All sixteen low bits set mean the first record; any other mask is a difference.
    const bool l_bFirst = (a_nMask & 0xFFFF) == 0xFFFF;
    CQDSVisibleAppearance l_now;
    RefreshVisibleAppearance(a_pCreature, l_now);
    const CQDSVisibleAppearance& r_sent = a_pRecord->m_cAppearance;

    WriteChar('P');
    WriteByte(QD_OBJECT_TYPE_CREATURE);
    WriteObjectId(a_pCreature->m_idSelf);
    WriteWord(static_cast<uint16_t>(a_nMask & 0xFFFF));
    if ((a_nMask & 0x400) != 0) {
        // The leading bool tells the reader what follows: 1 for the first and last name as two
        // localised strings, 0 for a single display name.
        if (a_pCreature->m_sDisplayName.GetLength() == 0) {
            WriteBool(1);
            WriteLocString(a_pCreature->GetFirstName(), 0);
            WriteLocString(a_pCreature->GetLastName(), 0);
        } else {
            WriteBool(0);
            WriteString(a_pCreature->m_sDisplayName);
        }
    }
    if ((a_nMask & 0x1) != 0) {
        WriteWord(l_now.m_nAppearanceType);
    }
    if ((a_nMask & 0x2) != 0) {
        WriteByte(l_now.m_aAppearanceBytes[0]);
    }
    if ((a_nMask & 0x4) != 0) {
        WriteByte(l_now.m_aAppearanceBytes[1]);
    }
    if ((a_nMask & 0x80) != 0) {
        WriteByte(l_now.m_nThirdAppearanceByte);
    }
    if ((a_nMask & 0x800) != 0) {
        WriteInt(l_now.m_nTail);
    }
    if ((a_nMask & 0x1000) != 0) {
        WriteInt(l_now.m_nWings);
    }
    // The four colours use the bits 0x8, 0x10, 0x20 and 0x40, so colour 2 is sent when 0x20 is
    // set.
    for (int i = 0; i < 4; ++i) {
        if ((a_nMask & (0x8u << i)) != 0) {
            WriteByte(l_now.m_aColors[i]);
        }
    }
    if (l_bFirst || (a_nMask & 0x100) != 0) {
        WriteBodyParts(*this, l_now, r_sent, l_bFirst);
    }
    if ((a_nMask & 0x2000) != 0) {
        WriteWord(a_pCreature->m_nAppearanceValue16);
        WriteInt(a_pCreature->m_nAppearanceValue32);
    }
    if (l_bFirst) {
        WriteFirstEquipment(*this, l_now, a_pCreature);
    } else if ((a_nMask & 0x200) != 0) {
        const std::vector<EquipmentEntry> l_lstEntries = EquipmentDifference(l_now, r_sent);
        WriteByte(static_cast<uint8_t>(l_lstEntries.size()));
        for (const EquipmentEntry& r_entry : l_lstEntries) {
            switch (r_entry.m_cLetter) {
            case 'D':
                WriteClear(*this, r_entry.m_nFlag);
                break;
            case 'U':
                WriteChar('U');
                WriteObjectId(r_entry.m_oidItem);
                WriteDword(r_entry.m_nFlag);
                WriteByte(r_entry.m_nVisual);
                break;
            default:
                WriteAdd(*this, r_entry.m_oidItem, r_entry.m_nFlag, a_pCreature);
                break;
            }
        }
    }
}

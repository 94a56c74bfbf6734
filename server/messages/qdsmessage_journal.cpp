// The quest journal and the module's journal notes mirrored into the client's journal, and the
// map pins of waypoints and of the player.
#include "servermessages/qdsmessage.h"

#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerrecords.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsjournal.h"

namespace qdsmessage_journal {

constexpr uint8_t kMinorNoteAdded = 1;
constexpr uint8_t kMinorNoteRemoved = 3;
constexpr uint8_t kMinorOtherNoteRemoved = 4;
constexpr uint8_t kMinorQuest = 6;
constexpr uint8_t kMinorQuestRemoved = 7;
constexpr uint8_t kMinorSync = 9;
constexpr uint8_t kMinorNotice = 12;
// Pin minors reuse numbers of the journal minors (1, 4 and 6 occur in both sets). They don't clash
// because pin messages go out under QD_MAJOR_MAP_PIN and journal messages under QD_MAJOR_JOURNAL.
constexpr uint8_t kMinorPinEnabled = 1;
constexpr uint8_t kMinorPinAdded = 4;
constexpr uint8_t kMinorMapNote = 6;
constexpr uint16_t kWholeQuest = CQDSJournalChange::NEW;
// Set beside kWholeQuest in a full sync for quests whose m_bShown is 0. It selects no field in
// WriteQuestFields.
constexpr uint16_t kQuiet = CQDSJournalChange::QUIET;
constexpr uint16_t kRemoved = CQDSJournalChange::REMOVED;

// Returns a borrowed pointer; the creature keeps ownership of the journal. The result is null when
// the player has no creature object, when that object is not a creature, or when the creature has
// no journal, so callers must test it.
CQDSJournal* PlayerJournal(const CQDSPlayer& a_player)
{
    CQDGameObject* l_pObject = a_player.GetCreature();
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    return l_pCreature != nullptr ? l_pCreature->m_pJournal.get() : nullptr;
}

}  // namespace qdsmessage_journal

using namespace qdsmessage_journal;

namespace {

// The fields of a quest that the mask names (every field for a whole quest), in wire order.
void WriteQuestFields(CQDSMessage& r_message, const CQDSJournalEntry& a_quest, uint16_t a_nMask)
{
    // The kWholeQuest bit is folded into every test, so a mask carrying it passes them all. A mask
    // of TEXT and STATE alone writes the text and then the state, and nothing else.
    const auto l_has = [a_nMask](uint16_t a_nBit) { return (a_nMask & (a_nBit | kWholeQuest)) != 0; };
    // The values go out without any marker of their own, so the reader can tell them apart only by
    // the mask sent ahead of them and by this fixed order. Moving a block changes the wire format.
    if (l_has(CQDSJournalChange::NAME)) {
        r_message.WriteLocString(a_quest.m_sName, 0);
    }
    if (l_has(CQDSJournalChange::TEXT)) {
        r_message.WriteLocString(a_quest.m_sText, 0);
    }
    if (l_has(CQDSJournalChange::DATE)) {
        r_message.WriteDword(static_cast<uint32_t>(a_quest.m_nDate));
    }
    if (l_has(CQDSJournalChange::TIME)) {
        r_message.WriteDword(static_cast<uint32_t>(a_quest.m_nTime));
    }
    if (l_has(CQDSJournalChange::STATE)) {
        r_message.WriteInt(a_quest.m_nState);
    }
    if (l_has(CQDSJournalChange::PRIORITY)) {
        r_message.WriteDword(static_cast<uint32_t>(a_quest.m_nPriority));
    }
    if (l_has(CQDSJournalChange::PICTURE)) {
        r_message.WriteWord(static_cast<uint16_t>(a_quest.m_nPicture));
    }
    if (l_has(CQDSJournalChange::FOUND)) {
        r_message.WriteBool(a_quest.m_bEnd != 0 ? 1 : 0);
    }
}

}  // namespace

// Sends one complete quest outside the sync. The layout differs from a sync record: there is no
// mask word, and the tag sits between the time and the state, so WriteQuestFields can't be used
// here.
bool CQDSMessage::SendJournalQuestEntry(uint32_t a_nPlayerId, const CQDSJournalEntry& a_quest)
{
    CreateWriteMessage(static_cast<uint32_t>(a_quest.m_sTag.GetLength() + 22), static_cast<int32_t>(a_nPlayerId));
    WriteLocString(a_quest.m_sName, 0);
    WriteLocString(a_quest.m_sText, 0);
    WriteDword(static_cast<uint32_t>(a_quest.m_nDate));
    WriteDword(static_cast<uint32_t>(a_quest.m_nTime));
    WriteString(a_quest.m_sTag);
    WriteInt(a_quest.m_nState);
    WriteDword(static_cast<uint32_t>(a_quest.m_nPriority));
    WriteWord(static_cast<uint16_t>(a_quest.m_nPicture));
    WriteBool(a_quest.m_bEnd != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_JOURNAL, kMinorQuest) != 0;
}

bool CQDSMessage::SendJournalQuestRemoved(uint32_t a_nPlayerId, const CTavString& a_sTag)
{
    CreateWriteMessage(static_cast<uint32_t>(a_sTag.GetLength()), -1);
    WriteString(a_sTag);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_JOURNAL, kMinorQuestRemoved) != 0;
}

bool CQDSMessage::SendJournalNotice(uint32_t a_nPlayerId, const CTavLocString& a_sName, int32_t a_bEnd)
{
    CreateWriteMessage(8, static_cast<int32_t>(a_nPlayerId));
    WriteLocString(a_sName, 0);
    // The client only ever hears of updates here; a quest's first entry counts as one too.
    WriteBool(1);
    WriteBool(a_bEnd != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_JOURNAL, kMinorNotice) != 0;
}

bool CQDSMessage::SendJournalModuleEntry(uint32_t a_nPlayerId, int32_t a_nId, const CTavString& a_sName,
                                         const CTavString& a_sText, uint32_t a_nDay, uint32_t a_nTime)
{
    // The 12 covers the id, day and time at 4 bytes each. A name of 10 characters and a text of 50
    // ask for 72.
    CreateWriteMessage(static_cast<uint32_t>(a_sName.GetLength() + a_sText.GetLength() + 12), -1);
    WriteInt(a_nId);
    WriteString(a_sName);
    WriteString(a_sText);
    WriteDword(a_nDay);
    WriteDword(a_nTime);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_JOURNAL, kMinorNoteAdded) != 0;
}

bool CQDSMessage::SendJournalModuleEntryRemoved(uint32_t a_nPlayerId, int32_t a_nId)
{
    CreateWriteMessage(4, -1);
    WriteInt(a_nId);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_JOURNAL, kMinorNoteRemoved) != 0;
}

// Same layout as SendJournalModuleEntryRemoved, but under its own minor number, which is all that
// tells the two removals apart on the wire.
bool CQDSMessage::SendJournalModuleEntryRemoved2(uint32_t a_nPlayerId, uint32_t a_nId)
{
    CreateWriteMessage(4, -1);
    WriteDword(a_nId);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_JOURNAL, kMinorOtherNoteRemoved) != 0;
}

// Sends either the whole journal, when m_bResend is set, or just the pending changes. The result
// is that of the send, or 0 for a null player. Pending changes are dropped only after a successful
// send, so a failed one leaves them for the next call.
int CQDSMessage::SendJournalSync(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return 0;
    }
    const int32_t l_nPlayerId = a_pPlayer->m_nPlayerId;
    CQDSJournal* l_pJournal = PlayerJournal(*a_pPlayer);
    CQDSJournalPanelState* l_pState = a_pPlayer->m_pJournal.get();
    // Either pointer may be null, so this case is answered and left before anything below
    // dereferences them. Changes already pending stay in the list.
    if (l_pJournal == nullptr || l_pState == nullptr) {
        CreateWriteMessage(8, l_nPlayerId);
        WriteBool(0);
        WriteBool(1);
        WriteInt(0);
        return SendWriteMessage(l_nPlayerId, QD_MAJOR_JOURNAL, kMinorSync);
    }
    const bool l_bFull = l_pState->m_bResend != 0;
    // A record whose quest is gone (and that is no removal) would write nothing after the count
    // announced it; it is left out before counting so that the client reads what was counted.
    CTavArrayList<int32_t> l_lstRecords;
    // The list holds indexes into m_lstPending, not copies, so the pending list must stay
    // untouched until the records are written. With pending records of a removal, a change to a
    // vanished quest and a change to a present one, it holds 0 and 2 and the count is 2.
    if (!l_bFull) {
        for (int32_t i = 0; i < l_pState->m_lstPending.num; ++i) {
            const CQDSJournalChange& r_change = l_pState->m_lstPending[i];
            if ((r_change.m_nFlags & kRemoved) != 0 || l_pJournal->FindQuest(r_change.m_sTag) != nullptr) {
                l_lstRecords.Add(i);
            }
        }
    }
    const int32_t l_nCount = l_bFull ? l_pJournal->m_lstEntries.num : l_lstRecords.num;
    // Only an incremental sync can shrink to this single false flag. A full sync of an empty
    // journal still takes the other branch and sends a count of 0.
    if (!l_bFull && l_nCount == 0) {
        CreateWriteMessage(4, l_nPlayerId);
        WriteBool(0);
    } else {
        CreateWriteMessage(static_cast<uint32_t>(18 * l_nCount + 12), l_nPlayerId);
        WriteBool(1);
        WriteBool(l_bFull ? 1 : 0);
        WriteInt(l_nCount);
        if (l_bFull) {
            for (int32_t i = 0; i < l_nCount; ++i) {
                const CQDSJournalEntry& r_quest = l_pJournal->m_lstEntries[i];
                // m_bShown is cleared once a full sync has been sent, so a quest goes out without
                // the quiet bit once and with it in later full syncs, until something sets the
                // field again.
                WriteWord(r_quest.m_bShown != 0 ? kWholeQuest : static_cast<uint16_t>(kWholeQuest | kQuiet));
                WriteString(r_quest.m_sTag);
                WriteQuestFields(*this, r_quest, kWholeQuest);
            }
        } else {
            for (int32_t i = 0; i < l_nCount; ++i) {
                const CQDSJournalChange& r_change = l_pState->m_lstPending[l_lstRecords[i]];
                WriteWord(r_change.m_nFlags);
                WriteString(r_change.m_sTag);
                // A removal ends after its flags and tag, even if other bits are set, since the
                // quest may no longer exist to be read.
                if ((r_change.m_nFlags & kRemoved) == 0) {
                    // FindQuest can't return null here: the filtering pass kept a record without
                    // the removal bit only if its quest was found, and the journal isn't altered
                    // in between.
                    WriteQuestFields(*this, *l_pJournal->FindQuest(r_change.m_sTag), r_change.m_nFlags);
                }
            }
        }
    }
    const int l_nResult = SendWriteMessage(l_nPlayerId, QD_MAJOR_JOURNAL, kMinorSync);
    if (l_nResult != 0) {
        if (l_bFull) {
            // Only a full sync clears m_bShown; an incremental one leaves it as it was.
            for (int32_t i = 0; i < l_pJournal->m_lstEntries.num; ++i) {
                l_pJournal->m_lstEntries[i].m_bShown = 0;
            }
        }
        // The whole list is emptied, including records filtered out above and, after a full sync,
        // changes that the complete journal already covered.
        l_pState->m_lstPending.SetSize(0);
        l_pState->m_bResend = 0;
    }
    return l_nResult;
}

int CQDSMessage::SendMapPinEnabled(uint32_t a_nPlayerId, uint32_t a_oidWaypoint, int32_t a_bEnabled)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidWaypoint);
    WriteBool(a_bEnabled != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_MAP_PIN, kMinorPinEnabled);
}

int CQDSMessage::SendMapPinAdded(uint32_t a_nPlayerId, float a_fX, float a_fY, float a_fZ, const CTavString& a_sNote,
                                 uint32_t a_nPinNumber)
{
    // The 16 covers three floats and the pin number at 4 bytes each, so a note of 20 characters
    // asks for 36.
    CreateWriteMessage(static_cast<uint32_t>(a_sNote.GetLength() + 16), -1);
    WriteFloat(a_fX);
    WriteFloat(a_fY);
    WriteFloat(a_fZ);
    WriteString(a_sNote);
    WriteDword(a_nPinNumber);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_MAP_PIN, kMinorPinAdded);
}

// Carries the waypoint's position and localised note along with its enabled flag, whereas
// SendMapPinEnabled sends just the id and the flag.
int CQDSMessage::SendMapNote(uint32_t a_nPlayerId, uint32_t a_oidWaypoint, float a_fX, float a_fY, float a_fZ,
                             const CTavLocString& a_sNote, int32_t a_bEnabled)
{
    CreateWriteMessage(16, static_cast<int32_t>(a_nPlayerId));
    WriteObjectId(a_oidWaypoint);
    WriteFloat(a_fX);
    WriteFloat(a_fY);
    WriteFloat(a_fZ);
    WriteLocString(a_sNote, 0);
    WriteBool(a_bEnabled != 0 ? 1 : 0);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_MAP_PIN, kMinorMapNote);
}

/*
 * Keeps a creature's quest entries, fills them from the module's journal resource and tells the
 * owning player's client about changes. Entries are found by tag, and a change either goes out at
 * once as a whole entry or is gathered as flags in a pending list with one record for each tag,
 * depending on the player's panel state. The entries are changed even when no player is present to
 * be told. Journal progress for a whole faction takes a separate path: it is written to local
 * variables on the creatures and doesn't touch the entry list.
 */
#include "serverworld/qdsjournal.h"

#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"

namespace qdsjournal {

constexpr int kModuleJournalResType = 2056;

CServerTavApp* JournalApp() { return GetServerTavApp(); }

CQDSMessage* JournalMessage()
{
    CServerTavApp* l_pApp = JournalApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

CQDSPlayer* PlayerById(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = JournalApp();
    if (l_pApp == nullptr) {
        return nullptr;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && static_cast<uint32_t>(l_pPlayer->m_nPlayerId) == a_nPlayerId) {
            return l_pPlayer;
        }
    }
    return nullptr;
}

// Returns an index, or -1 when the tag has no pending record; callers use this to keep one record
// for each tag.
int32_t FindChange(const CTavArrayList<CQDSJournalChange>& a_pending, const CTavString& a_sTag)
{
    for (int32_t i = 0; i < a_pending.num; ++i) {
        if (a_pending[i].m_sTag == a_sTag) {
            return i;
        }
    }
    return -1;
}

// What a category of the module journal gives a quest.
struct CategoryMatch {
    // While this is false the other fields hold only their defaults and must not be copied into a
    // quest.
    bool m_bFound = false;
    CTavLocString m_sName;
    int32_t m_nPriority = -1;
    int16_t m_nPicture = -1;
    // Can be false although the category was found: the quest then has a name and priority but no
    // text for the requested id.
    bool m_bEntryFound = false;
    CTavLocString m_sText;
    int32_t m_bEnd = 0;
};

// Opens the journal resource on each call and returns the first category with the tag. A resource
// that can't be read gives the same result as an unknown tag.
CategoryMatch ReadCategory(const CTavString& a_sTag, int32_t a_nId)
{
    CategoryMatch l_match;
    CResGFF l_journal(kModuleJournalResType, "JRL ", CResRef("module"));
    CResGFFStructRef l_top;
    CResGFFListRef l_categories;
    if (!l_journal.m_bLoaded || !l_journal.GetTopLevelStruct(&l_top) ||
        !l_journal.GetList(&l_categories, &l_top, "Categories")) {
        return l_match;
    }
    const uint32_t l_nCount = l_journal.GetListCount(&l_categories);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_category;
        if (!l_journal.GetListElement(&l_category, &l_categories, i)) {
            continue;
        }
        int32_t l_bFound = 0;
        const CTavString l_sTag = l_journal.ReadFieldCTavString(&l_category, "Tag", &l_bFound);
        // CompareNoCase serves here as a yes or no for equality, so zero means a different tag.
        // Categories without a tag are skipped, so an empty a_sTag matches none.
        if (l_sTag.IsEmpty() || !l_sTag.CompareNoCase(a_sTag)) {
            continue;
        }
        l_match.m_bFound = true;
        l_match.m_sName = l_journal.ReadFieldCTavLocString(&l_category, "Name", &l_bFound);
        l_match.m_nPriority = static_cast<int32_t>(l_journal.ReadFieldDWORD(&l_category, "Priority", &l_bFound, 0));
        // The unsigned field is turned into a signed one, so a stored 65535 becomes -1. A missing
        // field reads as 0, not as the -1 the struct starts with.
        l_match.m_nPicture = static_cast<int16_t>(l_journal.ReadFieldWORD(&l_category, "Picture", &l_bFound, 0));
        CResGFFListRef l_entries;
        if (l_journal.GetList(&l_entries, &l_category, "EntryList")) {
            const uint32_t l_nEntries = l_journal.GetListCount(&l_entries);
            for (uint32_t k = 0; k < l_nEntries; ++k) {
                CResGFFStructRef l_entry;
                if (!l_journal.GetListElement(&l_entry, &l_entries, k) ||
                    l_journal.ReadFieldDWORD(&l_entry, "ID", &l_bFound, 0) != static_cast<uint32_t>(a_nId)) {
                    continue;
                }
                l_match.m_bEntryFound = true;
                l_match.m_sText = l_journal.ReadFieldCTavLocString(&l_entry, "Text", &l_bFound);
                l_match.m_bEnd = l_journal.ReadFieldWORD(&l_entry, "End", &l_bFound, 0);
                break;
            }
        }
        break;
    }
    return l_match;
}

}  // namespace qdsjournal

using namespace qdsjournal;

// Searches from the end, so the entry added last wins if a tag occurs twice.
int32_t CQDSJournal::FindQuestIndex(const CTavString& a_sTag) const
{
    for (int32_t i = m_lstEntries.num - 1; i >= 0; --i) {
        if (m_lstEntries[i].m_sTag == a_sTag) {
            return i;
        }
    }
    return -1;
}

// The pointer leads into the list's own storage. Adding or removing a quest can move or shift the
// entries, so it must not be kept across such a call.
CQDSJournalEntry* CQDSJournal::FindQuest(const CTavString& a_sTag)
{
    const int32_t l_nIndex = FindQuestIndex(a_sTag);
    return l_nIndex >= 0 ? &m_lstEntries[l_nIndex] : nullptr;
}

CQDSPlayer* CQDSJournal::OwnerPlayer() const
{
    CServerTavApp* l_pApp = JournalApp();
    return l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_oidOwner) : nullptr;
}

void CQDSJournal::AddChangeRecord(CTavArrayList<CQDSJournalChange>& r_pending, uint16_t a_nFlags,
                                  const CTavString& a_sTag)
{
    CQDSJournalChange l_change;
    l_change.m_nFlags = a_nFlags;
    l_change.m_sTag = a_sTag;
    r_pending.Add(l_change);
}

// Creates the quest if needed, copies what differs from the module journal and collects a flag for
// each changed field, then reports it in the way the player's panel expects.
void CQDSJournal::SetQuestState(const CTavString& a_sTag, int32_t a_nId, int a_bQuiet)
{
    uint16_t l_nFlags = 0;
    int32_t l_nIndex = FindQuestIndex(a_sTag);
    const bool l_bNew = l_nIndex < 0;
    if (l_bNew) {
        CQDSJournalEntry l_quest;
        l_quest.m_sTag = a_sTag;
        // The state is set here already, so a new quest later shows no STATE change; NEW stands
        // for it.
        l_quest.m_nState = a_nId;
        m_lstEntries.Add(l_quest);
        l_nIndex = m_lstEntries.num - 1;
        l_nFlags |= CQDSJournalChange::NEW;
    }
    CQDSPlayer* l_pPlayer = OwnerPlayer();
    CQDSJournalPanelState* l_pState = l_pPlayer != nullptr ? l_pPlayer->m_pJournal.get() : nullptr;
    CQDSMessage* l_pMessage = JournalMessage();

    const CategoryMatch l_category = ReadCategory(a_sTag, a_nId);
    // Taken only after a possible Add, which may move the entries in memory.
    CQDSJournalEntry& r_quest = m_lstEntries[l_nIndex];
    // Without a category nothing more is copied: an existing quest keeps its old state, and no
    // pending record is made.
    if (!l_category.m_bFound) {
        if (l_pState != nullptr && l_pState->m_bWholeUpdates != 0 && l_pMessage != nullptr) {
            l_pMessage->SendJournalQuestEntry(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), r_quest);
        }
        return;
    }
    if (r_quest.m_sName != l_category.m_sName) {
        r_quest.m_sName = l_category.m_sName;
        l_nFlags |= CQDSJournalChange::NAME;
    }
    if (r_quest.m_nPriority != l_category.m_nPriority) {
        r_quest.m_nPriority = l_category.m_nPriority;
        l_nFlags |= CQDSJournalChange::PRIORITY;
    }
    if (r_quest.m_nState != a_nId) {
        r_quest.m_nState = a_nId;
        l_nFlags |= CQDSJournalChange::STATE;
    }
    if (r_quest.m_nPicture != l_category.m_nPicture) {
        r_quest.m_nPicture = l_category.m_nPicture;
        l_nFlags |= CQDSJournalChange::PICTURE;
    }
    // If the id has no entry, the old text and end mark stay. FOUND is set whenever the entry
    // exists, even if its text is unchanged.
    if (l_category.m_bEntryFound) {
        if (r_quest.m_sText != l_category.m_sText) {
            r_quest.m_sText = l_category.m_sText;
            l_nFlags |= CQDSJournalChange::TEXT;
        }
        r_quest.m_bEnd = l_category.m_bEnd;
        l_nFlags |= CQDSJournalChange::FOUND;
    }
    // A quiet call doesn't clear the mark; once shown, the quest stays shown.
    if (a_bQuiet == 0) {
        r_quest.m_bShown = 1;
    }
    if (l_pState == nullptr) {
        return;
    }
    // In this mode the client gets the full entry, and the function ends before both the pending
    // list and the notice.
    if (l_pState->m_bWholeUpdates != 0) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendJournalQuestEntry(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), r_quest);
        }
        return;
    }
    // A closed pending list only stops the recording; the notice below is still sent.
    if (l_pState->m_bPendingClosed == 0) {
        const int32_t l_nChange = FindChange(l_pState->m_lstPending, a_sTag);
        if (l_nChange < 0) {
            AddChangeRecord(l_pState->m_lstPending, l_nFlags, a_sTag);
        } else if (l_bNew) {
            // The tag can have a record left from a removal that is still pending. The quest is
            // now new to the client, so NEW replaces everything recorded earlier.
            l_pState->m_lstPending[l_nChange].m_nFlags = CQDSJournalChange::NEW;
        } else {
            CQDSJournalChange& r_change = l_pState->m_lstPending[l_nChange];
            // Flags add up until the record is used: a pending NAME followed by STATE leaves both
            // set. REMOVED is cleared because the quest exists again.
            r_change.m_nFlags = static_cast<uint16_t>((r_change.m_nFlags & ~CQDSJournalChange::REMOVED) | l_nFlags);
        }
    }
    if (a_bQuiet == 0 && l_pMessage != nullptr) {
        l_pMessage->SendJournalNotice(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), r_quest.m_sName, r_quest.m_bEnd);
    }
}

// Records a date or time change for the client but sends nothing itself. For a new quest NEW takes
// the place of the date or time flag.
void CQDSJournal::NoteDateOrTime(const CTavString& a_sTag, uint16_t a_nFlag, bool a_bNew, int a_bQuiet)
{
    CQDSPlayer* l_pPlayer = OwnerPlayer();
    CQDSJournalPanelState* l_pState = l_pPlayer != nullptr ? l_pPlayer->m_pJournal.get() : nullptr;
    if (l_pState == nullptr || l_pState->m_bPendingClosed != 0) {
        return;
    }
    uint16_t l_nFlags = a_bNew ? static_cast<uint16_t>(CQDSJournalChange::NEW) : a_nFlag;
    if (a_bQuiet != 0) {
        l_nFlags |= CQDSJournalChange::QUIET;
    }
    const int32_t l_nChange = FindChange(l_pState->m_lstPending, a_sTag);
    if (l_nChange < 0) {
        AddChangeRecord(l_pState->m_lstPending, l_nFlags, a_sTag);
        return;
    }
    CQDSJournalChange& r_change = l_pState->m_lstPending[l_nChange];
    if (a_bNew) {
        r_change.m_nFlags = l_nFlags;
    } else {
        // QUIET stays set once recorded, because later flags are only added to it.
        r_change.m_nFlags = static_cast<uint16_t>((r_change.m_nFlags & ~CQDSJournalChange::REMOVED) | l_nFlags);
    }
}

void CQDSJournal::SetQuestDate(const CTavString& a_sTag, int32_t a_nDay, int a_bQuiet)
{
    CQDSJournalEntry* l_pQuest = FindQuest(a_sTag);
    const bool l_bNew = l_pQuest == nullptr;
    if (l_bNew) {
        CQDSJournalEntry l_quest;
        l_quest.m_sTag = a_sTag;
        m_lstEntries.Add(l_quest);
        // The list holds its own copy of l_quest, so the pointer has to lead to the stored entry;
        // writing to the local would be lost.
        l_pQuest = &m_lstEntries[m_lstEntries.num - 1];
    }
    l_pQuest->m_nDate = a_nDay;
    NoteDateOrTime(a_sTag, CQDSJournalChange::DATE, l_bNew, a_bQuiet);
}

// Works like SetQuestDate, and the two combine: for an unknown tag the date call creates the entry
// and records NEW, then the time call finds it and leaves NEW and TIME set.
void CQDSJournal::SetQuestTime(const CTavString& a_sTag, int32_t a_nTime, int a_bQuiet)
{
    CQDSJournalEntry* l_pQuest = FindQuest(a_sTag);
    const bool l_bNew = l_pQuest == nullptr;
    if (l_bNew) {
        CQDSJournalEntry l_quest;
        l_quest.m_sTag = a_sTag;
        m_lstEntries.Add(l_quest);
        l_pQuest = &m_lstEntries[m_lstEntries.num - 1];
    }
    l_pQuest->m_nTime = a_nTime;
    NoteDateOrTime(a_sTag, CQDSJournalChange::TIME, l_bNew, a_bQuiet);
}

void CQDSJournal::RemoveQuest(const CTavString& a_sTag)
{
    const int32_t l_nIndex = FindQuestIndex(a_sTag);
    if (l_nIndex < 0) {
        return;
    }
    // Name and end mark are copied now, since the next entry slides into this slot before the
    // notice is sent.
    const CTavLocString l_sName = m_lstEntries[l_nIndex].m_sName;
    const int32_t l_bEnd = m_lstEntries[l_nIndex].m_bEnd;
    // Closes the gap and keeps the order. With four entries and index 1, entry 2 moves to 1 and
    // entry 3 to 2, then the size drops to 3. For the last entry the loop does nothing.
    for (int32_t i = l_nIndex; i + 1 < m_lstEntries.num; ++i) {
        m_lstEntries[i] = m_lstEntries[i + 1];
    }
    m_lstEntries.SetSize(m_lstEntries.num - 1);

    CQDSPlayer* l_pPlayer = OwnerPlayer();
    CQDSJournalPanelState* l_pState = l_pPlayer != nullptr ? l_pPlayer->m_pJournal.get() : nullptr;
    CQDSMessage* l_pMessage = JournalMessage();
    if (l_pState == nullptr) {
        return;
    }
    const uint32_t l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
    if (l_pState->m_bWholeUpdates != 0) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendJournalQuestRemoved(l_nPlayerId, a_sTag);
        }
    } else if (l_pState->m_bPendingClosed == 0) {
        const int32_t l_nChange = FindChange(l_pState->m_lstPending, a_sTag);
        if (l_nChange < 0) {
            AddChangeRecord(l_pState->m_lstPending, CQDSJournalChange::REMOVED, a_sTag);
        } else {
            // Replaces all earlier flags, as changes to a quest that is gone no longer matter to
            // the client.
            l_pState->m_lstPending[l_nChange].m_nFlags = CQDSJournalChange::REMOVED;
        }
    }
    // A removal is always announced, whichever way the client's journal learns of it.
    if (l_pMessage != nullptr) {
        l_pMessage->SendJournalNotice(l_nPlayerId, l_sName, l_bEnd);
    }
}

// Raises the journal entry of the player's creature and of each member of its faction. An empty
// tag, an unknown player or a player without a creature changes nothing.
void AddJournalEntryForParticipant(const CTavString& a_sTag, int32_t a_nEntryId, uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = JournalApp();
    CQDSPlayer* l_pPlayer = PlayerById(a_nPlayerId);
    if (a_sTag.IsEmpty() || l_pApp == nullptr || l_pPlayer == nullptr) {
        return;
    }
    CQDSCreature* l_pCreature = l_pApp->GetCreatureById(l_pPlayer->GetGameObjectId());
    if (l_pCreature == nullptr) {
        return;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    uint32_t l_nDate = 0;
    // Without a world timer the date and time are stored as 0, but the entry still advances.
    if (CQDWorldTimer* l_pTimer = l_pApp->GetWorldTimer()) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        l_nDate = l_pTimer->GetCalendarDay();
    }
    // The tag is appended directly, so tag q_mine uses the variable QD_JOURNAL_ENTRYq_mine. Code
    // that reads these variables has to build the names the same way.
    const CTavString l_sEntry = CTavString("QD_JOURNAL_ENTRY") + a_sTag;
    const CTavString l_sDate = CTavString("QD_JOURNAL_DATE") + a_sTag;
    const CTavString l_sTime = CTavString("QD_JOURNAL_TIME") + a_sTag;
    auto l_advance = [&](CQDSCreature* a_pMember) {
        CQDSVarTable& r_vars = a_pMember->m_cLocalVariables;
        // Progress only goes up, and each creature is judged by its own value: with 5 stored, a
        // call with 5 or 3 changes nothing, while 7 writes the id along with a new date and time.
        if (r_vars.GetInt(l_sEntry) >= a_nEntryId) {
            return;
        }
        r_vars.SetInt(l_sDate, static_cast<int32_t>(l_nDate), 0);
        r_vars.SetInt(l_sTime, static_cast<int32_t>(l_nTime), 0);
        r_vars.SetInt(l_sEntry, a_nEntryId, 0);
    };
    // The player's creature goes first and apart from the faction, so it advances even when no
    // faction is found.
    l_advance(l_pCreature);
    CQDSFactionManager* l_pManager = l_pApp->GetFactionManager();
    CQDSFaction* l_pFaction = l_pManager != nullptr ? l_pManager->GetFaction(l_pCreature->GetFactionId()) : nullptr;
    if (l_pFaction == nullptr) {
        return;
    }
    // Copied: setting a variable never changes a faction, but the list is not ours to hold.
    const CTavArrayList<uint32_t> l_members = l_pFaction->GetMembers();
    for (int32_t i = 0; i < l_members.num; ++i) {
        CQDSCreature* l_pMember = l_pApp->GetCreatureById(l_members[i]);
        // Skips ids that no longer lead to a creature, and the player's own creature, which was
        // handled above.
        if (l_pMember != nullptr && l_pMember != l_pCreature) {
            l_advance(l_pMember);
        }
    }
}

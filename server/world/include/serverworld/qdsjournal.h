// CQDSJournal: the quest journal of one creature, made on first use and destroyed with it. Scripts
// and conversations never set it directly: integer variables named "QD_JOURNAL_ENTRY<tag>",
// "QD_JOURNAL_DATE<tag>" and "QD_JOURNAL_TIME<tag>" on the creature reach it through its variable
// table, and deleting the entry variable removes the quest.
//
// A quest takes its name, priority, picture and entry texts from the module journal, the GFF
// resource "module" of type 2056 (file type "JRL "), read each time a quest changes:
//   "Categories" List of { "Tag", "Name" CTavLocString, "Priority" DWORD, "Picture" WORD,
//                          "EntryList" List of { "ID" DWORD, "Text" CTavLocString, "End" WORD } }
//
// The owner's player is told of each change: a client that takes whole updates gets the quest at
// once; any other collects change records (CQDSJournalChange) in its pending list, and the player
// is notified that the journal changed unless the change was quiet.
#pragma once

#include <cstdint>

#include "serverapp/qdsplayerrecords.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSPlayer;

class CQDSJournal {
public:
    static constexpr int32_t kMaxTagLength = 128;

    explicit CQDSJournal(uint32_t a_oidOwner) : m_oidOwner(a_oidOwner) {}
    virtual ~CQDSJournal() = default;
    CQDSJournal(const CQDSJournal&) = delete;
    CQDSJournal& operator=(const CQDSJournal&) = delete;

    // The quest of the tag (exact) moves to entry a_nId; a missing quest is added.
    void SetQuestState(const CTavString& a_sTag, int32_t a_nId, int a_bQuiet);
    void SetQuestDate(const CTavString& a_sTag, int32_t a_nDay, int a_bQuiet);
    void SetQuestTime(const CTavString& a_sTag, int32_t a_nTime, int a_bQuiet);
    // The last quest of the tag leaves the journal; nothing happens, and nobody is told, when
    // there is none.
    void RemoveQuest(const CTavString& a_sTag);
    static void AddChangeRecord(CTavArrayList<CQDSJournalChange>& r_pending, uint16_t a_nFlags,
                                const CTavString& a_sTag);

    // The last quest of the tag, or null.
    CQDSJournalEntry* FindQuest(const CTavString& a_sTag);

    CTavArrayList<CQDSJournalEntry> m_lstEntries;
    uint32_t m_oidOwner;

private:
    int32_t FindQuestIndex(const CTavString& a_sTag) const;
    CQDSPlayer* OwnerPlayer() const;
    // Date or time: the record of the tag gains a_nFlag (new quests: NEW).
    void NoteDateOrTime(const CTavString& a_sTag, uint16_t a_nFlag, bool a_bNew, int a_bQuiet);
};

// A conversation line moves its quest for the participant: on the participant player's creature
// and every other creature of its faction, a quest below a_nEntryId gets the world's date and time
// and then that entry (never a lower one). Nothing for an empty tag or a player without creature.
void AddJournalEntryForParticipant(const CTavString& a_sTag, int32_t a_nEntryId, uint32_t a_nPlayerId);

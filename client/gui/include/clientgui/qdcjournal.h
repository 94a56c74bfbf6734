// CQDCJournal: the player's journal as the server fills it: two lists of entries (the second list
// holds the entries whose list flag is 1), each kept sorted by the day and time of its entries,
// and the notices that tell the player the journal changed. CQDCJournalQuests: the quest records
// and notes of the journal that the server adds and removes by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

// One journal entry. The plot tag names it: merges and removals find it by the tag.
struct CQDCJournalEntry {
    CTavLocString m_sName;
    CTavLocString m_sText;
    uint32_t m_nDay = 0;
    uint32_t m_nTime = 0;
    CTavString m_sPlotTag;
    int32_t m_nNumber = 0;
    uint32_t m_nPriority = 0;
    uint16_t m_nValueE = 0;
    int32_t m_bSecondList = 0;
    int32_t m_nSpare = 0;
    int32_t m_bNew = 0;
};

class CQDCJournal {
public:
    // The change mask's field bits, in the order the update message carries the fields.
    static constexpr uint16_t kName = 0x1;
    static constexpr uint16_t kText = 0x2;
    static constexpr uint16_t kDay = 0x4;
    static constexpr uint16_t kTime = 0x8;
    static constexpr uint16_t kNumber = 0x10;
    static constexpr uint16_t kPriority = 0x20;
    static constexpr uint16_t kValueE = 0x40;
    static constexpr uint16_t kListFlag = 0x80;
    static constexpr uint16_t kEverything = 0x8000;
    // A server that keeps sending new tags must not grow the journal without end: past this many
    // entries in one list a new tag is dropped (merges into existing entries still apply).
    static constexpr size_t kMaxEntriesPerList = 1024;
    // Notices kept for the panel (the oldest go first).
    static constexpr size_t kMaxNotices = 64;

    // Finds the entry of the tag in either list and replaces the fields the mask names (every field
    // for kEverything); an entry handed over as new marks it new. A tag not held yet adds the whole
    // entry to the list of its list flag. 1 when the journal took it, 0 when a full list dropped it.
    int AddOrMerge(const CQDCJournalEntry& a_entry, uint16_t a_nMask);
    // Removes every entry with the tag from both lists; the number removed.
    int RemoveEntries(const CTavString& a_sPlotTag);
    // Sets value E of every entry with the tag in both lists and marks them new; the number changed.
    int SetValueE(const CTavString& a_sPlotTag, uint16_t a_nValue);
    // While off, merges leave the order of the lists alone (a batch sorts once at its end).
    void SetSortOnChange(int32_t a_bOn) { m_bSortOnChange = a_bOn != 0 ? 1 : 0; }
    int32_t IsSortOnChange() const { return m_bSortOnChange; }
    // Sorts both lists by day, then time of day (a stable sort: equal times keep their order).
    void SortLists();
    void Clear();

    // The entry with the tag, the first list searched first; null when neither holds it.
    CQDCJournalEntry* FindEntry(const CTavString& a_sPlotTag);
    const std::vector<CQDCJournalEntry>& GetList(int32_t a_bSecond) const
    {
        return a_bSecond != 0 ? m_aSecond : m_aFirst;
    }

    // ---- Notices ----
    // A notice the player sees (queued while a load screen covers the game: shown when it goes).
    struct CNotice {
        CTavString m_sText;
        int32_t m_bFirst;
        int32_t m_bSecond;
    };
    void AddNotice(int32_t a_bFirst, int32_t a_bSecond, const CTavString& a_sText, int32_t a_bQueue);
    // The notices queued behind a load screen become shown notices.
    void ShowQueuedNotices();
    std::vector<CNotice> m_aNotices;
    std::vector<CNotice> m_aQueuedNotices;

    int32_t m_nSorts = 0;

private:
    std::vector<CQDCJournalEntry>& List(int32_t a_bSecond) { return a_bSecond != 0 ? m_aSecond : m_aFirst; }
    std::vector<CQDCJournalEntry> m_aFirst;
    std::vector<CQDCJournalEntry> m_aSecond;
    int32_t m_bSortOnChange = 1;
};

// One quest record or note of the journal: its number, two texts and two values.
struct CQDCJournalQuestRecord {
    int32_t m_nKey = 0;
    CTavString m_sFirst;
    CTavString m_sSecond;
    uint32_t m_nFirstValue = 0;
    uint32_t m_nSecondValue = 0;
};

class CQDCJournalQuests {
public:
    static constexpr size_t kMaxRecords = 1024;

    // 1 when the record was added; 0 when the journal holds kMaxRecords already.
    int AddRecord(int32_t a_nKey, const CTavString& a_sFirst, const CTavString& a_sSecond, uint32_t a_nFirstValue,
                  uint32_t a_nSecondValue);
    // The two texts fetched from the talk table for the player's creature's gender. The record is
    // known by its first value, which the removal by key compares.
    int AddEntry(uint32_t a_nFirstStrRef, uint32_t a_nSecondStrRef, uint32_t a_nFirstValue, uint32_t a_nSecondValue,
                 uint8_t a_nGender);
    // Every record with the key goes; the number removed.
    int RemoveEntries(int32_t a_nKey);
    // The first record with the id goes; 1 when there was one.
    int RemoveRecord(uint32_t a_nId);
    void RemoveAll();

    const std::vector<CQDCJournalQuestRecord>& GetRecords() const { return m_aRecords; }
    // Counts the changes the journal panel has not shown yet.
    int32_t m_nChanges = 0;

private:
    std::vector<CQDCJournalQuestRecord> m_aRecords;
};

// The client's copy of the player's quest journal as the server last sent it, and the journal
// notes, so that the journal panel ("JNL_PANEL") can show them sorted three ways.
//
// CQDJournalEntry: one quest, keyed by its plot tag. CQDJournalEntryList: the entries of one list
// with an order array of indices into them; the order array is what the sorts rearrange, so an
// entry keeps its place in the array while its rank in the panel changes. CQDCJournal: the active
// and the completed list, the sort switch and the notices that wait behind a load screen.
// CQDJournalNote and CQDJournalNoteList: the module's and the scripts' notes.
//
// Update flags (16 bits, sent with every entry of the server's journal messages):
//   0x1 name  0x2 text  0x4 day  0x8 time of day  0x10 state  0x20 rank  0x80 completed
//   0x8000 the full entry  0x4000 (list message only) remove the entry of the tag
// The entry word and the extra value are never merged: only their own messages change them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

struct CQDJournalEntry {
    CTavLocString m_sName;
    CTavLocString m_sText;
    uint32_t m_nDay = 0xFFFFFFFFu;
    uint32_t m_nTimeOfDay = 0xFFFFFFFFu;
    CTavString m_sTag;
    int32_t m_nState = -1;
    uint32_t m_nRank = 0xFFFFFFFFu;
    uint16_t m_nEntryWord = 0xFFFF;
    int32_t m_bCompleted = 0;
    int32_t m_nExtra = 0;
    // Set by every change; the panel marks new or changed entries with it until they are clicked.
    int32_t m_bUpdated = 0;
    // The panel shows the entry's text; kept here so that rebuilding the page keeps it open.
    int32_t m_bExpanded = 0;
};

class CQDJournalEntryList {
public:
    // 0 by day and time, newest first; 1 by name; 2 by rank, then newest first. A mode set
    // directly to any other value sorts as 2.
    static constexpr int32_t kSortModes = 3;

    // The entry's index in the array; -1 when no entry has the tag.
    int32_t Find(const CTavString& a_sTag) const;
    // The entry goes to the end of the array and its index to the end of the order array.
    void Append(const CQDJournalEntry& a_entry);
    // The order array drops the index and every higher index moves down by one.
    void RemoveAt(int32_t a_nIndex);
    void Clear();
    // A selection sort of the order array by the list's sort mode (CQDCJournal::SortEntries).
    void Sort();
    // The i-th entry in sort order; null outside 0 .. count - 1.
    CQDJournalEntry* GetSorted(int32_t a_nIndex);
    const CQDJournalEntry* GetSorted(int32_t a_nIndex) const;
    CQDJournalEntry* GetAt(int32_t a_nIndex);
    int32_t GetCount() const { return static_cast<int32_t>(m_aEntries.size()); }

    std::vector<CQDJournalEntry> m_aEntries;
    std::vector<int32_t> m_aOrder;
    int32_t m_nSortMode = 0;
    int32_t m_bChanged = 0;
};

class CQDCJournal {
public:
    static constexpr uint16_t kName = 0x1;
    static constexpr uint16_t kText = 0x2;
    static constexpr uint16_t kDay = 0x4;
    static constexpr uint16_t kTimeOfDay = 0x8;
    static constexpr uint16_t kState = 0x10;
    static constexpr uint16_t kRank = 0x20;
    static constexpr uint16_t kCompleted = 0x80;
    static constexpr uint16_t kRemove = 0x4000;
    static constexpr uint16_t kFullEntry = 0x8000;
    // A server that keeps sending new tags must not grow the journal without end: past this many
    // entries in one list a new tag is dropped (merges into existing entries still apply).
    static constexpr size_t kMaxEntriesPerList = 1024;
    // Notices that wait behind a load screen; the oldest give way.
    static constexpr size_t kMaxPendingNotices = 64;

    struct CPendingNotice {
        CTavString m_sText;
        int32_t m_nValue;
    };

    // Merges the flagged fields into the entry of the tag, moving it to the list of its completed
    // value, or appends it. 1 when the journal took it, 0 when a full list dropped a new tag.
    int AddOrUpdateEntry(const CQDJournalEntry& a_entry, uint16_t a_nFlags);
    // The first entry of the tag goes, the active list searched first; 1 when there was one.
    int RemoveEntry(const CTavString& a_sTag);
    // The first entry of the tag, the completed list searched first, takes the value and is
    // marked updated; 1 when there was one.
    int SetEntryWord(const CTavString& a_sTag, uint16_t a_nValue);
    void Clear();
    void EnableSorting() { m_bSortEnabled = 1; }
    void DisableSorting() { m_bSortEnabled = 0; }
    int32_t IsSortingEnabled() const { return m_bSortEnabled; }
    void SortAll();
    // Selection sort of the list's order array by its mode; the entries stay where they are. Sets
    // the changed flag, also for an empty list.
    static void SortEntries(CQDJournalEntryList& r_list);
    // Called with (current choice, candidate): a negative answer makes the candidate the choice.
    // By day and time: 1 when the choice is later, -1 earlier, 0 equal, -2 when a time of day is
    // not a time of the world's day.
    static int32_t CompareByDate(const CQDJournalEntry& a_choice, const CQDJournalEntry& a_candidate);
    // Names in the client's language: 1 equal, -1 when the choice's is greater byte-wise, else 0.
    static int32_t CompareByName(const CQDJournalEntry& a_choice, const CQDJournalEntry& a_candidate);
    // A smaller candidate rank -1, a greater 1; equal ranks by date.
    static int32_t CompareByPriority(const CQDJournalEntry& a_choice, const CQDJournalEntry& a_candidate);

    CQDJournalEntry* GetActiveEntry(int32_t a_nIndex) { return m_activeList.GetSorted(a_nIndex); }
    CQDJournalEntry* GetCompletedEntry(int32_t a_nIndex) { return m_completedList.GetSorted(a_nIndex); }
    int32_t GetActiveCount() const { return m_activeList.GetCount(); }
    int32_t GetCompletedCount() const { return m_completedList.GetCount(); }
    // The entry of the tag in either list, the active one searched first; null when none.
    CQDJournalEntry* FindEntry(const CTavString& a_sTag);
    // Modes outside 0..2 are ignored; the list sorts at once while sorting is enabled.
    void SetActiveSortMode(int32_t a_nMode);
    void SetCompletedSortMode(int32_t a_nMode);
    // The active list is the journal panel's first page, the completed list its second.
    CQDJournalEntryList& GetActiveList() { return m_activeList; }
    CQDJournalEntryList& GetCompletedList() { return m_completedList; }

    // Journal 28/10 and 28/11: the panel opened or closed.
    void OnPanelOpened();
    void OnPanelClosed();

    // Tells the player the journal changed: a feedback line, a sound, the party bar's journal
    // button and the page the panel opens on. With a_bQueueIfBusy behind a load screen it waits.
    void NotifyUpdate(int32_t a_bQueueIfBusy, int32_t a_bCompleted, const CTavString& a_sText);
    // The waiting notices in arrival order, once no load screen shows.
    void FlushNotices();

    CQDJournalEntryList m_completedList;
    CQDJournalEntryList m_activeList;
    int32_t m_bSortEnabled = 1;
    std::vector<CPendingNotice> m_aPendingNotices;
    // How often SortAll ran; the list message's tests read it.
    int32_t m_nSorts = 0;

private:
    static void SortIfEnabled(CQDJournalEntryList& r_list, int32_t a_bEnabled);
};

struct CQDJournalNote {
    CTavString m_sTitle;
    CTavString m_sText;
    uint32_t m_nDay = 0;
    uint32_t m_nTimeOfDay = 0;
    int32_t m_nValue = 0;
    int32_t m_nKey = 0;
    // 1 for notes built from talk-table references, 0 for notes sent as text.
    int32_t m_bFromStrRefs = 0;
};

class CQDJournalNoteList {
public:
    static constexpr size_t kMaxNotes = 1024;

    // 1 when the note was added; 0 when the list holds kMaxNotes already.
    int AddNote(int32_t a_nKey, const CTavString& a_sTitle, const CTavString& a_sText, uint32_t a_nDay,
                uint32_t a_nTimeOfDay);
    // The texts are fetched for the player's creature's gender; the key is the title reference.
    int AddNoteFromStrRefs(uint32_t a_nTitleStrRef, uint32_t a_nTextStrRef, uint32_t a_nDay, uint32_t a_nTimeOfDay);
    // Every note of the key built from references goes; the number removed.
    int RemoveNote(int32_t a_nKey);
    // Every note of the key sent as text goes; the number removed.
    int RemoveTextNote(int32_t a_nKey);
    void ClearNotes();
    // 0 by date, newest first (equal dates by title); 1 by title (equal titles newest first).
    void SetSortMode(int32_t a_nMode);
    void Sort();
    // The i-th note in sort order; null outside 0 .. count - 1.
    const CQDJournalNote* GetSorted(int32_t a_nIndex) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_aNotes.size()); }

    std::vector<CQDJournalNote> m_aNotes;
    std::vector<int32_t> m_aOrder;
    int32_t m_nSortMode = 0;
    int32_t m_bChanged = 0;

private:
    int Append(const CQDJournalNote& a_note);
    int RemoveWhere(int32_t a_nKey, int32_t a_bFromStrRefs);
};

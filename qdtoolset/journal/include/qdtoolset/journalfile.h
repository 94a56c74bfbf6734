// The module journal: the quests of a module (categories) with their numbered entries, kept as
// the resource "module" of type 2056 (module.jrl in the work folder), GFF file type "JRL ":
//
//   top       "Categories" List, one struct per category (struct id = its index)
//   category  "Name" LocString, "XP" DWORD, "Priority" DWORD, "Picture" WORD (-1 as 65535),
//             "Comment" String, "Tag" String, "EntryList" List (struct id = index)
//   entry     "ID" DWORD, "End" WORD (1 finishes the quest), "Text" LocString
//
// Every user loads a fresh journal, changes it and saves it; none is shared between windows. Tags
// and entry IDs are made unique by the editors, not here: a file with duplicates loads unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CResGFF;

class TJournalEntry {
public:
    int32_t GetID() const { return m_nID; }
    // Only values above 0 are taken.
    void SetID(int32_t a_nID);
    // Text, ID (through SetID) and the finish flag.
    void Assign(const TJournalEntry& a_other);

    bool Finish = false;
    CTavLocString Text;

private:
    int32_t m_nID = 1;
};

class TJournalCategory {
public:
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_entries.size()); }
    TJournalEntry* GetEntry(int32_t a_nIndex) const;
    // Appended with the highest ID of the category + 1 (1 in an empty one).
    TJournalEntry* AddEntry();
    // Takes the entry out; the caller owns it (null when it is not in this category).
    std::unique_ptr<TJournalEntry> RemoveEntry(const TJournalEntry* a_pEntry);
    // Name, comment, tag, priority, XP and picture; then a copy of every entry of the other is
    // appended. Entries already held stay.
    void Assign(const TJournalCategory& a_other);

    CTavLocString Name;
    CTavString Comment;
    CTavString Tag;
    int32_t Priority = 4;
    int32_t XP = 0;
    int32_t Picture = -1;

private:
    std::vector<std::unique_ptr<TJournalEntry>> m_entries;
};

class TJournalFile {
public:
    int32_t GetCategoryCount() const { return static_cast<int32_t>(m_categories.size()); }
    TJournalCategory* GetCategory(int32_t a_nIndex) const;
    // Appended with the defaults and the name "CategoryName" in the editor's text language.
    TJournalCategory* AddCategory();
    // Takes the category out; the caller owns it (null for a bad index).
    std::unique_ptr<TJournalCategory> RemoveCategory(int32_t a_nIndex);
    // Appends the categories of the resource (empty name: "module"); false when it is missing or
    // no journal, and the journal is then unchanged.
    bool Load(const CTavString& a_sName);
    // Always "WORKTEMP:module"; the work folder's resource table is rebuilt after.
    bool Save() const;
    // Load and Save on a GFF held in memory: the categories appended from it, or the journal
    // written as a new GFF into it.
    bool Read(CResGFF& r_gff);
    bool Write(CResGFF& r_gff) const;

private:
    std::vector<std::unique_ptr<TJournalCategory>> m_categories;
};

/*
 * Keeps a journal in memory as categories that own their entries, and moves it to and from a GFF
 * resource. Load opens the resource and hands it to Read, which builds the lists through
 * AddCategory and AddEntry; Save has Write fill a fresh GFF, then writes that to the WORKTEMP:
 * folder. Both lists hold unique_ptrs, so a pointer handed out stays good while the list grows,
 * until its object is removed or its owner goes. Entry IDs are kept positive by SetID, which
 * ignores anything else, and reading and copying both lean on that.
 */
#include "qdtoolset/journalfile.h"

#include <algorithm>
#include <cstdint>

#include "qdtoolset/qtext.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace journalfile_cpp {

// Load and Save must use the same resource type, or a saved journal would not be found again.
constexpr uint16_t kJournalResType = 2056;
// The trailing blank is part of the tag: a GFF file type is four characters.
constexpr const char* kFileType = "JRL ";

}  // namespace journalfile_cpp

void TJournalEntry::SetID(int32_t a_nID)
{
    // Zero or a negative number leaves the current ID as it was, so callers can pass an unchecked
    // value and keep the old ID as the fallback.
    if (a_nID > 0) {
        m_nID = a_nID;
    }
}

void TJournalEntry::Assign(const TJournalEntry& a_other)
{
    Text = a_other.Text;
    // Through SetID, so a source without a positive ID leaves this entry the ID it already has.
    SetID(a_other.m_nID);
    Finish = a_other.Finish;
}

TJournalEntry* TJournalCategory::GetEntry(int32_t a_nIndex) const
{
    // The sign is tested before the cast below, which would turn -1 into a huge index.
    if (a_nIndex < 0 || a_nIndex >= GetEntryCount()) {
        return nullptr;
    }
    return m_entries[static_cast<size_t>(a_nIndex)].get();
}

TJournalEntry* TJournalCategory::AddEntry()
{
    // Starting from 0 gives the first entry ID 1. Gaps are not filled: after 5 and 11 comes 12.
    int32_t l_nHighest = 0;
    for (const auto& r_pEntry : m_entries) {
        l_nHighest = std::max(l_nHighest, r_pEntry->GetID());
    }
    auto l_pEntry = std::make_unique<TJournalEntry>();
    // A file may hold the highest ID there is: the next one then shares it rather than wrap.
    l_pEntry->SetID(l_nHighest < INT32_MAX ? l_nHighest + 1 : INT32_MAX);
    m_entries.push_back(std::move(l_pEntry));
    // The local pointer is empty after the move, so the address is taken from the list, which now
    // owns the entry.
    return m_entries.back().get();
}

// Finds the entry by address, not by ID, since two entries can share an ID. The caller receives
// ownership, or null when the pointer is not in this category.
std::unique_ptr<TJournalEntry> TJournalCategory::RemoveEntry(const TJournalEntry* a_pEntry)
{
    for (auto l_it = m_entries.begin(); l_it != m_entries.end(); ++l_it) {
        if (l_it->get() == a_pEntry) {
            // Moved out before the erase, which would otherwise destroy the entry. The erase also
            // invalidates the iterator, hence the return straight after it.
            std::unique_ptr<TJournalEntry> l_pEntry = std::move(*l_it);
            m_entries.erase(l_it);
            return l_pEntry;
        }
    }
    return nullptr;
}

// Replaces the category's own fields but appends the entries: those already here stay in front of
// the copies.
void TJournalCategory::Assign(const TJournalCategory& a_other)
{
    Name = a_other.Name;
    Comment = a_other.Comment;
    Tag = a_other.Tag;
    Priority = a_other.Priority;
    XP = a_other.XP;
    Picture = a_other.Picture;
    // Counted first: assigning a category to itself must not copy its copies.
    const int32_t l_nCount = a_other.GetEntryCount();
    for (int32_t i = 0; i < l_nCount; ++i) {
        const TJournalEntry* l_pSource = a_other.GetEntry(i);
        // AddEntry first gives the next free ID, then Assign puts the source's ID over it if that
        // is positive. The source pointer survives the growth of the list even when both are the
        // same category.
        AddEntry()->Assign(*l_pSource);
    }
}

TJournalCategory* TJournalFile::GetCategory(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= GetCategoryCount()) {
        return nullptr;
    }
    return m_categories[static_cast<size_t>(a_nIndex)].get();
}

TJournalCategory* TJournalFile::AddCategory()
{
    auto l_pCategory = std::make_unique<TJournalCategory>();
    // A placeholder in the current text language, so that a new category has a name before anyone
    // edits it. Read overwrites it.
    l_pCategory->Name.AddString(GetTextLanguage(), CTavString("CategoryName"), 0);
    m_categories.push_back(std::move(l_pCategory));
    return m_categories.back().get();
}

// Hands the category and its entries to the caller; later categories move down by one index. An
// index out of range gives null and changes nothing.
std::unique_ptr<TJournalCategory> TJournalFile::RemoveCategory(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= GetCategoryCount()) {
        return nullptr;
    }
    std::unique_ptr<TJournalCategory> l_pCategory = std::move(m_categories[static_cast<size_t>(a_nIndex)]);
    m_categories.erase(m_categories.begin() + a_nIndex);
    return l_pCategory;
}

bool TJournalFile::Load(const CTavString& a_sName)
{
    // An empty name stands for "module", the name Save writes under.
    const CTavString l_sName = a_sName.IsEmpty() ? CTavString("module") : a_sName;
    CResGFF l_gff(journalfile_cpp::kJournalResType, journalfile_cpp::kFileType, CResRef(l_sName));
    if (l_gff.m_bLoaded == 0) {
        return false;
    }
    return Read(l_gff);
}

// Appends what it reads to the categories already held. It returns false only when the top-level
// struct can't be had.
bool TJournalFile::Read(CResGFF& r_gff)
{
    CResGFFStructRef l_top;
    if (r_gff.GetTopLevelStruct(&l_top) == 0) {
        return false;
    }
    CResGFFListRef l_categories;
    // A journal without the list counts as an empty one, not as a failed load.
    if (r_gff.GetList(&l_categories, &l_top, "Categories") == 0) {
        return true;
    }
    // Every field has its own default and found flag: a missing field never ends the reading, so
    // that a journal saved back is never shorter than the one read.
    const uint32_t l_nCategories = r_gff.GetListCount(&l_categories);
    for (uint32_t i = 0; i < l_nCategories; ++i) {
        CResGFFStructRef l_struct;
        if (r_gff.GetListElement(&l_struct, &l_categories, i) == 0) {
            // An element that can't be opened is skipped, so later categories get a lower index
            // here than in the file.
            continue;
        }
        int32_t l_bFound = 0;
        TJournalCategory* l_pCategory = AddCategory();
        l_pCategory->Name = r_gff.ReadFieldCTavLocString(&l_struct, "Name", &l_bFound);
        // The file holds unsigned 32-bit values; the cast brings back a negative number that Write
        // stored, such as -1 from 4294967295.
        l_pCategory->XP = static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_struct, "XP", &l_bFound, 0));
        l_pCategory->Priority = static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_struct, "Priority", &l_bFound, 0));
        l_pCategory->Picture = r_gff.ReadFieldWORD(&l_struct, "Picture", &l_bFound, 0);
        l_pCategory->Comment = r_gff.ReadFieldCTavString(&l_struct, "Comment", &l_bFound);
        l_pCategory->Tag = r_gff.ReadFieldCTavString(&l_struct, "Tag", &l_bFound);
        CResGFFListRef l_entries;
        if (r_gff.GetList(&l_entries, &l_struct, "EntryList") == 0) {
            continue;
        }
        const uint32_t l_nEntries = r_gff.GetListCount(&l_entries);
        for (uint32_t n = 0; n < l_nEntries; ++n) {
            CResGFFStructRef l_entryStruct;
            if (r_gff.GetListElement(&l_entryStruct, &l_entries, n) == 0) {
                continue;
            }
            TJournalEntry* l_pEntry = l_pCategory->AddEntry();
            // A missing ID reads as 0, and a value above 2147483647 turns negative. SetID ignores
            // both, so the entry keeps the ID AddEntry just gave it.
            l_pEntry->SetID(static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_entryStruct, "ID", &l_bFound, 0)));
            l_pEntry->Finish = r_gff.ReadFieldWORD(&l_entryStruct, "End", &l_bFound, 0) != 0;
            l_pEntry->Text = r_gff.ReadFieldCTavLocString(&l_entryStruct, "Text", &l_bFound);
        }
    }
    return true;
}

bool TJournalFile::Save() const
{
    CResGFF l_gff;
    if (!Write(l_gff)) {
        return false;
    }
    CTavString l_sTarget;
    // The target is fixed: whatever name was passed to Load, the journal is saved as "module".
    l_sTarget.Format("WORKTEMP:%s", "module");
    const bool l_bWritten = l_gff.WriteGFFFile(l_sTarget, journalfile_cpp::kJournalResType) != 0;
    // Refreshed whether or not the write worked, and skipped when there is no resource manager;
    // the result tells only about the write.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    return l_bWritten;
}

bool TJournalFile::Write(CResGFF& r_gff) const
{
    CResGFFStructRef l_top;
    if (r_gff.CreateGFFFile(&l_top, CTavString(journalfile_cpp::kFileType), CTavString("V3.2")) == 0) {
        return false;
    }
    CResGFFListRef l_categories;
    r_gff.AddList(&l_categories, &l_top, "Categories");
    for (size_t i = 0; i < m_categories.size(); ++i) {
        const TJournalCategory& r_category = *m_categories[i];
        CResGFFStructRef l_struct;
        r_gff.AddListElement(&l_struct, &l_categories, static_cast<uint32_t>(i));
        r_gff.WriteFieldCTavLocString(&l_struct, r_category.Name, "Name");
        r_gff.WriteFieldDWORD(&l_struct, static_cast<uint32_t>(r_category.XP), "XP");
        r_gff.WriteFieldDWORD(&l_struct, static_cast<uint32_t>(r_category.Priority), "Priority");
        // The field is 16 bits wide, so a picture of -1 is stored as 65535.
        r_gff.WriteFieldWORD(&l_struct, static_cast<uint16_t>(r_category.Picture), "Picture");
        r_gff.WriteFieldCTavString(&l_struct, r_category.Comment, "Comment");
        r_gff.WriteFieldCTavString(&l_struct, r_category.Tag, "Tag");
        CResGFFListRef l_entries;
        r_gff.AddList(&l_entries, &l_struct, "EntryList");
        for (int32_t n = 0; n < r_category.GetEntryCount(); ++n) {
            const TJournalEntry& r_entry = *r_category.GetEntry(n);
            CResGFFStructRef l_entryStruct;
            r_gff.AddListElement(&l_entryStruct, &l_entries, static_cast<uint32_t>(n));
            r_gff.WriteFieldDWORD(&l_entryStruct, static_cast<uint32_t>(r_entry.GetID()), "ID");
            // Stored as a number; Read takes anything but 0 as finished.
            r_gff.WriteFieldWORD(&l_entryStruct, r_entry.Finish ? 1 : 0, "End");
            r_gff.WriteFieldCTavLocString(&l_entryStruct, r_entry.Text, "Text");
        }
    }
    return true;
}

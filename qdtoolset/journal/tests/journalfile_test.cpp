// The module journal read from and written to module.jrl in the work folder: defaults of new and
// of missing fields, entry IDs, the finish flag, copies of categories.
#include "qdtoolset/journalfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tavbase/resgff.h"
#include "testsupport/toolsetfixture.h"

namespace journalfile_test {

using qdv::test::ToolsetFixture;

// The two overloads are a pair: a C string becomes a localized string with one text under language
// 0, and a localized string gives that text back. The argument type picks the direction.
CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Returns a std::string so that EXPECT_EQ compares the characters and prints them on a mismatch,
// which plain char pointers would not do.
std::string English(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

// The tests reach the work folder through WriteWorkFile and ReadWorkFile of the base fixture, so a
// journal can be checked both through TJournalFile and field by field as raw GFF.
class JournalFileTest : public ToolsetFixture {
protected:
    // A hand-made journal under the name: the builder fills the "Categories" list.
    void WriteHandMade(const char* a_pName, const std::function<void(CResGFF&, CResGFFListRef&)>& a_build)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        // A failing ASSERT macro returns from the function it stands in, which is why this helper
        // has to return void.
        ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("JRL "), CTavString("V3.2")), 1);
        CResGFFListRef l_categories;
        l_gff.AddList(&l_categories, &l_top, "Categories");
        // The builder has to run before SaveToBuffer, since the bytes are a picture of l_gff at
        // that moment.
        a_build(l_gff, l_categories);
        std::vector<uint8_t> l_bytes;
        ASSERT_EQ(l_gff.SaveToBuffer(l_bytes), 1);
        // The extension is added here, so tests pass the bare name. The length goes along with the
        // pointer because binary GFF data can hold zero bytes, at which a plain C string would
        // end.
        ASSERT_TRUE(WriteWorkFile(std::string(a_pName) + ".jrl",
                                  std::string(reinterpret_cast<const char*>(l_bytes.data()), l_bytes.size())));
    }
};

TEST_F(JournalFileTest, AnEmptyJournalKeepsItsEmptyCategoryList)
{
    TJournalFile l_journal;
    ASSERT_TRUE(l_journal.Save());
    const std::string l_sBytes = ReadWorkFile("module.jrl");
    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    CResGFFStructRef l_top;
    CResGFFListRef l_categories;
    ASSERT_EQ(l_gff.GetTopLevelStruct(&l_top), 1);
    // The return value shows that the list is present in the file; a count of 0 alone would not
    // tell an empty list from an absent one.
    ASSERT_EQ(l_gff.GetList(&l_categories, &l_top, "Categories"), 1);
    EXPECT_EQ(l_gff.GetListCount(&l_categories), 0u);
    TJournalFile l_read;
    // The empty name stands for the module's own journal, the same module.jrl that Save has just
    // written.
    EXPECT_TRUE(l_read.Load(""));
    EXPECT_EQ(l_read.GetCategoryCount(), 0);
    TJournalFile l_missing;
    EXPECT_FALSE(l_missing.Load("nosuchjournal"));
}

TEST_F(JournalFileTest, ANewCategoryReadsBackWithItsDefaults)
{
    TJournalFile l_journal;
    TJournalCategory* l_pCategory = l_journal.AddCategory();
    EXPECT_EQ(English(l_pCategory->Name), "CategoryName");
    l_pCategory->Tag = CTavString("q_new");
    TJournalEntry* l_pEntry = l_pCategory->AddEntry();
    EXPECT_EQ(l_pEntry->GetID(), 1);
    l_pEntry->Finish = true;
    l_pEntry->Text = English("done");
    ASSERT_TRUE(l_journal.Save());

    TJournalFile l_read;
    ASSERT_TRUE(l_read.Load(""));
    ASSERT_EQ(l_read.GetCategoryCount(), 1);
    const TJournalCategory& r_category = *l_read.GetCategory(0);
    // Priority 4 and picture 65535 come from AddCategory and went through the file. A category
    // read from a file that lacks the priority gets 0 instead, as the next test checks.
    EXPECT_EQ(r_category.Priority, 4);
    EXPECT_EQ(r_category.XP, 0);
    EXPECT_EQ(r_category.Picture, 65535);
    EXPECT_EQ(std::string(r_category.Tag.CStr()), "q_new");
    ASSERT_EQ(r_category.GetEntryCount(), 1);
    EXPECT_TRUE(r_category.GetEntry(0)->Finish);
    EXPECT_EQ(English(r_category.GetEntry(0)->Text), "done");
    // One past the last index answers null, so callers can probe an index without a count.
    EXPECT_EQ(l_read.GetCategory(1), nullptr);
}

TEST_F(JournalFileTest, EntriesTakeTheirIDsAndFinishFlagsFromTheFile)
{
    // IDs: 5, missing, 0, -3, 5 again; "End" 2 on the first.
    WriteHandMade("module", [](CResGFF& r_gff, CResGFFListRef& r_categories) {
        CResGFFStructRef l_category;
        r_gff.AddListElement(&l_category, &r_categories, 0);
        r_gff.WriteFieldCTavString(&l_category, CTavString("ids"), "Tag");
        CResGFFListRef l_entries;
        r_gff.AddList(&l_entries, &l_category, "EntryList");
        struct Id {
            bool bPresent;
            int32_t nId;
        };
        // Each row makes one entry. bPresent false leaves the field out altogether, which is a
        // different case from the third row, where a 0 is stored.
        for (const Id& r_id : {Id{true, 5}, Id{false, 0}, Id{true, 0}, Id{true, -3}, Id{true, 5}}) {
            CResGFFStructRef l_entry;
            r_gff.AddListElement(&l_entry, &l_entries, 0);
            if (r_id.bPresent) {
                // The field is unsigned, so -3 is stored as 4294967293; the reader has to see it
                // as negative again to replace it.
                r_gff.WriteFieldDWORD(&l_entry, static_cast<uint32_t>(r_id.nId), "ID");
            }
        }
        r_gff.AddListElement(&l_category, &r_categories, 1);
        r_gff.AddList(&l_entries, &l_category, "EntryList");
        CResGFFStructRef l_finishing;
        r_gff.AddListElement(&l_finishing, &l_entries, 0);
        // Any value but 1 would do to show that the flag is read as "not zero" and not compared
        // with 1.
        r_gff.WriteFieldWORD(&l_finishing, 2, "End");
    });
    TJournalFile l_journal;
    ASSERT_TRUE(l_journal.Load(""));
    ASSERT_EQ(l_journal.GetCategoryCount(), 2);
    std::vector<int32_t> l_ids;
    for (int32_t i = 0; i < l_journal.GetCategory(0)->GetEntryCount(); ++i) {
        l_ids.push_back(l_journal.GetCategory(0)->GetEntry(i)->GetID());
    }
    // The first 5 is kept, the missing ID, the 0 and the -3 become 6, 7 and 8, and the last 5
    // stays although it repeats the first: positive IDs from the file are not made unique.
    EXPECT_EQ(l_ids, (std::vector<int32_t>{5, 6, 7, 8, 5}));
    // A category without "Tag" (and without anything else) did not stop the reading.
    ASSERT_EQ(l_journal.GetCategory(1)->GetEntryCount(), 1);
    EXPECT_TRUE(l_journal.GetCategory(1)->GetEntry(0)->Finish);
    EXPECT_EQ(l_journal.GetCategory(1)->Priority, 0);

    ASSERT_TRUE(l_journal.Save());
    const std::string l_sBytes = ReadWorkFile("module.jrl");
    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    CResGFFStructRef l_top, l_category, l_entry;
    CResGFFListRef l_categories, l_entries;
    l_gff.GetTopLevelStruct(&l_top);
    l_gff.GetList(&l_categories, &l_top, "Categories");
    ASSERT_EQ(l_gff.GetListElement(&l_category, &l_categories, 1), 1);
    l_gff.GetList(&l_entries, &l_category, "EntryList");
    ASSERT_EQ(l_gff.GetListElement(&l_entry, &l_entries, 0), 1);
    int32_t l_bFound = 0;
    // The stored 2 comes back as 1, since only the truth value survives in Finish. The fallback 9
    // would show up if the field had not been written.
    EXPECT_EQ(l_gff.ReadFieldWORD(&l_entry, "End", &l_bFound, 9), 1);
}

TEST_F(JournalFileTest, ACategoryWithoutTagDoesNotStopTheNext)
{
    WriteHandMade("other", [](CResGFF& r_gff, CResGFFListRef& r_categories) {
        CResGFFStructRef l_category;
        r_gff.AddListElement(&l_category, &r_categories, 0);
        r_gff.WriteFieldCTavLocString(&l_category, English("untagged"), "Name");
        r_gff.AddListElement(&l_category, &r_categories, 1);
        r_gff.WriteFieldCTavString(&l_category, CTavString("second"), "Tag");
        r_gff.WriteFieldDWORD(&l_category, 250, "XP");
    });
    TJournalFile l_journal;
    ASSERT_TRUE(l_journal.Load("other"));
    ASSERT_EQ(l_journal.GetCategoryCount(), 2);
    EXPECT_EQ(English(l_journal.GetCategory(0)->Name), "untagged");
    EXPECT_EQ(std::string(l_journal.GetCategory(1)->Tag.CStr()), "second");
    EXPECT_EQ(l_journal.GetCategory(1)->XP, 250);
}

TEST_F(JournalFileTest, AssignKeepsHeldEntriesAndAppendsCopies)
{
    TJournalCategory l_source;
    l_source.Tag = CTavString("src");
    l_source.XP = 30;
    // This entry gets 4, so the next one added without an ID takes 5, the value expected further
    // down.
    l_source.AddEntry()->SetID(4);
    l_source.AddEntry()->Text = English("second");
    TJournalCategory l_target;
    l_target.AddEntry()->SetID(9);
    // The target already holds ID 9. The copies are placed behind it and keep 4 and 5; they are
    // not renumbered to follow 9.
    l_target.Assign(l_source);
    EXPECT_EQ(std::string(l_target.Tag.CStr()), "src");
    EXPECT_EQ(l_target.XP, 30);
    ASSERT_EQ(l_target.GetEntryCount(), 3);
    EXPECT_EQ(l_target.GetEntry(0)->GetID(), 9);
    EXPECT_EQ(l_target.GetEntry(1)->GetID(), 4);
    EXPECT_EQ(l_target.GetEntry(2)->GetID(), 5);
    EXPECT_EQ(English(l_target.GetEntry(2)->Text), "second");
    l_target.GetEntry(1)->SetID(0);
    // Zero and negative IDs are refused without a sign to the caller, and the entry keeps its 4.
    l_target.GetEntry(1)->SetID(-2);
    EXPECT_EQ(l_target.GetEntry(1)->GetID(), 4);

    TJournalFile l_journal;
    l_journal.AddCategory();
    // Removal hands the category over to the caller through the unique_ptr; on the journal that is
    // now empty, the same index answers null.
    std::unique_ptr<TJournalCategory> l_pTaken = l_journal.RemoveCategory(0);
    ASSERT_NE(l_pTaken, nullptr);
    EXPECT_EQ(l_journal.GetCategoryCount(), 0);
    EXPECT_EQ(l_journal.RemoveCategory(0), nullptr);
    // Entries are removed by pointer, categories by index.
    std::unique_ptr<TJournalEntry> l_pEntry = l_target.RemoveEntry(l_target.GetEntry(0));
    ASSERT_NE(l_pEntry, nullptr);
    EXPECT_EQ(l_target.GetEntryCount(), 2);
}

}  // namespace journalfile_test

/*
 * Checks how a feedback message fills, saves, loads and copies its four lists of integers, floats,
 * object ids and strings. Setters address an element by index and lengthen the list when needed.
 * Loading and copying treat old content differently: a load writes over the leading elements and
 * keeps the rest, while CopyTo leaves the target with the source's lists alone.
 */
#include "gamerules/qdfeedbackmessage.h"

#include <gtest/gtest.h>

#include <memory>

#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"

namespace qdfeedbackmessage_test {

// The writer is local to SavedAndRead, so what the tests inspect has come from the file's bytes.
// m_readRoot is valid only after that call and while the returned reader is alive.
class FeedbackTest : public ::testing::Test {
protected:
    // The record saved into a new GFF's root, written to a file and read back from its bytes.
    std::unique_ptr<CResGFF> SavedAndRead(const CQDFeedbackMessage& a_message)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        EXPECT_EQ(l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2"), 1);
        EXPECT_EQ(a_message.SaveData(&l_gff, &l_root), 1);
        EXPECT_EQ(l_gff.WriteGFFToPath(m_install.Path("message.gff").c_str()), 1);
        const std::string l_bytes = m_install.ReadFile("message.gff");
        auto l_pRead = std::make_unique<CResGFF>();
        EXPECT_EQ(l_pRead->LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
        EXPECT_EQ(l_pRead->GetTopLevelStruct(&m_readRoot), 1);
        return l_pRead;
    }

    qdv::test::TempInstall m_install;
    CResGFFStructRef m_readRoot;
};

TEST(Feedback, SettersGrowTheirListToExactlyTheIndexGiven)
{
    CQDFeedbackMessage l_message;
    // Index 3 on an empty list gives 4 elements, with 0 in the three places before it. The later
    // write to index 1 lies inside the list and leaves the length at 4.
    l_message.SetInteger(3, 42);
    ASSERT_EQ(l_message.m_lstIntegers.num, 4);
    EXPECT_EQ(l_message.m_lstIntegers[0], 0);
    EXPECT_EQ(l_message.m_lstIntegers[2], 0);
    EXPECT_EQ(l_message.m_lstIntegers[3], 42);
    l_message.SetInteger(1, 7);
    EXPECT_EQ(l_message.m_lstIntegers.num, 4);
    EXPECT_EQ(l_message.m_lstIntegers[1], 7);

    l_message.SetString(1, "second");
    ASSERT_EQ(l_message.m_lstStrings.num, 2);
    EXPECT_TRUE(l_message.m_lstStrings[0].IsEmpty());
    EXPECT_EQ(l_message.m_lstStrings[1], "second");
    l_message.SetObjectID(0, 0x7f000000u);
    EXPECT_EQ(l_message.m_lstObjects.num, 1);
    // A negative index is ignored: the list neither grows nor fails, and its one element stays.
    l_message.SetObjectID(-1, 5);
    EXPECT_EQ(l_message.m_lstObjects.num, 1);
}

TEST_F(FeedbackTest, AnEmptyRecordWritesTheTypeAndFourEmptyLists)
{
    CQDFeedbackMessage l_empty;
    auto l_pRead = SavedAndRead(l_empty);
    // One field for the type plus four for the lists. Empty lists are still written, so a reader
    // finds each label with a count of 0.
    EXPECT_EQ(l_pRead->GetFieldCount(&m_readRoot), 5u);
    for (const char* l_pList : {"IntList", "FloatList", "ObjectIDList", "StringList"}) {
        CResGFFListRef l_list;
        ASSERT_EQ(l_pRead->GetList(&l_list, &m_readRoot, l_pList), 1) << l_pList;
        EXPECT_EQ(l_pRead->GetListCount(&l_list), 0u);
    }
    CQDFeedbackMessage l_loaded;
    ASSERT_EQ(l_loaded.LoadData(l_pRead.get(), &m_readRoot), 1);
    // Counts cannot be negative here, so a sum of 0 shows that each list is empty.
    EXPECT_EQ(l_loaded.m_lstIntegers.num + l_loaded.m_lstFloats.num + l_loaded.m_lstObjects.num +
                  l_loaded.m_lstStrings.num,
              0);
}

TEST_F(FeedbackTest, EveryListRoundTripsAndLoadingOverwritesOnlyTheFirstElements)
{
    CQDFeedbackMessage l_saved;
    l_saved.m_nType = 160;
    l_saved.SetInteger(1, -5);
    l_saved.m_lstFloats.Add(2.5f);
    l_saved.SetObjectID(0, 0x12345u);
    l_saved.SetString(0, "Goblin");
    auto l_pRead = SavedAndRead(l_saved);

    CResGFFListRef l_ints;
    ASSERT_EQ(l_pRead->GetList(&l_ints, &m_readRoot, "IntList"), 1);
    CResGFFStructRef l_element;
    // Element 1 exists because SetInteger(1, -5) also created element 0, so the file holds the
    // integers 0 and -5.
    ASSERT_EQ(l_pRead->GetListElement(&l_element, &l_ints, 1), 1);
    EXPECT_EQ(l_pRead->GetStructId(&l_element), 0xBAADu);

    CQDFeedbackMessage l_loaded;
    // The target starts out longer than the saved lists. Its integers 0, 0, 0, 99 become 0, -5, 0,
    // 99, and its third string stays because the file holds only one.
    l_loaded.SetInteger(3, 99);
    l_loaded.SetString(2, "kept");
    ASSERT_EQ(l_loaded.LoadData(l_pRead.get(), &m_readRoot), 1);
    EXPECT_EQ(l_loaded.m_nType, 160);
    ASSERT_EQ(l_loaded.m_lstIntegers.num, 4);
    EXPECT_EQ(l_loaded.m_lstIntegers[1], -5);
    EXPECT_EQ(l_loaded.m_lstIntegers[3], 99);
    ASSERT_EQ(l_loaded.m_lstFloats.num, 1);
    EXPECT_EQ(l_loaded.m_lstFloats[0], 2.5f);
    EXPECT_EQ(l_loaded.m_lstObjects[0], 0x12345u);
    ASSERT_EQ(l_loaded.m_lstStrings.num, 3);
    EXPECT_EQ(l_loaded.m_lstStrings[0], "Goblin");
    EXPECT_EQ(l_loaded.m_lstStrings[2], "kept");
}

TEST(Feedback, CopyToLeavesTheTargetWithExactlyTheSourceLists)
{
    CQDFeedbackMessage l_source;
    l_source.m_nType = 3;
    l_source.SetInteger(0, 1);
    l_source.SetString(0, "a");
    CQDFeedbackMessage l_target;
    // The target starts with 6 integers, 5 strings, 3 object ids and 1 float, all more than the
    // source has, so a copy that only overwrote leading elements would leave some behind.
    l_target.SetInteger(5, 9);
    l_target.SetString(4, "old");
    l_target.SetObjectID(2, 8);
    l_target.m_lstFloats.Add(1.0f);
    EXPECT_EQ(l_source.CopyTo(&l_target), &l_target);
    EXPECT_EQ(l_target.m_nType, 3);
    ASSERT_EQ(l_target.m_lstIntegers.num, 1);
    EXPECT_EQ(l_target.m_lstIntegers[0], 1);
    EXPECT_EQ(l_target.m_lstFloats.num, 0);
    EXPECT_EQ(l_target.m_lstObjects.num, 0);
    ASSERT_EQ(l_target.m_lstStrings.num, 1);
    EXPECT_EQ(l_target.m_lstStrings[0], "a");

    // A null target is passed back as null. Copying onto itself must not clear the lists first, or
    // the single integer would be lost.
    EXPECT_EQ(l_source.CopyTo(nullptr), nullptr);
    EXPECT_EQ(l_source.CopyTo(&l_source), &l_source);
    EXPECT_EQ(l_source.m_lstIntegers.num, 1);
}

}  // namespace qdfeedbackmessage_test

/*
 * Checks a variable table that keys its entries by name and type together, first in memory and
 * then through saved GFF data. The tests fill a table with the typed setters and compare the whole
 * ordered content through Names, so a lost, duplicated or moved entry shows up. For the saved
 * form, a GffRoundTrip is written first and then read back, either from a table's own output or
 * from hand-built elements that a table would not write.
 */
#include "serverobject/qdsvartable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "tavbase/resgff.h"
#include "testobjects.h"

namespace qdsvartable_test {

using qdv::test::GffRoundTrip;

// Renders each entry as "name:type" in stored order, so one comparison covers count, order, case
// and type; an int named x gives "x:1".
std::vector<std::string> Names(const CQDSVarTable& a_table)
{
    std::vector<std::string> l_names;
    for (int32_t i = 0; i < a_table.Count(); ++i) {
        l_names.push_back(std::string(a_table.At(i).m_sName.CStr()) + ":" + std::to_string(a_table.At(i).m_nType));
    }
    return l_names;
}

TEST(VarTable, OneNamePerTypeAndDeletingMovesTheLaterOnesUp)
{
    CQDSVarTable l_table;
    l_table.SetInt("x", 4);
    l_table.SetFloat("x", 2.5f);
    l_table.SetString("X", "upper");
    l_table.SetObject("x", 0x42);
    CQDSLocation l_spot;
    l_spot.m_vPosition[0] = 3.0f;
    l_table.SetLocation("x", l_spot);
    l_table.SetInt("x", 5);
    // Six sets leave five entries: the second SetInt finds "x" of type 1 and overwrites its value
    // in place, while "X" counts as a different name.
    EXPECT_EQ(Names(l_table), (std::vector<std::string>{"x:1", "x:2", "X:3", "x:4", "x:5"}));

    l_table.DestroyInt("x");
    EXPECT_EQ(l_table.GetInt("x"), 0);
    EXPECT_EQ(l_table.GetFloat("x"), 2.5f);
    l_table.DestroyString("x");  // case matters: "X" stays
    l_table.DestroyObject("missing");
    EXPECT_EQ(Names(l_table), (std::vector<std::string>{"x:2", "X:3", "x:4", "x:5"}));
    l_table.DestroyFloat("x");
    l_table.DestroyObject("x");
    EXPECT_EQ(Names(l_table), (std::vector<std::string>{"X:3", "x:5"}));
    EXPECT_EQ(l_table.GetLocation("x").m_vPosition[0], 3.0f);
    l_table.DestroyLocation("x");
    l_table.DestroyString("X");
    EXPECT_EQ(l_table.Count(), 0);

    // Readers answer the missing values and create nothing; MatchIndex creates only when asked.
    EXPECT_EQ(l_table.GetObject("x"), QD_OBJECT_INVALID);
    EXPECT_EQ(l_table.GetLocation("x").m_oidArea, QD_OBJECT_INVALID);
    EXPECT_STREQ(l_table.GetString("x").CStr(), "");
    EXPECT_EQ(l_table.MatchIndex("x", CQDSVarTable::VAR_OBJECT, 0), nullptr);
    EXPECT_EQ(l_table.Count(), 0);
    // An empty name is an accepted key. The new entry starts with an invalid area id, and asking
    // again must return the same entry, not a second one.
    CQDSVarTable::Variable* l_pMade = l_table.MatchIndex("", CQDSVarTable::VAR_LOCATION, 1);
    ASSERT_NE(l_pMade, nullptr);
    EXPECT_EQ(l_pMade->m_location.m_oidArea, QD_OBJECT_INVALID);
    EXPECT_EQ(l_table.MatchIndex("", CQDSVarTable::VAR_LOCATION, 1), l_pMade);
    EXPECT_EQ(l_table.Count(), 1);
}

TEST(VarTable, SavesEveryTypeAndLoadingAddsToWhatIsThere)
{
    CQDSVarTable l_source;
    l_source.SetInt("n", -7);
    l_source.SetFloat("f", 0.5f);
    l_source.SetString("s", "text");
    l_source.SetObject("o", 0x1234);
    CQDSLocation l_spot;
    l_spot.m_oidArea = 0x50;
    l_spot.m_vOrientation[1] = 1.0f;
    l_source.SetLocation("l", l_spot);
    GffRoundTrip l_file;
    ASSERT_EQ(l_source.SaveVarTable(l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();
    CResGFFListRef l_list;
    ASSERT_EQ(l_pRead->GetList(&l_list, l_file.ReadRoot(), "VarTable"), 1);
    CResGFFStructRef l_element;
    CResGFFStructRef l_value;
    // Index 4 is the location, the fifth variable saved. Its value is a nested struct with id 1,
    // while the list element around it has id 0.
    ASSERT_EQ(l_pRead->GetListElement(&l_element, &l_list, 4), 1);
    EXPECT_EQ(l_pRead->GetStructId(&l_element), 0u);
    ASSERT_EQ(l_pRead->GetStructFromStruct(&l_value, &l_element, "Value"), 1);
    EXPECT_EQ(l_pRead->GetStructId(&l_value), 1u);

    CQDSVarTable l_target;
    l_target.SetInt("own", 1);
    l_target.SetInt("n", 99);
    ASSERT_EQ(l_target.LoadVarTable(l_pRead, l_file.ReadRoot()), 1);
    // The second load must find the entries of the first and overwrite them. The expected list
    // still has six names, with "n" in its old place and its 99 replaced by -7.
    ASSERT_EQ(l_target.LoadVarTable(l_pRead, l_file.ReadRoot()), 1);
    EXPECT_EQ(Names(l_target), (std::vector<std::string>{"own:1", "n:1", "f:2", "s:3", "o:4", "l:5"}));
    EXPECT_EQ(l_target.GetInt("n"), -7);
    EXPECT_EQ(l_target.GetFloat("f"), 0.5f);
    EXPECT_STREQ(l_target.GetString("s").CStr(), "text");
    EXPECT_EQ(l_target.GetObject("o"), 0x1234u);
    EXPECT_EQ(l_target.GetLocation("l").m_oidArea, 0x50u);
    EXPECT_EQ(l_target.GetLocation("l").m_vOrientation[1], 1.0f);

    // An empty table still writes its (empty) list.
    GffRoundTrip l_empty;
    ASSERT_EQ(CQDSVarTable().SaveVarTable(l_empty.Writer(), l_empty.WriteRoot()), 1);
    CResGFF* l_pEmpty = l_empty.Read();
    ASSERT_EQ(l_pEmpty->GetList(&l_list, l_empty.ReadRoot(), "VarTable"), 1);
    EXPECT_EQ(l_pEmpty->GetListCount(&l_list), 0u);
}

TEST(VarTable, ElementsWithoutValueOrOfUnknownTypeRead)
{
    GffRoundTrip l_file;
    CResGFFListRef l_list;
    ASSERT_EQ(l_file.Writer()->AddList(&l_list, l_file.WriteRoot(), "VarTable"), 1);
    // Types 1, 4 and 5 are kept although no "Value" follows; 9 and 0 are skipped without failing
    // the load.
    const uint32_t l_aTypes[] = {1, 4, 5, 9, 0};
    for (uint32_t l_nType : l_aTypes) {
        CResGFFStructRef l_element;
        ASSERT_EQ(l_file.Writer()->AddListElement(&l_element, &l_list, 0), 1);
        l_file.Writer()->WriteFieldCTavString(&l_element, "v", "Name");
        l_file.Writer()->WriteFieldDWORD(&l_element, l_nType, "Type");
    }
    CResGFF* l_pRead = l_file.Read();
    CQDSVarTable l_table;
    ASSERT_EQ(l_table.LoadVarTable(l_pRead, l_file.ReadRoot()), 1);
    EXPECT_EQ(Names(l_table), (std::vector<std::string>{"v:1", "v:4", "v:5"}));
    // A stored variable without a value reads 0 here, unlike a variable that does not exist, which
    // reads QD_OBJECT_INVALID.
    EXPECT_EQ(l_table.GetObject("v"), 0u);
    EXPECT_EQ(l_table.GetLocation("v").m_oidArea, 0u);
    EXPECT_EQ(l_table.LoadVarTable(nullptr, nullptr), 0);
}

}  // namespace qdsvartable_test

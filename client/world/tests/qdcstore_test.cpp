// The client store's refusal rule over its two base item lists, and what it is as an object.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientgui/panelstore.h"
#include "clientworld/qdcstore.h"

namespace {

// Exercises a client store built on its own, by writing its public fields and reading its answers.
// A table of cases fills the two lists of a fresh store and asks about one base item, where 1
// means refused and 0 means taken. Two more tests read the starting values, empty the lists, and
// open the panel twice.
struct RefusalCase {
    std::string name;
    std::vector<int32_t> willNotBuy;
    std::vector<int32_t> willOnlyBuy;
    int32_t baseItem;
    int32_t refused;
};

void PrintTo(const RefusalCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class StoreRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StoreRefusalTest, RefusesByItsLists)
{
    CQDCStore l_store;
    l_store.m_aWillNotBuy = GetParam().willNotBuy;
    l_store.m_aWillOnlyBuy = GetParam().willOnlyBuy;
    EXPECT_EQ(l_store.RefusesBaseItem(GetParam().baseItem), GetParam().refused);
}

// An empty will-only-buy list sets no restriction, so item 24 is taken when both lists are empty.
// With {16} in that list, 16 gives 0 and 24 gives 1; with {24} in the other list, 24 gives 1 and
// 16 gives 0.
INSTANTIATE_TEST_SUITE_P(Lists, StoreRefusalTest,
                         ::testing::Values(RefusalCase{"BothEmptyBuysAnything", {}, {}, 24, 0},
                                           RefusalCase{"BothEmptyBuysTypeZero", {}, {}, 0, 0},
                                           RefusalCase{"WillOnlyBuyTakesItsType", {}, {16}, 16, 0},
                                           RefusalCase{"WillOnlyBuyRefusesAnother", {}, {16}, 24, 1},
                                           RefusalCase{"WillNotBuyRefusesItsType", {24}, {}, 24, 1},
                                           RefusalCase{"WillNotBuyTakesAnother", {24}, {}, 16, 0},
                                           RefusalCase{"DuplicatesAreHarmless", {}, {16, 16}, 16, 0}),
                         [](const ::testing::TestParamInfo<RefusalCase>& r_info) { return r_info.param.name; });

TEST(ClientStore, StartsWithNoLimitsAndIsAnObjectWithoutModelOrId)
{
    CQDCStore l_store;
    EXPECT_EQ(l_store.m_nIdentifyPrice, 100);
    EXPECT_EQ(l_store.m_nMaxBuyPrice, -1);
    EXPECT_EQ(l_store.m_nStoreGold, -1);
    EXPECT_EQ(l_store.m_bOpen, 0);
    EXPECT_EQ(l_store.m_idSelf, CQDCStore::kNoObject);
    EXPECT_EQ(l_store.m_nObjectType, CQDCStore::kObjectType);
    EXPECT_EQ(l_store.AsClientStore(), &l_store);
    // Loading reports success although no model results: the animation base is still null
    // afterwards.
    EXPECT_EQ(l_store.LoadModel(CResRef("anything"), 255), 1);
    EXPECT_EQ(l_store.GetAnimBase(), nullptr);

    l_store.m_aWillNotBuy = {24, 25};
    l_store.m_aWillOnlyBuy = {16};
    l_store.ClearBaseItemLists();
    EXPECT_TRUE(l_store.m_aWillNotBuy.empty());
    EXPECT_TRUE(l_store.m_aWillOnlyBuy.empty());
    // Zero capacity is stricter than empty: clear() alone keeps a vector's storage, so the lists
    // must also give up their memory.
    EXPECT_EQ(l_store.m_aWillNotBuy.capacity(), 0u);
}

TEST(ClientStore, OpeningTwiceKeepsItsOnePanel)
{
    CQDCStore l_store;
    l_store.OpenPanel(nullptr);
    CPanelStore* l_pPanel = l_store.GetPanel();
    ASSERT_NE(l_pPanel, nullptr);
    l_store.OpenPanel(nullptr);
    EXPECT_EQ(l_store.GetPanel(), l_pPanel);
}

}  // namespace

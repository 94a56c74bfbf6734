#include "clientworld/qdcitem.h"

#include <gtest/gtest.h>

#include <string>

namespace qdcitem_test {

TEST(CQDCItem, TheCurrentPropertyMovesOnWhenItsUsesRunOut)
{
    CQDCItem l_item(0x80000020u, 4);
    l_item.SetPropertyCount(4);
    l_item.GetItemProperty(0)->m_nPropertyId = 15;
    l_item.GetItemProperty(1)->m_nPropertyId = 10;
    l_item.GetItemProperty(2)->m_nPropertyId = 15;
    l_item.GetItemProperty(3)->m_nPropertyId = 15;
    EXPECT_EQ(l_item.GetItemProperty(4), nullptr);
    l_item.SetPropertyUses(1, 4);
    l_item.SetPropertyUses(3, 2);
    l_item.m_nCurrentProperty = 0;

    l_item.SetPropertyUses(0, 0);
    EXPECT_EQ(l_item.m_nCurrentProperty, 3) << "the first cast-spell property with uses left";
    l_item.SetPropertyUses(2, 0);
    EXPECT_EQ(l_item.m_nCurrentProperty, 3) << "not the current one: nothing moves";
    l_item.SetPropertyUses(3, 0);
    EXPECT_EQ(l_item.m_nCurrentProperty, CQDCItem::kNoProperty);
    l_item.SetPropertyUses(8, 9);  // beyond the eight uses slots
    EXPECT_EQ(l_item.m_anPropertyUses[7], 0);
}

TEST(CQDCItem, TheIconCountsOnlyStacksAboveOne)
{
    CQDCItem l_item(0x80000020u, 4);
    l_item.SetStackSize(5);
    EXPECT_EQ(std::string(l_item.m_sStackText.CStr()), "5");
    l_item.SetStackSize(1);
    EXPECT_TRUE(l_item.m_sStackText.IsEmpty());
    EXPECT_EQ(l_item.m_nStackSize, 1u);
}

}  // namespace qdcitem_test

/*
 * Checks that destroying a CPaletteNode frees the tree below it, by comparing GetLiveCount before
 * and after. Category and Blueprint build heap nodes whose ownership passes to the parent they are
 * hung on.
 */
#include "clientgui/palettenode.h"

#include <gtest/gtest.h>

namespace palettenode_test {

// A category node with a child list of the given entries.
CPaletteNode* Category(std::initializer_list<CPaletteNode*> a_children)
{
    CPaletteNode* l_pNode = new CPaletteNode();
    l_pNode->m_nChildren = static_cast<uint32_t>(a_children.size());
    // The array comes from new[] and the entries from new, because the owning node releases them
    // with the matching forms of delete.
    l_pNode->m_pChildren = new CPaletteNode*[a_children.size()];
    uint32_t i = 0;
    for (CPaletteNode* l_pChild : a_children) {
        l_pNode->m_pChildren[i++] = l_pChild;
    }
    return l_pNode;
}

CPaletteNode* Blueprint(const char* a_pName)
{
    CPaletteNode* l_pNode = new CPaletteNode();
    l_pNode->m_bLeaf = 1;
    l_pNode->m_sName = a_pName;
    l_pNode->m_sFaction = "Hostile";
    l_pNode->m_cBlueprint = a_pName;
    return l_pNode;
}

TEST(CPaletteNode, ARootReleasesItsWholeTreeAndSkipsNullEntries)
{
    // Later counts are compared with this one, so nodes alive elsewhere do not disturb the test.
    const int32_t l_nBefore = CPaletteNode::GetLiveCount();
    {
        CPaletteNode l_root;
        EXPECT_EQ(l_root.m_nStrRef, -1);
        EXPECT_EQ(l_root.m_fChallengeRating, -1.0f);
        EXPECT_EQ(l_root.m_pChildren, nullptr);
        EXPECT_FALSE(l_root.m_bLeaf);
        EXPECT_FALSE(l_root.m_bHidden);
        l_root.m_nChildren = 3;
        l_root.m_pChildren = new CPaletteNode*[3];
        l_root.m_pChildren[0] = Category({Blueprint("goblin"), nullptr, Category({Blueprint("orc")})});
        l_root.m_pChildren[1] = nullptr;
        l_root.m_pChildren[2] = Blueprint("wolf");
        // The six are the root, two categories, goblin, orc and wolf; the null entries add
        // nothing.
        EXPECT_EQ(CPaletteNode::GetLiveCount(), l_nBefore + 6);
    }
    EXPECT_EQ(CPaletteNode::GetLiveCount(), l_nBefore);

    CPaletteNode* l_pLeaf = Blueprint("bat");
    delete l_pLeaf;
    EXPECT_EQ(CPaletteNode::GetLiveCount(), l_nBefore);
}

}  // namespace palettenode_test

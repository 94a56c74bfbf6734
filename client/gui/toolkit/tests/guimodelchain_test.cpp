// Model chains over real GUI models: each item counts the times it is hung (every hang refreshes
// the object), and the chain's items are read back as where they hang: on the parent, on another
// item, or out of view.
#include "guitoolkit/guimodelchain.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "lumarin/gob.h"

namespace guimodelchain_test {

using guitoolkit_test::GuiToolkitTest;

// Counting in Refresh lets a test show that an operation hung nothing: it takes the total from
// Hangs() before the call and expects the same total after it. Reading the places alone would miss
// an item that was hung again on the same spot.
class CountingItem : public CGuiObject {
public:
    void Refresh() override { ++m_nHangs; }
    int32_t m_nHangs = 0;
};

class ModelChainTest : public GuiToolkitTest {
protected:
    // The order of these steps matters. The base fixture must stand before files are written, the
    // two quads must exist before a model loads them, and m_parent needs its model before
    // SetParent can read the transform of its "Queue" node.
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteQuad("tst_chainparent", 10, 10, {0, 0, 0}, {}, {{"Queue", 0, -5, 0}});
        WriteQuad("tst_link", 40, 20, {0, 0, 200}, {}, {{"root", 0, 0, 0}, {"NextLink", 0, -20, 0}});
        m_parent.LoadModel("tst_chainparent");
        m_chain.SetParent(&m_parent, "Queue");
    }
    CountingItem* NewItem()
    {
        // The vector owns the items and the chain gets plain pointers. Growing the vector moves
        // the unique_ptrs but not the objects, so pointers handed out earlier stay valid. An item
        // removed from the chain also lives on here, which lets a test still ask for its place.
        m_items.push_back(std::make_unique<CountingItem>());
        m_items.back()->LoadModel("tst_link");
        return m_items.back().get();
    }
    void Fill(int32_t a_nCount)
    {
        for (int32_t i = 0; i < a_nCount; ++i) {
            // Inserting at the current count appends, so after Fill on an empty chain the index in
            // m_items equals the index in the chain. Later inserts at other indices break that
            // match.
            m_chain.InsertAt(NewItem(), m_chain.GetCount());
        }
    }
    int32_t Hangs() const
    {
        int32_t l_nHangs = 0;
        for (const auto& r_pItem : m_items) {
            l_nHangs += r_pItem->m_nHangs;
        }
        return l_nHangs;
    }
    // "P" on the parent, "<k>" on item k of the chain, "x" out of view, "-" hung nowhere.
    std::string Place(const CGuiObject* a_pItem) const
    {
        // An object without a model, one without an attachment and one whose attachment is of
        // another class all end with a null pointer here, because dynamic_cast gives null for the
        // last two.
        auto* l_pBehavior = a_pItem->m_pModel != nullptr ? dynamic_cast<CGuiAttachBehavior*>(
                                                               a_pItem->m_pModel->GetAttachBehavior(
                                                                   CGuiAttachBehavior::kTypeGuiAttach))
                                                         : nullptr;
        if (l_pBehavior == nullptr) {
            return "-";
        }
        // This test has to come before the parent tests: an item out of view is reported as "x"
        // whatever m_pParent still holds.
        if (l_pBehavior->IsDislodged()) {
            return "x";
        }
        if (a_pItem->m_pParent == &m_parent) {
            return "P";
        }
        for (int32_t i = 0; i < m_chain.GetCount(); ++i) {
            if (m_chain.GetAt(i) == a_pItem->m_pParent) {
                return std::to_string(i);
            }
        }
        // Reached when the item hangs on something that is neither the chain's parent nor an item
        // now in the chain, so a wrong hang shows up in the compared strings instead of passing
        // for a valid place.
        return "?";
    }
    std::vector<std::string> Places() const
    {
        std::vector<std::string> l_places;
        for (int32_t i = 0; i < m_chain.GetCount(); ++i) {
            l_places.push_back(Place(m_chain.GetAt(i)));
        }
        return l_places;
    }

    // Members are destroyed in reverse order: first the chain, then the items it points to, then
    // the parent they hang on. Reordering these declarations would let the chain or the items
    // outlive what they refer to.
    CGuiObject m_parent;
    std::vector<std::unique_ptr<CountingItem>> m_items;
    CGuiModelChain m_chain;
};

TEST_F(ModelChainTest, TheRestTransformIsReadFromTheParentsAttachNode)
{
    // "Queue" was written 5 pixels below the origin and model units are 100 pixels, so -5 becomes
    // -0.05.
    EXPECT_FLOAT_EQ(m_chain.m_vRestPosition.y, -0.05f);
    EXPECT_EQ(m_chain.m_nFirst, 0);
    EXPECT_EQ(m_chain.m_nLast, -1);
    EXPECT_EQ(m_chain.m_nRequestedEnd, -1);
    EXPECT_EQ(m_chain.m_sLinkNode, "NextLink");
}

TEST_F(ModelChainTest, InsertingIntoAnEmptyChainHangsTheItemOnTheAttachNode)
{
    CountingItem* l_pItem = NewItem();
    m_chain.InsertAt(l_pItem, 0);
    EXPECT_EQ(l_pItem->m_nHangs, 1);
    EXPECT_EQ(Places(), (std::vector<std::string>{"P"}));
}

TEST_F(ModelChainTest, EveryItemHangsOnItsPredecessorWithoutAWindow)
{
    Fill(3);
    // With items numbered by creation, the chain goes from 0 1 2 to 0 3 1 2, and the next insert
    // makes it 4 0 3 1 2. That is why index 2 holds m_items[3] and index 0 holds m_items[4] below.
    m_chain.InsertAt(NewItem(), 1);
    m_chain.InsertAt(NewItem(), 0);
    EXPECT_EQ(Places(), (std::vector<std::string>{"P", "0", "1", "2", "3"}));
    EXPECT_EQ(m_chain.GetAt(2), m_items[3].get());
    EXPECT_EQ(m_chain.GetAt(0), m_items[4].get());
}

TEST_F(ModelChainTest, SetFirstPastTheEndHangsNothingAndLeavesFirstAtTheLastItem)
{
    Fill(3);
    const int32_t l_nHangs = Hangs();
    // Three items have the last index 2, so 5 is brought down to 2. The unchanged hang count shows
    // that no item was moved for it.
    m_chain.SetFirst(5);
    EXPECT_EQ(Hangs(), l_nHangs);
    EXPECT_EQ(m_chain.m_nFirst, 2);
}

TEST_F(ModelChainTest, SetFirstHangsTheNewFirstOnTheParentAndTakesTheHeadOutOfView)
{
    Fill(5);
    m_chain.SetFirst(2);
    // Just item 0 is dislodged. Item 1 still hangs on item 0, so it reads "0" and not "x" although
    // it too lies before the new first item.
    EXPECT_EQ(Places(), (std::vector<std::string>{"x", "0", "P", "2", "3"}));
    m_chain.SetFirst(1);
    // Moving first back by one hangs item 1 on the parent and returns item 2 from the parent to
    // item 1, while the head stays out of view.
    EXPECT_EQ(Places(), (std::vector<std::string>{"x", "P", "1", "2", "3"}));
    m_chain.SetFirst(0);
    EXPECT_EQ(Places(), (std::vector<std::string>{"P", "0", "1", "2", "3"}));
}

TEST_F(ModelChainTest, ANegativeSetLastRecordsItsValueButCutsAsMinusOne)
{
    Fill(4);
    m_chain.SetLast(-7);
    EXPECT_EQ(m_chain.m_nRequestedEnd, -7);
    EXPECT_EQ(m_chain.m_nLast, -1);
    // The places after -7 are kept so that the call with -1 can be shown to give the same hangs:
    // the two calls differ in the recorded request alone.
    const std::vector<std::string> l_places = Places();
    m_chain.SetLast(-1);
    EXPECT_EQ(m_chain.m_nRequestedEnd, -1);
    EXPECT_EQ(m_chain.m_nLast, -1);
    EXPECT_EQ(Places(), l_places);
}

TEST_F(ModelChainTest, SetLastCutsAfterTheItemAndUndoesTheFormerCut)
{
    Fill(6);
    m_chain.SetLast(2);
    EXPECT_EQ(m_chain.m_nLast, 2);
    // A cut dislodges the one item after the last. Items 4 and 5 keep hanging on 3 and 4, so
    // moving the cut to 3 needs item 3 put back on item 2 and item 4 taken out.
    EXPECT_EQ(Places(), (std::vector<std::string>{"P", "0", "1", "x", "3", "4"}));
    m_chain.SetLast(3);
    EXPECT_EQ(m_chain.m_nLast, 3);
    EXPECT_EQ(Places(), (std::vector<std::string>{"P", "0", "1", "2", "x", "4"}));
    m_chain.SetLast(4);  // the second-last item: nothing to cut
    EXPECT_EQ(m_chain.m_nLast, 5);
    EXPECT_EQ(Places(), (std::vector<std::string>{"P", "0", "1", "2", "3", "4"}));
}

// One change to a chain with a window. m_nIndex is the place to insert at when m_bInsert is set,
// and the place to remove from otherwise.
struct WindowChangeCase {
    const char* m_pName;
    bool m_bInsert;
    int32_t m_nIndex;
};
void PrintTo(const WindowChangeCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ModelChainWindowTest : public ModelChainTest, public ::testing::WithParamInterface<WindowChangeCase> {};

TEST_P(ModelChainWindowTest, InsertAndRemoveKeepTheWindow)
{
    const WindowChangeCase& r_case = GetParam();
    Fill(8);
    // The window is 2 to 4 of eight items. It belongs to indices and not to items, so a change
    // before it slides items over its edges. Inserting at 0 makes the former item 1 the first
    // shown and cuts the former item 4; removing 0 makes the former item 3 the first and lets the
    // former item 5 in.
    m_chain.SetFirst(2);
    m_chain.SetLast(4);
    ASSERT_EQ(m_chain.m_nFirst, 2);
    ASSERT_EQ(m_chain.m_nLast, 4);
    if (r_case.m_bInsert) {
        m_chain.InsertAt(NewItem(), r_case.m_nIndex);
        EXPECT_EQ(m_chain.GetCount(), 9);
        // The new item is the last in m_items wherever it went in the chain, so back() finds it
        // for each insert case.
        EXPECT_EQ(m_chain.IndexOf(m_items.back().get()), r_case.m_nIndex);
    } else {
        // The pointer is fetched before the removal, since afterwards the same index names the
        // successor or nothing.
        CGuiObject* l_pGone = m_chain.GetAt(r_case.m_nIndex);
        EXPECT_EQ(m_chain.RemoveAt(r_case.m_nIndex), l_pGone);
        EXPECT_EQ(m_chain.GetCount(), 7);
        EXPECT_EQ(Place(l_pGone), "x");
        EXPECT_EQ(m_chain.IndexOf(l_pGone), -1);
    }
    EXPECT_EQ(m_chain.m_nFirst, 2);
    EXPECT_EQ(m_chain.m_nLast, 4);
    EXPECT_EQ(m_chain.m_nRequestedEnd, 4);
    // Removing leaves seven items and inserting nine, so index 5, the item just behind the window,
    // exists in both branches.
    const std::vector<std::string> l_places = Places();
    EXPECT_EQ(l_places[0], "x");
    EXPECT_EQ(l_places[2], "P");
    EXPECT_EQ(l_places[3], "2");
    EXPECT_EQ(l_places[4], "3");
    EXPECT_EQ(l_places[5], "x");
}

INSTANTIATE_TEST_SUITE_P(Changes, ModelChainWindowTest,
                         ::testing::Values(WindowChangeCase{"InsertAtTheFront", true, 0},
                                           WindowChangeCase{"InsertInTheWindow", true, 3},
                                           WindowChangeCase{"InsertAtTheEnd", true, 8},
                                           WindowChangeCase{"RemoveTheFront", false, 0},
                                           WindowChangeCase{"RemoveInTheWindow", false, 3},
                                           WindowChangeCase{"RemoveTheLast", false, 7}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ModelChainTest, RemovingReHangsTheSuccessorWhereTheRemovedItemHung)
{
    Fill(3);
    CGuiObject* l_pFirst = m_chain.RemoveAt(0);
    EXPECT_EQ(Place(l_pFirst), "x");
    EXPECT_EQ(Places(), (std::vector<std::string>{"P", "0"}));
    m_chain.RemoveAt(1);
    EXPECT_EQ(Places(), (std::vector<std::string>{"P"}));
    // One item is left, so index 1 is now past the end. An index outside the chain yields null.
    EXPECT_EQ(m_chain.RemoveAt(1), nullptr);
    EXPECT_EQ(m_chain.RemoveAt(-1), nullptr);
}

TEST_F(ModelChainTest, RemovingTheOnlyItemOfAWindowLeavesAnEmptyChainWithFirstZero)
{
    Fill(1);
    // The requested end lies beyond the single item. Once the chain is empty, m_nLast reads -1 as
    // in a new chain and does not keep the 3.
    m_chain.SetLast(3);
    m_chain.RemoveAt(0);
    EXPECT_EQ(m_chain.GetCount(), 0);
    EXPECT_EQ(m_chain.m_nFirst, 0);
    EXPECT_EQ(m_chain.m_nLast, -1);
}

TEST_F(ModelChainTest, TheExtentRunsFromTheFirstRootToTheLastLink)
{
    EXPECT_FLOAT_EQ(m_chain.GetExtent(), 0.0f);
    Fill(3);
    // The poses are brought up to date from the parent outwards. The items were appended by Fill,
    // so walking m_items visits a predecessor before the item that hangs on it.
    m_parent.m_pModel->Update(0.0f);
    for (const auto& r_pItem : m_items) {
        r_pItem->m_pModel->Update(0.0f);
    }
    // Three links of 20 pixels give 60. The extent is in pixels, unlike the rest position, which
    // is in model units.
    EXPECT_NEAR(m_chain.GetExtent(), 60.0f, 0.01f);
}

}  // namespace guimodelchain_test

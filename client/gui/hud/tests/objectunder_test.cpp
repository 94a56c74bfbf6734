// What a target picker learns about the GUI object under the pointer: the item in the grid cell
// under it, the creature of a portrait, the item of an equipment slot, and nothing for any other
// control.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientgui/guiequipmentbox.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/guiportraitbutton.h"
#include "clientworld/qdcitem.h"
#include "hudfixture.h"
#include "lumarin/gob.h"

namespace objectunder_test {

using hud_test::HudTest;

// The constructor registers this id with the app as an item.
constexpr uint32_t kItem = 0x80000100u;
// This id is never added to the app, so a lookup finds no object behind it.
constexpr uint32_t kGone = 0x80000177u;
// Ask puts this id and kind in place before a query, so finding them afterwards proves that
// nothing was answered. Neither equals an expected answer.
constexpr uint32_t kUntouchedId = 0x12345678u;
constexpr int32_t kUntouchedKind = -7;
// Where the grid's model stands (its top-left corner, GUI units).
constexpr float kGridX = 2.0f;
constexpr float kGridY = 5.0f;

// Holds one item known to the client and the two outputs of the last query.
class ObjectUnderTest : public HudTest {
public:
    ObjectUnderTest()
    {
        m_pItem = new CQDCItem(kItem, 0);
        EXPECT_EQ(App().AddClientObject(m_pItem), 0);
    }
    // The pointer over the centre of a cell of a grid standing at (kGridX, kGridY).
    void PointAtCell(int32_t a_nColumn, int32_t a_nRow)
    {
        // One GUI unit counts as 100 here, so the corner lies at (200, 500). Rows run downwards
        // while y grows upwards, hence the subtraction. Cell (0, 0) gives (216, 484).
        const int32_t l_nX = static_cast<int32_t>(kGridX * 100.0f) + a_nColumn * CGuiItemGrid::kCellPixels + 16;
        const int32_t l_nY = static_cast<int32_t>(kGridY * 100.0f) - a_nRow * CGuiItemGrid::kCellPixels - 16;
        m_pGui->OnMouseMove(l_nX, l_nY);
    }
    // PointAtCell assumes this same corner, so the position here and its arithmetic must change
    // together.
    static void GiveModel(CGuiObject& r_object)
    {
        r_object.m_pModel = new Gob();
        r_object.m_pModel->SetPosition(kGridX, kGridY, 0.0f);
    }
    // Resets both outputs first, so an answer left by an earlier call cannot pass for one of this
    // call.
    void Ask(CGuiObject* a_pObject)
    {
        m_oid = kUntouchedId;
        m_nKind = kUntouchedKind;
        CQDGuiInGame::ObjectUnderGuiObject(a_pObject, m_oid, m_nKind);
    }

    CQDCItem* m_pItem = nullptr;
    uint32_t m_oid = kUntouchedId;
    int32_t m_nKind = kUntouchedKind;
};

struct GridKindCase {
    const char* m_pName;
    uint32_t m_nKind;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of raw bytes.
void PrintTo(const GridKindCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.m_pName; }

class ObjectUnderGrid : public ObjectUnderTest, public ::testing::WithParamInterface<GridKindCase> {};

TEST_P(ObjectUnderGrid, TheItemInTheCellUnderThePointerIsTheTarget)
{
    CGuiItemGrid l_grid(4, 3, GetParam().m_nKind);
    GiveModel(l_grid);
    // Column 2, row 1. The later probes of (1, 1) and (2, 2) hit the neighbours to the left and
    // below, so an answer off by one cell would show.
    ASSERT_EQ(l_grid.PlaceItem(kItem, 2, 1, 0), 1);

    PointAtCell(2, 1);
    Ask(&l_grid);
    // Kind 6 goes with an item here, while a portrait's creature gets 5.
    EXPECT_EQ(m_nKind, 6);
    EXPECT_EQ(m_oid, kItem);

    // An empty cell, the cell beside the item, tells nothing.
    PointAtCell(1, 1);
    Ask(&l_grid);
    EXPECT_EQ(m_nKind, kUntouchedKind);
    EXPECT_EQ(m_oid, kUntouchedId);
    PointAtCell(2, 2);
    Ask(&l_grid);
    EXPECT_EQ(m_nKind, kUntouchedKind);
}

INSTANTIATE_TEST_SUITE_P(EveryItemGrid, ObjectUnderGrid,
                         ::testing::Values(GridKindCase{"InvM", itemkind::kPlain},
                                           GridKindCase{"InvO", itemkind::kOtherInventory},
                                           GridKindCase{"InvR", itemkind::kInventory},
                                           GridKindCase{"Ctnr", itemkind::kContainer},
                                           GridKindCase{"CtnO", itemkind::kOtherContainer},
                                           GridKindCase{"Bart", itemkind::kBarter},
                                           GridKindCase{"Stor", itemkind::kStore}),
                         [](const ::testing::TestParamInfo<GridKindCase>& r_info) {
                             return std::string(r_info.param.m_pName);
                         });

TEST_F(ObjectUnderTest, AGridWithoutAModelOrOfAnotherKindTellsNothing)
{
    CGuiItemGrid l_grid(4, 3, itemkind::kInventory);
    // The item lies under the pointer, so just the missing model can explain the first silence.
    ASSERT_EQ(l_grid.PlaceItem(kItem, 0, 0, 0), 1);
    PointAtCell(0, 0);
    Ask(&l_grid);
    EXPECT_EQ(m_nKind, kUntouchedKind) << "no model: no place on the screen";

    GiveModel(l_grid);
    // The model is now there and the pointer has not moved, which leaves the grid's kind as the
    // reason for no answer.
    l_grid.SetKind(itemkind::kGold);
    Ask(&l_grid);
    EXPECT_EQ(m_nKind, kUntouchedKind);
    EXPECT_EQ(m_oid, kUntouchedId);
}

TEST_F(ObjectUnderTest, APortraitNamesItsCreature)
{
    CGuiPortraitButton l_portrait;
    // The portrait gets neither a model nor a pointer position. The id it stores is enough.
    l_portrait.m_oidObject = hud_test::kPlayer;
    Ask(&l_portrait);
    EXPECT_EQ(m_nKind, 5);
    EXPECT_EQ(m_oid, hud_test::kPlayer);
}

TEST_F(ObjectUnderTest, AnEquipmentSlotNamesItsItemOnlyWhileTheClientKnowsIt)
{
    // Both equipment kinds must behave alike, and each pass starts with a fresh, empty box.
    for (const uint32_t l_nKind : {itemkind::kEquip, itemkind::kOtherEquip}) {
        CGuiEquipBox l_box;
        l_box.m_nKind = l_nKind;
        Ask(&l_box);
        EXPECT_EQ(m_nKind, kUntouchedKind) << "an empty slot";

        l_box.SetItem(kItem, 0);
        Ask(&l_box);
        EXPECT_EQ(m_nKind, 6);
        EXPECT_EQ(m_oid, kItem);

        // The slot still holds an id, but no client object answers to it, so the slot counts as
        // empty.
        l_box.SetItem(kGone, 0);
        Ask(&l_box);
        EXPECT_EQ(m_nKind, kUntouchedKind) << "an item the server took away";
        EXPECT_EQ(m_oid, kUntouchedId);
    }
}

TEST_F(ObjectUnderTest, AnyOtherControlAndNoControlTellNothing)
{
    CGuiObject l_plain;
    Ask(&l_plain);
    EXPECT_EQ(m_nKind, kUntouchedKind);
    EXPECT_EQ(m_oid, kUntouchedId);
    // A null control is a valid question and leaves the outputs alone.
    Ask(nullptr);
    EXPECT_EQ(m_nKind, kUntouchedKind);
}

}  // namespace objectunder_test

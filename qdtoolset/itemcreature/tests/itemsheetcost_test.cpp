// The item sheet's statistics and total cost, driven through its fields.
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <climits>
#include <ostream>
#include <vector>

#include "itemsheetfixture.h"
#include "qdtoolset/qdtitem.h"

namespace {

using qdv::test::ItemSheetFixture;

// One blueprint and the total expected for it. m_nStack and m_nAddCost go into the blueprint as
// they are.
struct CostCase {
    const char* m_pName;
    int32_t m_nBaseItem;
    std::vector<QDItemPropertyDef> m_properties;
    int m_nStack;
    int m_nAddCost;
    int32_t m_nTotal;
};

void PrintTo(const CostCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Makes a property that differs from the others just in its cost row and chance. As the cases
// show, row 0 alone is worth 1000, row 1 raises that to 2250 and row 2 takes 1000 off.
QDItemPropertyDef Cost(uint16_t a_nRow, uint8_t a_nChance = 100)
{
    return ItemSheetFixture::Property(0, 0, 1, a_nRow, a_nChance);
}

class ItemSheetCost : public ItemSheetFixture, public ::testing::WithParamInterface<CostCase> {};

TEST_P(ItemSheetCost, TotalCostFollowsPropertiesFloorMultiplierAndStack)
{
    const CostCase& l_case = GetParam();
    TQDItemTemplate l_blueprint;
    l_blueprint.BaseItem = l_case.m_nBaseItem;
    l_blueprint.SetModelType(0);
    l_blueprint.StackSize = static_cast<uint16_t>(l_case.m_nStack);
    l_blueprint.AddCost = l_case.m_nAddCost;
    for (const QDItemPropertyDef& l_property : l_case.m_properties) {
        l_blueprint.AddProperty(l_property);
    }
    TdlgItemEdit l_sheet(nullptr, false, nullptr, nullptr);
    // Loading alone has to compute the total, as no field is touched afterwards.
    l_sheet.LoadFromItem(l_blueprint);
    EXPECT_EQ(l_sheet.meCost->text(), QString::number(l_case.m_nTotal));
    EXPECT_EQ(l_sheet.meCost2->text(), l_sheet.meCost->text());
    // A fresh template, so the stored cost can come from nowhere but the sheet.
    TQDItemTemplate l_stored;
    l_sheet.StoreToItem(l_stored);
    EXPECT_EQ(l_stored.Cost, l_case.m_nTotal);
}

// The cases pin down the order of the steps. A sum of -1000 is raised to 0 before the additional 7
// is added, which gives 7. The multiplier 2 covers the base cost 5 and the properties but not the
// additional cost: 2 * 1005 + 3 = 2013. The stack multiplies everything, so 20 items with 100
// added make 2000. A property with a chance of 50 adds nothing, and a total too large for int32_t
// stops at INT32_MAX instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemSheetCost,
    ::testing::Values(CostCase{"PlusOneAndAHalfAdds2250", 0, {Cost(0), Cost(1)}, 1, 0, 2250},
                      CostCase{"MinusOneSubtracts1000", 0, {Cost(0), Cost(1), Cost(2)}, 1, 0, 1250},
                      CostCase{"OnlyAlwaysAppearingCount", 0, {Cost(0), Cost(1, 50)}, 1, 0, 1000},
                      CostCase{"NeverBelowZeroThenAddCost", 0, {Cost(2)}, 1, 7, 7},
                      CostCase{"MultiplierBeforeAddCost", 3, {Cost(0)}, 1, 3, 2 * (5 + 1000) + 3},
                      CostCase{"StackTimesTotal", 0, {}, 20, 100, 2000},
                      CostCase{"LargeCostsSaturate", 0, {Cost(3), Cost(3)}, 20, 0, INT32_MAX}),
    [](const ::testing::TestParamInfo<CostCase>& a_info) { return std::string(a_info.param.m_pName); });

class ItemSheetCostFields : public ItemSheetFixture {
protected:
    // The blueprint is local and gone when this returns, so the tests work with what the sheet
    // took over from it. Base item 1 is the weapon made of several parts and needs model type 2.
    std::unique_ptr<TdlgItemEdit> Load(int32_t a_nBaseItem, uint16_t a_nStack)
    {
        TQDItemTemplate l_blueprint;
        l_blueprint.BaseItem = a_nBaseItem;
        l_blueprint.SetModelType(a_nBaseItem == 1 ? 2 : 0);
        l_blueprint.StackSize = a_nStack;
        auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, nullptr);
        l_pSheet->LoadFromItem(l_blueprint);
        return l_pSheet;
    }
};

TEST_F(ItemSheetCostFields, StackOfTwentyFindsItsLevelFromTheStackedValue)
{
    auto l_pSheet = Load(0, 20);
    // Changing the value must recalculate cost and level by itself. The cost uses the full stack,
    // 100 * 20, while the level uses the smaller stack factor explained below.
    l_pSheet->udAddCost->setValue(100);
    EXPECT_EQ(l_pSheet->meCost->text(), QStringLiteral("2000"));
    // 100 x "ILRStackSize" 2 = 200: above 50 and 150, not above 1000.
    EXPECT_EQ(l_pSheet->meLevel->text(), QStringLiteral("3"));
    EXPECT_EQ(l_pSheet->meLore->text(), QStringLiteral("1"));
    EXPECT_EQ(l_pSheet->lStackRange->text(), QStringLiteral("(1 - 20)"));
}

TEST_F(ItemSheetCostFields, StackFieldRestoresAndClampsAndReadsOnlyForSingles)
{
    // Stored stacks outside 1 .. "Stacking" come back as the nearest allowed value.
    EXPECT_EQ(Load(0, 0)->eStackSize->text(), QStringLiteral("1"));
    EXPECT_EQ(Load(0, 99)->eStackSize->text(), QStringLiteral("20"));
    // The clamped size must also reach the stored item, not just the field.
    TQDItemTemplate l_stored;
    Load(0, 99)->StoreToItem(l_stored);
    EXPECT_EQ(l_stored.StackSize, 20);

    auto l_pSheet = Load(0, 5);
    l_pSheet->eStackSize->selectAll();
    // An empty field is allowed while the user is typing. The last good value, 5, comes back when
    // editing finishes.
    QTest::keyClick(l_pSheet->eStackSize, Qt::Key_Delete);
    EXPECT_TRUE(l_pSheet->eStackSize->text().isEmpty());
    // Key clicks alone do not finish editing, so the signal a user would cause with Return or by
    // leaving the field is sent by hand.
    Q_EMIT l_pSheet->eStackSize->editingFinished();
    EXPECT_EQ(l_pSheet->eStackSize->text(), QStringLiteral("5"));
    QTest::keyClicks(l_pSheet->eStackSize, QStringLiteral("5x7"));
    Q_EMIT l_pSheet->eStackSize->editingFinished();
    EXPECT_EQ(l_pSheet->eStackSize->text(), QStringLiteral("20")) << "\"57\" clamped to 20";

    auto l_pSingle = Load(1, 1);
    EXPECT_EQ(l_pSingle->lStackRange->text(), QStringLiteral("(1 - 1)"));
    // With a maximum stack of 1 there is nothing to choose, so both the field and its spin box are
    // locked.
    EXPECT_TRUE(l_pSingle->eStackSize->isReadOnly());
    EXPECT_FALSE(l_pSingle->udStackSize->isEnabled());
}

TEST_F(ItemSheetCostFields, WeaponShowsCriticalDamageAndWeight)
{
    auto l_pSheet = Load(1, 1);
    // Load gives the blueprint no weapon figures, so these texts have to come from the tables
    // behind base item 1.
    EXPECT_EQ(l_pSheet->meCritical->text(), QStringLiteral("19 - 20  (x2)"));
    EXPECT_EQ(l_pSheet->meDamage->text(), QStringLiteral("1d8"));
    EXPECT_EQ(l_pSheet->meWeight->text(), QStringLiteral("3.5"));
    EXPECT_EQ(l_pSheet->eDamageType->text(), QStringLiteral("#1032"));
    // Without "CritHitMult" the field keeps its text.
    auto l_pMisc = Load(0, 1);
    // The sheet is new, so keeping its text means the field stays empty.
    EXPECT_TRUE(l_pMisc->meCritical->text().isEmpty());
}

TEST_F(ItemSheetCostFields, TorsoBonusRoundsHalvesUp)
{
    // 2.4 and 2.5 lie on either side of the rounding limit: the first gives armour class 2 and the
    // second 3. Rounding halves to even would turn 2.5 into 2 and fail here.
    ASSERT_TRUE(WriteWorkFile("parts_chest.2da",
                              qdv::test::SheetTwoDA("COSTMODIFIER ACBONUS", "0 0 0\n1 10 2.4\n2 20 2.5\n")));
    ASSERT_TRUE(WriteWorkFile("armor.2da", qdv::test::SheetTwoDA("Cost", "0 1\n1 5\n2 10\n3 15\n")));
    struct Case {
        uint8_t m_nTorso;
        int32_t m_nArmor;
        int32_t m_nCost;
    };
    // The expected cost is the armor.2da row for the rounded class plus the part's COSTMODIFIER,
    // so torso 1 costs 10 + 10 = 20 and torso 2 costs 15 + 20 = 35.
    for (const Case& l_case : {Case{1, 2, 10 + 10}, Case{2, 3, 15 + 20}}) {
        TQDItemTemplate l_blueprint;
        l_blueprint.BaseItem = 2;
        l_blueprint.SetModelType(3);
        l_blueprint.m_pParts[kArmorTorsoPart] = l_case.m_nTorso;
        TdlgItemEdit l_sheet(nullptr, false, nullptr, nullptr);
        l_sheet.LoadFromItem(l_blueprint);
        EXPECT_EQ(l_sheet.ArmorClassFromTorso(), l_case.m_nArmor);
        EXPECT_EQ(l_sheet.meArmor->text(), QString::number(l_case.m_nArmor));
        EXPECT_EQ(l_sheet.meCost->text(), QString::number(l_case.m_nCost));
    }
}

}  // namespace

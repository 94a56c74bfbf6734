#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>

#include "inventoryfixture.h"
#include "qdtoolset/itemgeneratordialog.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtstores.h"

namespace {

using qdv::test::InventoryFixture;

class InventoryEditor : public InventoryFixture {
protected:
    // A creature container (instance form) with the named items in the backpack.
    std::unique_ptr<TQDContainer> Creature(std::initializer_list<const char*> a_backpack, bool a_bInstance = true)
    {
        auto l_pContainer = std::make_unique<TQDContainer>(TQDContainer::kCreature, a_bInstance);
        for (const char* l_pName : a_backpack) {
            auto l_pEntry = Entry(l_pName, a_bInstance);
            EXPECT_TRUE(l_pContainer->PlaceRef(l_pEntry, a_bInstance));
        }
        return l_pContainer;
    }
    static void Equip(TQDContainer& r_container, int32_t a_nSlot, const char* a_pName)
    {
        (*r_container.m_lEquipped)[static_cast<size_t>(a_nSlot)] = Entry(a_pName, r_container.IsInstance());
    }
};

TEST_F(InventoryEditor, AnEmptyContainerShowsOneRowNoSelectionAndDisabledFlags)
{
    auto l_pOwner = Creature({});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    EXPECT_EQ(l_dialog.dgBackpack->rowCount(), 1);
    EXPECT_EQ(l_dialog.SelectedEntry(), nullptr);
    EXPECT_FALSE(l_dialog.cbDropable->isEnabled());
    EXPECT_FALSE(l_dialog.cbPickpocketable->isEnabled());
    EXPECT_FALSE(l_dialog.cbDropable->isChecked());
    EXPECT_TRUE(l_dialog.IsUsable());
}

TEST_F(InventoryEditor, APaletteOnlyBaseItemIsNeitherDroppedNorDoubleClickedIntoTheBackpack)
{
    auto l_pOwner = Creature({});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    QTreeWidget* l_pTree = Pick(l_dialog, "pal70");
    EXPECT_FALSE(l_dialog.DropOnBackpack(l_pTree));
    l_dialog.tvItemsDblClick(l_pTree);
    EXPECT_TRUE(l_dialog.WorkingContainer()->m_lItems->empty());
    EXPECT_EQ(l_dialog.dgBackpack->rowCount(), 1);
    // The same drop with an ordinary item lands.
    EXPECT_TRUE(l_dialog.DropOnBackpack(Pick(l_dialog, "dagger")));
}

TEST_F(InventoryEditor, ANewEntryLandsLastAndBecomesCurrentAndSelected)
{
    auto l_pOwner = Creature({"crate", "ring"});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    ASSERT_TRUE(l_dialog.DropOnBackpack(Pick(l_dialog, "sword")));
    const TInventoryList& r_items = *l_dialog.WorkingContainer()->m_lItems;
    ASSERT_EQ(r_items.size(), 3u);
    EXPECT_TRUE(NameOf(r_items[2].get()).IsEqual(CResRef("sword")));
    EXPECT_EQ(l_dialog.dgBackpack->currentRow(), 2);
    EXPECT_EQ(l_dialog.dgBackpack->rowCount(), 4);
    EXPECT_EQ(l_dialog.SelectedEntry(), r_items[2].get());
    EXPECT_EQ(l_dialog.meSelectedName->toPlainText(), QStringLiteral("sword"));
    // The sword is placed beside the ring, ahead of it in the grid, yet listed last.
    EXPECT_GE(r_items[2]->m_nX, 0);
}

TEST_F(InventoryEditor, AFullContainerShowsTheContainersMessageThenTheEditorsAndAddsNothing)
{
    TQDContainer l_owner(TQDContainer::kItem, false);
    auto l_pBlock = Entry("block", false);
    ASSERT_TRUE(l_owner.PlaceRef(l_pBlock, false));
    TdlgInventory l_dialog(nullptr, false, TdlgInventory::kItem, 'm', &l_owner);
    m_prompter.Clear();
    EXPECT_FALSE(l_dialog.DropOnBackpack(Pick(l_dialog, "dagger")));
    const QStringList l_texts = m_prompter.Texts();
    ASSERT_EQ(l_texts.size(), 2);
    EXPECT_TRUE(l_texts[0].startsWith(QStringLiteral("#67202"))) << l_texts[0].toStdString();
    EXPECT_EQ(l_texts[1], QStringLiteral("#67314"));
    EXPECT_EQ(l_dialog.WorkingContainer()->m_lItems->size(), 1u);
    EXPECT_EQ(l_dialog.dgBackpack->rowCount(), 2);
}

TEST_F(InventoryEditor, DeletingTheSelectedEntryClearsTheNameAndTheFlags)
{
    auto l_pOwner = Creature({"sword"});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.SelectGridRow(l_dialog.dgBackpack, 0);
    ASSERT_NE(l_dialog.SelectedEntry(), nullptr);
    EXPECT_TRUE(l_dialog.cbDropable->isEnabled());
    l_dialog.cbPickpocketable->click();
    EXPECT_TRUE(l_dialog.DropOnTrash(l_dialog.dgBackpack));
    EXPECT_EQ(l_dialog.SelectedEntry(), nullptr);
    EXPECT_TRUE(l_dialog.meSelectedName->toPlainText().isEmpty());
    EXPECT_FALSE(l_dialog.cbDropable->isEnabled());
    EXPECT_FALSE(l_dialog.cbPickpocketable->isEnabled());
    EXPECT_FALSE(l_dialog.cbPickpocketable->isChecked());
    EXPECT_TRUE(l_dialog.WorkingContainer()->m_lItems->empty());
    // A palette node is no source the trash takes.
    EXPECT_FALSE(l_dialog.DropOnTrash(Pick(l_dialog, "sword")));
}

TEST_F(InventoryEditor, ABaseItem76StaysDroppable)
{
    auto l_pOwner = Creature({"undrop"});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.SelectGridRow(l_dialog.dgBackpack, 0);
    QDInventoryObjectRef* l_pEntry = l_dialog.SelectedEntry();
    ASSERT_NE(l_pEntry, nullptr);
    EXPECT_TRUE(l_dialog.cbDropable->isChecked());
    EXPECT_FALSE(l_dialog.cbDropable->isEnabled());
    EXPECT_NE(l_pEntry->m_nFlags & QDInventoryObjectRef::kDroppable, 0);
}

TEST_F(InventoryEditor, CancelAfterMovesBetweenSlotsAndBackpackLeavesTheOwnerAsItWas)
{
    auto l_pOwner = Creature({"sword", "ring"});
    Equip(*l_pOwner, 0, "helmet");
    TQDContainer l_before(TQDContainer::kCreature, true);
    l_before.CopyFrom(*l_pOwner);
    {
        TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
        l_dialog.SizeCategory = 2;
        l_dialog.SelectGridRow(l_dialog.dgBackpack, 0);
        ASSERT_TRUE(l_dialog.EquipFromBackpack(l_dialog.SlotImages[4]));
        ASSERT_TRUE(l_dialog.UnequipToBackpack(0));
        ASSERT_TRUE(l_dialog.EquipFromSlot(l_dialog.SlotImages[5], 4));
        ASSERT_FALSE(l_dialog.WorkingContainer()->IsEqual(l_before));
        l_dialog.mbCancel->click();
        EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(l_pOwner->IsEqual(l_before));
}

TEST_F(InventoryEditor, AnEntryNamingAMissingBlueprintSurvivesOkAndIsShownAsUnknown)
{
    TQDContainer l_owner(TQDContainer::kPlaceable, false);
    ASSERT_TRUE(l_owner.AddEntry(CResRef("hak_gem"), 0));
    ASSERT_TRUE(l_owner.AddEntry(CResRef("ring"), 0));
    l_owner.Relayout();
    TdlgInventory l_dialog(nullptr, false, TdlgInventory::kPlaceable, 'm', &l_owner);
    EXPECT_EQ(l_dialog.dgBackpack->rowCount(), 3);
    EXPECT_TRUE(l_dialog.dgBackpack->item(0, 1)->text().startsWith(QStringLiteral("hak_gem")));
    ASSERT_TRUE(l_dialog.DropOnBackpack(Pick(l_dialog, "sword")));
    l_dialog.mbOk->click();
    ASSERT_EQ(l_owner.m_lItems->size(), 3u);
    EXPECT_TRUE(NameOf((*l_owner.m_lItems)[0].get()).IsEqual(CResRef("hak_gem")));
    EXPECT_TRUE(NameOf((*l_owner.m_lItems)[2].get()).IsEqual(CResRef("sword")));
}

TEST_F(InventoryEditor, ACreatureContainerWithoutItsEquipmentIsReportedAndCannotBeEdited)
{
    TQDContainer l_owner(TQDContainer::kCreature, true);
    l_owner.m_lEquipped->resize(5);
    m_prompter.Clear();
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', &l_owner);
    EXPECT_FALSE(l_dialog.IsUsable());
    EXPECT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(l_dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(l_dialog.DropOnBackpack(Pick(l_dialog, "sword")));
    EXPECT_EQ(l_owner.m_lEquipped->size(), 5u);
}

TEST_F(InventoryEditor, ItemsDroppedToTheGroundReachTheOwnersListOnlyOnOk)
{
    TQDContainer l_owner(TQDContainer::kPlaceable, true);
    auto l_pEntry = Entry("ring", true);
    ASSERT_TRUE(l_owner.PlaceRef(l_pEntry, true));
    TDroppedItems l_dropped;
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kPlaceable, 'm', &l_dropped, nullptr, &l_owner);
    l_dialog.SelectGridRow(l_dialog.dgBackpack, 0);
    l_dialog.DropToGround();
    EXPECT_TRUE(l_dialog.WorkingContainer()->m_lItems->empty());
    EXPECT_EQ(l_dialog.SelectedEntry(), nullptr);
    EXPECT_TRUE(l_dropped.empty());
    l_dialog.mbOk->click();
    ASSERT_EQ(l_dropped.size(), 1u);
    EXPECT_TRUE(l_dropped[0]->TemplateResRef.IsEqual(CResRef("ring")));
    EXPECT_TRUE(l_owner.m_lItems->empty());
}

// ---- Equipment slots ----

using EquipSlots = InventoryEditor;

TEST_F(EquipSlots, ARingDoubleClickedGoesToSlot7ThenToSlot8)
{
    auto l_pOwner = Creature({"ring", "ring2"});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    for (int i = 0; i < 2; ++i) {
        l_dialog.SelectGridRow(l_dialog.dgBackpack, 0);
        l_dialog.dgBackpackDblClick();
        l_dialog.dgBackpackMouseUp();
    }
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(7)).IsEqual(CResRef("ring")));
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(8)).IsEqual(CResRef("ring2")));
    EXPECT_TRUE(l_dialog.WorkingContainer()->m_lItems->empty());
    // A mouse-up without a double click before it equips nothing.
    ASSERT_TRUE(l_dialog.DropOnBackpack(Pick(l_dialog, "helmet")));
    l_dialog.dgBackpackMouseUp();
    EXPECT_EQ(l_dialog.SlotEntry(0), nullptr);
}

TEST_F(EquipSlots, ANewClawReplacesTheOldWhichDisappears)
{
    auto l_pOwner = Creature({});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    ASSERT_TRUE(l_dialog.EquipFromPalette(l_dialog.SlotImages[14], CResRef("claw"), 2025));
    ASSERT_TRUE(l_dialog.EquipFromPalette(l_dialog.SlotImages[14], CResRef("claw2"), 2025));
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(14)).IsEqual(CResRef("claw2")));
    EXPECT_TRUE(l_dialog.WorkingContainer()->m_lItems->empty());
    // A natural slot never goes to the backpack.
    EXPECT_FALSE(l_dialog.UnequipToBackpack(14));
    // The helmet slot does not take a claw.
    EXPECT_FALSE(l_dialog.EquipFromPalette(l_dialog.SlotImages[0], CResRef("claw"), 2025));
}

TEST_F(EquipSlots, WithAFullBackpackAHelmetSwapIsRefusedAndBothHelmetsStay)
{
    auto l_pOwner = Creature({"crate", "crate", "crate", "crate", "crate", "crate"});
    Equip(*l_pOwner, 0, "helmet");
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    m_prompter.Clear();
    EXPECT_FALSE(l_dialog.EquipFromPalette(l_dialog.SlotImages[0], CResRef("helmet2"), 2025));
    EXPECT_TRUE(m_prompter.Texts().contains(QStringLiteral("#67314")));
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(0)).IsEqual(CResRef("helmet")));
    EXPECT_EQ(l_dialog.WorkingContainer()->m_lItems->size(), 6u);
}

TEST_F(EquipSlots, InInstanceModeUnequippingTheRightHandMovesTheLeftItemRight)
{
    auto l_pOwner = Creature({});
    Equip(*l_pOwner, 4, "sword");
    Equip(*l_pOwner, 5, "dagger");
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.SizeCategory = 2;
    ASSERT_TRUE(l_dialog.DropOnBackpack(l_dialog.SlotImages[4]));
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(4)).IsEqual(CResRef("dagger")));
    EXPECT_EQ(l_dialog.SlotEntry(5), nullptr);
    ASSERT_EQ(l_dialog.WorkingContainer()->m_lItems->size(), 1u);
    EXPECT_TRUE(NameOf((*l_dialog.WorkingContainer()->m_lItems)[0].get()).IsEqual(CResRef("sword")));
}

struct FeatCase {
    const char* m_pName;
    qdv::forms::Answer m_answer;
    bool m_bEquipped;
};
void PrintTo(const FeatCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class EquipSlotsFeats : public InventoryEditor, public ::testing::WithParamInterface<FeatCase> {};

TEST_P(EquipSlotsFeats, ArmourOfClassFiveWithoutItsFeatAsksAndYesGrantsTheFeat)
{
    const FeatCase& r_case = GetParam();
    auto l_pOwner = Creature({"plate"});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.FeatListGiven = true;
    l_dialog.FeatIds = {3};
    m_prompter.Clear();
    m_prompter.Answer(r_case.m_answer);
    l_dialog.SelectGridRow(l_dialog.dgBackpack, 0);
    EXPECT_EQ(l_dialog.EquipFromBackpack(l_dialog.SlotImages[1]), r_case.m_bEquipped);
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    // The feat's name follows the newline.
    EXPECT_TRUE(m_prompter.Texts()[0].startsWith(QStringLiteral("#9069\n"))) << m_prompter.Texts()[0].toStdString();
    EXPECT_EQ(l_dialog.SlotEntry(1) != nullptr, r_case.m_bEquipped);
    EXPECT_EQ(l_dialog.WorkingContainer()->m_lItems->size(), r_case.m_bEquipped ? 0u : 1u);
    const std::vector<uint16_t> l_expected = r_case.m_bEquipped ? std::vector<uint16_t>{3, 4} : std::vector<uint16_t>{3};
    EXPECT_EQ(l_dialog.FeatIds, l_expected);
    // The owner has not changed: the creature sheet takes the feats after OK.
    EXPECT_EQ((*l_pOwner->m_lEquipped)[1], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, EquipSlotsFeats,
                         ::testing::Values(FeatCase{"Yes", qdv::forms::Answer::kYes, true},
                                           FeatCase{"No", qdv::forms::Answer::kNo, false}),
                         [](const ::testing::TestParamInfo<FeatCase>& a_info) { return a_info.param.m_pName; });

TEST_F(EquipSlots, ACreatureWithTheRequiredFeatIsNotAsked)
{
    auto l_pOwner = Creature({});
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.FeatListGiven = true;
    l_dialog.FeatIds = {44};
    l_dialog.SizeCategory = 2;
    m_prompter.Clear();
    EXPECT_TRUE(l_dialog.EquipFromPalette(l_dialog.SlotImages[4], CResRef("keen"), 2025));
    EXPECT_TRUE(m_prompter.Texts().isEmpty());
}

TEST_F(EquipSlots, EmptyingTheHandsForAnLCreatureIsRefusedAndTheEntryStaysInTheBackpack)
{
    auto l_pOwner = Creature({"great"});
    Equip(*l_pOwner, 5, "dagger");
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.SizeCategory = 2;
    l_dialog.ModelKind = 'L';
    l_dialog.SelectGridRow(l_dialog.dgBackpack, 0);
    EXPECT_FALSE(l_dialog.EquipFromBackpack(l_dialog.SlotImages[4]));
    EXPECT_EQ(l_dialog.SlotEntry(4), nullptr);
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(5)).IsEqual(CResRef("dagger")));
    ASSERT_EQ(l_dialog.WorkingContainer()->m_lItems->size(), 1u);
    EXPECT_TRUE(NameOf((*l_dialog.WorkingContainer()->m_lItems)[0].get()).IsEqual(CResRef("great")));
    EXPECT_EQ(l_dialog.dgBackpack->rowCount(), 2);
}

TEST_F(EquipSlots, AFailedEmptyingOfTheHandsPutsBothHandsBackAndKeepsTheEntry)
{
    auto l_pOwner = Creature({"crate", "crate", "crate", "crate", "crate", "crate"});
    Equip(*l_pOwner, 4, "sword");
    Equip(*l_pOwner, 5, "dagger");
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.SizeCategory = 2;
    m_prompter.Clear();
    EXPECT_FALSE(l_dialog.EquipFromPalette(l_dialog.SlotImages[4], CResRef("halberd"), 2025));
    EXPECT_TRUE(m_prompter.Texts().contains(QStringLiteral("#67314")));
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(4)).IsEqual(CResRef("sword")));
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(5)).IsEqual(CResRef("dagger")));
    EXPECT_EQ(l_dialog.WorkingContainer()->m_lItems->size(), 6u);
}

// ---- Hand rules ----

struct HandCase {
    const char* m_pName;
    const char* m_pRight;
    const char* m_pLeft;
    const char* m_pDragged;
    int32_t m_nTarget;
    int32_t m_nSize;
    int32_t m_nVerdict;
    int32_t m_nSlot;
    int32_t m_nDifference;
    bool m_bSizeMessage;
};
void PrintTo(const HandCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class HandRules : public InventoryEditor, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandRules, TheVerdictAndTheSlotFollowTheHandsAndTheSizeDifference)
{
    const HandCase& r_case = GetParam();
    auto l_pOwner = Creature({});
    if (r_case.m_pRight != nullptr) {
        Equip(*l_pOwner, 4, r_case.m_pRight);
    }
    if (r_case.m_pLeft != nullptr) {
        Equip(*l_pOwner, 5, r_case.m_pLeft);
    }
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.SizeCategory = r_case.m_nSize;
    auto l_pEntry = Entry(r_case.m_pDragged, true);
    int32_t l_nSlot = r_case.m_nTarget;
    m_prompter.Clear();
    EXPECT_EQ(l_dialog.CheckEquip(l_pEntry.get(), l_nSlot), r_case.m_nVerdict);
    EXPECT_EQ(l_nSlot, r_case.m_nSlot);
    EXPECT_EQ(l_dialog.LastSizeDifference(), r_case.m_nDifference);
    EXPECT_EQ(m_prompter.Texts().contains(QStringLiteral("#67317")), r_case.m_bSizeMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandRules,
    ::testing::Values(
        HandCase{"DifferenceOneOnRightWithOnlyLeftEmptiesHands", nullptr, "dagger", "great", 4, 2, 3, 4, 1, false},
        HandCase{"PlusTwoRefusedRight", nullptr, nullptr, "giant", 4, 2, 0, 4, 2, true},
        HandCase{"PlusTwoRefusedLeft", "sword", nullptr, "giant", 5, 2, 0, 5, 2, true},
        HandCase{"MinusThreeRefused", nullptr, nullptr, "dagger", 4, 4, 0, 4, -3, true},
        HandCase{"BothEmptyWeaponOnLeftLandsRight", nullptr, nullptr, "sword", 5, 2, 1, 4, 0, false},
        HandCase{"BothEmptyOffHandOnRightLandsLeft", nullptr, nullptr, "shield", 4, 2, 1, 5, -1, false},
        HandCase{"RightHeldDaggerToLeftIsFree", "sword", nullptr, "dagger", 5, 2, 1, 5, -1, false},
        HandCase{"RightHeldWeaponToRightDisplaces", "sword", nullptr, "dagger", 4, 2, 2, 4, -1, false},
        HandCase{"RightHeldLargeWeaponTakesRight", "sword", nullptr, "great", 5, 2, 2, 4, 1, false},
        HandCase{"RightHeldLargeRightSendsOffHandLeftToEmptyHands", "great", nullptr, "shield", 4, 2, 3, 5, -1,
                 false},
        HandCase{"LeftHeldOffHandDisplacesLeft", nullptr, "dagger", "shield", 4, 2, 2, 5, -1, false},
        HandCase{"BothHeldPoleOfDifferenceOneEmptiesHands", "sword", "dagger", "halberd", 5, 2, 3, 4, 1, false},
        HandCase{"BothHeldPoleFittingDisplaces", "sword", "dagger", "halberd", 5, 3, 2, 4, 0, false},
        HandCase{"BothHeldWeaponKeepsItsSlot", "sword", "dagger", "dagger", 5, 2, 2, 5, -1, false},
        HandCase{"Shield57ForSize1Refused", nullptr, nullptr, "tower", 5, 1, 0, 5, 0, true},
        HandCase{"Shield57ForSize3Passes", nullptr, nullptr, "tower", 5, 3, 1, 5, 0, false},
        HandCase{"ShieldBesideALargeRightEmptiesHands", "great", nullptr, "shield", 5, 2, 3, 5, 0, false},
        HandCase{"OtherSlotsAreFreeOrDisplace", nullptr, nullptr, "helmet", 0, 2, 1, 0, 0, false}),
    [](const ::testing::TestParamInfo<HandCase>& a_info) { return a_info.param.m_pName; });

using HandRulesApplied = InventoryEditor;

TEST_F(HandRulesApplied, ADifferenceOneWeaponOnTheRightWithOnlyTheLeftHeldEmptiesTheLeftFirst)
{
    auto l_pOwner = Creature({});
    Equip(*l_pOwner, 5, "dagger");
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    l_dialog.SizeCategory = 2;
    ASSERT_TRUE(l_dialog.EquipFromPalette(l_dialog.SlotImages[4], CResRef("great"), 2025));
    EXPECT_TRUE(NameOf(l_dialog.SlotEntry(4)).IsEqual(CResRef("great")));
    EXPECT_EQ(l_dialog.SlotEntry(5), nullptr);
    ASSERT_EQ(l_dialog.WorkingContainer()->m_lItems->size(), 1u);
    EXPECT_TRUE(NameOf((*l_dialog.WorkingContainer()->m_lItems)[0].get()).IsEqual(CResRef("dagger")));
    EXPECT_EQ(l_dialog.SelectedSlot(), 4);
}

// ---- Store pages and prices ----

class StorePages : public InventoryEditor {
protected:
    void SetUp() override
    {
        InventoryEditor::SetUp();
        m_store.MarkUp = 100;
        m_store.MarkDown = 50;
        m_store.BlackMarket = 0;
        m_store.BM_MarkDown = 25;
    }
    std::unique_ptr<TdlgInventory> Open()
    {
        return std::make_unique<TdlgInventory>(nullptr, false, TdlgInventory::kStore, 'm', nullptr, &m_store, nullptr);
    }
    TQDStoreTemplate m_store;
};

TEST_F(StorePages, APotionDroppedOnTheArmorPageLandsOnPotionsWhichBecomesActive)
{
    auto l_pDialog = Open();
    EXPECT_EQ(l_pDialog->pcContents->currentWidget(), l_pDialog->StorePages[0]);
    ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, "potion")));
    EXPECT_EQ(l_pDialog->pcContents->currentWidget(), l_pDialog->StorePages[2]);
    EXPECT_EQ(l_pDialog->PageContainer(2)->m_lItems->size(), 1u);
    EXPECT_TRUE(l_pDialog->PageContainer(0)->m_lItems->empty());
    EXPECT_EQ(l_pDialog->StoreGrids[2]->rowCount(), 2);
    EXPECT_EQ(l_pDialog->SelectedEntry(), (*l_pDialog->PageContainer(2)->m_lItems)[0].get());
    EXPECT_TRUE(l_pDialog->cbInfinite->isEnabled());
}

TEST_F(StorePages, InfiniteMarksOnlyTheSelectedEntryAndDeletingItDisablesTheBox)
{
    auto l_pDialog = Open();
    ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, "potion")));
    ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, "potion3")));
    l_pDialog->cbInfinite->click();
    const TInventoryList& r_items = *l_pDialog->PageContainer(2)->m_lItems;
    EXPECT_EQ(r_items[0]->m_nFlags & QDInventoryObjectRef::kInfinite, 0);
    EXPECT_NE(r_items[1]->m_nFlags & QDInventoryObjectRef::kInfinite, 0);
    l_pDialog->SelectGridRow(l_pDialog->StoreGrids[2], 0);
    EXPECT_FALSE(l_pDialog->cbInfinite->isChecked());
    l_pDialog->SelectGridRow(l_pDialog->StoreGrids[2], 1);
    EXPECT_TRUE(l_pDialog->cbInfinite->isChecked());
    ASSERT_TRUE(l_pDialog->DropOnTrash(l_pDialog->StoreGrids[2]));
    EXPECT_FALSE(l_pDialog->cbInfinite->isEnabled());
    EXPECT_FALSE(l_pDialog->cbInfinite->isChecked());
    EXPECT_EQ(r_items.size(), 1u);
}

TEST_F(StorePages, CancelLeavesTheFivePagesAndOkWritesThem)
{
    {
        auto l_pDialog = Open();
        ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, "sword")));
        ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, "ring")));
        l_pDialog->mbCancel->click();
    }
    for (const auto& l_pStock : m_store.m_pStocks) {
        EXPECT_TRUE(l_pStock->m_lItems->empty());
    }
    auto l_pDialog = Open();
    ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, "sword")));
    ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, "ring")));
    l_pDialog->mbOk->click();
    EXPECT_EQ(m_store.m_pStocks[TQDStore::kWeapons]->m_lItems->size(), 1u);
    EXPECT_EQ(m_store.m_pStocks[TQDStore::kRings]->m_lItems->size(), 1u);
    EXPECT_EQ(m_store.MarkUp, 100);
}

TEST_F(StorePages, ABaseItemOfStorePanel7IsRefusedWithAMessage)
{
    auto l_pDialog = Open();
    m_prompter.Clear();
    EXPECT_FALSE(l_pDialog->DropOnStore(Pick(*l_pDialog, "odd")));
    EXPECT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(l_pDialog->pcContents->currentWidget(), l_pDialog->StorePages[0]);
    for (int i = 0; i < TdlgInventory::kPages; ++i) {
        EXPECT_TRUE(l_pDialog->PageContainer(i)->m_lItems->empty());
    }
}

struct PriceCase {
    const char* m_pName;
    const char* m_pItem;
    int32_t m_nMarkUp;
    int32_t m_nMarkDown;
    int32_t m_nBlackMarket;
    int32_t m_nBMMarkDown;
    const char* m_pSell;
    const char* m_pBuy;
    const char* m_pBMBuy;
};
void PrintTo(const PriceCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class StorePrices : public StorePages, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(StorePrices, TheSelectedItemShowsWhatTheStoreChargesAndPays)
{
    const PriceCase& r_case = GetParam();
    m_store.MarkUp = r_case.m_nMarkUp;
    m_store.MarkDown = r_case.m_nMarkDown;
    m_store.BlackMarket = r_case.m_nBlackMarket;
    m_store.BM_MarkDown = r_case.m_nBMMarkDown;
    auto l_pDialog = Open();
    ASSERT_TRUE(l_pDialog->DropOnStore(Pick(*l_pDialog, r_case.m_pItem)));
    EXPECT_EQ(l_pDialog->lSellValue->text(), QString::fromLatin1(r_case.m_pSell));
    EXPECT_EQ(l_pDialog->lBuyValue->text(), QString::fromLatin1(r_case.m_pBuy));
    EXPECT_EQ(l_pDialog->lBMBuyValue->text(), QString::fromLatin1(r_case.m_pBMBuy));
    EXPECT_EQ(l_pDialog->lBMBuy->isEnabled(), r_case.m_nBlackMarket != 0);
    EXPECT_EQ(l_pDialog->lBMBuyValue->isEnabled(), r_case.m_nBlackMarket != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePrices,
    ::testing::Values(PriceCase{"CostZeroSellsForOne", "potion", 100, 50, 0, 25, "1", "1", "1"},
                      PriceCase{"PlotItemIsFree", "plotpotion", 150, 50, 1, 25, "0", "0", "0"},
                      PriceCase{"HalfOfThreeBuysForOne", "potion3", 100, 50, 0, 25, "3", "1", "1"},
                      PriceCase{"BlackMarketOffReadsOne", "sword", 150, 70, 0, 40, "15", "7", "1"},
                      PriceCase{"BlackMarketOnPaysItsMarkDown", "potion10", 120, 70, 1, 40, "12", "7", "4"}),
    [](const ::testing::TestParamInfo<PriceCase>& a_info) { return a_info.param.m_pName; });

using StorePricesUnselected = StorePages;

TEST_F(StorePricesUnselected, WithoutASelectionTheLabelsRead0And1And1)
{
    auto l_pDialog = Open();
    EXPECT_EQ(l_pDialog->SelectedEntry(), nullptr);
    EXPECT_EQ(l_pDialog->lSellValue->text(), QStringLiteral("0"));
    EXPECT_EQ(l_pDialog->lBuyValue->text(), QStringLiteral("1"));
    EXPECT_EQ(l_pDialog->lBMBuyValue->text(), QStringLiteral("1"));
    EXPECT_FALSE(l_pDialog->cbInfinite->isEnabled());
}

}  // namespace

namespace {

// The random item templates go through the generator chooser on the editor's working copy: the
// owner sees the chooser's change only when the editor is confirmed.
TEST_F(InventoryEditor, RandomItemTemplatesChangeTheOwnerOnlyWithTheEditorsOk)
{
    auto l_pOwner = Creature({});
    if (l_pOwner->m_lRandomItems == nullptr) {
        l_pOwner->m_lRandomItems = std::make_unique<TRandomItemRefs>();
    }
    l_pOwner->m_lRandomItems->push_back(std::make_unique<CResRef>("loot"));
    TdlgInventory l_dialog(nullptr, true, TdlgInventory::kCreature, 'm', l_pOwner.get());
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pChooser = dynamic_cast<TdlgGeneratorChooser*>(a_pDialog);
        EXPECT_NE(l_pChooser, nullptr);
        if (l_pChooser == nullptr) {
            return static_cast<int>(QDialog::Rejected);
        }
        EXPECT_EQ(l_pChooser->Assigned().size(), 1u);
        QTest::mouseClick(l_pChooser->bRemoveAll, Qt::LeftButton);
        QTest::mouseClick(l_pChooser->bOk, Qt::LeftButton);
        return l_pChooser->result();
    });
    l_dialog.mbRandom->click();
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    ASSERT_NE(l_dialog.WorkingContainer()->m_lRandomItems, nullptr);
    EXPECT_TRUE(l_dialog.WorkingContainer()->m_lRandomItems->empty());
    EXPECT_EQ(l_pOwner->m_lRandomItems->size(), 1u);
    QTest::mouseClick(l_dialog.mbOk, Qt::LeftButton);
    EXPECT_TRUE(l_pOwner->m_lRandomItems->empty());
}

}  // namespace

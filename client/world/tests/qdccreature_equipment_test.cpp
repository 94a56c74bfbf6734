// The creature's equipment: which items its slots hold and who possesses them, how its hands hold
// their weapons (the model's weapon kind and weapon type byte), which items fit its hands, drawing
// and hiding held items, and the appearance rebuild that keeps its place, facing and animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcanimhands.h"
#include "clientvisuals/qdcpreload.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworldfixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"

namespace qdccreature_equipment_test {

// The creature's id lies below the item range, which starts at kFirstItem and grows upwards, so an
// item never takes the creature's id.
constexpr uint32_t kCreature = 0x80000200u;
constexpr uint32_t kFirstItem = 0x80000300u;

// Base items of the fixture: the rows the equipment rules name, and weapons of every wield.
enum BaseItem : uint32_t {
    kShortsword = 0,
    kSword = 1,
    kGreatsword = 2,
    kHuge = 3,
    kCrossbow = 6,
    kLongbow = 8,
    kHalberd = 10,
    kShield = 14,
    kTorch = 15,
    kDagger = 22,
    kMisc = 24,
    kThrowingAxe = 31,
    kTowerShield = 57,
    kSpear = 58,
    kSling = 61,
    // This row has wield 0 and size 5, exactly as kHuge has, yet the tests expect it to count as
    // fitting while kHuge is far too large. Its size must therefore not be used for comparison.
    kUnsized = 111,
    kUnknown = 150,
};
// One more than the highest row, kUnsized at 111. kUnknown at 150 lies past the end and so stands
// for a base item without a row.
constexpr int kBaseItems = 112;
// Weapon types that tell the hands apart.
constexpr uint8_t kSlashing = 3;
// 2 is also the weapon type the empty hands are expected to report, so a case that expects it
// proves a weapon was read only if the other hand holds a different type, as in the two weapon
// case.
constexpr uint8_t kPiercing = 2;

// Builds the table the size and wield rules read. Ids that have no row below stay as make_unique
// leaves them, so a test that uses a new base item needs a row here first.
std::unique_ptr<CQDBaseItemArray> WeaponTable()
{
    auto l_pItems = std::make_unique<CQDBaseItemArray>();
    l_pItems->m_nNumBaseItems = kBaseItems;
    l_pItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
    // The columns are id, wield, weapon type, size and ranged flag. The id is the index into the
    // array, so it must stay below kBaseItems. The rows of kTorch and kMisc are equal apart from
    // the id, which means that a different result for the two can only come from the id itself.
    const struct {
        uint32_t m_nId;
        uint8_t m_nWield;
        uint8_t m_nType;
        uint8_t m_nSize;
        uint8_t m_nRanged;
    } l_aRows[] = {
        {kShortsword, 0, kPiercing, 2, 0},
        {kSword, 0, kSlashing, 2, 0},
        {kGreatsword, 0, kSlashing, 3, 0},
        {kHuge, 0, kSlashing, 5, 0},
        {kCrossbow, 6, 2, 3, 1},
        {kLongbow, 5, 1, 3, 1},
        {kHalberd, 4, 5, 3, 0},
        {kShield, 7, 0, 2, 0},
        {kTorch, 0, 0, 1, 0},
        {kDagger, 1, kPiercing, 1, 0},
        {kMisc, 0, 0, 1, 0},
        {kThrowingAxe, 10, 3, 1, 1},
        {kTowerShield, 7, 0, 4, 0},
        {kSpear, 8, kPiercing, 3, 0},
        {kSling, 10, 2, 1, 1},
        {kUnsized, 0, 4, 5, 0},
    };
    for (const auto& r_row : l_aRows) {
        CQDBaseItem& r_item = l_pItems->m_pBaseItems[r_row.m_nId];
        r_item.m_nWeaponWield = r_row.m_nWield;
        r_item.m_nWeaponType = r_row.m_nType;
        r_item.m_nWeaponSize = r_row.m_nSize;
        r_item.m_nWeaponRanged = r_row.m_nRanged;
    }
    return l_pItems;
}

// Appearance rows: 0 a medium simple creature, 1 a large one, 2 without a size, 3 and 4 two more
// simple models and 5 one that may wear a cloak.
constexpr const char* kAppearanceTable =
    "   Label  MODELTYPE  RACE  perspace  HEIGHT  ENVMAP  SIZECATEGORY\n"
    "0  Medium  S  c_medium  0.5  1.8  ****  2\n"
    "1  Large  S  c_large  0.9  2.5  ****  3\n"
    "2  Unsized  S  c_medium  0.5  1.8  ****  ****\n"
    "3  Other  S  c_other  0.5  1.8  ****  2\n"
    "4  Missing  S  c_missing  0.5  1.8  ****  2\n"
    "5  Caped  SW  c_medium  0.5  1.8  ****  2\n";

// The creature's model as the hands-holding classes are: it keeps what the creature asks of its
// hands, and it has the animations it is told to have.
class HandsModel : public qdv::test::RecordingModel {
public:
    // Answers from the list the test fills in, which is empty at first. A test that wants a draw
    // animation has to put its number in m_aAnimations before the creature asks.
    int32_t HasAnimation(uint16_t a_nAnimation) override
    {
        for (uint16_t l_nAnimation : m_aAnimations) {
            if (l_nAnimation == a_nAnimation) {
                return 1;
            }
        }
        return 0;
    }
    // Reports success without hanging anything; the request is only written down. The scale is
    // ignored, so no test here can tell whether it was right.
    int32_t EquipItem(uint32_t a_oidItem, const CTavString& a_sNode, uint8_t a_nHand, float /*a_fScale*/) override
    {
        m_aEquips.push_back({a_oidItem, std::string(a_sNode.CStr()), a_nHand});
        return 1;
    }
    void SetHandDummies(const CResRef& /*a_cRight*/, const CResRef& /*a_cLeft*/) override { ++m_nDummiesSet; }
    void RemoveHandDummies() override { ++m_nDummiesRemoved; }

    // One request to a hand. Hand 0 is the left and hand 1 the right, as the ClearHands test
    // shows, and an item of QD_OBJECT_INVALID means the hand is emptied.
    struct Equip {
        uint32_t m_oidItem;
        std::string m_sNode;
        uint8_t m_nHand;
    };
    std::vector<uint16_t> m_aAnimations;
    std::vector<Equip> m_aEquips;
    // These two count calls and do not pair them up: hiding twice in a row gives 2, whether or not
    // the items were shown in between.
    int32_t m_nDummiesSet = 0;
    int32_t m_nDummiesRemoved = 0;
};

// Writes the smallest text model the creature needs: a root node with the model's own name and the
// two hand nodes, rhand and lhand, hanging from it. The name is repeated in the geometry and
// closing lines and must be the same in all of them.
std::string SimpleModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode dummy rhand\n parent " + a_sName + "\nendnode\nnode dummy lhand\n parent " +
           a_sName + "\nendnode\nendmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

class EquipmentTest : public qdv::test::ClientWorldTest {
protected:
    // The order matters. The logs, the resource manager, the rules and the appearance table are in
    // place before the creature is made, and the client's option and panel pointers are set by
    // then as well.
    void SetUp() override
    {
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        // Counted before the creature and its items exist, so that TearDown can compare against it
        // and notice engine objects a test left behind.
        m_nLiveObjects = Gob::CountLive();
        ASSERT_TRUE(m_install.MakeDir("override"));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        // Appearance row 4 names c_missing, which is not in this list, so no model file is written
        // for it.
        for (const char* l_pModel : {"c_medium", "c_large", "c_other"}) {
            const std::string l_sText = SimpleModel(l_pModel);
            ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_pModel + ".mdl", l_sText));
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pModel) + ".mdl", l_sText));
        }
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        // The global is a plain pointer to what m_pRules owns. TearDown sets it back to null
        // before the owner is reset, so it never points to a deleted object; g_pTavResMan is
        // handled in the same way.
        g_pRules = m_pRules.get();
        m_pRules->m_pBaseItemArray = WeaponTable();
        SetTable(&CQDTwoDimArrays::m_pAppearance, kAppearanceTable);
        In().m_pOptions = &m_options;
        In().m_pGuiInGame = &m_gui;
        ClearPreloadQueues();
        m_pCreature = Make<CQDCCreature>(kCreature);
        m_pCreature->m_nAppearanceType = 0;
    }
    // Takes things down in the reverse order of their use: the world's objects go first, while the
    // rules and resource manager they may still reach are alive, and only then the globals and
    // their owners.
    void TearDown() override
    {
        m_objects.clear();
        In().m_pOptions = nullptr;
        In().m_pGuiInGame = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        // By now the fixture's own objects are gone, so a higher count means that a test leaked
        // one. A test that creates engine objects by hand has to delete them before it ends.
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        // Deletes the first entry until none is left. The loop ends only because deleting a model
        // also takes it out of the registry, which is why it reads index 0 anew each time instead
        // of counting up.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        SetLumErrorLogPath("LM_ERROR.LOG");
    }

    // Loads a table from text and moves it into the member that a_pTable points to. The two
    // newlines leave two empty lines ahead of the column names, so a_sBody starts directly with
    // the names. A failed ASSERT leaves this helper alone and not the calling SetUp, which would
    // go on without the table.
    void SetTable(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, const std::string& a_sBody)
    {
        const std::string l_sText = "\n\n" + a_sBody;
        auto l_pTable = std::make_unique<C2DA>();
        ASSERT_EQ(l_pTable->Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
        m_pRules->GetTwoDimArrays()->*a_pTable = std::move(l_pTable);
    }

    // A client item of the base item, in the client's object array.
    CQDCItem* MakeItem(uint32_t a_nBaseItem)
    {
        // The id is kFirstItem plus the present number of objects, so it stays unique as long as
        // objects are added to m_objects and none is taken out during a test.
        return Make<CQDCItem>(kFirstItem + static_cast<uint32_t>(m_objects.size()), a_nBaseItem);
    }
    // Replaces the creature's model with a recording one. The creature owns it; the returned
    // pointer is good only until the creature gets another model or is destroyed.
    HandsModel* GiveHands()
    {
        auto l_pModel = std::make_unique<HandsModel>();
        HandsModel* l_pRaw = l_pModel.get();
        m_pCreature->m_pModel = std::move(l_pModel);
        return l_pRaw;
    }
    std::string Log()
    {
        // Lines may still sit in the log's buffer, so it is flushed before the file is read.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    qdv::test::TempInstall m_install;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    CQDClientOptions m_options;
    CQDGuiInGame m_gui;
    CQDCCreature* m_pCreature = nullptr;
    int32_t m_nLiveObjects = 0;
};

// ---- How the hands hold their weapons ----

constexpr uint32_t kEmpty = 0xFFFFFFFFu;
// kEmpty leaves the slot alone, while kAbsent fills it with an id that belongs to no item. Both
// lie far above kBaseItems, so neither can be mistaken for a row.
constexpr uint32_t kAbsent = 0xFFFFFFFEu;
// Written into the model's weapon type byte before the update. A case that expects it back shows
// that the style fell to 1 without the byte being touched, whereas truly empty hands do write a 2.
constexpr uint8_t kUnchanged = 0xEE;

struct StyleCase {
    const char* m_pName;
    uint32_t m_nRight;
    uint32_t m_nLeft;
    uint8_t m_nStyle;
    uint8_t m_nWeaponType;
};
void PrintTo(const StyleCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class AttackStyle : public EquipmentTest, public ::testing::WithParamInterface<StyleCase> {};

// Fills the slots directly and runs UpdateAttackStyle once, so the result depends on both hands
// together and not on the order in which they were filled.
TEST_P(AttackStyle, FollowsTheWieldAndSizeOfBothHands)
{
    const StyleCase& r_case = GetParam();
    HandsModel* l_pModel = GiveHands();
    l_pModel->m_nByte = kUnchanged;
    const auto l_place = [this](uint32_t a_nSlot, uint32_t a_nBaseItem) {
        if (a_nBaseItem == kAbsent) {
            // The slot names an item the client does not hold.
            m_pCreature->SetItemInSlot(a_nSlot, 0x80000999u);
        } else if (a_nBaseItem != kEmpty) {
            // SetItemInSlot stores only the id, so the update has to look the item up itself. That
            // lookup is what fails in the kAbsent cases.
            m_pCreature->SetItemInSlot(a_nSlot, MakeItem(a_nBaseItem)->m_idSelf);
        }
    };
    l_place(CQDCCreature::kSlotRightHand, r_case.m_nRight);
    l_place(CQDCCreature::kSlotLeftHand, r_case.m_nLeft);
    m_pCreature->UpdateAttackStyle();
    EXPECT_EQ(l_pModel->m_nWeaponKind, r_case.m_nStyle);
    EXPECT_EQ(l_pModel->m_nByte, r_case.m_nWeaponType);
}

// The creature is medium, size 2. A sword of size 2 is 0 larger and gives style 3; a greatsword of
// size 3 is 1 larger and gives 6 although its wield is 0; kHuge at 5 is 3 larger and falls back to
// 1. With two weapons the type is the left one's, but a dagger, wield 1, in the left hand changes
// nothing beside a sword. An unknown item counts as empty only in the left hand of a creature
// whose right hand is empty.
INSTANTIATE_TEST_SUITE_P(Hands, AttackStyle,
                         ::testing::Values(StyleCase{"EmptyHands", kEmpty, kEmpty, 1, 2},
                                           StyleCase{"ShieldOnly", kEmpty, kShield, 2, 2},
                                           StyleCase{"TorchOnly", kEmpty, kTorch, 1, 2},
                                           StyleCase{"UnknownLeftItem", kEmpty, kAbsent, 1, kUnchanged},
                                           StyleCase{"SwordAlone", kSword, kEmpty, 3, kSlashing},
                                           StyleCase{"SwordAndShield", kSword, kShield, 4, kSlashing},
                                           StyleCase{"TwoWeaponsTakeTheLeftType", kSword, kShortsword, 5, kPiercing},
                                           StyleCase{"OneHandedOnlyInTheLeft", kSword, kDagger, 3, kSlashing},
                                           StyleCase{"LeftTooLarge", kSword, kGreatsword, 1, kUnchanged},
                                           StyleCase{"UnknownLeftBesideASword", kSword, kAbsent, 1, kUnchanged},
                                           StyleCase{"OversizeWithWieldZero", kGreatsword, kEmpty, 6, kSlashing},
                                           StyleCase{"HalberdOneLarger", kHalberd, kEmpty, 8, 5},
                                           StyleCase{"SpearOneLarger", kSpear, kEmpty, 7, kPiercing},
                                           StyleCase{"Longbow", kLongbow, kEmpty, 9, 1},
                                           StyleCase{"Crossbow", kCrossbow, kEmpty, 10, 2},
                                           StyleCase{"ThrowingAxe", kThrowingAxe, kEmpty, 11, 3},
                                           StyleCase{"FarTooLarge", kHuge, kEmpty, 1, kUnchanged},
                                           StyleCase{"UnsizedBaseItem", kUnsized, kEmpty, 3, 4},
                                           StyleCase{"UnknownRightItem", kAbsent, kShield, 1, kUnchanged}),
                         [](const ::testing::TestParamInfo<StyleCase>& a_info) { return a_info.param.m_pName; });

// A creature may have no model yet when its slots are filled. The update has to return without
// touching one, and the slot keeps its item.
TEST_F(EquipmentTest, WithoutAModelNothingIsDerived)
{
    m_pCreature->SetItemInSlot(CQDCCreature::kSlotRightHand, MakeItem(kSword)->m_idSelf);
    m_pCreature->UpdateAttackStyle();
    EXPECT_EQ(m_pCreature->GetAnimBase(), nullptr);
}

// The fit is 0 when the item cannot be held, 2 for the sling and 1 for the other items that can.
// Code that tests it as a plain yes or no loses the sling's case.
struct FitCase {
    const char* m_pName;
    uint32_t m_nBaseItem;
    uint16_t m_nAppearance;
    int m_nFit;
};
void PrintTo(const FitCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class HandFit : public EquipmentTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(HandFit, TellsWhetherTheItemCanBeHeldAndHow)
{
    const FitCase& r_case = GetParam();
    m_pCreature->m_nAppearanceType = r_case.m_nAppearance;
    EXPECT_EQ(m_pCreature->GetHandFit(MakeItem(r_case.m_nBaseItem)), r_case.m_nFit);
}

// Sizes are compared with the creature's: a tower shield of size 4 is 1 above a large creature's 3
// and fits, but 2 above a medium one's 2 and does not. A greatsword of size 3 has no such margin:
// it fits at 3 and is refused at 2. A creature without a size is refused the tower shield. The
// torch fits and kMisc does not, although their rows are equal, so the torch is known by its id.
INSTANTIATE_TEST_SUITE_P(Items, HandFit,
                         ::testing::Values(FitCase{"UnknownBaseItem", kUnknown, 0, 0}, FitCase{"Shield", kShield, 0, 1},
                                           FitCase{"Torch", kTorch, 0, 1},
                                           FitCase{"TowerShieldOnALargeCreature", kTowerShield, 1, 1},
                                           FitCase{"TowerShieldOnAMediumCreature", kTowerShield, 0, 0},
                                           FitCase{"TowerShieldWithoutASize", kTowerShield, 2, 0},
                                           FitCase{"NoWeapon", kMisc, 0, 0}, FitCase{"Longbow", kLongbow, 0, 0},
                                           FitCase{"Crossbow", kCrossbow, 0, 0}, FitCase{"Sling", kSling, 0, 2},
                                           FitCase{"Sword", kSword, 0, 1}, FitCase{"Dagger", kDagger, 0, 1},
                                           FitCase{"GreatswordOnAMediumCreature", kGreatsword, 0, 0},
                                           FitCase{"GreatswordOnALargeCreature", kGreatsword, 1, 1},
                                           FitCase{"UnsizedBaseItem", kUnsized, 0, 1}),
                         [](const ::testing::TestParamInfo<FitCase>& a_info) { return a_info.param.m_pName; });

// A greatsword gives 3 - 2 = 1 and a dagger 1 - 2 = -1. The result 0 has two meanings: the sizes
// are equal, or there is nothing to compare, as for a null item, an unknown base item or kUnsized,
// whose 5 would otherwise give 3.
TEST_F(EquipmentTest, TheSizeDifferenceIsTheWeaponsSizeAboveTheCreatures)
{
    EXPECT_EQ(m_pCreature->GetWeaponSizeDifference(MakeItem(kGreatsword)), 1);
    EXPECT_EQ(m_pCreature->GetWeaponSizeDifference(MakeItem(kDagger)), -1);
    EXPECT_EQ(m_pCreature->GetWeaponSizeDifference(MakeItem(kUnsized)), 0);
    EXPECT_EQ(m_pCreature->GetWeaponSizeDifference(MakeItem(kUnknown)), 0);
    EXPECT_EQ(m_pCreature->GetWeaponSizeDifference(nullptr), 0);
}

// ---- Slots and possessors ----

TEST_F(EquipmentTest, ASwordMovedFromTheRightToTheLeftHandKeepsItsPossessor)
{
    GiveHands();
    CQDCItem* l_pSword = MakeItem(kSword);
    m_pCreature->EquipToHand(CQDCCreature::kSlotRightHand, l_pSword);
    EXPECT_EQ(l_pSword->m_oidPossessor, kCreature);
    // The left hand takes it first, then the right one lets it go: it stays the creature's.
    m_pCreature->EquipToHand(CQDCCreature::kSlotLeftHand, l_pSword);
    // Emptying a slot may clear the possessor only if no other hand still holds the same item.
    // Here the left slot already names the sword, so it stays the creature's.
    m_pCreature->EquipToHand(CQDCCreature::kSlotRightHand, static_cast<CQDCItem*>(nullptr));
    EXPECT_EQ(m_pCreature->GetItemInSlot(CQDCCreature::kSlotLeftHand), l_pSword->m_idSelf);
    EXPECT_EQ(m_pCreature->GetItemInSlot(CQDCCreature::kSlotRightHand), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pSword->m_oidPossessor, kCreature);
    // Back to the right hand in the other order.
    m_pCreature->EquipToHand(CQDCCreature::kSlotLeftHand, static_cast<CQDCItem*>(nullptr));
    EXPECT_EQ(l_pSword->m_oidPossessor, QD_OBJECT_INVALID) << "out of both hands";
    m_pCreature->EquipToHand(CQDCCreature::kSlotLeftHand, l_pSword);
    m_pCreature->EquipToHand(CQDCCreature::kSlotRightHand, l_pSword);
    // The shield pushes the sword out of the left slot while the right one still names it, so
    // replacing an item follows the same rule as emptying the slot.
    m_pCreature->EquipToHand(CQDCCreature::kSlotLeftHand, MakeItem(kShield));
    EXPECT_EQ(l_pSword->m_oidPossessor, kCreature);
    // UpdateAttackStyle is not called in this test, so EquipToHand itself must have brought the
    // weapon kind up to date from both slots.
    EXPECT_EQ(m_pCreature->GetAnimBase()->m_nWeaponKind, CQDCAnimBase::kWeaponOneHandedShield);
}

TEST_F(EquipmentTest, AReplacedItemLosesItsPossessorAndTheNewOneLeavesItsArea)
{
    CQDCItem* l_pOld = MakeItem(kMisc);
    CQDCItem* l_pNew = MakeItem(kMisc);
    // The new item starts out lying in an area. Equipping has to take it out of there, or it would
    // be in the area and in the slot at once.
    l_pNew->SetArea(Area());
    m_pCreature->EquipToHand(0x80, l_pOld);
    m_pCreature->EquipToHand(0x80, l_pNew);
    EXPECT_EQ(l_pOld->m_oidPossessor, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pNew->m_oidPossessor, kCreature);
    EXPECT_EQ(l_pNew->GetArea(), nullptr);
    EXPECT_EQ(m_pCreature->GetItemInSlot(0x80), l_pNew->m_idSelf);
    // The slot is logged as a decimal number: 0x80 is 128.
    EXPECT_NE(Log().find("EquipToHand 128"), std::string::npos);
    // The helmet's holder becomes the creature.
    CQDCItem* l_pHelmet = MakeItem(kMisc);
    m_pCreature->EquipToHand(CQDCCreature::kSlotHead, l_pHelmet);
    // The head slot sets the item's holder, a field separate from the possessor checked above.
    EXPECT_EQ(l_pHelmet->m_oidHolder, kCreature);
}

// A slot is named by exactly one bit within the equipment range. Bit 18 and bit 31 lie outside it,
// 0x3 has two bits set and 0 has none. Neither the slot nor the item may change, so the item gets
// no possessor.
TEST_F(EquipmentTest, BitsThatNameNoSlotStoreNothing)
{
    CQDCItem* l_pItem = MakeItem(kMisc);
    for (const uint32_t l_nBit : {0x40000u, 0x80000000u, 0x3u, 0u}) {
        m_pCreature->EquipToHand(l_nBit, l_pItem);
        m_pCreature->SetItemInSlot(l_nBit, l_pItem->m_idSelf);
        EXPECT_EQ(m_pCreature->GetItemInSlot(l_nBit), QD_OBJECT_INVALID) << l_nBit;
        EXPECT_EQ(l_pItem->m_oidPossessor, QD_OBJECT_INVALID) << l_nBit;
    }
    // Walks through the real slots as well, since a wrong bit might otherwise have been turned
    // into the index of a neighbouring one.
    for (int i = 0; i < CQDCCreature::kEquipmentSlots; ++i) {
        EXPECT_EQ(m_pCreature->GetItemInSlot(1u << i), QD_OBJECT_INVALID) << i;
    }
}

TEST_F(EquipmentTest, ANewChestOrCloakTakesOffTheAttachedObjects)
{
    for (const uint32_t l_nSlot : {CQDCCreature::kSlotChest, CQDCCreature::kSlotCloak}) {
        // Created with new and not kept in m_objects, because equipping is expected to remove it.
        // The second pass registers the same id again, which relies on the first having freed it.
        auto* l_pAttached = new qdv::test::TestObject(QD_OBJECT_TYPE_PLACEABLE, 0x80000500u);
        ASSERT_EQ(l_pAttached->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
        // The second id belongs to no object. It must not stop the clearing, and the list has to
        // end up empty all the same.
        m_pCreature->m_aoidAttachedObjects = {l_pAttached->m_idSelf, 0x80000501u};
        m_pCreature->EquipToHand(l_nSlot, MakeItem(kMisc));
        EXPECT_EQ(App().GetGameObject(0x80000500u), nullptr) << l_nSlot;
        EXPECT_TRUE(m_pCreature->m_aoidAttachedObjects.empty());
    }
}

// The same equip is done twice and differs only in whether the creature is the player's. The first
// leaves the refresh count at 0, the second raises it to exactly 1.
TEST_F(EquipmentTest, ThePlayersQuickBarFollowsItsEquipment)
{
    m_gui.m_pQuickBar = new CPanelQuickBar();
    m_pCreature->EquipToHand(0x80, MakeItem(kMisc));
    EXPECT_EQ(m_gui.m_pQuickBar->m_refreshCounts.m_nEquipState, 0) << "not the player's creature";
    App().SetPlayerCreatureId(kCreature);
    m_pCreature->EquipToHand(0x80, MakeItem(kMisc));
    EXPECT_EQ(m_gui.m_pQuickBar->m_refreshCounts.m_nEquipState, 1);
    // The bar's captions are engine texts: they go before the count of live objects.
    delete m_gui.m_pQuickBar;
    m_gui.m_pQuickBar = nullptr;
}

// ---- Drawing, clearing and hiding the held items ----

struct DrawCase {
    // The animations are those the model claims to have, which need not include the one the hand
    // wants. A fade state of 0 stands for a hidden creature.
    const char* m_pName;
    uint32_t m_nSlot;
    uint32_t m_nBaseItem;
    int32_t m_nFadeState;
    std::vector<uint16_t> m_aAnimations;
    // The overlay started; 0: the items hang at once.
    uint16_t m_nOverlay;
};
void PrintTo(const DrawCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DrawHandItem : public EquipmentTest, public ::testing::WithParamInterface<DrawCase> {};

// A draw has two ways to go. With an animation it starts an overlay, resets the fidget clock and
// leaves the items unhung and the weapon undrawn. Without one the items hang and the weapon counts
// as drawn before the call returns.
TEST_P(DrawHandItem, PlaysTheHandsDrawOrHangsTheItemsAtOnce)
{
    const DrawCase& r_case = GetParam();
    HandsModel* l_pModel = GiveHands();
    l_pModel->m_aAnimations = r_case.m_aAnimations;
    m_pCreature->m_nFadeState = r_case.m_nFadeState;
    // Any value but 0 would do; it makes the reset to 0 visible when the overlay starts.
    m_pCreature->m_nFidgetClock = 700;
    CQDCItem* l_pItem = MakeItem(r_case.m_nBaseItem);
    m_pCreature->SetItemInSlot(r_case.m_nSlot, l_pItem->m_idSelf);
    m_pCreature->DrawHandItem(r_case.m_nSlot, l_pItem);
    if (r_case.m_nOverlay != 0) {
        ASSERT_EQ(l_pModel->m_aOverlays.size(), 1u);
        EXPECT_EQ(l_pModel->m_aOverlays[0].first, r_case.m_nOverlay);
        EXPECT_EQ(l_pModel->m_aOverlays[0].second, 1);
        EXPECT_TRUE(l_pModel->m_aEquips.empty()) << "the draw's event hangs them";
        EXPECT_EQ(m_pCreature->m_nFidgetClock, 0u);
        EXPECT_EQ(m_pCreature->m_bWeaponDrawn, 0);
    } else {
        EXPECT_TRUE(l_pModel->m_aOverlays.empty());
        EXPECT_EQ(m_pCreature->m_bWeaponDrawn, 1);
        ASSERT_FALSE(l_pModel->m_aEquips.empty());
    }
}

// 246 draws with the right hand and 248 with the left. The longbow sits in the right slot but is
// drawn with 248. A sword with only 248 at hand does not borrow it and hangs at once. The hidden
// creature has both animations and still skips them.
INSTANTIATE_TEST_SUITE_P(
    Hands, DrawHandItem,
    ::testing::Values(DrawCase{"SwordInTheRightHand", CQDCCreature::kSlotRightHand, kSword, 1, {246, 248}, 246},
                      DrawCase{"LongbowDrawsLeft", CQDCCreature::kSlotRightHand, kLongbow, 1, {246, 248}, 248},
                      DrawCase{"ShieldInTheLeftHand", CQDCCreature::kSlotLeftHand, kShield, 1, {246, 248}, 248},
                      DrawCase{"NoDrawAnimation", CQDCCreature::kSlotRightHand, kSword, 1, {248}, 0},
                      DrawCase{"HiddenCreature", CQDCCreature::kSlotRightHand, kSword, 0, {246, 248}, 0}),
    [](const ::testing::TestParamInfo<DrawCase>& a_info) { return a_info.param.m_pName; });

TEST_F(EquipmentTest, ClearingTheHandsKeepsTheSlotsAndEmptiesTheModelsHands)
{
    HandsModel* l_pModel = GiveHands();
    CQDCItem* l_pSword = MakeItem(kSword);
    CQDCItem* l_pShield = MakeItem(kShield);
    // The slots are filled without EquipToHand in this test, so the possessors are set by hand for
    // ClearHands to have something to clear.
    l_pSword->SetPossessor(kCreature);
    l_pShield->SetPossessor(kCreature);
    m_pCreature->SetItemInSlot(CQDCCreature::kSlotRightHand, l_pSword->m_idSelf);
    m_pCreature->SetItemInSlot(CQDCCreature::kSlotLeftHand, l_pShield->m_idSelf);
    // The first flag clears the left hand and the second the right. Only the shield loses its
    // possessor, and the model gets a single request, with an invalid item for hand 0.
    m_pCreature->ClearHands(1, 0);
    EXPECT_EQ(l_pShield->m_oidPossessor, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pSword->m_oidPossessor, kCreature);
    ASSERT_EQ(l_pModel->m_aEquips.size(), 1u);
    EXPECT_EQ(l_pModel->m_aEquips[0].m_oidItem, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pModel->m_aEquips[0].m_nHand, 0);
    m_pCreature->ClearHands(0, 1);
    EXPECT_EQ(l_pSword->m_oidPossessor, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pModel->m_aEquips.back().m_nHand, 1);
    // The slot still names the sword after its possessor is gone, so a filled slot alone does not
    // prove that the creature possesses the item.
    EXPECT_EQ(m_pCreature->GetItemInSlot(CQDCCreature::kSlotRightHand), l_pSword->m_idSelf);
}

TEST_F(EquipmentTest, GesturesAndCastingHideTheHeldItemsUnlessTheSpellComesFromOne)
{
    HandsModel* l_pModel = GiveHands();
    CQDCItem* l_pWand = MakeItem(kMisc);
    m_pCreature->SetItemInSlot(CQDCCreature::kSlotRightHand, l_pWand->m_idSelf);
    m_pCreature->HideHeldItemsForGesture();
    EXPECT_EQ(l_pModel->m_nDummiesSet, 1);
    m_pCreature->m_oidCastObject = l_pWand->m_idSelf;
    // The item the spell comes from is in the right slot, so the held items stay visible and the
    // count remains 1. With an invalid cast object the same call raises it to 2.
    m_pCreature->HideHeldItemsForCasting();
    EXPECT_EQ(l_pModel->m_nDummiesSet, 1) << "the wand stays in the hand";
    m_pCreature->m_oidCastObject = QD_OBJECT_INVALID;
    m_pCreature->HideHeldItemsForCasting();
    EXPECT_EQ(l_pModel->m_nDummiesSet, 2);
    m_pCreature->ShowHeldItems();
    EXPECT_EQ(l_pModel->m_nDummiesRemoved, 1);
    // The animation control hides them for a cast and shows them after it.
    ASSERT_EQ(m_pCreature->PlayAnimation(17), 1);
    EXPECT_EQ(l_pModel->m_nDummiesSet, 3);
    m_pCreature->PlayAnimation(0);
    EXPECT_EQ(l_pModel->m_nDummiesRemoved, 2);
}

}  // namespace qdccreature_equipment_test

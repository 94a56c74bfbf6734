// The package screen on fixture tables: the rows offered to the class, a wizard's and a
// cleric's package taken over whole, Configure's gold and equipment only, tables that are not
// plain names, a missing table and the usable-skill mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/panelchargenpackage.h"

namespace chargen_test {
namespace {

// Fixture rows for one package screen. Wizard rows 1 and 2 share class 10 with rows 0 and 5 but
// carry a PlayerClass of 0 or an empty cell, so they must stay out of the offer. Row 5 points to
// its tables through a path, row 6 fills Associate for a druid, and row 4 sits at class 4's own
// number, the row Configure takes. Row numbers are what the tests compare with m_nStartingPackage,
// so inserting a row shifts the expectations.
constexpr const char* kPackages =
    "2DA V2.0\n\n"
    "   Label   ClassID  PlayerClass  Name  Description  School  Domain1  Domain2  Associate  SpellPref2DA  "
    "FeatPref2DA  SkillPref2DA    Gold  Equip2DA\n"
    "0  Wiz     10       1            9102  9103         1       ****     ****     3          qd_tspell     "
    "****         ****            55    qd_teq\n"
    "1  WizNpc  10       0            9120  9121         ****    ****     ****     ****       ****          "
    "****         ****            ****  ****\n"
    "2  WizNo   10       ****         9120  9121         ****    ****     ****     ****       ****          "
    "****         ****            ****  ****\n"
    "3  Cleric  2        1            9106  9107         ****    0        2        ****       ****          "
    "qd_tfeat     ****            10    ****\n"
    "4  Fight   4        1            9100  9101         ****    ****     ****     ****       ****          "
    "qd_pkfeat_fig  qd_pkskill_fig  77  qd_teq\n"
    "5  Wiz2    10       1            9120  9121         ****    ****     ****     ****       ../qd_tspell  "
    "****         ****            ****  ../qd_teq\n"
    "6  Druid   3        1            9126  9127         ****    ****     ****     2          ****          "
    "****         ****            ****  ****\n";

// Puts the fixture tables in the override folder and opens the main screen. Tests prepare the
// stats first, then call Open() for a class, press a button and read the outcome back from the
// stats, the character and m_stepResults.
class PackageTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        ASSERT_TRUE(m_install.WriteFile("override/packages.2da", kPackages));
        // Spell 0 is also one of the cantrips a wizard gets anyway and spell 2 is of the first
        // level, so this table can show both a cantrip being doubled and a spell being taken.
        ASSERT_TRUE(m_install.WriteFile("override/qd_tspell.2da",
                                        "2DA V2.0\n\n   Label  SpellIndex\n0  Acid   0\n1  Miss   2\n"));
        // Feats 0 and 5 are the same two that row 3's domains give, so a cleric meets each of them
        // twice.
        ASSERT_TRUE(m_install.WriteFile("override/qd_tfeat.2da",
                                        "2DA V2.0\n\n   Label  FeatIndex\n0  Alert  0\n1  Power  5\n"));
        // The names test what storing does to them: Sword_One has capitals, and the last has 25
        // letters where a resource name holds 16.
        ASSERT_TRUE(m_install.WriteFile("override/qd_teq.2da",
                                        "2DA V2.0\n\n   Label\n0  Sword_One\n1  demo_gem\n"
                                        "2  AVeryVeryVeryLongItemName\n"));
        Start();
        OpenMain();
    }
    // The class goes into the stats before the screen is made, because the rows offered depend on
    // it. Abilities that matter to a test are likewise set before this call.
    CPanelCharGenPackage& Open(uint8_t a_nClass)
    {
        Stats().SetClass(0, a_nClass);
        return OpenStep(new CPanelCharGenPackage(Main().m_oidCreature));
    }
    // Reads the starting items in their stored order, so comparisons check order and spelling as
    // well as content.
    std::vector<std::string> Equipment()
    {
        std::vector<std::string> l_names;
        for (const CResRef& r_cItem : Stats().m_acInventoryResources) {
            l_names.push_back(r_cItem.GetResRefStr().CStr());
        }
        return l_names;
    }
};

// One class and the table rows its screen should list, in table order; an empty vector means
// nothing is offered.
struct OfferCase {
    std::string name;
    uint8_t classId;
    std::vector<int32_t> rows;
};

// GoogleTest finds this by its name and signature and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const OfferCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class PackageOffer : public PackageTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(PackageOffer, ListsOnlyThePlayerRowsOfTheClass)
{
    CPanelCharGenPackage& r_screen = Open(GetParam().classId);
    EXPECT_EQ(r_screen.GetRows(), GetParam().rows);
    EXPECT_EQ(r_screen.m_list.GetItemCount(), static_cast<int32_t>(GetParam().rows.size()));
    const bool l_bAny = !GetParam().rows.empty();
    // The selection counts list entries, not table rows: for the fighter, entry 0 stands for row
    // 4. With nothing to offer it is -1 and OK is disabled.
    EXPECT_EQ(r_screen.m_list.GetSelection(), l_bAny ? 0 : -1);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), l_bAny ? 1 : 0);
}

// GoogleTest accepts only letters, digits and underscores in these names, hence RogueHasNone
// without spaces.
INSTANTIATE_TEST_SUITE_P(Classes, PackageOffer,
                         ::testing::Values(OfferCase{"Wizard", 10, {0, 5}}, OfferCase{"Fighter", 4, {4}},
                                           OfferCase{"RogueHasNone", 8, {}}),
                         [](const ::testing::TestParamInfo<OfferCase>& r_info) { return r_info.param.name; });

TEST_F(PackageTest, AWizardPackageTakesSchoolCantripsSpellsSlotsFamiliarGoldAndEquipment)
{
    Stats().SetINTBase(16);
    // Planted before the screen exists; without it the zero count after Open() would hold
    // trivially.
    Stats().AddKnownSpell(0, 2);
    CPanelCharGenPackage& r_screen = Open(10);
    EXPECT_EQ(Stats().GetNumKnownSpells(0, 1), 0) << "making the screen clears the spells";
    r_screen.OnOk();
    // Comparing the whole vector checks the code OK reports and also that it is reported just
    // once.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8008}));
    EXPECT_EQ(Stats().m_nStartingPackage, 0);
    EXPECT_EQ(Stats().GetSchool(0), 1);
    // Every cantrip of the rules' list, each once, in the list's order.
    const std::vector<int32_t> l_aCantrips = {0, 12, 13, 14, 15};
    ASSERT_EQ(Stats().GetNumKnownSpells(0, 0), l_aCantrips.size()) << "each cantrip is known once";
    for (uint8_t i = 0; i < l_aCantrips.size(); ++i) {
        EXPECT_EQ(Stats().GetKnownSpell(0, 0, i), l_aCantrips[i]) << int(i);
    }
    // The spell table lists two spells, but 0 counts among the cantrips, which leaves spell 2
    // alone at the first level.
    ASSERT_EQ(Stats().GetNumKnownSpells(0, 1), 1);
    EXPECT_EQ(Stats().GetKnownSpell(0, 1, 0), 2);
    ASSERT_GE(Stats().GetNumMemorizedSpells(0, 0), 1);
    // Bounded by both counts, since there may be fewer slots than the five cantrips.
    for (uint8_t i = 0; i < Stats().GetNumMemorizedSpells(0, 0) && i < l_aCantrips.size(); ++i) {
        EXPECT_EQ(Stats().GetMemorizedSpell(0, 0, i), l_aCantrips[i]) << "the slots take the cantrips in order";
    }
    // Two slots are needed here, one to hold the known spell and one to show that it is not
    // repeated; -1 marks an empty slot.
    ASSERT_GE(Stats().GetNumMemorizedSpells(0, 1), 2);
    EXPECT_EQ(Stats().GetMemorizedSpell(0, 1, 0), 2);
    EXPECT_EQ(Stats().GetMemorizedSpell(0, 1, 1), -1) << "one known spell fills one slot";
    EXPECT_EQ(Stats().m_nFamiliarType, 3);
    EXPECT_EQ(Main().GetCharacter()->m_nGold, 55u);
    // Stored names are lower case and cut at 16 characters, so the 25-letter name ends at "lon".
    EXPECT_EQ(Equipment(), (std::vector<std::string>{"sword_one", "demo_gem", "averyveryverylon"}));
}

TEST_F(PackageTest, AClericsDomainFeatIsAddedOnceEvenWhenTheFeatTableNamesIt)
{
    Stats().SetSTRBase(14);
    CPanelCharGenPackage& r_screen = Open(2);
    r_screen.OnOk();
    EXPECT_EQ(Stats().GetDomain1(0), 0);
    EXPECT_EQ(Stats().GetDomain2(0), 2);
    const std::vector<uint16_t>& r_feats = Stats().m_aFeats;
    // Counting rather than searching is what catches a double: adding the feat for the domain and
    // again for the table would give 2.
    EXPECT_EQ(std::count(r_feats.begin(), r_feats.end(), uint16_t{0}), 1) << "the air domain's feat";
    EXPECT_EQ(std::count(r_feats.begin(), r_feats.end(), uint16_t{5}), 1) << "the war domain's feat";
    EXPECT_EQ(Main().GetCharacter()->m_nGold, 10u);
}

TEST_F(PackageTest, ADruidPackageGivesAnAnimalCompanionAndNoFamiliar)
{
    CPanelCharGenPackage& r_screen = Open(3);
    r_screen.OnOk();
    // The same Associate column feeds two fields: row 0's 3 became the wizard's familiar, while
    // row 6's 2 becomes the druid's companion and leaves the familiar at -1, meaning none.
    EXPECT_EQ(Stats().m_nCompanionType, 2);
    EXPECT_EQ(Stats().m_nFamiliarType, -1);
    // The package is kept as its table row, 6, not as the class id 3 or the list position 0.
    EXPECT_EQ(Stats().m_nStartingPackage, 6);
}

TEST_F(PackageTest, ConfigureTakesOnlyGoldAndEquipmentOfTheClassRow)
{
    CPanelCharGenPackage& r_screen = Open(4);
    // Read after the screen is made and before Configure, so the comparison below covers only what
    // Configure does.
    const uint16_t l_nPoints = Stats().m_nSkillPoints;
    r_screen.OnConfigure();
    // Configure reports 0, which sets it apart from OK's 0x8008 and the 3 of a cancel.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0}));
    EXPECT_EQ(Stats().m_nStartingPackage, 4);
    EXPECT_EQ(Main().GetCharacter()->m_nGold, 77u);
    EXPECT_EQ(Equipment(), (std::vector<std::string>{"sword_one", "demo_gem", "averyveryverylon"}));
    // Row 4 does name a feat table, so an empty list shows that Configure passed it over.
    EXPECT_TRUE(Stats().m_aFeats.empty());
    EXPECT_EQ(Stats().m_nSkillPoints, l_nPoints) << "the skill points wait for the skill screen";
    EXPECT_GT(l_nPoints, 0) << "a first-level character's points";
}

TEST_F(PackageTest, TablesThatAreNotPlainNamesAreNotRead)
{
    // A starting value other than zero tells "left alone" apart from "reset to 0" when the row's
    // gold cell is empty.
    Main().GetCharacter()->m_nGold = 5;
    CPanelCharGenPackage& r_screen = Open(10);
    // The second entry of the wizard's list is row 5, whose spell and equipment tables are given
    // as paths.
    r_screen.m_list.m_tabs.Select(1);
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8008}));
    // A qd_teq table does exist in the override folder, so an empty list means that the name with
    // a path was refused, not that a file was lacking.
    EXPECT_TRUE(Equipment().empty());
    EXPECT_EQ(Stats().GetNumKnownSpells(0, 1), 0);
    EXPECT_EQ(Main().GetCharacter()->m_nGold, 5u) << "an empty gold cell changes nothing";
    // Letters of either case, digits and underscores pass, up to 16 characters; the last name is
    // exactly that long.
    for (const char* l_pName : {"qd_teq", "QD_Pk_2", "abcdefghijklmnop"}) {
        EXPECT_TRUE(CPanelCharGenPackage::IsPlainTableName(l_pName)) << l_pName;
    }
    // The fourth name has 17 characters, one too many. The others fail for being empty or for a
    // dot, slash, colon or space.
    for (const char* l_pName : {"", "../qd_teq", "a/b", "abcdefghijklmnopq", "c:x", "a b"}) {
        EXPECT_FALSE(CPanelCharGenPackage::IsPlainTableName(l_pName)) << l_pName;
    }
}

TEST_F(PackageTest, TheUsableSkillMaskFollowsTheClassesAndTheRanks)
{
    CPanelCharGenPackage& r_screen = Open(4);
    r_screen.OnOk();
    // Untrained skills the fighter may use are usable; animal empathy (trained only, no rank) is not.
    EXPECT_FALSE(Stats().IsSkillUsable(0));
    EXPECT_TRUE(Stats().IsSkillUsable(3));
    // The mask is worked out again from the stats by the call that follows, so the rank has to be
    // set before it.
    Stats().SetSkillRank(0, 1);
    CPanelCharGenPackage::UpdateUsableSkills(Stats());
    EXPECT_TRUE(Stats().IsSkillUsable(0)) << "a rank makes a trained skill usable";
}

TEST_F(PackageTest, CancelAndEscapeCloseWithNoPackage)
{
    // Each line opens a screen of its own, so the two ways out must each report 3 once.
    Open(10).OnPackageCancel();
    EXPECT_TRUE(Open(10).OnEscape());
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{3, 3}));
}

TEST_F(PackageTest, TheStartingEquipmentIsHeldToWhatTheFileCanCount)
{
    // Fills the list to its limit; the next add must return false and leave the size unchanged.
    for (size_t i = 0; i < CQDCCreatureStatsFull::kMaxStartingEquipment; ++i) {
        ASSERT_TRUE(Stats().AddStartingEquipment(CResRef("demo_gem")));
    }
    EXPECT_FALSE(Stats().AddStartingEquipment(CResRef("demo_gem")));
    EXPECT_EQ(Stats().m_acInventoryResources.size(), CQDCCreatureStatsFull::kMaxStartingEquipment);
}

// Stands apart from PackageTest because its packages file must be unreadable as a table from the
// start: the text lacks the 2DA header.
class MissingPackagesTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        ASSERT_TRUE(m_install.WriteFile("override/packages.2da", "not a table"));
        Start();
        OpenMain();
    }
};

TEST_F(MissingPackagesTest, LeavesTheListEmptyAndOkDoingNothing)
{
    auto& r_screen = OpenStep(new CPanelCharGenPackage(Main().m_oidCreature));
    EXPECT_EQ(r_screen.m_list.GetItemCount(), 0);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    // With no entry to take, OK reports nothing, so the screen can still be cancelled and the 3
    // below is the only result.
    r_screen.OnOk();
    EXPECT_TRUE(m_stepResults.empty());
    r_screen.OnPackageCancel();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{3}));
}

}  // namespace
}  // namespace chargen_test

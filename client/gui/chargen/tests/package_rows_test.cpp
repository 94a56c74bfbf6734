// The demo's own packages: the row a class configured by hand takes (its class id) is that class's
// default package, so every class starts with its own gold and equipment, a hand-configured cleric
// is recommended the cleric's domains, and a class taken as a second class recommends from its own
// row too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/panelchargendomain.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenpackage.h"
#include "clientchargen/panelchargenskills.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiman.h"
#include "tavbase/twoda.h"

namespace chargen_test {
namespace {

struct OwnPackageCase {
    std::string name;
    uint8_t classId;
    uint32_t gold;
    std::vector<std::string> equipment;
};

void PrintTo(const OwnPackageCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class PackageRowsOfTheData : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        OpenMain();
    }
    // A human of the first level in one class, as the class step leaves it.
    void MakeFirstLevel(uint8_t a_nClass)
    {
        CQDCCreatureStatsFull& r_stats = Stats();
        r_stats.m_nRace = 6;
        r_stats.m_nNumClasses = 1;
        r_stats.m_nLevelUpClass = 0;
        r_stats.SetClass(0, a_nClass);
        r_stats.SetClassLevel(0, 1);
        r_stats.SetWISBase(16);
        r_stats.SetINTBase(12);
        r_stats.UpdateMemorizedSlotCounts();
    }
    template <class T>
    T* PackageRowsTop() const
    {
        CGuiMan* l_pGui = GetGuiMan();
        return l_pGui != nullptr ? dynamic_cast<T*>(l_pGui->GetTopPanel()) : nullptr;
    }
    std::vector<std::string> PackageRowsEquipment()
    {
        std::vector<std::string> l_names;
        for (const CResRef& r_cItem : Stats().m_acInventoryResources) {
            l_names.push_back(r_cItem.GetResRefStr().CStr());
        }
        return l_names;
    }
    // Opens the package screen from the main screen and configures by hand.
    void ConfigureByHand(uint8_t a_nClass)
    {
        MakeFirstLevel(a_nClass);
        Main().OnPackages();
        auto* l_pPackage = PackageRowsTop<CPanelCharGenPackage>();
        ASSERT_NE(l_pPackage, nullptr);
        l_pPackage->OnConfigure();
        ASSERT_NE(PackageRowsTop<CPanelCharGenSkills>(), nullptr) << "Configure opens the skill screen";
    }
};

class ConfigureTakesTheClassesOwnPackage : public PackageRowsOfTheData,
                                           public ::testing::WithParamInterface<OwnPackageCase> {};

TEST_P(ConfigureTakesTheClassesOwnPackage, GoldAndEquipment)
{
    ConfigureByHand(GetParam().classId);
    EXPECT_EQ(Stats().m_nStartingPackage, GetParam().classId);
    EXPECT_EQ(Main().GetCharacter()->m_nGold, GetParam().gold);
    EXPECT_EQ(PackageRowsEquipment(), GetParam().equipment);
    C2DA l_packages(CResRef("Packages"));
    ASSERT_NE(l_packages.Load2DArray(), 0);
    int32_t l_nClass = -1;
    ASSERT_NE(l_packages.GetINTEntry(GetParam().classId, CTavString("ClassID"), l_nClass), 0);
    EXPECT_EQ(l_nClass, GetParam().classId) << "the row configured is a package of the class";
}

INSTANTIATE_TEST_SUITE_P(
    PlayerClasses, ConfigureTakesTheClassesOwnPackage,
    ::testing::Values(OwnPackageCase{"Barbarian", 0, 100, {"demo_sword", "demo_charm"}},
                      OwnPackageCase{"Bard", 1, 90, {"demo_gem"}},
                      OwnPackageCase{"Cleric", 2, 80, {"demo_charm"}},
                      OwnPackageCase{"Druid", 3, 40, {"demo_charm"}},
                      OwnPackageCase{"Fighter", 4, 120, {"demo_sword", "demo_charm"}},
                      OwnPackageCase{"Monk", 5, 20, {"demo_gem"}},
                      OwnPackageCase{"Paladin", 6, 100, {"demo_sword", "demo_charm"}},
                      OwnPackageCase{"Ranger", 7, 80, {"demo_sword", "demo_charm"}},
                      OwnPackageCase{"Rogue", 8, 90, {"demo_gem"}},
                      OwnPackageCase{"Sorcerer", 9, 40, {"demo_charm", "demo_gem"}},
                      OwnPackageCase{"Wizard", 10, 40, {"demo_charm", "demo_gem"}}),
    [](const ::testing::TestParamInfo<OwnPackageCase>& a_info) { return a_info.param.name; });

TEST_F(PackageRowsOfTheData, AHandConfiguredClericIsRecommendedTheClericsDomains)
{
    ConfigureByHand(2);
    auto* l_pSkills = PackageRowsTop<CPanelCharGenSkills>();
    ASSERT_NE(l_pSkills, nullptr);
    l_pSkills->OnRecommend();
    l_pSkills->OnOk();
    auto* l_pFeats = PackageRowsTop<CPanelCharGenFeats>();
    ASSERT_NE(l_pFeats, nullptr);
    l_pFeats->OnRecommend();
    l_pFeats->OnOk();
    auto* l_pDomains = PackageRowsTop<CPanelCharGenDomain>();
    ASSERT_NE(l_pDomains, nullptr) << "a cleric's feats lead to its domains";
    l_pDomains->OnRecommend();
    EXPECT_EQ(l_pDomains->GetChosenDomain(0), 0);
    EXPECT_EQ(l_pDomains->GetChosenDomain(1), 2);
    EXPECT_EQ(l_pDomains->m_okButton.IsEnabled(), 1);
}

// A fighter levelling into another class: the level-up screens recommend from the default package
// the class table names for that class, which must be the class's first package.
TEST_F(PackageRowsOfTheData, EveryClassesDefaultPackageIsOneOfItsOwn)
{
    C2DA l_packages(CResRef("Packages"));
    ASSERT_NE(l_packages.Load2DArray(), 0);
    ASSERT_NE(g_pRules, nullptr);
    // The base classes 0 to 11; the prestige classes further down take a base class's package.
    constexpr uint8_t kBaseClasses = 12;
    for (uint8_t l_nClass = 0; l_nClass < kBaseClasses && l_nClass < g_pRules->m_nNumClasses; ++l_nClass) {
        MakeFirstLevel(4);
        CQDCCreatureStatsFull& r_stats = Stats();
        r_stats.m_nNumClasses = 2;
        r_stats.SetClass(1, l_nClass);
        r_stats.SetClassLevel(1, 1);
        r_stats.m_nLevelUpClass = 1;
        const int32_t l_nRow = CPanelCharGenClassStep::PackageRow(r_stats);
        EXPECT_EQ(l_nRow, l_nClass) << "class " << int{l_nClass};
        EXPECT_EQ(chargen::PreferencePackageRow(r_stats), l_nRow) << "class " << int{l_nClass};
        int32_t l_nOwner = -1;
        EXPECT_NE(l_packages.GetINTEntry(l_nRow, CTavString("ClassID"), l_nOwner), 0) << "class " << int{l_nClass};
        EXPECT_EQ(l_nOwner, l_nClass) << "class " << int{l_nClass};
        // The server's automatic level-up falls back to the class's first row: the same one.
        for (int32_t l_nEarlier = 0; l_nEarlier < l_nRow; ++l_nEarlier) {
            int32_t l_nEarlierClass = -1;
            l_packages.GetINTEntry(l_nEarlier, CTavString("ClassID"), l_nEarlierClass);
            EXPECT_NE(l_nEarlierClass, l_nClass) << "row " << l_nEarlier << " comes first for class " << int{l_nClass};
        }
    }
}

}  // namespace
}  // namespace chargen_test

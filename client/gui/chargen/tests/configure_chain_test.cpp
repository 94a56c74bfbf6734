// The end of a package configured by hand: the familiar or companion screen, the chain's last, ends
// with the same code as the package screen's hand-over to the skills; the main screen takes it as
// the end and opens no second skill screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientchargen/panelchargendomain.h"
#include "clientchargen/panelchargenfamiliar.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenmain.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenspells.h"
#include "domain_fixture.h"

namespace chargen_test {
namespace {

struct ConfigureChainCase {
    std::string name;
    uint8_t classId;
};

void PrintTo(const ConfigureChainCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class ConfigureChainEnd : public ClassScreenTest, public ::testing::WithParamInterface<ConfigureChainCase> {};

TEST_P(ConfigureChainEnd, TheFamiliarsOkEndsTheChainAtTheMainScreen)
{
    MakeCharacter(GetParam().classId, 1, 16);
    Main().OnStepDone(CPanelCharGenMain::kResultConfigurePackage);
    auto* l_pSkills = TopPanel<CPanelCharGenSkills>();
    ASSERT_NE(l_pSkills, nullptr);
    l_pSkills->OnOk();
    auto* l_pFeats = TopPanel<CPanelCharGenFeats>();
    ASSERT_NE(l_pFeats, nullptr);
    l_pFeats->m_nRemaining = 0;
    l_pFeats->OnOk();
    if (auto* l_pSchool = TopPanel<CPanelCharGenSchool>()) {
        l_pSchool->OnOk();
    }
    if (auto* l_pSpells = TopPanel<CPanelCharGenSpells>()) {
        l_pSpells->OnOk();
    }
    auto* l_pFamiliar = TopPanel<CPanelCharGenFamiliar>();
    ASSERT_NE(l_pFamiliar, nullptr);
    l_pFamiliar->OnOk();
    EXPECT_EQ(TopPanel<CPanelCharGenMain>(), &Main()) << "no second skill screen";
    EXPECT_EQ(Main().m_packagesButton.IsDone(), 1);
    EXPECT_EQ(Main().m_customizeButton.IsEnabled(), 1);
}

INSTANTIATE_TEST_SUITE_P(Classes, ConfigureChainEnd,
                         ::testing::Values(ConfigureChainCase{"WizardFamiliar", 10},
                                           ConfigureChainCase{"DruidCompanion", 3}),
                         [](const ::testing::TestParamInfo<ConfigureChainCase>& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace chargen_test

// The game client's prune of a newly read animation to its animation root: which roots keep the
// tree whole, and the report of a root that names no node, on screen and in "LM_ERROR.LOG", only
// while the model error reports are on.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "lumarin/asciimodel.h"
#include "lumarin/batchsource.h"
#include "lumarin/consolefunc.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "testsupport/tempinstall.h"

namespace animroot_test {

// The log is compared with this text in full, both newlines included. The %s takes the name from
// the animroot line, so the "nosuch" case ends with "hero / nosuch"; "hero" is fixed because
// ReadHero gives its model that name.
const char kReport[] =
    "The model's animroot node must match the name of an existing node in the model!\nhero / %s\n";

// A model "hero" (torso with a head, and a cape) with one animation of the given root line.
Model* ReadHero(const std::string& a_sRootLine)
{
    // In the animation, hero and head carry a position key while torso and cape have none. With
    // torso as the root, hero lies above it and head below, so the controller counts tell a
    // cleared node from a kept one.
    const std::string l_sText =
        "newmodel hero\nbeginmodelgeom hero\nnode dummy hero\n parent NULL\nendnode\n"
        "node dummy torso\n parent hero\nendnode\nnode dummy cape\n parent hero\nendnode\n"
        "node dummy head\n parent torso\nendnode\nendmodelgeom hero\n"
        "newanim wave hero\n length 1\n" + a_sRootLine +
        " node dummy hero\n  parent NULL\n  position 1 1 1\n endnode\n"
        " node dummy torso\n  parent hero\n endnode\n node dummy cape\n  parent hero\n endnode\n"
        " node dummy head\n  parent torso\n  position 0 0 1\n endnode\ndoneanim\ndonemodel hero\n";
    FILE* l_pFile = std::tmpfile();
    std::fwrite(l_sText.data(), 1, l_sText.size(), l_pFile);
    // Writing leaves the file position at the end; without the rewind the reader would start there
    // and find no text.
    std::rewind(l_pFile);
    OpenResource* l_pSource = OpenBatchFile(l_pFile);
    Model* l_pModel = ReadTextModel(l_pSource);
    CloseBatchSource(l_pSource);
    return l_pModel;
}

struct RootCase {
    const char* name;
    std::string rootLine;
    bool reportsOn;
    // Children the animation's root keeps, and whether the report was made.
    int rootChildren;
    bool reported;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const RootCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class AnimRootTest : public ::testing::TestWithParam<RootCase> {
protected:
    void SetUp() override
    {
        SetSuperModelLoader(nullptr);
        SetLumHostKind(LumHostKind::kClient);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ClearPostedStrings();
    }
    void TearDown() override
    {
        // Index 0 is taken until the registry is empty, so the loop relies on a deleted model
        // leaving the registry.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        // The switch points at m_bReports inside this fixture, so it is cleared before the fixture
        // is destroyed and the pointer would dangle.
        SetLumModelErrorReportSwitch(nullptr);
        SetLumErrorLogPath("LM_ERROR.LOG");
        SetLumHostKind(LumHostKind::kEditor);
        ClearPostedStrings();
    }

    qdv::test::TempInstall m_install;
    bool m_bReports = false;
};

TEST_P(AnimRootTest, KeepsThePathToTheRootAndReportsAMissingOne)
{
    // A missing root is reported while the text is read, so the flag and the switch must be set
    // before ReadHero.
    m_bReports = GetParam().reportsOn;
    SetLumModelErrorReportSwitch(&m_bReports);
    Model* l_pModel = ReadHero(GetParam().rootLine);
    ASSERT_NE(l_pModel, nullptr);
    ASSERT_EQ(l_pModel->m_animations.Num(), 1);
    MdlNode* l_pRoot = l_pModel->m_animations[0]->m_pRoot;
    ASSERT_NE(l_pRoot, nullptr);
    // Two children are torso and cape, the whole tree; one is torso alone, cape having been pruned
    // because it is not on the path.
    EXPECT_EQ(l_pRoot->m_children.Num(), GetParam().rootChildren);
    const std::string l_sLog = m_install.ReadFile("LM_ERROR.LOG");
    if (GetParam().reported) {
        char l_aExpected[256];
        std::snprintf(l_aExpected, sizeof(l_aExpected), kReport, "nosuch");
        EXPECT_EQ(l_sLog, l_aExpected);
        ASSERT_EQ(GetPostedStrings().Num(), 1);
        EXPECT_EQ(GetPostedStrings()[0]->m_nColumn, 28);
        EXPECT_EQ(GetPostedStrings()[0]->m_nRow, 12);
    } else {
        EXPECT_EQ(l_sLog, "");
        EXPECT_EQ(GetPostedStrings().Num(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roots, AnimRootTest,
    ::testing::Values(RootCase{"NamedNodeKeepsItsPath", " animroot torso\n", true, 1, false},
                      RootCase{"NullKeepsTheTree", " animroot NULL\n", true, 2, false},
                      RootCase{"NullInAnyCaseKeepsTheTree", " animroot nUlL\n", true, 2, false},
                      RootCase{"NoRootKeepsTheTree", "", true, 2, false},
                      RootCase{"MissingNodeQuietWhileReportsAreOff", " animroot nosuch\n", false, 2, false},
                      RootCase{"MissingNodeReportedWhileReportsAreOn", " animroot nosuch\n", true, 2, true}),
    [](const ::testing::TestParamInfo<RootCase>& a_info) { return std::string(a_info.param.name); });

// GetParam() must not be used here: a TEST_F on this fixture runs without a parameter.
TEST_F(AnimRootTest, TheKeptPathLosesItsKeysAndTheSubtreeKeepsThem)
{
    Model* l_pModel = ReadHero(" animroot torso\n");
    ASSERT_NE(l_pModel, nullptr);
    MdlNode* l_pRoot = l_pModel->m_animations[0]->m_pRoot;
    EXPECT_EQ(l_pRoot->m_controllers.Num(), 0);
    ASSERT_EQ(l_pRoot->m_children.Num(), 1);
    EXPECT_STREQ(l_pRoot->m_children[0]->m_aName, "torso");
    ASSERT_EQ(l_pRoot->m_children[0]->m_children.Num(), 1);
    EXPECT_EQ(l_pRoot->m_children[0]->m_children[0]->m_controllers.Num(), 1);
}

}  // namespace animroot_test

/*
 * Feeds model texts to the reader and checks the tree that comes back, from model-wide values and
 * controllers to meshes, animations, box trees and refused input. Geometry wraps node text in a
 * complete model, Read passes a text through a temporary file and a batch source, and Child and
 * Values pick nodes and controller numbers out of the result. The model registry is state the
 * tests share, so the fixture empties it after each test. Where models made in code supply the
 * expected dump, they must be prepared before they are compared.
 */
#include "lumarin/asciimodel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumarin/batchsource.h"
#include "lumarin/consolefunc.h"
#include "testsupport/modelwriter.h"

namespace asciimodel_test {

// Reads a model text through a file source, as a loader would.
Model* Read(const std::string& a_text)
{
    // The length is passed to fwrite because raw lists put zero bytes inside the text, where a C
    // string would end.
    FILE* l_pFile = std::tmpfile();
    std::fwrite(a_text.data(), 1, a_text.size(), l_pFile);
    std::rewind(l_pFile);
    OpenResource* l_pSource = OpenBatchFile(l_pFile);
    Model* l_pModel = ReadTextModel(l_pSource);
    CloseBatchSource(l_pSource);
    return l_pModel;
}

// A model text around one geometry block.
std::string Geometry(const std::string& a_nodes, const std::string& a_after = "")
{
    // The root m is written here, so a_nodes can use "parent m" and count its nodes as children
    // from 0. a_after lands between the geometry and donemodel, the place for animations.
    return "newmodel m\nbeginmodelgeom m\nnode dummy m\n  parent "
           "NULL\nendnode\n" +
           a_nodes + "endmodelgeom m\n" + a_after + "donemodel m\n";
}

MdlNode* Child(Model* a_pModel, int a_nIndex) { return a_pModel->m_pRoot->m_children[a_nIndex]; }

std::vector<float> Values(MdlNode* a_pNode, int a_nController)
{
    const NewController& r_controller = a_pNode->m_controllers[a_nController];
    // With bit 0x10 set, the low four bits count columns of three floats each: 0x13 gives 3 * 3 =
    // 9 per row. Without it the column count is the float count, such as 4 for an orientation.
    const int l_nPerRow =
        (r_controller.m_nColumns & 0x10) != 0 ? (r_controller.m_nColumns & 0x0F) * 3 : r_controller.m_nColumns;
    const float* l_p = a_pNode->ControllerValues(r_controller);
    return std::vector<float>(l_p, l_p + r_controller.m_nRows * l_nPerRow);
}

class AsciiModel : public ::testing::Test {
protected:
    // The reader alone: a load by name earlier in the process left the dispatcher's loader in.
    void SetUp() override { SetSuperModelLoader(nullptr); }
    void TearDown() override
    {
        // Models that name a supermodel go first: freeing them lets go of the supermodel too.
        while (GetModelRegistry().Num() > 0) {
            // Index 0 is the choice when no model names a supermodel; otherwise the last one that
            // does is taken. The scan runs anew for each deletion because the registry changes
            // with it.
            Model* l_pModel = GetModelRegistry()[0];
            for (int32_t i = 0; i < GetModelRegistry().Num(); ++i) {
                if (GetModelRegistry()[i]->m_pSuperModel != nullptr) {
                    l_pModel = GetModelRegistry()[i];
                }
            }
            MaxTree::Delete(l_pModel);
        }
        // These run after each test, the refused texts included: a read that fails must still
        // leave no open source and no current model.
        EXPECT_EQ(CountBatchSources(), 0);
        EXPECT_EQ(GetCurrentModel(), nullptr);
    }
};

TEST_F(AsciiModel, ModelCommandsSetTheModelWideValues)
{
    Model* l_pModel = Read(
        "newmodel first\nnewmodel Tower\n  classification "
        "Character\nignorefog 2\nsetanimationscale 1.5\n"
        "beginmodelgeom Tower\nradius 3\nbmin -1 -2 -3\nbmax "
        "1 2\ndone\ndonemodel Tower\n");
    ASSERT_NE(l_pModel, nullptr);
    // The last model a text makes is the one it yields.
    EXPECT_STREQ(l_pModel->m_aName, "Tower");
    EXPECT_EQ(l_pModel->m_nClassification, 4);
    EXPECT_EQ(l_pModel->m_nFog, 1);
    EXPECT_EQ(l_pModel->m_fAnimationScale, 1.5f);
    EXPECT_EQ(l_pModel->m_fRadius, 3.0f);
    EXPECT_EQ(l_pModel->m_vBoundsMin.z, -3.0f);
    EXPECT_EQ(l_pModel->m_vBoundsMax.y, 2.0f);
    // The bmax line gives two numbers, so the 10 for z does not come from the text.
    EXPECT_EQ(l_pModel->m_vBoundsMax.z, 10.0f);

    // The lines cover names in upper and lower case, a command without its number, which leaves
    // the scale at 1, and an equals sign before the value, which is skipped.
    const struct {
        const char* m_pLines;
        int m_nClass;
        int m_nFog;
        float m_fScale;
    } l_aCases[] = {{"classification creature\n", 0, 1, 1.0f},
                    {"classification EFFECTS\n", 1, 1, 1.0f},
                    {"classification door\nignorefog 1\n", 8, 0, 1.0f},
                    {"setanimationscale\n", 0, 1, 1.0f},
                    {"classification = tile\nsetanimationscale 0.25\n", 2, 1, 0.25f}};
    for (const auto& r_case : l_aCases) {
        // The text stops without donemodel; the end of the source yields the model just the same.
        Model* l_pCase = Read(std::string("newmodel c\n") + r_case.m_pLines);
        ASSERT_NE(l_pCase, nullptr) << r_case.m_pLines;
        EXPECT_EQ(l_pCase->m_nClassification, r_case.m_nClass) << r_case.m_pLines;
        EXPECT_EQ(l_pCase->m_nFog, r_case.m_nFog) << r_case.m_pLines;
        EXPECT_EQ(l_pCase->m_fAnimationScale, r_case.m_fScale) << r_case.m_pLines;
    }
}

TEST_F(AsciiModel, ControllersInTheirThreeForms)
{
    Model* l_pModel =
        Read(Geometry("node dummy a\n parent m\n orientation 0 0 1 1.5708\n "
                      "position 1 2 3\n scale\nendnode\n"
                      "node dummy b\n parent m\n orientationkey 2\n  0 0 0 1 "
                      "1.5708\n  1 0 0 0 0\n positionkey\n  0 1 2 3\n"
                      "  0.5 4 5 6\n endlist\n positionbezierkey 1\n  0 1 2 3 4 "
                      "5 6 7 8 9\nendnode\n"));
    ASSERT_NE(l_pModel, nullptr);
    MdlNode* l_pA = Child(l_pModel, 0);
    // A line without numbers adds nothing.
    ASSERT_EQ(l_pA->m_controllers.Num(), 2);
    EXPECT_EQ(l_pA->m_controllers[0].m_nType, kControllerOrientation);
    EXPECT_EQ(l_pA->m_controllers[0].m_nColumns, 4);
    // Axis and angle become a quaternion with w last: 1.5708 about z gives the sine and cosine of
    // 0.7854, both 0.7071, in the third and fourth places.
    const std::vector<float> l_turn = Values(l_pA, 0);
    const float l_aTurn[4] = {0.0f, 0.0f, 0.7071f, 0.7071f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(l_turn[static_cast<size_t>(i)], l_aTurn[i], 1e-4f);
    }
    EXPECT_EQ(l_pA->m_controllers[1].m_nColumns, 3);
    EXPECT_EQ(l_pA->ControllerTimes(l_pA->m_controllers[1])[0], 0.0f);
    EXPECT_EQ(Values(l_pA, 1), (std::vector<float>{1, 2, 3}));

    MdlNode* l_pB = Child(l_pModel, 1);
    ASSERT_EQ(l_pB->m_controllers.Num(), 3);
    // Five numbers: a time, an axis and an angle; a zero axis turns about x.
    EXPECT_EQ(l_pB->m_controllers[0].m_nRows, 2);
    EXPECT_EQ(l_pB->m_controllers[0].m_nColumns, 4);
    // Values are laid out four to a row, so index 2 is z of the first key and index 7 is w of the
    // second, where the angle 0 gives cos 0 = 1.
    EXPECT_NEAR(Values(l_pB, 0)[2], 0.7071f, 1e-4f);
    EXPECT_NEAR(Values(l_pB, 0)[7], 1.0f, 1e-6f);
    EXPECT_EQ(l_pB->ControllerTimes(l_pB->m_controllers[0])[1], 1.0f);
    // Times first, then the values; the key index precedes the data index by the
    // rows.
    EXPECT_EQ(l_pB->m_controllers[1].m_nDataIndex - l_pB->m_controllers[1].m_nTimeIndex, 2);
    EXPECT_EQ(Values(l_pB, 1), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // Three columns with the 0x10 bit: one row holds nine values, after the leading 0 has been
    // split off as its time.
    EXPECT_EQ(l_pB->m_controllers[2].m_nColumns, 0x13);
    EXPECT_EQ(Values(l_pB, 2), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(AsciiModel, CountedOpenAndRawListsReadAlike)
{
    Model* l_pQuad = testsupport::MakeQuadModel("quadlists");
    std::vector<std::string> l_texts;
    for (testsupport::ModelListForm l_form :
         {testsupport::ModelListForm::kCounted, testsupport::ModelListForm::kOpen, testsupport::ModelListForm::kRaw}) {
        l_texts.push_back(testsupport::WriteTextModel(l_pQuad, l_form));
    }
    // The reader prepares each mesh at its "endnode"; the tree made in code is prepared alike.
    testsupport::FinishModelReading(l_pQuad);
    const std::string l_expected = testsupport::DumpModel(l_pQuad);
    // Guards the comparison below: two dumps that both lacked prepared data could match and would
    // prove nothing about the preparation.
    EXPECT_NE(l_expected.find("prepared vertices 4"), std::string::npos) << l_expected;
    for (const std::string& r_text : l_texts) {
        Model* l_pRead = Read(r_text);
        ASSERT_NE(l_pRead, nullptr);
        EXPECT_EQ(testsupport::DumpModel(l_pRead), l_expected);
        MaxTree::Delete(l_pRead);
    }
    // An open list overwrites what is there and repeats the last element for an
    // unreadable line; a second face list is read past and dropped. The mesh is
    // prepared at its "endnode", so the face shows what the lists held: its corner
    // 3 exists only through the repeat, and its plane is z = 5 only when the open
    // list overwrote the counted one.
    Model* l_pModel =
        Read(Geometry("node trimesh t\n parent m\n verts 2\n  1 1 "
                      "1\n  2 2 2\n verts\n  5 5 5\n  6 5 5\n  6 6 5\n  x\n"
                      " endlist\n faces 1\n  0 1 3 1 0 0 0 7\n "
                      "faces 1\n  2 1 0 4 0 0 0 9\nendnode\n"));
    ASSERT_NE(l_pModel, nullptr);
    MdlNodeTriMesh* l_pMesh = Child(l_pModel, 0)->AsTriMesh();
    EXPECT_EQ(l_pMesh->m_pPostProcess, nullptr);
    // The open list holds four entries, the unreadable x line repeating 6 6 5 as entry 3. The face
    // uses corners 0, 1 and 3, and three vertices remain after preparation.
    EXPECT_EQ(l_pMesh->m_nVertexCount, 3);
    ASSERT_EQ(l_pMesh->m_faces.Num(), 1);
    EXPECT_EQ(l_pMesh->m_faces[0].m_nSurfaceId, 7);
    // Corners (5,5,5), (6,5,5) and (6,6,5) give the edges (1,0,0) and (1,1,0), whose cross product
    // is (0,0,1). The distance is minus the dot product of normal and corner, hence -5.
    EXPECT_NEAR(l_pMesh->m_faces[0].m_vPlaneNormal.z, 1.0f, 1e-6f);
    EXPECT_NEAR(l_pMesh->m_faces[0].m_fPlaneDistance, -5.0f, 1e-5f);

    // A raw block sets the list to its count, also below the count the list had.
    const float l_aRaw[9] = {0, 0, 2, 1, 0, 2, 0, 1, 2};
    // The raw bytes start right after the newline of the verts line: 3 vertices of 12 bytes, 36 in
    // all, copied as they lie in memory. Text resumes at the very next byte.
    l_pModel = Read(Geometry("node trimesh r\n parent m\n verts 4\n  0 0 0\n  1 0 0\n  0 1 0\n  1 1 0\n verts 3 r\n" +
                             std::string(reinterpret_cast<const char*>(l_aRaw), sizeof(l_aRaw)) +
                             " faces 1\n  0 1 2 1 0 0 0 0\nendnode\n"));
    ASSERT_NE(l_pModel, nullptr);
    l_pMesh = Child(l_pModel, 0)->AsTriMesh();
    EXPECT_EQ(l_pMesh->m_nVertexCount, 3);
    // The counted vertices lie at z = 0 and the raw ones at z = 2, so the centre shows which were
    // kept.
    EXPECT_FLOAT_EQ(l_pMesh->m_vCenter.z, 2.0f);
}

TEST_F(AsciiModel, EmptyCountedListsReadAsEmpty)
{
    // A count of 0 must take no line as an element: if verts 0 did, it would swallow the faces
    // line.
    Model* l_pModel = Read(Geometry("node trimesh t\n parent m\n verts 0\n faces 0\nendnode\n"));
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(Child(l_pModel, 0)->AsTriMesh()->m_faces.Num(), 0);
}

TEST_F(AsciiModel, EveryGeneratedModelReadsBackEqual)
{
    using Maker = Model* (*)(const char*);
    const Maker l_aMakers[] = {testsupport::MakeQuadModel,        testsupport::MakeCubeModel,
                               testsupport::MakeSkinModel,        testsupport::MakeEmitterModel,
                               testsupport::MakeLightModel,       testsupport::MakeTileModel,
                               testsupport::MakeAnimatedMeshModel};
    for (Maker l_make : l_aMakers) {
        Model* l_pMade = l_make("generated");
        std::vector<std::string> l_texts;
        for (testsupport::ModelListForm l_form :
             {testsupport::ModelListForm::kCounted, testsupport::ModelListForm::kOpen,
              testsupport::ModelListForm::kRaw}) {
            // The texts are written before FinishModelReading prepares the model, so the writer
            // sees the lists as the maker left them; the expected dump is taken after it.
            l_texts.push_back(testsupport::WriteTextModel(l_pMade, l_form));
        }
        testsupport::FinishModelReading(l_pMade);
        const std::string l_expected = testsupport::DumpModel(l_pMade);
        for (const std::string& l_text : l_texts) {
            Model* l_pRead = Read(l_text);
            ASSERT_NE(l_pRead, nullptr) << l_text;
            EXPECT_EQ(testsupport::DumpModel(l_pRead), l_expected) << l_text;
            MaxTree::Delete(l_pRead);
        }
        MaxTree::Delete(l_pMade);
    }
}

TEST_F(AsciiModel, AnimationsEventsRootsAndNodeNumbers)
{
    Model* l_pSuper =
        Read(Geometry("node dummy torso\n parent m\nendnode\nnode "
                      "dummy head\n parent torso\nendnode\n"));
    ASSERT_NE(l_pSuper, nullptr);
    // Geometry names its model m; the new name is what setsupermodel looks for. SetUp has removed
    // the loader, so the base must be found among the models already read.
    std::strcpy(l_pSuper->m_aName, "base");
    const int32_t l_nSuperCounter = l_pSuper->m_nNodeCounter;
    ASSERT_EQ(l_nSuperCounter, 3);

    Model* l_pModel = Read(
        "newmodel hero\nsetsupermodel hero base\nbeginmodelgeom hero\nnode "
        "dummy hero\n parent NULL\nendnode\n"
        "node dummy torso\n parent hero\nendnode\nnode dummy cape\n parent "
        "hero\nendnode\n"
        "node dummy head\n parent torso\nendnode\nendmodelgeom\n"
        "newanim wave hero\n animlength 5\n length 2\n transtime 0.5\n "
        "event 1.0 first\n event 0.5 early\n"
        " event 1.0 second\n animroot torso\n node dummy hero\n  parent "
        "NULL\n  position 1 1 1\n endnode\n"
        " node dummy cape\n  parent hero\n endnode\n node dummy torso\n  "
        "parent hero\n endnode\n"
        " node dummy head\n  parent torso\n  position 0 0 1\n "
        "endnode\ndoneanim\ndonemodel hero\n");
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(l_pModel->m_pSuperModel, l_pSuper);
    EXPECT_EQ(l_pSuper->m_nRefCount, 1);
    // Bound to the supermodel by name; a child without counterpart gets -1.
    EXPECT_EQ(l_pModel->m_pRoot->m_nNodeNumber, l_pSuper->m_pRoot->m_nNodeNumber);
    // The roots hero and m are paired although their names differ; torso and head below them match
    // by name.
    EXPECT_EQ(Child(l_pModel, 0)->m_nNodeNumber, Child(l_pSuper, 0)->m_nNodeNumber);
    EXPECT_EQ(Child(l_pModel, 0)->m_children[0]->m_nNodeNumber, Child(l_pSuper, 0)->m_children[0]->m_nNodeNumber);
    EXPECT_EQ(Child(l_pModel, 1)->m_nNodeNumber, -1);
    EXPECT_GT(l_pModel->m_nNodeCounter, l_nSuperCounter);

    ASSERT_EQ(l_pModel->m_animations.Num(), 1);
    Animation* l_pAnimation = l_pModel->m_animations[0];
    EXPECT_EQ(l_pAnimation->m_fLength, 2.0f);
    EXPECT_EQ(l_pAnimation->m_fTransitionTime, 0.5f);
    ASSERT_EQ(l_pAnimation->m_events.Num(), 3);
    // Events are ordered by time, and one with an equal time goes ahead of those already there:
    // second was read after first, both at 1.0, and precedes it.
    EXPECT_STREQ(l_pAnimation->m_events[0].m_aName, "early");
    EXPECT_STREQ(l_pAnimation->m_events[1].m_aName, "second");
    EXPECT_STREQ(l_pAnimation->m_events[2].m_aName, "first");
    // The animation root keeps its subtree; its ancestors lose their controllers
    // and other children.
    MdlNode* l_pRoot = l_pAnimation->m_pRoot;
    EXPECT_EQ(l_pRoot->m_controllers.Num(), 0);
    ASSERT_EQ(l_pRoot->m_children.Num(), 1);
    EXPECT_STREQ(l_pRoot->m_children[0]->m_aName, "torso");
    EXPECT_EQ(l_pRoot->m_children[0]->m_children[0]->m_controllers.Num(), 1);
    EXPECT_EQ(l_pRoot->m_children[0]->m_nNodeNumber, Child(l_pModel, 0)->m_nNodeNumber);
}

TEST_F(AsciiModel, BoxTreesEmittersAndTransparentChildren)
{
    Model* l_pModel =
        Read(Geometry("node trimesh glass\n parent m\n transparencyhint 2\nendnode\nnode dummy "
                      "d\n parent m\nendnode\n"
                      "node trimesh veil\n parent m\n transparencyhint 1\nendnode\n"
                      "node emitter e\n parent m\n p2p false\n bounce true\n p2p_sel 1\n "
                      "renderorder 70000\nendnode\n"
                      "node aabb w\n parent m\n verts 3\n  0 0 0\n  1 0 0\n  0 1 0\n faces 2\n "
                      " 0 1 2 1 0 0 0 0\n  0 1 2 1 0 0 0 0\n"
                      " aabb 0 0 0 4 4 4 -1\n  0 0 0 1 1 1 0\n  2 0 0 3 1 1 1\nendnode\n"));
    ASSERT_NE(l_pModel, nullptr);
    ASSERT_EQ(l_pModel->m_pRoot->m_children.Num(), 5);
    // Children are sorted by rising transparencyhint and keep text order when it is equal: d, e
    // and w have none and stay in front, then veil with 1 and glass with 2. The indices used below
    // follow this order.
    const char* l_apOrder[] = {"d", "e", "w", "veil", "glass"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(Child(l_pModel, i)->m_aName, l_apOrder[i]);
    }
    MdlNodeEmitter* l_pEmitter = Child(l_pModel, 1)->AsEmitter();
    EXPECT_EQ(l_pEmitter->m_nEmitterFlags, MdlNodeEmitter::kFlagBounce | MdlNodeEmitter::kFlagP2PSel);
    // 70000 does not fit in 16 bits; the cast keeps 70000 - 65536 = 4464, and the reader must
    // narrow it alike.
    EXPECT_EQ(l_pEmitter->m_nRenderOrder, static_cast<int16_t>(70000));
    const AABBTreeNode* l_pBox = Child(l_pModel, 2)->AsAABB()->m_pBoxTree;
    ASSERT_NE(l_pBox, nullptr);
    // The box is widened by 0.01: the lower 0 becomes -0.01 and the upper 4 becomes 4.01.
    EXPECT_NEAR(l_pBox->m_vMin.x, -0.01f, 1e-6f);
    EXPECT_NEAR(l_pBox->m_vMax.z, 4.01f, 1e-6f);
    EXPECT_EQ(l_pBox->m_nFurther, 0x1);
    // Box lines come parent first: the line with -1 has no face and takes the next two as
    // children, so the third line, with face 1, is child 1.
    ASSERT_NE(l_pBox->m_apChildren[1], nullptr);
    EXPECT_EQ(l_pBox->m_apChildren[1]->m_nFace, 1);
    EXPECT_EQ(l_pBox->m_apChildren[1]->m_nFurther, 0);
}

TEST_F(AsciiModel, NumbersReadAlikeWhateverLocaleTheHostSet)
{
    // A host toolkit may set a locale whose decimal mark is a comma; model files keep the point.
    const std::string l_previous = std::setlocale(LC_NUMERIC, nullptr);
    bool l_bSet = false;
    // Locale names differ between systems, so the first that setlocale accepts is kept and the
    // rest are passed over.
    for (const char* l_pName : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
        if (!l_bSet && std::setlocale(LC_NUMERIC, l_pName) != nullptr) {
            l_bSet = true;
        }
    }
    if (!l_bSet) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    // One text holds numbers of several kinds: model values, a controller with an exponent, skin
    // weights and an event time. Parsing by a comma locale would stop at the point and read 0.25
    // as 0.
    Model* l_pModel = Read("newmodel m\nsetanimationscale 1.5\nbeginmodelgeom m\nnode dummy m\n parent NULL\n "
                           "position 0.25 -1.5 1e-1\nendnode\nnode skin s\n parent m\n weights 1\n  a 0.75 b "
                           "0.25\nendnode\nradius 2.5\ndone\nnewanim a m\n event 0.5 hit\ndoneanim\n");
    // Restored ahead of the assertions, since a failing ASSERT returns from the test and would
    // leave the comma locale to later tests.
    std::setlocale(LC_NUMERIC, l_previous.c_str());
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(l_pModel->m_fAnimationScale, 1.5f);
    EXPECT_EQ(l_pModel->m_fRadius, 2.5f);
    EXPECT_EQ(Values(l_pModel->m_pRoot, 0), (std::vector<float>{0.25f, -1.5f, 0.1f}));
    const SkinVertexWeight& r_weight = Child(l_pModel, 0)->AsSkin()->m_weights[0];
    EXPECT_EQ(r_weight.m_aWeights[0], 0.75f);
    EXPECT_EQ(r_weight.m_nPairs, 2);
    EXPECT_EQ(l_pModel->m_animations[0]->m_events[0].m_fTime, 0.5f);
}

// A model runs only the model commands: no console entry, no bracket
// substitution.
int g_nHostCalls = 0;
void HostCommand(char*) { ++g_nHostCalls; }

TEST_F(AsciiModel, ModelTextCannotRunConsoleCommands)
{
    ConsoleFunc l_host("hostcmd", HostCommand);
    ConsoleFunc l_control("controlpart", HostCommand);
    // hostcmd stands here as a command and twice in brackets as an argument; the brackets must
    // stay plain text, which the model name shows.
    Model* l_pModel = Read(
        "newmodel [hostcmd]\nhostcmd\ncontrolpart "
        "x\nclassification [hostcmd]\ndonemodel\n");
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_STREQ(l_pModel->m_aName, "[hostcmd]");
    EXPECT_EQ(g_nHostCalls, 0);
}

TEST_F(AsciiModel, RefusedTextsLoadNothing)
{
    const std::string l_long(40, 'n');
    // 100 raw vertices need 1200 bytes; 24 follow, plus the short ending Geometry adds, so the
    // source ends first. The zeros are added by count, as a literal would stop at the first one.
    const std::string l_raw = std::string("node trimesh t\n parent m\n verts 100 r\n") + std::string(24, '\0');
    std::string l_many = "node trimesh t\n parent m\n verts 65536 r\n";
    // The full 65536 * 12 bytes are supplied so that the count itself is the cause of the refusal:
    // it is one more than the 16-bit maximum of 65535.
    l_many.append(65536 * 12, '\0');
    l_many += "endnode\n";
    // Valid indices end one below the list's count: three vertices allow 0 to 2, so corner 3 is
    // refused, and one texture vertex allows 0 alone. A box face must exist too, so 5 fails on a
    // node without faces.
    const struct {
        const char* m_pWhat;
        std::string m_text;
    } l_aCases[] = {
        {"negative count", Geometry("node trimesh t\n parent m\n verts -1\nendnode\n")},
        {"oversized count", Geometry("node trimesh t\n parent m\n tverts 99999999\nendnode\n")},
        {"face past the vertices", Geometry("node trimesh t\n parent m\n verts 3\n 0 0 0\n 1 0 0\n 0 1 0\n "
                                            "faces 1\n 0 1 3 1 0 0 0 0\nendnode\n")},
        {"negative vertex", Geometry("node trimesh t\n parent m\n verts 1\n 0 0 0\n faces 1\n 0 0 "
                                     "-1 1 0 0 0 0\nendnode\n")},
        {"texture vertex past its list", Geometry("node trimesh t\n parent m\n verts 1\n 0 0 0\n tverts 1\n 0 0 "
                                                  "0\n faces 1\n 0 0 0 1 0 0 1 0\nendnode\n")},
        {"box face past the faces", Geometry("node aabb w\n parent m\n aabb 0 0 0 1 1 1 5\nendnode\n")},
        {"short box line", Geometry("node aabb w\n parent m\n aabb 0 0 0 1\nendnode\n")},
        {"too many vertices", Geometry(l_many)},
        {"raw block past the source", Geometry(l_raw)},
        {"raw faces", Geometry("node trimesh t\n parent m\n faces 1 r\nendnode\n")},
        {"long node name", Geometry("node dummy " + l_long + "\n parent m\nendnode\n")},
        {"long texture name", Geometry("node trimesh t\n parent m\n bitmap " + std::string(64, 't') + "\nendnode\n")},
        {"long bone name", Geometry("node skin s\n parent m\n weights 1\n  " + std::string(32, 'b') + " 1\nendnode\n")},
        {"long event name", Geometry("", "newanim a m\n event 1 " + l_long + "\ndoneanim\n")},
        {"long model name", "newmodel " + std::string(64, 'm') + "\n"},
        {"folder in the supermodel", "newmodel m\nsetsupermodel m ..\\base\n"},
        {"supermodel of itself", "newmodel m\nsetsupermodel m m\n"},
        {"geometry without a model", "beginmodelgeom m\ndone\n"},
    };
    for (const auto& r_case : l_aCases) {
        EXPECT_EQ(Read(r_case.m_text), nullptr) << r_case.m_pWhat;
        // A refused text must also give up the model it had begun, or the next case would start
        // with it still registered. EXPECT instead of ASSERT lets the remaining cases run.
        EXPECT_EQ(GetModelRegistry().Num(), 0) << r_case.m_pWhat;
    }
}

}  // namespace asciimodel_test

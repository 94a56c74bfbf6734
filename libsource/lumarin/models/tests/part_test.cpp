#include "lumarin/part.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/modelbin.h"
#include "testsupport/modelwriter.h"
#include "testsupport/tempinstall.h"

namespace part_test {

// The kind queries that answer the part itself, in query order.
std::string KindsOf(Part* a_pPart)
{
    std::string l_kinds;
    const auto l_add = [&](bool a_bAnswers, const char* a_pKind) {
        if (a_bAnswers) {
            l_kinds += l_kinds.empty() ? a_pKind : std::string(" ") + a_pKind;
        }
    };
    const void* l_pSelf = a_pPart;
    l_add(a_pPart->AsLight() == l_pSelf, "light");
    l_add(a_pPart->AsCamera() == l_pSelf, "camera");
    l_add(a_pPart->AsTriMesh() == l_pSelf, "trimesh");
    l_add(a_pPart->AsAnimMesh() == l_pSelf, "animmesh");
    l_add(a_pPart->AsEmitter() == l_pSelf, "emitter");
    l_add(a_pPart->AsReference() == l_pSelf, "reference");
    l_add(a_pPart->AsProjection() == l_pSelf, "projection");
    l_add(a_pPart->AsShadow() != nullptr, "shadow");
    l_add(a_pPart->AsBeam() != nullptr, "beam");
    l_add(a_pPart->AsAABB() == l_pSelf, "aabb");
    l_add(a_pPart->AsDanglyMesh() == l_pSelf, "danglymesh");
    l_add(a_pPart->AsSkin() == l_pSelf, "skin");
    l_add(a_pPart->AsReserved() != nullptr, "reserved");
    l_add(a_pPart->AsPlainPart() == l_pSelf, "plain");
    return l_kinds;
}

MdlNode* FindNode(MdlNode* a_pNode, const char* a_pName)
{
    if (a_pNode == nullptr || strcasecmp(a_pNode->m_aName, a_pName) == 0) {
        return a_pNode;
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        if (MdlNode* l_pFound = FindNode(a_pNode->m_children[i], a_pName)) {
            return l_pFound;
        }
    }
    return nullptr;
}

MdlNode* AddChild(MdlNode* a_pParent, int32_t a_nKind, const char* a_pName)
{
    MdlNode* l_pNode = NewMdlNodeOfKind(a_nKind, a_pName);
    a_pParent->AddChild(l_pNode);
    a_pParent->m_pTree->NumberNode(l_pNode);
    return l_pNode;
}

void ExpectNear(const Vector& a_actual, const Vector& a_expected, const char* a_pWhat)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, 1e-5f) << a_pWhat;
}

// The same rotation as the identity (either sign).
void ExpectIdentity(const Quaternion& a_q, const char* a_pWhat)
{
    EXPECT_NEAR(std::fabs(a_q.w), 1.0f, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_q.x, 0.0f, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_q.y, 0.0f, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_q.z, 0.0f, 1e-5f) << a_pWhat;
}

Quaternion TurnAboutZ(float a_fDegrees)
{
    const float l_fHalf = a_fDegrees * 3.14159265f / 360.0f;
    return Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
}

// An object that counts its deaths.
class CountedGob : public Gob {
public:
    explicit CountedGob(int& r_nDeaths) : m_nDeaths(r_nDeaths) {}
    ~CountedGob() override { ++m_nDeaths; }

private:
    int& m_nDeaths;
};

// A part that writes its name into a list when it dies.
class RecordingPart : public Part {
public:
    RecordingPart(std::string a_sName, std::vector<std::string>& r_deaths)
        : Part(nullptr), m_sName(std::move(a_sName)), m_deaths(r_deaths)
    {
    }
    ~RecordingPart() override { m_deaths.push_back(m_sName); }

private:
    std::string m_sName;
    std::vector<std::string>& m_deaths;
};

// Models are written into a temporary installation and loaded by name, as the engine loads them.
class PartTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveRequests = RequestPool().LiveRequests();
        m_nLiveParts = GetLivePartCount();
    }
    void TearDown() override
    {
        for (Part* l_pRoot : m_roots) {
            delete l_pRoot;
        }
        EXPECT_EQ(GetLivePartCount(), m_nLiveParts);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        // Mesh materials hold the shared empty texture once any was asked for.
        ReleaseEmptyTexture();
        EXPECT_EQ(RequestPool().LiveRequests(), m_nLiveRequests);
        SetLumErrorLogPath("LM_ERROR.LOG");
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // A generated model written as text and loaded back by its name.
    Model* LoadText(Model* a_pMade)
    {
        const std::string l_sName = a_pMade->m_aName;
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl",
                                        testsupport::WriteTextModel(a_pMade, testsupport::ModelListForm::kCounted)));
        MaxTree::Delete(a_pMade);
        Model* l_pModel = FindOrLoadModel(l_sName.c_str());
        EXPECT_NE(l_pModel, nullptr) << l_sName;
        return l_pModel;
    }
    // The same through the compiled form, which alone carries trigger nodes.
    Model* LoadCompiled(Model* a_pMade)
    {
        const std::string l_sName = a_pMade->m_aName;
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl", qdv::test::WriteCompiledModel(a_pMade)));
        MaxTree::Delete(a_pMade);
        Model* l_pModel = FindOrLoadModel(l_sName.c_str());
        EXPECT_NE(l_pModel, nullptr) << l_sName;
        return l_pModel;
    }
    // The model's part tree for the object, freed with the fixture.
    Part* Build(Model* a_pModel, Gob* a_pObject)
    {
        Part* l_pRoot = a_pModel != nullptr ? BuildPartTree(a_pModel->m_pRoot, a_pObject) : nullptr;
        if (l_pRoot != nullptr) {
            m_roots.push_back(l_pRoot);
        }
        return l_pRoot;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    int32_t m_nLiveRequests = 0;
    int32_t m_nLiveParts = 0;
    std::vector<Part*> m_roots;
};

struct KindCase {
    const char* m_pModel;
    const char* m_pPart;
    const char* m_pKinds;
};

TEST_F(PartTrees, EveryNodeKindBuildsItsPartKindForTheObject)
{
    Gob l_object;
    Part* l_aRoots[] = {
        Build(LoadCompiled(qdv::test::BuildAnimatedModel("animated")), &l_object),
        Build(LoadText(testsupport::MakeSkinModel("skinned")), &l_object),
        Build(LoadText(testsupport::MakeEmitterModel("effect")), &l_object),
        Build(LoadText(testsupport::MakeLightModel("lit")), &l_object),
        Build(LoadText(testsupport::MakeQuadModel("quadmodel")), &l_object),
    };
    const KindCase l_aCases[] = {
        {"animated", "animated", "plain"},
        {"animated", "wave", "trimesh animmesh"},
        {"animated", "cloth", "trimesh danglymesh"},
        {"animated", "walkmesh", "trimesh aabb"},
        {"animated", "hook", "reference"},
        {"animated", "camerahook", "camera"},
        {"skinned", "skinmesh", "trimesh skin"},
        {"skinned", "lower", "plain"},
        // Emitters keep the plain part's answer.
        {"effect", "sparks", "emitter plain"},
        {"lit", "lamp", "light"},
        {"quadmodel", "quad", "trimesh"},
    };
    for (const KindCase& r_case : l_aCases) {
        SCOPED_TRACE(std::string(r_case.m_pModel) + " " + r_case.m_pPart);
        Part* l_pRoot = nullptr;
        for (Part* l_pCandidate : l_aRoots) {
            if (l_pCandidate != nullptr && strcasecmp(l_pCandidate->GetName(), r_case.m_pModel) == 0) {
                l_pRoot = l_pCandidate;
            }
        }
        ASSERT_NE(l_pRoot, nullptr);
        Part* l_pPart = FindPart(l_pRoot, r_case.m_pPart);
        ASSERT_NE(l_pPart, nullptr);
        EXPECT_EQ(KindsOf(l_pPart), r_case.m_pKinds);
        EXPECT_EQ(l_pPart->GetObject(), &l_object);
        EXPECT_EQ(l_pPart->m_nNodeNumber, l_pPart->m_pNode->m_nNodeNumber);
        // Every part hangs where its node hangs.
        MdlNode* l_pParentNode = l_pPart->m_pNode->m_pParent;
        EXPECT_EQ(l_pPart->GetParent() != nullptr ? l_pPart->GetParent()->m_pNode : nullptr, l_pParentNode);
        EXPECT_EQ(l_pPart->m_pMaterial != nullptr, l_pPart->AsTriMesh() != nullptr);
    }
    PartProjection l_projection(nullptr, nullptr);
    EXPECT_EQ(KindsOf(&l_projection), "projection");
    EXPECT_STREQ(l_projection.GetName(), "");
}

TEST_F(PartTrees, ATriggerMakesNoPartAndItsSiblingsAreBuiltDepthFirst)
{
    Model* l_pMade = new Model("switch");
    l_pMade->m_pRoot = NewMdlNodeOfKind(kMdlNodePlain, "switch");
    l_pMade->m_pRoot->m_pTree = l_pMade;
    l_pMade->NumberNode(l_pMade->m_pRoot);
    MdlNode* l_pFirst = AddChild(l_pMade->m_pRoot, kMdlNodePlain, "first");
    AddChild(l_pFirst, kMdlNodePlain, "Twin");
    AddChild(AddChild(l_pMade->m_pRoot, kMdlNodeTrigger, "trigger"), kMdlNodePlain, "undertrigger");
    AddChild(l_pMade->m_pRoot, kMdlNodePlain, "twin");
    AddChild(l_pMade->m_pRoot, kMdlNodeLight, "last");
    Model* l_pModel = LoadCompiled(l_pMade);
    ASSERT_NE(l_pModel, nullptr);
    ASSERT_EQ(MdlNodeKindOf(FindNode(l_pModel->m_pRoot, "trigger")->m_nFlags), kMdlNodeTrigger);

    const int32_t l_nBefore = GetLivePartCount();
    Part* l_pRoot = Build(l_pModel, nullptr);
    ASSERT_NE(l_pRoot, nullptr);
    EXPECT_EQ(GetLivePartCount() - l_nBefore, 5);
    ASSERT_EQ(l_pRoot->GetChildren().Num(), 3);
    EXPECT_STREQ(l_pRoot->GetChildren()[0]->GetName(), "first");
    EXPECT_STREQ(l_pRoot->GetChildren()[1]->GetName(), "twin");
    EXPECT_STREQ(l_pRoot->GetChildren()[2]->GetName(), "last");
    for (Part* l_pChild : {l_pRoot->GetChildren()[0], l_pRoot->GetChildren()[2]}) {
        EXPECT_EQ(l_pChild->GetParent(), l_pRoot);
    }
    EXPECT_EQ(FindPart(l_pRoot, "trigger"), nullptr);
    EXPECT_EQ(FindPart(l_pRoot, "undertrigger"), nullptr);

    // Names match in any case; a parent's subtree comes before its later siblings.
    EXPECT_EQ(FindPart(l_pRoot, "TWIN"), l_pRoot->GetChildren()[0]->GetChildren()[0]);
    EXPECT_EQ(FindPart(l_pRoot, "LaSt"), l_pRoot->GetChildren()[2]);
    EXPECT_EQ(FindPart(l_pRoot, "SWITCH"), l_pRoot);
    EXPECT_EQ(FindPart(l_pRoot, "root"), nullptr);
    EXPECT_EQ(FindPart(l_pRoot, nullptr), nullptr);
    EXPECT_EQ(FindPart(nullptr, "first"), nullptr);
    EXPECT_EQ(BuildPartTree(nullptr, nullptr), nullptr);
    EXPECT_EQ(BuildPart(FindNode(l_pModel->m_pRoot, "trigger"), nullptr), nullptr);
}

struct MeshFlagCase {
    const char* m_pPart;
    uint8_t m_nRender;
    int32_t m_nTileFade;
};

TEST_F(PartTrees, OnlyThePlainTrimeshTakesTheNodesRenderFlagAndTheDrawnKindsItsTilefade)
{
    Model* l_pAnimated = qdv::test::BuildAnimatedModel("animated");
    Model* l_pSkinned = testsupport::MakeSkinModel("skinned");
    Model* l_pQuad = testsupport::MakeQuadModel("quadmodel");
    for (MdlNode* l_pRoot : {l_pAnimated->m_pRoot, l_pSkinned->m_pRoot, l_pQuad->m_pRoot}) {
        for (int32_t i = 0; i < l_pRoot->m_children.Num(); ++i) {
            if (MdlNodeTriMesh* l_pMesh = l_pRoot->m_children[i]->AsTriMesh()) {
                l_pMesh->m_nRender = 0;
                l_pMesh->m_nTileFade = 2;
            }
        }
    }
    Gob l_object;
    Part* l_aRoots[] = {Build(LoadCompiled(l_pAnimated), &l_object), Build(LoadText(l_pSkinned), &l_object),
                        Build(LoadText(l_pQuad), &l_object)};
    const MeshFlagCase l_aCases[] = {
        {"quad", 0, 2}, {"wave", 1, 2}, {"cloth", 1, 2}, {"walkmesh", 1, 0}, {"skinmesh", 1, 0},
    };
    for (const MeshFlagCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pPart);
        PartTriMesh* l_pMesh = nullptr;
        for (Part* l_pRoot : l_aRoots) {
            if (Part* l_pFound = FindPart(l_pRoot, r_case.m_pPart)) {
                l_pMesh = l_pFound->AsTriMesh();
            }
        }
        ASSERT_NE(l_pMesh, nullptr);
        EXPECT_EQ(l_pMesh->GetTriMeshNode()->m_nRender, 0);
        EXPECT_EQ(l_pMesh->m_nRender, r_case.m_nRender);
        EXPECT_EQ(l_pMesh->m_nTileFade, r_case.m_nTileFade);
    }
}

TEST_F(PartTrees, MeshPartsStartWithTheirDefaultsAndTheModelsFog)
{
    Part* l_pTile = Build(LoadText(testsupport::MakeTileModel("tilemodel")), nullptr);
    Part* l_pQuad = Build(LoadText(testsupport::MakeQuadModel("quadmodel")), nullptr);
    ASSERT_NE(l_pTile, nullptr);
    ASSERT_NE(l_pQuad, nullptr);
    PartTriMesh* l_pFloor = FindPart(l_pTile, "floor")->AsTriMesh();
    PartTriMesh* l_pMesh = FindPart(l_pQuad, "quad")->AsTriMesh();
    ASSERT_NE(l_pFloor, nullptr);
    ASSERT_NE(l_pMesh, nullptr);
    // The tile model is marked "ignorefog".
    EXPECT_EQ(l_pFloor->m_nFog, 0);
    EXPECT_EQ(l_pMesh->m_nFog, 1);
    EXPECT_EQ(l_pMesh->m_nSerial, l_pFloor->m_nSerial + 2);
    EXPECT_EQ(l_pMesh->m_fAlpha, 1.0f);
    EXPECT_EQ(l_pMesh->m_selfIllumColor, (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_pMesh->m_nVertexColors, kNoRequest);
    EXPECT_EQ(l_pMesh->m_nHasVertexColors, 0);
    EXPECT_EQ(l_pMesh->m_nBakedPositions, kNoRequest);
    EXPECT_EQ(l_pMesh->m_nBakedNormals, kNoRequest);
    EXPECT_EQ(l_pMesh->m_nBakedTexCoords, kNoRequest);
    EXPECT_EQ(l_pMesh->m_pVertexPrimitive, nullptr);
    EXPECT_EQ(l_pMesh->m_pTileData, nullptr);
    EXPECT_EQ(l_pMesh->GetTextureRotation(), 0.0f);
    EXPECT_NE(l_pMesh->m_pMaterial, nullptr);
    EXPECT_EQ(l_pMesh->m_nHeld, 0);
    // Near means closer than the radius plus 2 to the part's position (0, 0, 1).
    EXPECT_TRUE(l_pMesh->IsNear(0.0f, 0.0f, 3.99f, 1.0f));
    EXPECT_FALSE(l_pMesh->IsNear(0.0f, 0.0f, 4.0f, 1.0f));
}

TEST_F(PartTrees, NewPartsTakeTheirNodesRestPose)
{
    Part* l_pQuad = Build(LoadText(testsupport::MakeQuadModel("quadmodel")), nullptr);
    Part* l_pCube = Build(LoadText(testsupport::MakeCubeModel("cubemodel")), nullptr);
    Part* l_pLit = Build(LoadText(testsupport::MakeLightModel("lit")), nullptr);
    Part* l_pWave = Build(LoadCompiled(qdv::test::BuildAnimatedModel("animated")), nullptr);
    ASSERT_NE(l_pQuad, nullptr);
    ASSERT_NE(l_pCube, nullptr);
    ASSERT_NE(l_pLit, nullptr);
    ASSERT_NE(l_pWave, nullptr);
    ExpectNear(FindPart(l_pQuad, "quad")->m_position, Vector{0.0f, 0.0f, 1.0f}, "constant position");
    const Quaternion l_marker = FindPart(l_pCube, "marker")->m_orientation;
    EXPECT_NEAR(l_marker.w, 0.7071068f, 1e-5f);
    EXPECT_NEAR(l_marker.z, 0.7071068f, 1e-5f);
    PartLight* l_pLamp = FindPart(l_pLit, "lamp")->AsLight();
    ASSERT_NE(l_pLamp, nullptr);
    ExpectNear(l_pLamp->m_colour, Vector{1.0f, 0.9f, 0.6f}, "light colour");
    EXPECT_EQ(l_pLamp->m_fRadius, 12.0f);
    EXPECT_EQ(l_pLamp->m_fShadowRadius, -1.0f);
    EXPECT_EQ(l_pLamp->m_fMultiplier, 1.0f);
    // Keyed: time 0 is the first key.
    ExpectNear(FindPart(l_pWave, "wave")->m_position, Vector{0.0f, 0.0f, 0.0f}, "first key");
}

struct LightCase {
    const char* m_pName;
    int32_t m_nIsDynamic;
    int32_t m_nAffectDynamic;
    int32_t m_nCarries;
    bool m_bStatic;
};

TEST_F(PartTrees, LightPartsTellTheirObjectWhetherItCarriesDynamicOrStaticLights)
{
    const LightCase l_aCases[] = {
        {"dynamic", 1, 1, 1, false},
        {"dynamiconly", 1, 0, 1, false},
        {"staticaffecting", 0, 1, 1, true},
        {"static", 0, 0, 0, true},
    };
    for (const LightCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        Model* l_pMade = testsupport::MakeLightModel(r_case.m_pName);
        MdlNodeLight* l_pNode = FindNode(l_pMade->m_pRoot, "lamp")->AsLight();
        l_pNode->m_nIsDynamic = r_case.m_nIsDynamic;
        l_pNode->m_nAffectDynamic = r_case.m_nAffectDynamic;
        l_pNode->m_nShadow = 0;
        l_pNode->m_nAmbientOnly = 1;
        Gob l_object;
        // Only the compiled form carries a light's settings.
        PartLight* l_pLight = FindPart(Build(LoadCompiled(l_pMade), &l_object), "lamp")->AsLight();
        ASSERT_NE(l_pLight, nullptr);
        EXPECT_EQ(l_object.m_nCarriesDynamicLights, r_case.m_nCarries);
        EXPECT_EQ(l_object.m_staticLights.Num(), r_case.m_bStatic ? 1 : 0);
        if (r_case.m_bStatic && l_object.m_staticLights.Num() == 1) {
            EXPECT_EQ(l_object.m_staticLights[0], l_pLight);
        }
        EXPECT_EQ(l_pLight->m_nIsDynamic, r_case.m_nIsDynamic);
        EXPECT_EQ(l_pLight->m_nAffectDynamic, r_case.m_nAffectDynamic);
        EXPECT_EQ(l_pLight->m_nShadow, 0);
        EXPECT_EQ(l_pLight->m_nAmbientOnly, 1);
        EXPECT_EQ(l_pLight->m_nHeld, 0);
        EXPECT_EQ(l_pLight->GetNodeLightPriority(), 2);
    }
    // Static scene geometry has no object to tell.
    EXPECT_NE(Build(LoadText(testsupport::MakeLightModel("sceneonly")), nullptr), nullptr);
}

}  // namespace part_test

/*
 * Builds part trees from models and checks the parts' kinds, rest poses, transforms, bounds,
 * controllers, ownership and GL matrix calls. In the tests on the PartTrees fixture a generated
 * model usually goes through a file in a temporary installation, is loaded by name and is turned
 * into parts. Those parts point to model nodes and objects they do not own, so the fixture deletes
 * parts first, then objects, then models, and checks that live parts and pool requests are back at
 * their starting counts. The other tests make nodes or parts by hand and free what they make.
 */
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
#include "lumarin/vertexprimitive.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/glrecorder.h"
#include "testsupport/modelbin.h"
#include "testsupport/modelwriter.h"
#include "testsupport/tempinstall.h"

namespace part_test {

// The kind queries that answer the part itself, in query order.
std::string KindsOf(Part* a_pPart)
{
    // Asks the part for each kind and joins the names of those that answer with spaces, so one
    // string comparison covers expected and unexpected answers alike. An emitter gives "emitter
    // plain".
    std::string l_kinds;
    const auto l_add = [&](bool a_bAnswers, const char* a_pKind) {
        if (a_bAnswers) {
            l_kinds += l_kinds.empty() ? a_pKind : std::string(" ") + a_pKind;
        }
    };
    // Held as an untyped pointer so that one comparison fits the different pointer types the
    // queries return.
    const void* l_pSelf = a_pPart;
    l_add(a_pPart->AsLight() == l_pSelf, "light");
    l_add(a_pPart->AsCamera() == l_pSelf, "camera");
    l_add(a_pPart->AsTriMesh() == l_pSelf, "trimesh");
    l_add(a_pPart->AsAnimMesh() == l_pSelf, "animmesh");
    l_add(a_pPart->AsEmitter() == l_pSelf, "emitter");
    l_add(a_pPart->AsReference() == l_pSelf, "reference");
    l_add(a_pPart->AsProjection() == l_pSelf, "projection");
    // Shadow, beam and reserved are listed on any answer that is not null. No expected string
    // holds these words, so such an answer fails the case.
    l_add(a_pPart->AsShadow() != nullptr, "shadow");
    l_add(a_pPart->AsBeam() != nullptr, "beam");
    l_add(a_pPart->AsAABB() == l_pSelf, "aabb");
    l_add(a_pPart->AsDanglyMesh() == l_pSelf, "danglymesh");
    l_add(a_pPart->AsSkin() == l_pSelf, "skin");
    l_add(a_pPart->AsReserved() != nullptr, "reserved");
    l_add(a_pPart->AsPlainPart() == l_pSelf, "plain");
    return l_kinds;
}

// Searches depth first and ignores case. A null start is returned as it is, so the first condition
// also serves an empty tree.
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

// Makes a node, hangs it below the parent and has the tree number it. The parent's m_pTree must
// already be set, because the number comes from there.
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
    // A quaternion and its negative are the same rotation, so w may be 1 or -1 while x, y and z
    // must vanish.
    EXPECT_NEAR(std::fabs(a_q.w), 1.0f, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_q.x, 0.0f, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_q.y, 0.0f, 1e-5f) << a_pWhat;
    EXPECT_NEAR(a_q.z, 0.0f, 1e-5f) << a_pWhat;
}

// A quaternion holds half the angle, hence the division by 360 and not 180: 90 degrees gives w = z
// = cos(45°) = 0.7071.
Quaternion TurnAboutZ(float a_fDegrees)
{
    const float l_fHalf = a_fDegrees * 3.14159265f / 360.0f;
    return Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
}

// An object that counts its deaths.
class CountedGob : public Gob {
public:
    // Keeps a reference to the caller's counter, which must therefore outlive the object.
    explicit CountedGob(int& r_nDeaths) : m_nDeaths(r_nDeaths) {}
    ~CountedGob() override { ++m_nDeaths; }

private:
    int& m_nDeaths;
};

// A part that writes its name into a list when it dies.
class RecordingPart : public Part {
public:
    // The part has no node, so it carries its own name for the list.
    RecordingPart(std::string a_sName, std::vector<std::string>& r_deaths)
        : Part(nullptr), m_sName(std::move(a_sName)), m_deaths(r_deaths)
    {
    }
    // This body runs before the destructor of Part, which deletes the children. That is why a
    // parent's name is recorded ahead of theirs.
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
        // The engine's global points at the fixture's own base object, so it is set before
        // anything is loaded and cleared again in TearDown.
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        // Both counts are taken before the test body runs; TearDown compares with them and so
        // finds a part or request left behind.
        m_nLiveRequests = RequestPool().LiveRequests();
        m_nLiveParts = GetLivePartCount();
    }
    void TearDown() override
    {
        // Deleting a root takes its whole subtree along. It comes first because the parts still
        // point to their objects and to the nodes of their models.
        for (Part* l_pRoot : m_roots) {
            delete l_pRoot;
        }
        m_objects.clear();
        EXPECT_EQ(GetLivePartCount(), m_nLiveParts);
        // The loop ends only because deleting a model takes it out of the registry; entry 0 is
        // then the next one.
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
        // The name is copied because a_pMade is deleted before the name is used again for loading.
        const std::string l_sName = a_pMade->m_aName;
        // A check that stops the function is not possible here: gtest's ASSERT macros return
        // without a value and this function returns a pointer. Callers have to expect null.
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl",
                                        testsupport::WriteTextModel(a_pMade, testsupport::ModelListForm::kCounted)));
        // The function takes over the model it is given. The caller's pointer is dead from here
        // on, and so are pointers to its nodes; the returned model has nodes of its own.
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
        // Ownership passes in here just as it does for the text form.
        MaxTree::Delete(a_pMade);
        Model* l_pModel = FindOrLoadModel(l_sName.c_str());
        EXPECT_NE(l_pModel, nullptr) << l_sName;
        return l_pModel;
    }
    // The model's part tree for the object, freed with the fixture.
    Part* Build(Model* a_pModel, Gob* a_pObject)
    {
        // A null model, as left by a failed load, gives a null root instead of a crash. The
        // fixture keeps the root it built, so a test must not delete it.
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
    // The objects the built parts point to: they outlive the parts, which TearDown deletes.
    Gob& NewObject()
    {
        // The objects are held through pointers, so a returned reference stays good when the
        // vector grows.
        m_objects.push_back(std::make_unique<Gob>());
        return *m_objects.back();
    }
    std::vector<std::unique_ptr<Gob>> m_objects;
    // Roots only: a child listed here as well would be deleted twice.
    std::vector<Part*> m_roots;
};

struct KindCase {
    const char* m_pModel;
    const char* m_pPart;
    const char* m_pKinds;
};

// Builds five models for one object and looks up parts by model and part name. Besides the kinds
// it checks what holds for each part looked up: it points to the object, carries its node's
// number, hangs below its parent node's part, and has a material exactly when it is a mesh or an
// emitter.
TEST_F(PartTrees, EveryNodeKindBuildsItsPartKindForTheObject)
{
    Gob& l_object = NewObject();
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
            // A tree is recognised by the name of its root, which in these models is the model's
            // name.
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
        // For a root both sides are null, so the same line covers it.
        EXPECT_EQ(l_pPart->GetParent() != nullptr ? l_pPart->GetParent()->m_pNode : nullptr, l_pParentNode);
        EXPECT_EQ(l_pPart->m_pMaterial != nullptr, l_pPart->AsTriMesh() != nullptr || l_pPart->AsEmitter() != nullptr);
    }
    // A projection is not built from a node. It is made directly here, and without a node its name
    // is the empty string.
    PartProjection l_projection(nullptr, nullptr);
    EXPECT_EQ(KindsOf(&l_projection), "projection");
    EXPECT_STREQ(l_projection.GetName(), "");
}

// A trigger node yields no part, and neither does anything below it. The search order is shown
// with two nodes whose names differ only in case, one nested below the first child and one
// directly below the root.
TEST_F(PartTrees, ATriggerMakesNoPartAndItsSiblingsAreBuiltDepthFirst)
{
    Model* l_pMade = new Model("switch");
    l_pMade->m_pRoot = NewMdlNodeOfKind(kMdlNodePlain, "switch");
    // The root is set up by hand because there is no parent to add it to. The tree pointer has to
    // be in place before AddChild asks it for numbers.
    l_pMade->m_pRoot->m_pTree = l_pMade;
    l_pMade->NumberNode(l_pMade->m_pRoot);
    MdlNode* l_pFirst = AddChild(l_pMade->m_pRoot, kMdlNodePlain, "first");
    AddChild(l_pFirst, kMdlNodePlain, "Twin");
    // The inner call returns the trigger node, so the plain node ends up below it.
    AddChild(AddChild(l_pMade->m_pRoot, kMdlNodeTrigger, "trigger"), kMdlNodePlain, "undertrigger");
    AddChild(l_pMade->m_pRoot, kMdlNodePlain, "twin");
    AddChild(l_pMade->m_pRoot, kMdlNodeLight, "last");
    Model* l_pModel = LoadCompiled(l_pMade);
    ASSERT_NE(l_pModel, nullptr);
    // Makes sure the trigger came through the file as a trigger; otherwise the missing part below
    // would prove nothing.
    ASSERT_EQ(MdlNodeKindOf(FindNode(l_pModel->m_pRoot, "trigger")->m_nFlags), kMdlNodeTrigger);

    const int32_t l_nBefore = GetLivePartCount();
    Part* l_pRoot = Build(l_pModel, nullptr);
    ASSERT_NE(l_pRoot, nullptr);
    // Seven nodes less the trigger and its child leave five parts: switch, first, Twin, twin and
    // last.
    EXPECT_EQ(GetLivePartCount() - l_nBefore, 5);
    // The root node has four children; the trigger's place closes up, so "twin" is at index 1.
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
    // Building the trigger node directly is refused in the same way as during the walk over the
    // tree.
    EXPECT_EQ(BuildPart(FindNode(l_pModel->m_pRoot, "trigger"), nullptr), nullptr);
}

// Expected values on the part, not on the node: the nodes are given render flag 0 and tilefade 2
// before they are written.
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
                // Chosen to differ from what a part holds when it ignores its node, which is 1 for
                // the render flag and 0 for the tilefade. A copied value can thus be told from a
                // default.
                l_pMesh->m_nRender = 0;
                l_pMesh->m_nTileFade = 2;
            }
        }
    }
    Gob& l_object = NewObject();
    Part* l_aRoots[] = {Build(LoadCompiled(l_pAnimated), &l_object), Build(LoadText(l_pSkinned), &l_object),
                        Build(LoadText(l_pQuad), &l_object)};
    // Only "quad" takes the 0. The animated and dangly meshes take the tilefade but not the render
    // flag, and the walkmesh and skin take neither.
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
        // The node still has its 0 after loading, so a 1 on the part comes from the part and not
        // from a value lost in the file.
        EXPECT_EQ(l_pMesh->GetTriMeshNode()->m_nRender, 0);
        EXPECT_EQ(l_pMesh->m_nRender, r_case.m_nRender);
        EXPECT_EQ(l_pMesh->m_nTileFade, r_case.m_nTileFade);
    }
}

TEST_F(PartTrees, MeshPartsStartWithTheirDefaultsAndTheModelsFog)
{
    // The order of these two builds matters: the serial check below expects the floor to have been
    // made before the quad.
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
    // Serials run on from one tree to the next; they do not start again with each model.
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
    // Only the object's cache pass sets the has-mesh-below flags.
    EXPECT_EQ(l_pQuad->m_nHasMeshBelow, 0);
    // The call returns whether a mesh was found and sets the flag on the parts as it goes, the
    // mesh itself included.
    EXPECT_EQ(l_pQuad->UpdateHasMeshBelow(), 1);
    EXPECT_EQ(l_pMesh->m_nHasMeshBelow, 1);
    Part* l_pLit = Build(LoadText(testsupport::MakeLightModel("lit")), nullptr);
    EXPECT_EQ(l_pLit->UpdateHasMeshBelow(), 0);
    EXPECT_EQ(l_pLit->GetChildren()[0]->m_nHasMeshBelow, 0);
    // Near means closer than the radius plus 2 to the part's position (0, 0, 1).
    EXPECT_TRUE(l_pMesh->IsNear(0.0f, 0.0f, 3.99f, 1.0f));
    EXPECT_FALSE(l_pMesh->IsNear(0.0f, 0.0f, 4.0f, 1.0f));
}

// A part is posed as soon as it is built, with no animation running: position, orientation and a
// light's colour and radius come from its node.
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
    // w = z = 0.7071 is a quarter turn about z.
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

// One light's two node flags and what its object should know afterwards. m_bStatic tells whether
// the light is expected in the object's list of static lights.
struct LightCase {
    const char* m_pName;
    int32_t m_nIsDynamic;
    int32_t m_nAffectDynamic;
    int32_t m_nCarries;
    bool m_bStatic;
};

// Building a light part also writes to its object. The object is marked as carrying dynamic lights
// when either flag is set, and lists the light as static when it is not dynamic. A static light
// that affects dynamic objects therefore does both.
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
        // Each case needs an object of its own, because the mark and the list would otherwise add
        // up over the cases.
        Gob& l_object = NewObject();
        // Only the compiled form carries a light's settings.
        PartLight* l_pLight = FindPart(Build(LoadCompiled(l_pMade), &l_object), "lamp")->AsLight();
        ASSERT_NE(l_pLight, nullptr);
        EXPECT_EQ(l_object.m_nCarriesDynamicLights, r_case.m_nCarries);
        EXPECT_EQ(l_object.m_staticLights.Num(), r_case.m_bStatic ? 1 : 0);
        // The count above is checked without stopping the test, so the entry is read only if it is
        // there.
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

// First one transform is worked out by hand, then each part's world transform is fed back through
// WorldToLocal, with an object and without one.
TEST_F(PartTrees, WorldTransformsCarryAPartThroughItsParentsAndItsObjectAndBackAgain)
{
    Gob& l_object = NewObject();
    Part* l_pRoot = Build(LoadText(testsupport::MakeSkinModel("skinned")), &l_object);
    ASSERT_NE(l_pRoot, nullptr);
    Part* l_pUpper = FindPart(l_pRoot, "upper");
    Part* l_pLower = FindPart(l_pRoot, "lower");
    ASSERT_NE(l_pLower, nullptr);
    l_pRoot->m_position = Vector{0.0f, 0.0f, 1.0f};
    l_pRoot->m_orientation = TurnAboutZ(90.0f);
    l_pUpper->m_position = Vector{1.0f, 0.0f, 0.0f};
    l_object.SetPosition(10.0f, 0.0f, 0.0f);
    l_object.SetOrientation(TurnAboutZ(90.0f));
    l_object.m_fScale = 2.0f;

    // Up through the root (turned, raised), then the object's scale, turn and position.
    Vector l_position;
    Quaternion l_orientation;
    l_pUpper->GetWorldTransform(l_position, l_orientation);
    // From (1, 0, 0): the root's turn gives (0, 1, 0) and its height (0, 1, 1); the object's scale
    // gives (0, 2, 2), its turn (-2, 0, 2) and its position (8, 0, 2). Scaling or turning after
    // the move would give another point.
    ExpectNear(l_position, Vector{8.0f, 0.0f, 2.0f}, "upper in the world");
    // Two quarter turns about z add up to a half turn, whose quaternion has z = 1 or -1 and w = 0.
    EXPECT_NEAR(std::fabs(l_orientation.z), 1.0f, 1e-5f);

    // With every scale 1, each part's world transform carried back is its own origin.
    l_object.m_fScale = 1.0f;
    // The four numbers have length sqrt(0.95), not 1, so they are normalised to make a pure
    // rotation.
    l_pUpper->m_orientation = NormalizeQuaternion(Quaternion{0.9f, 0.3f, -0.2f, 0.1f});
    l_pLower->m_position = Vector{0.0f, 2.0f, -0.5f};
    l_pLower->m_orientation = TurnAboutZ(-30.0f);
    // The object's round has to come first, since the second round cuts the parts off from their
    // parents.
    for (Gob* l_pOwner : {&l_object, static_cast<Gob*>(nullptr)}) {
        for (Part* l_pPart : {l_pRoot, l_pUpper, l_pLower, FindPart(l_pRoot, "skinmesh")}) {
            SCOPED_TRACE(std::string(l_pPart->GetName()) + (l_pOwner != nullptr ? " of the object" : " alone"));
            l_pPart->m_pObject = l_pOwner;
            if (l_pOwner == nullptr) {
                // Only the upward link is cut. The parents still list these children, so deleting
                // the root in TearDown reaches them.
                l_pPart->m_pParent = nullptr;
            }
            l_pPart->GetWorldTransform(l_position, l_orientation);
            // Both arguments are read and overwritten: the world values go in and the values in
            // the part's own frame come out.
            l_pPart->WorldToLocal(l_position, l_orientation);
            ExpectNear(l_position, Vector{0.0f, 0.0f, 0.0f}, "position");
            ExpectIdentity(l_orientation, "orientation");
        }
    }
    // A part of no object stands where its own values put it.
    l_pLower->GetWorldTransform(l_position, l_orientation);
    // Compared exactly, since with no parent and no object there is nothing to calculate.
    EXPECT_EQ(l_position, l_pLower->m_position);
}

// The running sphere is both input and result of the merge; the expected values are what it should
// hold afterwards.
struct MergeCase {
    const char* m_pName;
    Vector m_runningCentre;
    float m_fRunningRadius;
    Vector m_newCentre;
    float m_fNewRadius;
    Vector m_expectedCentre;
    float m_fExpectedRadius;
};

// With d the distance of the centres, a sphere that holds the other (d + its radius <= own radius)
// is kept as it is. Otherwise the new radius is (d + r1 + r2) / 2 and the centre moves along the
// line between them. For radii 2 and 1 at distance 3 that is 3, with the centre moved by 3 - 2 =
// 1. Equal centres give no such line, but there one sphere always holds the other.
TEST(PartSpheres, MergingKeepsAnEnclosingSphereAndOtherwiseSpansBoth)
{
    const MergeCase l_aCases[] = {
        {"new inside running", {0, 0, 0}, 5.0f, {1, 1, 0}, 1.0f, {0, 0, 0}, 5.0f},
        {"new touches running from inside", {0, 0, 0}, 2.0f, {1, 0, 0}, 1.0f, {0, 0, 0}, 2.0f},
        {"running inside new", {3, 0, 0}, 1.0f, {2, 0, 0}, 4.0f, {2, 0, 0}, 4.0f},
        {"same centre keeps the larger", {2, 2, 2}, 1.0f, {2, 2, 2}, 3.0f, {2, 2, 2}, 3.0f},
        {"same centre, smaller new", {2, 2, 2}, 3.0f, {2, 2, 2}, 1.0f, {2, 2, 2}, 3.0f},
        {"apart", {0, 0, 0}, 1.0f, {4, 0, 0}, 1.0f, {2, 0, 0}, 3.0f},
        {"overlapping, unequal", {0, 0, 0}, 2.0f, {3, 0, 0}, 1.0f, {1, 0, 0}, 3.0f},
        {"two points", {0, 0, 0}, 0.0f, {0, 6, 0}, 0.0f, {0, 3, 0}, 3.0f},
    };
    for (const MergeCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        Vector l_centre = r_case.m_runningCentre;
        float l_fRadius = r_case.m_fRunningRadius;
        MergeBoundingSphere(l_centre, l_fRadius, r_case.m_newCentre, r_case.m_fNewRadius);
        ExpectNear(l_centre, r_case.m_expectedCentre, "centre");
        EXPECT_NEAR(l_fRadius, r_case.m_fExpectedRadius, 1e-5f);
    }
}

TEST_F(PartTrees, BoundingSpheresHoldTheOriginTheChildrenAndTheMeshes)
{
    // No children and no mesh: the origin alone.
    Part* l_pLit = Build(LoadText(testsupport::MakeLightModel("lit")), nullptr);
    ASSERT_NE(l_pLit, nullptr);
    // Starting from 9 shows that the call sets the sphere anew and does not merge into what the
    // caller passed.
    Vector l_centre{9.0f, 9.0f, 9.0f};
    float l_fRadius = 9.0f;
    FindPart(l_pLit, "lamp")->GetBoundingSphere(l_centre, l_fRadius);
    EXPECT_EQ(l_centre, (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_fRadius, 0.0f);

    // The quad's own sphere holds its origin; its parent's must hold both, the quad lifted by 1.
    Part* l_pRoot = Build(LoadText(testsupport::MakeQuadModel("quadmodel")), nullptr);
    ASSERT_NE(l_pRoot, nullptr);
    PartTriMesh* l_pQuad = FindPart(l_pRoot, "quad")->AsTriMesh();
    const MdlNodeTriMesh* l_pNode = l_pQuad->GetTriMeshNode();
    ASSERT_GT(l_pNode->m_fRadius, 0.0f);
    // The part's origin lies within the mesh's sphere, so merging the two leaves the mesh's sphere
    // unchanged.
    l_pQuad->GetBoundingSphere(l_centre, l_fRadius);
    ExpectNear(l_centre, l_pNode->m_vCenter, "mesh centre");
    EXPECT_EQ(l_fRadius, l_pNode->m_fRadius);
    l_pRoot->GetBoundingSphere(l_centre, l_fRadius);
    // The parent sees the sphere moved by the quad's own position.
    const Vector l_quadCentre = l_pNode->m_vCenter + Vector{0.0f, 0.0f, 1.0f};
    const float l_fApart = l_quadCentre.Magnitude();
    // Merging the point at the origin with a sphere of radius r at distance a gives (a + r) / 2.
    // With a = 1.2 and r = 0.7, for example, that is 0.95.
    EXPECT_NEAR(l_fRadius, (l_fApart + l_pNode->m_fRadius) * 0.5f, 1e-5f);
    // A smallest sphere round both touches both: the origin lies on its surface, and the next
    // check shows it touching the quad's sphere from inside.
    EXPECT_NEAR(l_centre.Magnitude(), l_fRadius, 1e-5f);
    EXPECT_NEAR((l_centre - l_quadCentre).Magnitude() + l_pNode->m_fRadius, l_fRadius, 1e-5f);

    // An effect's emitter reaches as far as its particles do.
    Gob& l_object = NewObject();
    Model* l_pEffect = LoadText(testsupport::MakeEmitterModel("effect"));
    Part* l_pEffectRoot = Build(l_pEffect, &l_object);
    ASSERT_NE(l_pEffectRoot, nullptr);
    PartEmitter* l_pEmitter = FindPart(l_pEffectRoot, "sparks")->AsEmitter();
    ASSERT_NE(l_pEmitter, nullptr);
    // Set by hand, in place of particles that would have widened it.
    l_pEmitter->m_fBoundingRadius = 12.0f;
    l_pEffectRoot->GetBoundingSphere(l_centre, l_fRadius);
    EXPECT_EQ(l_fRadius, 0.0f) << "the object shows no model";
    // The object holds its model as every holder does; the test keeps one more reference, so that
    // the model outlives the object and the parts built from it.
    Model::AddRef(l_pEffect, this);
    Model::AddRef(l_pEffect, &l_object);
    // The emitter's radius begins to count once its object has a model; the same call gave 0
    // before.
    l_object.m_pModel = l_pEffect;
    l_pEffectRoot->GetBoundingSphere(l_centre, l_fRadius);
    EXPECT_EQ(l_fRadius, 12.0f);
    // The model is turned into a tile, and the same emitter then reports 0 again.
    l_pEffect->m_nClassification = Model::kClassTile;
    l_pEmitter->GetBoundingSphere(l_centre, l_fRadius);
    EXPECT_EQ(l_fRadius, 0.0f);
}

// The box is measured in the object's own frame. The object stands away from the origin and is
// turned, yet only its scale shows in the results: the unit cube spans 0 to 2.
TEST_F(PartTrees, BoundsWidenByEveryMeshCornerInTheObjectsFrame)
{
    Gob& l_object = NewObject();
    l_object.SetPosition(5.0f, -3.0f, 2.0f);
    l_object.SetOrientation(TurnAboutZ(90.0f));
    l_object.m_fScale = 2.0f;
    struct BoundsCase {
        Part* m_pRoot;
        Vector m_min;
        Vector m_max;
    };
    Part* l_pQuadRoot = Build(LoadText(testsupport::MakeQuadModel("quadmodel")), &l_object);
    ASSERT_NE(l_pQuadRoot, nullptr);
    // A corner the vertices do not hold is passed over.
    FindPart(l_pQuadRoot, "quad")->AsTriMesh()->GetTriMeshNode()->m_faces[0].m_aVertexIndices[0] = 300;
    const BoundsCase l_aCases[] = {
        {Build(LoadText(testsupport::MakeCubeModel("cubemodel")), &l_object), {0, 0, 0}, {2, 2, 2}},
        // The quad lies in z = 0, lifted by 1: both scaled by the object's 2.
        {l_pQuadRoot, {0, 0, 2}, {2, 2, 2}},
    };
    for (const BoundsCase& r_case : l_aCases) {
        ASSERT_NE(r_case.m_pRoot, nullptr);
        SCOPED_TRACE(r_case.m_pRoot->GetName());
        // The box starts inside out, so the first corner met sets both the minimum and the
        // maximum.
        Vector l_min{10000.0f, 10000.0f, 10000.0f};
        Vector l_max{-10000.0f, -10000.0f, -10000.0f};
        r_case.m_pRoot->ExtendBounds(l_min, l_max, l_object.GetScale());
        ExpectNear(l_min, r_case.m_min, "minimum");
        ExpectNear(l_max, r_case.m_max, "maximum");
    }
    // A tree without meshes leaves the box alone.
    Vector l_min{1.0f, 1.0f, 1.0f};
    Vector l_max{-1.0f, -1.0f, -1.0f};
    Build(LoadText(testsupport::MakeLightModel("lit")), &l_object)->ExtendBounds(l_min, l_max, 1.0f);
    EXPECT_EQ(l_min, (Vector{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(l_max, (Vector{-1.0f, -1.0f, -1.0f}));
}

// Counts its destruction in the caller's variable, which shows that a mesh part deletes the
// primitive it holds.
class CountedPrimitive : public VertexPrimitiveFlat {
public:
    explicit CountedPrimitive(int& r_nDeaths) : VertexPrimitiveFlat(nullptr), m_nDeaths(r_nDeaths) {}
    ~CountedPrimitive() override { ++m_nDeaths; }

private:
    int& m_nDeaths;
};

// Puts one more live request into the pool and hands it to the caller. Whoever stores the handle
// has to release it, or the fixture's final count is off.
RequestHandle NewRequest()
{
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(1, 16, 0, 0, l_nHandle);
    return l_nHandle;
}

TEST_F(PartTrees, APartDiesWithItsOwnDataFirstThenItsChildrenLastFirst)
{
    std::vector<std::string> l_deaths;
    // Made with new and deleted in this test, so these parts are not entered in the fixture's list
    // of roots.
    Part* l_pRoot = new RecordingPart("root", l_deaths);
    for (const char* l_pName : {"a", "b", "c"}) {
        ASSERT_TRUE(l_pRoot->AddChild(new RecordingPart(l_pName, l_deaths)));
    }
    // Adding a part that already hangs below this parent is refused. Listed twice, it would be
    // deleted twice.
    EXPECT_FALSE(l_pRoot->AddChild(l_pRoot->GetChildren()[0]));
    delete l_pRoot;
    // The root's own destructor body runs before its children go, and these are taken from the end
    // of the list.
    EXPECT_EQ(l_deaths, (std::vector<std::string>{"root", "c", "b", "a"}));

    // What a mesh, a reference and a projection own goes with them.
    const int32_t l_nRequests = RequestPool().LiveRequests();
    int l_nDeaths = 0;
    PartReference* l_pReference = new PartReference(nullptr);
    l_pReference->m_pReferencedObject = new CountedGob(l_nDeaths);
    PartTriMesh* l_pMesh = new PartTriMesh(nullptr);
    l_pMesh->m_pVertexPrimitive = new CountedPrimitive(l_nDeaths);
    l_pMesh->m_nVertexColors = NewRequest();
    // The flag marks the vertex colours as the part's own, to be released with it; the last block
    // shows the opposite case.
    l_pMesh->m_nHasVertexColors = 1;
    l_pMesh->m_nBakedPositions = NewRequest();
    l_pMesh->m_nBakedNormals = NewRequest();
    l_pMesh->m_nBakedTexCoords = NewRequest();
    PartProjection* l_pShadow = new PartProjection(l_pMesh, nullptr);
    // The projection asks for this request itself when it is made, which adds one to the count
    // below.
    EXPECT_NE(l_pShadow->m_nCacheRequest, kNoRequest);
    EXPECT_EQ(RequestPool().GetSize(l_pShadow->m_nCacheRequest), 8);
    l_pShadow->m_nVertexRequest = NewRequest();
    l_pShadow->m_nIndexRequest = NewRequest();
    // Four from the mesh (colours, positions, normals, texture coordinates), one made by the
    // projection and two given to it.
    EXPECT_EQ(RequestPool().LiveRequests(), l_nRequests + 7);
    l_pReference->AddChild(l_pMesh);
    // Children die last first, so the projection goes before the mesh it was made from.
    l_pReference->AddChild(l_pShadow);
    delete l_pReference;
    // The referenced object and the vertex primitive, one each.
    EXPECT_EQ(l_nDeaths, 2);
    EXPECT_EQ(RequestPool().LiveRequests(), l_nRequests);

    // Vertex colours the part does not hold (the flag is 0) are not its to release.
    PartTriMesh* l_pBorrower = new PartTriMesh(nullptr);
    const RequestHandle l_nColours = NewRequest();
    l_pBorrower->m_nVertexColors = l_nColours;
    delete l_pBorrower;
    EXPECT_EQ(RequestPool().LiveRequests(), l_nRequests + 1);
    // The handle stayed with the test, which must release it before the fixture counts.
    RequestPoolFreeChecked(l_nColours);
}

// A controller whose rows are given as they lie in the node's data: key times, then per row the
// values (for a Bezier controller value, in-tangent and out-tangent groups).
struct ControllerCase {
    const char* m_pName;
    int32_t m_nNodeKind;
    int32_t m_nType;
    // The low bits give the number of columns and 0x10 marks a Bezier controller, so 0x11 is a
    // Bezier controller of one column with three floats per row.
    uint8_t m_nColumnByte;
    std::vector<float> m_times;
    std::vector<float> m_values;
    float m_fTime;
    // The result is old + weight * (value - old). From a scale of 1 towards 5 with weight 0.25
    // this is 1 + 0.25 * 4 = 2, and weight 0 leaves the old value.
    float m_fWeight;
    // Applied to positions: halfway between (0, 0, 0) and (4, 2, -2) is (2, 1, -1), and with 0.5
    // it becomes (1, 0.5, -0.5).
    float m_fPositionScale;
    // Reads the property the controller drives, as up to four floats.
    std::function<std::vector<float>(Part&)> m_read;
    std::vector<float> m_expected;
};

// The readers turn different properties into a plain list of floats, so one loop can compare them
// all.
std::vector<float> PositionOf(Part& a_part) { return {a_part.m_position.x, a_part.m_position.y, a_part.m_position.z}; }
// Either sign of a quaternion is the same turn: read with w not negative.
std::vector<float> OrientationOf(Part& a_part)
{
    const Quaternion& l_q = a_part.m_orientation;
    const float l_fSign = l_q.w < 0.0f ? -1.0f : 1.0f;
    return {l_fSign * l_q.w, l_fSign * l_q.x, l_fSign * l_q.y, l_fSign * l_q.z};
}
std::vector<float> ScaleOf(Part& a_part) { return {a_part.m_fScale}; }
std::vector<float> ColourOf(Part& a_part)
{
    // Valid only for a part built from a light node; on another kind AsLight does not return a
    // light.
    const Vector& l_colour = a_part.AsLight()->m_colour;
    return {l_colour.x, l_colour.y, l_colour.z};
}
std::vector<float> VerticalOf(Part& a_part) { return {a_part.AsLight()->m_fVerticalDisplacement}; }
std::vector<float> SelfIllumOf(Part& a_part)
{
    const Vector& l_colour = a_part.AsTriMesh()->m_selfIllumColor;
    return {l_colour.x, l_colour.y, l_colour.z};
}
std::vector<float> AlphaOf(Part& a_part) { return {a_part.AsTriMesh()->m_fAlpha}; }

TEST(PartControllers, ControllersAreEvaluatedAtTheTimeAndBlendedIntoTheirPartsProperty)
{
    // Sine and cosine of 22.5 degrees. Halfway through a quarter turn is 45 degrees, and a
    // quaternion holds half of that.
    const float s = 0.38268343f;
    const float c = 0.9238795f;
    // At 1.25 between keys 1 and 2 the value is 3 + 0.25 * (5 - 3) = 3.5. The Bezier curve halfway
    // is (0 + 3 * 3 + 3 * 1 + 1) / 8 = 1.625; the 9s are the tangents outside the two keys and
    // would spoil it if read. In the shorter-arc case the second key is the negative of the
    // quarter turn, the same rotation, so the result must not change. Type 100 has two meanings,
    // told apart by the kind of node.
    const ControllerCase l_aCases[] = {
        {"before the first key", kMdlNodePlain, kControllerScale, 1, {1, 2}, {3, 5}, 0.0f, 1.0f, 1.0f, ScaleOf, {3}},
        {"after the last key", kMdlNodePlain, kControllerScale, 1, {1, 2}, {3, 5}, 9.0f, 1.0f, 1.0f, ScaleOf, {5}},
        {"between keys", kMdlNodePlain, kControllerScale, 1, {1, 2}, {3, 5}, 1.25f, 1.0f, 1.0f, ScaleOf, {3.5f}},
        // Control points 0, 0 + 3, 1 + 0, 1: halfway the curve is at 1.625.
        {"Bezier", kMdlNodePlain, kControllerScale, 0x11, {0, 1}, {0, 9, 3, 1, 0, 9}, 0.5f, 1.0f, 1.0f, ScaleOf,
         {1.625f}},
        {"Bezier after its last key", kMdlNodePlain, kControllerScale, 0x11, {0, 1}, {0, 9, 3, 1, 0, 9}, 2.0f, 1.0f,
         1.0f, ScaleOf, {1.0f}},
        {"weighted", kMdlNodePlain, kControllerScale, 1, {0}, {5}, 0.0f, 0.25f, 1.0f, ScaleOf, {2.0f}},
        {"weight 0", kMdlNodePlain, kControllerScale, 1, {0}, {5}, 0.0f, 0.0f, 1.0f, ScaleOf, {1.0f}},
        {"position scaled", kMdlNodePlain, kControllerPosition, 3, {0, 2}, {0, 0, 0, 4, 2, -2}, 1.0f, 1.0f, 0.5f,
         PositionOf, {1, 0.5f, -0.5f}},
        // Stored x, y, z, w: from the identity to a quarter turn about z.
        {"orientation halfway", kMdlNodePlain, kControllerOrientation, 4, {0, 1},
         {0, 0, 0, 1, 0, 0, 0.7071068f, 0.7071068f}, 0.5f, 1.0f, 1.0f, OrientationOf, {c, 0, 0, s}},
        {"orientation along the shorter arc", kMdlNodePlain, kControllerOrientation, 4, {0, 1},
         {0, 0, 0, 1, 0, 0, -0.7071068f, -0.7071068f}, 0.5f, 1.0f, 1.0f, OrientationOf, {c, 0, 0, s}},
        {"light colour", kMdlNodeLight, kControllerLightColor, 3, {0}, {0.5f, 0.25f, 1}, 0.0f, 1.0f, 1.0f, ColourOf,
         {0.5f, 0.25f, 1}},
        {"light type 100 is the vertical displacement", kMdlNodeLight, kControllerLightVerticalDisplacement, 1, {0},
         {2}, 0.0f, 1.0f, 1.0f, VerticalOf, {2}},
        {"mesh type 100 is the self-illumination", kMdlNodeTriMesh, kControllerSelfIllumColor, 3, {0},
         {0.1f, 0.2f, 0.3f}, 0.0f, 1.0f, 1.0f, SelfIllumOf, {0.1f, 0.2f, 0.3f}},
        {"mesh alpha", kMdlNodeTriMesh, kControllerAlpha, 1, {0}, {0.5f}, 0.0f, 1.0f, 1.0f, AlphaOf, {0.5f}},
        // Refused: a colour of one value, a light's type on a plain part, five columns.
        {"column count that does not fit", kMdlNodeLight, kControllerLightColor, 1, {0}, {0.5f}, 0.0f, 1.0f, 1.0f,
         ColourOf, {0, 0, 0}},
        {"type the kind does not have", kMdlNodePlain, kControllerLightColor, 3, {0}, {1, 1, 1}, 0.0f, 1.0f, 1.0f,
         PositionOf, {0, 0, 0}},
        {"five columns", kMdlNodePlain, kControllerPosition, 5, {0}, {1, 1, 1, 1, 1}, 0.0f, 1.0f, 1.0f, PositionOf,
         {0, 0, 0}},
    };
    for (const ControllerCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        MdlNode* l_pNode = NewMdlNodeOfKind(r_case.m_nNodeKind, "n");
        NewController l_controller;
        l_controller.m_nType = r_case.m_nType;
        l_controller.m_nRows = static_cast<int16_t>(r_case.m_times.size());
        l_controller.m_nTimeIndex = 0;
        // The values start right after the times, so with two keys the first value is at index 2.
        // The two loops below must add them in that order.
        l_controller.m_nDataIndex = static_cast<int16_t>(r_case.m_times.size());
        l_controller.m_nColumns = r_case.m_nColumnByte;
        for (float l_f : r_case.m_times) {
            l_pNode->m_controllerData.Add(l_f);
        }
        for (float l_f : r_case.m_values) {
            l_pNode->m_controllerData.Add(l_f);
        }
        l_pNode->m_controllers.Add(l_controller);
        // Building already applies the controller once, at time 0 and full weight.
        Part* l_pPart = BuildPart(l_pNode, nullptr);
        ASSERT_NE(l_pPart, nullptr);
        // Built at time 0 with weight 1; then the case's own application over the defaults.
        l_pPart->m_position = Vector{0.0f, 0.0f, 0.0f};
        l_pPart->m_orientation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
        l_pPart->m_fScale = 1.0f;
        if (PartLight* l_pLight = l_pPart->AsLight()) {
            l_pLight->m_colour = Vector{0.0f, 0.0f, 0.0f};
        }
        // The scale is a global setting. It is put back right after the call, or the builds and
        // cases that follow would be scaled too.
        SetControllerPositionScale(r_case.m_fPositionScale);
        // Called through the routines of the node's kind, which decide what a type number means.
        l_pNode->m_pRoutines->ApplyControllers(l_pNode, l_pPart, r_case.m_fTime, r_case.m_fTime,
                                               r_case.m_fWeight);
        SetControllerPositionScale(1.0f);
        const std::vector<float> l_actual = r_case.m_read(*l_pPart);
        ASSERT_EQ(l_actual.size(), r_case.m_expected.size());
        for (size_t i = 0; i < l_actual.size(); ++i) {
            EXPECT_NEAR(l_actual[i], r_case.m_expected[i], 1e-5f) << "value " << i;
        }
        // The part points to the node, so it goes first.
        delete l_pPart;
        MdlNode::Delete(l_pNode);
    }
}

// The node holds eight floats: two times at 0 and 1, then two rows of three at 2 to 7. Each wrong
// index has to leave the position alone; the correct pair at the end shows that the controller
// itself works.
TEST(PartControllers, RowsReachingPastTheNodesDataAreSkipped)
{
    MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodePlain, "n");
    const float l_aTimes[] = {0.0f, 1.0f};
    const float l_aValues[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    ASSERT_EQ(l_pNode->AddController(kControllerPosition, 2, 3, l_aTimes, l_aValues), 0);
    // Two rows of three after the times fit exactly; one more value each would not.
    l_pNode->m_controllers[0].m_nDataIndex = 3;
    Part* l_pPart = BuildPart(l_pNode, nullptr);
    ExpectNear(l_pPart->m_position, Vector{0.0f, 0.0f, 0.0f}, "past the data");
    // A negative start must be refused as well, not just a far end.
    l_pNode->m_controllers[0].m_nDataIndex = -1;
    ApplyNodeControllers(l_pNode, l_pPart, 0.0f, 0.0f, 1.0f);
    ExpectNear(l_pPart->m_position, Vector{0.0f, 0.0f, 0.0f}, "before the data");
    l_pNode->m_controllers[0].m_nDataIndex = 2;
    // Two times from index 7 would need index 8; the values are in range again, so this checks the
    // times on their own.
    l_pNode->m_controllers[0].m_nTimeIndex = 7;
    ApplyNodeControllers(l_pNode, l_pPart, 0.0f, 0.0f, 1.0f);
    ExpectNear(l_pPart->m_position, Vector{0.0f, 0.0f, 0.0f}, "times past the data");
    l_pNode->m_controllers[0].m_nTimeIndex = 0;
    ApplyNodeControllers(l_pNode, l_pPart, 0.0f, 0.0f, 1.0f);
    ExpectNear(l_pPart->m_position, Vector{1.0f, 2.0f, 3.0f}, "the last row ends the data");
    delete l_pPart;
    MdlNode::Delete(l_pNode);
}

// Both pairs of calls must do nothing when they have nothing to apply, and a pop must match its
// push. The recorder notes the GL calls, so their names, order and arguments can be compared.
TEST(PartTriMeshGL, TextureRotationAndLocalTransformArePushedOnlyWhenTheyApply)
{
    qdv::test::GLRecorder l_recorder;
    PartTriMesh l_mesh(nullptr);
    l_mesh.PushTextureRotation();
    l_mesh.PopTextureRotation();
    EXPECT_EQ(l_recorder.Text(), "") << "no rotation, no texture matrix";

    l_mesh.SetTextureRotation(30.0f);
    EXPECT_EQ(l_mesh.GetTextureRotation(), 30.0f);
    l_mesh.PushTextureRotation();
    l_mesh.PopTextureRotation();
    std::string l_expected;
    // The push switches to the texture matrix, saves it, replaces it by the rotation and switches
    // back; the pop switches, restores and switches back. Code that runs in between thus finds the
    // modelview matrix selected.
    for (const char* l_pCall : {"glMatrixMode", "glPushMatrix", "glLoadIdentity", "glRotatef", "glMatrixMode",
                                "glMatrixMode", "glPopMatrix", "glMatrixMode"}) {
        l_expected += std::string(l_pCall) + " ";
    }
    std::string l_names;
    for (const qdv::test::GLCall& r_call : l_recorder.Calls()) {
        l_names += r_call.m_sName + " ";
    }
    EXPECT_EQ(l_names, l_expected);
    const std::vector<qdv::test::GLCall> l_modes = l_recorder.CallsOf("glMatrixMode");
    ASSERT_EQ(l_modes.size(), 4u);
    EXPECT_EQ(l_modes[0].m_args, (std::vector<double>{GL_TEXTURE}));
    EXPECT_EQ(l_modes[1].m_args, (std::vector<double>{GL_MODELVIEW}));
    // glRotatef takes degrees, so the 30 arrives unconverted, about the z axis.
    EXPECT_EQ(l_recorder.CallsOf("glRotatef")[0].m_args, (std::vector<double>{30, 0, 0, 1}));

    // Only a part of no object without baked positions carries its own transform.
    l_recorder.Clear();
    l_mesh.m_position = Vector{1.0f, 2.0f, 3.0f};
    l_mesh.PushLocalTransform();
    l_mesh.PopLocalTransform();
    ASSERT_EQ(l_recorder.CallsOf("glMultMatrixf").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glPushMatrix").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glPopMatrix").size(), 1u);
    Gob l_object;
    l_mesh.m_pObject = &l_object;
    l_mesh.PushLocalTransform();
    l_mesh.PopLocalTransform();
    // The object is declared after the mesh and so is destroyed before it; the mesh must not still
    // point to it then.
    l_mesh.m_pObject = nullptr;
    // Any handle other than kNoRequest counts as baked positions; 0 is used without a request
    // having been made.
    l_mesh.m_nBakedPositions = 0;
    l_mesh.PushLocalTransform();
    l_mesh.PopLocalTransform();
    // Put back because the part releases its baked positions when it dies, and it does not own
    // request 0.
    l_mesh.m_nBakedPositions = kNoRequest;
    // Push, multiply and pop from the first pair; the pairs with an object and with baked
    // positions added nothing.
    EXPECT_EQ(l_recorder.Calls().size(), 3u);
}

}  // namespace part_test

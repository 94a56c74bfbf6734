/*
 * Checks the nodes a model tree is built from: their kinds, their defaults, how they are destroyed
 * and how their controllers are stored. A node's kind is a set of flag bits, and each kind has a
 * table of routines that Delete, NewNode and FinishReading work through; some tests put their own
 * table in to watch the order of calls. A parent owns its children and a mesh owns its buffers, so
 * most clean-up is tested by deleting one node. Requests and textures live in pools shared by the
 * process, so the tests take a count first and compare with it afterwards.
 */
#include "lumarin/mdlnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "lumarin/maxtree.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"

namespace mdlnode_test {

// What a node of one kind must look like: its flags, its table of routines and the wider kinds it
// also belongs to.
struct KindCase {
    int32_t m_nKind;
    const MdlNodeRoutines* m_pRoutines;
    // The kinds whose test the node passes, besides its own and the plain one.
    std::set<int32_t> m_also;
};

TEST(MdlNodeKinds, EachKindHasItsFlagsRoutinesAndNestedKindTests)
{
    const int32_t l_aAll[] = {kMdlNodePlain,      kMdlNodeLight,   kMdlNodeEmitter, kMdlNodeCamera,
                              kMdlNodeReference,  kMdlNodeTriMesh, kMdlNodeSkin,    kMdlNodeAnimMesh,
                              kMdlNodeDanglyMesh, kMdlNodeAABB,    kMdlNodeTrigger};
    const KindCase l_aCases[] = {
        {kMdlNodePlain, &g_mdlNodePlainRoutines, {}},
        {kMdlNodeLight, &g_mdlNodeLightRoutines, {}},
        {kMdlNodeEmitter, &g_mdlNodeEmitterRoutines, {}},
        {kMdlNodeCamera, &g_mdlNodeCameraRoutines, {}},
        {kMdlNodeReference, &g_mdlNodeReferenceRoutines, {}},
        {kMdlNodeTriMesh, &g_mdlNodeTriMeshRoutines, {}},
        {kMdlNodeSkin, &g_mdlNodeSkinRoutines, {kMdlNodeTriMesh}},
        {kMdlNodeAnimMesh, &g_mdlNodeAnimMeshRoutines, {kMdlNodeTriMesh}},
        {kMdlNodeDanglyMesh, &g_mdlNodeDanglyMeshRoutines, {kMdlNodeTriMesh}},
        {kMdlNodeAABB, &g_mdlNodeAABBRoutines, {kMdlNodeTriMesh}},
        // The trigger's bits include the trimesh's: only the test order keeps it a trigger.
        {kMdlNodeTrigger, &g_mdlNodeTriggerRoutines, {kMdlNodeTriMesh}},
    };
    for (const KindCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_nKind);
        MdlNode* l_pNode = NewMdlNodeOfKind(r_case.m_nKind, "n");
        ASSERT_NE(l_pNode, nullptr);
        // The flags of a new node are exactly the kind's value, so the kind can be worked out
        // again from the flags, as the check with MdlNodeKindOf does.
        EXPECT_EQ(l_pNode->m_nFlags, r_case.m_nKind);
        EXPECT_EQ(l_pNode->m_pRoutines, r_case.m_pRoutines);
        EXPECT_EQ(MdlNodeKindOf(l_pNode->m_nFlags), r_case.m_nKind);
        // Tries each of the 11 kinds against each of the 11 tests, 121 pairs. A skin, for example,
        // passes as plain, trimesh and skin and fails the other eight.
        for (int32_t l_nOther : l_aAll) {
            const bool l_bExpected =
                l_nOther == r_case.m_nKind || l_nOther == kMdlNodePlain || r_case.m_also.count(l_nOther) > 0;
            EXPECT_EQ(l_pNode->IsKind(l_nOther), l_bExpected) << "kind test " << l_nOther;
        }
        // Only nodes that carry a mesh answer as one: not the trigger.
        EXPECT_EQ(l_pNode->AsTriMesh() != nullptr,
                  l_pNode->IsKind(kMdlNodeTriMesh) && r_case.m_nKind != kMdlNodeTrigger);
        MdlNode::Delete(l_pNode);
    }
    // Neither value is a known kind. The factory returns null for them and does not fall back to a
    // plain node, so its callers have to check the result.
    EXPECT_EQ(NewMdlNodeOfKind(0x41, "n"), nullptr);
    EXPECT_EQ(NewMdlNodeOfKind(0, "n"), nullptr);
    EXPECT_EQ(MdlNodeKindOf(0), 0);
}

TEST(MdlNodeKinds, NewNodesAreEmptyNodesOfTheKindWithTheName)
{
    MdlNodeLight* l_pLight = new MdlNodeLight("lamp");
    // These three are moved off their defaults so that a NewNode that copied its source would show
    // up below.
    l_pLight->m_nLightPriority = 1;
    l_pLight->m_nIsDynamic = 0;
    l_pLight->m_nShadow = 0;
    // NewNode takes over the kind and the name and nothing else: the new light has priority 5 and
    // both flags at 1, as a fresh one does.
    MdlNode* l_pNew = l_pLight->NewNode();
    ASSERT_NE(l_pNew->AsLight(), nullptr);
    EXPECT_STREQ(l_pNew->m_aName, "lamp");
    EXPECT_EQ(l_pNew->AsLight()->m_nLightPriority, 5);
    EXPECT_EQ(l_pNew->AsLight()->m_nIsDynamic, 1);
    EXPECT_EQ(l_pNew->AsLight()->m_nShadow, 1);
    MdlNode::Delete(l_pNew);
    MdlNode::Delete(l_pLight);

    // Dangly and walk meshes make plain trimeshes.
    for (int32_t l_nKind : {kMdlNodeDanglyMesh, kMdlNodeAABB, kMdlNodeSkin}) {
        MdlNode* l_pMesh = NewMdlNodeOfKind(l_nKind, "m");
        MdlNode* l_pCopy = l_pMesh->NewNode();
        // The skin is the exception of the three: it makes another skin.
        EXPECT_EQ(l_pCopy->m_nFlags, l_nKind == kMdlNodeSkin ? kMdlNodeSkin : kMdlNodeTriMesh);
        MdlNode::Delete(l_pCopy);
        MdlNode::Delete(l_pMesh);
    }
}

TEST(MdlNodeKinds, ConstructorsSetTheKindDefaults)
{
    MdlNodeAABB* l_pWalk = new MdlNodeAABB("walk");
    // A walk mesh starts out neither drawn nor casting a shadow, while the colours checked below
    // are set all the same.
    EXPECT_EQ(l_pWalk->m_nRender, 0);
    EXPECT_EQ(l_pWalk->m_nShadow, 0);
    EXPECT_STREQ(l_pWalk->m_aTextureNames[0], "NULL");
    EXPECT_EQ(l_pWalk->m_vDiffuse.x, 0.8f);
    EXPECT_EQ(l_pWalk->m_vAmbient.z, 0.2f);
    // An unset buffer is kNoRequest, so a mesh that never got buffers has nothing to release.
    EXPECT_EQ(l_pWalk->m_nVertexBuffer, kNoRequest);
    MdlNode::Delete(l_pWalk);

    const SkinVertexWeight l_weight;
    // A fresh weight names the bone "ROOT" but has the index -1, so the index must be filled in
    // before it is used to look up a bone.
    EXPECT_STREQ(l_weight.m_aBoneNames[3], "ROOT");
    EXPECT_EQ(l_weight.m_aBoneIndices[0], -1);

    MdlNodeSkin* l_pSkin = new MdlNodeSkin("skin");
    // Returns the index of the new entry, 0 for the first. The entry starts with w at 1 and not as
    // four zeros, which would be no rotation at all.
    ASSERT_EQ(l_pSkin->AddBoneOrientation(), 0);
    EXPECT_EQ(l_pSkin->m_boneRefInvOrientations[0].w, 1.0f);
    MdlNode::Delete(l_pSkin);

    // A name longer than the field is cut, and said not to fit.
    const std::string l_sLong(40, 'x');
    MdlNode* l_pNode = new MdlNode(l_sLong.c_str());
    // 31 characters and the terminator fill a field of 32, half the size that models use for their
    // names.
    EXPECT_EQ(std::strlen(l_pNode->m_aName), 31u);
    EXPECT_FALSE(MdlNode::NameFits(l_sLong.c_str()));
    EXPECT_TRUE(MdlNode::NameFits(std::string(31, 'x').c_str()));
    MdlNode::Delete(l_pNode);
}

// Filled by RecordContents, which as a plain function pointer has nowhere else to write. A test
// has to clear it before each deletion it observes.
std::string s_contents;

// Stands in for a kind's contents routine. It notes its own node before passing the call on to the
// children, so the string shows the order in which nodes were reached.
void RecordContents(MdlNode* a_pNode)
{
    s_contents += a_pNode->m_aName;
    MdlNodeDestroyChildrenContents(a_pNode);
}

// Only the contents routine is set. The nodes given this table are linked and deleted, never read
// or copied, so the empty entries are not called.
const MdlNodeRoutines s_recording = {RecordContents, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST(MdlNodeDestruction, ContentsRunFirstThenChildrenGoLastFirstAndFlagsZeroSkipsContents)
{
    s_contents.clear();
    MdlNode* l_pParent = new MdlNode("P");
    MdlNode* l_pA = new MdlNode("A");
    MdlNode* l_pB = new MdlNode("B");
    for (MdlNode* l_pNode : {l_pParent, l_pA, l_pB}) {
        l_pNode->m_pRoutines = &s_recording;
    }
    ASSERT_TRUE(l_pParent->AddChild(l_pA));
    ASSERT_TRUE(l_pParent->AddChild(l_pB));
    // A child can be added once. Held twice, it would be deleted twice with its parent.
    EXPECT_FALSE(l_pParent->AddChild(l_pA));
    EXPECT_EQ(l_pA->m_pParent, l_pParent);
    // Deleting P runs its contents routine, which writes P and then reaches A and B: "PAB". The
    // children are deleted next, last first, and each runs its own routine again, adding "B" and
    // then "A". A contents routine can thus run more than once on a node and has to leave it in a
    // state that bears the repeat.
    MdlNode::Delete(l_pParent);
    // The parent's contents reach its children's; then each child, last first, runs its own.
    EXPECT_EQ(s_contents, "PABBA");

    s_contents.clear();
    MdlNode* l_pDying = new MdlNode("D");
    l_pDying->m_pRoutines = &s_recording;
    // With its flags at 0 the node is still deleted, but its contents routine is not called.
    l_pDying->m_nFlags = 0;
    MdlNode::Delete(l_pDying);
    EXPECT_EQ(s_contents, "");
    MdlNode::Delete(nullptr);
}

// Allocates a system request of a few bytes.
RequestHandle NewRequest()
{
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(1, 16, 2, 0, l_nHandle);
    return l_nHandle;
}

TEST(MdlNodeDestruction, AMeshReleasesTheTextureSetsInUseAndOnlyGroupsWhoseFirstHandleIsSet)
{
    RequestPoolManager& r_pool = RequestPool();
    // Runs from no texture set in use to all four, so both ends of the range are covered.
    for (int16_t l_nSets = 0; l_nSets <= 4; ++l_nSets) {
        SCOPED_TRACE(l_nSets);
        const int32_t l_nBefore = r_pool.LiveRequests();
        MdlNodeTriMesh* l_pMesh = new MdlNodeTriMesh("m");
        RequestHandle l_aSets[4];
        for (int i = 0; i < 4; ++i) {
            // All four slots get a handle whatever the count says. It is m_nTextureSetCount, not a
            // handle being set, that decides which ones the mesh releases.
            l_aSets[i] = l_pMesh->m_aTextureBuffers[i] = NewRequest();
        }
        l_pMesh->m_nTextureSetCount = l_nSets;
        l_pMesh->m_nVertexBuffer = NewRequest();
        l_pMesh->m_nNormalBuffer = NewRequest();
        l_pMesh->m_nLeftoverBuffer = NewRequest();
        ASSERT_GE(l_pMesh->m_indexBuffers.Add(NewRequest()), 0);
        // The second group lacks its first handle: it is not the mesh's to release.
        l_pMesh->m_aFurtherBuffers[0][0] = NewRequest();
        // Entry 1 of this group stays unset, so the release has to step over a gap and still reach
        // entry 2.
        l_pMesh->m_aFurtherBuffers[0][2] = NewRequest();
        const RequestHandle l_nStray = l_pMesh->m_aFurtherBuffers[1][1] = NewRequest();
        MdlNode::Delete(l_pMesh);
        // Eleven requests were made: 4 texture sets, vertex, normal and leftover buffers, 1 index
        // buffer, 2 in the first group and the stray. With one set in use the mesh frees 1 + 3 + 1
        // + 2 = 7, so 3 sets and the stray remain.
        EXPECT_EQ(r_pool.LiveRequests(), l_nBefore + (4 - l_nSets) + 1);
        for (int i = l_nSets; i < 4; ++i) {
            EXPECT_NE(r_pool.GetData(l_aSets[i]), nullptr);
            // What the mesh left alone is freed here, which brings the pool back to its starting
            // count for the next pass.
            RequestPoolFreeChecked(l_aSets[i]);
        }
        RequestPoolFreeChecked(l_nStray);
        EXPECT_EQ(r_pool.LiveRequests(), l_nBefore);
    }
}

TEST(MdlNodeDestruction, KindDataIsFreedWithTheNode)
{
    // A chain of boxes far deeper than any stack would take recursively.
    MdlNodeAABB* l_pWalk = new MdlNodeAABB("walk");
    // Points at the slot where the next box goes, first the root and then a child of the box just
    // made. Alternating between child 0 and child 1 makes the chain zigzag, so clean-up has to
    // follow both sides.
    AABBTreeNode** l_ppNext = &l_pWalk->m_pBoxTree;
    for (int i = 0; i < 200000; ++i) {
        *l_ppNext = new AABBTreeNode();
        l_ppNext = &(*l_ppNext)->m_apChildren[i % 2];
    }
    MdlNode::Delete(l_pWalk);

    MdlNodeTriMesh* l_pMesh = new MdlNodeTriMesh("m");
    const uint32_t l_aIndices[] = {0, 1, 2};
    ASSERT_TRUE(l_pMesh->AddIndexArray(l_aIndices, 3));
    // An array without indices is refused and not stored as an empty one.
    EXPECT_FALSE(l_pMesh->AddIndexArray(l_aIndices, 0));
    l_pMesh->m_pPostProcess = new MdlNodeTriMesh_PostProcess();
    l_pMesh->m_pPostProcess->m_nodeVertices.Add(new NodeVertex());
    // Release drops the post-process data while the node lives on, and has to null the pointer so
    // that Delete does not free the data again. The second object, attached below, checks that
    // Delete frees it without a Release before it.
    l_pMesh->m_pRoutines->Release(l_pMesh);
    EXPECT_EQ(l_pMesh->m_pPostProcess, nullptr);
    l_pMesh->m_pPostProcess = new MdlNodeTriMesh_PostProcess();
    MdlNode::Delete(l_pMesh);
    // The sanitizer builds show a leak here if any of it stayed.
}

TEST(MdlNodeControllers, ControllersPackTimesThenValuesAndRefuseWhatDoesNotFit)
{
    MdlNode* l_pNode = new MdlNode("n");
    const float l_aConstantTime[] = {0.0f};
    const float l_aPosition[] = {1.0f, 2.0f, 3.0f};
    // AddController returns the controller's index, here 0. It takes up 1 time and 3 values, so 4
    // floats of the shared data.
    ASSERT_EQ(l_pNode->AddController(kControllerPosition, 1, 3, l_aConstantTime, l_aPosition), 0);
    const float l_aTimes[] = {0.0f, 0.5f};
    const float l_aScales[] = {1.0f, 2.0f};
    ASSERT_EQ(l_pNode->AddController(kControllerScale, 2, 1, l_aTimes, l_aScales), 1);

    const NewController* l_pScale = l_pNode->FindController(kControllerScale);
    ASSERT_NE(l_pScale, nullptr);
    EXPECT_EQ(l_pScale->m_nRows, 2);
    EXPECT_EQ(l_pScale->m_nColumns, 1);
    // Times start right after the first controller's 4 floats, and the values follow the 2 times,
    // at 4 + 2 = 6. The indices are positions in the data all controllers share, so that data must
    // not be reordered.
    EXPECT_EQ(l_pScale->m_nTimeIndex, 4);
    EXPECT_EQ(l_pScale->m_nDataIndex, 6);
    EXPECT_EQ(l_pNode->ControllerTimes(*l_pScale)[1], 0.5f);
    EXPECT_EQ(l_pNode->ControllerValues(*l_pScale)[1], 2.0f);
    const float l_aExpected[] = {0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.5f, 1.0f, 2.0f};
    ASSERT_EQ(l_pNode->m_controllerData.Num(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(l_pNode->m_controllerData[i], l_aExpected[i]) << i;
    }
    EXPECT_EQ(l_pNode->FindController(kControllerOrientation), nullptr);

    struct Refused {
        const char* m_pWhat;
        int32_t m_nRows;
        int32_t m_nColumns;
    };
    // The 16-bit case misses by one: 8 floats in use, 8190 times and 8190 x 3 values make 32768,
    // while a signed 16-bit index ends at 32767.
    const Refused l_aRefused[] = {
        {"no rows", 0, 1},
        {"negative rows", -1, 1},
        {"no columns", 1, 0},
        {"256 columns", 1, 256},
        {"past the 16-bit indices", 8190, 3},
        {"rows past 16 bits", 70000, 1},
    };
    // Static because it is over a megabyte, too much to put on a stack, and long enough for the
    // largest row count in the table, should a check let that case through.
    static float s_aZeros[70000 * 4] = {};
    for (const Refused& r_case : l_aRefused) {
        SCOPED_TRACE(r_case.m_pWhat);
        EXPECT_EQ(l_pNode->AddController(99, r_case.m_nRows, r_case.m_nColumns, s_aZeros, s_aZeros), -1);
    }
    // A refused controller leaves no trace: neither list has grown, so the indices of the first
    // two still hold.
    EXPECT_EQ(l_pNode->m_controllers.Num(), 2);
    EXPECT_EQ(l_pNode->m_controllerData.Num(), 8);
    // The last row that still fits: 8 used + 8189 times + 8189 x 3 values = 32764.
    EXPECT_EQ(l_pNode->AddController(99, 8189, 3, s_aZeros, s_aZeros), 2);
    MdlNode::Delete(l_pNode);
}

TEST(MdlNodeControllers, EmitterControllersAreThirtyNineDistinctTypesFoundByName)
{
    std::set<int32_t> l_types;
    // Both searches have to return the table's own entry, so the addresses are compared. Two
    // entries sharing a name or a type would fail here for the later one.
    for (const MdlControllerName& r_entry : g_aEmitterControllers) {
        l_types.insert(r_entry.m_nType);
        EXPECT_EQ(FindEmitterController(r_entry.m_pName), &r_entry);
        EXPECT_EQ(FindEmitterControllerByType(r_entry.m_nType), &r_entry);
    }
    // The set drops duplicates, so 39 counts distinct types and not table rows.
    EXPECT_EQ(l_types.size(), 39u);
    EXPECT_EQ(FindEmitterController("birthrate")->m_nType, 88);
    EXPECT_EQ(FindEmitterController("sizeMid_y")->m_nType, 488);
    // A controller that nodes can have in general is not part of the emitter table, so its name
    // finds nothing.
    EXPECT_EQ(FindEmitterController("position"), nullptr);
    EXPECT_EQ(FindEmitterController(nullptr), nullptr);
}

TEST(MdlNodeRoutines, FinishingAnEmitterWidensItsModelAndALightTakesItsFlareTextures)
{
    Model* l_pModel = new Model("mdlnode_test_emit");
    MdlNode* l_pRoot = new MdlNode("root");
    l_pRoot->m_pTree = l_pModel;
    l_pModel->m_pRoot = l_pRoot;
    MdlNodeEmitter* l_pEmitter = new MdlNodeEmitter("sparks");
    ASSERT_TRUE(l_pRoot->AddChild(l_pEmitter));
    // AddChild passes the parent's tree on to the child. That is how FinishReading gets from the
    // emitter to the model, so the root's m_pTree has to be set before children are added.
    EXPECT_EQ(l_pEmitter->m_pTree, l_pModel);
    l_pEmitter->FinishReading();
    EXPECT_EQ(l_pModel->m_fRadius, 40.0f);
    l_pModel->m_fRadius = 55.0f;
    l_pEmitter->FinishReading();
    // 40 is a lower bound and not a fixed value: a smaller radius is raised to it, while 55 stays
    // as it is.
    EXPECT_EQ(l_pModel->m_fRadius, 55.0f);

    const int32_t l_nTextures = GetTextureRegistry().Num();
    MdlNodeLight* l_pLight = new MdlNodeLight("lamp");
    ASSERT_TRUE(l_pRoot->AddChild(l_pLight));
    ASSERT_TRUE(l_pLight->AddFlareTextureName("fx_flare01"));
    // The same name in other letters. It must share the texture of the first, so three names lead
    // to three handles but to two new textures in the registry.
    ASSERT_TRUE(l_pLight->AddFlareTextureName("FX_FLARE01"));
    ASSERT_TRUE(l_pLight->AddFlareTextureName("fx_flare02"));
    l_pLight->FinishReading();
    ASSERT_EQ(l_pLight->m_flareTextures.Num(), 3);
    // One handle per name, over one basic texture per source image.
    EXPECT_EQ(GetTextureRegistry().Num(), l_nTextures + 2);
    EXPECT_EQ(l_pLight->m_flareTextures[0]->Resolve(), l_pLight->m_flareTextures[1]->Resolve());
    EXPECT_STREQ(l_pLight->m_flareTextures[1]->GetName(), "fx_flare01");
    // Finishing a second time must not make the textures again, so both counts stay put.
    l_pLight->FinishReading();
    EXPECT_EQ(l_pLight->m_flareTextures.Num(), 3);
    EXPECT_EQ(GetTextureRegistry().Num(), l_nTextures + 2);

    // The trigger takes every line and makes no part.
    MdlNode* l_pTrigger = NewMdlNodeOfKind(kMdlNodeTrigger, "t");
    // A writable array and not a literal, as ReadLine is handed the buffer itself.
    char l_aLine[] = "anything 1 2 3";
    EXPECT_NE(l_pTrigger->m_pRoutines->ReadLine(l_pTrigger, l_aLine), 0);
    EXPECT_EQ(l_pTrigger->m_pRoutines->NewPart, nullptr);
    MdlNode::Delete(l_pTrigger);

    // The model has been used without a count until now. Taking one and giving it back is what
    // frees it, together with its nodes and flare textures.
    Model::AddRef(l_pModel, nullptr);
    EXPECT_EQ(MaxTree::Unref(l_pModel, nullptr), 0);
    EXPECT_EQ(GetTextureRegistry().Num(), l_nTextures);
}

}  // namespace mdlnode_test

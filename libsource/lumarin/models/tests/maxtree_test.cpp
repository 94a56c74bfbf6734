/*
 * Checks how models are registered, counted, numbered, linked to supermodels and freed. Models
 * enter a process-wide registry when made and leave it when their count drops to 0, so the tests
 * take a count through HeldModel, give it back with MaxTree::Unref and then expect the registry to
 * be empty again. A model owns its node tree and animations and holds one count on its supermodel.
 * Freeing a model therefore releases that whole set, and the tests look for anything freed twice
 * or left behind through registry sizes, live requests and memory totals.
 */
#include "lumarin/maxtree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"

namespace maxtree_test {

// Copies the names out in registry order, so that a whole ordering can be compared at once and the
// result stays valid after models are freed.
std::vector<std::string> RegistryNames()
{
    std::vector<std::string> l_names;
    const List<Model*>& r_registry = GetModelRegistry();
    for (int32_t i = 0; i < r_registry.Num(); ++i) {
        l_names.push_back(r_registry[i]->m_aName);
    }
    return l_names;
}

// Holds a new model once, as a scene object would.
Model* HeldModel(const char* a_pName)
{
    // The caller ends up with a registered model whose count is 1, so one Unref returns 0 and
    // frees it.
    Model* l_pModel = new Model(a_pName);
    Model::AddRef(l_pModel, nullptr);
    return l_pModel;
}

TEST(ModelRegistry, ModelsStaySortedWithoutRegardToCaseAndLeaveWhenFreed)
{
    // The checks below compare the complete registry, so a model left over from another test would
    // break them. Stop here if there is one.
    ASSERT_EQ(GetModelRegistry().Num(), 0);
    Model* l_pCastle = HeldModel("castle");
    Model* l_pAbbey = HeldModel("Abbey");
    Model* l_pUpper = HeldModel("CASTLE");
    Model* l_pBridge = HeldModel("bridge");
    // An equal name goes after the one already there.
    EXPECT_EQ(RegistryNames(), (std::vector<std::string>{"Abbey", "bridge", "castle", "CASTLE"}));
    EXPECT_EQ(FindRegisteredModel("ABBEY"), l_pAbbey);
    EXPECT_EQ(FindRegisteredModel("Bridge"), l_pBridge);
    // Two models differ from this name in case alone. Which of them a search meets first is left
    // open, so either is accepted.
    const Model* l_pFound = FindRegisteredModel("Castle");
    EXPECT_TRUE(l_pFound == l_pCastle || l_pFound == l_pUpper);
    // The whole name has to match; a prefix of "castle" finds nothing.
    EXPECT_EQ(FindRegisteredModel("cas"), nullptr);
    EXPECT_EQ(FindRegisteredModel(nullptr), nullptr);

    // Freeing removes that very model, not its namesake.
    EXPECT_EQ(MaxTree::Unref(l_pCastle, nullptr), 0);
    EXPECT_EQ(RegistryNames(), (std::vector<std::string>{"Abbey", "bridge", "CASTLE"}));
    for (Model* l_pModel : {l_pAbbey, l_pUpper, l_pBridge}) {
        MaxTree::Unref(l_pModel, nullptr);
    }
    EXPECT_EQ(GetModelRegistry().Num(), 0);
}

TEST(ModelTrees, KindsAndDefaultsOfTreesAndModels)
{
    Model* l_pModel = HeldModel(std::string(70, 'm').c_str());
    // The 70 characters are cut to 63, which with the terminator fills a field of 64. NameFits
    // draws the line at the same place, so a caller can detect the cut beforehand.
    EXPECT_EQ(std::string(l_pModel->m_aName), std::string(63, 'm'));
    EXPECT_FALSE(MaxTree::NameFits(std::string(64, 'm').c_str()));
    EXPECT_TRUE(MaxTree::NameFits(std::string(63, 'm').c_str()));
    EXPECT_EQ(l_pModel->GetType(), 2);
    EXPECT_EQ(l_pModel->AsModel(), l_pModel);
    EXPECT_EQ(l_pModel->AsAnimation(), nullptr);
    EXPECT_EQ(l_pModel->m_nFog, 1);
    EXPECT_EQ(l_pModel->m_fRadius, 7.0f);
    EXPECT_EQ(l_pModel->m_vBoundsMin.z, -1.0f);
    EXPECT_EQ(l_pModel->m_vBoundsMax.z, 10.0f);
    EXPECT_FALSE(l_pModel->IsTile());
    // The character test answers to this flag and the tile test to the classification, so a model
    // can pass both at once, as this one does.
    l_pModel->m_nRendererFlagB = 1;
    EXPECT_TRUE(l_pModel->IsCharacter());
    l_pModel->m_nClassification = Model::kClassTile;
    EXPECT_TRUE(l_pModel->IsTile());

    Animation* l_pAnimation = new Animation("walk");
    // Adding the animation hands it to the model. It is not deleted here but goes with the model
    // at the end.
    ASSERT_GE(l_pModel->m_animations.Add(l_pAnimation), 0);
    EXPECT_EQ(l_pAnimation->GetType(), 5);
    EXPECT_EQ(l_pAnimation->AsAnimation(), l_pAnimation);
    EXPECT_EQ(l_pAnimation->m_fLength, 1.0f);
    EXPECT_EQ(l_pAnimation->m_fTransitionTime, 0.25f);
    // Animations hold no count.
    EXPECT_EQ(MaxTree::Unref(l_pAnimation, nullptr), -1);
    // -1 means that there was no count to drop, which keeps it apart from 0, the answer when the
    // model has been freed.
    EXPECT_EQ(MaxTree::Unref(nullptr, nullptr), -1);

    // The count after each step; the holder that drops it to 0 frees the model.
    EXPECT_EQ(Model::AddRef(l_pModel, nullptr), 2);
    EXPECT_EQ(MaxTree::Unref(l_pModel, nullptr), 1);
    EXPECT_EQ(GetModelRegistry().Num(), 1);
    EXPECT_EQ(MaxTree::Unref(l_pModel, nullptr), 0);
    EXPECT_EQ(GetModelRegistry().Num(), 0);
    MaxTree::Delete(nullptr);
}

TEST(ModelTrees, NodesAreNumberedInReadingOrderAfterTheSupermodelsNodes)
{
    Model* l_pSuper = HeldModel("base");
    MdlNode* l_pNode = new MdlNode("n");
    // NumberNode gives the node the counter's value and then raises the counter. Three calls on
    // one node hand out 0, 1 and 2, leaving 2 on the node and 3 in the counter.
    for (int i = 0; i < 3; ++i) {
        l_pSuper->NumberNode(l_pNode);
    }
    EXPECT_EQ(l_pNode->m_nNodeNumber, 2);
    EXPECT_EQ(l_pSuper->m_nNodeCounter, 3);

    Model* l_pModel = HeldModel("derived");
    ASSERT_TRUE(l_pModel->SetSuperModel(l_pSuper));
    // The model's counter becomes the supermodel's counter plus one, 3 + 1 = 4. Its own numbers
    // therefore start past the supermodel's 0 to 2, and the two sets cannot collide.
    EXPECT_EQ(l_pModel->m_nNodeCounter, 4);
    l_pModel->NumberNode(l_pNode);
    EXPECT_EQ(l_pNode->m_nNodeNumber, 4);
    // A root is what marks the geometry as read. It also gives the node to the model, which frees
    // it.
    l_pModel->m_pRoot = l_pNode;

    // Once geometry is read, another supermodel leaves the numbers alone.
    Model* l_pOther = HeldModel("other");
    ASSERT_TRUE(l_pModel->SetSuperModel(l_pOther));
    // l_pOther has numbered nothing, so the sum used before would give 0 + 1 = 1 and later nodes
    // would repeat numbers already in use. The counter stays at 5.
    EXPECT_EQ(l_pModel->m_nNodeCounter, 5);
    // Changing the supermodel gives back the count on the old one and takes one on the new.
    EXPECT_EQ(l_pSuper->m_nRefCount, 1);
    EXPECT_EQ(l_pOther->m_nRefCount, 2);
    // The derived model goes first because it holds a count on l_pOther. In another order the
    // Unref of l_pOther would return 1 and not 0.
    for (Model* l_pHeld : {l_pModel, l_pOther, l_pSuper}) {
        EXPECT_EQ(MaxTree::Unref(l_pHeld, nullptr), 0);
    }
    EXPECT_EQ(GetModelRegistry().Num(), 0);
}

TEST(ModelTrees, SupermodelChainsThatLoopOrRunTooLongAreRefused)
{
    Model* l_pA = HeldModel("a");
    Model* l_pB = HeldModel("b");
    ASSERT_TRUE(l_pA->SetSuperModel(l_pB));
    // b below a would close the ring a, b, a, and a model below itself is the shortest ring. A
    // refused call changes neither the link nor a count, as the next checks show.
    EXPECT_FALSE(l_pB->SetSuperModel(l_pA));
    EXPECT_FALSE(l_pA->SetSuperModel(l_pA));
    EXPECT_EQ(l_pB->m_pSuperModel, nullptr);
    EXPECT_EQ(l_pA->m_nRefCount, 1);

    // A chain of kMaxSupermodelDepth models: one more model may not hang below it.
    std::vector<Model*> l_chain{l_pB};
    // l_pB is the first link, so counting from 1 brings the chain to exactly kMaxSupermodelDepth
    // models.
    for (int i = 1; i < Model::kMaxSupermodelDepth; ++i) {
        Model* l_pNext = HeldModel(("chain" + std::to_string(i)).c_str());
        ASSERT_TRUE(l_pNext->SetSuperModel(l_chain.back())) << i;
        l_chain.push_back(l_pNext);
    }
    Model* l_pTooFar = HeldModel("toofar");
    EXPECT_FALSE(l_pTooFar->SetSuperModel(l_chain.back()));
    // The last but one link has kMaxSupermodelDepth - 1 models up to and including itself, so the
    // new model is the last one allowed.
    EXPECT_TRUE(l_pTooFar->SetSuperModel(l_chain[l_chain.size() - 2]));

    // Freeing the tail frees nothing else: every link is still held by its own holder.
    MaxTree::Unref(l_pTooFar, nullptr);
    // The two counts are the test's own and that of the last link in the chain. The third, held by
    // l_pTooFar, has been given back.
    EXPECT_EQ(l_chain[l_chain.size() - 2]->m_nRefCount, 2);
    // Dropping the holders from the start of the chain leaves each model to the one after it.
    MaxTree::Unref(l_pA, nullptr);
    // Each Unref leaves its model with the count of the one below it, so nothing is freed until
    // the last link. Freeing that one releases its supermodel, and so on back along the whole
    // chain.
    for (Model* l_pLink : l_chain) {
        MaxTree::Unref(l_pLink, nullptr);
    }
    EXPECT_EQ(GetModelRegistry().Num(), 0);
}

TEST(ModelTrees, FreeingReleasesTheSupermodelOnceAndTheModelsConsoleEntries)
{
    Model* l_pSuper = HeldModel("super");
    Model::AddRef(l_pSuper, nullptr);  // a scene object also shows the supermodel
    Model* l_pModel = HeldModel("freed");
    ASSERT_TRUE(l_pModel->SetSuperModel(l_pSuper));
    // Three holders: HeldModel, the extra AddRef and the link from l_pModel.
    EXPECT_EQ(l_pSuper->m_nRefCount, 3);

    static int s_nValue = 0;
    // The entries are not kept in variables because they are found and removed by name.
    // "freedom.setting" also begins with "freed", so the model's clean-up has to match its name
    // together with the dot.
    new ConsoleFunc("freed.setting", &s_nValue);
    new ConsoleFunc("freedom.setting", &s_nValue);
    Animation* l_pAnimation = new Animation("idle");
    l_pAnimation->m_pRoot = new MdlNode("rootnode");
    ASSERT_GE(l_pModel->m_animations.Add(l_pAnimation), 0);
    l_pModel->m_pRoot = new MdlNode("rootnode");
    ASSERT_TRUE(l_pModel->m_pRoot->AddChild(new MdlNodeTriMesh("mesh")));
    // The total covers animations and child nodes as well as the models. It is compared with a
    // lower bound, since names, lists and plain nodes add to it.
    ASSERT_GT(GetModelMemoryUse(), sizeof(Model) + sizeof(Animation) + sizeof(MdlNodeTriMesh));

    EXPECT_EQ(MaxTree::Unref(l_pModel, nullptr), 0);
    EXPECT_EQ(l_pSuper->m_nRefCount, 2);
    EXPECT_EQ(FindConsoleFunc("freed.setting"), nullptr);
    EXPECT_NE(FindConsoleFunc("freedom.setting"), nullptr);
    // This entry belongs to no model, so the test takes it out itself.
    EXPECT_EQ(RemoveConsoleFuncs("freedom."), 1);
    EXPECT_EQ(RegistryNames(), std::vector<std::string>{"super"});
    const size_t l_nSuperOnly = GetModelMemoryUse();
    // With one model left, the total must equal that model's own estimate: nothing of the freed
    // model is still counted.
    EXPECT_EQ(l_nSuperOnly, l_pSuper->EstimateMemory());
    MaxTree::Unref(l_pSuper, nullptr);
    MaxTree::Unref(l_pSuper, nullptr);
    EXPECT_EQ(GetModelMemoryUse(), 0u);
}

// Allocates a request and returns its handle, which comes back through the last argument. It
// counts as live until it is freed.
RequestHandle NewRequest()
{
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(1, 12, 66, 0, l_nHandle);
    return l_nHandle;
}

TEST(ModelTrees, FreeingACompiledModelReleasesItsFlaresAndItsRequestsOnce)
{
    RequestPoolManager& r_pool = RequestPool();
    // Requests and textures may exist from elsewhere, so the checks compare against these starting
    // counts and not against 0.
    const int32_t l_nRequests = r_pool.LiveRequests();
    const int32_t l_nTextures = GetTextureRegistry().Num();

    Model* l_pSuper = HeldModel("compiled_super");
    Model* l_pModel = HeldModel("compiled");
    ASSERT_TRUE(l_pModel->SetSuperModel(l_pSuper));
    // The flag is added to the type and does not replace it: the tree stays a model.
    l_pModel->m_nType |= MaxTree::kTypeCompiled;
    l_pModel->m_pRoot = new MdlNode("root");
    l_pModel->m_pRoot->m_pTree = l_pModel;

    MdlNodeLight* l_pLight = new MdlNodeLight("lamp");
    ASSERT_TRUE(l_pModel->m_pRoot->AddChild(l_pLight));
    ASSERT_TRUE(l_pLight->AddFlareTextureName("compiled_flare"));
    ASSERT_TRUE(l_pLight->MakeFlareTextures());
    // The light is now reachable both from the tree and from the list of nodes, but it must be
    // destroyed once.
    ASSERT_GE(l_pModel->m_nodes.Add(l_pLight), 0);

    // The mesh borrows requests that the tree's handle list owns, in the model and an animation.
    MdlNodeTriMesh* l_pMesh = new MdlNodeTriMesh("mesh");
    ASSERT_TRUE(l_pModel->m_pRoot->AddChild(l_pMesh));
    l_pMesh->m_nVertexBuffer = NewRequest();
    l_pMesh->m_nNormalBuffer = NewRequest();
    l_pMesh->m_nTextureSetCount = 1;
    l_pMesh->m_aTextureBuffers[0] = NewRequest();
    Animation* l_pAnimation = new Animation("anim");
    MdlNodeSkin* l_pAnimSkin = new MdlNodeSkin("animskin");
    l_pAnimSkin->m_aSkinBuffers[0] = NewRequest();
    l_pAnimation->m_pRoot = l_pAnimSkin;
    ASSERT_GE(l_pModel->m_animations.Add(l_pAnimation), 0);
    // All four handles also go into the model's list, the one place that may release them. The
    // mesh, and the skin in the animation, hold the same numbers, and their destructors must leave
    // those alone in a compiled tree.
    for (RequestHandle l_nHandle : {l_pMesh->m_nVertexBuffer, l_pMesh->m_nNormalBuffer, l_pMesh->m_aTextureBuffers[0],
                                    l_pAnimSkin->m_aSkinBuffers[0]}) {
        ASSERT_GE(l_pModel->m_handles.Add(l_nHandle), 0);
    }
    EXPECT_EQ(r_pool.LiveRequests(), l_nRequests + 4);
    EXPECT_EQ(GetTextureRegistry().Num(), l_nTextures + 1);

    EXPECT_EQ(MaxTree::Unref(l_pModel, nullptr), 0);
    // The four requests and the flare texture are gone, and the supermodel has lost exactly one
    // count.
    EXPECT_EQ(r_pool.LiveRequests(), l_nRequests);
    EXPECT_EQ(GetTextureRegistry().Num(), l_nTextures);
    EXPECT_EQ(l_pSuper->m_nRefCount, 1);
    // A request made now takes a freed slot: no late release of a borrowed handle may touch it.
    const RequestHandle l_nLater = NewRequest();
    // A second release of one of the four handles could hit this request if it were put off until
    // now.
    EXPECT_NE(r_pool.GetData(l_nLater), nullptr);
    RequestPoolFreeChecked(l_nLater);
    MaxTree::Unref(l_pSuper, nullptr);
    EXPECT_EQ(GetModelRegistry().Num(), 0);
}

TEST(ModelTrees, AModelWithoutRootOrAnimationsCanBeFreed)
{
    // No root, no animations and no supermodel: freeing has to cope with each of these being
    // empty.
    Model* l_pModel = HeldModel("bare");
    EXPECT_EQ(MaxTree::Unref(l_pModel, nullptr), 0);
    EXPECT_EQ(GetModelRegistry().Num(), 0);
}

}  // namespace maxtree_test

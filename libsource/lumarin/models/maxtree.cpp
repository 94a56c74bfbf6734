/*
 * Manages the lifetime of model and animation trees, the registry of models and the counted links
 * from a model to its supermodel. Constructing a Model registers it by name; Delete runs the
 * type's teardown routine, which unregisters a model and drops its supermodel, then frees the
 * nodes and the object. Unref leads to the same Delete when a count reaches zero, so deleting one
 * model can delete others up its chain. The registry is sorted by name without regard to case, and
 * lookups bisect it, so a listed model's name must keep its place in that order.
 */
#include "lumarin/maxtree.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "lumarin/asciimodel.h"
#include "lumarin/consolefunc.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "tavbase/tavreslog.h"

namespace maxtree_cpp {

List<Model*>& Registry()
{
    // Built on first use, so a model constructed during static initialisation still finds it.
    static List<Model*> s_registry;
    return s_registry;
}

void CopyTreeName(char* r_pDestination, const char* a_pSource)
{
    std::strncpy(r_pDestination, a_pSource != nullptr ? a_pSource : "", MaxTree::kNameSize - 1);
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand. Longer names are cut; a null source gives an empty name.
    r_pDestination[MaxTree::kNameSize - 1] = '\0';
}

void TreeDestroyContents(MaxTree* a_pTree)
{
    if (a_pTree->m_pRoot != nullptr) {
        a_pTree->m_pRoot->DestroyContents();
    }
}

void ModelDestroyContents(MaxTree* a_pTree)
{
    Model* l_pModel = static_cast<Model*>(a_pTree);
    List<Model*>& r_registry = Registry();
    for (int32_t i = r_registry.Num() - 1; i >= 0; --i) {
        // Compared by pointer, because several models may share one name.
        if (r_registry[i] == l_pModel) {
            r_registry.RemoveAt(i);
            break;
        }
    }
    // May delete the supermodel if this was its last reference.
    l_pModel->SetSuperModel(nullptr);
    for (int32_t i = l_pModel->m_animations.Num() - 1; i >= 0; --i) {
        Animation* l_pAnimation = l_pModel->m_animations[i];
        // Only the contents go here; the animation objects are deleted by the Model destructor.
        l_pAnimation->m_pRoutines->DestroyContents(l_pAnimation);
    }
    char l_aPrefix[MaxTree::kNameSize + 2];
    // The dot closes the name, so the prefix for "wolf" does not also cover "wolf2".
    std::snprintf(l_aPrefix, sizeof(l_aPrefix), "%s.", l_pModel->m_aName);
    RemoveConsoleFuncs(l_aPrefix);
    TreeDestroyContents(l_pModel);
}

// A compiled tree's vertex requests sit in its handle list; the nodes only borrow them.
void ForgetSubtreeBuffers(MdlNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    if (MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh()) {
        l_pMesh->ForgetBuffers();
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        ForgetSubtreeBuffers(a_pNode->m_children[i]);
    }
}

size_t SubtreeMemory(const MdlNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return 0;
    }
    size_t l_nBytes = a_pNode->EstimateMemory();
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        l_nBytes += SubtreeMemory(a_pNode->m_children[i]);
    }
    return l_nBytes;
}

// Index of the first entry whose name sorts after the name; equal names stay before it.
int32_t UpperBound(const char* a_pName)
{
    const List<Model*>& r_registry = Registry();
    int32_t l_nLow = 0;
    int32_t l_nHigh = r_registry.Num();
    // For "C" among a, c, c, e the middle is 2, an equal name, so low becomes 3; then e sorts
    // after it and high becomes 3. The result is 3, behind both equals.
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        if (strcasecmp(a_pName, r_registry[l_nMiddle]->m_aName) < 0) {
            l_nHigh = l_nMiddle;
        }
        else {
            l_nLow = l_nMiddle + 1;
        }
    }
    return l_nLow;
}

}  // namespace maxtree_cpp

// Each table pairs a tree type's teardown with its text line reader. A plain tree has no reader.
const MaxTreeRoutines g_maxTreeRoutines = {maxtree_cpp::TreeDestroyContents, nullptr};
const MaxTreeRoutines g_modelRoutines = {maxtree_cpp::ModelDestroyContents, AsciiReadModelLine};
const MaxTreeRoutines g_animationRoutines = {maxtree_cpp::TreeDestroyContents, AsciiReadAnimationLine};

MaxTree::MaxTree(const char* a_pName) : m_pRoutines(&g_maxTreeRoutines) { maxtree_cpp::CopyTreeName(m_aName, a_pName); }

// The longest name that fits has kNameSize - 1 characters, leaving room for the terminator.
bool MaxTree::NameFits(const char* a_pName) { return a_pName != nullptr && std::strlen(a_pName) < kNameSize; }

Model* MaxTree::AsModel() { return GetType() == kTypeModel ? static_cast<Model*>(this) : nullptr; }

Animation* MaxTree::AsAnimation() { return GetType() == kTypeAnimation ? static_cast<Animation*>(this) : nullptr; }

// Returns the count left, or -1 for null and for trees that are not models. After a result of 0
// the model is gone and the pointer must not be used.
int32_t MaxTree::Unref(MaxTree* a_pTree, const void*)
{
    Model* l_pModel = a_pTree != nullptr ? a_pTree->AsModel() : nullptr;
    if (l_pModel == nullptr) {
        TavResLog("Model tree %s: a reference dropped on a tree that counts none",
                  a_pTree != nullptr ? a_pTree->m_aName : "(null)");
        return -1;
    }
    // Kept in a local because the model may be freed before the return.
    const int32_t l_nCount = --l_pModel->m_nRefCount;
    if (l_nCount == 0) {
        Delete(l_pModel);
    }
    return l_nCount;
}

void MaxTree::DeleteAll()
{
    while (GetModelRegistry().Num() > 0) {
        // The registry is read anew each round, since one Delete can remove several entries when
        // it drops a supermodel's last reference.
        Model* l_pNext = GetModelRegistry()[0];
        for (int32_t i = 0; i < GetModelRegistry().Num(); ++i) {
            if (GetModelRegistry()[i]->m_pSuperModel != nullptr) {
                l_pNext = GetModelRegistry()[i];
            }
        }
        MaxTree::Delete(l_pNext);
    }
}

void MaxTree::Delete(MaxTree* a_pTree)
{
    // Type 0 is what the Model and Animation destructors leave behind.
    if (a_pTree == nullptr || a_pTree->m_nType == 0) {
        return;
    }
    // A compiled tree's requests belong to its handle list. Nodes must forget their buffers before
    // the handles are freed, or the node teardown further down would release them a second time.
    if (a_pTree->IsCompiled()) {
        for (int32_t i = 0; i < a_pTree->m_nodes.Num(); ++i) {
            if (MdlNodeLight* l_pLight = a_pTree->m_nodes[i]->AsLight()) {
                l_pLight->ReleaseFlareTextures();
            }
        }
        a_pTree->m_nodes.SetCount(0);
        maxtree_cpp::ForgetSubtreeBuffers(a_pTree->m_pRoot);
        if (Model* l_pModel = a_pTree->AsModel()) {
            // The animations' meshes borrow buffers too, so they are made to forget them as well.
            for (int32_t i = 0; i < l_pModel->m_animations.Num(); ++i) {
                maxtree_cpp::ForgetSubtreeBuffers(l_pModel->m_animations[i]->m_pRoot);
            }
        }
        for (int32_t i = 0; i < a_pTree->m_handles.Num(); ++i) {
            RequestPoolFreeChecked(a_pTree->m_handles[i]);
        }
        a_pTree->m_handles.SetCount(0);
        if (Model* l_pModel = a_pTree->AsModel()) {
            // The teardown routine calls this again, which then returns early because the link is
            // already null.
            l_pModel->SetSuperModel(nullptr);
        }
    }
    // Must come before the nodes are freed, as the routine still walks them from the root.
    a_pTree->m_pRoutines->DestroyContents(a_pTree);
    MdlNode::Delete(a_pTree->m_pRoot);
    a_pTree->m_pRoot = nullptr;
    delete a_pTree;
}

// Counts list capacity, not entries in use, plus the nodes below the root. A model includes its
// animations but not its supermodel, which GetModelMemoryUse counts through its own registry
// entry.
size_t MaxTree::EstimateMemory() const
{
    size_t l_nBytes = static_cast<size_t>(m_nodes.Capacity()) * sizeof(MdlNode*) +
                      static_cast<size_t>(m_handles.Capacity()) * sizeof(RequestHandle) +
                      maxtree_cpp::SubtreeMemory(m_pRoot);
    switch (GetType()) {
        case kTypeModel: {
            const Model* l_pModel = static_cast<const Model*>(this);
            l_nBytes += sizeof(Model) + static_cast<size_t>(l_pModel->m_animations.Capacity()) * sizeof(Animation*);
            for (int32_t i = 0; i < l_pModel->m_animations.Num(); ++i) {
                l_nBytes += l_pModel->m_animations[i]->EstimateMemory();
            }
            return l_nBytes;
        }
        case kTypeAnimation:
            return l_nBytes + sizeof(Animation) +
                   static_cast<size_t>(static_cast<const Animation*>(this)->m_events.Capacity()) * sizeof(LumKey);
        default: return l_nBytes + sizeof(MaxTree);
    }
}

Animation::Animation(const char* a_pName) : MaxTree(a_pName)
{
    // Replaces the plain table set by the base constructor, so that Delete runs the right
    // teardown.
    m_pRoutines = &g_animationRoutines;
    m_nType = kTypeAnimation;
}

Animation::~Animation()
{
    if (m_nType != 0) {
        m_nType = 0;
        m_events.SetCount(0);
    }
}

Model::Model(const char* a_pName) : MaxTree(a_pName)
{
    m_pRoutines = &g_modelRoutines;
    m_nType = kTypeModel;
    // The base constructor has already copied the name, which the registry needs to find the
    // sorted place.
    RegisterModel(this);
}

Model::~Model()
{
    if (m_nType != 0) {
        m_nType = 0;
        while (m_animations.Num() > 0) {
            Animation* l_pAnimation = m_animations[m_animations.Num() - 1];
            // Taken off the list before it is deleted, so the list never holds a freed animation.
            m_animations.RemoveAt(m_animations.Num() - 1);
            MaxTree::Delete(l_pAnimation);
        }
    }
}

int32_t Model::AddRef(Model* a_pModel, const void*) { return ++a_pModel->m_nRefCount; }

// Returns false, with the old link kept, when the new chain leads back to this model or is too
// long. Null removes the link.
bool Model::SetSuperModel(Model* a_pSuper)
{
    if (a_pSuper == m_pSuperModel) {
        return true;
    }
    if (a_pSuper != nullptr) {
        int l_nDepth = 1;
        for (const Model* l_pLink = a_pSuper; l_pLink != nullptr; l_pLink = l_pLink->m_pSuperModel, ++l_nDepth) {
            // The new supermodel counts as 1. With a limit of 4, a chain of three is accepted and
            // a fourth is refused.
            if (l_pLink == this || l_nDepth >= kMaxSupermodelDepth) {
                TavResLog("Model %s: supermodel %s refused: the chain %s", m_aName, a_pSuper->m_aName,
                          l_pLink == this ? "leads back to the model" : "is too long");
                return false;
            }
        }
        // Taken before the old link is dropped: if the old supermodel held the only reference to
        // the new one, dropping it first would free the model about to be linked.
        AddRef(a_pSuper, this);
        if (m_pRoot == nullptr) {
            // While the model has no nodes, its numbering continues after the supermodel's: a
            // counter of 40 there gives 41 here.
            m_nNodeCounter = a_pSuper->m_nNodeCounter + 1;
        }
    }
    Model* l_pOld = m_pSuperModel;
    // Stored before Unref, which may delete the old supermodel, so the member never points at a
    // freed model.
    m_pSuperModel = a_pSuper;
    if (l_pOld != nullptr) {
        Unref(l_pOld, this);
    }
    return true;
}

Model* FindRegisteredModel(const char* a_pName)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    const List<Model*>& r_registry = maxtree_cpp::Registry();
    int32_t l_nLow = 0;
    int32_t l_nHigh = r_registry.Num() - 1;
    while (l_nLow <= l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        const int l_nOrder = strcasecmp(a_pName, r_registry[l_nMiddle]->m_aName);
        if (l_nOrder == 0) {
            // Among equal names this is whichever the bisection meets first, not necessarily the
            // oldest.
            return r_registry[l_nMiddle];
        }
        if (l_nOrder < 0) {
            l_nHigh = l_nMiddle - 1;
        }
        else {
            l_nLow = l_nMiddle + 1;
        }
    }
    return nullptr;
}

void RegisterModel(Model* a_pModel)
{
    // If the insert fails the model still exists, but lookups by name will not find it.
    if (maxtree_cpp::Registry().Insert(a_pModel, maxtree_cpp::UpperBound(a_pModel->m_aName)) < 0) {
        TavResLog("Model %s: the model registry cannot grow", a_pModel->m_aName);
    }
}

const List<Model*>& GetModelRegistry() { return maxtree_cpp::Registry(); }

size_t GetModelMemoryUse()
{
    size_t l_nBytes = 0;
    const List<Model*>& r_registry = maxtree_cpp::Registry();
    for (int32_t i = 0; i < r_registry.Num(); ++i) {
        l_nBytes += r_registry[i]->EstimateMemory();
    }
    return l_nBytes;
}

namespace maxtree_prune {

// Depth-first search below a node by name, without regard to case.
MdlNode* FindNamedNode(MdlNode* a_pNode, const char* a_pName)
{
    if (a_pNode == nullptr) {
        return nullptr;
    }
    // The starting node itself counts as a match, and a parent is tested before its children.
    if (strcasecmp(a_pNode->m_aName, a_pName) == 0) {
        return a_pNode;
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        if (MdlNode* l_pFound = FindNamedNode(a_pNode->m_children[i], a_pName)) {
            return l_pFound;
        }
    }
    return nullptr;
}

}  // namespace maxtree_prune

// Cuts an animation down to the subtree of its animroot node and the bare path above it. An empty
// name or "NULL" asks for no pruning, and a name that matches no node is reported and leaves the
// tree whole.
void MaxTree::PruneToAnimRoot()
{
    Animation* l_pAnimation = AsAnimation();
    if (l_pAnimation == nullptr || l_pAnimation->m_aAnimRoot[0] == '\0' ||
        strcasecmp(l_pAnimation->m_aAnimRoot, "NULL") == 0) {
        return;
    }
    MdlNode* l_pKeep = maxtree_prune::FindNamedNode(m_pRoot, l_pAnimation->m_aAnimRoot);
    if (l_pKeep == nullptr) {
        char l_aText[256];
        std::snprintf(l_aText, sizeof(l_aText),
                      "The model's animroot node must match the name of an existing node in the model!\n%s / %s\n",
                      m_pRoot != nullptr ? m_pRoot->m_aName : "", l_pAnimation->m_aAnimRoot);
        if (GetLumHostKind() == LumHostKind::kClient) {
            if (AreLumModelErrorReportsOn()) {
                PostString(l_aText, 28, 12, 11.0f);
                // The text goes into the log as it is, its own line ends included.
                if (std::FILE* l_pLog = std::fopen(GetLumErrorLogPath().c_str(), "a")) {
                    std::fputs(l_aText, l_pLog);
                    std::fclose(l_pLog);
                }
            }
        } else {
            TavResLog("%s", l_aText);
        }
        return;
    }
    // Climbs to the root, with l_pKeep as the child on the path. For root, A, B with animroot B, A
    // loses its other children first, then root loses all but A.
    for (MdlNode* l_pAncestor = l_pKeep->m_pParent; l_pAncestor != nullptr;
         l_pKeep = l_pAncestor, l_pAncestor = l_pAncestor->m_pParent) {
        // Ancestors stay as links in the hierarchy but lose their keys, so they no longer animate
        // anything.
        l_pAncestor->m_controllers.SetCount(0);
        l_pAncestor->m_controllerData.SetCount(0);
        // Runs backwards so that removals do not shift children still to be visited.
        for (int32_t i = l_pAncestor->m_children.Num() - 1; i >= 0; --i) {
            MdlNode* l_pChild = l_pAncestor->m_children[i];
            if (l_pChild != l_pKeep) {
                l_pAncestor->m_children.RemoveAt(i);
                MdlNode::Delete(l_pChild);
            }
        }
    }
}

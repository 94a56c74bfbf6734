// Model trees: the shared, read-only description of something that can be shown.
//
// MaxTree is the common base of Model and Animation: a name, a root node and a counter that
// numbers the nodes as they are read. Its behaviour is chosen by a routine table of the concrete
// kind (destroy contents, read a line), as the nodes' is. The type byte holds the kind in its low
// seven bits (1 plain tree, 2 model, 5 animation), bit 7 when the tree came from a compiled model,
// and 0 once destruction has begun.
//
// A Model is loaded once and shared: it enters the model registry when it is made and leaves it
// when it is freed. The registry is sorted by name, compared without regard to case; a new model
// goes after any model with an equal name. Each holder (a scene object, a model naming it as
// supermodel) calls Model::AddRef once and MaxTree::Unref once; the holder that drops the count
// to 0 frees the model. A model owns its root node (and through it every node), its animations
// and one reference on its supermodel.
//
// Freeing runs in this order: registry removal, supermodel release, animation contents, console
// entries "<name>.", node contents, node objects, animations, the model object. A compiled tree
// first lets go of its light nodes' flare textures and of the vertex requests in its handle list,
// which its nodes only borrow.
// Main thread only, like the rest of the engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumarin/mdlnode.h"
#include "lumarin/requestpool.h"
#include "math3d/list.h"
#include "math3d/vector.h"

struct MaxTree;
struct Model;
struct Animation;

struct MaxTreeRoutines {
    // Releases what the tree owns below itself.
    void (*DestroyContents)(MaxTree* a_pTree);
    // Handles one line of the text model format; filled by the text reader.
    int (*ReadLine)(MaxTree* a_pTree, char* a_pLine);
};

struct MaxTree {
    // Room for the name, terminator included.
    static constexpr int kNameSize = 64;
    static constexpr uint8_t kTypePlain = 1;
    static constexpr uint8_t kTypeModel = 2;
    static constexpr uint8_t kTypeAnimation = 5;
    static constexpr uint8_t kTypeCompiled = 0x80;

    // Empty lists, the name (cut to 63 characters), no root, counter and reserved word 0, type 1.
    explicit MaxTree(const char* a_pName);
    MaxTree(const MaxTree&) = delete;
    MaxTree& operator=(const MaxTree&) = delete;

    // Whether a name fits the name field (63 characters).
    static bool NameFits(const char* a_pName);

    int GetType() const { return m_nType & 0x7F; }
    bool IsCompiled() const { return (m_nType & kTypeCompiled) != 0; }
    Model* AsModel();
    Animation* AsAnimation();

    // Drops one holder's reference on a model and frees it when that was the last; answers the
    // count after the decrement. A tree that is not a model holds no count: -1 with a log line.
    static int32_t Unref(MaxTree* a_pTree, const void* a_pHolder);
    // Frees a tree; null, and a tree whose destruction has begun, are ignored.
    static void Delete(MaxTree* a_pTree);
    // Frees every registered model, those holding a supermodel first (the supermodel goes with them).
    static void DeleteAll();

    // An animation keeps only the path from its root down to its animation root and that node's
    // subtree; the ancestors lose their controllers. An empty or "NULL" animation root (any case)
    // keeps the tree whole, as does a root that names no node, which the game's model error
    // reports (when on) post on screen and append to "LM_ERROR.LOG". Nothing for other trees.
    void PruneToAnimRoot();

    // Gives the node the next node number and counts it.
    void NumberNode(MdlNode* a_pNode) { a_pNode->m_nNodeNumber = m_nNodeCounter++; }
    // Bytes the tree, its nodes and their arrays take.
    size_t EstimateMemory() const;

    const MaxTreeRoutines* m_pRoutines;
    char m_aName[kNameSize];
    MdlNode* m_pRoot = nullptr;
    int32_t m_nNodeCounter = 0;
    // Every light node of a compiled tree (their flares are released with the tree).
    List<MdlNode*> m_nodes;
    // Vertex requests a compiled tree owns.
    List<RequestHandle> m_handles;
    // The source a compiled tree was read from; nothing else uses it.
    uintptr_t m_nReserved = 0;
    uint8_t m_nType = kTypePlain;

protected:
    // Trees die through Delete.
    virtual ~MaxTree() = default;
};

// One keyed event of an animation.
struct LumKey {
    float m_fTime = 0.0f;
    char m_aName[MdlNode::kNameSize] = {};
};

struct Animation : MaxTree {
    explicit Animation(const char* a_pName);

    float m_fLength = 1.0f;
    float m_fTransitionTime = 0.25f;
    char m_aAnimRoot[kNameSize] = {};
    // Sorted by ascending time.
    List<LumKey> m_events;

protected:
    ~Animation() override;
};

struct Model : MaxTree {
    static constexpr uint8_t kClassEffect = 1;
    static constexpr uint8_t kClassTile = 2;
    static constexpr uint8_t kClassCharacter = 4;
    static constexpr uint8_t kClassDoor = 8;
    // Most models in one supermodel chain, the model itself included.
    static constexpr int kMaxSupermodelDepth = 32;

    // A model with the defaults, entered in the model registry.
    explicit Model(const char* a_pName);

    // Counts one more holder; answers the new count.
    static int32_t AddRef(Model* a_pModel, const void* a_pHolder);
    // Makes a_pSuper the supermodel, holding one reference on it and dropping the one on the old
    // supermodel. Before any node was read, numbering starts after the supermodel's nodes. A chain
    // that leads back to this model or would hold more than kMaxSupermodelDepth models, this one
    // included, is refused with a log line (false, nothing changed); null clears the supermodel.
    bool SetSuperModel(Model* a_pSuper);
    // Tile and character as the drawing code tells them apart: by classification or renderer flag.
    bool IsTile() const { return m_nClassification == kClassTile || m_nRendererFlagA == 1; }
    bool IsCharacter() const { return m_nClassification == kClassCharacter || m_nRendererFlagB == 1; }

    uint8_t m_nRendererFlagA = 0;
    uint8_t m_nRendererFlagB = 0;
    uint8_t m_nClassification = 0;
    uint8_t m_nFog = 1;
    int32_t m_nRefCount = 0;
    List<Animation*> m_animations;
    Model* m_pSuperModel = nullptr;
    Vector m_vBoundsMin{-5.0f, -5.0f, -1.0f};
    Vector m_vBoundsMax{5.0f, 5.0f, 10.0f};
    float m_fRadius = 7.0f;
    float m_fAnimationScale = 1.0f;
    char m_aSuperModelName[kNameSize] = {};

protected:
    ~Model() override;
};

// The model registry.
Model* FindRegisteredModel(const char* a_pName);
void RegisterModel(Model* a_pModel);
const List<Model*>& GetModelRegistry();
// Sum of the memory estimates of every registered model.
size_t GetModelMemoryUse();

extern const MaxTreeRoutines g_maxTreeRoutines;
extern const MaxTreeRoutines g_modelRoutines;
extern const MaxTreeRoutines g_animationRoutines;

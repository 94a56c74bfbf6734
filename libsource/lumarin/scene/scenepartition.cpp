// The scene's area partition: a BSP tree over the area's box whose every node carries a content
// record (lumarin/nodedata.h). Six planes enclose the box, each with an empty leaf outside it; the
// innermost plane's back side is the grid of tile cells. Things are stored in the deepest node
// that wholly holds them, so a thing that straddles a cell boundary sits in the inner node whose
// plane cuts it, and every removal searches the tree from the thing's point, nearest side first,
// until it finds the list that holds it.
//
// The triangle-bin grid sorts the grass-bearing faces of the walkmeshes into square bins indexed
// from x = 0 and y = 0; faces in the border cells (negative coordinates) land in the first column
// or row, and faces past the area in the last.
#include <cmath>
#include <new>

#include "lumarin/grass.h"
#include "lumarin/gob.h"
#include "lumarin/gridpartition.h"
#include "lumarin/lightmanager.h"
#include "lumarin/maxface.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/parttrigger.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/windmanager.h"
#include "math3d/bsp.h"
#include "math3d/quaternion.h"
#include "tavbase/tavreslog.h"

namespace scenepartition_cpp {

// Side of one square bin in world units: a face centre at x = 7 gives 7 / 2.6 = 2.69 and lands in
// column 2.
constexpr float kTriangleBinSize = 2.6f;
// Most tile cells or bins along one side: the tree and the grid are built recursively and in
// full, so a count from a broken caller must not run away with the memory.
constexpr int32_t kMaxCellsPerSide = 1024;
// BinsAlong answers -1 above this count. With bins of 2.6 units the longest side it accepts is
// about 10649 units.
constexpr int32_t kMaxBinsPerSide = 4096;
// One third, rounded to a float: it turns the sum of a face's three corners into their mean.
constexpr float kCentroidWeight = 0.33333334f;

// Null for a missing node and for a node without a record, so callers can pass a search result
// straight in and test only the record.
nodedata* RecordOf(const BSPNode* a_pNode)
{
    return a_pNode != nullptr ? static_cast<nodedata*>(a_pNode->m_pUserData) : nullptr;
}

// Looks from the end and takes out a single match, the last one; a value stored twice needs two
// calls. False means that nothing was taken out, which UnplacePart uses to try a second list and
// ForgetBin to end its loop.
template <class T>
bool RemoveLast(List<T>& r_list, const T& a_value)
{
    for (int32_t i = r_list.Num() - 1; i >= 0; --i) {
        if (r_list[i] == a_value) {
            return r_list.RemoveAt(i);
        }
    }
    return false;
}

// Visitor for BuildPartition. A record that a node already carries is kept. If the allocation
// fails the pointer stays null, and the node then simply stores nothing, because each user of
// RecordOf tests for null.
void GiveRecord(BSPNode* a_pNode, void*)
{
    if (a_pNode->m_pUserData == nullptr) {
        a_pNode->m_pUserData = new (std::nothrow) nodedata();
    }
}

// Gives the scene's static method the signature that VisitAll asks for; the context argument is
// not needed.
void EmptyNode(BSPNode* a_pNode, void*) { Scene::EmptyPartitionNode(a_pNode); }

// The model whose node made the part, or null.
MaxTree* ModelOf(const Part* a_pPart)
{
    // A part without a node has no model either, and a tree counts only when it says itself that
    // it is a model.
    MaxTree* l_pTree = a_pPart->m_pNode != nullptr ? a_pPart->m_pNode->m_pTree : nullptr;
    return l_pTree != nullptr && l_pTree->AsModel() != nullptr ? l_pTree : nullptr;
}

// The part dies before the reference goes: the last reference frees the nodes the part reads.
void DeleteStaticPart(Part* a_pPart, bool a_bDropModel)
{
    // The model has to be read from the part before the delete, since the way to it leads through
    // the part's node pointer. After the delete a_pPart serves Unref only as the key under which
    // the reference was taken in PlacePart; it is no longer read here.
    MaxTree* l_pModel = a_bDropModel ? ModelOf(a_pPart) : nullptr;
    delete a_pPart;
    if (l_pModel != nullptr) {
        MaxTree::Unref(l_pModel, a_pPart);
    }
}

// Deletes the static parts of one list, meaning those without an owning object. A part that
// belongs to an object is only dropped from the list, because the object answers for its lifetime.
// With a_bDropModel each deleted part also gives back its model reference.
template <class T>
void DeleteStaticParts(List<T*>& r_parts, bool a_bDropModel)
{
    for (int32_t i = r_parts.Num() - 1; i >= 0; --i) {
        Part* l_pPart = r_parts[i];
        if (l_pPart == nullptr || l_pPart->m_pObject != nullptr) {
            continue;
        }
        DeleteStaticPart(l_pPart, a_bDropModel);
    }
    // The list still holds the pointers just deleted, so it is emptied at once.
    r_parts.SetEmpty();
}

// Tests of BSPNode::FindNode: whether the node's matching list holds the item.
int HoldsLight(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    // The item travels as a void pointer, and the cast back does no adjustment. UnplacePart must
    // therefore hand over exactly the type named here, a PartLight pointer and not the Part it
    // came from. The same rule binds the other tests below, each with its own type.
    nodedata* l_pData = RecordOf(a_pNode);
    return l_pData != nullptr && l_pData->m_lights.IndexOf(static_cast<PartLight*>(a_pItem)) >= 0;
}

int HoldsEmitter(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    nodedata* l_pData = RecordOf(a_pNode);
    return l_pData != nullptr && l_pData->m_emitters.IndexOf(static_cast<PartEmitter*>(a_pItem)) >= 0;
}

int HoldsProjection(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    nodedata* l_pData = RecordOf(a_pNode);
    PartProjection* l_pProjection = static_cast<PartProjection*>(a_pItem);
    // Shadows and beams share one test because UnplacePart handles both as projections; it finds
    // out afterwards which of the two lists held the item.
    return l_pData != nullptr &&
           (l_pData->m_shadows.IndexOf(l_pProjection) >= 0 || l_pData->m_beams.IndexOf(l_pProjection) >= 0);
}

int HoldsWalkmesh(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    nodedata* l_pData = RecordOf(a_pNode);
    // A cell has one walkmesh slot rather than a list. The comparison is between a Part pointer
    // and the raw item, so the item has to be passed as a Part.
    return l_pData != nullptr && l_pData->m_pWalkmesh == a_pItem;
}

int HoldsMesh(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    nodedata* l_pData = RecordOf(a_pNode);
    return l_pData != nullptr && l_pData->m_meshes.IndexOf(static_cast<PartTriMesh*>(a_pItem)) >= 0;
}

int HoldsTrigger(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    nodedata* l_pData = RecordOf(a_pNode);
    // Triggers are filed as plain Part pointers, so the caller passes the Part and not the
    // PartTrigger.
    return l_pData != nullptr && l_pData->m_triggers.IndexOf(static_cast<Part*>(a_pItem)) >= 0;
}

int HoldsOther(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    nodedata* l_pData = RecordOf(a_pNode);
    return l_pData != nullptr && l_pData->m_otherParts.IndexOf(static_cast<Part*>(a_pItem)) >= 0;
}

int HoldsObject(BSPNode* a_pNode, const Vector&, void* a_pItem)
{
    nodedata* l_pData = RecordOf(a_pNode);
    return l_pData != nullptr && l_pData->m_objects.IndexOf(static_cast<Gob*>(a_pItem)) >= 0;
}

// A plane of the enclosing box: its normal points out of the box along the axis.
BSPNode* NewBoxPlane(int a_nAxis, bool a_bMaximum, const Vector& a_min, const Vector& a_max, BSPNode* a_pInside)
{
    // With the sign in both the normal and the constant, the plane's value is positive outside the
    // box. For a maximum of 180 on x the plane is (1, 0, 0, -180), and x = 190 gives 10. For a
    // minimum of -20 it is (-1, 0, 0, -20), and x = -30 gives 30 - 20 = 10.
    const float l_fSign = a_bMaximum ? 1.0f : -1.0f;
    const float l_fMin[3] = {a_min.x, a_min.y, a_min.z};
    const float l_fMax[3] = {a_max.x, a_max.y, a_max.z};
    const float l_fAt = a_bMaximum ? l_fMax[a_nAxis] : l_fMin[a_nAxis];
    BSPNode* l_pNode = new (std::nothrow) BSPNode(a_nAxis == 0 ? l_fSign : 0.0f, a_nAxis == 1 ? l_fSign : 0.0f,
                                                  a_nAxis == 2 ? l_fSign : 0.0f, -l_fSign * l_fAt);
    // The empty leaf in front of the plane. It later gets a record like the other nodes, so things
    // outside the area still have a place to be stored.
    BSPNode* l_pOutside = new (std::nothrow) BSPNode(0.0f, 0.0f, 0.0f, 0.0f);
    // The function takes over a_pInside even when it fails: it frees whatever was made together
    // with the inner tree and returns null, so the caller has nothing left to release.
    if (l_pNode == nullptr || l_pOutside == nullptr) {
        delete l_pNode;
        delete l_pOutside;
        delete a_pInside;
        return nullptr;
    }
    l_pOutside->m_nLeafKind = kGridLeafKind;
    l_pNode->m_vBoxMin = a_min;
    l_pNode->m_vBoxMax = a_max;
    // The bits of j choose the corner: bit 0 the maximum of x, bit 1 of y, bit 2 of z. Only the
    // four corners on this plane's side pass the test. For the maximum of y (axis 1) these are j =
    // 2, 3, 6 and 7, in that order.
    for (int j = 0; j < 8; ++j) {
        if ((((j >> a_nAxis) & 1) != 0) == a_bMaximum) {
            l_pNode->m_lPolygon.Add({(j & 1) != 0 ? a_max.x : a_min.x, (j & 2) != 0 ? a_max.y : a_min.y,
                                     (j & 4) != 0 ? a_max.z : a_min.z});
        }
    }
    // Everything inside the box lies behind the plane, which is what lets the six planes nest in
    // one another.
    l_pNode->m_pBack = a_pInside;
    l_pNode->m_pFront = l_pOutside;
    return l_pNode;
}

// Rounds to the nearest thousandth, halves upwards, so that tiny errors from the rotation do not
// push a centre across a bin edge. 5.1998 becomes 5.2 and falls into bin 2, where the unrounded
// value would give bin 1.
float RoundToThousandth(float a_fValue) { return std::floor(a_fValue * 1000.0f + 0.5f) / 1000.0f; }

// Turns a coordinate into a bin index from 0 to a_nCount - 1. The count must be at least 1, since
// a count of 0 would return -1; AddMeshToTriangleBins tests for empty lists first.
int32_t ClampIndex(float a_fValue, int32_t a_nCount)
{
    const float l_fIndex = std::floor(a_fValue / kTriangleBinSize);
    // Written as a negated comparison so that a NaN also ends in bin 0. Both limits are tested
    // while the index is still a float, because converting a float that does not fit into an
    // int32_t is undefined.
    if (!(l_fIndex >= 0.0f)) {
        return 0;
    }
    if (l_fIndex >= static_cast<float>(a_nCount - 1)) {
        return a_nCount - 1;
    }
    return static_cast<int32_t>(l_fIndex);
}

// Number of bins that cover a_nCells tile cells, rounded up so that the last part of a side has a
// bin too. With tiles of 10 units, 8 cells make 80 / 2.6 = 30.8 and so 31 bins. Returns 0 for a
// negative count and -1 when the side would need more than kMaxBinsPerSide.
int32_t BinsAlong(int32_t a_nCells)
{
    const double l_fBins = std::ceil(static_cast<double>(a_nCells) * GetTileSize() / kTriangleBinSize);
    return l_fBins < 0.0 ? 0 : l_fBins > kMaxBinsPerSide ? -1 : static_cast<int32_t>(l_fBins);
}

// Takes a bin that leaves the grid out of every record before it dies.
void ForgetBin(BSPNode* a_pNode, void* a_pBin)
{
    if (nodedata* l_pData = RecordOf(a_pNode)) {
        // AddTriangleBinsToPartition files bins without looking for duplicates, so the loop goes
        // on until no copy of the pointer is left in the record.
        while (RemoveLast(l_pData->m_grassBins, static_cast<CLumTriangleBin*>(a_pBin))) {
        }
    }
}

}  // namespace scenepartition_cpp

// Runs when EmptyPartitionNode deletes the record. It frees the two things a record holds singly,
// the walkmesh and the tile; a walkmesh that belongs to an object is left to that object.
nodedata::~nodedata()
{
    if (m_pWalkmesh != nullptr && m_pWalkmesh->m_pObject == nullptr) {
        scenepartition_cpp::DeleteStaticPart(m_pWalkmesh, true);
    }
    m_pWalkmesh = nullptr;
    delete m_pTile;
    m_pTile = nullptr;
}

void Scene::BuildPartition(int32_t a_nColumns, int32_t a_nRows, int32_t a_nBorder, uint8_t a_nMakeBins,
                           float a_fTileSize)
{
    using scenepartition_cpp::kMaxCellsPerSide;
    // A second call changes nothing. DestroyPartition has to come first if the area is to be built
    // anew.
    if (m_pPartitionRoot != nullptr) {
        TavResLog("Scene %s: the area partition exists already", m_aName);
        return;
    }
    // SetTileSize stands last in the chain, so a call refused for its counts does not touch the
    // tile size. It must still run before the bin grid is made, because BinsAlong works with
    // GetTileSize.
    if (a_nColumns < 1 || a_nRows < 1 || a_nBorder < 0 || a_nColumns > kMaxCellsPerSide ||
        a_nRows > kMaxCellsPerSide || a_nBorder > kMaxCellsPerSide || !SetTileSize(a_fTileSize)) {
        TavResLog("Scene %s: no area partition of %d x %d tiles, border %d, tile size %g", m_aName, a_nColumns,
                  a_nRows, a_nBorder, static_cast<double>(a_fTileSize));
        return;
    }
    // The border surrounds the area on all four sides. For 16 x 8 tiles of size 10 with border 2
    // there are 20 x 12 cells, and the box runs from (-20, -20, -30) to (180, 100, 210). The top
    // is 10 times the longer cell count plus one, here 10 * 21, and does not depend on the tile
    // size.
    const int32_t l_nCellsX = a_nColumns + 2 * a_nBorder;
    const int32_t l_nCellsY = a_nRows + 2 * a_nBorder;
    const float l_fTile = a_fTileSize;
    const float l_fHeight = static_cast<float>((l_nCellsX > l_nCellsY ? l_nCellsX : l_nCellsY) + 1);
    const Vector l_min{-l_fTile * static_cast<float>(a_nBorder), -l_fTile * static_cast<float>(a_nBorder), -30.0f};
    const Vector l_max{static_cast<float>(a_nColumns + a_nBorder) * l_fTile,
                       static_cast<float>(a_nRows + a_nBorder) * l_fTile, 10.0f * l_fHeight};
    BSPNode* l_pGrid = BuildGridPartition(l_min.x, l_min.y, l_min.z, l_max.x, l_max.y, l_max.z, l_nCellsX, l_nCellsY);
    BSPNode* l_pRoot = l_pGrid;
    // Wraps the grid from the inside out: minimum and maximum of x, then of y, then of z, so the
    // plane at the top of the box ends up as the root. A null at any step ends the loop, and
    // NewBoxPlane has by then freed the inner tree.
    for (int l_nAxis = 0; l_nAxis < 3 && l_pRoot != nullptr; ++l_nAxis) {
        l_pRoot = scenepartition_cpp::NewBoxPlane(l_nAxis, false, l_min, l_max, l_pRoot);
        if (l_pRoot != nullptr) {
            l_pRoot = scenepartition_cpp::NewBoxPlane(l_nAxis, true, l_min, l_max, l_pRoot);
        }
    }
    if (l_pRoot == nullptr) {
        TavResLog("Scene %s: out of memory for the area partition", m_aName);
        return;
    }
    // Runs after the wrapping, so the box planes and the leaves outside them get records as well
    // as the grid's nodes.
    BSPNode::VisitAll(l_pRoot, scenepartition_cpp::GiveRecord, nullptr);
    m_pPartitionRoot = l_pRoot;
    // The root is stored before this call because CreateTriangleBinGrid searches the partition
    // when it drops bins of an earlier, larger grid. The counts passed include the border cells.
    if (a_nMakeBins != 0) {
        CreateTriangleBinGrid(l_nCellsX, l_nCellsY);
    }
}

// Files a part by its kind and returns 1, even if the search gave no record to put it in; 0 means
// only that there is no partition or no part. A model passed along gains a reference in the part's
// name, which DeleteStaticPart gives back later. PrepareFrame passes null when it files a part
// again, so references do not pile up from frame to frame.
int Scene::PlacePart(Part* a_pPart, Model* a_pModel)
{
    if (m_pPartitionRoot == nullptr || a_pPart == nullptr) {
        return 0;
    }
    BSPNode* const l_pRoot = m_pPartitionRoot;
    // The order of the kind tests matters. A walkmesh can also answer AsTriMesh, as CollectVisible
    // relies on, so AsAABB is asked before it; otherwise walkmeshes would land among the drawn
    // meshes.
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        // The search below reads m_worldPosition, so it has to be brought up to date first.
        l_pLight->UpdateWorldPosition();
        nodedata* l_pData = scenepartition_cpp::RecordOf(
            BSPNode::FindSphereNode(l_pRoot, l_pLight->m_worldPosition, l_pLight->m_fRadius));
        if (l_pData != nullptr) {
            l_pData->m_lights.AddUnique(l_pLight);
        }
        // The manager learns of the light even when no record took it.
        m_pLightManager->AddLight(l_pLight);
    } else if (a_pPart->AsAABB() != nullptr) {
        BSPNode* l_pCell = BSPNode::FindSphereNode(l_pRoot, a_pPart->m_position, 0.0f);
        if (nodedata* l_pData = scenepartition_cpp::RecordOf(l_pCell)) {
            l_pData->m_pWalkmesh = a_pPart;
        }
    } else if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
        if (nodedata* l_pData = scenepartition_cpp::RecordOf(
                BSPNode::FindBoxNode(l_pRoot, l_pMesh->m_vWorldBoxMin, l_pMesh->m_vWorldBoxMax))) {
            l_pData->m_meshes.Add(l_pMesh);
        }
    } else if (PartProjection* l_pProjection = a_pPart->AsProjection()) {
        nodedata* l_pData = scenepartition_cpp::RecordOf(
            BSPNode::FindBoxNode(l_pRoot, l_pProjection->m_vBoundsMin, l_pProjection->m_vBoundsMax));
        if (l_pData != nullptr && a_pPart->AsShadow() != nullptr) {
            l_pData->m_shadows.Add(l_pProjection);
        } else if (l_pData != nullptr && a_pPart->AsBeam() != nullptr) {
            l_pData->m_beams.Add(l_pProjection);
        }
    } else if (PartEmitter* l_pEmitter = a_pPart->AsEmitter()) {
        // m_partitionPosition is not computed here: whoever places an emitter must have set it, as
        // PrepareFrame does through GetWorldTransform.
        nodedata* l_pData = scenepartition_cpp::RecordOf(
            BSPNode::FindSphereNode(l_pRoot, l_pEmitter->m_partitionPosition, l_pEmitter->m_fBoundingRadius));
        if (l_pData != nullptr) {
            l_pData->m_emitters.AddUnique(l_pEmitter);
        }
        if (l_pEmitter->HasNodeFlag(MdlNodeEmitter::kFlagAffectedByWind) && m_pWindManager != nullptr) {
            m_pWindManager->AddEmitter(l_pEmitter);
        }
    } else if (PartTrigger* l_pTrigger = a_pPart->AsTriggerPart()) {
        if (nodedata* l_pData = scenepartition_cpp::RecordOf(
                BSPNode::FindBoxNode(l_pRoot, l_pTrigger->m_vBoxMin, l_pTrigger->m_vBoxMax))) {
            l_pData->m_triggers.AddUnique(a_pPart);
        }
    } else if (nodedata* l_pData =
                   scenepartition_cpp::RecordOf(BSPNode::FindSphereNode(l_pRoot, a_pPart->m_position, 0.0f))) {
        l_pData->m_otherParts.AddUnique(a_pPart);
    }
    // Reached for each kind of part, whether or not a record was found.
    if (a_pModel != nullptr) {
        Model::AddRef(a_pModel, a_pPart);
    }
    return 1;
}

// Takes a part out of the record that holds it, without deleting it and without touching model
// references. The part's point is only where the search starts, so a part that has moved since it
// was placed is still found, just after more nodes.
void Scene::UnplacePart(Part* a_pPart)
{
    using scenepartition_cpp::RecordOf;
    using scenepartition_cpp::RemoveLast;
    if (m_pPartitionRoot == nullptr || a_pPart == nullptr) {
        return;
    }
    BSPNode* const l_pRoot = m_pPartitionRoot;
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        if (nodedata* l_pData = RecordOf(
                BSPNode::FindNode(l_pRoot, l_pLight->m_worldPosition, scenepartition_cpp::HoldsLight, l_pLight))) {
            RemoveLast(l_pData->m_lights, l_pLight);
        }
        // Done even if no record held the light, to match PlacePart, which tells the manager in
        // either case.
        m_pLightManager->RemoveLight(l_pLight, 0);
    } else if (PartEmitter* l_pEmitter = a_pPart->AsEmitter()) {
        if (nodedata* l_pData = RecordOf(BSPNode::FindNode(l_pRoot, l_pEmitter->m_partitionPosition,
                                                           scenepartition_cpp::HoldsEmitter, l_pEmitter))) {
            RemoveLast(l_pData->m_emitters, l_pEmitter);
        }
    } else if (PartProjection* l_pProjection = a_pPart->AsProjection()) {
        if (nodedata* l_pData = RecordOf(BSPNode::FindNode(l_pRoot, a_pPart->m_position,
                                                           scenepartition_cpp::HoldsProjection, l_pProjection))) {
            // The test only said that one of the two lists holds the projection; the beams are
            // tried when the shadows did not have it.
            if (!RemoveLast(l_pData->m_shadows, l_pProjection)) {
                RemoveLast(l_pData->m_beams, l_pProjection);
            }
        }
    } else if (a_pPart->AsAABB() != nullptr) {
        if (nodedata* l_pData =
                RecordOf(BSPNode::FindNode(l_pRoot, a_pPart->m_position, scenepartition_cpp::HoldsWalkmesh, a_pPart))) {
            l_pData->m_pWalkmesh = nullptr;
        }
    } else if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
        if (nodedata* l_pData =
                RecordOf(BSPNode::FindNode(l_pRoot, a_pPart->m_position, scenepartition_cpp::HoldsMesh, l_pMesh))) {
            RemoveLast(l_pData->m_meshes, l_pMesh);
        }
    } else if (a_pPart->AsTriggerPart() != nullptr) {
        if (nodedata* l_pData = RecordOf(
                BSPNode::FindNode(l_pRoot, a_pPart->m_position, scenepartition_cpp::HoldsTrigger, a_pPart))) {
            RemoveLast(l_pData->m_triggers, a_pPart);
        }
    } else if (nodedata* l_pData = RecordOf(
                   BSPNode::FindNode(l_pRoot, a_pPart->m_position, scenepartition_cpp::HoldsOther, a_pPart))) {
        RemoveLast(l_pData->m_otherParts, a_pPart);
    }
}

// An object is filed by its model's radius around its position, so one without a model has no
// extent and is not stored. Filing it twice in the same node has no effect.
void Scene::PlaceObject(Gob* a_pObject)
{
    if (m_pPartitionRoot == nullptr || a_pObject == nullptr || a_pObject->GetModel() == nullptr) {
        return;
    }
    nodedata* l_pData = scenepartition_cpp::RecordOf(
        BSPNode::FindSphereNode(m_pPartitionRoot, a_pObject->m_position, a_pObject->GetModel()->m_fRadius));
    if (l_pData != nullptr) {
        l_pData->m_objects.AddUnique(a_pObject);
    }
}

// Unlike PlaceObject this does not ask for a model, so an object that has lost its model since can
// still be taken out.
void Scene::UnplaceObject(Gob* a_pObject)
{
    if (m_pPartitionRoot == nullptr || a_pObject == nullptr) {
        return;
    }
    nodedata* l_pData = scenepartition_cpp::RecordOf(
        BSPNode::FindNode(m_pPartitionRoot, a_pObject->m_position, scenepartition_cpp::HoldsObject, a_pObject));
    if (l_pData != nullptr) {
        scenepartition_cpp::RemoveLast(l_pData->m_objects, a_pObject);
    }
}

// Looks up the node for the bare point by using a radius of 0. The result is null without a
// partition, and also where the node found carries no tile, as in the leaves outside the box.
TileData* Scene::TileAt(const Vector& a_vPoint)
{
    if (m_pPartitionRoot == nullptr) {
        return nullptr;
    }
    nodedata* l_pData = scenepartition_cpp::RecordOf(BSPNode::FindSphereNode(m_pPartitionRoot, a_vPoint, 0.0f));
    return l_pData != nullptr ? l_pData->m_pTile : nullptr;
}

// Makes the grid or fits an existing one to a new size, keeping the bins that still lie inside.
// The arguments count tile cells, not bins. Going from 31 to 20 columns deletes columns 20 to 30
// with their bins and leaves the others as they are.
void Scene::CreateTriangleBinGrid(int32_t a_nColumns, int32_t a_nRows)
{
    const int32_t l_nColumns = scenepartition_cpp::BinsAlong(a_nColumns);
    const int32_t l_nRows = scenepartition_cpp::BinsAlong(a_nRows);
    // Only a side above the limit gives a negative count. The old grid then stays untouched.
    if (l_nColumns < 0 || l_nRows < 0) {
        TavResLog("Scene %s: no triangle-bin grid for %d x %d tiles", m_aName, a_nColumns, a_nRows);
        return;
    }
    m_nHasTriangleBinGrid = 1;
    // Bins that fall out of a smaller grid would be lost to the scene's destruction: they go now.
    for (int32_t c = m_triangleBinGrid.Num() - 1; c >= 0; --c) {
        List<CLumTriangleBin*>* l_pColumn = m_triangleBinGrid[c];
        for (int32_t r = l_pColumn->Num() - 1; r >= 0; --r) {
            if ((c >= l_nColumns || r >= l_nRows) && (*l_pColumn)[r] != nullptr) {
                // The partition's records may point to this bin, and the frame walk would read it
                // after the delete.
                BSPNode::VisitAll(m_pPartitionRoot, scenepartition_cpp::ForgetBin, (*l_pColumn)[r]);
                delete (*l_pColumn)[r];
                (*l_pColumn)[r] = nullptr;
            }
        }
        if (c >= l_nColumns) {
            delete l_pColumn;
            m_triangleBinGrid.RemoveAt(c);
        } else {
            // The slots cut off here were already cleared by the loop above, so no bin is lost
            // with them.
            while (l_pColumn->Num() > l_nRows) {
                l_pColumn->RemoveAt(l_pColumn->Num() - 1);
            }
        }
    }
    while (m_triangleBinGrid.Num() < l_nColumns) {
        List<CLumTriangleBin*>* l_pColumn = new (std::nothrow) List<CLumTriangleBin*>();
        // If memory runs out the grid stays narrower than asked. That is tolerable because
        // AddMeshToTriangleBins clamps to the number of columns that really exist.
        if (l_pColumn == nullptr || m_triangleBinGrid.Add(l_pColumn) < 0) {
            delete l_pColumn;
            break;
        }
    }
    for (int32_t c = 0; c < m_triangleBinGrid.Num(); ++c) {
        List<CLumTriangleBin*>* l_pColumn = m_triangleBinGrid[c];
        // AddMeshToTriangleBins reads a null slot as a bin not yet made, so the slots gained here
        // have to be null.
        if (l_pColumn->Num() < l_nRows) {
            l_pColumn->SetCount(l_nRows);
        }
    }
}

// Sorts the grass faces of one walkmesh into bins by their world centres, making bins on demand.
// Other meshes are ignored. The mesh must already have its final position and orientation, since
// the bin is chosen from them once.
void Scene::AddMeshToTriangleBins(PartTriMesh* a_pMesh)
{
    if (m_nHasTriangleBinGrid == 0 || a_pMesh == nullptr || a_pMesh->AsAABB() == nullptr ||
        m_triangleBinGrid.Num() == 0) {
        return;
    }
    MdlNodeTriMesh* l_pNode = a_pMesh->GetTriMeshNode();
    if (l_pNode == nullptr) {
        return;
    }
    // The smaller of the node's vertex count and what the buffer really holds bounds the indices
    // below. With 12 bytes to a Vector, a buffer of 1200 bytes holds 100 vertices even if the node
    // claims 120.
    const int32_t l_nStored = RequestPool().GetSize(l_pNode->m_nVertexBuffer) / static_cast<int32_t>(sizeof(Vector));
    const int32_t l_nVertices = l_pNode->m_nVertexCount < l_nStored ? l_pNode->m_nVertexCount : l_nStored;
    const Vector* l_pPositions =
        static_cast<const Vector*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, kRequestAccessRead));
    if (l_pPositions == nullptr || l_nVertices <= 0) {
        return;
    }
    const int32_t l_nColumns = m_triangleBinGrid.Num();
    for (int32_t f = 0; f < l_pNode->m_faces.Num(); ++f) {
        MaxFace& r_face = l_pNode->m_faces[f];
        // The leading :: picks the free function that takes a surface, even where a Scene member
        // has the same name.
        if (!::IsGrassEnabled(r_face.m_nSurfaceId)) {
            continue;
        }
        Vector l_vSum{0.0f, 0.0f, 0.0f};
        bool l_bInside = true;
        for (int i = 0; i < 3; ++i) {
            const int32_t l_nIndex = r_face.m_aVertexIndices[i];
            // One bad index drops the whole face, as a centre from fewer corners would be wrong.
            if (l_nIndex < 0 || l_nIndex >= l_nVertices) {
                l_bInside = false;
                break;
            }
            l_vSum += l_pPositions[l_nIndex];
        }
        if (!l_bInside) {
            continue;
        }
        using scenepartition_cpp::RoundToThousandth;
        const Vector l_vLocal = l_vSum * scenepartition_cpp::kCentroidWeight;
        // The corners are in the mesh's own space, so their mean is rotated first and then moved;
        // the other order would swing the position around the origin.
        Vector l_vCentre = a_pMesh->m_position + RotateVectorByQuaternion(a_pMesh->m_orientation, l_vLocal);
        l_vCentre = {RoundToThousandth(l_vCentre.x), RoundToThousandth(l_vCentre.y), RoundToThousandth(l_vCentre.z)};
        List<CLumTriangleBin*>& r_column = *m_triangleBinGrid[scenepartition_cpp::ClampIndex(l_vCentre.x, l_nColumns)];
        // ClampIndex needs a count of at least 1.
        if (r_column.Num() == 0) {
            continue;
        }
        // A reference to the slot itself, so a bin made below is stored in the grid by the
        // assignment.
        CLumTriangleBin*& r_pBin = r_column[scenepartition_cpp::ClampIndex(l_vCentre.y, r_column.Num())];
        if (r_pBin == nullptr) {
            r_pBin = new (std::nothrow) CLumTriangleBin();
            if (r_pBin == nullptr) {
                continue;
            }
        }
        r_pBin->AddFace(&r_face, a_pMesh, l_pNode);
    }
}

// Run this once all meshes are in their bins: the sphere and the node chosen from it reflect the
// faces present now, and each call files the bins again.
void Scene::AddTriangleBinsToPartition()
{
    for (int32_t c = 0; c < m_triangleBinGrid.Num(); ++c) {
        List<CLumTriangleBin*>& r_column = *m_triangleBinGrid[c];
        for (int32_t r = 0; r < r_column.Num(); ++r) {
            CLumTriangleBin* l_pBin = r_column[r];
            if (l_pBin == nullptr) {
                continue;
            }
            // Must precede the search, which reads the centre and radius it computes. It is done
            // without a partition too.
            l_pBin->ComputeBoundingSphere();
            if (m_pPartitionRoot == nullptr) {
                continue;
            }
            nodedata* l_pData = scenepartition_cpp::RecordOf(
                BSPNode::FindSphereNode(m_pPartitionRoot, l_pBin->m_vCentre, l_pBin->m_fRadius));
            if (l_pData != nullptr) {
                l_pData->m_grassBins.Add(l_pBin);
            }
        }
    }
}

// Frees what one record owns and then the record. Parts of objects survive, and grass bins are not
// deleted because the triangle-bin grid owns them.
void Scene::EmptyPartitionNode(BSPNode* a_pNode)
{
    nodedata* l_pData = scenepartition_cpp::RecordOf(a_pNode);
    if (l_pData == nullptr) {
        return;
    }
    // Projections hold no model reference.
    scenepartition_cpp::DeleteStaticParts(l_pData->m_shadows, false);
    scenepartition_cpp::DeleteStaticParts(l_pData->m_beams, false);
    scenepartition_cpp::DeleteStaticParts(l_pData->m_lights, true);
    scenepartition_cpp::DeleteStaticParts(l_pData->m_meshes, true);
    scenepartition_cpp::DeleteStaticParts(l_pData->m_emitters, true);
    scenepartition_cpp::DeleteStaticParts(l_pData->m_otherParts, true);
    // The destructor deletes the static walkmesh and the tile.
    delete l_pData;
    // With the pointer cleared, a second visit to the node finds no record and returns.
    a_pNode->m_pUserData = nullptr;
}

void Scene::DestroyPartition()
{
    // The records are reached only through the nodes, so they are emptied while the tree still
    // stands.
    BSPNode::VisitAll(m_pPartitionRoot, scenepartition_cpp::EmptyNode, nullptr);
    delete m_pPartitionRoot;
    m_pPartitionRoot = nullptr;
}

// Deletes the bins without taking them out of the partition's records, so no walk over a partition
// that still holds them may follow.
void Scene::DestroyTriangleBinGrid()
{
    for (int32_t c = m_triangleBinGrid.Num() - 1; c >= 0; --c) {
        List<CLumTriangleBin*>* l_pColumn = m_triangleBinGrid[c];
        for (int32_t r = l_pColumn->Num() - 1; r >= 0; --r) {
            delete (*l_pColumn)[r];
        }
        delete l_pColumn;
    }
    m_triangleBinGrid.SetCount(0);
}

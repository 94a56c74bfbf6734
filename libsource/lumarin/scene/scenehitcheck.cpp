// The scene's hit check: where a segment first meets the scene. Two stages run one after the
// other on one shrinking segment: the area's static geometry, then the objects. Every hit moves
// the segment's end to the hit point, so the object stage only sees what lies in front of the
// static geometry, and whatever was hit last is the nearest.
//
// The area's static parts live in its partition, walked along the segment nearest side first,
// each node tested with TestStaticNode. A scene without an area has no static geometry: its
// static stage hits nothing.
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/maxtree.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "math3d/bsp.h"

namespace scenehitcheck_cpp {

// 0: the static stage leaves the walkmesh parts out.
int s_nTestWalkmeshParts = 1;
// 1: the static stage tests the area's visible meshes too.
int s_nTestMeshParts = 0;
ConsoleFunc s_testWalkmeshParts("hitcheck_static_bsp_parts", &s_nTestWalkmeshParts);
ConsoleFunc s_testMeshParts("hitcheck_static_trimesh_parts", &s_nTestMeshParts);

CHitInfo& DefaultRequest()
{
    static CHitInfo s_request(0, kHitSurfacesButTriggers, 0);
    return s_request;
}

// The request of the static stage while it runs: the walk's node test has no room for it.
CHitInfo* s_pCurrentRequest = nullptr;

int TestStaticNodeOfWalk(BSPNode* a_pNode, const Vector& a_vStart, Vector* r_pEnd)
{
    return Scene::TestStaticNode(a_pNode, a_vStart, *r_pEnd);
}

bool IsExcluded(const CHitInfo& a_request, Gob* a_pObject)
{
    return a_request.m_excludedObjects.IndexOf(static_cast<CLumObject*>(a_pObject)) >= 0;
}

}  // namespace scenehitcheck_cpp

int Scene::HitCheck(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pHitPoint, CHitInfo* a_pRequest)
{
    CHitInfo* l_pRequest = a_pRequest;
    if (l_pRequest == nullptr) {
        l_pRequest = &scenehitcheck_cpp::DefaultRequest();
        l_pRequest->Reset();
    }
    Vector l_vEnd = a_vEnd;

    // A scene without partition has no static geometry: its objects see the whole segment.
    if (m_pPartitionRoot != nullptr) {
        scenehitcheck_cpp::s_pCurrentRequest = l_pRequest;
        if (BSPNode::WalkSegment(m_pPartitionRoot, a_vStart, l_vEnd, scenehitcheck_cpp::TestStaticNodeOfWalk,
                                 &l_vEnd) != 0) {
            l_pRequest->m_nResultKind = CHitInfo::kResultStatic;
            l_pRequest->m_vHitPoint = l_vEnd;
            if (r_pHitPoint != nullptr) {
                *r_pHitPoint = l_vEnd;
            }
        }
        scenehitcheck_cpp::s_pCurrentRequest = nullptr;
    }

    Gob* l_pHit = nullptr;
    if (l_pRequest->m_nStaticOnly == 0) {
        l_pHit = TestObjects(this, a_vStart, l_vEnd, l_pRequest);
        if (l_pHit != nullptr) {
            l_pRequest->m_nResultKind = CHitInfo::kResultObject;
            l_pRequest->m_vHitPoint = l_vEnd;
            if (r_pHitPoint != nullptr) {
                *r_pHitPoint = l_vEnd;
            }
        }
    }
    l_pRequest->m_hitObject.Assign(l_pHit);
    return l_pRequest->m_nResultKind;
}

int Scene::TestStaticNode(BSPNode* a_pNode, const Vector& a_vStart, Vector& r_vEnd)
{
    const nodedata* l_pData = a_pNode != nullptr ? static_cast<const nodedata*>(a_pNode->m_pUserData) : nullptr;
    if (l_pData == nullptr) {
        return 0;
    }
    CHitInfo* l_pRequest = HitInfoOrScratch(scenehitcheck_cpp::s_pCurrentRequest);
    int l_nHit = 0;
    // The box test before a trigger's faces belongs to the trigger's own test.
    for (int32_t i = 0; i < l_pData->m_triggers.Num(); ++i) {
        Part* l_pTrigger = l_pData->m_triggers[i];
        if (l_pTrigger != nullptr && l_pTrigger->HitTest(a_vStart, r_vEnd, nullptr, l_pRequest, 1.0f) != 0) {
            l_nHit = 1;
        }
    }
    if (TestStaticParts(l_pData->m_meshes, l_pData->m_pWalkmesh, a_vStart, r_vEnd, l_pRequest) != 0) {
        l_nHit = 1;
    }
    return l_nHit;
}

int Scene::TestStaticParts(const List<PartTriMesh*>& a_meshes, Part* a_pWalkmesh, const Vector& a_vStart,
                           Vector& r_vEnd, CHitInfo* a_pRequest)
{
    CHitInfo* l_pRequest = HitInfoOrScratch(a_pRequest);
    int l_nHit = 0;
    // A mesh's own test rejects the segment by the mesh's box before it looks at a face.
    if (scenehitcheck_cpp::s_nTestMeshParts != 0) {
        for (int32_t i = 0; i < a_meshes.Num(); ++i) {
            PartTriMesh* l_pMesh = a_meshes[i];
            if (l_pMesh != nullptr && l_pMesh->HitTest(a_vStart, r_vEnd, nullptr, l_pRequest, 1.0f) != 0) {
                l_nHit = 1;
            }
        }
    }
    if (scenehitcheck_cpp::s_nTestWalkmeshParts == 0) {
        return l_nHit;
    }
    if (a_pWalkmesh != nullptr && a_pWalkmesh->HitTest(a_vStart, r_vEnd, nullptr, l_pRequest, 1.0f) != 0) {
        l_nHit = 1;
    }
    return l_nHit;
}

Gob* Scene::TestObjects(Scene* a_pScene, const Vector& a_vStart, Vector& r_vEnd, CHitInfo* a_pRequest)
{
    CHitInfo* l_pRequest = HitInfoOrScratch(a_pRequest);
    Gob* l_pAnswer = nullptr;
    const List<Gob*>& r_objects = a_pScene->m_objects;
    for (int32_t i = 0; i < r_objects.Num(); ++i) {
        Gob* l_pObject = r_objects[i];
        const Model* l_pModel = l_pObject->GetModel();
        if (l_pModel != nullptr && l_pModel->m_nClassification == Model::kClassEffect) {
            continue;
        }
        if (l_pModel != nullptr && l_pRequest->m_nSkipCharacters != 0 && l_pModel->IsCharacter()) {
            continue;
        }
        if (l_pObject->m_aColorShift[3] <= 0.0f || scenehitcheck_cpp::IsExcluded(*l_pRequest, l_pObject)) {
            continue;
        }
        Vector l_vPoint = r_vEnd;
        if (l_pObject->HitTestScaled(a_vStart, r_vEnd, &l_vPoint, l_pRequest) != nullptr) {
            r_vEnd = l_vPoint;
            l_pAnswer = l_pObject;
        }
    }
    return l_pAnswer;
}

/*
 * Shows the marker effect at a point, keeping one effect object that is built on first use and
 * restarted for each later call.
 */
#include "clientapp/qdcwalkorder.h"

#include "clientworld/qdcvisualeffectobject.h"

CQDCWalkOrder::CQDCWalkOrder() = default;

CQDCWalkOrder::~CQDCWalkOrder() = default;

CQDCVisualEffectObject* CQDCWalkOrder::ShowMarker(const Vector& a_vPoint, Scene* a_pScene)
{
    if (m_pMarker == nullptr) {
        // Registered, so that the AI list runs its phases; it never deletes itself.
        auto l_pMarker = std::make_unique<CQDCVisualEffectObject>(true);
        l_pMarker->m_bDeleteWhenDone = 0;
        l_pMarker->m_bOneShot = 1;
        l_pMarker->m_bLeaveSceneWhenDone = 1;
        l_pMarker->m_bNoLinger = 1;
        l_pMarker->SetLoopImpact(1);
        // The object becomes the member only after its model has loaded, so a failure leaves the
        // member null and the next call tries again.
        if (l_pMarker->LoadModel(CResRef(kMarkerModel), CQDCVisualEffectObject::kWholeModel) == 0) {
            return nullptr;
        }
        m_pMarker = std::move(l_pMarker);
    } else {
        m_pMarker->Restart();
    }
    m_pMarker->SetScene(a_pScene);
    m_pMarker->SetPosition(a_vPoint);
    m_pMarker->SetPhase(CQDCVisualEffectModel::kPhaseImpact);
    return m_pMarker.get();
}

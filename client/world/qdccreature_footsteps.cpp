// Where a footstep's visual lands (at the feet of a standing creature, a little ahead of or behind
// a walking one, sideways in water), the water height kept between steps so that the scene is
// searched only when the creature has climbed or sunk, and the creak of a wooden floor.
#include <cmath>
#include <cstdlib>
#include <string>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "gamegeometry/qdtileset.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"

namespace qdccreature_footsteps {

// Ahead (or behind) of a walking creature, on dry ground and in water.
constexpr float kDryStep = 0.1f;
constexpr float kWetStep = 0.5f;
// Water visuals float this far over the feet when the ground below is not found.
constexpr float kFeetToWater = 0.35f;
constexpr float kAboveHit = 0.01f;
constexpr float kAboveLevel = 0.2f;
// The cached height is searched again once the creature is this far above or below it.
constexpr float kHeightDrift = 1.0f;
constexpr uint16_t kBackwardsAnimation = 3;
constexpr int kCreaksInHundred = 5;
constexpr uint8_t kCreakGroup = 17;
constexpr uint16_t kHenchmanAssociate = 1;
constexpr const char* kMeshPartsSwitch = "hitcheck_static_trimesh_parts";

int ReadSwitch()
{
    const char* l_pAnswer = RunConsoleCommand(kMeshPartsSwitch);
    return l_pAnswer != nullptr ? std::atoi(l_pAnswer) : 0;
}

void WriteSwitch(int a_nValue)
{
    const std::string l_sLine = std::string(kMeshPartsSwitch) + " " + std::to_string(a_nValue);
    RunConsoleCommand(l_sLine.c_str());
}

// The ground under the creature from a level above it down to its feet, past its own model.
bool FindGround(Scene* a_pScene, Gob* a_pBody, const Vector& a_vTop, const Vector& a_vFeet, float& r_fHeight)
{
    CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
    if (a_pBody != nullptr) {
        l_request.m_excludedObjects.Add(a_pBody);
        a_pBody->CollectAttached(l_request.m_excludedObjects);
    }
    const int l_nBefore = ReadSwitch();
    WriteSwitch(1);
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    const int l_nResult = a_pScene->HitCheck(a_vTop, a_vFeet, &l_vHit, &l_request);
    WriteSwitch(l_nBefore);
    if (l_nResult == CHitInfo::kResultNothing) {
        return false;
    }
    r_fHeight = l_vHit.z;
    return true;
}

}  // namespace qdccreature_footsteps

namespace qcfoot = qdccreature_footsteps;

void CQDCCreature::ShowFootstepVisual(const CTavString& a_sVisual, int32_t a_bFirstSplash, int32_t a_nWater)
{
    auto* l_pEffect = new CQDCVisualEffectObject(true);
    if (m_pArea == nullptr || l_pEffect->LoadModel(CResRef(a_sVisual), kWholeModel) == 0) {
        delete l_pEffect;
        return;
    }
    Vector l_vAt = m_vPosition;
    if (IsMovingAnimation(m_nAnimation)) {
        Gob* l_pBody = GetPartObject(kWholeModel);
        if (l_pBody != nullptr) {
            const float l_fStep = a_nWater != 0 ? qcfoot::kWetStep : qcfoot::kDryStep;
            const float l_fSign = m_nAnimation == qcfoot::kBackwardsAnimation ? -1.0f : 1.0f;
            l_vAt.x += l_fSign * l_fStep * m_vOrientation.x;
            l_vAt.y += l_fSign * l_fStep * m_vOrientation.y;
            l_vAt.z += l_fSign * l_fStep * m_vOrientation.z;
        }
        const CQDTileSet* l_pTileSet = m_pArea->GetTileSet();
        if (l_pTileSet != nullptr) {
            const float l_fStepHeight = l_pTileSet->GetTransitionHeight();
            int32_t l_nLevel = l_fStepHeight != 0.0f ? static_cast<int32_t>(l_vAt.z / l_fStepHeight) : 0;
            if (l_vAt.z > 0.0f) {
                ++l_nLevel;
            }
            const float l_fTop = static_cast<float>(l_nLevel) * l_fStepHeight + qcfoot::kAboveLevel;
            Scene* l_pScene = m_pArea->GetLoadedScene();
            if (l_pScene == nullptr) {
                // Nothing to search: water shows at the fixed height over the feet.
                l_vAt.z = m_vPosition.z + qcfoot::kFeetToWater;
                m_fFootstepHeight = l_vAt.z;
            } else if (a_bFirstSplash != 0 || std::fabs(m_vPosition.z - m_fFootstepHeight) > qcfoot::kHeightDrift) {
                float l_fGround = 0.0f;
                const Vector l_vTop{m_vPosition.x, m_vPosition.y, l_fTop};
                m_fFootstepHeight = qcfoot::FindGround(l_pScene, l_pBody, l_vTop, m_vPosition, l_fGround)
                                        ? l_fGround + qcfoot::kAboveHit
                                        : m_vPosition.z + qcfoot::kFeetToWater;
            }
        } else {
            m_fFootstepHeight = m_vPosition.z + qcfoot::kFeetToWater;
        }
        if (a_nWater != 0) {
            Vector l_vSide{-m_vOrientation.y, m_vOrientation.x, 0.0f};
            const float l_fLength = std::sqrt(l_vSide.x * l_vSide.x + l_vSide.y * l_vSide.y);
            if (l_fLength > 0.0001f) {
                l_vSide.x /= l_fLength;
                l_vSide.y /= l_fLength;
                const float l_fSign = qdv::CrtRand() % 2 == 0 ? -1.0f : 1.0f;
                const float l_fJitter = static_cast<float>(qdv::CrtRand() % 30) * 0.01f;
                l_vAt.x += l_fSign * l_fJitter * l_vSide.x;
                l_vAt.y += l_fSign * l_fJitter * l_vSide.y;
            }
            l_vAt.z = m_fFootstepHeight;
        }
    }
    l_pEffect->SetScene(m_pArea->GetLoadedScene());
    l_pEffect->SetPosition(l_vAt.x, l_vAt.y, l_vAt.z);
    l_pEffect->m_bOneShot = 1;
    l_pEffect->m_bDeleteWhenDone = 1;
    l_pEffect->SetPhase(CQDCVisualEffectModel::kPhaseImpact);
    ++m_nFootstepVisuals;
    m_bLastFirstSplash = a_bFirstSplash;
    m_vLastFootstepVisual = l_vAt;
}

void CQDCCreature::PlayFloorCreak(uint8_t a_bSkip)
{
    if (a_bSkip != 0) {
        return;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    const uint32_t l_oidPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : QD_OBJECT_INVALID;
    const bool l_bOwn = l_oidPlayer != QD_OBJECT_INVALID && m_idSelf == l_oidPlayer;
    const bool l_bHenchman = l_oidPlayer != QD_OBJECT_INVALID && m_oidMaster == l_oidPlayer &&
                             m_nAssociateType == qcfoot::kHenchmanAssociate;
    if (!l_bOwn && !l_bHenchman) {
        return;
    }
    if (qdv::CrtRand() % 100 >= qcfoot::kCreaksInHundred) {
        return;
    }
    const CTavString l_sName = CTavString("as_cv_florcreak") + CTavString(qdv::CrtRand() % 3 + 1);
    PlayClientSoundAt(CResRef(l_sName), m_vPosition, 0.0f, qcfoot::kCreakGroup);
}

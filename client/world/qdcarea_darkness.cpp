// The darkness test of the area: the vision effects of the player show only where it is dark.
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"

namespace qdcarea_darkness {

// Both limits apply to the length of the (x, y, z) light vector, so a grey light of g in each
// channel measures about g * 1.732. That puts the dark limit at about 0.606 and the light limit at
// about 0.866.
constexpr float kDarkLevel = 0.35f * 1.732f;
constexpr float kLightLevel = 0.5f * 1.732f;

// Walks the part tree depth first and appends without clearing the list, so several trees can be
// gathered into one. The children of a light part are visited too.
void CollectLights(Part* a_pPart, List<PartLight*>& r_lights)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        r_lights.Add(l_pLight);
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        CollectLights(a_pPart->GetChildren()[i], r_lights);
    }
}

// The player's own light effects would make every place look lit to the test.
void CollectEffectLights(const CQDCObject& a_player, List<PartLight*>& r_lights)
{
    const CTavLinkedList<CQDCVisualEffect>& r_list = a_player.m_lstVisualEffects;
    for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
        const CQDCVisualEffect* l_pRecord = r_list.GetAtPos(l_pos);
        if (l_pRecord->GetChannel() == CQDCVisualEffect::kChannelLight && l_pRecord->GetProgFxModel() != nullptr) {
            CollectLights(l_pRecord->GetProgFxModel()->m_pRoot, r_lights);
        }
    }
}

}  // namespace qdcarea_darkness

// Returns 0 when the scene, its light manager or the player is absent, and leaves m_bDarkAtPlayer
// as it was.
int CQDCArea::IsDarkAtPlayer()
{
    Scene* l_pScene = GetLoadedScene();
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pScene == nullptr || l_pScene->GetLightManager() == nullptr || l_pPlayer == nullptr) {
        return 0;
    }
    List<PartLight*> l_excluded;
    qdcarea_darkness::CollectEffectLights(*l_pPlayer, l_excluded);
    LightManager* l_pLights = l_pScene->GetLightManager();
    l_pLights->UpdateForPoint(l_pPlayer->GetPosition());
    const Vector l_vLevel = l_pLights->ComputeLightAtPoint(l_pPlayer->GetPosition(), &l_excluded);
    const float l_fLength = std::sqrt(l_vLevel.x * l_vLevel.x + l_vLevel.y * l_vLevel.y + l_vLevel.z * l_vLevel.z);
    // Between the two limits neither branch runs and the last answer stands, so light hovering
    // around one limit does not make the result flicker. A level of (0.4, 0.4, 0.4) has length
    // 0.693 and keeps what an earlier call decided.
    if (l_fLength <= qdcarea_darkness::kDarkLevel) {
        m_bDarkAtPlayer = 1;
    } else if (l_fLength >= qdcarea_darkness::kLightLevel) {
        m_bDarkAtPlayer = 0;
    }
    return m_bDarkAtPlayer;
}

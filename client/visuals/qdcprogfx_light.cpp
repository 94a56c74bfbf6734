// Light and vision effects (ids 300-399): a light model "fx_light_clr" hung at the target's head height playing one of
// its colour and radius animations, and the vision lights that show only in the dark. Ids 350-382 are the ids 50 below
// played backwards at a third of the speed.
#include <cstring>

#include "clientapp/qdclientapp.h"
#include "clientvisuals/qdcvisualeffect.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcplaceable.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"

namespace qdcprogfx_light {

constexpr uint8_t kLightPriority = 20;
constexpr float kForwardSpeed = 1.0f;
// The minus sign is what makes the animation run backwards.
constexpr float kBackwardSpeed = -0.31f;
constexpr int32_t kLightPlayFlags = 3;
constexpr int32_t kPlayerLightPriority = 2;
constexpr int32_t kOtherLightPriority = 4;
constexpr uint16_t kBlindness = 333;

// The seven colours of the plain lights, four radii each: 300 white 5 m, 301 white 10 m ...
constexpr const char* kColors[7] = {"White", "Blue", "Yello", "Red", "Orng", "Purp", "Gren"};
constexpr const char* kRadii[4] = {"_5m", "_10m", "_15m", "_20m"};
// Names for every colour and radius, built once.
struct LightNames {
    LightNames()
    {
        for (int c = 0; c < 7; ++c) {
            for (int r = 0; r < 4; ++r) {
                std::strcpy(m_aNames[c * 4 + r], kColors[c]);
                std::strcat(m_aNames[c * 4 + r], kRadii[r]);
            }
        }
    }
    // The copies above do not check lengths. The longest name, such as "White_10m", takes ten
    // bytes with its terminator; a longer colour or radius must still fit into 16.
    char m_aNames[28][16] = {};
};

// The index has to be 0 to 27 and is not checked. The table is static, so the pointer stays valid
// after the call.
const char* LightName(int a_nIndex)
{
    static const LightNames s_names;
    return s_names.m_aNames[a_nIndex];
}

// Visits a part before its children, down the whole tree. The visitor is taken by non-const
// reference, so it must be a named object and not a temporary lambda.
template <class F>
void WalkLights(Part* a_pPart, F& r_visit)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        r_visit(*l_pLight);
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        WalkLights(a_pPart->GetChildren()[i], r_visit);
    }
}

// The player's own lights take part in the area's choice of shadow casters, so it chooses again
// whenever one is hung or taken down.
void ChooseShadowCastersFor(CQDCObject* a_pTarget)
{
    if (a_pTarget != nullptr && a_pTarget->GetArea() != nullptr) {
        a_pTarget->GetArea()->UpdateShadowCasters();
    }
}

// False when the object or the client app is missing, so callers may pass a target that was not
// found.
bool IsPlayerCreature(const CQDCObject* a_pObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return a_pObject != nullptr && l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == a_pObject->m_idSelf;
}

}  // namespace qdcprogfx_light

namespace qpl = qdcprogfx_light;

void CQDCVisualEffect::SetEngineLightPriority(Gob* a_pModel, int32_t a_nPriority)
{
    if (a_pModel == nullptr) {
        return;
    }
    auto l_set = [a_nPriority](PartLight& r_light) { r_light.m_nPriorityOverride = a_nPriority; };
    qpl::WalkLights(a_pModel->m_pRoot, l_set);
}

void CQDCVisualEffect::SetEngineLightsDynamic(Gob* a_pModel, int32_t a_bDynamic)
{
    if (a_pModel == nullptr) {
        return;
    }
    auto l_set = [a_bDynamic](PartLight& r_light) { r_light.m_nIsDynamic = a_bDynamic != 0 ? 1 : 0; };
    qpl::WalkLights(a_pModel->m_pRoot, l_set);
}

// Fills r_choice and returns 1, or returns 0 for an id without a light. Blindness, 333, is not
// known here, as StartLight handles it first.
int CQDCVisualEffect::ChooseLight(uint16_t a_nProgFx, CLightChoice& r_choice)
{
    r_choice = CLightChoice{nullptr, 0, qpl::kLightPriority, 0};
    uint16_t l_nId = a_nProgFx;
    // Only the id is shifted here; StartLight sets the direction from the original one. 355
    // becomes 305, whose index 5 is colour 1 and radius 1, "Blue_10m".
    if (l_nId >= 350 && l_nId <= 382) {
        l_nId = static_cast<uint16_t>(l_nId - 50);
    } else if (l_nId >= 350) {
        return 0;
    }
    if (l_nId >= 300 && l_nId <= 327) {
        const int l_nIndex = l_nId - 300;
        r_choice.m_pAnimation = qpl::LightName(l_nIndex);
        // The smallest radius of each colour, 5 m, is not dynamic; the three larger ones are.
        r_choice.m_bDynamic = l_nIndex % 4 != 0 ? 1 : 0;
        return 1;
    }
    switch (l_nId) {
        case 328:
            r_choice = CLightChoice{"Dark_Vision", 0, 51, 1};
            return 1;
        case 329:
            r_choice = CLightChoice{"Blind_Vision", 0, 53, 1};
            return 1;
        case 330:
            r_choice = CLightChoice{"Low_Light_Vision", 0, 52, 1};
            return 1;
        case 331:
            // The one vision light that does not need darkness.
            r_choice = CLightChoice{"Ultra_Vision", 0, 49, 0};
            return 1;
        case 332:
            r_choice = CLightChoice{"darkness", 0, 50, 1};
            return 1;
        default:
            return 0;
    }
}

// Expects the model made by CreateProgFxModel. The priority and the darkness flag are stored
// before the model is tested, so they hold even when there is none to place.
void CQDCVisualEffect::StartLight(uint16_t a_nProgFx)
{
    m_nPriority = qpl::kLightPriority;
    CQDCObject* l_pTarget = FindTarget();
    CLightChoice l_choice;
    if (a_nProgFx == qpl::kBlindness) {
        l_choice = CLightChoice{nullptr, 1, qpl::kLightPriority, 0};
        // Blind_Vision is played only when the player's own creature is blinded, and the model
        // then also becomes the scene's global object. For another target the light is placed with
        // no animation started.
        if (qpl::IsPlayerCreature(l_pTarget)) {
            if (l_pTarget->AsClientCreature() != nullptr) {
                l_choice = CLightChoice{"Blind_Vision", 0, 13, 0};
            }
            Scene::SetGlobalObject(m_pProgFxModel);
        }
    } else if (ChooseLight(a_nProgFx, l_choice) == 0) {
        return;
    }
    m_nPriority = l_choice.m_nPriority;
    m_bNeedsDarkness = l_choice.m_bNeedsDarkness;
    if (m_pProgFxModel == nullptr) {
        return;
    }
    PlaceLight();
    if (l_choice.m_pAnimation != nullptr) {
        const float l_fSpeed = a_nProgFx >= 350 ? qpl::kBackwardSpeed : qpl::kForwardSpeed;
        m_pProgFxModel->PlayAnimation(l_choice.m_pAnimation, l_fSpeed, qpl::kLightPlayFlags, 0.0f);
    }
    m_bLightDynamic = l_choice.m_bDynamic;
    SetEngineLightsDynamic(m_pProgFxModel, l_choice.m_bDynamic);
    // Replaces the priority given when the model was created; the player's own lights get 2 and
    // those of others 4.
    SetEngineLightPriority(m_pProgFxModel,
                           qpl::IsPlayerCreature(l_pTarget) ? qpl::kPlayerLightPriority : qpl::kOtherLightPriority);
}

void CQDCVisualEffect::StopLight(uint16_t a_nProgFx)
{
    CQDCObject* l_pTarget = FindTarget();
    const bool l_bPlayers = qpl::IsPlayerCreature(l_pTarget);
    if (m_bShown != 0 && l_bPlayers) {
        qpl::ChooseShadowCastersFor(l_pTarget);
    }
    // Cleared only if it is still this effect's model, so that a blindness started later keeps its
    // own global object.
    if (a_nProgFx == qpl::kBlindness && l_bPlayers && Scene::GetGlobalObject() == m_pProgFxModel) {
        Scene::SetGlobalObject(nullptr);
    }
    if (m_pProgFxModel != nullptr) {
        m_pProgFxModel->AttachTo(nullptr, nullptr, 0);
        m_pProgFxModel->SetScene(nullptr);
    }
}

// Hangs the light on the target's ground part and lifts it to head height with an offset on the
// light's own root. A target that is no creature, placeable or door keeps an empty head name and
// gets the light at the attachment point.
void CQDCVisualEffect::PlaceLight()
{
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr || m_pProgFxModel == nullptr) {
        return;
    }
    Gob* l_pTargetModel = l_pTarget->GetPartObject(CQDCObject::kWholeModel);
    Vector l_vOffset{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    CTavString l_sHead;
    CTavString l_sGround("root");
    float l_fRaiseY = 0.0f;
    float l_fRaiseZ = 0.0f;
    if (l_pTarget->AsClientCreature() != nullptr) {
        l_sHead = "headconjure";
        l_fRaiseY = 0.75f;
        l_fRaiseZ = 0.5f;
    } else if (CQDCPlaceable* l_pPlaceable = l_pTarget->AsClientPlaceable()) {
        // Placeables and doors build part names from their model name, but with different endings:
        // "_head_hit" and "_ground" here, "hhit" and "grnd" without an underscore for doors.
        l_sHead = l_pPlaceable->GetModelName() + CTavString("_head_hit");
        l_sGround = l_pPlaceable->GetModelName() + CTavString("_ground");
        l_fRaiseY = 0.375f;
        l_fRaiseZ = 0.25f;
    } else if (CQDCDoor* l_pDoor = l_pTarget->AsClientDoor()) {
        l_sHead = l_pDoor->m_cModelName.GetTextStatic();
        l_sHead = l_sHead + CTavString("hhit");
        l_sGround = l_pDoor->m_cModelName.GetTextStatic();
        l_sGround = l_sGround + CTavString("grnd");
        l_fRaiseY = 0.375f;
        l_fRaiseZ = 0.25f;
    }
    // The model name may bring capitals into the part names, so they are lowered before the
    // look-up.
    l_sHead = l_sHead.LowerCase();
    l_sGround = l_sGround.LowerCase();
    if (l_pTargetModel != nullptr && !l_sHead.IsEmpty() &&
        l_pTargetModel->GetPartTransform(l_sHead.CStr(), &l_vOffset, &l_rotation) != 0) {
        // The raise is added only to a head that was found. A creature's head at z 1.5 puts the
        // light at z 2.0 and moves it 0.75 along y.
        l_vOffset.y += l_fRaiseY;
        l_vOffset.z += l_fRaiseZ;
    } else {
        // Set again so that nothing a failed look-up may have written is carried into the
        // placement.
        l_vOffset = Vector{0.0f, 0.0f, 0.0f};
        l_rotation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    m_pProgFxModel->SetPartTransform("root", l_vOffset, l_rotation);
    m_pProgFxModel->AttachTo(l_pTargetModel, l_sGround.CStr(), 0);
    if (qpl::IsPlayerCreature(l_pTarget)) {
        qpl::ChooseShadowCastersFor(l_pTarget);
    }
}

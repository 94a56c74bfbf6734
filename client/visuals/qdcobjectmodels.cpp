/*
 * Gives triggers, doors and placeables their models, and turns the animation numbers of doors and
 * placeables into named clips of those models. DescribeAnimation is the one place in each class
 * where a number becomes a name, a play mode and a known flag. GetAnimationName returns just the
 * name from it, while PlayAnimation hands the whole description to Play, which drives the engine
 * model. A trigger is only loaded here and has no animation code. A model has to be loaded before
 * PlayAnimation has any effect.
 */
#include "clientvisuals/qdcobjectmodels.h"

#include "lumarin/gob.h"

namespace qdcobjectmodels_cpp {

// Play modes: bit 0 plays once, bit 1 starts without fading in from what played before.
constexpr int32_t kModeLoop = 0;
constexpr int32_t kModeOnce = 1;
constexpr int32_t kModeHold = 2;
constexpr int32_t kModeOnceAtOnce = 3;

struct NamedAnimation {
    uint16_t m_nNumber;
    const char* m_pName;
    // One of the kMode values above, passed to the engine unchanged by Play.
    int32_t m_nMode;
};

// Damage flinches of every kind of attack; doors and placeables share the numbers with creatures.
constexpr uint16_t kDamageNumbers[] = {14, 77, 99, 100, 213, 214, 215, 216};

// Number 72 is absent because its name depends on a flag of the door; DescribeAnimation deals with
// it before searching here.
constexpr NamedAnimation kDoorAnimations[] = {
    {22, "closed", kModeHold},          {50, "opened1", kModeHold},         {51, "opened2", kModeHold},
    {300, "opening1", kModeOnceAtOnce}, {301, "opening2", kModeOnceAtOnce}, {302, "closing1", kModeOnceAtOnce},
    {303, "closing2", kModeOnceAtOnce}, {304, "die", kModeOnceAtOnce},
};
constexpr uint16_t kDoorDestroyed = 72;

// The numbers 0 and 72 to 76 are lasting states and loop; 400 to 404 are changes that run once.
constexpr NamedAnimation kPlaceableAnimations[] = {
    {0, "default", kModeLoop},      {72, "dead", kModeLoop},    {73, "on", kModeLoop},
    {74, "off", kModeLoop},         {75, "open", kModeLoop},    {76, "close", kModeLoop},
    {400, "on2off", kModeOnce},     {401, "off2on", kModeOnce}, {402, "close2open", kModeOnce},
    {403, "open2close", kModeOnce}, {404, "die", kModeOnce},
};

bool IsDamage(uint16_t a_nAnimation)
{
    for (const uint16_t l_nNumber : kDamageNumbers) {
        if (l_nNumber == a_nAnimation) {
            return true;
        }
    }
    return false;
}

// N is deduced from the array, so tables of different lengths need no size argument. On a miss
// r_animation is left untouched, and the caller then fills in a fallback name.
template <size_t N>
bool FindNamed(const NamedAnimation (&a_table)[N], uint16_t a_nAnimation, CQDCObjectAnimation& r_animation)
{
    for (const NamedAnimation& r_entry : a_table) {
        if (r_entry.m_nNumber == a_nAnimation) {
            r_animation = CQDCObjectAnimation{CTavString(r_entry.m_pName), true, r_entry.m_nMode};
            return true;
        }
    }
    return false;
}

// Plays the number as described; a number outside the table plays the empty name.
void Play(Gob* a_pModel, const CQDCObjectAnimation& a_animation, float a_fSpeed, float a_fStartTime)
{
    // When m_bKnown is false, the name, the mode and the requested speed are all ignored; only the
    // start time is passed on.
    if (!a_animation.m_bKnown) {
        a_pModel->PlayAnimation("", 1.0f, kModeLoop, a_fStartTime);
        return;
    }
    // A speed of zero stands for normal speed, so it becomes 1.0; other values, negative ones
    // included, go through as given.
    a_pModel->PlayAnimation(a_animation.m_sName.CStr(), a_fSpeed == 0.0f ? 1.0f : a_fSpeed, a_animation.m_nPlayMode,
                            a_fStartTime);
}

}  // namespace qdcobjectmodels_cpp

namespace com = qdcobjectmodels_cpp;

// ---- Trigger ----

CQDCTriggerModel::CQDCTriggerModel()
{
    m_nModelKind = kModelTrigger;
}

CQDCTriggerModel::~CQDCTriggerModel() = default;

int32_t CQDCTriggerModel::LoadModel(const CResRef& a_cModel, uint8_t)
{
    if (LoadModelObject(a_cModel, "trigger") == 0) {
        return 0;
    }
    // Reset only after a successful load; a failed one returns earlier and leaves the old value.
    m_nWord = 0;
    return 1;
}

// ---- Door ----

CQDCDoorModel::CQDCDoorModel()
{
    m_nModelKind = kModelDoor;
}

CQDCDoorModel::~CQDCDoorModel() = default;

int32_t CQDCDoorModel::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    // The part is tested first, so a request for anything but the body fails without loading a
    // model.
    if (a_nPart != kBodyPart || LoadModelObject(a_cModel, "door") == 0) {
        return 0;
    }
    m_nWord = 0;
    return 1;
}

CQDCObjectAnimation CQDCDoorModel::DescribeAnimation(uint16_t a_nAnimation) const
{
    CQDCObjectAnimation l_animation;
    // Damage numbers are not in the table, so without this test a flinch such as 99 would end in
    // the "pause" fallback.
    if (com::IsDamage(a_nAnimation)) {
        return CQDCObjectAnimation{CTavString("damage"), true, com::kModeOnceAtOnce};
    }
    if (a_nAnimation == com::kDoorDestroyed) {
        // Without the flag the destroyed door stands in its model's default pose.
        return CQDCObjectAnimation{CTavString(m_bDeadAnimation != 0 ? "dead" : "default"), true, com::kModeHold};
    }
    if (!com::FindNamed(com::kDoorAnimations, a_nAnimation, l_animation)) {
        l_animation.m_sName = "pause";
    }
    return l_animation;
}

CTavString CQDCDoorModel::GetAnimationName(uint16_t a_nAnimation)
{
    return DescribeAnimation(a_nAnimation).m_sName;
}

// The unnamed third argument is ignored, as the play mode comes from the description. The result
// is 1 whenever there is a model, even for a number that is not in the table.
int32_t CQDCDoorModel::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t, float a_fStartTime)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    com::Play(m_pModel, DescribeAnimation(a_nAnimation), a_fSpeed, a_fStartTime);
    return 1;
}

// ---- Placeable ----

CQDCPlaceableModel::CQDCPlaceableModel()
{
    m_nModelKind = kModelPlaceable;
}

CQDCPlaceableModel::~CQDCPlaceableModel() = default;

int32_t CQDCPlaceableModel::LoadModel(const CResRef& a_cModel, uint8_t)
{
    if (LoadModelObject(a_cModel, "placeable") == 0) {
        return 0;
    }
    m_nWord = 0;
    return 1;
}

CQDCObjectAnimation CQDCPlaceableModel::DescribeAnimation(uint16_t a_nAnimation)
{
    CQDCObjectAnimation l_animation;
    if (com::IsDamage(a_nAnimation)) {
        // Unlike a door's, a placeable's flinch lacks bit 1, so it fades in from what played
        // before.
        return CQDCObjectAnimation{CTavString("damage"), true, com::kModeOnce};
    }
    if (!com::FindNamed(com::kPlaceableAnimations, a_nAnimation, l_animation)) {
        l_animation.m_sName = "default";
    }
    return l_animation;
}

CTavString CQDCPlaceableModel::GetAnimationName(uint16_t a_nAnimation)
{
    return DescribeAnimation(a_nAnimation).m_sName;
}

int32_t CQDCPlaceableModel::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t, float a_fStartTime)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    com::Play(m_pModel, DescribeAnimation(a_nAnimation), a_fSpeed, a_fStartTime);
    // The clip has already been started here; the result only sorts the number. 75 plays "open"
    // and returns 0, while 402 plays "close2open" and returns 1. Since a missing model also
    // returns 0, a caller cannot take 0 to mean that nothing played.
    const bool l_bState = a_nAnimation == 0 || (a_nAnimation >= 72 && a_nAnimation <= 76);
    return l_bState ? 0 : 1;
}

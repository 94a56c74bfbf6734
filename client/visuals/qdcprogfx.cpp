// Programmatic visual effects: numbered changes of the target object made in code. The hundreds of the id choose the
// family:
//   100s environment map   200s tint            300s light and vision (qdcprogfx_light.cpp)
//   400s transparency      500s colour pulse    700s object removal
//   1000s texture          1300s engine display flag
// Beams (600s), death explosions (800s), missiles (900s), projectiles (1100s) and spell failures (1200s) are started
// from here; their code is in qdcobject_beams.cpp.
#include <algorithm>
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcvisualeffect.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcobject.h"
#include "lumarin/gob.h"

namespace qdcprogfx_cpp {

// Tints, coloured transparencies and colour pulses all write to this one highlight layer of the
// target, and their stops clear it.
constexpr uint8_t kTintLayer = 3;
constexpr int32_t kTintInSceneList = 1;
constexpr uint8_t kTintPriority = 20;
constexpr uint8_t kTransparencyPriority = 1;
// Length of one of the four steps of id 401, so a full cycle takes 24 seconds.
constexpr uint32_t kSlowBlinkMs = 6000;
// Length of one fade of id 404; down and up together take 2 seconds.
constexpr uint32_t kFastBlinkMs = 1000;
// Time for one swing from the first colour to the second; the way back takes as long again.
constexpr uint32_t kColorPulseMs = 1000;
// The equipment slot whose item takes the target's texture too (its chest armour).
constexpr uint32_t kTexturedItemSlot = 1u << 1;

// Holds the colours of the 200s and of those 400s that colour the target as well as fade it. Ids
// 400, 401, 404, 405 and 420 have no row, and StopProgFx relies on that when it decides whether
// there is a highlight to clear.
struct TintRow {
    uint16_t m_nId;
    float m_afColor[3];
};

// ORDER: ids ascending.
constexpr TintRow kTints[] = {
    {200, {1.0f, 0.0f, 0.0f}},    {201, {0.0f, 1.0f, 0.0f}},    {202, {0.0f, 0.0f, 1.0f}},
    {203, {1.0f, 0.0f, 1.0f}},    {204, {1.0f, 1.0f, 0.0f}},    {205, {1.0f, 1.0f, 1.0f}},
    {206, {1.0f, 0.5f, 0.0f}},    {207, {0.55f, 0.35f, 0.17f}}, {208, {0.25f, 0.0f, 0.5f}},
    {209, {0.0f, 1.0f, 1.0f}},    {210, {0.0f, 0.3f, 0.0f}},    {211, {0.5f, 1.0f, 0.5f}},
    {212, {0.3f, 0.0f, 0.0f}},    {213, {1.0f, 0.5f, 0.5f}},    {214, {0.0f, 0.0f, 0.3f}},
    {215, {0.5f, 0.5f, 1.0f}},    {216, {0.3f, 0.3f, 0.0f}},    {217, {1.0f, 1.0f, 0.6f}},
    {402, {0.25f, 0.25f, 1.0f}},  {403, {0.5f, 0.0f, 1.0f}},    {406, {0.0f, 0.0f, 0.75f}},
    {407, {1.0f, 0.0f, 0.0f}},    {408, {1.0f, 0.4f, 0.4f}},    {409, {1.0f, 0.96f, 0.0f}},
    {410, {1.0f, 0.96f, 0.3f}},   {411, {0.0f, 0.75f, 0.0f}},   {412, {0.5f, 1.0f, 0.5f}},
    {413, {1.0f, 0.35f, 0.0f}},   {414, {1.0f, 0.55f, 0.25f}},  {415, {0.25f, 0.12f, 0.0f}},
    {416, {0.37f, 0.24f, 0.12f}}, {417, {0.5f, 0.5f, 0.5f}},    {418, {1.0f, 1.0f, 1.0f}},
    {419, {0.75f, 0.35f, 1.0f}},
};

// The two ends of a colour swing. With the pulse step at 0 the colour moves from A to B, with 1
// from B to A.
struct PulseRow {
    float m_afA[3];
    float m_afB[3];
};

// Rows 500 to 535 in order.
constexpr PulseRow kPulses[] = {
    {{1, 0, 0}, {1, 1, 1}},
    {{0, 0, 1}, {1, 1, 1}},
    {{0, 1, 0}, {1, 1, 1}},
    {{1, 1, 0}, {1, 1, 1}},
    {{1, 0, 1}, {1, 1, 1}},
    {{0, 1, 1}, {1, 1, 1}},
    {{1, 0.5f, 0}, {1, 1, 1}},
    {{0.55f, 0.35f, 0.17f}, {0.82f, 0.71f, 0.55f}},
    {{0.25f, 0, 0.5f}, {0.73f, 0.33f, 0.83f}},
    {{0.5f, 0.5f, 0.5f}, {1, 1, 1}},
    {{0, 0, 0}, {0.1f, 0.1f, 0.1f}},
    {{0, 0, 1}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}},
    {{1, 0, 0}, {1, 1, 0}},
    {{0, 1, 0}, {1, 1, 0}},
    {{1, 0, 0}, {0, 1, 0}},
    {{0, 0, 1}, {1, 1, 0}},
    {{0, 0, 1}, {0, 0, 0}},
    {{1, 0, 0}, {0, 0, 0}},
    {{0, 1, 0}, {0, 0, 0}},
    {{1, 1, 0}, {0, 0, 0}},
    {{1, 0, 1}, {0, 0, 0}},
    {{0, 1, 1}, {0, 0, 0}},
    {{1, 0.5f, 0}, {0, 0, 0}},
    {{0.55f, 0.35f, 0.17f}, {0, 0, 0}},
    {{0.25f, 0, 0.5f}, {0, 0, 0}},
    {{0, 1, 1}, {0, 1, 0}},
    {{0, 1, 1}, {0, 0, 1}},
    {{0, 1, 1}, {1, 0, 0}},
    {{0, 1, 1}, {1, 1, 0}},
    {{1, 0, 1}, {0, 0, 1}},
    {{1, 0, 1}, {1, 0, 0}},
    {{1, 0, 1}, {0, 1, 0}},
    {{1, 0, 1}, {1, 1, 0}},
    {{1, 0, 0}, {1, 0.5f, 0}},
    {{1, 1, 0}, {1, 0.5f, 0}},
};
constexpr uint16_t kFirstPulse = 500;
// Counted from the table, so a row added at the end extends the accepted range by itself. With 36
// rows the last valid id is 535.
constexpr uint16_t kPulseRows = sizeof(kPulses) / sizeof(kPulses[0]);

// The impact-state words of the target that serve as texture flags, and their textures.
enum TextureFlag : int { kStone = 0, kBark = 1, kShade = 2, kIce = 3, kSecondStone = 4 };

// Ties an id to the word of the target's impact state that records it and to the texture it puts
// on.
struct TextureRow {
    uint16_t m_nId;
    int m_nFlag;
    const char* m_pTexture;
};

constexpr TextureRow kTextures[] = {
    {1010, kStone, "vdu_tex_stone"}, {1020, kStone, "vdu_tex_grstone"},     {1030, kBark, "vdu_tex_bark"},
    {1040, kShade, "vdu_tex_shade"}, {1050, kSecondStone, "vdu_tex_stone"}, {1060, kIce, "vdu_tex_ice"},
};
// A texture stop puts back the flags still set in this order; ice is not put back.
constexpr uint16_t kReapplyOrder[] = {1030, 1010, 1050, 1040};

// Returns null for an id without a row, which the start and the stop of a texture treat as nothing
// to do.
const TextureRow* FindTexture(uint16_t a_nId)
{
    for (const TextureRow& r_row : kTextures) {
        if (r_row.m_nId == a_nId) {
            return &r_row;
        }
    }
    return nullptr;
}

CQDCObject* FindClientObject(uint32_t a_oid)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

// The item model that wears the target's texture with it; null when the target wears none.
CQDCAnimBase* TexturedItemModel(CQDCObject* a_pTarget)
{
    CQDCCreature* l_pCreature = a_pTarget->AsClientCreature();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pCreature == nullptr || l_pApp == nullptr) {
        return nullptr;
    }
    CQDCItem* l_pItem = l_pApp->GetClientItem(l_pCreature->GetItemInSlot(kTexturedItemSlot));
    return l_pItem != nullptr ? l_pItem->GetAnimBase() : nullptr;
}

// Changes the target and the item in its textured slot together, so that the armour does not keep
// its old look on a changed body.
void ApplyTexture(CQDCObject* a_pTarget, const char* a_pTexture)
{
    const CResRef l_cTexture(a_pTexture);
    a_pTarget->ReplaceModelTexture(CResRef(), l_cTexture);
    if (CQDCAnimBase* l_pItem = TexturedItemModel(a_pTarget)) {
        l_pItem->ReplaceTexture(CResRef(), l_cTexture, 1);
    }
}

}  // namespace qdcprogfx_cpp

namespace qpf = qdcprogfx_cpp;

// Returns 0 and leaves r_afColor untouched when the id has no row. Callers pass an uninitialised
// array, so they must test the result before using the colour.
int CQDCVisualEffect::GetTintColor(uint16_t a_nProgFx, float r_afColor[3])
{
    for (const qpf::TintRow& r_row : qpf::kTints) {
        if (r_row.m_nId == a_nProgFx) {
            std::copy(r_row.m_afColor, r_row.m_afColor + 3, r_afColor);
            return 1;
        }
    }
    return 0;
}

int CQDCVisualEffect::GetPulseColors(uint16_t a_nProgFx, float r_afA[3], float r_afB[3])
{
    // Ids 536 to 599 belong to the family but have no row; they return 0 and leave both outputs as
    // they were. Inside the range the id is the index: 507 reads row 7.
    if (a_nProgFx < qpf::kFirstPulse || a_nProgFx >= qpf::kFirstPulse + qpf::kPulseRows) {
        return 0;
    }
    const qpf::PulseRow& r_row = qpf::kPulses[a_nProgFx - qpf::kFirstPulse];
    std::copy(r_row.m_afA, r_row.m_afA + 3, r_afA);
    std::copy(r_row.m_afB, r_row.m_afB + 3, r_afB);
    return 1;
}

// Prepares what StartProgFx takes for granted, so it has to run first: StartLight places nothing
// without the model made here, and the transparencies start from the m_fAlphaTarget chosen here. A
// result of 0 means that a needed model could not be made; ids that need none return 1.
int CQDCVisualEffect::CreateProgFxModel(uint16_t a_nProgFx)
{
    if (a_nProgFx >= 300 && a_nProgFx <= 399) {
        CQDCObject* l_pTarget = FindTarget();
        // A missing target is not counted as a failure, though no light model is made either.
        if (l_pTarget == nullptr) {
            return 1;
        }
        DeleteProgFxModel();
        m_pProgFxModel = NewGob("fx_light_clr", "fx_light", nullptr);
        if (m_pProgFxModel == nullptr) {
            return 0;
        }
        // Holds only until StartLight, which sets the priority again according to whose light it
        // is.
        SetEngineLightPriority(m_pProgFxModel, kEffectLightPriority);
        return 1;
    }
    if (a_nProgFx >= 600 && a_nProgFx <= 699) {
        DeleteProgFxModel();
        m_pProgFxModel = CreateBeamModel(a_nProgFx);
        // Ids 600 to 612 must yield a model; from 613 on, the result is 1 even without one.
        return m_pProgFxModel != nullptr || a_nProgFx >= 613 ? 1 : 0;
    }
    if (a_nProgFx >= 1200 && a_nProgFx <= 1299) {
        DeleteProgFxModel();
        return CreateSpellFailModel();
    }
    if (a_nProgFx >= 400 && a_nProgFx <= 420) {
        if (a_nProgFx == 405) {
            m_fAlphaTarget = 0.0f;
        } else if (a_nProgFx == 420) {
            // 405 aims at fully invisible, 420 at 0.4 and the others at 0.5. 401 and 404 set no
            // target because PulseAlpha works out their alpha on every pulse.
            m_fAlphaTarget = 0.4f;
        } else if (a_nProgFx != 401 && a_nProgFx != 404) {
            m_fAlphaTarget = 0.5f;
        }
    }
    return 1;
}

// Does nothing unless the effect is attached and its target can be found. Effects that change over
// time only set up their state here; PulseProgFx then does the visible work.
void CQDCVisualEffect::StartProgFx(uint16_t a_nProgFx)
{
    CQDCObject* l_pTarget = FindTarget();
    if (m_bAttached == 0 || l_pTarget == nullptr) {
        return;
    }
    // Up to 599 the tests name just an upper bound, and the earlier returns supply the lower one,
    // so these branches must stay in ascending order.
    if (a_nProgFx <= 199) {
        // Ids below 100 would name a map before the first one; there is none to show.
        if (a_nProgFx >= 100) {
            CTavString l_sMap;
            // The number is padded to three digits, counting from 100: id 107 asks for
            // "vdu_envmap007".
            l_sMap.Format("vdu_envmap%03u", static_cast<unsigned>(a_nProgFx - 100));
            l_pTarget->ReapplyTextures();
            l_pTarget->SetEnvironmentMap(1, 0, CResRef(l_sMap));
        }
        return;
    }
    if (a_nProgFx <= 299) {
        m_nPriority = qpf::kTintPriority;
        float l_afColor[3];
        // Ids 218 to 299 have no colour, so they change the priority and nothing else.
        if (GetTintColor(a_nProgFx, l_afColor) != 0) {
            l_pTarget->SetHighlight(l_afColor[0], l_afColor[1], l_afColor[2], qpf::kTintLayer, qpf::kTintInSceneList);
        }
        return;
    }
    if (a_nProgFx <= 399) {
        StartLight(a_nProgFx);
        return;
    }
    if (a_nProgFx <= 499) {
        m_nPriority = qpf::kTransparencyPriority;
        if (a_nProgFx > 420) {
            return;
        }
        // The blinking ids begin at the step that fades out. No alpha is set yet; the first
        // PulseAlpha gives 1.0 for 401 and 0.8 for 404 if its clock is at zero.
        if (a_nProgFx == 401 || a_nProgFx == 404) {
            m_nPulseStep = 0;
            return;
        }
        m_fAlphaNow = m_fAlphaTarget;
        // The target is hidden outright instead of being drawn with an alpha of zero, so the stop
        // has to show it again.
        if (a_nProgFx == 405) {
            l_pTarget->SetShown(0);
            return;
        }
        l_pTarget->SetAlpha(m_fAlphaTarget, CQDCObject::kWholeModel);
        float l_afColor[3];
        // 400 and 420 have no colour row and therefore only fade.
        if (GetTintColor(a_nProgFx, l_afColor) != 0) {
            l_pTarget->SetHighlight(l_afColor[0], l_afColor[1], l_afColor[2], qpf::kTintLayer, qpf::kTintInSceneList);
        }
        return;
    }
    if (a_nProgFx <= 599) {
        // Only stores the two ends of the swing; the highlight itself is first set by PulseColor.
        // For ids without a row the members keep what they held.
        GetPulseColors(a_nProgFx, m_afColorA, m_afColorB);
        return;
    }
    // Beams, bursts, missiles, projectiles and spell failures: qdcobject_beams.cpp.
    if (a_nProgFx >= 600 && a_nProgFx <= 699) {
        StartBeam(a_nProgFx);
        return;
    }
    if (a_nProgFx >= 800 && a_nProgFx <= 899) {
        StartDeathExplosion(a_nProgFx);
        return;
    }
    if (a_nProgFx >= 900 && a_nProgFx <= 999) {
        StartMissile(a_nProgFx);
        return;
    }
    if (a_nProgFx >= 1100 && a_nProgFx <= 1199) {
        StartProjectile(a_nProgFx);
        return;
    }
    if (a_nProgFx >= 1200 && a_nProgFx <= 1299) {
        StartSpellFail(a_nProgFx);
        return;
    }
    if (a_nProgFx >= 700 && a_nProgFx <= 799) {
        CQDCCreature* l_pCreature = l_pTarget->AsClientCreature();
        CQDClientApp* l_pApp = GetQDClientApp();
        const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
        // Below violence level 2 the model stays, unless the target is a creature whose
        // kSecondStone flag is set, which id 1050 does. If there are no options to ask, the
        // removal goes ahead.
        if (l_pOptions != nullptr && l_pOptions->m_nViolenceLevel < 2 &&
            (l_pCreature == nullptr || l_pTarget->m_anImpactState[qpf::kSecondStone] == 0)) {
            return;
        }
        if (l_pCreature != nullptr) {
            l_pTarget->m_pShownText.reset();
        }
        // The effects hanging on the model come off before it goes.
        l_pTarget->HideVisualEffects();
        Hide();
        l_pTarget->DestroyModel();
        return;
    }
    if (a_nProgFx >= 1000 && a_nProgFx <= 1099) {
        StartTexture(a_nProgFx);
        return;
    }
    if (a_nProgFx >= 1300 && a_nProgFx <= 1399) {
        // The model is only hidden, not destroyed, so StopProgFx can bring it back with Show.
        if (Gob* l_pModel = l_pTarget->GetPartObject(CQDCObject::kWholeModel)) {
            l_pModel->Hide();
        }
    }
}

// Undoes what StartProgFx did, under the same condition of an attached effect and a target that
// can be found.
void CQDCVisualEffect::StopProgFx(uint16_t a_nProgFx)
{
    CQDCObject* l_pTarget = FindTarget();
    if (m_bAttached == 0 || l_pTarget == nullptr) {
        return;
    }
    if (a_nProgFx <= 199) {
        if (CQDCAnimBase* l_pModel = l_pTarget->GetAnimBase()) {
            l_pModel->SetEnvironmentMap(0, 0, CResRef());
            l_pModel->ReapplyTextures();
        }
        return;
    }
    // Pulses have no state of their own on the target, just the shared highlight layer, so they
    // are undone like tints. Being caught here, the 500s never reach the branches below.
    if (a_nProgFx <= 299 || (a_nProgFx >= 500 && a_nProgFx <= 599)) {
        l_pTarget->ClearHighlight(qpf::kTintLayer);
        return;
    }
    if (a_nProgFx <= 399) {
        StopLight(a_nProgFx);
        return;
    }
    if (a_nProgFx <= 499) {
        // 420 only changed the alpha as 400 did, and is undone as 400 is.
        if (a_nProgFx > 420) {
            return;
        }
        m_fAlphaNow = 1.0f;
        if (a_nProgFx == 405) {
            // Undoes both the hiding and the alpha, as this id returns before the common SetAlpha
            // further down.
            l_pTarget->SetShown(1);
            l_pTarget->SetAlpha(1.0f, CQDCObject::kWholeModel);
            // A settled fade is applied again (its shadows and opacity); one under way runs on.
            if (l_pTarget->m_nFadeState == CQDCObject::kFadeShown || l_pTarget->m_nFadeState == CQDCObject::kFadeHidden) {
                l_pTarget->SetFadeState(l_pTarget->m_nFadeState);
            }
            return;
        }
        // These ids never set a highlight, so they leave the layer alone. The list has to match
        // the 400s without a row in kTints; 405 is missing because it has already returned.
        if (a_nProgFx != 400 && a_nProgFx != 401 && a_nProgFx != 404 && a_nProgFx != 420) {
            l_pTarget->ClearHighlight(qpf::kTintLayer);
        }
        l_pTarget->SetAlpha(1.0f, CQDCObject::kWholeModel);
        return;
    }
    if (a_nProgFx <= 699) {
        // The beam is only taken off its parent and out of the scene. m_pProgFxModel still points
        // to it until DeleteProgFxModel is called.
        if (m_pProgFxModel != nullptr) {
            m_pProgFxModel->AttachTo(nullptr, nullptr, 0);
            m_pProgFxModel->SetScene(nullptr);
        }
        return;
    }
    // Ids 700 to 999 match no branch, so stopping them changes nothing here; a model destroyed by
    // the 700s is not brought back.
    if (a_nProgFx >= 1000 && a_nProgFx <= 1099) {
        StopTexture(a_nProgFx);
        return;
    }
    if (a_nProgFx >= 1100 && a_nProgFx <= 1399) {
        if (Gob* l_pModel = l_pTarget->GetPartObject(CQDCObject::kWholeModel)) {
            l_pModel->Show();
        }
    }
}

// Called with the time since the last pulse. The clock is taken by reference, so the helpers wrap
// and advance whichever of the two applies. Families other than the 400s and 500s do not change
// over time.
void CQDCVisualEffect::PulseProgFx(uint16_t a_nProgFx, uint32_t a_nElapsed)
{
    // The duration phase pulses on the programmatic timer; the impact and cessation phases count their own length down
    // on it, so their pulse keeps a clock of its own.
    uint32_t& r_nClock = m_nProgFxPhase == kPhaseDuration ? m_nProgFxTimer : m_nPhasePulseClock;
    if (a_nProgFx >= 400 && a_nProgFx <= 499) {
        PulseAlpha(a_nProgFx, a_nElapsed, r_nClock);
    } else if (a_nProgFx >= 500 && a_nProgFx <= 599) {
        PulseColor(a_nElapsed, r_nClock);
    }
}

// Works out the alpha for the present clock, moving the step on when a period has passed. It wraps
// the clock but does not add the elapsed time; that is left to the caller.
float CQDCVisualEffect::StepAlphaPulse(uint16_t a_nProgFx, uint8_t& r_nStep, uint32_t& r_nClock)
{
    if (a_nProgFx == 401) {
        if (r_nClock >= qpf::kSlowBlinkMs) {
            // A long frame may skip steps. From step 0 with the clock at 13000, two periods have
            // passed, so the step becomes 2 and the clock 1000, which gives an alpha of about
            // 0.17.
            r_nStep = static_cast<uint8_t>((r_nStep + r_nClock / qpf::kSlowBlinkMs) % 4);
            r_nClock %= qpf::kSlowBlinkMs;
        }
        const float l_fPart = static_cast<float>(r_nClock) / static_cast<float>(qpf::kSlowBlinkMs);
        // The slow blink fades out, stays invisible, fades in and stays visible, for one period
        // each.
        switch (r_nStep) {
            case 0:
                return std::max(0.0f, 1.0f - l_fPart);
            case 1:
                return 0.0f;
            case 2:
                return std::min(1.0f, l_fPart);
            default:
                return 1.0f;
        }
    }
    if (r_nClock >= qpf::kFastBlinkMs) {
        r_nStep = static_cast<uint8_t>((r_nStep + r_nClock / qpf::kFastBlinkMs) % 4);
        r_nClock %= qpf::kFastBlinkMs;
        // The fast blink never rests at either end: it turns straight round.
        if (r_nStep == 1) {
            r_nStep = 2;
        } else if (r_nStep == 3) {
            r_nStep = 0;
        }
    }
    const float l_fTime = static_cast<float>(r_nClock);
    // The fade down runs from 0.8 to 0.3 and the fade up from 0.3 to 0.8, losing or gaining 0.0005
    // per millisecond. The ends meet, so there is no jump where the blink turns round.
    switch (r_nStep) {
        case 0:
            return std::max(0.3f, 1.0f - (l_fTime * 0.0005f + 0.2f));
        case 1:
            return 0.3f;
        case 2:
            return std::min(0.8f, l_fTime * 0.0005f + 0.3f);
        default:
            return 0.8f;
    }
}

// Drives ids 401 and 404; the steady transparencies were set once at the start and return at once,
// without touching the clock.
void CQDCVisualEffect::PulseAlpha(uint16_t a_nProgFx, uint32_t a_nElapsed, uint32_t& r_nClock)
{
    if (a_nProgFx != 401 && a_nProgFx != 404) {
        return;
    }
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr) {
        return;
    }
    m_fAlphaNow = StepAlphaPulse(a_nProgFx, m_nPulseStep, r_nClock);
    l_pTarget->SetAlpha(m_fAlphaNow, CQDCObject::kWholeModel);
    // Advanced after the alpha was applied, so the first pulse shows the clock's starting value.
    // Without a target the function has already returned and the blink stands still.
    r_nClock += a_nElapsed;
}

void CQDCVisualEffect::PulseColor(uint32_t a_nElapsed, uint32_t& r_nClock)
{
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr) {
        return;
    }
    // A clock of exactly 1000 is let through, so that the end colour is shown in full before the
    // swing turns.
    if (r_nClock > qpf::kColorPulseMs) {
        // A long frame may carry the clock over several periods; each one turns the swing round.
        const uint32_t l_nPeriods = (r_nClock - 1) / qpf::kColorPulseMs;
        // Subtracting 1 before the division keeps the clock within 1 to 1000. At 2000 one period
        // is taken off, leaving 1000 and turning the swing; at 2500 two are taken off, leaving 500
        // and the direction as it was.
        r_nClock -= l_nPeriods * qpf::kColorPulseMs;
        if ((l_nPeriods & 1u) != 0) {
            m_nPulseStep = m_nPulseStep == 0 ? 1 : 0;
        }
    }
    // Share of the swing covered, from 0 to 1. For id 500 at step 0 and clock 250 it is 0.25,
    // which blends red and white into (1, 0.25, 0.25).
    const float l_fU = static_cast<float>(r_nClock) * 0.001f;
    for (int i = 0; i < 3; ++i) {
        m_afCurrentColor[i] = m_nPulseStep == 0 ? (1.0f - l_fU) * m_afColorA[i] + l_fU * m_afColorB[i]
                                                : l_fU * m_afColorA[i] + (1.0f - l_fU) * m_afColorB[i];
    }
    l_pTarget->SetHighlight(m_afCurrentColor[0], m_afCurrentColor[1], m_afCurrentColor[2], qpf::kTintLayer,
                            qpf::kTintInSceneList);
    r_nClock += a_nElapsed;
}

void CQDCVisualEffect::StartTexture(uint16_t a_nProgFx)
{
    CQDCObject* l_pTarget = FindTarget();
    const qpf::TextureRow* l_pRow = qpf::FindTexture(a_nProgFx);
    if (l_pTarget == nullptr || l_pRow == nullptr) {
        return;
    }
    // Remembered on the target so that stopping another texture can put this one back. It is set,
    // not counted, so one stop clears it however often the effect was started.
    l_pTarget->m_anImpactState[l_pRow->m_nFlag] = 1;
    qpf::ApplyTexture(l_pTarget, l_pRow->m_pTexture);
}

void CQDCVisualEffect::StopTexture(uint16_t a_nProgFx)
{
    CQDCObject* l_pTarget = FindTarget();
    const qpf::TextureRow* l_pRow = qpf::FindTexture(a_nProgFx);
    if (l_pTarget == nullptr || l_pRow == nullptr) {
        return;
    }
    // Must be cleared before the loop below, which would otherwise put the stopped texture
    // straight back.
    l_pTarget->m_anImpactState[l_pRow->m_nFlag] = 0;
    l_pTarget->ReapplyTextures();
    if (CQDCAnimBase* l_pItem = qpf::TexturedItemModel(l_pTarget)) {
        l_pItem->ReapplyTextures();
    }
    // Each flag still set is applied in turn, so the last one in the order goes on top: with bark
    // and shade both set, shade is applied last. Every id in kReapplyOrder needs a row in
    // kTextures, because the result of FindTexture is used without a null test.
    for (uint16_t l_nId : qpf::kReapplyOrder) {
        const qpf::TextureRow* l_pKept = qpf::FindTexture(l_nId);
        if (l_pTarget->m_anImpactState[l_pKept->m_nFlag] != 0) {
            qpf::ApplyTexture(l_pTarget, l_pKept->m_pTexture);
        }
    }
}

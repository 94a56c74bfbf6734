/*
 * Decides which scene lights occupy the few GL light slots, loads them, and fades lights as the
 * choice changes. UpdateForPoint measures the frame lights against a point and sorts them into
 * candidate lists; SelectAllLights or SelectDynamicLights then makes a selection from them, in
 * which a light's index is its slot. GL_LIGHT0 stays reserved for the headlight. Slot switching,
 * the vertex program and the light computed at a point all read a selection, so choosing comes
 * first. The lists hold plain pointers, so a light must be removed with its history before it
 * dies.
 */
#include "lumarin/lightmanager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineclock.h"
#include "lumarin/lumarin.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/vertexprogram.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"
#include "platform/numtext.h"

namespace lightmanager_cpp {

// A light of colour zero stands this far away, behind every light that shines.
constexpr float kFarDistance = 100000.0f;
// Fades move at least this much per choice, however short the frame.
constexpr float kMinimumFadeRate = 0.02f;
// Shadow fades: in over 0.3 seconds, out twice as fast.
constexpr float kShadowFadeRate = 3.3333332f;
// Lights at least this wide shine like the sun: never dynamic shadow lights, always candidates for
// the static shadow.
constexpr float kSunRadius = 1000.0f;

// The two counts and the headlight colours are shared by all managers. ChooseLights applies the
// light limit, ChooseShadowLights the shadow count.
int32_t s_nMaxLights = LightManager::kMaxGLLights;
int32_t s_nShadowLightCount = 1;
// Together with the ambient colour this makes 1.0 per channel, full white on a surface that faces
// the eye.
Vector s_headlightDiffuse{0.8f, 0.8f, 0.8f};
Vector s_headlightAmbient{0.2f, 0.2f, 0.2f};

// GL entry points can be null here, in which case the call is dropped. The other GL helpers test
// their pointers in the same way.
void Enable(GLenum a_nCapability)
{
    if (qdv::gl::GL().glEnable != nullptr) {
        qdv::gl::GL().glEnable(a_nCapability);
    }
}

void Disable(GLenum a_nCapability)
{
    if (qdv::gl::GL().glDisable != nullptr) {
        qdv::gl::GL().glDisable(a_nCapability);
    }
}

void LoadLight(GLenum a_nLight, GLenum a_nName, const Vector& a_v, float a_fW)
{
    const GLfloat l_aValue[4] = {a_v.x, a_v.y, a_v.z, a_fW};
    if (qdv::gl::GL().glLightfv != nullptr) {
        qdv::gl::GL().glLightfv(a_nLight, a_nName, l_aValue);
    }
}

void LoadRegister(int a_nRegister, const Vector& a_v, float a_fW)
{
    if (qdv::gl::GL().glProgramParameter4fNV != nullptr) {
        qdv::gl::GL().glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, static_cast<GLuint>(a_nRegister), a_v.x, a_v.y,
                                             a_v.z, a_fW);
    }
}

// Slot 0 is GL_LIGHT1, because GL_LIGHT0 belongs to the headlight.
GLenum GLLight(int a_nIndex) { return static_cast<GLenum>(GL_LIGHT1 + a_nIndex); }

// What the manager last gave GL for its light slots, so that a slot already switched that way costs
// no call (the manager switches all of them for every object it lights): bit j of m_nKnown says
// that slot j's switch is known, bit j of m_nOn that it is on. Only the manager switches these
// lights.
struct SlotSwitches {
    // Starts at zero, so the first switch of each slot reaches GL whatever state it is in.
    uint32_t m_nKnown = 0;
    uint32_t m_nOn = 0;
};

// One record for the whole program, not one per manager, since the switches it mirrors belong to
// GL.
SlotSwitches& Slots()
{
    static SlotSwitches s_slots;
    return s_slots;
}

void SwitchSlot(int a_nIndex, bool a_bOn)
{
    // The masks have 32 bits and a shift outside them is undefined, so other indices go straight
    // to GL without being remembered.
    if (a_nIndex < 0 || a_nIndex >= 32) {
        a_bOn ? Enable(GLLight(a_nIndex)) : Disable(GLLight(a_nIndex));
        return;
    }
    SlotSwitches& r_slots = Slots();
    const uint32_t l_nBit = 1u << a_nIndex;
    // A call is saved only if the slot's state is known and already as wanted. For slot 3 the bit
    // is 8; with that bit set in both masks, switching on does nothing and switching off goes
    // through.
    if ((r_slots.m_nKnown & l_nBit) != 0 && ((r_slots.m_nOn & l_nBit) != 0) == a_bOn) {
        return;
    }
    if (a_bOn) {
        Enable(GLLight(a_nIndex));
        r_slots.m_nOn |= l_nBit;
    } else {
        Disable(GLLight(a_nIndex));
        r_slots.m_nOn &= ~l_nBit;
    }
    r_slots.m_nKnown |= l_nBit;
}

// A light can be in the full and the dynamic selection at once, so each selection has a fade of
// its own and one does not disturb the other.
float& Fade(PartLight& r_light, LightFade a_eFade)
{
    return a_eFade == LightFade::kFirst ? r_light.m_fFirstFade : r_light.m_fSecondFade;
}

bool IsDynamicOrAffectsDynamic(const PartLight& a_light)
{
    return a_light.m_nIsDynamic != 0 || a_light.m_nAffectDynamic != 0;
}

float Distance(const Vector& a_a, const Vector& a_b) { return (a_a - a_b).Magnitude(); }

// Repeats until no copy is left, so a pointer listed twice does not survive in the list.
void RemoveIfPresent(List<PartLight*>& r_list, PartLight* a_pLight)
{
    while (r_list.Contains(a_pLight) != 0) {
        r_list.Remove(a_pLight);
    }
}

// Used for candidates and selections alike, so both follow the one order of CompareLights.
// ChooseLights counts on that when it compares positions.
void SortLights(List<PartLight*>& r_list)
{
    std::stable_sort(r_list.Data(), r_list.Data() + r_list.Num(), [](const PartLight* a_pA, const PartLight* a_pB) {
        return LightManager::CompareLights(a_pA, a_pB) < 0;
    });
}

// The eye of the lighting: the current camera, or the origin looking down -Z as an identity
// model-view puts it when no camera renders.
void GetEye(Vector& r_position, Quaternion& r_orientation)
{
    if (const Camera* l_pCamera = GetCurrentCamera()) {
        r_position = l_pCamera->GetPosition();
        r_orientation = l_pCamera->GetOrientation();
    } else {
        r_position = Vector{0.0f, 0.0f, 0.0f};
        r_orientation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
}

// 9 / (2 r^2): the light is down to 2/11 of its strength at its radius. Radii up to 0.1 count as
// 0.1, so that a light whose radius went to 0 gives no infinite attenuation.
float QuadraticAttenuation(float a_fRadius)
{
    // Radius 10 gives 9 / 200 = 0.045, so at distance 10 the light is at 1 / (1 + 0.045 x 100) =
    // 2/11. The comparison is also false for a radius that is not a number, which then counts as
    // 0.1.
    const float l_fRadius = a_fRadius > 0.1f ? a_fRadius : 0.1f;
    return 9.0f / (2.0f * l_fRadius * l_fRadius);
}

// A fragment with up to three register numbers filled in; the fragments are the constant texts
// below, each under 300 characters.
void AppendFormat(std::string& r_text, const char* a_pFormat, int a_nA, int a_nB = 0, int a_nC = 0)
{
    char l_aBuffer[512];
    const int l_nLength = std::snprintf(l_aBuffer, sizeof(l_aBuffer), a_pFormat, a_nA, a_nB, a_nC);
    // A text that does not fit is left out whole, because a cut-off instruction would spoil the
    // program. Numbers that a fragment has no place for are ignored by snprintf.
    if (l_nLength > 0 && static_cast<size_t>(l_nLength) < sizeof(l_aBuffer)) {
        r_text.append(l_aBuffer, static_cast<size_t>(l_nLength));
    }
}

// Eye space into world space for R10 and R11; then the emissive and ambient base colour in R9.
const char kEyeToWorldCode[] =
    "ADD R9, R9, c[93];DP4 R0.x, R10, c[92];DP4 R0.y, R10, c[91];DP4 R0.z, R10, c[90];DP4 R0.w, R10, "
    "c[89];MOV R10, R0;DP3 R0.x, R11, c[92];DP3 R0.y, R11, c[91];DP3 R0.z, R11, c[90];MOV R11, R0;";
// The headlight: no fall-off, ambient plus diffuse towards the eye.
const char kHeadlightCode[] =
    "MOV R0, c[%d];ADD R1, -R10, R0;DP3 R1.w, R1, R1;RSQ R1.w, R1.w;MUL R1, R1, R1.w;DP3 R0.x, R11, R1;LIT "
    "R0, R0;MUL R1, R0.x, c[%d];MAD R9.xyzw, R1, c[95], R9;MUL R1, R0.y, c[%d];MAD R9.xyzw, R1, c[94], R9;";
// A light: direction and distance, the fall-off 1 / (1 + k d^2), then its ambient or diffuse term.
const char kLightCode[] =
    "ADD R0, -R10, c[%d];DP3 R0.w, R0, R0;RSQ R1.w, R0.w;MUL R2, R0, R1.w;DST R3, R0.w, R1.w;DP3 R3.w, R3, "
    "c[%d];RCP R3.w, R3.w;DP3 R0.x, R11, R2;LIT R0, R0;MUL R0, R0, R3.w;";
// LIT leaves 1 in R0.x, so the ambient term does not depend on the angle; in kLightCode that 1 has
// already been scaled by the fall-off.
const char kAmbientTermCode[] = "MUL R1, R0.x, c[%d];MAD R9.xyzw, R1, c[95], R9;";
// LIT leaves the cosine between normal and light direction in R0.y, with negative values set to 0,
// so surfaces facing away get no diffuse light.
const char kDiffuseTermCode[] = "MUL R1, R0.y, c[%d];MAD R9.xyzw, R1, c[94], R9;";
// The terms pile up in R9, and the output colour is written just once, after the last light.
const char kOutputCode[] = "MUL o[COL0], R9, c[15].xxxw;";

// A number as "%f" reads one, in the "C" locale: blanks, an optional sign, the number. False when
// there is none.
bool ReadFloat(const char*& r_pText, float& r_fValue)
{
    const char* l_p = r_pText;
    while (*l_p == ' ' || *l_p == '\t' || *l_p == '\n' || *l_p == '\r' || *l_p == '\f' || *l_p == '\v') {
        ++l_p;
    }
    // from_chars takes no leading plus sign, so one is skipped here. It is kept in front of a
    // second sign, which makes texts such as "+-5" fail.
    if (*l_p == '+' && l_p[1] != '-' && l_p[1] != '+') {
        ++l_p;
    }
    const char* l_pEnd = l_p;
    while (*l_pEnd != '\0') {
        ++l_pEnd;
    }
    const std::from_chars_result l_result = std::from_chars(l_p, l_pEnd, r_fValue);
    // Nothing was read: the caller's position and value stay as they were.
    if (l_result.ptr == l_p) {
        return false;
    }
    // from_chars does not store a value that is out of a float's range, so the number is read
    // again as a double and narrowed. The position still moves past it.
    if (l_result.ec == std::errc::result_out_of_range) {
        r_fValue = static_cast<float>(qdv::num::ParseDouble(l_p));
    }
    r_pText = l_result.ptr;
    return true;
}

// Writable arrays, because the console command returns a plain char*.
char s_aUsage[] = "Usage: setheadlightproperties <diffuse rgb> <ambient rgb>";
char s_aSuccess[] = "Success";

// "setheadlightproperties" diffuse r g b, ambient r g b.
char* SetHeadlightPropertiesCommand(char* a_pArguments)
{
    // All six numbers are read before any is applied, so an incomplete line leaves the headlight
    // as it was. Commas are not skipped: "1,1,1" stops at the first comma and returns the usage
    // text. Text after the sixth number is ignored.
    float l_afValues[6];
    const char* l_pText = a_pArguments != nullptr ? a_pArguments : "";
    for (float& r_fValue : l_afValues) {
        if (!ReadFloat(l_pText, r_fValue)) {
            return s_aUsage;
        }
    }
    SetHeadlightProperties(l_afValues[0], l_afValues[1], l_afValues[2], l_afValues[3], l_afValues[4], l_afValues[5]);
    return s_aSuccess;
}

ConsoleFunc s_setHeadlightProperties("setheadlightproperties", &SetHeadlightPropertiesCommand);

}  // namespace lightmanager_cpp

namespace lmc = lightmanager_cpp;

LightManager::LightManager() = default;

LightManager::~LightManager() = default;

// Measures the frame lights in x and y only: a light at (3, 4, 50) is 5 away from the origin. The
// world positions must already be up to date. The distances have to be set before the three
// gathering calls, which sort by them.
void LightManager::UpdateForPoint(const Vector& a_point)
{
    BeforeUpdateForPoint();
    for (int32_t i = 0; i < m_frameLights.Num(); ++i) {
        PartLight& r_light = *m_frameLights[i];
        if (r_light.IsColourZero()) {
            r_light.m_fDistance = lmc::kFarDistance;
        } else {
            const float l_fX = r_light.m_worldPosition.x - a_point.x;
            const float l_fY = r_light.m_worldPosition.y - a_point.y;
            r_light.m_fDistance = std::sqrt(l_fX * l_fX + l_fY * l_fY);
        }
    }
    GatherCandidates();
    GatherShadowCandidates();
    GatherDynamicShadowCandidates();
}

// Fills the GL slots from all candidates, using the first fade. UpdateForPoint must have run for
// the point being lit. The headlight is set up anew each time because its position follows the
// eye.
void LightManager::SelectAllLights()
{
    ChooseLights(m_fullSelection, m_previousFullCandidates, m_candidates, LightFade::kFirst);
    if (GetHeadlightState() == 1) {
        SetupHeadlight();
    } else {
        DisableLight0();
    }
    // Tells GetCurrentSelection which list the GL slots now mirror; a stale value would make later
    // calls switch the wrong slots.
    m_nSelectionDynamic = 0;
}

// The same choice among dynamic lights only, with a selection, a history and a fade apart from
// those of SelectAllLights, so that the two can alternate within a frame.
void LightManager::SelectDynamicLights()
{
    List<PartLight*> l_dynamic;
    // Filtering keeps the sorted order of the candidates, which ChooseLights relies on.
    for (int32_t i = 0; i < m_candidates.Num(); ++i) {
        if (m_candidates[i]->m_nIsDynamic == 1) {
            l_dynamic.Add(m_candidates[i]);
        }
    }
    ChooseLights(m_dynamicSelection, m_previousDynamicCandidates, l_dynamic, LightFade::kSecond);
    if (GetHeadlightState() != 0) {
        SetupHeadlight();
    } else {
        DisableLight0();
    }
    m_nSelectionDynamic = 1;
}

// Registers a light once; null and repeated calls are ignored. A light that is not dynamic itself
// but affects dynamic objects is filed in both extra lists if it belongs to an object.
void LightManager::AddLight(PartLight* a_pLight)
{
    if (a_pLight == nullptr || m_allLights.Contains(a_pLight) != 0) {
        return;
    }
    // The position is brought up to date at once, so distance tests made before the next
    // UpdateLightPositions already find the light in place.
    a_pLight->UpdateWorldPosition();
    m_allLights.Add(a_pLight);
    if (a_pLight->m_nIsDynamic == 0) {
        m_staticLights.Add(a_pLight);
    }
    if (a_pLight->GetObject() != nullptr && lmc::IsDynamicOrAffectsDynamic(*a_pLight)) {
        m_ownedDynamicLights.Add(a_pLight);
    }
}

// Without a_bForgetHistory the light leaves only the lists of registered lights. Selections,
// candidates and shadow histories may still point at it and let it fade, so it has to stay alive.
// Before a light is destroyed the flag must be set.
void LightManager::RemoveLight(PartLight* a_pLight, int a_bForgetHistory)
{
    if (a_pLight == nullptr) {
        return;
    }
    if (m_allLights.Contains(a_pLight) != 0) {
        m_allLights.Remove(a_pLight);
        // The light's flags may have changed since it was filed: look in both lists.
        lmc::RemoveIfPresent(m_staticLights, a_pLight);
        lmc::RemoveIfPresent(m_ownedDynamicLights, a_pLight);
    }
    // This part does not ask whether the light was still registered, so a light removed earlier
    // without the flag can be forgotten by a second call.
    if (a_bForgetHistory == 0) {
        return;
    }
    for (List<PartLight*>& r_previous : m_previousShadowLights) {
        lmc::RemoveIfPresent(r_previous, a_pLight);
    }
    lmc::RemoveIfPresent(m_previousFullCandidates, a_pLight);
    lmc::RemoveIfPresent(m_previousDynamicCandidates, a_pLight);
    lmc::RemoveIfPresent(m_shadowCandidates, a_pLight);
    // A forgotten light may die next: nothing here may still read it. A selected light would have
    // left its selection on the next choice anyway, since it is no longer among all lights.
    lmc::RemoveIfPresent(m_frameLights, a_pLight);
    lmc::RemoveIfPresent(m_candidates, a_pLight);
    lmc::RemoveIfPresent(m_dynamicShadowCandidates, a_pLight);
    lmc::RemoveIfPresent(m_fullSelection, a_pLight);
    lmc::RemoveIfPresent(m_dynamicSelection, a_pLight);
    lmc::RemoveIfPresent(m_result, a_pLight);
    if (m_pChosenShadowLight == a_pLight) {
        m_pChosenShadowLight = nullptr;
    }
}

void LightManager::AddFrameLight(PartLight* a_pLight)
{
    if (a_pLight != nullptr && m_frameLights.Contains(a_pLight) == 0) {
        m_frameLights.Add(a_pLight);
    }
}

// Only the frame list is emptied; the candidate lists keep their lights until the next
// UpdateForPoint.
void LightManager::ClearFrameLights() { m_frameLights.SetEmpty(); }

void LightManager::UpdateLightPositions()
{
    for (int32_t i = 0; i < m_allLights.Num(); ++i) {
        m_allLights[i]->UpdateWorldPosition();
    }
}

// Switches off the slots of selected lights that cast dynamic shadows, without taking them out of
// the selection, so slot numbers stay valid for ResumeShadowLights. The flag makes
// BuildLightingProgram skip the same lights. Choosing lights in between would switch the slots on
// again.
void LightManager::SuspendShadowLights()
{
    const List<PartLight*>& l_selection = GetCurrentSelection();
    for (int32_t i = 0; i < m_dynamicShadowCandidates.Num(); ++i) {
        const int32_t l_nIndex = l_selection.IndexOf(m_dynamicShadowCandidates[i]);
        if (l_nIndex >= 0) {
            lmc::SwitchSlot(l_nIndex, false);
        }
    }
    m_nShadowLightsSuspended = 1;
}

// Switches the slots back on with the values already loaded in GL. It finds them by the current
// selection and shadow candidates, so neither should change after SuspendShadowLights.
void LightManager::ResumeShadowLights()
{
    const List<PartLight*>& l_selection = GetCurrentSelection();
    for (int32_t i = 0; i < m_dynamicShadowCandidates.Num(); ++i) {
        const int32_t l_nIndex = l_selection.IndexOf(m_dynamicShadowCandidates[i]);
        if (l_nIndex >= 0) {
            lmc::SwitchSlot(l_nIndex, true);
        }
    }
    m_nShadowLightsSuspended = 0;
}

// Adds lights that can reach dynamic objects to the frame lights. Nothing is cleared first, so
// calls for several points add up, and AddFrameLight keeps each light single.
void LightManager::CollectLightsNear(const Vector& a_point, float a_fDistance)
{
    for (int32_t i = 0; i < m_allLights.Num(); ++i) {
        PartLight* l_pLight = m_allLights[i];
        if (!lmc::IsDynamicOrAffectsDynamic(*l_pLight)) {
            continue;
        }
        // A square test in x and y, with height left out. A light of radius 5 that is 12 away in x
        // passes for distance 8, since 12 - 5 = 7, provided y passes too.
        if (std::fabs(l_pLight->m_worldPosition.x - a_point.x) - l_pLight->m_fRadius < a_fDistance &&
            std::fabs(l_pLight->m_worldPosition.y - a_point.y) - l_pLight->m_fRadius < a_fDistance) {
            AddFrameLight(l_pLight);
        }
    }
}

// Refills a list with the frame lights that pass the test, best first. The order depends on
// m_fDistance, so the distances must be those of the current point.
template <class Test>
void LightManager::GatherSorted(List<PartLight*>& r_list, Test a_test)
{
    r_list.SetEmpty();
    for (int32_t i = 0; i < m_frameLights.Num(); ++i) {
        if (a_test(*m_frameLights[i])) {
            r_list.Add(m_frameLights[i]);
        }
    }
    lmc::SortLights(r_list);
}

// Lights with no radius or no colour would take up a slot without showing.
void LightManager::GatherCandidates()
{
    GatherSorted(m_candidates,
                 [](const PartLight& a_light) { return a_light.m_fRadius != 0.0f && !a_light.IsColourZero(); });
}

// Static lights count here too. Ambient-only lights are left out: they are loaded without a
// diffuse term and so have no direction to cast a shadow from.
void LightManager::GatherShadowCandidates()
{
    GatherSorted(m_shadowCandidates,
                 [](const PartLight& a_light) { return a_light.m_nShadow != 0 && a_light.m_nAmbientOnly == 0; });
}

void LightManager::GatherDynamicShadowCandidates()
{
    GatherSorted(m_dynamicShadowCandidates, [](const PartLight& a_light) {
        return a_light.m_nShadow != 0 && a_light.m_nAmbientOnly == 0 && a_light.m_nIsDynamic != 0 &&
               a_light.m_fRadius < lmc::kSunRadius;
    });
}

// Updates a selection step by step instead of replacing it, so that lights fade rather than pop.
// Lights already selected are aged first, then room is made for lights that do not fade, then free
// places are filled from the best candidates. Finally the selection is sorted and loaded into the
// slots. The candidates must come sorted by CompareLights.
void LightManager::ChooseLights(List<PartLight*>& r_selection, List<PartLight*>& r_previousCandidates,
                                const List<PartLight*>& a_candidates, LightFade a_eFade)
{
    // The step is the frame time, so a full fade takes about a second; the minimum of 0.02 ends it
    // after about 50 choices even when frames are very short.
    const float l_fRate = std::max(GetFrameTime(), lmc::kMinimumFadeRate);
    int32_t l_nMax = std::min(lmc::s_nMaxLights, kMaxGLLights);
    if (const Gob* l_pRestriction = GetLightRestriction()) {
        int32_t l_nLeading = 0;
        // CompareLights puts the lights of the restricting object first, so counting the leading
        // ones gives the number of lights allowed. With none of them the maximum is 0, and the
        // selected lights fade out.
        while (l_nLeading < a_candidates.Num() && a_candidates[l_nLeading]->GetObject() == l_pRestriction) {
            ++l_nLeading;
        }
        l_nMax = std::min(l_nMax, l_nLeading);
    }

    // Selected lights among the first candidates grow stronger, the others fade out and leave.
    for (int32_t i = r_selection.Num() - 1; i >= 0; --i) {
        PartLight* l_pLight = r_selection[i];
        const int32_t l_nPosition = a_candidates.IndexOf(l_pLight);
        // A light that is neither a candidate nor registered any more leaves at once, without a
        // fade.
        if (l_nPosition < 0 && m_allLights.Contains(l_pLight) == 0) {
            r_selection.RemoveAt(i);
            continue;
        }
        float& r_fFade = lmc::Fade(*l_pLight, a_eFade);
        if (l_nPosition >= 0 && l_nPosition < l_nMax) {
            if (r_fFade < 1.0f) {
                r_fFade = std::min(r_fFade + l_fRate, 1.0f);
            }
        } else {
            // The light goes once its fade drops below 0. With steps of 0.02, a fade of 0.05 goes
            // to 0.03 and 0.01 and leaves on the third choice.
            r_fFade -= l_fRate;
            if (r_fFade < 0.0f) {
                r_fFade = 0.0f;
                r_selection.RemoveAt(i);
            }
        }
    }

    // Lights that do not fade come in at full strength: make room for them by dropping fading
    // lights that are well out of the running (a light that is no candidate counts as max + 1).
    const int32_t l_nFirst = std::min(l_nMax, a_candidates.Num());
    int32_t l_nNewcomers = 0;
    for (int32_t j = 0; j < l_nFirst; ++j) {
        if (!a_candidates[j]->IsFadingLight() && r_selection.Contains(a_candidates[j]) == 0) {
            ++l_nNewcomers;
        }
    }
    // Each round drops one light or gives up, so the loop ends. With a maximum of 4, a selected
    // light at candidate position 5 can go, as can one that is no candidate, while one at position
    // 4, just outside, may finish its fade.
    while (l_nNewcomers > l_nMax - r_selection.Num()) {
        int32_t l_nDropped = -1;
        // The selection was sorted by the last choice, so searching from its end gives up the
        // lowest-ranked lights first.
        for (int32_t i = r_selection.Num() - 1; i >= 0 && l_nDropped < 0; --i) {
            const int32_t l_nPosition = a_candidates.IndexOf(r_selection[i]);
            if ((l_nPosition < 0 ? l_nMax + 1 : l_nPosition) > l_nMax) {
                l_nDropped = i;
            }
        }
        if (l_nDropped < 0) {
            break;
        }
        r_selection.RemoveAt(l_nDropped);
    }

    for (int32_t j = 0; j < l_nMax && j < a_candidates.Num() && r_selection.Num() < l_nMax; ++j) {
        PartLight* l_pLight = a_candidates[j];
        float& r_fFade = lmc::Fade(*l_pLight, a_eFade);
        if (r_selection.Contains(l_pLight) == 0) {
            // A negative result means the light was not added; its fade must then stay untouched.
            if (r_selection.Add(l_pLight) < 0) {
                break;
            }
            // A fading light starts at 0 and gets its first step just below, so it shows from this
            // choice on. The others start at full strength.
            r_fFade = l_pLight->IsFadingLight() ? 0.0f : 1.0f;
        }
        r_fFade = std::min(r_fFade + l_fRate, 1.0f);
    }

    // Sorting fixes the slot numbers, since index j is loaded into slot j. Changing the selection
    // after this without loading it again would break that match.
    lmc::SortLights(r_selection);
    // Lights on their way out can hold the selection above l_nMax, for instance after SetMaxLights
    // lowers the limit, so the slots are bounded by kMaxGLLights here.
    const int32_t l_nLoaded = std::min(r_selection.Num(), kMaxGLLights);
    for (int32_t j = 0; j < l_nLoaded; ++j) {
        PartLight& r_light = *r_selection[j];
        lmc::SwitchSlot(j, true);
        SetupGLLight(j, r_light.m_worldPosition, r_light.m_colour * lmc::Fade(r_light, a_eFade) * r_light.m_fMultiplier,
                     r_light.m_fRadius, r_light.m_nAmbientOnly);
    }
    // Slots left over from a longer earlier selection would go on shining unless switched off.
    for (int32_t j = l_nLoaded; j < kMaxGLLights; ++j) {
        lmc::SwitchSlot(j, false);
    }
    r_previousCandidates.Copy(a_candidates);
}

// Places GL_LIGHT0 at the eye with the stored colours. GL transforms a light position by the
// model-view matrix current at the call, so the camera's view has to be loaded by then.
void LightManager::SetupHeadlight()
{
    Vector l_eye;
    Quaternion l_orientation;
    lmc::GetEye(l_eye, l_orientation);
    lmc::LoadLight(GL_LIGHT0, GL_AMBIENT, lmc::s_headlightAmbient, 1.0f);
    lmc::LoadLight(GL_LIGHT0, GL_DIFFUSE, lmc::s_headlightDiffuse, 1.0f);
    lmc::LoadLight(GL_LIGHT0, GL_POSITION, l_eye, 1.0f);
    EnableLight0();
}

// Returns m_result, which GetFlareLights and ChooseShadowLights also fill, so the list holds only
// until the next call of any of the three.
const List<PartLight*>& LightManager::GetDynamicShadowLights()
{
    m_result.Copy(m_dynamicShadowCandidates);
    return m_result;
}

// Walks the frame lights in the order they were added, without sorting them by distance or
// priority.
const List<PartLight*>& LightManager::GetFlareLights()
{
    m_result.SetEmpty();
    for (int32_t i = 0; i < m_frameLights.Num(); ++i) {
        if (m_frameLights[i]->CountFlareColorShifts() > 0) {
            m_result.Add(m_frameLights[i]);
        }
    }
    return m_result;
}

// Kind 2 picks the single light for the static shadow. Kind 1 picks at most one dynamic light, and
// other kinds pick up to the shadow light count, static lights included. Those two cases keep a
// history, so that shadows fade when the choice changes.
const List<PartLight*>& LightManager::ChooseShadowLights(int a_nKind)
{
    m_result.SetEmpty();
    if (a_nKind == 2) {
        PartLight* l_pBest = nullptr;
        for (int32_t i = 0; i < m_allLights.Num(); ++i) {
            PartLight* l_pLight = m_allLights[i];
            // A dynamic light can still give the static shadow if it is as wide as a sun.
            if (l_pLight->m_nShadow == 0 || l_pLight->m_nAmbientOnly != 0 ||
                (l_pLight->m_fRadius < lmc::kSunRadius && l_pLight->m_nIsDynamic != 0)) {
                continue;
            }
            const int32_t l_nPriority = l_pLight->GetNodeLightPriority();
            // The lowest number wins, and numbers from 6 up are ruled out. The strict comparison
            // keeps the earlier registered light on a tie: of priorities 3, 2 and 2 the second
            // light is chosen.
            if (l_nPriority < 6 && (l_pBest == nullptr || l_nPriority < l_pBest->GetNodeLightPriority())) {
                l_pBest = l_pLight;
            }
        }
        m_pChosenShadowLight = l_pBest;
        if (l_pBest != nullptr) {
            m_result.Add(l_pBest);
        }
        return m_result;
    }

    const int32_t l_nCount = lmc::s_nShadowLightCount;
    const bool l_bDynamicOnly = a_nKind == 1;
    for (int32_t i = 0; i < m_shadowCandidates.Num() && m_result.Num() < l_nCount; ++i) {
        PartLight* l_pLight = m_shadowCandidates[i];
        if (l_bDynamicOnly && l_pLight->m_nIsDynamic == 0) {
            continue;
        }
        // A shadow radius above 0 replaces the light's own radius as the range for casting a
        // shadow. Colourless lights stand at kFarDistance and so fall out of any smaller range.
        const float l_fRange = l_pLight->m_fShadowRadius > 0.0f ? l_pLight->m_fShadowRadius : l_pLight->m_fRadius;
        if (l_pLight->m_fDistance <= l_fRange) {
            m_result.Add(l_pLight);
            if (l_bDynamicOnly) {
                break;
            }
        }
    }
    // Dynamic-only choices have their own history; sharing one would make each kind of call fade
    // out the lights of the other.
    List<PartLight*>& r_previous = m_previousShadowLights[l_bDynamicOnly ? 1 : 0];
    for (int32_t i = 0; i < m_result.Num(); ++i) {
        if (r_previous.Contains(m_result[i]) == 0) {
            m_result[i]->m_fShadowFade = 0.0f;
        }
    }
    const float l_fFrameTime = GetFrameTime();
    const int32_t l_nPrevious = std::min(r_previous.Num(), l_nCount);
    for (int32_t i = 0; i < l_nPrevious; ++i) {
        PartLight* l_pLight = r_previous[i];
        if (m_result.Contains(l_pLight) != 0) {
            continue;
        }
        // The loss is two steps, but the final loop gives one back to each light still in the
        // result. In a frame of 0.03 seconds a full shadow goes from 1.0 to 0.8 and then to 0.9.
        l_pLight->m_fShadowFade = std::max(l_pLight->m_fShadowFade - l_fFrameTime * 2.0f * lmc::kShadowFadeRate, 0.0f);
        if (l_pLight->m_fShadowFade > 0.0f) {
            // Put in front so that the trimming below cuts newcomers first. With a count of 1 the
            // old shadow fades out completely before the new light gets its place, and since the
            // new one was not in the history it then starts from 0.
            m_result.Insert(l_pLight, 0);
        }
    }
    while (m_result.Num() > l_nCount) {
        m_result.RemoveAt(m_result.Num() - 1);
    }
    for (int32_t i = 0; i < m_result.Num(); ++i) {
        m_result[i]->m_fShadowFade = std::min(m_result[i]->m_fShadowFade + l_fFrameTime * lmc::kShadowFadeRate, 1.0f);
    }
    // Taken after trimming, so the history holds just the lights that were really handed out.
    r_previous.Copy(m_result);
    return m_result;
}

// The selection loaded last by a Select call; a light's index in it is its GL slot.
const List<PartLight*>& LightManager::GetCurrentSelection() const
{
    return m_nSelectionDynamic == 1 ? m_dynamicSelection : m_fullSelection;
}

// Switches only the GL slot; the light keeps its place in the selection and can be switched back
// with EnableSelectedLight. Returns 0 if the light is not selected.
int LightManager::DisableSelectedLight(PartLight* a_pLight)
{
    const int32_t l_nIndex = GetCurrentSelection().IndexOf(a_pLight);
    if (l_nIndex < 0) {
        return 0;
    }
    lmc::SwitchSlot(l_nIndex, false);
    return 1;
}

int LightManager::EnableSelectedLight(PartLight* a_pLight)
{
    const int32_t l_nIndex = GetCurrentSelection().IndexOf(a_pLight);
    if (l_nIndex < 0) {
        return 0;
    }
    lmc::SwitchSlot(l_nIndex, true);
    return 1;
}

// Loads lights straight into the slots by reach, without candidates, ranking or fades. Registered
// lights are taken in list order until the slots are full. The selections are not updated, so
// functions that find slots through them do not fit again until the next Select call.
int LightManager::EnableLightsNear(const Vector& a_point, float a_fExtraDistance, int a_bDynamicOnly)
{
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < m_allLights.Num() && l_nCount < kMaxGLLights; ++i) {
        const PartLight& l_light = *m_allLights[i];
        if ((a_bDynamicOnly != 0 && l_light.m_nIsDynamic == 0) || !lmc::IsDynamicOrAffectsDynamic(l_light)) {
            continue;
        }
        // Full three-dimensional distance here, unlike UpdateForPoint: radius 10 with an extra 2
        // reaches 12.
        if (l_light.m_fRadius > 0.0f &&
            lmc::Distance(l_light.m_worldPosition, a_point) <= l_light.m_fRadius + a_fExtraDistance) {
            lmc::SwitchSlot(l_nCount, true);
            SetupGLLight(l_nCount, l_light.m_worldPosition, l_light.m_colour * l_light.m_fMultiplier, l_light.m_fRadius,
                         l_light.m_nAmbientOnly);
            ++l_nCount;
        }
    }
    for (int32_t j = l_nCount; j < kMaxGLLights; ++j) {
        lmc::SwitchSlot(j, false);
    }
    return l_nCount;
}

// Estimates the light at a point on the CPU from the full selection, so SelectAllLights must have
// run. The fall-off is linear, not the quadratic one given to GL: at distance 4 from a light of
// radius 10 with fade 0.5, 0.6 x 0.5 = 0.3 of its colour counts.
Vector LightManager::ComputeLightAtPoint(const Vector& a_point, const List<PartLight*>* a_pExcluded) const
{
    Vector l_sum{0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < m_fullSelection.Num(); ++i) {
        const PartLight& l_light = *m_fullSelection[i];
        if (a_pExcluded != nullptr && a_pExcluded->Contains(m_fullSelection[i]) != 0) {
            continue;
        }
        float l_fDistance = lmc::Distance(l_light.m_worldPosition, a_point);
        if (l_fDistance == 0.0f) {
            l_fDistance = 1e-6f;
        }
        // A radius of 0 would divide by zero; 0.01 confines such a light to its immediate
        // surroundings.
        const float l_fRadius = l_light.m_fRadius == 0.0f ? 0.01f : l_light.m_fRadius;
        const float l_fFactor = 1.0f - l_fDistance / l_fRadius;
        if (l_fFactor < 0.0f) {
            continue;
        }
        l_sum += l_light.m_colour * (l_fFactor * l_light.m_fFirstFade);
    }
    // The headlight counts in full at any distance, its ambient and diffuse parts together.
    if (GetHeadlightState() != 0) {
        l_sum += lmc::s_headlightDiffuse;
        l_sum += lmc::s_headlightAmbient;
    }
    l_sum.x = std::min(l_sum.x, 1.0f);
    l_sum.y = std::min(l_sum.y, 1.0f);
    l_sum.z = std::min(l_sum.z, 1.0f);
    return l_sum;
}

// Appends the program text and loads the registers it reads in one pass, so text and registers fit
// only each other and the selection must not change before they are used. Light blocks run
// downwards from kVPRegFirstLight, kVPRegsPerLight registers each. In a block, r holds the
// position, r - 1 the ambient and r - 2 the diffuse colour, and for a selected light r - 4 the
// fall-off.
void LightManager::BuildLightingProgram(std::string& r_text, int a_nMaxLights, int a_bDynamic) const
{
    if (a_nMaxLights < 1) {
        return;
    }
    Vector l_eye;
    Quaternion l_q;
    lmc::GetEye(l_eye, l_q);
    // The rows of the camera's rotation with its position: eye space into world space.
    const Vector l_row0{1.0f - 2.0f * (l_q.y * l_q.y + l_q.z * l_q.z), 2.0f * (l_q.x * l_q.y - l_q.z * l_q.w),
                        2.0f * (l_q.x * l_q.z + l_q.y * l_q.w)};
    const Vector l_row1{2.0f * (l_q.x * l_q.y + l_q.z * l_q.w), 1.0f - 2.0f * (l_q.x * l_q.x + l_q.z * l_q.z),
                        2.0f * (l_q.y * l_q.z - l_q.x * l_q.w)};
    const Vector l_row2{2.0f * (l_q.x * l_q.z - l_q.y * l_q.w), 2.0f * (l_q.y * l_q.z + l_q.x * l_q.w),
                        1.0f - 2.0f * (l_q.x * l_q.x + l_q.y * l_q.y)};
    const Vector l_zero{0.0f, 0.0f, 0.0f};
    const Vector l_one{1.0f, 1.0f, 1.0f};
    // kEyeToWorldCode names c[92] down to c[89] in its text, so these constants and that text have
    // to change together. The eye's coordinate in w lets one DP4 rotate and translate.
    lmc::LoadRegister(kVPRegEyeToWorldFirst, l_row0, l_eye.x);
    lmc::LoadRegister(kVPRegEyeToWorldFirst - 1, l_row1, l_eye.y);
    lmc::LoadRegister(kVPRegEyeToWorldFirst - 2, l_row2, l_eye.z);
    // The last row 0, 0, 0, 1 carries w through unchanged.
    lmc::LoadRegister(kVPRegEyeToWorldLast, l_zero, 1.0f);
    lmc::LoadRegister(kVPRegColourScale, l_one, 1.0f);
    lmc::LoadRegister(kVPRegCameraPosition, l_eye, 0.0f);
    r_text += lmc::kEyeToWorldCode;

    int l_nMax = a_nMaxLights;
    int l_nRegister = kVPRegFirstLight;
    if (GetHeadlightState() != 0) {
        lmc::LoadRegister(l_nRegister, l_eye, 0.0f);
        lmc::LoadRegister(l_nRegister - 1, lmc::s_headlightAmbient, 1.0f);
        lmc::LoadRegister(l_nRegister - 2, lmc::s_headlightDiffuse, 1.0f);
        lmc::LoadRegister(l_nRegister - 3, l_zero, 1.0f);
        lmc::LoadRegister(l_nRegister - 4, l_one, 1.0f);
        lmc::AppendFormat(r_text, lmc::kHeadlightCode, l_nRegister, l_nRegister - 1, l_nRegister - 2);
        l_nRegister -= kVPRegsPerLight;
        // The headlight uses up one of the allowed lights; with a maximum of 1 no selected light
        // follows.
        --l_nMax;
    }

    const List<PartLight*>& l_selection = a_bDynamic != 0 ? m_dynamicSelection : m_fullSelection;
    int l_nWritten = 0;
    for (int32_t i = 0; i < l_selection.Num() && l_nWritten < l_nMax; ++i) {
        const PartLight& l_light = *l_selection[i];
        // A skipped light takes no registers and does not count, so the blocks stay contiguous.
        if (m_nShadowLightsSuspended != 0 && m_dynamicShadowCandidates.Contains(l_selection[i]) != 0) {
            continue;
        }
        // The first fade for both selections, as the lights were always loaded.
        const Vector l_strength = l_light.m_colour * l_light.m_fFirstFade;
        const bool l_bAmbientOnly = l_light.m_nAmbientOnly != 0;
        lmc::LoadRegister(l_nRegister, l_light.m_worldPosition, 0.0f);
        // An ambient-only light puts its strength into the ambient register and other lights into
        // the diffuse one; the text appended below then contains only the matching term.
        lmc::LoadRegister(l_nRegister - 1, l_bAmbientOnly ? l_strength : l_zero, 1.0f);
        lmc::LoadRegister(l_nRegister - 2, l_bAmbientOnly ? l_zero : l_strength, 1.0f);
        lmc::LoadRegister(l_nRegister - 3, l_zero, 1.0f);
        // DST builds (1, d, d^2) and DP3 multiplies it by this register, giving 1 + k d^2. For
        // radius 3, k is 0.5, so at distance 2 the light is at 1 / (1 + 2) = 1/3.
        lmc::LoadRegister(l_nRegister - 4, Vector{1.0f, 0.0f, lmc::QuadraticAttenuation(l_light.m_fRadius)}, 1.0f);
        lmc::AppendFormat(r_text, lmc::kLightCode, l_nRegister, l_nRegister - 4);
        if (l_bAmbientOnly) {
            lmc::AppendFormat(r_text, lmc::kAmbientTermCode, l_nRegister - 1);
        } else {
            lmc::AppendFormat(r_text, lmc::kDiffuseTermCode, l_nRegister - 2);
        }
        l_nRegister -= kVPRegsPerLight;
        ++l_nWritten;
    }
    r_text += lmc::kOutputCode;
}

// Negative puts a_pA first. The rules in turn: lights of the restricting object, lights with a
// colour, lower priority number, dynamic before static, then nearer. At equal priority a dynamic
// light 50 away therefore still beats a static one 5 away. Distances are those of the last
// UpdateForPoint.
int LightManager::CompareLights(const PartLight* a_pA, const PartLight* a_pB)
{
    if (a_pA == a_pB) {
        return 0;
    }
    // Where both lights meet a rule, the next rule decides, so that the order is one.
    if (const Gob* l_pRestriction = GetLightRestriction()) {
        const bool l_bA = a_pA->GetObject() == l_pRestriction;
        const bool l_bB = a_pB->GetObject() == l_pRestriction;
        if (l_bA != l_bB) {
            return l_bA ? -1 : 1;
        }
    }
    if (a_pA->IsColourZero() != a_pB->IsColourZero()) {
        return a_pA->IsColourZero() ? 1 : -1;
    }
    const int32_t l_nPriorityA = a_pA->GetPriority();
    const int32_t l_nPriorityB = a_pB->GetPriority();
    if (l_nPriorityA != l_nPriorityB) {
        return l_nPriorityA < l_nPriorityB ? -1 : 1;
    }
    const bool l_bDynamicA = a_pA->m_nIsDynamic != 0;
    const bool l_bDynamicB = a_pB->m_nIsDynamic != 0;
    if (l_bDynamicA != l_bDynamicB) {
        return l_bDynamicA ? -1 : 1;
    }
    if (a_pA->m_fDistance != a_pB->m_fDistance) {
        return a_pA->m_fDistance < a_pB->m_fDistance ? -1 : 1;
    }
    // Settles full ties by address, so that two different lights never compare equal. std::less is
    // used because plain < on unrelated pointers has no guaranteed order.
    return std::less<const PartLight*>()(a_pA, a_pB) ? -1 : 1;
}

// Loads one slot without switching it on. GL transforms the position by the model-view matrix of
// the moment, so world positions need the camera's view loaded. Only the quadratic factor is set;
// with GL's defaults of 1 and 0 for the others the fall-off is 1 / (1 + k d^2).
void LightManager::SetupGLLight(int a_nIndex, const Vector& a_position, const Vector& a_colour, float a_fRadius,
                                int a_bAmbientOnly)
{
    const GLenum l_nLight = lmc::GLLight(a_nIndex);
    const Vector l_zero{0.0f, 0.0f, 0.0f};
    lmc::LoadLight(l_nLight, GL_AMBIENT, a_bAmbientOnly != 0 ? a_colour : l_zero, 1.0f);
    lmc::LoadLight(l_nLight, GL_DIFFUSE, a_bAmbientOnly != 0 ? l_zero : a_colour, 1.0f);
    lmc::LoadLight(l_nLight, GL_SPECULAR, a_bAmbientOnly != 0 ? l_zero : a_colour, 1.0f);
    lmc::LoadLight(l_nLight, GL_POSITION, a_position, 1.0f);
    if (qdv::gl::GL().glLightf != nullptr) {
        qdv::gl::GL().glLightf(l_nLight, GL_QUADRATIC_ATTENUATION, lmc::QuadraticAttenuation(a_fRadius));
    }
}

// Needed whenever GL's light switches may no longer match the record, as with a new context. Every
// slot then counts as unknown, and its next switch is sent to GL.
void ForgetGLLightSwitches()
{
    lmc::Slots() = lmc::SlotSwitches{};
}

// Goes past SwitchSlot because GL_LIGHT0 is no slot. The state recorded here is what
// GetHeadlightState reports and what the next Select call acts on.
void EnableLight0()
{
    lmc::Enable(GL_LIGHT0);
    GetLumContextState().m_nHeadlightState = 1;
}

void DisableLight0()
{
    lmc::Disable(GL_LIGHT0);
    GetLumContextState().m_nHeadlightState = 0;
}

int32_t GetHeadlightState() { return GetLumContextState().m_nHeadlightState; }

// Only stores the colours. GL receives them at the next SetupHeadlight, while BuildLightingProgram
// and ComputeLightAtPoint read them directly.
void SetHeadlightProperties(float a_fDiffuseR, float a_fDiffuseG, float a_fDiffuseB, float a_fAmbientR,
                            float a_fAmbientG, float a_fAmbientB)
{
    lmc::s_headlightDiffuse = Vector{a_fDiffuseR, a_fDiffuseG, a_fDiffuseB};
    lmc::s_headlightAmbient = Vector{a_fAmbientR, a_fAmbientG, a_fAmbientB};
}

// The reference is to the stored colour itself, so it shows later changes too.
const Vector& GetHeadlightDiffuse() { return lmc::s_headlightDiffuse; }

const Vector& GetHeadlightAmbient() { return lmc::s_headlightAmbient; }

// Clamped to the slots there are. With 0, no new light is chosen, and lights already selected fade
// out over the next choices.
void SetMaxLights(int a_nCount) { lmc::s_nMaxLights = std::clamp(a_nCount, 0, LightManager::kMaxGLLights); }

int GetMaxLights() { return lmc::s_nMaxLights; }

// With 0, ChooseShadowLights returns no lights, except for kind 2, which ignores the count.
void SetShadowLightCount(int a_nCount) { lmc::s_nShadowLightCount = std::max(a_nCount, 0); }

int GetShadowLightCount() { return lmc::s_nShadowLightCount; }

// The light manager: every scene owns one. It keeps the scene's light parts in lists, decides for
// each drawn object which lights reach it, fades lights in and out as that choice changes, loads
// the chosen lights into the fixed-function OpenGL lights 1 to 7, writes the lighting code of the
// vertex programs for the same lights (lumarin/vertexprogram.h) and answers lighting queries for
// particles and shadows. OpenGL light 0 is the headlight, a light at the camera.
//
// Each frame the scene empties and refills the frame lights (the lights offered for this frame),
// and for each object it draws it calls UpdateForPoint with the object's position, then one of the
// two selections. Fades live in the light parts, so they carry over from object to object and from
// frame to frame.
//
// The lists never own their lights. A light that leaves the scene for good is taken out with its
// history forgotten (RemoveLight), and then no list of the manager names it any more.
//
// Engine thread only; the headlight, the limits and the result list of the queries are process-wide.
#pragma once

#include <cstdint>
#include <string>

#include "math3d/list.h"
#include "math3d/vector.h"

class PartLight;

// Which fade of a light a selection drives: the full selection the first, the dynamic the second.
enum class LightFade { kFirst, kSecond };

class LightManager {
public:
    // OpenGL lights 1 to 7 take the chosen lights.
    static constexpr int32_t kMaxGLLights = 7;

    LightManager();
    virtual ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Stores each frame light's distance to the point in the horizontal plane (100000 for a light
    // of colour zero), then gathers the three sorted candidate lists.
    virtual void UpdateForPoint(const Vector& a_point);
    // Chooses among all candidates with the first fades; the headlight goes on only when its state
    // is exactly 1.
    virtual void SelectAllLights();
    // Chooses among the dynamic candidates with the second fades; the headlight goes on unless its
    // state is 0 (so also while it is unknown).
    virtual void SelectDynamicLights();
    // Nothing for a light already added; otherwise takes its world position and files it in all
    // lights, the static lights (not dynamic) and the owned dynamic lights (an owner, and dynamic
    // or affecting dynamic objects).
    virtual void AddLight(PartLight* a_pLight);
    // Takes the light out of all, static and owned dynamic lights. With the history forgotten it
    // also leaves every other list: the previous candidates and shadow lights, the frame lights,
    // the candidates, the selections and the shadow choice.
    virtual void RemoveLight(PartLight* a_pLight, int a_bForgetHistory);
    virtual void AddFrameLight(PartLight* a_pLight);
    virtual void ClearFrameLights();
    // Asks every light for its world position again.
    virtual void UpdateLightPositions();
    // Switches off the OpenGL lights of the current selection that are dynamic shadow candidates,
    // while their shadows are drawn; ResumeShadowLights switches them on again.
    virtual void SuspendShadowLights();
    virtual void ResumeShadowLights();
    // Offers as frame lights the dynamic or dynamic-affecting lights whose square of side
    // 2 * (radius + distance) around the point, in the horizontal plane, holds the light.
    virtual void CollectLightsNear(const Vector& a_point, float a_fDistance);
    virtual void ReservedHook() {}
    // The frame lights with a non-zero radius and colour, sorted by CompareLights.
    virtual void GatherCandidates();
    // The frame lights that cast shadows and are not ambient-only, sorted.
    virtual void GatherShadowCandidates();
    // The shadow candidates that are dynamic and have a radius below 1000, sorted.
    virtual void GatherDynamicShadowCandidates();
    // Runs first in UpdateForPoint.
    virtual void BeforeUpdateForPoint() {}
    // Moves the selection towards the first candidates, fading with at least 0.02 per call, sorts
    // it and loads it into OpenGL lights 1 to 7; the rest of them go off.
    virtual void ChooseLights(List<PartLight*>& r_selection, List<PartLight*>& r_previousCandidates,
                              const List<PartLight*>& a_candidates, LightFade a_eFade);
    // Loads the headlight at the current camera's position and switches it on.
    virtual void SetupHeadlight();

    // Queries answered in the one result list; its content holds until the next query.
    const List<PartLight*>& GetDynamicShadowLights();
    // The frame lights whose node has at least one flare colour shift.
    const List<PartLight*>& GetFlareLights();
    // Kind 2: the one shadow light of the static geometry. Kinds 0 and 1 (dynamic lights only,
    // at most one): the shadow candidates in range, faded in and out over the frames.
    const List<PartLight*>& ChooseShadowLights(int a_nKind);

    // Switch the OpenGL light of a light of the current selection (the dynamic one after
    // SelectDynamicLights); 1 when the light is selected, 0 otherwise.
    int DisableSelectedLight(PartLight* a_pLight);
    int EnableSelectedLight(PartLight* a_pLight);
    // Loads into OpenGL lights 1 to 7 the first lights (in the order they were added) that reach
    // within the extra distance of the point; the rest go off. Answers how many were loaded.
    int EnableLightsNear(const Vector& a_point, float a_fExtraDistance, int a_bDynamicOnly);
    // The light at a point for particles and other unlit geometry: the full selection falling off
    // linearly to its radius (a radius of 0 counts as 0.01), the headlight while it is not off,
    // each component at most 1. The excluded lights (null for none) are left out.
    Vector ComputeLightAtPoint(const Vector& a_point, const List<PartLight*>* a_pExcluded) const;

    // Appends to r_text the lighting code of at most a_nMaxLights lights (the headlight first
    // while it is not off, then the dynamic or the full selection) and loads the constant
    // registers it reads. Nothing at all for a maximum below 1.
    void BuildLightingProgram(std::string& r_text, int a_nMaxLights, int a_bDynamic) const;

    // The order of every sorted list: -1 when a goes first, 1 when b does, 0 only for one light.
    // The lights of the light restriction first, then lights with colour, lower priority number,
    // dynamic lights, the nearer, and the address as the last word.
    static int CompareLights(const PartLight* a_pA, const PartLight* a_pB);
    // Loads OpenGL light 1 + index as an ambient-only or a lit light at the position; the
    // quadratic attenuation makes the light fall to 2/11 at its radius (radii up to 0.1 count as
    // 0.1).
    static void SetupGLLight(int a_nIndex, const Vector& a_position, const Vector& a_colour, float a_fRadius,
                             int a_bAmbientOnly);

    const List<PartLight*>& GetAllLights() const { return m_allLights; }
    const List<PartLight*>& GetOwnedDynamicLights() const { return m_ownedDynamicLights; }
    const List<PartLight*>& GetStaticLights() const { return m_staticLights; }
    const List<PartLight*>& GetFrameLights() const { return m_frameLights; }
    const List<PartLight*>& GetCandidates() const { return m_candidates; }
    const List<PartLight*>& GetShadowCandidates() const { return m_shadowCandidates; }
    const List<PartLight*>& GetDynamicShadowCandidates() const { return m_dynamicShadowCandidates; }
    const List<PartLight*>& GetFullSelection() const { return m_fullSelection; }
    const List<PartLight*>& GetDynamicSelection() const { return m_dynamicSelection; }
    // The selection of the last SelectAllLights or SelectDynamicLights, whichever ran last.
    const List<PartLight*>& GetCurrentSelection() const;
    PartLight* GetChosenShadowLight() const { return m_pChosenShadowLight; }
    bool AreShadowLightsSuspended() const { return m_nShadowLightsSuspended != 0; }

private:
    // Frame lights that pass the test, sorted by CompareLights.
    template <class Test>
    void GatherSorted(List<PartLight*>& r_list, Test a_test);

    // 0 after SelectAllLights, 1 after SelectDynamicLights.
    int32_t m_nSelectionDynamic = 0;
    List<PartLight*> m_allLights;
    List<PartLight*> m_ownedDynamicLights;
    List<PartLight*> m_staticLights;
    List<PartLight*> m_frameLights;
    List<PartLight*> m_candidates;
    List<PartLight*> m_shadowCandidates;
    List<PartLight*> m_dynamicShadowCandidates;
    List<PartLight*> m_fullSelection;
    List<PartLight*> m_dynamicSelection;
    List<PartLight*> m_previousFullCandidates;
    List<PartLight*> m_previousDynamicCandidates;
    List<PartLight*> m_result;
    PartLight* m_pChosenShadowLight = nullptr;
    List<PartLight*> m_previousShadowLights[2];
    uint8_t m_nShadowLightsSuspended = 0;
};

// The manager gives GL a light slot's switch only when it changes; a new context (a scene's frame
// starts as one), or code that switched the slots behind its back, makes it give every switch again.
void ForgetGLLightSwitches();

// The headlight, OpenGL light 0. Its state is 1 on, 0 off, and -1 after every new window context
// until the host switches it.
void EnableLight0();
void DisableLight0();
int32_t GetHeadlightState();
// Diffuse 0.8 and ambient 0.2 (grey) until set; the console command "setheadlightproperties"
// sets them too.
void SetHeadlightProperties(float a_fDiffuseR, float a_fDiffuseG, float a_fDiffuseB, float a_fAmbientR,
                            float a_fAmbientG, float a_fAmbientB);
const Vector& GetHeadlightDiffuse();
const Vector& GetHeadlightAmbient();

// How many lights ChooseLights loads (7 at start, never more than 7, never below 0) and how many
// ChooseShadowLights of kinds 0 and 1 answers (1 at start, never below 0). The game client sets
// them from its options; the editor keeps the start values.
void SetMaxLights(int a_nCount);
int GetMaxLights();
void SetShadowLightCount(int a_nCount);
int GetShadowLightCount();

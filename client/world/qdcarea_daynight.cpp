// The area's time of day: day and night at once, dusk and dawn blending the sun's colours into the
// moon's (and back) over the module's transition, the fog, the shadows and who casts them, and the
// sky boxes with their fade. The engine hears of it through its console and its shadow values.
#include <algorithm>
#include <cstdio>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcsoundobject.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "tavbase/twoda.h"

namespace qdcarea_daynight {

// The colour table holds two blocks of nine floats, the moon's from 0 and the sun's from 9, each
// ordered ambient, diffuse, fog with three channels apiece. UpdateDayNight relies on this shared
// order: it picks a block and then adds 0, 3 or 6, so moving an offset here means changing that
// method too.
constexpr int32_t kMoonAmbient = 0;
constexpr int32_t kMoonDiffuse = 3;
constexpr int32_t kMoonFog = 6;
constexpr int32_t kSunAmbient = 9;
constexpr int32_t kSunDiffuse = 12;
constexpr int32_t kSunFog = 15;
// Tile animation codes: two for the steady states, two for the changes between them. They are
// played in pairs, the one being left and then the one taking over.
constexpr int32_t kCodeDay = 7;
constexpr int32_t kCodeNight = 8;
constexpr int32_t kCodeDayToNight = 9;
constexpr int32_t kCodeNightToDay = 10;
// The sky blend reaches its wanted state a little short of 1, so that a fade never ends a frame late;
// the margin keeps a blend that rounding left a hair below 0.99 (f = 0.996) from waiting a frame more.
constexpr float kSkyDone = 0.99f - 1.0e-4f;

// The format must take exactly three floating-point values. snprintf cuts a line at 127
// characters; %f writes six decimals, so 0.5 is sent as 0.500000.
void RunColourCommand(const char* a_pFormat, const float a_afColour[3])
{
    char l_aLine[128];
    std::snprintf(l_aLine, sizeof(l_aLine), a_pFormat, static_cast<double>(a_afColour[0]),
                  static_cast<double>(a_afColour[1]), static_cast<double>(a_afColour[2]));
    RunConsoleCommand(l_aLine);
}

// An option of 0 gives 1 and an option of 5 gives 3. Without an application or options the answer
// is 1.
int32_t NightShadowLights()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    return l_pOptions != nullptr ? std::clamp<int32_t>(l_pOptions->m_nShadowCastingLights, 1, 3) : 1;
}

// The player's creature's model while it carries a dynamic light of its own; null otherwise.
Gob* PlayerLight()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    CQDCAnimBase* l_pModel = l_pPlayer != nullptr ? l_pPlayer->GetAnimBase() : nullptr;
    Gob* l_pObject = l_pModel != nullptr ? l_pModel->m_pModel : nullptr;
    return l_pObject != nullptr && l_pObject->m_nCarriesDynamicLights != 0 ? l_pObject : nullptr;
}

// Linear for each channel: from 0.2 to 0.6 at fraction 0.25 gives 0.3. The fraction is not clamped
// here, so the caller has to keep it between 0 and 1.
void Blend(const float* a_pFrom, const float* a_pTo, float a_fFraction, float r_afOut[3])
{
    for (int c = 0; c < 3; ++c) {
        r_afOut[c] = a_fFraction * (a_pTo[c] - a_pFrom[c]) + a_pFrom[c];
    }
}

}  // namespace qdcarea_daynight

int CQDCArea::SetFogColorCommand(int32_t a_nAmount, float a_fRed, float a_fGreen, float a_fBlue)
{
    // The area's record of its fog follows every request, so that a scene made later shows it.
    m_nFogCommandAmount = a_nAmount;
    m_afFogColor[0] = a_fRed;
    m_afFogColor[1] = a_fGreen;
    m_afFogColor[2] = a_fBlue;
    if (GetLoadedScene() == nullptr) {
        return 0;
    }
    // The amount in force changes only when there is a scene, while m_nFogCommandAmount above
    // takes every request.
    m_fFogAmount = static_cast<float>(a_nAmount);
    qdcarea_daynight::RunColourCommand("mainscene.fogcolor %f %f %f", m_afFogColor);
    // The clear colour is kept equal to the fog colour, as ApplyColours also does.
    std::copy(m_afFogColor, m_afFogColor + 3, m_afClearColor);
    return 1;
}

// The amount is stored even without a scene; the result is 1 only if the colour command was run.
int CQDCArea::SetFogAmount(float a_fAmount)
{
    m_fFogAmount = a_fAmount;
    if (GetLoadedScene() == nullptr) {
        return 0;
    }
    qdcarea_daynight::RunColourCommand("mainscene.fogcolor %f %f %f", m_afFogColor);
    return 1;
}

void CQDCArea::SetFogAmountCommand(uint8_t a_nAmount)
{
    SetFogAmount(static_cast<float>(a_nAmount));
}

int CQDCArea::SetSunDiffuseColorCommand(int32_t a_bOn, float a_fRed, float a_fGreen, float a_fBlue)
{
    if (m_pSun == nullptr) {
        return 0;
    }
    // Off takes the sun out of its scene but leaves m_afDiffuseNow alone, so the last colour stays
    // on record.
    if (a_bOn == 0) {
        m_pSun->SetScene(nullptr);
        return 1;
    }
    m_afDiffuseNow[0] = a_fRed;
    m_afDiffuseNow[1] = a_fGreen;
    m_afDiffuseNow[2] = a_fBlue;
    qdcarea_daynight::RunColourCommand("controlpart sun gidy_sun_diff color %f %f %f", m_afDiffuseNow);
    // The shadow values contain half the diffuse colour, so they must be sent again after it
    // changes.
    ApplyShadowValues();
    return 1;
}

// Needs a loaded scene, where the diffuse counterpart needs the sun object. The flag is ignored,
// so 0 does not switch the ambient light off.
int CQDCArea::SetSunAmbientColorCommand(int32_t /*a_nFlag*/, float a_fRed, float a_fGreen, float a_fBlue)
{
    if (GetLoadedScene() == nullptr) {
        return 0;
    }
    m_afAmbientNow[0] = a_fRed;
    m_afAmbientNow[1] = a_fGreen;
    m_afAmbientNow[2] = a_fBlue;
    qdcarea_daynight::RunColourCommand("controlpart sun gidy_sun_amb color %f %f %f", m_afAmbientNow);
    return 1;
}

// Sends the current shadow members to the scene in one call, so callers set those members first. A
// diffuse colour of (0.8, 0.6, 0.4) is passed on as (0.4, 0.3, 0.2). Without a scene nothing is
// sent, but the members keep their values for a later call.
void CQDCArea::ApplyShadowValues()
{
    if (Scene* l_pScene = GetLoadedScene()) {
        const Vector l_vHalf{m_afDiffuseNow[0] * 0.5f, m_afDiffuseNow[1] * 0.5f, m_afDiffuseNow[2] * 0.5f};
        l_pScene->SetShadowValues(m_fShadowOpacityNow, m_fShadowHighlight, m_nShadowLights, l_vHalf, m_pShadowCaster);
        // The border scenery has no lights of its own: the engine colours it by half the sun.
        SetTileLightColour(l_vHalf.x, l_vHalf.y, l_vHalf.z);
    }
}

// On false both outputs are left untouched. The times are read from the module on each call, so
// the area keeps no clock of its own.
bool CQDCArea::GetTransition(float& r_fLength, float& r_fElapsed)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return false;
    }
    r_fLength = l_pModule->m_fTransitionLength;
    r_fElapsed = l_pModule->m_fTransitionElapsed;
    return true;
}

// Plays the ended change with a last argument of 1 and the steady animation with 0, the same
// pairing UpdateDayNight uses when it starts a change. Clearing the flag lets the next transition
// start its tiles again.
void CQDCArea::FinishTransitionTiles(int32_t a_nStopCode, int32_t a_nLoopCode)
{
    const int32_t l_nTiles = m_pTiles != nullptr ? m_nWidth * m_nHeight : 0;
    for (int32_t i = 0; i < l_nTiles; ++i) {
        m_pTiles[i].PlayAnimation(a_nStopCode, 1.0f, 0.0f, 1);
        m_pTiles[i].PlayAnimation(a_nLoopCode, 1.0f, 0.0f, 0);
    }
    m_bTransitionTilesStarted = 0;
}

void CQDCArea::SetDay()
{
    using namespace qdcarea_daynight;
    // With the cycle off the area keeps the state it has, so a request for day in a night area
    // becomes SetNight. The two methods cannot call each other endlessly, because this guard needs
    // m_bIsNight set and the one in SetNight needs it clear.
    if (m_bDayNightCycle == 0 && m_bIsNight != 0) {
        SetNight();
        return;
    }
    m_fShadowHighlight = kShadowHighlightDay;
    m_fShadowOpacityNow = static_cast<float>(m_nShadowOpacity) / 100.0f;
    m_bMidpointPending = 1;
    // Clearing both running flags cancels a transition in progress, since UpdateDayNight returns
    // at once when neither is set.
    m_bDawnRunning = 0;
    m_bDuskRunning = 0;
    // Must precede UpdateShadowCasters, which picks the caster by this flag.
    m_bIsNight = 0;
    if (m_bTransitionTilesStarted != 0) {
        FinishTransitionTiles(kCodeNightToDay, kCodeDay);
    }
    const float* l_pTable = m_afColourTable;
    SetFogColorCommand(m_nSunFogAmount, l_pTable[kSunFog], l_pTable[kSunFog + 1], l_pTable[kSunFog + 2]);
    SetSunAmbientColorCommand(1, l_pTable[kSunAmbient], l_pTable[kSunAmbient + 1], l_pTable[kSunAmbient + 2]);
    SetSunDiffuseColorCommand(1, l_pTable[kSunDiffuse], l_pTable[kSunDiffuse + 1], l_pTable[kSunDiffuse + 2]);
    m_nShadowLights = 1;
    UpdateShadowCasters();
    m_nSkyWanted = kSkyDay;
    // UpdateShadowCasters returns early when there is no sun, so this call is what sends the new
    // values in that case.
    ApplyShadowValues();
}

void CQDCArea::SetNight()
{
    using namespace qdcarea_daynight;
    if (m_bDayNightCycle == 0 && m_bIsNight == 0) {
        SetDay();
        return;
    }
    // Night has no shadow highlight, while the opacity goes back to its full value: a setting of
    // 60 becomes 0.6. This also undoes a fade that a cancelled transition left halfway.
    m_fShadowHighlight = 0.0f;
    m_fShadowOpacityNow = static_cast<float>(m_nShadowOpacity) / 100.0f;
    m_bMidpointPending = 1;
    m_bIsNight = 1;
    m_bDawnRunning = 0;
    m_bDuskRunning = 0;
    if (m_bTransitionTilesStarted != 0) {
        FinishTransitionTiles(kCodeDayToNight, kCodeNight);
    }
    const float* l_pTable = m_afColourTable;
    SetFogColorCommand(m_nMoonFogAmount, l_pTable[kMoonFog], l_pTable[kMoonFog + 1], l_pTable[kMoonFog + 2]);
    SetSunAmbientColorCommand(1, l_pTable[kMoonAmbient], l_pTable[kMoonAmbient + 1], l_pTable[kMoonAmbient + 2]);
    SetSunDiffuseColorCommand(1, l_pTable[kMoonDiffuse], l_pTable[kMoonDiffuse + 1], l_pTable[kMoonDiffuse + 2]);
    // Set before the calls below, because ApplyShadowValues passes this count to the scene.
    m_nShadowLights = NightShadowLights();
    UpdateShadowCasters();
    m_nSkyWanted = kSkyNight;
    ApplyShadowValues();
}

// Prepares the transition only: the values start as full day and UpdateDayNight does the blending
// on later calls. No colours and no shadow light count are set here, so those of the state before
// stay in force until then.
void CQDCArea::StartDusk()
{
    if (m_bDayNightCycle == 0) {
        m_bIsNight != 0 ? SetNight() : SetDay();
        return;
    }
    m_fShadowHighlight = kShadowHighlightDay;
    m_fShadowOpacityNow = static_cast<float>(m_nShadowOpacity) / 100.0f;
    m_bMidpointPending = 1;
    m_bDuskRunning = 1;
    m_bDawnRunning = 0;
    // It still counts as day at the start of dusk; UpdateDayNight turns the flag at the midpoint.
    m_bIsNight = 0;
    UpdateShadowCasters();
    ApplyShadowValues();
}

// The mirror of StartDusk: it starts from night values, with no highlight and m_bIsNight set. With
// the cycle off it falls back to the state the area already has.
void CQDCArea::StartDawn()
{
    if (m_bDayNightCycle == 0) {
        m_bIsNight != 0 ? SetNight() : SetDay();
        return;
    }
    m_fShadowHighlight = 0.0f;
    m_fShadowOpacityNow = static_cast<float>(m_nShadowOpacity) / 100.0f;
    m_bMidpointPending = 1;
    m_bDawnRunning = 1;
    m_bDuskRunning = 0;
    m_bIsNight = 1;
    UpdateShadowCasters();
    ApplyShadowValues();
}

void CQDCArea::StartNight()
{
    m_bCycleDuringChange = m_bDayNightCycle;
    ++m_nTimedChanges;
    StartDusk();
    // StartDusk clears this flag when the cycle is on, so it has to be set afterwards. The area
    // then counts as night from the start of the change, while the shadow caster chosen inside
    // StartDusk stays the day's until it is next updated.
    m_bIsNight = 1;
}

void CQDCArea::StartDay()
{
    m_bCycleDuringChange = m_bDayNightCycle;
    ++m_nTimedChanges;
    StartDawn();
    m_bIsNight = 0;
}

void CQDCArea::ShowSkyAtOnce(uint8_t a_nState)
{
    // The check against 4 keeps the index inside the sky box array. A state whose model was not
    // loaded leaves the blend as it is.
    if (m_nSkyBox != 0 && a_nState < 4 && m_apSkyBoxes[a_nState] != nullptr) {
        // Recorded even without a scene, because LoadSkyBoxes passes the stored blend on when it
        // sets up the sky.
        m_fSkyBlend = 1.0f;
        if (Scene* l_pScene = GetLoadedScene()) {
            l_pScene->SetSkyBlend(1.0f, a_nState);
        }
    }
}

// Moves a running dusk or dawn on to the module's elapsed time, and does nothing when neither runs
// or there is no module. Everything is computed from the elapsed fraction and not added up from
// call to call, so the size of the steps does not change the colours reached. The members are
// updated first and ApplyColours sends them at the end.
void CQDCArea::UpdateDayNight()
{
    using namespace qdcarea_daynight;
    float l_fLength = 0.0f;
    float l_fElapsed = 0.0f;
    if ((m_bDawnRunning == 0 && m_bDuskRunning == 0) || !GetTransition(l_fLength, l_fElapsed)) {
        return;
    }
    const bool l_bDawn = m_bDawnRunning != 0;
    // A transition whose length has passed (or is 0) ends here, before anything divides by it.
    const bool l_bFinished = l_fLength <= l_fElapsed;
    // With a length of 60 and 15 elapsed the fraction is 0.25.
    const float l_fFraction = l_bFinished ? 1.0f : l_fElapsed / l_fLength;
    const int32_t l_nTiles = m_pTiles != nullptr ? m_nWidth * m_nHeight : 0;
    if (!l_bFinished && m_bTransitionTilesStarted == 0) {
        const int32_t l_nLoop = l_bDawn ? kCodeNight : kCodeDay;
        const int32_t l_nChange = l_bDawn ? kCodeNightToDay : kCodeDayToNight;
        for (int32_t i = 0; i < l_nTiles; ++i) {
            m_pTiles[i].PlayAnimation(l_nLoop, 1.0f, 0.0f, 1);
            const float l_fTileLength = m_pTiles[i].GetAnimationLength(l_nChange);
            if (l_fTileLength > 0.0f) {
                // The tile's change is scaled to fill the whole transition and joined at the point
                // already reached. A change of length 10 in a transition of 60 gets a rate of 1/6,
                // and at fraction 0.25 it starts from 2.5. Tiles without such an animation report
                // no length and are skipped.
                m_pTiles[i].PlayAnimation(l_nChange, l_fTileLength / l_fLength, l_fFraction * l_fTileLength, 0);
            }
        }
        m_bTransitionTilesStarted = 1;
    }

    const float* l_pTable = m_afColourTable;
    // Dawn runs from the moon's block to the sun's and dusk the other way, so the code below needs
    // no case for each.
    const float* l_pFrom = l_pTable + (l_bDawn ? 0 : kSunAmbient);
    const float* l_pTo = l_pTable + (l_bDawn ? kSunAmbient : 0);
    const float l_fFromFog = static_cast<float>(l_bDawn ? m_nMoonFogAmount : m_nSunFogAmount);
    const float l_fToFog = static_cast<float>(l_bDawn ? m_nSunFogAmount : m_nMoonFogAmount);
    float l_afAmbient[3];
    float l_afDiffuse[3];
    float l_afFog[3];
    float l_fFog = 0.0f;
    if (l_bFinished) {
        // The end colours are copied and not blended, so no rounding remains in the final state.
        std::copy(l_pTo, l_pTo + 3, l_afAmbient);
        std::copy(l_pTo + 3, l_pTo + 6, l_afDiffuse);
        std::copy(l_pTo + 6, l_pTo + 9, l_afFog);
        l_fFog = l_fToFog;
        FinishTransitionTiles(l_bDawn ? kCodeNightToDay : kCodeDayToNight, l_bDawn ? kCodeDay : kCodeNight);
        m_fShadowHighlight = l_bDawn ? kShadowHighlightDay : 0.0f;
        m_fShadowOpacityNow = static_cast<float>(m_nShadowOpacity) / 100.0f;
        m_bDawnRunning = 0;
        m_bDuskRunning = 0;
        SelectSky(l_bDawn ? kSkyDay : kSkyNight);
        ShowSkyAtOnce(m_nSelectedSky);
        // Set before UpdateShadowCasters, which reads it.
        m_bIsNight = l_bDawn ? 0 : 1;
        UpdateShadowCasters();
    } else {
        Blend(l_pFrom, l_pTo, l_fFraction, l_afAmbient);
        Blend(l_pFrom + 3, l_pTo + 3, l_fFraction, l_afDiffuse);
        Blend(l_pFrom + 6, l_pTo + 6, l_fFraction, l_afFog);
        l_fFog = l_fFraction * (l_fToFog - l_fFromFog) + l_fFromFog;
        m_fShadowHighlight = l_bDawn ? l_fFraction * kShadowHighlightDay : kShadowHighlightDay * (1.0f - l_fFraction);
        // The sky changes in two steps with a pause between. Up to 0.4 the dawn or dusk sky fades
        // in, and from 0.6 the final one does: fraction 0.2 gives a blend of 0.5, and so does 0.8.
        if (l_fFraction < 0.4f) {
            m_nSkyWanted = l_bDawn ? kSkyDawn : kSkyDusk;
            m_fSkyBlend = l_fFraction * 2.5f;
        } else if (l_fFraction > 0.6f) {
            m_nSkyWanted = l_bDawn ? kSkyDay : kSkyNight;
            m_fSkyBlend = (l_fFraction - 0.6f) * 2.5f;
        } else {
            // The full blend in the pause completes the first step if the calls jumped over its
            // end. After a last blend of 0.975 at fraction 0.39, the next call at 0.41 still
            // selects the dawn or dusk sky.
            m_fSkyBlend = 1.0f;
        }
        Scene* l_pScene = GetLoadedScene();
        // Once the wanted sky is also the selected one there is nothing left to blend, and the
        // scene is not called again.
        if (l_pScene != nullptr && m_nSkyBox != 0 && m_nSkyWanted != m_nSelectedSky) {
            m_fSkyBlend = std::clamp(m_fSkyBlend, 0.0f, 1.0f);
            if (m_fSkyBlend < kSkyDone) {
                l_pScene->SetSkyBlend(m_fSkyBlend, m_nSkyWanted);
            } else {
                SelectSky(m_nSkyWanted);
                ShowSkyAtOnce(m_nSelectedSky);
            }
        }
    }

    // The pending flag makes this run once for each transition. A transition that finishes in its
    // first update passes here too, which is how it gets its shadow light count.
    if (l_fElapsed >= l_fLength * 0.5f && m_bMidpointPending != 0) {
        m_nShadowLights = l_bDawn ? 1 : NightShadowLights();
        m_bIsNight = l_bDawn ? 0 : 1;
        UpdateShadowCasters();
        m_bMidpointPending = 0;
    }
    if (l_fElapsed < l_fLength) {
        // The shadows fade out towards the midpoint and back in after it.
        const float l_fOpacity = static_cast<float>(m_nShadowOpacity) / 100.0f;
        const float l_fHalf = l_fLength * 0.5f;
        // The opacity reaches 0 at the midpoint, where the caster changes, so the switch is hardly
        // seen. With a setting of 50 and a length of 60 it is 0.25 at 15, 0 at 30 and 0.25 again
        // at 45. A finished transition skips this and keeps the full opacity set above.
        m_fShadowOpacityNow = l_fElapsed < l_fHalf ? l_fOpacity * (1.0f - l_fElapsed / l_fHalf)
                                                   : l_fOpacity * (l_fElapsed / l_fHalf - 1.0f);
    }
    // Comes last because it ends in ApplyShadowValues, which sends the highlight, opacity, light
    // count and caster settled above.
    ApplyColours(l_afAmbient, l_afDiffuse, l_afFog, l_fFog);
}

// Unlike the colour command methods, this one runs its console lines without checking for a scene
// or a sun. The members are filled first, since the commands and ApplyShadowValues read from them.
void CQDCArea::ApplyColours(const float a_afAmbient[3], const float a_afDiffuse[3], const float a_afFog[3],
                            float a_fFog)
{
    std::copy(a_afAmbient, a_afAmbient + 3, m_afAmbientNow);
    std::copy(a_afDiffuse, a_afDiffuse + 3, m_afDiffuseNow);
    qdcarea_daynight::RunColourCommand("controlpart sun gidy_sun_amb color %f %f %f", m_afAmbientNow);
    qdcarea_daynight::RunColourCommand("controlpart sun gidy_sun_diff color %f %f %f", m_afDiffuseNow);
    m_fFogAmount = a_fFog;
    std::copy(a_afFog, a_afFog + 3, m_afFogColor);
    qdcarea_daynight::RunColourCommand("mainscene.fogcolor %f %f %f", m_afFogColor);
    std::copy(a_afFog, a_afFog + 3, m_afClearColor);
    ApplyShadowValues();
    UpdateSoundObjectsForTime();
}

// The same sun object serves for sun and moon. By night a light carried by the player comes first,
// and the moon casts only without one. By day the sun comes first, and the player's light is the
// caster only if the sun's shadows are off. The caster may be null. Call this again whenever
// m_bIsNight changes.
void CQDCArea::UpdateShadowCasters()
{
    if (m_pSun == nullptr) {
        return;
    }
    Gob* l_pPlayerLight = qdcarea_daynight::PlayerLight();
    if (m_bIsNight != 0) {
        m_bSunCastsShadows = l_pPlayerLight == nullptr && m_bMoonShadows != 0 ? 1 : 0;
    } else {
        m_bSunCastsShadows = m_bSunShadows != 0 ? 1 : 0;
    }
    m_pShadowCaster = m_bSunCastsShadows != 0 ? m_pSun : l_pPlayerLight;
    List<PartLight*> l_lights;
    m_pSun->GetLights(l_lights);
    for (int32_t i = 0; i < l_lights.Num(); ++i) {
        // The lights must agree with the chosen caster, or the sun would go on casting beside the
        // player's light.
        l_lights[i]->m_nShadow = m_bSunCastsShadows;
    }
    ApplyShadowValues();
}

// m_nSkyBox is the table row, and 0 means no sky boxes. If the table cannot be loaded, the method
// leaves everything as it was.
void CQDCArea::LoadSkyBoxes()
{
    if (m_nSkyBox == 0) {
        return;
    }
    C2DA l_table{CResRef("SkyBoxes")};
    if (!l_table.Load2DArray()) {
        return;
    }
    const int32_t l_nDawn = l_table.GetColumnIndex(CTavString("DAWN"));
    for (int32_t k = 0; k < 4; ++k) {
        CTavString l_sModel;
        // The four skies stand in consecutive columns from DAWN on, and k is also the sky state
        // given to SetSkyBlend, so the column order matters. An empty entry leaves its slot
        // unchanged.
        if (l_nDawn >= 0 && l_table.GetCTavStringEntry(m_nSkyBox, l_nDawn + k, l_sModel) != 0 && !l_sModel.IsEmpty()) {
            char l_aName[16];
            std::snprintf(l_aName, sizeof(l_aName), "skybox%d", k);
            // Frees the model of an earlier load before the slot is overwritten; deleting null
            // does nothing.
            delete m_apSkyBoxes[k];
            m_apSkyBoxes[k] = NewGob(l_sModel.CStr(), l_aName, nullptr);
        }
    }
    l_table.Unload2DArray();
    if (m_apSkyBoxes[kSkyDawn] == nullptr) {
        // A row without a dawn sky turns sky boxes off for the area.
        for (Gob*& r_pSky : m_apSkyBoxes) {
            delete r_pSky;
            r_pSky = nullptr;
        }
        m_nSkyBox = 0;
        return;
    }
    delete m_pSkyFade;
    m_pSkyFade = NewGob("skyfade1", "skyfade", nullptr);
    if (Scene* l_pScene = GetLoadedScene()) {
        l_pScene->SetSkyObjects(m_apSkyBoxes[0], m_apSkyBoxes[1], m_apSkyBoxes[2], m_apSkyBoxes[3]);
        l_pScene->SetSkyOverlay(m_pSkyFade);
        // Passes on the stored blend and selection, so the scene takes up the sky state the area
        // already holds.
        l_pScene->SetSkyBlend(m_fSkyBlend, m_nSelectedSky);
    }
    m_bSkyBoxesActive = 1;
}

void CQDCArea::UnloadSkyBoxes()
{
    Scene* l_pScene = GetLoadedScene();
    // The scene was handed raw pointers to the sky objects, so it has to let go of them before
    // they are deleted below.
    if (m_bSkyBoxesActive != 0 && m_nSkyBox != 0 && l_pScene != nullptr) {
        l_pScene->ResetSky();
        l_pScene->SetSkyObjects(nullptr, nullptr, nullptr, nullptr);
        l_pScene->DisableSky();
    }
    delete m_pSkyFade;
    m_pSkyFade = nullptr;
    for (Gob*& r_pSky : m_apSkyBoxes) {
        delete r_pSky;
        r_pSky = nullptr;
    }
    // m_nSkyBox is kept, so LoadSkyBoxes can load the same row again.
    m_bSkyBoxesActive = 0;
}

// Switches without a fade. m_nSkyWanted is not changed, so a running transition still follows its
// own wanted sky at its next update.
void CQDCArea::SetSkyState(uint8_t a_nState)
{
    SelectSky(a_nState);
    ShowSkyAtOnce(a_nState);
}

void CQDCArea::UpdateSoundObjectsForTime()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // The area holds ids and not pointers, so each sound is looked up anew and an id without an
    // object is skipped.
    for (uint32_t l_oidSound : m_aSoundObjectIds) {
        if (CQDCSoundObject* l_pSound = l_pApp != nullptr ? l_pApp->GetClientSoundObject(l_oidSound) : nullptr) {
            l_pSound->UpdateAudible();
        }
    }
}

// Phases 1 to 4 are day, night, dawn and dusk. Other values change no light but still refresh the
// sounds.
void CQDCArea::ApplyDayPhase(uint8_t a_nPhase)
{
    switch (a_nPhase) {
        case 1:
            SetDay();
            break;
        case 2:
            SetNight();
            break;
        case 3:
            // StartDawn sets neither colours nor the shadow light count, so full night is applied
            // first as the state to blend from. With the cycle off, SetNight settles on the area's
            // fixed state and no transition starts.
            SetNight();
            if (m_bDayNightCycle != 0) {
                StartDawn();
            }
            break;
        case 4:
            // Day first for the same reason, then dusk on top of it. The order matters, because
            // SetDay clears the running flag that StartDusk sets.
            SetDay();
            if (m_bDayNightCycle != 0) {
                StartDusk();
            }
            break;
        default:
            break;
    }
    UpdateSoundObjectsForTime();
}

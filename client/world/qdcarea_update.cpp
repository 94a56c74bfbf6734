// The area's per-frame update: the game time that passed, rain or snow emitters kept around the
// camera, lightning with its flash and thunder, wind gusts, the time of day and the weather's
// 6000 ms blend in and out. Nothing moves while no game time passes (a paused game).
#include <cmath>
#include <cstdio>
#include <new>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdcambientsound.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelfade.h"
#include "lumarin/gob.h"
#include "lumarin/engineclock.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/crtrand.h"

// Holds the shadow opacity from before a strike while UpdateLightning dims the shadows, and is put
// back when the flash countdown runs out. It is static, so areas share the one saved value, just
// as they share the global opacity it mirrors.
float CQDCArea::s_fSavedShadowOpacity = 0.0f;

namespace qdcarea_update {

// World units. The emitters form two rows of three, 10 apart, 15 above the player or 10 for those
// that take the drop.
constexpr float kEmitterHeight = 15.0f;
constexpr float kEmitterSpacing = 10.0f;
constexpr float kEmitterDrop = 5.0f;
constexpr float kStrikeHeight = 10.0f;
// Shadows keep this share of their opacity during a strike: 0.5 becomes 0.2.
constexpr float kFlashShadowShare = 0.4f;

constexpr float kFlashFrom = 0.5f;
constexpr float kFlashSeconds = 0.5f;
constexpr float kFlashDepth = -4.0f;

// The strike's white flash over the whole screen, while the in-game screen is up. The GUI manager
// holds it: the panel deletes itself when its fade has run, and one still running when the manager
// goes is closed and deleted with the manager's other panels.
void FlashTheScreen()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pHud == nullptr || l_pHud->IsBuilt() == 0 || l_pGui == nullptr) {
        return;
    }
    // The nothrow form gives null when memory runs out, and the strike then goes on without its
    // flash.
    auto* l_pFlash = new (std::nothrow) CPanelFade("PNL_LIGHTNING");
    if (l_pFlash == nullptr) {
        return;
    }
    l_pFlash->SetDeleteWhenDone();
    l_pFlash->SetDeleteOnClose();
    l_pFlash->Start(kFlashFrom, 0.0f, kFlashSeconds);
    l_pFlash->MoveToScreen(l_pGui->m_nScreenWidth / 2, l_pGui->m_nScreenHeight / 2, kFlashDepth);
}

// One axis of a strike: up to 9.9 units from the player, towards minus on an even draw.
float StrikeOffset()
{
    // One draw gives both the distance and the sign. 100 is even, so the parity of the draw and of
    // its remainder agree: 36 gives -3.6 and 37 gives +3.7.
    const int l_nDraw = qdv::CrtRand();
    const float l_fDistance = static_cast<float>(l_nDraw % 100) * 0.1f;
    return (l_nDraw % 2) == 0 ? -l_fDistance : l_fDistance;
}

}  // namespace qdcarea_update

// Seconds until the next lightning or gust draw, from 5.0 to 9.999; a remainder of 2500 gives 7.5.
// The result is never 0, which UpdateLightning reads as "no countdown running".
float CQDCArea::NextCountdown()
{
    return 5.0f + static_cast<float>(qdv::CrtRand() % 5000) * 0.001f;
}

void CQDCArea::PlayAmbienceThunder(int32_t a_bDistant)
{
    if (a_bDistant != 0) {
        ++m_nAmbienceDistantThunders;
    } else {
        ++m_nAmbienceCloseThunders;
    }
    GetAmbientSound()->PlayThunder(a_bDistant);
}

void CQDCArea::PlayAmbienceGust()
{
    ++m_nAmbienceGusts;
    GetAmbientSound()->PlayGust();
}

// Keeps the three values as last sent, then passes them on to the ambient sound.
void CQDCArea::SetAmbienceWeatherState(int32_t a_bRain, int32_t a_bHard, int32_t a_nFadeMs)
{
    m_anAmbienceWeatherState[0] = a_bRain;
    m_anAmbienceWeatherState[1] = a_bHard;
    m_anAmbienceWeatherState[2] = a_nFadeMs;
    GetAmbientSound()->SetWeatherState(a_bRain, a_bHard, a_nFadeMs);
}

// Sets only the kind and the blend clock. The emitters are made later, when UpdateArea calls
// UpdateWeather with a percent above 0.
void CQDCArea::StartWeather(uint8_t a_nKind)
{
    m_nWeather = a_nKind;
    m_nWeatherTransitionMs = kWeatherTransitionMs;
    // The rain flag is 1 for kind 1 alone; snow, kind 2, sends 0. The second flag follows the
    // chance of lightning, not the kind.
    SetAmbienceWeatherState(a_nKind == 1 ? 1 : 0, m_nChanceLightning != 0 ? 1 : 0, kWeatherTransitionMs);
}

// m_nShownWeather is left as it is on purpose: with m_nWeather already 0, it is what tells
// UpdateArea which emitters to fade out.
void CQDCArea::StopWeather()
{
    m_nWeather = 0;
    m_nWeatherTransitionMs = kWeatherTransitionMs;
    SetAmbienceWeatherState(0, m_nChanceLightning != 0 ? 1 : 0, kWeatherTransitionMs);
}

// The pointers are cleared as they are deleted, so a second call, such as the one in the
// destructor after an unload, does nothing.
void CQDCArea::DestroyWeatherObjects()
{
    for (Gob*& r_pEmitter : m_apWeatherEmitters) {
        delete r_pEmitter;
        r_pEmitter = nullptr;
    }
    delete m_pLightning;
    m_pLightning = nullptr;
}

// Brings the weather objects to a kind and a percent from 0 to 100. Returns 0 for an unknown kind,
// for an emitter that could not be made, and for lightning asked for while neither rain nor snow
// is shown.
int CQDCArea::UpdateWeather(uint8_t a_nKind, float a_fPercent)
{
    Scene* l_pScene = GetLoadedScene();
    // The first step of a blend in lands here: with all 6000 ms left the percent is 0, so whatever
    // stood before is cleared and the new emitters come with a later step.
    if (a_fPercent == 0.0f) {
        DestroyWeatherObjects();
        m_nShownWeather = 0;
        m_fWeatherProgress = 0.0f;
        return 1;
    }
    // Emitters are rebuilt only when the kind changes; the further steps of a blend reuse them.
    if (a_nKind != m_nShownWeather) {
        for (Gob*& r_pEmitter : m_apWeatherEmitters) {
            delete r_pEmitter;
            r_pEmitter = nullptr;
        }
        // Cleared before the new emitters are made. If one fails, the shown kind stays 0, and the
        // next call with this kind deletes the partial set and starts again.
        m_nShownWeather = 0;
        if (a_nKind != 1 && a_nKind != 2) {
            delete m_pLightning;
            m_pLightning = nullptr;
            return a_nKind == 0 ? 1 : 0;
        }
        const char* l_pModel = a_nKind == 1 ? "fx_rain" : "fx_snow";
        for (Gob*& r_pEmitter : m_apWeatherEmitters) {
            r_pEmitter = NewGob(l_pModel, "weather", nullptr);
            if (r_pEmitter == nullptr) {
                return 0;
            }
            r_pEmitter->SetScene(l_pScene);
        }
        m_nShownWeather = a_nKind;
    }
    // Remade on each call that gets this far, so the object comes and goes with m_nChanceLightning
    // even when the emitters are kept.
    delete m_pLightning;
    m_pLightning = nullptr;
    if (m_nChanceLightning != 0) {
        if (m_nShownWeather != 1 && m_nShownWeather != 2) {
            return 0;
        }
        m_pLightning = NewGob("fx_lightning01", "weatherlight", nullptr);
        // A null result is not a failure here: UpdateLightning returns at once without the object.
        if (m_pLightning != nullptr) {
            m_pLightning->SetScene(l_pScene);
        }
    }
    m_fWeatherProgress = a_fPercent;
    const char* l_pAnimation = a_nKind == 1 ? "rain" : a_nKind == 2 ? "snow" : "";
    for (Gob* l_pEmitter : m_apWeatherEmitters) {
        if (l_pEmitter == nullptr) {
            continue;
        }
        // The emitters stand still at the percent's share of their animation.
        l_pEmitter->PlayAnimation(l_pAnimation, 1.0f, 0x80, 0.0f);
        // The share is reached through speed: at 25 percent the animation plays at 0.25 and is
        // updated by its full length, which brings it a quarter of the way. Setting the run's
        // speed to 0 then holds it there.
        l_pEmitter->PlayAnimation(l_pAnimation, a_fPercent * 0.01f, 0, 0.0f);
        float l_fTime = 0.0f;
        float l_fLength = 0.0f;
        AnimRun* l_pRun = l_pEmitter->GetAnimationTime(l_pAnimation, &l_fTime, &l_fLength);
        // An animation without a length has no share to advance to.
        if (l_fLength > 0.0f) {
            l_pEmitter->Update(l_fLength);
        }
        if (l_pRun != nullptr) {
            l_pRun->m_fSpeed = 0.0f;
        }
    }
    return 1;
}

// Lays the emitters out from the player's position, turned with the camera's heading but not with
// its pitch. The array runs row by row: index 3 * r + c.
void CQDCArea::PlaceWeatherEmitters(const Vector& a_vPlayer, CQDCCameraControl& r_camera)
{
    using namespace qdcarea_update;
    const float* l_pQ = r_camera.GetOrientation();
    // The camera keeps the scalar part last, while Quaternion takes it first.
    const Quaternion l_orientation{l_pQ[3], l_pQ[0], l_pQ[1], l_pQ[2]};
    Vector l_vForward = RotateVectorByQuaternion(l_orientation, Vector{0.0f, 1.0f, 0.0f});
    l_vForward.z = 0.0f;
    float l_fLength = std::sqrt(l_vForward.x * l_vForward.x + l_vForward.y * l_vForward.y);
    // A camera looking straight up or down has no horizontal direction left. +y stands in for it,
    // which also avoids dividing by zero.
    if (l_fLength < 1.0e-6f) {
        l_vForward = Vector{0.0f, 1.0f, 0.0f};
        l_fLength = 1.0f;
    }
    l_vForward = Vector{l_vForward.x / l_fLength, l_vForward.y / l_fLength, 0.0f};
    // forward x up, already of length 1 for a horizontal forward.
    const Vector l_vRight{l_vForward.y, -l_vForward.x, 0.0f};
    const float l_fHeading = std::atan2(l_vForward.y, l_vForward.x);
    // A turn about the z axis, built from half the heading. The heading is measured from +x, so a
    // camera facing +y gives 90 degrees and a quaternion of about (0.707, 0, 0, 0.707).
    const Quaternion l_turn{std::cos(l_fHeading * 0.5f), 0.0f, 0.0f, std::sin(l_fHeading * 0.5f)};
    const Vector l_vTop{a_vPlayer.x, a_vPlayer.y, a_vPlayer.z + kEmitterHeight};
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 3; ++c) {
            Gob* l_pEmitter = m_apWeatherEmitters[3 * r + c];
            if (l_pEmitter == nullptr) {
                continue;
            }
            const float l_fRight = static_cast<float>(c) * kEmitterSpacing;
            const float l_fAhead = static_cast<float>(r) * kEmitterSpacing;
            const float l_fDrop = (r == 0 && c == 1) ? 0.0f : kEmitterDrop;
            l_pEmitter->SetOrientation(l_turn);
            l_pEmitter->SetPosition(l_vTop.x + l_vRight.x * l_fRight + l_vForward.x * l_fAhead,
                                    l_vTop.y + l_vRight.y * l_fRight + l_vForward.y * l_fAhead, l_vTop.z - l_fDrop);
        }
    }
}

// Runs two countdowns in turn: the flash now showing, then the wait for the next draw. 0 means not
// running. With no game time passing, a running countdown holds where it is.
void CQDCArea::UpdateLightning(const Vector& a_vPlayer, float a_fSeconds)
{
    using namespace qdcarea_update;
    if (m_pLightning == nullptr) {
        return;
    }
    if (m_fFlashCountdown != 0.0f) {
        if (m_fFlashCountdown > a_fSeconds) {
            m_fFlashCountdown -= a_fSeconds;
            return;
        }
        // The flash is over: the shadows return to their saved opacity and the object leaves the
        // scene. Control then falls through, so the new wait is already charged with this frame's
        // seconds.
        m_fFlashCountdown = 0.0f;
        SetShadowOpacity(s_fSavedShadowOpacity);
        m_fLightningCountdown = NextCountdown();
        m_pLightning->SetScene(nullptr);
    }
    if (m_fLightningCountdown != 0.0f) {
        if (m_fLightningCountdown > a_fSeconds) {
            m_fLightningCountdown -= a_fSeconds;
            return;
        }
        m_fLightningCountdown = 0.0f;
    }
    // Drawn before the chances below, so that a draw without a strike also waits its 5 to 10
    // seconds instead of trying again next frame.
    m_fLightningCountdown = NextCountdown();
    // The chance is in percent: 30 lets the remainders 0 to 29 through, and 0 lets none through.
    if (qdv::CrtRand() % 100 >= static_cast<int>(m_nChanceLightning)) {
        return;
    }
    // Half of the draws that pass are thunder far away, with no object, dimming or flash.
    if (qdv::CrtRand() % 2 == 0) {
        PlayAmbienceThunder(1);
        return;
    }
    const float l_fX = a_vPlayer.x + StrikeOffset();
    const float l_fY = a_vPlayer.y + StrikeOffset();
    m_pLightning->SetScene(GetLoadedScene());
    m_pLightning->SetPosition(l_fX, l_fY, a_vPlayer.z + kStrikeHeight);
    char l_aName[16];
    std::snprintf(l_aName, sizeof(l_aName), "flash0%i", qdv::CrtRand() % 3 + 1);
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    m_pLightning->GetAnimationTime(l_aName, &l_fTime, &l_fLength);
    m_fFlashCountdown = l_fLength > 0.0f ? l_fLength : 0.0f;
    m_pLightning->PlayAnimation(l_aName, 1.0f, 0x1 | 0x2, 0.0f);
    // The opacity must be read before it is dimmed, or the end of the flash would restore the
    // dimmed value.
    s_fSavedShadowOpacity = GetShadowOpacity();
    SetShadowOpacity(s_fSavedShadowOpacity * kFlashShadowShare);
    PlayAmbienceThunder(0);
    FlashTheScreen();
}

// Measures the game time first and then drives weather, wind, night shadows and the blend with it.
// The clock is read before the scene is checked, so time spent without a scene is not charged in
// one lump later.
void CQDCArea::UpdateArea(float a_fFrame)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    uint32_t l_nElapsedMs = 0;
    if (l_pTimer != nullptr) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        uint32_t l_nDays = 0;
        uint32_t l_nMs = 0;
        if (m_bLastGameTimeSet != 0 &&
            l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_nLastGameDay, m_nLastGameTime, &l_nDays, &l_nMs) == 0) {
            // Worked out in 64 bits, since days times the milliseconds of a day can pass 32 bits;
            // a longer gap is held at UINT32_MAX. On the first call, or when the timer gives no
            // difference, the elapsed time stays 0.
            const uint64_t l_nTotal = static_cast<uint64_t>(l_nDays) * l_pTimer->GetMillisecondsPerDay() + l_nMs;
            l_nElapsedMs = l_nTotal > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(l_nTotal);
        }
        m_nLastGameDay = l_nDay;
        m_nLastGameTime = l_nTime;
        m_bLastGameTimeSet = 1;
    }
    const float l_fSeconds = static_cast<float>(l_nElapsedMs) * 0.001f;
    Scene* l_pScene = GetLoadedScene();
    if (l_pScene == nullptr) {
        return;
    }
    CQDCCreature* l_pPlayer = l_pApp->GetPlayerCreature();
    CQDCModule* l_pModule = l_pApp->GetModule();
    if (l_pPlayer != nullptr && l_pModule != nullptr && l_pModule->HasCamera() != 0) {
        PlaceWeatherEmitters(l_pPlayer->GetPosition(), *l_pModule->GetCamera());
        UpdateLightning(l_pPlayer->GetPosition(), l_fSeconds);
    }
    if (m_nWindPower == 1 || m_nWindPower == 2) {
        if (m_fGustCountdown > l_fSeconds) {
            m_fGustCountdown -= l_fSeconds;
        } else {
            const int l_nDraw = qdv::CrtRand();
            // Wind power 1 gusts on one draw in four, power 2 on one in two. The countdown is
            // drawn anew whether or not a gust came.
            if ((m_nWindPower == 1 && l_nDraw % 4 == 3) || (m_nWindPower == 2 && l_nDraw % 2 == 1)) {
                PlayAmbienceGust();
            }
            m_fGustCountdown = NextCountdown();
        }
    }
    UpdateDayNight();
    // The refresh flag is used up by the first night update that finds it set, so the shadow
    // values are not applied again every frame.
    if (m_bIsNight != 0 && m_bNightShadowRefresh != 0) {
        const CQDClientOptions* l_pOptions = l_pApp->GetOptions();
        m_nShadowLights = l_pOptions != nullptr ? l_pOptions->m_nShadowCastingLights : 1;
        ApplyShadowValues();
        m_bNightShadowRefresh = 0;
    }
    if (m_nWeatherTransitionMs != 0) {
        // The percent uses the time left before this frame is taken off. With 4500 of 6000 ms
        // left, a blend in stands at 25 percent and a blend out at 75.
        const uint32_t l_nLeft = static_cast<uint32_t>(m_nWeatherTransitionMs);
        const float l_fTotal = static_cast<float>(kWeatherTransitionMs);
        if (l_nElapsedMs < l_nLeft) {
            if (m_nWeather == 1 || m_nWeather == 2) {
                UpdateWeather(m_nWeather, (l_fTotal - static_cast<float>(l_nLeft)) / l_fTotal * 100.0f);
            } else if (m_nWeather == 0) {
                UpdateWeather(m_nShownWeather, static_cast<float>(l_nLeft) / l_fTotal * 100.0f);
            }
            m_nWeatherTransitionMs = static_cast<int32_t>(l_nLeft - l_nElapsedMs);
        } else {
            m_nWeatherTransitionMs = 0;
            // The end of either blend. After StopWeather the kind is 0, which differs from the
            // shown kind, so UpdateWeather deletes the emitters rather than showing them in full.
            UpdateWeather(m_nWeather, 100.0f);
        }
    }
    GetAmbientSound()->Update();
    // The scene's objects advance by the real frame time, which goes on while the game is paused;
    // the engine's update takes no frame value of its own.
    static_cast<void>(a_fFrame);
    l_pScene->UpdateObjects(GetFrameTime());
}

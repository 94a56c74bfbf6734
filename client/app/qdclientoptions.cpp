#include "clientapp/qdclientoptions.h"

#include <cmath>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelactionqueue.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcobject.h"
#include "lumarin/engineswitches.h"
#include "lumarin/grass.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "lumarin/lumhost.h"
#include "serverapp/qdappmanager.h"

namespace client_options {

CQDClientApp* ClientApp()
{
    return GetQDClientApp();
}

// The current area when a client module has one.
CQDCArea* CurrentArea()
{
    CQDClientApp* l_pApp = ClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

// A creature's blob or body shadow, then the real shadow or the blob of a shown object, by the
// current detail; hidden objects keep theirs hidden.
void ReapplyShadow(CQDClientApp* a_pApp, uint32_t a_oidObject)
{
    CQDGameObject* l_pFound = a_pApp->GetGameObject(a_oidObject);
    CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
    if (l_pObject == nullptr || l_pObject->m_pModel == nullptr) {
        return;
    }
    if (CQDCCreature* l_pCreature = l_pObject->AsClientCreature()) {
        l_pCreature->ApplyShadowDetail();
    }
    if (l_pObject->m_bShadowsShown == 1 && l_pObject->m_bHidden == 0) {
        l_pObject->ApplyShadowSetup();
    }
}

}  // namespace client_options

void CQDClientOptions::SetSecondStoryTiles(uint8_t a_nValue)
{
    if (a_nValue == m_nSecondStoryTiles) {
        return;
    }
    if (CQDCArea* l_pArea = client_options::CurrentArea()) {
        l_pArea->ApplySecondStoryTiles(a_nValue);
    }
    m_nSecondStoryTiles = a_nValue;
}

void CQDClientOptions::SetCameraMode(uint8_t a_nMode)
{
    if (a_nMode != m_nCameraMode && a_nMode <= 2) {
        if (CQDClientApp* l_pApp = client_options::ClientApp()) {
            l_pApp->AddFeedbackMessage(kCameraModeMessages[a_nMode]);
        }
    }
    m_nCameraMode = a_nMode;
    if (a_nMode <= 1) {
        m_nLastCameraMode = a_nMode;
    }
}

void CQDClientOptions::ToggleCameraMode()
{
    SetCameraMode(m_nCameraMode == 2 ? m_nLastCameraMode : 2);
}

void CQDClientOptions::SetHardwareMouse(int32_t a_bHardware)
{
    if (CQDClientApp* l_pApp = client_options::ClientApp()) {
        l_pApp->SetHardwareMouse(a_bHardware != 0 ? 0 : 1);
    }
    m_bHardwareMouse = a_bHardware;
}

void CQDClientOptions::SetFullScreen(int32_t a_bFullScreen)
{
    if (a_bFullScreen != m_bFullScreen) {
        GetClientProgram().m_nDisplayModeRequest =
            a_bFullScreen != 0 ? kDisplayRequestFullScreen : kDisplayRequestWindowed;
    }
    m_bFullScreen = a_bFullScreen;
}

void CQDClientOptions::SetCreatureShadowDetail(uint8_t a_nDetail)
{
    if (a_nDetail > 2 || a_nDetail == m_nCreatureShadowDetail) {
        return;
    }
    m_nCreatureShadowDetail = a_nDetail;
    // Detail 1 lets only the player's own body cast: the player's creature names that model to the
    // scene as it re-applies its shadow below.
    SetObjectShadowsSwitch(a_nDetail != 0 ? 1 : 0);
    CQDCArea* l_pArea = client_options::CurrentArea();
    CQDClientApp* l_pApp = client_options::ClientApp();
    if (l_pArea == nullptr || l_pApp == nullptr) {
        return;
    }
    // The objects already shown take the new detail now, the player's creature last.
    const uint32_t l_oidPlayer = l_pApp->GetPlayerCreatureId();
    const std::vector<uint32_t> l_ids = l_pArea->m_aObjectIds;
    for (uint32_t l_oidObject : l_ids) {
        if (l_oidObject != l_oidPlayer) {
            client_options::ReapplyShadow(l_pApp, l_oidObject);
        }
    }
    client_options::ReapplyShadow(l_pApp, l_oidPlayer);
}

void CQDClientOptions::SetShadowCastingLights(uint8_t a_nLights)
{
    if (a_nLights == m_nShadowCastingLights) {
        return;
    }
    m_nShadowCastingLights = a_nLights;
    if (CQDCArea* l_pArea = client_options::CurrentArea()) {
        l_pArea->MarkLightingDirty();
    }
}

// ---- action target markers ----
// The queued actions' markers follow the option at once.
void CQDClientOptions::SetTargetingFeedbackMode(uint8_t a_nMode)
{
    if (a_nMode == m_nTargetingFeedbackMode) {
        return;
    }
    m_nTargetingFeedbackMode = a_nMode;
    CQDClientApp* l_pApp = client_options::ClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pGui != nullptr && l_pGui->m_pActionQueue != nullptr) {
        l_pGui->m_pActionQueue->RefreshTargetMarkers();
    }
}
// ---- end action target markers ----

void CQDClientOptions::SetCreatureWind(uint8_t a_nWind)
{
    if (a_nWind != m_nCreatureWind) {
        m_nCreatureWind = a_nWind;
    }
}

void CQDClientOptions::SetVSync(int32_t a_bOn)
{
    const int32_t l_bOn = a_bOn != 0 ? 1 : 0;
    if (l_bOn == m_bVSync) {
        return;
    }
    m_bVSync = l_bOn;
    CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pRenderWindow != nullptr) {
        r_program.m_pRenderWindow->SetSwapInterval(l_bOn);
    }
}

void CQDClientOptions::SetAnisotropicFiltering(int32_t a_nValue)
{
    m_nAnisotropicFiltering = a_nValue;
    SetTextureAnisotropy(a_nValue);
}

void CQDClientOptions::SetTruform(int32_t a_nValue)
{
    StorePNTrianglesLevel(a_nValue);
    m_nTruform = a_nValue;
}

void CQDClientOptions::SetAntiAliasingMode(int32_t a_nMode)
{
    m_nAntiAliasingMode = (a_nMode >= 1 && a_nMode <= 4) ? a_nMode : 0;
    // The mode is what the next window context asks for; a context that exists already takes the
    // level only where its pixel formats offer it.
    SetLumMultisampleMode(m_nAntiAliasingMode);
    RequestMultisampleLevel(m_nAntiAliasingMode);
}

void CQDClientOptions::SetShinyWater(int32_t a_bOn)
{
    m_bShinyWater = a_bOn;
}

void CQDClientOptions::SetGrass(int32_t a_bOn)
{
    // The engine grows and draws grass in the area scenes only while its switch is on.
    if (a_bOn != 0) {
        EnableGrass();
    } else {
        DisableGrass();
    }
    m_bGrass = a_bOn;
}

void CQDClientOptions::SetFastGrass(int32_t a_bOn)
{
    m_bFastGrass = a_bOn != 0 ? 1 : 0;
    SetSimpleGrassWind(m_bFastGrass != 0);
}

void CQDClientOptions::SetGrassFarDistance(float a_fDistance)
{
    // A distance that is not a number compares false both ways and takes the nearest.
    if (a_fDistance > kGrassFarthest) {
        m_fGrassFarDistance = kGrassFarthest;
    } else if (!(a_fDistance >= kGrassNearest)) {
        m_fGrassFarDistance = kGrassNearest;
    } else {
        m_fGrassFarDistance = a_fDistance;
    }
}

void CQDClientOptions::SetSkyboxes(int32_t a_nValue)
{
    if (CQDCArea* l_pArea = client_options::CurrentArea()) {
        if (a_nValue != 0) {
            l_pArea->CreateSkybox();
        } else {
            l_pArea->RemoveSkybox();
        }
    }
    m_nSkyboxes = a_nValue;
}

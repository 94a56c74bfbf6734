// CQDClientOptions: the game client's user options in memory, read from the two ini files at
// start-up and changed by the option panels while the game runs. Most are plain fields that their
// readers test; the options whose change must reach the renderer, the current area or the GUI have
// setters that pass it on at once.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDClientOptions {
public:
    static constexpr float kGrassNearest = 900.0f;
    static constexpr float kGrassFarthest = 30000.0f;
    // Feedback messages shown when the camera mode changes (modes 0, 1 and 2).
    static constexpr uint16_t kCameraModeMessages[3] = {258, 255, 256};
    // The objects one area may hold on the client, unless [Client Limits] "Objects Per Area" of
    // ".\qdv.ini" says otherwise: far above what an area of 32 by 32 tiles needs, yet a server
    // that adds objects without end cannot take the client's memory and frame time with them.
    static constexpr uint32_t kDefaultAreaObjectBound = 10000;

    CQDClientOptions() = default;

    void SetSecondStoryTiles(uint8_t a_nValue);
    void SetCameraMode(uint8_t a_nMode);
    void ToggleCameraMode();
    void SetHardwareMouse(int32_t a_bHardware);
    void SetFullScreen(int32_t a_bFullScreen);
    void SetCreatureShadowDetail(uint8_t a_nDetail);
    void SetShadowCastingLights(uint8_t a_nLights);
    void SetTargetingFeedbackMode(uint8_t a_nMode);
    void SetCreatureWind(uint8_t a_nWind);
    void SetVSync(int32_t a_bOn);
    void SetAnisotropicFiltering(int32_t a_nValue);
    void SetTruform(int32_t a_nValue);
    void SetAntiAliasingMode(int32_t a_nMode);
    void SetShinyWater(int32_t a_bOn);
    // Whether the renderer can draw shiny water: the engine has no shiny-water drawing, so never.
    int32_t IsShinyWaterSupported() const { return 0; }
    void SetGrass(int32_t a_bOn);
    void SetFastGrass(int32_t a_bOn);
    void SetGrassFarDistance(float a_fDistance);
    float GetGrassFarDistance() const { return m_fGrassFarDistance; }
    void SetSkyboxes(int32_t a_nValue);

    int32_t m_bTileBorder = 1;
    uint8_t m_nSecondStoryTiles = 0;
    int32_t m_bDialogZoom = 1;
    int32_t m_bFixedCameraSwitch = 1;
    int32_t m_bHardwareMouse = 0;
    int32_t m_bFullScreen = 0;
    uint8_t m_nCreatureShadowDetail = 2;
    uint8_t m_nCameraMode = 1;
    uint8_t m_nLastCameraMode = 1;
    uint8_t m_nShadowCastingLights = 3;
    uint8_t m_nTargetingFeedbackMode = 2;
    uint8_t m_nCreatureWind = 2;
    int32_t m_bFloatingTextFeedback = 1;
    uint8_t m_nMemoryAccess = 2;
    uint32_t m_nAreaObjectBound = kDefaultAreaObjectBound;
    uint8_t m_nAmbientValue = 16;
    float m_fZoomSpeed = 3.0f;
    float m_fCameraTurnSpeed = 1.0f;
    int32_t m_bScreenEdgeCameraTurn = 1;
    int32_t m_bSavedScreenEdgeCameraTurn = 1;
    int32_t m_bUnlockCamera = 1;
    // Visual effects may bump and shake the camera.
    int32_t m_bCameraShake = 1;
    // Set by the option loading before any reader runs.
    int32_t m_bVSync = 0;
    int32_t m_nTruform = 0;
    int32_t m_nAnisotropicFiltering = 0;
    int32_t m_nAntiAliasingMode = 0;
    int32_t m_bShinyWater = 0;
    int32_t m_bGrass = 0;
    int32_t m_bFastGrass = 0;
    float m_fGrassFarDistance = kGrassNearest;
    int32_t m_bHighVisualEffects = 0;
    // The violence level, 0 the lowest to 2 the highest (the default): below 2 the visual effects
    // take their low-violence rows.
    uint8_t m_nViolenceLevel = 2;
    int32_t m_nSkyboxes = 0;
    CTavString m_sTalkColor;
    CTavString m_sShoutColor;
    CTavString m_sWhisperColor;
    CTavString m_sTellColor;
    CTavString m_sServerColor;
    CTavString m_sPartyColor;
    CTavString m_sDMColor;
    float m_afFriendlyTrapColor[3] = {0.0f, 0.0f, 0.0f};
    float m_afHostileTrapColor[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bChatLogging = 0;
    int32_t m_bEntireChatWindowLogging = 0;
    int32_t m_bEmoteUsageLogging = 0;
    int32_t m_bSwearFilter = 0;
    int32_t m_bVisibleCloaks = 1;
    // The progress panel of a timed event (resting, a spell's casting) is shown.
    int32_t m_bTimedEventNotices = 1;
    // Music mode: 0 music and ambience on their own streams; otherwise they share one stream.
    uint8_t m_nMusicMode = 0;

    // Copies of the chat colour tokens the option loading stored.
    CTavString GetTalkColor() const { return m_sTalkColor; }
    CTavString GetWhisperColor() const { return m_sWhisperColor; }
    CTavString GetTellColor() const { return m_sTellColor; }
    CTavString GetServerColor() const { return m_sServerColor; }
    CTavString GetPartyColor() const { return m_sPartyColor; }
};

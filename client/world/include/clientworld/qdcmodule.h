// CQDCModule: the client's copy of the module the server runs, built from the server's module
// announcement: its names, clock rate, custom talk table, hak archives, start movie and area
// names; it owns the current area and the module camera.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "clientvisuals/qdcselectionset.h"
#include "clientworld/qdcarea.h"
#include "gamerules/qdgameobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class Camera;
class CQDCMessage;

// The module's camera: it takes the impulses of the camera keys and drags and moves by them as it
// advances. Pitch in degrees, distance from its target in world units.
class CQDCCameraControl {
public:
    void AddPitchImpulse(float a_fDegrees) { m_fPitchImpulse += a_fDegrees; }
    void AddTurnImpulse(float a_fDegrees) { m_fTurnImpulse += a_fDegrees; }
    void MoveFurtherAxis(float a_fAmount) { m_fFurtherAxis += a_fAmount; }
    // World units that a_nPixels of the screen cover at the target, across (x) and up (y).
    float ScreenToWorldX(int32_t a_nPixels) const { return static_cast<float>(a_nPixels) * m_fWorldPerPixel; }
    float ScreenToWorldY(int32_t a_nPixels) const { return static_cast<float>(a_nPixels) * m_fWorldPerPixel; }
    void MoveTarget(float a_fX, float a_fY)
    {
        m_aTargetMove[0] += a_fX;
        m_aTargetMove[1] += a_fY;
    }
    // Moves by the impulses taken this frame.
    void Advance(float a_fSeconds)
    {
        m_fAdvanced += a_fSeconds;
        m_fPitch += m_fPitchImpulse * a_fSeconds;
        m_fYaw += m_fTurnImpulse * a_fSeconds;
        m_fPitchImpulse = 0.0f;
        m_fTurnImpulse = 0.0f;
    }
    // Zooms by at most the step the distance allows; answers the part of the zoom left over.
    float ApplyZoom(float a_fZoom)
    {
        m_fDistance -= a_fZoom;
        ++m_nZoomSteps;
        return 0.0f;
    }
    float GetDistance() const { return m_fDistance; }
    float GetPitch() const { return m_fPitch; }
    float GetYaw() const { return m_fYaw; }

    float m_fPitch = 50.0f;
    float m_fYaw = 0.0f;
    float m_fDistance = 10.0f;
    float m_fWorldPerPixel = 0.01f;
    float m_fPitchImpulse = 0.0f;
    float m_fTurnImpulse = 0.0f;
    float m_fFurtherAxis = 0.0f;
    float m_aTargetMove[2] = {0.0f, 0.0f};
    float m_fAdvanced = 0.0f;
    int32_t m_nZoomSteps = 0;
    int32_t m_bChanged = 0;
    // Where the camera stands in the world and its orientation quaternion (x, y, z, w), as the
    // camera was last placed.
    const float* GetPosition() const { return m_aPosition; }
    const float* GetOrientation() const { return m_aOrientation; }
    float m_aPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_aOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    // ---- The server's steering of the camera ----
    // The first behaviour of the camera: where it stands now, the limits it keeps to, how firmly a
    // facing lock holds and the offset of its point of view above the target.
    struct CBehavior {
        float m_fDistance = 10.0f;
        float m_fDistanceMin = 5.0f;
        float m_fDistanceMax = 20.0f;
        float m_fPitch = 50.0f;
        float m_fPitchMin = 1.0f;
        float m_fPitchMax = 50.0f;
        float m_fFacing = 0.0f;
        float m_fFacingMin = 0.0f;
        float m_fFacingMax = 360.0f;
        float m_fFacingLockWeight = 0.0f;
        float m_afOffset[3] = {0.0f, 0.0f, 0.0f};
    };
    CBehavior* GetBehavior() { return &m_behavior; }
    // A console command of the camera, "yaw" (degrees), "dist" or "pitch" with its value: the text
    // is kept and the camera moves there at once.
    void RunCommand(const char* a_pVerb, float a_fValue);
    CBehavior m_behavior;
    // The latest commands run (at most kRecentCommands), oldest first.
    static constexpr size_t kRecentCommands = 16;
    std::vector<CTavString> m_aCommands;
};

// The client's copy of the module of the current game: one at most, made by the client application
// for the server's first module announcement. It owns its current area and the engine camera, and
// answers only the module's kind query; it is not in the game object array.
class CQDCModule : public CQDGameObject {
public:
    CQDCModule();
    // Lets the area, the camera and the module's haks go, in that order (see the source).
    ~CQDCModule() override;
    CQDCModule(const CQDCModule&) = delete;
    CQDCModule& operator=(const CQDCModule&) = delete;

    CQDCModule* AsClientModule() override { return this; }

    CQDCArea* GetCurrentArea() const { return m_pCurrentArea; }
    CQDCCameraControl* GetCamera() { return &m_camera; }
    // The engine camera "camera" the module's scenes are seen through; null before a load made it
    // and after a failed one.
    Camera* GetEngineCamera() const { return m_pEngineCamera; }
    // The current area's scene drawn through the module's camera into a viewport of the size;
    // nothing without camera, area or scene.
    void DrawView(int32_t a_nWidth, int32_t a_nHeight);
    // The module's name as its information names it.
    const CTavString& GetName() const { return m_sName; }
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }
    // The camera's two limits: the unlocked camera takes the wider pair.
    void ApplyCameraLimits(int32_t a_bUnlocked)
    {
        m_afCameraLimits[0] = a_bUnlocked != 0 ? 62.0f : 50.0f;
        m_afCameraLimits[1] = a_bUnlocked != 0 ? 6.0f : 20.0f;
        ++m_nCameraLimitsApplied;
    }

    // ---- Camera shakes that the visual effects ask for ----
    // One short shake (strength 50) and one long one (strength 70) wait at a time; the camera
    // control plays them after their delay (milliseconds).
    struct CCameraShake {
        int32_t m_bQueued = 0;
        uint32_t m_nDelay = 0;
        uint32_t m_nDuration = 0;
        int32_t m_nStrength = 0;
    };
    static constexpr int32_t kShortShakeStrength = 50;
    static constexpr int32_t kLongShakeStrength = 70;
    // Nothing while a short shake waits already.
    void ShakeCameraShort(uint32_t a_nDelay)
    {
        if (m_shortShake.m_bQueued == 0) {
            m_shortShake = CCameraShake{1, a_nDelay, 0, kShortShakeStrength};
        }
    }
    // Replaces the waiting long shake unless that one lasts longer.
    void ShakeCameraLong(uint32_t a_nDelay, uint32_t a_nDuration)
    {
        if (m_longShake.m_bQueued == 0 || a_nDuration >= m_longShake.m_nDuration) {
            m_longShake = CCameraShake{1, a_nDelay, a_nDuration, kLongShakeStrength};
        }
    }
    CCameraShake m_shortShake;
    CCameraShake m_longShake;

    float m_afCameraLimits[2] = {50.0f, 20.0f};
    int32_t m_nCameraLimitsApplied = 0;
    // Replaces the current area; the one it replaces is unloaded and deleted.
    void SetCurrentArea(CQDCArea* a_pArea);

    // Adds the hak archives again, last listed first, so that they stay above archives added since
    // (the texture packs after a quality change); 0 when one could not be added.
    int AddHaksAgain();

    // ---- The module announcement ----
    // Reads the announcement from the client message being handled (the client application's)
    // and builds the module from it: 0 on success, else the talk-table text that names the error
    // (the kError constants).
    int Load();
    // The same from a_message: the reader of the announcement's body. Every error leaves the module
    // without current area and camera, and with no hak this load added; a second load first lets
    // the area and the haks of the first go.
    int Load(CQDCMessage& a_message);
    static constexpr int32_t kErrorNoAreaOrCamera = 68543;
    static constexpr int32_t kErrorCustomTalkTable = 110539;
    static constexpr int32_t kErrorModuleFile = 110631;
    static constexpr int32_t kErrorHaksMissing = 68542;
    static constexpr int32_t kErrorMalformed = 110540;
    // Empties r_list and appends a copy of each hak that the last load could not add, in order.
    std::vector<CTavString>& GetMissingHaks(std::vector<CTavString>& r_list) const
    {
        r_list = m_aMissingHaks;
        return r_list;
    }
    // The name of the area of the id; empty when the module does not list it.
    CTavString GetAreaName(uint32_t a_oidArea) const;
    // Whether a text the server sent may name a resource: 1 to 16 of a-z, 0-9, _ and - (A-Z too,
    // which the resource manager takes as their lower case), so that it stays a plain name inside
    // the alias it is looked up in.
    static int IsSafeResourceName(const CTavString& a_sName);
    // Whether the module holds its engine camera.
    int32_t HasCamera() const { return m_pEngineCamera != nullptr ? 1 : 0; }
    // Makes the engine camera "camera" when the module has none, with the module's clipping
    // distances; 0 when it cannot be made.
    int CreateCamera();
    void DeleteCamera();
    static constexpr float kCameraNear = 0.1f;
    static constexpr float kCameraFar = 45.0f;
    // The module camera follows its target again (a value near 0: at once).
    void UpdateCamera(float a_fValue)
    {
        m_fLastCameraUpdate = a_fValue;
        ++m_nCameraUpdates;
    }

    CTavString m_sResourceName;
    // Real minutes one game hour lasts.
    uint8_t m_nMinutesPerHour = 5;
    CTavString m_sCustomTalkTable;
    CResRef m_cStartMovie;
    std::vector<std::pair<uint32_t, CTavString>> m_aAreas;
    // 0 for most modules, 1 to 3 for the chapter modules of the three campaigns.
    uint8_t m_nCampaign = 0;
    // The haks the last load could not open, last listed first.
    std::vector<CTavString> m_aMissingHaks;
    // 1 while this module holds its haks in the resource manager (it added them).
    int32_t m_bHaksLoaded = 0;
    float m_fLastCameraUpdate = 0.0f;
    int32_t m_nCameraUpdates = 0;
    // Time of day: 1 day, 2 night, 3 dawn, 4 dusk.
    uint8_t m_nTimeOfDay = 1;
    // The value the day-night change sets, and its companion that the change clears.
    float m_fDayNightValue = 0.0f;
    int32_t m_nDayNightCompanion = 0;
    int32_t m_nSoundSetRebuilds = 0;

    // The module's hak archives, by name, in the order the server listed them.
    std::vector<CTavString> m_aHaks;
    // The player's selection groups.
    CQDCSelectionSet m_selectionSet;

    // ---- The server's time of day and the game master's object list ----
    // Phase 1 day, 2 night, 3 dawn, 4 dusk; the duration (milliseconds) is that of a dawn or dusk.
    // The time is how far into a dawn or dusk the server's clock already is; the transition then
    // lasts one game hour.
    void SetTimeOfDay(uint8_t a_nPhase, uint32_t a_nDurationMs, int32_t a_bForce)
    {
        m_nTimeOfDay = a_nPhase;
        m_fTimeOfDayTransition = static_cast<float>(a_nDurationMs) / 1000.0f;
        m_fTransitionElapsed = m_fTimeOfDayTransition;
        m_fSecondsPerHour = static_cast<float>(m_nMinutesPerHour) * 60.0f;
        m_fTransitionLength = m_fSecondsPerHour;
        m_bTimeOfDayForced = a_bForce;
        ++m_nTimeOfDayChanges;
    }
    // A change to day or night that the server times itself: it lasts the seconds given, from now.
    void StartTimedTransition(float a_fSeconds)
    {
        m_fDayNightValue = a_fSeconds;
        m_nDayNightCompanion = 0;
        m_fTransitionLength = a_fSeconds;
        m_fTransitionElapsed = 0.0f;
    }
    // The running dawn or dusk goes on by the frame's game time (the frame passes 0 while the game
    // is paused or time stands).
    void AdvanceTransition(float a_fSeconds)
    {
        if (a_fSeconds > 0.0f) {
            m_fTransitionElapsed += a_fSeconds;
        }
    }
    float m_fTimeOfDayTransition = 0.0f;
    float m_fSecondsPerHour = 0.0f;
    // The length of the running dawn or dusk in seconds; its elapsed time is m_fTransitionElapsed.
    float m_fTransitionLength = 0.0f;
    int32_t m_bTimeOfDayForced = 0;
    int32_t m_nTimeOfDayChanges = 0;
    // The module's calendar as the area's description gives it: the hour, day, month and year, the
    // hours dawn and dusk begin, and the seconds of the running transition already gone.
    uint8_t m_nHour = 0;
    uint8_t m_nDay = 0;
    uint8_t m_nMonth = 0;
    uint32_t m_nYear = 0;
    uint8_t m_nDawnHour = 0;
    uint8_t m_nDuskHour = 0;
    float m_fTransitionElapsed = 0.0f;
    // Three byte values and a word the server keeps the module's time of day with.
    uint8_t m_anTimeOfDayValues[3] = {0, 0, 0};
    uint32_t m_nTimeOfDayWord = 0;
    struct CListedObject {
        uint32_t m_oidObject;
        CTavString m_sName;
        CTavString m_sTag;
    };
    void ResetObjectList(uint32_t a_nCount)
    {
        m_aObjectList.clear();
        m_aObjectList.reserve(a_nCount);
    }
    void AddListedObject(uint32_t a_oidObject, const CTavString& a_sName, const CTavString& a_sTag)
    {
        m_aObjectList.push_back({a_oidObject, a_sName, a_sTag});
    }
    // A copy of the module's resource name.
    CTavString GetResourceName() const { return m_sResourceName; }
    std::vector<CListedObject> m_aObjectList;

    // ---- The server's steering of the camera ----
    // Where the camera moves to over the transition (seconds, at most 180): distance and pitch
    // within the client's shared camera limits, facing in degrees.
    void SetCameraGoal(float a_fDistance, float a_fFacing, float a_fPitch, int32_t a_nTransition);
    struct CCameraGoal {
        float m_fDistance = 0.0f;
        float m_fFacing = 0.0f;
        float m_fPitch = 0.0f;
        int32_t m_nTransition = 0;
    };
    CCameraGoal m_cameraGoal;
    int32_t m_nCameraGoals = 0;
    // Keeps the camera mode given and the camera's distance, facing and pitch.
    void SaveCamera(uint8_t a_nMode);
    // Without a saved state 0. Otherwise the saved mode in r_nMode (for the caller to apply), and
    // the camera moves to the saved view; a distance or pitch below 1 takes the mode's default.
    int RestoreCamera(uint8_t& r_nMode);
    int32_t m_bCameraSaved = 0;
    uint8_t m_nSavedCameraMode = 0;
    float m_afSavedCamera[3] = {0.0f, 0.0f, 0.0f};  // distance, facing in degrees, pitch
    // Mode 1 aims the camera at the target for a conversation; mode 2 ends that.
    void SetDialogCamera(int32_t a_nMode, uint32_t a_oidTarget);
    int32_t m_nDialogCameraMode = 0;
    uint32_t m_oidDialogCameraTarget = 0x7f000000;
    // The offset of the camera's point of view above its target when the server names none.
    float m_afDefaultCameraOffset[3] = {0.0f, 0.0f, 1.8f};
    // The creature the camera follows.
    void SetCameraTarget(uint32_t a_oidCreature) { m_oidCameraTarget = a_oidCreature; }
    uint32_t m_oidCameraTarget = 0x7f000000;

    // ---- The game master's selection ----
    // The objects a game master has selected; the radial menus' commands go to all of them.
    std::vector<uint32_t> m_aDMSelection;

private:
    // Takes the haks out of the resource manager again, the rules and sound sets following; does
    // nothing unless this module added them.
    void RemoveHaks();
    // A load failed: the area and the camera go, and the haks it added.
    int FailLoad(int a_nError, const std::vector<CTavString>& a_aAdded);

    CQDCArea* m_pCurrentArea = nullptr;
    Camera* m_pEngineCamera = nullptr;
    CQDCCameraControl m_camera;
    CTavString m_sName;
    // ==== camera controller, camera collision, module lists, day phase and hak order ====
    // ==== end ====

public:
    // ==== walk hint (least, the camera controller completes it) ====
    // What player control tells the camera: the direction class of the last walk (0, 1 or 2),
    // that the player moved or acted (automatic turning may resume), that a pending automatic
    // turn is dropped, that the turn keys release the hold on turning behind, and that the camera
    // was moved by input this frame (bit 1 of the moved flags).
    void SetWalkDirectionClass(uint8_t a_nClass) { m_nWalkDirectionClass = a_nClass; }
    void OnPlayerMoved() { m_bCameraOverride = 0; }
    void OnPlayerActed() { m_bCameraOverride = 0; }
    void ClearCameraAutoTurn() { m_bCameraTurning = 0; }
    void ClearCameraTurnHold() { m_bCameraOverride = 0; }
    void MarkCameraMoved() { m_nCameraMovedFlags |= 0x2u; }
    uint8_t m_nWalkDirectionClass = 0;
    int32_t m_bCameraOverride = 0;
    int32_t m_bCameraTurning = 0;
    uint32_t m_nCameraMovedFlags = 0;
    // ==== end ====
};

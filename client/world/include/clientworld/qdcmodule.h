// CQDCModule: the client's copy of the module the server runs, built from the server's module
// announcement: its names, clock rate, custom talk table, hak archives, start movie and area
// names; it owns the current area and the module camera.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "clientvisuals/qdcselectionset.h"
#include "clientworld/qdcarea.h"
#include "gamerules/qdgameobject.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class Camera;
class CLumBehaviorCameraFollow;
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

    float m_afCameraLimits[2] = {50.0f, 20.0f};
    int32_t m_nCameraLimitsApplied = 0;
    // Replaces the current area; the one it replaces is unloaded and deleted.
    void SetCurrentArea(CQDCArea* a_pArea);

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
    // The day phase last applied: 1 day, 2 night, 3 dawn, 4 dusk. Day until the first phase
    // arrives, which the area load forces: the fog and sound handlers read it as day meanwhile.
    uint8_t m_nTimeOfDay = 1;
    // The value the day-night change sets, and its companion that the change clears.
    float m_fDayNightValue = 0.0f;
    int32_t m_nDayNightCompanion = 0;
    int32_t m_nSoundSetRebuilds = 0;

    // The module's hak archives, by name, in the order the server listed them.
    std::vector<CTavString> m_aHaks;
    // The player's selection groups.
    CQDCSelectionSet m_selectionSet;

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

    // A copy of the module's resource name.
    CTavString GetResourceName() const { return m_sResourceName; }

    // The offset of the camera's point of view above its target when the server names none.
    float m_afDefaultCameraOffset[3] = {0.0f, 0.0f, 1.8f};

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
    // The camera controller drives the engine camera's follow behaviour: which object it follows,
    // the three camera modes ("CameraMode" 0 turn-behind, 1 free, 2 close chase) with their limits,
    // turning behind the player, the conversation camera, the server's timed transitions, storing
    // and restoring the view, bumps and quakes, and the fog and clip distances of the area. Every
    // operation does nothing (answering 1 where an answer is due) while there is no engine camera
    // or no follow behaviour. Angles in degrees, distances in world units, dt in seconds.
public:
    static constexpr uint32_t kCameraNoObject = 0x7f000000;
    // The four camera limits (minimum and maximum distance, minimum and maximum pitch) that the
    // mode entry, the "unlockcamera" command and the server's camera messages share: the client's
    // when there is one, else a process-wide set.
    static float* CameraLimits();
    // Scene view angles A and B that the area's render pass reads, process-wide.
    static float s_fSceneViewAngleA;
    static float s_fSceneViewAngleB;

    // Follows the object's model; a_nPlacement nonzero places the camera anew at the next Update.
    void SetCameraTarget(uint32_t a_oidTarget, int32_t a_nPlacement = 0);
    void AddCameraPitchRate(float a_fRate);
    void AddCameraYawRate(float a_fRate);
    void AddCameraZoomRate(float a_fRate);
    void AdjustViewDistance(float a_fDelta);
    void MoveCamera(const Vector& a_vMove);
    void UpdateCameraShake(float a_fSeconds);
    void UpdateCamera(float a_fSeconds);
    // The zoom rate to apply after the walls had their say (see CollideCamera).
    float ApplyCameraCollision(float a_fSeconds, float a_fZoomRate);
    // Once a frame: a pending placement, fog and far clip, the module clock, the area, the camera.
    void Update(float a_fSeconds);
    // Kind 0 off, 1 focus on the speaker, 2 return to the saved view.
    void SetDialogCamera(int32_t a_nKind, uint32_t a_oidSpeaker);
    int UpdateDialogCamera(float a_fSeconds);
    // Speed is the server's whole number of degrees per second, at most 180.
    void SetCameraTransition(float a_fDistance, float a_fYaw, float a_fPitch, int32_t a_nSpeed);
    int UpdateCameraTransition(float a_fSeconds);
    void StoreCamera();
    void RestoreCamera();
    void StartCameraBump(uint32_t a_nDelayMs);
    void StartCameraQuake(uint32_t a_nDelayMs, uint32_t a_nDurationMs);
    // 1 when the value is reached (or nothing can be moved), 0 while moving.
    int ZoomCameraToward(float a_fTarget, float a_fSpeed, float a_fSeconds);
    int TurnCameraToward(float a_fTarget, float a_fSpeed, float a_fSeconds);
    int TiltCameraToward(float a_fTarget, float a_fSpeed, float a_fSeconds);
    void UpdateTurnBehindCamera(float a_fSeconds);
    void UpdateFreeCamera(float a_fSeconds);
    void UpdateChaseCamera(float a_fSeconds);
    // Automatic turning's common steps for modes 0 and 2: 1 with the player's facing and the
    // folded difference to turn by, 0 when no turn is due this frame.
    int WantsAutomaticTurn(const CQDCCreature& a_player, float a_fCameraYaw, float& r_fFacing, float& r_fDifference);
    // The camera mode option (1 without options).
    static uint8_t GetCameraModeOption();
    // The engine camera's follow behaviour, or null.
    CLumBehaviorCameraFollow* GetFollowBehavior() const;

    // ---- Camera collision and placement ----
    // Modes 0 and 1: pulls the camera in front of what stands between it and the player and lets
    // it out again when the view clears; answers the zoom rate to apply.
    float CollideCamera(float a_fSeconds, float a_fZoomRate);
    // Mode 2's own, without the zoom-out test.
    float CollideChaseCamera(float a_fSeconds, float a_fZoomRate);
    // Where the follow behaviour will put the camera after dt at zoom rate R; 0 without camera,
    // target object or model.
    int PredictCameraPosition(float a_fSeconds, float a_fZoomRate, Vector& r_vPosition);
    // A new target's first view: 1 with the yaw and pitch to take, 0 to stay behind the target.
    int PlaceCameraOnTarget(float a_fSeconds, float& r_fYaw, float& r_fPitch);
    // What one collision routine keeps between frames.
    struct CCameraCollisionState {
        Vector m_vFollowPoint{0.0f, 0.0f, 0.0f};
        float m_fRememberedDistance = 0.0f;
    };
    // Process-wide, one set per routine (modes 0 and 1 share one, mode 2 has its own).
    static CCameraCollisionState s_standardCollision;
    static CCameraCollisionState s_chaseCollision;

    uint32_t m_oidCameraTarget = kCameraNoObject;
    Vector m_vCameraTargetPoint{0.0f, 0.0f, 0.0f};
    Vector m_vCameraBaseOffset{0.0f, 0.0f, 1.0f};
    // The view copied every frame and put back on a new target; a distance of 0 means none.
    float m_fSavedCameraDistance = 0.0f;
    float m_fSavedCameraYaw = 0.0f;
    float m_fSavedCameraPitch = 0.0f;
    int32_t m_nCameraPlacement = 0;
    // Bit 1: the camera was moved by input or an automatic turn this frame (the input step clears it).
    uint32_t m_nCameraMoved = 0;
    int32_t m_bCameraTurning = 0;
    int32_t m_bCameraOverride = 0;
    int32_t m_bPlayerStanding = 1;
    // Written by client walking: 0, 1 or 2 from the direction of the last walk step.
    uint8_t m_nWalkDirectionClass = 0;
    float m_fInputPitchRate = 0.0f;
    float m_fInputYawRate = 0.0f;
    float m_fInputZoomRate = 0.0f;
    // The zoom rate the input step asks for this frame; the collision answers what is applied.
    float m_fPendingZoomRate = 0.0f;
    uint32_t m_oidDialogSpeaker = 0;
    float m_fDialogSavedDistance = 0.0f;
    float m_fDialogSavedYaw = 0.0f;
    uint8_t m_nDialogKind = 0;
    int32_t m_bDialogFocusComplete = 0;
    int32_t m_bDialogUserYaw = 0;
    int32_t m_bDialogUserZoom = 0;
    uint8_t m_nLastCameraMode = 255;
    int32_t m_bCameraModeChanged = 0;
    // Shakes: milliseconds left, delay, phase (0 rising, 1 falling).
    uint32_t m_nBumpRemaining = 0;
    uint32_t m_nBumpDelay = 0;
    int32_t m_nBumpPhase = 0;
    uint32_t m_nQuakeRemaining = 0;
    uint32_t m_nQuakeHalfPeriod = 0;
    uint32_t m_nQuakeDelay = 0;
    int32_t m_nQuakePhase = 0;
    float m_fTransitionDistance = 0.0f;
    float m_fTransitionYaw = 0.0f;
    float m_fTransitionPitch = 0.0f;
    float m_fTransitionSpeed = 0.0f;
    uint8_t m_nStoredCameraMode = 255;
    float m_fStoredCameraDistance = 0.0f;
    float m_fStoredCameraYaw = 0.0f;
    float m_fStoredCameraPitch = 0.0f;

    // ---- Module lists, day phase and hak order ----
    // The game master's object list, sorted by name as the server's records arrive.
    struct CQDCDMListEntry {
        uint32_t m_oidObject = kCameraNoObject;
        CTavString m_sName;
        CTavString m_sText;
    };
    // More records than any module holds; a larger count from the server is refused (count 0).
    static constexpr int32_t kMaxDMListEntries = 65536;
    void ResizeDMList(int32_t a_nCount);
    int InsertDMListEntry(uint32_t a_oidObject, const CTavString& a_sName, const CTavString& a_sText);
    // Phase 1 day, 2 night, 3 dawn, 4 dusk; the milliseconds set the module clock.
    void SetTimeOfDay(uint8_t a_nPhase, uint32_t a_nMilliseconds, int32_t a_bForce);
    // Puts the hak packs back on top of the search order, last listed first; 0 when one failed.
    int ReapplyHakPacks();
    std::unique_ptr<CQDCDMListEntry[]> m_aDMList;
    int32_t m_nDMListCount = 0;
    // ==== end ====

public:
    // Set by the headless test driver's fixed camera: the controller then leaves the camera, its
    // clip planes and the fog as the driver placed them, so that its pictures show that view.
    int32_t m_bFixedView = 0;
    // ---- What player control tells the camera ----
    // The direction class of the last walk (0, 1 or 2) that turning behind reads.
    void SetWalkDirectionClass(uint8_t a_nClass) { m_nWalkDirectionClass = a_nClass; }
    // The player walked or acted on an object: automatic turning behind resumes.
    void OnPlayerMoved() { m_bCameraOverride = 0; }
    void OnPlayerActed() { m_bCameraOverride = 0; }
    // A pending automatic turn is dropped (camera keys, distance jumps).
    void ClearCameraAutoTurn() { m_bCameraTurning = 0; }
    // The turn keys release the hold that the user's own camera moves put on turning behind.
    void ClearCameraTurnHold() { m_bCameraOverride = 0; }
    // Camera input this frame (bit 1 of the moved flags, which the input step clears).
    void MarkCameraMoved() { m_nCameraMoved |= 1u; }
};

// The client's later subsystems as far as the application object, its start-up and its frame
// reach them: the client module and its area, the GUI manager and the in-game GUI, the AI list,
// the mouse cursor table, the remote administration and the smaller services that start-up makes.
// Each class holds what the application calls today; the steps that build the subsystem complete
// the class in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavbase/tavstring.h"

class CQDClientAppInternal;

// The area the player is in.
class CQDCArea {
public:
    // The area becomes visible once its load screen has gone: sounds fade back in, the area's
    // ambient sounds start. Counted so that the frame's once-per-load-screen rule can be seen.
    void OnLoaded() { ++m_nLoadedSteps; }
    void ApplySecondStoryTiles(uint8_t a_nValue) { m_nSecondStoryTiles = a_nValue; }
    // The lighting is rebuilt at the next draw.
    void MarkLightingDirty() { m_bLightingDirty = 1; }
    void CreateSkybox() { m_bSkybox = 1; }
    void RemoveSkybox() { m_bSkybox = 0; }
    void SetRenderTilePathNodes(int32_t a_bOn) { m_bTilePathNodes = a_bOn; }
    // The area's main scene stops or resumes its animation for a pause.
    void SetScenePaused(int32_t a_bPaused) { m_bScenePaused = a_bPaused; }

    int32_t m_bScenePaused = 0;
    int32_t m_nLoadedSteps = 0;
    uint8_t m_nSecondStoryTiles = 0;
    int32_t m_bLightingDirty = 0;
    int32_t m_bSkybox = 0;
    int32_t m_bTilePathNodes = 0;
};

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
};

// The client's copy of the module of the current game; it owns its current area.
class CQDCModule {
public:
    CQDCModule() = default;
    ~CQDCModule() { delete m_pCurrentArea; }
    CQDCModule(const CQDCModule&) = delete;
    CQDCModule& operator=(const CQDCModule&) = delete;

    CQDCArea* GetCurrentArea() const { return m_pCurrentArea; }
    CQDCCameraControl* GetCamera() { return &m_camera; }
    // Replaces (and deletes) the current area.
    void SetCurrentArea(CQDCArea* a_pArea)
    {
        if (a_pArea != m_pCurrentArea) {
            delete m_pCurrentArea;
            m_pCurrentArea = a_pArea;
        }
    }

private:
    CQDCArea* m_pCurrentArea = nullptr;
    CQDCCameraControl m_camera;
};

// The GUI manager: updates and draws every panel once a frame.
class CGuiMan {
public:
    // One GUI step of a_fSeconds (the time-stop clock's step: the GUI runs through pauses).
    void Update(float a_fSeconds)
    {
        ++m_nUpdates;
        m_fLastStep = a_fSeconds;
    }
    void BuildScene() { m_bSceneBuilt = 1; }
    // Whether the GUI draws (off while a movie covers the screen).
    void SetDrawing(int32_t a_bDrawing) { m_bDrawing = a_bDrawing; }
    // The pointer model for the mouse mode (0 the system pointer, 1 the GUI's own).
    void ChoosePointer(int32_t a_nMouseMode) { m_nPointerMode = a_nMouseMode; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    void SetSize(int32_t a_nWidth, int32_t a_nHeight)
    {
        m_nWidth = a_nWidth;
        m_nHeight = a_nHeight;
    }
    // The window's client area changed size.
    void OnScreenResize(int32_t a_nWidth, int32_t a_nHeight) { SetSize(a_nWidth, a_nHeight); }
    // A key for the control with the keyboard focus: the key code, plus 0x100 for cursor and
    // editing keys, 0x16 for paste.
    void OnKeyDown(int32_t a_nKey) { m_aKeysDown.push_back(a_nKey); }
    // A typed character; 1 when a control with the keyboard focus took it.
    int OnChar(uint32_t a_nCharacter)
    {
        if (m_bTextFocus == 0) {
            return 0;
        }
        m_aCharacters.push_back(a_nCharacter);
        return 1;
    }
    // The object that holds the mouse capture lets it go.
    void ReleaseCapture() { m_bMouseCaptured = 0; }

    // The tooltip delays in microseconds: [0] the configured one, [1] the one in use.
    uint32_t m_anTooltipDelay[2] = {0, 0};
    int32_t m_nUpdates = 0;
    float m_fLastStep = 0.0f;
    int32_t m_bSceneBuilt = 0;
    int32_t m_bDrawing = 1;
    int32_t m_nPointerMode = -1;
    int32_t m_nWidth = 800;
    int32_t m_nHeight = 600;
    // A text control has the keyboard focus.
    int32_t m_bTextFocus = 0;
    int32_t m_bMouseCaptured = 0;
    std::vector<int32_t> m_aKeysDown;
    std::vector<uint32_t> m_aCharacters;
};

// The game master's object chooser of the in-game GUI; it animates with the engine frame time.
class CQDDMChooser {
public:
    void Update(float a_fSeconds) { m_fLastStep = a_fSeconds; }

    float m_fLastStep = 0.0f;
};

// The in-game GUI: the HUD and the panels of play.
class CQDGuiInGame {
public:
    ~CQDGuiInGame() { delete m_pDMChooser; }

    void CloseOpenPanels() { m_bPanelsClosed = 1; }
    void ReleasePanels() { m_bPanelsReleased = 1; }
    CQDDMChooser* GetDMChooser() const { return m_pDMChooser; }

    CQDDMChooser* m_pDMChooser = nullptr;
    int32_t m_bPanelsClosed = 0;
    int32_t m_bPanelsReleased = 0;
};

// The client objects that update every frame.
class CQDClientAIList {
public:
    explicit CQDClientAIList(CQDClientAppInternal* a_pOwner) : m_pOwner(a_pOwner) {}
    void Update() { ++m_nUpdates; }

    CQDClientAppInternal* m_pOwner;
    int32_t m_nUpdates = 0;
};

// The mouse pointer shapes by cursor id.
class CQDCMouseCursor {
public:
    void SetCursor(int32_t a_nCursorId) { m_nCursorId = a_nCursorId; }

    int32_t m_nCursorId = -1;
};

// The game master's remote administration of a server.
class CQDClientAdmin {};

// The client's half of a store, the quests of the journal and the journal itself, the quick-chat
// menu and the creature sound sets; start-up makes them so that the code reading them finds them made.
class CQDCStore {};
class CQDCJournalQuests {};
class CQDCJournal {};
class CQDQuickChatMenu {};
class CQDCSoundSetTable {
public:
    void Load() { m_bLoaded = 1; }

    int32_t m_bLoaded = 0;
};
class CQDCWalkMeshCache {};

// Profiling marks of the frame; recorded only while profiling is on.
struct CProfileMark {
    std::string m_sLabel;
    float m_fRed;
    float m_fGreen;
    float m_fBlue;
};
void ProfileMark(const char* a_pLabel, float a_fRed, float a_fGreen, float a_fBlue);
void SetProfiling(bool a_bOn);
// The marks recorded since profiling was switched on.
const std::vector<CProfileMark>& GetProfileMarks();

// The client's later subsystems as far as the application object, its start-up and its frame
// reach them: the client module and its area, the GUI manager and the in-game GUI, the AI list,
// the mouse cursor table, the remote administration and the smaller services that start-up makes.
// Each class holds what the application calls today; the steps that build the subsystem complete
// the class in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clientgui/chatwindow.h"
#include "clientgui/panel.h"
#include "clientworld/qdcanimbase.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDClientAppInternal;
class CPanel;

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
    // One animation step of a model drawn in the area's main scene: a paused scene holds the
    // models whose body part does not play through a pause.
    int AdvanceAnimation(CQDCAnimBase& r_anim, float a_fSeconds) const
    {
        return r_anim.Advance(a_fSeconds, m_bScenePaused);
    }
    // The highlight colours of the area's creatures on (1) or off (0).
    void SetObjectHighlights(int32_t a_bOn) { m_bObjectHighlights = a_bOn; }

    int32_t m_bScenePaused = 0;
    int32_t m_bObjectHighlights = 0;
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
    // Where the camera stands in the world and its orientation quaternion (x, y, z, w), as the
    // camera was last placed.
    const float* GetPosition() const { return m_aPosition; }
    const float* GetOrientation() const { return m_aOrientation; }
    float m_aPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_aOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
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
    // Replaces (and deletes) the current area.
    void SetCurrentArea(CQDCArea* a_pArea)
    {
        if (a_pArea != m_pCurrentArea) {
            delete m_pCurrentArea;
            m_pCurrentArea = a_pArea;
        }
    }

    // Adds the hak archives again, last listed first, so that they stay above archives added since
    // (the texture packs after a quality change); 0 when one could not be added.
    int AddHaksAgain();

    // The module's hak archives, by name, in the order the server listed them.
    std::vector<CTavString> m_aHaks;

private:
    CQDCArea* m_pCurrentArea = nullptr;
    CQDCCameraControl m_camera;
    CTavString m_sName;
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
    void ReleaseCapture() { m_pMouseCapture = nullptr; }

    // The panels that take the keys and the mouse before any other; null when none does.
    void SetKeyboardFocus(CPanel* a_pPanel) { m_pKeyboardFocus = a_pPanel; }
    CPanel* GetKeyboardFocus() const { return m_pKeyboardFocus; }
    void SetMouseCapture(CPanel* a_pPanel) { m_pMouseCapture = a_pPanel; }
    CPanel* GetMouseCapture() const { return m_pMouseCapture; }

    // Input that goes away with the window's focus (with the mouse capture): the right button the
    // GUI holds.
    void OnRightButtonUp() { ++m_nRightButtonUps; }
    void HideTooltip() { m_bTooltipShown = 0; }
    void ShowMousePointer() { m_bMousePointerShown = 1; }
    void HideMousePointer() { m_bMousePointerShown = 0; }
    // Every open panel, topmost first, gets the panel interface's last operation.
    void WalkOpenPanels() { ++m_nOpenPanelWalks; }

    // The tooltip delays in microseconds: [0] the configured one, [1] the one in use.
    uint32_t m_anTooltipDelay[2] = {0, 0};
    int32_t m_nRightButtonUps = 0;
    int32_t m_bTooltipShown = 0;
    int32_t m_bMousePointerShown = 0;
    int32_t m_nOpenPanelWalks = 0;
    int32_t m_nUpdates = 0;
    float m_fLastStep = 0.0f;
    int32_t m_bSceneBuilt = 0;
    int32_t m_bDrawing = 1;
    int32_t m_nPointerMode = -1;
    int32_t m_nWidth = 800;
    int32_t m_nHeight = 600;
    // A text control has the keyboard focus.
    int32_t m_bTextFocus = 0;
    std::vector<int32_t> m_aKeysDown;
    std::vector<uint32_t> m_aCharacters;
    CPanel* m_pKeyboardFocus = nullptr;
    CPanel* m_pMouseCapture = nullptr;
};

// The game master's object chooser of the in-game GUI; it animates with the engine frame time.
class CQDDMChooser {
public:
    void Update(float a_fSeconds) { m_fLastStep = a_fSeconds; }

    float m_fLastStep = 0.0f;
};

// The quick bar of the HUD: its mode buttons follow the modifier key held (0 none, 1 the first,
// 2 the second).
class CPanelQuickBar {
public:
    int RefreshModeButtons(int32_t a_nModifier)
    {
        m_nModeButtons = a_nModifier;
        return 1;
    }

    int32_t m_nModeButtons = -1;
};

// The object that lets the player pick the target of an order; the client keeps one at a time.
class CQDCTargetPicker {
public:
    virtual ~CQDCTargetPicker() = default;
};

// The in-game GUI: the HUD and the panels of play.
class CQDGuiInGame {
public:
    ~CQDGuiInGame()
    {
        delete m_pDMChooser;
        delete m_pQuickBar;
        delete m_pPartyInvitation;
    }
    void HideAllPanels() { m_bPanelsShown = 0; }
    void ShowAllPanels() { m_bPanelsShown = 1; }
    int32_t ArePanelsShown() const { return m_bPanelsShown; }

    void CloseOpenPanels() { m_bPanelsClosed = 1; }
    void ReleasePanels() { m_bPanelsReleased = 1; }
    CQDDMChooser* GetDMChooser() const { return m_pDMChooser; }
    // A line for the chat windows: its message type bit, the speaker's player id and a picture
    // shown beside it (flag 0 and an empty name for none). Lines that come before the HUD is ready
    // are dropped.
    void AddChatMessage(const CTavString& a_sText, uint32_t a_nType, int32_t a_nPlayerId, int32_t a_bPortrait,
                        const CResRef& a_cPortrait)
    {
        if (m_bReady == 0) {
            return;
        }
        m_chatWindow.AddLine({a_sText, a_nType, a_nPlayerId, a_bPortrait, a_cPortrait});
    }
    CGuiChatWindow& GetChatWindow() { return m_chatWindow; }
    int32_t IsReady() const { return m_bReady; }
    // The HUD's sign that the player's own creature stands still in a pause.
    void ShowPauseIndicator(int32_t a_bShown) { m_bPauseIndicatorShown = a_bShown != 0 ? 1 : 0; }
    // A pause kind switched on or off: notice 2 the game pause, 4 the time stop; the notices that
    // are on are kept as bits.
    void OnPauseNotice(uint32_t a_nNotice, int32_t a_bOn)
    {
        m_nPauseNotices = a_bOn != 0 ? (m_nPauseNotices | a_nNotice) : (m_nPauseNotices & ~a_nNotice);
    }

    CQDDMChooser* m_pDMChooser = nullptr;
    // The party invitation ("PARTY_INVITATION") while one is shown; null otherwise.
    CPanel* m_pPartyInvitation = nullptr;
    int32_t m_bPanelsClosed = 0;
    int32_t m_bPanelsReleased = 0;
    // Set once the HUD of a game is built; chat lines are shown only from then on.
    int32_t m_bReady = 0;
    int32_t m_bPanelsShown = 1;
    CPanelQuickBar* m_pQuickBar = nullptr;
    CGuiChatWindow m_chatWindow;
    int32_t m_bPauseIndicatorShown = 0;
    uint32_t m_nPauseNotices = 0;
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

// The game master's remote administration of a server: the server's replies ('S' and the text).
class CQDClientAdmin {
public:
    void HandleReply(const uint8_t* a_pBytes, uint32_t a_nCount)
    {
        m_sLastReply.assign(reinterpret_cast<const char*>(a_pBytes) + 1, a_nCount > 0 ? a_nCount - 1 : 0);
        ++m_nReplies;
    }

    std::string m_sLastReply;
    uint32_t m_nReplies = 0;
};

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

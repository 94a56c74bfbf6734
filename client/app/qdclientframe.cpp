// One frame of the game client: the clocks, the network pump, input, objects, camera, GUI and the
// requests other code left for the next frame. While the server loads a module the frame shrinks
// to the network pump and the loading screen.
#include <cmath>
#include <cstdio>
#include <memory>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientconnection.h"
#include "clientapp/qdclientoptions.h"
#include "clientfrontend/guilogosequence.h"
#include "clientfrontend/qdfrontend.h"
#include "clienthud/panelloadscreen.h"
#include "clientgui/panelok.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineclock.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "serverapp/qdappmanager.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"

namespace client_frame {

constexpr uint8_t kPaused = 1;
constexpr uint8_t kTimeStop = 2;
constexpr float kMicrosecond = 0.000001f;
constexpr int kLookupResolved = 1;
constexpr int kLookupRunning = 2;

constexpr int32_t kLoadKindLoad = 1;
constexpr int32_t kLoadKindSave = 2;
constexpr int32_t kLoadKindJoin = 3;
constexpr uint32_t kTitleStarting = 68659;
constexpr uint32_t kTitleSaving = 66236;
constexpr uint32_t kTitleLoading = 66224;
constexpr uint32_t kTitleJoining = 66235;
constexpr uint32_t kGeneralLoadFailure = 60095;
constexpr float kLoadingFrameSeconds = 1.0f / 30.0f;
// The load screen's fade is one millionth of a second; a fade that never ends must not hold the load.
constexpr int kMaxFadeFrames = 90;
constexpr int32_t kDefaultCursor = 1;

CTavString TalkText(uint32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
        if (g_pTlkTable->Fetch(a_nStrRef, l_result) != 0) {
            return l_result.m_sText;
        }
    }
    return CTavString();
}

// The area's own entry leaves the game object array; the area object stays the module's.
void TakeAreaOutOfObjects(CQDCArea* a_pArea)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pObjects = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pEntry = nullptr;
    if (l_pObjects != nullptr &&
        l_pObjects->GetGameObject(a_pArea->m_idSelf, l_pEntry) == CQDGameObjectArray::RESULT_OK &&
        l_pEntry != nullptr && l_pEntry->AsClientObject() == nullptr) {
        l_pObjects->Delete(a_pArea->m_idSelf, l_pEntry);
    }
}

float SecondsOfLastStep(const CQDWorldTimer* a_pTimer)
{
    return a_pTimer != nullptr ? static_cast<float>(a_pTimer->GetMicrosecondsSinceUpdate()) * kMicrosecond : 0.0f;
}

}  // namespace client_frame

void CQDClientApp::UpdateLoadScreen()
{
    using namespace client_frame;
    CQDClientAppInternal& r_in = *m_pInternal;
    CQDLoadSaveRequest* l_pRecord = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
    if (l_pRecord == nullptr) {
        return;
    }
    const int32_t l_nKind = l_pRecord->m_nKind;
    // 1. A new load: the load screen for its kind, shown fully before the load goes on.
    if (l_pRecord->m_bStarted != 0) {
        CPanelLoadScreen* l_pScreen = ShowLoadScreen(l_nKind, CTavString(), 0);
        l_pScreen->m_fProgressPercent = 0.0f;
        l_pScreen->m_sTitle = TalkText(l_nKind == kLoadKindSave ? kTitleSaving : kTitleStarting);
        // ---- load screen ----
        // The GUI does not update during these frames: they run the screen's fade themselves.
        for (int i = 0; i < kMaxFadeFrames && !l_pScreen->IsOver(); ++i) {
            DrawLoadingFrame(kLoadingFrameSeconds, 0, 0);
            if (GetLoadScreen() != l_pScreen || l_pScreen->RunFade(kLoadingFrameSeconds) == 0) {
                break;
            }
        }
        // ---- end load screen ----
        l_pRecord->m_bStarted = 0;
    }
    // 2. On its way.
    if (l_pRecord->m_bFinished == 0) {
        if (CPanelLoadScreen* l_pScreen = GetLoadScreen()) {
            if (l_nKind == kLoadKindLoad || l_nKind == kLoadKindJoin) {
                l_pScreen->m_sTitle = TalkText(l_nKind == kLoadKindLoad ? kTitleLoading : kTitleJoining);
            }
            if (l_pRecord->m_nStepCount > 0) {
                l_pScreen->m_fProgressPercent = static_cast<float>(
                    static_cast<int64_t>(l_pRecord->m_nStepsDone) * 100 / l_pRecord->m_nStepCount);
            }
        }
        return;
    }
    // 3. Done. A join's screen stays up in a game of this process: the area load takes it over.
    const bool l_bNetworked = g_pAppManager->m_bMultiplayer;
    if (l_nKind != kLoadKindJoin || l_bNetworked) {
        HideLoadScreen();
        r_in.SetActive(1);
        // The screen hid the game's panels and goes without its completion, which shows them: after
        // a save the game goes on, so they come back here.
        if (l_nKind == kLoadKindSave && r_in.m_pGuiInGame != nullptr) {
            r_in.m_pGuiInGame->ShowAll();
        }
    }
    l_pRecord->m_bPending = 0;
    l_pRecord->m_bStarted = 0;
    l_pRecord->m_bFinished = 0;
    l_pRecord->m_nKind = CQDLoadSaveRequest::kNone;
    if (GetClientProgram().m_pGuiMan != nullptr) {
        GetClientProgram().m_pGuiMan->ShowMousePointer();
    }
    const int32_t l_nCode = r_in.m_nEndOfLoadCode;
    if (l_nCode != 0) {
        SetNewModuleName(CTavString());
        SetNewDMModuleName(CTavString());
        SetTestModule(0);
        ReturnToMainMenu();
        // The table has no text for some codes: those show the general failure.
        uint32_t l_nStrRef = GetEndOfLoadStrRef(l_nCode);
        if (l_nStrRef == 0) {
            l_nStrRef = kGeneralLoadFailure;
        }
        ShowShellMessage(l_nStrRef);
        r_in.m_nEndOfLoadCode = 0;
    }
}

void CQDClientApp::ShowShellMessage(uint32_t a_nStrRef)
{
    CQDClientAppInternal& r_in = *m_pInternal;
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    if (r_in.m_pShellMessagePanel != nullptr) {
        if (l_pGui != nullptr) {
            l_pGui->RemoveTopPanel(r_in.m_pShellMessagePanel.get());
        }
        r_in.m_pShellMessagePanel->SetDoneCallback(nullptr, nullptr);
    }
    r_in.m_pShellMessagePanel.reset(new CPanelOk(a_nStrRef));
    if (l_pGui != nullptr) {
        r_in.m_pShellMessagePanel->OpenOnTop();
    } else {
        r_in.m_pShellMessagePanel->Open();
    }
}

void CQDClientApp::ReturnToMainMenu()
{
    using namespace client_frame;
    CQDClientAppInternal& r_in = *m_pInternal;
    CQDClientProgram& r_program = GetClientProgram();
    // 1. Once at a time, behind the black overlay.
    if (r_in.m_bGameEndGuard != 0) {
        return;
    }
    ++r_in.m_nReturnsToMainMenu;
    ShowOverlayPanel(CTavString("PNL_PRE_BLACK"));
    r_in.m_bGameEndGuard = 1;

    // 2. The player chose to quit: the frame ends the program.
    if (r_in.m_abQuitFlags[1] != 0) {
        r_in.m_abQuitFlags[0] = 1;
    }

    // Why the game ends, told before the disconnect: a connection that timed out, or one the
    // server ended (with its reason, when it gave one). The player's own leave notes nothing.
    const int32_t l_nDisconnectText = r_in.m_pNetworkLayer != nullptr ? r_in.m_pNetworkLayer->GetDisconnectText() : 0;
    if (r_in.m_bServerConnectionLost != 0) {
        NoteEnding(
            kClientExitConnectionLost,
            EndingText(static_cast<uint32_t>(l_nDisconnectText != 0 ? l_nDisconnectText : kNetTextConnectionLost)));
    } else if (l_nDisconnectText != 0) {
        NoteEnding(kClientExitServerEnded, EndingText(static_cast<uint32_t>(l_nDisconnectText)));
    } else if (r_in.m_bDisconnectMessage != 0) {
        NoteEnding(kClientExitServerEnded, CTavString("The server ended the connection."));
    }
    r_in.m_bServerConnectionLost = 0;
    r_in.m_bDisconnectMessage = 0;

    // The game's questions and messages on top (a store's confirmation, a split stack) are
    // cancelled with the game they belong to; a move to another server under way keeps its own,
    // which lead on to the next game.
    const bool l_bMoving = r_in.m_pConnection != nullptr && r_in.m_pConnection->GetState() != CQDClientConnection::kIdle;
    if (r_program.m_pGuiMan != nullptr && !l_bMoving) {
        r_program.m_pGuiMan->CancelTopPanels();
    }

    // 3. The connection and the game's own server.
    if (r_in.m_pNetworkLayer != nullptr) {
        r_in.m_pNetworkLayer->DisconnectFromServer();
    }
    if (r_in.m_pFrontEnd != nullptr) {
        r_in.m_pFrontEnd->EndGame();
    } else if (g_pAppManager != nullptr) {
        g_pAppManager->DestroyServerApp();
    }

    // 4. The module with its area.
    bool l_bHadArea = false;
    if (r_in.m_pModule != nullptr) {
        if (CQDCArea* l_pArea = r_in.m_pModule->GetCurrentArea()) {
            l_bHadArea = true;
            TakeAreaOutOfObjects(l_pArea);
            if (r_in.m_pGuiInGame != nullptr) {
                r_in.m_pGuiInGame->HideAll();
            }
            l_pArea->UnloadArea();
        }
        ClearGame();
    }

    // 5-6. Cutscene mode; the screen-edge turn as the player last set it.
    if (r_in.m_nCutsceneMode != 0) {
        r_in.SetCutsceneMode(0, 0);
    }
    if (r_in.m_pOptions != nullptr && g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) {
        CTavString l_sValue;
        if (g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdvplayer.ini"), CTavString("Control Options"),
                                             CTavString("Enable ScreenEdgeCameraTurn"))) {
            r_in.m_pOptions->m_bScreenEdgeCameraTurn = l_sValue.AsINT() != 0 ? 1 : 0;
        }
    }

    // 7. The HUD of the game goes; a redraw walks the open panels; the play-module panel goes.
    if (l_bHadArea && r_in.m_pGuiInGame != nullptr) {
        r_in.m_pGuiInGame->Teardown();
        r_in.m_pGuiInGame->ShowAll();
    }
    if (r_in.m_bRedrawRequest != 0 && r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->WalkOpenPanels();
    }
    DeletePlayModulePanel();

    // 8. A client started for one server ends with its game, with the status of why it ended;
    // otherwise the main menu.
    if (r_in.m_pConnectTarget != nullptr) {
        QuitWithEnding();
    } else if (r_in.m_abQuitFlags[1] == 0) {
        ShowMainMenu();
        if (g_pTavSound != nullptr) {
            g_pTavSound->FadeInAll();
        }
        r_in.m_bPlayMainTheme = 1;
        r_in.PlayMainTheme();
        EnableTextureAnimation();
        if (r_in.m_nLoadScreenKind != 0) {
            HideLoadScreen();
            CQDLoadSaveRequest* l_pRecord = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
            if (l_pRecord != nullptr) {
                // The request of the game that ended goes whole: one still pending (a return outside
                // a frame, before the frame ended the save) holds every later frame in the loading
                // frame, and the next game's load request never leaves the client.
                l_pRecord->m_bPending = 0;
                l_pRecord->m_bFinished = 0;
                l_pRecord->m_bStarted = 0;
                l_pRecord->m_nKind = CQDLoadSaveRequest::kNone;
            }
            if (r_program.m_pGuiMan != nullptr) {
                r_program.m_pGuiMan->ShowMousePointer();
            }
        }
        if (r_in.m_pMouseCursor != nullptr) {
            r_in.m_pMouseCursor->SetCursor(kDefaultCursor, 0, 1, 0);
        }
        const int32_t l_nReason = r_in.m_pNetworkLayer != nullptr ? r_in.m_pNetworkLayer->GetDisconnectText() : 0;
        if (l_nReason != 0) {
            if (r_program.m_pGuiMan != nullptr) {
                r_program.m_pGuiMan->ShowMousePointer();
            }
            ShowShellMessage(static_cast<uint32_t>(l_nReason));
            r_in.m_pNetworkLayer->SetDisconnectText(0);
        }
        // The player goes on from the main menu: the next game's ending is its own.
        ForgetEnding();
    }

    // 9.
    DeleteOverlayPanel();
    r_in.m_bGameEndGuard = 0;
    r_in.m_bRedrawRequest = 0;
}

void CQDClientApp::UpdateCameraFromInput()
{
    constexpr float kPitchStep = 75.0f;
    constexpr float kTurnStep = 75.0f;
    constexpr float kTurnNudge = 25.0f;
    constexpr float kZoomStep = 7.5f;
    constexpr float kFurtherStep = 7.5f;
    constexpr float kBoxExpansionPerUnit = 0.013333334f;
    constexpr int32_t kDragPixels = 40;
    // Degrees a second a pixel of the drag turns (across) and tilts (up and down) the camera by.
    constexpr float kDragYaw = -15.0f;
    constexpr float kDragPitch = 11.25f;
    CQDClientAppInternal& r_in = *m_pInternal;
    ++r_in.m_nCameraUpdates;
    CQDClientProgram& r_program = GetClientProgram();
    if (r_in.m_pModule == nullptr || r_program.m_pInput == nullptr) {
        return;
    }
    CQDCCameraControl& r_camera = *r_in.m_pModule->GetCamera();
    int32_t* l_pHeld = r_program.m_pInput->GetKeyState();
    const float l_fSeconds = client_frame::SecondsOfLastStep(r_in.m_pWorldTimer);

    // Pitch: a held pitch-up stops by itself once the pitch enters the 65 to 70 degree band.
    if (l_pHeld[9]) {
        r_in.m_fCameraPitchImpulse -= kPitchStep;
    }
    if (l_pHeld[8]) {
        r_in.m_fCameraPitchImpulse += kPitchStep;
        const float l_fPitch = r_camera.GetPitch();
        const int32_t l_bWasLatched = r_in.m_bPitchLatch;
        if (l_fPitch >= 65.0f && l_fPitch <= 70.0f) {
            r_in.m_bPitchLatch = 1;
            if (!l_bWasLatched) {
                l_pHeld[8] = 0;
            }
        } else {
            r_in.m_bPitchLatch = 0;
        }
    }
    r_camera.AddPitchImpulse(r_in.m_fCameraPitchImpulse);

    // Turn.
    if (l_pHeld[4]) {
        r_in.m_fCameraTurnImpulse += kTurnStep;
    }
    if (l_pHeld[5]) {
        r_in.m_fCameraTurnImpulse -= kTurnStep;
        r_in.m_bTurnLeftStep = 0;
        r_in.m_bTurnRightStep = 0;
    }
    if (r_in.m_bTurnLeftStep) {
        r_in.m_fCameraTurnImpulse += kTurnNudge;
    } else if (r_in.m_bTurnRightStep) {
        r_in.m_fCameraTurnImpulse -= kTurnNudge;
    }
    const float l_fTurnSpeed = r_in.m_pOptions != nullptr ? r_in.m_pOptions->m_fCameraTurnSpeed : 1.0f;
    r_camera.AddTurnImpulse(r_in.m_fCameraTurnImpulse * l_fTurnSpeed);

    // Zoom.
    if (l_pHeld[6]) {
        r_in.m_fCameraZoomImpulse += kZoomStep;
        r_in.m_bTurnLeftStep = 0;
        r_in.m_bTurnRightStep = 0;
    }
    if (l_pHeld[7]) {
        r_in.m_fCameraZoomImpulse -= kZoomStep;
    }
    if (r_in.m_fCameraZoomImpulse != 0.0f) {
        r_in.m_bCameraChanged = 1;
    }

    // Picking boxes grow with the camera's distance.
    const float l_fExpansion = r_camera.GetDistance() * kBoxExpansionPerUnit;
    char l_aCommand[128];
    std::snprintf(l_aCommand, sizeof(l_aCommand), "g_HitCheckBoxExpansion %f %f %f", static_cast<double>(l_fExpansion),
                  static_cast<double>(l_fExpansion), static_cast<double>(l_fExpansion));
    RunConsoleCommand(l_aCommand);

    if (l_pHeld[10]) {
        r_camera.MoveFurtherAxis(-kFurtherStep * l_fSeconds);
    }
    if (l_pHeld[11]) {
        r_camera.MoveFurtherAxis(kFurtherStep * l_fSeconds);
    }
    // The middle button's drag of this frame. The camera that follows the player turns round
    // him by the pixels across and tilts by the pixels up and down: it always looks at him, so
    // the drag moves where it looks from. A camera that follows nothing moves with the drag.
    const bool l_bFollows = r_in.m_pModule->GetFollowBehavior() != nullptr;
    const float l_fDragYaw = l_bFollows ? static_cast<float>(r_in.m_nCameraDragX) * kDragYaw : 0.0f;
    const float l_fDragPitch = l_bFollows ? static_cast<float>(r_in.m_nCameraDragY) * kDragPitch : 0.0f;
    r_camera.AddTurnImpulse(l_fDragYaw);
    r_camera.AddPitchImpulse(l_fDragPitch);
    if (!l_bFollows) {
        const float l_fDragX = static_cast<float>(r_in.m_nCameraDragX) * r_camera.ScreenToWorldX(kDragPixels);
        const float l_fDragY = static_cast<float>(r_in.m_nCameraDragY) * r_camera.ScreenToWorldY(kDragPixels);
        r_camera.MoveTarget(l_fDragX, l_fDragY);
        r_in.m_pModule->MoveCamera(Vector{l_fDragX, l_fDragY, 0.0f});
    }
    if (r_in.m_nCameraDragX != 0 || r_in.m_nCameraDragY != 0) {
        r_in.m_bCameraChanged = 1;
    }
    r_in.m_nCameraDragX = 0;
    r_in.m_nCameraDragY = 0;

    r_camera.Advance(l_fSeconds);
    const float l_fLeft = r_camera.ApplyZoom(r_in.m_fCameraZoomImpulse);
    if (std::fabs(l_fLeft) > 0.0001f) {
        r_camera.ApplyZoom(l_fLeft);
    }
    // The module's camera controller takes the same rates; the zoom waits for the collision of
    // the camera's frame, which decides how much of it is applied.
    r_in.m_pModule->AddCameraPitchRate(r_in.m_fCameraPitchImpulse + l_fDragPitch);
    r_in.m_pModule->AddCameraYawRate(r_in.m_fCameraTurnImpulse * l_fTurnSpeed + l_fDragYaw);
    r_in.m_pModule->m_fPendingZoomRate = r_in.m_fCameraZoomImpulse;

    r_in.m_fCameraZoomImpulse = 0.0f;
    r_in.m_fCameraTurnImpulse = 0.0f;
    r_in.m_fCameraPitchImpulse = 0.0f;
    if (r_in.m_bCameraChanged) {
        r_in.WriteCaptureCameraRecord(r_camera.GetDistance(), r_camera.GetPitch(), r_camera.GetYaw());
    }
    r_in.m_bCameraChanged = 0;
}

void CQDClientAppInternal::PlaceSoundListener(const float a_aCreature[3], const float a_aCamera[3],
                                              const float a_aQuaternion[4])
{
    constexpr float kEarHeight = 1.8f;
    constexpr float kTowardCamera = 1.0f / 6.0f;
    if (g_pTavSound == nullptr) {
        return;
    }
    const float l_aEar[3] = {a_aCreature[0], a_aCreature[1], a_aCreature[2] + kEarHeight};
    float l_aPosition[3];
    for (int i = 0; i < 3; ++i) {
        l_aPosition[i] = l_aEar[i] + (a_aCamera[i] - l_aEar[i]) * kTowardCamera;
    }
    const float l_fX = a_aQuaternion[0];
    const float l_fY = a_aQuaternion[1];
    const float l_fZ = a_aQuaternion[2];
    const float l_fW = a_aQuaternion[3];
    const float l_aAxisY[3] = {2.0f * (l_fX * l_fY - l_fW * l_fZ), 1.0f - 2.0f * (l_fX * l_fX + l_fZ * l_fZ),
                               2.0f * (l_fY * l_fZ + l_fW * l_fX)};
    const float l_aAxisZ[3] = {2.0f * (l_fX * l_fZ + l_fW * l_fY), 2.0f * (l_fY * l_fZ - l_fW * l_fX),
                               1.0f - 2.0f * (l_fX * l_fX + l_fY * l_fY)};
    g_pTavSound->SetListenerPosition(l_aPosition[0], l_aPosition[1], l_aPosition[2]);
    g_pTavSound->SetListenerOrientation(-l_aAxisZ[0], -l_aAxisZ[1], -l_aAxisZ[2], l_aAxisY[0], l_aAxisY[1],
                                        l_aAxisY[2]);
}

void CQDClientApp::UpdateSoundListener()
{
    CQDClientAppInternal& r_in = *m_pInternal;
    ++r_in.m_nSoundListenerUpdates;
    CQDCCreature* l_pCreature = r_in.m_pModule != nullptr ? GetClientCreature(r_in.m_nPlayerCreatureId) : nullptr;
    if (l_pCreature != nullptr) {
        const CQDCCameraControl& r_camera = *r_in.m_pModule->GetCamera();
        const Vector& r_position = l_pCreature->GetPosition();
        const float l_aCreature[3] = {r_position.x, r_position.y, r_position.z};
        CQDClientAppInternal::PlaceSoundListener(l_aCreature, r_camera.GetPosition(), r_camera.GetOrientation());
    }
    // The sound system's frame runs in every frame, with or without a module.
    if (g_pTavSound != nullptr) {
        g_pTavSound->Update();
    }
}

int CQDClientApp::MainLoop()
{
    using namespace client_frame;
    CQDClientAppInternal& r_in = *m_pInternal;
    CQDClientProgram& r_program = GetClientProgram();

    // 1. Clocks: the world stands during a pause or a time stop, the pause clock during a time stop.
    // A played-back capture's fixed clock counts the frames that can play its records: a loading
    // frame plays none, and how many of them a load takes depends on the machine, so they leave it.
    CQDLoadSaveRequest* l_pLoad = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
    const bool l_bLoadingFrame = l_pLoad != nullptr && l_pLoad->m_bPending == 1;
    if ((r_in.m_nPauseFlags & (kPaused | kTimeStop)) == 0 && r_in.m_pWorldTimer != nullptr &&
        !(l_bLoadingFrame && IsPlayingBackInput())) {
        r_in.m_pWorldTimer->Update();
    }
    if ((r_in.m_nPauseFlags & kTimeStop) == 0 && r_in.m_pPauseTimer != nullptr) {
        r_in.m_pPauseTimer->Update();
    }
    if (r_in.m_pTimeStopTimer != nullptr) {
        r_in.m_pTimeStopTimer->Update();
    }

    // 2. The loading frame.
    if (l_bLoadingFrame) {
        if (!IsPlayingBackInput() && r_in.m_pNetworkLayer != nullptr) {
            r_in.m_pNetworkLayer->ProcessReceivedPackets(true);
            r_in.m_pNetworkLayer->UpdateTimers(kNetSideClient);
        }
        UpdateLoadScreen();
        if (l_pLoad->m_bPending != 0) {
            DrawLoadingFrame(1.0f / 30.0f, 1, 1);
            return r_in.m_abQuitFlags[0] != 0 && r_in.m_abQuitFlags[1] != 0 ? 1 : 0;
        }
    }

    // 3-4. Engine frame time; the resource manager's asynchronous reading.
    r_program.m_fEngineFrameTime = SecondsOfLastStep(r_in.m_pWorldTimer);
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->CompleteAsyncRead();
    }
    // The engine's frame starts: its clock runs on real time, through pauses, and the fades,
    // particles and texture animations of what is drawn this frame step by it.
    UpdateEngineClock();

    // 5-6. Input; the network.
    ProfileMark("Start input processing", 0.0f, 1.0f, 1.0f);
    r_in.ProcessInput();
    ProfileMark("End input processing", 0.0f, 1.0f, 0.0f);
    if (!IsPlayingBackInput() && r_in.m_pNetworkLayer != nullptr) {
        r_in.m_pNetworkLayer->ProcessReceivedPackets(true);
        r_in.m_pNetworkLayer->UpdateTimers(kNetSideClient);
    }

    // 7. The master server's address: asked again every frame while the lookup runs.
    if (r_in.m_nMasterServerLookup != 0 && r_in.m_pNetworkLayer != nullptr) {
        uint32_t l_nAddress = 0;
        const int l_nState = r_in.m_pNetworkLayer->PollHostLookup(l_nAddress);
        if (l_nState != kLookupRunning) {
            if (l_nState == kLookupResolved) {
                r_in.m_pNetworkLayer->SetMasterServerAddress(l_nAddress, CQDOnlineServices::GetMasterServerPort());
            }
            // ---- sign-in ----
            // With the master server's address known the sign-in talks to it; without it the
            // player goes on without the online service, also after an earlier lookup succeeded.
            if (r_in.m_pOnlineServices != nullptr) {
                r_in.m_pOnlineServices->SetEnabled(l_nState == kLookupResolved ? 1 : 0);
            }
            // ---- end sign-in ----
            r_in.m_bMasterServerAvailable = l_nState == kLookupResolved ? 1 : 0;
            r_in.m_pNetworkLayer->CancelHostLookup();
            r_in.m_nMasterServerLookup = 0;
        }
    }

    // The module's dawn or dusk goes on with the game's time; a module with its camera and area
    // moves its clock in its own frame below.
    const bool l_bModuleFrame =
        r_in.m_pModule != nullptr && r_in.m_pModule->HasCamera() != 0 && r_in.m_pModule->GetCurrentArea() != nullptr;
    if (r_in.m_pModule != nullptr && !l_bModuleFrame && (r_in.m_nPauseFlags & (kPaused | kTimeStop)) == 0) {
        r_in.m_pModule->AdvanceTransition(r_program.m_fEngineFrameTime);
    }

    // 8. The current area.
    CQDCArea* l_pArea = r_in.m_pModule != nullptr ? r_in.m_pModule->GetCurrentArea() : nullptr;
    if (l_pArea != nullptr) {
        if (r_in.m_bAreaLoadedLatch == 0 && r_in.m_bLoadScreenUp != 0) {
            r_in.m_bAreaLoadedLatch = 1;
        } else if (r_in.m_bAreaLoadedLatch == 1 && r_in.m_bLoadScreenUp == 0) {
            l_pArea->OnLoaded();
            r_in.m_bAreaLoadedLatch = 0;
        }
        // The scene keeps the player's creature in focus: its lights are gathered round it and the
        // doors between it and the camera fade.
        if (Scene* l_pScene = l_pArea->GetLoadedScene()) {
            if (CQDCCreature* l_pPlayer = GetClientCreature(r_in.m_nPlayerCreatureId)) {
                l_pScene->SetFocus(l_pPlayer->GetPosition());
            }
        }
        if (!IsPlayingBackInput()) {
            UpdateCameraFromInput();
        }
        ProfileMark("Start UpdateState", 0.5f, 0.5f, 0.5f);
        if (r_in.m_pAIList != nullptr) {
            r_in.m_pAIList->UpdateObjects();
        }
        // The module's own frame work advances its area: weather, day and night, ambience and the
        // scene's animations.
        if (l_bModuleFrame) {
            // A new target's placement, fog and far clip from the area, the clock, then the area.
            r_in.m_pModule->Update(r_program.m_fEngineFrameTime);
        } else {
            l_pArea->UpdateArea(GetFrameTime());
        }
        // The world is drawn before the GUI goes over it; only a client with a window draws.
        if (r_program.m_pRenderWindow != nullptr && IsMoviePlaying() == 0) {
            r_in.m_pModule->DrawView(r_program.m_pRenderWindow->GetClientWidth(),
                                     r_program.m_pRenderWindow->GetClientHeight());
        }
    }

    // 9. The GUI steps on the time-stop clock, so it runs on through pauses and time stops.
    ProfileMark("Guiman update start", 1.0f, 1.0f, 0.0f);
    if (r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->Update(SecondsOfLastStep(r_in.m_pTimeStopTimer));
    }
    // ---- load screen ----
    // The load screen fades in the GUI's update and ends itself once the area and the player are
    // in; without a GUI manager nothing else steps it.
    if (r_program.m_pGuiMan == nullptr && m_pLoadScreen != nullptr) {
        m_pLoadScreen->Update(SecondsOfLastStep(r_in.m_pTimeStopTimer));
    }
    // ---- end load screen ----
    ProfileMark("Guiman update end", 0.0f, 1.0f, 0.0f);

    // 10. The connection state machine; the front end's panels take their step with the GUI.
    if (r_in.m_pConnection != nullptr) {
        r_in.m_pConnection->Update();
    }
    if (r_in.m_pFrontEnd != nullptr) {
        r_in.m_pFrontEnd->Update();
    }

    // 11-12. The game master's chooser; the sound listener.
    if (r_in.m_pGuiInGame != nullptr && r_in.m_pGuiInGame->GetDMChooser() != nullptr) {
        r_in.m_pGuiInGame->GetDMChooser()->Update(r_program.m_fEngineFrameTime);
    }
    if (r_program.m_pSound != nullptr) {
        UpdateSoundListener();
    }
    // A keepalive that fell due while this frame took in its records or drew goes now rather than
    // a frame later: a long frame (a flood of adds, a busy machine) would otherwise add its whole
    // length to the silence the server sees.
    if (!IsPlayingBackInput() && r_in.m_pNetworkLayer != nullptr) {
        r_in.m_pNetworkLayer->SendDueKeepalives();
    }

    // 13-14. The requests of the last frame: the flag goes first, so a request made while it is
    // carried out waits for the next frame.
    if (r_in.m_bScreenshotRequested != 0) {
        r_in.m_bScreenshotRequested = 0;
        SaveScreenshot(r_in.m_sScreenshotName, 0);
    }
    if (r_in.m_bReturnRequested != 0) {
        r_in.m_bReturnRequested = 0;
        ReturnToMainMenu();
        // The game asked for its campaign's end: the ending plays over the main menu.
        if (r_in.m_pConnectTarget == nullptr && r_in.m_abQuitFlags[1] == 0 && !GetEndGameMovie().IsEmpty()) {
            StartClosingSequence();
        }
    }

    return r_in.m_abQuitFlags[0] != 0 && r_in.m_abQuitFlags[1] != 0 ? 1 : 0;
}

void CQDClientApp::RunMainLoopStep(float a_fSeconds, int32_t a_bDraw)
{
    // The received packets wait for the frame after the load: the load runs inside the handling
    // of one of them, and the network layer takes no packets while it hands one over.
    DrawLoadingFrame(a_fSeconds, 0, a_bDraw != 0 ? 0 : 1);
    if (m_mainLoopStepObserver) {
        m_mainLoopStepObserver(a_bDraw);
    }
}

bool CQDClientApp::IsHostingMultiplayer() const
{
    return g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr && g_pAppManager->m_bMultiplayer;
}

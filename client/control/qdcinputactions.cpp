// Input actions: every key, button, axis and wheel event reaches the game as an action number and
// a value. The dispatcher filters them in modal situations, hands pointer and button actions to the
// picking code and the GUI, and maps the rest to their commands.
#include <charconv>
#include <cstdio>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelradialmenu.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/windowcursor.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavinput/tavinput.h"

namespace qdc_input_actions {

// The held-state entries of the input's key-state array.
constexpr int kStateShift = 2;
// Index into the array returned by the input's GetKeyState. Actions 21 and 22 both write this
// entry, and SelectQuickBar reads it.
constexpr int kStateControl = 3;
constexpr int kStateYawPlus = 4;
constexpr int kStateYawMinus = 5;
constexpr int kStateZoomPlus = 6;
constexpr int kStateZoomMinus = 7;
constexpr int kStatePitchPlus = 8;
constexpr int kStatePitchMinus = 9;

constexpr uint32_t kRepeatDelay = 200000;
// The longer of two delays given to the creature at a select event, used while the network layer
// still has frames waiting.
constexpr uint32_t kRepeatDelayWaiting = 750000;
constexpr float kWheelZoomStep = 7.5f;
// Raw wheel value of one full notch, the Windows convention. HandleInputAction divides by it.
constexpr int32_t kWheelNotch = 120;
// Limits how many characters of the module name are read, not how many are kept.
constexpr int kStemLength = 20;
constexpr uint32_t kShowAllBit = 0x2;

bool IsOptionsMenuOpen(const CQDClientAppInternal& a_in) { return a_in.m_bOptionsMenuOpen != 0; }

// The HUD's options menu: opened, or closed with what its sub-panels undo.
void ToggleOptionsMenu(CQDClientAppInternal& r_in)
{
    if (r_in.m_pGuiInGame != nullptr) {
        r_in.m_pGuiInGame->OnOptionsButton();
    }
}

// Decides whether an action may run at all. The stages add up: with the options menu open during a
// cutscene, an action must pass both lists. Each new action that should work in a menu or a
// cutscene has to be named here, otherwise it is dropped before the dispatcher sees it.
bool PassesFilters(const CQDClientAppInternal& a_in, int32_t a_nAction, int32_t a_nValue)
{
    // 1. The options menu and a level-up take the keyboard.
    if (IsOptionsMenuOpen(a_in) || a_in.m_pLevelUp != nullptr) {
        switch (a_nAction) {
        // Besides the pointer, buttons and wheel, this keeps Escape (18) and the menu toggle (70),
        // without which the menu could not be closed from the keyboard, and the screenshot (94).
        case 0: case 1: case 2: case 3: case 18: case 70: case 94: case 112: case 113:
            break;
        default:
            return false;
        }
    }
    // 2. A cutscene lets through pointing, Escape, the digits and the releases of movement keys.
    if (a_in.m_nCutsceneMode != 0) {
        const bool l_bPointer = a_nAction >= 0 && a_nAction <= 3;
        const bool l_bDigits = a_nAction >= 25 && a_nAction <= 34;
        // Pausing is filtered out in a cutscene unless the pause state is already 2, so the action
        // can end such a state but not start one.
        const bool l_bPause = a_nAction == 96 && a_in.GetPauseState() == 2;
        // Releases must pass, or a movement key held down when the cutscene began would still
        // count as held after it. The matching presses are stopped because their value is not 0.
        const bool l_bRelease = a_nAction >= 87 && a_nAction <= 93 && a_nValue == 0;
        if (!l_bPointer && !l_bDigits && !l_bPause && !l_bRelease && a_nAction != 18 && a_nAction != 94 &&
            a_nAction != 113) {
            return false;
        }
    }
    // 3. Numbers outside the table (capture files and key mappings may hold any) do nothing.
    return a_nAction >= 0 && a_nAction <= CQDClientAppInternal::kLastInputAction;
}

// Six decimals with a point, as "%f" gives them in the "C" locale.
std::string FormatFloatC(float a_fValue)
{
    char l_aText[64];
    const std::to_chars_result l_result =
        std::to_chars(l_aText, l_aText + sizeof(l_aText), static_cast<double>(a_fValue), std::chars_format::fixed, 6);
    // std::to_chars writes no terminating zero, so the string has to be built from the end pointer
    // it returns.
    return std::string(l_aText, l_result.ec == std::errc() ? l_result.ptr : l_aText);
}

// Answers 0 while the timers do not exist. MovementKey stores the result, so its times are 0 in
// that case too.
uint64_t NowMicroseconds()
{
    return g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr ? g_pTavBase->m_pTimers->GetMicroseconds() : 0;
}

}  // namespace qdc_input_actions

// Turns a module name into the first part of a file name. Dropped characters count toward the 20
// read: "The Lost Mine!" gives "TheLostMine", while a longer name is cut after its 20th character
// before filtering. A name with nothing usable in it gives "QDV".
CTavString CQDClientAppInternal::MakeScreenshotStem(const CTavString& a_sModuleName)
{
    using namespace qdc_input_actions;
    // The module's name may come from a server: nothing of it may steer the file into another
    // folder, so only plain name characters are kept.
    std::string l_sStem;
    const char* l_pName = a_sModuleName.CStr();
    for (int i = 0; l_pName != nullptr && l_pName[i] != '\0' && i < kStemLength; ++i) {
        const char l_c = l_pName[i];
        // Lists what is kept instead of what is forbidden, so dots, separators, spaces and bytes
        // outside ASCII all fall away: "..\x" becomes "x".
        const bool l_bPlain = (l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') ||
                              l_c == '_' || l_c == '-';
        if (l_bPlain) {
            l_sStem += l_c;
        }
    }
    return CTavString(l_sStem.empty() ? "QDV" : l_sStem.c_str());
}

// Chooses a free file name and leaves a request flag behind; no picture is written here. A request
// still pending or a running input playback makes the call do nothing, and the counter does not
// move then.
void CQDClientAppInternal::RequestScreenshot()
{
    if (m_bScreenshotRequested != 0 || m_bPlayingBackInput != 0) {
        return;
    }
    m_bScreenshotRequested = 1;
    std::string l_sFolder = ".\\screenshots";
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        const CTavString& r_sAlias = g_pTavBase->m_pAliases->GetAliasPath(CTavString("SCREENSHOTS"));
        // An empty alias path would make the back() call below undefined, so the default folder
        // stays in use.
        if (!r_sAlias.IsEmpty()) {
            l_sFolder = r_sAlias.CStr();
        }
    }
    qdv::os::MakeDirectory(qdv::path::ToNative(l_sFolder));
    if (l_sFolder.back() != '\\' && l_sFolder.back() != '/') {
        l_sFolder += '\\';
    }
    const CTavString l_sStem =
        m_pModule != nullptr ? MakeScreenshotStem(m_pModule->GetName()) : CTavString("QDV");
    char l_aName[512];
    // The first choice is stem and counter, such as Mine_0003.tga. If that exists, Mine_0003a.tga
    // to Mine_0003z.tga are tried in turn, so files from an earlier run with the same counter are
    // not overwritten.
    std::snprintf(l_aName, sizeof(l_aName), "%s%s_%04i.tga", l_sFolder.c_str(), l_sStem.CStr(), m_nScreenshotCounter);
    bool l_bFree = !qdv::os::FileExists(qdv::path::ToNative(l_aName));
    for (char l_cLetter = 'a'; !l_bFree && l_cLetter <= 'z'; ++l_cLetter) {
        std::snprintf(l_aName, sizeof(l_aName), "%s%s_%04i%c.tga", l_sFolder.c_str(), l_sStem.CStr(),
                      m_nScreenshotCounter, l_cLetter);
        l_bFree = !qdv::os::FileExists(qdv::path::ToNative(l_aName));
    }
    if (l_bFree) {
        m_sScreenshotName = CTavString(l_aName);
    } else {
        // All 27 names are taken, so the request is withdrawn; leaving the flag set would block
        // later requests at the guard above. The counter still advances, and the next attempt
        // tries a new number.
        m_bScreenshotRequested = 0;
    }
    ++m_nScreenshotCounter;
}

// Takes one horizontal report and returns 1 if it counts as a move. The meaning of the value
// depends on the mouse mode: in mode 1 it is a distance to add, in mode 0 a position. Without an
// input object mode 1 is assumed.
int CQDClientAppInternal::MovePointerX(int32_t a_nValue)
{
    m_bPointerReported = 1;
    CQDClientProgram& r_program = GetClientProgram();
    CTavInput* l_pInput = r_program.m_pInput.get();
    const int32_t l_nMode = l_pInput != nullptr ? l_pInput->GetMouseMode() : 1;
    int32_t l_nMotion = a_nValue;
    if (l_nMode == 1) {
        m_nMouseX += a_nValue;
    } else if (l_nMode == 0) {
        // In mode 0 a repeated position is no movement. Returning here keeps it from setting the
        // caller's moved flag or marking the camera.
        if (a_nValue == m_nMouseX) {
            return 0;
        }
        l_nMotion = a_nValue - m_nMouseX;
        m_nMouseX = a_nValue;
    }
    const int32_t l_nWidth = r_program.m_pGuiMan != nullptr ? r_program.m_pGuiMan->m_nScreenWidth : 800;
    // Keeps the pointer on the screen. At 790 of 800 pixels, a motion of 30 gives 820 and is
    // stored as 799.
    m_nMouseX = m_nMouseX < 0 ? 0 : m_nMouseX > l_nWidth - 1 ? l_nWidth - 1 : m_nMouseX;
    // The middle button's drag: the frame's camera input turns the camera by the pixels.
    if (m_bMiddleButtonHeld != 0 && m_pModule != nullptr) {
        // Uses the motion and not the clamped position, so in mode 1 the drag keeps turning the
        // camera after the pointer has reached the edge. Several reports add up until the total is
        // taken.
        m_nCameraDragX += l_nMotion;
        m_pModule->MarkCameraMoved();
    }
    return 1;
}

// The vertical twin of MovePointerX, with the same modes, return value and clamping.
int CQDClientAppInternal::MovePointerY(int32_t a_nValue)
{
    m_bPointerReported = 1;
    CQDClientProgram& r_program = GetClientProgram();
    CTavInput* l_pInput = r_program.m_pInput.get();
    const int32_t l_nMode = l_pInput != nullptr ? l_pInput->GetMouseMode() : 1;
    int32_t l_nMotion = a_nValue;
    // The stored y counts from the bottom: a relative motion downwards lowers it.
    if (l_nMode == 1) {
        // With a stored y of 100, a relative motion of 10 gives 90. In mode 0 the reported
        // position is stored as it comes.
        m_nMouseY -= a_nValue;
    } else if (l_nMode == 0) {
        if (a_nValue == m_nMouseY) {
            return 0;
        }
        l_nMotion = a_nValue - m_nMouseY;
        m_nMouseY = a_nValue;
    }
    const int32_t l_nHeight = r_program.m_pGuiMan != nullptr ? r_program.m_pGuiMan->m_nScreenHeight : 600;
    m_nMouseY = m_nMouseY < 0 ? 0 : m_nMouseY > l_nHeight - 1 ? l_nHeight - 1 : m_nMouseY;
    if (m_bMiddleButtonHeld != 0 && m_pModule != nullptr) {
        m_nCameraDragY += l_nMotion;
        m_pModule->MarkCameraMoved();
    }
    return 1;
}

void CQDClientAppInternal::ReleaseRightButton()
{
    if (CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get()) {
        l_pGui->OnRightButtonUp();
    }
}

// Ends the drag and discards pixels not yet used, so they cannot turn the camera later.
void CQDClientAppInternal::ClearCameraDrag()
{
    m_bMiddleButtonHeld = 0;
    m_nCameraDragX = 0;
    m_nCameraDragY = 0;
}

// Runs one action. The third argument says whether a pointer move is still waiting to be told to
// the GUI, and the result is the same flag for the next action. Several moves in a row can thus be
// reported once, while buttons and the wheel report the move themselves and answer 0.
int32_t CQDClientAppInternal::HandleInputAction(int32_t a_nAction, int32_t a_nValue, int32_t a_bPointerMoved)
{
    using namespace qdc_input_actions;
    // A filtered action returns the flag unchanged, so a move already waiting is not lost.
    if (!PassesFilters(*this, a_nAction, a_nValue)) {
        return a_bPointerMoved;
    }
    CQDClientProgram& r_program = GetClientProgram();
    CGuiMan* l_pGui = r_program.m_pGuiMan.get();
    CTavInput* l_pInput = r_program.m_pInput.get();
    // Null without an input object. The lambdas and cases below test this pointer before they use
    // l_pInput, so the one check covers both.
    int32_t* l_pHeld = l_pInput != nullptr ? l_pInput->GetKeyState() : nullptr;
    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    const bool l_bPressed = a_nValue != 0;
    const bool l_bHudBuilt = m_pGuiInGame != nullptr && m_pGuiInGame->IsBuilt() != 0;
    // A game master whose creature is an associate of another kind does not count, as its commands
    // would belong to that creature. Kinds 0 and 8 and having no creature at all do count.
    const bool l_bDungeonMaster =
        m_pApp != nullptr && m_pApp->IsDungeonMasterClient() != 0 &&
        (l_pCreature == nullptr || l_pCreature->m_nAssociateType == 0 || l_pCreature->m_nAssociateType == 8);
    const bool l_bCheats = l_bDungeonMaster || (m_pApp != nullptr && m_pApp->AreCheatsEnabled() != 0);
    CQDCArea* l_pArea = m_pModule != nullptr ? m_pModule->GetCurrentArea() : nullptr;
    // Brings the GUI up to date before a button or wheel event, so that the event meets the panel
    // under the pointer's present position and not the one from the last report.
    auto ReportPointer = [&]() {
        if (a_bPointerMoved != 0 && l_pGui != nullptr) {
            l_pGui->OnMouseMove(m_nMouseX, m_nMouseY);
        }
    };
    // Has to run after the release was handled, because it asks whether a GUI element still holds
    // the capture. If one does, the system capture is kept for it. Mode 0 is the only mode in
    // which it is given back here.
    auto ReleaseSystemCapture = [&]() {
        const bool l_bSystemCursor = l_pInput != nullptr && l_pInput->GetMouseMode() == 0;
        if (l_bSystemCursor && (l_pGui == nullptr || l_pGui->GetCapture() == nullptr)) {
            qdv::window::ReleaseMouseCapture();
        }
    };
    // Records a camera key as held or released. A press also ends an automatic turn, so the
    // player's input takes over; a release leaves that alone.
    auto SetCameraKey = [&](int a_nState) {
        if (l_pHeld == nullptr) {
            return;
        }
        l_pHeld[a_nState] = l_bPressed ? 1 : 0;
        if (l_bPressed && m_pModule != nullptr) {
            m_pModule->ClearCameraAutoTurn();
        }
        l_pInput->MarkKeyStatesChanged();
    };
    // Reads the held states, so callers must store the new state first. With both modifiers held
    // bar 1 is shown; letting go of Shift then gives bar 2, and letting go of Control as well
    // gives bar 0.
    auto SelectQuickBar = [&]() {
        if (l_pHeld == nullptr) {
            return;
        }
        l_pInput->MarkKeyStatesChanged();
        // ---- quick bar ----
        // Shift shows the second bar and wins over Control, which shows the third.
        CPanelQuickBar* l_pBar = m_pGuiInGame != nullptr ? m_pGuiInGame->m_pQuickBar : nullptr;
        if (l_pBar != nullptr) {
            l_pBar->SelectBar(l_pHeld[kStateShift] != 0 ? 1 : l_pHeld[kStateControl] != 0 ? 2 : 0);
        }
        // ---- end quick bar ----
    };
    // Shared by the seven movement actions. It stores the raw value and the time of the change,
    // then separates turning from moving: the turn keys only end the camera's turn hold, while
    // releasing any other key is also announced to the server.
    auto MovementKey = [&](int a_nKey) {
        m_abKeyboardDrive[a_nKey] = a_nValue;
        m_nLastDrivePass = NowMicroseconds();
        m_bDriveChanged = 1;
        const bool l_bForward = a_nKey == kKeyForwardWalk || a_nKey == kKeyForwardRun;
        if (l_bForward) {
            // Walking and running forward share this time. A release passes here too, but the
            // block for releases below sets it back to 0, so a non-zero time stems from a press.
            m_nForwardPressTime = m_nLastDrivePass;
        }
        if (a_nKey == kKeyTurnLeft || a_nKey == kKeyTurnRight) {
            if (m_pModule != nullptr) {
                m_pModule->ClearCameraTurnHold();
            }
            return;
        }
        if (!l_bPressed) {
            if (m_pClientMessage != nullptr) {
                m_pClientMessage->SendInputMinor33();
            }
            if (l_bForward) {
                m_nForwardPressTime = 0;
            }
        }
    };

    switch (a_nAction) {
    case 0: {
        ReportPointer();
        if (l_pCreature != nullptr) {
            const bool l_bWaiting = m_pNetworkLayer != nullptr && m_pNetworkLayer->HasFramesWaiting();
            // Set on press and on release alike, so the delay fits the state of the connection at
            // the latest select event.
            l_pCreature->m_nClickRepeatDelay = l_bWaiting ? kRepeatDelayWaiting : kRepeatDelay;
        }
        if (l_bPressed) {
            if (m_pMouseCursor != nullptr) {
                m_pMouseCursor->RefreshCursor(1);
            }
            // A value of -1 counts as a press because it is not 0, and it is the only value that
            // passes a 1 on to the pick.
            OnSelectPress(a_nValue == -1 ? 1 : 0);
        } else {
            if (m_pMouseCursor != nullptr) {
                m_pMouseCursor->RefreshCursor(0);
            }
            OnSelectRelease();
            ReleaseSystemCapture();
        }
        return 0;
    }
    case 1:
        ReportPointer();
        if (l_bPressed) {
            OnContextPress();
        } else {
            ReleaseRightButton();
            ReleaseSystemCapture();
        }
        return 0;
    case 2:
        // The waiting flag is combined with the result by a bitwise or. A repeated position
        // returns 0 but cannot clear a move that came before it.
        return a_bPointerMoved | MovePointerX(a_nValue);
    case 3:
        return a_bPointerMoved | MovePointerY(a_nValue);
    case 4: {
        if (l_pHeld == nullptr) {
            break;
        }
        if (m_pModule != nullptr) {
            m_pModule->ClearCameraAutoTurn();
        }
        // All four directions are cleared first, so this action holds at most one at a time. The
        // entries are the same ones that actions 37 to 40 use.
        l_pHeld[kStateYawPlus] = l_pHeld[kStateYawMinus] = l_pHeld[kStateZoomPlus] = l_pHeld[kStateZoomMinus] = 0;
        const int32_t l_nAngle = a_nValue;
        if (l_nAngle == -1) {
            break;
        }
        // The value is an angle in degrees, with -1 for none. 0 holds zoom plus, 90 yaw minus, 180
        // zoom minus and 270 yaw plus. Exact diagonals belong to no sector and leave all four
        // cleared.
        if (l_nAngle == 45 || l_nAngle == 135 || l_nAngle == 225 || l_nAngle == 315) {
            l_pInput->MarkKeyStatesChanged();
        } else if (l_nAngle < 45 || l_nAngle > 315) {
            l_pHeld[kStateZoomPlus] = 1;
        } else if (l_nAngle < 135) {
            l_pHeld[kStateYawMinus] = 1;
        } else if (l_nAngle < 225) {
            l_pHeld[kStateZoomMinus] = 1;
        } else {
            l_pHeld[kStateYawPlus] = 1;
        }
        break;
    }
    // ---- quick bar ----
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: {
        // The function keys use the bar shown, while the creature may move on its own.
        CPanelQuickBar* l_pBar = m_pGuiInGame != nullptr ? m_pGuiInGame->m_pQuickBar : nullptr;
        // No creature counts as free to act; only an existing one with a movement word of 0 blocks
        // the slots.
        const bool l_bMayAct = l_pCreature == nullptr || l_pCreature->m_nMovementWord != 0;
        if (l_bPressed && l_bMayAct && l_pBar != nullptr && l_pBar->IsOpen()) {
            // Actions 5 to 16 map to slots 0 to 11.
            l_pBar->ActivateSlot(a_nAction - 5);
        }
        break;
    }
    // ---- end quick bar ----
    case 17:
        if (l_bPressed && l_bHudBuilt) {
            // Hidden panels are shown first, since the player could not see the prompt opened
            // next.
            if (m_pGuiInGame->ArePanelsShown() == 0) {
                m_pGuiInGame->ShowAll();
            }
            m_pGuiInGame->OpenChatPrompt();
            m_pGuiInGame->StartChatEntry();
        }
        break;
    case 18:
        if (m_nCutsceneMode != 0) {
            if (l_bPressed && m_pClientMessage != nullptr) {
                m_pClientMessage->SendCutsceneMessage();
            }
            break;
        }
        // Escape goes down a chain in which the first taker ends it: the cutscene, the GUI's key
        // handler, the top panel, the HUD and finally the options menu. The key handler sees
        // presses and releases; the later stages react to presses only.
        if (l_pGui != nullptr && l_pGui->OnKeyDown(18, a_nValue) != 0) {
            break;
        }
        if (l_bPressed && (l_pGui == nullptr || l_pGui->TopPanelEscape() == 0) && l_bHudBuilt) {
            // The HUD closes its own top panel first; with none to close the options menu toggles.
            if ((m_pGuiInGame->Refresh(0x800) & 1) == 0) {
                ToggleOptionsMenu(*this);
            }
        }
        break;
    case 19:
    case 20:
        if (l_pHeld != nullptr) {
            // Actions 19 and 20 write the same entry, so the latest event of either one decides
            // the state. It has to be stored before SelectQuickBar reads it.
            l_pHeld[kStateShift] = l_bPressed ? 1 : 0;
        }
        SelectQuickBar();
        break;
    case 21:
    case 22:
        if (l_pHeld != nullptr) {
            l_pHeld[kStateControl] = l_bPressed ? 1 : 0;
        }
        SelectQuickBar();
        break;
    case 25: case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 33: case 34: {
        if (!l_bPressed) {
            break;
        }
        // ---- conversation reply keys ----
        CPanelConversation* l_pDialog = m_pGuiInGame != nullptr ? m_pGuiInGame->GetDialogPanel() : nullptr;
        // An open conversation takes the digits first, 25 being reply 1 and 34 reply 10. Only
        // without one do 25 to 28 select a game master's groups 1 to 4.
        if (l_pDialog != nullptr) {
            // Reply 1 to 10 through the panel's own choice; a number past the replies chooses nothing.
            m_pGuiInGame->SelectConversationReply(a_nAction - 24);
            // ---- end of conversation reply keys ----
        } else if (a_nAction <= 28 && l_bDungeonMaster && m_pModule != nullptr) {
            m_pModule->m_selectionSet.SelectGroup(a_nAction - 24, 1);
        }
        break;
    }
    case 37:
        SetCameraKey(kStateYawPlus);
        break;
    case 38:
        SetCameraKey(kStateYawMinus);
        break;
    case 39:
        SetCameraKey(kStateZoomPlus);
        break;
    case 40:
        SetCameraKey(kStateZoomMinus);
        break;
    case 41:
        SetCameraKey(kStatePitchMinus);
        break;
    case 42:
        SetCameraKey(kStatePitchPlus);
        break;
    case 47: case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55:
        if (l_pGui != nullptr) {
            l_pGui->OnKeyDown(a_nAction, a_nValue);
        }
        break;
    case 56: case 57: case 58: case 59:
        if (l_bPressed && m_bPlayingBackInput == 0 && m_pModule != nullptr) {
            const bool l_bDistance = a_nAction <= 57;
            // The four actions jump to a limit of the shared array: 56 takes index 0 and 57 index
            // 1 as a distance, 58 takes index 2 and 59 index 3 as a pitch. The parity picks within
            // the pair, so the action numbers must stay in this order.
            const float l_fValue = m_afSharedCameraLimits[(l_bDistance ? 0 : 2) + ((a_nAction % 2) == 0 ? 0 : 1)];
            m_pModule->GetCamera()->RunCommand(l_bDistance ? "dist" : "pitch", l_fValue);
            m_pModule->ClearCameraAutoTurn();
            m_pModule->MarkCameraMoved();
        }
        break;
    case 60:
        if (l_bPressed && m_pOptions != nullptr) {
            m_pOptions->ToggleCameraMode();
        }
        break;
    case 61:
        if (l_bPressed && l_bHudBuilt && !IsOptionsMenuOpen(*this)) {
            if (m_pGuiInGame->ArePanelsShown() != 0) {
                m_pGuiInGame->HideAll();
            } else {
                m_pGuiInGame->ShowAll();
            }
        }
        break;
    // ---- radial1: the player's own radial menu ----
    case 62:
        // Opens only when neither a top panel nor another radial menu is in the way. The pointer
        // is set to the middle of the screen before the creature is asked for its menu.
        if (l_bPressed && l_pGui != nullptr && l_pGui->GetTopPanel() == nullptr &&
            CPanelRadialMenu::GetOpenCount() == 0) {
            if (l_pCreature != nullptr) {
                l_pGui->SetMousePosition(l_pGui->m_nScreenWidth / 2, l_pGui->m_nScreenHeight / 2);
                l_pCreature->OpenRadialMenu();
            }
        }
        break;
    // ---- end radial1 ----
    // ---- journal, quick chat ----
    case 64: {
        CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
        if (l_bPressed && l_pPlayer != nullptr && l_pPlayer->GetArea() != nullptr) {
            m_pApp->OpenQuickChat();
        }
        break;
    }
    // ---- end journal, quick chat ----
    case 63: case 65: case 66: case 67: case 68: case 69:
        // A panel on top blocks these shortcuts, so they cannot open something behind it. The HUD
        // must be built because the calls below go straight to it.
        if (l_bPressed && l_bHudBuilt && (l_pGui == nullptr || l_pGui->GetTopPanel() == nullptr)) {
            switch (a_nAction) {
            case 63: m_pGuiInGame->OnInventoryButton(); break;
            case 65: m_pGuiInGame->OnJournalButton(); break;
            case 66: m_pGuiInGame->ToggleCharacterSheet(); break;
            case 67: m_pGuiInGame->OnSpellbookButton(); break;
            case 68: m_pGuiInGame->OnMapButton(); break;
            default: m_pGuiInGame->OnPvpButton(); break;
            }
        }
        break;
    case 73: case 74:
        // The two actions differ in who may use them: 73 is for game masters alone, while 74 also
        // works for a player with cheats enabled.
        if (l_bPressed && l_bHudBuilt && (a_nAction == 73 ? l_bDungeonMaster : l_bCheats) &&
            (l_pGui == nullptr || l_pGui->GetTopPanel() == nullptr)) {
            if (a_nAction == 73) {
                m_pGuiInGame->ToggleDmCreator();
            } else {
                m_pGuiInGame->ToggleDmChooser();
            }
        }
        break;
    case 105: case 106: {
        CPanelInventory* l_pInventory = m_pGuiInGame != nullptr ? m_pGuiInGame->m_pInventoryPanel.get() : nullptr;
        if (l_bPressed && l_pInventory != nullptr && l_pInventory->IsOpen()) {
            if (a_nAction == 105) {
                l_pInventory->PreviousPage();
            } else {
                l_pInventory->NextPage();
            }
        }
        break;
    }
    case 70:
        if (l_bPressed && l_bHudBuilt) {
            ToggleOptionsMenu(*this);
        }
        break;
    case 71:
        if (l_bPressed && m_pClientMessage != nullptr) {
            m_pClientMessage->SendQuickSave();
        }
        break;
    case 75: case 76: case 77: case 78:
        if (l_bPressed && l_bHudBuilt && l_bDungeonMaster && m_pModule != nullptr) {
            CQDCSelectionSet& r_set = m_pModule->m_selectionSet;
            // Actions 75 to 78 store the current selection as groups 1 to 4, replacing what the
            // group held. Actions 79 to 82 recall the same groups, so the offsets 74 here and 78
            // there must stay in step.
            r_set.m_aGroups[static_cast<size_t>(a_nAction - 74)] = r_set.GetCurrentIds();
        }
        break;
    case 79: case 80: case 81: case 82:
        if (l_bPressed && l_bHudBuilt && l_bDungeonMaster && m_pModule != nullptr) {
            m_pModule->m_selectionSet.SelectGroup(a_nAction - 78, 1);
        }
        break;
    case 87:
        MovementKey(kKeyStrafeLeft);
        break;
    case 88:
        MovementKey(kKeyStrafeRight);
        break;
    case 89:
        MovementKey(kKeyForwardWalk);
        break;
    case 90:
        MovementKey(kKeyForwardRun);
        break;
    case 91:
        MovementKey(kKeyBack);
        break;
    case 92:
        MovementKey(kKeyTurnLeft);
        break;
    case 93:
        MovementKey(kKeyTurnRight);
        break;
    case 94:
        if (l_bPressed) {
            RequestScreenshot();
        }
        break;
    case 96:
        if (l_bPressed && m_pClientMessage != nullptr) {
            m_pClientMessage->SendTogglePause();
        }
        break;
    case 97: {
        if (l_pGui != nullptr) {
            l_pGui->SetInstantTooltips(l_bPressed ? 1 : 0);
        }
        if (l_pArea != nullptr) {
            l_pArea->HighlightAllObjects(l_bPressed ? 1 : 0);
        }
        // Changes one bit and leaves the other control flags as they are. The highlight lasts as
        // long as the key is held, since the release clears the bit, the tooltips and the area's
        // highlighting.
        m_nControlFlags = l_bPressed ? (m_nControlFlags | kShowAllBit) : (m_nControlFlags & ~kShowAllBit);
        if (l_bPressed) {
            CQDCObject* l_pObject = nullptr;
            Vector l_vHit{0.0f, 0.0f, 0.0f};
            int32_t l_bWalkable = 0;
            // Only on the press: a creature under the pointer at that moment shows its name tag.
            // Other objects found by the pick are ignored here.
            PickWorldUnderMouse(&l_pObject, &l_vHit, &l_bWalkable, 1);
            if (l_pObject != nullptr && l_pObject->AsClientCreature() != nullptr) {
                l_pObject->AsClientCreature()->ShowNameTag();
            }
        }
        break;
    }
    case 100:
    case 103:
    case 104: {
        // Actions 100 and 103 need a module, 104 does not. All three need the cheat right, which a
        // game master has in any case.
        if (!l_bPressed || !l_bCheats || (a_nAction != 104 && m_pModule == nullptr)) {
            break;
        }
        // The first thing under the mouse, not the ranked pick of a click.
        CQDCObject* l_pObject = nullptr;
        Vector l_vHit{0.0f, 0.0f, 0.0f};
        const int l_nKind = PickSceneUnderMouse(&l_pObject, &l_vHit);
        if (m_pClientMessage == nullptr) {
            break;
        }
        if (a_nAction == 100 && l_pObject != nullptr) {
            m_pClientMessage->SendCheatMinor7(m_nPlayerCreatureId, l_pObject->m_idSelf);
        } else if (a_nAction == 103 && l_nKind == 2) {
            char l_aCommand[96];
            // The console reads its numbers with a point, whatever the process locale says.
            std::snprintf(l_aCommand, sizeof(l_aCommand), "dm_jumptopoint %s %s",
                          FormatFloatC(l_vHit.x).c_str(), FormatFloatC(l_vHit.y).c_str());
            RunConsoleCommand(l_aCommand);
        } else if (a_nAction == 104 && l_pObject != nullptr && l_pObject->m_idSelf != kInvalidObjectId) {
            m_pClientMessage->SendInputMinor21(l_pObject->m_idSelf);
        }
        break;
    }
    case 102:
        // Sends the same message as action 104, but with the id of the current area instead of an
        // object under the pointer.
        if (l_bPressed && l_bCheats && l_pArea != nullptr && m_pClientMessage != nullptr) {
            m_pClientMessage->SendInputMinor21(l_pArea->m_idSelf);
        }
        break;
    case 107:
        if (l_bPressed && l_pArea != nullptr) {
            // The reasons against resting are tested in order and only the first is reported: the
            // area's rule, then the creature's status flag. In both cases no request goes to the
            // server.
            if (l_pArea->m_bNoRest != 0) {
                AddFeedbackMessage(static_cast<uint16_t>(54));
            } else if (l_pCreature != nullptr && l_pCreature->m_abStatusFlags[12] != 0) {
                AddFeedbackMessage(static_cast<uint16_t>(17));
            } else if (m_pClientMessage != nullptr) {
                m_pClientMessage->SendRest();
            }
        }
        break;
    case 112: {
        // Integer division cuts toward zero: 120 gives 1, -240 gives -2 and 60 gives 0. A
        // remainder is not carried over to the next event, and a turn of less than a notch leaves
        // the pointer flag as it was.
        const int32_t l_nNotches = a_nValue / kWheelNotch;
        if (l_nNotches == 0) {
            break;
        }
        // The wheel turns what lies under the pointer now: a move in the same frame as the turn
        // reaches the GUI first, as it does before a button.
        ReportPointer();
        // The GUI is asked first, and only a turn it does not use zooms the camera. Two notches at
        // speed 1 add 2 × 7.5 = 15 to the impulse, and further turns add to it until it is
        // consumed.
        if (l_pGui == nullptr || l_pGui->OnMouseWheel(l_nNotches) == 0) {
            const float l_fSpeed = m_pOptions != nullptr ? m_pOptions->m_fZoomSpeed : 1.0f;
            m_fCameraZoomImpulse += l_fSpeed * static_cast<float>(l_nNotches) * kWheelZoomStep;
        }
        return 0;
    }
    case 113:
        ReportPointer();
        // A drag cannot start in a cutscene, but a release is accepted at any time, so a button
        // held when the cutscene begins does not stay recorded as held.
        if (l_bPressed && m_nCutsceneMode == 0) {
            m_bMiddleButtonHeld = 1;
        } else if (!l_bPressed) {
            m_bMiddleButtonHeld = 0;
        }
        return 0;
    // Numbers inside the table that have no command here end up in this branch and change nothing.
    default:
        break;
    }
    return a_bPointerMoved;
}

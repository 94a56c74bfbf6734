#include "clientapp/clientautoplay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <sstream>

#include "clientapp/clientprogram.h"
#include "platform/window.h"
#include "clientapp/clientscreenshot.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientwindowproc.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "lumarin/camera.h"
#include "lumarin/scene.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavinput/tavinput.h"
#include "tavinput/tavinputinternal.h"

namespace client_autoplay {

struct CommandShape {
    const char* m_pWord;
    CQDClientAutoplayCommand::Kind m_eKind;
    // Numbers after the word; a shot has its name first.
    int m_nNumbers;
    bool m_bName;
};

constexpr CommandShape kShapes[] = {
    {"wait-area", CQDClientAutoplayCommand::kWaitArea, 0, false},
    {"camera", CQDClientAutoplayCommand::kCamera, 6, false},
    {"walk", CQDClientAutoplayCommand::kWalk, 2, false},
    {"wait", CQDClientAutoplayCommand::kWait, 1, false},
    {"shot", CQDClientAutoplayCommand::kShot, 2, true},
    {"pick", CQDClientAutoplayCommand::kPick, 2, false},
    {"move", CQDClientAutoplayCommand::kMove, 2, false},
    {"click", CQDClientAutoplayCommand::kClick, 2, false},
    {"key", CQDClientAutoplayCommand::kKey, 2, false},
    {"quit", CQDClientAutoplayCommand::kQuit, 0, false},
};

// A number in the C form whatever the process locale; the whole word must be the number.
bool ParseNumber(const std::string& a_sWord, float& r_fValue)
{
    const char* l_pEnd = a_sWord.data() + a_sWord.size();
    const std::from_chars_result l_result = std::from_chars(a_sWord.data(), l_pEnd, r_fValue);
    return l_result.ec == std::errc() && l_result.ptr == l_pEnd && std::isfinite(r_fValue);
}

// A screenshot name is a plain file name: it must not reach outside the installation folder.
bool IsPlainName(const std::string& a_sName)
{
    if (a_sName.empty() || a_sName.size() > 64) {
        return false;
    }
    for (const char l_c : a_sName) {
        const bool l_bAllowed = (l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') ||
                                (l_c >= '0' && l_c <= '9') || l_c == '_' || l_c == '-';
        if (!l_bAllowed) {
            return false;
        }
    }
    return true;
}

struct WindowSize {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

WindowSize RenderWindowSize()
{
    const CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pRenderWindow == nullptr) {
        return WindowSize();
    }
    return WindowSize{r_program.m_pRenderWindow->GetClientWidth(), r_program.m_pRenderWindow->GetClientHeight()};
}

constexpr uint32_t kNoObject = 0x7f000000u;
constexpr uint32_t kSentIdBit = 0x80000000u;
// Static geometry hit this far above the ground is a wall; lower, it is the open floor.
constexpr float kWallHeight = 0.5f;

qdv::window::Event PointerEvent(qdv::window::EventKind a_eKind, int32_t a_nX, int32_t a_nY, uint32_t a_nNowMs)
{
    qdv::window::Event l_event;
    l_event.m_eKind = a_eKind;
    l_event.m_nTime = a_nNowMs;
    l_event.m_nX = a_nX;
    l_event.m_nY = a_nY;
    return l_event;
}

std::string Trimmed(const std::string& a_sLine)
{
    const size_t l_nFirst = a_sLine.find_first_not_of(" \t\r");
    if (l_nFirst == std::string::npos) {
        return std::string();
    }
    const size_t l_nLast = a_sLine.find_last_not_of(" \t\r");
    return a_sLine.substr(l_nFirst, l_nLast - l_nFirst + 1);
}

}  // namespace client_autoplay

void LogAutoplayLine(const std::string& a_sLine)
{
    const std::string l_sLine = "autoplay: " + a_sLine;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString((l_sLine + "\n").c_str()));
    }
    GetClientProgram().RecordStep(l_sLine.c_str());
}

bool CQDClientAutoplay::ParseLine(const std::string& a_sLine, CQDClientAutoplayCommand& r_command,
                                  std::string& r_sError)
{
    using namespace client_autoplay;
    std::istringstream l_words(a_sLine);
    std::string l_sWord;
    l_words >> l_sWord;
    const CommandShape* l_pShape = nullptr;
    for (const CommandShape& r_shape : kShapes) {
        if (l_sWord == r_shape.m_pWord) {
            l_pShape = &r_shape;
        }
    }
    if (l_pShape == nullptr) {
        r_sError = "unknown command \"" + l_sWord + "\"";
        return false;
    }
    r_command = CQDClientAutoplayCommand();
    r_command.m_eKind = l_pShape->m_eKind;
    if (l_pShape->m_bName) {
        if (!(l_words >> r_command.m_sName) || !IsPlainName(r_command.m_sName)) {
            r_sError = std::string(l_pShape->m_pWord) + " needs a plain file name";
            return false;
        }
    }
    for (int i = 0; i < l_pShape->m_nNumbers; ++i) {
        std::string l_sNumber;
        if (!(l_words >> l_sNumber) || !ParseNumber(l_sNumber, r_command.m_afValues[i])) {
            r_sError = std::string(l_pShape->m_pWord) + " needs " + std::to_string(l_pShape->m_nNumbers) +
                       " numbers" + (l_sNumber.empty() ? std::string() : ", not \"" + l_sNumber + "\"");
            return false;
        }
    }
    std::string l_sRest;
    if (r_command.m_eKind == CQDClientAutoplayCommand::kClick && l_words >> l_sRest) {
        if (l_sRest != "left" && l_sRest != "right") {
            r_sError = "click takes the button \"left\" or \"right\", not \"" + l_sRest + "\"";
            return false;
        }
        r_command.m_bRight = l_sRest == "right";
        l_sRest.clear();
    }
    if (l_words >> l_sRest) {
        r_sError = std::string(l_pShape->m_pWord) + " takes nothing after its numbers, not \"" + l_sRest + "\"";
        return false;
    }
    const bool l_bWholeCounts = r_command.m_eKind != CQDClientAutoplayCommand::kWait &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kShot &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kPick &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kMove &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kClick &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kKey;
    const float* l_pValues = r_command.m_afValues;
    if (!l_bWholeCounts && (l_pValues[0] < 0.0f || l_pValues[1] < 0.0f || l_pValues[0] > 65535.0f ||
                            l_pValues[1] > 65535.0f || std::floor(l_pValues[0]) != l_pValues[0] ||
                            std::floor(l_pValues[1]) != l_pValues[1])) {
        r_sError = std::string(l_pShape->m_pWord) + " needs whole numbers from 0 to 65535";
        return false;
    }
    if (r_command.m_eKind == CQDClientAutoplayCommand::kKey && l_pValues[1] > 1.0f) {
        r_sError = "key needs the value 1 (down) or 0 (up)";
        return false;
    }
    if (r_command.m_eKind == CQDClientAutoplayCommand::kCamera && !(l_pValues[5] > 0.0f && l_pValues[5] < 180.0f)) {
        r_sError = "camera needs a field of view between 0 and 180 degrees";
        return false;
    }
    return true;
}

bool CQDClientAutoplay::Load(const std::string& a_sPath, std::string& r_sError)
{
    using namespace client_autoplay;
    std::ifstream l_file(a_sPath, std::ios::binary);
    if (!l_file) {
        r_sError = a_sPath + ": cannot be read";
        return false;
    }
    m_aCommands.clear();
    m_nCurrent = 0;
    m_bStarted = false;
    std::string l_sLine;
    int32_t l_nLine = 0;
    char l_c = 0;
    bool l_bMore = true;
    while (l_bMore) {
        l_sLine.clear();
        l_bMore = false;
        // Bounded: a line is read only up to its limit.
        while (l_file.get(l_c)) {
            if (l_c == '\n') {
                l_bMore = true;
                break;
            }
            if (l_sLine.size() == kMaxLineLength) {
                r_sError = a_sPath + ":" + std::to_string(l_nLine + 1) + ": line longer than " +
                           std::to_string(kMaxLineLength) + " characters";
                return false;
            }
            l_sLine += l_c;
        }
        if (!l_bMore && l_sLine.empty()) {
            break;
        }
        ++l_nLine;
        const std::string l_sText = Trimmed(l_sLine);
        if (l_sText.empty() || l_sText[0] == '#') {
            continue;
        }
        CQDClientAutoplayCommand l_command;
        std::string l_sReason;
        if (!ParseLine(l_sText, l_command, l_sReason)) {
            r_sError = a_sPath + ":" + std::to_string(l_nLine) + ": " + l_sReason;
            return false;
        }
        if (m_aCommands.size() == kMaxCommands) {
            r_sError = a_sPath + ":" + std::to_string(l_nLine) + ": more than " + std::to_string(kMaxCommands) +
                       " commands";
            return false;
        }
        l_command.m_nLine = l_nLine;
        m_aCommands.push_back(l_command);
    }
    return true;
}

CQDClientAutoplay::Result CQDClientAutoplay::Step(CQDClientApp* a_pApp, uint32_t a_nNowMs, std::string& r_sError)
{
    if (m_bFixedCamera) {
        ApplyFixedCamera(a_pApp);
    }
    if (m_bButtonHeld) {
        // The click's button comes up a frame after it went down, where it went down.
        const CQDClientAutoplayCommand& r_click = m_aCommands[m_nCurrent - 1];
        DispatchWindowEvent(client_autoplay::PointerEvent(r_click.m_bRight ? qdv::window::EventKind::kRightButtonUp
                                                                           : qdv::window::EventKind::kLeftButtonUp,
                                                          m_nPointerX, m_nPointerY, a_nNowMs));
        m_bButtonHeld = false;
        return kRunning;
    }
    while (m_nCurrent < m_aCommands.size()) {
        const CQDClientAutoplayCommand& r_command = m_aCommands[m_nCurrent];
        if (r_command.m_eKind == CQDClientAutoplayCommand::kQuit) {
            return kDone;
        }
        if (!m_bStarted) {
            if (!StartCommand(a_pApp, r_command, a_nNowMs, r_sError)) {
                r_sError = "line " + std::to_string(r_command.m_nLine) + ": " + r_sError;
                return kFailed;
            }
            m_bStarted = true;
            m_nStartMs = a_nNowMs;
        }
        if (!IsCommandDone(a_pApp, r_command, a_nNowMs, r_sError)) {
            if (!r_sError.empty()) {
                r_sError = "line " + std::to_string(r_command.m_nLine) + ": " + r_sError;
                return kFailed;
            }
            return kRunning;
        }
        m_bStarted = false;
        ++m_nCurrent;
        // A command that changes the view or the world waits for the next frame to show it; the
        // input a frame reads is that frame's own.
        if (r_command.m_eKind == CQDClientAutoplayCommand::kCamera ||
            r_command.m_eKind == CQDClientAutoplayCommand::kWalk || r_command.m_eKind == CQDClientAutoplayCommand::kMove ||
            r_command.m_eKind == CQDClientAutoplayCommand::kClick || r_command.m_eKind == CQDClientAutoplayCommand::kKey) {
            return kRunning;
        }
    }
    return kDone;
}

bool CQDClientAutoplay::StartCommand(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command,
                                     uint32_t a_nNowMs, std::string& r_sError)
{
    const float* l_pValues = a_command.m_afValues;
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    switch (a_command.m_eKind) {
    case CQDClientAutoplayCommand::kCamera:
        if (l_pModule == nullptr || l_pModule->GetEngineCamera() == nullptr) {
            r_sError = "camera without a module camera";
            return false;
        }
        std::copy(l_pValues, l_pValues + 6, m_afCamera);
        m_bFixedCamera = true;
        ApplyFixedCamera(a_pApp);
        return true;
    case CQDClientAutoplayCommand::kWalk: {
        CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        CQDCMessage* l_pMessage = a_pApp != nullptr ? a_pApp->GetClientMessage() : nullptr;
        if (l_pPlayer == nullptr || l_pArea == nullptr || l_pMessage == nullptr) {
            r_sError = "walk without the player's creature in an area";
            return false;
        }
        // The server plans the path; the client only shows it.
        const Vector l_vTo{l_pValues[0], l_pValues[1], l_pPlayer->GetPosition().z};
        if (l_pMessage->SendMoveToPoint(l_pArea->m_idSelf, l_vTo, 0, 1, 0, 1, client_autoplay::kNoObject) == 0) {
            r_sError = "the walk order was not sent";
            return false;
        }
        LogAutoplayLine("walk " + std::to_string(l_pValues[0]) + " " + std::to_string(l_pValues[1]));
        return true;
    }
    case CQDClientAutoplayCommand::kShot: {
        const client_autoplay::WindowSize l_size = client_autoplay::RenderWindowSize();
        if (l_size.m_nWidth != static_cast<int32_t>(l_pValues[0]) ||
            l_size.m_nHeight != static_cast<int32_t>(l_pValues[1])) {
            r_sError = "shot of " + std::to_string(static_cast<int32_t>(l_pValues[0])) + "x" +
                       std::to_string(static_cast<int32_t>(l_pValues[1])) + " but the window is " +
                       std::to_string(l_size.m_nWidth) + "x" + std::to_string(l_size.m_nHeight);
            return false;
        }
        SaveScreenshot(a_command.m_sName.c_str());
        // Where the player stands in the picture, for whoever checks it.
        std::string l_sWhere;
        if (CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr) {
            char l_aWhere[96];
            const Vector l_vAt = l_pPlayer->GetPosition();
            std::snprintf(l_aWhere, sizeof(l_aWhere), " player at %.2f %.2f %.2f", static_cast<double>(l_vAt.x),
                          static_cast<double>(l_vAt.y), static_cast<double>(l_vAt.z));
            l_sWhere = l_aWhere;
        }
        LogAutoplayLine("shot " + a_command.m_sName + l_sWhere);
        return true;
    }
    case CQDClientAutoplayCommand::kPick: {
        m_sLastPick = Pick(a_pApp, static_cast<int32_t>(l_pValues[0]), static_cast<int32_t>(l_pValues[1]));
        LogAutoplayLine("pick " + std::to_string(static_cast<int32_t>(l_pValues[0])) + " " +
                        std::to_string(static_cast<int32_t>(l_pValues[1])) + ": " + m_sLastPick);
        return true;
    }
    case CQDClientAutoplayCommand::kMove:
        MovePointer(static_cast<int32_t>(l_pValues[0]), static_cast<int32_t>(l_pValues[1]), a_nNowMs);
        return true;
    case CQDClientAutoplayCommand::kClick: {
        MovePointer(static_cast<int32_t>(l_pValues[0]), static_cast<int32_t>(l_pValues[1]), a_nNowMs);
        qdv::window::Event l_down = client_autoplay::PointerEvent(
            a_command.m_bRight ? qdv::window::EventKind::kRightButtonDown : qdv::window::EventKind::kLeftButtonDown,
            m_nPointerX, m_nPointerY, a_nNowMs);
        DispatchWindowEvent(l_down);
        m_bButtonHeld = true;
        LogAutoplayLine("click " + std::to_string(m_nPointerX) + " " + std::to_string(m_nPointerY) +
                        (a_command.m_bRight ? " right" : " left"));
        return true;
    }
    case CQDClientAutoplayCommand::kKey:
        return PressActionKey(static_cast<int32_t>(l_pValues[0]), l_pValues[1] != 0.0f, a_nNowMs, r_sError);
    default:
        return true;
    }
}

void CQDClientAutoplay::MovePointer(int32_t a_nX, int32_t a_nY, uint32_t a_nNowMs)
{
    qdv::window::Event l_move = client_autoplay::PointerEvent(qdv::window::EventKind::kMouseMove, a_nX, a_nY, a_nNowMs);
    // The first move comes from nowhere: it carries no motion.
    l_move.m_nMotionX = m_nPointerX < 0 ? 0 : a_nX - m_nPointerX;
    l_move.m_nMotionY = m_nPointerY < 0 ? 0 : a_nY - m_nPointerY;
    m_nPointerX = a_nX;
    m_nPointerY = a_nY;
    DispatchWindowEvent(l_move);
}

bool CQDClientAutoplay::PressActionKey(int32_t a_nAction, bool a_bDown, uint32_t a_nNowMs, std::string& r_sError)
{
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    if (l_pInput == nullptr || l_pInput->m_pInternal == nullptr) {
        r_sError = "key without the input devices";
        return false;
    }
    // The player's key map: the keyboard control of the action and the key number in its low byte,
    // which the device's key table turns into the key's scan code.
    for (const CTavInputControl& r_control : l_pInput->GetControls()) {
        const int32_t l_nKey = r_control.m_nKeyCode & 0xFF;
        if (r_control.m_nId != a_nAction || r_control.m_nDevice != 0 || l_nKey >= CTavInput::kKeyNumbers) {
            continue;
        }
        qdv::window::Event l_event;
        l_event.m_eKind = a_bDown ? qdv::window::EventKind::kKeyDown : qdv::window::EventKind::kKeyUp;
        l_event.m_nTime = a_nNowMs;
        l_event.m_nScanCode = static_cast<int32_t>(l_pInput->m_pInternal->m_aKeyTable[l_nKey]);
        DispatchWindowEvent(l_event);
        LogAutoplayLine("key " + std::to_string(a_nAction) + (a_bDown ? " down" : " up"));
        return true;
    }
    r_sError = "no key of the key map has the action " + std::to_string(a_nAction);
    return false;
}

bool CQDClientAutoplay::IsCommandDone(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command,
                                      uint32_t a_nNowMs, std::string& r_sError)
{
    switch (a_command.m_eKind) {
    case CQDClientAutoplayCommand::kWaitArea: {
        CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        if (l_pArea != nullptr && l_pArea->GetLoadedScene() != nullptr && l_pPlayer != nullptr) {
            CTavString l_sName;
            l_pArea->GetName(l_sName);
            LogAutoplayLine(std::string("in area ") + (l_sName.CStr() != nullptr ? l_sName.CStr() : ""));
            return true;
        }
        if (a_nNowMs - m_nStartMs > kAreaWaitMs) {
            r_sError = "no area within " + std::to_string(kAreaWaitMs / 1000) + " s";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWait:
        return a_nNowMs - m_nStartMs >= static_cast<uint32_t>(a_command.m_afValues[0]);
    default:
        return true;
    }
}

void CQDClientAutoplay::ApplyFixedCamera(CQDClientApp* a_pApp)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    if (l_pCamera == nullptr) {
        return;
    }
    // The follow behaviour would move the camera back to its target, and the camera controller
    // would put the module's clip and fog back.
    l_pCamera->SetAttachBehavior(nullptr);
    l_pModule->m_bFixedView = 1;
    l_pCamera->SetPosition(m_afCamera[0], m_afCamera[1], m_afCamera[2]);
    // As the follow camera takes them: yaw about the vertical, pitch from straight down.
    l_pCamera->SetOrientation(EulerToQuaternion(m_afCamera[3], m_afCamera[4], 0.0f));
    l_pCamera->SetFieldOfView(m_afCamera[5]);
    // The module camera's reach is meant for a camera a few units above the player; from high
    // above, the rays to the ground at the picture's edges are longer than that, and what lies
    // beyond the reach is neither drawn nor picked. The fixed camera keeps that reach below itself.
    const float l_fFar = CQDCModule::kCameraFar + std::max(0.0f, m_afCamera[2]);
    l_pCamera->SetNearFar(CQDCModule::kCameraNear, l_fFar);
    // The sun's fog ends nearer than the ground a view from high above shows: the fixed view is
    // drawn without fog, so its pictures show the area's lit colours.
    if (Scene* l_pScene = l_pCamera->GetScene()) {
        float l_fNear = 0.0f;
        float l_fFar = 0.0f;
        l_pCamera->GetNearFar(l_fNear, l_fFar);
        l_pScene->SetFogRange(l_fFar, l_fFar + 1.0f);
    }
}

std::string CQDClientAutoplay::Pick(CQDClientApp* a_pApp, int32_t a_nX, int32_t a_nY)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    if (l_pCamera == nullptr) {
        return "nothing";
    }
    const client_autoplay::WindowSize l_size = client_autoplay::RenderWindowSize();
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    // The window's pixel rows count from the top, the camera's from the bottom.
    if (l_pCamera->Pick(a_nX, l_size.m_nHeight - 1 - a_nY, &l_vPoint, &l_hit) == 0) {
        return "nothing";
    }
    if (l_hit.m_nResultKind == CHitInfo::kResultObject && l_hit.m_hitObject != nullptr) {
        // The client's objects mark their models as theirs.
        CQDCObject* l_pOwner = static_cast<CQDCObject*>(l_hit.m_hitObject->GetUserData());
        CQDGameObject* l_pKnown = l_pOwner != nullptr ? a_pApp->GetGameObject(l_pOwner->m_idSelf) : nullptr;
        if (l_pKnown != nullptr && l_pKnown == l_pOwner) {
            const CTavString& l_sName = l_pOwner->m_sName;
            // The client keeps ids as they came over the wire; the server numbers its objects
            // without the mark it sets on sending.
            const uint32_t l_nServerId = l_pOwner->m_idSelf & ~client_autoplay::kSentIdBit;
            return "object " + std::to_string(l_nServerId) + " " + (l_sName.CStr() != nullptr ? l_sName.CStr() : "");
        }
        return "nothing";
    }
    if (l_hit.m_nResultKind == CHitInfo::kResultStatic && l_vPoint.z >= client_autoplay::kWallHeight) {
        return "static wall";
    }
    return "nothing";
}

// Once a frame: the input events of the frame go through the action dispatcher, the GUI hears the
// pointer and the tooltip time, a held select button repeats its click, the camera turns at the
// screen edges, the movement keys drive the player's creature and the targeting runs last.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientprotocol/qdcmessage.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guiman.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavinput/tavinput.h"

namespace qdc_player_input {

// Both intervals are in microseconds: half a second between full sends and a quarter between the
// passes that only predict.
constexpr uint32_t kFullSendInterval = 500000;
constexpr uint32_t kPredictionInterval = 250000;
constexpr uint32_t kForwardPressWindow = 50;
constexpr float kTurnStep = 30.0f;
constexpr float kScreenEdgeTurn = 75.0f;
constexpr float kAttackStep = 0.5f;
constexpr float kAttackBackReach = 2.0f;
constexpr float kRateScale = 0.0004f;
constexpr float kStrafeSpeed = 0.8f;
constexpr float kDegrees = 57.29578f;
constexpr uint32_t kInputClassMask = 1;

uint64_t NowMicroseconds()
{
    return g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr ? g_pTavBase->m_pTimers->GetMicroseconds() : 0;
}

// Intervals are taken as unsigned differences of these low halves, which stay right across a wrap:
// 0x00000010 - 0xfffffff0 gives 0x20, or 32 microseconds. The half wraps after about 71 minutes,
// so longer gaps cannot be told apart.
uint32_t Low(uint64_t a_nValue)
{
    return static_cast<uint32_t>(a_nValue & 0xffffffffu);
}

// Turns about the vertical axis and keeps z. Positive angles go counter-clockwise, which is left
// for the creature: (1, 0) turned by 90 becomes (0, 1).
Vector Rotated(const Vector& a_v, float a_fDegrees)
{
    const float l_fRadians = a_fDegrees / kDegrees;
    const float l_fCos = std::cos(l_fRadians);
    const float l_fSin = std::sin(l_fRadians);
    return Vector{a_v.x * l_fCos - a_v.y * l_fSin, a_v.x * l_fSin + a_v.y * l_fCos, a_v.z};
}

// A vector of no length comes back unchanged, so a step without a direction stays a step of zero
// instead of dividing by 0.
Vector Normalized(const Vector& a_v)
{
    const float l_fLength = std::sqrt(a_v.x * a_v.x + a_v.y * a_v.y + a_v.z * a_v.z);
    if (l_fLength <= 0.0f) {
        return a_v;
    }
    return Vector{a_v.x / l_fLength, a_v.y / l_fLength, a_v.z / l_fLength};
}

bool IsIdleAnimation(uint16_t a_nAnimation)
{
    return a_nAnimation == 0 || a_nAnimation == 1 || (a_nAnimation >= 80 && a_nAnimation <= 83);
}

// Sets the facing the creature should take and leaves m_vOrientation, its present one, as it is.
void StoreFacing(CQDCCreature& r_creature, const Vector& a_vFacing)
{
    r_creature.m_vStationaryFacing = a_vFacing;
    r_creature.m_vMoveDirection = a_vFacing;
}

// The number is one byte and runs 254, 255, 0, 1, so it repeats after 256 orders.
uint8_t NextSequence(uint8_t a_nSequence)
{
    return a_nSequence == 255 ? 0 : static_cast<uint8_t>(a_nSequence + 1);
}

// The facing in tenths of a degree, always within 0..3599: an angle of -0 or one that rounds up to
// a full turn gives 0.
uint16_t FacingTenths(const Vector& a_vOrientation)
{
    // In double, so that a quarter turn gives its whole number of tenths exactly.
    constexpr double kDegreesPerRadian = 57.295779513082323;
    double l_fDegrees = std::atan2(static_cast<double>(a_vOrientation.y), static_cast<double>(a_vOrientation.x)) *
                        kDegreesPerRadian;
    // atan2 gives -180 to 180. Facing (0, -1) is -90 degrees, which becomes 270 and then 2700
    // tenths.
    if (l_fDegrees < 0.0) {
        l_fDegrees += 360.0;
    }
    int32_t l_nTenths = static_cast<int32_t>(l_fDegrees * 10.0);
    // A tiny negative angle plus 360 rounds to exactly 360 in double, which would give 3600 here.
    if (l_nTenths < 0 || l_nTenths >= 3600) {
        l_nTenths = 0;
    }
    return static_cast<uint16_t>(l_nTenths);
}

std::string Fixed(float a_fValue, int a_nDecimals)
{
    char l_aText[64];
    const std::to_chars_result l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText),
                                                        static_cast<double>(a_fValue), std::chars_format::fixed,
                                                        a_nDecimals);
    // On failure to_chars leaves no usable text, so the string is built with no length and comes
    // out empty.
    return std::string(l_aText, l_result.ec == std::errc() ? l_result.ptr : l_aText);
}

// The one place that holds the console variable between registering and unregistering; a static
// inside the function is built on first use.
std::unique_ptr<ConsoleFunc>& FrameRateVariable()
{
    static std::unique_ptr<ConsoleFunc> s_pVariable;
    return s_pVariable;
}

// The text lives in a static buffer, so the next call overwrites it. Asking is not free of
// effects: ReadFrameRate moves its two-second window on with each reading.
char* FrameRateText(char* /*a_pArgument*/)
{
    static char s_aText[96];
    s_aText[0] = '\0';
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr) {
        const CTavString l_sText = l_pApp->GetInternal()->ReadFrameRate();
        std::snprintf(s_aText, sizeof(s_aText), "%s", l_sText.CStr());
    }
    return s_aText;
}

}  // namespace qdc_player_input

void RegisterPlayerControlConsoleCommands()
{
    qdc_player_input::FrameRateVariable() = std::make_unique<ConsoleFunc>("fps", &qdc_player_input::FrameRateText);
    // ---- spell radial ----
    CQDSpellRadialPopup::RegisterConsoleCommands();
    // ---- end spell radial ----
}

void UnregisterPlayerControlConsoleCommands()
{
    qdc_player_input::FrameRateVariable().reset();
    // ---- spell radial ----
    CQDSpellRadialPopup::UnregisterConsoleCommands();
    // ---- end spell radial ----
}

void CQDClientAppInternal::ProcessInput()
{
    using namespace qdc_player_input;
    CQDClientProgram& r_program = GetClientProgram();
    CGuiMan* l_pGui = r_program.m_pGuiMan.get();
    CTavInput* l_pInput = r_program.m_pInput.get();
    // Read before the playback branch and the event loop, and 0 without a timer, so the tooltip
    // clock then stands still.
    const int32_t l_nTooltipStep =
        m_pTimeStopTimer != nullptr ? static_cast<int32_t>(m_pTimeStopTimer->GetMicrosecondsSinceUpdate()) : 0;

    // 1. A playback replays its recorded events in place of the devices; no drive runs.
    // ---- input capture playback ----
    if (m_bPlayingBackInput != 0) {
        if (l_pGui != nullptr) {
            m_nMouseX = l_pGui->m_nMouseX;
            m_nMouseY = l_pGui->m_nMouseY;
        }
        // The playback frame gives the tooltip its time: once a frame, as without playback.
        PlaybackInputFrame();
        UpdateMouseTarget();
        return;
    }
    // ---- end input capture playback ----

    // 2. The frame's events; the pointer is reported once, before the next button or at the end.
    if (l_pInput != nullptr) {
        int32_t l_nCount = 0;
        CTavInputEvent* l_pEvents = l_pInput->ReadInputBuffer(&l_nCount, 0, kInputClassMask);
        if (l_pEvents != nullptr && l_nCount > 0) {
            // The position is copied only in frames that bring events; otherwise the last one
            // stays in use for the edge test and the targeting.
            if (l_pGui != nullptr) {
                m_nMouseX = l_pGui->m_nMouseX;
                m_nMouseY = l_pGui->m_nMouseY;
            }
            int32_t l_bMoved = 0;
            for (int32_t i = 0; i < l_nCount; ++i) {
                const CTavInputEvent& r_event = l_pEvents[i];
                // An event without a control is still recorded and dispatched, as action -1.
                const int32_t l_nAction = r_event.m_pControl != nullptr ? r_event.m_pControl->m_nId : -1;
                if (m_bCapturingInput != 0) {
                    WriteCaptureInputRecord(l_nAction, r_event.m_nValue);
                }
                // The flag hands a pointer move not yet reported from one event to the next. If it
                // is still set after the last event, the OnMouseMove call below delivers it.
                l_bMoved = HandleInputAction(l_nAction, r_event.m_nValue, l_bMoved);
            }
            if (l_bMoved != 0 && l_pGui != nullptr) {
                l_pGui->OnMouseMove(m_nMouseX, m_nMouseY);
            }
        }
    }

    // 3. Tooltip timing.
    if (l_pGui != nullptr) {
        l_pGui->UpdateTooltip(l_nTooltipStep);
    }

    // 4. The player creature's position in the capture.
    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    // ---- input capture playback ----
    if (m_bCapturingInput != 0 && l_pCreature != nullptr) {
        const Vector& r_vPosition = l_pCreature->GetPosition();
        WriteCapturePositionRecord(r_vPosition.x, r_vPosition.y, r_vPosition.z);
    }
    // ---- end input capture playback ----

    // 5. The held select button repeats its click at the creature's repeat delay.
    if (m_bSelectHeld == 1 && l_pCreature != nullptr) {
        // The press time is a 32-bit value, so the clock is cut to its low half before the
        // unsigned subtraction.
        const uint32_t l_nSince = Low(NowMicroseconds()) - m_nSelectPressTime;
        if (l_nSince >= l_pCreature->m_nClickRepeatDelay) {
            // Set before the action runs: a WalkToPoint order given in this mode counts as
            // dragging, so its marker is not drawn and the reachability question is skipped.
            m_nClickMode = kClickRepeat;
            // ---- input capture playback ----
            WriteCaptureRepeatRecord();
            // ---- end input capture playback ----
            HandleInputAction(0, 1, 0);
        }
    }

    // 6. Screen-edge turning, in full screen only and not while the middle button drags the camera;
    // a pointer the window never reported stands at no edge (the camera would turn by itself from
    // the game's start until the mouse first moves).
    if (m_pOptions != nullptr && m_pOptions->m_bScreenEdgeCameraTurn != 0 && m_bMiddleButtonHeld == 0 &&
        m_bPointerReported != 0 &&
        m_pApp != nullptr && m_pApp->IsFullScreen() && m_pModule != nullptr) {
        const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 0;
        // The impulse is added to, not set, so a turn already asked for is kept. On a screen 1024
        // wide the edges are columns 0 and 1023.
        if (m_nMouseX == 0) {
            m_fCameraTurnImpulse += kScreenEdgeTurn;
        } else if (m_nMouseX == l_nWidth - 1) {
            m_fCameraTurnImpulse -= kScreenEdgeTurn;
        }
    }

    // 7-8.
    UpdateDrive();
    UpdateMouseTarget();
}

// Turns the held movement keys into one byte of flags, then either orders a short walk or sends a
// drive update and predicts the step. The early return for a creature the client does not move
// leaves m_bDriveChanged set, so the change is still pending when driving becomes possible.
void CQDClientAppInternal::UpdateDrive()
{
    using namespace qdc_player_input;
    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    // 1.
    if (l_pCreature == nullptr || (l_pCreature->m_nMovementWord & CQDCCreature::kMovementClientSide) == 0 ||
        l_pCreature->m_bClientWalk == 0) {
        return;
    }
    const int32_t* l_pKeys = m_abKeyboardDrive;
    bool l_bAnyKey = false;
    for (int i = 0; i < kKeyboardDriveFlags; ++i) {
        l_bAnyKey = l_bAnyKey || l_pKeys[i] != 0;
    }

    // 2. Whether this pass sends.
    const uint64_t l_nNow = NowMicroseconds();
    // A key change sends at once. With keys held from time 0, the pass at 250000 only predicts and
    // the one at 500000 sends again, given frames at those times.
    bool l_bSendNow = false;
    if (m_bDriveChanged != 0) {
        l_bSendNow = true;
        m_nLastDriveSend = l_nNow;
    } else if (l_bAnyKey) {
        if (Low(l_nNow) - Low(m_nLastDriveSend) >= kFullSendInterval) {
            l_bSendNow = true;
            m_nLastDriveSend = l_nNow;
        } else if (Low(l_nNow) - Low(m_nLastDrivePass) < kPredictionInterval) {
            // Leaves m_nLastDrivePass alone, so the quarter second runs from the last full pass
            // and not from the last frame.
            return;
        }
    }

    // 3.
    const uint8_t l_nSavedClickMode = m_nClickMode;
    // PredictDriveStep hands m_nClickMode on to TestClientWalk, so the drive's mode stands in for
    // it during this pass. The old mode is put back at the end; a return added in between would
    // lose it.
    m_nClickMode = kClickDrive;
    const bool l_bForwardWalk = l_pKeys[kKeyForwardWalk] != 0;
    const bool l_bForwardRun = l_pKeys[kKeyForwardRun] != 0;
    const bool l_bBack = l_pKeys[kKeyBack] != 0;
    const bool l_bTurnLeft = l_pKeys[kKeyTurnLeft] != 0;
    const bool l_bTurnRight = l_pKeys[kKeyTurnRight] != 0;
    const bool l_bStrafeLeft = l_pKeys[kKeyStrafeLeft] != 0;
    const bool l_bStrafeRight = l_pKeys[kKeyStrafeRight] != 0;

    if (!l_bForwardWalk && !l_bForwardRun && !l_bBack && !l_bStrafeLeft && !l_bStrafeRight) {
        // 4. Only turning keys, or none: an idle creature turns on the spot.
        if (IsIdleAnimation(l_pCreature->GetAnimation()) && l_bTurnLeft != l_bTurnRight) {
            // The turn starts from the present orientation, not from the last facing asked for, so
            // repeated passes do not pile up turns ahead of the creature. Left and right held
            // together cancel out.
            const Vector l_vFacing =
                Normalized(Rotated(l_pCreature->m_vOrientation, l_bTurnLeft ? kTurnStep : -kTurnStep));
            StoreFacing(*l_pCreature, l_vFacing);
            if (m_pClientMessage != nullptr) {
                m_pClientMessage->SendSetFacing(l_vFacing.x, l_vFacing.y);
            }
        }
    } else {
        // 5. The drive-flags byte.
        uint8_t l_nFlags = 0;
        // The low two bits hold the gait: 1 walks forward, 2 goes back, 3 runs. The run key wins
        // over the walk key, and either one over back.
        if (l_bForwardRun) {
            const bool l_bWalkOnly = l_pCreature->m_bMustWalk != 0 || (l_pCreature->m_nModeWord & 0x3) != 0;
            l_nFlags = l_bWalkOnly ? 1 : 3;
        } else if (l_bForwardWalk) {
            l_nFlags = m_bRunByDefault != 0 ? 3 : 1;
        } else if (l_bBack) {
            l_nFlags = 2;
        }
        if (l_bStrafeLeft != l_bStrafeRight) {
            l_nFlags |= l_bStrafeLeft ? 0x04 : 0x08;
        }
        // Opposite keys cancel. Running with strafe left and turn right gives 3 + 0x04 + 0x20 =
        // 0x27; PredictDriveStep reads the same bits.
        if (l_bTurnLeft != l_bTurnRight) {
            l_nFlags |= l_bTurnLeft ? 0x10 : 0x20;
        }
        // Both strafe keys alone leave no flag set, and then no sequence number is used up.
        if (l_nFlags != 0) {
            // 6.
            const uint8_t l_nSequence = NextSequence(l_pCreature->m_nMovementCounter);
            // Every pass with flags takes a new number, even one that only predicts. The order or
            // update sent below and the creature's path sequence share it.
            l_pCreature->m_nMovementCounter = l_nSequence;
            // 7. In attack mode some keys order a short walk instead.
            bool l_bWalked = false;
            if (l_pCreature->m_nStanceByte == CQDCCreature::kActionModeAttack) {
                const Vector l_vOrientation = Normalized(l_pCreature->m_vOrientation);
                const Vector& r_vPosition = l_pCreature->GetPosition();
                bool l_bHasPoint = false;
                Vector l_vPoint = r_vPosition;
                if (l_bForwardWalk || l_bForwardRun) {
                    // The high halves must be equal because the low ones wrap: without that, a
                    // press one wrap earlier could look like a fresh one.
                    const bool l_bJustPressed = (l_nNow >> 32) == (m_nForwardPressTime >> 32) &&
                                                Low(l_nNow) - Low(m_nForwardPressTime) < kForwardPressWindow;
                    if (l_bJustPressed) {
                        l_vPoint = Vector{r_vPosition.x + l_vOrientation.x * kAttackStep,
                                          r_vPosition.y + l_vOrientation.y * kAttackStep, r_vPosition.z};
                        l_bHasPoint = true;
                    }
                } else if (l_bBack) {
                    // With no target, or one more than 2 units away, no point is set and the back
                    // key drives as it does outside attack mode.
                    CQDCCreature* l_pTarget = m_pApp->GetClientCreature(l_pCreature->m_oidStanceTarget);
                    if (l_pTarget != nullptr) {
                        const Vector& r_vTarget = l_pTarget->GetPosition();
                        const float l_fDx = r_vTarget.x - r_vPosition.x;
                        const float l_fDy = r_vTarget.y - r_vPosition.y;
                        const float l_fDz = r_vTarget.z - r_vPosition.z;
                        if (std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz) <= kAttackBackReach) {
                            l_vPoint = Vector{r_vPosition.x - l_vOrientation.x * kAttackStep,
                                              r_vPosition.y - l_vOrientation.y * kAttackStep, r_vPosition.z};
                            l_bHasPoint = true;
                        }
                    }
                } else if (l_bStrafeLeft != l_bStrafeRight) {
                    // The point lies half a unit to the side: facing (1, 0), strafe left aims at y
                    // + 0.5.
                    const Vector l_vSide = Rotated(l_vOrientation, l_bStrafeLeft ? 90.0f : -90.0f);
                    l_vPoint = Vector{r_vPosition.x + l_vSide.x * kAttackStep, r_vPosition.y + l_vSide.y * kAttackStep,
                                      r_vPosition.z};
                    l_bHasPoint = true;
                }
                if (l_bHasPoint) {
                    // The point starts at the creature's own height; this call puts the ground's
                    // height at the new spot into it.
                    CQDCCreature::ComputeZValue(l_pCreature->GetArea(), l_vPoint, r_vPosition.z, nullptr);
                    if (m_pClientMessage != nullptr) {
                        m_pClientMessage->SendMoveToPoint(l_pCreature->GetAreaId(), l_vPoint, l_nSequence, 0, 0,
                                                          kClickOrdinary, kInvalidObjectId);
                    }
                    // The ordered walk takes the place of both the drive update and the
                    // prediction. Unlike the update it does not wait for l_bSendNow, so it goes
                    // out on every pass that has a point.
                    l_bWalked = true;
                }
            }
            if (!l_bWalked) {
                if (l_bSendNow) {
                    const uint16_t l_nFacing = FacingTenths(l_pCreature->m_vOrientation);
                    const Vector& r_vPosition = l_pCreature->GetPosition();
                    if (m_pClientMessage != nullptr) {
                        m_pClientMessage->SendDriveUpdate(r_vPosition.x, r_vPosition.y, l_nFacing, l_nSequence,
                                                          l_nFlags);
                    }
                    // The creature takes the rounded facing that was sent, not its finer one, so
                    // that client and server agree: 123.46 degrees goes out as 1234 and becomes
                    // 123.4 here too.
                    const float l_fRadians = static_cast<float>(l_nFacing) * 0.1f / kDegrees;
                    const Vector l_vDirection{std::cos(l_fRadians), std::sin(l_fRadians), 0.0f};
                    l_pCreature->SetOrientation(l_vDirection);
                    StoreFacing(*l_pCreature, Normalized(l_vDirection));
                }
                // Runs between sends as well, which keeps the creature moving on the client while
                // no update goes out.
                PredictDriveStep(l_nFlags);
            }
            // 7b.
            l_pCreature->m_nPathSequence = l_nSequence;
        }
    }
    // 8.
    m_nClickMode = l_nSavedClickMode;
    // Written on every full pass, also with no key held.
    m_nLastDrivePass = l_nNow;
    m_bDriveChanged = 0;
}

// Works out a point one step ahead from the drive flags, has the creature try to walk there and
// plays the matching animation. Returns 0 when there is no creature the client may move; 1 means
// the step was tried, since the result of TestClientWalk is not looked at.
int CQDClientAppInternal::PredictDriveStep(uint8_t a_nDriveFlags)
{
    using namespace qdc_player_input;
    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    if (l_pCreature == nullptr || (l_pCreature->m_nMovementWord & CQDCCreature::kMovementClientSide) == 0) {
        return 0;
    }
    Vector l_vOrientation = l_pCreature->m_vOrientation;
    Vector l_vDirection{0.0f, 0.0f, 0.0f};
    float l_fSpeed = 0.0f;
    uint16_t l_nAnimation = 2;
    int32_t l_bRunning = 0;
    const bool l_bStrafeLeft = (a_nDriveFlags & 0x04) != 0;
    // If both strafe bits are set, left wins.
    const bool l_bStrafeRight = !l_bStrafeLeft && (a_nDriveFlags & 0x08) != 0;
    // 1.
    if (l_bStrafeLeft) {
        // A quarter turn to the left without trigonometry: facing (1, 0) gives (0, 1). The right
        // side below has the signs swapped.
        l_vDirection = Vector{-l_vOrientation.y, l_vOrientation.x, 0.0f};
        l_nAnimation = 78;
        l_fSpeed = kStrafeSpeed;
    } else if (l_bStrafeRight) {
        l_vDirection = Vector{l_vOrientation.y, -l_vOrientation.x, 0.0f};
        l_nAnimation = 79;
        l_fSpeed = kStrafeSpeed;
    }
    // 2. The rates are thousandths of a unit per second; a step covers 0.4 s of walking.
    const float l_fWalkRate = l_pCreature->m_fWalkSpeed * kRateScale;
    const float l_fRunRate = l_pCreature->m_fRunSpeed * kRateScale;
    switch (a_nDriveFlags & 0x3) {
    case 3:
        // Added to the strafe direction rather than replacing it, which makes a diagonal. The
        // gait's speed does replace the strafe speed.
        l_vDirection = l_vDirection + l_vOrientation;
        l_nAnimation = l_bStrafeLeft ? 86 : l_bStrafeRight ? 87 : 4;
        l_bRunning = 1;
        l_fSpeed = l_fRunRate;
        break;
    case 1:
        l_vDirection = l_vDirection + l_vOrientation;
        l_nAnimation = l_bStrafeLeft ? 84 : l_bStrafeRight ? 85 : 2;
        l_fSpeed = l_fWalkRate;
        break;
    case 2:
        l_vDirection = l_vDirection - l_vOrientation;
        // Going back keeps this animation even with a strafe; only the direction becomes diagonal.
        l_nAnimation = 3;
        l_fSpeed = l_fWalkRate;
        break;
    default:
        break;
    }
    // 3.
    if ((a_nDriveFlags & 0x30) != 0) {
        const float l_fTurn = (a_nDriveFlags & 0x10) != 0 ? kTurnStep : -kTurnStep;
        // Direction and facing turn by the same angle, so the creature moves along a curve and
        // still faces the way it goes. If both turn bits are set, left wins.
        l_vDirection = Rotated(l_vDirection, l_fTurn);
        l_vOrientation = Normalized(Rotated(l_vOrientation, l_fTurn));
        StoreFacing(*l_pCreature, l_vOrientation);
    }
    // 4.
    const Vector l_vStep = Normalized(l_vDirection);
    const Vector& r_vPosition = l_pCreature->GetPosition();
    // The direction was brought to length 1 first, so a diagonal such as (1, 1) covers l_fSpeed
    // and not 1.41 times as much.
    Vector l_vTarget{r_vPosition.x + l_vStep.x * l_fSpeed, r_vPosition.y + l_vStep.y * l_fSpeed,
                     r_vPosition.z + l_vStep.z * l_fSpeed};
    l_pCreature->TestClientWalk(l_vTarget, l_bRunning, m_nClickMode);
    l_pCreature->PlayAnimation(l_nAnimation);
    return 1;
}

// Clears the flags without setting m_bDriveChanged, so this alone does not mark a send as due.
void CQDClientAppInternal::ClearMovementKeys()
{
    for (int32_t& r_bKey : m_abKeyboardDrive) {
        r_bKey = 0;
    }
}

void CQDClientAppInternal::DelayNextDriveSend(float a_fFraction)
{
    using namespace qdc_player_input;
    // Moves the last send back in time so that the next one for held keys falls due after the
    // given part of the interval. With 0.25 it is set 375000 microseconds ago, leaving 125000 to
    // wait; 0 makes it due at once. The sum holds for fractions from 0 to 1, and a key change
    // sends without waiting in any case.
    const int64_t l_nAhead = static_cast<int64_t>(a_fFraction * static_cast<float>(kFullSendInterval));
    m_nLastDriveSend = NowMicroseconds() - static_cast<uint64_t>(static_cast<int64_t>(kFullSendInterval) - l_nAhead);
}

CTavString CQDClientAppInternal::ReadFrameRate()
{
    const uint64_t l_nFrame = m_pWorldTimer != nullptr ? m_pWorldTimer->GetMicrosecondsSinceUpdate() : 0;
    // A frame of no length (the first, or a still clock) keeps the last rate instead of dividing by 0.
    if (l_nFrame > 0) {
        // A frame of 20000 microseconds gives 50 frames per second.
        m_fFrameRate = 1000000.0f / static_cast<float>(l_nFrame);
    }
    const float l_fFrameTime = 1.0f / m_fFrameRate;
    // The window grows by one frame time per reading, so it measures real seconds only if this is
    // called once a frame.
    m_fFrameRateWindow += l_fFrameTime;
    if (m_fFrameRateWindow > 2.0f) {
        // The finished window's minimum is kept and a new one starts from the present rate. Taking
        // off 2 instead of clearing keeps the remainder: 2.01 leaves 0.01.
        m_fFrameRatePreviousMinimum = m_fFrameRateMinimum;
        m_fFrameRateMinimum = m_fFrameRate;
        m_fFrameRateWindow -= 2.0f;
    }
    if (m_fFrameRateWindow < -2.0f) {
        m_fFrameRateWindow = -2.0f;
    }
    if (m_fFrameRateMinimum >= m_fFrameRate) {
        m_fFrameRateMinimum = m_fFrameRate;
    }
    // The lower of the two windows is shown, so a short drop stays visible for a while after its
    // own window ends.
    const float l_fShownMinimum =
        m_fFrameRateMinimum < m_fFrameRatePreviousMinimum ? m_fFrameRateMinimum : m_fFrameRatePreviousMinimum;
    // "%.1f (%.1f) ( %.5f)" with a point, whatever the process locale.
    const std::string l_sText = qdc_player_input::Fixed(m_fFrameRate, 1) + " (" +
                                qdc_player_input::Fixed(l_fShownMinimum, 1) + ") ( " +
                                qdc_player_input::Fixed(l_fFrameTime, 5) + ")";
    return CTavString(l_sText.c_str());
}

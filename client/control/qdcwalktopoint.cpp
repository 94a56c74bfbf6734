// A click on the ground walks or runs the player's creature there: the marker shows the target,
// points the creature cannot reach are refused with the "gui_nowalk" sound, repeated orders are
// throttled, the creature starts moving on the client at once when the server allows it, and the
// camera hears which way the walk goes.
#include <cmath>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientapp/qdcwalkorder.h"
#include "clientgui/guisound.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/camera.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavinput/tavinput.h"

namespace qdc_walk_to_point {

constexpr uint32_t kRepeatInterval = 1000;
constexpr float kSameTargetSquared = 0.01f;
constexpr float kReachNudge = 0.01f;
constexpr float kAttackCloseRange = 1.5f;
constexpr int kStateShift = 2;

}  // namespace qdc_walk_to_point

int CQDClientAppInternal::WalkToPoint(float a_fX, float a_fY, float a_fZ, int32_t a_bRun, uint32_t a_oidTarget,
                                      int32_t a_bMarker, int32_t a_bRunAsGiven)
{
    using namespace qdc_walk_to_point;
    // 1.
    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    if (l_pCreature == nullptr) {
        return 0;
    }
    m_bWalkMarkerWanted = a_bMarker;
    const Vector l_vTarget{a_fX, a_fY, a_fZ};
    CQDCArea* l_pArea = m_pModule != nullptr ? m_pModule->GetCurrentArea() : nullptr;
    const bool l_bDragging = m_nClickMode == kClickRepeat;

    // 2. The marker; while dragging it follows the pointer without being drawn.
    if (a_bMarker != 0) {
        if (m_pWalkOrder == nullptr) {
            m_pWalkOrder = std::make_unique<CQDCWalkOrder>();
        }
        m_pWalkOrder->ShowMarker(l_vTarget, l_bDragging || l_pArea == nullptr ? nullptr : l_pArea->GetMainScene());
    }

    // 3. One order a second to the same spot.
    const uint32_t l_nNow = g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr
                                ? g_pTavBase->m_pTimers->GetTickCount()
                                : 0;
    const float l_fDx = a_fX - m_vLastWalkTarget.x;
    const float l_fDy = a_fY - m_vLastWalkTarget.y;
    const bool l_bDue = m_bWalkSent == 0 || l_nNow - m_nLastWalkTick > kRepeatInterval ||
                        l_fDx * l_fDx + l_fDy * l_fDy >= kSameTargetSquared;
    if (!l_bDue) {
        return 1;
    }

    // 4. A fresh click asks whether the creature can get there.
    if (!l_bDragging && l_pArea != nullptr) {
        const Vector l_vNudged{a_fX + kReachNudge, a_fY + kReachNudge, a_fZ};
        bool l_bReachable = l_pArea->IsReachable(l_pCreature->m_vPathPosition, l_vNudged) != 0 ||
                            l_pArea->IsReachable(l_pCreature->GetPosition(), l_vTarget) != 0;
        if (!l_bReachable) {
            Vector l_vGround = l_vTarget;
            CQDCCreature::ComputeZValue(l_pArea, l_vGround, a_fZ, nullptr);
            l_bReachable = l_vGround.z != CQDCCreature::kNoGroundHeight;
        }
        if (!l_bReachable) {
            PlayGuiSound(CResRef("gui_nowalk"), 0);
            return 0;
        }
    }

    // 5.
    const uint8_t l_nSequence =
        l_pCreature->m_nMovementCounter == 255 ? 0 : static_cast<uint8_t>(l_pCreature->m_nMovementCounter + 1);
    l_pCreature->m_nMovementCounter = l_nSequence;

    // 6. Whether the client moves the creature itself.
    bool l_bClientMove = (l_pCreature->m_nMovementWord & CQDCCreature::kMovementClientSide) != 0 &&
                         m_bCapturingInput == 0 && m_bPlayingBackInput == 0;
    if (l_bClientMove && l_pCreature->m_nStanceByte == CQDCCreature::kActionModeAttack &&
        m_pApp->GetClientCreature(l_pCreature->m_oidStanceTarget) != nullptr) {
        const Vector& r_vPosition = l_pCreature->GetPosition();
        const float l_fX = a_fX - r_vPosition.x;
        const float l_fY = a_fY - r_vPosition.y;
        const float l_fZ = a_fZ - r_vPosition.z;
        if (std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ) < kAttackCloseRange) {
            l_bClientMove = false;
        }
    }

    // 7. Far from the creature it runs; Shift walks (a click's pace, not an order's that has its own).
    int32_t l_bRun = a_bRun;
    if (a_bRunAsGiven == 0 && (l_pCreature->m_nModeWord & 0x3) == 0 && IsPointerFarFromPlayer() != 0) {
        l_bRun = 1;
    }
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    const bool l_bShift = l_pInput != nullptr && l_pInput->GetKeyState()[kStateShift] != 0;
    if (a_bRunAsGiven == 0 && l_bRun == 1 && l_bShift) {
        const bool l_bDungeonMaster = m_pApp->IsDungeonMasterClient() != 0;
        if (!l_bDungeonMaster || l_pCreature->m_nAssociateType == 7) {
            l_bRun = 0;
        }
    }

    // 8.
    int32_t l_bMovedHere = 0;
    if (l_bClientMove) {
        Vector l_vWalk = l_vTarget;
        l_bMovedHere = l_pCreature->TestClientWalk(l_vWalk, l_bRun, m_nClickMode) != 0 ? 1 : 0;
    }

    // 9. The camera's hint: which way the walk goes on the screen.
    const uint8_t l_nMode = m_pOptions != nullptr ? m_pOptions->m_nCameraMode : 1;
    if (m_pModule != nullptr && (l_nMode == 0 || l_nMode == 2)) {
        uint8_t l_nClass = m_pModule->m_nWalkDirectionClass;
        if (l_bDragging) {
            float l_aVector[2] = {0.0f, 0.0f};
            IsPointerFarFromPlayer(l_aVector);
            // Screen y grows upwards here; the hint's y grows downwards.
            float l_fX = l_aVector[0];
            float l_fY = -l_aVector[1];
            const float l_fLength = std::sqrt(l_fX * l_fX + l_fY * l_fY);
            if (l_fLength > 0.0001f) {
                l_fX /= l_fLength;
                l_fY /= l_fLength;
                if (l_fY > 0.0001f) {
                    l_nClass = 0;
                }
                const float l_fAngle = std::fabs(std::acos(l_fX > 1.0f ? 1.0f : l_fX < -1.0f ? -1.0f : l_fX) * 57.29578f);
                if (l_fAngle < 50.0f) {
                    l_nClass = 2;
                } else if (l_fAngle > 130.0f) {
                    l_nClass = 1;
                }
            }
        } else {
            l_nClass = 0;
        }
        m_pModule->SetWalkDirectionClass(l_nClass);
        m_pModule->OnPlayerMoved();
    }

    // 10.
    if (m_pClientMessage != nullptr) {
        const uint32_t l_oidArea = l_pArea != nullptr ? l_pArea->m_idSelf : l_pCreature->GetAreaId();
        m_pClientMessage->SendMoveToPoint(l_oidArea, l_vTarget, l_nSequence, l_bRun, l_bMovedHere, m_nClickMode,
                                          a_oidTarget);
    }
    m_nLastWalkTick = l_nNow;
    m_bWalkSent = 1;
    m_vLastWalkTarget = l_vTarget;
    l_pCreature->m_nPathSequence = l_nSequence;
    return 1;
}

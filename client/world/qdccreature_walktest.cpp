// Where a client creature walks between server updates: the player's own walk, tried on the
// client at once (shortened or slid along an obstacle), and the server's way points, taken over
// from where the client shows the creature so that it does not jump.
#include <cstdint>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdworldtimer.h"
#include "clientapp/qdclientlog.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavstring.h"

namespace qdccreature_walktest {

// The halving search stops once its step is this small: six tests.
constexpr float kSmallestHalving = 0.005f;
constexpr int kSlidePasses = 15;
constexpr float kMinimumSlideFactor = 0.25f;
// Mode 1 keeps a walk only while it turns less than 60 degrees from the walk under way.
constexpr float kKeepDirectionDot = 0.5f;
// The way points are tested for a point, not for a body.
constexpr float kWayPointRadius = 0.015625f;
constexpr float kWayPointHeight = 0.015625f;
constexpr uint32_t kMaxPathPoints = UINT16_MAX;

// Dead or dying, casting, drinking or reading: no walk starts.
bool BlocksClientWalk(uint16_t a_nAnimation)
{
    switch (a_nAnimation) {
        case 6:
        case 8:
        case 221:
        case 222:
        case 17:
        case 18:
        case 19:
        case 20:
        case 61:
        case 250:
        case 251:
        case 252:
        case 253:
        case 261:
        case 70:
        case 71:
            return true;
        default:
            return false;
    }
}

void WriteLog(const CTavString& a_sLine)
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->GetClientLog().WriteLine(a_sLine);
    }
}

}  // namespace qdccreature_walktest

namespace qcw = qdccreature_walktest;

void CQDCCreature::SetWalkFlags(uint32_t a_nStateWord)
{
    m_bClientWalk = static_cast<int32_t>((a_nStateWord >> 11) & 1u);
    m_bMustWalk = static_cast<int32_t>((a_nStateWord >> 7) & 1u);
}

int CQDCCreature::TestClientWalk(Vector& r_vPoint, int32_t a_bRun, int32_t a_nMode)
{
    m_aWalkTestFractions.clear();
    m_fWalkFraction = -1.0f;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (qcw::BlocksClientWalk(m_nAnimation) || m_bClientWalk == 0 || l_pArea == nullptr) {
        return 0;
    }
    const Vector l_vStart = m_vPathPosition;
    // The body the model shows: the appearance record read its personal space and height.
    const CQDCAppearanceData& r_shown = m_pAppearance != nullptr ? m_pAppearance->m_data : m_appearance;
    const float l_fRadius = r_shown.m_fPersonalSpace;
    const float l_fHeight = r_shown.m_fHeight;
    const auto l_walkable = [&](const Vector& a_vEnd) {
        return l_pArea->TestWalkSegment(this, l_vStart.x, l_vStart.y, a_vEnd.x, a_vEnd.y, l_fRadius, l_fHeight, 1) != 0;
    };

    Vector l_vEnd = r_vPoint;
    bool l_bFound = l_walkable(r_vPoint);
    float l_fFactor = 1.0f;
    if (!l_bFound) {
        if (a_nMode != 1 && a_nMode != 2) {
            return 0;
        }
        Vector l_vAhead{r_vPoint.x - m_vPosition.x, r_vPoint.y - m_vPosition.y, 0.0f};
        if (l_vAhead.Magnitude() == 0.0f) {
            l_vAhead = Vector{1.0f, 0.0f, 0.0f};
        }
        bool l_bStraight = true;
        if (a_nMode == 1 && IsStationaryAnimation(m_nAnimation) == 0) {
            l_bStraight = DotProduct(NormalizeVector(l_vAhead), m_vMoveDirection) >= qcw::kKeepDirectionDot;
        }
        if (l_bStraight) {
            // The furthest walkable point of the way, found to within a sixty-fourth.
            const Vector l_vWay = r_vPoint - l_vStart;
            float l_fFraction = 0.5f;
            float l_fDelta = 0.25f;
            do {
                m_aWalkTestFractions.push_back(l_fFraction);
                const Vector l_vCandidate = l_vStart + l_vWay * l_fFraction;
                if (l_walkable(l_vCandidate)) {
                    l_vEnd = l_vCandidate;
                    l_bFound = true;
                    m_fWalkFraction = l_fFraction;
                    l_fFraction += l_fDelta;
                } else {
                    l_fFraction -= l_fDelta;
                }
                l_fDelta *= 0.5f;
            } while (l_fDelta > qcw::kSmallestHalving);
            // A shortened walk ends sooner: the player control's next full drive send comes as
            // much sooner as the walk is shorter.
            if (l_bFound) {
                CQDClientApp* l_pApp = GetQDClientApp();
                if (CQDClientAppInternal* l_pInternal = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr) {
                    l_pInternal->DelayNextDriveSend(m_fWalkFraction);
                }
            }
        }
        if (a_nMode == 2 && !l_bFound) {
            // Two searches fan out from the blocked way to either side, each halving between its
            // blocked and its free direction while the other has not found a way.
            const Vector l_vWay = r_vPoint - l_vStart;
            const float l_fLength = l_vWay.Magnitude();
            const Vector l_vAlong = NormalizeVector(l_vWay);
            const Vector l_vSide1 = NormalizeVector(Vector{l_vAlong.y, -l_vAlong.x, 0.0f});
            const Vector l_vSide2 = l_vSide1 * -1.0f;
            Vector l_vBlocked1 = l_vAlong, l_vFree1 = l_vSide2;
            Vector l_vBlocked2 = l_vAlong, l_vFree2 = l_vSide1;
            bool l_bActive1 = true, l_bActive2 = true;
            for (int l_nPass = 0; l_nPass < qcw::kSlidePasses && (l_bActive1 || l_bActive2); ++l_nPass) {
                const Vector l_vMiddle1 = NormalizeVector(l_vBlocked1 + l_vFree1);
                const Vector l_vMiddle2 = NormalizeVector(l_vBlocked2 + l_vFree2);
                const bool l_bPass1 = l_bActive1 && l_walkable(m_vPosition + l_vMiddle1 * l_fLength);
                const bool l_bPass2 = l_bActive2 && l_walkable(m_vPosition + l_vMiddle2 * l_fLength);
                if (l_bActive1) {
                    if (l_bPass1) {
                        l_vFree1 = l_vMiddle1;
                    } else {
                        l_vBlocked1 = l_vMiddle1;
                        l_bActive1 = !l_bPass2;
                    }
                }
                if (l_bActive2) {
                    if (l_bPass2) {
                        l_vFree2 = l_vMiddle2;
                    } else {
                        l_vBlocked2 = l_vMiddle2;
                        l_bActive2 = !l_bPass1;
                    }
                }
            }
            Vector l_vDirection{0.0f, 0.0f, 0.0f};
            if (l_bActive1 == l_bActive2) {
                l_vDirection = DotProduct(l_vFree1, l_vAlong) > DotProduct(l_vFree2, l_vAlong) ? l_vFree1 : l_vFree2;
            } else if (l_bActive1) {
                l_vDirection = l_vFree1;
            } else {
                l_vDirection = l_vFree2;
            }
            const float l_fAlong = DotProduct(l_vDirection, l_vAlong);
            l_fFactor = l_fAlong > qcw::kMinimumSlideFactor ? l_fAlong : qcw::kMinimumSlideFactor;
            l_vEnd = m_vPosition + l_vDirection * (l_fLength * l_fFactor);
            l_bFound = l_walkable(l_vEnd);
        }
    }
    if (!l_bFound) {
        return 0;
    }
    if (a_nMode == 2) {
        m_fSpeedMultiplier = l_fFactor;
        m_bFixedSpeedMode = 1;
    } else {
        m_bFixedSpeedMode = 0;
        PlayAnimation(a_bRun == 1 && m_bMustWalk == 0 ? 4 : 2);
    }
    const Vector l_aPath[2] = {l_vStart, l_vEnd};
    SetPath(2, l_aPath);
    m_nRampKind = 0;
    r_vPoint = l_vEnd;
    return 1;
}

void CQDCCreature::StoreNewWayPoints(const CWayPointUpdate& a_update)
{
    const uint32_t l_nCount = a_update.m_nPointCount;
    if (l_nCount > qcw::kMaxPathPoints || l_nCount > a_update.m_nPointsGiven ||
        (l_nCount > 0 && a_update.m_pPoints == nullptr)) {
        // A cut path would send the creature somewhere the server never meant: it keeps its own.
        CTavString l_sLine;
        l_sLine.Format("Creature %x: %u way points refused (%u given, at most %u)\n", m_idSelf, l_nCount,
                       static_cast<uint32_t>(a_update.m_pPoints != nullptr ? a_update.m_nPointsGiven : 0),
                       qcw::kMaxPathPoints);
        qcw::WriteLog(l_sLine);
        return;
    }
    if (m_bFixedSpeedMode != 0 && a_update.m_nSequence != 0 && a_update.m_nSequence != m_nPathSequence) {
        return;
    }
    const Vector* l_pWay = a_update.m_pPoints;
    std::vector<Vector> l_aChosen(l_pWay, l_pWay + l_nCount);
    if (l_nCount > 0 && m_pArea != nullptr) {
        CQDCArea* l_pArea = m_pArea;
        const Vector l_vFrom = m_vPosition;
        const auto l_reachable = [&](const Vector& a_vStart, const Vector& a_vEnd) {
            return l_pArea->TestWalkSegment(this, a_vStart.x, a_vStart.y, a_vEnd.x, a_vEnd.y, qcw::kWayPointRadius,
                                            qcw::kWayPointHeight, 0) != 0;
        };
        const Vector& r_vServer = a_update.m_vServerPosition;
        bool l_bChosen = l_reachable(l_vFrom, l_pWay[0]);
        if (!l_bChosen && l_nCount < qcw::kMaxPathPoints && l_reachable(l_vFrom, r_vServer)) {
            l_aChosen.insert(l_aChosen.begin(), r_vServer);
            l_bChosen = true;
        }
        for (uint32_t l_nPoint = 1; !l_bChosen && l_nPoint < l_nCount; ++l_nPoint) {
            if (l_reachable(l_vFrom, l_pWay[l_nPoint])) {
                l_aChosen.assign(l_pWay + l_nPoint, l_pWay + l_nCount);
                l_bChosen = true;
            }
        }
        const Vector* l_pLast = GetLastPathPoint();
        if (!l_bChosen && l_pLast != nullptr && l_reachable(*l_pLast, l_pWay[l_nCount - 1])) {
            const Vector* l_pFrom = GetCurrentPathPoint() != nullptr ? GetCurrentPathPoint() : l_pLast;
            std::vector<Vector> l_aRest(l_pFrom, l_pLast + 1);
            if (l_aRest.size() < qcw::kMaxPathPoints) {
                l_aRest.push_back(l_pWay[l_nCount - 1]);
                l_aChosen = std::move(l_aRest);
                l_bChosen = true;
            }
        }
        if (!l_bChosen) {
            // Nothing of the way can be walked to from here: the creature goes to the server's place.
            Vector l_vNormal{0.0f, 0.0f, 1.0f};
            ComputeZValue(l_pArea, l_aChosen[0], l_aChosen[0].z, &l_vNormal);
            SetPosition(r_vServer);
            m_vPathPosition = r_vServer;
            SetGroundNormal(l_vNormal.x, l_vNormal.y, l_vNormal.z);
        }
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsCapturingInput() != 0 && l_pApp->GetCaptureFile() != nullptr) {
        CQDWorldTimer* l_pTimer = l_pApp->GetWorldTimer();
        CTavString l_sLine;
        l_sLine.Format("%d %c %x %f %f %f\n",
                       static_cast<int>(l_pTimer != nullptr ? l_pTimer->GetCurrentMicroseconds() / 1000 : 0), 'Y',
                       m_idSelf, static_cast<double>(m_vPosition.x), static_cast<double>(m_vPosition.y),
                       static_cast<double>(m_vPosition.z));
        l_pApp->GetCaptureFile()->WriteText(l_sLine.CStr());
    }
    SetPath(static_cast<uint16_t>(l_aChosen.size()), l_aChosen.data());
    m_nRampKind = 1;
}

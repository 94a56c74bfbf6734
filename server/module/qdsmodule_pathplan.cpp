// The module's path planner: a creature's walk planned at two levels. Over several areas it finds a
// chain of transitions (transition triggers and open doors, at most 10 areas) and turns the request
// into its first leg, the walk to the first transition; within an area it takes the straight line
// when it is clear, else the grid search (a creature in the way) or the tile-route search (walls
// and objects), each under a time budget and resumed on later frames.
//
// Between calls of a trip over several areas the request holds the final goal in its leg-goal
// fields and the leg in its final-goal fields; the planner swaps them around every call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "gamegeometry/qdspathfindinfo.h"
#include "gamerules/appdiagnostics.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverframephases.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"

namespace qdsmodule_pathplan {

// Bounds both route lists: 10 areas are joined by 9 transitions, so PlotAreaRoute sizes the
// transition list to one less and tries limits 1 to 9.
constexpr int32_t kMaxRouteAreas = 10;
// Used for an owner that no player controls. A player's creature takes its attempts from
// kEffortByLevel instead.
constexpr int32_t kDefaultAttempts = 100;

// The two values work as a pair: a larger budget per attempt comes with fewer attempts. In the
// table below the products are 100000, 70000, 60000 and 50000 microseconds, so a higher level
// finishes in fewer calls but spends more time in each.
struct Effort {
    uint64_t budget;
    int32_t attempts;
};
// Budget per call (microseconds) and the number of calls a player's creature may search, by the
// module's search level.
constexpr Effort kEffortByLevel[] = {{1000, 100}, {7000, 10}, {12000, 5}, {50000, 1}};

// Callers use only the difference between two readings and treat a second reading that is not
// larger as zero time. The shared timers are preferred; without them a temporary timer object
// gives the reading.
uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

// Answers null when the application, the object or its server side is missing, so callers test the
// result before using it.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Every state other than closed counts as open, and null counts as not open, so SearchAreaRoute
// can pass the result of AsServerDoor without a test of its own.
bool IsDoorOpen(CQDSDoor* a_pDoor)
{
    return a_pDoor != nullptr && a_pDoor->GetOpenState() != CQDDoorObstacle::STATE_CLOSED;
}

// The farthest of six bisection probes along the line from the start toward the target that a
// straight walk reaches; false when none does.
bool Bisect(CQDSArea& r_area, const CQDSPathfindInfo& a_request, float a_fTargetX, float a_fTargetY, int32_t a_bLenient,
            float& r_fX, float& r_fY)
{
    const float l_fStartX = a_request.m_vStart[0];
    const float l_fStartY = a_request.m_vStart[1];
    float l_fFraction = 0.5f;
    float l_fStep = 0.25f;
    bool l_bFound = false;
    // The steps run 0.25, 0.125 and so on down to 0.0078125, which makes six probes. If all are
    // clear the last lies at 0.984375 of the line, so the target itself is never probed; if all
    // are blocked the last lies at 0.015625.
    while (l_fStep > 0.005f) {
        const float l_fX = l_fStartX + l_fFraction * (a_fTargetX - l_fStartX);
        const float l_fY = l_fStartY + l_fFraction * (a_fTargetY - l_fStartY);
        if (r_area.TestDirectLine(l_fStartX, l_fStartY, l_fX, l_fY, a_request.m_fPersonalSpace, a_request.m_fHeight,
                                  a_bLenient) == CQDSArea::kLineClear) {
            // A later clear probe always lies farther out than an earlier one, because the steps
            // still to come add up to less than the step just taken forward. Overwriting the point
            // therefore keeps the farthest. The outputs stay untouched when no probe is clear.
            r_fX = l_fX;
            r_fY = l_fY;
            l_bFound = true;
            l_fFraction += l_fStep;
        } else {
            l_fFraction -= l_fStep;
        }
        l_fStep *= 0.5f;
    }
    return l_bFound;
}

// Below this much of the frame's search time a search waits for the next frame: setting up a call
// would cost about as much as it could search.
constexpr uint64_t kLeastSlice = 250;

// One call of the grid or the tile-route search within the frame's share of search time. A call
// the share cuts short keeps searching in later frames and does not count as an attempt: each
// attempt gets its whole budget, spread over as many frames as the share needs, and the search
// answers a path only when it has found all of it.
int SearchInShare(CQDSArea& r_area, CQDSPathfindInfo& r_request, bool a_bGrid, uint64_t a_nBudget,
                  CServerAIMaster* a_pMaster)
{
    // What earlier cut calls have used of this attempt is taken off first. With a budget of 7000
    // and a share of 3000, the first call gets a slice of 3000; if it spends exactly that, the
    // next call has 4000 left and, given a large enough share, completes the attempt. The
    // comparison keeps the unsigned subtraction from wrapping.
    const uint64_t l_nAttemptLeft = a_nBudget > r_request.m_nSliceSpent ? a_nBudget - r_request.m_nSliceSpent : 0;
    if (l_nAttemptLeft == 0 && r_request.m_nSliceSpent > 0) {
        // The cut calls used up the attempt's budget (a pass ran over): this call ends the attempt.
        r_request.m_nSliceSpent = 0;
        // m_nSlicedCalls is not raised here, so PlotPathInArea counts this call as a full attempt
        // even though no search ran in it.
        return CQDSArea::kSearchGoingOn;
    }
    // Without an AI master there is no frame share, and the search may use all that is left of the
    // attempt at once.
    uint64_t l_nSlice = l_nAttemptLeft;
    if (a_pMaster != nullptr && a_pMaster->m_nSearchShareLeft < l_nSlice) {
        l_nSlice = a_pMaster->m_nSearchShareLeft >= kLeastSlice ? a_pMaster->m_nSearchShareLeft : 0;
    }
    const bool l_bCut = l_nSlice < l_nAttemptLeft;
    // The l_bCut test separates a share that is too small from a budget that is itself 0. Only the
    // first waits for a later frame; a zero budget with nothing spent goes on to the search call.
    if (l_nSlice == 0 && l_bCut) {
        ++r_request.m_nSlicedCalls;
        return CQDSArea::kSearchGoingOn;
    }
    // The slice goes in through the area, while the search call still receives the attempt's whole
    // budget. Both have to be in place before the call.
    r_area.m_nSearchSlice = l_nSlice;
    const uint64_t l_nBefore = NowMicroseconds();
    const int l_nResult = a_bGrid ? r_area.PlotGridPath(&r_request, a_nBudget) : r_area.PlotTileRoutePath(&r_request, a_nBudget);
    const uint64_t l_nAfter = NowMicroseconds();
    // Takes the limit off again, so that this request's slice does not stay on the area for the
    // next search there.
    r_area.m_nSearchSlice = UINT64_MAX;
    const uint64_t l_nSpent = l_nAfter > l_nBefore ? l_nAfter - l_nBefore : 0;
    if (a_pMaster != nullptr) {
        // A search can run past its slice. Subtracting at most what is left stops the unsigned
        // share at 0 instead of wrapping to a huge value.
        a_pMaster->m_nSearchShareLeft -= std::min(l_nSpent, a_pMaster->m_nSearchShareLeft);
    }
    // Only an unfinished call with a shortened slice carries its time over. A finished search, or
    // one that had all the time left to the attempt, starts the next attempt from zero.
    if (l_nResult == CQDSArea::kSearchGoingOn && l_bCut) {
        ++r_request.m_nSlicedCalls;
        r_request.m_nSliceSpent += l_nSpent;
    } else {
        r_request.m_nSliceSpent = 0;
    }
    return l_nResult;
}

}  // namespace qdsmodule_pathplan

// Entry point for each call on a request, the first as well as the resumed ones. m_bNewRequest
// decides whether search state is reset; after that the work goes to PlotPathThroughAreas. A
// kSearchGoingOn answer means the caller has to call again with the same request, as all progress
// is kept in it.
int CQDSModule::PlotPath(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget)
{
    if (a_pRequest == nullptr) {
        return CQDSArea::kSearchFailed;
    }
    const CServerFramePhase l_phase(CServerFramePhases::kPathSearch);
    if (!a_pRequest->m_bNewRequest && a_pRequest->m_bFinished) {
        return CQDSArea::kSearchFound;
    }
    if (a_pRequest->m_bNewRequest) {
        if (a_pRequest->m_bLegInProgress == 1) {
            // A later leg of the route starts: the area route stays.
            a_pRequest->ResetTileRoute();
            a_pRequest->ClearGridSearch();
            a_pRequest->m_bLegInProgress = 0;
        } else {
            // Saved around ClearSearch because PlotPathInArea still needs the direction: it
            // decides whether the finished path has to be turned round.
            const int32_t l_bReversed = a_pRequest->m_bReversed;
            a_pRequest->ClearSearch();
            a_pRequest->m_bReversed = l_bReversed;
        }
        // A zero call count makes the next PlotPathInArea test the straight line anew instead of
        // reusing the stored result of an earlier walk.
        a_pRequest->m_nCallCount = 0;
        a_pRequest->m_nSlicedCalls = 0;
        a_pRequest->m_nSliceSpent = 0;
        a_pRequest->m_bFinished = 0;
        a_pRequest->m_bNewRequest = 0;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    if (CServerAIMaster* l_pMaster = l_pApp != nullptr && l_pApp->GetInternal() != nullptr ? l_pApp->GetServerAIMaster()
                                                                                            : nullptr) {
        // Set on every call that gets this far, even when the straight line settles the request
        // and no tile-route search runs.
        l_pMaster->m_bTileRouteSearchRan = 1;
    }
    return PlotPathThroughAreas(a_pRequest, a_nBudget);
}

// Runs one call of the current leg. On entry the goal fields must hold the leg, since
// PlotPathInArea reads only those; on leaving they must hold the final goal again, since the area
// comparison on the next call depends on it.
int CQDSModule::PlotPathThroughAreas(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget)
{
    CQDSPathfindInfo& r_request = *a_pRequest;
    if (r_request.m_oidGoalArea != r_request.m_oidStartArea) {
        // A route that is already planned means this is a resumed call, so the leg is swapped back
        // in. On a first call PlotAreaRoute leaves the leg in the goal fields itself, and a swap
        // here would undo that.
        if (!r_request.m_aAreaRouteAreas.empty()) {
            r_request.SwapLegAndFinalGoal();
        } else if (!PlotAreaRoute(a_pRequest)) {
            return CQDSArea::kSearchFailed;
        }
    } else if (r_request.m_aAreaRouteAreas.empty()) {
        // A walk within one area gets a route of length 1 without transitions. The length test
        // after the search then returns the result directly, with no swap.
        r_request.m_bAreaRouteInUse = 1;
        r_request.m_nAreaRouteLength = 1;
        r_request.m_aAreaRouteAreas.assign(1, r_request.m_oidGoalArea);
        r_request.m_aAreaRouteTransitions.clear();
    }

    const int l_nResult = PlotPathInArea(a_pRequest, a_nBudget);
    if (r_request.m_nAreaRouteLength <= 1) {
        return l_nResult;
    }
    // PlotPathInArea answers failure only after its partial walk has failed too, or when
    // m_bNoPartial rules that out. A leg that can be walked part of the way counts as found and
    // causes no new route.
    if (l_nResult == CQDSArea::kSearchFailed) {
        // The leg's transition cannot be reached: plan a route without it.
        if (!r_request.m_aAreaRouteTransitions.empty()) {
            // The leg always leads to the first transition of the route, so that is the one to
            // exclude. The list grows with each failed leg, and SearchAreaRoute hands it to the
            // area so that the next route differs.
            r_request.m_aExcludedTransitions.push_back(r_request.m_aAreaRouteTransitions[0]);
        }
        r_request.ClearAreaRoute();
        // PlotAreaRoute searches for m_oidGoalArea, which during a leg is the start area. Without
        // this swap it would find a route of one area at once.
        r_request.SwapLegAndFinalGoal();
        if (!PlotAreaRoute(a_pRequest)) {
            return CQDSArea::kSearchFailed;
        }
        // SetUpFirstLeg has put the new leg into the goal fields, and this swap restores the
        // layout kept between calls. PlotPathInArea also marked the request finished when the old
        // leg failed; unless that is cleared, PlotPath would answer found without searching.
        r_request.SwapLegAndFinalGoal();
        // The new leg is a fresh walk: it is not finished, and its first call tests its own line.
        r_request.m_bFinished = 0;
        r_request.m_nCallCount = 0;
        r_request.m_nSlicedCalls = 0;
        r_request.m_nSliceSpent = 0;
        return CQDSArea::kSearchGoingOn;
    }
    r_request.SwapLegAndFinalGoal();
    return l_nResult;
}

// Searches depth first with a growing limit on the number of transitions, so routes with few
// transitions are tried before long ones. On success the goal fields hold the first leg and the
// final-goal fields hold the real goal. Returns 1 or 0.
int CQDSModule::PlotAreaRoute(CQDSPathfindInfo* a_pRequest)
{
    CQDSPathfindInfo& r_request = *a_pRequest;
    r_request.m_nAreaRouteLength = qdsmodule_pathplan::kMaxRouteAreas;
    r_request.m_aAreaRouteAreas.assign(qdsmodule_pathplan::kMaxRouteAreas, QD_OBJECT_INVALID);
    r_request.m_aAreaRouteTransitions.assign(qdsmodule_pathplan::kMaxRouteAreas - 1, QD_OBJECT_INVALID);
    r_request.m_bAreaRouteInUse = 0;

    int l_bFound = 0;
    for (int32_t l_nLimit = 1; l_nLimit < qdsmodule_pathplan::kMaxRouteAreas && !l_bFound; ++l_nLimit) {
        r_request.m_aAreaRouteAreas[0] = r_request.m_oidStartArea;
        // The visited marks live on the areas of the module, not in the request, so they are
        // cleared before every pass. Marks left by a shallower pass would hide areas from the
        // deeper one.
        for (int32_t i = 0; i < m_aAreaIds.num; ++i) {
            if (CQDSArea* l_pArea = GetArea(m_aAreaIds[i])) {
                l_pArea->m_bLinkVisited = 0;
            }
        }
        l_bFound = SearchAreaRoute(0, l_nLimit, a_pRequest);
    }
    if (!l_bFound) {
        return 0;
    }
    r_request.m_bAreaRouteInUse = 1;
    SetUpFirstLeg(a_pRequest);
    return 1;
}

// Extends the route from the area at a_nDepth, which the caller must have written already. On
// success the two lists hold the route and m_nAreaRouteLength says how much of them is valid;
// entries beyond it may be left over from abandoned branches.
int CQDSModule::SearchAreaRoute(int32_t a_nDepth, int32_t a_nLimit, CQDSPathfindInfo* a_pRequest)
{
    CQDSPathfindInfo& r_request = *a_pRequest;
    const size_t l_nDepth = static_cast<size_t>(a_nDepth);
    if (a_nDepth < 0 || l_nDepth >= r_request.m_aAreaRouteAreas.size()) {
        return 0;
    }
    // Tested before the limit, so a goal exactly at the limit is still found. With limit 1, a goal
    // next to the start area is met at depth 1 and gives length 2.
    if (r_request.m_aAreaRouteAreas[l_nDepth] == r_request.m_oidGoalArea) {
        r_request.m_nAreaRouteLength = a_nDepth + 1;
        return 1;
    }
    // The lists hold 10 areas and 9 transitions: no limit reaches beyond them.
    if (a_nDepth >= a_nLimit || l_nDepth + 1 >= r_request.m_aAreaRouteAreas.size() ||
        l_nDepth >= r_request.m_aAreaRouteTransitions.size()) {
        return 0;
    }
    CQDSArea* l_pArea = GetArea(r_request.m_aAreaRouteAreas[l_nDepth]);
    if (l_pArea == nullptr) {
        return 0;
    }
    const int32_t l_nExcluded = static_cast<int32_t>(r_request.m_aExcludedTransitions.size());
    const uint32_t* l_pExcluded = r_request.m_aExcludedTransitions.data();
    std::vector<uint32_t> l_aTransitions;
    // The first call, without a list, only supplies the count for the reservation; the second
    // fills the list. A negative count is raised to 0, as it would turn into an enormous size_t.
    const int32_t l_nCount = l_pArea->GetTransitionsToUnvisitedAreas(nullptr, l_nExcluded, l_pExcluded);
    l_aTransitions.reserve(static_cast<size_t>(std::max(l_nCount, 0)));
    l_pArea->GetTransitionsToUnvisitedAreas(&l_aTransitions, l_nExcluded, l_pExcluded);

    CServerTavApp* l_pApp = GetServerTavApp();
    for (const uint32_t l_oidTransition : l_aTransitions) {
        CQDSObject* l_pObject = qdsmodule_pathplan::ServerObject(l_oidTransition);
        if (l_pObject == nullptr) {
            continue;
        }
        // Written before the transition is known to lead anywhere. If it is dropped or its branch
        // fails, the next candidate overwrites the slot.
        r_request.m_aAreaRouteTransitions[l_nDepth] = l_oidTransition;
        uint32_t l_oidNext = QD_OBJECT_INVALID;
        CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger();
        CQDSDoor* l_pDoor = l_pObject->AsServerDoor();
        if (l_pTrigger != nullptr && l_pTrigger->IsAreaTransition()) {
            l_oidNext = l_pTrigger->GetTransitionTargetAreaId();
        } else if (qdsmodule_pathplan::IsDoorOpen(l_pDoor)) {
            // A door leads to the area its target object is in. A door without a target, or whose
            // target is in no area, leaves the id invalid and is skipped below.
            CQDSObject* l_pTarget = l_pDoor->GetTransitionTarget();
            CQDSArea* l_pTargetArea = l_pTarget != nullptr ? l_pTarget->GetArea() : nullptr;
            l_oidNext = l_pTargetArea != nullptr ? l_pTargetArea->m_idSelf : QD_OBJECT_INVALID;
        }
        if (l_oidNext == QD_OBJECT_INVALID || l_pApp == nullptr || l_pApp->GetAreaById(l_oidNext) == nullptr) {
            continue;
        }
        r_request.m_aAreaRouteAreas[l_nDepth + 1] = l_oidNext;
        if (SearchAreaRoute(a_nDepth + 1, a_nLimit, a_pRequest)) {
            return 1;
        }
    }
    return 0;
}

// Saves the real goal in the final-goal fields and then overwrites the goal with a point at the
// first transition. The save has to come first, because the goal fields are its only source. A
// route of one area has no leg and changes nothing.
void CQDSModule::SetUpFirstLeg(CQDSPathfindInfo* a_pRequest)
{
    CQDSPathfindInfo& r_request = *a_pRequest;
    if (r_request.m_nAreaRouteLength < 2 || r_request.m_aAreaRouteTransitions.empty()) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        r_request.m_vFinalGoal[i] = r_request.m_vGoal[i];
    }
    r_request.m_fFinalGoalRange = r_request.m_fGoalRange;
    r_request.m_oidFinalGoalArea = r_request.m_oidGoalArea;

    const uint32_t l_oidTransition = r_request.m_aAreaRouteTransitions[0];
    CQDSObject* l_pObject = qdsmodule_pathplan::ServerObject(l_oidTransition);
    if (l_pObject == nullptr) {
        return;
    }
    if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER) {
        CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger();
        float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
        if (l_pTrigger == nullptr || l_pTrigger->FindNearestPointInside(r_request.m_vStart, l_vPoint) == 0) {
            return;
        }
        std::copy(l_vPoint, l_vPoint + 3, r_request.m_vGoal);
        // Range 0 makes the walk end on the point inside the trigger; any range would let it stop
        // short of that point.
        r_request.m_fGoalRange = 0.0f;
    } else if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
        // The door's own position is the starting value, and it remains the goal if the object has
        // no door side.
        float l_vPoint[3] = {l_pObject->m_vPosition[0], l_pObject->m_vPosition[1], l_pObject->m_vPosition[2]};
        // The walkable point in front of the door on the creature's side.
        if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
            l_pDoor->GetNearestUsePoint(r_request.m_vStart, 0, l_vPoint);
        }
        std::copy(l_vPoint, l_vPoint + 3, r_request.m_vGoal);
        // The creature may stop short of the door by its own size and a little more: a personal
        // space of 0.3 gives a range of 0.8.
        r_request.m_fGoalRange = r_request.m_fPersonalSpace + 0.5f;
    } else {
        return;
    }
    r_request.UpdateGoalRadius();
    // Makes the leg a walk within the start area. The true goal area was saved above and comes
    // back with the swap.
    r_request.m_oidGoalArea = r_request.m_oidStartArea;
    r_request.m_oidTarget = l_oidTransition;
}

// Settles one walk inside the start area, in order of cost: straight line, then one call of a
// search, then a shortened straight line if the search failed. The path is a flat list of x and y
// pairs in m_aFinalPath.
int CQDSModule::PlotPathInArea(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget)
{
    CQDSPathfindInfo& r_request = *a_pRequest;
    CQDSArea* l_pArea = GetArea(r_request.m_oidStartArea);
    if (l_pArea == nullptr) {
        return CQDSArea::kSearchFailed;
    }
    ++r_request.m_nCallCount;
    l_pArea->m_pCurrentRequest = a_pRequest;

    const float l_fStartX = r_request.m_vStart[0];
    const float l_fStartY = r_request.m_vStart[1];
    float l_fTargetX = r_request.m_vGoal[0];
    float l_fTargetY = r_request.m_vGoal[1];
    const float l_fRange = r_request.m_fGoalRange;
    const float l_fDX = l_fStartX - l_fTargetX;
    const float l_fDY = l_fStartY - l_fTargetY;
    const float l_fSquare = l_fDX * l_fDX + l_fDY * l_fDY;
    // Moves the target from the goal back toward the start by the range. From (0,0) to (10,0) with
    // range 2, the share is 0.2 and the target becomes (8,0). A start already within range becomes
    // its own target, which gives a path of two equal points without a line test. The lower bound
    // leaves out a start that practically lies on the goal.
    if (l_fRange > 0.001f && l_fSquare >= 1e-8f) {
        if (l_fSquare > l_fRange * l_fRange) {
            const float l_fShare = l_fRange / std::sqrt(l_fSquare);
            l_fTargetX += l_fDX * l_fShare;
            l_fTargetY += l_fDY * l_fShare;
        } else {
            l_fTargetX = l_fStartX;
            l_fTargetY = l_fStartY;
        }
    }

    int l_nLine = CQDSArea::kLineClear;
    if (r_request.m_nCallCount == 1) {
        if (l_fStartX != l_fTargetX || l_fStartY != l_fTargetY) {
            QDWriteDebugLog("Start PlotPathInArea::TestDirectLine\n");
            const uint64_t l_nBefore = qdsmodule_pathplan::NowMicroseconds();
            l_nLine = l_pArea->TestDirectLine(l_fStartX, l_fStartY, l_fTargetX, l_fTargetY, r_request.m_fPersonalSpace,
                                              r_request.m_fHeight, 1);
            const uint64_t l_nAfter = qdsmodule_pathplan::NowMicroseconds();
            QDWriteDebugLog("End PlotPathInArea::TestDirectLine %d\n",
                            static_cast<int32_t>(std::min<uint64_t>(l_nAfter > l_nBefore ? l_nAfter - l_nBefore : 0,
                                                                    INT32_MAX)));
        }
        // The line is tested only on the first call. Later calls read this result, so a search
        // spread over several frames stays with the kind of search it began with.
        r_request.m_nDirectLineResult = l_nLine;
    } else {
        l_nLine = r_request.m_nDirectLineResult;
    }

    if (r_request.m_bApproach) {
        if (l_nLine != CQDSArea::kLineClear && !r_request.m_bReversed) {
            float l_fX = 0.0f;
            float l_fY = 0.0f;
            if (qdsmodule_pathplan::Bisect(*l_pArea, r_request, l_fTargetX, l_fTargetY, 1, l_fX, l_fY)) {
                l_fTargetX = l_fX;
                l_fTargetY = l_fY;
                l_nLine = CQDSArea::kLineClear;
            } else {
                l_nLine = -4;
            }
        }
        // The approach applies to one call only. Clearing m_bGridSearch along with it leaves the
        // choice of search to the line result.
        r_request.m_bApproach = 0;
        r_request.m_bGridSearch = 0;
    }

    int l_nResult = CQDSArea::kSearchFailed;
    if (l_nLine == CQDSArea::kLineClear) {
        r_request.m_aFinalPath = {l_fStartX, l_fStartY, l_fTargetX, l_fTargetY};
        l_nResult = CQDSArea::kSearchFound;
    } else {
        CQDSObject* l_pOwner = qdsmodule_pathplan::ServerObject(r_request.m_oidOwner);
        // A creature at AI level 0 gets no search at all. It can still walk the clear part of the
        // line through the partial walk below.
        if (l_pOwner != nullptr && l_pOwner->m_nObjectType == QD_OBJECT_TYPE_CREATURE && l_pOwner->m_nAILevel == 0) {
            l_nResult = CQDSArea::kSearchFailed;
        } else {
            uint64_t l_nBudget = a_nBudget;
            int32_t l_nAttempts = qdsmodule_pathplan::kDefaultAttempts;
            CServerTavApp* l_pApp = GetServerTavApp();
            if (l_pApp != nullptr && l_pApp->GetIsControlledByPlayer(r_request.m_oidOwner)) {
                // Only the module's own level, kept within the table, sets a player's effort.
                constexpr size_t kLastLevel = std::size(qdsmodule_pathplan::kEffortByLevel) - 1;
                const size_t l_nLevel = std::min<size_t>(m_nPathSearchLevel, kLastLevel);
                // For a player's creature this replaces the budget the caller passed in.
                l_nBudget = qdsmodule_pathplan::kEffortByLevel[l_nLevel].budget;
                l_nAttempts = qdsmodule_pathplan::kEffortByLevel[l_nLevel].attempts;
            }
            // The grid search wins when both apply: m_bGridSearch forces it even where a wall or
            // an object blocks the line. With any other line result neither search runs, and the
            // result stays failed.
            const bool l_bGrid = r_request.m_bGridSearch || l_nLine == CQDSArea::kLineCreature;
            const bool l_bTiles = l_nLine == CQDSArea::kLineWalkMesh || l_nLine == CQDSArea::kLineObject;
            if (l_bGrid || l_bTiles) {
                l_nResult = qdsmodule_pathplan::SearchInShare(*l_pArea, r_request, l_bGrid, l_nBudget,
                                                              l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr);
            }
            // Calls cut by the frame share are taken off, so a busy server does not use up a
            // creature's attempts. The comparison is strict: with 10 attempts, the search is given
            // up when the eleventh counted call is still unfinished.
            if (l_nResult == CQDSArea::kSearchGoingOn && r_request.m_nCallCount - r_request.m_nSlicedCalls > l_nAttempts) {
                QDWriteDebugLog("Pathfinding terminated.\n");
                l_nResult = CQDSArea::kSearchFailed;
            }
        }
    }

    if (l_nResult == CQDSArea::kSearchFailed && !r_request.m_bNoPartial) {
        r_request.m_bReversed = 0;
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        const float l_fGoalX = r_request.m_vGoal[0];
        const float l_fGoalY = r_request.m_vGoal[1];
        // Aims at the goal itself, not at the target shortened by the range, and tests without the
        // leniency used for the first line. A hit is reported as found although the path ends
        // before the goal.
        if (qdsmodule_pathplan::Bisect(*l_pArea, r_request, l_fGoalX, l_fGoalY, 0, l_fX, l_fY)) {
            r_request.m_aFinalPath = {l_fStartX, l_fStartY, l_fX, l_fY};
            l_nResult = CQDSArea::kSearchFound;
        }
    }

    if (l_nResult == CQDSArea::kSearchFound && r_request.m_bReversed) {
        std::vector<float>& r_path = r_request.m_aFinalPath;
        const size_t l_nPoints = r_path.size() / 2;
        // Exchanges whole points from both ends, keeping each x with its y: {1,2,3,4,5,6} becomes
        // {5,6,3,4,1,2}. With an odd number of points the middle one stays in place.
        for (size_t i = 0; i < l_nPoints / 2; ++i) {
            std::swap(r_path[2 * i], r_path[2 * (l_nPoints - 1 - i)]);
            std::swap(r_path[2 * i + 1], r_path[2 * (l_nPoints - 1 - i) + 1]);
        }
        r_request.m_bReversed = 0;
        // Start and goal change places together with the path, so that the request again describes
        // the walk in the direction the points now run.
        r_request.SwapStartAndGoal();
    }
    if (l_nResult == CQDSArea::kSearchFound || l_nResult == CQDSArea::kSearchFailed) {
        // An unfinished search leaves the flag at 0, which lets PlotPath continue it on the next
        // call.
        r_request.m_bFinished = 1;
    }
    return l_nResult;
}

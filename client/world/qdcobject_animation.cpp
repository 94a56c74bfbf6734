// Animation control of the client objects: which ids are states and one-shots per kind, the
// transitions between states, and the timed queue.
//
//   state (default) animation   loops until the server reports another state
//   current animation           what the model plays: a transition, a one-shot or the state
//   queue                       timed one-shots, ordered by due world time, played by the kind
#include <cstdint>
#include <initializer_list>

#include "clientworld/qdccreature.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdworldtimer.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientlog.h"

namespace qdcobject_animation {

struct Range {
    uint16_t m_nFirst;
    uint16_t m_nLast;
};

bool InRanges(uint16_t a_nAnimation, std::initializer_list<Range> a_ranges)
{
    for (const Range& r_range : a_ranges) {
        if (a_nAnimation >= r_range.m_nFirst && a_nAnimation <= r_range.m_nLast) {
            return true;
        }
    }
    return false;
}

bool IsCastingAnimation(uint16_t a_nAnimation)
{
    return InRanges(a_nAnimation, {{15, 20}, {61, 61}, {250, 253}, {261, 261}});
}

bool IsReachingAnimation(uint16_t a_nAnimation)
{
    return InRanges(a_nAnimation, {{59, 60}, {255, 258}});
}

// The union of the casting and reaching ids. PlayAnimation asks those two about the animation to
// come and this one about the animation being left, so an id added to either belongs here as well,
// or its hand dummies stay on.
bool HoldsHandDummies(uint16_t a_nAnimation)
{
    return InRanges(a_nAnimation, {{15, 20}, {59, 61}, {250, 253}, {255, 258}, {261, 261}});
}

// The custom loops in their order: 97, 98, then 101 to 120.
int32_t CustomLoopIndex(uint16_t a_nAnimation)
{
    if (a_nAnimation == 97) {
        return 0;
    }
    if (a_nAnimation == 98) {
        return 1;
    }
    if (a_nAnimation >= 101 && a_nAnimation <= 120) {
        // 101 gives 2 and 120 gives 21, following on from 97 and 98. FindTransition computes ids
        // from this index, so the order must hold.
        return a_nAnimation - 101 + 2;
    }
    return -1;
}

// The transition (t) and follow-up (f) from the default animation c to the new state d; a later
// rule replaces what an earlier one gave.
void FindTransition(uint16_t a_nNew, uint16_t a_nDefault, uint16_t a_nCurrent, uint8_t a_nObjectType,
                    uint16_t& r_nTransition, uint16_t& r_nFollowUp)
{
    // A result of 0 means no transition or no follow-up. From default 0 to state 6 the rules end
    // with 219 and follow-up 221; from 6 back to 0 they end with 225 and 223. As later tests
    // overwrite earlier ones, moving a line changes the outcome.
    const uint16_t d = a_nNew;
    const uint16_t c = a_nDefault;
    uint16_t t = 0;
    uint16_t f = 0;
    if (d == 59) t = 255;
    if (c == 59) t = 256;
    if (d == 60) t = 257;
    if (c == 60) t = 258;
    if (d == 36) t = 239;
    if (c == 36) t = 240;
    if (d == 47) t = 211;
    if (c == 47) t = 212;
    const int32_t l_nNewLoop = CustomLoopIndex(d);
    const int32_t l_nOldLoop = CustomLoopIndex(c);
    // Each custom loop has a pair of ids, the even one to enter and the next to leave: 286 and 287
    // for loop 101, 324 and 325 for loop 120. Between two custom loops the leaving id wins, as it
    // is written last: 97 to 98 gives 283.
    if (l_nNewLoop >= 0) t = static_cast<uint16_t>(282 + 2 * l_nNewLoop);
    if (l_nOldLoop >= 0) t = static_cast<uint16_t>(283 + 2 * l_nOldLoop);
    if (d == 32 || d == 33) t = 237;
    if (c == 32 || c == 33) t = 238;
    if (d == 22) t = a_nCurrent == 50 ? 302 : 303;
    if (c == 22) t = d == 50 ? 300 : 301;
    if (d == 75) t = 402;
    if (c == 75) t = 403;
    if (d == 73) t = 401;
    if (c == 73) t = 400;
    if (d == 72) t = a_nObjectType == QD_OBJECT_TYPE_PLACEABLE ? 404 : 304;
    bool l_bSkipNewStates = false;
    if (c == 6) {
        t = 225;
        if (d != 5) f = 223;
    }
    if (c == 8) {
        t = 226;
        if (d != 7) f = 224;
    }
    if (c == 5) t = d == 6 ? 221 : 223;
    if (c == 7) {
        if (d == 8) {
            t = 220;
            f = 222;
            l_bSkipNewStates = true;
        } else {
            t = 224;
        }
    }
    if (!l_bSkipNewStates) {
        switch (d) {
        case 5: t = 219; break;
        case 7: t = 220; break;
        case 63: t = 267; break;
        case 95: t = 273; break;
        case 62: t = 266; break;
        case 94: t = 272; break;
        case 6:
            t = 219;
            f = 221;
            break;
        case 8:
            t = 220;
            f = 222;
            break;
        case 30:
        case 38:
        case 39:
        case 40:
        case 41: t = 271; break;
        default: break;
        }
    }
    r_nTransition = t;
    r_nFollowUp = f;
}

bool IsOverlayState(int32_t a_nAnimation)
{
    return a_nAnimation == 30 || a_nAnimation == 38 || a_nAnimation == 39 || a_nAnimation == 40 || a_nAnimation == 41;
}

// Milliseconds from the moment to now on the timer; 0 while it lies ahead, saturated at the top.
uint32_t MillisecondsSince(const CQDWorldTimer& a_timer, uint32_t a_nDay, uint32_t a_nTime)
{
    uint32_t l_nNowDay = 0;
    uint32_t l_nNowTime = 0;
    a_timer.GetWorldTime(&l_nNowDay, &l_nNowTime);
    uint32_t l_nDays = 0;
    uint32_t l_nMilliseconds = 0;
    // A result of 0 also comes back when the moment is exactly now. A caller that must tell this
    // from a moment still ahead compares the times itself, as PeekQueuedAnimation does.
    if (a_timer.GetTimeDifference(l_nNowDay, l_nNowTime, a_nDay, a_nTime, &l_nDays, &l_nMilliseconds) != 0) {
        return 0;
    }
    // The product needs 64 bits: with a day of 86,400,000 ms, 50 days make 4,320,000,000 ms, more
    // than a uint32_t holds.
    const uint64_t l_nTotal = static_cast<uint64_t>(l_nDays) * a_timer.GetMillisecondsPerDay() + l_nMilliseconds;
    return l_nTotal > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(l_nTotal);
}

}  // namespace qdcobject_animation

// Tells whether the id is a looping state of this kind of object: 22 is one for a door but not for
// a creature. PlayAnimation lets only such ids become the default animation.
int CQDCObject::HasAnimation(uint16_t a_nAnimation) const
{
    using qdcobject_animation::InRanges;
    switch (m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE:
        return InRanges(a_nAnimation, {{0, 1},     {5, 8},     {15, 16},   {30, 30},   {32, 33},   {36, 36},
                                       {38, 41},   {47, 47},   {52, 52},   {57, 60},   {62, 63},   {93, 95},
                                       {97, 98},   {101, 120}, {250, 253}, {261, 261}})
                   ? 1
                   : 0;
    case QD_OBJECT_TYPE_DOOR:
        return InRanges(a_nAnimation, {{0, 0}, {22, 22}, {50, 51}, {72, 72}}) ? 1 : 0;
    case QD_OBJECT_TYPE_PLACEABLE:
        return InRanges(a_nAnimation, {{0, 0}, {72, 76}}) ? 1 : 0;
    default:
        return 0;
    }
}

// For each kind these ids and those of HasAnimation do not overlap, and a new id should go into
// one list only. An id may be in neither, as 4 is for a creature.
int CQDCObject::IsOneShotAnimation(uint16_t a_nAnimation) const
{
    using qdcobject_animation::InRanges;
    switch (m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE:
        return InRanges(a_nAnimation, {{9, 14},    {17, 20},   {23, 29},   {34, 35},   {37, 37},   {44, 46},
                                       {53, 56},   {61, 61},   {70, 71},   {77, 77},   {80, 83},   {89, 92},
                                       {96, 96},   {99, 100},  {200, 228}, {237, 240}, {255, 258}, {262, 267},
                                       {271, 273}, {282, 325}})
                   ? 1
                   : 0;
    case QD_OBJECT_TYPE_DOOR:
        return InRanges(a_nAnimation, {{14, 14}, {77, 77}, {99, 100}, {213, 216}, {300, 304}}) ? 1 : 0;
    case QD_OBJECT_TYPE_PLACEABLE:
        return InRanges(a_nAnimation, {{14, 14}, {77, 77}, {99, 100}, {213, 216}, {400, 404}}) ? 1 : 0;
    default:
        return 0;
    }
}

// Only the exceptions are listed, so an unknown id counts as stationary. PlayAnimation uses this
// to decide whether a running one-shot may finish.
int CQDCObject::IsStationaryAnimation(uint16_t a_nAnimation)
{
    return qdcobject_animation::InRanges(a_nAnimation, {{2, 4}, {78, 79}, {84, 87}}) ? 0 : 1;
}

int CQDCObject::IsParryAnimation(uint16_t a_nAnimation)
{
    return qdcobject_animation::InRanges(a_nAnimation, {{206, 208}, {262, 262}}) ? 1 : 0;
}

int CQDCObject::IsAttackAnimation(uint16_t a_nAnimation)
{
    return qdcobject_animation::InRanges(a_nAnimation, {{200, 205}, {263, 265}}) ? 1 : 0;
}

// Records the state without touching model or queue, and keeps the old default when the id is no
// state of this kind. ChangeDefaultAnimation makes no such check, so PlayAnimation asks
// HasAnimation before calling it.
int CQDCObject::SetDefaultAnimation(uint16_t a_nAnimation)
{
    const int l_bState = HasAnimation(a_nAnimation);
    if (l_bState != 0) {
        m_nDefaultAnimation = static_cast<int16_t>(a_nAnimation);
    }
    return l_bState;
}

void CQDCObject::ChangeDefaultAnimation(uint16_t a_nAnimation)
{
    ClearAnimationQueue();
    uint16_t l_nTransition = 0;
    uint16_t l_nFollowUp = 0;
    // The old default must be read here, before the line below overwrites it. The queue was
    // emptied first because its entries were meant for the state being left.
    qdcobject_animation::FindTransition(a_nAnimation, static_cast<uint16_t>(m_nDefaultAnimation), m_nAnimation,
                                        m_nObjectType, l_nTransition, l_nFollowUp);
    m_nDefaultAnimation = static_cast<int16_t>(a_nAnimation);
    if (l_nTransition == 0) {
        return;
    }
    if (l_nFollowUp == 0) {
        QueueAnimation(l_nTransition, nullptr);
        return;
    }
    // The follow-up travels in the callback data: from default 0 to 6, 219 is queued and 221 goes
    // along as m_nReactionAnimation. The data belongs to the queue once handed over, and is not
    // deleted here.
    auto* l_pData = new CQDCAnimCallbackData();
    l_pData->m_nKind = 5;
    l_pData->m_nReactionAnimation = l_nFollowUp;
    l_pData->m_nExtraDelay = 1000;
    l_pData->m_fSpeed = m_fAnimationSpeed;
    QueueAnimation(l_nTransition, l_pData);
}

int CQDCObject::PlayAnimation(uint16_t a_nAnimation)
{
    using namespace qdcobject_animation;
    if (m_pModel == nullptr) {
        return 0;
    }
    // Both are read up front because ChangeDefaultAnimation replaces the default and m_nAnimation
    // is overwritten below, while the later checks need to know what was playing before.
    const uint16_t l_nDefault = static_cast<uint16_t>(m_nDefaultAnimation);
    const uint16_t l_nCurrent = m_nAnimation;
    CQDCCreature* l_pCreature = AsClientCreature();
    if (l_pCreature != nullptr) {
        if (a_nAnimation != 0) {
            l_pCreature->ClearAttackState();
        }
        if (IsCastingAnimation(a_nAnimation)) {
            l_pCreature->SetCastHandDummies();
        } else if (IsReachingAnimation(a_nAnimation)) {
            l_pCreature->SetPickupHandDummies();
        } else if (HoldsHandDummies(l_nCurrent)) {
            l_pCreature->RemoveHandDummies();
        }
    }
    for (uint16_t l_nOverlay : {uint16_t{70}, uint16_t{71}}) {
        if (m_pModel->IsOverlayAnimationRunning(l_nOverlay) != 0 ||
            (l_nCurrent == l_nOverlay && a_nAnimation != l_nOverlay)) {
            m_pModel->PlayOverlayAnimation(l_nOverlay, 0);
            if (l_pCreature != nullptr) {
                l_pCreature->RemoveHandDummies();
            }
        }
    }
    if (IsOverlayState(l_nDefault)) {
        m_pModel->PlayOverlayAnimation(l_nDefault, 0);
    }
    if (HasAnimation(a_nAnimation) != 0) {
        if (a_nAnimation != l_nDefault) {
            // 0 and 1 replace each other as default with no transition. The queue is kept,
            // m_nAnimation stays, and the model is not asked to play anything.
            if ((a_nAnimation == 0 && l_nDefault == 1) || (a_nAnimation == 1 && l_nDefault == 0)) {
                m_nDefaultAnimation = static_cast<int16_t>(a_nAnimation);
                return 1;
            }
            ChangeDefaultAnimation(a_nAnimation);
        }
        // A state does not cut off a stationary one-shot. If a creature plays 200 with time left
        // and 0 is requested, the default is already changed above, but the model goes on with 200
        // until ReplayDefaultAnimation brings the state in.
        if (HasAnimation(l_nCurrent) == 0 && IsStationaryAnimation(l_nCurrent) != 0 && m_nOneShotTimeLeft > 0) {
            return 1;
        }
    }
    m_nGaitWord = a_nAnimation == 4 ? 2 : 0;
    if (a_nAnimation != l_nCurrent && l_pCreature != nullptr && l_pCreature->IsWeaponTrailActive() != 0) {
        l_pCreature->EndWeaponTrail();
    }
    m_nAnimation = a_nAnimation;
    if (m_aPlayedAnimations.size() >= kRecentAnimations) {
        m_aPlayedAnimations.erase(m_aPlayedAnimations.begin());
    }
    m_aPlayedAnimations.push_back(a_nAnimation);
    int32_t l_nFlags = 0;
    if (l_pCreature != nullptr) {
        const uint16_t l_nReported = l_pCreature->GetReportedAnimation();
        // 267 and 273 are the transitions FindTransition gives for states 63 and 95. The next test
        // leaves 63 and 95 out, so these two states get the flag only while their own transition
        // plays.
        if ((l_nReported == 63 && a_nAnimation == 267) || (l_nReported == 95 && a_nAnimation == 273)) {
            l_nFlags = 2;
        }
        if (HasAnimation(l_nReported) != 0 && l_nReported != 0 && l_nReported != 63 && l_nReported != 95) {
            l_nFlags = 2;
            l_pCreature->m_bReportedState = 1;
        }
    }
    return m_pModel->PlayAnimation(a_nAnimation, m_fAnimationSpeed, l_nFlags, 0.0f);
}

int CQDCObject::ReplayDefaultAnimation()
{
    // With time still left on a one-shot, PlayAnimation would return before starting the default,
    // so the time is cleared first.
    m_nOneShotTimeLeft = 0;
    return PlayAnimation(static_cast<uint16_t>(m_nDefaultAnimation));
}

void CQDCObject::QueueAnimation(uint16_t a_nAnimation, CQDCAnimCallbackData* a_pData)
{
    // Doors and placeables have no queueing of their own yet: theirs is the timed queue as well.
    QueueTimedAnimation(a_nAnimation, kEmptyQueueDuration, 1.0f, a_pData, 0);
}

void CQDCObject::ClearAnimationQueue()
{
    // Popping an empty queue does nothing, so running over the capacity empties it whatever the
    // count. Going through the pop also frees each entry's callback data.
    for (uint16_t i = 0; i < m_nQueueCapacity; ++i) {
        PopQueuedAnimation();
    }
}

void CQDCObject::QueueTimedAnimation(uint16_t a_nAnimation, uint32_t a_nDuration, float a_fSpeed,
                                     CQDCAnimCallbackData* a_pData, uint32_t a_nDelay)
{
    // The queue owns a_pData and deletes it on the pop, so one pointer in two entries would be
    // deleted twice. This test must stay ahead of the full-queue branch, which deletes a_pData and
    // could otherwise free data that an entry still holds.
    if (a_pData != nullptr) {
        for (uint16_t i = 0; i < m_nQueueCount; ++i) {
            if (m_aQueue[i].m_pData == a_pData) {
                return;
            }
        }
    }
    if (m_nQueueCount >= kMaxQueuedAnimations) {
        if (CQDClientApp* l_pApp = GetQDClientApp()) {
            CTavString l_sLine;
            l_sLine.Format("The animation queue of object %x is full (%u entries): animation %u is dropped\n",
                           m_idSelf, static_cast<unsigned>(m_nQueueCount), static_cast<unsigned>(a_nAnimation));
            l_pApp->GetClientLog().WriteLine(l_sLine);
        }
        delete a_pData;
        return;
    }
    if (m_nQueueCount >= m_nQueueCapacity) {
        m_nQueueCapacity = static_cast<uint16_t>(m_nQueueCapacity + kQueueGrowth);
        m_aQueue.resize(m_nQueueCapacity);
    }
    uint32_t l_nDueDay = 0;
    uint32_t l_nDueTime = 0;
    CQDWorldTimer* l_pTimer = GetWorldTimer();
    if (l_pTimer != nullptr) {
        uint32_t l_nNowDay = 0;
        uint32_t l_nNowTime = 0;
        l_pTimer->GetWorldTime(&l_nNowDay, &l_nNowTime);
        // A delay longer than a day is carried into days, so the sum stays a valid time of day.
        const uint32_t l_nDayLength = l_pTimer->GetMillisecondsPerDay();
        // With a day of 100000 ms, a delay of 250000 becomes 2 days and 50000 ms. Without a timer
        // the due time stays at day 0, time 0.
        l_pTimer->AddWorldTimes(l_nNowDay, l_nNowTime, a_nDelay / l_nDayLength, a_nDelay % l_nDayLength, &l_nDueDay,
                                &l_nDueTime);
    }
    uint16_t l_nSlot = m_nQueueCount;
    // Later entries move back one slot until the place is found: with due times 100, 300, 300, a
    // new 200 lands in slot 1. A new 300 stops behind the others, so entries due together keep the
    // order they were queued in.
    while (l_nSlot > 0) {
        const CQDCAnimQueueEntry& r_before = m_aQueue[l_nSlot - 1];
        const bool l_bLater = l_pTimer != nullptr
                                  ? l_pTimer->CompareWorldTimes(r_before.m_nDueDay, r_before.m_nDueTime, l_nDueDay,
                                                                l_nDueTime) == 1
                                  : false;
        if (!l_bLater) {
            break;
        }
        m_aQueue[l_nSlot] = r_before;
        --l_nSlot;
    }
    CQDCAnimQueueEntry& r_entry = m_aQueue[l_nSlot];
    r_entry.m_bUsed = 1;
    r_entry.m_nAnimation = a_nAnimation;
    r_entry.m_nDueDay = l_nDueDay;
    r_entry.m_nDueTime = l_nDueTime;
    r_entry.m_nDuration = a_nDuration;
    r_entry.m_fSpeed = a_fSpeed;
    r_entry.m_pData = a_pData;
    ++m_nQueueCount;
}

int CQDCObject::PeekQueuedAnimation(uint16_t& r_nAnimation, float& r_fSpeed, uint32_t& r_nDuration,
                                    CQDCAnimCallbackData*& r_pData) const
{
    // The outputs get neutral values first, so they are defined on each return of 0. r_pData still
    // belongs to the queue after a 1: the caller must be done with it before PopQueuedAnimation
    // deletes it.
    r_nAnimation = 0;
    r_fSpeed = 1.0f;
    r_nDuration = kEmptyQueueDuration;
    r_pData = nullptr;
    if (m_aQueue.empty() || m_aQueue[0].m_bUsed == 0) {
        return 0;
    }
    const CQDCAnimQueueEntry& r_first = m_aQueue[0];
    CQDWorldTimer* l_pTimer = GetWorldTimer();
    if (l_pTimer == nullptr) {
        return 0;
    }
    const uint32_t l_nLate = qdcobject_animation::MillisecondsSince(*l_pTimer, r_first.m_nDueDay, r_first.m_nDueTime);
    if (l_nLate == 0) {
        uint32_t l_nNowDay = 0;
        uint32_t l_nNowTime = 0;
        l_pTimer->GetWorldTime(&l_nNowDay, &l_nNowTime);
        if (l_pTimer->CompareWorldTimes(r_first.m_nDueDay, r_first.m_nDueTime, l_nNowDay, l_nNowTime) == 1) {
            return 0;
        }
    }
    r_nAnimation = r_first.m_nAnimation;
    r_pData = r_first.m_pData;
    // A late entry keeps its planned end: what is left of it plays faster. Past its end it still
    // gets a short play, never a wrapped duration.
    const uint32_t l_nRemaining =
        r_first.m_nDuration > l_nLate + kMinimumLateDuration ? r_first.m_nDuration - l_nLate : kMinimumLateDuration;
    r_nDuration = l_nRemaining;
    // An entry of 1000 ms taken up 250 ms late has 750 ms left, if that is above the minimum, and
    // plays at 1000 / 750 = 1.33 times its speed. A duration of 0 would scale the speed to 0, so
    // it gets 1.
    r_fSpeed = r_first.m_nDuration == 0
                   ? 1.0f
                   : r_first.m_fSpeed * static_cast<float>(r_first.m_nDuration) / static_cast<float>(l_nRemaining);
    return 1;
}

void CQDCObject::PopQueuedAnimation()
{
    if (m_nQueueCount == 0) {
        return;
    }
    delete m_aQueue[0].m_pData;
    for (uint16_t i = 1; i < m_nQueueCount; ++i) {
        m_aQueue[i - 1] = m_aQueue[i];
    }
    // The last slot was copied forward. Resetting it clears m_bUsed, which PeekQueuedAnimation
    // tests, and drops the second copy of a pointer that another entry now owns.
    m_aQueue[m_nQueueCount - 1] = CQDCAnimQueueEntry();
    --m_nQueueCount;
}

// Alignment: the bands rules read, shifts that snap a value entering a new band to the band's
// middle, the feedback that tells the player about a shift, and the class entries that a shift
// bars or frees because their class restricts alignment.
#include "serverstats/qdscreaturestats.h"

#include <algorithm>
#include <cstdlib>

#include "gamerules/qdclass.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "servercreature/qdscreature.h"

namespace qdscreaturestats_alignment {

// A causer equal to this id means the shift has no outside cause, so AdjustAlignment words it as
// the player's own.
constexpr uint32_t kInvalidObject = 0x7f000000;
// These numbers select the message text, and they also fix what the two integers sent with it
// mean. Messages 108 and 111 carry a direction code and an amount, 109 the law-chaos and good-evil
// bands, 113 and 114 the two axis values with law-chaos first. The four class messages carry the
// index of the class entry, not the class id, followed by 0.
constexpr uint16_t kFeedbackShiftSelf = 108;
constexpr uint16_t kFeedbackBandChanged = 109;
constexpr uint16_t kFeedbackClassBarred = 110;
constexpr uint16_t kFeedbackShiftOther = 111;
constexpr uint16_t kFeedbackClassInReach = 112;
constexpr uint16_t kFeedbackBecameExact = 113;
constexpr uint16_t kFeedbackNoLongerExact = 114;
constexpr uint16_t kFeedbackClassFreed = 115;
constexpr uint16_t kFeedbackClassAtRisk = 116;

// Law-chaos codes: 2 lawful, 1 neutral, 3 chaotic; good-evil: 4 good, 1 neutral, 5 evil. Both
// axes share the cut points, so one function serves each with its own pair of outer codes.
int32_t Band(int32_t a_nValue, int32_t a_nHigh, int32_t a_nLow)
{
    // The cut points are inclusive at the outer ends: 30 is still the low band, 31 to 69 is
    // neutral, and 70 is already the high band.
    return a_nValue >= 70 ? a_nHigh : (a_nValue > 30 ? 1 : a_nLow);
}

// ChangeAlignment stores this value after a crossing, so a small shift back does not undo the band
// change at once.
int32_t BandMiddle(int32_t a_nValue)
{
    return a_nValue >= 70 ? 85 : (a_nValue > 30 ? 50 : 15);
}

// The band anchor an exact alignment sits on.
int32_t BandAnchor(int32_t a_nValue)
{
    // Only the neutral anchor equals its band's middle. A value snapped to 50 is therefore on its
    // anchor, while one snapped to 15 or 85 is not.
    return a_nValue >= 70 ? 100 : (a_nValue > 30 ? 50 : 0);
}

// The value just across the boundary that a shift is drifting toward, or -1 when the value is
// not in a warning zone for the direction it moved.
int32_t WarningProbe(int32_t a_nValue, int32_t a_nDelta)
{
    // The delta is the movement that took place, and zero gives no warning. A value that rose to
    // 65 returns 70, while one that fell to 65 returns -1 because it is moving away from that
    // boundary.
    if (a_nDelta > 0) {
        if (a_nValue >= 20 && a_nValue <= 30) {
            return 31;
        }
        if (a_nValue >= 60 && a_nValue <= 69) {
            return 70;
        }
    } else if (a_nDelta < 0) {
        if (a_nValue >= 31 && a_nValue <= 40) {
            return 30;
        }
        if (a_nValue >= 70 && a_nValue <= 80) {
            return 69;
        }
    }
    return -1;
}

}  // namespace qdscreaturestats_alignment

using namespace qdscreaturestats_alignment;

int32_t CQDSCreatureStats::GetLawChaosBand() const
{
    return Band(m_nLawChaos, 2, 3);
}

int32_t CQDSCreatureStats::GetGoodEvilBand() const
{
    return Band(m_nGoodEvil, 4, 5);
}

int CQDSCreatureStats::GetIsAlignmentExact() const
{
    // Both axes must sit on their anchors: 100 and 50 is exact, 100 and 85 is not.
    return BandAnchor(m_nLawChaos) == m_nLawChaos && BandAnchor(m_nGoodEvil) == m_nGoodEvil ? 1 : 0;
}

// Takes good-evil first, the reverse of the order used in the feedback integers. Returns 1 when at
// least one axis entered another band, and 0 when values only moved inside their bands.
int CQDSCreatureStats::ChangeAlignment(int32_t a_nGoodEvil, int32_t a_nLawChaos)
{
    bool l_bChanged = false;
    for (auto [r_nValue, l_nDelta] : {std::pair<uint16_t*, int32_t>{&m_nGoodEvil, a_nGoodEvil},
                                      std::pair<uint16_t*, int32_t>{&m_nLawChaos, a_nLawChaos}}) {
        // A stored value above 100 counts as 100 before the delta is applied. The sum is taken in
        // 64 bits so that an extreme delta is clamped instead of overflowing.
        const int32_t l_nOld = std::min<int32_t>(*r_nValue, 100);
        int32_t l_nNew = static_cast<int32_t>(std::clamp<int64_t>(int64_t{l_nOld} + l_nDelta, 0, 100));
        // Only a difference matters here, so the law-chaos codes serve for both axes. For example,
        // 68 shifted by 5 gives 73, which enters the high band and is stored as 85.
        if (Band(l_nNew, 2, 3) != Band(l_nOld, 2, 3)) {
            l_nNew = BandMiddle(l_nNew);
            l_bChanged = true;
        }
        *r_nValue = static_cast<uint16_t>(l_nNew);
    }
    UpdateCombatInformation();
    return l_bChanged ? 1 : 0;
}

void CQDSCreatureStats::SendAlignmentFeedback(uint16_t a_nNumber, uint32_t a_oidCauser, int32_t a_nFirst,
                                              int32_t a_nSecond) const
{
    if (m_pOwner == nullptr) {
        return;
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetInteger(0, a_nFirst);
    l_pRecord->SetInteger(1, a_nSecond);
    if (a_nNumber == kFeedbackShiftOther) {
        l_pRecord->SetObjectID(0, a_oidCauser);
    }
    m_pOwner->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

// The order of steps matters: old state is captured, ChangeAlignment moves both axes, feedback
// compares old with new, and the class entries are then checked against the new bands. An unknown
// mode returns before anything changes or is sent.
void CQDSCreatureStats::AdjustAlignment(uint8_t a_nMode, int32_t a_nAmount, uint32_t a_oidCauser)
{
    const int32_t l_nGood = std::min<int32_t>(m_nGoodEvil, 100);
    const int32_t l_nLaw = std::min<int32_t>(m_nLawChaos, 100);
    // The limit still spans the whole 0 to 100 scale many times over, and it keeps the negations
    // below from overflowing.
    const int32_t l_nAmount = std::clamp<int32_t>(a_nAmount, -1000, 1000);
    // A positive amount stops at 50 instead of passing it. With an amount of 25, a value of 40
    // gets +10 and a value of 80 gets -25.
    const auto l_towardMiddle = [&](int32_t a_nValue) {
        return a_nValue <= 50 ? std::min(l_nAmount, 50 - a_nValue) : std::max(50 - a_nValue, -l_nAmount);
    };
    int32_t l_nGoodDelta = 0;
    int32_t l_nLawDelta = 0;
    switch (a_nMode) {
    case 0: l_nGoodDelta = l_nLawDelta = l_nAmount; break;
    case 1:
        l_nGoodDelta = l_towardMiddle(l_nGood);
        l_nLawDelta = l_towardMiddle(l_nLaw);
        break;
    case 2: l_nLawDelta = l_nAmount; break;
    case 3: l_nLawDelta = -l_nAmount; break;
    case 4: l_nGoodDelta = l_nAmount; break;
    case 5: l_nGoodDelta = -l_nAmount; break;
    default: return;
    }
    // Exactness and bands have to be read before ChangeAlignment overwrites both values, or the
    // comparisons below would see no difference.
    const int l_bWasExact = GetIsAlignmentExact();
    const int32_t l_nOldLawBand = GetLawChaosBand();
    const int32_t l_nOldGoodBand = GetGoodEvilBand();
    const int l_bChanged = ChangeAlignment(l_nGoodDelta, l_nLawDelta);

    const bool l_bToSelf = a_oidCauser == kInvalidObject || (m_pOwner != nullptr && a_oidCauser == m_pOwner->m_idSelf);
    const uint16_t l_nShiftMessage = l_bToSelf ? kFeedbackShiftSelf : kFeedbackShiftOther;
    // Modes 2 to 5 are numbered like the outer band codes, so the mode itself serves as the
    // direction code. The amount sent is the requested one after limiting: 98 shifted by 10
    // reports 10 although the value stops at 100.
    if (a_nMode >= 2) {
        SendAlignmentFeedback(l_nShiftMessage, a_oidCauser, a_nMode, l_nAmount);
    } else {
        SendAlignmentFeedback(l_nShiftMessage, a_oidCauser, l_nLaw > 50 ? 3 : 2, std::abs(l_nLawDelta));
        SendAlignmentFeedback(l_nShiftMessage, a_oidCauser, l_nGood > 50 ? 5 : 4, std::abs(l_nGoodDelta));
    }
    if (l_bChanged != 0) {
        SendAlignmentFeedback(kFeedbackBandChanged, a_oidCauser, GetLawChaosBand(), GetGoodEvilBand());
    }
    const int l_bIsExact = GetIsAlignmentExact();
    if (l_bIsExact != 0 && l_bWasExact == 0) {
        SendAlignmentFeedback(kFeedbackBecameExact, a_oidCauser, m_nLawChaos, m_nGoodEvil);
    } else if (l_bIsExact == 0 && l_bWasExact != 0) {
        // Leaving an exact alignment reports the values from before the shift, whereas becoming
        // exact reports the new ones.
        SendAlignmentFeedback(kFeedbackNoLongerExact, a_oidCauser, l_nLaw, l_nGood);
    }

    const CQDRules* l_pRules = Rules();
    // Without rules the shift and its messages stand; only the class entries are left as they
    // were.
    if (l_pRules == nullptr) {
        return;
    }
    const auto l_nLawBand = static_cast<uint8_t>(GetLawChaosBand());
    const auto l_nGoodBand = static_cast<uint8_t>(GetGoodEvilBand());
    const bool l_bBandsChanged = l_nLawBand != l_nOldLawBand || l_nGoodBand != l_nOldGoodBand;
    // The bands each moving axis would land in if it crossed the boundary it drifts toward.
    const int32_t l_nLawProbe = WarningProbe(m_nLawChaos, m_nLawChaos - l_nLaw);
    // The movement is measured from the stored results, so a snap is included. The snap targets
    // 15, 50 and 85 lie outside the warning zones, so an axis that has just changed band gives no
    // probe.
    const int32_t l_nGoodProbe = WarningProbe(m_nGoodEvil, m_nGoodEvil - l_nGood);
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        CQDSCreatureClass& r_entry = m_aClasses[i];
        // The class id indexes the rules table below, so an id outside it must be skipped first.
        if (r_entry.m_nClass >= l_pRules->m_nNumClasses) {
            continue;
        }
        const CQDClass& l_class = l_pRules->m_lstClasses[r_entry.m_nClass];
        const bool l_bAccepts = l_class.IsAlignmentAllowed(l_nGoodBand, l_nLawBand) != 0;
        // The barred flag changes only when a band changed. Both branches that change it end the
        // iteration, so an entry sends at most one class message per shift.
        if (r_entry.m_bAlignmentBarred != 0 && l_bBandsChanged && l_bAccepts) {
            r_entry.m_bAlignmentBarred = 0;
            SendAlignmentFeedback(kFeedbackClassFreed, a_oidCauser, i, 0);
            continue;
        }
        if (r_entry.m_bAlignmentBarred == 0 && l_bBandsChanged && !l_bAccepts) {
            r_entry.m_bAlignmentBarred = 1;
            SendAlignmentFeedback(kFeedbackClassBarred, a_oidCauser, i, 0);
            continue;
        }
        bool l_bWouldAccept = false;
        bool l_bWouldRefuse = false;
        // Each axis is probed alone, with the other held at its current band. The two probes can
        // disagree and set both flags; the entry's barred state then decides which one counts.
        if (l_nLawProbe >= 0) {
            const bool l_b = l_class.IsAlignmentAllowed(l_nGoodBand, static_cast<uint8_t>(Band(l_nLawProbe, 2, 3))) != 0;
            l_bWouldAccept |= l_b;
            l_bWouldRefuse |= !l_b;
        }
        if (l_nGoodProbe >= 0) {
            const bool l_b = l_class.IsAlignmentAllowed(static_cast<uint8_t>(Band(l_nGoodProbe, 4, 5)), l_nLawBand) != 0;
            l_bWouldAccept |= l_b;
            l_bWouldRefuse |= !l_b;
        }
        if (r_entry.m_bAlignmentBarred != 0 && l_bWouldAccept) {
            SendAlignmentFeedback(kFeedbackClassInReach, a_oidCauser, i, 0);
        } else if (r_entry.m_bAlignmentBarred == 0 && l_class.m_nAlignRestrict != 0 && l_bWouldRefuse) {
            SendAlignmentFeedback(kFeedbackClassAtRisk, a_oidCauser, i, 0);
        }
    }
}

// Spell identification and counterspell: the creatures around a caster may recognise its spell
// with their skill, and those standing ready to counter that caster take one of its ten
// counterspeller places with the slot they will spend.
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/twoda.h"

namespace qdscreature_counter {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr uint8_t kCounterspellMode = 4;
constexpr uint16_t kSkillSpellcraft = 16;
constexpr uint8_t kFeedbackKindSpell = 8;

CQDSpell* CounterSpellRow(int32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
                                                                      : nullptr;
}

// Without rules the range is 0, which WithinRange passes only for objects at the same position, so
// a caster still reaches itself.
float IdentificationRange()
{
    return g_pRules != nullptr ? g_pRules->m_fSpellIdentificationRange : 0.0f;
}

// Compares squared distances, so no square root is needed, and the limit itself counts as inside:
// offsets of 6, 8 and 0 against a range of 10 give 100 <= 100.
bool WithinRange(const CQDSObject* a_pFirst, const CQDSObject* a_pSecond, float a_fRange)
{
    const float l_fDX = a_pFirst->m_vPosition[0] - a_pSecond->m_vPosition[0];
    const float l_fDY = a_pFirst->m_vPosition[1] - a_pSecond->m_vPosition[1];
    const float l_fDZ = a_pFirst->m_vPosition[2] - a_pSecond->m_vPosition[2];
    return l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ <= a_fRange * a_fRange;
}

// The candidates that counter a spell: itself, its two counters, then the general dispels by its
// innate level.
std::vector<int32_t> Candidates(int32_t a_nSpell)
{
    // Order matters, because FindReadyCounterspell takes the first ready candidate of an entry:
    // the exact spell is tried before its counters, and the weaker dispels before the stronger. A
    // spell with no row can be countered only by itself.
    std::vector<int32_t> l_candidates{a_nSpell};
    CQDSpell* l_pSpell = CounterSpellRow(a_nSpell);
    if (l_pSpell == nullptr) {
        return l_candidates;
    }
    for (int32_t l_nCounter : {l_pSpell->m_nCounterSpell1, l_pSpell->m_nCounterSpell2}) {
        // A negative value names no spell and is left out.
        if (l_nCounter >= 0) {
            l_candidates.push_back(l_nCounter);
        }
    }
    const int32_t l_nInnate = l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE];
    // The tests are cumulative, not exclusive. Innate level 3 skips 94 and adds 41, 67 and 122;
    // level 5 adds 67 and 122; above 9 no dispel is added.
    if (l_nInnate <= 2) {
        l_candidates.push_back(94);
    }
    if (l_nInnate <= 3) {
        l_candidates.push_back(41);
    }
    if (l_nInnate <= 5) {
        l_candidates.push_back(67);
    }
    if (l_nInnate <= 9) {
        l_candidates.push_back(122);
    }
    return l_candidates;
}

// These classes are checked through ready memorized slots, those of IsSpontaneousClass through
// known spells and remaining casts. A class in neither group can't counter.
bool IsPreparingClass(uint8_t a_nClass)
{
    return a_nClass == 10 || a_nClass == 2 || a_nClass == 3 || a_nClass == 7;
}

bool IsSpontaneousClass(uint8_t a_nClass)
{
    return a_nClass == 9 || a_nClass == 1;
}

// The entry holds the candidate ready: a ready prepared copy, or a known spell with a cast left.
bool EntryHoldsReady(CQDSCreatureStats* a_pStats, uint8_t a_nEntry, int32_t a_nCandidate, uint8_t& r_nLevel)
{
    // Candidates always puts the requested spell in the list, even a negative one, which the
    // unsigned cast below would turn into a huge id.
    if (a_nCandidate < 0) {
        return false;
    }
    // The index is not checked here; the caller must keep a_nEntry below GetNumClasses().
    CQDSCreatureClass& r_entry = a_pStats->m_aClasses[a_nEntry];
    if (IsPreparingClass(r_entry.m_nClass)) {
        uint8_t l_nSlot = 255;
        return r_entry.GetReadyMemorizedSpellCount(static_cast<uint32_t>(a_nCandidate), &r_nLevel, &l_nSlot, 255) > 0;
    }
    if (IsSpontaneousClass(r_entry.m_nClass)) {
        CQDSpell* l_pSpell = CounterSpellRow(a_nCandidate);
        // 255 stands for a missing spell row. It fails the level test below, which comes first so
        // that GetSpellsRemaining is never asked about a level out of range.
        const uint8_t l_nLevel = l_pSpell != nullptr ? l_pSpell->GetSpellLevel(r_entry.m_nClass) : 255;
        if (l_nLevel >= CQDSCreatureClass::kSpellLevels || a_pStats->GetSpellsRemaining(a_nEntry, l_nLevel) == 0) {
            return false;
        }
        for (uint16_t i = 0; i < r_entry.GetNumKnownSpells(l_nLevel); ++i) {
            if (r_entry.GetKnownSpell(l_nLevel, i) == a_nCandidate) {
                r_nLevel = l_nLevel;
                return true;
            }
        }
    }
    return false;
}

// The counterspell conditions toward the caster, before any spell is looked up.
bool StandsReadyAgainst(CQDSCreature* a_pCounter, CQDSCreature* a_pCaster)
{
    // Both pointers must be non-null. Distance and effect 41 are not part of this test, so callers
    // check them separately.
    return a_pCounter != a_pCaster && a_pCounter->m_nCombatMode == kCounterspellMode &&
           a_pCounter->m_oidCounterspellTarget == a_pCaster->m_idSelf && a_pCounter->m_oidArea == a_pCaster->m_oidArea;
}

// A caster under effect 41 can only be countered by a creature under it too.
bool SharesEffect41(CQDSCreature* a_pCounter, CQDSCreature* a_pCaster)
{
    // The two sides are read differently: only state 1 restricts who may counter the caster, while
    // any nonzero state qualifies the counterspeller.
    return a_pCaster->m_bEffect41State != 1 || a_pCounter->m_bEffect41State != 0;
}

}  // namespace qdscreature_counter

// Looks for the first usable counter and spends nothing. The outputs are written only on success.
// Class entries outrank candidate order: if entry 0 has 122 ready and entry 1, also a preparing
// class, has the exact spell, the result is 122 from entry 0.
bool CQDSCreature::FindReadyCounterspell(int32_t a_nSpell, int32_t& r_nSpell, uint8_t& r_nEntry, uint8_t& r_nLevel)
{
    using namespace qdscreature_counter;
    if (m_pStats == nullptr) {
        return false;
    }
    const std::vector<int32_t> l_candidates = Candidates(a_nSpell);
    // All preparing entries are tried before any spontaneous one, whatever their position in the
    // class list.
    for (const bool l_bPreparing : {true, false}) {
        for (uint8_t l_nEntry = 0; l_nEntry < m_pStats->GetNumClasses(); ++l_nEntry) {
            const uint8_t l_nClass = m_pStats->GetClass(l_nEntry);
            if (l_bPreparing ? !IsPreparingClass(l_nClass) : !IsSpontaneousClass(l_nClass)) {
                continue;
            }
            for (const int32_t l_nCandidate : l_candidates) {
                uint8_t l_nLevel = 0;
                if (EntryHoldsReady(m_pStats, l_nEntry, l_nCandidate, l_nLevel)) {
                    r_nSpell = l_nCandidate;
                    r_nEntry = l_nEntry;
                    r_nLevel = l_nLevel;
                    return true;
                }
            }
        }
    }
    return false;
}

// Counts creatures in range that could counter a_nSpell cast by this creature, stopping at
// kCounterspellers. BroadcastSpellCast adds the total to the score of every creature standing
// ready, so a counterspeller is also helped by itself: three of them get +3 each.
int32_t CQDSCreature::CountCounterspellAllies(int32_t a_nSpell)
{
    using namespace qdscreature_counter;
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return 0;
    }
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num && l_nCount < kCounterspellers; ++i) {
        CQDSCreature* l_pOther = CreatureById(l_pArea->m_aGameObjects[i]);
        if (l_pOther == nullptr || !StandsReadyAgainst(l_pOther, this) || !SharesEffect41(l_pOther, this) ||
            !WithinRange(l_pOther, this, IdentificationRange())) {
            continue;
        }
        int32_t l_nFound = -1;
        uint8_t l_nEntry = 0;
        uint8_t l_nLevel = 0;
        if (l_pOther->FindReadyCounterspell(a_nSpell, l_nFound, l_nEntry, l_nLevel)) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

// Records what this creature will counter with, without marking the slot as used. Spell and class
// entry are stored in every case; level and metamagic stay 0 unless a ready memorized slot of that
// level holds the spell, and the lowest such slot wins.
void CQDSCreature::SetCounterspellSlot(int32_t a_nSpell, uint8_t a_nClassEntry, uint8_t a_nLevel)
{
    m_nCounterspellSpell = a_nSpell;
    m_nCounterspellClass = a_nClassEntry;
    m_nCounterspellLevel = 0;
    m_nCounterspellMetaMagic = 0;
    if (m_pStats == nullptr || a_nClassEntry >= m_pStats->GetNumClasses() ||
        a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return;
    }
    CQDSCreatureClass& r_entry = m_pStats->m_aClasses[a_nClassEntry];
    for (uint8_t l_nSlot = 0; l_nSlot < r_entry.GetNumberMemorizedSpellSlots(a_nLevel); ++l_nSlot) {
        if (r_entry.GetMemorizedSpellInSlot(a_nLevel, l_nSlot) == a_nSpell &&
            r_entry.GetMemorizedSpellReadyState(a_nLevel, l_nSlot) != 0) {
            m_nCounterspellLevel = a_nLevel;
            m_nCounterspellMetaMagic = r_entry.GetMemorizedSpellInSlotMetaType(a_nLevel, l_nSlot);
            return;
        }
    }
}

void CQDSCreature::BroadcastSpellCast(int32_t a_nSpell, uint8_t a_nClassValue, int32_t a_nFeatOrItem)
{
    using namespace qdscreature_counter;
    CQDSArea* l_pArea = GetArea();
    CQDSpell* l_pSpell = CounterSpellRow(a_nSpell);
    // A non-null row also proves that g_pRules is set, which the school lookup below relies on.
    if (l_pArea == nullptr || l_pSpell == nullptr) {
        return;
    }
    // The witness list is rebuilt for each cast, whereas the counterspeller places are not cleared
    // here, so a place already taken stays taken.
    m_aSpellWitnesses.SetSize(0);
    const int32_t l_nHelp = CountCounterspellAllies(a_nSpell);
    // For such spells everyone in range becomes a witness, with no need to see the caster, and the
    // loop moves on before any roll, feedback or counterspell.
    const bool l_bOnlyWitness = l_pSpell->m_nUserType != 1 || l_pSpell->m_nAltMessage > 0;
    // Casts that fail this test can still be identified by the roll, but get no help bonus and
    // can't be countered.
    const bool l_bOrdinary = a_nFeatOrItem == -1 && a_nClassValue != 254;
    // Innate level 3 needs 18, so a creature with a score of 6 identifies the spell on a roll of
    // 12 or more.
    const int32_t l_nNeeded = l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE] + 15;
    CServerTavApp* l_pApp = App();
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pOther = CreatureById(l_pArea->m_aGameObjects[i]);
        if (l_pOther == nullptr || !WithinRange(l_pOther, this, IdentificationRange())) {
            continue;
        }
        if (l_bOnlyWitness) {
            m_aSpellWitnesses.Add(l_pOther->m_idSelf);
            continue;
        }
        const CQDSPerceptionEntry* l_pSeen = l_pOther->GetPerceptionEntry(m_idSelf);
        // Others must currently see the caster; the caster itself needs no perception entry.
        if (l_pOther != this && (l_pSeen == nullptr || (l_pSeen->m_nFlags & CQDSPerceptionEntry::kSeen) == 0)) {
            continue;
        }
        CQDSCreatureStats* l_pStats = l_pOther->m_pStats;
        int32_t l_nScore = l_pStats != nullptr ? l_pStats->GetSkillRank(kSkillSpellcraft, this, 0) : 0;
        // Only the first entry of class 10 adjusts the score, hence the break at the end.
        for (uint8_t l_nEntry = 0; l_pStats != nullptr && l_nEntry < l_pStats->GetNumClasses(); ++l_nEntry) {
            if (l_pStats->GetClass(l_nEntry) != 10) {
                continue;
            }
            const uint8_t l_nSchool = l_pStats->GetSchool(l_nEntry);
            // -1 can't match an unsigned school value, so without the school table no penalty
            // applies.
            int32_t l_nOpposition = -1;
            C2DA* l_pSchools =
                g_pRules->GetTwoDimArrays() != nullptr ? g_pRules->GetTwoDimArrays()->m_pSpellSchools.get() : nullptr;
            if (l_pSchools != nullptr) {
                // The row is the school of the spell being cast, so the penalty of 5 falls on a
                // creature whose own school is the opposition listed for it.
                l_pSchools->GetINTEntry(l_pSpell->m_nSchool, CTavString("Opposition"), l_nOpposition);
            }
            if (l_nSchool != 0 && l_nSchool == l_pSpell->m_nSchool) {
                l_nScore += 2;
            } else if (l_nSchool != 0 && l_nSchool == l_nOpposition) {
                l_nScore -= 5;
            }
            break;
        }
        bool l_bCounter = false;
        int32_t l_nCounterSpell = -1;
        uint8_t l_nCounterEntry = 0;
        uint8_t l_nCounterLevel = 0;
        if (l_bOrdinary && StandsReadyAgainst(l_pOther, this)) {
            l_nScore += l_nHelp;
            l_bCounter = l_pOther->FindReadyCounterspell(a_nSpell, l_nCounterSpell, l_nCounterEntry, l_nCounterLevel);
            // The slot is recorded before the roll, so it is set even if identification then
            // fails; the counterspeller place further down is what depends on the roll.
            if (l_bCounter) {
                l_pOther->SetCounterspellSlot(l_nCounterSpell, l_nCounterEntry, l_nCounterLevel);
            }
        }
        const int32_t l_nRoll = CQDRules::RollDice(1, 20);
        // The caster and creatures whose master it is always identify the spell, whatever they
        // roll.
        const bool l_bIdentified =
            l_nRoll + l_nScore >= l_nNeeded || l_pOther == this || l_pOther->m_oidMaster == m_idSelf;
        CQDFeedbackMessage l_record;
        l_record.SetObjectID(0, m_idSelf);
        l_record.SetInteger(0, a_nSpell);
        l_record.SetInteger(2, 1);
        l_record.SetInteger(1, l_bIdentified ? 1 : 0);
        if (l_bIdentified) {
            m_aSpellWitnesses.Add(l_pOther->m_idSelf);
        }
        // The player is told of a failed identification too, with integer 1 set to 0. Without an
        // app only the message is skipped.
        if (CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(l_pOther->m_idSelf) : nullptr;
            l_pPlayer != nullptr) {
            SendFeedbackKind(l_pPlayer, kFeedbackKindSpell, &l_record);
        }
        // The break keeps a creature to one place. When no place is free, it is not added and the
        // count stays as it is.
        if (l_bCounter && l_bIdentified && SharesEffect41(l_pOther, this)) {
            for (uint32_t& r_oidSlot : m_aCounterspellers) {
                if (r_oidSlot == QD_OBJECT_INVALID) {
                    r_oidSlot = l_pOther->m_idSelf;
                    ++m_nCounterspellerCount;
                    break;
                }
            }
        }
    }
}

// Replaces this creature's queue with actions aimed at countering the target. Returns 0 and
// changes nothing if the target is missing or is this creature, if either has no area, or if
// activity flag 0x2 is not set.
int CQDSCreature::AddCounterspellActions(uint32_t a_oidTarget)
{
    using namespace qdscreature_counter;
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    if (l_pTarget == nullptr || GetArea() == nullptr || l_pTarget == this || l_pTarget->GetArea() == nullptr ||
        (m_nActivityFlags & 0x2) == 0) {
        return 0;
    }
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    // The head must be inspected before ClearAllActions, since the choice to reset the action
    // phase depends on which action was there.
    const TavListPos l_headPos = r_queue.GetHeadPos();
    CQDSActionNode* l_pHead = l_headPos != nullptr ? r_queue.GetAtPos(l_headPos) : nullptr;
    if (l_pHead != nullptr && (l_pHead->m_nActionId == 15 || l_pHead->m_nActionId == 46)) {
        m_bActionPhase = 0;
    }
    ClearAllActions();
    uint32_t l_oidTarget = a_oidTarget;
    AddActionToFront(50, 0xffff, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    int32_t l_nOne = 1;
    float l_fRange = IdentificationRange();
    // Added to the front after action 50, so action 17 comes first in the queue. Its range is the
    // one BroadcastSpellCast uses to decide who can take part.
    AddActionToFront(17, 0xfffe,
                     {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                      {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                      {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                      {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                      {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
    // StandsReadyAgainst compares this id with the caster. It also requires the counterspell
    // combat mode, which is not set here.
    m_oidCounterspellTarget = a_oidTarget;
    return 1;
}

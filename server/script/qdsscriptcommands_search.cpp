// The nearest-object searches: the n-th nearest creature meeting up to three criteria, the n-th
// nearest object of some kinds and the n-th nearest object with a tag, around an object or a
// location. Scripts run them for many objects every frame, so the walk starts at the reference's
// place in the area's x-sorted list, steps outward on both sides and gives up a side as soon as
// nothing on it can be nearer than the n-th best found.
#include <algorithm>
#include <vector>

#include "qdsscriptsearch.h"
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"

namespace qdsscriptcommands_search {

using Commands = CQDSScriptCommands;
using qdsscriptsearch::IsTemporaryCharacter;

// As the value of a race criterion it accepts any creature, even one without stats.
constexpr int32_t kRaceAny = 28;

// One condition on a creature. Since -1 in either field switches it off, -1 cannot itself be
// searched for.
struct Criterion {
    int32_t m_nType = -1;
    int32_t m_nValue = -1;
    bool InUse() const { return m_nType != -1 && m_nValue != -1; }
};

// All the state of one search, filled by GetNearest and passed by reference down to the tests. It
// is not constant during the walk: evaluating a criterion can change m_bWantDead for the
// candidates that follow.
struct Search {
    int32_t m_nCommand = 0;
    Criterion m_aCriteria[3];
    uint32_t m_nMask = 0;
    CTavString m_sTag;
    // The reference object (the invalid id for a location) and point.
    uint32_t m_oidReference = Commands::kInvalidObject;
    float m_vPoint[3] = {0.0f, 0.0f, 0.0f};
    // Set once a "dead or dying" criterion was evaluated: from then on only the dead count.
    bool m_bWantDead = false;
};

struct Found {
    // The squared distance. The walk compares squares with squares, which gives the same order as
    // the true distances without taking a root.
    float m_fDistance;
    uint32_t m_oidObject;
};

bool IsDeadOrDying(CQDSObject* a_pObject)
{
    return a_pObject->IsDead() || a_pObject->IsDying();
}

bool PerceptionMatches(CQDSCreature* a_pReference, uint32_t a_oidCandidate, int32_t a_nValue)
{
    // It is the reference's perception of the candidate that counts, not the other way round. No
    // entry means neither seen nor heard, so values 1, 4 and 6 hold for a creature the reference
    // has not noticed.
    const CQDSPerceptionEntry* l_pEntry = a_pReference->GetPerceptionEntry(a_oidCandidate);
    const uint8_t l_nFlags = l_pEntry != nullptr ? l_pEntry->m_nFlags : 0;
    const bool l_bSeen = (l_nFlags & CQDSPerceptionEntry::kSeen) != 0;
    const bool l_bHeard = (l_nFlags & CQDSPerceptionEntry::kHeard) != 0;
    switch (a_nValue) {
    case 0: return l_bSeen && l_bHeard;
    case 1: return !l_bSeen && !l_bHeard;
    case 2: return l_bHeard && !l_bSeen;
    case 3: return l_bSeen && !l_bHeard;
    case 4: return !l_bHeard;
    case 5: return l_bHeard;
    case 6: return !l_bSeen;
    case 7: return l_bSeen;
    // A value outside 0 to 7 does not filter at all, whereas an unknown criterion type in
    // CriterionHolds rejects everyone.
    default: return true;
    }
}

// Tests a single criterion. The type picks the property, and the value is read differently for
// each. Missing stats make the class and player tests fail, and the race test as well unless any
// race will do.
bool CriterionHolds(Search& r_search, const Criterion& a_criterion, CQDSCreature* a_pCreature)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    switch (a_criterion.m_nType) {
    case 0: return a_criterion.m_nValue == kRaceAny || (l_pStats != nullptr && l_pStats->m_nRace == a_criterion.m_nValue);
    case 1: return l_pStats != nullptr && l_pStats->m_bIsPC == a_criterion.m_nValue;
    case 2:
        if (l_pStats != nullptr) {
            // At most the first three class entries are looked at, or fewer when the creature has
            // fewer.
            const int l_nEntries = std::min<int>(l_pStats->m_nNumClasses, 3);
            for (int i = 0; i < l_nEntries; ++i) {
                if (l_pStats->m_aClasses[i].m_nClass == a_criterion.m_nValue) {
                    return true;
                }
            }
        }
        return false;
    case 3: {
        // A location has no object whose reputation could be asked: the criterion never holds.
        if (r_search.m_oidReference == Commands::kInvalidObject) {
            return false;
        }
        // The candidate is asked about the reference. The bands leave no gap: 90 and up for value
        // 0, 10 and below for value 1, and 11 to 89 for value 2.
        const int32_t l_nReputation = a_pCreature->GetReputation(r_search.m_oidReference);
        switch (a_criterion.m_nValue) {
        case 0: return l_nReputation > 89;
        case 1: return l_nReputation < 11;
        case 2: return l_nReputation >= 11 && l_nReputation <= 89;
        default: return false;
        }
    }
    case 4:
        if (a_criterion.m_nValue == 0) {
            // The flag has to be set even when this creature is alive, because IsCandidate
            // compares against it afterwards and would otherwise throw out the dead ones.
            r_search.m_bWantDead = true;
            return IsDeadOrDying(a_pCreature);
        }
        // Any value but 0 asks for the living, unless the search has already turned to the dead.
        return r_search.m_bWantDead ? IsDeadOrDying(a_pCreature) : !IsDeadOrDying(a_pCreature);
    case 5: return a_pCreature->HasSpellEffect(a_criterion.m_nValue) != 0;
    case 6: return a_pCreature->HasSpellEffect(a_criterion.m_nValue) == 0;
    case 7: {
        // Perception belongs to creatures, so the criterion fails for a reference of another kind.
        CQDSCreature* l_pReference = Commands::GetCreature(r_search.m_oidReference);
        return l_pReference != nullptr && PerceptionMatches(l_pReference, a_pCreature->m_idSelf, a_criterion.m_nValue);
    }
    default: return false;
    }
}

// Decides by command what counts: 38 and 226 test creatures against the criteria, 229 compares
// tags, and the remaining two go by the kinds in the mask.
bool IsCandidate(Search& r_search, CQDSObject* a_pObject)
{
    if (r_search.m_nCommand == 38 || r_search.m_nCommand == 226) {
        CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
        if (l_pCreature == nullptr || IsTemporaryCharacter(l_pCreature)) {
            return false;
        }
        // A creature search with no criterion in use finds nothing, rather than everything.
        bool l_bAnyInUse = false;
        for (const Criterion& l_criterion : r_search.m_aCriteria) {
            if (!l_criterion.InUse()) {
                continue;
            }
            l_bAnyInUse = true;
            if (!CriterionHolds(r_search, l_criterion, l_pCreature)) {
                return false;
            }
        }
        // m_bWantDead has to be read after the loop, since the criteria may just have set it.
        // Without a life criterion it stays false and the dead and dying are left out.
        return l_bAnyInUse && IsDeadOrDying(l_pCreature) == r_search.m_bWantDead;
    }
    if (r_search.m_nCommand == 229) {
        return a_pObject->m_sTag == r_search.m_sTag;
    }
    // A mask with every kind accepts any object at once, temporary characters included; a narrower
    // mask leaves those out.
    if ((r_search.m_nMask & qdsscriptsearch::kEveryKind) == qdsscriptsearch::kEveryKind) {
        return true;
    }
    if ((r_search.m_nMask & qdsscriptsearch::KindBit(a_pObject->m_nObjectType)) == 0) {
        return false;
    }
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    return l_pCreature == nullptr || !IsTemporaryCharacter(l_pCreature);
}

// The n-th nearest object that passes; the invalid id when fewer pass. a_nStart is the index the
// walk begins from; a_bStartIsCandidate says whether the object there counts (a location) or is
// the reference itself.
uint32_t WalkOutward(Search& r_search, CQDSArea* a_pArea, int32_t a_nStart, bool a_bStartIsCandidate, int32_t a_nNth)
{
    const int32_t l_nCount = a_pArea->m_aGameObjects.num;
    std::vector<Found> l_found;
    bool l_abDone[2] = {false, false};  // [0] toward lower x, [1] toward higher x

    // Looks at one index for one side. Running off either end of the list finishes that side; an
    // object that is gone or does not qualify is just passed over.
    auto l_visit = [&](int32_t a_nIndex, int a_nSide) {
        if (a_nIndex < 0 || a_nIndex >= l_nCount) {
            l_abDone[a_nSide] = true;
            return;
        }
        CQDSObject* l_pObject = Commands::GetWorldObject(a_pArea->m_aGameObjects[a_nIndex]);
        if (l_pObject == nullptr || !IsCandidate(r_search, l_pObject)) {
            return;
        }
        const float l_fDX = l_pObject->m_vPosition[0] - r_search.m_vPoint[0];
        const float l_fDY = l_pObject->m_vPosition[1] - r_search.m_vPoint[1];
        const float l_fDZ = l_pObject->m_vPosition[2] - r_search.m_vPoint[2];
        const float l_fDistance = l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ;
        // The list is sorted by x, so along one side the x distance can only grow, and the full
        // distance is at least that. With the n-th best at 25, an object 6 away in x gives 36, and
        // nothing beyond it can be nearer. The object itself is still inserted, but lands behind
        // the n-th place.
        if (static_cast<int32_t>(l_found.size()) >= a_nNth && l_fDX * l_fDX > l_found[a_nNth - 1].m_fDistance) {
            l_abDone[a_nSide] = true;
        }
        // At equal distance the object reached first stays first.
        const auto l_at = std::upper_bound(l_found.begin(), l_found.end(), l_fDistance,
                                           [](float a_f, const Found& a_found) { return a_f < a_found.m_fDistance; });
        l_found.insert(l_at, Found{l_fDistance, l_pObject->m_idSelf});
    };

    if (a_bStartIsCandidate) {
        // Counted on the higher side, so a start index just past the end finishes that side at
        // once and leaves the walk to go down.
        l_visit(a_nStart, 1);
    }
    // Ends at the latest when the offset has passed both ends of the list, which happens whenever
    // fewer than n objects qualify.
    for (int32_t l_nOffset = 1; !(l_abDone[0] && l_abDone[1]); ++l_nOffset) {
        // The side that goes first alternates: +1, -1, -2, +2, +3, -3. As equal distances keep the
        // order of arrival, this settles which of two equally near objects is returned.
        const int l_nFirstSide = (l_nOffset % 2 == 1) ? 1 : 0;
        for (const int l_nSide : {l_nFirstSide, 1 - l_nFirstSide}) {
            if (!l_abDone[l_nSide]) {
                l_visit(l_nSide == 1 ? a_nStart + l_nOffset : a_nStart - l_nOffset, l_nSide);
            }
        }
    }
    return static_cast<int32_t>(l_found.size()) >= a_nNth ? l_found[a_nNth - 1].m_oidObject : Commands::kInvalidObject;
}

// Finds the reference's own place in the list before walking. A reference that does not resolve,
// has no area or is not in the area's list gives the invalid id.
uint32_t NearestFromObject(Search& r_search, uint32_t a_oidReference, int32_t a_nNth)
{
    CQDSObject* l_pReference = Commands::GetWorldObject(a_oidReference);
    CQDSArea* l_pArea = l_pReference != nullptr ? l_pReference->GetArea() : nullptr;
    int32_t l_nIndex = 0;
    if (l_pArea == nullptr || !l_pArea->FindObjectIndex(l_pReference->m_vPosition[0], l_nIndex)) {
        return Commands::kInvalidObject;
    }
    // The lookup goes by x alone, and several objects can share an x, so the reference itself is
    // searched for from there upward.
    while (l_nIndex < l_pArea->m_aGameObjects.num && l_pArea->m_aGameObjects[l_nIndex] != a_oidReference) {
        ++l_nIndex;
    }
    if (l_nIndex >= l_pArea->m_aGameObjects.num) {
        return Commands::kInvalidObject;
    }
    // The reputation and perception criteria need this id, so it has to be set before the walk
    // begins.
    r_search.m_oidReference = a_oidReference;
    for (int i = 0; i < 3; ++i) {
        r_search.m_vPoint[i] = l_pReference->m_vPosition[i];
    }
    return WalkOutward(r_search, l_pArea, l_nIndex, false, a_nNth);
}

// The reference id stays invalid here. An unknown area or one without objects gives the invalid
// id.
uint32_t NearestFromLocation(Search& r_search, const CQDSLocation* a_pLocation, int32_t a_nNth)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = l_pApp != nullptr && a_pLocation != nullptr ? l_pApp->GetAreaById(a_pLocation->m_oidArea) : nullptr;
    if (l_pArea == nullptr || l_pArea->m_aGameObjects.num == 0) {
        return Commands::kInvalidObject;
    }
    for (int i = 0; i < 3; ++i) {
        r_search.m_vPoint[i] = a_pLocation->m_vPosition[i];
    }
    // With every object left of the point the walk starts just past the end and runs down.
    int32_t l_nIndex = l_pArea->m_aGameObjects.num;
    l_pArea->FindObjectIndex(r_search.m_vPoint[0], l_nIndex);
    // No object stands for the location, so the one at the start index is a candidate like the
    // others.
    return WalkOutward(r_search, l_pArea, l_nIndex, true, a_nNth);
}

// Fills one of the two outputs and leaves the other as it was. A location popped here belongs to
// the caller, which has to destroy it.
int32_t PopReference(Commands* a_pCommands, bool a_bLocation, uint32_t& r_oidReference, CQDSLocation*& r_pLocation)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    if (!a_bLocation) {
        return l_pVM->PopObject(r_oidReference) ? Commands::kOk : Commands::kPopFailed;
    }
    void* l_pStructure = nullptr;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    r_pLocation = static_cast<CQDSLocation*>(l_pStructure);
    return Commands::kOk;
}

// Handler for all five searches. It pops the arguments in the order of each command's signature,
// runs the search from an object or a location, releases the location and pushes the id found.
// Once the reference has been popped, errors are collected in l_nResult instead of returned, so
// that the location is released on failure too.
int32_t GetNearest(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    Search l_search;
    l_search.m_nCommand = a_nCommand;
    const bool l_bLocation = a_nCommand == 226 || a_nCommand == 228;
    uint32_t l_oidReference = Commands::kInvalidObject;
    CQDSLocation* l_pLocation = nullptr;
    int32_t l_nNth = 1;
    int32_t l_nResult = Commands::kOk;
    if (a_nCommand == 38 || a_nCommand == 226) {
        Criterion* l_pCriteria = l_search.m_aCriteria;
        if (!l_pVM->PopInteger(l_pCriteria[0].m_nType) || !l_pVM->PopInteger(l_pCriteria[0].m_nValue)) {
            // A direct return is fine at this point, as no location has been popped yet.
            return Commands::kPopFailed;
        }
        l_nResult = PopReference(a_pCommands, l_bLocation, l_oidReference, l_pLocation);
        // The count follows the reference. The second and third criteria are read as one block of
        // four integers once the call has at least five arguments.
        if (l_nResult == Commands::kOk &&
            (!l_pVM->PopInteger(l_nNth) ||
             (a_nArguments >= 5 &&
              (!l_pVM->PopInteger(l_pCriteria[1].m_nType) || !l_pVM->PopInteger(l_pCriteria[1].m_nValue) ||
               !l_pVM->PopInteger(l_pCriteria[2].m_nType) || !l_pVM->PopInteger(l_pCriteria[2].m_nValue))))) {
            l_nResult = Commands::kPopFailed;
        }
    } else {
        int32_t l_nMask = 0;
        CTavString l_sTag;
        if (a_nCommand == 229 ? !l_pVM->PopString(l_sTag) : !l_pVM->PopInteger(l_nMask)) {
            return Commands::kPopFailed;
        }
        // The low 16 bits are kept, so a script's -1 turns into 0xffff.
        l_search.m_nMask = static_cast<uint32_t>(l_nMask) & 0xffff;
        l_search.m_sTag = l_sTag.FilterIdentifier();
        // A search by tag may name only the tag: it is made from the caller, for the nearest one.
        if (a_nCommand == 229 && a_nArguments < 2) {
            l_oidReference = a_pCommands->GetCallerId();
        } else {
            l_nResult = PopReference(a_pCommands, l_bLocation, l_oidReference, l_pLocation);
        }
        // Commands 227 and 228 have the count as a fixed argument; a search by tag has it only as
        // its third, and otherwise keeps the 1 set above.
        if (l_nResult == Commands::kOk && (a_nCommand != 229 || a_nArguments >= 3) && !l_pVM->PopInteger(l_nNth)) {
            l_nResult = Commands::kPopFailed;
        }
    }
    if (l_nResult != Commands::kOk) {
        a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pLocation);
        return l_nResult;
    }
    // A count of 0 or less is read as the nearest. The walk relies on this, since it indexes its
    // results with the count less one.
    if (l_nNth < 1) {
        l_nNth = 1;
    }
    const uint32_t l_oidFound = l_bLocation ? NearestFromLocation(l_search, l_pLocation, l_nNth)
                                            : NearestFromObject(l_search, l_oidReference, l_nNth);
    // The location is released only after the search has read its area and position. For a search
    // around an object the pointer passed is null.
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pLocation);
    a_pCommands->Trace("GetNearestCreature Returns: %x\n", l_oidFound);
    return l_pVM->PushObject(l_oidFound) ? Commands::kOk : Commands::kPushFailed;
}

}  // namespace qdsscriptcommands_search

// GetNearest tells the five commands apart by these numbers, and so does IsCandidate. In the
// signatures, 2 stands for a location where the matching command takes an object.
void CQDSScriptCommands::InitializeSearchCommands()
{
    using qdsscriptcommands_search::GetNearest;
    SetCommand(38, GetNearest, "iioi|iiii");
    SetCommand(226, GetNearest, "ii2i|iiii");
    SetCommand(227, GetNearest, "ioi");
    SetCommand(228, GetNearest, "i2i");
    // Both the reference and the count may be left out: one argument searches around the caller,
    // two around the object given, and three add the count.
    SetCommand(229, GetNearest, "s|oi");
}

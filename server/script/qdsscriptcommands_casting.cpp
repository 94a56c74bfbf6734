// The spell-casting commands: the object that runs the script casts at an object (48, 501) or at a
// location (234, 502). A real cast (48, 234) needs the spell ready in one of the caster's classes
// or as a spell-like ability; a cast for show (501, 502) needs nothing.
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdslocation.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsplaceable.h"

namespace qdsscriptcommands_casting {

using Commands = CQDSScriptCommands;

// As a level, 255 means nothing was found. CastByCreature also stores it in its class variable
// while no class entry has matched, which works because real entries are small indexes.
constexpr uint8_t kNoLevel = 255;
constexpr uint8_t kCheatClass = 255;
// Sits beside the cheat value above the real class entries 0 to 2, so one byte can carry either an
// entry or a special source.
constexpr uint8_t kAbilityClass = 254;
constexpr uint8_t kAnyMetamagic = 255;
constexpr uint8_t kClassEntries = 3;

// CastSpell fills this from the script stack, Cast checks it and may rewrite the path, and
// CastByCreature only reads it. A field whose argument was not supplied keeps its default. An
// object cast leaves the position at zero, and a location cast leaves the target id invalid.
struct CastRequest {
    int32_t m_nSpell = 0;
    uint32_t m_oidTarget = Commands::kInvalidObject;
    float m_vTarget[3] = {};
    int32_t m_nMetamagic = 0;
    int32_t m_bCheat = 0;
    int32_t m_nExtraLevel = 0;
    int32_t m_nPath = 0;
    int32_t m_bInstant = 0;
    bool m_bAtLocation = false;
    bool m_bForShow = false;
};

// Memorising casters need the spell in a ready slot; spontaneous casters need uses of a known spell.
bool IsMemorisingClass(uint8_t a_nClass)
{
    return a_nClass == 10 || a_nClass == 2 || a_nClass == 3 || a_nClass == 7 || a_nClass == 6;
}
// A class id in neither list is passed over by the search in CastByCreature, which leaves the
// spell-like abilities as the remaining source.
bool IsSpontaneousClass(uint8_t a_nClass) { return a_nClass == 9 || a_nClass == 1; }

// The level a spontaneous caster of the class casts the spell at: its own, its master spell's,
// else the innate level.
uint8_t SpontaneousLevel(const CQDSpell& a_spell, uint8_t a_nClass)
{
    const uint8_t l_nLevel = a_spell.GetSpellLevel(a_nClass);
    if (l_nLevel != kNoLevel) {
        return l_nLevel;
    }
    // A master id that finds no spell gives null and falls through to the innate level. For
    // example, an own level of 255 with a master at level 3 gives 3.
    const CQDSpell* l_pMaster = g_pRules->m_pSpellArray->GetSpell(a_spell.m_nMasterSpell);
    if (l_pMaster != nullptr && l_pMaster->GetSpellLevel(a_nClass) != kNoLevel) {
        return l_pMaster->GetSpellLevel(a_nClass);
    }
    return static_cast<uint8_t>(a_spell.m_nInnateCasterLevel);
}

// An ability has no slot, so it gives 0. An entry beyond the class count, or a slot lookup that
// returns 0, gives 255, and that value goes on into the queued action.
uint8_t MemorisedMetamagic(const CQDSCreatureStats& a_stats, uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot)
{
    if (a_nEntry == kAbilityClass) {
        return 0;
    }
    int32_t l_nSpell = -1;
    uint8_t l_nMeta = kAnyMetamagic;
    uint8_t l_nDomain = 0;
    if (a_nEntry >= a_stats.GetNumClasses() ||
        a_stats.GetMemorizedSpellInSlot(a_nEntry, a_nLevel, a_nSlot, l_nSpell, l_nMeta, l_nDomain) == 0) {
        return kAnyMetamagic;
    }
    return l_nMeta;
}

// The show branch must stay ahead of any use of m_pStats, because Cast checks that pointer just
// for real casts.
void CastByCreature(Commands* a_pCommands, CQDSCreature* a_pCaster, const CastRequest& a_request)
{
    const int l_bAtLocation = a_request.m_bAtLocation ? 1 : 0;
    if (a_request.m_bForShow) {
        // The metamagic, extra level and instant fields are not used here. The 1 before the path
        // marks the cast as show; the real cast below passes 0 in that place.
        a_pCaster->AddCastSpellActions(a_request.m_nSpell, 0, 0, 0, 0, a_request.m_vTarget, a_request.m_oidTarget,
                                       l_bAtLocation, 0, 1, a_request.m_nPath, 0, 0, -1, kNoLevel);
        a_pCommands->Trace("CastFakeSpell successful.");
        return;
    }
    // A cheat cast skips the search and keeps these values, so a requested metamagic is dropped
    // while the extra level and instant flag still go through.
    uint8_t l_nClass = kCheatClass;
    uint8_t l_nMetamagic = 0;
    uint8_t l_nCasterLevel = kNoLevel;
    if (a_request.m_bCheat == 0) {
        const CQDSCreatureStats& l_stats = *a_pCaster->m_pStats;
        const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(a_request.m_nSpell);
        uint8_t l_nLevel = kNoLevel;
        uint8_t l_nSlot = 0;
        // The loop runs while this holds 255. That is also the cheat value, so a failed search has
        // to return or switch to kAbilityClass before the call that queues the cast.
        l_nClass = kNoLevel;
        const uint8_t l_nEntries = l_stats.GetNumClasses() < kClassEntries ? l_stats.GetNumClasses() : kClassEntries;
        // The first matching entry wins. With nothing ready in entry 0 and the spell ready in
        // entry 1, l_nClass becomes 1 and entry 2 is not looked at.
        for (uint8_t l_nEntry = 0; l_nEntry < l_nEntries && l_nClass == kNoLevel; ++l_nEntry) {
            const uint8_t l_nClassId = l_stats.GetClass(l_nEntry);
            uint8_t l_nFound = kNoLevel;
            // Cleared for each entry, so a slot written while looking at one class is not carried
            // over to the next.
            l_nSlot = 0;
            if (IsMemorisingClass(l_nClassId)) {
                if (l_stats.FindReadySpell(l_nEntry, static_cast<uint32_t>(a_request.m_nSpell), &l_nFound,
                                           &l_nSlot) == 0) {
                    // Discards whatever level the lookup may have written when it reports no ready
                    // spell.
                    l_nFound = kNoLevel;
                }
            } else if (IsSpontaneousClass(l_nClassId) && l_pSpell != nullptr &&
                       l_stats.GetSpellUsesLeft(static_cast<uint32_t>(a_request.m_nSpell), l_nEntry, 0, 0) != 0) {
                l_nFound = SpontaneousLevel(*l_pSpell, l_nClassId);
            }
            if (l_nFound < kNoLevel) {
                l_nClass = l_nEntry;
                l_nLevel = l_nFound;
            }
        }
        if (l_nClass == kNoLevel) {
            // Abilities are tried after the class entries, so a ready class spell is used before
            // an ability with the same spell.
            if (l_stats.HasSpellLikeAbilityReady(static_cast<uint32_t>(a_request.m_nSpell)) == 0) {
                a_pCommands->Trace("CastSpell failed -- don't have spell ready.");
                return;
            }
            l_nClass = kAbilityClass;
            // This is the one path that passes on a caster level of its own; class and cheat casts
            // pass 255.
            l_nCasterLevel = l_stats.GetSpellLikeAbilityCasterLevel(static_cast<uint32_t>(a_request.m_nSpell));
        }
        l_nMetamagic = static_cast<uint8_t>(a_request.m_nMetamagic);
        // The request for the slot's own metamagic is resolved here, after the search, because it
        // needs the entry, level and slot found above.
        if (a_request.m_nMetamagic == kAnyMetamagic) {
            l_nMetamagic = MemorisedMetamagic(l_stats, l_nClass, l_nLevel, l_nSlot);
        }
    }
    a_pCaster->AddCastSpellActions(a_request.m_nSpell, l_nClass, static_cast<uint8_t>(a_request.m_nExtraLevel),
                                   l_nMetamagic, 0, a_request.m_vTarget, a_request.m_oidTarget, l_bAtLocation, 0, 0,
                                   a_request.m_nPath, a_request.m_bInstant, 0, -1, l_nCasterLevel);
    a_pCommands->Trace("CastSpell successful.");
}

// The request is taken by non-const reference because the path may be rewritten. The checks run
// before anything is queued, and a bad path or a missing caller ends the command without a trace
// line.
void Cast(Commands* a_pCommands, CastRequest& r_request)
{
    const CQDSpellArray* l_pSpells = g_pRules != nullptr ? g_pRules->m_pSpellArray.get() : nullptr;
    // An id equal to the count is one past the table too.
    if (l_pSpells == nullptr || r_request.m_nSpell < 0 || r_request.m_nSpell >= l_pSpells->m_nNumSpells) {
        a_pCommands->Trace("CastSpell failed: bad spell id");
        return;
    }
    // Paths 0 to 3 pass unchanged and 4 becomes 5, while a script that passes 5 itself is refused.
    // The later narrowing to a byte therefore loses nothing.
    if (r_request.m_nPath == 4) {
        r_request.m_nPath = 5;
    } else if (r_request.m_nPath < 0 || r_request.m_nPath > 3) {
        return;
    }
    CQDSObject* l_pCaster = a_pCommands->GetCaller();
    if (l_pCaster == nullptr) {
        return;
    }
    // A location cast has no target id, so testing it would refuse every such cast. Show casts at
    // an object need an existing target too.
    if (!r_request.m_bAtLocation && Commands::GetObject(r_request.m_oidTarget) == nullptr) {
        a_pCommands->Trace("CastSpellOnObject has a bad target object.");
        return;
    }
    a_pCommands->Trace("CastSpell");
    CQDSCreature* l_pCreature = l_pCaster->AsServerCreature();
    CQDSPlaceable* l_pPlaceable = l_pCaster->AsServerPlaceable();
    // Show casts are split off before the commandable and stats tests, so they work on a caster
    // that would fail those. A caller that is neither creature nor placeable does nothing.
    if (r_request.m_bForShow) {
        if (l_pCreature != nullptr) {
            CastByCreature(a_pCommands, l_pCreature, r_request);
        } else if (l_pPlaceable != nullptr) {
            l_pPlaceable->AddCastSpellAction(r_request.m_nSpell, 0, r_request.m_oidTarget, r_request.m_vTarget[0],
                                             r_request.m_vTarget[1], r_request.m_vTarget[2], 1,
                                             static_cast<uint8_t>(r_request.m_nPath));
        }
        return;
    }
    if (l_pCreature != nullptr && l_pCreature->m_bCommandable == 1 && l_pCreature->m_pStats != nullptr) {
        CastByCreature(a_pCommands, l_pCreature, r_request);
    } else if (l_pPlaceable != nullptr && l_pPlaceable->m_bCommandable == 1) {
        // No class search is made for a placeable, and the cheat flag, extra level and instant
        // flag have no effect on it.
        l_pPlaceable->AddCastSpellAction(r_request.m_nSpell, r_request.m_nMetamagic, r_request.m_oidTarget,
                                         r_request.m_vTarget[0], r_request.m_vTarget[1], r_request.m_vTarget[2], 0,
                                         static_cast<uint8_t>(r_request.m_nPath));
        a_pCommands->Trace("CastSpell successful.");
    } else {
        a_pCommands->Trace("CastSpell failed.");
    }
}

bool PopLocationTarget(Commands* a_pCommands, CastRequest& r_request)
{
    void* l_pStructure = nullptr;
    if (!a_pCommands->GetVM()->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return false;
    }
    // A null location still counts as popped and leaves the target at 0, 0, 0. The location's area
    // and facing are not read.
    if (const auto* l_pLocation = static_cast<const CQDSLocation*>(l_pStructure)) {
        for (int i = 0; i < 3; ++i) {
            r_request.m_vTarget[i] = l_pLocation->m_vPosition[i];
        }
    }
    // The position has to be copied out first, because the structure is given up here.
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure);
    r_request.m_bAtLocation = true;
    return true;
}

// Arguments come off the stack in signature order: spell, target, then the rest. A failed pop
// returns before Cast, so a half-read request is not acted on.
int32_t CastSpell(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CastRequest l_request;
    if (!l_pVM->PopInteger(l_request.m_nSpell)) {
        return Commands::kPopFailed;
    }
    const bool l_bAtLocation = a_nCommand == 234 || a_nCommand == 502;
    if (l_bAtLocation ? !PopLocationTarget(a_pCommands, l_request) : !l_pVM->PopObject(l_request.m_oidTarget)) {
        return Commands::kPopFailed;
    }
    bool l_bPopped = true;
    switch (a_nCommand) {
    case 48:
        // Six arguments are required and the seventh is the instant flag. The count is tested
        // before that pop so that a shorter call does not take a stack cell that is not its own.
        l_bPopped = l_pVM->PopInteger(l_request.m_nMetamagic) && l_pVM->PopInteger(l_request.m_bCheat) &&
                    l_pVM->PopInteger(l_request.m_nExtraLevel) && l_pVM->PopInteger(l_request.m_nPath) &&
                    (a_nArguments < 7 || l_pVM->PopInteger(l_request.m_bInstant));
        break;
    case 234:
        // There is no extra level in this form, so the instant flag is the sixth argument and the
        // threshold drops to 6.
        l_bPopped = l_pVM->PopInteger(l_request.m_nMetamagic) && l_pVM->PopInteger(l_request.m_bCheat) &&
                    l_pVM->PopInteger(l_request.m_nPath) &&
                    (a_nArguments < 6 || l_pVM->PopInteger(l_request.m_bInstant));
        break;
    default:
        l_request.m_bForShow = true;
        l_bPopped = l_pVM->PopInteger(l_request.m_nPath);
        break;
    }
    if (!l_bPopped) {
        return Commands::kPopFailed;
    }
    // Cast returns nothing, so a refused cast still ends in kOk and the script carries on.
    Cast(a_pCommands, l_request);
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_casting

void CQDSScriptCommands::InitializeCastingCommands()
{
    using namespace qdsscriptcommands_casting;
    // Each letter stands for one pop in CastSpell: i an integer, o an object, 2 a location, with
    // optional arguments after the bar. Changing a signature means changing the pops and the
    // thresholds 7 and 6 with it.
    SetCommand(48, CastSpell, "ioiiii|i");
    SetCommand(234, CastSpell, "i2iii|i");
    SetCommand(501, CastSpell, "ioi");
    SetCommand(502, CastSpell, "i2i");
}

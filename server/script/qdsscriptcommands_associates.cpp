// Commands about relations between creatures: what a creature perceives, its associates, its
// personal reputation towards one object, its reaction to others, its standing with the standard
// factions and the leader of its faction.
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"

namespace qdsscriptcommands_associates {

using Commands = CQDSScriptCommands;

// Scripts name a standard faction by an index from 0 to 3; StandardFactionStanding adds 1 before
// it passes the index on.
constexpr int32_t kStandardFactions = 4;
// ChangeHenchman takes effects of these two types off a henchman it removes, the second type just
// when its integer 0 is 1.
constexpr uint16_t kEffectSanctuaryLike = 63;
constexpr uint16_t kEffectStealthLike = 47;
constexpr uint32_t kActivityStealth = 1;
// Used when the script leaves out the fourth argument of a reputation command.
constexpr float kDefaultReputationSeconds = 180.0f;

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

// For a command that returns an object, kInvalidObject is a regular answer meaning "none"; a
// failed push is a different matter and shows in the return code.
int32_t PushObject(Commands* a_pCommands, uint32_t a_oidValue)
{
    return a_pCommands->GetVM()->PushObject(a_oidValue) ? Commands::kOk : Commands::kPushFailed;
}

// Both tests answer false for a creature without stats, so a caller has to check just the creature
// pointer before asking.
bool IsPC(const CQDSCreature* a_pCreature) { return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0; }
bool IsDM(const CQDSCreature* a_pCreature) { return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsDM != 0; }

// 289 seen, 290 heard.
int32_t GetPerceived(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    // The script's first argument is what is perceived, the second the creature that perceives it;
    // swapping the two pops would turn the question round.
    uint32_t l_oidTarget = Commands::kInvalidObject;
    uint32_t l_oidPerceiver = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget) || !a_pCommands->GetVM()->PopObject(l_oidPerceiver)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pPerceiver = Commands::GetCreature(l_oidPerceiver);
    // A target without an entry counts as neither seen nor heard. An entry can carry both bits at
    // once, hence the mask below and not a comparison.
    const CQDSPerceptionEntry* l_pEntry = l_pPerceiver != nullptr ? l_pPerceiver->GetPerceptionEntry(l_oidTarget) : nullptr;
    const uint8_t l_nBit = a_nCommand == 289 ? CQDSPerceptionEntry::kSeen : CQDSPerceptionEntry::kHeard;
    return PushInt(a_pCommands, l_pEntry != nullptr && (l_pEntry->m_nFlags & l_nBit) != 0 ? 1 : 0);
}

// 354 the n-th henchman; 364 the n-th associate of a type.
int32_t GetAssociate(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    // Both commands end in an optional creature and number, but 364 has a type in front. l_nPopped
    // shifts the count tests to fit both: 364 with two arguments pops the creature (2 > 1) and
    // leaves l_nNth at 1 (2 > 2 fails), while 354 with two arguments pops both.
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nType = CQDSCreature::ASSOCIATE_HENCHMAN;
    // Without a creature argument 354 asks about the object that runs the script; 364 has no such
    // fallback and starts from kInvalidObject.
    uint32_t l_oidCreature = a_nCommand == 354 ? a_pCommands->GetCallerId() : Commands::kInvalidObject;
    int32_t l_nNth = 1;
    int32_t l_nPopped = 0;
    if (a_nCommand == 364) {
        if (!l_pVM->PopInteger(l_nType)) {
            return Commands::kPopFailed;
        }
        ++l_nPopped;
    }
    if ((a_nArguments > l_nPopped && !l_pVM->PopObject(l_oidCreature)) ||
        (a_nArguments > l_nPopped + 1 && !l_pVM->PopInteger(l_nNth))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return PushObject(a_pCommands, Commands::kInvalidObject);
    }
    // The range is tested before the number is narrowed to 16 bits, so 65537 is not mistaken for
    // type 1. A type outside 1 to 4, zero and negatives included, asks for a dominated creature:
    // the associate type then depends on whether the master is a player character, and the first
    // one is returned whatever number the script gave.
    if (l_nType >= 1 && l_nType <= 4) {
        return PushObject(a_pCommands, l_pCreature->GetAssociateId(static_cast<uint16_t>(l_nType), l_nNth));
    }
    const uint16_t l_nDominated = IsPC(l_pCreature) ? CQDSCreature::ASSOCIATE_DOMINATED_BY_PLAYER : CQDSCreature::ASSOCIATE_DOMINATED;
    return PushObject(a_pCommands, l_pCreature->GetAssociateId(l_nDominated, 1));
}

// 365 adds, 366 removes a henchman.
int32_t ChangeHenchman(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidMaster = Commands::kInvalidObject;
    uint32_t l_oidHenchman = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidMaster) || !a_pCommands->GetVM()->PopObject(l_oidHenchman)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pMaster = Commands::GetCreature(l_oidMaster);
    CQDSCreature* l_pHenchman = Commands::GetCreature(l_oidHenchman);
    if (l_pMaster == nullptr || l_pHenchman == nullptr) {
        return Commands::kOk;
    }
    if (a_nCommand == 365) {
        // Player characters, possessed familiars and DMs are not taken as henchmen. The script
        // gets no sign of the refusal, as the command still ends with kOk.
        if (l_pHenchman->m_bPlayerCharacter == 0 && !l_pHenchman->GetIsPossessedFamiliar() && !IsDM(l_pHenchman)) {
            l_pMaster->AddAssociate(l_oidHenchman, CQDSCreature::ASSOCIATE_HENCHMAN);
        }
        return Commands::kOk;
    }
    // Both the type and the master have to match before anything is changed, so a script cannot
    // strip another master's henchman, or an associate of a different type, of its effects.
    if (l_pHenchman->m_nAssociateType != CQDSCreature::ASSOCIATE_HENCHMAN || l_pHenchman->m_oidMaster != l_oidMaster) {
        return Commands::kOk;
    }
    // Stealth and the effects end while the creature is still this master's henchman; the bond
    // itself is cut last.
    l_pHenchman->SetActivity(kActivityStealth, 0);
    // Runs backwards because RemoveEffect changes the list being walked. The bound is tested again
    // in case one removal takes out several entries: if five effects shrink to two at i = 4, then
    // 3 and 2 are skipped and the walk goes on at 1.
    for (int32_t i = l_pHenchman->m_lstEffects.num - 1; i >= 0; --i) {
        if (i >= l_pHenchman->m_lstEffects.num) {
            continue;
        }
        CGameEffect* l_pEffect = l_pHenchman->m_lstEffects[i];
        if (l_pEffect != nullptr && (l_pEffect->m_nType == kEffectSanctuaryLike ||
                                     (l_pEffect->m_nType == kEffectStealthLike && l_pEffect->GetInteger(0) == 1))) {
            l_pHenchman->RemoveEffect(l_pEffect);
        }
    }
    l_pMaster->RemoveAssociate(l_oidHenchman);
    return Commands::kOk;
}

// 503
int32_t ReleaseSummoned(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidMaster = Commands::kInvalidObject;
    uint32_t l_oidAssociate = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidMaster) || (a_nArguments > 1 && !a_pCommands->GetVM()->PopObject(l_oidAssociate))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pMaster = Commands::GetCreature(l_oidMaster);
    // Just the master's first summoned creature can be released; another id changes nothing. An
    // omitted second argument is ruled out before the comparison, as GetAssociateId might answer
    // kInvalidObject for a master without a summon and the two would then match.
    if (l_pMaster != nullptr && l_oidAssociate != Commands::kInvalidObject &&
        l_pMaster->GetAssociateId(CQDSCreature::ASSOCIATE_SUMMONED, 1) == l_oidAssociate) {
        l_pMaster->RemoveAssociate(l_oidAssociate);
    }
    return Commands::kOk;
}

// 389 clear, 390 friend (+100), 391 enemy (-100), 392 neutral (-100 and +50).
int32_t SetPersonalReputation(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // Without a second argument the reputation is towards the object that runs the script.
    uint32_t l_oidTarget = a_pCommands->GetCallerId();
    int32_t l_bDecays = 0;
    float l_fSeconds = kDefaultReputationSeconds;
    if (!l_pVM->PopObject(l_oidCreature) || (a_nArguments > 1 && !l_pVM->PopObject(l_oidTarget)) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_bDecays)) || (a_nArguments > 3 && !l_pVM->PopFloat(l_fSeconds))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    // For 389 this is the whole job. For the others it makes the new standing replace the old one,
    // so that calling 390 twice gives +100 and not +200.
    l_pCreature->RemovePersonalReputation(l_oidTarget);
    switch (a_nCommand) {
    case 390: l_pCreature->AddPersonalReputation(l_oidTarget, 100, l_bDecays, l_fSeconds); break;
    case 391: l_pCreature->AddPersonalReputation(l_oidTarget, -100, l_bDecays, l_fSeconds); break;
    // Neutral takes two calls in this order; both get the same decay flag and duration.
    case 392:
        l_pCreature->AddPersonalReputation(l_oidTarget, -100, l_bDecays, l_fSeconds);
        l_pCreature->AddPersonalReputation(l_oidTarget, 50, l_bDecays, l_fSeconds);
        break;
    default: break;
    }
    return Commands::kOk;
}

// 469 friendly (1), 470 neutral (0), 471 hostile (2).
int32_t GetReaction(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    // The first argument is the one reacted to, the second the one whose reaction is asked for.
    // The source has to be a world object, while for the target it is enough to exist.
    uint32_t l_oidTarget = Commands::kInvalidObject;
    uint32_t l_oidSource = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget) || !a_pCommands->GetVM()->PopObject(l_oidSource)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pSource = Commands::GetWorldObject(l_oidSource);
    if (l_pSource == nullptr || Commands::GetObject(l_oidTarget) == nullptr) {
        // With either object missing the three commands answer 0, so 470 does not report "neutral"
        // for an object that is gone.
        return PushInt(a_pCommands, 0);
    }
    const int32_t l_nWanted = a_nCommand == 469 ? 1 : a_nCommand == 470 ? 0 : 2;
    return PushInt(a_pCommands, l_pSource->GetReactionType(l_oidTarget) == l_nWanted ? 1 : 0);
}

// StandardFactionStanding asks this before it touches a creature's faction reputation, so a server
// without a faction manager reads as -1 and a set is dropped.
bool HasFactionTable()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetFactionManager() != nullptr;
}

// 524 reads, 523 sets a creature's standing with a standard faction; an index that names no
// standard faction reads as -1 and changes nothing.
int32_t StandardFactionStanding(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nStandard = 0;
    int32_t l_nReputation = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    // The number of required arguments, after which the optional creature comes. 524 with two
    // arguments pops a creature (2 > 1); 523 with two does not (2 > 2 fails), and the creature
    // stays kInvalidObject.
    const int32_t l_nFixed = a_nCommand == 523 ? 2 : 1;
    if (!l_pVM->PopInteger(l_nStandard) || (a_nCommand == 523 && !l_pVM->PopInteger(l_nReputation)) ||
        (a_nArguments > l_nFixed && !l_pVM->PopObject(l_oidCreature))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    // Worked out once for both commands, so reading and setting agree on what is valid; index 3
    // passes and index 4 does not.
    const bool l_bValid = l_pCreature != nullptr && HasFactionTable() && l_nStandard >= 0 && l_nStandard < kStandardFactions;
    if (a_nCommand == 524) {
        // Index 0 becomes faction 1 and index 3 becomes faction 4. The set below shifts the index
        // in the same way, and the two must stay alike.
        return PushInt(a_pCommands, l_bValid ? l_pCreature->GetFactionReputation(l_nStandard + 1) : -1);
    }
    if (l_bValid) {
        l_pCreature->SetFactionReputation(l_nStandard + 1, l_nReputation);
    }
    return Commands::kOk;
}

// 562
int32_t GetFactionLeader(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    // A missing creature, manager or faction leaves this null, and the script then gets
    // kInvalidObject.
    CQDSFaction* l_pFaction = l_pCreature != nullptr && l_pManager != nullptr ? l_pManager->GetFaction(l_pCreature->GetFactionId()) : nullptr;
    return PushObject(a_pCommands, l_pFaction != nullptr ? l_pFaction->GetLeader() : Commands::kInvalidObject);
}

}  // namespace qdsscriptcommands_associates

void CQDSScriptCommands::InitializeAssociateCommands()
{
    using namespace qdsscriptcommands_associates;
    // Letters before the bar are required and those after it optional, so 354 can be called with
    // no argument at all while 364 needs at least its type.
    SetCommand(289, GetPerceived, "oo");
    SetCommand(290, GetPerceived, "oo");
    SetCommand(354, GetAssociate, "|oi");
    SetCommand(364, GetAssociate, "i|oi");
    SetCommand(365, ChangeHenchman, "oo");
    SetCommand(366, ChangeHenchman, "oo");
    SetCommand(503, ReleaseSummoned, "o|o");
    // The four commands share one argument string, so the clearing command 389 also accepts a
    // decay flag and a duration; they are popped and then not used.
    for (int32_t l_nCommand = 389; l_nCommand <= 392; ++l_nCommand) {
        SetCommand(l_nCommand, SetPersonalReputation, "o|oif");
    }
    SetCommand(469, GetReaction, "oo");
    SetCommand(470, GetReaction, "oo");
    SetCommand(471, GetReaction, "oo");
    SetCommand(524, StandardFactionStanding, "i|o");
    SetCommand(523, StandardFactionStanding, "ii|o");
    SetCommand(562, GetFactionLeader, "o");
}

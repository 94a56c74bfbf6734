// A master and its associates: the list both sides keep in step, the faction moves that come with
// joining and leaving, the commands associates hear as phrases, unsummoning, and the scripts a
// dominated creature runs instead of its own.
#include <algorithm>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsworldobjects.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdslistenpattern.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/twoda.h"

namespace qdscreature_associates {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

// An effect counts as domination only when its type is 8 and its integer 0 is 7.
// AssocRemoveDomination tests both values, since other state effects share the type.
constexpr uint16_t kAssocEffectState = 8;
constexpr int32_t kAssocStateDominated = 7;
constexpr uint16_t kAssocEffectVisual = 30;
constexpr int32_t kAssocVisualUnsummon = 99;
constexpr uint16_t kAssocFeedbackHenchmanLimit = 49;
constexpr uint16_t kAssocFeedbackUnsummoned = 155;
constexpr uint16_t kAssocFeedbackReleased = 157;
constexpr uint16_t kAssocFeedbackDominationEnded = 159;
constexpr uint32_t kAssocScriptEventHeard = 7;
constexpr uint32_t kAssocScriptEventSignal = 11;
// Keeps signals from SignalAssociates in a range of their own: signal 1 reaches the associate's
// script as integer 20001.
constexpr int32_t kAssocSignalBase = 20000;
// Home faction of summoned creatures, companions and familiars once they leave their master.
constexpr int32_t kAssocUnboundFaction = 5;
// First of kScripts consecutive rows in the state scripts table. SetDominatedScripts reads script
// i from row 10 + i, so script 3 comes from row 13.
constexpr int32_t kAssocDominatedScriptRow = 10;

// Ties a phrase to the number it is registered under. The same number is the command that
// ReceiveAssociateCommand takes and later looks up with FindExpression, so the two must stay in
// step.
struct AssocCommandPattern {
    const char* m_pText;
    int32_t m_nNumber;
};

// Commands -8, -9, -10 and -12 have no phrase here. ReceiveAssociateCommand settles them itself
// and returns before it would look a pattern up.
constexpr AssocCommandPattern kAssocCommandPatterns[] = {
    {"ASSOCIATE_COMMAND_GUARDMASTER", -7},
    {"ASSOCIATE_COMMAND_STANDGROUND", -2},
    {"ASSOCIATE_COMMAND_ATTACKNEAREST", -3},
    {"ASSOCIATE_COMMAND_HEALMASTER", -4},
    {"ASSOCIATE_COMMAND_FOLLOWMASTER", -5},
    {"ASSOCIATE_COMMAND_MASTERFAILEDLOCKPICK", -6},
    {"ASSOCIATE_COMMAND_MASTERUNDERATTACK", -11},
    {"ASSOCIATE_COMMAND_UNPOSSESSFAMILIAR", -13},
    {"ASSOCIATE_COMMAND_MASTERSAWTRAP", -14},
    {"ASSOCIATE_COMMAND_MASTERATTACKEDOTHER", -15},
    {"ASSOCIATE_COMMAND_MASTERGOINGTOBEATTACKED", -16},
    {"ASSOCIATE_COMMAND_LEAVEPARTY", -17},
    {"ASSOCIATE_COMMAND_PICKLOCK", -18},
    {"ASSOCIATE_COMMAND_INVENTORY", -19},
    {"ASSOCIATE_COMMAND_DISARMTRAP", -20},
    {"ASSOCIATE_COMMAND_TOGGLECASTING", -21},
    {"ASSOCIATE_COMMAND_TOGGLESTEALTH", -22},
    {"ASSOCIATE_COMMAND_TOGGLESEARCH", -23},
};

CQDSFactionManager* AssociateFactions()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

// Makes the creature a member of the faction when it exists; false otherwise.
bool AssocJoinFactionIfAny(CQDSCreature* a_pCreature, int32_t a_nFactionId)
{
    CQDSFactionManager* l_pManager = AssociateFactions();
    CQDSFaction* l_pFaction = l_pManager != nullptr ? l_pManager->GetFaction(a_nFactionId) : nullptr;
    // The false result lets a caller fall back to another faction, as RemoveAssociate does when
    // the unbound faction does not exist. The creature then stays where it was.
    if (l_pFaction == nullptr) {
        return false;
    }
    l_pFaction->AddMember(a_pCreature->m_idSelf, 1);
    return true;
}

void AssocSendNumberedFeedback(CQDSCreature* a_pTo, uint16_t a_nNumber, uint32_t a_oidObject)
{
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, a_oidObject);
    a_pTo->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

// Removes, one at a time (the list changes under each removal), every domination state effect
// that the creator put on the creature.
void AssocRemoveDomination(CQDSCreature* a_pCreature, uint32_t a_oidCreator)
{
    bool l_bFound = true;
    while (l_bFound) {
        // Another pass runs only if the last removal really shortened the list. With five effects
        // of which two match, the count goes 5, 4, 3 and a third pass finds nothing and ends. If
        // RemoveEffect leaves the count unchanged, the loop stops instead of trying the same
        // effect forever.
        l_bFound = false;
        for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = a_pCreature->m_lstEffects[i];
            if (l_pEffect->m_nType == kAssocEffectState && l_pEffect->GetInteger(0) == kAssocStateDominated &&
                l_pEffect->m_oidCreator == a_oidCreator) {
                const int32_t l_nBefore = a_pCreature->m_lstEffects.num;
                a_pCreature->RemoveEffect(l_pEffect);
                l_bFound = a_pCreature->m_lstEffects.num < l_nBefore;
                break;
            }
        }
    }
}

// Queues an event with no delay. The caller gives up a_pData whatever happens: either the queue
// takes it or it is freed here, so it must not be touched after the call.
void AssocPostToObject(uint32_t a_oidCaller, uint32_t a_oidTarget, int32_t a_nEvent, void* a_pData)
{
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr || l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidTarget, a_nEvent, a_pData) == 0) {
        // A void pointer can't be deleted without its type, so the event number chooses the cast.
        // Destroy events carry null and need nothing. A new kind of event with a payload needs its
        // own branch here.
        if (a_nEvent == QD_AI_EVENT_SCRIPT_EVENT) {
            delete static_cast<CQDScriptEvent*>(a_pData);
        }
    }
}

CTavString AssocStateScriptName(int32_t a_nRow)
{
    CTavString l_sName;
    // If the rules, their arrays or the table are missing, the caller gets a default-constructed
    // string and no sign of the failure. AssocStateScriptsLoaded exists to tell the two cases
    // apart.
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        if (C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pStateScripts.get()) {
            l_pTable->GetCTavStringEntry(a_nRow, CTavString("SCRIPTNAME"), l_sName);
        }
    }
    return l_sName;
}

bool AssocStateScriptsLoaded()
{
    return g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr &&
           g_pRules->GetTwoDimArrays()->m_pStateScripts != nullptr;
}

// The player whose game object the creature is while it is possessed through its master's player.
CQDSPlayer* AssocPossessingPlayer(const CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf) : nullptr;
}

}  // namespace qdscreature_associates

using namespace qdscreature_associates;

// ASSOCIATE_NONE also clears the master, so a free creature doesn't keep pointing at one. The
// master's own list is not touched; RemoveAssociate takes care of that side.
void CQDSCreature::SetAssociateType(uint16_t a_nType)
{
    m_nAssociateType = static_cast<uint8_t>(a_nType);
    if (a_nType == ASSOCIATE_NONE && m_idSelf != QD_OBJECT_INVALID) {
        m_oidMaster = QD_OBJECT_INVALID;
    }
}

void CQDSCreature::AddAssociateId(uint32_t a_oidAssociate)
{
    // Each id stands in the list once. A second entry would make GetAssociateId count the same
    // creature twice and would use up two places under the henchman limit.
    if (m_lstAssociates.Contains(a_oidAssociate) == 0) {
        m_lstAssociates.Add(a_oidAssociate);
    }
}

// a_nNth counts from 1 and only over living associates of the wanted type. With types henchman,
// summoned, henchman in the list, the second henchman is the third entry. Zero finds nothing,
// because the counter is at least 1 when it is compared.
uint32_t CQDSCreature::GetAssociateId(uint16_t a_nType, int32_t a_nNth)
{
    if (a_nNth == -1) {
        return QD_OBJECT_INVALID;
    }
    int32_t l_nSeen = 0;
    for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = CreatureById(m_lstAssociates[i]);
        if (l_pAssociate != nullptr && l_pAssociate->m_nAssociateType == a_nType && ++l_nSeen == a_nNth) {
            return l_pAssociate->m_idSelf;
        }
    }
    return QD_OBJECT_INVALID;
}

uint32_t CQDSCreature::GetDominatedCreatureId()
{
    // The type depends on who the master is: a player character's dominated creature is listed
    // under a different type from that of any other master. The first match in the list is
    // returned.
    return GetAssociateId(m_bPlayerCharacter != 0 ? ASSOCIATE_DOMINATED_BY_PLAYER : ASSOCIATE_DOMINATED, 1);
}

// Both sides of the bond are set here: the associate gets its type, master, phrases and faction,
// and this creature gets the id in its list. The refusals for a creature's own id, an invalid id
// and a full henchman party come before anything is changed.
void CQDSCreature::AddAssociate(uint32_t a_oidAssociate, uint8_t a_nKind)
{
    if (a_oidAssociate == m_idSelf || a_oidAssociate == QD_OBJECT_INVALID) {
        return;
    }
    if (a_nKind == ASSOCIATE_HENCHMAN) {
        CServerTavApp* l_pApp = App();
        if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
            // Henchmen are counted by looking each one up, so ids of creatures that are gone take
            // no place. With a limit of 2 and two living henchmen listed, the third is refused and
            // the limit is sent as feedback. Without a module there is no limit to apply.
            int32_t l_nHenchmen = 0;
            for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
                CQDSCreature* l_pListed = CreatureById(m_lstAssociates[i]);
                l_nHenchmen += l_pListed != nullptr && l_pListed->m_nAssociateType == ASSOCIATE_HENCHMAN ? 1 : 0;
            }
            if (l_nHenchmen >= l_pModule->m_nMaxHenchmen) {
                auto* l_pRecord = new CQDFeedbackMessage;
                l_pRecord->SetInteger(0, l_pModule->m_nMaxHenchmen);
                SendFeedbackMessage(kAssocFeedbackHenchmanLimit, l_pRecord, nullptr);
                return;
            }
        }
    }
    if (a_nKind == ASSOCIATE_SUMMONED) {
        // A new summoned creature replaces the first one listed. Unsummon ends the old one through
        // a posted destroy event instead of erasing its id from this list.
        if (CQDSCreature* l_pOld = CreatureById(GetAssociateId(ASSOCIATE_SUMMONED, 1))) {
            l_pOld->Unsummon();
        }
    }
    CQDSCreature* l_pAssociate = CreatureById(a_oidAssociate);
    if (l_pAssociate == nullptr) {
        return;
    }
    // The range test relies on the numeric order of the ASSOCIATE_ constants, so reordering them
    // changes which kinds are covered. Rates 2, 3, 4 and 7 are replaced by 0, while a rate of 5
    // would stay as it is.
    if (a_nKind >= ASSOCIATE_HENCHMAN && a_nKind <= ASSOCIATE_SUMMONED && l_pAssociate->m_pStats != nullptr) {
        const int32_t l_nRate = l_pAssociate->m_pStats->m_nMovementRate;
        if (l_nRate == 2 || l_nRate == 3 || l_nRate == 4 || l_nRate == 7) {
            l_pAssociate->m_pStats->SetMovementRate(0);
        }
    }
    if (a_nKind == ASSOCIATE_DOMINATED_BY_PLAYER || a_nKind == ASSOCIATE_DOMINATED) {
        if (CQDSCreature* l_pOld = CreatureById(GetDominatedCreatureId())) {
            // Domination is lifted by effect creator, and the creator is taken to be the old
            // creature's master. Effects that some other creature put on it stay.
            AssocRemoveDomination(l_pOld, l_pOld->m_oidMaster);
        }
        // Here -1 means that no faction is saved. The current one must be stored before the join
        // at the end of the method, which changes it. A creature that already has a saved faction
        // keeps that first value, so it later returns to where it stood before any domination.
        if (l_pAssociate->m_pStats != nullptr && l_pAssociate->m_pStats->m_nPreDominationFactionId == -1) {
            l_pAssociate->m_pStats->m_nPreDominationFactionId = l_pAssociate->GetFactionId();
        }
    }
    l_pAssociate->AddAssociateListenPatterns();
    l_pAssociate->SetAssociateType(a_nKind);
    // Set after the type, because SetAssociateType clears the master when it is given
    // ASSOCIATE_NONE.
    l_pAssociate->m_oidMaster = m_idSelf;
    AddAssociateId(a_oidAssociate);
    AssocJoinFactionIfAny(l_pAssociate, GetFactionId());
}

void CQDSCreature::RemoveAssociate(uint32_t a_oidAssociate)
{
    CQDSCreature* l_pAssociate = CreatureById(a_oidAssociate);
    if (l_pAssociate == nullptr) {
        // A creature that is gone keeps no place in the list.
        for (int32_t i = m_lstAssociates.num - 1; i >= 0; --i) {
            // Walking from the end down means that a removal shifts only entries that were already
            // looked at, so none is skipped.
            if (m_lstAssociates[i] == a_oidAssociate) {
                m_lstAssociates.RemoveAt(i);
            }
        }
        return;
    }
    // Read before SetAssociateType wipes it; each later branch depends on the type the creature
    // had while bound.
    const uint8_t l_nType = l_pAssociate->m_nAssociateType;
    // These two kinds lose only their type and master. The faction moves, the list, the feedback
    // and the possession steps below are skipped for them.
    if (l_nType == ASSOCIATE_GAME_MASTER || l_nType == ASSOCIATE_GAME_MASTER_OTHER) {
        l_pAssociate->SetAssociateType(ASSOCIATE_NONE);
        l_pAssociate->m_oidMaster = QD_OBJECT_INVALID;
        return;
    }
    CQDSCreatureStats* l_pStats = l_pAssociate->m_pStats;
    CQDSFactionManager* l_pManager = AssociateFactions();
    const bool l_bMasterFaction = l_pManager != nullptr && l_pManager->GetFaction(GetFactionId()) != nullptr;
    if (l_nType == ASSOCIATE_ANIMAL_COMPANION || l_nType == ASSOCIATE_FAMILIAR || l_nType == ASSOCIATE_SUMMONED) {
        // Goes to the unbound faction first and to the original faction only when that one doesn't
        // exist. No move is made at all if the master's own faction can't be found.
        if (l_bMasterFaction && !AssocJoinFactionIfAny(l_pAssociate, kAssocUnboundFaction) && l_pStats != nullptr) {
            AssocJoinFactionIfAny(l_pAssociate, l_pStats->m_nOriginalFactionId);
        }
        if (l_nType == ASSOCIATE_FAMILIAR) {
            m_bFamiliarSummoned = 0;
        }
    } else if (l_nType == ASSOCIATE_DOMINATED_BY_PLAYER) {
        if (l_pStats != nullptr) {
            // Gives back the faction that AddAssociate saved. The reset to -1 is needed as well:
            // without it the next domination would see a value already stored and would not save
            // the faction of that moment.
            AssocJoinFactionIfAny(l_pAssociate, l_pStats->m_nPreDominationFactionId);
            l_pStats->m_nPreDominationFactionId = -1;
        }
        AssocSendNumberedFeedback(this, kAssocFeedbackDominationEnded, a_oidAssociate);
    } else if (l_nType != ASSOCIATE_DOMINATED && l_pStats != nullptr) {
        // Reached by the remaining kinds, henchmen among them. ASSOCIATE_DOMINATED is excluded by
        // the condition and keeps the faction it has now.
        AssocJoinFactionIfAny(l_pAssociate, l_pStats->m_nOriginalFactionId);
    }
    for (int32_t i = m_lstAssociates.num - 1; i >= 0; --i) {
        if (m_lstAssociates[i] == a_oidAssociate) {
            m_lstAssociates.RemoveAt(i);
        }
    }
    l_pAssociate->SetAssociateType(ASSOCIATE_NONE);
    l_pAssociate->m_oidMaster = QD_OBJECT_INVALID;
    CServerTavApp* l_pApp = App();
    // Two different players may matter here. One has the associate as its game object, so its
    // possession must end; the other plays the master and may still have views of the associate
    // open.
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidAssociate) : nullptr;
    CQDSPlayer* l_pMasterPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
    if (l_pPlayer != nullptr) {
        l_pAssociate->EndPossessionBy(l_pPlayer);
        l_pAssociate->m_bPossessedByPlayer = 0;
    }
    if (l_pMasterPlayer != nullptr) {
        l_pAssociate->CloseViewsOfPlayer(l_pMasterPlayer);
    }
}

// Unbinds and binds again each associate that isn't dominated, so that it ends up in the master's
// present faction. Dominated ones are skipped, since RemoveAssociate would treat them as released.
void CQDSCreature::RejoinAssociates()
{
    for (int32_t i = m_lstAssociates.num - 1; i >= 0; --i) {
        CQDSCreature* l_pAssociate = CreatureById(m_lstAssociates[i]);
        if (l_pAssociate == nullptr || l_pAssociate->m_nAssociateType == ASSOCIATE_DOMINATED_BY_PLAYER ||
            l_pAssociate->m_nAssociateType == ASSOCIATE_DOMINATED) {
            continue;
        }
        const uint8_t l_nType = l_pAssociate->m_nAssociateType;
        // The removal has to come first. Were the creature still listed with its type,
        // AddAssociate would count a henchman against its own place under the limit and would
        // unsummon a summoned creature in order to make room for itself.
        RemoveAssociate(l_pAssociate->m_idSelf);
        if (l_pAssociate->m_pStats != nullptr) {
            l_pAssociate->m_pStats->m_nFactionId = -1;
        }
        AddAssociate(l_pAssociate->m_idSelf, l_nType);
        if (l_pAssociate->m_pStats != nullptr) {
            // Written directly, whether or not the join inside AddAssociate found a faction, so
            // the -1 from above doesn't remain.
            l_pAssociate->m_pStats->m_nFactionId = GetFactionId();
        }
        // The list may have moved under the removal and addition.
        i = std::min(i, m_lstAssociates.num);
    }
}

void CQDSCreature::AddAssociateListenPatterns()
{
    for (const AssocCommandPattern& l_pattern : kAssocCommandPatterns) {
        SetExpression(l_pattern.m_nNumber, CTavString(l_pattern.m_pText));
    }
}

// Some commands are settled on the spot, and the others are passed to the associate's script as an
// event. A creature whose master can't be found ignores the command and doesn't record it either.
void CQDSCreature::ReceiveAssociateCommand(int32_t a_nCommand)
{
    CQDSCreature* l_pMaster = CreatureById(m_oidMaster);
    if (l_pMaster == nullptr) {
        return;
    }
    // Recorded before the range test, so a number outside -23 to -2 is still remembered even
    // though nothing else is done with it.
    m_nLastAssociateCommand = a_nCommand;
    if (a_nCommand < -23 || a_nCommand > -2) {
        return;
    }
    // A case that returns sends no script event. Command -2 sets its flag and breaks, so the
    // script hears of it too, as it does of the commands in the default case.
    switch (a_nCommand) {
    case -13:
        l_pMaster->UnpossessFamiliar();
        return;
    case -12:
        AssocRemoveDomination(this, m_oidMaster);
        return;
    case -9:
        // The flag belongs to the master and not to the creature that leaves, so it is cleared
        // there before Unsummon runs.
        l_pMaster->m_bAnimalCompanionSummoned = 0;
        Unsummon();
        return;
    case -10:
        Unsummon();
        return;
    case -8:
        l_pMaster->m_bFamiliarSummoned = 0;
        Unsummon();
        return;
    case -2:
        m_bStandGround = 1;
        break;
    default:
        break;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = kAssocScriptEventHeard;
    // Integer 0 carries the number of captured strings and integer 1 the command. Without a
    // pattern the count is 0 and the loop never touches the null pointer. With three captured
    // strings, 3 is sent and strings 1 and 2 are filled in; entry 0 is not copied.
    const CQDSListenPattern* l_pPattern = FindExpression(a_nCommand);
    const int32_t l_nStrings = l_pPattern != nullptr ? l_pPattern->m_lstCaptured.num : 0;
    l_pEvent->SetInteger(0, l_nStrings);
    l_pEvent->SetInteger(1, a_nCommand);
    for (int32_t i = 1; i < l_nStrings; ++i) {
        l_pEvent->SetString(i, l_pPattern->m_lstCaptured[i]);
    }
    AssocPostToObject(m_oidMaster, m_idSelf, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
}

void CQDSCreature::Unsummon()
{
    ClearAllActions();
    // The visual is applied to the spot in the area and not to the creature, which is about to be
    // destroyed. A creature without an area goes without it.
    if (CQDSArea* l_pArea = GetArea()) {
        auto* l_pVisual = new CGameEffect(1);
        l_pVisual->m_nType = kAssocEffectVisual;
        l_pVisual->SetDurationType(CGameEffect::DURATION_INSTANT);
        l_pVisual->SetNumIntegers(1);
        l_pVisual->SetInteger(0, kAssocVisualUnsummon);
        l_pArea->ApplyEffectAtLocation(l_pVisual, m_vPosition[0], m_vPosition[1], m_vPosition[2], m_vOrientation[0],
                                       m_vOrientation[1], m_vOrientation[2]);
    }
    CQDSCreature* l_pMaster = CreatureById(m_oidMaster);
    // Possession ends before the destroy event is posted, so the player is no longer tied to the
    // familiar when it goes.
    if (GetIsPossessedFamiliar()) {
        if (CQDSPlayer* l_pPlayer = AssocPossessingPlayer(this)) {
            EndPossessionBy(l_pPlayer);
        }
        m_bPossessedByPlayer = 0;
    }
    if (l_pMaster != nullptr) {
        AssocSendNumberedFeedback(l_pMaster, kAssocFeedbackUnsummoned, m_idSelf);
    }
    // Destruction is posted, not done here, so the object still exists when this returns and
    // callers such as ReceiveAssociateCommand can finish their work on it.
    AssocPostToObject(m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
}

void CQDSCreature::SignalAssociates(int32_t a_nSignal)
{
    for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
        if (CreatureById(m_lstAssociates[i]) == nullptr) {
            continue;
        }
        // Each associate needs an event of its own, because AssocPostToObject takes over the one
        // it is given.
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = kAssocScriptEventSignal;
        l_pEvent->SetInteger(0, a_nSignal + kAssocSignalBase);
        AssocPostToObject(m_idSelf, m_lstAssociates[i], QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
    }
}

namespace qdscreature_associates {

// The command goes to every associate that still exists; the list is copied first because a
// command may change it.
void AssocCommandAll(CQDSCreature* a_pMaster, int32_t a_nCommand)
{
    const CTavArrayList<uint32_t> l_lstAssociates = a_pMaster->m_lstAssociates;
    for (int32_t i = 0; i < l_lstAssociates.num; ++i) {
        if (CQDSCreature* l_pAssociate = CreatureById(l_lstAssociates[i])) {
            l_pAssociate->ReceiveAssociateCommand(a_nCommand);
        }
    }
}

}  // namespace qdscreature_associates

// Translates voice numbers into command numbers: voice 9 becomes -7, the number of the
// guard-master phrase. A voice that isn't listed is dropped without reaching the associates.
void CQDSCreature::RelayVoiceCommand(int32_t a_nVoice)
{
    int32_t l_nCommand = 0;
    switch (a_nVoice) {
    case 0: l_nCommand = -3; break;
    case 4: l_nCommand = -4; break;
    case 9: l_nCommand = -7; break;
    case 10: l_nCommand = -2; break;
    case 22: l_nCommand = -5; break;
    default: return;
    }
    AssocCommandAll(this, l_nCommand);
}

void CQDSCreature::TellAssociatesTrapSeen(uint32_t a_oidTrap)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pGame = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidTrap) : nullptr;
    CQDSObject* l_pTrap = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    // Only triggers, doors and placeables count as trapped objects. For anything else, or an id
    // that finds nothing, the associates hear nothing.
    if (l_pTrap == nullptr || (l_pTrap->m_nObjectType != QD_OBJECT_TYPE_TRIGGER &&
                               l_pTrap->m_nObjectType != QD_OBJECT_TYPE_DOOR &&
                               l_pTrap->m_nObjectType != QD_OBJECT_TYPE_PLACEABLE)) {
        return;
    }
    const CTavArrayList<uint32_t> l_lstAssociates = m_lstAssociates;
    for (int32_t i = 0; i < l_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = CreatureById(l_lstAssociates[i]);
        if (l_pAssociate == nullptr) {
            continue;
        }
        // The associate is entered as a finder before it gets the command, so its script already
        // sees the trap as found. The test first avoids entering it twice.
        if (!HasFoundObjectTrap(l_pTrap, l_pAssociate->m_idSelf)) {
            AddObjectTrapFinder(l_pTrap, l_pAssociate->m_idSelf);
        }
        // The script event has no room for the trap's id, as it carries just the command and
        // captured strings. This field is how the associate learns which trap is meant, so it must
        // be set first, and it holds only the latest one.
        l_pAssociate->m_oidTrapSeenByMaster = a_oidTrap;
        l_pAssociate->ReceiveAssociateCommand(-14);
    }
}

void CQDSCreature::TellAssociatesLockpickFailed()
{
    AssocCommandAll(this, -6);
}

void CQDSCreature::DismissAssociates()
{
    for (int32_t i = m_lstAssociates.num - 1; i >= 0; --i) {
        // A command may remove more than the current entry. If four entries shrink to one while
        // index 3 is handled, indexes 2 and 1 are passed over here and index 0 is still handled.
        if (i >= m_lstAssociates.num) {
            continue;
        }
        CQDSCreature* l_pAssociate = CreatureById(m_lstAssociates[i]);
        if (l_pAssociate == nullptr) {
            continue;
        }
        switch (l_pAssociate->m_nAssociateType) {
        // Command -17 only posts the leave-party event. Whether and how the henchman goes is up to
        // its script.
        case ASSOCIATE_HENCHMAN: l_pAssociate->ReceiveAssociateCommand(-17); break;
        case ASSOCIATE_DOMINATED_BY_PLAYER: l_pAssociate->ReceiveAssociateCommand(-12); break;
        case ASSOCIATE_ANIMAL_COMPANION:
        case ASSOCIATE_FAMILIAR:
        case ASSOCIATE_SUMMONED: l_pAssociate->ReceiveAssociateCommand(-8); break;
        default: break;
        }
    }
}

void CQDSCreature::ReleaseDependentAssociates()
{
    for (uint16_t l_nType : {static_cast<uint16_t>(ASSOCIATE_ANIMAL_COMPANION), static_cast<uint16_t>(ASSOCIATE_FAMILIAR),
                             static_cast<uint16_t>(ASSOCIATE_SUMMONED)}) {
        // One creature of each kind is released, the first in the list.
        CQDSCreature* l_pAssociate = CreatureById(GetAssociateId(l_nType, 1));
        if (l_pAssociate == nullptr) {
            continue;
        }
        // Unbinding comes before the destroy event, so faction, list and possession are put in
        // order while the creature still exists.
        RemoveAssociate(l_pAssociate->m_idSelf);
        l_pAssociate->ClearAllActions();
        AssocPostToObject(m_idSelf, l_pAssociate->m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
        AssocSendNumberedFeedback(this, kAssocFeedbackReleased, l_pAssociate->m_idSelf);
    }
    if (CQDSCreature* l_pDominated = CreatureById(GetDominatedCreatureId())) {
        RemoveAssociate(l_pDominated->m_idSelf);
        // By now RemoveAssociate has cleared the creature's master, so the creator must be named
        // through m_idSelf; l_pDominated->m_oidMaster would match nothing. It also means that code
        // run by the removal finds no master to release it a second time.
        AssocRemoveDomination(l_pDominated, m_idSelf);
    }
}

void CQDSCreature::MoveAssociatesToFaction(int32_t a_nFactionId)
{
    // Copied first, so the loop doesn't depend on what a faction change does to the list. Ids of
    // creatures that are gone are skipped, and an unknown faction leaves every associate where it
    // is.
    const CTavArrayList<uint32_t> l_lstAssociates = m_lstAssociates;
    for (int32_t i = 0; i < l_lstAssociates.num; ++i) {
        if (CQDSCreature* l_pAssociate = CreatureById(l_lstAssociates[i])) {
            AssocJoinFactionIfAny(l_pAssociate, a_nFactionId);
        }
    }
}

void CQDSCreature::SetDominatedScripts()
{
    // The creature's own scripts must be saved before the loop below overwrites them. Player
    // characters are left out, because RestoreScripts gives them default strings instead of saved
    // ones.
    if (m_bPlayerCharacter == 0) {
        for (int i = 0; i < kScripts; ++i) {
            m_sSavedScripts[i] = m_sScripts[i];
        }
    }
    // Without this test a missing table would replace every script with a default string, and the
    // creature would run none of the names it had.
    if (!AssocStateScriptsLoaded()) {
        return;
    }
    for (int i = 0; i < kScripts; ++i) {
        m_sScripts[i] = AssocStateScriptName(kAssocDominatedScriptRow + i);
    }
}

void CQDSCreature::RestoreScripts()
{
    for (int i = 0; i < kScripts; ++i) {
        m_sScripts[i] = m_bPlayerCharacter != 0 ? CTavString() : m_sSavedScripts[i];
    }
}

void CQDSCreature::EndDomination()
{
    // The master is looked up before anything else, because RemoveAssociate clears m_oidMaster on
    // this creature.
    CQDSCreature* l_pMaster = CreatureById(m_oidMaster);
    if (l_pMaster == nullptr) {
        EndDominationWithoutMaster();
        return;
    }
    if (l_pMaster->m_bPlayerCharacter != 0) {
        RestoreScripts();
    }
    l_pMaster->RemoveAssociate(m_idSelf);
    m_bCommandable = 1;
    ClearAllActions();
}

// The dominator is gone (destroyed, or left with its player), so nobody is left to let the
// creature go: it frees itself as its master would have freed it, and the hold the master put on
// it is lifted. Its scripts are left as they are.
void CQDSCreature::EndDominationWithoutMaster()
{
    const uint8_t l_nType = m_nAssociateType;
    if (l_nType != ASSOCIATE_DOMINATED_BY_PLAYER && l_nType != ASSOCIATE_DOMINATED) {
        return;
    }
    // Kept in a local because the field is cleared below, while the effects still name the former
    // master as their creator even though that creature is gone.
    const uint32_t l_oidFormerMaster = m_oidMaster;
    if (l_nType == ASSOCIATE_DOMINATED_BY_PLAYER && m_pStats != nullptr) {
        AssocJoinFactionIfAny(this, m_pStats->m_nPreDominationFactionId);
        m_pStats->m_nPreDominationFactionId = -1;
    }
    // Free before the hold is lifted, so that whatever the lifting runs finds no master to ask.
    SetAssociateType(ASSOCIATE_NONE);
    // SetAssociateType clears the master only on a creature with a valid id of its own, so the
    // field is cleared here in any case.
    m_oidMaster = QD_OBJECT_INVALID;
    m_bMasterMissing = 0;
    m_bCommandable = 1;
    ClearAllActions();
    if (l_oidFormerMaster != QD_OBJECT_INVALID) {
        AssocRemoveDomination(this, l_oidFormerMaster);
    }
}

// Commands that search an area by position: the objects standing inside an area of effect, a
// trigger or an encounter, the nearest trap, and the surrender that ends every hostility around
// the object that runs the script. They rest on the area's object list sorted by x: a search over
// an x range starts at the binary-searched first position and stops at the first object beyond.
#include <cmath>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsscriptcommands_iterate {

using Commands = CQDSScriptCommands;
constexpr uint32_t kInvalid = CQDSScriptCommands::kInvalidObject;

// All fifteen low bits. KindBit uses only nine of them, so a mask of 511 names each known kind and
// still is not the all-kinds mask.
constexpr int32_t kAllKinds = 0x7fff;
// Used twice by SurrenderToEnemies: as half the width of the x range it walks and as the limit on
// the true distance.
constexpr float kSurrenderRadius = 45.0f;
// Below 100 units, squared.
constexpr float kTrapReachSquared = 10000.0f;
// A hostile standing is 10 or less; a surrender makes both sides this friendly for a while.
constexpr int32_t kHostileStanding = 10;
// BefriendBothWays gives each side this adjustment towards the other, and the next constant is how
// long it lasts, three minutes.
constexpr int32_t kSurrenderAdjustment = 79;
constexpr float kSurrenderSeconds = 180.0f;

int32_t PushObject(Commands* a_pCommands, uint32_t a_oidValue)
{
    return a_pCommands->GetVM()->PushObject(a_oidValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}

// The kind flag of the iteration mask for an object.
int32_t KindBit(CQDSObject* a_pObject)
{
    // Each kind has a bit of its own, so a mask can combine them: 9 asks for creatures and doors.
    // An unlisted type gives 0, which no combination of bits can match.
    switch (a_pObject->m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE: return 1;
    case QD_OBJECT_TYPE_ITEM: return 2;
    case QD_OBJECT_TYPE_TRIGGER: return 4;
    case QD_OBJECT_TYPE_DOOR: return 8;
    case QD_OBJECT_TYPE_AREA_OF_EFFECT: return 16;
    case QD_OBJECT_TYPE_WAYPOINT: return 32;
    case QD_OBJECT_TYPE_PLACEABLE: return 64;
    case QD_OBJECT_TYPE_STORE: return 128;
    case QD_OBJECT_TYPE_ENCOUNTER: return 256;
    default: return 0;
    }
}

// A game master's creature is found only with the all-kinds mask.
bool MaskAdmits(int32_t a_nMask, CQDSObject* a_pObject)
{
    // Returning early lets through what the bit test below would refuse: game masters and objects
    // whose type has no bit. Bits above the fifteen do not matter here, so 0xffff counts as all
    // kinds too.
    if ((a_nMask & kAllKinds) == kAllKinds) {
        return true;
    }
    const int32_t l_nBit = KindBit(a_pObject);
    if (l_nBit == 1) {
        CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
        // A creature without stats cannot be recognised as a game master and is treated as an
        // ordinary creature.
        const bool l_bGameMaster = l_pCreature != nullptr && l_pCreature->m_pStats != nullptr &&
                                   l_pCreature->m_pStats->m_bIsDM != 0;
        return (a_nMask & 1) != 0 && !l_bGameMaster;
    }
    return (a_nMask & l_nBit) != 0;
}

// The persistent object's x range and its shape test.
struct Shape {
    // Exactly one of the three pointers must be set before Contains is called; with the first two
    // null it goes straight to the trigger. ObjectInShape returns early when none fits.
    CQDSAreaOfEffectObject* m_pAreaOfEffect = nullptr;
    CQDSTrigger* m_pTrigger = nullptr;
    CQDSEncounter* m_pEncounter = nullptr;
    // The range only limits how much of the sorted list is walked. An object within it may still
    // lie outside the shape, which Contains decides.
    float m_fMinX = 0.0f;
    float m_fMaxX = 0.0f;

    bool Contains(CQDSObject* a_pObject) const
    {
        const float* l_v = a_pObject->m_vPosition;
        // The encounter answers before the death test, so a dead object inside an encounter is
        // still found, while areas of effect and triggers pass over the dead.
        if (m_pEncounter != nullptr) {
            return m_pEncounter->IsPointInside(l_v[0], l_v[1], l_v[2]) != 0;
        }
        if (a_pObject->IsDead()) {
            return false;
        }
        return m_pAreaOfEffect != nullptr ? m_pAreaOfEffect->IsPointInside(l_v[0], l_v[1], l_v[2]) != 0
                                          : m_pTrigger->IsPointInside(l_v[0], l_v[1], l_v[2]) != 0;
    }
};

// 262 first and 263 next object inside an area of effect, trigger or encounter.
int32_t ObjectInShape(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidShape = kInvalid;
    int32_t l_nMask = 0;
    int32_t l_nZone = 0;
    // Arguments can only be left out from the end, so each pop depends on the count alone. One
    // that is absent keeps its initial value.
    if ((a_nArguments > 0 && !l_pVM->PopObject(l_oidShape)) || (a_nArguments > 1 && !l_pVM->PopInteger(l_nMask)) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_nZone))) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pGame = Commands::GetObject(l_oidShape);
    CQDSObject* l_pOwner = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    if (l_pOwner == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    Shape l_shape;
    // Each step of the chain assigns and tests at once. A kind that does not fit leaves its
    // pointer null, so only the matching one is set when the chain ends.
    if ((l_shape.m_pEncounter = l_pOwner->AsServerEncounter()) != nullptr) {
        float l_fMinY = 0.0f;
        float l_fMaxY = 0.0f;
        l_shape.m_pEncounter->m_cPolygon.GetBoundingBox(l_shape.m_fMinX, l_fMinY, l_shape.m_fMaxX, l_fMaxY);
    } else if ((l_shape.m_pAreaOfEffect = l_pOwner->AsServerAreaOfEffectObject()) != nullptr) {
        // An area of effect at x 50 with radius 10 gives the range 40 to 60.
        l_shape.m_fMinX = l_pOwner->m_vPosition[0] - l_shape.m_pAreaOfEffect->m_fRadius;
        l_shape.m_fMaxX = l_pOwner->m_vPosition[0] + l_shape.m_pAreaOfEffect->m_fRadius;
    } else if ((l_shape.m_pTrigger = l_pOwner->AsServerTrigger()) != nullptr) {
        float l_fMinY = 0.0f;
        float l_fMaxY = 0.0f;
        l_shape.m_pTrigger->GetBoundingBox(l_shape.m_fMinX, l_fMinY, l_shape.m_fMaxX, l_fMaxY);
    } else {
        a_pCommands->Trace("Unrecognised persistent object type\n");
        return PushObject(a_pCommands, kInvalid);
    }
    // Only an encounter has further zones; it answers its own shape for any.
    if (l_nZone != 0 && l_shape.m_pEncounter == nullptr) {
        a_pCommands->Trace("Area of Effect object has no follow zone\n");
        return PushObject(a_pCommands, kInvalid);
    }
    CQDSArea* l_pArea = l_pOwner->GetArea();
    if (l_pArea == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    const int32_t l_nCount = l_pArea->m_aGameObjects.num;
    int32_t l_nPosition = 0;
    if (a_nCommand == 262) {
        // The cursor lives in the shape's object and not in the command, so walks over two
        // different shapes do not disturb each other, while two walks over the same shape share
        // one cursor.
        l_pOwner->m_nInsideCursor = 0;
        if (!l_pArea->FindObjectIndex(l_shape.m_fMinX, l_nPosition)) {
            return PushObject(a_pCommands, kInvalid);
        }
    } else {
        // The cursor is an index into the area's list, not an object id. 263 takes the shape and
        // the mask from its own arguments, so a script has to pass the same ones as to 262 to
        // continue the same search.
        l_nPosition = l_pOwner->m_nInsideCursor;
    }
    for (; l_nPosition >= 0 && l_nPosition < l_nCount; ++l_nPosition) {
        const uint32_t l_oid = l_pArea->m_aGameObjects[l_nPosition];
        CQDSObject* l_pObject = Commands::GetWorldObject(l_oid);
        // An id that no longer resolves is stepped over; it has no position to compare and must
        // not end the walk.
        if (l_pObject == nullptr) {
            continue;
        }
        // The list is sorted by x, so nothing after this object can be in range. Leaving the loop
        // leads to the code below that marks the walk as finished.
        if (l_pObject->m_vPosition[0] > l_shape.m_fMaxX) {
            break;
        }
        // The mask comes first because it is cheap next to the shape test.
        if (!MaskAdmits(l_nMask, l_pObject) || !l_shape.Contains(l_pObject)) {
            continue;
        }
        // The list is sized by the area's population, which the 16-bit cursor is meant to hold.
        l_pOwner->m_nInsideCursor = static_cast<uint16_t>(l_nPosition + 1);
        return PushObject(a_pCommands, l_oid);
    }
    // Past the end the walk stays finished until it starts again.
    l_pOwner->m_nInsideCursor = static_cast<uint16_t>(l_nCount > 0xffff ? 0xffff : l_nCount);
    return PushObject(a_pCommands, kInvalid);
}

// The creatures that found a candidate's trap; null for kinds that carry no trap.
const CTavArrayList<uint32_t>* TrapFinders(CQDSObject* a_pObject)
{
    // The result points into the object's own list and is no copy, so it must not be kept longer
    // than the object.
    if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        return &l_pTrigger->m_lstTrapFinders;
    }
    if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        return &l_pDoor->m_lstTrapFinders;
    }
    if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        return &l_pPlaceable->m_lstTrapFinders;
    }
    return nullptr;
}

// Leaving out the square root is enough for comparing, provided the limit is squared as well.
// Height counts like the other two axes.
float DistanceSquared(const CQDSObject* a_pFirst, const CQDSObject* a_pSecond)
{
    const float l_fX = a_pFirst->m_vPosition[0] - a_pSecond->m_vPosition[0];
    const float l_fY = a_pFirst->m_vPosition[1] - a_pSecond->m_vPosition[1];
    const float l_fZ = a_pFirst->m_vPosition[2] - a_pSecond->m_vPosition[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
}

// 488: the trapped object nearest to o in its area, less than 100 units away.
int32_t GetNearestTrap(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = kInvalid;
    int32_t l_bDetectedOnly = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) || !a_pCommands->GetVM()->PopInteger(l_bDetectedOnly)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    CQDSArea* l_pArea = l_pObject != nullptr ? l_pObject->GetArea() : nullptr;
    // Covers an unknown object as well as one that stands in no area.
    if (l_pArea == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    uint32_t l_oidBest = kInvalid;
    // Starting at the limit lets one comparison serve as reach test and as search for the minimum.
    // A trap 60 units away gives 3600 and becomes the best, one at 80 gives 6400 and then fails,
    // and one at exactly 100 never passes.
    float l_fBest = kTrapReachSquared;
    for (int32_t i = 0; i < l_pArea->m_aTrapObjects.num; ++i) {
        CQDSObject* l_pTrap = Commands::GetWorldObject(l_pArea->m_aTrapObjects[i]);
        if (l_pTrap == nullptr) {
            continue;
        }
        // Only the value 1 asks for detected traps; any other value, 2 included, searches them
        // all.
        if (l_bDetectedOnly == 1) {
            const CTavArrayList<uint32_t>* l_pFinders = TrapFinders(l_pTrap);
            // The finder asked about is the object the distance is measured from. A kind without a
            // finder list is passed over too, but only in this mode.
            if (l_pFinders == nullptr || l_pFinders->Contains(l_oidObject) == 0) {
                continue;
            }
        }
        const float l_fDistance = DistanceSquared(l_pObject, l_pTrap);
        // The strict comparison keeps the earlier trap in the list when two are equally far.
        if (l_fDistance < l_fBest) {
            l_fBest = l_fDistance;
            l_oidBest = l_pTrap->m_idSelf;
        }
    }
    return PushObject(a_pCommands, l_oidBest);
}

// Both sides forget what they held towards each other.
void ForgetBothWays(CQDSCreature* a_pFirst, CQDSCreature* a_pSecond)
{
    // Each creature keeps its own view of the other, so one removal would leave the hostility
    // standing on the other side.
    a_pFirst->RemovePersonalReputation(a_pSecond->m_idSelf);
    a_pSecond->RemovePersonalReputation(a_pFirst->m_idSelf);
}
// Has to run after ForgetBothWays for the same pair, since that removes what each holds towards
// the other and would take the new friendliness with it.
void BefriendBothWays(CQDSCreature* a_pFirst, CQDSCreature* a_pSecond)
{
    a_pFirst->AddPersonalReputation(a_pSecond->m_idSelf, kSurrenderAdjustment, 0, kSurrenderSeconds);
    a_pSecond->AddPersonalReputation(a_pFirst->m_idSelf, kSurrenderAdjustment, 0, kSurrenderSeconds);
}

// The associates of one who is spared are spared too.
void SpareAssociates(CQDSCreature* a_pSurrendering, CQDSCreature* a_pOther)
{
    for (int32_t i = 0; i < a_pOther->m_lstAssociates.num; ++i) {
        const uint32_t l_oidAssociate = a_pOther->m_lstAssociates[i];
        CQDSCreature* l_pAssociate = Commands::GetCreature(l_oidAssociate);
        // The limit itself counts as hostile: a standing of 10 is forgotten, one of 11 is left
        // alone. Associates are not made friendly here as their masters are.
        if (l_pAssociate != nullptr && a_pSurrendering->GetReputation(l_oidAssociate) <= kHostileStanding) {
            ForgetBothWays(a_pSurrendering, l_pAssociate);
        }
        // Runs for each associate on the list, also for those whose standing was not hostile or
        // whose creature was not found.
        a_pSurrendering->Pacify(l_oidAssociate);
    }
}

// Ends the hostility between the surrendering creature and one other. For a player's creature or a
// possessed familiar the peace extends to the whole party.
void SurrenderTo(CQDSCreature* a_pCreature, CQDSCreature* a_pOther)
{
    // With no hostile standing there is nothing to forget, and reputations stay as they are; the
    // creature is only pacified towards the other.
    if (a_pCreature->GetReputation(a_pOther->m_idSelf) > kHostileStanding) {
        a_pCreature->Pacify(a_pOther->m_idSelf);
        return;
    }
    ForgetBothWays(a_pCreature, a_pOther);
    // A creature that has a master only has its grudge cleared at this point and is given no
    // friendliness of its own.
    if (a_pOther->m_oidMaster == kInvalid) {
        BefriendBothWays(a_pCreature, a_pOther);
    }
    SpareAssociates(a_pCreature, a_pOther);
    CServerTavApp* l_pApp = GetServerTavApp();
    // Any other creature brings peace for itself and its associates alone. Its nearby allies are
    // not lost, because SurrenderToEnemies calls this method for each creature in reach.
    const bool l_bPlayerSide = (l_pApp != nullptr && l_pApp->GetPlayerByObjectId(a_pOther->m_idSelf) != nullptr) ||
                               a_pOther->GetIsPossessedFamiliar();
    CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    CQDSFaction* l_pParty = l_bPlayerSide && l_pFactions != nullptr ? l_pFactions->GetFaction(a_pOther->GetFactionId())
                                                                    : nullptr;
    if (l_pParty != nullptr) {
        const CTavArrayList<uint32_t>& l_members = l_pParty->GetMembers();
        for (int32_t i = 0; i < l_members.num; ++i) {
            CQDSCreature* l_pMember = Commands::GetCreature(l_members[i]);
            // Members are taken from the faction and not from the nearby list, so those far away
            // are included. The other creature is not skipped if it is a member: it goes through
            // the three steps again and ends up friendly as before.
            if (l_pMember == nullptr || l_pMember == a_pCreature) {
                continue;
            }
            ForgetBothWays(a_pCreature, l_pMember);
            SpareAssociates(a_pCreature, l_pMember);
            BefriendBothWays(a_pCreature, l_pMember);
        }
    }
    a_pCreature->Pacify(a_pOther->m_idSelf);
}

// 476: the creature that runs the script, no player character, surrenders to everyone within 45.
int32_t SurrenderToEnemies(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    // For any other caller the command does nothing and reports success, since it has no result to
    // push.
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr || l_pCreature->m_pStats->m_bIsPC != 0) {
        return Commands::kOk;
    }
    // The creature stops its own fighting before the surroundings are looked at, so this happens
    // even if it stands in no area or nobody is near.
    l_pCreature->ClearAllActions();
    l_pCreature->RemoveEffectsOfType84();
    l_pCreature->SetCombatState(0);
    CQDSArea* l_pArea = l_pCreature->GetArea();
    int32_t l_nPosition = 0;
    // With the creature at x 100 the walk starts at the first object from 55 on and ends at the
    // first one beyond 145.
    if (l_pArea == nullptr || !l_pArea->FindObjectIndex(l_pCreature->m_vPosition[0] - kSurrenderRadius, l_nPosition)) {
        return Commands::kOk;
    }
    const float l_fMaxX = l_pCreature->m_vPosition[0] + kSurrenderRadius;
    // Collected first: the reputation changes below must not disturb the walk.
    CTavArrayList<uint32_t> l_nearby;
    for (; l_nPosition >= 0 && l_nPosition < l_pArea->m_aGameObjects.num; ++l_nPosition) {
        CQDSObject* l_pObject = Commands::GetWorldObject(l_pArea->m_aGameObjects[l_nPosition]);
        if (l_pObject == nullptr) {
            continue;
        }
        if (l_pObject->m_vPosition[0] > l_fMaxX) {
            break;
        }
        CQDSCreature* l_pOther = l_pObject->AsServerCreature();
        // The x range is a strip across the whole area, so the distance has to be tested too.
        // Offsets of 30 and 40 give 2500 and are out, while 27 and 36 give exactly 2025 and are
        // in.
        if (l_pOther != nullptr && l_pOther != l_pCreature &&
            DistanceSquared(l_pCreature, l_pOther) <= kSurrenderRadius * kSurrenderRadius) {
            l_nearby.Add(l_pOther->m_idSelf);
        }
    }
    for (int32_t i = 0; i < l_nearby.num; ++i) {
        // The id is resolved again because each surrender may change the world before the next one
        // is reached.
        if (CQDSCreature* l_pOther = Commands::GetCreature(l_nearby[i])) {
            SurrenderTo(l_pCreature, l_pOther);
        }
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_iterate

void CQDSScriptCommands::InitializeIterateCommands()
{
    using namespace qdsscriptcommands_iterate;
    // All three arguments are optional, hence the counting in ObjectInShape. Both numbers use one
    // function, which tells first from next by the command number.
    SetCommand(262, ObjectInShape, "|oii");
    SetCommand(263, ObjectInShape, "|oii");
    SetCommand(476, SurrenderToEnemies, "");
    SetCommand(488, GetNearestTrap, "oi");
}

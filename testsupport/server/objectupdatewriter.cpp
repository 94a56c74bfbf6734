/*
 * Builds a small scene of creatures, an item, a door and a placeable with known values, and
 * records the update the server writes for each of them to one player. WriteFixtureUpdates sets up
 * one object at a time and passes it to Write, which returns the bytes together with the object's
 * id and the mask used. A reader of these messages can then be checked against the values the
 * scene was built from. The objects refer to each other by id, so the caster must exist before the
 * creature and the attacker that name it.
 */
#include "testsupport/objectupdatewriter.h"

#include <memory>

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace {

constexpr int32_t kFixturePlayer = 1;

// Starts a fresh message in the server's message object, lets it write the update, and copies the
// bytes out before the next call begins another message there. When GetWriteMessage returns 0 the
// bytes stay empty, but id and mask are still filled in.
WrittenUpdate Write(MessageServer& r_server, CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, uint32_t a_nMask)
{
    CQDSMessage& r_message = r_server.Message();
    r_message.CreateWriteMessage(64, kFixturePlayer);
    r_message.WriteObjectUpdate(a_pPlayer, a_pObject, nullptr, a_nMask, 0);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    WrittenUpdate l_out;
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_out.message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_out.id = a_pObject->m_idSelf;
    l_out.mask = a_nMask;
    return l_out;
}

// Stores the text under language id 0 only, with no string reference set.
CTavLocString Text(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

void AddVisualEffect(CQDSObject& r_object, uint16_t a_nVisualEffect)
{
    // Allocated on the heap because the object's list keeps the pointer after this function has
    // returned.
    auto* l_pEffect = new CQDSVisualEffect();
    l_pEffect->m_nVisualEffect = a_nVisualEffect;
    r_object.m_lstVisualEffects.Add(l_pEffect);
}

}  // namespace

FixtureUpdates WriteFixtureUpdates()
{
    using V = FixtureValues;
    FixtureUpdates l_out;
    // Declared before the area and the objects, so it is destroyed after all of them. In the same
    // way the area, declared before the creatures, outlives them.
    MessageServer l_server;
    l_server.Internal().m_pFactionManager->CreateDefaultFactions();
    l_server.Admit(kFixturePlayer, "Ann", true, false, false);
    // Works only after Admit, which creates the client object looked up here.
    CQDSPlayer* l_pPlayer = l_server.App().GetClientObject(kFixturePlayer, 1)->AsPlayer();
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("fixturearea"), 0, QD_OBJECT_INVALID);
    l_out.area = l_pArea->m_idSelf;

    // The caster is also the master of the player's creature.
    auto l_pCaster = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pCaster->AddToArea(l_pArea.get(), 3.0f, 3.0f, 0.0f, 0);
    l_pCaster->m_nAnimation = V::kCastAnimation;
    l_pCaster->m_cCurrentSpell.m_nSpell = V::kSpell;
    // No target object is named, so the spell's target is the position filled in below.
    l_pCaster->m_cCurrentSpell.m_oidTarget = QD_OBJECT_INVALID;
    for (int i = 0; i < 3; ++i) {
        l_pCaster->m_cCurrentSpell.m_vTarget[i] = V::kCastTarget[i];
    }
    l_pCaster->m_nSpellCastValue = V::kCastValue;
    l_pCaster->m_pStats->m_sFirstName = Text("Mira");
    l_out.master = l_pCaster->m_idSelf;

    auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    CQDSCreature& r_creature = *l_pCreature;
    r_creature.m_pStats->m_bIsPC = 1;
    r_creature.AddToArea(l_pArea.get(), V::kCreatureX, V::kCreatureY, V::kCreatureZ, 0);
    // Makes this creature the player's own, so the update below describes the player's character
    // to the player. The link is an id and has to be cleared before the creature goes.
    l_pPlayer->m_nGameObjectId = r_creature.m_idSelf;
    r_creature.m_bPlayerCharacter = 1;
    r_creature.m_vOrientation[0] = 0.0f;
    r_creature.m_vOrientation[1] = -1.0f;
    r_creature.m_vOrientation[2] = 0.0f;
    r_creature.m_bCustomPortrait = 1;
    // The id first: setting an id clears the name.
    r_creature.SetPortraitId(V::kPortrait);
    r_creature.SetPortrait(CResRef(V::kPortraitName));
    r_creature.m_fAnimationSpeed = V::kAnimationSpeed;
    r_creature.m_nAnimation = V::kRunAnimation;
    AddVisualEffect(r_creature, V::kVisualEffect);
    r_creature.m_nPathState = V::kPathState;
    // The path is stored flat, two floats to a point: the points (1, 2) and (3, 4) would become 1,
    // 2, 3, 4. Both pushes must stay together and in x, y order.
    for (const auto& r_point : V::kPath) {
        r_creature.m_lstPathPoints.push_back(r_point[0]);
        r_creature.m_lstPathPoints.push_back(r_point[1]);
    }
    r_creature.m_bPathFlag = 1;
    r_creature.m_fPathFloat = V::kPathRate;
    r_creature.m_nStateWord = V::kStateWord;
    r_creature.m_nModeByte = V::kModeByte;
    // The mode object and, further down, the master are both the caster, so either id in the
    // message should equal l_out.master.
    r_creature.m_oidModeObject = l_pCaster->m_idSelf;
    r_creature.m_nSecondStateWord = V::kSecondStateWord;
    r_creature.m_nCurrentHitPoints = V::kCurrentHitPoints;
    r_creature.m_nBaseMaxHitPoints = V::kBaseHitPoints;
    r_creature.m_nTemporaryHitPoints = V::kTemporaryHitPoints;
    CQDSCreatureStats& r_stats = *r_creature.m_pStats;
    r_stats.m_sFirstName = Text(V::kFirstName);
    r_stats.m_sLastName = Text(V::kLastName);
    r_stats.m_nRace = V::kRace;
    r_stats.m_sSubRace = CTavString(V::kSubRace);
    r_stats.m_sDeity = CTavString(V::kDeity);
    r_stats.m_nGender = V::kGender;
    r_stats.m_nGoodEvil = static_cast<uint8_t>(V::kGoodEvil);
    r_stats.m_nLawChaos = static_cast<uint8_t>(V::kLawChaos);
    // Must match the number of slots filled below. The first class carries a school and the second
    // a pair of domains, so the two slots hold different extra data.
    r_stats.m_nNumClasses = 2;
    r_stats.m_aClasses[0].m_nClass = 10;
    r_stats.m_aClasses[0].m_nLevel = V::kWizardLevel;
    r_stats.m_aClasses[0].m_nSchool = V::kSchool;
    r_stats.m_aClasses[1].m_nClass = 2;
    r_stats.m_aClasses[1].m_nLevel = V::kClericLevel;
    r_stats.m_aClasses[1].m_nDomain1 = V::kDomains[0];
    r_stats.m_aClasses[1].m_nDomain2 = V::kDomains[1];
    r_creature.m_bLootable = 1;
    r_creature.m_oidMaster = l_pCaster->m_idSelf;
    r_creature.m_nAssociateType = V::kAssociateType;
    r_creature.m_bMasterFlag1 = 1;

    // The mask has its low twenty bits all set, asking for every part those bits select. It is
    // written only now, once all the fields above are in place.
    l_out.creature = Write(l_server, l_pPlayer, &r_creature, 0x000FFFFF);
    // The mask is 0x5, far narrower than the creature's. The caster's animation and spell fields
    // were filled in above for this update.
    l_out.caster = Write(l_server, l_pPlayer, l_pCaster.get(), 0x4 | 0x1);

    auto l_pAttacker = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pAttacker->AddToArea(l_pArea.get(), 4.0f, 3.0f, 0.0f, 0);
    l_pAttacker->m_nAnimation = 9;
    // The round belongs to the attacker, and GetAttack(0) gives a reference into it, so the
    // assignments below change the attacker itself. One on-hand attack is announced and attack 0
    // is the one filled in.
    CQDSCombatRound& r_round = *l_pAttacker->m_pCombatRound;
    r_round.m_nOnHandAttacks = 1;
    CQDSAttackData& r_attack = *r_round.GetAttack(0);
    r_attack.m_nAttackGroup = 1;
    // The attack's target is the caster, an object whose own update has already been recorded.
    r_attack.m_oidReactObject = l_pCaster->m_idSelf;
    r_attack.m_nReactionAnimation = V::kReactionAnimation;
    r_attack.m_nReactionAnimationLength = V::kReactionLength;
    r_attack.m_nReactionDelay = 777;
    r_attack.m_nAnimationLength = V::kAttackAnimationLength;
    r_attack.m_nAttackResult = V::kAttackResult;
    r_attack.m_nAttackType = V::kAttackType;
    // Just one damage entry is set here, so a reader that picks the wrong index will not find this
    // value.
    r_attack.m_aDamage[5] = V::kAttackFireDamage;
    // The three flags are a mix of set and clear, so swapping the killing blow with either
    // neighbour shows up in the bytes.
    r_attack.m_bRangedAttack = 1;
    r_attack.m_bKillingBlow = 0;
    r_attack.m_bAttackDeflected = 1;
    r_attack.m_nWeaponAttackType = V::kWeaponAttackType;
    l_out.attacker = Write(l_server, l_pPlayer, l_pAttacker.get(), 0x4 | 0x1);

    // The item is never placed in an area; its position is written straight into the fields. Its
    // mask comes to 0x80003.
    auto l_pItem = std::make_unique<CQDSItem>();
    l_pItem->m_vPosition[0] = 2.0f;
    l_pItem->m_vPosition[1] = 4.0f;
    l_pItem->m_sDisplayName = CTavString(V::kItemName);
    l_out.item = Write(l_server, l_pPlayer, l_pItem.get(), 0x1 | 0x2 | 0x80000);

    auto l_pDoor = std::make_unique<CQDSDoor>();
    // The door and the placeable get the area's id directly instead of going through AddToArea, so
    // the area itself does not list them.
    l_pDoor->m_oidArea = l_out.area;
    l_pDoor->m_vOrientation[0] = 1.0f;
    l_pDoor->m_nAnimation = V::kDoorOpenAnimation;
    l_pDoor->m_fAnimationSpeed = 1.0f;
    l_pDoor->m_bTrapped = 1;
    l_pDoor->m_bTrapFlagged = 1;
    l_pDoor->m_bLocked = 1;
    l_pDoor->m_sDisplayName = CTavString(V::kDoorName);
    // The mask comes to 0x80016. The position bit 0x1 used for the item is absent, and no position
    // is set on the door.
    l_out.door = Write(l_server, l_pPlayer, l_pDoor.get(), 0x2 | 0x4 | 0x10 | 0x80000);

    auto l_pPlaceable = std::make_unique<CQDSPlaceable>();
    l_pPlaceable->m_oidArea = l_out.area;
    l_pPlaceable->m_vPosition[0] = 7.0f;
    l_pPlaceable->m_vPosition[1] = 8.0f;
    AddVisualEffect(*l_pPlaceable, V::kVisualEffect);
    l_pPlaceable->m_sDisplayName = CTavString(V::kPlaceableName);
    // The mask comes to 0x80019, and the visual effect added above is part of the state it is
    // written from.
    l_out.placeable = Write(l_server, l_pPlayer, l_pPlaceable.get(), 0x1 | 0x8 | 0x10 | 0x80000);

    // The creature is destroyed on return, before the server and its player, so the player must
    // stop naming it.
    l_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
    return l_out;
}

}  // namespace qdv::test

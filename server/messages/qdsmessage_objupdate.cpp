// The add record ('A') that introduces an object to a player's client and the update record ('U')
// that carries what changed of it. Every quantised field is clamped to its bit range before it is
// written: a value that wrapped would land the object somewhere else on the client.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qdslastsentindex.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsobjupdate {

// Turns an object's state into the bits a player's client reads, with a per-player record
// remembering what was sent. FindLastSentObject comes first: it either finds the record and works
// out which mask bits changed, or writes the add record and creates one. The masks and record it
// yields then go to WriteObjectUpdate, which writes the mask followed by a block for the set bits
// that apply to the object's type. Blocks carry no length or tag, so their order, and every
// condition that leaves a field out, is part of the format. Writing can also change state, as path
// data updates both the creature and the record.
constexpr uint32_t kFirstMaskCreature = 0x3967;
// Leaves out 0x4 (animation) and 0x8 (visual effects); the mask for placed objects leaves out only
// 0x8. The many high bits cost nothing but their place in the mask, since for anything but a
// creature most of them have no block to write.
constexpr uint32_t kFirstMaskItem = 0xFFFFFFF3;
constexpr uint32_t kFirstMaskPlaced = 0xFFFFFFF7;
constexpr uint32_t kFirstMaskAll = 0xFFFFFFFF;
constexpr int32_t kAnimationAttack = 9;
constexpr uint16_t kCustomPortrait = 0xFFFE;
constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassWizard = 10;

// The animations during which WritePathData sends points; for any other it writes a zero count.
// Adding a number here changes what goes on the wire for it.
bool IsPathAnimation(int32_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 2: case 3: case 4: case 78: case 79: case 84: case 85: case 86: case 87:
        return true;
    default:
        return false;
    }
}

// Selects when WriteSpellData runs. That method splits this set again at 17: animations 15 and 16
// get the short form, 17 to 20 and 61 the long one.
bool IsSpellAnimation(int32_t a_nAnimation)
{
    return (a_nAnimation >= 15 && a_nAnimation <= 20) || a_nAnimation == 61;
}

CServerTavApp* App()
{
    return GetServerTavApp();
}

// The player's object whatever its type, or null for no player or no object. PlayerCreature is the
// narrower form, also null when the player's object is not a creature.
CQDSObject* PlayerObject(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// A coordinate times 100 in 16 bits.
void WriteScaledCoordinate(CQDSMessage& r_message, float a_fValue)
{
    const float l_fScaled = a_fValue * 100.0f;
    // Casting a NaN or an infinity to an integer is undefined, so such a value becomes 0 first.
    // 12.5 goes out as 1250; anything below 0 goes out as 0 and anything above 655.35 as 65535.
    int64_t l_nValue = std::isfinite(l_fScaled) ? static_cast<int64_t>(l_fScaled) : 0;
    l_nValue = std::clamp<int64_t>(l_nValue, 0, 0xFFFF);
    r_message.WriteBits(static_cast<uint64_t>(l_nValue), 16);
}

void WriteClampedRange(CQDSMessage& r_message, float a_fValue, float a_fMinimum, float a_fMaximum, int a_nBits)
{
    // The finite test has to precede the clamp: every comparison with NaN is false, so std::clamp
    // would hand a NaN straight through. Non-finite values go out as the minimum.
    const float l_fValue = std::isfinite(a_fValue) ? std::clamp(a_fValue, a_fMinimum, a_fMaximum) : a_fMinimum;
    r_message.WriteFloatRange(l_fValue, a_fMinimum, a_fMaximum, a_nBits);
}

int16_t ClampShort(int32_t a_nValue)
{
    return static_cast<int16_t>(std::clamp<int32_t>(a_nValue, INT16_MIN, INT16_MAX));
}

// The facing in degrees of a level orientation: 0 looks along +y, 90 along -x.
float FacingDegrees(const float* a_vOrientation)
{
    // A vector with no level part has no direction, so it is given 0 by rule.
    if (a_vOrientation[0] == 0.0f && a_vOrientation[1] == 0.0f) {
        return 0.0f;
    }
    // Swapping the arguments and negating x puts zero on +y and turns counter-clockwise. (-1, 0)
    // gives 90; (1, 0) gives -90, which the next step lifts to 270.
    float l_fDegrees = std::atan2(-a_vOrientation[0], a_vOrientation[1]) * 57.29578f;
    if (l_fDegrees < 0.0f) {
        l_fDegrees += 360.0f;
    } else if (l_fDegrees > 360.0f) {
        l_fDegrees -= 360.0f;
    }
    return l_fDegrees;
}

// A leading bit tells the reader which of two forms follows: three 16-bit components for a tilted
// direction, or one 12-bit facing for a level one. A z of up to 0.01 either way counts as level
// and is dropped.
void WriteOrientation(CQDSMessage& r_message, const float* a_vOrientation)
{
    if (std::fabs(a_vOrientation[2]) > 0.01f) {
        r_message.WriteBool(1);
        for (int i = 0; i < 3; ++i) {
            WriteClampedRange(r_message, a_vOrientation[i], -2.0f, 2.0f, 16);
        }
        return;
    }
    r_message.WriteBool(0);
    // Tenths of a degree: 270 degrees becomes 2700, and a full turn of 3600 still fits the 12-bit
    // limit of 4095.
    const float l_fScaled = FacingDegrees(a_vOrientation) * 10.0f;
    int64_t l_nValue = std::isfinite(l_fScaled) ? static_cast<int64_t>(l_fScaled) : 0;
    r_message.WriteBits(static_cast<uint64_t>(std::clamp<int64_t>(l_nValue, 0, 0xFFF)), 12);
}

// The object's own name: its localized name unless a script gave it another text.
void WriteName(CQDSMessage& r_message, const CTavString& a_sOverride, const CTavLocString& a_sName)
{
    if (a_sOverride.GetLength() == 0) {
        r_message.WriteBool(1);
        r_message.WriteLocString(a_sName, 0);
    } else {
        r_message.WriteBool(0);
        r_message.WriteString(a_sOverride);
    }
}

// Whether the player sees the trap of the object as a hostile one.
int IsHostileTrap(CQDSObject& r_object, int32_t a_nTrapFaction, CQDSPlayer* a_pPlayer)
{
    CQDSObject* l_pViewer = PlayerObject(a_pPlayer);
    const uint32_t l_oidViewer = l_pViewer != nullptr ? l_pViewer->m_idSelf : QD_OBJECT_INVALID;
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    const int32_t l_nFaction = l_pCreature != nullptr ? l_pCreature->GetFactionId() : -1;
    // Both conditions must hold: a reputation of 50 gives 1, but 0 when the trap's faction is the
    // viewer's own. A player without a creature is compared as faction -1, and one without any
    // object asks for the reputation of the invalid id.
    return r_object.GetReputation(l_oidViewer) < 90 && a_nTrapFaction != l_nFaction ? 1 : 0;
}

bool IsGameMaster(CQDSPlayer* a_pPlayer)
{
    return a_pPlayer != nullptr && a_pPlayer->AsDungeonMaster() != nullptr;
}

// Doors and placeables share these five bits, and all five are written whether or not there is a
// trap, so the length of the block never varies.
template <class TObject>
void WriteDoorOrPlaceableTrap(CQDSMessage& r_message, TObject& r_object, CQDSPlayer* a_pPlayer)
{
    int l_bHostile = IsHostileTrap(r_object, r_object.m_nTrapFaction, a_pPlayer);
    int l_bShown = 0;
    // Without a trap the shown bit stays 0, though the hostile bit still goes out as computed
    // above.
    if (r_object.m_bTrapped != 0) {
        CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
        const bool l_bFound =
            l_pCreature != nullptr && r_object.m_lstTrapFinders.Contains(l_pCreature->m_idSelf) != 0;
        // A trap is shown when it is not hostile to the viewer, when it has been flagged, or when
        // the viewer's creature is among its finders.
        l_bShown = l_bHostile == 0 || r_object.m_bTrapFlagged != 0 || l_bFound ? 1 : 0;
        // A game master's view overrides the results above: a set trap is shown, and shown as
        // hostile, whatever the factions, flags or finders say.
        if (IsGameMaster(a_pPlayer) && r_object.m_bTrapped == 1) {
            l_bHostile = 1;
            l_bShown = 1;
        }
    }
    r_message.WriteBool(l_bHostile);
    r_message.WriteBool(l_bShown);
    r_message.WriteBool(r_object.m_bLocked);
    r_message.WriteBool(r_object.m_bLockable);
    r_message.WriteBool(r_object.m_bTrapRecoverable);
}

// The layout depends on the type: two bits for a trap trigger, five for a door or placeable. A
// trigger that is no trap, and every other type, writes nothing here even though the mask bit is
// set.
void WriteTrapsAndLocks(CQDSMessage& r_message, CQDSObject& r_object, CQDSPlayer* a_pPlayer)
{
    if (CQDSTrigger* l_pTrigger = r_object.AsServerTrigger()) {
        if (l_pTrigger->IsTrap()) {
            r_message.WriteBool(IsHostileTrap(*l_pTrigger, l_pTrigger->m_nFaction, a_pPlayer));
            r_message.WriteBool(l_pTrigger->m_bTrapRecoverable);
        }
    } else if (CQDSDoor* l_pDoor = r_object.AsServerDoor()) {
        WriteDoorOrPlaceableTrap(r_message, *l_pDoor, a_pPlayer);
    } else if (CQDSPlaceable* l_pPlaceable = r_object.AsServerPlaceable()) {
        WriteDoorOrPlaceableTrap(r_message, *l_pPlaceable, a_pPlayer);
    }
}

// The visual effects that came and went since the record's list was taken: beams keyed by their
// target as well, every other effect by its id alone.
void WriteVisualEffectDifference(CQDSMessage& r_message, CQDSObject& r_object, const CQDSLastSentObject* a_pRecord)
{
    struct Entry {
        char m_cLetter;
        uint16_t m_nId;
        bool m_bBeam;
        uint32_t m_oidTarget;
        uint8_t m_nNode;
    };
    static const std::vector<CQDSSentVisualEffect> s_lstNone;
    // Without a record the sent list counts as empty, so every live effect goes out as new and
    // nothing as deleted.
    const std::vector<CQDSSentVisualEffect>& r_lstSent = a_pRecord != nullptr ? a_pRecord->m_lstVisualEffects : s_lstNone;
    // A sent entry holds just an id, not a live effect, so a temporary effect with that id is
    // built for the beam test. Live and sent effects are thus classed by the same rule.
    auto l_isBeam = [](uint16_t a_nId) {
        CQDSVisualEffect l_probe;
        l_probe.m_nVisualEffect = a_nId;
        return CQDSObject::IsBeamOrProjectile(&l_probe) != 0;
    };
    std::vector<Entry> l_lstQueued;
    std::vector<uint16_t> l_lstSeen;
    const CTavArrayList<CQDSVisualEffect*>& r_lstLive = r_object.m_lstVisualEffects;
    for (int32_t i = 0; i < r_lstLive.num; ++i) {
        const CQDSVisualEffect* l_pLive = r_lstLive[i];
        if (l_pLive == nullptr) {
            continue;
        }
        const uint16_t l_nId = static_cast<uint16_t>(l_pLive->m_nVisualEffect & 0xFFFF);
        const bool l_bBeam = l_isBeam(l_nId);
        const bool l_bQueued = std::any_of(l_lstQueued.begin(), l_lstQueued.end(), [&](const Entry& a_entry) {
            return a_entry.m_cLetter == 'A' && a_entry.m_nId == l_nId && a_entry.m_oidTarget == l_pLive->m_nValue &&
                   a_entry.m_nNode == l_pLive->m_nByte;
        });
        // Drops repeats within the live list: a beam repeats only if id, target and node all
        // match, so one effect may have beams to several targets, while other effects are queued
        // once per id.
        if ((l_bBeam && l_bQueued) ||
            (!l_bBeam && std::find(l_lstSeen.begin(), l_lstSeen.end(), l_nId) != l_lstSeen.end())) {
            continue;
        }
        const bool l_bSent = std::any_of(r_lstSent.begin(), r_lstSent.end(), [&](const CQDSSentVisualEffect& a_sent) {
            return a_sent.m_nVisualEffect == l_nId && a_sent.m_nNode == l_pLive->m_nByte &&
                   (!l_bBeam || a_sent.m_oidTarget == l_pLive->m_nValue);
        });
        if (l_bSent) {
            continue;
        }
        l_lstQueued.push_back(Entry{'A', l_nId, l_bBeam, l_pLive->m_nValue, l_pLive->m_nByte});
        l_lstSeen.push_back(l_nId);
    }
    // The second pass looks the other way, for sent effects that are no longer live. With A and B
    // sent and B and C live, the result is an 'A' entry for C and a 'D' entry for A, and B is not
    // mentioned.
    for (const CQDSSentVisualEffect& r_sent : r_lstSent) {
        const bool l_bBeam = l_isBeam(r_sent.m_nVisualEffect);
        bool l_bLive = false;
        for (int32_t i = 0; i < r_lstLive.num && !l_bLive; ++i) {
            const CQDSVisualEffect* l_pLive = r_lstLive[i];
            l_bLive = l_pLive != nullptr && (l_pLive->m_nVisualEffect & 0xFFFF) == r_sent.m_nVisualEffect &&
                      (!l_bBeam || (l_pLive->m_nByte == r_sent.m_nNode && l_pLive->m_nValue == r_sent.m_oidTarget));
        }
        const bool l_bQueued = std::any_of(l_lstQueued.begin(), l_lstQueued.end(), [&](const Entry& a_entry) {
            return a_entry.m_cLetter == 'D' && a_entry.m_nId == r_sent.m_nVisualEffect &&
                   a_entry.m_oidTarget == r_sent.m_oidTarget && a_entry.m_nNode == r_sent.m_nNode;
        });
        if (!l_bLive && !l_bQueued) {
            l_lstQueued.push_back(Entry{'D', r_sent.m_nVisualEffect, l_bBeam, r_sent.m_oidTarget, r_sent.m_nNode});
        }
    }
    // The count travels in 16 bits; an object never carries that many effects, but the list is
    // cut rather than let the count wrap.
    const size_t l_nCount = std::min<size_t>(l_lstQueued.size(), 0xFFFF);
    r_message.WriteWord(static_cast<uint16_t>(l_nCount));
    for (size_t i = 0; i < l_nCount; ++i) {
        const Entry& r_entry = l_lstQueued[i];
        r_message.WriteChar(r_entry.m_cLetter);
        r_message.WriteWord(r_entry.m_nId);
        // Only beam entries carry a target and a node, and no field says so: the reader must tell
        // from the effect's id.
        if (r_entry.m_bBeam) {
            r_message.WriteObjectId(r_entry.m_oidTarget);
            r_message.WriteByte(r_entry.m_nNode);
        }
    }
}

// The damage of kinds 3 to 12 that the attack dealt, as the 9-bit field can carry it.
uint16_t AttackDamage(const CQDSAttackData& a_attack)
{
    int32_t l_nSum = 0;
    for (int i = 3; i < CQDSAttackData::kDamageSlots; ++i) {
        // Slots at zero or below add nothing, so a negative slot cannot lower the sum. 300 and 250
        // make 550, which is cut to 511, the most nine bits can hold.
        if (a_attack.m_aDamage[i] > 0) {
            l_nSum += a_attack.m_aDamage[i];
        }
    }
    return static_cast<uint16_t>(std::min<int32_t>(l_nSum, 0x1FF));
}

// The last attacks of the current round that belong to the group of its last attack (up to 3).
void WriteAttackData(CQDSMessage& r_message, CQDSCreature& r_creature)
{
    CQDSCombatRound* l_pRound = r_creature.m_pCombatRound.get();
    // A creature without a combat round has 0 attacks, and that zero also keeps every later use of
    // the round pointer from being reached.
    int32_t l_nAttacks =
        l_pRound != nullptr ? std::clamp<int32_t>(l_pRound->GetTotalAttacks(), 0, CQDSCombatRound::kAttacks) : 0;
    // Attacks of the round still to come keep the reset group and name no target yet: the records
    // end with the last attack resolved, whose group goes out.
    constexpr uint8_t l_nUnresolvedGroup = 255;
    while (l_nAttacks > 0 && l_pRound->GetAttack(l_nAttacks - 1)->m_nAttackGroup == l_nUnresolvedGroup) {
        --l_nAttacks;
    }
    int32_t l_nCount = 0;
    if (l_nAttacks > 0) {
        const uint8_t l_nGroup = l_pRound->GetAttack(l_nAttacks - 1)->m_nAttackGroup;
        // Only the last three attacks are examined, which keeps the count within its 2 bits. With
        // groups 0, 0, 1, 1, 255, 255 the trimming leaves four attacks; of the last three, two are
        // in group 1, so the third and fourth go out. The write loop counts back from the end,
        // which relies on a group's attacks standing next to each other.
        for (int32_t i = l_nAttacks - std::min<int32_t>(l_nAttacks, 3); i < l_nAttacks; ++i) {
            l_nCount += l_pRound->GetAttack(i)->m_nAttackGroup == l_nGroup ? 1 : 0;
        }
    }
    r_message.WriteBits(static_cast<uint64_t>(l_nCount), 2);
    for (int32_t i = l_nAttacks - l_nCount; i < l_nAttacks; ++i) {
        const CQDSAttackData& r_attack = *l_pRound->GetAttack(i);
        r_message.WriteObjectId(r_attack.m_oidReactObject);
        r_message.WriteWord(r_attack.m_nReactionAnimation);
        r_message.WriteWord(r_attack.m_nReactionAnimationLength);
        // The fields in the order the client's creature update reads them.
        r_message.WriteWord(r_attack.m_nAnimationLength);
        r_message.WriteBits(r_attack.m_nAttackResult & 0xFu, 4);
        r_message.WriteWord(r_attack.m_nAttackType);
        r_message.WriteBits(AttackDamage(r_attack), 9);
        r_message.WriteBool(r_attack.m_bRangedAttack != 0 ? 1 : 0);
        r_message.WriteBool(r_attack.m_bKillingBlow != 0 ? 1 : 0);
        r_message.WriteBits(r_attack.m_nWeaponAttackType & 0xFu, 4);
    }
}

// The level of the spell for the class of the cast, through its master spell when that class has
// none, else its innate level; 255 when the spell is unknown.
uint8_t CastSpellLevel(CQDSCreature& r_creature, int32_t a_nSpell)
{
    const CQDSpellArray* l_pSpells = g_pRules != nullptr ? g_pRules->m_pSpellArray.get() : nullptr;
    const CQDSpell* l_pSpell = l_pSpells != nullptr ? l_pSpells->GetSpell(a_nSpell) : nullptr;
    if (l_pSpell == nullptr) {
        return 255;
    }
    const uint8_t l_nSlot = r_creature.m_cCurrentSpell.m_nClassSlot;
    const CQDSCreatureStats* l_pStats = r_creature.m_pStats;
    // The slot stored with the cast is checked against the class count before it is used as an
    // index; when it is out of range, the class lookup is skipped and the innate level is
    // returned.
    if (l_pStats != nullptr && l_nSlot < l_pStats->GetNumClasses()) {
        const uint8_t l_nClass = l_pStats->GetClass(l_nSlot);
        uint8_t l_nLevel = l_pSpell->GetSpellLevel(l_nClass);
        if (l_nLevel != 255) {
            return l_nLevel;
        }
        const CQDSpell* l_pMaster = l_pSpells->GetSpell(l_pSpell->m_nMasterSpell);
        l_nLevel = l_pMaster != nullptr ? l_pMaster->GetSpellLevel(l_nClass) : 255;
        if (l_nLevel != 255) {
            return l_nLevel;
        }
    }
    return l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE];
}

// Writes the spell, its target, its level-dependent flag and, for the later animations, a fuller
// target block. The caller has already checked IsSpellAnimation.
void WriteSpellData(CQDSMessage& r_message, CQDSCreature& r_creature)
{
    const CQDSCreature::CQDSCurrentSpell& r_spell = r_creature.m_cCurrentSpell;
    r_message.WriteInt(r_spell.m_nSpell);
    r_message.WriteObjectId(r_spell.m_oidTarget);
    const uint8_t l_nLevel = CastSpellLevel(r_creature, r_spell.m_nSpell);
    const CQDSCreatureStats* l_pStats = r_creature.m_pStats;
    auto l_has = [l_pStats](uint16_t a_nFeat) { return l_pStats != nullptr && l_pStats->HasFeat(a_nFeat) != 0; };
    int l_bCast = r_creature.m_bSpellCastFlag != 0 ? 1 : 0;
    // The flag can be set by the creature itself or by any of three feats, each with its own
    // limit: levels up to 3, 6 and 9. A level 5 spell needs feat 861 or 862. An unknown spell has
    // level 255 and passes none of the limits.
    if ((l_has(860) && l_nLevel < 4) || (l_has(861) && l_nLevel < 7) || (l_has(862) && l_nLevel < 10)) {
        l_bCast = 1;
    }
    r_message.WriteBool(l_bCast);
    // The reader has just been sent the animation, so it knows whether more follows: 15 and 16 end
    // here.
    if (r_creature.m_nAnimation < 17) {
        return;
    }
    // A kind byte comes before the target so that the reader knows its size: 1 for an object id, 2
    // for a point of floats.
    if (r_spell.m_oidTarget != QD_OBJECT_INVALID) {
        r_message.WriteByte(1);
        r_message.WriteObjectId(r_spell.m_oidTarget);
    } else {
        r_message.WriteByte(2);
        for (float l_fValue : r_spell.m_vTarget) {
            r_message.WriteFloat(l_fValue);
        }
    }
    r_message.WriteInt(r_creature.m_nSpellCastValue);
}

// The points already sent: the creature's own count, or more when the viewer's record was sent
// more of the same path; the record then knows every point written here.
void WritePathData(CQDSMessage& r_message, CQDSCreature& r_creature, bool a_bOwn, CQDSLastSentObject* a_pRecord)
{
    uint8_t l_nPathByte = 0;
    // Only the player who owns the creature is sent its path state; all others get 0. When the
    // state was marked as announced, the owner also gets 0 once and the mark is cleared, so a
    // state that persists goes out again in the next path data.
    if (a_bOwn) {
        l_nPathByte = r_creature.m_nPathState;
        if (l_nPathByte != 0 && r_creature.m_nPathAnnounced == 1) {
            l_nPathByte = 0;
            r_creature.m_nPathAnnounced = 0;
        }
    }
    r_message.WriteByte(l_nPathByte);
    if (!IsPathAnimation(r_creature.m_nAnimation)) {
        r_message.WriteWord(0);
        return;
    }
    // The list holds x and y as separate floats, so there are half as many points as entries.
    const int32_t l_nTotal = static_cast<int32_t>(std::min<size_t>(r_creature.m_lstPathPoints.size() / 2, INT32_MAX));
    int32_t l_nSent = std::max<int32_t>(r_creature.m_nPathPointsSent, 0);
    // The record's count is only comparable for the same path number; for another path it is
    // ignored. With 10 points, 4 sent by the creature's count and 6 by the record's, the viewer
    // gets the last 4.
    if (a_pRecord != nullptr && a_pRecord->m_nPathNumber == r_creature.m_nPathNumber) {
        l_nSent = std::max(l_nSent, a_pRecord->m_nPathPointsSent);
    }
    // More sent than exist means there is nothing new to write. This leaves before the record is
    // touched, unlike an equal count, which also writes 0 but then goes on to note the path
    // number.
    if (l_nTotal < l_nSent) {
        r_message.WriteWord(0);
        return;
    }
    // The count travels in 16 bits: a longer path goes out in its first 65535 new points.
    const int32_t l_nNew = std::min<int32_t>(l_nTotal - l_nSent, 0xFFFF);
    r_message.WriteWord(static_cast<uint16_t>(l_nNew));
    // The flag and its float exist only when points follow, so after a count of 0 the reader must
    // go straight to the next block.
    if (l_nNew != 0) {
        r_message.WriteBool(r_creature.m_bPathFlag != 0 ? 1 : 0);
        if (r_creature.m_bPathFlag != 0) {
            r_message.WriteFloat(r_creature.m_fPathFloat);
        }
    }
    for (int32_t i = l_nSent; i < l_nSent + l_nNew; ++i) {
        WriteScaledCoordinate(r_message, r_creature.m_lstPathPoints[static_cast<size_t>(i) * 2]);
        WriteScaledCoordinate(r_message, r_creature.m_lstPathPoints[static_cast<size_t>(i) * 2 + 1]);
    }
    if (a_pRecord != nullptr) {
        a_pRecord->m_nPathNumber = r_creature.m_nPathNumber;
        // Counts the points really written, not the path's total, so the rest of a path cut at
        // 65535 is still due for the next update.
        a_pRecord->m_nPathPointsSent = l_nSent + l_nNew;
    }
}

void WritePartyAndControl(CQDSMessage& r_message, CQDSCreature& r_creature)
{
    CServerTavApp* l_pApp = App();
    CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    CQDSFaction* l_pFaction = l_pFactions != nullptr ? l_pFactions->GetFaction(r_creature.GetFactionId()) : nullptr;
    r_message.WriteBool(r_creature.GetIsPlayerControlled() ? 1 : 0);
    r_message.WriteBool((r_creature.m_nStateWord & 0x40) != 0 ? 1 : 0);
    r_message.WriteBool(l_pFaction != nullptr && l_pFaction->IsSinglePlayerParty() ? 1 : 0);
    r_message.WriteBool(l_pFaction != nullptr && l_pFaction->GetLeader() == r_creature.m_idSelf ? 1 : 0);
    const bool l_bHasMaster = r_creature.m_oidMaster != QD_OBJECT_INVALID;
    // This bit decides whether a master's id and two names follow.
    r_message.WriteBool(l_bHasMaster ? 1 : 0);
    if (l_bHasMaster) {
        r_message.WriteObjectId(r_creature.m_oidMaster);
        CQDSCreature* l_pMaster = l_pApp != nullptr ? l_pApp->GetCreatureById(r_creature.m_oidMaster) : nullptr;
        if (l_pMaster != nullptr) {
            r_message.WriteLocString(l_pMaster->GetFirstName(), 0);
            r_message.WriteLocString(l_pMaster->GetLastName(), 0);
        } else {
            // The bit already promised two names, so a master who cannot be found still takes up
            // their places with empty ones.
            r_message.WriteLocString(CTavLocString(), 0);
            r_message.WriteLocString(CTavLocString(), 0);
        }
    }
    r_message.WriteBool(r_creature.m_bInvitationPending != 0 ? 1 : 0);
    r_message.WriteBool(r_creature.m_bSecondPartyFlag != 0 ? 1 : 0);
}

void WritePerception(CQDSMessage& r_message, CQDSCreature& r_creature, CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pViewer = PlayerCreature(a_pPlayer);
    if (l_pViewer == nullptr) {
        // The client reads the three flags whenever the mask has the bit: without a creature of
        // the player's they stay clear rather than go missing and shift what follows.
        r_message.WriteBool(0);
        r_message.WriteBool(0);
        r_message.WriteBool(0);
        return;
    }
    if (l_pViewer == &r_creature) {
        // The module keeps no list of tracked creatures, so none is tracked.
        r_message.WriteBool(1);
        r_message.WriteBool(1);
        r_message.WriteBool(0);
        return;
    }
    // The entry is looked up on the creature being described, under the viewer's id, not on the
    // viewer. No entry means that all three flags are clear.
    const CQDSPerceptionEntry* l_pEntry = r_creature.GetPerceptionEntry(l_pViewer->m_idSelf);
    const uint8_t l_nFlags = l_pEntry != nullptr ? l_pEntry->m_nFlags : 0;
    r_message.WriteBool((l_nFlags & CQDSPerceptionEntry::kHeard) != 0 ? 1 : 0);
    r_message.WriteBool((l_nFlags & CQDSPerceptionEntry::kSeen) != 0 ? 1 : 0);
    r_message.WriteBool((l_nFlags & 0x10) != 0 ? 1 : 0);
}

void WriteRaceAndClasses(CQDSMessage& r_message, CQDSCreature& r_creature)
{
    CQDSCreatureStats* l_pStats = r_creature.m_pStats;
    if (l_pStats == nullptr) {
        // Nothing to say without statistics; the fields still keep the reader in step.
        r_message.WriteWord(0);
        r_message.WriteString(CTavString());
        r_message.WriteString(CTavString());
        r_message.WriteByte(0);
        r_message.WriteShort(0);
        r_message.WriteShort(0);
        r_message.WriteBool(r_creature.m_bDeadSelectable != 0 ? 1 : 0);
        r_message.WriteBool(r_creature.m_bLootable != 0 ? 1 : 0);
        // A class count of 0 ends the block, so the reader expects no class entries.
        r_message.WriteByte(0);
        return;
    }
    r_message.WriteWord(l_pStats->m_nRace);
    r_message.WriteString(l_pStats->m_sSubRace);
    r_message.WriteString(l_pStats->m_sDeity);
    r_message.WriteByte(l_pStats->m_nGender);
    r_message.WriteShort(static_cast<int16_t>(l_pStats->m_nGoodEvil));
    r_message.WriteShort(static_cast<int16_t>(l_pStats->m_nLawChaos));
    r_message.WriteBool(r_creature.m_bDeadSelectable != 0 ? 1 : 0);
    r_message.WriteBool(r_creature.m_bLootable != 0 ? 1 : 0);
    const uint8_t l_nCount = l_pStats->GetNumClasses();
    r_message.WriteByte(l_nCount);
    for (uint8_t i = 0; i < l_nCount; ++i) {
        const uint8_t l_nClass = l_pStats->GetClass(i);
        r_message.WriteByte(l_nClass);
        r_message.WriteByte(l_pStats->GetClassLevel(i, 0));
        // An entry's length depends on its class: a wizard adds one byte for the school, a cleric
        // two for the domains, and others none. A wizard and cleric creature takes 1 + 3 + 4 = 8
        // bytes from the count on.
        if (l_nClass == kClassWizard) {
            r_message.WriteByte(l_pStats->m_aClasses[i].m_nSchool);
        } else if (l_nClass == kClassCleric) {
            r_message.WriteByte(l_pStats->GetDomain1(i));
            r_message.WriteByte(l_pStats->GetDomain2(i));
        }
    }
}

// The creature's form of WriteName: the same leading bit, but the localized form carries a first
// and a last name, while a display name replaces both with one string.
void WriteCreatureName(CQDSMessage& r_message, CQDSCreature& r_creature)
{
    if (r_creature.m_sDisplayName.GetLength() == 0) {
        r_message.WriteBool(1);
        r_message.WriteLocString(r_creature.GetFirstName(), 0);
        r_message.WriteLocString(r_creature.GetLastName(), 0);
    } else {
        r_message.WriteBool(0);
        r_message.WriteString(r_creature.m_sDisplayName);
    }
}

// The creature-only parts of the update record, in their wire order.
void WriteCreatureParts(CQDSMessage& r_message, CQDSCreature& r_creature, CQDSPlayer* a_pPlayer, uint32_t a_nMask,
                        CQDSLastSentObject* a_pRecord)
{
    CQDSCreature* l_pViewer = PlayerCreature(a_pPlayer);
    if ((a_nMask & 0x4) != 0) {
        // Being the owner means that the player's object is this very creature, which decides
        // whether the path state is sent.
        WritePathData(r_message, r_creature, PlayerObject(a_pPlayer) == &r_creature, a_pRecord);
    }
    if ((a_nMask & 0x40) != 0) {
        r_message.WriteWord(static_cast<uint16_t>(r_creature.m_nStateWord & 0xFFFF));
        r_message.WriteByte(r_creature.m_nModeByte);
        r_message.WriteWord(static_cast<uint16_t>(r_creature.m_nSecondStateWord & 0xFFFF));
        // A player without a creature has nobody to judge the reaction, so the fixed value 2 takes
        // its place.
        r_message.WriteByte(l_pViewer != nullptr ? l_pViewer->GetReactionType(r_creature.m_idSelf) : 2);
        r_message.WriteBool(r_creature.m_pStats != nullptr && r_creature.m_pStats->m_bIsPC != 0 ? 1 : 0);
        // The object id follows only for mode 2; the reader has already received the mode byte and
        // can tell.
        if (r_creature.m_nModeByte == 2) {
            r_message.WriteObjectId(r_creature.m_oidModeObject);
        }
    }
    if ((a_nMask & 0x100) != 0) {
        r_message.WriteFloat(r_creature.GetWalkRate());
        r_message.WriteFloat(r_creature.GetRunRate());
    }
    if ((a_nMask & 0x40000) != 0) {
        r_message.WriteObjectId(r_creature.m_oidArea);
    }
    // A coarse position for x and y alone, in whole units and signed: 127.8 is cut to 127 and 600
    // is held at 511, the top of a signed 10-bit field.
    if ((a_nMask & 0x200) != 0) {
        for (int i = 0; i < 2; ++i) {
            const float l_fValue = r_creature.m_vPosition[i];
            const int64_t l_nValue = std::isfinite(l_fValue) ? static_cast<int64_t>(l_fValue) : 0;
            r_message.WriteInt(static_cast<int32_t>(std::clamp<int64_t>(l_nValue, -511, 511)), 10);
        }
    }
    if ((a_nMask & 0x400) != 0) {
        // Each count is limited to the signed 16-bit range: 40000 goes out as 32767, where a bare
        // cast would turn it negative.
        r_message.WriteShort(ClampShort(r_creature.m_nCurrentHitPoints));
        r_message.WriteShort(ClampShort(r_creature.m_nBaseMaxHitPoints));
        r_message.WriteShort(ClampShort(r_creature.m_nTemporaryHitPoints));
        r_message.WriteShort(ClampShort(r_creature.GetMaxHitPoints(1)));
    }
    if ((a_nMask & 0x10000) != 0) {
        WriteCreatureName(r_message, r_creature);
    }
    if ((a_nMask & 0x4000) != 0) {
        WritePartyAndControl(r_message, r_creature);
    }
    if ((a_nMask & 0x8000) != 0) {
        WritePerception(r_message, r_creature, a_pPlayer);
    }
    if ((a_nMask & 0x20000) != 0) {
        r_message.WriteWord(CQDSMessage::GetCreatureStateFlags16(&r_creature));
    }
    if ((a_nMask & 0x800) != 0) {
        r_message.WriteByte(static_cast<uint8_t>(r_creature.GetHealthStatus()));
    }
    if ((a_nMask & 0x1000) != 0) {
        WriteRaceAndClasses(r_message, r_creature);
    }
    if ((a_nMask & 0x2000) != 0) {
        r_message.WriteObjectId(r_creature.m_oidMaster);
        r_message.WriteWord(r_creature.m_nAssociateType);
        r_message.WriteBool(r_creature.m_bMasterFlag1 != 0 ? 1 : 0);
        r_message.WriteBool(r_creature.m_bMasterFlag2 != 0 ? 1 : 0);
    }
}

// Covers items, doors and placeables, each of which keeps its names in its own class. Other types
// write nothing for this bit; a creature's name has its own block under 0x10000.
void WriteObjectName(CQDSMessage& r_message, CQDSObject& r_object)
{
    if (CQDSItem* l_pItem = r_object.AsServerItem()) {
        WriteName(r_message, l_pItem->m_sDisplayName, l_pItem->m_sLocalizedName);
    } else if (CQDSDoor* l_pDoor = r_object.AsServerDoor()) {
        WriteName(r_message, l_pDoor->m_sDisplayName, l_pDoor->m_sLocName);
    } else if (CQDSPlaceable* l_pPlaceable = r_object.AsServerPlaceable()) {
        WriteName(r_message, l_pPlaceable->m_sDisplayName, l_pPlaceable->m_sLocName);
    }
}

// Chooses what a client is told straight after an object is introduced. The creature mask is
// narrow, leaving out hit points, name, party and perception among others, and a type not listed
// here gets that narrow mask too.
uint32_t FirstUpdateMask(uint8_t a_nType)
{
    switch (a_nType) {
    case QD_OBJECT_TYPE_CREATURE: return kFirstMaskCreature;
    case QD_OBJECT_TYPE_ITEM:
    case QD_OBJECT_TYPE_TRIGGER: return kFirstMaskItem;
    case QD_OBJECT_TYPE_PLACEABLE:
    case QD_OBJECT_TYPE_DOOR: return kFirstMaskPlaced;
    case QD_OBJECT_TYPE_AREA_OF_EFFECT: return kFirstMaskAll;
    default: return kFirstMaskCreature;
    }
}

void WriteTriggerAdd(CQDSMessage& r_message, CQDSTrigger& r_trigger, CQDSPlayer* a_pPlayer)
{
    r_message.WriteLocString(r_trigger.m_sLocName, 0);
    const bool l_bTrap = r_trigger.IsTrap();
    r_message.WriteBool(l_bTrap ? 1 : 0);
    r_message.WriteBool(r_trigger.IsAreaTransition() ? 1 : 0);
    // A trap shows cursor 10 in place of the trigger's own one.
    r_message.WriteByte(l_bTrap ? 10 : r_trigger.m_nCursor);
    // The hostility bit is there only for a trap, which the reader knows from the first bit above.
    if (l_bTrap) {
        r_message.WriteBool(IsHostileTrap(r_trigger, r_trigger.m_nFaction, a_pPlayer));
    }
    r_message.WriteFloat(r_trigger.m_fHighlightHeight);
    // The point count travels in one byte; an outline is never that long, and a longer one is cut
    // rather than sent with a count that does not match its points.
    const std::vector<CQDSPolygon::Point>& r_lstPoints = r_trigger.m_cOutline.m_aCorners;
    const size_t l_nCount = std::min<size_t>(r_lstPoints.size(), 255);
    r_message.WriteByte(static_cast<uint8_t>(l_nCount));
    for (size_t i = 0; i < l_nCount; ++i) {
        for (float l_fValue : r_lstPoints[i]) {
            r_message.WriteFloat(l_fValue);
        }
    }
}

}  // namespace qdsobjupdate

// Writes a type-specific introduction and starts the player's record for the object. With no
// player or no object it writes nothing, returns null and leaves both masks at 0. Otherwise the
// masks tell the caller what the update record that follows should hold.
CQDSLastSentObject* CQDSMessage::WriteObjectAdd(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, uint32_t& r_nUpdateMask,
                                                uint32_t& r_nAppearanceMask)
{
    using namespace qdsobjupdate;
    r_nUpdateMask = 0;
    r_nAppearanceMask = 0;
    if (a_pPlayer == nullptr || a_pObject == nullptr) {
        return nullptr;
    }
    auto* l_pRecord = new CQDSLastSentObject();
    l_pRecord->m_nObjectId = a_pObject->m_idSelf;
    l_pRecord->m_nObjectType = a_pObject->m_nObjectType;
    r_nUpdateMask = FirstUpdateMask(a_pObject->m_nObjectType);

    WriteChar('A');
    WriteByte(a_pObject->m_nObjectType);
    WriteObjectId(a_pObject->m_idSelf);
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        // All appearance bits are set for a new creature, so the following WriteObjectUpdate
        // writes its full appearance. For other types the mask stays 0 because their looks are
        // part of the add record itself.
        r_nAppearanceMask = 0xFFFFFFFF;
        for (float l_fValue : l_pCreature->m_vPosition) {
            WriteFloat(l_fValue);
        }
        for (float l_fValue : l_pCreature->m_vOrientation) {
            WriteFloat(l_fValue);
        }
        WriteWord(static_cast<uint16_t>(l_pCreature->m_nAnimation));
        RefreshVisibleAppearance(l_pCreature, l_pRecord->m_cAppearance);
    } else if (CQDSItem* l_pItem = a_pObject->AsServerItem()) {
        WriteItemAppearance(l_pItem);
        WriteItemDescription(l_pItem, PlayerCreature(a_pPlayer));
    } else if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        WriteTriggerAdd(*this, *l_pTrigger, a_pPlayer);
    } else if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        WriteName(*this, l_pPlaceable->m_sDisplayName, l_pPlaceable->m_sLocName);
        // A placeable without a repository still writes this byte, as 0, to keep the fields after
        // it in place.
        WriteByte(l_pPlaceable->m_pItemRepository != nullptr ? l_pPlaceable->m_pItemRepository->m_nHeight : 0);
        WriteBool(IsHostileTrap(*l_pPlaceable, l_pPlaceable->m_nTrapFaction, a_pPlayer));
        WritePlaceableBlock(l_pPlaceable);
    } else if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        WriteDword(l_pDoor->m_nAppearance);
        // Appearance 0 says that the door's look comes from its generic type, so that number
        // follows only in this case.
        if (l_pDoor->m_nAppearance == 0) {
            WriteDword(l_pDoor->m_nGenericType);
        }
        WriteName(*this, l_pDoor->m_sDisplayName, l_pDoor->m_sLocName);
        WriteBool(IsHostileTrap(*l_pDoor, l_pDoor->m_nTrapFaction, a_pPlayer));
        WriteWord(static_cast<uint16_t>(l_pDoor->m_nAnimation));
        WriteBool(l_pDoor->m_bLocked != 0 ? 1 : 0);
        WriteBool(l_pDoor->m_bLockable != 0 ? 1 : 0);
        WriteBool(l_pDoor->m_bPlot != 0 ? 1 : 0);
        const int32_t l_nOpen = l_pDoor->GetOpenState();
        // Open states 1 and 2 are both reported as open; the single bit does not tell them apart.
        WriteBool(l_nOpen == 1 || l_nOpen == 2 ? 1 : 0);
        // ---- door transitions ----
        // A door that leads elsewhere tells the client so, with the transition cursor its click
        // shows (1, as the trigger loader gives its transitions); a plain door sends 0 and 0.
        const int l_bTransition = l_pDoor->IsAreaTransition();
        WriteBool(l_bTransition != 0 ? 1 : 0);
        WriteByte(l_bTransition != 0 ? 1 : 0);
        // ---- end door transitions ----
    } else if (CQDSAreaOfEffectObject* l_pEffect = a_pObject->AsServerAreaOfEffectObject()) {
        WriteInt(l_pEffect->m_nAreaEffectId);
        WriteObjectId(l_pEffect->m_oidLinkedTo);
    }
    // The snapshot is taken before the record joins the player's list, so that a record found
    // there later already holds a state to compare with.
    TakeObjectSnapshot(a_pPlayer, a_pObject, l_pRecord, r_nUpdateMask);
    // The list keeps the same record that is returned, so the caller may use and update the
    // pointer but must not delete it.
    a_pPlayer->m_lstLastUpdateObjects.AddTail(l_pRecord);
    return l_pRecord;
}

// The result tells two cases apart: 1 when the player already had a record, 0 when there was none.
// In the second case the add record has already been written to the message as a side effect. A
// missing player or object also gives 0, with a null record and nothing written, so a caller
// should test the record too.
int CQDSMessage::FindLastSentObject(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject*& r_pRecord,
                                    uint32_t& r_nUpdateMask, uint32_t& r_nAppearanceMask)
{
    r_pRecord = nullptr;
    r_nUpdateMask = 0;
    r_nAppearanceMask = 0;
    if (a_pPlayer == nullptr || a_pObject == nullptr) {
        return 0;
    }
    CQDSLastUpdateObject* l_pEntry = CQDSLastSentIndex::Find(a_pPlayer, a_pObject->m_idSelf);
    // The cast covers two cases at once: no entry found, and an entry of another record type. Both
    // lead to the object being introduced.
    if (auto* l_pRecord = dynamic_cast<CQDSLastSentObject*>(l_pEntry)) {
        r_pRecord = l_pRecord;
        // The mask calculation is told whether this is the player's own object.
        const int l_bOwn = a_pPlayer->GetGameObjectId() == a_pObject->m_idSelf ? 1 : 0;
        r_nUpdateMask = GetObjectUpdateMask(a_pPlayer, a_pObject, l_pRecord, l_bOwn);
        r_nAppearanceMask = GetAppearanceMask(a_pObject, l_pRecord);
        return 1;
    }
    r_pRecord = WriteObjectAdd(a_pPlayer, a_pObject, r_nUpdateMask, r_nAppearanceMask);
    return 0;
}

// Writes whatever the masks ask for without checking that anything changed; with a mask of 0 it
// still writes the header and the mask. The record may be null: the appearance is then left out,
// visual effects all go out as new, and path data uses the creature's count alone.
void CQDSMessage::WriteObjectUpdate(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord,
                                    uint32_t a_nUpdateMask, uint32_t a_nAppearanceMask)
{
    using namespace qdsobjupdate;
    if (a_pObject == nullptr) {
        return;
    }
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    // The appearance must be written before the 'U' below, because nothing may come between that
    // letter and the fields that belong to it.
    if (l_pCreature != nullptr && a_pRecord != nullptr && a_nAppearanceMask != 0) {
        WriteCreatureAppearance(a_pPlayer, l_pCreature, a_pRecord, a_nAppearanceMask);
    }
    const uint32_t l_nMask = a_nUpdateMask;
    WriteChar('U');
    WriteByte(a_pObject->m_nObjectType);
    WriteObjectId(a_pObject->m_idSelf);
    // The reader learns from this mask which blocks follow, so it must be the same value that
    // every test below uses.
    WriteDword(l_nMask);
    if ((l_nMask & 0x1) != 0) {
        WriteScaledCoordinate(*this, a_pObject->m_vPosition[0]);
        WriteScaledCoordinate(*this, a_pObject->m_vPosition[1]);
        // Height has its own range, -20 to 320, in 18 bits, which gives steps of about 0.0013. A
        // height outside the range is held at its nearer end.
        WriteClampedRange(*this, a_pObject->m_vPosition[2], -20.0f, 320.0f, 18);
    }
    if ((l_nMask & 0x2) != 0) {
        WriteOrientation(*this, a_pObject->m_vOrientation);
        if (l_pCreature != nullptr) {
            const uint32_t l_oidFaced = l_pCreature->GetLockOrientationToObject();
            // Only creatures have this bit, and the id follows only when the creature is locked on
            // to an object.
            WriteBool(l_oidFaced != QD_OBJECT_INVALID ? 1 : 0);
            if (l_oidFaced != QD_OBJECT_INVALID) {
                WriteObjectId(l_oidFaced);
            }
        }
    }
    if ((l_nMask & 0x20) != 0) {
        uint16_t l_nPortrait = a_pObject->GetPortraitId();
        // Of the ids from 0xFFFE up, one flagged as custom is always sent as 0xFFFE, so 0xFFFF
        // becomes 0xFFFE. Either number is followed by the portrait's resource name; lower ids
        // stand alone.
        if (l_nPortrait >= kCustomPortrait && a_pObject->m_bCustomPortrait == 1) {
            l_nPortrait = kCustomPortrait;
        }
        WriteWord(l_nPortrait);
        if (l_nPortrait >= kCustomPortrait) {
            WriteResRef(a_pObject->GetPortrait());
        }
    }
    // For a creature this bit has two parts: the speed and animation here, with attack or spell
    // data when the animation calls for it, and the path points later in WriteCreatureParts. The
    // blocks for 0x8, 0x10 and 0x80000 lie between them.
    if ((l_nMask & 0x4) != 0) {
        WriteFloat(a_pObject->m_fAnimationSpeed);
        WriteWord(static_cast<uint16_t>(a_pObject->m_nAnimation));
        if (l_pCreature != nullptr) {
            if (l_pCreature->m_nAnimation == kAnimationAttack) {
                WriteAttackData(*this, *l_pCreature);
            } else if (IsSpellAnimation(l_pCreature->m_nAnimation)) {
                WriteSpellData(*this, *l_pCreature);
            }
        }
    }
    if ((l_nMask & 0x8) != 0) {
        WriteVisualEffectDifference(*this, *a_pObject, a_pRecord);
    }
    if ((l_nMask & 0x10) != 0) {
        WriteTrapsAndLocks(*this, *a_pObject, a_pPlayer);
    }
    if ((l_nMask & 0x80000) != 0) {
        WriteObjectName(*this, *a_pObject);
    }
    // Creature bits set for another type are skipped here yet remain in the mask already sent, so
    // the reader too has to go by the object type when it interprets them.
    if (l_pCreature != nullptr) {
        WriteCreatureParts(*this, *l_pCreature, a_pPlayer, l_nMask, a_pRecord);
    }
}

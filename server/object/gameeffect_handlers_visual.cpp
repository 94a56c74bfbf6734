// Visuals, icons, links, areas of effect, summons, polymorph, concealment, sight and the two
// client-visible creature states.
#include <algorithm>
#include <utility>
#include <vector>

#include "gameeffect_handlers.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdscriptevent.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"

namespace gameeffect_visual {

using namespace gameeffect_handlers;

// There are two routes. A lasting visual is recorded on the object through AddVisualEffect and
// returns 0, and RemoveVisual later takes it off. An instant or missed visual, or one whose table
// letter is 'F' or 'P', is just sent to players nearby and returns 1, with nothing kept on the
// object.
int ApplyVisual(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    const int32_t l_nVisual = a_pEffect->GetInteger(0);
    // Visual 119 is turned away on plot objects and on objects that cannot be destroyed, before
    // anything is added or sent.
    if (l_nVisual == 119 && (a_pObject->m_bPlot != 0 || a_pObject->m_bDestroyable == 0)) {
        return 1;
    }
    // Object slot 0 names the source when it is set; otherwise the effect's creator counts as the
    // source.
    const uint32_t l_oidSource =
        a_pEffect->GetObjectID(0) != kInvalid ? a_pEffect->GetObjectID(0) : a_pEffect->m_oidCreator;
    const bool l_bMiss = a_pEffect->GetInteger(2) == 1;
    const char l_cType = CQDSEffectListHandler::GetVisualType(l_nVisual);
    if (a_pEffect->GetDurationType() != CGameEffect::DURATION_INSTANT && !l_bMiss && l_cType != 'F' &&
        l_cType != 'P') {
        a_pObject->AddVisualEffect(static_cast<uint32_t>(l_nVisual), l_oidSource,
                                   static_cast<uint8_t>(a_pEffect->GetInteger(1)));
        return 0;
    }
    // A hit sends a zero point with kind 0. Only a miss fills these in.
    float l_vImpact[3] = {0.0f, 0.0f, 0.0f};
    uint8_t l_nKind = 0;
    if (l_bMiss) {
        a_pObject->GetMissLocation(a_pEffect->m_oidCreator, a_pObject->m_idSelf, l_vImpact);
        // The height comparison is exact: with the target at z 2.0, a miss point at z 3.0 gives
        // kind 1 and one at 3.01 gives kind 2.
        l_nKind = l_vImpact[2] == a_pObject->m_vPosition[2] + 1.0f ? 1 : 2;
    }
    SendVisualEffect(a_pObject, a_pEffect, l_oidSource, l_nKind, l_vImpact);
    return 1;
}

// The visual is found by its number alone; the source given to AddVisualEffect plays no part here.
int RemoveVisual(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    a_pObject->RemoveVisualEffect(static_cast<uint32_t>(a_pEffect->GetInteger(0)));
    return 1;
}

// The beam keeps no state of its own. It hands the source object and integers 0 to 2 to a derived
// kVisual effect, so a miss marked in integer 2 still reaches ApplyVisual. The derived visual is
// undone by its own handler, which is why this type is registered with RemoveNothing.
int ApplyBeam(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (AsCreature(a_pObject) != nullptr || a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE ||
        a_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
        CGameEffect* l_pVisual = Derived(a_pEffect, kVisual);
        l_pVisual->SetObjectID(0, a_pEffect->GetObjectID(0));
        for (int32_t i = 0; i < 3; ++i) {
            l_pVisual->SetInteger(i, a_pEffect->GetInteger(i));
        }
        ApplyTo(a_pObject, l_pVisual, a_bLoading);
    }
    return 0;
}

// Works like ApplyBeam, but for creatures alone, and it sets just the visual number on the derived
// effect.
int ApplyCreatureVisual(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (AsCreature(a_pObject) != nullptr) {
        CGameEffect* l_pVisual = Derived(a_pEffect, kVisual);
        l_pVisual->SetInteger(0, a_pEffect->GetInteger(0));
        ApplyTo(a_pObject, l_pVisual, a_bLoading);
    }
    return 0;
}

int ApplyPresetVisual(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    // Integer 0 is an index into this table, not a visual number. Blindness asks for preset 4 and
    // so gets visual 247; dark sight asks for 3 and gets 244.
    static constexpr int32_t kVisuals[5] = {242, 243, 182, 244, 247};
    const int32_t l_nChoice = a_pEffect->GetInteger(0);
    // The bounds test protects the table read below, so the limit 4 has to move together with the
    // size of kVisuals.
    if (AsCreature(a_pObject) == nullptr || Dead(a_pObject, a_bLoading) || l_nChoice < 0 || l_nChoice > 4) {
        return 1;
    }
    CGameEffect* l_pVisual = Derived(a_pEffect, kVisual);
    l_pVisual->SetInteger(0, kVisuals[l_nChoice]);
    ApplyTo(a_pObject, l_pVisual, a_bLoading);
    return 0;
}

// Wraps a preset index in a kPresetVisual effect, so the range and death checks of
// ApplyPresetVisual also cover the sight and blindness handlers.
void ApplyPreset(CQDSObject* a_pObject, const CGameEffect* a_pSource, int32_t a_nChoice, int a_bLoading)
{
    CGameEffect* l_pPreset = Derived(a_pSource, kPresetVisual);
    l_pPreset->SetInteger(0, a_nChoice);
    ApplyTo(a_pObject, l_pPreset, a_bLoading);
}

// Integer 0 is a race number. Feat 228 gives preset 2 (visual 182) and feat 354 gives preset 1
// (visual 243); a race with both feats gets both visuals, and a race with neither gets none.
int ApplyRacialSight(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    const int32_t l_nRace = a_pEffect->GetInteger(0);
    for (const auto& l_pair : {std::pair<uint16_t, int32_t>{228, 2}, std::pair<uint16_t, int32_t>{354, 1}}) {
        if (RaceHasFeat(l_nRace, l_pair.first)) {
            CGameEffect* l_pPreset = Derived(a_pEffect, kPresetVisual);
            // Duration type and creator are set after Derived, so the preset is innate and owned
            // by the creature itself, whatever the source effect carried.
            l_pPreset->SetDurationType(CGameEffect::DURATION_INNATE);
            l_pPreset->m_oidCreator = l_pCreature->m_idSelf;
            l_pPreset->SetInteger(0, l_pair.second);
            ApplyTo(a_pObject, l_pPreset, a_bLoading);
        }
    }
    return 0;
}

// ---- Icons ----

int ApplyEffectIcon(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    // An equipped effect shows its icon even when m_bShowIcon is 0; other duration types need that
    // flag.
    if (l_pCreature == nullptr ||
        (a_pEffect->GetDurationType() != CGameEffect::DURATION_EQUIPPED && a_pEffect->m_bShowIcon == 0)) {
        return 1;
    }
    // Integer 1 is the expiring mark of this effect. RemoveEffectIcon reads it from the icon
    // effects that remain.
    a_pEffect->SetInteger(1, 0);
    const int32_t l_bTimed = a_pEffect->GetDurationType() != CGameEffect::DURATION_EQUIPPED ? 1 : 0;
    // Only the low byte is the icon number: 276 (0x114) becomes 20. RemoveEffectIcon masks the
    // same way, or the two would not find the same entry.
    const auto l_nIcon = static_cast<uint16_t>(a_pEffect->GetInteger(0) & 0xff);
    // The creature holds one entry per icon number, shared by the icon effects with that number. A
    // further effect clears the expiring mark and may raise the timed flag, but it never lowers
    // it.
    for (int32_t i = 0; i < l_pCreature->m_lstEffectIcons.num; ++i) {
        CQDSEffectIcon& l_entry = l_pCreature->m_lstEffectIcons[i];
        if (l_entry.m_nIcon == l_nIcon) {
            l_entry.m_bExpiring = 0;
            if (l_bTimed != 0) {
                l_entry.m_bTimed = 1;
            }
            return 0;
        }
    }
    CQDSEffectIcon l_entry;
    l_entry.m_nIcon = l_nIcon;
    l_entry.m_bTimed = l_bTimed;
    l_pCreature->m_lstEffectIcons.Add(l_entry);
    // Icons 20 and 21 are mirrored in flags of their own. They are set when the entry is created
    // and cleared when RemoveEffectIcon drops it.
    if (l_nIcon == 20) {
        l_pCreature->m_bPoisonedIcon = 1;
    } else if (l_nIcon == 21) {
        l_pCreature->m_bDiseasedIcon = 1;
    }
    return 0;
}

// Works out the shared entry anew from the other icon effects on the object that have the same
// number. The entry goes away only when none of them is left.
int RemoveEffectIcon(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    const auto l_nIcon = static_cast<uint16_t>(a_pEffect->GetInteger(0) & 0xff);
    // The start values suit the two folds below: expiring is ANDed and timed is ORed. With two
    // others, one marked expiring and one not, the entry ends as not expiring; one temporary
    // effect among them is enough to make it timed.
    int32_t l_bExpiring = 1;
    int32_t l_bTimed = 0;
    bool l_bOther = false;
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        const CGameEffect* l_pOther = a_pObject->m_lstEffects[i];
        if (l_pOther == a_pEffect || l_pOther->m_nType != kIcon || (l_pOther->GetInteger(0) & 0xff) != l_nIcon) {
            continue;
        }
        l_bOther = true;
        l_bExpiring &= l_pOther->GetInteger(1) != 0 ? 1 : 0;
        l_bTimed |= l_pOther->GetDurationType() == CGameEffect::DURATION_TEMPORARY ? 1 : 0;
    }
    for (int32_t i = 0; i < l_pCreature->m_lstEffectIcons.num; ++i) {
        if (l_pCreature->m_lstEffectIcons[i].m_nIcon != l_nIcon) {
            continue;
        }
        if (l_bOther) {
            l_pCreature->m_lstEffectIcons[i].m_bExpiring = l_bExpiring;
            l_pCreature->m_lstEffectIcons[i].m_bTimed = l_bTimed;
        } else {
            l_pCreature->m_lstEffectIcons.RemoveAt(i);
            if (l_nIcon == 20) {
                l_pCreature->m_bPoisonedIcon = 0;
            } else if (l_nIcon == 21) {
                l_pCreature->m_bDiseasedIcon = 0;
            }
        }
        // Icon numbers are unique in the list, so the search can stop, and the index is not used
        // again after RemoveAt has shifted the entries.
        break;
    }
    return 1;
}

// ---- Link, area of effect, summons ----

int ApplyLink(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    // The update comes first, while both members still hang from the link; the pointers are
    // cleared right after they are read.
    a_pEffect->UpdateLinked();
    CGameEffect* l_pLeft = a_pEffect->m_pLinkLeft;
    CGameEffect* l_pRight = a_pEffect->m_pLinkRight;
    // The members now belong to the object: the link lets go of them before they are applied.
    a_pEffect->m_pLinkLeft = nullptr;
    a_pEffect->m_pLinkRight = nullptr;
    // Either side may be empty. The left member is applied before the right one.
    if (l_pLeft != nullptr) {
        a_pObject->ApplyEffect(l_pLeft, a_bLoading, 0);
    }
    if (l_pRight != nullptr) {
        a_pObject->ApplyEffect(l_pRight, a_bLoading, 0);
    }
    return 1;
}

// The id of the new zone is stored in object slot 0, the one thing that ties the effect to its
// zone; RemoveAreaOfEffect reads it from there. Creatures that are dead get no zone.
int ApplyAreaOfEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    a_pEffect->SetObjectID(0, CQDSEffectListHandler::CreateAreaOfEffect(l_pCreature, a_pEffect));
    return 0;
}

// The zone is not deleted here. It is sent a destroy event with no delay, and only if its id still
// resolves, since the zone may have gone before the effect did.
int RemoveAreaOfEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    if (AsCreature(a_pObject) != nullptr && ObjectById(a_pEffect->GetObjectID(0)) != nullptr) {
        Post(a_pObject->m_idSelf, a_pEffect->GetObjectID(0), QD_AI_EVENT_DESTROY, nullptr, 0);
    }
    return 1;
}

// Creates the creature at once but lets it arrive later: the visual plays first, and an event
// posted from the summoner to itself carries the creature's id and its place. The id is also kept
// in object slot 1 for RemoveSummon.
int ApplySummon(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    // Nothing is summoned while loading, or each load would create one more creature.
    if (a_bLoading != 0) {
        return 0;
    }
    CQDSCreature* l_pSummoner = AsCreature(a_pObject);
    if (l_pSummoner == nullptr) {
        return 0;
    }
    // With no area given, the summon is aimed at the summoner's own area and position, and the
    // effect is updated to say so.
    if (a_pEffect->GetObjectID(0) == kInvalid) {
        a_pEffect->SetObjectID(0, l_pSummoner->m_oidArea);
        for (int32_t i = 0; i < 3; ++i) {
            a_pEffect->SetFloat(i, l_pSummoner->m_vPosition[i]);
        }
    }
    CServerTavApp* l_pApp = App();
    CQDSArea* l_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(a_pEffect->GetObjectID(0)) : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    const float l_vAt[3] = {a_pEffect->GetFloat(0), a_pEffect->GetFloat(1), a_pEffect->GetFloat(2)};
    // Starts as the wanted point; SummonCreature may move it to walkable ground, and from there on
    // the moved point is used.
    float l_vPlaced[3] = {l_vAt[0], l_vAt[1], l_vAt[2]};
    const uint32_t l_oidSummon = SummonCreature(a_pEffect->GetString(0), l_pArea, l_vAt, l_vPlaced);
    // When the template cannot be loaded, no visual, event or feedback follows and object slot 1
    // is left as it was.
    if (l_oidSummon == kInvalid) {
        return 0;
    }
    // The value -1 means no visual. The visual is played at a location in the area, because at
    // this point the creature has not been added to it.
    if (a_pEffect->GetInteger(0) != -1) {
        CGameEffect* l_pVisual = Fresh(kVisual, CGameEffect::DURATION_INSTANT, l_pSummoner->m_idSelf);
        l_pVisual->SetInteger(0, a_pEffect->GetInteger(0));
        l_pArea->ApplyEffectAtLocation(l_pVisual, l_vPlaced[0], l_vPlaced[1], l_vPlaced[2],
                                       l_pSummoner->m_vOrientation[0], l_pSummoner->m_vOrientation[1],
                                       l_pSummoner->m_vOrientation[2]);
    }
    // The event holds the place in floats 0 to 2, the creature in object 0 and the effect's
    // integer 1 in integer 0.
    auto* l_pArrival = new CQDScriptEvent;
    for (int32_t i = 0; i < 3; ++i) {
        l_pArrival->SetFloat(i, l_vPlaced[i]);
    }
    l_pArrival->SetObject(0, l_oidSummon);
    l_pArrival->SetInteger(0, a_pEffect->GetInteger(1));
    // A delay from a saved effect is held to a day.
    const float l_fDelay = a_pEffect->GetFloat(3) > 0.0f ? std::min(a_pEffect->GetFloat(3), 86400.0f) : 0.0f;
    // Seconds become milliseconds: 2.5 is posted as 2500. The cap of a day gives 86,400,000, which
    // fits in 32 bits. Zero, negative and NaN delays all fail the test above and count as 0.
    Post(l_pSummoner->m_idSelf, l_pSummoner->m_idSelf, QD_AI_EVENT_SUMMON_ARRIVES, l_pArrival,
         static_cast<uint32_t>(l_fDelay * 1000.0f));
    a_pEffect->SetObjectID(1, l_oidSummon);
    SendFeedback(l_pSummoner, 154, l_oidSummon);
    return 0;
}

// The summon goes the way every dismissed summon goes: its actions end, the unsummon visual plays
// where it stands, its master is told, and it is destroyed.
int RemoveSummon(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect)
{
    // The creature is looked up by id, so a summon that no longer exists is simply passed over.
    if (CQDSCreature* l_pSummon = CreatureById(a_pEffect->GetObjectID(1))) {
        l_pSummon->Unsummon();
    }
    return 1;
}

// Puts the series into its starting state, with no creature on record. The loading flag is
// ignored, so values already in these slots are overwritten in that case too.
int ApplySummonSeries(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    if (a_pObject->GetArea() == nullptr) {
        return 1;
    }
    a_pEffect->SetInteger(1, -1);
    a_pEffect->SetObjectID(0, kInvalid);
    a_pEffect->SetInteger(2, 4);
    return 0;
}

// The current creature of a series is in object slot 0, unlike a single summon, which is in slot
// 1.
int RemoveSummonSeries(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect)
{
    if (CQDSCreature* l_pSummon = CreatureById(a_pEffect->GetObjectID(0))) {
        l_pSummon->Unsummon();
    }
    return 1;
}

// ---- Polymorph ----

int ApplyPolymorph(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // Three things refuse a polymorph: a dead or dying creature, except while loading; associate
    // types 7 and 8; and a locked polymorph already in force, which a new one may not replace.
    if ((a_bLoading == 0 && (l_pCreature->IsDead() || l_pCreature->IsDying())) || l_pCreature->m_nAssociateType == 7 ||
        l_pCreature->m_nAssociateType == 8 || (l_pCreature->m_bPolymorphed != 0 && l_pCreature->m_bPolymorphLocked != 0)) {
        return 1;
    }
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        CGameEffect* l_pOther = a_pObject->m_lstEffects[i];
        if (l_pOther->m_nType == kPolymorph && l_pOther->m_nId != a_pEffect->m_nId) {
            // Integer 1 tells RemovePolymorph that its first stage is already done. Without it the
            // removal would play the visual, put itself off for half a second and return 0, and
            // the old shape would still be in place when the new one is applied below.
            l_pOther->SetInteger(1, 1);
            a_pObject->RemoveEffectById(l_pOther->m_nId);
            // The removal changes the list being walked, so the loop must not go on.
            break;
        }
    }
    l_pCreature->ApplyPolymorph(a_pEffect->GetInteger(0), a_pEffect, a_bLoading);
    Icon(a_pObject, a_pEffect, 51, a_bLoading);
    // Set only now, because removing an earlier polymorph clears this flag.
    l_pCreature->m_bPolymorphLocked = a_pEffect->GetInteger(2) != 0 ? 1 : 0;
    SendPolymorphMessage(l_pCreature, 1, a_pEffect->GetInteger(2));
    return 0;
}

// Runs in two stages. The first call plays visual 85, tells the player, marks integer 1 and, for
// an unlocked polymorph, asks to expire again in half a second and returns 0. The second call
// finds the mark, ends the shape and returns 1. A locked polymorph (integer 2 not 0) does both
// stages in one call.
int RemovePolymorph(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // A dead creature that is destroyable and not under a player's control keeps its shape:
    // EndPolymorph is not called.
    if (l_pCreature->IsDead() && !l_pCreature->GetIsPlayerControlled() && l_pCreature->m_bDestroyable != 0) {
        return 1;
    }
    if (a_pEffect->GetInteger(1) == 0) {
        CGameEffect* l_pVisual = Fresh(kVisual, CGameEffect::DURATION_INSTANT, l_pCreature->m_idSelf);
        l_pVisual->SetInteger(0, 85);
        ApplyTo(l_pCreature, l_pVisual, 0);
        // Without this mark the next call would start the first stage over and the shape would
        // never end.
        a_pEffect->SetInteger(1, 1);
        a_pEffect->SetDurationType(CGameEffect::DURATION_TEMPORARY);
        SendPolymorphMessage(l_pCreature, 0, 0);
        if (a_pEffect->GetInteger(2) == 0) {
            // The duration in seconds and the 500 milliseconds below are the same half second and
            // have to be changed together.
            a_pEffect->m_fDuration = 0.5f;
            uint32_t l_nDay = 0;
            uint32_t l_nTime = 0;
            NowPlus(500, l_nDay, l_nTime);
            a_pEffect->SetExpiryTime(l_nDay, l_nTime);
            return 0;
        }
        a_pEffect->m_fDuration = 0.0f;
    }
    // The lock is lifted before the shape ends, so a later polymorph is not refused because of it.
    l_pCreature->m_bPolymorphLocked = 0;
    l_pCreature->EndPolymorph(a_pEffect);
    return 1;
}

// ---- Concealment ----

bool HasOtherConcealment(CQDSObject* a_pObject, const CGameEffect* a_pEffect, bool a_bSanctuaryOnly)
{
    // The effect being removed is left out, so the answer says whether some other concealment
    // outlasts it. With a_bSanctuaryOnly set, invisibility does not count.
    bool l_bFound = false;
    for (uint16_t l_nType : {kInvisibility, kSanctuary}) {
        if (a_bSanctuaryOnly && l_nType != kSanctuary) {
            continue;
        }
        ForOthers(a_pObject, a_pEffect, l_nType, [&](CGameEffect*) { l_bFound = true; });
    }
    return l_bFound;
}

// These two bits of a perception entry record how an observer fared against a sanctuary.
// ApplySanctuary sets one and clears the other, so an entry it has touched never holds both.
constexpr uint8_t kLostSight = 0x04;
constexpr uint8_t kSaved = 0x08;

// Every other creature of the target's area that has a perception entry for it.
template <class Visit>
void ForAreaObservers(CQDSCreature* a_pTarget, Visit a_visit)
{
    CQDSArea* l_pArea = a_pTarget->GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pObserver = CreatureById(l_pArea->m_aGameObjects[i]);
        if (l_pObserver == nullptr || l_pObserver == a_pTarget) {
            continue;
        }
        // The visitor gets the entry itself and not a copy, so writing its flags takes effect at
        // once. Observers that have no entry for the target are passed over.
        if (CQDSPerceptionEntry* l_pEntry = l_pObserver->GetPerceptionEntry(a_pTarget->m_idSelf)) {
            a_visit(l_pObserver, l_pEntry);
        }
    }
}

// Kinds 1 and 4 show icons 45 and 46. Another kind, such as the 2 that ApplyDarkness uses,
// conceals without an icon.
int ApplyInvisibility(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    SetConcealed(l_pCreature, true);
    if (a_pEffect->GetInteger(0) == 1 || a_pEffect->GetInteger(0) == 4) {
        Icon(a_pObject, a_pEffect, a_pEffect->GetInteger(0) == 1 ? 45 : 46, a_bLoading);
    }
    return 0;
}

// Concealment is shared by invisibility and sanctuary, so it is lifted only when no other effect
// of either type remains.
int RemoveInvisibility(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && !HasOtherConcealment(a_pObject, a_pEffect, false)) {
        SetConcealed(l_pCreature, false);
    }
    return 1;
}

// Each observer in the area that has an entry for the creature is sorted into one of two groups.
// If integer 5 is set it may roll a saving throw, with integer 4 passed to the roll, and a result
// of 1 lets it keep sight. Otherwise it loses sight of the creature.
int ApplySanctuary(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    // Outside an area there are no observers to sort, and the creature is not listed as concealed
    // either.
    if (l_pCreature->GetArea() == nullptr) {
        return 0;
    }
    const bool l_bSave = a_pEffect->GetInteger(5) != 0;
    ForAreaObservers(l_pCreature, [&](CQDSCreature* l_pObserver, CQDSPerceptionEntry* l_pEntry) {
        if (l_bSave && l_pObserver->SavingThrowRoll(3, static_cast<uint16_t>(a_pEffect->GetInteger(4)), 0,
                                                    l_pCreature->m_idSelf, 1, 0xffff, 0) == 1) {
            // Sets one bit and clears the other: flags 0x05 become 0x09 here, while the branch for
            // a lost observer would turn 0x09 into 0x05.
            l_pEntry->m_nFlags = static_cast<uint8_t>((l_pEntry->m_nFlags | kSaved) & ~kLostSight);
            return;
        }
        // An observer that loses sight also drops the actions it had aimed at the creature.
        l_pObserver->RemoveActionsAgainst(l_pCreature->m_idSelf);
        l_pEntry->m_nFlags = static_cast<uint8_t>((l_pEntry->m_nFlags | kLostSight) & ~kSaved);
    });
    SetConcealed(l_pCreature, true);
    // Icon 107 marks a sanctuary that allows no save, and 52 one that does.
    Icon(a_pObject, a_pEffect, a_pEffect->GetInteger(5) == 0 ? 107 : 52, a_bLoading);
    return 0;
}

int RemoveSanctuary(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // This asks about either kind of concealment; the test further down asks about sanctuary
    // alone.
    if (!HasOtherConcealment(a_pObject, a_pEffect, false)) {
        SetConcealed(l_pCreature, false);
    }
    // Observers that lost sight are gathered first and handled after the walk, so no perception
    // entry is removed while the walk is handing out pointers to entries.
    std::vector<CQDSCreature*> l_lstLost;
    ForAreaObservers(l_pCreature, [&](CQDSCreature* l_pObserver, CQDSPerceptionEntry* l_pEntry) {
        if ((l_pEntry->m_nFlags & kSaved) != 0) {
            l_pEntry->m_nFlags = static_cast<uint8_t>(l_pEntry->m_nFlags & ~(kSaved | kLostSight));
        } else if ((l_pEntry->m_nFlags & kLostSight) != 0) {
            l_lstLost.push_back(l_pObserver);
        }
    });
    // While another sanctuary lasts, these observers keep their entries and the lost-sight mark in
    // them. After the last one, the whole entry is removed, its flags included.
    if (!HasOtherConcealment(a_pObject, a_pEffect, true)) {
        for (CQDSCreature* l_pObserver : l_lstLost) {
            l_pObserver->RemovePerceptionEntry(l_pCreature->m_idSelf);
        }
    }
    return 1;
}

// ---- Sight and blindness ----

bool HasOther(CQDSObject* a_pObject, const CGameEffect* a_pEffect, uint16_t a_nType, int32_t a_nInteger0 = -1)
{
    bool l_bFound = false;
    ForOthers(a_pObject, a_pEffect, a_nType, [&](CGameEffect* l_pOther) {
        // The default of -1 accepts any effect of the type. RemoveDarkness passes 8 to ask for one
        // kind of blindness.
        l_bFound = l_bFound || a_nInteger0 < 0 || l_pOther->GetInteger(0) == a_nInteger0;
    });
    return l_bFound;
}

// Every darkness blindness becomes a suspended one.
void SuspendBlindness(CQDSCreature* a_pCreature)
{
    // Goes backwards because each round may remove one effect and add another. Removing an effect
    // can take more than one out of the list, so the index is checked again before it is used.
    for (int32_t i = a_pCreature->m_lstEffects.num - 1; i >= 0; --i) {
        if (i >= a_pCreature->m_lstEffects.num) {
            continue;
        }
        CGameEffect* l_pBlind = a_pCreature->m_lstEffects[i];
        // Blindness of kind 16 is left alone; these kinds of sight do not lift it.
        if (l_pBlind->m_nType != kBlindness || l_pBlind->GetInteger(0) != 8) {
            continue;
        }
        auto* l_pSuspended = new CGameEffect(1);
        // The fresh id is kept and put back after the copy. If the copy shared the old effect's
        // id, removing by that id could not tell the two apart.
        const uint64_t l_nNewId = l_pSuspended->m_nId;
        l_pSuspended->CopyEffect(l_pBlind, 0);
        l_pSuspended->m_nId = l_nNewId;
        l_pSuspended->m_nType = kSuspendedBlindness;
        // The copy is finished before this removal, since the original may not outlive it.
        a_pCreature->RemoveEffectById(l_pBlind->m_nId);
        ApplyTo(a_pCreature, l_pSuspended, 0);
    }
}

// Turns suspended blindness back into the real one. RemoveSight calls it once vision bits 0x02 and
// 0x04 are both clear; with either still set, ApplyBlindness would suspend kind 8 again at once.
void RestoreBlindness(CQDSCreature* a_pCreature)
{
    const bool l_bInArea = InDarknessArea(a_pCreature);
    for (int32_t i = a_pCreature->m_lstEffects.num - 1; i >= 0; --i) {
        if (i >= a_pCreature->m_lstEffects.num) {
            continue;
        }
        CGameEffect* l_pSuspended = a_pCreature->m_lstEffects[i];
        if (l_pSuspended->m_nType != kSuspendedBlindness) {
            continue;
        }
        CGameEffect* l_pBlind = nullptr;
        // Kind 8 returns only if the creature still stands in a darkness area. Otherwise the
        // suspended effect is removed and nothing replaces it.
        if (l_pSuspended->GetInteger(0) != 8 || l_bInArea) {
            l_pBlind = new CGameEffect(0);
            l_pBlind->CopyEffect(l_pSuspended, 0);
            l_pBlind->m_nType = kBlindness;
        }
        a_pCreature->RemoveEffectById(l_pSuspended->m_nId);
        if (l_pBlind != nullptr) {
            ApplyTo(a_pCreature, l_pBlind, 0);
        }
    }
}

// Each type owns one bit of m_nVisionFlags: keen 0x01, dark 0x02, and 0x04 for the remaining type
// registered here, kClearSight. The last two also suspend darkness blindness; keen sight does not.
int ApplySight(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    switch (a_pEffect->m_nType) {
    case kKeenSight:
        l_pCreature->m_nVisionFlags |= 0x01;
        Icon(a_pObject, a_pEffect, 54, a_bLoading);
        break;
    case kDarkSight:
        ApplyPreset(a_pObject, a_pEffect, 3, a_bLoading);
        l_pCreature->m_nVisionFlags |= 0x02;
        SuspendBlindness(l_pCreature);
        break;
    default:
        l_pCreature->m_nVisionFlags |= 0x04;
        Icon(a_pObject, a_pEffect, 53, a_bLoading);
        SuspendBlindness(l_pCreature);
        break;
    }
    return 0;
}

int RemoveSight(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // Must match the bits that ApplySight sets for the same types.
    const uint8_t l_nFlag = a_pEffect->m_nType == kKeenSight ? 0x01 : a_pEffect->m_nType == kDarkSight ? 0x02 : 0x04;
    // The bit stays as long as another effect of the same type is present.
    if (!HasOther(a_pObject, a_pEffect, a_pEffect->m_nType)) {
        l_pCreature->m_nVisionFlags = static_cast<uint8_t>(l_pCreature->m_nVisionFlags & ~l_nFlag);
    }
    // Blindness comes back only when neither 0x02 nor 0x04 is left. With flags 0x07, losing dark
    // sight leaves 0x05, and since 0x04 is still set nothing is restored.
    if (l_nFlag != 0x01 && (l_pCreature->m_nVisionFlags & 0x06) == 0) {
        RestoreBlindness(l_pCreature);
    }
    return 1;
}

// The two kinds accepted, 8 and 16, are also the vision bits they set. Apart from the bit, the
// blindness is made of derived effects: a miss chance, preset visual 4 and visual 5.
int ApplyBlindness(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    const int32_t l_nKind = a_pEffect->GetInteger(0);
    // Only kind 16 is tested for immunity, while a plot object refuses both kinds.
    if ((l_nKind != 16 && l_nKind != 8) || (l_nKind == 16 && Immune(a_pObject, a_pEffect, 7, 139)) || Plot(a_pObject)) {
        return 1;
    }
    // A creature with dark or clear sight is not blinded by kind 8. The effect changes its own
    // type instead of being replaced, so RestoreBlindness can find it later.
    if (l_nKind == 8 && (l_pCreature->m_nVisionFlags & 0x06) != 0) {
        a_pEffect->m_nType = kSuspendedBlindness;
        Icon(a_pObject, a_pEffect, 10, a_bLoading);
        return 0;
    }
    CGameEffect* l_pMiss = Derived(a_pEffect, kMissChance);
    l_pMiss->SetInteger(0, 50);
    // Integer 1 of the miss chance tells darkness (1) from other blindness (0).
    l_pMiss->SetInteger(1, l_nKind == 8 ? 1 : 0);
    ApplyTo(a_pObject, l_pMiss, a_bLoading);
    ApplyPreset(a_pObject, a_pEffect, 4, a_bLoading);
    CGameEffect* l_pVisual = Derived(a_pEffect, kVisual);
    l_pVisual->SetInteger(0, 5);
    ApplyTo(a_pObject, l_pVisual, a_bLoading);
    // The kind is ORed in as a bit: flags 0x01 with kind 16 give 0x11.
    l_pCreature->m_nVisionFlags = static_cast<uint8_t>(l_pCreature->m_nVisionFlags | l_nKind);
    Icon(a_pObject, a_pEffect, 10, a_bLoading);
    return 0;
}

int RemoveBlindness(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // Clears this effect's bit, then adds back the bits of the blindness effects that remain. With
    // flags 0x18 and a second kind 16 effect present, removing the first ends at 0x18 again;
    // without it, at 0x08.
    uint8_t l_nFlags = static_cast<uint8_t>(l_pCreature->m_nVisionFlags & ~(a_pEffect->GetInteger(0) & 0xff));
    ForOthers(a_pObject, a_pEffect, kBlindness,
              [&](CGameEffect* l_pOther) { l_nFlags = static_cast<uint8_t>(l_nFlags | l_pOther->GetInteger(0)); });
    l_pCreature->m_nVisionFlags = l_nFlags;
    return 1;
}

// Darkness acts through derived effects: an invisibility of kind 2, which has no icon, and then
// either real or suspended blindness. DMs are left untouched; a creature without stats is not
// treated as a DM.
int ApplyDarkness(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || (l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsDM != 0)) {
        return 0;
    }
    CGameEffect* l_pInvisibility = Derived(a_pEffect, kInvisibility);
    l_pInvisibility->SetInteger(0, 2);
    l_pInvisibility->SetInteger(1, 28);
    ApplyTo(a_pObject, l_pInvisibility, a_bLoading);
    // The mask takes in 0x02, 0x04 and also 0x20. Such a creature gets suspended blindness, not
    // the real one, and neither bit 0x08 nor icon 47.
    if ((l_pCreature->m_nVisionFlags & 0x26) != 0) {
        CGameEffect* l_pSuspended = Derived(a_pEffect, kSuspendedBlindness);
        l_pSuspended->SetInteger(0, 8);
        ApplyTo(a_pObject, l_pSuspended, a_bLoading);
        return 0;
    }
    // Setting this bit early does not disturb ApplyBlindness below, which tests only 0x02 and
    // 0x04.
    l_pCreature->m_nVisionFlags |= 0x08;
    CGameEffect* l_pBlind = Derived(a_pEffect, kBlindness);
    l_pBlind->SetInteger(0, 8);
    ApplyTo(a_pObject, l_pBlind, a_bLoading);
    Icon(a_pObject, a_pEffect, 47, a_bLoading);
    return 0;
}

// The derived effects have handlers of their own, so only the vision bit is looked after here. It
// is kept while a blindness of kind 8 remains.
int RemoveDarkness(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && !HasOther(a_pObject, a_pEffect, kBlindness, 8)) {
        l_pCreature->m_nVisionFlags = static_cast<uint8_t>(l_pCreature->m_nVisionFlags & ~0x08);
    }
    return 1;
}

// Shows icon 10 and does nothing else. The effect mainly waits in the list, with its type as the
// mark that RestoreBlindness looks for.
int ApplySuspendedBlindness(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    Icon(a_pObject, a_pEffect, 10, a_bLoading);
    return 0;
}

// ---- Client-visible states ----

int ApplyStateValue(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // The latest effect applied wins, overwriting the value of an earlier one.
    l_pCreature->m_nStateValue = a_pEffect->GetInteger(0);
    return 0;
}

// The value goes back to that of the first other effect ForOthers visits, or to 0 when none is
// left. With 3 and 5 remaining, visited in that order, the result is 3.
int RemoveStateValue(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        int32_t l_nValue = 0;
        bool l_bFirst = true;
        ForOthers(a_pObject, a_pEffect, kStateValue, [&](CGameEffect* l_pOther) {
            if (l_bFirst) {
                l_nValue = l_pOther->GetInteger(0);
                l_bFirst = false;
            }
        });
        l_pCreature->m_nStateValue = l_nValue;
    }
    return 1;
}

int ApplyStateFlag(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    // These refusals come before the creature test, so a dead or plot object of another type gives
    // 1 as well, not 0.
    if (Dead(a_pObject, a_bLoading) || Plot(a_pObject)) {
        return 1;
    }
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    l_pCreature->m_bStateFlag = 1;
    Icon(a_pObject, a_pEffect, 38, a_bLoading);
    return 0;
}

// The flag stays 1 while another effect of this type is present.
int RemoveStateFlag(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->m_bStateFlag = HasOther(a_pObject, a_pEffect, kStateFlag) ? 1 : 0;
    }
    return 1;
}

// Used for types whose own apply handler leaves nothing on the object that must be undone.
int RemoveNothing(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/)
{
    return 1;
}

}  // namespace gameeffect_visual

// ---- What the visual, summoning, polymorph and concealment effects do outside the effect list ----

namespace gameeffect_handlers {

// Players whose creature stands within 47 units of a played visual see it.
constexpr float kVisualRangeSquared = 47.0f * 47.0f;
constexpr int32_t kSpellDarkness = 36;
constexpr int32_t kSpellDeeperDarkness = 345;

// Does nothing when the target is in no area. Distance is measured to the target even for a miss,
// so the impact point has no say in who gets the message.
void SendVisualEffect(CQDSObject* a_pTarget, CGameEffect* a_pEffect, uint32_t a_oidSource, uint8_t a_nImpactKind,
                      const float* a_vImpact)
{
    CServerTavApp* l_pApp = App();
    CQDSArea* l_pArea = a_pTarget->GetArea();
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pArea == nullptr || l_pWriter == nullptr) {
        return;
    }
    // A miss names no target: the impact point says where it went.
    const uint32_t l_oidTarget = a_pEffect->GetInteger(2) == 1 ? kInvalid : a_pTarget->m_idSelf;
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pWatcher = l_pApp->GetCreatureById(l_pArea->m_aGameObjects[i]);
        CQDSPlayer* l_pPlayer = l_pWatcher != nullptr ? l_pApp->GetPlayerByObjectId(l_pWatcher->m_idSelf) : nullptr;
        if (l_pPlayer == nullptr) {
            continue;
        }
        // Height counts too. Offsets of 30, 36 and 0 give 2196, within 2209, so that player sees
        // the visual; 30, 37 and 0 give 2269 and do not.
        float l_fSquared = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const float l_fD = l_pWatcher->m_vPosition[j] - a_pTarget->m_vPosition[j];
            l_fSquared += l_fD * l_fD;
        }
        if (l_fSquared <= kVisualRangeSquared) {
            l_pWriter->SendVisualEffect(static_cast<uint32_t>(l_pPlayer->m_nPlayerId),
                                        static_cast<uint16_t>(a_pEffect->GetInteger(0)), l_oidTarget, a_oidSource,
                                        static_cast<uint8_t>(a_pEffect->GetInteger(1)), a_nImpactKind, a_vImpact,
                                        a_pEffect->m_fDuration);
        }
    }
}

// Creates the creature and picks its place but does not add it to the area; the caller has to see
// to its arrival. If the template fails to load, the creature is deleted, r_vPlaced stays
// untouched and kInvalid comes back.
uint32_t SummonCreature(const CTavString& a_sTemplate, CQDSArea* a_pArea, const float* a_vAt, float* r_vPlaced)
{
    auto* l_pCreature = new CQDSCreature(kInvalid, 1);
    if (l_pCreature->LoadFromTemplate(a_sTemplate) == 0) {
        delete l_pCreature;
        return kInvalid;
    }
    for (int i = 0; i < 3; ++i) {
        r_vPlaced[i] = a_vAt[i];
    }
    float l_vFound[3] = {0.0f, 0.0f, 0.0f};
    // Looks for walkable ground within 20 units. When none is found, the wanted point copied above
    // stands.
    if (a_pArea->FindNearestWalkablePoint(a_vAt, 20.0f, l_vFound) != 0) {
        r_vPlaced[0] = l_vFound[0];
        r_vPlaced[1] = l_vFound[1];
        r_vPlaced[2] = a_pArea->ComputeHeight(l_vFound[0], l_vFound[1], l_vFound[2]);
    }
    // Only the id leaves this function; from here on the creature is reached by looking it up.
    return l_pCreature->m_idSelf;
}

// Keeps the creature's id in the module's list at most once, so concealing twice needs just one
// lifting. That is why callers must first check for other concealment before they pass false.
void SetConcealed(CQDSCreature* a_pCreature, bool a_bConcealed)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return;
    }
    CTavArrayList<uint32_t>& r_list = l_pModule->m_aEffectCreatures;
    const bool l_bListed = r_list.Contains(a_pCreature->m_idSelf) != 0;
    if (a_bConcealed && !l_bListed) {
        r_list.Add(a_pCreature->m_idSelf);
    } else if (!a_bConcealed && l_bListed) {
        r_list.Remove(a_pCreature->m_idSelf);
    }
}

// Goes by the spell id of the zones the creature is in, which CreateAreaOfEffect copies from the
// effect. Ids that no longer resolve, or that belong to something other than a zone, are skipped.
bool InDarknessArea(CQDSCreature* a_pCreature)
{
    for (int32_t i = 0; i < a_pCreature->m_aContainingObjects.num; ++i) {
        CQDSObject* l_pObject = ObjectById(a_pCreature->m_aContainingObjects[i]);
        CQDSAreaOfEffectObject* l_pZone = l_pObject != nullptr ? l_pObject->AsServerAreaOfEffectObject() : nullptr;
        if (l_pZone != nullptr &&
            (l_pZone->GetCurrentSpellId() == kSpellDarkness || l_pZone->GetCurrentSpellId() == kSpellDeeperDarkness)) {
            return true;
        }
    }
    return false;
}

// Goes to the player of this creature alone; creatures without a player send nothing. a_nChanged
// is 1 when a shape is taken on and 0 when it ends.
void SendPolymorphMessage(CQDSCreature* a_pCreature, int32_t a_nChanged, int32_t a_nLocked)
{
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf) : nullptr;
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pPlayer != nullptr && l_pWriter != nullptr) {
        l_pWriter->SendPolymorphState(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_pCreature->m_idSelf,
                                      a_nChanged, a_nLocked);
    }
}

// An unknown race, or rules that are not loaded, counts as lacking the feat, so ApplyRacialSight
// then adds no visual.
bool RaceHasFeat(int32_t a_nRace, uint16_t a_nFeat)
{
    if (g_pRules == nullptr || a_nRace < 0 || a_nRace >= g_pRules->m_nNumRaces || g_pRules->m_lstRaces == nullptr) {
        return false;
    }
    return g_pRules->m_lstRaces[a_nRace].IsRacialFeat(a_nFeat) != 0;
}

}  // namespace gameeffect_handlers

// ApplyVisual relies on this letter: 'F' and 'P' are sent once and never kept on the object.
char CQDSEffectListHandler::GetVisualType(int32_t a_nVisual)
{
    return gameeffect_handlers::TableLetter("visualeffects", a_nVisual, "Type_FD");
}

// Builds the zone fully (creator, type, scripts, spell, linked creature) before adding it to the
// creature's area, so it does not enter half set up. The returned id is what the effect keeps.
uint32_t CQDSEffectListHandler::CreateAreaOfEffect(CQDSCreature* a_pCreature, CGameEffect* a_pEffect)
{
    auto* l_pZone = new CQDSAreaOfEffectObject(QD_OBJECT_INVALID, 1);
    uint32_t l_oidCreator = a_pEffect->m_oidCreator;
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDGameObject* l_pCreator = l_pApp != nullptr ? l_pApp->GetGameObject(l_oidCreator) : nullptr;
    // A creator that is found but is not a server object is replaced by the invalid id. One that
    // is not found keeps its id.
    if (l_pCreator != nullptr && l_pCreator->AsServerObject() == nullptr) {
        l_oidCreator = QD_OBJECT_INVALID;
    }
    l_pZone->SetCreator(l_oidCreator);
    l_pZone->LoadEffect(a_pEffect->GetInteger(0) & 0xff);
    const int l_aSlots[3] = {CQDSAreaOfEffectObject::SCRIPT_ENTER, CQDSAreaOfEffectObject::SCRIPT_HEARTBEAT,
                             CQDSAreaOfEffectObject::SCRIPT_EXIT};
    // Strings 0, 1 and 2 are the enter, heartbeat and exit scripts. An empty string leaves that
    // slot as LoadEffect set it, so this loop has to come after LoadEffect.
    for (int i = 0; i < 3; ++i) {
        if (!a_pEffect->GetString(i).IsEmpty()) {
            l_pZone->SetScript(l_aSlots[i], a_pEffect->GetString(i));
        }
    }
    l_pZone->SetCurrentSpellId(a_pEffect->m_nSpellId);
    l_pZone->SetLinkedObject(a_pCreature->m_idSelf);
    l_pZone->AddToArea(a_pCreature->GetArea(), a_pCreature->m_vPosition[0], a_pCreature->m_vPosition[1],
                       a_pCreature->m_vPosition[2], 1);
    return l_pZone->m_idSelf;
}

// Ties each effect type to its apply and remove handler. The derived effects made above depend on
// these pairs, since a derived blindness or icon is applied as an effect of its own type.
void CQDSEffectListHandler::RegisterVisualEffectHandlers()
{
    using namespace gameeffect_visual;
    RegisterEffectHandlers(kVisual, &ApplyVisual, &RemoveVisual);
    RegisterEffectHandlers(32, &ApplyBeam, &RemoveNothing);
    RegisterEffectHandlers(54, &ApplyCreatureVisual, &RemoveNothing);
    RegisterEffectHandlers(kPresetVisual, &ApplyPresetVisual, &RemoveNothing);
    RegisterEffectHandlers(68, &ApplyRacialSight, &RemoveNothing);
    RegisterEffectHandlers(kIcon, &ApplyEffectIcon, &RemoveEffectIcon);
    // A link has no remove handler: ApplyLink passes its members to the object and keeps nothing
    // that would need undoing.
    RegisterEffectHandlers(40, &ApplyLink, nullptr);
    RegisterEffectHandlers(31, &ApplyAreaOfEffect, &RemoveAreaOfEffect);
    RegisterEffectHandlers(kSummon, &ApplySummon, &RemoveSummon);
    RegisterEffectHandlers(85, &ApplySummonSeries, &RemoveSummonSeries);
    RegisterEffectHandlers(kPolymorph, &ApplyPolymorph, &RemovePolymorph);
    RegisterEffectHandlers(kInvisibility, &ApplyInvisibility, &RemoveInvisibility);
    RegisterEffectHandlers(kSanctuary, &ApplySanctuary, &RemoveSanctuary);
    // The three sight types share one pair of handlers, which tell them apart by m_nType.
    RegisterEffectHandlers(kKeenSight, &ApplySight, &RemoveSight);
    RegisterEffectHandlers(kDarkSight, &ApplySight, &RemoveSight);
    RegisterEffectHandlers(kClearSight, &ApplySight, &RemoveSight);
    RegisterEffectHandlers(kBlindness, &ApplyBlindness, &RemoveBlindness);
    RegisterEffectHandlers(74, &ApplyDarkness, &RemoveDarkness);
    RegisterEffectHandlers(kSuspendedBlindness, &ApplySuspendedBlindness, &RemoveNothing);
    RegisterEffectHandlers(kStateValue, &ApplyStateValue, &RemoveStateValue);
    RegisterEffectHandlers(kStateFlag, &ApplyStateFlag, &RemoveStateFlag);
}

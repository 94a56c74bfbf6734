// How a creature regards other objects: its master and associates, player characters under the
// area's player-versus-player setting, the faction table, a player character's own standings, and
// the personal adjustments that fade over three minutes.
#include <algorithm>
#include <cmath>

#include "gamerules/qdworldtimer.h"
#include "qdscreature_relations.h"
#include "qdscreatureinternal.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"

namespace qdscreature_reputation {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

// A decaying adjustment loses its weight linearly over this many milliseconds, whatever its own
// duration.
constexpr int32_t kRepDecayMilliseconds = 180000;

// Null when there is no server; the callers below test for that and fall back or do nothing.
CQDSFactionManager* ReputationFactions()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

// Reads the flag in the stats, which is separate from the creature's own m_bPlayerCharacter.
// AddPersonalReputation checks both.
bool RepStatsSayPlayerCharacter(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0;
}

// True for a creature without a master and for the two game master kinds, which are judged by
// their own standing even though they have one. Other associates are judged through their master.
bool RepAnswersForItself(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_oidMaster == QD_OBJECT_INVALID ||
           a_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER ||
           a_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER_OTHER;
}

// The standing list's entry for the faction; false when there is no list or the faction lies
// outside it.
bool RepListEntry(const CQDSCreature* a_pCreature, int32_t a_nFactionId, int32_t& r_nValue)
{
    const CTavArrayList<int32_t>* l_pList = a_pCreature->m_pReputation.get();
    // Faction ids start at 1 and the list at 0, so faction 1 is entry 0 and a list of five covers
    // factions 1 to 5. Faction 0 and negative ids are outside it.
    if (l_pList == nullptr || a_nFactionId < 1 || a_nFactionId > l_pList->num) {
        return false;
    }
    r_nValue = (*l_pList)[a_nFactionId - 1];
    return true;
}

// Lets each caller decide what a missing standing means: GetPVPReputation uses 100 for creatures
// and 50 for other objects, GetFactionReputation uses -1.
int32_t RepListEntryOr(const CQDSCreature* a_pCreature, int32_t a_nFactionId, int32_t a_nDefault)
{
    int32_t l_nValue = a_nDefault;
    return RepListEntry(a_pCreature, a_nFactionId, l_nValue) ? l_nValue : a_nDefault;
}

// How the second faction regards the first. Without a faction manager the answer is a middling 50.
int32_t RepTableReputation(int32_t a_nOfFaction, int32_t a_nByFaction)
{
    CQDSFactionManager* l_pManager = ReputationFactions();
    return l_pManager != nullptr ? l_pManager->GetReputation(a_nOfFaction, a_nByFaction) : 50;
}

// Types other than creatures for which a player character's standing list is consulted. Any other
// object gets a flat 50 in GetPVPReputation.
bool RepIsFactionObjectType(uint8_t a_nType)
{
    return a_nType == QD_OBJECT_TYPE_TRIGGER || a_nType == QD_OBJECT_TYPE_PLACEABLE || a_nType == QD_OBJECT_TYPE_DOOR ||
           a_nType == QD_OBJECT_TYPE_ENCOUNTER;
}

}  // namespace qdscreature_reputation

using namespace qdscreature_reputation;

// Whole days count too, so an entry made yesterday is not taken for a fresh one.
uint32_t qdscreature_relations::WorldMillisecondsSince(uint32_t a_nDay, uint32_t a_nTime)
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    // An age of 0 means "just now", so without a timer invitations and reputation entries do not
    // expire by time.
    if (l_pTimer == nullptr) {
        return 0;
    }
    uint32_t l_nNowDay = 0;
    uint32_t l_nNowTime = 0;
    l_pTimer->GetWorldTime(&l_nNowDay, &l_nNowTime);
    uint32_t l_nDays = 0;
    uint32_t l_nMilliseconds = 0;
    if (l_pTimer->GetTimeDifference(l_nNowDay, l_nNowTime, a_nDay, a_nTime, &l_nDays, &l_nMilliseconds) != 0) {
        return 0;
    }
    // The days are widened to 64 bits before the multiplication, since a 32-bit count of
    // milliseconds overflows after about 49.7 days of 24 hours.
    const uint64_t l_nTotal = static_cast<uint64_t>(l_nDays) * l_pTimer->GetMillisecondsPerDay() + l_nMilliseconds;
    // Capped instead of wrapped, so a very old entry stays very old. A wrapped value could look
    // fresh and bring an expired entry back to life.
    return l_nTotal > 0xffffffffull ? 0xffffffffu : static_cast<uint32_t>(l_nTotal);
}

void qdscreature_relations::WorldNow(uint32_t& r_nDay, uint32_t& r_nTime)
{
    r_nDay = 0;
    r_nTime = 0;
    CServerTavApp* l_pApp = App();
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        l_pTimer->GetWorldTime(&r_nDay, &r_nTime);
    }
}

namespace qdscreature_reputation {

// An entry is gone once its age passes its own duration: 90 seconds still counts at 90000 ms and
// is gone at 90001. The age is handed back so the caller can weigh a surviving entry without
// reading the clock again. Doubles are used because a long duration in milliseconds does not fit
// 32 bits.
bool RepDecayedAway(const CQDSPersonalReputation& a_entry, uint32_t& r_nElapsed)
{
    r_nElapsed = qdscreature_relations::WorldMillisecondsSince(a_entry.m_nDay, a_entry.m_nTimeOfDay);
    const double l_fLimit = static_cast<double>(static_cast<int32_t>(a_entry.m_fDuration)) * 1000.0;
    return static_cast<double>(r_nElapsed) > l_fLimit;
}

}  // namespace qdscreature_reputation

// Picks a base standing towards the object and adds this creature's personal adjustment, which can
// carry the result outside 0 to 100. The order of the tests matters: master and own associates
// first, then creatures that answer for themselves, then associates, which ask their master.
// a_bOwnFaction makes an associate use its own standing instead.
int32_t CQDSCreature::GetPVPReputation(uint32_t a_oidObject, int32_t a_nFactionId, int32_t a_bOwnFaction)
{
    CQDSCreature* l_pOther = CreatureById(a_oidObject);
    // Master and associate regard each other at a full 100, and personal adjustments are not even
    // looked at.
    if ((m_oidMaster != QD_OBJECT_INVALID && a_oidObject == m_oidMaster) ||
        (l_pOther != nullptr && l_pOther->m_oidMaster == m_idSelf)) {
        return 100;
    }
    const int32_t l_nAdjustment = GetPersonalReputationAdjustment(a_oidObject);
    if (RepAnswersForItself(this)) {
        // A non-player's view is that of its faction, so all its members share the same base from
        // the table.
        if (!RepStatsSayPlayerCharacter(this)) {
            return RepTableReputation(a_nFactionId, GetFactionId()) + l_nAdjustment;
        }
        if (l_pOther != nullptr && RepStatsSayPlayerCharacter(l_pOther)) {
            CQDSArea* l_pArea = GetArea();
            if (l_pArea == nullptr) {
                Log(CTavString("CQDSCreature::GetPVPReputation - Cannot get creature's area\n"));
                return 50 + l_nAdjustment;
            }
            // Between two player characters, a setting of 0 for the area or a shared faction gives
            // 100. Otherwise the like flag decides: 50 when liked or not listed, 0 when disliked.
            if (l_pArea->GetPVPSetting() == 0 || l_pOther->GetFactionId() == GetFactionId()) {
                return 100 + l_nAdjustment;
            }
            return (GetPVPListFlag(a_oidObject) != 0 ? 50 : 0) + l_nAdjustment;
        }
        if (l_pOther != nullptr) {
            // Another creature's associate is judged as its master would be, so a player's
            // companion is treated under the player-versus-player rules above. The call repeats
            // until it reaches a creature that answers for itself.
            if (!RepAnswersForItself(l_pOther)) {
                return GetPVPReputation(l_pOther->m_oidMaster, a_nFactionId, 0) + l_nAdjustment;
            }
            return RepListEntryOr(this, a_nFactionId, 100) + l_nAdjustment;
        }
        CServerTavApp* l_pApp = App();
        CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
        if (l_pObject != nullptr && RepIsFactionObjectType(l_pObject->m_nObjectType)) {
            return RepListEntryOr(this, a_nFactionId, 50) + l_nAdjustment;
        }
        return 50 + l_nAdjustment;
    }
    // The faction the associate had originally, for the cases where its master's view is not used
    // or cannot be had.
    const int32_t l_nHome = m_pStats != nullptr ? m_pStats->m_nOriginalFactionId : 0;
    if (a_bOwnFaction != 0) {
        if (RepStatsSayPlayerCharacter(this)) {
            return RepListEntryOr(this, a_nFactionId, 50) + l_nAdjustment;
        }
        return RepTableReputation(a_nFactionId, l_nHome) + l_nAdjustment;
    }
    if (CQDSCreature* l_pMaster = CreatureById(m_oidMaster)) {
        // The associate sees the object as its master does, shifted by its own grudges. The 0 lets
        // a master that is itself an associate pass the question further up.
        return l_pMaster->GetPVPReputation(a_oidObject, a_nFactionId, 0) + l_nAdjustment;
    }
    // The master no longer resolves, so the original faction's view stands in.
    return RepTableReputation(a_nFactionId, l_nHome) + l_nAdjustment;
}

// For a player character or possessed familiar this changes its own standing list. For anyone else
// it changes the shared table, and with it the view of the creature's entire faction.
void CQDSCreature::AdjustReputation(int32_t a_nFactionId, int32_t a_nAmount)
{
    CQDSFactionManager* l_pManager = ReputationFactions();
    if (l_pManager == nullptr || a_nFactionId < 1 || l_pManager->GetFaction(a_nFactionId) == nullptr) {
        Log(CTavString("CQDSCreature::AdjustReputation - received invalid NPC Faction Id\n"));
        return;
    }
    if (m_bPlayerCharacter != 0 || GetIsPossessedFamiliar()) {
        if (m_pReputation == nullptr) {
            Log(CTavString("CQDSCreature: m_pReputation was NULL\n"));
            return;
        }
        if (a_nFactionId <= m_pReputation->num) {
            int32_t& r_nValue = (*m_pReputation)[a_nFactionId - 1];
            // Clamped to the scale: 95 raised by 10 becomes 100, not 105.
            r_nValue = std::clamp(r_nValue + a_nAmount, 0, 100);
        }
        return;
    }
    const int32_t l_nOwn = GetFactionId();
    // A faction's regard for itself is left alone. GetReputation takes the regarded faction first,
    // while SetReputation takes the regarding one first, so the swapped arguments address the same
    // pair.
    if (a_nFactionId != l_nOwn) {
        l_pManager->SetReputation(l_nOwn, a_nFactionId, l_pManager->GetReputation(a_nFactionId, l_nOwn) + a_nAmount);
    }
}

// A creature with a master reports the master's value, a player character its own list and any
// other creature the table. The result is -1 when there is no standing to report. Personal entries
// about members of the faction can then lower it.
int32_t CQDSCreature::GetFactionReputation(int32_t a_nFactionId)
{
    int32_t l_nValue = -1;
    if (m_oidMaster != QD_OBJECT_INVALID) {
        CQDSCreature* l_pMaster = CreatureById(m_oidMaster);
        l_nValue = l_pMaster != nullptr ? l_pMaster->GetFactionReputation(a_nFactionId) : -1;
    } else if (m_bPlayerCharacter != 0) {
        l_nValue = RepListEntryOr(this, a_nFactionId, -1);
    } else if (CQDSFactionManager* l_pManager = ReputationFactions()) {
        l_nValue = l_pManager->GetReputation(a_nFactionId, GetFactionId());
    }
    int32_t l_nLowest = 100;
    bool l_bAny = false;
    for (int32_t i = 0; i < m_lstPersonalReputation.num; ++i) {
        CQDSCreature* l_pAbout = CreatureById(m_lstPersonalReputation[i].m_oidObject);
        if (l_pAbout != nullptr && l_pAbout->GetFactionId() == a_nFactionId) {
            l_nLowest = std::min(l_nLowest, m_lstPersonalReputation[i].m_nAmount);
            l_bAny = true;
        }
    }
    // The worst personal entry sets a ceiling of 100 plus its amount. With a standing of 80 and
    // entries of -30 and -60 the ceiling is 40, so 40 is returned. Positive amounts put the
    // ceiling above 100 and change nothing. Amounts count in full here, without fading.
    return l_bAny ? std::min(l_nValue, l_nLowest + 100) : l_nValue;
}

void CQDSCreature::SetFactionReputation(int32_t a_nFactionId, int32_t a_nValue)
{
    const int32_t l_nValue = std::clamp(a_nValue, 0, 100);
    if (m_bPlayerCharacter != 0) {
        if (m_pReputation != nullptr && a_nFactionId >= 1 && a_nFactionId <= m_pReputation->num) {
            (*m_pReputation)[a_nFactionId - 1] = l_nValue;
        }
    } else if (CQDSFactionManager* l_pManager = ReputationFactions()) {
        l_pManager->SetReputation(GetFactionId(), a_nFactionId, l_nValue);
    }
    // Personal entries about members of the faction are dropped, or they would go on lowering what
    // GetFactionReputation reports after the new value is set. Entries whose object no longer
    // resolves stay until UpdatePersonalReputation removes them.
    for (int32_t i = m_lstPersonalReputation.num - 1; i >= 0; --i) {
        CQDSCreature* l_pAbout = CreatureById(m_lstPersonalReputation[i].m_oidObject);
        if (l_pAbout != nullptr && l_pAbout->GetFactionId() == a_nFactionId) {
            m_lstPersonalReputation.RemoveAt(i);
        }
    }
}

void CQDSCreature::AddPersonalReputation(uint32_t a_oidObject, int32_t a_nAmount, int32_t a_bDecays, float a_fDuration)
{
    CQDSCreature* l_pOther = CreatureById(a_oidObject);
    // Entries are kept only about masterless non-player creatures of another faction.
    // RemovePersonalReputation relies on this when it decides whose list to search.
    if (l_pOther == nullptr || l_pOther->m_bPlayerCharacter != 0 || RepStatsSayPlayerCharacter(l_pOther) ||
        l_pOther->m_oidMaster != QD_OBJECT_INVALID || l_pOther->GetFactionId() == GetFactionId()) {
        return;
    }
    // The duration is cut to whole seconds, so 12.7 becomes 12, and a value that is not finite
    // becomes 0. The limit of two billion keeps the conversion to int32_t in RepDecayedAway within
    // range.
    CQDSPersonalReputation l_entry;
    l_entry.m_oidObject = a_oidObject;
    l_entry.m_nAmount = a_nAmount;
    l_entry.m_bDecays = a_bDecays != 0 ? 1 : 0;
    // Lifetimes are whole seconds; a fraction would not survive the file either.
    l_entry.m_fDuration = std::isfinite(a_fDuration) ? std::trunc(std::clamp(a_fDuration, -2.0e9f, 2.0e9f)) : 0.0f;
    qdscreature_relations::WorldNow(l_entry.m_nDay, l_entry.m_nTimeOfDay);
    // Earlier entries about the same object stay, and GetPersonalReputationAdjustment adds them
    // together, each fading from its own start.
    m_lstPersonalReputation.Add(l_entry);
}

void CQDSCreature::RemovePersonalReputation(uint32_t a_oidObject)
{
    CQDSCreature* l_pHolder = this;
    uint32_t l_oidAbout = a_oidObject;
    CQDSCreature* l_pOther = CreatureById(a_oidObject);
    // A non-player holds no entries about a player character, because AddPersonalReputation
    // refuses them. The grudge between the two lies in the player's list, so holder and subject
    // are swapped.
    if (l_pOther != nullptr && l_pOther->m_bPlayerCharacter != 0 && m_bPlayerCharacter == 0) {
        l_pHolder = l_pOther;
        l_oidAbout = m_idSelf;
    }
    CTavArrayList<CQDSPersonalReputation>& r_list = l_pHolder->m_lstPersonalReputation;
    for (int32_t i = r_list.num - 1; i >= 0; --i) {
        if (r_list[i].m_oidObject == l_oidAbout) {
            r_list.RemoveAt(i);
        }
    }
}

// Sums the entries about the object and about its master, so a grudge against a creature extends
// to its associates. Fading entries count for less as they age, and expired ones are removed
// during the sum, so this query can change the list.
int32_t CQDSCreature::GetPersonalReputationAdjustment(uint32_t a_oidObject)
{
    CQDSCreature* l_pOther = CreatureById(a_oidObject);
    if (l_pOther == nullptr || m_lstPersonalReputation.num == 0) {
        return 0;
    }
    const uint32_t l_oidMaster = l_pOther->m_oidMaster;
    // A creature this one dominates is not held to old grudges while the domination lasts.
    if (l_oidMaster == m_idSelf && l_pOther->m_nAssociateType == ASSOCIATE_DOMINATED_BY_PLAYER) {
        return 0;
    }
    int32_t l_nSum = 0;
    for (int32_t i = m_lstPersonalReputation.num - 1; i >= 0; --i) {
        // A copy, because RemoveAt below may shift the list beneath a reference.
        const CQDSPersonalReputation l_entry = m_lstPersonalReputation[i];
        if (l_entry.m_oidObject != a_oidObject &&
            (l_oidMaster == QD_OBJECT_INVALID || l_entry.m_oidObject != l_oidMaster)) {
            continue;
        }
        // Entries that do not decay count in full, and their duration is never consulted.
        if (l_entry.m_bDecays == 0) {
            l_nSum += l_entry.m_nAmount;
            continue;
        }
        uint32_t l_nElapsed = 0;
        if (RepDecayedAway(l_entry, l_nElapsed)) {
            m_lstPersonalReputation.RemoveAt(i);
            continue;
        }
        // Past the three minutes an entry weighs nothing rather than turning into its opposite.
        const double l_fWeight =
            static_cast<double>(std::max<int64_t>(kRepDecayMilliseconds - static_cast<int64_t>(l_nElapsed), 0)) /
            kRepDecayMilliseconds;
        // The weight runs from 1 to 0 over 180000 ms: an amount of -60 after 45000 ms weighs 0.75
        // and adds -45. Fractions are cut towards zero. An entry with a 60-second duration still
        // has two thirds of its weight when it expires, and then drops to nothing at once.
        l_nSum += static_cast<int32_t>(l_fWeight * l_entry.m_nAmount);
    }
    return l_nSum;
}

void CQDSCreature::UpdatePersonalReputation()
{
    for (int32_t i = m_lstPersonalReputation.num - 1; i >= 0; --i) {
        const CQDSPersonalReputation& l_entry = m_lstPersonalReputation[i];
        uint32_t l_nElapsed = 0;
        CServerTavApp* l_pApp = App();
        // Entries about objects that no longer exist go whether they decay or not. Without a
        // server no object can be found, so the list empties.
        const bool l_bGone = l_pApp == nullptr || l_pApp->GetGameObject(l_entry.m_oidObject) == nullptr;
        // A lasting entry is never tested for age, so it leaves here only with its object.
        if (l_bGone || (l_entry.m_bDecays != 0 && RepDecayedAway(l_entry, l_nElapsed))) {
            m_lstPersonalReputation.RemoveAt(i);
        }
    }
}

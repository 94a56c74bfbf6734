/*
 * Sets up a server and a creature filled from CharacterValues, then captures two character records
 * of it as bytes. The first is written with a full mask against a fresh last-sent copy; the second
 * follows a set of changes and uses the mask that GetCharacterMask() computes. Both pass through
 * WriteRecord(), which also brings the copy up to date, so the second record depends on the first
 * having been written. While this runs, the global g_pRules points at a local rules object, and
 * the former pointer is put back before returning.
 */
#include "testsupport/characterrecordwriter.h"

#include <memory>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace characterrecordwriter {

// Admit() and CreateWriteMessage() are both given this id, so the records are addressed to the
// player that was admitted.
constexpr int32_t kFixturePlayer = 1;

WrittenCharacterRecord WriteRecord(MessageServer& r_server, CQDSCreature& r_creature, CQDSLastSentCharacter& r_copy,
                                   CQDSLastSentObject& r_record, uint16_t a_nMask)
{
    CQDSMessage& r_message = r_server.Message();
    r_message.CreateWriteMessage(64, kFixturePlayer);
    r_message.WriteCharacterRecord(&r_creature, &r_copy, &r_record, a_nMask);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    WrittenCharacterRecord l_out;
    // When GetWriteMessage() returns 0 the message stays empty, but the mask is still filled in
    // and the copy still updated.
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        // The bytes are copied out, so the result does not depend on the message's buffer when the
        // next record is written.
        l_out.message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_out.mask = a_nMask;
    // The copy takes what was sent, so that the next record tells only the changes.
    r_message.CopyCharacterValues(&r_creature, &r_copy, &r_record, a_nMask);
    return l_out;
}

}  // namespace characterrecordwriter

FixtureCharacterRecords WriteFixtureCharacterRecords()
{
    using namespace characterrecordwriter;
    using V = CharacterValues;
    FixtureCharacterRecords l_out;
    MessageServer l_server;
    l_server.Internal().m_pFactionManager->CreateDefaultFactions();
    l_server.Admit(kFixturePlayer, "Ann", true, false, false);
    CQDRules l_rules;
    auto l_pSpells = std::make_unique<CQDSpellArray>();
    // The count and the array length must agree; valid spell indexes run from 0 to kSpellCount -
    // 1.
    l_pSpells->m_nNumSpells = V::kSpellCount;
    l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(V::kSpellCount);
    l_rules.m_pSpellArray = std::move(l_pSpells);
    // l_rules is a local, so the former pointer has to be back in g_pRules before this function
    // returns.
    CQDRules* l_pFormerRules = g_pRules;
    g_pRules = &l_rules;

    // Locals are destroyed in reverse order, so the creature goes before the area it was added to,
    // and both go before l_rules and l_server.
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("fixturearea"), 0, QD_OBJECT_INVALID);
    auto l_pSeen = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    auto l_pHeard = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    CQDSCreature& r_creature = *l_pCreature;
    r_creature.AddToArea(l_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
    // The ids are read back from the objects and returned, so a caller can look for them in the
    // records.
    l_out.creature = r_creature.m_idSelf;
    l_out.seen = l_pSeen->m_idSelf;
    l_out.heard = l_pHeard->m_idSelf;

    r_creature.m_nGold = V::kGold;
    r_creature.m_nCarriedWeight = V::kWeight;
    // These three modes start nonzero so that clearing them later is a real change.
    r_creature.m_nStealthMode = 1;
    r_creature.m_nCombatMode = 2;
    r_creature.m_bCommandable = 1;
    r_creature.m_nPolySpell1 = V::kLockedSpells[0];
    r_creature.m_nPolySpell2 = V::kLockedSpells[1];
    r_creature.m_nPolySpell3 = V::kLockedSpells[2];
    CQDSCreatureStats& r_stats = *r_creature.m_pStats;
    r_stats.m_nNumClasses = 1;
    r_stats.m_aClasses[0].m_nClass = 10;
    r_stats.m_aClasses[0].m_nLevel = 3;
    // Two spells at index 1 let the next update drop one and keep the other; the list at index 2
    // stays the same throughout.
    r_stats.m_aClasses[0].m_lstKnownSpells[1] = {V::kKnownLevel1[0], V::kKnownLevel1[1]};
    r_stats.m_aClasses[0].m_lstKnownSpells[2] = {V::kKnownLevel2};
    auto& r_slots = r_stats.m_aClasses[0].m_lstMemorizedSpells[1];
    r_slots.resize(V::kLevel1Slots);
    // Only slot 0 is given a spell; any further slots stay as resize() made them.
    r_slots[0] = std::make_unique<CQDSMemorizedSpell>();
    r_slots[0]->m_nSpellId = static_cast<int32_t>(V::kMemorized);
    r_slots[0]->m_bReady = 1;
    r_slots[0]->m_nMetaType = V::kMetaMagic;
    for (uint16_t l_nFeat : V::kFeats) {
        r_stats.m_lstFeats.Add(l_nFeat);
    }
    r_stats.m_lstBonusFeats.Add(V::kBonusFeat);
    auto* l_pUses = new CQDSFeatUses();
    l_pUses->m_nFeat = V::kFeats[1];
    l_pUses->m_nUsed = 0;
    r_stats.m_lstFeatUses.Add(l_pUses);
    for (int i = 0; i < 6; ++i) {
        r_stats.m_aAbilityScores[i] = V::kBaseAbilities[i];
    }
    // The next update removes entry 1, so kSpecialSpells needs at least two values.
    for (uint16_t l_nSpell : V::kSpecialSpells) {
        r_stats.m_lstSpecialAbilities.Add({l_nSpell, 1, V::kCasterLevel});
    }
    // The two queue entries differ in kind: this one targets a point, the next one an object, the
    // seen creature.
    CQDSCreature::CQDSQueueDisplayEntry& r_walk = r_creature.m_aQueueDisplay[0];
    r_walk.m_nGroupId = 1;
    r_walk.m_nActionIcon = 0;
    for (int i = 0; i < 3; ++i) {
        r_walk.m_vTarget[i] = V::kWalkTarget[i];
    }
    CQDSCreature::CQDSQueueDisplayEntry& r_attack = r_creature.m_aQueueDisplay[1];
    r_attack.m_nGroupId = 2;
    r_attack.m_nActionIcon = 12;
    r_attack.m_oidTarget = l_pSeen->m_idSelf;
    r_creature.m_lstPerception.Add({l_pSeen->m_idSelf, CQDSPerceptionEntry::kSeen});
    r_creature.m_lstPerception.Add({l_pHeard->m_idSelf, CQDSPerceptionEntry::kHeard});

    CQDSLastSentCharacter l_copy;
    CQDSLastSentObject l_record;
    // The first mask is fixed rather than computed, so the spell changes are collected into l_copy
    // by hand before the record is written.
    CQDSMessage::CollectKnownSpellChanges(&r_creature, &l_copy);
    CQDSMessage::CollectMemorizedSlotChanges(&r_creature, &l_copy);
    // 0xffff sets all 16 mask bits.
    l_out.first = WriteRecord(l_server, r_creature, l_copy, l_record, 0xffff);

    // The next update: a feat, a known spell, a perceived creature and a special ability went, the
    // state word is clear.
    r_stats.m_lstFeats.RemoveAt(0);
    r_stats.m_aClasses[0].m_lstKnownSpells[1] = {V::kKnownLevel1[1]};
    // Walking backwards keeps a removal from shifting entries not yet visited. With two entries i
    // takes 1, then 0; an empty list skips the loop.
    for (int32_t i = r_creature.m_lstPerception.num; i-- > 0;) {
        if (r_creature.m_lstPerception[i].m_oidObject == l_pHeard->m_idSelf) {
            r_creature.m_lstPerception.RemoveAt(i);
        }
    }
    r_stats.m_lstSpecialAbilities.RemoveAt(1);
    r_creature.m_nStealthMode = 0;
    r_creature.m_nCombatMode = 0;
    r_creature.m_bCommandable = 0;
    // The mask must be taken after the changes above and before WriteRecord(), which updates the
    // copy they are compared with.
    const uint16_t l_nMask = l_server.Message().GetCharacterMask(&r_creature, &l_copy, &l_record);
    l_out.next = WriteRecord(l_server, r_creature, l_copy, l_record, l_nMask);

    g_pRules = l_pFormerRules;
    return l_out;
}

}  // namespace qdv::test

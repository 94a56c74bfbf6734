/*
 * Runs the real effect list handler on creatures, placeables, doors and a plain item, and checks
 * what an effect leaves behind: list entries, icons, changed statistics, queued AI events and
 * messages to players. EffectHandlers swaps the fixture's recording handler for
 * CQDSEffectListHandler, writes small rule tables and puts the random draws under the test's
 * control. A typical test applies an effect, reads the object, the AI queue or the captured
 * messages, and then removes the effect by its id. Many of the objects are locals, so areas,
 * players and globals that refer to them are cleaned up by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effectfixture.h"
#include "platform/crtrand.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "scriptvm/ncsformat.h"
#include "scriptvm/virtualmachine.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "tavbase/resgff.h"
#include "tavbase/tavdebug.h"
#include "testobjects.h"

namespace effecthandlers_test {

using qdv::test::EffectServerTest;
using qdv::test::FeedbackCreature;
using qdv::test::PlainObject;

// Draws from a script, then a fixed value; counts them.
class ScriptedRand : public qdv::CrtRandSource {
public:
    // Scripted values go first, in order, and m_nDefault answers once they run out. Both kinds are
    // counted, so a test can prove that no die was rolled by comparing m_nDraws before and after.
    int Next() override
    {
        ++m_nDraws;
        if (!m_script.empty()) {
            const int l_nValue = m_script.front();
            m_script.pop_front();
            return l_nValue;
        }
        return m_nDefault;
    }
    std::deque<int> m_script;
    // A d20 is read as value % 20 + 1, so the default 0 is a roll of 1: saving throws fail unless
    // a test scripts something better.
    int m_nDefault = 0;
    int m_nDraws = 0;
};

// The objects stand in the area while this lives: the area lists them and they name the area.
class Standing {
public:
    // Both directions are needed: the object names its area, and the area lists the id. Declare a
    // Standing after its objects, so that it is destroyed before them.
    Standing(CQDSArea* a_pArea, std::initializer_list<CQDSObject*> a_objects) : m_pArea(a_pArea), m_objects(a_objects)
    {
        for (CQDSObject* l_pObject : m_objects) {
            l_pObject->SetArea(a_pArea);
            a_pArea->m_aGameObjects.Add(l_pObject->m_idSelf);
        }
    }
    ~Standing()
    {
        // Empties the whole list, not just the objects given, so one area should have a single
        // Standing at a time.
        m_pArea->m_aGameObjects.SetSize(0);
        for (CQDSObject* l_pObject : m_objects) {
            // Written straight to the field, with no leaving of the area played out, because the
            // objects are about to be destroyed.
            l_pObject->m_oidArea = QD_OBJECT_INVALID;
        }
    }
    // A copy would clear the area when it died, while the first one still counted on the listing.
    Standing(const Standing&) = delete;
    Standing& operator=(const Standing&) = delete;

private:
    // Not owned: the object array deletes the area.
    CQDSArea* m_pArea;
    std::vector<CQDSObject*> m_objects;
};

// The handlers with the rules of their tables: spells (4 flies a projectile; 7 and 8 ask for
// concentration at levels 3 and 0), the appearance's blood colour, a disease hard to resist and a
// poison whose first stage runs a script.
class EffectHandlers : public EffectServerTest {
protected:
    // Row numbers of the spells table that WriteTables builds; its loop gives these three rows
    // their special columns.
    static constexpr int32_t kProjectileSpell = 4;
    static constexpr int32_t kConcentrationSpell = 7;
    static constexpr int32_t kConcentrationCantrip = 8;
    static constexpr int32_t kScriptedPoison = 1;
    // A fixed id, so a test can place a creature by writing m_oidArea. NewArea registers under the
    // same id and is called at most once per test.
    static constexpr uint32_t kAreaId = 0x300;
    // Stands in m_nClassSlot where a class index would otherwise be, and marks the spell as cast
    // from a special ability.
    static constexpr uint8_t kSpecialAbility = 254;
    static constexpr uint8_t kClassWizard = 10;
    static constexpr uint8_t kClassSorcerer = 9;
    static constexpr uint8_t kFeedbackSelfAndMaster = 9;
    static constexpr uint8_t kMajorProjectile = 34;
    static constexpr uint8_t kMajorPopUpPanel = 36;
    static constexpr uint8_t kMinorPopUpPanelClose = 2;

    // The order matters: the files are written before the override directory is added, and the
    // rules are made after that, since they read the tables.
    void SetUp() override
    {
        EffectServerTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        WriteTables();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        auto* l_pHandler = new CQDSEffectListHandler;
        // The handler is initialised before the AI master gets it, so no effect can reach it half
        // set up.
        l_pHandler->InitializeEffects();
        m_pMaster->SetEffectListHandler(l_pHandler);
        // The recording handler is out of use from here. Clearing the pointer makes a test that
        // still reads m_applied or m_removed fail at once.
        m_pHandler = nullptr;
        // Installed last, so nothing drawn during the set-up uses up a script or adds to the
        // count.
        qdv::SetCrtRandSource(&m_rand);
    }
    void TearDown() override
    {
        // The global source points at m_rand, a member of this fixture, so it is reset before the
        // fixture goes away.
        qdv::SetCrtRandSource(nullptr);
        EffectServerTest::TearDown();
    }

    // Writes the smallest tables the handlers need, plus one compiled script and one creature
    // blueprint. The tests rely on many of these values, so changing a row means checking the
    // numbers expected further down.
    void WriteTables()
    {
        std::string l_sSpells = "   Label  Name  School  Wiz_Sorc  Innate  ConjAnim  Proj  ProjModel  ProjType  "
                                "UseConcentration\n";
        for (int i = 0; i < 12; ++i) {
            std::string l_sRow = std::to_string(i) + "  S" + std::to_string(i) + "  500  V  ";
            if (i == kProjectileSpell) {
                l_sRow += "1  1  hand  1  qdpr_test  none  0";
            } else if (i == kConcentrationSpell) {
                l_sRow += "3  3  head  0  ****  ****  1";
            } else if (i == kConcentrationCantrip) {
                l_sRow += "0  0  hand  0  ****  ****  1";
            } else {
                // The plain row: level 1, no projectile and no concentration, so that the three
                // special rows are the exceptions.
                l_sRow += "1  1  hand  0  ****  ****  0";
            }
            l_sSpells += l_sRow + "\n";
        }
        WriteTable("spells", l_sSpells);
        std::string l_sAppearance = "   Label  PERCEPTIONDIST  BLOODCOLR  MODELTYPE\n";
        for (int i = 0; i < 8; ++i) {
            l_sAppearance += std::to_string(i) + "  A" + std::to_string(i) + "  3  R  P\n";
        }
        WriteTable("appearance", l_sAppearance);
        // A save of 30 is out of reach for a creature with ordinary abilities, so just a natural
        // 20 resists. The Name column holds the text number that the disease notice is later
        // searched for.
        WriteTable("disease", "   Label  First_Save  Name  Incu_Hours\n0  MarshFever  30  9001  1\n"
                              "1  GreyRot  30  9002  1\n");
        // Row 0 has no scripts, and row 1 names one for its first stage alone. The script tests
        // therefore pick row 1, while the saving throw tests pick row 0.
        WriteTable("poison", "   Label  Save_DC  Dice_1  Dam_1  Default_1  Script_1  Dice_2  Dam_2  Default_2  Script_2\n"
                             "0  ThornSap  11  4  1  DEX  ****  4  1  DEX  ****\n"
                             "1  Sleeproot  15  6  1  STR  qd_sleeproot  6  1  STR  ****\n");
        // The poison's script: a program that returns at once.
        uint8_t l_aHeader[ncs::kHeaderSize];
        // The header records the length of the whole program: the header itself plus the two bytes
        // of the return instruction that follow it.
        ncs::WriteHeader(l_aHeader, ncs::kHeaderSize + 2);
        const std::string l_sScript = std::string(reinterpret_cast<const char*>(l_aHeader), ncs::kHeaderSize) +
                                      std::string{static_cast<char>(ncs::OP_RETN), 0};
        ASSERT_TRUE(m_install.WriteFile("override/qd_sleeproot.ncs", l_sScript));
        // The blueprint a summon is made from.
        CResGFF l_gff;
        CResGFFStructRef l_root;
        // The blueprint holds just a tag and two zero bytes; fields left out of the file are left
        // to the loader.
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTC "), CTavString("V3.2")), 1);
        l_gff.WriteFieldCTavString(&l_root, CTavString("summoned"), "Tag");
        l_gff.WriteFieldBYTE(&l_root, 0, "IsPC");
        l_gff.WriteFieldBYTE(&l_root, 0, "Race");
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path("override/qd_summon_test.utc").c_str())), 1);
    }

    // A creature that is no player character, of ordinary abilities, at full health of 50.
    static void MakeNpc(FeedbackCreature& r_creature, int32_t a_nHitPoints = 50)
    {
        r_creature.m_pStats->m_bIsPC = 0;
        // Scores of 10 give no modifier, so a check comes out as the die plus the skill rank and
        // the expected numbers stay easy to follow.
        for (uint8_t& r_nScore : r_creature.m_pStats->m_aAbilityScores) {
            r_nScore = 10;
        }
        // The maximum stays 50 whatever a_nHitPoints says. A creature made with 48 has 2 points
        // left to heal.
        r_creature.m_nBaseMaxHitPoints = 50;
        r_creature.m_nCurrentHitPoints = a_nHitPoints;
    }
    // Builds an effect with room for 20 integers and fills the first ones from the list. The slots
    // after the list keep what SetNumIntegers put there. The caller owns the effect until it is
    // applied.
    static CGameEffect* With(uint16_t a_nType, std::initializer_list<int32_t> a_lIntegers,
                             uint16_t a_nDuration = CGameEffect::DURATION_PERMANENT)
    {
        CGameEffect* l_pEffect = Make(a_nType, a_nDuration);
        l_pEffect->SetNumIntegers(20);
        int32_t i = 0;
        for (int32_t l_nValue : a_lIntegers) {
            l_pEffect->SetInteger(i++, l_nValue);
        }
        return l_pEffect;
    }
    // The amount sits in slot 0 and the slots behind it hold -1, which add nothing to the total: 5
    // takes a creature from 45 to 40.
    static CGameEffect* Damage(int32_t a_nAmount)
    {
        return With(38, {a_nAmount, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    }
    static int Count(const CQDSObject& a_object, uint16_t a_nType)
    {
        int l_nCount = 0;
        for (int32_t i = 0; i < a_object.m_lstEffects.num; ++i) {
            l_nCount += a_object.m_lstEffects[i]->m_nType == a_nType ? 1 : 0;
        }
        return l_nCount;
    }
    // The pointer still belongs to the object's list, so it must not be used after the effect is
    // removed. Null means that no effect of the type is present.
    static CGameEffect* First(const CQDSObject& a_object, uint16_t a_nType)
    {
        for (int32_t i = 0; i < a_object.m_lstEffects.num; ++i) {
            if (a_object.m_lstEffects[i]->m_nType == a_nType) {
                return a_object.m_lstEffects[i];
            }
        }
        return nullptr;
    }
    static bool HasIcon(const CQDSCreature& a_creature, uint16_t a_nIcon)
    {
        for (int32_t i = 0; i < a_creature.m_lstEffectIcons.num; ++i) {
            if (a_creature.m_lstEffectIcons[i].m_nIcon == a_nIcon) {
                return true;
            }
        }
        return false;
    }
    static bool GotFeedback(const FeedbackCreature& a_creature, uint16_t a_nNumber)
    {
        for (const auto& l_feedback : a_creature.m_feedback) {
            if (l_feedback.m_nNumber == a_nNumber) {
                return true;
            }
        }
        return false;
    }
    // Event ids of the AI master's queue, in order.
    std::vector<int32_t> Events()
    {
        std::vector<int32_t> l_events;
        CTavLinkedList<CServerAIEvent>& l_queue = m_pMaster->GetEventQueue();
        // GetNext moves the position on, so the entry is read through GetAtPos first.
        for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
            l_events.push_back(l_queue.GetAtPos(l_pos)->m_nEventId);
        }
        return l_events;
    }
    // The objects the AI master is asked to destroy, in order.
    std::vector<uint32_t> Destroyed()
    {
        std::vector<uint32_t> l_objects;
        CTavLinkedList<CServerAIEvent>& l_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = l_queue.GetAtPos(l_pos);
            if (l_pEvent->m_nEventId == QD_AI_EVENT_DESTROY) {
                // The object of the event is the one to be destroyed, not its caller.
                l_objects.push_back(l_pEvent->m_oidObject);
            }
        }
        return l_objects;
    }
    // The area of the tests (the object array deletes it).
    CQDSArea* NewArea()
    {
        auto* l_pArea = new CQDSArea(kAreaId);
        m_app.GetInternal()->m_pGameObjects->AddObjectAtPos(kAreaId, l_pArea);
        return l_pArea;
    }
    // The visual effects played for the players, in the order sent.
    std::vector<int32_t> Played()
    {
        std::vector<int32_t> l_visuals;
        for (const auto& l_sent : m_wire.Of(qdv::test::kMajorObjectUpdate, qdv::test::kMinorVisualEffect)) {
            qdv::test::BodyReader l_body(l_sent);
            // The target's id comes first in the body and is read just to get past it to the
            // visual's number.
            l_body.ReadObjectId();
            l_visuals.push_back(l_body->ReadWord());
        }
        return l_visuals;
    }
    // The concentration check's combat feedback records (integer 0 = 270), in the order sent.
    std::vector<qdv::test::WireCapture::SentFeedback> ConcentrationRecords() const
    {
        std::vector<qdv::test::WireCapture::SentFeedback> l_records;
        for (const auto& l_sent : m_wire.m_feedback) {
            if (l_sent.m_nKind == kFeedbackSelfAndMaster && l_sent.Integer(0) == 270) {
                l_records.push_back(l_sent);
            }
        }
        return l_records;
    }
    // A caster under way with the spell, cast as a spent special ability.
    static void StartCasting(FeedbackCreature& r_caster, int32_t a_nSpell)
    {
        // The casting animation and the current spell go together here: the tests use this state
        // to make damage ask for a concentration check.
        r_caster.m_nAnimation = 15;
        r_caster.m_cCurrentSpell.m_nSpell = a_nSpell;
        r_caster.m_cCurrentSpell.m_nClassSlot = kSpecialAbility;
        // The 0 marks the ability as spent, so HasSpellLikeAbilityReady answers 0 until a lost
        // spell is given back and turns it to 1.
        r_caster.m_pStats->m_lstSpecialAbilities.Add(CQDSSpecialAbility{static_cast<uint32_t>(a_nSpell), 0, 5});
    }

    ScriptedRand m_rand;
};

// ---- Every type on its usual target ----

enum Target { kCreature, kItem, kPlaceable, kDoor };

// One effect type on one kind of object. m_bKept says whether the effect itself stays on the list,
// which is no verdict on whether it did anything: damage and healing act at once and are not kept.
struct TypeCase {
    const char* m_pName;
    uint16_t m_nType;
    Target m_target;
    std::vector<int32_t> m_integers;
    bool m_bKept;
    int32_t m_nIcon;  // -1: none expected
};

void PrintTo(const TypeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class EveryType : public EffectHandlers, public ::testing::WithParamInterface<TypeCase> {};

// Applies the row's effect, looks for it and its icon, and takes it off again by id. Running this
// over the whole table proves that whatever a type adds, its removal clears every entry of that
// type, with polymorph set apart.
TEST_P(EveryType, KeepsOrDropsTheEffectAndShowsItsIcon)
{
    const TypeCase& l_case = GetParam();
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    l_creature.m_bRaiseable = 1;
    CQDSPlaceable l_placeable;
    CQDSDoor l_door;
    // With 20 hit points, the rows that deal 5 damage leave both at 15, so nothing breaks and no
    // destruction gets in the way.
    for (CQDSObject* l_pObject : {static_cast<CQDSObject*>(&l_placeable), static_cast<CQDSObject*>(&l_door)}) {
        l_pObject->m_nCurrentHitPoints = 20;
        l_pObject->m_nBaseMaxHitPoints = 20;
    }
    PlainObject l_item(QD_OBJECT_TYPE_ITEM, QD_OBJECT_INVALID, 1);
    // The casts give the branches of the conditional one common pointer type.
    CQDSObject* l_pTarget = l_case.m_target == kCreature ? static_cast<CQDSObject*>(&l_creature)
                            : l_case.m_target == kItem   ? static_cast<CQDSObject*>(&l_item)
                            : l_case.m_target == kDoor   ? static_cast<CQDSObject*>(&l_door)
                                                         : static_cast<CQDSObject*>(&l_placeable);
    CGameEffect* l_pEffect = Make(l_case.m_nType);
    l_pEffect->SetNumIntegers(20);
    for (size_t i = 0; i < l_case.m_integers.size(); ++i) {
        l_pEffect->SetInteger(static_cast<int32_t>(i), l_case.m_integers[i]);
    }
    // The id is noted before applying, because an effect that is not kept may be deleted by the
    // time ApplyEffect returns.
    const uint64_t l_nId = l_pEffect->m_nId;
    l_pTarget->ApplyEffect(l_pEffect, 0, 0);
    bool l_bKept = false;
    for (int32_t i = 0; i < l_pTarget->m_lstEffects.num; ++i) {
        // Type and id are both compared. A handler can add further effects of other types, such as
        // the 41 that a haste source (1) brings, and these must not count as the original.
        l_bKept = l_bKept || (l_pTarget->m_lstEffects[i]->m_nType == l_case.m_nType &&
                              l_pTarget->m_lstEffects[i]->m_nId == l_nId);
    }
    EXPECT_EQ(l_bKept, l_case.m_bKept);
    if (l_case.m_nIcon >= 0) {
        // Icons exist on creatures alone, so the rows for other targets carry -1 and skip this
        // check.
        EXPECT_TRUE(HasIcon(l_creature, static_cast<uint16_t>(l_case.m_nIcon)));
    }
    // Whatever was kept leaves again by id, with everything derived from it.
    l_pTarget->RemoveEffectById(l_nId);
    // Polymorph is left out because ending one can turn it into a short remainder that is still
    // listed, as the lingering test further down shows.
    if (l_case.m_nType != 62) {
        EXPECT_EQ(Count(*l_pTarget, l_case.m_nType), 0);
    }
    // Events still queued may name the objects of this test, which are destroyed on return.
    m_pMaster->ClearEventQueue();
}

// The first rows run through the type numbers 0 to 96 in order, so a gap would show; the last ones
// repeat some types on placeables, doors and an item. The same type can differ by target: a
// condition (8) stays on a creature with icon 13 but is refused by a placeable and a door. The row
// name says which situation is meant, such as a summon without a summon.
const std::vector<TypeCase> kTypeCases = {
    {"None", 0, kCreature, {}, false, -1},
    {"HasteSource", 1, kCreature, {}, true, 25},
    {"DamageResistance", 2, kCreature, {4, 5}, true, 1},
    {"SlowSource", 3, kCreature, {}, true, 26},
    {"Resurrection", 4, kCreature, {}, false, -1},
    {"Disease", 5, kCreature, {1}, true, 21},
    {"SummonWithoutSummon", 6, kCreature, {}, true, -1},
    {"Regeneration", 7, kCreature, {1, 6000}, true, 2},
    {"Condition", 8, kCreature, {2}, true, 13},
    {"ConditionState", 9, kCreature, {2}, true, 13},
    {"AttackIncrease", 10, kCreature, {2}, true, 29},
    {"AttackDecrease", 11, kCreature, {2}, true, 30},
    {"DamageReduction", 12, kCreature, {5, 1}, true, 3},
    {"DamageIncrease", 13, kCreature, {1, 2}, true, 31},
    {"DamageDecrease", 14, kCreature, {1, 2}, true, 32},
    {"TemporaryHitPoints", 15, kCreature, {5}, true, 4},
    {"DamageImmunityIncrease", 16, kCreature, {256, 50}, true, 116},
    {"DamageImmunityDecrease", 17, kCreature, {256, 20}, true, 125},
    {"Entangle", 18, kCreature, {}, true, 5},
    {"Death", 19, kCreature, {}, false, -1},
    {"Knockdown", 20, kCreature, {}, true, -1},
    {"Impairment", 21, kCreature, {}, true, 7},
    {"Immunity", 22, kCreature, {3}, true, 72},
    {"PermissionMask", 23, kCreature, {0xfffd}, true, -1},
    {"EnemyAttackBonus", 24, kCreature, {2}, true, 11},
    {"SpellFailure", 25, kCreature, {20}, true, -1},
    {"SaveIncrease", 26, kCreature, {2, 1}, true, 103},
    {"SaveDecrease", 27, kCreature, {2}, true, 40},
    {"SpeedIncrease", 28, kCreature, {50}, true, 37},
    {"SpeedDecrease", 29, kCreature, {50}, true, 38},
    // Row 1 of the shipped visual effects is a duration effect ("D"); an instant one is not kept.
    {"VisualAttached", 30, kCreature, {1}, true, -1},
    {"AreaOfEffect", 31, kCreature, {3}, true, -1},
    {"Beam", 32, kCreature, {20}, true, -1},
    {"SpellResistanceIncrease", 33, kCreature, {20}, true, 41},
    {"SpellResistanceDecrease", 34, kCreature, {5}, true, 42},
    {"Poison", 35, kCreature, {1, 1, 1, 4, 10}, true, 20},
    {"AbilityIncrease", 36, kCreature, {1, 2}, true, 59},
    {"AbilityDecrease", 37, kCreature, {1, 2}, true, 60},
    {"Damage", 38, kCreature, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, false, -1},
    {"Heal", 39, kCreature, {5}, false, -1},
    {"LinkWithoutMembers", 40, kCreature, {}, false, -1},
    {"Haste", 41, kCreature, {}, true, 25},
    {"Slow", 42, kCreature, {}, true, 26},
    {"NotAType", 43, kCreature, {}, false, -1},
    {"ExtraAttacks", 44, kCreature, {1}, true, -1},
    {"Curse", 45, kCreature, {1, 1, 1, 1, 1, 1}, true, 22},
    {"Deafness", 46, kCreature, {}, true, 23},
    {"Invisibility", 47, kCreature, {1}, true, 45},
    {"ACIncrease", 48, kCreature, {0, 2, 28, 0, 0, 4103}, true, 35},
    {"ACDecrease", 49, kCreature, {0, 2, 28, 0, 0, 4103}, true, 36},
    {"SpellImmunity", 50, kCreature, {-1}, true, 106},
    {"DispelAll", 51, kCreature, {5}, false, -1},
    {"DispelBest", 52, kCreature, {5}, false, -1},
    {"Hindered", 53, kCreature, {2}, true, 105},
    {"CreatureVisual", 54, kCreature, {20}, true, -1},
    {"SkillIncrease", 55, kCreature, {3, 2}, true, 43},
    {"SkillDecrease", 56, kCreature, {3, 2}, true, 44},
    {"DriftOnNonPlayer", 57, kCreature, {}, false, -1},
    {"StateValue", 58, kCreature, {3}, true, -1},
    {"StateFlag", 59, kCreature, {}, true, 38},
    {"NotAType60", 60, kCreature, {}, false, -1},
    {"IconMarker", 61, kCreature, {}, true, 49},
    {"Polymorph", 62, kCreature, {0, 0, 1}, true, 51},
    {"Sanctuary", 63, kCreature, {0, 0, 0, 0, 10, 1}, true, -1},
    {"TimeStop", 64, kCreature, {}, true, -1},
    {"SpellAbsorption", 65, kCreature, {3, 5, 0, 1}, true, 106},
    {"NotAType66", 66, kCreature, {}, false, -1},
    {"EffectIcon", 67, kCreature, {12}, true, 12},
    {"RacialSight", 68, kCreature, {6}, true, -1},
    {"PresetVisual", 69, kCreature, {2}, true, -1},
    {"KeenSight", 70, kCreature, {}, true, 54},
    {"DarkSight", 71, kCreature, {}, true, -1},
    {"ClearSight", 72, kCreature, {}, true, 53},
    {"Blindness", 73, kCreature, {16}, true, 10},
    {"Darkness", 74, kCreature, {}, true, 47},
    {"MissChance", 75, kCreature, {50}, true, -1},
    {"Concealment", 76, kCreature, {20}, true, 108},
    {"NonPlayerMarker", 77, kCreature, {}, true, -1},
    {"PlainMarker", 78, kPlaceable, {}, true, -1},
    {"VanishAndReappearWithoutArea", 79, kCreature, {}, false, -1},
    {"Vanish", 80, kCreature, {}, false, -1},
    {"Appear", 81, kCreature, {}, false, -1},
    {"NegativeLevels", 82, kCreature, {1}, true, 50},
    {"BonusFeat", 83, kCreature, {5}, true, -1},
    {"PeriodicDamage", 84, kCreature, {1}, true, 129},
    {"SummonSeriesOutsideArea", 85, kCreature, {}, false, -1},
    {"CreatorHeal", 86, kCreature, {2, 3}, false, -1},
    {"DisarmNotDisarmable", 87, kCreature, {}, false, -1},
    {"NonPlayerMarkerSecond", 88, kCreature, {}, true, -1},
    {"SuspendedBlindness", 89, kCreature, {8}, true, 10},
    {"FixedCondition", 90, kCreature, {}, true, 109},
    {"ItemPropertyOnCreature", 91, kCreature, {1}, false, -1},
    {"SchoolSpellFailure", 92, kCreature, {30, 2}, true, 110},
    {"SingleFlag", 93, kCreature, {}, true, -1},
    {"Immobilise", 94, kCreature, {}, true, -1},
    {"RootedDefence", 95, kCreature, {}, true, -1},
    {"OutOfRange", 96, kCreature, {}, false, -1},
    {"DamageOnPlaceable", 38, kPlaceable, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, false, -1},
    {"HasteSourceOnPlaceable", 1, kPlaceable, {}, true, -1},
    {"ConditionOnPlaceable", 8, kPlaceable, {2}, false, -1},
    {"DamageOnDoor", 38, kDoor, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, false, -1},
    {"HealOnDoor", 39, kDoor, {5}, false, -1},
    {"BeamOnDoor", 32, kDoor, {20}, true, -1},
    {"KnockdownOnDoor", 20, kDoor, {}, true, -1},
    {"ConditionOnDoor", 8, kDoor, {2}, false, -1},
    {"DiseaseOnItem", 5, kItem, {1}, false, -1},
};

// Each row becomes a test of its own, so one failing type does not hide the rest.
INSTANTIATE_TEST_SUITE_P(EffectHandlers, EveryType, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// ---- Damage, healing, death ----

TEST_F(EffectHandlers, PlotDamageDealsNothingButRecordsTheDamager)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    // Without a player no record could be captured, and the check for missing concentration
    // records would pass for the wrong reason.
    AddPlayer(1, l_creature);
    FeedbackCreature l_damager;
    MakeNpc(l_damager);
    // A plot creature takes no damage, but the hit is still credited to its creator. The spell
    // under way goes on: no check is rolled and nothing is given back.
    l_creature.m_bPlot = 1;
    StartCasting(l_creature, kConcentrationSpell);
    CGameEffect* l_pDamage = Damage(5);
    l_pDamage->m_oidCreator = l_damager.m_idSelf;
    l_creature.ApplyEffect(l_pDamage, 0, 0);
    EXPECT_EQ(l_creature.m_nCurrentHitPoints, 50);
    EXPECT_EQ(l_creature.m_oidLastDamager, l_damager.m_idSelf);
    EXPECT_TRUE(ConcentrationRecords().empty()) << "no concentration check";
    EXPECT_EQ(l_creature.m_pStats->HasSpellLikeAbilityReady(kConcentrationSpell), 0) << "the spell stays spent";
}

// A hit makes both sides enter combat, and entering combat alerts each side's party members nearby.
TEST_F(EffectHandlers, DamageFromACreatureBringsBothPartiesIntoTheFight)
{
    // Declared before the creatures, so it outlives them.
    CQDSFactionManager l_factions;
    l_factions.CreateDefaultFactions();
    m_app.GetInternal()->m_pFactionManager = &l_factions;
    FeedbackCreature l_target;
    FeedbackCreature l_targetsFriend;
    FeedbackCreature l_damager;
    FeedbackCreature l_damagersFriend;
    const std::pair<FeedbackCreature*, int32_t> l_sides[] = {
        {&l_target, 3}, {&l_targetsFriend, 3}, {&l_damager, 4}, {&l_damagersFriend, 4}};
    for (const auto& [l_pCreature, l_nFaction] : l_sides) {
        MakeNpc(*l_pCreature);
        // Sharing an area id is enough to count as nearby here, as no area object is made in this
        // test.
        l_pCreature->m_oidArea = kAreaId;
        l_pCreature->m_pStats->m_nFactionId = l_nFaction;
        // The faction id on the statistics and the faction's own member list are separate, so both
        // are filled in.
        l_factions.GetFaction(l_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
    }
    // Just the two friends are player characters. They neither deal nor take damage, so
    // m_bInCombat can reach them solely through their side being alerted.
    l_targetsFriend.m_bPlayerCharacter = 1;
    l_damagersFriend.m_bPlayerCharacter = 1;
    CGameEffect* l_pDamage = Damage(5);
    l_pDamage->m_oidCreator = l_damager.m_idSelf;
    l_target.ApplyEffect(l_pDamage, 0, 0);
    EXPECT_EQ(l_target.m_bInCombat, 1);
    EXPECT_EQ(l_damager.m_bInCombat, 1);
    EXPECT_EQ(l_targetsFriend.m_bInCombat, 1);
    EXPECT_EQ(l_damagersFriend.m_bInCombat, 1);
    // The manager is a local of this test, so the server must let go of it before the function
    // returns.
    m_app.GetInternal()->m_pFactionManager = nullptr;
}

TEST_F(EffectHandlers, DamageFeedbackCarriesTheEffectsDescriptionOnlyWhileCombatIsDebugged)
{
    FeedbackCreature l_target;
    MakeNpc(l_target);
    l_target.m_oidArea = kAreaId;
    AddPlayer(1, l_target);
    for (int32_t l_nDebug : {0, 1}) {
        SCOPED_TRACE(l_nDebug);
        m_app.SetDebugMode(l_nDebug);
        // Each round starts from an empty capture, so the text of the first round cannot turn up
        // in the second.
        m_wire.Clear();
        CGameEffect* l_pDamage = Damage(5);
        l_pDamage->SetString(0, CTavString("5 (fire bolt)"));
        l_target.ApplyEffect(l_pDamage, 0, 0);
        std::vector<std::string> l_texts;
        for (const auto& l_sent : m_wire.m_feedback) {
            // Picks the damage record: object 1 is the one hurt and integer 0 the total of 5.
            // Other feedback of the same hit is passed over.
            if (l_sent.m_objects.size() > 1 && l_sent.m_objects[1] == l_target.m_idSelf && l_sent.Integer(0) == 5) {
                l_texts.push_back(l_sent.m_sText);
            }
        }
        // Exactly one record is expected in both rounds. Without debugging it is still sent, just
        // with an empty text.
        EXPECT_EQ(l_texts, std::vector<std::string>{l_nDebug != 0 ? "5 (fire bolt)" : ""});
    }
    m_app.SetDebugMode(0);
    // No area with this id was made, so the target forgets it before it is destroyed.
    l_target.m_oidArea = QD_OBJECT_INVALID;
}

// The difficulty is spell level + damage + 10, and reaching it is enough. Level 3 with 10 damage
// gives 23: a die of 18 plus 5 ranks holds the spell, 17 plus 5 loses it. The cantrip with 1
// damage gives 11, so 11 holds and 10 fails.
TEST_F(EffectHandlers, ConcentrationAsksForSpellLevelPlusDamagePlusTen)
{
    struct Case {
        int32_t m_nSpell;
        int32_t m_nDamage;
        int8_t m_nSkill;
        int m_nRand;  // d20 = rand % 20 + 1
        int32_t m_nDC;
        bool m_bKept;
    };
    for (const Case& l_case : {Case{kConcentrationSpell, 10, 5, 17, 23, true},
                               Case{kConcentrationSpell, 10, 5, 16, 23, false},
                               Case{kConcentrationCantrip, 1, 0, 10, 11, true},
                               Case{kConcentrationCantrip, 1, 0, 9, 11, false}}) {
        SCOPED_TRACE(l_case.m_nRand);
        m_wire.Clear();
        FeedbackCreature l_caster;
        MakeNpc(l_caster);
        AddPlayer(1, l_caster);
        // Skill 1 is the one the check uses. Its rank comes back alone in integer 2 of the record,
        // as the abilities add nothing.
        l_caster.m_pStats->SetBaseSkillRank(1, l_case.m_nSkill);
        StartCasting(l_caster, l_case.m_nSpell);
        m_rand.m_script = {l_case.m_nRand};
        l_caster.ApplyEffect(Damage(l_case.m_nDamage), 0, 0);
        const auto l_records = ConcentrationRecords();
        // The record is read right after this, so the test must stop here if it is missing.
        ASSERT_EQ(l_records.size(), 1u);
        EXPECT_EQ(l_records[0].m_nPlayerId, 1u);
        EXPECT_EQ(l_records[0].Integer(1), l_case.m_nRand + 1);
        EXPECT_EQ(l_records[0].Integer(2), l_case.m_nSkill);
        EXPECT_EQ(l_records[0].Integer(3), l_case.m_nDC);
        // Integer 5 of the record tells success, and it has to agree with both the feedback 72 and
        // the state of the ability.
        EXPECT_EQ(l_records[0].Integer(5), l_case.m_bKept ? 1 : 0);
        // A lost spell is given back.
        EXPECT_EQ(l_caster.m_pStats->HasSpellLikeAbilityReady(static_cast<uint32_t>(l_case.m_nSpell)),
                  l_case.m_bKept ? 0 : 1);
        EXPECT_EQ(GotFeedback(l_caster, 72), !l_case.m_bKept);
        // The caster dies at the end of this round, and the next one connects player 1 again, so
        // the list is emptied here. RemoveHead only unlinks a player, which is why it is deleted
        // as well.
        while (m_app.GetInternal()->m_lstPlayers.Count() > 0) {
            delete m_app.GetInternal()->m_lstPlayers.RemoveHead();
        }
    }
}

// Fails the concentration check on purpose with one spell, spent in four different ways, and looks
// where it comes back. What decides is m_nClassSlot together with the kind of class found at that
// index.
TEST_F(EffectHandlers, ALostSpellReturnsToWhereItWasSpent)
{
    enum Source { kAbility, kPrepared, kSpontaneous, kNoClass };
    struct Case {
        const char* m_pName;
        Source m_source;
        bool m_bBack;
    };
    for (const Case& l_case : {Case{"special ability", kAbility, true}, Case{"prepared slot", kPrepared, true},
                               Case{"spontaneous cast", kSpontaneous, true}, Case{"no class", kNoClass, false}}) {
        SCOPED_TRACE(l_case.m_pName);
        FeedbackCreature l_caster;
        MakeNpc(l_caster);
        StartCasting(l_caster, kConcentrationSpell);
        // A reference to class 0 of the caster, changed in place below, so the checks after the
        // damage see what the handler did to it.
        CQDSCreatureClass& r_entry = *l_caster.m_pStats->GetClassInfo(0);
        if (l_case.m_source == kPrepared) {
            r_entry.m_nClass = kClassWizard;
            // Two slots of level 3, both spent: slot 0 holds spell 6 and slot 1 the spell being
            // cast. The match has to be made by spell, as taking the first spent slot would
            // restore the wrong one.
            r_entry.SetNumberMemorizedSpellSlots(3, 2);
            r_entry.SetMemorizedSpellSlot(3, 0, kConcentrationSpell - 1, 0, 0);
            r_entry.SetMemorizedSpellSlot(3, 1, kConcentrationSpell, 0, 0);
            l_caster.m_cCurrentSpell.m_nClassSlot = 0;
        } else if (l_case.m_source == kSpontaneous) {
            r_entry.m_nClass = kClassSorcerer;
            // A spontaneous caster has no slots to match, just a count by level: 2 of 4 casts are
            // left, and the lost spell makes it 3.
            r_entry.m_aSpellsPerDay[3] = 4;
            r_entry.m_aSpellsPerDayLeft[3] = 2;
            l_caster.m_cCurrentSpell.m_nClassSlot = 0;
        } else if (l_case.m_source == kNoClass) {
            // Neither the index of a class nor the special ability mark, so there is nowhere to
            // give the spell back to.
            l_caster.m_cCurrentSpell.m_nClassSlot = 255;
        }
        // A die of 1 against 3 + 10 + 10 = 23 is a sure failure.
        m_rand.m_script = {0};
        l_caster.ApplyEffect(Damage(10), 0, 0);
        ASSERT_TRUE(GotFeedback(l_caster, 72)) << "the concentration failed";
        switch (l_case.m_source) {
        case kAbility: EXPECT_EQ(l_caster.m_pStats->HasSpellLikeAbilityReady(kConcentrationSpell), 1); break;
        case kPrepared:
            EXPECT_EQ(r_entry.GetMemorizedSpellReadyState(3, 1), 1);
            EXPECT_EQ(r_entry.GetMemorizedSpellReadyState(3, 0), 0) << "another spell's slot stays spent";
            break;
        case kSpontaneous: EXPECT_EQ(r_entry.m_aSpellsPerDayLeft[3], 3); break;
        // StartCasting gave the creature the spent ability in this case too. It has to stay spent,
        // since the spell was not cast from it.
        case kNoClass: EXPECT_EQ(l_caster.m_pStats->HasSpellLikeAbilityReady(kConcentrationSpell), 0); break;
        }
    }
}

// Both hits kill a creature that is no player. 15 - 30 = -15 lies below -10, stays as it is and
// shows gore; 25 - 30 = -5 is set down to -11 and shows blood.
TEST_F(EffectHandlers, HeavyDamageBelowMinusTenIsSpectacularLighterDeathBleeds)
{
    struct Case {
        int32_t m_nHitPoints;
        int32_t m_nDamage;
        bool m_bSpectacular;
    };
    CQDSArea* l_pArea = NewArea();
    for (const Case& l_case : {Case{15, 30, true}, Case{25, 30, false}}) {
        m_wire.Clear();
        FeedbackCreature l_creature;
        MakeNpc(l_creature, l_case.m_nHitPoints);
        FeedbackCreature l_watcher;
        l_watcher.SetPosition(10.0f, 0.0f, 0.0f, 1);
        // Comes after both creatures, so the area is cleared before either of them is destroyed.
        const Standing l_standing(l_pArea, {&l_creature, &l_watcher});
        // The watcher has the player, not the victim: the visuals are sent to players in the area
        // who can see the death.
        AddPlayer(1, l_watcher);
        l_creature.ApplyEffect(Damage(l_case.m_nDamage), 0, 0);
        // Whatever lies below -10 stays; -10 and above become -11.
        EXPECT_EQ(l_creature.m_nCurrentHitPoints, std::min(l_case.m_nHitPoints - l_case.m_nDamage, -11));
        // A mask of 0 means the creature may do nothing any more, which is how the dead are
        // recognised in these tests.
        EXPECT_EQ(l_creature.m_nAbilityMask, 0);
        const std::vector<int32_t> l_played = Played();
        const bool l_bBlood = std::find(l_played.begin(), l_played.end(), 115) != l_played.end();
        const bool l_bGore = std::find(l_played.begin(), l_played.end(), 119) != l_played.end();
        EXPECT_EQ(l_bBlood, !l_case.m_bSpectacular);
        EXPECT_EQ(l_bGore, l_case.m_bSpectacular);
        // The death has queued events for a creature that ends with this round, and the player
        // belongs to a watcher that does too.
        m_pMaster->ClearEventQueue();
        while (m_app.GetInternal()->m_lstPlayers.Count() > 0) {
            delete m_app.GetInternal()->m_lstPlayers.RemoveHead();
        }
    }
}

// The module's player-dying and player-death scripts hear of a player brought down by damage and
// then killed: both events go to the module, with the player as the caller.
TEST_F(EffectHandlers, APlayerBroughtDownAndKilledByDamageIsToldToTheModule)
{
    constexpr uint32_t kModule = 0x7ff0;
    // An id is enough, because the test looks at the queue and does not have the events carried
    // out.
    m_app.GetInternal()->m_nModuleId = kModule;
    FeedbackCreature l_player;
    MakeNpc(l_player);
    l_player.m_bPlayerCharacter = 1;
    l_player.m_pStats->m_bIsPC = 1;
    AddPlayer(2, l_player);
    // Collects the types of the script events addressed to the module, in queue order. It also
    // checks the caller on the way, so an event raised in the name of someone else fails here.
    const auto l_toModule = [&] {
        std::vector<uint32_t> l_types;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT && l_pEvent->m_oidObject == kModule) {
                EXPECT_EQ(l_pEvent->m_oidCaller, l_player.m_idSelf);
                // The cast is sound because the event id was compared first: script events carry a
                // CQDScriptEvent as their data.
                l_types.push_back(static_cast<const CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType);
            }
        }
        return l_types;
    };
    // 50 - 53 = -3 leaves a player dying rather than dead. The next 20 bring it to -23 and kill
    // it.
    l_player.ApplyEffect(Damage(53), 0, 0);
    ASSERT_TRUE(l_player.IsDying());
    EXPECT_EQ(l_toModule(), (std::vector<uint32_t>{32}));
    l_player.ApplyEffect(Damage(20), 0, 0);
    ASSERT_TRUE(l_player.IsDead());
    // The queue was not cleared in between, so the list still starts with the 32 of the dying
    // player and adds the 10 for the death.
    EXPECT_EQ(l_toModule(), (std::vector<uint32_t>{32, 10}));
    m_pMaster->ClearEventQueue();
    while (m_app.GetInternal()->m_lstPlayers.Count() > 0) {
        delete m_app.GetInternal()->m_lstPlayers.RemoveHead();
    }
    m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
}

// The first effect is instant, and the handler turns it into a chain of temporary effects lasting
// 6 seconds. Removing one by hand stands in for its running out. From -5 to 1 is six points, one
// per step, and at 1 the chain stops by itself.
TEST_F(EffectHandlers, DyingPlayerDriftsBackToOneHitPointInSixTicks)
{
    FeedbackCreature l_player;
    l_player.m_bPlayerCharacter = 1;
    l_player.m_nCurrentHitPoints = -5;
    CGameEffect* l_pDrift = Make(57, CGameEffect::DURATION_INSTANT);
    l_pDrift->SetFloat(0, 1.0f);
    l_player.ApplyEffect(l_pDrift, 0, 0);
    int l_nTicks = 0;
    // The bound of 10 keeps the test from hanging if the chain did not end; the count of 6 would
    // then fail.
    for (CGameEffect* l_pTimed = nullptr; l_nTicks < 10; ++l_nTicks) {
        l_pTimed = nullptr;
        for (int32_t i = 0; i < l_player.m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = l_player.m_lstEffects[i];
            // The duration type is compared as well, so that just the timed link of the chain is
            // picked and not an instant one.
            if (l_pEffect->m_nType == 57 && l_pEffect->GetDurationType() == CGameEffect::DURATION_TEMPORARY) {
                l_pTimed = l_pEffect;
            }
        }
        if (l_pTimed == nullptr) {
            break;
        }
        EXPECT_FLOAT_EQ(l_pTimed->m_fDuration, 6.0f);
        l_player.RemoveEffectById(l_pTimed->m_nId);
    }
    EXPECT_EQ(l_nTicks, 6);
    EXPECT_EQ(l_player.m_nCurrentHitPoints, 1);
}

// Resurrection needs a dead creature that may be raised: -20 hit points, a mask of 0 and
// m_bRaiseable set. It returns with 1 hit point, and the message to close the panel goes to its
// own player, number 3.
TEST_F(EffectHandlers, ARaisedPlayerCharactersClientClosesItsDeathPanel)
{
    FeedbackCreature l_player;
    MakeNpc(l_player, -20);
    l_player.m_bRaiseable = 1;
    l_player.m_nAbilityMask = 0;
    AddPlayer(3, l_player);
    l_player.ApplyEffect(With(4, {}, CGameEffect::DURATION_INSTANT), 0, 0);
    EXPECT_EQ(l_player.m_nCurrentHitPoints, 1);
    const auto l_closed = m_wire.Of(kMajorPopUpPanel, kMinorPopUpPanelClose);
    ASSERT_EQ(l_closed.size(), 1u);
    EXPECT_EQ(l_closed[0].m_nPlayerId, 3u);
}

TEST_F(EffectHandlers, HealingStopsAtTheMaximumAndReportsWhatItHealed)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature, 48);
    // 48 + 5 would be 53; the maximum of 50 caps it.
    l_creature.ApplyEffect(With(39, {5}), 0, 0);
    EXPECT_EQ(l_creature.m_nCurrentHitPoints, 50);
    ASSERT_FALSE(l_creature.m_feedback.empty());
    EXPECT_EQ(l_creature.m_feedback.back().m_nNumber, 151);
}

TEST_F(EffectHandlers, ImmortalsKeepOneHitPointAndTheDeadDieOnce)
{
    FeedbackCreature l_immortal;
    MakeNpc(l_immortal, 0);
    l_immortal.m_bImmortal = 1;
    l_immortal.ApplyEffect(With(19, {}), 0, 0);
    // The creature starts at 0 hit points, so the 1 shows that a death effect lifts an immortal up
    // instead of leaving it as it was.
    EXPECT_EQ(l_immortal.m_nCurrentHitPoints, 1);

    FeedbackCreature l_dead;
    MakeNpc(l_dead, -20);
    FeedbackCreature l_killer;
    MakeNpc(l_killer);
    // Marks the creature as already dead, together with its -20 hit points.
    l_dead.m_nAbilityMask = 0;
    CGameEffect* l_pDeath = With(19, {});
    // A known killer makes a second death visible: m_oidKiller would change from the invalid id.
    l_pDeath->m_oidCreator = l_killer.m_idSelf;
    l_dead.ApplyEffect(l_pDeath, 0, 0);
    EXPECT_EQ(l_dead.m_oidKiller, QD_OBJECT_INVALID) << "it does not die again";
    EXPECT_TRUE(Destroyed().empty());
    EXPECT_EQ(l_dead.m_nCurrentHitPoints, -20);
}

TEST_F(EffectHandlers, GodModeTurnsAwayHarmButNotHelp)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature, 40);
    l_creature.m_bGodMode = 1;
    l_creature.ApplyEffect(With(38, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}), 0, 0);
    l_creature.ApplyEffect(With(19, {}), 0, 0);
    // An ability decrease is tried too, since damage and death leave nothing on the list even when
    // they work; this one would stay if it were let in.
    l_creature.ApplyEffect(With(37, {0, 4}, CGameEffect::DURATION_PERMANENT), 0, 0);
    EXPECT_EQ(l_creature.m_nCurrentHitPoints, 40);
    EXPECT_NE(l_creature.m_nAbilityMask, 0) << "it does not die";
    EXPECT_TRUE(Destroyed().empty());
    EXPECT_EQ(l_creature.m_lstEffects.num, 0) << "nothing harmful stays on it";
    l_creature.ApplyEffect(With(39, {5}), 0, 0);
    EXPECT_EQ(l_creature.m_nCurrentHitPoints, 45) << "healing still works";

    // Ends with the same damage and god mode off, 45 - 5 = 40, to prove that it was the mode and
    // not the effect that made the first hit harmless.
    l_creature.m_bGodMode = 0;
    l_creature.ApplyEffect(With(38, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}), 0, 0);
    EXPECT_EQ(l_creature.m_nCurrentHitPoints, 40);
}

// 3 - 5 = -2, and unlike a creature's hit points the value is not set down to -11. Breaking shows
// at once in the animation and the door's open state, while the destruction itself is just queued.
TEST_F(EffectHandlers, PlaceablesAndDoorsBreakAndAreDestroyedLater)
{
    CQDSPlaceable l_placeable;
    l_placeable.m_nCurrentHitPoints = 3;
    CQDSDoor l_door;
    l_door.m_nCurrentHitPoints = 3;
    for (CQDSObject* l_pObject : {static_cast<CQDSObject*>(&l_placeable), static_cast<CQDSObject*>(&l_door)}) {
        l_pObject->ApplyEffect(With(38, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}), 0, 0);
        EXPECT_EQ(l_pObject->m_nCurrentHitPoints, -2);
    }
    EXPECT_EQ(l_placeable.m_nAnimation, 72);
    // The door is broken open.
    EXPECT_EQ(l_door.m_nOpenState, 3);
    EXPECT_EQ(l_door.m_nAnimation, CQDSDoor::ANIMATION_DESTROYED);
    // Each: the damaged script event, then the death script event and the destruction.
    const std::vector<int32_t> l_events = Events();
    std::vector<uint32_t> l_destroyed = Destroyed();
    // The order of the ids is not fixed, so both sides of the comparison are sorted.
    std::sort(l_destroyed.begin(), l_destroyed.end());
    EXPECT_EQ(l_destroyed, (std::vector<uint32_t>{std::min(l_placeable.m_idSelf, l_door.m_idSelf),
                                                  std::max(l_placeable.m_idSelf, l_door.m_idSelf)}));
    // Two script events for each of the two objects, one for the damage and one for the end.
    EXPECT_EQ(std::count(l_events.begin(), l_events.end(), QD_AI_EVENT_SCRIPT_EVENT), 4);
}

TEST_F(EffectHandlers, TimeStopPausesTheWorldButItsTarget)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pStop = With(64, {}, CGameEffect::DURATION_TEMPORARY);
    l_pStop->m_fDuration = 9.0f;
    l_creature.ApplyEffect(l_pStop, 0, 0);
    // Bit 1 of the pause state is the one time stop sets; other bits may be set for other reasons
    // and are masked out.
    EXPECT_EQ(m_app.GetPauseState() & 1, 1);
    EXPECT_TRUE(m_app.IsPauseExemptObject(l_creature.m_idSelf));
    // A second one while the first runs only moves the first one's end.
    l_creature.ApplyEffect(With(64, {}, CGameEffect::DURATION_TEMPORARY), 0, 0);
    EXPECT_EQ(Count(l_creature, 64), 1);
    // Works on the first effect because the second was not added: its id is still the one on the
    // list, and removing it lifts the pause.
    l_creature.RemoveEffectById(l_pStop->m_nId);
    EXPECT_EQ(m_app.GetPauseState() & 1, 0);
    // The target must leave the exempt list too, or a later pause would pass it by.
    EXPECT_EQ(m_app.GetInternal()->m_lstFirstPauseExempt.Contains(l_creature.m_idSelf), 0);
}

// Type 80 plays animation 94 and queues a single event. A creature that takes no commands gets
// neither, so it stays where it is.
TEST_F(EffectHandlers, VanishingCreaturesLeaveAndAreDestroyedUnlessTheyTakeNoCommands)
{
    for (int l_bCommandable : {1, 0}) {
        FeedbackCreature l_creature;
        MakeNpc(l_creature);
        l_creature.m_bCommandable = l_bCommandable;
        l_creature.ApplyEffect(With(80, {2}), 0, 0);
        EXPECT_EQ(l_creature.m_nAnimation == 94, l_bCommandable != 0);
        EXPECT_EQ(Events().size(), l_bCommandable != 0 ? 1u : 0u);
        m_pMaster->ClearEventQueue();
    }
}

TEST_F(EffectHandlers, AVanishedCreatureReappearsInTheLandingArea)
{
    CQDSArea* l_pLanding = NewArea();
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pAway = With(79, {});
    // Object 0 names the area to come down in, and floats 0 and 1 the place there. An effect
    // without an area is not kept at all, as the type table shows.
    l_pAway->SetObjectID(0, kAreaId);
    l_pAway->SetFloat(0, 12.0f);
    l_pAway->SetFloat(1, 7.0f);
    l_creature.ApplyEffect(l_pAway, 0, 0);
    ASSERT_NE(First(l_creature, 79), nullptr);
    // Taking the effect off is the return itself: the creature is put into the area, at the stored
    // point, with animation 63.
    l_creature.RemoveEffectById(l_pAway->m_nId);
    EXPECT_EQ(l_creature.m_oidArea, kAreaId);
    EXPECT_EQ(l_pLanding->m_aGameObjects.Contains(l_creature.m_idSelf), 1);
    EXPECT_FLOAT_EQ(l_creature.m_vPosition[0], 12.0f);
    EXPECT_FLOAT_EQ(l_creature.m_vPosition[1], 7.0f);
    EXPECT_EQ(l_creature.m_nAnimation, 63);
    // The landing put the creature on the area's list, so it is taken off before it is destroyed.
    l_creature.RemoveFromArea(l_pLanding);
}

// ---- Conditions, haste, speed ----

TEST_F(EffectHandlers, TheHighestConditionRulesAndALowerOneTakesOverWhenItEnds)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pSleep = With(8, {9});
    l_creature.ApplyEffect(l_pSleep, 0, 0);
    EXPECT_EQ(l_creature.m_nConditionCode, 9);
    // Code 2 ranks below 9 and changes nothing for now, but its effect is kept, so there is
    // something to fall back on.
    l_creature.ApplyEffect(With(8, {2}), 0, 0);
    EXPECT_EQ(l_creature.m_nConditionCode, 9);
    EXPECT_EQ(Count(l_creature, 8), 2);
    l_creature.RemoveEffectById(l_pSleep->m_nId);
    EXPECT_EQ(l_creature.m_nConditionCode, 2);
    ASSERT_NE(First(l_creature, 9), nullptr);
    // The state effect (9) is derived from the conditions present, so after the change it has to
    // carry the new code.
    EXPECT_EQ(First(l_creature, 9)->GetInteger(0), 2);
    // Mind immunity refuses with its feedback.
    l_creature.m_pStats->m_lstFeats.Add(216);
    l_creature.ApplyEffect(With(8, {3}), 0, 0);
    EXPECT_EQ(l_creature.m_feedback.back().m_nNumber, 132);
}

// The poses of conditions and knockdowns are the creature's ambient state, so that its default
// animation keeps them until the effect ends.
TEST_F(EffectHandlers, SleepersLieAndKnockedDownCreaturesStayDownUntilTheEffectEnds)
{
    FeedbackCreature l_sleeper;
    MakeNpc(l_sleeper);
    CGameEffect* l_pSleep = With(8, {9});
    l_sleeper.ApplyEffect(l_pSleep, 0, 0);
    EXPECT_EQ(l_sleeper.m_nAmbientAnimState, 4);
    l_sleeper.RemoveEffectById(l_pSleep->m_nId);
    EXPECT_EQ(l_sleeper.m_nAmbientAnimState, 0);
    EXPECT_EQ(l_sleeper.m_nAnimation, 0);

    FeedbackCreature l_fallen;
    MakeNpc(l_fallen);
    CGameEffect* l_pKnockdown = With(20, {});
    l_fallen.ApplyEffect(l_pKnockdown, 0, 0);
    EXPECT_EQ(l_fallen.m_nAmbientAnimState, 5);
    // Asks for the default pose while the creature is down. The ambient state 5 turns the request
    // into animation 7, so other code cannot make it stand up early.
    l_fallen.SetAnimation(0);
    EXPECT_EQ(l_fallen.m_nAnimation, 7);
    l_fallen.RemoveEffectById(l_pKnockdown->m_nId);
    EXPECT_EQ(l_fallen.m_nAmbientAnimState, 0);
    EXPECT_EQ(l_fallen.m_nAnimation, 0);
    // Control was taken away with the knockdown and must come back, or the creature would stay
    // without orders for good.
    EXPECT_EQ(l_fallen.m_bCommandable, 1);
}

TEST_F(EffectHandlers, ADominatedCreatureRunsItsMastersScriptsUntilItIsReleased)
{
    FeedbackCreature l_master;
    MakeNpc(l_master);
    l_master.m_bPlayerCharacter = 1;
    FeedbackCreature l_thrall;
    MakeNpc(l_thrall);
    // The creature gets a script of its own first, so the test can tell whether it was saved
    // during the domination and put back afterwards.
    l_thrall.m_sScripts[0] = CTavString("qd_own_hb");
    CGameEffect* l_pDominate = With(8, {7});
    l_pDominate->m_oidCreator = l_master.m_idSelf;
    l_thrall.ApplyEffect(l_pDominate, 0, 0);
    ASSERT_EQ(l_thrall.m_oidMaster, l_master.m_idSelf);
    EXPECT_EQ(l_thrall.m_sSavedScripts[0], CTavString("qd_own_hb"));
    EXPECT_EQ(l_thrall.m_bCommandable, 0);

    l_thrall.RemoveEffectById(l_pDominate->m_nId);
    EXPECT_EQ(l_thrall.m_oidMaster, QD_OBJECT_INVALID);
    // The tie has two ends: the thrall forgets its master, and the master's list of associates
    // drops the thrall.
    EXPECT_EQ(l_master.m_lstAssociates.Contains(l_thrall.m_idSelf), 0);
    EXPECT_EQ(l_thrall.m_sScripts[0], CTavString("qd_own_hb"));
    EXPECT_EQ(l_thrall.m_bCommandable, 1);
}

// Sources (1 and 3) are counted against each other, and the larger side gives one derived effect,
// 41 for haste or 42 for slow. Two against one is haste, one against one is neither, none against
// one is slow. The derived effect has to be worked out anew whenever a source comes or goes.
TEST_F(EffectHandlers, HasteAndSlowSourcesBalance)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pFirst = With(1, {});
    CGameEffect* l_pSecond = With(1, {});
    l_creature.ApplyEffect(l_pFirst, 0, 0);
    l_creature.ApplyEffect(l_pSecond, 0, 0);
    EXPECT_EQ(l_creature.m_bHasted, 1);
    CGameEffect* l_pSlow = With(3, {});
    l_creature.ApplyEffect(l_pSlow, 0, 0);
    EXPECT_EQ(Count(l_creature, 41), 1);
    EXPECT_EQ(Count(l_creature, 42), 0);
    l_creature.RemoveEffectById(l_pFirst->m_nId);
    EXPECT_EQ(Count(l_creature, 41), 0);
    EXPECT_EQ(l_creature.m_bHasted, 0);
    EXPECT_EQ(Count(l_creature, 42), 0);
    l_creature.RemoveEffectById(l_pSecond->m_nId);
    EXPECT_EQ(Count(l_creature, 42), 1);
    EXPECT_EQ(l_creature.m_bSlowed, 1);
}

TEST_F(EffectHandlers, SpeedFactorsMultiplyAndAreRecomputedOnRemoval)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    l_creature.ApplyEffect(With(28, {50}), 0, 0);
    CGameEffect* l_pDecrease = With(29, {50});
    l_creature.ApplyEffect(l_pDecrease, 0, 0);
    // 1.5 * 0.5 = 0.75. Adding the two percentages would give 1.0, so the test tells the two ways
    // apart.
    EXPECT_FLOAT_EQ(l_creature.GetMovementRateFactor(), 0.75f);
    l_creature.RemoveEffectById(l_pDecrease->m_nId);
    EXPECT_FLOAT_EQ(l_creature.GetMovementRateFactor(), 1.5f);
}

TEST_F(EffectHandlers, KnockdownLastsThreeSecondsAndForbidsActingForFourAndAHalf)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pKnockdown = With(20, {}, CGameEffect::DURATION_INSTANT);
    l_creature.ApplyEffect(l_pKnockdown, 0, 0);
    // The effect comes in as instant, yet it is kept: the handler gives it its own 3 seconds. It
    // also adds a permission mask (23) that outlasts it by 1.5 seconds.
    ASSERT_NE(First(l_creature, 20), nullptr);
    EXPECT_FLOAT_EQ(First(l_creature, 20)->m_fDuration, 3.0f);
    ASSERT_NE(First(l_creature, 23), nullptr);
    EXPECT_FLOAT_EQ(First(l_creature, 23)->m_fDuration, 4.5f);
    // Bit 0x100 is the permission the mask takes away. The combat round is paused along with it.
    EXPECT_EQ(l_creature.m_nAbilityMask & 0x100, 0);
    EXPECT_EQ(l_creature.m_pCombatRound->m_bRoundPaused, 1);
    EXPECT_EQ(l_creature.m_bCommandable, 0);
}

TEST_F(EffectHandlers, ExtraAttacksStopAtFive)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    l_creature.ApplyEffect(With(44, {3}), 0, 0);
    CGameEffect* l_pFour = With(44, {4});
    l_creature.ApplyEffect(l_pFour, 0, 0);
    // 3 + 4 would be 7, and the cap makes it 5. Removal then gives 3, the sum of what is left;
    // taking 4 off the capped 5 would wrongly give 1.
    EXPECT_EQ(l_creature.m_pCombatRound->m_nEffectAttacks, 5);
    l_creature.RemoveEffectById(l_pFour->m_nId);
    EXPECT_EQ(l_creature.m_pCombatRound->m_nEffectAttacks, 3);
}

// ---- Statistics ----

TEST_F(EffectHandlers, DodgeBonusesAddWhileOtherArmourKindsTakeTheLargest)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    l_creature.ApplyEffect(With(48, {0, 2, 28, 0, 0, 4103}), 0, 0);
    l_creature.ApplyEffect(With(48, {0, 3, 28, 0, 0, 4103}), 0, 0);
    // Kind 0 is dodge and goes into total 0, where 2 + 3 = 5.
    EXPECT_EQ(l_creature.m_pStats->m_aEffectACTotals[0], 5);
    l_creature.ApplyEffect(With(48, {2, 2, 28, 0, 0, 4103}), 0, 0);
    CGameEffect* l_pThree = With(48, {2, 3, 28, 0, 0, 4103});
    l_creature.ApplyEffect(l_pThree, 0, 0);
    // Kind 2 is kept in total 4, so the kind is not the index. The larger of 2 and 3 counts, and
    // when the 3 goes the 2 takes effect again.
    EXPECT_EQ(l_creature.m_pStats->m_aEffectACTotals[4], 3);
    EXPECT_EQ(l_creature.m_feedback.back().m_nNumber, 190);
    l_creature.RemoveEffectById(l_pThree->m_nId);
    EXPECT_EQ(l_creature.m_pStats->m_aEffectACTotals[4], 2);
    // Against one race only: left to the readers.
    l_creature.ApplyEffect(With(48, {0, 4, 6, 0, 0, 4103}), 0, 0);
    EXPECT_EQ(l_creature.m_pStats->m_aEffectACTotals[0], 5);
}

// The totals are kept as running values that must survive a removal: 50 - 20 = 30 and back to 50,
// and 80 + 40 shown as 100 and back to 80. Subtracting from the capped value would leave 60.
TEST_F(EffectHandlers, RunningValuesOfImmunitySpellFailureAndAbilityDecrease)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    l_creature.ApplyEffect(With(16, {8, 50}), 0, 0);
    CGameEffect* l_pLess = With(17, {8, 20});
    l_creature.ApplyEffect(l_pLess, 0, 0);
    EXPECT_EQ(l_creature.GetDamageImmunity(8), 30);
    l_creature.RemoveEffectById(l_pLess->m_nId);
    EXPECT_EQ(l_creature.GetDamageImmunity(8), 50);

    l_creature.ApplyEffect(With(25, {80}), 0, 0);
    CGameEffect* l_pForty = With(25, {40});
    l_creature.ApplyEffect(l_pForty, 0, 0);
    EXPECT_EQ(l_creature.m_pStats->m_nArcaneSpellFailureEffects, 100);
    l_creature.RemoveEffectById(l_pForty->m_nId);
    EXPECT_EQ(l_creature.m_pStats->m_nArcaneSpellFailureEffects, 80);

    l_creature.m_pStats->m_aAbilityScores[0] = 8;
    CGameEffect* l_pDecrease = With(37, {0, 10});
    l_creature.ApplyEffect(l_pDecrease, 0, 0);
    ASSERT_NE(First(l_creature, 37), nullptr);
    // A decrease of 10 on a score of 8 is cut to 5, so the score stops at 3. The effect stores the
    // smaller number, which makes its removal give back exactly what it took.
    EXPECT_EQ(First(l_creature, 37)->GetInteger(1), 5);

    l_creature.ApplyEffect(With(22, {40}), 0, 0);
    EXPECT_TRUE(HasIcon(l_creature, 9));
}

// ---- Visuals, icons, links, polymorph, sight ----

TEST_F(EffectHandlers, LinkedMembersShareTheLinksId)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pLink = Make(40);
    // The link takes over both members, so the test does not delete them.
    l_pLink->SetLinked(With(10, {1}), With(76, {20}));
    // Read before applying, because the link itself does not stay on the list.
    const uint64_t l_nId = l_pLink->m_nId;
    l_creature.ApplyEffect(l_pLink, 0, 0);
    EXPECT_EQ(Count(l_creature, 40), 0);
    ASSERT_NE(First(l_creature, 10), nullptr);
    ASSERT_NE(First(l_creature, 76), nullptr);
    EXPECT_EQ(First(l_creature, 10)->m_nId, l_nId);
    EXPECT_EQ(First(l_creature, 76)->m_nId, l_nId);
    // One removal by the shared id clears both members together with their icons.
    l_creature.RemoveEffectById(l_nId);
    EXPECT_EQ(l_creature.m_lstEffects.num, 0);
    EXPECT_EQ(l_creature.m_lstEffectIcons.num, 0);
}

TEST_F(EffectHandlers, TwoIconsOfOneNumberMakeOneEntry)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pFirst = With(10, {1});
    l_creature.ApplyEffect(l_pFirst, 0, 0);
    l_creature.ApplyEffect(With(10, {2}), 0, 0);
    EXPECT_EQ(l_creature.m_lstEffectIcons.num, 1);
    l_creature.RemoveEffectById(l_pFirst->m_nId);
    // The remaining effect still needs the icon, so taking away the first one must not remove the
    // entry.
    EXPECT_TRUE(HasIcon(l_creature, 29));
}

TEST_F(EffectHandlers, APolymorphThatEndsNormallyLingersHalfASecond)
{
    CQDSArea* l_pArea = NewArea();
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    FeedbackCreature l_watcher;
    const Standing l_standing(l_pArea, {&l_creature, &l_watcher});
    AddPlayer(1, l_watcher);
    CGameEffect* l_pPolymorph = With(62, {0, 0, 0});
    l_creature.ApplyEffect(l_pPolymorph, 0, 0);
    EXPECT_EQ(l_creature.m_bPolymorphed, 1);
    // Removing it the first time does not take it off: the effect is given half a second more,
    // integer 1 is set to 1 to note this, and visual 85 is played. The second removal finds the
    // mark and ends the polymorph for real.
    l_creature.RemoveEffect(l_pPolymorph);
    // Compares pointers: it must be the same effect that lingers, not a new one in its place.
    ASSERT_EQ(First(l_creature, 62), l_pPolymorph);
    EXPECT_FLOAT_EQ(l_pPolymorph->m_fDuration, 0.5f);
    EXPECT_EQ(l_pPolymorph->GetInteger(1), 1);
    EXPECT_EQ(l_creature.m_bPolymorphed, 1);
    EXPECT_EQ(Played(), std::vector<int32_t>{85});
    l_creature.RemoveEffect(l_pPolymorph);
    EXPECT_EQ(First(l_creature, 62), nullptr);
    EXPECT_EQ(l_creature.m_bPolymorphed, 0);
}

TEST_F(EffectHandlers, DarknessOverDarkSightHidesWithoutBlinding)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CGameEffect* l_pSight = With(71, {});
    l_creature.ApplyEffect(l_pSight, 0, 0);
    // With dark sight already present, darkness brings the suspended blindness (89) in place of
    // the active one (73), while its hiding effect (47) still comes.
    l_creature.ApplyEffect(With(74, {}), 0, 0);
    EXPECT_EQ(Count(l_creature, 47), 1);
    EXPECT_EQ(Count(l_creature, 73), 0);
    EXPECT_EQ(Count(l_creature, 89), 1);
    EXPECT_EQ(l_creature.m_nVisionFlags & 0x08, 0);

    // Blindness from darkness, then dark sight: suspended; losing the sight outside a darkness
    // area lets the suspended blindness go.
    FeedbackCreature l_other;
    MakeNpc(l_other);
    l_other.ApplyEffect(With(74, {}), 0, 0);
    EXPECT_EQ(Count(l_other, 73), 1);
    CGameEffect* l_pLate = With(71, {});
    // The reverse order: the blindness is active first, and gaining the sight changes it into the
    // suspended kind.
    l_other.ApplyEffect(l_pLate, 0, 0);
    EXPECT_EQ(Count(l_other, 73), 0);
    EXPECT_EQ(Count(l_other, 89), 1);
}

TEST_F(EffectHandlers, LosingDarkSightInsideADarknessSpellsAreaBlindsAgain)
{
    struct Case {
        const char* m_pName;
        int32_t m_nSpell;  // of the area of effect the creature stands in; -1 none
        bool m_bBlind;
    };
    // Spells 36 and 345 count as darkness and 37 does not, so standing in some area of effect is
    // not enough.
    for (const Case& l_case : {Case{"no area", -1, false}, Case{"darkness", 36, true},
                               Case{"deeper darkness", 345, true}, Case{"another spell", 37, false}}) {
        SCOPED_TRACE(l_case.m_pName);
        FeedbackCreature l_creature;
        MakeNpc(l_creature);
        CQDSAreaOfEffectObject l_zone;
        if (l_case.m_nSpell >= 0) {
            l_zone.SetCurrentSpellId(l_case.m_nSpell);
            // The creature is said to stand in the zone through the list of ids alone; no area or
            // movement is needed.
            l_creature.m_aContainingObjects.Add(l_zone.m_idSelf);
        }
        l_creature.ApplyEffect(With(74, {}), 0, 0);
        CGameEffect* l_pSight = With(71, {});
        l_creature.ApplyEffect(l_pSight, 0, 0);
        // The starting point of each case: blindness held back by the sight. If this failed, the
        // checks after the removal would say nothing.
        ASSERT_EQ(Count(l_creature, 89), 1);
        l_creature.RemoveEffectById(l_pSight->m_nId);
        EXPECT_EQ(Count(l_creature, 73), l_case.m_bBlind ? 1 : 0);
        // Suspended blindness is gone either way: it has become active again inside the darkness
        // or has been dropped outside it.
        EXPECT_EQ(Count(l_creature, 89), 0);
    }
}

TEST_F(EffectHandlers, ASummonArrivesLaterAndLeavesWithItsEffect)
{
    NewArea();
    FeedbackCreature l_summoner;
    MakeNpc(l_summoner);
    l_summoner.m_oidArea = kAreaId;
    // Gives the summoner a position that can be recognised: the arrival event must carry this x
    // value in its float 0.
    l_summoner.m_vPosition[0] = 1.0f;
    CGameEffect* l_pSummon = With(6, {-1, 0}, CGameEffect::DURATION_TEMPORARY);
    l_pSummon->SetString(0, CTavString("qd_summon_test"));
    l_pSummon->SetFloat(3, 1.5f);
    l_summoner.ApplyEffect(l_pSummon, 0, 0);
    ASSERT_EQ(First(l_summoner, 6), l_pSummon);
    // The summon is a creature of the blueprint (the object array deletes it).
    CQDSCreature* l_pSummoned = m_app.GetCreatureById(l_pSummon->GetObjectID(1));
    ASSERT_NE(l_pSummoned, nullptr);
    EXPECT_EQ(l_pSummoned->m_sTemplateResRef, CTavString("qd_summon_test"));
    EXPECT_EQ(l_summoner.m_feedback.back().m_nNumber, 154);
    CTavLinkedList<CServerAIEvent>& l_queue = m_pMaster->GetEventQueue();
    ASSERT_EQ(l_queue.Count(), 1);
    const CServerAIEvent* l_pEvent = l_queue.GetAtPos(l_queue.GetHeadPos());
    EXPECT_EQ(l_pEvent->m_nEventId, QD_AI_EVENT_SUMMON_ARRIVES);
    const auto* l_pArrival = static_cast<const CQDScriptEvent*>(l_pEvent->m_pEventData);
    EXPECT_EQ(l_pArrival->GetObjectID(0), l_pSummoned->m_idSelf);
    EXPECT_FLOAT_EQ(l_pArrival->GetFloat(0), 1.0f);
    // The arrival is dropped rather than run, so the creature exists without being placed. The
    // queue then holds just what the removal adds.
    m_pMaster->ClearEventQueue();
    float l_fWait = 5.0f;
    // Gives the summon something to wait for, so that an empty action queue afterwards proves it
    // was cleared. The cast selects the AddAction of the base class.
    static_cast<CQDSObject*>(l_pSummoned)->AddAction(30, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_FLOAT, &l_fWait}});
    l_summoner.RemoveEffectById(l_pSummon->m_nId);
    EXPECT_EQ(Destroyed(), std::vector<uint32_t>{l_pSummoned->m_idSelf}) << "the summon leaves with its effect";
    EXPECT_EQ(l_pSummoned->GetActionQueue().Count(), 0) << "it is unsummoned: its actions end first";
    m_pMaster->ClearEventQueue();
    l_summoner.m_oidArea = QD_OBJECT_INVALID;
}

TEST_F(EffectHandlers, SanctuaryWithoutASaveHidesFromEveryObserver)
{
    CQDSArea* l_pArea = NewArea();
    // The module must exist as an object here, since concealed creatures are entered in its
    // m_aEffectCreatures list.
    auto* l_pModule = new CQDSModule(CTavString("testmod"), 0);  // the object array deletes it
    m_app.GetInternal()->m_nModuleId = l_pModule->m_idSelf;
    FeedbackCreature l_target;
    MakeNpc(l_target);
    FeedbackCreature l_first;
    FeedbackCreature l_second;
    l_target.SetArea(l_pArea);
    for (FeedbackCreature* l_pObserver : {&l_first, &l_second}) {
        l_pObserver->SetArea(l_pArea);
        // Both observers know of the target beforehand; hiding changes these entries, so without
        // them there would be nothing to check.
        l_pObserver->AddPerceptionEntry(l_target.m_idSelf, 1, 0, 0, 0);
    }
    l_pArea->m_aGameObjects.Add(l_target.m_idSelf);
    l_pArea->m_aGameObjects.Add(l_first.m_idSelf);
    l_pArea->m_aGameObjects.Add(l_second.m_idSelf);
    // The last integer, 0, asks for no saving throw, so the 15 before it plays no part and the
    // count of draws has to stand still.
    CGameEffect* l_pSanctuary = With(63, {0, 0, 0, 0, 15, 0});
    const int l_nDraws = m_rand.m_nDraws;
    l_target.ApplyEffect(l_pSanctuary, 0, 0);
    EXPECT_EQ(l_pModule->m_aEffectCreatures.Contains(l_target.m_idSelf), 1) << "the target is concealed";
    EXPECT_EQ(m_rand.m_nDraws, l_nDraws) << "nobody rolls a saving throw";
    for (FeedbackCreature* l_pObserver : {&l_first, &l_second}) {
        ASSERT_NE(l_pObserver->GetPerceptionEntry(l_target.m_idSelf), nullptr);
        // Of the two bits looked at, 0x04 is set and 0x08 is not, for both observers alike.
        EXPECT_EQ(l_pObserver->GetPerceptionEntry(l_target.m_idSelf)->m_nFlags & 0x0c, 0x04);
    }
    l_target.RemoveEffectById(l_pSanctuary->m_nId);
    EXPECT_EQ(l_pModule->m_aEffectCreatures.Contains(l_target.m_idSelf), 0) << "the target is revealed";
    EXPECT_EQ(l_first.GetPerceptionEntry(l_target.m_idSelf), nullptr);
    // The area and the creatures part by hand, as no Standing is used here: the target enters the
    // area before the observers are set up.
    l_pArea->m_aGameObjects.SetSize(0);
    for (FeedbackCreature* l_pCreature : {&l_target, &l_first, &l_second}) {
        l_pCreature->m_oidArea = QD_OBJECT_INVALID;
    }
}

// ---- Afflictions and dispelling ----

TEST_F(EffectHandlers, ASecondPoisonIsRefusedWithoutASave)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    // The saving throw is rolled: a natural 20 resists the poison.
    m_rand.m_script = {19};
    int l_nDraws = m_rand.m_nDraws;
    l_creature.ApplyEffect(With(35, {0, 1, 1, 4, 10}), 0, 0);
    EXPECT_EQ(Count(l_creature, 35), 0);
    EXPECT_EQ(m_rand.m_nDraws, l_nDraws + 1);
    l_creature.ApplyEffect(With(35, {0, 1, 1, 4, 10}), 0, 0);
    // The poison's first stage has already acted and lowered an ability.
    EXPECT_EQ(Count(l_creature, 37), 1);
    l_nDraws = m_rand.m_nDraws;
    l_creature.ApplyEffect(With(35, {0, 1, 1, 4, 10}), 0, 0);
    // The creature is poisoned already, so the second one is turned away before any die is rolled,
    // and the first remains alone.
    EXPECT_EQ(m_rand.m_nDraws, l_nDraws) << "no saving throw against the second poison";
    EXPECT_EQ(Count(l_creature, 35), 1);

    // A disease saved against leaves nothing behind.
    m_rand.m_script = {19};
    l_creature.ApplyEffect(With(5, {1}), 0, 0);
    EXPECT_EQ(Count(l_creature, 5), 0);
    EXPECT_FALSE(HasIcon(l_creature, 21));
}

TEST_F(EffectHandlers, ADiseaseNamesItselfAboveItsVictimOnlyWhenItIsAVisibleEffect)
{
    CQDSArea* l_pArea = NewArea();
    for (int l_bExposed : {1, 0}) {
        m_wire.Clear();
        FeedbackCreature l_creature;
        MakeNpc(l_creature);
        FeedbackCreature l_watcher;
        l_watcher.SetPosition(10.0f, 0.0f, 0.0f, 1);
        const Standing l_standing(l_pArea, {&l_creature, &l_watcher});
        AddPlayer(1, l_watcher);
        CGameEffect* l_pDisease = With(5, {0});
        // Set before the effect is applied, because the notice goes out while it is being handled.
        l_pDisease->m_bExposed = l_bExposed;
        l_creature.ApplyEffect(l_pDisease, 0, 0);
        ASSERT_EQ(Count(l_creature, 5), 1);
        int l_nNotices = 0;
        for (const auto& l_notice : m_wire.Of(qdv::test::kMajorObjectUpdate, qdv::test::kMinorObjectEvent)) {
            qdv::test::BodyReader l_body(l_notice);
            l_body.ReadObjectId();
            // After the object's id comes the text number. 9001 is the name of disease 0 in the
            // table, so other object events in the capture are not counted.
            l_nNotices += l_body->ReadDword() == 9001u ? 1 : 0;
        }
        // One watcher, so one notice or none; the disease itself was kept in both rounds.
        EXPECT_EQ(l_nNotices, l_bExposed) << "exposed " << l_bExposed;
        m_pMaster->ClearEventQueue();
        while (m_app.GetInternal()->m_lstPlayers.Count() > 0) {
            delete m_app.GetInternal()->m_lstPlayers.RemoveHead();
        }
    }
}

TEST_F(EffectHandlers, APoisonsFirstStageRunsItsScriptOnTheVictim)
{
    CVirtualMachine l_vm;
    // The log is the witness here: the script returns at once and leaves no other trace.
    l_vm.m_bEnableLogging = 1;
    g_pVirtualMachine = &l_vm;
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    l_creature.ApplyEffect(With(35, {kScriptedPoison}), 0, 0);
    // The machine is a local, so the global is cleared as soon as the effect has been applied.
    g_pVirtualMachine = nullptr;
    ASSERT_EQ(Count(l_creature, 35), 1);
    char l_aLine[64];
    // The object id is written in hexadecimal, so the line proves that the script ran on the
    // victim and not on some other object.
    std::snprintf(l_aLine, sizeof(l_aLine), "Object: %x, Running Script: qd_sleeproot", l_creature.m_idSelf);
    // The line may still be in a buffer; without the flush the file could be read too early.
    m_base.m_pDebug->FlushLogFile();
    EXPECT_NE(m_install.ReadFile("logs/testLog1.txt").find(l_aLine), std::string::npos);
}

// Goes through all twenty faces of the die with level 10 against level 10. 11 + 10 = 21 is not
// enough and 12 + 10 = 22 is, so nine of the twenty rolls dispel.
TEST_F(EffectHandlers, DispelAllBeatsEqualLevelsFromTwelveOn)
{
    for (int l_nRoll = 1; l_nRoll <= 20; ++l_nRoll) {
        FeedbackCreature l_caster;
        MakeNpc(l_caster);
        FeedbackCreature l_target;
        MakeNpc(l_target);
        CGameEffect* l_pSpell = With(10, {1});
        // Written as a combined value: the duration kind and the magical mark share this field,
        // and both are needed for a spell that can be dispelled.
        l_pSpell->m_nSubType = CGameEffect::DURATION_TEMPORARY | CGameEffect::SUBTYPE_MAGICAL;
        l_pSpell->m_oidCreator = l_caster.m_idSelf;
        l_pSpell->m_nCasterLevel = 10;
        l_pSpell->m_fDuration = 60.0f;
        l_target.ApplyEffect(l_pSpell, 0, 0);
        m_rand.m_script = {l_nRoll - 1};
        l_target.ApplyEffect(With(51, {10}), 0, 0);
        const std::vector<int32_t> l_events = Events();
        // The dispelled effect is not taken off at once. Its removal is queued, so the queue is
        // counted and not the effect list.
        EXPECT_EQ(std::count(l_events.begin(), l_events.end(), QD_AI_EVENT_REMOVE_EFFECT), l_nRoll >= 12 ? 1 : 0)
            << l_nRoll;
        m_pMaster->ClearEventQueue();
    }
}

TEST_F(EffectHandlers, DrainingTheLastLevelQueuesASpectacularDeath)
{
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    CQDSCreatureClass& r_entry = *l_creature.m_pStats->GetClassInfo(0);
    // The test depends on a single level: one negative level then brings the count to 0.
    ASSERT_EQ(r_entry.m_nLevel, 1);
    CGameEffect* l_pDrain = With(82, {1});
    l_creature.ApplyEffect(l_pDrain, 0, 0);
    EXPECT_EQ(r_entry.m_nNegativeLevels, 1);
    EXPECT_EQ(l_creature.m_pStats->GetLevel(1), 0);
    CTavLinkedList<CServerAIEvent>& l_queue = m_pMaster->GetEventQueue();
    ASSERT_EQ(l_queue.Count(), 1);
    const CServerAIEvent* l_pEvent = l_queue.GetAtPos(l_queue.GetHeadPos());
    EXPECT_EQ(l_pEvent->m_nEventId, QD_AI_EVENT_APPLY_EFFECT);
    // The queued event carries a whole effect as its data: type 19, death, with integer 0 at 1 for
    // the spectacular kind.
    const auto* l_pDeath = static_cast<const CGameEffect*>(l_pEvent->m_pEventData);
    EXPECT_EQ(l_pDeath->m_nType, 19);
    EXPECT_EQ(l_pDeath->GetInteger(0), 1);
    l_creature.RemoveEffectById(l_pDrain->m_nId);
    // The queued death is not run, so the removal can be checked on a living creature.
    EXPECT_EQ(r_entry.m_nNegativeLevels, 0);
}

// ---- Projectiles and announcements ----

TEST_F(EffectHandlers, ProjectileTimesFollowDistanceAndPathKind)
{
    struct Case {
        uint8_t m_nKind;
        float m_fDistance;
        int32_t m_nTime;
    };
    // Just at or below the distance where the speed reaches 0.
    const float l_fTiny = std::exp(-2.0f / 3.0f) * 0.999f;
    // For path kind 0 the expected times fit a speed of 3 ln(d) + 2. A distance of 1 gives 2, so
    // half a second; 0.5 gives a speed just below 0, and the time is then held at 1 ms. Kinds 1, 5
    // and 8 scale the 500 ms to 250, 333 and 625.
    for (const Case& l_case : {Case{0, 1.0f, 500}, Case{1, 1.0f, 250}, Case{5, 1.0f, 333}, Case{8, 1.0f, 625},
                               Case{3, 50.0f, 2000}, Case{7, 30.0f, 2000}, Case{7, 0.0f, 1}, Case{0, l_fTiny, 1},
                               Case{0, 0.0f, 1}, Case{0, 0.5f, 1}}) {
        PlainObject l_caster(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
        l_caster.m_nSpellId = kProjectileSpell;
        // With no target object the stored target position is used, so m_fDistance along x is the
        // whole distance from a caster at the origin.
        l_caster.m_oidSpellTarget = QD_OBJECT_INVALID;
        l_caster.m_vSpellTargetPosition[0] = l_case.m_fDistance;
        l_caster.ComputeProjectileTime(l_case.m_nKind);
        EXPECT_EQ(l_caster.m_nProjectileTime, l_case.m_nTime)
            << static_cast<int>(l_case.m_nKind) << " over " << l_case.m_fDistance;
    }
}

TEST_F(EffectHandlers, MissesLandNearTheTargetOrFlyPastIt)
{
    for (float l_fDistance : {5.0f, 30.0f}) {
        // Includes both ends of what the C library's rand can give, where a rounding slip in the
        // offset would show first.
        for (int l_nRand : {0, 1, 999, 1998, 32767}) {
            PlainObject l_attacker(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
            PlainObject l_target(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
            l_target.m_vPosition[0] = l_fDistance;
            l_target.m_vPosition[1] = 3.0f;
            // Set as the default, not as a script, so each draw of the call gets the same value
            // however many there are.
            m_rand.m_nDefault = l_nRand;
            float l_vPoint[3];
            CQDSObject::GetMissLocation(l_attacker.m_idSelf, l_target.m_idSelf, l_vPoint);
            const float l_fOff = std::hypot(l_vPoint[0] - l_target.m_vPosition[0], l_vPoint[1] - 3.0f);
            EXPECT_FLOAT_EQ(l_vPoint[2], 1.0f);
            // Beyond 10 the shot lands within 2 of the target. Nearer than that it flies on and
            // ends 10 to 20 away from it.
            if (l_fDistance > 10.0f) {
                EXPECT_LE(l_fOff, 2.0f) << l_nRand;
            } else {
                EXPECT_GE(l_fOff, 10.0f) << l_nRand;
                EXPECT_LT(l_fOff, 20.0f) << l_nRand;
            }
        }
    }
    // Filled with 7 first, so the 0 proves that the point is written even when neither object can
    // be found.
    float l_vNone[3] = {7.0f, 7.0f, 7.0f};
    CQDSObject::GetMissLocation(QD_OBJECT_INVALID, QD_OBJECT_INVALID, l_vNone);
    EXPECT_EQ(l_vNone[0], 0.0f);
}

TEST_F(EffectHandlers, ASecondAnnouncementOfOneCastSendsNothing)
{
    CQDSArea* l_pArea = NewArea();
    FeedbackCreature l_caster;
    MakeNpc(l_caster);
    FeedbackCreature l_watcher;
    const Standing l_standing(l_pArea, {&l_caster, &l_watcher});
    AddPlayer(1, l_watcher);
    l_caster.m_nProjectileTime = 300;
    l_caster.AnnounceSpellCast(kProjectileSpell, 1.0f, 2.0f, 0.0f, QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                               QD_OBJECT_INVALID, 0, 0, 0, 0);
    EXPECT_EQ(Events(), std::vector<int32_t>{QD_AI_EVENT_SPELL});
    size_t l_nProjectiles = 0;
    for (const auto& l_sent : m_wire.m_sent) {
        l_nProjectiles += l_sent.m_nMajor == kMajorProjectile && l_sent.m_nPlayerId == 1 ? 1 : 0;
    }
    EXPECT_EQ(l_nProjectiles, 1u) << "the watcher sees the projectile";
    m_wire.Clear();
    // The same cast with the same arguments. The first event is still in the queue, so a single
    // entry below means that none was added, and the cleared capture shows that no player heard of
    // it twice.
    l_caster.AnnounceSpellCast(kProjectileSpell, 1.0f, 2.0f, 0.0f, QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                               QD_OBJECT_INVALID, 0, 0, 0, 0);
    EXPECT_EQ(Events(), std::vector<int32_t>{QD_AI_EVENT_SPELL});
    EXPECT_TRUE(m_wire.m_sent.empty());
    EXPECT_TRUE(m_wire.m_feedback.empty());
}

TEST_F(EffectHandlers, RemovingAVisualListedTwiceTakesTheLaterRecord)
{
    PlainObject l_object;
    // Both records have 5 in their low 16 bits and differ above them, so a removal by 5 matches
    // either one.
    l_object.AddVisualEffect(0x10005, 1, 0);
    l_object.AddVisualEffect(0x20005, 2, 0);
    l_object.RemoveVisualEffect(5);
    ASSERT_EQ(l_object.m_lstVisualEffects.num, 1);
    // The value tells the records apart: 1 belongs to the first, so the one added later was taken.
    EXPECT_EQ(l_object.m_lstVisualEffects[0]->m_nValue, 1u);
    // A number that is not listed removes nothing.
    l_object.RemoveVisualEffect(6);
    EXPECT_EQ(l_object.m_lstVisualEffects.num, 1);
}

}  // namespace effecthandlers_test

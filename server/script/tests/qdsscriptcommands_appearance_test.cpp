// Creature appearance commands: appearance rows with their movement rate and personal space,
// phenotype, footsteps, wings and tail by model type, body parts, colours and portraits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "scriptcallhelpers.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

// Rows: 0, 3 and 5-7 part based, 1 winged, 2 tailed, 4 a simple model; 3 has no personal space;
// rows 0 to 6 are those a player's character may have.
constexpr const char* kAppearance =
    "   LABEL     MODELTYPE  MOVERATE  FootstepType  PERSPACE\n"
    "0  Dwarf     P          NORM      1             0.3\n"
    "1  Dragon    W          FAST      5             2.5\n"
    "2  Lizard    T          SLOW      ****          0.7\n"
    "3  Halfling  P          VSLOW     2             ****\n"
    "4  Statue    S          NOMOVE    3             0.9\n"
    "5  Elf       P          NORM      1             0.3\n"
    "6  Human     P          NORM      1             0.3\n"
    "7  Ogre      P          NOMOVE    4             1.0\n";
// The row number is what the rate test expects in m_nMovementRate: an appearance with MOVERATE
// "VSLOW" gives 2 and one with "NOMOVE" gives 1, matched through the 2DAName column. Reordering
// rows here therefore changes the expected numbers below.
constexpr const char* kSpeeds =
    "   Label    2DAName  WALKRATE  RUNRATE\n"
    "0  PC       PLAYER   2.0       4.0\n"
    "1  Immobile NOMOVE   0.0       0.0\n"
    "2  VerySlow VSLOW    0.5       1.0\n"
    "3  Slow     SLOW     1.0       2.0\n"
    "4  Normal   NORM     1.5       3.0\n"
    "5  Fast     FAST     2.5       5.0\n"
    "6  VeryFast VFAST    3.0       6.0\n"
    "7  Default  DEFAULT  1.5       3.0\n"
    "8  DMFast   DMFAST   5.0       10.0\n";
// BaseResRef holds the name without its "po_" prefix; row 1 comes back from command 833 as
// "po_el_f_02_".
constexpr const char* kPortraits = "   BaseResRef  Sex\n0  hu_m_01_  0\n1  el_f_02_  1\n";

// Gives each test one creature that is not a player, plus small appearance, speed and portrait
// tables whose row numbers the tests rely on.
class AppearanceCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the tables, rules and creature below build on it.
        // The tables are written before the directory is added and the rules are made, so both
        // steps find them in place. A failed ASSERT here also keeps googletest from running the
        // test body, which would otherwise use a null m_pCreature.
        ScriptCallTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        WriteTable("appearance", kAppearance);
        WriteTable("creaturespeed", kSpeeds);
        WriteTable("portraits", kPortraits);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
        m_pCreature = NewCreature();
        m_pCreature->m_pStats->m_bIsPC = 0;
    }
    // A creature whose visible appearance is the row.
    CQDSCreature* WithAppearance(uint16_t a_nRow)
    {
        // The row is kept in two places, on the creature and in its stats, and both must agree.
        // Writing them directly bypasses command 765, so movement rate and personal space stay as
        // they were.
        m_pCreature->m_cAppearance.m_nAppearanceType = a_nRow;
        m_pCreature->m_pStats->m_nAppearanceType = a_nRow;
        return m_pCreature;
    }
    uint32_t Id() const { return m_pCreature->m_idSelf; }

    CQDSCreature* m_pCreature = nullptr;
};

// Command 765 stores the row in both places and derives the movement rate from who the creature
// is. A player gets 0 and a game master 8 whatever the row says, while others get the rate of the
// row itself.
TEST_F(AppearanceCommandsTest, AppearanceSetsMovementRateByKindOfCreatureAndPersonalSpace)
{
    CQDSCreatureStats& r_stats = *m_pCreature->m_pStats;
    struct Case {
        const char* name;
        int32_t pc;
        int32_t dm;
        int32_t appearance;
        int32_t rate;
    };
    // Row 7 of the speed table stands for the appearance's own rate, here "VSLOW" (2) or "NOMOVE" (1).
    for (const Case& r_case : {Case{"player", 1, 0, 3, 0}, Case{"game master", 0, 1, 3, 8},
                               Case{"other", 0, 0, 3, 2}, Case{"player beyond the player rows", 1, 0, 7, 1}}) {
        // Both flags are written in each pass because one creature serves every case; a game
        // master flag left at 1 would spoil the cases after it.
        r_stats.m_bIsPC = r_case.pc;
        r_stats.m_bIsDM = r_case.dm;
        Call(765, {O(Id()), I(r_case.appearance)});
        // Row 3 says "VSLOW", yet the player gets 0 and only the ordinary creature gets 2. A
        // player with row 7, outside 0 to 6, loses the player rate and gets the row's "NOMOVE",
        // which is 1.
        EXPECT_EQ(r_stats.m_nMovementRate, r_case.rate) << r_case.name;
        EXPECT_EQ(r_stats.m_nAppearanceType, r_case.appearance) << r_case.name;
        EXPECT_EQ(m_pCreature->m_cAppearance.m_nAppearanceType, r_case.appearance) << r_case.name;
    }

    // Personal space is copied from the row when the appearance is set: row 1 gives 2.5.
    Call(765, {O(Id()), I(1)});
    EXPECT_FLOAT_EQ(m_pCreature->GetPersonalSpace(), 2.5f);
    // Row 3 has no personal space: the radius stays.
    Call(765, {O(Id()), I(3)});
    EXPECT_FLOAT_EQ(m_pCreature->GetPersonalSpace(), 2.5f);
    // Rows are 16-bit: anything else is refused.
    for (int32_t l_nBad : {-1, 65536}) {
        // Cut to 16 bits, 65536 would become row 0, which exists. The creature staying on row 3
        // shows that the range is checked before the value is narrowed.
        Call(765, {O(Id()), I(l_nBad)});
        EXPECT_EQ(m_pCreature->m_cAppearance.m_nAppearanceType, 3) << l_nBad;
    }
}

TEST_F(AppearanceCommandsTest, PhenotypeWithTheCallerAsDefault)
{
    // An invalid object reads as 255.
    EXPECT_EQ(IntOf(778, {O(kInvalid)}), 255);
    // The phenotype is kept as a byte: 0x102 is 258, and its low byte 2 is what remains.
    Call(779, {I(0x102), O(Id())});
    EXPECT_EQ(IntOf(778, {O(Id())}), 2);
    // Byte 0 of the appearance bytes mirrors the phenotype in the stats and has to change with it.
    EXPECT_EQ(m_pCreature->m_aAppearanceBytes[0], 2);

    CQDSCreature* l_pCaller = NewCreature();
    // From here a second creature is the caller, so a command without a usable object falls back
    // to it. The first creature keeps its 2, which shows that the fallback does not touch it.
    RunAs(l_pCaller->m_idSelf);
    Call(779, {I(1)});
    Call(779, {I(4), O(kInvalid)});
    EXPECT_EQ(l_pCaller->m_pStats->m_nPhenotype, 4);
    EXPECT_EQ(m_pCreature->m_pStats->m_nPhenotype, 2);
}

TEST_F(AppearanceCommandsTest, FootstepsFromTheCreatureOrItsAppearanceRow)
{
    WithAppearance(1);
    EXPECT_EQ(IntOf(788, {O(kInvalid)}), -1);
    // A stored -1 means that the type is looked up in the appearance row on reading, here 5 from
    // row 1.
    m_pCreature->m_nFootstepType = -1;
    EXPECT_EQ(IntOf(788, {O(Id())}), 5);

    // A stored type takes precedence over the row: 7 is answered although row 1 says 5.
    Call(789, {I(7), O(Id())});
    EXPECT_EQ(IntOf(788, {O(Id())}), 7);
    // Below -1 is ignored; 65535 stores the row's own type.
    Call(789, {I(-2), O(Id())});
    EXPECT_EQ(m_pCreature->m_nFootstepType, 7);
    WithAppearance(3);
    // With 65535 the lookup happens once, on setting: the 2 of row 3 itself is stored. With -1
    // below, the marker is stored and the lookup is left to each read, so both read as 2 but
    // differ in the field.
    Call(789, {I(65535), O(Id())});
    EXPECT_EQ(m_pCreature->m_nFootstepType, 2);
    Call(789, {I(-1), O(Id())});
    EXPECT_EQ(m_pCreature->m_nFootstepType, -1);
    EXPECT_EQ(IntOf(788, {O(Id())}), 2);
}

TEST_F(AppearanceCommandsTest, WingsAndTailOnlyOnModelsThatCarryThem)
{
    struct Case {
        uint16_t row;
        bool wings;
        bool tail;
    };
    // The model types are P, W, T and S in this order: part based models take wings and tail, W
    // wings alone, T a tail alone and S neither.
    for (const Case& r_case : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{4, false, false}}) {
        WithAppearance(r_case.row);
        // The creature is shared by the cases, so the values start from 0 again. Without that the
        // wings set on row 0 would still be read on row 2, where setting them is refused.
        m_pCreature->m_pStats->m_nWings = 0;
        m_pCreature->m_pStats->m_nTail = 0;
        Call(791, {I(3), O(Id())});
        Call(795, {I(6), O(Id())});
        EXPECT_EQ(IntOf(790, {O(Id())}), r_case.wings ? 3 : 0) << r_case.row;
        EXPECT_EQ(IntOf(794, {O(Id())}), r_case.tail ? 6 : 0) << r_case.row;
    }
    WithAppearance(0);
    Call(791, {I(3), O(Id())});
    // A negative wing number is refused and the 3 stays.
    Call(791, {I(-1), O(Id())});
    EXPECT_EQ(m_pCreature->m_pStats->m_nWings, 3);
    EXPECT_EQ(IntOf(790, {O(kInvalid)}), 0);
}

TEST_F(AppearanceCommandsTest, BodyPartsAndHeadOnPartBasedModels)
{
    WithAppearance(0);
    // Part 20 is the head. It lives in m_nHead, outside the 20 entries of m_aBodyParts, and is
    // mirrored in byte 2 of the appearance bytes.
    Call(793, {I(20), I(12), O(Id())});
    EXPECT_EQ(m_pCreature->m_pStats->m_nHead, 12);
    EXPECT_EQ(m_pCreature->m_aAppearanceBytes[2], 12);
    // The model is 30 plus the part, so parts 0, 7, 18 and 19 hold 30, 37, 48 and 49, and a value
    // landing in the wrong part would show.
    for (int32_t l_nPart : {0, 7, 18, 19}) {
        Call(793, {I(l_nPart), I(30 + l_nPart), O(Id())});
        EXPECT_EQ(IntOf(792, {I(l_nPart), O(Id())}), 30 + l_nPart) << l_nPart;
    }
    EXPECT_EQ(IntOf(792, {I(20), O(Id())}), 12);
    // The head alone changed with part 20.
    EXPECT_EQ(m_pCreature->m_pStats->m_aBodyParts[1], 0);

    // Parts outside 0 to 20, models that are negative or do not fit a byte change nothing.
    const std::vector<uint8_t> l_before(m_pCreature->m_pStats->m_aBodyParts, m_pCreature->m_pStats->m_aBodyParts + 20);
    // Part 21 is the first past the head and 256 the first model too large for a byte. The whole
    // array is compared afterwards, so a write to a neighbouring part is noticed as well.
    Call(793, {I(21), I(5), O(Id())});
    Call(793, {I(-1), I(5), O(Id())});
    Call(793, {I(3), I(-1), O(Id())});
    Call(793, {I(3), I(256), O(Id())});
    EXPECT_EQ(std::vector<uint8_t>(m_pCreature->m_pStats->m_aBodyParts, m_pCreature->m_pStats->m_aBodyParts + 20),
              l_before);
    EXPECT_EQ(m_pCreature->m_pStats->m_nHead, 12);
    EXPECT_EQ(IntOf(792, {I(21), O(Id())}), -1);

    // Models that are not part based have no parts to read or set.
    WithAppearance(1);
    EXPECT_EQ(IntOf(792, {I(7), O(Id())}), -1);
    Call(793, {I(7), I(99), O(Id())});
    // The 37 is the model set in the loop above (30 + 7). It stays stored while the creature has
    // another model type, although 792 answers -1 for it.
    EXPECT_EQ(m_pCreature->m_pStats->m_aBodyParts[7], 37);
}

TEST_F(AppearanceCommandsTest, PartsTablesByBodyPart)
{
    const struct {
        int32_t part;
        const char* table;
    } l_cases[] = {{0, "Parts_Foot"},      {3, "Parts_Shin"},      {5, "Parts_Legs"},     {6, "Parts_Pelvis"},
                   {7, "Parts_Chest"},     {8, "Parts_Belt"},      {9, "Parts_Neck"},     {11, "Parts_Forearm"},
                   {12, "Parts_Bicep"},    {15, "Parts_Shoulder"}, {16, "Parts_Hand"},    {18, "Parts_Robe"}};
    for (const auto& r_case : l_cases) {
        EXPECT_STREQ(CQDSScriptCommands::GetPartsTable(r_case.part), r_case.table) << r_case.part;
    }
    // Parts 19 and 20 can be set with 793 but have no table, so a caller has to expect a null
    // pointer even for a valid part.
    for (int32_t l_nPart : {-1, 19, 20}) {
        EXPECT_EQ(CQDSScriptCommands::GetPartsTable(l_nPart), nullptr) << l_nPart;
    }
}

TEST_F(AppearanceCommandsTest, ColoursByChannelWithinThePalette)
{
    Call(844, {O(Id()), I(2), I(175)});
    EXPECT_EQ(IntOf(843, {O(Id()), I(2)}), 175);
    // Colours run up to 175 and channels from 0 to 3. A value outside is dropped, not clamped:
    // after 176 and -1 channel 2 still holds 175.
    Call(844, {O(Id()), I(2), I(176)});
    Call(844, {O(Id()), I(2), I(-1)});
    Call(844, {O(Id()), I(4), I(10)});
    EXPECT_EQ(IntOf(843, {O(Id()), I(2)}), 175);
    Call(844, {O(Id()), I(0), I(0)});
    Call(844, {O(Id()), I(3), I(9)});
    EXPECT_EQ(IntOf(843, {O(Id()), I(3)}), 9);
    EXPECT_EQ(IntOf(843, {O(Id()), I(4)}), -1);
    EXPECT_EQ(IntOf(843, {O(Id()), I(-1)}), -1);
    EXPECT_EQ(IntOf(843, {O(kInvalid), I(0)}), -1);
}

TEST_F(AppearanceCommandsTest, PortraitsByIdOrName)
{
    // A placeable stands in for the creature here, as the portrait commands work on other objects
    // too.
    auto* l_pStatue = new CQDSPlaceable();
    const uint32_t l_oid = l_pStatue->m_idSelf;
    Call(832, {O(l_oid), I(1)});
    EXPECT_EQ(IntOf(831, {O(l_oid)}), 1);
    EXPECT_EQ(TextOf(833, {O(l_oid)}), "po_el_f_02_");

    // Setting a name replaces the id by 65535, and the name is put in lower case and cut to 16
    // characters.
    Call(834, {O(l_oid), S("My_Own_Portrait_Name_Is_Long")});
    EXPECT_EQ(IntOf(831, {O(l_oid)}), 65535);
    EXPECT_EQ(TextOf(833, {O(l_oid)}), "my_own_portrait_");

    // Ids are 16-bit: others are refused.
    Call(832, {O(l_oid), I(65536 + 1)});
    // Cut to 16 bits, 65537 would be 1, a row that exists. An invalid object also reads as 65535,
    // so this answer alone does not tell a named portrait from a missing object.
    EXPECT_EQ(IntOf(831, {O(l_oid)}), 65535);
    EXPECT_EQ(IntOf(831, {O(kInvalid)}), 65535);
    EXPECT_EQ(TextOf(833, {O(kInvalid)}), "");
}

}  // namespace
}  // namespace qdv::test

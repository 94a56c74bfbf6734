// Animation ids on real engine objects: every id's name, speed and flags as the engine's run shows
// them, the names by weapon kind, ready side and model type, the overlays and the walk and run
// weapon overlays, and the queries.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "lumarin/animation.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "qdcanimfixture.h"

namespace qdcanimnames_test {

using qdcanim_test::AnimModelTest;

// Fills one printf-style int format. The buffer holds 31 characters and snprintf cuts anything
// longer; the longest result made here, "Custom20start", takes 13.
std::string Numbered(const char* a_pFormat, int a_nNumber)
{
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), a_pFormat, a_nNumber);
    return l_aText;
}

// The names of a character model holding a one-handed weapon ready on the right, by id; ids that
// are not listed have no name of their own and play "pause".
std::map<uint16_t, std::string> CharacterNames()
{
    // Some names belong to two or more ids: "walk" serves 2 and 3, "1hstab" serves 89 and 202. The
    // table therefore cannot be turned round to find an id from a name, and the fixture has to
    // drop duplicates before it writes the model.
    std::map<uint16_t, std::string> l_names = {
        {0, "pause1"},        {1, "1hreadyr"},      {2, "walk"},          {3, "walk"},          {4, "run"},
        {5, "kdfntps"},       {6, "deadfnt"},       {7, "kdbckps"},       {8, "deadbck"},       {10, "throwr"},
        {14, "damages"},      {15, "conjure1"},     {16, "conjure2"},     {17, "castout"},      {18, "castself"},
        {19, "castup"},       {20, "castarea"},     {23, "spasm"},        {24, "cwalkf"},       {25, "cwalkb"},
        {26, "cwalkr"},       {27, "cwalkl"},       {28, "taunt"},        {32, "meditate"},     {33, "worship"},
        {35, "bow"},          {36, "sit"},          {37, "steal"},        {44, "victoryfr"},    {45, "victorymg"},
        {46, "victoryth"},    {47, "sitcrossps"},   {48, "lookfar"},      {52, "pause2"},       {53, "hturnl"},
        {54, "hturnr"},       {55, "pausesh"},      {56, "pausebrd"},     {57, "pausetrd"},     {58, "pausepsn"},
        {59, "getlowlp"},     {60, "getmidlp"},     {61, "castpoint"},    {63, "pause1"},       {77, "damages"},
        {78, "pausewalkl"},   {79, "pausewalkr"},   {80, "pauseturn"},    {81, "pauseturn"},    {82, "cturnr"},
        {83, "cturnr"},       {84, "pausewalkfl"},  {85, "pausewalkfr"},  {86, "runfl"},        {87, "runfr"},
        {89, "1hstab"},       {90, "dodges"},       {91, "dodgelr"},      {92, "whirlwind"},    {93, "spasm"},
        {95, "pause1"},       {96, "special"},      {97, "Custom1lp"},    {98, "Custom2lp"},    {99, "damagel"},
        {100, "damager"},     {119, "Mount1lp"},    {120, "Dismount1lp"}, {200, "1hslashl"},    {201, "1hslashr"},
        {202, "1hstab"},      {203, "1hcloseh"},    {204, "1hclosel"},    {205, "1hreach"},     {206, "1hparryl"},
        {207, "1hparryr"},    {208, "1hparryl"},    {209, "dodgelr"},     {210, "dodges"},      {211, "sitcross"},
        {212, "sitcross"},    {213, "damagel"},     {214, "damager"},     {215, "damages"},     {216, "damageb"},
        {217, "kdfntdmg"},    {218, "kdbckdmg"},    {219, "kdfnt"},       {220, "kdbck"},       {221, "kdfntdie"},
        {222, "kdbckdie"},    {223, "gustandf"},    {224, "gustandb"},    {225, "gutokdf"},     {226, "gutokdb"},
        {227, "walkdead"},    {228, "walkinj"},     {237, "kneel"},       {238, "kneel"},       {239, "sitdown"},
        {240, "sitdown"},     {250, "castoutlp"},   {251, "castselflp"},  {252, "castuplp"},    {253, "castarealp"},
        {255, "getlow"},      {256, "getlow"},      {257, "getmid"},      {258, "getmid"},      {261, "castpointlp"},
        {262, "shieldl"},     {263, "nwkickl"},     {264, "nwkickr"},     {265, "nwkicks"},     {266, "disappear"},
        {267, "appear"},      {271, "pause1"},      {272, "disappear2"},  {273, "appear2"},     {322, "Mount1start"},
        {323, "Mount1end"},   {324, "Dismount1start"}, {325, "Dismount1end"},
    };
    // Carries on from 97 and 98 in the table above: 101 gives "Custom3lp" (101 - 98) and 118 gives
    // "Custom20lp". 119 already belongs to "Mount1lp".
    for (int l_nId = 101; l_nId <= 118; ++l_nId) {
        l_names[static_cast<uint16_t>(l_nId)] = Numbered("Custom%dlp", l_nId - 98);
    }
    // Each custom animation takes a pair of ids, the even one for its start and the odd one for
    // its end: 1 gives 282 and 283, 20 gives 320 and 321, just below "Mount1start" at 322.
    for (int l_nCustom = 1; l_nCustom <= 20; ++l_nCustom) {
        // Number 11, id 302, is spelled with a capital S. The comparisons in these tests are case
        // sensitive, so the difference has to stay; the case SimpleCustomShared expects the same
        // spelling.
        l_names[static_cast<uint16_t>(280 + 2 * l_nCustom)] =
            Numbered(l_nCustom == 11 ? "Custom%dStart" : "Custom%dstart", l_nCustom);
        l_names[static_cast<uint16_t>(281 + 2 * l_nCustom)] = Numbered("Custom%dend", l_nCustom);
    }
    return l_names;
}

// The ids played on top of the running animations, with the flags they carry.
const std::map<uint16_t, std::pair<std::string, int32_t>> kPlayedAsOverlay = {
    {29, {"greeting", 9}}, {30, {"listen", 8}},   {34, {"salute", 9}}, {38, {"tlknorm", 8}}, {39, {"tlkplead", 8}},
    {40, {"tlkforce", 8}}, {41, {"tlklaugh", 8}}, {70, {"drink", 9}},  {71, {"read", 9}},
};

// Ids that play their animation backwards. Each shares its name with the id just before it, which
// plays it forwards: 2 and 3 are both "walk", 255 and 256 both "getlow". The speed sign is what
// tells the two apart.
const std::set<uint16_t> kReversed = {3, 81, 83, 212, 238, 240, 256, 258};

// Adds two body models to the base fixture. "qdc_body" holds the names a character model can play
// through PlayAnimation, and "qdc_gaits" a small choice of gaits and overlays whose gaps the query
// tests depend on.
class AnimNames : public AnimModelTest {
protected:
    void SetUp() override
    {
        // Has to come first: it redirects the error log and records the object and texture counts
        // that TearDown compares with.
        AnimModelTest::SetUp();
        // A set, because several ids share a name and the model text should define each animation
        // once. "pause" is put in by hand: it is what ids without a name play, so it is missing
        // from the table.
        std::set<std::string> l_animations = {"pause"};
        for (const auto& r_entry : CharacterNames()) {
            l_animations.insert(r_entry.second);
        }
        for (const auto& r_entry : kPlayedAsOverlay) {
            l_animations.insert(r_entry.second.first);
        }
        // This model gets none of the walk and run weapon overlays. A walk or run order can start
        // such an overlay next to the gait, and the test over all ids expects a single run after
        // each order.
        WriteBody("qdc_body", std::vector<std::string>(l_animations.begin(), l_animations.end()));
        // "salute" and "kdfntps" are left out on purpose of this list's users: the query tests
        // expect ids 34 and 5 to be reported as absent. Adding either name here breaks them.
        WriteBody("qdc_gaits", {"walk", "run", "walk_shieldl", "walk_swordl", "walk_swordr", "walk_bowl",
                                "run_shieldl", "run_swordl", "run_swordr", "run_bowl", "greeting", "listen",
                                "torchl", "drwright", "drwleft", "1hslasho", "xbowr", "Trans", "plpause1"});
    }
    // Copies the run pointers in the engine's order. The runs still belong to the model, so read
    // them before giving it another order.
    static std::vector<AnimRun*> Runs(Gob* a_pModel)
    {
        std::vector<AnimRun*> l_runs;
        for (int32_t i = 0; i < a_pModel->m_runs.Num(); ++i) {
            l_runs.push_back(a_pModel->m_runs[i]);
        }
        return l_runs;
    }
    // Looks a run up by animation name and gives null when that name is not running. The two null
    // arguments skip the optional results; the bow test passes the first one to get the run's
    // time.
    static AnimRun* RunOf(Gob* a_pModel, const char* a_pName)
    {
        return a_pModel->GetAnimationTime(a_pName, nullptr, nullptr);
    }
};

// Goes through the ids 0 to 330, five past the last named one, and sorts each into one of three
// groups: overlays, named animations and the "pause" fallback. The model type and weapon kind are
// set first because the names in the table hold just for that pair.
TEST_F(AnimNames, EveryIdPlaysItsNameWithItsSpeedSignAndFlagsOnACharacterModel)
{
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    l_pAnim->m_nModelType = CQDCAnimBase::kModelTypeCharacter;
    l_pAnim->m_nWeaponKind = CQDCAnimBase::kWeaponOneHanded;
    Gob* l_pModel = l_pAnim->m_pModel;
    const std::map<uint16_t, std::string> l_names = CharacterNames();
    // Chosen to differ from the 8 and 9 of the overlays and the 0 of the fallback, so the flags
    // show whether the caller's value was passed on or replaced.
    constexpr int32_t kFlags = 3;
    for (int l_nId = 0; l_nId <= 330; ++l_nId) {
        const uint16_t l_nAnimation = static_cast<uint16_t>(l_nId);
        SCOPED_TRACE("id " + std::to_string(l_nId));
        l_pModel->PlayAnimation("", 1.0f, 0, 0.0f);
        ASSERT_EQ(l_pAnim->PlayAnimation(l_nAnimation, 1.0f, kFlags, 0.0f), 1);
        const std::vector<AnimRun*> l_runs = Runs(l_pModel);
        // Exactly one run may exist, so nothing of the previous id is left over, not even after an
        // overlay id, which would otherwise play alongside. It also makes the access to the first
        // element below valid.
        ASSERT_EQ(l_runs.size(), 1u);
        const AnimRun& r_run = *l_runs[0];
        const std::string l_sPlayed = r_run.m_pAnimation->m_aName;
        const auto l_overlay = kPlayedAsOverlay.find(l_nAnimation);
        const auto l_named = l_names.find(l_nAnimation);
        // Overlay ids are tested first because they follow their own rule: the caller's flags are
        // replaced by the overlay's. Id 29 asked for with 3 runs "greeting" with 9.
        if (l_overlay != kPlayedAsOverlay.end()) {
            EXPECT_EQ(l_sPlayed, l_overlay->second.first);
            EXPECT_EQ(r_run.m_nFlags, l_overlay->second.second);
            EXPECT_EQ(r_run.m_fSpeed, 1.0f);
        }
        else if (l_named != l_names.end()) {
            EXPECT_EQ(l_sPlayed, l_named->second);
            // The name query has to agree with what was really played, so a change to one path
            // without the other is caught here.
            EXPECT_STREQ(l_pAnim->GetAnimationName(l_nAnimation).CStr(), l_named->second.c_str());
            EXPECT_EQ(r_run.m_nFlags, kFlags);
            // The order always asks for 1.0, so a reversed id must come out as exactly -1.0: id 2
            // runs "walk" at 1.0 and id 3 the same animation at -1.0.
            EXPECT_EQ(r_run.m_fSpeed, kReversed.count(l_nAnimation) != 0 ? -1.0f : 1.0f);
        }
        else {
            // An id without a name, such as 9, still succeeds and plays "pause", but drops the
            // caller's flags: 3 goes in and 0 comes out.
            EXPECT_EQ(l_sPlayed, "pause");
            EXPECT_EQ(r_run.m_nFlags, 0);
            EXPECT_EQ(r_run.m_fSpeed, 1.0f);
        }
    }
}

// Reversing makes a speed negative rather than flipping its sign. Zero is replaced by one before
// that, so id 3 at 0 plays at -1, while id 3 at -0.5 stays at -0.5 and does not turn into a
// forward walk.
TEST_F(AnimNames, ASpeedOfZeroIsOneAndReversedIdsKeepASpeedThatIsNegativeAlready)
{
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    l_pAnim->m_nModelType = CQDCAnimBase::kModelTypeCharacter;
    Gob* l_pModel = l_pAnim->m_pModel;
    const struct {
        uint16_t m_nAnimation;
        float m_fSpeed;
        float m_fPlayed;
    } l_aCases[] = {{3, -0.5f, -0.5f}, {3, 0.0f, -1.0f}, {3, 2.0f, -2.0f}, {2, 0.0f, 1.0f}, {2, -0.5f, -0.5f}};
    // Both ids play "walk", so one lookup by name serves every case and the speed alone decides
    // the result.
    for (const auto& r_case : l_aCases) {
        l_pModel->PlayAnimation("", 1.0f, 0, 0.0f);
        ASSERT_EQ(l_pAnim->PlayAnimation(r_case.m_nAnimation, r_case.m_fSpeed, 0, 0.0f), 1);
        AnimRun* l_pRun = RunOf(l_pModel, "walk");
        ASSERT_NE(l_pRun, nullptr);
        EXPECT_EQ(l_pRun->m_fSpeed, r_case.m_fPlayed) << r_case.m_nAnimation << " at " << r_case.m_fSpeed;
    }
    // A part other than the whole model plays nothing.
    EXPECT_EQ(l_pAnim->PlayPartAnimation(0, 2, 1.0f, 0, 0.0f), 0);
    // The body part is accepted and id 4 starts "run", which shows that the refusal just above
    // comes from the part number and not from the animation.
    EXPECT_EQ(l_pAnim->PlayPartAnimation(CQDCAnimBase::kBodyPart, 4, 1.0f, 0, 0.0f), 1);
    EXPECT_NE(RunOf(l_pModel, "run"), nullptr);
}

// The names of one id on one model type for the weapon kinds 0 to 12, in order.
struct WeaponRow {
    uint8_t m_nModelType;
    uint16_t m_nAnimation;
    // Indexed directly by weapon kind, so a row needs 13 entries in kind order. An empty string
    // means that the kind has no name for this id.
    std::vector<const char*> m_names;
};

// Lets GoogleTest print a row readably when a test fails; it finds the function by the argument's
// namespace. The model type is widened to int because a uint8_t would be streamed as a character.
void PrintTo(const WeaponRow& a_row, std::ostream* a_pOut)
{
    *a_pOut << "type " << int{a_row.m_nModelType} << " id " << a_row.m_nAnimation;
}

// Derives from the plain test class: choosing a name needs the fields of the model base but no
// loaded model, so no files are written.
class AnimWeaponNames : public ::testing::TestWithParam<WeaponRow> {};

TEST_P(AnimWeaponNames, TheWeaponKindChoosesTheName)
{
    const WeaponRow& r_row = GetParam();
    CQDCAnimBase l_anim;
    l_anim.m_nModelType = r_row.m_nModelType;
    // Stops the test before a short row could be read past its end in the loop below.
    ASSERT_EQ(r_row.m_names.size(), 13u);
    for (uint8_t l_nKind = 0; l_nKind <= 12; ++l_nKind) {
        l_anim.m_nWeaponKind = l_nKind;
        EXPECT_STREQ(l_anim.GetAnimationName(r_row.m_nAnimation).CStr(), r_row.m_names[l_nKind])
            << "weapon kind " << int{l_nKind};
    }
}

// On type 1 the kinds 0 and 12 have no name in these rows. Types 0 and 2 give one name whatever
// the kind, and type 3 departs from that at kinds 9 and 10 alone. Some type 1 entries break the
// pattern of their neighbours and are pinned as they are: kind 2 reaches with "1hreach" but
// slashes with "nwslashl", and kind 11 answers id 208 with "dodges" where 9 and 10 give "dodgelr".
INSTANTIATE_TEST_SUITE_P(
    Rows, AnimWeaponNames,
    ::testing::Values(
        WeaponRow{1, 89, {"", "nwstab", "nwstab", "1hstab", "1hstab", "2wstab", "2hstab", "plstab", "plstab", "bowshot",
                          "xbowshot", "throwr", ""}},
        WeaponRow{1, 200, {"", "nwslashl", "nwslashl", "1hslashl", "1hslashl", "2wslashl", "2hslashl", "plslashl",
                           "plslashl", "bowshot", "xbowshot", "throwr", ""}},
        WeaponRow{1, 201, {"", "nwslashr", "nwslashr", "1hslashr", "1hslashr", "2wslashr", "2hslashr", "plslashr",
                           "plslashr", "bowshot", "xbowshot", "throwr", ""}},
        WeaponRow{1, 202, {"", "nwstab", "nwstab", "1hstab", "1hstab", "2wstab", "2hstab", "plstab", "plstab",
                           "bowshot", "xbowshot", "throwr", ""}},
        WeaponRow{1, 203, {"", "nwcloseh", "nwcloseh", "1hcloseh", "1hcloseh", "2wcloseh", "2hcloseh", "plcloseh",
                           "plcloseh", "bowshot", "xbowshot", "throwr", ""}},
        WeaponRow{1, 204, {"", "nwclosel", "nwclosel", "1hclosel", "1hclosel", "2wclosel", "2hclosel", "plclosel",
                           "plclosel", "bowshot", "xbowshot", "throwr", ""}},
        WeaponRow{1, 205, {"", "nwreach", "1hreach", "1hreach", "1hreach", "2wreach", "2hreach", "plreach", "plreach",
                           "bowshot", "xbowshot", "throwr", ""}},
        WeaponRow{1, 206, {"", "dodges", "shieldl", "1hparryl", "shieldl", "2wparryl", "2hparryl", "plparryl",
                           "plparryl", "dodges", "dodges", "dodges", ""}},
        WeaponRow{1, 207, {"", "dodges", "dodges", "1hparryr", "1hparryr", "2wparryr", "2hparryr", "plparryr",
                           "plparryr", "dodges", "dodges", "dodges", ""}},
        WeaponRow{1, 208, {"", "dodgelr", "dodgelr", "1hparryl", "1hparryl", "2wparryl", "2hparryl", "plparryl",
                           "plparryl", "dodgelr", "dodgelr", "dodges", ""}},
        WeaponRow{1, 1, {"", "nwreadyr", "1hreadyr", "1hreadyr", "1hreadyr", "2wreadyr", "2hreadyr", "plreadyr",
                         "plreadyr", "bowrdy", "xbowrdy", "1hreadyr", ""}},
        WeaponRow{0, 89, {"ca1stab", "ca1stab", "ca1stab", "ca1stab", "ca1stab", "ca1stab", "ca1stab", "ca1stab",
                          "ca1stab", "ca1stab", "ca1stab", "ca1stab", "ca1stab"}},
        WeaponRow{3, 205, {"creach", "creach", "creach", "creach", "creach", "creach", "creach", "creach", "creach",
                           "bowshot", "xbowshot", "creach", "creach"}},
        WeaponRow{3, 200, {"ca1slashl", "ca1slashl", "ca1slashl", "ca1slashl", "ca1slashl", "ca1slashl", "ca1slashl",
                           "ca1slashl", "ca1slashl", "bowshot", "xbowshot", "ca1slashl", "ca1slashl"}},
        WeaponRow{2, 201, {"ca1slashr", "ca1slashr", "ca1slashr", "ca1slashr", "ca1slashr", "ca1slashr", "ca1slashr",
                           "ca1slashr", "ca1slashr", "ca1slashr", "ca1slashr", "ca1slashr", "ca1slashr"}},
        WeaponRow{0, 203, {"ccloseh", "ccloseh", "ccloseh", "ccloseh", "ccloseh", "ccloseh", "ccloseh", "ccloseh",
                           "ccloseh", "ccloseh", "ccloseh", "ccloseh", "ccloseh"}},
        WeaponRow{3, 204, {"cclosel", "cclosel", "cclosel", "cclosel", "cclosel", "cclosel", "cclosel", "cclosel",
                           "cclosel", "bowshot", "xbowshot", "cclosel", "cclosel"}},
        WeaponRow{0, 206, {"cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl",
                           "cparryl", "cparryl", "cparryl", "cparryl", "cparryl"}},
        WeaponRow{3, 206, {"cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl",
                           "cparryl", "cdodges", "cdodges", "cparryl", "cparryl"}},
        WeaponRow{3, 207, {"cparryr", "cparryr", "cparryr", "cparryr", "cparryr", "cparryr", "cparryr", "cparryr",
                           "cparryr", "cdodges", "cdodges", "cparryr", "cparryr"}},
        WeaponRow{3, 208, {"cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl", "cparryl",
                           "cparryl", "cdodgelr", "cdodgelr", "cparryl", "cparryl"}},
        WeaponRow{3, 1, {"creadyr", "creadyr", "creadyr", "creadyr", "creadyr", "creadyr", "creadyr", "creadyr",
                         "creadyr", "bowrdy", "xbowrdy", "creadyr", "creadyr"}},
        WeaponRow{2, 1, {"creadyr", "creadyr", "creadyr", "creadyr", "creadyr", "creadyr", "creadyr", "creadyr",
                         "creadyr", "creadyr", "creadyr", "creadyr", "creadyr"}}),
    [](const ::testing::TestParamInfo<WeaponRow>& a_info) {
        // Test names must be unique within the suite, so a model type and id may appear together
        // in one row only.
        return "Type" + std::to_string(a_info.param.m_nModelType) + "Id" + std::to_string(a_info.param.m_nAnimation);
    });

// Model type, weapon kind, ready side, injured walk and run, the id and its name.
struct StateCase {
    // Also becomes the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* m_pName;
    uint8_t m_nModelType;
    uint8_t m_nWeaponKind;
    // In the cases below 1 selects the right-hand name, 2 the left-hand one, and 3 gives an empty
    // name. The bow and crossbow names have no side: kind 9 with side 2 is still "bowrdy".
    uint8_t m_nReadySide;
    // Turns the walk ids 2 and 3 into "walkdead" on a character model; a simple model keeps
    // "cwalk".
    int32_t m_bInjuredWalk;
    // Makes the run id 4 take the walk's name instead: "walk" on a character model, "cwalk" on a
    // simple one.
    int32_t m_bInjuredRun;
    uint16_t m_nAnimation;
    const char* m_pExpected;
};

void PrintTo(const StateCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class AnimStateNames : public ::testing::TestWithParam<StateCase> {};

// Sets every field the name depends on, so no case leans on a default of the model base.
TEST_P(AnimStateNames, TheReadySideAndTheInjuriesChooseTheName)
{
    const StateCase& r_case = GetParam();
    CQDCAnimBase l_anim;
    l_anim.m_nModelType = r_case.m_nModelType;
    l_anim.m_nWeaponKind = r_case.m_nWeaponKind;
    l_anim.m_nReadySide = r_case.m_nReadySide;
    l_anim.m_bInjuredWalk = r_case.m_bInjuredWalk;
    l_anim.m_bInjuredRun = r_case.m_bInjuredRun;
    EXPECT_STREQ(l_anim.GetAnimationName(r_case.m_nAnimation).CStr(), r_case.m_pExpected);
}

// The two injuries act one after the other. For id 4 in RunBothInjuries the injured run first
// falls back to the walk, and the injured walk then makes that "walkdead"; with the injured walk
// alone the id stays "run". On simple models an id without its own name gives "cpause1", and the
// overlay id 70 does too, since the name query treats it like any other id.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimStateNames,
    ::testing::Values(StateCase{"ReadyNoWeapon", 1, 0, 0, 0, 0, 1, ""},
                      StateCase{"ReadySideOneIsRight", 1, 6, 1, 0, 0, 1, "2hreadyr"},
                      StateCase{"ReadyLeft", 1, 3, 2, 0, 0, 1, "1hreadyl"},
                      StateCase{"ReadyLeftTwoWeapons", 1, 5, 2, 0, 0, 1, "2wreadyl"},
                      StateCase{"ReadyLeftBow", 1, 9, 2, 0, 0, 1, "bowrdy"},
                      StateCase{"ReadyLeftSimple", 0, 3, 2, 0, 0, 1, "creadyl"},
                      StateCase{"ReadyLeftSimpleArcher", 3, 10, 2, 0, 0, 1, "xbowrdy"},
                      StateCase{"ReadyOtherSide", 1, 3, 3, 0, 0, 1, ""},
                      StateCase{"ReadyOtherSideSimple", 0, 3, 3, 0, 0, 1, ""},
                      StateCase{"WalkInjured", 1, 0, 0, 1, 0, 2, "walkdead"},
                      StateCase{"WalkBackInjured", 1, 0, 0, 1, 0, 3, "walkdead"},
                      StateCase{"WalkSimpleInjured", 0, 0, 0, 1, 1, 2, "cwalk"},
                      StateCase{"RunInjuredRunWalks", 1, 0, 0, 0, 1, 4, "walk"},
                      StateCase{"RunBothInjuries", 1, 0, 0, 1, 1, 4, "walkdead"},
                      StateCase{"RunInjuredWalkOnly", 1, 0, 0, 1, 0, 4, "run"},
                      StateCase{"RunSimple", 0, 0, 0, 0, 0, 4, "crun"},
                      StateCase{"RunSimpleInjured", 0, 0, 0, 0, 1, 4, "cwalk"},
                      StateCase{"UnlistedSimple", 0, 0, 0, 0, 0, 9, "cpause1"},
                      StateCase{"SimpleCustomShared", 0, 0, 0, 0, 0, 302, "Custom11Start"},
                      StateCase{"SimpleKnockdown", 2, 0, 0, 0, 0, 219, "ckdbck"},
                      StateCase{"SimpleDrink", 0, 0, 0, 0, 0, 70, "cpause1"}),
    [](const ::testing::TestParamInfo<StateCase>& a_info) { return std::string(a_info.param.m_pName); });

// An overlay id: its name, speed and flags when started, and whether stopping lets it end (512)
// rather than cutting it off (128).
struct OverlayCase {
    uint16_t m_nAnimation;
    const char* m_pName;
    // Negative for ids that play a shared animation backwards: 246 and 247 both run "drwright", at
    // 1 and at -1.
    float m_fSpeed;
    int32_t m_nStartFlags;
    bool m_bFinishes;
};

void PrintTo(const OverlayCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_nAnimation; }

// Takes only the parameter interface, because AnimNames already brings in the test base class and
// a second one would be ambiguous.
class AnimOverlays : public AnimNames, public ::testing::WithParamInterface<OverlayCase> {};

// Follows one overlay from start to stop: the run's speed and flags straight after the start, the
// running query after an update, then either a run left to finish or no run at all.
TEST_P(AnimOverlays, StartingAndStoppingAnOverlayPlaysItsNameAlongsideWithItsFlags)
{
    const OverlayCase& r_case = GetParam();
    CQDCAnimBase* l_pAnim = Make("qdc_gaits");
    // Id 254 gets its name from the weapon kind; this kind gives it "1hslasho", which the model
    // has.
    l_pAnim->m_nWeaponKind = CQDCAnimBase::kWeaponOneHandedShield;
    Gob* l_pModel = l_pAnim->m_pModel;
    ASSERT_EQ(l_pAnim->PlayOverlayAnimation(r_case.m_nAnimation, 1), 1);
    AnimRun* l_pRun = RunOf(l_pModel, r_case.m_pName);
    ASSERT_NE(l_pRun, nullptr);
    EXPECT_EQ(l_pRun->m_fSpeed, r_case.m_fSpeed);
    EXPECT_EQ(l_pRun->m_nFlags, r_case.m_nStartFlags);
    // An overlay counts as running from the update after its start. A quarter of a second stays
    // well inside the 2-second animation, so it cannot have ended by itself before the stop below.
    l_pModel->Update(0.25f);
    // Id 269 is reported as not running although its run was found a few lines above; the query
    // leaves the transition out.
    EXPECT_EQ(l_pAnim->IsOverlayAnimationRunning(r_case.m_nAnimation), r_case.m_nAnimation == 269 ? 0 : 1);

    ASSERT_EQ(l_pAnim->PlayOverlayAnimation(r_case.m_nAnimation, 0), 1);
    l_pRun = RunOf(l_pModel, r_case.m_pName);
    if (r_case.m_bFinishes) {
        // The run is still there straight after the stop and only carries the finish flag; a later
        // update would bring it to its end.
        ASSERT_NE(l_pRun, nullptr);
        EXPECT_NE(l_pRun->m_nFlags & CQDCAnimBase::kPlayFinish, 0);
    }
    else {
        // A cut-off overlay is gone at once, with no update in between.
        EXPECT_EQ(l_pRun, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Ids, AnimOverlays,
                         ::testing::Values(OverlayCase{29, "greeting", 1.0f, 9, true},
                                           OverlayCase{30, "listen", 1.0f, 8, true},
                                           OverlayCase{242, "torchl", 1.0f, 8, true},
                                           OverlayCase{246, "drwright", 1.0f, 9, false},
                                           OverlayCase{247, "drwright", -1.0f, 9, false},
                                           OverlayCase{249, "drwleft", -1.0f, 9, false},
                                           OverlayCase{254, "1hslasho", 1.0f, 9, false},
                                           OverlayCase{268, "xbowr", 1.0f, 8, false},
                                           OverlayCase{269, "Trans", 1.0f, 8, false},
                                           OverlayCase{270, "plpause1", 1.0f, 8, false},
                                           OverlayCase{274, "run_shieldl", 1.0f, 8, false},
                                           OverlayCase{281, "walk_bowl", 1.0f, 8, false}),
                         [](const ::testing::TestParamInfo<OverlayCase>& a_info) {
                             return "Id" + std::to_string(a_info.param.m_nAnimation);
                         });

// Ids 2 and 271 are ordinary animations, so the overlay call must refuse them without starting
// anything. The queries are then checked against the gaps in "qdc_gaits": an overlay must both
// have a name and exist in the model to be reported.
TEST_F(AnimNames, OnlyOverlayIdsPlayAsOverlaysAndTheQueriesAskTheirNames)
{
    CQDCAnimBase* l_pAnim = Make("qdc_gaits");
    Gob* l_pModel = l_pAnim->m_pModel;
    EXPECT_EQ(l_pAnim->PlayOverlayAnimation(2, 1), 0);
    EXPECT_EQ(l_pAnim->PlayOverlayAnimation(271, 1), 0);
    EXPECT_EQ(l_pModel->m_runs.Num(), 0);

    EXPECT_EQ(l_pAnim->HasOverlayAnimation(29), 1);
    EXPECT_EQ(l_pAnim->HasOverlayAnimation(34), 0) << "the model has no salute";
    EXPECT_EQ(l_pAnim->HasOverlayAnimation(269), 0) << "never asked for the transition";
    EXPECT_EQ(l_pAnim->HasOverlayAnimation(2), 0) << "not an overlay";
    // The off-hand slash by weapon kind; a kind without one has no overlay.
    l_pAnim->m_nWeaponKind = CQDCAnimBase::kWeaponOneHanded;
    // The one-handed kind names "1hslasho", which the model holds; the bow kind below has no
    // off-hand slash, so both overlay queries answer 0.
    EXPECT_EQ(l_pAnim->HasOverlayAnimation(254), 1);
    l_pAnim->m_nWeaponKind = CQDCAnimBase::kWeaponBow;
    EXPECT_EQ(l_pAnim->HasOverlayAnimation(254), 0);
    EXPECT_EQ(l_pAnim->IsOverlayAnimationRunning(254), 0);

    // The character type makes id 4 "run"; a simple model would ask for "crun", which "qdc_gaits"
    // does not hold.
    l_pAnim->m_nModelType = CQDCAnimBase::kModelTypeCharacter;
    l_pAnim->m_nWeaponKind = CQDCAnimBase::kWeaponNone;
    EXPECT_EQ(l_pAnim->HasAnimation(4), 1);
    EXPECT_EQ(l_pAnim->HasAnimation(5), 0);
    // Lengths and times come back in milliseconds: the fixture's 2 seconds give 2000. An animation
    // the model lacks has length 0, and one that is not running has time 0.
    EXPECT_EQ(l_pAnim->GetAnimationLength(4), 2000.0f);
    EXPECT_EQ(l_pAnim->GetAnimationLength(5), 0.0f);
    EXPECT_EQ(l_pAnim->GetAnimationTime(4), 0.0f);
    ASSERT_EQ(l_pAnim->PlayAnimation(4, 1.0f, 0, 0.0f), 1);
    l_pModel->Update(0.5f);
    // Half a second of updates gives 500 ms; the tolerance absorbs float rounding.
    EXPECT_NEAR(l_pAnim->GetAnimationTime(4), 500.0f, 1.0f);
}

// An overlay that joins a run already under way must start at the run's current time, or the arms
// and legs would be out of step.
TEST_F(AnimNames, StartingToRunWithABowStartsTheRunBowAtTheRunsTimeAndStopsTheWalkOverlays)
{
    CQDCAnimBase* l_pAnim = Make("qdc_gaits");
    l_pAnim->m_nModelType = CQDCAnimBase::kModelTypeCharacter;
    l_pAnim->m_nWeaponKind = CQDCAnimBase::kWeaponBow;
    Gob* l_pModel = l_pAnim->m_pModel;
    ASSERT_EQ(l_pAnim->PlayAnimation(2, 1.0f, 0, 0.0f), 1);
    // The walk order itself starts the bow's walk overlay; no overlay call is needed.
    ASSERT_NE(RunOf(l_pModel, "walk_bowl"), nullptr);
    l_pModel->Update(0.1f);
    ASSERT_EQ(l_pAnim->IsOverlayAnimationRunning(281), 1);
    // The run goes for a while before the bow overlay comes with the next run order.
    l_pModel->PlayAnimation("run", 1.0f, 0, 0.0f);
    // The run was started on the engine object directly, so the overlays were not updated with it.
    // That gives the run half a second's lead over the overlay started next.
    l_pModel->Update(0.5f);
    ASSERT_EQ(l_pAnim->PlayAnimation(4, 1.0f, 0, 0.0f), 1);
    EXPECT_EQ(RunOf(l_pModel, "walk_bowl"), nullptr);
    AnimRun* l_pBow = RunOf(l_pModel, "run_bowl");
    ASSERT_NE(l_pBow, nullptr);
    float l_fRun = 0.0f;
    ASSERT_NE(l_pModel->GetAnimationTime("run", &l_fRun, nullptr), nullptr);
    // Equal times alone would also hold if both stood at zero, so the check below requires that
    // the run was not restarted by the second order.
    EXPECT_NEAR(l_pBow->m_fTime, l_fRun, 1e-5f);
    EXPECT_GT(l_pBow->m_fTime, 0.0f);
}

// A weapon kind, moving or standing, running or walking, whether every weapon overlay runs before
// the update, and the overlays that run after it.
struct GaitCase {
    const char* m_pName;
    uint8_t m_nWeaponKind;
    int32_t m_bMoving;
    int32_t m_bRunning;
    // Starting from all eight shows what the update stops and what it leaves alone; starting from
    // none shows what it starts.
    bool m_bAllRunning;
    std::set<uint16_t> m_running;
};

void PrintTo(const GaitCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class AnimWeaponOverlays : public AnimNames, public ::testing::WithParamInterface<GaitCase> {};

// Ids 274 to 277 go with the run and 278 to 281 with the walk. UpdateWeaponOverlays starts those
// the kind needs for the current gait and stops others, but may leave overlays of the other gait
// running.
TEST_P(AnimWeaponOverlays, TheWeaponKindStartsAndStopsTheWalkAndRunOverlays)
{
    const GaitCase& r_case = GetParam();
    CQDCAnimBase* l_pAnim = Make("qdc_gaits");
    Gob* l_pModel = l_pAnim->m_pModel;
    if (r_case.m_bAllRunning) {
        for (uint16_t l_nOverlay = 274; l_nOverlay <= 281; ++l_nOverlay) {
            ASSERT_EQ(l_pAnim->PlayOverlayAnimation(l_nOverlay, 1), 1);
        }
        l_pModel->Update(0.1f);
    }
    // Set after the overlays are started, so that the update below is the first to act on this
    // kind.
    l_pAnim->m_nWeaponKind = r_case.m_nWeaponKind;
    l_pAnim->UpdateWeaponOverlays(r_case.m_bMoving, r_case.m_bRunning);
    // Those started now run from the next update on.
    l_pModel->Update(0.1f);
    // Gathered by asking for each id, so a failure prints both sets of ids and shows which overlay
    // is extra or absent.
    std::set<uint16_t> l_running;
    for (uint16_t l_nOverlay = 274; l_nOverlay <= 281; ++l_nOverlay) {
        if (l_pAnim->IsOverlayAnimationRunning(l_nOverlay) != 0) {
            l_running.insert(l_nOverlay);
        }
    }
    EXPECT_EQ(l_running, r_case.m_running);
}

// Pairs with the same input separate starting from leaving alone. A running bow keeps 277, 278 and
// 281 when all eight run but has just 277 from nothing, so 278 and 281 were left, not started.
// When standing, the running argument picks the group to stop: 274 to 277 after a run, 278 to 281
// after a walk.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimWeaponOverlays,
    ::testing::Values(GaitCase{"OneHandedWalking", 3, 1, 0, true, {274, 276, 277, 280}},
                      GaitCase{"OneHandedShieldWalking", 4, 1, 0, true, {274, 275, 276, 277, 278, 280}},
                      GaitCase{"OneHandedShieldFromNothing", 4, 1, 0, false, {278, 280}},
                      GaitCase{"TwoWeaponsWalking", 5, 1, 0, true, {274, 275, 276, 277, 279, 280}},
                      GaitCase{"TwoWeaponsRunningFromNothing", 5, 1, 1, false, {275, 276}},
                      GaitCase{"ShieldOnlyWalking", 2, 1, 0, true, {274, 277, 278}},
                      GaitCase{"BowRunning", 9, 1, 1, true, {277, 278, 281}},
                      GaitCase{"BowRunningFromNothing", 9, 1, 1, false, {277}},
                      GaitCase{"NoWeaponWalking", 0, 1, 0, true, {274, 277}},
                      GaitCase{"StandingAfterARun", 3, 0, 1, true, {278, 279, 280, 281}},
                      GaitCase{"StandingAfterAWalk", 3, 0, 0, true, {274, 275, 276, 277}}),
    [](const ::testing::TestParamInfo<GaitCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace qdcanimnames_test

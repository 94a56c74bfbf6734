// The client talk table's tokens: the module's date and time of day, the colour codes and their
// suppression, the subject creature's names, race, class, level, alignment and deity, and the
// answers for a missing, foreign or statistics-less subject. Every talk-table entry n of the fixture
// reads "t<n>".
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "client/qdccreaturestats.h"
#include "clienthud/qdctlktable.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "hudfixture.h"
#include "tavbase/tavresman.h"
#include "testsupport/tlkwriter.h"

namespace hud_test {
namespace {

// Must exceed the highest entry the tests ask for: 120 + 4833 = 4953 in the alignment cases.
constexpr uint32_t kEntries = 4960;
constexpr uint32_t kDoor = 0x102;

// Entries are numbered in the order they are added, so the text names its own index and a result
// shows which entry was read.
std::string TalkTable(uint32_t a_nLanguage)
{
    qdv::test::TlkWriter l_tlk(a_nLanguage);
    for (uint32_t i = 0; i < kEntries; ++i) {
        l_tlk.AddText("t" + std::to_string(i));
    }
    return l_tlk.Build();
}

// Builds a definition with the parameters 20 to 23 and fallback 9. A result of "t21" thus means
// the second parameter, and "t9" the fallback.
CQDCTlkTable::CDefinition Kind(int32_t a_nKind, uint32_t a_nFallback = 9)
{
    CQDCTlkTable::CDefinition l_definition;
    l_definition.m_nKind = a_nKind;
    l_definition.m_nFallback = a_nFallback;
    for (uint32_t i = 0; i < 4; ++i) {
        l_definition.m_anParams[i] = 20 + i;
    }
    return l_definition;
}

// Opens a talk table over a module and the fixture's creature, which is the token subject unless a
// test changes it.
class TokenTest : public HudTest {
public:
    TokenTest()
    {
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", TalkTable(0)));
        // A second table in language 128, opened by the name test to switch the order of names.
        EXPECT_TRUE(m_install.WriteFile("dialog128.tlk", TalkTable(128)));
        m_pTalk = std::make_unique<CQDCTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        m_pModule = App().CreateModule();
        m_pModule->m_nDawnHour = 6;
        m_pModule->m_nDuskHour = 18;
        m_pStats = m_pCreature->GetStats();
        m_pStats->m_sFirstName = "Ann";
        m_pStats->m_sLastName = "Vale";
        m_pTalk->m_pTokenSubject = m_pCreature;
    }
    // The module pointer is cleared after the delete so that the base's teardown meets no dangling
    // one. The global goes to null once the table is gone, leaving nothing for the next test.
    ~TokenTest() override
    {
        delete In().m_pModule;
        In().m_pModule = nullptr;
        m_pTalk.reset();
        g_pTlkTable = nullptr;
    }

    std::string Resolve(const CQDCTlkTable::CDefinition& a_definition)
    {
        // The starting text separates a token that writes nothing, which leaves "unchanged", from
        // one that writes an empty text.
        CTavString l_sText("unchanged");
        m_pTalk->ResolveToken(a_definition, l_sText);
        return l_sText.CStr();
    }

    std::unique_ptr<CQDCTlkTable> m_pTalk;
    CQDCModule* m_pModule = nullptr;
    CQDCCreatureStatsFull* m_pStats = nullptr;
};

// An hour of the day with the expected clock text and the entry for its part of the day.
struct HourCase {
    int32_t hour;
    const char* clock;
    const char* partOfDay;
};

void PrintTo(const HourCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << "hour " << a_case.hour;
}

class TokenHourTest : public TokenTest, public ::testing::WithParamInterface<HourCase> {};

TEST_P(TokenHourTest, GivesTheTwelveHourClockAndThePartOfTheDay)
{
    m_pModule->m_nHour = static_cast<uint8_t>(GetParam().hour);
    // Hours 0 and 12 both read "12", and later hours drop 12: 13 gives "1", 23 gives "11".
    EXPECT_EQ(Resolve(Kind(16)), GetParam().clock);
    // With dawn at 6 and dusk at 18, the cases pin the edges: 5 gives p0, 6 and 10 p1, 11 and 14
    // p2, 15 and 18 p3, and 19 p0 again. The dusk hour itself thus still belongs to p3.
    EXPECT_EQ(Resolve(Kind(18)), GetParam().partOfDay);
}

// Dawn at 6 and dusk at 18: p0 .. p3 are the entries 20 .. 23.
INSTANTIATE_TEST_SUITE_P(Tokens, TokenHourTest,
                         ::testing::Values(HourCase{0, "12", "t20"}, HourCase{5, "5", "t20"}, HourCase{6, "6", "t21"},
                                           HourCase{10, "10", "t21"}, HourCase{11, "11", "t22"},
                                           HourCase{12, "12", "t22"}, HourCase{13, "1", "t22"},
                                           HourCase{14, "2", "t22"}, HourCase{15, "3", "t23"},
                                           HourCase{18, "6", "t23"}, HourCase{19, "7", "t20"},
                                           HourCase{23, "11", "t20"}),
                         [](const ::testing::TestParamInfo<HourCase>& a_info) {
                             // GoogleTest needs a unique name for each case, which the hour
                             // provides.
                             return "Hour" + std::to_string(a_info.param.hour);
                         });

TEST_F(TokenTest, GivesTheDateAndFixedOrGenderedTexts)
{
    m_pModule->m_nYear = 1372;
    m_pModule->m_nMonth = 4;
    EXPECT_EQ(Resolve(Kind(15)), "1372");
    EXPECT_EQ(Resolve(Kind(17)), "4");
    // Kind 0 takes the first parameter as it is, while kind 1 picks by the table's gender: 0 gives
    // t20, 1 gives t21.
    EXPECT_EQ(Resolve(Kind(0)), "t20");
    EXPECT_EQ(Resolve(Kind(1)), "t20");
    m_pTalk->m_nGender = 1;
    EXPECT_EQ(Resolve(Kind(1)), "t21");
    EXPECT_EQ(m_pTalk->m_nGender, 1) << "the gender survives the token";
    // Kinds outside the known range leave the caller's text untouched instead of clearing it or
    // using the fallback.
    EXPECT_EQ(Resolve(Kind(25)), "unchanged");
    EXPECT_EQ(Resolve(Kind(-1)), "unchanged");
}

TEST_F(TokenTest, ColourCodesFollowTheirFlags)
{
    // Three raw bytes follow "<c". The kinds differ in which of them is 0xFE: the second for 19,
    // the first for 20, the third for 21.
    EXPECT_EQ(Resolve(Kind(19)), "<c\x01\xFE\x01>");
    EXPECT_EQ(Resolve(Kind(22)), "</c>");
    EXPECT_EQ(Resolve(Kind(20)), "<c\xFE\x01\x01>");
    EXPECT_EQ(Resolve(Kind(21)), "<c\x01\x01\xFE>");

    // A suppressed opening writes nothing, and so does the closing after it.
    m_pTalk->m_bSuppressColor = 1;
    EXPECT_EQ(Resolve(Kind(19)), "");
    // The silenced opening still marks a colour as open. The closing relies on that mark to stay
    // silent too, then clears it, so the two must be resolved in this order.
    EXPECT_EQ(m_pTalk->m_bColorOpen, 1);
    EXPECT_EQ(Resolve(Kind(22)), "");
    EXPECT_EQ(m_pTalk->m_bColorOpen, 0);
    EXPECT_EQ(Resolve(Kind(21)), "<c\x01\x01\xFE>") << "kind 21 is only silenced by the no-colour flag";

    // Suppression is switched off first, so the silence below comes from the no-colour flag alone.
    m_pTalk->m_bSuppressColor = 0;
    m_pTalk->m_bNoColor = 1;
    for (int32_t l_nKind : {19, 20, 21, 22}) {
        EXPECT_EQ(Resolve(Kind(l_nKind)), "") << l_nKind;
    }
}

// Each way of failing has its own answer: no subject or a door gives the fallback entry, an object
// that merely claims the creature type gives "NO OBJECT", and a creature without statistics gives
// "NO STATS".
TEST_F(TokenTest, ASubjectThatIsNoCreatureWithStatisticsGetsItsFallback)
{
    m_pTalk->m_pTokenSubject = nullptr;
    EXPECT_EQ(Resolve(Kind(2)), "t9");
    CQDCDoor l_door(kDoor);
    m_pTalk->m_pTokenSubject = &l_door;
    EXPECT_EQ(Resolve(Kind(2)), "t9");
    // Typed as a creature but built as the plain base class, so it passes a check of the type and
    // fails as a creature.
    CQDGameObject l_foreign(QD_OBJECT_TYPE_CREATURE, 0x103);
    m_pTalk->m_pTokenSubject = &l_foreign;
    EXPECT_EQ(Resolve(Kind(3)), "NO OBJECT");
    m_pTalk->m_pTokenSubject = m_pCreature;
    EXPECT_EQ(Resolve(Kind(2)), "Ann Vale");
    // From here on the fixture's m_pStats must not be used, as the creature has given up its
    // statistics.
    m_pCreature->m_pStats.reset();
    EXPECT_EQ(Resolve(Kind(24)), "NO STATS");
}

TEST_F(TokenTest, TheSubjectGenderIsTheSubjectCreaturesStatisticsGender)
{
    m_pStats->m_nGender = 1;
    // The two genders are set to differ, so the result shows which one was read.
    m_pCreature->m_appearance.m_nGender = 0;
    EXPECT_EQ(m_pTalk->GetSubjectGender(), 1) << "the statistics speak, not the looks";
    CQDCDoor l_door(kDoor);
    CQDGameObject l_foreign(QD_OBJECT_TYPE_CREATURE, 0x103);
    // A braced list in a range-for needs one common type, hence the casts of the null and the
    // door. The third address already has the base type.
    for (CQDGameObject* l_pSubject :
         {static_cast<CQDGameObject*>(nullptr), static_cast<CQDGameObject*>(&l_door), &l_foreign}) {
        m_pTalk->m_pTokenSubject = l_pSubject;
        EXPECT_EQ(m_pTalk->GetSubjectGender(), 0);
    }
    m_pTalk->m_pTokenSubject = m_pCreature;
    m_pCreature->m_pStats.reset();
    EXPECT_EQ(m_pTalk->GetSubjectGender(), 0) << "no statistics";
}

TEST_F(TokenTest, NamesPutTheLastNameFirstInItsLanguage)
{
    EXPECT_EQ(Resolve(Kind(3)), "Ann");
    EXPECT_EQ(Resolve(Kind(4)), "Vale");
    // With one name empty, kind 3 gives the other instead of an empty text.
    m_pStats->m_sFirstName = "";
    EXPECT_EQ(Resolve(Kind(3)), "Vale");
    m_pStats->m_sFirstName = "Ann";
    // Opening the other table changes the language in use. Under 128 kinds 3 and 4 swap: "Vale"
    // comes first, then "Ann".
    ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog128"), 1);
    EXPECT_EQ(Resolve(Kind(3)), "Vale");
    EXPECT_EQ(Resolve(Kind(4)), "Ann");
    m_pStats->m_sLastName = "";
    // The empty-name rule holds in the swapped order too: kind 3 would give the last name, finds
    // it empty and gives "Ann".
    EXPECT_EQ(Resolve(Kind(3)), "Ann");
}

// Both axis values with the entry expected for kind 11 and the parameters expected for kinds 13
// and 14.
struct AlignmentCase {
    uint8_t goodEvil;
    uint8_t lawChaos;
    uint32_t strRef;
    const char* lawParam;
    const char* goodParam;
};

// The casts to int matter, since a stream would print a uint8_t as a character.
void PrintTo(const AlignmentCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << "good/evil " << int(a_case.goodEvil) << " law/chaos " << int(a_case.lawChaos);
}

class TokenAlignmentTest : public TokenTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TokenAlignmentTest, NamesTheAlignmentWithAndWithoutTheSecondSet)
{
    m_pStats->m_nGoodEvil = GetParam().goodEvil;
    m_pStats->m_nLawfulChaotic = GetParam().lawChaos;
    EXPECT_EQ(Resolve(Kind(11)), "t" + std::to_string(GetParam().strRef));
    // Kind 12 reads the same alignment from a second run of entries 4833 further on: 112 becomes
    // 4945.
    EXPECT_EQ(Resolve(Kind(12)), "t" + std::to_string(GetParam().strRef + 4833));
    EXPECT_EQ(Resolve(Kind(13)), GetParam().lawParam);
    EXPECT_EQ(Resolve(Kind(14)), GetParam().goodParam);
}

// On each axis 70 and above is the first step, 31 to 69 the middle and 30 or less the last. The
// entry is 112 + 3 * law step + good step: good/evil 50 with law/chaos 0 gives 112 + 6 + 1 = 119.
// The values 70, 69, 31 and 30 stand right at the borders.
INSTANTIATE_TEST_SUITE_P(Tokens, TokenAlignmentTest,
                         ::testing::Values(AlignmentCase{70, 70, 112, "t20", "t20"}, AlignmentCase{100, 50, 115, "t21", "t20"},
                                           AlignmentCase{70, 30, 118, "t22", "t20"}, AlignmentCase{69, 100, 113, "t20", "t21"},
                                           AlignmentCase{31, 31, 116, "t21", "t21"}, AlignmentCase{50, 0, 119, "t22", "t21"},
                                           AlignmentCase{30, 70, 114, "t20", "t22"}, AlignmentCase{0, 69, 117, "t21", "t22"},
                                           AlignmentCase{0, 0, 120, "t22", "t22"}),
                         [](const ::testing::TestParamInfo<AlignmentCase>& a_info) {
                             // std::to_string promotes the uint8_t to int, so the name gets digits
                             // and no cast is needed.
                             return "Good" + std::to_string(a_info.param.goodEvil) + "Law" +
                                    std::to_string(a_info.param.lawChaos);
                         });

TEST_F(TokenTest, GivesRaceClassLevelAndDeityFromTheRules)
{
    CTavResMan l_resMan(int64_t{1} << 30);
    // The resource manager is in place before the rules are created and outlives them at the end
    // of the test.
    g_pTavResMan = &l_resMan;
    auto l_pRules = std::make_unique<CQDRules>();
    g_pRules = l_pRules.get();
    l_pRules->m_nNumRaces = 1;
    l_pRules->m_lstRaces = std::make_unique<CQDRace[]>(1);
    l_pRules->m_lstRaces[0].m_nNameStrref = 30;
    l_pRules->m_lstRaces[0].m_nConverNameStrref = 31;
    l_pRules->m_lstRaces[0].m_nConverNameLowerStrref = 32;
    // Two classes, with the second one in use, so a lookup that ignored the class id would read
    // the wrong row.
    l_pRules->m_nNumClasses = 2;
    l_pRules->m_lstClasses = std::make_unique<CQDClass[]>(2);
    l_pRules->m_lstClasses[1].m_nName = 40;
    l_pRules->m_lstClasses[1].m_nLower = 41;
    m_pStats->m_nRace = 0;
    m_pStats->m_nNumClasses = 1;
    // The first argument is the slot among the creature's classes, the second the class id. Slot 0
    // holds class 1 at level 7.
    m_pStats->SetClassId(0, 1);
    m_pStats->SetClassLevelValue(0, 7);
    m_pStats->m_sDeity = "Tyr";

    EXPECT_EQ(Resolve(Kind(5)), "t30");
    EXPECT_EQ(Resolve(Kind(6)), "t31");
    EXPECT_EQ(Resolve(Kind(7)), "t32");
    m_pStats->m_sSubRace = "Gold";
    // A subrace text replaces the race entry t32 for kind 7.
    EXPECT_EQ(Resolve(Kind(7)), "Gold");
    EXPECT_EQ(Resolve(Kind(8)), "t40");
    EXPECT_EQ(Resolve(Kind(9)), "t41");
    EXPECT_EQ(Resolve(Kind(10)), "7");
    EXPECT_EQ(Resolve(Kind(24)), "Tyr");
    // A race beyond the table names nothing.
    m_pStats->m_nRace = 5;
    // Index 5 lies past the single race. The text is emptied, neither left "unchanged" nor set to
    // the fallback.
    EXPECT_EQ(Resolve(Kind(5)), "");

    // Both globals point at objects owned by this test, so each is cleared before its object dies.
    g_pRules = nullptr;
    l_pRules.reset();
    g_pTavResMan = nullptr;
}

TEST_F(TokenTest, TheServerObjectKindNamesAKnownObjectOrFallsBack)
{
    m_pTalk->m_oidServerObject = kPlayer;
    EXPECT_EQ(Resolve(Kind(23)), "Ann Vale");
    // No object has this id. The token subject is still the creature, so getting "t9" shows that
    // kind 23 goes by the id and not by the subject.
    m_pTalk->m_oidServerObject = 0x7f000000;
    EXPECT_EQ(Resolve(Kind(23)), "t9");
}

TEST_F(TokenTest, TheTableResolvesADefinitionRowByItsColumns)
{
    CTlkTableToken l_token;
    // Column 1 holds the kind, column 2 the fallback and column 3 the first parameter. Kind 0
    // therefore reads entry 33.
    l_token.m_nColumn1 = 0;
    l_token.m_nColumn2 = 9;
    l_token.m_nColumn3 = 33;
    CTavString l_sText;
    m_pTalk->HandleToken(l_token, l_sText);
    EXPECT_STREQ(l_sText.CStr(), "t33");
    // The same row as kind 2 needs a subject. Without one the answer comes from column 2, entry 9.
    l_token.m_nColumn1 = 2;
    m_pTalk->m_pTokenSubject = nullptr;
    m_pTalk->HandleToken(l_token, l_sText);
    EXPECT_STREQ(l_sText.CStr(), "t9");
}

}  // namespace
}  // namespace hud_test

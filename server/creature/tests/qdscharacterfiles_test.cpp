/*
 * Checks how player characters get into the server's vault folders and back out: naming a file,
 * writing it, saving through a player, loading it and holding the result against the server's
 * limits. The fixture makes the vault folder, and its Write helper builds a one-field file in
 * memory and passes source and file name by reference, so what one call leaves in them steers the
 * next. The loading tests get their bytes by saving a real creature first. Writers answer 1 when
 * they succeed, while loaders and the limit check answer 0, and a refusal there is a larger number
 * such as 63767.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "servercreature/qdscharacterfiles.h"
#include "creaturefixture.h"
#include "gamerules/qdplayoptions.h"

namespace qdscharacterfiles_test {

using qdv::test::CreatureTest;

// ---- Names: the file-name filter and the clash numbering ----

struct NameCase {
    // Becomes the test's name through the generator lambda, so it must be unique in its table and
    // hold letters and digits only.
    const char* m_pLabel;
    const char* m_pFullName;
    // File names with their extension, as they stand in the folder before the new name is chosen.
    std::vector<std::string> m_existing;
    // The chosen name without an extension.
    const char* m_pExpected;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NameCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class VaultNameTest : public ::testing::TestWithParam<NameCase> {};

// Runs the two naming steps in the order a write needs them: the full name is first filtered and
// cut to a base name, and only that base is compared with the files present.
TEST_P(VaultNameTest, FilteredAndNumberedWithinSixteenCharacters)
{
    const NameCase& l_case = GetParam();
    CTavArrayList<CTavString> l_files;
    for (const std::string& l_sFile : l_case.m_existing) {
        l_files.Add(CTavString(l_sFile.c_str()));
    }
    const CTavString l_sName =
        CQDSCharacterFiles::ChooseFreeName(CQDSCharacterFiles::MakeVaultBaseName(CTavString(l_case.m_pFullName)), l_files);
    EXPECT_STREQ(l_sName.CStr(), l_case.m_pExpected);
}

// Fills a folder so that one-digit numbers run out: the plain name and the numbers 1 to 9 are all
// taken.
std::vector<std::string> SixteenClashes()
{
    std::vector<std::string> l_files{"abcdefghijklmnop.bic"};
    // Fifteen letters plus one digit keep each name at sixteen characters. The tenth clash then
    // has to give up one more letter: fourteen letters plus "10".
    for (int i = 1; i <= 9; ++i) {
        l_files.push_back("abcdefghijklmno" + std::to_string(i) + ".bic");
    }
    return l_files;
}

// Spaces and "!" are dropped and letters lowered, so "Ada the Bold!" gives adathebold. A clash
// ignores case but needs the same extension, which is why a .bak file is no clash. A name with
// nothing left becomes "0", and its first clash "01". In the last case the allowed marks and the
// byte \xC9 survive, the latter unlowered. The fourteen characters up to "2nd", that byte and "l"
// make sixteen, so "an" is cut off.
INSTANTIATE_TEST_SUITE_P(
    Names, VaultNameTest,
    ::testing::Values(NameCase{"Plain", "Ada the Bold!", {}, "adathebold"},
                      NameCase{"FirstClash", "Ada the Bold!", {"adathebold.bic"}, "adathebold1"},
                      NameCase{"SecondClashCaseBlind", "Ada the Bold!", {"AdaTheBold.BIC", "adathebold1.bic"}, "adathebold2"},
                      NameCase{"OtherTypeNoClash", "Ada the Bold!", {"adathebold.bak"}, "adathebold"},
                      NameCase{"CutToSixteen", "Abcdefghijklmnopqrs", {}, "abcdefghijklmnop"},
                      NameCase{"SixteenFirstClash", "abcdefghijklmnop", {"abcdefghijklmnop.bic"}, "abcdefghijklmno1"},
                      NameCase{"SixteenTenthClash", "abcdefghijklmnop", SixteenClashes(), "abcdefghijklmn10"},
                      NameCase{"NothingLeft", "!!! ???", {}, "0"},
                      NameCase{"NothingLeftClash", "", {"0.bic"}, "01"},
                      NameCase{"KeepsAllowedMarks", "O'Neil_the-2nd \xC9lan", {}, "o'neil_the-2nd\xC9l"}),
    [](const ::testing::TestParamInfo<NameCase>& a_info) { return std::string(a_info.param.m_pLabel); });

// ---- Files in the vault ----

class CharacterFilesTest : public CreatureTest {
protected:
    // The first creature's id; a test that needs a second creature takes the next number.
    static constexpr uint32_t kCreatureId = 0x100;

    // Makes only the top folder. The player folders and lost+found are left to the code under
    // test, so finding a file in them also shows that the write made the folder. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        CreatureTest::SetUp();
        ASSERT_TRUE(m_install.MakeDir("servervault"));
    }

    // A small character file with one marker field.
    static void Fill(CResGFF& r_gff, uint32_t a_nMarker)
    {
        CResGFFStructRef l_top;
        // ASSERT_EQ leaves the function with a plain return, so Fill has to be void. The type is
        // four characters long, the trailing space included.
        ASSERT_EQ(r_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")), 1);
        r_gff.WriteFieldDWORD(&l_top, a_nMarker, "Marker");
    }

    // Sends a small file through WriteToVault and returns its answer, 1 for written and 0 for
    // refused. An empty r_cResRef asks for a new name and receives it; a filled one names the file
    // to overwrite. Different markers give files different bytes, so a test can tell which write a
    // file came from.
    int Write(const char* a_pPlayer, const char* a_pFullName, int a_bBackup, uint8_t& r_nSource, CResRef& r_cResRef,
              uint32_t a_nMarker = 1)
    {
        CResGFF l_gff;
        Fill(l_gff, a_nMarker);
        return CQDSCharacterFiles::WriteToVault(l_gff, CTavString(a_pPlayer), CTavString(a_pFullName), a_bBackup,
                                                r_nSource, r_cResRef);
    }
};

TEST_F(CharacterFilesTest, NewCharactersTakeFreeNamesInThePlayersFolder)
{
    // Starts from the top-folder source so that the switch to the player's own folder shows. The
    // later writes go on with the value this one leaves.
    uint8_t l_nSource = CQDSPlayer::SOURCE_VAULT;
    CResRef l_cFirst;
    ASSERT_EQ(Write("player1", "Ada the Bold!", 0, l_nSource, l_cFirst), 1);
    EXPECT_EQ(l_nSource, CQDSPlayer::SOURCE_OWN_VAULT) << "a new name always lands in the player's folder";
    EXPECT_TRUE(l_cFirst == "adathebold");
    // A fresh, empty name asks for a new file again. Since adathebold.bic now exists, the same
    // full name gets the number 1.
    CResRef l_cSecond;
    ASSERT_EQ(Write("player1", "Ada the Bold!", 0, l_nSource, l_cSecond), 1);
    EXPECT_TRUE(l_cSecond == "adathebold1");
    CResRef l_cEmpty;
    ASSERT_EQ(Write("player1", "?!", 0, l_nSource, l_cEmpty), 1);
    EXPECT_TRUE(l_cEmpty == "0");
    EXPECT_TRUE(m_install.Exists("servervault/player1/adathebold.bic"));
    EXPECT_TRUE(m_install.Exists("servervault/player1/adathebold1.bic"));
    EXPECT_TRUE(m_install.Exists("servervault/player1/0.bic"));
    EXPECT_FALSE(m_install.Exists("servervault/player1/adathebold.bak")) << "a new file gets no backup";

    // Without a player name the character goes to lost+found, made when missing.
    CResRef l_cLost;
    // The name comes out without a number although player1 already holds two files of that base:
    // clashes are counted only within the folder being written to.
    ASSERT_EQ(Write("", "Ada the Bold!", 1, l_nSource, l_cLost), 1);
    EXPECT_TRUE(m_install.Exists("servervault/lost+found/adathebold.bic"));
}

// A name the character already has skips the clash numbering, so the file is replaced in place
// instead of becoming ada1.
TEST_F(CharacterFilesTest, KeptNamesAreOverwrittenWithABackupOnlyWhenAskedFor)
{
    uint8_t l_nSource = CQDSPlayer::SOURCE_OWN_VAULT;
    CResRef l_cName("ada");
    // These bytes are no character file, which shows that overwriting does not depend on the old
    // content being readable.
    ASSERT_TRUE(m_install.WriteFile("servervault/player1/ada.bic", "old bytes"));

    ASSERT_EQ(Write("player1", "Ada", 0, l_nSource, l_cName, 2), 1);
    EXPECT_TRUE(l_cName == "ada");
    EXPECT_FALSE(m_install.Exists("servervault/player1/ada.bak"));
    // Kept for the comparison below. The next write uses marker 3 instead of 2, so the backup and
    // the new file cannot be equal by chance.
    const std::string l_sSecond = m_install.ReadFile("servervault/player1/ada.bic");

    ASSERT_EQ(Write("player1", "Ada", 1, l_nSource, l_cName, 3), 1);
    EXPECT_EQ(m_install.ReadFile("servervault/player1/ada.bak"), l_sSecond) << "the previous file, byte for byte";
    EXPECT_NE(m_install.ReadFile("servervault/player1/ada.bic"), l_sSecond);

    // A top-folder character keeps its place and source.
    l_nSource = CQDSPlayer::SOURCE_VAULT;
    // With the top-folder source the player's name takes no part in the path: the file lands
    // directly in servervault and not in player1.
    CResRef l_cTop("hero");
    ASSERT_EQ(Write("player1", "Hero", 0, l_nSource, l_cTop), 1);
    EXPECT_EQ(l_nSource, CQDSPlayer::SOURCE_VAULT);
    EXPECT_TRUE(m_install.Exists("servervault/hero.bic"));
}

struct RefusedCase {
    const char* m_pLabel;
    // Tried in two roles: as the player's name, which becomes a folder, and as a character's kept
    // file name.
    const char* m_pName;
};

void PrintTo(const RefusedCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

// CharacterFilesTest already is a googletest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class RefusedNameTest : public CharacterFilesTest, public ::testing::WithParamInterface<RefusedCase> {};

// Checks the rule on its own and then through a write, so that a write which skipped the check
// would fail here.
TEST_P(RefusedNameTest, PlayerNamesThatWouldLeaveTheVaultWriteNothing)
{
    const CTavString l_sName(GetParam().m_pName);
    EXPECT_FALSE(CQDSCharacterFiles::IsAllowedPathComponent(l_sName, "player name"));
    uint8_t l_nSource = CQDSPlayer::SOURCE_OWN_VAULT;
    CResRef l_cName;
    // A refused player name stops the write before a file name is given out: the answer is 0 and
    // the name stays empty.
    EXPECT_EQ(Write(GetParam().m_pName, "Ada", 0, l_nSource, l_cName), 0);
    EXPECT_TRUE(l_cName.IsEmpty());
    // A refused character name kept from an earlier load never becomes a path either: the
    // character gets a fresh name in the player's folder.
    const CResRef l_cKept(GetParam().m_pName);
    CResRef l_cFresh = l_cKept;
    // An empty name would simply ask for a new file and prove nothing about refusal. Otherwise the
    // answer is "ada" without a number, because the refused write above left no ada.bic behind.
    if (!l_cKept.IsEmpty()) {
        ASSERT_EQ(Write("player1", "Ada", 0, l_nSource, l_cFresh), 1);
        EXPECT_TRUE(l_cFresh == "ada");
    }
    EXPECT_NE(LogText().find("Refused"), std::string::npos);
    // Places the names could have led to if they had been joined into a path, both outside the
    // vault and at its top.
    EXPECT_FALSE(m_install.Exists("etc"));
    EXPECT_FALSE(m_install.Exists("x.bic"));
    EXPECT_FALSE(m_install.Exists("servervault/x.bic"));
}

// The first name is two dots, one backslash and an x, and the last holds a real tab. A leading dot
// is refused even when, as in ".x", the name does not climb to a parent folder.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values(RefusedCase{"UpBackslash", "..\\x"}, RefusedCase{"Absolute", "/etc"},
                                           RefusedCase{"Drive", "a:b"}, RefusedCase{"Slash", "a/b"},
                                           RefusedCase{"LeadingDot", ".x"}, RefusedCase{"DotDot", ".."},
                                           RefusedCase{"Control", "a\tb"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& a_info) {
                             return std::string(a_info.param.m_pLabel);
                         });

// The one accepted path has a known alias followed by a folder and a name. The refused ones climb
// out, name nothing after the alias, use an unknown alias or have no alias at all.
TEST_F(CharacterFilesTest, ResolvedPathsMustStayBelowTheirAlias)
{
    EXPECT_TRUE(CQDSCharacterFiles::LiesUnderAlias(CTavString("SERVERVAULT:player1\\ada"), 2015));
    EXPECT_FALSE(CQDSCharacterFiles::LiesUnderAlias(CTavString("SERVERVAULT:..\\ada"), 2015));
    EXPECT_FALSE(CQDSCharacterFiles::LiesUnderAlias(CTavString("SERVERVAULT:"), 2015));
    EXPECT_FALSE(CQDSCharacterFiles::LiesUnderAlias(CTavString("NOSUCHALIAS:ada"), 2015));
    EXPECT_FALSE(CQDSCharacterFiles::LiesUnderAlias(CTavString("ada"), 2015));
}

TEST_F(CharacterFilesTest, SaveServerCharacterWritesTheControlledCreatureForVaultSourcesOnly)
{
    CQDSCreature* l_pCreature = NewCreature(kCreatureId);
    l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString("Ada"));
    l_pCreature->m_pStats->m_sLastName.AddString(0, CTavString("the Bold!"));
    l_pCreature->m_nPortalState = 1;
    l_pCreature->m_bPlot = 1;
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pCreature);

    // The source alone decides here. The same creature is saved a few lines further down once the
    // source is a vault one.
    l_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_UPLOADED;
    EXPECT_EQ(l_pPlayer->SaveServerCharacter(0), 0) << "an upload is not kept in the vault";

    l_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_OWN_VAULT;
    l_pPlayer->SaveServerCharacter(0);  // the departure path, without a backup copy
    // First and last name are joined before filtering, "Ada" and "the Bold!" giving adathebold.
    // The name is stored on the player, so a later save can overwrite the same file.
    EXPECT_TRUE(l_pPlayer->m_cCharacterResRef == "adathebold");
    EXPECT_EQ(l_pPlayer->m_nCharacterSource, CQDSPlayer::SOURCE_OWN_VAULT);
    EXPECT_EQ(l_pCreature->m_bPlot, 1) << "the portal's plot flag comes back after the write";

    // Without a player name (no network record here) the file is in lost+found and reads back.
    const std::string l_sBytes = m_install.ReadFile("servervault/lost+found/adathebold.bic");
    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    CTavString l_sType;
    CTavString l_sVersion;
    l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_STREQ(l_sType.CStr(), "BIC ");
}

// Saves a creature loaded with values a player's file must not bring along, reads it into a second
// creature and checks what was cut, reset or kept. Each source value differs from the expected
// result wherever a change is being tested.
TEST_F(CharacterFilesTest, LoadedCharacterIsCutCleanedAndMadeAPlayerCharacter)
{
    CQDSCreature* l_pSource = NewCreature(kCreatureId);
    CQDSCreatureStats& r_source = *l_pSource->m_pStats;
    // An opening token of 6, 300 letters and a closing token of 4 make 310 characters. Cutting to
    // 250 leaves the opening token and 244 letters. Removing tokens first would have left 250
    // letters, so the count proves the order of the two steps.
    const std::string l_sLong = "<cAAA>" + std::string(300, 'n') + "</c>";
    r_source.m_sFirstName.AddString(0, CTavString(l_sLong.c_str()));
    r_source.m_sLastName.AddString(0, CTavString("the <c123>Bold</c>"));
    r_source.m_sDescription.AddString(0, CTavString((std::string(9000, 'd')).c_str()));
    // 9004 characters, to be cut to 8192 like the description. Its token tells the override apart
    // from the names, where tokens are removed.
    r_source.m_sDescriptionOverride = CTavString(("<c1>" + std::string(9000, 'o')).c_str());
    r_source.m_nNaturalAC = 5;
    r_source.m_nBaseAttackBonusOverride = 7;
    r_source.m_bIsDM = 1;
    r_source.m_bFileIsDM = 1;
    r_source.m_bIsPC = 0;
    l_pSource->m_sDisplayName = CTavString("Shown");
    // The counterpart to the reset fields: an ordinary value from the file that has to survive
    // loading.
    l_pSource->m_nCreatureSize = 4;
    CResGFF l_file;
    CResGFFStructRef l_top;
    ASSERT_EQ(l_file.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")), 1);
    ASSERT_EQ(l_pSource->SaveCreature(&l_file, &l_top, 1, 0, 0), 1);
    const std::string l_sBytes = qdv::test::GffBytes(l_file, m_install);

    // A second creature with its own id, so that nothing checked below can be left over from the
    // one that was saved.
    CQDSCreature* l_pLoaded = NewCreature(kCreatureId + 1);
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pLoaded);
    CResGFF l_read;
    ASSERT_EQ(l_read.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    ASSERT_EQ(CQDSCharacterFiles::LoadCharacterGff(l_pPlayer, l_pLoaded, l_read, CResRef("adafile"), 0, 1), 0);

    const CQDSCreatureStats& r_stats = *l_pLoaded->m_pStats;
    CTavString l_sText;
    ASSERT_TRUE(r_stats.m_sFirstName.GetString(0, l_sText));
    EXPECT_EQ(std::string(l_sText.CStr()), std::string(244, 'n')) << "cut to 250, then the token of 6 removed";
    ASSERT_TRUE(r_stats.m_sLastName.GetString(0, l_sText));
    EXPECT_STREQ(l_sText.CStr(), "the Bold");
    ASSERT_TRUE(r_stats.m_sDescription.GetString(0, l_sText));
    EXPECT_EQ(l_sText.GetLength(), 8192);
    EXPECT_EQ(r_stats.m_sDescriptionOverride.GetLength(), 8192);
    EXPECT_EQ(std::string(r_stats.m_sDescriptionOverride.CStr()).substr(0, 4), "<c1>") << "the override keeps its tokens";
    EXPECT_TRUE(l_pLoaded->m_sDisplayName.IsEmpty());
    EXPECT_EQ(l_pLoaded->m_bNameChanged, 1) << "the clients learn that the shown name is gone";
    EXPECT_EQ(r_stats.m_nNaturalAC, 0);
    EXPECT_EQ(r_stats.m_nBaseAttackBonusOverride, 0);
    EXPECT_EQ(r_stats.m_bIsDM, 0);
    EXPECT_EQ(r_stats.m_bFileIsDM, 0);
    EXPECT_EQ(r_stats.m_bIsPC, 1);
    EXPECT_EQ(l_pLoaded->m_bDisarmable, 1);
    EXPECT_EQ(l_pLoaded->m_nCurrentHitPoints, l_pLoaded->GetMaxHitPoints(1));
    EXPECT_EQ(l_pLoaded->m_nCreatureSize, 4);
    EXPECT_TRUE(l_pPlayer->m_cCharacterResRef == "adafile");

    // Something that is not a character file is unreadable.
    CResGFF l_other;
    CResGFFStructRef l_otherTop;
    // A well-formed file of another type, so the refusal comes from the type and version and not
    // from damaged content.
    ASSERT_EQ(l_other.CreateGFFFile(&l_otherTop, CTavString("UTC "), CTavString("V3.2")), 1);
    EXPECT_EQ(CQDSCharacterFiles::LoadCharacterGff(l_pPlayer, l_pLoaded, l_other, CResRef("x"), 0, 1), 63767);
}

// Follows three players through the loaders: one with an upload, a game master reading the same
// upload, and one whose vault file cannot be loaded. The upload has to stay in place until the
// clean-up at the end, because two of them read it.
TEST_F(CharacterFilesTest, LoadersMakeTheGameObjectOrLeaveThePlayerWithout)
{
    CQDSCreature* l_pSource = NewCreature(kCreatureId);
    l_pSource->m_pStats->m_sFirstName.AddString(0, CTavString("Ada"));
    CResGFF l_file;
    CResGFFStructRef l_top;
    ASSERT_EQ(l_file.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")), 1);
    ASSERT_EQ(l_pSource->SaveCreature(&l_file, &l_top, 1, 0, 0), 1);
    const std::string l_sBytes = qdv::test::GffBytes(l_file, m_install);
    ASSERT_TRUE(m_install.WriteFile("temp/temp_char.bic", l_sBytes));
    // A neighbour in the same folder, there to show that the clean-up does not empty the folder.
    ASSERT_TRUE(m_install.WriteFile("temp/pifo.ifo", "carried players"));
    ASSERT_EQ(m_pResMan->AddResourceDirectory("TEMP:"), 1);

    auto* l_pPlayer = new CQDSPlayer(2);
    m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    ASSERT_EQ(l_pPlayer->LoadUploadedCharacter(), 0);
    EXPECT_EQ(l_pPlayer->m_nCharacterSource, CQDSPlayer::SOURCE_UPLOADED);
    // The loader makes the creature itself. The test reaches it only by the id stored on the
    // player, which also proves that it was registered.
    CQDSCreature* l_pLoaded = m_app.GetCreatureById(l_pPlayer->m_nGameObjectId);
    ASSERT_NE(l_pLoaded, nullptr);
    EXPECT_EQ(l_pPlayer->m_nCreatureId, l_pLoaded->m_idSelf);
    EXPECT_STREQ(l_pLoaded->m_pStats->GetFullName().CStr(), "Ada");

    // A game master's upload from a plain player is refused before anything is made.
    EXPECT_EQ(l_pPlayer->LoadDMCharacter(), 63767);
    EXPECT_NE(LogText().find("no game master"), std::string::npos);
    EXPECT_EQ(l_pPlayer->m_nCharacterSource, CQDSPlayer::SOURCE_UPLOADED);

    auto* l_pMaster = new CQDSDungeonMaster(3);
    m_app.GetInternal()->AddPlayerToList(l_pMaster);
    // Reads the same file as the plain player did. Only the kind of player differs, and that alone
    // yields the plot flag and the game master source.
    ASSERT_EQ(l_pMaster->LoadDMCharacter(), 0);
    CQDSCreature* l_pDMCreature = m_app.GetCreatureById(l_pMaster->m_nGameObjectId);
    ASSERT_NE(l_pDMCreature, nullptr);
    EXPECT_EQ(l_pDMCreature->m_bPlot, 1);
    EXPECT_EQ(l_pMaster->m_nCharacterSource, CQDSPlayer::SOURCE_DM_UPLOAD);

    // A missing or unsafe vault file leaves the player without a game object.
    auto* l_pThird = new CQDSPlayer(4);
    m_app.GetInternal()->AddPlayerToList(l_pThird);
    EXPECT_EQ(l_pThird->LoadVaultCharacter(CResRef("missing"), 0), 63767);
    EXPECT_EQ(l_pThird->m_nGameObjectId, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pThird->m_nCreatureId, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pThird->LoadVaultCharacter(CResRef("..\\x"), 0), 63767);
    EXPECT_EQ(l_pThird->m_nGameObjectId, QD_OBJECT_INVALID);

    // The clean-up takes the upload only.
    EXPECT_EQ(CQDSCharacterFiles::DeleteUploadedCharacter(), 1);
    EXPECT_FALSE(m_install.Exists("temp/temp_char.bic"));
    EXPECT_TRUE(m_install.Exists("temp/pifo.ifo"));
}

struct LimitCase {
    const char* m_pLabel;
    // One entry per class, so the length of the list is also the class count.
    std::vector<uint8_t> m_levels;
    const char* m_pFirstName;
    // 0 means that the character passed.
    int32_t m_nExpected;
    int m_bLimitOnly;
};

void PrintTo(const LimitCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class CharacterLimitTest : public CharacterFilesTest, public ::testing::WithParamInterface<LimitCase> {};

// Builds a creature with the given class levels, runs the limit check and looks at three things:
// the answer, the limit-only flag, and whether the plot and immortal flags were cleared. A refused
// character keeps both flags as they were.
TEST_P(CharacterLimitTest, LevelsAndNamesAgainstTheServersLimits)
{
    const LimitCase& l_case = GetParam();
    auto* l_pOptions = new CQDPlayOptions;
    l_pOptions->m_nMinLevel = 1;
    l_pOptions->m_nMaxLevel = 10;
    m_app.GetInternal()->m_pServerOptions = l_pOptions;  // the server deletes it
    CQDSCreature* l_pCreature = NewCreature(kCreatureId);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_nNumClasses = static_cast<uint8_t>(l_case.m_levels.size());
    for (size_t i = 0; i < l_case.m_levels.size(); ++i) {
        r_stats.m_aClasses[i].m_nLevel = l_case.m_levels[i];
    }
    // One history record per level: a missing record is a refusal of its own.
    while (r_stats.m_lstLevelStats.num < r_stats.GetLevel(0)) {
        r_stats.m_lstLevelStats.Add(new CQDSLevelStats);
    }
    r_stats.m_sFirstName.AddString(0, CTavString(l_case.m_pFirstName));
    // Stored under another index than the first name and free of tokens, so only the first name
    // can cause a name refusal.
    r_stats.m_sLastName.AddString(2, CTavString("Plain"));
    l_pCreature->m_bPlot = 1;
    l_pCreature->m_bImmortal = 1;
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pCreature);

    // Neither 0 nor 1, so the comparison below also fails if the check leaves the flag unwritten
    // when a character passes.
    int l_bLimitOnly = 7;
    EXPECT_EQ(CQDSCharacterFiles::ValidateCharacterLimits(l_pPlayer, l_bLimitOnly), l_case.m_nExpected);
    EXPECT_EQ(l_bLimitOnly, l_case.m_bLimitOnly);
    const int l_bPassed = l_case.m_nExpected == 0;
    EXPECT_EQ(l_pCreature->m_bPlot, l_bPassed ? 0 : 1) << "flags are cleared only once the limits passed";
    EXPECT_EQ(l_pCreature->m_bImmortal, l_bPassed ? 0 : 1);
}

// The range of 1 to 10 includes its ends and counts all classes together: 4, 3 and 3 make 10 and
// pass, while 12 and 0 are refused. The last case breaks both rules and gets the level's answer,
// so levels are checked before names.
INSTANTIATE_TEST_SUITE_P(
    Limits, CharacterLimitTest,
    ::testing::Values(LimitCase{"WithinRange", {5}, "Ada", 0, 0}, LimitCase{"ThreeClassesAtMaximum", {4, 3, 3}, "Ada", 0, 0},
                      LimitCase{"AboveServerMaximum", {12}, "Ada", 57924, 1},
                      LimitCase{"BelowServerMinimum", {0}, "Ada", 57924, 1},
                      LimitCase{"ColourCodeInName", {5}, "A<cZZZ>da", 63767, 1},
                      LimitCase{"LevelBeforeColourCode", {12}, "A<c>da", 57924, 1}),
    [](const ::testing::TestParamInfo<LimitCase>& a_info) { return std::string(a_info.param.m_pLabel); });

TEST_F(CharacterFilesTest, ExpansionCapAndMissingCreature)
{
    auto* l_pOptions = new CQDPlayOptions;
    l_pOptions->m_nMinLevel = 1;
    // Set above the creature's level of 25, so the server's own maximum cannot be the reason for
    // the refusal.
    l_pOptions->m_nMaxLevel = 40;
    m_app.GetInternal()->m_pServerOptions = l_pOptions;
    CQDSCreature* l_pCreature = NewCreature(kCreatureId);
    l_pCreature->m_pStats->m_aClasses[0].m_nLevel = 25;
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pCreature);
    int l_bLimitOnly = 0;
    // No network record counts as a player without expansions: the cap is 20.
    EXPECT_EQ(CQDSCharacterFiles::ValidateCharacterLimits(l_pPlayer, l_bLimitOnly), 57924);
    EXPECT_EQ(l_bLimitOnly, 1);

    // The flag still holds 1 from the call before, so reading 0 afterwards shows that it was
    // written anew.
    l_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
    EXPECT_EQ(CQDSCharacterFiles::ValidateCharacterLimits(l_pPlayer, l_bLimitOnly), 63767);
    EXPECT_EQ(l_bLimitOnly, 0) << "a missing creature is no plain limit";
}

}  // namespace qdscharacterfiles_test

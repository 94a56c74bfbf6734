// Character files of new characters: their file names, the fields a new file carries (read back
// through the statistics' own reader), the class-dependent fields, the update of an existing file,
// and a failed write that keeps the old file and lists nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/frontendpanels.h"
#include "clientworld/qdccreature.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/rulestest.h"

namespace {

// Builds a small install folder with rules, two character vaults, an app manager and one creature,
// then lets that creature write its own character files. A test fills the creature's statistics
// and appearance, calls SaveNewCharacter or UpdateCharacterFile, and opens the resulting .bic with
// the GFF reader to compare single fields. The same calls add an entry to the play module panel's
// character list, so most tests look at both the disk and the panel. Two table-driven suites cover
// the file names and the fields that depend on the class.
constexpr uint8_t kDwarf = 0;
constexpr uint8_t kFighter = 4;

// Owns the app manager and the creature under test. The helpers below only change or read that one
// creature, its panel and the install folder, so each test starts from an empty vault and an empty
// character list.
class NewCharacterTest : public qdv::test::RulesTest {
protected:
    void SetUp() override
    {
        // The base fixture and the rules come first because everything after relies on them: the
        // folders need m_install, the registration needs m_pResMan, and the saved skill list is
        // later compared with g_pRules.
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
        // A folder must exist before it is registered below. A failed ASSERT leaves SetUp at once,
        // and googletest then skips the test body, so no test runs on a half-built fixture.
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.MakeDir("dmvault"));
        // As the client at start-up: both vaults are resource folders.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("LOCALVAULT:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("DMVAULT:"), 1);
        m_pManager = std::make_unique<CQDAppManager>();
        // The global is a plain pointer and m_pManager stays the owner. It is set before the
        // client app is handed over and before GetQDClientApp is first called.
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        // The panel is made by hand, without the rest of the front end, because saving lists the
        // new file there and Panel() hands out a reference to it.
        GetQDClientApp()->GetInternal()->m_pPlayModulePanel = std::make_unique<CPanelPlayModule>();
        m_pCreature = std::make_unique<CQDCCreature>(1);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the creature goes while the manager still
        // exists, and the global is cleared only after the manager is destroyed, so it never
        // outlasts this function as a dangling pointer.
        m_pCreature.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    CQDCCreatureStatsFull& Stats() { return *m_pCreature->GetStats(); }
    CPanelPlayModule& Panel() { return *GetQDClientApp()->GetPlayModulePanel(); }
    void Name(const char* a_pFirst, const char* a_pLast)
    {
        Stats().m_sFirstName = a_pFirst;
        Stats().m_sLastName = a_pLast;
    }
    // A character file already in the local vault, known to the resource manager.
    void Existing(const std::string& a_sName)
    {
        // The content is not a real character file; only the name counts for the numbering. The
        // ASSERTs here leave just this helper, so a failure marks the test as failed but its body
        // goes on.
        ASSERT_TRUE(m_install.WriteFile("localvault/" + a_sName + ".bic", "old"));
        // The folder was registered while empty, so it has to be scanned again before the new name
        // is found.
        ASSERT_EQ(m_pResMan->UpdateResourceDirectory("LOCALVAULT:"), 1);
    }
    void Class(uint8_t a_nClass)
    {
        // Fills only the first class slot, at level 1. Fields of that slot set by an earlier call,
        // such as the school, stay as they are.
        Stats().m_nNumClasses = 1;
        Stats().m_ClassInfo[0].m_nClass = a_nClass;
        Stats().m_ClassInfo[0].m_nLevel = 1;
    }
    // The written file of the vault folder, opened; the test fails when it does not read.
    bool Open(const std::string& a_sFile, CResGFF& r_gff, CResGFFStructRef& r_top)
    {
        // The bytes are kept in the fixture, not in a local, so the buffer outlives this call
        // while the caller goes on reading through r_gff. A second Open replaces them, which ends
        // the use of an earlier reader.
        m_sBytes = m_install.ReadFile(a_sFile);
        return !m_sBytes.empty() && r_gff.LoadFromMemory(m_sBytes.data(), static_cast<uint32_t>(m_sBytes.size())) == 1 &&
               r_gff.GetTopLevelStruct(&r_top) == 1;
    }
    static bool Has(CResGFF& r_gff, const CResGFFStructRef& a_struct, const char* a_pLabel)
    {
        // A field's index can be 0, so only a negative result means absent. Asking for the label
        // tells a missing field from one that merely holds its default value.
        return r_gff.GetFieldByLabel(&a_struct, a_pLabel) >= 0;
    }

    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCCreature> m_pCreature;
    std::string m_sBytes;
};

// One row of the name table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; existing holds the stems already in the vault, and file is the
// expected stem without extension.
struct FileNameCase {
    std::string name;
    std::string first;
    std::string last;
    std::vector<std::string> existing;
    std::string file;
};

// Found by googletest through the argument's namespace; a failing case then shows its name instead
// of a dump of the struct's bytes.
void PrintTo(const FileNameCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class CharacterFileName : public NewCharacterTest, public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(CharacterFileName, IsCutFilteredAndNumbered)
{
    // The taken names must be in place before the name is made, since the number is chosen against
    // what the resource manager knows.
    for (const std::string& r_sName : GetParam().existing) {
        Existing(r_sName);
    }
    Name(GetParam().first.c_str(), GetParam().last.c_str());
    EXPECT_EQ(std::string(m_pCreature->MakeCharacterFileName().CStr()), GetParam().file);
}

// The joined name is cut to 16 characters, and a number takes the place of the last ones if
// needed: "bartholomewlongb" is full, so the next is 15 characters plus "1". The last row fixes
// the order of steps: "Ann Marie Louise" already has 16 characters, so "Lee" is cut off before the
// blanks go, leaving 14; filtering first would give "annmarielouisele". The accented byte C9 stays
// as it is, as only plain letters are lowered.
INSTANTIATE_TEST_SUITE_P(
    Names, CharacterFileName,
    ::testing::Values(FileNameCase{"JoinedInLowerCase", "Ann", "Lee", {}, "annlee"},
                      FileNameCase{"ASecondIsNumbered", "Ann", "Lee", {"annlee"}, "annlee1"},
                      FileNameCase{"AThirdCountsOn", "Ann", "Lee", {"annlee", "annlee1"}, "annlee2"},
                      FileNameCase{"CutToSixteen", "Bartholomew", "Longbottom", {}, "bartholomewlongb"},
                      FileNameCase{"NumberedWithinSixteen", "Bartholomew", "Longbottom", {"bartholomewlongb"},
                                   "bartholomewlong1"},
                      FileNameCase{"OnlyDisallowedGivesZero", "!!", "?? ", {}, "0"},
                      FileNameCase{"KeepsApostropheDashAndAccents", "D'Ar-\xC9mile", "_x", {}, "d'ar-\xC9mile_x"},
                      FileNameCase{"CutsBeforeFiltering", "Ann Marie Louise", "Lee", {}, "annmarielouise"}),
    [](const ::testing::TestParamInfo<FileNameCase>& r_info) { return r_info.param.name; });

TEST_F(NewCharacterTest, TheGivenTextsMakeTheNameInsteadOfTheStatistics)
{
    // The statistics get a different name on purpose: if the arguments were ignored, the result
    // would be "annlee".
    Name("Ann", "Lee");
    const CTavString l_sFirst("Bo");
    const CTavString l_sSecond("Ek");
    EXPECT_STREQ(m_pCreature->MakeCharacterFileName(&l_sFirst, &l_sSecond).CStr(), "boek");
}

TEST_F(NewCharacterTest, ANewCharacterReadsBackAndIsSelected)
{
    Name("Ann", "Lee");
    Stats().SetDescription("A wizard of the hills.");
    Class(10);
    Stats().m_ClassInfo[0].m_nSchool = 3;
    // Two spells at level 0 and one at level 1: unequal counts, so a list written under the wrong
    // level shows up in the check of KnownList0 and KnownList1 below.
    Stats().m_ClassInfo[0].m_aKnownSpells[0] = {1, 2};
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {7};
    // Level 1 gets 2 slots; the read-back asks for class slot 0, level 1, and expects 2.
    Stats().m_ClassInfo[0].SetNumberMemorizedSpellSlots(1, 2);
    Stats().m_nFamiliarType = 4;
    Stats().SetFamiliarName("Pip");
    Stats().m_nRace = kDwarf;
    // A dwarf's constitution of 14 is 12 before the race's +2; charisma 8 is 10 before its -2.
    Stats().m_anAbilities[CQDCCreatureStats::kConstitution] = 14;
    Stats().m_anAbilities[CQDCCreatureStats::kCharisma] = 8;
    Stats().m_anAbilities[CQDCCreatureStats::kStrength] = 11;
    Stats().m_nGoodEvil = 70;
    Stats().m_nExperience = 12;
    Stats().m_aFeats = {5, 9};
    Stats().m_cPortrait = "po_dw_f_01_";
    m_pCreature->m_nGold = 150;
    m_pCreature->m_nSoundSet = 42;
    m_pCreature->m_appearance.m_nAppearanceType = 1;
    m_pCreature->m_appearance.m_nHead = 4;
    // The right foot and the neck are chosen because their labels differ in kind: the foot is
    // stored as ArmorPart_RFoot, the neck as BodyPart_Neck.
    m_pCreature->m_appearance.m_anBodyParts[CQDCAppearanceData::kPartRightFoot] = 2;
    m_pCreature->m_appearance.m_anBodyParts[CQDCAppearanceData::kPartNeck] = 3;

    ASSERT_EQ(m_pCreature->SaveNewCharacter("cloth001"), 1);

    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Open("localvault/annlee.bic", l_gff, l_top));
    CQDCCreatureStatsFull l_read;
    // The reader adds the race's change again, so the file's 12 becomes 14 here. This round trip
    // alone would not show which score was stored, which is why Con and Cha are also read raw
    // further down.
    l_read.ReadGff(&l_gff, &l_top);
    EXPECT_STREQ(l_read.m_sFirstName.CStr(), "Ann");
    EXPECT_STREQ(l_read.m_sLastName.CStr(), "Lee");
    EXPECT_STREQ(l_read.GetDescription().CStr(), "A wizard of the hills.");
    EXPECT_EQ(l_read.GetClass(0), 10);
    EXPECT_EQ(l_read.GetSchool(0), 3);
    EXPECT_EQ(l_read.GetNumMemorizedSpells(0, 1), 2);
    EXPECT_EQ(l_read.m_anAbilities[CQDCCreatureStats::kConstitution], 14);
    EXPECT_EQ(l_read.m_anAbilities[CQDCCreatureStats::kCharisma], 8);
    EXPECT_EQ(l_read.m_anAbilities[CQDCCreatureStats::kStrength], 11);
    EXPECT_EQ(l_read.m_nGoodEvil, 70);
    EXPECT_EQ(l_read.m_nExperience, 12u);
    EXPECT_EQ(l_read.m_aFeats, (std::vector<uint16_t>{5, 9}));

    // Needed as an output argument only. The fallback passed to each read differs from the
    // expected value, so a read that falls back fails its check anyway.
    int32_t l_bFound = 0;
    EXPECT_STREQ(l_gff.ReadFieldCResRef(&l_top, "Portrait", &l_bFound, CResRef()).GetResRefStr().CStr(), "po_dw_f_01_");
    for (const auto& [l_pList, l_nCount] : {std::pair{"KnownList0", 2u}, std::pair{"KnownList1", 1u}}) {
        CResGFFListRef l_known;
        CResGFFListRef l_classes;
        CResGFFStructRef l_class;
        // The known spell lists hang below the class entry, not the top level, so the path goes
        // from ClassList to its element 0 and then to the list.
        ASSERT_EQ(l_gff.GetList(&l_classes, &l_top, "ClassList"), 1);
        ASSERT_EQ(l_gff.GetListElement(&l_class, &l_classes, 0), 1);
        ASSERT_EQ(l_gff.GetList(&l_known, &l_class, l_pList), 1) << l_pList;
        EXPECT_EQ(l_gff.GetListCount(&l_known), l_nCount) << l_pList;
    }
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "Con", &l_bFound, 0), 12) << "the file keeps the score before the race";
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "Cha", &l_bFound, 0), 10);
    EXPECT_EQ(l_gff.ReadFieldDWORD(&l_top, "Gold", &l_bFound, 0), 150u);
    EXPECT_EQ(l_gff.ReadFieldWORD(&l_top, "SoundSetFile", &l_bFound, 0), 42);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_top, "FamiliarType", &l_bFound, 0), 4);
    EXPECT_STREQ(l_gff.ReadFieldCTavString(&l_top, "FamiliarName", &l_bFound, "").CStr(), "Pip");
    EXPECT_EQ(l_gff.ReadFieldWORD(&l_top, "Appearance_Type", &l_bFound, 0), 1);
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "Appearance_Head", &l_bFound, 0), 4);
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "ArmorPart_RFoot", &l_bFound, 0), 2);
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "BodyPart_Neck", &l_bFound, 0), 3);
    CResGFFListRef l_equipped;
    ASSERT_EQ(l_gff.GetList(&l_equipped, &l_top, "Equip_ItemList"), 1);
    ASSERT_EQ(l_gff.GetListCount(&l_equipped), 1u);
    CResGFFStructRef l_clothing;
    ASSERT_EQ(l_gff.GetListElement(&l_clothing, &l_equipped, 0), 1);
    EXPECT_EQ(l_gff.GetStructId(&l_clothing), 2u);
    EXPECT_STREQ(l_gff.ReadFieldCResRef(&l_clothing, "EquippedRes", &l_bFound, CResRef()).GetResRefStr().CStr(),
                 "cloth001");
    CResGFFListRef l_skills;
    ASSERT_EQ(l_gff.GetList(&l_skills, &l_top, "SkillList"), 1);
    EXPECT_EQ(l_gff.GetListCount(&l_skills), g_pRules->m_nNumSkills) << "one rank for every skill of the rules";

    // An ASSERT, because the lines below index element 0 and must not run on an empty list.
    ASSERT_EQ(Panel().m_aCharacterFiles.size(), 1u);
    EXPECT_STREQ(Panel().m_aCharacterFiles[0].m_sName.CStr(), "Ann Lee");
    EXPECT_STREQ(Panel().m_aCharacterFiles[0].m_sFile.CStr(), "annlee");
    EXPECT_EQ(Panel().m_aCharacterFiles[0].m_nVault, 0);
    EXPECT_EQ(Panel().m_nSelectedCharacterFile, 0);

    // The vault was rescanned: the next character of the name is numbered.
    ASSERT_EQ(m_pCreature->SaveNewCharacter("cloth001"), 1);
    EXPECT_TRUE(m_install.Exists("localvault/annlee1.bic"));
    EXPECT_EQ(Panel().m_nSelectedCharacterFile, 1);
}

// Readers take a character file field by field in the order it was written.
TEST_F(NewCharacterTest, ANewCharactersTopLevelFieldsComeInTheFileOrder)
{
    Name("Ann", "Lee");
    // The class matters for the list below: FamiliarType and FamiliarName are expected in it, and
    // a fighter's file has neither.
    Class(10);
    ASSERT_EQ(m_pCreature->SaveNewCharacter("cloth001"), 1);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Open("localvault/annlee.bic", l_gff, l_top));
    std::vector<std::string> l_labels;
    for (uint32_t i = 0; i < l_gff.GetFieldCount(&l_top); ++i) {
        l_labels.emplace_back(l_gff.GetFieldLabel(&l_top, i));
    }
    // clang-format off
    const std::vector<std::string> l_expected = {
        "FirstName", "LastName", "Description", "Gold", "Conversation", "Age", "Gender", "Race", "Subrace",
        "StartingPackage", "Deity", "ArmorClass", "BaseAttackBonus", "RefSaveThrow", "WillSaveThrow",
        "FortSaveThrow", "MClassLevUpIn", "SoundSetFile", "ClassList", "FamiliarType", "FamiliarName",
        "SkillPoints", "SkillList", "FeatList", "Str", "Dex", "Con", "Int", "Wis", "Cha", "CurrentHitPoints",
        "HitPoints", "MaxHitPoints", "PregameCurrent", "LvlStatList", "Experience", "Portrait", "GoodEvil",
        "LawfulChaotic", "Color_Skin", "Color_Hair", "Color_Tattoo1", "Color_Tattoo2", "Phenotype",
        "Appearance_Type", "Appearance_Head", "Tail_New", "Wings_New", "BodyPart_Neck", "BodyPart_Torso",
        "BodyPart_Belt", "BodyPart_Pelvis", "BodyPart_LShoul", "BodyPart_LBicep", "BodyPart_LFArm",
        "BodyPart_LHand", "BodyPart_LThigh", "BodyPart_LShin", "BodyPart_LFoot", "BodyPart_RShoul",
        "BodyPart_RBicep", "BodyPart_RFArm", "BodyPart_RHand", "BodyPart_RThigh", "BodyPart_RShin",
        "ArmorPart_RFoot", "Equip_ItemList", "ItemList"};
    // clang-format on
    EXPECT_EQ(l_labels, l_expected);
}

// One row per class, with a flag for each group of fields that should be present. School and
// domains belong to the class entry, familiar and companion to the top level of the file.
struct ClassFieldsCase {
    std::string name;
    uint8_t classId;
    bool school;
    bool domains;
    bool familiar;
    bool companion;
};

void PrintTo(const ClassFieldsCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class ClassFields : public NewCharacterTest, public ::testing::WithParamInterface<ClassFieldsCase> {};

TEST_P(ClassFields, AreWrittenForTheirClassesOnly)
{
    Name("Cy", "Dee");
    Class(GetParam().classId);
    ASSERT_EQ(m_pCreature->SaveNewCharacter("cloth001"), 1);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Open("localvault/cydee.bic", l_gff, l_top));
    CResGFFListRef l_classes;
    ASSERT_EQ(l_gff.GetList(&l_classes, &l_top, "ClassList"), 1);
    CResGFFStructRef l_class;
    ASSERT_EQ(l_gff.GetListElement(&l_class, &l_classes, 0), 1);
    // Each flag is compared in both directions, so a field written for a class that should not
    // have it fails just like a missing one.
    EXPECT_EQ(Has(l_gff, l_class, "School"), GetParam().school);
    EXPECT_EQ(Has(l_gff, l_class, "Domain1"), GetParam().domains);
    EXPECT_EQ(Has(l_gff, l_class, "Domain2"), GetParam().domains);
    EXPECT_EQ(Has(l_gff, l_top, "FamiliarType"), GetParam().familiar);
    EXPECT_EQ(Has(l_gff, l_top, "FamiliarName"), GetParam().familiar);
    EXPECT_EQ(Has(l_gff, l_top, "CompanionType"), GetParam().companion);
    EXPECT_EQ(Has(l_gff, l_top, "CompanionName"), GetParam().companion);
}

// Wizard and Sorcerer differ only in the school, which shows that it is not tied to having a
// familiar. The Fighter row expects none of the groups.
INSTANTIATE_TEST_SUITE_P(Classes, ClassFields,
                         ::testing::Values(ClassFieldsCase{"Wizard", 10, true, false, true, false},
                                           ClassFieldsCase{"Sorcerer", 9, false, false, true, false},
                                           ClassFieldsCase{"Druid", 3, false, false, false, true},
                                           ClassFieldsCase{"Cleric", 2, false, true, false, false},
                                           ClassFieldsCase{"Fighter", kFighter, false, false, false, false}),
                         [](const ::testing::TestParamInfo<ClassFieldsCase>& r_info) { return r_info.param.name; });

TEST_F(NewCharacterTest, AGameMastersCharacterGoesToTheDungeonMasterVault)
{
    Name("Gm", "One");
    // This flag alone sends the file to the other vault: the entry then carries vault 2, where the
    // ordinary character above has 0.
    Stats().m_bAllSkillsUsable = 1;
    ASSERT_EQ(m_pCreature->SaveNewCharacter("cloth001"), 1);
    EXPECT_TRUE(m_install.Exists("dmvault/gmone.bic"));
    ASSERT_EQ(Panel().m_aCharacterFiles.size(), 1u);
    EXPECT_EQ(Panel().m_aCharacterFiles[0].m_nVault, 2);
}

TEST_F(NewCharacterTest, UpdatingAFileRewritesTheLooksAndKeepsTheRest)
{
    Name("Ann", "Lee");
    Class(kFighter);
    Stats().m_nExperience = 900;
    ASSERT_EQ(m_pCreature->SaveNewCharacter("cloth001"), 1);

    Name("Ann", "Bright");
    // Set to a value unlike the saved 900, so the check below can tell whether the experience came
    // from the old file or from the creature in memory.
    Stats().m_nExperience = 1;
    Stats().m_sDeity = "Sun";
    m_pCreature->m_appearance.m_nHead = 9;
    m_pCreature->m_appearance.m_nTail = 3;
    // The argument is the stem of the file to start from. The result is stored under a name made
    // from the current first and last name, here "annbright".
    ASSERT_EQ(m_pCreature->UpdateCharacterFile("annlee"), 1);

    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Open("localvault/annbright.bic", l_gff, l_top));
    int32_t l_bFound = 0;
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "Appearance_Head", &l_bFound, 0), 9);
    EXPECT_EQ(l_gff.ReadFieldDWORD(&l_top, "Tail_New", &l_bFound, 0), 3u);
    EXPECT_STREQ(l_gff.ReadFieldCTavString(&l_top, "Deity", &l_bFound, "").CStr(), "Sun");
    EXPECT_EQ(l_gff.ReadFieldDWORD(&l_top, "Experience", &l_bFound, 0), 900u) << "the old file's other fields stay";
    // The last name is stored as a localized string, so its text is taken out by string id 0
    // before it can be compared.
    CTavLocString l_sLast = l_gff.ReadFieldCTavLocString(&l_top, "LastName", &l_bFound, CTavLocString());
    CTavString l_sText;
    ASSERT_TRUE(l_sLast.GetString(0, l_sText));
    EXPECT_STREQ(l_sText.CStr(), "Bright");
    EXPECT_EQ(Panel().m_aCharacterFiles.back().m_sFile, CTavString("annbright"));

    // An unknown source file returns 0 and adds no entry: the count stays at 2, one from the save
    // and one from the successful update.
    EXPECT_EQ(m_pCreature->UpdateCharacterFile("nobody"), 0);
    EXPECT_EQ(Panel().m_aCharacterFiles.size(), 2u);
}

TEST_F(NewCharacterTest, AWriteBeyondTheFileSizeLimitFailsKeepsTheOldFileAndListsNothing)
{
    // Written after the vault was scanned, the old file is not known to the resource manager, so
    // the new character takes its name.
    ASSERT_TRUE(m_install.WriteFile("localvault/annlee.bic", "the old character"));
    Name("Ann", "Lee");
    Class(kFighter);
    // By default the system ends a process that writes past its file size limit with a signal.
    // With the signal ignored the write returns an error instead, which is the path under test.
    ASSERT_TRUE(qdv::os::IgnoreFileSizeSignal());
    rlimit l_previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &l_previous), 0);
    rlimit l_limit = l_previous;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges. A character file with its more than sixty top-level fields does not fit
    // in 600 bytes, so the write breaks off partway.
    l_limit.rlim_cur = 600;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &l_limit), 0);
    // The limit holds for the whole process, including the test's own output files. The result is
    // therefore kept and checked only after the limit is restored, with no ASSERT in between that
    // could leave early.
    const int l_nWritten = m_pCreature->SaveNewCharacter("cloth001");
    ::setrlimit(RLIMIT_FSIZE, &l_previous);
    EXPECT_EQ(l_nWritten, 0);
    // The full old text must still be there, so the failed write may neither truncate the file nor
    // leave its first 600 bytes under this name.
    EXPECT_EQ(m_install.ReadFile("localvault/annlee.bic"), "the old character");
    EXPECT_TRUE(Panel().m_aCharacterFiles.empty());
}

}  // namespace

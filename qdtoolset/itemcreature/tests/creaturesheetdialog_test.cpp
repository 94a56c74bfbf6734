// The creature sheet over blueprints and placed creatures: what OK writes and refuses, the round
// trip of a blueprint, and the derived statistics and class slots.
#include <QFile>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <sstream>

#include "creaturesheetfixture.h"
#include "lumarin/gob.h"
#include "platform/safewrite.h"
#include "qddemobuild/gfftext.h"
#include "tavbase/resgff.h"

namespace {

using qdv::forms::Answer;
using qdv::test::CreatureSheetFixture;

// Types like a user: selecting the whole text makes the first key replace the old value, and
// Return makes the edit report that editing has finished. setText would emit neither textEdited
// nor editingFinished, so tests of clamping and totals enter values here, while fields that are
// only read on OK are filled with setText.
void TypeInto(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClicks(a_pEdit, a_sText);
    QTest::keyClick(a_pEdit, Qt::Key_Return);
}

// ---- OK and names ----

class CreatureSheetOk : public CreatureSheetFixture {};

// One blueprint that OK must refuse: its portrait, whether its body is emptied, the palette
// category it is saved with, and the text of the single prompt expected.
struct RefusalCase {
    const char* m_pName;
    uint16_t m_nPortrait;
    bool m_bEmptyBody;
    uint32_t m_nPalette;
    const char* m_pMessage;
};
// googletest finds this by argument-dependent lookup and prints the case's name when a test fails;
// without it the struct would show up as raw bytes.
void PrintTo(const RefusalCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CreatureSheetOkRefusal : public CreatureSheetFixture, public ::testing::WithParamInterface<RefusalCase> {};

// Saves a faulty blueprint, changes the tag in its sheet and clicks OK. A refusal has to show in
// three places: the dialog is not accepted, exactly one prompt appears, and the file keeps its
// bytes.
TEST_P(CreatureSheetOkRefusal, RefusesWithItsMessageAndWritesNothing)
{
    const RefusalCase& l_case = GetParam();
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    // Appearance 0 is the table's row of model type P, unlike the goblin's type F. Every body part
    // and the head are then set to 0, after SetAppearance, so that nothing it may put there
    // survives.
    if (l_case.m_bEmptyBody) {
        l_blueprint.SetAppearance(0);
        std::fill(l_blueprint.m_pBodyParts.get(), l_blueprint.m_pBodyParts.get() + kCreatureBodyParts, 0);
        l_blueprint.AppearanceHead = 0;
    }
    l_blueprint.PortraitId = l_case.m_nPortrait;
    ASSERT_TRUE(SaveBlueprint("refused", l_blueprint, l_case.m_nPalette));
    // Read after the save and before the sheet exists, so it holds the blueprint as the sheet
    // finds it.
    const std::string l_sBefore = ReadWorkFile("refused.utc");
    auto l_pSheet = BlueprintSheet("refused");
    // Without a change a wrongly written file could hold the same bytes as before and the last
    // check would prove nothing.
    l_pSheet->eTag->setText(QStringLiteral("changed"));
    // Drops what loading may have asked, so that the count below concerns OK alone.
    m_prompter.Clear();
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QString::fromLatin1(l_case.m_pMessage));
    EXPECT_EQ(ReadWorkFile("refused.utc"), l_sBefore);
}

// The first case breaks all three rules at once (portrait 0, no parts, category 255) and still
// expects only "#67073", which pins the portrait check to the front. The other two cases break one
// rule each: portrait 1 with category 3 leaves only the empty body, and portrait 1 with a full
// goblin leaves only category 255.
INSTANTIATE_TEST_SUITE_P(Cases, CreatureSheetOkRefusal,
                         ::testing::Values(RefusalCase{"NoPortraitBeforeAnyOtherCheck", 0, true, 255, "#67073"},
                                           RefusalCase{"PartBasedWithoutAnyPart", 1, true, 3, "#67088"},
                                           RefusalCase{"BlueprintWithoutCategory", 1, false, 255, "#67083"}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// With WriteToDisk off, OK still accepts and leaves its result in SavedBlueprint, but the file
// stays as it was. Cancel rejects and writes nothing either, and neither way asks the user
// anything.
TEST_F(CreatureSheetOk, WithoutWriteToDiskSucceedsWithoutAFileAndCancelWritesNothing)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    const std::string l_sBefore = ReadWorkFile("gob.utc");
    auto l_pSheet = BlueprintSheet("gob");
    l_pSheet->WriteToDisk = false;
    l_pSheet->eTag->setText(QStringLiteral("other"));
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(ReadWorkFile("gob.utc"), l_sBefore);
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(l_pSheet->SavedBlueprint, nullptr);
    EXPECT_STREQ(l_pSheet->SavedBlueprint->Tag.CStr(), "other");

    // This sheet loads the same file again, which the first one left unchanged, so the same bytes
    // serve for both comparisons.
    auto l_pCancelled = BlueprintSheet("gob");
    l_pCancelled->eTag->setText(QStringLiteral("lost"));
    QTest::mouseClick(l_pCancelled->bCancel, Qt::LeftButton);
    EXPECT_EQ(l_pCancelled->result(), QDialog::Rejected);
    EXPECT_EQ(ReadWorkFile("gob.utc"), l_sBefore);
    EXPECT_TRUE(m_prompter.Prompts().empty()) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
}

// Equipment whose item blueprints cannot be found must come through load and save with the same
// names in the same slots.
TEST_F(CreatureSheetOk, InventoryEntriesWithoutTheirBlueprintStayThroughTheSheet)
{
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    // Worn items whose blueprints are gone (carried ones are dropped, with a word, when read).
    Equip(l_blueprint, 4, "lost_sword");
    Equip(l_blueprint, 1, "lost_robe");
    ASSERT_TRUE(SaveBlueprint("gob", l_blueprint));
    auto l_pSheet = BlueprintSheet("gob");
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    std::unique_ptr<TQDCreatureTemplate> l_pAfter = ReadBack("gob");
    ASSERT_NE(l_pAfter->m_lEquipped, nullptr);
    // Slot 4 is the highest one filled, so the list needs at least five entries before it may be
    // indexed.
    ASSERT_GT(l_pAfter->m_lEquipped->size(), 4u);
    ASSERT_NE((*l_pAfter->m_lEquipped)[4], nullptr);
    EXPECT_STREQ((*l_pAfter->m_lEquipped)[4]->m_pResRef->GetTextStatic(), "lost_sword");
    ASSERT_NE((*l_pAfter->m_lEquipped)[1], nullptr);
    EXPECT_STREQ((*l_pAfter->m_lEquipped)[1]->m_pResRef->GetTextStatic(), "lost_robe");
}

// SetFolder adds the closing backslash when it is lacking and does not double one that is there:
// "WORKTEMP:" and "WORKTEMP:\" both end as "WORKTEMP:\".
TEST_F(CreatureSheetOk, FolderWithOrWithoutItsSeparatorIsTheSame)
{
    TdlgCreatureEdit l_sheet(nullptr, false, false, nullptr, nullptr);
    l_sheet.SetFolder("WORKTEMP:");
    const CTavString l_sBare = l_sheet.Folder;
    l_sheet.SetFolder("WORKTEMP:\\");
    EXPECT_EQ(l_sheet.Folder, l_sBare);
    EXPECT_STREQ(l_sBare.CStr(), "WORKTEMP:\\");
}

// SetResRef with false as its second argument treats the name as a new one, to be checked for
// validity and for use. BlueprintSheet passes true, which is why it can open a name that already
// exists.
TEST_F(CreatureSheetOk, InvalidNameAsksAndATakenOneGetsAUniqueVariant)
{
    // Takes the name "goblin", which both the corrected and the valid name below run into.
    ASSERT_TRUE(SaveGoblin("goblin"));
    TdlgCreatureEdit l_sheet(nullptr, false, true, nullptr, nullptr);
    // No: nothing is accepted.
    m_prompter.Answer(Answer::kNo);
    // The space makes the name invalid. The scripted answer has to be queued before the call,
    // since the prompt is answered while SetResRef runs.
    EXPECT_FALSE(l_sheet.SetResRef(CResRef("gob lin"), false));
    // Yes: the valid name is taken, so a free variant of it is used.
    m_prompter.Answer(Answer::kYes);
    EXPECT_TRUE(l_sheet.SetResRef(CResRef("gob-lin"), false));
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67085"));
    // Which variant is chosen is left open; it only has to differ from the taken name and not be
    // empty.
    EXPECT_NE(l_sheet.BlueprintResRef, CResRef("goblin"));
    EXPECT_FALSE(l_sheet.BlueprintResRef.GetResRefStr().IsEmpty());
    // A valid name in use is refused with its message.
    m_prompter.Clear();
    EXPECT_FALSE(l_sheet.SetResRef(CResRef("goblin"), false));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67071"));
}

// A blueprint given to the sheet is shown at once, and a later FormShow must neither load nor
// rebuild: the model build count, the pointer and a text typed in between all stay as they were.
TEST_F(CreatureSheetOk, HandedInBlueprintShowsWithoutLoadingAgain)
{
    // Replaces the body model of the fixture with a bare cube, without the attachment nodes.
    InstallModel("c_gob");
    auto* l_pBlueprint = new TQDCreatureTemplate();
    FillGoblin(*l_pBlueprint);
    l_pBlueprint->Tag = "handed";
    TdlgCreatureEdit l_sheet(nullptr, false, false, nullptr, nullptr);
    l_sheet.SetLoadedBlueprint(l_pBlueprint);
    // Taken after the blueprint was handed in, so the model built for it is already counted and
    // any further build by FormShow would show.
    const int32_t l_nBuilds = l_sheet.ModelBuilds;
    EXPECT_EQ(l_sheet.eTag->text(), QStringLiteral("handed"));
    l_sheet.eTag->setText(QStringLiteral("typed"));
    l_sheet.FormShow();
    EXPECT_EQ(l_sheet.LoadedBlueprint.get(), l_pBlueprint);
    EXPECT_EQ(l_sheet.ModelBuilds, l_nBuilds);
    EXPECT_EQ(l_sheet.eTag->text(), QStringLiteral("typed"));
    EXPECT_TRUE(l_sheet.IsIdleRendering());
    // The blueprint is freed here by the test, and the sheet lives until the end of the scope. It
    // therefore has to let go of the pointer before the delete.
    l_sheet.SetLoadedBlueprint(nullptr);
    delete l_pBlueprint;
}

// Makes the rename step of the safe write fail. OK must then leave the dialog open, report the
// path and keep the old file byte for byte.
TEST_F(CreatureSheetOk, FailedWriteKeepsTheOldFileAndNamesThePath)
{
    ASSERT_TRUE(SaveGoblin("kept"));
    const std::string l_sBefore = ReadWorkFile("kept.utc");
    auto l_pSheet = BlueprintSheet("kept");
    l_pSheet->eTag->setText(QStringLiteral("lost"));
    {
        // The forced failure lasts as long as this object, so the inner block limits it to the
        // click.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    }
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    // The fixture's talk table holds "#8129 %s" for this reference, so the message begins with
    // "#8129 " and goes on with the path, which contains the blueprint's name.
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.startsWith(QStringLiteral("#8129 ")));
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("kept")));
    EXPECT_EQ(ReadWorkFile("kept.utc"), l_sBefore);
}

// When no blueprint of the name exists, the sheet comes up not loaded, with OK disabled and Cancel
// still usable.
TEST_F(CreatureSheetOk, BlueprintThatFailsToLoadOffersOnlyCancel)
{
    auto l_pSheet = BlueprintSheet("absent");
    EXPECT_FALSE(l_pSheet->IsLoaded());
    EXPECT_FALSE(l_pSheet->bOK->isEnabled());
    EXPECT_TRUE(l_pSheet->bCancel->isEnabled());
    // Called directly because a disabled button ignores mouse clicks: the handler itself also has
    // to hold back and create no file.
    l_pSheet->bOKClick();
    EXPECT_FALSE(WorkFileExists("absent.utc"));
}

// ---- Round trip ----

class CreatureSheetRoundTrip : public CreatureSheetFixture {};

// Builds the demo goblin from its text form into a binary blueprint in the work folder, reads it
// once as the reference, passes it through the sheet's save and compares what comes back field by
// field.
TEST_F(CreatureSheetRoundTrip, DemoGoblinConfirmedUnchangedKeepsEveryField)
{
    std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/data/demo/module/demo_goblin.utc");
    std::stringstream l_text;
    l_text << l_in.rdbuf();
    qdv::demobuild::GffTextNode l_root;
    std::string l_sError;
    // Supplies the text of included parts from the same folder. The returned stream state reports
    // whether the part could be opened, so an empty part still counts as found.
    const auto l_include = [](const std::string& a_sName, std::string& r_sText, std::string& r_sShown) {
        std::ifstream l_part(std::string(QDV_SOURCE_DIR) + "/data/demo/module/" + a_sName);
        std::stringstream l_partText;
        l_partText << l_part.rdbuf();
        r_sText = l_partText.str();
        r_sShown = a_sName;
        return static_cast<bool>(l_part);
    };
    ASSERT_TRUE(qdv::demobuild::ParseGffText(l_text.str(), "demo_goblin.utc", l_include, l_root, l_sError)) << l_sError;
    CResGFF l_gff;
    ASSERT_TRUE(qdv::demobuild::WriteGffTree(l_root, "UTC ", l_gff, l_sError)) << l_sError;
    ASSERT_TRUE(l_gff.WriteGFFToPath(CTavString(WorkPath("demo_goblin.utc").c_str())));
    // The file was written past the fixture's own save helper, so the folder has to be scanned
    // here before the blueprint is loaded by name.
    RescanWorkFolder();
    TQDCreatureTemplate l_before;
    ASSERT_EQ(l_before.Load("demo_goblin", kCreatureResType), 1);
    auto l_pSheet = BlueprintSheet("demo_goblin");
    ASSERT_TRUE(l_pSheet->IsLoaded());
    // Gives the sheet a palette category, which is not among the fields compared below.
    l_pSheet->PaletteId = 1;
    // The goblin has no portrait, which OK refuses first; what OK then stores is the blueprint's save.
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    EXPECT_TRUE(m_prompter.Texts().contains(QStringLiteral("#67073")));
    // Called directly, since OK stops at the missing portrait and never gets as far as saving.
    ASSERT_TRUE(l_pSheet->SaveBlueprint());
    std::unique_ptr<TQDCreatureTemplate> l_pAfter = ReadBack("demo_goblin");
    // These three values are made equal first, so a difference in them does not count. The base
    // HitPoints and CRAdjust are still compared below.
    l_pAfter->CurrentHitPoints = l_before.CurrentHitPoints;
    l_pAfter->MaxHitPoints = l_before.MaxHitPoints;
    l_pAfter->ChallengeRating = l_before.ChallengeRating;
    const TQDCreatureTemplate& a = *l_pAfter;
    const TQDCreatureTemplate& b = l_before;
// Relies on the two references a and b above and adds the field's name to the failure message, so
// that one differing field can be told from the rest of the list.
#define QDV_SAME(field) EXPECT_EQ(a.field, b.field) << #field
    QDV_SAME(Tag);
    QDV_SAME(TemplateResRef);
    QDV_SAME(Race);
    QDV_SAME(AppearanceType);
    QDV_SAME(Gender);
    QDV_SAME(Phenotype);
    QDV_SAME(PortraitId);
    QDV_SAME(Conversation);
    QDV_SAME(IsPC);
    QDV_SAME(FactionID);
    QDV_SAME(Interruptable);
    QDV_SAME(Disarmable);
    QDV_SAME(Plot);
    QDV_SAME(IsImmortal);
    QDV_SAME(NoPermDeath);
    QDV_SAME(BodyBag);
    QDV_SAME(Lootable);
    QDV_SAME(DecayTime);
    QDV_SAME(StartingPackage);
    QDV_SAME(Wings);
    QDV_SAME(Tail);
    QDV_SAME(Str);
    QDV_SAME(Dex);
    QDV_SAME(Con);
    QDV_SAME(Int);
    QDV_SAME(Wis);
    QDV_SAME(Cha);
    QDV_SAME(WalkRate);
    QDV_SAME(NaturalAC);
    QDV_SAME(RefBonus);
    QDV_SAME(WillBonus);
    QDV_SAME(FortBonus);
    QDV_SAME(GoodEvil);
    QDV_SAME(LawfulChaotic);
    QDV_SAME(CRAdjust);
    QDV_SAME(PerceptionRange);
    QDV_SAME(HitPoints);
    QDV_SAME(m_lTemplates);
    QDV_SAME(Comment);
    QDV_SAME(SoundSetFile);
    QDV_SAME(Subrace);
    QDV_SAME(Deity);
    QDV_SAME(m_nPartCount);
#undef QDV_SAME
    EXPECT_TRUE(a.FirstName == b.FirstName);
    EXPECT_TRUE(a.LastName == b.LastName);
    EXPECT_TRUE(a.m_lsDescription == b.m_lsDescription);
    // Feats and special abilities are compared by their number of entries.
    EXPECT_EQ(a.m_lFeats.size(), b.m_lFeats.size());
    EXPECT_EQ(a.m_lSpecialAbilities.size(), b.m_lSpecialAbilities.size());
    // Four ranks, one for each row of the fixture's skills.2da, including the unnamed skill that
    // gets no grid row.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.GetSkillRank(i), b.GetSkillRank(i)) << "skill " << i;
    }
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        EXPECT_EQ(a.m_aScripts[i], b.m_aScripts[i]) << "script " << i;
    }
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        EXPECT_TRUE(a.GetClass(i).IsEqual(b.GetClass(i))) << "class slot " << i;
    }
    // The cast makes the name lookup start at TQDContainer, so that its comparison is the one
    // called and not one the creature class may declare under the same name.
    EXPECT_TRUE(static_cast<const TQDContainer&>(a).IsEqual(b)) << "inventory";
}

// Values that no list can show must survive an OK in which the user chose nothing, and a choice
// actually made must replace them.
TEST_F(CreatureSheetRoundTrip, AlignmentOutsideThePairsAndAnUnknownSoundSetAreKept)
{
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    // None of these has a row to be shown by: the sound sets are rows 0 and 1, the packages 0 to 2
    // and the speeds 0 to 7, while 30 and 70 form no pair of the alignment list.
    l_blueprint.GoodEvil = 30;
    l_blueprint.LawfulChaotic = 70;
    l_blueprint.SoundSetFile = 77;
    l_blueprint.StartingPackage = 42;
    l_blueprint.WalkRate = 99;
    ASSERT_TRUE(SaveBlueprint("odd", l_blueprint));
    auto l_pSheet = BlueprintSheet("odd");
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
    std::unique_ptr<TQDCreatureTemplate> l_pAfter = ReadBack("odd");
    EXPECT_EQ(l_pAfter->GoodEvil, 30);
    EXPECT_EQ(l_pAfter->LawfulChaotic, 70);
    EXPECT_EQ(l_pAfter->SoundSetFile, 77);
    EXPECT_EQ(l_pAfter->StartingPackage, 42);
    EXPECT_EQ(l_pAfter->WalkRate, 99);

    // A choice in the list writes the pair of its row.
    auto l_pChosen = BlueprintSheet("odd");
    // Row 0 stands for the pair 100 and 100. The voice is found by its text: "#9501" is the text
    // of STRREF 9501 in row 1 of soundset.2da, so 1 is stored.
    l_pChosen->cbAlignment->setCurrentIndex(0);
    l_pChosen->eSoundSet->setText(QStringLiteral("#9501"));
    QTest::mouseClick(l_pChosen->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pChosen->result(), QDialog::Accepted);
    std::unique_ptr<TQDCreatureTemplate> l_pChanged = ReadBack("odd");
    EXPECT_EQ(l_pChanged->GoodEvil, 100);
    EXPECT_EQ(l_pChanged->LawfulChaotic, 100);
    EXPECT_EQ(l_pChanged->SoundSetFile, 1);
}

// For a placed creature OK writes into the instance it was given and not into a file. Having no
// palette category is normal here, so the refusal with "#67083" must not appear.
TEST_F(CreatureSheetRoundTrip, PlacedCreatureStoresIntoTheInstanceWithoutACategory)
{
    InstallModel("c_gob");
    TQDCreatureInstance l_instance(nullptr, nullptr);
    FillGoblin(l_instance);
    l_instance.HitPoints = 10;
    l_instance.CurrentHitPoints = 10;
    TdlgCreatureEdit l_sheet(nullptr, true, false, nullptr, &l_instance);
    l_sheet.SetIsInstance(true);
    l_sheet.SetFolder(WorkFolder());
    l_sheet.FormShow();
    EXPECT_EQ(l_sheet.PaletteId, TdlgCreatureEdit::kNoCategory);
    TypeInto(l_sheet.eAbility[0], QStringLiteral("16"));
    l_sheet.eTag->setText(QStringLiteral("placed"));
    QTest::mouseClick(l_sheet.bOK, Qt::LeftButton);
    EXPECT_EQ(l_sheet.result(), QDialog::Accepted) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(m_prompter.Prompts().empty()) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
    // The typed strength is stored as typed, and the maximum hit points are expected to agree with
    // what the instance computes from its new values.
    EXPECT_EQ(l_instance.Str, 16);
    EXPECT_STREQ(l_instance.Tag.CStr(), "placed");
    EXPECT_EQ(l_instance.MaxHitPoints, l_instance.ComputeHitPoints());
}

// ---- Statistics ----

class CreatureSheetStats : public CreatureSheetFixture {
protected:
    // Each call saves a fresh goblin and opens a sheet on it, so no test sees another's input.
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<TdlgCreatureEdit> Sheet()
    {
        EXPECT_TRUE(SaveGoblin("stats"));
        return BlueprintSheet("stats");
    }
};

// The text typed into the strength field and the text that must stand there afterwards.
struct AbilityCase {
    const char* m_pTyped;
    const char* m_pShown;
};
void PrintTo(const AbilityCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << "typed " << a_case.m_pTyped;
}
class CreatureSheetStatsAbility : public CreatureSheetStats, public ::testing::WithParamInterface<AbilityCase> {};

// The range is 3 to 100: a typed 2 becomes 3, 150 becomes 100 and 17 stays. The total equals the
// score here only because the goblin's race adjusts strength by 0.
TEST_P(CreatureSheetStatsAbility, LeavingClampsTheScoreAndTheTotalsFollow)
{
    auto l_pSheet = Sheet();
    TypeInto(l_pSheet->eAbility[0], QString::fromLatin1(GetParam().m_pTyped));
    EXPECT_EQ(l_pSheet->eAbility[0]->text(), QString::fromLatin1(GetParam().m_pShown));
    EXPECT_EQ(l_pSheet->udAbility[0]->value(), QString::fromLatin1(GetParam().m_pShown).toInt());
    EXPECT_EQ(l_pSheet->eAbilityTotal[0]->text(), QString::fromLatin1(GetParam().m_pShown));
}
INSTANTIATE_TEST_SUITE_P(Cases, CreatureSheetStatsAbility,
                         ::testing::Values(AbilityCase{"2", "3"}, AbilityCase{"150", "100"}, AbilityCase{"17", "17"}));

// m_nConstitution is the total after the race's adjustment, m_nBase the hit points typed,
// m_nMinimum the lowest base the spin box may allow and m_nShown what is left after clamping.
struct HitPointCase {
    const char* m_pName;
    int m_nConstitution;
    int m_nLevels;
    int m_nBase;
    int m_nMinimum;
    int m_nShown;
};
void PrintTo(const HitPointCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}
class CreatureSheetStatsHitPoints : public CreatureSheetStats, public ::testing::WithParamInterface<HitPointCase> {};

// The base may not fall so low that a level ends up without a hit point. Constitution 8 gives -1 a
// level, so three levels need 3 * (1 + 1) = 6 and a typed 2 is raised to 6. Constitution 18 gives
// +4, so the minimum stays at 1 and the typed 2 is kept.
TEST_P(CreatureSheetStatsHitPoints, EveryLevelKeepsAHitPoint)
{
    const HitPointCase& l_case = GetParam();
    auto l_pSheet = Sheet();
    // The goblin's race adds 2 to constitution.
    TypeInto(l_pSheet->eAbility[2], QString::number(l_case.m_nConstitution - 2));
    // Constitution and level come before the hit points, because both of them move the minimum the
    // typed base is held against.
    TypeInto(l_pSheet->eClassLevel[0], QString::number(l_case.m_nLevels));
    TypeInto(l_pSheet->eHitPoints, QString::number(l_case.m_nBase));
    EXPECT_EQ(l_pSheet->udHitPoints->minimum(), l_case.m_nMinimum);
    EXPECT_EQ(l_pSheet->udHitPoints->value(), l_case.m_nShown);
    EXPECT_EQ(l_pSheet->eHitPoints->text(), QString::number(l_case.m_nShown));
}
INSTANTIATE_TEST_SUITE_P(Cases, CreatureSheetStatsHitPoints,
                         ::testing::Values(HitPointCase{"ModifierMinusOneThreeLevels", 8, 3, 2, 6, 6},
                                           HitPointCase{"ModifierPlusFourTwoLevels", 18, 2, 2, 1, 2}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// Wisdom 3 gives a negative modifier and the first row of sav_fig.2da a Will save of 0, so the sum
// is below zero while the field stops at 0.
TEST_F(CreatureSheetStats, NegativeSaveShowsZeroAndArmourCountsTheSize)
{
    auto l_pSheet = Sheet();
    TypeInto(l_pSheet->eAbility[4], QStringLiteral("3"));
    EXPECT_EQ(l_pSheet->eSaveTotal[2]->text(), QStringLiteral("0"));
    // Dexterity 14 with the goblin's -2 is 12 (+1), natural armour 3, a small creature +1.
    TypeInto(l_pSheet->eAbility[1], QStringLiteral("14"));
    TypeInto(l_pSheet->eNaturalAC, QStringLiteral("3"));
    EXPECT_EQ(l_pSheet->eACSize->text(), QStringLiteral("1"));
    // 10 + 1 for dexterity + 3 natural + 1 for size = 15. The size bonus comes from
    // creaturesize.2da, row 2, the goblin's SIZECATEGORY.
    EXPECT_EQ(l_pSheet->eACTotal->text(), QStringLiteral("15"));
}

// The items carry the class row plus one as their data, with 0 for the empty item: the fighter is
// 1, the bard 2 and the sorcerer 10. While the third slot holds a class the second must not be
// emptied, so its empty item is taken out and put back later.
TEST_F(CreatureSheetStats, SecondSlotRefusesTheFirstsClassAndTheThirdTakesTheEmptyItem)
{
    auto l_pSheet = Sheet();
    QComboBox* l_pFirst = l_pSheet->cbClass[0];
    QComboBox* l_pSecond = l_pSheet->cbClass[1];
    QComboBox* l_pThird = l_pSheet->cbClass[2];
    ASSERT_EQ(l_pFirst->currentData().toInt(), 1) << "the fighter";
    const int l_nBefore = l_pSecond->currentIndex();
    // The class of the first slot is turned down and the selection jumps back to where it was.
    l_pSecond->setCurrentIndex(l_pSecond->findData(1));
    EXPECT_EQ(l_pSecond->currentIndex(), l_nBefore);

    l_pSecond->setCurrentIndex(l_pSecond->findData(2));
    ASSERT_TRUE(l_pThird->isEnabled());
    // Counted while the empty item is still in the list, as the measure for its removal and its
    // return.
    const int l_nItems = l_pSecond->count();
    l_pThird->setCurrentIndex(l_pThird->findData(10));
    EXPECT_EQ(l_pSecond->count(), l_nItems - 1);
    EXPECT_EQ(l_pSecond->findData(0), -1);
    // Taking out the item at index 0 moves the others up by one, so the check goes by the class
    // and not by the index.
    EXPECT_EQ(l_pSecond->currentData().toInt(), 2);
    l_pThird->setCurrentIndex(l_pThird->findData(0));
    EXPECT_EQ(l_pSecond->count(), l_nItems);
    EXPECT_EQ(l_pSecond->findData(0), 0);
    EXPECT_EQ(l_pSecond->currentData().toInt(), 2);
    // Choosing the empty item a second time must not insert another one into the second slot.
    l_pThird->setCurrentIndex(l_pThird->findData(0));
    EXPECT_EQ(l_pSecond->count(), l_nItems) << "restored once";
}

// Grid rows 0, 1 and 2 stand for skills 0, 2 and 3, because skill 1 has no name. A rank typed in
// row 1 therefore has to land on skill 2, both in the sheet and in the saved blueprint.
TEST_F(CreatureSheetStats, SkillRanksAreClampedAndLandOnTheSkillOfTheirRow)
{
    auto l_pSheet = Sheet();
    QTableWidget* l_pGrid = l_pSheet->sgSkills;
    ASSERT_EQ(l_pGrid->rowCount(), 3) << "the unnamed skill has no row";
    struct Case {
        int m_nRow;
        const char* m_pTyped;
        const char* m_pShown;
        size_t m_nSkill;
        int m_nRank;
    };
    // The cases share one sheet and their order matters: 300 is cut to 250, and "abc", being no
    // number, then falls back to that 250.
    for (const Case& l_case : {Case{1, "300", "250", 2, 250}, Case{1, "abc", "250", 2, 250}, Case{2, "7", "7", 3, 7}}) {
        l_pGrid->item(l_case.m_nRow, 1)->setText(QString::fromLatin1(l_case.m_pTyped));
        EXPECT_EQ(l_pGrid->item(l_case.m_nRow, 1)->text(), QString::fromLatin1(l_case.m_pShown)) << l_case.m_pTyped;
        EXPECT_EQ(l_pSheet->SkillRanks[l_case.m_nSkill], l_case.m_nRank) << l_case.m_pTyped;
    }
    EXPECT_EQ(l_pSheet->SkillRanks[1], 0) << "the hidden skill keeps its rank";
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    std::unique_ptr<TQDCreatureTemplate> l_pAfter = ReadBack("stats");
    EXPECT_EQ(l_pAfter->GetSkillRank(2), 250);
    EXPECT_EQ(l_pAfter->GetSkillRank(3), 7);
    EXPECT_EQ(l_pAfter->GetSkillRank(1), 0);
}

}  // namespace

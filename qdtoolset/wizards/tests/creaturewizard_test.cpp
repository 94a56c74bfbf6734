// The creature wizard walked through its pages, its hit-point rule, its review text, its
// appearance rules and the level-up wizard, over the small rule tables of the fixture.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstdlib>
#include <string>

#include <QImage>

#include "lumarin/camera.h"
#include "qdtoolset/creaturelevelupwizard.h"
#include "qdtoolset/creaturewizard.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qtext.h"
#include "creaturewizardfixture.h"

using creaturewizard_test::CreatureWizardFixture;

namespace {

// One row of the rounding table: the name that labels the test, the sum put in and the whole
// number expected.
struct RoundCase {
    const char* m_pName;
    float m_fSum;
    int32_t m_nBase;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RoundCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CreatureWizardHitPoints : public ::testing::TestWithParam<RoundCase> {};

// An exact half goes down: 12.5 gives 12, where the usual rounding would give 13, and 12.51 gives
// 13. Since 12.5 is exact in a float, the case really tests the half.
TEST_P(CreatureWizardHitPoints, TheSumRoundsUpOnlyAboveOneHalf)
{
    EXPECT_EQ(RoundHitPointSum(GetParam().m_fSum), GetParam().m_nBase);
}

// The last argument turns the row's name into part of the test's name, so a name must be unique
// and have only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sums, CreatureWizardHitPoints,
                         ::testing::Values(RoundCase{"ExactHalf", 12.5f, 12}, RoundCase{"AboveHalf", 12.51f, 13},
                                           RoundCase{"Whole", 7.0f, 7}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The total may not fall below one point per die. With base 2, three dice and -1 per die the sum
// is 2 - 3 = -1, so the total becomes 3, and the base is set to 6 because 6 - 3 = 3. With base 20
// and +1 the sum is 23, above the minimum.
TEST(CreatureWizardHitPointRule, OnePointPerDieSetsTheStoredBaseSoThatTheBonusGivesIt)
{
    int32_t l_nBase = 2;
    EXPECT_EQ(ApplyHitPointMinimum(l_nBase, 3, -1), 3);
    EXPECT_EQ(l_nBase, 6);
    l_nBase = 20;
    EXPECT_EQ(ApplyHitPointMinimum(l_nBase, 3, 1), 23);
    EXPECT_EQ(l_nBase, 20) << "above the minimum the base stays";
}

class CreatureWizard : public CreatureWizardFixture {
protected:
    // Steps from the first page to the race page and picks the race there, but does not leave it,
    // so a test chooses how to go on. The name has to match exactly one line. The assertions leave
    // only this helper, so the test continues after a failure in it.
    void SelectRace(TdlgCreatureWizard& r_wizard, const char* a_pRace)
    {
        r_wizard.NextStep();
        const auto l_found = r_wizard.lbRacialType->findItems(QString::fromLatin1(a_pRace), Qt::MatchExactly);
        ASSERT_EQ(l_found.size(), 1);
        r_wizard.lbRacialType->setCurrentItem(l_found.front());
        ASSERT_TRUE(r_wizard.bNext->isEnabled());
    }
};

// Leaving the race page fills the first class slot from the race: for Human that is Fighter at
// level 5. The step is made with the button, so its connection is tested too.
TEST_F(CreatureWizard, ARaceWithADefaultClassFillsSlotOneAtItsDefaultLevel)
{
    TdlgCreatureWizard l_wizard(nullptr);
    SelectRace(l_wizard, "Human");
    QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
    ASSERT_EQ(l_wizard.GetCurrentStep(), 2);
    EXPECT_EQ(l_wizard.ClassPage->eClass[0]->text(), QStringLiteral("Fighter"));
    EXPECT_EQ(l_wizard.ClassPage->SlotLevel(0), 5);
    // The wizard is never shown here, so isVisible() would be false for each control; isHidden()
    // tells whether the control itself was hidden.
    EXPECT_FALSE(l_wizard.bRandom->isHidden()) << "a player race draws random names";
}

// Beast has no default class, so the first slot stays empty, and the name comes from the race's
// label. The controls for a last name and for random names are hidden.
TEST_F(CreatureWizard, ARaceWithoutDefaultClassKeepsTheSlotsAndANonPlayerRaceTakesItsLabelAsName)
{
    TdlgCreatureWizard l_wizard(nullptr);
    SelectRace(l_wizard, "Beast");
    l_wizard.NextStep();
    ASSERT_EQ(l_wizard.GetCurrentStep(), 2);
    EXPECT_TRUE(l_wizard.ClassPage->eClass[0]->text().isEmpty());
    EXPECT_EQ(l_wizard.eCreatureName->text(), QStringLiteral("beast001"));
    // The controls have different types, and the braced list needs a single one, hence the casts
    // to QWidget.
    for (QWidget* l_pControl : {static_cast<QWidget*>(l_wizard.eLastName), static_cast<QWidget*>(l_wizard.bRandom),
                                static_cast<QWidget*>(l_wizard.bRandomLastName)}) {
        EXPECT_TRUE(l_pControl->isHidden()) << l_pControl->objectName().toStdString();
    }
}

// Going forward a second time must start from the creature as it was before the classes. If the
// two levels were added on top of the first pass, the class would stand at 4 and the level count
// at 4, with more hit points.
TEST_F(CreatureWizard, BackToTheClassPageAndNextAgainAppliesTheClassesOnce)
{
    TdlgCreatureWizard l_wizard(nullptr);
    SelectRace(l_wizard, "Human");
    l_wizard.NextStep();
    // Lowers the default level 5 to 2, so that the hit points are easy to work out.
    l_wizard.ClassPage->SetSlotLevel(0, 2);
    l_wizard.NextStep();
    ASSERT_EQ(l_wizard.GetCurrentStep(), 3);
    EXPECT_EQ(l_wizard.Blueprint().GetClass(0).m_nLevel, 2);
    const int16_t l_nHitPoints = l_wizard.Blueprint().HitPoints;
    EXPECT_EQ(l_nHitPoints, 12) << "8 for the first level of a player class and 4.5: 12.5 rounds down";
    EXPECT_EQ(l_wizard.Blueprint().MaxHitPoints, 10) << "constitution 8 takes a point per die";
    l_wizard.PreviousStep();
    l_wizard.NextStep();
    ASSERT_EQ(l_wizard.GetCurrentStep(), 3);
    EXPECT_EQ(l_wizard.Blueprint().GetClass(0).m_nLevel, 2);
    EXPECT_EQ(l_wizard.Blueprint().m_nCharacterLevelCount, 2);
    EXPECT_EQ(l_wizard.Blueprint().HitPoints, l_nHitPoints);
}

// When a level cannot be given, the wizard shows one message, stays on the class page and builds
// the blueprint again from the race, so the levels that did work before the error are not left
// behind.
TEST_F(CreatureWizard, ALevellingErrorShowsTheMessageRebuildsFromTheRaceAndStays)
{
    TdlgCreatureWizard l_wizard(nullptr);
    SelectRace(l_wizard, "Human");
    l_wizard.NextStep();
    // Frees the slot that the Human default filled, so that the class added below lands in slot 0.
    l_wizard.ClassPage->DeleteSlot(0);
    l_wizard.ClassPage->RefreshClassList(TQDRowNames());
    // Added after the refresh, which rebuilds the list and could drop a line put in by hand.
    l_wizard.ClassPage->lbClasses->addItem(QStringLiteral("Capped"));
    l_wizard.ClassPage->lbClasses->setCurrentRow(0);
    ASSERT_TRUE(l_wizard.ClassPage->AddSelectedClass());
    l_wizard.ClassPage->SetSlotLevel(0, 3);
    // Drops earlier messages, so the count below covers this step alone.
    m_prompter.Clear();
    l_wizard.NextStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 2);
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_TRUE(m_prompter.Texts().front().startsWith(QStringLiteral("level 3 of Capped: "))) << m_prompter.Texts().front().toStdString();
    // An empty slot has the class id -1.
    EXPECT_EQ(l_wizard.Blueprint().GetClass(0).m_nClassId, -1) << "nothing of the failed levels stays";
    EXPECT_EQ(l_wizard.Blueprint().Race, 0);
}

// The prefix is taken off the resource name only: "qd_x" becomes "x", while the tag keeps the full
// text.
TEST_F(CreatureWizard, AReservedPrefixIsDroppedAndATakenNameGetsACounter)
{
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.eCreatureName->setText(QStringLiteral("qd_x"));
    ASSERT_TRUE(l_wizard.NameNext());
    EXPECT_EQ(l_wizard.GetTemplateResRef().GetResRefStr(), CTavString("x"));
    EXPECT_EQ(l_wizard.Blueprint().Tag, CTavString("qd_x"));
    // Makes "x" a name in use. The next call starts again from the unchanged edit text and has to
    // add the counter, which gives "x001".
    ASSERT_TRUE(WriteWorkFile("x.utc", "x"));
    ASSERT_TRUE(l_wizard.NameNext());
    EXPECT_EQ(l_wizard.GetTemplateResRef().GetResRefStr(), CTavString("x001"));
}

// Finishes the same wizard three times: without writing, with writing, and once more when the file
// already exists. Only the last is refused.
TEST_F(CreatureWizard, WithoutFileWritingFinishSetsNameTagAndPackageButWritesNothing)
{
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.WriteFile = false;
    SelectRace(l_wizard, "Human");
    l_wizard.NextStep();
    l_wizard.NextStep();
    l_wizard.eCreatureName->setText(QStringLiteral("Guard"));
    ASSERT_TRUE(l_wizard.NameNext());
    ASSERT_TRUE(l_wizard.FinishNext());
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    EXPECT_EQ(l_wizard.Blueprint().TemplateResRef.GetResRefStr(), CTavString("guard"));
    EXPECT_EQ(l_wizard.Blueprint().StartingPackage, 0);
    // The current hit points start from HitPoints, the value without the constitution bonus, not
    // from MaxHitPoints.
    EXPECT_EQ(l_wizard.Blueprint().CurrentHitPoints, l_wizard.Blueprint().HitPoints);
    EXPECT_FALSE(WorkFileExists("guard.utc"));
    // Parts 8, 14, 15 and 18 are 0 and the others 1. The conditional operator binds less tightly
    // than ||, so the whole chain of comparisons is its condition.
    for (int32_t i = 0; i < l_wizard.Blueprint().m_nPartCount; ++i) {
        const int l_nExpected = i == 8 || i == 14 || i == 15 || i == 18 ? 0 : 1;
        EXPECT_EQ(l_wizard.Blueprint().m_pBodyParts[i], l_nExpected) << "part " << i;
    }
    l_wizard.WriteFile = true;
    ASSERT_TRUE(l_wizard.FinishNext());
    EXPECT_TRUE(WorkFileExists("guard.utc"));
    EXPECT_FALSE(l_wizard.FinishNext()) << "a second write would replace the blueprint";
}

// The part list is made even when the head's model is missing, and Finish still has to fill it
// completely.
TEST_F(CreatureWizard, APartBasedBodyWithoutItsHeadModelStillGetsEveryPartAtFinish)
{
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.WriteFile = false;
    l_wizard.cbGender->setCurrentIndex(0);
    l_wizard.cbAppearance->setCurrentIndex(l_wizard.cbAppearance->findText(QStringLiteral("Man")));
    // Set on the blueprint directly to ask for a head that the fixture does not have.
    l_wizard.Blueprint().Phenotype = 2;
    ASSERT_FALSE(l_wizard.ValidateAppearance()) << "there is no pmh2";
    ASSERT_EQ(l_wizard.Blueprint().m_nPartCount, kCreatureBodyParts);
    // A value no default gives, put in after the list exists. If Finish skipped the parts because
    // the appearance is not valid, the 77 would still be there.
    l_wizard.Blueprint().m_pBodyParts[0] = 77;
    l_wizard.eCreatureName->setText(QStringLiteral("Headless"));
    ASSERT_TRUE(l_wizard.NameNext());
    ASSERT_TRUE(l_wizard.FinishNext());
    for (int32_t i = 0; i < kCreatureBodyParts; ++i) {
        const int l_nExpected = i == 8 || i == 14 || i == 15 || i == 18 ? 0 : 1;
        EXPECT_EQ(l_wizard.Blueprint().m_pBodyParts[i], l_nExpected) << "part " << i;
    }
    EXPECT_EQ(l_wizard.Blueprint().AppearanceHead, 1);
}

// ---- Review ----

class CreatureReview : public CreatureWizardFixture {};

// Captions go through two steps: a key in the ini gives a string number, and the talk table gives
// the text, here "#n". So "#900" proves that the key AlignmentLawfulEvil was used.
TEST_F(CreatureReview, AlignmentBoundsAndSpellSuffixes)
{
    ASSERT_TRUE(WriteWorkFile("mapfile.ini", "[MapFile]\nAlignmentLawfulEvil=900\nAlignmentTrueNeutral=901\n"
                                             "Metamagic=902\nEMPOWER=903\nUNLIMITEDUSE=904\n"));
    // The captions belong to the class and not to one wizard, so they are loaded again after the
    // ini is written.
    TdlgCreatureWizard::LoadCaptions();
    // Both bounds count as inside: 70 is already lawful and 30 still evil. One step inwards, 31
    // and 69, both are neutral.
    EXPECT_EQ(TdlgCreatureWizard::AlignmentText(70, 30), CTavString("#900"));
    EXPECT_EQ(TdlgCreatureWizard::AlignmentText(31, 69), CTavString("#901"));
    // The metamagic 1 gives the first bracket and the flag 4 the second. A value of 3 matches no
    // single metamagic and a flag of 0 adds nothing, so the next call gives an empty text.
    EXPECT_EQ(TdlgCreatureWizard::SpellSuffix(1, 4), CTavString(" (#902: #903) (#904)"));
    EXPECT_EQ(TdlgCreatureWizard::SpellSuffix(3, 0), CTavString()) << "no single metamagic";
    EXPECT_EQ(TdlgCreatureWizard::Caption(0), CTavString()) << "a missing key reads string -1";
}

// Compares the whole review text, line ends and blank lines included, so a change of order or
// spacing shows up too.
TEST_F(CreatureReview, TheSummaryOfOneClassWithoutSpells)
{
    // Each key has its own number, so a caption in the wrong place appears as a wrong "#n". The
    // file is written before the wizard is made, as this test does not load the captions itself.
    ASSERT_TRUE(WriteWorkFile("mapfile.ini", "[MapFile]\nSPECIALABILITIES=10\nFEATS=11\nSKILLS=12\nSPELLS=13\n"
                                             "STR=14\nDEX=15\nCON=16\nINT=17\nWIS=18\nCHA=19\nGENDER=20\n"
                                             "BASEARMORCLASS=21\nSAVEFORT=22\nSAVEREF=23\nSAVEWILL=24\n"
                                             "Appearance=25\nRacial Type=26\nAlignment=27\nAlignmentTrueNeutral=28\n"
                                             "Challenge Rating=29\nHit Dice=30\nHit Points=31\nLEVEL=32\nScripts=33\n"));
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.NextStep();
    // Human is expected in one of the first two rows: row 0 is taken if it is there, and row 1 if
    // not.
    l_wizard.lbRacialType->setCurrentRow(l_wizard.lbRacialType->findItems("Human", Qt::MatchExactly).front() ==
                                                 l_wizard.lbRacialType->item(0)
                                             ? 0
                                             : 1);
    l_wizard.NextStep();
    l_wizard.ClassPage->SetSlotLevel(0, 1);
    l_wizard.NextStep();
    l_wizard.eCreatureName->setText(QStringLiteral("Bob"));
    // Cleared so that the first line of the summary is the first name alone.
    l_wizard.eLastName->clear();
    ASSERT_TRUE(l_wizard.NameNext());
    // The rating is copied from the wizard, so this test checks its place in the text and not how
    // it is worked out.
    std::string l_sExpected = "Bob\r\n\r\n#26: Human\r\n#20: Male\r\n#27: #28\r\n#25: Man\r\n\r\n#29: ";
    l_sExpected += l_wizard.ChallengeRatingText.CStr();
    // The numbers follow from one Fighter level with every ability at 8: 8 hit points less 1 for
    // constitution give 7, and the -1 modifiers give saves of -1.
    l_sExpected += "\r\n\r\n#14: 8\r\n#15: 8\r\n#16: 8\r\n#17: 8\r\n#18: 8\r\n#19: 8\r\n\r\n#31: 7\r\n#30: 1\r\n\r\n"
                   "#21: 0\r\n\r\n#22: -1\r\n#23: -1\r\n#24: -1\r\n\r\n#12:\r\n\r\n#11:\r\n\r\n#10:\r\n\r\n"
                   "Fighter: #32 1\r\n #13:\r\n\r\n#33:\r\n";
    // The script captions are not in the ini and no scripts are set, so each of the 13 lines has
    // only its separator.
    for (int i = 0; i < 13; ++i) {
        l_sExpected += " : \r\n";
    }
    EXPECT_EQ(std::string(l_wizard.BuildSummary().CStr()), l_sExpected);
}

// ---- Appearance ----

class CreatureWizardPreview : public CreatureWizardFixture {
protected:
    // Selects by the visible name. An unknown name makes findText return -1, which clears the
    // selection.
    void ChooseAppearance(TdlgCreatureWizard& r_wizard, const char* a_pName)
    {
        r_wizard.cbAppearance->setCurrentIndex(r_wizard.cbAppearance->findText(QString::fromLatin1(a_pName)));
    }
};

// Runs through three kinds of model: Ghost has none and is refused, Wolf passes but takes no
// weapons, and Knight passes and takes them.
TEST_F(CreatureWizardPreview, AMissingSimpleModelCannotPassEvenWithAPortrait)
{
    TdlgCreatureWizard l_wizard(nullptr);
    // With the portrait set, the missing model is what remains to stop Ghost.
    l_wizard.Blueprint().PortraitId = 5;
    l_wizard.cbGender->setCurrentIndex(0);
    ChooseAppearance(l_wizard, "Ghost");
    EXPECT_FALSE(l_wizard.AppearanceCanNext());
    EXPECT_FALSE(l_wizard.ValidateAppearance());
    ChooseAppearance(l_wizard, "Wolf");
    EXPECT_TRUE(l_wizard.AppearanceCanNext());
    EXPECT_FALSE(l_wizard.GetWeaponAttach());
    ChooseAppearance(l_wizard, "Knight");
    EXPECT_TRUE(l_wizard.ValidateAppearance());
    EXPECT_TRUE(l_wizard.GetWeaponAttach()) << "a full model carries its weapons";
}

// The name of the head's model has the phenotype in it: phenotype 0 looks for "pmh0", which
// exists, and 2 looks for "pmh2", which does not.
TEST_F(CreatureWizardPreview, APartBasedHeadIsFoundByItsBuiltName)
{
    TdlgCreatureWizard l_wizard(nullptr);
    // Set directly as well, because a combo box sends no change signal when the index set is the
    // one it already has.
    l_wizard.Blueprint().Gender = 0;
    l_wizard.cbGender->setCurrentIndex(0);
    ChooseAppearance(l_wizard, "Man");
    EXPECT_TRUE(l_wizard.ValidateAppearance()) << "pmh0";
    EXPECT_EQ(l_wizard.Blueprint().AppearanceHead, 1);
    EXPECT_EQ(l_wizard.Blueprint().m_pBodyParts[8], 0);
    EXPECT_EQ(l_wizard.Blueprint().m_pBodyParts[0], 1);
    l_wizard.Blueprint().Phenotype = 2;
    EXPECT_FALSE(l_wizard.ValidateAppearance()) << "no pmh2";
}

// Index 2 of the gender box is neither male nor female. A simple model such as the wolf allows it,
// but a part-based body is refused and the box returns to the last appearance that was accepted.
TEST_F(CreatureWizardPreview, NeitherMaleNorFemaleRefusesAPlayerBodyAndGenderRebuildsOnlyPartBased)
{
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.cbGender->setCurrentIndex(0);
    ChooseAppearance(l_wizard, "Wolf");
    l_wizard.cbGender->setCurrentIndex(2);
    EXPECT_EQ(l_wizard.Blueprint().Gender, 2) << "a wolf may be of neither";
    ChooseAppearance(l_wizard, "Man");
    EXPECT_EQ(l_wizard.cbAppearance->currentText(), QStringLiteral("Wolf")) << "the previous selection comes back";
    l_wizard.cbGender->setCurrentIndex(0);
    // Read after the gender is back at 0, so the builds made so far do not count in the
    // comparison.
    const int l_nWolfBuilds = l_wizard.GetPreviewBuilds();
    l_wizard.cbGender->setCurrentIndex(1);
    EXPECT_EQ(l_wizard.GetPreviewBuilds(), l_nWolfBuilds) << "a simple model keeps its preview";
    // The gender is now 1, so the part-based body that was refused before is accepted.
    ChooseAppearance(l_wizard, "Man");
    const int l_nManBuilds = l_wizard.GetPreviewBuilds();
    l_wizard.cbGender->setCurrentIndex(0);
    // Exactly one more build: the gender changes the head's model, so the preview has to be made
    // again, but not twice.
    EXPECT_EQ(l_wizard.GetPreviewBuilds(), l_nManBuilds + 1) << "another head";
}

TEST_F(CreatureWizardPreview, TheCameraStandsWhereTheBodyKindWantsIt)
{
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.cbGender->setCurrentIndex(0);
    ChooseAppearance(l_wizard, "Wolf");
    ASSERT_TRUE(l_wizard.BuildPreview());
    // Fetched once and read again after the second build, so the panel has to move this camera and
    // not replace it.
    Camera* l_pCamera = l_wizard.apAppearance->GetCamera();
    ASSERT_NE(l_pCamera, nullptr);
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().z, 3.0f);
    ChooseAppearance(l_wizard, "Man");
    ASSERT_TRUE(l_wizard.BuildPreview());
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().z, 1.8f);
}

// Draws the preview and counts pixels: some must have the background's grey and some must not,
// which shows that the model is in view but does not fill the picture.
TEST_F(CreatureWizardPreview, TheFixtureModelRendersOverTheGreyBackground)
{
    TdlgCreatureWizard l_wizard(nullptr);
    l_wizard.show();
    l_wizard.GoToStep(3);
    l_wizard.cbGender->setCurrentIndex(0);
    ChooseAppearance(l_wizard, "Wolf");
    ASSERT_TRUE(l_wizard.BuildPreview());
    ASSERT_NE(l_wizard.GetPreviewModel(), nullptr);
    l_wizard.RenderPreview();
    // Asked only after the rendering was tried. The model's build is checked above, so that part
    // is tested even where there is no OpenGL.
    if (!l_wizard.apAppearance->IsReady()) {
        GTEST_SKIP() << "no GL context on this machine";
    }
    const QImage l_image = l_wizard.apAppearance->GetImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(l_image.isNull());
    int l_nGrey = 0;
    int l_nOther = 0;
    for (int y = 0; y < l_image.height(); ++y) {
        for (int x = 0; x < l_image.width(); ++x) {
            const QColor l_colour(l_image.pixel(x, y));
            // 0.4 of 255 is 102. Two steps either way allow for rounding in the drawing, so a
            // channel from 100 to 104 counts as grey.
            const bool l_bGrey = std::abs(l_colour.red() - 102) <= 2 && std::abs(l_colour.green() - 102) <= 2 &&
                                 std::abs(l_colour.blue() - 102) <= 2;
            // The conditional picks the counter itself, so each pixel adds to exactly one of the
            // two.
            ++(l_bGrey ? l_nGrey : l_nOther);
        }
    }
    EXPECT_GT(l_nGrey, 0) << "the background is 0.4 grey";
    EXPECT_GT(l_nOther, 0) << "the model covers some of it";
}

// ---- Level-up ----

class LevelupWizard : public CreatureWizardFixture {
protected:
    // A creature with Fighter 3 and Cleric 2, so five levels in all. Constitution 10 gives no
    // bonus, which keeps it out of the hit-point sums unless a test changes it.
    void SetUp() override
    {
        CreatureWizardFixture::SetUp();
        m_creature.m_lSkills.assign(1, 0);
        m_creature.Con = 10;
        m_creature.GetClass(0).m_nClassId = 0;
        m_creature.GetClass(0).m_nLevel = 3;
        m_creature.GetClass(1).m_nClassId = 2;
        m_creature.GetClass(1).m_nLevel = 2;
        m_creature.m_nCharacterLevelCount = 5;
        m_creature.HitPoints = 30;
    }
    // The wizard gets a pointer to this and changes it in place, so the tests read the result
    // here. It is a member, so it outlives the wizards made in the tests.
    TQDCreatureTemplate m_creature;
};

// Existing levels can be raised but not taken back: the lower limit of each slot is its present
// level, and its delete button is hidden.
TEST_F(LevelupWizard, TheCreaturesClassesAreFixedAtTheirLevels)
{
    TfrmCreatureLevelupWizard l_wizard(nullptr, &m_creature, nullptr);
    EXPECT_EQ(l_wizard.ClassPage->eClass[0]->text(), QStringLiteral("Fighter"));
    EXPECT_EQ(l_wizard.ClassPage->eClass[1]->text(), QStringLiteral("Cleric"));
    EXPECT_EQ(l_wizard.ClassPage->udClassLevel[0]->minimum(), 3);
    EXPECT_EQ(l_wizard.ClassPage->udClassLevel[1]->minimum(), 2);
    // isVisibleTo works although the dialog is never shown, which plain isVisible would not.
    EXPECT_FALSE(l_wizard.ClassPage->bClassDelete[0]->isVisibleTo(&l_wizard));
    EXPECT_FALSE(l_wizard.ClassPage->bClassDelete[1]->isVisibleTo(&l_wizard));
}

// The Fighter goes from 3 to 5 and the Cleric is new with 2, so four levels are added and the
// three old ones are not counted again: 4 x 4.5 = 18.
TEST_F(LevelupWizard, OnlyTheAddedLevelsAreApplied)
{
    // Empties the second and third slots, so that Cleric can be added as a new class and lands in
    // slot 1.
    m_creature.GetClass(1).m_nClassId = -1;
    m_creature.GetClass(1).m_nLevel = 0;
    m_creature.GetClass(2).m_nClassId = -1;
    TfrmCreatureLevelupWizard l_wizard(nullptr, &m_creature, nullptr);
    l_wizard.ClassPage->SetSlotLevel(0, 5);
    const auto l_cleric = l_wizard.ClassPage->lbClasses->findItems(QStringLiteral("Cleric"), Qt::MatchExactly);
    ASSERT_EQ(l_cleric.size(), 1);
    l_wizard.ClassPage->lbClasses->setCurrentItem(l_cleric.front());
    ASSERT_TRUE(l_wizard.ClassPage->AddSelectedClass());
    l_wizard.ClassPage->SetSlotLevel(1, 2);
    ASSERT_TRUE(l_wizard.ApplyLevels());
    EXPECT_EQ(m_creature.GetClass(0).m_nLevel, 5);
    EXPECT_EQ(m_creature.GetClass(1).m_nClassId, 2);
    EXPECT_EQ(m_creature.GetClass(1).m_nLevel, 2);
    EXPECT_EQ(m_creature.HitPoints, 30 + 18) << "four levels of 4.5";
}

// Base 2 with -1 for each of five levels gives -3, below the minimum of one per level. The maximum
// becomes 5, and the base is set to 10 so that 10 - 5 gives that 5.
TEST_F(LevelupWizard, OkWithoutChangeRecomputesTheHitPointsWithOnePerLevel)
{
    m_creature.HitPoints = 2;
    m_creature.Con = 8;
    TfrmCreatureLevelupWizard l_wizard(nullptr, &m_creature, nullptr);
    ASSERT_TRUE(l_wizard.ApplyLevels());
    EXPECT_EQ(m_creature.MaxHitPoints, 5);
    EXPECT_EQ(m_creature.HitPoints, 10);
    EXPECT_EQ(m_creature.CurrentHitPoints, 10);
}

// Either all slots are applied or none. The first slot's rise from 3 to 4 would work alone, but
// the second slot fails on its way to 3, and the creature must then be just as it was.
TEST_F(LevelupWizard, AFailingSecondSlotAppliesNothingAndKeepsTheDialogOpen)
{
    m_creature.GetClass(1).m_nClassId = 1;
    m_creature.GetClass(1).m_nLevel = 1;
    TfrmCreatureLevelupWizard l_wizard(nullptr, &m_creature, nullptr);
    l_wizard.ClassPage->SetSlotLevel(0, 4);
    l_wizard.ClassPage->SetSlotLevel(1, 3);
    // Cleared here so that only the message from the OK click is counted.
    m_prompter.Clear();
    // Clicks the button instead of calling ApplyLevels, because the test is also about the dialog
    // not closing as accepted.
    QTest::mouseClick(l_wizard.bOK, Qt::LeftButton);
    EXPECT_NE(l_wizard.result(), QDialog::Accepted);
    EXPECT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(m_creature.GetClass(0).m_nLevel, 3) << "the first slot's level is not applied either";
    EXPECT_EQ(m_creature.GetClass(1).m_nLevel, 1);
    EXPECT_EQ(m_creature.HitPoints, 30);
}

}  // namespace

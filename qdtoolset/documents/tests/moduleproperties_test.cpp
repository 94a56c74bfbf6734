/*
 * Drives the module properties dialog TfrmIFOProp through its widgets and checks what reaches the
 * TIFO, the resource manager and the frame. The fixture builds a module, a frame and a talk table
 * in a temporary install; a test fills Info(), calls Open(), edits widgets and presses OK. Answers
 * for message boxes are queued in m_prompter before the click that asks. Hak order is observed
 * through one resource, "shared.uti", whose bytes differ per hak. The hak list reached by
 * GetHakPakList() is shared state, so TearDown empties it.
 */
#include "qdtoolset/qdtdgifo.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qtext.h"
#include "tavbase/res.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace moduleproperties_test {

using qdv::forms::Answer;

constexpr uint16_t kUti = 2025;

class ModuleProperties : public qdv::test::ToolsetFixture {
protected:
    // The base SetUp comes first because m_install and m_pModule are used right after it. The talk
    // table, the folders and the module info are in place before the frame is created and before a
    // dialog reads them.
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // Tests recognise a message by its number, since an entry without its own text reads as
        // "#67258" and the like. Entry 67259 gets a %s so that the inserted hak name can be
        // checked: "gone" gives "Hak gone is gone".
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, {{67259, "Hak %s is gone"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        ASSERT_TRUE(m_install.MakeDir("hak"));
        ASSERT_TRUE(m_install.MakeDir("tlk"));
        m_pModule->Info = std::make_unique<TIFO>();
        m_pModule->Info->SetDefaults();
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->CreateForm();
        m_pFrame->Module = m_pModule.get();
        // Stands in for the real module build: it counts the calls and reports success, so a test
        // can tell whether OK led to a build. A quiet build would fail the test.
        m_pFrame->BuildModuleHandler = [this](bool a_bQuiet) {
            EXPECT_FALSE(a_bQuiet);
            ++m_nBuilds;
            return true;
        };
    }
    // The order matters: the dialog goes first because it was given raw pointers to the frame, the
    // info and the module. The haks are unloaded while Info still exists, and the frame lets go of
    // the module before it is destroyed. The base fixture, which owns the install and the module,
    // comes last.
    void TearDown() override
    {
        m_pDialog.reset();
        if (m_pModule->Info != nullptr) {
            m_pModule->Info->UnloadHakPaks();
        }
        GetHakPakList().Clear();
        m_pFrame->Module = nullptr;
        m_pFrame.reset();
        m_pTalk.reset();
        ToolsetFixture::TearDown();
    }
    // A hak holding "shared.uti" with the given bytes.
    void WriteHak(const std::string& a_sName, const std::string& a_sShared)
    {
        qdv::test::ErfWriter l_hak;
        // Haks written here share the resref and differ in content, so the bytes that Shared()
        // returns tell which hak wins the lookup.
        l_hak.Add("shared", kUti, a_sShared);
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".hak", l_hak.Build()));
    }
    // What the resource manager gives for "shared.uti" now.
    static std::string Shared()
    {
        CResHelper<CRes, kUti> l_res;
        l_res.SetResRef(CResRef("shared"));
        // Not found and not loadable both end as an empty string, so a test comparing with "from
        // first" fails cleanly instead of crashing.
        if (l_res.m_pRes == nullptr || l_res.m_pRes->Demand() == nullptr) {
            return std::string();
        }
        // The bytes are copied with their explicit size while the resource is still demanded;
        // after Release the data pointer must not be used.
        std::string l_bytes(static_cast<const char*>(l_res.m_pRes->GetData()), l_res.m_pRes->GetSize());
        l_res.m_pRes->Release();
        return l_bytes;
    }
    TIFO& Info() { return *m_pModule->Info; }
    // Replaces the dialog of an earlier call, so a test can open it again on the info the last one
    // left. The info has to be set before it is shown. The dialog is not run modally, which lets a
    // test read ModalResult() and the widgets after each click. Warnings about haks already appear
    // during this call.
    TfrmIFOProp& Open()
    {
        m_pDialog = std::make_unique<TfrmIFOProp>(m_pFrame.get());
        m_pDialog->SetModuleInfo(&Info(), m_pModule.get());
        m_pDialog->ShowModuleInfo();
        return *m_pDialog;
    }
    // Works on the dialog of the last Open(), which must have been called before.
    void ClickOk() { QTest::mouseClick(m_pDialog->m_bOK, Qt::LeftButton); }
    // Saves the info to the work folder and reads the file back. Comparing whole files also
    // catches changes in fields that a test does not name. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    std::string IfoBytes()
    {
        const std::string l_sPath = m_install.Path("modules/temp0/module.ifo");
        EXPECT_EQ(Info().WriteIFO(CTavString(l_sPath.c_str())), 1);
        std::ifstream l_in(l_sPath, std::ios::binary);
        std::stringstream l_bytes;
        l_bytes << l_in.rdbuf();
        return l_bytes.str();
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<TfrmFrame> m_pFrame;
    std::unique_ptr<TfrmIFOProp> m_pDialog;
    qdv::test::ScriptedPrompter m_prompter;
    int m_nBuilds = 0;
};

// The info is filled with values well away from defaults, among them fields the test never touches
// through the dialog, so that a value lost or reset by OK shows up in the bytes.
TEST_F(ModuleProperties, OkWithoutChangesKeepsTheModuleInfoAndEditsTouchNothingElse)
{
    WriteHak("extras", "from extras");
    Info().HakPaks = {"extras"};
    ASSERT_TRUE(Info().LoadHakPaks());
    Info().ModuleName.AddString(0, "Keep", 0);
    Info().ModuleTag = "KEEP";
    Info().EntryArea = CResRef("yard");
    Info().Areas.push_back(std::make_unique<CResRef>("yard"));
    Info().Areas.push_back(std::make_unique<CResRef>("cellar"));
    Info().EntryX = 12.75f;
    Info().EntryDirX = 0.5f;
    Info().CreatorId = 7;
    Info().ModuleVersion = 9;
    Info().MinGameVersion = "1.62";
    Info().ExpansionPack = 1;
    Info().XPScale = 35;
    Info().StartYear = 1400;
    Info().StartDay = 28;
    Info().EventScripts[0] = CResRef("beat");
    Info().EventScripts[2] = CResRef("hiddenstart");
    Info().CachedScripts = {"beat"};
    Info().Variables.Add(std::make_unique<TQDScriptVariable>(CTavString("gold"), int32_t{5}));
    auto l_pGlobal = std::make_unique<TGlobalVar>();
    l_pGlobal->m_sName = "g";
    Info().GlobalVars.push_back(std::move(l_pGlobal));
    // Taken before the dialog exists, so that the comparison covers loading the widgets as well as
    // writing them back.
    const std::string l_before = IfoBytes();

    Open();
    ClickOk();
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultOk);
    EXPECT_EQ(IfoBytes(), l_before);
    EXPECT_TRUE(m_prompter.Prompts().empty()) << "an unchanged hak list asks nothing";
    EXPECT_EQ(m_nBuilds, 0);
    EXPECT_EQ(Shared(), "from extras");

    // Edits change their own fields alone.
    Open();
    m_pDialog->eName->setText(QStringLiteral("Renamed"));
    m_pDialog->eTag->setText(QStringLiteral("NEWTAG"));
    m_pDialog->udStartDay->setValue(3);
    ClickOk();
    CTavString l_sName;
    Info().ModuleName.GetString(0, l_sName, 0, 1);
    EXPECT_STREQ(l_sName.CStr(), "Renamed");
    EXPECT_STREQ(Info().ModuleTag.CStr(), "NEWTAG");
    EXPECT_EQ(Info().StartDay, 3);
    // Exact comparison is right here: 12.75 and 0.5 have exact float representations, so any
    // difference means the value was converted on the way.
    EXPECT_EQ(Info().EntryX, 12.75f);
    EXPECT_EQ(Info().EntryDirX, 0.5f);
    EXPECT_EQ(Info().CreatorId, 7);
    EXPECT_EQ(Info().ModuleVersion, 9u);
    EXPECT_STREQ(Info().MinGameVersion.CStr(), "1.62");
    EXPECT_EQ(Info().ExpansionPack, 1);
    EXPECT_EQ(Info().Areas.size(), 2u);
    EXPECT_EQ(Info().GlobalVars.size(), 1u);
    EXPECT_EQ(Info().XPScale, 35);
    EXPECT_EQ(Info().StartYear, 1400u);
    EXPECT_EQ(Info().EventScripts[2], CResRef("hiddenstart"));
    EXPECT_EQ(Info().Variables.GetCount(), 1);
}

TEST_F(ModuleProperties, MovingAHakUpSwapsTheRegistrationsAfterYesAndLocksCancel)
{
    WriteHak("first", "from first");
    WriteHak("second", "from second");
    Info().HakPaks = {"first", "second"};
    ASSERT_TRUE(Info().LoadHakPaks());
    // With the same resource in both haks, the one listed first wins. This is the starting point
    // for the swap below.
    ASSERT_EQ(Shared(), "from first");
    Info().ModuleName.AddString(0, "Mod", 0);

    // No keeps the dialog open and the haks as they are.
    Open();
    m_pDialog->lbHakFiles->setCurrentRow(1);
    QTest::mouseClick(m_pDialog->bHakMoveUp, Qt::LeftButton);
    ASSERT_EQ(m_pDialog->lbHakFiles->item(0)->text(), QStringLiteral("second"));
    m_prompter.Answer(Answer::kNo);
    ClickOk();
    // The question comes from OK, not from the move button: moving a row changes the list widget,
    // and the registrations follow after a Yes.
    EXPECT_EQ(m_prompter.Prompts().back().sText.toStdString(), "#67258");
    EXPECT_EQ(m_prompter.Prompts().back().defaultAnswer, Answer::kNo);
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultNone);
    EXPECT_EQ(Shared(), "from first");

    m_prompter.Answer(Answer::kYes);
    ClickOk();
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultOk);
    EXPECT_EQ(Shared(), "from second");
    ASSERT_EQ(Info().HakPaks.size(), 2u);
    EXPECT_STREQ(Info().HakPaks[0].CStr(), "second");
    // The count covers both clicks, so the refused OK before did not build.
    EXPECT_EQ(m_nBuilds, 1);
    // The haks are already exchanged at this point, so there is nothing left that Cancel could
    // take back.
    EXPECT_FALSE(m_pDialog->m_bCancel->isEnabled());
    ASSERT_EQ(GetHakPakList().HakCount(), 2) << "the game data was read again";
    EXPECT_STREQ(GetHakPakList().Haks[0]->Name.CStr(), "second");
}

// Two things happen in one click here: the changed hak list is accepted with Yes, and then the
// empty name stops the dialog from closing. The hak change stays in force although OK did not
// finish.
TEST_F(ModuleProperties, ShiftSpaceOnOkSkipsBuildModuleAndAnEmptyNameStaysOpen)
{
    WriteHak("first", "from first");
    WriteHak("second", "from second");
    Info().HakPaks = {"first"};
    ASSERT_TRUE(Info().LoadHakPaks());
    Open();
    m_pDialog->cbHakFile->setCurrentIndex(m_pDialog->cbHakFile->findText(QStringLiteral("second")));
    QTest::mouseClick(m_pDialog->bHakAdd, Qt::LeftButton);
    ASSERT_EQ(m_pDialog->lbHakFiles->count(), 2);
    m_pDialog->eName->clear();
    m_prompter.Answer(Answer::kYes);
    // Space presses the focused button like a click, and the Shift held with it is what suppresses
    // the build.
    QTest::keyClick(m_pDialog->m_bOK, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(m_nBuilds, 0);
    EXPECT_EQ(m_prompter.Texts().back().toStdString(), "#67257");
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultNone);
    EXPECT_FALSE(m_pDialog->m_bCancel->isEnabled()) << "the haks are swapped all the same";
    EXPECT_EQ(Info().HakPaks.size(), 2u);
    // Closing by Escape is refused now; a name lets OK close.
    QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultNone);
    m_pDialog->eName->setText(QStringLiteral("Named"));
    QTest::keyClick(m_pDialog->m_bOK, Qt::Key_Space);
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultOk);
}

// LoadHakPaks is not called, as no file for "gone" exists. Open() warns and leaves the name out of
// the list widget; the widget then differs from Info().HakPaks, which is why a plain OK asks the
// question and empties the list.
TEST_F(ModuleProperties, AHakThatIsNotOfferedIsWarnedAboutOnceAndRemovedAfterYes)
{
    Info().HakPaks = {"gone"};
    Info().ModuleName.AddString(0, "Mod", 0);
    Open();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Texts()[0].toStdString(), "Hak gone is gone");
    EXPECT_EQ(m_pDialog->lbHakFiles->count(), 0);
    m_prompter.Answer(Answer::kYes);
    ClickOk();
    EXPECT_EQ(m_prompter.Texts().back().toStdString(), "#67258");
    EXPECT_TRUE(Info().HakPaks.empty());
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultOk);
}

TEST_F(ModuleProperties, ANewHakThatDoesNotRegisterPutsTheOldListBack)
{
    WriteHak("first", "from first");
    // Offered (its header is right) but no archive the resource manager can open.
    ASSERT_TRUE(m_install.WriteFile("hak/broken.hak", "HAK V1.0"));
    Info().HakPaks = {"first"};
    ASSERT_TRUE(Info().LoadHakPaks());
    Info().ModuleName.AddString(0, "Mod", 0);
    Open();
    m_pDialog->cbHakFile->setCurrentIndex(m_pDialog->cbHakFile->findText(QStringLiteral("broken")));
    QTest::mouseClick(m_pDialog->bHakAdd, Qt::LeftButton);
    m_prompter.Answer(Answer::kYes);
    ClickOk();
    EXPECT_EQ(m_prompter.Texts().back().toStdString(), "Hak broken is gone");
    EXPECT_EQ(m_pDialog->ModalResult(), TfrmProperties::kResultNone);
    // Unlike after a successful swap, Cancel stays usable, because the old list is back in force.
    EXPECT_TRUE(m_pDialog->m_bCancel->isEnabled());
    ASSERT_EQ(Info().HakPaks.size(), 1u);
    EXPECT_STREQ(Info().HakPaks[0].CStr(), "first");
    EXPECT_EQ(Shared(), "from first") << "the old hak is registered again";
    EXPECT_EQ(m_nBuilds, 0);
}

// The stored 250 lies beyond the slider's maximum of 200. The slider clamps at once, while the
// edit shows the stored number until it is left.
TEST_F(ModuleProperties, TheExperienceScaleStaysWithinTheSlider)
{
    Info().XPScale = 250;
    Info().ModuleName.AddString(0, "Mod", 0);
    Open();
    EXPECT_EQ(m_pDialog->tbXPScale->value(), 200);
    EXPECT_EQ(m_pDialog->eXPScale->text(), QStringLiteral("250"));

    m_pDialog->eXPScale->setText(QStringLiteral("250"));
    // Called directly because setting text in a test does not move the focus.
    m_pDialog->eXPScaleExit();
    EXPECT_EQ(m_prompter.Texts().back().toStdString(), "#52979");
    EXPECT_EQ(m_pDialog->tbXPScale->value(), 200);
    EXPECT_EQ(m_pDialog->eXPScale->text(), QStringLiteral("200"));

    m_pDialog->tbXPScale->setValue(40);
    m_pDialog->eXPScale->setText(QStringLiteral("-"));
    m_pDialog->eXPScaleExit();
    // One message for 250 and one for "-"; opening the dialog gave none. Text that is no number
    // falls back on the slider, here 40.
    EXPECT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_pDialog->eXPScale->text(), QStringLiteral("40"));

    // A stored 250 that the user never touched is written back as the slider's 200.
    Open();
    ClickOk();
    EXPECT_EQ(Info().XPScale, 200);
}

// The number held on entry is 5 in each case. "00" and an empty text return to 5, "0" is raised to
// 1, "99" is cut to 28, and "12" is taken as typed.
TEST_F(ModuleProperties, CalendarEditsFallBackOnTheirNumberOnEntry)
{
    Open();
    QLineEdit* l_pDay = m_pDialog->eStartDay;
    m_pDialog->udStartDay->setValue(5);
    struct Case {
        const char* m_pTyped;
        const char* m_pShown;
    };
    for (const Case& l_case : {Case{"00", "5"}, Case{"0", "1"}, Case{"", "5"}, Case{"99", "28"}, Case{"12", "12"}}) {
        // Set again for each case, since the case before may have left another number behind.
        m_pDialog->udStartDay->setValue(5);
        m_pDialog->OnEditUpDownEnter(l_pDay);
        l_pDay->setText(QString::fromLatin1(l_case.m_pTyped));
        m_pDialog->NumericEditExit(l_pDay);
        EXPECT_EQ(l_pDay->text().toStdString(), l_case.m_pShown) << l_case.m_pTyped;
        EXPECT_EQ(m_pDialog->udStartDay->value(), l_pDay->text().toInt()) << l_case.m_pTyped;
    }
    // The arrows wrap at the ends of the range.
    m_pDialog->udStartDay->setValue(28);
    m_pDialog->udStartDay->stepUp();
    EXPECT_EQ(l_pDay->text(), QStringLiteral("1"));
}

struct TalkTableCase {
    // Also used as the suffix of the test name, so it must be unique and made of letters and
    // digits.
    const char* m_pName;
    std::vector<std::string> m_files;
    // In the order of the combo box, beginning with its empty entry.
    QStringList m_offered;
};

void PrintTo(const TalkTableCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

class ModulePropertiesTalkTables : public ModuleProperties, public ::testing::WithParamInterface<TalkTableCase> {};

TEST_P(ModulePropertiesTalkTables, AFeminineCompanionIsNotOfferedBesideItsTable)
{
    for (const std::string& l_sFile : GetParam().m_files) {
        ASSERT_TRUE(m_install.WriteFile("tlk/" + l_sFile, "TLK V3.0"));
    }
    Open();
    QStringList l_offered;
    for (int l_n = 0; l_n < m_pDialog->cbCustomTlkFile->count(); ++l_n) {
        l_offered << m_pDialog->cbCustomTlkFile->itemText(l_n);
    }
    EXPECT_EQ(l_offered, GetParam().m_offered);
}

// "customf" is dropped while "custom" exists, but stays when it stands alone, so the trailing f by
// itself does not hide a table. File names are offered in lower case without their extension.
INSTANTIATE_TEST_SUITE_P(Cases, ModulePropertiesTalkTables,
                         ::testing::Values(TalkTableCase{"Pair", {"custom.tlk", "customf.tlk"}, {"", "custom"}},
                                           TalkTableCase{"CompanionAlone", {"customf.tlk"}, {"", "customf"}},
                                           TalkTableCase{"UpperCaseName", {"Other.TLK"}, {"", "other"}}),
                         [](const ::testing::TestParamInfo<TalkTableCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ModuleProperties, OnlyFilesWithTheHakHeaderAreOfferedAndTheCacheSizeIsInKilobytes)
{
    WriteHak("good", "x");
    // One file has another header and the next one is shorter than a header; neither may be
    // offered.
    ASSERT_TRUE(m_install.WriteFile("hak/other.hak", "ERF V1.0 and more bytes"));
    ASSERT_TRUE(m_install.WriteFile("hak/short.hak", "HAK"));
    ASSERT_TRUE(WriteWorkFile("often.ncs", std::string(2000, 'a')));
    ASSERT_TRUE(WriteWorkFile("seldom.ncs", std::string(1500, 'b')));
    Info().CachedScripts = {"seldom", "often"};
    Open();
    ASSERT_EQ(m_pDialog->cbHakFile->count(), 2);
    EXPECT_EQ(m_pDialog->cbHakFile->itemText(1), QStringLiteral("good"));
    // 2000 and 1500 bytes make 3500, shown as a whole 3 with the rest dropped.
    EXPECT_EQ(m_pDialog->eCachedSizeKilobytes->text(), QStringLiteral("3"));
    EXPECT_EQ(m_pDialog->UpdateCachedScriptSize(), 3500);
    ASSERT_EQ(m_pDialog->lbCachedScripts->count(), 2);
    EXPECT_EQ(m_pDialog->lbCachedScripts->item(0)->text(), QStringLiteral("often")) << "sorted";
}

TEST_F(ModuleProperties, TheMainWindowsCommandTakesTheEntryAreaAndMarksTheModuleOnOk)
{
    Info().ModuleName.AddString(0, "Mod", 0);
    Info().Areas.push_back(std::make_unique<CResRef>("yard"));
    Info().EntryArea = CResRef("yard");
    QAction* l_pCommand = m_pFrame->Action("miViewProperties");
    ASSERT_NE(l_pCommand, nullptr);
    // A disabled QAction ignores trigger(), and then the dialog would never appear.
    l_pCommand->setEnabled(true);
    bool l_bShown = false;
    // The dialog runs modally: press its OK as soon as it is up.
    QTimer l_watch;
    // trigger() does not return while the modal dialog runs, so the click has to come from a timer
    // served by the dialog's own event loop. The timer is stopped before the click to keep it from
    // firing again.
    QObject::connect(&l_watch, &QTimer::timeout, [&l_bShown, &l_watch] {
        auto* l_pDialog = dynamic_cast<TfrmIFOProp*>(QApplication::activeModalWidget());
        if (l_pDialog != nullptr) {
            l_bShown = true;
            l_watch.stop();
            QTest::mouseClick(l_pDialog->m_bOK, Qt::LeftButton);
        }
    });
    l_watch.start(5);
    l_pCommand->trigger();
    EXPECT_TRUE(l_bShown);
    // OK marks the module as modified even though no field was edited.
    EXPECT_TRUE(m_pFrame->IsModified());
    EXPECT_EQ(Info().EntryArea, CResRef("yard"));
}

}  // namespace moduleproperties_test

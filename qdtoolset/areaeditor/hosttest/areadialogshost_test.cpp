// The game reads what the area dialogs write, on a copy of the demo installation: the yard's
// properties stored unchanged keep its files' fields; values set in the area properties and the
// environment dialog, a chest moved by the location dialog and the start location set from the
// start marker are what the game's loaders read from the saved module.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "math3d/quaternion.h"
#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/locationdialog.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdgenv.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/startposition.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/demogamecopy.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace areadialogshost_test {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a caller learns of it only
// when the bytes fail to parse.
std::string ReadBytes(const std::string& a_sPath)
{
    // Binary mode keeps the bytes exactly as stored; text mode could translate line ends on some
    // platforms and damage a binary file.
    std::ifstream l_in(a_sPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
}

// The server's reading of an area file: its header, or 0 when it does not load.
int ServerHeader(const std::string& a_sPath, CQDSArea& r_area)
{
    // The bytes stay in a local until the function returns, so the pointer given to the parser is
    // valid while the header is read from it.
    const std::string l_sBytes = ReadBytes(a_sPath);
    CResGFF l_gff;
    if (!l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size()))) {
        return 0;
    }
    CResGFFStructRef l_top;
    if (!l_gff.GetTopLevelStruct(&l_top)) {
        return 0;
    }
    // The loader's own result is passed on. The tests take 1 as success, which keeps it apart from
    // the 0 returned above for a file that does not parse.
    return r_area.LoadAreaHeader(&l_gff, &l_top);
}

// Gives a test its own copy of the demo game, with the module opened and the yard loaded as the
// toolset holds it. The suites below are aliases of this one class, so a change to its setup
// reaches them all. A test edits the toolset's objects, then either reads a saved area file
// through ServerHeader or goes through SaveAndLoadInGame and LoadedYard.
class DemoModuleFixture : public ::testing::Test, protected qdv::test::DemoGameCopy {
protected:
    // The order matters: the Qt application comes before any widget, the game copy before its
    // resources are registered, and the module before the yard's files are looked up by name. A
    // fatal failure here skips the test body but TearDown still runs.
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        Open(QDV_DEMO_INSTALL, "areadialogshost");
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        m_pModule = std::make_unique<TModule>();
        ASSERT_EQ(m_pModule->Open(CTavString(Archive().c_str())), 0);
        // Opening the module sets its work folder, so WorkPath and WriteModuleFile can be used
        // only from here on.
        m_sFolder = qdv::path::ToNative(m_pModule->WorkFolder.CStr());
        // The module's own music list: rows without a file, listed by their names.
        WriteModuleFile("ambientmusic.2da", "2DA V2.0\n\n   Label DisplayName Resource\n0 None **** ****\n"
                                            "1 Day Day_Song ****\n2 Night Night_Song ****\n");
        // The music list was written after the module was opened, so the resource manager has to
        // list the directory again before a dialog asks for the rows.
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
        m_pArea = std::make_unique<TArea>(nullptr, 2, 2, nullptr);
        m_pArea->LoadARE(CResRef("demo_yard"), true);
        m_pGit = std::make_unique<TGITFile>(nullptr, nullptr);
        m_pGit->Load(CResRef("demo_yard"));
    }
    void TearDown() override
    {
        // The game stops first, then the toolset's objects go in the reverse of the order SetUp
        // made them, and the copy they were loaded from is closed last. The resets do nothing for
        // pointers that are already null.
        m_game.Stop();
        m_pGit.reset();
        m_pArea.reset();
        m_pModule.reset();
        Close();
    }
    std::string Archive() const { return m_install.Path("modules/demo.mod"); }
    void WriteModuleFile(const std::string& a_sName, const std::string& a_sText)
    {
        // WriteFile is given a path relative to the installation's root, so the absolute work
        // folder is converted first. A failed ASSERT leaves only this helper; the caller goes on.
        ASSERT_TRUE(m_install.WriteFile(fs::relative(m_sFolder, m_install.Root()).string() + "/" + a_sName, a_sText));
    }
    std::string WorkPath(const std::string& a_sName) const { return m_sFolder + "/" + a_sName; }
    // The yard's files and the module archive written, then the game's loader on the archive.
    int32_t SaveAndLoadInGame()
    {
        // The success values differ: SaveARE answers 1, the module's Save answers 0. The area's
        // files are written before the archive so that the archive can take them in. The GIT file
        // is given the same .are path.
        EXPECT_EQ(m_pArea->SaveARE(CTavString(WorkPath("demo_yard.are").c_str())), 1);
        EXPECT_TRUE(m_pGit->Save(CTavString(WorkPath("demo_yard.are").c_str())));
        EXPECT_EQ(m_pModule->Save(CTavString(Archive().c_str())), 0);
        // The toolset lets go of the module before the game loads it. From here the three members
        // are null, and raw pointers taken from them earlier, such as a placeable of m_pGit, must
        // not be used.
        m_pGit.reset();
        m_pArea.reset();
        m_pModule.reset();
        // The result is held back because the resource sources must be registered again whether or
        // not the load succeeded. The callers expect 0.
        const int32_t l_nResult = LoadInGame();
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        return l_nResult;
    }
    // Needs a successful SaveAndLoadInGame first. The areas are loaded one by one before the yard
    // is looked up by name, and callers check the answer for null.
    CQDSArea* LoadedYard()
    {
        const int32_t l_nAreas = m_game.Module()->m_aAreaIds.num;
        for (int32_t i = 0; i < l_nAreas; ++i) {
            // EXPECT is used because ASSERT cannot leave a function that returns a value; a failed
            // area is reported with its index and the loop continues.
            EXPECT_EQ(m_game.Module()->LoadNextArea(i, l_nAreas), 0) << "area " << i;
        }
        return m_game.Module()->GetAreaByResRef(CResRef("demo_yard"));
    }
    // The dialog is given plain pointers to the area, the caller's audio properties and the GIT
    // file's variables. The tests therefore destroy it in an inner block, before SaveAndLoadInGame
    // releases those objects.
    std::unique_ptr<TdlgAreaProperties> Dialog(TAreaProperties& r_audio)
    {
        auto l_pDialog = std::make_unique<TdlgAreaProperties>();
        l_pDialog->WorkFolder = GetWorkFolderPath();
        l_pDialog->EnableCreationFields(false);
        // The audio properties are kept in the GIT file, not in the area, so they are fetched
        // before the dialog loads from both.
        m_pGit->GetAreaProperties(r_audio);
        l_pDialog->LoadFromArea(m_pArea.get(), &r_audio, m_pGit->Variables.get());
        return l_pDialog;
    }

    // Null until SetUp gets this far, and null again after SaveAndLoadInGame.
    std::unique_ptr<TModule> m_pModule;
    std::string m_sFolder;
    std::unique_ptr<TArea> m_pArea;
    std::unique_ptr<TGITFile> m_pGit;
    // Records the texts of prompts and answers dialogs from the test's script, so nothing waits
    // for a user.
    qdv::test::ScriptedPrompter m_prompter;
};

using AreaPropertiesDialogDemo = DemoModuleFixture;

// Compares the server's reading of the file before and after a trip through the dialog with no
// edits, so a field the dialog loses or rounds shows up as a difference.
TEST_F(AreaPropertiesDialogDemo, TheYardStoredUnchangedKeepsItsFields)
{
    const std::string l_sOriginal = WorkPath("demo_yard.are");
    CQDSArea l_before(0x7f000011u);
    ASSERT_EQ(ServerHeader(l_sOriginal, l_before), 1);
    TAreaProperties l_audio;
    {
        std::unique_ptr<TdlgAreaProperties> l_pDialog = Dialog(l_audio);
        EXPECT_TRUE(m_prompter.Texts().isEmpty()) << "the yard has a name, a tag and a resource name";
        l_pDialog->StoreToArea(m_pArea.get(), &l_audio, m_pGit->Variables.get());
    }
    TAreaProperties l_loaded;
    // SetAreaProperties has not been called, so the GIT file still gives the values from before
    // the dialog, to compare with what the dialog stored in l_audio.
    m_pGit->GetAreaProperties(l_loaded);
    EXPECT_EQ(l_audio.MusicDay, l_loaded.MusicDay);
    // The dialog edits the delay in seconds while the file holds milliseconds, so the remainder is
    // lost: 12500 - 12500 % 1000 = 12000.
    EXPECT_EQ(l_audio.MusicDelay, l_loaded.MusicDelay - l_loaded.MusicDelay % 1000) << "whole seconds";
    EXPECT_EQ(l_audio.AmbientSndDay, l_loaded.AmbientSndDay);
    EXPECT_EQ(l_audio.EnvAudio, l_loaded.EnvAudio);
    // A name of its own keeps the yard's original file from being overwritten.
    const std::string l_sSaved = WorkPath("saved_yard.are");
    ASSERT_EQ(m_pArea->SaveARE(CTavString(l_sSaved.c_str())), 1);
    CQDSArea l_after(0x7f000012u);
    ASSERT_EQ(ServerHeader(l_sSaved, l_after), 1);
    CTavString l_sNameBefore;
    CTavString l_sNameAfter;
    l_before.m_lsName.GetString(0, l_sNameBefore);
    l_after.m_lsName.GetString(0, l_sNameAfter);
    // Making one side a std::string compares the text; two char pointers would be compared by
    // address.
    EXPECT_EQ(std::string(l_sNameAfter.CStr()), l_sNameBefore.CStr());
    EXPECT_EQ(std::string(l_after.m_sTag.CStr()), l_before.m_sTag.CStr());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(l_after.m_sScripts[i].CStr()), l_before.m_sScripts[i].CStr()) << "script " << i;
    }
    EXPECT_EQ(l_after.m_nFlags, l_before.m_nFlags);
    EXPECT_EQ(l_after.m_nChanceRain, l_before.m_nChanceRain);
    EXPECT_EQ(l_after.m_nChanceSnow, l_before.m_nChanceSnow);
    EXPECT_EQ(l_after.m_nChanceLightning, l_before.m_nChanceLightning);
    EXPECT_EQ(l_after.m_nWindPower, l_before.m_nWindPower);
    EXPECT_EQ(l_after.m_nSunAmbientColor, l_before.m_nSunAmbientColor);
    EXPECT_EQ(l_after.m_nSunDiffuseColor, l_before.m_nSunDiffuseColor);
    EXPECT_EQ(l_after.m_nSunFogColor, l_before.m_nSunFogColor);
    EXPECT_EQ(l_after.m_nSunFogAmount, l_before.m_nSunFogAmount);
    EXPECT_EQ(l_after.m_nMoonAmbientColor, l_before.m_nMoonAmbientColor);
    EXPECT_EQ(l_after.m_nMoonFogAmount, l_before.m_nMoonFogAmount);
    EXPECT_EQ(l_after.m_bDayNightCycle, l_before.m_bDayNightCycle);
    EXPECT_EQ(l_after.m_bIsNight, l_before.m_bIsNight);
    EXPECT_EQ(l_after.m_nPVPSetting, l_before.m_nPVPSetting);
    EXPECT_EQ(l_after.m_bNoRest, l_before.m_bNoRest);
    EXPECT_EQ(l_after.m_nShadowOpacity, l_before.m_nShadowOpacity);
    EXPECT_EQ(l_after.m_nLightingScheme, l_before.m_nLightingScheme);
    // The dialog keeps whole distances, so a fraction in the file is cut off, not rounded: 45.7
    // would come back as 45.
    EXPECT_EQ(l_after.m_fFogClipDist, std::trunc(l_before.m_fFogClipDist));
    EXPECT_EQ(l_after.m_nModSpotCheck, l_before.m_nModSpotCheck);
    EXPECT_EQ(l_after.m_nModListenCheck, l_before.m_nModListenCheck);
    EXPECT_EQ(l_after.m_nLoadScreenId, l_before.m_nLoadScreenId);
    EXPECT_EQ(l_after.m_nSkyBox, l_before.m_nSkyBox);
}

using AreaPropertiesServerLoad = DemoModuleFixture;

TEST_F(AreaPropertiesServerLoad, WhatTheDialogSetsIsWhatTheGameReads)
{
    TAreaProperties l_audio;
    {
        std::unique_ptr<TdlgAreaProperties> l_pDialog = Dialog(l_audio);
        l_pDialog->eName->setText(QStringLiteral("Changed Yard"));
        l_pDialog->eTag->setText(QStringLiteral("changed_yard"));
        l_pDialog->cbOnHeartbeat->setEditText(QStringLiteral("yard_beat"));
        l_pDialog->xbNoRest->setChecked(true);
        // The row is found by its stored value, not its position. findData gives -1 when there is
        // none, and setting that index would clear the choice, hence the check first.
        const int l_nFull = l_pDialog->cbPlayerVsPlayer->findData(2);
        ASSERT_GE(l_nFull, 0);
        l_pDialog->cbPlayerVsPlayer->setCurrentIndex(l_nFull);
        l_pDialog->rbNotInterior->setChecked(true);
        l_pDialog->rbSubterranean->setChecked(true);
        l_pDialog->rbNatural->setChecked(true);
        // Row 1 is the "Day" line of the ambientmusic.2da written in SetUp, and the same 1 is
        // expected later in m_nMusicDay.
        const int l_nDay = l_pDialog->cbMusicDay->findData(1);
        ASSERT_GE(l_nDay, 0) << "the module's music list";
        l_pDialog->cbMusicDay->setCurrentIndex(l_nDay);
        l_pDialog->MusicDelayEdit->SetValue(12);
        TdlgEnvironment& r_env = *l_pDialog->EnvironmentDialog;
        r_env.SunFogAmount->SetValue(25);
        // The three colour bytes differ, so an exchange of the first and last would read back as
        // 0x604020 and fail.
        TdlgEnvironment::SetPanelColor(r_env.pSunFogColor, 0x204060);
        r_env.FogClipDistance->SetValue(80);
        // Three different chances, so that values stored in each other's fields are noticed.
        r_env.Rain->SetValue(30);
        r_env.Snow->SetValue(20);
        r_env.Lightning->SetValue(10);
        r_env.rbAlwaysDay->setChecked(true);
        l_pDialog->m_bOK->click();
        // OK can be refused, so the result is checked before anything is stored; the recorded
        // prompts say why.
        ASSERT_EQ(l_pDialog->ModalResult(), TfrmProperties::kResultOk) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
        l_pDialog->StoreToArea(m_pArea.get(), &l_audio, m_pGit->Variables.get());
        // StoreToArea puts the audio values only in l_audio; without this call the music choice
        // and delay would not reach the saved GIT file.
        m_pGit->SetAreaProperties(l_audio);
    }
    ASSERT_EQ(SaveAndLoadInGame(), 0);
    CQDSArea* l_pYard = LoadedYard();
    ASSERT_NE(l_pYard, nullptr);
    CTavString l_sName;
    l_pYard->m_lsName.GetString(0, l_sName);
    EXPECT_STREQ(l_sName.CStr(), "Changed Yard");
    EXPECT_STREQ(l_pYard->m_sTag.CStr(), "changed_yard");
    EXPECT_STREQ(l_pYard->m_sScripts[0].CStr(), "yard_beat") << "OnHeartbeat";
    EXPECT_EQ(l_pYard->m_bNoRest, 1);
    EXPECT_EQ(l_pYard->m_nPVPSetting, 2);
    // 6 is binary 110: two bits set and the lowest clear, from the three radio buttons checked
    // above.
    EXPECT_EQ(l_pYard->m_nFlags, 6u) << "exterior, underground, natural";
    EXPECT_EQ(l_pYard->m_nSunFogAmount, 25);
    EXPECT_EQ(l_pYard->m_nSunFogColor, 0x204060u);
    EXPECT_EQ(l_pYard->m_fFogClipDist, 80.0f);
    EXPECT_EQ(l_pYard->m_nChanceRain, 30);
    EXPECT_EQ(l_pYard->m_nChanceSnow, 20);
    EXPECT_EQ(l_pYard->m_nChanceLightning, 10);
    EXPECT_EQ(l_pYard->m_bIsNight, 0);
    EXPECT_EQ(l_pYard->m_bDayNightCycle, 0);
    ASSERT_NE(l_pYard->m_pAmbientSound, nullptr);
    EXPECT_EQ(l_pYard->m_pAmbientSound->m_nMusicDay, 1);
    // The 12 seconds entered in the dialog, in milliseconds.
    EXPECT_EQ(l_pYard->m_pAmbientSound->m_nMusicDelay, 12000);
}

TEST_F(AreaPropertiesServerLoad, TheMainWindowSavesAnAreaThatIsNotOpen)
{
    // With the fixture's own area and GIT file gone, the main window has to load and save the yard
    // by itself.
    m_pGit.reset();
    m_pArea.reset();
    {
        TfrmFrame l_frame;
        l_frame.Module = m_pModule.get();
        // The answer is set before EditAreaProperties because the dialog opens and closes inside
        // that call. The lambda returns a value, so a wrong dialog is reported with ADD_FAILURE
        // and rejected.
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pDialog = dynamic_cast<TdlgAreaProperties*>(a_pDialog);
            if (l_pDialog == nullptr) {
                ADD_FAILURE() << "not the area properties";
                return QDialog::Rejected;
            }
            EXPECT_TRUE(l_pDialog->bApply->isHidden()) << "the main window has no Apply";
            l_pDialog->eName->setText(QStringLiteral("Quiet Yard"));
            l_pDialog->m_bOK->click();
            return QDialog::Accepted;
        });
        l_frame.EditAreaProperties(CResRef("demo_yard"));
        // The fixture owns the module; the frame only borrows it and gives it up before it is
        // destroyed.
        l_frame.Module = nullptr;
    }
    CQDSArea l_server(0x7f000014u);
    // The test itself saves nothing here, so the new name can be in the file only if the window
    // wrote it.
    ASSERT_EQ(ServerHeader(WorkPath("demo_yard.are"), l_server), 1);
    CTavString l_sName;
    l_server.m_lsName.GetString(0, l_sName);
    EXPECT_STREQ(l_sName.CStr(), "Quiet Yard");
}

using EnvironmentDialogServer = DemoModuleFixture;

TEST_F(EnvironmentDialogServer, TheEnvironmentsApplyReachesTheSavedArea)
{
    TAreaProperties l_audio;
    {
        std::unique_ptr<TdlgAreaProperties> l_pDialog = Dialog(l_audio);
        l_pDialog->rbNotInterior->setChecked(true);
        TdlgEnvironment& r_env = *l_pDialog->EnvironmentDialog;
        r_env.Rain->SetValue(45);
        r_env.Snow->SetValue(15);
        r_env.Lightning->SetValue(5);
        // The environment's own Apply hands the values to the area dialog.
        r_env.bApply->click();
        // Checked before StoreToArea, to show that the environment's Apply alone reached the area
        // dialog's working values, without its OK.
        EXPECT_EQ(l_pDialog->Working.ChanceRain, 45);
        l_pDialog->StoreToArea(m_pArea.get(), &l_audio, nullptr);
    }
    ASSERT_EQ(m_pArea->SaveARE(CTavString(WorkPath("demo_yard.are").c_str())), 1);
    CQDSArea l_server(0x7f000013u);
    ASSERT_EQ(ServerHeader(WorkPath("demo_yard.are"), l_server), 1);
    EXPECT_EQ(l_server.m_nChanceRain, 45);
    EXPECT_EQ(l_server.m_nChanceSnow, 15);
    EXPECT_EQ(l_server.m_nChanceLightning, 5);
}

using LocationDialogDemo = DemoModuleFixture;

TEST_F(LocationDialogDemo, TheMovedChestStandsThereInTheGame)
{
    // Borrowed from m_pGit, so it is valid only until SaveAndLoadInGame. If several chests
    // matched, the last would be taken.
    TQDPlaceableInstance* l_pChest = nullptr;
    for (const auto& r_pPlaceable : m_pGit->Placeables) {
        if (r_pPlaceable->TemplateResRef.IsEqual(CResRef("demo_chest"))) {
            l_pChest = r_pPlaceable.get();
        }
    }
    ASSERT_NE(l_pChest, nullptr);
    {
        // The height goes before the width. Both are scaled by 10, so a side of 2 becomes 20.
        TdlgLocation l_dialog(nullptr, {}, static_cast<float>(m_pArea->Height) * 10.0f,
                              static_cast<float>(m_pArea->Width) * 10.0f, {l_pChest});
        l_dialog.ePositionX->setText(QStringLiteral("12.35"));
        // QLineEdit's setText does not emit editingFinished, so the signal a user's edit would
        // raise is sent by hand after each field.
        Q_EMIT l_dialog.ePositionX->editingFinished();
        l_dialog.ePositionY->setText(QStringLiteral("7.00"));
        Q_EMIT l_dialog.ePositionY->editingFinished();
        l_dialog.eBearing->setText(QStringLiteral("270.0"));
        Q_EMIT l_dialog.eBearing->editingFinished();
        l_dialog.bOK->click();
    }
    ASSERT_EQ(SaveAndLoadInGame(), 0);
    CQDSArea* l_pYard = LoadedYard();
    ASSERT_NE(l_pYard, nullptr);
    CServerTavApp* l_pApp = GetServerTavApp();
    const CQDSPlaceable* l_pLoaded = nullptr;
    // The chest is recognised in the game by its new x. Ids without an object and objects that are
    // not placeables are passed over.
    for (int32_t i = 0; i < l_pYard->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pYard->m_aGameObjects[i]);
        CQDSPlaceable* l_pPlaceable = l_pObject != nullptr ? l_pObject->AsServerPlaceable() : nullptr;
        // 12.35 has no exact float form, so a small tolerance replaces equality.
        if (l_pPlaceable != nullptr && std::fabs(l_pPlaceable->m_vPosition[0] - 12.35f) < 1e-3f) {
            l_pLoaded = l_pPlaceable;
        }
    }
    ASSERT_NE(l_pLoaded, nullptr) << "a placeable at x 12.35";
    EXPECT_NEAR(l_pLoaded->m_vPosition[1], 7.0f, 1e-3f);
    // The game's facing is a direction; heading 0 faces +y.
    double l_dBearing = std::atan2(-l_pLoaded->m_vOrientation[0], l_pLoaded->m_vOrientation[1]) * 180.0 / M_PI;
    // atan2 answers from -180 to 180. A chest facing +x has orientation (1, 0), which gives
    // atan2(-1, 0) = -90, and adding 360 makes the 270 that was typed.
    if (l_dBearing < 0.0) {
        l_dBearing += 360.0;
    }
    EXPECT_NEAR(l_dBearing, 270.0, 0.05);
}

using StartPositionMarkerServer = DemoModuleFixture;

TEST_F(StartPositionMarkerServer, TheEntryWrittenFromTheMarkerIsTheEntryTheGameReads)
{
    {
        TfrmFrame l_frame;
        l_frame.Module = m_pModule.get();
        const Quaternion l_qFacing = EulerToQuaternion(90.0f, 0.0f, 0.0f);
        TQDStartPositionInstance* l_pMarker = l_frame.MakeStartPosition(nullptr, l_qFacing, Vector{14.0f, 9.5f, 0.0f});
        // Facing and position are read back from the marker, not repeated from the constants, so
        // an error in placing the marker would reach the saved entry and be caught.
        l_frame.SetStartLocation(CResRef("demo_yard"), l_pMarker->GetModelOrientation(), l_pMarker->GetModelPosition());
        EXPECT_EQ(l_frame.StartPosition, l_pMarker);
        // As the fixture owns the module, the frame lets go of it before its destructor runs.
        l_frame.Module = nullptr;
    }
    ASSERT_EQ(SaveAndLoadInGame(), 0);
    const CQDSModuleEntryLocation& r_entry = *m_game.Module()->m_pEntryLocation;
    EXPECT_TRUE(r_entry.m_cArea.IsEqual(CResRef("demo_yard")));
    EXPECT_NEAR(r_entry.m_fX, 14.0f, 1e-4f);
    EXPECT_NEAR(r_entry.m_fY, 9.5f, 1e-4f);
    // The sine and cosine of the negated bearing: 90 degrees faces -x.
    EXPECT_NEAR(r_entry.m_fDirX, -1.0f, 1e-4f);
    // The cosine of -90 degrees is 0, but float arithmetic may leave a tiny remainder, hence the
    // tolerance.
    EXPECT_NEAR(r_entry.m_fDirY, 0.0f, 1e-4f);
}

}  // namespace areadialogshost_test

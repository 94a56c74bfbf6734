// The game reads the placed sounds the sound sheet updated: a sound blueprint of the demo module,
// placed in the yard, edited through the real dialog and pushed into the yard by "Update instances
// in area"; the area and the module saved by the editor, and the module loaded by the game's own
// module loader on a copy of the demo installation.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/sounddialog.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdssound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace sounddialoghost_test {

namespace fs = std::filesystem;

class SoundDialogHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        fs::copy(QDV_DEMO_INSTALL, m_install.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(m_install.Path("currentgame"));
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("sounddialoghost", 100000000);
        StartResources();
    }
    void TearDown() override
    {
        StopServer();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    void StartResources()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
    }
    // The game's module loader, found through the app manager, on a resource manager of its own.
    int32_t LoadInGame(const char* a_pName)
    {
        m_pResMan.reset();
        StartResources();
        return m_game.LoadModule(m_install, a_pName);
    }
    void StopServer() { m_game.Stop(); }
    // The sounds the game placed in the area.
    std::vector<CQDSSound*> PlacedSounds(const char* a_pArea)
    {
        std::vector<CQDSSound*> l_sounds;
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        const int32_t l_nAreas = m_game.Module()->m_aAreaIds.num;
        for (int32_t i = 0; i < l_nAreas; ++i) {
            EXPECT_EQ(m_game.Module()->LoadNextArea(i, l_nAreas), 0) << "area " << i;
        }
        CQDSArea* l_pArea = m_game.Module()->GetAreaByResRef(CResRef(a_pArea));
        EXPECT_NE(l_pArea, nullptr);
        if (l_pArea == nullptr) {
            return l_sounds;
        }
        CServerTavApp* l_pApp = GetServerTavApp();
        for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
            CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pArea->m_aGameObjects[i]);
            CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
            if (auto* l_pSound = dynamic_cast<CQDSSound*>(l_pServer)) {
                l_sounds.push_back(l_pSound);
            }
        }
        return l_sounds;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    qdv::test::InProcessGame m_game;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(SoundDialogHost, AnUpdatedBlueprintReachesThePlacedSoundTheGameLoads)
{
    {
        const std::string l_sArchive = m_install.Path("modules/demo.mod");
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        // A blueprint of the module and one sound placed from it in the yard.
        TQDSoundTemplate l_blueprint;
        l_blueprint.SetDefaults();
        l_blueprint.TemplateResRef = CResRef("yard_birds");
        l_blueprint.Tag = CTavString("yard_birds");
        l_blueprint.LocalizedName.AddString(0, CTavString("Birds"));
        l_blueprint.Sounds = {CTavString("as_birds")};
        l_blueprint.m_nPaletteID = 2;
        ASSERT_NE(l_blueprint.Save(CTavString((l_sFolder + "/yard_birds.uts").c_str())), 0);
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
        TGITFile l_yard;
        l_yard.Load(CResRef("demo_yard"));
        auto l_pPlaced = std::make_unique<TQDSoundInstance>();
        static_cast<TQDSound&>(*l_pPlaced).CopyFrom(l_blueprint);
        l_pPlaced->SetPosition(20.0f, 20.0f, 0.0f);
        l_yard.Sounds.push_back(std::move(l_pPlaced));

        // Everywhere in the area: no mono question for a wave the test does not ship.
        TdlgSoundEdit l_dialog(nullptr, false, nullptr, CResRef("yard_birds"));
        l_dialog.SetAreaFile(&l_yard);
        l_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
        ASSERT_FALSE(l_dialog.bUpdateInstancesInArea->isHidden());
        l_dialog.rbTimeSpecific->setChecked(true);
        l_dialog.xbHours[0]->setChecked(true);
        l_dialog.xbHours[23]->setChecked(true);
        for (QLineEdit* l_pEdit : {l_dialog.eInterval, l_dialog.eDistanceMax}) {
            l_pEdit->selectAll();
            QTest::keyClick(l_pEdit, Qt::Key_Backspace);
            QTest::keyClicks(l_pEdit, l_pEdit == l_dialog.eInterval ? QStringLiteral("7.5") : QStringLiteral("12"));
            QTest::keyClick(l_pEdit, Qt::Key_Return);
        }
        // The radius is typed while the sound is positional; the distances group is off then.
        QTest::mouseClick(l_dialog.rbOmnipresent, Qt::LeftButton, {}, QPoint(6, l_dialog.rbOmnipresent->height() / 2));
        EXPECT_FALSE(l_dialog.gbRadii->isEnabled());
        l_dialog.lbSounds->addItem(QStringLiteral("as_wind"));
        // This area only, without choosing among its sounds.
        m_prompter.Answer(qdv::forms::Answer::kNo);
        m_prompter.Answer(qdv::forms::Answer::kNo);
        QTest::mouseClick(l_dialog.bUpdateInstancesInArea, Qt::LeftButton);
        EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
        ASSERT_TRUE(l_dialog.InstancesUpdated());

        ASSERT_TRUE(l_yard.Save(CTavString((l_sFolder + "/demo_yard.are").c_str())));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    ASSERT_EQ(LoadInGame("demo"), 0);
    const std::vector<CQDSSound*> l_sounds = PlacedSounds("demo_yard");
    ASSERT_EQ(l_sounds.size(), 1u);
    const CQDSSound& r_sound = *l_sounds.front();
    EXPECT_EQ(r_sound.m_nHours, 0x800001u);
    EXPECT_EQ(r_sound.m_nTimes, 0);
    EXPECT_EQ(r_sound.m_nInterval, 7500u);
    EXPECT_EQ(r_sound.m_fMaxDistance, 12.0f);
    EXPECT_EQ(r_sound.m_fMinDistance, 1.2f);
    EXPECT_EQ(r_sound.m_bPositional, 0);
    ASSERT_EQ(r_sound.m_lstSounds.num, 2);
    EXPECT_STREQ(r_sound.m_lstSounds[0].GetResRefStr().CStr(), "as_birds");
    EXPECT_STREQ(r_sound.m_lstSounds[1].GetResRefStr().CStr(), "as_wind");
}

}  // namespace sounddialoghost_test

// The game reads the creature sheet's identity, corpse, scripts and voice: the demo goblin given a
// random name, a unique tag, a decay time, a lootable corpse, thirteen scripts from a script set
// and a voice chosen by its name in the picker, saved with the module, is what the server's
// creature loads; and "Update instances in current area" gives the goblin placed in the yard the
// sheet's new tag, under which the game's module loader then places it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "platform/path.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/soundsetselect.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/demogamecopy.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Edits the demo goblin's blueprint in the creature sheet within a private copy of the demo
// installation, then loads the saved module through the server's classes and compares. Both tests
// have an editing half and a game half, and the module has to be saved by CloseEditing before
// LoadInGame reads it. OpenForEditing and CloseEditing bracket the first half, setting up and
// taking down the toolset's global tables; LoadRules and DropRules do the same for g_pRules where
// a creature is built straight from its template. Expected values cross between the halves as
// local strings or literals, because the sheet is gone by then.
class CreatureBlueprintUpdate : public ::testing::Test, protected qdv::test::DemoGameCopy {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        Open(QDV_DEMO_INSTALL, "creatureblueprintupdate");
    }
    void TearDown() override { Close(); }

    // The editor's view of the installation, with the module's work folder.
    void OpenForEditing(TModule& r_module)
    {
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        // The voices' names are the installation's talk-table texts.
        m_pTalkTable = std::make_unique<CTlkTable>();
        // gtest's fatal checks return from the function they stand in, so a failure here skips the
        // rest of this helper. They also need that function to return void.
        ASSERT_EQ(m_pTalkTable->OpenMainTable(CTavString("HD0:dialog")), 1);
        ASSERT_EQ(r_module.Open(CTavString(m_install.Path("modules/demo.mod").c_str())), 0);
        // The refresh follows Open, so that lookups by name see the work folder as the opened
        // module left it.
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
        m_baseItems.Load();
        // The toolset is handed a pointer to the fixture's own array, so the array has to stay in
        // place until CloseEditing clears the pointer.
        SetToolsetBaseItems(&m_baseItems);
        RebuildTwoDimArrays(nullptr);
    }
    // Undoes OpenForEditing and saves over the same demo.mod it opened, which is how the edits
    // reach the game half. Both tests destroy their sheet first, so none is left when the tables
    // go.
    void CloseEditing(TModule& r_module)
    {
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        m_pTalkTable.reset();
        ASSERT_EQ(r_module.Save(CTavString(m_install.Path("modules/demo.mod").c_str())), 0);
    }
    std::unique_ptr<TdlgCreatureEdit> GoblinSheet(TModule& r_module)
    {
        auto l_pSheet = std::make_unique<TdlgCreatureEdit>(nullptr, false, false, nullptr, nullptr);
        // These setters say which blueprint to open and from which folder, so they come before
        // FormShow, after which IsLoaded is checked.
        l_pSheet->SetIsInstance(false);
        l_pSheet->SetResRef(CResRef("demo_goblin"), true);
        l_pSheet->SetFolder(r_module.WorkFolder);
        l_pSheet->FormShow();
        // EXPECT is used because this function returns the sheet, and ASSERT would need a void
        // function.
        EXPECT_TRUE(l_pSheet->IsLoaded());
        l_pSheet->PaletteId = 1;
        l_pSheet->PortraitId = 1;
        return l_pSheet;
    }
    // The server's rules over the installation the game loaded, in place while the test reads
    // creatures (made then: the rules read their tables when they are made).
    void LoadRules()
    {
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        m_pRules = std::make_unique<CQDRules>();
        m_pRules->LoadFeats();
        m_pRules->LoadSkills();
        m_pRules->LoadClasses();
        m_pRules->LoadRaces();
        // The new rules become global after all four loads are done, and the former pointer is
        // kept for DropRules.
        m_pFormerRules = g_pRules;
        g_pRules = m_pRules.get();
    }
    // The global is put back before the rules are freed, so it never points at a deleted object.
    // Creatures made under these rules should be gone before this runs.
    void DropRules()
    {
        g_pRules = m_pFormerRules;
        m_pRules.reset();
    }

    CQDBaseItemArray m_baseItems;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    std::unique_ptr<CQDRules> m_pRules;
    // Borrowed, not owned: it just remembers what g_pRules held.
    CQDRules* m_pFormerRules = nullptr;
    // Answers are queued here ahead of the click that will ask for them.
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(CreatureBlueprintUpdate, TheServerLoadsTheNamesTagScriptsVoiceAndCorpseTheSheetWrote)
{
    std::string l_sFirstName;
    std::string l_sTag;
    {
        TModule l_module;
        OpenForEditing(l_module);
        std::filesystem::create_directories(m_install.Path("scripttemplates"));
        std::ofstream l_set(m_install.Path("scripttemplates/goblin.ini"));
        l_set << "[ResRefs]\n";
        // Every slot gets a script name of its own, so two swapped slots would show up: a row with
        // slot 8 is written with the value qs_slot8.
        for (const TdlgCreatureEdit::ScriptSetRow& l_row : TdlgCreatureEdit::kScriptSetRows) {
            l_set << l_row.Key << "=qs_slot" << l_row.Slot << "\n";
        }
        // The stream would otherwise stay open until the end of this scope, and its buffered text
        // might not be on disk when the sheet reads the file.
        l_set.close();
        auto l_pSheet = GoblinSheet(l_module);
        // A human: the names come from the installation's human tables.
        l_pSheet->cbRace->setCurrentIndex(l_pSheet->cbRace->findData(6));
        // A disabled Qt button ignores key presses, so its state is checked before Space is sent
        // to it.
        ASSERT_TRUE(l_pSheet->bRandomName->isEnabled());
        QTest::keyClick(l_pSheet->bRandomName, Qt::Key_Space);
        l_sFirstName = l_pSheet->eFirstName->text().toStdString();
        ASSERT_FALSE(l_sFirstName.empty());
        QTest::keyClick(l_pSheet->bUniqueTag, Qt::Key_Space);
        l_sTag = l_pSheet->eTag->text().toStdString();
        ASSERT_FALSE(l_sTag.empty());
        // Without this check, a button that left DEMO_GOBLIN in the field would still pass the
        // later comparison with the server's tag.
        EXPECT_NE(l_sTag, "DEMO_GOBLIN");
        l_pSheet->eDecayTime->setText(QStringLiteral("10"));
        // Qt's setText does not emit editingFinished, so the signal is raised by hand, as leaving
        // the field would do.
        Q_EMIT l_pSheet->eDecayTime->editingFinished();
        l_pSheet->xbLootable->setChecked(true);
        m_prompter.AnswerFiles({QString::fromStdString(m_install.Path("scripttemplates/goblin.ini"))});
        QTest::mouseClick(l_pSheet->bLoadScriptSet, Qt::LeftButton);
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pPicker = dynamic_cast<TdlgSoundSetSelect*>(a_pDialog);
            EXPECT_NE(l_pPicker, nullptr);
            // The lambda returns the dialog's result, so it cannot use ASSERT; a wrong dialog is
            // recorded as a failure and rejected.
            if (l_pPicker == nullptr) {
                return static_cast<int>(QDialog::Rejected);
            }
            const auto l_items = l_pPicker->lbStrRefs->findItems(QStringLiteral("Goblin Voice"), Qt::MatchExactly);
            EXPECT_EQ(l_items.size(), 1);
            if (!l_items.isEmpty()) {
                l_pPicker->lbStrRefs->setCurrentItem(l_items.front());
            }
            return static_cast<int>(QDialog::Accepted);
        });
        QTest::mouseClick(l_pSheet->bEditSoundSet, Qt::LeftButton);
        EXPECT_EQ(l_pSheet->eSoundSet->text(), QStringLiteral("Goblin Voice"));
        QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
        // The prompter's texts are added to the failure, so that a message shown by the sheet
        // explains a refused OK.
        ASSERT_EQ(l_pSheet->result(), QDialog::Accepted) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
        l_pSheet.reset();
        CloseEditing(l_module);
    }

    ASSERT_EQ(LoadInGame(), 0);
    LoadRules();
    auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    ASSERT_EQ(l_pCreature->LoadFromTemplate(CResRef("demo_goblin"), CTavString()), 1);
    CTavString l_sName;
    l_pCreature->m_pStats->m_sFirstName.GetString(0, l_sName, 0, 0);
    EXPECT_EQ(std::string(l_sName.CStr()), l_sFirstName);
    EXPECT_EQ(std::string(l_pCreature->m_sTag.CStr()), l_sTag);
    // The sheet's 10 arrives a thousand times larger: 10 * 1000 = 10000.
    EXPECT_EQ(l_pCreature->m_nDecayTime, 10000u);
    EXPECT_EQ(l_pCreature->m_bLootable, 1);
    // The picker was searched by name, while the creature holds a number; in the demo installation
    // Goblin Voice is 2.
    EXPECT_EQ(l_pCreature->m_nSoundSetFile, 2);
    for (const TdlgCreatureEdit::ScriptSetRow& l_row : TdlgCreatureEdit::kScriptSetRows) {
        EXPECT_EQ(std::string(l_pCreature->m_sScripts[l_row.Slot].CStr()), "qs_slot" + std::to_string(l_row.Slot))
            << l_row.Key;
    }
    // The creature goes before the rules it was loaded under.
    l_pCreature.reset();
    DropRules();
}

TEST_F(CreatureBlueprintUpdate, UpdatingTheAreasInstancesRetagsThePlacedGoblinInTheGame)
{
    {
        TModule l_module;
        OpenForEditing(l_module);
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        // An area without the goblin: nothing to update, and still the update counts as run.
        {
            // Declared before the sheet that is given its address, so it is destroyed after that
            // sheet.
            TGITFile l_empty;
            auto l_pSheet = GoblinSheet(l_module);
            l_pSheet->SetAreaInstanceList(&l_empty);
            m_prompter.Answer(qdv::forms::Answer::kNo);  // this area only
            m_prompter.Answer(qdv::forms::Answer::kNo);  // every instance, without choosing
            l_pSheet->bUpdateInstancesInArea->click();
            // The flag tells that the update ran, not that it changed something: here it is set
            // with no creature in the list.
            EXPECT_TRUE(l_pSheet->GetInstancesUpdated());
            EXPECT_TRUE(l_empty.Creatures.empty());
        }
        TGITFile l_yard;
        l_yard.Load(CResRef("demo_yard"));
        size_t l_nGoblins = 0;
        for (const auto& r_pCreature : l_yard.Creatures) {
            l_nGoblins += r_pCreature->TemplateResRef == CResRef("demo_goblin") ? 1 : 0;
        }
        // Exactly one placed goblin is the premise of the final count of 1.
        ASSERT_EQ(l_nGoblins, 1u);
        auto l_pSheet = GoblinSheet(l_module);
        // isVisibleTo asks whether the button would show if the sheet did, so the sheet needs no
        // window on screen.
        EXPECT_TRUE(l_pSheet->bUpdateInstancesInArea->isVisibleTo(l_pSheet.get()));
        l_pSheet->SetAreaInstanceList(&l_yard);
        // The old tag is selected so that the typed keys replace it instead of adding to it.
        l_pSheet->eTag->selectAll();
        QTest::keyClicks(l_pSheet->eTag, QStringLiteral("GRISHNAK"));
        ASSERT_EQ(l_pSheet->eTag->text(), QStringLiteral("GRISHNAK"));
        // A first name typed into the sheet reaches the placed goblin as the tag does.
        l_pSheet->eFirstName->setFocus();
        l_pSheet->eFirstName->selectAll();
        QTest::keyClicks(l_pSheet->eFirstName, QStringLiteral("Grishnak"));
        m_prompter.Answer(qdv::forms::Answer::kNo);
        m_prompter.Answer(qdv::forms::Answer::kNo);
        QTest::mouseClick(l_pSheet->bUpdateInstancesInArea, Qt::LeftButton);
        EXPECT_TRUE(l_pSheet->GetInstancesUpdated());
        // At this point the change is in l_yard in memory; the area file is written further down.
        for (const auto& r_pCreature : l_yard.Creatures) {
            if (r_pCreature->TemplateResRef == CResRef("demo_goblin")) {
                EXPECT_STREQ(r_pCreature->Tag.CStr(), "GRISHNAK");
                EXPECT_STREQ(GetLocalizedText(r_pCreature->FirstName).CStr(), "Grishnak");
            }
        }
        // The update works on the list it was given, so the test writes the area into the work
        // folder itself, before CloseEditing saves the module.
        ASSERT_TRUE(l_yard.Save(CTavString((l_sFolder + "/demo_yard.are").c_str())));
        l_pSheet.reset();
        CloseEditing(l_module);
    }

    ASSERT_EQ(LoadInGame(), 0);
    CQDSModule& r_module = *m_game.Module();
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    const int32_t l_nAreas = r_module.m_aAreaIds.num;
    for (int32_t i = 0; i < l_nAreas; ++i) {
        ASSERT_EQ(r_module.LoadNextArea(i, l_nAreas), 0) << "area " << i;
    }
    CQDSArea* l_pArea = r_module.GetAreaByResRef(CResRef("demo_yard"));
    ASSERT_NE(l_pArea, nullptr);
    int l_nRenamed = 0;
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = GetServerTavApp()->GetGameObject(l_pArea->m_aGameObjects[i]);
        // The area's list holds object IDs of several kinds; an ID that resolves to nothing or to
        // something other than a creature gives null and is skipped.
        auto* l_pCreature = l_pObject != nullptr ? dynamic_cast<CQDSCreature*>(l_pObject->AsServerObject()) : nullptr;
        if (l_pCreature == nullptr) {
            continue;
        }
        if (std::string(l_pCreature->m_sTag.CStr()) == "GRISHNAK") {
            ++l_nRenamed;
            CTavString l_sFirst;
            l_pCreature->m_pStats->m_sFirstName.GetString(0, l_sFirst, 0, 1);
            EXPECT_STREQ(l_sFirst.CStr(), "Grishnak");
        }
    }
    // A count of 0 would mean that the tag was lost on the way or the goblin was not placed, and 2
    // that another creature took it.
    EXPECT_EQ(l_nRenamed, 1);
}

}  // namespace

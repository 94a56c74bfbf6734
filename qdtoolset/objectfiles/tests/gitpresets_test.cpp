// The sounds an area's ambience places: both rows' blueprints once each, edited presets kept only
// on the user's word, moved unedited ones placed again at the origin, and with a view the three
// undoable actions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace gitpresets_test {

// Row 1 the day ambience, row 2 the night one; "ghost" names no blueprint.
constexpr const char* kAmbientSound = R"(2DA V2.0

    LABEL   PresetInstance0  PresetInstance1  PresetInstance2  PresetInstance3  PresetInstance4  PresetInstance5  PresetInstance6  PresetInstance7
0   None    ****             ****             ****             ****             ****             ****             ****             ****
1   Forest  wind             birds            ghost            ****             ****             ****             ****             ****
2   Night   owls             wind             ****             ****             ****             ****             ****             ****
)";

class AmbientPreset : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile("ambientsound.2da", kAmbientSound));
        for (const char* l_pName : {"wind", "birds", "owls"}) {
            TQDSoundTemplate l_blueprint;
            l_blueprint.Tag = CTavString(l_pName);
            l_blueprint.TemplateResRef = CResRef(l_pName);
            l_blueprint.Sounds.push_back(CTavString(l_pName));
            l_blueprint.SetVolume(80);
            ASSERT_NE(
                l_blueprint.Save(CTavString(m_install.Path(std::string(kWorkFolder) + "/" + l_pName + ".uts").c_str())),
                0);
        }
        RescanWorkFolder();
    }
    void TearDown() override
    {
        m_pFile.reset();
        m_pArea.reset();
        qdv::test::ToolsetFixture::TearDown();
    }
    // The file of an area open in a view, with its undo stack.
    TGITFile& ViewFile()
    {
        m_pArea = std::make_unique<TArea>(nullptr, 2, 2, &m_view.SelectedTiles);
        m_view.Area = m_pArea.get();
        m_pArea->SetView(&m_view);
        m_pFile = std::make_unique<TGITFile>(&m_view, nullptr);
        m_view.GitFile = m_pFile.get();
        return *m_pFile;
    }
    // A preset of the blueprint as an earlier setting placed it.
    static TQDSoundInstance* Preset(const char* a_pName, uint8_t a_nType)
    {
        TQDSoundTemplate l_blueprint;
        l_blueprint.Load(CTavString(a_pName), kSoundResType);
        auto* l_pPreset = new TQDSoundInstance(nullptr, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        l_pPreset->GeneratedType = a_nType;
        return l_pPreset;
    }
    // (tag, generated type) of every sound, in list order.
    static std::vector<std::string> Sounds(const TGITFile& a_file)
    {
        std::vector<std::string> l_sounds;
        for (const auto& r_pSound : a_file.Sounds) {
            l_sounds.push_back(std::string(r_pSound->Tag.CStr()) + "/" + std::to_string(r_pSound->GeneratedType));
        }
        return l_sounds;
    }

    qdv::test::ScriptedPrompter m_prompter;
    // The area view is a window: the application comes before it.
    struct ApplicationFirst {
        ApplicationFirst() { qdv::test::EnsureToolsetApplication(); }
    } m_applicationFirst;
    TfrmViewerArea m_view;
    std::unique_ptr<TArea> m_pArea;
    std::unique_ptr<TGITFile> m_pFile;
};

TEST_F(AmbientPreset, ANewAreaGetsBothRowsOnceEachWithoutAQuestion)
{
    TGITFile l_file;
    l_file.AmbientSndDay = 1;
    l_file.AmbientSndNight = 2;
    EXPECT_TRUE(l_file.UpdateAmbientSoundPresets());
    // "wind" of the night row is the day's already; "ghost" is no blueprint.
    EXPECT_EQ(Sounds(l_file), (std::vector<std::string>{"wind/1", "birds/1", "owls/2"}));
    EXPECT_TRUE(m_prompter.Prompts().empty());
    // A row without names places nothing and, with no presets left to replace, changes nothing.
    TGITFile l_quiet;
    EXPECT_FALSE(l_quiet.UpdateAmbientSoundPresets());
    EXPECT_TRUE(l_quiet.Sounds.empty());
}

TEST_F(AmbientPreset, EditedPresetsGoOnlyOnNoAndMovedUneditedOnesReturnToTheOrigin)
{
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000)));
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:dialog"), 1);
    TGITFile l_file;
    l_file.AmbientSndDay = 1;
    l_file.Sounds.emplace_back(Preset("wind", 1));
    l_file.Sounds.back()->SetVolume(20);
    l_file.Sounds.emplace_back(Preset("birds", 1));
    l_file.Sounds.back()->SetPosition(5.0f, 6.0f, 0.0f);
    auto* l_pPlain = new TQDSoundInstance();
    l_pPlain->Tag = CTavString("brook");
    l_file.Sounds.emplace_back(l_pPlain);
    TQDSoundInstance* l_pEdited = l_file.Sounds[0].get();

    m_prompter.Answer(qdv::forms::Answer::kYes);
    EXPECT_TRUE(l_file.UpdateAmbientSoundPresets());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u) << "asked once, for the edited one";
    EXPECT_EQ(m_prompter.Prompts()[0].buttons, qdv::forms::Buttons::kYesNo);
    // The question is the text and "Question" the caption, not the other way round.
    EXPECT_EQ(m_prompter.Prompts()[0].sText.toStdString(), "#66902");
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption.toStdString(), "#63391");
    EXPECT_EQ(Sounds(l_file), (std::vector<std::string>{"wind/1", "brook/0", "wind/1", "birds/1"}));
    EXPECT_EQ(l_file.Sounds[0].get(), l_pEdited) << "Yes keeps it, and a fresh copy comes too";
    EXPECT_FLOAT_EQ(l_file.Sounds[3]->m_vPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(l_file.Sounds[3]->m_vPosition.y, 0.0f);

    m_prompter.Answer(qdv::forms::Answer::kNo);
    EXPECT_TRUE(l_file.UpdateAmbientSoundPresets());
    EXPECT_EQ(Sounds(l_file), (std::vector<std::string>{"brook/0", "wind/1", "birds/1"}));
}

TEST_F(AmbientPreset, WithAViewOneUndoTakesBackTheNewAndTwoMoreBringBackTheDeleted)
{
    TGITFile& r_file = ViewFile();
    r_file.AmbientSndNight = 2;
    TQDSoundInstance* l_pEdited = Preset("wind", 1);
    l_pEdited->SetVolume(10);
    r_file.InsertSoundInstance(l_pEdited, true);
    TQDSoundInstance* l_pUnedited = Preset("birds", 1);
    r_file.InsertSoundInstance(l_pUnedited, true);
    const int l_nBefore = m_pArea->UndoStack()->UndoCount();

    m_prompter.Answer(qdv::forms::Answer::kNo);
    EXPECT_TRUE(r_file.UpdateAmbientSoundPresets());
    EXPECT_EQ(Sounds(r_file), (std::vector<std::string>{"owls/2", "wind/2"}));
    EXPECT_EQ(m_pArea->UndoStack()->UndoCount(), l_nBefore + 3);
    m_pArea->Undo();
    EXPECT_TRUE(r_file.Sounds.empty());
    m_pArea->Undo();
    EXPECT_EQ(r_file.Sounds.size(), 1u);
    EXPECT_EQ(r_file.Sounds[0].get(), l_pUnedited);
    m_pArea->Undo();
    ASSERT_EQ(r_file.Sounds.size(), 2u);
    EXPECT_EQ(r_file.Sounds[1].get(), l_pEdited);
}

}  // namespace gitpresets_test

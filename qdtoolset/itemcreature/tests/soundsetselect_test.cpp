// The voices of "SOUNDSET" as the creature sheet reads them, and the voice picker: its filters,
// its list, and the preview the sound device plays for each click.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../../libsource/sound/tests/fakesounddevice.h"
#include "creaturesheetfixture.h"
#include "qdtoolset/soundsetselect.h"
#include "sound/tavsound.h"
#include "testsupport/ssfwriter.h"
#include "testsupport/wavewriter.h"

namespace qdv::test {
namespace {

// Rows: 0 male type 0, 1 female type 0 (its own set), 2 female type 1, 3 male type 1, 4 and 5
// without a name (STRREF 0 and -1), 6 female type 1 named like row 0, 306 a voice of an expansion
// this installation lacks. Names are "#" and the STRREF.
class VoiceSet : public CreatureSheetFixture {
protected:
    void SetUp() override
    {
        CreatureSheetFixture::SetUp();
        std::string l_sRows = "0 Deep vs_a 9600 0 0\n1 High vs_f 9601 1 0\n2 Shrill vs_a 9602 1 1\n"
                              "3 Low vs_a 9603 0 1\n4 Zero vs_a 0 0 0\n5 Minus vs_a -1 0 0\n6 Twin vs_a 9600 1 1\n";
        for (int r = 7; r < 306; ++r) {
            l_sRows += std::to_string(r) + " **** **** **** **** ****\n";
        }
        l_sRows += "306 Expansion vs_a 9606 0 0\n";
        ASSERT_TRUE(WriteWorkFile("soundset.2da", CreatureTwoDA("LABEL RESREF STRREF GENDER TYPE", l_sRows)));
        ASSERT_TRUE(WriteWorkFile("soundsettype.2da",
                                  CreatureTwoDA("LABEL STRREF", "0 Player 9700\n1 Monster 9701\n2 Unnamed 0\n")));
        RescanWorkFolder();
    }
    static std::vector<std::string> Labels(const VoiceSetFile& a_file)
    {
        std::vector<std::string> l_labels;
        for (int32_t p = 0; p < a_file.GetCount(); ++p) {
            l_labels.emplace_back(a_file.GetEntry(p)->Label.CStr());
        }
        return l_labels;
    }
};

TEST_F(VoiceSet, OnlyNamedUsableRowsLoadAndTheFilterSelectsByGenderAndType)
{
    VoiceSetFile l_file;
    l_file.Load();
    EXPECT_EQ(Labels(l_file), (std::vector<std::string>{"#9600", "#9601", "#9602", "#9603", "#9600"}));
    for (int32_t l_nRow : {4, 5, 306, 7}) {
        EXPECT_EQ(l_file.GetEntryByRow(l_nRow, true), nullptr) << l_nRow;
    }
    ASSERT_NE(l_file.GetEntryByRow(3, true), nullptr);
    EXPECT_EQ(std::string(l_file.GetEntryByRow(3, true)->ResRef.GetResRefStr().CStr()), "vs_a");
    VoiceSetFilter l_female;
    l_female.SetGender(1);
    l_female.SetType(1);
    EXPECT_EQ(l_file.SetFilter(l_female), 5);
    EXPECT_EQ(Labels(l_file), (std::vector<std::string>{"#9602", "#9600"}));
    // By position and by row within the filter.
    EXPECT_EQ(l_file.GetEntryByRow(1, false)->Row, 6);
    EXPECT_EQ(l_file.GetEntryByRow(0, true), nullptr);
}

TEST_F(VoiceSet, FindRowByLabelAnswersTheFirstRowAndLeavesTheFilterAsItWas)
{
    VoiceSetFile l_file;
    l_file.Load();
    VoiceSetFilter l_female;
    l_female.SetGender(1);
    l_female.SetType(1);
    l_file.SetFilter(l_female);
    EXPECT_EQ(l_file.FindRowByLabel(CTavString("#9600"), false), 6);
    EXPECT_EQ(l_file.FindRowByLabel(CTavString("#9600"), true), 0);
    EXPECT_EQ(l_file.GetCount(), 2);
    EXPECT_EQ(l_file.FindRowByLabel(CTavString("#9603"), true), 3);
    EXPECT_EQ(l_file.GetCount(), 2);
    // Not found, with and without the flag: the filter is back as well.
    EXPECT_EQ(l_file.FindRowByLabel(CTavString("#9999"), true), -1);
    EXPECT_EQ(l_file.FindRowByLabel(CTavString("#9603"), false), -1);
    EXPECT_EQ(Labels(l_file), (std::vector<std::string>{"#9602", "#9600"}));
}

class SoundSetSelect : public VoiceSet {
protected:
    void SetUp() override
    {
        VoiceSet::SetUp();
        // Each wave a length of its own, so that the device tells them apart by their bytes.
        const std::map<std::string, uint32_t> l_waves = {
            {"snd_b", 1000}, {"snd_c", 1100}, {"snd_d", 1200}, {"snd_e", 1300}, {"snd_f", 1400}};
        for (const auto& [l_sName, l_nFrames] : l_waves) {
            ASSERT_TRUE(WriteWorkFile(l_sName + ".wav",
                                      BuildPcmWave(1, 22050, 16, SineSamples(l_nFrames, 1, 22050, 440.0, 8000.0))));
            m_names[l_nFrames * 2] = l_sName;
        }
        // vs_a: 34 empty, 35 snd_b, 40 snd_c, 41 a sound that does not exist, 48 snd_d; after the
        // wrap 0 and 1 empty, 2 snd_e. vs_f: 34 snd_f.
        std::vector<SsfLine> l_a(49);
        l_a[35].sound = "snd_b";
        l_a[40].sound = "snd_c";
        l_a[41].sound = "snd_none";
        l_a[48].sound = "snd_d";
        l_a[2].sound = "snd_e";
        ASSERT_TRUE(WriteWorkFile("vs_a.ssf", SoundSetFileBytes(l_a)));
        std::vector<SsfLine> l_f(49);
        l_f[34].sound = "snd_f";
        ASSERT_TRUE(WriteWorkFile("vs_f.ssf", SoundSetFileBytes(l_f)));
        RescanWorkFolder();
        m_pWorld = std::make_shared<FakeWorld>();
        m_pSound = std::make_unique<CTavSound>(8, 8, CTavString("Fast 2D Positional Audio"),
                                               std::make_unique<FakeDevice>(m_pWorld));
        g_pTavSound = m_pSound.get();
    }
    void TearDown() override
    {
        m_pPicker.reset();
        g_pTavSound = nullptr;
        m_pSound.reset();
        VoiceSet::TearDown();
    }
    TdlgSoundSetSelect& Picker()
    {
        if (m_pPicker == nullptr) {
            m_pPicker = std::make_unique<TdlgSoundSetSelect>(nullptr);
            m_pPicker->show();
        }
        return *m_pPicker;
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> l_names;
        for (int i = 0; i < Picker().lbStrRefs->count(); ++i) {
            l_names.push_back(Picker().lbStrRefs->item(i)->text().toStdString());
        }
        return l_names;
    }
    // Clicks the name in the list; the wave the device plays then ("" for none).
    std::string Click(const char* a_pName)
    {
        QListWidget* l_pList = Picker().lbStrRefs;
        const QList<QListWidgetItem*> l_items = l_pList->findItems(QString::fromLatin1(a_pName), Qt::MatchExactly);
        EXPECT_FALSE(l_items.isEmpty()) << a_pName;
        if (l_items.isEmpty()) {
            return "?";
        }
        QTest::mouseClick(l_pList->viewport(), Qt::LeftButton, {}, l_pList->visualItemRect(l_items.front()).center());
        std::string l_sPlayed;
        for (const auto& l_pState : m_pWorld->m_samples2D) {
            if (l_pState->m_bAlive && l_pState->m_bPlaying) {
                EXPECT_TRUE(l_sPlayed.empty()) << "one sound at a time";
                l_sPlayed = m_names[l_pState->m_pcm.m_nBytes];
            }
        }
        return l_sPlayed;
    }

    std::map<uint32_t, std::string> m_names;
    std::shared_ptr<FakeWorld> m_pWorld;
    std::unique_ptr<CTavSound> m_pSound;
    std::unique_ptr<TdlgSoundSetSelect> m_pPicker;
};

TEST_F(SoundSetSelect, TheRadiosAndTheTypeFilterTheSortedList)
{
    TdlgSoundSetSelect& r_picker = Picker();
    ASSERT_EQ(r_picker.cbTypes->count(), 3);
    EXPECT_EQ(r_picker.cbTypes->itemData(0).toInt(), -1);
    EXPECT_EQ(r_picker.cbTypes->itemText(1), QStringLiteral("#9700"));
    EXPECT_TRUE(r_picker.rbMaleFemale->isChecked());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"#9600", "#9600", "#9601", "#9602", "#9603"}));
    QTest::mouseClick(r_picker.rbFemale, Qt::LeftButton);
    r_picker.cbTypes->setCurrentIndex(2);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"#9600", "#9602"}));
    QTest::mouseClick(r_picker.rbMale, Qt::LeftButton);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"#9603"}));
    EXPECT_EQ(r_picker.GetSelectedName(), QString());
    r_picker.lbStrRefs->setCurrentRow(0);
    EXPECT_EQ(r_picker.GetSelectedName(), QStringLiteral("#9603"));
}

TEST_F(SoundSetSelect, ClicksPlayFromEntryThirtyFourOnWrapAfterFortyEightAndRestartForAnotherName)
{
    Picker().cbTypes->setCurrentIndex(1);  // type 0: rows 0 and 1
    ASSERT_EQ(Listed(), (std::vector<std::string>{"#9600", "#9601"}));
    EXPECT_EQ(Click("#9600"), "snd_b");  // 34 is empty
    EXPECT_EQ(Click("#9600"), "snd_c");
    // 41 names no wave: nothing plays, and the next click goes on from there.
    EXPECT_EQ(Click("#9600"), "");
    EXPECT_EQ(Click("#9600"), "snd_d");
    EXPECT_EQ(Click("#9600"), "snd_e");  // 48, then 0 and 1 empty
    EXPECT_EQ(Click("#9601"), "snd_f");
    EXPECT_EQ(Click("#9600"), "snd_b");
}

TEST_F(SoundSetSelect, ASetWithoutSoundsEndsWithinItsTriesAndAMissingFileTriesAgainNextTime)
{
    std::vector<SsfLine> l_silent(49);
    ASSERT_TRUE(WriteWorkFile("vs_f.ssf", SoundSetFileBytes(l_silent)));
    RescanWorkFolder();
    Picker().cbTypes->setCurrentIndex(1);
    EXPECT_EQ(Click("#9601"), "");
    EXPECT_GE(Picker().EntryIndex, 0);
    EXPECT_LE(Picker().EntryIndex, TdlgSoundSetSelect::kLastEntry);
    // Row 0's set is gone: nothing plays and no set counts as read.
    std::error_code l_error;
    ASSERT_TRUE(std::filesystem::remove(WorkPath("vs_a.ssf"), l_error));
    RescanWorkFolder();
    EXPECT_EQ(Click("#9600"), "");
    EXPECT_EQ(Picker().LoadedSet, -1);
}

TEST_F(SoundSetSelect, WithoutTheSoundSystemAClickPlaysNothing)
{
    g_pTavSound = nullptr;
    Picker().cbTypes->setCurrentIndex(1);
    EXPECT_EQ(Click("#9600"), "");
    EXPECT_EQ(Picker().Preview, nullptr);
    EXPECT_EQ(Picker().LoadedSet, -1);
}

}  // namespace
}  // namespace qdv::test

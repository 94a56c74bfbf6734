// The updater's string table and languages: blocks by language, the fonts of the double-byte
// languages, the language names and the debug setting's return to English.
#include <gtest/gtest.h>

#include "patcherfixture.h"
#include "qdpatcher/stringtable.h"

namespace updater_texts_test {

using qdv::patcher::LoadString;

// A font finder that answers one family, or none.
class FixedFontFinder : public qdv::patcher::FontFinder {
public:
    // Installs itself while it is constructed. m_pOld comes after m_sFamily in the class, so the
    // family is already stored when Install hands back the finder that was in place before.
    explicit FixedFontFinder(QString a_sFamily) : m_sFamily(std::move(a_sFamily)), m_pOld(Install(this)) {}
    // Puts back the earlier finder, so finders can be nested as long as they are destroyed in the
    // reverse order of their construction, as locals of one scope are.
    ~FixedFontFinder() override { Install(m_pOld); }
    QString FindFamily(QFontDatabase::WritingSystem) override { return m_sFamily; }

private:
    QString m_sFamily;
    FontFinder* m_pOld;
};

class UpdaterTexts : public qdv::test::PatcherTest {};

TEST_F(UpdaterTexts, EveryBlockHoldsTheSameTextsAndNamesNoOutsideProduct)
{
    // Each block starts 200 after the one before and holds the texts 0 to 158. Number 159 must be
    // empty, so a text added to one block alone fails here.
    for (int l_nBase : {2000, 2200, 2400, 2600, 2800, 3000, 3200, 3400}) {
        for (int l_nId = 0; l_nId <= 158; ++l_nId) {
            EXPECT_FALSE(LoadString(l_nBase + l_nId).isEmpty()) << l_nBase + l_nId;
        }
        EXPECT_TRUE(LoadString(l_nBase + 159).isEmpty()) << l_nBase;
    }
    EXPECT_EQ(LoadString(103), QStringLiteral("Socket initialization failed."));
    // Text 135 of the first block and of the block at 3400 is the same: 2000 + 135 and 2000 + 1400
    // + 135.
    EXPECT_EQ(LoadString(2135), LoadString(3535));
    EXPECT_EQ(LoadString(2153), QStringLiteral("The new package \"<filename>\" has been installed."));
    // The Korean block lies 1000 above the English one, so 3002 is the counterpart of 2002.
    EXPECT_EQ(LoadString(3002), QString::fromUtf8("취소"));
    EXPECT_EQ(LoadString(3403), QString::fromUtf8("アップデート"));
    for (size_t l_n = 0; l_n < qdv::patcher::kStringTableSize; ++l_n) {
        const QString l_sText = QString::fromUtf8(qdv::patcher::kStringTable[l_n].pText);
        for (const char* l_pOutside : {"Patchw32", "RTPatch", "Rtpatch", "rtpatch", "Unzip32", "unzip32", "Windows"}) {
            EXPECT_FALSE(l_sText.contains(QLatin1String(l_pOutside))) << l_sText.toStdString();
        }
    }
}

TEST_F(UpdaterTexts, ItalianAndSpanishUseTheirBlocks)
{
    // The offsets do not follow the language numbers: 3 gives 800 and 4 gives 600. Text(2003)
    // therefore reads 2803 after this call.
    m_pUpdater->ChooseDisplay(3);
    EXPECT_EQ(m_pUpdater->StringOffset(), 800);
    EXPECT_EQ(m_pUpdater->Text(2003), LoadString(2803));
    m_pUpdater->ChooseDisplay(4);
    EXPECT_EQ(m_pUpdater->StringOffset(), 600);
}

TEST_F(UpdaterTexts, KoreanWithoutAFontFallsBackToEnglish)
{
    // An empty family stands for a system without a Korean font, which makes ChooseDisplay drop
    // the offset of 1000 back to 0.
    FixedFontFinder l_none{QString()};
    const qdv::patcher::Display l_display = m_pUpdater->ChooseDisplay(128);
    EXPECT_EQ(l_display.nOffset, 0);
    EXPECT_EQ(m_pUpdater->Text(2002), QStringLiteral("Cancel"));
    // Covers l_none until the end of the test. It is destroyed first and reinstalls l_none, which
    // then reinstalls the finder from before the test.
    FixedFontFinder l_one{QStringLiteral("Fixture Gothic")};
    EXPECT_EQ(m_pUpdater->ChooseDisplay(128).nOffset, 1000);
    EXPECT_EQ(m_pUpdater->Text(2002), QString::fromUtf8("취소"));
}

TEST_F(UpdaterTexts, JapaneseShowsTheThreeButtonWordsInTheFoundFamily)
{
    FixedFontFinder l_one{QStringLiteral("Fixture Mincho")};
    MakeInstallation(131);
    m_pUpdater->Log().SetDebugMode(true);
    Dialog().OnInitDialog();
    ASSERT_FALSE(Dialog().IsClosed());
    EXPECT_EQ(m_pUpdater->StringOffset(), 1400);
    EXPECT_EQ(Dialog().UpdateButton()->text(), QString::fromUtf8("アップデート"));
    EXPECT_EQ(Dialog().CancelButton()->text(), QString::fromUtf8("終了"));
    EXPECT_EQ(Dialog().UpdateButton()->font().family(), QStringLiteral("Fixture Mincho"));
    EXPECT_EQ(Dialog().CancelButton()->font().family(), QStringLiteral("Fixture Mincho"));
    // The same button changes its word with the state: it reads as close after the dialog's start
    // and as cancel in state 1.
    Dialog().SetButtonState(1);
    EXPECT_EQ(Dialog().CancelButton()->text(), QString::fromUtf8("キャンセル"));
}

TEST_F(UpdaterTexts, AnUnknownLanguageIsLoggedAndHasNoName)
{
    Dialog();
    m_pUpdater->Log().SetDebugMode(true);
    EXPECT_TRUE(m_pUpdater->GetLanguageName(7).isEmpty());
    const auto l_lines = PaneLines();
    ASSERT_EQ(l_lines.size(), 1u);
    EXPECT_EQ(l_lines[0].first, QStringLiteral("Unknown language Type: 7"));
    EXPECT_EQ(l_lines[0].second, QColor(255, 0, 0));
    EXPECT_EQ(m_pUpdater->GetLanguageName(131), QStringLiteral("Japanese"));
    EXPECT_EQ(m_pUpdater->GetLanguageName(4), QStringLiteral("Spanish"));
}

TEST_F(UpdaterTexts, ABetaInstallationNamesEveryLanguageBeta)
{
    // A qdgame file without a qdclient beside it is what counts as a beta installation. ChooseKeys
    // must run after the file exists, because it stores the answer that GetLanguageName uses.
    ASSERT_TRUE(m_install.WriteFile("qdgame", "game"));
    m_pUpdater->ChooseKeys();
    // 7 is in no language row, yet it also gives "beta", because the beta check comes before the
    // look-up.
    for (uint32_t l_nLanguage : {0u, 2u, 131u, 7u}) {
        EXPECT_EQ(m_pUpdater->GetLanguageName(l_nLanguage), QStringLiteral("beta")) << l_nLanguage;
    }
}

TEST_F(UpdaterTexts, DebugSettingOneGivesEnglishFromThenOn)
{
    m_pUpdater->ChooseDisplay(1);
    EXPECT_EQ(m_pUpdater->StringOffset(), 200);
    // The value has to be there before CreateSettings runs, which writes its default of "0" only
    // when the setting is missing.
    ASSERT_TRUE(qdv::patcher::WriteRegistryString(m_pUpdater->SettingsKey(), "Debug", "1"));
    m_pUpdater->CreateSettings();
    EXPECT_EQ(m_pUpdater->StringOffset(), 0);
    EXPECT_TRUE(m_pUpdater->Log().DebugMode());
    // "2" is debug mode alone.
    m_pUpdater->ChooseDisplay(1);
    // Debug mode is still on from the first half, so it is switched off here; otherwise the last
    // expectation would hold without "2" having done anything.
    m_pUpdater->Log().SetDebugMode(false);
    ASSERT_TRUE(qdv::patcher::WriteRegistryString(m_pUpdater->SettingsKey(), "Debug", "2"));
    m_pUpdater->CreateSettings();
    EXPECT_EQ(m_pUpdater->StringOffset(), 200);
    EXPECT_TRUE(m_pUpdater->Log().DebugMode());
}

}  // namespace updater_texts_test

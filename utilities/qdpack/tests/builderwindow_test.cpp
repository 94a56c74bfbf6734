/*
 * Drives the builder's window and checks its placement, recent files, title, menu language and its
 * Escape and Enter keys. Make() builds the window on the test installation; what one window leaves
 * for the next passes through utils/qdpackmaker.ini. Answers to prompts are queued in m_prompter
 * before the action that raises them, and the prompts shown are compared afterwards by text.
 */
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <ostream>

#include "builderfixture.h"
#include "platform/ini.h"

namespace {

using namespace qdpack_test;
using qdv::forms::Answer;

class BuilderWindowTest : public BuilderTest {
protected:
    // Needs Make() first, since it measures the current window with its frame. QRect::center()
    // rounds down: on a work area 1920 wide starting at 0 the centre is 959, so a frame 400 wide
    // belongs at x = 759.
    QPoint Centred() const
    {
        const QRect l_work = QGuiApplication::primaryScreen()->availableGeometry();
        return l_work.center() - QPoint(m_pDialog->frameGeometry().width() / 2, m_pDialog->frameGeometry().height() / 2);
    }
};

TEST_F(BuilderWindowTest, PlacementIsSeededKeptAndCentredWhenOffTheWorkArea)
{
    Make();
    // Opening the window without an ini file writes this skeleton. Its empty placement values lead
    // to the centred position checked next.
    EXPECT_EQ(Read("utils/qdpackmaker.ini"),
              "[Application]\nTop=\nLeft=\nBottom=\nRight=\n[Recent Files]\nMRU0=\nMRU1=\nMRU2=\nMRU3=\n");
    EXPECT_EQ(m_pDialog->pos(), Centred());
    m_pDialog->move(40, 50);
    // Exit() has to store the position here: the next Make() constructs the new window before the
    // old one is destroyed, so nothing saved in a destructor would arrive in time.
    m_pDialog->Exit();
    EXPECT_TRUE(m_prompter.Prompts().empty());
    Make();
    EXPECT_EQ(m_pDialog->pos(), QPoint(40, 50));
    // A smaller screen than the one the window was on.
    ASSERT_TRUE(qdv::ini::WriteValue(Path("utils/qdpackmaker.ini"), "Application", "Right", "100000"));
    // Left and Top still hold the stored 40 and 50, but a right edge of 100000 lies outside the
    // work area, so the whole placement is dropped.
    Make();
    EXPECT_EQ(m_pDialog->pos(), Centred());
}

TEST_F(BuilderWindowTest, OpeningRecentEntryThreeMovesItFirst)
{
    QStringList l_lists;
    for (const char* l_pName : {"one", "two", "three", "four"}) {
        const std::string l_sList = Put(std::string("lists/") + l_pName + ".nrl", "");
        l_lists << QString::fromStdString(l_sList);
        ASSERT_TRUE(qdv::ini::WriteValue(Path("utils/qdpackmaker.ini"), "Recent Files",
                                         "MRU" + std::to_string(l_lists.size() - 1), l_sList));
    }
    auto& l_dialog = Make();
    // Emitted by hand because the menu is never opened; the recent entries are looked up only
    // after it.
    emit l_dialog.FileMenu()->aboutToShow();
    ASSERT_NE(l_dialog.Action(qdv::pack::kCmdRecent3), nullptr);
    EXPECT_EQ(l_dialog.Action(qdv::pack::kCmdRecent3)->text(), l_lists[2]);
    l_dialog.Action(qdv::pack::kCmdRecent3)->trigger();
    // The chosen entry moves to the front and the others keep their order: one, two, three, four
    // becomes three, one, two, four.
    EXPECT_EQ(l_dialog.RecentFiles(), (QStringList{l_lists[2], l_lists[0], l_lists[1], l_lists[3]}));
    std::string l_sFirst;
    ASSERT_TRUE(qdv::ini::ReadValue(Path("utils/qdpackmaker.ini"), "Recent Files", "MRU0", l_sFirst));
    EXPECT_EQ(QString::fromStdString(l_sFirst), l_lists[2]);
    EXPECT_EQ(l_dialog.NameBox()->text(), QStringLiteral("three"));
}

TEST_F(BuilderWindowTest, TitleNamesTheListUpToItsFirstDotAndMarksChanges)
{
    auto& l_dialog = Make();
    EXPECT_EQ(l_dialog.windowTitle(), English(2003));
    EXPECT_FALSE(l_dialog.Action(qdv::pack::kCmdBuild)->isEnabled());
    Drop({QString::fromStdString(Put("content/a.hak", "hak"))});
    EXPECT_TRUE(l_dialog.Action(qdv::pack::kCmdBuild)->isEnabled());
    // The title cuts the name at the first dot and ends it with .nrl, so pack.old.nrl is shown as
    // pack.nrl.
    m_prompter.AnswerFiles({QPath("utils/pack.old.nrl")});
    l_dialog.SaveListAs();
    EXPECT_EQ(l_dialog.windowTitle(), QStringLiteral("Quarrydeep Vigil Content Installer Creator - pack.nrl"));
    Drop({QString::fromStdString(Put("content/b.hak", "hak"))});
    EXPECT_EQ(l_dialog.windowTitle(), QStringLiteral("Quarrydeep Vigil Content Installer Creator - pack.nrl *"));
}

struct LanguageCase {
    const char* pName;
    int nLanguage;
    // Added to the number of an English string to reach the same string in the language's block.
    int nOffset;
    const char* pResource;
};
// GoogleTest finds this overload by argument type and prints the case's name in its messages.
void PrintTo(const LanguageCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class BuilderWindowLanguage : public BuilderWindowTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(BuilderWindowLanguage, MenusComeFromTheLanguagesBlock)
{
    // Replaces the 0 that the fixture's constructor registered, so it must come before Make().
    Register(GetParam().nLanguage);
    auto& l_dialog = Make();
    EXPECT_EQ(l_dialog.LanguageOffset(), GetParam().nOffset);
    EXPECT_EQ(l_dialog.ResourceMenu()->title(), QString::fromUtf8(GetParam().pResource));
    // For Italian this is string 2094 + 800 = 2894; Japanese has offset 0 here and shows the
    // English text.
    EXPECT_EQ(l_dialog.Action(qdv::pack::kCmdAdd)->text(),
              qdv::pack::LoadBuilderString(2094 + GetParam().nOffset));
}

INSTANTIATE_TEST_SUITE_P(Values, BuilderWindowLanguage,
                         ::testing::Values(LanguageCase{"Italian", 3, 800, "Risorsa"},
                                           LanguageCase{"Spanish", 4, 600, "Recurso"},
                                           LanguageCase{"Japanese", 131, 0, "Resource"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& a_info) {
                             // Becomes part of the test's name, so each pName must be unique and
                             // made of letters, digits or underscores.
                             return std::string(a_info.param.pName);
                         });

TEST_F(BuilderWindowTest, MissingStubIsNamedAtStart)
{
    // The fixture has already installed the stub, so it is removed before the window is built and
    // looks for it.
    std::filesystem::remove(Path("utils/qdsfx"));
    Make();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, English(2077, QPath("utils/qdsfx")));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, English(2062));
}

TEST_F(BuilderWindowTest, EscapeAsksAboutUnsavedChanges)
{
    auto& l_dialog = Make();
    l_dialog.show();
    Drop({QString::fromStdString(Put("content/a.hak", "hak"))});
    // Cancel keeps the window open with its list; the No queued further down lets the second
    // Escape close it.
    m_prompter.Answer(Answer::kCancel);
    QTest::keyClick(&l_dialog, Qt::Key_Escape);
    EXPECT_EQ(Texts(), QStringList{English(2034)});
    EXPECT_TRUE(l_dialog.isVisible());
    m_prompter.Answer(Answer::kNo);
    QTest::keyClick(&l_dialog, Qt::Key_Escape);
    EXPECT_FALSE(l_dialog.isVisible());
}

TEST_F(BuilderWindowTest, EnterInTheNameBoxBuilds)
{
    auto& l_dialog = Make();
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    Drop({QString::fromStdString(Put("content/a.hak", "hak"))});
    QTest::keyClicks(l_dialog.NameBox(), QStringLiteral("pack"));
    QTest::keyClick(l_dialog.NameBox(), Qt::Key_Return);
    // The bare name typed in the box is completed to a .run file in utils.
    EXPECT_EQ(Texts(), QStringList{English(2057, QPath("utils/pack.run"))});
}

}  // namespace

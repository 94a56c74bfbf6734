// The test driver's command file: what each line reads as, the lines it refuses with their
// reasons, and the bounds of the file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/clientautoplay.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "testsupport/fontwriter.h"
#include "testsupport/tempinstall.h"

namespace {

// A command line that ParseLine must refuse, with a piece of the message it has to give.
struct RefusedLine {
    std::string name;
    std::string line;
    // Needs to be only a part of the message, so a case can name the decisive words and leave the
    // rest free.
    std::string reason;
};

void PrintTo(const RefusedLine& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class RefusedAutoplayLine : public ::testing::TestWithParam<RefusedLine> {};

// The return value and the message are checked together: a refusal with the wrong reason fails as
// well.
TEST_P(RefusedAutoplayLine, SaysWhy)
{
    CQDClientAutoplayCommand l_command;
    std::string l_sError;
    EXPECT_FALSE(CQDClientAutoplay::ParseLine(GetParam().line, l_command, l_sError));
    EXPECT_NE(l_sError.find(GetParam().reason), std::string::npos) << l_sError;
}

// A number has to fill its whole word, so "10ms" and "5,5" are refused, and "nan" is no number
// here although the C library's conversion takes it. Pixels, keys, characters and waiting times
// must also be whole and lie between 0 and 65535, which shuts out 1.5, -5 and 70000. Names may not
// hold path characters and end at 64, so the case uses 65. Words after a complete command are an
// error, not ignored. A distance or a field of view of 0 is refused too.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedAutoplayLine,
    ::testing::Values(RefusedLine{"UnknownCommand", "jump 1 2", "unknown command \"jump\""},
                      RefusedLine{"WordForANumber", "walk 5 fifteen", "walk needs 2 numbers, not \"fifteen\""},
                      RefusedLine{"MissingNumber", "walk 5", "walk needs 2 numbers"},
                      RefusedLine{"NumberWithTrailingText", "wait 10ms", "wait needs 1 numbers"},
                      RefusedLine{"ExtraWord", "quit now", "quit takes nothing after"},
                      RefusedLine{"CommaDecimal", "walk 5,5 1", "walk needs 2 numbers"},
                      RefusedLine{"NotANumberAtAll", "walk nan 1", "walk needs 2 numbers"},
                      RefusedLine{"NegativeWait", "wait -5", "whole numbers from 0 to 65535"},
                      RefusedLine{"FractionalPixel", "pick 1.5 2", "whole numbers"},
                      RefusedLine{"ShotNameWithPath", "shot ../x 640 480", "plain file name"},
                      RefusedLine{"ShotWithoutName", "shot", "plain file name"},
                      RefusedLine{"FlatFieldOfView", "camera 1 2 3 0 0 0", "field of view"},
                      RefusedLine{"ClickWithAMiddleButton", "click 1 2 middle", "\"left\" or \"right\", not \"middle\""},
                      RefusedLine{"ClickWithTwoButtons", "click 1 2 left right", "takes nothing after"},
                      RefusedLine{"NegativePointer", "move -1 2", "whole numbers from 0 to 65535"},
                      RefusedLine{"KeyHeldHalfway", "key 5 0.5", "whole numbers"},
                      RefusedLine{"KeyValueBeyondUp", "key 5 2", "the value 1 (down) or 0 (up)"},
                      RefusedLine{"KeyWithoutValue", "key 5", "key needs 2 numbers"},
                      RefusedLine{"CharWithoutCode", "char", "char needs 1 number"},
                      RefusedLine{"GoldWithoutAmount", "wait-gold", "wait-gold needs 1 number"},
                      RefusedLine{"FractionalChar", "char 27.5", "whole numbers"},
                      RefusedLine{"CharBeyondCodes", "char 70000", "whole numbers from 0 to 65535"},
                      RefusedLine{"WaitForNoPanel", "wait-panel", "wait-panel needs a panel name"},
                      RefusedLine{"PanelNameWithPath", "report ../options", "report needs a panel name"},
                      RefusedLine{"PanelNameTooLong", "report " + std::string(65, 'p'), "at most 64"},
                      RefusedLine{"PressWithoutTag", "press options_main", "needs a panel name and a control tag"},
                      RefusedLine{"PressTagWithPunctuation", "press options_main BTN.OK", "control tag"},
                      RefusedLine{"PressWithAThirdName", "press options_main BTN_OK now",
                                  "press takes nothing after its names, not \"now\""},
                      RefusedLine{"ReportWithANumber", "report options_main 3", "takes nothing after its names"},
                      RefusedLine{"ClickOnNothing", "click-on", "click-on needs a name"},
                      RefusedLine{"ClickOnWithAMiddleButton", "click-on Grub middle",
                                  "click-on takes the button \"left\" or \"right\", not \"middle\""},
                      RefusedLine{"RightClickNamingAButton", "rclick 1 2 left", "takes nothing after its numbers"},
                      RefusedLine{"ClickTextWithoutWords", "click-text PNL_DIALOG", "needs a panel name and words"},
                      RefusedLine{"WaitTextWordsWithAQuote", "wait-text pre_playmod Module:\"x", "needs a panel name and words"},
                      RefusedLine{"WaitTextPanelWithAColon", "wait-text pre:playmod Module", "needs a panel name and words"},
                      RefusedLine{"WaitBesideWithoutValue", "wait-beside pnl_chrsht Dexterity",
                                  "wait-beside needs a panel name, words and a value"},
                      RefusedLine{"DragItemWithoutGrid", "drag-item Green_Gem", "needs an item and a grid"},
                      RefusedLine{"WaitNearWithoutDistance", "wait-near Old_Tam", "wait-near needs 1 numbers"},
                      RefusedLine{"WaitNearNoDistance", "wait-near Old_Tam 0", "a distance above 0"},
                      RefusedLine{"WaitAtNegativeDistance", "wait-at 5 5 -1", "a distance above 0"},
                      RefusedLine{"StateWithAWord", "state now", "takes nothing after its word"}),
    [](const ::testing::TestParamInfo<RefusedLine>& r_info) { return r_info.param.name; });

// One file holds everything a line may look like: a comment, a Windows line end, an empty line,
// blanks around a command and a last line without a break.
TEST(AutoplayFile, ReadsCommandsInOrderSkippingCommentsAndBlankLines)
{
    qdv::test::TempInstall l_install;
    // The file has 14 lines. The comment and the empty line give no command, which leaves the 12
    // expected below.
    ASSERT_TRUE(l_install.WriteFile("run.txt", "# the yard\r\nwait-area\n\n  camera 15 15 45 0 0 60  \nwalk 5 15\n"
                                               "shot yard 640 480\npick 320 240\nwait 1e3\nmove 10 20\n"
                                               "click 30 40\nclick 50 60 right\nkey 5 1\nchar 27\nquit"));
    CQDClientAutoplay l_autoplay;
    std::string l_sError;
    ASSERT_TRUE(l_autoplay.Load(l_install.Path("run.txt"), l_sError)) << l_sError;
    const auto& r_commands = l_autoplay.GetCommands();
    ASSERT_EQ(r_commands.size(), 12u);
    EXPECT_EQ(r_commands[0].m_eKind, CQDClientAutoplayCommand::kWaitArea);
    EXPECT_EQ(r_commands[1].m_eKind, CQDClientAutoplayCommand::kCamera);
    // The numbers keep the order of the line, so "camera 15 15 45 0 0 60" has 45 at index 2 and 60
    // at index 5.
    EXPECT_EQ(r_commands[1].m_afValues[2], 45.0f);
    EXPECT_EQ(r_commands[1].m_afValues[5], 60.0f);
    EXPECT_EQ(r_commands[1].m_nLine, 4);
    // The name goes to its own field and takes no place among the numbers, so the 480 of "shot
    // yard 640 480" is at index 1.
    EXPECT_EQ(r_commands[3].m_sName, "yard");
    EXPECT_EQ(r_commands[3].m_afValues[1], 480.0f);
    // An exponent is allowed as long as the value comes out whole: 1e3 reads as 1000.
    EXPECT_EQ(r_commands[5].m_afValues[0], 1000.0f);
    EXPECT_EQ(r_commands[6].m_eKind, CQDClientAutoplayCommand::kMove);
    EXPECT_EQ(r_commands[6].m_afValues[1], 20.0f);
    EXPECT_EQ(r_commands[7].m_eKind, CQDClientAutoplayCommand::kClick);
    EXPECT_FALSE(r_commands[7].m_bRight) << "a click without a button is the left button's";
    EXPECT_TRUE(r_commands[8].m_bRight);
    EXPECT_EQ(r_commands[8].m_afValues[0], 50.0f);
    EXPECT_EQ(r_commands[9].m_eKind, CQDClientAutoplayCommand::kKey);
    EXPECT_EQ(r_commands[9].m_afValues[0], 5.0f);
    EXPECT_EQ(r_commands[9].m_afValues[1], 1.0f);
    EXPECT_EQ(r_commands[10].m_eKind, CQDClientAutoplayCommand::kChar);
    EXPECT_EQ(r_commands[10].m_afValues[0], 27.0f);
    EXPECT_EQ(r_commands[11].m_eKind, CQDClientAutoplayCommand::kQuit);
}

// A command line that takes names, with the kind and the names expected from it.
struct PanelLine {
    std::string name;
    std::string line;
    CQDClientAutoplayCommand::Kind kind;
    std::string panel;
    // The second name or the words of the line; empty for commands that take only one name.
    std::string tag;
};

void PrintTo(const PanelLine& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class PanelAutoplayLine : public ::testing::TestWithParam<PanelLine> {};

// Names are compared exactly, so a change of case or a lost underscore fails.
TEST_P(PanelAutoplayLine, ReadsItsNames)
{
    CQDClientAutoplayCommand l_command;
    std::string l_sError;
    ASSERT_TRUE(CQDClientAutoplay::ParseLine(GetParam().line, l_command, l_sError)) << l_sError;
    EXPECT_EQ(l_command.m_eKind, GetParam().kind);
    EXPECT_EQ(l_command.m_sName, GetParam().panel);
    EXPECT_EQ(l_command.m_sTag, GetParam().tag);
}

// Several blanks between words count as one, as "press  options_main   BTN_Ok-2" shows. Case is
// kept in panel names and tags alike. The underscore in Thank_you stays as typed, since ParseLine
// does not turn it into a blank. For wait-beside only the panel and the words are compared; the 16
// has no field in this table.
INSTANTIATE_TEST_SUITE_P(
    Lines, PanelAutoplayLine,
    ::testing::Values(PanelLine{"WaitPanel", "wait-panel pnl_mainmenu", CQDClientAutoplayCommand::kWaitPanel,
                                "pnl_mainmenu", ""},
                      PanelLine{"WaitClosed", "wait-closed LOAD_LEGAL", CQDClientAutoplayCommand::kWaitClosed,
                                "LOAD_LEGAL", ""},
                      PanelLine{"PressKeepsTheTagsCase", "press  options_main   BTN_Ok-2",
                                CQDClientAutoplayCommand::kPress, "options_main", "BTN_Ok-2"},
                      PanelLine{"Report", "report pnl_inventory", CQDClientAutoplayCommand::kReport, "pnl_inventory",
                                ""},
                      PanelLine{"ClickText", "click-text PNL_DIALOG Thank_you", CQDClientAutoplayCommand::kClickText,
                                "PNL_DIALOG", "Thank_you"},
                      PanelLine{"DragItem", "drag-item Green_Gem inventory", CQDClientAutoplayCommand::kDragItem,
                                "Green_Gem", "inventory"},
                      PanelLine{"WaitIn", "wait-in demo_cellar", CQDClientAutoplayCommand::kWaitIn, "demo_cellar", ""},
                      PanelLine{"ClickEntry", "click-entry Attack", CQDClientAutoplayCommand::kClickEntry, "Attack", ""},
                      PanelLine{"WaitBeside", "wait-beside pnl_chrsht Dexterity 16", CQDClientAutoplayCommand::kWaitBeside,
                                "pnl_chrsht", "Dexterity"}),
    [](const ::testing::TestParamInfo<PanelLine>& r_info) { return r_info.param.name; });

// A file is refused as a whole when one line is wrong, even if the lines before it are good. The
// message must start its reason with the file name and the line.
TEST(AutoplayFile, AWrongLineOrALongLineOrAMissingFileIsRefusedWithWhere)
{
    qdv::test::TempInstall l_install;
    CQDClientAutoplay l_autoplay;
    std::string l_sError;
    ASSERT_TRUE(l_install.WriteFile("bad.txt", "wait-area\n# fine\nwalk 5 fifteen\n"));
    EXPECT_FALSE(l_autoplay.Load(l_install.Path("bad.txt"), l_sError));
    EXPECT_NE(l_sError.find("bad.txt:3: walk needs 2 numbers"), std::string::npos) << l_sError;

    // The word is made of digits only and is five characters over the limit together with "wait ",
    // so it is the length that gets reported and not a bad number.
    ASSERT_TRUE(l_install.WriteFile("long.txt", "quit\nwait " + std::string(CQDClientAutoplay::kMaxLineLength, '1')));
    EXPECT_FALSE(l_autoplay.Load(l_install.Path("long.txt"), l_sError));
    EXPECT_NE(l_sError.find("long.txt:2: line longer than"), std::string::npos) << l_sError;

    // No file of this name was written. There is no line to point to, so the message only says
    // that the file cannot be read.
    EXPECT_FALSE(l_autoplay.Load(l_install.Path("none.txt"), l_sError));
    EXPECT_NE(l_sError.find("cannot be read"), std::string::npos) << l_sError;
}

}  // namespace

// The waits on what the player holds read their amount or words.
TEST(AutoplayFile, GoldAndQuestWaitsReadTheirAmountAndWords)
{
    // One command object serves all the lines below, so ParseLine has to set the kind and the
    // values afresh each time and not rely on an empty object.
    CQDClientAutoplayCommand l_command;
    std::string l_sError;
    ASSERT_TRUE(CQDClientAutoplay::ParseLine("wait-gold 125", l_command, l_sError)) << l_sError;
    EXPECT_EQ(l_command.m_eKind, CQDClientAutoplayCommand::kWaitGold);
    EXPECT_EQ(l_command.m_afValues[0], 125.0f);
    // A kind of its own and not wait-gold with a sign, although both keep their amount at index 0.
    ASSERT_TRUE(CQDClientAutoplay::ParseLine("wait-gold-below 100", l_command, l_sError)) << l_sError;
    EXPECT_EQ(l_command.m_eKind, CQDClientAutoplayCommand::kWaitGoldBelow);
    EXPECT_EQ(l_command.m_afValues[0], 100.0f);
    // With a single argument the words go to m_sName. In wait-text that field holds the panel, and
    // the words go to m_sTag.
    ASSERT_TRUE(CQDClientAutoplay::ParseLine("wait-quest A_Friend_in", l_command, l_sError)) << l_sError;
    EXPECT_EQ(l_command.m_eKind, CQDClientAutoplayCommand::kWaitQuest);
    EXPECT_EQ(l_command.m_sName, "A_Friend_in");
    // A caption's words may hold the punctuation the caption shows.
    ASSERT_TRUE(CQDClientAutoplay::ParseLine("wait-text pre_playmod Players:_1_/_6", l_command, l_sError)) << l_sError;
    // Colons and slashes are allowed in the words of a caption, while a panel name with a colon
    // and words with a quote are among the refused lines.
    EXPECT_EQ(l_command.m_sTag, "Players:_1_/_6");
}

// The buttons of the clicks that find their place on the screen: the right one where the line says.
TEST(AutoplayFile, RightClicksAreReadAsTheRightButtons)
{
    // Local to this test because the names in the PanelLine table leave no place for the button.
    struct Case {
        const char* line;
        CQDClientAutoplayCommand::Kind kind;
        bool right;
    };
    // rclick has no kind of its own: it reads as kClick with the right button set, so whatever
    // handles kClick has to look at m_bRight. Without a button word, as in "click-on Old_Tam", the
    // left one is meant.
    for (const Case& r_case : {Case{"rclick 3 4", CQDClientAutoplayCommand::kClick, true},
                               Case{"click-on Grub right", CQDClientAutoplayCommand::kClickOn, true},
                               Case{"click-on Old_Tam", CQDClientAutoplayCommand::kClickOn, false},
                               Case{"click-item Green_Gem left", CQDClientAutoplayCommand::kClickItem, false}}) {
        // Made anew for each line, so a right button from the case before cannot carry over into
        // the next.
        CQDClientAutoplayCommand l_command;
        std::string l_sError;
        // The cases share one test and have no names of their own, so the line goes into each
        // message.
        ASSERT_TRUE(CQDClientAutoplay::ParseLine(r_case.line, l_command, l_sError)) << r_case.line << ": " << l_sError;
        EXPECT_EQ(l_command.m_eKind, r_case.kind) << r_case.line;
        EXPECT_EQ(l_command.m_bRight, r_case.right) << r_case.line;
    }
}


// What the driver reads of a caption is what the screen shows: a log that follows its end shows
// its newest lines, however long the lines above its view are.
TEST(AutoplayCaption, AScrolledLogShowsTheLinesInItsViewOnly)
{
    qdv::test::TempInstall l_install;
    // Sends error messages into the test's own folder while fonts are loaded and texts laid out.
    SetLumErrorLogPath(l_install.Path("LM_ERROR.LOG"));
    qdv::test::GeneratedFont l_font;
    // The texture is 128 by 16 pixels and 1.28 wide, so a pixel measures 0.01 and the 16 pixels of
    // height match the font height of 0.16.
    l_font.m_nWidth = 128;
    l_font.m_nHeight = 16;
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 1.28f;
    // The letters sit side by side, ten pixels wide at 0, 10 and 20, and the line break has no
    // width. There is no entry for the e of "new", yet that line must be read whole: what counts
    // is the text, not its glyphs.
    l_font.m_glyphs = {{'a', 0, 0, 10, 16}, {'n', 10, 0, 10, 16}, {'w', 20, 0, 10, 16}, {'\n', 0, 0, 0, 16}};
    ASSERT_TRUE(qdv::test::WriteGeneratedFont(l_install, "font_log", l_font));
    {
        // The inner block destroys both text objects before DeleteAllFonts runs, so no text is
        // left holding a deleted font.
        StringGob l_log(-1);
        ASSERT_GE(l_log.SetFont("font_log"), 0);
        // Old lines longer together than a report holds, then the newest.
        for (int i = 0; i < 3; ++i) {
            // Each line alone fills a whole report. Reading the log from its top would use up the
            // limit before the newest line was reached.
            l_log.AddLine(std::string(CQDClientAutoplay::kMaxReportedText, 'a').c_str());
        }
        l_log.AddLine("new");
        // Every line gets the same height by hand, so the number of lines in view does not depend
        // on how the long ones would be measured.
        for (int32_t i = 0; i < l_log.GetLineCount(); ++i) {
            l_log.SetLineHeight(i, 20.0f);
        }
        l_log.SetHeight(0.5f);
        // Of the four lines, numbered from 0, the view starts at 2. That leaves the last long line
        // and "new".
        l_log.SetFirstLine(2);
        // Comes after the height and the first line are set, because the view state checked next
        // has to reflect both.
        l_log.Relayout();
        ASSERT_EQ(l_log.GetViewState().m_nVisibleLines, 2);
        // The two visible lines are joined without a break between them. The result is three
        // characters longer than kMaxReportedText, so ShownText itself does not cut at that limit.
        EXPECT_EQ(CQDClientAutoplay::ShownText(&l_log), std::string(CQDClientAutoplay::kMaxReportedText, 'a') + "new");

        // A text not laid out into a view yet reads whole.
        StringGob l_loose(-1);
        ASSERT_GE(l_loose.SetFont("font_log"), 0);
        // The break inside the text is part of it and is returned, unlike the border between two
        // log lines above.
        l_loose.SetText("an\nwan");
        EXPECT_EQ(CQDClientAutoplay::ShownText(&l_loose), "an\nwan");
        // A missing object reads as an empty text, so callers may pass the result of a failed
        // search.
        EXPECT_EQ(CQDClientAutoplay::ShownText(nullptr), "");
    }
    // Has to wait until the block above has ended and both texts are gone.
    DeleteAllFonts();
    // The path is a global setting; later tests in the same run must not write into this test's
    // folder.
    SetLumErrorLogPath("LM_ERROR.LOG");
}

// The skinned controls: button cells and sizes, hover and auto-repeat on a stepped timer, the log's
// thumb, the thin progress bar, link labels and the log's "Copy All".
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "patcherfixture.h"
#include "qdpatcher/controls.h"
#include "qdpatcher/timers.h"
#include "testsupport/steppedtimers.h"

namespace skinned_controls_test {

using qdv::patcher::CLinkLabel;
using qdv::patcher::CLogScrollBar;
using qdv::patcher::CLogView;
using qdv::patcher::CSkinButton;
using qdv::patcher::CThinProgressBar;

// Three cells of one colour each.
QImage ThreeCells(int a_nCellWidth, int a_nHeight)
{
    QImage l_image(3 * a_nCellWidth, a_nHeight, QImage::Format_RGB32);
    for (int l_nX = 0; l_nX < l_image.width(); ++l_nX) {
        // Integer division picks the cell: with cells 20 wide, column 39 gives 1 (green) and
        // column 40 gives 2 (blue).
        const QColor l_colour =
            std::array<QColor, 3>{QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)}[l_nX / a_nCellWidth];
        for (int l_nY = 0; l_nY < a_nHeight; ++l_nY) {
            l_image.setPixelColor(l_nX, l_nY, l_colour);
        }
    }
    return l_image;
}

// Matches exactly, so a blended pixel at the edge of a letter does not count. An image without
// pixels gives false.
bool HasColour(const QImage& a_image, const QColor& a_colour)
{
    for (int l_nY = 0; l_nY < a_image.height(); ++l_nY) {
        for (int l_nX = 0; l_nX < a_image.width(); ++l_nX) {
            if (a_image.pixelColor(l_nX, l_nY) == a_colour) {
                return true;
            }
        }
    }
    return false;
}

class SkinnedControls : public ::testing::Test {
protected:
    // The application comes before the first widget.
    bool m_bApplication = (qdv::test::EnsureQtApplication(), true);
    // Members are initialised in order, so this must stay below m_bApplication: Qt aborts when a
    // widget is built without an application. Controls that a test makes on the stack are
    // destroyed first and detach themselves from this parent.
    QWidget m_parent;
};

TEST_F(SkinnedControls, TheBitmapGivesTheButtonsTheirSize)
{
    CSkinButton l_update(&m_parent);
    l_update.setGeometry(345, 405, 200, 60);
    ASSERT_TRUE(l_update.SetSkinBitmap(QStringLiteral("135")));
    // The position is kept while 200 by 60 shrinks to the 125 by 31 of one cell.
    EXPECT_EQ(l_update.geometry(), QRect(345, 405, 125, 31));
    CSkinButton l_arrow(&m_parent);
    l_arrow.setGeometry(582, 273, 40, 10);
    ASSERT_TRUE(l_arrow.SetSkinBitmap(QStringLiteral("133")));
    // The bitmap's size wins in both directions: 40 shrinks to 16 and 10 grows to 16.
    EXPECT_EQ(l_arrow.size(), QSize(16, 16));
    // An unknown bitmap number is reported by the return value.
    EXPECT_FALSE(l_arrow.SetSkinBitmap(QStringLiteral("999")));
}

TEST_F(SkinnedControls, ADisabledButtonShowsTheNormalCellAndGreyText)
{
    CSkinButton l_button(&m_parent);
    // The first colour is for normal text, the second for disabled text; the last argument turns
    // auto-repeat on.
    l_button.Setup(QColor(255, 255, 255), QColor(90, 90, 90), false);
    ASSERT_TRUE(l_button.SetSkinImage(ThreeCells(125, 31)));
    QFont l_font = l_button.font();
    l_font.setPixelSize(16);
    // Large bold upright strokes give pixels of the pure text colour, which HasColour's exact
    // match needs.
    l_font.setBold(true);
    l_button.setFont(l_font);
    l_button.setText(QStringLiteral("IIII"));
    l_button.setEnabled(false);
    const QImage l_shown = l_button.grab().toImage();
    // A point near the corner, clear of the centred text; red is the first cell.
    EXPECT_EQ(l_shown.pixelColor(2, 2), QColor(200, 0, 0));
    EXPECT_TRUE(HasColour(l_shown, QColor(90, 90, 90)));
    EXPECT_FALSE(HasColour(l_shown, QColor(255, 255, 255)));
}

TEST_F(SkinnedControls, AHeldArrowRepeatsFromTheSecondTickAndClicksOnRelease)
{
    // Time moves only through Advance, so the click counts do not depend on the speed of the
    // machine. Install returns the previous source, which is put back at the end.
    qdv::test::SteppedTimerSource l_timers;
    qdv::patcher::TimerSource* l_pOld = qdv::patcher::TimerSource::Install(&l_timers);
    {
        // The inner block destroys the button while the stepped timers are still installed.
        CSkinButton l_arrow(&m_parent);
        l_arrow.Setup(QColor(255, 255, 255), QColor(90, 90, 90), true);
        ASSERT_TRUE(l_arrow.SetSkinBitmap(QStringLiteral("133")));
        int l_nClicks = 0;
        QObject::connect(&l_arrow, &QAbstractButton::clicked, [&l_nClicks] { ++l_nClicks; });
        QTest::mousePress(&l_arrow, Qt::LeftButton, {}, QPoint(8, 8));
        l_timers.Advance(119);
        // Delivers whatever the tick has queued before the clicks are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(l_nClicks, 0);
        l_timers.Advance(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(l_nClicks, 1);
        // The time held is now 250. The counts fit a tick every 60: the one at 60 does not click,
        // and those at 120, 180 and 240 do, which makes three.
        l_timers.Advance(130);
        QCoreApplication::processEvents();
        EXPECT_EQ(l_nClicks, 3);
        QTest::mouseRelease(&l_arrow, Qt::LeftButton, {}, QPoint(8, 8));
        QCoreApplication::processEvents();
        // The release adds an ordinary click to the three repeats.
        EXPECT_EQ(l_nClicks, 4);
        // The release must also stop the timer, or the next 500 would bring more clicks.
        EXPECT_FALSE(l_timers.IsArmed(&l_arrow, CSkinButton::kRepeatTimer));
        l_timers.Advance(500);
        QCoreApplication::processEvents();
        EXPECT_EQ(l_nClicks, 4);
    }
    qdv::patcher::TimerSource::Install(l_pOld);
}

TEST_F(SkinnedControls, AButtonWithoutRepeatClicksOnceAndHoverStartsItsTimer)
{
    qdv::test::SteppedTimerSource l_timers;
    qdv::patcher::TimerSource* l_pOld = qdv::patcher::TimerSource::Install(&l_timers);
    {
        CSkinButton l_button(&m_parent);
        l_button.Setup(QColor(255, 255, 255), QColor(90, 90, 90), false);
        ASSERT_TRUE(l_button.SetSkinImage(ThreeCells(20, 10)));
        int l_nClicks = 0;
        QObject::connect(&l_button, &QAbstractButton::clicked, [&l_nClicks] { ++l_nClicks; });
        QTest::mousePress(&l_button, Qt::LeftButton, {}, QPoint(5, 5));
        // Long enough for many repeats, yet only the release clicks because Setup turned repeating
        // off.
        l_timers.Advance(1000);
        QTest::mouseRelease(&l_button, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        EXPECT_EQ(l_nClicks, 1);
        // Built by hand with no button down, so it counts as hovering and does not depend on where
        // the real pointer is.
        QMouseEvent l_move(QEvent::MouseMove, QPointF(5, 5), l_button.mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&l_button, &l_move);
        EXPECT_TRUE(l_button.IsHovered());
        EXPECT_TRUE(l_timers.IsArmed(&l_button, CSkinButton::kHoverTimer));
        // Blue is the third cell, the one shown while hovering.
        EXPECT_EQ(l_button.grab().toImage().pixelColor(1, 1), QColor(0, 0, 200));
    }
    qdv::patcher::TimerSource::Install(l_pOld);
}

TEST_F(SkinnedControls, TheThumbFollowsTheLogLength)
{
    CLogScrollBar l_bar(&m_parent);
    l_bar.setGeometry(0, 0, 12, 130);
    // Nine is the number of lines visible at once; this bar is tested without a log attached.
    l_bar.Setup(9, QColor(0, 0, 0), nullptr);
    ASSERT_TRUE(l_bar.SetSkinBitmap(QStringLiteral("140")));
    int l_nTop = 0;
    int l_nBottom = 0;
    // All nine lines fit, so the thumb fills the whole track.
    l_bar.SetLineCount(9);
    l_bar.ThumbSpan(l_bar.CentreForPosition(), l_nTop, l_nBottom);
    EXPECT_EQ(l_nTop, 0);
    EXPECT_EQ(l_nBottom, 130);
    l_bar.SetLineCount(90);
    l_bar.SetPosition(45);
    l_bar.ThumbSpan(l_bar.CentreForPosition(), l_nTop, l_nBottom);
    EXPECT_EQ(l_nBottom - l_nTop, 12);
    EXPECT_EQ(l_nTop, 59);
    // At the end of the log the thumb stays inside the track.
    l_bar.SetPosition(90);
    l_bar.ThumbSpan(l_bar.CentreForPosition(), l_nTop, l_nBottom);
    EXPECT_EQ(l_nBottom, 129);
    EXPECT_EQ(l_nTop, 117);
    const QImage l_shown = l_bar.grab().toImage();
    // Row 10 shows the bare track colour, while row 118 lies within the thumb's 117 to 129.
    EXPECT_EQ(l_shown.pixelColor(5, 10), QColor(0, 0, 0));
    EXPECT_NE(l_shown.pixelColor(5, 118), QColor(0, 0, 0));
}

TEST_F(SkinnedControls, AProgressBarIsBackgroundAtZeroAndFramedAndFilledAtTheTop)
{
    CThinProgressBar l_bar(&m_parent);
    // The colours are, in order, the fill, the background and the frame.
    l_bar.Setup(QRect(0, 0, 100, 6), QColor(255, 255, 255), QColor(1, 1, 1), QColor(128, 128, 128));
    l_bar.SetPosition(0);
    QImage l_shown = l_bar.grab().toImage();
    // Looks at every pixel, because at zero even the frame must be absent. ASSERT stops at the
    // first wrong one instead of reporting up to 600.
    for (int l_nX = 0; l_nX < 100; ++l_nX) {
        for (int l_nY = 0; l_nY < 6; ++l_nY) {
            ASSERT_EQ(l_shown.pixelColor(l_nX, l_nY), QColor(1, 1, 1)) << l_nX << "," << l_nY;
        }
    }
    l_bar.SetPosition(100);
    l_shown = l_bar.grab().toImage();
    // One point on each of the four sides.
    for (const QPoint& l_frame : {QPoint(0, 3), QPoint(99, 3), QPoint(50, 0), QPoint(50, 5)}) {
        EXPECT_EQ(l_shown.pixelColor(l_frame), QColor(128, 128, 128));
    }
    EXPECT_EQ(l_shown.pixelColor(50, 2), QColor(255, 255, 255));
    l_bar.SetPosition(50);
    l_shown = l_bar.grab().toImage();
    // At 50 the fill reaches half the width: column 25 is filled and column 75 is still
    // background.
    EXPECT_EQ(l_shown.pixelColor(25, 2), QColor(255, 255, 255));
    EXPECT_EQ(l_shown.pixelColor(75, 2), QColor(1, 1, 1));
}

TEST_F(SkinnedControls, AWhiteLabelBackgroundPaintsNothing)
{
    m_parent.resize(100, 40);
    QPalette l_palette = m_parent.palette();
    l_palette.setColor(QPalette::Window, QColor(200, 30, 30));
    m_parent.setPalette(l_palette);
    // Without this the parent would not paint its palette colour, and there would be nothing to
    // see through the label.
    m_parent.setAutoFillBackground(true);
    CLinkLabel l_label(&m_parent);
    l_label.setGeometry(0, 0, 100, 40);
    // Pure white stands for no background, so the parent's red shows through; the near-black set
    // afterwards is painted.
    l_label.SetBackgroundColour(QColor(255, 255, 255));
    EXPECT_EQ(m_parent.grab().toImage().pixelColor(50, 20), QColor(200, 30, 30));
    l_label.SetBackgroundColour(QColor(1, 1, 1));
    EXPECT_EQ(m_parent.grab().toImage().pixelColor(50, 20), QColor(1, 1, 1));
}

// Only a web address is opened, through the desktop's opener (a recorder stands in for it).
TEST_F(SkinnedControls, ALinkOpensOnlyAWebAddress)
{
    qdv::test::TempInstall l_install;
    const std::string l_sRecord = l_install.Path("opened.txt");
    // The script appends its first argument as a line, so a second opening would show up as a
    // second line.
    ASSERT_TRUE(l_install.WriteFile("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + l_sRecord + "'\n"));
    // The script has to be executable to be found and started through PATH.
    ASSERT_EQ(::chmod(l_install.Path("bin/xdg-open").c_str(), 0755), 0);
    const char* l_pPath = std::getenv("PATH");
    // The script's directory goes first so that it is found before a real opener. The null check
    // matters because adding a null pointer to a std::string is undefined.
    qdv::test::ScopedEnvironment l_path("PATH", l_install.Path("bin") + ":" + (l_pPath != nullptr ? l_pPath : ""));
    CLinkLabel l_label(&m_parent);
    l_label.setGeometry(0, 0, 80, 20);
    l_label.SetLinkText(QStringLiteral("store"));
    l_label.SetAddress(QString());
    EXPECT_FALSE(l_label.HasLinkCursor());
    // With no cursor of its own the label shows its parent's.
    EXPECT_FALSE(l_label.testAttribute(Qt::WA_SetCursor));
    QTest::mouseClick(&l_label, Qt::LeftButton, {}, QPoint(5, 5));
    // An address that is not a web address: the click on it must leave no record.
    l_label.SetAddress(QStringLiteral("file:///etc/passwd"));
    QTest::mouseClick(&l_label, Qt::LeftButton, {}, QPoint(5, 5));
    l_label.SetAddress(QStringLiteral("https://store.example/qdv"));
    EXPECT_TRUE(l_label.HasLinkCursor());
    EXPECT_EQ(l_label.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&l_label, Qt::LeftButton, {}, QPoint(5, 5));
    // The opener runs as a separate process, so the record may appear some time after the click.
    // The loop looks every 10 milliseconds and gives up after 10 seconds.
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (l_install.ReadFile("opened.txt").empty() && std::chrono::steady_clock::now() < l_end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Comparing the whole file also checks that neither earlier click left a line in it.
    EXPECT_EQ(l_install.ReadFile("opened.txt"), "https://store.example/qdv\n");
}

TEST_F(SkinnedControls, CopyAllPutsTheWholeLogOnTheClipboard)
{
    CLogView l_log(&m_parent);
    l_log.SetCopyAllText(QStringLiteral("Copy All"));
    l_log.AppendLine(QStringLiteral("Your game version is: 1.69.8109 English"), QColor(255, 255, 255));
    l_log.AppendLine(QStringLiteral("Done"), QColor(0, 255, 0));
    // The caller owns the menu that MakeMenu returns.
    std::unique_ptr<QMenu> l_pMenu(l_log.MakeMenu());
    ASSERT_EQ(l_pMenu->actions().size(), 1);
    EXPECT_EQ(l_pMenu->actions()[0]->text(), QStringLiteral("Copy All"));
    EXPECT_EQ(l_pMenu->actions()[0]->data().toInt(), CLogView::kCopyAllCommand);
    // Emptied first so that text left by an earlier test cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    l_log.CopyAll();
    // Each log line ends with a newline, the last one included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Your game version is: 1.69.8109 English\nDone\n"));
    // CopyAll leaves the whole log selected. Only the sizes are compared, because Qt's
    // selectedText separates paragraphs with U+2029 where toPlainText has a newline.
    EXPECT_EQ(l_log.textCursor().selectedText().size(), l_log.toPlainText().size());
}

}  // namespace skinned_controls_test

namespace skinned_controls_test {

TEST_F(SkinnedControls, ALinkLabelUnderlinesTheParentsFontAndSizesItselfToItsText)
{
    QFont l_parentFont = m_parent.font();
    // A size set on the parent alone, so finding 13 on the label shows that underlining kept the
    // inherited font.
    l_parentFont.setPixelSize(13);
    m_parent.setFont(l_parentFont);
    CLinkLabel l_label(&m_parent);
    l_label.setGeometry(100, 50, 300, 40);
    l_label.SetAutoSize(true);
    l_label.SetUnderline(true);
    l_label.SetLinkText(QStringLiteral("Quarrydeep store"));
    EXPECT_TRUE(l_label.font().underline());
    EXPECT_EQ(l_label.font().pixelSize(), 13);
    // Measured with the label's own font, so the expected size holds for whatever font the machine
    // supplies.
    const QSize l_text = l_label.fontMetrics().size(0, QStringLiteral("Quarrydeep store"));
    EXPECT_EQ(l_label.geometry(), QRect(QPoint(100, 50), l_text));
    // A centred label keeps its centre.
    CLinkLabel l_centred(&m_parent);
    l_centred.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // From x 100 with a width of 301 the last column is 400, which makes the centre exactly 250.
    l_centred.setGeometry(100, 50, 301, 40);
    l_centred.SetAutoSize(true);
    l_centred.SetLinkText(QStringLiteral("Go"));
    // An even text width has no middle pixel, so the centre may move by one.
    EXPECT_NEAR(l_centred.geometry().center().x(), 250, 1);
    EXPECT_EQ(l_centred.geometry().top(), 50);
}

// Dragging the thumb scrolls the log so that the line under the cursor comes to the middle.
TEST_F(SkinnedControls, DraggingTheThumbScrollsTheLog)
{
    CLogView l_log;
    l_log.resize(555, 117);
    // Each line ends with a newline, so 89 of them leave an empty last line and the log counts 90.
    for (int l_n = 0; l_n < 89; ++l_n) {
        l_log.AppendLine(QStringLiteral("line ") + QString::number(l_n), QColor(255, 255, 255));
    }
    l_log.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_log));
    // Appending may leave the log scrolled down; going back by the first visible line's number
    // brings it to the top.
    l_log.ScrollLines(-l_log.FirstVisibleLine());
    ASSERT_EQ(l_log.FirstVisibleLine(), 0);
    CLogScrollBar l_bar;
    l_bar.resize(12, 130);
    l_bar.Setup(9, QColor(0, 0, 0), &l_log);
    ASSERT_TRUE(l_bar.SetSkinBitmap(QStringLiteral("140")));
    l_bar.SetLineCount(l_log.LineCount());
    QTest::mousePress(&l_bar, Qt::LeftButton, {}, QPoint(5, 65));
    QTest::mouseMove(&l_bar, QPoint(5, 52));
    // Row 52 of 130 is line 36 of 90; the middle line was 4.
    EXPECT_EQ(l_log.FirstVisibleLine(), 32);
    // The bar still reports 4, which would put the thumb near row 5. During a drag the thumb is
    // therefore placed by the cursor, not by Position.
    EXPECT_EQ(l_bar.Position(), 4);
    // The thumb is drawn round the cursor while dragging.
    const QImage l_shown = l_bar.grab().toImage();
    // The thumb reaches 6 above the cursor's row 52, so row 47 is inside it and row 20 is bare
    // track.
    EXPECT_NE(l_shown.pixelColor(5, 47), QColor(0, 0, 0));
    EXPECT_EQ(l_shown.pixelColor(5, 20), QColor(0, 0, 0));
    QTest::mouseRelease(&l_bar, Qt::LeftButton, {}, QPoint(5, 52));
}

}  // namespace skinned_controls_test

namespace skinned_controls_test {

// A real right click in the log offers "Copy All", and choosing it fills the clipboard.
class SkinnedControlsLog : public qdv::test::PatcherTest {};

TEST_F(SkinnedControlsLog, ARightClickInTheLogCopiesAll)
{
    // Called for its effect before m_pUpdater is used; the result is not needed here.
    Dialog();
    m_pUpdater->Log().LogLine(QStringLiteral("Pinging: "), QStringLiteral("patch.example"), false,
                              qdv::patcher::kLogWhite);
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    QGuiApplication::clipboard()->clear();
    QStringList l_offered;
    // Must be arranged before the click, since it acts on the next menu to open.
    qdv::test::ChooseFromNextMenu(CLogView::kCopyAllCommand, l_offered);
    // Sent to the window rather than to the log widget, so Qt finds the widget under the point as
    // it does for a real click. The point has to lie inside the log.
    QTest::mouseClick(Dialog().windowHandle(), Qt::RightButton, {}, QPoint(100, 300));
    EXPECT_EQ(l_offered, QStringList{QStringLiteral("Copy All")});
    // The two parts given to LogLine come out joined as one line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Pinging: patch.example\n"));
}

}  // namespace skinned_controls_test

#include "qdpack/percentprogress.h"

#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "testsupport/scriptedprompter.h"

namespace {

using qdv::pack::CPercentProgressCtrl;

const QColor kBar(0, 0, 200);
const QColor kBackground(255, 255, 255);

// Counts the paint events the bar receives.
class PaintCounter : public QObject {
public:
    int nPaints = 0;

protected:
    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::Paint) {
            ++nPaints;
        }
        return QObject::eventFilter(a_pObject, a_pEvent);
    }
};

class PercentProgressTest : public ::testing::Test {
protected:
    PercentProgressTest() { qdv::test::EnsureQtApplication(); }

    CPercentProgressCtrl& Make(bool a_bVertical = false)
    {
        m_pBar = std::make_unique<CPercentProgressCtrl>(nullptr, a_bVertical);
        m_pBar->resize(300, 25);
        m_pBar->SetBarColour(kBar);
        m_pBar->SetBackgroundColour(kBackground);
        m_pBar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pBar.get()));
        m_pBar->installEventFilter(&m_paints);
        return *m_pBar;
    }
    QImage Grab() const { return m_pBar->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Columns of the row that hold any pixel of the colour, between the two x bounds.
    static int CountColour(const QImage& a_image, const QColor& a_colour, int a_nFrom, int a_nTo)
    {
        int l_nCount = 0;
        for (int l_nY = 0; l_nY < a_image.height(); ++l_nY) {
            for (int l_nX = a_nFrom; l_nX < a_nTo; ++l_nX) {
                l_nCount += a_image.pixelColor(l_nX, l_nY) == a_colour ? 1 : 0;
            }
        }
        return l_nCount;
    }

    std::unique_ptr<CPercentProgressCtrl> m_pBar;
    PaintCounter m_paints;
};

TEST_F(PercentProgressTest, ThirdFilledWithTextInTheOtherPartsColour)
{
    CPercentProgressCtrl& l_bar = Make();
    l_bar.SetRange(0, 3);
    l_bar.SetPos(1);
    EXPECT_EQ(l_bar.BarWidth(), 100);
    EXPECT_EQ(l_bar.ShownText(), QStringLiteral("33%"));
    QImage l_image = Grab();
    // The corners lie outside the centred text.
    EXPECT_EQ(l_image.pixelColor(0, 0), kBar);
    EXPECT_EQ(l_image.pixelColor(99, 24), kBar);
    EXPECT_EQ(l_image.pixelColor(100, 0), kBackground);
    // "33%" is centred on 150, over the empty part: its pixels there take the bar's colour.
    EXPECT_GT(CountColour(l_image, kBar, 100, 300), 0);
    // At two thirds the text lies over the bar and takes the background's colour.
    l_bar.SetPos(2);
    l_image = Grab();
    EXPECT_EQ(l_image.pixelColor(199, 0), kBar);
    EXPECT_EQ(l_image.pixelColor(200, 0), kBackground);
    EXPECT_GT(CountColour(l_image, kBackground, 0, 200), 0);
    EXPECT_EQ(CountColour(l_image, kBar, 200, 300), 0);
}

TEST_F(PercentProgressTest, EmptyRangeDrawsNothingAndAsksForNoMorePainting)
{
    CPercentProgressCtrl& l_bar = Make();
    l_bar.SetRange(0, 0);
    EXPECT_EQ(l_bar.SetPos(1), 0);
    EXPECT_EQ(l_bar.BarWidth(), -1);
    QPaintEvent l_event(l_bar.rect());
    QApplication::sendEvent(&l_bar, &l_event);
    EXPECT_TRUE(l_event.isAccepted());
    m_paints.nPaints = 0;
    QApplication::processEvents();
    EXPECT_EQ(m_paints.nPaints, 0);
}

TEST_F(PercentProgressTest, StepKeepingThePixelWidthDoesNotRepaint)
{
    CPercentProgressCtrl& l_bar = Make();
    l_bar.SetRange(0, 1000);
    l_bar.SetPos(10);
    const int l_nRedraws = l_bar.RedrawCount();
    m_paints.nPaints = 0;
    l_bar.SetStep(1);
    l_bar.StepIt();  // 11 of 1000 is still 3 pixels of 300
    EXPECT_EQ(l_bar.BarWidth(), 3);
    EXPECT_EQ(l_bar.RedrawCount(), l_nRedraws);
    EXPECT_EQ(m_paints.nPaints, 0);
    l_bar.DeltaPos(5);
    EXPECT_EQ(l_bar.BarWidth(), 4);
    EXPECT_EQ(l_bar.RedrawCount(), l_nRedraws + 1);
    EXPECT_EQ(m_paints.nPaints, 1);
}

TEST_F(PercentProgressTest, OwnTextReplacesThePercentageUntilEmptied)
{
    CPercentProgressCtrl& l_bar = Make();
    l_bar.SetRange(0, 4);
    l_bar.SetPos(1);
    l_bar.SetText(QStringLiteral("Done"));
    EXPECT_EQ(l_bar.ShownText(), QStringLiteral("Done"));
    const QImage l_done = Grab();
    l_bar.SetText(QString());
    EXPECT_EQ(l_bar.ShownText(), QStringLiteral("25%"));
    EXPECT_NE(Grab(), l_done);
}

TEST_F(PercentProgressTest, VerticalFillsFromTheBottomWithoutText)
{
    CPercentProgressCtrl& l_bar = Make(true);
    l_bar.resize(25, 300);
    l_bar.SetRange(0, 3);
    l_bar.SetPos(1);
    const QImage l_image = Grab();
    EXPECT_EQ(l_image.pixelColor(12, 299), kBar);
    EXPECT_EQ(l_image.pixelColor(12, 200), kBar);
    EXPECT_EQ(l_image.pixelColor(12, 199), kBackground);
    // No text: the filled part holds nothing but the bar's colour.
    int l_nOther = 0;
    for (int l_nY = 200; l_nY < 300; ++l_nY) {
        for (int l_nX = 0; l_nX < 25; ++l_nX) {
            l_nOther += l_image.pixelColor(l_nX, l_nY) != kBar ? 1 : 0;
        }
    }
    EXPECT_EQ(l_nOther, 0);
}

TEST_F(PercentProgressTest, PositionAboveTheRangeFillsAllAndShowsAboveHundred)
{
    CPercentProgressCtrl& l_bar = Make();
    l_bar.SetRange(0, 3);
    l_bar.SetPos(4);
    EXPECT_EQ(l_bar.ShownText(), QStringLiteral("133%"));
    const QImage l_image = Grab();
    EXPECT_EQ(CountColour(l_image, kBar, 0, 1), 25);
    EXPECT_EQ(CountColour(l_image, kBar, 299, 300), 25);
    EXPECT_GT(CountColour(l_image, kBackground, 0, 300), 0);  // the text
}

}  // namespace

/*
 * Builds a modal warning box in code and fits it to its message. The constructor creates the
 * controls, tags them for the caption table and ties each button to its own result code. showEvent
 * then measures the wrapped message, resizes the window and lays the controls out again, so a
 * message set or a button hidden after construction is taken into account.
 */
#include "qdtoolset/warning.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <iterator>

#include "platform/localize.h"
#include "qdtoolset/tlkstrings.h"

namespace {

constexpr int kWarningWidth = 360;
constexpr int kWarningHeight = 104;
constexpr int kWarningMargin = 12;

// Captions by Tag; the window's own caption (row 1) and the message are the caller's.
constexpr qdv::forms::LocalizeRow kWarningCaptions[] = {
    {0, 0, 0},           // never used: Tag 0 reads as 1
    {-1, -1, -1},        // the window
    {5197, 7205, 7206},  // bOk
    {7824, -1, -1},      // bYes
    {7825, -1, -1},      // bNo
    {67274, -1, -1},     // xbNoDisplay
};
// Each value is the control's row in kWarningCaptions, so the table and these constants have to
// change together.
constexpr int kTagOk = 2;
constexpr int kTagYes = 3;
constexpr int kTagNo = 4;
constexpr int kTagNoDisplay = 5;

}  // namespace

TdlgWarning::TdlgWarning(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgWarning"));
    setWindowTitle(QStringLiteral("dlgWarning"));
    setModal(true);
    lWarning = new QLabel(this);
    lWarning->setObjectName(QStringLiteral("lWarning"));
    lWarning->setWordWrap(true);
    lWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    xbNoDisplay = new QCheckBox(QStringLiteral("Never warn again"), this);
    xbNoDisplay->setObjectName(QStringLiteral("xbNoDisplay"));
    bNo = new QPushButton(QStringLiteral("No"), this);
    bNo->setObjectName(QStringLiteral("bNo"));
    bYes = new QPushButton(QStringLiteral("Yes"), this);
    bYes->setObjectName(QStringLiteral("bYes"));
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    // The tags must be set before LocalizeControls, which picks the captions by them; -1 is no row
    // of the table.
    qdv::forms::SetTag(lWarning, -1);
    qdv::forms::SetTag(bOk, kTagOk);
    qdv::forms::SetTag(bYes, kTagYes);
    qdv::forms::SetTag(bNo, kTagNo);
    qdv::forms::SetTag(xbNoDisplay, kTagNoDisplay);
    LocalizeControls(this, kWarningCaptions, static_cast<int>(std::size(kWarningCaptions)));
    QObject::connect(bNo, &QPushButton::clicked, this, [this] { done(kResultNo); });
    QObject::connect(bYes, &QPushButton::clicked, this, [this] { done(kResultYes); });
    QObject::connect(bOk, &QPushButton::clicked, this, [this] { done(kResultOk); });
    setFixedSize(kWarningWidth, kWarningHeight);
    LayOut();
}

// Stacks message, checkbox and buttons from the top. A label 50 high puts the checkbox at 12 + 50
// + 10 = 72 and the buttons at 102.
void TdlgWarning::LayOut()
{
    const int l_nLabelWidth = kWarningWidth - 2 * kWarningMargin;
    const int l_nLabelHeight = std::max(kLabelDesignHeight, lWarning->heightForWidth(l_nLabelWidth));
    lWarning->setGeometry(kWarningMargin, kWarningMargin, l_nLabelWidth, l_nLabelHeight);
    const int l_nBelow = kWarningMargin + l_nLabelHeight + 10;
    xbNoDisplay->setGeometry(kWarningMargin, l_nBelow, l_nLabelWidth, 20);
    const int l_nButtons = l_nBelow + 30;
    int l_nRight = kWarningWidth - kWarningMargin;
    // Filled from the right edge: the first shown button starts at 348 - 80 = 268, the next at
    // 182, and a hidden one leaves no gap. isHidden is used because isVisible is false for every
    // child until the window itself is shown.
    for (QPushButton* l_pButton : {bOk, bNo, bYes}) {
        if (!l_pButton->isHidden()) {
            l_nRight -= 80;
            l_pButton->setGeometry(l_nRight, l_nButtons, 76, 26);
            l_nRight -= 6;
        }
    }
}

void TdlgWarning::showEvent(QShowEvent* a_pEvent)
{
    const int l_nLabelWidth = kWarningWidth - 2 * kWarningMargin;
    // Never negative, since a short message still gets the design height.
    const int l_nGrow = std::max(kLabelDesignHeight, lWarning->heightForWidth(l_nLabelWidth)) - kLabelDesignHeight;
    // The growth is the message's; shown again, the window keeps the size it has.
    setFixedSize(kWarningWidth, height() + l_nGrow - m_nGrownBy);
    // Kept for the next showing: a window at 134 that had grown by 30 goes to 134 + 10 - 30 = 114
    // for a message needing only 10.
    m_nGrownBy = l_nGrow;
    LayOut();
    QDialog::showEvent(a_pEvent);
    (!bNo->isHidden() ? bNo : bOk)->setFocus();
    QApplication::beep();
}

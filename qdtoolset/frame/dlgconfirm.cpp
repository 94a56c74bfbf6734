/*
 * Holds two dialogs: one asks a question and reports which button answered it, the other lets the
 * user pick a row of a 2DA table. For the question, Execute lays the form out afresh, runs it
 * modally and returns the answer bit that a button handler stored. One mask decides which buttons
 * are enabled, whether the remember box shows and whether the dialog may be dismissed unanswered.
 * The chooser is filled first, then OK or a double click records the table row behind the selected
 * entry; embedded in another window, it records the row without closing.
 */
#include "qdtoolset/dlgconfirm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

TdlgConfirmation::TdlgConfirmation(QWidget* a_pOwner, const QString& a_sQuestion, const QString& a_sCaption,
                                   const QString& a_sToAllCheck, int a_nMask, int a_nDefault)
    : QDialog(a_pOwner), m_nMask(a_nMask), m_nDefault(a_nDefault), m_sToAllCheck(a_sToAllCheck)
{
    // The form is not localised: its designed caption stands until the caller's replaces it.
    setWindowTitle(a_sCaption.isEmpty() ? QStringLiteral("Confirm Action") : a_sCaption);
    if (!a_sQuestion.isEmpty()) {
        // Carriage returns are stripped after the split, so "a\r\nb" gives "a" and "b". An empty
        // question leaves m_lines empty, and Prepare then makes no labels and keeps the designed
        // size.
        m_lines = a_sQuestion.split(QLatin1Char('\n'));
        for (QString& l_sLine : m_lines) {
            if (l_sLine.endsWith(QLatin1Char('\r'))) {
                l_sLine.chop(1);
            }
        }
    }
    pLabels = new QWidget(this);
    pLabels->setObjectName("pLabels");
    pLabels->setGeometry(12, 12, kDesignedLabelsWidth, kDesignedLabelsHeight);
    auto l_makeButton = [this](const char* a_pName, const char* a_pText) {
        auto* l_pButton = new QPushButton(QString::fromLatin1(a_pText), this);
        l_pButton->setObjectName(a_pName);
        // Qt makes push buttons in a dialog auto-default; turning that off leaves Enter to the one
        // button Prepare marks as default.
        l_pButton->setAutoDefault(false);
        return l_pButton;
    };
    bYes = l_makeButton("bYes", "&Yes");
    bYesAll = l_makeButton("bYesAll", "Yes to &All");
    bNo = l_makeButton("bNo", "&No");
    bNoAll = l_makeButton("bNoAll", "N&o to All");
    bCancel = l_makeButton("bCancel", "&Cancel");
    xbRememberResponse = new QCheckBox("Remember this Response", this);
    xbRememberResponse->setObjectName("xbRememberResponse");
    connect(bYes, &QPushButton::clicked, this, [this] { Answered(kYes, kResultYes); });
    connect(bNo, &QPushButton::clicked, this, [this] { Answered(kNo, kResultNo); });
    connect(bCancel, &QPushButton::clicked, this, [this] { Answered(kCancel, kResultCancel); });
    connect(bYesAll, &QPushButton::clicked, this, [this] { AnsweredToAll(kYesAll, kResultAll); });
    // No to All closes with the same result code as No, so only the answer returned by Execute
    // tells the two apart.
    connect(bNoAll, &QPushButton::clicked, this, [this] { AnsweredToAll(kNoAll, kResultNo); });
    m_askToAll = [this](const QString& a_sText, const QString& a_sCaption) {
        return QMessageBox::question(this, a_sCaption, a_sText, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    resize(kDesignedWidth, kDesignedHeight);
}

// Rebuilds labels, geometry and answer state from the stored lines and mask, so the same dialog
// can be executed more than once.
void TdlgConfirmation::Prepare()
{
    // The labels of an earlier run go first; otherwise they would stay under pLabels beneath the
    // new ones.
    for (QLabel* l_pLabel : m_labels) {
        delete l_pLabel;
    }
    m_labels.clear();
    int l_nTop = 0;
    int l_nWidest = 0;
    int l_nLineHeight = fontMetrics().height();
    for (const QString& l_sLine : m_lines) {
        auto* l_pLabel = new QLabel(l_sLine, pLabels);
        l_pLabel->setTextFormat(Qt::PlainText);
        l_pLabel->adjustSize();
        l_pLabel->move(0, l_nTop);
        l_pLabel->show();
        l_nTop += l_pLabel->height();
        l_nLineHeight = l_pLabel->height();
        l_nWidest = std::max(l_nWidest, l_pLabel->width());
        m_labels.push_back(l_pLabel);
    }
    int l_nWidth = kDesignedWidth;
    int l_nHeight = kDesignedHeight;
    int l_nLabelsWidth = kDesignedLabelsWidth;
    int l_nLabelsHeight = kDesignedLabelsHeight;
    if (!m_lines.isEmpty()) {
        // The label area only grows: a short question keeps the designed size.
        l_nLabelsWidth = std::max(l_nWidest, kDesignedLabelsWidth);
        // One extra line height is kept free below the text: three lines of 16 pixels ask for 48 +
        // 16 = 64. The form then grows by just what the label area gained over its designed size,
        // so the space around it stays the same.
        l_nLabelsHeight = std::max(l_nTop + l_nLineHeight, kDesignedLabelsHeight);
        l_nWidth += l_nLabelsWidth - kDesignedLabelsWidth;
        l_nHeight += l_nLabelsHeight - kDesignedLabelsHeight;
    }
    pLabels->setGeometry(12, 12, l_nLabelsWidth, l_nLabelsHeight);
    setFixedSize(l_nWidth, l_nHeight);

    // The buttons in one row under the labels, the remember box above them.
    const int l_nButtonTop = l_nHeight - 12 - 26;
    xbRememberResponse->setGeometry(12, l_nButtonTop - 28, l_nLabelsWidth, 22);
    int l_nLeft = 12;
    // Buttons are 75 wide with a gap of 6, so they start at 12, 93, 174, 255 and 336, and the last
    // ends at 411.
    for (QPushButton* l_pButton : {bYes, bYesAll, bNo, bNoAll, bCancel}) {
        l_pButton->setGeometry(l_nLeft, l_nButtonTop, 75, 26);
        l_nLeft += 81;
    }
    const std::pair<QPushButton*, int> l_buttons[] = {
        {bYes, kYes}, {bYesAll, kYesAll}, {bNo, kNo}, {bNoAll, kNoAll}, {bCancel, kCancel}};
    for (const auto& [l_pButton, l_nBit] : l_buttons) {
        // Answers outside the mask stay visible but disabled. The default is compared for
        // equality, so m_nDefault must be a single answer bit to select a button.
        l_pButton->setEnabled((m_nMask & l_nBit) != 0);
        l_pButton->setDefault(l_nBit == m_nDefault);
    }
    xbRememberResponse->setVisible((m_nMask & kRemember) != 0);
    xbRememberResponse->setChecked(m_bRemember);
    // A leftover answer from the last run would make MayClose let the dialog go unanswered.
    m_nAnswer = 0;
    m_bClosingWithAnswer = false;
}

// Returns 0, not kCancel, when the dialog is dismissed by the close box or Escape. The remember
// box is read again after the run because that path does not go through Answered.
int TdlgConfirmation::Execute()
{
    Prepare();
    qdv::forms::RunModal(this);
    m_bRemember = xbRememberResponse->isChecked();
    return m_nAnswer;
}

void TdlgConfirmation::Answered(int a_nAnswer, int a_nResult)
{
    // Answer and flag are set before done(), so a close event raised while it runs gets through
    // closeEvent.
    m_nAnswer = a_nAnswer;
    m_bClosingWithAnswer = true;
    m_bRemember = xbRememberResponse->isChecked();
    done(a_nResult);
}

// Asks for a second confirmation when a check text was given; an empty text goes straight to
// Answered.
void TdlgConfirmation::AnsweredToAll(int a_nAnswer, int a_nResult)
{
    m_nAnswer = a_nAnswer;
    if (!m_sToAllCheck.isEmpty() && !m_askToAll(m_sToAllCheck, windowTitle())) {
        // A refusal keeps the dialog open and takes the answer back, since a non-zero one would
        // satisfy MayClose.
        m_nAnswer = 0;
        return;
    }
    Answered(a_nAnswer, a_nResult);
}

// True if Cancel is among the offered answers or an answer is already stored; closeEvent and
// reject both depend on it.
bool TdlgConfirmation::MayClose() const
{
    return (m_nMask & kCancel) != 0 || m_nAnswer != 0;
}

void TdlgConfirmation::closeEvent(QCloseEvent* a_pEvent)
{
    if (m_bClosingWithAnswer || MayClose()) {
        QDialog::closeEvent(a_pEvent);
    } else {
        a_pEvent->ignore();
    }
}

void TdlgConfirmation::reject()
{
    // The close box and Escape end here; without Cancel only an answer lets the dialog go.
    if (MayClose()) {
        QDialog::reject();
    }
}

namespace {

using qdv::forms::LocalizeRow;
// Rows: 1 the tree (none), 2 the form, 3 OK, 4 Cancel.
const LocalizeRow kChooserCaptions[] = {
    {-1, -1, -1}, {-1, -1, -1}, {7751, -1, -1}, {5197, 7205, 7206}, {67, 7207, 7208}};

}  // namespace

TdlgChooser::TdlgChooser(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgChooser");
    setWindowTitle("Select Type");
    tvDisplay = new QTreeWidget(this);
    tvDisplay->setObjectName("tvDisplay");
    tvDisplay->setHeaderHidden(true);
    tvDisplay->setRootIsDecorated(false);
    tvDisplay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_bOk = new QPushButton("OK", this);
    m_bOk->setObjectName("m_bOk");
    m_bCancel = new QPushButton("Cancel", this);
    m_bCancel->setObjectName("m_bCancel");
    // Tags select rows of kChooserCaptions and must be in place before LocalizeControls.
    qdv::forms::SetTag(tvDisplay, 1);
    qdv::forms::SetTag(this, 2);
    qdv::forms::SetTag(m_bOk, 3);
    qdv::forms::SetTag(m_bCancel, 4);
    LocalizeControls(this, kChooserCaptions, 5);

    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->addWidget(tvDisplay, 1);
    auto* l_pButtons = new QHBoxLayout;
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(m_bOk);
    l_pButtons->addWidget(m_bCancel);
    l_pLayout->addLayout(l_pButtons);
    setSizeGripEnabled(true);
    resize(300, 360);

    // OK starts disabled and follows the selection, because a current item alone need not be
    // selected.
    m_bOk->setEnabled(false);
    connect(tvDisplay, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_bOk->setEnabled(tvDisplay->currentItem() != nullptr && tvDisplay->currentItem()->isSelected());
    });
    connect(tvDisplay, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(m_bOk, &QPushButton::clicked, this, [this] { Choose(); });
    connect(m_bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Works one way: passing false changes nothing and does not undo an earlier embedding.
void TdlgChooser::EmbedMode(bool a_bEmbed)
{
    if (!a_bEmbed) {
        return;
    }
    m_bEmbedded = true;
    m_bOk->hide();
    m_bCancel->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
    setSizeGripEnabled(false);
    // Drops the dialog window type so the chooser can sit inside its parent. Qt hides a widget
    // when its window flags change, so it has to be shown after this call.
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
}

// Replaces the list with one entry per table row whose column holds a non-zero string reference.
// An unknown column leaves the list empty.
void TdlgChooser::FillFromTwoDA(const QString& a_s2DA, const QString& a_sColumn)
{
    tvDisplay->clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(QStringToTav(a_s2DA.toLower()));
    const CTavString l_sColumn = QStringToTav(a_sColumn);
    if (l_pTable->GetColumnIndex(l_sColumn) < 0) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        int32_t l_nStrRef = 0;
        if (l_pTable->GetINTEntry(l_nRow, l_sColumn, l_nStrRef) == 0 || l_nStrRef == 0) {
            continue;
        }
        auto* l_pItem = new QTreeWidgetItem(tvDisplay, QStringList{TavToQString(GetTlkString(l_nStrRef))});
        // Sorting and skipped rows break the link between list position and table row, so each
        // item carries its row number. If row 0 reads "Wolf", row 1 has no reference and row 2
        // reads "Bear", the list shows Bear (2), then Wolf (0).
        l_pItem->setData(0, Qt::UserRole, l_nRow);
    }
    tvDisplay->sortItems(0, Qt::AscendingOrder);
}

// Shared by OK and double click. With no selected item it returns early, leaving m_nChosenRow as
// it was and the dialog open.
void TdlgChooser::Choose()
{
    QTreeWidgetItem* l_pItem = tvDisplay->currentItem();
    if (l_pItem == nullptr || !l_pItem->isSelected()) {
        return;
    }
    m_nChosenRow = l_pItem->data(0, Qt::UserRole).toInt();
    // Embedded in a window of its owner, it has no result of its own to close with.
    if (!m_bEmbedded) {
        accept();
    }
}

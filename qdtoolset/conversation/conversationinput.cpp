/*
 * Asks for a piece of text in a dialog with one multi-line box, in which Enter accepts and the
 * context menu inserts a token. The constructor builds the controls with English captions and
 * gives them tags, by which the localize table is applied to them. SetText and GetText pass the
 * text in and out, while showEvent sets the prompt for m_nMode at each showing, so the mode has to
 * be set before the dialog is shown.
 */
#include "qdtoolset/conversationinput.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/tokenselector.h"

namespace conversationinput_cpp {

// Tags: 1 the dialog, 2 OK, 3 Cancel, 4 the label, 5 Insert Token.
const qdv::forms::LocalizeRow kInputLocalizeTable[] = {
    {-1, -1, -1}, {8666, -1, -1}, {5197, 7205, 7206}, {67, 7207, 7208}, {67057, -1, -1}, {63666, -1, -1},
};

const char kDesignedInputPrompt[] = "Enter what the NPC says:";

}  // namespace conversationinput_cpp

using namespace conversationinput_cpp;

TdlgConversationInput::TdlgConversationInput(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgConversationInput");
    setWindowTitle("Input Text");
    setProperty("Tag", 1);
    auto* l_pLayout = new QVBoxLayout(this);
    InputLabel = new QLabel(kDesignedInputPrompt, this);
    InputLabel->setObjectName("InputLabel");
    InputLabel->setProperty("Tag", 4);
    // Keeps a prompt that happens to contain markup characters from being shown as rich text.
    InputLabel->setTextFormat(Qt::PlainText);
    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName("TextMemo");
    // Lets eventFilter see Return before the box turns it into a line break.
    TextMemo->installEventFilter(this);
    TextMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    l_pLayout->addWidget(InputLabel);
    l_pLayout->addWidget(TextMemo, 1);
    auto* l_pButtons = new QHBoxLayout();
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setProperty("Tag", 2);
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setProperty("Tag", 3);
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(OKButton);
    l_pButtons->addWidget(CancelButton);
    l_pLayout->addLayout(l_pButtons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    actInsertToken = new QAction("Insert Token", this);
    actInsertToken->setObjectName("actInsertToken");
    actInsertToken->setProperty("Tag", 5);
    connect(actInsertToken, &QAction::triggered, this, [this] { actInsertTokenExecute(); });
    mPopupMenu = new QMenu(this);
    mPopupMenu->setObjectName("mPopupMenu");
    mPopupMenu->addAction(actInsertToken);
    connect(TextMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& a_pos) { mPopupMenu->popup(TextMemo->mapToGlobal(a_pos)); });

    // Runs once all tagged controls exist. The action is not a widget, so it gets a call of its
    // own.
    LocalizeControls(this, kInputLocalizeTable, static_cast<int>(std::size(kInputLocalizeTable)));
    LocalizeAction(actInsertToken, kInputLocalizeTable, static_cast<int>(std::size(kInputLocalizeTable)));
}

void TdlgConversationInput::SetText(const QString& a_sText, bool a_bSelectAll)
{
    TextMemo->clear();
    TextMemo->setPlainText(a_sText);
    if (a_bSelectAll) {
        TextMemo->selectAll();
    }
}

QString TdlgConversationInput::GetText() const
{
    return TextMemo->toPlainText();
}

void TdlgConversationInput::showEvent(QShowEvent* a_pEvent)
{
    QDialog::showEvent(a_pEvent);
    // Modes 0 to 2 give strings 67056 to 67058; any other value counts as 1, so mode 5 shows
    // 67057, the same string the table holds for the label.
    const int l_nMode = m_nMode >= 0 && m_nMode <= 2 ? m_nMode : 1;
    const QString l_sPrompt = TavToQString(GetTlkString(67056 + l_nMode));
    InputLabel->setText(l_sPrompt.isEmpty() ? QString(kDesignedInputPrompt) : l_sPrompt);
    TextMemo->setFocus();
}

bool TdlgConversationInput::eventFilter(QObject* a_pObject, QEvent* a_pEvent)
{
    if (a_pObject == TextMemo && a_pEvent->type() == QEvent::KeyPress) {
        const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
        if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
            // Goes through the button and swallows the key, so no line break reaches the text.
            // Modifiers are not looked at: Shift+Enter accepts as well.
            OKButton->click();
            return true;
        }
    }
    return QDialog::eventFilter(a_pObject, a_pEvent);
}

void TdlgConversationInput::actInsertTokenExecute()
{
    TdlgTokenSelector l_selector(this);
    if (qdv::forms::RunModal(&l_selector) == QDialog::Accepted) {
        // Goes in at the caret and replaces a selection, if there is one.
        TextMemo->insertPlainText(TavToQString(l_selector.GetTokenText()));
    }
}

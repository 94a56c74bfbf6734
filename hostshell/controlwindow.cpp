/*
 * Shows the server's control window in Qt and keeps it in step with a CHostPanel, which holds the
 * state. Clicks, list choices and committed fields call panel methods; Sync then copies the
 * panel's fields back into the widgets, after many of these actions and on each timer tick. Texts
 * cross between the code page and Unicode only through ToQt and FromQt. Build must have created
 * the widgets before Sync or SetCaptions runs, since both use them without a null check. The
 * prompter at the top shows the panel's questions as message boxes over the window.
 */
#include "hostshell/controlwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "tavbase/tavbase.h"

namespace control_window {

// The game's texts are bytes of the talk table's code page; Qt's are Unicode.
QString ToQt(const CTavString& a_sText, int32_t a_nLanguage)
{
    return QString::fromStdString(qdv::codepage::ToUtf8(a_sText.CStr(), a_nLanguage));
}

// What the server gets of a typed text: the characters the code page holds, at most a_nMaxBytes
// bytes of them.
CTavString FromQt(const QString& a_sText, int32_t a_nLanguage, size_t a_nMaxBytes = std::string::npos)
{
    // The string is built from a C string, so a typed text ends at its first zero byte.
    return CTavString(qdv::codepage::FromUtf8(a_sText.toStdString(), a_nLanguage, a_nMaxBytes).c_str());
}

// Compares before writing because setText drops the selection and moves the cursor even when the
// text is the same. Sync runs on each tick, so an unconditional write would make it impossible to
// select and copy the address, for example.
void SetTextIfDifferent(QLineEdit* a_pField, const CTavString& a_sText, int32_t a_nLanguage)
{
    const QString l_sText = ToQt(a_sText, a_nLanguage);
    if (a_pField->text() != l_sText) {
        a_pField->setText(l_sText);
    }
}

void SetTextIfDifferent(QLabel* a_pLabel, const CTavString& a_sText, int32_t a_nLanguage)
{
    const QString l_sText = ToQt(a_sText, a_nLanguage);
    if (a_pLabel->text() != l_sText) {
        a_pLabel->setText(l_sText);
    }
}

// Brings a combo box in line with a list and a selection. The entries are rebuilt only when they
// differ, so a tick without changes leaves the box alone.
void SetItems(QComboBox* a_pCombo, const std::vector<CTavString>& a_items, int a_nSelection, int32_t a_nLanguage)
{
    QStringList l_items;
    for (const CTavString& l_sItem : a_items) {
        l_items.push_back(ToQt(l_sItem, a_nLanguage));
    }
    QStringList l_current;
    for (int i = 0; i < a_pCombo->count(); ++i) {
        l_current.push_back(a_pCombo->itemText(i));
    }
    // The earlier blocking state is kept and put back at the end, so a caller that had already
    // blocked the signals still has them blocked afterwards.
    const bool l_bBlocked = a_pCombo->blockSignals(true);
    if (l_current != l_items) {
        a_pCombo->clear();
        a_pCombo->addItems(l_items);
    }
    // Has to come after the refill: clear leaves no current entry and addItems then makes the
    // first one current. A selection of -1 shows no entry.
    if (a_pCombo->currentIndex() != a_nSelection) {
        a_pCombo->setCurrentIndex(a_nSelection);
    }
    a_pCombo->blockSignals(l_bBlocked);
}

}  // namespace control_window

using namespace control_window;

// Returns only when the dialog is closed. Without an owner the dialog has no parent window and the
// texts are read with language 0.
void CQtPrompter::ShowError(const CTavString& a_sText, const CTavString& a_sCaption)
{
    const int32_t l_nLanguage = m_pOwner != nullptr ? m_pOwner->Language() : 0;
    QMessageBox::critical(m_pOwner, ToQt(a_sCaption, l_nLanguage), ToQt(a_sText, l_nLanguage));
}

// No is the default button, and a result other than Yes counts as No, so closing the dialog or
// pressing Enter at once does not confirm.
bool CQtPrompter::AskYesNo(const CTavString& a_sText, const CTavString& a_sCaption)
{
    const int32_t l_nLanguage = m_pOwner != nullptr ? m_pOwner->Language() : 0;
    return QMessageBox::question(m_pOwner, ToQt(a_sCaption, l_nLanguage), ToQt(a_sText, l_nLanguage),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Commits a field when the focus leaves it and on Tab and Enter; Enter stays in the field.
class CControlWindow::EditFilter : public QObject {
public:
    // The window is the filter's QObject parent and deletes it, so the reference held here does
    // not outlive the window.
    explicit EditFilter(CControlWindow& r_window) : QObject(&r_window), m_window(r_window) {}

    // Returning true swallows the event, false passes it on to the field. Losing the focus is
    // passed on because the field has its own work to do then, such as hiding the cursor.
    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override
    {
        QLineEdit* l_pField = qobject_cast<QLineEdit*>(a_pObject);
        if (l_pField == nullptr) {
            return false;
        }
        if (a_pEvent->type() == QEvent::FocusOut) {
            m_window.CommitField(l_pField);
        } else if (a_pEvent->type() == QEvent::KeyPress) {
            const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
            if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
                // In the message field this also sends the text. The key is then swallowed, so the
                // focus stays and the next message can be typed at once.
                m_window.FieldKey(l_pField, true);
                return true;
            }
            // Tab sends from the message field just as Enter does. As the focus then leaves,
            // FocusOut commits the same field a second time, so the panel's commit methods must
            // bear being called twice with one text.
            if (l_nKey == Qt::Key_Tab || l_nKey == Qt::Key_Backtab) {
                // Qt then moves the focus along the tab order (backwards with Shift).
                m_window.FieldKey(l_pField, true);
            }
        }
        return false;
    }

private:
    CControlWindow& m_window;
};

// The order matters: Build installs m_pFilter on the fields, Sync needs the widgets from Build,
// and the timer starts last so that a tick finds everything in place.
CControlWindow::CControlWindow(CHostPanel& r_panel)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_panel(r_panel)
{
    setWindowTitle(QStringLiteral("QDHost"));
    setFixedSize(kWidth, kHeight);
    m_pFilter = new EditFilter(*this);
    Build();
    // Shows the panel's state before the first tick. The captions are not set here; they wait for
    // Tick.
    Sync();
    m_pServerName->setFocus();
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerMs);
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this]() { Tick(); });
    m_pTimer->start();
}

CControlWindow::~CControlWindow() = default;

// A label with a string reference of 0 or more is entered in m_captions and gets its text from
// SetCaptions. With -1, as for the status line, it stays empty until other code sets its text.
QLabel* CControlWindow::AddLabel(int a_nX, int a_nY, int a_nWidth, int a_nHeight, int32_t a_nStrRef)
{
    QLabel* l_pLabel = new QLabel(this);
    l_pLabel->setGeometry(a_nX, a_nY, a_nWidth, a_nHeight);
    if (a_nStrRef >= 0) {
        m_captions.emplace_back(l_pLabel, a_nStrRef);
    }
    return l_pLabel;
}

QCheckBox* CControlWindow::AddCheck(int a_nY, int32_t a_nStrRef)
{
    QCheckBox* l_pCheck = new QCheckBox(this);
    l_pCheck->setGeometry(310, a_nY, 350, 20);
    m_captions.emplace_back(l_pCheck, a_nStrRef);
    return l_pCheck;
}

// Makes a pair of up and down arrows out of a narrow scroll bar. a_pStep is the panel method that
// receives +1 or -1, so one function serves the player, level, auto save and difficulty settings.
QScrollBar* CControlWindow::AddSpin(int a_nX, int a_nY, int a_nHeight, void (CHostPanel::*a_pStep)(int))
{
    QScrollBar* l_pSpin = new QScrollBar(Qt::Vertical, this);
    l_pSpin->setGeometry(a_nX, a_nY, 10, a_nHeight);
    // Only the arrows count: the bar sits in the middle so that both always act.
    l_pSpin->setRange(0, 2);
    l_pSpin->setValue(1);
    // Page steps and dragging arrive here too. They match neither branch and change nothing in the
    // panel, but the bar is still put back in the middle.
    QObject::connect(l_pSpin, &QAbstractSlider::actionTriggered, this, [this, l_pSpin, a_pStep](int a_nAction) {
        // On a vertical bar the upper arrow subtracts from the bar's value, hence the turned sign:
        // Sub raises the setting and Add lowers it.
        if (a_nAction == QAbstractSlider::SliderSingleStepSub) {
            (m_panel.*a_pStep)(1);
        } else if (a_nAction == QAbstractSlider::SliderSingleStepAdd) {
            (m_panel.*a_pStep)(-1);
        }
        // Qt sends actionTriggered before it stores the new value, so the reset waits until
        // control is back in the event loop. Left at 0 or 2, the bar would have no room for
        // another step the same way. With l_pSpin as context, the call is dropped if the bar is
        // gone by then.
        QTimer::singleShot(0, l_pSpin, [l_pSpin]() { l_pSpin->setValue(1); });
        Sync();
    });
    return l_pSpin;
}

// Creates the widgets at fixed places and connects them. It is meant to run once, from the
// constructor, because each call would add a second set of widgets and captions.
void CControlWindow::Build()
{
    using namespace host_text;
    // Makes either a display field or an input field. A display field takes no focus and has no
    // filter, so it is never committed. For a_nMax, 0 means no character limit of its own; an
    // input field is then still held to kFieldBytes bytes.
    const auto l_field = [this](int a_nX, int a_nY, int a_nWidth, int a_nMax, bool a_bReadOnly) {
        QLineEdit* l_pField = new QLineEdit(this);
        l_pField->setGeometry(a_nX, a_nY, a_nWidth, 20);
        if (a_nMax > 0) {
            l_pField->setMaxLength(a_nMax);
        }
        l_pField->setReadOnly(a_bReadOnly);
        if (a_bReadOnly) {
            l_pField->setFocusPolicy(Qt::NoFocus);
            l_pField->setAlignment(Qt::AlignRight);
        } else {
            l_pField->installEventFilter(m_pFilter);
            // A field's limit counts the bytes the server gets: a double-byte character takes two.
            const size_t l_nBytes = a_nMax > 0 ? static_cast<size_t>(a_nMax) : kFieldBytes;
            // textEdited comes only from the user's edits and not from setText, so the setText
            // inside KeepTypeable does not call it again.
            QObject::connect(l_pField, &QLineEdit::textEdited, this,
                             [this, l_pField, l_nBytes]() { KeepTypeable(l_pField, l_nBytes); });
        }
        return l_pField;
    };
    const auto l_button = [this](int a_nX, int a_nY, int a_nWidth, int32_t a_nStrRef) {
        QPushButton* l_pButton = new QPushButton(this);
        l_pButton->setGeometry(a_nX, a_nY, a_nWidth, 20);
        m_captions.emplace_back(l_pButton, a_nStrRef);
        return l_pButton;
    };
    const QString l_sHighlight = QStringLiteral("QLineEdit:focus { background: rgb(255, 255, 0); }");

    m_pServerName = l_field(110, 1, 171, 25, false);
    m_pServerName->setStyleSheet(l_sHighlight);
    AddLabel(0, 1, 110, 20, kServerName);
    m_pLocalVault = AddCheck(110, kLocalCharacters);
    m_pPlayerCount = l_field(196, 112, 76, 5, true);
    // Has no string reference because its text comes from PlayerCountCaption, which SetCaptions
    // asks for separately.
    m_pPlayerCountLabel = AddLabel(0, 112, 196, 20, -1);
    m_pMaxPlayersSpin = AddSpin(272, 110, 20, &CHostPanel::SpinMaxPlayers);
    m_pStart = l_button(642, 24, 70, kStart);
    // Only the starting state: Sync sets it from m_bStartEnabled, and treats the module list and
    // the save button in the same way with their own flags.
    m_pStart->setEnabled(false);
    m_pPvp = new QComboBox(this);
    m_pPvp->setGeometry(490, 71, 150, 20);
    AddLabel(310, 75, 180, 20, kPvpLabel);
    AddLabel(310, 48, 180, 20, kGameTypeLabel);
    m_pGameType = new QComboBox(this);
    m_pGameType->setGeometry(490, 46, 150, 20);
    m_pMinLevel = l_field(194, 66, 25, 0, true);
    m_pMaxLevel = l_field(246, 66, 25, 0, true);
    AddLabel(0, 66, 194, 20, kLevelsLabel);
    m_pLevelArrow = AddLabel(231, 66, 15, 20, -1);
    m_pMinLevelSpin = AddSpin(219, 66, 18, &CHostPanel::SpinMinLevel);
    m_pMaxLevelSpin = AddSpin(271, 66, 18, &CHostPanel::SpinMaxLevel);
    m_pPlayerPausing = AddCheck(190, kPlayerPausing);
    m_pPostToInternet = AddCheck(230, kPostToInternet);
    // This box only displays: Sync ticks it from m_bPostedToInternet, but nothing here enables it
    // or connects a click.
    m_pPostToInternet->setEnabled(false);
    AddLabel(310, 25, 180, 20, kModuleLabel);
    m_pModules = new QComboBox(this);
    m_pModules->setGeometry(490, 22, 150, 20);
    m_pModules->setEnabled(false);
    m_pEnforceLegal = AddCheck(130, kEnforceLegal);
    m_pItemLevel = AddCheck(150, kItemLevel);
    m_pOneParty = AddCheck(170, kOneParty);
    m_pReloadWhenEmpty = AddCheck(210, kReloadWhenEmpty);
    m_pAddress = l_field(490, 2, 150, 0, true);
    // Overrides the right alignment that l_field gives to read-only fields.
    m_pAddress->setAlignment(Qt::AlignLeft);
    AddLabel(310, 2, 180, 20, kAddressLabel);
    m_pStatus = AddLabel(0, 375, 632, 20, -1);
    m_pStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pAutoSave = l_field(221, 46, 50, 5, true);
    AddLabel(0, 46, 221, 20, kAutoSaveLabel);
    m_pAutoSaveSpin = AddSpin(271, 44, 20, &CHostPanel::SpinAutoSave);
    AddLabel(0, 23, 111, 20, kDifficultyLabel);
    m_pDifficulty = AddLabel(111, 23, 160, 20, -1);
    m_pDifficultySpin = AddSpin(271, 23, 20, &CHostPanel::SpinDifficulty);
    m_pPlayerPassword = l_field(510, 260, 200, 0, false);
    AddLabel(310, 260, 200, 20, kPlayerPassword);
    m_pGameMasterPassword = l_field(510, 281, 200, 0, false);
    AddLabel(310, 281, 200, 20, kGameMasterPassword);
    m_pAdminPassword = l_field(510, 302, 200, 0, false);
    AddLabel(310, 302, 200, 20, kAdminPassword);
    for (QLineEdit* l_pPassword : {m_pPlayerPassword, m_pGameMasterPassword, m_pAdminPassword}) {
        l_pPassword->setEchoMode(QLineEdit::Password);
        l_pPassword->setStyleSheet(l_sHighlight);
    }
    m_pSave = l_button(652, 329, 62, kSave);
    m_pSave->setEnabled(false);
    m_pSaveName = l_field(180, 329, 310, 26, false);
    m_pSaveNumber = l_field(598, 329, 50, 6, false);
    AddLabel(0, 329, 180, 20, kSaveName);
    AddLabel(508, 329, 90, 20, kSaveNumber);
    m_pMessage = l_field(180, 352, 416, 256, false);
    AddLabel(0, 352, 180, 20, kMessageLabel);
    m_pSend = l_button(598, 352, 116, kSendMessage);
    m_pPlayers = new QListWidget(this);
    m_pPlayers->setGeometry(2, 132, 280, 148);
    m_pPlayers->setAccessibleName(QStringLiteral("Player List"));
    m_pPlayers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pRemove = l_button(143, 298, 138, kRemovePlayer);
    // The player list ends at 132 + 148 = 280 and this button begins at 278. Being created later,
    // it lies on top where the two overlap, so this order of creation counts.
    m_pBanName = l_button(0, 278, 138, kBanName);
    m_pBanAddress = l_button(0, 298, 138, kBanAddress);
    m_pShutDown = l_button(634, 375, 80, kShutDown);

    // Only digits go into the number field.
    QObject::connect(m_pSaveNumber, &QLineEdit::textEdited, this, [this](const QString& a_sText) {
        QString l_sDigits;
        for (QChar l_c : a_sText) {
            if (l_c.isDigit()) {
                l_sDigits.push_back(l_c);
            }
        }
        // Written back only when something was dropped, since setText moves the cursor to the end.
        // Typing "12a" leaves "12", while a change in the middle of "123" keeps the cursor where
        // it was.
        if (l_sDigits != a_sText) {
            m_pSaveNumber->setText(l_sDigits);
        }
    });

    QObject::connect(m_pStart, &QPushButton::clicked, this, [this]() {
        m_panel.Start();
        Sync();
    });
    // activated reports only choices made by the user, so the index that Sync sets does not come
    // back as a new selection. Sync follows at once because the choice may change which controls
    // are enabled.
    QObject::connect(m_pModules, QOverload<int>::of(&QComboBox::activated), this, [this](int a_nIndex) {
        m_panel.SelectModule(a_nIndex);
        Sync();
    });
    QObject::connect(m_pGameType, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int a_nIndex) { m_panel.SelectGameType(a_nIndex); });
    QObject::connect(m_pPvp, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int a_nIndex) { m_panel.SelectPvp(a_nIndex); });
    // Connects clicked and not toggled, because the setChecked calls in Sync emit toggled and
    // would flip the setting again. The click has already changed the box; Sync then sets it to
    // what the panel really holds.
    const auto l_toggle = [this](QCheckBox* a_pCheck, void (CHostPanel::*a_pToggle)()) {
        QObject::connect(a_pCheck, &QCheckBox::clicked, this, [this, a_pToggle]() {
            (m_panel.*a_pToggle)();
            Sync();
        });
    };
    l_toggle(m_pPlayerPausing, &CHostPanel::TogglePlayerPausing);
    l_toggle(m_pEnforceLegal, &CHostPanel::ToggleEnforceLegal);
    l_toggle(m_pItemLevel, &CHostPanel::ToggleItemLevel);
    l_toggle(m_pLocalVault, &CHostPanel::ToggleLocalVault);
    l_toggle(m_pOneParty, &CHostPanel::ToggleOneParty);
    l_toggle(m_pReloadWhenEmpty, &CHostPanel::ToggleReloadWhenEmpty);
    QObject::connect(m_pShutDown, &QPushButton::clicked, this, [this]() { OnShutDown(); });
    QObject::connect(m_pSend, &QPushButton::clicked, this, [this]() { OnSend(); });
    QObject::connect(m_pRemove, &QPushButton::clicked, this, [this]() { OnRemove(); });
    QObject::connect(m_pBanName, &QPushButton::clicked, this, [this]() { OnBanName(); });
    QObject::connect(m_pBanAddress, &QPushButton::clicked, this, [this]() { OnBanAddress(); });
    QObject::connect(m_pSave, &QPushButton::clicked, this, [this]() { OnSave(); });
    // Keeps the chosen row in the panel, from where Sync restores it. The row is -1 when no entry
    // is current.
    QObject::connect(m_pPlayers, &QListWidget::currentRowChanged, this,
                     [this](int a_nRow) { m_panel.m_nPlayerSelection = a_nRow; });

    // Each call places the second field right after the first, so the chain has to be built from
    // front to back.
    setTabOrder(m_pServerName, m_pPlayerPassword);
    setTabOrder(m_pPlayerPassword, m_pGameMasterPassword);
    setTabOrder(m_pGameMasterPassword, m_pAdminPassword);
    setTabOrder(m_pAdminPassword, m_pSaveName);
    setTabOrder(m_pSaveName, m_pSaveNumber);
    setTabOrder(m_pSaveNumber, m_pMessage);
}

int32_t CControlWindow::Language() const
{
    return m_panel.GetLanguage();
}

// Sends the text to the code page and back, so the field shows just what the server would get. The
// limit is in bytes: in a field of 25, thirteen double-byte characters need 26, so they cannot all
// stay.
void CControlWindow::KeepTypeable(QLineEdit* a_pField, size_t a_nMaxBytes)
{
    const int32_t l_nLanguage = Language();
    const QString l_sTyped = a_pField->text();
    const QString l_sKept = ToQt(FromQt(l_sTyped, l_nLanguage, a_nMaxBytes), l_nLanguage);
    // Usual case. Leaving the field alone keeps its cursor, selection and undo steps.
    if (l_sKept == l_sTyped) {
        return;
    }
    // Converts the part left of the cursor in the same way to find how much of it remains. If the
    // third of four characters is dropped while the cursor stands after it, the cursor goes from 3
    // to 2. Without this, setText would leave it at the end.
    const int l_nCursor = ToQt(FromQt(l_sTyped.left(a_pField->cursorPosition()), l_nLanguage, a_nMaxBytes), l_nLanguage)
                              .size();
    a_pField->setText(l_sKept);
    a_pField->setCursorPosition(std::min(l_nCursor, static_cast<int>(l_sKept.size())));
}

// Fills in what stays the same while the program runs, and gives the server name and password
// fields their first contents. Tick calls it once only: a repeat would overwrite what the operator
// is typing in those fields.
void CControlWindow::SetCaptions()
{
    const int32_t l_nLanguage = Language();
    for (const auto& [l_pControl, l_nStrRef] : m_captions) {
        const QString l_sText = ToQt(m_panel.Caption(l_nStrRef), l_nLanguage);
        // m_captions mixes labels with buttons. Check boxes and push buttons share
        // QAbstractButton, so two casts cover both AddLabel and the button makers.
        if (QLabel* l_pLabel = qobject_cast<QLabel*>(l_pControl)) {
            l_pLabel->setText(l_sText);
        } else if (QAbstractButton* l_pButton = qobject_cast<QAbstractButton*>(l_pControl)) {
            l_pButton->setText(l_sText);
        }
    }
    m_pPlayerCountLabel->setText(ToQt(m_panel.PlayerCountCaption(), l_nLanguage));
    m_pLevelArrow->setText(ToQt(m_panel.m_sLevelArrow, l_nLanguage));
    m_pServerName->setText(ToQt(m_panel.m_sServerName, l_nLanguage));
    m_pPlayerPassword->setText(ToQt(m_panel.m_sPlayerPassword, l_nLanguage));
    m_pGameMasterPassword->setText(ToQt(m_panel.m_sGameMasterPassword, l_nLanguage));
    m_pAdminPassword->setText(ToQt(m_panel.m_sAdminPassword, l_nLanguage));
}

// The panel works first, so that Sync shows the results of this tick and not of the one before.
// The captions are set after the first OnTimer call.
void CControlWindow::Tick()
{
    m_panel.OnTimer();
    if (!m_bCaptionsSet) {
        SetCaptions();
        m_bCaptionsSet = true;
    }
    Sync();
}

// Copies in one direction, from the panel to the widgets, and must not change the panel itself.
// The fields the operator types in are left out on purpose, as a tick would otherwise replace a
// half-typed text.
void CControlWindow::Sync()
{
    const int32_t l_nLanguage = Language();
    const QString l_sTitle = ToQt(m_panel.m_sTitle, l_nLanguage);
    if (windowTitle() != l_sTitle) {
        setWindowTitle(l_sTitle);
    }
    SetTextIfDifferent(m_pStatus, m_panel.m_sStatus, l_nLanguage);
    SetTextIfDifferent(m_pPlayerCount, m_panel.m_sPlayerCount, l_nLanguage);
    SetTextIfDifferent(m_pAddress, m_panel.m_sAddress, l_nLanguage);
    SetTextIfDifferent(m_pAutoSave, m_panel.m_sAutoSaveInterval, l_nLanguage);
    SetTextIfDifferent(m_pMinLevel, m_panel.m_sMinLevel, l_nLanguage);
    SetTextIfDifferent(m_pMaxLevel, m_panel.m_sMaxLevel, l_nLanguage);
    SetTextIfDifferent(m_pDifficulty, m_panel.m_sDifficultyName, l_nLanguage);
    m_pPlayerPausing->setChecked(m_panel.m_bPlayerPausing);
    m_pEnforceLegal->setChecked(m_panel.m_bEnforceLegal);
    m_pItemLevel->setChecked(m_panel.m_bItemLevel);
    m_pLocalVault->setChecked(m_panel.m_bLocalVault);
    m_pOneParty->setChecked(m_panel.m_bOneParty);
    m_pReloadWhenEmpty->setChecked(m_panel.m_bReloadWhenEmpty);
    m_pPostToInternet->setChecked(m_panel.m_bPostedToInternet);

    SetItems(m_pModules, m_panel.m_lstModules, m_panel.m_nModuleSelection, l_nLanguage);
    SetItems(m_pGameType, m_panel.m_lstGameTypes, m_panel.m_nGameTypeSelection, l_nLanguage);
    // A list the operator has open keeps what it shows.
    if (!m_pPvp->view()->isVisible()) {
        SetItems(m_pPvp, m_panel.m_lstPvp, m_panel.m_nPvpSelection, l_nLanguage);
    }
    m_pModules->setEnabled(m_panel.m_bModuleListEnabled);
    m_pStart->setEnabled(m_panel.m_bStartEnabled);
    // The casts give the four pointers one common type, without which the braced list would not
    // compile. These options follow one flag, m_bStartOptionsEnabled.
    for (QWidget* l_pControl : {static_cast<QWidget*>(m_pLocalVault), static_cast<QWidget*>(m_pReloadWhenEmpty),
                                static_cast<QWidget*>(m_pGameType), static_cast<QWidget*>(m_pPvp)}) {
        l_pControl->setEnabled(m_panel.m_bStartOptionsEnabled);
    }
    m_pSave->setEnabled(m_panel.m_bSaveEnabled);

    QStringList l_players;
    for (const CTavString& l_sName : m_panel.m_lstPlayers) {
        l_players.push_back(ToQt(l_sName, l_nLanguage));
    }
    QStringList l_shown;
    for (int i = 0; i < m_pPlayers->count(); ++i) {
        l_shown.push_back(m_pPlayers->item(i)->text());
    }
    // clear would otherwise report row -1 through currentRowChanged, and the handler from Build
    // would store that in m_nPlayerSelection. The setCurrentRow below would then read the lost
    // selection.
    const bool l_bBlocked = m_pPlayers->blockSignals(true);
    // Refilled only after a change, so the list does not lose its scroll position on each tick.
    if (l_shown != l_players) {
        m_pPlayers->clear();
        m_pPlayers->addItems(l_players);
    }
    m_pPlayers->setCurrentRow(m_panel.m_nPlayerSelection);
    m_pPlayers->blockSignals(l_bBlocked);
}

// Finds the panel method by comparing the field's pointer. The save name, save number and message
// match no branch, so committing them does nothing; OnSave and OnSend read them when needed.
void CControlWindow::CommitField(QLineEdit* a_pField)
{
    const int32_t l_nLanguage = Language();
    const CTavString l_sText = FromQt(a_pField->text(), l_nLanguage, kFieldBytes);
    if (a_pField == m_pServerName) {
        m_panel.CommitServerName(l_sText);
        // Shows the name as the panel holds it after the commit, which need not be the text typed.
        // Sync does not refresh this field.
        a_pField->setText(ToQt(m_panel.m_sServerName, l_nLanguage));
    } else if (a_pField == m_pPlayerPassword) {
        m_panel.CommitPlayerPassword(l_sText);
    } else if (a_pField == m_pGameMasterPassword) {
        m_panel.CommitGameMasterPassword(l_sText);
    } else if (a_pField == m_pAdminPassword) {
        m_panel.CommitServerAdminPassword(l_sText);
    }
}

void CControlWindow::FieldKey(QLineEdit* a_pField, bool a_bSend)
{
    CommitField(a_pField);
    if (a_bSend && a_pField == m_pMessage) {
        OnSend();
    }
}

// Returns an empty string when no player is chosen, which the three callers take as nothing to do.
// Rows match m_lstPlayers because Sync fills the widget in the list's order.
CTavString CControlWindow::SelectedPlayer() const
{
    // The entry's own bytes: a name whose bytes the code page cannot read shows with replacement
    // characters, which would match nobody once turned back.
    const QListWidgetItem* l_pItem = m_pPlayers->currentItem();
    const int l_nRow = m_pPlayers->currentRow();
    // An entry can be current without being selected, so both are asked. The row is also checked
    // against the panel's list, which may have become shorter since the last Sync.
    if (l_pItem == nullptr || !l_pItem->isSelected() || l_nRow < 0 ||
        l_nRow >= static_cast<int>(m_panel.m_lstPlayers.size())) {
        return CTavString();
    }
    return m_panel.m_lstPlayers[static_cast<size_t>(l_nRow)];
}

// Neither this nor the two ban handlers call Sync, so a changed player list appears with the next
// tick.
void CControlWindow::OnRemove()
{
    const CTavString l_sEntry = SelectedPlayer();
    if (!l_sEntry.IsEmpty()) {
        m_panel.RemovePlayer(l_sEntry);
    }
}

void CControlWindow::OnBanName()
{
    const CTavString l_sEntry = SelectedPlayer();
    if (!l_sEntry.IsEmpty()) {
        m_panel.BanPlayerName(l_sEntry);
    }
}

void CControlWindow::OnBanAddress()
{
    const CTavString l_sEntry = SelectedPlayer();
    if (!l_sEntry.IsEmpty()) {
        m_panel.BanPlayerAddress(l_sEntry);
    }
}

void CControlWindow::OnSave()
{
    const int32_t l_nLanguage = Language();
    // Off while the panel saves; the Sync at the end sets the button again from m_bSaveEnabled.
    m_pSave->setEnabled(false);
    m_panel.Save(FromQt(m_pSaveName->text(), l_nLanguage, kSaveNameBytes),
                 FromQt(m_pSaveNumber->text(), l_nLanguage, kFieldBytes));
    // The name is read back from the panel, so the field shows the one it holds after saving.
    m_pSaveName->setText(ToQt(m_panel.m_sSaveName, l_nLanguage));
    Sync();
}

void CControlWindow::OnShutDown()
{
    m_panel.ShutDown();
}

void CControlWindow::OnSend()
{
    // The field is cleared only when SendMessage returns true; otherwise the text stays and can be
    // sent again.
    if (m_panel.SendMessage(FromQt(m_pMessage->text(), Language(), kFieldBytes))) {
        m_pMessage->clear();
    }
}

void CControlWindow::closeEvent(QCloseEvent* a_pEvent)
{
    // Closing the window ends the program, as its destruction always did.
    TavPostQuitRequest(0);
    a_pEvent->accept();
}

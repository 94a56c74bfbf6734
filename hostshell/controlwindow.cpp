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

#include "tavbase/tavbase.h"

namespace control_window {

// The game's texts are single-byte code page texts; Latin-1 is their closest Qt reading.
QString ToQt(const CTavString& a_sText)
{
    return QString::fromLatin1(a_sText.CStr());
}

CTavString FromQt(const QString& a_sText)
{
    return CTavString(a_sText.toLatin1().constData());
}

void SetTextIfDifferent(QLineEdit* a_pField, const CTavString& a_sText)
{
    const QString l_sText = ToQt(a_sText);
    if (a_pField->text() != l_sText) {
        a_pField->setText(l_sText);
    }
}

void SetItems(QComboBox* a_pCombo, const std::vector<CTavString>& a_items, int a_nSelection)
{
    QStringList l_items;
    for (const CTavString& l_sItem : a_items) {
        l_items.push_back(ToQt(l_sItem));
    }
    QStringList l_current;
    for (int i = 0; i < a_pCombo->count(); ++i) {
        l_current.push_back(a_pCombo->itemText(i));
    }
    const bool l_bBlocked = a_pCombo->blockSignals(true);
    if (l_current != l_items) {
        a_pCombo->clear();
        a_pCombo->addItems(l_items);
    }
    if (a_pCombo->currentIndex() != a_nSelection) {
        a_pCombo->setCurrentIndex(a_nSelection);
    }
    a_pCombo->blockSignals(l_bBlocked);
}

}  // namespace control_window

using namespace control_window;

void CQtPrompter::ShowError(const CTavString& a_sText, const CTavString& a_sCaption)
{
    QMessageBox::critical(m_pOwner, ToQt(a_sCaption), ToQt(a_sText));
}

bool CQtPrompter::AskYesNo(const CTavString& a_sText, const CTavString& a_sCaption)
{
    return QMessageBox::question(m_pOwner, ToQt(a_sCaption), ToQt(a_sText), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// Commits a field when the focus leaves it and on Tab and Enter; Enter stays in the field.
class CControlWindow::EditFilter : public QObject {
public:
    explicit EditFilter(CControlWindow& r_window) : QObject(&r_window), m_window(r_window) {}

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
                m_window.FieldKey(l_pField, true);
                return true;
            }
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

CControlWindow::CControlWindow(CHostPanel& r_panel)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_panel(r_panel)
{
    setWindowTitle(QStringLiteral("QDHost"));
    setFixedSize(kWidth, kHeight);
    m_pFilter = new EditFilter(*this);
    Build();
    Sync();
    m_pServerName->setFocus();
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerMs);
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this]() { Tick(); });
    m_pTimer->start();
}

CControlWindow::~CControlWindow() = default;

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

QScrollBar* CControlWindow::AddSpin(int a_nX, int a_nY, int a_nHeight, void (CHostPanel::*a_pStep)(int))
{
    QScrollBar* l_pSpin = new QScrollBar(Qt::Vertical, this);
    l_pSpin->setGeometry(a_nX, a_nY, 10, a_nHeight);
    // Only the arrows count: the bar sits in the middle so that both always act.
    l_pSpin->setRange(0, 2);
    l_pSpin->setValue(1);
    QObject::connect(l_pSpin, &QAbstractSlider::actionTriggered, this, [this, l_pSpin, a_pStep](int a_nAction) {
        if (a_nAction == QAbstractSlider::SliderSingleStepSub) {
            (m_panel.*a_pStep)(1);
        } else if (a_nAction == QAbstractSlider::SliderSingleStepAdd) {
            (m_panel.*a_pStep)(-1);
        }
        QTimer::singleShot(0, l_pSpin, [l_pSpin]() { l_pSpin->setValue(1); });
        Sync();
    });
    return l_pSpin;
}

void CControlWindow::Build()
{
    using namespace host_text;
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
    m_pPlayerCountLabel = AddLabel(0, 112, 196, 20, -1);
    m_pMaxPlayersSpin = AddSpin(272, 110, 20, &CHostPanel::SpinMaxPlayers);
    m_pStart = l_button(642, 24, 70, kStart);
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
        if (l_sDigits != a_sText) {
            m_pSaveNumber->setText(l_sDigits);
        }
    });

    QObject::connect(m_pStart, &QPushButton::clicked, this, [this]() {
        m_panel.Start();
        Sync();
    });
    QObject::connect(m_pModules, QOverload<int>::of(&QComboBox::activated), this, [this](int a_nIndex) {
        m_panel.SelectModule(a_nIndex);
        Sync();
    });
    QObject::connect(m_pGameType, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int a_nIndex) { m_panel.SelectGameType(a_nIndex); });
    QObject::connect(m_pPvp, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int a_nIndex) { m_panel.SelectPvp(a_nIndex); });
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
    QObject::connect(m_pPlayers, &QListWidget::currentRowChanged, this,
                     [this](int a_nRow) { m_panel.m_nPlayerSelection = a_nRow; });

    setTabOrder(m_pServerName, m_pPlayerPassword);
    setTabOrder(m_pPlayerPassword, m_pGameMasterPassword);
    setTabOrder(m_pGameMasterPassword, m_pAdminPassword);
    setTabOrder(m_pAdminPassword, m_pSaveName);
    setTabOrder(m_pSaveName, m_pSaveNumber);
    setTabOrder(m_pSaveNumber, m_pMessage);
}

void CControlWindow::SetCaptions()
{
    for (const auto& [l_pControl, l_nStrRef] : m_captions) {
        const QString l_sText = ToQt(m_panel.Caption(l_nStrRef));
        if (QLabel* l_pLabel = qobject_cast<QLabel*>(l_pControl)) {
            l_pLabel->setText(l_sText);
        } else if (QAbstractButton* l_pButton = qobject_cast<QAbstractButton*>(l_pControl)) {
            l_pButton->setText(l_sText);
        }
    }
    m_pPlayerCountLabel->setText(ToQt(m_panel.PlayerCountCaption()));
    m_pLevelArrow->setText(ToQt(m_panel.m_sLevelArrow));
    m_pServerName->setText(ToQt(m_panel.m_sServerName));
    m_pPlayerPassword->setText(ToQt(m_panel.m_sPlayerPassword));
    m_pGameMasterPassword->setText(ToQt(m_panel.m_sGameMasterPassword));
    m_pAdminPassword->setText(ToQt(m_panel.m_sAdminPassword));
}

void CControlWindow::Tick()
{
    m_panel.OnTimer();
    if (!m_bCaptionsSet) {
        SetCaptions();
        m_bCaptionsSet = true;
    }
    Sync();
}

void CControlWindow::Sync()
{
    const QString l_sTitle = ToQt(m_panel.m_sTitle);
    if (windowTitle() != l_sTitle) {
        setWindowTitle(l_sTitle);
    }
    if (m_pStatus->text() != ToQt(m_panel.m_sStatus)) {
        m_pStatus->setText(ToQt(m_panel.m_sStatus));
    }
    SetTextIfDifferent(m_pPlayerCount, m_panel.m_sPlayerCount);
    SetTextIfDifferent(m_pAddress, m_panel.m_sAddress);
    SetTextIfDifferent(m_pAutoSave, m_panel.m_sAutoSaveInterval);
    SetTextIfDifferent(m_pMinLevel, m_panel.m_sMinLevel);
    SetTextIfDifferent(m_pMaxLevel, m_panel.m_sMaxLevel);
    if (m_pDifficulty->text() != ToQt(m_panel.m_sDifficultyName)) {
        m_pDifficulty->setText(ToQt(m_panel.m_sDifficultyName));
    }
    m_pPlayerPausing->setChecked(m_panel.m_bPlayerPausing);
    m_pEnforceLegal->setChecked(m_panel.m_bEnforceLegal);
    m_pItemLevel->setChecked(m_panel.m_bItemLevel);
    m_pLocalVault->setChecked(m_panel.m_bLocalVault);
    m_pOneParty->setChecked(m_panel.m_bOneParty);
    m_pReloadWhenEmpty->setChecked(m_panel.m_bReloadWhenEmpty);
    m_pPostToInternet->setChecked(m_panel.m_bPostedToInternet);

    SetItems(m_pModules, m_panel.m_lstModules, m_panel.m_nModuleSelection);
    SetItems(m_pGameType, m_panel.m_lstGameTypes, m_panel.m_nGameTypeSelection);
    // A list the operator has open keeps what it shows.
    if (!m_pPvp->view()->isVisible()) {
        SetItems(m_pPvp, m_panel.m_lstPvp, m_panel.m_nPvpSelection);
    }
    m_pModules->setEnabled(m_panel.m_bModuleListEnabled);
    m_pStart->setEnabled(m_panel.m_bStartEnabled);
    for (QWidget* l_pControl : {static_cast<QWidget*>(m_pLocalVault), static_cast<QWidget*>(m_pReloadWhenEmpty),
                                static_cast<QWidget*>(m_pGameType), static_cast<QWidget*>(m_pPvp)}) {
        l_pControl->setEnabled(m_panel.m_bStartOptionsEnabled);
    }
    m_pSave->setEnabled(m_panel.m_bSaveEnabled);

    QStringList l_players;
    for (const CTavString& l_sName : m_panel.m_lstPlayers) {
        l_players.push_back(ToQt(l_sName));
    }
    QStringList l_shown;
    for (int i = 0; i < m_pPlayers->count(); ++i) {
        l_shown.push_back(m_pPlayers->item(i)->text());
    }
    const bool l_bBlocked = m_pPlayers->blockSignals(true);
    if (l_shown != l_players) {
        m_pPlayers->clear();
        m_pPlayers->addItems(l_players);
    }
    m_pPlayers->setCurrentRow(m_panel.m_nPlayerSelection);
    m_pPlayers->blockSignals(l_bBlocked);
}

void CControlWindow::CommitField(QLineEdit* a_pField)
{
    const CTavString l_sText = FromQt(a_pField->text());
    if (a_pField == m_pServerName) {
        m_panel.CommitServerName(l_sText);
        a_pField->setText(ToQt(m_panel.m_sServerName));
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

QString CControlWindow::SelectedPlayer() const
{
    const QListWidgetItem* l_pItem = m_pPlayers->currentItem();
    return l_pItem != nullptr && l_pItem->isSelected() ? l_pItem->text() : QString();
}

void CControlWindow::OnRemove()
{
    const QString l_sEntry = SelectedPlayer();
    if (!l_sEntry.isEmpty()) {
        m_panel.RemovePlayer(FromQt(l_sEntry));
    }
}

void CControlWindow::OnBanName()
{
    const QString l_sEntry = SelectedPlayer();
    if (!l_sEntry.isEmpty()) {
        m_panel.BanPlayerName(FromQt(l_sEntry));
    }
}

void CControlWindow::OnBanAddress()
{
    const QString l_sEntry = SelectedPlayer();
    if (!l_sEntry.isEmpty()) {
        m_panel.BanPlayerAddress(FromQt(l_sEntry));
    }
}

void CControlWindow::OnSave()
{
    m_pSave->setEnabled(false);
    m_panel.Save(FromQt(m_pSaveName->text()), FromQt(m_pSaveNumber->text()));
    m_pSaveName->setText(ToQt(m_panel.m_sSaveName));
    Sync();
}

void CControlWindow::OnShutDown()
{
    m_panel.ShutDown();
}

void CControlWindow::OnSend()
{
    if (m_panel.SendMessage(FromQt(m_pMessage->text()))) {
        m_pMessage->clear();
    }
}

void CControlWindow::closeEvent(QCloseEvent* a_pEvent)
{
    // Closing the window ends the program, as its destruction always did.
    TavPostQuitRequest(0);
    a_pEvent->accept();
}

// CControlWindow: the dedicated server's fixed 720 x 440 control window, a Qt widget that shows a
// CHostPanel and hands it the operator's commands. Captions, lists and fields are set on the first
// timer tick (the server does not exist when the window is made); a tick every two seconds
// refreshes it. Closing the window ends the program.
//
// CQtPrompter shows the panel's questions and errors as message boxes owned by the window.
#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "hostshell/hostpanel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

class CControlWindow;

// The boxes show their texts in the code page of the owner's talk table.
class CQtPrompter : public CHostPrompter {
public:
    void SetOwner(CControlWindow* a_pOwner) { m_pOwner = a_pOwner; }
    void ShowError(const CTavString& a_sText, const CTavString& a_sCaption) override;
    bool AskYesNo(const CTavString& a_sText, const CTavString& a_sCaption) override;

private:
    CControlWindow* m_pOwner = nullptr;
};

class CControlWindow : public QWidget {
public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 440;
    static constexpr int kTimerMs = 2000;
    // Bytes the server takes of a typed field without a limit of its own, and of the save name.
    static constexpr size_t kFieldBytes = 256;
    static constexpr size_t kSaveNameBytes = 26;

    // The panel, made (Create) before, must outlive the window; the window shows its module list at
    // once. The timer starts at once; the first tick sets up the rest.
    explicit CControlWindow(CHostPanel& r_panel);
    ~CControlWindow() override;

    // One timer tick: the panel's refresh, then the controls show it.
    void Tick();
    // The talk table's language, whose code page every text of the window is read and typed in.
    int32_t Language() const;

    // The controls, by the ids of the original layout (for tests and the event filter).
    QLineEdit* m_pServerName = nullptr;         // 1016
    QCheckBox* m_pLocalVault = nullptr;         // 1009
    QLineEdit* m_pPlayerCount = nullptr;
    QScrollBar* m_pMaxPlayersSpin = nullptr;    // 1004
    QPushButton* m_pStart = nullptr;            // 1000
    QComboBox* m_pPvp = nullptr;                // 1002
    QComboBox* m_pGameType = nullptr;           // 1001
    QLineEdit* m_pMinLevel = nullptr;
    QLineEdit* m_pMaxLevel = nullptr;
    QLabel* m_pLevelArrow = nullptr;
    QScrollBar* m_pMinLevelSpin = nullptr;      // 1011
    QScrollBar* m_pMaxLevelSpin = nullptr;      // 1012
    QCheckBox* m_pPlayerPausing = nullptr;      // 1005
    QCheckBox* m_pPostToInternet = nullptr;     // 1006
    QComboBox* m_pModules = nullptr;            // 1003
    QCheckBox* m_pEnforceLegal = nullptr;       // 1007
    QCheckBox* m_pItemLevel = nullptr;          // 1008
    QCheckBox* m_pOneParty = nullptr;           // 1010
    QCheckBox* m_pReloadWhenEmpty = nullptr;    // 1021
    QLineEdit* m_pAddress = nullptr;
    QLabel* m_pStatus = nullptr;
    QLineEdit* m_pAutoSave = nullptr;
    QScrollBar* m_pAutoSaveSpin = nullptr;      // 1013
    QLabel* m_pDifficulty = nullptr;
    QScrollBar* m_pDifficultySpin = nullptr;    // 1015
    QLineEdit* m_pPlayerPassword = nullptr;     // 1017
    QLineEdit* m_pGameMasterPassword = nullptr; // 1018
    QLineEdit* m_pAdminPassword = nullptr;      // 1019
    QPushButton* m_pSave = nullptr;             // 1029
    QLineEdit* m_pSaveName = nullptr;           // 1030
    QLineEdit* m_pSaveNumber = nullptr;         // 1031
    QLineEdit* m_pMessage = nullptr;            // 1020
    QPushButton* m_pSend = nullptr;             // 1024
    QListWidget* m_pPlayers = nullptr;          // 1022
    QPushButton* m_pRemove = nullptr;           // 1025
    QPushButton* m_pBanName = nullptr;          // 1026
    QPushButton* m_pBanAddress = nullptr;       // 1028
    QPushButton* m_pShutDown = nullptr;         // 1023

    // Field commits, as the edit fields make them on focus loss, Tab and Enter.
    void CommitField(QLineEdit* a_pField);
    // Enter or Tab in a field; the message field sends its text.
    void FieldKey(QLineEdit* a_pField, bool a_bSend);

    // Player commands on the selected entry; nothing without a selection.
    void OnRemove();
    void OnBanName();
    void OnBanAddress();
    void OnSave();
    void OnShutDown();
    void OnSend();

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;

private:
    class EditFilter;

    void Build();
    void SetCaptions();
    // The controls show the panel.
    void Sync();
    // The selected player entry as the server named it; empty without a selection.
    CTavString SelectedPlayer() const;
    // Drops from a typed field what the code page cannot hold and what passes its byte limit, so
    // that the field shows what the server will get.
    void KeepTypeable(QLineEdit* a_pField, size_t a_nMaxBytes);
    QLabel* AddLabel(int a_nX, int a_nY, int a_nWidth, int a_nHeight, int32_t a_nStrRef);
    QCheckBox* AddCheck(int a_nY, int32_t a_nStrRef);
    QScrollBar* AddSpin(int a_nX, int a_nY, int a_nHeight, void (CHostPanel::*a_pStep)(int));

    CHostPanel& m_panel;
    QTimer* m_pTimer = nullptr;
    EditFilter* m_pFilter = nullptr;
    // Labels whose captions the first tick sets, with their references.
    std::vector<std::pair<QWidget*, int32_t>> m_captions;
    QLabel* m_pPlayerCountLabel = nullptr;
    bool m_bCaptionsSet = false;
};

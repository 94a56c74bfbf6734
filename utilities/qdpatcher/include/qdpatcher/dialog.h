// The update dialog: a frameless 618 x 447 window with a background picture or skin, the coloured
// log pane with its arrows and thumb bar, two thin progress bars, the version and title labels, the
// Update and Cancel buttons and small minimise and close buttons.
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QAbstractButton>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

#include "qdpatcher/controls.h"
#include "qdpatcher/updater.h"

class QMenu;

namespace qdv::patcher {

class UpdateRun;

// Asks a question of the dialog's thread from any thread: from another thread the call waits until
// the dialog's thread has run it, since widgets and message boxes live on that thread alone.
void RunOnDialogThread(QObject* a_pDialog, const std::function<void()>& a_call);

class UpdateDialog : public QDialog {
public:
    static constexpr int kMenuInternetConnect = 96;
    static constexpr int kMenuSaveDownloads = 97;
    static constexpr int kMenuDefaultSkin = 98;
    static constexpr int kMenuRandomSkin = 99;
    static constexpr int kMenuFirstSkin = 100;

    explicit UpdateDialog(Updater& a_updater, QWidget* a_pParent = nullptr);
    ~UpdateDialog() override;

    // The start-up sequence; afterwards IsClosed tells whether a check closed the window already.
    void OnInitDialog();
    bool IsClosed() const { return m_bClosed; }

    // A message box over the dialog, from any thread (a worker's call waits for the box).
    void ShowMessage(const QString& a_sText, const QString& a_sCaption);

    // Button states: 0 ready, 1 running, 2 finished or blocked.
    void SetButtonState(int a_nState);
    // Cancel, the close button and Escape: closes when allowed, else asks a run to stop. Answers the
    // stop request as it was.
    bool CloseOrAbort();

    // Settings and skins.
    bool ReadWindowPlacement(const QRect& a_workArea);
    bool ReadWindowPlacement();
    void SaveWindowPlacement();
    bool LoadSkin(const std::string& a_sNativeFile);
    void ReleaseSkin() { m_skin = QImage(); }
    void ShowStartupSkin();
    void ShowBuiltInPicture(bool a_bShow);
    bool BuiltInPictureShown() const;
    const QImage& Skin() const { return m_skin; }
    // The right-click menu at a client point; null where no menu opens.
    QMenu* MakeContextMenu(const QPoint& a_point);
    void RunMenuCommand(int a_nCommand);
    void CheckPendingRestart();
    // The Update button: starts an update run on the worker.
    void OnUpdate();
    UpdateRun* Run() { return m_pRun.get(); }
    // The end of a run, on the dialog's thread: ready again after a failure, finished after a
    // completed run; a close asked for while the run stopped happens now.
    void RunEnded(bool a_bDone);

    // The log's scrolling by the dialog.
    void OnScrollUp();
    void OnScrollDown();
    void ScrollByWheel(int a_nDelta);
    // The thumb follows the pane when it scrolled by other means.
    void FollowPane();

    // Rebuilds the links of the link configuration when they are due (at start-up and after the
    // self-update fetched a new file); called before every event the dialog handles.
    void CreateDynamicLinks();
    const std::vector<CLinkLabel*>& DynamicLinks() const { return m_links; }
    Updater& GetUpdater() { return m_updater; }
    CLogView* LogPane() { return m_pLog; }
    CLogScrollBar* LogScrollBar() { return m_pScrollBar; }
    CSkinButton* UpdateButton() { return m_pUpdate; }
    CSkinButton* CancelButton() { return m_pCancel; }
    CSkinButton* UpButton() { return m_pUp; }
    CSkinButton* DownButton() { return m_pDown; }
    QAbstractButton* CloseButton() { return m_pClose; }
    CLinkLabel* VersionLabel() { return m_pVersion; }
    CLinkLabel* TitleLabel() { return m_pTitle; }
    CLinkLabel* StoreLink() { return m_pStoreLink; }
    CThinProgressBar* UpperBar() { return m_pUpper; }
    CThinProgressBar* LowerBar() { return m_pLower; }

public Q_SLOTS:
    void accept() override;  // Enter: nothing
    void reject() override;  // Escape
    void done(int a_nResult) override;

protected:
    bool event(QEvent* a_pEvent) override;
    void paintEvent(QPaintEvent* a_pEvent) override;
    void mousePressEvent(QMouseEvent* a_pEvent) override;
    void mouseMoveEvent(QMouseEvent* a_pEvent) override;
    void mouseReleaseEvent(QMouseEvent* a_pEvent) override;
    void wheelEvent(QWheelEvent* a_pEvent) override;
    void keyPressEvent(QKeyEvent* a_pEvent) override;
    void contextMenuEvent(QContextMenuEvent* a_pEvent) override;

private:
    void CreateControls();
    void DeleteDynamicLinks();
    void ApplyDisplay(const Display& a_display);
    void SetThumb(int a_nPosition);
    void SkinFromMenu(const std::string& a_sName);

    Updater& m_updater;
    Display m_display;
    QImage m_skin;
    QLabel* m_pPicture = nullptr;
    CSkinButton* m_pUpdate = nullptr;
    CSkinButton* m_pCancel = nullptr;
    QAbstractButton* m_pMinimize = nullptr;
    QAbstractButton* m_pClose = nullptr;
    CSkinButton* m_pUp = nullptr;
    CSkinButton* m_pDown = nullptr;
    CLogScrollBar* m_pScrollBar = nullptr;
    CThinProgressBar* m_pUpper = nullptr;
    CThinProgressBar* m_pLower = nullptr;
    CLinkLabel* m_pVersion = nullptr;
    CLinkLabel* m_pTitle = nullptr;
    CLinkLabel* m_pSpareLink = nullptr;
    CLinkLabel* m_pStoreLink = nullptr;
    CLogView* m_pLog = nullptr;
    int m_nLastFirstLine = -1;
    bool m_bMoving = false;
    QPoint m_moveStart;
    bool m_bClosed = false;
    bool m_bClosing = false;
    bool m_bCloseWhenStopped = false;
    std::unique_ptr<UpdateRun> m_pRun;
    std::vector<CLinkLabel*> m_links;
};

}  // namespace qdv::patcher

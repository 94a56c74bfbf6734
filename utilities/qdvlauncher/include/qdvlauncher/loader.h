// The splash program's one window: a frameless 600 x 480 picture in the middle of the screen with
// the busy cursor, shown while the game client starts. It closes itself when its timer fires,
// after "QDBootDisplayTime" seconds ([Config] of qdv.ini beside the program, 15 when missing, no
// whole number, 0 or less, or too long for a 32-bit count of milliseconds); nothing else closes
// it, a close request through the window manager (Alt+F4) included.
#pragma once

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <string>

namespace qdv::launcher {

class TfrmLoader : public QWidget {
public:
    static constexpr int kDefaultSeconds = 15;

    // a_sFolder: the program's folder with its trailing "/", where qdv.ini lies.
    explicit TfrmLoader(const std::string& a_sFolder);
    ~TfrmLoader() override;

    void Timer1Timer();
    // Alt+F4: nothing.
    void actDummyExecute() {}
    void FormShow();
    void FormHide();

    int GetInterval() const { return m_timer.interval(); }
    bool IsTimerActive() const { return m_timer.isActive(); }

    // The timer's milliseconds for a "QDBootDisplayTime" text.
    static int IntervalOf(const std::string& a_sSeconds);

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;
    void showEvent(QShowEvent* a_pEvent) override;
    void hideEvent(QHideEvent* a_pEvent) override;

private:
    QTimer m_timer;
    bool m_bClosing = false;
    bool m_bCursorSet = false;
};

}  // namespace qdv::launcher

// TPreviewIdle: a dialog's 3D preview drawn from the application's idle time. While it runs it
// has replaced the main window's idle routine; stopping it, or destroying it (the dialog closing
// or being freed), gives the routine back. The idle call paints only while the application is
// active and sleeps until the next activation otherwise.
#pragma once

#include <QObject>

#include <functional>

class QTimer;

class TPreviewIdle : public QObject {
public:
    TPreviewIdle();
    ~TPreviewIdle() override;
    TPreviewIdle(const TPreviewIdle&) = delete;
    TPreviewIdle& operator=(const TPreviewIdle&) = delete;

    // Takes over the application's idle time for the paint routine.
    void Start(std::function<void()> a_paint);
    // Gives the idle time back to the main window (nothing when not running).
    void Stop();
    bool IsRunning() const { return m_bRunning; }
    // Idle calls that painted, for tests.
    int Renders = 0;

private:
    void Tick();

    QTimer* m_pTimer = nullptr;
    std::function<void()> m_paint;
    bool m_bRunning = false;
};

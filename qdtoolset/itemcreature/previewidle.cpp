/*
 * Drives a paint callback from a zero-interval timer while the application is active, and keeps
 * the frame's idle handler removed between Start and Stop.
 */
#include "qdtoolset/previewidle.h"

#include <QGuiApplication>
#include <QTimer>

#include "qdtoolset/frame.h"

TPreviewIdle::TPreviewIdle() : m_pTimer(new QTimer(this))
{
    m_pTimer->setObjectName(QStringLiteral("PreviewIdle"));
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { Tick(); });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState a_state) {
        // Tick stops the timer but leaves m_bRunning set, so activation resumes only a preview
        // that was started.
        if (a_state == Qt::ApplicationActive && m_bRunning && !m_pTimer->isActive()) {
            m_pTimer->start(0);
        }
    });
}

TPreviewIdle::~TPreviewIdle()
{
    Stop();
}

void TPreviewIdle::Start(std::function<void()> a_paint)
{
    m_paint = std::move(a_paint);
    // A repeated Start just swaps the callback and rearms the timer; the handler is removed once,
    // to match the single restore in Stop.
    if (!m_bRunning && frmFrame != nullptr) {
        frmFrame->RemoveIdleHandler();
    }
    m_bRunning = true;
    m_pTimer->start(0);
}

void TPreviewIdle::Stop()
{
    if (!m_bRunning) {
        return;
    }
    m_bRunning = false;
    m_pTimer->stop();
    if (frmFrame != nullptr) {
        frmFrame->RestoreIdleHandler();
    }
}

void TPreviewIdle::Tick()
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        // Asleep until the application is active again.
        m_pTimer->stop();
        return;
    }
    ++Renders;
    if (m_paint) {
        m_paint();
    }
}

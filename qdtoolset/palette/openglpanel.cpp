/*
 * Hosts the engine's OpenGL output in a Qt widget by drawing into a separate widget window and
 * painting the frames it hands back. A swap delivers pixels to TakeFrame, which keeps them as
 * m_image, and paintEvent draws that image after running the owner's OnPaint. The owner supplies
 * behaviour through the On... callbacks; those for init, paint and resize run with the panel's
 * context current. If the window or context could not be made, the panel paints black and still
 * forwards mouse input.
 */
#include "qdtoolset/openglpanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cstring>

#include "lumarin/debugfont.h"
#include "lumarin/lumerrorlog.h"
#include "platform/gldispatch.h"

TOpenGLPanel::TOpenGLPanel(QWidget* a_pOwner, int32_t a_nWidth, int32_t a_nHeight) : QWidget(a_pOwner)
{
    // Qt then no longer erases the background before a paint, so paintEvent has to supply the
    // pixels itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    resize(a_nWidth, a_nHeight);
    m_pLumarin = AcquireInternalGL();
    m_pWindow = qdv::window::CreateWidgetWindow(a_nWidth, a_nHeight);
    if (m_pWindow == nullptr) {
        LumLogError("TOpenGLPanel: no widget window: %s", qdv::window::LastError().c_str());
        return;
    }
    m_pWindow->SetFrameCallback([this] { TakeFrame(); });
    if (m_pLumarin != nullptr && m_pLumarin->CreateContext(m_pWindow.get(), static_cast<uint32_t>(a_nWidth),
                                                           static_cast<uint32_t>(a_nHeight), 32, 60, 0)) {
        m_pContext = m_pLumarin->GetContext();
    }
}

// The order is context, window, engine: the context is dealt with while its window and the engine
// still exist, and ReleaseInternalGL, the counterpart of the constructor's AcquireInternalGL,
// comes last.
TOpenGLPanel::~TOpenGLPanel()
{
    // The engine's last context is left to the engine, which deletes it with its next one or
    // when it goes; any other is the panel's.
    if (m_pContext != nullptr && (m_pLumarin == nullptr || m_pLumarin->GetContext() != m_pContext)) {
        qdv::window::DeleteContext(m_pContext);
    } else if (m_pContext != nullptr) {
        // A context that passes to the engine must not stay current, as the window it draws to is
        // destroyed just below.
        if (qdv::window::GetCurrentContext() == m_pContext) {
            qdv::window::ReleaseCurrentContext();
        }
        m_pLumarin->AbandonContext(m_pContext);
    }
    m_pContext = nullptr;
    m_pWindow.reset();
    if (m_pLumarin != nullptr) {
        ReleaseInternalGL();
    }
}

// m_pContext is set only when the engine exists, so testing it also covers m_pLumarin. GL work in
// this class depends on a true result here.
bool TOpenGLPanel::MakeCurrent()
{
    return m_pContext != nullptr && m_pLumarin->MakeCurrent(m_pWindow.get(), m_pContext) != 0;
}

void TOpenGLPanel::SwapBuffers()
{
    if (MakeCurrent()) {
        m_pWindow->SwapBuffers();
    }
}

// Does not make the context current itself, so call it where that is already done, such as in an
// OnPaint handler.
void TOpenGLPanel::Draw2DText(const char* a_pText)
{
    if (a_pText == nullptr || !BuildDebugFont()) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glListBase(GetDebugFontBase());
    // Each byte of the text is added to the list base to choose a display list: 'A', which is 65,
    // calls list base + 65. The base is then put back to 0 so that later glCallLists calls are not
    // shifted.
    l_gl.glCallLists(static_cast<GLsizei>(std::strlen(a_pText)), GL_UNSIGNED_BYTE, a_pText);
    l_gl.glListBase(0);
}

void TOpenGLPanel::TakeFrame()
{
    const std::vector<uint8_t>& l_frame = m_pWindow->GetFrame();
    const int32_t l_nWidth = m_pWindow->GetFrameWidth();
    const int32_t l_nHeight = m_pWindow->GetFrameHeight();
    // A frame must hold exactly 4 bytes per pixel, 307200 for 320 by 240; otherwise the QImage
    // below could read past the buffer. On a mismatch the previous image stays.
    if (l_frame.size() != static_cast<size_t>(l_nWidth) * static_cast<size_t>(l_nHeight) * 4) {
        return;
    }
    // The engine clears with alpha 0: the widget shows the colours as they are, opaque.
    m_image = QImage(l_frame.data(), l_nWidth, l_nHeight, l_nWidth * 4, QImage::Format_RGBX8888)
                  .convertToFormat(QImage::Format_RGB32);
    // A swap from inside the paint handler is painted by that same paint.
    if (!m_bPainting) {
        update();
    }
}

void TOpenGLPanel::paintEvent(QPaintEvent*)
{
    m_bPainting = true;
    if (MakeCurrent()) {
        if (!m_bInitDone) {
            // Init waits for the first paint that gets a context, by which time the owner has had
            // a chance to assign OnInit. The flag is set before the call so that a nested paint
            // cannot run it twice.
            m_bInitDone = true;
            if (OnInit) {
                OnInit(*this);
            }
        }
        if (OnPaint) {
            OnPaint(*this);
        }
    }
    m_bPainting = false;
    // The painter is opened after the GL work, so a frame swapped in OnPaint is already in m_image
    // and appears in this same paint.
    QPainter l_painter(this);
    if (m_image.isNull()) {
        l_painter.fillRect(rect(), Qt::black);
    } else {
        l_painter.drawImage(0, 0, m_image);
    }
}

void TOpenGLPanel::resizeEvent(QResizeEvent* a_pEvent)
{
    QWidget::resizeEvent(a_pEvent);
    if (m_pWindow == nullptr) {
        return;
    }
    // The window takes the new size first, then the engine, and OnResize comes last so that the
    // handler sees both updated. It can run before OnInit, as a widget is sized before its first
    // paint.
    m_pWindow->SetClientRect(0, 0, width(), height());
    if (MakeCurrent()) {
        m_pLumarin->Resize(static_cast<uint32_t>(width()), static_cast<uint32_t>(height()));
        if (OnResize) {
            OnResize(*this);
        }
    }
}

void TOpenGLPanel::mousePressEvent(QMouseEvent* a_pEvent)
{
    if (OnMouseDown) {
        const QPoint l_pos = a_pEvent->position().toPoint();
        OnMouseDown(*this, a_pEvent->button(), a_pEvent->modifiers(), l_pos.x(), l_pos.y());
    }
}

void TOpenGLPanel::mouseReleaseEvent(QMouseEvent* a_pEvent)
{
    if (OnMouseUp) {
        const QPoint l_pos = a_pEvent->position().toPoint();
        OnMouseUp(*this, a_pEvent->button(), a_pEvent->modifiers(), l_pos.x(), l_pos.y());
    }
}

void TOpenGLPanel::mouseMoveEvent(QMouseEvent* a_pEvent)
{
    if (OnMouseMove) {
        const QPoint l_pos = a_pEvent->position().toPoint();
        // Passes buttons(), the set held during the move, where press and release pass button(),
        // the single one that changed.
        OnMouseMove(*this, a_pEvent->buttons(), a_pEvent->modifiers(), l_pos.x(), l_pos.y());
    }
}

void TOpenGLPanel::wheelEvent(QWheelEvent* a_pEvent)
{
    if (OnMouseWheel) {
        const QPoint l_pos = a_pEvent->position().toPoint();
        // Only vertical rotation is passed on, in Qt's eighths of a degree: a common wheel notch
        // of 15 degrees gives 120, and a purely horizontal scroll gives 0.
        OnMouseWheel(*this, a_pEvent->angleDelta().y(), l_pos.x(), l_pos.y());
    }
}

// TOpenGLPanel: a widget the engine draws into. It owns a widget GL window (a render target of
// the widget's size in the editor's one shared GL context, platform/window.h) made ready through
// the engine's editor path (CLumarin::CreateContext), and paints the frames the window reads back
// at each SwapBuffers. Its events reach the owning form through the On... callbacks: Init once
// before the first paint, Paint whenever the widget paints, Resize after the target took the new
// size, and the mouse. The same path runs with and without a display.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "lumarin/lumarin.h"

class TOpenGLPanel : public QWidget {
public:
    using PanelEvent = std::function<void(TOpenGLPanel&)>;
    // Button, modifiers and the position in widget pixels (y from the top).
    using MouseButtonEvent = std::function<void(TOpenGLPanel&, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>;
    using MouseMoveEvent = std::function<void(TOpenGLPanel&, Qt::MouseButtons, Qt::KeyboardModifiers, int, int)>;
    // Wheel steps (120 a notch, positive away from the user) and the position.
    using MouseWheelEvent = std::function<void(TOpenGLPanel&, int, int, int)>;

    explicit TOpenGLPanel(QWidget* a_pOwner, int32_t a_nWidth = 64, int32_t a_nHeight = 64);
    ~TOpenGLPanel() override;
    TOpenGLPanel(const TOpenGLPanel&) = delete;
    TOpenGLPanel& operator=(const TOpenGLPanel&) = delete;

    // Whether the panel has its context; without one it paints its background only.
    bool IsReady() const { return m_pContext != nullptr; }
    // Makes the panel's context current on its target; false when the panel has none.
    bool MakeCurrent();
    // Reads the frame back into the panel's image and repaints.
    void SwapBuffers();
    // Draws the text at the current raster position with the engine's 2D font (the context is
    // current).
    void Draw2DText(const char* a_pText);

    // The last frame; null image before the first.
    const QImage& GetImage() const { return m_image; }
    CLumarin* GetLumarin() const { return m_pLumarin; }
    qdv::window::WidgetWindow* GetWindow() const { return m_pWindow.get(); }
    LumContext* GetContext() const { return m_pContext; }

    PanelEvent OnInit;
    PanelEvent OnPaint;
    PanelEvent OnResize;
    MouseButtonEvent OnMouseDown;
    MouseButtonEvent OnMouseUp;
    MouseMoveEvent OnMouseMove;
    MouseWheelEvent OnMouseWheel;

protected:
    void paintEvent(QPaintEvent* a_pEvent) override;
    void resizeEvent(QResizeEvent* a_pEvent) override;
    void mousePressEvent(QMouseEvent* a_pEvent) override;
    void mouseReleaseEvent(QMouseEvent* a_pEvent) override;
    void mouseMoveEvent(QMouseEvent* a_pEvent) override;
    void wheelEvent(QWheelEvent* a_pEvent) override;

private:
    void TakeFrame();

    CLumarin* m_pLumarin = nullptr;
    std::unique_ptr<qdv::window::WidgetWindow> m_pWindow;
    LumContext* m_pContext = nullptr;
    QImage m_image;
    bool m_bInitDone = false;
    bool m_bPainting = false;
};

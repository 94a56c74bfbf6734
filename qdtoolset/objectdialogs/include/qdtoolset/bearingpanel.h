// TBearingPanel: a round bearing control. Bearing 0 points up, larger bearings turn
// counter-clockwise; a left-button press or drag points it at the mouse.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QImage;

class TBearingPanel : public QWidget {
public:
    explicit TBearingPanel(QWidget* a_pOwner);

    // Degrees; the caller repaints.
    void SetAngle(double a_dDegrees) { m_dAngle = a_dDegrees; }
    double Angle() const { return m_dAngle; }
    // Points the bearing at a pixel of the control, repaints and reports the new bearing; a point
    // on the centre, where no direction is defined, changes nothing.
    void SetAngleFromPoint(int a_nX, int a_nY);
    // The control's picture at its client size.
    void PaintTo(QImage& r_image) const;
    // The centre pixel (w div 2 + 1, h div 2 + 1) and the end of the bearing line.
    QPoint Centre() const;
    QPoint LineEnd() const;

    std::function<void(double)> OnChange;
    QColor LineColour{Qt::red};
    QColor BackgroundColour{Qt::black};

protected:
    void paintEvent(QPaintEvent* a_pEvent) override;
    void mousePressEvent(QMouseEvent* a_pEvent) override;
    void mouseMoveEvent(QMouseEvent* a_pEvent) override;
    void mouseReleaseEvent(QMouseEvent* a_pEvent) override;

private:
    double m_dAngle = 0.0;
    bool m_bDragging = false;
};

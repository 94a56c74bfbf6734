/*
 * Draws a line from the widget's middle to show a bearing in degrees, and lets the left mouse
 * button set it. A press or drag goes through SetAngleFromPoint, which stores m_dAngle, asks for a
 * repaint and calls OnChange if one is set. Painting goes the other way: LineEnd turns m_dAngle
 * back into a pixel around the same Centre.
 */
#include "qdtoolset/bearingpanel.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

TBearingPanel::TBearingPanel(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName(QStringLiteral("BearingPanel"));
    setFocusPolicy(Qt::ClickFocus);
}

QPoint TBearingPanel::Centre() const
{
    return QPoint(width() / 2 + 1, height() / 2 + 1);
}

QPoint TBearingPanel::LineEnd() const
{
    const int l_nRadius = std::min(width() / 2, height() / 2);
    // Adding 90 makes bearing 0 point up: bearing 90 becomes 180, whose cosine is -1, so the line
    // runs left.
    const double l_dAngle = (m_dAngle + 90.0) * std::numbers::pi / 180.0;
    const QPoint l_centre = Centre();
    return QPoint(l_centre.x() + static_cast<int>(std::cos(l_dAngle) * l_nRadius),
                  l_centre.y() - static_cast<int>(std::sin(l_dAngle) * l_nRadius));
}

void TBearingPanel::PaintTo(QImage& r_image) const
{
    // A QImage with a zero side is null and cannot be painted on, hence the minimum of 1.
    r_image = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    r_image.fill(BackgroundColour);
    QPainter l_painter(&r_image);
    l_painter.setPen(QPen(LineColour, 1, Qt::SolidLine));
    l_painter.drawLine(Centre(), LineEnd());
}

void TBearingPanel::paintEvent(QPaintEvent* a_pEvent)
{
    QImage l_image;
    PaintTo(l_image);
    QPainter l_painter(this);
    l_painter.drawImage(a_pEvent->rect(), l_image, a_pEvent->rect());
}

void TBearingPanel::SetAngleFromPoint(int a_nX, int a_nY)
{
    const QPoint l_centre = Centre();
    const int l_nDx = a_nX - l_centre.x();
    const int l_nDy = l_centre.y() - a_nY;
    // The centre itself has no direction, so the old angle stays and OnChange is not called.
    if (l_nDx == 0 && l_nDy == 0) {
        return;
    }
    // Up is 0 (shown as 360), left 90, down 180, right 270.
    double l_dBearing = std::atan2(static_cast<double>(l_nDy), static_cast<double>(l_nDx)) * 180.0 / std::numbers::pi
                        - 90.0;
    // Keeps the result above 0 and up to 360: a point straight right gives 0 - 90 = -90, then 270.
    if (l_dBearing <= 0.0) {
        l_dBearing += 360.0;
    }
    m_dAngle = l_dBearing;
    update();
    if (OnChange) {
        OnChange(m_dAngle);
    }
}

void TBearingPanel::mousePressEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() != Qt::LeftButton) {
        return;
    }
    if (!hasFocus()) {
        setFocus();
    }
    m_bDragging = true;
    const QPoint l_point = a_pEvent->position().toPoint();
    SetAngleFromPoint(l_point.x(), l_point.y());
}

void TBearingPanel::mouseMoveEvent(QMouseEvent* a_pEvent)
{
    if (m_bDragging) {
        const QPoint l_point = a_pEvent->position().toPoint();
        SetAngleFromPoint(l_point.x(), l_point.y());
    }
}

void TBearingPanel::mouseReleaseEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() == Qt::LeftButton) {
        m_bDragging = false;
    }
}

#include "qdpack/percentprogress.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace qdv::pack {

CPercentProgressCtrl::CPercentProgressCtrl(QWidget* a_pParent, bool a_bVertical)
    : QWidget(a_pParent), m_bVertical(a_bVertical)
{
    // The whole client area is painted each time: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPercentProgressCtrl::SetRange(int a_nLower, int a_nUpper)
{
    m_nLower = a_nLower;
    m_nUpper = a_nUpper;
}

void CPercentProgressCtrl::GetRange(int& r_nLower, int& r_nUpper) const
{
    r_nLower = m_nLower;
    r_nUpper = m_nUpper;
}

int CPercentProgressCtrl::SetPos(int a_nPos)
{
    const int l_nOld = m_nPos;
    m_nPos = a_nPos;
    // An empty or reversed range has no bar to measure.
    if (m_nUpper <= m_nLower) {
        return l_nOld;
    }
    const int l_nExtent = m_bVertical ? height() : width();
    const int l_nWidth = static_cast<int>(static_cast<double>(m_nPos - m_nLower) /
                                          static_cast<double>(m_nUpper - m_nLower) * l_nExtent);
    if (l_nWidth != m_nBarWidth) {
        m_nBarWidth = l_nWidth;
        ++m_nRedraws;
        repaint();
    }
    return l_nOld;
}

int CPercentProgressCtrl::DeltaPos(int a_nIncrement)
{
    return SetPos(m_nPos + a_nIncrement);
}

int CPercentProgressCtrl::StepIt()
{
    return SetPos(m_nPos + m_nStep);
}

int CPercentProgressCtrl::SetStep(int a_nStep)
{
    const int l_nOld = m_nStep;
    m_nStep = a_nStep;
    return l_nOld;
}

QColor CPercentProgressCtrl::SetBarColour(const QColor& a_colour)
{
    const QColor l_old = m_bar;
    m_bar = a_colour;
    update();
    return l_old;
}

QColor CPercentProgressCtrl::SetBackgroundColour(const QColor& a_colour)
{
    const QColor l_old = m_background;
    m_background = a_colour;
    update();
    return l_old;
}

QColor CPercentProgressCtrl::SetTextColour(const QColor& a_colour)
{
    const QColor l_old = m_text;
    m_text = a_colour;
    update();
    return l_old;
}

void CPercentProgressCtrl::SetShowText(bool a_bShow)
{
    if (a_bShow != m_bShowText) {
        m_bShowText = a_bShow;
        update();
    }
}

void CPercentProgressCtrl::SetText(const QString& a_sText)
{
    if (a_sText != m_sText) {
        m_sText = a_sText;
        update();
    }
}

double CPercentProgressCtrl::Fraction() const
{
    return static_cast<double>(m_nPos - m_nLower) / static_cast<double>(m_nUpper - m_nLower);
}

QString CPercentProgressCtrl::ShownText() const
{
    if (!m_sText.isEmpty() || m_nUpper <= m_nLower) {
        return m_sText;
    }
    return QString::number(static_cast<int>(Fraction() * 100.0)) + QLatin1Char('%');
}

QColor CPercentProgressCtrl::BarColour() const
{
    return m_bar.isValid() ? m_bar : palette().color(QPalette::Highlight);
}

QColor CPercentProgressCtrl::BackgroundColour() const
{
    return m_background.isValid() ? m_background : palette().color(QPalette::Base);
}

void CPercentProgressCtrl::resizeEvent(QResizeEvent* a_pEvent)
{
    QWidget::resizeEvent(a_pEvent);
    m_nBarWidth = -1;
}

void CPercentProgressCtrl::paintEvent(QPaintEvent* a_pEvent)
{
    // The paint event is complete when it returns, drawn or not: Qt asks again only on update().
    a_pEvent->accept();
    if (m_nLower >= m_nUpper) {
        return;
    }
    const QColor l_bar = BarColour();
    const QColor l_background = BackgroundColour();
    const double l_fFraction = Fraction();
    // Qt paints into a back buffer of its own and shows it whole, as an off-screen context would.
    QPainter l_painter(this);
    if (parentWidget() != nullptr) {
        l_painter.setFont(parentWidget()->font());
    }
    const QRect l_client = rect();
    QRect l_filled = l_client;
    QRect l_empty = l_client;
    if (!m_bVertical) {
        const int l_nSplit = l_client.left() + static_cast<int>(l_client.width() * l_fFraction);
        l_filled.setRight(l_nSplit - 1);
        l_empty.setLeft(l_nSplit);
    } else {
        const int l_nSplit = l_client.top() + l_client.height() - static_cast<int>(l_client.height() * l_fFraction);
        l_filled.setTop(l_nSplit);
        l_empty.setBottom(l_nSplit - 1);
    }
    l_filled = l_filled.intersected(l_client);
    l_empty = l_empty.intersected(l_client);
    l_painter.fillRect(l_filled, l_bar);
    l_painter.fillRect(l_empty, l_background);
    if (!m_bShowText || m_bVertical) {
        return;
    }
    const QString l_sText = ShownText();
    l_painter.setClipRect(l_filled);
    l_painter.setPen(m_text.isValid() ? m_text : l_background);
    l_painter.drawText(l_client, Qt::AlignCenter | Qt::TextSingleLine, l_sText);
    l_painter.setClipRect(l_empty);
    l_painter.setPen(m_text.isValid() ? m_text : l_bar);
    l_painter.drawText(l_client, Qt::AlignCenter | Qt::TextSingleLine, l_sText);
}

}  // namespace qdv::pack

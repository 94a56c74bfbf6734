// A progress bar that paints itself and writes the percentage, or a text of the caller's choice,
// over the bar: over the filled part in the empty part's colour and over the rest in the bar's
// colour, so that the text reads on both.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace qdv::pack {

class CPercentProgressCtrl : public QWidget {
public:
    explicit CPercentProgressCtrl(QWidget* a_pParent = nullptr, bool a_bVertical = false);

    void SetRange(int a_nLower, int a_nUpper);
    void GetRange(int& r_nLower, int& r_nUpper) const;
    // Each answers the previous position; the bar is redrawn only when the filled part's width
    // in pixels changes.
    int SetPos(int a_nPos);
    int DeltaPos(int a_nIncrement);
    int StepIt();
    int SetStep(int a_nStep);
    int GetPos() const { return m_nPos; }

    // An invalid colour stands for the system's own: the palette's highlight for the bar, its base
    // for the background, and for the text the other part's colour.
    QColor SetBarColour(const QColor& a_colour);
    QColor SetBackgroundColour(const QColor& a_colour);
    QColor SetTextColour(const QColor& a_colour);
    void SetShowText(bool a_bShow);
    // The text drawn in place of the percentage; empty brings the percentage back.
    void SetText(const QString& a_sText);
    const QString& Text() const { return m_sText; }
    // The text painted now: the own text or the percentage.
    QString ShownText() const;

    // Width in pixels (height for the vertical form) of the filled part at the last position
    // change; -1 before any.
    int BarWidth() const { return m_nBarWidth; }
    // How many times the bar asked to be redrawn through a position change.
    int RedrawCount() const { return m_nRedraws; }

protected:
    void paintEvent(QPaintEvent* a_pEvent) override;
    void resizeEvent(QResizeEvent* a_pEvent) override;

private:
    double Fraction() const;
    QColor BarColour() const;
    QColor BackgroundColour() const;

    bool m_bVertical;
    int m_nPos = 0;
    int m_nStep = 1;
    int m_nLower = 0;
    int m_nUpper = 100;
    QString m_sText;
    bool m_bShowText = true;
    int m_nBarWidth = -1;
    int m_nRedraws = 0;
    QColor m_bar;
    QColor m_background;
    QColor m_text;
};

}  // namespace qdv::pack

// The skinned controls of the update dialog, each drawn by itself: bitmap buttons with hover and
// auto-repeat, text labels that may be links, the log's thumb scroll bar, thin progress bars and
// the log pane.
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <atomic>

#include "qdpatcher/timers.h"

namespace qdv::patcher {

// A picture of the program's resources by its number ("135") or name ("IDB_BITMAP_CLOSE").
QImage LoadResourceBitmap(const QString& a_sName);

// Push button drawn from three cells side by side: normal, pressed, hover.
class CSkinButton : public QPushButton, public TimerClient {
public:
    static constexpr int kHoverTimer = 0;
    static constexpr int kRepeatTimer = 1;

    explicit CSkinButton(QWidget* a_pParent = nullptr);
    ~CSkinButton() override;

    void Setup(const QColor& a_textColour, const QColor& a_disabledColour, bool a_bAutoRepeat);
    // Loads the picture and makes the button one cell large where it stands; false when missing.
    bool SetSkinBitmap(const QString& a_sBitmap);
    bool SetSkinImage(const QImage& a_image);
    int CellWidth() const { return m_nCellWidth; }
    int CellHeight() const { return m_nCellHeight; }
    bool IsHovered() const { return m_bHover; }

    void OnTimer(int a_nTimer) override;

protected:
    void paintEvent(QPaintEvent* a_pEvent) override;
    void mouseMoveEvent(QMouseEvent* a_pEvent) override;
    void mousePressEvent(QMouseEvent* a_pEvent) override;
    void mouseReleaseEvent(QMouseEvent* a_pEvent) override;

private:
    void DrawText(QPainter& a_painter, const QRect& a_rect, const QColor& a_colour);

    QImage m_bitmap;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    QColor m_textColour{255, 255, 255};
    QColor m_disabledColour{90, 90, 90};
    bool m_bAutoRepeat = false;
    bool m_bHover = false;
    bool m_bRepeatPending = true;
};

// A text label with its own colours (white: no background at all) that may open a web address.
class CLinkLabel : public QLabel {
public:
    explicit CLinkLabel(QWidget* a_pParent = nullptr);

    void SetBackgroundColour(const QColor& a_colour);
    void SetTextColour(const QColor& a_colour);
    // A non-empty address makes the label a link with the hand cursor; an empty one drops both.
    void SetAddress(const QString& a_sAddress);
    void SetLinkText(const QString& a_sText);
    void SetAutoSize(bool a_bAutoSize);
    void SetUnderline(bool a_bUnderline) { m_bUnderline = a_bUnderline; }
    const QString& Address() const { return m_sAddress; }
    bool HasLinkCursor() const { return m_bLinkCursor; }

protected:
    void paintEvent(QPaintEvent* a_pEvent) override;
    void mouseReleaseEvent(QMouseEvent* a_pEvent) override;

private:
    void Resize();

    QColor m_background;
    QColor m_text{1, 1, 1};
    bool m_bUnderline = false;
    QString m_sAddress;
    bool m_bLinkCursor = false;
    bool m_bAutoSize = false;
};

// Opens a web address in the user's browser; only http and https addresses are handed on.
bool OpenWebAddress(const QString& a_sAddress);

class CLogView;

// The log's vertical scroll bar: a track with a thumb drawn from three cells (top end, middle
// slice, bottom end), dragged to scroll the log.
class CLogScrollBar : public QWidget {
public:
    explicit CLogScrollBar(QWidget* a_pParent = nullptr);

    void Setup(int a_nLinesPerPage, const QColor& a_track, CLogView* a_pLog);
    bool SetSkinBitmap(const QString& a_sBitmap);
    void SetLineCount(int a_nLines) { m_nLineCount = a_nLines; }
    void SetPosition(int a_nPosition) { m_nPosition = a_nPosition; }
    int LineCount() const { return m_nLineCount; }
    int Position() const { return m_nPosition; }
    // The thumb's top and bottom for a centre line (drawing) or a cursor row (dragging).
    void ThumbSpan(int a_nCentre, int& r_nTop, int& r_nBottom) const;
    int CentreForPosition() const;

protected:
    void paintEvent(QPaintEvent* a_pEvent) override;
    void mousePressEvent(QMouseEvent* a_pEvent) override;
    void mouseReleaseEvent(QMouseEvent* a_pEvent) override;
    void mouseMoveEvent(QMouseEvent* a_pEvent) override;

private:
    QImage m_bitmap;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nLinesPerPage = 9;
    int m_nLineCount = 0;
    int m_nPosition = 0;
    QColor m_track{0, 0, 0};
    bool m_bDragging = false;
    int m_nDragRow = 0;
    CLogView* m_pLog = nullptr;
};

// A flat progress bar: a framed bar over a background. The position may be set from any thread;
// RepaintNow draws it at once (on the dialog's thread).
class CThinProgressBar : public QWidget {
public:
    explicit CThinProgressBar(QWidget* a_pParent = nullptr);

    void Setup(const QRect& a_place, const QColor& a_bar, const QColor& a_background, const QColor& a_frame);
    void SetRange(int a_nMinimum, int a_nMaximum);
    void SetPosition(int a_nPosition) { m_nPosition = a_nPosition; }
    int Position() const { return m_nPosition; }
    int Maximum() const { return m_nMaximum; }
    int Minimum() const { return m_nMinimum; }
    void RepaintNow();

protected:
    void paintEvent(QPaintEvent* a_pEvent) override;

private:
    QColor m_bar{255, 255, 255};
    QColor m_background{1, 1, 1};
    QColor m_frame{128, 128, 128};
    std::atomic<int> m_nMinimum{0};
    std::atomic<int> m_nMaximum{100};
    std::atomic<int> m_nPosition{0};
};

// The log pane: coloured lines, white on black, wheel scrolling by lines and a "Copy All" menu.
class CLogView : public QPlainTextEdit {
public:
    static constexpr int kVisibleLines = 9;
    static constexpr int kCopyAllCommand = 1001;

    explicit CLogView(QWidget* a_pParent = nullptr);

    // Appends one line in a colour; must run on the pane's thread.
    void AppendLine(const QString& a_sLine, const QColor& a_colour);
    // Lines as the pane counts them (a wrapped text counts each row; the empty row after the last
    // line end counts too).
    int LineCount() const;
    int FirstVisibleLine() const;
    void ScrollLines(int a_nLines);
    // The text of the "Copy All" item, in the current language.
    void SetCopyAllText(const QString& a_sText) { m_sCopyAll = a_sText; }
    // The "Copy All" command: the whole log on the clipboard, left selected.
    void CopyAll();
    // The menu of a right click; a test may look at it before it is shown.
    QMenu* MakeMenu();

protected:
    void wheelEvent(QWheelEvent* a_pEvent) override;
    void mousePressEvent(QMouseEvent* a_pEvent) override;
    void contextMenuEvent(QContextMenuEvent* a_pEvent) override;

private:
    QString m_sCopyAll = QStringLiteral("Copy All");
};

}  // namespace qdv::patcher

#include "qdpatcher/controls.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

#include "platform/process.h"

namespace qdv::patcher {

void LoadPatcherArt();

QImage LoadResourceBitmap(const QString& a_sName)
{
    LoadPatcherArt();
    QImage l_image(QStringLiteral(":/qdpatcher/") + a_sName, "BMP");
    return l_image.isNull() ? l_image : l_image.convertToFormat(QImage::Format_RGB32);
}

bool OpenWebAddress(const QString& a_sAddress)
{
    return qdv::process::OpenWebAddress(a_sAddress.toStdString());
}

// ---------------------------------------------------------------- CSkinButton

CSkinButton::CSkinButton(QWidget* a_pParent) : QPushButton(a_pParent)
{
    setAutoDefault(false);
    setDefault(false);
    setMouseTracking(true);
}

CSkinButton::~CSkinButton()
{
    TimerSource::Current().StopAll(this);
}

void CSkinButton::Setup(const QColor& a_textColour, const QColor& a_disabledColour, bool a_bAutoRepeat)
{
    m_textColour = a_textColour;
    m_disabledColour = a_disabledColour;
    m_bAutoRepeat = a_bAutoRepeat;
    m_bRepeatPending = true;
}

bool CSkinButton::SetSkinBitmap(const QString& a_sBitmap)
{
    return SetSkinImage(LoadResourceBitmap(a_sBitmap));
}

bool CSkinButton::SetSkinImage(const QImage& a_image)
{
    if (a_image.isNull()) {
        return false;
    }
    m_bitmap = a_image;
    m_nCellWidth = m_bitmap.width() / 3;
    m_nCellHeight = m_bitmap.height();
    // One cell large, wherever the layout put the button.
    setFixedSize(m_nCellWidth, m_nCellHeight);
    update();
    return true;
}

void CSkinButton::DrawText(QPainter& a_painter, const QRect& a_rect, const QColor& a_colour)
{
    a_painter.setPen(a_colour);
    a_painter.drawText(a_rect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    QPainter l_painter(this);
    const QRect l_whole = rect();
    const bool l_bPressed = isDown();
    const auto l_cell = [&](int a_nCell) {
        if (!m_bitmap.isNull()) {
            l_painter.drawImage(QPoint(0, 0), m_bitmap, QRect(a_nCell * m_nCellWidth, 0, m_nCellWidth, m_nCellHeight));
        }
    };
    if (!l_bPressed) {
        l_cell(m_bHover ? 2 : 0);
    }
    DrawText(l_painter, l_whole, m_textColour);
    if (hasFocus() && l_bPressed) {
        l_cell(1);
        DrawText(l_painter, l_whole.translated(0, 1), m_textColour);
    }
    if (!hasFocus() && !isEnabled()) {
        DrawText(l_painter, l_whole, m_disabledColour);
    }
}

void CSkinButton::mouseMoveEvent(QMouseEvent* a_pEvent)
{
    if (rect().contains(a_pEvent->position().toPoint()) && !m_bHover) {
        m_bHover = true;
        update();
        TimerSource::Current().Start(this, kHoverTimer, 100);
    }
    QPushButton::mouseMoveEvent(a_pEvent);
}

void CSkinButton::OnTimer(int a_nTimer)
{
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
        if (m_bHover) {
            m_bHover = false;
            update();
        }
        TimerSource::Current().Stop(this, kHoverTimer);
    }
    if (a_nTimer == kRepeatTimer && m_bAutoRepeat) {
        // The first tick after the press only clears the mark; from the second on each posts a click.
        if (!m_bRepeatPending) {
            QMetaObject::invokeMethod(
                this, [this] { emit clicked(false); }, Qt::QueuedConnection);
        }
        m_bRepeatPending = false;
    }
}

void CSkinButton::mousePressEvent(QMouseEvent* a_pEvent)
{
    if (m_bAutoRepeat && a_pEvent->button() == Qt::LeftButton) {
        TimerSource::Current().Start(this, kRepeatTimer, 60);
        m_bRepeatPending = true;
    }
    QPushButton::mousePressEvent(a_pEvent);
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* a_pEvent)
{
    if (m_bAutoRepeat && a_pEvent->button() == Qt::LeftButton) {
        TimerSource::Current().Stop(this, kRepeatTimer);
    }
    QPushButton::mouseReleaseEvent(a_pEvent);
}

// ---------------------------------------------------------------- CLinkLabel

CLinkLabel::CLinkLabel(QWidget* a_pParent) : QLabel(a_pParent), m_background(palette().color(QPalette::Button))
{
    // A static text stands at the top left unless told otherwise (vertical centring is the
    // centre-image style).
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CLinkLabel::SetBackgroundColour(const QColor& a_colour)
{
    m_background = a_colour;
    repaint();
}

void CLinkLabel::SetTextColour(const QColor& a_colour)
{
    m_text = a_colour;
    repaint();
}

void CLinkLabel::SetAddress(const QString& a_sAddress)
{
    m_sAddress = a_sAddress;
    if (!m_sAddress.isEmpty()) {
        setCursor(Qt::PointingHandCursor);
        m_bLinkCursor = true;
    } else {
        unsetCursor();
        m_bLinkCursor = false;
    }
    Resize();
}

void CLinkLabel::SetLinkText(const QString& a_sText)
{
    if (m_bUnderline && parentWidget() != nullptr) {
        QFont l_font = parentWidget()->font();
        l_font.setUnderline(true);
        setFont(l_font);
    }
    hide();
    setText(a_sText);
    show();
    Resize();
}

void CLinkLabel::SetAutoSize(bool a_bAutoSize)
{
    m_bAutoSize = a_bAutoSize;
    Resize();
}

void CLinkLabel::Resize()
{
    if (!m_bAutoSize) {
        return;
    }
    const QSize l_text = fontMetrics().size(0, text());
    QRect l_place = geometry();
    const Qt::Alignment l_align = alignment();
    const int l_nTop = (l_align & Qt::AlignVCenter) ? l_place.center().y() - l_text.height() / 2 : l_place.top();
    int l_nLeft = l_place.left();
    if (l_align & Qt::AlignHCenter) {
        l_nLeft = l_place.center().x() - l_text.width() / 2;
    } else if (l_align & Qt::AlignRight) {
        l_nLeft = l_place.right() + 1 - l_text.width();
    }
    setGeometry(l_nLeft, l_nTop, l_text.width(), l_text.height());
}

void CLinkLabel::paintEvent(QPaintEvent*)
{
    QPainter l_painter(this);
    // White stands for no background at all: the dialog's picture shows through.
    if (m_background != QColor(255, 255, 255)) {
        l_painter.fillRect(rect(), m_background);
    }
    l_painter.setPen(m_text);
    l_painter.setFont(font());
    l_painter.drawText(rect(), static_cast<int>(alignment()), text());
}

void CLinkLabel::mouseReleaseEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() == Qt::LeftButton && rect().contains(a_pEvent->position().toPoint()) &&
        !m_sAddress.isEmpty()) {
        OpenWebAddress(m_sAddress);
    }
    QLabel::mouseReleaseEvent(a_pEvent);
}

// ---------------------------------------------------------------- CLogScrollBar

CLogScrollBar::CLogScrollBar(QWidget* a_pParent) : QWidget(a_pParent) {}

void CLogScrollBar::Setup(int a_nLinesPerPage, const QColor& a_track, CLogView* a_pLog)
{
    m_nLinesPerPage = a_nLinesPerPage;
    m_track = a_track;
    m_pLog = a_pLog;
}

bool CLogScrollBar::SetSkinBitmap(const QString& a_sBitmap)
{
    QImage l_image = LoadResourceBitmap(a_sBitmap);
    if (l_image.isNull()) {
        return false;
    }
    m_bitmap = l_image;
    m_nCellWidth = m_bitmap.width() / 3;
    m_nCellHeight = m_bitmap.height();
    return true;
}

int CLogScrollBar::CentreForPosition() const
{
    if (m_nLineCount == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<int64_t>(height()) * m_nPosition / m_nLineCount);
}

void CLogScrollBar::ThumbSpan(int a_nCentre, int& r_nTop, int& r_nBottom) const
{
    const int l_nHeight = height();
    const double l_dRatio =
        m_nLineCount == 0 ? 1.0 : std::min(1.0, static_cast<double>(m_nLinesPerPage) / m_nLineCount);
    const int l_nHalf = std::max(6, static_cast<int>(l_nHeight * l_dRatio) / 2);
    r_nTop = a_nCentre - l_nHalf;
    r_nBottom = a_nCentre + l_nHalf;
    if (r_nTop < 0) {
        r_nTop = 0;
        r_nBottom = 2 * l_nHalf;
    } else if (r_nBottom > l_nHeight) {
        r_nBottom = l_nHeight - 1;
        r_nTop = r_nBottom - 2 * l_nHalf;
    }
}

void CLogScrollBar::paintEvent(QPaintEvent*)
{
    QPainter l_painter(this);
    int l_nTop = 0;
    int l_nBottom = 0;
    ThumbSpan(m_bDragging ? m_nDragRow : CentreForPosition(), l_nTop, l_nBottom);
    l_painter.fillRect(rect(), m_track);
    if (m_bitmap.isNull()) {
        return;
    }
    const auto l_cell = [&](int a_nCell, int a_nY, int a_nHeight) {
        l_painter.drawImage(QPoint(0, a_nY), m_bitmap, QRect(a_nCell * m_nCellWidth, 0, m_nCellWidth, a_nHeight));
    };
    l_cell(0, l_nTop, m_nCellHeight);
    const int l_nSlices = (l_nBottom - l_nTop - 7) / 2;
    if (l_nSlices > 0) {
        for (int l_nSlice = 0; l_nSlice < l_nSlices; ++l_nSlice) {
            l_cell(1, l_nTop + 3 + 2 * l_nSlice, m_nCellHeight - 1);
        }
        l_cell(2, l_nTop + 2 * l_nSlices + 1, m_nCellHeight);
    } else {
        l_cell(2, l_nTop + 1, m_nCellHeight);
    }
}

void CLogScrollBar::mousePressEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() == Qt::LeftButton) {
        m_bDragging = true;
        m_nDragRow = a_pEvent->position().toPoint().y();
        repaint();
    }
    QWidget::mousePressEvent(a_pEvent);
}

void CLogScrollBar::mouseReleaseEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() == Qt::LeftButton) {
        m_bDragging = false;
    }
    QWidget::mouseReleaseEvent(a_pEvent);
}

void CLogScrollBar::mouseMoveEvent(QMouseEvent* a_pEvent)
{
    if (m_bDragging && height() > 0) {
        const int l_nRow = a_pEvent->position().toPoint().y();
        m_nDragRow = l_nRow;
        repaint();
        if (m_pLog != nullptr) {
            int l_nTarget = static_cast<int>(static_cast<double>(l_nRow) / height() * m_nLineCount);
            const int l_nLast = m_pLog->LineCount() - m_nLinesPerPage / 2;
            l_nTarget = std::min(l_nTarget, l_nLast);
            const int l_nCentre = static_cast<int>(m_nLinesPerPage * 0.5 + m_pLog->FirstVisibleLine());
            m_pLog->ScrollLines(l_nTarget - l_nCentre);
            m_nPosition = l_nCentre;
        }
    }
    QWidget::mouseMoveEvent(a_pEvent);
}

// ---------------------------------------------------------------- CThinProgressBar

CThinProgressBar::CThinProgressBar(QWidget* a_pParent) : QWidget(a_pParent) {}

void CThinProgressBar::Setup(const QRect& a_place, const QColor& a_bar, const QColor& a_background,
                             const QColor& a_frame)
{
    m_bar = a_bar;
    m_background = a_background;
    m_frame = a_frame;
    SetRange(0, 100);
    setGeometry(a_place);
    update();
}

void CThinProgressBar::SetRange(int a_nMinimum, int a_nMaximum)
{
    m_nMinimum = a_nMinimum;
    m_nMaximum = a_nMaximum;
}

void CThinProgressBar::RepaintNow()
{
    if (QThread::currentThread() == thread()) {
        repaint();
    } else {
        QMetaObject::invokeMethod(
            this, [this] { repaint(); }, Qt::QueuedConnection);
    }
}

void CThinProgressBar::paintEvent(QPaintEvent*)
{
    QPainter l_painter(this);
    const int l_nWidth = width();
    const int l_nRange = m_nMaximum - m_nMinimum;
    const int l_nFilled =
        l_nRange == 0 ? 0
                      : static_cast<int>(static_cast<double>(l_nWidth) * m_nPosition / static_cast<double>(l_nRange));
    const int l_nClamped = std::clamp(l_nFilled, 0, l_nWidth);
    l_painter.fillRect(QRect(l_nClamped, 0, l_nWidth - l_nClamped, height()), m_background);
    if (l_nClamped > 0) {
        const QRect l_bar(0, 0, l_nClamped, height());
        l_painter.fillRect(l_bar, m_frame);
        l_painter.fillRect(l_bar.adjusted(1, 1, -1, -1), m_bar);
    }
}

// ---------------------------------------------------------------- CLogView

CLogView::CLogView(QWidget* a_pParent) : QPlainTextEdit(a_pParent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setContextMenuPolicy(Qt::PreventContextMenu);
    document()->setDocumentMargin(0);
    QPalette l_palette = palette();
    l_palette.setColor(QPalette::Base, QColor(0, 0, 0));
    l_palette.setColor(QPalette::Text, QColor(255, 255, 255));
    setPalette(l_palette);
}

void CLogView::AppendLine(const QString& a_sLine, const QColor& a_colour)
{
    QTextCursor l_cursor(document());
    l_cursor.movePosition(QTextCursor::End);
    QTextCharFormat l_format;
    l_format.setForeground(a_colour);
    l_cursor.insertText(a_sLine, l_format);
    l_cursor.insertBlock();
}

int CLogView::LineCount() const
{
    int l_nLines = 0;
    for (QTextBlock l_block = document()->begin(); l_block.isValid(); l_block = l_block.next()) {
        l_nLines += std::max(1, l_block.lineCount());
    }
    return l_nLines;
}

int CLogView::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void CLogView::ScrollLines(int a_nLines)
{
    if (a_nLines != 0) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + a_nLines);
    }
}

void CLogView::CopyAll()
{
    selectAll();
    copy();
}

QMenu* CLogView::MakeMenu()
{
    auto* l_pMenu = new QMenu(this);
    QAction* l_pCopy = l_pMenu->addAction(m_sCopyAll);
    l_pCopy->setData(kCopyAllCommand);
    return l_pMenu;
}

void CLogView::wheelEvent(QWheelEvent* a_pEvent)
{
    ScrollLines(a_pEvent->angleDelta().y() / -40);
    a_pEvent->accept();
}

void CLogView::mousePressEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() == Qt::RightButton) {
        std::unique_ptr<QMenu> l_pMenu(MakeMenu());
        QAction* l_pChosen = l_pMenu->exec(a_pEvent->globalPosition().toPoint());
        if (l_pChosen != nullptr && l_pChosen->data().toInt() == kCopyAllCommand) {
            CopyAll();
        }
    }
    QPlainTextEdit::mousePressEvent(a_pEvent);
}

void CLogView::contextMenuEvent(QContextMenuEvent* a_pEvent)
{
    // The right button's own menu above takes the place of the text control's.
    a_pEvent->accept();
}

}  // namespace qdv::patcher

// The buttons under the mouse: hover, press, drag out and back in, release and the pause before
// the action.
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

#include "qdvlauncher/launcher.h"

namespace qdv::launcher {

// Sorts the events of the watched widgets: true means the event is used up here, and what is not
// handled goes on to QWidget. Button events go to ButtonMouseOver, ButtonMouseDown or
// ButtonMouseUp by type, and a double click counts as a press.
bool TfrmQDVLauncher::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    const QEvent::Type l_type = a_pEvent->type();
    const bool l_bClick = l_type == QEvent::MouseButtonPress || l_type == QEvent::MouseButtonRelease ||
                          l_type == QEvent::MouseButtonDblClick;
    // The pause before an action takes no clicks.
    if (l_bClick && m_pauseTimer.isActive()) {
        return true;
    }
    if (l_type != QEvent::MouseMove && !l_bClick) {
        return QWidget::eventFilter(a_pWatched, a_pEvent);
    }
    const QMouseEvent* l_pMouse = static_cast<const QMouseEvent*>(a_pEvent);
    const QPoint l_at = l_pMouse->position().toPoint();
    const bool l_bButton = std::find(m_aImages.begin(), m_aImages.end(), a_pWatched) != m_aImages.end() ||
                           std::find(m_aLabels.begin(), m_aLabels.end(), a_pWatched) != m_aLabels.end();
    if (l_bButton && a_pWatched != nullptr) {
        if (l_type == QEvent::MouseMove) {
            ButtonMouseOver(a_pWatched, l_pMouse->buttons(), l_at.x(), l_at.y());
        } else if (l_type == QEvent::MouseButtonRelease) {
            ButtonMouseUp(a_pWatched, l_at.x(), l_at.y());
        } else {
            ButtonMouseDown(a_pWatched, l_pMouse->buttons(), l_at.x(), l_at.y());
        }
        return true;
    }
    if (l_type == QEvent::MouseMove && (a_pWatched == m_pimgBackground || a_pWatched == m_plXP1Caption ||
                                        a_pWatched == m_plXP2Caption)) {
        imgAutorunMouseMove();
        return true;
    }
    if (a_pWatched == m_piEye) {
        // A click: a press and a release over the spot.
        if (l_type == QEvent::MouseButtonPress && l_pMouse->button() == Qt::LeftButton) {
            m_bEyePressed = true;
        } else if (l_type == QEvent::MouseButtonRelease && l_pMouse->button() == Qt::LeftButton) {
            // A double click is not taken as a press here: its second release finds m_bEyePressed
            // already cleared, so it gives one click.
            const bool l_bClicked = m_bEyePressed && m_piEye->rect().contains(l_at);
            m_bEyePressed = false;
            if (l_bClicked) {
                iEyeClick();
            }
        }
        return true;
    }
    return QWidget::eventFilter(a_pWatched, a_pEvent);
}

void TfrmQDVLauncher::ShowPicture(int a_nButton, const QImage& a_picture)
{
    if (QLabel* l_pImage = m_aImages[static_cast<size_t>(a_nButton)]) {
        l_pImage->setPixmap(QPixmap::fromImage(a_picture));
    }
}

void TfrmQDVLauncher::RemovePicture(int a_nButton)
{
    if (QLabel* l_pImage = m_aImages[static_cast<size_t>(a_nButton)]) {
        l_pImage->clear();
    }
}

// The move is relative: +1 on a press and -1 on leaving or releasing must balance, or the label
// drifts.
void TfrmQDVLauncher::MoveLabel(int a_nButton, int a_nDy)
{
    if (QLabel* l_pLabel = m_aLabels[static_cast<size_t>(a_nButton)]) {
        l_pLabel->move(l_pLabel->x(), l_pLabel->y() + a_nDy);
    }
}

// Finds the button whose picture or label sent the event and keeps the one before it, which
// ButtonMouseOver needs to clear. With no match the index is -1 while the current image and label
// stay as they were.
void TfrmQDVLauncher::SelectButton(QObject* a_pSender)
{
    m_nPreviousButton = m_nCurrentButton;
    m_pPreviousImage = m_pCurrentImage;
    m_nCurrentButton = -1;
    for (int i = 0; i < kButtonCount && m_nCurrentButton < 0; ++i) {
        if (m_aImages[static_cast<size_t>(i)] != nullptr && m_aImages[static_cast<size_t>(i)] == a_pSender) {
            m_nCurrentButton = i;
        }
    }
    for (int i = 0; i < kButtonCount && m_nCurrentButton < 0; ++i) {
        if (m_aLabels[static_cast<size_t>(i)] != nullptr && m_aLabels[static_cast<size_t>(i)] == a_pSender) {
            m_nCurrentButton = i;
        }
    }
    if (m_nCurrentButton >= 0) {
        m_pCurrentImage = m_aImages[static_cast<size_t>(m_nCurrentButton)];
        m_pCurrentLabel = m_aLabels[static_cast<size_t>(m_nCurrentButton)];
    }
}

void TfrmQDVLauncher::ButtonMouseOver(QObject* a_pSender, Qt::MouseButtons a_buttons, int a_nX, int a_nY)
{
    if (m_bReleased) {
        return;
    }
    m_bLeftButtonHeld = a_buttons.testFlag(Qt::LeftButton);
    // The button left behind loses its hover picture at the second move over the new one.
    if (m_nCurrentButton != -1 && m_nCurrentButton != m_nPreviousButton && m_nPreviousButton != -1) {
        // Moving from button 0 to button 3, the first move ends with previous 0 and current 3. The
        // second clears button 0 here, and SelectButton then makes both 3, so this runs once.
        m_aHover[static_cast<size_t>(m_nPreviousButton)] = false;
        RemovePicture(m_nPreviousButton);
    }
    if (!m_bLeftButtonHeld) {
        SelectButton(a_pSender);
        // The flag spares a new pixmap at each move over the same button.
        if (m_nCurrentButton >= 0 && !m_aHover[static_cast<size_t>(m_nCurrentButton)]) {
            ShowPicture(m_nCurrentButton, m_aHoverPictures[static_cast<size_t>(m_nCurrentButton)]);
            m_aHover[static_cast<size_t>(m_nCurrentButton)] = true;
        }
        m_bPressed = false;
        return;
    }
    // Held: the press follows the mouse in and out of the current button only.
    if (m_nCurrentButton < 0 || m_pCurrentImage == nullptr) {
        return;
    }
    if (a_pSender == m_pCurrentLabel && m_pCurrentLabel != nullptr) {
        // The position is relative to the label and is turned into one relative to the image:
        // label at (40, 112), image at (30, 100), point (5, 5) gives (15, 17). Both must have the
        // same parent for this.
        a_nY += m_pCurrentLabel->y() - m_pCurrentImage->y();
        a_nX += m_pCurrentLabel->x() - m_pCurrentImage->x();
    }
    // Qt keeps sending moves to the pressed widget while the button is held, so the position can
    // be negative or beyond the image.
    const bool l_bInside =
        a_nX >= 0 && a_nX <= m_pCurrentImage->width() && a_nY >= 0 && a_nY <= m_pCurrentImage->height();
    if (l_bInside) {
        // m_bPressed limits the shift, picture and click sound to the moment of entering, not each
        // move inside.
        if (!m_bPressed) {
            MoveLabel(m_nCurrentButton, 1);
            ShowPicture(m_nCurrentButton, m_aPressed[static_cast<size_t>(m_nCurrentButton)]);
            m_bPressed = true;
            PlayClickSound();
        }
    } else if (m_bPressed) {
        m_bPressed = false;
        RemovePicture(m_nCurrentButton);
        MoveLabel(m_nCurrentButton, -1);
    }
}

// A press takes the same path as a move. With the left button held SelectButton is not called, so
// the press applies to the button that the last hover selected.
void TfrmQDVLauncher::ButtonMouseDown(QObject* a_pSender, Qt::MouseButtons a_buttons, int a_nX, int a_nY)
{
    ButtonMouseOver(a_pSender, a_buttons, a_nX, a_nY);
}

void TfrmQDVLauncher::ButtonMouseUp(QObject* /*a_pSender*/, int a_nX, int a_nY)
{
    if (m_bReleased || m_nCurrentButton < 0 || m_pCurrentImage == nullptr) {
        m_nCurrentButton = -1;
        return;
    }
    if (a_nX >= 0 && a_nX <= m_pCurrentImage->width() && a_nY >= 0 && a_nY <= m_pCurrentImage->height()) {
        // The label goes back up only from where a press put it (a release of another button
        // than the left one finds it where it was).
        if (m_bPressed) {
            MoveLabel(m_nCurrentButton, -1);
            m_bPressed = false;
        }
        ShowPicture(m_nCurrentButton, m_aHoverPictures[static_cast<size_t>(m_nCurrentButton)]);
        // Moves still get through during the pause and can change m_nCurrentButton, so the chosen
        // button is kept apart for RunPendingAction.
        m_nPendingButton = m_nCurrentButton;
        m_pauseTimer.start();
        return;
    }
    // Released outside: no action is queued, and the cleared flag lets the next hover show its
    // picture again.
    m_aHover[static_cast<size_t>(m_nCurrentButton)] = false;
    m_nCurrentButton = -1;
}

void TfrmQDVLauncher::RunPendingAction()
{
    // The index is copied and cleared before the action runs, so a further call finds -1 and does
    // nothing until another release.
    const int l_nButton = m_nPendingButton;
    m_nPendingButton = -1;
    if (l_nButton >= 0 && l_nButton < kButtonCount) {
        (this->*m_aActions[static_cast<size_t>(l_nButton)])();
    }
}

void TfrmQDVLauncher::imgAutorunMouseMove()
{
    // Clearing the flag makes ButtonMouseOver show the hover picture again on return; the selected
    // index is left alone.
    if (m_nCurrentButton >= 0 && m_aHover[static_cast<size_t>(m_nCurrentButton)]) {
        RemovePicture(m_nCurrentButton);
        m_aHover[static_cast<size_t>(m_nCurrentButton)] = false;
    }
}

}  // namespace qdv::launcher

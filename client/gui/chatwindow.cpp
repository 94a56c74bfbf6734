/*
 * Appends chat lines; once a nonzero limit is reached, the oldest kDroppedLines go first,
 * together.
 */
#include "clientgui/chatwindow.h"

void CGuiChatWindow::AddLine(const CGuiChatLine& a_line)
{
    if (m_nLineLimit != 0 && m_aLines.size() >= m_nLineLimit) {
        m_aLines.erase(m_aLines.begin(), m_aLines.begin() + static_cast<std::ptrdiff_t>(kDroppedLines));
    }
    m_aLines.push_back(a_line);
}

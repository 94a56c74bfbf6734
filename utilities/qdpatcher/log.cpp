/*
 * Takes the updater's messages, shows them in a log pane, appends them to a file in debug mode and
 * hands the first failure of a run to a sink. LogLine is the common path and remembers the last
 * red line as the cause; LogResource finds a text by its number and, for the abort message, passes
 * text and cause on to Failure. m_lineLock guards the pane pointers and the remembered causes, and
 * keeps pane and file in the same order. The pane is touched on its own thread alone.
 */
#include "qdpatcher/log.h"

#include <QMetaObject>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "qdpatcher/controls.h"

namespace qdv::patcher {

namespace {

// Shows a line in the pane and keeps the last line the last of the visible ones.
void ShowInPane(CLogView* a_pPane, CLogScrollBar* a_pScrollBar, const QString& a_sLine, const QColor& a_colour)
{
    a_pPane->AppendLine(a_sLine, a_colour);
    const int l_nLines = a_pPane->LineCount();
    a_pPane->ScrollLines(l_nLines - CLogView::kVisibleLines - a_pPane->FirstVisibleLine());
    if (a_pScrollBar != nullptr) {
        a_pScrollBar->SetLineCount(l_nLines);
        // The position is read back from the pane after the move, so the bar shows where the pane
        // really stands.
        a_pScrollBar->SetPosition(a_pPane->FirstVisibleLine());
        a_pScrollBar->update();
    }
}

}  // namespace

QString FileErrorCauseText(int a_nErrno)
{
    // The file layer's errors on the cause texts of the updater's file exceptions.
    switch (a_nErrno) {
    case 0:
        return QStringLiteral("No error.");
    case ENOENT:
        return QStringLiteral("File not found.");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return QStringLiteral("Bad Path.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files.");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Access Denied.");
    case EBADF:
        return QStringLiteral("Invalid File.");
    case ESPIPE:
        return QStringLiteral("Bad Seek.");
    case EIO:
        return QStringLiteral("Hard IO.");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("Sharing Violation.");
    case ENOLCK:
        return QStringLiteral("Lock Violation.");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Disk Full.");
    default:
        // An error without a text of its own keeps its number, so the cause can still be looked
        // up.
        return QStringLiteral("File Open Error Number: ") + QString::number(a_nErrno);
    }
}

void UpdaterLog::SetPane(CLogView* a_pPane, CLogScrollBar* a_pScrollBar)
{
    // Under the line lock, LogLine cannot meet a new pane together with an old scroll bar.
    std::lock_guard<std::mutex> l_guard(m_lineLock);
    m_pPane = a_pPane;
    m_pScrollBar = a_pScrollBar;
}

void UpdaterLog::LogLine(const QString& a_sText, const QString& a_sDetail, bool a_bDebug, const QColor& a_colour)
{
    // Read once, so that pane and file treat this line alike even if the mode changes meanwhile.
    const bool l_bDebugMode = m_bDebugMode;
    const QString l_sLine = a_sText + a_sDetail;
    std::lock_guard<std::mutex> l_guard(m_lineLock);
    // The last red line wins, in one slot for ordinary lines and another for debug lines.
    // LogResource names the debug one only when the other is empty.
    if (a_colour == kLogRed) {
        (a_bDebug ? m_sDebugCause : m_sCause) = l_sLine;
    }
    if (!a_bDebug || l_bDebugMode) {
        // White debug lines turn yellow in the pane to stand apart from ordinary ones; other
        // colours stay.
        const QColor l_colour = (a_bDebug && a_colour == kLogWhite) ? kLogYellow : a_colour;
        CLogView* l_pPane = m_pPane.data();
        CLogScrollBar* l_pBar = m_pScrollBar.data();
        if (l_pPane != nullptr) {
            if (QThread::currentThread() == l_pPane->thread()) {
                ShowInPane(l_pPane, l_pBar, l_sLine, l_colour);
            } else {
                // Queued under the line lock: the pane gets the lines in the order they were logged.
                QPointer<CLogView> l_pane(l_pPane);
                QPointer<CLogScrollBar> l_bar(l_pBar);
                // Either widget may be gone when the queued call runs, hence the guarded pointers:
                // a lost pane drops the line, a lost scroll bar is passed on as null, which
                // ShowInPane accepts.
                QMetaObject::invokeMethod(
                    l_pPane,
                    [l_pane, l_bar, l_sLine, l_colour] {
                        if (l_pane) {
                            ShowInPane(l_pane.data(), l_bar.data(), l_sLine, l_colour);
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    if (l_bDebugMode) {
        std::string l_sFileLine = a_colour == kLogRed ? "!!" : "";
        l_sFileLine += l_sLine.toStdString();
        l_sFileLine += "\r\n";
        AppendToFile(l_sFileLine);
    }
}

void UpdaterLog::AppendToFile(const std::string& a_sLine)
{
    std::string l_sFolder;
    // Without a folder the line is dropped silently. Logging from here would lock m_lineLock a
    // second time, as LogLine still holds it.
    if (!m_folderFinder || !m_folderFinder(l_sFolder) || l_sFolder.empty()) {
        return;
    }
    if (l_sFolder.back() != '/') {
        l_sFolder += '/';
    }
    const std::string l_sPath = l_sFolder + kLogFile;
    // One write with O_APPEND puts the whole line at the end, whoever else writes the file.
    const int l_hFile = ::open(l_sPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (l_hFile < 0) {
        return;
    }
    size_t l_nDone = 0;
    // A write may take just part of the line, so the loop goes on with the rest. An interrupted
    // call is repeated; another error gives the line up.
    while (l_nDone < a_sLine.size()) {
        const ssize_t l_nWritten = ::write(l_hFile, a_sLine.data() + l_nDone, a_sLine.size() - l_nDone);
        if (l_nWritten < 0 && errno == EINTR) {
            continue;
        }
        if (l_nWritten <= 0) {
            break;
        }
        l_nDone += static_cast<size_t>(l_nWritten);
    }
    ::close(l_hFile);
}

void UpdaterLog::LogResource(int a_nId, const QString& a_sDetail, bool a_bDebug, const QColor& a_colour)
{
    constexpr int kAborted = 2057;
    QString l_sCause;
    // The cause is fetched before the abort line is logged, because that line, being red, would
    // replace it. The lock ends with this block, since LogLine takes the same mutex.
    if (a_nId == kAborted) {
        std::lock_guard<std::mutex> l_guard(m_lineLock);
        l_sCause = !m_sCause.isEmpty() ? m_sCause : m_sDebugCause;
    }
    LogLine(m_textSource ? m_textSource(a_nId) : QString(), a_sDetail, a_bDebug, a_colour);
    if (a_nId == kAborted) {
        QString l_sText = m_textSource ? m_textSource(a_nId) : QStringLiteral("The patch has been aborted");
        Failure(l_sCause.isEmpty() ? l_sText : l_sText + QStringLiteral(": ") + l_sCause);
    }
}

void UpdaterLog::Failure(const QString& a_sWhat)
{
    // The exchange lets one caller through and marks the run as failed even when there is no sink.
    if (m_bRunFailed.exchange(true) || !m_failureSink) {
        return;
    }
    // The sink gets a single line: breaks become blanks and runs of blanks shrink to one.
    QString l_sText = a_sWhat;
    l_sText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    l_sText.replace(QLatin1Char('\r'), QLatin1Char(' '));
    m_failureSink(l_sText.simplified().toStdString());
}

void UpdaterLog::LogFileErrorCause(int a_nErrno)
{
    if (!m_bDebugMode) {
        return;
    }
    // As a red debug line this becomes the debug cause, which an abort may then name.
    LogLine(FileErrorCauseText(a_nErrno), QString(), true, kLogRed);
}

}  // namespace qdv::patcher

// The updater's log: every report is one coloured line of the log pane, debug lines only in debug
// mode, and in debug mode every line also goes to "logs/qdpatcherLog.txt" of the installation.
//
// Both the dialog's thread and the update worker log. One lock covers a whole line: its file copy
// is written whole at the end of the file, and its pane copy is handed to the pane's thread in the
// same order, so no two lines mix and each keeps its colour.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace qdv::patcher {

class CLogView;
class CLogScrollBar;

inline const QColor kLogWhite{255, 255, 255};
inline const QColor kLogRed{255, 0, 0};
inline const QColor kLogGreen{0, 255, 0};
inline const QColor kLogYellow{255, 255, 0};

inline constexpr const char* kLogFile = "logs/qdpatcherLog.txt";

// The cause texts of file errors, by the file layer's errno.
QString FileErrorCauseText(int a_nErrno);

class UpdaterLog {
public:
    // The pane and its scroll bar (both may be null: lines then reach only the file).
    void SetPane(CLogView* a_pPane, CLogScrollBar* a_pScrollBar);
    // How the log finds the install folder for its file, quietly; empty answer: no file.
    void SetFolderFinder(std::function<bool(std::string&)> a_finder) { m_folderFinder = std::move(a_finder); }
    // The text of a string-table number in the current language.
    void SetTextSource(std::function<QString(int)> a_source) { m_textSource = std::move(a_source); }

    void SetDebugMode(bool a_bOn) { m_bDebugMode = a_bOn; }
    bool DebugMode() const { return m_bDebugMode; }

    void LogLine(const QString& a_sText, const QString& a_sDetail, bool a_bDebug, const QColor& a_colour);
    void LogResource(int a_nId, const QString& a_sDetail, bool a_bDebug, const QColor& a_colour);
    // One red debug line naming the cause of a file error (errno).
    void LogFileErrorCause(int a_nErrno);

    // The updater has failed: a run ended with the aborted line (text 2057, told with the red line
    // logged before it, its cause), or its start found no game or a game folder it cannot write.
    // The sink, when set, gets the first failure of the process in one line, line breaks made
    // blanks; the program passes it to standard error.
    void SetFailureSink(std::function<void(const std::string&)> a_sink) { m_failureSink = std::move(a_sink); }
    void Failure(const QString& a_sWhat);
    bool RunFailed() const { return m_bRunFailed; }

private:
    void AppendToFile(const std::string& a_sLine);

    std::mutex m_lineLock;
    QPointer<CLogView> m_pPane;
    QPointer<CLogScrollBar> m_pScrollBar;
    std::function<bool(std::string&)> m_folderFinder;
    std::function<QString(int)> m_textSource;
    std::atomic<bool> m_bDebugMode{false};
    std::function<void(const std::string&)> m_failureSink;
    std::atomic<bool> m_bRunFailed{false};
    QString m_sCause;       // the last red line shown, else the last red debug line (under the lock)
    QString m_sDebugCause;
};

}  // namespace qdv::patcher

/*
 * Splits paths into folder, name and extension, lists the files of a folder, and opens an archive
 * under a write lock or else for reading alone. The path functions work on the text and never
 * touch the disk. A TArchiveStream owns one descriptor, and the lock lives as long as that
 * descriptor: OpenArchiveStream fills the stream, MoveTo hands it on and Close ends both.
 */
#include "pakwright/commonfiles.h"

#include "platform/prompter.h"

#include <QApplication>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qdv::pakwright {

namespace {

size_t CommonNameStart(const std::string& a_sPath)
{
    const size_t l_nSlash = a_sPath.find_last_of('/');
    return l_nSlash == std::string::npos ? 0 : l_nSlash + 1;
}

bool CommonMaskMatches(const std::string& a_sMask, const std::string& a_sName)
{
    // Handled apart because fnmatch would demand a dot in the name for "*.*", and FNM_PERIOD would
    // hold back names that start with one.
    if (a_sMask == "*.*" || a_sMask == "*") {
        return true;
    }
    return ::fnmatch(a_sMask.c_str(), a_sName.c_str(), FNM_PERIOD) == 0;
}

}  // namespace

std::string FileNameOf(const std::string& a_sPath) { return a_sPath.substr(CommonNameStart(a_sPath)); }

std::string FolderOf(const std::string& a_sPath)
{
    const size_t l_nStart = CommonNameStart(a_sPath);
    if (l_nStart == 0) {
        return std::string();
    }
    // "/a.hak" starts its name at 1 and gives "/", while "x/a.hak" starts it at 2 and gives "x".
    return l_nStart == 1 ? std::string("/") : a_sPath.substr(0, l_nStart - 1);
}

// The dot is part of the result: "a.b.uti" gives ".uti". Cutting the name out first keeps a dot in
// a folder's name from counting.
std::string ExtensionOf(const std::string& a_sPath)
{
    const std::string l_sName = FileNameOf(a_sPath);
    const size_t l_nDot = l_sName.find_last_of('.');
    return l_nDot == std::string::npos ? std::string() : l_sName.substr(l_nDot);
}

std::string BaseName(const std::string& a_sPath)
{
    const std::string l_sName = FileNameOf(a_sPath);
    return l_sName.substr(0, l_sName.size() - ExtensionOf(l_sName).size());
}

// Appends to r_list without clearing it, which lets the recursion gather into one list. A folder
// that cannot be opened adds nothing.
void ListFiles(const std::string& a_sFolder, const std::string& a_sMask, std::vector<std::string>& r_list,
               bool a_bRecursive)
{
    std::string l_sFolder = a_sFolder;
    if (l_sFolder.empty() || l_sFolder.back() != '/') {
        l_sFolder += '/';
    }
    std::error_code l_error;
    std::filesystem::directory_iterator l_it(l_sFolder, l_error);
    if (l_error) {
        return;
    }
    for (; l_it != std::filesystem::directory_iterator(); l_it.increment(l_error)) {
        if (l_error) {
            return;
        }
        const std::string l_sName = l_it->path().filename().string();
        const std::string l_sPath = l_sFolder + l_sName;
        // symlink_status: a link is judged as a link, never by what it points to, so that a link
        // to a folder is not descended into.
        const auto l_status = l_it->symlink_status(l_error);
        if (l_error) {
            l_error.clear();
            continue;
        }
        if (std::filesystem::is_directory(l_status)) {
            if (a_bRecursive) {
                ListFiles(l_sPath, a_sMask, r_list, true);
            }
            continue;
        }
        // A link counts as a file only when it leads to a regular one; links to folders and
        // dangling links are passed over.
        if (std::filesystem::is_symlink(l_status) &&
            !std::filesystem::is_regular_file(std::filesystem::status(l_it->path(), l_error))) {
            l_error.clear();
            continue;
        }
        if (CommonMaskMatches(a_sMask, l_sName)) {
            r_list.push_back(l_sPath);
        }
    }
}

void TArchiveStream::Close()
{
    if (m_hFile >= 0) {
        ::close(m_hFile);
    }
    m_hFile = -1;
    m_bReadOnly = false;
}

// The descriptor changes hands without being reopened, so the lock on it is never let go. This
// stream ends up closed.
void TArchiveStream::MoveTo(TArchiveStream& r_other)
{
    r_other.Close();
    r_other.m_hFile = m_hFile;
    r_other.m_bReadOnly = m_bReadOnly;
    m_hFile = -1;
    m_bReadOnly = false;
}

// True means the stream was opened read-only. False means either a locked, writable stream or no
// stream at all, so the caller must also ask IsOpen, as BuildFromFolder does. A missing file is
// created empty; an existing one keeps its contents.
bool OpenArchiveStream(const std::string& a_sPath, TArchiveStream& r_stream)
{
    r_stream.Close();
    const int l_hFile = ::open(a_sPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (l_hFile < 0) {
        // A file others may read but we may not write is still an archive to look at.
        const int l_hReadOnly = ::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (l_hReadOnly < 0) {
            return false;
        }
        r_stream.m_hFile = l_hReadOnly;
        r_stream.m_bReadOnly = true;
        return true;
    }
    // The braces zero l_pid too, which F_OFD_SETLK requires.
    struct flock l_lock {};
    l_lock.l_type = F_WRLCK;
    l_lock.l_whence = SEEK_SET;
    l_lock.l_start = 0;
    l_lock.l_len = 0;  // the whole file, however long it grows
    // Does not wait: a conflicting lock makes it fail at once, even one held through another open
    // in this same process.
    if (::fcntl(l_hFile, F_OFD_SETLK, &l_lock) == 0) {
        r_stream.m_hFile = l_hFile;
        return false;
    }
    ::close(l_hFile);
    const int l_hReadOnly = ::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_hReadOnly < 0) {
        return false;
    }
    r_stream.m_hFile = l_hReadOnly;
    r_stream.m_bReadOnly = true;
    return true;
}

QString BrowseForFolder(QWidget* a_pOwner, const QString& a_sTitle)
{
    return forms::CPrompter::Current().ChooseFolder(a_pOwner, a_sTitle, QString());
}

void AssertionFailed(const char* a_pFile, int a_nLine)
{
    const QString l_sText =
        QStringLiteral("Assertion Failed: ") + QString::fromLocal8Bit(a_pFile) + QStringLiteral(", Line: ") +
        QString::number(a_nLine);
    std::fprintf(stderr, "%s\n", l_sText.toLocal8Bit().constData());
    // Early in start-up there may be no application yet to show a box with.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        forms::CPrompter::Current().Error(nullptr, l_sText, QStringLiteral("Error"));
    }
    std::exit(EXIT_FAILURE);
}

}  // namespace qdv::pakwright

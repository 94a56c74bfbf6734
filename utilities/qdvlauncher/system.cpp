/*
 * Provides the launcher's process-wide helpers and the object that owns its log and options.
 * Constructing that object opens the log and records the title and user; destroying it records the
 * shutdown before the log goes. The title and the replaceable user name lookup are globals of the
 * process, so a title or lookup meant for the first log line must be set before construction.
 */
#include "qdvlauncher/system.h"

#include <pwd.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstring>
#include <vector>

namespace qdv::launcher {

namespace system_cpp {

// While this is null, GetSystemUserName asks the password database; SetUserNameLookup(nullptr)
// restores that.
UserNameLookup g_pUserNameLookup = nullptr;
QString g_sApplicationTitle;

// The user's login name from the password database.
bool LookUpUserName(std::string& r_sName)
{
    // sysconf gives -1 when the system states no size, and the fixed size is used then.
    long l_nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> l_buffer(l_nSize > 0 ? static_cast<size_t>(l_nSize) : 16384);
    passwd l_entry;
    passwd* l_pFound = nullptr;
    // A missing user is no error to getpwuid_r: it returns 0 and leaves the result pointer null,
    // so both are tested.
    if (::getpwuid_r(::geteuid(), &l_entry, l_buffer.data(), l_buffer.size(), &l_pFound) != 0 || l_pFound == nullptr ||
        l_pFound->pw_name == nullptr) {
        return false;
    }
    // pw_name points into l_buffer, so the text has to be copied before the buffer goes out of
    // scope.
    r_sName = l_pFound->pw_name;
    return true;
}

std::string ToUpperAscii(std::string a_sText)
{
    for (char& r_c : a_sText) {
        if (r_c >= 'a' && r_c <= 'z') {
            r_c = static_cast<char>(r_c - 'a' + 'A');
        }
    }
    return a_sText;
}

}  // namespace system_cpp

CSystem::CSystem(QWidget* a_pForm, const std::string& a_sProgramPath) : m_pForm(a_pForm)
{
    if (a_pForm == nullptr) {
        // The log does not exist yet: the report goes to a log of its own that is never written.
        CDebug l_early(a_sProgramPath);
        l_early.m_bEnabled = false;
        l_early.Assert(__FILE__, __LINE__, "CSystem: Form specified is invalid.");
    }
    m_pDebug.reset(new CDebug(a_sProgramPath));
    // The log must already exist here, since the lookup reports an empty name to it.
    const std::string l_sUser = GetSystemUserName(m_pDebug.get());
    m_pDebug->Log(ApplicationTitle().toStdString() + " started by " + l_sUser + ".");
}

CSystem::~CSystem()
{
    // The closing line needs the log, so it is written first, and the log is released after both
    // option objects.
    m_pDebug->Log(ApplicationTitle().toStdString() + " shutting down.");
    m_pQDVOptions.reset();
    m_pHardwareOptions.reset();
    m_pDebug.reset();
}

std::string GetSystemUserName(CDebug* a_pDebug)
{
    // The name's buffer is one of the launcher's own: guarded memory, 256 bytes and a terminator.
    constexpr size_t kBufferSize = 256;
    char* l_pBuffer = static_cast<char*>(TavLauncherAllocate(kBufferSize + 1));
    std::memset(l_pBuffer, 0, kBufferSize);
    std::string l_sName;
    const bool l_bFound = system_cpp::g_pUserNameLookup != nullptr ? system_cpp::g_pUserNameLookup(l_sName)
                                                                    : system_cpp::LookUpUserName(l_sName);
    if (l_bFound) {
        // A longer name is cut to 256 bytes, the size of the guarded buffer without its
        // terminator.
        const size_t l_nSize = l_sName.size() < kBufferSize ? l_sName.size() : kBufferSize;
        std::memcpy(l_pBuffer, l_sName.data(), l_nSize);
        // An empty name that was found is reported but stays empty; "UNKNOWN" stands only for a
        // failed lookup.
        if (l_nSize == 0 && a_pDebug != nullptr) {
            a_pDebug->Assert(__FILE__, __LINE__, "GetSystemUserName: Call to GetUserName() failed.");
        }
        l_sName.assign(l_pBuffer, l_nSize);
    } else {
        l_sName = "UNKNOWN";
    }
    TavLauncherRelease(l_pBuffer);
    // Upper case is made through QString, so letters beyond ASCII change too, unlike in
    // ToUpperAscii.
    return QString::fromUtf8(l_sName.data(), static_cast<qsizetype>(l_sName.size())).toUpper().toStdString();
}

void SetUserNameLookup(UserNameLookup a_pLookup)
{
    system_cpp::g_pUserNameLookup = a_pLookup;
}

std::string GetProgramPath()
{
    std::vector<char> l_buffer(4096);
    const ssize_t l_nLength = ::readlink("/proc/self/exe", l_buffer.data(), l_buffer.size());
    // readlink adds no terminator and cuts a long path silently. A result that fills all 4096
    // bytes may have been cut, so it counts as a failure and gives an empty path.
    if (l_nLength <= 0 || static_cast<size_t>(l_nLength) >= l_buffer.size()) {
        return std::string();
    }
    return std::string(l_buffer.data(), static_cast<size_t>(l_nLength));
}

std::string GetProgramFolder(const std::string& a_sProgramPath)
{
    const size_t l_nSlash = a_sProgramPath.rfind('/');
    if (l_nSlash == std::string::npos) {
        return "./";
    }
    // The root keeps its one "/".
    return a_sProgramPath.substr(0, l_nSlash + 1);
}

bool StrToBoolean(const std::string& a_sText)
{
    const size_t l_nStart = a_sText.find_first_not_of(" \t\r\n");
    if (l_nStart == std::string::npos) {
        return false;
    }
    const size_t l_nEnd = a_sText.find_last_not_of(" \t\r\n");
    // Surrounding blanks and case don't matter: " yes\n" becomes "YES" and is true. Other words,
    // "on" among them, are false.
    const std::string l_sWord = system_cpp::ToUpperAscii(a_sText.substr(l_nStart, l_nEnd - l_nStart + 1));
    return l_sWord == "TRUE" || l_sWord == "YES" || l_sWord == "T" || l_sWord == "Y" || l_sWord == "1";
}

const QString& ApplicationTitle()
{
    return system_cpp::g_sApplicationTitle;
}

void SetApplicationTitle(const QString& a_sTitle)
{
    system_cpp::g_sApplicationTitle = a_sTitle;
    // Without a running GUI application the cast gives null, and the title is only stored.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setApplicationDisplayName(a_sTitle);
    }
}

}  // namespace qdv::launcher

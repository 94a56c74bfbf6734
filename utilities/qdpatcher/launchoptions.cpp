/*
 * Reads the command line into a set of launch options, looks up message texts by their number and
 * takes the two named locks that show whether the game or the editor is running. ReadCommandLine
 * has to come before TakeStartupLocks, which reads the internal-start flag it sets. The options
 * own the locks from then on, until ReleaseLocks drops them.
 */
#include "qdpatcher/launchoptions.h"

#include <QString>

#include <array>
#include <utility>

#include "qdpatcher/stringtable.h"

namespace qdv::patcher {

namespace {

QString TrimmedToken(const std::string& a_sText)
{
    return QString::fromStdString(a_sText).trimmed();
}

bool SameWord(const QString& a_sToken, const char* a_pWord)
{
    return a_sToken.compare(QLatin1String(a_pWord), Qt::CaseInsensitive) == 0;
}

}  // namespace

LaunchOptions& GetLaunchOptions()
{
    static LaunchOptions s_options;
    return s_options;
}

QString LoadString(int a_nId)
{
    // The first entry with the number wins; a number the table lacks gives a null string, not an
    // error.
    for (size_t l_n = 0; l_n < kStringTableSize; ++l_n) {
        if (kStringTable[l_n].nId == a_nId) {
            return QString::fromUtf8(kStringTable[l_n].pText);
        }
    }
    return QString();
}

void ReadCommandLine(const std::vector<std::string>& a_arguments, LaunchOptions& r_options)
{
    // This flag alone is reset; the assignments below can set the other options but never clear
    // them.
    r_options.bInternalStart = false;
    // The argument text: what follows the program name, as the platform hands it over.
    std::string l_sText;
    // The arguments are joined again with single blanks, so the split below works on the text and
    // not on the arguments: one argument "a b" is split at its blank too.
    for (size_t l_n = 1; l_n < a_arguments.size(); ++l_n) {
        if (l_n > 1) {
            l_sText += ' ';
        }
        l_sText += a_arguments[l_n];
    }
    const size_t l_nBlank = l_sText.find(' ');
    const QString l_sFirst = TrimmedToken(l_nBlank == std::string::npos ? l_sText : l_sText.substr(0, l_nBlank));
    // The second part is the whole rest, not one word: "-auto x y" gives "-auto" and "x y".
    // Without a blank both parts are the same text.
    const QString l_sSecond = TrimmedToken(l_nBlank == std::string::npos ? l_sText : l_sText.substr(l_nBlank + 1));

    static constexpr std::array<std::pair<const char*, int>, 4> kResults{
        {{"success", 2071}, {"failure1", 2072}, {"failure2", 2073}, {"failure3", 2074}}};
    // The order of the table decides, not the order of the words: "failure1 success" gives 2071.
    for (const auto& [l_pWord, l_nMessage] : kResults) {
        if (SameWord(l_sFirst, l_pWord) || SameWord(l_sSecond, l_pWord)) {
            r_options.nSelfUpdateMessage = l_nMessage;
            break;
        }
    }
    if (SameWord(l_sFirst, "-launch") || SameWord(l_sSecond, "-launch")) {
        r_options.bRelaunchLauncher = true;
    }
    const QString l_sZero = a_arguments.empty() ? QString() : QString::fromStdString(a_arguments[0]);
    if (SameWord(l_sFirst, "-auto") || SameWord(l_sSecond, "-auto")) {
        r_options.bAutoStart = true;
        r_options.bRelaunchLauncher = true;
    } else if (SameWord(l_sZero, "-internal") || SameWord(l_sZero, "-internaldmc")) {
        // The game client starts the updater with the switch as its whole command line.
        r_options.bAutoStart = true;
        r_options.nClientKind = SameWord(l_sZero, "-internal") ? 2 : 3;
        r_options.bRelaunchLauncher = true;
        r_options.bInternalStart = true;
    }
}

bool TakeNamedLock(const std::string& a_sName, std::unique_ptr<qdv::instance::FileLock>& r_pLock)
{
    // True means that the lock file opened but the lock is held elsewhere. A file that cannot be
    // opened gives false and an empty pointer, so it counts as not running.
    auto l_pLock = std::make_unique<qdv::instance::FileLock>();
    // The lock file is opened close-on-exec, so no program the updater starts (or becomes) holds it.
    if (!l_pLock->Open(qdv::instance::NamedLockPath(a_sName), 0)) {
        r_pLock.reset();
        return false;
    }
    const bool l_bHeldElsewhere = !l_pLock->IsLocked();
    r_pLock = std::move(l_pLock);
    return l_bHeldElsewhere;
}

void TakeStartupLocks(LaunchOptions& r_options)
{
    // An internal start takes no locks and leaves both running flags as they were.
    if (r_options.bInternalStart) {
        return;
    }
    r_options.bGameRunning = TakeNamedLock(kGameLockName, r_options.pGameLock);
    r_options.bEditorRunning = TakeNamedLock(kEditorLockName, r_options.pEditorLock);
}

void ReleaseLocks(LaunchOptions& r_options)
{
    r_options.pGameLock.reset();
    r_options.pEditorLock.reset();
}

}  // namespace qdv::patcher

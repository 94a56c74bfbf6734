/*
 * Runs the dialog that installs an unpacked content package into an installation. Initialise reads
 * the language, sets the texts and starts a std::thread, which reads the location and the
 * manifest, copies the named files into the folders of their kinds and deletes them from the
 * package's folder. The worker reaches the widgets, m_manifest and m_sFailure only through
 * OnWindowThread, which waits until the window's thread has done the work; message boxes go the
 * same way. Cancelling is a flag that the worker polls between steps. Its last act is a queued
 * call to OnWorkEnded, which joins it and may close the dialog.
 */
#include "qdpack/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFontDatabase>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/folders.h"
#include "platform/path.h"
#include "qdpack/percentprogress.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::pack {

namespace {

// The index is the text's number, so an entry may not be moved or removed; the null ones are
// numbers without a text. "<filename>", "00" and "000" are placeholders that the callers replace.
const char* const kEnglish[] = {
    nullptr,
    "One or more of your QDV registry entries are missing.\r\nRunning qdv.exe, or qdpatcher.exe will rebuild them "
    "for you.",
    nullptr,
    "Unable to copy file.",
    "Cancel",
    "Installing...",
    "Confirmation",
    "Overwrite existing file: <filename>",
    "00 invalid files were found that were not installed.",
    "1 invalid file was found and not installed.",
    "Warning",
    "000 files were successfully installed.",
    "1 file was successfully installed.",
    "No files were installed.",
    "Quarrydeep Vigil Content Installer",
    "It appears you are trying to run this application directly.\nYou probably want to be running the QDV Content "
    "Installer Creator (qdpackmaker.exe).",
    "You either tried to run the Quarrydeep Vigil Content Installer directly,\nor some thing has gone terribly wrong.",
};
constexpr int kTexts = static_cast<int>(sizeof kEnglish / sizeof kEnglish[0]);
constexpr int kJapaneseOffset = 1400;

// Null means that there is no Japanese wording, and InstallerText then falls back to the English
// one.
const char* Japanese(int a_nNumber)
{
    switch (a_nNumber) {
    case 3:
        return "ファイルをコピーすることができません。";
    case 4:
        return "キャンセル";
    case 5:
        return "インストール中…";
    case 7:
        return "現存ファイルの上書き：<filename>";
    case 15:
    case 16:
        return "このアプリケーションを直接実行しようと試みているようです。\nQuarrydeep Vigil　コンテンツ・インストーラ・"
               "クリエイター（qdpackmaker.exe）を実行することをお薦めします。";
    default:
        return nullptr;
    }
}

// Stops at one character, so the root "/" survives, while "/games/qdv//" becomes "/games/qdv".
// Callers can then append "/" or compare folders as text.
std::string WithoutTrailingSeparators(std::string a_sFolder)
{
    while (a_sFolder.size() > 1 && (a_sFolder.back() == '/' || a_sFolder.back() == '\\')) {
        a_sFolder.pop_back();
    }
    return a_sFolder;
}

// Changes A to Z only, whatever the locale, so the bytes of UTF-8 letters outside ASCII stay as
// they are.
std::string LowerAscii(std::string a_s)
{
    for (char& l_c : a_s) {
        if (l_c >= 'A' && l_c <= 'Z') {
            l_c = static_cast<char>(l_c - 'A' + 'a');
        }
    }
    return a_s;
}

// Copies the file over the destination: written beside it under a temporary name and renamed
// over it, so a read-only or linked destination is replaced as an entry and never written
// through. The errno of the step that failed, taken at once, goes to r_nError.
bool CopyOver(const std::string& a_sSource, const std::string& a_sDestination, int& r_nError)
{
    // O_NOFOLLOW makes the open fail when the source itself is a link, so a package cannot have a
    // file from elsewhere copied in through one.
    const int l_in = ::open(a_sSource.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (l_in < 0) {
        r_nError = errno;
        return false;
    }
    // The temporary file lies in the destination's folder because rename works only within one
    // file system. The process id keeps two running installers from sharing a name, and O_TRUNC
    // lets a repeated attempt start from an empty file.
    const std::string l_sTemporary = a_sDestination + ".qdunpacker" + std::to_string(::getpid());
    const int l_out = ::open(l_sTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (l_out < 0) {
        r_nError = errno;
        ::close(l_in);
        return false;
    }
    bool l_bOk = true;
    char l_buffer[65536];
    for (;;) {
        const ssize_t l_nRead = ::read(l_in, l_buffer, sizeof l_buffer);
        if (l_nRead < 0 && errno == EINTR) {
            continue;
        }
        if (l_nRead < 0) {
            r_nError = errno;
            l_bOk = false;
        }
        // Zero is the end of the file and leaves l_bOk true; a negative count has just cleared it.
        // Both leave the loop for the common clean-up below.
        if (l_nRead <= 0) {
            break;
        }
        // write may take fewer bytes than offered: if it takes 40000 of 65536, the next turn
        // offers the remaining 25536 from offset 40000.
        for (ssize_t l_nDone = 0; l_bOk && l_nDone < l_nRead;) {
            const ssize_t l_nWritten = ::write(l_out, l_buffer + l_nDone, static_cast<size_t>(l_nRead - l_nDone));
            if (l_nWritten < 0 && errno == EINTR) {
                continue;
            }
            if (l_nWritten <= 0) {
                // A write of zero bytes sets no errno, so it is reported as a full disk; without
                // this case the loop could spin for ever.
                r_nError = l_nWritten < 0 ? errno : ENOSPC;
                l_bOk = false;
            } else {
                l_nDone += l_nWritten;
            }
        }
        if (!l_bOk) {
            break;
        }
    }
    ::close(l_in);
    // Some file systems report a failed write only at close, so this result decides too. The l_bOk
    // test comes second: the descriptor is closed in any case, but an earlier error keeps its
    // number.
    if (::close(l_out) != 0 && l_bOk) {
        r_nError = errno;
        l_bOk = false;
    }
    // Only a completely written file reaches the rename, so a failure before it leaves an existing
    // destination untouched.
    if (l_bOk && ::rename(l_sTemporary.c_str(), a_sDestination.c_str()) != 0) {
        r_nError = errno;
        l_bOk = false;
    }
    if (!l_bOk) {
        ::unlink(l_sTemporary.c_str());
    }
    return l_bOk;
}

// lstat looks at the entry itself, so a link whose target is gone still counts as existing and the
// player is asked before it is replaced. Any failure of lstat counts as absent.
bool Exists(const std::string& a_sPath)
{
    struct stat l_stat {};
    return ::lstat(a_sPath.c_str(), &l_stat) == 0;
}

}  // namespace

// Gives a null string for a number outside 1 to 16 or one without a text. A Japanese text is
// looked up first when the offset asks for it, and the English one serves for all the rest, so a
// valid number never comes back empty for want of a translation.
QString InstallerText(int a_nNumber, int a_nOffset)
{
    if (a_nNumber < 1 || a_nNumber >= kTexts || kEnglish[a_nNumber] == nullptr) {
        return QString();
    }
    if (a_nOffset == kJapaneseOffset) {
        if (const char* l_pJapanese = Japanese(a_nNumber)) {
            return QString::fromUtf8(l_pJapanese);
        }
    }
    // The other wordings' blocks hold the English texts until they are translated.
    return QString::fromUtf8(kEnglish[a_nNumber]);
}

// Maps the recorded language number to the offset of its block of texts; unknown numbers share
// offset 0 with the English default. InstallerText tells only the Japanese offset apart.
int InstallerLanguageOffset(uint32_t a_nLanguage)
{
    switch (a_nLanguage) {
    case 1:
        return 200;
    case 2:
        return 400;
    case 3:
        return 600;
    case 4:
        return 800;
    case 5:
        return 1200;
    case 128:
        return 1000;
    case 131:
        return kJapaneseOffset;
    default:
        return 0;
    }
}

// Builds the window with fixed English texts and starts nothing; Initialise puts in the wording of
// the recorded language once that is known.
CInstallerDlg::CInstallerDlg(const InstallerSetup& a_setup, QWidget* a_pParent) : QDialog(a_pParent), m_setup(a_setup)
{
    setWindowTitle(QStringLiteral("qdunpacker"));
    setFixedSize(320, 110);
    m_pCaption = new QLabel(QStringLiteral("Installing"), this);
    m_pCaption->setGeometry(10, 10, 200, 20);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setGeometry(150, 75, 75, 25);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancel->setGeometry(235, 75, 75, 25);
    m_pProgress = new CPercentProgressCtrl(this);
    // QRect counts both corner points as inside, so the bar is 300 by 25 pixels: 309 - 10 + 1 and
    // 64 - 40 + 1.
    m_pProgress->setGeometry(QRect(QPoint(10, 40), QPoint(309, 64)));
    connect(m_pOk, &QPushButton::clicked, this, &CInstallerDlg::StartWork);
    connect(m_pCancel, &QPushButton::clicked, this, &CInstallerDlg::CancelWork);
}

CInstallerDlg::~CInstallerDlg()
{
    if (m_worker.joinable()) {
        m_bCancel.store(true);
        m_worker.join();
    }
}

// Prepares the window and starts the copying. A missing language still returns true, with no
// worker started and the window left for the player to close; false comes only from the refusal
// below, where CancelWork has already ended the dialog.
bool CInstallerDlg::Initialise()
{
    if (!ReadLanguage()) {
        DeletePackageFiles(m_setup.sOwnFolder);
        return true;
    }
    if (m_nLanguageOffset == kJapaneseOffset) {
        // The Japanese texts need a font with their glyphs; without one the window stays English.
        m_nLanguageOffset = 0;
        // Set before the worker exists, so the worker can read it without a lock. ReadLanguage
        // runs again there and would otherwise bring the Japanese offset back.
        m_bNoJapaneseFont = true;
        const QString l_sFamily = qdv::patcher::FontFinder::Current().FindFamily(QFontDatabase::Japanese);
        if (!l_sFamily.isEmpty()) {
            m_nLanguageOffset = kJapaneseOffset;
            m_bNoJapaneseFont = false;
            m_sFontFamily = l_sFamily;
            QFont l_font(l_sFamily);
            l_font.setPixelSize(18);
            setFont(l_font);
            m_pCancel->setFont(l_font);
            m_pCaption->setFont(l_font);
        }
    }
    m_pCancel->setText(Text(4));
    setWindowTitle(Text(14));
    m_pCaption->setText(Text(5));
    // The builder keeps its copy of the installer in the installation's "utils" folder: a start
    // from there is not a package's.
    const std::string l_sOwn = WithoutTrailingSeparators(m_setup.sOwnFolder);
    // Compares the parent of the own folder with the recorded location, ignoring ASCII case and
    // trailing separators: "/games/qdv/utils" matches a Location of "/games/QDV/". The last
    // folder's name is not looked at, so any folder directly below the location counts.
    const size_t l_nSlash = l_sOwn.find_last_of('/');
    std::string l_sLocation;
    if (l_nSlash != std::string::npos &&
        qdv::patcher::ReadRegistryString(qdv::patcher::kInstallKey, "Location", l_sLocation) &&
        LowerAscii(WithoutTrailingSeparators(l_sLocation)) == LowerAscii(l_sOwn.substr(0, l_nSlash))) {
        Failed("this is the installation's own copy of the installer, which installs nothing: run a package "
               "made by qdpackmaker instead");
        Ask(Text(15), Text(14), forms::Icon::kError, forms::Buttons::kOk, true);
        CancelWork();
        return false;
    }
    StartWork();
    return true;
}

// Reached from Initialise and from the OK button. A joinable thread means a run is under way or
// not yet collected, and assigning over it would terminate the program. The cancel flag is cleared
// before the thread starts, so the worker cannot see an old request.
void CInstallerDlg::StartWork()
{
    if (m_worker.joinable()) {
        return;
    }
    m_bCancel.store(false);
    m_pOk->hide();
    m_worker = std::thread([this] { InstallWorker(); });
}

// With a worker running this only asks it to stop, and OnWorkEnded closes the window later.
// Without one, as after a run that stopped early and was joined, it deletes the package's files
// and closes at once.
void CInstallerDlg::CancelWork()
{
    m_bCancel.store(true);
    if (m_worker.joinable()) {
        // The worker sees the flag at its next check, deletes the package's files and ends; the
        // window closes then.
        m_bClosing = true;
        m_pCancel->setEnabled(false);
        return;
    }
    DeletePackageFiles(m_setup.sOwnFolder);
    m_bFinished = true;
    done(QDialog::Rejected);
}

// QDialog calls this for Escape and for closing the window. Going through CancelWork keeps the
// dialog from ending while the worker still uses it.
void CInstallerDlg::reject()
{
    CancelWork();
}

// Runs on the window's thread from the worker's queued call. The join is short, as posting that
// call is the last thing the worker does.
void CInstallerDlg::OnWorkEnded()
{
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // A run that stopped early (language or location not readable) keeps the window up until
    // Cancel; a finished or cancelled one ends the program.
    if (m_bClosing || m_bRunComplete.load()) {
        m_bFinished = true;
        done(QDialog::Accepted);
    }
}

// Keeps and passes on the first reason only; later ones are dropped, so the sink is called at most
// once. Both happen on the window's thread, which makes a lock needless.
void CInstallerDlg::Failed(const std::string& a_sWhy)
{
    OnWindowThread([&] {
        if (m_sFailure.empty()) {
            m_sFailure = a_sWhy;
            if (m_setup.failureSink) {
                m_setup.failureSink(a_sWhy);
            }
        }
    });
}

// A blocking queued call to the caller's own thread would deadlock, hence the direct call there.
// Because the worker waits for the end of the work, lambdas may capture its locals by reference
// and their results can be read straight afterwards.
void CInstallerDlg::OnWindowThread(const std::function<void()>& a_work)
{
    if (QThread::currentThread() == thread()) {
        a_work();
    } else {
        QMetaObject::invokeMethod(this, a_work, Qt::BlockingQueuedConnection);
    }
}

// Shows a box on the window's thread and holds the caller until it is answered. With a_bOwned
// false the box gets no parent. The preselected button is Yes where there is a choice and OK
// otherwise.
forms::Answer CInstallerDlg::Ask(const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon,
                                 forms::Buttons a_buttons, bool a_bOwned)
{
    forms::Answer l_answer = forms::Answer::kCancel;
    OnWindowThread([&] {
        l_answer = forms::CPrompter::Current().Show(a_bOwned ? this : nullptr, a_sText, a_sCaption, a_icon, a_buttons,
                                                    a_buttons == forms::Buttons::kYesNoCancel ? forms::Answer::kYes
                                                                                              : forms::Answer::kOk);
    });
    return l_answer;
}

// The worker's whole run. l_bEnd becomes true only once language and location were both read;
// OnWorkEnded then closes the window, even if the copying failed or was cancelled. Otherwise the
// window stays up.
void CInstallerDlg::InstallWorker()
{
    bool l_bEnd = false;
    if (!ReadLanguage()) {
        DeletePackageFiles(m_setup.sOwnFolder);
    } else {
        std::string l_sInstall;
        if (!ReadLocation(l_sInstall)) {
            DeletePackageFiles(m_setup.sOwnFolder);
        } else {
            if (!m_bCancel.load()) {
                // The result can be ignored: a failed read sets m_bCancel, and CopyPackageFiles
                // tests that first and copies nothing.
                ReadManifest(m_setup.sOwnFolder);
                CopyPackageFiles(m_setup.sOwnFolder, l_sInstall);
            } else {
                // Cancelled before the manifest was read: its names are still needed to delete
                // the package's files.
                std::vector<std::string> l_names;
                // The empty sleeper makes the repeated attempts follow each other without the
                // waits, so a cancelled run ends quickly.
                if (ReadManifestFile(m_setup.sOwnFolder, l_names, [](std::chrono::milliseconds) {})) {
                    OnWindowThread([&] { m_manifest = std::move(l_names); });
                }
            }
            DeletePackageFiles(m_setup.sOwnFolder);
            l_bEnd = true;
        }
    }
    // Stored before the call is posted, because OnWorkEnded reads it. The call must be queued, not
    // blocking: the window's thread would join a worker that was itself waiting for the window's
    // thread.
    m_bRunComplete.store(l_bEnd);
    // The window joins the worker once this has returned to it.
    QMetaObject::invokeMethod(this, [this] { OnWorkEnded(); }, Qt::QueuedConnection);
}

// Called by Initialise on the window's thread and again by the worker at the start of each run, so
// the offset is stored atomically. On failure the offset keeps its former value and the box uses
// that wording.
bool CInstallerDlg::ReadLanguage()
{
    uint32_t l_nLanguage = 0;
    if (!qdv::patcher::ReadRegistryDword(qdv::patcher::kInstallKey, "Language", l_nLanguage)) {
        // The line first: the box waits for its OK.
        Failed("the installation's record holds no language (run qdv or qdpatcher once to write it); nothing was "
               "installed");
        Ask(Text(1), QStringLiteral("Error"), forms::Icon::kError, forms::Buttons::kOk, false);
        return false;
    }
    const int l_nOffset = InstallerLanguageOffset(l_nLanguage);
    // The window's set-up gave up the Japanese block when no font has its glyphs.
    m_nLanguageOffset.store(l_nOffset == kJapaneseOffset && m_bNoJapaneseFont ? 0 : l_nOffset);
    return true;
}

bool CInstallerDlg::ReadLocation(std::string& r_sFolder)
{
    if (!qdv::patcher::ReadRegistryString(qdv::patcher::kInstallKey, "Location", r_sFolder)) {
        Failed("the installation's record holds no location (run qdv or qdpatcher once to write it); nothing was "
               "installed");
        Ask(Text(1), QStringLiteral("Error"), forms::Icon::kError, forms::Buttons::kOk, false);
        return false;
    }
    return true;
}

// Hands the names to the window's thread, where m_manifest is kept, and sizes the bar to one step
// per line. On failure it sets the cancel flag itself, which stops the copying that follows.
bool CInstallerDlg::ReadManifest(const std::string& a_sFolder)
{
    std::vector<std::string> l_names;
    if (!ReadManifestFile(a_sFolder, l_names, m_setup.sleep)) {
        Failed("the package's " + std::string(kManifestName) + " cannot be read; nothing was installed");
        Ask(Text(16), QStringLiteral("Error"), forms::Icon::kError, forms::Buttons::kOk, true);
        m_bCancel.store(true);
        return false;
    }
    OnWindowThread([&] {
        m_manifest = std::move(l_names);
        m_pProgress->SetRange(0, static_cast<int>(m_manifest.size()));
        m_pProgress->SetPos(0);
    });
    return true;
}

void CInstallerDlg::DeletePackageFiles(const std::string& a_sFolder)
{
    std::vector<std::string> l_names;
    OnWindowThread([&] { l_names = m_manifest; });
    // The manifest is added last, so it outlives the files it names. The names are a copy, which
    // leaves m_manifest unchanged for a later call.
    l_names.emplace_back(kManifestName);
    for (const std::string& l_sName : l_names) {
        // Only a plain name of the own folder, and a link there as itself, never what it points at.
        if (qdv::path::IsPlainFileName(l_sName)) {
            qdv::folders::DeleteFileBelow(a_sFolder, l_sName);
        }
    }
}

// Has separate wordings for none and one; otherwise the number replaces the zeros, so 12 gives "12
// files were successfully installed."
void CInstallerDlg::Summary(int a_nInstalled)
{
    QString l_sText;
    if (a_nInstalled == 0) {
        l_sText = Text(13);
    } else if (a_nInstalled == 1) {
        l_sText = Text(12);
    } else {
        l_sText = Text(11).replace(QStringLiteral("000"), QString::number(a_nInstalled));
    }
    Ask(l_sText, Text(6), forms::Icon::kInformation, forms::Buttons::kOk, true);
}

// Works through the manifest line by line and returns true only when it reaches the end. Each way
// out before that deletes the package's remaining files first. Skipped and invalid lines do not
// make the run fail.
bool CInstallerDlg::CopyPackageFiles(const std::string& a_sSource, const std::string& a_sInstall)
{
    if (m_bCancel.load()) {
        DeletePackageFiles(a_sSource);
        return false;
    }
    std::vector<std::string> l_manifest;
    OnWindowThread([&] { l_manifest = m_manifest; });
    const std::string l_sInstall = WithoutTrailingSeparators(a_sInstall);
    // The kinds' folders, made when missing, in this order.
    static const ContentKind kFolderOrder[] = {ContentKind::kErf,       ContentKind::kHak,   ContentKind::kModule,
                                               ContentKind::kMovie,     ContentKind::kCharacter,
                                               ContentKind::kMusic,     ContentKind::kTalkTable};
    for (const ContentKind l_kind : kFolderOrder) {
        bool l_bPresent = false;
        for (const std::string& l_sLine : l_manifest) {
            const std::optional<ContentKind> l_lineKind = ContentKindOf(l_sLine);
            l_bPresent = l_bPresent || (l_lineKind && *l_lineKind == l_kind);
        }
        // Only a missing folder is made. If a plain file has its name it is left alone, and the
        // copy into it then fails with "Not a directory".
        if (l_bPresent && qdv::folders::KindBelow(l_sInstall, KindFolder(l_kind)) == qdv::folders::EntryKind::kMissing) {
            qdv::folders::CreateFolder(l_sInstall + "/" + KindFolder(l_kind));
        }
    }
    const auto l_step = [this] { OnWindowThread([this] { m_pProgress->StepIt(); }); };
    int l_nInstalled = 0;
    int l_nInvalid = 0;
    for (const std::string& l_sLine : l_manifest) {
        const bool l_bPlain = qdv::path::IsPlainFileName(l_sLine);
        const std::string l_sSourcePath = a_sSource + "/" + l_sLine;
        const std::string l_sFolder = ResolveDestination(l_sLine, l_manifest);
        if (l_sFolder.empty()) {
            // An invalid line is deleted only if it is a plain name; anything else could point
            // outside the package's folder.
            if (l_bPlain) {
                qdv::folders::DeleteFileBelow(a_sSource, l_sLine);
            }
            // Invalid and declined lines step the bar as well, since its range counts all lines of
            // the manifest.
            l_step();
            ++l_nInvalid;
            continue;
        }
        const std::string l_sDestination = l_sInstall + "/" + l_sFolder + "/" + l_sLine;
        if (Exists(l_sDestination)) {
            const QString l_sQuestion =
                Text(7).replace(QStringLiteral("<filename>"), QString::fromStdString(l_sDestination));
            const forms::Answer l_answer =
                Ask(l_sQuestion, Text(14), forms::Icon::kQuestion, forms::Buttons::kYesNoCancel, true);
            if (l_answer == forms::Answer::kCancel) {
                DeletePackageFiles(a_sSource);
                Summary(l_nInstalled);
                return false;
            }
            // A declined file counts neither as installed nor as invalid; its copy in the
            // package's folder is no longer needed.
            if (l_answer == forms::Answer::kNo) {
                qdv::folders::DeleteFileBelow(a_sSource, l_sLine);
                l_step();
                continue;
            }
        }
        // Asked again here because the question above may have been open for long while Cancel was
        // pressed.
        if (m_bCancel.load()) {
            DeletePackageFiles(a_sSource);
            return false;
        }
        int l_nError = 0;
        bool l_bCopied = false;
        // Up to three attempts with half a second before the second and the third, so a failing
        // file costs about one second of waiting. The flag is tested after each wait, and l_nError
        // holds the last attempt's error.
        for (int l_nAttempt = 0; l_nAttempt < 3 && !l_bCopied; ++l_nAttempt) {
            if (l_nAttempt > 0) {
                m_setup.sleep(std::chrono::milliseconds(500));
                if (m_bCancel.load()) {
                    DeletePackageFiles(a_sSource);
                    return false;
                }
            }
            l_bCopied = CopyOver(l_sSourcePath, l_sDestination, l_nError);
        }
        if (!l_bCopied) {
            Failed("cannot copy " + l_sLine + " to " + l_sDestination + ": " + std::strerror(l_nError) + "; " +
                   std::to_string(l_nInstalled) + (l_nInstalled == 1 ? " file was" : " files were") +
                   " installed before it");
            Ask(Text(3), QStringLiteral("Error"), forms::Icon::kError, forms::Buttons::kOk, true);
            Ask(QStringLiteral("Error: %1").arg(l_nError), QStringLiteral("Error"), forms::Icon::kError,
                forms::Buttons::kOk, true);
            DeletePackageFiles(a_sSource);
            return false;
        }
        ++l_nInstalled;
        l_step();
        // Deleted only after its copy has succeeded, so the package's folder shrinks as the run
        // goes on.
        qdv::folders::DeleteFileBelow(a_sSource, l_sLine);
    }
    qdv::folders::DeleteFileBelow(a_sSource, kManifestName);
    if (l_nInvalid > 0) {
        // Three invalid lines turn "00 invalid files" into "3 invalid files"; a single one has its
        // own wording.
        const QString l_sText =
            l_nInvalid == 1 ? Text(9) : Text(8).replace(QStringLiteral("00"), QString::number(l_nInvalid));
        Ask(l_sText, Text(10), forms::Icon::kWarning, forms::Buttons::kOk, true);
    }
    Summary(l_nInstalled);
    return true;
}

}  // namespace qdv::pack

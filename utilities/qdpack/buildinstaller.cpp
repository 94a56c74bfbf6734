// Building a package: the name checked, the stub checked against its stored digest, the manifest,
// the installer and every content file packed into a ZIP archive, and the stub followed by the
// archive written as "<name>.run".
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>
#include <set>

#include "platform/safewrite.h"
#include "platform/zip.h"
#include "qdpack/builder.h"
#include "qdpack/stubdigest.h"
#include "qdpatcher/filedigest.h"

namespace qdv::pack {

namespace {

// The installation's programs: a package of one of their names would stand beside them.
const char* const kRefusedNames[] = {"qdunpacker", "qdclient", "qdhost", "qdforge", "qdsfx",
                                     "qdpackmaker", "qdstub", "qdsetup", "qdboot", "pakwright"};

// Takes the text by value and replaces each mention of the placeholder; a text without one comes
// back unchanged.
QString WithName(QString a_sText, const QString& a_sValue)
{
    return a_sText.replace(QStringLiteral("<filename>"), a_sValue);
}

}  // namespace

// Passes the argument list on and returns the archiver's code. BuildInstaller takes 0 as success
// and hands anything else to ReportBuildFailure.
int CBuilderDlg::ZipFiles(const std::vector<std::string>& a_arguments)
{
    return qdv::zip::Zip(a_arguments);
}

// Writes the manifest from the entries in their present order. r_sOutPath is set even when writing
// fails. The menu command asks for the success message; a build does not, since it uses the file
// as an intermediate and removes it after packing.
bool CBuilderDlg::WriteManifest(std::string& r_sOutPath, bool a_bShowSuccess)
{
    r_sOutPath = kManifestName;
    const std::string l_sText = ManifestText(Entries());
    if (!qdv::safewrite::WriteFile(r_sOutPath, l_sText.data(), l_sText.size())) {
        ShowBuilderMessage(2007, 2079);
        return false;
    }
    if (a_bShowSuccess) {
        ShowBuilderMessage(2041, 2040);
    }
    return true;
}

// Turns an archiver code into a message. a_bEntryStep tells whether one content file caused it, in
// which case the text can name that file; otherwise the general wording is used. A code without a
// case of its own is shown as a number in the caption. Whatever the code, the status line ends on
// the failure text.
void CBuilderDlg::ReportBuildFailure(int a_nCode, bool a_bEntryStep, const QString& a_sEntry, const QString& a_sArchive)
{
    const QString l_sCaption = Text(2008);
    switch (a_nCode) {
    case qdv::zip::kZipCannotRead:
        Message(a_bEntryStep ? WithName(Text(2037), a_sEntry) : Text(2036), l_sCaption, forms::Icon::kError);
        break;
    case qdv::zip::kZipNothingToDo:
        Message(WithName(Text(2038), a_bEntryStep ? a_sEntry : QString()), l_sCaption, forms::Icon::kError);
        break;
    case qdv::zip::kZipCannotWrite:
        Message(WithName(Text(2039), a_sArchive), l_sCaption, forms::Icon::kError);
        break;
    default:
        Message(a_bEntryStep ? Text(2008) + QStringLiteral(" (%1)").arg(a_nCode) : Text(2008), QString::number(a_nCode),
                forms::Icon::kError);
        break;
    }
    m_pStatus->setText(Text(2043));
}

// Works through checks that change little, then the manifest, the archive and the final file, and
// returns at the first problem after telling the user. Callers must not start it while m_bBuilding
// is set, as it does not test that itself. Success is reported through m_bBuilt, which is raised
// only after the package has been written.
void CBuilderDlg::BuildInstaller()
{
    m_bBuilding = true;
    m_bBuilt = false;
    // Lowers the building flag on whichever return is taken. Without it, one failed check would
    // leave the flag up and RunCommand would ignore commands from then on.
    struct Done {
        bool& bFlag;
        ~Done() { bFlag = false; }
    } l_done{m_bBuilding};
    m_pUpper->setValue(m_pUpper->minimum());
    m_pLower->setValue(m_pLower->minimum());

    const QString l_sName = m_pName->text();
    if (l_sName.isEmpty()) {
        ShowBuilderMessage(2004, 2029);
        return;
    }
    // The name becomes part of file names, so separators and wildcards are refused, and so is a
    // dot: "castle.v2" fails here, while "castle v2" passes.
    if (l_sName.contains(QRegularExpression(QStringLiteral("[.\\\\/:*?\"<>|]")))) {
        ShowBuilderMessage(2054, 2029);
        return;
    }
    for (const char* l_pRefused : kRefusedNames) {
        if (l_sName.compare(QLatin1String(l_pRefused), Qt::CaseInsensitive) == 0) {
            ShowBuilderMessage(2078, 2079);
            return;
        }
    }
    std::string l_sInstall;
    std::string l_sOutFolder;
    // The output folder is chosen in this order: the one set by BuildPackage, then the folder of
    // the current list file, then the installation's "utils". A list in /home/me/lists with the
    // name castle gives /home/me/lists/castle.run.
    if (!m_sOutputFolder.empty()) {
        l_sOutFolder = m_sOutputFolder + (m_sOutputFolder.back() == '/' ? "" : "/");
    } else if (!m_sCurrentListPath.isEmpty()) {
        l_sOutFolder = QFileInfo(m_sCurrentListPath).absolutePath().toStdString() + "/";
    } else {
        if (!InstallFolder(l_sInstall)) {
            return;
        }
        l_sOutFolder = l_sInstall + "utils/";
    }
    const std::string l_sArchive = l_sOutFolder + l_sName.toStdString() + ".zip";
    // Asked for in any case, because the first two choices above leave l_sInstall empty and the
    // stub and installer are taken from there.
    if (!InstallFolder(l_sInstall)) {
        return;
    }
    const std::string l_sInstaller = l_sInstall + "utils/qdunpacker";
    const std::string l_sStub = l_sInstall + "utils/qdsfx";
    const bool l_bInstaller = QFileInfo::exists(QString::fromStdString(l_sInstaller));
    const bool l_bStub = QFileInfo::exists(QString::fromStdString(l_sStub));
    // Both files are tested before returning, so a user who lacks the two of them hears of both in
    // one go.
    if (!l_bInstaller) {
        ShowBuilderMessage(2006, 2079);
    }
    if (!l_bStub) {
        ShowBuilderMessage(2021, 2079);
    }
    if (!l_bInstaller || !l_bStub) {
        return;
    }
    std::string l_sDigest;
    // Only the result 1 counts as a match with the stored digest; any other result ends the build
    // before the stub is used.
    if (qdv::patcher::CheckFileDigest(l_sStub, kStubDigest, l_sDigest, true) != 1) {
        ShowBuilderMessage(2099, 2079);
        return;
    }
    // Entries ending in ".md5" are taken out of the list itself, not just left out of the package.
    // The loop runs from the end because a deletion moves later rows up, and going forwards would
    // skip the row after each one removed.
    for (int l_n = m_pList->topLevelItemCount() - 1; l_n >= 0; --l_n) {
        QTreeWidgetItem* l_pItem = m_pList->topLevelItem(l_n);
        if (l_pItem->text(0).endsWith(QLatin1String(".md5"), Qt::CaseInsensitive)) {
            DeleteEntry(l_pItem);
        }
    }
    // One archive member per bare name: two entries of the same name would leave one file and a
    // manifest naming it twice, and an entry named like the installer would replace it.
    {
        // The map is seeded with the installer, so an entry called "qdunpacker" clashes like any
        // other double. emplace keeps the first path, which lets the message name both:
        // /a/hall.mod and /b/hall.mod share the key hall.mod. IsListed cannot catch this, since it
        // compares full paths.
        std::map<QString, QString> l_seen{{QString::fromLatin1("qdunpacker"), QString::fromStdString(l_sInstaller)}};
        for (const QString& l_sEntry : Entries()) {
            const auto [l_it, l_bNew] = l_seen.emplace(BareName(l_sEntry), l_sEntry);
            if (!l_bNew) {
                Message(Text(2102).replace(QStringLiteral("<filename1>"), l_it->second)
                            .replace(QStringLiteral("<filename2>"), l_sEntry),
                        Text(2079), forms::Icon::kError);
                return;
            }
        }
    }
    std::string l_sManifest;
    if (!WriteManifest(l_sManifest, false)) {
        return;
    }
    // Drops the four characters of ".zip", so /out/castle.zip gives /out/castle.run. The archive
    // and package thus stand in the same folder.
    const std::string l_sOutput = l_sArchive.substr(0, l_sArchive.size() - 4) + ".run";
    const QString l_sOutputText = QString::fromStdString(l_sOutput);
    // The question comes before the old archive is removed and before packing starts, so a refusal
    // leaves an existing package as it is.
    if (QFileInfo::exists(l_sOutputText) &&
        Message(Text(2058), Text(2035), forms::Icon::kQuestion, forms::Buttons::kOkCancel) != forms::Answer::kOk) {
        return;
    }
    ::chmod(l_sArchive.c_str(), 0644);
    // An archive left from an earlier build must go first, so that its members cannot end up in
    // the new one.
    std::remove(l_sArchive.c_str());
    const int l_nEntries = m_pList->topLevelItemCount();
    // The two extra steps stand for the manifest and the installer: three entries give a range of
    // 0 to 5.
    m_pUpper->setRange(0, l_nEntries + 2);
    m_pUpper->setValue(0);

    // The archive is written once with every file: added one by one, each addition rewrote the
    // whole archive, and a build grew with the square of its files. Each entry is looked at first:
    // one that cannot be read is named, and the archive then holds what came before it.
    const QStringList l_entries = Entries();
    std::vector<std::string> l_zip{"zip.exe", "-6", "-j", l_sArchive, l_sManifest, l_sInstaller};
    int l_nEntryProblem = qdv::zip::kZipOk;
    QString l_sFailedEntry;
    for (const QString& l_sEntry : l_entries) {
        m_pStatus->setText(WithName(Text(2044), BareName(l_sEntry)));
        l_nEntryProblem = qdv::zip::CheckZipInput(l_sEntry.toStdString());
        if (l_nEntryProblem != qdv::zip::kZipOk) {
            l_sFailedEntry = l_sEntry;
            break;
        }
        l_zip.push_back(l_sEntry.toStdString());
        // Lets the status line repaint between files. User input is held back, so no key or click
        // can reach the list while its entries are being checked.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_pStatus->setText(WithName(Text(2044), QStringLiteral("qdunpacker")));
    const int l_nCode = ZipFiles(l_zip);
    // A failure of the archiver itself is reported ahead of a bad entry found in the loop, and
    // only one of the two is shown.
    if (l_nCode != 0) {
        ReportBuildFailure(l_nCode, false, QString(), QString::fromStdString(l_sArchive));
        return;
    }
    if (l_nEntryProblem != qdv::zip::kZipOk) {
        ReportBuildFailure(l_nEntryProblem, true, l_sFailedEntry, QString::fromStdString(l_sArchive));
        return;
    }
    m_pUpper->setValue(m_pUpper->maximum());
    std::remove(l_sManifest.c_str());
    const qint64 l_nArchiveSize = QFileInfo(QString::fromStdString(l_sArchive)).size();
    // Progress bars count in int, so range and value are capped alike. For an archive of
    // 3,000,000,000 bytes the range ends at 2,147,483,647, and the bar stays full from that point
    // while copying goes on.
    m_pLower->setRange(0, static_cast<int>(std::min<qint64>(l_nArchiveSize, INT32_MAX)));
    m_pStatus->setText(WithName(Text(2045), l_sOutputText));
    std::ifstream l_stub(l_sStub, std::ios::binary);
    if (!l_stub) {
        m_pStatus->setText(Text(2043));
        ShowBuilderMessage(2009, 2079);
        return;
    }
    std::ifstream l_archive(l_sArchive, std::ios::binary);
    if (!l_archive) {
        ShowBuilderMessage(2010, 2079);
        return;
    }
    // Writes the stub and then the archive into the sink, and returns false on any read or write
    // error so that WriteFile can report failure. It uses the two streams opened above and can run
    // only once, as they are not rewound.
    const auto l_fill = [&](qdv::safewrite::Sink& a_sink) {
        char l_block[256];
        // The last read usually falls short and turns the stream false, yet still delivers bytes,
        // which is why gcount is tested too. A stub of 600 bytes comes as 256, 256 and 88, and the
        // next read with a count of 0 ends the loop.
        while (l_stub.read(l_block, sizeof l_block) || l_stub.gcount() > 0) {
            if (!a_sink.Write(l_block, static_cast<size_t>(l_stub.gcount()))) {
                return false;
            }
        }
        // The loop ends in the same way at the end of the file and after a read error. Without
        // this test, a stub cut short by an error would be followed by the archive.
        if (l_stub.bad()) {
            return false;
        }
        qint64 l_nCopied = 0;
        while (l_archive.read(l_block, sizeof l_block) || l_archive.gcount() > 0) {
            if (!a_sink.Write(l_block, static_cast<size_t>(l_archive.gcount()))) {
                return false;
            }
            l_nCopied += l_archive.gcount();
            m_pLower->setValue(static_cast<int>(std::min<qint64>(l_nCopied, INT32_MAX)));
        }
        return !l_archive.bad();
    };
    if (!qdv::safewrite::WriteFile(l_sOutput, l_fill)) {
        m_pStatus->setText(Text(2043));
        Message(WithName(Text(2047), l_sOutputText), QString::fromLatin1(kProgramName), forms::Icon::kError);
        return;
    }
    // The package is a program the player runs.
    ::chmod(l_sOutput.c_str(), 0755);
    l_archive.close();
    // The archive is now part of the package and is no longer needed as a file.
    std::remove(l_sArchive.c_str());
    m_pStatus->setText(Text(2046));
    m_bBuilt = true;
    Message(WithName(Text(2057), l_sOutputText), Text(2040), forms::Icon::kInformation);
}

// Expects the arguments without the program name, which would be refused as an unexpected
// argument. Reading stops at the first error. A repeated option keeps its last value, and with no
// arguments there is neither an error nor a batch run.
BuilderCommandLine ReadBuilderCommandLine(const std::vector<std::string>& a_arguments)
{
    BuilderCommandLine l_line;
    for (size_t l_n = 0; l_n < a_arguments.size() && l_line.sError.empty(); ++l_n) {
        const std::string& l_sWord = a_arguments[l_n];
        // Picks the field that the option fills; null marks a word that is not an option known
        // here.
        std::string* l_pValue = l_sWord == "--manifest" ? &l_line.sList : l_sWord == "--out" ? &l_line.sPackage : nullptr;
        if (l_pValue == nullptr) {
            l_line.sError = (!l_sWord.empty() && l_sWord[0] == '-' ? "unknown option '" : "unexpected argument '") +
                            l_sWord + "'";
        } else if (l_n + 1 >= a_arguments.size() || a_arguments[l_n + 1].empty()) {
            l_line.sError = "the option '" + l_sWord + "' needs a value";
        } else {
            *l_pValue = a_arguments[++l_n];
        }
    }
    // The options only make sense as a pair, and the package must have something before its
    // suffix: ".run" alone has four characters and is refused, "a.run" passes. The comparison is
    // exact, so "a.RUN" is refused as well.
    if (l_line.sError.empty() && (!l_line.sList.empty() || !l_line.sPackage.empty())) {
        if (l_line.sList.empty() || l_line.sPackage.empty()) {
            l_line.sError = "--manifest and --out go together";
        } else if (l_line.sPackage.size() <= 4 || l_line.sPackage.compare(l_line.sPackage.size() - 4, 4, ".run") != 0) {
            l_line.sError = "the package '" + l_line.sPackage + "' must be named NAME.run";
        } else {
            l_line.bBatch = true;
        }
    }
    return l_line;
}

// Builds a package without showing the window, by driving the same dialog object through its own
// methods. Returns 0 only if BuildInstaller reached its end, and 1 for an empty list or any failed
// step.
int BuildPackage(const BuilderCommandLine& a_line)
{
    forms::CStandardErrorPrompter l_standardError;
    // Must stand before the dialog, whose constructor can already show messages. Destruction runs
    // in reverse, so the dialog goes first and the prompter last.
    const forms::ScopedPrompter l_prompter(l_standardError);
    const QFileInfo l_package(QString::fromStdString(a_line.sPackage));
    CBuilderDlg l_dialog;
    l_dialog.OpenResourceListFile(QFileInfo(QString::fromStdString(a_line.sList)).absoluteFilePath());
    // Covers a list that could not be opened as well as one whose lines gave no entry, since
    // neither leaves anything in the dialog.
    if (l_dialog.Entries().isEmpty()) {
        std::fprintf(stderr, "qdpackmaker: the list %s names no file to pack\n", a_line.sList.c_str());
        return 1;
    }
    // The path is split for BuildInstaller, which puts it together again: "out/castle.run" gives
    // the name castle and the absolute path of "out". For "my.castle.run" the name is "my.castle",
    // which the check on dots then refuses.
    l_dialog.NameBox()->setText(l_package.completeBaseName());
    l_dialog.SetOutputFolder(l_package.absolutePath().toStdString());
    l_dialog.BuildInstaller();
    return l_dialog.Built() ? 0 : 1;
}

}  // namespace qdv::pack

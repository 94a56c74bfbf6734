// The optional content offer and its dialog.
#include "qdpatcher/optionalcontent.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>

#include "platform/process.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::patcher {

namespace {

// While null, the platform's own opener is used; SetExternalOpenersForTests puts others in place.
ExternalOpener g_documentOpener = nullptr;
ExternalOpener g_webOpener = nullptr;

QString OfferLatin(const std::string& a_sText)
{
    // Latin-1 turns each byte into one character, so no byte of the list can be invalid.
    return QString::fromLatin1(a_sText.data(), static_cast<qsizetype>(a_sText.size()));
}

std::string PackageEnding(const std::string& a_sFile)
{
    // The ending is the last three characters without the dot, in lower case: "Readme.TXT" gives
    // "txt". A shorter name is returned whole.
    return LowerText(a_sFile.size() < 3 ? a_sFile : a_sFile.substr(a_sFile.size() - 3));
}

// Dialog units of the template to pixels of the dialog's 8-point font.
QRect OfferUnits(int a_nX, int a_nY, int a_nWidth, int a_nHeight)
{
    // Multiplying before dividing keeps the integer loss below one pixel: the dialog's 227 by 111
    // units become 340 by 180 pixels.
    return QRect(a_nX * 3 / 2, a_nY * 13 / 8, a_nWidth * 3 / 2, a_nHeight * 13 / 8);
}

}  // namespace

bool IsPlainFileName(const std::string& a_sName)
{
    // The name has to be a single path element, because callers join it to a folder. Both kinds of
    // slash, control characters and the two dot names are refused; bytes from 0x80 up are allowed.
    if (a_sName.empty() || a_sName == "." || a_sName == "..") {
        return false;
    }
    for (const char l_c : a_sName) {
        if (l_c == '/' || l_c == '\\' || static_cast<unsigned char>(l_c) < 0x20 || l_c == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string OptionalContentPlace(const std::string& a_sFile)
{
    static constexpr std::pair<const char*, const char*> kPlaces[] = {
        {"mod", "modules/"}, {"hak", "hak/"},        {"bmu", "music/"}, {"erf", "erf/"},
        {"bik", "movies/"},  {"bic", "localvault/"}, {"txt", "docs/"},  {"htm", "docs/"}};
    // The place is relative to the installation folder: "Castle.MOD" gives "modules/Castle.MOD",
    // with the name's own letter case kept. An unlisted ending leaves the file in the installation
    // folder itself.
    const std::string l_sEnding = PackageEnding(a_sFile);
    for (const auto& [l_pEnding, l_pFolder] : kPlaces) {
        if (l_sEnding == l_pEnding) {
            return l_pFolder + a_sFile;
        }
    }
    return a_sFile;
}

bool IsOptionalDocument(const std::string& a_sFile)
{
    // These endings are the ones that OptionalContentPlace puts in "docs/". GetOptionalContent
    // opens such a file after unpacking instead of just reporting it.
    const std::string l_sEnding = PackageEnding(a_sFile);
    return l_sEnding == "txt" || l_sEnding == "htm";
}

bool OpenDocument(const std::string& a_sNativePath)
{
    return g_documentOpener != nullptr ? g_documentOpener(a_sNativePath) : qdv::process::OpenExternal(a_sNativePath);
}

bool OpenWebPage(const std::string& a_sAddress)
{
    // The address is tested before either opener is chosen, so a replaced opener does not see a
    // refused address either.
    if (!IsWebAddress(a_sAddress)) {
        return false;
    }
    return g_webOpener != nullptr ? g_webOpener(a_sAddress) : qdv::process::OpenWebAddress(a_sAddress);
}

void SetExternalOpenersForTests(ExternalOpener a_document, ExternalOpener a_webPage)
{
    g_documentOpener = a_document;
    g_webOpener = a_webPage;
}

// ---- the offer dialog -----------------------------------------------------------------------------

COptionalContentDlg::COptionalContentDlg(QWidget* a_pParent, const OfferTexts& a_texts)
    : QDialog(a_pParent), m_texts(a_texts)
{
    setFixedSize(OfferUnits(0, 0, 227, 111).size());
    setWindowTitle(m_texts[kOfferCaption]);
    m_pMessage = new QPlainTextEdit(this);
    m_pMessage->setGeometry(OfferUnits(7, 5, 213, 30));
    m_pMessage->setReadOnly(true);
    m_pMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMessage->setPlainText(m_texts[kOfferMessage]);
    m_pSize = new QLabel(m_texts[kOfferSizeLine], this);
    m_pSize->setGeometry(OfferUnits(7, 45, 213, 11));
    m_pTime = new QLabel(m_texts[kOfferTimeLine], this);
    m_pTime->setGeometry(OfferUnits(7, 58, 213, 10));
    m_pNever = new QCheckBox(m_texts[kOfferCheckLabel], this);
    m_pNever->setGeometry(OfferUnits(7, 74, 213, 9));
    m_pOk = new QPushButton(m_texts[kOfferOkLabel], this);
    m_pOk->setGeometry(OfferUnits(7, 90, 64, 14));
    // Enter means OK. The other two buttons have their automatic default switched off, so they do
    // not take that role over when they get the focus.
    m_pOk->setDefault(true);
    m_pOk->setAutoDefault(true);
    m_pWeb = new QPushButton(m_texts[kOfferWebLabel], this);
    m_pWeb->setGeometry(OfferUnits(79, 89, 69, 15));
    m_pWeb->setAutoDefault(false);
    m_pCancel = new QPushButton(m_texts[kOfferCancelLabel], this);
    m_pCancel->setGeometry(OfferUnits(156, 90, 64, 14));
    m_pCancel->setAutoDefault(false);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pWeb, &QPushButton::clicked, this, [this] { OnWebButton(); });
    // The choice is stored at each click and not on OK, so NeverNotify has it after a cancelled
    // dialog too.
    connect(m_pNever, &QCheckBox::clicked, this, [this](bool a_bChecked) { m_nNeverNotify = a_bChecked ? 1 : 0; });
    m_pOk->setFocus();
}

void COptionalContentDlg::OnWebButton()
{
    // Opening the page stands in for the download, so the dialog ends as if it had been cancelled.
    OpenWebPage(m_texts[kOfferAddress].toStdString());
    reject();
}

// ---- the offer ------------------------------------------------------------------------------------

bool Patcher::GetOptionalContent(const std::string& a_sLanguage)
{
    // False means that the list or an archive's digest could not be fetched, or that no location
    // is recorded. A package that merely fails to download or unpack is passed over, and the
    // result stays true.
    Line(2152, QString(), kLogWhite);
    const std::string l_sTag = GetInstallTag();
    std::string l_sList;
    const QString l_sError = m_fetcher.FetchSignedList(OptionalContentRequest(l_sTag, a_sLanguage), 3, 20,
                                                       OptionalContentList(l_sTag, a_sLanguage), l_sList);
    if (!l_sError.isEmpty()) {
        Red(l_sError);
        return false;
    }
    OptionalPackages l_packages;
    ParseOptionalContentList(l_sList, "[Key Files]", "file", l_packages);
    const std::string l_sNeverKey = m_updater.SettingsKey() + "\\OptionalFiles";
    bool l_bFound = false;
    // One index runs through the parallel lists of names, digests, package names, addresses, sizes
    // and times.
    for (size_t l_n = 0; l_n < l_packages.names.size(); ++l_n) {
        const std::string& l_sFile = l_packages.names[l_n];
        const std::string& l_sDigest = l_packages.digests[l_n];
        if (!IsPlainFileName(l_sFile)) {
            // The list may only name a file, never a folder to put it in.
            Red(QStringLiteral("Optional content with a path in its name skipped: ") + OfferLatin(l_sFile));
            continue;
        }
        std::string l_sDeclined;
        // A declined package is stored under its file name with the digest it had. When the list
        // gives the file a new digest, the two differ and the package is offered again.
        if (ReadRegistryString(l_sNeverKey, l_sFile, l_sDeclined) && LowerText(l_sDeclined) == LowerText(l_sDigest)) {
            continue;
        }
        const std::string l_sPlace = OptionalContentPlace(l_sFile);
        std::string l_sHeld;
        // A result of 1 counts as the listed file being in place already; another result leads to
        // an offer.
        if (CheckFileDigest(Here(l_sPlace), l_sDigest, l_sHeld) == 1) {
            continue;
        }
        // Set before the answer is known, so the closing message 2156 means that there was nothing
        // to offer, not that everything was declined.
        l_bFound = true;
        const QString l_sPackage = OfferLatin(l_packages.packageNames[l_n]);
        OfferTexts l_texts;
        l_texts[kOfferCaption] = m_updater.Text(2147);
        l_texts[kOfferMessage] = m_updater.Text(2154).replace(QStringLiteral("<filename>"), l_sPackage);
        l_texts[kOfferCheckLabel] = m_updater.Text(2148);
        l_texts[kOfferOkLabel] = m_updater.Text(2149);
        l_texts[kOfferWebLabel] = m_updater.Text(2150);
        l_texts[kOfferAddress] = OfferLatin(l_packages.addresses[l_n]);
        l_texts[kOfferCancelLabel] = m_updater.Text(2151);
        l_texts[kOfferSizeLine] = m_updater.Text(2142) + OfferLatin(l_packages.sizes[l_n]);
        l_texts[kOfferTimeLine] = m_updater.Text(2155) + OfferLatin(l_packages.times[l_n]);
        m_updater.Log().LogLine(l_sPackage, QString(), false, kLogWhite);
        m_updater.Log().LogLine(l_texts[kOfferAddress], QString(), false, kLogWhite);
        int l_nNever = 0;
        bool l_bTake = false;
        // When the offer hook is set it answers in place of the dialog and fills the same two
        // results.
        if (offer) {
            l_bTake = offer(l_texts, l_nNever);
        } else {
            const auto l_show = [&] {
                COptionalContentDlg l_dialog(m_pDialog, l_texts);
                l_bTake = l_dialog.exec() == QDialog::Accepted;
                l_nNever = l_dialog.NeverNotify();
            };
            if (m_pDialog != nullptr) {
                // The dialog has to live on the window's thread. The lambda writes to locals
                // through references, so this relies on the call returning after the lambda has
                // run.
                RunOnDialogThread(m_pDialog, l_show);
            } else {
                l_show();
            }
        }
        // Stored before the answer is looked at, so a ticked box counts with OK as well: the
        // package is taken now and not offered again with this digest.
        if (l_nNever != 0) {
            WriteRegistryString(l_sNeverKey, l_sFile, l_sDigest);
        }
        if (!l_bTake) {
            continue;
        }
        // A four-character ending such as ".mod" is cut off: "castle.mod" leads to "castle.zip"
        // and "castle.md5". A name of four characters or fewer is kept whole.
        const std::string l_sBase = l_sFile.size() > 4 ? l_sFile.substr(0, l_sFile.size() - 4) : l_sFile;
        const std::string l_sArchive = l_sBase + ".zip";
        std::string l_sArchiveDigest;
        // The digest has to come first, because the download is given it as the expected value.
        // Its failure ends the whole offer, while a failed download just moves on to the next
        // package.
        const QString l_sDigestError = m_fetcher.FetchSignedFile(l_sBase + ".md5", l_sArchiveDigest);
        if (!l_sDigestError.isEmpty()) {
            Red(l_sDigestError);
            return false;
        }
        const std::string l_sLocal = Here("temp/" + l_sArchive);
        if (m_fetcher.HttpDownloadFile(m_fetcher.Settings().sPatchBase, l_sArchive, l_sLocal,
                                       LowerText(TrimText(l_sArchiveDigest))) < 1) {
            continue;
        }
        // The run has made "Location" name the folder it works in; the archive unpacks there.
        std::string l_sLocation;
        // The value is tested for being there and is not used as a path; the unpacking below goes
        // to CurrentFolder.
        if (!ReadRegistryString(m_updater.InstallKey(), "Location", l_sLocation) || l_sLocation.empty()) {
            return false;
        }
        Line(2090, OfferLatin(l_sArchive), kLogWhite);
        // The zip layer keeps every member below the folder it is given: a member that would leave
        // the installation fails the whole unpacking.
        const int l_nResult = Unzip({"unzip.exe", "-o", l_sLocal, "-d", m_updater.CurrentFolder()});
        if (l_nResult != 0) {
            Line(2098, OfferLatin(l_sArchive), kLogRed);
            Debug(QString::number(l_nResult), true);
            Debug(QStringLiteral("Unzip optional game content return code: ") + QString::number(l_nResult), true);
            // Nothing was installed, so nothing is reported as installed nor opened.
            continue;
        }
        if (IsOptionalDocument(l_sFile)) {
            const std::string l_sDocument = Here(l_sPlace);
            struct stat l_info {};
            // lstat does not follow links, so a link under the document's name is not opened. A
            // failed opening gets one more try after half a second, and the result of that one is
            // not looked at.
            if (::lstat(l_sDocument.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode) && !OpenDocument(l_sDocument)) {
                sleepMs(500);
                OpenDocument(l_sDocument);
            }
        } else {
            m_updater.Log().LogLine(m_updater.Text(2153).replace(QStringLiteral("<filename>"), l_sPackage), QString(), false,
                                    kLogGreen);
        }
    }
    if (!l_bFound) {
        Line(2156, QString(), kLogWhite);
    }
    return true;
}

}  // namespace qdv::patcher

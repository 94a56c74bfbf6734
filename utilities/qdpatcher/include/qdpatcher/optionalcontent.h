// The optional content offer: the packages of the patch server's optional-content list that the
// installation lacks, each offered in a small dialog, fetched as a zip archive on acceptance,
// checked against its signed digest and unpacked into the installation folder.
//
// The list's file names and web addresses are outside input: a file name must be a plain name, its
// archive unpacks only below the installation, a document is opened only from the installation's
// "docs" folder and a web address only when it is http or https.
#pragma once
#include <QDialog>
#include <QString>

#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qdv::patcher {

// The nine texts of an offer, in this order.
enum OfferText {
    kOfferCaption,
    kOfferMessage,
    kOfferCheckLabel,
    kOfferOkLabel,
    kOfferWebLabel,
    kOfferAddress,
    kOfferCancelLabel,
    kOfferSizeLine,
    kOfferTimeLine,
    kOfferTextCount
};
using OfferTexts = std::array<QString, kOfferTextCount>;

// A name without any folder part: not empty, no "/" or "\", not "." or "..", no control character.
bool IsPlainFileName(const std::string& a_sName);
// The place of a package file below the installation folder, chosen by its ending.
std::string OptionalContentPlace(const std::string& a_sFile);
// True for the endings that are opened after unpacking ("txt", "htm").
bool IsOptionalDocument(const std::string& a_sFile);
// An "http://" or "https://" address (scheme in any case) without blanks or control characters.
bool IsWebAddress(const std::string& a_sAddress);

// Opening a document or a web page in the user's own programs; tests record instead.
using ExternalOpener = bool (*)(const std::string& a_sTarget);
bool OpenDocument(const std::string& a_sNativePath);
bool OpenWebPage(const std::string& a_sAddress);  // false without opening when not a web address
void SetExternalOpenersForTests(ExternalOpener a_document, ExternalOpener a_webPage);

// The modal offer of one package. Accepted for "Get It Now" (and Enter), rejected for "No Thanks",
// Escape, the close box and "Go To Web Page".
class COptionalContentDlg : public QDialog {
public:
    COptionalContentDlg(QWidget* a_pParent, const OfferTexts& a_texts);
    // The check box as of the user's last click on it: 1 ticked, 0 not.
    int NeverNotify() const { return m_nNeverNotify; }

    QPushButton* OkButton() { return m_pOk; }
    QPushButton* CancelButton() { return m_pCancel; }
    QPushButton* WebButton() { return m_pWeb; }
    QCheckBox* NeverNotifyBox() { return m_pNever; }
    QPlainTextEdit* MessageBox() { return m_pMessage; }
    QLabel* SizeLabel() { return m_pSize; }
    QLabel* TimeLabel() { return m_pTime; }

private:
    void OnWebButton();

    OfferTexts m_texts;
    int m_nNeverNotify = 0;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pWeb = nullptr;
    QPlainTextEdit* m_pMessage = nullptr;
    QCheckBox* m_pNever = nullptr;
    QLabel* m_pSize = nullptr;
    QLabel* m_pTime = nullptr;
};

}  // namespace qdv::patcher

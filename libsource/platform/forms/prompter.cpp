// The default prompter over QMessageBox and QFileDialog.
#include "platform/prompter.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <vector>

namespace qdv::forms {

namespace {

// Null means no replacement is installed, and Current() then uses its own static prompter. The
// pointer is not owned: nothing here deletes it, so an installed prompter must outlive its time in
// force.
CPrompter* g_pPrompterInForce = nullptr;

QMessageBox::Icon PrompterIconOf(Icon a_icon)
{
    switch (a_icon) {
    case Icon::kInformation:
        return QMessageBox::Information;
    case Icon::kWarning:
        return QMessageBox::Warning;
    case Icon::kError:
        return QMessageBox::Critical;
    case Icon::kQuestion:
        return QMessageBox::Question;
    case Icon::kNone:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton PrompterButtonOf(Answer a_answer)
{
    switch (a_answer) {
    case Answer::kOk:
        return QMessageBox::Ok;
    case Answer::kCancel:
        return QMessageBox::Cancel;
    case Answer::kYes:
        return QMessageBox::Yes;
    case Answer::kNo:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// QFileDialog takes its filters as one string with ";;" between them, so {"A (*.a)", "B (*.b)"}
// becomes "A (*.a);;B (*.b)".
QString PrompterFilterText(const QStringList& a_filters)
{
    return a_filters.join(QStringLiteral(";;"));
}

// Matches by exact text. A selected filter that is not in the list, or an empty list, gives 0, so
// the result is never negative; of two equal filters the first one's index is returned.
int PrompterFilterIndex(const QStringList& a_filters, const QString& a_sSelected)
{
    const int l_nIndex = static_cast<int>(a_filters.indexOf(a_sSelected));
    return l_nIndex < 0 ? 0 : l_nIndex;
}

// Shared by OpenFiles and SaveFile. bMultiple counts only when opening; a save dialog uses AnyFile
// so that a name which does not exist yet can be entered.
FileAnswer PrompterRunFileDialog(QWidget* a_pOwner, const FileRequest& a_request, bool a_bSave)
{
    QFileDialog l_dialog(a_pOwner, a_request.sCaption, a_request.sFolder, PrompterFilterText(a_request.filters));
    l_dialog.setAcceptMode(a_bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (a_bSave) {
        l_dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        l_dialog.setFileMode(a_request.bMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!a_request.sDefaultSuffix.isEmpty()) {
        l_dialog.setDefaultSuffix(a_request.sDefaultSuffix);
    }
    // An index outside the list, such as -1, selects nothing and leaves the dialog on its own
    // initial filter. The test also guards the subscript below.
    if (a_request.nFilterIndex >= 0 && a_request.nFilterIndex < a_request.filters.size()) {
        l_dialog.selectNameFilter(a_request.filters[a_request.nFilterIndex]);
    }
    if (!a_request.sFileName.isEmpty()) {
        l_dialog.selectFile(a_request.sFileName);
    }
    FileAnswer l_answer;
    // The answer is filled only on acceptance, so a cancelled dialog returns FileAnswer as it was
    // default-constructed.
    if (RunModal(&l_dialog) == QDialog::Accepted) {
        l_answer.paths = l_dialog.selectedFiles();
        l_answer.nFilterIndex = PrompterFilterIndex(a_request.filters, l_dialog.selectedNameFilter());
    }
    return l_answer;
}

}  // namespace

// Every fixed-button prompt below ends up here. The answer comes from the button that closed the
// box and not from a_default, which only chooses the button that is preselected.
Answer CPrompter::Show(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon,
                       Buttons a_buttons, Answer a_default)
{
    QMessageBox::StandardButtons l_buttons = QMessageBox::Ok;
    switch (a_buttons) {
    case Buttons::kOk:
        l_buttons = QMessageBox::Ok;
        break;
    case Buttons::kOkCancel:
        l_buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::kYesNo:
        l_buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::kYesNoCancel:
        l_buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox l_box(PrompterIconOf(a_icon), a_sCaption, a_sText, l_buttons, a_pOwner);
    l_box.setDefaultButton(PrompterButtonOf(a_default));
    // For standard buttons, exec() returns the value of the button pressed, so the cases are
    // QMessageBox values and not QDialog::Accepted or Rejected.
    switch (RunModal(&l_box)) {
    case QMessageBox::Ok:
        return Answer::kOk;
    case QMessageBox::Yes:
        return Answer::kYes;
    case QMessageBox::No:
        return Answer::kNo;
    default:
        break;
    }
    // A Yes/No box closed without a button means No: it has no Cancel to answer.
    return a_buttons == Buttons::kYesNo ? Answer::kNo : Answer::kCancel;
}

// Returns the position in a_buttons of the button clicked: with {"Yes", "No to All", "Cancel"}, a
// click on the second gives 1. When none of them was clicked, a_nEscape comes back just as it was
// passed, without a range check, so a caller can use a value such as -1 to tell that case apart.
int CPrompter::Choose(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon,
                      const QStringList& a_buttons, int a_nDefault, int a_nEscape)
{
    QMessageBox l_box(PrompterIconOf(a_icon), a_sCaption, a_sText, QMessageBox::NoButton, a_pOwner);
    // Filled in the order of the labels, so a position here is also the index the caller knows.
    // The box owns the buttons, and the pointers hold only while l_box lives.
    std::vector<QPushButton*> l_pushButtons;
    for (const QString& l_sLabel : a_buttons) {
        l_pushButtons.push_back(l_box.addButton(l_sLabel, QMessageBox::ActionRole));
    }
    // An index out of range is skipped, which leaves the choice of default button to Qt. The
    // escape index below is treated the same way.
    if (a_nDefault >= 0 && a_nDefault < static_cast<int>(l_pushButtons.size())) {
        l_box.setDefaultButton(l_pushButtons[static_cast<size_t>(a_nDefault)]);
    }
    if (a_nEscape >= 0 && a_nEscape < static_cast<int>(l_pushButtons.size())) {
        l_box.setEscapeButton(l_pushButtons[static_cast<size_t>(a_nEscape)]);
    }
    // The result is dropped because exec() returns no usable button value for custom buttons;
    // clickedButton() is compared instead.
    RunModal(&l_box);
    for (size_t i = 0; i < l_pushButtons.size(); ++i) {
        if (l_box.clickedButton() == l_pushButtons[i]) {
            return static_cast<int>(i);
        }
    }
    return a_nEscape;
}

FileAnswer CPrompter::OpenFiles(QWidget* a_pOwner, const FileRequest& a_request)
{
    return PrompterRunFileDialog(a_pOwner, a_request, false);
}

FileAnswer CPrompter::SaveFile(QWidget* a_pOwner, const FileRequest& a_request)
{
    return PrompterRunFileDialog(a_pOwner, a_request, true);
}

// Returns an empty string when the dialog is cancelled or reports no selection, so callers must
// test for empty before using the path.
QString CPrompter::ChooseFolder(QWidget* a_pOwner, const QString& a_sCaption, const QString& a_sFolder)
{
    QFileDialog l_dialog(a_pOwner, a_sCaption, a_sFolder);
    l_dialog.setFileMode(QFileDialog::Directory);
    l_dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The isEmpty() test also protects the front() call below, which needs at least one entry.
    if (RunModal(&l_dialog) != QDialog::Accepted || l_dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return l_dialog.selectedFiles().front();
}

// r_sText is both the text shown at first and the result. It is left untouched on cancel;
// accepting an empty field returns true with an empty string, so only the return value tells the
// two apart.
bool CPrompter::AskText(QWidget* a_pOwner, const QString& a_sCaption, const QString& a_sPrompt, QString& r_sText)
{
    QInputDialog l_dialog(a_pOwner);
    l_dialog.setWindowTitle(a_sCaption);
    l_dialog.setLabelText(a_sPrompt);
    l_dialog.setTextEchoMode(QLineEdit::Normal);
    l_dialog.setTextValue(r_sText);
    if (RunModal(&l_dialog) != QDialog::Accepted) {
        return false;
    }
    r_sText = l_dialog.textValue();
    return true;
}

// r_colour sets the colour the dialog starts with and is overwritten only when the dialog is
// accepted with a valid colour.
bool CPrompter::ChooseColour(QWidget* a_pOwner, const QString& a_sCaption, QColor& r_colour)
{
    QColorDialog l_dialog(r_colour, a_pOwner);
    l_dialog.setWindowTitle(a_sCaption);
    if (RunModal(&l_dialog) != QDialog::Accepted || !l_dialog.selectedColor().isValid()) {
        return false;
    }
    r_colour = l_dialog.selectedColor();
    return true;
}

// Gives a caller's own dialog the same grab and focus handling as the prompts above, and the same
// Rejected result for null.
int CPrompter::RunDialog(QDialog* a_pDialog)
{
    return RunModal(a_pDialog);
}

// Every dialog in this code is run through here. The order matters: the owner and focus are noted
// first, then grabs are released, the dialog runs, and only after it is hidden does the owner get
// activation and focus back.
int RunModal(QDialog* a_pDialog)
{
    if (a_pDialog == nullptr) {
        return QDialog::Rejected;
    }
    // A widget holding the mouse (a 3D panel pressed by the click that opened this window) would
    // take every click meant for the dialog and keep it after the dialog closed.
    auto l_releaseGrabs = [] {
        if (QWidget* l_pGrabber = QWidget::mouseGrabber()) {
            l_pGrabber->releaseMouse();
        }
        if (QWidget* l_pGrabber = QWidget::keyboardGrabber()) {
            l_pGrabber->releaseKeyboard();
        }
    };
    QWidget* l_pParent = a_pDialog->parentWidget();
    // Read before exec(), since the dialog becomes the active window and takes the focus. Without
    // a parent the currently active window counts as the owner. QPointer is needed because either
    // widget may be destroyed while the dialog's event loop runs; it then turns null and the
    // restoring steps are skipped.
    QPointer<QWidget> l_pOwner = l_pParent != nullptr ? l_pParent->window() : QApplication::activeWindow();
    QPointer<QWidget> l_pFocus = QApplication::focusWidget();
    // A focus widget in some other window is forgotten, so closing the dialog does not pull the
    // keyboard away from the owner.
    if (l_pFocus != nullptr && l_pOwner != nullptr && l_pFocus->window() != l_pOwner) {
        l_pFocus = nullptr;
    }
    l_releaseGrabs();
    const int l_nResult = a_pDialog->exec();
    // Code that ran during exec() may have taken a new grab, so the release is repeated.
    l_releaseGrabs();
    // However it closed (a button, Escape, the title bar, a window it opened closing it), it no
    // longer blocks its owner, and the owner has the keyboard back where it was.
    if (a_pDialog->isVisible()) {
        a_pDialog->hide();
    }
    if (l_pOwner != nullptr && l_pOwner->isVisible()) {
        l_pOwner->activateWindow();
        // A widget that was hidden or disabled while the dialog was open does not get the focus
        // back; the owner is still activated.
        if (l_pFocus != nullptr && l_pFocus->isVisible() && l_pFocus->isEnabled()) {
            l_pFocus->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    return l_nResult;
}

void CPrompter::Information(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption)
{
    Show(a_pOwner, a_sText, a_sCaption, Icon::kInformation, Buttons::kOk, Answer::kOk);
}

void CPrompter::Warning(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption)
{
    Show(a_pOwner, a_sText, a_sCaption, Icon::kWarning, Buttons::kOk, Answer::kOk);
}

void CPrompter::Error(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption)
{
    Show(a_pOwner, a_sText, a_sCaption, Icon::kError, Buttons::kOk, Answer::kOk);
}

// Closing the box without a button counts as No and so gives false.
bool CPrompter::YesNo(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon,
                      Answer a_default)
{
    return Show(a_pOwner, a_sText, a_sCaption, a_icon, Buttons::kYesNo, a_default) == Answer::kYes;
}

Answer CPrompter::YesNoCancel(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon,
                              Answer a_default)
{
    return Show(a_pOwner, a_sText, a_sCaption, a_icon, Buttons::kYesNoCancel, a_default);
}

// OK is preselected here, and any answer other than kOk gives false.
bool CPrompter::OkCancel(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon)
{
    return Show(a_pOwner, a_sText, a_sCaption, a_icon, Buttons::kOkCancel, Answer::kOk) == Answer::kOk;
}

// The default prompter is built on the first call and lives until the program ends. Ask again for
// each prompt instead of keeping the reference, because Install() can change which object is in
// force.
CPrompter& CPrompter::Current()
{
    static CPrompter s_default;
    return g_pPrompterInForce != nullptr ? *g_pPrompterInForce : s_default;
}

// Returns the prompter installed before, or null when the default was in force. Passing that value
// back later restores the earlier state, so nested installs must be undone in reverse order.
CPrompter* CPrompter::Install(CPrompter* a_pPrompter)
{
    CPrompter* l_pOld = g_pPrompterInForce;
    g_pPrompterInForce = a_pPrompter;
    return l_pOld;
}

}  // namespace qdv::forms

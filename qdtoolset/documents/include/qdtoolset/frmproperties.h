// TfrmProperties: the modal base of the editor's property dialogs. It supplies the OK and Cancel
// buttons below the dialog's own contents: OK applies the dialog's values (its ApplyChanges) and
// closes with the OK result; Cancel, and the Escape key, close with the cancel result. A dialog
// with its own confirmation replaces OK's handler. While Cancel is disabled the dialog can only
// be closed with the OK result.
#pragma once

#include <QDialog>

class QPushButton;
class QVBoxLayout;

class TfrmProperties : public QDialog {
public:
    static constexpr int kResultNone = 0;
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    explicit TfrmProperties(QWidget* a_pOwner);

    // The dialog's controls into the object being edited.
    virtual void ApplyChanges() = 0;

    // Shows the dialog modally and answers its result.
    int ShowModal();
    int ModalResult() const { return m_nModalResult; }
    // A result other than none closes the dialog (when closing is allowed).
    void SetModalResult(int a_nResult);
    // Closing is allowed with the OK result or while Cancel is enabled.
    bool CanClose() const;

    QPushButton* m_bOK = nullptr;
    QPushButton* m_bCancel = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* a_pEvent) override;
    // The place of the dialog's own controls, above the buttons.
    QVBoxLayout* ClientLayout() const { return m_pClient; }

private:
    QVBoxLayout* m_pClient = nullptr;
    int m_nModalResult = kResultNone;
};

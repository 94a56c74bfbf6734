// The child dialogs of the property sheets (the palette category picker, the variables, the
// localized-text editor) are shown modally through RunModal, so that a test can answer each modal
// step from a script instead of a person: a ScopedModalRunner puts a runner in force that gets the
// dialog, may set it as a user would, and answers the modal result. Without one, exec() runs.
#pragma once

#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog*)>;

// The dialog's modal result (QDialog::Accepted or Rejected).
int RunModal(QDialog* a_pDialog);

class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner a_runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner m_old;
};

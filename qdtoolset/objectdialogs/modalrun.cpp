/*
 * Runs dialogs through a replaceable runner held for the whole program, or through exec() while
 * none is installed.
 */
#include "qdtoolset/modalrun.h"

#include <QDialog>

#include <utility>

namespace modalrun_cpp {

ModalRunner& Runner()
{
    static ModalRunner s_runner;
    return s_runner;
}

}  // namespace modalrun_cpp

int RunModal(QDialog* a_pDialog)
{
    if (a_pDialog == nullptr) {
        return QDialog::Rejected;
    }
    const ModalRunner& l_runner = modalrun_cpp::Runner();
    if (l_runner) {
        const int l_nResult = l_runner(a_pDialog);
        // The runner may bypass exec(), so result() is made to match.
        a_pDialog->setResult(l_nResult);
        return l_nResult;
    }
    return a_pDialog->exec();
}

ScopedModalRunner::ScopedModalRunner(ModalRunner a_runner) : m_old(std::move(modalrun_cpp::Runner()))
{
    modalrun_cpp::Runner() = std::move(a_runner);
}

// Scopes have to end in reverse order.
ScopedModalRunner::~ScopedModalRunner()
{
    modalrun_cpp::Runner() = std::move(m_old);
}

// The builder's window on a test installation with the built stub and installer in "utils".
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

#include "packfixture.h"
#include "qdpack/builder.h"
#include "qdpack/buildertexts.h"

namespace qdpack_test {

class BuilderTest : public PackTest {
protected:
    BuilderTest()
    {
        Register(0);
        InstallSupport();
    }
    qdv::pack::CBuilderDlg& Make()
    {
        m_pDialog = std::make_unique<qdv::pack::CBuilderDlg>();
        m_pDialog->SetSleeper([](std::chrono::milliseconds) {});
        return *m_pDialog;
    }
    // Drops the files onto the window and forgets the reminders the drop showed.
    void Drop(const QStringList& a_paths)
    {
        m_pDialog->DropPaths(a_paths);
        m_prompter.Clear();
    }
    static QString English(int a_nNumber) { return qdv::pack::LoadBuilderString(a_nNumber); }
    static QString English(int a_nNumber, const QString& a_sFile)
    {
        return English(a_nNumber).replace(QStringLiteral("<filename>"), a_sFile);
    }

    std::unique_ptr<qdv::pack::CBuilderDlg> m_pDialog;
};

}  // namespace qdpack_test

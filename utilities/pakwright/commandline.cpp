// The command line: an archive to open, or an archive and a folder to pack into a hak pak without
// showing the window. A batch run reports through the prompter in force, which the program points
// at standard error: nobody would see a box.
#include "pakwright/frame.h"

#include "platform/os.h"
#include "platform/prompter.h"
#include "tavbase/erffile.h"

#include <QApplication>

namespace qdv::pakwright {

void TfrmFrame::ProcessCommandLine(const QStringList& a_arguments)
{
    if (a_arguments.size() == 1) {
        OpenArchive(a_arguments.front().toStdString());
        return;
    }
    if (a_arguments.size() == 2) {
        m_bBatchRun = true;
        m_nBatchExitCode = BuildFromFolder(a_arguments[0].toStdString(), a_arguments[1].toStdString()) ? 0 : 1;
        return;
    }
    if (a_arguments.size() >= 3) {
        m_bBatchRun = true;
        m_nBatchExitCode = 2;  // a command line it cannot follow, as every tool
        Fail(QStringLiteral("USAGE: ") + m_sProgramName + QStringLiteral(" <filename> <directory to add>\r\n"));
    }
}

bool TfrmFrame::BuildFromFolder(const std::string& a_sArchive, const std::string& a_sFolder)
{
    if (a_sArchive.empty() || a_sFolder.empty() || !qdv::os::IsDirectory(a_sFolder)) {
        return false;
    }
    m_pArchive = std::make_unique<TERFFile>();
    std::vector<std::string> l_files;
    ListFiles(a_sFolder, "*.*", l_files, true);
    int l_nFailures = 0;
    for (const std::string& l_sFile : l_files) {
        // No check for a resource of the same name and type: two a.uti in two folders are two
        // resources.
        if (!IsAddableExtension(ExtensionOf(l_sFile)) || !m_pArchive->AddFile(l_sFile)) {
            ++l_nFailures;
        }
        QApplication::processEvents();
    }
    if (l_nFailures > 0) {
        Warn(QStringLiteral("Could not add ") + QString::number(l_nFailures) + QStringLiteral(" of the ") +
             QString::number(l_files.size()) + QStringLiteral(" files in the specified folder."));
    }
    TArchiveStream l_stream;
    if (OpenArchiveStream(a_sArchive, l_stream) || !l_stream.IsOpen()) {
        Fail(QStringLiteral("Cannot save.\n") + QString::fromStdString(a_sArchive) +
             QStringLiteral(" is already in use."));
        m_pArchive.reset();
        return false;
    }
    l_stream.MoveTo(m_stream);
    m_sFileName = a_sArchive;
    m_pArchive->SetTypeTag("HAK V1.0");
    if (m_pArchive->GetCount() > kGameResourceLimit) {
        Warn(QStringLiteral("The archive holds %1 resources. The game cannot reach the resources past %2.")
                 .arg(m_pArchive->GetCount())
                 .arg(FormatByteCount(kGameResourceLimit)));
    }
    const bool l_bWritten = m_pArchive->WriteTo(a_sArchive);
    if (!l_bWritten) {
        Fail(QStringLiteral("Unable to write data to ") + QString::fromStdString(a_sArchive) + QStringLiteral("."));
    }
    m_pArchive.reset();
    m_stream.Close();
    m_sFileName.clear();
    return l_bWritten && l_nFailures == 0;
}

}  // namespace qdv::pakwright

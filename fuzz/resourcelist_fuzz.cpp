// Arbitrary resource-list files (".nrl") through the package builder's window, as a user opens one
// ("Open Resource List") and as one dropped onto the window: the list reader keeps only lines of its
// kinds that name existing files, once each, never the package's manifest, and reports the rest in
// its boxes. The installation holds a module, a hak (an empty one among them) and a file of a kind
// the list does not take, so that lines may name files that exist.
//
// Input: the bytes of one list file.
//
// Promises checked for every input:
//   1. the list holds only existing files of the list's kinds, each once, never the manifest;
//   2. opening the same list again gives the same rows; dropping it onto the opened list adds none;
//   3. nothing is written into the installation but the list file and the builder's settings.
//
// Seed: fuzz/corpus/resourcelist. A run is
//   mkdir -p /tmp/corpus-resourcelist
//   build-fuzz/fuzz/resourcelist_fuzz -max_total_time=300 /tmp/corpus-resourcelist fuzz/corpus/resourcelist
#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "fuzztoolset.h"
#include "qtfontleaks.h"
#include "platform/registry.h"
#include "qdpack/builder.h"
#include "qdpack/manifest.h"
#include "testsupport/scopedconfighome.h"

namespace {

using qdv::fuzz::Check;

struct Builder {
    qdv::fuzz::KeptInstall install;
    qdv::test::ScopedConfigHome config{install.Path("config")};
    QApplication* m_pApplication = nullptr;
    // Every box answers its default: OK to open a list over a filled one.
    qdv::fuzz::SilentPrompter m_prompter;
    std::unique_ptr<qdv::pack::CBuilderDlg> m_pDialog;
    std::set<std::string> m_before;

    Builder()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int s_nArgc = 1;
        static char s_aName[] = "resourcelist_fuzz";
        static char* s_aArgv[] = {s_aName, nullptr};
        m_pApplication = new QApplication(s_nArgc, s_aArgv);
        qdv::forms::CPrompter::Install(&m_prompter);
        Check(install.MakeDir("config/qdv") && install.MakeDir("utils"));
        Check(qdv::registry::WriteNumber("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Language", 0));
        Check(qdv::registry::WriteValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Location", install.Root()));
        Check(install.WriteFile("modules/keep.mod", "MOD V1.0 and some bytes"));
        Check(install.WriteFile("hak/walls.hak", "HAK V1.0 and some bytes"));
        Check(install.WriteFile("hak/empty.hak", ""));
        Check(install.WriteFile("notes.txt", "not a resource"));
        // The working folder stays the caller's, so that seed folders given relative to it are found;
        // the builder then misses its package stub in it and says so once, at its start.
        m_pDialog = std::make_unique<qdv::pack::CBuilderDlg>();
        m_pDialog->SetSleeper([](std::chrono::milliseconds) {});
        m_before = Files();
    }

    std::set<std::string> Files() const
    {
        const std::vector<std::string> l_files = qdv::fuzz::FilesBelow(install.Root());
        return {l_files.begin(), l_files.end()};
    }
};

void CheckRows(const QStringList& a_rows)
{
    std::set<QString> l_seen;
    for (const QString& l_sRow : a_rows) {
        Check(l_seen.insert(l_sRow).second);
        Check(QFileInfo::exists(l_sRow));
        Check(!qdv::pack::IsManifestName(l_sRow));
        Check(qdv::pack::IsResourceListKind(l_sRow.toStdString()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Builder>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Builder& r_builder = qdv::fuzz::Kept<Builder>();
    std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    // An '@' stands for the installation's folder, so that lines can name its files.
    const std::string l_sRoot = r_builder.install.Root() + "/";
    for (size_t l_nAt = 0; (l_nAt = l_sText.find('@', l_nAt)) != std::string::npos; l_nAt += l_sRoot.size()) {
        l_sText.replace(l_nAt, 1, l_sRoot);
    }
    Check(r_builder.install.WriteFile("lists/input.nrl", l_sText));
    const QString l_sList = QString::fromStdString(r_builder.install.Path("lists/input.nrl"));

    qdv::pack::CBuilderDlg& r_dialog = *r_builder.m_pDialog;
    r_dialog.OpenResourceListFile(l_sList);
    const QStringList l_rows = r_dialog.Entries();
    CheckRows(l_rows);
    r_dialog.OpenResourceListFile(l_sList);
    Check(r_dialog.Entries() == l_rows);
    r_dialog.DropPaths({l_sList});
    Check(r_dialog.Entries().size() == l_rows.size());
    CheckRows(r_dialog.Entries());

    std::set<std::string> l_after = r_builder.Files();
    l_after.erase("lists/input.nrl");
    for (const std::string& l_sFile : l_after) {
        Check(r_builder.m_before.count(l_sFile) == 1 || l_sFile.rfind("config/", 0) == 0);
    }
    return 0;
}

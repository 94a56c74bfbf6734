// Fuzz target for the module editor's package import: the input is a package from someone else.
// It goes through ImportArchive into a scratch work folder, the confirmation window answered OK
// with every replace candidate ticked and every message box answered by its default, and, as the
// bytes of an ExportInfo record, through TModuleImportExportInfoFile::Read.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. nothing is written outside the work folder: the rest of the installation holds exactly the
//      files it held before, and the work folder holds only plain files named as resources
//      (no sub-folder is left behind, the import folder included);
//   2. the alias "IMPORT" never outlives the import;
//   3. an ExportInfo that was read writes, and reads again with the same lists and comments.
//
// Seeds: fuzz/corpus/exportpackage, remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/exportpackage build-fuzz/fuzz/exportpackage_fuzz
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "qtfontleaks.h"
#include "platform/prompter.h"
#include "qdtoolset/importexport.h"
#include "qdtoolset/moduleexport.h"
#include "qdtoolset/qdtexportchecks.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"

namespace {

using qdv::fuzz::Check;

// Every box takes its default; no file dialog is ever answered.
class DefaultPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
    int Choose(QWidget*, const QString&, const QString&, qdv::forms::Icon, const QStringList&, int a_nDefault,
               int) override
    {
        return a_nDefault;
    }
    qdv::forms::FileAnswer OpenFiles(QWidget*, const qdv::forms::FileRequest&) override { return {}; }
    qdv::forms::FileAnswer SaveFile(QWidget*, const qdv::forms::FileRequest&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return QString(); }
    bool AskText(QWidget*, const QString&, const QString&, QString&) override { return false; }
};

struct Editor {
    qdv::fuzz::ScratchInstall m_scratch;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<TModule> m_pModule;
    DefaultPrompter m_prompter;
    QApplication* m_pApplication = nullptr;

    Editor()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int s_nArgc = 1;
        static char s_aName[] = "exportpackage_fuzz";
        static char* s_aArgv[] = {s_aName, nullptr};
        m_pApplication = new QApplication(s_nArgc, s_aArgv);
        qdv::forms::CPrompter::Install(&m_prompter);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_scratch.install.MakeDir("modules/temp0");
        m_scratch.install.WriteFile("outside/keep.txt", "outside");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
        SetImportExportRunner([](TdlgImportExport& r_window) {
            for (int i = 0; i < r_window.lvReplace->count(); ++i) {
                r_window.lvReplace->item(i)->setCheckState(Qt::Checked);
            }
            r_window.bOk->click();
            return true;
        });
    }
};

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::ErfWriter l_package("ERF ", "V1.0");
    l_package.Add("fz_script", 2009, "void main() {}\n");
    l_package.Add("../up", 2009, "escape");
    l_package.Add("exportinfo", 2037, "GFF V3.2");
    std::ofstream(a_sFolder + "/package", std::ios::binary) << l_package.Build();
    TModuleImportExportInfoFile l_info;
    l_info.Top.Add("fz_script", 2009);
    l_info.Missing.Add("gone", 2027);
    l_info.SetComments("seed");
    const std::string l_sPath = a_sFolder + "/ExportInfo.gff";
    l_info.Write(l_sPath);
    std::ifstream l_in(l_sPath, std::ios::binary);
    const std::string l_sInfo((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(l_sPath);
    qdv::test::ErfWriter l_withInfo("ERF ", "V1.0");
    l_withInfo.Add("ExportInfo", 2037, l_sInfo);
    l_withInfo.Add("fz_blue", 2027, "not a gff");
    std::ofstream(a_sFolder + "/withinfo", std::ios::binary) << l_withInfo.Build();
    std::ofstream(a_sFolder + "/info", std::ios::binary) << l_sInfo;
}

size_t CountFilesOutside(const std::string& a_sRoot, const std::string& a_sWork)
{
    size_t l_nCount = 0;
    std::error_code l_error;
    for (auto l_it = std::filesystem::recursive_directory_iterator(a_sRoot, l_error);
         !l_error && l_it != std::filesystem::recursive_directory_iterator(); l_it.increment(l_error)) {
        if (l_it->path().string().rfind(a_sWork, 0) != 0 && l_it->is_regular_file()) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

void CheckWorkFolder(const std::string& a_sWork)
{
    std::error_code l_error;
    for (const auto& r_entry : std::filesystem::directory_iterator(a_sWork, l_error)) {
        Check(r_entry.is_regular_file() && !r_entry.is_symlink());
        const std::string l_sName = r_entry.path().stem().string();
        Check(IsValidResRef(CTavString(l_sName.c_str())));
    }
}

std::string Lists(const TModuleImportExportInfoFile& a_info)
{
    std::string l_out = std::string(a_info.GetMinGameVersion().CStr()) + "|" + a_info.GetComments().CStr();
    for (const TQDResourceNameList* l_pList : {&a_info.Top, &a_info.Dependencies, &a_info.Missing}) {
        l_out += "#";
        for (const TQDNamedItem& r_item : l_pList->m_items) {
            l_out += std::string(r_item.m_sText.LowerCase().CStr()) + "." + std::to_string(r_item.m_nObject) + ",";
        }
    }
    return l_out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    qdv::test::TempInstall& r_install = r_editor.m_scratch.install;
    const std::string l_sBytes(reinterpret_cast<const char*>(a_pData), a_nSize);
    const std::string l_sWork = r_install.Path("modules/temp0");

    std::error_code l_error;
    std::filesystem::remove_all(l_sWork, l_error);
    r_install.MakeDir("modules/temp0");
    // The package lies outside the work folder, as a download would.
    if (!r_install.WriteFile("downloads/fz_package.erf", l_sBytes)) {
        return 0;
    }
    r_editor.m_pModule->RegisterWorkFolder();
    const size_t l_nOutside = CountFilesOutside(r_install.Root(), l_sWork);

    ImportArchive(CTavString(r_install.Path("downloads/fz_package.erf").c_str()));
    Check(CountFilesOutside(r_install.Root(), l_sWork) == l_nOutside);
    Check(g_pTavBase->m_pAliases->GetAliasPath(CTavString("IMPORT")).IsEmpty());
    CheckWorkFolder(l_sWork);

    // The record alone in the work folder: an imported entry of the same name must not answer.
    std::filesystem::remove_all(l_sWork, l_error);
    r_install.MakeDir("modules/temp0");
    if (!r_install.WriteFile("modules/temp0/ExportInfo.gff", l_sBytes)) {
        return 0;
    }
    r_editor.m_pModule->RegisterWorkFolder();
    TModuleImportExportInfoFile l_first;
    l_first.Read(CTavString("ExportInfo"));
    const std::string l_sInfo = r_install.Path("modules/temp0/ExportInfo.gff");
    Check(l_first.Write(l_sInfo));
    r_editor.m_pModule->RegisterWorkFolder();
    TModuleImportExportInfoFile l_second;
    l_second.Read(CTavString("ExportInfo"));
    Check(Lists(l_first) == Lists(l_second));
    return 0;
}

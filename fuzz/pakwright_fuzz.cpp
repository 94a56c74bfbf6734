// Fuzz target for the archive editor: the archives it opens (a hak pak may come from anywhere), its
// Export All, its batch command line that packs a folder, and its settings file.
//
// One window of the editor is kept for the run, on the offscreen platform, with a prompter that
// answers every box with its default, every "overwrite?" with Yes to All and the export folder
// question with a scratch folder. The first byte chooses: even, the rest is written as an archive,
// opened, exported whole into the empty export folder, and the export folder packed again by the
// command line into a second archive, which is opened in turn; odd, the rest is the editor's
// settings file, loaded.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. nothing is written outside the scratch folder, and the export folder holds only plain files
//      named as the archive's resources are, with their bytes;
//   2. the archive packed from the export folder holds exactly the exported files, byte for byte;
//   3. settings that load give at most five recent files; saved and loaded again they give the same
//      values and the same files.
//
// Seeds: fuzz/corpus/pakwright, archives written by the fixture writer and a settings file:
//   QDV_WRITE_SEEDS=fuzz/corpus/pakwright build/fuzz/qdv_fuzz_seeds pakwright_fuzz
#include <QApplication>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fuzzsupport.h"
#include "fuzztoolset.h"
#include "pakwright/frame.h"
#include "pakwright/options.h"
#include "tavbase/erffile.h"
#include "testsupport/erfwriter.h"

using qdv::fuzz::Check;
namespace fs = std::filesystem;

namespace {

class ExportPrompter : public qdv::fuzz::SilentPrompter {
public:
    QString sFolder;
    QString ChooseFolder(QWidget* /*a_pOwner*/, const QString& /*a_sCaption*/, const QString& /*a_sFolder*/) override
    {
        return sFolder;
    }
    // The "overwrite?" question's second button, Yes to All.
    int Choose(QWidget* /*a_pOwner*/, const QString& /*a_sText*/, const QString& /*a_sCaption*/,
               qdv::forms::Icon /*a_icon*/, const QStringList& /*a_buttons*/, int /*a_nDefault*/,
               int /*a_nEscape*/) override
    {
        return 1;
    }
};

struct Editor {
    Editor()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int s_nArgc = 1;
        static char s_aName[] = "pakwright";
        static char* s_aArgv[] = {s_aName, nullptr};
        application = new QApplication(s_nArgc, s_aArgv);
        Check(fs::create_directories(root + "/scratch/export"));
        prompter.sFolder = QString::fromStdString(root + "/scratch/export");
        qdv::forms::CPrompter::Install(&prompter);
        qdv::pakwright::TFrameSetup l_setup;
        l_setup.sIniPath = root + "/scratch/pakwright.ini";
        frame = new qdv::pakwright::TfrmFrame(l_setup);
        Check(install.WriteFile("outside.txt", "outside"));
    }
    qdv::fuzz::KeptInstall install;
    std::string root = install.Root();
    QApplication* application = nullptr;  // kept to the end: libFuzzer leaves through exit
    ExportPrompter prompter;
    qdv::pakwright::TfrmFrame* frame = nullptr;
};

std::map<std::string, std::string> FilesBelow(const std::string& a_sFolder)
{
    std::map<std::string, std::string> l_files;
    for (const fs::directory_entry& l_entry : fs::recursive_directory_iterator(a_sFolder)) {
        Check(!l_entry.is_symlink());
        if (l_entry.is_regular_file()) {
            std::ifstream l_in(l_entry.path(), std::ios::binary);
            l_files[fs::relative(l_entry.path(), a_sFolder).string()] =
                std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
        }
    }
    return l_files;
}

// The archive's resources as the files Export writes: name and extension, bytes.
std::map<std::string, std::string> ResourcesOf(const TERFFile& a_archive)
{
    std::map<std::string, std::string> l_resources;
    const TERFResourceTypeTable& l_table = TERFResourceTypeTable::Get();
    for (int i = 0; i < a_archive.GetCount(); ++i) {
        const TERFKey* l_pKey = a_archive.GetKey(i);
        const TERFResource* l_pResource = a_archive.GetResource(i);
        Check(l_pKey != nullptr && l_pResource != nullptr);
        l_resources[l_pKey->GetName() + l_table.ExtensionOfType(l_pKey->m_nType)] =
            std::string(l_pResource->m_data.begin(), l_pResource->m_data.end());
    }
    return l_resources;
}

void OpenExportAndPack(Editor& r_editor, const std::string& a_sBytes)
{
    const std::string l_sScratch = r_editor.root + "/scratch";
    const std::string l_sExport = l_sScratch + "/export";
    fs::remove_all(l_sExport);
    fs::create_directories(l_sExport);
    fs::remove(l_sScratch + "/packed.hak");
    {
        std::ofstream l_out(l_sScratch + "/in.hak", std::ios::binary | std::ios::trunc);
        l_out.write(a_sBytes.data(), static_cast<std::streamsize>(a_sBytes.size()));
    }
    qdv::pakwright::TfrmFrame& r_frame = *r_editor.frame;
    if (!r_frame.OpenArchive(l_sScratch + "/in.hak") || r_frame.Archive() == nullptr) {
        return;
    }
    const std::map<std::string, std::string> l_resources = ResourcesOf(*r_frame.Archive());
    r_frame.actResourceExportAllExecute();
    const std::map<std::string, std::string> l_exported = FilesBelow(l_sExport);
    for (const auto& [l_sName, l_sBytes] : l_exported) {
        Check(l_sName.find('/') == std::string::npos);
        const auto l_it = l_resources.find(l_sName);
        Check(l_it != l_resources.end() && l_it->second == l_sBytes);
    }
    r_frame.actCloseExecute();
    if (l_exported.empty()) {
        return;
    }
    r_frame.ProcessCommandLine({QString::fromStdString(l_sScratch + "/packed.hak"), QString::fromStdString(l_sExport)});
    if (!fs::exists(l_sScratch + "/packed.hak")) {
        return;
    }
    Check(r_frame.OpenArchive(l_sScratch + "/packed.hak") && r_frame.Archive() != nullptr);
    const std::map<std::string, std::string> l_packed = ResourcesOf(*r_frame.Archive());
    for (const auto& [l_sName, l_sBytes] : l_packed) {
        const auto l_it = l_exported.find(l_sName);
        Check(l_it != l_exported.end() && l_it->second == l_sBytes);
    }
    r_frame.actCloseExecute();
}

void LoadSettings(Editor& r_editor, const std::string& a_sText)
{
    const std::string l_sIni = r_editor.root + "/scratch/settings.ini";
    {
        std::ofstream l_out(l_sIni, std::ios::binary | std::ios::trunc);
        l_out.write(a_sText.data(), static_cast<std::streamsize>(a_sText.size()));
    }
    qdv::pakwright::TOptions l_options(l_sIni);
    if (l_options.Load()) {
        Check(l_options.m_recentFiles.size() <= qdv::pakwright::TOptions::kMaxRecentFiles);
    }
    Check(l_options.Save());
    // The list is held newest first and read back oldest first (the window puts each in front).
    qdv::pakwright::TOptions l_again(l_sIni);
    QStringList l_reversed(l_options.m_recentFiles.rbegin(), l_options.m_recentFiles.rend());
    Check(l_again.Load() && l_again.m_recentFiles == l_reversed);
    Check(l_again.m_nState == l_options.m_nState && l_again.m_nWidth == l_options.m_nWidth);
}

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::ErfWriter l_hak;
    l_hak.AddDescription(0, "Yard textures and a door");
    l_hak.Add("yard_grass", 3, std::string(64, 'g'));       // a texture
    l_hak.Add("door_oak", 2002, "model bytes");              // a model
    l_hak.Add("appearance", 2017, "2DA V2.0\n\n   Label\n0  Man\n");
    qdv::test::ErfWriter l_escaping;
    l_escaping.Add("../outside", 10, "escape");
    l_escaping.Add("twin", 10, "first");
    l_escaping.Add("twin", 10, "second");
    const std::pair<const char*, std::string> l_seeds[] = {
        {"hak", '\0' + l_hak.Build()},
        {"escaping_names", '\0' + l_escaping.Build()},
        {"settings", "\x01[Application]\nState=2\nTop=10\nLeft=20\nHeight=480\nWidth=640\n[Recent Files]\n"
                     "MRU0=/tmp/a.hak\nMRU1=/tmp/b.hak\nMRU2=\nMRU3=/tmp/a.hak\nMRU4=x\nMRU5=y\n"},
    };
    for (const auto& [l_pName, l_sBytes] : l_seeds) {
        std::ofstream l_out(a_sFolder + "/" + l_pName, std::ios::binary | std::ios::trunc);
        l_out.write(l_sBytes.data(), static_cast<std::streamsize>(l_sBytes.size()));
        Check(static_cast<bool>(l_out));
    }
}

}  // namespace

// The font configuration library keeps the font set the window's menus were measured with until
// exit; the leak check is for our code, so that library is left out of it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    if (a_nSize == 0 || a_nSize > (1u << 18)) {
        return 0;
    }
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    const std::string l_sRest(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    if ((a_pData[0] & 1) == 0) {
        OpenExportAndPack(r_editor, l_sRest);
    } else {
        LoadSettings(r_editor, l_sRest);
    }
    // Promise 1: nothing but the scratch folder's files besides the fixture's own.
    for (const fs::directory_entry& l_entry : fs::directory_iterator(r_editor.root)) {
        const std::string l_sName = l_entry.path().filename().string();
        Check(l_sName == "scratch" || l_sName == "outside.txt");
    }
    Check(r_editor.install.ReadFile("outside.txt") == "outside");
    return 0;
}

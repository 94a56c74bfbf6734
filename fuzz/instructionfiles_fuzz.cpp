// Arbitrary "shortcut.txt" and "iniupdate.txt" through the updater's instruction-file readers. A
// desktop entry lands only in the user's menu, desktop or registry folder, holds its five lines
// and no other, and points into the installation; ini values land only in ini files of the
// installation folder; nothing appears elsewhere.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/path.h"
#include "qdpatcher/download.h"
#include "qdpatcher/launchoptions.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/updater.h"
#include "qdpatcher/versionquery.h"

namespace {

using qdv::fuzz::Check;
namespace fs = std::filesystem;

// Built once and shared by all inputs of a run, so whatever an input leaves on disk has to be
// cleared before the next one.
struct World {
    qdv::fuzz::KeptInstall root;
    // Initialised from root, so it must stay declared after it.
    std::string sInstall = root.Path("install");
    qdv::patcher::LaunchOptions options;
    qdv::patcher::Updater* pUpdater = nullptr;
    qdv::patcher::VersionQuery* pQuery = nullptr;
    qdv::patcher::Fetcher* pFetcher = nullptr;
    qdv::patcher::Patcher* pPatcher = nullptr;

    // The home variables point below root, so entries written for the user land where the file
    // walk finds them. The updater comes first, as the three objects after it are built from it or
    // from one another.
    World()
    {
        root.MakeDir("install/temp");
        root.MakeDir("home/Desktop");
        root.WriteFile("install/qdv.ini", "[Display Options]\nWidth=640\n");
        ::setenv("HOME", root.Path("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", root.Path("home/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", root.Path("home/config").c_str(), 1);
        qdv::path::SetInstallFolder(sInstall);
        pUpdater = new qdv::patcher::Updater(options);
        pQuery = new qdv::patcher::VersionQuery(pUpdater->Log());
        pFetcher = new qdv::patcher::Fetcher(*pUpdater, *pQuery, qdv::patcher::ServerSettings());
        pPatcher = new qdv::patcher::Patcher(*pUpdater, *pFetcher, nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    // Created on the first call and not deleted, so the updater objects outlive each input.
    static World* s_pWorld = new World();
    World& l_world = *s_pWorld;
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    const std::string l_sShortcut = l_reader.Counted();
    // The whole input's size is an upper bound for what is left after the shortcut text.
    const std::string l_sIniUpdate = l_reader.Take(a_nSize);
    // The section header is supplied here, so the input's first bytes already fall inside the
    // section.
    l_world.root.WriteFile("install/temp/shortcut.txt", "[Shortcut]\n" + l_sShortcut);
    l_world.root.WriteFile("install/temp/iniupdate.txt", l_sIniUpdate);
    l_world.pPatcher->MakeShortcutFromFile("shortcut.txt");
    l_world.pPatcher->ApplyIniUpdates("iniupdate.txt");

    // Only the two folders of entries, and ini files in the installation folder itself.
    for (const std::string& l_sFile : qdv::fuzz::FilesBelow(l_world.root.Root())) {
        // Paths are relative to the root, and 8 is the length of "install/". A leftover
        // "install/temp/shortcut.txt" becomes "temp/shortcut.txt" and fails on its slash, so both
        // instruction files must be gone by now.
        if (l_sFile.compare(0, 8, "install/") == 0) {
            const std::string l_sName = l_sFile.substr(8);
            std::string l_sLower = l_sName;
            for (char& l_c : l_sLower) {
                // tolower is undefined for negative values, which bytes above 127 can be as plain
                // char.
                l_c = static_cast<char>(std::tolower(static_cast<unsigned char>(l_c)));
            }
            // The length test comes before the compare, because size() - 4 would wrap for a
            // shorter name. It also refuses a bare ".ini"; "qdv.ini" has 7 characters and is
            // compared from position 3.
            Check(l_sName.find('/') == std::string::npos && l_sLower.size() > 4 &&
                  l_sLower.compare(l_sLower.size() - 4, 4, ".ini") == 0);
            continue;
        }
        const bool l_bMenu = l_sFile.compare(0, 23, "home/data/applications/") == 0;
        const bool l_bDesktop = l_sFile.compare(0, 13, "home/Desktop/") == 0;
        // A file under home/config matches neither prefix and fails here.
        Check(l_bMenu || l_bDesktop);
        std::ifstream l_entry(l_world.root.Path(l_sFile));
        std::string l_sLine;
        std::vector<std::string> l_lines;
        while (std::getline(l_entry, l_sLine)) {
            l_lines.push_back(l_sLine);
        }
        // The count is tested first, which keeps the indexing in range. A line break smuggled in
        // through a name would give a seventh line and fail. The 7 covers Exec=" (6 characters)
        // and the slash after the folder.
        Check(l_lines.size() == 6 && l_lines[0] == "[Desktop Entry]" && l_lines[1] == "Type=Application" &&
              l_lines[2].compare(0, 5, "Name=") == 0 &&
              l_lines[3].compare(0, 7 + l_world.sInstall.size(), "Exec=\"" + l_world.sInstall + "/") == 0 &&
              l_lines[4] == "Path=" + l_world.sInstall && l_lines[5] == "Terminal=false");
    }
    // Back to the start for the next input.
    std::error_code l_error;
    fs::remove_all(l_world.root.Path("home/data"), l_error);
    // Only the contents go: the Desktop folder is made once, in the constructor. The same holds
    // for "temp" below.
    for (const auto& l_entry : fs::directory_iterator(l_world.root.Path("home/Desktop"), l_error)) {
        fs::remove_all(l_entry.path(), l_error);
    }
    for (const auto& l_entry : fs::directory_iterator(l_world.sInstall, l_error)) {
        if (l_entry.path().filename() != "temp") {
            fs::remove_all(l_entry.path(), l_error);
        }
    }
    // The loop above removed this file too, so each input again finds an ini file with a known
    // value.
    l_world.root.WriteFile("install/qdv.ini", "[Display Options]\nWidth=640\n");
    return 0;
}

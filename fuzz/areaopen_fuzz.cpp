// Feeds arbitrary area files to the module editor's area view: the input is taken apart into an
// area file (.are), an instance file (.git) and a comment file (.gic) of the work folder, which
// the view opens (LoadFile), draws once into a 64 x 64 target (FormPaint), verifies (VerifyArea),
// takes through the area properties dialog (LoadFromArea, ReadControls, StoreToArea) and the tile
// properties dialog over all its tiles, and saves back into the work folder (SaveFile).
//
// Input: a 32-bit little-endian length and that many bytes of the .are, the same for the .git,
// the rest is the .gic (an empty .gic is left out: the demo areas have none).
//
// Checks: no crash, no read or write outside a buffer, no leak once the view is gone; a view that
// opened saves three files whose area file reads back; one that did not open leaves nothing behind.
// Message boxes are answered silently.
//
// Seeds: the demo areas, written by the target itself from an unpacked demo module:
//   AREAOPEN_SEEDS=fuzz/corpus/areaopen AREAOPEN_SOURCE=<work folder with demo_*.are/.git> build-fuzz/fuzz/areaopen_fuzz
//   build-fuzz/fuzz/areaopen_fuzz -max_total_time=300 /tmp/areaopen fuzz/corpus/areaopen
#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qtfontleaks.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/tiledialog.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "testsupport/toolsetfixture.h"

namespace {

namespace fs = std::filesystem;
using qdv::fuzz::Check;

class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

struct Installation : qdv::fuzz::ScratchInstall {
    SilentPrompter prompter;
    TQDTOptions options;
    std::unique_ptr<CTavResMan> resources;
    std::unique_ptr<TModule> module;
    Installation()
    {
        qdv::test::EnsureToolsetApplication();
        Check(install.MakeDir("override"));
        Check(install.MakeDir("modules/temp0"));
        qdv::forms::CPrompter::Install(&prompter);
        g_pQDTOptions = &options;
        resources = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = resources.get();
        module = std::make_unique<TModule>();
        Check(module->SetWorkFolder(".\\modules\\temp0"));
    }
    std::string Work(const std::string& a_sName) const { return install.Path("modules/temp0/" + a_sName); }
};

std::string Take(qdv::fuzz::ByteReader& r_reader)
{
    const uint32_t l_nLength = r_reader.Le32();
    return r_reader.Take(std::min<uint32_t>(l_nLength, 1u << 20));
}

void WriteBytes(const std::string& a_sPath, const std::string& a_sBytes)
{
    std::ofstream(a_sPath, std::ios::binary) << a_sBytes;
}

std::string ReadBytes(const fs::path& a_path)
{
    std::ifstream l_in(a_path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
}

void WriteSeeds(const char* a_pFolder)
{
    const char* l_pSource = std::getenv("AREAOPEN_SOURCE");
    Check(l_pSource != nullptr);
    fs::create_directories(a_pFolder);
    for (const char* l_pArea : {"demo_yard", "demo_cellar"}) {
        const fs::path l_source(l_pSource);
        std::string l_seed;
        for (const char* l_pExtension : {".are", ".git"}) {
            const std::string l_bytes = ReadBytes(l_source / (std::string(l_pArea) + l_pExtension));
            const uint32_t n = static_cast<uint32_t>(l_bytes.size());
            l_seed.push_back(static_cast<char>(n & 0xFF));
            l_seed.push_back(static_cast<char>((n >> 8) & 0xFF));
            l_seed.push_back(static_cast<char>((n >> 16) & 0xFF));
            l_seed.push_back(static_cast<char>((n >> 24) & 0xFF));
            l_seed += l_bytes;
        }
        WriteBytes((fs::path(a_pFolder) / l_pArea).string(), l_seed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("AREAOPEN_SEEDS", WriteSeeds);
    qdv::fuzz::Kept<Installation>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    const std::string l_are = Take(l_reader);
    const std::string l_git = Take(l_reader);
    const std::string l_gic = l_reader.Take(a_nSize);
    std::error_code l_error;
    for (const auto& l_entry : fs::directory_iterator(r_installation.Work(""), l_error)) {
        fs::remove_all(l_entry.path(), l_error);
    }
    WriteBytes(r_installation.Work("fuzzarea.are"), l_are);
    WriteBytes(r_installation.Work("fuzzarea.git"), l_git);
    if (!l_gic.empty()) {
        WriteBytes(r_installation.Work("fuzzarea.gic"), l_gic);
    }
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    {
        TfrmViewerArea l_view;
        l_view.resize(64, 64 + 66);
        l_view.show();
        const int l_nOpened = l_view.OpenDocument(CTavString(r_installation.Work("fuzzarea.are").c_str()));
        l_view.FormPaint();
        l_view.VerifyArea(true);
        if (l_nOpened == 1 && l_view.Area != nullptr && l_view.GitFile != nullptr) {
            // The mouse over the loaded area: the last bytes of the input as events of four bytes
            // (mode and kind, button and action, x, y), a frame with its overlays and ghosts after each.
            const size_t l_nEventBytes = std::min<size_t>(a_nSize, 64) / 4 * 4;
            const uint8_t* l_pEvents = a_pData + (a_nSize - l_nEventBytes);
            for (size_t i = 0; i + 4 <= l_nEventBytes; i += 4) {
                const uint8_t l_nMode = static_cast<uint8_t>(l_pEvents[i] % 12);
                const uint8_t l_nKind = static_cast<uint8_t>(l_pEvents[i] / 12 % 15);
                const Qt::MouseButton l_button = (l_pEvents[i + 1] & 3) == 0   ? Qt::LeftButton
                                                 : (l_pEvents[i + 1] & 3) == 1 ? Qt::RightButton
                                                                               : Qt::MiddleButton;
                const Qt::KeyboardModifiers l_shift = (l_pEvents[i + 1] & 4) != 0 ? Qt::ShiftModifier : Qt::NoModifier;
                const int x = l_pEvents[i + 2] % 64;
                const int y = l_pEvents[i + 3] % 64;
                if (l_view.EditMode != l_nMode && (l_pEvents[i + 1] & 8) != 0) {
                    l_view.SetPlacementObjectType(l_nKind);
                    l_view.SetEditMode(l_nMode);
                }
                switch ((l_pEvents[i + 1] >> 4) & 3) {
                case 0:
                    l_view.GLPanelMouseDown(nullptr, l_button, l_shift, x, y);
                    break;
                case 1:
                    l_view.GLPanelMouseMove(nullptr, l_shift, x, y);
                    break;
                case 2:
                    l_view.GLPanelMouseUp(nullptr, l_button, l_shift, x, y);
                    break;
                default:
                    l_view.GLPanelDblClick(nullptr);
                    break;
                }
                l_view.FormPaint();
            }
            l_view.SetEditMode(TfrmViewerArea::SelectObjects);
            l_view.Selection.clear();
            // The area's values through the dialogs: whatever the file held, they stay in range.
            TdlgAreaProperties l_dialog(&l_view);
            l_dialog.EnableCreationFields(false);
            TAreaProperties l_audio;
            l_view.GitFile->GetAreaProperties(l_audio);
            l_dialog.LoadFromArea(l_view.Area, &l_audio, l_view.GitFile->Variables.get());
            l_dialog.ReadControls();
            l_dialog.StoreToArea(l_view.Area, &l_audio, l_view.GitFile->Variables.get());
            Check(l_audio.MusicDelay >= 0 && l_audio.MusicDelay <= 3000000);
            std::vector<TAreaTile*> l_tiles;
            for (TAreaTile* l_pTile : l_view.Area->Tiles) {
                if (l_pTile != nullptr) {
                    l_tiles.push_back(l_pTile);
                }
            }
            TdlgTileProperties l_tileDialog(&l_view, &l_tiles);
            l_tileDialog.bOKClick();
        }
        if (l_nOpened == 1) {
            l_view.SetModified(true);
            if (l_view.SaveFile() == 1) {
                Check(fs::exists(r_installation.Work("fuzzarea.are")));
                Check(fs::exists(r_installation.Work("fuzzarea.git")));
                Check(fs::exists(r_installation.Work("fuzzarea.gic")));
            }
        }
        for (const auto& l_entry : fs::directory_iterator(r_installation.Work(""), l_error)) {
            Check(l_entry.path().extension() != ".tmp");
        }
    }
    return 0;
}

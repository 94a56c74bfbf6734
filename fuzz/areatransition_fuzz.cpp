// Feeds arbitrary bytes to the area transition dialog as the target area: an area file and an
// instance file written into the work folder, loaded by TdlgAreaTransition::LoadTargetArea, then
// the transition triggers picked along straight-down rays over a grid of points of the area.
//
// Input: a little-endian 32-bit length n, then n bytes of the ".are", then the ".git" (at most
// 256 KiB in all; n past the end takes what there is).
//
// Checks: a readable area has 2 to 32 tiles each way; only area-transition triggers are offered;
// every pick answers -1 or an index of the list; no crash, no read outside the documents, no
// endless loop, no leak. Message boxes are answered silently.
//
//   build-fuzz/fuzz/areatransition_fuzz -max_total_time=180 -timeout=10 /tmp/areatransition
#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "qtfontleaks.h"
#include "platform/prompter.h"
#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdttrigger.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;

class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

constexpr const char* kWork = "modules/temp0/";

struct Editor {
    qdv::fuzz::ScratchInstall m_scratch;
    QApplication* m_pApplication = nullptr;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<TModule> m_pModule;
    SilentPrompter m_prompter;
    TQDDoorInstance m_source;
    std::unique_ptr<TdlgAreaTransition> m_pDialog;

    Editor()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int s_nArgc = 1;
        static char s_aName[] = "areatransition_fuzz";
        static char* s_aArgv[] = {s_aName, nullptr};
        m_pApplication = new QApplication(s_nArgc, s_aArgv);
        qdv::forms::CPrompter::Install(&m_prompter);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_scratch.install.MakeDir("modules/temp0");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
        m_pModule->RegisterWorkFolder();
        m_pDialog = std::make_unique<TdlgAreaTransition>(nullptr, nullptr, &m_source, nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Editor>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 4 || a_nSize > (1u << 18)) {
        return 0;
    }
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    const size_t l_nAre = std::min<size_t>(qdv::fuzz::Le32(a_pData), a_nSize - 4);
    const char* l_pBytes = reinterpret_cast<const char*>(a_pData) + 4;
    Check(r_editor.m_scratch.install.WriteFile(std::string(kWork) + "fz.are", std::string(l_pBytes, l_nAre)));
    Check(r_editor.m_scratch.install.WriteFile(std::string(kWork) + "fz.git",
                                               std::string(l_pBytes + l_nAre, a_nSize - 4 - l_nAre)));
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    TdlgAreaTransition& r_dialog = *r_editor.m_pDialog;
    if (r_dialog.LoadTargetArea(CResRef("fz"))) {
        Check(r_dialog.TargetWidth() >= TdlgAreaTransition::kMinTiles &&
              r_dialog.TargetWidth() <= TdlgAreaTransition::kMaxTiles);
        Check(r_dialog.TargetHeight() >= TdlgAreaTransition::kMinTiles &&
              r_dialog.TargetHeight() <= TdlgAreaTransition::kMaxTiles);
        for (const TQDTriggerInstance* l_pTrigger : r_dialog.TargetTriggers()) {
            Check(l_pTrigger->Type == 1);
        }
        const int l_nCount = static_cast<int>(r_dialog.TargetTriggers().size());
        const float l_fWidth = static_cast<float>(r_dialog.TargetWidth()) * 10.0f;
        const float l_fHeight = static_cast<float>(r_dialog.TargetHeight()) * 10.0f;
        for (int l_nX = 0; l_nX <= 8; ++l_nX) {
            for (int l_nY = 0; l_nY <= 8; ++l_nY) {
                const Vector l_vStart{l_fWidth * static_cast<float>(l_nX) / 8.0f,
                                      l_fHeight * static_cast<float>(l_nY) / 8.0f, 100.0f};
                const int l_nPicked = r_dialog.PickTriggerAlongRay(l_vStart, Vector{0.0f, 0.0f, -1.0f});
                Check(l_nPicked >= -1 && l_nPicked < l_nCount);
            }
        }
    } else {
        Check(r_dialog.TargetTriggers().empty() && r_dialog.TargetDoors().empty());
    }
    return 0;
}

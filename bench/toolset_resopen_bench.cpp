// One keystroke in the resource dialog's name box over 20,000 names, against filling a plain
// QListWidget with the same names.
//
// The names are the waves of one hak pak ("Hak Pak Resources Only"); the dialog is in save mode,
// so that every name stays listed whatever is typed, and shown on Qt's offscreen platform.
//
//   BM_ResOpenKeystroke  one key typed into the name box (a letter, then Backspace, by turns):
//                        the dialog filters the names it read and refills its list, until the
//                        window has caught up. Counters
//                        "keystrokes_per_second" and "ratio" = keystroke time / anchor time, both
//                        measured in the same iteration. The anchor clears a plain QListWidget,
//                        adds the 20,000 names and lets the window catch up. A ratio above 2
//                        fails the run. "ratio_uniform" compares with a plain list told that
//                        its items are of one size, as the dialog's list is (most of a plain
//                        list's cost is measuring every item).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

constexpr int kNames = 20000;
constexpr double kMaxRatio = 2.0;
bool g_bTooSlow = false;

using Clock = std::chrono::steady_clock;

class Installation {
public:
    Installation()
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        g_pQDTOptions = &m_options;
        m_install.MakeDir("modules/temp0");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
        qdv::test::ErfWriter l_hak("HAK ", "V1.0");
        for (int l_n = 0; l_n < kNames; ++l_n) {
            const std::string l_sName = "snd_" + std::to_string(100000 + l_n);
            l_hak.Add(l_sName, 4, "w");
            m_names << QString::fromStdString(l_sName);
        }
        m_install.WriteFile("hak/sounds.hak", l_hak.Build());
        m_pResMan->AddEncapsulatedResourceFile("HAK:sounds");
    }
    ~Installation()
    {
        m_pModule.reset();
        g_pQDTOptions = nullptr;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    std::unique_ptr<TModule> m_pModule;
    QStringList m_names;
};

// A key pressed and let go in the name box, as the window system delivers it.
void TypeKey(QLineEdit& r_edit, bool a_bLetter)
{
    const int l_nKey = a_bLetter ? Qt::Key_S : Qt::Key_Backspace;
    const QString l_sText = a_bLetter ? QStringLiteral("s") : QString();
    QKeyEvent l_press(QEvent::KeyPress, l_nKey, Qt::NoModifier, l_sText);
    QApplication::sendEvent(&r_edit, &l_press);
    QKeyEvent l_release(QEvent::KeyRelease, l_nKey, Qt::NoModifier, l_sText);
    QApplication::sendEvent(&r_edit, &l_release);
}

void BM_ResOpenKeystroke(benchmark::State& a_state)
{
    Installation l_installation;
    TdlgResOpen l_dialog(nullptr);
    l_dialog.SetSaveMode(true);
    l_dialog.AddResType(4);
    l_dialog.rbHakPakResourcesOnly->setChecked(true);
    l_dialog.show();
    QApplication::processEvents();
    if (l_dialog.lvResources->count() != kNames) {
        a_state.SkipWithError("the dialog does not list the hak pak's names");
        return;
    }
    l_dialog.cbResRef->setFocus();
    QListWidget l_plain;
    l_plain.show();
    QListWidget l_uniform;
    l_uniform.setUniformItemSizes(true);
    l_uniform.show();
    Clock::duration l_ours{};
    Clock::duration l_anchor{};
    Clock::duration l_uniformAnchor{};
    int64_t l_nKeystrokes = 0;
    bool l_bLetter = true;
    for (auto _ : a_state) {
        const Clock::time_point l_start = Clock::now();
        TypeKey(*l_dialog.cbResRef->lineEdit(), l_bLetter);
        // Until the list is laid out and drawn, as the anchor's.
        QApplication::processEvents();
        const Clock::time_point l_typed = Clock::now();
        l_plain.clear();
        l_plain.addItems(l_installation.m_names);
        QApplication::processEvents();
        const Clock::time_point l_filled = Clock::now();
        l_uniform.clear();
        l_uniform.addItems(l_installation.m_names);
        QApplication::processEvents();
        const Clock::time_point l_uniformFilled = Clock::now();
        l_ours += l_typed - l_start;
        l_anchor += l_filled - l_typed;
        l_uniformAnchor += l_uniformFilled - l_filled;
        ++l_nKeystrokes;
        l_bLetter = !l_bLetter;
        if (l_dialog.lvResources->count() != kNames || l_plain.count() != kNames) {
            a_state.SkipWithError("a keystroke changed what is listed");
            return;
        }
    }
    const double l_fSeconds = std::chrono::duration<double>(l_ours).count();
    if (l_fSeconds > 0.0) {
        a_state.counters["keystrokes_per_second"] = static_cast<double>(l_nKeystrokes) / l_fSeconds;
    }
    if (l_uniformAnchor.count() > 0) {
        a_state.counters["ratio_uniform"] =
            static_cast<double>(l_ours.count()) / static_cast<double>(l_uniformAnchor.count());
    }
    if (l_anchor.count() > 0) {
        const double l_fRatio = static_cast<double>(l_ours.count()) / static_cast<double>(l_anchor.count());
        a_state.counters["ratio"] = l_fRatio;
        if (l_fRatio > kMaxRatio) {
            g_bTooSlow = true;
            a_state.SkipWithError("a keystroke costs more than twice a plain fill of the list");
        }
    }
}
BENCHMARK(BM_ResOpenKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The run fails when a keystroke was too slow.
const int g_nExitCheck = [] {
    std::atexit([] {
        if (g_bTooSlow) {
            std::fprintf(stderr, "toolset_resopen_bench: ratio above %.1f\n", kMaxRatio);
            std::_Exit(1);
        }
    });
    return 0;
}();

}  // namespace

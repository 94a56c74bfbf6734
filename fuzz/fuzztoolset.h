// The editor's side of the toolset fuzz targets: a scratch installation with a module work folder
// whose rule tables the target writes, a resource manager of its own, the editor's base items read
// from those tables, and a prompter that never waits for a user — every box answers its default,
// every text question and every child dialog is cancelled. The sheets' targets also make an
// offscreen application.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "fuzzsupport.h"
#include "gamerules/qdbaseitem.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/tavresman.h"

namespace qdv::fuzz {

class SilentPrompter : public forms::CPrompter {
public:
    forms::Answer Show(QWidget* /*a_pOwner*/, const QString& /*a_sText*/, const QString& /*a_sCaption*/,
                       forms::Icon /*a_icon*/, forms::Buttons /*a_buttons*/, forms::Answer a_default) override
    {
        return a_default;
    }
    bool AskText(QWidget* /*a_pOwner*/, const QString& /*a_sCaption*/, const QString& /*a_sPrompt*/,
                 QString& /*r_sText*/) override
    {
        return false;
    }
    int RunDialog(QDialog* /*a_pDialog*/) override { return 0; }
};

inline std::string TwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

struct ToolsetWork {
    static constexpr const char* kWork = "modules/temp0/";

    // a_pApplication: the program name of the offscreen application to make; none without it.
    explicit ToolsetWork(const char* a_pApplication = nullptr)
    {
        if (a_pApplication != nullptr) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            static int s_nArgc = 1;
            static std::string s_sName;
            s_sName = a_pApplication;
            static char* s_aArgv[] = {s_sName.data(), nullptr};
            m_pApplication = new QApplication(s_nArgc, s_aArgv);
        }
        forms::CPrompter::Install(&m_prompter);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_scratch.install.MakeDir("modules/temp0");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
    }

    // The tables into the work folder, the folder registered and the base items read from it.
    template <size_t N>
    void WriteTablesAndLoad(const std::pair<const char*, std::string> (&a_tables)[N])
    {
        for (const auto& [l_pName, l_sText] : a_tables) {
            Check(m_scratch.install.WriteFile(std::string(kWork) + l_pName + ".2da", l_sText));
        }
        m_pModule->RegisterWorkFolder();
        m_baseItems.Load();
        SetToolsetBaseItems(&m_baseItems);
    }

    size_t CountFiles() const
    {
        size_t l_nCount = 0;
        std::error_code l_error;
        for (auto l_it = std::filesystem::directory_iterator(m_scratch.install.Path("modules/temp0"), l_error);
             !l_error && l_it != std::filesystem::directory_iterator(); l_it.increment(l_error)) {
            ++l_nCount;
        }
        return l_nCount;
    }

    ScratchInstall m_scratch;
    QApplication* m_pApplication = nullptr;  // kept to the end: libFuzzer leaves through exit
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<TModule> m_pModule;
    SilentPrompter m_prompter;
    CQDBaseItemArray m_baseItems;
};

}  // namespace qdv::fuzz

// The demo installation the census is checked against, built from the repository's sources into a
// fresh folder that goes away with the object.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "qddemobuild/demobuild.h"
#include "qddemobuild/democensus.h"

namespace qdv::demobuild {

class BuiltDemo {
public:
    BuiltDemo()
    {
        char l_aTemplate[] = "/tmp/qddemocensus-XXXXXX";
        if (::mkdtemp(l_aTemplate) == nullptr) {
            return;
        }
        m_root = l_aTemplate;
        DemoBuildOptions l_options;
        l_options.target = m_root / "install";
        l_options.demo = std::filesystem::path(QDV_SOURCE_DIR) / "data" / "demo";
        l_options.rules = std::filesystem::path(QDV_SOURCE_DIR) / "data" / "rules";
        // The talk-table texts of every program, as ./run.sh and the build's own demo pass them.
        for (const char* l_pFolder : {"host", "toolset", "tools"}) {
            l_options.texts.emplace_back(std::filesystem::path(QDV_SOURCE_DIR) / "data" / l_pFolder / "dialog.txt");
        }
        l_options.compiler = QDV_SCRIPT_COMPILER;
        l_options.viewer = QDV_LUMVIEW;
        std::string l_sSummary;
        m_bBuilt = BuildDemoInstallation(l_options, m_errors, l_sSummary);
    }
    ~BuiltDemo()
    {
        std::error_code l_error;
        if (!m_root.empty()) {
            std::filesystem::remove_all(m_root, l_error);
        }
    }
    BuiltDemo(const BuiltDemo&) = delete;
    BuiltDemo& operator=(const BuiltDemo&) = delete;

    bool Built() const { return m_bBuilt; }
    std::string FirstError() const { return m_errors.empty() ? std::string() : m_errors.front(); }
    std::filesystem::path Installation() const { return m_root / "install"; }

private:
    std::filesystem::path m_root;
    bool m_bBuilt = false;
    std::vector<std::string> m_errors;
};

inline std::string CensusReport(const std::vector<CensusName>& a_names)
{
    std::string l_sReport;
    for (const CensusName& r_name : a_names) {
        l_sReport += CensusLine(r_name) + "\n";
    }
    return l_sReport;
}

}  // namespace qdv::demobuild

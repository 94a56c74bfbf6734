// A game installation of the test's own for the builder and the installer: its registry (in a
// config folder inside it), its "utils" folder as the working folder, the built stub and installer
// there on request, and a scripted prompter answering every box.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "platform/registry.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"

// Texts in the failure messages of the checks.
inline void PrintTo(const QString& a_sText, std::ostream* a_pOut)
{
    *a_pOut << '"' << a_sText.toStdString() << '"';
}

namespace qdpack_test {

inline constexpr const char* kKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";

class PackTest : public ::testing::Test {
protected:
    PackTest() : m_config("XDG_CONFIG_HOME", m_install.Path("config"))
    {
        qdv::test::EnsureQtApplication();
        m_sOldFolder = std::filesystem::current_path().string();
        m_install.MakeDir("utils");
        std::filesystem::current_path(m_install.Path("utils"));
    }
    ~PackTest() override { std::filesystem::current_path(m_sOldFolder); }

    // The installation's registry values; no language or location leaves that value out.
    void Register(std::optional<int> a_language = 0, std::optional<std::string> a_location = std::string())
    {
        if (a_language) {
            ASSERT_TRUE(qdv::registry::WriteNumber(kKey, "Language", *a_language));
        }
        if (a_location) {
            ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Location", a_location->empty() ? Root() : *a_location));
        }
    }
    const std::string& Root() const { return m_install.Root(); }
    std::string Path(const std::string& a_sRelative) const { return m_install.Path(a_sRelative); }
    QString QPath(const std::string& a_sRelative) const { return QString::fromStdString(Path(a_sRelative)); }
    std::string Put(const std::string& a_sRelative, const std::string& a_sBytes)
    {
        EXPECT_TRUE(m_install.WriteFile(a_sRelative, a_sBytes)) << a_sRelative;
        return Path(a_sRelative);
    }
    std::string Read(const std::string& a_sRelative) const { return m_install.ReadFile(a_sRelative); }
    bool Exists(const std::string& a_sRelative) const { return m_install.Exists(a_sRelative); }
    static std::string ReadPath(const std::string& a_sPath)
    {
        std::ifstream l_in(a_sPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
    }
    // The built stub and installer in "utils", as the builder finds them.
    void InstallSupport()
    {
        std::filesystem::copy_file(QDSFX_PROGRAM, Path("utils/qdsfx"), std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(QDUNPACKER_PROGRAM, Path("utils/qdunpacker"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The texts of the boxes shown so far.
    QStringList Texts() const { return m_prompter.Texts(); }
    static std::string Joined(const QStringList& a_texts) { return a_texts.join(QStringLiteral(" | ")).toStdString(); }

    qdv::test::TempInstall m_install;
    qdv::test::ScopedEnvironment m_config;
    qdv::test::ScriptedPrompter m_prompter;
    std::string m_sOldFolder;
};

}  // namespace qdpack_test

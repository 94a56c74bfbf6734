#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/tempinstall.h"

namespace registry_test {

// Sets (or, with null, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* a_pName, const char* a_pValue) : m_sName(a_pName)
    {
        if (const char* l_pOld = std::getenv(a_pName)) {
            m_sOld = l_pOld;
        }
        if (a_pValue != nullptr) {
            ::setenv(a_pName, a_pValue, 1);
        } else {
            ::unsetenv(a_pName);
        }
    }
    ~ScopedEnv()
    {
        if (m_sOld) {
            ::setenv(m_sName.c_str(), m_sOld->c_str(), 1);
        } else {
            ::unsetenv(m_sName.c_str());
        }
    }

private:
    std::string m_sName;
    std::optional<std::string> m_sOld;
};

TEST(Registry, LivesInTheUsersConfigFolder)
{
    {
        ScopedEnv l_config("XDG_CONFIG_HOME", "/cfg");
        ScopedEnv l_home("HOME", "/home/player");
        EXPECT_EQ(qdv::registry::FilePath(), "/cfg/qdv/registry.ini");
    }
    for (const char* l_pIgnored : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        ScopedEnv l_config("XDG_CONFIG_HOME", l_pIgnored);
        ScopedEnv l_home("HOME", "/home/player");
        EXPECT_EQ(qdv::registry::FilePath(), "/home/player/.config/qdv/registry.ini");
    }
    ScopedEnv l_config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv l_home("HOME", nullptr);
    EXPECT_EQ(qdv::registry::FilePath(), "");
    std::string l_sValue;
    EXPECT_FALSE(qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Version", l_sValue));
    EXPECT_FALSE(qdv::registry::KeyExists("SOFTWARE\\Ambervale\\QDV\\Quarrydeep"));
}

TEST(Registry, ReadsValuesOfKeysIgnoringCase)
{
    qdv::test::TempInstall l_install;
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Root().c_str());
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini",
                                    "[SOFTWARE\\Ambervale\\QDV]\nVersion=wrong key\n"
                                    "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nLocation=/games/qdv\nVersion=1.0\n"
                                    "Empty=\n"));
    struct Case {
        const char* key;
        const char* value;
        bool found;
        const char* expected;
    };
    const Case l_aCases[] = {
        {"SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Version", true, "1.0"},
        {"software\\AMBERVALE\\qdv\\quarrydeep", "VERSION", true, "1.0"},
        {"SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Location", true, "/games/qdv"},
        {"SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Empty", true, ""},
        {"SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "GUID", false, "untouched"},
        {"SOFTWARE\\Ambervale\\QDV\\Other", "Version", false, "untouched"},
        {"", "Version", false, "untouched"},
    };
    for (const Case& l_case : l_aCases) {
        std::string l_sValue = "untouched";
        EXPECT_EQ(qdv::registry::ReadValue(l_case.key, l_case.value, l_sValue), l_case.found) << l_case.key;
        EXPECT_EQ(l_sValue, l_case.expected) << l_case.key << " " << l_case.value;
    }
    // A key exists by its header alone, values or not; a longer or shorter name is another key.
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini", "; keys\n  [SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\n"));
    EXPECT_TRUE(qdv::registry::KeyExists("software\\ambervale\\qdv\\QUARRYDEEP"));
    EXPECT_FALSE(qdv::registry::KeyExists("SOFTWARE\\Ambervale\\QDV"));
    EXPECT_FALSE(qdv::registry::KeyExists("SOFTWARE\\Ambervale\\QDV\\Quarrydeep2"));
    EXPECT_FALSE(qdv::registry::KeyExists(""));
}

TEST(Registry, AMissingFileHasNoKeys)
{
    qdv::test::TempInstall l_install;
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Root().c_str());
    std::string l_sValue;
    EXPECT_FALSE(qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Version", l_sValue));
}

}  // namespace registry_test

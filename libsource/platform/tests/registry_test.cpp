/*
 * Checks the key and value store that qdv::registry keeps in one ini text file, qdv/registry.ini
 * under the user's config folder. The path comes from XDG_CONFIG_HOME or HOME, so the tests steer
 * it by swapping those variables through ScopedEnv, and most aim it at a fresh TempInstall folder.
 * Reading tests put file text there by hand and query it; writing tests go through WriteValue,
 * WriteNumber and DeleteValue and check the result with the read and list calls. The environment
 * belongs to the whole process, so each test has to put it back before the next one runs.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/tempinstall.h"

namespace registry_test {

// Sets (or, with null, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    // Saves the old value before changing anything, then sets or removes the variable. The
    // caller's strings need to live only for the duration of this call, since the name is copied
    // here and setenv copies both of its arguments; that is why Root().c_str() can be passed
    // directly.
    ScopedEnv(const char* a_pName, const char* a_pValue) : m_sName(a_pName)
    {
        if (const char* l_pOld = std::getenv(a_pName)) {
            // Copied at once, because the pointer getenv returns may stop being valid at the next
            // setenv or unsetenv of that name.
            m_sOld = l_pOld;
        }
        // Null and "" are different requests: null removes the variable, "" leaves it set but
        // empty.
        if (a_pValue != nullptr) {
            ::setenv(a_pName, a_pValue, 1);
        } else {
            ::unsetenv(a_pName);
        }
    }
    ~ScopedEnv()
    {
        // Puts back exactly what was found: a variable that was set but empty becomes empty again,
        // and one that was not set is removed. Nested objects for one name unwind correctly
        // because locals are destroyed in reverse order.
        if (m_sOld) {
            ::setenv(m_sName.c_str(), m_sOld->c_str(), 1);
        } else {
            ::unsetenv(m_sName.c_str());
        }
    }

private:
    std::string m_sName;
    // Empty optional means the variable did not exist, which a plain string could not tell from an
    // existing empty one.
    std::optional<std::string> m_sOld;
};

TEST(Registry, LivesInTheUsersConfigFolder)
{
    {
        ScopedEnv l_config("XDG_CONFIG_HOME", "/cfg");
        // HOME is set too, so the result shows that XDG_CONFIG_HOME wins when both are usable.
        ScopedEnv l_home("HOME", "/home/player");
        EXPECT_EQ(qdv::registry::FilePath(), "/cfg/qdv/registry.ini");
    }
    // Unset, empty and relative values all fall back to .config under HOME. The XDG rules ask for
    // an absolute path, so "relative/cfg" counts as no setting. The cast gives the list one
    // element type, since nullptr alone is not a const char*.
    for (const char* l_pIgnored : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        ScopedEnv l_config("XDG_CONFIG_HOME", l_pIgnored);
        ScopedEnv l_home("HOME", "/home/player");
        EXPECT_EQ(qdv::registry::FilePath(), "/home/player/.config/qdv/registry.ini");
    }
    ScopedEnv l_config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv l_home("HOME", nullptr);
    // With neither variable there is no place for the file. The path is then empty, and lookups
    // answer false instead of failing harder.
    EXPECT_EQ(qdv::registry::FilePath(), "");
    std::string l_sValue;
    EXPECT_FALSE(qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Version", l_sValue));
    EXPECT_FALSE(qdv::registry::KeyExists("SOFTWARE\\Ambervale\\QDV\\Quarrydeep"));
}

TEST(Registry, ReadsValuesOfKeysIgnoringCase)
{
    qdv::test::TempInstall l_install;
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Root().c_str());
    // The parent key carries a Version of its own, so a lookup that matched only the start of the
    // key name would return "wrong key" instead of "1.0".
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
        // The seed shows whether the output was written. A miss has to leave "untouched" in place,
        // while the value Empty is found and replaces the seed with "".
        std::string l_sValue = "untouched";
        EXPECT_EQ(qdv::registry::ReadValue(l_case.key, l_case.value, l_sValue), l_case.found) << l_case.key;
        EXPECT_EQ(l_sValue, l_case.expected) << l_case.key << " " << l_case.value;
    }
    // A key exists by its header alone, values or not; a longer or shorter name is another key.
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini", "; keys\n  [SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\n"));
    // The header in the rewritten file is indented and follows a comment line, and it still
    // counts. The file changed between two calls in one process, so lookups have to see its
    // current text.
    EXPECT_TRUE(qdv::registry::KeyExists("software\\ambervale\\qdv\\QUARRYDEEP"));
    // This key had its own header in the first file but has none now. A deeper key does not make
    // its parent exist for KeyExists.
    EXPECT_FALSE(qdv::registry::KeyExists("SOFTWARE\\Ambervale\\QDV"));
    EXPECT_FALSE(qdv::registry::KeyExists("SOFTWARE\\Ambervale\\QDV\\Quarrydeep2"));
    EXPECT_FALSE(qdv::registry::KeyExists(""));
}

TEST(Registry, AMissingFileHasNoKeys)
{
    // The folder exists but holds no qdv/registry.ini, so the lookup has to treat a file it cannot
    // open as one without keys.
    qdv::test::TempInstall l_install;
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Root().c_str());
    std::string l_sValue;
    EXPECT_FALSE(qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Version", l_sValue));
}

constexpr const char* kKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";

TEST(RegistryWrite, CreatesTheFileItsFolderAndTheKeyOnTheFirstWrite)
{
    qdv::test::TempInstall l_install;
    // The test never makes the folder "config", so the first write has to create both it and the
    // qdv folder inside.
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Path("config").c_str());
    EXPECT_FALSE(qdv::registry::KeyExists(kKey));
    ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Location", "/games/qdv"));
    EXPECT_TRUE(qdv::registry::KeyExists(kKey));
    std::string l_sValue;
    ASSERT_TRUE(qdv::registry::ReadValue("software\\ambervale\\qdv\\quarrydeep", "LOCATION", l_sValue));
    EXPECT_EQ(l_sValue, "/games/qdv");
    // A second write replaces the value in place.
    ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Location", "/other"));
    // Still one entry after two writes: appending a second Location line would give 2.
    ASSERT_EQ(qdv::registry::ListValues(kKey).size(), 1u);
    EXPECT_EQ(qdv::registry::ListValues(kKey)[0].sText, "/other");
    // What the file cannot hold is refused and leaves it as it was.
    EXPECT_FALSE(qdv::registry::WriteValue(kKey, "Bad", "two\nlines"));
    // A line splits at its first '=', so name "A=B" with text "x" would be stored as A=B=x and
    // come back as name A with text "B=x".
    EXPECT_FALSE(qdv::registry::WriteValue(kKey, "A=B", "x"));
    EXPECT_FALSE(qdv::registry::WriteValue(kKey, "", "x"));
    EXPECT_EQ(qdv::registry::ListValues(kKey).size(), 1u);
}

TEST(RegistryWrite, ANumberKeepsItsTypeAndATextThatLooksLikeOneStaysAText)
{
    qdv::test::TempInstall l_install;
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Root().c_str());
    struct Case {
        const char* name;
        int32_t number;
    };
    // Covers zero, a negative number and both ends of int32_t. The minimum is spelt as a
    // subtraction because 2147483648 does not fit an int, and the minus sign would be applied only
    // afterwards.
    for (const Case& l_case : {Case{"Zero", 0}, Case{"Language", 131}, Case{"Minus", -1}, Case{"Max", 2147483647},
                               Case{"Min", -2147483647 - 1}}) {
        ASSERT_TRUE(qdv::registry::WriteNumber(kKey, l_case.name, l_case.number)) << l_case.name;
        // 12345 is none of the cases, so a read that reports success without storing anything is
        // caught.
        int32_t l_nRead = 12345;
        ASSERT_TRUE(qdv::registry::ReadNumber(kKey, l_case.name, l_nRead)) << l_case.name;
        EXPECT_EQ(l_nRead, l_case.number) << l_case.name;
        std::string l_sText;
        // A number can also be read as text and then comes out in plain decimal, for example "-1".
        ASSERT_TRUE(qdv::registry::ReadValue(kKey, l_case.name, l_sText));
        EXPECT_EQ(l_sText, std::to_string(l_case.number));
    }
    // Texts that would read back as something else keep their exact text and their type.
    for (const char* l_pText : {"dword:00000005", "  padded ", "\"quoted\"", "'single'", "", "1.00"}) {
        // Each round overwrites the same name, which held a different text before, so quoting left
        // from one round would show in the next.
        ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Text", l_pText)) << l_pText;
        std::string l_sText;
        ASSERT_TRUE(qdv::registry::ReadValue(kKey, "Text", l_sText));
        EXPECT_EQ(l_sText, l_pText);
        int32_t l_nNumber = 0;
        EXPECT_FALSE(qdv::registry::ReadNumber(kKey, "Text", l_nNumber)) << l_pText;
    }
    int32_t l_nNumber = 0;
    EXPECT_FALSE(qdv::registry::ReadNumber(kKey, "Missing", l_nNumber));
}

TEST(RegistryWrite, DeleteValueRemovesOneValueAndListValuesKeepsFileOrder)
{
    qdv::test::TempInstall l_install;
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Root().c_str());
    // The file uses CRLF line ends and has a value named GUID under another key, so the edits
    // below can show that they leave foreign lines alone.
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini", "; the installation\r\n[Other]\r\nGUID=elsewhere\r\n[" +
                                                            std::string(kKey) + "]\r\nVersion=1.69\r\n"));
    ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Location", "/games/qdv"));
    ASSERT_TRUE(qdv::registry::WriteNumber(kKey, "Language", 5));
    ASSERT_TRUE(qdv::registry::WriteValue(kKey, "GUID", "{0}"));
    const std::vector<qdv::registry::Value> l_values = qdv::registry::ListValues(kKey);
    ASSERT_EQ(l_values.size(), 4u);
    // Version was already in the file; the other three follow in the order they were written.
    // Language, at index 2, is the one number among them.
    const char* l_aNames[] = {"Version", "Location", "Language", "GUID"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l_values[i].sName, l_aNames[i]);
        EXPECT_EQ(l_values[i].type, i == 2 ? qdv::registry::ValueType::kNumber : qdv::registry::ValueType::kText);
    }
    EXPECT_EQ(l_values[2].nNumber, 5);
    EXPECT_EQ(l_values[0].sText, "1.69");

    ASSERT_TRUE(qdv::registry::DeleteValue(kKey, "location"));
    // Deleting a name that is not there counts as success.
    ASSERT_TRUE(qdv::registry::DeleteValue(kKey, "NeverThere"));
    std::string l_sValue;
    EXPECT_FALSE(qdv::registry::ReadValue(kKey, "Location", l_sValue));
    EXPECT_EQ(qdv::registry::ListValues(kKey).size(), 3u);
    // The other key's value of the same name and the file's comment stay.
    ASSERT_TRUE(qdv::registry::DeleteValue(kKey, "GUID"));
    EXPECT_TRUE(qdv::registry::ReadValue("Other", "GUID", l_sValue));
    EXPECT_EQ(l_sValue, "elsewhere");
    // rfind with position 0 tries just the start of the text, so 0 means "begins with". The first
    // lines must survive byte for byte, CRLF included.
    EXPECT_EQ(l_install.ReadFile("qdv/registry.ini").rfind("; the installation\r\n[Other]\r\n", 0), 0u);
    EXPECT_TRUE(qdv::registry::ListValues("Missing").empty());
}

TEST(Registry, ListSubkeysGivesTheDirectChildrenOnce)
{
    qdv::test::TempInstall l_install;
    ScopedEnv l_config("XDG_CONFIG_HOME", l_install.Root().c_str());
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini",
                                    "[Enum\\PCI\\VEN_1\\Inst_A]\nClass=Display\n"
                                    "[Enum\\PCI]\n"
                                    "[enum\\pci\\VEN_2]\n"
                                    "[ENUM\\PCI\\ven_1\\Inst_B]\n"
                                    "[Enum\\PCIX\\VEN_3]\n"));
    // VEN_1 has no header of its own and is known only through its two children, whose spellings
    // merge into the first one seen. PCIX shares the leading letters but is not below PCI.
    EXPECT_EQ(qdv::registry::ListSubkeys("Enum\\PCI"), (std::vector<std::string>{"VEN_1", "VEN_2"}));
    // A trailing backslash on the asked name makes no difference.
    EXPECT_EQ(qdv::registry::ListSubkeys("enum\\pci\\"), (std::vector<std::string>{"VEN_1", "VEN_2"}));
    EXPECT_EQ(qdv::registry::ListSubkeys("Enum\\PCI\\VEN_1"), (std::vector<std::string>{"Inst_A", "Inst_B"}));
    EXPECT_TRUE(qdv::registry::ListSubkeys("Enum\\PCI\\VEN_2").empty());
    // The empty name lists nothing, even though Enum stands at the top level.
    EXPECT_TRUE(qdv::registry::ListSubkeys("").empty());
}

}  // namespace registry_test


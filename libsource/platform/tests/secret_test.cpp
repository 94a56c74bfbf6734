/*
 * Checks that qdv::secret turns a text into a prefixed, encrypted form and back, using a key file
 * in the user's config folder. Protect makes the key on first use; Reveal tells protected, plain
 * and unreadable texts apart by its return value. The fixture gives each test its own config home,
 * so each starts without a key and a real user's key is not touched.
 */
#include "platform/secret.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "testsupport/scopedconfighome.h"
#include "testsupport/tempinstall.h"

namespace {

using qdv::secret::Revealed;

class SecretTest : public ::testing::Test {
protected:
    qdv::test::TempInstall m_install;
    // Must stay below m_install: members are initialised in order of declaration, and this one
    // needs the folder's path.
    qdv::test::ScopedConfigHome m_home{m_install.Path("config")};

    std::string KeyPath() const { return m_install.Path("config/qdv/secret.key"); }
};

TEST_F(SecretTest, AProtectedValueRevealsAndHidesItsText)
{
    std::string l_sText;
    ASSERT_TRUE(qdv::secret::Protect("hunter2", l_sText));
    EXPECT_TRUE(qdv::secret::IsProtected(l_sText));
    EXPECT_EQ(l_sText.rfind("qdvsecret1:", 0), 0u);
    EXPECT_EQ(l_sText.find("hunter2"), std::string::npos);
    std::string l_sAgain;
    ASSERT_TRUE(qdv::secret::Protect("hunter2", l_sAgain));
    EXPECT_NE(l_sText, l_sAgain) << "every protection takes a fresh nonce";

    std::string l_sValue;
    EXPECT_EQ(qdv::secret::Reveal(l_sText, l_sValue), Revealed::kProtected);
    EXPECT_EQ(l_sValue, "hunter2");
    // A text without the prefix is handed back unchanged, so values stored before protection still
    // read.
    EXPECT_EQ(qdv::secret::Reveal("plain old", l_sValue), Revealed::kPlain);
    EXPECT_EQ(l_sValue, "plain old");
}

TEST_F(SecretTest, TheKeyFileIsTheOwnersOnly)
{
    std::string l_sText;
    ASSERT_TRUE(qdv::secret::Protect("x", l_sText));
    EXPECT_EQ(qdv::secret::KeyFilePath(), KeyPath());
    struct stat l_info;
    ASSERT_EQ(::stat(KeyPath().c_str(), &l_info), 0);
    EXPECT_EQ(l_info.st_mode & 0777, 0600u);
    // The file is exactly the 32 key bytes, with no header or line end.
    EXPECT_EQ(l_info.st_size, 32);
    ASSERT_EQ(::stat(m_install.Path("config/qdv").c_str(), &l_info), 0);
    EXPECT_EQ(l_info.st_mode & 0777, 0700u);
}

TEST_F(SecretTest, ATextThatDoesNotOpenRevealsNothing)
{
    std::string l_sText;
    ASSERT_TRUE(qdv::secret::Protect("hunter2", l_sText));
    std::string l_sFlipped = l_sText;
    // Swaps in another valid base64 letter, so the text still decodes and the change must be
    // caught when it is opened. The third character from the end is never '=' padding, which takes
    // two places at most.
    l_sFlipped[l_sFlipped.size() - 3] = l_sFlipped[l_sFlipped.size() - 3] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string stored;
    };
    const Case l_aCases[] = {
        {"changed", l_sFlipped},
        {"cut short", l_sText.substr(0, 20)},
        {"prefix alone", "qdvsecret1:"},
        {"not base64", "qdvsecret1:%%%%"},
        {"huge", "qdvsecret1:" + std::string(10000, 'A')},
    };
    for (const Case& l_case : l_aCases) {
        // The seed shows that a failed Reveal clears the output instead of leaving an old value
        // there.
        std::string l_sValue = "left";
        EXPECT_EQ(qdv::secret::Reveal(l_case.stored, l_sValue), Revealed::kFailed) << l_case.name;
        EXPECT_EQ(l_sValue, "") << l_case.name;
    }
    // Another user's key: the same text no longer opens.
    qdv::test::ScopedConfigHome l_other(m_install.Path("other"));
    std::string l_sOther;
    // Makes a key in the second home, so the Reveal below fails on a wrong key and not on a
    // missing one.
    ASSERT_TRUE(qdv::secret::Protect("y", l_sOther));
    std::string l_sValue;
    EXPECT_EQ(qdv::secret::Reveal(l_sText, l_sValue), Revealed::kFailed);
}

TEST_F(SecretTest, ADamagedKeyFileIsNotReplaced)
{
    // 5 bytes where 32 are expected.
    ASSERT_TRUE(m_install.WriteFile("config/qdv/secret.key", "short"));
    std::string l_sText;
    std::string l_sError;
    EXPECT_FALSE(qdv::secret::Protect("x", l_sText, &l_sError));
    EXPECT_FALSE(l_sError.empty());
    EXPECT_EQ(m_install.ReadFile("config/qdv/secret.key"), "short") << "the values it protected stay readable to a mended key";
}

TEST_F(SecretTest, PrivateFilesAreMadeOnceWithOwnerModes)
{
    const std::string l_sPath = m_install.Path("qdvplayer.ini");
    ASSERT_TRUE(qdv::secret::CreatePrivateFile(l_sPath));
    struct stat l_info;
    ASSERT_EQ(::stat(l_sPath.c_str(), &l_info), 0);
    EXPECT_EQ(l_info.st_mode & 0777, 0600u);
    ASSERT_TRUE(m_install.WriteFile("kept.ini", "[A]\nB=1\n"));
    // An existing file counts as success and keeps its content.
    EXPECT_TRUE(qdv::secret::CreatePrivateFile(m_install.Path("kept.ini")));
    EXPECT_EQ(m_install.ReadFile("kept.ini"), "[A]\nB=1\n");
    EXPECT_FALSE(qdv::secret::CreatePrivateFile(m_install.Path("no/such/folder/x.ini")));
}

}  // namespace

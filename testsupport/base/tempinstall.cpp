/*
 * Creates a uniquely named temporary folder, makes it the install folder while the object lives,
 * and restores the former setting on destruction. The file helpers resolve their relative names
 * against that folder.
 */
#include "testsupport/tempinstall.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/path.h"

namespace qdv::test {

namespace fs = std::filesystem;

TempInstall::TempInstall()
{
    std::string l_sTemplate = (fs::temp_directory_path() / "qdvtest-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer; on failure the root
    // becomes empty.
    char* l_pMade = ::mkdtemp(l_sTemplate.data());
    m_sRoot = l_pMade ? l_pMade : "";
    m_sPreviousInstall = qdv::path::GetInstallFolder();
    qdv::path::SetInstallFolder(m_sRoot);
}

TempInstall::~TempInstall()
{
    qdv::path::SetInstallFolder(m_sPreviousInstall);
    std::error_code l_error;
    // An empty root means no folder was made, so nothing is deleted.
    if (!m_sRoot.empty()) {
        fs::remove_all(m_sRoot, l_error);
    }
}

std::string TempInstall::Path(std::string_view a_sRelative) const
{
    return (fs::path(m_sRoot) / a_sRelative).string();
}

bool TempInstall::WriteFile(std::string_view a_sRelative, std::string_view a_sContent) const
{
    fs::path l_path = fs::path(m_sRoot) / a_sRelative;
    std::error_code l_error;
    fs::create_directories(l_path.parent_path(), l_error);
    std::ofstream l_out(l_path, std::ios::binary | std::ios::trunc);
    l_out.write(a_sContent.data(), static_cast<std::streamsize>(a_sContent.size()));
    // Closing flushes before the state is tested, so a late write error also returns false.
    l_out.close();
    return static_cast<bool>(l_out);
}

std::string TempInstall::ReadFile(std::string_view a_sRelative) const
{
    std::ifstream l_in(fs::path(m_sRoot) / a_sRelative, std::ios::binary);
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

bool TempInstall::Exists(std::string_view a_sRelative) const
{
    return fs::exists(fs::path(m_sRoot) / a_sRelative);
}

bool TempInstall::MakeDir(std::string_view a_sRelative) const
{
    std::error_code l_error;
    fs::create_directories(fs::path(m_sRoot) / a_sRelative, l_error);
    // create_directories returns false for a folder that already exists, so the error code
    // decides.
    return !l_error;
}

}  // namespace qdv::test

// A temporary installation folder for tests: created empty, made the installation folder that
// ".\" stands for, and removed with everything in it when the object goes away.
#pragma once

#include <string>
#include <string_view>

namespace qdv::test {

class TempInstall {
public:
    TempInstall();
    ~TempInstall();
    TempInstall(const TempInstall&) = delete;
    TempInstall& operator=(const TempInstall&) = delete;

    const std::string& Root() const { return m_sRoot; }
    // Linux path of a file below the root ("logs/x.txt").
    std::string Path(std::string_view a_sRelative) const;
    // Writes a file below the root (creating its folders); false on any failure.
    bool WriteFile(std::string_view a_sRelative, std::string_view a_sContent) const;
    // Reads a whole file below the root; empty when it does not exist.
    std::string ReadFile(std::string_view a_sRelative) const;
    bool Exists(std::string_view a_sRelative) const;
    bool MakeDir(std::string_view a_sRelative) const;

private:
    std::string m_sRoot;
    std::string m_sPreviousInstall;
};

}  // namespace qdv::test

// Points $XDG_CONFIG_HOME at a folder of the test for the object's lifetime, so that per-user
// files (the key of the protected settings values) are made there and never in the real home.
#pragma once

#include <cstdlib>
#include <string>

namespace qdv::test {

class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const std::string& a_sFolder)
    {
        const char* l_pOld = std::getenv("XDG_CONFIG_HOME");
        m_bHadOld = l_pOld != nullptr;
        if (m_bHadOld) {
            m_sOld = l_pOld;
        }
        ::setenv("XDG_CONFIG_HOME", a_sFolder.c_str(), 1);
    }
    ~ScopedConfigHome()
    {
        if (m_bHadOld) {
            ::setenv("XDG_CONFIG_HOME", m_sOld.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

private:
    bool m_bHadOld = false;
    std::string m_sOld;
};

}  // namespace qdv::test

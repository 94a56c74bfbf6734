// Sets a variable of this process's environment (which child processes inherit) for the object's
// lifetime, and puts back what was there before, or nothing.
#pragma once

#include <cstdlib>
#include <string>

namespace qdv::test {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* a_pName, const std::string& a_sValue) : m_sName(a_pName)
    {
        const char* l_pOld = std::getenv(a_pName);
        m_bHadOld = l_pOld != nullptr;
        if (m_bHadOld) {
            m_sOld = l_pOld;
        }
        ::setenv(a_pName, a_sValue.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_bHadOld) {
            ::setenv(m_sName.c_str(), m_sOld.c_str(), 1);
        } else {
            ::unsetenv(m_sName.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_sName;
    bool m_bHadOld = false;
    std::string m_sOld;
};

}  // namespace qdv::test

// Points $XDG_CONFIG_HOME at a folder of the test for the object's lifetime, so that per-user
// files (the key of the protected settings values) are made there and never in the real home.
#pragma once

#include <string>

#include "testsupport/scopedenvironment.h"

namespace qdv::test {

class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const std::string& a_sFolder) : m_home("XDG_CONFIG_HOME", a_sFolder) {}

private:
    ScopedEnvironment m_home;
};

}  // namespace qdv::test

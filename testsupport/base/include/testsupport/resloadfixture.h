// Set-up of the tests of resource classes that parse files: fixtures are written as loose files
// into the override folder and demanded through a holder of the class under test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testsupport/resfixture.h"

namespace qdv::test {

template <class T, uint16_t TYPE>
class CTypedHolder : public CResHelper<T, TYPE> {
};

class ResLoadFixture : public ResFixture {
protected:
    void TearDown() override
    {
        for (CRes* l_pRes : m_demanded) {
            l_pRes->Release();
        }
        m_demanded.clear();
        ResFixture::TearDown();
    }

    // Writes override/<file> (name with extension) and makes the folder's table see it.
    void Put(const std::string& a_sFile, const std::string& a_bytes)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sFile, a_bytes));
        if (m_bAdded) {
            ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
        } else {
            ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
            m_bAdded = true;
        }
    }

    // The object of (name, TYPE), held until the end of the test.
    template <class T, uint16_t TYPE>
    T* Attach(const char* a_pName)
    {
        auto l_pHolder = std::make_shared<CTypedHolder<T, TYPE>>();
        l_pHolder->SetResRef(CResRef(a_pName));
        m_holders.push_back(l_pHolder);
        return l_pHolder->m_pRes;
    }

    // The object with its data demanded until the end of the test; null when the demand fails.
    template <class T, uint16_t TYPE>
    T* Load(const char* a_pName)
    {
        T* l_pRes = Attach<T, TYPE>(a_pName);
        if (l_pRes == nullptr || l_pRes->Demand() == nullptr) {
            return nullptr;
        }
        m_demanded.push_back(l_pRes);
        return l_pRes;
    }

    bool m_bAdded = false;
    std::vector<CRes*> m_demanded;
};

}  // namespace qdv::test

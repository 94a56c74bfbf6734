// Shared set-up of the resource-system tests: a temporary installation with the standard aliases,
// an open debug log, a resource manager published through g_pTavResMan, and writers for small KEY,
// BIF and archive fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

constexpr uint16_t kType2da = 2017;
constexpr uint16_t kTypeTxt = 10;
constexpr uint16_t kTypeNcs = 2010;

// A resource class that counts its parse and release steps and can refuse its data.
class CResTest : public CRes {
public:
    ~CResTest() override { ++s_nDestroyed; }
    int OnResourceParse() override
    {
        ++m_nParses;
        return m_bRefuse ? 0 : 1;
    }
    int OnResourceRelease() override
    {
        ++m_nReleases;
        return 1;
    }
    std::string Text() const
    {
        return m_pResource != nullptr ? std::string(static_cast<const char*>(m_pResource), m_nSize) : std::string();
    }

    int m_nParses = 0;
    int m_nReleases = 0;
    bool m_bRefuse = false;
    static inline int s_nDestroyed = 0;
};

template <uint16_t TYPE>
class CTestHolder : public CResHelper<CResTest, TYPE> {
};

struct FixtureRes {
    std::string m_sName;
    uint16_t m_nType;
    std::string m_bytes;
};

class ResFixture : public ::testing::Test {
protected:
    static constexpr int64_t kTotalMemory = int64_t{8} << 30;  // 8 GiB: a budget of 1 GiB

    explicit ResFixture(int64_t a_nTotal = kTotalMemory) : m_nTotal(a_nTotal) {}

    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        m_pResMan = std::make_unique<CTavResMan>(m_nTotal);
        g_pTavResMan = m_pResMan.get();
    }

    void TearDown() override
    {
        m_holders.clear();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    CTavResMan& ResMan() { return *m_pResMan; }

    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // A BIF at data/<bif>.bif with the resources, and a KEY file <key>.key that lists it.
    void WriteKeySet(const std::string& a_sKey, const std::string& a_sBif, const std::vector<FixtureRes>& a_res)
    {
        BifWriter l_bif;
        KeyWriter l_key;
        std::vector<uint32_t> l_indices;
        for (const FixtureRes& l_res : a_res) {
            l_indices.push_back(l_bif.Add(l_res.m_nType, l_res.m_bytes));
        }
        const std::string l_bifBytes = l_bif.Build();
        const uint32_t l_nBif = l_key.AddBif("data\\" + a_sBif + ".bif", static_cast<uint32_t>(l_bifBytes.size()));
        for (size_t i = 0; i < a_res.size(); ++i) {
            l_key.AddKey(a_res[i].m_sName, a_res[i].m_nType, l_nBif, l_indices[i]);
        }
        ASSERT_TRUE(m_install.WriteFile("data/" + a_sBif + ".bif", l_bifBytes));
        ASSERT_TRUE(m_install.WriteFile(a_sKey + ".key", l_key.Build()));
    }

    // An archive at <path> (with its extension) holding the resources.
    void WriteArchive(const std::string& a_sPath, const std::vector<FixtureRes>& a_res, const char* a_pType = "HAK ",
                      const char* a_pVersion = "V1.0")
    {
        ErfWriter l_erf(a_pType, a_pVersion);
        for (const FixtureRes& l_res : a_res) {
            l_erf.Add(l_res.m_sName, l_res.m_nType, l_res.m_bytes);
        }
        ASSERT_TRUE(m_install.WriteFile(a_sPath, l_erf.Build()));
    }

    // A holder of (name, TYPE) that lives until the end of the test (or until Drop).
    template <uint16_t TYPE = kType2da>
    CResTest* Hold(const char* a_pName, int a_bRequest = 0)
    {
        auto l_pHolder = std::make_unique<CTestHolder<TYPE>>();
        l_pHolder->SetResRef(CResRef(a_pName), a_bRequest);
        CResTest* l_pRes = l_pHolder->m_pRes;
        m_holders.push_back(std::move(l_pHolder));
        return l_pRes;
    }

    std::string Demanded(CRes* a_pRes)
    {
        if (a_pRes == nullptr || a_pRes->Demand() == nullptr) {
            return "<null>";
        }
        std::string l_text(static_cast<const char*>(a_pRes->GetData()), a_pRes->GetSize());
        a_pRes->Release();
        return l_text;
    }

    TempInstall m_install;
    CTavBase m_base;
    int64_t m_nTotal;
    std::unique_ptr<CTavResMan> m_pResMan;
    // Holders of any type, destroyed before the manager.
    std::vector<std::shared_ptr<void>> m_holders;
};

}  // namespace qdv::test

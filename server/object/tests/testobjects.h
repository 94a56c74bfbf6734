// Shared helpers of the server object tests: a plain server object, and GFF round trips.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "serverobject/qdsobject.h"
#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// An object without kind behaviour; not registered unless asked.
class PlainObject : public CQDSObject {
public:
    explicit PlainObject(uint8_t a_nType = QD_OBJECT_TYPE_PLACEABLE, uint32_t a_nId = QD_OBJECT_INVALID,
                         int a_bRegister = 0, int a_nCounter = 0)
        : CQDSObject(a_nType, a_nId, a_nCounter, a_bRegister)
    {
    }
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
};

// A GFF being written, and the same file read back from its bytes as untrusted input.
class GffRoundTrip {
public:
    GffRoundTrip() { EXPECT_EQ(m_written.CreateGFFFile(&m_writeRoot, "GFF ", "V3.2"), 1); }

    CResGFF* Writer() { return &m_written; }
    CResGFFStructRef* WriteRoot() { return &m_writeRoot; }

    // Writes the file and loads its bytes; the root of the loaded file is ReadRoot().
    CResGFF* Read()
    {
        EXPECT_EQ(m_written.WriteGFFToPath(m_install.Path("state.gff").c_str()), 1);
        const std::string l_bytes = m_install.ReadFile("state.gff");
        m_pRead = std::make_unique<CResGFF>();
        EXPECT_EQ(m_pRead->LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
        EXPECT_EQ(m_pRead->GetTopLevelStruct(&m_readRoot), 1);
        return m_pRead.get();
    }
    CResGFFStructRef* ReadRoot() { return &m_readRoot; }

private:
    TempInstall m_install;
    CResGFF m_written;
    CResGFFStructRef m_writeRoot;
    std::unique_ptr<CResGFF> m_pRead;
    CResGFFStructRef m_readRoot;
};

}  // namespace qdv::test

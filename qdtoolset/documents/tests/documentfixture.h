// Shared set-up of the module document tests: the toolset fixture without its open module, a
// fixed wall clock, a talk table whose entry n reads "#n" (with the formats the module code fills
// in), and builders of module.ifo files and module archives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/walltime.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbytereader.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace moduledocument_test {

// 2026-03-04 05:06:07 UTC.
inline int64_t FixedNow()
{
    return 1772600767;
}

using TIfoFields = std::function<void(CResGFF&, CResGFFStructRef*)>;

// A module.ifo with the fields the callback writes.
inline std::string BuildIfo(const TIfoFields& a_fields, const char* a_pType = "IFO ")
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString(a_pType), CTavString("V3.2"));
    if (a_fields) {
        a_fields(l_gff, &l_top);
    }
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return std::string(l_bytes.begin(), l_bytes.end());
}

inline uint32_t LE32(const std::string& a_bytes, size_t a_nOffset)
{
    uint32_t l_nValue = 0;
    for (int i = 3; i >= 0; --i) {
        l_nValue = (l_nValue << 8) | static_cast<uint8_t>(a_bytes.at(a_nOffset + static_cast<size_t>(i)));
    }
    return l_nValue;
}

class DocumentFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        qdv::walltime::SetSource(&FixedNow);
        m_nOldExpansions = InstalledExpansions;
        InstalledExpansions = 0;
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(
                              90000, {{66723, "Expansion %d"}, {83609, "Needs:\n%s"}, {67052, "Raise it?"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // The fixture's module is replaced by one that each test opens itself; its folder goes.
        m_pModule = std::make_unique<TModule>();
        // temp0 stays as a folder an earlier run left: modules open into temp1.
        ASSERT_TRUE(m_install.MakeDir(kWorkFolder));
        ASSERT_TRUE(m_install.MakeDir("hak"));
        ASSERT_TRUE(m_install.MakeDir("tlk"));
    }
    void TearDown() override
    {
        m_pModule.reset();
        m_pTalk.reset();
        InstalledExpansions = m_nOldExpansions;
        qdv::walltime::SetSource(nullptr);
        qdv::test::ToolsetFixture::TearDown();
    }

    // A module archive with a module.ifo of those fields and further entries, at "modules/<name>".
    std::string WriteArchive(const std::string& a_sName, const TIfoFields& a_fields,
                             const std::vector<std::pair<std::string, uint16_t>>& a_entries = {})
    {
        qdv::test::ErfWriter l_writer("MOD ", "V1.0");
        l_writer.Add("module", 2014, BuildIfo(a_fields));
        for (const auto& l_entry : a_entries) {
            l_writer.Add(l_entry.first, l_entry.second, "data of " + l_entry.first);
        }
        EXPECT_TRUE(m_install.WriteFile("modules/" + a_sName, l_writer.Build()));
        return m_install.Path("modules/" + a_sName);
    }

    int32_t OpenModule(const std::string& a_sPath) { return m_pModule->Open(CTavString(a_sPath.c_str())); }

    // The work folder's Linux path.
    std::string WorkFolder() const { return qdv::path::ToNative(m_pModule->WorkFolder.CStr()); }

    std::unique_ptr<CTlkTable> m_pTalk;
    uint16_t m_nOldExpansions = 0;
};

}  // namespace moduledocument_test

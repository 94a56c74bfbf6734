// Shared set-up of the texture resource tests: resources written as loose files into the override
// folder, which the resource manager reads as a directory table.
#pragma once

#include <string>

#include "testsupport/resfixture.h"
#include "testsupport/bytes.h"

namespace qdv::test {

class TextureFixture : public ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        ASSERT_TRUE(m_install.MakeDir("override"));
        ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    }

    // Writes override/<name> and lets the directory table see it.
    void WriteLoose(const std::string& a_sFileName, const std::string& a_bytes)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sFileName, a_bytes));
        ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    }

    // A header of 32-bit little-endian values followed by the given bytes.
    static std::string Header(std::initializer_list<uint32_t> a_values, const std::string& a_rest = std::string())
    {
        std::string l_bytes;
        for (uint32_t l_nValue : a_values) {
            AppendU32(l_bytes, l_nValue);
        }
        return l_bytes + a_rest;
    }
};

}  // namespace qdv::test

// Shared set-up of the engine interface tests: a temporary installation with the standard
// aliases, a resource manager published through g_pTavResMan, and writers of small texture,
// model and archive fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/bytes.h"
#include "testsupport/erfwriter.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/tempinstall.h"

namespace lumarin_test {

// One resource to be packed by WriteKeySet or WriteErf: its name, numeric type and raw contents.
struct Res {
    std::string m_sName;
    uint16_t m_nType;
    std::string m_bytes;
};

// An uncompressed targa of the bits per pixel; pixel bytes count up from a_nFirst.
inline std::string Tga(int a_nWidth, int a_nHeight, int a_nBits, int a_nFirst = 1, const std::string& a_extra = "")
{
    std::string l_bytes(18, '\0');
    // Targa image type 3 is uncompressed greyscale and 2 uncompressed true colour. Width, height
    // and depth sit at offsets 12, 14 and 16 of the 18-byte header.
    l_bytes[2] = a_nBits == 8 ? 3 : 2;
    qdv::test::PutU16(l_bytes, 12, static_cast<uint16_t>(a_nWidth));
    qdv::test::PutU16(l_bytes, 14, static_cast<uint16_t>(a_nHeight));
    l_bytes[16] = static_cast<char>(a_nBits);
    const int l_nBytes = a_nWidth * a_nHeight * (a_nBits / 8);
    for (int i = 0; i < l_nBytes; ++i) {
        // The cast keeps the low byte, so long images wrap past 255. A 2 x 2 image of 24 bits gets
        // the bytes 1 to 12.
        l_bytes.push_back(static_cast<char>(a_nFirst + i));
    }
    return l_bytes + a_extra;
}

// A header of 32-bit little-endian values followed by the bytes.
inline std::string Values(std::initializer_list<uint32_t> a_values, const std::string& a_rest = "")
{
    std::string l_bytes;
    for (uint32_t l_nValue : a_values) {
        qdv::test::AppendU32(l_bytes, l_nValue);
    }
    return l_bytes + a_rest;
}

inline std::string Dds(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nDepth, char a_cFill = 'd')
{
    // Sizes round up to whole 4 x 4 blocks, of 8 bytes at depth 3 and 16 otherwise. A 5 x 4 image
    // at depth 4 has two blocks, so 32 bytes follow the 20-byte header.
    const size_t l_nBlocks = size_t((a_nWidth + 3) / 4) * ((a_nHeight + 3) / 4);
    return Values({a_nWidth, a_nHeight, a_nDepth, 444, 555}, std::string(l_nBlocks * (a_nDepth == 3 ? 8 : 16), a_cFill));
}

inline std::string FourPC(uint32_t a_nWidth, uint32_t a_nHeight)
{
    return Values({a_nWidth, a_nHeight, 33, 44}, std::string(a_nWidth * a_nHeight * 2, 'q'));
}

inline std::string Plt(uint32_t a_nWidth, uint32_t a_nHeight)
{
    // Width and height land at offsets 16 and 20, and two bytes per pixel follow the 24-byte
    // header.
    return "PLT " + Values({0, 77, 0, a_nWidth, a_nHeight}, std::string(a_nWidth * a_nHeight * 2, 'L'));
}

inline uint16_t TagType(const uint8_t* a_pTag) { return static_cast<uint16_t>(a_pTag[0] | (a_pTag[1] << 8)); }

// The handle starts at byte 2, straight after the type, so it is built byte by byte rather than
// read as an unaligned integer. Bytes 05 00 01 02 00 00 give type 5 and handle 513.
inline uint32_t TagHandle(const uint8_t* a_pTag)
{
    return uint32_t{a_pTag[2]} | (uint32_t{a_pTag[3]} << 8) | (uint32_t{a_pTag[4]} << 16) | (uint32_t{a_pTag[5]} << 24);
}

class LumarinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        // The int64_t matters: 8 << 30 does not fit in a 32-bit int.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        ASSERT_TRUE(m_install.MakeDir("override"));
    }

    void TearDown() override
    {
        // The resource manager is destroyed while both globals are still set, so its destructor
        // may use them. They are cleared afterwards because the objects end with the test.
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    CTavResMan& ResMan() { return *m_pResMan; }

    // Loose files in the override folder, seen as a directory table.
    void WriteOverride(const std::vector<std::pair<std::string, std::string>>& a_files)
    {
        // The files are written before the directory is added, so they are there when it is read.
        // A failed ASSERT leaves this helper but not the calling test.
        for (const auto& l_file : a_files) {
            ASSERT_TRUE(m_install.WriteFile("override/" + l_file.first, l_file.second));
        }
        ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    }

    // A KEY file chitin.key with one BIF data/base.bif, added as the key table.
    void WriteKeySet(const std::vector<Res>& a_res)
    {
        qdv::test::BifWriter l_bif;
        qdv::test::KeyWriter l_key;
        std::vector<uint32_t> l_indices;
        for (const Res& l_res : a_res) {
            // The BIF is built before the key file, which needs its size and the index that each
            // Add returned.
            l_indices.push_back(l_bif.Add(l_res.m_nType, l_res.m_bytes));
        }
        const std::string l_bifBytes = l_bif.Build();
        const uint32_t l_nBif = l_key.AddBif("data\\base.bif", static_cast<uint32_t>(l_bifBytes.size()));
        for (size_t i = 0; i < a_res.size(); ++i) {
            l_key.AddKey(a_res[i].m_sName, a_res[i].m_nType, l_nBif, l_indices[i]);
        }
        ASSERT_TRUE(m_install.WriteFile("data/base.bif", l_bifBytes));
        ASSERT_TRUE(m_install.WriteFile("chitin.key", l_key.Build()));
        ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);
    }

    // An "ERF " archive hak/<name>.erf (not added).
    void WriteErf(const std::string& a_sName, const std::vector<Res>& a_res)
    {
        qdv::test::ErfWriter l_erf("ERF ", "V1.0");
        for (const Res& l_res : a_res) {
            l_erf.Add(l_res.m_sName, l_res.m_nType, l_res.m_bytes);
        }
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".erf", l_erf.Build()));
    }

    // Members are destroyed in reverse order, so the temporary installation outlives the base
    // object and the resource manager that work on it.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
};

}  // namespace lumarin_test

/*
 * Tests three texture resources, CResDDS, CRes4PC and CResTXI, against small loose files. Header
 * builds a file from 32-bit words and optional trailing bytes, WriteLoose stores it, and a
 * CResHelper finds it by name. Demand then either yields the data or returns null when the
 * contents do not fit. The getters are checked around that call, and a successful Demand is paired
 * with a Release.
 */
#include "tavbase/resdds.h"

#include <gtest/gtest.h>

#include "tavbase/res4pc.h"
#include "tavbase/restxi.h"
#include "texturefixture.h"

namespace resdds_test {

using qdv::test::TextureFixture;

// Adds nothing to the fixture; the separate class only gives the tests of one format their own
// suite name.
class CompressedTexture : public TextureFixture {
};

TEST_F(CompressedTexture, HeaderValuesAndImageAreLocatedInTheData)
{
    // At 3 bytes per pixel a 4x4 block takes 8 bytes, so 8x4 is two blocks and needs exactly these
    // 16 bytes.
    WriteLoose("stone.dds", Header({8, 4, 3, 0x11223344, 77}, std::string(16, 'x')));
    CResHelper<CResDDS, TAV_RESTYPE_DDS> l_holder;
    l_holder.SetResRef("stone");
    CResDDS* l_pRes = l_holder.m_pRes;
    ASSERT_NE(l_pRes, nullptr);
    uint32_t l_nWidth = 0, l_nHeight = 0, l_nFourth = 0, l_nFifth = 0;
    uint8_t l_nBytesPerPixel = 0;
    // Before Demand there is no parsed header, so GetInfo reports 0.
    EXPECT_EQ(l_pRes->GetInfo(l_nWidth, l_nHeight, l_nBytesPerPixel, l_nFourth, l_nFifth), 0);
    ASSERT_NE(l_pRes->Demand(), nullptr);
    ASSERT_EQ(l_pRes->GetInfo(l_nWidth, l_nHeight, l_nBytesPerPixel, l_nFourth, l_nFifth), 1);
    EXPECT_EQ(l_nWidth, 8u);
    EXPECT_EQ(l_nHeight, 4u);
    EXPECT_EQ(l_nBytesPerPixel, 3);
    EXPECT_EQ(l_nFourth, 0x11223344u);
    EXPECT_EQ(l_nFifth, 77u);
    // The image follows five header words of 4 bytes each, and points into the resource's own
    // data.
    EXPECT_EQ(l_pRes->GetImage(), static_cast<uint8_t*>(l_pRes->GetData()) + 20);
    l_pRes->Release();
}

TEST_F(CompressedTexture, TheDataMustHoldTheHeaderAndTheFullSizeImage)
{
    struct Case {
        const char* m_pName;
        std::string m_bytes;
        bool m_bParses;
    };
    // Sizes round up to whole 4x4 blocks, of 8 bytes at depth 3 and 16 at depth 4, so 5x1 needs
    // two blocks. Only the low byte of the third word is the depth: 0x21000004 counts as 4, and
    // 16x16 then needs 256 bytes. The huge case has 2^30 blocks each way; times 16 bytes that is
    // 2^64, which wraps to 0 in 64-bit arithmetic and would seem to fit.
    const Case l_aCases[] = {
        {"20 bytes, no pixels", Header({0, 0, 4, 0, 0}), true},
        {"19 bytes", Header({0, 0, 4, 0}, "abc"), false},
        {"4x4 at 4 bytes: one block of 16", Header({4, 4, 4, 0, 0}, std::string(16, 'x')), true},
        {"4x4 at 4 bytes, one byte short", Header({4, 4, 4, 0, 0}, std::string(15, 'x')), false},
        {"5x1 at 3 bytes: two blocks of 8", Header({5, 1, 3, 0, 0}, std::string(16, 'x')), true},
        {"5x1 at 3 bytes, one block", Header({5, 1, 3, 0, 0}, std::string(8, 'x')), false},
        {"depth 4 in its low byte, 16 blocks missing", Header({16, 16, 0x21000004, 0, 0}, std::string(16, 'x')), false},
        {"huge size claimed", Header({0xFFFFFFFF, 0xFFFFFFFF, 4, 0, 0}, std::string(64, 'x')), false},
        // Other depths are the engine's to refuse: nothing is decoded from them here.
        {"depth the engine refuses", Header({64, 64, 2, 0, 0}), true},
    };
    int l_nIndex = 0;
    for (const Case& l_case : l_aCases) {
        // A fresh name per case keeps a resource from an earlier pass out of the next one.
        const std::string l_sName = "tex" + std::to_string(l_nIndex++);
        WriteLoose(l_sName + ".dds", l_case.m_bytes);
        CResHelper<CResDDS, TAV_RESTYPE_DDS> l_holder;
        l_holder.SetResRef(CResRef(l_sName.c_str()));
        ASSERT_NE(l_holder.m_pRes, nullptr) << l_case.m_pName;
        void* l_pData = l_holder.m_pRes->Demand();
        EXPECT_EQ(l_pData != nullptr, l_case.m_bParses) << l_case.m_pName;
        // A refused Demand gave nothing out, so only a successful one is released.
        if (l_pData != nullptr) {
            EXPECT_EQ(l_holder.m_pRes->GetImage(), static_cast<uint8_t*>(l_pData) + 20);
            l_holder.m_pRes->Release();
        }
    }
}

class SixteenBitTexture : public TextureFixture {
};

TEST_F(SixteenBitTexture, HeaderAndPixelsMustFit)
{
    // The header is four words, and pixels take 2 bytes each: 2 * 3 * 2 = 12. The short file lacks
    // one byte, the empty one has zero width and needs no pixels, and the stub is 12 + 3 = 15
    // bytes, one less than the header.
    WriteLoose("fine.4pc", Header({2, 3, 9, 10}, std::string(12, 'p')));
    WriteLoose("short.4pc", Header({2, 3, 9, 10}, std::string(11, 'p')));
    WriteLoose("empty.4pc", Header({0, 3, 9, 10}));
    WriteLoose("stub.4pc", Header({0, 0, 0}, "abc"));

    CResHelper<CRes4PC, TAV_RESTYPE_4PC> l_fine;
    l_fine.SetResRef("fine");
    ASSERT_NE(l_fine.m_pRes->Demand(), nullptr);
    uint32_t l_aValues[4] = {};
    ASSERT_EQ(l_fine.m_pRes->GetInfo(l_aValues[0], l_aValues[1], l_aValues[2], l_aValues[3]), 1);
    EXPECT_EQ(l_aValues[0], 2u);
    EXPECT_EQ(l_aValues[1], 3u);
    EXPECT_EQ(l_aValues[2], 9u);
    EXPECT_EQ(l_aValues[3], 10u);
    EXPECT_EQ(l_fine.m_pRes->GetImage(), static_cast<uint8_t*>(l_fine.m_pRes->GetData()) + 16);
    l_fine.m_pRes->Release();

    const char* l_aRefused[] = {"short", "stub"};
    for (const char* l_pName : l_aRefused) {
        CResHelper<CRes4PC, TAV_RESTYPE_4PC> l_holder;
        l_holder.SetResRef(l_pName);
        EXPECT_EQ(l_holder.m_pRes->Demand(), nullptr) << l_pName;
        // After a refusal GetInfo answers as it would for a resource that was never demanded.
        EXPECT_EQ(l_holder.m_pRes->GetInfo(l_aValues[0], l_aValues[1], l_aValues[2], l_aValues[3]), 0) << l_pName;
    }
    CResHelper<CRes4PC, TAV_RESTYPE_4PC> l_empty;
    l_empty.SetResRef("empty");
    EXPECT_NE(l_empty.m_pRes->Demand(), nullptr);
    l_empty.m_pRes->Release();
}

class TextureInformation : public TextureFixture {
};

TEST_F(TextureInformation, TheTextIsTheWholeResourceInPlace)
{
    WriteLoose("stone.txi", "envmaptexture CM_Baremetal\r\nbumpmaptexture stone_bump\r\n");
    CResHelper<CResTXI, TAV_RESTYPE_TXI> l_holder;
    l_holder.SetResRef("stone");
    EXPECT_EQ(l_holder.m_pRes->GetData(), nullptr);
    ASSERT_NE(l_holder.m_pRes->Demand(), nullptr);
    // Asks through the base class as well; equal addresses show that the text is not a separate
    // copy.
    EXPECT_EQ(static_cast<const void*>(l_holder.m_pRes->GetData()), static_cast<const CRes*>(l_holder.m_pRes)->GetData());
    // The length comes from GetSize, so the comparison does not rely on a terminator after the
    // text.
    EXPECT_EQ(std::string(l_holder.m_pRes->GetData(), l_holder.m_pRes->GetSize()),
              "envmaptexture CM_Baremetal\r\nbumpmaptexture stone_bump\r\n");
    l_holder.m_pRes->Release();
    // Dump comes after the Release that ends the demand, and must reset both the pointer and the
    // size.
    l_holder.m_pRes->Dump();
    EXPECT_EQ(l_holder.m_pRes->GetData(), nullptr);
    EXPECT_EQ(l_holder.m_pRes->GetSize(), 0u);
}

}  // namespace resdds_test

/*
 * Exercises the palette texture resource from raw bytes to pixels. The fixture builds a 24-byte
 * header plus body, writes it as a loose file and binds a holder to it, and each test then demands
 * the resource and looks at the result. Plain pixels must be served from the loaded block, coded
 * ones from a separate buffer, and bodies that do not match the header's size must be refused. A
 * pixel takes two bytes, so width times height times 2 is the size the body has to supply.
 */
#include "tavbase/resplt.h"

#include <gtest/gtest.h>

#include <string>

#include "texturefixture.h"

namespace resplt_test {

using qdv::test::TextureFixture;

class PaletteTexture : public TextureFixture {
protected:
    // "PLT ", 4 unread bytes, the value at 8, coding, width, height, then the pixels or stream.
    static std::string Plt(uint32_t a_nCoding, uint32_t a_nWidth, uint32_t a_nHeight, const std::string& a_pixels)
    {
        return "PLT " + Header({0xDEADBEEF, 42, a_nCoding, a_nWidth, a_nHeight}, a_pixels);
    }

    // The returned pointer is the holder's own m_pRes, so the holder stays with the caller and has
    // to outlive the use of the resource. Nothing is demanded yet, which lets tests observe a
    // refusal themselves.
    CResPLT* Load(CResHelper<CResPLT, TAV_RESTYPE_PLT>& r_holder, const std::string& a_sName, const std::string& a_bytes)
    {
        WriteLoose(a_sName + ".plt", a_bytes);
        r_holder.SetResRef(CResRef(a_sName.c_str()));
        return r_holder.m_pRes;
    }
};

TEST_F(PaletteTexture, PlainPixelsAreUsedInPlaceWithoutACopy)
{
    CResHelper<CResPLT, TAV_RESTYPE_PLT> l_holder;
    CResPLT* l_pRes = Load(l_holder, "skin", Plt(0, 2, 1, "abcd"));
    ASSERT_NE(l_pRes, nullptr);
    uint8_t* l_pData = static_cast<uint8_t*>(l_pRes->Demand());
    ASSERT_NE(l_pData, nullptr);
    // Four bytes of magic and five 32-bit fields make the 24-byte header, and the pixels start
    // right behind it.
    EXPECT_EQ(l_pRes->GetPixels(), l_pData + 24);
    EXPECT_FALSE(l_pRes->IsDecoded());
    EXPECT_EQ(l_pRes->GetHeader(), l_pData);
    uint32_t l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
    ASSERT_EQ(l_pRes->GetInfo(l_nWidth, l_nHeight, l_nValue), 1);
    EXPECT_EQ(l_nWidth, 2u);
    EXPECT_EQ(l_nHeight, 1u);
    EXPECT_EQ(l_nValue, 42u);
    l_pRes->Release();
}

TEST_F(PaletteTexture, CodedPixelsDecodeIntoABufferOfTheirOwnWithTailRoom)
{
    // 3 x 2 pixels = 12 bytes: a run of five 'a', then seven literal bytes.
    const std::string l_stream = std::string("\x84" "a", 2) + std::string("\x06" "bcdefgh", 8);
    CResHelper<CResPLT, TAV_RESTYPE_PLT> l_holder;
    CResPLT* l_pRes = Load(l_holder, "hair", Plt(1, 3, 2, l_stream));
    ASSERT_NE(l_pRes->Demand(), nullptr);
    EXPECT_TRUE(l_pRes->IsDecoded());
    EXPECT_EQ(l_pRes->GetPixelDataSize(), 12u);
    // In the control byte the top bit marks a run and the low seven bits hold the count less one:
    // 0x84 gives 5 times 'a', 0x06 gives 7 literal bytes, and 5 + 7 fills the 12 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pRes->GetPixels()), 12), "aaaaabcdefgh");
    // The ten spare bytes behind the pixels are there and start out cleared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pRes->GetPixels()) + 12, 10), std::string(10, '\0'));
    l_pRes->Release();
    l_pRes->Dump();
    EXPECT_EQ(l_pRes->GetPixels(), nullptr);
}

TEST_F(PaletteTexture, AnythingButAnExactFitIsRefused)
{
    struct Case {
        const char* m_pName;
        std::string m_bytes;
        bool m_bParses;
    };
    // The 2 x 2 cases need 8 bytes: 0x87 repeats its byte exactly 8 times, 0x86 only 7 and 0x88
    // already 9. Plain data may be followed by spare bytes, whereas a coded stream must end with
    // the last pixel. In the four-gigabyte case the size would wrap to 2 in 32-bit arithmetic, and
    // the 8 bytes present would then seem enough.
    const Case l_aCases[] = {
        {"plain, exact", Plt(0, 2, 2, std::string(8, 'p')), true},
        {"plain, spare bytes after the pixels", Plt(0, 2, 2, std::string(9, 'p')), true},
        {"plain, one byte short", Plt(0, 2, 2, std::string(7, 'p')), false},
        {"wrong magic", "PLX " + std::string(20, '\0'), false},
        {"shorter than the header", "PLT " + std::string(19, '\0'), false},
        {"coded, exact run", Plt(1, 2, 2, std::string("\x87" "z", 2)), true},
        {"coded, stream ends early", Plt(1, 2, 2, std::string("\x86" "z", 2)), false},
        {"coded, run longer than the pixels", Plt(1, 2, 2, std::string("\x88" "z", 2)), false},
        {"coded, bytes left over", Plt(1, 2, 2, std::string("\x87" "z" "\x00" "q", 4)), false},
        {"coded, literal cut short", Plt(1, 2, 2, std::string("\x07" "abc", 4)), false},
        {"coded, run without its byte", Plt(1, 2, 2, std::string("\x03" "abcd" "\x83", 6)), false},
        {"coded, claims more than packets can give", Plt(1, 4096, 4096, std::string("\xFF" "z", 2)), false},
        {"claims four gigabytes", Plt(0, 0xFFFFFFFF, 0xFFFFFFFF, std::string(8, 'p')), false},
        {"coded, no pixels and no stream", Plt(7, 0, 5, ""), true},
    };
    int l_nIndex = 0;
    for (const Case& l_case : l_aCases) {
        CResHelper<CResPLT, TAV_RESTYPE_PLT> l_holder;
        // A new name per case, plt0, plt1 and so on, keeps one case's data from being found by the
        // next.
        CResPLT* l_pRes = Load(l_holder, "plt" + std::to_string(l_nIndex++), l_case.m_bytes);
        ASSERT_NE(l_pRes, nullptr) << l_case.m_pName;
        const bool l_bParsed = l_pRes->Demand() != nullptr;
        EXPECT_EQ(l_bParsed, l_case.m_bParses) << l_case.m_pName;
        if (l_bParsed) {
            l_pRes->Release();
        } else {
            EXPECT_EQ(l_pRes->GetPixels(), nullptr) << l_case.m_pName;
            EXPECT_EQ(l_pRes->GetHeader(), nullptr) << l_case.m_pName;
        }
    }
}

}  // namespace resplt_test

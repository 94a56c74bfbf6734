// Feeds arbitrary bytes to the module editor's picture composition: PLT and TGA textures of any
// content, in any colours, drawn at any target size.
//
// Input, front to back (bytes past the end read as 0):
//   target width and height (2 + 2), six colours (6), bits per pixel of the raw layer (1), width
//   and height of the raw PLT decode (2 + 2), a length (2) and that many bytes of PLT file, then
//   the rest as TGA file.
// The PLT bytes are decoded raw with ImageDecode and the TGA bytes drawn raw with ComposeBMP;
// then both are written as the textures of a cloak, a simple item, a three-part item and an
// armour's chest, and each item's icon is composed. Four of the seven palettes are given (the
// others stay zero). Every message box answers at once.
//
// Seeds are in fuzz/corpus/toolset_picture (a small PLT and TGA of each kind: 24 and 32 bits, an
// odd size, a layer above 9); a run is
//   mkdir -p build-fuzz/corpus-toolset-picture
//   build-fuzz/fuzz/toolset_picture_fuzz -max_total_time=300 build-fuzz/corpus-toolset-picture fuzz/corpus/toolset_picture
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "gamerules/qdbaseitem.h"
#include "lumarin/lumarininterface.h"
#include "platform/prompter.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;

class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget* /*a_pOwner*/, const QString& /*a_sText*/, const QString& /*a_sCaption*/,
                            qdv::forms::Icon /*a_icon*/, qdv::forms::Buttons /*a_buttons*/,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

// Base items: 0 simple (1 x 3), 1 three parts (2 x 2), 2 armour (2 x 3), 54 a rod (1 x 2),
// 80 a gender-specific cloak (2 x 2).
constexpr int32_t kBaseItemCount = 81;

void SetBase(CQDBaseItemArray& r_items, int32_t a_nId, const char* a_pClass, uint8_t a_nWidth, uint8_t a_nHeight,
             uint8_t a_nModelType)
{
    CQDBaseItem& r_base = r_items.m_pBaseItems[a_nId];
    std::strncpy(r_base.m_ItemClass, a_pClass, CQDBaseItem::kItemClassLength);
    r_base.m_nInvSlotWidth = a_nWidth;
    r_base.m_nInvSlotHeight = a_nHeight;
    r_base.m_nModelType = a_nModelType;
}

// A flat 256 x 256 palette layer.
std::string PaletteLayer(uint8_t a_nShade)
{
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[13] = 1;
    l_bytes[15] = 1;
    l_bytes[16] = 32;
    l_bytes.append(size_t(256) * 256 * 4, static_cast<char>(a_nShade));
    return l_bytes;
}

struct Setup : qdv::fuzz::ScratchInstall {
    Setup()
    {
        Check(install.MakeDir("override"));
        qdv::forms::CPrompter::Install(&prompter);
        items.m_nNumBaseItems = kBaseItemCount;
        items.m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItemCount);
        SetBase(items, 0, "fz_plain", 1, 3, 0);
        SetBase(items, 1, "fz_three", 2, 2, 2);
        SetBase(items, 2, "fz_armor", 2, 3, 3);
        SetBase(items, 54, "fz_rod", 1, 2, 0);
        SetBase(items, 80, "fz_cloak", 2, 2, 1);
        items.m_pBaseItems[80].m_bGenderSpecific = 1;
        SetToolsetBaseItems(&items);
        const char* const kPalettes[] = {"pal_skin01", "pal_hair01", "pal_armor01", "pal_armor02"};
        for (int l_n = 0; l_n < 4; ++l_n) {
            Check(install.WriteFile(std::string("override/") + kPalettes[l_n] + ".tga",
                                    PaletteLayer(static_cast<uint8_t>(l_n * 60))));
        }
        CTavResMan l_resMan(int64_t{1} << 26);
        g_pTavResMan = &l_resMan;
        Check(l_resMan.AddResourceDirectory("OVERRIDE:") == 1);
        engine = std::make_unique<CLumarinInterface>();
        g_pTavResMan = nullptr;
        // The table always has the rows of all seven palettes; the three not given stay zero.
        Check(GetMasterPalette().Rows() == 7 * 256);
    }

    SilentPrompter prompter;
    CQDBaseItemArray items;
    std::unique_ptr<CLumarinInterface> engine;
};

std::unique_ptr<TQDItem> Item(int32_t a_nBase, int32_t a_nModelType, const uint8_t a_aColors[6], uint8_t a_nPart)
{
    auto l_pItem = std::make_unique<TQDItem>(false);
    l_pItem->BaseItem = a_nBase;
    l_pItem->SetModelType(a_nModelType);
    l_pItem->m_pColors = std::make_unique<uint8_t[]>(6);
    std::memcpy(l_pItem->m_pColors.get(), a_aColors, 6);
    for (int32_t l_n = 0; l_n < l_pItem->m_nPartCount; ++l_n) {
        l_pItem->m_pParts[l_n] = a_nPart;
    }
    return l_pItem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 18)) {
        return 0;
    }
    Setup& r_setup = qdv::fuzz::Kept<Setup>();
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    // Small sizes mostly, any size now and then.
    auto l_side = [](uint16_t a_nValue) {
        return (a_nValue & 0x8000) != 0 ? static_cast<int32_t>(static_cast<int16_t>(a_nValue)) : a_nValue % 130;
    };
    const int32_t l_nWidth = l_side(l_reader.Le16());
    const int32_t l_nHeight = l_side(l_reader.Le16());
    uint8_t l_aColors[6];
    for (uint8_t& r_color : l_aColors) {
        r_color = l_reader.Byte();
    }
    const int32_t l_nBits = l_reader.Byte();
    const uint16_t l_nDecodeWidth = l_reader.Le16();
    const uint16_t l_nDecodeHeight = l_reader.Le16();
    const std::string l_plt = l_reader.Take(l_reader.Le16());
    const std::string l_tga = l_reader.Take(a_nSize);
    const auto* l_pPlt = reinterpret_cast<const uint8_t*>(l_plt.data());
    const auto* l_pTga = reinterpret_cast<const uint8_t*>(l_tga.data());

    uint16_t l_aRows[10];
    IconLayerRows(l_aColors, l_aRows);
    std::unique_ptr<uint8_t[]> l_pDecoded =
        ImageDecode(l_pPlt, l_plt.size(), l_nDecodeWidth % 300, l_nDecodeHeight % 300, GetMasterPalette(), l_aRows);
    TBmpStream l_stream;
    if (l_pDecoded != nullptr) {
        const size_t l_nBytes = size_t(l_nDecodeWidth % 300) * size_t(l_nDecodeHeight % 300) * 4;
        ComposeBMP(l_stream, l_nWidth, l_nHeight, l_pDecoded.get(), l_nBytes, 32, l_nDecodeHeight % 300,
                   l_nDecodeWidth % 300);
    }
    ComposeBMP(l_stream, l_nWidth, l_nHeight, l_pTga, l_tga.size(), l_nBits, l_nDecodeHeight, l_nDecodeWidth);
    QImage l_picture;
    StreamToBitmap(l_stream, l_picture);

    for (const char* l_pName :
         {"ifz_cloak_f_001.plt", "ifz_cloak_m_001.plt", "ipf_chest001.plt", "ipm_pelvis001.plt"}) {
        Check(r_setup.install.WriteFile(std::string("override/") + l_pName, l_plt));
    }
    for (const char* l_pName : {"ifz_plain_001.tga", "ifz_three_b_001.tga", "ifz_three_m_001.tga", "ifz_rod_001.tga"}) {
        Check(r_setup.install.WriteFile(std::string("override/") + l_pName, l_tga));
    }
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 28);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        const char l_cGender = (l_aColors[0] & 1) != 0 ? 'f' : 'm';
        struct ItemCase {
            int32_t m_nBase;
            int32_t m_nModelType;
        };
        for (const ItemCase& l_case :
             {ItemCase{0, 0}, ItemCase{1, 2}, ItemCase{2, 3}, ItemCase{54, 0}, ItemCase{80, 1}}) {
            auto l_pItem = Item(l_case.m_nBase, l_case.m_nModelType, l_aColors, 1);
            QImage l_icon;
            ComposeItemIcon(*l_pItem, l_icon, l_cGender);
            Check(l_icon.isNull() ||
                  (l_icon.width() == r_setup.items.m_pBaseItems[l_case.m_nBase].m_nInvSlotWidth * 32 &&
                   l_icon.height() == r_setup.items.m_pBaseItems[l_case.m_nBase].m_nInvSlotHeight * 32));
        }
        TBmpStream l_own;
        ComposeBMPFromPLT(l_own, l_aColors, 0, 0, "ifz_cloak_f_001");
        ComposeBMPFromTGA(l_own, l_nWidth, l_nHeight, "ifz_plain_001");
        LoadTgaBitmap(0, 0, "ifz_rod_001");
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}

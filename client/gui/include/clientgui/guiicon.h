// CGuiIcon: the picture an item shows in the inventory grids and on the quick bar. A plain icon is
// one texture; a layered icon one texture whose layers take the item's colours; a composite icon
// the three textures of a three-part item stacked; an armour icon the layer textures of the body
// parts an armour covers with the armour's colours. Each keeps the item's size in grid cells, whether
// it may be drawn turned, and the count text drawn over it.
#pragma once

#include <array>
#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class Gob;

class CGuiIcon {
public:
    enum Kind : uint8_t { KIND_PLAIN = 0, KIND_LAYERED = 1, KIND_COMPOSITE = 2, KIND_ARMOR = 3 };
    static constexpr int kColorEntries = 10;
    static constexpr int kArmorLayers = 6;
    // Each entry (layer number << 8) | colour number.
    using ColorTable = std::array<uint16_t, kColorEntries>;

    // A plain icon of the texture.
    CGuiIcon(const CResRef& a_cTexture, int32_t a_bCanRotate, uint8_t a_nWidth, uint8_t a_nHeight)
        : m_nKind(KIND_PLAIN), m_bCanRotate(a_bCanRotate), m_nWidth(a_nWidth), m_nHeight(a_nHeight)
    {
        m_acTextures[0] = a_cTexture;
    }
    // A layered icon of the texture and its colour table.
    CGuiIcon(const CResRef& a_cTexture, const ColorTable& a_colors, int32_t a_bCanRotate, uint8_t a_nWidth,
             uint8_t a_nHeight)
        : m_nKind(KIND_LAYERED),
          m_colors(a_colors),
          m_bCanRotate(a_bCanRotate),
          m_nWidth(a_nWidth),
          m_nHeight(a_nHeight)
    {
        m_acTextures[0] = a_cTexture;
    }
    // A composite icon of the three part textures, bottom first.
    CGuiIcon(const CResRef& a_cBottom, const CResRef& a_cMiddle, const CResRef& a_cTop, int32_t a_bCanRotate,
             uint8_t a_nWidth, uint8_t a_nHeight)
        : m_nKind(KIND_COMPOSITE), m_bCanRotate(a_bCanRotate), m_nWidth(a_nWidth), m_nHeight(a_nHeight)
    {
        m_acTextures[0] = a_cBottom;
        m_acTextures[1] = a_cMiddle;
        m_acTextures[2] = a_cTop;
    }
    // An armour icon of the layer textures (empty names draw nothing) and the colour table.
    CGuiIcon(const std::array<CResRef, kArmorLayers>& a_layers, const ColorTable& a_colors)
        : m_nKind(KIND_ARMOR), m_acTextures(a_layers), m_colors(a_colors)
    {
    }

    void SetCountText(const CTavString& a_sText) { m_sCount = a_sText; }
    // The letter of gender-specific textures (armour layers are drawn for it).
    void SetVariantLetter(uint8_t a_nLetter) { m_nVariantLetter = a_nLetter; }

    // ==== large model (least, the icon family completes it) ====
    // The model the icon shows in grids and on the pointer, built on first use and owned by the
    // icon: "GUI_ICON_<w>X<h>L" ("...LC" for three parts) with the icon's textures on its
    // placeholders. Null when the frame model does not exist.
    Gob* GetLargeModel();
    void ReleaseLargeModel() { m_largeModel.Reset(); }
    // The icon's own model: deleted with the icon, never shared by a copy.
    class CModelSlot {
    public:
        CModelSlot() = default;
        CModelSlot(const CModelSlot&) {}
        CModelSlot& operator=(const CModelSlot&) { return *this; }
        ~CModelSlot() { Reset(); }
        void Reset();
        Gob* m_pModel = nullptr;
    };
    CModelSlot m_largeModel;
    // ==== end large model ====

    Kind m_nKind;
    std::array<CResRef, kArmorLayers> m_acTextures{};
    ColorTable m_colors{};
    int32_t m_bCanRotate = 0;
    uint8_t m_nWidth = 1;
    uint8_t m_nHeight = 1;
    CTavString m_sCount;
    uint8_t m_nVariantLetter = 0;
};

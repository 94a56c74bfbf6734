// CGuiIcon: not a GUI object but the description of a picture (texture names, a size in inventory
// cells, a small-model variant, a ghosted flag and an optional caption) that builds the models
// which show it. Every model is a generic icon frame model of the game data whose placeholder
// textures "gui_replace01" ... "gui_replace06" take the icon's textures, each filed under the
// texture group "icons":
//
//   kind                large model            small model (variant 0 / nonzero)      textures
//   CGuiIcon            GUI_ICON_<x>X<y>L      GUI_ICON_<x>X<y>S / ..R                01 <- the icon
//   CGuiColoredIcon     GUI_ICON_<x>X<y>L      GUI_ICON_<x>X<y>S / ..R                01 <- palette
//   CGuiCompositeIcon   GUI_ICON_<x>X<y>LC     GUI_ICON_<x>X<y>SC / ..RC              01..03 <- three
//   CGuiArmorIcon       GUI_ICON_ARMR<n>L      GUI_ICON_ARMR<n>S                      01..0n <- parts
//
// The medium model "GUI_ICON_1X1M" and the range model "GUI_ICON_1X1MRNG" show the plain texture.
// An armour icon shows the parts whose palette texture exists (n of them), or "ipm_chest001".
// The caption (one line, dialog font, aligned right and bottom, white) hangs on the large model's
// node "icon" at (cellsX x 0.16, -cellsY x 0.16, 0.1).
//
// Ownership: the icon owns the large model it keeps (GetLargeModel), the small model its user hands
// it to keep, and its caption; models that the Create operations answer belong to the caller (a
// caption made for such a copy dies with the copy). Icons are copied with Clone.
#pragma once

#include <array>
#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class Gob;
class StringGob;

class CGuiArmorIcon;

class CGuiIcon {
public:
    enum Kind : uint8_t { KIND_PLAIN = 0, KIND_LAYERED = 1, KIND_COMPOSITE = 2, KIND_ARMOR = 3 };
    static constexpr int kColorEntries = 10;
    static constexpr int kArmorLayers = 6;
    static constexpr const char* kTextureGroup = "icons";
    static constexpr const char* kArmorFallback = "ipm_chest001";
    // Palette resources are textures of this type.
    static constexpr uint16_t kPaletteResType = 6;
    // Palette colour indices, each (layer number << 8) | colour number.
    using ColorTable = std::array<uint16_t, kColorEntries>;

    // No texture; Set describes it later.
    CGuiIcon();
    // One cell, variant 0.
    explicit CGuiIcon(const CResRef& a_cTexture);
    CGuiIcon(const CResRef& a_cTexture, int32_t a_nVariant, int32_t a_nCellsX, int32_t a_nCellsY);

    // ---- The eight operations, in order ----
    virtual ~CGuiIcon();
    // A new icon of the same kind, textures, colours, variant and size, not ghosted; the plain and
    // composite kinds copy the caption's text.
    virtual CGuiIcon* Clone() const;
    // Null when the frame model does not exist.
    virtual Gob* CreateLargeModel();
    virtual Gob* CreateSmallModel();
    virtual Gob* CreateMediumModel();
    virtual void ReleaseLargeModel();
    virtual void ReleaseSmallModel();
    // Only armour icons have body-type part textures that take a letter; null for the others.
    CGuiArmorIcon* AsArmorIcon();

    void Set(const CResRef& a_cTexture, int32_t a_nVariant, int32_t a_nCellsX, int32_t a_nCellsY);
    // Built on first use and kept, with the icon's caption on it.
    Gob* GetLargeModel();
    // The icon keeps a small model its user built with CreateSmallModel (replacing one it kept).
    void KeepSmallModel(Gob* a_pModel);
    Gob* GetSmallModel() const { return m_pSmallModel; }
    // A non-empty text becomes the caption; an empty one deletes it.
    void SetText(const CTavString& a_sText);
    // The caption's first line; empty without a caption.
    CTavString GetText() const;
    Gob* CreateRangeModel();

    const CResRef& GetIconResRef() const { return m_acTextures[0]; }

    Kind m_nKind = KIND_PLAIN;
    // The icon's texture first; the composite kind's three names; the armour kind's six parts.
    std::array<CResRef, kArmorLayers> m_acTextures{};
    int32_t m_nVariant = 0;
    int32_t m_nCellsX = 1;
    int32_t m_nCellsY = 1;
    int32_t m_bGhosted = 0;
    // Coloured and armour kinds.
    int32_t m_nColorCount = 0;
    ColorTable m_colors{};

    // A plain texture on a placeholder, filed under "icons" (also for the pictures of buttons).
    static void PutTexture(Gob* a_pModel, const char* a_pPlaceholder, const CResRef& a_cTexture);

protected:
    CGuiIcon(const CGuiIcon& a_other);
    CGuiIcon& operator=(const CGuiIcon&) = delete;

    // A frame model of the name, or null; the caller owns it.
    static Gob* CreateFrame(const char* a_pModelName);
    // A palette texture coloured by the icon's table on a placeholder, filed under "icons".
    void PutPaletteTexture(Gob* a_pModel, const char* a_pPlaceholder, const CResRef& a_cTexture) const;
    // "<prefix>%dX%d<suffix>" of the icon's cells.
    CTavString CellModelName(const char* a_pSuffix) const;
    // The large model's caption copy for a model the caller owns (dies with it), when the icon
    // has a caption.
    void AddCaptionCopy(Gob* a_pModel) const;
    void PlayGhosted(Gob* a_pModel) const;

    Gob* m_pLargeModel = nullptr;
    Gob* m_pSmallModel = nullptr;
    StringGob* m_pCaption = nullptr;
};

class CGuiColoredIcon : public CGuiIcon {
public:
    CGuiColoredIcon(const CResRef& a_cTexture, int32_t a_nColorCount, const ColorTable& a_colors, int32_t a_nVariant,
                    int32_t a_nCellsX, int32_t a_nCellsY);

    CGuiIcon* Clone() const override;
    Gob* CreateLargeModel() override;
    Gob* CreateSmallModel() override;
};

class CGuiCompositeIcon : public CGuiIcon {
public:
    CGuiCompositeIcon(const CResRef& a_cFirst, const CResRef& a_cSecond, const CResRef& a_cThird, int32_t a_nVariant,
                      int32_t a_nCellsX, int32_t a_nCellsY);

    CGuiIcon* Clone() const override;
    Gob* CreateLargeModel() override;
    Gob* CreateSmallModel() override;
};

class CGuiArmorIcon : public CGuiIcon {
public:
    // Two by three cells, variant 0; empty part names show nothing.
    CGuiArmorIcon(const std::array<CResRef, kArmorLayers>& a_parts, int32_t a_nColorCount, const ColorTable& a_colors);

    CGuiIcon* Clone() const override;
    Gob* CreateLargeModel() override;
    Gob* CreateSmallModel() override;
    // The letter of the body-type part textures: the third character of every part name.
    void SetPartLetter(char a_cLetter);

private:
    // "GUI_ICON_ARMR<n><suffix>" with the parts that exist on its placeholders.
    Gob* CreateArmorModel(const char* a_pSuffix, bool a_bGhosted) const;
};

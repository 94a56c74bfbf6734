#include "clientvisuals/qdcitemicons.h"

#include <array>
#include <iterator>
#include <memory>

#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdcitemicons_cpp {

constexpr uint32_t kBaseItemSpellScroll = 75;
constexpr uint32_t kBaseItemCloak = 80;

// The body parts an armour icon shows (rows of "CAPart"), with the column of the robe's row of
// "Parts_Robe" that hides each; the robe itself comes last.
constexpr int kRobePart = 18;
struct ArmorLayer {
    int m_nPart;
    const char* m_pHideColumn;
};
constexpr ArmorLayer kArmorLayers[] = {
    {6, "HIDEPELVIS"}, {7, "HIDECHEST"}, {8, "HIDEBELT"}, {14, "HIDESHOR"}, {15, "HIDESHOL"},
};
static_assert(std::size(kArmorLayers) + 1 == CGuiIcon::kArmorLayers);
// Robe numbers 0 to 2 are no robe at all.
constexpr uint8_t kFirstRobe = 3;

bool Exists(const CResRef& a_cName, uint16_t a_nType)
{
    return a_cName.IsValid() && g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cName, a_nType, nullptr) != 0;
}

C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
}

bool ReadInt(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    C2DA* l_pTable = Table(a_pTable);
    return l_pTable != nullptr && l_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

bool ReadText(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, int32_t a_nRow, const char* a_pColumn,
              CTavString& r_sValue)
{
    C2DA* l_pTable = Table(a_pTable);
    return l_pTable != nullptr && l_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) != 0 &&
           !r_sValue.IsEmpty();
}

std::unique_ptr<CGuiIcon> SimpleIcon(const CQDCItem& a_item, const CQDBaseItem& a_base)
{
    CResRef l_cIcon;
    bool l_bNamed = false;
    if (a_item.m_nBaseItem == kBaseItemSpellScroll) {
        for (const CQDCItemProperty& r_property : a_item.m_aProperties) {
            CTavString l_sIcon;
            if (r_property.m_nPropertyId == CQDCItem::kCastSpellProperty) {
                l_bNamed = ReadText(&CQDTwoDimArrays::m_pIPRP_Spells, r_property.m_nSubtype, "Icon", l_sIcon);
                l_cIcon = CResRef(l_sIcon);
                break;
            }
        }
    }
    if (!l_bNamed) {
        a_base.GetIconResRef(l_cIcon, 0, a_item.m_aAppearance[0], a_item.m_nVariantLetter);
    }
    if (!Exists(l_cIcon, kItemIconResourceType)) {
        // A missing default still names the icon: the grid shows its empty frame.
        l_cIcon = a_base.m_cDefaultIcon;
    }
    return std::make_unique<CGuiIcon>(l_cIcon, a_base.m_bCanRotateIcon, a_base.m_nInvSlotWidth,
                                      a_base.m_nInvSlotHeight);
}

std::unique_ptr<CGuiIcon> LayeredIcon(const CQDCItem& a_item, const CQDBaseItem& a_base)
{
    int32_t l_nNumber = a_item.m_aAppearance[0];
    const bool l_bCloak = a_item.m_nBaseItem == kBaseItemCloak;
    if (l_bCloak) {
        int32_t l_nCloakIcon = 0;
        if (ReadInt(&CQDTwoDimArrays::m_pCloakModel, a_item.m_aAppearance[0], "ICON", l_nCloakIcon)) {
            l_nNumber = l_nCloakIcon;
        }
    }
    CResRef l_cIcon;
    a_base.GetIconResRef(l_cIcon, 0, static_cast<int16_t>(l_nNumber), a_item.m_nVariantLetter);
    if (!Exists(l_cIcon, kItemLayeredIconResourceType) && l_bCloak) {
        a_base.GetIconResRef(l_cIcon, 0, static_cast<int16_t>(l_nNumber), 'm');
    }
    if (!Exists(l_cIcon, kItemLayeredIconResourceType)) {
        l_cIcon = a_base.m_cDefaultIcon;
    }
    return std::make_unique<CGuiColoredIcon>(l_cIcon, CGuiIcon::kColorEntries, BuildItemColorTable(a_item.m_aColors),
                                             a_base.m_bCanRotateIcon, a_base.m_nInvSlotWidth, a_base.m_nInvSlotHeight);
}

// Null when a part's icon and the default icon are both missing.
std::unique_ptr<CGuiIcon> CompositeIcon(const CQDCItem& a_item, const CQDBaseItem& a_base)
{
    CResRef l_acIcons[3];
    for (uint8_t l_nPart = 0; l_nPart < 3; ++l_nPart) {
        a_base.GetIconResRef(l_acIcons[l_nPart], l_nPart, a_item.m_aAppearance[l_nPart], a_item.m_nVariantLetter);
        if (!Exists(l_acIcons[l_nPart], kItemIconResourceType)) {
            l_acIcons[l_nPart] = a_base.m_cDefaultIcon;
            if (!Exists(l_acIcons[l_nPart], kItemIconResourceType)) {
                return nullptr;
            }
        }
    }
    return std::make_unique<CGuiCompositeIcon>(l_acIcons[0], l_acIcons[1], l_acIcons[2], a_base.m_bCanRotateIcon,
                                               a_base.m_nInvSlotWidth, a_base.m_nInvSlotHeight);
}

// One armour layer: the prefix, the body part's model stem and its part number, cut to a resource
// name and lower-cased.
CResRef ArmorLayerName(const CTavString& a_sPrefix, int a_nPart, uint8_t a_nNumber)
{
    CTavString l_sStem;
    ReadText(&CQDTwoDimArrays::m_pCAPart, a_nPart, "MDLNAME", l_sStem);
    CTavString l_sName;
    l_sName.Format("%s%s%03u", a_sPrefix.CStr(), l_sStem.CStr(), static_cast<unsigned>(a_nNumber));
    return CResRef(l_sName.Left(CResRef::kLength).LowerCase());
}

std::unique_ptr<CGuiIcon> ArmorIcon(const CQDCItem& a_item)
{
    // Without a letter the prefix ends after "IP", as the zero letter would end the text.
    CTavString l_sPrefix("IP");
    if (a_item.m_nVariantLetter != 0) {
        l_sPrefix.Format("%s%c%c", "IP", static_cast<char>(a_item.m_nVariantLetter), '_');
    }
    std::array<CResRef, CGuiIcon::kArmorLayers> l_layers{};
    const uint8_t l_nRobe = a_item.m_aAppearance[kRobePart];
    const bool l_bRobe = l_nRobe >= kFirstRobe;
    for (size_t i = 0; i < std::size(kArmorLayers); ++i) {
        const ArmorLayer& r_layer = kArmorLayers[i];
        bool l_bShown = true;
        if (l_bRobe) {
            // A robe row that does not say hides the part.
            int32_t l_nHidden = 1;
            l_bShown =
                ReadInt(&CQDTwoDimArrays::m_pParts_Robe, l_nRobe, r_layer.m_pHideColumn, l_nHidden) && l_nHidden == 0;
        }
        if (l_bShown) {
            l_layers[i] = ArmorLayerName(l_sPrefix, r_layer.m_nPart, a_item.m_aAppearance[r_layer.m_nPart]);
        }
    }
    if (l_bRobe) {
        l_layers[CGuiIcon::kArmorLayers - 1] = ArmorLayerName(l_sPrefix, kRobePart, l_nRobe);
    }
    return std::make_unique<CGuiArmorIcon>(l_layers, CGuiIcon::kColorEntries, BuildItemColorTable(a_item.m_aColors));
}

}  // namespace qdcitemicons_cpp

namespace cic = qdcitemicons_cpp;

CGuiIcon::ColorTable BuildItemColorTable(const uint8_t* a_aColors)
{
    auto l_entry = [](uint16_t a_nPalette, uint8_t a_nRow) {
        return static_cast<uint16_t>((a_nPalette << 8) | a_nRow);
    };
    CGuiIcon::ColorTable l_table{};
    l_table[2] = l_entry(3, a_aColors[CQDItem::COLOR_METAL1]);
    l_table[3] = l_entry(3, a_aColors[CQDItem::COLOR_METAL2]);
    l_table[4] = l_entry(4, a_aColors[CQDItem::COLOR_CLOTH1]);
    l_table[5] = l_entry(4, a_aColors[CQDItem::COLOR_CLOTH2]);
    l_table[6] = l_entry(5, a_aColors[CQDItem::COLOR_LEATHER1]);
    l_table[7] = l_entry(5, a_aColors[CQDItem::COLOR_LEATHER2]);
    return l_table;
}

void CQDCItem::CreateIcon()
{
    const CQDBaseItem* l_pBase = GetBaseItem();
    if (l_pBase == nullptr) {
        return;
    }
    m_pIcon.reset();
    switch (l_pBase->m_nModelType) {
        case MODEL_SIMPLE:
            m_pIcon = cic::SimpleIcon(*this, *l_pBase);
            break;
        case MODEL_LAYERED:
            m_pIcon = cic::LayeredIcon(*this, *l_pBase);
            break;
        case MODEL_COMPOSITE:
            m_pIcon = cic::CompositeIcon(*this, *l_pBase);
            break;
        case MODEL_ARMOR:
            m_pIcon = cic::ArmorIcon(*this);
            break;
        default:
            break;
    }
    if (m_pIcon != nullptr) {
        CTavString l_sText;
        if (m_nStackSize >= 2) {
            l_sText.Format("%u", m_nStackSize);
        }
        m_pIcon->SetText(l_sText);
    }
}

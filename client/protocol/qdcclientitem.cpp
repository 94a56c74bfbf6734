// The client item of an appearance: its icon and model names by model type, with the base item's
// defaults where a resource does not exist.
#include "clientprotocol/qdcclientitem.h"

#include <array>
#include <cmath>
#include <memory>

#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdcclientitem {

enum ModelType : uint8_t { MODEL_SIMPLE = 0, MODEL_LAYERED = 1, MODEL_COMPOSITE = 2, MODEL_ARMOR = 3 };

// The body parts of the armour layers, in the order the armour icon draws them, with the columns of
// the robe table that tell whether a robe hides them.
constexpr int kRobePart = 18;
constexpr int kChestPart = 7;
struct ArmorLayer {
    int m_nPart;
    const char* m_pHideColumn;
};
constexpr ArmorLayer kArmorLayers[] = {
    {6, "HIDEPELVIS"}, {7, "HIDECHEST"}, {8, "HIDEBELT"}, {14, "HIDESHOR"}, {15, "HIDESHOL"},
};
// Robe numbers 0 to 2 are no robe at all.
constexpr uint8_t kFirstRobe = 3;

bool Exists(const CResRef& a_cName, uint16_t a_nType)
{
    return a_cName.IsValid() && g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cName, a_nType, nullptr) != 0;
}

CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// The cell of a rules table held by the set; false when the table, the row or the cell is missing.
bool ReadInt(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, int32_t a_nRow, const char* a_pColumn,
             int32_t& r_nValue)
{
    CQDTwoDimArrays* l_pTables = Tables();
    C2DA* l_pTable = l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
    return l_pTable != nullptr && l_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

bool ReadText(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, int32_t a_nRow, const char* a_pColumn,
              CTavString& r_sValue)
{
    CQDTwoDimArrays* l_pTables = Tables();
    C2DA* l_pTable = l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
    return l_pTable != nullptr && l_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) != 0 &&
           !r_sValue.IsEmpty();
}

bool ReadFloat(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, int32_t a_nRow, const char* a_pColumn,
               float& r_fValue)
{
    CQDTwoDimArrays* l_pTables = Tables();
    C2DA* l_pTable = l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
    return l_pTable != nullptr && l_pTable->GetFLOATEntry(a_nRow, CTavString(a_pColumn), r_fValue) != 0;
}

// The model name of a part, or the default model; an empty name when neither exists.
CResRef ChooseModel(const CQDBaseItem& a_base, const CResRef& a_cModel)
{
    if (Exists(a_cModel, kItemModelResourceType)) {
        return a_cModel;
    }
    return Exists(a_base.m_cDefaultModel, kItemModelResourceType) ? a_base.m_cDefaultModel : CResRef();
}

// The simple and layered items' one model: loaded as the body part.
bool LoadSingleModel(CQDCItem& r_item, const CQDBaseItem& a_base, const CResRef& a_cModel)
{
    const CResRef l_cModel = ChooseModel(a_base, a_cModel);
    if (l_cModel.IsEmpty()) {
        return false;
    }
    r_item.m_acModelNames[0] = l_cModel;
    return r_item.LoadModel(l_cModel, CQDCAnimBase::kBodyPart) != 0;
}

bool BuildSimple(CQDCItem& r_item, const CQDBaseItem& a_base, const uint8_t* a_aParts, uint8_t a_nVariant)
{
    CResRef l_cIcon;
    a_base.GetIconResRef(l_cIcon, 0, a_aParts[0], a_nVariant);
    if (!Exists(l_cIcon, kItemIconResourceType)) {
        // A missing default still names the icon: the grid shows its empty frame.
        l_cIcon = a_base.m_cDefaultIcon;
    }
    r_item.ReplaceIcon(
        std::make_unique<CGuiIcon>(l_cIcon, a_base.m_bCanRotateIcon, a_base.m_nInvSlotWidth, a_base.m_nInvSlotHeight));
    r_item.m_aAppearance[0] = a_aParts[0];
    r_item.m_nVariantLetter = a_nVariant;
    CResRef l_cModel;
    a_base.GetModelResRef(l_cModel, 0, a_aParts[0], a_nVariant);
    return LoadSingleModel(r_item, a_base, l_cModel);
}

bool BuildLayered(CQDCItem& r_item, uint32_t a_nBaseItem, const CQDBaseItem& a_base, const uint8_t* a_aParts,
                  const uint8_t* a_aColors, uint8_t a_nVariant)
{
    const CGuiIcon::ColorTable l_colors = BuildItemColorTable(a_aColors);
    for (int i = 0; i < CQDCItem::kColors; ++i) {
        r_item.m_aColors[i] = a_aColors[i];
    }
    int32_t l_nIconNumber = a_aParts[0];
    if (a_nBaseItem == kBaseItemCloak) {
        int32_t l_nCloakIcon = 0;
        if (ReadInt(&CQDTwoDimArrays::m_pCloakModel, a_aParts[0], "ICON", l_nCloakIcon)) {
            l_nIconNumber = l_nCloakIcon;
        }
    }
    CResRef l_cIcon;
    a_base.GetIconResRef(l_cIcon, 0, static_cast<int16_t>(l_nIconNumber), a_nVariant);
    if (!Exists(l_cIcon, kItemLayeredIconResourceType) && a_nBaseItem == kBaseItemCloak) {
        a_base.GetIconResRef(l_cIcon, 0, static_cast<int16_t>(l_nIconNumber), 'm');
    }
    if (!Exists(l_cIcon, kItemLayeredIconResourceType)) {
        l_cIcon = a_base.m_cDefaultIcon;
    }
    r_item.ReplaceIcon(std::make_unique<CGuiIcon>(l_cIcon, l_colors, a_base.m_bCanRotateIcon, a_base.m_nInvSlotWidth,
                                                  a_base.m_nInvSlotHeight));
    r_item.m_aAppearance[0] = a_aParts[0];
    r_item.m_nVariantLetter = a_nVariant;
    CResRef l_cModel;
    a_base.GetModelResRef(l_cModel, 0, a_aParts[0], a_nVariant);
    // Every cloak wears one model; its number only chooses the icon.
    if (a_nBaseItem == kBaseItemCloak) {
        l_cModel = CResRef("gi_cloak01");
    }
    return LoadSingleModel(r_item, a_base, l_cModel);
}

bool BuildComposite(CQDCItem& r_item, const CQDBaseItem& a_base, const uint8_t* a_aParts, uint8_t a_nVariant,
                    uint8_t a_nWeaponEffect)
{
    CResRef l_acIcons[CQDCItem::kModelParts];
    for (uint8_t l_nPart = 0; l_nPart < CQDCItem::kModelParts; ++l_nPart) {
        a_base.GetIconResRef(l_acIcons[l_nPart], l_nPart, a_aParts[l_nPart], a_nVariant);
        if (!Exists(l_acIcons[l_nPart], kItemIconResourceType)) {
            l_acIcons[l_nPart] = a_base.m_cDefaultIcon;
            if (!Exists(l_acIcons[l_nPart], kItemIconResourceType)) {
                return false;
            }
        }
        r_item.m_aAppearance[l_nPart] = a_aParts[l_nPart];
        r_item.m_nVariantLetter = a_nVariant;
        CResRef l_cModel;
        a_base.GetModelResRef(l_cModel, l_nPart, a_aParts[l_nPart], a_nVariant);
        r_item.m_acModelNames[l_nPart] = ChooseModel(a_base, l_cModel);
        if (r_item.m_acModelNames[l_nPart].IsEmpty()) {
            return false;
        }
    }
    r_item.ReplaceIcon(std::make_unique<CGuiIcon>(l_acIcons[0], l_acIcons[1], l_acIcons[2], a_base.m_bCanRotateIcon,
                                                  a_base.m_nInvSlotWidth, a_base.m_nInvSlotHeight));
    for (uint8_t l_nPart = 0; l_nPart < CQDCItem::kModelParts; ++l_nPart) {
        const uint8_t l_nModelPart = static_cast<uint8_t>(CQDCAnimBase::kBodyPart - l_nPart);
        if (r_item.LoadModel(r_item.m_acModelNames[l_nPart], l_nModelPart) == 0) {
            return false;
        }
    }
    if (a_nWeaponEffect != 0) {
        r_item.ApplyWeaponEffect(a_nWeaponEffect);
    }
    return true;
}

// One armour layer: the prefix, the body part's model stem and its appearance number, cut to a
// resource name and lower-cased.
CResRef ArmorLayerName(const CTavString& a_sPrefix, int a_nPart, uint8_t a_nNumber)
{
    CTavString l_sStem;
    ReadText(&CQDTwoDimArrays::m_pCAPart, a_nPart, "MDLNAME", l_sStem);
    CTavString l_sName;
    l_sName.Format("%s%s%03u", a_sPrefix.CStr(), l_sStem.CStr(), static_cast<unsigned>(a_nNumber));
    return CResRef(l_sName.Left(16).LowerCase());
}

bool BuildArmor(CQDCItem& r_item, const uint8_t* a_aParts, const uint8_t* a_aColors, uint8_t a_nVariant)
{
    const CGuiIcon::ColorTable l_colors = BuildItemColorTable(a_aColors);
    for (int i = 0; i < CQDCItem::kColors; ++i) {
        r_item.m_aColors[i] = a_aColors[i];
    }
    // Without a letter the prefix ends after "IP", as the zero letter would end the text.
    CTavString l_sPrefix("IP");
    if (a_nVariant != 0) {
        l_sPrefix.Format("%s%c%c", "IP", static_cast<char>(a_nVariant), '_');
    }
    std::array<CResRef, CGuiIcon::kArmorLayers> l_layers{};
    const uint8_t l_nRobe = a_aParts[kRobePart];
    for (size_t i = 0; i < std::size(kArmorLayers); ++i) {
        const ArmorLayer& r_layer = kArmorLayers[i];
        bool l_bShown = true;
        if (l_nRobe >= kFirstRobe) {
            int32_t l_nHidden = 1;
            l_bShown = ReadInt(&CQDTwoDimArrays::m_pParts_Robe, l_nRobe, r_layer.m_pHideColumn, l_nHidden) &&
                       l_nHidden == 0;
        }
        if (l_bShown) {
            l_layers[i] = ArmorLayerName(l_sPrefix, r_layer.m_nPart, a_aParts[r_layer.m_nPart]);
        }
    }
    if (l_nRobe >= kFirstRobe) {
        l_layers[CGuiIcon::kArmorLayers - 1] = ArmorLayerName(l_sPrefix, kRobePart, l_nRobe);
    }
    r_item.ReplaceIcon(std::make_unique<CGuiIcon>(l_layers, l_colors));
    for (int i = 0; i < CQDCItem::kAppearanceParts; ++i) {
        r_item.m_aAppearance[i] = a_aParts[i];
    }
    float l_fBonus = 0.0f;
    ReadFloat(&CQDTwoDimArrays::m_pParts_Chest, a_aParts[kChestPart], "ACBonus", l_fBonus);
    // A half rounds up.
    const float l_fArmorClass = std::floor(l_fBonus + 0.5f);
    const char* l_pModel = "gi_armor01";
    uint8_t l_nKind = CQDCItem::ARMOR_CLOTH;
    if (l_fArmorClass >= 6.0f) {
        l_pModel = "gi_armor02";
        l_nKind = CQDCItem::ARMOR_PLATE;
    } else if (l_fArmorClass >= 4.0f) {
        l_pModel = "gi_armor03";
        l_nKind = CQDCItem::ARMOR_CHAIN;
    } else if (l_fArmorClass >= 2.0f) {
        l_pModel = "gi_armor04";
        l_nKind = CQDCItem::ARMOR_LEATHER;
    }
    r_item.m_nArmorKind = l_nKind;
    r_item.m_nVariantLetter = a_nVariant;
    r_item.m_acModelNames[0] = CResRef(l_pModel);
    return r_item.LoadModel(r_item.m_acModelNames[0], CQDCAnimBase::kBodyPart) != 0;
}

}  // namespace qdcclientitem

CGuiIcon::ColorTable BuildItemColorTable(const uint8_t* a_aColors)
{
    auto l_entry = [](uint16_t a_nLayer, uint8_t a_nColor) {
        return static_cast<uint16_t>((a_nLayer << 8) | a_nColor);
    };
    CGuiIcon::ColorTable l_table{};
    l_table[2] = l_entry(3, a_aColors[4]);
    l_table[3] = l_entry(3, a_aColors[5]);
    l_table[4] = l_entry(4, a_aColors[2]);
    l_table[5] = l_entry(4, a_aColors[3]);
    l_table[6] = l_entry(5, a_aColors[0]);
    l_table[7] = l_entry(5, a_aColors[1]);
    return l_table;
}

CQDCItem* CreateClientItem(uint32_t a_nBaseItem, const uint8_t* a_aModelParts, const uint8_t* a_aColors,
                           uint8_t a_nVariantLetter, uint8_t a_nWeaponEffect)
{
    using namespace qdcclientitem;
    const CQDBaseItem* l_pBase = g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                     ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(a_nBaseItem))
                                     : nullptr;
    if (l_pBase == nullptr || l_pBase->m_nModelType > MODEL_ARMOR || a_aModelParts == nullptr || a_aColors == nullptr) {
        return nullptr;
    }
    auto l_pItem = std::make_unique<CQDCItem>(QD_OBJECT_INVALID, a_nBaseItem);
    bool l_bBuilt = false;
    switch (l_pBase->m_nModelType) {
    case MODEL_SIMPLE:
        l_bBuilt = BuildSimple(*l_pItem, *l_pBase, a_aModelParts, a_nVariantLetter);
        break;
    case MODEL_LAYERED:
        l_bBuilt = BuildLayered(*l_pItem, a_nBaseItem, *l_pBase, a_aModelParts, a_aColors, a_nVariantLetter);
        break;
    case MODEL_COMPOSITE:
        l_bBuilt = BuildComposite(*l_pItem, *l_pBase, a_aModelParts, a_nVariantLetter, a_nWeaponEffect);
        break;
    default:
        l_bBuilt = BuildArmor(*l_pItem, a_aModelParts, a_aColors, a_nVariantLetter);
        break;
    }
    if (!l_bBuilt) {
        return nullptr;
    }
    if (l_pBase->m_nModelType != MODEL_ARMOR) {
        l_pItem->GetAnimBase()->PlayNamedAnimation(CTavString("default"));
    }
    return l_pItem.release();
}

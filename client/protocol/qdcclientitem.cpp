// The client item of an appearance: its icon and model names by model type, with the base item's
// defaults where a resource does not exist.
#include "clientprotocol/qdcclientitem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdcclientitem {

// The index into m_aAppearance whose number BuildArmor takes as the row of the chest parts table.
constexpr int kChestPart = 7;

// An invalid name or a missing resource manager counts as not existing, so the caller falls back
// to its default instead of failing here.
bool Exists(const CResRef& a_cName, uint16_t a_nType)
{
    return a_cName.IsValid() && g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cName, a_nType, nullptr) != 0;
}

// The table comes as a pointer to a member of CQDTwoDimArrays, so the null checks on the rules,
// the arrays and the table itself stand in one place. When one of them is missing, r_fValue keeps
// what the caller put in it.
bool ReadFloat(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, int32_t a_nRow, const char* a_pColumn,
               float& r_fValue)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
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
    // Empty here means that neither the wanted model nor the base item's default exists, and the
    // item cannot be built.
    if (l_cModel.IsEmpty()) {
        return false;
    }
    r_item.m_acModelNames[0] = l_cModel;
    return r_item.LoadModel(l_cModel, CQDCAnimBase::kBodyPart) != 0;
}

bool BuildSimple(CQDCItem& r_item, const CQDBaseItem& a_base)
{
    r_item.CreateIcon();
    CResRef l_cModel;
    a_base.GetModelResRef(l_cModel, 0, r_item.m_aAppearance[0], r_item.m_nVariantLetter);
    return LoadSingleModel(r_item, a_base, l_cModel);
}

bool BuildLayered(CQDCItem& r_item, const CQDBaseItem& a_base)
{
    r_item.CreateIcon();
    CResRef l_cModel;
    a_base.GetModelResRef(l_cModel, 0, r_item.m_aAppearance[0], r_item.m_nVariantLetter);
    // Every cloak wears one model; its number only chooses the icon.
    if (r_item.m_nBaseItem == kBaseItemCloak) {
        l_cModel = CResRef("gi_cloak01");
    }
    return LoadSingleModel(r_item, a_base, l_cModel);
}

// Unlike the other kinds, a composite item fails without its icon. It also needs a model for each
// of its parts: one part with neither its own model nor the default fails the whole item.
bool BuildComposite(CQDCItem& r_item, const CQDBaseItem& a_base, uint8_t a_nWeaponEffect)
{
    r_item.CreateIcon();
    if (r_item.GetIcon() == nullptr) {
        return false;
    }
    // The names are settled for the whole item before the first LoadModel, so a missing part is
    // found before any model is loaded.
    for (uint8_t l_nPart = 0; l_nPart < CQDCItem::kModelParts; ++l_nPart) {
        CResRef l_cModel;
        a_base.GetModelResRef(l_cModel, l_nPart, r_item.m_aAppearance[l_nPart], r_item.m_nVariantLetter);
        r_item.m_acModelNames[l_nPart] = ChooseModel(a_base, l_cModel);
        if (r_item.m_acModelNames[l_nPart].IsEmpty()) {
            return false;
        }
    }
    for (uint8_t l_nPart = 0; l_nPart < CQDCItem::kModelParts; ++l_nPart) {
        // Model parts count down from kBodyPart: part 0 loads as kBodyPart, part 1 as kBodyPart -
        // 1, and so on.
        const uint8_t l_nModelPart = static_cast<uint8_t>(CQDCAnimBase::kBodyPart - l_nPart);
        if (r_item.LoadModel(r_item.m_acModelNames[l_nPart], l_nModelPart) == 0) {
            return false;
        }
    }
    // The effect goes on last, when the models it applies to are loaded; 0 means no effect.
    if (a_nWeaponEffect != 0) {
        r_item.ApplyWeaponEffect(a_nWeaponEffect);
    }
    return true;
}

// The model and the armour kind follow from the chest part alone. There is no fallback to the base
// item's default model here, so a model that does not load fails the item.
bool BuildArmor(CQDCItem& r_item)
{
    r_item.CreateIcon();
    float l_fBonus = 0.0f;
    // The result is not needed: without rules or the table the bonus stays 0, which gives cloth.
    ReadFloat(&CQDTwoDimArrays::m_pParts_Chest, r_item.m_aAppearance[kChestPart], "ACBonus", l_fBonus);
    // A half rounds up.
    const float l_fArmorClass = std::floor(l_fBonus + 0.5f);
    const char* l_pModel = "gi_armor01";
    uint8_t l_nKind = CQDCItem::ARMOR_CLOTH;
    // Tested from the highest limit down, so the first match wins. A bonus of 3.5 rounds to 4 and
    // gives chain, while 3.4 rounds to 3 and gives leather.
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
    r_item.m_acModelNames[0] = CResRef(l_pModel);
    return r_item.LoadModel(r_item.m_acModelNames[0], CQDCAnimBase::kBodyPart) != 0;
}

}  // namespace qdcclientitem

// Returns a new item that the caller owns, or null when the base item is unknown, an array is
// missing or the build fails. a_aModelParts must hold as many entries as the model type uses, and
// a_aColors must hold kColors entries for layered items and armour.
CQDCItem* CreateClientItem(uint32_t a_nBaseItem, const uint8_t* a_aModelParts, const uint8_t* a_aColors,
                           uint8_t a_nVariantLetter, uint8_t a_nWeaponEffect)
{
    using namespace qdcclientitem;
    const CQDBaseItem* l_pBase = g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                     ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(a_nBaseItem))
                                     : nullptr;
    // A model type above MODEL_ARMOR stops here and so cannot reach the default branch of the
    // switch, which builds armour.
    if (l_pBase == nullptr || l_pBase->m_nModelType > CQDCItem::MODEL_ARMOR || a_aModelParts == nullptr ||
        a_aColors == nullptr) {
        return nullptr;
    }
    // The item stands for no object of the server, hence the invalid id. Until the release at the
    // end, the unique_ptr frees it on each early return.
    auto l_pItem = std::make_unique<CQDCItem>(QD_OBJECT_INVALID, a_nBaseItem);
    l_pItem->m_nVariantLetter = a_nVariantLetter;
    // Simple and layered items have one part, composite items three, armour all of them.
    int l_nParts = 1;
    if (l_pBase->m_nModelType == CQDCItem::MODEL_COMPOSITE) {
        l_nParts = CQDCItem::kModelParts;
    }
    else if (l_pBase->m_nModelType == CQDCItem::MODEL_ARMOR) {
        l_nParts = CQDCItem::kAppearanceParts;
    }
    // Must come before the build, because the builders take their part numbers from m_aAppearance.
    std::copy(a_aModelParts, a_aModelParts + l_nParts, l_pItem->m_aAppearance);
    if (l_pBase->m_nModelType == CQDCItem::MODEL_LAYERED || l_pBase->m_nModelType == CQDCItem::MODEL_ARMOR) {
        std::copy(a_aColors, a_aColors + CQDCItem::kColors, l_pItem->m_aColors);
    }
    bool l_bBuilt = false;
    switch (l_pBase->m_nModelType) {
    case CQDCItem::MODEL_SIMPLE:
        l_bBuilt = BuildSimple(*l_pItem, *l_pBase);
        break;
    case CQDCItem::MODEL_LAYERED:
        l_bBuilt = BuildLayered(*l_pItem, *l_pBase);
        break;
    case CQDCItem::MODEL_COMPOSITE:
        l_bBuilt = BuildComposite(*l_pItem, *l_pBase, a_nWeaponEffect);
        break;
    default:
        l_bBuilt = BuildArmor(*l_pItem);
        break;
    }
    if (!l_bBuilt) {
        return nullptr;
    }
    // Armour is left without this animation; the other kinds start it once their models are
    // loaded.
    if (l_pBase->m_nModelType != CQDCItem::MODEL_ARMOR) {
        l_pItem->GetAnimBase()->PlayNamedAnimation(CTavString("default"));
    }
    return l_pItem.release();
}

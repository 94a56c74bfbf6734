// Feeds arbitrary bytes to the module editor's item and store readers: the top struct of a GFF
// read as an item blueprint, as a store blueprint, as a placed item with its inventory and as a
// creature's inventory in both forms.
//
// For every input that loads as a GFF, each reading is priced, rated, packed and written into a
// new file; that file read again and written once more must give the same bytes, and the item
// and the store read the second time must equal the first. The base item table is made in
// memory with items of every model type and of sizes from none to larger than any page, so that
// the placement meets positions and sizes that do not fit. No resource manager is set: every
// item blueprint a blueprint inventory names is missing, which the readers report and skip.
//
// Seeds are in fuzz/corpus/toolset_item; they are remade with
//   TOOLSET_ITEM_WRITE_SEEDS=fuzz/corpus/toolset_item build-fuzz/fuzz/toolset_item_fuzz
// and a run is
//   mkdir -p build-fuzz/corpus-toolset-item
//   build-fuzz/fuzz/toolset_item_fuzz -max_total_time=300 build-fuzz/corpus-toolset-item fuzz/corpus/toolset_item
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "gamerules/qdbaseitem.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtstores.h"
#include "tavbase/resgff.h"

namespace {

using qdv::fuzz::Check;

// Every message box answers its default at once.
class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget* /*a_pOwner*/, const QString& /*a_sText*/, const QString& /*a_sCaption*/,
                            qdv::forms::Icon /*a_icon*/, qdv::forms::Buttons /*a_buttons*/,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

// Base items 0-9: model types 0, 1, 2, 3 and 7 (taken as armour), sizes 0 x 0 to 12 x 12, the two
// ground turns.
void MakeBaseItems(CQDBaseItemArray& r_items)
{
    constexpr int32_t kCount = 10;
    r_items.m_nNumBaseItems = kCount;
    r_items.m_pBaseItems = std::make_unique<CQDBaseItem[]>(kCount);
    const uint8_t kSizes[kCount][2] = {{1, 1}, {2, 3}, {1, 3}, {2, 3}, {3, 3}, {9, 9}, {0, 0}, {12, 12}, {10, 1}, {1, 10}};
    const uint8_t kModelTypes[kCount] = {0, 1, 2, 3, 0, 0, 7, 0, 1, 2};
    for (int32_t i = 0; i < kCount; ++i) {
        CQDBaseItem& l_item = r_items.m_pBaseItems[i];
        l_item.m_nInvSlotWidth = kSizes[i][0];
        l_item.m_nInvSlotHeight = kSizes[i][1];
        l_item.m_nModelType = kModelTypes[i];
        l_item.m_nBaseCost = static_cast<float>(i * 10);
        l_item.m_nStackSize = static_cast<uint16_t>(i);
        l_item.m_nCostMultiplier = 1.5f;
        l_item.m_nRotateOnGround = static_cast<uint8_t>(i % 3);
        l_item.m_nWeaponRanged = static_cast<uint8_t>(i % 2);
    }
}

struct Setup {
    Setup()
    {
        MakeBaseItems(m_items);
        SetToolsetBaseItems(&m_items);
        qdv::forms::CPrompter::Install(&m_prompter);
    }
    CQDBaseItemArray m_items;
    SilentPrompter m_prompter;
};

std::vector<uint8_t> Written(const char* a_pType, const std::function<void(CResGFF&, CResGFFStructRef&)>& a_write)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(l_gff.CreateGFFFile(&l_top, a_pType, "V3.2") != 0);
    a_write(l_gff, l_top);
    std::vector<uint8_t> l_bytes;
    Check(l_gff.SaveToBuffer(l_bytes) != 0);
    return l_bytes;
}

// Reads the bytes with the reader, writes what it read; the bytes written.
template <class Object>
std::vector<uint8_t> ReadAndWrite(const std::vector<uint8_t>& a_bytes, Object& r_object, const char* a_pType,
                                  const std::function<void(Object&, CResGFF&, CResGFFStructRef&)>& a_read,
                                  const std::function<void(Object&, CResGFF&, CResGFFStructRef&)>& a_write)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(qdv::fuzz::LoadInputGff(l_gff, l_top, a_bytes.data(), a_bytes.size()));
    a_read(r_object, l_gff, l_top);
    return Written(a_pType, [&](CResGFF& r_gff, CResGFFStructRef& r_top) { a_write(r_object, r_gff, r_top); });
}

// A facing written and read again may differ in its last bits (the direction is measured anew),
// so the second reading's facings are checked to be close and then set to the first reading's,
// through every container, before the bytes are compared.
void AlignFacings(TQDContainer& r_second, const TQDContainer& a_first);

void AlignFacings(TQDItemInstance& r_second, const TQDItemInstance& a_first)
{
    const Quaternion& l_a = a_first.m_qOrientation;
    const Quaternion& l_b = r_second.m_qOrientation;
    const float l_fDot = l_a.w * l_b.w + l_a.x * l_b.x + l_a.y * l_b.y + l_a.z * l_b.z;
    if (std::isfinite(l_fDot)) {
        Check(std::fabs(std::fabs(l_fDot) - 1.0f) < 1e-3f);
    }
    r_second.m_qOrientation = a_first.m_qOrientation;
    AlignFacings(r_second.Container, a_first.Container);
}

void AlignFacings(TQDContainer& r_second, const TQDContainer& a_first)
{
    for (auto l_lists : {std::make_pair(r_second.m_lItems.get(), a_first.m_lItems.get()),
                         std::make_pair(r_second.m_lEquipped.get(), a_first.m_lEquipped.get())}) {
        if (l_lists.first == nullptr || l_lists.second == nullptr) {
            Check(l_lists.first == l_lists.second);
            continue;
        }
        Check(l_lists.first->size() == l_lists.second->size());
        for (size_t i = 0; i < l_lists.first->size(); ++i) {
            QDInventoryObjectRef* l_pSecond = (*l_lists.first)[i].get();
            const QDInventoryObjectRef* l_pFirst = (*l_lists.second)[i].get();
            Check((l_pSecond == nullptr) == (l_pFirst == nullptr));
            if (l_pSecond != nullptr && l_pSecond->m_pInstance != nullptr && l_pFirst->m_pInstance != nullptr) {
                AlignFacings(*l_pSecond->m_pInstance, *l_pFirst->m_pInstance);
            }
        }
    }
}

// Reads the bytes as a placed item (or an inventory) and writes it again with the facings of the
// first reading.
template <class Object>
std::vector<uint8_t> ReadAlignAndWrite(const std::vector<uint8_t>& a_bytes, Object& r_object, const Object& a_first,
                                       const char* a_pType,
                                       const std::function<void(Object&, CResGFF&, CResGFFStructRef&)>& a_read,
                                       const std::function<void(Object&, CResGFF&, CResGFFStructRef&)>& a_write)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(qdv::fuzz::LoadInputGff(l_gff, l_top, a_bytes.data(), a_bytes.size()));
    a_read(r_object, l_gff, l_top);
    AlignFacings(r_object, a_first);
    return Written(a_pType, [&](CResGFF& r_gff, CResGFFStructRef& r_top) { a_write(r_object, r_gff, r_top); });
}

void ItemBlueprint(CResGFF& r_input, CResGFFStructRef& r_root)
{
    TQDItemTemplate l_first;
    l_first.ReadFields(&r_input, &r_root);
    l_first.CalculateCost();
    l_first.GetArmorBaseAC();
    CTavString l_sName;
    l_first.FindVfx(l_sName, true, true);
    const std::vector<uint8_t> l_bytes = Written(
        "UTI ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) { l_first.WriteFields(&r_gff, &r_top); });
    TQDItemTemplate l_second;
    const std::vector<uint8_t> l_again = ReadAndWrite<TQDItemTemplate>(
        l_bytes, l_second, "UTI ",
        [](TQDItemTemplate& r_item, CResGFF& r_gff, CResGFFStructRef& r_top) { r_item.ReadFields(&r_gff, &r_top); },
        [](TQDItemTemplate& r_item, CResGFF& r_gff, CResGFFStructRef& r_top) { r_item.WriteFields(&r_gff, &r_top); });
    Check(l_second.IsEqual(l_first));
    Check(l_again == l_bytes);
}

void StoreBlueprint(CResGFF& r_input)
{
    TQDStoreTemplate l_first;
    l_first.ReadGFF(&r_input);
    auto l_write = [](TQDStoreTemplate& r_store, CResGFF& r_gff, CResGFFStructRef& r_top) {
        r_store.TQDStore::WriteGFF(&r_gff, &r_top);
        r_store.WriteTemplateStoreList(&r_gff, &r_top);
    };
    const std::vector<uint8_t> l_bytes =
        Written("UTM ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) { l_write(l_first, r_gff, r_top); });
    TQDStoreTemplate l_second;
    const std::vector<uint8_t> l_again = ReadAndWrite<TQDStoreTemplate>(
        l_bytes, l_second, "UTM ",
        [](TQDStoreTemplate& r_store, CResGFF& r_gff, CResGFFStructRef& r_top) {
            r_store.TQDStore::ReadGFF(&r_gff, &r_top);
            r_store.ReadTemplateStoreList(&r_gff, &r_top, "fuzz");
        },
        l_write);
    Check(l_second.TQDStore::IsEqual(l_first));
    Check(l_again == l_bytes);
}

void PlacedItem(CResGFF& r_input, CResGFFStructRef& r_root)
{
    TQDItemInstance l_first(static_cast<Scene*>(nullptr));
    l_first.ReadGITFields(&r_input, &r_root, &r_root, &r_input);
    TQDItemInstance l_copy(&l_first);
    Check(l_copy.IsEqualData(l_first));
    // The comment lives in the comment file, which the second reading does not get.
    l_first.Comment = CTavString();
    auto l_write = [](TQDItemInstance& r_item, CResGFF& r_gff, CResGFFStructRef& r_top) {
        r_item.WriteGITFields(&r_gff, &r_top, nullptr, nullptr);
    };
    const std::vector<uint8_t> l_bytes =
        Written("GIT ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) { l_write(l_first, r_gff, r_top); });
    TQDItemInstance l_second(static_cast<Scene*>(nullptr));
    const std::vector<uint8_t> l_again = ReadAlignAndWrite<TQDItemInstance>(
        l_bytes, l_second, l_first, "GIT ",
        [](TQDItemInstance& r_item, CResGFF& r_gff, CResGFFStructRef& r_top) {
            r_item.ReadGITFields(&r_gff, &r_top, nullptr, nullptr);
        },
        l_write);
    Check(l_second.IsEqualData(l_first));
    Check(l_again == l_bytes);
}

void CreatureInventory(CResGFF& r_input, CResGFFStructRef& r_root)
{
    TQDContainer l_instances(TQDContainer::kCreature, true);
    l_instances.ReadInstanceGFF(&r_input, &r_root);
    TQDContainer l_blueprint(TQDContainer::kCreature, false);
    l_blueprint.ReadTemplateGFF(&r_input, &r_root, "fuzz");
    l_blueprint.ReadRandomList(&r_input, &r_root);
    TQDCollectedItems l_collected;
    l_instances.CollectItems(l_collected);
    l_blueprint.CollectItems(l_collected);
    TQDContainer l_converted(TQDContainer::kCreature, false);
    l_converted.CopyFromInstance(l_instances);
    const std::vector<uint8_t> l_bytes = Written("UTC ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
        l_instances.WriteInstanceGFF(&r_gff, &r_top);
        l_blueprint.WriteRandomList(&r_gff, &r_top);
    });
    TQDContainer l_second(TQDContainer::kCreature, true);
    const std::vector<uint8_t> l_again = ReadAlignAndWrite<TQDContainer>(
        l_bytes, l_second, l_instances, "UTC ",
        [](TQDContainer& r_container, CResGFF& r_gff, CResGFFStructRef& r_top) {
            r_container.ReadInstanceGFF(&r_gff, &r_top);
        },
        [&](TQDContainer& r_container, CResGFF& r_gff, CResGFFStructRef& r_top) {
            r_container.WriteInstanceGFF(&r_gff, &r_top);
            l_blueprint.WriteRandomList(&r_gff, &r_top);
        });
    Check(l_second.m_lItems->size() == l_instances.m_lItems->size());
    Check(l_again == l_bytes);
}

void WriteSeed(const std::string& a_sFolder, const char* a_pName, const std::vector<uint8_t>& a_bytes)
{
    std::ofstream l_file(a_sFolder + "/" + a_pName, std::ios::binary);
    l_file.write(reinterpret_cast<const char*>(a_bytes.data()), static_cast<std::streamsize>(a_bytes.size()));
    Check(l_file.good());
}

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::fuzz::Kept<Setup>();
    TQDItemInstance l_bag(static_cast<Scene*>(nullptr));
    l_bag.BaseItem = 3;
    l_bag.SetModelType(3);
    QDItemPropertyDef l_property;
    l_property.PropertyName = 15;
    l_bag.AppendProperty(l_property);
    for (int32_t l_nBase : {1, 5, 2}) {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pInstance = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
        l_pEntry->m_pInstance->BaseItem = l_nBase;
        l_pEntry->m_nX = static_cast<int16_t>(l_nBase * 3);
        l_bag.Container.m_lItems->push_back(std::move(l_pEntry));
    }
    WriteSeed(a_sFolder, "placed_bag", Written("GIT ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
                  l_bag.WriteGITFields(&r_gff, &r_top, &r_top, &r_gff);
              }));
    TQDStoreTemplate l_store;
    l_store.WillOnlyBuy = {1, 2};
    WriteSeed(a_sFolder, "store", Written("UTM ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
                  l_store.TQDStore::WriteGFF(&r_gff, &r_top);
                  l_store.WriteTemplateStoreList(&r_gff, &r_top);
              }));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("TOOLSET_ITEM_WRITE_SEEDS", WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 18)) {
        return 0;
    }
    qdv::fuzz::Kept<Setup>();
    CResGFF l_input;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_input, l_root, a_pData, a_nSize)) {
        return 0;
    }
    ItemBlueprint(l_input, l_root);
    StoreBlueprint(l_input);
    PlacedItem(l_input, l_root);
    CreatureInventory(l_input, l_root);
    return 0;
}

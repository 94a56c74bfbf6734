/*
 * Fills a TPlotSummary from one GFF file, opened as a plot template or as the other plot kind
 * depending on the resource type. Four top-level lists are walked in turn through one shared loop,
 * which hands each element to the reader for that list. Cast and prop blueprints come either from
 * a struct inside the element or from a resource the element names, and the summary takes
 * ownership of them.
 */
#include "qdtoolset/qdtplotfile.h"

#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "tavbase/resgff.h"

TPlotCastMember::TPlotCastMember() = default;
TPlotCastMember::~TPlotCastMember() = default;
TPlotSummary::TPlotSummary() = default;
TPlotSummary::~TPlotSummary() = default;

namespace qdtplotfile_cpp {

// The member's blueprint: embedded in the struct of its kind, else loaded by "ResRef"; none when
// neither gives one.
template <class Blueprint>
std::unique_ptr<TQDTemplate> ReadBlueprint(CResGFF& r_gff, const CResGFFStructRef& a_member, const char* a_pStruct,
                                           int32_t a_nType)
{
    auto l_pBlueprint = std::make_unique<Blueprint>();
    CResGFFStructRef l_embedded;
    // An embedded struct wins, and "ResRef" is then not read. This path has to set the type
    // itself, while Load() is given it as an argument.
    if (r_gff.GetStructFromStruct(&l_embedded, &a_member, a_pStruct)) {
        l_pBlueprint->ReadFields(&r_gff, &l_embedded);
        l_pBlueprint->SetResType(a_nType);
        return l_pBlueprint;
    }
    int32_t l_bFound = 0;
    const CResRef l_cName = r_gff.ReadFieldCResRef(&a_member, "ResRef", &l_bFound);
    // The found flag is tested first, so Load() is not tried for a member without a "ResRef".
    if (l_bFound == 0 || l_pBlueprint->Load(l_cName.GetResRefStr(), a_nType) == 0) {
        return nullptr;
    }
    return l_pBlueprint;
}

}  // namespace qdtplotfile_cpp

// False means the file could not be opened, and r_plot is then unchanged. Past that point the
// result is true, even when lists are missing or elements unusable.
bool TPlotFile::Read(TPlotSummary& r_plot, const CTavString& a_sName, int32_t a_nType)
{
    using namespace qdtplotfile_cpp;
    const bool l_bTemplate = a_nType == kPlotTemplateResType;
    if (a_sName.IsEmpty()) {
        return false;
    }
    CResGFF l_gff(a_nType, l_bTemplate ? "PTT " : "PTM ", CResRef(a_sName));
    CResGFFStructRef l_top;
    if (!l_gff.m_bLoaded || !l_gff.GetTopLevelStruct(&l_top)) {
        return false;
    }
    // A missing list counts as an empty one. An element that can't be fetched ends its list, and
    // those before it stay read.
    const auto l_eachElement = [&l_gff, &l_top](const char* a_pList, const auto& a_read) {
        CResGFFListRef l_list;
        if (!l_gff.GetList(&l_list, &l_top, a_pList)) {
            return;
        }
        const uint32_t l_nCount = l_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!l_gff.GetListElement(&l_element, &l_list, i)) {
                break;
            }
            a_read(l_element);
        }
    };
    // One flag serves the readers below. Each read overwrites it, so it has to be tested straight
    // after the read it belongs to.
    int32_t l_bFound = 0;
    r_plot.Resources.clear();
    l_eachElement("ResList", [&](const CResGFFStructRef& a_element) {
        TPlotResource l_entry;
        l_entry.Name = l_gff.ReadFieldCResRef(&a_element, "ResRef", &l_bFound).GetResRefStr();
        l_entry.Type = l_gff.ReadFieldINT(&a_element, "ResType", &l_bFound, 0);
        r_plot.Resources.push_back(l_entry);
    });
    l_eachElement("Cast_List", [&](const CResGFFStructRef& a_element) {
        auto l_pMember = std::make_unique<TPlotCastMember>();
        switch (l_gff.ReadFieldINT(&a_element, "ResType", &l_bFound, 0)) {
        case 2027:
            l_pMember->Blueprint = ReadBlueprint<TQDCreatureTemplate>(l_gff, a_element, "Creature", 2027);
            l_pMember->Kind = TPlotCastMember::kCreature;
            break;
        case 2042:
            l_pMember->Blueprint = ReadBlueprint<TQDDoorTemplate>(l_gff, a_element, "Door", 2042);
            l_pMember->Kind = TPlotCastMember::kDoor;
            break;
        case 2044:
            l_pMember->Blueprint = ReadBlueprint<TQDPlaceableTemplate>(l_gff, a_element, "Placeable", 2044);
            l_pMember->Kind = TPlotCastMember::kPlaceable;
            break;
        default:
            break;
        }
        // An unknown type and a blueprint that can't be read both end as Kind -1. The member is
        // still added, so if the second of three elements fails, Cast gains three entries and the
        // middle one has a null Blueprint.
        if (l_pMember->Blueprint == nullptr) {
            l_pMember->Kind = -1;
        }
        r_plot.Cast.push_back(std::move(l_pMember));
    });
    l_eachElement("Prop_List", [&](const CResGFFStructRef& a_element) {
        auto l_pItem = std::make_unique<TQDItemTemplate>();
        CResGFFStructRef l_embedded;
        // Props have one source per file kind, with no fallback. One that can't be read is left
        // out, so positions in Props need not match those in "Prop_List".
        if (l_bTemplate) {
            if (!l_gff.GetStructFromStruct(&l_embedded, &a_element, "Item")) {
                return;
            }
            l_pItem->ReadFields(&l_gff, &l_embedded);
            l_pItem->SetResType(2025);
        } else {
            const CResRef l_cName = l_gff.ReadFieldCResRef(&a_element, "ResRef", &l_bFound);
            if (l_bFound == 0 || l_pItem->Load(l_cName.GetResRefStr(), 2025) == 0) {
                return;
            }
        }
        r_plot.Props.push_back(std::move(l_pItem));
    });
    l_eachElement("Node_List", [&](const CResGFFStructRef& a_element) {
        TPlotNode l_node;
        l_node.HeaderGreet = l_gff.ReadFieldCTavString(&a_element, "ScriptCHGreet", &l_bFound);
        l_node.HeaderAccept = l_gff.ReadFieldCTavString(&a_element, "ScriptCHAccept", &l_bFound);
        l_node.HeaderAction = l_gff.ReadFieldCTavString(&a_element, "ScriptAHAction", &l_bFound);
        l_node.HeaderReject = l_gff.ReadFieldCTavString(&a_element, "ScriptAHReject", &l_bFound);
        r_plot.Nodes.push_back(std::move(l_node));
    });
    return true;
}

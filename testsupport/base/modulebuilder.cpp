/*
 * Collects GFF resources in memory and packs them into one archive when Write is called. The
 * constructor creates the module.ifo with its top structure, which the list helpers extend, while
 * further resources are kept in the order added. Fields may be filled in through the references
 * handed out until Write passes the objects to the archive writer.
 */
#include "testsupport/modulebuilder.h"

#include "tavbase/tavarchivewriter.h"

namespace qdv::test {

ModuleArchiveBuilder::ModuleArchiveBuilder() : m_pIfo(std::make_unique<CResGFF>())
{
    m_pIfo->CreateGFFFile(&m_top, "IFO ", "V3.2");
}

ModuleArchiveBuilder::~ModuleArchiveBuilder() = default;

CResGFFStructRef ModuleArchiveBuilder::AddListElement(const std::string& a_sList, uint32_t a_nStructId)
{
    // The list reference is kept per label, so a second area joins the list made for the first.
    auto l_it = m_lists.find(a_sList);
    if (l_it == m_lists.end()) {
        CResGFFListRef l_list;
        m_pIfo->AddList(&l_list, &m_top, a_sList.c_str());
        l_it = m_lists.emplace(a_sList, l_list).first;
    }
    CResGFFStructRef l_element;
    m_pIfo->AddListElement(&l_element, &l_it->second, a_nStructId);
    return l_element;
}

void ModuleArchiveBuilder::AddArea(const std::string& a_sName, uint32_t a_oidArea)
{
    CResGFFStructRef l_element = AddListElement("Mod_Area_list", 6);
    m_pIfo->WriteFieldCResRef(&l_element, CResRef(a_sName.c_str()), "Area_Name");
    // The default id 0x7f000000 means none given, and the element then has no "ObjectId" field.
    if (a_oidArea != 0x7f000000) {
        m_pIfo->WriteFieldDWORD(&l_element, a_oidArea, "ObjectId");
    }
}

void ModuleArchiveBuilder::AddHak(const std::string& a_sName)
{
    CResGFFStructRef l_element = AddListElement("Mod_HakList", 8);
    m_pIfo->WriteFieldCTavString(&l_element, CTavString(a_sName.c_str()), "Mod_Hak");
}

CResGFF& ModuleArchiveBuilder::AddGFF(const std::string& a_sName, uint16_t a_nType, const std::string& a_sFileType,
                                      CResGFFStructRef* r_pTop)
{
    auto l_pGFF = std::make_unique<CResGFF>();
    l_pGFF->CreateGFFFile(r_pTop, CTavString(a_sFileType.c_str()), "V3.2");
    m_resources.push_back({a_sName, a_nType, std::move(l_pGFF)});
    // The reference stays valid when more resources are added, since the vector moves only the
    // owning pointers and not the objects.
    return *m_resources.back().m_pGFF;
}

bool ModuleArchiveBuilder::Write(const std::string& a_sAliasName)
{
    CTavArchiveWriter l_writer;
    l_writer.SetFileType("MOD V1.0");
    // The steps run in this order and the first failure skips the rest. One entry more than the
    // further resources is reserved for module.ifo: three resources reserve four.
    if (!l_writer.Open(CTavString(a_sAliasName.c_str())) || !l_writer.WriteHeader() ||
        !l_writer.WriteLocalizedStrings() || !l_writer.ReserveEntries(static_cast<int32_t>(m_resources.size() + 1)) ||
        !l_writer.AddResource("module", kResTypeIfo, m_pIfo.get(), 1)) {
        return false;
    }
    for (const Resource& l_resource : m_resources) {
        if (!l_writer.AddResource(CTavString(l_resource.m_sName.c_str()), l_resource.m_nType,
                                  l_resource.m_pGFF.get(), 1)) {
            return false;
        }
    }
    return l_writer.Close() == 1;
}

}  // namespace qdv::test

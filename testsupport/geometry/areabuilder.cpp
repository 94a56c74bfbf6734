/*
 * Writes the ARE and, if asked for, the GIT of a test area into a module. The constructor
 * registers the area, fills in the ARE and opens the GIT; AddInstance() then appends objects. The
 * GFFs are held by pointer, so the module's objects must outlive the use of this builder.
 */
#include "testsupport/areabuilder.h"

#include "testsupport/modulebuilder.h"

namespace qdv::test {

AreaBuilder::AreaBuilder(ModuleArchiveBuilder& r_module, const std::string& a_sName, const AreaLayout& a_layout)
{
    r_module.AddArea(a_sName, a_layout.m_oidArea);
    m_pAre = &r_module.AddGFF(a_sName, kResTypeAre, "ARE ", &m_areTop);
    m_pAre->WriteFieldCTavString(&m_areTop, CTavString(a_sName.c_str()), "Tag");
    m_pAre->WriteFieldINT(&m_areTop, a_layout.m_nWidth, "Width");
    m_pAre->WriteFieldINT(&m_areTop, a_layout.m_nHeight, "Height");
    m_pAre->WriteFieldCResRef(&m_areTop, CResRef(a_layout.m_sTileSet.c_str()), "Tileset");
    if (a_layout.m_bTileList) {
        CResGFFListRef l_tiles;
        m_pAre->AddList(&l_tiles, &m_areTop, "Tile_List");
        const int32_t l_nCount =
            a_layout.m_nTileCount >= 0 ? a_layout.m_nTileCount : a_layout.m_nWidth * a_layout.m_nHeight;
        // A 2 x 2 area gets 4 tiles, while m_nTileCount = 3 gives a list that is one short of the
        // grid.
        for (int32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_tile;
            m_pAre->AddListElement(&l_tile, &l_tiles, 1);
            const size_t l_nIndex = static_cast<size_t>(i);
            m_pAre->WriteFieldINT(&l_tile, l_nIndex < a_layout.m_aTiles.size() ? a_layout.m_aTiles[l_nIndex] : kGeneratedFloor,
                                  "Tile_ID");
            // Kept in list order, so that Tile(i) returns element i.
            m_aTileStructs.push_back(l_tile);
        }
    }
    if (a_layout.m_bGit) {
        m_pGit = &r_module.AddGFF(a_sName, kResTypeGit, "GIT ", &m_gitTop);
    }
}

// Needs an area built with m_bGit, since m_pGit is null otherwise.
CResGFFStructRef AreaBuilder::AddInstance(const std::string& a_sList, uint32_t a_nStructId, uint32_t a_oidObject)
{
    // The list reference is kept by name, so a second call appends to the same list.
    auto l_it = m_lists.find(a_sList);
    if (l_it == m_lists.end()) {
        CResGFFListRef l_list;
        m_pGit->AddList(&l_list, &m_gitTop, a_sList.c_str());
        l_it = m_lists.emplace(a_sList, l_list).first;
    }
    CResGFFStructRef l_element;
    m_pGit->AddListElement(&l_element, &l_it->second, a_nStructId);
    // The invalid id, also the default argument, leaves the field out.
    if (a_oidObject != 0x7f000000) {
        m_pGit->WriteFieldDWORD(&l_element, a_oidObject, "ObjectId");
    }
    return l_element;
}

}  // namespace qdv::test

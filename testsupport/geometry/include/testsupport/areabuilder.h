// Builder of area fixtures for module archives: an ARE (static description with a tile grid on the
// generated tileset) and a GIT (placed objects) made field by field through CResGFF and added to a
// ModuleArchiveBuilder, whose module.ifo lists the area. The builder writes the fields every area
// needs; tests add further fields to Are() and Git() and elements to the GIT lists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tavbase/resgff.h"
#include "testsupport/generatedtileset.h"

namespace qdv::test {

class ModuleArchiveBuilder;

struct AreaLayout {
    int32_t m_nWidth = 2;
    int32_t m_nHeight = 2;
    std::string m_sTileSet = "tgen";
    // Tile ids of the grid, row-major; missing entries are floor tiles.
    std::vector<int32_t> m_aTiles;
    // Elements of "Tile_List"; -1 for width x height. Without a tile list the ARE has none.
    int32_t m_nTileCount = -1;
    bool m_bTileList = true;
    bool m_bGit = true;
    // The area's ObjectId in the module's area list; the invalid id for none.
    uint32_t m_oidArea = 0x7f000000;
};

class AreaBuilder {
public:
    static constexpr uint16_t kResTypeAre = 2012;
    static constexpr uint16_t kResTypeGit = 2023;

    // Adds "<name>" ARE (Tag "<name>", Width, Height, Tileset, Tile_List) and, with m_bGit, an
    // empty GIT to the module, and the area to the module's area list.
    AreaBuilder(ModuleArchiveBuilder& r_module, const std::string& a_sName, const AreaLayout& a_layout = AreaLayout());

    CResGFF& Are() { return *m_pAre; }
    CResGFFStructRef* AreTop() { return &m_areTop; }
    // Only with m_bGit.
    CResGFF& Git() { return *m_pGit; }
    CResGFFStructRef* GitTop() { return &m_gitTop; }
    // Element i of "Tile_List".
    CResGFFStructRef Tile(int32_t a_nIndex) const { return m_aTileStructs.at(static_cast<size_t>(a_nIndex)); }

    // A new element of a GIT list (the list is made on first use), with its "ObjectId" when one is
    // given.
    CResGFFStructRef AddInstance(const std::string& a_sList, uint32_t a_nStructId, uint32_t a_oidObject = 0x7f000000);

private:
    CResGFF* m_pAre = nullptr;
    CResGFFStructRef m_areTop;
    CResGFF* m_pGit = nullptr;
    CResGFFStructRef m_gitTop;
    std::vector<CResGFFStructRef> m_aTileStructs;
    std::map<std::string, CResGFFListRef> m_lists;
};

}  // namespace qdv::test

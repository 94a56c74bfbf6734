// CQDTileRecord: one tile model of a tileset, as the tileset loader reads it from the tileset
// description: model name, corner terrains and edge features, door count, minimap image name, and
// the tile's walk mesh (named after the model) with its path-node letters and orientations. The
// tileset owns an array of them; placed tiles refer to them by tile id.
//
//   corners, by index clockwise:  0 top right, 1 bottom right, 2 bottom left, 3 top left
//                 (stored in the order top left, top right, bottom left, bottom right)
//   edges, by index clockwise:    0 top, 1 right, 2 bottom, 3 left
//                 (stored in the order top, bottom, left, right)
//
// A tile placed with orientation o shows its corner or edge (index + o) mod 4 at index.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CQDWalkMesh;

class CQDTileRecord {
public:
    static constexpr int32_t kCorners = 4;
    static constexpr int32_t kEdges = 4;
    static constexpr int32_t kTextLists = 9;

    // Empty texts and names, no doors, a new (unloaded) walk mesh.
    CQDTileRecord();
    // Frees the texts of the lists and deletes the walk mesh.
    virtual ~CQDTileRecord();
    CQDTileRecord(const CQDTileRecord&) = delete;
    CQDTileRecord& operator=(const CQDTileRecord&) = delete;

    // Names are lower-cased when set.
    void SetModel(const CResRef& a_cModel) { m_cModel.AssignLowerCase(a_cModel); }
    const CResRef& GetModel() const { return m_cModel; }
    void SetImageMap(const CResRef& a_cImageMap) { m_cImageMap.AssignLowerCase(a_cImageMap); }
    const CResRef& GetImageMap() const { return m_cImageMap; }
    void SetDoorCount(uint8_t a_nDoors) { m_nDoors = a_nDoors; }
    uint8_t GetDoorCount() const { return m_nDoors; }

    // A raised corner (height flag not 0) is named by its terrain followed by "+". Indices other
    // than 0 to 3 store nothing and read empty; so do edges.
    void SetCorner(int32_t a_nCorner, const CTavString& a_sTerrain, int32_t a_bRaised);
    CTavString GetCorner(int32_t a_nCorner) const;
    void SetEdge(int32_t a_nEdge, const CTavString& a_sFeature);
    CTavString GetEdge(int32_t a_nEdge) const;

    CQDWalkMesh* GetWalkMesh() const { return m_pWalkMesh.get(); }

    // Owned texts; the tileset's reader leaves them empty.
    CTavLinkedList<CTavString> m_lstTexts[kTextLists];
    std::unique_ptr<CQDWalkMesh> m_pWalkMesh;
    CResRef m_cModel;
    CResRef m_cImageMap;
    uint8_t m_nDoors;
    CTavString m_sTopLeft;
    CTavString m_sTopRight;
    CTavString m_sBottomLeft;
    CTavString m_sBottomRight;
    CTavString m_sTop;
    CTavString m_sBottom;
    CTavString m_sLeft;
    CTavString m_sRight;

private:
    CTavString* Corner(int32_t a_nCorner);
    CTavString* Edge(int32_t a_nEdge);
};

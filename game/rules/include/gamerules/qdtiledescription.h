// CQDTileDescription and CQDTileWalkMesh: one tile of a tileset, as the tileset loader fills it and
// the areas read it: four corner terrains, four edge features, the model and minimap image, the
// door count, and the tile's walk mesh with its path-node and visibility-node letters.
//
//   corners: 0 top right, 1 bottom right, 2 bottom left, 3 top left
//   edges:   0 top, 1 right, 2 bottom, 3 left
//   orientations: 0..3 quarter turns counter-clockwise, 4 invalid
//
// Only what the tileset and its cache need is here; the walk mesh's geometry and path search
// belong to the area code.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDTileWalkMesh {
public:
    static constexpr uint8_t kInvalidOrientation = 4;

    CQDTileWalkMesh();
    virtual ~CQDTileWalkMesh();

    // The walk mesh's resource name (the tile's model name).
    void SetResRef(const CResRef& a_cResRef) { m_cResRef = a_cResRef; }
    const CResRef& GetResRef() const { return m_cResRef; }

    // Degrees to an orientation: 0, 360, -360 -> 0; 90, -270 -> 1; 180, -180 -> 2; 270, -90 -> 3;
    // anything else 4.
    static uint8_t ConvertOrientation(int32_t a_nDegrees);
    // Asks the process's tileset cache for the templates of the path node, the visibility node and
    // the door visibility node with their orientations, so they exist before the first search.
    void PrepareTemplates() const;

    CResRef m_cResRef;
    uint8_t m_nPathNode;
    uint8_t m_nOrientation;
    uint8_t m_nVisibilityNode;
    uint8_t m_nVisibilityOrientation;
    uint8_t m_nDoorVisibilityNode;
    uint8_t m_nDoorVisibilityOrientation;
};

class CQDTileDescription {
public:
    static constexpr uint32_t kCorners = 4;
    static constexpr uint32_t kEdges = 4;

    // Creates the tile's walk mesh.
    CQDTileDescription();
    virtual ~CQDTileDescription();
    CQDTileDescription(const CQDTileDescription&) = delete;
    CQDTileDescription& operator=(const CQDTileDescription&) = delete;

    // A raised corner (height not 0) is named by the terrain followed by "+". A corner above 3
    // stores nothing and reads empty; so do edges.
    void SetCorner(uint32_t a_nCorner, const CTavString& a_sTerrain, int32_t a_nHeight);
    CTavString GetCorner(uint32_t a_nCorner) const;
    void SetEdge(uint32_t a_nEdge, const CTavString& a_sName);
    CTavString GetEdge(uint32_t a_nEdge) const;
    void SetModel(const CResRef& a_cModel) { m_cModel = a_cModel; }
    const CResRef& GetModel() const { return m_cModel; }
    void SetImageMap(const CResRef& a_cImageMap) { m_cImageMap = a_cImageMap; }
    const CResRef& GetImageMap() const { return m_cImageMap; }
    CQDTileWalkMesh* GetWalkMesh() const { return m_pWalkMesh.get(); }

    CTavString m_sCorners[kCorners];
    CTavString m_sEdges[kEdges];
    CResRef m_cModel;
    CResRef m_cImageMap;
    uint8_t m_nNumDoors;
    std::unique_ptr<CQDTileWalkMesh> m_pWalkMesh;
};

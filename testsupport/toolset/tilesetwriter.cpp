/*
 * Writes tile set texts made of sections and keys, and can generate a whole set with a walk mesh
 * and a model for each tile. TileSetWriter gathers keys by section, and Build puts the general
 * section and the counts in front of them. BuildSignatureTileSet enumerates corner, height and
 * edge patterns, keeps one of each group of rotations, and passes the tiles through a writer while
 * recording them in its result. SignatureTileSetFiles turns that result and the same spec into
 * named file contents. Tiles are numbered in the order they are added, and groups refer to them by
 * that number.
 */
#include "testsupport/tilesetwriter.h"

#include <cstdio>
#include <sstream>

#include "testsupport/walkmeshwriter.h"

namespace qdv::test {

// Appends to the section if it exists, else opens it at the end, so sections come out in order of
// first use. A repeated key does not replace the earlier one; both lines are written.
TileSetWriter& TileSetWriter::Set(const std::string& a_sSection, const std::string& a_sKey,
                                  const std::string& a_sValue)
{
    for (auto& l_section : m_sections) {
        if (l_section.first == a_sSection) {
            l_section.second.emplace_back(a_sKey, a_sValue);
            return *this;
        }
    }
    m_sections.push_back({a_sSection, {{a_sKey, a_sValue}}});
    return *this;
}

// The legacy form puts the names straight into the types section, as "Terrain0=Grass", with no
// count. The other form writes the count there and gives each name its own section, as
// "[TERRAIN0]" with "Name=Grass". The form is chosen when this is called, so m_bLegacy must be set
// beforehand. Numbering starts at 0 on each call, so all names belong in one call.
TileSetWriter& TileSetWriter::Terrains(const std::vector<std::string>& a_names)
{
    if (!m_bLegacy) {
        Set("TERRAIN TYPES", "Count", std::to_string(a_names.size()));
    }
    for (size_t i = 0; i < a_names.size(); ++i) {
        if (m_bLegacy) {
            Set("TERRAIN TYPES", "Terrain" + std::to_string(i), a_names[i]);
        } else {
            Set("TERRAIN" + std::to_string(i), "Name", a_names[i]);
        }
    }
    return *this;
}

TileSetWriter& TileSetWriter::Crossers(const std::vector<std::string>& a_names)
{
    if (!m_bLegacy) {
        Set("CROSSER TYPES", "Count", std::to_string(a_names.size()));
    }
    for (size_t i = 0; i < a_names.size(); ++i) {
        if (m_bLegacy) {
            Set("CROSSER TYPES", "Crosser" + std::to_string(i), a_names[i]);
        } else {
            Set("CROSSER" + std::to_string(i), "Name", a_names[i]);
        }
    }
    return *this;
}

// Corners run clockwise from the top left, and edge i joins corner i to the next one: Top lies
// between TopLeft and TopRight. The arrays in the spec must follow this order.
TileSetWriter& TileSetWriter::Tile(const TileSetTileSpec& a_tile)
{
    const std::string l_sSection = "TILE" + std::to_string(m_nTiles);
    static const char* const kCorners[4] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft"};
    static const char* const kEdges[4] = {"Top", "Right", "Bottom", "Left"};
    Set(l_sSection, "Model", a_tile.m_sModel);
    for (int i = 0; i < 4; ++i) {
        Set(l_sSection, kCorners[i], a_tile.m_corners[i]);
        Set(l_sSection, std::string(kCorners[i]) + "Height", std::to_string(a_tile.m_heights[i]));
        // An edge without a crosser gets no key at all, whereas corners and heights are written
        // every time.
        if (!a_tile.m_edges[i].empty()) {
            Set(l_sSection, kEdges[i], a_tile.m_edges[i]);
        }
    }
    for (const auto& l_key : a_tile.m_extra) {
        Set(l_sSection, l_key.first, l_key.second);
    }
    for (size_t j = 0; j < a_tile.m_doors.size(); ++j) {
        for (const auto& l_key : a_tile.m_doors[j]) {
            // The second door of tile 3 lands in "TILE3DOOR1"; the tile number is still the
            // current one because the counter moves only at the end.
            Set(l_sSection + "DOOR" + std::to_string(j), l_key.first, l_key.second);
        }
    }
    for (size_t j = 0; j < a_tile.m_sounds.size(); ++j) {
        for (const auto& l_key : a_tile.m_sounds[j]) {
            Set(l_sSection + "SOUND" + std::to_string(j), l_key.first, l_key.second);
        }
    }
    ++m_nTiles;
    return *this;
}

TileSetWriter& TileSetWriter::Group(const std::string& a_sName, int a_nRows, int a_nColumns,
                                    const std::vector<int>& a_cells)
{
    const std::string l_sSection = "GROUP" + std::to_string(m_nGroups);
    Set(l_sSection, "Name", a_sName);
    Set(l_sSection, "Rows", std::to_string(a_nRows));
    Set(l_sSection, "Columns", std::to_string(a_nColumns));
    for (size_t k = 0; k < a_cells.size(); ++k) {
        // A cell of -2 leaves its key out without shifting the others: {5, -2, 6} writes Tile0=5
        // and Tile2=6. Other negative numbers, such as -1, are written as they are.
        if (a_cells[k] != -2) {
            Set(l_sSection, "Tile" + std::to_string(k), std::to_string(a_cells[k]));
        }
    }
    ++m_nGroups;
    return *this;
}

TileSetWriter& TileSetWriter::PrimaryRule(const std::string& a_sPlaced, int a_nPlacedHeight,
                                          const std::string& a_sAdjacent, int a_nAdjacentHeight,
                                          const std::string& a_sChanged, int a_nChangedHeight)
{
    const std::string l_sSection = "PRIMARY RULE" + std::to_string(m_nRules);
    Set(l_sSection, "Placed", a_sPlaced);
    Set(l_sSection, "PlacedHeight", std::to_string(a_nPlacedHeight));
    Set(l_sSection, "Adjacent", a_sAdjacent);
    Set(l_sSection, "AdjacentHeight", std::to_string(a_nAdjacentHeight));
    Set(l_sSection, "Changed", a_sChanged);
    Set(l_sSection, "ChangedHeight", std::to_string(a_nChangedHeight));
    ++m_nRules;
    return *this;
}

// Changes nothing in the writer, so it may be called again after more tiles are added; the counts
// are those at the time of the call.
std::string TileSetWriter::Build() const
{
    std::string l_sText = "[GENERAL]\n";
    bool l_bType = false;
    bool l_bVersion = false;
    for (const auto& l_section : m_sections) {
        // The general keys go under the header opened above, wherever that section stands in the
        // list. The later loop skips the section so that its header does not appear twice.
        if (l_section.first == "GENERAL") {
            for (const auto& l_key : l_section.second) {
                l_bType = l_bType || l_key.first == "Type";
                l_bVersion = l_bVersion || l_key.first == "Version";
                l_sText += l_key.first + "=" + l_key.second + "\n";
            }
        }
    }
    // The defaults fill in only what the caller left out; a Type or Version set by the caller
    // stays the only one.
    if (!l_bType) {
        l_sText += "Type=SET\n";
    }
    if (!l_bVersion) {
        l_sText += "Version=V1.0\n";
    }
    l_sText += "\n[TILES]\nCount=" + std::to_string(m_nTiles) + "\n";
    // Groups and rules get a count section only when there are some, while the tile count is
    // written even when it is 0.
    if (m_nGroups > 0) {
        l_sText += "\n[GROUPS]\nCount=" + std::to_string(m_nGroups) + "\n";
    }
    if (m_nRules > 0) {
        l_sText += "\n[PRIMARY RULES]\nCount=" + std::to_string(m_nRules) + "\n";
    }
    for (const auto& l_section : m_sections) {
        if (l_section.first == "GENERAL") {
            continue;
        }
        l_sText += "\n[" + l_section.first + "]\n";
        for (const auto& l_key : l_section.second) {
            l_sText += l_key.first + "=" + l_key.second + "\n";
        }
    }
    return l_sText;
}

TileSetTileSpec PlainTile(const std::string& a_sModel, const std::string& a_sTerrain)
{
    TileSetTileSpec l_tile;
    l_tile.m_sModel = a_sModel;
    for (auto& l_corner : l_tile.m_corners) {
        l_corner = a_sTerrain;
    }
    return l_tile;
}

// The tiles are numbered 0 to 6 in the order added here, and the group at the end names the last
// two as 5 and 6. A tile inserted before them shifts those numbers.
std::string GeneratedMatchTileSet()
{
    TileSetWriter l_writer;
    l_writer.Set("GENERAL", "Name", "tmatch").Set("GENERAL", "Transition", "1.25");
    l_writer.Terrains({"Grass", "Water", "Rock"}).Crossers({"Road", "Stream"});
    l_writer.Tile(PlainTile("tm_grass", "Grass")).Tile(PlainTile("tm_grass2", "Grass"));
    TileSetTileSpec l_shore = PlainTile("tm_shore", "Grass");
    // Corners 0 and 1 are the top side, so water lies along the top and grass along the bottom.
    l_shore.m_corners[0] = l_shore.m_corners[1] = "Water";
    l_writer.Tile(l_shore);
    TileSetTileSpec l_road = PlainTile("tm_road", "Grass");
    // Edges 0 and 2 are Top and Bottom, so the road runs straight through the tile.
    l_road.m_edges[0] = l_road.m_edges[2] = "Road";
    l_writer.Tile(l_road);
    TileSetTileSpec l_rock = PlainTile("tm_rock", "Rock");
    l_rock.m_heights[0] = 1;
    l_writer.Tile(l_rock);
    l_writer.Tile(PlainTile("tm_big0", "Rock")).Tile(PlainTile("tm_big1", "Rock"));
    l_writer.Group("Big", 1, 2, {5, 6});
    return l_writer.Build();
}

// Place k takes what stood at k + r, so one step brings the top right corner to the top left, a
// quarter turn counter-clockwise. Edges and heights move by the same step, which keeps each edge
// between its own two corners.
TileSignature TileSignature::Turned(int a_nRotation) const
{
    // In C++ the remainder of a negative number is not positive: -1 % 4 is -1. Adding 4 and
    // reducing again gives 3, a valid index.
    const int r = ((a_nRotation % 4) + 4) % 4;
    TileSignature l_turned;
    for (int k = 0; k < 4; ++k) {
        l_turned.m_corners[k] = m_corners[(k + r) % 4];
        l_turned.m_heights[k] = m_heights[(k + r) % 4];
        l_turned.m_edges[k] = m_edges[(k + r) % 4];
    }
    return l_turned;
}

bool TileSignature::operator==(const TileSignature& a_other) const
{
    for (int k = 0; k < 4; ++k) {
        if (m_corners[k] != a_other.m_corners[k] || m_heights[k] != a_other.m_heights[k] ||
            m_edges[k] != a_other.m_edges[k]) {
            return false;
        }
    }
    return true;
}

TileSignature SignatureOf(const TileSetTileSpec& a_tile)
{
    TileSignature l_signature;
    for (int k = 0; k < 4; ++k) {
        l_signature.m_corners[k] = a_tile.m_corners[k];
        l_signature.m_heights[k] = a_tile.m_heights[k];
        l_signature.m_edges[k] = a_tile.m_edges[k];
    }
    return l_signature;
}

// Candidates grow with the fourth power: 3 terrains and 2 levels give 81 * 16 = 1296 before the
// filters. The result's tiles stand in the order of their TILE sections: kept signatures first,
// then the extra tiles, then the group's four.
SignatureTileSet BuildSignatureTileSet(const SignatureTileSetSpec& a_spec)
{
    SignatureTileSet l_result;
    std::vector<TileSignature> l_kept;
    // Keeps a signature only if none of its four turns is already kept and none is refused by
    // m_pOmit. One refused orientation therefore drops the pattern in every orientation. Two
    // terrains on one level give 16 patterns, of which 6 remain.
    const auto l_add = [&](const TileSignature& a_signature) {
        for (int r = 0; r < 4; ++r) {
            const TileSignature l_turned = a_signature.Turned(r);
            for (const TileSignature& l_known : l_kept) {
                if (l_known == l_turned) {
                    return;
                }
            }
            if (a_spec.m_pOmit != nullptr && a_spec.m_pOmit(l_turned)) {
                return;
            }
        }
        l_kept.push_back(a_signature);
    };
    const int l_nTerrains = static_cast<int>(a_spec.m_terrains.size());
    // At least one level keeps the divisions below from dividing by zero. With no terrains the
    // number of corner patterns is 0, so the loop that divides by l_nTerrains never runs.
    const int l_nLevels = a_spec.m_nLevels < 1 ? 1 : a_spec.m_nLevels;
    int l_nCornerCombos = 1;
    int l_nHeightCombos = 1;
    for (int k = 0; k < 4; ++k) {
        l_nCornerCombos *= l_nTerrains;
        l_nHeightCombos *= l_nLevels;
    }
    for (int t = 0; t < l_nCornerCombos; ++t) {
        for (int h = 0; h < l_nHeightCombos; ++h) {
            TileSignature l_signature;
            int l_nT = t;
            int l_nH = h;
            bool l_bZero = false;
            // Reads t and h as four-digit numbers, lowest digit first, in base l_nTerrains and
            // l_nLevels. With 3 terrains, t = 5 gives the digits 2, 1, 0, 0 for the corners from
            // the top left on.
            for (int k = 0; k < 4; ++k) {
                l_signature.m_corners[k] = a_spec.m_terrains[static_cast<size_t>(l_nT % l_nTerrains)];
                l_signature.m_heights[k] = l_nH % l_nLevels;
                l_bZero = l_bZero || l_signature.m_heights[k] == 0;
                l_nT /= l_nTerrains;
                l_nH /= l_nLevels;
            }
            // A pattern with no corner at level 0 is a lower one raised as a whole: 1, 2, 1, 1 has
            // the shape of 0, 1, 0, 0.
            if (l_bZero) {
                l_add(l_signature);
            }
        }
    }
    if (!a_spec.m_sCrosser.empty() && l_nTerrains > 0) {
        // Each bit of e puts the crosser on one edge: 5 sets bits 0 and 2, so Top and Bottom. 10
        // is the same tile turned and is dropped by l_add. 0 is left out, as a tile without a
        // crosser belongs to the loop above.
        for (int e = 1; e < 16; ++e) {
            TileSignature l_signature;
            for (int k = 0; k < 4; ++k) {
                l_signature.m_corners[k] = a_spec.m_terrains[0];
                l_signature.m_edges[k] = (e >> k) & 1 ? a_spec.m_sCrosser : "";
            }
            l_add(l_signature);
        }
    }
    TileSetWriter l_writer;
    l_writer.Set("GENERAL", "Name", a_spec.m_sName)
        .Set("GENERAL", "Transition", std::to_string(a_spec.m_fTransition))
        .Set("GENERAL", "Border", a_spec.m_terrains.empty() ? "" : a_spec.m_terrains[0])
        .Set("GENERAL", "Default", a_spec.m_terrains.empty() ? "" : a_spec.m_terrains[0])
        .Set("GENERAL", "Floor", a_spec.m_terrains.empty() ? "" : a_spec.m_terrains[0]);
    l_writer.Terrains(a_spec.m_terrains);
    if (!a_spec.m_sCrosser.empty()) {
        l_writer.Crossers({a_spec.m_sCrosser});
    }
    // Takes the tile by value so that a missing model name and WalkMesh key can be filled in. The
    // same completed copy goes to the writer and to the result, which keeps an index in m_tiles
    // equal to the tile's section number.
    const auto l_tile = [&](TileSetTileSpec a_tile) {
        const std::string l_sModel = a_spec.m_sName + "_" + std::to_string(l_result.m_tiles.size());
        if (a_tile.m_sModel.empty()) {
            a_tile.m_sModel = l_sModel;
        }
        bool l_bWalk = false;
        // A WalkMesh key the spec brings along is kept and no second one is added.
        for (const auto& l_key : a_tile.m_extra) {
            l_bWalk = l_bWalk || l_key.first == "WalkMesh";
        }
        if (!l_bWalk) {
            a_tile.m_extra.emplace_back("WalkMesh", a_tile.m_sModel);
        }
        l_writer.Tile(a_tile);
        l_result.m_tiles.push_back(a_tile);
    };
    for (const TileSignature& l_signature : l_kept) {
        TileSetTileSpec l_spec;
        for (int k = 0; k < 4; ++k) {
            l_spec.m_corners[k] = l_signature.m_corners[k];
            l_spec.m_heights[k] = l_signature.m_heights[k];
            l_spec.m_edges[k] = l_signature.m_edges[k];
        }
        l_tile(l_spec);
    }
    for (const TileSetTileSpec& l_extra : a_spec.m_extraTiles) {
        l_tile(l_extra);
    }
    if (a_spec.m_bGroup && l_nTerrains > 0) {
        // The size before adding is the number of the next tile: with 6 signatures and 1 extra
        // tile the group gets 7, 8, 9 and 10.
        l_result.m_nGroupFirst = static_cast<int>(l_result.m_tiles.size());
        for (int i = 0; i < 4; ++i) {
            TileSetTileSpec l_flat = PlainTile("", a_spec.m_terrains[0]);
            // These four are alike on purpose of the group and bypass l_add, which would keep only
            // one of them; each still gets its own model name from its number.
            l_tile(l_flat);
        }
        const int g = l_result.m_nGroupFirst;
        l_writer.Group("Block", 2, 2, {g, g + 1, g + 2, g + 3});
    }
    for (const auto& l_rule : a_spec.m_rules) {
        l_writer.PrimaryRule(l_rule.m_sPlaced, l_rule.m_nPlacedHeight, l_rule.m_sAdjacent, l_rule.m_nAdjacentHeight,
                             l_rule.m_sChanged, l_rule.m_nChangedHeight);
    }
    l_result.m_sText = l_writer.Build();
    return l_result;
}

namespace signaturefiles {

// Walkable ground materials, one per terrain in turn, and a colour per terrain.
constexpr int32_t kMaterials[] = {3, 6, 4, 1, 5};
// Indexed by the terrain's place in the spec modulo 5, as is kMaterials. That 5 is written out
// where the tables are read, so a shorter table would be read past its end; a sixth terrain shares
// the entries of the first.
constexpr float kColours[][3] = {{0.2f, 0.7f, 0.2f}, {0.1f, 0.3f, 0.9f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.4f, 0.2f},
                                 {0.8f, 0.7f, 0.3f}};

// A name the spec does not list gives 0, so such a tile takes the material and colour of the first
// terrain.
int TerrainIndex(const SignatureTileSetSpec& a_spec, const std::string& a_sName)
{
    for (size_t i = 0; i < a_spec.m_terrains.size(); ++i) {
        if (a_spec.m_terrains[i] == a_sName) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Keeps up to six significant digits and drops trailing zeros: 1.25 gives "1.25" and 5 gives "5".
std::string Number(float a_fValue)
{
    char l_text[32];
    std::snprintf(l_text, sizeof(l_text), "%g", static_cast<double>(a_fValue));
    return l_text;
}

// The four corners in authored coordinates about the tile's centre, top-left first and clockwise
// (the top is the far side in y), at their levels.
TileWalkMeshLayout SlopedMesh(const SignatureTileSetSpec& a_spec, const TileSetTileSpec& a_tile)
{
    static const float kCornerXY[4][2] = {{-5.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, -5.0f}, {-5.0f, -5.0f}};
    // The whole tile gets one material, that of its top left corner, even when its corners differ.
    const int32_t l_nMaterial = kMaterials[static_cast<size_t>(TerrainIndex(a_spec, a_tile.m_corners[0])) % 5];
    TileWalkMeshLayout l_layout;
    l_layout.name = a_tile.m_sModel + "_wok";
    // Vertex k is corner k, which the face indices below rely on. The height is level times
    // transition: level 1 with a transition of 1.25 lies at z = 1.25.
    for (int k = 0; k < 4; ++k) {
        l_layout.vertices.push_back({kCornerXY[k][0], kCornerXY[k][1],
                                     static_cast<float>(a_tile.m_heights[k]) * a_spec.m_fTransition});
    }
    // Counter-clockwise seen from above: bottom-left, bottom-right, top-right, then top-left.
    l_layout.faces = {{3, 2, 1, l_nMaterial}, {3, 1, 0, l_nMaterial}};
    return l_layout;
}

std::string RenderModel(const SignatureTileSetSpec& a_spec, const TileSetTileSpec& a_tile, const std::string& a_sWalk)
{
    const std::string& m = a_tile.m_sModel;
    float l_colour[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        const float* l_pTerrain = kColours[static_cast<size_t>(TerrainIndex(a_spec, a_tile.m_corners[k])) % 5];
        for (int i = 0; i < 3; ++i) {
            // Each corner adds a quarter, so the floor shows the average: two corners of the first
            // terrain and two of the second give 0.15, 0.5, 0.55.
            l_colour[i] += l_pTerrain[i] / 4.0f;
        }
    }
    const std::string l_sColour = Number(l_colour[0]) + " " + Number(l_colour[1]) + " " + Number(l_colour[2]) + "\n";
    // The visible floor uses the same vertices and faces as the walk mesh, so what is seen and
    // what is walked on coincide.
    const TileWalkMeshLayout l_mesh = SlopedMesh(a_spec, a_tile);
    std::string l_sText = "newmodel " + m + "\nclassification tile\nbeginmodelgeom " + m + "\n";
    l_sText += "node dummy " + m + "\n  parent NULL\nendnode\n";
    l_sText += "node trimesh " + m + "_floor\n  parent " + m + "\n  diffuse " + l_sColour + "  ambient " + l_sColour;
    l_sText += "  verts " + std::to_string(l_mesh.vertices.size()) + "\n";
    for (const WalkMeshVertex& v : l_mesh.vertices) {
        l_sText += "    " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z) + "\n";
    }
    l_sText += "  faces " + std::to_string(l_mesh.faces.size()) + "\n";
    for (const WalkMeshFace& f : l_mesh.faces) {
        l_sText += "    " + std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c) + " 1 0 0 0 " +
                   std::to_string(f.material) + "\n";
    }
    l_sText += "endnode\n";
    // The walk mesh goes with the model: the scene finds the ground through it.
    std::istringstream l_lines(a_sWalk);
    for (std::string l_sLine; std::getline(l_lines, l_sLine);) {
        // Blank lines and # comments of the walk mesh text are left out of the model.
        if (l_sLine.empty() || l_sLine[0] == '#') {
            continue;
        }
        l_sText += l_sLine + "\n";
        // Matches only lines that begin with "node ", so "endnode" passes unchanged. The parent
        // line goes right after the node's first line and hangs the walk mesh under the model's
        // root.
        if (l_sLine.rfind("node ", 0) == 0) {
            l_sText += "  parent " + m + "\n";
        }
    }
    return l_sText + "endmodelgeom " + m + "\ndonemodel " + m + "\n";
}

}  // namespace signaturefiles

// Returns pairs of file name and content, the set first and then two files per tile, so 7 tiles
// give 15 pairs. The spec must be the one the tile set was built from, since terrain order and
// transition are read from it again. Model names must differ, as they become the file names.
std::vector<std::pair<std::string, std::string>> SignatureTileSetFiles(const SignatureTileSetSpec& a_spec,
                                                                        const SignatureTileSet& a_tileSet)
{
    std::vector<std::pair<std::string, std::string>> l_files;
    l_files.emplace_back(a_spec.m_sName + ".set", a_tileSet.m_sText);
    for (const TileSetTileSpec& l_tile : a_tileSet.m_tiles) {
        const std::string l_sWalk = WriteTileWalkMesh(signaturefiles::SlopedMesh(a_spec, l_tile));
        l_files.emplace_back(l_tile.m_sModel + ".wok", l_sWalk);
        l_files.emplace_back(l_tile.m_sModel + ".mdl", signaturefiles::RenderModel(a_spec, l_tile, l_sWalk));
    }
    return l_files;
}

}  // namespace qdv::test

// Builds the demo installation from its text sources (data/demo): the rules tables and talk table
// (as qdmkinstall lays them out), the tileset as base data in a KEY/BIF set ("chitin.key",
// "data/demo.bif": the ".set" texts, and each tile model's walk mesh and render model made from its
// grid; every render model is loaded through the engine's model loader before it is written; the
// border table "<tileset>_edge.2da" and its tiles; the sounds of "sounds/" as waves and its sound
// sets), and
// the module "<name>.mod" in "modules/", written by the archive writer from the GFF texts and the
// compiled scripts. Every reference is checked first: a resource name that a
// module resource, a tileset or a conversation gives must name a resource that is there, every
// script must compile, every "LinkedTo" must name a tag of an area's instances, and the sound
// sets, door and placeable sounds and footsteps the rules name for the demo must be there. The build
// goes into a temporary folder beside the target, which replaces the target only when all of it
// succeeded; a failed build leaves the target as it was and no temporary folder behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qdv::demobuild {

struct DemoBuildOptions {
    std::filesystem::path target;
    // Holds "module/" (GFF texts, "scripts/*.nss"), "tileset/" (".set" texts, ".tile" grids, the
    // border tables), "models/" and "sounds/" ("sounds.txt", "*.soundset").
    std::filesystem::path demo;
    // The rules data set; its "qdscript.nss" is the scripts' identifier specification and its
    // "qd_i0_*.nss" the game's include scripts, which module scripts may include.
    std::filesystem::path rules;
    std::vector<std::filesystem::path> texts;
    // The script compiler program.
    std::string compiler;
    // The model viewer (lumview) that renders the portraits and the item icons; when it cannot
    // draw (no program, no offscreen GL), those pictures are drawn in code instead.
    std::string viewer;
    std::string moduleName = "demo";
    // When set ("host:port", letters, digits, '.', '-' and ':' only), the flagstones' enter script
    // also sends whoever steps on them to that server, straight away (a direct move).
    std::string portalAddress;
    // False: the move is not direct, the client shows its portal panel with the server's details.
    bool portalDirect = true;
};

// False with the faults in r_errors ("<file>:<line>: <message>" where a source line is to blame).
bool BuildDemoInstallation(const DemoBuildOptions& a_options, std::vector<std::string>& r_errors,
                           std::string& r_sSummary);

// The walk-mesh bytes of one tile grid: ten rows of ten cells, the first row the tile's north
// edge, '.' a walkable floor cell and '#' a wall block of 3 units that is neither walked nor seen
// through. False with r_sError ("<file>:<line>: ...") on a malformed grid.
bool TileGridWalkMesh(const std::string& a_sText, const std::string& a_sFile, std::string& r_bytes,
                      std::string& r_sError);

// The text model "<a_sModel>.mdl" of the same grid, classified as a tile and authored about the
// tile's centre like the walk mesh: a mesh "<model>_floor" of the '.' cells at height 0 in one flat
// colour, a mesh "<model>_blocks" of the '#' cells' blocks (tops and the sides no other block
// covers) in another (left out when the grid has no wall), and the walk mesh itself as the aabb
// node "<model>_wok". A border model's blocks fade out while they stand between the camera and the
// player (tilefade 1), and its ground runs on under them to show meanwhile: the scene keeps no walk mesh of the border, so the camera cannot pull in in front of them as it does
// at the area's own walls. False with r_sError on a malformed grid.
bool TileGridModel(const std::string& a_sText, const std::string& a_sFile, const std::string& a_sModel,
                   std::string& r_sModel, std::string& r_sError, bool a_bBorder = false);

}  // namespace qdv::demobuild

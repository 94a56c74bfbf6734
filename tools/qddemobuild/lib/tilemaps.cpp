/*
 * Turns ten by ten text grids into uncompressed TGA pictures and gathers the ones a tileset's text
 * asks for. TileMapPictures first splits the set into sections, then checks the picture and model
 * name of each section that names a picture, reads the model's grid from the folder and has
 * TileMapPictureOf draw it. A fault becomes a message with file and line, and the walk goes on
 * with the next section, so one pass can report several. Pictures and messages are appended to the
 * caller's lists, which are not cleared first.
 */
#include "qddemobuild/tilemaps.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace qdv::demobuild {

namespace tilemaps_cpp {

constexpr int kCells = 10;
constexpr size_t kMaxName = 16;
// Ground and walls as the map shows them: a muted green and a dark stone, both dark enough that
// the white marker and the pins stand out on them.
constexpr std::array<uint8_t, 3> kFloor{64, 104, 56};
constexpr std::array<uint8_t, 3> kWall{44, 40, 36};
// Pictures sampled as they are: the cells keep their edges.
constexpr const char* kPictureInfo = "mipmap 0\nfilter 0\n";

// Low byte first, the order in which a TGA header holds its 16-bit width and height: 300 becomes
// the bytes 44 and 1.
void PutWord(std::string& r_bytes, uint16_t a_nValue)
{
    r_bytes += static_cast<char>(a_nValue & 0xFF);
    r_bytes += static_cast<char>(a_nValue >> 8);
}

// Changes A to Z only, whatever the locale. Names pass through here before IsResourceName, which
// refuses capitals, and before the check for repeats, so MI_Corner and mi_corner count as one
// picture.
std::string Lower(std::string a_sText)
{
    for (char& r_c : a_sText) {
        if (r_c >= 'A' && r_c <= 'Z') {
            r_c = static_cast<char>(r_c - 'A' + 'a');
        }
    }
    return a_sText;
}

// Neither dots nor slashes are allowed, so a model name that passes, with ".tile" added, names a
// file directly inside the grid folder.
bool IsResourceName(const std::string& a_sName)
{
    return !a_sName.empty() && a_sName.size() <= kMaxName &&
           a_sName.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

std::string At(const std::string& a_sFile, int a_nLine, const std::string& a_sMessage)
{
    return a_sFile + ":" + std::to_string(a_nLine) + ": " + a_sMessage;
}

// An empty file still counts as read; TileMapPictureOf then refuses it for its lack of rows.
bool ReadWhole(const std::filesystem::path& a_file, std::string& r_sText)
{
    std::ifstream l_in(a_file, std::ios::binary);
    if (!l_in) {
        return false;
    }
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    r_sText = l_text.str();
    return true;
}

}  // namespace tilemaps_cpp

namespace tmc = tilemaps_cpp;

// The whole grid is checked before the first byte is written, so on failure r_tga keeps what it
// held and only r_sError changes.
bool TileMapPictureOf(const std::string& a_sGrid, const std::string& a_sFile, std::string& r_tga,
                      std::string& r_sError)
{
    std::vector<std::string> l_rows;
    std::istringstream l_lines(a_sGrid);
    std::string l_sLine;
    int l_nLine = 0;
    while (std::getline(l_lines, l_sLine)) {
        ++l_nLine;
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        // A line of ten cells is a row, even one that starts with a wall; other '#' lines are comments.
        const bool l_bCells = l_sLine.size() == tmc::kCells && l_sLine.find_first_not_of(".:_#") == std::string::npos;
        if (l_sLine.empty() || (l_sLine[0] == '#' && !l_bCells)) {
            continue;
        }
        // An eleventh row is refused at its own line. Too few rows show only once the text has
        // ended, so that message carries the number of the last line read.
        if (!l_bCells || l_rows.size() == tmc::kCells) {
            r_sError = tmc::At(a_sFile, l_nLine,
                               "a grid is ten rows of ten cells of '.', ':' or '_' (floor) or '#' (wall)");
            return false;
        }
        l_rows.push_back(l_sLine);
    }
    if (l_rows.size() != tmc::kCells) {
        r_sError = tmc::At(a_sFile, l_nLine, "a grid has ten rows, this one " + std::to_string(l_rows.size()));
        return false;
    }
    // The 18 bytes of a TGA header: two zeros, type 2 for uncompressed true colour, nine zeros for
    // the unused colour map and the origin, then width, height, 32 bits a pixel and the
    // descriptor.
    r_tga.assign(2, '\0');
    r_tga += '\2';
    r_tga.append(9, '\0');
    tmc::PutWord(r_tga, kTileMapTexels);
    tmc::PutWord(r_tga, kTileMapTexels);
    r_tga += static_cast<char>(32);
    // Eight bits of alpha, rows from the bottom: the first texel row is the grid's south edge.
    r_tga += static_cast<char>(8);
    for (int y = 0; y < kTileMapTexels; ++y) {
        // Multiplying before dividing gives a quotient from 0 to 9; in the other order integer
        // division would make it 0 for every y. Quotient 0 picks l_rows[9], the southmost row, and
        // quotient 9 picks l_rows[0].
        const std::string& r_row = l_rows[tmc::kCells - 1 - y * tmc::kCells / kTileMapTexels];
        for (int x = 0; x < kTileMapTexels; ++x) {
            const std::array<uint8_t, 3>& r_colour = r_row[x * tmc::kCells / kTileMapTexels] == '#' ? tmc::kWall
                                                                                                  : tmc::kFloor;
            // TGA stores a pixel as blue, green, red, alpha, while the colour arrays hold red
            // first.
            r_tga += static_cast<char>(r_colour[2]);
            r_tga += static_cast<char>(r_colour[1]);
            r_tga += static_cast<char>(r_colour[0]);
            r_tga += static_cast<char>(255);
        }
    }
    return true;
}

void TileMapPictures(const std::string& a_sSetText, const std::filesystem::path& a_setFile,
                     const std::filesystem::path& a_folder, std::vector<TileMapPicture>& r_pictures,
                     std::vector<std::string>& r_errors)
{
    const std::string l_sSetFile = a_setFile.string();
    // The picture and model of each section, with the line that names the picture.
    struct Tile {
        std::string picture;
        std::string model;
        int line = 0;
    };
    // One entry exists from the start, so back() is valid even for a key that stands ahead of the
    // first section header.
    std::vector<Tile> l_tiles(1);
    std::istringstream l_lines(a_sSetText);
    std::string l_sLine;
    for (int l_nLine = 1; std::getline(l_lines, l_sLine); ++l_nLine) {
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        if (!l_sLine.empty() && l_sLine[0] == '[') {
            l_tiles.emplace_back();
        } else if (l_sLine.rfind("ImageMap2D=", 0) == 0) {
            // 11 is the length of "ImageMap2D=", as 6 is that of "Model=" below. Spaces are not
            // trimmed, so a value with a trailing one fails the name check later. A key repeated
            // within a section replaces the earlier value.
            l_tiles.back().picture = tmc::Lower(l_sLine.substr(11));
            l_tiles.back().line = l_nLine;
        } else if (l_sLine.rfind("Model=", 0) == 0) {
            l_tiles.back().model = tmc::Lower(l_sLine.substr(6));
        }
    }
    // Maps each picture drawn so far to the model whose grid it shows.
    std::map<std::string, std::string> l_drawn;
    for (const Tile& r_tile : l_tiles) {
        if (r_tile.picture.empty()) {
            continue;
        }
        if (!tmc::IsResourceName(r_tile.picture)) {
            r_errors.push_back(tmc::At(l_sSetFile, r_tile.line, "a map picture is a resource name, not \"" +
                                                                   r_tile.picture + "\""));
            continue;
        }
        if (!tmc::IsResourceName(r_tile.model)) {
            r_errors.push_back(tmc::At(l_sSetFile, r_tile.line, "the map picture " + r_tile.picture +
                                                                   " belongs to a tile without a model"));
            continue;
        }
        const auto l_drawnFor = l_drawn.find(r_tile.picture);
        if (l_drawnFor != l_drawn.end()) {
            // Tiles of one model may share a picture; a second model would need a different image
            // under the same name.
            if (l_drawnFor->second != r_tile.model) {
                r_errors.push_back(tmc::At(l_sSetFile, r_tile.line, "the map picture " + r_tile.picture +
                                                                       " is drawn from " + l_drawnFor->second +
                                                                       " already"));
            }
            continue;
        }
        const std::filesystem::path l_grid = a_folder / (r_tile.model + ".tile");
        std::string l_sGrid;
        std::string l_sError;
        TileMapPicture l_picture;
        if (!tmc::ReadWhole(l_grid, l_sGrid)) {
            r_errors.push_back(tmc::At(l_sSetFile, r_tile.line, "the map picture " + r_tile.picture +
                                                                   " has no grid " + r_tile.model + ".tile"));
            continue;
        }
        // This message already names the grid file and the line in it, so it is passed on without
        // the set's position.
        if (!TileMapPictureOf(l_sGrid, l_grid.string(), l_picture.tga, l_sError)) {
            r_errors.push_back(l_sError);
            continue;
        }
        // Entered only after the drawing succeeded: if a grid is absent or malformed, a later
        // section with the same picture tries it again and reports it again.
        l_drawn.emplace(r_tile.picture, r_tile.model);
        l_picture.name = r_tile.picture;
        l_picture.txi = tmc::kPictureInfo;
        r_pictures.push_back(std::move(l_picture));
    }
}

}  // namespace qdv::demobuild

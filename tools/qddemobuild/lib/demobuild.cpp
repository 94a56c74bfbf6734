#include "qddemobuild/demobuild.h"
#include "qddemobuild/demoart.h"
#include "qddemobuild/palettes.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "lumarin/iodispatcher.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "platform/path.h"
#include "qddemobuild/gfftext.h"
#include "qddemobuild/guicontent.h"
#include "qddemobuild/rulesinstall.h"
#include "qddemobuild/tilemaps.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/tavarchivewriter.h"
#include "tavbase/tavbase.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/ssfwriter.h"
#include "testsupport/walkmeshwriter.h"
#include "testsupport/wavewriter.h"

namespace qdv::demobuild {

namespace demobuild_detail {

namespace fs = std::filesystem;

constexpr uint16_t kTypeTga = 3;
constexpr uint16_t kTypeBmp = 1;
constexpr uint16_t kTypeTxi = 2022;
constexpr uint16_t kTypeWav = 4;
constexpr uint16_t kTypeMdl = 2002;
constexpr uint16_t kType2da = 2017;
constexpr uint16_t kTypeSsf = 2060;
constexpr uint16_t kTypeNcs = 2010;
constexpr uint16_t kTypeSet = 2013;
constexpr uint16_t kTypeWok = 2016;
constexpr uint16_t kTypeNdb = 2064;
constexpr int kGridCells = 10;
constexpr float kHalfTile = 5.0f;
constexpr float kWallHeight = 3.0f;
constexpr int32_t kFloorMaterial = 3;
constexpr int32_t kWallMaterial = 2;
constexpr size_t kMaxResRef = 16;
// The server lets no character past level 40, so a familiar or companion is never summoned above it.
constexpr int32_t kHighestCharacterLevel = 40;
// The demo's sounds: mono 16-bit tones, short enough to be a footstep or a creak.
constexpr uint32_t kSoundRate = 22050;
constexpr int32_t kMaxSoundMs = 2000;
constexpr double kSoundAmplitude = 6000.0;
// A sound set's entries are numbered from 0; the voices the client plays lie well below this.
constexpr int32_t kMaxSoundSetEntries = 64;

// The GFF resources a module may hold, by extension.
const std::map<std::string, uint16_t> kModuleTypes = [] {
    std::map<std::string, uint16_t> l_types = {
        {"ifo", 2014}, {"are", 2012}, {"git", 2023}, {"utc", 2027}, {"uti", 2025}, {"utp", 2044}, {"utd", 2042},
        {"utt", 2032}, {"ute", 2040}, {"utm", 2051}, {"utw", 2058}, {"uts", 2035}, {"dlg", 2029}, {"fac", 2038},
        {"jrl", 2056},
    };
    // ---- dm palettes ----
    AddPaletteResourceTypes(l_types);
    // ---- end dm palettes ----
    return l_types;
}();

// The blueprint kind of an instance list of an area's instance file.
const std::map<std::string, std::string> kInstanceLists = {
    {"Creature List", "utc"}, {"Door List", "utd"},    {"Placeable List", "utp"}, {"TriggerList", "utt"},
    {"Encounter List", "ute"}, {"StoreList", "utm"},  {"WaypointList", "utw"},   {"SoundList", "uts"},
};

bool ReadWhole(const fs::path& a_path, std::string& r_sText)
{
    std::ifstream l_in(a_path, std::ios::binary);
    if (!l_in) {
        return false;
    }
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    r_sText = l_text.str();
    return true;
}

bool WriteWhole(const fs::path& a_path, const std::string& a_sBytes)
{
    std::error_code l_error;
    fs::create_directories(a_path.parent_path(), l_error);
    std::ofstream l_out(a_path, std::ios::binary | std::ios::trunc);
    l_out.write(a_sBytes.data(), static_cast<std::streamsize>(a_sBytes.size()));
    l_out.close();
    return static_cast<bool>(l_out);
}

std::string Lower(std::string a_sText)
{
    std::transform(a_sText.begin(), a_sText.end(), a_sText.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return a_sText;
}

// The files of a folder with that extension, sorted by name; none when the folder is missing.
std::vector<fs::path> FilesOf(const fs::path& a_folder, const std::string& a_sExtension)
{
    std::vector<fs::path> l_files;
    std::error_code l_error;
    for (fs::directory_iterator l_it(a_folder, l_error); !l_error && l_it != fs::directory_iterator();
         l_it.increment(l_error)) {
        if (l_it->is_regular_file(l_error) && Lower(l_it->path().extension().string()) == "." + a_sExtension) {
            l_files.push_back(l_it->path());
        }
    }
    std::sort(l_files.begin(), l_files.end());
    return l_files;
}

std::string Quote(const std::string& a_sText)
{
    std::string l_sQuoted = "'";
    for (char c : a_sText) {
        l_sQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return l_sQuoted + "'";
}

// A 2DA text as the rules keep it: the column line (the first line after the header that is not
// empty) and the rows, each with its line number; a row's first word is its number.
struct TextTable {
    struct Row {
        int line = 0;
        std::vector<std::string> cells;
    };
    std::vector<std::string> columns;
    std::vector<Row> rows;

    // The cell of the row under the column (compared without case); empty when there is none
    // and "****" stands as it is.
    std::string Cell(const Row& a_row, const std::string& a_sColumn) const
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (Lower(columns[i]) == Lower(a_sColumn)) {
                return i + 1 < a_row.cells.size() ? a_row.cells[i + 1] : std::string();
            }
        }
        return {};
    }
    const Row* RowNumbered(int32_t a_nRow) const
    {
        return a_nRow >= 0 && static_cast<size_t>(a_nRow) < rows.size() ? &rows[static_cast<size_t>(a_nRow)] : nullptr;
    }
};

bool ReadTextTable(const fs::path& a_file, TextTable& r_table)
{
    std::string l_sText;
    if (!ReadWhole(a_file, l_sText)) {
        return false;
    }
    std::istringstream l_lines(l_sText);
    std::string l_sLine;
    for (int l_nLine = 1; std::getline(l_lines, l_sLine); ++l_nLine) {
        std::istringstream l_words(l_sLine);
        std::vector<std::string> l_row;
        for (std::string l_sWord; l_words >> l_sWord;) {
            l_row.push_back(l_sWord);
        }
        if (l_nLine == 1 || l_row.empty()) {
            continue;
        }
        if (r_table.columns.empty()) {
            r_table.columns = std::move(l_row);
        } else {
            r_table.rows.push_back({l_nLine, std::move(l_row)});
        }
    }
    return true;
}

// Resource bytes held in memory for the archive writer, which takes loaded resources.
class CResBytes : public CRes {
public:
    explicit CResBytes(std::string a_bytes) : m_bytes(std::move(a_bytes))
    {
        m_pResource = m_bytes.data();
        m_nSize = static_cast<uint32_t>(m_bytes.size());
        m_nStatus |= FLAG_LOADED;
    }
    ~CResBytes() override
    {
        // The bytes are ours, not the manager's.
        m_pResource = nullptr;
        m_nSize = 0;
        m_nStatus &= ~FLAG_LOADED;
    }

private:
    std::string m_bytes;
};

// Whether the model text loads through the engine's model loader as the model of that name; the
// model is freed again. r_sWhy says what failed, with the engine's log lines of the load.
bool LoadsAsModel(const std::string& a_sText, const std::string& a_sName, std::string& r_sWhy)
{
    FILE* l_pFile = std::tmpfile();
    if (l_pFile == nullptr || std::fwrite(a_sText.data(), 1, a_sText.size(), l_pFile) != a_sText.size()) {
        if (l_pFile != nullptr) {
            std::fclose(l_pFile);
        }
        r_sWhy = "cannot hand it to the loader";
        return false;
    }
    std::rewind(l_pFile);
    // The engine logs into the working folder; this load's lines go into a file of our own.
    std::error_code l_error;
    std::string l_sLog = (fs::temp_directory_path(l_error) / "qddemobuild-model-XXXXXX").string();
    const int l_nLog = ::mkstemp(l_sLog.data());
    const std::string l_sPreviousLog = GetLumErrorLogPath();
    if (l_nLog >= 0) {
        ::close(l_nLog);
        SetLumErrorLogPath(l_sLog);
    }
    Model* l_pModel = IODispatcher::Get().LoadModelFromFile(l_pFile);
    SetLumErrorLogPath(l_sPreviousLog);
    std::string l_sLogText;
    if (l_nLog >= 0) {
        ReadWhole(l_sLog, l_sLogText);
        fs::remove(l_sLog, l_error);
    }
    while (!l_sLogText.empty() && (l_sLogText.back() == '\n' || l_sLogText.back() == '\r')) {
        l_sLogText.pop_back();
    }
    bool l_bLoaded = false;
    if (l_pModel == nullptr) {
        r_sWhy = l_sLogText.empty() ? std::string("the loader made no model") : l_sLogText;
    } else if (Lower(l_pModel->m_aName) != a_sName || l_pModel->m_pRoot == nullptr) {
        r_sWhy = "it makes the model \"" + std::string(l_pModel->m_aName) + "\" without the tree of " + a_sName;
    } else {
        l_bLoaded = true;
    }
    if (l_pModel != nullptr) {
        MaxTree::Delete(l_pModel);
    }
    return l_bLoaded;
}

bool ReadTileGrid(const std::string& a_sText, const std::string& a_sFile, std::vector<std::string>& r_rows,
                  std::string& r_sError);

struct ModuleResource {
    std::string name;
    std::string extension;
    fs::path file;
    GffTextNode tree;
};

struct ScriptResult {
    std::string name;
    std::string ncs;
    std::string ndb;
};

class Builder {
public:
    Builder(const DemoBuildOptions& a_options, std::vector<std::string>& r_errors)
        : m_options(a_options), m_errors(r_errors)
    {
    }
    ~Builder()
    {
        std::error_code l_error;
        if (!m_viewFolder.empty()) {
            fs::remove_all(m_viewFolder, l_error);
        }
    }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    bool Run(std::string& r_sSummary)
    {
        ReadTileset();
        ReadEdgeTables();
        ReadCreatureModels();
        ReadChunkModels();
        CheckRulesModels();
        CheckRulesAssociates();
        ReadSounds();
        CheckRulesSounds();
        ReadTextures();
        ReadSwatches();
        ReadGui();
        ReadModule();
        ReadStandard();
        ReadVault();
        CompileScripts();
        CompileRulesScripts();
        CheckRulesTableScripts();
        if (!m_errors.empty()) {
            return false;
        }
        CheckReferences();
        if (!m_errors.empty()) {
            return false;
        }
        return Write(r_sSummary);
    }

private:
    void Error(const std::string& a_sText) { m_errors.push_back(a_sText); }
    void Error(const fs::path& a_file, int a_nLine, const std::string& a_sText)
    {
        m_errors.push_back(a_file.string() + ":" + std::to_string(a_nLine) + ": " + a_sText);
    }

    // ---- The tileset: ".set" texts as they are, each tile model's grid made into its walk mesh.

    void ReadTileset()
    {
        const fs::path l_folder = m_options.demo / "tileset";
        for (const fs::path& l_set : FilesOf(l_folder, "set")) {
            std::string l_sText;
            if (!ReadWhole(l_set, l_sText)) {
                Error(l_set, 1, "cannot read the file");
                continue;
            }
            const std::string l_sName = Lower(l_set.stem().string());
            m_base.push_back({l_sName, kTypeSet, l_sText});
            m_tilesets.insert(l_sName);
            std::istringstream l_lines(l_sText);
            std::string l_sLine;
            for (int l_nLine = 1; std::getline(l_lines, l_sLine); ++l_nLine) {
                if (!l_sLine.empty() && l_sLine.back() == '\r') {
                    l_sLine.pop_back();
                }
                if (l_sLine.rfind("Model=", 0) != 0) {
                    continue;
                }
                AddTileModel(Lower(l_sLine.substr(6)), l_set, l_nLine);
            }
            std::vector<TileMapPicture> l_maps;
            TileMapPictures(l_sText, l_set, l_folder, l_maps, m_errors);
            for (TileMapPicture& r_map : l_maps) {
                m_base.push_back({r_map.name, kTypeTxi, std::move(r_map.txi)});
                m_base.push_back({r_map.name, kTypeTga, std::move(r_map.tga)});
            }
        }
    }

    // The walk mesh and render model of a tile model from its grid in the tileset folder; a fault
    // is reported at the line that names the model.
    void AddTileModel(const std::string& a_sModel, const fs::path& a_named, int a_nLine, bool a_bBorder = false)
    {
        const fs::path l_folder = m_options.demo / "tileset";
        if (m_models.count(a_sModel) != 0) {
            return;
        }
        const fs::path l_grid = l_folder / (a_sModel + ".tile");
        std::string l_sGrid;
        std::string l_sWok;
        std::string l_sRender;
        std::string l_sError;
        // A model is a resource name, never a path: its grid lies in the tileset folder.
        if (a_sModel.empty() || a_sModel.size() > kMaxResRef || a_sModel.find_first_of("/\\") != std::string::npos ||
            !ReadWhole(l_grid, l_sGrid)) {
            Error(a_named, a_nLine, "the tile model \"" + a_sModel + "\" has no grid " + a_sModel + ".tile");
        } else if (!TileGridWalkMesh(l_sGrid, l_grid.string(), l_sWok, l_sError)) {
            Error(l_sError);
        } else if (!TileGridModel(l_sGrid, l_grid.string(), a_sModel, l_sRender, l_sError, a_bBorder)) {
            Error(l_sError);
        } else if (!LoadsAsModel(l_sRender, a_sModel, l_sError)) {
            Error(a_named, a_nLine, "the render model " + a_sModel + ".mdl does not load: " + l_sError);
        } else {
            m_models.insert(a_sModel);
            m_base.push_back({a_sModel, kTypeWok, l_sWok});
            m_base.push_back({a_sModel, kTypeMdl, l_sRender});
            // The walk mesh's materials: what the tiles' ground is made of, for its footsteps. The
            // grid read well above, so its rows are the lines that are no comments.
            std::vector<std::string> l_rows;
            std::string l_sIgnored;
            ReadTileGrid(l_sGrid, l_grid.string(), l_rows, l_sIgnored);
            for (const std::string& r_sRow : l_rows) {
                if (r_sRow.find_first_of(".:_") != std::string::npos) {
                    m_materials.insert(kFloorMaterial);
                }
                if (r_sRow.find('#') != std::string::npos) {
                    m_materials.insert(kWallMaterial);
                }
            }
        }
    }

    // ---- The border round an area: "<tileset>_edge.2da" beside the tileset names the border
    // tiles by the corners and edge of the area's outer tiles; each model is a tile grid too.

    void ReadEdgeTables()
    {
        const fs::path l_folder = m_options.demo / "tileset";
        for (const std::string& r_sTileset : m_tilesets) {
            const std::string l_sName = r_sTileset + "_edge";
            const fs::path l_file = l_folder / (l_sName + ".2da");
            std::error_code l_error;
            if (!fs::exists(l_file, l_error)) {
                continue;
            }
            TextTable l_table;
            std::string l_sText;
            if (l_sName.size() > kMaxResRef || !ReadTextTable(l_file, l_table) || !ReadWhole(l_file, l_sText)) {
                Error(l_file, 1, "cannot read the border table " + l_sName);
                continue;
            }
            for (const TextTable::Row& r_row : l_table.rows) {
                const std::string l_sModel = Lower(l_table.Cell(r_row, "Model"));
                if (l_sModel.empty() || l_sModel == "****") {
                    Error(l_file, r_row.line, "a border row names its model");
                    continue;
                }
                AddTileModel(l_sModel, l_file, r_row.line, true);
            }
            m_base.push_back({l_sName, kType2da, l_sText});
        }
    }

    // ---- Sounds: "sounds/sounds.txt" lists the demo's tones ("<name> <hertz> <milliseconds>"),
    // each written as a wave; each "sounds/<name>.soundset" is a sound set, one entry a line
    // ("<entry> <sound>"), and may name only those sounds.

    static bool IsSoundName(const std::string& a_sName)
    {
        return !a_sName.empty() && a_sName.size() <= kMaxResRef &&
               a_sName.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
    }

    static bool WholeNumber(const std::string& a_sWord, int32_t a_nLow, int32_t a_nHigh, int32_t& r_nValue)
    {
        const char* l_pEnd = a_sWord.data() + a_sWord.size();
        const auto l_result = std::from_chars(a_sWord.data(), l_pEnd, r_nValue);
        return l_result.ec == std::errc() && l_result.ptr == l_pEnd && r_nValue >= a_nLow && r_nValue <= a_nHigh;
    }

    // The lines of a sounds file that are neither empty nor comments, split into words.
    static std::vector<std::pair<int, std::vector<std::string>>> SoundLines(const std::string& a_sText)
    {
        std::vector<std::pair<int, std::vector<std::string>>> l_lines;
        std::istringstream l_in(a_sText);
        std::string l_sLine;
        for (int l_nLine = 1; std::getline(l_in, l_sLine); ++l_nLine) {
            std::istringstream l_words(l_sLine);
            std::vector<std::string> l_list;
            for (std::string l_sWord; l_words >> l_sWord;) {
                l_list.push_back(l_sWord);
            }
            if (!l_list.empty() && l_list[0][0] != '#') {
                l_lines.emplace_back(l_nLine, std::move(l_list));
            }
        }
        return l_lines;
    }

    void ReadSounds()
    {
        const fs::path l_folder = m_options.demo / "sounds";
        const fs::path l_list = l_folder / "sounds.txt";
        std::string l_sText;
        std::error_code l_error;
        if (fs::exists(l_list, l_error) && !ReadWhole(l_list, l_sText)) {
            Error(l_list, 1, "cannot read the file");
        }
        for (const auto& [l_nLine, r_words] : SoundLines(l_sText)) {
            int32_t l_nHertz = 0;
            int32_t l_nMs = 0;
            if (r_words.size() != 3 || !WholeNumber(r_words[1], 20, 8000, l_nHertz) ||
                !WholeNumber(r_words[2], 10, kMaxSoundMs, l_nMs)) {
                Error(l_list, l_nLine,
                      "a sound is \"<name> <hertz from 20 to 8000> <milliseconds from 10 to " +
                          std::to_string(kMaxSoundMs) + ">\"");
                continue;
            }
            const std::string& l_sName = r_words[0];
            if (!IsSoundName(l_sName)) {
                Error(l_list, l_nLine, "a sound name is at most 16 lower-case letters, digits and '_'");
            } else if (!m_sounds.insert(l_sName).second) {
                Error(l_list, l_nLine, "the sound " + l_sName + " is listed twice");
            } else {
                const uint32_t l_nFrames = kSoundRate * static_cast<uint32_t>(l_nMs) / 1000;
                m_base.push_back({l_sName, kTypeWav,
                                  qdv::test::BuildPcmWave(1, kSoundRate, 16,
                                                          qdv::test::SineSamples(l_nFrames, 1, kSoundRate, l_nHertz,
                                                                                 kSoundAmplitude))});
            }
        }
        for (const fs::path& l_file : FilesOf(l_folder, "soundset")) {
            ReadSoundSet(l_file);
        }
    }

    void ReadSoundSet(const fs::path& a_file)
    {
        const std::string l_sName = Lower(a_file.stem().string());
        std::string l_sText;
        if (!IsSoundName(l_sName)) {
            Error(a_file, 1, "a sound set name is at most 16 lower-case letters, digits and '_'");
            return;
        }
        if (!ReadWhole(a_file, l_sText)) {
            Error(a_file, 1, "cannot read the file");
            return;
        }
        std::vector<qdv::test::SsfLine> l_entries;
        for (const auto& [l_nLine, r_words] : SoundLines(l_sText)) {
            int32_t l_nEntry = 0;
            if (r_words.size() != 2 || !WholeNumber(r_words[0], 0, kMaxSoundSetEntries - 1, l_nEntry)) {
                Error(a_file, l_nLine,
                      "a sound set line is \"<entry from 0 to " + std::to_string(kMaxSoundSetEntries - 1) +
                          "> <sound>\"");
                continue;
            }
            const size_t l_nAt = static_cast<size_t>(l_nEntry);
            if (l_nAt >= l_entries.size()) {
                l_entries.resize(l_nAt + 1, qdv::test::SsfLine{false, {}, 0xFFFFFFFFu});
            }
            if (l_entries[l_nAt].present) {
                Error(a_file, l_nLine, "the entry " + r_words[0] + " is given twice");
            } else if (m_sounds.count(Lower(r_words[1])) == 0) {
                Error(a_file, l_nLine, "the entry " + r_words[0] + " names the sound " + r_words[1] +
                                           ", which is no sound of sounds.txt");
            } else {
                l_entries[l_nAt] = qdv::test::SsfLine{true, Lower(r_words[1]), 0xFFFFFFFFu};
            }
        }
        m_soundSets.insert(l_sName);
        m_base.push_back({l_sName, kTypeSsf, qdv::test::SoundSetFileBytes(l_entries)});
    }

    // ---- The pictures: "textures/textures.txt", one a line, "<name> <kind> <red> <green> <blue>",
    // each made a TGA of the kind in that colour: "cursor" a 32 x 32 pointer (an arrow from the
    // top-left corner, the rest see-through), "palette" a 256 x 256 colour table (each row a ramp
    // from black up to its colour, the rows turning from the colour towards its complement),
    // "portrait" a 32 x 50 small portrait (a head and shoulders in the colour on a dark ground).

    static constexpr int32_t kCursorSize = 32;
    static constexpr int32_t kPaletteSize = 256;
    static constexpr int32_t kPortraitWidth = 32;
    static constexpr int32_t kPortraitHeight = 50;

    // An uncompressed true-colour TGA of 32 bits a pixel, rows from the bottom, as the pixels come.
    static std::string TgaBytes(int32_t a_nWidth, int32_t a_nHeight, const std::vector<uint8_t>& a_aBgra)
    {
        std::string l_sBytes;
        const auto l_word = [&](uint32_t a_nValue) {
            l_sBytes += static_cast<char>(a_nValue & 0xFF);
            l_sBytes += static_cast<char>((a_nValue >> 8) & 0xFF);
        };
        l_sBytes += '\0';  // no image id
        l_sBytes += '\0';  // no colour map
        l_sBytes += '\2';  // uncompressed true colour
        l_word(0);         // colour map: first entry, length, entry size
        l_word(0);
        l_sBytes += '\0';
        l_word(0);  // x and y origin
        l_word(0);
        l_word(static_cast<uint32_t>(a_nWidth));
        l_word(static_cast<uint32_t>(a_nHeight));
        l_sBytes += static_cast<char>(32);
        l_sBytes += static_cast<char>(8);  // eight alpha bits, bottom row first
        l_sBytes.append(reinterpret_cast<const char*>(a_aBgra.data()), a_aBgra.size());
        return l_sBytes;
    }

    static std::string CursorTga(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
    {
        std::vector<uint8_t> l_aPixels(static_cast<size_t>(kCursorSize) * kCursorSize * 4, 0);
        for (int32_t y = 0; y < kCursorSize; ++y) {
            // y counts from the top; the file's rows from the bottom.
            uint8_t* l_pRow = l_aPixels.data() + static_cast<size_t>(kCursorSize - 1 - y) * kCursorSize * 4;
            for (int32_t x = 0; x < kCursorSize; ++x) {
                const bool l_bArrow = x <= y && x + y < 36 && y < 28;
                const bool l_bEdge = l_bArrow && (x == 0 || x == y || x + y >= 34 || y >= 26);
                if (!l_bArrow) {
                    continue;
                }
                l_pRow[x * 4 + 0] = l_bEdge ? 0 : a_nBlue;
                l_pRow[x * 4 + 1] = l_bEdge ? 0 : a_nGreen;
                l_pRow[x * 4 + 2] = l_bEdge ? 0 : a_nRed;
                l_pRow[x * 4 + 3] = 255;
            }
        }
        return TgaBytes(kCursorSize, kCursorSize, l_aPixels);
    }

    static std::string PaletteTga(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
    {
        std::vector<uint8_t> l_aPixels(static_cast<size_t>(kPaletteSize) * kPaletteSize * 4, 0);
        const int32_t l_aBase[3] = {a_nBlue, a_nGreen, a_nRed};
        for (int32_t l_nRow = 0; l_nRow < kPaletteSize; ++l_nRow) {
            // Row 0 of the table is the picture's top row.
            uint8_t* l_pRow = l_aPixels.data() + static_cast<size_t>(kPaletteSize - 1 - l_nRow) * kPaletteSize * 4;
            for (int32_t x = 0; x < kPaletteSize; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int32_t l_nTurned = (l_aBase[c] * (255 - l_nRow) + (255 - l_aBase[c]) * l_nRow) / 255;
                    l_pRow[x * 4 + c] = static_cast<uint8_t>(l_nTurned * x / 255);
                }
                l_pRow[x * 4 + 3] = 255;
            }
        }
        return TgaBytes(kPaletteSize, kPaletteSize, l_aPixels);
    }

    static std::string PortraitTga(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
    {
        std::vector<uint8_t> l_aPixels(static_cast<size_t>(kPortraitWidth) * kPortraitHeight * 4, 0);
        for (int32_t y = 0; y < kPortraitHeight; ++y) {
            // y counts from the top; the file's rows from the bottom.
            uint8_t* l_pRow = l_aPixels.data() + static_cast<size_t>(kPortraitHeight - 1 - y) * kPortraitWidth * 4;
            for (int32_t x = 0; x < kPortraitWidth; ++x) {
                const int32_t l_nDx = x - kPortraitWidth / 2;
                const int32_t l_nDy = y - 16;
                const bool l_bHead = l_nDx * l_nDx + l_nDy * l_nDy <= 81;
                const bool l_bShoulders = y >= 30 && std::abs(l_nDx) <= 4 + (y - 30);
                const bool l_bFigure = l_bHead || l_bShoulders;
                l_pRow[x * 4 + 0] = l_bFigure ? a_nBlue : 40;
                l_pRow[x * 4 + 1] = l_bFigure ? a_nGreen : 32;
                l_pRow[x * 4 + 2] = l_bFigure ? a_nRed : 28;
                l_pRow[x * 4 + 3] = 255;
            }
        }
        return TgaBytes(kPortraitWidth, kPortraitHeight, l_aPixels);
    }

    void ReadTextures()
    {
        // The world's textures, made in code.
        for (ArtFile& r_texture : DemoTextures()) {
            m_base.push_back({r_texture.name, kTypeTga, std::move(r_texture.bytes)});
        }
        const fs::path l_list = m_options.demo / "textures" / "textures.txt";
        std::string l_sText;
        std::error_code l_error;
        if (fs::exists(l_list, l_error) && !ReadWhole(l_list, l_sText)) {
            Error(l_list, 1, "cannot read the file");
        }
        std::set<std::string> l_names;
        for (const auto& [l_nLine, r_words] : SoundLines(l_sText)) {
            int32_t l_aColour[3] = {0, 0, 0};
            const bool l_bKind = r_words.size() == 5 &&
                                 (r_words[1] == "cursor" || r_words[1] == "palette" || r_words[1] == "portrait");
            if (!l_bKind || !WholeNumber(r_words[2], 0, 255, l_aColour[0]) ||
                !WholeNumber(r_words[3], 0, 255, l_aColour[1]) || !WholeNumber(r_words[4], 0, 255, l_aColour[2])) {
                Error(l_list, l_nLine,
                      "a picture is \"<name> cursor|palette|portrait <red> <green> <blue>\" (0 to 255 each)");
                continue;
            }
            const std::string& l_sName = r_words[0];
            if (!IsSoundName(l_sName)) {
                Error(l_list, l_nLine, "a picture name is at most 16 lower-case letters, digits and '_'");
            } else if (!l_names.insert(l_sName).second) {
                Error(l_list, l_nLine, "the picture " + l_sName + " is listed twice");
            } else {
                const uint8_t l_nRed = static_cast<uint8_t>(l_aColour[0]);
                const uint8_t l_nGreen = static_cast<uint8_t>(l_aColour[1]);
                const uint8_t l_nBlue = static_cast<uint8_t>(l_aColour[2]);
                m_base.push_back({l_sName, kTypeTga,
                                  r_words[1] == "cursor"     ? CursorTga(l_nRed, l_nGreen, l_nBlue)
                                  : r_words[1] == "portrait" ? PortraitTga(l_nRed, l_nGreen, l_nBlue)
                                                             : PaletteTga(l_nRed, l_nGreen, l_nBlue)});
            }
        }
    }

    // ---- Pictures the model viewer renders: the portraits from the heads of the people, the item
    // icons of "models/icons.txt" from their models. The viewer draws into a folder of its own
    // that holds the model and the world's textures.

    static constexpr const char* kFlatPicture = "mipmap 0\nfilter 0\n";

    bool HasPicture(const std::string& a_sName) const
    {
        return std::any_of(m_base.begin(), m_base.end(),
                           [&](const BaseResource& r_base) { return r_base.type == kTypeTga && r_base.name == a_sName; });
    }

    void AddPicture(const std::string& a_sName, std::string a_sTga)
    {
        m_base.push_back({a_sName, kTypeTxi, kFlatPicture});
        m_base.push_back({a_sName, kTypeTga, std::move(a_sTga)});
    }

    // The model drawn by the viewer at that size, pixels top row first (red, green, blue, alpha);
    // false when the viewer cannot draw it.
    bool View(const std::string& a_sName, const std::string& a_sText, int32_t a_nWidth, int32_t a_nHeight,
              const std::string& a_sView, std::vector<uint8_t>& r_rgba)
    {
        if (m_options.viewer.empty() || m_bViewerFailed) {
            return false;
        }
        std::error_code l_error;
        if (m_viewFolder.empty()) {
            std::string l_sFolder = (fs::temp_directory_path(l_error) / "qddemobuild-view-XXXXXX").string();
            if (::mkdtemp(l_sFolder.data()) == nullptr) {
                m_bViewerFailed = true;
                return false;
            }
            m_viewFolder = l_sFolder;
            for (const ArtFile& r_texture : DemoTextures()) {
                WriteWhole(m_viewFolder / (r_texture.name + ".tga"), r_texture.bytes);
            }
        }
        const fs::path l_model = m_viewFolder / (a_sName + ".mdl");
        const fs::path l_picture = m_viewFolder / (a_sName + ".tga");
        const fs::path l_log = m_viewFolder / "lumview.log";
        if (!WriteWhole(l_model, a_sText)) {
            return false;
        }
        const std::string l_sCommand = Quote(m_options.viewer) + " " + Quote(l_model.string()) + " " +
                                       Quote(l_picture.string()) + " --size " + std::to_string(a_nWidth) + "x" +
                                       std::to_string(a_nHeight) + " " + a_sView + " > " + Quote(l_log.string()) +
                                       " 2>&1";
        std::string l_sBytes;
        if (std::system(l_sCommand.c_str()) != 0 || !ReadWhole(l_picture, l_sBytes) ||
            l_sBytes.size() != 18 + static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nHeight) * 4) {
            std::string l_sWhy;
            ReadWhole(l_log, l_sWhy);
            std::fprintf(stderr, "qddemobuild: the viewer did not draw %s (%s); its pictures are drawn in code\n",
                         a_sName.c_str(), l_sWhy.empty() ? "no reason given" : l_sWhy.c_str());
            // One failure is enough to know: no offscreen drawing here.
            m_bViewerFailed = true;
            return false;
        }
        fs::remove(l_model, l_error);
        fs::remove(l_picture, l_error);
        // The viewer's TGA holds blue, green, red, alpha from the bottom row up.
        r_rgba.assign(static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nHeight) * 4, 0);
        for (int32_t y = 0; y < a_nHeight; ++y) {
            const size_t l_nFrom = 18 + static_cast<size_t>(a_nHeight - 1 - y) * static_cast<size_t>(a_nWidth) * 4;
            for (int32_t x = 0; x < a_nWidth; ++x) {
                const size_t i = l_nFrom + static_cast<size_t>(x) * 4;
                uint8_t* p = r_rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(a_nWidth) + static_cast<size_t>(x)) * 4;
                p[0] = static_cast<uint8_t>(l_sBytes[i + 2]);
                p[1] = static_cast<uint8_t>(l_sBytes[i + 1]);
                p[2] = static_cast<uint8_t>(l_sBytes[i]);
                p[3] = 255;
            }
        }
        return true;
    }

    // A picture made smaller by whole factors, each texel the mean of its block.
    static std::vector<uint8_t> Shrink(const std::vector<uint8_t>& a_rgba, int32_t a_nWidth, int32_t a_nHeight,
                                       int32_t a_nToWidth, int32_t a_nToHeight)
    {
        const int32_t fx = a_nWidth / a_nToWidth;
        const int32_t fy = a_nHeight / a_nToHeight;
        std::vector<uint8_t> l_out(static_cast<size_t>(a_nToWidth) * static_cast<size_t>(a_nToHeight) * 4, 255);
        for (int32_t y = 0; y < a_nToHeight; ++y) {
            for (int32_t x = 0; x < a_nToWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int32_t l_nSum = 0;
                    for (int32_t j = 0; j < fy; ++j) {
                        for (int32_t i = 0; i < fx; ++i) {
                            l_nSum += a_rgba[(static_cast<size_t>(y * fy + j) * static_cast<size_t>(a_nWidth) +
                                              static_cast<size_t>(x * fx + i)) * 4 + static_cast<size_t>(c)];
                        }
                    }
                    l_out[(static_cast<size_t>(y) * static_cast<size_t>(a_nToWidth) + static_cast<size_t>(x)) * 4 +
                          static_cast<size_t>(c)] = static_cast<uint8_t>(l_nSum / (fx * fy));
                }
            }
        }
        return l_out;
    }

    // The portraits character generation, the sheet and the party bar show, "po_<base><size>"
    // for the sizes t, s, m, l and h: each rendered once large from the head, the face turned to
    // the viewer and a little from above, and made smaller for the other sizes. Without a viewer a
    // head of the skin's colour is drawn instead.
    void RenderPortraits()
    {
        struct Size {
            char letter;
            int32_t width;
            int32_t height;
        };
        static constexpr Size kSizes[] = {{'t', 16, 32}, {'s', 32, 64}, {'m', 64, 128}, {'l', 128, 256}, {'h', 128, 256}};
        constexpr int32_t kWidth = 128;
        constexpr int32_t kHeight = 256;
        for (const PortraitHead& r_head : DemoPortraitHeads()) {
            std::vector<uint8_t> l_rgba;
            if (!View(r_head.model.name, r_head.model.bytes, kWidth, kHeight, "--yaw 200 --pitch 8", l_rgba)) {
                l_rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 255);
                for (int32_t y = 0; y < kHeight; ++y) {
                    for (int32_t x = 0; x < kWidth; ++x) {
                        const float dx = static_cast<float>(x - kWidth / 2) / 44.0f;
                        const float dy = static_cast<float>(y - kHeight / 2) / 56.0f;
                        const bool l_bHead = dx * dx + dy * dy <= 1.0f;
                        uint8_t* p = l_rgba.data() + (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
                        p[0] = l_bHead ? 200 : 64;
                        p[1] = l_bHead ? 160 : 64;
                        p[2] = l_bHead ? 120 : 77;
                    }
                }
            }
            for (const Size& r_size : kSizes) {
                AddPicture("po_" + r_head.base + r_size.letter,
                           TgaFromRows(r_size.width, r_size.height,
                                       Shrink(l_rgba, kWidth, kHeight, r_size.width, r_size.height)));
            }
        }
    }

    // "models/icons.txt": one icon a line, "<picture> <width> <height> <model> [<yaw> <pitch>]",
    // the model of the installation rendered at that size (powers of two from 8 to 256) from that
    // heading and height (degrees; 30 and 30 unless given). Without a viewer the icon is a ring.
    void RenderItemIcons()
    {
        const fs::path l_list = m_options.demo / "models" / "icons.txt";
        std::string l_sText;
        std::error_code l_error;
        if (!fs::exists(l_list, l_error)) {
            return;
        }
        if (!ReadWhole(l_list, l_sText)) {
            Error(l_list, 1, "cannot read the file");
            return;
        }
        const auto l_power = [](const std::string& a_sWord, int32_t& r_nValue) {
            return WholeNumber(a_sWord, 8, 256, r_nValue) && (r_nValue & (r_nValue - 1)) == 0;
        };
        for (const auto& [l_nLine, r_words] : SoundLines(l_sText)) {
            int32_t l_nWidth = 0;
            int32_t l_nHeight = 0;
            int32_t l_nYaw = 30;
            int32_t l_nPitch = 30;
            const bool l_bAngles = r_words.size() == 6;
            if ((r_words.size() != 4 && !l_bAngles) || !l_power(r_words[1], l_nWidth) || !l_power(r_words[2], l_nHeight) ||
                (l_bAngles && (!WholeNumber(r_words[4], -360, 360, l_nYaw) || !WholeNumber(r_words[5], -89, 89, l_nPitch)))) {
                Error(l_list, l_nLine,
                      "an icon is \"<picture> <width> <height> <model> [<yaw> <pitch>]\" (sizes powers of two from 8 "
                      "to 256, degrees)");
                continue;
            }
            const std::string& l_sName = r_words[0];
            const std::string l_sModel = Lower(r_words[3]);
            const auto l_model = std::find_if(m_base.begin(), m_base.end(), [&](const BaseResource& r_base) {
                return r_base.type == kTypeMdl && r_base.name == l_sModel;
            });
            if (!IsSoundName(l_sName) || HasPicture(l_sName)) {
                Error(l_list, l_nLine, "an icon's name is at most 16 lower-case letters, digits and '_', and no other picture's");
                continue;
            }
            if (l_model == m_base.end()) {
                Error(l_list, l_nLine, "the icon's model " + l_sModel + " is no model of the installation");
                continue;
            }
            std::vector<uint8_t> l_rgba;
            const std::string l_sView = "--yaw " + std::to_string(l_nYaw) + " --pitch " + std::to_string(l_nPitch);
            if (View(l_sModel, l_model->bytes, l_nWidth, l_nHeight, l_sView, l_rgba)) {
                AddPicture(l_sName, TgaFromRows(l_nWidth, l_nHeight, l_rgba));
            } else {
                AddPicture(l_sName, GlyphIconTga("ring", std::min(l_nWidth, l_nHeight), 150, 150, 160));
            }
        }
    }

    // The pictures the places' tables name: each load screen ("BMPResRef" of loadscreens.2da, 512
    // pixels square, and its 128-pixel thumbnail "<picture>s" that the module editor lists) and
    // the icon of each trap kind ("IconResRef" of traps.2da, 2 x 2 cells of 32 pixels).
    void DrawPlacesPictures()
    {
        constexpr int32_t kLoadScreenSize = 512;
        constexpr int32_t kThumbnailSize = 128;
        constexpr int32_t kTrapIconSize = 64;
        TextTable l_screens;
        if (ReadTextTable(m_options.rules / "loadscreens.2da", l_screens)) {
            for (const TextTable::Row& r_row : l_screens.rows) {
                const std::string l_sPicture = Lower(l_screens.Cell(r_row, "BMPResRef"));
                // The thumbnail's name takes one letter more.
                if (!IsSoundName(l_sPicture) || l_sPicture.size() >= kMaxResRef || HasPicture(l_sPicture)) {
                    continue;
                }
                const std::string l_sScene = l_sPicture.find("cellar") != std::string::npos ? "cellar" : "yard";
                AddPicture(l_sPicture, LoadScreenTga(l_sScene, kLoadScreenSize));
                AddPicture(l_sPicture + "s", LoadScreenTga(l_sScene, kThumbnailSize));
            }
        }
        TextTable l_traps;
        if (ReadTextTable(m_options.rules / "traps.2da", l_traps)) {
            for (const TextTable::Row& r_row : l_traps.rows) {
                const std::string l_sIcon = Lower(l_traps.Cell(r_row, "IconResRef"));
                if (!IsSoundName(l_sIcon) || HasPicture(l_sIcon)) {
                    continue;
                }
                const bool l_bFire = Lower(l_traps.Cell(r_row, "Label")).find("flame") != std::string::npos;
                AddPicture(l_sIcon, l_bFire ? GlyphIconTga("flame", kTrapIconSize, 190, 70, 40)
                                            : GlyphIconTga("star", kTrapIconSize, 120, 120, 130));
            }
        }
    }

    // The spells' and feats' icons the rules name ("IconResRef" of spells.2da, "ICON" of feat.2da):
    // a white glyph on a disc, the glyph and colour by the spell's school or the kind of feat.
    void DrawGlyphIcons()
    {
        // Spells show on the quick bar and in the spell book; feats beside their rows of the sheet.
        constexpr int32_t kIconSize = 32;
        constexpr int32_t kFeatSize = 16;
        struct School {
            const char* letter;
            const char* glyph;
            uint8_t red;
            uint8_t green;
            uint8_t blue;
        };
        static constexpr School kSchools[] = {
            {"A", "shield", 60, 110, 190}, {"C", "star", 60, 150, 90},  {"D", "eye", 150, 130, 40},
            {"E", "heart", 170, 70, 140},  {"V", "flame", 190, 70, 40}, {"I", "eye", 110, 80, 170},
            {"N", "fist", 80, 80, 90},     {"T", "bolt", 170, 120, 40},
        };
        TextTable l_spells;
        if (ReadTextTable(m_options.rules / "spells.2da", l_spells)) {
            for (const TextTable::Row& r_row : l_spells.rows) {
                const std::string l_sIcon = Lower(l_spells.Cell(r_row, "IconResRef"));
                if (!IsSoundName(l_sIcon) || HasPicture(l_sIcon)) {
                    continue;
                }
                const std::string l_sSchool = l_spells.Cell(r_row, "School");
                const School* l_pSchool = &kSchools[1];
                for (const School& r_school : kSchools) {
                    if (l_sSchool == r_school.letter) {
                        l_pSchool = &r_school;
                    }
                }
                AddPicture(l_sIcon, GlyphIconTga(l_pSchool->glyph, kIconSize, l_pSchool->red, l_pSchool->green,
                                                 l_pSchool->blue));
            }
        }
        TextTable l_feats;
        if (ReadTextTable(m_options.rules / "feat.2da", l_feats)) {
            for (const TextTable::Row& r_row : l_feats.rows) {
                const std::string l_sIcon = Lower(l_feats.Cell(r_row, "ICON"));
                if (!IsSoundName(l_sIcon) || HasPicture(l_sIcon)) {
                    continue;
                }
                // Arms and armour a sword, moving a boot, the rest a book.
                const std::string l_sLabel = Lower(l_feats.Cell(r_row, "LABEL") + l_feats.Cell(r_row, "Label"));
                const bool l_bArms = l_sLabel.find("weapon") != std::string::npos ||
                                     l_sLabel.find("armor") != std::string::npos ||
                                     l_sLabel.find("attack") != std::string::npos ||
                                     l_sLabel.find("shield") != std::string::npos;
                const bool l_bMove = l_sLabel.find("dodge") != std::string::npos ||
                                     l_sLabel.find("mobility") != std::string::npos ||
                                     l_sLabel.find("run") != std::string::npos;
                AddPicture(l_sIcon, l_bArms   ? GlyphIconTga("sword", kFeatSize, 150, 60, 50)
                                    : l_bMove ? GlyphIconTga("boot", kFeatSize, 60, 130, 120)
                                              : GlyphIconTga("book", kFeatSize, 90, 90, 140));
            }
        }
    }

    // ---- The colour pickers' palettes: "textures/swatches.txt", one a line, "<name> <red> <green>
    // <blue>", each made a 256 x 176 BMP of 24 bits a pixel: 16 x 11 entries of 16 x 16 texels, entry
    // i (row by row from the top) a shade of the colour that darkens and turns as i grows.

    static constexpr int32_t kSwatchWidth = 256;
    static constexpr int32_t kSwatchHeight = 176;
    static constexpr int32_t kSwatchTexels = 16;

    static std::string SwatchBmp(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
    {
        const uint32_t l_nStride = kSwatchWidth * 3;
        const uint32_t l_nPixels = l_nStride * kSwatchHeight;
        std::string l_sBytes;
        const auto l_le = [&](uint32_t a_nValue, int a_nBytes) {
            for (int i = 0; i < a_nBytes; ++i) {
                l_sBytes += static_cast<char>((a_nValue >> (8 * i)) & 0xFF);
            }
        };
        l_sBytes += "BM";
        l_le(54 + l_nPixels, 4);
        l_le(0, 4);
        l_le(54, 4);
        l_le(40, 4);
        l_le(kSwatchWidth, 4);
        l_le(kSwatchHeight, 4);
        l_le(1, 2);
        l_le(24, 2);
        l_le(0, 4);
        l_le(l_nPixels, 4);
        l_le(2835, 4);
        l_le(2835, 4);
        l_le(0, 4);
        l_le(0, 4);
        const int32_t l_aBase[3] = {a_nBlue, a_nGreen, a_nRed};
        const int32_t l_nColumns = kSwatchWidth / kSwatchTexels;
        const int32_t l_nEntries = l_nColumns * (kSwatchHeight / kSwatchTexels);
        for (int32_t l_nFileRow = 0; l_nFileRow < kSwatchHeight; ++l_nFileRow) {
            // The file's rows come from the bottom.
            const int32_t y = kSwatchHeight - 1 - l_nFileRow;
            for (int32_t x = 0; x < kSwatchWidth; ++x) {
                const int32_t l_nEntry = (y / kSwatchTexels) * l_nColumns + x / kSwatchTexels;
                for (int c = 0; c < 3; ++c) {
                    const int32_t l_nTurned = (l_aBase[c] * (l_nEntries - l_nEntry) + (255 - l_aBase[c]) * l_nEntry) / l_nEntries;
                    l_sBytes += static_cast<char>(l_nTurned * (l_nEntries - l_nEntry / 2) / l_nEntries);
                }
            }
        }
        return l_sBytes;
    }

    void ReadSwatches()
    {
        const fs::path l_list = m_options.demo / "textures" / "swatches.txt";
        std::string l_sText;
        std::error_code l_error;
        if (!fs::exists(l_list, l_error)) {
            return;
        }
        if (!ReadWhole(l_list, l_sText)) {
            Error(l_list, 1, "cannot read the file");
        }
        std::set<std::string> l_names;
        for (const auto& [l_nLine, r_words] : SoundLines(l_sText)) {
            int32_t l_aColour[3] = {0, 0, 0};
            if (r_words.size() != 4 || !WholeNumber(r_words[1], 0, 255, l_aColour[0]) ||
                !WholeNumber(r_words[2], 0, 255, l_aColour[1]) || !WholeNumber(r_words[3], 0, 255, l_aColour[2])) {
                Error(l_list, l_nLine, "a palette is \"<name> <red> <green> <blue>\" (0 to 255 each)");
                continue;
            }
            const std::string& l_sName = r_words[0];
            if (!IsSoundName(l_sName)) {
                Error(l_list, l_nLine, "a palette name is at most 16 lower-case letters, digits and '_'");
            } else if (!l_names.insert(l_sName).second) {
                Error(l_list, l_nLine, "the palette " + l_sName + " is listed twice");
            } else {
                m_base.push_back({l_sName, kTypeBmp,
                                  SwatchBmp(static_cast<uint8_t>(l_aColour[0]), static_cast<uint8_t>(l_aColour[1]),
                                            static_cast<uint8_t>(l_aColour[2]))});
            }
        }
    }

    // ---- The sounds the rules' rows name for the demo: the sound sets of the voice table, the
    // door and placeable sounds, the blows of the weapon kinds, and the footsteps of every kind of feet the appearances give on
    // every ground the tiles are made of.

    void CheckRulesSounds()
    {
        const auto l_check = [&](const fs::path& a_file, const TextTable::Row& a_row, const std::string& a_sValue,
                                 bool a_bSet) {
            if (a_sValue.empty() || a_sValue == "****") {
                return;
            }
            const std::set<std::string>& r_known = a_bSet ? m_soundSets : m_sounds;
            if (r_known.count(Lower(a_sValue)) == 0) {
                Error(a_file, a_row.line,
                      "row " + a_row.cells[0] + " names the " + (a_bSet ? "sound set " : "sound ") + Lower(a_sValue) +
                          ", which is no " + (a_bSet ? "sound set" : "sound") + " of the installation");
            }
        };
        TextTable l_sets;
        const fs::path l_setsFile = m_options.rules / "soundset.2da";
        if (ReadTextTable(l_setsFile, l_sets)) {
            for (const TextTable::Row& r_row : l_sets.rows) {
                l_check(l_setsFile, r_row, l_sets.Cell(r_row, "RESREF"), true);
            }
        }
        TextTable l_objects;
        const fs::path l_objectsFile = m_options.rules / "placeableobjsnds.2da";
        if (ReadTextTable(l_objectsFile, l_objects)) {
            for (const TextTable::Row& r_row : l_objects.rows) {
                for (size_t i = 2; i < r_row.cells.size(); ++i) {
                    l_check(l_objectsFile, r_row, r_row.cells[i], false);
                }
            }
        }
        TextTable l_weapons;
        const fs::path l_weaponsFile = m_options.rules / "weaponsounds.2da";
        if (ReadTextTable(l_weaponsFile, l_weapons)) {
            for (const TextTable::Row& r_row : l_weapons.rows) {
                for (size_t i = 2; i < r_row.cells.size(); ++i) {
                    l_check(l_weaponsFile, r_row, r_row.cells[i], false);
                }
            }
        }
        TextTable l_appearances;
        TextTable l_surfaces;
        TextTable l_steps;
        const fs::path l_stepsFile = m_options.rules / "footstepsounds.2da";
        if (!ReadTextTable(m_options.rules / "appearance.2da", l_appearances) ||
            !ReadTextTable(m_options.rules / "surfacemat.2da", l_surfaces) || !ReadTextTable(l_stepsFile, l_steps)) {
            return;
        }
        std::set<int32_t> l_feet;
        for (const TextTable::Row& r_row : l_appearances.rows) {
            int32_t l_nType = 0;
            if (WholeNumber(l_appearances.Cell(r_row, "FootstepType"), 0, 1000, l_nType)) {
                l_feet.insert(l_nType);
            }
        }
        for (const int32_t l_nMaterial : m_materials) {
            const TextTable::Row* l_pSurface = l_surfaces.RowNumbered(l_nMaterial);
            const std::string l_sGround = l_pSurface != nullptr ? l_surfaces.Cell(*l_pSurface, "Name") : std::string();
            if (l_sGround.empty() || l_sGround == "****") {
                continue;
            }
            for (const int32_t l_nType : l_feet) {
                const TextTable::Row* l_pRow = l_steps.RowNumbered(l_nType);
                for (int i = 0; l_pRow != nullptr && i < 3; ++i) {
                    const std::string l_sSound = l_steps.Cell(*l_pRow, l_sGround + std::to_string(i));
                    if (l_sSound.empty() || l_sSound == "****") {
                        Error(l_stepsFile, l_pRow->line,
                              "row " + l_pRow->cells[0] + " has no sound for the ground " + l_sGround + " of the tiles");
                    } else {
                        l_check(l_stepsFile, *l_pRow, l_sSound, false);
                    }
                }
            }
        }
    }

    // ---- The creature models: text models packed as they are, each loaded through the engine first.

    void ReadCreatureModels()
    {
        const fs::path l_folder = m_options.demo / "models";
        for (const fs::path& l_file : FilesOf(l_folder, "mdl")) {
            const std::string l_sName = Lower(l_file.stem().string());
            std::string l_sText;
            if (l_sName.empty() || l_sName.size() > kMaxResRef) {
                Error(l_file, 1, "a model name has at most 16 characters");
                continue;
            }
            if (!ReadWhole(l_file, l_sText)) {
                Error(l_file, 1, "cannot read the file");
                continue;
            }
            if (m_models.count(l_sName) != 0) {
                Error(l_file, 1, "the model " + l_sName + " is a tile model's name already");
                continue;
            }
            int l_nModelLine = 1;
            if (!CheckModelText(l_file, l_sText, l_sName, l_nModelLine)) {
                continue;
            }
            std::string l_sError;
            if (!LoadsAsModel(l_sText, l_sName, l_sError)) {
                Error(l_file, l_nModelLine, "the model " + l_sName + " does not load: " + l_sError);
                continue;
            }
            m_models.insert(l_sName);
            m_base.push_back({l_sName, kTypeMdl, l_sText});
        }
        // The shaped and animated models are made in code; a file of the same name would hide one.
        for (ArtFile& r_model : DemoModels()) {
            std::string l_sError;
            if (m_models.count(r_model.name) != 0) {
                Error(l_folder / (r_model.name + ".mdl"), 1, "the model " + r_model.name + " is one the build makes");
            } else if (!LoadsAsModel(r_model.bytes, r_model.name, l_sError)) {
                Error("the generated model " + r_model.name + " does not load: " + l_sError);
            } else {
                m_models.insert(r_model.name);
                m_base.push_back({r_model.name, kTypeMdl, std::move(r_model.bytes)});
            }
        }
    }

    // ---- The chunks: "models/chunks.txt", one a line, "<name> <centimetres> <red> <green> <blue>",
    // each made a model of one box that wide, deep and high, standing on its origin, in that
    // colour (0 to 255 each): the bones, giblets and chunks a creature bursts into.

    static std::string ChunkModelText(const std::string& a_sName, int32_t a_nCentimetres, const int32_t* a_pColour)
    {
        const float l_fHalf = static_cast<float>(a_nCentimetres) * 0.005f;
        const float l_fHigh = static_cast<float>(a_nCentimetres) * 0.01f;
        // Numbers in the "C" locale's form, whatever the program's locale.
        std::ostringstream l_colour;
        l_colour.imbue(std::locale::classic());
        l_colour << static_cast<float>(a_pColour[0]) / 255.0f << " " << static_cast<float>(a_pColour[1]) / 255.0f << " "
                 << static_cast<float>(a_pColour[2]) / 255.0f;
        const std::string l_aColour = l_colour.str();
        std::ostringstream l_text;
        l_text.imbue(std::locale::classic());
        l_text << "newmodel " << a_sName << "\nbeginmodelgeom " << a_sName << "\nnode dummy " << a_sName
               << "\n  parent NULL\nendnode\nnode trimesh " << a_sName << "_box\n  parent " << a_sName
               << "\n  diffuse " << l_aColour << "\n  ambient " << l_aColour << "\n  verts 8\n";
        for (int i = 0; i < 8; ++i) {
            const float l_fX = (i & 1) != 0 ? l_fHalf : -l_fHalf;
            const float l_fY = (i & 2) != 0 ? l_fHalf : -l_fHalf;
            const float l_fZ = (i & 4) != 0 ? l_fHigh : 0.0f;
            l_text << "    " << l_fX << " " << l_fY << " " << l_fZ << "\n";
        }
        // Two triangles a side, turned outwards.
        static const int s_aFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                            {1, 3, 7}, {1, 7, 5}, {3, 2, 6}, {3, 6, 7}, {2, 0, 4}, {2, 4, 6}};
        l_text << "  faces 12\n";
        for (const auto& r_face : s_aFaces) {
            l_text << "    " << r_face[0] << " " << r_face[1] << " " << r_face[2] << " 1 0 0 0 0\n";
        }
        l_text << "endnode\nendmodelgeom " << a_sName << "\ndonemodel " << a_sName << "\n";
        return l_text.str();
    }

    void ReadChunkModels()
    {
        const fs::path l_list = m_options.demo / "models" / "chunks.txt";
        std::string l_sText;
        std::error_code l_error;
        if (fs::exists(l_list, l_error) && !ReadWhole(l_list, l_sText)) {
            Error(l_list, 1, "cannot read the file");
        }
        for (const auto& [l_nLine, r_words] : SoundLines(l_sText)) {
            int32_t l_nSize = 0;
            int32_t l_aColour[3] = {0, 0, 0};
            if (r_words.size() != 5 || !WholeNumber(r_words[1], 1, 200, l_nSize) ||
                !WholeNumber(r_words[2], 0, 255, l_aColour[0]) || !WholeNumber(r_words[3], 0, 255, l_aColour[1]) ||
                !WholeNumber(r_words[4], 0, 255, l_aColour[2])) {
                Error(l_list, l_nLine,
                      "a chunk is \"<name> <centimetres from 1 to 200> <red> <green> <blue>\" (0 to 255 each)");
                continue;
            }
            const std::string& l_sName = r_words[0];
            std::string l_sModelError;
            if (!IsSoundName(l_sName)) {
                Error(l_list, l_nLine, "a model name is at most 16 lower-case letters, digits and '_'");
            } else if (m_models.count(l_sName) != 0) {
                Error(l_list, l_nLine, "the model " + l_sName + " is there already");
            } else {
                const std::string l_sModel = ChunkModelText(l_sName, l_nSize, l_aColour);
                if (!LoadsAsModel(l_sModel, l_sName, l_sModelError)) {
                    Error(l_list, l_nLine, "the chunk " + l_sName + " does not load: " + l_sModelError);
                    continue;
                }
                m_models.insert(l_sName);
                m_base.push_back({l_sName, kTypeMdl, l_sModel});
            }
        }
    }

    // ---- The models the rules' door and placeable rows name: each one a model of the installation.

    void CheckRulesModels()
    {
        static const std::pair<const char*, std::vector<std::string>> s_aTables[] = {
            {"genericdoors.2da", {"modelname"}},
            {"doortypes.2da", {"model"}},
            {"placeables.2da", {"modelname", "lowgore"}},
        };
        for (const auto& [r_pFile, r_columns] : s_aTables) {
            const fs::path l_file = m_options.rules / r_pFile;
            std::string l_sText;
            if (!ReadWhole(l_file, l_sText)) {
                continue;
            }
            std::istringstream l_lines(l_sText);
            std::string l_sLine;
            // The cells of a row follow its number; the column line has no number before its names.
            std::vector<size_t> l_cells;
            bool l_bColumns = false;
            for (int l_nLine = 1; std::getline(l_lines, l_sLine); ++l_nLine) {
                std::istringstream l_words(l_sLine);
                std::vector<std::string> l_row;
                for (std::string l_sWord; l_words >> l_sWord;) {
                    l_row.push_back(l_sWord);
                }
                if (l_nLine == 1 || l_row.empty()) {
                    continue;
                }
                if (!l_bColumns) {
                    l_bColumns = true;
                    for (size_t i = 0; i < l_row.size(); ++i) {
                        if (std::find(r_columns.begin(), r_columns.end(), Lower(l_row[i])) != r_columns.end()) {
                            l_cells.push_back(i + 1);
                        }
                    }
                    continue;
                }
                for (size_t l_nCell : l_cells) {
                    if (l_nCell >= l_row.size() || l_row[l_nCell] == "****") {
                        continue;
                    }
                    const std::string l_sModel = Lower(l_row[l_nCell]);
                    if (m_models.count(l_sModel) == 0) {
                        Error(l_file, l_nLine,
                              "row " + l_row[0] + " names the model " + l_sModel +
                                  ", which is no model of the installation");
                    }
                }
            }
        }
    }

    // ---- The familiars and animal companions of the rules: each kind has a blueprint of the rules
    // for every class level its master can reach, and the body of every creature blueprint there is
    // a body of the installation (its appearance row, and for a whole-body appearance the model it
    // names).

    void CheckRulesAssociates()
    {
        for (const char* l_pFile : {"hen_familiar.2da", "hen_companion.2da"}) {
            const fs::path l_file = m_options.rules / l_pFile;
            TextTable l_kinds;
            if (!ReadTextTable(l_file, l_kinds)) {
                continue;
            }
            for (const TextTable::Row& r_row : l_kinds.rows) {
                const std::string l_sBase = Lower(l_kinds.Cell(r_row, "BASERESREF"));
                if (l_sBase.empty() || l_sBase == "****") {
                    continue;
                }
                // The server summons "<base><level>" with the level in two digits; the first
                // missing level is the one reported, so one lost kind makes one line.
                for (int32_t l_nLevel = 1; l_nLevel <= kHighestCharacterLevel; ++l_nLevel) {
                    const std::string l_sBlueprint =
                        l_sBase + (l_nLevel <= 9 ? "0" : "") + std::to_string(l_nLevel);
                    std::error_code l_error;
                    if (!fs::is_regular_file(m_options.rules / (l_sBlueprint + ".utc"), l_error)) {
                        Error(l_file, r_row.line,
                              "row " + r_row.cells[0] + " names the blueprint " + l_sBlueprint +
                                  ", which is no blueprint of the rules");
                        break;
                    }
                }
            }
        }
        TextTable l_appearances;
        const bool l_bAppearances = ReadTextTable(m_options.rules / "appearance.2da", l_appearances);
        std::error_code l_walkError;
        for (fs::directory_iterator l_it(m_options.rules, l_walkError);
             !l_walkError && l_it != fs::directory_iterator(); l_it.increment(l_walkError)) {
            if (l_it->path().extension() != ".utc") {
                continue;
            }
            std::string l_sText;
            if (!ReadWhole(l_it->path(), l_sText)) {
                continue;
            }
            std::istringstream l_lines(l_sText);
            std::string l_sLine;
            for (int l_nLine = 1; std::getline(l_lines, l_sLine); ++l_nLine) {
                std::istringstream l_words(l_sLine);
                std::string l_sLabel;
                std::string l_sType;
                std::string l_sValue;
                l_words >> l_sLabel >> l_sType >> l_sValue;
                if (l_sLabel != "Appearance_Type:") {
                    continue;
                }
                int32_t l_nRow = -1;
                const TextTable::Row* l_pRow = nullptr;
                if (l_bAppearances && WholeNumber(l_sValue, 0, 65535, l_nRow)) {
                    for (const TextTable::Row& r_row : l_appearances.rows) {
                        if (r_row.cells[0] == std::to_string(l_nRow)) {
                            l_pRow = &r_row;
                        }
                    }
                }
                if (l_pRow == nullptr) {
                    Error(l_it->path(), l_nLine, "the appearance " + l_sValue + " is no row of appearance.2da");
                    break;
                }
                const std::string l_sKind = Lower(l_appearances.Cell(*l_pRow, "modeltype"));
                const std::string l_sModel = Lower(l_appearances.Cell(*l_pRow, "RACE"));
                if (l_sKind.rfind('p', 0) != 0 && m_models.count(l_sModel) == 0) {
                    Error(l_it->path(), l_nLine,
                          "the appearance " + l_sValue + " names the model " + l_sModel +
                              ", which is no model of the installation");
                }
                break;
            }
        }
    }

    // What the engine's loader would refuse without saying where: a model named otherwise than its
    // file, and a node whose parent is no node written before it. r_nModelLine is the "newmodel"
    // line, where a refusal of the loader is reported.
    bool CheckModelText(const fs::path& a_file, const std::string& a_sText, const std::string& a_sName,
                        int& r_nModelLine)
    {
        std::istringstream l_lines(a_sText);
        std::string l_sLine;
        std::set<std::string> l_nodes;
        std::string l_sNode;
        bool l_bGeometry = false;
        for (int l_nLine = 1; std::getline(l_lines, l_sLine); ++l_nLine) {
            std::istringstream l_again(l_sLine);
            std::string l_sFirst;
            std::string l_sSecond;
            std::string l_sThird;
            l_again >> l_sFirst >> l_sSecond >> l_sThird;
            const std::string l_sKeyword = Lower(l_sFirst);
            if (l_sKeyword == "newmodel") {
                r_nModelLine = l_nLine;
                if (Lower(l_sSecond) != a_sName) {
                    Error(a_file, l_nLine, "the model is named " + l_sSecond + ", not " + a_sName);
                    return false;
                }
            } else if (l_sKeyword == "beginmodelgeom") {
                l_bGeometry = true;
            } else if (l_sKeyword == "endmodelgeom") {
                l_bGeometry = false;
            } else if (l_sKeyword == "node") {
                l_sNode = Lower(l_sThird);
            } else if (l_sKeyword == "parent" && l_bGeometry) {
                const std::string l_sParent = Lower(l_sSecond);
                if (l_sParent != "null" && l_nodes.count(l_sParent) == 0) {
                    Error(a_file, l_nLine,
                          "the parent " + l_sSecond + " of node " + l_sNode + " is no node written before it");
                    return false;
                }
                l_nodes.insert(l_sNode);
            }
        }
        return true;
    }

    // ---- GUI content: "gui/" and every folder below it (models, layouts, fonts, the names the
    // GUI needs), checked against everything else of the base data.

    void ReadGui()
    {
        const auto l_loads = [](const std::string& a_sText, const std::string& a_sName, std::string& r_sWhy) {
            return LoadsAsModel(a_sText, a_sName, r_sWhy);
        };
        m_gui.Read(m_options.demo / "gui", m_models, l_loads, m_errors);
        for (const GuiBaseResource& r_resource : m_gui.Resources()) {
            if (r_resource.type == GuiContent::kTypeMdl) {
                m_models.insert(r_resource.name);
            }
            m_base.push_back({r_resource.name, r_resource.type, r_resource.bytes});
        }
        // The pictures the GUI loads by name that are rendered or drawn from code; the checks of
        // the GUI's needs below find them.
        RenderPortraits();
        RenderItemIcons();
        DrawGlyphIcons();
        DrawPlacesPictures();
        m_gui.Check(
            [&](const std::string& a_sName, uint16_t a_nType) -> const std::string* {
                for (const BaseResource& r_base : m_base) {
                    if (r_base.type == a_nType && r_base.name == a_sName) {
                        return &r_base.bytes;
                    }
                }
                return nullptr;
            },
            m_errors);
    }

    // ---- The module's GFF texts.

    void ReadModule()
    {
        const fs::path l_folder = m_options.demo / "module";
        std::error_code l_error;
        if (!fs::is_directory(l_folder, l_error)) {
            Error(l_folder.string() + ": no module folder");
            return;
        }
        ReadGffFolder(l_folder, m_resources);
        bool l_bInfo = false;
        for (const ModuleResource& l_resource : m_resources) {
            l_bInfo = l_bInfo || (l_resource.name == "module" && l_resource.extension == "ifo");
        }
        if (!l_bInfo && m_errors.empty()) {
            Error((l_folder / "module.ifo").string() + ": the module has no module.ifo");
        }
    }

    // ---- The game's standard blueprints and the editor's standard palettes that list them
    // ("<kind>palstd.itp"): GFF texts of "standard/", written into the base data beside the
    // tileset, so that every module, a module made new among them, finds them by name.
    void ReadStandard()
    {
        const fs::path l_folder = m_options.demo / "standard";
        std::error_code l_error;
        if (!fs::is_directory(l_folder, l_error)) {
            return;
        }
        ReadGffFolder(l_folder, m_standard);
        for (const ModuleResource& r : m_standard) {
            if (r.extension == "ifo" || r.extension == "are" || r.extension == "git" || r.extension == "fac" ||
                r.extension == "jrl") {
                Error(r.file, 1, "a module's own resource has no place among the standard blueprints");
            }
        }
    }

    void ReadGffFolder(const fs::path& a_folder, std::vector<ModuleResource>& r_resources)
    {
        const fs::path& l_folder = a_folder;
        const GffIncludeReader l_include = [&l_folder](const std::string& a_sName, std::string& r_sText,
                                                       std::string& r_sShown) {
            if (a_sName.find('/') != std::string::npos || a_sName.find('\\') != std::string::npos) {
                return false;
            }
            r_sShown = (l_folder / a_sName).string();
            return ReadWhole(l_folder / a_sName, r_sText);
        };
        for (const auto& [l_sExtension, l_nType] : kModuleTypes) {
            for (const fs::path& l_file : FilesOf(l_folder, l_sExtension)) {
                ModuleResource l_resource;
                l_resource.name = Lower(l_file.stem().string());
                l_resource.extension = l_sExtension;
                l_resource.file = l_file;
                std::string l_sText;
                std::string l_sError;
                if (l_resource.name.size() > kMaxResRef) {
                    Error(l_file, 1, "a resource name has at most 16 characters");
                } else if (!ReadWhole(l_file, l_sText)) {
                    Error(l_file, 1, "cannot read the file");
                } else if (!ParseGffText(l_sText, l_file.string(), l_include, l_resource.tree, l_sError)) {
                    Error(l_sError);
                } else {
                    r_resources.push_back(std::move(l_resource));
                }
            }
        }
    }

    // ---- The characters of the local vault: GFF texts of file type "BIC ".

    void ReadVault()
    {
        const fs::path l_folder = m_options.demo / "vault";
        std::error_code l_error;
        if (!fs::is_directory(l_folder, l_error)) {
            return;
        }
        const GffIncludeReader l_noIncludes = [](const std::string&, std::string&, std::string&) { return false; };
        for (const fs::path& l_file : FilesOf(l_folder, "bic")) {
            ModuleResource l_character;
            l_character.name = Lower(l_file.stem().string());
            l_character.extension = "bic";
            l_character.file = l_file;
            std::string l_sText;
            std::string l_sError;
            CResGFF l_gff;
            CResGFFStructRef l_top;
            if (l_character.name.size() > kMaxResRef) {
                Error(l_file, 1, "a character file name has at most 16 characters");
            } else if (!ReadWhole(l_file, l_sText)) {
                Error(l_file, 1, "cannot read the file");
            } else if (!ParseGffText(l_sText, l_file.string(), l_noIncludes, l_character.tree, l_sError) ||
                       !WriteGffTree(l_character.tree, "BIC ", l_gff, l_sError)) {
                Error(l_sError);
            } else if (l_gff.GetTopLevelStruct(&l_top) == 0 || l_gff.GetFieldByLabel(&l_top, "FirstName") < 0) {
                Error(l_file, 1, "a character needs its FirstName");
            } else {
                CResGFFListRef l_classes;
                if (l_gff.GetList(&l_classes, &l_top, "ClassList") == 0 || l_gff.GetListCount(&l_classes) == 0) {
                    Error(l_file, 1, "a character needs a ClassList with its first class");
                } else {
                    m_vault.push_back(std::move(l_character));
                }
            }
        }
    }

    bool WriteVault(const fs::path& a_folder)
    {
        std::error_code l_error;
        fs::create_directories(a_folder / "localvault", l_error);
        for (const ModuleResource& r_character : m_vault) {
            CResGFF l_gff;
            std::string l_sError;
            const fs::path l_target = a_folder / "localvault" / (r_character.name + ".bic");
            if (!WriteGffTree(r_character.tree, "BIC ", l_gff, l_sError) ||
                l_gff.WriteGFFToPath(CTavString(l_target.string().c_str())) == 0) {
                Error("cannot write the character " + l_target.string());
                return false;
            }
        }
        return true;
    }

    // ---- Scripts: every source with an entry function is compiled; the others are includes.

    // The flagstones' script with the move to the portal address as the first line of its main,
    // written beside the compiled scripts; r_compiled becomes that copy.
    bool AddPortalCall(const std::string& a_sText, const fs::path& a_source, const fs::path& a_copy,
                       fs::path& r_compiled)
    {
        const std::string& l_sAddress = m_options.portalAddress;
        if (l_sAddress.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:") !=
            std::string::npos) {
            Error("the portal address holds a character that is not a letter, digit, '.', '-' or ':'");
            return false;
        }
        std::smatch l_match;
        if (!std::regex_search(a_sText, l_match, std::regex(R"(void\s+main\s*\(\s*\)\s*\{)"))) {
            Error(a_source, 1, "no main to send the player to the portal address from");
            return false;
        }
        const size_t l_nAt = static_cast<size_t>(l_match.position(0) + l_match.length(0));
        const std::string l_sCopy = a_sText.substr(0, l_nAt) + " SendPlayerToServer(GetEnteringObject(), \"" +
                                    l_sAddress + "\", \"\", \"\", " + (m_options.portalDirect ? "1" : "0") + ");" +
                                    a_sText.substr(l_nAt);
        std::ofstream l_out(a_copy, std::ios::binary);
        l_out << l_sCopy;
        if (!l_out.good()) {
            Error("cannot write the flagstones' script with the portal call");
            return false;
        }
        r_compiled = a_copy;
        return true;
    }

    // The module's scripts go into the module; the game's own default scripts of the rules (named
    // "qd_g0_...", as the conversation script a creature without one of its own runs) into the
    // installation's override folder, so that a module made new finds them too.
    // The end-of-conversation script every new conversation names ("qd_walk_wp") is one of the
    // game's too, and so are the scripts the rules' tables name (traps "qd_trap_...", poisons
    // "qd_poi_...", diseases "qd_dis_...", persistent areas "qd_aoe_...").
    void CompileScripts()
    {
        CompileScriptsOf(m_options.demo / "module" / "scripts", [](const std::string&) { return true; }, m_scripts);
    }
    void CompileRulesScripts()
    {
        CompileScriptsOf(
            m_options.rules,
            [](const std::string& a_sName) {
                // The scripts the rules' tables name: traps, poisons, diseases, persistent areas.
                for (const char* l_pPrefix : {"qd_g0_", "qd_trap_", "qd_poi_", "qd_dis_", "qd_aoe_"}) {
                    if (a_sName.rfind(l_pPrefix, 0) == 0) {
                        return true;
                    }
                }
                return a_sName == "qd_walk_wp";
            },
            m_rulesScripts);
    }

    // Every script a rules table names (a trap's, a poison's or disease's, a persistent area's)
    // is one of the rules' compiled scripts: a trap without its script does nothing.
    void CheckRulesTableScripts()
    {
        static const std::pair<const char*, std::vector<std::string>> s_aTables[] = {
            {"traps.2da", {"TrapScript"}},
            {"poison.2da", {"Script_1", "Script_2"}},
            {"disease.2da", {"End_Incu_Script", "24_Hour_Script"}},
            {"vfx_persistent.2da", {"ONENTER", "ONEXIT", "HEARTBEAT"}},
        };
        for (const auto& [r_pFile, r_columns] : s_aTables) {
            TextTable l_table;
            if (!ReadTextTable(m_options.rules / r_pFile, l_table)) {
                continue;
            }
            for (const TextTable::Row& r_row : l_table.rows) {
                for (const std::string& r_sColumn : r_columns) {
                    const std::string l_sScript = Lower(l_table.Cell(r_row, r_sColumn));
                    if (l_sScript.empty() || l_sScript == "****") {
                        continue;
                    }
                    const bool l_bKnown = std::any_of(m_rulesScripts.begin(), m_rulesScripts.end(),
                                                      [&](const ScriptResult& r_script) { return r_script.name == l_sScript; });
                    if (!l_bKnown) {
                        Error(m_options.rules / r_pFile, r_row.line,
                              r_sColumn + " names the script " + l_sScript + ", which is no compiled script of the rules");
                    }
                }
            }
        }
    }

    void CompileScriptsOf(const fs::path& a_folder, const std::function<bool(const std::string&)>& a_wanted,
                          std::vector<ScriptResult>& r_scripts)
    {
        const fs::path& l_folder = a_folder;
        // A fresh folder of our own (mkdtemp): a predictable name could be someone else's.
        std::error_code l_tempError;
        std::string l_sTemplate = (fs::temp_directory_path(l_tempError) / "qddemobuild-scripts-XXXXXX").string();
        if (l_tempError || ::mkdtemp(l_sTemplate.data()) == nullptr) {
            Error("cannot make a temporary folder for the compiled scripts");
            return;
        }
        const fs::path l_output(l_sTemplate);
        const std::regex l_errorLine(R"(^([^()\s]+)\.nss\((\d+)\): (.*)$)");
        for (const fs::path& l_source : FilesOf(l_folder, "nss")) {
            std::string l_sText;
            if (!ReadWhole(l_source, l_sText)) {
                Error(l_source, 1, "cannot read the file");
                continue;
            }
            const std::string l_sName = Lower(l_source.stem().string());
            if (!a_wanted(l_sName)) {
                continue;
            }
            fs::path l_compiled = l_source;
            if (l_sName == "demo_stepped" && !m_options.portalAddress.empty()) {
                if (!AddPortalCall(l_sText, l_source, l_output / l_source.filename(), l_compiled)) {
                    continue;
                }
            }
            const bool l_bConditional = l_sText.find("StartingConditional") != std::string::npos;
            if (!l_bConditional && !std::regex_search(l_sText, std::regex(R"(void\s+main\s*\()"))) {
                continue;
            }
            if (l_sName.size() > kMaxResRef) {
                Error(l_source, 1, "a script name has at most 16 characters");
                continue;
            }
            // The identifier specification's folder is searched for includes as well: the game's
            // include scripts stand beside it.
            const std::string l_sCommand = Quote(m_options.compiler) + (l_bConditional ? " -c" : "") + " -s " +
                                           Quote((m_options.rules / "qdscript.nss").string()) + " -i " +
                                           Quote(l_folder.string()) + " -o " + Quote(l_output.string()) + " " +
                                           Quote(l_compiled.string()) + " 2>&1";
            std::string l_sOutput;
            int l_nStatus = -1;
            if (FILE* l_pPipe = ::popen(l_sCommand.c_str(), "r")) {
                char l_aBuffer[512];
                size_t l_nRead = 0;
                while ((l_nRead = std::fread(l_aBuffer, 1, sizeof(l_aBuffer), l_pPipe)) > 0) {
                    l_sOutput.append(l_aBuffer, l_nRead);
                }
                l_nStatus = ::pclose(l_pPipe);
            }
            if (l_nStatus == 0) {
                ScriptResult l_result{l_sName, {}, {}};
                if (!ReadWhole(l_output / (l_sName + ".ncs"), l_result.ncs)) {
                    Error(l_source, 1, "the compiler wrote no byte code");
                    continue;
                }
                ReadWhole(l_output / (l_sName + ".ndb"), l_result.ndb);
                r_scripts.push_back(std::move(l_result));
                continue;
            }
            // Each compiler line "<name>.nss(<line>): <text>" becomes "<file>:<line>: <text>".
            bool l_bReported = false;
            std::istringstream l_lines(l_sOutput);
            std::string l_sLine;
            while (std::getline(l_lines, l_sLine)) {
                std::smatch l_match;
                if (std::regex_match(l_sLine, l_match, l_errorLine)) {
                    const fs::path l_file = Lower(l_match[1].str()) == l_sName ? l_source : l_folder / (l_match[1].str() + ".nss");
                    // A line number too large for an int is shown as the first line, not thrown.
                    const std::string l_sAt = l_match[2].str();
                    int l_nAt = 1;
                    std::from_chars(l_sAt.data(), l_sAt.data() + l_sAt.size(), l_nAt);
                    Error(l_file, l_nAt, l_match[3].str());
                    l_bReported = true;
                }
            }
            if (!l_bReported) {
                while (!l_sOutput.empty() && l_sOutput.back() == '\n') {
                    l_sOutput.pop_back();
                }
                Error(l_source, 1, "does not compile: " + (l_sOutput.empty() ? std::string("the compiler failed") : l_sOutput));
            }
        }
        std::error_code l_error;
        fs::remove_all(l_output, l_error);
    }

    // ---- References.

    // A module finds its own resources and scripts and the installation's; a standard blueprint,
    // which every module uses, only the installation's (the standard ones and the rules' scripts).
    bool Has(const std::string& a_sName, const std::string& a_sExtension, bool a_bStandard = false) const
    {
        const std::string l_sName = Lower(a_sName);
        const auto l_namedScript = [&](const ScriptResult& s) { return s.name == l_sName; };
        const auto l_namedResource = [&](const ModuleResource& r) {
            return r.name == l_sName && r.extension == a_sExtension;
        };
        if (a_sExtension == "ncs") {
            return std::any_of(m_rulesScripts.begin(), m_rulesScripts.end(), l_namedScript) ||
                   (!a_bStandard && std::any_of(m_scripts.begin(), m_scripts.end(), l_namedScript));
        }
        if (a_sExtension == "set") {
            return m_tilesets.count(l_sName) != 0;
        }
        return std::any_of(m_standard.begin(), m_standard.end(), l_namedResource) ||
               (!a_bStandard && std::any_of(m_resources.begin(), m_resources.end(), l_namedResource));
    }

    static bool IsScriptLabel(const std::string& a_sLabel)
    {
        return a_sLabel == "Active" || a_sLabel == "Script" || a_sLabel.rfind("Script", 0) == 0 ||
               a_sLabel.rfind("On", 0) == 0 || a_sLabel.rfind("Mod_On", 0) == 0;
    }

    // The extension of the resource a resource-name field names; empty when it names none we check.
    static std::string Wanted(const GffTextNode& a_field, const std::string& a_sList, const std::string& a_sOwn)
    {
        const std::string& l = a_field.label;
        if (IsScriptLabel(l)) {
            return "ncs";
        }
        if (l == "Conversation") {
            return "dlg";
        }
        if (l == "Tileset") {
            return "set";
        }
        if (l == "Area_Name" || l == "Mod_Entry_Area") {
            return "are";
        }
        if (l == "InventoryRes" || a_sList.find("ItemList") != std::string::npos) {
            return l == "InventoryRes" || l == "TemplateResRef" ? "uti" : "";
        }
        if (l == "ResRef" && a_sList == "CreatureList") {
            return "utc";
        }
        if (l == "ResRef" && a_sList == "StoreList") {
            return "utm";
        }
        if (l == "TemplateResRef") {
            const auto l_it = kInstanceLists.find(a_sList);
            if (l_it != kInstanceLists.end()) {
                return l_it->second;
            }
            return a_sList.empty() ? a_sOwn : std::string();
        }
        return {};
    }

    void CheckReferences()
    {
        std::set<std::string> l_tags;
        for (const ModuleResource& r : m_resources) {
            if (r.extension != "git") {
                continue;
            }
            VisitGffFields(r.tree, [&](const GffTextNode& f, const std::string& a_sList) {
                if (f.label == "Tag" && f.type == "STRING" && kInstanceLists.count(a_sList) != 0) {
                    l_tags.insert(Lower(f.value));
                }
            });
        }
        for (const ModuleResource& r : m_resources) {
            CheckReferencesOf(r, l_tags, false);
        }
        const std::set<std::string> l_noTags;
        for (const ModuleResource& r : m_standard) {
            CheckReferencesOf(r, l_noTags, true);
        }
        CheckStandardPalettes();
    }

    void CheckReferencesOf(const ModuleResource& r, const std::set<std::string>& a_tags, bool a_bStandard)
    {
        if (r.extension == "dlg") {
            CheckConversationLinks(r);
        }
        VisitGffFields(r.tree, [&](const GffTextNode& f, const std::string& a_sList) {
            if (f.type == "RESREF" && !f.value.empty()) {
                const std::string l_sWanted = Wanted(f, a_sList, r.extension);
                if (!l_sWanted.empty() && !Has(f.value, l_sWanted, a_bStandard)) {
                    Error(fs::path(f.file), f.line,
                          "\"" + f.label + "\" names " + f.value + "." + l_sWanted + ", which is not there" +
                              (a_bStandard ? " among the standard blueprints and the rules' scripts" : ""));
                }
            }
            // A standard blueprint is placed into modules of their own: it links to no tag.
            if (f.label == "LinkedTo" && f.type == "STRING" && !f.value.empty() && a_tags.count(Lower(f.value)) == 0) {
                Error(fs::path(f.file), f.line, "\"LinkedTo\" names the tag " + f.value + ", which no instance has");
            }
        });
    }

    // Each of the nine kinds has its standard palette, and every blueprint a palette lists is a
    // standard blueprint of the palette's kind: the editor shows the name, the game places it.
    void CheckStandardPalettes()
    {
        if (m_standard.empty()) {
            return;
        }
        static const std::map<std::string, std::string> kStandardPalettes = {
            {"creaturepalstd", "utc"},  {"doorpalstd", "utd"},      {"encounterpalstd", "ute"},
            {"itempalstd", "uti"},      {"placeablepalstd", "utp"}, {"soundpalstd", "uts"},
            {"storepalstd", "utm"},     {"triggerpalstd", "utt"},   {"waypointpalstd", "utw"},
        };
        for (const auto& r_palette : kStandardPalettes) {
            const std::string& r_sPalette = r_palette.first;
            const std::string& r_sKind = r_palette.second;
            const auto l_it = std::find_if(m_standard.begin(), m_standard.end(), [&](const ModuleResource& r) {
                return r.name == r_sPalette && r.extension == kPaletteExtension;
            });
            if (l_it == m_standard.end()) {
                Error((m_options.demo / "standard" / (r_sPalette + "." + kPaletteExtension)).string() +
                      ": the standard palette of the kind " + r_sKind + " is missing");
                continue;
            }
            const std::string& l_sKind = r_sKind;
            VisitGffFields(l_it->tree, [&](const GffTextNode& f, const std::string&) {
                if (f.label == "RESREF" && f.type == "RESREF" && !Has(f.value, l_sKind, true)) {
                    Error(fs::path(f.file), f.line,
                          "the palette lists " + f.value + "." + l_sKind + ", which is no standard blueprint");
                }
            });
        }
    }

    // A conversation's links name its lines by index: the start and the replies' links name
    // entries, the entries' links name replies.
    void CheckConversationLinks(const ModuleResource& a_dialog)
    {
        size_t l_nEntries = 0;
        size_t l_nReplies = 0;
        for (const GffTextNode& l_top : a_dialog.tree.children) {
            if (l_top.label == "EntryList" && l_top.type == "LIST") {
                l_nEntries = l_top.children.size();
            } else if (l_top.label == "ReplyList" && l_top.type == "LIST") {
                l_nReplies = l_top.children.size();
            }
        }
        VisitGffFields(a_dialog.tree, [&](const GffTextNode& f, const std::string& a_sList) {
            if (f.label != "Index") {
                return;
            }
            const bool l_bToReply = a_sList == "RepliesList";
            if (!l_bToReply && a_sList != "EntriesList" && a_sList != "StartingList") {
                return;
            }
            const size_t l_nCount = l_bToReply ? l_nReplies : l_nEntries;
            uint64_t l_nIndex = 0;
            const auto l_result = std::from_chars(f.value.data(), f.value.data() + f.value.size(), l_nIndex);
            if (l_result.ec != std::errc() || l_nIndex >= l_nCount) {
                Error(fs::path(f.file), f.line,
                      std::string(l_bToReply ? "reply " : "entry ") + f.value + " is not there (the conversation has " +
                          std::to_string(l_nCount) + (l_bToReply ? " replies)" : " entries)"));
            }
        });
    }

    // ---- Output: everything into a fresh folder beside the target, then put in its place.

    bool Write(std::string& r_sSummary)
    {
        std::error_code l_error;
        fs::path l_target = fs::absolute(m_options.target, l_error).lexically_normal();
        if (!l_target.has_filename()) {
            l_target = l_target.parent_path();
        }
        if (l_error || !l_target.has_filename()) {
            Error("cannot use " + m_options.target.string() + " as the installation folder");
            return false;
        }
        const std::string l_sStem = l_target.filename().string();
        const fs::path l_building = l_target.parent_path() / (l_sStem + ".building" + std::to_string(::getpid()));
        const fs::path l_old = l_target.parent_path() / (l_sStem + ".old" + std::to_string(::getpid()));
        fs::remove_all(l_building, l_error);
        if (WriteInto(l_building, r_sSummary)) {
            const std::vector<fs::path> l_carried = CarryOver(l_target, l_building);
            fs::remove_all(l_old, l_error);
            l_error.clear();
            const bool l_bHadTarget = fs::exists(l_target, l_error);
            bool l_bMovedAway = false;
            if (l_bHadTarget) {
                fs::rename(l_target, l_old, l_error);
                l_bMovedAway = !l_error;
            }
            if (!l_error) {
                fs::rename(l_building, l_target, l_error);
            }
            if (l_error) {
                Error("cannot put the installation in place at " + l_target.string() + ": " + l_error.message());
                // Everything back as it was: the earlier installation with what it held.
                std::error_code l_undo;
                if (l_bMovedAway) {
                    fs::rename(l_old, l_target, l_undo);
                }
                for (const fs::path& l_name : l_carried) {
                    fs::rename(l_building / l_name, l_target / l_name, l_undo);
                }
            }
            fs::remove_all(l_old, l_error);
        }
        fs::remove_all(l_building, l_error);
        return m_errors.empty();
    }

    // What the programs wrote into an earlier installation (settings, saved games, the vault,
    // logs) and the build does not make stays: it moves into the new one. Answers the names moved.
    static std::vector<fs::path> CarryOver(const fs::path& a_target, const fs::path& a_building)
    {
        std::error_code l_error;
        std::vector<fs::path> l_entries;
        for (fs::directory_iterator l_it(a_target, l_error); !l_error && l_it != fs::directory_iterator();
             l_it.increment(l_error)) {
            l_entries.push_back(l_it->path().filename());
        }
        std::vector<fs::path> l_moved;
        for (const fs::path& l_name : l_entries) {
            std::error_code l_exists;
            if (!fs::exists(fs::symlink_status(a_building / l_name, l_exists))) {
                std::error_code l_move;
                fs::rename(a_target / l_name, a_building / l_name, l_move);
                if (!l_move) {
                    l_moved.push_back(l_name);
                }
            }
        }
        return l_moved;
    }

    bool WriteInto(const fs::path& a_folder, std::string& r_sSummary)
    {
        RulesInstallCounts l_counts;
        std::vector<std::string> l_warnings;
        std::string l_sError;
        // The texts the GUI shows of its own (the quick-chat phrases) join those given.
        std::vector<fs::path> l_texts = m_options.texts;
        l_texts.insert(l_texts.end(), m_gui.Texts().begin(), m_gui.Texts().end());
        if (!LayOutRulesInstallation(a_folder, m_options.rules, l_texts, l_counts, l_warnings, l_sError)) {
            Error(l_sError);
            return false;
        }
        for (const ScriptResult& r_script : m_rulesScripts) {
            if (!WriteWhole(a_folder / "override" / (r_script.name + ".ncs"), r_script.ncs)) {
                Error("cannot write " + r_script.name + ".ncs into " + (a_folder / "override").string());
                return false;
            }
        }
        if (!AddStandardToBase()) {
            return false;
        }
        // The base data: one BIF and the KEY file that lists it.
        qdv::test::BifWriter l_bif;
        qdv::test::KeyWriter l_key;
        std::vector<uint32_t> l_indices;
        for (const BaseResource& l_resource : m_base) {
            l_indices.push_back(l_bif.Add(l_resource.type, l_resource.bytes));
        }
        const std::string l_sBif = l_bif.Build();
        const uint32_t l_nBif = l_key.AddBif("data\\demo.bif", static_cast<uint32_t>(l_sBif.size()));
        for (size_t i = 0; i < m_base.size(); ++i) {
            l_key.AddKey(m_base[i].name, m_base[i].type, l_nBif, l_indices[i]);
        }
        if (!WriteWhole(a_folder / "data" / "demo.bif", l_sBif) || !WriteWhole(a_folder / "chitin.key", l_key.Build())) {
            Error("cannot write the base data into " + a_folder.string());
            return false;
        }
        if (!WriteModule(a_folder) || !WriteVault(a_folder)) {
            return false;
        }
        r_sSummary = std::to_string(l_counts.tables) + " tables, " + std::to_string(l_counts.texts) + " texts, " +
                     std::to_string(m_base.size()) + " base resources, module " + m_options.moduleName + " of " +
                     std::to_string(m_resources.size()) + " resources and " + std::to_string(m_scripts.size()) +
                     " scripts";
        return true;
    }

    bool WriteModule(const fs::path& a_folder)
    {
        std::error_code l_error;
        fs::create_directories(a_folder / "modules", l_error);
        // The archive writer reaches its folder through the aliases of an installation root.
        const std::string l_sPreviousInstall = qdv::path::GetInstallFolder();
        CTavBase* l_pPreviousBase = g_pTavBase;
        qdv::path::SetInstallFolder(a_folder.string());
        bool l_bDone = false;
        {
            CTavBase l_base;
            g_pTavBase = &l_base;
            l_base.LoadAliases(CTavString("qdv.ini"));
            l_bDone = WriteArchive(a_folder);
            g_pTavBase = l_pPreviousBase;
        }
        qdv::path::SetInstallFolder(l_sPreviousInstall);
        if (!l_bDone) {
            Error("cannot write the module archive into " + (a_folder / "modules").string());
        }
        return l_bDone;
    }

    bool AddStandardToBase()
    {
        for (const ModuleResource& r : m_standard) {
            std::string l_sType = r.extension;
            std::transform(l_sType.begin(), l_sType.end(), l_sType.begin(),
                           [](unsigned char c) { return static_cast<char>(c - 'a' + 'A'); });
            CResGFF l_gff;
            std::vector<uint8_t> l_bytes;
            std::string l_sError;
            if (!WriteGffTree(r.tree, l_sType + " ", l_gff, l_sError) || l_gff.SaveToBuffer(l_bytes) == 0) {
                Error(l_sError.empty() ? "cannot write " + r.file.string() : l_sError);
                return false;
            }
            m_base.push_back({r.name, kModuleTypes.at(r.extension), std::string(l_bytes.begin(), l_bytes.end())});
        }
        return true;
    }

    bool WriteArchive(const fs::path& a_folder)
    {
        std::vector<std::unique_ptr<CResGFF>> l_gffs;
        for (const ModuleResource& r : m_resources) {
            std::string l_sType = r.extension;
            std::transform(l_sType.begin(), l_sType.end(), l_sType.begin(),
                           [](unsigned char c) { return static_cast<char>(c - 'a' + 'A'); });
            auto l_pGff = std::make_unique<CResGFF>();
            std::string l_sError;
            if (!WriteGffTree(r.tree, l_sType + " ", *l_pGff, l_sError)) {
                Error(l_sError);
                return false;
            }
            l_gffs.push_back(std::move(l_pGff));
        }
        std::vector<std::unique_ptr<CResBytes>> l_blobs;
        CTavArchiveWriter l_writer;
        l_writer.SetFileType("MOD V1.0");
        const CTavString l_sName = CTavString("MODULES:") + CTavString(m_options.moduleName.c_str());
        int32_t l_nEntries = static_cast<int32_t>(m_resources.size());
        for (const ScriptResult& s : m_scripts) {
            l_nEntries += s.ndb.empty() ? 1 : 2;
        }
        bool l_bOk = l_writer.Open(l_sName) && l_writer.WriteHeader() && l_writer.WriteLocalizedStrings() &&
                     l_writer.ReserveEntries(l_nEntries);
        for (size_t i = 0; l_bOk && i < m_resources.size(); ++i) {
            l_bOk = l_writer.AddResource(CTavString(m_resources[i].name.c_str()), kModuleTypes.at(m_resources[i].extension),
                                         l_gffs[i].get(), 1) != 0;
        }
        for (size_t i = 0; l_bOk && i < m_scripts.size(); ++i) {
            l_blobs.push_back(std::make_unique<CResBytes>(m_scripts[i].ncs));
            l_bOk = l_writer.AddResource(CTavString(m_scripts[i].name.c_str()), kTypeNcs, l_blobs.back().get(), 0) != 0;
            if (l_bOk && !m_scripts[i].ndb.empty()) {
                l_blobs.push_back(std::make_unique<CResBytes>(m_scripts[i].ndb));
                l_bOk = l_writer.AddResource(CTavString(m_scripts[i].name.c_str()), kTypeNdb, l_blobs.back().get(), 0) != 0;
            }
        }
        l_bOk = l_writer.Close() == 1 && l_bOk;
        if (!l_bOk) {
            return false;
        }
        // The writer names what it writes as a saved game; a module carries its own extension.
        std::error_code l_error;
        const fs::path l_modules = a_folder / "modules";
        fs::rename(l_modules / (m_options.moduleName + ".sav"), l_modules / (m_options.moduleName + ".mod"), l_error);
        return !l_error;
    }

    struct BaseResource {
        std::string name;
        uint16_t type;
        std::string bytes;
    };

    // The viewer's folder, made at its first picture and removed with the builder.
    fs::path m_viewFolder;
    bool m_bViewerFailed = false;
    const DemoBuildOptions& m_options;
    std::vector<std::string>& m_errors;
    std::vector<BaseResource> m_base;
    std::set<std::string> m_tilesets;
    std::set<std::string> m_models;
    std::set<std::string> m_sounds;
    std::set<std::string> m_soundSets;
    std::set<int32_t> m_materials;
    std::vector<ModuleResource> m_resources;
    std::vector<ModuleResource> m_standard;
    std::vector<ModuleResource> m_vault;
    std::vector<ScriptResult> m_scripts;
    std::vector<ScriptResult> m_rulesScripts;
    GuiContent m_gui;
};

// A quad a, b, c, d (counter-clockwise seen from above, or facing outward for walls) as two faces.
void AddTileQuad(qdv::test::TileWalkMeshLayout& r_layout, const qdv::test::WalkMeshVertex& a_a,
                 const qdv::test::WalkMeshVertex& a_b, const qdv::test::WalkMeshVertex& a_c,
                 const qdv::test::WalkMeshVertex& a_d, int32_t a_nMaterial)
{
    const int32_t l_nFirst = static_cast<int32_t>(r_layout.vertices.size());
    r_layout.vertices.insert(r_layout.vertices.end(), {a_a, a_b, a_c, a_d});
    r_layout.faces.push_back({l_nFirst, l_nFirst + 1, l_nFirst + 2, a_nMaterial});
    r_layout.faces.push_back({l_nFirst, l_nFirst + 2, l_nFirst + 3, a_nMaterial});
}


// The rows of a tile grid, its north edge first.
bool ReadTileGrid(const std::string& a_sText, const std::string& a_sFile, std::vector<std::string>& r_rows,
                  std::string& r_sError)
{
    r_rows.clear();
    std::istringstream l_lines(a_sText);
    std::string l_sLine;
    int l_nLine = 0;
    while (std::getline(l_lines, l_sLine)) {
        ++l_nLine;
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        // A line of ten cells is a row, even one that starts with a wall; other '#' lines are comments.
        const bool l_bCells = l_sLine.size() == kGridCells && l_sLine.find_first_not_of(".:_#") == std::string::npos;
        if (l_sLine.empty() || (l_sLine[0] == '#' && !l_bCells)) {
            continue;
        }
        if (!l_bCells) {
            r_sError = a_sFile + ":" + std::to_string(l_nLine) +
                       ": a grid row is ten cells of '.' (grass), ':' (path), '_' (flagstones) or '#' (wall)";
            return false;
        }
        if (static_cast<int>(r_rows.size()) == kGridCells) {
            r_sError = a_sFile + ":" + std::to_string(l_nLine) + ": a grid has ten rows";
            return false;
        }
        r_rows.push_back(l_sLine);
    }
    if (static_cast<int>(r_rows.size()) != kGridCells) {
        r_sError = a_sFile + ":" + std::to_string(l_nLine) + ": a grid has ten rows, this one " +
                   std::to_string(r_rows.size());
        return false;
    }
    return true;
}

// Cells outside the grid are no wall: the neighbouring tile is not known here.
bool IsWall(const std::vector<std::string>& a_rows, int a_nRow, int a_nColumn)
{
    return a_nRow >= 0 && a_nRow < kGridCells && a_nColumn >= 0 && a_nColumn < kGridCells &&
           a_rows[static_cast<size_t>(a_nRow)][static_cast<size_t>(a_nColumn)] == '#';
}

// The walk mesh of a grid: a floor quad for every '.' cell, a closed block for every '#' cell.
qdv::test::TileWalkMeshLayout GridWalkMesh(const std::vector<std::string>& a_rows, const std::string& a_sName)
{
    qdv::test::TileWalkMeshLayout l_mesh;
    l_mesh.name = a_sName;
    // Meshes are authored about the tile's centre; the reader moves them into the square.
    const auto l_at = [](float a_fX, float a_fY, float a_fZ) {
        return qdv::test::WalkMeshVertex{a_fX - kHalfTile, a_fY - kHalfTile, a_fZ};
    };
    const float h = kWallHeight;
    for (int r = 0; r < kGridCells; ++r) {
        for (int c = 0; c < kGridCells; ++c) {
            const float x0 = static_cast<float>(c);
            const float x1 = x0 + 1.0f;
            const float y1 = static_cast<float>(kGridCells - r);
            const float y0 = y1 - 1.0f;
            if (!IsWall(a_rows, r, c)) {
                AddTileQuad(l_mesh, l_at(x0, y0, 0), l_at(x1, y0, 0), l_at(x1, y1, 0), l_at(x0, y1, 0), kFloorMaterial);
                continue;
            }
            const int32_t m = kWallMaterial;
            AddTileQuad(l_mesh, l_at(x0, y0, 0), l_at(x1, y0, 0), l_at(x1, y0, h), l_at(x0, y0, h), m);
            AddTileQuad(l_mesh, l_at(x1, y0, 0), l_at(x1, y1, 0), l_at(x1, y1, h), l_at(x1, y0, h), m);
            AddTileQuad(l_mesh, l_at(x1, y1, 0), l_at(x0, y1, 0), l_at(x0, y1, h), l_at(x1, y1, h), m);
            AddTileQuad(l_mesh, l_at(x0, y1, 0), l_at(x0, y0, 0), l_at(x0, y0, h), l_at(x0, y1, h), m);
            AddTileQuad(l_mesh, l_at(x0, y0, h), l_at(x1, y0, h), l_at(x1, y1, h), l_at(x0, y1, h), m);
        }
    }
    return l_mesh;
}

// Smoothing groups of the render meshes, one a direction, so that no normal is averaged round an edge.
constexpr int32_t kFaceUp = 1;
constexpr int32_t kFaceSouth = 2;
constexpr int32_t kFaceEast = 4;
constexpr int32_t kFaceNorth = 8;
constexpr int32_t kFaceWest = 16;

struct GridVertex {
    float x;
    float y;
    float z;
};

struct GridFace {
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t group;
    int32_t material;
};

// One render mesh: every quad with vertices of its own.
struct GridMesh {
    std::vector<GridVertex> vertices;
    std::vector<GridFace> faces;

    // a, b, c, d counter-clockwise seen from the side the quad faces.
    void AddQuad(GridVertex a_a, GridVertex a_b, GridVertex a_c, GridVertex a_d, int32_t a_nGroup, int32_t a_nMaterial)
    {
        const int32_t l_nFirst = static_cast<int32_t>(vertices.size());
        vertices.insert(vertices.end(), {a_a, a_b, a_c, a_d});
        faces.push_back({l_nFirst, l_nFirst + 1, l_nFirst + 2, a_nGroup, a_nMaterial});
        faces.push_back({l_nFirst, l_nFirst + 2, l_nFirst + 3, a_nGroup, a_nMaterial});
    }
};

// A texture repeats every two units.
constexpr float kTextureRepeat = 0.5f;

// Numbers as the model reader takes them, whatever the process locale.
std::string ModelNumber(float a_fValue)
{
    char l_aText[32];
    const auto l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText), a_fValue);
    return std::string(l_aText, l_result.ptr);
}

// The ground and the blocks wear the generated textures over their own colours (TileCellColour).

// The texture place of a corner: the ground and the tops by x and y, the sides by their run along
// the ground and their height.
std::pair<float, float> GridTexel(const GridVertex& a_v, int32_t a_nGroup)
{
    if (a_nGroup == kFaceUp) {
        return {a_v.x * kTextureRepeat, a_v.y * kTextureRepeat};
    }
    const float l_fRun = (a_nGroup == kFaceSouth || a_nGroup == kFaceNorth) ? a_v.x : a_v.y;
    return {l_fRun * kTextureRepeat, a_v.z * kTextureRepeat};
}

std::string MeshNodeText(const std::string& a_sName, const std::string& a_sParent, const GridMesh& a_mesh,
                         const GridVertex& a_colour, const std::string& a_sTexture, int32_t a_nTileFade = 0)
{
    const std::string l_sColour =
        ModelNumber(a_colour.x) + " " + ModelNumber(a_colour.y) + " " + ModelNumber(a_colour.z) + "\n";
    std::string l_sText = "node trimesh " + a_sName + "\n  parent " + a_sParent + "\n";
    if (a_nTileFade != 0) {
        l_sText += "  tilefade " + std::to_string(a_nTileFade) + "\n";
    }
    l_sText += "  diffuse " + l_sColour + "  ambient " + l_sColour;
    l_sText += "  bitmap " + a_sTexture + "\n";
    l_sText += "  verts " + std::to_string(a_mesh.vertices.size()) + "\n";
    for (const GridVertex& v : a_mesh.vertices) {
        l_sText += "    " + ModelNumber(v.x) + " " + ModelNumber(v.y) + " " + ModelNumber(v.z) + "\n";
    }
    // Each quad has corners of its own, so each corner takes the texture place of its face.
    std::vector<std::pair<float, float>> l_texels(a_mesh.vertices.size(), {0.0f, 0.0f});
    for (const GridFace& f : a_mesh.faces) {
        for (const int32_t i : {f.a, f.b, f.c}) {
            l_texels[static_cast<size_t>(i)] = GridTexel(a_mesh.vertices[static_cast<size_t>(i)], f.group);
        }
    }
    l_sText += "  tverts " + std::to_string(l_texels.size()) + "\n";
    for (const auto& [u, v] : l_texels) {
        l_sText += "    " + ModelNumber(u) + " " + ModelNumber(v) + " 0\n";
    }
    l_sText += "  faces " + std::to_string(a_mesh.faces.size()) + "\n";
    for (const GridFace& f : a_mesh.faces) {
        const std::string l_sCorners = std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c);
        l_sText += "    " + l_sCorners + " " + std::to_string(f.group) + " " + l_sCorners + " " +
                   std::to_string(f.material) + "\n";
    }
    return l_sText + "endnode\n";
}

}  // namespace demobuild_detail

bool TileGridWalkMesh(const std::string& a_sText, const std::string& a_sFile, std::string& r_bytes,
                      std::string& r_sError)
{
    using namespace demobuild_detail;
    std::vector<std::string> l_rows;
    if (!ReadTileGrid(a_sText, a_sFile, l_rows, r_sError)) {
        return false;
    }
    r_bytes = qdv::test::WriteTileWalkMesh(GridWalkMesh(l_rows, "demotile"));
    return true;
}

bool TileGridModel(const std::string& a_sText, const std::string& a_sFile, const std::string& a_sModel,
                   std::string& r_sModel, std::string& r_sError, bool a_bBorder)
{
    using namespace demobuild_detail;
    std::vector<std::string> l_rows;
    if (!ReadTileGrid(a_sText, a_sFile, l_rows, r_sError)) {
        return false;
    }
    // One floor mesh for each kind of ground the grid shows, in the order of first sight.
    std::vector<std::pair<char, GridMesh>> l_grounds;
    GridMesh l_blocks;
    const float h = kWallHeight;
    for (int r = 0; r < kGridCells; ++r) {
        for (int c = 0; c < kGridCells; ++c) {
            const float x0 = static_cast<float>(c) - kHalfTile;
            const float x1 = x0 + 1.0f;
            const float y1 = static_cast<float>(kGridCells - r) - kHalfTile;
            const float y0 = y1 - 1.0f;
            // A border's ground runs on under its blocks, for the time they fade.
            if (!IsWall(l_rows, r, c) || a_bBorder) {
                const char l_cGround = IsWall(l_rows, r, c) ? '.' : l_rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
                auto l_ground = std::find_if(l_grounds.begin(), l_grounds.end(),
                                             [&](const auto& a_pair) { return a_pair.first == l_cGround; });
                if (l_ground == l_grounds.end()) {
                    l_grounds.push_back({l_cGround, GridMesh{}});
                    l_ground = l_grounds.end() - 1;
                }
                l_ground->second.AddQuad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, kFaceUp, kFloorMaterial);
                if (!IsWall(l_rows, r, c)) {
                    continue;
                }
            }
            // Sides that another block covers are never seen.
            if (!IsWall(l_rows, r + 1, c)) {
                l_blocks.AddQuad({x0, y0, 0}, {x1, y0, 0}, {x1, y0, h}, {x0, y0, h}, kFaceSouth, kWallMaterial);
            }
            if (!IsWall(l_rows, r, c + 1)) {
                l_blocks.AddQuad({x1, y0, 0}, {x1, y1, 0}, {x1, y1, h}, {x1, y0, h}, kFaceEast, kWallMaterial);
            }
            if (!IsWall(l_rows, r - 1, c)) {
                l_blocks.AddQuad({x1, y1, 0}, {x0, y1, 0}, {x0, y1, h}, {x1, y1, h}, kFaceNorth, kWallMaterial);
            }
            if (!IsWall(l_rows, r, c - 1)) {
                l_blocks.AddQuad({x0, y1, 0}, {x0, y0, 0}, {x0, y0, h}, {x0, y1, h}, kFaceWest, kWallMaterial);
            }
            l_blocks.AddQuad({x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}, kFaceUp, kWallMaterial);
        }
    }
    const std::string& m = a_sModel;
    std::string l_sText = "# " + m + ": the render model of " + m + ".tile, made with its walk mesh\n";
    l_sText += "newmodel " + m + "\nclassification tile\nbeginmodelgeom " + m + "\n";
    l_sText += "node dummy " + m + "\n  parent NULL\nendnode\n";
    // The first ground keeps the name "<model>_floor"; the others are named by their texture.
    for (size_t i = 0; i < l_grounds.size(); ++i) {
        const std::string l_sTexture = TileCellTexture(l_grounds[i].first);
        const std::array<float, 3> c = TileCellColour(l_grounds[i].first);
        l_sText += MeshNodeText(i == 0 ? m + "_floor" : m + "_" + l_sTexture.substr(3), m, l_grounds[i].second,
                                GridVertex{c[0], c[1], c[2]}, l_sTexture);
    }
    if (!l_blocks.faces.empty()) {
        const std::array<float, 3> c = TileCellColour('#');
        l_sText += MeshNodeText(m + "_blocks", m, l_blocks, GridVertex{c[0], c[1], c[2]}, TileCellTexture('#'),
                                a_bBorder ? 1 : 0);
    }

    // The walk mesh goes with the model, as the partition keeps it beside the tile's meshes.
    std::string l_sWalk = qdv::test::WriteTileWalkMesh(GridWalkMesh(l_rows, m + "_wok"));
    std::string l_sWalkNode;
    std::istringstream l_walkLines(l_sWalk);
    std::string l_sLine;
    while (std::getline(l_walkLines, l_sLine)) {
        if (l_sLine.empty() || l_sLine[0] == '#') {
            continue;
        }
        l_sWalkNode += l_sLine + "\n";
        if (l_sLine.rfind("node ", 0) == 0) {
            l_sWalkNode += "  parent " + m + "\n";
        }
    }
    l_sText += l_sWalkNode;
    l_sText += "endmodelgeom " + m + "\ndonemodel " + m + "\n";
    r_sModel = l_sText;
    return true;
}

bool BuildDemoInstallation(const DemoBuildOptions& a_options, std::vector<std::string>& r_errors,
                           std::string& r_sSummary)
{
    demobuild_detail::Builder l_builder(a_options, r_errors);
    return l_builder.Run(r_sSummary);
}

}  // namespace qdv::demobuild

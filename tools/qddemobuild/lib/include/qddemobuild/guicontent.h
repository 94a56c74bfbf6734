// The demo's GUI content (data/demo/gui and every folder below it), read into the resources of the
// base data. Every file of a kind is taken from every subfolder, sorted by path, so that each part
// of the GUI keeps its own files:
//
//   *.models   model tables, one GUI model a line (see ParseGuiModelLine): a flat quad of a pixel
//              size and colour, named nodes and named states, written as a text model ("mdl")
//              with one one-texel picture per colour ("gc_rrggbb", "tga" + "txi")
//   <NAME>.gui a layout: GFF text (the module's notation), file type "GUI ", resource type 2047
//   <NAME>.gff a plain GFF text, file type "GFF ", resource type 2037 (the quick-chat menu)
//   *.font     a bitmap font of our own drawing, written under each of its names (see ParseFont)
//   *.texts    talk-table texts the GUI shows, as the rules' texts are written ("<strref> <text>")
//   *.pictures pictures the GUI loads by name, one a line (see ParseGuiPictureLine): a flat colour
//              of a size, with a word drawn on it or none, "tga" + "txi""
//   *.needs    the names a part of the GUI loads (see the builder's check), one a line:
//                model <name> [<node or state> ...]   layout <name>   font <name>
//                texture <name>   gff <name>
//
// Names are resource names: at most 16 letters, digits and '_'. Every fault is one line
// "<file>:<line>: <message>".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qddemobuild/gfftext.h"

namespace qdv::demobuild {

struct GuiModelNode {
    std::string name;
    // Pixels from the model's origin; z towards the viewer.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct GuiModelLine {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::array<uint8_t, 3> colour{0, 0, 0};
    // The quad's lower left corner, pixels from the model's origin (depth towards the viewer).
    float left = 0.0f;
    float bottom = 0.0f;
    float depth = 0.0f;
    std::vector<GuiModelNode> nodes;
    std::vector<std::string> states;
    // The picture the quad wears instead of its colour's: a placeholder that the GUI replaces with
    // an icon's or a portrait's own ("gui_replace01"); empty for the colour.
    std::string picture;
    // The node the quad hangs below (its corner is then pixels from that node), so that moving the
    // node moves the face with what hangs on it; empty for the model's root.
    std::string faceNode;
    // How opaque the quad is, 0 to 1: below 1 the scene behind shows through (the chat windows).
    float alpha = 1.0f;
    // The texels of the worn picture when the quad shows its middle at one texel a pixel (a word
    // drawn on a picture keeps its shape on a quad whose sides are no powers of two); 0 when the
    // picture is stretched over the whole quad.
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    // A vertical slider (a scroll bar's track and thumb) that reaches this many pixels at its
    // longest; 0 for a plain quad. The quad's width and colour are the track's, the thumb wears
    // its own colour.
    int32_t sliderLength = 0;
    std::array<uint8_t, 3> thumbColour{0, 0, 0};
};

// One line of a model table:
//   <name> <width> <height> <red> <green> <blue> [at:<x>,<y>[,<z>]] [node:<name>@<x>,<y>[,<z>]]... [state:<name>]...
//   [picture:<name> [texels:<width>,<height>]] [face:<node>] [alpha:<0 to 1>] [slider:<length>,<r>,<g>,<b>]
// Width and height are whole pixels from 0 to 4096 (0 makes no quad: a frame of nodes only), colours
// 0 to 255, positions pixels in the "C" form ("-12.5"). A node or state name is given once (case
// does not count) and no node is named as the model or its quad; "face:" names a node of the line;
// "texels:" gives the size of the worn picture, at least the quad's, whose middle the quad shows.
// "slider:" makes the line a vertical slider of the toolkit's contract: the line names the nodes
// "min", "max" and "thumb"; the pose "size" stretches the track from "min" down to its length
// (3 pixels at time 0, 30 pixels more a second, up to the given length) and moves "max", and
// "down" with it, the pose "thumbsize" stretches the thumb below "thumb" alike. Both are drawn as
// stacks of short quads whose places the poses spread, so that they cover any length.
// False with the reason.
bool ParseGuiModelLine(const std::string& a_sLine, GuiModelLine& r_model, std::string& r_sError);

// The picture a colour's quads are drawn with: "gc_rrggbb" (lower-case hexadecimal).
std::string GuiColourTexture(const std::array<uint8_t, 3>& a_colour);

// The contrast between two colours, 1 to 21: the lighter's relative luminance plus 0.05 over the
// darker's plus 0.05 (sRGB channels made linear, weighted 0.2126, 0.7152, 0.0722).
double ContrastRatio(const std::array<uint8_t, 3>& a_first, const std::array<uint8_t, 3>& a_second);
// The least contrast a caption needs against the face it is drawn on.
constexpr double kCaptionContrast = 4.5;
// Whether the model carries a caption (a "text" node, the "text0" corner of a text box, or a face
// hung below "root", where a text bubble hangs its text) on a face of its own colour, which the
// caption's white must then stand out from.
bool CarriesCaption(const GuiModelLine& a_model);

// The text model of the line: the root dummy named as the model, the nodes below the root (100
// pixels a GUI unit), the quad "<name>_face" (when it has a size) lying in the GUI plane below the
// root or its face node and glowing in its colour's picture, and each state an animation of one
// second that shows the state on the face (see FaceStateKeys).
std::string GuiModelText(const GuiModelLine& a_model);

// A bitmap font: its names, its cell size and a picture of every glyph.
struct GuiFont {
    std::vector<std::string> names;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    // Texels drawn of every code from 32 to 126, rows from the top, cellWidth x cellHeight each;
    // a code without a glyph is empty.
    std::array<std::vector<std::string>, 95> glyphs;
    // How many screen pixels a texel takes.
    int32_t scale = 1;
};

// A font file:
//   names <name> ...          the font names it is written under
//   cell <width> <height>     texels of a glyph (2 to 16 each)
//   scale <n>                 screen pixels a texel (1 to 4)
//   glyph <c>                 the glyph of the character c (or "glyph space"), followed by
//                             <height> rows of <width> characters, '#' drawn and '.' empty
// False with "<file>:<line>: <message>".
bool ParseFont(const std::string& a_sText, const std::string& a_sFile, GuiFont& r_font, std::string& r_sError);

// The font's picture (32-bit targa: white glyphs on see-through black, 16 glyphs a row) and its
// texture information (the glyph boxes and metrics the engine's fonts read).
std::string GuiFontPicture(const GuiFont& a_font);
std::string GuiFontInfo(const GuiFont& a_font);

// A picture of one texel of the colour, opaque (32-bit targa).
std::string OneTexelPicture(const std::array<uint8_t, 3>& a_colour);

// ---- pictures ----
struct GuiPictureLine {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::array<uint8_t, 3> colour{0, 0, 0};
    // A word drawn in white in the middle of the picture, in the font of that name (both empty for
    // a plain colour): a control without a caption of its own (the character sheet's tabs) tells
    // what it is by its picture.
    std::string font;
    std::string text;
    // The colour layer of a layered picture (the item's own colours: 0 skin ... 6 leather 1 ...),
    // -1 for a picture in its own colour.
    int32_t layer = -1;
    // A layered picture lit from above ("shaded"): its shade runs from the line's grey along the top
    // row down to half of it along the bottom, so that a swatch of one colour reads as a surface.
    bool shaded = false;
};

// One line of a picture table:
//   <name> <width> <height> <red> <green> <blue> [font:<font> text:<word>] [layer:<0 to 9>]
// Width and height are texels, powers of two from 1 to 256 (as the font pictures are made);
// colours 0 to 255; the word is printable characters without blanks, given with its font. False
// with the reason.
bool ParseGuiPictureLine(const std::string& a_sLine, GuiPictureLine& r_picture, std::string& r_sError);
// The picture, every texel opaque in its colour (32-bit targa).
std::string GuiPicture(const GuiPictureLine& a_picture);
// A layered picture (resource type 6): every texel in its layer, at the shade of the line's grey
// (the mean of its red, green and blue), so that it wears the colour the item gives that layer.
std::string GuiLayeredPicture(const GuiPictureLine& a_picture);
// The picture with its word drawn in white in its middle, each texel of a glyph the font's scale
// texels square, the glyphs a texel of the font apart as the font's text is (32-bit targa). False
// with the reason when the font lacks a glyph of the word or the word does not fit.
bool GuiPictureWithText(const GuiPictureLine& a_picture, const GuiFont& a_font, std::string& r_bytes,
                        std::string& r_sError);
// ---- end pictures ----

// A resource of the base data: its name (lower case), resource type and bytes.
struct GuiBaseResource {
    std::string name;
    uint16_t type = 0;
    std::string bytes;
};

// The GUI content of one folder tree: read first, checked once every base resource is known.
class GuiContent {
public:
    static constexpr uint16_t kTypeTga = 3;
    static constexpr uint16_t kTypePlt = 6;
    static constexpr uint16_t kTypeMdl = 2002;
    static constexpr uint16_t kTypeTxi = 2022;
    static constexpr uint16_t kTypeGff = 2037;
    static constexpr uint16_t kTypeGui = 2047;

    // Whether a model text loads as the model of that name (r_sWhy says why not).
    using ModelLoads = std::function<bool(const std::string& a_sText, const std::string& a_sName, std::string& r_sWhy)>;
    // The bytes of the base resource of that name (lower case) and type; null when there is none.
    using Lookup = std::function<const std::string*(const std::string& a_sName, uint16_t a_nType)>;

    // Reads every file of the tree (none when the folder is missing); a model name in a_taken (lower
    // case) is a fault at the table line that gives it again.
    void Read(const std::filesystem::path& a_folder, const std::set<std::string>& a_taken, const ModelLoads& a_loads,
              std::vector<std::string>& r_errors);
    // Every layout's models, hooks and fonts, and every name a needs file lists, must be there.
    void Check(const Lookup& a_lookup, std::vector<std::string>& r_errors) const;

    const std::vector<GuiBaseResource>& Resources() const { return m_resources; }
    const std::vector<std::filesystem::path>& Texts() const { return m_texts; }

private:
    struct Layout {
        std::string name;
        GffTextNode tree;
    };
    struct Need {
        std::string file;
        int line = 0;
        std::vector<std::string> words;
    };
    void ReadModelTable(const std::filesystem::path& a_file, const std::string& a_sText, std::set<std::string>& r_taken,
                        const ModelLoads& a_loads, std::vector<std::string>& r_errors);
    void ReadGff(const std::filesystem::path& a_file, const std::string& a_sText, bool a_bLayout,
                 std::vector<std::string>& r_errors);
    void ReadFont(const std::filesystem::path& a_file, const std::string& a_sText, std::vector<std::string>& r_errors);
    void ReadPictures(const std::filesystem::path& a_file, const std::string& a_sText,
                      std::vector<std::string>& r_errors);
    void ReadNeeds(const std::filesystem::path& a_file, const std::string& a_sText, std::vector<std::string>& r_errors);
    // Pictures with a word are drawn once every font is read, whichever folder holds it.
    void DrawTextPictures(std::vector<std::string>& r_errors);
    void Add(const std::string& a_sName, uint16_t a_nType, std::string a_bytes);
    void CheckObject(const GffTextNode& a_object, const std::string& a_sParentModel, const Lookup& a_lookup,
                     std::vector<std::string>& r_errors) const;

    std::vector<GuiBaseResource> m_resources;
    std::set<std::pair<std::string, uint16_t>> m_names;
    std::vector<Layout> m_layouts;
    std::vector<Need> m_needs;
    std::vector<std::filesystem::path> m_texts;
    struct TextPicture {
        std::string file;
        int line = 0;
        GuiPictureLine picture;
    };
    std::vector<TextPicture> m_textPictures;
    // The fonts read, by each of their names (lower case).
    std::map<std::string, GuiFont> m_fonts;
};

// The node and state names (lower case) of a text model.
void TextModelNames(const std::string& a_sText, std::set<std::string>& r_nodes, std::set<std::string>& r_states);

}  // namespace qdv::demobuild

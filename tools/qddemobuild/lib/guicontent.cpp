/*
 * Builds the resources of a GUI from text files: models as model text, pictures, fonts, and
 * layouts and other GFF files. GuiContent::Read goes through a folder in sorted order and hands
 * each file, by its extension, to a reader that parses it, reports what is wrong and stores the
 * results under lower-case names. The free functions parse one line or text or produce the bytes
 * of one resource, and keep no state between calls; GuiContent holds the resources, the names in
 * use, the fonts, the layouts and the needs. Pictures that carry a word wait until the folder has
 * been read, because they are drawn with its fonts. Check comes after Read and reports what a
 * layout or a need names and the caller's lookup does not find.
 */
#include "qddemobuild/guicontent.h"

#include "tavbase/resgff.h"

#include <algorithm>
#include <fstream>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <set>
#include <sstream>

namespace qdv::demobuild {

namespace guicontent_cpp {

// Bounds the sizes of a model and, as an absolute value, its coordinates.
constexpr int32_t kMaxPixels = 4096;
// Longest name IsName accepts, for resources as well as for nodes and states.
constexpr size_t kMaxName = 16;
// The glyphs of a font: the printable ASCII codes.
constexpr int kFirstCode = 32;
// Codes 32 to 126, so the delete code 127 is left out.
constexpr int kCodes = 95;
constexpr int kGlyphsPerRow = 16;

// Changes only the ASCII letters, whatever the locale; other bytes pass through as they are. Names
// are compared and stored in this form throughout.
std::string Lower(std::string a_sText)
{
    std::transform(a_sText.begin(), a_sText.end(), a_sText.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return a_sText;
}

// A name that passes is a single word without dots, slashes, commas or '@', so it can stand in a
// line of model text and between the separators of a table's options.
bool IsName(const std::string& a_sName)
{
    return !a_sName.empty() && a_sName.size() <= kMaxName &&
           std::all_of(a_sName.begin(), a_sName.end(), [](unsigned char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// The whole word must be the number: no blanks, no '+', not empty. r_nValue may be changed even
// when the answer is false: "300" against 0 to 255 leaves 300 there, so a caller drops the value
// after a failure.
bool WholeNumber(const std::string& a_sWord, int32_t a_nLow, int32_t a_nHigh, int32_t& r_nValue)
{
    const char* l_pEnd = a_sWord.data() + a_sWord.size();
    const auto l_result = std::from_chars(a_sWord.data(), l_pEnd, r_nValue);
    return l_result.ec == std::errc() && l_result.ptr == l_pEnd && r_nValue >= a_nLow && r_nValue <= a_nHigh;
}

// A number in the "C" form whatever the locale; the whole text must be the number, and it stays
// within the pixels a model may span.
bool PixelNumber(const std::string& a_sWord, float& r_fValue)
{
    const char* l_pEnd = a_sWord.data() + a_sWord.size();
    const auto l_result = std::from_chars(a_sWord.data(), l_pEnd, r_fValue);
    // "inf" and "nan" count as numbers for from_chars; the finite test keeps them out of the model
    // text.
    return !a_sWord.empty() && l_result.ec == std::errc() && l_result.ptr == l_pEnd && std::isfinite(r_fValue) &&
           std::fabs(r_fValue) <= static_cast<float>(kMaxPixels);
}

// "x,y" or "x,y,z" (a_bThree allows the third).
bool Position(const std::string& a_sText, bool a_bThree, float (&r_afValues)[3])
{
    // All three are cleared first, so a position of two numbers has a depth of 0.
    r_afValues[0] = r_afValues[1] = r_afValues[2] = 0.0f;
    size_t l_nStart = 0;
    int l_nCount = 0;
    while (l_nCount < 3) {
        const size_t l_nComma = a_sText.find(',', l_nStart);
        const std::string l_sPart = a_sText.substr(l_nStart, l_nComma == std::string::npos ? std::string::npos
                                                                                           : l_nComma - l_nStart);
        // An empty part is refused here, so "1,,3" and "1,2," both fail.
        if (!PixelNumber(l_sPart, r_afValues[l_nCount])) {
            return false;
        }
        ++l_nCount;
        if (l_nComma == std::string::npos) {
            break;
        }
        l_nStart = l_nComma + 1;
        // Reached with three numbers read and one more comma found: "1,2,3,4" stops here.
        if (l_nCount == 3) {
            return false;
        }
    }
    // A single number leaves the loop with a count of 1 and is refused.
    return l_nCount == 2 || (a_bThree && l_nCount == 3);
}

// Shortest text that reads back as the same float, in the "C" form.
std::string Number(float a_fValue)
{
    // The shortest form of a float needs at most nine significant digits besides its sign, point
    // and exponent, so it fits and the error code needs no look. Very small values come out with
    // an exponent.
    char l_aText[32];
    const auto l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText), a_fValue);
    return std::string(l_aText, l_result.ptr);
}

// Low byte first: 256 is written as the bytes 0 and 1.
void PutWord(std::string& r_bytes, uint16_t a_nValue)
{
    r_bytes += static_cast<char>(a_nValue & 0xFF);
    r_bytes += static_cast<char>(a_nValue >> 8);
}

// An uncompressed 32-bit targa, rows from the bottom, from RGBA texels given bottom row first.
std::string Targa(int32_t a_nWidth, int32_t a_nHeight, const std::vector<uint8_t>& a_rgba)
{
    // The header takes 18 bytes: two zeros, the image type 2, nine zeros for the colour map and
    // the origin, the two sizes, the bits of a texel and the descriptor.
    std::string l_bytes(2, '\0');
    l_bytes += '\2';
    l_bytes.append(9, '\0');
    PutWord(l_bytes, static_cast<uint16_t>(a_nWidth));
    PutWord(l_bytes, static_cast<uint16_t>(a_nHeight));
    l_bytes += static_cast<char>(32);
    // Eight bits of alpha, rows from the bottom.
    l_bytes += static_cast<char>(8);
    // The file wants blue, green, red, alpha, so the first and third bytes of each texel change
    // places. The bound leaves out an incomplete texel at the end.
    for (size_t i = 0; i + 3 < a_rgba.size(); i += 4) {
        l_bytes += static_cast<char>(a_rgba[i + 2]);
        l_bytes += static_cast<char>(a_rgba[i + 1]);
        l_bytes += static_cast<char>(a_rgba[i]);
        l_bytes += static_cast<char>(a_rgba[i + 3]);
    }
    return l_bytes;
}

// 112 gives 128 and 128 stays 128; anything up to 1 gives 1. The doubling would overflow for
// values above 2 to the power of 30, far beyond the font sheets it is used for.
int32_t PowerOfTwoAtLeast(int32_t a_nValue)
{
    int32_t l_n = 1;
    while (l_n < a_nValue) {
        l_n *= 2;
    }
    return l_n;
}

}  // namespace guicontent_cpp

namespace gcc = guicontent_cpp;

namespace guicontent_cpp {

// Declared ahead of its definition because the template below calls it.
std::string At(const std::string& a_sFile, int a_nLine, const std::string& a_sMessage);

// Pictures sampled as they are: no mipmaps, no filtering that would blend a colour with its edge.
constexpr const char* kFlatPictureInfo = "mipmap 0\nfilter 0\n";

// Each line of a table that is neither blank nor a comment goes through its parser; a line the
// parser refuses is an error at its number, the others go on to the handler with theirs.
template <class Line, class Parse, class Handle>
void ReadTableLines(const std::string& a_sFile, const std::string& a_sText, Parse a_parse, Handle a_handle,
                    std::vector<std::string>& r_errors)
{
    std::istringstream l_in(a_sText);
    std::string l_sLine;
    // The number counts skipped lines too, so that messages match the file. A '\r' at the end of a
    // line does no harm: it counts as blank here, and both line parsers split on white space.
    for (int l_nLine = 1; std::getline(l_in, l_sLine); ++l_nLine) {
        const size_t l_nFirst = l_sLine.find_first_not_of(" \t\r");
        if (l_nFirst == std::string::npos || l_sLine[l_nFirst] == '#') {
            continue;
        }
        // The line type appears in no argument the compiler could deduce it from, so callers name
        // it; it must be default-constructible.
        Line l_line;
        std::string l_sError;
        if (!a_parse(l_sLine, l_line, l_sError)) {
            r_errors.push_back(At(a_sFile, l_nLine, l_sError));
            continue;
        }
        a_handle(l_line, l_nLine);
    }
}

}  // namespace guicontent_cpp

// Reads six fixed words, then options in any order, then checks the rules that tie options
// together. For example "ok_btn 100 20 40 40 60 node:text@50,10,1 state:up" is a plate of 100 by
// 20 pixels with one node and one state. After a failure r_model may be filled in part and is not
// to be used.
bool ParseGuiModelLine(const std::string& a_sLine, GuiModelLine& r_model, std::string& r_sError)
{
    std::istringstream l_in(a_sLine);
    std::vector<std::string> l_words;
    for (std::string l_sWord; l_in >> l_sWord;) {
        l_words.push_back(l_sWord);
    }
    r_model = GuiModelLine();
    int32_t l_anValues[5] = {};
    // The word count is tested first, so the indexes after it exist. A width or height of 0 is
    // allowed and means a model without a quad.
    if (l_words.size() < 6 || !gcc::WholeNumber(l_words[1], 0, gcc::kMaxPixels, l_anValues[0]) ||
        !gcc::WholeNumber(l_words[2], 0, gcc::kMaxPixels, l_anValues[1]) ||
        !gcc::WholeNumber(l_words[3], 0, 255, l_anValues[2]) || !gcc::WholeNumber(l_words[4], 0, 255, l_anValues[3]) ||
        !gcc::WholeNumber(l_words[5], 0, 255, l_anValues[4])) {
        r_sError = "a GUI model is \"<name> <width> <height> <red> <green> <blue>\" (0 to 4096 pixels, 0 to 255 each)";
        return false;
    }
    if (!gcc::IsName(l_words[0])) {
        r_sError = "a GUI model name is at most 16 letters, digits and '_'";
        return false;
    }
    // The spelling is kept for the model text; the lower-case form is made where the model is
    // stored.
    r_model.name = l_words[0];
    r_model.width = l_anValues[0];
    r_model.height = l_anValues[1];
    r_model.colour = {static_cast<uint8_t>(l_anValues[2]), static_cast<uint8_t>(l_anValues[3]),
                      static_cast<uint8_t>(l_anValues[4])};
    // Node names are looked up without regard to case; the root and the quad are nodes too.
    std::set<std::string> l_nodes = {gcc::Lower(r_model.name), gcc::Lower(r_model.name + "_face")};
    std::set<std::string> l_states;
    // Flags are needed for these two because their values cannot show that the option was given:
    // 0,0 is a valid place and 1 a valid opacity. The picture, its size, the face node and the
    // slider use empty or 0 as "not given" instead.
    bool l_bPlaced = false;
    bool l_bAlphaGiven = false;
    for (size_t i = 6; i < l_words.size(); ++i) {
        const std::string& r_sWord = l_words[i];
        float l_afAt[3];
        if (r_sWord.rfind("at:", 0) == 0) {
            if (l_bPlaced || !gcc::Position(r_sWord.substr(3), true, l_afAt)) {
                r_sError = "\"" + r_sWord + "\": the quad is placed once, \"at:<x>,<y>[,<z>]\"";
                return false;
            }
            l_bPlaced = true;
            // The place is the quad's lower left corner in pixels; the width and height extend
            // right and up from it.
            r_model.left = l_afAt[0];
            r_model.bottom = l_afAt[1];
            r_model.depth = l_afAt[2];
        } else if (r_sWord.rfind("node:", 0) == 0) {
            // "node:text@10,20" gives the name between the colon and the '@' and the position
            // after it. A name cannot hold an '@' itself, so the first one is the separator.
            const size_t l_nAt = r_sWord.find('@');
            const std::string l_sName = r_sWord.substr(5, l_nAt == std::string::npos ? std::string::npos : l_nAt - 5);
            if (l_nAt == std::string::npos || !gcc::IsName(l_sName) ||
                !gcc::Position(r_sWord.substr(l_nAt + 1), true, l_afAt)) {
                r_sError = "\"" + r_sWord + "\": a node is \"node:<name>@<x>,<y>[,<z>]\"";
                return false;
            }
            // The set starts out with the model's own name and its "_face" node, so a line cannot
            // declare a node that the text writer adds by itself.
            if (!l_nodes.insert(gcc::Lower(l_sName)).second) {
                r_sError = "the node " + l_sName + " is there already";
                return false;
            }
            r_model.nodes.push_back({l_sName, l_afAt[0], l_afAt[1], l_afAt[2]});
        } else if (r_sWord.rfind("state:", 0) == 0) {
            const std::string l_sName = r_sWord.substr(6);
            if (!gcc::IsName(l_sName)) {
                r_sError = "\"" + r_sWord + "\": a state is \"state:<name>\"";
                return false;
            }
            if (!l_states.insert(gcc::Lower(l_sName)).second) {
                r_sError = "the state " + l_sName + " is there already";
                return false;
            }
            r_model.states.push_back(l_sName);
        } else if (r_sWord.rfind("picture:", 0) == 0) {
            const std::string l_sName = r_sWord.substr(8);
            if (!r_model.picture.empty() || !gcc::IsName(l_sName)) {
                r_sError = "\"" + r_sWord + "\": the quad wears one picture, \"picture:<name>\"";
                return false;
            }
            r_model.picture = l_sName;
        } else if (r_sWord.rfind("texels:", 0) == 0) {
            const std::string l_sSize = r_sWord.substr(7);
            const size_t l_nComma = l_sSize.find(',');
            int32_t l_nWidth = 0;
            int32_t l_nHeight = 0;
            // The width can stand for "given already" because the smallest size accepted is 1.
            if (r_model.pictureWidth != 0 || l_nComma == std::string::npos ||
                !gcc::WholeNumber(l_sSize.substr(0, l_nComma), 1, gcc::kMaxPixels, l_nWidth) ||
                !gcc::WholeNumber(l_sSize.substr(l_nComma + 1), 1, gcc::kMaxPixels, l_nHeight)) {
                r_sError = "\"" + r_sWord + "\": the worn picture's size is given once, \"texels:<width>,<height>\"";
                return false;
            }
            r_model.pictureWidth = l_nWidth;
            r_model.pictureHeight = l_nHeight;
        } else if (r_sWord.rfind("face:", 0) == 0) {
            const std::string l_sName = r_sWord.substr(5);
            if (!r_model.faceNode.empty() || !gcc::IsName(l_sName)) {
                r_sError = "\"" + r_sWord + "\": the quad hangs below one node, \"face:<node>\"";
                return false;
            }
            // Whether such a node exists is checked after the loop, since its "node:" word may
            // still follow.
            r_model.faceNode = l_sName;
        } else if (r_sWord.rfind("alpha:", 0) == 0) {
            float l_fAlpha = 0.0f;
            const std::string l_sValue = r_sWord.substr(6);
            const std::from_chars_result l_result =
                std::from_chars(l_sValue.data(), l_sValue.data() + l_sValue.size(), l_fAlpha);
            // Written as a negated range so that "nan", which fails both comparisons, is refused
            // as well.
            if (l_bAlphaGiven || l_sValue.empty() || l_result.ec != std::errc() ||
                l_result.ptr != l_sValue.data() + l_sValue.size() || !(l_fAlpha >= 0.0f && l_fAlpha <= 1.0f)) {
                r_sError = "\"" + r_sWord + "\": the quad's opacity is given once, \"alpha:<0 to 1>\"";
                return false;
            }
            l_bAlphaGiven = true;
            r_model.alpha = l_fAlpha;
        } else if (r_sWord.rfind("slider:", 0) == 0) {
            std::istringstream l_parts(r_sWord.substr(7));
            std::string l_asParts[4];
            int32_t l_anSlider[4] = {};
            // Starts out false when an earlier word gave a slider, which skips the parts and ends
            // in the error below.
            bool l_bRead = r_model.sliderLength == 0;
            for (int j = 0; j < 4 && l_bRead; ++j) {
                l_bRead = static_cast<bool>(std::getline(l_parts, l_asParts[j], ','));
                // The length is at least 4 because the poses run from a length of 3 pixels at time
                // 0 to the longest one; a longest of 3 would leave them no time. The other three
                // parts are colour channels.
                l_bRead = l_bRead && gcc::WholeNumber(l_asParts[j], j == 0 ? 4 : 0, j == 0 ? gcc::kMaxPixels : 255,
                                                      l_anSlider[j]);
            }
            std::string l_sRest;
            // One more readable part means there were more than four, as in "slider:200,1,2,3,4".
            if (!l_bRead || std::getline(l_parts, l_sRest, ',')) {
                r_sError = "\"" + r_sWord + "\": a slider is given once, \"slider:<length>,<red>,<green>,<blue>\"";
                return false;
            }
            r_model.sliderLength = l_anSlider[0];
            r_model.thumbColour = {static_cast<uint8_t>(l_anSlider[1]), static_cast<uint8_t>(l_anSlider[2]),
                                   static_cast<uint8_t>(l_anSlider[3])};
        } else {
            r_sError = "\"" + r_sWord +
                       "\" is no \"at:\", \"node:\", \"state:\", \"picture:\", \"texels:\", \"face:\", \"alpha:\" or \"slider:\"";
            return false;
        }
    }
    // These rules involve several options, which may stand in any order, so they can be checked
    // only when the whole line is read.
    if (r_model.pictureWidth != 0) {
        if (r_model.picture.empty()) {
            r_sError = "\"texels:\" gives the size of the quad's picture, which \"picture:\" names";
            return false;
        }
        // QuadTextureCorners halves the differences of these sizes; the rule keeps its offsets
        // from going below zero and its corners inside the picture.
        if (r_model.pictureWidth < r_model.width || r_model.pictureHeight < r_model.height) {
            r_sError = "the quad shows the middle of its picture: the picture is at least as large as the quad";
            return false;
        }
    }
    if (r_model.sliderLength > 0) {
        // SliderPose takes positions or names from these three nodes, so a slider line has to name
        // them.
        for (const char* l_pNeeded : {"min", "max", "thumb"}) {
            if (l_nodes.count(l_pNeeded) == 0) {
                r_sError = std::string("a slider names the node ") + l_pNeeded;
                return false;
            }
        }
        // SliderQuad gives its quads a plain colour texture and hangs them on nodes of their own,
        // so a picture or a face node would have no effect.
        if (r_model.width <= 0 || r_model.height <= 0 || !r_model.picture.empty() || !r_model.faceNode.empty()) {
            r_sError = "a slider's quad is a track of a width and a colour (no picture, no face node)";
            return false;
        }
    }
    if (!r_model.faceNode.empty()) {
        const std::string l_sFace = gcc::Lower(r_model.faceNode);
        // Searches the line's own nodes and not l_nodes, which also holds the model and its quad:
        // the quad must not hang below itself.
        const bool l_bNamed = std::any_of(r_model.nodes.begin(), r_model.nodes.end(),
                                          [&](const GuiModelNode& r_node) { return gcc::Lower(r_node.name) == l_sFace; });
        if (!l_bNamed) {
            r_sError = "the quad hangs below " + r_model.faceNode + ", which is no node of the line";
            return false;
        }
    }
    return true;
}

// The contrast ratio of the web accessibility guidelines, from 1 for equal colours to 21 for black
// and white: (1 + 0.05) / (0 + 0.05). The order of the two colours does not matter.
double ContrastRatio(const std::array<uint8_t, 3>& a_first, const std::array<uint8_t, 3>& a_second)
{
    const auto l_luminance = [](const std::array<uint8_t, 3>& a_colour) {
        const auto l_linear = [](uint8_t a_nChannel) {
            const double l_f = a_nChannel / 255.0;
            // Undoes the sRGB curve, which is a straight line near black and a power above it. The
            // weights below apply to linear light, so this step has to come first.
            return l_f <= 0.04045 ? l_f / 12.92 : std::pow((l_f + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * l_linear(a_colour[0]) + 0.7152 * l_linear(a_colour[1]) + 0.0722 * l_linear(a_colour[2]);
    };
    const double l_fFirst = l_luminance(a_first) + 0.05;
    const double l_fSecond = l_luminance(a_second) + 0.05;
    return l_fFirst > l_fSecond ? l_fFirst / l_fSecond : l_fSecond / l_fFirst;
}

bool CarriesCaption(const GuiModelLine& a_model)
{
    // Without a quad there is no ground for a caption, and behind a picture the line's colour does
    // not show, so the contrast rule has nothing to judge.
    if (a_model.width <= 0 || a_model.height <= 0 || !a_model.picture.empty()) {
        return false;
    }
    // A face that hangs below "root" counts as a caption's ground even when the line has no text
    // node.
    if (gcc::Lower(a_model.faceNode) == "root") {
        return true;
    }
    for (const GuiModelNode& r_node : a_model.nodes) {
        const std::string l_sNode = gcc::Lower(r_node.name);
        if (l_sNode == "text" || l_sNode == "text0") {
            return true;
        }
    }
    return false;
}

// The name follows from the colour alone, so models that share a colour share a texture: {40, 40,
// 60} gives "gc_28283c". With nine characters it stays within the length of a resource name.
std::string GuiColourTexture(const std::array<uint8_t, 3>& a_colour)
{
    static const char s_aDigits[] = "0123456789abcdef";
    std::string l_sName = "gc_";
    for (uint8_t l_nValue : a_colour) {
        l_sName += s_aDigits[l_nValue >> 4];
        l_sName += s_aDigits[l_nValue & 0xF];
    }
    return l_sName;
}

namespace guicontent_cpp {

// A control's plate wears a border a player reads at a glance: raised, a light edge along its top
// and left and a dark one along its bottom and right; pressed, the two swap; pointed at, a gold
// ring lights round it. Each edge is a thin quad of its own colour a little in front of the face
// and hangs below it, so that it moves as the face moves in its states.
enum class EdgeGroup { kRaised, kPressed, kPointed };

struct SkinEdge {
    // Appended to the model's name to make the node's name. The geometry and the animations both
    // build it that way, and a state's keys reach an edge only while the two agree.
    std::string suffix;
    EdgeGroup group;
    std::array<uint8_t, 3> colour;
    // Pixels from the face's lower left corner.
    float x0, y0, x1, y1;
};

// Thickness of an edge, on each side of the plate.
constexpr int32_t kEdgePixels = 2;
// A disabled plate fades away and leaves its border: the toolkit greys a disabled caption
// (half white), which reads only on a dark ground.
constexpr float kDisabledShare = 0.0f;
// Share of its opacity that a face with a picture keeps when disabled.
constexpr float kDisabledPictureShare = 0.4f;
// Plates narrower or lower than this get no border; at 8 pixels two edges still leave 4 between
// them.
constexpr int32_t kSmallestSkinned = 8;

// Moves each channel by a share of its distance to the target: 100 towards 255 at 0.45 gives
// 169.75, rounded to 170. With a share from 0 to 1 the result stays within a byte, so the cast
// loses nothing.
std::array<uint8_t, 3> Towards(const std::array<uint8_t, 3>& a_colour, int a_nTarget, float a_fShare)
{
    std::array<uint8_t, 3> l_mixed{};
    for (size_t i = 0; i < 3; ++i) {
        l_mixed[i] = static_cast<uint8_t>(std::lround(a_colour[i] + (a_nTarget - a_colour[i]) * a_fShare));
    }
    return l_mixed;
}

// "disabled" is not among them: a model whose only state is "disabled" gets no border.
bool IsControlState(const std::string& a_sState)
{
    static const std::set<std::string> s_states = {"up", "down", "hilite", "checkedup", "uncheckedup", "checkeddown",
                                                   "uncheckeddown", "checkedhilite"};
    return s_states.count(Lower(a_sState)) != 0;
}

// Gives twelve edges, four for each group, or none for a plate that is too small or plays no
// control state. The geometry, the state keys and the colour textures are all built from this
// list, so a change here reaches all three.
std::vector<SkinEdge> SkinEdges(const GuiModelLine& a_model)
{
    std::vector<SkinEdge> l_edges;
    if (a_model.width < kSmallestSkinned || a_model.height < kSmallestSkinned ||
        std::none_of(a_model.states.begin(), a_model.states.end(), IsControlState)) {
        return l_edges;
    }
    const float l_fW = static_cast<float>(a_model.width);
    const float l_fH = static_cast<float>(a_model.height);
    const float l_fE = static_cast<float>(kEdgePixels);
    const std::array<uint8_t, 3> l_light = Towards(a_model.colour, 255, 0.45f);
    const std::array<uint8_t, 3> l_dark = Towards(a_model.colour, 0, 0.55f);
    const std::array<uint8_t, 3> l_gold{250, 214, 96};
    // The four quads meet without overlapping. On a plate of 100 by 20 the top runs from 0,18 to
    // 100,20, the left from 0,0 to 2,18, the bottom from 2,0 to 100,2 and the right from 98,2 to
    // 100,18.
    const auto l_four = [&](const std::string& a_sName, EdgeGroup a_group, const std::array<uint8_t, 3>& a_topLeft,
                            const std::array<uint8_t, 3>& a_bottomRight) {
        l_edges.push_back({a_sName + "t", a_group, a_topLeft, 0.0f, l_fH - l_fE, l_fW, l_fH});
        l_edges.push_back({a_sName + "l", a_group, a_topLeft, 0.0f, 0.0f, l_fE, l_fH - l_fE});
        l_edges.push_back({a_sName + "b", a_group, a_bottomRight, l_fE, 0.0f, l_fW, l_fE});
        l_edges.push_back({a_sName + "r", a_group, a_bottomRight, l_fW - l_fE, l_fE, l_fW, l_fH - l_fE});
    };
    l_four("_edge_", EdgeGroup::kRaised, l_light, l_dark);
    l_four("_sunk_", EdgeGroup::kPressed, l_dark, l_light);
    l_four("_ring_", EdgeGroup::kPointed, l_gold, l_gold);
    return l_edges;
}

// How opaque an edge group shows in a state, before the model's own opacity.
float EdgeShare(EdgeGroup a_group, const std::string& a_sState)
{
    const std::string l_sState = Lower(a_sState);
    // A state in neither group, "disabled" included, shows the raised border alone.
    const bool l_bDown = l_sState == "down" || l_sState == "checkeddown" || l_sState == "uncheckeddown";
    const bool l_bPointed = l_sState == "hilite" || l_sState == "checkedhilite";
    switch (a_group) {
    case EdgeGroup::kRaised:
        return l_bDown ? 0.0f : 1.0f;
    case EdgeGroup::kPressed:
        return l_bDown ? 1.0f : 0.0f;
    case EdgeGroup::kPointed:
        return l_bPointed ? 1.0f : 0.0f;
    }
    // The cases cover the whole enum; this return serves a value outside of it.
    return 1.0f;
}

}  // namespace guicontent_cpp

namespace guicontent_cpp {

// How a control's face shows its state, so that the states a button or a check box plays look
// apart: pressed, the face sinks two pixels right and down; pointed at, it rises two pixels left
// and up; disabled, it all but fades away over what lies behind and keeps its border; a check box or choice that is not
// checked shows at 55 %, so the checked one stands out (the check box lights an unchecked box with
// "checkedhilite"). Every state keys the opacity, the face's own times that share: a mesh keeps
// the opacity the last state gave it, so a state that left it out would stay faded.
std::string FaceStateKeys(const std::string& a_sState, const std::string& a_sModel, const std::string& a_sParent,
                          float a_fAlpha, const std::vector<SkinEdge>& a_edges, bool a_bPicture)
{
    // Writes the animation nodes of one state for the face and its edges. The shifts are in units
    // of 100 pixels, so 0.02 is two pixels. The face has no position in the geometry, which makes
    // its keys plain offsets from where it rests.
    const std::string l_sState = Lower(a_sState);
    std::string l_sKeys;
    if (l_sState == "down" || l_sState == "checkeddown" || l_sState == "uncheckeddown") {
        l_sKeys = "    positionkey 1\n      0 0.02 -0.02 0\n";
    } else if (l_sState == "hilite" || l_sState == "checkedhilite") {
        l_sKeys = "    positionkey 1\n      0 -0.02 0.02 0\n";
    }
    float l_fShare = 1.0f;
    if (l_sState == "disabled") {
        // A sign or an icon stays, dimmed, so that the player still sees what the button would do.
        l_fShare = a_bPicture ? kDisabledPictureShare : kDisabledShare;
    } else if (l_sState == "uncheckedup" || l_sState == "uncheckeddown" || l_sState == "checkedhilite") {
        l_fShare = 0.55f;
    }
    // The model's opacity scales the share, so a face at 0.8 shows at about 0.44 when unchecked.
    l_sKeys += "    alphakey 1\n      0 " + Number(a_fAlpha * l_fShare) + "\n";
    // The opacity is a mesh's controller: an animation node that named the face a dummy would drop
    // its alpha keys unread.
    std::string l_sNodes = "  node trimesh " + a_sModel + "_face\n    parent " + a_sParent + "\n" + l_sKeys + "  endnode\n";
    // A disabled plate keeps its border whole, so that the button still shows where it is.
    const float l_fEdgeShare = l_sState == "disabled" ? 1.0f : l_fShare;
    // Each edge is keyed in each state, even at 0, for the same reason as the face: left out, it
    // would keep the opacity of the state before. In "down" the raised edges go to 0 and the sunk
    // ones take the model's opacity.
    for (const SkinEdge& r_edge : a_edges) {
        l_sNodes += "  node trimesh " + a_sModel + r_edge.suffix + "\n    parent " + a_sModel + "_face\n    alphakey 1\n      0 " +
                    Number(a_fAlpha * l_fEdgeShare * EdgeShare(r_edge.group, a_sState)) + "\n  endnode\n";
    }
    return l_sNodes;
}

}  // namespace guicontent_cpp

namespace guicontent_cpp {

// The picture's corners on the quad's corners (lower left, lower right, upper right, upper left):
// the whole picture, or its middle at one texel a pixel. The middle starts on a whole texel, so
// that no texel is sampled on its edge.
std::string QuadTextureCorners(const GuiModelLine& a_model)
{
    float l_fU0 = 0.0f;
    float l_fV0 = 0.0f;
    float l_fU1 = 1.0f;
    float l_fV1 = 1.0f;
    if (a_model.pictureWidth > 0 && a_model.pictureHeight > 0) {
        // A picture 64 texels wide on a quad of 48 pixels starts at texel 8, so the corners lie at
        // 0.125 and 0.875. With an odd difference the division rounds down, and the spare texel
        // falls on the right or at the top.
        const int32_t l_nLeft = (a_model.pictureWidth - a_model.width) / 2;
        const int32_t l_nBottom = (a_model.pictureHeight - a_model.height) / 2;
        const auto l_fWidth = static_cast<float>(a_model.pictureWidth);
        const auto l_fHeight = static_cast<float>(a_model.pictureHeight);
        l_fU0 = static_cast<float>(l_nLeft) / l_fWidth;
        l_fU1 = static_cast<float>(l_nLeft + a_model.width) / l_fWidth;
        l_fV0 = static_cast<float>(l_nBottom) / l_fHeight;
        l_fV1 = static_cast<float>(l_nBottom + a_model.height) / l_fHeight;
    }
    const auto l_corner = [](float a_fU, float a_fV) { return "    " + Number(a_fU) + " " + Number(a_fV) + " 0\n"; };
    // The order must match the four vertices GuiModelText writes, or the picture would turn or
    // mirror on the quad.
    return l_corner(l_fU0, l_fV0) + l_corner(l_fU1, l_fV0) + l_corner(l_fU1, l_fV1) + l_corner(l_fU0, l_fV1);
}

}  // namespace guicontent_cpp

namespace guicontent_cpp {

// Pixels of each quad of a slider's stacks.
constexpr float kSliderPiece = 8.0f;

// a_sName must be given in lower case, since only the node's name is lowered. The pointer leads
// into the model's own list and holds only while that list is unchanged; null means there is no
// such node.
const GuiModelNode* FindNode(const GuiModelLine& a_model, const std::string& a_sName)
{
    for (const GuiModelNode& r_node : a_model.nodes) {
        if (Lower(r_node.name) == a_sName) {
            return &r_node;
        }
    }
    return nullptr;
}

// The number of quads a stack needs to cover the slider's longest length without a gap.
int32_t SliderPieces(const GuiModelLine& a_model)
{
    // A length of 200 needs 25 quads and 201 needs 26. The shortest slider of 4 pixels still gives
    // 1, so dividing by the count is possible.
    return static_cast<int32_t>(std::ceil(static_cast<float>(a_model.sliderLength) / kSliderPiece));
}

// One quad of a stack: the line's width across, a piece's length down from its node.
std::string SliderQuad(const GuiModelLine& a_model, const std::string& a_sName, const std::string& a_sParent,
                       const std::array<uint8_t, 3>& a_colour, float a_fDepth)
{
    // The quad starts at the line's left edge and reaches from its node's height down to 8 pixels
    // below it. It is built once at this size; a slider gets longer by moving such quads apart,
    // not by stretching them.
    const float l_fX0 = a_model.left / 100.0f;
    const float l_fX1 = (a_model.left + static_cast<float>(a_model.width)) / 100.0f;
    const float l_fY0 = -kSliderPiece / 100.0f;
    const std::string l_sZ = " " + Number(a_fDepth / 100.0f);
    return "node trimesh " + a_sName + "\n  parent " + a_sParent + "\n  bitmap " + GuiColourTexture(a_colour) +
           "\n  ambient 1 1 1\n  diffuse 1 1 1\n  selfillumcolor 1 1 1\n  verts 4\n    " + Number(l_fX0) + " " +
           Number(l_fY0) + l_sZ + "\n    " + Number(l_fX1) + " " + Number(l_fY0) + l_sZ + "\n    " + Number(l_fX1) +
           " 0" + l_sZ + "\n    " + Number(l_fX0) + " 0" + l_sZ +
           "\n  tverts 4\n    0 0 0\n    1 0 0\n    1 1 0\n    0 1 0\n  faces 2\n    0 1 2 1 0 1 2 0\n    0 2 3 1 0 2 3 0\n"
           "endnode\n";
}

// A node's keys for a pose of length L pixels at time (L - 3) / 30: it stands at a_fFrom while
// the length is a_fStill or less, and moves down by a_fShare of every pixel beyond.
std::string SliderKeys(const std::string& a_sNode, const std::string& a_sParent, float a_fX, float a_fFrom,
                       float a_fZ, float a_fStill, float a_fShare, float a_fLongest)
{
    // Writes one key for a length: its time, then the position in units. Up to a_fStill the shift
    // is 0, so the node stays where it started.
    const auto l_key = [&](float a_fLength) {
        const float l_fY = a_fFrom - a_fShare * std::max(a_fLength - a_fStill, 0.0f);
        return "      " + Number((a_fLength - 3.0f) / 30.0f) + " " + Number(a_fX / 100.0f) + " " + Number(l_fY / 100.0f) +
               " " + Number(a_fZ / 100.0f) + "\n";
    };
    // Length 3 is time 0, the first key of each pose.
    std::string l_sKeys = l_key(3.0f);
    int32_t l_nKeys = 1;
    // The bend in the movement needs a key of its own, but only when it lies strictly between the
    // ends; otherwise two keys would share a time or one would fall outside the pose.
    if (a_fStill > 3.0f && a_fStill < a_fLongest) {
        l_sKeys += l_key(a_fStill);
        ++l_nKeys;
    }
    l_sKeys += l_key(a_fLongest);
    ++l_nKeys;
    // The count must equal the number of key lines that follow it.
    return "  node dummy " + a_sNode + "\n    parent " + a_sParent + "\n    positionkey " + std::to_string(l_nKeys) +
           "\n" + l_sKeys + "  endnode\n";
}

// The stacks and the poses of a slider line (see ParseGuiModelLine).
std::string SliderGeometry(const GuiModelLine& a_model)
{
    const GuiModelNode* l_pMin = FindNode(a_model, "min");
    const int32_t l_nPieces = SliderPieces(a_model);
    std::string l_s;
    // The thumb's pieces are named so that a press on them is a press on the thumb.
    for (int32_t k = 0; k <= l_nPieces; ++k) {
        // A stack has one piece more than SliderPieces counts, because piece 0 stays at the start
        // while the last one moves all the way. In the geometry the pieces of a stack lie on top
        // of each other, and the "thumbsize" pose spreads them.
        const std::string l_sK = std::to_string(k);
        l_s += "node dummy thumbpiece" + l_sK + "\n  parent thumb\n  position 0 0 0\nendnode\n";
        // A pixel in front of the track: the slider places "thumb" on the track itself.
        l_s += SliderQuad(a_model, "thumbbar" + l_sK, "thumbpiece" + l_sK, a_model.thumbColour, a_model.depth + 1.0f);
    }
    // The track's pieces start at "min" and hang on the model itself, so they stay put when the
    // thumb is moved.
    for (int32_t k = 0; k <= l_nPieces; ++k) {
        const std::string l_sK = std::to_string(k);
        l_s += "node dummy trackpiece" + l_sK + "\n  parent " + a_model.name + "\n  position " + Number(l_pMin->x / 100.0f) +
               " " + Number(l_pMin->y / 100.0f) + " 0\nendnode\n";
        l_s += SliderQuad(a_model, "track" + l_sK, "trackpiece" + l_sK, a_model.colour, a_model.depth);
    }
    return l_s;
}

// Only "size" and "thumbsize" have poses; for another state the text is empty and the animation
// holds nothing but its root.
std::string SliderPose(const GuiModelLine& a_model, const std::string& a_sState)
{
    const std::string l_sState = Lower(a_sState);
    const auto l_fLongest = static_cast<float>(a_model.sliderLength);
    const int32_t l_nPieces = SliderPieces(a_model);
    // Piece k moves by k of these shares. For a length of 200 there are 25 shares: the last piece
    // moves 192 pixels and its quad covers 192 to 200, while neighbours stand 7.68 apart, less
    // than a quad's 8, so there is no gap.
    const float l_fSpread = 1.0f / static_cast<float>(l_nPieces);
    std::string l_s;
    if (l_sState == "size") {
        const GuiModelNode* l_pMin = FindNode(a_model, "min");
        const GuiModelNode* l_pMax = FindNode(a_model, "max");
        // "max" stands 3 pixels below "min" at time 0; "down" keeps its distance from "max".
        l_s += SliderKeys(l_pMax->name, a_model.name, l_pMax->x, l_pMin->y, l_pMax->z, 0.0f, 1.0f, l_fLongest);
        if (const GuiModelNode* l_pDown = FindNode(a_model, "down")) {
            // With "min" at 100, "max" at -100 and "down" at -110, the start is 90. At a length of
            // 200 "down" reaches -110 and "max" -100, ten pixels apart as on the line.
            l_s += SliderKeys(l_pDown->name, a_model.name, l_pDown->x, l_pDown->y - l_pMax->y + l_pMin->y, l_pDown->z,
                              0.0f, 1.0f, l_fLongest);
        }
        for (int32_t k = 0; k <= l_nPieces; ++k) {
            l_s += SliderKeys("trackpiece" + std::to_string(k), a_model.name, l_pMin->x, l_pMin->y, 0.0f, kSliderPiece,
                              l_fSpread * static_cast<float>(k), l_fLongest);
        }
    } else if (l_sState == "thumbsize") {
        // The pieces hang below "thumb", which the pose names (without keys: the slider places it).
        const GuiModelNode* l_pThumb = FindNode(a_model, "thumb");
        // The thumb is named before its pieces, which give it as their parent.
        l_s += "  node dummy " + l_pThumb->name + "\n    parent " + a_model.name + "\n  endnode\n";
        for (int32_t k = 0; k <= l_nPieces; ++k) {
            // These positions are relative to the thumb, so they start from 0 and not from "min".
            l_s += SliderKeys("thumbpiece" + std::to_string(k), l_pThumb->name, 0.0f, 0.0f, 0.0f, kSliderPiece,
                              l_fSpread * static_cast<float>(k), l_fLongest);
        }
    }
    return l_s;
}

}  // namespace guicontent_cpp

std::string GuiModelText(const GuiModelLine& a_model)
{
    using gcc::Number;
    // A division, not a multiplication by 0.01: the nearest float to each place writes shortest.
    const std::string& r_sName = a_model.name;
    const std::string& r_sFaceParent = a_model.faceNode.empty() ? r_sName : a_model.faceNode;
    // Worked out once, so that the geometry and the keys of each state name the same edges.
    const std::vector<gcc::SkinEdge> l_edges = gcc::SkinEdges(a_model);
    std::string l_s = "newmodel " + r_sName + "\nbeginmodelgeom " + r_sName + "\nnode dummy " + r_sName +
                      "\n  parent NULL\nendnode\n";
    // The nodes come first: a face may hang below one of them. A scroll list's items hang on its
    // "listitem", and the list scrolls them by moving its "scrollpane": where a model has both,
    // "listitem" hangs below "scrollpane" (written after it, its place kept).
    const GuiModelNode* l_pPane = gcc::FindNode(a_model, "scrollpane");
    // Set only when both nodes exist; a "listitem" without a "scrollpane" is written in the loop
    // like any other node.
    const GuiModelNode* l_pItems = l_pPane != nullptr ? gcc::FindNode(a_model, "listitem") : nullptr;
    for (const GuiModelNode& r_node : a_model.nodes) {
        // Compares addresses, not names: the pointer leads into this same list.
        if (&r_node == l_pItems) {
            continue;
        }
        l_s += "node dummy " + r_node.name + "\n  parent " + r_sName + "\n  position " + Number(r_node.x / 100.0f) + " " +
               Number(r_node.y / 100.0f) + " " + Number(r_node.z / 100.0f) + "\nendnode\n";
    }
    if (l_pItems != nullptr) {
        // A child's position counts from its parent, so the pane's is taken off: an item at x 10
        // below a pane at x 4 gets 0.06 and still shows at 10.
        l_s += "node dummy " + l_pItems->name + "\n  parent " + l_pPane->name + "\n  position " +
               Number((l_pItems->x - l_pPane->x) / 100.0f) + " " + Number((l_pItems->y - l_pPane->y) / 100.0f) + " " +
               Number((l_pItems->z - l_pPane->z) / 100.0f) + "\nendnode\n";
    }
    // A slider is built from its own stacks and has no "_face"; a model without a slider or a size
    // has nodes only.
    if (a_model.sliderLength > 0) {
        l_s += gcc::SliderGeometry(a_model);
    } else if (a_model.width > 0 && a_model.height > 0) {
        // The corners count from the node the face hangs on, so with a face node the line's place
        // is an offset from that node.
        const float l_fX0 = a_model.left / 100.0f;
        const float l_fY0 = a_model.bottom / 100.0f;
        const float l_fX1 = (a_model.left + static_cast<float>(a_model.width)) / 100.0f;
        const float l_fY1 = (a_model.bottom + static_cast<float>(a_model.height)) / 100.0f;
        const std::string l_sZ = " " + Number(a_model.depth / 100.0f);
        // Glowing in its picture and white under any light as well, which a layer may use instead of
        // the glow: either way the light saturates and a GUI camera shows exactly the colour.
        l_s += "node trimesh " + r_sName + "_face\n  parent " + r_sFaceParent + "\n  bitmap " +
               (a_model.picture.empty() ? GuiColourTexture(a_model.colour) : a_model.picture) +
               "\n  ambient 1 1 1\n  diffuse 1 1 1\n  selfillumcolor 1 1 1\n" +
               (a_model.alpha < 1.0f ? "  alpha " + Number(a_model.alpha) + "\n" : std::string()) + "  verts 4\n    " +
               Number(l_fX0) + " " +
               Number(l_fY0) + l_sZ + "\n    " + Number(l_fX1) + " " + Number(l_fY0) + l_sZ + "\n    " + Number(l_fX1) +
               " " + Number(l_fY1) + l_sZ + "\n    " + Number(l_fX0) + " " + Number(l_fY1) + l_sZ +
               "\n  tverts 4\n" + gcc::QuadTextureCorners(a_model) +
               "  faces 2\n    0 1 2 1 0 1 2 0\n    0 2 3 1 0 2 3 0\nendnode\n";
        // Half a pixel in front of the face, below the captions that hang a pixel in front.
        const std::string l_sEdgeZ = " " + Number((a_model.depth + 0.5f) / 100.0f);
        // The edges use the face's own corner as their origin. They hang on the face, which has no
        // position, so both share one set of coordinates.
        for (const gcc::SkinEdge& r_edge : l_edges) {
            const float l_fLeft = (a_model.left + r_edge.x0) / 100.0f;
            const float l_fRight = (a_model.left + r_edge.x1) / 100.0f;
            const float l_fLow = (a_model.bottom + r_edge.y0) / 100.0f;
            const float l_fHigh = (a_model.bottom + r_edge.y1) / 100.0f;
            // Before its first state the control shows raised: the pressed and pointed edges wait.
            const float l_fRest = a_model.alpha * gcc::EdgeShare(r_edge.group, "up");
            l_s += "node trimesh " + r_sName + r_edge.suffix + "\n  parent " + r_sName + "_face\n  bitmap " +
                   GuiColourTexture(r_edge.colour) + "\n  ambient 1 1 1\n  diffuse 1 1 1\n  selfillumcolor 1 1 1\n" +
                   (l_fRest < 1.0f ? "  alpha " + Number(l_fRest) + "\n" : std::string()) + "  verts 4\n    " +
                   Number(l_fLeft) + " " + Number(l_fLow) + l_sEdgeZ + "\n    " + Number(l_fRight) + " " + Number(l_fLow) +
                   l_sEdgeZ + "\n    " + Number(l_fRight) + " " + Number(l_fHigh) + l_sEdgeZ + "\n    " + Number(l_fLeft) +
                   " " + Number(l_fHigh) + l_sEdgeZ +
                   "\n  tverts 4\n    0 0 0\n    1 0 0\n    1 1 0\n    0 1 0\n"
                   "  faces 2\n    0 1 2 1 0 1 2 0\n    0 2 3 1 0 2 3 0\nendnode\n";
        }
    }
    l_s += "endmodelgeom " + r_sName + "\n";
    for (const std::string& r_sState : a_model.states) {
        // A slider's poses last as long as its longest length takes.
        const bool l_bPose = a_model.sliderLength > 0 && (gcc::Lower(r_sState) == "size" || gcc::Lower(r_sState) == "thumbsize");
        // Equals the time of the last key in SliderKeys: 200 pixels last (200 - 3) / 30, about
        // 6.57. If the two formulas differed, the pose would end before or after its keys.
        const std::string l_sLength =
            l_bPose ? Number((static_cast<float>(a_model.sliderLength) - 3.0f) / 30.0f) : std::string("1");
        // Each animation names the root first, since the other nodes name it, directly or through
        // others, as their parent.
        l_s += "newanim " + r_sState + " " + r_sName + "\n  length " + l_sLength + "\n  transtime 0\n  node dummy " + r_sName +
               "\n    parent NULL\n  endnode\n";
        // The same choice as in the geometry, so that an animation does not name a face the model
        // lacks.
        if (a_model.sliderLength > 0) {
            l_s += gcc::SliderPose(a_model, r_sState);
        } else if (a_model.width > 0 && a_model.height > 0) {
            l_s += gcc::FaceStateKeys(r_sState, r_sName, r_sFaceParent, a_model.alpha, l_edges, !a_model.picture.empty());
        }
        l_s += "doneanim " + r_sState + " " + r_sName + "\n";
    }
    return l_s + "donemodel " + r_sName + "\n";
}

// Reads lines such as "names small", "cell 7 9", "scale 2" and "glyph A", the last followed by as
// many rows of '#' and '.' as the cell is high. The first error ends the reading and may leave
// r_font filled in part.
bool ParseFont(const std::string& a_sText, const std::string& a_sFile, GuiFont& r_font, std::string& r_sError)
{
    r_font = GuiFont();
    const auto l_fail = [&](int a_nLine, const std::string& a_sWhy) {
        r_sError = a_sFile + ":" + std::to_string(a_nLine) + ": " + a_sWhy;
        return false;
    };
    std::istringstream l_in(a_sText);
    std::string l_sLine;
    int l_nLine = 0;
    std::set<std::string> l_names;
    std::set<int> l_drawn;
    // The glyph whose rows are read, and how many it has yet.
    int l_nGlyph = -1;
    int l_nGlyphLine = 0;
    while (std::getline(l_in, l_sLine)) {
        ++l_nLine;
        // A row is compared by its exact length, so a '\r' left on it would make it one character
        // too long.
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        // While a glyph is open each line is one of its rows, even one that starts with '#'. Blank
        // lines and comments are therefore possible only between glyphs.
        if (l_nGlyph >= 0) {
            if (static_cast<int32_t>(l_sLine.size()) != r_font.cellWidth ||
                l_sLine.find_first_not_of("#.") != std::string::npos) {
                return l_fail(l_nLine, "a glyph row is " + std::to_string(r_font.cellWidth) + " of '#' and '.'");
            }
            std::vector<std::string>& r_rows = r_font.glyphs[static_cast<size_t>(l_nGlyph)];
            r_rows.push_back(l_sLine);
            // The last row closes the glyph, and the next line is read as words again.
            if (static_cast<int32_t>(r_rows.size()) == r_font.cellHeight) {
                l_nGlyph = -1;
            }
            continue;
        }
        std::istringstream l_words(l_sLine);
        std::vector<std::string> l_list;
        for (std::string l_sWord; l_words >> l_sWord;) {
            l_list.push_back(l_sWord);
        }
        // A comment line is one whose first word starts with '#'. The line "glyph #" is not
        // caught, because there the sign is the second word.
        if (l_list.empty() || l_list[0][0] == '#') {
            continue;
        }
        if (l_list[0] == "names" && l_list.size() >= 2) {
            for (size_t i = 1; i < l_list.size(); ++i) {
                // Names that differ only in case count as the same, since ReadFont stores them in
                // lower case.
                if (!gcc::IsName(l_list[i]) || !l_names.insert(gcc::Lower(l_list[i])).second) {
                    return l_fail(l_nLine, "\"" + l_list[i] + "\" is no resource name or named twice");
                }
                r_font.names.push_back(l_list[i]);
            }
        } else if (l_list[0] == "cell" && l_list.size() == 3) {
            if (!gcc::WholeNumber(l_list[1], 2, 16, r_font.cellWidth) ||
                !gcc::WholeNumber(l_list[2], 2, 16, r_font.cellHeight)) {
                return l_fail(l_nLine, "a cell is \"cell <width> <height>\", 2 to 16 texels each");
            }
        } else if (l_list[0] == "scale" && l_list.size() == 2) {
            if (!gcc::WholeNumber(l_list[1], 1, 4, r_font.scale)) {
                return l_fail(l_nLine, "the scale is 1 to 4 pixels a texel");
            }
        } else if (l_list[0] == "glyph" && l_list.size() == 2 && (l_list[1].size() == 1 || l_list[1] == "space")) {
            // The rows are measured against the cell, whose width is 0 until its line has been
            // read.
            if (r_font.cellWidth == 0) {
                return l_fail(l_nLine, "the cell comes before the first glyph");
            }
            // A blank cannot be a word of its own, so it is written "space". The cast keeps bytes
            // above 127 positive, so that the range test below refuses them.
            const int l_nCode = l_list[1] == "space" ? ' ' : static_cast<unsigned char>(l_list[1][0]);
            if (l_nCode < gcc::kFirstCode || l_nCode >= gcc::kFirstCode + gcc::kCodes) {
                return l_fail(l_nLine, "a glyph is a printable ASCII character");
            }
            if (!l_drawn.insert(l_nCode).second) {
                return l_fail(l_nLine, "the glyph " + l_list[1] + " is drawn already");
            }
            // Glyphs are indexed from the first code: 'A' is 65 - 32 = 33. Setting the index opens
            // the glyph for the lines that follow.
            l_nGlyph = l_nCode - gcc::kFirstCode;
            l_nGlyphLine = l_nLine;
        } else {
            return l_fail(l_nLine, "a font line is \"names\", \"cell\", \"scale\" or \"glyph\"");
        }
    }
    // The text ended inside a glyph; the message points at its "glyph" line and not at the end of
    // the file.
    if (l_nGlyph >= 0) {
        return l_fail(l_nGlyphLine, "the glyph has fewer than " + std::to_string(r_font.cellHeight) + " rows");
    }
    if (r_font.names.empty() || r_font.cellWidth == 0) {
        return l_fail(l_nLine == 0 ? 1 : l_nLine, "a font has its names and its cell");
    }
    return true;
}

namespace guicontent_cpp {

// The picture's size: 16 glyph cells a row, a texel of space between cells, powers of two.
struct FontSheet {
    // The two sizes are those of the whole picture, rounded up to powers of two.
    int32_t width;
    int32_t height;
    // The step from one glyph to the next, one texel more than the font's own cell. Code that
    // wants the size of a glyph has to ask the font.
    int32_t cellWidth;
    int32_t cellHeight;
};

FontSheet SheetOf(const GuiFont& a_font)
{
    const int32_t l_nCellWidth = a_font.cellWidth + 1;
    const int32_t l_nCellHeight = a_font.cellHeight + 1;
    // Rounds up: 95 glyphs at 16 a row take 6 rows, the last with 15.
    const int32_t l_nRows = (kCodes + kGlyphsPerRow - 1) / kGlyphsPerRow;
    // A cell of 7 by 9 steps by 8 and 10, so it takes 128 by 60 texels on a sheet of 128 by 64.
    return {PowerOfTwoAtLeast(l_nCellWidth * kGlyphsPerRow), PowerOfTwoAtLeast(l_nCellHeight * l_nRows), l_nCellWidth,
            l_nCellHeight};
}

}  // namespace guicontent_cpp

std::string GuiFontPicture(const GuiFont& a_font)
{
    const gcc::FontSheet l_sheet = gcc::SheetOf(a_font);
    // Starting from zeros leaves the ground black and see-through; only drawn texels are set.
    std::vector<uint8_t> l_rgba(static_cast<size_t>(l_sheet.width) * static_cast<size_t>(l_sheet.height) * 4, 0);
    for (int l_nCode = 0; l_nCode < gcc::kCodes; ++l_nCode) {
        const std::vector<std::string>& r_rows = a_font.glyphs[static_cast<size_t>(l_nCode)];
        // 'A' has the index 33, which puts it in column 1 of row 2. GuiFontInfo repeats this sum
        // for its boxes, and the two must stay the same.
        const int32_t l_nLeft = (l_nCode % gcc::kGlyphsPerRow) * l_sheet.cellWidth;
        const int32_t l_nTop = (l_nCode / gcc::kGlyphsPerRow) * l_sheet.cellHeight;
        for (size_t l_nRow = 0; l_nRow < r_rows.size(); ++l_nRow) {
            for (size_t l_nColumn = 0; l_nColumn < r_rows[l_nRow].size(); ++l_nColumn) {
                if (r_rows[l_nRow][l_nColumn] != '#') {
                    continue;
                }
                // Glyph rows count from the top, while Targa expects the bottom row first.
                const int32_t l_nFromBottom = l_sheet.height - 1 - (l_nTop + static_cast<int32_t>(l_nRow));
                const size_t l_nAt =
                    (static_cast<size_t>(l_nFromBottom) * static_cast<size_t>(l_sheet.width) +
                     static_cast<size_t>(l_nLeft) + l_nColumn) * 4;
                l_rgba[l_nAt] = l_rgba[l_nAt + 1] = l_rgba[l_nAt + 2] = l_rgba[l_nAt + 3] = 255;
            }
        }
    }
    return gcc::Targa(l_sheet.width, l_sheet.height, l_rgba);
}

std::string GuiFontInfo(const GuiFont& a_font)
{
    using gcc::Number;
    // Taken from the same function as the picture, so that the boxes lie on the glyphs drawn
    // there.
    const gcc::FontSheet l_sheet = gcc::SheetOf(a_font);
    // A pixel is 0.01 units, so a texel at scale 2 is 0.02 units wide.
    const float l_fUnitsPerTexel = 0.01f * static_cast<float>(a_font.scale);
    // The sheet's width in GUI units: a glyph box's share of it is the glyph's width on screen.
    const float l_fTextureWidth = static_cast<float>(l_sheet.width) * l_fUnitsPerTexel;
    const float l_fHeight = static_cast<float>(a_font.cellHeight) * l_fUnitsPerTexel;
    constexpr int kCodesListed = 128;
    // The glyphs are drawn texel by texel: filtered, a stroke one texel wide blends with the
    // see-through black round it into a grey half as bright as the text's colour.
    std::string l_s = std::string(gcc::kFlatPictureInfo) + "numchars " + std::to_string(kCodesListed) + "\nfontheight " + Number(l_fHeight) +
                      "\nbaselineheight " + Number(l_fHeight) + "\ntexturewidth " + Number(l_fTextureWidth) +
                      "\nspacingR " + Number(l_fUnitsPerTexel) + "\nspacingB " + Number(l_fUnitsPerTexel * 2.0f) +
                      "\ncaretindent 0\n";
    // The two lists grow side by side but are joined one after the other, because the text wants
    // all upper corners before the lower ones.
    std::string l_sUpper = "upperleftcoords " + std::to_string(kCodesListed) + "\n";
    std::string l_sLower = "lowerrightcoords " + std::to_string(kCodesListed) + "\n";
    const auto l_u = [&](int32_t a_nTexel) { return static_cast<float>(a_nTexel) / static_cast<float>(l_sheet.width); };
    // Heights count from the bottom in the texture, so the sheet's top row is at 1.
    const auto l_v = [&](int32_t a_nTexel) {
        return 1.0f - static_cast<float>(a_nTexel) / static_cast<float>(l_sheet.height);
    };
    // An entry's place in the list is its character code, so codes without a glyph need an entry
    // too, or the later ones would shift.
    for (int l_nCode = 0; l_nCode < kCodesListed; ++l_nCode) {
        const int l_nGlyph = l_nCode - gcc::kFirstCode;
        if (l_nGlyph < 0 || l_nGlyph >= gcc::kCodes) {
            // No glyph: an empty box, so the code takes no room.
            l_sUpper += "0 1 0\n";
            l_sLower += "0 1 0\n";
            continue;
        }
        const int32_t l_nLeft = (l_nGlyph % gcc::kGlyphsPerRow) * l_sheet.cellWidth;
        const int32_t l_nTop = (l_nGlyph / gcc::kGlyphsPerRow) * l_sheet.cellHeight;
        l_sUpper += Number(l_u(l_nLeft)) + " " + Number(l_v(l_nTop)) + " 0\n";
        // The box ends at the font's own cell and leaves out the spare texel. For 'A' with a cell
        // of 7 by 9 on a sheet of 128 by 64, it runs from texel 8 to 15 across and 20 to 29 down.
        l_sLower += Number(l_u(l_nLeft + a_font.cellWidth)) + " " + Number(l_v(l_nTop + a_font.cellHeight)) + " 0\n";
    }
    return l_s + l_sUpper + l_sLower;
}

// The opaque texture behind a name from GuiColourTexture; one texel is enough because a quad shows
// a single colour.
std::string OneTexelPicture(const std::array<uint8_t, 3>& a_colour)
{
    return gcc::Targa(1, 1, {a_colour[0], a_colour[1], a_colour[2], 255});
}

// ---- pictures ----
bool ParseGuiPictureLine(const std::string& a_sLine, GuiPictureLine& r_picture, std::string& r_sError)
{
    // The line has six fixed words and then options in any order. After a failure r_picture may be
    // filled in part and is not to be used.
    std::istringstream l_in(a_sLine);
    std::vector<std::string> l_words;
    for (std::string l_sWord; l_in >> l_sWord;) {
        l_words.push_back(l_sWord);
    }
    r_picture = GuiPictureLine();
    // Pictures are limited more tightly than the pixel sizes of models.
    constexpr int32_t kMaxTexels = 256;
    int32_t l_anValues[5] = {};
    // A power of two shares no bit with the number below it: 64 and 63 give 0, 48 and 47 give 32.
    // The first test keeps out 0, which would pass the second.
    const auto l_powerOfTwo = [](int32_t a_n) { return a_n > 0 && (a_n & (a_n - 1)) == 0; };
    if (l_words.size() < 6 || !gcc::WholeNumber(l_words[1], 1, kMaxTexels, l_anValues[0]) ||
        !gcc::WholeNumber(l_words[2], 1, kMaxTexels, l_anValues[1]) || !l_powerOfTwo(l_anValues[0]) ||
        !l_powerOfTwo(l_anValues[1]) || !gcc::WholeNumber(l_words[3], 0, 255, l_anValues[2]) ||
        !gcc::WholeNumber(l_words[4], 0, 255, l_anValues[3]) || !gcc::WholeNumber(l_words[5], 0, 255, l_anValues[4])) {
        r_sError = "a picture is \"<name> <width> <height> <red> <green> <blue>\" (powers of two from 1 to 256 "
                   "texels, 0 to 255 each)";
        return false;
    }
    if (!gcc::IsName(l_words[0])) {
        r_sError = "a picture name is at most 16 letters, digits and '_'";
        return false;
    }
    r_picture.name = l_words[0];
    r_picture.width = l_anValues[0];
    r_picture.height = l_anValues[1];
    r_picture.colour = {static_cast<uint8_t>(l_anValues[2]), static_cast<uint8_t>(l_anValues[3]),
                        static_cast<uint8_t>(l_anValues[4])};
    bool l_bFont = false;
    bool l_bText = false;
    for (size_t i = 6; i < l_words.size(); ++i) {
        const std::string& r_sWord = l_words[i];
        // A second font or a bad font name fails this condition and falls through to the error at
        // the end of the chain; a repeated "text:" or "shaded" ends the same way.
        if (r_sWord.rfind("font:", 0) == 0 && !l_bFont && gcc::IsName(r_sWord.substr(5))) {
            l_bFont = true;
            r_picture.font = r_sWord.substr(5);
        } else if (r_sWord.rfind("text:", 0) == 0 && !l_bText && r_sWord.size() > 5) {
            l_bText = true;
            // The word may hold any characters but white space. Whether the font can draw it is
            // found out only in GuiPictureWithText.
            r_picture.text = r_sWord.substr(5);
        } else if (r_sWord.rfind("layer:", 0) == 0) {
            // A negative layer means none was given, so 0 counts as a real one.
            if (r_picture.layer >= 0 || !gcc::WholeNumber(r_sWord.substr(6), 0, 9, r_picture.layer)) {
                r_sError = "\"" + r_sWord + "\": a layered picture names one colour layer, \"layer:<0 to 9>\"";
                return false;
            }
        } else if (r_sWord == "shaded" && !r_picture.shaded) {
            r_picture.shaded = true;
        } else {
            r_sError = "\"" + r_sWord + "\": a picture may carry one word in one font, \"font:<font> text:<word>\"";
            return false;
        }
    }
    // Checked after the loop because the two words may come in either order.
    if (l_bFont != l_bText) {
        r_sError = "a picture's word is given with its font, \"font:<font> text:<word>\"";
        return false;
    }
    if (l_bText && r_picture.layer >= 0) {
        r_sError = "a layered picture carries no word";
        return false;
    }
    if (r_picture.shaded && r_picture.layer < 0) {
        r_sError = "only a layered picture is shaded, \"layer:<0 to 9> shaded\"";
        return false;
    }
    return true;
}

std::string GuiLayeredPicture(const GuiPictureLine& a_picture)
{
    // "PLT V1  ", two words the reader does not use, the width and the height; then a shade and a
    // layer a texel.
    std::string l_bytes = "PLT V1  ";
    // Writes 32 bits, low byte first.
    const auto l_word = [&](uint32_t a_nValue) {
        for (int i = 0; i < 4; ++i) {
            l_bytes.push_back(static_cast<char>((a_nValue >> (8 * i)) & 0xFF));
        }
    };
    l_word(0);
    l_word(0);
    l_word(static_cast<uint32_t>(a_picture.width));
    l_word(static_cast<uint32_t>(a_picture.height));
    // The three channels are averaged to one shade: 90, 120 and 150 give 120.
    const int l_nShade = (a_picture.colour[0] + a_picture.colour[1] + a_picture.colour[2]) / 3;
    // The rows from the top; a shaded picture halves its shade towards the bottom row.
    for (int32_t y = 0; y < a_picture.height; ++y) {
        // With a shade of 120 and 4 rows, the rows get 120, 100, 80 and 60. A picture of one row
        // keeps its shade, which also avoids a division by zero.
        const int l_nRowShade = a_picture.shaded && a_picture.height > 1
                                    ? l_nShade - l_nShade * y / (2 * (a_picture.height - 1))
                                    : l_nShade;
        for (int32_t x = 0; x < a_picture.width; ++x) {
            l_bytes.push_back(static_cast<char>(l_nRowShade));
            l_bytes.push_back(static_cast<char>(a_picture.layer));
        }
    }
    return l_bytes;
}

std::string GuiPicture(const GuiPictureLine& a_picture)
{
    // Every texel is the same opaque colour, so the order of the rows plays no part here.
    std::vector<uint8_t> l_rgba;
    l_rgba.reserve(static_cast<size_t>(a_picture.width) * static_cast<size_t>(a_picture.height) * 4);
    for (int32_t i = 0; i < a_picture.width * a_picture.height; ++i) {
        l_rgba.insert(l_rgba.end(), {a_picture.colour[0], a_picture.colour[1], a_picture.colour[2], 255});
    }
    return gcc::Targa(a_picture.width, a_picture.height, l_rgba);
}

bool GuiPictureWithText(const GuiPictureLine& a_picture, const GuiFont& a_font, std::string& r_bytes,
                        std::string& r_sError)
{
    // Draws the word in white, centred on the plain colour. r_bytes is set only on success, and
    // r_sError tells why a word cannot be drawn.
    const int32_t l_nScale = a_font.scale;
    const auto l_nGlyphs = static_cast<int32_t>(a_picture.text.size());
    // A texel of the font between glyphs, as the font's text is spaced.
    const int32_t l_nTextWidth = (l_nGlyphs * (a_font.cellWidth + 1) - 1) * l_nScale;
    const int32_t l_nTextHeight = a_font.cellHeight * l_nScale;
    // Two glyphs of 7 by 9 at scale 2 take (2 * 8 - 1) * 2 = 30 by 18 texels. On a picture of 64
    // by 32 they start 17 from the left and 7 from the top. This check also keeps the writes below
    // inside the buffer.
    if (l_nGlyphs == 0 || l_nTextWidth > a_picture.width || l_nTextHeight > a_picture.height) {
        r_sError = "the word \"" + a_picture.text + "\" takes " + std::to_string(l_nTextWidth) + " x " +
                   std::to_string(l_nTextHeight) + " texels, more than the picture's " +
                   std::to_string(a_picture.width) + " x " + std::to_string(a_picture.height);
        return false;
    }
    const auto l_nWidth = static_cast<size_t>(a_picture.width);
    std::vector<uint8_t> l_rgba;
    l_rgba.reserve(l_nWidth * static_cast<size_t>(a_picture.height) * 4);
    for (int32_t i = 0; i < a_picture.width * a_picture.height; ++i) {
        l_rgba.insert(l_rgba.end(), {a_picture.colour[0], a_picture.colour[1], a_picture.colour[2], 255});
    }
    const int32_t l_nLeft = (a_picture.width - l_nTextWidth) / 2;
    // Rows counted from the top; the targa's rows run from the bottom.
    const int32_t l_nTop = (a_picture.height - l_nTextHeight) / 2;
    for (int32_t l_nGlyph = 0; l_nGlyph < l_nGlyphs; ++l_nGlyph) {
        const int l_nCode = static_cast<unsigned char>(a_picture.text[static_cast<size_t>(l_nGlyph)]) - gcc::kFirstCode;
        const std::vector<std::string>* l_pRows =
            l_nCode >= 0 && l_nCode < gcc::kCodes ? &a_font.glyphs[static_cast<size_t>(l_nCode)] : nullptr;
        // A glyph the font does not draw has no rows, so it is refused just like a code outside
        // the font's range.
        if (l_pRows == nullptr || l_pRows->empty()) {
            r_sError = "the font has no glyph " + a_picture.text.substr(static_cast<size_t>(l_nGlyph), 1);
            return false;
        }
        // Each glyph starts one cell and one spare texel after the last, both enlarged by the
        // scale.
        const int32_t l_nGlyphLeft = l_nLeft + l_nGlyph * (a_font.cellWidth + 1) * l_nScale;
        for (size_t l_nRow = 0; l_nRow < l_pRows->size(); ++l_nRow) {
            const std::string& r_sRow = (*l_pRows)[l_nRow];
            for (size_t l_nColumn = 0; l_nColumn < r_sRow.size(); ++l_nColumn) {
                if (r_sRow[l_nColumn] != '#') {
                    continue;
                }
                // Each drawn texel of the font becomes a square of scale by scale texels.
                for (int32_t l_nY = 0; l_nY < l_nScale; ++l_nY) {
                    const int32_t l_nFromTop = l_nTop + static_cast<int32_t>(l_nRow) * l_nScale + l_nY;
                    const auto l_nFromBottom = static_cast<size_t>(a_picture.height - 1 - l_nFromTop);
                    for (int32_t l_nX = 0; l_nX < l_nScale; ++l_nX) {
                        const auto l_nX0 =
                            static_cast<size_t>(l_nGlyphLeft + static_cast<int32_t>(l_nColumn) * l_nScale + l_nX);
                        const size_t l_nAt = (l_nFromBottom * l_nWidth + l_nX0) * 4;
                        // The alpha byte is left alone, as the fill has already set it to 255.
                        l_rgba[l_nAt] = l_rgba[l_nAt + 1] = l_rgba[l_nAt + 2] = 255;
                    }
                }
            }
        }
    }
    r_bytes = gcc::Targa(a_picture.width, a_picture.height, l_rgba);
    return true;
}
// ---- end pictures ----

void TextModelNames(const std::string& a_sText, std::set<std::string>& r_nodes, std::set<std::string>& r_states)
{
    // Collects names from the text of a model, in lower case, and adds them to whatever the sets
    // already hold. A node's name is the third word of its line, as in "node dummy text", and a
    // state's is the second word after "newanim".
    std::istringstream l_in(a_sText);
    std::string l_sLine;
    // Animations have "node" lines of their own; only those between the two geometry lines count
    // as nodes of the model.
    bool l_bGeometry = false;
    while (std::getline(l_in, l_sLine)) {
        std::istringstream l_words(l_sLine);
        std::string l_sFirst;
        std::string l_sSecond;
        std::string l_sThird;
        l_words >> l_sFirst >> l_sSecond >> l_sThird;
        l_sFirst = gcc::Lower(l_sFirst);
        if (l_sFirst == "beginmodelgeom") {
            l_bGeometry = true;
        } else if (l_sFirst == "endmodelgeom") {
            l_bGeometry = false;
        } else if (l_sFirst == "node" && l_bGeometry && !l_sThird.empty()) {
            r_nodes.insert(gcc::Lower(l_sThird));
        } else if (l_sFirst == "newanim" && !l_sSecond.empty()) {
            r_states.insert(gcc::Lower(l_sSecond));
        }
    }
}

namespace guicontent_cpp {

namespace fs = std::filesystem;

bool ReadFile(const fs::path& a_path, std::string& r_sText)
{
    // Binary mode keeps the bytes as they are, so '\r' can reach the parsers, which deal with it
    // themselves.
    std::ifstream l_in(a_path, std::ios::binary);
    if (!l_in) {
        return false;
    }
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    r_sText = l_text.str();
    // An empty file is no failure: copying nothing marks the output stream, not the input, so the
    // answer is true with an empty text.
    return static_cast<bool>(l_in) || l_in.eof();
}

std::string At(const std::string& a_sFile, int a_nLine, const std::string& a_sMessage)
{
    return a_sFile + ":" + std::to_string(a_nLine) + ": " + a_sMessage;
}

// Words for messages; a type without a case of its own reads as "picture".
const char* KindWord(uint16_t a_nType)
{
    switch (a_nType) {
    case GuiContent::kTypeMdl:
        return "model";
    case GuiContent::kTypeGui:
        return "layout";
    case GuiContent::kTypeGff:
        return "GFF";
    case GuiContent::kTypeTxi:
        return "texture information";
    default:
        return "picture";
    }
}

}  // namespace guicontent_cpp

// Does not look for duplicates: the readers test the name before they call this. They pass names
// in lower case, which the later lookups rely on.
void GuiContent::Add(const std::string& a_sName, uint16_t a_nType, std::string a_bytes)
{
    m_names.insert({a_sName, a_nType});
    m_resources.push_back({a_sName, a_nType, std::move(a_bytes)});
}

// Errors are gathered and the reading goes on with the next file or line, so one run reports as
// much as it can. a_taken holds model names that may not be used again.
void GuiContent::Read(const std::filesystem::path& a_folder, const std::set<std::string>& a_taken,
                      const ModelLoads& a_loads, std::vector<std::string>& r_errors)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> l_files;
    std::error_code l_error;
    // A missing folder is not an error; there is simply nothing to add.
    if (!fs::is_directory(a_folder, l_error)) {
        return;
    }
    // The calls that take an error code do not throw. A folder that cannot be walked further ends
    // the loop, and the files found until then are still read.
    for (fs::recursive_directory_iterator l_it(a_folder, l_error); !l_error && l_it != fs::recursive_directory_iterator();
         l_it.increment(l_error)) {
        if (l_it->is_regular_file(l_error)) {
            l_files.push_back(l_it->path());
        }
    }
    // Sorted, so that which of two files is blamed for a name does not hang on the file system.
    std::sort(l_files.begin(), l_files.end());
    // A copy, so the caller's set stays as it is while the names of all tables in the folder
    // gather here.
    std::set<std::string> l_taken = a_taken;
    for (const fs::path& r_file : l_files) {
        const std::string l_sExtension = gcc::Lower(r_file.extension().string());
        if (l_sExtension == ".texts") {
            // Only the path is remembered; the file is not opened here.
            m_texts.push_back(r_file);
            continue;
        }
        // A file with any other extension is passed over without a message.
        if (l_sExtension != ".models" && l_sExtension != ".gui" && l_sExtension != ".gff" &&
            l_sExtension != ".font" && l_sExtension != ".needs" && l_sExtension != ".pictures") {
            continue;
        }
        std::string l_sText;
        if (!gcc::ReadFile(r_file, l_sText)) {
            r_errors.push_back(gcc::At(r_file.string(), 1, "cannot read the file"));
            continue;
        }
        if (l_sExtension == ".models") {
            ReadModelTable(r_file, l_sText, l_taken, a_loads, r_errors);
        } else if (l_sExtension == ".gui" || l_sExtension == ".gff") {
            ReadGff(r_file, l_sText, l_sExtension == ".gui", r_errors);
        } else if (l_sExtension == ".font") {
            ReadFont(r_file, l_sText, r_errors);
        } else if (l_sExtension == ".pictures") {
            ReadPictures(r_file, l_sText, r_errors);
        } else {
            ReadNeeds(r_file, l_sText, r_errors);
        }
    }
    // Must follow the loop: "a.pictures" sorts before "b.font", so a word's font may be read after
    // the picture that uses it.
    DrawTextPictures(r_errors);
}

void GuiContent::ReadModelTable(const std::filesystem::path& a_file, const std::string& a_sText,
                                std::set<std::string>& r_taken, const ModelLoads& a_loads,
                                std::vector<std::string>& r_errors)
{
    const std::string l_sFile = a_file.string();
    gcc::ReadTableLines<GuiModelLine>(
        l_sFile, a_sText, ParseGuiModelLine,
        [&](const GuiModelLine& l_model, int l_nLine) {
            const std::string l_sName = gcc::Lower(l_model.name);
            // The name is taken even if the model fails one of the checks below, so a second line
            // with that name is reported as well.
            if (!r_taken.insert(l_sName).second) {
                r_errors.push_back(gcc::At(l_sFile, l_nLine, "the model " + l_model.name + " is there already"));
                return;
            }
            // Captions are drawn white (the toolkit's caption colour): a face too light for it is
            // unreadable, whoever adds the model.
            const double l_fContrast = ContrastRatio(l_model.colour, {255, 255, 255});
            // A ground of 128, 128, 128 has a contrast of about 3.95 with white and is refused
            // when a caption stands on it; without a caption the same colour passes.
            if (CarriesCaption(l_model) && l_fContrast < kCaptionContrast) {
                char l_aRatio[32];
                std::snprintf(l_aRatio, sizeof(l_aRatio), "%.2f", l_fContrast);
                r_errors.push_back(gcc::At(l_sFile, l_nLine,
                                           "the model " + l_model.name +
                                               " carries a caption: white text on its colour has a contrast of " +
                                               l_aRatio + ":1, below 4.5:1 (make the colour darker)"));
                return;
            }
            const std::string l_sText = GuiModelText(l_model);
            std::string l_sError;
            // The trial load is optional. It comes before Add, so a model that does not load
            // leaves no resource behind.
            if (a_loads && !a_loads(l_sText, l_sName, l_sError)) {
                r_errors.push_back(
                    gcc::At(l_sFile, l_nLine, "the model " + l_model.name + " does not load: " + l_sError));
                return;
            }
            Add(l_sName, kTypeMdl, l_sText);
            std::vector<std::array<uint8_t, 3>> l_colours;
            // The colour textures are needed only where the quad wears no picture. Edges have
            // colours of their own and are added below for models with a picture too.
            if (l_model.width > 0 && l_model.height > 0 && l_model.picture.empty()) {
                l_colours.push_back(l_model.colour);
                if (l_model.sliderLength > 0) {
                    l_colours.push_back(l_model.thumbColour);
                }
            }
            for (const gcc::SkinEdge& r_edge : gcc::SkinEdges(l_model)) {
                l_colours.push_back(r_edge.colour);
            }
            for (const std::array<uint8_t, 3>& r_colour : l_colours) {
                const std::string l_sTexture = GuiColourTexture(r_colour);
                // Models share these textures by name, so each colour is stored once. The picture
                // and its information are added together, which is why testing for the picture is
                // enough.
                if (m_names.count({l_sTexture, kTypeTga}) == 0) {
                    Add(l_sTexture, kTypeTga, OneTexelPicture(r_colour));
                    Add(l_sTexture, kTypeTxi, gcc::kFlatPictureInfo);
                }
            }
        },
        r_errors);
}

void GuiContent::ReadGff(const std::filesystem::path& a_file, const std::string& a_sText, bool a_bLayout,
                         std::vector<std::string>& r_errors)
{
    // The resource is named after the file, without its folder, so two files of one name in
    // different folders collide.
    const std::string l_sName = gcc::Lower(a_file.stem().string());
    const uint16_t l_nType = a_bLayout ? kTypeGui : kTypeGff;
    if (!gcc::IsName(l_sName)) {
        r_errors.push_back(gcc::At(a_file.string(), 1, "a resource name is at most 16 letters, digits and '_'"));
        return;
    }
    // The type is part of the key: a layout and a plain GFF may have the same name, two layouts
    // may not.
    if (m_names.count({l_sName, l_nType}) != 0) {
        r_errors.push_back(gcc::At(a_file.string(), 1, std::string("the ") + gcc::KindWord(l_nType) + " " + l_sName +
                                                           " is there already"));
        return;
    }
    GffTextNode l_tree;
    std::string l_sError;
    // A layout stands alone: it takes in no other file.
    const GffIncludeReader l_noIncludes = [](const std::string&, std::string&, std::string&) { return false; };
    if (!ParseGffText(a_sText, a_file.string(), l_noIncludes, l_tree, l_sError)) {
        r_errors.push_back(l_sError);
        return;
    }
    CResGFF l_gff;
    std::vector<uint8_t> l_bytes;
    // The file type has four characters, which is why both words end in a space.
    if (!WriteGffTree(l_tree, a_bLayout ? "GUI " : "GFF ", l_gff, l_sError) || l_gff.SaveToBuffer(l_bytes) == 0) {
        // A failure while saving leaves no message of its own, so one is made here; a message from
        // the writer already names its field.
        r_errors.push_back(l_sError.empty() ? gcc::At(a_file.string(), 1, "cannot be written as GFF") : l_sError);
        return;
    }
    Add(l_sName, l_nType, std::string(l_bytes.begin(), l_bytes.end()));
    if (a_bLayout) {
        // Check goes through the objects of layouts only, so the tree of a plain GFF is not kept.
        // The tree is moved away, so this has to be its last use.
        m_layouts.push_back({l_sName, std::move(l_tree)});
    }
}

void GuiContent::ReadFont(const std::filesystem::path& a_file, const std::string& a_sText,
                          std::vector<std::string>& r_errors)
{
    GuiFont l_font;
    std::string l_sError;
    if (!ParseFont(a_sText, a_file.string(), l_font, l_sError)) {
        r_errors.push_back(l_sError);
        return;
    }
    // Drawn once and stored under each of the font's names, so those resources are equal.
    const std::string l_sPicture = GuiFontPicture(l_font);
    const std::string l_sInfo = GuiFontInfo(l_font);
    for (const std::string& r_sName : l_font.names) {
        const std::string l_sName = gcc::Lower(r_sName);
        // A name that is in use is skipped with an error, while the font's other names are still
        // added.
        if (m_names.count({l_sName, kTypeTga}) != 0) {
            r_errors.push_back(gcc::At(a_file.string(), 1, "the picture " + l_sName + " is there already"));
            continue;
        }
        Add(l_sName, kTypeTga, l_sPicture);
        Add(l_sName, kTypeTxi, l_sInfo);
        // Kept by its lower-case name for DrawTextPictures, which needs the glyphs and not the
        // finished picture.
        m_fonts[l_sName] = l_font;
    }
}

// ---- pictures ----
void GuiContent::ReadPictures(const std::filesystem::path& a_file, const std::string& a_sText,
                              std::vector<std::string>& r_errors)
{
    const std::string l_sFile = a_file.string();
    gcc::ReadTableLines<GuiPictureLine>(
        l_sFile, a_sText, ParseGuiPictureLine,
        [&](const GuiPictureLine& l_picture, int l_nLine) {
            const std::string l_sName = gcc::Lower(l_picture.name);
            // Both types are tested, so one name cannot stand for a plain and a layered picture at
            // once.
            if (m_names.count({l_sName, kTypeTga}) != 0 || m_names.count({l_sName, kTypePlt}) != 0) {
                r_errors.push_back(gcc::At(l_sFile, l_nLine, "the picture " + l_sName + " is there already"));
                return;
            }
            // A layered picture is stored without texture information; the other kinds get it.
            if (l_picture.layer >= 0) {
                Add(l_sName, kTypePlt, GuiLayeredPicture(l_picture));
                return;
            }
            if (!l_picture.text.empty()) {
                // White words on the picture: as readable as a caption must be.
                const double l_fContrast = ContrastRatio(l_picture.colour, {255, 255, 255});
                if (l_fContrast < kCaptionContrast) {
                    char l_aRatio[32];
                    std::snprintf(l_aRatio, sizeof(l_aRatio), "%.2f", l_fContrast);
                    r_errors.push_back(gcc::At(l_sFile, l_nLine,
                                               "the picture " + l_picture.name +
                                                   " carries a word: white text on its colour has a contrast of " +
                                                   l_aRatio + ":1, below 4.5:1"));
                    return;
                }
                // Named now, drawn once every font is read.
                m_names.insert({l_sName, kTypeTga});
                // The file and line go along because the drawing happens later, when the table is
                // no longer at hand, and its errors should still point at the line.
                m_textPictures.push_back({l_sFile, l_nLine, l_picture});
                return;
            }
            Add(l_sName, kTypeTga, GuiPicture(l_picture));
            Add(l_sName, kTypeTxi, gcc::kFlatPictureInfo);
        },
        r_errors);
}

// Draws the waiting pictures with the fonts gathered so far. One that fails is reported and leaves
// no resource, though its name stays taken.
void GuiContent::DrawTextPictures(std::vector<std::string>& r_errors)
{
    for (const TextPicture& r_pending : m_textPictures) {
        const auto l_font = m_fonts.find(gcc::Lower(r_pending.picture.font));
        if (l_font == m_fonts.end()) {
            r_errors.push_back(gcc::At(r_pending.file, r_pending.line, "no font is named " + r_pending.picture.font));
            continue;
        }
        std::string l_bytes;
        std::string l_sError;
        if (!GuiPictureWithText(r_pending.picture, l_font->second, l_bytes, l_sError)) {
            r_errors.push_back(gcc::At(r_pending.file, r_pending.line, l_sError));
            continue;
        }
        const std::string l_sName = gcc::Lower(r_pending.picture.name);
        // Added to the list directly, because ReadPictures already entered the name; the texture
        // information is new and goes through Add.
        m_resources.push_back({l_sName, kTypeTga, std::move(l_bytes)});
        Add(l_sName, kTypeTxi, gcc::kFlatPictureInfo);
    }
    // Emptied so that a later Read does not draw the same pictures again.
    m_textPictures.clear();
}
// ---- end pictures ----

void GuiContent::ReadNeeds(const std::filesystem::path& a_file, const std::string& a_sText,
                           std::vector<std::string>& r_errors)
{
    // The kinds are matched as written, in lower case only; the names that follow are compared
    // without regard to case.
    static const std::set<std::string> s_kinds = {"model", "layout", "font", "texture", "gff"};
    std::istringstream l_in(a_sText);
    std::string l_sLine;
    for (int l_nLine = 1; std::getline(l_in, l_sLine); ++l_nLine) {
        std::istringstream l_words(l_sLine);
        // The words keep their spelling for the messages; Check makes them lower case when it
        // looks them up.
        Need l_need{a_file.string(), l_nLine, {}};
        for (std::string l_sWord; l_words >> l_sWord;) {
            l_need.words.push_back(l_sWord);
        }
        if (l_need.words.empty() || l_need.words[0][0] == '#') {
            continue;
        }
        const bool l_bKind = s_kinds.count(l_need.words[0]) != 0;
        // Only a model may be followed by further words, its nodes or states; the other kinds take
        // exactly one name.
        if (!l_bKind || l_need.words.size() < 2 || (l_need.words[0] != "model" && l_need.words.size() != 2)) {
            r_errors.push_back(gcc::At(l_need.file, l_nLine,
                                       "a need is \"model <name> [<node or state> ...]\", \"layout <name>\", "
                                       "\"font <name>\", \"texture <name>\" or \"gff <name>\""));
            continue;
        }
        // Nothing is looked up yet: what a need names may be read later or come from elsewhere.
        m_needs.push_back(std::move(l_need));
    }
}

// Goes by a_lookup alone, which takes a lower-case name and a type and gives the resource's bytes
// or null. It changes nothing and reports everything missing instead of stopping at the first.
void GuiContent::Check(const Lookup& a_lookup, std::vector<std::string>& r_errors) const
{
    for (const Layout& r_layout : m_layouts) {
        // An outermost object hangs on no model, so the empty parent name switches its hook check
        // off.
        CheckObject(r_layout.tree, std::string(), a_lookup, r_errors);
    }
    for (const Need& r_need : m_needs) {
        const std::string& r_sKind = r_need.words[0];
        const std::string l_sName = gcc::Lower(r_need.words[1]);
        const auto l_missing = [&](const std::string& a_sWhat) {
            r_errors.push_back(gcc::At(r_need.file, r_need.line, "the GUI needs " + a_sWhat + ", which is not there"));
        };
        if (r_sKind == "layout" && a_lookup(l_sName, kTypeGui) == nullptr) {
            l_missing("the layout " + r_need.words[1]);
        } else if (r_sKind == "gff" && a_lookup(l_sName, kTypeGff) == nullptr) {
            l_missing("the GFF " + r_need.words[1]);
        } else if (r_sKind == "texture" && a_lookup(l_sName, kTypeTga) == nullptr) {
            l_missing("the picture " + r_need.words[1]);
        } else if (r_sKind == "font" && (a_lookup(l_sName, kTypeTga) == nullptr || a_lookup(l_sName, kTypeTxi) == nullptr)) {
            l_missing("the font " + r_need.words[1]);
        } else if (r_sKind == "model") {
            const std::string* l_pText = a_lookup(l_sName, kTypeMdl);
            if (l_pText == nullptr) {
                l_missing("the model " + r_need.words[1]);
                // Without the model's text its parts cannot be checked, so the missing model is
                // reported once and not again for each part.
                continue;
            }
            std::set<std::string> l_nodes;
            std::set<std::string> l_states;
            // Reads the names from the model's text, so the check works the same whether or not a
            // table of this folder made the model.
            TextModelNames(*l_pText, l_nodes, l_states);
            for (size_t i = 2; i < r_need.words.size(); ++i) {
                const std::string l_sPart = gcc::Lower(r_need.words[i]);
                // A part may be either a node or a state; the need does not say which it means.
                if (l_nodes.count(l_sPart) == 0 && l_states.count(l_sPart) == 0) {
                    l_missing("the node or state " + r_need.words[i] + " of the model " + r_need.words[1]);
                }
            }
        }
    }
}

// An object of a layout: its model must be there; a caption's font must be there; a label's hook
// must be a node of the model it hangs on; children hang on the model's "root".
void GuiContent::CheckObject(const GffTextNode& a_object, const std::string& a_sParentModel, const Lookup& a_lookup,
                             std::vector<std::string>& r_errors) const
{
    // The fields may come in any order, so a first pass finds the model and the child list and the
    // second looks at the hook. Children are visited last, when the model they hang on is known.
    std::string l_sModel;
    const GffTextNode* l_pChildren = nullptr;
    for (const GffTextNode& r_field : a_object.children) {
        if (r_field.label == "Obj_ResRef" && !r_field.value.empty()) {
            l_sModel = gcc::Lower(r_field.value);
            if (a_lookup(l_sModel, kTypeMdl) == nullptr) {
                r_errors.push_back(gcc::At(r_field.file, r_field.line, "the model " + r_field.value + " is not there"));
                // Cleared so that a missing model gives one error: with an empty name the checks
                // for "root" and for the children's hooks are skipped.
                l_sModel.clear();
            }
        } else if (r_field.label == "Obj_ChildList" && r_field.type == "LIST") {
            l_pChildren = &r_field;
        } else if (r_field.label == "Obj_Caption" && r_field.type == "STRUCT") {
            for (const GffTextNode& r_caption : r_field.children) {
                const std::string l_sFont = gcc::Lower(r_caption.value);
                // An empty font name is accepted; a given one needs its picture and its
                // information.
                if (r_caption.label == "LumString_Font" && !l_sFont.empty() &&
                    (a_lookup(l_sFont, kTypeTga) == nullptr || a_lookup(l_sFont, kTypeTxi) == nullptr)) {
                    r_errors.push_back(gcc::At(r_caption.file, r_caption.line, "the font " + r_caption.value + " is not there"));
                }
            }
        }
    }
    for (const GffTextNode& r_field : a_object.children) {
        // There is nothing to check without a hook or when the parent has no model that was found.
        if (r_field.label != "Obj_Parent_Hook" || r_field.value.empty() || a_sParentModel.empty()) {
            continue;
        }
        std::set<std::string> l_nodes;
        std::set<std::string> l_states;
        // The result is used without a null test because the parent's name is passed down only
        // after the same lookup found it.
        TextModelNames(*a_lookup(a_sParentModel, kTypeMdl), l_nodes, l_states);
        if (l_nodes.count(gcc::Lower(r_field.value)) == 0) {
            r_errors.push_back(gcc::At(r_field.file, r_field.line,
                                       "the hook " + r_field.value + " is no node of the model " + a_sParentModel));
        }
    }
    if (l_pChildren == nullptr) {
        return;
    }
    // The test for "root" applies only when there are children to hang on it; an empty list asks
    // nothing of the model.
    if (!l_sModel.empty() && !l_pChildren->children.empty()) {
        std::set<std::string> l_nodes;
        std::set<std::string> l_states;
        TextModelNames(*a_lookup(l_sModel, kTypeMdl), l_nodes, l_states);
        if (l_nodes.count("root") == 0) {
            r_errors.push_back(gcc::At(l_pChildren->file, l_pChildren->line,
                                       "the children hang on the node root, which the model " + l_sModel + " lacks"));
        }
    }
    for (const GffTextNode& r_child : l_pChildren->children) {
        // Each child gets this object's model as its parent, or an empty name if it has none, and
        // the check goes on down the tree.
        CheckObject(r_child, l_sModel, a_lookup, r_errors);
    }
}

}  // namespace qdv::demobuild

// The demo GUI content's own formats: a model line made a text model, a font file made a picture
// and its glyph boxes, and what each refuses.
#include "qddemobuild/guicontent.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qdv::demobuild {
namespace {

// Numbers written under a decimal-comma locale still read in the "C" form.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        // A null locale asks for the current setting without changing it. The result is copied at
        // once, since the next setlocale call may overwrite the string it points to.
        const char* l_pOld = std::setlocale(LC_ALL, nullptr);
        m_sOld = l_pOld != nullptr ? l_pOld : "C";
        // The locale is set for the whole process, so formatting and parsing that follow it would
        // write 0,69 for 0.69. If the system has no such locale, the call returns null and the old
        // one stays in force.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so later tests
    // don't inherit the comma.
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, m_sOld.c_str()); }

private:
    std::string m_sOld;
};

TEST(GuiModelLine, MakesAQuadNodesAndStatesInGuiUnitsWhateverTheLocale)
{
    DecimalCommaLocale l_locale;
    GuiModelLine l_model;
    std::string l_sError;
    // The line reads name, width, height, red, green, blue, and then words in the form
    // "key:value". The fraction in 4.5 is what a decimal comma would spoil on the way in, and the
    // positions below on the way out.
    ASSERT_TRUE(ParseGuiModelLine("QB_BUT67 67 64 52 84 220 at:2,2 node:icon@4.5,6,1 state:up state:down", l_model,
                                  l_sError))
        << l_sError;
    EXPECT_EQ(l_model.width, 67);
    EXPECT_EQ(l_model.colour[2], 220);
    ASSERT_EQ(l_model.nodes.size(), 1u);
    EXPECT_EQ(l_model.nodes[0].x, 4.5f);
    // One pixel is 0.01 model units: 2 + 67 = 69 gives 0.69 and 2 + 64 = 66 gives 0.66. The
    // picture name is the colour in hex, 52, 84, 220 being 34, 54, dc.
    const std::string l_sText = GuiModelText(l_model);
    // The quad from 2,2 to 69,66 pixels, in its colour's picture; the node at 4.5, 6 and 1 pixel up.
    EXPECT_NE(l_sText.find("bitmap gc_3454dc"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find("0.69 0.66 0"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find("position 0.045 0.06 0.01"), std::string::npos) << l_sText;
    std::set<std::string> l_nodes;
    std::set<std::string> l_states;
    // The names come back in lower case although the model text keeps the line's spelling, so the
    // expected names are lower case as well.
    TextModelNames(l_sText, l_nodes, l_states);
    EXPECT_TRUE(l_nodes.count("qb_but67") && l_nodes.count("qb_but67_face") && l_nodes.count("icon")) << l_sText;
    EXPECT_EQ(l_states, (std::set<std::string>{"up", "down"}));
}

TEST(GuiModelLine, AnUncheckedBoxShowsFainterThanACheckedOne)
{
    GuiModelLine l_model;
    std::string l_sError;
    ASSERT_TRUE(ParseGuiModelLine("BOX 20 20 176 140 64 state:checkedup state:uncheckedup", l_model, l_sError))
        << l_sError;
    const std::string l_sText = GuiModelText(l_model);
    // The leading "newanim " matters: "checkedup" alone is also found inside "uncheckedup".
    const size_t l_nChecked = l_sText.find("newanim checkedup");
    const size_t l_nUnchecked = l_sText.find("newanim uncheckedup");
    ASSERT_NE(l_nChecked, std::string::npos);
    ASSERT_NE(l_nUnchecked, std::string::npos);
    // Cuts out one animation, from its "newanim" to the next "doneanim". The second search starts
    // at the animation itself, so the end of an earlier one isn't taken.
    const std::string l_sCheckedAnim = l_sText.substr(l_nChecked, l_sText.find("doneanim", l_nChecked) - l_nChecked);
    const std::string l_sUncheckedAnim =
        l_sText.substr(l_nUnchecked, l_sText.find("doneanim", l_nUnchecked) - l_nUnchecked);
    // Each state sets the opacity: a state that left it out would keep the last one's.
    EXPECT_NE(l_sCheckedAnim.find("alphakey 1\n      0 1\n"), std::string::npos) << l_sCheckedAnim;
    // One key at time 0 holds the opacity for the whole state, here 0.55 against the 1 of the
    // checked box.
    EXPECT_NE(l_sUncheckedAnim.find("alphakey 1\n      0 0.55"), std::string::npos) << l_sUncheckedAnim;
}

// A control's plate wears a border whose edges show its state: raised at rest, sunk while pressed,
// a gold ring while pointed at, the border alone when disabled; each state sets every edge.
struct EdgeState {
    const char* state;
    // The expected opacities, kept as the text the model writes, "0" or "1", and compared as
    // strings.
    const char* face;
    const char* raised;
    const char* sunk;
    const char* ring;
};

void PrintTo(const EdgeState& a_state, std::ostream* r_pOut)
{
    *r_pOut << a_state.state;
}

class GuiModelBorder : public ::testing::TestWithParam<EdgeState> {};

TEST_P(GuiModelBorder, EachStateShowsItsEdges)
{
    GuiModelLine l_model;
    std::string l_sError;
    // Width 80, height 24 and a face of 137, 109, 49. The four states share this one model, and
    // the parameter picks which animation is examined.
    ASSERT_TRUE(ParseGuiModelLine("BTN 80 24 137 109 49 state:up state:down state:hilite state:disabled", l_model,
                                  l_sError))
        << l_sError;
    const std::string l_sText = GuiModelText(l_model);
    // At rest, before any state, the raised edges show and the others wait.
    EXPECT_NE(l_sText.find("node trimesh BTN_edge_t\n  parent BTN_face\n  bitmap gc_"), std::string::npos) << l_sText;
    // The ring has a fixed colour of its own, fa d6 60 or 250, 214, 96, and doesn't take the shade
    // of the face.
    EXPECT_NE(l_sText.find("node trimesh BTN_ring_t\n  parent BTN_face\n  bitmap gc_fad660\n"), std::string::npos);
    // The search for the opacity starts at the ring's node, so an "alpha 0" written earlier in the
    // model can't satisfy it.
    const size_t l_nRing = l_sText.find("node trimesh BTN_ring_t\n");
    EXPECT_NE(l_sText.find("  alpha 0\n", l_nRing), std::string::npos);
    // The state is followed by the model's name and a line end, which makes the match exact.
    const std::string l_sHead = std::string("newanim ") + GetParam().state + " BTN\n";
    const size_t l_nFrom = l_sText.find(l_sHead);
    ASSERT_NE(l_nFrom, std::string::npos) << l_sText;
    const std::string l_sAnim = l_sText.substr(l_nFrom, l_sText.find("doneanim", l_nFrom) - l_nFrom);
    // Gives the opacity that the animation sets on a node, as text, or "none" when the node or a
    // key after it isn't found. No row expects "none", so a missing node fails its check.
    const auto l_alpha = [&](const std::string& a_sNode) {
        const size_t l_nAt = l_sAnim.find("node trimesh " + a_sNode + "\n");
        const size_t l_nKey = l_sAnim.find("alphakey 1\n      0 ", l_nAt);
        return l_nAt == std::string::npos || l_nKey == std::string::npos
                   ? std::string("none")
                   : l_sAnim.substr(l_nKey + 19, l_sAnim.find('\n', l_nKey + 19) - l_nKey - 19);
    };
    EXPECT_EQ(l_alpha("BTN_face"), GetParam().face);
    // Top, left, bottom and right of three edge sets, with the face, make 13 nodes checked in a
    // state.
    for (const char* l_pSide : {"t", "l", "b", "r"}) {
        EXPECT_EQ(l_alpha(std::string("BTN_edge_") + l_pSide), GetParam().raised) << l_pSide;
        EXPECT_EQ(l_alpha(std::string("BTN_sunk_") + l_pSide), GetParam().sunk) << l_pSide;
        EXPECT_EQ(l_alpha(std::string("BTN_ring_") + l_pSide), GetParam().ring) << l_pSide;
    }
}

// The columns are state, face, raised, sunk and ring. "down" swaps raised and sunk, "hilite" adds
// the ring to the resting look, and "disabled" takes the face away but keeps the raised edges.
INSTANTIATE_TEST_SUITE_P(States, GuiModelBorder,
                         ::testing::Values(EdgeState{"up", "1", "1", "0", "0"}, EdgeState{"down", "1", "0", "1", "0"},
                                           EdgeState{"hilite", "1", "1", "0", "1"},
                                           EdgeState{"disabled", "0", "1", "0", "0"}),
                         [](const ::testing::TestParamInfo<EdgeState>& a_info) { return std::string(a_info.param.state); });

TEST(GuiModelLine, AFrameOfNodesHasNoQuad)
{
    GuiModelLine l_model;
    std::string l_sError;
    // A width and height of 0 ask for no quad. The colour must still be given, so three more zeros
    // follow.
    ASSERT_TRUE(ParseGuiModelLine("PNL_ACTIONQUEUE 0 0 0 0 0 node:root@0,0", l_model, l_sError)) << l_sError;
    EXPECT_EQ(GuiModelText(l_model).find("trimesh"), std::string::npos);
}

TEST(GuiModelLine, AnIconFrameWearsThePlaceholderItsIconReplaces)
{
    GuiModelLine l_model;
    std::string l_sError;
    // The word "picture:" takes the place of the picture made from the colour, which is why no
    // name beginning with "gc_" may appear, although the line still gives 200, 200, 60.
    ASSERT_TRUE(ParseGuiModelLine("GUI_ICON_1X1L 30 30 200 200 60 picture:gui_replace01 node:icon@0,0,3", l_model,
                                  l_sError))
        << l_sError;
    const std::string l_sText = GuiModelText(l_model);
    EXPECT_NE(l_sText.find("bitmap gui_replace01\n"), std::string::npos) << l_sText;
    EXPECT_EQ(l_sText.find("gc_"), std::string::npos) << l_sText;
}

TEST(GuiModelLine, AFaceBelowANodeMovesWithIt)
{
    GuiModelLine l_model;
    std::string l_sError;
    // "face:root" hangs the quad below the node, so "at:" counts from the node and not from the
    // model: -20 pixels is -0.2 and -1 is -0.01.
    ASSERT_TRUE(ParseGuiModelLine("PNL_BUBBLE1_100 100 20 40 44 64 node:root@0,0,1 face:root at:0,-20,-1", l_model,
                                  l_sError))
        << l_sError;
    const std::string l_sText = GuiModelText(l_model);
    const size_t l_nRoot = l_sText.find("node dummy root\n");
    const size_t l_nFace = l_sText.find("node trimesh PNL_BUBBLE1_100_face\n  parent root\n");
    ASSERT_NE(l_nFace, std::string::npos) << l_sText;
    // A root that wasn't found would be npos, the largest size_t, and so fail this comparison too.
    EXPECT_LT(l_nRoot, l_nFace) << "the parent comes first";
    // Down from the node by its height, a pixel behind what hangs on the node.
    EXPECT_NE(l_sText.find("0 -0.2 -0.01"), std::string::npos) << l_sText;
}

TEST(GuiModelLine, AnAlphaBelowOneMakesTheQuadSeeThrough)
{
    GuiModelLine l_model;
    std::string l_sError;
    ASSERT_TRUE(ParseGuiModelLine("EDIT_CHAT 720 100 171 94 17 alpha:0.85", l_model, l_sError)) << l_sError;
    EXPECT_NE(GuiModelText(l_model).find("selfillumcolor 1 1 1\n  alpha 0.85\n"), std::string::npos);
    // An opaque quad says nothing of its alpha.
    ASSERT_TRUE(ParseGuiModelLine("EDIT_CHAT 720 100 171 94 17", l_model, l_sError)) << l_sError;
    // The second parse goes into the same l_model, so this also shows that the earlier 0.85
    // doesn't survive it. The line has no states, whose "alphakey" would match the search as well.
    EXPECT_EQ(GuiModelText(l_model).find("alpha"), std::string::npos);
}

TEST(GuiModelLine, AQuadGivenItsPicturesTexelsShowsTheMiddleAtOneTexelAPixel)
{
    GuiModelLine l_model;
    std::string l_sError;
    ASSERT_TRUE(ParseGuiModelLine("CTL_TAB 80 24 70 100 80 picture:gui_tab texels:128,32", l_model, l_sError))
        << l_sError;
    // The spare texels are shared equally by both sides: (128 - 80) / 2 = 24 and 24 / 128 = 0.1875
    // across, (32 - 24) / 2 = 4 and 4 / 32 = 0.125 up. The far corners are 104 / 128 = 0.8125 and
    // 28 / 32 = 0.875.
    const std::string l_sText = GuiModelText(l_model);
    // Texels 24 to 104 across, 4 to 28 up: the quad's corners, lower left first, anticlockwise.
    EXPECT_NE(l_sText.find("tverts 4\n    0.1875 0.125 0\n    0.8125 0.125 0\n    0.8125 0.875 0\n    0.1875 0.875 0\n"),
              std::string::npos)
        << l_sText;
    // Without the texels the picture covers the quad.
    ASSERT_TRUE(ParseGuiModelLine("CTL_TAB 80 24 70 100 80 picture:gui_tab", l_model, l_sError)) << l_sError;
    // The corners run from 0 to 1 again, so the texel size of the line parsed before is gone from
    // l_model.
    EXPECT_NE(GuiModelText(l_model).find("tverts 4\n    0 0 0\n    1 0 0\n    1 1 0\n    0 1 0\n"), std::string::npos);
}

// A bad line and a piece of the error it must give. The name becomes part of the test's name, so
// it has to be unique and made of letters, digits or underscores.
struct RefusedModelLine {
    const char* name;
    const char* line;
    const char* reason;
};

void PrintTo(const RefusedModelLine& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class GuiModelLineRefused : public ::testing::TestWithParam<RefusedModelLine> {};

TEST_P(GuiModelLineRefused, SaysWhy)
{
    GuiModelLine l_model;
    std::string l_sError;
    EXPECT_FALSE(ParseGuiModelLine(GetParam().line, l_model, l_sError));
    // The reason may stand anywhere in the message. The parser is handed a line without its file
    // or number, so there is no place to compare here.
    EXPECT_NE(l_sError.find(GetParam().reason), std::string::npos) << l_sError;
}

// Names are compared without regard to case: "pnl_x" clashes with PNL_X and "UP" with "up". Limits
// are passed by one: width 4097, and a name of 4 + 13 = 17 characters. A decimal comma splits a
// number in two, so "1,5,2,0" reads as four numbers, more than a node takes. A slider is a length
// and the thumb's three colour numbers; SliderTwice has no nodes at all, so the repeat must be
// noticed before the missing nodes are.
INSTANTIATE_TEST_SUITE_P(
    Lines, GuiModelLineRefused,
    ::testing::Values(RefusedModelLine{"NoColour", "PNL_X 10 10 1 2", "a GUI model is"},
                      RefusedModelLine{"TooWide", "PNL_X 4097 10 1 2 3", "a GUI model is"},
                      RefusedModelLine{"NameTooLong", "PNL_ABCDEFGHIJKLM 1 1 1 2 3", "at most 16 letters"},
                      RefusedModelLine{"NameWithAPath", "../pnl 1 1 1 2 3", "at most 16 letters"},
                      RefusedModelLine{"UnknownWord", "PNL_X 1 1 1 2 3 hook:a@1,2", "is no \"at:\""},
                      RefusedModelLine{"NodeNamedAsTheModel", "PNL_X 1 1 1 2 3 node:pnl_x@0,0", "there already"},
                      RefusedModelLine{"NodeNamedAsTheQuad", "PNL_X 1 1 1 2 3 node:PNL_X_face@0,0", "there already"},
                      RefusedModelLine{"StateTwice", "PNL_X 1 1 1 2 3 state:up state:UP", "the state UP"},
                      RefusedModelLine{"CommaDecimal", "PNL_X 1 1 1 2 3 node:a@1,5,2,0", "a node is"},
                      RefusedModelLine{"NodeFarAway", "PNL_X 1 1 1 2 3 node:a@1e9,0", "a node is"},
                      RefusedModelLine{"PlacedTwice", "PNL_X 1 1 1 2 3 at:0,0 at:1,1", "placed once"},
                      RefusedModelLine{"TwoPictures", "PNL_X 1 1 1 2 3 picture:a picture:b", "one picture"},
                      RefusedModelLine{"PictureWithAPath", "PNL_X 1 1 1 2 3 picture:../a", "one picture"},
                      RefusedModelLine{"FaceBelowNoNode", "PNL_X 1 1 1 2 3 node:a@0,0 face:root", "no node of the line"},
                      RefusedModelLine{"FaceBelowTwoNodes", "PNL_X 1 1 1 2 3 node:a@0,0 face:a face:a", "one node"},
                      RefusedModelLine{"AlphaAboveOne", "PNL_X 1 1 1 2 3 alpha:1.5", "opacity is given once"},
                      RefusedModelLine{"AlphaTwice", "PNL_X 1 1 1 2 3 alpha:0.5 alpha:0.5", "opacity is given once"},
                      RefusedModelLine{"AlphaWithAComma", "PNL_X 1 1 1 2 3 alpha:0,5", "opacity is given once"},
                      RefusedModelLine{"TexelsWithoutPicture", "PNL_X 8 8 1 2 3 texels:16,16", "which \"picture:\" names"},
                      RefusedModelLine{"TexelsBelowTheQuad", "PNL_X 80 24 1 2 3 picture:a texels:64,32", "at least as large"},
                      RefusedModelLine{"TexelsTwice", "PNL_X 8 8 1 2 3 picture:a texels:8,8 texels:8,8", "given once"},
                      RefusedModelLine{"TexelsWithoutHeight", "PNL_X 8 8 1 2 3 picture:a texels:8", "given once"},
                      RefusedModelLine{"SliderWithoutItsNodes", "SB_X 8 8 1 2 3 node:min@0,0 slider:90,1,2,3", "names the node max"},
                      RefusedModelLine{"SliderWithoutThumbColour", "SB_X 8 8 1 2 3 slider:90,1,2", "a slider is given once"},
                      RefusedModelLine{"SliderTooShort", "SB_X 8 8 1 2 3 slider:3,1,2,3", "a slider is given once"},
                      RefusedModelLine{"SliderTwice", "SB_X 8 8 1 2 3 slider:90,1,2,3 slider:90,1,2,3", "given once"},
                      RefusedModelLine{"SliderOfNoWidth",
                                       "SB_X 0 8 1 2 3 node:min@0,0 node:max@0,-3 node:thumb@0,0 slider:90,1,2,3",
                                       "a track of a width"}),
    [](const ::testing::TestParamInfo<RefusedModelLine>& a_info) { return a_info.param.name; });

// Two names for one font, a cell 2 wide and 3 high, "#" for a drawn texel and "." for an empty
// one. The A looks different when mirrored or turned upside down, so a mistake in either direction
// shows in the tests that draw it.
const char* const kTwoGlyphFont =
    "names fnt_a fnt_b\n"
    "cell 2 3\n"
    "glyph A\n"
    "#.\n"
    ".#\n"
    "##\n"
    "glyph space\n"
    "..\n"
    "..\n"
    "..\n";

TEST(GuiFont, DrawsItsGlyphsWhiteOnSeeThroughAndListsTheirBoxes)
{
    GuiFont l_font;
    std::string l_sError;
    ASSERT_TRUE(ParseFont(kTwoGlyphFont, "two.font", l_font, l_sError)) << l_sError;
    EXPECT_EQ(l_font.names, (std::vector<std::string>{"fnt_a", "fnt_b"}));
    const std::string l_sPicture = GuiFontPicture(l_font);
    // 16 cells of 3 texels a row make 48, six rows of 4 make 24: 64 x 32.
    ASSERT_GE(l_sPicture.size(), 18u);
    // A TGA header is 18 bytes, with width and height as two bytes each, low byte first, from byte
    // 12. The casts matter because a char may be signed, and a byte above 127 would then turn
    // negative.
    const int l_nWidth = static_cast<uint8_t>(l_sPicture[12]) | (static_cast<uint8_t>(l_sPicture[13]) << 8);
    const int l_nHeight = static_cast<uint8_t>(l_sPicture[14]) | (static_cast<uint8_t>(l_sPicture[15]) << 8);
    ASSERT_EQ(l_nWidth, 64);
    ASSERT_EQ(l_nHeight, 32);
    ASSERT_EQ(l_sPicture.size(), 18u + 64u * 32u * 4u);
    // Rows from the bottom; 'A' is glyph 33: column 1, row 2 of the cells, its top at texel row 8.
    const auto l_alpha = [&](int a_nX, int a_nYFromTop) {
        // Texels are four bytes, alpha last, and the bottom row comes first. For (3, 8) that is
        // row 31 - 8 = 23, texel 23 x 64 + 3 = 1475, byte 18 + 5900 = 5918, and alpha at 5921.
        const size_t l_nAt = 18 + (static_cast<size_t>(l_nHeight - 1 - a_nYFromTop) * 64 + a_nX) * 4;
        return static_cast<uint8_t>(l_sPicture[l_nAt + 3]);
    };
    // A is character 65, and 65 - 32 = 33 = 2 x 16 + 1. With cells 3 apart across and 4 apart
    // down, its corner is at x = 3, y = 8.
    EXPECT_EQ(l_alpha(3, 8), 255) << "the top left texel of A";
    EXPECT_EQ(l_alpha(4, 8), 0) << "the top right texel of A is empty";
    EXPECT_EQ(l_alpha(4, 10), 255);
    EXPECT_EQ(l_alpha(0, 0), 0) << "the space draws nothing";
    const std::string l_sInfo = GuiFontInfo(l_font);
    // The count stays 128 although the font draws two glyphs.
    EXPECT_NE(l_sInfo.find("numchars 128\n"), std::string::npos) << l_sInfo;
    // Three texels of cell height at 0.01 units a texel.
    EXPECT_NE(l_sInfo.find("fontheight 0.03\n"), std::string::npos) << l_sInfo;
}

struct RefusedFont {
    const char* name;
    const char* text;
    const char* reason;
};

void PrintTo(const RefusedFont& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class GuiFontRefused : public ::testing::TestWithParam<RefusedFont> {};

TEST_P(GuiFontRefused, AtItsLine)
{
    GuiFont l_font;
    std::string l_sError;
    EXPECT_FALSE(ParseFont(GetParam().text, "bad.font", l_font, l_sError));
    // The message must begin with the file name passed to ParseFont; some rows also fix the line
    // number through their reason.
    EXPECT_EQ(l_sError.rfind("bad.font:", 0), 0u) << l_sError;
    EXPECT_NE(l_sError.find(GetParam().reason), std::string::npos) << l_sError;
}

// A glyph with too few rows is reported at its "glyph" line, 3, while a row too wide is reported
// at the row itself, 4. The byte 7f is the first after the printable ASCII characters, and "f" and
// "F" count as one name.
INSTANTIATE_TEST_SUITE_P(
    Files, GuiFontRefused,
    ::testing::Values(RefusedFont{"NoNames", "cell 2 2\n", "its names and its cell"},
                      RefusedFont{"GlyphBeforeCell", "names f\nglyph A\n", "bad.font:2: the cell comes before"},
                      RefusedFont{"CutGlyph", "names f\ncell 2 2\nglyph A\n#.\n", "bad.font:3: the glyph has fewer"},
                      RefusedFont{"WideRow", "names f\ncell 2 2\nglyph A\n#..\n", "bad.font:4: a glyph row is 2"},
                      RefusedFont{"NotPrintable", "names f\ncell 2 2\nglyph \x7f\n", "printable ASCII"},
                      RefusedFont{"HugeCell", "names f\ncell 2 99\n", "2 to 16 texels"},
                      RefusedFont{"NameTwice", "names f F\n", "named twice"}),
    [](const ::testing::TestParamInfo<RefusedFont>& a_info) { return a_info.param.name; });

// ---- pictures ----
TEST(GuiPictureLine, MakesAnOpaquePictureOfItsSizeAndColour)
{
    GuiPictureLine l_picture;
    std::string l_sError;
    // The line is name, width, height, red, green, blue. The file stores the colour the other way
    // round, so 200, 40, 30 becomes 1e 28 c8, with ff for opaque after it.
    ASSERT_TRUE(ParseGuiPictureLine("gui_chrsht_str 4 2 200 40 30", l_picture, l_sError)) << l_sError;
    const std::string l_sBytes = GuiPicture(l_picture);
    ASSERT_EQ(l_sBytes.size(), 18u + 4u * 2u * 4u);
    EXPECT_EQ(static_cast<uint8_t>(l_sBytes[12]), 4);
    EXPECT_EQ(static_cast<uint8_t>(l_sBytes[14]), 2);
    // Blue, green, red, alpha.
    EXPECT_EQ(l_sBytes.substr(18, 4), std::string("\x1e\x28\xc8\xff"));
    // The last texel is compared as well as the first, so a fill that stopped early would fail.
    EXPECT_EQ(l_sBytes.substr(l_sBytes.size() - 4), std::string("\x1e\x28\xc8\xff"));
}

// A layered picture: the reader's header (its width and height at bytes 16 and 20), then a shade
// and the layer a texel.
TEST(GuiPictureLine, MakesALayeredPictureInItsLayerAtTheShadeOfItsGrey)
{
    GuiPictureLine l_picture;
    std::string l_sError;
    ASSERT_TRUE(ParseGuiPictureLine("ipm_chest001 2 4 90 120 150 layer:6", l_picture, l_sError)) << l_sError;
    const std::string l_sBytes = GuiLayeredPicture(l_picture);
    // A 24 byte header and two bytes a texel: 24 + 2 x 4 x 2 = 40.
    ASSERT_EQ(l_sBytes.size(), 24u + 2u * 4u * 2u);
    EXPECT_EQ(l_sBytes.substr(0, 8), "PLT V1  ");
    EXPECT_EQ(static_cast<uint8_t>(l_sBytes[16]), 2);
    EXPECT_EQ(static_cast<uint8_t>(l_sBytes[20]), 4);
    // The mean of 90, 120 and 150 is 120, or 78 in hex, and the second byte is the layer, 6.
    EXPECT_EQ(l_sBytes.substr(24, 2), std::string("\x78\x06"));
    EXPECT_EQ(l_sBytes.substr(l_sBytes.size() - 2), std::string("\x78\x06"));
}

// These rows carry no reason: the test asks that the line is refused and that some error is given.
struct RefusedPictureLine {
    const char* name;
    const char* line;
};

void PrintTo(const RefusedPictureLine& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class GuiPictureLineRefused : public ::testing::TestWithParam<RefusedPictureLine> {};

TEST_P(GuiPictureLineRefused, SaysWhy)
{
    GuiPictureLine l_picture;
    std::string l_sError;
    EXPECT_FALSE(ParseGuiPictureLine(GetParam().line, l_picture, l_sError));
    EXPECT_FALSE(l_sError.empty());
}

// Sizes must be powers of two, so 24 fails, and 512 is one but too large. "font:" and "text:" are
// accepted just as a pair, a layer ends at 9, and a layered picture takes no word.
INSTANTIATE_TEST_SUITE_P(
    Lines, GuiPictureLineRefused,
    ::testing::Values(RefusedPictureLine{"NotAPowerOfTwo", "pic 24 32 1 2 3"}, RefusedPictureLine{"Empty", "pic 0 32 1 2 3"},
                      RefusedPictureLine{"TooLarge", "pic 512 32 1 2 3"}, RefusedPictureLine{"ColourPast255", "pic 8 8 1 2 256"},
                      RefusedPictureLine{"MissingColour", "pic 8 8 1 2"}, RefusedPictureLine{"WordAfter", "pic 8 8 1 2 3 x"},
                      RefusedPictureLine{"LongName", "a_picture_name_too_long 8 8 1 2 3"},
                      RefusedPictureLine{"WordWithoutFont", "pic 8 8 1 2 3 text:Feats"},
                      RefusedPictureLine{"FontWithoutWord", "pic 8 8 1 2 3 font:fnt_a"},
                      RefusedPictureLine{"TwoWords", "pic 8 8 1 2 3 font:fnt_a text:A text:B"},
                      RefusedPictureLine{"EmptyWord", "pic 8 8 1 2 3 font:fnt_a text:"},
                      RefusedPictureLine{"LayerPast9", "pic 8 8 1 2 3 layer:10"},
                      RefusedPictureLine{"TwoLayers", "pic 8 8 1 2 3 layer:1 layer:2"},
                      RefusedPictureLine{"LayeredWithWord", "pic 8 8 1 2 3 font:fnt_a text:A layer:1"}),
    [](const ::testing::TestParamInfo<RefusedPictureLine>& a_info) { return a_info.param.name; });
TEST(GuiPictureLine, DrawsItsWordWhiteInTheMiddleAtTheFontsScale)
{
    GuiFont l_font;
    std::string l_sError;
    ASSERT_TRUE(ParseFont(kTwoGlyphFont, "two.font", l_font, l_sError)) << l_sError;
    GuiPictureLine l_picture;
    ASSERT_TRUE(ParseGuiPictureLine("gui_tab 16 8 10 20 30 font:fnt_a text:AA", l_picture, l_sError)) << l_sError;
    // Parsing merely records the font's name. The caller brings the font itself, as the call to
    // GuiPictureWithText below does.
    EXPECT_EQ(l_picture.font, "fnt_a");
    EXPECT_EQ(l_picture.text, "AA");
    // The font text gives no scale, so it is set by hand; at 2 each texel of a glyph becomes a
    // block of 2 x 2.
    l_font.scale = 2;
    std::string l_sBytes;
    ASSERT_TRUE(GuiPictureWithText(l_picture, l_font, l_sBytes, l_sError)) << l_sError;
    ASSERT_EQ(l_sBytes.size(), 18u + 16u * 8u * 4u);
    // The word is (2 glyphs x 3 - 1) x 2 = 10 texels wide and 6 high: columns 3 to 12, rows 1 to 6
    // from the top. Each glyph "#." ".#" "##" in 2 x 2 blocks, the second glyph 6 texels on.
    const auto l_white = [&](int a_nX, int a_nRowFromTop) {
        // Rows are stored from the bottom, hence 7 - row for a height of 8. Column 3 of row 1 is
        // texel 6 x 16 + 3 = 99, at byte 18 + 396 = 414.
        const size_t l_nAt = 18u + (static_cast<size_t>(7 - a_nRowFromTop) * 16u + static_cast<size_t>(a_nX)) * 4u;
        return l_sBytes.substr(l_nAt, 4) == std::string("\xff\xff\xff\xff", 4);
    };
    // The picture as it should look, top row first. The margins are (16 - 10) / 2 = 3 columns and
    // (8 - 6) / 2 = 1 row.
    const char* const l_apRows[8] = {"................", "...##....##.....", "...##....##.....", ".....##....##...",
                                     ".....##....##...", "...####..####...", "...####..####...", "................"};
    // All 128 texels are compared, so a white one outside the word fails as surely as a missing
    // one inside it.
    for (int l_nRow = 0; l_nRow < 8; ++l_nRow) {
        for (int l_nX = 0; l_nX < 16; ++l_nX) {
            EXPECT_EQ(l_white(l_nX, l_nRow), l_apRows[l_nRow][l_nX] == '#') << "texel " << l_nX << ", row " << l_nRow;
        }
    }
    // The rest keeps the colour: blue, green, red, opaque.
    EXPECT_EQ(l_sBytes.substr(18, 4), std::string("\x1e\x14\x0a\xff"));
}

TEST(GuiPictureLine, AWordTooWideOrWithAGlyphTheFontLacksIsRefused)
{
    GuiFont l_font;
    std::string l_sError;
    ASSERT_TRUE(ParseFont(kTwoGlyphFont, "two.font", l_font, l_sError)) << l_sError;
    GuiPictureLine l_picture;
    std::string l_sBytes;
    // The line parses, because its word can't be measured without the font. Drawing refuses it: 2
    // x 3 - 1 = 5 texels across don't fit into 4.
    ASSERT_TRUE(ParseGuiPictureLine("gui_tab 4 4 10 20 30 font:fnt_a text:AA", l_picture, l_sError)) << l_sError;
    EXPECT_FALSE(GuiPictureWithText(l_picture, l_font, l_sBytes, l_sError));
    EXPECT_NE(l_sError.find("5 x 3 texels, more than the picture's 4 x 4"), std::string::npos) << l_sError;
    // At 16 texels there is room for the word, which leaves the missing B as the reason.
    ASSERT_TRUE(ParseGuiPictureLine("gui_tab 16 4 10 20 30 font:fnt_a text:AB", l_picture, l_sError)) << l_sError;
    EXPECT_FALSE(GuiPictureWithText(l_picture, l_font, l_sBytes, l_sError));
    EXPECT_NE(l_sError.find("no glyph B"), std::string::npos) << l_sError;
}

TEST(GuiPictureLine, WordsAreDrawnInAFontOfAnyFolderAndMustStandOutAsCaptionsDo)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path l_folder =
        std::filesystem::temp_directory_path() / ("qdv_wordpictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(l_folder / "a");
    std::filesystem::create_directories(l_folder / "z");
    {
        // The pictures come before the font in the folders' order.
        std::ofstream l_out(l_folder / "a" / "tabs.pictures");
        l_out << "# a dark tab, a light one, one in a font nobody drew\n"
                 "gui_tab_dark 8 4 40 70 55 font:fnt_b text:A\n"
                 "gui_tab_light 8 4 176 140 64 font:fnt_b text:A\n"
                 "gui_tab_lost 8 4 40 70 55 font:fnt_none text:A\n";
        // Both streams close at the end of this block, which puts their text on disk before Read
        // opens the files.
        std::ofstream l_font(l_folder / "z" / "two.font");
        l_font << kTwoGlyphFont;
    }
    GuiContent l_content;
    std::vector<std::string> l_errors;
    l_content.Read(l_folder, {}, GuiContent::ModelLoads(), l_errors);
    // Removed before the first ASSERT, so a failing check doesn't leave the folder behind.
    std::filesystem::remove_all(l_folder);
    ASSERT_EQ(l_errors.size(), 2u) << (l_errors.empty() ? std::string() : l_errors.front());
    EXPECT_NE(l_errors[0].find("tabs.pictures:3:"), std::string::npos) << l_errors[0];
    EXPECT_NE(l_errors[0].find("3.15:1"), std::string::npos) << l_errors[0];
    EXPECT_NE(l_errors[1].find("tabs.pictures:4: no font is named fnt_none"), std::string::npos) << l_errors[1];
    const auto& r_resources = l_content.Resources();
    // Name and type are both needed, since the picture and its TXI share the name gui_tab_dark.
    const auto l_dark = std::find_if(r_resources.begin(), r_resources.end(), [](const GuiBaseResource& r_resource) {
        return r_resource.name == "gui_tab_dark" && r_resource.type == GuiContent::kTypeTga;
    });
    ASSERT_NE(l_dark, r_resources.end());
    // The glyph's first row "#." is the picture's top row (3 of 4 rows from the bottom), drawn at
    // column 3.
    const size_t l_nAt = 18u + (3u * 8u + 3u) * 4u;
    // The word is 2 texels wide in 8, so it starts at (8 - 2) / 2 = 3. The byte is 18 + 27 x 4 =
    // 126.
    EXPECT_EQ(l_dark->bytes.substr(l_nAt, 4), std::string("\xff\xff\xff\xff", 4));
    EXPECT_TRUE(std::any_of(r_resources.begin(), r_resources.end(), [](const GuiBaseResource& r_resource) {
        return r_resource.name == "gui_tab_dark" && r_resource.type == GuiContent::kTypeTxi;
    }));
}
// ---- end pictures ----

// ---- caption contrast ----

struct ContrastCase {
    // Two colours as red, green, blue, and the contrast expected between them, rounded to two
    // decimals.
    const char* name;
    std::array<uint8_t, 3> first;
    std::array<uint8_t, 3> second;
    double ratio;
};

void PrintTo(const ContrastCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class CaptionContrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(CaptionContrast, IsTheRatioOfTheRelativeLuminancesEitherWayRound)
{
    const ContrastCase& r_case = GetParam();
    // The tolerance covers that rounding. The call is repeated with the colours swapped because
    // the lighter one goes on top of the fraction whichever comes first.
    EXPECT_NEAR(ContrastRatio(r_case.first, r_case.second), r_case.ratio, 0.01);
    EXPECT_NEAR(ContrastRatio(r_case.second, r_case.first), r_case.ratio, 0.01);
}

// The ends of the scale are here: white on black is 1.05 / 0.05 = 21, and a colour on itself is 1.
INSTANTIATE_TEST_SUITE_P(
    Colours, CaptionContrast,
    ::testing::Values(ContrastCase{"WhiteOnBlack", {255, 255, 255}, {0, 0, 0}, 21.0},
                      ContrastCase{"WhiteOnBrass", {255, 255, 255}, {176, 140, 64}, 3.15},
                      ContrastCase{"WhiteOnMidGrey", {255, 255, 255}, {118, 118, 118}, 4.54},
                      ContrastCase{"SameColour", {90, 40, 10}, {90, 40, 10}, 1.0}),
    [](const ::testing::TestParamInfo<ContrastCase>& a_info) { return std::string(a_info.param.name); });

TEST(CaptionContrast, AModelThatCarriesACaptionOnAFaceTooLightForWhiteIsAFaultAtItsLine)
{
    const std::filesystem::path l_folder =
        std::filesystem::temp_directory_path() / ("qdv_contrast_" + std::to_string(::getpid()));
    std::filesystem::create_directories(l_folder);
    {
        std::ofstream l_out(l_folder / "buttons.models");
        l_out << "# a light button with its caption node, one without, a dark one with a text box\n"
                 "LIGHT_BTN 100 20 176 140 64 node:text@50,10,1 state:up\n"
                 "LIGHT_PLATE 100 20 176 140 64 node:root@0,0\n"
                 "DARK_BTN 100 20 96 72 30 node:text0@4,18,1 node:text1@96,2,1\n"
                 "LIGHT_FRAME 0 0 255 255 255 node:text@0,0,1\n"
                 "LIGHT_BUBBLE 100 20 176 140 64 node:root@0,0,1 face:root at:0,-20\n";
    }
    GuiContent l_content;
    std::vector<std::string> l_errors;
    l_content.Read(l_folder, {}, GuiContent::ModelLoads(), l_errors);
    std::filesystem::remove_all(l_folder);
    ASSERT_EQ(l_errors.size(), 2u) << (l_errors.empty() ? std::string() : l_errors.back());
    // The faults come in the order of the file's lines. The ratio is that of white on 176, 140,
    // 64, the same pair as the WhiteOnBrass row.
    EXPECT_NE(l_errors[0].find("buttons.models:2:"), std::string::npos) << l_errors[0];
    EXPECT_NE(l_errors[0].find("LIGHT_BTN"), std::string::npos) << l_errors[0];
    EXPECT_NE(l_errors[0].find("3.15:1"), std::string::npos) << l_errors[0];
    // A text bubble's plate: its text hangs on "root", on the face.
    EXPECT_NE(l_errors[1].find("buttons.models:6:"), std::string::npos) << l_errors[1];
    // LIGHT_PLATE has a node "root" too but passes: it lacks the "face:root" that puts this plate
    // under its node.
    EXPECT_NE(l_errors[1].find("LIGHT_BUBBLE"), std::string::npos) << l_errors[1];
}

}  // namespace
}  // namespace qdv::demobuild

// Layout files: the tag table (case, long tags, declared counts that lie), binding controls,
// the captions of static labels and texts on models, the missing file, and hostile trees.
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>
#include <optional>
#include <string>
#include <vector>

#include "guilayoutfixture.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guilayout.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace guilayout_test {

using qdv::test::GuiLayout;
using qdv::test::GuiLayoutObject;

// The line of a text object, as text.
std::string LineOf(StringGob* a_pText, int32_t a_nLine = 0)
{
    // A null text yields a visible marker, so a comparison fails with a message instead of a
    // crash.
    return a_pText != nullptr ? std::string(a_pText->GetLineText(a_nLine)) : std::string("<null>");
}

// The text objects a panel's layout left hanging in its layer's scene.
std::vector<StringGob*> TextsInScene(CPanel& a_panel)
{
    std::vector<StringGob*> l_texts;
    // Without a layer there is no scene to search, and the result is empty.
    if (a_panel.GetLayer() == nullptr) {
        return l_texts;
    }
    const List<Gob*>& r_objects = a_panel.GetLayer()->m_pScene->GetObjects();
    for (int32_t i = 0; i < r_objects.Num(); ++i) {
        // AsStringGob gives null for the models and other objects of the scene, which are left
        // out.
        if (StringGob* l_pText = r_objects[i]->AsStringGob()) {
            l_texts.push_back(l_pText);
        }
    }
    return l_texts;
}

TEST(GuiLayoutTable, HashesTheFirstSixteenLowerCasedCharacters)
{
    EXPECT_EQ(CGuiLayoutTable::HashTag("OkButton"), CGuiLayoutTable::HashTag("okbutton"));
    // Both tags share the sixteen characters a to p; what follows does not enter the hash. Equal
    // hashes therefore do not prove equal tags, and a lookup must compare the whole text as well.
    EXPECT_EQ(CGuiLayoutTable::HashTag("abcdefghijklmnopFIRST"), CGuiLayoutTable::HashTag("ABCDEFGHIJKLMNOPsecond"));
    // Here the difference is in the sixteenth character, the last one that counts.
    EXPECT_NE(CGuiLayoutTable::HashTag("abcdefghijklmnoX"), CGuiLayoutTable::HashTag("abcdefghijklmnoY"));
    // The standard reflected CRC-32 without its final complement, from 0.
    EXPECT_EQ(CGuiLayoutTable::HashTag(""), 0u);
}

struct CapacityCase {
    const char* m_pName;
    // Wider than 32 bits, so that one and a half times a huge count can be worked out without
    // overflow.
    int64_t m_nDeclared;
    int32_t m_nCapacity;
};

void PrintTo(const CapacityCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiLayoutCapacity : public ::testing::TestWithParam<CapacityCase> {};

// 200 gives 300, and 1 gives 1.5, cut down to 1. Zero and negative counts are raised to 1, and
// 2147483647 is held at kMaxEntries.
TEST_P(GuiLayoutCapacity, IsTheDeclaredCountAndAHalfWithinItsBounds)
{
    EXPECT_EQ(CGuiLayoutTable::CapacityFor(GetParam().m_nDeclared), GetParam().m_nCapacity);
}

INSTANTIATE_TEST_SUITE_P(Declared, GuiLayoutCapacity,
                         ::testing::Values(CapacityCase{"Default", 200, 300}, CapacityCase{"Zero", 0, 1},
                                           CapacityCase{"One", 1, 1}, CapacityCase{"Negative", -5, 1},
                                           CapacityCase{"Huge", 2147483647, CGuiLayoutTable::kMaxEntries}),
                         [](const ::testing::TestParamInfo<CapacityCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST(GuiLayoutTable, GrowsPastItsCapacityAndStillFindsEveryTag)
{
    // Starting with a capacity of 1 forces the table to grow while it is being filled, so entries
    // have to survive being moved to a larger one.
    CGuiLayoutTable l_table(1);
    for (int i = 0; i < 100; ++i) {
        CGuiLayoutEntry* l_pEntry = l_table.Insert(CTavString(("Tag" + std::to_string(i)).c_str()));
        ASSERT_NE(l_pEntry, nullptr);
        // Marks each entry with its number, so the search below can tell that it found the right
        // entry and not just some entry.
        l_pEntry->m_gffStruct.m_nIndex = static_cast<uint32_t>(i);
    }
    // The count must stay strictly below the capacity: in a full table the search for a missing
    // tag would meet no free slot to stop at.
    EXPECT_GT(l_table.GetCapacity(), l_table.GetCount()) << "a free slot ends every probe";
    for (int i = 0; i < 100; ++i) {
        // Inserted as "Tag" and looked up as "TAG", so the lookup must ignore case here too.
        CGuiLayoutEntry* l_pEntry = l_table.Find(CTavString(("TAG" + std::to_string(i)).c_str()));
        ASSERT_NE(l_pEntry, nullptr) << i;
        EXPECT_EQ(l_pEntry->m_gffStruct.m_nIndex, static_cast<uint32_t>(i));
    }
    EXPECT_EQ(l_table.Find("missing"), nullptr);
}

TEST_F(GuiLayoutTest, TagsThatDifferInCaseAreOneTagAndLongTagsAreToldApartByTheirWholeText)
{
    // The two long tags agree in their first sixteen characters and so collide in the hash. Their
    // different models show which entry each control received.
    WriteLayout("tst_tags", Layout({Object("OkButton"), Object("abcdefghijklmnopFIRST", "tst_small"),
                                    Object("abcdefghijklmnopSECOND", "tst_wide")}));
    LayoutPanel l_panel;
    CGuiObject l_ok;
    CGuiObject l_first;
    CGuiObject l_second;
    CGuiObject l_unknown;
    // Controls are registered before Open, since the table they are looked up in is gone once Open
    // returns.
    l_panel.Bind(l_ok, "OKBUTTON");
    l_panel.Bind(l_first, "abcdefghijklmnopfirst");
    l_panel.Bind(l_second, "ABCDEFGHIJKLMNOPsecond");
    l_panel.Bind(l_unknown, "nosuchtag");
    l_panel.SetLayoutName("tst_tags");
    l_panel.Open();

    ASSERT_NE(l_panel.GetModel(), nullptr);
    EXPECT_STRCASEEQ(l_panel.GetModel()->GetModelName(), "tst_wide");
    EXPECT_EQ(l_panel.GetModel()->GetUserData(), &l_panel);
    ASSERT_NE(l_ok.GetModel(), nullptr);
    EXPECT_EQ(l_ok.GetModel()->GetUserData(), &l_ok) << "a bound model maps back to its control";
    EXPECT_EQ(l_ok.m_pParent, &l_panel);
    ASSERT_NE(l_first.GetModel(), nullptr);
    ASSERT_NE(l_second.GetModel(), nullptr);
    EXPECT_STRCASEEQ(l_first.GetModel()->GetModelName(), "tst_small");
    EXPECT_STRCASEEQ(l_second.GetModel()->GetModelName(), "tst_wide");
    EXPECT_EQ(l_unknown.GetModel(), nullptr) << "an unknown tag leaves the control without a model";
    // Even a control whose tag is not found gets the panel as its parent.
    EXPECT_EQ(l_unknown.m_pParent, &l_panel);
    EXPECT_EQ(l_panel.m_pLayoutTable, nullptr) << "the table lives only while the layout is built";
    EXPECT_EQ(l_panel.m_pLayoutReader, nullptr);
}

TEST_F(GuiLayoutTest, ChildrenHangOnTheirParentsRootAtTheirOffsetAndDecorationReachesThePanel)
{
    // The frame sits at x 0.5 and its child at 0.1 from it, so the child should end up at 0.6 from
    // the panel.
    GuiLayoutObject l_frame = Object("frame", "tst_small", 0.5f, 0.25f);
    l_frame.m_children.push_back(Object("", "tst_small", 0.1f, 0.0f));
    WriteLayout("tst_tree", Layout({l_frame}));
    LayoutPanel l_panel;
    l_panel.SetLayoutName("tst_tree");
    l_panel.Open();
    Frame();

    std::vector<Gob*> l_small;
    const List<Gob*>& r_objects = l_panel.GetLayer()->m_pScene->GetObjects();
    for (int32_t i = 0; i < r_objects.Num(); ++i) {
        const char* l_pName = r_objects[i]->GetModelName();
        // The scene also holds objects of other kinds, so the name is checked for null before it
        // is compared.
        if (l_pName != nullptr && strcasecmp(l_pName, "tst_small") == 0) {
            l_small.push_back(r_objects[i]);
        }
    }
    ASSERT_EQ(l_small.size(), 2u) << "the frame and its untagged child both load";
    // Positions are measured from the panel's model, which keeps the test independent of where the
    // panel stands.
    const Vector l_vPanel = l_panel.GetModel()->GetPosition();
    float l_aX[2] = {l_small[0]->GetPosition().x - l_vPanel.x, l_small[1]->GetPosition().x - l_vPanel.x};
    // The order of objects in the scene is not relied on; sorting puts the frame first and the
    // child second.
    if (l_aX[0] > l_aX[1]) {
        std::swap(l_aX[0], l_aX[1]);
    }
    EXPECT_NEAR(l_aX[0], 0.5f, 1e-4f);
    EXPECT_NEAR(l_aX[1], 0.6f, 1e-4f) << "the child's offset adds to its parent's";
    for (Gob* l_pDecoration : l_small) {
        EXPECT_EQ(l_pDecoration->GetUserData(), &l_panel) << "a press on decoration reaches the panel";
    }
}

TEST_F(GuiLayoutTest, ATypeFiveObjectBoundByAControlGetsNoSecondText)
{
    GuiLayoutObject l_label = Object("title", nullptr);
    l_label.m_nType = 5;
    l_label.m_caption = Caption("abc");
    WriteLayout("tst_label", Layout({l_label}));

    // The same layout is opened twice, first with nobody claiming the label and then with a
    // control bound to it.
    LayoutPanel l_unbound;
    l_unbound.SetLayoutName("tst_label");
    l_unbound.Open();
    const std::vector<StringGob*> l_texts = TextsInScene(l_unbound);
    ASSERT_EQ(l_texts.size(), 1u) << "an unclaimed static label becomes a text on its parent";
    EXPECT_EQ(LineOf(l_texts[0]), "abc");
    EXPECT_EQ(l_texts[0]->GetUserData(), &l_unbound);

    LayoutPanel l_bound;
    CGuiLabel l_control(1);
    l_bound.Bind(l_control, "Title");
    l_bound.SetLayoutName("tst_label");
    l_bound.Open();
    const std::vector<StringGob*> l_boundTexts = TextsInScene(l_bound);
    // The bound control shows the caption in its own text. If the layout made its static text as
    // well, the words would appear twice.
    ASSERT_EQ(l_boundTexts.size(), 1u) << "only the label's own text";
    EXPECT_EQ(l_boundTexts[0], l_control.m_text.GetString());
    EXPECT_EQ(LineOf(l_control.m_text.GetString()), "abc");
    EXPECT_NE(l_control.m_text.GetString()->GetAttachBehavior(-1), nullptr)
        << "without a model of its own the label's text hangs on the parent hook";
}

struct CaptionCase {
    const char* m_pName;
    // Left empty, the caption has no talk table reference; 0xFFFFFFFF is a reference that stands
    // for none. Both must fall back to the literal text.
    std::optional<uint32_t> m_nStrRef;
    // Only red can be set, so the other three components show the default of 1.
    std::optional<float> m_fRed;
    const char* m_pText;
    LumTextColor m_colour;
};

void PrintTo(const CaptionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Adds the parameter to the layout fixture without a second Test base.
class GuiLayoutCaptionTest : public GuiLayoutTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(GuiLayoutCaptionTest, TakesTheTalkTableTextWhenUsableAndDefaultsToOpaqueWhite)
{
    GuiLayoutObject l_object = Object("caption", nullptr);
    l_object.m_caption = Caption("literal");
    l_object.m_caption->m_nStrRef = GetParam().m_nStrRef;
    l_object.m_caption->m_aColour[0] = GetParam().m_fRed;
    WriteLayout("tst_caption", Layout({l_object}));
    LayoutPanel l_panel;
    CGuiLabel l_label(1);
    l_panel.Bind(l_label, "caption");
    l_panel.SetLayoutName("tst_caption");
    l_panel.Open();
    // The talk table in these tests answers reference 7 with "#7", which cannot be mistaken for
    // the literal caption.
    EXPECT_EQ(LineOf(l_label.m_text.GetString()), GetParam().m_pText);
    const LumTextColor& r_colour = l_label.m_text.GetString()->GetColorEntry(0);
    EXPECT_FLOAT_EQ(r_colour.r, GetParam().m_colour.r);
    EXPECT_FLOAT_EQ(r_colour.g, GetParam().m_colour.g);
    EXPECT_FLOAT_EQ(r_colour.b, GetParam().m_colour.b);
    EXPECT_FLOAT_EQ(r_colour.a, GetParam().m_colour.a);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, GuiLayoutCaptionTest,
    ::testing::Values(CaptionCase{"NoStrRef", std::nullopt, std::nullopt, "literal", {1.0f, 1.0f, 1.0f, 1.0f}},
                      CaptionCase{"StrRefNone", 0xFFFFFFFFu, std::nullopt, "literal", {1.0f, 1.0f, 1.0f, 1.0f}},
                      CaptionCase{"StrRef", 7u, 0.5f, "#7", {0.5f, 1.0f, 1.0f, 1.0f}}),
    [](const ::testing::TestParamInfo<CaptionCase>& a_info) { return std::string(a_info.param.m_pName); });

// The two objects differ in one respect: tst_texted has a node named "text", tst_small has none.
TEST_F(GuiLayoutTest, ATypeNineTextHangsOnTheModelsTextNodeOrStaysUnplacedWithoutOne)
{
    WriteQuad("tst_texted", 40, 20, {0, 200, 0}, {}, {{"text", 0.05f, 0.1f, 0.0f}});
    GuiLayoutObject l_placed = Object("placed", "tst_texted");
    l_placed.m_nType = 9;
    l_placed.m_caption = Caption("abc");
    GuiLayoutObject l_unplaced = Object("unplaced", "tst_small");
    l_unplaced.m_nType = 9;
    l_unplaced.m_caption = Caption("bad");
    WriteLayout("tst_type9", Layout({l_placed, l_unplaced}));
    LayoutPanel l_panel;
    l_panel.SetLayoutName("tst_type9");
    l_panel.Open();

    const std::vector<StringGob*> l_texts = TextsInScene(l_panel);
    // Only the placed text is in the scene; the other one is looked for among the panel's orphans
    // below.
    ASSERT_EQ(l_texts.size(), 1u);
    EXPECT_EQ(LineOf(l_texts[0]), "abc");
    EXPECT_NE(l_texts[0]->GetAttachBehavior(-1), nullptr);
    EXPECT_EQ(l_texts[0]->GetUserData(), &l_panel) << "its owner is the model's owner";

    StringGob* l_pUnplaced = nullptr;
    // The panel holds on to models and texts that no control owns in m_layoutOrphans, so a text
    // that hangs nowhere can still be found there.
    for (Gob* l_pOrphan : l_panel.m_layoutOrphans) {
        if (l_pOrphan->AsStringGob() != nullptr) {
            l_pUnplaced = l_pOrphan->AsStringGob();
        }
    }
    ASSERT_NE(l_pUnplaced, nullptr) << "a model without text nodes gets a text that is not placed";
    EXPECT_EQ(LineOf(l_pUnplaced), "bad");
    EXPECT_EQ(l_pUnplaced->GetAttachBehavior(-1), nullptr);
}

TEST_F(GuiLayoutTest, AMissingFileGivesTheEmptyModelAndAnOnScreenLine)
{
    WriteQuad("GUI_EMPTY", 1, 1, {0, 0, 0});
    LayoutPanel l_panel;
    CGuiObject l_control;
    l_panel.Bind(l_control, "anything");
    l_panel.SetLayoutName("tst_missing");
    l_panel.Open();
    EXPECT_TRUE(l_panel.IsOpen());
    ASSERT_NE(l_panel.GetModel(), nullptr);
    EXPECT_STRCASEEQ(l_panel.GetModel()->GetModelName(), "GUI_EMPTY");
    // With no layout there is no entry for any tag, so bound controls stay without a model while
    // the panel itself still opens.
    EXPECT_EQ(l_control.GetModel(), nullptr);
    // Exactly one line is posted, although both the panel and a bound control depended on the
    // file.
    ASSERT_EQ(GetPostedStrings().Num(), 1);
    const PostedString* l_pLine = GetPostedStrings()[0];
    EXPECT_STREQ(l_pLine->m_aText, "tst_missing: Gui layout file not found.");
    EXPECT_EQ(l_pLine->m_nColumn, 3);
    EXPECT_EQ(l_pLine->m_nRow, -15);
    EXPECT_FLOAT_EQ(l_pLine->m_fLifetime, 10.0f);
}

struct DeclaredTagsCase {
    const char* m_pName;
    // The count the file claims, independent of m_nObjects. It may size the table but must not
    // limit what is loaded.
    std::optional<int32_t> m_nNumTags;
    int32_t m_nObjects;
};

void PrintTo(const DeclaredTagsCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiLayoutDeclaredTags : public GuiLayoutTest, public ::testing::WithParamInterface<DeclaredTagsCase> {};

TEST_P(GuiLayoutDeclaredTags, LoadEveryObjectAndFreeEveryModel)
{
    std::vector<GuiLayoutObject> l_children;
    for (int32_t i = 0; i < GetParam().m_nObjects; ++i) {
        // Every third object untagged: each still needs an owner.
        l_children.push_back(Object(i % 3 == 2 ? std::string() : "obj" + std::to_string(i)));
    }
    // The true children are kept and only the declared count is replaced, so file and claim can
    // disagree.
    GuiLayout l_layout = Layout(l_children);
    l_layout.m_nNumTags = GetParam().m_nNumTags;
    WriteLayout("tst_count", l_layout);
    // Taken before the block, so that the count after it shows whether anything was left alive.
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        LayoutPanel l_panel;
        CGuiObject l_first;
        CGuiObject l_last;
        l_panel.Bind(l_first, "obj0");
        // Finds the last index divisible by 3, which is sure to have a tag: 12 objects give 11 / 3
        // * 3 = 9, and 1000 give 999.
        const int32_t l_nLast = (GetParam().m_nObjects - 1) / 3 * 3;
        l_panel.Bind(l_last, "obj" + std::to_string(l_nLast));
        l_panel.SetLayoutName("tst_count");
        l_panel.Open();
        EXPECT_NE(l_first.GetModel(), nullptr);
        EXPECT_NE(l_last.GetModel(), nullptr);
        // The objects, the panel's own model and its layer's camera.
        EXPECT_EQ(Gob::CountLive() - l_nLiveBefore, GetParam().m_nObjects + 2) << "every object has its model";
    }
    // The block has ended, so the panel and its controls are destroyed and their models must be
    // gone with them.
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore) << "and every model is freed with the panel";
}

// In the last case a claim of 10 sizes the table for 15 entries while 667 of the 1000 objects
// carry a tag, so it has to grow repeatedly.
INSTANTIATE_TEST_SUITE_P(Counts, GuiLayoutDeclaredTags,
                         ::testing::Values(DeclaredTagsCase{"Unset", std::nullopt, 12},
                                           DeclaredTagsCase{"Zero", 0, 12}, DeclaredTagsCase{"One", 1, 12},
                                           DeclaredTagsCase{"Negative", -5, 12},
                                           DeclaredTagsCase{"BelowTheObjects", 4, 12},
                                           DeclaredTagsCase{"AThousandObjects", 10, 1000}),
                         [](const ::testing::TestParamInfo<DeclaredTagsCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiLayoutTest, TwoControlsOfOneTagNeverShareAModel)
{
    // Two objects for three controls: each bind takes an object that is still free, and the third
    // control finds none left.
    WriteLayout("tst_twice", Layout({Object("same"), Object("same", "tst_wide")}));
    LayoutPanel l_panel;
    CGuiObject l_a;
    CGuiObject l_b;
    CGuiObject l_c;
    l_panel.Bind(l_a, "same");
    l_panel.Bind(l_b, "same");
    l_panel.Bind(l_c, "same");
    l_panel.SetLayoutName("tst_twice");
    l_panel.Open();
    ASSERT_NE(l_a.GetModel(), nullptr);
    ASSERT_NE(l_b.GetModel(), nullptr);
    EXPECT_NE(l_a.GetModel(), l_b.GetModel());
    EXPECT_EQ(l_c.GetModel(), nullptr);
}

TEST_F(GuiLayoutTest, AChildListThatLeadsBackToAnAncestorIsRefused)
{
    // The root's one child: a list block {count 1, struct 1}; pointing it at struct 0 closes a loop.
    std::vector<uint8_t> l_bytes = qdv::test::GuiLayoutBytes(Layout({Object("child")}));
    ASSERT_GE(l_bytes.size(), 56u);
    // Bytes 48 to 51 of the header hold the offset of the list data, lowest byte first.
    const uint32_t l_nListOffset = l_bytes[48] | l_bytes[49] << 8 | l_bytes[50] << 16 | l_bytes[51] << 24;
    // The block's count and its one struct number take four bytes each, so all eight must lie
    // inside the file.
    ASSERT_LE(l_nListOffset + 8u, l_bytes.size());
    // Confirms that the byte about to be changed really is the low byte of struct number 1; if the
    // file were laid out differently, the patch would damage something else.
    ASSERT_EQ(l_bytes[l_nListOffset + 4], 1);
    // The root's child list now names struct 0, the root itself. Following it without a check
    // would never end.
    l_bytes[l_nListOffset + 4] = 0;
    WriteLayoutBytes("tst_cycle", l_bytes);
    WriteQuad("GUI_EMPTY", 1, 1, {0, 0, 0});

    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        LayoutPanel l_panel;
        l_panel.SetLayoutName("tst_cycle");
        l_panel.Open();
        EXPECT_TRUE(l_panel.IsOpen());
        ASSERT_NE(l_panel.GetModel(), nullptr);
        // A refused tree is handled like a missing file: the panel opens with the empty model.
        EXPECT_STRCASEEQ(l_panel.GetModel()->GetModelName(), "GUI_EMPTY");
    }
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore);
}

TEST_F(GuiLayoutTest, ChildListsNestedTooDeepAreCutOff)
{
    GuiLayoutObject l_deepest = Object("deepest");
    // Builds the chain from the inside out, wrapping the previous result each time. The last
    // object made, level kMaxDepth + 7, is therefore the outermost.
    for (int i = 0; i < CGuiLayoutTable::kMaxDepth + 8; ++i) {
        GuiLayoutObject l_parent = Object("level" + std::to_string(i));
        l_parent.m_children.push_back(l_deepest);
        l_deepest = l_parent;
    }
    WriteLayout("tst_deep", Layout({l_deepest}));
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        LayoutPanel l_panel;
        CGuiObject l_top;
        CGuiObject l_bottom;
        l_panel.Bind(l_top, "level" + std::to_string(CGuiLayoutTable::kMaxDepth + 7));
        l_panel.Bind(l_bottom, "deepest");
        l_panel.SetLayoutName("tst_deep");
        l_panel.Open();
        EXPECT_NE(l_top.GetModel(), nullptr);
        // The chain is more than kMaxDepth lists deep, so loading stops before "deepest", yet the
        // levels above the cut are still usable.
        EXPECT_EQ(l_bottom.GetModel(), nullptr);
    }
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore);
}

TEST_F(GuiLayoutTest, APanelDestroyedBeforeItsLayoutWasBuiltFreesTheModels)
{
    WriteLayout("tst_unbuilt", Layout({Object("a"), Object("b")}));
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        LayoutPanel l_panel;
        l_panel.SetLayoutName("tst_unbuilt");
        // Loads the file without opening the panel, so the models exist but nothing has been
        // attached or placed.
        l_panel.LoadLayoutFile();
        // The root's model and the two objects. There is no camera, as the panel has no opened
        // layer yet.
        EXPECT_EQ(Gob::CountLive() - l_nLiveBefore, 3);
    }
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore);
}

// Pages of one panel share a layout and each loads it before any of them is built.
TEST_F(GuiLayoutTest, TwoPanelsLoadOneLayoutWhileNeitherIsBuiltYet)
{
    WriteLayout("tst_shared", Layout({Object("a")}));
    LayoutPanel l_first;
    l_first.SetLayoutName("tst_shared");
    // Only loaded here; the second panel loads the same file while the first still holds its table
    // and reader.
    l_first.LoadLayoutFile();
    LayoutPanel l_second;
    l_second.SetLayoutName("tst_shared");
    l_second.LoadLayoutFile();
    CGuiObject l_firstControl;
    CGuiObject l_secondControl;
    // Binds directly instead of through Open, each control against its own panel's table.
    l_firstControl.BindByTag(&l_first, "a");
    l_secondControl.BindByTag(&l_second, "a");
    EXPECT_NE(l_firstControl.GetModel(), nullptr);
    EXPECT_NE(l_secondControl.GetModel(), nullptr);
    EXPECT_EQ(GetPostedStrings().Num(), 0);
}

TEST_F(GuiLayoutTest, AFixedBoxLabelTakesItsBoxFromTheLayout)
{
    GuiLayoutObject l_object = Object("fixed", nullptr);
    l_object.m_caption = Caption("ab");
    l_object.m_fLabelWidth = 1.5f;
    l_object.m_fLabelHeight = 0.4f;
    // Same sizes under another tag, so the flag on the control is the only difference between the
    // two labels.
    GuiLayoutObject l_free = l_object;
    l_free.m_sTag = "free";
    WriteLayout("tst_fixed", Layout({l_object, l_free}));
    LayoutPanel l_panel;
    CGuiLabel l_fixed(1);
    CGuiLabel l_loose(1);
    // Set before Open, because the box is taken while the layout is being built.
    l_fixed.m_nFlags |= CGuiObject::kFlagFixedBox;
    l_panel.Bind(l_fixed, "fixed");
    l_panel.Bind(l_loose, "free");
    l_panel.SetLayoutName("tst_fixed");
    l_panel.Open();
    EXPECT_FLOAT_EQ(l_fixed.m_text.GetString()->GetBoxWidth(), 1.5f);
    EXPECT_FLOAT_EQ(l_fixed.m_text.GetString()->GetBoxHeight(), 0.4f);
    EXPECT_NE(l_loose.m_text.GetString()->GetBoxWidth(), 1.5f);
}

TEST_F(GuiLayoutTest, AControlThatBindsAgainLetsGoOfItsFirstModelAndTheBuildNeverReachesIt)
{
    GuiLayoutObject l_frame = Object("frame");
    GuiLayoutObject l_label = Object("", nullptr);
    l_label.m_nType = 5;
    l_label.m_caption = Caption("abc");
    // The frame brings along a static text and an untagged model. Both hang below the model that
    // the control is about to give up.
    l_frame.m_children.push_back(l_label);
    l_frame.m_children.push_back(Object("", "tst_small"));
    WriteLayout("tst_rebind", Layout({l_frame, Object("other", "tst_wide")}));
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        LayoutPanel l_panel;
        CGuiObject l_control;
        l_panel.Bind(l_control, "frame");
        // The second bind replaces the first, so the control ends with the model of "other" and
        // the frame's model is let go before the layout is built.
        l_panel.Bind(l_control, "other");
        l_panel.SetLayoutName("tst_rebind");
        l_panel.Open();
        ASSERT_NE(l_control.GetModel(), nullptr);
        EXPECT_STRCASEEQ(l_control.GetModel()->GetModelName(), "tst_wide");
    }
    // Covers the dropped frame and its two children too; none of them may be left behind or freed
    // twice.
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore);
}

TEST_F(GuiLayoutTest, TextsByTalkTableReferenceSetAndAppend)
{
    CGuiText l_text(-1);
    l_text.SetTextByStrRef(3);
    l_text.AppendToLastLineByStrRef(4);
    l_text.AppendLineByStrRef(5);
    EXPECT_STREQ(l_text.GetString()->GetLineText(0), "#3#4");
    EXPECT_STREQ(l_text.GetString()->GetLineText(1), "#5");
    // The reference that stands for no text clears everything, including the second line.
    l_text.SetTextByStrRef(0xFFFFFFFFu);
    EXPECT_EQ(l_text.GetAllText(), CTavString(""));
}

}  // namespace guilayout_test

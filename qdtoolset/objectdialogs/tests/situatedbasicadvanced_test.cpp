// The basic and advanced pages of doors and placeables: one object shown and written whole,
// several shown where they agree and written only where the author changed something, the open
// states from a placeable's model chain and the portrait picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"
#include "sheetfixture.h"
#include "testsupport/modelwriter.h"

namespace situatedbasicadvanced_test {

// Replaces the text the way a user does. Backspace on the selection and the key clicks count as
// edits, which setting the text from code would not, and Return ends the edit, so the field checks
// its range before the caller reads it.
void Type(QLineEdit* a_pEdit, const char* a_pText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
    QTest::keyClick(a_pEdit, Qt::Key_Return);
}

void ClickBox(QCheckBox* a_pBox)
{
    // Clicks near the left edge, on the box itself. Qt reacts to the box and its caption alone, so
    // the centre of a widget stretched wider than that could miss.
    QTest::mouseClick(a_pBox, Qt::LeftButton, {}, QPoint(6, a_pBox->height() / 2));
}

// Holds three placeables for the tests that show several objects at once. The frame is given plain
// pointers, and the fixture keeps the objects alive longer than the frame, which is local to each
// test.
class SituatedBasic : public qdv::test::SheetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        SheetFixture::SetUp();
        for (int i = 0; i < 3; ++i) {
            m_placeables.push_back(std::make_unique<TQDPlaceable>(false));
        }
    }
    std::vector<std::unique_ptr<TQDPlaceable>> m_placeables;
};

// The second object keeps its default of 0 between two that are set, so the box is grey. Saving in
// that state must leave each object as it was.
TEST_F(SituatedBasic, AGreyPlotBoxWritesNothingUntilClickedAndThenSetsEveryObject)
{
    m_placeables[0]->Plot = 1;
    m_placeables[2]->Plot = 1;
    TfraSituatedBasic l_frame(nullptr);
    l_frame.show();
    for (const auto& r_placeable : m_placeables) {
        l_frame.AddObject(r_placeable.get());
    }
    EXPECT_EQ(l_frame.xbPlot->checkState(), Qt::PartiallyChecked);
    l_frame.SaveToObjects();
    EXPECT_EQ(m_placeables[0]->Plot, 1);
    EXPECT_EQ(m_placeables[1]->Plot, 0);
    EXPECT_EQ(m_placeables[2]->Plot, 1);
    // Qt goes from partially checked to checked on a click, so a single click turns the grey box
    // into a choice for all three.
    ClickBox(l_frame.xbPlot);
    ASSERT_EQ(l_frame.xbPlot->checkState(), Qt::Checked);
    l_frame.SaveToObjects();
    for (const auto& r_placeable : m_placeables) {
        EXPECT_EQ(r_placeable->Plot, 1);
    }
}

// The third object has the same hit points as the first. Once the second has blanked the field, a
// later match must not fill it again.
TEST_F(SituatedBasic, DifferingHitPointsStayUnlessTyped)
{
    m_placeables[0]->HP = 12;
    m_placeables[1]->HP = 30;
    m_placeables[2]->HP = 12;
    for (const auto& r_placeable : m_placeables) {
        r_placeable->Fort = 7;
    }
    TfraSituatedBasic l_frame(nullptr);
    l_frame.show();
    for (const auto& r_placeable : m_placeables) {
        l_frame.AddObject(r_placeable.get());
    }
    EXPECT_TRUE(l_frame.eHP->text().isEmpty());
    EXPECT_EQ(l_frame.eFort->text(), QStringLiteral("7"));
    // A change to a shared value must not cause the blank hit points field to be written as well.
    Type(l_frame.eFort, "9");
    l_frame.SaveToObjects();
    EXPECT_EQ(m_placeables[1]->HP, 30);
    EXPECT_EQ(m_placeables[0]->HP, 12);
    for (const auto& r_placeable : m_placeables) {
        EXPECT_EQ(r_placeable->Fort, 9);
    }
    // Typing into a blank field makes it count for every object, including the two that already
    // agreed. The value written is the clamped one, 10000.
    Type(l_frame.eHP, "20000");
    EXPECT_EQ(l_frame.eHP->text(), QStringLiteral("10000")) << "clamped on leaving";
    l_frame.SaveToObjects();
    for (const auto& r_placeable : m_placeables) {
        EXPECT_EQ(r_placeable->HP, 10000);
    }
}

// Walks one door through defaults, loading, editing and saving. Loading replaces the defaults and
// does not count as a change; typing does.
TEST_F(SituatedBasic, OneObjectIsShownAndWrittenWholeWithinTheRanges)
{
    TfraSituatedBasic l_frame(nullptr);
    l_frame.show();
    l_frame.SetDefaults();
    EXPECT_EQ(l_frame.HP->Value(), 10);
    EXPECT_EQ(l_frame.Hardness->Value(), 5);
    EXPECT_EQ(l_frame.Fort->Value(), 5);
    EXPECT_EQ(l_frame.Ref->Value(), 0);
    TQDDoor l_door;
    l_door.Tag = CTavString("gate");
    l_door.Will = 3;
    l_frame.LoadFromObject(&l_door);
    EXPECT_EQ(l_frame.eTag->text(), QStringLiteral("gate"));
    EXPECT_FALSE(l_frame.IsChanged());
    Type(l_frame.eRef, "300");
    Type(l_frame.eHP, "0");
    EXPECT_TRUE(l_frame.IsChanged());
    // The limits act at both ends: 300 comes back as 250 for the reflex field and 0 as 1 for the
    // hit points. Will was not typed and returns as loaded.
    l_frame.SaveToObject(&l_door);
    EXPECT_EQ(l_door.Ref, 250);
    EXPECT_EQ(l_door.HP, 1);
    EXPECT_EQ(l_door.Will, 3);
    l_frame.SetAppearanceEnabled(false);
    EXPECT_FALSE(l_frame.cbAppearanceType->isEnabled());
    // A null object must be accepted without effect.
    l_frame.SaveToObject(nullptr);
}

// Gives the advanced page a table of placeables whose models differ in their animation names,
// since the open states offered for a placeable are taken from those names. The models are
// registered globally, so they are removed again after each test.
class SituatedAdvanced : public qdv::test::SheetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        SheetFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile("placeables.2da", "2DA V2.0\n\n   Label  ModelName\n0  A  plc_a\n1  B  plc_b\n"
                                                    "2  C  plc_c\n3  D  plc_d\n4  E  plc_e\n5  Chain  plc_child\n"));
        // "idle" is no open state: this model has three animations and offers two states.
        InstallModel("plc_a", {"open", "close", "idle"});
        InstallModel("plc_b", {"default", "open"});
        InstallModel("plc_c", {"on", "dead"});
        InstallModel("plc_d", {"off", "dead"});
        InstallModel("plc_e", {"default", "dead"});
        // The parent has "open" twice, differing in case, and the child has it once more. The
        // chain test counts what remains of the three.
        Model* l_pParent = InstallModel("plc_parent", {"open", "Open"});
        Model* l_pChild = InstallModel("plc_child", {"open"});
        ASSERT_TRUE(l_pChild->SetSuperModel(l_pParent));
    }
    void TearDown() override
    {
        // The cycle was made past SetSuperModel, which refuses one, and holds no reference.
        if (m_pCyclic != nullptr) {
            // Has to come before the models are deleted, so that neither is left pointing round
            // the cycle.
            m_pCyclic->m_pSuperModel = nullptr;
        }
        // Deleting a model takes it out of the registry, so the first entry is taken again until
        // none is left. An index running upwards would skip entries as the list shrinks.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        SheetFixture::TearDown();
    }
    // Builds a model under the given name with one animation for each listed name. The model
    // belongs to the registry afterwards; callers do not free the pointer, as TearDown does so.
    Model* InstallModel(const char* a_pName, std::initializer_list<const char*> a_animations)
    {
        Model* l_pModel = testsupport::MakeQuadModel(a_pName);
        // Held for the test, so that the frame's scene object does not free it when it goes.
        Model::AddRef(l_pModel, this);
        for (const char* l_pName : a_animations) {
            auto* l_pAnimation = new Animation(l_pName);
            MdlNode* l_pRoot = NewMdlNodeOfKind(kMdlNodePlain, a_pName);
            // Root and animation are linked in both directions before the node is numbered and the
            // animation joins the model.
            l_pRoot->m_pTree = l_pAnimation;
            l_pAnimation->m_pRoot = l_pRoot;
            l_pAnimation->NumberNode(l_pRoot);
            l_pModel->m_animations.Add(l_pAnimation);
        }
        return l_pModel;
    }
    // Returns the state numbers in list order. The list is sorted by its text, so this order
    // differs from that of the numbers.
    static std::vector<int> States(const TfraSituatedAdvanced& a_frame)
    {
        std::vector<int> l_states;
        for (int i = 0; i < a_frame.cbOpenState->count(); ++i) {
            l_states.push_back(a_frame.cbOpenState->itemData(i).toInt());
        }
        return l_states;
    }
    static int Selected(const TfraSituatedAdvanced& a_frame) { return a_frame.cbOpenState->currentData().toInt(); }

    // The model whose super model link closes a cycle, or null. A test sets it before making the
    // link, so that TearDown can undo it even when a check fails in between.
    Model* m_pCyclic = nullptr;
};

TEST_F(SituatedAdvanced, AnOpenAndCloseModelGivesTwoStatesAndAnAppearanceChangeKeepsWhatItCan)
{
    TfraSituatedAdvanced l_frame(nullptr);
    TQDPlaceable l_placeable(false);
    l_placeable.Appearance = 0;
    l_frame.AddObject(&l_placeable);
    // "#63790" (close, 2) sorts before "#63796" (open, 1).
    EXPECT_EQ(States(l_frame), (std::vector<int>{2, 1}));
    EXPECT_TRUE(l_frame.cbOpenState->isEnabled());
    // Selects open, state 1, as the choice that the following appearance changes try to keep.
    l_frame.cbOpenState->setCurrentIndex(1);
    // Every step starts from the selection the one before left behind, so the order cannot be
    // changed. Starting from open (1), the appearances 1, 4, 2 and 3 lead to 1, 0, 4 and 3.
    struct Step {
        int32_t nAppearance;
        int nSelected;
    };
    // open kept; open gone: default; default gone: on; neither: the first by text (dead).
    for (const Step& r_step : {Step{1, 1}, Step{4, 0}, Step{2, 4}, Step{3, 3}}) {
        l_frame.FillPlaceableOpenStates(r_step.nAppearance);
        EXPECT_EQ(Selected(l_frame), r_step.nSelected) << "appearance " << r_step.nAppearance;
    }
    // The table has no row 40, so no model can be found: the list is emptied and disabled instead
    // of keeping old states.
    l_frame.FillPlaceableOpenStates(40);
    EXPECT_EQ(l_frame.cbOpenState->count(), 0);
    EXPECT_FALSE(l_frame.cbOpenState->isEnabled());
}

TEST_F(SituatedAdvanced, ANameInAModelAndItsSuperModelGivesTwoEntriesAndACycleEnds)
{
    TfraSituatedAdvanced l_frame(nullptr);
    l_frame.FillOpenStatesFromModel(CTavString("plc_child"));
    // Three animations along the chain leave two entries, and both stand for state 1.
    EXPECT_EQ(States(l_frame), (std::vector<int>{1, 1})) << "names are compared with their case";
    Model* l_pParent = FindRegisteredModel("plc_parent");
    ASSERT_NE(l_pParent, nullptr);
    // Noted for TearDown before the link is made.
    m_pCyclic = l_pParent;
    l_pParent->m_pSuperModel = FindRegisteredModel("plc_child");
    // The parent now leads back to the child. The walk must stop there and give the same two
    // entries as before, not repeat them.
    l_frame.FillOpenStatesFromModel(CTavString("plc_child"));
    EXPECT_EQ(States(l_frame), (std::vector<int>{1, 1}));
}

// The page shows variables for a single object. With a second one its own list is emptied, and
// saving must not carry that empty list into the first object, whose one variable is checked after
// both saves.
TEST_F(SituatedAdvanced, SeveralObjectsHideTheVariablesAndChangeOnlyWhatWasChanged)
{
    TQDPlaceable l_first(false);
    TQDPlaceable l_second(false);
    l_first.Faction = 2;
    l_second.Faction = 3;
    l_first.m_pVarTable->Add(std::make_unique<TQDScriptVariable>(CTavString("kept"), 1));
    l_first.Interruptable = 0;
    TfraSituatedAdvanced l_frame(nullptr);
    l_frame.show();
    l_frame.AddObject(&l_first);
    EXPECT_FALSE(l_frame.bVariables->isHidden());
    EXPECT_EQ(l_frame.Variables().GetCount(), 1);
    EXPECT_EQ(l_frame.cbFaction->count(), 4) << "every faction but the players'";
    l_frame.AddObject(&l_second);
    EXPECT_TRUE(l_frame.bVariables->isHidden());
    EXPECT_TRUE(l_frame.lVariables->isHidden());
    EXPECT_EQ(l_frame.Variables().GetCount(), 0);
    EXPECT_EQ(l_frame.cbFaction->currentIndex(), -1);
    // The first object was set to 0 and the second has its default of 1, hence the grey box.
    EXPECT_EQ(l_frame.xbInterrupt->checkState(), Qt::PartiallyChecked);
    l_frame.SaveToObjects();
    EXPECT_EQ(l_first.Faction, 2u);
    EXPECT_EQ(l_second.Faction, 3u);
    EXPECT_EQ(l_first.m_pVarTable->GetCount(), 1);
    EXPECT_EQ(l_first.Interruptable, 0);
    EXPECT_EQ(l_second.Interruptable, 1);
    // Found by the faction number stored with the item, not by position.
    l_frame.cbFaction->setCurrentIndex(l_frame.cbFaction->findData(4));
    l_frame.SaveToObjects();
    EXPECT_EQ(l_first.Faction, 4u);
    EXPECT_EQ(l_second.Faction, 4u);
    EXPECT_EQ(l_first.m_pVarTable->GetCount(), 1);
}

// With no item selected there is no number to write. Taking -1 for one would store 0xFFFFFFFF, so
// the object's own 9 has to survive.
TEST_F(SituatedAdvanced, AFactionNotListedSelectsNothingAndIsKeptOnWriting)
{
    TQDDoor l_door;
    l_door.Faction = 9;
    l_door.AnimationState = 2;
    TfraSituatedAdvanced l_frame(nullptr);
    l_frame.LoadFromObject(&l_door);
    EXPECT_EQ(l_frame.cbFaction->currentIndex(), -1);
    EXPECT_EQ(States(l_frame).size(), 3u) << "a door's three states";
    EXPECT_EQ(Selected(l_frame), 2);
    l_frame.SaveToObject(&l_door);
    EXPECT_EQ(l_door.Faction, 9u) << "never 0xFFFFFFFF";
    // The same bits read as a signed number are -1, and a negative faction is handled differently
    // from an unknown one: it selects faction 1.
    l_door.Faction = 0xFFFFFFFFu;
    l_frame.LoadFromObject(&l_door);
    EXPECT_EQ(l_frame.cbFaction->currentData().toInt(), 1) << "a negative faction selects the first";
}

TEST_F(SituatedAdvanced, APortraitWithoutItsMediumImageShowsTheLargeOne)
{
    ASSERT_TRUE(WriteWorkFile("portraits.2da", "2DA V2.0\n\n   Label BaseResRef  InanimateType\n0  None  ****  ****\n"
                                               "1  Box  box_  1\n2  Crate  crate_  1\n"));
    // Builds a minimal uncompressed TGA: an 18-byte header with width 128, height 200 and 24 bits
    // a pixel, then 128 * 200 * 3 = 76800 bytes of one grey. Both sizes are below 256, so their
    // high bytes can stay 0.
    std::string l_sTga(18, '\0');
    l_sTga[2] = 2;
    l_sTga[12] = static_cast<char>(128);
    l_sTga[14] = static_cast<char>(200);
    l_sTga[16] = 24;
    l_sTga.append(128 * 200 * 3, '\x30');
    ASSERT_TRUE(WriteWorkFile("po_box_l.tga", l_sTga));
    TfraSituatedAdvanced l_frame(nullptr);
    // The name is matched without regard to case and without its "po_", which the table's "box_"
    // does not have. It is shown lower-cased.
    l_frame.SetPortraitByResRef(CTavString("PO_BOX_"));
    EXPECT_EQ(l_frame.GetPortraitId(), 1);
    EXPECT_EQ(l_frame.ePortrait->text(), QStringLiteral("po_box_"));
    // The picture keeps its full size while the label stays at half of it.
    EXPECT_EQ(l_frame.imgPortrait->pixmap().size(), QSize(128, 200));
    EXPECT_EQ(l_frame.imgPortrait->size(), QSize(64, 100));
    l_frame.SetPortraitByResRef(CTavString("po_crate_"));
    EXPECT_EQ(l_frame.GetPortraitId(), 2);
    EXPECT_TRUE(l_frame.imgPortrait->pixmap().isNull()) << "no image at all clears the picture";
    // A portrait without a picture is still a valid choice: the row is kept and written.
    TQDPlaceable l_placeable(false);
    l_frame.SaveToObject(&l_placeable);
    EXPECT_EQ(l_placeable.PortraitId, 2);
}

}  // namespace situatedbasicadvanced_test

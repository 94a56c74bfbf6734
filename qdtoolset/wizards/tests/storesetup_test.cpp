// The store set-up wizard over a hand-made area instance list, and the blueprint selection frame
// it embeds, with palette trees made in the test.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>

#include "qdtoolset/blueprintselectframe.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/storesetupwizard.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Two nodes: a category and, below it, one blueprint.
void AddBlueprintNode(QTreeWidget* a_pTree, int32_t a_nType, const char* a_pResRef)
{
    // The tree takes ownership of the category and the category of its child, so nothing here is
    // freed by hand. The tests reach the blueprint as topLevelItem(0)->child(0), which relies on
    // this nesting.
    auto* l_pCategory = NewEditorTreeNode(QStringLiteral("Category"));
    SetPaletteCategoryData(l_pCategory, 1);
    auto* l_pNode = NewEditorTreeNode(QString::fromLatin1(a_pResRef));
    SetPaletteBlueprintData(l_pNode, a_nType, CResRef(a_pResRef));
    l_pCategory->addChild(l_pNode);
    a_pTree->addTopLevelItem(l_pCategory);
    l_pCategory->setExpanded(true);
}

// Runs the selection frame by itself, without a wizard around it, and logs each callback it makes.
// A case usually selects something, clears the log, does the one thing under test and then counts
// what arrived.
class BlueprintSelect : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // Qt needs an application object before the first widget is constructed, so this has to
        // come ahead of the frame.
        qdv::test::EnsureToolsetApplication();
        m_pFrame = std::make_unique<TfraBlueprintSelect>(nullptr);
        // The name is copied into a std::string, so a logged call stays readable whatever the
        // frame selects next. The lambda holds the fixture's address, and the frame is a member of
        // that same fixture.
        m_pFrame->SetSelectionCallback([this](QWidget*, bool a_bActivated, const CTavString& a_sResRef) {
            m_calls.push_back({a_bActivated, std::string(a_sResRef.CStr())});
        });
        AddBlueprintNode(m_pFrame->tvStandard, 2051, "shop");
        // The fixed height leaves free space below the two rows, which the right-click case aims
        // at.
        m_pFrame->resize(300, 300);
        m_pFrame->show();
    }
    struct Call {
        bool m_bActivated;
        std::string m_sResRef;
    };
    // Made once the test's application exists.
    std::unique_ptr<TfraBlueprintSelect> m_pFrame;
    // Kept in order of arrival, since the cases look at calls by position.
    std::vector<Call> m_calls;
};

TEST_F(BlueprintSelect, ACategoryEmptiesTheResRefHidesSelectAndStillCallsBack)
{
    QTreeWidgetItem* l_pCategory = m_pFrame->tvStandard->topLevelItem(0);
    // Starting from a selected blueprint makes the later checks meaningful: the name and the edit
    // button have to change from filled and enabled to empty and disabled.
    m_pFrame->tvStandard->setCurrentItem(l_pCategory->child(0));
    EXPECT_EQ(m_pFrame->GetSelectedResRef(), CTavString("shop"));
    EXPECT_TRUE(m_pFrame->bEditCopy->isEnabled());
    // Drops what selecting the blueprint logged, so the count of one below belongs to the category
    // alone.
    m_calls.clear();
    m_pFrame->tvStandard->setCurrentItem(l_pCategory);
    EXPECT_TRUE(m_pFrame->GetSelectedResRef().IsEmpty());
    EXPECT_FALSE(m_pFrame->miSelect->isVisible());
    EXPECT_FALSE(m_pFrame->miEditCopy->isVisible());
    EXPECT_FALSE(m_pFrame->bEditCopy->isEnabled());
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_FALSE(m_calls[0].m_bActivated);
}

TEST_F(BlueprintSelect, DoubleClickAndEnterCallBackActivated)
{
    QTreeWidgetItem* l_pNode = m_pFrame->tvStandard->topLevelItem(0)->child(0);
    m_pFrame->tvStandard->setCurrentItem(l_pNode);
    m_calls.clear();
    // Three routes to the same result: a real key press, the tree's double-click signal emitted
    // directly, and the menu action triggered in code. Each must log exactly one call, so the
    // indexes 0, 1 and 2 below match the routes in this order.
    QTest::keyClick(m_pFrame->tvStandard, Qt::Key_Return);
    m_pFrame->tvStandard->itemDoubleClicked(l_pNode, 0);
    m_pFrame->miSelect->trigger();
    ASSERT_EQ(m_calls.size(), 3u);
    EXPECT_TRUE(m_calls[1].m_bActivated);
    EXPECT_TRUE(m_calls.front().m_bActivated);
    EXPECT_TRUE(m_calls.back().m_bActivated);
    EXPECT_EQ(m_calls.back().m_sResRef, "shop");
}

TEST_F(BlueprintSelect, ATypeOutsideTheTableLeavesBothTreesEmptyAndNewDoesNothing)
{
    // Changing the type also discards the entry SetUp put in by hand: the standard tree goes from
    // one top-level item to none.
    m_pFrame->SetResType(2013);
    EXPECT_EQ(m_pFrame->tvStandard->topLevelItemCount(), 0);
    EXPECT_EQ(m_pFrame->tvCustom->topLevelItemCount(), 0);
    EXPECT_EQ(TfraBlueprintSelect::WizardActionName(2013), nullptr);
    // There is no wizard name for this type, so the command has to return without creating or
    // selecting anything.
    m_pFrame->actNewExecute();
    EXPECT_TRUE(m_pFrame->GetSelectedResRef().IsEmpty());
}

TEST_F(BlueprintSelect, ARightClickOnEmptySpaceClearsTheSelectionAndOpensThePopup)
{
    m_pFrame->tvStandard->setCurrentItem(m_pFrame->tvStandard->topLevelItem(0)->child(0));
    int l_nPopups = 0;
    // Replaces the showing of the menu with a counter. A real popup would wait for user input and
    // hold up the test.
    m_pFrame->PopupRunner = [&l_nPopups](const QPoint&) { ++l_nPopups; };
    // Item views receive mouse events on their viewport, so the click goes there and not to the
    // tree itself. The point is near the left edge and far below both rows.
    QTest::mouseClick(m_pFrame->tvStandard->viewport(), Qt::RightButton, {}, QPoint(5, 280));
    EXPECT_EQ(l_nPopups, 1);
    EXPECT_EQ(m_pFrame->tvStandard->currentItem(), nullptr);
    EXPECT_TRUE(m_pFrame->GetSelectedResRef().IsEmpty());
}

// ---- Store set-up ----

class StoreSetup : public qdv::test::ToolsetFixture {
protected:
    // Builds all that the wizard reads from outside itself: content flags, talk table, a store and
    // a creature blueprint, and the faction table. The cases construct their wizard afterwards, so
    // it sees this state from the start.
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        qdv::test::EnsureToolsetApplication();
        // The flags live in a global that outlasts the fixture, so the old value is kept for
        // TearDown to put back.
        m_nContentFlags = g_pTavBase->m_nContentFlags;
        g_pTavBase->m_nContentFlags = 1;
        const std::map<uint32_t, std::string> l_texts = {{2388, "Welcome."}, {2389, "Show me."}, {2390, "No."}};
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, l_texts)));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // The global points at a member of this fixture and must be cleared before that member is
        // destroyed.
        g_pTlkTable = &m_talk;
        TQDStoreTemplate l_store;
        l_store.Tag = CTavString("shop_1");
        l_store.TemplateResRef = CResRef("shop");
        ASSERT_NE(l_store.Save(CTavString(GetWorkFolderFile(CTavString("shop.utm")).c_str())), 0);
        TQDCreatureTemplate l_keeper;
        l_keeper.TemplateResRef = CResRef("keeper");
        l_keeper.FactionID = 2;
        ASSERT_NE(l_keeper.Save(CTavString(GetWorkFolderFile(CTavString("keeper.utc")).c_str())), 0);
        // Every faction but the players' own likes the players unless a test says otherwise.
        FactionSystem l_factions;
        for (int32_t l_nFaction = 1; l_nFaction < 5; ++l_nFaction) {
            l_factions.SetReputation(0, l_nFaction, 100);
        }
        ASSERT_TRUE(l_factions.Save());
        // The blueprints were written straight to the work folder, so the scan has to follow the
        // saves for "shop" and "keeper" to be found by name.
        RescanWorkFolder();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the globals are reset first, and the base fixture is taken down
        // last.
        g_pTlkTable = nullptr;
        g_pTavBase->m_nContentFlags = m_nContentFlags;
        ToolsetFixture::TearDown();
    }
    // The area list owns the creature; the caller gets a plain pointer. It stays valid when the
    // vector grows, because only the unique_ptr moves and not the creature. The position is fixed
    // so that a case can compare a new store's place with it.
    TQDCreatureInstance* PlaceCreature(uint16_t a_nFaction)
    {
        auto l_pCreature = std::make_unique<TQDCreatureInstance>(nullptr, nullptr);
        l_pCreature->FactionID = a_nFaction;
        l_pCreature->SetPosition(4.0f, 5.0f, 0.5f);
        m_git.Creatures.push_back(std::move(l_pCreature));
        return m_git.Creatures.back().get();
    }
    // Stands in for a user picking a blueprint. The tree has to be empty beforehand: the new
    // category is appended, yet the selection is made under the first top-level item.
    static void Choose(TfraBlueprintSelect* a_pFrame, int32_t a_nType, const char* a_pResRef)
    {
        AddBlueprintNode(a_pFrame->tvStandard, a_nType, a_pResRef);
        a_pFrame->tvStandard->setCurrentItem(a_pFrame->tvStandard->topLevelItem(0)->child(0));
    }
    CTlkTable m_talk;
    TGITFile m_git;
    // Collects the messages put to the user, so a case can count them without a dialog opening.
    qdv::test::ScriptedPrompter m_prompter;
    int32_t m_nContentFlags = 0;
};

// With a store already given there is nothing to choose on step 1, so the path is 0, 2, 3, and
// going back passes over step 1 as well.
TEST_F(StoreSetup, ASelectedStoreWalksConversationShopkeeperFinishAndBack)
{
    auto l_pStore = std::make_unique<TQDStoreInstance>(nullptr);
    // Declared after the store, so the wizard is destroyed first and never outlives the object it
    // was given.
    TdlgStoreSetupWizard l_wizard(nullptr, l_pStore.get(), &m_git);
    EXPECT_EQ(l_wizard.GetCurrentStep(), 0);
    l_wizard.NextStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 2);
    Choose(l_wizard.fraBlueprintSelectShopkeeper, 2027, "keeper");
    l_wizard.NextStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 3);
    l_wizard.PreviousStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 2);
    l_wizard.PreviousStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 0);
}

// The mirror of the case above: the shopkeeper is known, so step 2 is passed over and the path is
// 0, 1, 3. It then finishes and checks everything that was produced.
TEST_F(StoreSetup, ASelectedCreatureWalksConversationStoreFinishAndGetsTheStoreAtItsPlace)
{
    TQDCreatureInstance* l_pKeeper = PlaceCreature(1);
    TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &m_git);
    l_wizard.NextStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 1);
    // Nothing is chosen yet on the store page, so Next stays off until Choose selects a blueprint.
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    Choose(l_wizard.fraBlueprintSelectStore, 2051, "shop");
    l_wizard.NextStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 3);
    // The creature is of faction 1, which SetUp gave a reputation of 100, so no change of faction
    // needs to be offered.
    EXPECT_TRUE(l_wizard.pFaction->isHidden());
    l_wizard.bFinishClick();
    ASSERT_TRUE(l_wizard.WasDone());
    ASSERT_EQ(m_git.Stores.size(), 1u);
    // PlaceCreature put the shopkeeper at 4, 5, and the new store must share that spot. Its tag
    // comes from the blueprint file, not from the blueprint's name.
    EXPECT_FLOAT_EQ(m_git.Stores[0]->m_vPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(m_git.Stores[0]->m_vPosition.y, 5.0f);
    EXPECT_EQ(m_git.Stores[0]->Tag, CTavString("shop_1"));
    EXPECT_EQ(l_pKeeper->Conversation.GetResRefStr(), QStringToTav(l_wizard.eConversationResRef->text()));
    TDataFile l_data;
    // Reads the written conversation back from disk, which shows that the name stored on the
    // creature leads to a loadable file with one entry and two replies.
    EXPECT_EQ(TDialogueFile().LoadConversationFile(&l_data, l_pKeeper->Conversation.GetResRefStr()), 2);
    EXPECT_EQ(l_data.Entries->GetCount(), 1);
    EXPECT_EQ(l_data.Replies->GetCount(), 2);
}

TEST_F(StoreSetup, OneBlankGreetingLineKeepsNextDisabledTwoPass)
{
    TQDCreatureInstance* l_pKeeper = PlaceCreature(1);
    TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &m_git);
    EXPECT_TRUE(l_wizard.bNext->isEnabled());
    // One line holding only spaces counts as no greeting. With a second line, as in " \n " below,
    // the greeting is accepted although both lines are blank.
    l_wizard.mGreeting->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    l_wizard.mGreeting->setPlainText(QStringLiteral(" \n "));
    EXPECT_TRUE(l_wizard.bNext->isEnabled());
    // The reply is judged separately: spaces alone turn Next off again while the greeting still
    // passes.
    l_wizard.eReplyNo->setText(QStringLiteral("  "));
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
}

TEST_F(StoreSetup, AHostileCreatureIsOfferedFactionThreeAndKeepsItsOwnWhenTheBoxIsCleared)
{
    {
        FactionSystem l_factions;
        // Lowers faction 2 from the 100 set in SetUp to 5. It has to be saved before the wizard is
        // constructed, and the creature below is placed in that same faction.
        ASSERT_TRUE(l_factions.SetReputation(0, 2, 5));
        ASSERT_TRUE(l_factions.Save());
    }
    TQDCreatureInstance* l_pKeeper = PlaceCreature(2);
    TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &m_git);
    l_wizard.NextStep();
    Choose(l_wizard.fraBlueprintSelectStore, 2051, "shop");
    l_wizard.NextStep();
    ASSERT_EQ(l_wizard.GetCurrentStep(), 3);
    EXPECT_FALSE(l_wizard.pFaction->isHidden());
    EXPECT_EQ(l_wizard.cbFaction->currentData().toInt(), 3);
    // Clearing the box declines the suggested faction 3, so finishing must leave the creature in
    // faction 2.
    l_wizard.xbUseSuggestedFaction->setChecked(false);
    l_wizard.bFinishClick();
    ASSERT_TRUE(l_wizard.WasDone());
    EXPECT_EQ(l_pKeeper->FactionID, 2);
}

// Compares the whole text, so spacing and line breaks count too. The two forms differ in just two
// places: the include line and the function that opens the store. The tag is pasted between
// quotation marks, which is why its characters matter.
TEST_F(StoreSetup, TheScriptWithAndWithoutTheAppraiseCheck)
{
    EXPECT_EQ(std::string(TdlgStoreSetupWizard::BuildOpenStoreScript(CTavString("shop_1"), true).CStr()),
              "#include \"qd_i0_plot\"\nvoid main()\n{\n    object oStore = GetNearestObjectByTag(\"shop_1\");\n"
              "    if (GetObjectType(oStore) == OBJECT_TYPE_STORE)\n    {\n"
              "        gplotAppraiseOpenStore(oStore, GetPCSpeaker());\n    }\n    else\n    {\n"
              "        ActionSpeakStringByStrRef(53090, TALKVOLUME_TALK);\n    }\n}");
    EXPECT_EQ(std::string(TdlgStoreSetupWizard::BuildOpenStoreScript(CTavString("s"), false).CStr()),
              "void main()\n{\n    object oStore = GetNearestObjectByTag(\"s\");\n"
              "    if (GetObjectType(oStore) == OBJECT_TYPE_STORE)\n    {\n"
              "        OpenStore(oStore, GetPCSpeaker());\n    }\n    else\n    {\n"
              "        ActionSpeakStringByStrRef(53090, TALKVOLUME_TALK);\n    }\n}");
}

TEST_F(StoreSetup, WithoutExpansionsTheAppraiseCheckIsHiddenAndTheScriptUsesOpenStore)
{
    // Overrides the value from SetUp and must come before the wizard is constructed, because the
    // box is checked right after construction.
    g_pTavBase->m_nContentFlags = 0;
    TQDCreatureInstance* l_pKeeper = PlaceCreature(1);
    TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &m_git);
    EXPECT_TRUE(l_wizard.xbUseAppraiseCheck->isHidden());
    EXPECT_FALSE(l_wizard.xbUseAppraiseCheck->isChecked());
    // A known name lets the case read the script back from the work folder.
    l_wizard.eOpenStoreScriptResRef->setText(QStringLiteral("opener"));
    l_wizard.NextStep();
    Choose(l_wizard.fraBlueprintSelectStore, 2051, "shop");
    l_wizard.NextStep();
    l_wizard.bFinishClick();
    ASSERT_TRUE(l_wizard.WasDone());
    const std::string l_sScript = ReadWorkFile("opener.nss");
    EXPECT_EQ(l_sScript.find("#include"), std::string::npos);
    // The leading spaces matter: gplotAppraiseOpenStore ends in the same words, so a search
    // without them would also match the other form of the script.
    EXPECT_NE(l_sScript.find("        OpenStore(oStore, GetPCSpeaker());"), std::string::npos);
}

TEST_F(StoreSetup, ADoorShopkeeperEndsLockedAndLockableWithTheConversationDoorScript)
{
    auto l_pDoor = std::make_unique<TQDDoorInstance>(nullptr, nullptr);
    // Both start at 0, so the values of 1 checked at the end can only have been set by finishing.
    l_pDoor->Lockable = 0;
    l_pDoor->Locked = 0;
    // Taken before the move, after which l_pDoor is null and the area list owns the door.
    TQDDoorInstance* l_pRaw = l_pDoor.get();
    m_git.Doors.push_back(std::move(l_pDoor));
    TdlgStoreSetupWizard l_wizard(nullptr, l_pRaw, &m_git);
    l_wizard.NextStep();
    Choose(l_wizard.fraBlueprintSelectStore, 2051, "shop");
    l_wizard.NextStep();
    l_wizard.bFinishClick();
    ASSERT_TRUE(l_wizard.WasDone());
    EXPECT_EQ(l_pRaw->Locked, 1);
    EXPECT_EQ(l_pRaw->Lockable, 1);
    EXPECT_EQ(l_pRaw->OnFailToOpen.GetResRefStr(), CTavString("qd_g0_convdoor"));
}

// Finishing is all or nothing: when the script cannot be written, no store remains in the area,
// the creature gets no conversation, one message is shown and the dialog is not accepted.
TEST_F(StoreSetup, AFailureAfterTheStoreWasMadeTakesItBackAndKeepsTheWizardOpen)
{
    TQDCreatureInstance* l_pKeeper = PlaceCreature(1);
    TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &m_git);
    l_wizard.eOpenStoreScriptResRef->setText(QStringLiteral("blocked"));
    // A folder in the script's place: the script cannot be written.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(GetWorkFolderFile(CTavString("blocked.nss")))));
    l_wizard.NextStep();
    Choose(l_wizard.fraBlueprintSelectStore, 2051, "shop");
    l_wizard.NextStep();
    l_wizard.bFinishClick();
    EXPECT_FALSE(l_wizard.WasDone());
    EXPECT_NE(l_wizard.result(), QDialog::Accepted);
    EXPECT_TRUE(m_git.Stores.empty());
    EXPECT_TRUE(l_pKeeper->Conversation.IsEmpty());
    EXPECT_EQ(m_prompter.Texts().size(), 1);
}

TEST_F(StoreSetup, AnEmptyScriptNameOrATagThatCouldBreakTheScriptIsRefused)
{
    TQDCreatureInstance* l_pKeeper = PlaceCreature(1);
    {
        TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &m_git);
        l_wizard.eOpenStoreScriptResRef->clear();
        // Called directly on the first page, so the refusal comes from the creation step itself
        // and not from a disabled button.
        EXPECT_FALSE(l_wizard.CreateMerchant());
    }
    TQDStoreTemplate l_store;
    // Pasted into the script, this tag would end the string after x, close the call and start
    // another one: GetNearestObjectByTag("x");DestroyObject(").
    l_store.Tag = CTavString("x\");DestroyObject(");
    ASSERT_NE(l_store.Save(CTavString(GetWorkFolderFile(CTavString("evil.utm")).c_str())), 0);
    RescanWorkFolder();
    TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &m_git);
    l_wizard.NextStep();
    Choose(l_wizard.fraBlueprintSelectStore, 2051, "evil");
    l_wizard.NextStep();
    EXPECT_FALSE(l_wizard.CreateMerchant());
    EXPECT_TRUE(m_git.Stores.empty());
    // The refusal has to come before the script is written, so no file may exist under the name in
    // the field.
    EXPECT_FALSE(WorkFileExists(l_wizard.eOpenStoreScriptResRef->text().toStdString() + ".nss"));
}

}  // namespace

// The conversation the store set-up wizard writes, read by the game's conversation loader: the
// greeting starts it and its two replies follow, the first running the open-store script.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>

#include "qdtoolset/blueprintselectframe.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/storesetupwizard.h"
#include "serverobject/qdsdialog.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

#include <QTreeWidget>

namespace {

class StoreSetupServer : public qdv::test::ToolsetFixture {};

TEST_F(StoreSetupServer, TheWizardsConversationLoadsInTheGame)
{
    // The Qt application has to exist before the wizard and its widgets are constructed.
    qdv::test::EnsureToolsetApplication();
    qdv::test::ScriptedPrompter l_prompter;
    TQDStoreTemplate l_store;
    // This tag passes IsPlainTag: letters, an underscore and a digit.
    l_store.Tag = CTavString("shop_1");
    ASSERT_NE(l_store.Save(CTavString(GetWorkFolderFile(CTavString("shop.utm")).c_str())), 0);
    FactionSystem l_factions;
    // The factions are saved before the wizard is built, because its constructor loads them into
    // its own FactionSystem.
    l_factions.SetReputation(0, 1, 100);
    ASSERT_TRUE(l_factions.Save());
    // The rescan comes after the save and before the wizard, which later loads shop.utm by its
    // name "shop".
    RescanWorkFolder();
    TGITFile l_git;
    l_git.Creatures.push_back(std::make_unique<TQDCreatureInstance>(nullptr, nullptr));
    TQDCreatureInstance* l_pKeeper = l_git.Creatures.back().get();
    TdlgStoreSetupWizard l_wizard(nullptr, l_pKeeper, &l_git);
    l_wizard.eConversationResRef->setText(QStringLiteral("store_talk"));
    l_wizard.eOpenStoreScriptResRef->setText(QStringLiteral("store_open"));
    // Leaves the conversation page. No store is selected, so the store page comes next.
    l_wizard.NextStep();
    auto* l_pNode = NewEditorTreeNode(QStringLiteral("shop"));
    // The tree node stands in for a palette entry, so the store page has a selection and Next can
    // leave it.
    SetPaletteBlueprintData(l_pNode, 2051, CResRef("shop"));
    l_wizard.fraBlueprintSelectStore->tvStandard->addTopLevelItem(l_pNode);
    l_wizard.fraBlueprintSelectStore->tvStandard->setCurrentItem(l_pNode);
    // The keeper is already known, so this step jumps from page 1 to page 3.
    l_wizard.NextStep();
    l_wizard.bFinishClick();
    ASSERT_TRUE(l_wizard.WasDone());

    CQDSDialog l_dialog;
    ASSERT_EQ(l_dialog.LoadDialogResource(CResRef("store_talk"), 1), 1);
    // The wizard adds one entry node, so exactly one starting line is expected.
    ASSERT_EQ(l_dialog.m_lstStarting.size(), 1u);
    EXPECT_EQ(l_pKeeper->Conversation.GetResRefStr(), CTavString("store_talk"));
}

}  // namespace

// The game reads the chest and the store the sheets wrote: on a copy of the demo installation the
// sword is put into demo_chest's inventory through the placeable sheet's inventory editor, the
// yard's placed chest is updated from the blueprint, demo_store gets a new mark-up and a list of
// the only base items it buys, the module is saved, and the game's loaders read them back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "platform/path.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/multiselect.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/storedialog.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/chestroutine.h"
#include "testsupport/hostrun.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace chestendtoend_test {

namespace fs = std::filesystem;

// The yard chest's items as the demo ships them with the sword the editor puts in (sorted).
const std::vector<std::string> kChestWithSword = {"demo_gem", "demo_jerkin", "demo_keensword", "demo_potion", "demo_sword"};

// Collects the blueprint names of the items in a repository, sorted so that the result can be
// compared with a fixed list whatever order the items lie in. A null repository gives an empty
// list. The infinite counter is optional and is only added to, never reset, so a caller can start
// it at 0 and sum over several repositories.
std::vector<std::string> ItemNames(const CQDSItemRepository* a_pItems, int* r_pInfinite = nullptr)
{
    std::vector<std::string> l_names;
    // The null test stands in the loop condition, before the count is asked for, so a missing
    // repository ends the loop at once.
    for (int32_t i = 0; a_pItems != nullptr && i < a_pItems->GetItemCount(); ++i) {
        const CQDSItem* l_pItem = a_pItems->GetItemAtPos(i);
        if (l_pItem != nullptr) {
            l_names.emplace_back(l_pItem->m_sTemplateResRef.CStr());
            if (r_pInfinite != nullptr && l_pItem->m_bInfinite != 0) {
                ++*r_pInfinite;
            }
        }
    }
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

// Gives the test its own installation and the global objects that toolset and game both reach
// through pointers. The toolset half runs first with the manager from SetUp; LoadInGame then swaps
// in a new one for the game half.
class ChestEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before the sheets, which are widgets, can be built.
        qdv::test::EnsureToolsetApplication();
        // The test saves over demo.mod, so it works on a copy. The overwrite option lets the copy
        // replace files that the temporary installation already holds.
        fs::copy(QDV_DEMO_INSTALL, m_install.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(m_install.Path("currentgame"));
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("chestendtoend", 100000000);
        // 8 shifted left by 30 is 8,589,934,592, which does not fit 32 bits; hence the int64_t.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
    }
    void TearDown() override
    {
        // The game stops first, while the resource manager and the base it was started with still
        // exist. The globals are cleared after that.
        m_game.Stop();
        // The test clears this itself at the end of its toolset half, but a failed ASSERT returns
        // early and would leave the global pointing at a base item array that is gone.
        SetToolsetBaseItems(nullptr);
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    // Starts the game on the named module with a new resource manager, so that nothing registered
    // for the toolset in the former one can answer the game's lookups. Returns what LoadModule
    // returns; the test takes 0 as success.
    int32_t LoadInGame(const char* a_pName)
    {
        // Reset before the new one is made, so that two managers do not exist at the same time.
        m_pResMan.reset();
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        return m_game.LoadModule(m_install, a_pName);
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    qdv::test::InProcessGame m_game;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ChestEndToEnd, TheSwordPutInTheChestAndTheStoresNewPricesReachTheGame)
{
    // Declared outside the toolset block because the number chosen there is compared with the
    // store the game loads further down.
    int32_t l_nOnlyBuy = -1;
    {
        const std::string l_sArchive = m_install.Path("modules/demo.mod");
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        CQDBaseItemArray l_baseItems;
        l_baseItems.Load();
        SetToolsetBaseItems(&l_baseItems);
        TGITFile l_yard;
        l_yard.Load(CResRef("demo_yard"));

        // The chest: the sword added in the inventory editor, the placed chest updated, OK.
        TdlgPlaceableEdit l_chest(nullptr, 0, 0, nullptr, CResRef("demo_chest"), nullptr);
        // The sheet works on this same l_yard object, so its update of the placed chest shows up
        // in l_yard.Placeables and is written when the yard is saved below.
        l_chest.SetAreaFile(&l_yard);
        // Prepared before the button is clicked, since the click opens the inventory editor and
        // the prompter answers in the user's place. The cast relies on that editor being the next
        // dialog to appear.
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pInventory = static_cast<TdlgInventory*>(a_pDialog);
            QTreeWidgetItem* l_pNode = NewEditorTreeNode(QStringLiteral("Sword"));
            SetPaletteBlueprintData(l_pNode, 2025, CResRef("demo_sword"));
            l_pInventory->tvCustomItems->addTopLevelItem(l_pNode);
            // The drop takes its item from the tree, so the new node has to be the current one
            // first.
            l_pInventory->tvCustomItems->setCurrentItem(l_pNode);
            EXPECT_TRUE(l_pInventory->DropOnBackpack(l_pInventory->tvCustomItems));
            // The blueprint brings four items and the sword makes five, the length of
            // kChestWithSword.
            EXPECT_EQ(l_pInventory->WorkingContainer()->m_lItems->size(), kChestWithSword.size());
            l_pInventory->mbOkClick();
            return QDialog::Accepted;
        });
        ASSERT_TRUE(l_chest.bInventory->isEnabled());
        l_chest.bInventory->click();
        // Checked again on the sheet: after OK the five items must have come back from the editor
        // into the sheet's own working inventory.
        ASSERT_EQ(l_chest.WorkingInventory->m_lItems->size(), kChestWithSword.size());
        // Only this area's placed chests, every one of them (no choosing); should a choice come
        // after all, every row is taken.
        m_prompter.Answer(qdv::forms::Answer::kNo);
        m_prompter.Answer(qdv::forms::Answer::kNo);
        // A modal chooser would hold up the update call below, so the timer, which fires inside
        // the chooser's own event loop, presses its buttons. When no chooser opens, the cast gives
        // null and nothing happens.
        QTimer l_watch;
        QObject::connect(&l_watch, &QTimer::timeout, [] {
            if (auto* l_pWindow = dynamic_cast<TdlgMultiSelect*>(QApplication::activeModalWidget())) {
                l_pWindow->bSelectAllClick();
                l_pWindow->bOk->click();
            }
        });
        l_watch.start(20);
        l_chest.fraSituatedAdvanced1bUpdateInstancesInAreaClick();
        l_watch.stop();
        EXPECT_TRUE(l_chest.InstancesUpdated());
        TQDPlaceableInstance* l_pPlaced = nullptr;
        for (const auto& l_pPlaceable : l_yard.Placeables) {
            if (l_pPlaceable->TemplateResRef.IsEqual(CResRef("demo_chest"))) {
                l_pPlaced = l_pPlaceable.get();
            }
        }
        ASSERT_NE(l_pPlaced, nullptr);
        ASSERT_EQ(l_pPlaced->Inventory.m_lItems->size(), kChestWithSword.size());
        for (const auto& l_pEntry : *l_pPlaced->Inventory.m_lItems) {
            EXPECT_NE(l_pEntry->m_pInstance, nullptr) << "the placed chest holds item instances";
        }
        // Only an id of 255 is replaced; a blueprint with another palette id keeps it.
        if (l_chest.PaletteId == 255) {
            l_chest.SetPaletteId(0);
        }
        l_chest.bOKClick();
        ASSERT_EQ(l_chest.result(), QDialog::Accepted) << m_prompter.Texts().join(QStringLiteral(" | ")).toStdString();

        // The store: mark-up 150 and one base item it only buys.
        TdlgStoreEdit l_store(nullptr, false, false, nullptr);
        ASSERT_TRUE(l_store.SetResRef(CResRef("demo_store"), 1));
        l_store.FormShow();
        l_store.udMarkUp->setValue(150);
        // Clicked rather than set, so that whatever listens to the button's clicked signal runs as
        // it does for a user.
        l_store.rbWillOnlyBuy->click();
        // The demo's talk table names no base item, so the chooser lists none: the row is put in
        // the list as the add button would.
        QTreeWidget* l_pChooser = l_store.BaseItemChooser->tvDisplay;
        if (l_pChooser->topLevelItemCount() > 0) {
            l_pChooser->setCurrentItem(l_pChooser->topLevelItem(0));
            l_nOnlyBuy = l_pChooser->topLevelItem(0)->data(0, Qt::UserRole).toInt();
            l_store.bRestrictedItemsAdd->click();
        } else {
            // The number goes into the same item role that the chooser's rows are read from above.
            // The game's store is later checked against this number, 1, and not against the label.
            l_nOnlyBuy = 1;
            auto* l_pRow = new QListWidgetItem(QStringLiteral("Longsword"));
            l_pRow->setData(Qt::UserRole, l_nOnlyBuy);
            l_store.lbRestrictedItems->addItem(l_pRow);
        }
        if (l_store.PaletteId == 255) {
            l_store.SetPaletteId(0);
        }
        l_store.bOkClick();
        ASSERT_EQ(l_store.result(), QDialog::Accepted) << m_prompter.Texts().join(QStringLiteral(" | ")).toStdString();

        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        // The yard has been changed only in memory so far. It goes into the module's work folder
        // before the module is saved, otherwise the archive would carry the yard without the
        // updated chest.
        ASSERT_TRUE(l_yard.Save(CTavString((l_sFolder + "/demo_yard.are").c_str())));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
        // The array is a local of this block, so the global pointer is cleared before the block
        // ends.
        SetToolsetBaseItems(nullptr);
    }
    ASSERT_EQ(LoadInGame("demo"), 0);
    // These are added after LoadInGame because it replaces the manager; anything added earlier
    // would have gone with the old one.
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    {
        // The server's rules, as the installation has them: items need their base items.
        CQDRules l_rules;
        if (l_rules.m_pBaseItemArray == nullptr) {
            l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
        }
        l_rules.m_pBaseItemArray->Load();
        CQDRules* l_pFormerRules = g_pRules;
        g_pRules = &l_rules;
        // Puts the former rules back on every way out of the block, including the early return of
        // a failed ASSERT. It is declared after l_rules and so is destroyed before it, which keeps
        // g_pRules from pointing at destroyed rules.
        struct RulesBack {
            CQDRules* m_pRules;
            ~RulesBack() { g_pRules = m_pRules; }
        } l_back{l_pFormerRules};

        CQDSPlaceable l_chest;
        // The template loaders report success with 1, unlike the module and area loaders here,
        // which report it with 0.
        ASSERT_EQ(l_chest.LoadFromTemplate(CTavString("demo_chest"), CTavString()), 1);
        EXPECT_EQ(ItemNames(l_chest.m_pItemRepository.get()), kChestWithSword)
            << "repository " << (l_chest.m_pItemRepository != nullptr) << " inventory " << l_chest.m_bHasInventory;

        auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
        ASSERT_EQ(l_pStore->LoadFromTemplate(CTavString("demo_store"), CTavString()), 1);
        EXPECT_EQ(l_pStore->m_nMarkUp, 150);
        ASSERT_EQ(l_pStore->m_lstWillOnlyBuy.num, 1);
        EXPECT_EQ(l_pStore->m_lstWillOnlyBuy[0], l_nOnlyBuy);
        int l_nInfinite = 0;
        std::vector<std::string> l_stock;
        for (const auto& l_pPage : l_pStore->m_aPages) {
            // The names of all pages run together into one list, while the same counter is passed
            // for each page and adds up.
            for (const std::string& l_sName : ItemNames(l_pPage.get(), &l_nInfinite)) {
                l_stock.push_back(l_sName);
            }
        }
        EXPECT_EQ(l_stock, std::vector<std::string>{"demo_charm"});
        EXPECT_EQ(l_nInfinite, 1) << "the charm is still never sold out";

        // The yard's placed chest, as the game placed it, holds them all.
        const int32_t l_nAreas = m_game.Module()->m_aAreaIds.num;
        // The areas are loaded one index at a time, and all of them before the yard is looked up
        // by name.
        for (int32_t i = 0; i < l_nAreas; ++i) {
            ASSERT_EQ(m_game.Module()->LoadNextArea(i, l_nAreas), 0) << "area " << i;
        }
        CQDSArea* l_pYard = m_game.Module()->GetAreaByResRef(CResRef("demo_yard"));
        ASSERT_NE(l_pYard, nullptr);
        std::vector<std::string> l_placed;
        for (int32_t i = 0; i < l_pYard->m_aGameObjects.num; ++i) {
            // The area lists ids, not pointers. An id that gives no object, or an object that is
            // not a placeable, ends as null and is passed over.
            CQDGameObject* l_pObject = GetServerTavApp()->GetGameObject(l_pYard->m_aGameObjects[i]);
            auto* l_pPlaceable = dynamic_cast<CQDSPlaceable*>(l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr);
            if (l_pPlaceable != nullptr && l_pPlaceable->m_sTag == CTavString("demo_chest")) {
                l_placed = ItemNames(l_pPlaceable->m_pItemRepository.get());
            }
        }
        // If no placeable with the chest's tag was found, the list is still empty and the
        // comparison fails, so a missing chest is noticed too.
        EXPECT_EQ(l_placed, kChestWithSword);
    }

    // The dedicated server plays the saved module: a player opens the yard's chest and takes the
    // sword out of it.
    m_game.Stop();
    qdv::test::ServerProcess l_host;
    uint16_t l_nPort = 0;
    std::string l_sError;
    ASSERT_TRUE(l_host.StartServing(QDV_QDHOST, m_install.Root(),
                                    {"-playerpassword", "letmein", "-elc", "0", "-publicserver", "0", "-module", "demo"},
                                    20000, l_nPort, l_sError))
        << "qdhost did not run the module: " << l_sError;
    qdv::test::RulesTables l_tables;
    ASSERT_TRUE(l_tables.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    qdv::test::ScriptedClient l_player(&l_tables);
    ASSERT_TRUE(l_player.Connect(l_nPort, "Ada", "letmein", 10000)) << l_player.Error();
    ASSERT_TRUE(l_player.UploadCharacter(qdv::test::CharacterFileBytes({"Ada", "Tester", 30, 20, 0})));
    // A refusal also ends the wait, so it shows at once in the next check instead of as a timeout.
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.ReceivedMessage(2, 5) || l_player.CharacterRefusal() != 0; },
                                 10000))
        << "no answer to the character upload";
    ASSERT_EQ(l_player.CharacterRefusal(), 0u);
    ASSERT_TRUE(l_player.ReportModuleReady());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.AreaMessages() > 0; }, 10000)) << "no area to load";
    ASSERT_TRUE(l_player.ReportAreaLoaded());
    // Finds the chest by type and place among the objects the client has been sent so far, and
    // gives 0 while there is none. Only the first two coordinates count: an object at 12.5, 4.5 is
    // about 0.71 away and matches, one at 13, 5 is about 1.41 away and does not.
    const auto l_chestId = [&] {
        for (const auto& r_entry : l_player.Objects()) {
            const qdv::test::SeenObject& r_object = r_entry.second;
            if (r_object.type == 9 && r_object.present &&
                std::hypot(r_object.position[0] - 12.0f, r_object.position[1] - 4.0f) < 1.0f) {
                return r_entry.first;
            }
        }
        return uint32_t{0};
    };
    // The search is repeated while waiting, since the chest may arrive some time after the area is
    // reported loaded.
    ASSERT_TRUE(l_player.WaitFor([&] { return l_chestId() != 0; }, 10000)) << "the chest was never sent";
    const uint32_t l_nChest = l_chestId();
    uint32_t l_nSword = 0;
    // The client looks for the sword by its displayed name, not by the blueprint name used in the
    // checks above.
    ASSERT_TRUE(qdv::test::TakeFromContainer(l_player, l_nChest, "Rusty Sword", 0, 0, 10000, l_nSword, l_sError))
        << l_sError;
    // Shows that taking the sword did not empty the chest or remove the wrong item.
    EXPECT_NE(qdv::test::GridItemNamed(l_player, 'C', "Green Gem"), 0u) << "the gem stays in the chest";
    l_player.Disconnect();
    EXPECT_TRUE(l_host.Stop()) << "the server did not stop cleanly";
}

}  // namespace chestendtoend_test

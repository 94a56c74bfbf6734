#include "qdtoolset/instanceupdater.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/multiselect.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace instanceupdater_test {

using qdv::forms::Answer;

// What a test does with each selection window, in the order they come up.
struct SelectionWindow {
    std::string m_sInstructions;
    QStringList m_names;
    QStringList m_tags;
};

class InstanceUpdater : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(
                                                          70000, {{67185, "Pick in %s"}, {67197, "Done in %s"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->CreateForm();
        m_pFrame->Module = m_pModule.get();
        m_pDialog = std::make_unique<QWidget>();
        // The selection windows run in the editor's own modal loop; each is answered as it comes
        // up: the event the test waits for is the window itself.
        m_prompter.RunDialogsModally(true);
        m_pWatch = new QTimer(m_pFrame.get());
        QObject::connect(m_pWatch, &QTimer::timeout, m_pFrame.get(), [this] { AnswerSelection(); });
        m_pWatch->start(5);
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_selections.empty()) << "a selection window that was expected did not come";
        m_pWatch->stop();
        m_pDialog.reset();
        m_pFrame->AreaView = nullptr;
        m_pFrame->Module = nullptr;
        m_pFrame.reset();
        m_pTalk.reset();
        ToolsetFixture::TearDown();
    }
    void AnswerSelection()
    {
        auto* l_pWindow = dynamic_cast<TdlgMultiSelect*>(QApplication::activeModalWidget());
        if (l_pWindow == nullptr || l_pWindow == m_pAnswered) {
            return;
        }
        m_pAnswered = l_pWindow;
        SelectionWindow l_seen;
        l_seen.m_sInstructions = l_pWindow->lInstructions->text().toStdString();
        for (int l_nRow = 0; l_nRow < l_pWindow->sgItems->rowCount(); ++l_nRow) {
            l_seen.m_names << l_pWindow->sgItems->item(l_nRow, 1)->text();
            l_seen.m_tags << l_pWindow->sgItems->item(l_nRow, 2)->text();
        }
        m_seen.push_back(l_seen);
        if (m_selections.empty()) {
            ADD_FAILURE() << "an unexpected selection window";
            l_pWindow->bCancel->click();
            return;
        }
        const std::function<void(TdlgMultiSelect&)> l_answer = m_selections.front();
        m_selections.pop_front();
        l_answer(*l_pWindow);
    }
    static std::function<void(TdlgMultiSelect&)> Tick(std::vector<int> a_rows)
    {
        return [a_rows](TdlgMultiSelect& r_window) {
            for (int l_nRow : a_rows) {
                r_window.sgItemsCellClicked(l_nRow, 0);
            }
            r_window.bOk->click();
        };
    }
    static std::function<void(TdlgMultiSelect&)> CancelIt()
    {
        return [](TdlgMultiSelect& r_window) { r_window.bCancel->click(); };
    }
    static std::unique_ptr<TQDCreatureInstance> Creature(const char* a_pBlueprint, const char* a_pTag,
                                                         const char* a_pFirst = "", const char* a_pLast = "")
    {
        auto l_pCreature = std::make_unique<TQDCreatureInstance>(nullptr, nullptr);
        l_pCreature->TemplateResRef = CResRef(a_pBlueprint);
        l_pCreature->Tag = CTavString(a_pTag);
        if (*a_pFirst != 0) {
            l_pCreature->FirstName.AddString(0, a_pFirst, 0);
        }
        if (*a_pLast != 0) {
            l_pCreature->LastName.AddString(0, a_pLast, 0);
        }
        return l_pCreature;
    }
    // The new rat: every kind of field the update must carry.
    std::unique_ptr<TQDCreatureInstance> NewRat()
    {
        auto l_pRat = Creature("demo_rat", "RAT_NEW", "Giant", "Rat");
        l_pRat->m_aScripts[0] = CResRef("rat_beat");
        l_pRat->Str = 17;
        l_pRat->HitPoints = 21;
        l_pRat->m_pVarTable->Add(std::make_unique<TQDScriptVariable>(CTavString("bite"), int32_t{3}));
        l_pRat->SetPosition(99.0f, 99.0f, 99.0f);
        return l_pRat;
    }
    std::string WorkPath(const std::string& a_sName) const
    {
        return m_install.Path(std::string(kWorkFolder) + "/" + a_sName);
    }
    void SaveArea(TGITFile& r_file, const std::string& a_sArea)
    {
        ASSERT_TRUE(r_file.Save(CTavString(WorkPath(a_sArea + ".are").c_str())));
        RescanWorkFolder();
    }
    std::unique_ptr<TGITFile> LoadArea(const char* a_pArea)
    {
        RescanWorkFolder();
        auto l_pFile = std::make_unique<TGITFile>();
        l_pFile->Load(CResRef(a_pArea));
        return l_pFile;
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<TfrmFrame> m_pFrame;
    QTimer* m_pWatch = nullptr;
    QWidget* m_pAnswered = nullptr;
    std::deque<std::function<void(TdlgMultiSelect&)>> m_selections;
    std::vector<SelectionWindow> m_seen;
    qdv::test::ScriptedPrompter m_prompter;
    std::unique_ptr<QWidget> m_pDialog;
};

TEST_F(InstanceUpdater, AMatchingCreatureTakesTheDataAndKeepsItsPlace)
{
    TGITFile l_file;
    l_file.Creatures.push_back(Creature("demo_rat", "OLD", "Old"));
    l_file.Creatures.back()->SetPosition(1.0f, 2.0f, 3.0f);
    l_file.Creatures.back()->SetOrientation(0.0f, 0.0f, 0.0f, 1.0f);
    l_file.Creatures.push_back(Creature("other", "RAT_NEW"));
    l_file.Creatures.push_back(Creature("other2", "X", "Giant", "Rat"));
    std::unique_ptr<TQDCreatureInstance> l_pRat = NewRat();
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pRat.get());
    EXPECT_EQ(l_updater.ResType, 2027u);
    m_prompter.Answer(Answer::kNo);  // this area only
    m_prompter.Answer(Answer::kNo);  // no choosing
    l_updater.UpdateArea(&l_file);

    ASSERT_EQ(m_prompter.Prompts().size(), 3u) << "a creature is not asked about inventories";
    EXPECT_EQ(m_prompter.Texts()[0].toStdString(), "#67189");
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption.toStdString(), "#63391");
    EXPECT_EQ(m_prompter.Texts()[1].toStdString(), "#67194");
    EXPECT_EQ(m_prompter.Texts()[2].toStdString(), "#67196");
    EXPECT_EQ(m_prompter.Prompts()[2].sCaption.toStdString(), "#67198");
    const TQDCreatureInstance& r_changed = *l_file.Creatures[0];
    EXPECT_STREQ(r_changed.Tag.CStr(), "RAT_NEW");
    EXPECT_STREQ(GetLocalizedText(r_changed.LastName).CStr(), "Rat");
    EXPECT_EQ(r_changed.m_aScripts[0], CResRef("rat_beat"));
    EXPECT_EQ(r_changed.Str, 17);
    EXPECT_EQ(r_changed.HitPoints, 21);
    EXPECT_EQ(r_changed.m_pVarTable->GetCount(), 1);
    EXPECT_FLOAT_EQ(r_changed.m_vPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(r_changed.m_vPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(r_changed.m_qOrientation.z, 1.0f);
    // Sharing the tag or the name is not enough: the blueprint decides.
    EXPECT_EQ(l_file.Creatures[1]->Str, 0);
    EXPECT_EQ(l_file.Creatures[2]->HitPoints, 0);
    EXPECT_EQ(l_updater.InstanceFile, nullptr);
}

TEST_F(InstanceUpdater, CancelAtAQuestionChangesNothingAndSaysNothing)
{
    for (int l_nQuestion = 0; l_nQuestion < 2; ++l_nQuestion) {
        TGITFile l_file;
        l_file.Creatures.push_back(Creature("demo_rat", "OLD"));
        std::unique_ptr<TQDCreatureInstance> l_pRat = NewRat();
        TQDInstanceUpdater l_updater(m_pDialog.get());
        l_updater.SetSource(l_pRat.get());
        m_prompter.Clear();
        if (l_nQuestion == 1) {
            m_prompter.Answer(Answer::kNo);
        }
        m_prompter.Answer(Answer::kCancel);
        l_updater.UpdateArea(&l_file);
        EXPECT_EQ(m_prompter.Prompts().size(), static_cast<size_t>(l_nQuestion + 1));
        EXPECT_STREQ(l_file.Creatures[0]->Tag.CStr(), "OLD");
    }
}

TEST_F(InstanceUpdater, ChoosingListsTheMatchesInOrderAndChangesOnlyTheTickedOne)
{
    TGITFile l_file;
    l_file.Creatures.push_back(Creature("demo_rat", "R1", "Ann"));
    l_file.Creatures.push_back(Creature("other", "O1", "Bob"));
    l_file.Creatures.push_back(Creature("demo_rat", "R2", "", "Lastonly"));
    l_file.Creatures.push_back(Creature("other", "O2"));
    l_file.Creatures.push_back(Creature("demo_rat", "R3"));
    l_file.AreaResRef = CResRef("yard");
    std::unique_ptr<TQDCreatureInstance> l_pRat = NewRat();
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pRat.get());
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(Answer::kYes);
    m_selections.push_back(Tick({1}));
    l_updater.UpdateArea(&l_file);

    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].m_sInstructions, "Pick in yard");
    EXPECT_EQ(m_seen[0].m_names, (QStringList{"Ann", "Lastonly", ""}));
    EXPECT_EQ(m_seen[0].m_tags, (QStringList{"R1", "R2", "R3"}));
    EXPECT_STREQ(l_file.Creatures[0]->Tag.CStr(), "R1");
    EXPECT_STREQ(l_file.Creatures[2]->Tag.CStr(), "RAT_NEW");
    EXPECT_STREQ(l_file.Creatures[4]->Tag.CStr(), "R3");
    ASSERT_GE(m_prompter.Texts().size(), 4u);
    EXPECT_EQ(m_prompter.Texts()[2].toStdString(), "Done in yard");
    EXPECT_EQ(m_prompter.Texts()[3].toStdString(), "#67196");
}

TEST_F(InstanceUpdater, TheOpenAreaAloneIsMarkedModifiedAndNotWritten)
{
    TGITFile l_file;
    l_file.Creatures.push_back(Creature("demo_rat", "OLD"));
    SaveArea(l_file, "yard");
    const std::string l_before = ReadWorkFile("yard.git");
    TfrmViewerArea l_view;
    l_view.GitFile = &l_file;
    m_pFrame->AreaView = &l_view;
    std::unique_ptr<TQDCreatureInstance> l_pRat = NewRat();
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pRat.get());
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(Answer::kNo);
    l_updater.UpdateArea(&l_file);
    EXPECT_STREQ(l_file.Creatures[0]->Tag.CStr(), "RAT_NEW");
    EXPECT_TRUE(l_view.Modified);
    EXPECT_TRUE(m_pFrame->IsModified());
    EXPECT_EQ(ReadWorkFile("yard.git"), l_before);
}

TEST_F(InstanceUpdater, CancelInTheThirdAreaKeepsTheFirstTwoWrittenAndVisitsNoMore)
{
    for (const char* l_pArea : {"area1", "area2", "area3", "area4"}) {
        TGITFile l_file;
        l_file.Creatures.push_back(Creature("demo_rat", "OLD"));
        SaveArea(l_file, l_pArea);
    }
    TGITFile l_open;
    std::unique_ptr<TQDCreatureInstance> l_pRat = NewRat();
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pRat.get());
    m_prompter.Answer(Answer::kYes);
    m_prompter.Answer(Answer::kYes);
    m_selections = {Tick({0}), Tick({0}), CancelIt()};
    l_updater.UpdateArea(&l_open);

    ASSERT_EQ(m_seen.size(), 3u);
    std::vector<std::string> l_order;
    for (const SelectionWindow& r_window : m_seen) {
        l_order.push_back(r_window.m_sInstructions.substr(8));
    }
    int l_nWritten = 0;
    for (const char* l_pArea : {"area1", "area2", "area3", "area4"}) {
        const bool l_bChanged = std::string(LoadArea(l_pArea)->Creatures[0]->Tag.CStr()) == "RAT_NEW";
        const auto l_found = std::find(l_order.begin(), l_order.end(), l_pArea);
        const bool l_bOkd = l_found != l_order.end() && l_found - l_order.begin() < 2;
        EXPECT_EQ(l_bChanged, l_bOkd) << l_pArea;
        l_nWritten += l_bChanged ? 1 : 0;
    }
    EXPECT_EQ(l_nWritten, 2);
    EXPECT_TRUE(l_updater.Cancelled);
    EXPECT_EQ(m_prompter.Texts().back().toStdString(), "#67196");
    EXPECT_EQ(l_updater.Progress, nullptr);
}

TEST_F(InstanceUpdater, OkWithNothingTickedTellsTheAreaAndWritesNothing)
{
    TGITFile l_file;
    l_file.Creatures.push_back(Creature("demo_rat", "OLD"));
    SaveArea(l_file, "lonely");
    const std::string l_before = ReadWorkFile("lonely.git");
    TGITFile l_open;
    std::unique_ptr<TQDCreatureInstance> l_pRat = NewRat();
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pRat.get());
    m_prompter.Answer(Answer::kYes);
    m_prompter.Answer(Answer::kYes);
    m_selections = {Tick({})};
    l_updater.UpdateArea(&l_open);
    EXPECT_EQ(ReadWorkFile("lonely.git"), l_before);
    ASSERT_GE(m_prompter.Texts().size(), 2u);
    EXPECT_EQ(m_prompter.Texts()[m_prompter.Texts().size() - 2].toStdString(), "Done in lonely");
    EXPECT_FALSE(m_pFrame->IsModified());
}

TEST_F(InstanceUpdater, AnAreaThatCannotBeReadIsSkippedAndNamedAtTheEnd)
{
    TGITFile l_good;
    l_good.Creatures.push_back(Creature("demo_rat", "OLD"));
    SaveArea(l_good, "good");
    ASSERT_TRUE(WriteWorkFile("broken.git", "GIT V3.2 and nothing that reads"));
    TGITFile l_open;
    std::unique_ptr<TQDCreatureInstance> l_pRat = NewRat();
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pRat.get());
    m_prompter.Answer(Answer::kYes);
    m_prompter.Answer(Answer::kNo);
    l_updater.UpdateArea(&l_open);
    EXPECT_STREQ(LoadArea("good")->Creatures[0]->Tag.CStr(), "RAT_NEW");
    EXPECT_EQ(ReadWorkFile("broken.git"), "GIT V3.2 and nothing that reads");
    const std::string l_sClosing = m_prompter.Texts().back().toStdString();
    EXPECT_EQ(l_sClosing.rfind("#67196", 0), 0u) << l_sClosing;
    EXPECT_NE(l_sClosing.find("broken"), std::string::npos) << l_sClosing;
}

TEST_F(InstanceUpdater, TriggersKeepTheirOutlines)
{
    TGITFile l_file;
    l_file.Triggers.push_back(std::make_unique<TQDTriggerInstance>(nullptr, nullptr));
    l_file.Triggers[0]->TemplateResRef = CResRef("trap_zone");
    l_file.Triggers[0]->m_lPoints = {Vector{0.0f, 0.0f, 0.0f}, Vector{4.0f, 0.0f, 0.0f}, Vector{4.0f, 4.0f, 0.0f}};
    auto l_pSource = std::make_unique<TQDTriggerInstance>(nullptr, nullptr);
    l_pSource->TemplateResRef = CResRef("trap_zone");
    l_pSource->Tag = CTavString("ZONE");
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pSource.get());
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(Answer::kNo);
    l_updater.UpdateArea(&l_file);
    EXPECT_STREQ(l_file.Triggers[0]->Tag.CStr(), "ZONE");
    ASSERT_EQ(l_file.Triggers[0]->m_lPoints.size(), 3u);
    EXPECT_FLOAT_EQ(l_file.Triggers[0]->m_lPoints[2].y, 4.0f);
}

// Items held anywhere: a creature's backpack, a bag inside a placeable, the five store pages, the
// ground.
class InstanceUpdaterItems : public InstanceUpdater, public ::testing::WithParamInterface<bool> {
protected:
    static std::unique_ptr<TQDItemInstance> Item(const char* a_pBlueprint)
    {
        auto l_pItem = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
        l_pItem->TemplateResRef = CResRef(a_pBlueprint);
        l_pItem->Tag = CTavString("OLD");
        return l_pItem;
    }
    static void Hold(TQDContainer& r_container, std::unique_ptr<TQDItemInstance> a_pItem)
    {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_nX = 0;
        l_pEntry->m_nY = 0;
        l_pEntry->m_pInstance = std::move(a_pItem);
        r_container.m_lItems->push_back(std::move(l_pEntry));
    }
};

TEST_P(InstanceUpdaterItems, InventoriesAreUpdatedOnlyWhenAskedFor)
{
    const bool l_bInventories = GetParam();
    TGITFile l_file;
    l_file.Creatures.push_back(Creature("x", "C"));
    Hold(*l_file.Creatures[0], Item("coin"));
    l_file.Placeables.push_back(std::make_unique<TQDPlaceableInstance>(nullptr, nullptr));
    std::unique_ptr<TQDItemInstance> l_pBag = Item("bag");
    Hold(l_pBag->Container, Item("coin"));
    Hold(l_file.Placeables[0]->Inventory, std::move(l_pBag));
    l_file.Stores.push_back(std::make_unique<TQDStoreInstance>(nullptr, nullptr));
    for (uint32_t l_nPage = 0; l_nPage < 5; ++l_nPage) {
        Hold(*l_file.Stores[0]->StockOfStructId(l_nPage), Item("coin"));
    }
    l_file.Items.push_back(Item("coin"));
    l_file.Items.push_back(Item("other"));

    std::unique_ptr<TQDItemInstance> l_pSource = Item("coin");
    l_pSource->Tag = CTavString("NEW");
    TQDInstanceUpdater l_updater(m_pDialog.get());
    l_updater.SetSource(l_pSource.get());
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(l_bInventories ? Answer::kYes : Answer::kNo);
    m_prompter.Answer(Answer::kNo);
    l_updater.UpdateArea(&l_file);
    EXPECT_EQ(m_prompter.Texts()[1].toStdString(), "#67191");

    TQDCollectedItems l_all;
    l_file.CollectInventoryItems(l_all, nullptr, nullptr, nullptr, nullptr, true);
    int l_nNew = 0;
    for (TQDItemInstance* l_pItem : l_all.m_instances) {
        const bool l_bNew = std::string(l_pItem->Tag.CStr()) == "NEW";
        l_nNew += l_bNew ? 1 : 0;
        if (l_pItem->TemplateResRef != CResRef("coin")) {
            EXPECT_FALSE(l_bNew);
        }
    }
    EXPECT_STREQ(l_file.Items[0]->Tag.CStr(), "NEW");
    EXPECT_EQ(l_nNew, l_bInventories ? 8 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceUpdaterItems, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& a_info) {
                             return std::string(a_info.param ? "WithInventories" : "GroundOnly");
                         });

TEST_F(InstanceUpdater, APaletteRunOnTheOldItemTypeUpdatesLikeTheNewOne)
{
    {
        TQDItemTemplate l_blueprint;
        l_blueprint.TemplateResRef = CResRef("blade");
        l_blueprint.Tag = CTavString("SHARP");
        ASSERT_NE(l_blueprint.Save(CTavString(WorkPath("blade.uti").c_str())), 0);
        // Kept under the old item type with its old file type, as an old module has it.
        std::string l_bytes = ReadWorkFile("blade.uti");
        ASSERT_GT(l_bytes.size(), 4u);
        l_bytes.replace(0, 4, "BTI ");
        const std::string l_sOld = g_pTavBase->GetResourceExtension(2024).CStr();
        ASSERT_FALSE(l_sOld.empty());
        std::filesystem::remove(WorkPath("blade.uti"));
        ASSERT_TRUE(WriteWorkFile("blade." + l_sOld, l_bytes));
        RescanWorkFolder();
    }
    TGITFile l_file;
    l_file.Items.push_back(std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr)));
    l_file.Items[0]->TemplateResRef = CResRef("blade");
    TQDInstanceUpdater l_updater;
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(Answer::kNo);
    m_prompter.Answer(Answer::kNo);
    l_updater.UpdateFromBlueprint(nullptr, &l_file, 2024, CResRef("Blade"));
    EXPECT_EQ(l_updater.ResType, 2025u);
    EXPECT_STREQ(l_file.Items[0]->Tag.CStr(), "SHARP");
    EXPECT_EQ(l_updater.SourceItem, nullptr);

    // A blueprint that cannot be read changes nothing and asks nothing.
    m_prompter.Clear();
    l_file.Items[0]->Tag = CTavString("KEEP");
    TQDInstanceUpdater l_missing;
    l_missing.UpdateFromBlueprint(nullptr, &l_file, 2025, CResRef("nosuch"));
    EXPECT_STREQ(l_file.Items[0]->Tag.CStr(), "KEEP");
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].icon, qdv::forms::Icon::kWarning);
}

}  // namespace instanceupdater_test

// Faults a module maker meets in the editor's frame and dialogs, on the real program with the
// installation's own talk table: what the user is told must say something, and a refused save
// must keep both the user's changes and what was saved before.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "byhand_harness.h"
#include "byhand_place.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/scriptedprompter.h"

namespace byhand_faults_case_cpp {

using namespace qdv::test::byhand;

std::string ReadWhole(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
}

void OpenDemoModule(TfrmFrame& r_frame)
{
    WhenShown(QStringLiteral("dlgModuleSelect"), [](QWidget* a_pWindow) {
        auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(a_pWindow);
        ASSERT_NE(l_pChooser, nullptr);
        ASSERT_NE(ClickListItem(l_pChooser->lbModules, QStringLiteral("demo.mod")), nullptr);
        Click(l_pChooser->bOk);
    });
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Open")}));
    ASSERT_TRUE(WaitFor([&] { return r_frame.Module != nullptr && AllStepsRan(); })) << "the module did not open";
}

// A place of the yard that a click reaches but no creature may stand on: the top of its wall.
bool FindOffWalkable(TfrmViewerArea& r_view, Vector& r_at)
{
    for (float y = 3.0f; y < 28.0f; y += 1.0f) {
        for (float x = 0.5f; x < 30.0f; x += 1.0f) {
            const Vector l_vHigh{x, y, 20.0f};
            QPoint l_at;
            if (!r_view.IsWalkableAt(l_vHigh, 40.0f) && WorldToPanel(r_view, Vector{x, y, 0.0f}, l_at)) {
                r_at = Vector{x, y, 0.0f};
                return true;
            }
        }
    }
    return false;
}

// The goblin "Grub" of the module's own creature palette placed at the point by a click.
void PlaceGrub(TfrmFrame& r_frame, TfrmViewerArea& r_view, const Vector& a_vAt)
{
    TfraMainPalette* l_pPalette = r_frame.fraPalettes;
    ASSERT_NO_FATAL_FAILURE(Click(l_pPalette->tbCreatures));
    QTabBar* l_pTabs = l_pPalette->pcMain->tabBar();
    ASSERT_NO_FATAL_FAILURE(ClickAt(l_pTabs, l_pTabs->tabRect(l_pPalette->pcMain->indexOf(l_pPalette->tsCustom)).center()));
    QTreeWidget* l_pTree = l_pPalette->GetActiveTree();
    ASSERT_NE(l_pTree, nullptr);
    QTreeWidgetItem* l_pGrub = FindTreeItem(l_pTree, QStringLiteral("Grub"));
    ASSERT_NE(l_pGrub, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pGrub));
    const size_t l_nCreatures = r_view.GitFile->Creatures.size();
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, a_vAt));
    ASSERT_EQ(r_view.GitFile->Creatures.size(), l_nCreatures + 1) << "nothing was placed";
}

// A creature put on the yard's wall: File > Save refuses, says why in words, keeps the module
// marked changed and leaves the archive on disk as it was.
TEST(ToolsetByHand, ASaveRefusedForACreatureOffWalkableGroundSaysWhyAndKeepsTheWork)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    qdv::test::ScriptedPrompter& r_prompter = l_editor.Prompter();
    ASSERT_NO_FATAL_FAILURE(OpenDemoModule(r_frame));
    TfrmViewerArea* l_pView = OpenAreaFromContents(r_frame, QStringLiteral("The Yard"));
    ASSERT_NE(l_pView, nullptr);
    const std::string l_sArchive = l_editor.InstallPath("modules/demo.mod");
    const std::string l_sSaved = ReadWhole(l_sArchive);
    ASSERT_FALSE(l_sSaved.empty());

    Vector l_vWall{};
    ASSERT_TRUE(FindOffWalkable(*l_pView, l_vWall)) << "the yard has no wall in view";
    ASSERT_NO_FATAL_FAILURE(PlaceGrub(r_frame, *l_pView, l_vWall));
    ASSERT_FALSE(l_pView->IsWalkableAt(l_pView->GitFile->Creatures.back()->m_vPosition, 100.0f))
        << "the creature stands on walkable ground";
    ASSERT_TRUE(r_frame.IsModified());

    r_prompter.Clear();
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Save")}));
    ASSERT_TRUE(WaitFor([&] { return !r_prompter.Prompts().empty(); })) << "the refused save said nothing";
    const qdv::test::PromptRecord& r_box = r_prompter.Prompts().front();
    EXPECT_FALSE(r_box.sText.trimmed().isEmpty()) << "a box without a text";
    EXPECT_FALSE(r_box.sCaption.trimmed().isEmpty()) << "a box without a caption";
    EXPECT_TRUE(r_box.sText.contains(QLatin1Char('1'))) << "the number of creatures: " << r_box.sText.toStdString();
    EXPECT_TRUE(r_frame.IsModified()) << "the refused work counts as saved";
    EXPECT_TRUE(l_pView->IsModified());
    EXPECT_TRUE(r_frame.windowTitle().endsWith(QLatin1Char('*'))) << r_frame.windowTitle().toStdString();
    EXPECT_TRUE(r_frame.Action("actSave")->isEnabled());
    EXPECT_EQ(ReadWhole(l_sArchive), l_sSaved) << "the archive on disk changed";
}

// The goblin's sheet opens the portrait picker with its race (a race no player takes) as the
// filter: the picker offers the goblin's portrait, and the one taken is the sheet's.
TEST(ToolsetByHand, ThePortraitPickerOffersTheGoblinItsPortraitWithTheRaceFilterOn)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    qdv::test::ScriptedPrompter& r_prompter = l_editor.Prompter();
    ASSERT_NO_FATAL_FAILURE(OpenDemoModule(r_frame));
    TfrmViewerArea* l_pView = OpenAreaFromContents(r_frame, QStringLiteral("The Yard"));
    ASSERT_NE(l_pView, nullptr);
    // Open floor, clear of the pillar and the walls.
    const Vector l_vAt{6.0f, 15.0f, 0.0f};
    ASSERT_TRUE(l_pView->IsWalkableAt(l_vAt, 5.0f));
    ASSERT_NO_FATAL_FAILURE(PlaceGrub(r_frame, *l_pView, l_vAt));
    const Vector l_vPlaced = l_pView->GitFile->Creatures.back()->m_vPosition;
    QStringList l_offered;
    int l_nTaken = -1;
    ASSERT_NO_FATAL_FAILURE(byhand_place_cpp::OpenProperties(
        *l_pView, r_prompter, Vector{l_vPlaced.x, l_vPlaced.y, 1.0f}, [&](QDialog* a_pDialog) {
            auto* l_pSheet = dynamic_cast<TdlgCreatureEdit*>(a_pDialog);
            ASSERT_NE(l_pSheet, nullptr);
            r_prompter.AnswerDialog(DriveShown([&](QDialog* a_pPicker) {
                auto* l_pPicker = dynamic_cast<TdlgPortrait*>(a_pPicker);
                ASSERT_NE(l_pPicker, nullptr);
                EXPECT_TRUE(l_pPicker->xbRace->isChecked()) << "the sheet's race is not the filter";
                QListWidget* l_pList = l_pPicker->lvPortraits;
                for (int i = 0; i < l_pList->count(); ++i) {
                    l_offered << l_pList->item(i)->text();
                }
                QListWidgetItem* l_pGoblin = ClickListItem(l_pList, QStringLiteral("go_m_01_"));
                ASSERT_NE(l_pGoblin, nullptr) << "the goblin's portrait is not offered";
                ASSERT_NO_FATAL_FAILURE(Click(l_pPicker->bOK));
            }));
            ASSERT_NO_FATAL_FAILURE(byhand_place_cpp::Reveal(l_pSheet->bPortrait));
            ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bPortrait));
            l_nTaken = l_pSheet->PortraitId;
            ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bCancel));
        }));
    EXPECT_EQ(l_offered, QStringList{QStringLiteral("go_m_01_")}) << "only the goblins' portraits";
    // Row 11 of the portrait table.
    EXPECT_EQ(l_nTaken, 11);
}

// Every talk-table reference the editor's sources name for a text of theirs (a constant named for a
// string reference or a caption, or a number handed straight to the talk table) has words in the
// installation's talk table: a box, caption or label with nothing in it tells the user nothing.
TEST(ToolsetByHand, EveryTextTheEditorNamesHasWordsInTheInstallationsTable)
{
    namespace fs = std::filesystem;
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    // Texts the editor reads as left empty on purpose: the item wizard keeps its designed title
    // without one, a new conversation line starts empty, and two help memos stay blank.
    const std::set<int> kEmptyByDesign{7869, 10336, 83468, 110123};
    const std::regex l_constant(R"(constexpr\s+[\w:]+\s+(k\w*(?:StrRef|Caption|Ref)\w*)\s*=\s*(\d{3,6})\s*;)");
    const std::regex l_literal(R"(\b(?:GetTlkString|FormatTlkString|Tlk|TlkOr)\(\s*(\d{3,6})\b)");
    std::map<int, std::string> l_named;
    const fs::path l_root = fs::path(QDV_SOURCE_DIR) / "qdtoolset";
    ASSERT_TRUE(fs::is_directory(l_root)) << l_root;
    for (auto l_it = fs::recursive_directory_iterator(l_root); l_it != fs::recursive_directory_iterator(); ++l_it) {
        const std::string l_sName = l_it->path().filename().string();
        if (l_it->is_directory() && (l_sName == "tests" || l_sName == "commandtests" || l_sName == "hosttest")) {
            l_it.disable_recursion_pending();
            continue;
        }
        const std::string l_sExtension = l_it->path().extension().string();
        if (!l_it->is_regular_file() || (l_sExtension != ".cpp" && l_sExtension != ".h")) {
            continue;
        }
        const std::string l_sSource = ReadWhole(l_it->path().string());
        const std::string l_sWhere = fs::relative(l_it->path(), l_root).string();
        for (std::sregex_iterator l_m(l_sSource.begin(), l_sSource.end(), l_constant), l_end; l_m != l_end; ++l_m) {
            // A resource name's constant is a name, not a text.
            if ((*l_m)[1].str().find("ResRef") == std::string::npos) {
                l_named.emplace(std::stoi((*l_m)[2].str()), l_sWhere + " " + (*l_m)[1].str());
            }
        }
        for (std::sregex_iterator l_m(l_sSource.begin(), l_sSource.end(), l_literal), l_end; l_m != l_end; ++l_m) {
            l_named.emplace(std::stoi((*l_m)[1].str()), l_sWhere);
        }
    }
    ASSERT_GT(l_named.size(), 300u) << "the walk found too few of the editor's texts";
    std::ostringstream l_missing;
    size_t l_nMissing = 0;
    for (const auto& [r_nStrRef, r_sWhere] : l_named) {
        if (kEmptyByDesign.count(r_nStrRef) == 0 && QString::fromLatin1(GetTlkString(r_nStrRef).CStr()).trimmed().isEmpty()) {
            ++l_nMissing;
            l_missing << "\n  " << r_nStrRef << " (" << r_sWhere << ")";
        }
    }
    EXPECT_EQ(l_nMissing, 0u) << "texts without words in the installation's table:" << l_missing.str();
}

}  // namespace byhand_faults_case_cpp

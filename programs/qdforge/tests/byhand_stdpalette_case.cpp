// A module made new has no blueprints of its own: what a module maker places in it comes from the
// installation's standard palettes. Every kind's standard tree shows blueprints, a creature placed
// from one builds clean and keeps through save and reopen, and the game finds the blueprint and
// what it names.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "byhand_harness.h"
#include "byhand_module.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::byhand {

namespace {

// The blueprints under a palette node, its own included.
int CountBlueprints(const QTreeWidgetItem* a_pNode)
{
    int l_nCount = a_pNode->childCount() == 0 && IsPaletteBlueprint(a_pNode) ? 1 : 0;
    for (int i = 0; i < a_pNode->childCount(); ++i) {
        l_nCount += CountBlueprints(a_pNode->child(i));
    }
    return l_nCount;
}

// The kind's paint button and the Standard tab clicked: the tree then shown.
QTreeWidget* ShowStandardTree(TfraMainPalette& r_palette, QToolButton* a_pKind)
{
    Click(a_pKind);
    QTabBar* l_pTabs = r_palette.pcMain->tabBar();
    const int l_nStandard = r_palette.pcMain->indexOf(r_palette.tsStandard);
    EXPECT_GE(l_nStandard, 0);
    ClickAt(l_pTabs, l_pTabs->tabRect(l_nStandard).center());
    return r_palette.GetActiveTree();
}

// The first element of the instance list whose field has the resource name.
bool FindInstance(CResGFF& r_gff, const char* a_pList, const char* a_pField, const std::string& a_sValue,
                  CResGFFStructRef& r_found)
{
    CResGFFStructRef l_top;
    CResGFFListRef l_list;
    if (r_gff.GetTopLevelStruct(&l_top) == 0 || r_gff.GetList(&l_list, &l_top, a_pList) == 0) {
        return false;
    }
    for (uint32_t i = 0; i < r_gff.GetListCount(&l_list); ++i) {
        int32_t l_bRead = 0;
        if (r_gff.GetListElement(&r_found, &l_list, i) != 0 &&
            std::string(r_gff.ReadFieldCResRef(&r_found, a_pField, &l_bRead).GetResRefStr().CStr()) == a_sValue) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(ToolsetByHand, AModuleMadeNewPlacesFromTheStandardPalettes)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    NewModuleNames l_names;
    l_names.sModule = QStringLiteral("Standard Made");
    l_names.sFile = QStringLiteral("bhstdpal");
    ASSERT_NO_FATAL_FAILURE(MakeNewModule(r_frame, l_editor.Prompter(), l_names));
    ASSERT_NE(r_frame.AreaView, nullptr);
    TfraMainPalette& r_palette = *r_frame.fraPalettes;

    // Each kind's standard tree, as its paint button and the Standard tab show it.
    const std::vector<std::pair<const char*, QToolButton*>> l_kinds = {
        {"creatures", r_palette.tbCreatures},   {"doors", r_palette.tbDoors},   {"encounters", r_palette.tbEncounters},
        {"items", r_palette.tbItems},           {"placeables", r_palette.tbPlaceables},
        {"sounds", r_palette.tbSounds},         {"stores", r_palette.tbStores}, {"triggers", r_palette.tbTriggers},
        {"waypoints", r_palette.tbWaypoints},
    };
    for (const auto& [r_pKind, r_pButton] : l_kinds) {
        ASSERT_NE(r_pButton, nullptr) << r_pKind;
        QTreeWidget* l_pTree = ShowStandardTree(r_palette, r_pButton);
        ASSERT_NE(l_pTree, nullptr) << "no standard tree of " << r_pKind;
        int l_nBlueprints = 0;
        for (int i = 0; i < l_pTree->topLevelItemCount(); ++i) {
            l_nBlueprints += CountBlueprints(l_pTree->topLevelItem(i));
        }
        EXPECT_GT(l_nBlueprints, 0) << "the standard palette of " << r_pKind << " shows no blueprint";
    }

    // The friendly villager clicked in its category and placed with a click in the area.
    TfrmViewerArea& r_view = *r_frame.AreaView;
    ASSERT_NE(r_view.GitFile, nullptr);
    QTreeWidget* l_pCreatures = ShowStandardTree(r_palette, r_palette.tbCreatures);
    ASSERT_NE(l_pCreatures, nullptr);
    QTreeWidgetItem* l_pVillager = FindTreeItem(l_pCreatures, QStringLiteral("Villager"));
    ASSERT_NE(l_pVillager, nullptr) << "the standard creatures show no Villager";
    ASSERT_NE(l_pVillager->parent(), nullptr) << "the Villager stands in no category";
    const size_t l_nBefore = r_view.GitFile->Creatures.size();
    l_pCreatures->setCurrentItem(nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pCreatures, l_pVillager));
    ASSERT_EQ(r_view.EditMode, TfrmViewerArea::PlaceObject) << "the palette click chose nothing to place";
    r_view.FormPaint();
    // The wizard lays the area with tiles of the tileset's kinds, some with walls: the click goes to
    // open floor, as a person puts a creature where it can stand (the area saves no creature off it).
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    bool l_bFloor = false;
    for (float y = 12.5f; y < 40.0f && !l_bFloor; y += 5.0f) {
        for (float x = 12.5f; x < 40.0f && !l_bFloor; x += 5.0f) {
            l_bFloor = true;
            for (const Vector& r_step : {Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 0.0f, 0.0f}, Vector{-1.0f, 0.0f, 0.0f},
                                         Vector{0.0f, 1.0f, 0.0f}, Vector{0.0f, -1.0f, 0.0f}}) {
                l_bFloor = l_bFloor && r_view.IsWalkableAt(Vector{x + r_step.x, y + r_step.y, 0.0f}, 5.0f);
            }
            l_vAt = Vector{x, y, 0.0f};
        }
    }
    ASSERT_TRUE(l_bFloor) << "the new area has no open floor";
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, l_vAt));
    ASSERT_EQ(r_view.GitFile->Creatures.size(), l_nBefore + 1) << "the click placed no creature";

    // Build Module finds nothing missing (the blueprint's conversation and script are the
    // installation's), then File > Save, Close and Open, and the dedicated server runs the module.
    ASSERT_NO_FATAL_FAILURE(BuildSaveReopen(r_frame, l_editor.Prompter(), l_names));
    ASSERT_NE(r_frame.AreaView, nullptr);
    const std::string l_sPath = r_frame.ModulePath.CStr();

    // The saved area's instances as the game reads them: the villager, made from its blueprint.
    TERFFile l_module;
    ASSERT_TRUE(l_module.ReadFromFile(l_sPath)) << l_sPath;
    TfrmViewerArea& r_reopened = *r_frame.AreaView;
    const std::string l_sArea = r_reopened.Area != nullptr ? r_reopened.Area->ResRef.GetResRefStr().CStr() : "";
    const int l_nGit = l_module.IndexOf(l_sArea, 2023);
    const TERFResource* l_pGit = l_nGit >= 0 ? l_module.GetResource(l_nGit) : nullptr;
    ASSERT_NE(l_pGit, nullptr) << "no instance file of " << l_sArea << " in " << l_sPath;
    CResGFF l_git;
    ASSERT_NE(l_git.LoadFromMemory(l_pGit->m_data.data(), static_cast<uint32_t>(l_pGit->m_data.size())), 0);
    CResGFFStructRef l_villager;
    ASSERT_TRUE(FindInstance(l_git, "Creature List", "TemplateResRef", "qd_villager", l_villager))
        << "the saved area holds no creature of the standard villager";
    int32_t l_bRead = 0;
    const std::string l_sConversation = l_git.ReadFieldCResRef(&l_villager, "Conversation", &l_bRead).GetResRefStr().CStr();
    EXPECT_EQ(l_sConversation, "qd_villager");

    // The module holds none of them: the blueprint, its conversation and its script are the
    // installation's, where the game's resource manager finds them by name.
    EXPECT_LT(l_module.IndexOf("qd_villager", 2027), 0);
    CResGFF l_blueprint(2027, "UTC ", CResRef("qd_villager"));
    EXPECT_NE(l_blueprint.m_bLoaded, 0) << "the game finds no standard villager";
    CResGFF l_dialog(2029, "DLG ", CResRef(l_sConversation.c_str()));
    EXPECT_NE(l_dialog.m_bLoaded, 0) << "the game finds no conversation " << l_sConversation;
    std::error_code l_error;
    EXPECT_TRUE(std::filesystem::is_regular_file(l_editor.InstallPath("override/qd_g0_conversat.ncs"), l_error));

    EXPECT_EQ(l_editor.Prompter().PendingAnswers(), 0u);
}

}  // namespace qdv::test::byhand

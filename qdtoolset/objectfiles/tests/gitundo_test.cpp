// Undoable edits of an area's objects on a real undo stack: placing, deleting and inserting, the
// contents tree following the kind lists, the ageing of deleted objects with the stack's depth,
// and the spawn points of encounters.
#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/toolsetfixture.h"

namespace gitundo_test {

// Fixture with an area, its view, its instance file and the contents tree wired together as for an
// open area. The file makes an edit, the area's stack records it and Undo or Redo on the area
// plays it back, while the tests compare the kind lists, the parked objects in Removed and
// UndoneAdditions, and the tree. The tree node, the area and the file all carry the name "yard",
// under which TreeTags looks the nodes up.
class InstanceUndo : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        m_pTree = std::make_unique<TfraMainInventory>();
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->fraInventory = m_pTree.get();
        m_pTree->AddAreaNode(CTavString("yard"), CTavString("Yard"));
        m_pTree->MarkOpenArea(CTavString("yard"));
        MakeArea(32);
    }
    void TearDown() override
    {
        // The file goes before the area: closing it drops the actions that name its instances, and
        // the stack holding them belongs to the area.
        m_pFile.reset();
        m_pArea.reset();
        // The fixture owns the tree and the frame only points to it, so the frame lets go before
        // either is destroyed.
        m_pFrame->fraInventory = nullptr;
        m_pFrame.reset();
        m_pTree.reset();
        qdv::test::ToolsetFixture::TearDown();
    }
    // An area of 3 x 2 tiles whose view holds the instance file, on a stack of that depth.
    void MakeArea(int32_t a_nDepth)
    {
        // A test may call this again for another depth, so the earlier pair is taken down first,
        // in the same order as in TearDown.
        m_pFile.reset();
        m_pArea.reset();
        // TArea has no parameter for the depth, so the option has to be set before the area is
        // built.
        g_pQDTOptions->UndoStackSize = a_nDepth;
        m_pArea = std::make_unique<TArea>(nullptr, 3, 2, &m_view.SelectedTiles);
        m_pArea->ResRef = CResRef("yard");
        m_view.Area = m_pArea.get();
        m_pArea->SetView(&m_view);
        m_pFile = std::make_unique<TGITFile>(&m_view, nullptr);
        m_pFile->AreaResRef = CResRef("yard");
        m_view.GitFile = m_pFile.get();
    }
    TCommand<TArea>& Stack() { return *m_pArea->UndoStack(); }
    // The tags of the tree's nodes of a kind, by their stored index ("" where no node has it).
    std::vector<std::string> TreeTags(int32_t a_nKind, int32_t a_nCount) const
    {
        // Asking for one index more than there are objects also shows that no stale node is left:
        // one creature and a count of 2 must give its tag and then "". A node with an empty tag
        // would look the same as a missing one, so tests that read the tree give their objects
        // tags.
        std::vector<std::string> l_tags;
        for (int32_t i = 0; i < a_nCount; ++i) {
            TAreaInstanceData l_data;
            QTreeWidgetItem* l_pNode = m_pTree->FindInstanceNode(CTavString("yard"), a_nKind, i);
            l_tags.push_back(l_pNode != nullptr && TfraMainInventory::GetInstanceData(l_pNode, l_data)
                                 ? std::string(l_data.Tag.CStr())
                                 : std::string());
        }
        return l_tags;
    }
    template <class Instance>
    static std::vector<std::string> Tags(const std::vector<std::unique_ptr<Instance>>& a_list)
    {
        std::vector<std::string> l_tags;
        for (const auto& r_pInstance : a_list) {
            l_tags.push_back(r_pInstance->Tag.CStr());
        }
        return l_tags;
    }
    // The blueprint's tag is what the placed instance is recognised by later. The caller keeps
    // ownership, and must keep the blueprint alive during the call that places from it.
    template <class Template>
    static std::unique_ptr<Template> Blueprint(const char* a_pTag)
    {
        auto l_pBlueprint = std::make_unique<Template>();
        l_pBlueprint->Tag = CTavString(a_pTag);
        return l_pBlueprint;
    }

    std::unique_ptr<TfraMainInventory> m_pTree;
    std::unique_ptr<TfrmFrame> m_pFrame;
    // The area view is a window: the application comes before it.
    struct ApplicationFirst {
        ApplicationFirst() { qdv::test::EnsureToolsetApplication(); }
    } m_applicationFirst;
    // Members are destroyed in reverse order, so the file and the area, which both hold pointers
    // to the view, would go before it even without TearDown.
    TfrmViewerArea m_view;
    std::unique_ptr<TArea> m_pArea;
    std::unique_ptr<TGITFile> m_pFile;
};

TEST_F(InstanceUndo, APlacedCreatureComesBackLastOnRedoAndGoesAtTheNextCommitAfterItsUndo)
{
    auto l_pBlueprint = Blueprint<TQDCreatureTemplate>("guard");
    auto* l_pFirst = new TQDCreatureInstance(nullptr, nullptr);
    l_pFirst->Tag = CTavString("sentry");
    // Inserting is an action of its own, which is why the view counts 2 once the guard is placed
    // as well.
    m_pFile->InsertCreatureInstance(l_pFirst, true);
    TQDCreatureInstance* l_pPlaced =
        m_pFile->NewCreatureInstance(l_pBlueprint.get(), 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 6.0f, 0.0f);
    ASSERT_NE(l_pPlaced, nullptr);
    EXPECT_EQ(Tags(m_pFile->Creatures), (std::vector<std::string>{"sentry", "guard"}));
    EXPECT_EQ(TreeTags(TGITFile::kCodeCreature, 2), (std::vector<std::string>{"sentry", "guard"}));
    EXPECT_EQ(m_view.UndoCount, 2);

    m_pArea->Undo();
    EXPECT_EQ(Tags(m_pFile->Creatures), (std::vector<std::string>{"sentry"}));
    // The undone creature is parked, not deleted, because a redo must bring back the same object;
    // the pointer comparison after Redo checks this.
    EXPECT_EQ(m_pFile->UndoneAdditions, (std::vector<TQDBase*>{l_pPlaced}));
    EXPECT_EQ(TreeTags(TGITFile::kCodeCreature, 2), (std::vector<std::string>{"sentry", ""}));
    m_pArea->Redo();
    EXPECT_EQ(m_pFile->Creatures.back().get(), l_pPlaced);
    EXPECT_TRUE(m_pFile->UndoneAdditions.empty());
    EXPECT_EQ(TreeTags(TGITFile::kCodeCreature, 2), (std::vector<std::string>{"sentry", "guard"}));

    // Undone again, then another placed instead: nothing can redo the first any more.
    m_pArea->Undo();
    auto l_pOther = Blueprint<TQDCreatureTemplate>("archer");
    m_pFile->NewCreatureInstance(l_pOther.get(), 1.0f, 0.0f, 0.0f, 0.0f, 7.0f, 6.0f, 0.0f);
    // The new commit ends the chance of a redo, so the parked guard is freed with it. From here on
    // l_pPlaced points to nothing and must not be used.
    EXPECT_TRUE(m_pFile->UndoneAdditions.empty()) << "deleted at the commit";
    EXPECT_EQ(Stack().RedoCount(), 0);
    EXPECT_EQ(Tags(m_pFile->Creatures), (std::vector<std::string>{"sentry", "archer"}));
    // An undone addition left at the end goes with the file.
    m_pArea->Undo();
    EXPECT_EQ(m_pFile->UndoneAdditions.size(), 1u);
    // Closing the area's file drops the actions that name its instances before they go.
    m_pFile.reset();
    // The view still points to the file just destroyed, so the pointer is cleared. The area stays
    // alive, as its stack is read next.
    m_view.GitFile = nullptr;
    EXPECT_EQ(Stack().UndoCount() + Stack().RedoCount(), 0);
}

// Deleting the first of three moves the others down: crate gets index 0 and chest 1. The undo
// doesn't restore the old index but appends, so barrel comes back as 2. List, tree and saved file
// must agree on this, since a tree node finds its object by index.
TEST_F(InstanceUndo, AnUndoneDeletionComesBackLastInTheListTheTreeAndTheSavedFile)
{
    for (const char* l_pTag : {"barrel", "crate", "chest"}) {
        auto* l_pPlaceable = new TQDPlaceableInstance();
        l_pPlaceable->Tag = CTavString(l_pTag);
        m_pFile->InsertPlaceableInstance(l_pPlaceable, true);
    }
    const std::vector<TQDBase*> l_first{m_pFile->Placeables.front().get()};
    m_pFile->DeleteInstances(&l_first, 1);
    EXPECT_EQ(Tags(m_pFile->Placeables), (std::vector<std::string>{"crate", "chest"}));
    EXPECT_EQ(m_pFile->Removed, l_first);
    EXPECT_EQ(TreeTags(TGITFile::kCodePlaceable, 3), (std::vector<std::string>{"crate", "chest", ""}));

    m_pArea->Undo();
    EXPECT_TRUE(m_pFile->Removed.empty());
    EXPECT_EQ(Tags(m_pFile->Placeables), (std::vector<std::string>{"crate", "chest", "barrel"}));
    EXPECT_EQ(TreeTags(TGITFile::kCodePlaceable, 3), (std::vector<std::string>{"crate", "chest", "barrel"}));

    ASSERT_TRUE(m_pFile->Save(CTavString(m_install.Path(std::string(kWorkFolder) + "/yard.are").c_str())));
    // Load looks the area up by resource name, so the folder is scanned again to make the new file
    // known.
    RescanWorkFolder();
    TGITFile l_read;
    l_read.Load(CResRef("yard"));
    EXPECT_EQ(Tags(l_read.Placeables), (std::vector<std::string>{"crate", "chest", "barrel"}));
}

// An object's age counts the commits made since its deletion, and the object is freed once the age
// exceeds the stack's depth. With a depth of 2 it is still parked at ages 1 and 2 and goes at the
// third commit.
TEST_F(InstanceUndo, ADeletedDoorAgesWithEachCommitAndGoesPastTheDepth)
{
    MakeArea(2);
    auto l_pMarker = Blueprint<TQDWaypointTemplate>("marker");
    // Placing a waypoint commits one action and touches neither the doors nor Removed, so only the
    // ageing shows. The file is reached through the fixture at each call.
    const auto l_commit = [&] {
        m_pFile->NewWaypointInstance(l_pMarker.get(), 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    };
    auto* l_pDoor = new TQDDoorInstance();
    m_pFile->InsertDoorInstance(l_pDoor, true);
    const std::vector<TQDBase*> l_doors{l_pDoor};
    m_pFile->DeleteInstances(&l_doors, 1);
    ASSERT_EQ(m_pFile->Removed, l_doors);
    EXPECT_EQ(l_pDoor->m_nUndoAge, 0) << "parked after its own commit";
    l_commit();
    EXPECT_EQ(l_pDoor->m_nUndoAge, 1);
    l_commit();
    EXPECT_EQ(l_pDoor->m_nUndoAge, 2);
    l_commit();
    // The door has been freed by now, so only the list is checked and l_pDoor is not read again.
    EXPECT_TRUE(m_pFile->Removed.empty()) << "age 3 is past the depth of 2: deleted";

    // Two commits and one undo leave it parked at age 1.
    auto* l_pSecond = new TQDDoorInstance();
    m_pFile->InsertDoorInstance(l_pSecond, true);
    const std::vector<TQDBase*> l_second{l_pSecond};
    m_pFile->DeleteInstances(&l_second, 1);
    l_commit();
    l_commit();
    m_pArea->Undo();
    ASSERT_EQ(m_pFile->Removed, l_second);
    // Each commit adds one and the undo takes one back: 0, 1, 2, then 1. That undo removed only
    // the last waypoint, so the door itself stays deleted.
    EXPECT_EQ(l_pSecond->m_nUndoAge, 1);
    EXPECT_TRUE(m_pFile->Doors.empty());
}

TEST_F(InstanceUndo, SpawnPointsAreUndoneWithTheirEncounterSelected)
{
    auto* l_pEncounter = new TQDEncounterInstance();
    l_pEncounter->Tag = CTavString("ambush");
    m_pFile->InsertEncounterInstance(l_pEncounter, true);
    auto* l_pCreature = new TQDCreatureInstance(nullptr, nullptr);
    m_pFile->InsertCreatureInstance(l_pCreature, true);
    // The point is kept in its encounter's own list, not in one of the file's kind lists, so
    // deleting and restoring it has to go through the encounter.
    TQDEncounterSpawnPoint* l_pPoint =
        m_pFile->NewEncounterSpawnPoint(l_pEncounter, 1.0f, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0.0f);
    ASSERT_EQ(l_pEncounter->m_lSpawnPoints.size(), 1u);
    EXPECT_EQ(m_pFile->NewEncounterSpawnPoint(nullptr, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f), nullptr);

    // One deletion of mode 1 takes both in one action, one undo brings both back.
    const int l_nBefore = Stack().UndoCount();
    const std::vector<TQDBase*> l_both{l_pCreature, l_pPoint};
    // The selection mixes a creature from a kind list with a point from an encounter, yet the
    // stack grows by one action only, so a single undo must find the right home for each.
    m_pFile->DeleteInstances(&l_both, 1);
    EXPECT_EQ(Stack().UndoCount(), l_nBefore + 1);
    EXPECT_TRUE(m_pFile->Creatures.empty());
    EXPECT_TRUE(l_pEncounter->m_lSpawnPoints.empty());
    EXPECT_EQ(m_pFile->Removed.size(), 2u);
    m_pArea->Undo();
    EXPECT_EQ(m_pFile->Creatures.size(), 1u);
    EXPECT_EQ(l_pEncounter->m_lSpawnPoints.size(), 1u);
    EXPECT_TRUE(m_pFile->Removed.empty());

    // Undoing the point's addition selects its encounter in the object mode.
    m_view.EditMode = 1;
    // The undo above brought back the deletion, so the point's addition is again the next action
    // to undo. The selection is emptied first, so that whatever is found in it afterwards was put
    // there by the undo.
    m_view.Selection.clear();
    m_pArea->Undo();
    EXPECT_TRUE(l_pEncounter->m_lSpawnPoints.empty());
    EXPECT_EQ(m_view.Selection, (std::vector<TQDBase*>{l_pEncounter}));
    EXPECT_EQ(m_view.CurrentObject, l_pEncounter);
    EXPECT_EQ(m_view.EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_EQ(std::string(m_view.SelectionDescription.CStr()), "ambush");
}

// The last argument asks for the door to join the current action. On an empty stack there is none
// to join, so an action has to be made: the count goes from 0 to 1, and one undo removes the door
// and its tree node.
TEST_F(InstanceUndo, ADoorIntoTheCurrentActionOfAnEmptyStackIsOneUndo)
{
    auto l_pBlueprint = Blueprint<TQDDoorTemplate>("gate");
    ASSERT_EQ(Stack().UndoCount(), 0);
    m_pFile->NewDoorInstance(l_pBlueprint.get(), 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 0.0f, true);
    EXPECT_EQ(Stack().UndoCount(), 1);
    EXPECT_EQ(Tags(m_pFile->Doors), (std::vector<std::string>{"gate"}));
    m_pArea->Undo();
    EXPECT_TRUE(m_pFile->Doors.empty());
    EXPECT_EQ(TreeTags(TGITFile::kCodeDoor, 1), (std::vector<std::string>{""}));
    // Without a view nothing is recorded: the door simply joins the list.
    TGITFile l_temporary;
    l_temporary.NewDoorInstance(l_pBlueprint.get(), 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 0.0f, false);
    EXPECT_EQ(l_temporary.Doors.size(), 1u);
}

// This way in updates the list and the tree but records no action, so there is nothing to undo.
TEST_F(InstanceUndo, AnInstanceAddedWithoutAnUndoStepJoinsItsListOnce)
{
    auto* l_pPost = new TQDWaypointInstance(nullptr, nullptr);
    l_pPost->Tag = CTavString("post");
    m_pFile->AddWaypointInstance(l_pPost, 0, nullptr);
    EXPECT_EQ(Tags(m_pFile->Waypoints), (std::vector<std::string>{"post"}));
    EXPECT_EQ(TreeTags(TGITFile::kCodeWaypoint, 1), (std::vector<std::string>{"post"}));
    EXPECT_EQ(Stack().UndoCount(), 0);
    // Added again it stays one entry.
    m_pFile->AddWaypointInstance(l_pPost, 1, nullptr);
    // The list holds owning pointers, so a second entry for the same waypoint would delete it
    // twice when the file is closed.
    EXPECT_EQ(m_pFile->Waypoints.size(), 1u);
}

}  // namespace gitundo_test

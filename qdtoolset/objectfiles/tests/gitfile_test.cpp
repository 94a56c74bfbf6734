// The area instance file: every kind's list written and read back in order with its comments, the
// audio block's defaults, the names written beside the area, and the failures Save reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "qdtoolset/area.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "math3d/quaternion.h"
#include "tavbase/resgff.h"
#include "itemfixture.h"
#include "qdtoolset/qdtcontainer.h"
#include "testsupport/toolsetfixture.h"

namespace gitfile_test {

// Lets the tests name files in the work folder without their path. Load takes a resource name, not
// a path, so a file written to the folder needs a RescanWorkFolder call before it is loaded;
// WriteGFF makes that call itself, while after Save the test has to.
class GITFile : public qdv::test::ToolsetFixture {
protected:
    std::string WorkPath(const std::string& a_sName) const
    {
        return m_install.Path(std::string(kWorkFolder) + "/" + a_sName);
    }
    // Reads in binary mode so that no line ending is translated and comparisons are exact. A
    // missing file gives an empty string, so two missing files would compare equal; check the
    // result of Save before comparing.
    std::string Bytes(const std::string& a_sName) const
    {
        std::ifstream l_in(WorkPath(a_sName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
    }
    // Writes a GFF built by a_fill into the work folder and rescans it.
    template <class Fill>
    void WriteGFF(const std::string& a_sName, const char* a_pType, Fill a_fill)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        // A failed ASSERT here returns from this helper alone: the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString(a_pType), CTavString("V3.2")));
        a_fill(l_gff, l_top);
        ASSERT_TRUE(l_gff.WriteGFFToPath(CTavString(WorkPath(a_sName).c_str())));
        RescanWorkFolder();
    }
    // The list owns the new instance. The returned pointer stays good while the list grows,
    // because only the unique_ptr moves, and dies when the list is cleared. The x position and the
    // comment are what tell instances apart after a reload.
    template <class Instance>
    static Instance* Add(std::vector<std::unique_ptr<Instance>>& r_list, float a_fX, const char* a_pComment)
    {
        r_list.push_back(std::make_unique<Instance>(nullptr, nullptr));
        r_list.back()->SetPosition(a_fX, 2.0f, 0.0f);
        r_list.back()->Comment = CTavString(a_pComment);
        return r_list.back().get();
    }
};

TEST_F(GITFile, EveryKindRoundTripsInOrderWithCommentsVariablesAndAudio)
{
    TGITFile l_file;
    // Each instance gets its own x from 1 to 10 and its own comment, so an instance read into the
    // wrong list or in the wrong order shows up in both values.
    Add(l_file.Creatures, 1.0f, "creature");
    // A door of no visible model (no door tables here) stands open, as reading it makes it.
    Add(l_file.Doors, 2.0f, "door")->AnimationState = 1;
    Add(l_file.Encounters, 3.0f, "encounter");
    Add(l_file.Items, 4.0f, "item");
    Add(l_file.Placeables, 5.0f, "first placeable");
    Add(l_file.Placeables, 6.0f, "second placeable");
    Add(l_file.Sounds, 7.0f, "sound");
    Add(l_file.Stores, 8.0f, "store");
    Add(l_file.Triggers, 9.0f, "trigger");
    Add(l_file.Waypoints, 10.0f, "waypoint");
    l_file.Variables->Add(std::make_unique<TQDScriptVariable>(CTavString("visits"), 3));
    l_file.AmbientSndDay = 4;
    // This volume and the delay below differ from the 0 and 5000 that a new file writes, so a
    // value lost on the way cannot pass as a default.
    l_file.AmbientSndNitVol = 200;
    l_file.MusicDelay = 1234;
    ASSERT_TRUE(l_file.Save(CTavString(WorkPath("edited.are").c_str())));
    EXPECT_EQ(l_file.GetAreaResRef(), CResRef("edited"));
    // The document built for writing is not kept after Save; while one is held, SelectHandlers
    // refuses.
    EXPECT_EQ(l_file.GITDocument, nullptr);
    RescanWorkFolder();

    TGITFile l_read;
    l_read.Load(CResRef("edited"));
    EXPECT_EQ(l_read.GetAreaResRef(), CResRef("edited"));
    const auto l_check = [](const auto& a_list, std::vector<std::pair<float, std::string>> a_expected) {
        // The sizes must match before the loop, which indexes both lists with the same i. A failed
        // ASSERT leaves only the lambda, so the other kinds are still checked.
        ASSERT_EQ(a_list.size(), a_expected.size());
        for (size_t i = 0; i < a_list.size(); ++i) {
            EXPECT_FLOAT_EQ(a_list[i]->m_vPosition.x, a_expected[i].first) << a_expected[i].second;
            EXPECT_STREQ(a_list[i]->Comment.CStr(), a_expected[i].second.c_str());
        }
    };
    l_check(l_read.Creatures, {{1.0f, "creature"}});
    l_check(l_read.Doors, {{2.0f, "door"}});
    l_check(l_read.Encounters, {{3.0f, "encounter"}});
    l_check(l_read.Items, {{4.0f, "item"}});
    l_check(l_read.Placeables, {{5.0f, "first placeable"}, {6.0f, "second placeable"}});
    l_check(l_read.Sounds, {{7.0f, "sound"}});
    l_check(l_read.Stores, {{8.0f, "store"}});
    l_check(l_read.Triggers, {{9.0f, "trigger"}});
    l_check(l_read.Waypoints, {{10.0f, "waypoint"}});
    EXPECT_EQ(l_read.Variables->GetCount(), 1);
    EXPECT_EQ(l_read.AmbientSndDay, 4);
    EXPECT_EQ(l_read.AmbientSndNitVol, 200);
    EXPECT_EQ(l_read.MusicDelay, 1234);

    // Written again, the files are the same to the byte: every field, list order and struct id.
    ASSERT_TRUE(l_read.Save(CTavString(WorkPath("again.are").c_str())));
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(Bytes("again.git") == Bytes("edited.git"));
    EXPECT_TRUE(Bytes("again.gic") == Bytes("edited.gic"));

    // The lists stand in the written order, placeables last, each with its kind's struct id.
    CResGFF l_gff;
    const std::string l_sBytes = Bytes("edited.git");
    ASSERT_TRUE(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    // The table stands in the order expected in the file, and the number is the struct id of that
    // kind's elements. "List" holds the loose items.
    const std::vector<std::pair<const char*, uint32_t>> l_lists = {
        {"Creature List", 4}, {"Door List", 8},   {"Encounter List", 7}, {"List", 0},          {"SoundList", 6},
        {"StoreList", 11},    {"TriggerList", 1}, {"WaypointList", 5},   {"Placeable List", 9}};
    // Field positions must climb from label to label; starting at -1 lets position 0 pass for the
    // first one.
    int32_t l_nLast = -1;
    for (const auto& [l_pLabel, l_nId] : l_lists) {
        const int32_t l_nAt = l_gff.GetFieldByLabel(&l_top, l_pLabel);
        EXPECT_GT(l_nAt, l_nLast) << l_pLabel;
        l_nLast = l_nAt;
        CResGFFListRef l_list;
        ASSERT_TRUE(l_gff.GetList(&l_list, &l_top, l_pLabel));
        CResGFFStructRef l_element;
        // Looking at element 0 is enough to see the id, and it exists because each of the nine
        // kinds was given at least one instance above.
        ASSERT_TRUE(l_gff.GetListElement(&l_element, &l_list, 0)) << l_pLabel;
        EXPECT_EQ(l_gff.GetStructId(&l_element), l_nId) << l_pLabel;
    }
}

TEST_F(GITFile, TurnedInstancesOfAnUnchangedAreaSaveAsTheyWereRead)
{
    // Facings that are no whole numbers of their units: each angle turned into a quaternion
    // and back lands a few units of the last place away from where it started.
    const float kDegrees[] = {37.3f, 123.45f, -200.7f, 301.9f, 11.11f};
    TGITFile l_file;
    for (const float l_fDegrees : kDegrees) {
        const Quaternion l_q = EulerToQuaternion(l_fDegrees, 0.0f, 0.0f);
        // The same facing goes to six kinds of instance, so after the loop each of those lists
        // holds five, one for each angle.
        const auto l_turn = [&](TQDBase* a_pInstance) { a_pInstance->SetOrientation(l_q.w, l_q.x, l_q.y, l_q.z); };
        l_turn(Add(l_file.Creatures, 1.0f, "creature"));
        l_turn(Add(l_file.Doors, 2.0f, "door"));
        l_turn(Add(l_file.Items, 4.0f, "item"));
        l_turn(Add(l_file.Placeables, 5.0f, "placeable"));
        l_turn(Add(l_file.Stores, 8.0f, "store"));
        l_turn(Add(l_file.Waypoints, 10.0f, "waypoint"));
        // The encounter itself is not turned: its facing under test sits on a spawn point, which
        // refers back to the encounter and is owned by the encounter's list.
        TQDEncounterInstance* l_pEncounter = Add(l_file.Encounters, 3.0f, "encounter");
        l_pEncounter->m_lSpawnPoints.push_back(std::make_unique<TQDEncounterSpawnPoint>(
            l_pEncounter, 3.0f, 2.0f, 0.0f, l_q.w, l_q.x, l_q.y, l_q.z, nullptr));
    }
    ASSERT_TRUE(l_file.Save(CTavString(WorkPath("first.are").c_str())));
    RescanWorkFolder();
    // Read and saved again, three times: from the second save on, each is the one before it to
    // the byte (the first read fills in what the made-up instances lacked).
    for (const auto& [l_pFrom, l_pTo] :
         {std::pair{"first", "second"}, std::pair{"second", "third"}, std::pair{"third", "fourth"}}) {
        // A fresh object for each pass, so that nothing but the files carries state from one save
        // to the next.
        TGITFile l_read;
        l_read.Load(CResRef(l_pFrom));
        // Without this check an area that loaded as empty would save the same way each time and
        // pass the comparison below.
        ASSERT_EQ(l_read.Waypoints.size(), std::size(kDegrees));
        ASSERT_TRUE(l_read.Save(CTavString(WorkPath(std::string(l_pTo) + ".are").c_str())));
        RescanWorkFolder();
        // Second against first is left out; third against second and fourth against third are
        // compared.
        if (std::string(l_pFrom) != "first") {
            EXPECT_TRUE(Bytes(std::string(l_pTo) + ".git") == Bytes(std::string(l_pFrom) + ".git")) << l_pTo;
        }
    }

    // Turned after reading, an instance writes its new facing.
    TGITFile l_turned;
    // Starts from a file that has already settled, and turns one door and one waypoint out of five
    // each. A save that merely repeated the facing as read would fail here.
    l_turned.Load(CResRef("fourth"));
    const Quaternion l_qNew = EulerToQuaternion(90.0f, 0.0f, 0.0f);
    l_turned.Doors[0]->SetOrientation(l_qNew.w, l_qNew.x, l_qNew.y, l_qNew.z);
    l_turned.Waypoints[0]->SetOrientation(l_qNew.w, l_qNew.x, l_qNew.y, l_qNew.z);
    ASSERT_TRUE(l_turned.Save(CTavString(WorkPath("turned.are").c_str())));
    RescanWorkFolder();
    TGITFile l_again;
    l_again.Load(CResRef("turned"));
    // The tolerance of a hundredth of a degree allows for the rounding on the way from quaternion
    // to file and back.
    EXPECT_NEAR(QuaternionHeadingDegrees(l_again.Doors[0]->m_qOrientation), 90.0f, 0.01f);
    EXPECT_NEAR(QuaternionHeadingDegrees(l_again.Waypoints[0]->m_qOrientation), 90.0f, 0.01f);
}

TEST_F(GITFile, AudioBlockDefaultsOnReadAndOnConstruction)
{
    // A new file writes its constructor defaults.
    TGITFile l_new;
    ASSERT_TRUE(l_new.Save(CTavString(WorkPath("fresh.are").c_str())));
    RescanWorkFolder();
    // This one object is loaded four times in a row, and what an earlier load left behind is part
    // of the later checks, so the order of the steps matters.
    TGITFile l_read;
    // Values that differ from those in the file, so that the 0 and 5000 below must come from
    // reading it.
    l_read.MusicDelay = 1;
    l_read.AmbientSndDayVol = 9;
    l_read.Load(CResRef("fresh"));
    EXPECT_EQ(l_read.AmbientSndDayVol, 0);
    EXPECT_EQ(l_read.AmbientSndNitVol, 0);
    EXPECT_EQ(l_read.MusicDelay, 5000);

    // Only "MusicDay": both volumes 127, everything else 0.
    WriteGFF("onlyday.git", "GIT ", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        CResGFFStructRef l_properties;
        // The block is present with a single field. That is a different case from a file without
        // the block, tested further down: here the absent fields are reset, there they are left
        // alone.
        r_gff.AddStruct(&l_properties, &r_top, "AreaProperties", 100);
        r_gff.WriteFieldINT(&l_properties, 7, "MusicDay");
    });
    // Set so that the 0 expected below shows the absent field overwriting an earlier value.
    l_read.AmbientSndDay = 3;
    l_read.Load(CResRef("onlyday"));
    EXPECT_EQ(l_read.MusicDay, 7);
    EXPECT_EQ(l_read.AmbientSndDayVol, 127);
    EXPECT_EQ(l_read.AmbientSndNitVol, 127);
    EXPECT_EQ(l_read.AmbientSndDay, 0);
    // An absent delay reads as 0, not as the 5000 a new object starts with.
    EXPECT_EQ(l_read.MusicDelay, 0);

    // Without the block the settings stay as they were.
    WriteGFF("noblock.git", "GIT ", [](CResGFF&, CResGFFStructRef&) {});
    // The 11 is set by hand and the 7 is left from the load before; both must survive, while the
    // area name still changes to the new one.
    l_read.MusicBattle = 11;
    l_read.Load(CResRef("noblock"));
    EXPECT_EQ(l_read.MusicBattle, 11);
    EXPECT_EQ(l_read.MusicDay, 7);
    EXPECT_EQ(l_read.GetAreaResRef(), CResRef("noblock"));

    // A missing GIT: nothing loaded, no name.
    l_read.Load(CResRef("absent"));
    // The name from the previous load is dropped although the settings are not, so an empty name
    // is the sign that the load failed.
    EXPECT_EQ(l_read.GetAreaResRef(), CResRef());
    EXPECT_EQ(l_read.MusicBattle, 11);
}

TEST_F(GITFile, NamesBesideTheAreaReplaceTheFilesThereInAnyCase)
{
    // The module was unpacked with upper-case names: they are the ones replaced.
    ASSERT_TRUE(WriteWorkFile("yard.GIT", "old"));
    // The text "old" is just a marker to see whether the file was replaced. The two extensions use
    // different mixtures of case, so matching a single fixed spelling would not be enough.
    ASSERT_TRUE(WriteWorkFile("yard.Gic", "old"));
    TGITFile l_file;
    Add(l_file.Waypoints, 1.0f, "post");
    ASSERT_TRUE(l_file.Save(CTavString(WorkPath("yard.ARE").c_str())));
    EXPECT_NE(Bytes("yard.GIT"), "old");
    EXPECT_NE(Bytes("yard.Gic"), "old");
    // No lower-case twin may appear beside the old files, or one resource would have two files on
    // a file system that tells case apart.
    EXPECT_FALSE(WorkFileExists("yard.git"));
    EXPECT_FALSE(WorkFileExists("yard.gic"));
    EXPECT_EQ(l_file.GetAreaResRef(), CResRef("yard"));
    RescanWorkFolder();
    TGITFile l_read;
    l_read.Load(CResRef("yard"));
    ASSERT_EQ(l_read.Waypoints.size(), 1u) << "the resource manager finds either case";
    EXPECT_STREQ(l_read.Waypoints[0]->Comment.CStr(), "post");

    // A path without an extension gains one; saving from the ".git" path writes the same file.
    ASSERT_TRUE(l_file.Save(CTavString(WorkPath("plain").c_str())));
    EXPECT_TRUE(WorkFileExists("plain.git"));
    EXPECT_TRUE(WorkFileExists("plain.gic"));
    // The name follows the latest successful save, from "yard" to "plain".
    EXPECT_EQ(l_file.GetAreaResRef(), CResRef("plain"));
}

TEST_F(GITFile, ShortCommentListsAndDoorsWithoutModelsKeepEveryInstance)
{
    WriteGFF("short.git", "GIT ", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        // Both lists get element id 4, although doors are saved with id 8; the three doors must
        // load all the same.
        for (const char* l_pLabel : {"Creature List", "Door List"}) {
            CResGFFListRef l_list;
            r_gff.AddList(&l_list, &r_top, l_pLabel);
            for (int i = 0; i < 3; ++i) {
                CResGFFStructRef l_element;
                r_gff.AddListElement(&l_element, &l_list, 4);
                // The position is the one field an element has, so loading must cope with the lack
                // of all others.
                r_gff.WriteFieldFLOAT(&l_element, static_cast<float>(i), "XPosition");
            }
        }
    });
    WriteGFF("short.gic", "GIC ", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        // Comments are matched to instances by position in the list. With two comments for three
        // creatures the third ends up with an empty one, and the doors have no comment list at
        // all.
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, &r_top, "Creature List");
        for (const char* l_pComment : {"one", "two"}) {
            CResGFFStructRef l_element;
            r_gff.AddListElement(&l_element, &l_list, 4);
            r_gff.WriteFieldCTavString(&l_element, CTavString(l_pComment), "Comment");
        }
    });
    TGITFile l_file;
    l_file.Load(CResRef("short"));
    ASSERT_EQ(l_file.Creatures.size(), 3u);
    EXPECT_STREQ(l_file.Creatures[0]->Comment.CStr(), "one");
    EXPECT_STREQ(l_file.Creatures[1]->Comment.CStr(), "two");
    EXPECT_STREQ(l_file.Creatures[2]->Comment.CStr(), "");
    // No door here can have a model (no scene, no model files): all three stay, so that the
    // next save does not lose them.
    ASSERT_EQ(l_file.Doors.size(), 3u);
    EXPECT_EQ(l_file.Doors[1]->m_pModel, nullptr);

    // Clear removes the name along with the instances, so the object no longer claims to be the
    // area it loaded.
    l_file.Clear();
    EXPECT_TRUE(l_file.Creatures.empty());
    EXPECT_TRUE(l_file.Doors.empty());
    EXPECT_EQ(l_file.GetAreaResRef(), CResRef());
}

TEST_F(GITFile, SaveAnswersFalseWhenTheCommentFileCannotBeWritten)
{
    // A folder where the comment file goes: the GIT is written, the GIC cannot be.
    ASSERT_TRUE(std::filesystem::create_directory(WorkPath("blocked.gic")));
    // A directory cannot be opened as a file for writing, which makes the second write fail
    // without any forced error.
    TGITFile l_file;
    // Set by hand so that the check after the failed save can tell an untouched name from one
    // changed to "blocked".
    l_file.AreaResRef = CResRef("before");
    EXPECT_FALSE(l_file.Save(CTavString(WorkPath("blocked.are").c_str())));
    EXPECT_EQ(l_file.GetAreaResRef(), CResRef("before"));
    // The document is let go on the failing path too; otherwise the handlers would stay locked
    // after a failed save.
    EXPECT_EQ(l_file.GITDocument, nullptr);

    // Handlers cannot be changed while a GIT document is held.
    l_file.GITDocument = std::make_unique<CResGFF>();
    // The document here is empty: holding one is enough for the refusal, whatever it contains.
    EXPECT_FALSE(l_file.SelectHandlers(0));
    l_file.GITDocument.reset();
    EXPECT_TRUE(l_file.SelectHandlers(0));
}

TEST_F(GITFile, KindListsByCodeAndByBlueprintType)
{
    TGITFile l_file;
    Add(l_file.Items, 1.0f, "item");
    Add(l_file.Placeables, 2.0f, "first");
    Add(l_file.Placeables, 3.0f, "second");
    // The expected lists hold plain pointers in list order. The file object still owns the
    // instances, so the pointers are good only as long as it keeps them.
    const std::vector<TQDBase*> l_items{l_file.Items[0].get()};
    const std::vector<TQDBase*> l_placeables{l_file.Placeables[0].get(), l_file.Placeables[1].get()};
    EXPECT_EQ(l_file.GetInstanceList(TGITFile::kCodeItem), l_items);
    EXPECT_EQ(l_file.GetInstanceList(TGITFile::kCodePlaceable), l_placeables);
    // An unknown code gives no list at all, which differs from a known kind without instances:
    // that gives an empty list, as for the waypoints below.
    EXPECT_EQ(l_file.GetInstanceList(3), std::nullopt) << "no kind has code 3";
    EXPECT_EQ(l_file.GetInstanceListByResType(2024), l_items) << "the old item blueprint";
    EXPECT_EQ(l_file.GetInstanceListByResType(2025), l_items);
    EXPECT_EQ(l_file.GetInstanceListByResType(2044), l_placeables);
    EXPECT_EQ(l_file.GetInstanceListByResType(2023), std::nullopt) << "the instance file itself";
    // Must hold before the next line, since reading through an empty optional is undefined.
    ASSERT_TRUE(l_file.GetInstanceListByResType(2058).has_value());
    EXPECT_TRUE(l_file.GetInstanceListByResType(2058)->empty()) << "waypoints: one blueprint type";
}

TEST_F(GITFile, ADroppedItemLiesOnItsSideWhereItFell)
{
    TGITFile l_file;
    // Made with plain new because PlaceDroppedItem hands it to the item list, whose unique_ptr
    // deletes it; deleting it here as well would free it twice. The cast picks the constructor
    // that takes a scene.
    auto* l_pItem = new TQDItemInstance(static_cast<Scene*>(nullptr));
    // A half turn about x, so that a leftover of it can be seen. Combined with the quarter turn
    // expected below it would give an x part of about 0.707, but the test wants 0: the old facing
    // is replaced, not added to.
    l_pItem->SetOrientation(0.0f, 1.0f, 0.0f, 0.0f);
    l_file.PlaceDroppedItem(l_pItem, 3.0f, 4.0f, 5.0f);
    // A null item is ignored, so the list still has one element afterwards.
    l_file.PlaceDroppedItem(nullptr, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(l_file.Items.size(), 1u);
    EXPECT_FLOAT_EQ(l_pItem->m_vPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(l_pItem->m_vPosition.z, 5.0f);
    // With w and y both 0.7071, the cosine and sine of 45 degrees, the item is turned by 90
    // degrees about the y axis.
    EXPECT_NEAR(l_pItem->m_qOrientation.w, 0.70710677f, 1e-6f);
    EXPECT_NEAR(l_pItem->m_qOrientation.y, 0.70710677f, 1e-6f);
    EXPECT_FLOAT_EQ(l_pItem->m_qOrientation.x, 0.0f);
}

using GITFileInventories = qdv::test::ItemFixture;

TEST_F(GITFileInventories, CollectingGathersEveryHoldersItemsAndNamesTheHoldersThatHadAny)
{
    const auto l_item = []() {
        auto l_pItem = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
        l_pItem->BaseItem = 0;
        l_pItem->SetModelType(0);
        return l_pItem;
    };
    TGITFile l_file;
    // The first creature stays without items, to show that a holder with nothing is not named in
    // the out list.
    l_file.Creatures.push_back(std::make_unique<TQDCreatureInstance>(nullptr, nullptr));
    l_file.Creatures.push_back(std::make_unique<TQDCreatureInstance>(nullptr, nullptr));
    std::unique_ptr<TQDItemInstance> l_pCarried = l_item();
    // The plain pointer is taken before the hand-over, because AddItemInstance gets the unique_ptr
    // by reference and may empty it.
    TQDItemInstance* l_pCarriedItem = l_pCarried.get();
    ASSERT_TRUE(l_file.Creatures[1]->AddItemInstance(l_pCarried));
    l_file.Placeables.push_back(std::make_unique<TQDPlaceableInstance>(nullptr, nullptr));
    l_file.Stores.push_back(std::make_unique<TQDStoreInstance>(nullptr, nullptr));
    std::unique_ptr<TQDItemInstance> l_pStocked = l_item();
    TQDItemInstance* l_pStockedItem = l_pStocked.get();
    ASSERT_TRUE(l_file.Stores[0]->StockOfStructId(4)->AddItemInstance(l_pStocked));
    l_file.Items.push_back(l_item());

    TQDCollectedItems l_items;
    std::vector<TQDCreatureInstance*> l_creatures;
    std::vector<TQDItemInstance*> l_bags;
    std::vector<TQDPlaceableInstance*> l_placeables;
    std::vector<TQDStoreInstance*> l_stores;
    l_file.CollectInventoryItems(l_items, &l_creatures, &l_bags, &l_placeables, &l_stores, true);
    // The order is by kind of holder, not by time of adding: the creature's item, then the loose
    // item, then the store's, although the store was stocked before the loose item was added.
    EXPECT_EQ(l_items.m_instances,
              (std::vector<TQDItemInstance*>{l_pCarriedItem, l_file.Items[0].get(), l_pStockedItem}));
    EXPECT_EQ(l_creatures, (std::vector<TQDCreatureInstance*>{l_file.Creatures[1].get()}));
    // The loose item is collected but contains nothing, so it is not listed as a bag; the
    // placeable is empty as well.
    EXPECT_TRUE(l_bags.empty());
    EXPECT_TRUE(l_placeables.empty());
    EXPECT_EQ(l_stores, (std::vector<TQDStoreInstance*>{l_file.Stores[0].get()}));

    // Without the loose items and without out lists.
    TQDCollectedItems l_held;
    // Null is accepted for each list of holders. Leaving out the loose item brings the three items
    // down to two.
    l_file.CollectInventoryItems(l_held, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(l_held.m_instances.size(), 2u);
}

// Tools that place objects may name a held item by its blueprint only; the item is read as an
// instance of that blueprint, and writing the file back keeps it (with the blueprint's data).
TEST_F(GITFile, ItemsHeldByBlueprintNameSurviveAWriteBack)
{
    WriteGFF("blade.uti", "UTI ", [](CResGFF& r_gff, CResGFFStructRef& a_top) {
        r_gff.WriteFieldCResRef(&a_top, CResRef("blade"), "TemplateResRef");
        r_gff.WriteFieldDWORD(&a_top, 42, "Cost");
    });
    WriteGFF("yard.git", "GIT ", [](CResGFF& r_gff, CResGFFStructRef& a_top) {
        CResGFFListRef l_creatures;
        r_gff.AddList(&l_creatures, &a_top, "Creature List");
        CResGFFStructRef l_creature;
        r_gff.AddListElement(&l_creature, &l_creatures, 4);
        r_gff.WriteFieldCResRef(&l_creature, CResRef("orc"), "TemplateResRef");
        CResGFFListRef l_items;
        r_gff.AddList(&l_items, &l_creature, "ItemList");
        // One name has a blueprint file, written above, and the other has none, so the item must
        // be kept even when there is no blueprint to fill it from.
        for (const char* l_pName : {"blade", "nosuchitem"}) {
            CResGFFStructRef l_item;
            r_gff.AddListElement(&l_item, &l_items, 0);
            r_gff.WriteFieldCResRef(&l_item, CResRef(l_pName), "InventoryRes");
        }
    });
    TGITFile l_file;
    l_file.Load(CResRef("yard"));
    ASSERT_EQ(l_file.Creatures.size(), 1u);
    TQDCollectedItems l_held;
    l_file.CollectInventoryItems(l_held, nullptr, nullptr, nullptr, nullptr, false);
    // Checked before the elements are used. Both items are there, in the order of the creature's
    // list, and the name given as "InventoryRes" has become the item's TemplateResRef.
    ASSERT_EQ(l_held.m_instances.size(), 2u);
    EXPECT_EQ(l_held.m_instances[0]->TemplateResRef, CResRef("blade"));
    EXPECT_EQ(l_held.m_instances[1]->TemplateResRef, CResRef("nosuchitem"));
    ASSERT_TRUE(l_file.Save(CTavString(WorkPath("yard.are").c_str())));
    const std::string l_sSaved = Bytes("yard.git");
    // Resource names are stored in a GFF as plain characters, so a search of the raw bytes finds
    // them without parsing the file.
    EXPECT_NE(l_sSaved.find("blade"), std::string::npos);
    EXPECT_NE(l_sSaved.find("nosuchitem"), std::string::npos);
}

}  // namespace gitfile_test

// Unique tags: every kind's placed objects and blueprints are seen, the open area as the view holds
// it, names and tags without regard to case.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/uniquetags.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/toolsetfixture.h"

namespace uniquetags_test {

// Everything is written to the install's work folder and becomes visible to the collector only
// once a test calls RescanWorkFolder, so each test writes its files first and rescans before it
// asks for tags.
class UniqueTags : public qdv::test::ToolsetFixture {
protected:
    std::string WorkPath(const std::string& a_sName) const
    {
        return m_install.Path(std::string(kWorkFolder) + "/" + a_sName);
    }
    // Saves a blueprint with nothing set but its tag. Save reports failure as 0, and the assertion
    // names the file. A failed ASSERT returns from this helper only, so the test is marked as
    // failed but goes on.
    template <class Blueprint>
    void WriteBlueprint(const std::string& a_sFile, const char* a_pTag)
    {
        Blueprint l_blueprint;
        l_blueprint.Tag = CTavString(a_pTag);
        ASSERT_NE(l_blueprint.Save(CTavString(WorkPath(a_sFile).c_str())), 0) << a_sFile;
    }
    // The list takes ownership of the new instance, which carries a tag but is made with null
    // constructor arguments.
    template <class Instance>
    static void Place(std::vector<std::unique_ptr<Instance>>& r_list, const char* a_pTag)
    {
        r_list.push_back(std::make_unique<Instance>(nullptr, nullptr));
        r_list.back()->Tag = CTavString(a_pTag);
    }
};

TEST_F(UniqueTags, EveryKindsInstancesAndBlueprintsAreCollected)
{
    TGITFile l_area;
    Place(l_area.Creatures, "i_creature");
    Place(l_area.Items, "i_item");
    Place(l_area.Doors, "i_door");
    Place(l_area.Encounters, "i_encounter");
    Place(l_area.Placeables, "i_placeable");
    Place(l_area.Sounds, "i_sound");
    Place(l_area.Stores, "i_store");
    Place(l_area.Triggers, "i_trigger");
    Place(l_area.Waypoints, "i_waypoint");
    // One set of objects is saved as two areas, so each placed tag must be counted twice.
    ASSERT_TRUE(l_area.Save(CTavString(WorkPath("field.are").c_str())));
    ASSERT_TRUE(l_area.Save(CTavString(WorkPath("yard.are").c_str())));
    // Blueprint files named in upper and in lower case.
    WriteBlueprint<TQDCreatureTemplate>("GOBLIN.UTC", "b_creature_upper");
    WriteBlueprint<TQDCreatureTemplate>("orc.utc", "b_creature_lower");
    WriteBlueprint<TQDItemTemplate>("sword.uti", "b_item");
    WriteBlueprint<TQDDoorTemplate>("gate.utd", "b_door");
    WriteBlueprint<TQDEncounterTemplate>("ambush.ute", "b_encounter");
    WriteBlueprint<TQDPlaceableTemplate>("chest.utp", "b_placeable");
    WriteBlueprint<TQDSoundTemplate>("wind.uts", "b_sound");
    WriteBlueprint<TQDTriggerTemplate>("trap.utt", "b_trigger");
    WriteBlueprint<TQDWaypointTemplate>("post.utw", "b_waypoint");
    WriteBlueprint<TQDStoreTemplate>("shop.utm", "b_store");
    RescanWorkFolder();

    // The open area counts as the view holds it, unsaved objects included.
    TfrmFrame l_frame;
    TArea l_open(nullptr, 2, 2, nullptr);
    l_open.ResRef = CResRef("yard");
    TGITFile l_live;
    // Loading after the rescan gives a live copy of yard with its nine saved tags. The waypoint
    // added next exists in memory alone, so finding it proves that the view's copy was read, and a
    // count of two for the saved tags proves that yard's file was not counted as well.
    l_live.Load(CResRef("yard"));
    Place(l_live.Waypoints, "unsaved");
    TfrmViewerArea l_view;
    l_view.Area = &l_open;
    l_view.GitFile = &l_live;
    l_frame.AreaView = &l_view;

    const QStringList l_tags = CollectModuleTags();
    for (const char* l_pTag : {"i_creature", "i_item", "i_door", "i_encounter", "i_placeable", "i_sound", "i_store",
                               "i_trigger", "i_waypoint"}) {
        EXPECT_EQ(l_tags.count(QString::fromLatin1(l_pTag)), 2) << l_pTag;
    }
    for (const char* l_pTag : {"b_creature_upper", "b_creature_lower", "b_item", "b_door", "b_encounter", "b_placeable",
                               "b_sound", "b_trigger", "b_waypoint", "b_store", "unsaved"}) {
        EXPECT_EQ(l_tags.count(QString::fromLatin1(l_pTag)), 1) << l_pTag;
    }
    // Nine placed tags in two areas make 18, ten blueprints make 28 and the unsaved waypoint makes
    // 29. The total catches stray tags that the counts by name would miss.
    EXPECT_EQ(l_tags.size(), 29);
    // The view is a later local than the frame and is destroyed first, so the frame must let go of
    // it before the test ends.
    l_frame.AreaView = nullptr;
}

TEST_F(UniqueTags, TheFirstFreeTagIgnoringCase)
{
    TGITFile l_area;
    // The placed item takes number 000 in lower case and the item blueprint takes 001, so 002 is
    // the first free one. The creature blueprint holds 000 of its own pattern and doesn't disturb
    // the item count.
    Place(l_area.Items, "qd_item_000");
    ASSERT_TRUE(l_area.Save(CTavString(WorkPath("yard.are").c_str())));
    WriteBlueprint<TQDItemTemplate>("SWORD.UTI", "QD_ITEM_001");
    WriteBlueprint<TQDCreatureTemplate>("goblin.utc", "QD_CREATURE_000");
    RescanWorkFolder();
    EXPECT_STREQ(MakeUniqueItemTag().CStr(), "QD_ITEM_002");
    EXPECT_STREQ(MakeUniqueCreatureTag().CStr(), "QD_CREATURE_001");
}

TEST_F(UniqueTags, TheCounterGoesOnPastThreeDigits)
{
    TGITFile l_area;
    for (int n = 0; n < 1000; ++n) {
        char l_aTag[24];
        // %03d sets a minimum width, not a limit: the loop fills 000 to 999, and the next number
        // is printed with four digits.
        std::snprintf(l_aTag, sizeof(l_aTag), "QD_ITEM_%03d", n);
        Place(l_area.Items, l_aTag);
    }
    ASSERT_TRUE(l_area.Save(CTavString(WorkPath("market.are").c_str())));
    RescanWorkFolder();
    EXPECT_STREQ(MakeUniqueItemTag().CStr(), "QD_ITEM_1000");
}

TEST_F(UniqueTags, AnEmptyModuleStartsAtZero)
{
    // No area or blueprint was written, so the collector returns an empty list and the first
    // number tried is free.
    EXPECT_TRUE(CollectModuleTags().isEmpty());
    EXPECT_STREQ(MakeUniqueCreatureTag().CStr(), "QD_CREATURE_000");
    EXPECT_STREQ(MakeUniqueItemTag().CStr(), "QD_ITEM_000");
}

}  // namespace uniquetags_test

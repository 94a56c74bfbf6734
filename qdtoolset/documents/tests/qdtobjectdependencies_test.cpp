/*
 * Writes small GFF, script and table files to a work folder, lets TQDObjectDependencies walk them
 * and compares the two lists it fills: resources found and resources missing. Files in the
 * override folder play the game's own data, which the walk uses but does not list. Gather follows
 * the references and queues scripts; CompileQueuedScripts is a separate step that adds the
 * compiled ones to the found list. Some tests call a single walk method instead, which works
 * because the fixture binds both lists to the walker beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtobjectdependencies.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace {

using TFields = std::function<void(CResGFF&, CResGFFStructRef*)>;
using TPairs = std::set<std::pair<std::string, int32_t>>;

// Resource type numbers as they appear in the lists. Other types stand as bare numbers in the
// tests, for example 2012, 2023 and 2046 for the are, git and gic of one area.
constexpr int32_t kNss = 2009;
constexpr int32_t kNcs = 2010;
constexpr int32_t kUtc = 2027;
constexpr int32_t kUti = 2025;

// The script header the compiler needs, as the game data ships it.
constexpr const char* kSpecification =
    "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n#define ENGINE_STRUCTURE_1 event\n"
    "#define ENGINE_STRUCTURE_2 location\n#define ENGINE_STRUCTURE_3 talent\n"
    "#define ENGINE_STRUCTURE_4 itemproperty\nvoid PrintInteger(int nInteger);\n";

// Builds the file in memory: the callback gets the top struct and adds the fields before saving.
// The string is only a byte container and may hold zero bytes, so its size counts, not a
// terminator.
std::string BuildGFF(const char* a_pType, const TFields& a_fields)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString(a_pType), CTavString("V3.2"));
    a_fields(l_gff, &l_top);
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return std::string(l_bytes.begin(), l_bytes.end());
}

// The pairs are copied into strings because the returned function runs later, when the array
// behind the initializer list may be gone.
TFields ResRefs(std::initializer_list<std::pair<const char*, const char*>> a_fields)
{
    std::vector<std::pair<std::string, std::string>> l_fields(a_fields.begin(), a_fields.end());
    return [l_fields](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        for (const auto& r_field : l_fields) {
            r_gff.WriteFieldCResRef(a_pTop, CResRef(r_field.second.c_str()), r_field.first.c_str());
        }
    };
}

// A list of structs, each holding one resref field.
void WriteList(CResGFF& r_gff, CResGFFStructRef* a_pStruct, const char* a_pList, const char* a_pLabel,
               std::initializer_list<const char*> a_values, uint32_t a_nStructId = 0)
{
    CResGFFListRef l_list;
    r_gff.AddList(&l_list, a_pStruct, a_pList);
    for (const char* l_pValue : a_values) {
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, a_nStructId);
        r_gff.WriteFieldCResRef(&l_element, CResRef(l_pValue), a_pLabel);
    }
}

// Owns the two lists and a walker that points at them. Tests read the lists through Found() and
// Missing().
class DependencyFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // The game's own resources: the compiler's header and one include.
        ASSERT_TRUE(m_install.WriteFile("override/qdscript.nss", kSpecification));
        ASSERT_TRUE(m_install.WriteFile("override/qd_inc_game.nss", "int GameValue() { return 2; }\n"));
        // Makes the two scripts above resolvable as game resources without placing them in the
        // work folder. That difference decides whether a script is listed and queued.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_walker = std::make_unique<TQDObjectDependencies>();
        // Records stay in the order the walk meets them, and the comparisons with Missing() rely
        // on that order.
        m_walker->SetMissingSorted(false);
        // Needed by tests that call WalkPortrait, WalkBlueprint, WalkModuleInfo or ScanIncludes
        // directly, without a Gather that passes the lists.
        m_walker->BindLists(&m_found, &m_missing);
    }
    void TearDown() override
    {
        // The walker goes before the base fixture takes down the environment it works in.
        m_walker.reset();
        ToolsetFixture::TearDown();
    }
    void WriteGFF(const std::string& a_sFile, const char* a_pType, const TFields& a_fields)
    {
        ASSERT_TRUE(WriteWorkFile(a_sFile, BuildGFF(a_pType, a_fields)));
    }
    // A set, so order does not matter and a resource listed twice would not show here.
    TPairs Found() const
    {
        TPairs l_pairs;
        for (const TQDNamedItem& r_item : m_found.m_items) {
            l_pairs.emplace(r_item.m_sText.CStr(), r_item.m_nObject);
        }
        return l_pairs;
    }
    // A vector, so both the order and repeated records count in a comparison.
    std::vector<std::pair<std::string, int32_t>> Missing() const
    {
        std::vector<std::pair<std::string, int32_t>> l_pairs;
        for (const auto& r_pRecord : m_missing) {
            l_pairs.emplace_back(r_pRecord->MissingName.CStr(), static_cast<int32_t>(r_pRecord->MissingType));
        }
        return l_pairs;
    }
    // Runs a fresh walk of one resource.
    bool GatherFresh(const char* a_pName, int32_t a_nType)
    {
        // Emptied by hand so that a second walk in the same test is not compared against the first
        // one's entries. The walker object itself stays the same.
        m_found.Clear();
        ClearDependencyMissingList(m_missing);
        return m_walker->Gather(CResRef(a_pName), a_nType, &m_missing, &m_found);
    }

    // Readers' warning boxes are answered; a question would fail the test.
    qdv::test::ScriptedPrompter m_prompter;
    TQDResourceNameList m_found;
    TQDMissingList m_missing;
    // Declared after the lists it points at, so it is also destroyed before them.
    std::unique_ptr<TQDObjectDependencies> m_walker;
};

using ObjectDependencies = DependencyFixture;

TEST_F(ObjectDependencies, AWorkFolderScriptIsListedCompiledAndItsGameIncludeIsNot)
{
    // One script lives in the work folder, the other in the game's data. The first also includes a
    // game script, so both ways of reaching one are covered.
    WriteGFF("elder.utc", "UTC ", ResRefs({{"ScriptSpawn", "elder_spawn"}, {"ScriptDeath", "qd_inc_game"}}));
    ASSERT_TRUE(WriteWorkFile("elder_spawn.nss",
                              "#include \"qd_inc_game\"\nvoid main()\n{\n    PrintInteger(GameValue());\n}\n"));
    const std::filesystem::path l_before = std::filesystem::current_path();
    ASSERT_TRUE(GatherFresh("elder", kUtc));
    EXPECT_EQ(m_walker->ScriptsToCompile.Count(), 1) << "the game's script is never queued";
    m_walker->CompileQueuedScripts();
    // Compiling must leave the process in the folder it started from, since later relative paths
    // depend on it.
    EXPECT_EQ(std::filesystem::current_path(), l_before);
    EXPECT_TRUE(WorkFileExists("elder_spawn.ncs"));
    // The ncs entry joins the list through the compile step. The game's include is absent from
    // both lists: it was resolved, so it is not missing, but it does not belong to the module.
    EXPECT_EQ(Found(), (TPairs{{"elder", kUtc}, {"elder_spawn", kNss}, {"elder_spawn", kNcs}}));
    EXPECT_TRUE(m_missing.empty());
}

TEST_F(ObjectDependencies, AResourceFoundNowhereIsRecordedAsItself)
{
    EXPECT_FALSE(GatherFresh("ghost", kUtc));
    ASSERT_EQ(m_missing.size(), 1u);
    EXPECT_STREQ(m_missing[0]->MissingName.CStr(), "ghost");
    // Nothing refers to the starting resource, so the referrer name is empty and the referrer type
    // is its own type.
    EXPECT_STREQ(m_missing[0]->ReferrerName.CStr(), "");
    EXPECT_EQ(m_missing[0]->ReferrerType, static_cast<uint32_t>(kUtc));
    // An empty name and a null missing list are both refused with false and leave the lists as
    // they are.
    EXPECT_FALSE(m_walker->Gather(CResRef(""), kUtc, &m_missing, &m_found));
    EXPECT_FALSE(m_walker->Gather(CResRef("ghost"), kUtc, nullptr, &m_found));
    EXPECT_EQ(m_missing.size(), 1u) << "refused calls record nothing";
}

TEST_F(ObjectDependencies, StockPortraitsAddNothingOthersAddTheirFiveSizes)
{
    // Row 1 makes "elder" a stock portrait; row 0 has an empty cell, written as ****.
    ASSERT_TRUE(WriteWorkFile("portraits.2da", "2DA V2.0\n\n   Label BaseResRef\n0 a ****\n1 b elder\n"));
    for (const char* l_pSize : {"h", "l", "m", "s", "t"}) {
        ASSERT_TRUE(WriteWorkFile(std::string("po_guard") + l_pSize + ".tga", "tga"));
    }
    EXPECT_TRUE(IsStockPortrait(CTavString("po_elder")));
    EXPECT_TRUE(IsStockPortrait(CTavString("xx_ELDER"))) << "the first three characters are not compared";
    // Nothing is left after the three skipped characters, and the empty cell of row 0 must not
    // count as a match for it.
    EXPECT_FALSE(IsStockPortrait(CTavString("po_")));
    m_walker->WalkPortrait(CResRef("po_elder"));
    EXPECT_TRUE(Found().empty());
    EXPECT_TRUE(m_missing.empty());
    m_walker->WalkPortrait(CResRef("po_guard"));
    // Each size is a file of its own, the base name plus one of five letters. They are listed as
    // type 3, matching the tga files written above.
    EXPECT_EQ(Found(), (TPairs{{"po_guardh", 3}, {"po_guardl", 3}, {"po_guardm", 3}, {"po_guards", 3}, {"po_guardt", 3}}));
}

struct RecordCase {
    const char* m_pName;
    bool m_bEvery;
    // Records expected for three creatures that name the same absent script: 3 when every
    // occurrence is recorded, 1 when a name is recorded once.
    size_t m_nRecords;
};

void PrintTo(const RecordCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ObjectDependenciesPlaced : public DependencyFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ObjectDependenciesPlaced, PlacedCreaturesNamingAMissingScript)
{
    WriteGFF("yard.are", "ARE ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        r_gff.WriteFieldINT(a_pTop, 2, "Width");
        r_gff.WriteFieldINT(a_pTop, 2, "Height");
        r_gff.WriteFieldCResRef(a_pTop, CResRef("yard"), "ResRef");
    });
    WriteGFF("yard.git", "GIT ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        // Three placed creatures share one script name, so the number of records depends on the
        // setting alone.
        WriteList(r_gff, a_pTop, "Creature List", "ScriptSpawn", {"lost_script", "lost_script", "lost_script"}, 4);
    });
    WriteGFF("yard.gic", "GIC ", [](CResGFF&, CResGFFStructRef*) {});
    m_walker->SetRecordEveryMissing(GetParam().m_bEvery);
    ASSERT_TRUE(GatherFresh("yard", 2012));
    ASSERT_EQ(m_missing.size(), GetParam().m_nRecords);
    std::set<int32_t> l_positions;
    for (const auto& r_pRecord : m_missing) {
        EXPECT_STREQ(r_pRecord->MissingName.CStr(), "lost_script");
        EXPECT_EQ(r_pRecord->MissingType, static_cast<uint32_t>(kNss));
        // The script is named inside the placed creature, which has no resref of its own here. The
        // record therefore carries an empty name, the creature type and the position in the list.
        EXPECT_STREQ(r_pRecord->ReferrerName.CStr(), "");
        EXPECT_EQ(r_pRecord->ReferrerType, static_cast<uint32_t>(kUtc));
        l_positions.insert(r_pRecord->InstanceIndex);
    }
    // As many different positions as records means that no two records point at the same creature.
    // With three records, the positions differ and the lowest is 0.
    EXPECT_EQ(l_positions.size(), GetParam().m_nRecords);
    EXPECT_EQ(*l_positions.begin(), 0);
    EXPECT_EQ(Found(), (TPairs{{"yard", 2012}, {"yard", 2023}, {"yard", 2046}}));
    // Values of a walker that is not inside any resource. If they were left set, the next walk
    // would blame its records on the last creature.
    EXPECT_EQ(m_walker->InstanceIndex, -1);
    EXPECT_EQ(m_walker->ReferrerType, 0xFFFFu) << "the walk gives the referrer back";
}

INSTANTIATE_TEST_SUITE_P(Records, ObjectDependenciesPlaced,
                         ::testing::Values(RecordCase{"EveryOccurrence", true, 3}, RecordCase{"OncePerName", false, 1}),
                         [](const ::testing::TestParamInfo<RecordCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ObjectDependencies, StoreItemsOnlyAsOldBlueprintsAddNothing)
{
    // Holds item data under the bti extension. Such an item is neither listed nor reported, as the
    // empty missing list below shows.
    ASSERT_TRUE(WriteWorkFile("old_item.bti", BuildGFF("UTI ", ResRefs({}))));
    WriteGFF("shop.utm", "UTM ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        CResGFFListRef l_pages;
        r_gff.AddList(&l_pages, a_pTop, "StoreList");
        CResGFFStructRef l_page;
        r_gff.AddListElement(&l_page, &l_pages, 2);
        WriteList(r_gff, &l_page, "ItemList", "InventoryRes", {"old_item"});
    });
    WriteGFF("sword.uti", "UTI ", ResRefs({}));
    WriteGFF("stall.utm", "UTM ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        CResGFFListRef l_pages;
        r_gff.AddList(&l_pages, a_pTop, "StoreList");
        CResGFFStructRef l_page;
        r_gff.AddListElement(&l_page, &l_pages, 4);
        WriteList(r_gff, &l_page, "ItemList", "InventoryRes", {"sword"});
    });
    ASSERT_TRUE(GatherFresh("shop", 2051));
    EXPECT_TRUE(m_missing.empty());
    EXPECT_EQ(Found(), (TPairs{{"shop", 2051}}));
    // The same structure with an item that exists as uti, which shows that the pages really are
    // read and that the shop's empty result is not a list overlooked.
    ASSERT_TRUE(GatherFresh("stall", 2051));
    EXPECT_EQ(Found(), (TPairs{{"stall", 2051}, {"sword", kUti}})) << "a current item of a page is walked";
}

TEST_F(ObjectDependencies, AnItemGeneratorRecordsAMissingItemAsUti)
{
    WriteGFF("hoard.utg", "UTG ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        WriteList(r_gff, a_pTop, "ResRefList", "ResRefElement", {"no_such_item"}, 1);
    });
    // Called without Gather, so the results arrive in the lists bound in SetUp.
    m_walker->WalkBlueprint(CResRef("hoard"), 2055);
    // The generator's list holds a bare resref without a type, so the record has to supply uti
    // itself.
    EXPECT_EQ(Missing(), (std::vector<std::pair<std::string, int32_t>>{{"no_such_item", kUti}}));
    ASSERT_EQ(m_missing.size(), 1u);
    EXPECT_STREQ(m_missing[0]->ReferrerName.CStr(), "hoard");
    EXPECT_EQ(m_missing[0]->ReferrerType, 2055u);
    EXPECT_EQ(Found(), (TPairs{{"hoard", 2055}}));
}

// The same kind of script is reached by two roads: as a node's "Script", which is queued as
// normal, and as a link's "Active", which is queued as conditional from the start.
TEST_F(ObjectDependencies, ConversationConditionsAreQueuedAsConditionalAndRetriedWithoutMain)
{
    WriteGFF("talk.dlg", "DLG ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        r_gff.WriteFieldCResRef(a_pTop, CResRef("talk_end"), "EndConversation");
        WriteList(r_gff, a_pTop, "EntryList", "Script", {"talk_cond"});
        CResGFFListRef l_replies;
        r_gff.AddList(&l_replies, a_pTop, "ReplyList");
        CResGFFListRef l_start;
        r_gff.AddList(&l_start, a_pTop, "StartingList");
        CResGFFStructRef l_link;
        r_gff.AddListElement(&l_link, &l_start, 0);
        // Points at entry 0, the single entry written above, so the link is valid.
        r_gff.WriteFieldDWORD(&l_link, 0, "Index");
        r_gff.WriteFieldCResRef(&l_link, CResRef("talk_active"), "Active");
    });
    // A node's "Script" without "main": queued as normal, compiled again as conditional.
    ASSERT_TRUE(WriteWorkFile("talk_cond.nss", "int StartingConditional()\n{\n    return 1;\n}\n"));
    ASSERT_TRUE(WriteWorkFile("talk_active.nss", "int StartingConditional()\n{\n    return 0;\n}\n"));
    ASSERT_TRUE(WriteWorkFile("talk_end.nss", "void main()\n{\n}\n"));
    ASSERT_TRUE(GatherFresh("talk", 2029));
    std::set<std::pair<std::string, int32_t>> l_queue;
    for (const TQDNamedItem& r_item : m_walker->ScriptsToCompile.m_items) {
        l_queue.emplace(r_item.m_sText.CStr(), r_item.m_nObject);
    }
    // The number in these pairs is not a resource type but the way to compile: 0 for a normal
    // script, 1 for a conditional one.
    EXPECT_EQ(l_queue, (TPairs{{"talk_end", 0}, {"talk_cond", 0}, {"talk_active", 1}}));
    m_walker->CompileQueuedScripts();
    // "talk_cond" was queued with 0 and has no main, so its ncs can be here only because the
    // second attempt as conditional worked.
    EXPECT_EQ(Found(), (TPairs{{"talk", 2029},
                               {"talk_end", kNss},
                               {"talk_end", kNcs},
                               {"talk_cond", kNss},
                               {"talk_cond", kNcs},
                               {"talk_active", kNss},
                               {"talk_active", kNcs}}));
    EXPECT_TRUE(m_missing.empty());
}

// Neither script exists, so a walked field would leave a record. The single record for OnClick
// shows that OnFailToOpen was passed over.
TEST_F(ObjectDependencies, ADoorsFailToOpenScriptIsNotWalked)
{
    WriteGFF("gate.utd", "UTD ", ResRefs({{"OnFailToOpen", "no_fail_script"}, {"OnClick", "no_click_script"}}));
    ASSERT_TRUE(GatherFresh("gate", 2042));
    EXPECT_EQ(Missing(), (std::vector<std::pair<std::string, int32_t>>{{"no_click_script", kNss}}));
}

// The first walk, without the cycle, supplies the expected lists for the second one, where cyc_b
// includes cyc_a again. The cycle must neither hang the walk nor add or repeat an entry.
TEST_F(ObjectDependencies, ScriptsIncludingEachOtherGiveTheListsOfTheSameScriptsWithoutTheCycle)
{
    // Writes both scripts again on each call, so the second walk reads the changed cyc_b.
    const auto l_walk = [this](bool a_bCycle) {
        ASSERT_TRUE(WriteWorkFile("cyc_a.nss", "#include \"cyc_b\"\nvoid main() {}\n"));
        ASSERT_TRUE(WriteWorkFile("cyc_b.nss", std::string(a_bCycle ? "#include \"cyc_a\"\n" : "") +
                                                   "#include \"cyc_lost\"\nint B() { return 1; }\n"));
        ASSERT_TRUE(GatherFresh("cyc_a", kNss));
    };
    l_walk(false);
    const TPairs l_found = Found();
    const auto l_missing = Missing();
    l_walk(true);
    EXPECT_EQ(Found(), l_found);
    EXPECT_EQ(Missing(), l_missing);
    // No ncs entries, since the queue is never compiled in this test.
    EXPECT_EQ(l_found, (TPairs{{"cyc_a", kNss}, {"cyc_b", kNss}}));
    EXPECT_EQ(l_missing, (std::vector<std::pair<std::string, int32_t>>{{"cyc_lost", kNss}}));
}

TEST_F(ObjectDependencies, TheModuleInfoListsItsTravellingScriptsWithoutWalkingThem)
{
    TIFO l_info;
    for (int i = 0; i < TIFO::kEventCount; ++i) {
        // Gives each event its own script name, built from its label without the first six
        // characters. A name in the missing list thus tells which event it came from.
        l_info.EventScripts[i] = CResRef((std::string("ev_") + (TIFO::kEventLabels[i] + 6)).c_str());
    }
    // The include is there to be ignored: a walk into this script would record "ev_never".
    ASSERT_TRUE(WriteWorkFile("ev_modload.nss", "#include \"ev_never\"\nvoid main() {}\n"));
    m_walker->WalkModuleInfo(CTavString("module"), l_info);
    EXPECT_EQ(Found(), (TPairs{{"ev_modload", kNss}}));
    EXPECT_EQ(m_walker->ScriptsToCompile.Count(), 0) << "no compile queue for the module info";
    std::set<std::string> l_missing;
    for (const auto& r_pRecord : m_missing) {
        l_missing.insert(r_pRecord->MissingName.CStr());
        EXPECT_STREQ(r_pRecord->ReferrerName.CStr(), "module");
        EXPECT_EQ(r_pRecord->ReferrerType, 2014u);
    }
    // Fourteen event scripts are looked at and "ev_modload" exists, which leaves 13.
    EXPECT_EQ(l_missing.size(), 13u) << "fourteen scripts travel, one of them is there";
    // Four events whose scripts are left out, and the include that would appear if the found
    // script were walked.
    for (const char* l_pLeft : {"ev_plreqitm", "ev_plruneqitm", "ev_cutsnabort", "ev_plrchat", "ev_never"}) {
        EXPECT_EQ(l_missing.count(l_pLeft), 0u) << l_pLeft;
    }
}

TEST_F(ObjectDependencies, ACompiledOnlyScriptIsListedCompiledAndNotMissing)
{
    // A module shipped without its sources: the compiled scripts alone.
    WriteGFF("elder.utc", "UTC ", ResRefs({{"ScriptSpawn", "elder_spawn"}, {"ScriptDeath", "elder_gone"}}));
    ASSERT_TRUE(WriteWorkFile("elder_spawn.ncs", "NCS V1.0"));
    ASSERT_TRUE(GatherFresh("elder", kUtc));
    EXPECT_EQ(Found(), (TPairs{{"elder", kUtc}, {"elder_spawn", kNcs}}));
    // With neither source nor compiled script to be found, the script is recorded once, as the
    // source type.
    EXPECT_EQ(Missing(), (std::vector<std::pair<std::string, int32_t>>{{"elder_gone", kNss}}));
    // There is no source to compile, so nothing may be queued.
    EXPECT_EQ(m_walker->ScriptsToCompile.Count(), 0);

    TIFO l_info;
    // Clears every slot so that slot 0 is the only one that could cause a record.
    for (CResRef& r_script : l_info.EventScripts) {
        r_script = CResRef();
    }
    l_info.EventScripts[0] = CResRef("elder_spawn");
    ClearDependencyMissingList(m_missing);
    m_walker->WalkModuleInfo(CTavString("module"), l_info);
    // The streamed text is evaluated only when the check fails, that is when the list has a first
    // element to show.
    EXPECT_TRUE(m_missing.empty()) << Missing().front().first;
}

TEST_F(ObjectDependencies, ThingsThatNameThemselvesEnd)
{
    // A bag holding itself and a plot listing itself among its resources.
    WriteGFF("bag.uti", "UTI ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        WriteList(r_gff, a_pTop, "ItemList", "InventoryRes", {"bag"});
    });
    WriteGFF("quest.ptm", "PTM ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, a_pTop, "ResList");
        // Three entries in one list: the plot itself, an item that in turn contains itself, and an
        // absent script. The last one proves that the walk goes on after meeting the two loops.
        for (const auto& r_entry : std::vector<std::pair<const char*, int32_t>>{{"quest", 2065}, {"bag", kUti},
                                                                                {"quest_lost", kNss}}) {
            CResGFFStructRef l_element;
            r_gff.AddListElement(&l_element, &l_list, 1);
            r_gff.WriteFieldCResRef(&l_element, CResRef(r_entry.first), "ResRef");
            r_gff.WriteFieldINT(&l_element, r_entry.second, "ResType");
        }
    });
    ASSERT_TRUE(GatherFresh("bag", kUti));
    // Listed once, although the bag is reached a second time through its own content.
    EXPECT_EQ(Found(), (TPairs{{"bag", kUti}}));
    ASSERT_TRUE(GatherFresh("quest", 2065));
    EXPECT_EQ(Found(), (TPairs{{"quest", 2065}, {"bag", kUti}}));
    ASSERT_EQ(m_missing.size(), 1u);
    EXPECT_STREQ(m_missing[0]->MissingName.CStr(), "quest_lost");
    EXPECT_STREQ(m_missing[0]->ReferrerName.CStr(), "quest");
    EXPECT_EQ(m_missing[0]->ReferrerType, 2065u);
}

TEST_F(ObjectDependencies, APlotTemplateWalksItsCastPropsAndTheIncludesOfItsHeaders)
{
    WriteGFF("tmpl.ptt", "PTT ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        CResGFFListRef l_cast;
        r_gff.AddList(&l_cast, a_pTop, "Cast_List");
        CResGFFStructRef l_member;
        r_gff.AddListElement(&l_member, &l_cast, 4);
        // Tells what kind of object the cast member is; its data follows in the "Creature" struct.
        r_gff.WriteFieldINT(&l_member, kUtc, "ResType");
        CResGFFStructRef l_creature;
        r_gff.AddStruct(&l_creature, &l_member, "Creature", 5);
        r_gff.WriteFieldCResRef(&l_creature, CResRef("cast_spawn"), "ScriptSpawn");
        CResGFFListRef l_nodes;
        r_gff.AddList(&l_nodes, a_pTop, "Node_List");
        CResGFFStructRef l_node;
        r_gff.AddListElement(&l_node, &l_nodes, 4);
        // Every node happens with a cast member: a node without one is not read.
        r_gff.WriteFieldINT(&l_node, 0, "CastID");
        // Of the two script texts, the includes of the first are followed and those of the second
        // are not, so "hdr_inc" is recorded and "body_inc" must stay out. The comment line before
        // the include checks that the text is read line by line.
        r_gff.WriteFieldCTavString(&l_node, CTavString("// notes\n#include \"hdr_inc\"\n"), "ScriptCHAccept");
        r_gff.WriteFieldCTavString(&l_node, CTavString("#include \"body_inc\"\n"), "ScriptCondAccept");
    });
    ASSERT_TRUE(GatherFresh("tmpl", 2066));
    std::set<std::string> l_missing;
    for (const auto& r_entry : Missing()) {
        l_missing.insert(r_entry.first);
    }
    EXPECT_EQ(l_missing, (std::set<std::string>{"cast_spawn", "hdr_inc"}));
    // Neither the cast member nor the node has a file of its own, so the template stands alone in
    // the list.
    EXPECT_EQ(Found(), (TPairs{{"tmpl", 2066}}));
}

struct IncludeCase {
    const char* m_pName;
    // Scanned together in one call, so a block comment opened on one line is still open on the
    // next.
    std::vector<std::string> m_lines;
    // None of these scripts exists, so an include that counts turns into a missing record. The
    // missing list thus serves as the list of recognised includes.
    std::vector<std::string> m_included;
};

void PrintTo(const IncludeCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ScanIncludes : public DependencyFixture, public ::testing::WithParamInterface<IncludeCase> {};

TEST_P(ScanIncludes, OnlyIncludesOutsideCommentsWithNamesOfOneToSixteenCharactersCount)
{
    m_walker->ScanIncludes(GetParam().m_lines);
    std::vector<std::string> l_names;
    for (const auto& r_pRecord : m_missing) {
        l_names.emplace_back(r_pRecord->MissingName.CStr());
    }
    EXPECT_EQ(l_names, GetParam().m_included);
    EXPECT_EQ(m_walker->ScriptsToCompile.Count(), 0) << "an include is never queued";
}

// The cases fall into three groups: where the directive may stand, comments that do or do not hide
// it, and the form of the name. Names of 1 to 16 characters count, so "abcdefghijklmnop" is
// accepted while the same name with a q added is ignored, as are an empty, unclosed or unquoted
// one.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScanIncludes,
    ::testing::Values(
        IncludeCase{"Plain", {"#include \"inc_a\""}, {"inc_a"}},
        IncludeCase{"Indented", {"  \t #include   \"inc_a\""}, {"inc_a"}},
        IncludeCase{"AfterLineComment", {"// #include \"inc_a\""}, {}},
        IncludeCase{"InsideBlockFromEarlierLine", {"/* opened", "#include \"inc_a\""}, {}},
        IncludeCase{"AfterBlockClosedOnEarlierLine", {"/* opened", "closed */", "#include \"inc_b\""}, {"inc_b"}},
        IncludeCase{"RightAfterBlockCloses", {"/* opened", "*/#include \"inc_b\""}, {"inc_b"}},
        IncludeCase{"BlockClosedOnItsLine", {"/* note */", "#include \"inc_c\""}, {"inc_c"}},
        IncludeCase{"BlockOpenerInLineComment", {"// /* not a block", "#include \"inc_c\""}, {"inc_c"}},
        IncludeCase{"LineCommentAfterInclude", {"#include \"inc_a\" // why"}, {"inc_a"}},
        IncludeCase{"NotAtLineStart", {"x #include \"inc_a\""}, {}},
        IncludeCase{"SixteenCharacters", {"#include \"abcdefghijklmnop\""}, {"abcdefghijklmnop"}},
        IncludeCase{"SeventeenCharacters", {"#include \"abcdefghijklmnopq\""}, {}},
        IncludeCase{"EmptyName", {"#include \"\""}, {}},
        IncludeCase{"NoClosingQuote", {"#include \"inc_a"}, {}},
        IncludeCase{"NoQuote", {"#include <inc_a>"}, {}}),
    [](const ::testing::TestParamInfo<IncludeCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ObjectDependencies, InventoryItemsFoundNowhereAreRecordedWithoutABox)
{
    ASSERT_TRUE(WriteWorkFile("old_ring.bti", BuildGFF("UTI ", ResRefs({}))));
    WriteGFF("sword.uti", "UTI ", ResRefs({}));
    WriteGFF("pedlar.utc", "UTC ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        // One item of each kind: found nowhere, present only as bti, and present as uti. They end
        // as a record, as nothing, and as a found entry.
        WriteList(r_gff, a_pTop, "ItemList", "InventoryRes", {"lost_item", "old_ring", "sword"});
    });
    ASSERT_TRUE(GatherFresh("pedlar", kUtc));
    EXPECT_EQ(Missing(), (std::vector<std::pair<std::string, int32_t>>{{"lost_item", kUti}}));
    EXPECT_EQ(Found(), (TPairs{{"pedlar", kUtc}, {"sword", kUti}})) << "an item only as bti adds nothing";
    // Problems are reported through the list alone, so a walk over many resources is not held up
    // by message boxes.
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << "the walk shows nothing";
}

}  // namespace

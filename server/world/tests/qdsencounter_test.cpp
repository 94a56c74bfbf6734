/*
 * Drives the encounter object through its whole life: pricing creatures by challenge rating,
 * working out a spawn budget from nearby players, choosing creatures, spawning, exhaustion, reset,
 * loading and saving, and questions about its outline. The fixture builds a small world in which
 * random draws come from a list and script runs are only noted down, so results are exact and
 * repeatable. Most tests either set an encounter's fields directly and call one step, or write an
 * instance in memory, load it and send it events and AI updates. The sources, runner and managers
 * that SetUp installs are reached through process-wide or module pointers, so TearDown has to take
 * them out before the fixture's members go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "platform/crtrand.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsworldobjects.h"
#include "testsupport/tilegridarea.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// Raises in double and narrows once at the end. The tests compare these values with exact
// equality, so computing in float or rounding in another order could break them by a last bit.
float Power(double a_fExponent)
{
    return static_cast<float>(std::pow(1.5, a_fExponent));
}

// Hands out the listed values in turn and starts over at the end; with an empty list each draw is
// 0. The position is not reset when a test replaces m_values, so a longer list would start
// wherever the previous draws left off. The one-value list used here is immune, since any position
// modulo 1 is 0.
class EncounterDraws : public qdv::CrtRandSource {
public:
    int Next() override { return m_values.empty() ? 0 : m_values[m_nNext++ % m_values.size()]; }
    std::vector<int> m_values;
    size_t m_nNext = 0;
};

// Notes the script names and executes nothing. Empty names are dropped, so m_runs holds just the
// events for which the encounter has a script set.
class EncounterScripts : public CQDSModule::CScriptRunner {
public:
    void RunScript(const CTavString& a_sName, uint32_t /*a_oidObject*/) override
    {
        if (!a_sName.IsEmpty()) {
            m_runs.emplace_back(a_sName.CStr());
        }
    }
    std::vector<std::string> m_runs;
};

// One row of an encounter's creature list as the tests write it: blueprint name, challenge rating,
// and 1 if the creature may be picked as a single spawn.
struct EncounterCandidate {
    const char* m_pName;
    float m_fCR;
    int32_t m_bSingle;
};

// A 4 x 4 floor of tiles (40 x 40 units) in an area of the module, the default factions (the
// players' faction 0 and the encounter's faction 1 are hostile), a creature blueprint "orc" of
// challenge rating 2, scripted random draws and a recording script runner.
class EncounterTest : public WorldTest {
protected:
    // The order matters: the blueprint and the tables are written first, then the override
    // directory is removed and added again so that the new files are found, and only then are the
    // rules made, which need those tables.
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pFactions = new CQDSFactionManager;
        m_app.GetInternal()->m_pFactionManager = m_pFactions;
        m_pFactions->CreateDefaultFactions();
        // The spawning test really creates creatures, so "orc" needs a blueprint on disk. Names
        // such as "ogre" or "imp" in the choosing test stay entries in a list and need none.
        WriteCreatureBlueprint("orc", 2.0f);
        WriteTable("encdifficulty", "   Label  VALUE\n0  Easy  -2\n1  Normal  0\n2  Hard  3\n");
        // The row number is the negative exponent of a fractional rating: row 1 begins at 0.3 and
        // is worth 1.5 to the power -1.
        WriteTable("fractionalcr", "   Label  Min\n0  Half  0.5\n1  Third  0.3\n2  Fifth  0.2\n3  Tenth  0.1\n"
                                   "4  Zero  0\n");
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        m_pAreaOwner = std::make_unique<CQDSArea>(CResRef("enca"), 0, QD_OBJECT_INVALID);
        m_pArea = m_pAreaOwner.get();
        PlaceGeneratedTiles(*m_pArea, *m_pRecords, 4, 4);
        m_pModule->m_pScriptRunner = &m_runner;
        // From here on the process draws from a member of this fixture; the pointer must not
        // outlive the test.
        qdv::SetCrtRandSource(&m_draws);
    }
    // Undoes SetUp from the outside in: first the pointers to fixture members are cleared, then
    // the objects are freed, and the base world goes last because the area and the factions live
    // inside it.
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        m_pModule->m_pScriptRunner = nullptr;
        m_pMaster->ClearEventQueue();
        // A test may point this at options on its own stack, so it is cleared here as well.
        m_app.GetInternal()->m_pServerOptions = nullptr;
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pFactions;
        m_pAreaOwner.reset();
        WorldTest::TearDown();
    }

    // A file written by this helper is found only after the override directory has been added
    // again. The assertions here end just the helper, not the test that calls it.
    void WriteCreatureBlueprint(const char* a_pName, float a_fCR)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTC "), CTavString("V3.2")), 1);
        l_gff.WriteFieldBYTE(&l_root, 0, "IsPC");
        l_gff.WriteFieldWORD(&l_root, 1, "FactionID");
        l_gff.WriteFieldBYTE(&l_root, 3, "Race");
        l_gff.WriteFieldWORD(&l_root, 1, "Appearance_Type");
        l_gff.WriteFieldSHORT(&l_root, 12, "CurrentHitPoints");
        l_gff.WriteFieldFLOAT(&l_root, a_fCR, "ChallengeRating");
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path(std::string("override/") + a_pName + ".utc").c_str())), 1);
    }

    // A living player character of the level standing in the area (listed, no events), with its
    // standing towards the encounters' faction 1 (0: hostile).
    CQDSCreature* NewPlayerCharacter(int32_t a_nLevel, float a_fX, float a_fY, int32_t a_nStanding = 0)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = 1;
        l_pCreature->m_pStats->m_nFactionId = 0;
        l_pCreature->m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
        l_pCreature->m_pReputation->Add(a_nStanding);
        l_pCreature->m_pStats->m_nNumClasses = 1;
        l_pCreature->m_pStats->m_aClasses[0].m_nLevel = static_cast<uint8_t>(a_nLevel);
        l_pCreature->m_nCurrentHitPoints = 10;
        l_pCreature->m_nBaseMaxHitPoints = 10;
        l_pCreature->SetArea(m_pArea);
        // The qualified call runs the base class's version even if the creature overrides it.
        // Together with the direct AddObject below, it places the character without the usual
        // entry into an area, so a test decides itself when the encounter hears of it.
        l_pCreature->CQDSObject::SetPosition(a_fX, a_fY, 0.0f, 1);
        m_pArea->AddObject(l_pCreature);
        return l_pCreature;
    }

    // Keeps the order given and takes the last entry's points as the cheapest, so callers must
    // list the dearest creature first, as loading an instance would leave them. An empty list
    // gives 0.
    static void SetCandidates(CQDSEncounter& r_encounter, const std::vector<EncounterCandidate>& a_candidates)
    {
        r_encounter.m_aCreatures.clear();
        for (const EncounterCandidate& l_candidate : a_candidates) {
            CQDSEncounterCreature l_entry;
            l_entry.m_cResRef = CResRef(l_candidate.m_pName);
            l_entry.m_fCR = l_candidate.m_fCR;
            l_entry.m_fPoints = r_encounter.ChallengeRatingToPoints(l_candidate.m_fCR);
            l_entry.m_bSingleSpawn = l_candidate.m_bSingle;
            r_encounter.m_aCreatures.push_back(l_entry);
        }
        r_encounter.m_fMinCreaturePoints = r_encounter.m_aCreatures.empty() ? 0.0f : r_encounter.m_aCreatures.back().m_fPoints;
    }

    // Flattens the outline to x, y, z for each corner in turn, so index 0 is the first corner's x
    // and a square gives twelve values.
    static std::vector<float> Corners(const CQDSEncounter& a_encounter)
    {
        std::vector<float> l_values;
        for (const CQDSPolygon::Point& r_corner : a_encounter.m_cPolygon.m_aCorners) {
            l_values.insert(l_values.end(), r_corner.begin(), r_corner.end());
        }
        return l_values;
    }

    static std::vector<std::string> Names(const std::vector<CQDSEncounterCreature>& a_list)
    {
        std::vector<std::string> l_names;
        for (const CQDSEncounterCreature& r_entry : a_list) {
            l_names.emplace_back(r_entry.m_cResRef.GetResRefStr().CStr());
        }
        return l_names;
    }

    // The encounter struct of an area's instance file: a 10 x 10 square around (15, 15).
    static void WriteInstance(CResGFF& r_gff, CResGFFStructRef& r_struct, const std::vector<EncounterCandidate>& a_candidates)
    {
        r_gff.WriteFieldFLOAT(&r_struct, 15.0f, "XPosition");
        r_gff.WriteFieldFLOAT(&r_struct, 15.0f, "YPosition");
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, &r_struct, "Geometry");
        const float l_aCorners[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
        for (const auto& l_corner : l_aCorners) {
            CResGFFStructRef l_vertex;
            r_gff.AddListElement(&l_vertex, &l_list, 0);
            r_gff.WriteFieldFLOAT(&l_vertex, l_corner[0], "X");
            r_gff.WriteFieldFLOAT(&l_vertex, l_corner[1], "Y");
        }
        // The same list reference now stands for the creature list; the geometry must be complete
        // before this point.
        r_gff.AddList(&l_list, &r_struct, "CreatureList");
        for (const EncounterCandidate& l_candidate : a_candidates) {
            CResGFFStructRef l_entry;
            r_gff.AddListElement(&l_entry, &l_list, 0);
            r_gff.WriteFieldCResRef(&l_entry, CResRef(l_candidate.m_pName), "ResRef");
            r_gff.WriteFieldFLOAT(&l_entry, l_candidate.m_fCR, "CR");
            r_gff.WriteFieldBYTE(&l_entry, static_cast<uint8_t>(l_candidate.m_bSingle), "SingleSpawn");
        }
    }

    // The caller owns the event until it calls release() to pass the raw pointer to EventHandler.
    static std::unique_ptr<CQDScriptEvent> Event(uint32_t a_nType, uint32_t a_oidObject)
    {
        auto l_pEvent = std::make_unique<CQDScriptEvent>();
        l_pEvent->m_nType = a_nType;
        l_pEvent->SetObject(0, a_oidObject);
        return l_pEvent;
    }

    // Milliseconds within day 3, the same day that the tests pass to EventHandler.
    void SetWorldTime(uint32_t a_nTime) { m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(3, a_nTime, 0); }

    // Counts the creatures listed in the area that carry this encounter's id, which is not the
    // encounter's own m_nNumberSpawned. The two differ when a test calls RemoveSpawnedCreature
    // directly, since the creature itself then stays in the area.
    int32_t CreaturesOf(const CQDSEncounter& a_encounter)
    {
        int32_t l_nCount = 0;
        for (int32_t i = 0; i < m_pArea->m_aGameObjects.num; ++i) {
            CQDSCreature* l_pCreature = CreatureById(m_pArea->m_aGameObjects[i]);
            l_nCount += l_pCreature != nullptr && l_pCreature->m_oidEncounter == a_encounter.m_idSelf ? 1 : 0;
        }
        return l_nCount;
    }

    static CQDSCreature* CreatureById(uint32_t a_oid);
    // Counts queued events of type 21, the one the spawning test expects when the last creature is
    // gone.
    int Exhaustions()
    {
        const std::vector<uint32_t> l_types = QueuedScriptEvents();
        return static_cast<int>(std::count(l_types.begin(), l_types.end(), 21u));
    }

    // Owned through a raw pointer and deleted in TearDown, after the application's pointer to it
    // has been cleared.
    CQDSFactionManager* m_pFactions = nullptr;
    // Declared before the area whose tiles are placed from these records, so they are destroyed
    // after it.
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSArea> m_pAreaOwner;
    // A plain alias of m_pAreaOwner, dangling once TearDown has reset the owner.
    CQDSArea* m_pArea = nullptr;
    EncounterDraws m_draws;
    EncounterScripts m_runner;
};

// The callers pass every id in the area's list, including that of the encounter itself, and rely
// on null for whatever is not a creature.
CQDSCreature* EncounterTest::CreatureById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetCreatureById(a_oid) : nullptr;
}

// Whole ratings drop their fraction: 2.9 counts as 2 and gives 2.25. Between 0 and 1 the first
// threshold not above the rating gives the exponent: 0.35 passes 0.3 in row 1 and gives 1.5 to the
// -1, and 0.2 equals row 2's threshold and takes that row. A rating of exactly 0 is worth 1 and
// does not fall to the last row, while -1 is used as the exponent directly.
TEST_F(EncounterTest, ChallengeRatingsAreWorthPowersOfOneAndAHalf)
{
    const std::vector<float> l_thresholds = {0.5f, 0.3f, 0.2f, 0.1f, 0.0f};
    const struct {
        float m_fRating;
        float m_fPoints;
    } l_aCases[] = {
        {0.0f, 1.0f},          {5.0f, 7.59375f},     {2.9f, 2.25f},         {50.0f, Power(50)},
        {51.0f, Power(51)},    {-1.0f, Power(-1)},   {0.6f, 1.0f},          {0.35f, Power(-1)},
        {0.2f, Power(-2)},     {0.15f, Power(-3)},   {0.05f, Power(-4)},
    };
    for (const auto& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_fRating);
        EXPECT_EQ(CQDSEncounter::ChallengeRatingToPoints(l_case.m_fRating, &l_thresholds), l_case.m_fPoints);
    }
    // The rules table gives the thresholds to every encounter.
    CQDSEncounter l_encounter;
    // Without a list of its own the call falls back on the table written in SetUp, whose
    // thresholds match the list above.
    EXPECT_EQ(l_encounter.ChallengeRatingToPoints(0.35f), Power(-1));
}

// The expected figures fit one pattern. Level 5 gives 1.5 to the 5th, 7.59375 points; the
// encounter level is that exponent less 3 plus the difficulty, so 2, or 4 with a difficulty of 2;
// and the pool is 1.5 to the encounter level less 1, so 1.5 and 3.375.
TEST_F(EncounterTest, BudgetFollowsThePlayersLevelsAndTheDifficulty)
{
    const struct {
        const char* m_pName;
        float m_fLevel;
        int32_t m_nDifficulty;
        float m_fAreaPoints;
        int32_t m_nLevel;
        float m_fPool;
    } l_aCases[] = {
        {"level 5", 5.0f, 0, 7.59375f, 2, 1.5f},
        {"level 10", 10.0f, 0, Power(10), 7, 11.390625f},
        {"level 5, harder", 5.0f, 2, 7.59375f, 4, 3.375f},
    };
    for (const auto& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        CQDSEncounter l_encounter;
        // Set directly, so this is the modifier itself and not a row of the difficulty table.
        l_encounter.m_nDifficulty = l_case.m_nDifficulty;
        l_encounter.ComputeSpawnBudget(l_case.m_fLevel);
        EXPECT_EQ(l_encounter.m_fAreaPoints, l_case.m_fAreaPoints);
        EXPECT_EQ(l_encounter.m_nEncounterLevel, l_case.m_nLevel);
        EXPECT_EQ(l_encounter.m_fSpawnPool, l_case.m_fPool);
    }

    // From the area: the hostile player characters within 30 units of the one that entered.
    CQDSEncounter l_encounter;
    // The temporary vector lives until the end of this statement, so its pointer is good for the
    // duration of the call and no longer.
    l_encounter.SetDefaultGeometry(std::vector<float>{15.0f, 15.0f, 0.0f}.data());
    l_encounter.AddToArea(m_pArea, 15.0f, 15.0f, 0.0f, 0);
    CQDSCreature* l_pFirst = NewPlayerCharacter(5, 15.0f, 15.0f);
    // About 15.8 units from the first character and outside the encounter's default square, yet
    // counted: the distance to the one that entered decides, not standing inside the outline.
    NewPlayerCharacter(5, 30.0f, 20.0f);
    NewPlayerCharacter(5, 16.0f, 16.0f, 100);  // a friend of the encounter's faction
    l_encounter.m_oidLastEntered = l_pFirst->m_idSelf;
    // A negative level asks for the budget to be worked out from the area. Two hostile level 5
    // characters give 2 x 7.59375 = 15.1875, which lies between 1.5 to the 6th and to the 7th,
    // hence encounter level 6 - 3 = 3 and a pool of 2.25.
    l_encounter.ComputeSpawnBudget(-1.0f);
    EXPECT_EQ(l_encounter.m_fAreaPoints, 15.1875f);
    EXPECT_EQ(l_encounter.m_nEncounterLevel, 3);
    EXPECT_EQ(l_encounter.m_fSpawnPool, 2.25f);
    // A second attempt adds to the pool unless the server always resets spawns.
    l_encounter.ComputeSpawnBudget(-1.0f);
    EXPECT_EQ(l_encounter.m_fSpawnPool, 4.5f);
    CQDServerOptions l_options;
    l_options.m_bResetEncounterSpawns = 1;
    m_app.GetInternal()->m_pServerOptions = &l_options;
    l_encounter.ComputeSpawnBudget(-1.0f);
    // Back to a single budget of 2.25, where adding once more would have given 6.75.
    EXPECT_EQ(l_encounter.m_fSpawnPool, 2.25f);
    // The options are destroyed before the encounter, which was declared earlier, so the pointer
    // must not still be set when the encounter's destructor runs.
    m_app.GetInternal()->m_pServerOptions = nullptr;
}

// No case sets m_nMaxCreatures, so the room left after m_nNumberSpawned is counted from the
// constructor's default. A case without draws gets 0 from the source and so takes the first of a
// group.
TEST_F(EncounterTest, ChoosingSplittingAndFillingSpendThePool)
{
    struct Case {
        const char* m_pName;
        std::vector<EncounterCandidate> m_candidates;
        float m_fPool;
        int32_t m_nSpawned;
        int32_t m_nRec;
        std::vector<int> m_draws;
        std::vector<std::string> m_chosen;
    };
    const Case l_aCases[] = {
        // remaining 6, slack 0.6: one of the two rating-4 creatures (5.0625), then 0.9375 left
        // buys no rating-2 one (2.25).
        {"a group picks at random", {{"ogre_a", 4, 0}, {"ogre_b", 4, 0}, {"orc", 2, 0}}, 6.0f, 0, 1, {1}, {"ogre_b"}},
        {"the room left caps the choice", {{"rat", 1, 0}}, 100.0f, 6, 2, {}, {"rat", "rat"}},
        {"a single spawn is chosen once", {{"imp", 1, 1}, {"rat", 0, 0}}, 100.0f, 0, 1, {}, {"imp"}},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        CQDSEncounter l_encounter;
        SetCandidates(l_encounter, l_case.m_candidates);
        l_encounter.m_fSpawnPool = l_case.m_fPool;
        l_encounter.m_nNumberSpawned = l_case.m_nSpawned;
        l_encounter.m_nRecCreatures = l_case.m_nRec;
        m_draws.m_values = l_case.m_draws;
        std::vector<CQDSEncounterCreature> l_chosen;
        l_encounter.ChooseCreatures(l_chosen);
        EXPECT_EQ(Names(l_chosen), l_case.m_chosen);
    }

    // Splitting trades the dearest creature for cheaper ones, a single spawn at most once.
    CQDSEncounter l_split;
    SetCandidates(l_split, {{"ogre", 4, 0}, {"orc", 2, 0}, {"imp", 1, 1}});
    l_split.m_nRecCreatures = 4;
    std::vector<CQDSEncounterCreature> l_chosen = {l_split.m_aCreatures[0]};
    // The ogre's 5.0625 points buy two orcs at 2.25 each; the 0.5625 left over is too little for
    // an imp at 1.5.
    l_split.SplitChosenCreature(l_chosen, 0, l_chosen[0]);
    EXPECT_EQ(Names(l_chosen), (std::vector<std::string>{"orc", "orc"}));
    // This orc's 2.25 points buy the imp, and the 0.75 left buys nothing. The first orc keeps its
    // place, because only the entry at the given index is traded.
    l_split.SplitChosenCreature(l_chosen, 1, l_chosen[1]);
    EXPECT_EQ(Names(l_chosen), (std::vector<std::string>{"orc", "imp"}));

    // Filling to the recommended number starts with the cheapest and repeats a single spawn.
    CQDSEncounter l_fill;
    SetCandidates(l_fill, {{"orc", 2, 0}, {"imp", 1, 1}});
    l_fill.m_nRecCreatures = 3;
    l_chosen.clear();
    // No pool is set for this encounter; m_nRecCreatures alone decides that the list grows to
    // three.
    l_fill.FillToRecommended(l_chosen);
    EXPECT_EQ(Names(l_chosen), (std::vector<std::string>{"imp", "orc", "orc"}));
}

TEST_F(EncounterTest, SpawnsAtMostTheMaximumCountsDownAndRearms)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    WriteInstance(l_gff, l_root, {{"orc", 2, 0}});
    // The file recommends more than it allows.
    l_gff.WriteFieldINT(&l_root, 3, "MaxCreatures");
    l_gff.WriteFieldINT(&l_root, 20, "RecCreatures");
    l_gff.WriteFieldBYTE(&l_root, 1, "Reset");
    l_gff.WriteFieldINT(&l_root, 60, "ResetTime");
    l_gff.WriteFieldINT(&l_root, 1, "Respawns");
    l_gff.WriteFieldCResRef(&l_root, CResRef("enc_enter"), "OnEntered");
    l_gff.WriteFieldCResRef(&l_root, CResRef("enc_done"), "OnExhausted");
    CQDSEncounter* l_pEncounter = CQDSEncounter::LoadAreaInstance(&l_gff, &l_root, QD_OBJECT_INVALID);
    ASSERT_NE(l_pEncounter, nullptr);
    l_pEncounter->AddToArea(m_pArea, l_pEncounter->m_vPosition[0], l_pEncounter->m_vPosition[1],
                            l_pEncounter->m_vPosition[2], 1);
    // Loading cuts the recommended number down to the maximum, from 20 to 3.
    EXPECT_EQ(l_pEncounter->m_nRecCreatures, 3);
    CQDSCreature* l_pHero = NewPlayerCharacter(10, 15.0f, 15.0f);

    // Type 12 tells the encounter that the character entered. This one call runs the enter script,
    // lists the character as inside and spawns the creatures, so everything checked below has
    // happened by the time it returns.
    l_pEncounter->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pHero->m_idSelf, Event(12, l_pHero->m_idSelf).release(), 3, 1000);
    EXPECT_EQ(l_pEncounter->m_bStarted, 1);
    EXPECT_EQ(l_pEncounter->m_nNumberSpawned, 3);
    EXPECT_EQ(CreaturesOf(*l_pEncounter), 3);
    EXPECT_EQ(l_pEncounter->m_aAreaList, std::vector<uint32_t>{l_pHero->m_idSelf});
    EXPECT_EQ(m_runner.m_runs, std::vector<std::string>{"enc_enter"});

    // A spawned creature that dies counts once, though it is destroyed later.
    CQDSCreature* l_pSpawned = nullptr;
    // The hero and the encounter are in this list too, so a match on the encounter's id is what
    // identifies a spawned creature.
    for (int32_t i = 0; i < m_pArea->m_aGameObjects.num && l_pSpawned == nullptr; ++i) {
        CQDSCreature* l_pCreature = CreatureById(m_pArea->m_aGameObjects[i]);
        l_pSpawned = l_pCreature != nullptr && l_pCreature->m_oidEncounter == l_pEncounter->m_idSelf ? l_pCreature : nullptr;
    }
    ASSERT_NE(l_pSpawned, nullptr);
    auto* l_pDeath = new CGameEffect(1);
    l_pDeath->m_nType = 19;
    l_pDeath->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pDeath->SetNumIntegers(2);
    // The creature is killed through an effect, not by telling the encounter directly, so the drop
    // from 3 to 2 proves that the death itself reports back.
    l_pSpawned->ApplyEffect(l_pDeath, 0, 0);
    EXPECT_EQ(l_pEncounter->m_nNumberSpawned, 2);
    // Destroying the body is a second chance to report the same creature; the count must stay at
    // 2.
    l_pSpawned->EventHandler(QD_AI_EVENT_DESTROY, l_pSpawned->m_idSelf, nullptr, 3, 1000);
    EXPECT_EQ(l_pEncounter->m_nNumberSpawned, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Exhaustions(), 0);
        // The first argument is the creature's challenge rating, not its points; the second is 0
        // for a death and 1 for a creature that leaves. The event must appear with the second
        // removal, when the count reaches 0, and not before.
        l_pEncounter->RemoveSpawnedCreature(2.0f, 0);
    }
    EXPECT_EQ(Exhaustions(), 1);
    EXPECT_EQ(l_pEncounter->m_bActive, 0);
    EXPECT_EQ(l_pEncounter->m_bStarted, 0);
    EXPECT_EQ(l_pEncounter->m_fSpawnPoolActive, 0.0f);
    m_pMaster->ClearEventQueue();

    // The reset comes 60 s of world time later, and spawns again for the creature still inside.
    SetWorldTime(1000 + 59000);
    l_pEncounter->AIUpdate();
    EXPECT_EQ(l_pEncounter->m_bActive, 0);
    SetWorldTime(1000 + 60000);
    l_pEncounter->AIUpdate();
    EXPECT_EQ(l_pEncounter->m_bActive, 1);
    EXPECT_EQ(l_pEncounter->m_nCurrentSpawns, 1);
    EXPECT_EQ(l_pEncounter->m_nNumberSpawned, 3);
    // Two of the first three are still in the area, since only the encounter was told that they
    // were gone; with the three new ones that makes 5.
    EXPECT_EQ(CreaturesOf(*l_pEncounter), 5);

    // A creature that leaves gives its points back and does not count towards exhaustion.
    l_pEncounter->RemoveSpawnedCreature(2.0f, 1);
    // A rating of 2 is worth 1.5 squared, 2.25, so the pool was empty after the second spawning.
    EXPECT_EQ(l_pEncounter->m_fSpawnPool, 2.25f);
    l_pEncounter->RemoveSpawnedCreature(2.0f, 0);
    l_pEncounter->RemoveSpawnedCreature(2.0f, 0);
    EXPECT_EQ(l_pEncounter->m_bActive, 0);
    // The one reset allowed is used up.
    SetWorldTime(1000 + 200000);
    l_pEncounter->AIUpdate();
    EXPECT_EQ(l_pEncounter->m_bActive, 0);
    // The test owns the loaded encounter and frees it while the area it stands in still exists.
    delete l_pEncounter;
}

// The candidates are deliberately out of order with ratings 1, 3 and 2, so the two ways of loading
// can be told apart: an instance comes back dearest first, a blueprint as written.
TEST_F(EncounterTest, FilesKeepTheirFieldsAndTheBlueprintPathItsOrder)
{
    const std::vector<EncounterCandidate> l_candidates = {{"low", 1, 0}, {"high", 3, 1}, {"mid", 2, 0}};
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    WriteInstance(l_gff, l_root, l_candidates);
    l_gff.WriteFieldCTavString(&l_root, CTavString("Pit"), "Tag");
    l_gff.WriteFieldINT(&l_root, 2, "DifficultyIndex");
    // Contradicts the index above on purpose: row 2 of the table holds 3, and that must win over
    // 9.
    l_gff.WriteFieldINT(&l_root, 9, "Difficulty");
    l_gff.WriteFieldINT(&l_root, -4, "AreaListMaxSize");
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "AreaList");
    for (uint32_t l_oid : {0x10u, 0x11u, 0x12u}) {
        CResGFFStructRef l_entry;
        l_gff.AddListElement(&l_entry, &l_list, 3);
        l_gff.WriteFieldDWORD(&l_entry, l_oid, "AreaObject");
    }
    CQDSEncounter l_loaded;
    ASSERT_EQ(l_loaded.LoadEncounter(&l_gff, &l_root), 1);
    EXPECT_EQ(Names(l_loaded.m_aCreatures), (std::vector<std::string>{"high", "mid", "low"}));
    EXPECT_EQ(l_loaded.m_fMinCreaturePoints, 1.5f);
    EXPECT_EQ(Corners(l_loaded)[0], 10.0f);
    EXPECT_EQ(l_loaded.m_cPolygon.m_fMaxY, 20.0f);
    EXPECT_EQ(l_loaded.m_nDifficulty, 3) << "the difficulty table's row replaces the saved value";
    EXPECT_EQ(l_loaded.m_aAreaList, (std::vector<uint32_t>{0x10, 0x11, 0x12}));
    EXPECT_EQ(l_loaded.m_nAreaListMaxSize, 16) << "a negative size is refused";

    // What is saved reads back the same.
    CResGFF l_saved;
    CResGFFStructRef l_savedRoot;
    ASSERT_EQ(l_saved.CreateGFFFile(&l_savedRoot, CTavString("GIT "), CTavString("V3.2")), 1);
    // The recommended number stays below the maximum, because loading would otherwise cut it and
    // the two files could not match.
    l_loaded.m_nMaxCreatures = 5;
    l_loaded.m_nRecCreatures = 4;
    l_loaded.m_aSpawnPoints.push_back({{1.0f, 2.0f, 3.0f}, 0.5f});
    ASSERT_EQ(l_loaded.SaveEncounter(&l_saved, &l_savedRoot), 1);
    CQDSEncounter l_again;
    ASSERT_EQ(l_again.LoadEncounter(&l_saved, &l_savedRoot), 1);
    EXPECT_EQ(l_again.m_aAreaList, l_loaded.m_aAreaList);
    // Holds only if saving writes the corners as offsets again; world coordinates would have the
    // position added a second time on loading.
    EXPECT_EQ(Corners(l_again), Corners(l_loaded));
    EXPECT_EQ(Names(l_again.m_aCreatures), Names(l_loaded.m_aCreatures));
    // Index 0 is "high", the one candidate flagged as a single spawn, moved to the front by the
    // ordering.
    EXPECT_EQ(l_again.m_aCreatures[0].m_bSingleSpawn, 1);
    EXPECT_EQ(l_again.m_nMaxCreatures, 5);
    EXPECT_EQ(l_again.m_nRecCreatures, 4);
    ASSERT_EQ(l_again.m_aSpawnPoints.size(), 1u);
    EXPECT_EQ(l_again.m_aSpawnPoints[0].m_fOrientation, 0.5f);
    EXPECT_STREQ(l_again.m_sTag.CStr(), "Pit");

    // A geometry list without vertices refuses the instance.
    CResGFF l_empty;
    CResGFFStructRef l_emptyRoot;
    ASSERT_EQ(l_empty.CreateGFFFile(&l_emptyRoot, CTavString("GIT "), CTavString("V3.2")), 1);
    l_empty.WriteFieldCTavString(&l_emptyRoot, CTavString("Hollow"), "Tag");
    // An empty list differs from a missing one: this is refused, while the blueprint below has no
    // geometry at all and gets a default square.
    l_empty.AddList(&l_list, &l_emptyRoot, "Geometry");
    CQDSEncounter l_hollow;
    EXPECT_EQ(l_hollow.LoadEncounter(&l_empty, &l_emptyRoot), 0);
    EXPECT_NE(LogText().find("Problem loading encounter with tag 'Hollow'.  It has geometry, but no vertices."),
              std::string::npos);

    // The blueprint keeps its order, leaves the cheapest points unset and, without geometry,
    // takes the 15 x 15 square around the place it is put.
    CResGFF l_blueprint;
    ASSERT_EQ(l_blueprint.CreateGFFFile(&l_root, CTavString("UTE "), CTavString("V3.2")), 1);
    l_blueprint.AddList(&l_list, &l_root, "CreatureList");
    for (const EncounterCandidate& l_candidate : l_candidates) {
        CResGFFStructRef l_entry;
        l_blueprint.AddListElement(&l_entry, &l_list, 0);
        l_blueprint.WriteFieldCResRef(&l_entry, CResRef(l_candidate.m_pName), "ResRef");
        l_blueprint.WriteFieldFLOAT(&l_entry, l_candidate.m_fCR, "CR");
    }
    ASSERT_EQ(l_blueprint.WriteGFFToPath(CTavString(m_install.Path("override/pit.ute").c_str())), 1);
    // The directory was last read before pit.ute existed, so it is added again to make the
    // blueprint known.
    ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    CQDSEncounter l_placed;
    const float l_vClick[3] = {20.0f, 30.0f, 1.0f};
    ASSERT_EQ(l_placed.LoadFromTemplate(CResRef("pit"), l_vClick), 1);
    EXPECT_EQ(Names(l_placed.m_aCreatures), (std::vector<std::string>{"low", "high", "mid"}));
    EXPECT_EQ(l_placed.m_fMinCreaturePoints, 0.0f);
    // Half of 15 is 7.5, so x runs from 20 - 7.5 to 20 + 7.5 and y from 22.5 to 37.5; each corner
    // takes the height 1 of the point given.
    EXPECT_EQ(Corners(l_placed), (std::vector<float>{12.5f, 22.5f, 1.0f, 27.5f, 22.5f, 1.0f, 27.5f, 37.5f, 1.0f,
                                                        12.5f, 37.5f, 1.0f}));
    EXPECT_EQ(l_placed.m_cPolygon.m_fMinX, 12.5f);
    EXPECT_EQ(l_placed.m_cPolygon.m_fMaxY, 37.5f);
    EXPECT_EQ(l_placed.LoadFromTemplate(CResRef("nothere"), l_vClick), 0);
    EXPECT_NE(LogText().find("Encounter template nothere doesn't exist.\n"), std::string::npos);

    // The index setter answers the row count for a row beyond the table.
    EXPECT_EQ(l_placed.SetDifficultyIndex(0), -2);
    // The answer 3 is also the value stored in row 2, so the return alone proves nothing; the
    // unchanged -2 on the next line shows that no row was applied.
    EXPECT_EQ(l_placed.SetDifficultyIndex(7), 3);
    EXPECT_EQ(l_placed.m_nDifficulty, -2);
}

// Updates come 6000 ms apart. Those at 1000 and 7000 send nothing, the one at 13000 queues a
// single event of type 0, and the same step with the encounter inactive queues none.
TEST_F(EncounterTest, BeatsOnlyWhileActiveAndOutlivesDestroyEvents)
{
    auto* l_pEncounter = new CQDSEncounter;
    const uint32_t l_oid = l_pEncounter->m_idSelf;
    for (uint32_t l_nTime : {1000u, 7000u}) {
        SetWorldTime(l_nTime);
        l_pEncounter->AIUpdate();
    }
    EXPECT_TRUE(QueuedScriptEvents().empty()) << "the first period sends nothing";
    SetWorldTime(13000);
    l_pEncounter->AIUpdate();
    EXPECT_EQ(QueuedScriptEvents(), std::vector<uint32_t>{0});
    // Emptied so that the next check sees only what the inactive encounter adds.
    m_pMaster->ClearEventQueue();
    l_pEncounter->m_bActive = 0;
    SetWorldTime(19000);
    l_pEncounter->AIUpdate();
    EXPECT_TRUE(QueuedScriptEvents().empty());

    l_pEncounter->EventHandler(QD_AI_EVENT_DESTROY, l_oid, nullptr, 3, 1000);
    // The id still finds the same object, so the destroy event freed nothing and the delete at the
    // end remains the test's job.
    EXPECT_EQ(m_app.GetGameObject(l_oid), l_pEncounter);
    l_pEncounter->SetScript(CQDSEncounter::SCRIPT_ON_USER_DEFINED, CTavString("enc_user"));
    auto l_pEvent = Event(11, l_oid);
    // The event's first integer is the user-defined number that the encounter must keep for its
    // script to ask for; it is set before release() gives the event away.
    l_pEvent->SetInteger(0, 42);
    l_pEncounter->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_oid, l_pEvent.release(), 3, 1000);
    EXPECT_EQ(l_pEncounter->m_nCustomScriptId, 42);
    EXPECT_EQ(m_runner.m_runs, std::vector<std::string>{"enc_user"});
    delete l_pEncounter;
}

TEST_F(EncounterTest, TheWorldAnswersAreaRegionQuestionsWithTheEncountersOutline)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    WriteInstance(l_gff, l_root, {{"orc", 2, 0}});
    CQDSEncounter* l_pEncounter = CQDSEncounter::LoadAreaInstance(&l_gff, &l_root, QD_OBJECT_INVALID);
    ASSERT_NE(l_pEncounter, nullptr);
    l_pEncounter->AddToArea(m_pArea, l_pEncounter->m_vPosition[0], l_pEncounter->m_vPosition[1],
                            l_pEncounter->m_vPosition[2], 1);
    // The outline is the square 10..20 on both axes.
    const float l_vInside[3] = {15.0f, 15.0f, 0.0f};
    const float l_vOutside[3] = {25.0f, 15.0f, 0.0f};
    EXPECT_TRUE(ObjectFootprintContainsPoint(l_pEncounter, l_vInside));
    EXPECT_FALSE(ObjectFootprintContainsPoint(l_pEncounter, l_vOutside));
    const float l_vWest[3] = {5.0f, 15.0f, 0.0f};
    const float l_vNorthWest[3] = {5.0f, 25.0f, 0.0f};
    const float l_vNorthEast[3] = {25.0f, 25.0f, 0.0f};
    // Both ends lie outside the square, but the line at y = 15 crosses it from x = 10 to 20, so
    // testing the end points alone would miss it. The next segment spans the same x range at y =
    // 25, beyond the edge at 20.
    EXPECT_TRUE(ObjectFootprintMeetsSegment(l_pEncounter, l_vWest, l_vOutside));
    EXPECT_FALSE(ObjectFootprintMeetsSegment(l_pEncounter, l_vNorthWest, l_vNorthEast));
}

}  // namespace
}  // namespace qdv::test

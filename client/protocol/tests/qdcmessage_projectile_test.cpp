// The projectile messages: launches of ammunition and spell projectiles (their rows, launch points,
// paths, targets, sticking and stand-in targets) and the whirlwind's attacks, against the server's
// own projectile senders where it has them, else against bytes written here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientvisuals/qdcprojectile.h"
#include "gamerules/programkind.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/messageserver.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "servermessagebytes.h"

namespace qdv::test::projectile {
namespace {

using Writer = std::function<void(CQDMessage&)>;

// The invalid id stands for "no creature": as a launch's target it makes the projectile fly to a
// place, and as its source it makes the launch start from the point in the message instead of from
// a creature's hand.
constexpr uint32_t kInvalid = 0x7f000000u;
constexpr uint32_t kHero = 0x80000001u;
constexpr uint32_t kArcher = 0x80000002u;
constexpr uint32_t kGoblin = 0x80000003u;
constexpr uint32_t kUnknown = 0x80000777u;
constexpr uint32_t kArea = 0x80000100u;
// Base items of the rules data set: a longsword carries no ammunition, the short bow arrows.
constexpr uint8_t kLongsword = 0;
constexpr uint8_t kShortbow = 5;
constexpr uint8_t kNoBaseItem = 255;
// Spells of the rules data set: Bless has no projectile, Magic Missile a homing one.
constexpr uint32_t kBless = 1;
constexpr uint32_t kMagicMissile = 2;
constexpr uint16_t kWhirlwindName = 1867;
constexpr uint16_t kImprovedWhirlwindName = 1868;

// The defaults describe a plain hit: the archer shoots an arrow of the short bow at the goblin, 10
// along +x in one second. A test changes just the fields it is about. The spell and path type are
// written only for kinds 6 and 7; the override, base item and result only for the other kinds.
struct Launch {
    uint32_t source = kArcher;
    uint32_t target = kGoblin;
    Vector from = {0.0f, 0.0f, 0.0f};
    Vector to = {10.0f, 0.0f, 0.0f};
    uint32_t flightMs = 1000;
    uint8_t kind = 0;
    uint8_t pathOverride = 0;
    uint8_t baseItem = kShortbow;
    uint8_t result = 1;
    uint32_t spell = 0;
    uint8_t pathType = 0;
};

// Minor 1 in the layout the server writes.
std::vector<uint8_t> LaunchMessage(const Launch& a_launch)
{
    // The order of the writes is the message's format. Ids, both points, flight time and kind come
    // first, because the reader must know the kind before it can tell which tail follows.
    return ServerMessage(34, 1, [&a_launch](CQDMessage& r) {
        r.WriteObjectId(a_launch.source);
        r.WriteObjectId(a_launch.target);
        for (const Vector& r_at : {a_launch.from, a_launch.to}) {
            r.WriteFloat(r_at.x);
            r.WriteFloat(r_at.y);
            r.WriteFloat(r_at.z);
        }
        r.WriteDword(a_launch.flightMs);
        r.WriteByte(a_launch.kind);
        // The tail depends on the kind. Kind 6 sends a spell alone, kind 7 a spell and a path
        // type, and any other kind three single bytes. Kind 8 takes this last form too, so a test
        // can send it with the short bow as its base item.
        if (a_launch.kind == 6 || a_launch.kind == 7) {
            r.WriteDword(a_launch.spell);
            if (a_launch.kind == 7) {
                r.WriteByte(a_launch.pathType);
            }
        } else {
            r.WriteByte(a_launch.pathOverride);
            r.WriteByte(a_launch.baseItem);
            r.WriteByte(a_launch.result);
        }
    });
}

// A client with its module and area (the player's creature standing in it), options, AI list and
// object array, the rules data set and the models its tables name.
class ProjectileTest : public ::testing::Test {
protected:
    // The order matters: App() and In() dereference the client application, so the manager must
    // hold it before the object array, AI list and options can be hung on it, and AddCreature()
    // needs that array. Checks here are EXPECT and not ASSERT, since an ASSERT returns from its
    // function with a value, which a constructor does not allow.
    ProjectileTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        EXPECT_TRUE(InstallRulesData(m_install));
        // A launch answers 0, or flies nothing in a spell's case, when its model cannot be loaded,
        // so each model a test expects to see needs a file here. The list is a limit as well: the
        // cases about models that do not load count on their names being absent from it.
        for (const char* l_pModel : {"qdam_arrow", "qdam_bolt", "qdam_bullet", "qdam_dart", "qdam_shuriken", "qdam_axe",
                                     "qdam_arrowfire", "c_dummy", "qdpr_missile"}) {
            EXPECT_TRUE(m_install.WriteFile(std::string("override/") + l_pModel + ".mdl", "model"));
        }
        // The cast visuals are engine objects: models the engine reads from its folder.
        for (const std::string l_sModel : {"qd_cast_head", "qd_cast_hand"}) {
            EXPECT_TRUE(m_install.WriteFile(l_sModel + ".mdl", "newmodel " + l_sModel + "\nbeginmodelgeom " + l_sModel +
                                                                   "\nnode dummy " + l_sModel +
                                                                   "\n parent NULL\nendnode\nendmodelgeom " + l_sModel +
                                                                   "\ndonemodel " + l_sModel + "\n"));
        }
        // The table has 2000 entries so that both feat names, at 1867 and 1868, fall inside it.
        // The whirlwind tests compare the floating text with these two strings.
        EXPECT_TRUE(m_install.WriteFile(
            "dialog.tlk", BuildNumberedTalkTable(2000, {{kWhirlwindName, "Whirlwind Attack"},
                                                        {kImprovedWhirlwindName, "Improved Whirlwind Attack"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        GameTalkTable = m_pTalk.get();
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        EXPECT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        // Has to follow the making of the rules, whose feat list it copies and replaces.
        GiveWhirlwindFeats();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        In().m_pGameObjects = m_pObjects.get();
        m_pAIList = std::make_unique<CQDClientAIList>(&In());
        In().m_pAIList = m_pAIList.get();
        m_pOptions = std::make_unique<CQDClientOptions>();
        // With memory access at 0 an arrow that hits lingers 0 ms, unless the target's appearance
        // is one that keeps it. Tests of lingering arrows raise this value first.
        m_pOptions->m_nMemoryAccess = 0;
        In().m_pOptions = m_pOptions.get();
        CQDCModule* l_pModule = App().CreateModule();
        l_pModule->SetCurrentArea(new CQDCArea());
        l_pModule->GetCurrentArea()->m_idSelf = kArea;
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        CQDCCreature* l_pHero = AddCreature(kHero);
        App().SetPlayerCreatureId(kHero);
        l_pHero->m_oidArea = kArea;
    }
    ~ProjectileTest() override
    {
        m_pMessage.reset();
        // The module, its area and the area's projectiles go before the objects they name.
        delete In().m_pModule;
        In().m_pModule = nullptr;
        // The creatures go while the object array is still installed. The array takes the objects
        // it still holds with it when it is destroyed, so the ones this list owns must have left
        // it by then.
        m_creatures.clear();
        // The fixture owns the options, the object array and the AI list, and the client merely
        // points to them. Each pointer is cleared before its object or the application is
        // destroyed, so the application's own teardown finds null and not a stale address.
        In().m_pOptions = nullptr;
        In().m_pGameObjects = nullptr;
        m_pObjects.reset();
        In().m_pAIList = nullptr;
        m_pAIList.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTlkTable = nullptr;
        GameTalkTable = nullptr;
        m_pTalk.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    // The rules data set stops short of the whirlwind feats; the fixture's feat list reaches them.
    void GiveWhirlwindFeats()
    {
        // The highest feat needed is 868, so the list must hold 869 entries, numbered from 0.
        constexpr uint16_t kFeats = 869;
        auto l_pFeats = std::make_unique<CQDFeat[]>(kFeats);
        // The copy stops at the shorter of the two lists. Entries between the end of the data set
        // and 867 keep their default state, and only 867 and 868 are then marked valid by hand.
        for (uint16_t i = 0; i < m_pRules->m_nNumFeats && i < kFeats; ++i) {
            l_pFeats[i] = m_pRules->m_lstFeats[i];
        }
        l_pFeats[867].m_bValid = 1;
        l_pFeats[867].m_nNameStrref = kWhirlwindName;
        l_pFeats[868].m_bValid = 1;
        l_pFeats[868].m_nNameStrref = kImprovedWhirlwindName;
        // The list and its count are replaced together. A count left at the old value would keep
        // the two new feats out of reach of any lookup that checks its index against it.
        m_pRules->m_lstFeats = std::move(l_pFeats);
        m_pRules->m_nNumFeats = kFeats;
    }

    static CQDClientApp& App() { return *GetQDClientApp(); }
    static CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }
    CQDCModule& Module() { return *App().GetModule(); }
    CQDCArea& Area() { return *Module().GetCurrentArea(); }
    // This is the area's own list, not a copy. A reference taken to one of its projectiles ends
    // when ReleaseProjectiles() or UnloadArea() empties it.
    std::vector<std::unique_ptr<CQDCProjectile>>& Projectiles() { return Area().m_aProjectiles; }
    // Gives the entry itself, so a test can change the bow's ammunition type in place. The index
    // is not checked here and must lie within the table. The change lasts for one test, as each
    // test builds its rules anew.
    CQDBaseItem& BaseItem(uint8_t a_nId) { return m_pRules->m_pBaseItemArray->m_pBaseItems[a_nId]; }

    // Passes the message to the client's dispatcher and gives back its answer. In these tests 1
    // means the message was dealt with, even if nothing was launched, and 0 that it ran short, had
    // an unknown minor or named ammunition that could not be launched.
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    int Handle(uint8_t a_nMinor, const Writer& a_write) { return Handle(ServerMessage(34, a_nMinor, a_write)); }
    // The fixture keeps the creature and the caller gets a plain pointer. That pointer stays good
    // when more creatures are added, because the vector moves the owning pointers and not the
    // creatures themselves. The creature has no model and no hand node until a test gives it one.
    CQDCCreature* AddCreature(uint32_t a_oidCreature, const Vector& a_vAt = {0.0f, 0.0f, 0.0f})
    {
        m_creatures.push_back(std::make_unique<CQDCCreature>(a_oidCreature));
        EXPECT_EQ(App().AddClientObject(m_creatures.back().get()), 0);
        m_creatures.back()->SetPosition(a_vAt);
        return m_creatures.back().get();
    }
    // A creature with a model, which names a right hand 0.5 up and 1.5 above the feet.
    CQDCCreature* AddArmedCreature(uint32_t a_oidCreature, const Vector& a_vAt)
    {
        CQDCCreature* l_pCreature = AddCreature(a_oidCreature, a_vAt);
        EXPECT_EQ(l_pCreature->LoadModel(CResRef("c_dummy"), CQDCAnimBase::kBodyPart), 1);
        l_pCreature->GetAnimBase()->SetNode(CTavString("rhand"), Vector{0.0f, 0.5f, 1.5f});
        return l_pCreature;
    }
    // The log is read back from disk, so what is still buffered has to be flushed first. Tests
    // search it for "FLOW", which is part of both "OVERFLOW" and "UNDERFLOW", to show that a
    // message was read exactly to its end.
    std::string Log()
    {
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // Declared first and so destroyed last: the folder outlasts the members that read files from
    // it or write their log into it.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDClientAIList> m_pAIList;
    std::unique_ptr<CQDClientOptions> m_pOptions;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::vector<std::unique_ptr<CQDCCreature>> m_creatures;
};

// Compares each component by itself, with room for the rounding that normalising a direction and
// adding offsets leave in floats.
void ExpectNear(const Vector& a_vActual, const Vector& a_vExpected)
{
    EXPECT_NEAR(a_vActual.x, a_vExpected.x, 1e-5f);
    EXPECT_NEAR(a_vActual.y, a_vExpected.y, 1e-5f);
    EXPECT_NEAR(a_vActual.z, a_vExpected.z, 1e-5f);
}

// ---- Ammunition ----

struct AmmunitionCase {
    const char* name;
    // Picks the block of rows in the ammunition table. The same arrow ammunition gives
    // "qdam_arrow" for kind 0 and "qdam_arrowfire" for kind 1, while kind 2 lies past the table's
    // end.
    uint8_t kind;
    // The launcher's ammunition type (given to the short bow).
    uint8_t ammunition;
    // Among the cases, 1, 5 and 10 are hits, with 10 also critical, 2 is deflected and 4 is a
    // miss.
    uint8_t result;
    uint8_t pathOverride;
    uint16_t targetAppearance;
    uint8_t memoryAccess;
    float targetHeight;
    // What comes of it; no projectile when answer 0.
    int answer;
    const char* model;
    // Arrows and bolts fly path 2 and bullets 11 or 12. A path override other than 0, here 13,
    // replaces either.
    uint8_t path;
    // How the flight ends: 0 for an arrow that hits and for any miss, 1 for a bullet that hits, 2
    // for an arrow deflected on its own path, and 3 for a deflected bullet or a deflected arrow on
    // a forced path.
    uint8_t impactMode;
    // The target the projectile flies to: 1 the goblin, 0 the invalid id (a place).
    int targetsGoblin;
    const char* node;
    // Being stuck and lingering are separate. An arrow that hits without memory access is entered
    // in the goblin's list, yet has a linger time of 0.
    int stuck;
    uint32_t lingerMs;
    int critical;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct. The
// cases are numbered and not named, and this output is what tells a reader which one failed.
void PrintTo(const AmmunitionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class AmmunitionLaunch : public ProjectileTest, public ::testing::WithParamInterface<AmmunitionCase> {};

TEST_P(AmmunitionLaunch, RowPathTargetAndLinger)
{
    const AmmunitionCase& c = GetParam();
    // Changing the bow's ammunition type lets one base item launch every sort of ammunition, so
    // the message itself stays the same from case to case.
    BaseItem(kShortbow).m_nAmmunitionType = c.ammunition;
    m_pOptions->m_nMemoryAccess = c.memoryAccess;
    AddCreature(kArcher, Vector{0.0f, 0.0f, 0.0f});
    CQDCCreature* l_pGoblin = AddCreature(kGoblin, Vector{10.0f, 0.0f, c.targetHeight});
    l_pGoblin->m_nAppearanceType = c.targetAppearance;
    ASSERT_EQ(l_pGoblin->LoadModel(CResRef("c_dummy"), CQDCAnimBase::kBodyPart), 1);
    // The model file holds no nodes, so the hit node is set by hand. Its name differs from
    // "impact", which lets the node column show which of the two the launch chose: the hit node
    // where the arrow lingers, "impact" where it vanishes.
    l_pGoblin->GetAnimBase()->m_sHitNode = CTavString("torso_g");

    Launch l_launch;
    l_launch.kind = c.kind;
    l_launch.result = c.result;
    l_launch.pathOverride = c.pathOverride;
    l_launch.to = Vector{10.0f, 0.0f, c.targetHeight};
    EXPECT_EQ(Handle(LaunchMessage(l_launch)), c.answer);
    // A launch that answers 0 must leave nothing behind in the area, and there is no projectile
    // for the checks below to look at.
    if (c.answer == 0) {
        EXPECT_TRUE(Projectiles().empty());
        return;
    }
    ASSERT_EQ(Projectiles().size(), 1u);
    const CQDCProjectile& r_arrow = *Projectiles()[0];
    EXPECT_STREQ(r_arrow.GetAnimBase()->m_cModel.GetResRefStr().CStr(), c.model);
    EXPECT_STREQ(r_arrow.GetAnimBase()->m_sNamedAnimation.CStr(), "DEFAULT");
    EXPECT_EQ(r_arrow.m_nStartedAnimation, 1);
    EXPECT_EQ(r_arrow.m_nPathType, c.path);
    EXPECT_EQ(r_arrow.m_bFlying, 1);
    EXPECT_EQ(r_arrow.m_nImpactMode, c.impactMode);
    EXPECT_EQ(r_arrow.m_oidTarget, c.targetsGoblin != 0 ? kGoblin : kInvalid);
    EXPECT_STREQ(r_arrow.m_sTargetNode.CStr(), c.node);
    EXPECT_EQ(r_arrow.m_bStuck, c.stuck);
    EXPECT_EQ(l_pGoblin->m_aStuckProjectiles.size(), static_cast<size_t>(c.stuck));
    EXPECT_EQ(r_arrow.m_nLingerTime, c.lingerMs);
    // The expected value comes from the client's own test of results, so this check holds the
    // launch to the same division into hits and misses that creatures use. The critical flag has
    // its own column.
    EXPECT_EQ(r_arrow.m_bHit, CQDCCreature::IsHitResult(c.result) ? 1 : 0);
    EXPECT_EQ(r_arrow.m_bCritical, c.critical);
    EXPECT_EQ(r_arrow.m_nOrientationMode, 2);
    EXPECT_EQ(r_arrow.m_nFlightTime, 1000u);
    // The flight is built towards the target's position (its legs then aim at the model on it).
    ASSERT_EQ(r_arrow.m_aPathPoints.size(), 2u);
    ExpectNear(r_arrow.m_aPathPoints[1], Vector{10.0f, 0.0f, c.targetHeight});

    // The goblin forgets an arrow stuck in it once the arrow goes.
    Area().ReleaseProjectiles();
    // The projectile has been destroyed by now, so r_arrow must not be used from here on.
    EXPECT_TRUE(l_pGoblin->m_aStuckProjectiles.empty());
}

// The two bullet misses differ only in the target's height. The archer has no hand node, so the
// launch leaves 1 above its feet, at z = 1. A target at height 2 is one above that and gets path
// 11; a target at height 0 is below it and gets path 12. A bullet that hits takes 11 even at
// height 0, and a forced path overrules both.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmmunitionLaunch,
    ::testing::Values(
        AmmunitionCase{"ArrowHitVanishesAtImpactWithoutMemoryAccess", 0, 1, 1, 0, 7, 0, 0.0f, 1, "qdam_arrow", 2, 0,
                       1, "impact", 1, 0, 0},
        AmmunitionCase{"ArrowHitWithMemoryAccessSticksAtTheModelsHitNode", 0, 1, 1, 0, 0, 1, 0.0f, 1, "qdam_arrow", 2,
                       0, 1, "torso_g", 1, 8000, 0},
        AmmunitionCase{"StickyAppearanceLingersWithoutMemoryAccess", 0, 1, 5, 0, 116, 0, 0.0f, 1, "qdam_arrow", 2, 0,
                       1, "torso_g", 1, 8000, 0},
        AmmunitionCase{"CriticalHit", 0, 1, 10, 0, 7, 0, 0.0f, 1, "qdam_arrow", 2, 0, 1, "impact", 1, 0, 1},
        AmmunitionCase{"SecondKindTakesTheSecondBlockOfRows", 1, 1, 1, 0, 7, 0, 0.0f, 1, "qdam_arrowfire", 2, 0, 1,
                       "impact", 1, 0, 0},
        AmmunitionCase{"BulletHitKeepsOutOfTheStuckListWithImpactModeOne", 0, 3, 1, 0, 7, 0, 0.0f, 1, "qdam_bullet", 11,
                       1, 1, "impact", 0, 0, 0},
        AmmunitionCase{"BulletDeflectedTakesImpactModeThree", 0, 3, 2, 0, 7, 0, 0.0f, 1, "qdam_bullet", 11, 3, 1, "", 0,
                       0, 0},
        AmmunitionCase{"BulletMissAtAnotherHeightTakesTheHighArc", 0, 3, 4, 0, 7, 0, 0.0f, 1, "qdam_bullet", 12, 0, 0,
                       "", 0, 0, 0},
        AmmunitionCase{"BulletMissOneAboveTheLaunchTakesTheLowArc", 0, 3, 4, 0, 7, 0, 2.0f, 1, "qdam_bullet", 11, 0, 0,
                       "", 0, 0, 0},
        AmmunitionCase{"ArrowDeflectedTakesImpactModeTwo", 0, 1, 2, 0, 7, 0, 0.0f, 1, "qdam_arrow", 2, 2, 1, "", 0, 0,
                       0},
        AmmunitionCase{"ForcedPathDeflectedTakesImpactModeThree", 0, 1, 2, 13, 7, 0, 0.0f, 1, "qdam_arrow", 13, 3, 1,
                       "", 0, 0, 0},
        AmmunitionCase{"ForcedPathGoesBeforeTheBulletsArcs", 0, 3, 1, 13, 7, 0, 0.0f, 1, "qdam_bullet", 13, 1, 1,
                       "impact", 0, 0, 0},
        AmmunitionCase{"BoltMissFliesToThePlace", 0, 2, 4, 0, 7, 0, 0.0f, 1, "qdam_bolt", 2, 0, 0, "", 0, 0, 0},
        AmmunitionCase{"EmptyModelCellAnswersZero", 1, 6, 1, 0, 7, 0, 0.0f, 0, "", 0, 0, 0, "", 0, 0, 0},
        AmmunitionCase{"RowPastTheTableAnswersZero", 2, 1, 1, 0, 7, 0, 0.0f, 0, "", 0, 0, 0, "", 0, 0, 0},
        AmmunitionCase{"LauncherWithoutAmmunitionHasNoRow", 0, 0, 1, 0, 7, 0, 0.0f, 0, "", 0, 0, 0, "", 0, 0, 0},
        AmmunitionCase{"ModelThatDoesNotLoadAnswersZero", 1, 3, 1, 0, 7, 0, 0.0f, 0, "", 0, 0, 0, "", 0, 0, 0}));

// A creature whose model is made of parts sticks one arrow in three at "impact" and the others at
// its model's hit node, by the draw of the game's random numbers.
class SequenceRand : public qdv::CrtRandSource {
public:
    explicit SequenceRand(std::vector<int> a_values) : m_values(std::move(a_values)) {}
    // The values repeat from the start when they run out, so the list must not be empty. The
    // counter itself is not wrapped and so gives the total number of draws made.
    int Next() override { return m_values[m_nNext++ % m_values.size()]; }
    std::vector<int> m_values;
    size_t m_nNext = 0;
};

TEST_F(ProjectileTest, PartModelTargetsStickAtImpactOneTimeInThree)
{
    m_pOptions->m_nMemoryAccess = 2;
    AddCreature(kArcher);
    CQDCCreature* l_pGoblin = AddCreature(kGoblin, Vector{10.0f, 0.0f, 0.0f});
    l_pGoblin->m_nAppearanceType = 6;  // a model of parts
    ASSERT_EQ(l_pGoblin->LoadModel(CResRef("c_dummy"), CQDCAnimBase::kBodyPart), 1);
    l_pGoblin->GetAnimBase()->m_sHitNode = CTavString("torso_g");
    // The remainders by three are 0, 1 and 2. The draw of 3 sends the first arrow to "impact", and
    // 4 and 5 send the others to the model's hit node.
    SequenceRand l_rand({3, 4, 5});
    // The source is shared by the whole process and l_rand lives on this function's stack. The
    // loop below uses EXPECT so that a failure cannot return before the source is put back; an
    // ASSERT there could leave a pointer to a dead object for later tests.
    qdv::SetCrtRandSource(&l_rand);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Handle(LaunchMessage(Launch{})), 1);
    }
    qdv::SetCrtRandSource(nullptr);
    ASSERT_EQ(Projectiles().size(), 3u);
    EXPECT_STREQ(Projectiles()[0]->m_sTargetNode.CStr(), "impact");
    EXPECT_STREQ(Projectiles()[1]->m_sTargetNode.CStr(), "torso_g");
    EXPECT_STREQ(Projectiles()[2]->m_sTargetNode.CStr(), "torso_g");
    // One draw for each launch. A second draw anywhere in the launch would shift the sequence and
    // with it the choice of nodes.
    EXPECT_EQ(l_rand.m_nNext, 3u);
}

struct OffsetCase {
    const char* name;
    uint8_t ammunition;
    // Without a hand the archer has no model either, so the launch cannot find "rhand" and falls
    // back to a point above the source.
    bool hasHand;
    Vector launch;
};

void PrintTo(const OffsetCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class LaunchOffset : public ProjectileTest, public ::testing::WithParamInterface<OffsetCase> {};

// The archer stands at (2, 0, 0) and shoots along +x; its right hand is at (2, 0.5, 1.5).
TEST_P(LaunchOffset, LeavesTheRightHandAlongTheDirection)
{
    const OffsetCase& c = GetParam();
    BaseItem(kShortbow).m_nAmmunitionType = c.ammunition;
    if (c.hasHand) {
        AddArmedCreature(kArcher, Vector{2.0f, 0.0f, 0.0f});
    } else {
        AddCreature(kArcher, Vector{2.0f, 0.0f, 0.0f});
    }
    Launch l_launch;
    l_launch.from = Vector{2.0f, 0.0f, 0.0f};
    l_launch.to = Vector{12.0f, 0.0f, 0.0f};
    // A miss at no creature flies to a place, so no target's model or position can influence the
    // points checked here.
    l_launch.target = kInvalid;
    l_launch.result = 4;
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    ASSERT_EQ(Projectiles().size(), 1u);
    ExpectNear(Projectiles()[0]->GetPosition(), c.launch);
    ASSERT_EQ(Projectiles()[0]->m_aPathPoints.size(), 2u);
    // The path has to begin where the projectile is put. If only one of the two took the hand's
    // offset, the projectile would jump at the start of its flight.
    ExpectNear(Projectiles()[0]->m_aPathPoints[0], c.launch);
}

// The expected points are the hand at (2, 0.5, 1.5) plus an offset for the ammunition. The
// direction is (1, 0, 0), so "ahead" adds to x: a bullet leaves at x = 2 + 0.4 = 2.4 and z = 1.5 +
// 0.4 = 1.9, a bolt at x = 2.3 and z = 1.6.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchOffset,
                         ::testing::Values(OffsetCase{"ArrowSixTenthsAhead", 1, true, {2.6f, 0.5f, 1.5f}},
                                           OffsetCase{"BoltThreeTenthsAheadAndATenthUp", 2, true, {2.3f, 0.5f, 1.6f}},
                                           OffsetCase{"BulletFourTenthsAheadAndUp", 3, true, {2.4f, 0.5f, 1.9f}},
                                           OffsetCase{"DartAtTheHand", 4, true, {2.0f, 0.5f, 1.5f}},
                                           OffsetCase{"ShurikenAtTheHand", 5, true, {2.0f, 0.5f, 1.5f}},
                                           OffsetCase{"AxeFourTenthsAhead", 6, true, {2.4f, 0.5f, 1.5f}},
                                           OffsetCase{"WithoutAHandOneAboveTheSource", 1, false, {2.0f, 0.0f, 1.0f}}));

TEST_F(ProjectileTest, DirectionIsNormalisedAndFallsBackAlongXAtOnePoint)
{
    Launch l_launch;
    l_launch.source = kInvalid;
    l_launch.target = kInvalid;
    l_launch.result = 4;
    l_launch.from = Vector{1.0f, 1.0f, 0.0f};
    // The difference is (0, 3, 4), whose length is 5, so the normalised direction is (0, 0.6,
    // 0.8).
    l_launch.to = Vector{1.0f, 4.0f, 4.0f};
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    // With both points equal the length is 0 and there is nothing to divide by. The launch must
    // still go ahead and point along +x.
    l_launch.to = l_launch.from;
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    ASSERT_EQ(Projectiles().size(), 2u);
    ExpectNear(Projectiles()[0]->m_vOrientation, Vector{0.0f, 0.6f, 0.8f});
    ExpectNear(Projectiles()[1]->m_vOrientation, Vector{1.0f, 0.0f, 0.0f});
    // Without a source object the launch leaves the message's source, one above it.
    ExpectNear(Projectiles()[1]->GetPosition(), Vector{1.0f, 1.0f, 1.0f});
}

TEST_F(ProjectileTest, NothingFliesWithoutABaseItemOrForLaterKinds)
{
    AddCreature(kArcher);
    AddCreature(kGoblin);
    Launch l_launch;
    // Kind 2 with the short bow answers 0, because its row lies past the table. Without a base
    // item no row is looked for at all, so the same kind answers 1: the message is in order and
    // simply launches nothing.
    l_launch.kind = 2;
    l_launch.baseItem = kNoBaseItem;
    EXPECT_EQ(Handle(LaunchMessage(l_launch)), 1);
    l_launch.kind = 0;
    l_launch.baseItem = 200;  // past the base item table
    EXPECT_EQ(Handle(LaunchMessage(l_launch)), 1);
    l_launch.kind = 8;
    l_launch.baseItem = kShortbow;
    EXPECT_EQ(Handle(LaunchMessage(l_launch)), 1);
    EXPECT_TRUE(Projectiles().empty());
    // Launching nothing must not mean giving up on the message early. Each of the three has to be
    // read in full, or the log would tell of bytes left over.
    EXPECT_EQ(Log().find("FLOW"), std::string::npos);
}

TEST_F(ProjectileTest, WeaponScaleOfAPartModelIsCappedAtOnePointTwo)
{
    struct Row {
        uint16_t appearance;
        float scale;
    };
    // Appearance rows of the data set: 0 a simple model, 3 parts at 0.8, 6 parts at 1.5.
    CQDCCreature* l_pArcher = AddCreature(kArcher);
    AddCreature(kGoblin);
    for (const Row& r_row : {Row{0, 1.0f}, Row{3, 0.8f}, Row{6, 1.2f}}) {
        // The list is emptied before each launch so that index 0 is the projectile of the current
        // row.
        Area().ReleaseProjectiles();
        l_pArcher->m_nAppearanceType = r_row.appearance;
        ASSERT_EQ(Handle(LaunchMessage(Launch{})), 1);
        ASSERT_EQ(Projectiles().size(), 1u);
        // A scale of 0.8 passes unchanged and 1.5 is cut to 1.2. The simple model keeps 1.0.
        EXPECT_FLOAT_EQ(Projectiles()[0]->m_fScale, r_row.scale) << r_row.appearance;
    }
}

TEST_F(ProjectileTest, TruncatedLaunchAnswersZeroAndLaunchesNothing)
{
    std::vector<uint8_t> l_message = LaunchMessage(Launch{});
    // The byte area's length stays as written, so the reader runs past what is left.
    l_message.resize(l_message.size() - 4);
    EXPECT_EQ(Handle(l_message), 0);
    EXPECT_TRUE(Projectiles().empty());
    // A minor that the handler does not know gets the same answer, 0, as a message that runs
    // short.
    EXPECT_EQ(Handle(9, [](CQDMessage& r) { r.WriteByte(1); }), 0);
}

// ---- The stand-in target ----

TEST_F(ProjectileTest, UnknownTargetGetsAStandInThatGoesWithTheProjectile)
{
    AddCreature(kArcher);
    Launch l_launch;
    l_launch.target = kUnknown;
    l_launch.to = Vector{5.0f, 6.0f, 0.0f};
    l_launch.flightMs = 1500;
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    ASSERT_EQ(Projectiles().size(), 1u);
    CQDCProjectile& r_arrow = *Projectiles()[0];
    CQDCCreature* l_pDummy = r_arrow.GetSubstitute();
    ASSERT_NE(l_pDummy, nullptr);
    const uint32_t l_oidDummy = l_pDummy->m_idSelf;
    EXPECT_EQ(l_oidDummy & 0x80000000u, 0u);
    EXPECT_EQ(App().GetClientCreature(l_oidDummy), l_pDummy);
    EXPECT_EQ(r_arrow.m_oidTarget, l_oidDummy);
    EXPECT_STREQ(l_pDummy->GetAnimBase()->m_cModel.GetResRefStr().CStr(), "c_dummy");
    EXPECT_EQ(l_pDummy->m_nAppearanceType, 201);
    ExpectNear(l_pDummy->GetPosition(), Vector{5.0f, 6.0f, 0.0f});
    EXPECT_EQ(l_pDummy->m_nFadeState, 1);
    EXPECT_EQ(l_pDummy->m_nFadeTarget, 1);
    EXPECT_EQ(l_pDummy->m_bFadeTimed, 1);
    // The fade lasts 500 ms longer than the flight: 1500 + 500 = 2000. With the default flight of
    // 1000 ms it is 1500.
    EXPECT_EQ(l_pDummy->m_nFadeDuration, 2000u);
    EXPECT_EQ(l_pDummy->m_bFadeLocked, 1);
    EXPECT_EQ(Area().HasObject(l_oidDummy), 1);
    EXPECT_EQ(m_pAIList->HasObject(l_oidDummy), 1);
    // The arrow hits a creature: the stand-in, which it sticks in.
    EXPECT_EQ(r_arrow.m_bStuck, 1);
    EXPECT_EQ(l_pDummy->m_aStuckProjectiles.size(), 1u);

    Area().UnloadArea();
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_EQ(App().GetGameObject(l_oidDummy), nullptr);
    EXPECT_EQ(Area().HasObject(l_oidDummy), 0);
    EXPECT_EQ(m_pAIList->HasObject(l_oidDummy), 0);
}

TEST_F(ProjectileTest, StandInThatItsObjectArrayTakesFirstIsForgotten)
{
    Launch l_launch;
    l_launch.target = kUnknown;
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    ASSERT_EQ(Projectiles().size(), 1u);
    ASSERT_NE(Projectiles()[0]->GetSubstitute(), nullptr);
    // A game's end replaces the array, and the objects it held go with it: the projectile, which
    // holds its id there too, and its stand-in, whichever goes first; the area keeps neither.
    m_creatures.clear();
    m_pObjects = std::make_unique<CQDGameObjectArray>(1);
    In().m_pGameObjects = m_pObjects.get();
    EXPECT_TRUE(Projectiles().empty());
    Area().ReleaseProjectiles();
}

TEST_F(ProjectileTest, StandInForALaunchThatFliesNothingGoesAtOnce)
{
    Launch l_launch;
    l_launch.target = kUnknown;
    l_launch.kind = 8;
    const uint32_t l_nObjectsBefore = static_cast<uint32_t>(m_pAIList->GetObjectIds().size());
    EXPECT_EQ(Handle(LaunchMessage(l_launch)), 1);
    EXPECT_EQ(m_pAIList->GetObjectIds().size(), l_nObjectsBefore);
    EXPECT_TRUE(Area().m_aObjectIds.empty());
    // The stand-in had an id of the lower half, which no object holds any more.
    uint32_t l_nNext = 0;
    CQDCCreature l_probe(QD_OBJECT_INVALID);
    ASSERT_EQ(m_pObjects->AddGameObject(l_nNext, &l_probe, 0), CQDGameObjectArray::RESULT_OK);
    CQDGameObject* l_pEarlier = nullptr;
    EXPECT_NE(m_pObjects->GetGameObject(l_nNext - 1, l_pEarlier), CQDGameObjectArray::RESULT_OK);
    // The probe lives on the stack, so it has to leave the array before this function returns.
    m_pObjects->DeleteId(l_nNext);
}

TEST_F(ProjectileTest, StandInStaysOutOfTheWorldWhenItCannotBePlaced)
{
    AddCreature(kArcher);
    Launch l_launch;
    l_launch.target = kUnknown;
    // The player's creature stands in no area the client shows: the stand-in is not entered.
    App().GetClientCreature(kHero)->m_oidArea = kInvalid;
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    ASSERT_EQ(Projectiles().size(), 1u);
    const CQDCProjectile& r_arrow = *Projectiles()[0];
    ASSERT_NE(r_arrow.GetSubstitute(), nullptr);
    EXPECT_EQ(r_arrow.m_oidTarget, kUnknown);
    EXPECT_EQ(r_arrow.GetSubstitute()->m_nFadeDuration, 1500u);
    EXPECT_EQ(r_arrow.GetSubstitute()->m_bFadeLocked, 1);
    EXPECT_TRUE(Area().m_aObjectIds.empty());
    // It flies to the place the server named.
    ExpectNear(r_arrow.m_vTargetPosition, l_launch.to);
    Area().ReleaseProjectiles();
}

// ---- Spell projectiles ----

TEST_F(ProjectileTest, SpellProjectileLeavesItsSpawnNodeWithTheSpellsSoundAndPath)
{
    CQDCCreature* l_pWizard = AddArmedCreature(kArcher, Vector{2.0f, 0.0f, 0.0f});
    // The caster has two nodes at different points, so the launch position shows which one was
    // used. At (2, 0, 0) this node lies at (2, 0.3, 1.2), while the right hand would give (2, 0.5,
    // 1.5).
    l_pWizard->GetAnimBase()->SetNode(CTavString("handconjure"), Vector{0.0f, 0.3f, 1.2f});
    AddCreature(kGoblin, Vector{8.0f, 0.0f, 0.0f});
    Launch l_launch;
    l_launch.kind = 6;
    l_launch.spell = kMagicMissile;
    l_launch.from = Vector{2.0f, 0.0f, 0.0f};
    l_launch.to = Vector{8.0f, 0.0f, 0.0f};
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    ASSERT_EQ(Projectiles().size(), 1u);
    const CQDCProjectile& r_missile = *Projectiles()[0];
    EXPECT_STREQ(r_missile.GetAnimBase()->m_cModel.GetResRefStr().CStr(), "qdpr_missile");
    EXPECT_EQ(r_missile.m_nSpell, kMagicMissile);
    EXPECT_STREQ(r_missile.m_cFlightSound.GetResRefStr().CStr(), "qdps_missile");
    EXPECT_STREQ(r_missile.m_cImpactSound.GetResRefStr().CStr(), "qdps_missile");
    EXPECT_EQ(r_missile.m_nPathType, 1);  // the spell's "homing"
    EXPECT_EQ(r_missile.m_oidTarget, kGoblin);
    EXPECT_STREQ(r_missile.m_sTargetNode.CStr(), "");
    ExpectNear(r_missile.GetPosition(), Vector{2.0f, 0.3f, 1.2f});
    // The direction is taken between the two points of the message. Measured from the spawn node
    // to the goblin, it would lean down and to the side and not be exactly +x.
    ExpectNear(r_missile.m_vOrientation, Vector{1.0f, 0.0f, 0.0f});
    // The caster shows the spell's head and hand visuals, and casts.
    EXPECT_EQ(l_pWizard->m_bCasting, 1);
    const CQDCConjureVisuals& r_visuals = l_pWizard->m_castVisuals;
    EXPECT_NE(r_visuals.m_apCast[CQDCConjureVisuals::kHead], nullptr);
    EXPECT_NE(r_visuals.m_apCast[CQDCConjureVisuals::kHand], nullptr);
    EXPECT_EQ(r_visuals.m_apCast[CQDCConjureVisuals::kGround], nullptr);
    // Both sets go 5 s and 10 s after the cast.
    EXPECT_EQ(r_visuals.m_bPending, 1u);
    EXPECT_EQ(r_visuals.m_nConjureDelay, 5000u);
    // The second delay runs on from the end of the first, so 5000 + 5000 makes the 10 s after the
    // cast.
    EXPECT_EQ(r_visuals.m_nCastDelay, 5000u);
}

TEST_F(ProjectileTest, FivefoldPathLaunchesFiveAndALinkedPathKeepsItsOrientation)
{
    AddCreature(kGoblin, Vector{8.0f, 0.0f, 0.0f});
    Launch l_launch;
    l_launch.source = kInvalid;
    l_launch.kind = 7;
    l_launch.spell = kMagicMissile;
    l_launch.pathType = 4;
    l_launch.to = Vector{8.0f, 0.0f, 0.0f};
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    // One message makes five projectiles. They share start, direction and target, and each carries
    // path type 4 itself.
    ASSERT_EQ(Projectiles().size(), 5u);
    for (const std::unique_ptr<CQDCProjectile>& r_missile : Projectiles()) {
        EXPECT_EQ(r_missile->m_nPathType, 4);
        EXPECT_EQ(r_missile->m_oidTarget, kGoblin);
        ExpectNear(r_missile->GetPosition(), Vector{0.0f, 0.0f, 1.0f});
        ExpectNear(r_missile->m_vOrientation, Vector{1.0f, 0.0f, 0.0f});
    }
    // A path of 7 does not turn the projectile towards the target.
    Area().ReleaseProjectiles();
    l_launch.pathType = 7;
    ASSERT_EQ(Handle(LaunchMessage(l_launch)), 1);
    ASSERT_EQ(Projectiles().size(), 1u);
    // The orientation is compared with that of a new projectile, so the test shows that the launch
    // left it alone without naming the default value.
    const CQDCProjectile l_fresh;
    ExpectNear(Projectiles()[0]->m_vOrientation, l_fresh.m_vOrientation);
}

TEST_F(ProjectileTest, SpellsWithoutAProjectileOrAModelAnswerOneAndLaunchNothing)
{
    Launch l_launch;
    l_launch.kind = 6;
    // Three ways to have no projectile: a spell that names none, a number past the table, and one
    // with the top bit set, which becomes negative if it is read as a signed index and would slip
    // under a check against the upper end alone.
    for (uint32_t l_nSpell : {kBless, uint32_t{9999}, uint32_t{0x80000000u}}) {
        l_launch.spell = l_nSpell;
        EXPECT_EQ(Handle(LaunchMessage(l_launch)), 1) << l_nSpell;
    }
    // Acid Splash's projectile model is not among the resources.
    l_launch.spell = 0;
    EXPECT_EQ(Handle(LaunchMessage(l_launch)), 1);
    EXPECT_TRUE(Projectiles().empty());
}

// Runs without the fixture, so the rules data set is not installed. The spell number must then
// stay at its unset value, and the cow's spell has to get its sound without a lookup.
TEST(ProjectileObject, SetSpellAndPathTypesItDoesNotKnowChangeNothing)
{
    CQDCProjectile l_projectile;
    l_projectile.SetSpell(12345);
    EXPECT_EQ(l_projectile.m_nSpell, 0xFFFFFFFFu);
    EXPECT_FALSE(l_projectile.m_cFlightSound.IsValid());
    // The cow's spell has the cow's death at impact and leaves the travel sound alone.
    l_projectile.SetSpell(CQDCProjectile::kCowSpell);
    EXPECT_STREQ(l_projectile.m_cImpactSound.GetResRefStr().CStr(), "c_cow_dead");
    EXPECT_FALSE(l_projectile.m_cFlightSound.IsValid());
    // These values sit directly beside path types in use, 1, 13 and 50, so a range check that is
    // off by one would show here.
    for (uint8_t l_nPath : {uint8_t{0}, uint8_t{14}, uint8_t{49}, uint8_t{51}}) {
        l_projectile.SetPathKind(l_nPath);
        EXPECT_EQ(l_projectile.m_bFlying, 0) << int{l_nPath};
    }
    l_projectile.SetPathKind(50);
    EXPECT_EQ(l_projectile.m_nPathType, 50);
    EXPECT_EQ(l_projectile.m_bFlying, 1);
}

// ---- The server's own senders ----

class CapturingMessage : public CQDSMessage {
public:
    std::vector<std::vector<uint8_t>> sent;

protected:
    // Takes the place of the last step of sending, where the finished bytes would go to a player.
    // The bytes are copied because the buffer is the sender's, and true tells the sender that the
    // message went out.
    bool SendBytesToPlayer(uint32_t, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        sent.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

// The messages are produced once for the suite and then played to a fresh client in each test. The
// server's objects are locals of the set-up, so they are gone before the first client fixture is
// constructed; only the captured bytes remain.
class ServerProjectiles : public ProjectileTest {
protected:
    // Made before the client's fixture, which installs the same process-wide pointers.
    static void SetUpTestSuite()
    {
        s_sent.clear();
        CapturingMessage l_message;
        MessageServer l_server(&l_message);
        l_server.Admit(1, "Ann", true, false, false);
        const float l_vFrom[3] = {0.0f, 0.0f, 0.0f};
        const float l_vTo[3] = {10.0f, 0.0f, 0.0f};
        // An arrow of the short bow that hits critically, one deflected on a forced path, a
        // spell's own projectile and one on the fivefold path.
        l_message.SendProjectile(1, kArcher, kGoblin, l_vFrom, l_vTo, 900, 0, 0, kShortbow, 3, 0);
        // The last two arguments are the attack's result and the path. Result 2 with path 13 gives
        // a deflected arrow on a forced path, which the client should show with impact mode 3.
        l_message.SendProjectile(1, kArcher, kGoblin, l_vFrom, l_vTo, 900, 0, 0, kShortbow, 2, 13);
        l_message.SendSpellProjectile(1, kArcher, kGoblin, l_vFrom, l_vTo, 700, 6, kMagicMissile, 0);
        l_message.SendProjectile(1, kArcher, kUnknown, l_vFrom, l_vTo, 700, 7, kMagicMissile, 0, 0, 4);
        // The messages are copied out because l_message ends with this function.
        s_sent = l_message.sent;
    }
    static std::vector<std::vector<uint8_t>> s_sent;
};

std::vector<std::vector<uint8_t>> ServerProjectiles::s_sent;

TEST_F(ServerProjectiles, LaunchesReadBackAsTheServerWroteThem)
{
    ASSERT_EQ(s_sent.size(), 4u);
    AddCreature(kArcher);
    CQDCCreature* l_pGoblin = AddCreature(kGoblin, Vector{10.0f, 0.0f, 0.0f});
    for (const std::vector<uint8_t>& r_message : s_sent) {
        EXPECT_EQ(Handle(r_message), 1);
    }
    EXPECT_EQ(Log().find("FLOW"), std::string::npos);
    // Three single projectiles and five from the fivefold path make 8. They stand in the order
    // sent: 0 is the critical arrow, 1 the deflected one, 2 the missile, and 3 to 7 the five.
    ASSERT_EQ(Projectiles().size(), 8u);
    const CQDCProjectile& r_arrow = *Projectiles()[0];
    EXPECT_STREQ(r_arrow.GetAnimBase()->m_cModel.GetResRefStr().CStr(), "qdam_arrow");
    EXPECT_EQ(r_arrow.m_nFlightTime, 900u);
    EXPECT_EQ(r_arrow.m_bCritical, 1);
    EXPECT_EQ(r_arrow.m_bStuck, 1);
    // Just the critical arrow is in the list. The deflected one targets the goblin as well, but
    // does not stick.
    EXPECT_EQ(l_pGoblin->m_aStuckProjectiles.size(), 1u);
    EXPECT_EQ(Projectiles()[1]->m_nPathType, 13);
    EXPECT_EQ(Projectiles()[1]->m_nImpactMode, 3);
    EXPECT_EQ(Projectiles()[2]->m_nSpell, kMagicMissile);
    EXPECT_EQ(Projectiles()[2]->m_nPathType, 1);
    EXPECT_EQ(Projectiles()[2]->m_nFlightTime, 700u);
    // The fivefold spell flies at a stand-in, which the first of the five keeps.
    ASSERT_NE(Projectiles()[3]->GetSubstitute(), nullptr);
    const uint32_t l_oidDummy = Projectiles()[3]->GetSubstitute()->m_idSelf;
    for (size_t i = 3; i < 8; ++i) {
        EXPECT_EQ(Projectiles()[i]->m_nPathType, 4);
        EXPECT_EQ(Projectiles()[i]->m_oidTarget, l_oidDummy);
    }
}

// ---- Whirlwind attacks ----

struct WhirlEntry {
    bool skip;
    uint32_t target;
    uint16_t reaction;
    uint16_t length;
    uint8_t result;
    uint16_t damage;
    bool killing;
    uint8_t weapon;
};

// The count is given apart from the entries, so a test can announce more targets than it writes.
// It travels as one byte and so should not exceed 255.
std::vector<uint8_t> WhirlwindMessage(uint8_t a_nMinor, uint32_t a_oidAttacker, bool a_bImproved,
                                      const std::vector<WhirlEntry>& a_entries, size_t a_nCount)
{
    return ServerMessage(34, a_nMinor, [&](CQDMessage& r) {
        r.WriteObjectId(a_oidAttacker);
        r.WriteBool(a_bImproved ? 1 : 0);
        r.WriteByte(static_cast<uint8_t>(a_nCount));
        for (const WhirlEntry& r_entry : a_entries) {
            if (a_nMinor == 2) {
                // A skipped entry consists of this flag and nothing else. The reader must go
                // straight on to the next entry, or it would take that one's bytes for a target.
                r.WriteBool(r_entry.skip ? 1 : 0);
                if (r_entry.skip) {
                    continue;
                }
            }
            r.WriteObjectId(r_entry.target);
            r.WriteWord(r_entry.reaction);
            r.WriteWord(r_entry.length);
            // The result goes out in 4 bits and the damage of minor 3 in 9, so test values must
            // not exceed 15 and 511.
            r.WriteByte(r_entry.result, 4);
            if (a_nMinor == 3) {
                r.WriteWord(r_entry.damage, 9);
                r.WriteBool(r_entry.killing ? 1 : 0);
            }
            r.WriteByte(r_entry.weapon);
        }
    });
}

TEST_F(ProjectileTest, WhirlwindReactionsOfTheMissedAndTheFeatNameOverTheAttacker)
{
    CQDCCreature* l_pFighter = AddCreature(kArcher);
    // The reactions play on the target's model.
    CQDCCreature* l_pGoblin = AddArmedCreature(kGoblin, Vector{0.0f, 0.0f, 0.0f});
    // One entry is skipped, one is a miss (result 4) on the goblin and one names a creature the
    // client does not have. The last must be read and dropped without failing the message, which
    // still answers 1.
    const std::vector<WhirlEntry> l_entries = {{true, 0, 0, 0, 0, 0, false, 0},
                                               {false, kGoblin, 33, 900, 4, 0, false, 2},
                                               {false, kUnknown, 33, 900, 4, 0, false, 2}};
    EXPECT_EQ(Handle(WhirlwindMessage(2, kArcher, true, l_entries, l_entries.size())), 1);
    // The reply waits in the goblin's queue, due now, over its length.
    ASSERT_EQ(l_pGoblin->GetQueueCount(), 1);
    EXPECT_EQ(l_pGoblin->GetQueueEntry(0).m_nAnimation, 33);
    EXPECT_EQ(l_pGoblin->GetQueueEntry(0).m_nDuration, 900u);
    EXPECT_EQ(l_pGoblin->m_nReactionLength, 900);
    EXPECT_EQ(l_pFighter->m_nChosenAttackAnimation, 92);
    ASSERT_EQ(l_pFighter->m_aFloatingTexts.size(), 1u);
    EXPECT_STREQ(l_pFighter->m_aFloatingTexts[0].m_sText.CStr(), "Improved Whirlwind Attack");

    // Every entry skipped: only the name, of the plain feat; with floating texts off not even that.
    const std::vector<WhirlEntry> l_skipped(3, WhirlEntry{true, 0, 0, 0, 0, 0, false, 0});
    EXPECT_EQ(Handle(WhirlwindMessage(2, kArcher, false, l_skipped, l_skipped.size())), 1);
    ASSERT_EQ(l_pFighter->m_aFloatingTexts.size(), 2u);
    EXPECT_STREQ(l_pFighter->m_aFloatingTexts[1].m_sText.CStr(), "Whirlwind Attack");
    m_pOptions->m_bFloatingTextFeedback = 0;
    EXPECT_EQ(Handle(WhirlwindMessage(2, kArcher, false, l_skipped, l_skipped.size())), 1);
    EXPECT_EQ(l_pFighter->m_aFloatingTexts.size(), 2u);
    // A hit plays no reaction.
    l_pGoblin->m_nAnimation = 0;
    EXPECT_EQ(Handle(WhirlwindMessage(2, kArcher, false, {{false, kGoblin, 33, 900, 1, 0, false, 2}}, 1)), 1);
    EXPECT_EQ(l_pGoblin->m_nAnimation, 0);
    // The one entry is the reply from the first message; the hit has added nothing to it.
    EXPECT_EQ(l_pGoblin->GetQueueCount(), 1);
}

TEST_F(ProjectileTest, WhirlwindResultsApplyToReactingTargetsUntilTheMessageRunsShort)
{
    CQDCCreature* l_pFighter = AddCreature(kArcher);
    CQDCCreature* l_pGoblin = AddArmedCreature(kGoblin, Vector{0.0f, 0.0f, 0.0f});
    CQDCCreature* l_pStatue = AddCreature(0x80000004u);
    // This creature gets the same hit as the goblin but does not react to attacks, so the entry
    // must leave no impact visual on it.
    l_pStatue->m_nAttackReaction = 0;
    const std::vector<WhirlEntry> l_entries = {{false, kGoblin, 40, 500, 1, 7, true, 2},
                                               {false, 0x80000004u, 40, 500, 1, 7, false, 2}};
    EXPECT_EQ(Handle(WhirlwindMessage(3, kArcher, true, l_entries, l_entries.size())), 1);
    ASSERT_EQ(l_pGoblin->m_aImpactVisualNodes.size(), 1u);
    EXPECT_STREQ(l_pGoblin->m_aImpactVisualNodes[0].CStr(), "impact");
    EXPECT_TRUE(l_pStatue->m_aImpactVisualNodes.empty());
    // The attacker's last attack type becomes the feat's number: 868 for the improved whirlwind,
    // 867 for the plain one. Unlike minor 2, this message shows no feat name.
    EXPECT_EQ(l_pFighter->m_nLastAttackType, 868);
    EXPECT_TRUE(l_pFighter->m_aFloatingTexts.empty());

    // A count above the entries sent: the first is applied, the message answers 0.
    const std::vector<WhirlEntry> l_one = {{false, kGoblin, 40, 500, 4, 0, false, 2}};
    // Entries are applied as they are read. The first takes effect, the read of the second finds
    // nothing left, and what was already done is not undone.
    EXPECT_EQ(Handle(WhirlwindMessage(3, kArcher, false, l_one, 3)), 0);
    ASSERT_GE(l_pGoblin->GetQueueCount(), 1);
    // The newest reply is at the end of the queue. The check above makes sure there is one, since
    // an empty queue would turn count - 1 into an index far out of range.
    const CQDCAnimQueueEntry& r_reply = l_pGoblin->GetQueueEntry(static_cast<uint16_t>(l_pGoblin->GetQueueCount() - 1));
    EXPECT_EQ(r_reply.m_nAnimation, 40);
    EXPECT_EQ(r_reply.m_nDuration, 500u);
    EXPECT_EQ(l_pFighter->m_nLastAttackType, 867);
}

}  // namespace
}  // namespace qdv::test::projectile

// The controlled creature, effects and floating texts of the game object update, the load bar, the
// cutscene, the dialog, the camera and the custom tokens, and the whole area description: each
// against the server's own senders where it has them, else against bytes written here.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdcplayer.h"
#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/panelloadscreen.h"
#include "clientgui/panelpartybar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdcanimbase.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamegeometry/qdstile.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsdialog.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/messageserver.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "protocolclient.h"
#include "servermessagebytes.h"

namespace qdv::test::control {
namespace {

using Writer = std::function<void(CQDMessage&)>;

// The id written where a message names nobody. Its top bit is clear, unlike the creature and area
// ids below it, so it cannot be mistaken for one of them.
constexpr uint32_t kInvalid = 0x7f000000u;
constexpr uint32_t kHero = 0x80000001u;
constexpr uint32_t kGuard = 0x80000002u;
constexpr uint32_t kMerchant = 0x80000003u;
constexpr uint32_t kArea = 0x80000100u;

// Writes a text the way dialog lines, replies, area names and map notes carry it: a zero flag,
// then the string. Leaving out the flag would make the reader take the string's first bit for it
// and shift what follows.
void WriteText(CQDMessage& r_message, const char* a_pText)
{
    r_message.WriteBool(0);
    r_message.WriteString(CTavString(a_pText));
}

// A client with its module, area, camera, in-game GUI, options and AI list, and a talk table with
// the dialog's stand-in texts.
class ControlTest : public ::testing::Test, protected ProtocolClient {
protected:
    // Fills in the parts of the client that the handlers reach through the app. The objects made
    // with new are held by plain pointers in the app's internals and deleted again in the
    // destructor; the network layer is a member of the fixture and is merely lent.
    ControlTest()
    {
        // Entries 1741 and 1742 are the texts an empty dialog reply falls back to. Entry 1500
        // holds a token, so the floating text test can see that tokens are replaced after the
        // lookup.
        OpenTalkTable(2000, {{1741, "Continue"}, {1742, "End"}, {1500, "Ouch <CUSTOM7>"}});
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pOptions = new CQDClientOptions();
        In().m_pAIList = new CQDClientAIList(&In());
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->Build();
        CQDCModule* l_pModule = App().CreateModule();
        l_pModule->SetCurrentArea(new CQDCArea());
        l_pModule->GetCurrentArea()->m_idSelf = kArea;
        l_pModule->CreateCamera();
        // Area loads build their tiles of the generated tileset, while connected.
        EXPECT_TRUE(InstallGeneratedTileSet(m_install, "tts01"));
        // The directory is added after the tile set was installed, so that the resource manager
        // can find the generated files when an area loads its tiles.
        m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        In().m_pNetworkLayer = &m_layer;
        m_layer.GetInternal()->m_nCurrentServerWindow = 0;
        m_layer.GetInternal()->m_bConnected = true;
    }
    ~ControlTest() override
    {
        // The layer is a member of this class and dies before the ProtocolClient base does, so the
        // app must let go of it here or it would keep a pointer to a dead object.
        In().m_pNetworkLayer = nullptr;
        // The creatures are registered with the client's object array, so they are destroyed
        // before the array is deleted below. Each pointer is set to null after its delete, which
        // keeps the base's own teardown from reaching freed objects.
        m_creatures.clear();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        delete In().m_pAIList;
        In().m_pAIList = nullptr;
        delete In().m_pOptions;
        In().m_pOptions = nullptr;
    }

    // These helpers follow the pointers without a check. After a test removes the current area,
    // the GUI or the camera, the matching helper must not be called until a new one is in place.
    CQDCModule& Module() { return *App().GetModule(); }
    CQDCArea& Area() { return *Module().GetCurrentArea(); }
    CQDGuiInGame& Gui() { return *In().m_pGuiInGame; }
    CQDCCameraControl& Camera() { return *Module().GetCamera(); }
    // The four camera limits as the app shares them. The tests use index 0 and 1 for the distance
    // range and index 3 for the upper pitch.
    float* Limits() { return In().m_afSharedCameraLimits; }

    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // Builds the header from major and minor and lets the writer add the body. Without a writer
    // the message is a bare header, as in Handle(20, 5), which also serves to show how a handler
    // treats a missing body.
    int Handle(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write = nullptr)
    {
        return Handle(ServerMessage(a_nMajor, a_nMinor, a_write));
    }
    // The fixture owns the creature and the client merely knows it by id. An answer of 0 from
    // AddClientObject means it was taken. The pointer returned is good until the fixture is torn
    // down.
    CQDCCreature* AddCreature(uint32_t a_oidCreature)
    {
        m_creatures.push_back(std::make_unique<CQDCCreature>(a_oidCreature));
        EXPECT_EQ(App().AddClientObject(m_creatures.back().get()), 0);
        return m_creatures.back().get();
    }
    // Adding the creature is not enough: the app must also be told that this id is the player's,
    // since the dialog and control handlers ask the app for it.
    CQDCCreature* AddPlayer()
    {
        CQDCCreature* l_pHero = AddCreature(kHero);
        App().SetPlayerCreatureId(kHero);
        return l_pHero;
    }
    std::string Log()
    {
        // The log is flushed first, or lines still in the writer's buffer would be missing from
        // the file read next.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // The log lines written since the last call.
    std::string NewLog()
    {
        const std::string l_sLog = Log();
        // The start is held to the length of the log, because substr throws when it begins past
        // the end. If 100 characters were seen and the log now has 80, the result is an empty text
        // rather than an exception.
        const std::string l_sNew = l_sLog.substr(std::min(m_nLogSeen, l_sLog.size()));
        m_nLogSeen = l_sLog.size();
        return l_sNew;
    }
    // Shows a custom token as the player would read it, by running its tag through the global talk
    // table. A number that was not set comes back as "<UNRECOGNIZED TOKEN>", which the token tests
    // use to prove that nothing was stored.
    static std::string Token(int32_t a_nNumber)
    {
        CTavString l_sText;
        l_sText.Format("<CUSTOM%d>", a_nNumber);
        g_pTlkTable->ParseStringTokens(l_sText);
        return l_sText.CStr();
    }

    CNetworkLayer m_layer;
    std::vector<std::unique_ptr<CQDCCreature>> m_creatures;
    // How much of the log NewLog has handed out already. It lets a test check the lines of one
    // message without seeing those of the messages before it.
    size_t m_nLogSeen = 0;
};

// ---- Controlled creature, effects and floating texts ----

TEST_F(ControlTest, ControlledCreatureMovesTheMarkAndTellsTheParty)
{
    const auto l_control = [](uint32_t a_oidCreature) {
        return ServerMessage(5, 2, [a_oidCreature](CQDMessage& r) {
            r.WriteDword(1);
            r.WriteObjectId(a_oidCreature);
        });
    };
    CQDCCreature* l_pHero = AddPlayer();
    // The hero starts with the mark, as if controlled until now, so the test can see it leave one
    // creature and appear on the other.
    l_pHero->ApplyVisualEffect(CQDCMessage::kControlledCreatureEffect, 0, kInvalid, 0, 0, 0.0f, 0.0f, 0.0f);
    CQDCCreature* l_pFamiliar = AddCreature(kGuard);
    // The camera follows an engine object: the familiar has one.
    l_pFamiliar->m_pModel = std::make_unique<CQDCAnimBase>();
    l_pFamiliar->m_pModel->m_pModel = new Gob("familiar");
    l_pFamiliar->m_pStats->m_nCurrentHitPoints = 4;
    l_pFamiliar->m_pStats->m_nTemporaryHitPoints = 2;
    // A maximum of 0 is set on purpose: the party bar is expected to show 1 in its place, while
    // the current points are the sum 4 + 2 = 6.
    l_pFamiliar->m_pStats->m_nMaxHitPoints = 0;
    l_pFamiliar->m_cPortrait = CResRef("po_cat");
    // The player entry begins with the hero as its creature. The handler has to change this entry
    // as well as the app's player id, and both are checked.
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(1, kHero));
    Gui().m_pPartyBar = std::make_unique<CPanelPartyBar>();

    EXPECT_EQ(Handle(l_control(kGuard)), 1);
    EXPECT_EQ(App().GetPlayerCreatureId(), kGuard);
    EXPECT_EQ(In().m_aPlayerList[0]->m_nCreatureId, kGuard);
    EXPECT_EQ(l_pHero->HasVisualEffect(CQDCMessage::kControlledCreatureEffect), 0);
    EXPECT_EQ(l_pFamiliar->HasVisualEffect(CQDCMessage::kControlledCreatureEffect), 1);
    EXPECT_EQ(l_pFamiliar->m_bRebuildPending, 1);
    EXPECT_EQ(l_pFamiliar->m_bCameraPending, 1);
    EXPECT_STREQ(Gui().GetPartyBar()->m_playerPortrait.m_cPortrait.GetResRefStr().CStr(), "po_cat");
    EXPECT_EQ(Gui().GetPartyBar()->m_playerPortrait.m_nCurrentHitPoints, 6);
    EXPECT_EQ(Gui().GetPartyBar()->m_playerPortrait.m_nMaxHitPoints, 1);
    EXPECT_EQ(Module().m_oidCameraTarget, kGuard);
    // Bytes 1 and 2 of the message the client sent back are its major and minor, here 14 and 2.
    // The test later sets byte 1 to 0 and repeats the update; had a second party message gone out,
    // the 14 would be back.
    EXPECT_EQ(m_pMessage->m_aHeaderOnly[1], 14);
    EXPECT_EQ(m_pMessage->m_aHeaderOnly[2], 2);

    // The same creature again: its marks only; no party message, the effect stays where it is.
    m_pMessage->m_aHeaderOnly[1] = 0;
    l_pFamiliar->m_bRebuildPending = 0;
    l_pFamiliar->m_bCameraPending = 0;
    EXPECT_EQ(Handle(l_control(kGuard)), 1);
    EXPECT_EQ(l_pFamiliar->m_bRebuildPending, 1);
    EXPECT_EQ(l_pFamiliar->m_bCameraPending, 1);
    EXPECT_EQ(l_pFamiliar->HasVisualEffect(CQDCMessage::kControlledCreatureEffect), 1);
    EXPECT_EQ(m_pMessage->m_aHeaderOnly[1], 0);

    // An unknown creature is taken as the player's but answers 0; so does any without an area.
    EXPECT_EQ(Handle(l_control(0x80000777u)), 0);
    EXPECT_EQ(l_pFamiliar->HasVisualEffect(CQDCMessage::kControlledCreatureEffect), 0);
    EXPECT_EQ(App().GetPlayerCreatureId(), 0x80000777u);
    // With no current area even the known guard is answered with 0, so the area is needed for
    // success and not just the creature.
    Module().SetCurrentArea(nullptr);
    EXPECT_EQ(Handle(l_control(kGuard)), 0);
}

// One effect message and what should come of it. The source is an object id or kInvalid for a
// place. The flags say whether a target and a duration are appended, and the duration is in
// seconds while the expected fade is in milliseconds: 2.5 becomes 2500.
struct EffectCase {
    const char* name;
    uint32_t source;
    uint16_t effect;
    bool withTarget;
    bool withDuration;
    float duration;
    int result;
    // Stand-ins made, and the fade each was given.
    size_t dummies;
    uint32_t fadeMs;
};

// GoogleTest finds this by argument type and uses it when it prints a parameter. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const EffectCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class EffectUpdate : public ControlTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectUpdate, EndsAreObjectsOrFadingStandIns)
{
    const EffectCase& c = GetParam();
    CQDCCreature* l_pGuard = AddCreature(kGuard);
    const std::vector<uint8_t> l_message = ServerMessage(5, 3, [&](CQDMessage& r) {
        r.WriteObjectId(c.source);
        r.WriteWord(c.effect);
        r.WriteFloat(1.0f);
        r.WriteFloat(2.0f);
        r.WriteFloat(3.0f);
        if (c.withTarget) {
            r.WriteObjectId(0x80000555u);  // no such object: a stand-in takes its place
            r.WriteByte(1);
            r.WriteByte(2);
            r.WriteFloat(7.0f);
            r.WriteFloat(8.0f);
            r.WriteFloat(9.0f);
        }
        // The duration is read by the client if the source is a place. A beam from an object
        // carries none, and adding one there would leave bytes unread, which the log check below
        // would catch.
        if (c.withDuration) {
            r.WriteFloat(c.duration);
        }
    });
    EXPECT_EQ(Handle(l_message), c.result);
    // The short search text matches both an overflow and an underflow line, so a message read too
    // far or not far enough fails here even when the answer is right.
    EXPECT_EQ(NewLog().find("FLOW"), std::string::npos);
    ASSERT_EQ(Area().m_aDummyIds.size(), c.dummies);
    for (uint32_t l_oidDummy : Area().m_aDummyIds) {
        // Never an id the server could name: those travel with the top bit set.
        EXPECT_EQ(l_oidDummy & 0x80000000u, 0u);
        CQDCCreature* l_pDummy = App().GetClientCreature(l_oidDummy);
        ASSERT_NE(l_pDummy, nullptr);
        EXPECT_STREQ(l_pDummy->m_cModel.GetResRefStr().CStr(), "c_dummy");
        EXPECT_EQ(l_pDummy->m_nAppearanceType, 201);
        EXPECT_EQ(l_pDummy->m_nFadeState, 1);
        EXPECT_EQ(l_pDummy->m_nFadeTarget, 1);
        EXPECT_EQ(l_pDummy->m_bFadeTimed, 1);
        EXPECT_EQ(l_pDummy->m_nFadeDuration, c.fadeMs);
        EXPECT_EQ(l_pDummy->m_bDestroyed, 1);
        EXPECT_EQ(In().m_pAIList->GetObjectIds().back() == l_oidDummy || In().m_pAIList->GetObjectIds().front() == l_oidDummy,
                  true);
    }
    if (c.result == 1) {
        CQDCObject* l_pSource = c.source == kGuard ? l_pGuard : App().GetClientCreature(Area().m_aDummyIds.back());
        ASSERT_NE(l_pSource, nullptr);
        ASSERT_EQ(l_pSource->CountVisualEffects(), 1);
        const CQDCVisualEffect* l_pEffect = l_pSource->FindVisualEffect(c.effect);
        ASSERT_NE(l_pEffect, nullptr);
        if (c.withTarget) {
            EXPECT_EQ(l_pEffect->GetSourceId(), Area().m_aDummyIds.front());
        }
    }
    // The stand-ins go with the area's content.
    const std::vector<uint32_t> l_dummies = Area().m_aDummyIds;
    // The ids are checked from a copy taken beforehand, so the loop does not depend on what
    // unloading leaves in the area's own list.
    Area().UnloadArea();
    for (uint32_t l_oidDummy : l_dummies) {
        EXPECT_EQ(App().GetGameObject(l_oidDummy), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectUpdate,
    ::testing::Values(EffectCase{"OneEndedOnAnObject", kGuard, 12, false, false, 0.0f, 1, 0, 0},
                      EffectCase{"OneEndedAtAPlaceFadesOverTenSeconds", kInvalid, 12, false, false, 0.0f, 1, 1, 10000},
                      EffectCase{"OneEndedOnAnUnknownObject", 0x80000999u, 12, false, false, 0.0f, 0, 0, 0},
                      EffectCase{"BeamFromAnObjectReadsNoDuration", kGuard, 999, true, false, 0.0f, 1, 1, 6000},
                      EffectCase{"BeamFromAPlaceReadsItsDuration", kInvalid, 999, true, true, 2.5f, 1, 2, 2500},
                      EffectCase{"DurationThatIsNoNumberFadesAsNone", kInvalid, 999, true, true,
                                 std::numeric_limits<float>::quiet_NaN(), 1, 2, 6000},
                      EffectCase{"DurationBelowZeroFadesAsNone", kInvalid, 999, true, true, -3.0f, 1, 2, 6000},
                      EffectCase{"DurationPastTheFadeIsCut", kInvalid, 999, true, true, 1e30f, 1, 2, 4000000000u}),
    [](const ::testing::TestParamInfo<EffectCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ControlTest, StandInsGoOnceTheirFadeIsOverOrTooManyAreKept)
{
    CQDCObject* l_pFirst = m_pMessage->MakeDummyEndpoint(Vector{1.0f, 1.0f, 0.0f}, 5000);
    ASSERT_NE(l_pFirst, nullptr);
    const uint32_t l_oidFirst = l_pFirst->m_idSelf;
    // The clock stands at 0 here: a fade that ended at 0 is over when the next stand-in comes.
    Area().m_aDummyEnds[0] = 0;
    ASSERT_NE(m_pMessage->MakeDummyEndpoint(Vector{2.0f, 1.0f, 0.0f}, 5000), nullptr);
    EXPECT_EQ(App().GetGameObject(l_oidFirst), nullptr);
    ASSERT_EQ(Area().m_aDummyIds.size(), 1u);
    const uint32_t l_oidSecond = Area().m_aDummyIds[0];
    for (size_t i = 0; i < CQDCArea::kMaxDummies; ++i) {
        ASSERT_NE(m_pMessage->MakeDummyEndpoint(Vector{3.0f, 1.0f, 0.0f}, 5000), nullptr);
    }
    EXPECT_EQ(Area().m_aDummyIds.size(), CQDCArea::kMaxDummies);
    // The AI list must hold the same ids in the same order. An id left over there would name an
    // object that no longer exists.
    EXPECT_EQ(In().m_pAIList->GetObjectIds(), Area().m_aDummyIds);
    EXPECT_EQ(App().GetGameObject(l_oidSecond), nullptr);
    EXPECT_NE(App().GetGameObject(Area().m_aDummyIds.back()), nullptr);
}

TEST_F(ControlTest, FloatingTextIsTheTalkTableTextInWhite)
{
    CQDCCreature* l_pGuard = AddCreature(kGuard);
    g_pTlkTable->PutCustomToken(7, CTavString("twice"));
    // The message carries the object and a talk table number, not a text. Number 1500 is "Ouch
    // <CUSTOM7>" in the client's own table, and with token 7 set to "twice" the creature shows
    // "Ouch twice".
    const auto l_float = [](uint32_t a_oidObject) {
        return ServerMessage(5, 5, [a_oidObject](CQDMessage& r) {
            r.WriteObjectId(a_oidObject);
            r.WriteDword(1500);
        });
    };
    EXPECT_EQ(Handle(l_float(kGuard)), 1);
    ASSERT_EQ(l_pGuard->m_aFloatingTexts.size(), 1u);
    EXPECT_STREQ(l_pGuard->m_aFloatingTexts[0].m_sText.CStr(), "Ouch twice");
    EXPECT_EQ(l_pGuard->m_aFloatingTexts[0].m_afColor[1], 1.0f);
    EXPECT_EQ(l_pGuard->m_aFloatingTexts[0].m_bBackground, 1);
    // Both failures answer 0: an object the client does not know, and a message that ends after
    // the object id with no text number.
    EXPECT_EQ(Handle(l_float(0x80000999u)), 0);
    EXPECT_EQ(Handle(5, 5, [](CQDMessage& r) { r.WriteObjectId(kGuard); }), 0);
}

// ---- Load bar and cutscene ----

TEST_F(ControlTest, LoadBarKeepsTheRecordOfALoadOnAnotherMachine)
{
    // The record belongs to the application manager, and the reference is read again after each
    // message to see how it changed.
    CQDLoadSaveRequest& r_record = *m_pManager->GetLoadSaveRequest();
    EXPECT_EQ(Handle(44, 1, [](CQDMessage& r) { r.WriteDword(1); }), 1);
    EXPECT_EQ(r_record.m_bPending, 1);
    EXPECT_EQ(r_record.m_nKind, 1);
    EXPECT_EQ(r_record.m_bStarted, 1);
    // The first progress message gives both numbers, step 2 of 9.
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) {
                  r.WriteDword(2);
                  r.WriteDword(9);
              }),
              1);
    // The second value is -1 when read as a signed number and means that the step count is
    // unchanged. The steps done move to 5 while the count stays at 9.
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) {
                  r.WriteDword(5);
                  r.WriteDword(0xffffffffu);
              }),
              1);
    EXPECT_EQ(r_record.m_nStepsDone, 5);
    EXPECT_EQ(r_record.m_nStepCount, 9);
    // The end message carries the kind in full and the end code in four bits. Code 6 reaches the
    // app and the record is marked finished.
    EXPECT_EQ(Handle(44, 3, [](CQDMessage& r) {
                  r.WriteDword(1);
                  r.WriteDword(6, 4);
              }),
              1);
    EXPECT_EQ(App().GetEndOfLoadCode(), 6);
    EXPECT_EQ(r_record.m_bFinished, 1);
    // A progress message without its second number is refused, and so is a minor of 4, which the
    // load bar does not have.
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) { r.WriteDword(2); }), 0);
    EXPECT_EQ(Handle(44, 4), 0);
}

TEST_F(ControlTest, TheAreaLoadScreenFadesInBeforeTheAreaLoads)
{
    // Cut after the load screen's picture: the screen fades in, then the missing position ends the load.
    EXPECT_EQ(Handle(4, 1,
                     [](CQDMessage& r) {
                         r.WriteInt(1);
                         r.WriteString(CTavString("load_pic"));
                     }),
              0);
    // The load was answered with 0, but its screen is still up. That the fade is over with an
    // alpha of 1 shows it ran to its end inside the handler, before the rest of the message was
    // looked at.
    CPanelLoadScreen* l_pScreen = App().GetLoadScreen();
    ASSERT_NE(l_pScreen, nullptr);
    EXPECT_TRUE(l_pScreen->IsOver());
    EXPECT_FLOAT_EQ(l_pScreen->m_fAlpha, 1.0f);
    // The failed load leaves the screen open, so the test closes it before the fixture is taken
    // down.
    App().HideLoadScreen();
}

TEST_F(ControlTest, ASaveUnderALoadScreenKeepsTheScreenOpenUntilItEnds)
{
    CPanelLoadScreen* l_pScreen = App().ShowLoadScreen(2, CTavString("load_pic"), 1);
    ASSERT_NE(l_pScreen, nullptr);
    CQDLoadSaveRequest& r_record = *m_pManager->GetLoadSaveRequest();
    // Kind 2 is a save. Under an open load screen it sets the flag that a save is running and
    // stops the screen from closing after its fade; the record of the load is left as it was.
    EXPECT_EQ(Handle(44, 1, [](CQDMessage& r) { r.WriteDword(2); }), 1);
    EXPECT_EQ(l_pScreen->m_bClosesWhenFaded, 0);
    EXPECT_EQ(In().m_bSaveUnderLoad, 1);
    EXPECT_EQ(r_record.m_bStarted, 0);
    // Progress sent during the save does not reach the load's record: after step 3 of 4 it still
    // says 0.
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) {
                  r.WriteDword(3);
                  r.WriteDword(4);
              }),
              1);
    EXPECT_EQ(r_record.m_nStepsDone, 0);
    // The fade is run for 2 seconds, longer than its length, so it is certainly finished. The
    // screen would close at this point if the save did not hold it.
    l_pScreen->StartFade(0.0f, 1.0f, 0.5f);
    l_pScreen->RunFade(2.0f);
    EXPECT_NE(App().GetLoadScreen(), nullptr) << "the save holds the screen";
    EXPECT_EQ(Handle(44, 3, [](CQDMessage& r) {
                  r.WriteDword(2);
                  r.WriteDword(3, 4);
              }),
              1);
    EXPECT_EQ(In().m_bSaveUnderLoad, 0);
    EXPECT_EQ(l_pScreen->m_bClosesWhenFaded, 1);
    // The end of the save gives the screen a tiny rest of fade time instead of none. The tolerance
    // is ten times smaller than the value, so a plain 0 would fail here.
    EXPECT_NEAR(l_pScreen->m_fRemaining, 0.00001f, 1e-6f);
    // The save's end code belongs to no load.
    EXPECT_EQ(App().GetEndOfLoadCode(), 0);
}

TEST_F(ControlTest, CutsceneFadesAndHidesThePanels)
{
    EXPECT_EQ(Handle(51, 1, [](CQDMessage& r) {
                  r.WriteBool(1);
                  r.WriteBool(0);
              }),
              1);
    EXPECT_NE(App().IsCutsceneMode(), 0);
    struct SpeedCase {
        float speed;
        float seconds;
    };
    // The speeds are matched to fixed times in seconds: 0.003 gives 3, 0.005 gives 2, 0.01 gives
    // 1.5, 0.017 gives 1 and 0.25 gives 0.5. The last case, 0.02, stands between two of these and
    // gets 1 second. The exact comparison works because the times are plain constants.
    for (const SpeedCase& c : {SpeedCase{0.003f, 3.0f}, SpeedCase{0.005f, 2.0f}, SpeedCase{0.01f, 1.5f},
                               SpeedCase{0.017f, 1.0f}, SpeedCase{0.25f, 0.5f}, SpeedCase{0.02f, 1.0f}}) {
        EXPECT_EQ(Handle(51, 4, [&](CQDMessage& r) { r.WriteFloat(c.speed); }), 1);
        EXPECT_EQ(Gui().GetFadePanel()->m_bFadeOut, 0) << "to black";
        EXPECT_EQ(Gui().GetFadePanel()->m_fRemaining, c.seconds) << c.speed;
        EXPECT_TRUE(Gui().GetFadePanel()->IsOpen());
    }
    // A fade from black starts with the panel fully black, so the blackness is 1 directly after
    // the message, before any time has passed.
    EXPECT_EQ(Handle(51, 3, [](CQDMessage& r) { r.WriteFloat(0.003f); }), 1);
    EXPECT_EQ(Gui().GetFadePanel()->m_bFadeOut, 1) << "from black";
    EXPECT_EQ(Gui().GetFadePanel()->m_fBlackness, 1.0f);
    // Stopping closes the panel and sets the remaining time to -1, which differs from a fade that
    // has simply run down to 0.
    EXPECT_EQ(Handle(51, 5), 1);
    EXPECT_FALSE(Gui().GetFadePanel()->IsOpen());
    EXPECT_EQ(Gui().GetFadePanel()->m_fRemaining, -1.0f);
    // The black screen needs no fade: the panel is open and fully black at once.
    EXPECT_EQ(Handle(51, 6), 1);
    EXPECT_EQ(Gui().GetFadePanel()->m_fBlackness, 1.0f);
    EXPECT_TRUE(Gui().GetFadePanel()->IsOpen());
    // The quick chat menu is opened by hand first. Hiding the panels must close it too, and
    // showing them again is checked for the panels alone.
    Gui().m_bQuickChatMenuOpen = 1;
    EXPECT_EQ(Handle(51, 7, [](CQDMessage& r) { r.WriteBool(1); }), 1);
    EXPECT_EQ(Gui().ArePanelsShown(), 0);
    EXPECT_EQ(Gui().m_bQuickChatMenuOpen, 0);
    EXPECT_EQ(Handle(51, 7, [](CQDMessage& r) { r.WriteBool(0); }), 1);
    EXPECT_EQ(Gui().ArePanelsShown(), 1);
    // Minor 2 means nothing and reads nothing; a speed cut short is refused.
    EXPECT_EQ(Handle(51, 2), 1);
    EXPECT_EQ(Handle(51, 3), 0);
    // Without the in-game GUI the fade minors answer 1 and change nothing.
    delete In().m_pGuiInGame;
    // The pointer is cleared after the delete, both so that the handler sees no GUI and so that
    // the destructor's own delete has nothing left to free.
    In().m_pGuiInGame = nullptr;
    EXPECT_EQ(Handle(51, 4, [](CQDMessage& r) { r.WriteFloat(0.25f); }), 1);
}

// ---- Dialog ----

std::vector<uint8_t> DialogLine(uint32_t a_oidPartner, const char* a_pLine)
{
    // The partner is written twice, as the owner of the conversation and as the speaker, so the
    // two are the same creature here. The third id, for the one spoken to, is left invalid.
    return ServerMessage(20, 1, [=](CQDMessage& r) {
        r.WriteObjectId(a_oidPartner);
        r.WriteObjectId(a_oidPartner);
        r.WriteObjectId(kInvalid);
        WriteText(r, a_pLine);
    });
}

TEST_F(ControlTest, DialogLinesMoveTheConversationMarks)
{
    CQDCCreature* l_pHero = AddPlayer();
    CQDCCreature* l_pGuard = AddCreature(kGuard);
    CQDCCreature* l_pMerchant = AddCreature(kMerchant);
    g_pTlkTable->PutCustomToken(7, CTavString("gold"));
    EXPECT_EQ(Handle(DialogLine(kGuard, "Halt! <CUSTOM7>")), 1);
    // The second line comes from the same partner. It replaces the text, but the guard must still
    // have one visual effect: the mark is not stacked with each line.
    EXPECT_EQ(Handle(DialogLine(kGuard, "Again.")), 1);
    ASSERT_NE(Gui().GetDialogPanel(), nullptr);
    EXPECT_STREQ(Gui().GetDialogPanel()->m_sLine.CStr(), "Again.");
    EXPECT_EQ(App().GetDialogValue(), kGuard);
    EXPECT_EQ(l_pGuard->CountVisualEffects(), 1);
    // Both creatures point at each other as partners, but the talked-to mark is set on the guard
    // alone and not on the player's hero.
    EXPECT_EQ(l_pGuard->m_oidConversationPartner, kHero);
    EXPECT_EQ(l_pGuard->m_bTalkedTo, 1);
    EXPECT_EQ(l_pHero->m_oidConversationPartner, kGuard);
    EXPECT_EQ(l_pHero->m_bTalkedTo, 0);

    // A new partner without an end in between takes the marks over.
    EXPECT_EQ(Handle(DialogLine(kMerchant, "Wares!")), 1);
    EXPECT_EQ(l_pGuard->m_oidConversationPartner, kInvalid);
    EXPECT_EQ(l_pGuard->m_bTalkedTo, 0);
    EXPECT_EQ(l_pMerchant->m_bTalkedTo, 1);
    // The talk mark plays once: it is applied, even where it has nothing to show.
    EXPECT_NE(l_pMerchant->FindVisualEffect(294), nullptr);
    EXPECT_EQ(App().GetDialogValue(), kMerchant);

    // The end closes the panel, clears the marks on both sides and sets the dialog value back to
    // the invalid id, so a later line starts from a clean state.
    EXPECT_EQ(Handle(20, 5), 1);
    EXPECT_EQ(Gui().GetDialogPanel(), nullptr);
    EXPECT_EQ(l_pMerchant->m_bTalkedTo, 0);
    EXPECT_EQ(l_pHero->m_oidConversationPartner, kInvalid);
    EXPECT_EQ(App().GetDialogValue(), kInvalid);
    EXPECT_EQ(Module().m_nDialogKind, 0) << "a return without a focus switches the camera off";
    // A line cut short shows nothing.
    EXPECT_EQ(Handle(20, 1, [](CQDMessage& r) { r.WriteObjectId(kGuard); }), 0);
    EXPECT_EQ(Gui().GetDialogPanel(), nullptr);
    EXPECT_EQ(Handle(20, 3), 0);
}

// The owner of a conversation may hand a line to another creature: the panel answers the owner
// and shows the one who speaks, and the speaker is the one the player talks with.
TEST_F(ControlTest, ALineSpokenForItsOwnerShowsItsSpeakerAndAnswersTheOwner)
{
    CQDCCreature* l_pHero = AddPlayer();
    CQDCCreature* l_pGuard = AddCreature(kGuard);
    AddCreature(kMerchant);
    EXPECT_EQ(Handle(ServerMessage(20, 1,
                                   [](CQDMessage& r) {
                                       // The three ids stand in the order owner, speaker,
                                       // listener. With a different creature in each place, a
                                       // handler that mixed them up would fail one of the checks
                                       // below.
                                       r.WriteObjectId(kMerchant);
                                       r.WriteObjectId(kGuard);
                                       r.WriteObjectId(kHero);
                                       WriteText(r, "Halt!");
                                   })),
              1);
    ASSERT_NE(Gui().GetDialogPanel(), nullptr);
    EXPECT_EQ(Gui().GetDialogPanel()->m_oidConversation, kMerchant);
    EXPECT_EQ(Gui().GetDialogPanel()->m_oidSpeaker, kGuard);
    EXPECT_EQ(l_pHero->m_oidConversationPartner, kGuard);
    EXPECT_EQ(l_pGuard->m_bTalkedTo, 1);
    EXPECT_EQ(App().GetDialogValue(), kGuard);
}

TEST_F(ControlTest, DialogRepliesTakeStandInTextsAndTheCamera)
{
    AddPlayer();
    AddCreature(kGuard);
    // The line comes first because it creates the panel and names the speaker. The replies that
    // follow carry an invalid id and rely on that line for both.
    EXPECT_EQ(Handle(DialogLine(kGuard, "Halt!")), 1);
    const auto l_replies = [](uint32_t a_nFirst, uint32_t a_nSecond, int a_bEnd, int a_bNoZoom) {
        return ServerMessage(20, 2, [=](CQDMessage& r) {
            r.WriteDword(77);
            r.WriteBool(a_bEnd);
            r.WriteBool(a_bNoZoom);
            r.WriteObjectId(kInvalid);
            r.WriteDword(a_nFirst);
            r.WriteDword(a_nSecond);
            for (uint32_t i = 0; i < a_nFirst + a_nSecond; ++i) {
                WriteText(r, i == 0 ? "" : "Yes");
                r.WriteDword(100 + i);
            }
        });
    };
    // One reply in the first group and two in the second make three in one list. The talk is at
    // its end, so the empty text becomes "End", and the no-zoom flag keeps the camera's dialog
    // kind at 0.
    EXPECT_EQ(Handle(l_replies(1, 2, 1, 1)), 1);
    CPanelConversation* l_pPanel = Gui().GetDialogPanel();
    ASSERT_NE(l_pPanel, nullptr);
    ASSERT_EQ(l_pPanel->m_aReplies.size(), 3u);
    EXPECT_STREQ(l_pPanel->m_aReplies[0].CStr(), "End");
    EXPECT_EQ(l_pPanel->m_aReplyIds[2], 102u);
    EXPECT_EQ(l_pPanel->m_nSecondCount, 2u);
    EXPECT_EQ(l_pPanel->m_nConversation, 77u);
    EXPECT_EQ(l_pPanel->m_bSingleReply, 1) << "at the end of the talk the end choice answers with the reply";
    EXPECT_EQ(l_pPanel->m_oidConversation, kGuard);
    // Reply 2 stands after the first count: its tokens go with the first token flag.
    EXPECT_EQ(m_pMessage->m_abTokenFlags[0], 1);
    EXPECT_EQ(Module().m_nDialogKind, 0);
    // The same panel is filled again, now with two replies first and one after. The talk goes on,
    // so the empty text reads "Continue", and without the no-zoom flag the camera turns to the
    // guard, the speaker of the last line.
    EXPECT_EQ(Handle(l_replies(2, 1, 0, 0)), 1);
    EXPECT_STREQ(l_pPanel->m_aReplies[0].CStr(), "Continue");
    EXPECT_EQ(l_pPanel->m_bSingleReply, 0);
    EXPECT_EQ(m_pMessage->m_abTokenFlags[0], 0);
    EXPECT_EQ(Module().m_nDialogKind, 1);
    EXPECT_EQ(Module().m_oidDialogSpeaker, kGuard);

    // A chosen reply is marked only by the panel of its conversation.
    const auto l_chosen = [](uint32_t a_nConversation) {
        return ServerMessage(20, 4, [=](CQDMessage& r) {
            r.WriteByte(1);
            r.WriteDword(a_nConversation);
            r.WriteDword(101);
            r.WriteObjectId(kInvalid);
            WriteText(r, "");
        });
    };
    // Conversation 78 is not the one shown. The message is handled, with the answer 1, but the
    // panel's marked reply stays at -1 until the number matches 77.
    EXPECT_EQ(Handle(l_chosen(78)), 1);
    EXPECT_EQ(l_pPanel->m_nMarkedReply, -1);
    EXPECT_EQ(Handle(l_chosen(77)), 1);
    EXPECT_EQ(l_pPanel->m_nMarkedReply, 101);
    EXPECT_STREQ(l_pPanel->m_sMarkedText.CStr(), "End");
    // Reply counts the message cannot hold are refused before any reply is read.
    EXPECT_EQ(Handle(ServerMessage(20, 2, [](CQDMessage& r) {
                  r.WriteDword(77);
                  r.WriteBool(0);
                  r.WriteBool(0);
                  r.WriteObjectId(kInvalid);
                  // Each count fits a signed 32-bit number, but their sum 0x80000000 does not. The
                  // panel still has its three old replies afterwards, which shows that the refusal
                  // came before the list was touched.
                  r.WriteDword(0x40000000u);
                  r.WriteDword(0x40000000u);
              })),
              0);
    EXPECT_EQ(l_pPanel->m_aReplies.size(), 3u);
}

// ---- Camera ----

struct CameraSetCase {
    const char* name;
    // Selects the values that follow in the message: 1 is the facing, 2 the distance, 4 the pitch
    // and 8 the transition. A flag value of 10 therefore sends distance and transition.
    uint8_t flags;
    float facing;
    float distance;
    float pitch;
    // The transition as sent. From 1 to 180 it would be kept as a speed; the cases show that 181
    // and -5 both become 0, which moves the camera at once.
    int32_t transition;
    // What the goal gets and which console texts go out.
    float goalDistance;
    float goalPitch;
    int32_t goalTransition;
    std::vector<std::string> commands;
};

void PrintTo(const CameraSetCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class CameraSet : public ControlTest, public ::testing::WithParamInterface<CameraSetCase> {};

// Starts each case from a known view, sends one camera message and compares two results: the goal
// the module keeps and the console texts sent to the camera for an immediate move.
TEST_P(CameraSet, ClampsToTheLimitsAndMovesAtOnceWithoutATransition)
{
    const CameraSetCase& c = GetParam();
    // The view before the message. A value that is not selected must come out as its goal
    // unchanged, so 10, 30 and 45 are what the cases expect for distance, pitch and yaw they do
    // not send.
    Camera().m_fDistance = 10.0f;
    Camera().m_fPitch = 30.0f;
    Camera().m_fYaw = 45.0f;
    EXPECT_EQ(Handle(16, 1, [&](CQDMessage& r) {
                  r.WriteByte(c.flags);
                  // The values are not at fixed places: each is written if its bit is set, in
                  // rising order of the bits. Writing one without its bit would shift the ones
                  // behind it.
                  if (c.flags & 1) {
                      r.WriteFloat(c.facing);
                  }
                  if (c.flags & 2) {
                      r.WriteFloat(c.distance);
                  }
                  if (c.flags & 4) {
                      r.WriteFloat(c.pitch);
                  }
                  if (c.flags & 8) {
                      r.WriteInt(c.transition);
                  }
              }),
              0);
    std::vector<std::string> l_commands;
    for (const CTavString& r_sCommand : Camera().m_aCommands) {
        l_commands.push_back(r_sCommand.CStr());
    }
    // The whole list is compared, so a text too many fails as well. With a real transition the
    // list has to be empty, since the camera then moves over time.
    EXPECT_EQ(l_commands, c.commands);
    EXPECT_FLOAT_EQ(Module().m_fTransitionDistance, c.goalDistance);
    EXPECT_FLOAT_EQ(Module().m_fTransitionPitch, c.goalPitch);
    EXPECT_FLOAT_EQ(Module().m_fTransitionSpeed, static_cast<float>(c.goalTransition));
    // The yaw is compared when no facing was sent, because it must then equal the old 45. The
    // small tolerance allows for rounding in the handler's arithmetic.
    if ((c.flags & 1) == 0) {
        EXPECT_NEAR(Module().m_fTransitionYaw, 45.0f, 1e-3f);
    }
}

// A distance of 30 is cut to 20 and a pitch of 0.5 raised to 1. A facing of pi, half a turn, comes
// out as "yaw 90.000000", so the camera does not count its angle from the same direction as the
// message. A transition of 180 is the largest that is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraSet,
    ::testing::Values(
        CameraSetCase{"NothingSelectedKeepsTheCurrentView", 0, 0, 0, 0, 0, 10.0f, 30.0f, 0, {}},
        CameraSetCase{"FarAndFlatAreClamped",
                      6,
                      0,
                      30.0f,
                      0.5f,
                      0,
                      20.0f,
                      1.0f,
                      0,
                      {"dist 20.000000", "pitch 1.000000"}},
        CameraSetCase{"FacingInRadiansBecomesDegrees", 1, 3.1415927f, 0, 0, 0, 10.0f, 30.0f, 0, {"yaw 90.000000"}},
        CameraSetCase{"TransitionAbove180IsNone", 10, 0, 8.0f, 0, 181, 8.0f, 30.0f, 0, {"dist 8.000000"}},
        CameraSetCase{"NegativeTransitionIsNone", 10, 0, 8.0f, 0, -5, 8.0f, 30.0f, 0, {"dist 8.000000"}},
        CameraSetCase{"TransitionOf180MovesSlowly", 10, 0, 8.0f, 0, 180, 8.0f, 30.0f, 180, {}}),
    [](const ::testing::TestParamInfo<CameraSetCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ControlTest, CameraLocksHeightAndSavedViews)
{
    CQDClientOptions& r_options = *In().m_pOptions;
    CQDCCameraControl::CBehavior& r_behavior = *Camera().GetBehavior();
    r_options.m_bUnlockCamera = 0;
    r_options.m_nCameraMode = 2;
    // Unlocking the distance restores the range of the camera mode. In mode 2 with the option off,
    // both shared limits are 6, while the behaviour itself gets its own range of 5 to 20.
    EXPECT_EQ(Handle(16, 7, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[0], 6.0f);
    EXPECT_EQ(Limits()[1], 6.0f);
    EXPECT_EQ(r_behavior.m_fDistanceMin, 5.0f);
    EXPECT_EQ(r_behavior.m_fDistanceMax, 20.0f);
    EXPECT_EQ(Handle(16, 6, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[3], 62.0f);
    EXPECT_EQ(r_behavior.m_fPitchMax, 50.0f);
    // With the camera option on, the same unlock messages give wider shared limits: 89 instead of
    // 62 for the pitch, and 25 instead of 6 for the distance.
    r_options.m_bUnlockCamera = 1;
    EXPECT_EQ(Handle(16, 6, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[3], 89.0f);
    EXPECT_EQ(Handle(16, 7, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[1], 25.0f);
    // Locking freezes the current view, so the values are set first. Each lock then makes the
    // lower and upper limit equal to the present value, for instance 33 and 33 for the pitch.
    r_behavior.m_fPitch = 33.0f;
    r_behavior.m_fDistance = 12.0f;
    r_behavior.m_fFacing = 90.0f;
    for (uint8_t l_nMinor : {6, 7, 8}) {
        EXPECT_EQ(Handle(16, l_nMinor, [](CQDMessage& r) { r.WriteBool(1); }), 0);
    }
    EXPECT_EQ(r_behavior.m_fPitchMin, 33.0f);
    EXPECT_EQ(r_behavior.m_fPitchMax, 33.0f);
    EXPECT_EQ(r_behavior.m_fDistanceMax, 12.0f);
    EXPECT_EQ(r_behavior.m_fFacingMin, 90.0f);
    // The facing has a weight besides its limits. It goes to 1 with the lock and back to 0 with
    // the unlock, which also opens the range up to 360 again.
    EXPECT_EQ(r_behavior.m_fFacingLockWeight, 1.0f);
    EXPECT_EQ(Handle(16, 8, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(r_behavior.m_fFacingMax, 360.0f);
    EXPECT_EQ(r_behavior.m_fFacingLockWeight, 0.0f);

    // Height 0 is the module's own; any other, also below 0, is taken as sent.
    EXPECT_EQ(Handle(16, 5, [](CQDMessage& r) { r.WriteFloat(0.0f); }), 0);
    EXPECT_EQ(r_behavior.m_afOffset[2], Module().m_afDefaultCameraOffset[2]);
    EXPECT_EQ(Handle(16, 5, [](CQDMessage& r) { r.WriteFloat(-0.5f); }), 0);
    EXPECT_EQ(r_behavior.m_afOffset[2], -0.5f);

    // A saved view below 1 comes back as the mode's default.
    r_options.m_nCameraMode = 0;
    CLumBehaviorCameraFollow* l_pFollow = new CLumBehaviorCameraFollow(Module().GetEngineCamera(), nullptr);
    Module().GetEngineCamera()->SetAttachBehavior(l_pFollow);
    // The distance lies below 1 while pitch and yaw are ordinary, so just one of the three saved
    // values has to be replaced when the view comes back.
    l_pFollow->m_fDist = 0.5f;
    l_pFollow->m_fPitch = 40.0f;
    l_pFollow->m_fYaw = 10.0f;
    EXPECT_EQ(Handle(16, 3), 0);
    // The mode is changed between saving and restoring, so the 0 found afterwards must come from
    // the saved view. The old commands are cleared so that the three counted below belong to the
    // restore.
    r_options.m_nCameraMode = 1;
    Camera().m_aCommands.clear();
    EXPECT_EQ(Handle(16, 4), 0);
    EXPECT_EQ(r_options.m_nCameraMode, 0);
    ASSERT_EQ(Camera().m_aCommands.size(), 3u);
    // The saved 0.5 has become 20, the default distance of the mode, while the pitch of 40 is
    // given back as it was saved.
    EXPECT_STREQ(Camera().m_aCommands[1].CStr(), "dist 20.000000");
    EXPECT_STREQ(Camera().m_aCommands[2].CStr(), "pitch 40.000000");
    EXPECT_FLOAT_EQ(l_pFollow->m_fDist, 20.0f);
    EXPECT_FLOAT_EQ(l_pFollow->m_fYaw, 10.0f);
    EXPECT_EQ(Handle(16, 2, [](CQDMessage& r) { r.WriteByte(2); }), 0);
    EXPECT_EQ(r_options.m_nCameraMode, 2);

    // Without the module camera the locks change nothing.
    Module().DeleteCamera();
    EXPECT_EQ(Handle(16, 8, [](CQDMessage& r) { r.WriteBool(1); }), 0);
    EXPECT_EQ(r_behavior.m_fFacingLockWeight, 0.0f);
}

// ---- Custom tokens ----

TEST_F(ControlTest, CustomTokensAreSetInOrderAndKeptOnATruncatedList)
{
    EXPECT_EQ(Handle(50, 1, [](CQDMessage& r) {
                  r.WriteInt(12);
                  r.WriteString(CTavString("Ann"));
              }),
              1);
    EXPECT_EQ(Token(12), "Ann");
    // Token 12 already reads "Ann" and comes last in this list. It ends as "Cy", so a later value
    // replaces an earlier one, and token 13 before it is set as well.
    EXPECT_EQ(Handle(50, 2, [](CQDMessage& r) {
                  r.WriteDword(2);
                  r.WriteInt(13);
                  r.WriteString(CTavString("Bob"));
                  r.WriteInt(12);
                  r.WriteString(CTavString("Cy"));
              }),
              1);
    EXPECT_EQ(Token(12), "Cy");
    EXPECT_EQ(Token(13), "Bob");
    // The second token is cut short: the first stays set.
    EXPECT_EQ(Handle(50, 2, [](CQDMessage& r) {
                  r.WriteDword(2);
                  r.WriteInt(14);
                  r.WriteString(CTavString("Dee"));
                  r.WriteInt(15);
                  // The number stands where the second string should begin and is read as its
                  // length: 40 characters that are not there. The read overflows and the answer is
                  // 0, but token 14 was stored before that.
                  r.WriteDword(40);
              }),
              0);
    EXPECT_EQ(Token(14), "Dee");
    EXPECT_NE(NewLog().find("Client message OVERFLOW in CustomToken"), std::string::npos);
    // A count that the message cannot hold sets nothing.
    EXPECT_EQ(Handle(50, 2, [](CQDMessage& r) {
                  // One whole token follows this count, yet it is not set. The count is held
                  // against the bytes left before the first token is read, unlike the list above,
                  // whose count of 2 was believable.
                  r.WriteDword(0xffffffffu);
                  r.WriteInt(16);
                  r.WriteString(CTavString("Eve"));
              }),
              0);
    EXPECT_EQ(Token(16), "<UNRECOGNIZED TOKEN>");
    EXPECT_EQ(Handle(50, 3), 0);
}

// ---- The real server on the other side ----

// The server's messages as they leave for the player.
class CapturingMessage : public CQDSMessage {
public:
    // One entry per message in the order of sending, each with its own copy of the bytes including
    // the three of the header.
    std::vector<std::vector<uint8_t>> sent;

protected:
    bool SendBytesToPlayer(uint32_t, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The bytes are copied because they belong to the sender's buffer and may not outlast the
        // call. True tells the sender that the message went out, although no network is involved.
        sent.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

CTavLocString Loc(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Ids as they travel: the server's own with the top bit set.
constexpr uint32_t kWireBit = 0x80000000u;

// What the server's area writer wrote for the fixture's area: a 2 x 1 grid, two map notes, a pin,
// a sound and a static placeable, every setting a value of its own.
struct ServerArea {
    // The bytes as the server's writer gave them out, header places included, so a reader has to
    // skip the first three.
    std::vector<uint8_t> body;
    uint32_t id = 0;
    uint32_t noteId = 0;
    uint32_t soundId = 0;
    uint32_t boxId = 0;
};

// Feeds the client with what the server's own code writes. The messages are made once for the
// suite and kept in static members, because the server side must be gone before each test builds
// its client.
class ControlServerSenders : public ControlTest {
protected:
    // Made before the client's fixture, which installs the same process-wide pointers.
    static void SetUpTestSuite()
    {
        s_sent.clear();
        CapturingMessage l_message;
        MessageServer l_server(&l_message);
        l_server.Admit(1, "Ann", true, false, false);
        // The order of these calls is the order of the list that AreReadWhole expects, so a sender
        // added here needs its number and its answer added there. The dialog entry comes ahead of
        // its replies because the client fills the panel the entry opened.
        l_message.SendControlledObject(1, kHero);
        const float l_vPlace[3] = {1.0f, 2.0f, 3.0f};
        l_message.SendVisualEffectEvent(1, 12, QD_OBJECT_INVALID, QD_OBJECT_INVALID, 0, 0, l_vPlace, 0.0f);
        l_message.SendLoadBarStart(1);
        // The -1 travels as the step count and leaves the client's count as it is.
        l_message.SendLoadBarProgress(3, -1);
        l_message.SendLoadBarEnd(1, 5);
        l_message.SendCutsceneMode(1, 1, 0);
        l_message.SendFadeToBlack(1, 0.01f);
        l_message.SendFadeFromBlack(1, 0.01f);
        l_message.SendStopFade(1);
        l_message.SendBlackScreen(1);
        l_message.SendDialogEntry(1, kGuard, kGuard, kGuard, Loc("Halt!"), 0);
        CQDSDialogReplyList l_replies;
        l_replies.m_nPlayerId = 1;
        // One reply can be selected and the other is inactive, to match the two counts set below.
        // Both groups of the reply message are therefore filled.
        l_replies.m_lstReplies = {{Loc("Yes"), 0}, {Loc("No"), -1}};
        l_replies.m_nSelectable = 1;
        l_replies.m_nInactive = 1;
        l_replies.m_oidPartner = kGuard;
        l_replies.m_nCurrentEntry = 4;
        l_message.SendDialogReplies(l_replies);
        l_message.SendDialogLine(1, 0, 0, 4, kGuard, Loc("Yes"), 0);
        l_message.SendDialogEnd(1);
        l_message.SendCameraSet(1, 0xf, 1.0f, 12.0f, 30.0f, 0);
        l_message.SendCameraMode(1, 1);
        l_message.SendCameraStore(1);
        l_message.SendCameraRestore(1);
        l_message.SendCameraHeight(1, 2.0f);
        l_message.SendCameraLockPitch(1, 1);
        l_message.SendCameraLockDistance(1, 0);
        l_message.SendCameraLockFacing(1, 1);
        l_message.SendCustomToken(1, 12, CTavString("Ann"));
        // The messages are copied before the area is packed, so the list holds just the ones sent
        // above.
        s_sent = l_message.sent;
        s_area = PackArea(l_server);
    }

    // Builds one area on the server and returns the bytes of its description together with the ids
    // a test needs. Most values differ from each other and from their defaults, so two fields read
    // in the wrong order show up as a wrong number.
    static ServerArea PackArea(MessageServer& r_server)
    {
        ServerArea l_result;
        CQDSModule& r_module = r_server.Module();
        r_module.m_nYear = 1372;
        r_module.m_nMonth = 6;
        r_module.m_nDay = 15;
        r_module.m_nHour = 13;
        r_module.m_nDayPhase = 4;
        r_module.m_nTransitionTime = 1500;
        r_module.m_nDawnHour = 6;
        r_module.m_nDuskHour = 18;
        auto l_pArea = std::make_unique<CQDSArea>(QD_OBJECT_INVALID);
        CQDSArea& r_area = *l_pArea;
        // The area's id is kept as the server has it, and the client is expected to hold the same
        // number. The ids of the objects in the area get the top bit added instead.
        l_result.id = r_area.m_idSelf;
        r_area.m_cResRef = CResRef("field");
        r_area.m_lsName = Loc("Field");
        r_area.m_nFlags = 0x4;
        r_area.m_nMoonAmbientColor = 0x101010;
        r_area.m_nMoonDiffuseColor = 0x202020;
        r_area.m_nMoonFogColor = 0x303030;
        r_area.m_nMoonFogAmount = 7;
        r_area.m_bMoonShadows = 1;
        r_area.m_nSunAmbientColor = 0x404040;
        r_area.m_nSunDiffuseColor = 0x505050;
        r_area.m_nSunFogColor = 0x606060;
        r_area.m_nSunFogAmount = 9;
        r_area.m_bDayNightCycle = 1;
        r_area.m_bNoRest = 1;
        r_area.m_nShadowOpacity = 60;
        r_area.m_fFogClipDist = 45.5f;
        r_area.m_nEnvAudio = 12;
        CQDSAmbientSound& r_sound = *r_area.m_pAmbientSound;
        r_sound.m_bBattleMusicOn = 1;
        r_sound.m_nMusicDay = 21;
        r_sound.m_nAmbientSndNight = 25;
        r_sound.m_nAmbientSndDayVol = 80;
        r_area.m_nSkyBox = 3;
        r_area.m_nChanceLightning = 10;
        r_area.m_nWindPower = 2;
        r_area.m_nForcedWeather = CQDSArea::kWeatherSnow;
        r_area.m_nWidth = 2;
        r_area.m_nHeight = 1;
        // The grid is 2 x 1, so two tiles are needed. The first keeps its defaults and the second
        // gets the values, which shows whether the client puts the tiles in the right places.
        r_area.m_pTiles = new CQDSTile[2];
        r_area.m_pTiles[1].m_nTileId = 5;
        r_area.m_pTiles[1].m_nOrientation = 3;
        r_area.m_pTiles[1].m_nHeight = 1;
        r_area.m_pTiles[1].m_nMainLight2 = 6;
        r_area.m_pTiles[1].m_nSourceLight1 = 7;
        r_area.m_pTiles[1].m_nAnimLoop3 = 2;
        r_area.m_cTileset = CResRef("tts01");

        auto l_pNote = std::make_unique<CQDSWaypoint>();
        l_pNote->m_bHasMapNote = 1;
        l_pNote->m_bMapNoteEnabled = 1;
        l_pNote->m_sMapNote = Loc("Gate");
        l_pNote->m_vPosition[0] = 2.0f;
        l_result.noteId = kWireBit | l_pNote->m_idSelf;
        auto l_pSound = std::make_unique<CQDSSound>();
        l_pSound->m_nVolume = 90;
        l_pSound->m_fPitchVariation = 0.25f;
        l_pSound->m_nHours = 0xff00;
        l_pSound->m_bRandom = 1;
        l_pSound->m_vPosition[1] = 5.0f;
        l_pSound->m_lstSounds.Add(CResRef("birds"));
        l_pSound->m_lstSounds.Add(CResRef("wind"));
        l_result.soundId = kWireBit | l_pSound->m_idSelf;
        auto l_pBox = std::make_unique<CQDSPlaceable>();
        l_pBox->m_nAppearance = 4;
        // The static mark sends the box with the area itself, where the client is to find it in
        // its list of static placeables.
        l_pBox->m_bStatic = 1;
        l_pBox->m_vPosition[0] = 6.0f;
        l_pBox->m_vOrientation[1] = 1.0f;
        l_result.boxId = kWireBit | l_pBox->m_idSelf;
        // The area lists its contents by id, and the writer finds the objects through these ids.
        // The owning pointers above must therefore live until the area has been packed.
        for (uint32_t l_oidObject : {l_pNote->m_idSelf, l_pSound->m_idSelf, l_pBox->m_idSelf}) {
            r_area.m_aGameObjects.Add(l_oidObject);
        }

        // The player's creature keeps one map pin in this area.
        auto l_pHero = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        CQDSVarTable& r_vars = l_pHero->m_cLocalVariables;
        // Map pins are kept as local variables of the player's creature: a total, then one set of
        // variables per pin with its number in the name, counted from 1. The area variable ties
        // the pin to this area.
        r_vars.SetInt("QD_TOTAL_MAP_PINS", 1);
        r_vars.SetString("QD_MAP_PIN_NTRY_1", "Camp");
        r_vars.SetObject("QD_MAP_PIN_AREA_1", r_area.m_idSelf);
        r_vars.SetFloat("QD_MAP_PIN_XPOS_1", 4.0f);
        CQDSPlayer* l_pPlayer = r_server.App().GetClientObject(1, 1)->AsPlayer();
        // The player is tied to the hero for the time of the packing, since the writer gets the
        // player and must reach the pins on its creature.
        l_pPlayer->m_nGameObjectId = l_pHero->m_idSelf;

        CQDSMessage& r_message = r_server.Message();
        r_message.CreateWriteMessage(65536, 1);
        EXPECT_EQ(r_area.PackAreaIntoMessage(10, 20, 0, l_pPlayer), 1);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        EXPECT_EQ(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 1);
        if (l_pBytes != nullptr) {
            l_result.body.assign(l_pBytes, l_pBytes + l_nSize);
        }
        // The hero is destroyed when this function returns, so the player must not keep its id.
        l_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
        return l_result;
    }

    // The area body read by the client's area as the area message hands it over.
    int LoadServerArea()
    {
        const std::vector<uint8_t>& r_body = s_area.body;
        if (r_body.size() < 3) {
            // The answer -1 is neither the 1 of a good load nor the 0 of a refused one, so a test
            // can tell that the server's bytes were missing altogether.
            return -1;
        }
        // The area reads a body without a header, so reading starts three bytes in and the length
        // is cut by the same three.
        m_pMessage->SetReadMessage(r_body.data() + 3, static_cast<uint32_t>(r_body.size() - 3), -1);
        const int l_nResult = Area().LoadArea(*m_pMessage, &Camera(), nullptr);
        // Both flags describe the message being read, so they are saved before the message is
        // detached below.
        m_bOverflow = m_pMessage->IsReadOverflow();
        m_bUnderflow = m_pMessage->IsReadUnderflow();
        // The message gets no claim on the bytes it was lent, so the borrowed range is taken away
        // from it again once the area is loaded.
        m_pMessage->SetReadMessage(nullptr, 0, -1);
        return l_nResult;
    }

    static std::vector<std::vector<uint8_t>> s_sent;
    static ServerArea s_area;
    bool m_bOverflow = false;
    bool m_bUnderflow = false;
};

std::vector<std::vector<uint8_t>> ControlServerSenders::s_sent;
ServerArea ControlServerSenders::s_area;

TEST_F(ControlServerSenders, AreReadWhole)
{
    AddPlayer();
    AddCreature(kGuard);
    std::vector<std::string> l_seen;
    std::vector<int> l_results;
    // Each message is taken as a copy because its first byte is changed below; the static list has
    // to stay as the server wrote it for the other tests.
    for (std::vector<uint8_t> l_message : s_sent) {
        ASSERT_GE(l_message.size(), 3u);
        // The captured bytes do not have the mark the client's handler looks for, so it is filled
        // in. Major and minor are the server's own and are left alone.
        l_message[0] = 'P';
        l_seen.push_back(std::to_string(l_message[1]) + "." + std::to_string(l_message[2]));
        l_results.push_back(Handle(l_message));
        // The log is read after each message, so a read past the end or a rest left unread is
        // reported with the number of the message that caused it.
        const std::string l_sLog = NewLog();
        EXPECT_EQ(l_sLog.find("FLOW"), std::string::npos) << l_seen.back() << ": " << l_sLog;
    }
    EXPECT_EQ(l_seen, (std::vector<std::string>{"5.2",  "5.3",  "44.1", "44.2", "44.3", "51.1", "51.3",
                                                "51.4", "51.5", "51.6", "20.1", "20.2", "20.4", "20.5",
                                                "16.1", "16.2", "16.3", "16.4", "16.5", "16.6", "16.7",
                                                "16.8", "50.1"}));
    // The camera answers 0 whatever it did; every other message is handled.
    EXPECT_EQ(l_results, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Token(12), "Ann");
    EXPECT_EQ(m_pManager->GetLoadSaveRequest()->m_nStepsDone, 3);
    EXPECT_EQ(App().GetEndOfLoadCode(), 5);
    EXPECT_EQ(Area().m_aDummyIds.size(), 1u);
}

// Compares the client's area with the values set in PackArea. Fields the server was not given,
// such as the music delay of 5000, are expected with the server's defaults.
TEST_F(ControlServerSenders, AreaDescriptionIsReadFieldByField)
{
    ASSERT_EQ(LoadServerArea(), 1);
    EXPECT_FALSE(m_bOverflow);
    EXPECT_FALSE(m_bUnderflow);
    const CQDCArea& r_area = Area();
    EXPECT_EQ(r_area.m_idSelf, s_area.id);
    EXPECT_STREQ(r_area.m_cResRef.GetResRefStr().CStr(), "field");
    EXPECT_STREQ(r_area.m_sName.CStr(), "Field");
    // The entry position is not a setting of the area: 10 and 20 are the first arguments given to
    // the packing call.
    EXPECT_EQ(r_area.m_anEntryPosition[0], 10);
    EXPECT_EQ(r_area.m_anEntryPosition[1], 20);
    EXPECT_EQ(r_area.m_nFlags, 0x4u);
    EXPECT_EQ(r_area.m_nMoonAmbientColor, 0x101010u);
    EXPECT_EQ(r_area.m_nMoonDiffuseColor, 0x202020u);
    EXPECT_EQ(r_area.m_nMoonFogColor, 0x303030u);
    EXPECT_EQ(r_area.m_nMoonFogAmount, 7);
    EXPECT_EQ(r_area.m_bMoonShadows, 1);
    EXPECT_EQ(r_area.m_nSunAmbientColor, 0x404040u);
    EXPECT_EQ(r_area.m_nSunDiffuseColor, 0x505050u);
    EXPECT_EQ(r_area.m_nSunFogColor, 0x606060u);
    EXPECT_EQ(r_area.m_nSunFogAmount, 9);
    EXPECT_EQ(r_area.m_bSunShadows, 0);
    EXPECT_EQ(r_area.m_bDayNightCycle, 1);
    EXPECT_EQ(r_area.m_bIsNight, 0);
    EXPECT_EQ(r_area.m_bNoRest, 1);
    EXPECT_EQ(r_area.m_nShadowOpacity, 60);
    EXPECT_EQ(r_area.m_fFogClipDist, 45.5f);
    EXPECT_EQ(r_area.m_nEnvironmentAudio, 12);
    const CQDCAreaSoundSettings& r_sounds = r_area.m_soundSettings;
    EXPECT_EQ(r_sounds.m_bMusicOn, 1);
    EXPECT_EQ(r_sounds.m_bBattleMusicOn, 1);
    EXPECT_EQ(r_sounds.m_bAmbientOn, 1);
    EXPECT_EQ(r_sounds.m_nMusicDelay, 5000);
    EXPECT_EQ(r_sounds.m_nMusicDay, 21);
    EXPECT_EQ(r_sounds.m_nMusicNight, 3);
    EXPECT_EQ(r_sounds.m_nMusicBattle, 1);
    EXPECT_EQ(r_sounds.m_nAmbientDay, 1);
    EXPECT_EQ(r_sounds.m_nAmbientNight, 25);
    EXPECT_EQ(r_sounds.m_nAmbientDayVolume, 80);
    EXPECT_EQ(r_sounds.m_nAmbientNightVolume, 0);
    const CQDCAreaCalendar& r_calendar = r_area.m_calendar;
    EXPECT_EQ(r_calendar.m_nDayPhase, 4);
    EXPECT_EQ(r_calendar.m_nTransitionTime, 1500u);
    EXPECT_EQ(r_calendar.m_nHour, 13);
    EXPECT_EQ(r_calendar.m_nDay, 15);
    EXPECT_EQ(r_calendar.m_nMonth, 6);
    EXPECT_EQ(r_calendar.m_nYear, 1372u);
    EXPECT_EQ(r_calendar.m_nDawnHour, 6);
    EXPECT_EQ(r_calendar.m_nDuskHour, 18);
    EXPECT_EQ(r_area.m_nSkyBox, 3);
    EXPECT_EQ(r_area.m_nChanceLightning, 10);
    EXPECT_EQ(r_area.m_nWindPower, 2);
    EXPECT_EQ(r_area.m_nLoadedWeather, CQDSArea::kWeatherSnow);
    // The server forced snow, so the weather is expected to be on as well as to be of the right
    // kind.
    EXPECT_EQ(r_area.m_bWeatherOn, 1);
    EXPECT_STREQ(r_area.m_cTileset.GetResRefStr().CStr(), "tts01");

    ASSERT_EQ(r_area.m_nWidth, 2);
    ASSERT_EQ(r_area.m_nHeight, 1);
    CQDCTile* l_pBlank = Area().GetTile(0, 0);
    CQDCTile* l_pTile = Area().GetTile(1, 0);
    ASSERT_NE(l_pTile, nullptr);
    // The server sends each source light one less: its 0 arrives as light 1.
    EXPECT_EQ(l_pBlank->m_nSourceLight1, 1);
    EXPECT_EQ(l_pTile->m_nTileId, 5);
    EXPECT_EQ(l_pTile->m_nOrientation, 3);
    EXPECT_EQ(l_pTile->m_nHeight, 1);
    EXPECT_EQ(l_pTile->m_nMainLight1, 0);
    EXPECT_EQ(l_pTile->m_nMainLight2, 6);
    EXPECT_EQ(l_pTile->m_nSourceLight1, 8);
    EXPECT_EQ(l_pTile->m_nAnimLoop3, 2);

    ASSERT_EQ(r_area.m_aMapNotes.size(), 1u);
    EXPECT_EQ(r_area.m_aMapNotes[0].m_oidWaypoint, s_area.noteId);
    EXPECT_EQ(r_area.m_aMapNotes[0].m_afPosition[0], 2.0f);
    EXPECT_EQ(r_area.m_aMapNotes[0].m_bEnabled, 1);
    EXPECT_STREQ(r_area.m_aMapNotes[0].m_sText.CStr(), "Gate");
    // The pin comes from the hero's variables and keeps its number 1, while the note comes from a
    // waypoint and is known by the object's id.
    ASSERT_EQ(r_area.m_aMapPins.size(), 1u);
    EXPECT_EQ(r_area.m_aMapPins[0]->m_nNumber, 1);
    EXPECT_STREQ(r_area.m_aMapPins[0]->m_sText.CStr(), "Camp");
    EXPECT_EQ(r_area.m_aMapPins[0]->GetPosition().x, 4.0f);
    ASSERT_EQ(r_area.m_aSounds.size(), 1u);
    const CQDCAreaSound& r_sound = r_area.m_aSounds[0];
    EXPECT_EQ(r_sound.m_oidSound, s_area.soundId);
    EXPECT_EQ(r_sound.m_nVolume, 90);
    EXPECT_EQ(r_sound.m_fPitchVariation, 0.25f);
    EXPECT_EQ(r_sound.m_nHours, 0xff00u);
    EXPECT_EQ(r_sound.m_bRandom, 1);
    EXPECT_EQ(r_sound.m_afPosition[1], 5.0f);
    ASSERT_EQ(r_sound.m_aSounds.size(), 2u);
    EXPECT_STREQ(r_sound.m_aSounds[1].GetResRefStr().CStr(), "wind");
    // The one placeable is static, so it must not turn up among the light placeables too.
    EXPECT_TRUE(r_area.m_aLightPlaceables.empty());
    ASSERT_EQ(r_area.m_aStaticPlaceables.size(), 1u);
    EXPECT_EQ(r_area.m_aStaticPlaceables[0].m_oidPlaceable, s_area.boxId);
    EXPECT_EQ(r_area.m_aStaticPlaceables[0].m_nAppearance, 4);
    EXPECT_EQ(r_area.m_aStaticPlaceables[0].m_afPosition[0], 6.0f);
    EXPECT_EQ(r_area.m_aStaticPlaceables[0].m_afFacing[1], 1.0f);
}

// ---- Counts of the area description against the bytes left ----

// The counts of an area description written here; one of them wrong at a time.
struct AreaCounts {
    const char* name;
    // Each count is 1 unless a case changes it, so a whole description has one record of each kind
    // and a case spoils a single thing.
    int32_t width = 1;
    int32_t height = 1;
    int32_t notes = 1;
    int32_t pins = 1;
    uint16_t sounds = 1;
    uint16_t soundNames = 1;
    uint16_t lights = 1;
    uint16_t statics = 1;
    // Records written: the counts above, or none when a count says more than the message holds.
    bool records = true;
    int result = 0;
};

void PrintTo(const AreaCounts& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

// Writes an area description by hand with the counts of the case. It has to follow the order in
// which the client's area reads, and is the one way here to send counts that do not match the
// records.
std::vector<uint8_t> AreaBody(const AreaCounts& c)
{
    return ServerMessage(4, 1, [&](CQDMessage& r) {
        r.WriteObjectId(kArea);
        r.WriteResRef(CResRef("yard"));
        WriteText(r, "Yard");
        for (int i = 0; i < 4; ++i) {
            r.WriteInt(0);  // entry position and flags
        }
        // Two equal blocks follow each other, for the moon and the sun: three colours, a fog
        // amount and a shadow flag.
        for (int l_nSide = 0; l_nSide < 2; ++l_nSide) {
            for (int i = 0; i < 3; ++i) {
                r.WriteDword(0);
            }
            r.WriteByte(0);
            r.WriteBool(0);
        }
        r.WriteBool(0);
        r.WriteBool(0);
        r.WriteByte(0);
        r.WriteBool(0);
        r.WriteByte(0);
        r.WriteFloat(40.0f);
        r.WriteInt(0);
        for (int i = 0; i < 3; ++i) {
            r.WriteBool(1);
        }
        // The values 0 to 5 differ so that their order can be checked: the last one, 5, is the
        // ambient sound of the night in the whole case.
        for (int i = 0; i < 6; ++i) {
            r.WriteInt(i);
        }
        r.WriteByte(50);
        r.WriteByte(50);
        r.WriteByte(1);
        r.WriteDword(0);
        for (int i = 0; i < 3; ++i) {
            r.WriteByte(1);
        }
        r.WriteDword(1372);
        for (int i = 0; i < 6; ++i) {
            r.WriteByte(0);
        }
        r.WriteBool(0);
        r.WriteInt(c.width);
        r.WriteInt(c.height);
        r.WriteResRef(CResRef("tts01"));
        // Tiles are written for a grid of at most 32 on each side. A case with a negative side or
        // one of 33 sends its numbers and no tiles, which also keeps the loop from running on a
        // senseless product.
        const bool l_bTiles = c.records && c.width > 0 && c.height > 0 && c.width <= 32 && c.height <= 32;
        for (int i = 0; l_bTiles && i < c.width * c.height; ++i) {
            r.WriteInt(i);
            r.WriteInt(0);
            r.WriteInt(0);
            r.WriteWord(0x0c);
            r.WriteByte(1);
            r.WriteByte(2);
        }
        r.WriteInt(c.notes);
        for (int i = 0; c.records && i < c.notes; ++i) {
            r.WriteObjectId(0x80000200u);
            for (int j = 0; j < 3; ++j) {
                r.WriteFloat(1.0f);
            }
            r.WriteBool(1);
            WriteText(r, "Gate");
        }
        r.WriteInt(c.pins);
        for (int i = 0; c.records && i < c.pins; ++i) {
            r.WriteInt(i);
            r.WriteString(CTavString("Camp"));
            for (int j = 0; j < 3; ++j) {
                r.WriteFloat(2.0f);
            }
        }
        r.WriteWord(c.sounds);
        for (int i = 0; c.records && i < c.sounds; ++i) {
            r.WriteObjectId(0x80000300u);
            for (int j = 0; j < 3; ++j) {
                r.WriteBool(1);
            }
            for (int j = 0; j < 3; ++j) {
                r.WriteByte(5);
            }
            r.WriteFloat(0.5f);
            r.WriteDword(0xffffff);
            r.WriteByte(1);
            r.WriteDword(1000);
            r.WriteDword(100);
            r.WriteFloat(1.0f);
            r.WriteFloat(20.0f);
            for (int j = 0; j < 3; ++j) {
                r.WriteBool(0);
            }
            for (int j = 0; j < 5; ++j) {
                r.WriteFloat(3.0f);
            }
            r.WriteWord(c.soundNames);
            // A huge number of names is sent as a count without a single name behind it. The small
            // count of a good record has its names written.
            for (int j = 0; c.soundNames < 100 && j < c.soundNames; ++j) {
                r.WriteResRef(CResRef("birds"));
            }
        }
        // The two lists of placeables have the same form but for their length: a light has three
        // floats for its position, a static one has six, for position and facing.
        for (const bool l_bStatic : {false, true}) {
            const uint16_t l_nCount = l_bStatic ? c.statics : c.lights;
            r.WriteWord(l_nCount);
            for (int i = 0; c.records && i < l_nCount; ++i) {
                r.WriteObjectId(0x80000400u);
                r.WriteWord(2);
                for (int j = 0; j < (l_bStatic ? 6 : 3); ++j) {
                    r.WriteFloat(4.0f);
                }
            }
        }
    });
}

class AreaCountsTest : public ControlTest, public ::testing::WithParamInterface<AreaCounts> {};

// Loads the handmade body directly into the area. The good case proves that the layout written
// here is right to the last bit; otherwise the refusals in the other cases might have another
// cause than the count.
TEST_P(AreaCountsTest, CountsBeyondTheBytesLeftFailTheLoad)
{
    const AreaCounts& c = GetParam();
    const std::vector<uint8_t> l_body = AreaBody(c);
    m_pMessage->SetReadMessage(l_body.data() + 3, static_cast<uint32_t>(l_body.size() - 3), -1);
    EXPECT_EQ(Area().LoadArea(*m_pMessage, &Camera(), nullptr), c.result);
    if (c.result == 1) {
        EXPECT_FALSE(m_pMessage->IsReadOverflow());
        EXPECT_FALSE(m_pMessage->IsReadUnderflow());
        EXPECT_EQ(Area().m_nWidth * Area().m_nHeight, 1);
        EXPECT_EQ(Area().m_aMapNotes.size(), 1u);
        EXPECT_EQ(Area().m_aMapPins.size(), 1u);
        ASSERT_EQ(Area().m_aSounds.size(), 1u);
        EXPECT_EQ(Area().m_aSounds[0].m_aSounds.size(), 1u);
        EXPECT_EQ(Area().m_aLightPlaceables.size(), 1u);
        EXPECT_EQ(Area().m_aStaticPlaceables.size(), 1u);
        EXPECT_EQ(Area().m_soundSettings.m_nAmbientNight, 5);
        EXPECT_EQ(Area().m_calendar.m_nYear, 1372u);
    }
    // Checked for the refused loads as well: a wrong count must not have made the lists grow
    // beyond the one record that the body can hold.
    EXPECT_LE(Area().m_aMapNotes.size(), 1u);
    EXPECT_LE(Area().m_aSounds.size(), 1u);
    // The message still points into the local body, so it is detached before the vector goes away.
    m_pMessage->SetReadMessage(nullptr, 0, -1);
}

// Makes a case that is expected to fail: no records are written unless the change asks for them,
// and the result stays at its default of 0.
AreaCounts Counts(const char* a_pName, const std::function<void(AreaCounts&)>& a_change)
{
    AreaCounts l_counts;
    l_counts.name = a_pName;
    l_counts.records = false;
    a_change(l_counts);
    return l_counts;
}

// A 32 x 32 grid passes the size limit, but its 1024 tiles of 16 bytes each need 16384 bytes that
// are not there. The note count 0x10000000 is chosen with equal care: times 16 bytes, a 32-bit
// product would come to 0 and look harmless.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaCountsTest,
    ::testing::Values(AreaCounts{"Whole", 1, 1, 1, 1, 1, 1, 1, 1, true, 1},
                      Counts("GridWiderThan32", [](AreaCounts& c) { c.width = 33; }),
                      Counts("NegativeHeight", [](AreaCounts& c) { c.height = -1; }),
                      Counts("TilesBeyondTheMessage", [](AreaCounts& c) { c.width = c.height = 32; }),
                      Counts("NegativeNoteCount", [](AreaCounts& c) { c.notes = -1; }),
                      Counts("NotesBeyondTheMessage", [](AreaCounts& c) { c.notes = 0x10000000; }),
                      Counts("PinsBeyondTheMessage", [](AreaCounts& c) { c.pins = 0x7fffffff; }),
                      Counts("SoundsBeyondTheMessage", [](AreaCounts& c) { c.sounds = 0xffff; }),
                      Counts("SoundNamesBeyondTheMessage",
                             [](AreaCounts& c) {
                                 // The records are written here because the count of names sits
                                 // inside a sound record, and the reader has to get through the
                                 // tiles, notes and pins to reach it.
                                 c.records = true;
                                 c.soundNames = 0xffff;
                             }),
                      Counts("StaticPlaceablesBeyondTheMessage",
                             [](AreaCounts& c) {
                                 // The other lists are emptied so that the reader passes them
                                 // without needing records and arrives at the last count of the
                                 // message, the one that is wrong.
                                 c.width = c.height = c.notes = c.pins = c.sounds = c.lights = 0;
                                 c.statics = 0xffff;
                             })),
    [](const ::testing::TestParamInfo<AreaCounts>& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace qdv::test::control

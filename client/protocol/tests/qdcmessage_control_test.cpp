// The controlled creature, effects and floating texts of the game object update, the load bar, the
// cutscene, the dialog, the camera and the custom tokens, and the whole area description: each
// against the server's own senders where it has them, else against bytes written here.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/panelloadscreen.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamegeometry/qdstile.h"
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
#include "testsupport/messageserver.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test::control {
namespace {

using Writer = std::function<void(CQDMessage&)>;

constexpr uint32_t kInvalid = 0x7f000000u;
constexpr uint32_t kHero = 0x80000001u;
constexpr uint32_t kGuard = 0x80000002u;
constexpr uint32_t kMerchant = 0x80000003u;
constexpr uint32_t kArea = 0x80000100u;

std::vector<uint8_t> ServerMessage(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    if (a_write) {
        a_write(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_message[0] = 'P';
    l_message[1] = a_nMajor;
    l_message[2] = a_nMinor;
    return l_message;
}

void WriteText(CQDMessage& r_message, const char* a_pText)
{
    r_message.WriteBool(0);
    r_message.WriteString(CTavString(a_pText));
}

// A client with its module, area, camera, in-game GUI, options and AI list, and a talk table with
// the dialog's stand-in texts.
class ControlTest : public ::testing::Test {
protected:
    ControlTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        EXPECT_TRUE(m_install.WriteFile(
            "dialog.tlk", BuildNumberedTalkTable(2000, {{1741, "Continue"}, {1742, "End"}, {1500, "Ouch <CUSTOM7>"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pOptions = new CQDClientOptions();
        In().m_pAIList = new CQDClientAIList(&In());
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->SetReady(1);
        CQDCModule* l_pModule = App().CreateModule();
        l_pModule->SetCurrentArea(new CQDCArea());
        l_pModule->GetCurrentArea()->m_oidSelf = kArea;
        l_pModule->m_bHasCamera = 1;
    }
    ~ControlTest() override
    {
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
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    static CQDClientApp& App() { return *GetQDClientApp(); }
    static CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }
    CQDCModule& Module() { return *App().GetModule(); }
    CQDCArea& Area() { return *Module().GetCurrentArea(); }
    CQDGuiInGame& Gui() { return *In().m_pGuiInGame; }
    CQDCCameraControl& Camera() { return *Module().GetCamera(); }
    float* Limits() { return In().m_afSharedCameraLimits; }

    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    int Handle(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write = nullptr)
    {
        return Handle(ServerMessage(a_nMajor, a_nMinor, a_write));
    }
    CQDCCreature* AddCreature(uint32_t a_oidCreature)
    {
        m_creatures.push_back(std::make_unique<CQDCCreature>(a_oidCreature));
        EXPECT_EQ(App().AddClientObject(m_creatures.back().get()), 0);
        return m_creatures.back().get();
    }
    CQDCCreature* AddPlayer()
    {
        CQDCCreature* l_pHero = AddCreature(kHero);
        App().SetPlayerCreatureId(kHero);
        return l_pHero;
    }
    std::string Log()
    {
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // The log lines written since the last call.
    std::string NewLog()
    {
        const std::string l_sLog = Log();
        const std::string l_sNew = l_sLog.substr(std::min(m_nLogSeen, l_sLog.size()));
        m_nLogSeen = l_sLog.size();
        return l_sNew;
    }
    static std::string Token(int32_t a_nNumber)
    {
        CTavString l_sText;
        l_sText.Format("<CUSTOM%d>", a_nNumber);
        g_pTlkTable->ParseStringTokens(l_sText);
        return l_sText.CStr();
    }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::vector<std::unique_ptr<CQDCCreature>> m_creatures;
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
    l_pHero->ApplyVisualEffect(CQDCMessage::kControlledCreatureEffect, kInvalid, 0);
    CQDCCreature* l_pFamiliar = AddCreature(kGuard);
    l_pFamiliar->m_pStats->m_nCurrentHitPoints = 4;
    l_pFamiliar->m_pStats->m_nTemporaryHitPoints = 2;
    l_pFamiliar->m_pStats->m_nMaxHitPoints = 0;
    l_pFamiliar->m_cPortrait = CResRef("po_cat");
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(1, kHero));

    EXPECT_EQ(Handle(l_control(kGuard)), 1);
    EXPECT_EQ(App().GetPlayerCreatureId(), kGuard);
    EXPECT_EQ(In().m_aPlayerList[0]->m_nCreatureId, kGuard);
    EXPECT_EQ(l_pHero->HasVisualEffect(CQDCMessage::kControlledCreatureEffect), 0);
    EXPECT_EQ(l_pFamiliar->HasVisualEffect(CQDCMessage::kControlledCreatureEffect), 1);
    EXPECT_EQ(l_pFamiliar->m_bRebuildPending, 1);
    EXPECT_EQ(l_pFamiliar->m_bCameraPending, 1);
    EXPECT_STREQ(Gui().GetPartyBar()->m_cPlayerPortrait.GetResRefStr().CStr(), "po_cat");
    EXPECT_EQ(Gui().GetPartyBar()->m_nPlayerHitPoints, 6);
    EXPECT_EQ(Gui().GetPartyBar()->m_nPlayerMaxHitPoints, 1);
    EXPECT_EQ(Module().m_oidCameraTarget, kGuard);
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
    Module().SetCurrentArea(nullptr);
    EXPECT_EQ(Handle(l_control(kGuard)), 0);
}

struct EffectCase {
    const char* name;
    uint32_t source;
    uint16_t effect;
    bool withTarget;
    bool withDuration;
    int result;
    // Stand-ins made, and the fade each was given.
    size_t dummies;
    uint32_t fadeMs;
};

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
        if (c.withDuration) {
            r.WriteFloat(2.5f);
        }
    });
    EXPECT_EQ(Handle(l_message), c.result);
    EXPECT_EQ(NewLog().find("FLOW"), std::string::npos);
    ASSERT_EQ(Area().m_aDummyIds.size(), c.dummies);
    for (uint32_t l_oidDummy : Area().m_aDummyIds) {
        CQDCCreature* l_pDummy = App().GetClientCreature(l_oidDummy);
        ASSERT_NE(l_pDummy, nullptr);
        EXPECT_STREQ(l_pDummy->m_cModel.GetResRefStr().CStr(), "c_dummy");
        EXPECT_EQ(l_pDummy->m_nAppearanceType, 201);
        EXPECT_EQ(l_pDummy->m_nFadeState, 0);
        EXPECT_EQ(l_pDummy->m_bFadeTimed, 1);
        EXPECT_EQ(l_pDummy->m_nFadeTime, c.fadeMs);
        EXPECT_EQ(l_pDummy->m_bDestroyed, 1);
        EXPECT_EQ(In().m_pAIList->m_aObjects.back() == l_oidDummy || In().m_pAIList->m_aObjects.front() == l_oidDummy,
                  true);
    }
    if (c.result == 1) {
        CQDCObject* l_pSource = c.source == kGuard ? l_pGuard : App().GetClientCreature(Area().m_aDummyIds.back());
        ASSERT_NE(l_pSource, nullptr);
        ASSERT_EQ(l_pSource->m_aVisualEffects.size(), 1u);
        EXPECT_EQ(l_pSource->m_aVisualEffects[0].m_nVisualEffect, c.effect);
        if (c.withTarget) {
            EXPECT_EQ(l_pSource->m_aVisualEffects[0].m_oidOtherEnd, Area().m_aDummyIds.front());
        }
    }
    // The stand-ins go with the area's content.
    const std::vector<uint32_t> l_dummies = Area().m_aDummyIds;
    Area().UnloadArea();
    for (uint32_t l_oidDummy : l_dummies) {
        EXPECT_EQ(App().GetGameObject(l_oidDummy), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectUpdate,
    ::testing::Values(EffectCase{"OneEndedOnAnObject", kGuard, 12, false, false, 1, 0, 0},
                      EffectCase{"OneEndedAtAPlaceFadesOverTenSeconds", kInvalid, 12, false, false, 1, 1, 10000},
                      EffectCase{"OneEndedOnAnUnknownObject", 0x80000999u, 12, false, false, 0, 0, 0},
                      EffectCase{"BeamFromAnObjectReadsNoDuration", kGuard, 999, true, false, 1, 1, 6000},
                      EffectCase{"BeamFromAPlaceReadsItsDuration", kInvalid, 999, true, true, 1, 2, 2500}),
    [](const ::testing::TestParamInfo<EffectCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ControlTest, FloatingTextIsTheTalkTableTextInWhite)
{
    CQDCCreature* l_pGuard = AddCreature(kGuard);
    g_pTlkTable->PutCustomToken(7, CTavString("twice"));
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
    EXPECT_EQ(Handle(l_float(0x80000999u)), 0);
    EXPECT_EQ(Handle(5, 5, [](CQDMessage& r) { r.WriteObjectId(kGuard); }), 0);
}

// ---- Load bar and cutscene ----

TEST_F(ControlTest, LoadBarKeepsTheRecordOfALoadOnAnotherMachine)
{
    CQDLoadSaveRequest& r_record = *m_pManager->GetLoadSaveRequest();
    EXPECT_EQ(Handle(44, 1, [](CQDMessage& r) { r.WriteDword(1); }), 1);
    EXPECT_EQ(r_record.m_bPending, 1);
    EXPECT_EQ(r_record.m_nKind, 1);
    EXPECT_EQ(r_record.m_bStarted, 1);
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) {
                  r.WriteDword(2);
                  r.WriteDword(9);
              }),
              1);
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) {
                  r.WriteDword(5);
                  r.WriteDword(0xffffffffu);
              }),
              1);
    EXPECT_EQ(r_record.m_nStepsDone, 5);
    EXPECT_EQ(r_record.m_nStepCount, 9);
    EXPECT_EQ(Handle(44, 3, [](CQDMessage& r) {
                  r.WriteDword(1);
                  r.WriteDword(6, 4);
              }),
              1);
    EXPECT_EQ(App().GetEndOfLoadCode(), 6);
    EXPECT_EQ(r_record.m_bFinished, 1);
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) { r.WriteDword(2); }), 0);
    EXPECT_EQ(Handle(44, 4), 0);
}

TEST_F(ControlTest, ASaveUnderALoadScreenKeepsTheScreenOpenUntilItEnds)
{
    CPanelLoadScreen* l_pScreen = App().ShowLoadScreen(2, CTavString("load_pic"), 1);
    ASSERT_NE(l_pScreen, nullptr);
    CQDLoadSaveRequest& r_record = *m_pManager->GetLoadSaveRequest();
    EXPECT_EQ(Handle(44, 1, [](CQDMessage& r) { r.WriteDword(2); }), 1);
    EXPECT_EQ(l_pScreen->m_bClosesWhenFaded, 0);
    EXPECT_EQ(In().m_bSaveUnderLoad, 1);
    EXPECT_EQ(r_record.m_bStarted, 0);
    EXPECT_EQ(Handle(44, 2, [](CQDMessage& r) {
                  r.WriteDword(3);
                  r.WriteDword(4);
              }),
              1);
    EXPECT_EQ(r_record.m_nStepsDone, 0);
    l_pScreen->m_fade.Start(0.0f, 1.0f, 0.5f);
    l_pScreen->m_fade.Advance(2.0f);
    EXPECT_EQ(Handle(44, 3, [](CQDMessage& r) {
                  r.WriteDword(2);
                  r.WriteDword(3, 4);
              }),
              1);
    EXPECT_EQ(In().m_bSaveUnderLoad, 0);
    EXPECT_EQ(l_pScreen->m_bClosesWhenFaded, 1);
    EXPECT_NEAR(l_pScreen->m_fade.m_fDuration - l_pScreen->m_fade.m_fElapsed, 0.00001f, 1e-6f);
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
    for (const SpeedCase& c : {SpeedCase{0.003f, 3.0f}, SpeedCase{0.005f, 2.0f}, SpeedCase{0.01f, 1.5f},
                               SpeedCase{0.017f, 1.0f}, SpeedCase{0.25f, 0.5f}, SpeedCase{0.02f, 1.0f}}) {
        EXPECT_EQ(Handle(51, 4, [&](CQDMessage& r) { r.WriteFloat(c.speed); }), 1);
        EXPECT_EQ(Gui().GetScreenFade()->m_fTarget, 1.0f);
        EXPECT_EQ(Gui().GetScreenFade()->m_fTimeLeft, c.seconds) << c.speed;
    }
    EXPECT_EQ(Handle(51, 3, [](CQDMessage& r) { r.WriteFloat(0.003f); }), 1);
    EXPECT_EQ(Gui().GetScreenFade()->m_fTarget, 0.0f);
    EXPECT_EQ(Handle(51, 5), 1);
    EXPECT_EQ(Gui().GetScreenFade()->m_bOpen, 0);
    EXPECT_EQ(Gui().GetScreenFade()->m_fTimeLeft, -1.0f);
    EXPECT_EQ(Handle(51, 6), 1);
    EXPECT_EQ(Gui().GetScreenFade()->m_fBlackness, 1.0f);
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
    In().m_pGuiInGame = nullptr;
    EXPECT_EQ(Handle(51, 4, [](CQDMessage& r) { r.WriteFloat(0.25f); }), 1);
}

// ---- Dialog ----

std::vector<uint8_t> DialogLine(uint32_t a_oidPartner, const char* a_pLine)
{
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
    EXPECT_EQ(Handle(DialogLine(kGuard, "Again.")), 1);
    ASSERT_NE(Gui().GetDialogPanel(), nullptr);
    EXPECT_STREQ(Gui().GetDialogPanel()->m_sLine.CStr(), "Again.");
    EXPECT_EQ(App().GetDialogValue(), kGuard);
    EXPECT_EQ(l_pGuard->m_aVisualEffects.size(), 1u);
    EXPECT_EQ(l_pGuard->m_oidConversationPartner, kHero);
    EXPECT_EQ(l_pGuard->m_bTalkedTo, 1);
    EXPECT_EQ(l_pHero->m_oidConversationPartner, kGuard);
    EXPECT_EQ(l_pHero->m_bTalkedTo, 0);

    // A new partner without an end in between takes the marks over.
    EXPECT_EQ(Handle(DialogLine(kMerchant, "Wares!")), 1);
    EXPECT_EQ(l_pGuard->m_oidConversationPartner, kInvalid);
    EXPECT_EQ(l_pGuard->m_bTalkedTo, 0);
    EXPECT_EQ(l_pMerchant->m_bTalkedTo, 1);
    EXPECT_EQ(l_pMerchant->HasVisualEffect(294), 1);
    EXPECT_EQ(App().GetDialogValue(), kMerchant);

    EXPECT_EQ(Handle(20, 5), 1);
    EXPECT_EQ(Gui().GetDialogPanel(), nullptr);
    EXPECT_EQ(l_pMerchant->m_bTalkedTo, 0);
    EXPECT_EQ(l_pHero->m_oidConversationPartner, kInvalid);
    EXPECT_EQ(App().GetDialogValue(), kInvalid);
    EXPECT_EQ(Module().m_nDialogCameraMode, 2);
    // A line cut short shows nothing.
    EXPECT_EQ(Handle(20, 1, [](CQDMessage& r) { r.WriteObjectId(kGuard); }), 0);
    EXPECT_EQ(Gui().GetDialogPanel(), nullptr);
    EXPECT_EQ(Handle(20, 3), 0);
}

TEST_F(ControlTest, DialogRepliesTakeStandInTextsAndTheCamera)
{
    AddPlayer();
    AddCreature(kGuard);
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
    EXPECT_EQ(Handle(l_replies(1, 2, 1, 1)), 1);
    CQDDialogPanel* l_pPanel = Gui().GetDialogPanel();
    ASSERT_NE(l_pPanel, nullptr);
    ASSERT_EQ(l_pPanel->m_aReplies.size(), 3u);
    EXPECT_STREQ(l_pPanel->m_aReplies[0].CStr(), "End");
    EXPECT_EQ(l_pPanel->m_aReplyIds[2], 102u);
    EXPECT_EQ(l_pPanel->m_nSecondCount, 2u);
    EXPECT_EQ(l_pPanel->m_nConversation, 77u);
    // Reply 2 stands after the first count: its tokens go with the first token flag.
    EXPECT_EQ(m_pMessage->m_abTokenFlags[0], 1);
    EXPECT_EQ(Module().m_nDialogCameraMode, 0);
    EXPECT_EQ(Handle(l_replies(2, 1, 0, 0)), 1);
    EXPECT_STREQ(l_pPanel->m_aReplies[0].CStr(), "Continue");
    EXPECT_EQ(m_pMessage->m_abTokenFlags[0], 0);
    EXPECT_EQ(Module().m_nDialogCameraMode, 1);
    EXPECT_EQ(Module().m_oidDialogCameraTarget, kGuard);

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
                  r.WriteDword(0x40000000u);
                  r.WriteDword(0x40000000u);
              })),
              0);
    EXPECT_EQ(l_pPanel->m_aReplies.size(), 3u);
}

// ---- Camera ----

struct CameraSetCase {
    const char* name;
    uint8_t flags;
    float facing;
    float distance;
    float pitch;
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

TEST_P(CameraSet, ClampsToTheLimitsAndMovesAtOnceWithoutATransition)
{
    const CameraSetCase& c = GetParam();
    Camera().m_fDistance = 10.0f;
    Camera().m_fPitch = 30.0f;
    Camera().m_fYaw = 45.0f;
    EXPECT_EQ(Handle(16, 1, [&](CQDMessage& r) {
                  r.WriteByte(c.flags);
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
    EXPECT_EQ(l_commands, c.commands);
    EXPECT_EQ(Module().m_nCameraGoals, 1);
    EXPECT_FLOAT_EQ(Module().m_cameraGoal.m_fDistance, c.goalDistance);
    EXPECT_FLOAT_EQ(Module().m_cameraGoal.m_fPitch, c.goalPitch);
    EXPECT_EQ(Module().m_cameraGoal.m_nTransition, c.goalTransition);
    if ((c.flags & 1) == 0) {
        EXPECT_NEAR(Module().m_cameraGoal.m_fFacing, 45.0f, 1e-3f);
    }
}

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
    EXPECT_EQ(Handle(16, 7, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[0], 6.0f);
    EXPECT_EQ(Limits()[1], 6.0f);
    EXPECT_EQ(r_behavior.m_fDistanceMin, 5.0f);
    EXPECT_EQ(r_behavior.m_fDistanceMax, 20.0f);
    EXPECT_EQ(Handle(16, 6, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[3], 62.0f);
    EXPECT_EQ(r_behavior.m_fPitchMax, 50.0f);
    r_options.m_bUnlockCamera = 1;
    EXPECT_EQ(Handle(16, 6, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[3], 89.0f);
    EXPECT_EQ(Handle(16, 7, [](CQDMessage& r) { r.WriteBool(0); }), 0);
    EXPECT_EQ(Limits()[1], 25.0f);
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
    Camera().m_fDistance = 0.5f;
    Camera().m_fPitch = 40.0f;
    Camera().m_fYaw = 10.0f;
    EXPECT_EQ(Handle(16, 3), 0);
    r_options.m_nCameraMode = 1;
    Camera().m_aCommands.clear();
    EXPECT_EQ(Handle(16, 4), 0);
    EXPECT_EQ(r_options.m_nCameraMode, 0);
    ASSERT_EQ(Camera().m_aCommands.size(), 3u);
    EXPECT_STREQ(Camera().m_aCommands[1].CStr(), "dist 20.000000");
    EXPECT_STREQ(Camera().m_aCommands[2].CStr(), "pitch 40.000000");
    EXPECT_EQ(Handle(16, 2, [](CQDMessage& r) { r.WriteByte(2); }), 0);
    EXPECT_EQ(r_options.m_nCameraMode, 2);

    // Without the module camera the locks change nothing.
    Module().m_bHasCamera = 0;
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
                  r.WriteDword(40);
              }),
              0);
    EXPECT_EQ(Token(14), "Dee");
    EXPECT_NE(NewLog().find("Client message OVERFLOW in CustomToken"), std::string::npos);
    // A count that the message cannot hold sets nothing.
    EXPECT_EQ(Handle(50, 2, [](CQDMessage& r) {
                  r.WriteDword(0xffffffffu);
                  r.WriteInt(16);
                  r.WriteString(CTavString("Eve"));
              }),
              0);
    EXPECT_EQ(Token(16), "<UNRECOGNIZED TOKEN>");
    EXPECT_EQ(Handle(50, 3), 0);
}

}  // namespace
}  // namespace qdv::test::control

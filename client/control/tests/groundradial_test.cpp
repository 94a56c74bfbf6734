// The ground radial menu on the offscreen engine: its entries for a player and a game master, the
// walk or run to the menu point, the game master's jumps with the jump-all prompt, and the spell
// and special-ability rings aimed at the point. Captions come from a numbered talk table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientvisuals/groundradial.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "controlfixture.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "net/networklayer.h"
#include "tavbase/tlktable.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace groundradial_test {

using Bytes = std::vector<uint8_t>;

// The id that stands for no object. It marks a creature without a master, a missing player
// creature and a spell target that is a point on the ground.
constexpr uint32_t kNoObject = 0x7f000000u;
constexpr uint32_t kMaster = 0x80000050u;

// What a player can see of one filled menu entry, reduced to values that compare and print easily.
struct Shot {
    int32_t m_nEntry;
    std::string m_sIcon;
    std::string m_sCaption;
    bool m_bSubmenu;
    // Compares the fields one by one, which lets whole menus be checked as vectors.
    bool operator==(const Shot&) const = default;
};
void PrintTo(const Shot& a_shot, std::ostream* a_pOut)
{
    *a_pOut << "{" << a_shot.m_nEntry << " " << a_shot.m_sIcon << " " << a_shot.m_sCaption
            << (a_shot.m_bSubmenu ? " sub" : "") << "}";
}

// Lists the filled entries in slot order. A null menu gives an empty list, so a caller then sees a
// plain mismatch.
std::vector<Shot> Snapshot(const CPanelRadialMenu* a_pMenu)
{
    std::vector<Shot> l_shots;
    for (int32_t i = 0; a_pMenu != nullptr && i < CPanelRadialMenu::kEntries; ++i) {
        CGuiIcon* l_pIcon = a_pMenu->GetIcon(i);
        CPanelTextBubble* l_pCaption = a_pMenu->GetCaption(i);
        // A slot counts as empty only when both parts are missing. An entry with an icon but no
        // caption is kept, with an empty text, so that the mismatch shows.
        if (l_pIcon == nullptr && l_pCaption == nullptr) {
            continue;
        }
        // The entry opens a ring if a builder waits to create one or if the submenu already
        // exists; checking one of the two would miss the other state.
        l_shots.push_back(Shot{i, l_pIcon != nullptr ? l_pIcon->GetIconResRef().GetResRefStr().CStr() : "",
                               l_pCaption != nullptr && l_pCaption->GetTextObject() != nullptr
                                   ? l_pCaption->GetTextObject()->GetLineText(0)
                                   : "",
                               a_pMenu->m_aBuilders[i].IsSet() || a_pMenu->GetSubmenu(i) != nullptr});
    }
    return l_shots;
}

// The captions are talk table numbers: the numbered table answers text 557 with "#557", so the
// test checks which text was asked for and not its wording.
const Shot kCast{1, "ir_cast", "#557", true};
const Shot kMoveTo{2, "ir_moveto", "#1393", false};
const Shot kJumpAll{4, "dm_jumpall", "#6684", false};
const Shot kAbilities{6, "ir_xability", "#949", true};
const Shot kJump{7, "dm_jump", "#6683", false};

// 'p', major, minor, the length, the payload and the empty bit area.
Bytes Message(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_payload)
{
    // The length counts the 7 header bytes and the payload but not the closing byte. A jump's 16
    // payload bytes give 23.
    const uint32_t l_nLength = static_cast<uint32_t>(7 + a_payload.size());
    // Just the lowest length byte is filled in, which is right for payloads of up to 248 bytes.
    Bytes l_bytes = {'p', a_nMajor, a_nMinor, static_cast<uint8_t>(l_nLength), 0, 0, 0};
    l_bytes.insert(l_bytes.end(), a_payload.begin(), a_payload.end());
    l_bytes.push_back(0x60);
    return l_bytes;
}
// Appends the value with its lowest byte first: 0x80000050 becomes 50 00 00 80.
void Append(Bytes& r_bytes, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
    }
}
void AppendFloat(Bytes& r_bytes, float a_fValue)
{
    uint32_t l_nBits = 0;
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    Append(r_bytes, l_nBits);
}
// A single jump and the jump of all carry the same 16 bytes, the area's id and three floats; they
// differ in the message's minor number, 80 against 131.
Bytes JumpPayload(uint32_t a_oidArea, float a_fX, float a_fY, float a_fZ)
{
    Bytes l_payload;
    Append(l_payload, a_oidArea);
    AppendFloat(l_payload, a_fX);
    AppendFloat(l_payload, a_fY);
    AppendFloat(l_payload, a_fZ);
    return l_payload;
}

// Built once and kept for the whole run, since every test's SetUp writes the same table. 7000
// texts reach past 6684, the highest number the menu uses.
const std::string& TalkTableBytes()
{
    static const std::string s_bytes = BuildNumberedTalkTable(7000);
    return s_bytes;
}

// Builds a client that can really open the menu: panel models and a talk table on a temporary
// install, a GUI, a module with a current area, and a small set of rules. Tests open the menu
// through the tile, choose by key and read the recorded messages.
class GroundRadialTest : public ControlTest {
protected:
    void SetUp() override
    {
        // Checked before anything else, because the models and the talk table below are written
        // into this environment.
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        std::vector<GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
        for (int i = 0; i < 8; ++i) {
            // The menu has eight entries, and the model gets a hook and a submenu node for each,
            // named by the entry's number.
            l_nodes.push_back({std::to_string(i) + "hook", 0, 0, 0});
            l_nodes.push_back({std::to_string(i) + "submenu", 0, 0, 0});
        }
        WriteModel("GUI_RA_MENU", l_nodes);
        WriteModel("GUI_RA_CIRCLE56", {{"root", 0, 0, 0}, {"circle", 0, 0, 0}});
        WriteModel("GUI_ICON_1X1L", {{"icon", 0, 32, 0}});
        // The base fixture's client has its GUI manager set here; the models are already on disk
        // when the first panel is opened.
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        Gui().OnScreenResize(640, 480);
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", TalkTableBytes()));
        // The aliases must be loaded before the table is opened, since its name starts with the
        // alias HD0.
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // The captions are looked up through this global. It points at a member of the fixture, so
        // TearDown must clear it.
        g_pTlkTable = &m_talk;
        In().m_pNetworkLayer = &m_layer;
        In().m_pModule = new CQDCModule();
        auto* l_pArea = new CQDCArea();
        l_pArea->m_idSelf = kArea;
        In().m_pModule->SetCurrentArea(l_pArea);
        BuildRules();
    }
    void TearDown() override
    {
        // Panels that are still open are closed while the GUI manager exists; the next line
        // destroys it.
        Gui().CancelTopPanels();
        GetClientProgram().m_pGuiMan.reset();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        In().m_pNetworkLayer = nullptr;
        g_pTlkTable = nullptr;
        // The global is cleared before the rules are freed, so it does not point at deleted rules
        // even for a moment.
        g_pRules = nullptr;
        m_pRules.reset();
        ControlTest::TearDown();
    }
    void WriteModel(const std::string& a_sName, std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, 32, 32, {200, 200, 200}, {});
        // The flat panel model supplies a complete base of 32 by 32, and its nodes are then
        // replaced by the ones the menu code looks up by name.
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // The least rules the spell rings read: a few spells and classes, no feats.
    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        // The global is a plain pointer; the fixture's unique_ptr owns the rules.
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = 4;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(4);
        for (int32_t i = 0; i < 4; ++i) {
            // Name and icon both follow from the index, so a ring entry betrays its spell: spell 2
            // has the icon "is_2" and the name number 102.
            l_pSpells->m_pSpells[i].m_nName = 100 + i;
            l_pSpells->m_pSpells[i].m_cIcon = CResRef(("is_" + std::to_string(i)).c_str());
            l_pSpells->m_pSpells[i].m_nTargetType = 0x7f;
            // Zero would be a valid spell index, so -1 is needed to say that the spell belongs to
            // no master spell.
            l_pSpells->m_pSpells[i].m_nMasterSpell = -1;
            std::memset(l_pSpells->m_pSpells[i].m_lstSpellLevel, 255, sizeof(l_pSpells->m_pSpells[i].m_lstSpellLevel));
        }
        m_pRules->m_pSpellArray = std::move(l_pSpells);
        m_pRules->m_nNumClasses = 12;
        // Twelve classes make the creature's class 4, set below, a valid index.
        m_pRules->m_lstClasses = std::make_unique<CQDClass[]>(12);
        m_pRules->m_nNumFeats = 1;
        m_pRules->m_lstFeats = std::make_unique<CQDFeat[]>(1);
        // The list has one feat, marked as not valid, so the rings find a list to read but nothing
        // in it to show.
        m_pRules->m_lstFeats[0].m_bValid = 0;
        // The count is raised before the class is written to slot 0, so that the slot lies within
        // the count.
        m_pCreature->GetStats()->m_nNumClasses = 1;
        m_pCreature->GetStats()->SetClassId(0, 4);
    }
    // Opens the menu the way the game does, through the tile, and returns it from the top of the
    // panel stack. The result is null if another panel is on top, so the tests assert it before
    // use.
    CQDCGroundRadialMenu* OpenAt(float a_fX, float a_fY, float a_fZ)
    {
        m_tile.OpenRadialMenu(a_fX, a_fY, a_fZ);
        return dynamic_cast<CQDCGroundRadialMenu*>(Gui().GetTopPanel());
    }
    // The game master's login: 1 done, 2 waiting for the server, 0 none.
    void SetGameMasterState(int32_t a_nState) { m_layer.GetInternal()->m_nGameMasterState = a_nState; }
    // Chooses an entry by its numeric keypad key, following the entry's direction on the ring. The
    // table runs from key 1 to key 9: entry 0 is up on key 8, entry 2 is right on key 6, and entry
    // 7 is up and left on key 7. Key 5 in the middle has no entry.
    static void Choose(CPanelRadialMenu* a_pMenu, int32_t a_nEntry)
    {
        constexpr int32_t kOctants[9] = {5, 4, 3, 6, -1, 2, 7, 0, 1};
        for (int32_t i = 0; i < 9; ++i) {
            if (kOctants[i] == a_nEntry) {
                a_pMenu->OnKeyDown(CPanelRadialMenu::kKeyPad1 + i, 1);
                // The key press can destroy the menu, so nothing may use the pointer afterwards,
                // neither here nor in the caller.
                return;
            }
        }
    }
    // Reduces the recorded messages to their raw bytes, so that they compare directly with what
    // Message builds.
    std::vector<Bytes> Sent(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<Bytes> l_list;
        for (const RecordedMessage& r_message : m_pMessage->Sent(a_nMajor, a_nMinor)) {
            l_list.push_back(r_message.m_aBytes);
        }
        return l_list;
    }

    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }

    // Declared first and therefore destroyed last, after the tables and rules. The size matches
    // the one given to OnScreenResize.
    GuiEnvironment m_env{640, 480};
    CTlkTable m_talk;
    CNetworkLayer m_layer;
    std::unique_ptr<CQDRules> m_pRules;
    CQDCTile m_tile;
};

// A login state and a link to a master, with the entries the menu must then show.
struct EntriesCase {
    const char* m_pName;
    int32_t m_nGameMasterState;
    uint32_t m_oidMaster;
    uint16_t m_nLinkKind;
    std::vector<Shot> m_shots;
};
void PrintTo(const EntriesCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GroundRadialEntriesTable : public GroundRadialTest, public ::testing::WithParamInterface<EntriesCase> {};

TEST_P(GroundRadialEntriesTable, AGameMasterPlayingItsOwnOrAPossessedCreatureMayJump)
{
    const EntriesCase& r_case = GetParam();
    SetGameMasterState(r_case.m_nGameMasterState);
    m_pCreature->m_oidMaster = r_case.m_oidMaster;
    // Login and link are set before the menu opens, because the snapshot shows the entries chosen
    // at that moment.
    m_pCreature->m_nAssociateType = r_case.m_nLinkKind;
    CQDCGroundRadialMenu* l_pMenu = OpenAt(1.0f, 2.0f, 3.0f);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), r_case.m_shots);
}

// The two jumps need a finished login, state 1; waiting in state 2 counts as an ordinary player. A
// creature with a master keeps the jumps if its link kind is 8, a possession, and loses them with
// kind 3.
INSTANTIATE_TEST_SUITE_P(
    Clients, GroundRadialEntriesTable,
    ::testing::Values(EntriesCase{"Player", 0, kNoObject, 0, {kCast, kMoveTo, kAbilities}},
                      EntriesCase{"LoginStillWaiting", 2, kNoObject, 0, {kCast, kMoveTo, kAbilities}},
                      EntriesCase{"GameMaster", 1, kNoObject, 0, {kCast, kMoveTo, kJumpAll, kAbilities, kJump}},
                      EntriesCase{"GameMasterPossessing", 1, kMaster, 8, {kCast, kMoveTo, kJumpAll, kAbilities, kJump}},
                      EntriesCase{"GameMasterLinkedOtherwise", 1, kMaster, 3, {kCast, kMoveTo, kAbilities}}),
    [](const ::testing::TestParamInfo<EntriesCase>& a_info) { return std::string(a_info.param.m_pName); });

// A target point and whether the distance from the creature at (10, 20, 0) makes it run.
struct MoveCase {
    const char* m_pName;
    float m_fX;
    float m_fY;
    float m_fZ;
    bool m_bRun;
};
void PrintTo(const MoveCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GroundRadialMoveTable : public GroundRadialTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GroundRadialMoveTable, MoveToRunsOnlyBeyondFiveUnits)
{
    const MoveCase& r_case = GetParam();
    // The player's creature stands at (10, 20, 0) in its area; without a module no area refuses
    // the point as out of reach.
    delete In().m_pModule;
    // TearDown deletes this pointer again, so it must be null by then; deleting a null pointer
    // does nothing.
    In().m_pModule = nullptr;
    CQDCGroundRadialMenu* l_pMenu = OpenAt(r_case.m_fX, r_case.m_fY, r_case.m_fZ);
    ASSERT_NE(l_pMenu, nullptr);
    // Tells whether the menu still exists without touching it, which the plain pointer could not
    // do after the choice.
    SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryMoveTo);
    EXPECT_EQ(l_alive.Get(), nullptr) << "the menu goes with its choice";
    ASSERT_EQ(m_pMessage->Count(6, 1), 1u);
    RecordedMessageReader l_reader(m_pMessage->Sent(6, 1)[0]);
    EXPECT_EQ(l_reader.ReadObjectId(), kArea);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), r_case.m_fX);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), r_case.m_fY);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), r_case.m_fZ);
    // The test does not check this byte, but it has to be read to reach the run flag behind it.
    // The same holds for the two reads after the flag.
    l_reader.ReadByte();
    EXPECT_EQ(l_reader.ReadBool() != 0, r_case.m_bRun);
    l_reader.ReadBool();
    l_reader.ReadByte();
    // The order goes to a point, so it names no object.
    EXPECT_EQ(l_reader.ReadObjectId(), kNoObject);
}

// The point (13, 24) is 3 and 4 units off, exactly 5 away, and still walks: the limit itself
// belongs to walking. The row with 5.01 units of height alone shows that the distance is measured
// in three dimensions.
INSTANTIATE_TEST_SUITE_P(Distances, GroundRadialMoveTable,
                         ::testing::Values(MoveCase{"FiveAwayWalks", 15.0f, 20.0f, 0.0f, false},
                                           MoveCase{"JustBeyondFiveRuns", 15.01f, 20.0f, 0.0f, true},
                                           MoveCase{"FiveAwayAskewWalks", 13.0f, 24.0f, 0.0f, false},
                                           MoveCase{"HeightCounts", 10.0f, 20.0f, 5.01f, true},
                                           MoveCase{"CloseWalks", 11.0f, 20.0f, 0.0f, false}),
                         [](const ::testing::TestParamInfo<MoveCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GroundRadialTest, ShiftDoesNotSlowTheMoveToDown)
{
    delete In().m_pModule;
    In().m_pModule = nullptr;
    // Shift makes a click walk; the menu's order keeps the pace its distance gave it.
    constexpr int kShiftState = 2;
    Input().GetKeyState()[kShiftState] = 1;
    // Six units from the creature, beyond the limit, so the distance asks for a run.
    CQDCGroundRadialMenu* l_pMenu = OpenAt(16.0f, 20.0f, 0.0f);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryMoveTo);
    // Released before the first assertion, so a failure cannot leave the key held for whatever
    // follows.
    Input().GetKeyState()[kShiftState] = 0;
    ASSERT_EQ(m_pMessage->Count(6, 1), 1u);
    RecordedMessageReader l_reader(m_pMessage->Sent(6, 1)[0]);
    l_reader.ReadObjectId();
    l_reader.ReadFloat();
    l_reader.ReadFloat();
    l_reader.ReadFloat();
    l_reader.ReadByte();
    EXPECT_NE(l_reader.ReadBool(), 0);
}

TEST_F(GroundRadialTest, MoveToWithoutAPlayerCreatureSendsNothing)
{
    // The point would normally give a running move, so the missing creature is what keeps the
    // message back. The menu still opens and closes with its choice.
    App().SetPlayerCreatureId(kNoObject);
    CQDCGroundRadialMenu* l_pMenu = OpenAt(15.01f, 20.0f, 0.0f);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryMoveTo);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
}

TEST_F(GroundRadialTest, TheLastMenuOpenedNamesThePoint)
{
    CQDCGroundRadialMenu* l_pMenu = OpenAt(1.0f, 2.0f, 3.0f);
    ASSERT_NE(l_pMenu, nullptr);
    l_pMenu->OnEscape();
    l_pMenu = OpenAt(4.0f, 5.0f, 6.0f);
    ASSERT_NE(l_pMenu, nullptr);
    // The point belongs to the tile class and not to one menu, so the second opening replaces (1,
    // 2, 3) even though it came from the same tile.
    const Vector& r_vPoint = CQDCTile::GetRadialMenuPoint();
    EXPECT_FLOAT_EQ(r_vPoint.x, 4.0f);
    EXPECT_FLOAT_EQ(r_vPoint.y, 5.0f);
    EXPECT_FLOAT_EQ(r_vPoint.z, 6.0f);
    EXPECT_TRUE(m_pMessage->m_aSent.empty()) << "opening and closing send nothing";
}

TEST_F(GroundRadialTest, JumpSendsTheAreaAndThePoint)
{
    SetGameMasterState(1);
    // These coordinates have exact binary forms, so the bytes can be compared without a tolerance.
    CQDCGroundRadialMenu* l_pMenu = OpenAt(1.5f, 2.5f, 0.25f);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryJump);
    EXPECT_EQ(Sent(31, 80), std::vector<Bytes>{Message(31, 80, JumpPayload(kArea, 1.5f, 2.5f, 0.25f))});
}

TEST_F(GroundRadialTest, ALostGameMasterLoginSendsNoJump)
{
    SetGameMasterState(1);
    CQDCGroundRadialMenu* l_pMenu = OpenAt(1.5f, 2.5f, 0.25f);
    ASSERT_NE(l_pMenu, nullptr);
    // The jump entry was offered while the login was valid. The login is looked at again when the
    // entry is chosen, so an old menu cannot send the command.
    SetGameMasterState(0);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryJump);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(GroundRadialTest, JumpAllAsksFirstAndOnlyTheFirstButtonSends)
{
    SetGameMasterState(1);
    CQDCGroundRadialMenu* l_pMenu = OpenAt(7.0f, 8.0f, 0.0f);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryJumpAll);
    // Choosing the entry opens the prompt in front, and the point has to last until the prompt is
    // answered.
    auto* l_pPrompt = dynamic_cast<CPanelOkCancel*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPrompt, nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    l_pPrompt->CloseOnTopWithCancel();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());

    // Cancelling ended the first attempt, so the whole path is taken again from a new menu with
    // the same point.
    l_pMenu = OpenAt(7.0f, 8.0f, 0.0f);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryJumpAll);
    l_pPrompt = dynamic_cast<CPanelOkCancel*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPrompt, nullptr);
    l_pPrompt->CloseOnTopWithOk();
    EXPECT_EQ(Sent(31, 131), std::vector<Bytes>{Message(31, 131, JumpPayload(kArea, 7.0f, 8.0f, 0.0f))});
}

TEST_F(GroundRadialTest, TheCastRingAimsAtThePointAndTheAbilityRingIsNotFilled)
{
    CQDCGroundRadialMenu* l_pMenu = OpenAt(3.0f, 4.0f, 0.5f);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryCast);
    auto* l_pSpells = dynamic_cast<CQDSpellRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pSpells, nullptr);
    // The spell aims at a spot: no object, and the coordinates the menu was opened with.
    EXPECT_EQ(l_pSpells->m_oidTarget, kNoObject);
    EXPECT_EQ(l_pSpells->m_pSlot, nullptr);
    EXPECT_FLOAT_EQ(l_pSpells->m_vTarget.x, 3.0f);
    EXPECT_FLOAT_EQ(l_pSpells->m_vTarget.z, 0.5f);
    l_pSpells->OnEscape();
    // Leaving the ring closes the ground menu beneath it too, so no radial menu stays open.
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);

    // The list must be created before an ability can be added through its pointer.
    m_pCreature->CreateSpecialAbilityList();
    // The first number is the spell, so the ring must show the icon "is_2".
    m_pCreature->m_pSpecialAbilities->push_back(CQDCCreature::CSpecialAbility{2, 1, 5});
    l_pMenu = OpenAt(3.0f, 4.0f, 0.5f);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDCGroundRadialMenu::kEntryAbilities);
    auto* l_pAbilities = dynamic_cast<CQDSpellRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pAbilities, nullptr);
    EXPECT_EQ(l_pAbilities->m_oidTarget, kNoObject);
    const std::vector<Shot> l_shots = Snapshot(l_pAbilities);
    // The creature has class 4, but its class abilities are not added here; a second entry would
    // mean that they were.
    ASSERT_EQ(l_shots.size(), 1u) << "the special ability alone, no classes";
    EXPECT_EQ(l_shots[0].m_sIcon, "is_2");
    l_pAbilities->OnEscape();
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
}

}  // namespace groundradial_test
}  // namespace qdv::test

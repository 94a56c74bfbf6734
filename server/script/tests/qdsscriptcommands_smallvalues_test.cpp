/*
 * Calls script commands by number through the virtual machine and checks the small values they
 * hand back: hex texts, distances, events, effects, tags, sound lengths, module data and log
 * lines. A test builds the objects or globals a command reads, lets RunAs decide whose script is
 * running where that matters, and compares what comes off the stack. Several tests walk a table of
 * rows, so that one loop covers both the normal case and the fallbacks. The talk table and the
 * server options are locals of a test body that globals point at, and the fixture's TearDown
 * withdraws those pointers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "gamerules/qdfeat.h"
#include "gamerules/qdplayoptions.h"
#include "scriptcallhelpers.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

// Each test starts with an area under id 0x900 and a creature tagged GUARD. There is no module
// until a test calls MakeModule, so the state without one can be checked too.
class SmallValuesTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        m_pArea = NewArea(0x900);
        m_pCreature = NewCreature();
        m_pCreature->m_sTag = "GUARD";
    }
    void TearDown() override
    {
        // These pointers refer to locals of a test body that has already ended, so they are
        // cleared before the base class's TearDown runs. The module's id is withdrawn before the
        // module itself is destroyed, so that the app does not name a dead object.
        g_pTlkTable = nullptr;
        m_app.GetInternal()->m_pServerOptions = nullptr;
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        ScriptCallTest::TearDown();
    }
    // Creating the object is not enough: the app refers to its module by id, so m_nModuleId has to
    // be set as well.
    void MakeModule()
    {
        m_pModule = std::make_unique<CQDSModule>(CTavString("smallvalues"), 0);
        m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
    }
    // Runs a command that answers an engine structure and takes ownership of the popped object.
    // The cast is unchecked, so a_nKind must be the structure kind that belongs to T. The stack
    // must be empty afterwards, which shows that the command took all its arguments and left one
    // result.
    template <typename T>
    std::unique_ptr<T> StructureOf(int32_t a_nCommand, int32_t a_nKind, const std::vector<Arg>& a_args)
    {
        Call(a_nCommand, a_args);
        void* l_pData = nullptr;
        EXPECT_EQ(m_vm.PopEngineStructure(a_nKind, l_pData), 1);
        EXPECT_EQ(StackSize(), 0);
        return std::unique_ptr<T>(static_cast<T*>(l_pData));
    }
    // The effect joins the object's list as a raw pointer, and the fixture keeps no ownership of
    // it.
    CGameEffect* GiveEffect(CQDSObject* a_pObject, int32_t a_nSpell)
    {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nSpellId = a_nSpell;
        a_pObject->m_lstEffects.Add(l_pEffect);
        return l_pEffect;
    }

    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pCreature = nullptr;
    std::unique_ptr<CQDSModule> m_pModule;
};

TEST_F(SmallValuesTest, NumbersAndIdsBecomeHexTexts)
{
    struct Case {
        int32_t m_nCommand;
        Arg m_arg;
        const char* m_pExpected;
    };
    // Command 272 writes plain hex without prefix or padding, while 396 writes 0x and eight
    // digits. Negative numbers appear as their 32-bit two's complement, so -1 gives 0xffffffff.
    const Case l_cases[] = {
        {272, O(kInvalid), "7f000000"},
        {272, O(0x1a), "1a"},
        {396, I(255), "0x000000ff"},
        {396, I(-1), "0xffffffff"},
        {396, I(0), "0x00000000"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pExpected);
        EXPECT_EQ(TextOf(l_case.m_nCommand, {l_case.m_arg}), l_case.m_pExpected);
    }
}

TEST_F(SmallValuesTest, DistanceBetweenLocationsNeedsOneArea)
{
    // The differences are 3, 4 and 12, so the distance is the root of 9 + 16 + 144 = 169, which is
    // 13. The height counts as well.
    EXPECT_FLOAT_EQ(FloatOf(298, {L(0x900, 1, 2, 3), L(0x900, 4, 6, 15)}), 13.0f);
    EXPECT_FLOAT_EQ(FloatOf(298, {L(0x900, 5, 5, 5), L(0x900, 5, 5, 5)}), 0.0f);
    // The coordinates are equal here, so the -1 can come only from the differing areas. It cannot
    // be mistaken for a distance, which is 0 or more.
    EXPECT_FLOAT_EQ(FloatOf(298, {L(0x900, 1, 1, 0), L(0x901, 1, 1, 0)}), -1.0f);
    // A location that is not on the stack fails the call without taking the other one.
    PushLocation(CQDSLocation());
    EXPECT_EQ(Run(298, 2), Commands::kPopFailed);
    EXPECT_EQ(StackSize(), 1);
}

TEST_F(SmallValuesTest, EventsCarryTheirTypeAndParameters)
{
    std::unique_ptr<CQDScriptEvent> l_pPlain = StructureOf<CQDScriptEvent>(295, Commands::STRUCTURE_EVENT, {});
    EXPECT_EQ(l_pPlain->m_nType, 7u);
    // The four list lengths are added up, so a single stray parameter of whichever kind breaks the
    // check.
    EXPECT_EQ(l_pPlain->m_lstIntegers.num + l_pPlain->m_lstFloats.num + l_pPlain->m_lstStrings.num +
                  l_pPlain->m_lstObjects.num,
              0);

    // The caller's id goes in as it is; without a caller it is the invalid id.
    for (int32_t l_bValid : {1, 0}) {
        RunAs(0x4444, l_bValid);
        std::unique_ptr<CQDScriptEvent> l_pEvent =
            StructureOf<CQDScriptEvent>(424, Commands::STRUCTURE_EVENT, {O(0x11), L(0x900, 1.5f, 2.5f, 3.5f), O(0x22)});
        // The object slots hold the first argument, the caller, the location's area and the last
        // argument, in that order. The location is thus split up: its area goes to object slot 2
        // and its coordinates to float slots 0 to 2.
        EXPECT_EQ(l_pEvent->m_nType, 18u);
        EXPECT_EQ(l_pEvent->GetObjectID(0), 0x11u);
        EXPECT_EQ(l_pEvent->GetObjectID(1), l_bValid ? 0x4444u : kInvalid);
        EXPECT_EQ(l_pEvent->GetObjectID(2), 0x900u);
        EXPECT_EQ(l_pEvent->GetObjectID(3), 0x22u);
        EXPECT_FLOAT_EQ(l_pEvent->GetFloat(0), 1.5f);
        EXPECT_FLOAT_EQ(l_pEvent->GetFloat(1), 2.5f);
        EXPECT_FLOAT_EQ(l_pEvent->GetFloat(2), 3.5f);
    }
}

TEST_F(SmallValuesTest, TheFourTextEffectIsMagicalAndNamesOnlyACreatureAsCreator)
{
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    struct Case {
        const char* m_pName;
        uint32_t m_oidCaller;
        int32_t m_bValid;
        uint32_t m_oidCreator;
    };
    // The last row keeps the creature's id but clears the valid flag, so the flag alone is enough
    // to lose the creator. The placeable row shows that a valid caller of another kind is not
    // recorded either.
    const Case l_cases[] = {
        {"creature", m_pCreature->m_idSelf, 1, m_pCreature->m_idSelf},
        {"placeable", l_pPlaceable->m_idSelf, 1, kInvalid},
        {"no caller", m_pCreature->m_idSelf, 0, kInvalid},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        RunAs(l_case.m_oidCaller, l_case.m_bValid);
        std::unique_ptr<CGameEffect> l_pEffect =
            StructureOf<CGameEffect>(510, Commands::STRUCTURE_EFFECT, {I(-4), S("a"), S("b"), S("c"), S("d")});
        EXPECT_EQ(l_pEffect->m_nType, 85);
        EXPECT_EQ(l_pEffect->GetSubTypeKind(), CGameEffect::SUBTYPE_MAGICAL);
        EXPECT_NE(l_pEffect->m_nId, 0u);
        EXPECT_EQ(l_pEffect->GetInteger(0), -4);
        EXPECT_STREQ(l_pEffect->GetString(0).CStr(), "a");
        EXPECT_STREQ(l_pEffect->GetString(3).CStr(), "d");
        EXPECT_EQ(l_pEffect->m_oidCreator, l_case.m_oidCreator);
    }
}

TEST_F(SmallValuesTest, SpellAndFeatEffectsAreFoundBySpellId)
{
    InstallRules();
    MakeRules();
    constexpr uint16_t kFeatWithSpell = 0;
    constexpr uint16_t kFeatWithoutSpell = 1;
    // The low 16 bits of 0x10007 are 7, the spell id of the second effect below. A comparison of
    // the full numbers would not match.
    g_pRules->GetFeat(kFeatWithSpell)->m_nSpellId = 0x10007;
    ASSERT_EQ(g_pRules->GetFeat(kFeatWithoutSpell)->m_nSpellId, -1);
    // This effect carries -1, the same value as the feat without a spell. A search that did not
    // rule out -1 first would wrongly find it.
    GiveEffect(m_pCreature, -1);
    GiveEffect(m_pCreature, 7);
    const uint32_t l_oid = m_pCreature->m_idSelf;

    struct Case {
        const char* m_pName;
        int32_t m_nCommand;
        int32_t m_nNumber;
        uint32_t m_oid;
        int32_t m_nExpected;
    };
    // The feat number itself is not cut to 16 bits: 0x10000 would become feat 0, which has a
    // matching spell, and the answer would be 1. In the last row 0x900 is the area from SetUp, an
    // object that exists but gives 0.
    const Case l_cases[] = {
        {"spell carried", 304, 7, l_oid, 1},
        {"spell not carried", 304, 8, l_oid, 0},
        {"spell -1 though effects carry it", 304, -1, l_oid, 0},
        {"no object", 304, 7, kInvalid, 0},
        {"feat spell matched in 16 bits", 543, kFeatWithSpell, l_oid, 1},
        {"feat without spell", 543, kFeatWithoutSpell, l_oid, 0},
        {"no such feat", 543, 60000, l_oid, 0},
        {"feat beyond 16 bits", 543, 0x10000, l_oid, 0},
        {"feat, no object", 543, kFeatWithSpell, 0x900, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        EXPECT_EQ(IntOf(l_case.m_nCommand, {I(l_case.m_nNumber), O(l_case.m_oid)}), l_case.m_nExpected);
    }
}

TEST_F(SmallValuesTest, TheCurrentActionIsTheLastKnownActionOfTheFirstGroup)
{
    struct Case {
        const char* m_pName;
        std::vector<std::pair<uint32_t, uint16_t>> m_queue;  // action, group
        int32_t m_nExpected;
    };
    // Action 38 gives 13, and action 2 has no constant, as the fourth row shows by answering 65535
    // for a first group that holds just that action. So in the third row the 0 comes from action
    // 1, with action 2 passed over. The value 65535 stands for no known action.
    const Case l_cases[] = {
        {"empty queue", {}, 65535},
        {"last of the group wins", {{20, CQDSObject::kNewGroup}, {38, CQDSObject::kLastGroup}}, 13},
        {"unknown action skipped", {{1, CQDSObject::kNewGroup}, {2, CQDSObject::kLastGroup}}, 0},
        {"later group ignored", {{2, CQDSObject::kNewGroup}, {38, CQDSObject::kNewGroup}}, 65535},
        {"constant not equal to the action", {{30, CQDSObject::kNewGroup}}, 36},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        // A new creature for each row keeps the queues apart; otherwise the first group of an
        // earlier row would decide the answers of later ones.
        CQDSCreature* l_pCreature = NewCreature();
        for (const auto& [l_nAction, l_nGroup] : l_case.m_queue) {
            l_pCreature->AddAction(l_nAction, l_nGroup);
        }
        EXPECT_EQ(IntOf(522, {O(l_pCreature->m_idSelf)}), l_case.m_nExpected);
    }
    EXPECT_EQ(IntOf(522, {O(0x900)}), 65535);
}

TEST_F(SmallValuesTest, TagsResourceNamesAndTilesets)
{
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    l_pPlaceable->m_sTag = "CHEST_1";
    m_pArea->m_cResRef = CResRef("cellar01");
    m_pArea->m_cTileset = CResRef("tdc01");
    struct Case {
        int32_t m_nCommand;
        uint32_t m_oid;
        const char* m_pExpected;
    };
    // For an area, command 582 gives the resource name instead of a tag. Command 814 answers for
    // areas, and other objects give an empty text rather than an error.
    const Case l_cases[] = {
        {582, l_pPlaceable->m_idSelf, "CHEST_1"}, {582, m_pCreature->m_idSelf, "GUARD"},
        {582, 0x900, "cellar01"},                 {582, kInvalid, ""},
        {814, 0x900, "tdc01"},                    {814, l_pPlaceable->m_idSelf, ""},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pExpected);
        EXPECT_EQ(TextOf(l_case.m_nCommand, {O(l_case.m_oid)}), l_case.m_pExpected);
    }
}

TEST_F(SmallValuesTest, SoundLengthsOfTalkTableEntries)
{
    // Without a talk table every length is 0.
    EXPECT_FLOAT_EQ(FloatOf(571, {I(1)}), 0.0f);
    TlkWriter l_tlk;
    // The empty entry is added first, so the entry with the sound is not the first one in the
    // table.
    l_tlk.AddText("");
    TlkEntry l_entry;
    l_entry.m_nFlags = 0x7;
    l_entry.m_sText = "Halt!";
    l_entry.m_sSound = "vs_halt";
    l_entry.m_fSoundLength = 2.25f;
    const uint32_t l_nStrRef = l_tlk.Add(l_entry);
    ASSERT_TRUE(m_install.WriteFile("sounds.tlk", l_tlk.Build()));
    CTlkTable l_table;
    ASSERT_EQ(l_table.OpenMainTable("HD0:sounds"), 1);
    // The global borrows the local table, so l_table must stay open for as long as the commands
    // below run.
    g_pTlkTable = &l_table;
    // Both commands must agree. The table has two entries, so -1 and 5000 lie outside it and give
    // 0 instead of failing.
    for (int32_t l_nCommand : {571, 694}) {
        SCOPED_TRACE(l_nCommand);
        EXPECT_FLOAT_EQ(FloatOf(l_nCommand, {I(static_cast<int32_t>(l_nStrRef))}), 2.25f);
        EXPECT_FLOAT_EQ(FloatOf(l_nCommand, {I(-1)}), 0.0f);
        EXPECT_FLOAT_EQ(FloatOf(l_nCommand, {I(5000)}), 0.0f);
    }
}

TEST_F(SmallValuesTest, ModuleNameDifficultyAndTheDebuggerRequest)
{
    // Nothing loaded: empty name, difficulty 0, and no request for the debugger.
    EXPECT_EQ(TextOf(561, {}), "");
    EXPECT_EQ(IntOf(513, {}), 0);
    Call(578, {});
    EXPECT_EQ(m_vm.m_bDebuggerRequested, 0);

    CQDPlayOptions l_options;
    l_options.m_nDifficultyLevel = 3;
    m_app.GetInternal()->m_pServerOptions = &l_options;
    EXPECT_EQ(IntOf(513, {}), 3);

    MakeModule();
    m_pModule->m_sName.AddString(0, "The Sunken Keep");
    EXPECT_EQ(TextOf(561, {}), "The Sunken Keep");
    for (uint8_t l_bAllowed : {0, 1}) {
        m_pModule->m_bScriptDebugAllowed = l_bAllowed;
        // The flag is cleared before each call, so a 1 afterwards can come only from command 578.
        // With the module's permission at 0 the call still succeeds but leaves no request.
        m_vm.RequestDebugger(0);
        Call(578, {});
        EXPECT_EQ(m_vm.m_bDebuggerRequested, l_bAllowed) << int(l_bAllowed);
    }
    // The last pass leaves the request set, so it is withdrawn before the fixture is torn down.
    m_vm.RequestDebugger(0);
}

TEST_F(SmallValuesTest, TheLogEntryIsStampedAndKeepsLongTexts)
{
    const std::string l_sLong(10000, 'x');
    Call(560, {S("gate opened")});
    Call(560, {S(l_sLong)});
    // The entries must reach the disk before the file is read back.
    m_base.m_pDebug->FlushLogFile();
    const std::string l_sLog = m_install.ReadFile("logs/testLog1.txt");
    // The stamp holds weekday, month, day and time without a year, as in "[Tue Mar  4 09:05:07]
    // gate opened". A day below 10 may be padded with a blank, hence the class that allows a
    // space.
    EXPECT_TRUE(std::regex_search(l_sLog, std::regex(R"((?:^|\n)\[[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d\] gate opened\n)")))
        << l_sLog.substr(0, 80);
    // Looking for the closing bracket, all 10000 characters and the line end in one piece shows
    // that the text is neither cut nor wrapped.
    EXPECT_NE(l_sLog.find("] " + l_sLong + "\n"), std::string::npos);
}

}  // namespace
}  // namespace qdv::test

/*
 * Exercises the script commands that keep values and objects in a campaign database, and command
 * 600, which copies an object directly. Commands 589 to 593 store a value under campaign, variable
 * and player, 595 to 599 read it back, 601 deletes one variable and 594 the whole campaign, while
 * 602 and 603 store and retrieve items and creatures. Arguments are pushed last first, and results
 * are popped from the same stack. The fixture holds the database itself and lends its address to
 * the app, so a test can look past the commands at what was really written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "scriptcommandsfixture.h"
#include "serverobject/qdslocation.h"
#include "serverscript/qdcampaigndb.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"

namespace qdv::test {
namespace {

class CampaignCommandsTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        // Items need their base items.
        InstallRules();
        MakeRules();
        // The app gets the address of a fixture member and doesn't own it, which is why TearDown
        // has to take it back.
        m_app.GetInternal()->m_pCampaignDatabase = &m_db;
    }
    void TearDown() override
    {
        // Cleared before the base class tears the app down, so that nothing there reaches the
        // fixture's database through the app.
        m_app.GetInternal()->m_pCampaignDatabase = nullptr;
        ScriptCommandsTest::TearDown();
    }
    // Pushes database, variable and player so that the database is on top, with a_push between
    // the variable and the player.
    template <class F>
    int32_t RunKeyed(int32_t a_nCommand, int32_t a_nArguments, const char* a_pVariable, uint32_t a_oidPlayer,
                     F a_push)
    {
        // The player is the last parameter and therefore goes in first. Getters and the delete
        // command pass an a_push that does nothing and 3 arguments; setters push one value and
        // pass 4.
        m_vm.PushObject(a_oidPlayer);
        a_push();
        m_vm.PushString(CTavString(a_pVariable));
        m_vm.PushString(CTavString("Campaign"));
        return Run(a_nCommand, a_nArguments);
    }
    // Hands back the command's own result, so that the caller can assert on it; a setter leaves
    // nothing on the stack.
    int32_t SetInt(const char* a_pVariable, uint32_t a_oidPlayer, int32_t a_nValue)
    {
        return RunKeyed(590, 4, a_pVariable, a_oidPlayer, [&] { m_vm.PushInteger(a_nValue); });
    }
    // Checks the command's result itself and returns the popped value. A variable that isn't
    // stored gives 0, so -1 points to a failed pop.
    int32_t GetInt(const char* a_pVariable, uint32_t a_oidPlayer)
    {
        EXPECT_EQ(RunKeyed(596, 3, a_pVariable, a_oidPlayer, [] {}), 0);
        int32_t l_nValue = -1;
        EXPECT_TRUE(m_vm.PopInteger(l_nValue));
        return l_nValue;
    }
    uint32_t PoppedObject()
    {
        uint32_t l_oidValue = 0;
        EXPECT_TRUE(m_vm.PopObject(l_oidValue));
        return l_oidValue;
    }
    // The x of 4 is what later tests look for in a placed object, to tell the given location from
    // a default position of 0.
    CQDSLocation LocationIn(uint32_t a_oidArea)
    {
        CQDSLocation l_location;
        l_location.m_oidArea = a_oidArea;
        l_location.m_vPosition[0] = 4.0f;
        l_location.m_vPosition[1] = 5.0f;
        return l_location;
    }
    // A player with a network name whose creature has a first and a last name.
    uint32_t AddNamedPlayer(const char* a_pPlayerName, const char* a_pFirst, const char* a_pLast)
    {
        // Made once, for the first named player of a test; later ones share it, since the network
        // name is kept there under the player id.
        if (m_app.GetInternal()->m_pNetworkLayer == nullptr) {
            m_app.GetInternal()->m_pNetworkLayer = new CNetworkLayer();
        }
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString(a_pFirst));
        l_pCreature->m_pStats->m_sLastName.AddString(0, CTavString(a_pLast));
        const int32_t l_nPlayerId = m_nNextPlayer++;
        CQDSPlayer* l_pPlayer = AddPlayer(l_nPlayerId, l_pCreature->m_idSelf);
        // The player's creature is set here as well as passed to AddPlayer, so that the way from
        // creature to player and from player to creature agree.
        l_pPlayer->m_nCreatureId = l_pCreature->m_idSelf;
        m_app.GetInternal()->m_pNetworkLayer->GetPlayerInfo(l_nPlayerId)->m_sName = a_pPlayerName;
        return l_pCreature->m_idSelf;
    }

    CQDCampaignDB m_db;
    int32_t m_nNextPlayer = 1;
};

TEST_F(CampaignCommandsTest, PlayerKeysJoinSixteenCharactersOfEachName)
{
    // Each name is cut at 16 characters and the two are joined without a separator. The login
    // gives "AVeryLongLoginNa"; first and last name form "Aribeth de Tylmarande the Paladin", cut
    // to "Aribeth de Tylma". The key is 32 characters long.
    const uint32_t l_oidPlayer = AddNamedPlayer("AVeryLongLoginNameIndeed", "Aribeth", "de Tylmarande the Paladin");
    ASSERT_EQ(SetInt("Gold", l_oidPlayer, 7), 0);
    EXPECT_EQ(m_db.GetInt("Campaign", "Gold", "AVeryLongLoginNaAribeth de Tylma"), 7);
    EXPECT_EQ(GetInt("Gold", l_oidPlayer), 7);
    // The invalid object, or an object that is no player, is the whole campaign: another record.
    EXPECT_EQ(GetInt("Gold", kInvalid), 0);
    // A creature without a player writes to the campaign's own record: 3 shows up there while the
    // player's 7 stays.
    ASSERT_EQ(SetInt("Gold", NewCreature()->m_idSelf, 3), 0);
    EXPECT_EQ(GetInt("Gold", kInvalid), 3);
    EXPECT_EQ(GetInt("Gold", l_oidPlayer), 7);
    EXPECT_EQ(StackSize(), 0);

    // Deleting works on one key: the player's value falls back to 0 and the campaign's 3 remains
    // under the same variable name.
    ASSERT_EQ(RunKeyed(601, 3, "Gold", l_oidPlayer, [] {}), 0);
    EXPECT_EQ(GetInt("Gold", l_oidPlayer), 0);
    EXPECT_EQ(GetInt("Gold", kInvalid), 3);
}

TEST_F(CampaignCommandsTest, ValuesOfEveryTypeGoInAndComeOut)
{
    ASSERT_EQ(RunKeyed(589, 4, "F", kInvalid, [&] { m_vm.PushFloat(1.25f); }), 0);
    ASSERT_EQ(RunKeyed(591, 4, "V", kInvalid, [&] { m_vm.PushVector(CScriptVector{1.0f, 2.0f, 3.0f}); }), 0);
    // No area with this id is made in this test, so the stored id has to come back as it went in,
    // without an object behind it.
    CQDSLocation l_location = LocationIn(0x900);
    ASSERT_EQ(RunKeyed(592, 4, "L", kInvalid, [&] { PushLocation(l_location); }), 0);
    // The apostrophe has to come back unchanged, neither doubled nor dropped on its way through
    // the database.
    ASSERT_EQ(RunKeyed(593, 4, "S", kInvalid, [&] { m_vm.PushString(CTavString("It's here")); }), 0);
    EXPECT_EQ(StackSize(), 0);

    ASSERT_EQ(RunKeyed(595, 3, "F", kInvalid, [] {}), 0);
    float l_fValue = 0.0f;
    ASSERT_TRUE(m_vm.PopFloat(l_fValue));
    EXPECT_EQ(l_fValue, 1.25f);
    ASSERT_EQ(RunKeyed(597, 3, "V", kInvalid, [] {}), 0);
    CScriptVector l_vValue;
    ASSERT_TRUE(m_vm.PopVector(l_vValue));
    EXPECT_EQ(l_vValue.z, 3.0f);
    ASSERT_EQ(RunKeyed(599, 3, "S", kInvalid, [] {}), 0);
    CTavString l_sValue;
    ASSERT_TRUE(m_vm.PopString(l_sValue));
    EXPECT_STREQ(l_sValue.CStr(), "It's here");

    // A stored location, and the default for a missing one.
    for (const auto& [l_pName, l_oidArea, l_fX] : {std::tuple{"L", 0x900u, 4.0f}, std::tuple{"none", kInvalid, 0.0f}}) {
        // "L" gives back area 0x900 and x 4; "none" was never stored and gives the invalid area
        // and x 0, still as a structure that can be popped.
        ASSERT_EQ(RunKeyed(598, 3, l_pName, kInvalid, [] {}), 0);
        void* l_pStructure = nullptr;
        ASSERT_TRUE(m_vm.PopEngineStructure(CQDSScriptCommands::STRUCTURE_LOCATION, l_pStructure));
        const auto* l_pLocation = static_cast<CQDSLocation*>(l_pStructure);
        EXPECT_EQ(l_pLocation->m_oidArea, l_oidArea) << l_pName;
        EXPECT_EQ(l_pLocation->m_vPosition[0], l_fX) << l_pName;
        // The popped structure is a plain pointer that nobody else releases here, so each round
        // destroys it through the commands that know its type.
        m_commands.DestroyEngineStructure(CQDSScriptCommands::STRUCTURE_LOCATION, l_pStructure);
    }
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(CampaignCommandsTest, DestroyTakesExactlyOneArgument)
{
    ASSERT_EQ(SetInt("K", kInvalid, 1), 0);
    m_vm.PushString(CTavString("x"));
    m_vm.PushString(CTavString("Campaign"));
    // A wrong number of arguments is a script error, not a partial run: the call returns -639,
    // both strings stay on the stack and the stored 1 survives.
    EXPECT_EQ(Run(594, 2), -639);
    EXPECT_EQ(StackSize(), 2);
    // Removes the two strings the refused call left behind, so that the following calls start from
    // an empty stack.
    m_vm.m_cRunTimeStack.SetStackPointer(0);
    EXPECT_EQ(GetInt("K", kInvalid), 1);

    m_vm.PushString(CTavString("Campaign"));
    EXPECT_EQ(Run(594, 1), 0);
    EXPECT_EQ(GetInt("K", kInvalid), 0);
}

TEST_F(CampaignCommandsTest, WithoutAFrontEndEveryCommandPushesItsDefault)
{
    // Unhooks the database from the app while the fixture's object lives on, so the last check can
    // still read it directly.
    m_app.GetInternal()->m_pCampaignDatabase = nullptr;
    // A missing database is no script error: the setter returns 0, the getter gives its default
    // and storing an object reports 0.
    ASSERT_EQ(SetInt("K", kInvalid, 1), 0);
    EXPECT_EQ(GetInt("K", kInvalid), 0);
    ASSERT_EQ(RunKeyed(602, 4, "K", kInvalid, [&] { m_vm.PushObject(NewCreature()->m_idSelf); }), 0);
    int32_t l_bStored = -1;
    ASSERT_TRUE(m_vm.PopInteger(l_bStored));
    EXPECT_EQ(l_bStored, 0);
    // Reads the database without the commands, since a getter that answers with a default would
    // hide a value written after all.
    EXPECT_EQ(m_db.GetInt("Campaign", "K", CTavString()), 0);
}

TEST_F(CampaignCommandsTest, StoredItemsComeBackAsNewItems)
{
    CQDSArea* l_pArea = NewArea(0x900);
    auto* l_pItem = new CQDSItem();
    l_pItem->m_nBaseItem = 0;
    // The tag is what identifies the copy below, because its object id has to be a new one.
    l_pItem->SetItemTag(CTavString("Heirloom"));
    const uint32_t l_oidPlaceable = 0x7777;  // no such owner: the ground
    ASSERT_EQ(RunKeyed(602, 4, "Item", kInvalid, [&] { m_vm.PushObject(l_pItem->m_idSelf); }), 0);
    int32_t l_bStored = 0;
    ASSERT_TRUE(m_vm.PopInteger(l_bStored));
    ASSERT_EQ(l_bStored, 1);
    char l_cType = 0;
    int32_t l_nLength = 0;
    ASSERT_NE(m_db.GetObjectData("Campaign", "Item", CTavString(), l_cType, l_nLength), nullptr);
    EXPECT_EQ(l_cType, 'O');

    CQDSLocation l_location = LocationIn(l_pArea->m_idSelf);
    // Runs command 603 with its five arguments: campaign on top, then variable, location, owner
    // and player. A failed retrieval still returns 0 from Run; the invalid object id on the stack
    // is what reports it.
    auto l_retrieve = [&](const char* a_pVariable, const CQDSLocation& a_location) {
        m_vm.PushObject(kInvalid);
        m_vm.PushObject(l_oidPlaceable);
        PushLocation(a_location);
        m_vm.PushString(CTavString(a_pVariable));
        m_vm.PushString(CTavString("Campaign"));
        EXPECT_EQ(Run(603, 5), 0);
        return PoppedObject();
    };
    const uint32_t l_oidCopy = l_retrieve("Item", l_location);
    ASSERT_NE(l_oidCopy, kInvalid);
    // The original still exists under its own id, so the retrieved item must be given another.
    EXPECT_NE(l_oidCopy, l_pItem->m_idSelf);
    CQDSItem* l_pCopy = m_app.GetItemById(l_oidCopy);
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_STREQ(l_pCopy->m_sTag.CStr(), "Heirloom");
    EXPECT_EQ(l_pCopy->m_bDropable, 1);
    EXPECT_EQ(l_pCopy->m_vPosition[0], 4.0f);

    // A location in no area, a missing variable, or bytes that are no GFF: nothing is made.
    CQDSLocation l_nowhere = LocationIn(kInvalid);
    // The text starts with a file type and the version V3.2, as a real GFF does, so a look at
    // these first eight characters wouldn't be enough to turn it down.
    const std::string l_sJunk = "GFF V3.2 but nothing more";
    ASSERT_EQ(m_db.SetObjectData("Campaign", "Junk", CTavString(), 'O', reinterpret_cast<const uint8_t*>(l_sJunk.data()),
                                 static_cast<int32_t>(l_sJunk.size())),
              1);
    // The record "Item" was loaded successfully above, so the location without an area is the one
    // thing that makes this call fail.
    EXPECT_EQ(l_retrieve("Item", l_nowhere), kInvalid);
    EXPECT_EQ(l_retrieve("Missing", l_location), kInvalid);
    EXPECT_EQ(l_retrieve("Junk", l_location), kInvalid);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(CampaignCommandsTest, StoredCreaturesComeBackInTheAreaAsNonPlayers)
{
    CQDSArea* l_pArea = NewArea(0x900);
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString("Linu"));
    l_pCreature->m_pStats->m_nRace = 0;
    l_pCreature->m_pStats->m_nNumClasses = 1;
    l_pCreature->m_pStats->m_aClasses[0].m_nClass = 4;
    l_pCreature->m_pStats->m_aClasses[0].m_nLevel = 1;
    // Both player flags are set on the source, so the 0 found in the copy's m_bIsPC shows that it
    // was cleared on the way and not simply copied.
    l_pCreature->m_pStats->m_bIsPC = 1;
    l_pCreature->m_bPlayerCharacter = 1;
    ASSERT_EQ(RunKeyed(602, 4, "Hero", kInvalid, [&] { m_vm.PushObject(l_pCreature->m_idSelf); }), 0);
    int32_t l_bStored = 0;
    ASSERT_TRUE(m_vm.PopInteger(l_bStored));
    ASSERT_EQ(l_bStored, 1);
    // The creature itself keeps what it was.
    EXPECT_EQ(l_pCreature->m_pStats->m_bIsPC, 1);
    EXPECT_EQ(l_pCreature->m_bPlayerCharacter, 1);

    CQDSLocation l_location = LocationIn(l_pArea->m_idSelf);
    // Gives the location a facing of its own; the source never stood in an area, so area, position
    // and facing of the copy have to come from this location.
    l_location.m_vOrientation[1] = 1.0f;
    m_vm.PushObject(kInvalid);
    // No owner is named, and the creature is placed in the area of the location.
    m_vm.PushObject(kInvalid);
    PushLocation(l_location);
    m_vm.PushString(CTavString("Hero"));
    m_vm.PushString(CTavString("Campaign"));
    ASSERT_EQ(Run(603, 5), 0);
    CQDSCreature* l_pCopy = m_app.GetCreatureById(PoppedObject());
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_NE(l_pCopy, l_pCreature);
    EXPECT_STREQ(l_pCopy->m_pStats->GetFullName().CStr(), "Linu");
    EXPECT_EQ(l_pCopy->m_pStats->m_bIsPC, 0);
    EXPECT_EQ(l_pCopy->m_oidArea, l_pArea->m_idSelf);
    EXPECT_EQ(l_pCopy->m_vPosition[0], 4.0f);
    EXPECT_EQ(l_pCopy->m_vOrientation[1], 1.0f);
}

TEST_F(CampaignCommandsTest, CopiedAssociatesAreReleasedFromTheirMaster)
{
    CQDSArea* l_pArea = NewArea(0x900);
    CQDSCreature* l_pMaster = NewCreature();
    CQDSCreature* l_pSource = NewCreature();
    l_pSource->m_pStats->m_nRace = 0;
    l_pSource->m_pStats->m_nNumClasses = 1;
    l_pSource->m_pStats->m_aClasses[0].m_nClass = 4;
    l_pSource->m_pStats->m_aClasses[0].m_nLevel = 1;
    l_pSource->m_pStats->m_nOriginalFactionId = 3;
    l_pSource->m_bSpawnScriptFired = 1;
    l_pMaster->AddAssociate(l_pSource->m_idSelf, 3);
    // Without a master on the source, the check that the copy has none would prove nothing.
    ASSERT_EQ(l_pSource->m_oidMaster, l_pMaster->m_idSelf);

    CQDSLocation l_location = LocationIn(l_pArea->m_idSelf);
    // The new tag is the last and optional argument of command 600, so it lies deepest; the source
    // object ends on top.
    m_vm.PushString(CTavString("Twin"));
    m_vm.PushObject(kInvalid);
    PushLocation(l_location);
    m_vm.PushObject(l_pSource->m_idSelf);
    ASSERT_EQ(Run(600, 4), 0);
    CQDSCreature* l_pCopy = m_app.GetCreatureById(PoppedObject());
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_NE(l_pCopy, l_pSource);
    EXPECT_STREQ(l_pCopy->m_sTag.CStr(), "Twin");
    EXPECT_EQ(l_pCopy->m_oidArea, l_pArea->m_idSelf);
    // The copy drops the source's master but keeps its original faction id of 3.
    EXPECT_EQ(l_pCopy->m_oidMaster, kInvalid);
    EXPECT_EQ(l_pCopy->m_pStats->m_nOriginalFactionId, 3);
    EXPECT_EQ(l_pCopy->m_pStats->m_bIsPC, 0);
    // The source stays as it was, its master's associate.
    EXPECT_EQ(l_pSource->m_bSpawnScriptFired, 1);
    EXPECT_EQ(l_pSource->m_oidMaster, l_pMaster->m_idSelf);

    // The creature a player's uploaded character became is refused.
    l_pSource->m_pStats->m_bTemporaryCharacter = 1;
    m_vm.PushObject(kInvalid);
    PushLocation(l_location);
    m_vm.PushObject(l_pSource->m_idSelf);
    ASSERT_EQ(Run(600, 3), 0);
    // The same source was copied a moment ago with the same location, so the temporary-character
    // flag is the reason for the invalid result.
    EXPECT_EQ(PoppedObject(), kInvalid);
}

// In a one-party game a loaded player character gathers the players' creatures into its faction;
// a copy made by a script must not become one of the party.
TEST_F(CampaignCommandsTest, ACopiedPlayerCharacterStaysOutOfTheOnePartyOfThePlayers)
{
    // Factions and options are locals whose addresses go to the app, so both pointers are cleared
    // again at the end of the test.
    CQDSFactionManager l_factions;
    l_factions.CreateDefaultFactions();
    CQDPlayOptions l_options{};
    l_options.m_bOnePartyOnly = 1;
    m_app.GetInternal()->m_pFactionManager = &l_factions;
    m_app.GetInternal()->m_pServerOptions = &l_options;
    CQDSArea* l_pArea = NewArea(0x900);
    CQDSCreature* l_pHero = NewCreature();
    l_pHero->m_pStats->m_nRace = 0;
    l_pHero->m_pStats->m_nNumClasses = 1;
    l_pHero->m_pStats->m_aClasses[0].m_nClass = 4;
    l_pHero->m_pStats->m_aClasses[0].m_nLevel = 1;
    l_pHero->m_pStats->m_bIsPC = 1;
    // The hero starts as a member of faction 2; together with the one-party option and the player
    // added next, this is the state in which a loaded player character would gather a party.
    l_factions.GetFaction(2)->AddMember(l_pHero->m_idSelf, 1);
    AddPlayer(1, l_pHero->m_idSelf);

    m_vm.PushObject(kInvalid);
    PushLocation(LocationIn(l_pArea->m_idSelf));
    m_vm.PushObject(l_pHero->m_idSelf);
    ASSERT_EQ(Run(600, 3), 0);
    CQDSCreature* l_pCopy = m_app.GetCreatureById(PoppedObject());
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(l_pCopy->m_pStats->m_bIsPC, 0);
    // Asks for the hero's present faction instead of assuming 2, so the check holds even if the
    // hero was moved to another one.
    CQDSFaction* l_pParty = l_factions.GetFaction(l_pHero->GetFactionId());
    ASSERT_NE(l_pParty, nullptr);
    EXPECT_TRUE(l_pParty->IsMember(l_pHero->m_idSelf));
    // Checked from both sides: the party must not list the copy, and the copy must not carry the
    // party's id.
    EXPECT_FALSE(l_pParty->IsMember(l_pCopy->m_idSelf));
    EXPECT_NE(l_pCopy->GetFactionId(), l_pHero->GetFactionId());
    m_app.GetInternal()->m_pServerOptions = nullptr;
    m_app.GetInternal()->m_pFactionManager = nullptr;
}

TEST_F(CampaignCommandsTest, CopiesTakeANewTagCutTo32Characters)
{
    CQDSArea* l_pArea = NewArea(0x900);
    auto* l_pItem = new CQDSItem();
    l_pItem->m_nBaseItem = 0;
    l_pItem->SetItemTag(CTavString("Original"));
    // Eight characters over the limit: of 40 only the first 32 may remain in the copy's tag.
    const std::string l_sTag(40, 'T');
    CQDSLocation l_location = LocationIn(l_pArea->m_idSelf);
    // Four arguments include the long tag; with three it isn't pushed at all, and the copy keeps
    // the tag of its source.
    auto l_copy = [&](const CQDSLocation& a_location, int32_t a_nArguments) {
        if (a_nArguments > 3) {
            m_vm.PushString(CTavString(l_sTag.c_str()));
        }
        m_vm.PushObject(kInvalid);
        PushLocation(a_location);
        m_vm.PushObject(l_pItem->m_idSelf);
        EXPECT_EQ(Run(600, a_nArguments), 0);
        return PoppedObject();
    };
    CQDSItem* l_pCopy = m_app.GetItemById(l_copy(l_location, 4));
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(std::string(l_pCopy->m_sTag.CStr()), l_sTag.substr(0, 32));
    l_pCopy = m_app.GetItemById(l_copy(l_location, 3));
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_STREQ(l_pCopy->m_sTag.CStr(), "Original");

    // No area in the location and no object running the script: nothing.
    RunAs(kInvalid, 0);
    EXPECT_EQ(l_copy(LocationIn(kInvalid), 3), kInvalid);
    // A creature running the script in an area lends its place.
    CQDSCreature* l_pRunner = NewCreature();
    l_pRunner->SetArea(l_pArea);
    // An x of 9 can't be mistaken for the 4 that LocationIn puts into a location.
    l_pRunner->m_vPosition[0] = 9.0f;
    // The same creature's id without the runs-on-object flag names no object that runs the script.
    RunAs(l_pRunner->m_idSelf, 0);
    EXPECT_EQ(l_copy(LocationIn(kInvalid), 3), kInvalid);
    RunAs(l_pRunner->m_idSelf);
    l_pCopy = m_app.GetItemById(l_copy(LocationIn(kInvalid), 3));
    ASSERT_NE(l_pCopy, nullptr);
    // The runner lends its position along with its area: the location's own x of 4 is not used
    // once its area is invalid.
    EXPECT_EQ(l_pCopy->m_vPosition[0], 9.0f);
}

}  // namespace
}  // namespace qdv::test

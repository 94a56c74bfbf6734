// A game master's direct edits (GameObjUpdate 5/1): who may make them, the item and effect spawns,
// the deletion that refuses the module's own objects and players' creatures, and the appearance
// letters with their channel and part numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamerules/qdrules.h"
#include "handlerfixture.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessagemajors.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

using Writer = std::function<void(CQDSMessage&)>;

// Appearance rows: 0 keeps an empty personal space, 1 a wide one.
constexpr const char* kAppearanceTable =
    "2DA V2.0\n\n"
    "   LABEL  MODELTYPE  MOVERATE  PERSPACE\n"
    "0  Plain  P          NORM      ****\n"
    "1  Wide   P          FAST      1.25\n";
// Row numbers are the movement rates the tests expect: NORM is 4, FAST is 5 and DMFAST is 8.
// Moving a row changes those results.
constexpr const char* kSpeedTable =
    "2DA V2.0\n\n"
    "   Label    2DAName  WALKRATE  RUNRATE\n"
    "0  PC       PLAYER   2.0       4.0\n"
    "1  Immobile NOMOVE   0.0       0.0\n"
    "2  VerySlow VSLOW    0.5       1.0\n"
    "3  Slow     SLOW     1.0       2.0\n"
    "4  Normal   NORM     1.5       3.0\n"
    "5  Fast     FAST     2.5       5.0\n"
    "6  VeryFast VFAST    3.0       6.0\n"
    "7  Default  DEFAULT  1.5       3.0\n"
    "8  DMFast   DMFAST   5.0       10.0\n";

// The fixture adds rules tables, an item blueprint and a module to the handler fixture, with one
// creature that is no player's and one that belongs to Ann. Edit sends a letter and its fields
// through the real handler, and the tests then look at the creature, the area's object list, the
// event queue or the log.
class GMObjUpdateTest : public HandlerTest {
public:
    // Tables and blueprint are written before the override directory is registered, and the rules
    // object is built after that, when the global resource manager can already find them.
    GMObjUpdateTest()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        EXPECT_TRUE(InstallRulesData(m_server.Install()));
        EXPECT_TRUE(m_server.Install().WriteFile("override/appearance.2da", kAppearanceTable));
        EXPECT_TRUE(m_server.Install().WriteFile("override/creaturespeed.2da", kSpeedTable));
        WriteItemBlueprint("gm_sword");
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pModule = std::make_unique<CQDSModule>(CTavString("gmedits"), 0);
        // The server learns of the module by this id alone. Without it the handler answers 0 even
        // to a well-formed edit from a game master.
        Server().m_nModuleId = m_pModule->m_idSelf;
        m_pOther = MakeCreature();
        m_pOther->m_pStats->m_bIsPC = 0;
        m_pAnnCreature = MakeCreature(kAnn);
    }
    // Teardown reverses the setup. Each global pointer or id is withdrawn before the object behind
    // it is destroyed, so nothing reaches a dead object through it. The base fixture's destructor
    // runs afterwards, when module, rules and resource manager are already gone.
    ~GMObjUpdateTest() override
    {
        if (CServerAIMaster* l_pMaster = m_server.App().GetServerAIMaster()) {
            l_pMaster->ClearEventQueue();
        }
        Server().m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
    }

    // a_pName comes without its extension. The same name is what a spawn request gives as its
    // blueprint.
    void WriteItemBlueprint(const char* a_pName)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTI "), CTavString("V3.2")), 1);
        l_gff.WriteFieldINT(&l_root, 0, "BaseItem");
        l_gff.WriteFieldWORD(&l_root, 1, "StackSize");
        // The item test recognises an item whose model parts were left alone by this 4, so it must
        // differ from the parts sent in the requests there.
        l_gff.WriteFieldBYTE(&l_root, 4, "ModelPart1");
        const std::string l_sPath = m_server.Install().Path(std::string("override/") + a_pName + ".uti");
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(l_sPath.c_str())), 1);
    }

    // The letter comes first in the body and selects the edit, and the fields follow in the order
    // a_fields writes them. An empty writer sends the letter alone. The result is the handler's
    // own answer, 1 or 0.
    int Edit(int32_t a_nFrom, char a_cLetter, const Writer& a_fields, uint8_t a_nMinor = 1)
    {
        return Send(a_nFrom, Request(QD_MAJOR_GAME_OBJ_UPDATE, a_nMinor, [&](CQDSMessage& r_message) {
                        r_message.WriteChar(a_cLetter);
                        if (a_fields) {
                            a_fields(r_message);
                        }
                    }));
    }
    static Writer IdBytes(uint32_t a_oid, std::vector<uint8_t> a_bytes)
    {
        // Id and bytes are captured by value, because the writer is called after this function has
        // returned.
        return [a_oid, a_bytes](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oid);
            for (uint8_t l_nByte : a_bytes) {
                r_message.WriteByte(l_nByte);
            }
        };
    }
    static Writer Id(uint32_t a_oid) { return IdBytes(a_oid, {}); }
    std::vector<uint32_t> AreaObjects() const
    {
        std::vector<uint32_t> l_ids;
        for (int32_t i = 0; i < m_pArea->m_aGameObjects.num; ++i) {
            l_ids.push_back(m_pArea->m_aGameObjects[i]);
        }
        // Sorting lets two snapshots be compared with one equality, whatever order the area keeps
        // its objects in.
        std::sort(l_ids.begin(), l_ids.end());
        return l_ids;
    }
    // Counts the queued destroy events for one object and leaves the queue as it is, so a test can
    // ask before and after an AI update.
    int32_t DestroyEvents(uint32_t a_oidObject)
    {
        CTavLinkedList<CServerAIEvent>& r_queue = m_server.App().GetServerAIMaster()->GetEventQueue();
        int32_t l_nCount = 0;
        // GetNext advances the position through its reference parameter, while GetAtPos in the
        // body just reads the entry.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            l_nCount += l_pEvent->m_nEventId == QD_AI_EVENT_DESTROY && l_pEvent->m_oidObject == a_oidObject ? 1 : 0;
        }
        return l_nCount;
    }
    bool LogMentions(const char* a_pText) { return m_server.Log().find(a_pText) != std::string::npos; }

    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDSModule> m_pModule;
    CQDSCreature* m_pOther = nullptr;
    CQDSCreature* m_pAnnCreature = nullptr;
};

TEST_F(GMObjUpdateTest, OnlyGameMastersOrAnyoneWithCheatsAreObeyed)
{
    // An ordinary player is ignored silently: answer 1, no change, nothing reported as unread.
    EXPECT_EQ(Edit(kAnn, 'G', IdBytes(m_pOther->m_idSelf, {9})), 1);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[1], 0);
    EXPECT_FALSE(LogMentions("UNDERFLOW"));

    // The same bytes now come from the game master, so the sender is the one thing that differs
    // from the ignored request above.
    EXPECT_EQ(Edit(kMaster, 'G', IdBytes(m_pOther->m_idSelf, {9})), 1);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[1], 9);

    m_server.App().SetCheatsEnabled(1);
    // Another letter and value are used, so the 9 left by the game master cannot pass for Ann's
    // success. 'G' sets byte 1 and 'H' byte 2.
    EXPECT_EQ(Edit(kAnn, 'H', IdBytes(m_pOther->m_idSelf, {5})), 1);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[2], 5);
}

TEST_F(GMObjUpdateTest, RefusesOtherMinorsUnknownLettersBrokenMessagesAndNoModule)
{
    // The body would be valid for minor 1, which leaves the minor number as the reason for the
    // refusal. The next line does the same for the letter.
    EXPECT_EQ(Edit(kMaster, 'T', IdBytes(m_pOther->m_idSelf, {3}), 2), 0);
    EXPECT_EQ(Edit(kMaster, 'Z', IdBytes(m_pOther->m_idSelf, {3})), 0);
    // Short and long messages change nothing.
    EXPECT_EQ(Edit(kMaster, 'T', Id(m_pOther->m_idSelf)), 0);
    // One byte too many is refused like one too few, and the 3 that could have been read is not
    // applied either.
    EXPECT_EQ(Edit(kMaster, 'T', IdBytes(m_pOther->m_idSelf, {3, 4})), 0);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[0], 0);
    // Objects that are no creature, or no object at all.
    EXPECT_EQ(Edit(kMaster, 'T', IdBytes(m_pModule->m_idSelf, {3})), 0);
    EXPECT_EQ(Edit(kMaster, 'T', IdBytes(0x7ffff0, {3})), 0);

    // The destructor sets the same invalid id, so the test does not have to put the module back.
    Server().m_nModuleId = QD_OBJECT_INVALID;
    EXPECT_EQ(Edit(kMaster, 'T', IdBytes(m_pOther->m_idSelf, {3})), 0);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[0], 0);
}

TEST_F(GMObjUpdateTest, AppearanceBytesColourChannelsAndBodyParts)
{
    const uint32_t l_oid = m_pOther->m_idSelf;
    EXPECT_EQ(Edit(kMaster, 'T', IdBytes(l_oid, {11})), 1);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[0], 11);

    // The client's channels 0, 1, 6 and 7 are the four colours; the others change nothing.
    const struct {
        uint8_t channel;
        // The index into m_aColors, which differs from the channel for 6 and 7 because the
        // channels between them and 1 hold no colour.
        int colour;
    } l_channels[] = {{0, 0}, {1, 1}, {6, 2}, {7, 3}};
    for (const auto& r_case : l_channels) {
        // Each channel gets its own value, 30 plus its number. Channel 6 must put 36 into colour 2
        // and channel 7 must put 37 into colour 3, so a swapped mapping shows a wrong number.
        EXPECT_EQ(Edit(kMaster, 'L', IdBytes(l_oid, {r_case.channel, static_cast<uint8_t>(30 + r_case.channel)})), 1);
        EXPECT_EQ(m_pOther->m_pStats->m_aColors[r_case.colour], 30 + r_case.channel) << int(r_case.channel);
    }
    // 2 and 5 are the edges of the gap, 8 is the first channel past the end and 255 the largest
    // byte. They are answered with 1 although nothing changes, and a stray write would leave 99 in
    // one of the colours checked below.
    for (uint8_t l_nChannel : {2, 5, 8, 255}) {
        EXPECT_EQ(Edit(kMaster, 'L', IdBytes(l_oid, {l_nChannel, 99})), 1) << int(l_nChannel);
    }
    EXPECT_EQ(m_pOther->m_pStats->m_aColors[0], 30);
    EXPECT_EQ(m_pOther->m_pStats->m_aColors[1], 31);
    EXPECT_EQ(m_pOther->m_pStats->m_aColors[2], 36);
    EXPECT_EQ(m_pOther->m_pStats->m_aColors[3], 37);

    // Parts 0 to 18 are body parts, 20 the tail and 21 the wings; 19 and above 21 nothing.
    EXPECT_EQ(Edit(kMaster, 'V', IdBytes(l_oid, {0, 4})), 1);
    // 18 is the last valid body part. Together with 0 it covers both ends of the range.
    EXPECT_EQ(Edit(kMaster, 'V', IdBytes(l_oid, {18, 6})), 1);
    EXPECT_EQ(Edit(kMaster, 'V', IdBytes(l_oid, {20, 7})), 1);
    EXPECT_EQ(Edit(kMaster, 'V', IdBytes(l_oid, {21, 8})), 1);
    EXPECT_EQ(Edit(kMaster, 'V', IdBytes(l_oid, {19, 9})), 1);
    // Parts without a target still answer 1. The 9 sent for 19 and 22 would stand out among the
    // values 4, 6, 7 and 8 that are meant to arrive.
    EXPECT_EQ(Edit(kMaster, 'V', IdBytes(l_oid, {22, 9})), 1);
    CQDSCreatureStats& r_stats = *m_pOther->m_pStats;
    EXPECT_EQ(r_stats.m_aBodyParts[0], 4);
    EXPECT_EQ(r_stats.m_aBodyParts[18], 6);
    // The array does have an element 19, so an upper bound that is one too high would write the 9
    // here.
    EXPECT_EQ(r_stats.m_aBodyParts[19], 0);
    EXPECT_EQ(r_stats.m_nTail, 7);
    EXPECT_EQ(r_stats.m_nWings, 8);

    // What the object update will send carries the edits.
    CQDSVisibleAppearance l_block;
    // The block is filled from the creature, so these checks fail if an edit landed somewhere the
    // refresh does not look.
    CQDSMessage::RefreshVisibleAppearance(m_pOther, l_block);
    EXPECT_EQ(l_block.m_aBodyParts[18], 6);
    EXPECT_EQ(l_block.m_nTail, 7);
    EXPECT_EQ(l_block.m_aColors[2], 36);
}

TEST_F(GMObjUpdateTest, WholeAppearanceReadsTheRestOnlyForAnExistingCreature)
{
    // The wire order is object id, appearance type as a word, then four bytes: appearance bytes 0
    // and 1 followed by colours 0 and 1. The values 2 to 5 are all different, so two swapped
    // fields would be noticed.
    const Writer l_fields = [this](CQDSMessage& r_message) {
        r_message.WriteObjectId(m_pOther->m_idSelf);
        r_message.WriteWord(1);
        for (uint8_t l_nByte : {2, 3, 4, 5}) {
            r_message.WriteByte(l_nByte);
        }
    };
    EXPECT_EQ(Edit(kMaster, 'P', l_fields), 1);
    EXPECT_EQ(m_pOther->m_cAppearance.m_nAppearanceType, 1);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[0], 2);
    EXPECT_EQ(m_pOther->m_aAppearanceBytes[1], 3);
    EXPECT_EQ(m_pOther->m_pStats->m_aColors[0], 4);
    EXPECT_EQ(m_pOther->m_pStats->m_aColors[1], 5);

    // A missing creature: the rest is taken unread, not reported, and the answer is 0.
    EXPECT_EQ(Edit(kMaster, 'P', [](CQDSMessage& r_message) {
                  // The id resolves to no creature and the message stops after the type word. A
                  // handler that went on to read the four bytes would run past the end and log an
                  // underflow.
                  r_message.WriteObjectId(0x7ffff0);
                  r_message.WriteWord(1);
              }),
              0);
    EXPECT_FALSE(LogMentions("UNDERFLOW"));
}

TEST_F(GMObjUpdateTest, AppearanceTypeTakesMovementRateAndPersonalSpace)
{
    // The lambda takes the creature and the row of the appearance table, and sends them as an id
    // and a word.
    const auto l_setType = [this](CQDSCreature* a_pCreature, uint16_t a_nType) {
        return Edit(kMaster, 'R', [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_pCreature->m_idSelf);
            r_message.WriteWord(a_nType);
        });
    };
    // The starting radius differs from the 1.25 in row 1, so the change can be seen.
    m_pOther->m_pPathfindInfo->m_fPersonalSpace = 0.4f;
    EXPECT_EQ(l_setType(m_pOther, 1), 1);
    EXPECT_EQ(m_pOther->m_cAppearance.m_nAppearanceType, 1);
    // The type is held by both the creature and its statistics, and an edit has to keep the two
    // equal.
    EXPECT_EQ(m_pOther->m_pStats->m_nAppearanceType, 1);
    EXPECT_FLOAT_EQ(m_pOther->GetPersonalSpace(), 1.25f);
    // Row 7 of the speed table means the appearance's own rate, "FAST".
    EXPECT_EQ(m_pOther->m_pStats->m_nMovementRate, 5);

    // An empty personal-space cell keeps the radius.
    EXPECT_EQ(l_setType(m_pOther, 0), 1);
    // Row 0 has **** in that column. The 1.25 from the previous edit must survive, where reading
    // the empty cell as a number would give a different radius.
    EXPECT_FLOAT_EQ(m_pOther->GetPersonalSpace(), 1.25f);
    EXPECT_EQ(m_pOther->m_pStats->m_nMovementRate, 4);

    // A game master's creature ignores the rate in the appearance row: type 1 says FAST, which
    // gave 5 above, and now gives 8, the DMFAST row.
    m_pOther->m_pStats->m_bIsDM = 1;
    EXPECT_EQ(l_setType(m_pOther, 1), 1);
    EXPECT_EQ(m_pOther->m_pStats->m_nMovementRate, 8);
}

TEST_F(GMObjUpdateTest, SpawnsAnItemFromAnExistingBlueprintIntoTheArea)
{
    // The body is the area's id, three floats for the position, the model parts as single bytes
    // and last the blueprint name. Each call passes exactly three parts.
    const auto l_spawn = [this](uint32_t a_oidArea, const char* a_pName, std::vector<uint8_t> a_parts) {
        return Edit(kMaster, 'A', [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidArea);
            r_message.WriteFloat(3.0f);
            r_message.WriteFloat(4.0f);
            r_message.WriteFloat(0.0f);
            for (uint8_t l_nPart : a_parts) {
                r_message.WriteByte(l_nPart);
            }
            r_message.WriteResRef(CResRef(a_pName));
        });
    };
    const std::vector<uint32_t> l_before = AreaObjects();
    // An unknown blueprint is answered with 1 like a success, so the unchanged object list is the
    // real check.
    EXPECT_EQ(l_spawn(m_pArea->m_idSelf, "no_such_item", {1, 2, 3}), 1);
    EXPECT_EQ(AreaObjects(), l_before);

    // Model parts are taken only when all three are given.
    EXPECT_EQ(l_spawn(m_pArea->m_idSelf, "gm_sword", {0, 2, 3}), 1);
    EXPECT_EQ(l_spawn(m_pArea->m_idSelf, "gm_sword", {7, 8, 9}), 1);
    std::vector<CQDSItem*> l_items;
    for (uint32_t l_oid : AreaObjects()) {
        // An object is new if its id was not in the earlier snapshot. The assertion inside stops
        // the test when a new object is no item, before the pointer is used.
        if (std::find(l_before.begin(), l_before.end(), l_oid) == l_before.end()) {
            l_items.push_back(m_server.App().GetItemById(l_oid));
            ASSERT_NE(l_items.back(), nullptr);
            EXPECT_FLOAT_EQ(l_items.back()->m_vPosition[0], 3.0f);
            EXPECT_FLOAT_EQ(l_items.back()->m_vPosition[1], 4.0f);
        }
    }
    ASSERT_EQ(l_items.size(), 2u);
    // The list is sorted by id, which need not be the order of the two requests. The blueprint's 4
    // tells which item is which: {0, 2, 3} contains a zero and leaves it, while {7, 8, 9} replaces
    // it.
    const bool l_bFirstPlain = l_items[0]->m_nModelPart[0] == 4;
    const CQDSItem* l_pPlain = l_bFirstPlain ? l_items[0] : l_items[1];
    const CQDSItem* l_pShaped = l_bFirstPlain ? l_items[1] : l_items[0];
    EXPECT_EQ(l_pPlain->m_nModelPart[0], 4);
    EXPECT_EQ(l_pShaped->m_nModelPart[0], 7);
    EXPECT_EQ(l_pShaped->m_nModelPart[2], 9);
    EXPECT_TRUE(LogMentions("Spawn Item handled."));

    // An id that names no area spawns nothing.
    EXPECT_EQ(l_spawn(m_pOther->m_idSelf, "gm_sword", {7, 8, 9}), 0);
    // The two earlier items are still there, so a count of two more than at the start means the
    // refused request added nothing.
    EXPECT_EQ(AreaObjects().size(), l_before.size() + 2);
    for (CQDSItem* l_pItem : l_items) {
        // The test deletes the items itself and takes them out of the area first, so the area's
        // list does not keep the ids of deleted objects.
        l_pItem->RemoveFromArea();
        delete l_pItem;
    }
}

// Keeps the effects handed to it instead of running them.
class KeepingEffects : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    // The values are copied out at once, so the checks do not depend on how long the effect lives.
    // The vectors run in parallel: entry i of each belongs to the same effect.
    int OnApplyEffect(CQDSObject*, CGameEffect* a_pEffect, int) override
    {
        types.push_back(a_pEffect->m_nType);
        objects.push_back(a_pEffect->GetObjectID(0));
        // The slots read are object 0, float 2 and string 0. Float 2 is the third one, which the
        // test expects to be the z coordinate.
        floats.push_back(a_pEffect->GetFloat(2));
        strings.push_back(a_pEffect->GetString(0).CStr());
        return 1;
    }
    int OnRemoveEffect(CQDSObject*, CGameEffect*) override { return 1; }
    std::vector<uint16_t> types;
    std::vector<uint32_t> objects;
    std::vector<float> floats;
    std::vector<std::string> strings;
};

TEST_F(GMObjUpdateTest, SpawnEffectGoesToTheSendersCreature)
{
    auto* l_pHandler = new KeepingEffects;
    m_server.App().GetServerAIMaster()->SetEffectListHandler(l_pHandler);
    // Ann is no game master, so without cheats her request would be ignored and no effect
    // recorded.
    m_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(Edit(kAnn, 'C', [this](CQDSMessage& r_message) {
                  r_message.WriteObjectId(m_pOther->m_idSelf);
                  r_message.WriteFloat(1.0f);
                  r_message.WriteFloat(2.0f);
                  r_message.WriteFloat(3.0f);
                  r_message.WriteString(CTavString("noober"));
              }),
              1);
    ASSERT_EQ(l_pHandler->types.size(), 1u);
    EXPECT_EQ(l_pHandler->types[0], 6);
    EXPECT_EQ(l_pHandler->objects[0], m_pOther->m_idSelf);
    // The position was sent as 1, 2, 3. Finding 3 in float 2 shows that the order was kept.
    EXPECT_FLOAT_EQ(l_pHandler->floats[0], 3.0f);
    EXPECT_EQ(l_pHandler->strings[0], "noober");
    EXPECT_TRUE(LogMentions("Spawn The Evil Noober"));
}

TEST_F(GMObjUpdateTest, DeleteRefusesTheWorldsOwnObjectsAndPlayersCreatures)
{
    // The list holds the module, the area, Ann's creature and an id that names nothing. The u
    // suffix gives the last one the same type as the others, which a braced list in a range loop
    // needs.
    for (uint32_t l_oid : {m_pModule->m_idSelf, m_pArea->m_idSelf, m_pAnnCreature->m_idSelf, 0x7ffff0u}) {
        EXPECT_EQ(Edit(kMaster, 'D', Id(l_oid)), 0) << l_oid;
        // The answer alone would not show a deletion that was queued and then reported as refused.
        EXPECT_EQ(DestroyEvents(l_oid), 0) << l_oid;
    }
    EXPECT_EQ(m_server.App().GetCreatureById(m_pAnnCreature->m_idSelf), m_pAnnCreature);
}

TEST_F(GMObjUpdateTest, DeleteDestroysAPlaceableThroughItsDestroyEvent)
{
    auto* l_pChest = new CQDSPlaceable();
    l_pChest->AddToArea(m_pArea.get(), 12.0f, 12.0f, 0.0f, 0);
    // The id is copied now because the chest's pointer may no longer be used after the AI update.
    const uint32_t l_oidChest = l_pChest->m_idSelf;
    ASSERT_EQ(m_pArea->m_aGameObjects.Contains(l_oidChest), 1);

    EXPECT_EQ(Edit(kMaster, 'D', Id(l_oidChest)), 1);
    CServerAIMaster* l_pMaster = m_server.App().GetServerAIMaster();
    // Exactly one event is queued by the request, and the object still resolves until that event
    // has run.
    EXPECT_EQ(DestroyEvents(l_oidChest), 1);
    // Nothing is deleted under the sender's feet; the destroy event does it in the AI update.
    EXPECT_EQ(m_server.App().GetPlaceableById(l_oidChest), l_pChest);

    // The update takes the event from the queue and carries it out. Afterwards the id resolves to
    // nothing and is gone from the area, so the test has no chest left to delete.
    l_pMaster->Update();
    EXPECT_EQ(DestroyEvents(l_oidChest), 0);
    EXPECT_EQ(m_server.App().GetPlaceableById(l_oidChest), nullptr);
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_oidChest), 0);
}

}  // namespace
}  // namespace qdv::test

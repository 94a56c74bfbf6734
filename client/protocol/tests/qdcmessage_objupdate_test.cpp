// The game object update on the client: the stream of sub-messages with its deletes and fades,
// the updates of creatures, items, doors and placeables, and the reading of records that the
// server's own writer wrote, field by field against the independent decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientappinternal.h"
#include "client/qdcplayer.h"
#include "clientpanels/panelplayerlist.h"
#include "clientprotocol/qdcmessage.h"
#include "clientprotocol/qdcobjectupdate.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/objectrecorddecoder.h"
#include "testsupport/objectupdatewriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

// Ids on the client carry the top bit: records from the server's writer hold plain ids, and the
// tests OR 0x80000000 into them before they compare or look up an object. kUnknown is added to no
// object array, so a lookup of it has to miss. The gap between the values leaves room for kItem +
// 1, which one test uses for a second item.
constexpr uint32_t kCreature = 0x80000010u;
constexpr uint32_t kOtherCreature = 0x80000011u;
constexpr uint32_t kItem = 0x80000020u;
constexpr uint32_t kDoor = 0x80000030u;
constexpr uint32_t kPlaceable = 0x80000040u;
constexpr uint32_t kUnknown = 0x80000099u;

using Writer = std::function<void(CQDMessage&)>;

// A major-5 message of the minor with what the writers put into it, in order.
std::vector<uint8_t> UpdateMessage(uint8_t a_nMinor, const std::vector<Writer>& a_parts)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    for (const Writer& r_part : a_parts) {
        r_part(l_writer);
    }
    // The vector starts with three bytes so that the header writes below stay in range even when
    // GetWriteMessage answers 0. On success the bytes are copied out, so the result no longer
    // depends on l_writer, which dies at the return.
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The header goes over the first three bytes of the finished buffer, so the sub-messages begin
    // at offset 3. WrittenRecordTest::Read relies on the same layout when it skips three bytes
    // before the letter 'U'.
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = a_nMinor;
    return l_message;
}

// A 'D' sub-message; a_nFlag < 0 for the kinds that carry no Bool.
Writer Delete(uint8_t a_nType, uint32_t a_oidObject, int a_nFlag)
{
    // Captured by value, because the writer runs later inside UpdateMessage, after the arguments
    // of Delete are gone. The tests pass 0 or 1 for creatures, items and placeables and -1 for
    // doors, triggers and areas of effect. A Bool too many or too few would shift where the next
    // sub-message is read from.
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('D');
        r_message.WriteByte(a_nType);
        r_message.WriteObjectId(a_oidObject);
        if (a_nFlag >= 0) {
            r_message.WriteBool(a_nFlag);
        }
    };
}

// A 'U' header and the fields a_fields writes.
Writer Update(uint8_t a_nType, uint32_t a_oidObject, uint32_t a_nMask, const Writer& a_fields = nullptr)
{
    // Letter, type, id and mask are the whole header. No length follows it, so a reader finds the
    // next sub-message only by consuming exactly the fields the mask names. Nothing here checks
    // a_fields against a_nMask: a test has to write the fields in the order they are read, which
    // is not the order of the bits. With no a_fields the sub-message ends after the mask, which
    // suits a mask of 0.
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('U');
        r_message.WriteByte(a_nType);
        r_message.WriteObjectId(a_oidObject);
        r_message.WriteDword(a_nMask);
        if (a_fields) {
            a_fields(r_message);
        }
    };
}

Writer Raw(std::vector<uint8_t> a_bytes)
{
    // The closure owns a copy of the bytes, since the parameter is gone by the time the writer
    // runs. It builds streams the other helpers cannot express, such as an unknown letter or an
    // add cut short.
    return [a_bytes](CQDMessage& r_message) {
        for (uint8_t l_nByte : a_bytes) {
            r_message.WriteByte(l_nByte);
        }
    };
}

void WritePosition(CQDMessage& r_message, float a_fX, float a_fY, float a_fZ)
{
    // x and y travel as hundredths in 16 bits, so 3.25 is sent as 325 and comes back exactly. z is
    // spread over -20 to 320 in 18 bits, a step of 340 / 262143 or about 0.0013, so a test should
    // compare z with a tolerance.
    r_message.WriteFloat(a_fX, 100.0f, 16);
    r_message.WriteFloat(a_fY, 100.0f, 16);
    r_message.WriteFloatRange(a_fZ, -20.0f, 320.0f, 18);
}

void WritePlainName(CQDMessage& r_message, const char* a_pName)
{
    // The Bool in front tells the reader which form of name follows; with 0 it is a single string
    // sent as text. Leaving it out would shift the string by the Bool and garble everything after
    // it.
    r_message.WriteBool(0);
    r_message.WriteString(CTavString(a_pName));
}

// The trap state: hostile, detected, flags 3 to 5.
Writer Trap(std::vector<int> a_bits)
{
    // Writes as many Bools as it is given, without checking for five. The relation update of a
    // creature (bit 0x8000) reuses it with three Bools, so a check on the count here would break
    // that test.
    return [a_bits](CQDMessage& r_message) {
        for (int l_nBit : a_bits) {
            r_message.WriteBool(l_nBit);
        }
    };
}

// Common ground of the tests: a client application with a log in a temporary install, an empty
// object array, and the message handler under test. Each test builds a message, passes it through
// Handle or HandleLogged, and then looks at the objects it added.
class ObjectUpdateTest : public ::testing::Test {
protected:
    ObjectUpdateTest()
    {
        // The order matters. The base becomes global before its aliases and log are set up, the
        // manager becomes global and takes the client app before App() is first used, and the
        // message handler comes last because it is built with the app's address.
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        // The app gets a plain pointer; the fixture keeps ownership of the array. The destructor
        // therefore has to take the pointer back before it frees the array.
        App().GetInternal()->m_pGameObjects = m_pObjects.get();
        m_pMessage = std::make_unique<CQDCMessage>(&App());
    }
    ~ObjectUpdateTest() override
    {
        // Teardown runs against the construction. The message handler goes first since it was
        // given the app, the app loses its pointer to the array before the array is freed, and the
        // objects are released while the app still exists. Each global is cleared once nothing set
        // up here needs it, and the base goes last.
        m_pMessage.reset();
        App().GetInternal()->m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    std::string Log()
    {
        // Flushed first so that the file holds every line written so far. Without it HandleLogged
        // could measure a size that is too small and report older lines as new.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        // The answer is 1 when the stream was read on to its end, and also when a delete named an
        // unknown object or a record ran past the message. It is 0 for an unknown letter, and for
        // the hands message about an unknown creature.
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // Handles the message and answers what it added to the log.
    std::string HandleLogged(const std::vector<uint8_t>& a_message, int a_nResult)
    {
        // The size of the log before the call marks where the new text starts, so earlier lines do
        // not disturb the comparison. An empty answer means the handler logged nothing, which
        // tests use as proof that a record was consumed without a complaint. A wrong result is
        // reported by EXPECT_EQ, and the log text is still returned.
        const size_t l_nStart = Log().size();
        EXPECT_EQ(Handle(a_message), a_nResult);
        return Log().substr(l_nStart);
    }
    template <class T, class... Args>
    T* Add(Args... a_args)
    {
        // The object is handed to the app, and the test keeps only a borrowed pointer which it
        // must not delete. After a message that removes the object from the array, look it up by
        // id again instead of using that pointer. The first argument is the object's id; items
        // take a second one.
        T* l_pObject = new T(a_args...);
        // The animations the updates name play on a model.
        l_pObject->m_pModel = std::make_unique<CQDCAnimBase>();
        EXPECT_EQ(App().AddClientObject(l_pObject), 0);
        return l_pObject;
    }

    // Declared first, so the temporary install is destroyed last, after the base that keeps its
    // log file there.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

// ---- The panels that show a creature ----

// The in-game GUI with a party bar, a quick bar and a second inventory panel.
class CreaturePanelsTest : public ObjectUpdateTest {
protected:
    CreaturePanelsTest()
    {
        // The GUI and the quick bar are plain members of this fixture, lent to the app by pointer.
        // The base constructor has already run here, so App() can be used to build the inventory
        // panel.
        m_gui.m_pPartyBar = std::make_unique<CPanelPartyBar>();
        m_gui.m_pQuickBar = &m_quickBar;
        m_gui.m_pOtherInventoryPanel = std::make_unique<CPanelInventory>(&App(), 0);
        App().GetInternal()->m_pGuiInGame = &m_gui;
    }
    ~CreaturePanelsTest() override
    {
        // Members of this class die before the base destructor takes down the app, so the app must
        // not keep a pointer to m_gui. m_quickBar is declared after m_gui and dies before it,
        // which is why the GUI lets go of it here. The players a test listed are dropped as well.
        m_gui.m_pQuickBar = nullptr;
        App().GetInternal()->m_pGuiInGame = nullptr;
        App().GetInternal()->m_aPlayerList.clear();
    }
    CPartyMemberEntry& Member(uint32_t a_oidCreature)
    {
        // Adding comes first, so the lookup finds an entry to dereference. The reference points
        // into the party bar, which lets a test take it before a message and read the changed
        // values afterwards.
        m_gui.m_pPartyBar->AddPartyMember(a_oidCreature);
        return *m_gui.m_pPartyBar->FindMember(a_oidCreature);
    }
    bool Pickable(uint32_t a_oidObject)
    {
        const std::vector<uint32_t>& r_list = App().GetInternal()->m_aPickList;
        return std::find(r_list.begin(), r_list.end(), a_oidObject) != r_list.end();
    }

    CQDGuiInGame m_gui;
    CPanelQuickBar m_quickBar;
};

// No client creature exists for this id, so the values can arrive only by way of the party bar
// entry, which is found by the id alone. It shows that an update for an unknown creature is more
// than skipped.
TEST_F(CreaturePanelsTest, AMembersEntryFollowsTheUpdateOfACreatureTheClientDoesNotKnow)
{
    CPartyMemberEntry& r_entry = Member(kUnknown);
    // Bits 0x200 and 0x400 bring the map position and the hit points, 0x10000 the name and 0x4000
    // the association. The name is written before the association although its bit is higher: the
    // stream's order is fixed by the reader and cannot be deduced from the mask.
    const uint32_t l_nMask = 0x200 | 0x400 | 0x10000 | 0x4000;
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kUnknown, l_nMask, [](CQDMessage& r_m) {
                  // Ten signed bits hold -512 to 511, so -34 survives with its sign.
                  r_m.WriteInt(12, 10);
                  r_m.WriteInt(-34, 10);
                  for (int16_t l_nValue : {5, 9, 2, 10}) {
                      r_m.WriteShort(l_nValue);
                  }
                  WritePlainName(r_m, "Ann");
                  // Four association flags and then the flag for an invitation. With the fifth at
                  // 0 neither the inviter's id nor the names follow, and the next two Bools are
                  // read as diseased and poisoned.
                  for (int l_nFlag : {0, 0, 0, 0, 0}) {
                      r_m.WriteBool(l_nFlag);
                  }
                  r_m.WriteBool(1);  // diseased
                  r_m.WriteBool(1);  // poisoned
              })})),
              1);
    EXPECT_FLOAT_EQ(r_entry.m_vMapPosition.x, 12.0f);
    EXPECT_FLOAT_EQ(r_entry.m_vMapPosition.y, -34.0f);
    EXPECT_EQ(r_entry.m_picture.m_sFullName, "Ann");
    EXPECT_EQ(r_entry.m_picture.m_bPoisoned, 1);
    EXPECT_EQ(r_entry.m_picture.m_bDiseased, 1);
    EXPECT_NE(m_gui.m_nRefreshFlags & 0x4, 0u) << "the map pins are drawn again";
    EXPECT_EQ(m_gui.m_nPlayerListRefreshes, 1);
}

TEST_F(CreaturePanelsTest, AnInvitationToThePlayerTurnsThePlayerListsButtonsAtOnce)
{
    Add<CQDCCreature>(kCreature);
    App().SetPlayerCreatureId(kCreature);
    m_gui.m_pPvpPanel = std::make_unique<CPanelPlayerList>();
    // Builds the fields of bit 0x4000: four flags, the invitation flag, then the inviter's id and
    // two names if and only if that flag is set, and at last the two health flags. Writing the id
    // and names under a flag of 0 would make the reader take the id's first bits for the health
    // flags.
    const auto l_association = [](int a_bInvited) {
        return [a_bInvited](CQDMessage& r_m) {
            for (int l_nFlag : {0, 0, 0, 0}) {
                r_m.WriteBool(l_nFlag);
            }
            r_m.WriteBool(a_bInvited);
            if (a_bInvited != 0) {
                r_m.WriteObjectId(kOtherCreature);
                WritePlainName(r_m, "Ann");
                WritePlainName(r_m, "Lee");
            }
            r_m.WriteBool(0);
            r_m.WriteBool(0);
        };
    };
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x4000, l_association(1))})), 1);
    EXPECT_EQ(m_gui.m_pPvpPanel->m_bInvitationPending, 1);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x4000, l_association(0))})), 1);
    EXPECT_EQ(m_gui.m_pPvpPanel->m_bInvitationPending, 0);
    m_gui.m_pPvpPanel.reset();
}

// Here the bar has no entry beforehand and the app has no such creature. A name alone, bit
// 0x10000, is enough to create the entry and fill it, in contrast to the test above where the
// entry was made first.
TEST_F(CreaturePanelsTest, ANamedCreatureJoinsThePartyBar)
{
    ASSERT_EQ(m_gui.m_pPartyBar->IsMember(kOtherCreature), 0);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kOtherCreature, 0x10000,
                                              [](CQDMessage& r_m) { WritePlainName(r_m, "Bea"); })})),
              1);
    ASSERT_EQ(m_gui.m_pPartyBar->IsMember(kOtherCreature), 1);
    EXPECT_EQ(m_gui.m_pPartyBar->FindMember(kOtherCreature)->m_picture.m_sFullName, "Bea");
}

// Both creatures receive the same record naming kElsewhere. For the party member the id goes into
// its bar entry and into the creature; the other one keeps kShownArea, the area it was put into by
// SetArea. The two ids differ so that a value kept and a value taken cannot be confused.
TEST_F(CreaturePanelsTest, AMemberTakesTheAreaOfItsEntryAndAnyOtherCreatureKeepsTheAreaItStandsIn)
{
    constexpr uint32_t kShownArea = 0x80000100u;
    constexpr uint32_t kElsewhere = 0x80000200u;
    CQDCCreature* l_pMember = Add<CQDCCreature>(kCreature);
    CQDCCreature* l_pOther = Add<CQDCCreature>(kOtherCreature);
    CPartyMemberEntry& r_entry = Member(kCreature);
    CQDCArea l_shown;
    l_shown.m_idSelf = kShownArea;
    l_pOther->SetArea(&l_shown);
    for (uint32_t l_oidCreature : {kCreature, kOtherCreature}) {
        ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, l_oidCreature, 0x40000,
                                                  [](CQDMessage& r_m) { r_m.WriteObjectId(kElsewhere); })})),
                  1);
    }
    EXPECT_EQ(r_entry.m_oidArea, kElsewhere);
    EXPECT_EQ(l_pMember->m_oidArea, kElsewhere);
    EXPECT_EQ(l_pOther->m_oidArea, kShownArea);
    // l_shown lives on this function's stack while the creature lives on in the object array until
    // the fixture ends. Taking the creature out of the area here keeps it from pointing at a dead
    // object during teardown.
    l_pOther->SetArea(nullptr);
}

// Both creatures get the same record with life flags of 0. The one difference between them is the
// player list, where player 7 owns kOtherCreature, so the pick list result can come from nothing
// else.
TEST_F(CreaturePanelsTest, APlayersDeadCharacterStaysOutOfThePickList)
{
    Add<CQDCCreature>(kCreature);
    Add<CQDCCreature>(kOtherCreature);
    App().GetInternal()->m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(7, kOtherCreature));
    // Bit 0x40 takes a word, a byte, a word, a byte and a Bool. All of them are 0 here, which
    // leaves the creature dead with no action going on.
    auto l_dead = [](CQDMessage& r_m) {
        r_m.WriteWord(0);
        r_m.WriteByte(0);
        r_m.WriteWord(0);
        r_m.WriteByte(0);
        r_m.WriteBool(0);
    };
    // Copied by value, because the counters move on while the message is handled. The message
    // holds two updates, so each of the three counters has to be higher by 2 afterwards.
    const CPanelQuickBar::CRefreshCounts l_before = m_quickBar.m_refreshCounts;
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x40, l_dead),
                                       Update(QD_OBJECT_TYPE_CREATURE, kOtherCreature, 0x40, l_dead)})),
              1);
    EXPECT_TRUE(Pickable(kCreature));
    EXPECT_FALSE(Pickable(kOtherCreature));
    EXPECT_EQ(m_quickBar.m_refreshCounts.m_nModes, l_before.m_nModes + 2);
    EXPECT_EQ(m_quickBar.m_refreshCounts.m_nAttackIcons, l_before.m_nAttackIcons + 2);
    EXPECT_EQ(m_quickBar.m_refreshCounts.m_nEmotes, l_before.m_nEmotes + 2);
}

// The same delete is sent twice and only the player's creature changes in between. While the
// leaving creature is the player's own, the panel keeps it; once it is a mere associate of
// kCreature, the panel falls back to the invalid id. The second delete still finds the creature
// because a removed creature stays in the array while it fades.
TEST_F(CreaturePanelsTest, AnAssociateThatLeavesLeavesTheSecondInventoryPanel)
{
    CQDCCreature* l_pMaster = Add<CQDCCreature>(kCreature);
    l_pMaster->m_pAssociation = std::make_unique<CQDCAssociation>();
    l_pMaster->m_pAssociation->m_bFlag1 = 1;
    CQDCCreature* l_pFamiliar = Add<CQDCCreature>(kOtherCreature);
    l_pFamiliar->m_oidMaster = kCreature;
    m_gui.m_pOtherInventoryPanel->m_oidCreature = kOtherCreature;
    App().SetPlayerCreatureId(kOtherCreature);
    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_CREATURE, kOtherCreature, 1)})), 1);
    EXPECT_EQ(m_gui.m_pOtherInventoryPanel->GetCreature(), kOtherCreature) << "the player's own creature keeps it";

    App().SetPlayerCreatureId(kUnknown);
    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_CREATURE, kOtherCreature, 1)})), 1);
    EXPECT_EQ(m_gui.m_pOtherInventoryPanel->GetCreature(), QD_OBJECT_INVALID);
}

// ---- The stream ----

TEST_F(ObjectUpdateTest, AFailedDeleteLeavesTheNextUpdateToApply)
{
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    const auto l_message = UpdateMessage(1, {Delete(QD_OBJECT_TYPE_PLACEABLE, kUnknown, 0),
                                             Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x1, [](CQDMessage& r_m) {
                                                 WritePosition(r_m, 3.0f, 4.0f, 0.0f);
                                             })});
    EXPECT_EQ(HandleLogged(l_message, 1), "");
    EXPECT_FLOAT_EQ(l_pChest->m_vPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(l_pChest->m_vPosition.y, 4.0f);
    EXPECT_EQ(l_pChest->m_bDestroyed, 0);
}

// An unknown letter gives no hint of how much to skip, so the stream cannot be resumed after it.
// The handler answers 0 and the third part is left unread, while the name from the first part has
// already been applied and stays. The log must begin with the complaint, hence the comparison of
// the position with 0.
TEST_F(ObjectUpdateTest, AnUnknownLetterStopsTheStreamAndKeepsWhatCameBefore)
{
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    const auto l_message = UpdateMessage(
        1, {Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x80000, [](CQDMessage& r_m) { WritePlainName(r_m, "Box"); }),
            Raw({'Z'}),
            Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x80000,
                   [](CQDMessage& r_m) { WritePlainName(r_m, "Never"); })});
    const std::string l_sLog = HandleLogged(l_message, 0);
    EXPECT_EQ(l_sLog.find("Unknown Update sub-message\n"), 0u) << l_sLog;
    EXPECT_EQ(l_pChest->m_sName, "Box");
}

TEST_F(ObjectUpdateTest, AShortAddCreatesNothingAndAnUnknownTypeReadsOnlyItsType)
{
    // The id alone does not fit: the reading ends at the overflow, with no object made.
    const auto l_message = UpdateMessage(1, {Raw({'A', QD_OBJECT_TYPE_ITEM, 1, 2, 3})});
    // Three bytes follow the type where an object id needs four. Running out of bytes is logged,
    // yet the handler still answers 1, unlike the case of an unknown letter.
    EXPECT_EQ(HandleLogged(l_message, 1).find("Client message OVERFLOW"), 0u);
    // An add of a type the update does not know reads only its type.
    const auto l_unknown = UpdateMessage(1, {Raw({'A', 3}), Delete(QD_OBJECT_TYPE_DOOR, kUnknown, -1)});
    // The delete stands directly behind the type byte. If the add consumed anything more, the
    // letter 'D' would be missed and the stream would end in a complaint, so an empty log shows
    // that the position was right.
    EXPECT_EQ(HandleLogged(l_unknown, 1), "");
}

// For an item the delete's Bool chooses between leaving and ending. With 0 it leaves the area but
// can still be found by its id; with 1 it is gone from the object array at once, without the fade
// that creatures and placeables go through.
TEST_F(ObjectUpdateTest, AnItemKeptByIdUntilItIsDestroyed)
{
    CQDCItem* l_pItem = Add<CQDCItem>(kItem, 5u);
    l_pItem->AddToArea();
    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_ITEM, kItem, 0)})), 1);
    ASSERT_EQ(App().GetClientItem(kItem), l_pItem);
    EXPECT_EQ(l_pItem->m_bInArea, 0);
    EXPECT_EQ(l_pItem->m_bModelShown, 0) << "nobody holds it";

    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_ITEM, kItem, 1)})), 1);
    EXPECT_EQ(App().GetGameObject(kItem), nullptr);
    // Deleting it again finds nothing; the stream still reads on.
    EXPECT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_ITEM, kItem, 1)})), 1);
}

// The counterpart of the test above: the delete is the same, with a Bool of 0, but the item has a
// possessor. Its model must stay visible, since it is then shown by whoever holds it and not by
// the area.
TEST_F(ObjectUpdateTest, AHeldItemKeepsItsModelWhenItLeavesTheArea)
{
    CQDCItem* l_pItem = Add<CQDCItem>(kItem, 5u);
    l_pItem->SetPossessor(kCreature);
    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_ITEM, kItem, 0)})), 1);
    EXPECT_EQ(l_pItem->m_bModelShown, 1);
}

// One removal: the Bool the delete carries and the fade duration it must lead to. A Bool of 0
// gives 45000 and a Bool of 1 gives 0, for creatures and placeables alike.
struct FadeCase {
    const char* name;
    uint8_t type;
    int immediate;
    uint32_t fade;
};

// GoogleTest finds this overload through the namespace of its argument and uses it to print the
// parameter in its output. Without it the struct would appear as raw bytes. The other case structs
// below have one for the same reason.
void PrintTo(const FadeCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class RemovalFadeTest : public ObjectUpdateTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(RemovalFadeTest, FadesOutAndIgnoresLaterFades)
{
    const FadeCase& l_case = GetParam();
    CQDCObject* l_pObject = nullptr;
    uint32_t l_oidObject = 0;
    if (l_case.type == QD_OBJECT_TYPE_CREATURE) {
        l_pObject = Add<CQDCCreature>(kCreature);
        l_oidObject = kCreature;
    } else {
        l_pObject = Add<CQDCPlaceable>(kPlaceable);
        l_oidObject = kPlaceable;
    }
    // Even the delete that acts at once leaves the object in the array. It is marked as destroyed
    // with a duration of 0, and the pointer can therefore be used in the checks below.
    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(l_case.type, l_oidObject, l_case.immediate)})), 1);
    EXPECT_EQ(l_pObject->m_nFadeTarget, CQDCObject::kFadeHidden);
    EXPECT_EQ(l_pObject->m_bFadeTimed, 1);
    EXPECT_EQ(l_pObject->m_nFadeDuration, l_case.fade);
    EXPECT_EQ(l_pObject->m_bDestroyed, 1);
    EXPECT_EQ(App().GetGameObject(l_oidObject), l_pObject) << "it stays known while it fades";
    // Later requests to show the object must not bring it back: neither a new target nor a state
    // reported as shown changes the hidden target. This matters because updates or effects can
    // still reach an object that is fading.
    l_pObject->SetFadeTarget(CQDCObject::kFadeShown, 0, 0);
    l_pObject->SetFadeState(CQDCObject::kFadeShown);
    EXPECT_EQ(l_pObject->m_nFadeTarget, CQDCObject::kFadeHidden);
}

// The last argument turns the case's name into the test's suffix. GoogleTest demands that these
// names are unique and made of letters and digits, so a new case needs a name such as DoorSlowly,
// without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RemovalFadeTest,
                         ::testing::Values(FadeCase{"CreatureSlowly", QD_OBJECT_TYPE_CREATURE, 0, 45000},
                                           FadeCase{"CreatureAtOnce", QD_OBJECT_TYPE_CREATURE, 1, 0},
                                           FadeCase{"PlaceableSlowly", QD_OBJECT_TYPE_PLACEABLE, 0, 45000},
                                           FadeCase{"PlaceableAtOnce", QD_OBJECT_TYPE_PLACEABLE, 1, 0}),
                         [](const ::testing::TestParamInfo<FadeCase>& a_info) { return std::string(a_info.param.name); });

// A Bool of 0 would normally start the slow fade of 45000. A creature that is already hidden has
// nothing to fade, so its state and target are both at 0 right after the message. It is also the
// player's creature here, with an action pending, and that flag has to be cleared along with the
// hidden one.
TEST_F(ObjectUpdateTest, AHiddenCreatureThatLeavesIsHiddenAtOnce)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    l_pCreature->m_bHidden = 1;
    l_pCreature->m_bPendingAction = 1;
    App().SetPlayerCreatureId(kCreature);
    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_CREATURE, kCreature, 0)})), 1);
    EXPECT_EQ(l_pCreature->m_bHidden, 0);
    EXPECT_EQ(l_pCreature->m_nFadeState, 0);
    EXPECT_EQ(l_pCreature->m_nFadeTarget, 0);
    EXPECT_EQ(l_pCreature->m_bPendingAction, 0);
    EXPECT_EQ(l_pCreature->m_bInArea, 0);
    EXPECT_EQ(l_pCreature->m_bDestroyed, 1);
}

// Four deletes without a Bool in one message. The second names a placeable under the door type:
// the type must agree with the object found, or the chest would vanish. The trigger and the area
// of effect name an unknown id, and the stream has to get past them with a result of 1.
TEST_F(ObjectUpdateTest, OnlyADoorLeavesTheArrayByADoorDelete)
{
    Add<CQDCDoor>(kDoor);
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    ASSERT_EQ(Handle(UpdateMessage(1, {Delete(QD_OBJECT_TYPE_DOOR, kDoor, -1), Delete(QD_OBJECT_TYPE_DOOR, kPlaceable, -1),
                                        Delete(QD_OBJECT_TYPE_TRIGGER, kUnknown, -1),
                                        Delete(QD_OBJECT_TYPE_AREA_OF_EFFECT, kUnknown, -1)})),
              1);
    EXPECT_EQ(App().GetGameObject(kDoor), nullptr);
    EXPECT_EQ(App().GetGameObject(kPlaceable), l_pChest);
}

// The limit is 2000 and excludes it: 1999 sets the injured run, 2000 clears it again. Bit 0x100
// carries the walking rate and then the running rate as full floats, so both can be compared for
// equality. The walking rate stays at 900 in both messages and has no part in the decision.
TEST_F(ObjectUpdateTest, ACreatureRunningSlowerThanTheInjuredRateRunsInjured)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    const auto l_rates = [](float a_fWalk, float a_fRun) {
        return UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x100, [=](CQDMessage& r_m) {
                                 r_m.WriteFloat(a_fWalk);
                                 r_m.WriteFloat(a_fRun);
                             })});
    };
    ASSERT_EQ(Handle(l_rates(900.0f, 1999.0f)), 1);
    EXPECT_EQ(l_pCreature->m_fWalkSpeed, 900.0f);
    EXPECT_EQ(l_pCreature->m_fRunSpeed, 1999.0f);
    EXPECT_EQ(l_pCreature->GetAnimBase()->m_bInjuredRun, 1);
    ASSERT_EQ(Handle(l_rates(900.0f, 2000.0f)), 1);
    EXPECT_EQ(l_pCreature->GetAnimBase()->m_bInjuredRun, 0);
}

TEST_F(ObjectUpdateTest, TheFlaggedHandsOfAKnownCreatureLetGoOfTheirItems)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    CQDCItem* l_pSword = Add<CQDCItem>(kItem, 1u);
    CQDCItem* l_pShield = Add<CQDCItem>(kItem + 1, 2u);
    l_pCreature->SetItemInSlot(CQDCCreature::kSlotRightHand, kItem);
    l_pCreature->SetItemInSlot(CQDCCreature::kSlotLeftHand, kItem + 1);
    l_pSword->SetPossessor(kCreature);
    l_pShield->SetPossessor(kCreature);
    // A message of minor 6, not an update stream: the creature's id and two Bools without any
    // letter. The first Bool stands for the left hand and the second for the right, as the result
    // shows: with 0 and 1 the sword in the right hand is released and the shield in the left is
    // kept.
    const auto l_hands = [](uint32_t a_oidCreature) {
        return UpdateMessage(6, {[=](CQDMessage& r_m) {
                                 r_m.WriteObjectId(a_oidCreature);
                                 r_m.WriteBool(0);
                                 r_m.WriteBool(1);
                             }});
    };
    EXPECT_EQ(Handle(l_hands(kUnknown)), 0);
    EXPECT_EQ(Handle(l_hands(kCreature)), 1);
    EXPECT_EQ(l_pSword->m_oidPossessor, QD_OBJECT_INVALID) << "the right hand was flagged";
    EXPECT_EQ(l_pShield->m_oidPossessor, kCreature);
    // Letting go clears the possessor of the item but leaves the creature's slot as it was. Code
    // that asks who holds an item must therefore look at the item, not at the slot.
    EXPECT_EQ(l_pCreature->GetItemInSlot(CQDCCreature::kSlotRightHand), kItem) << "the slot keeps its id";
}

// ---- Items, doors and placeables ----

TEST_F(ObjectUpdateTest, UnknownItemsAndDoorsAreReadWholeAndTheStreamGoesOn)
{
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    const auto l_message = UpdateMessage(
        1, {Update(QD_OBJECT_TYPE_ITEM, kUnknown, 0x1 | 0x80000,
                   [](CQDMessage& r_m) {
                       WritePosition(r_m, 1.0f, 1.0f, 0.0f);
                       WritePlainName(r_m, "Lost");
                   }),
            Update(QD_OBJECT_TYPE_DOOR, kUnknown, 0x10 | 0x80000,
                   [](CQDMessage& r_m) {
                       Trap({1, 1, 0, 0, 1})(r_m);
                       WritePlainName(r_m, "Far gate");
                   }),
            Update(QD_OBJECT_TYPE_PLACEABLE, kUnknown, 0x80000, [](CQDMessage& r_m) { WritePlainName(r_m, "Far"); }),
            Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x80000,
                   [](CQDMessage& r_m) { WritePlainName(r_m, "Chest"); })});
    EXPECT_EQ(HandleLogged(l_message, 1), "");
    EXPECT_EQ(l_pChest->m_sName, "Chest");
}

// The update brings nothing but a name, bit 0x80000, and the item was not put into the area
// before. Receiving any update for it is what places it there, whereas a delete with a Bool of 0
// takes it out again.
TEST_F(ObjectUpdateTest, AnItemUpdatePutsTheItemIntoTheArea)
{
    CQDCItem* l_pItem = Add<CQDCItem>(kItem, 5u);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_ITEM, kItem, 0x80000, [](CQDMessage& r_m) {
                                           WritePlainName(r_m, "Old Key");
                                       })})),
              1);
    EXPECT_EQ(l_pItem->m_sName, "Old Key");
    EXPECT_EQ(l_pItem->m_bInArea, 1);
}

// An animation sent to a door and the open state expected afterwards: 22 closes it to 0, 50 opens
// it to 1, 51 opens it to 2, and 72 leaves the state alone.
struct DoorAnimationCase {
    const char* name;
    uint16_t animation;
    uint8_t openState;
};

void PrintTo(const DoorAnimationCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DoorAnimationTest : public ObjectUpdateTest, public ::testing::WithParamInterface<DoorAnimationCase> {};

TEST_P(DoorAnimationTest, SetsTheOpenStateBeforeThePlay)
{
    const DoorAnimationCase& l_case = GetParam();
    CQDCDoor* l_pDoor = Add<CQDCDoor>(kDoor);
    // The starting state differs from 0 and 1, so closing and opening one way show as a change,
    // and for animation 72 the 2 has to survive.
    l_pDoor->m_nOpenState = 2;
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_DOOR, kDoor, 0x4,
                                              [&](CQDMessage& r_m) {
                                                  // For a door bit 0x4 is just the speed and the
                                                  // animation. A creature's record continues with
                                                  // movement fields after these two, so the helper for
                                                  // creatures further down cannot be used here.
                                                  r_m.WriteFloat(0.5f);
                                                  r_m.WriteWord(l_case.animation);
                                              })})),
              1);
    EXPECT_EQ(l_pDoor->m_nOpenState, l_case.openState);
    EXPECT_FLOAT_EQ(l_pDoor->m_fAnimationSpeed, 0.5f);
    EXPECT_EQ(l_pDoor->m_aPlayedAnimations, std::vector<uint16_t>{l_case.animation});
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorAnimationTest,
                         ::testing::Values(DoorAnimationCase{"Closes", 22, 0}, DoorAnimationCase{"OpensOneWay", 50, 1},
                                           DoorAnimationCase{"OpensTheOtherWay", 51, 2},
                                           DoorAnimationCase{"OtherAnimationKeepsTheState", 72, 2}),
                         [](const ::testing::TestParamInfo<DoorAnimationCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(ObjectUpdateTest, ADetectedTrapShowsItsHighlightOnce)
{
    CQDCDoor* l_pDoor = Add<CQDCDoor>(kDoor);
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    const auto l_detected = UpdateMessage(1, {Update(QD_OBJECT_TYPE_DOOR, kDoor, 0x10, Trap({1, 1, 1, 0, 1}))});
    ASSERT_EQ(Handle(l_detected), 1);
    // A reference into the door, so the later checks read the state after each new message and not
    // a copy of the first one.
    const CQDCTrapState& r_trap = l_pDoor->m_trap;
    EXPECT_EQ(r_trap.m_bHighlightShown, 1);
    EXPECT_EQ(l_pDoor->m_bHighlighted, 1) << "the door shows the highlight";
    EXPECT_EQ(l_pDoor->m_bHighlightFlag, 1) << "in the colour of a hostile trap";
    EXPECT_EQ(r_trap.m_bDetected, 1);
    EXPECT_EQ(r_trap.m_bFlag3, 1);
    EXPECT_EQ(r_trap.m_bFlag5, 1);
    // Shown once: an update that finds it up changes its colour no more.
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_DOOR, kDoor, 0x10, Trap({0, 1, 0, 0, 1}))})), 1);
    // The second update says the trap is not hostile, yet the flag set by the first one remains.
    // The colour is chosen at the moment the highlight goes up; a new colour would need the
    // highlight to go down first.
    EXPECT_EQ(l_pDoor->m_bHighlightFlag, 1);

    // Undetected: the highlight goes, flag 5 stays.
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_DOOR, kDoor, 0x10, Trap({0, 0, 0, 0, 0}))})), 1);
    EXPECT_EQ(r_trap.m_bHighlightShown, 0);
    EXPECT_EQ(l_pDoor->m_bHighlighted, 0);
    EXPECT_EQ(r_trap.m_bDetected, 0);
    EXPECT_EQ(r_trap.m_bFlag5, 1);

    // A friendly trap on a placeable shows in the friendly colour.
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x10, Trap({0, 1, 0, 0, 0}))})), 1);
    EXPECT_EQ(l_pChest->m_bHighlighted, 1);
    EXPECT_EQ(l_pChest->m_bHighlightFlag, 0);
}

// The third and fourth trap Bools double as the lock state. {0, 0, 0, 1, 0} gives a door that is
// not locked but lockable, and {0, 0, 1, 0, 0} a placeable that is locked but not lockable. The
// door starts out locked so that the arriving 0 makes a visible difference.
TEST_F(ObjectUpdateTest, TheLockStateOfAnUpdateReachesTheDoorAndThePlaceable)
{
    CQDCDoor* l_pDoor = Add<CQDCDoor>(kDoor);
    l_pDoor->m_bLocked = 1;
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_DOOR, kDoor, 0x10, Trap({0, 0, 0, 1, 0}))})), 1);
    EXPECT_EQ(l_pDoor->m_bLocked, 0) << "unlocked";
    EXPECT_EQ(l_pDoor->m_bLockable, 1);
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x10, Trap({0, 0, 1, 0, 0}))})),
              1);
    EXPECT_EQ(l_pChest->IsLocked(), 1);
    EXPECT_EQ(l_pChest->IsLockable(), 0);
}

// With a mask of 0 the record ends right after its header. Any field read regardless of the mask
// would run past the end of the message and be logged, so the empty log is the actual check.
TEST_F(ObjectUpdateTest, AKnownDoorWithAnEmptyMaskReadsNothing)
{
    Add<CQDCDoor>(kDoor);
    EXPECT_EQ(HandleLogged(UpdateMessage(1, {Update(QD_OBJECT_TYPE_DOOR, kDoor, 0)}), 1), "");
}

// The count claims 5000 effects while the message has room for one. The reader must stop at the
// end of the data and drop the whole record: the position, which was read correctly before the
// overflow, is not applied, and neither is effect 7. The result is still 1, so the log is where
// the failure shows.
TEST_F(ObjectUpdateTest, AVisualEffectCountBeyondTheMessageChangesNothing)
{
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    const auto l_message = UpdateMessage(1, {Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x1 | 0x8, [](CQDMessage& r_m) {
                                                 WritePosition(r_m, 3.0f, 4.0f, 0.0f);
                                                 r_m.WriteWord(5000);
                                                 r_m.WriteByte('A');
                                                 r_m.WriteWord(7);
                                             })});
    const std::string l_sLog = HandleLogged(l_message, 1);
    EXPECT_NE(l_sLog.find("OVERFLOW"), std::string::npos) << l_sLog;
    EXPECT_FLOAT_EQ(l_pChest->m_vPosition.x, 0.0f) << "read whole before applied";
    EXPECT_EQ(l_pChest->CountVisualEffects(), 0);
}

TEST_F(ObjectUpdateTest, VisualEffectsComeAndGo)
{
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    l_pChest->ApplyVisualEffect(3, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f);
    // Three entries of a letter and a word. 'A' adds effect 7 and 'D' removes effect 3, which the
    // chest was given beforehand. 'X' is no known operation: its word is consumed with it, but
    // effect 9 does not appear.
    const auto l_message = UpdateMessage(1, {Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x8, [](CQDMessage& r_m) {
                                                 r_m.WriteWord(3);
                                                 r_m.WriteByte('A');
                                                 r_m.WriteWord(7);
                                                 r_m.WriteByte('D');
                                                 r_m.WriteWord(3);
                                                 r_m.WriteByte('X');
                                                 r_m.WriteWord(9);
                                             })});
    ASSERT_EQ(Handle(l_message), 1);
    // The removed effect ends; the added one lives on.
    EXPECT_EQ(l_pChest->HasVisualEffect(3), 0);
    EXPECT_EQ(l_pChest->HasVisualEffect(7), 1);
    EXPECT_EQ(l_pChest->HasVisualEffect(9), 0);
}

// Beams and projectiles name the object at their other end and its node; other effects do not.
TEST_F(ObjectUpdateTest, BeamsCarryTheirOtherEndByTheVisualEffectTable)
{
    // Type_FD decides the layout of an added effect: rows 1 and 2, with B and P, are followed by
    // an object id and a node byte, and row 0, with F, is not. The file has to exist before the
    // directory is added, and the directory before the rules are built, for the types to be known
    // when the message is read.
    ASSERT_TRUE(m_install.WriteFile("override/visualeffects.2da",
                                    "2DA V2.0\n\n   Label  Type_FD\n0  Fire  F\n1  Beam  B\n2  Bolt  P\n"));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
    g_pTavResMan = l_pResMan.get();
    ASSERT_EQ(l_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    auto l_pRules = std::make_unique<CQDRules>();
    g_pRules = l_pRules.get();

    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    const auto l_message = UpdateMessage(
        1, {Update(QD_OBJECT_TYPE_PLACEABLE, kPlaceable, 0x8 | 0x80000, [](CQDMessage& r_m) {
            // Effects 1, 0 and 2, with the plain one between the two that have another end.
            // Reading the extra id and byte for effect 0, or missing them for the others, would
            // shift all that follows, and the name at the end would not come out as Altar.
            r_m.WriteWord(3);
            r_m.WriteByte('A');
            r_m.WriteWord(1);
            r_m.WriteObjectId(kCreature);
            r_m.WriteByte(4);
            r_m.WriteByte('A');
            r_m.WriteWord(0);
            r_m.WriteByte('A');
            r_m.WriteWord(2);
            r_m.WriteObjectId(kOtherCreature);
            r_m.WriteByte(5);
            WritePlainName(r_m, "Altar");
        })});
    const std::string l_sLog = HandleLogged(l_message, 1);
    // Both globals point to locals of this test. They are cleared before the checks begin, because
    // a failing ASSERT returns at once and would otherwise leave them dangling for the next test.
    // The rules go before the resource manager they were built on.
    g_pRules = nullptr;
    l_pRules.reset();
    g_pTavResMan = nullptr;
    l_pResMan.reset();
    EXPECT_EQ(l_sLog, "");
    ASSERT_EQ(l_pChest->CountVisualEffects(), 3);
    // The other end is the effect's source; the attachment names the node there.
    EXPECT_EQ(l_pChest->FindVisualEffect(1)->GetSourceId(), kCreature);
    // The node byte 4 sent with effect 1 has become the name of a node. The effect keeps that name
    // next to the id of its source, so the byte itself is no longer needed after the update.
    EXPECT_STREQ(l_pChest->FindVisualEffect(1)->m_sSourceNode.CStr(), "monster2");
    EXPECT_EQ(l_pChest->FindVisualEffect(0)->GetSourceId(), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pChest->FindVisualEffect(2)->GetSourceId(), kOtherCreature);
    EXPECT_EQ(l_pChest->m_sName, "Altar");
}

// ---- Creatures ----

TEST_F(ObjectUpdateTest, ACreatureUpdateWithAnEmptyMaskReadsNothing)
{
    Add<CQDCCreature>(kCreature);
    EXPECT_EQ(HandleLogged(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0)}), 1), "");
    EXPECT_EQ(HandleLogged(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kUnknown, 0)}), 1), "");
}

// The x that is sent and the x the creature must have afterwards, starting from x = 10. Sent 12 it
// stays at 10; sent 15 it is moved to 15.
struct PlacementCase {
    const char* name;
    float x;
    float expectedX;
};

void PrintTo(const PlacementCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class CreaturePlacementTest : public ObjectUpdateTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(CreaturePlacementTest, AStandingCreatureIsPutThereOnlyWhenFarAway)
{
    const PlacementCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    l_pCreature->SetPosition(Vector{10.0f, 10.0f, 0.0f});
    const auto l_message = UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x1, [&](CQDMessage& r_m) {
                                                 WritePosition(r_m, l_case.x, 10.0f, 0.0f);
                                             })});
    ASSERT_EQ(Handle(l_message), 1);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition.x, l_case.expectedX);
    EXPECT_FLOAT_EQ(l_pCreature->m_vLastReceivedPosition.x, l_case.x);
    // One left in place steps to the new position over the correction time.
    EXPECT_FLOAT_EQ(l_pCreature->m_vPathPosition.x, l_case.x);
    // A creature left in place still has to reach the server's position, so it gets 512 as the
    // time to close the gap. One that was put there has no gap, and its time is 0. With 12 sent
    // and 10 expected this picks 512, with 15 and 15 it picks 0.
    EXPECT_EQ(l_pCreature->m_nCorrectionTimeLeft, l_case.expectedX == l_case.x ? 0u : 512u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreaturePlacementTest,
                         ::testing::Values(PlacementCase{"TwoUnitsLeavesItInPlace", 12.0f, 10.0f},
                                           PlacementCase{"FiveUnitsPutsItThere", 15.0f, 15.0f}),
                         [](const ::testing::TestParamInfo<PlacementCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// Animation (bit 0x4) with no data, and the movement fields that follow the visual effects.
Writer Animation(uint16_t a_nAnimation, uint8_t a_nSequence, std::vector<std::pair<float, float>> a_points)
{
    // The fields are the speed, the animation, the sequence number and the count of points. Only
    // when there are points does a Bool follow, then the rate it announces, and then the points as
    // hundredths in 16 bits each. An animation with data of its own, such as the attack further
    // down, puts that data before the sequence number and cannot be built with this helper.
    return [=](CQDMessage& r_m) {
        r_m.WriteFloat(1.0f);
        r_m.WriteWord(a_nAnimation);
        r_m.WriteByte(a_nSequence);
        r_m.WriteWord(static_cast<uint16_t>(a_points.size()));
        if (!a_points.empty()) {
            r_m.WriteBool(1);
            r_m.WriteFloat(3.0f);
        }
        for (const auto& r_point : a_points) {
            r_m.WriteFloat(r_point.first, 100.0f, 16);
            r_m.WriteFloat(r_point.second, 100.0f, 16);
        }
    };
}

TEST_F(ObjectUpdateTest, AWalkingCreatureFollowsThePathItWasSent)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    l_pCreature->SetPosition(Vector{1.0f, 1.0f, 0.0f});
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x4,
                                              Animation(4, 7, {{2.0f, 2.0f}, {6.5f, 3.25f}}))})),
              1);
    // The path holds the two points sent and not the creature's own place at (1, 1), so index 1 is
    // the goal. 6.5 and 3.25 are whole hundredths, 650 and 325, and therefore come back unchanged.
    // The rate of 3 becomes the speed multiplier and switches on the fixed speed mode.
    ASSERT_EQ(l_pCreature->GetPathPointCount(), 2);
    EXPECT_FLOAT_EQ(l_pCreature->GetFirstPathPoint()[1].x, 6.5f);
    EXPECT_FLOAT_EQ(l_pCreature->GetFirstPathPoint()[1].y, 3.25f);
    EXPECT_EQ(l_pCreature->m_nPathSequence, 7);
    EXPECT_EQ(l_pCreature->m_bFixedSpeedMode, 1);
    EXPECT_FLOAT_EQ(l_pCreature->m_fSpeedMultiplier, 3.0f);
    EXPECT_EQ(l_pCreature->m_nAnimation, 4);

    // Standing again under another sequence number it keeps walking; so it does without a position
    // while it has somewhere to go.
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x4, Animation(0, 8, {}))})), 1);
    EXPECT_EQ(l_pCreature->GetPathPointCount(), 2);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x4, Animation(0, 7, {}))})), 1);
    EXPECT_EQ(l_pCreature->GetPathPointCount(), 2);
    // Under its own sequence number with a position away from its goal it stops and stands there.
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x1 | 0x4, [](CQDMessage& r_m) {
                                           WritePosition(r_m, 9.0f, 9.0f, 0.0f);
                                           Animation(0, 7, {})(r_m);
                                       })})),
              1);
    // All three conditions meet here: sequence 7 is the one the path was sent under, a position is
    // present, and (9, 9) is not the goal at (6.5, 3.25). The path is dropped, the fixed speed
    // mode ends, and the creature stands where the server says. In each of the two messages
    // before, one of these was lacking.
    EXPECT_EQ(l_pCreature->GetPathPointCount(), 0);
    EXPECT_EQ(l_pCreature->m_bFixedSpeedMode, 0);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition.x, 9.0f);
}

// Covers a stop that seems to have no effect. If the position were recorded only when the creature
// moves, the last received position would still be (1, 1) from the start of the walk, and later
// comparisons with the server's position would work from a stale value.
TEST_F(ObjectUpdateTest, ACreatureThatWalkedToItsGoalKeepsTheServersStopThereAsItsLastReceivedPosition)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    l_pCreature->SetPosition(Vector{1.0f, 1.0f, 0.0f});
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x1 | 0x4, [](CQDMessage& r_m) {
                                           WritePosition(r_m, 1.0f, 1.0f, 0.0f);
                                           Animation(4, 7, {{2.0f, 2.0f}, {6.5f, 3.25f}})(r_m);
                                       })})),
              1);
    ASSERT_EQ(l_pCreature->m_bHasDestination, 1);
    // The client's own walk got there first and the creature stands: the server's stop at the goal
    // moves nothing, yet it is the position last received.
    l_pCreature->SetPosition(Vector{6.5f, 3.25f, 0.0f});
    l_pCreature->PlayAnimation(0);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x1 | 0x4, [](CQDMessage& r_m) {
                                           WritePosition(r_m, 6.5f, 3.25f, 0.0f);
                                           Animation(1, 7, {})(r_m);
                                       })})),
              1);
    EXPECT_FLOAT_EQ(l_pCreature->m_vLastReceivedPosition.x, 6.5f);
    EXPECT_FLOAT_EQ(l_pCreature->m_vLastReceivedPosition.y, 3.25f);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition.x, 6.5f);
    EXPECT_EQ(l_pCreature->m_nLoopingAnimation, 1);
}

// The record promises 60000 points, which would take 240000 bytes at 32 bits a point, and then
// holds a single coordinate. The Bool of 0 means that no rate precedes the points. The speed must
// still be 1 and not the 2 that was read before the overflow, so nothing of a broken record gets
// applied.
TEST_F(ObjectUpdateTest, APathLongerThanTheMessageChangesNothing)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    const auto l_message = UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x4, [](CQDMessage& r_m) {
                                                 r_m.WriteFloat(2.0f);
                                                 r_m.WriteWord(4);
                                                 r_m.WriteByte(1);
                                                 r_m.WriteWord(60000);
                                                 r_m.WriteBool(0);
                                                 r_m.WriteFloat(1.0f, 100.0f, 16);
                                             })});
    const std::string l_sLog = HandleLogged(l_message, 1);
    EXPECT_NE(l_sLog.find("OVERFLOW"), std::string::npos) << l_sLog;
    EXPECT_FLOAT_EQ(l_pCreature->m_fAnimationSpeed, 1.0f);
    EXPECT_EQ(l_pCreature->GetPathPointCount(), 0);
}

TEST_F(ObjectUpdateTest, AnAttackWithoutRecordsHandsAnEmptyList)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    // Two old entries are in the list, so an empty list afterwards proves that it was replaced.
    // Had the update merely skipped an attack without records, the creature would go on with the
    // previous ones.
    l_pCreature->m_aAttacks.resize(2);
    const auto l_message = UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x4, [](CQDMessage& r_m) {
                                                 r_m.WriteFloat(1.0f);
                                                 r_m.WriteWord(9);
                                                 // Two bits after the animation belong to attack
                                                 // animation 9; at 0 no attack records follow. Next
                                                 // come the sequence number and a point count of 0,
                                                 // as for other animations.
                                                 r_m.WriteBits(0, 2);
                                                 r_m.WriteByte(0);
                                                 r_m.WriteWord(0);
                                             })});
    EXPECT_EQ(HandleLogged(l_message, 1), "");
    EXPECT_TRUE(l_pCreature->m_aAttacks.empty());
    EXPECT_EQ(l_pCreature->m_aPlayedAnimations, std::vector<uint16_t>{9});
}

TEST_F(ObjectUpdateTest, StatusFlagsShowTheirFeedbackAsTheyTurn)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    auto l_flags = [](uint16_t a_nFlags) {
        return UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x20000,
                                        [=](CQDMessage& r_m) { r_m.WriteWord(a_nFlags); })});
    };
    // Feedback belongs to a change of a bit, not to its value. The first message turns bit 0 on;
    // the second turns it off and bit 10 on. That makes three turns, and three feedback ids are
    // expected in the list.
    ASSERT_EQ(Handle(l_flags(0x0001)), 1);
    ASSERT_EQ(Handle(l_flags(0x0400)), 1);
    EXPECT_EQ(App().GetInternal()->m_aFeedbackShown, (std::vector<uint16_t>{83, 84, 231}));
    // Bit 1 also makes the creature invisible.
    ASSERT_EQ(Handle(l_flags(0x0402)), 1);
    EXPECT_EQ(l_pCreature->m_bInvisible, 1);
    EXPECT_EQ(l_pCreature->HasVisualEffect(295), 1);
    // The action-mode flags follow the bits, a flag a bit: the modes' captions switch with them.
    ASSERT_EQ(Handle(l_flags(0x0208)), 1);
    EXPECT_EQ(l_pCreature->m_abActionModes[3], 1);
    EXPECT_EQ(l_pCreature->m_abActionModes[9], 1);
    EXPECT_EQ(l_pCreature->m_abActionModes[1], 0);
    EXPECT_EQ(l_pCreature->m_abActionModes[10], 0);
    ASSERT_EQ(Handle(l_flags(0x0000)), 1);
    EXPECT_EQ(l_pCreature->m_abActionModes[3], 0);
}

// The value sent is signed and the one kept is an unsigned byte on a scale from 0 to 100. Without
// the limit, -5 would wrap to 251 when stored, and 150 would lie beyond the top.
struct AlignmentCase {
    const char* name;
    int16_t sent;
    uint8_t kept;
};

void PrintTo(const AlignmentCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// The character fields with two classes of extra bytes (a wizard's school, a cleric's domains).
Writer Character(int16_t a_nGoodEvil, uint8_t a_nClassCount)
{
    // Race, subrace, deity, gender, the two alignments, the flags for a selectable corpse and for
    // loot, and the class count. The bytes that follow are fixed, whatever the count says: class
    // 10 at level 4 with school 3, then class 2 at level 2 with domains 1 and 6. How many bytes a
    // class takes depends on its kind, so a count other than 2 makes the reader run on.
    return [=](CQDMessage& r_m) {
        r_m.WriteWord(3);
        r_m.WriteString(CTavString("Hill"));
        r_m.WriteString(CTavString(""));
        r_m.WriteByte(1);
        r_m.WriteShort(a_nGoodEvil);
        r_m.WriteShort(50);
        r_m.WriteBool(0);
        r_m.WriteBool(1);
        r_m.WriteByte(a_nClassCount);
        r_m.WriteByte(10);
        r_m.WriteByte(4);
        r_m.WriteByte(3);
        r_m.WriteByte(2);
        r_m.WriteByte(2);
        r_m.WriteByte(1);
        r_m.WriteByte(6);
    };
}

class AlignmentTest : public ObjectUpdateTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(AlignmentTest, IsKeptWithinItsScale)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x1000,
                                              Character(GetParam().sent, 2))})),
              1);
    EXPECT_EQ(l_pCreature->GetStats()->m_nGoodEvil, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignmentTest,
                         ::testing::Values(AlignmentCase{"Negative", -5, 0}, AlignmentCase{"Within", 70, 70},
                                           AlignmentCase{"AboveTheTop", 150, 100}),
                         [](const ::testing::TestParamInfo<AlignmentCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(ObjectUpdateTest, ClassesTakeTheirExtraBytes)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    l_pCreature->GetStats()->m_sFirstName = "Ada";
    // Both class entries and their 3 + 2 + 4 bytes are read: nothing is left over.
    EXPECT_EQ(HandleLogged(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x1000, Character(50, 2))}), 1),
              "");
    const CQDCCreatureStats& r_stats = *l_pCreature->GetStats();
    ASSERT_EQ(r_stats.m_nNumClasses, 2);
    EXPECT_EQ(r_stats.m_ClassInfo[0].m_nSchool, 3);
    EXPECT_EQ(r_stats.m_ClassInfo[1].m_nDomain1, 1);
    EXPECT_EQ(r_stats.m_ClassInfo[1].m_nDomain2, 6);
    // The section's first text is the subrace; the name the creature has stays.
    EXPECT_EQ(r_stats.m_sSubRace, "Hill");
    EXPECT_EQ(r_stats.m_sFirstName, "Ada");
    EXPECT_EQ(l_pCreature->m_bLootable, 1);
}

// A count of 200 with data for two classes. The creature must keep the single class it started
// with and must not rebuild its appearance, since the record is read to the end before any of it
// is applied.
TEST_F(ObjectUpdateTest, AClassCountBeyondTheMessageChangesNothing)
{
    CQDCCreature* l_pCreature = Add<CQDCCreature>(kCreature);
    const std::string l_sLog =
        HandleLogged(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x1000, Character(50, 200))}), 1);
    EXPECT_NE(l_sLog.find("OVERFLOW"), std::string::npos) << l_sLog;
    EXPECT_EQ(l_pCreature->GetStats()->m_nNumClasses, 1);
    EXPECT_EQ(l_pCreature->m_nAppearanceRebuilds, 0);
}

TEST_F(ObjectUpdateTest, TheRelationToThePlayerIsKeptForThePlayersCreatureOnly)
{
    CQDCCreature* l_pOwn = Add<CQDCCreature>(kCreature);
    CQDCCreature* l_pOther = Add<CQDCCreature>(kOtherCreature);
    App().SetPlayerCreatureId(kCreature);
    l_pOther->m_aRelations.push_back(CQDCRelation{0x80000055u, 3});
    // The three Bools are hostile, friendly and override, in this order. They end up as 0x1, 0x2
    // and 0x10 of the relation's flags, so {1, 0, 1} becomes 0x11.
    auto l_relation = [](uint32_t a_oidCreature, std::vector<int> a_bits) {
        return UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, a_oidCreature, 0x8000, Trap(a_bits))});
    };
    ASSERT_EQ(Handle(l_relation(kOtherCreature, {1, 0, 1})), 1);
    // The list still has one entry, but it now names the player's creature: the relation to
    // 0x80000055 has been replaced, not joined by a second one.
    ASSERT_EQ(l_pOther->m_aRelations.size(), 1u);
    EXPECT_EQ(l_pOther->m_aRelations[0].m_oidObject, kCreature);
    EXPECT_EQ(l_pOther->m_aRelations[0].m_nFlags, 0x11);

    // The player's creature follows a rule of its own. The three Bools are 0, yet its entry goes
    // from 0x0C to 0x0F: the old bits 2 and 3 stay, and the hostile and friendly bits are set in
    // any case.
    l_pOwn->m_aRelations.push_back(CQDCRelation{kCreature, 0x0C});
    ASSERT_EQ(Handle(l_relation(kCreature, {0, 0, 0})), 1);
    EXPECT_EQ(l_pOwn->m_aRelations[0].m_nFlags, 0x0F) << "its own entry keeps bits 2 and 3 and is hostile and friendly";
    EXPECT_EQ(l_pOwn->m_nAppliedRelation, 0x0F);
}

// The record is about the familiar, but the master changes too. Bit 0x2000 brings the master's id,
// the kind of associate and two Bools for familiar and companion; the first one is set, so the
// master, found by its id, gets the sender's id as its familiar.
TEST_F(ObjectUpdateTest, AMasterLearnsItsFamiliar)
{
    CQDCCreature* l_pFamiliar = Add<CQDCCreature>(kCreature);
    CQDCCreature* l_pMaster = Add<CQDCCreature>(kOtherCreature);
    ASSERT_EQ(Handle(UpdateMessage(1, {Update(QD_OBJECT_TYPE_CREATURE, kCreature, 0x2000,
                                              [](CQDMessage& r_m) {
                                                  r_m.WriteObjectId(kOtherCreature);
                                                  r_m.WriteWord(2);
                                                  r_m.WriteBool(1);
                                                  r_m.WriteBool(0);
                                              })})),
              1);
    EXPECT_EQ(l_pMaster->m_oidFamiliar, kCreature);
    EXPECT_EQ(l_pFamiliar->m_oidMaster, kOtherCreature);
    EXPECT_EQ(l_pFamiliar->m_nAssociateType, 2);
    EXPECT_EQ(l_pFamiliar->m_oidCompanion, QD_OBJECT_INVALID);
}

// ---- Records of the server's own writer ----

class WrittenRecordTest : public ObjectUpdateTest {
public:
    // Written once for the whole suite and shared by its tests, which must leave it unchanged. The
    // derived parameterized suite runs this again for itself, so the teardown has to reset the
    // pointer. Both functions are public because TEST_P needs access to them.
    static void SetUpTestSuite() { s_pWritten = new FixtureUpdates(WriteFixtureUpdates()); }
    static void TearDownTestSuite()
    {
        delete s_pWritten;
        s_pWritten = nullptr;
    }

protected:
    // The written record as a stream message of its own.
    static std::vector<uint8_t> AsStream(const WrittenUpdate& a_written)
    {
        // A copy, so that the new header does not touch the shared record. The writer left three
        // bytes in front of the 'U', and these are the ones overwritten.
        std::vector<uint8_t> l_message = a_written.message;
        l_message[0] = 'P';
        l_message[1] = 5;
        l_message[2] = 1;
        return l_message;
    }
    static DecodedUpdate Decoded(const WrittenUpdate& a_written)
    {
        // The reading to compare with comes from WireDecoder, which shares no code path with
        // CQDCMessage in this test. Finished makes sure that the decoder used up the record, since
        // a comparison with a half-read one would be worth little.
        WireDecoder l_in(a_written.message);
        DecodedUpdate l_out = DecodeUpdate(l_in, RecordContext());
        EXPECT_TRUE(l_in.Finished());
        return l_out;
    }
    // Reads the record's header, then hands the reader to a_read.
    void Read(const WrittenUpdate& a_written, const std::function<int(CQDCMessage&, uint8_t, uint32_t)>& a_read)
    {
        const std::vector<uint8_t>& r_bytes = a_written.message;
        // Starts behind the three header bytes and borrows the record's memory. That is why the
        // reader is pointed back at null at the end: otherwise it would keep an address in the
        // shared fixture after the test.
        m_pMessage->SetReadMessage(r_bytes.data() + 3, static_cast<uint32_t>(r_bytes.size() - 3), -1);
        ASSERT_EQ(m_pMessage->ReadByte(8), 'U');
        const uint8_t l_nType = m_pMessage->ReadByte(8);
        EXPECT_EQ(m_pMessage->ReadObjectId(), a_written.id | 0x80000000u);
        EXPECT_EQ(m_pMessage->ReadDword(32), a_written.mask);
        EXPECT_EQ(a_read(*m_pMessage, l_nType, a_written.mask), 1);
        // Together these two say that the read function consumed exactly the record, neither
        // running past its end nor stopping short. A field forgotten by the reader is caught here
        // even when no test compares it.
        EXPECT_FALSE(m_pMessage->IsReadOverflow());
        EXPECT_FALSE(m_pMessage->IsReadUnderflow());
        m_pMessage->SetReadMessage(nullptr, 0, -1);
    }
    static FixtureUpdates& Written() { return *s_pWritten; }

    static FixtureUpdates* s_pWritten;
};

FixtureUpdates* WrittenRecordTest::s_pWritten = nullptr;

// Compares the fields that creatures and other objects have in common. Each group is looked at
// only if its mask bit is set, because the others were not read. The decoder keeps the raw
// integers, so they are converted here: hundredths for x and y, tenths for the facing angle, and 0
// to 262143 over -20 to 320 for z.
void ExpectSameCommon(const CQDCCommonUpdate& a_client, const DecodedUpdate& a_decoded)
{
    const uint32_t m = a_decoded.mask;
    if (m & 0x1) {
        EXPECT_FLOAT_EQ(a_client.m_vPosition.x, static_cast<float>(a_decoded.x) / 100.0f);
        EXPECT_FLOAT_EQ(a_client.m_vPosition.y, static_cast<float>(a_decoded.y) / 100.0f);
        EXPECT_NEAR(a_client.m_vPosition.z, -20.0f + 340.0f * static_cast<float>(a_decoded.z) / 262143.0f, 0.01f);
    }
    if (m & 0x2) {
        EXPECT_EQ(a_client.m_bExplicitFacing != 0, a_decoded.fullOrientation);
        if (!a_decoded.fullOrientation) {
            EXPECT_FLOAT_EQ(a_client.m_fFacingAngle, static_cast<float>(a_decoded.facing) / 10.0f);
        }
        EXPECT_EQ(a_client.m_bHasFacingTarget != 0, a_decoded.facesObject);
    }
    if (m & 0x20) {
        EXPECT_EQ(a_client.m_nPortraitId, a_decoded.portraitId);
        EXPECT_EQ(std::string(a_client.m_cPortrait.GetTextStatic()), a_decoded.portrait);
    }
    if (m & 0x4) {
        EXPECT_EQ(a_client.m_fAnimationSpeed, a_decoded.animationSpeed);
        EXPECT_EQ(a_client.m_nAnimation, a_decoded.animation);
    }
    if (m & 0x8) {
        // An ASSERT, because the loop indexes both lists by the decoder's size; with fewer entries
        // on the client side it would read past the end.
        ASSERT_EQ(a_client.m_aVisualEffects.size(), a_decoded.visuals.size());
        for (size_t i = 0; i < a_decoded.visuals.size(); ++i) {
            EXPECT_EQ(a_client.m_aVisualEffects[i].m_cOperation, a_decoded.visuals[i].letter);
            EXPECT_EQ(a_client.m_aVisualEffects[i].m_nVisualEffect, a_decoded.visuals[i].id);
        }
    }
}

// Checks the record against two sources: the decoder, for each bit as it stands on the wire, and
// the constants the fixture wrote. The second one catches an error that both readers might share,
// such as two fields of equal size in swapped order.
TEST_F(WrittenRecordTest, TheCreatureWithEveryBitReadsAsTheDecoderReadsIt)
{
    using V = FixtureValues;
    const WrittenUpdate& r_written = Written().creature;
    const DecodedUpdate l_decoded = Decoded(r_written);
    CQDCCreatureUpdate l_update;
    Read(r_written, [&](CQDCMessage& r_message, uint8_t a_nType, uint32_t a_nMask) {
        EXPECT_EQ(a_nType, QD_OBJECT_TYPE_CREATURE);
        return r_message.ReadCreatureUpdate(a_nMask, l_update);
    });
    ExpectSameCommon(l_update, l_decoded);
    // Against the values written.
    EXPECT_FLOAT_EQ(l_update.m_vPosition.x, V::kCreatureX);
    EXPECT_FLOAT_EQ(l_update.m_vPosition.y, V::kCreatureY);
    EXPECT_NEAR(l_update.m_vFacing.x, 0.0f, 1e-5f);
    EXPECT_NEAR(l_update.m_vFacing.y, -1.0f, 1e-5f);
    EXPECT_EQ(l_update.m_nPortraitId, V::kPortrait);
    EXPECT_EQ(l_update.m_cPortrait, CResRef(V::kPortraitName));
    EXPECT_EQ(l_update.m_fAnimationSpeed, V::kAnimationSpeed);
    EXPECT_EQ(l_update.m_nAnimation, V::kRunAnimation);
    ASSERT_EQ(l_update.m_aVisualEffects.size(), 1u);
    EXPECT_EQ(l_update.m_aVisualEffects[0].m_nVisualEffect, V::kVisualEffect);

    EXPECT_EQ(l_update.m_nMovementSequence, l_decoded.pathByte);
    EXPECT_EQ(l_update.m_nMovementSequence, V::kPathState);
    EXPECT_EQ(l_update.m_nPointCount, l_decoded.newPoints);
    EXPECT_EQ(l_update.m_bHasRate != 0, l_decoded.pathFlag);
    EXPECT_EQ(l_update.m_fRate, V::kPathRate);
    // The list must have its three entries before the loop uses them as indexes. Each x is
    // compared both with the written path and with the decoder's hundredths.
    ASSERT_EQ(l_update.m_aPoints.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(l_update.m_aPoints[i].x, V::kPath[i][0]);
        EXPECT_FLOAT_EQ(l_update.m_aPoints[i].y, V::kPath[i][1]);
        EXPECT_FLOAT_EQ(l_update.m_aPoints[i].x, static_cast<float>(l_decoded.pathPoints[i].first) / 100.0f);
    }

    EXPECT_EQ(l_update.m_nLifeFlags, l_decoded.stateWord);
    EXPECT_EQ(l_update.m_nLifeFlags, V::kStateWord);
    EXPECT_EQ(l_update.m_nActionKind, V::kModeByte);
    EXPECT_EQ(l_update.m_nActionValue, V::kSecondStateWord);
    EXPECT_EQ(l_update.m_nActionData, l_decoded.reaction);
    EXPECT_EQ(l_update.m_bCombatMode != 0, l_decoded.playerCharacter);
    EXPECT_EQ(l_update.m_oidActionTarget, Written().master | 0x80000000u);
    EXPECT_EQ(l_update.m_aMovementRates[0], l_decoded.rates[0]);
    EXPECT_EQ(l_update.m_aMovementRates[1], l_decoded.rates[1]);
    EXPECT_EQ(l_update.m_oidArea, Written().area | 0x80000000u);
    EXPECT_EQ(l_update.m_aMapPosition[0], l_decoded.coarse[0]);
    // The map position is the exact position with its fraction cut off, as the cast to int does,
    // and so it is coarser than m_vPosition from the same record.
    EXPECT_EQ(l_update.m_aMapPosition[0], static_cast<int32_t>(V::kCreatureX));
    EXPECT_EQ(l_update.m_aMapPosition[1], static_cast<int32_t>(V::kCreatureY));
    EXPECT_EQ(l_update.m_aHitPoints[0], V::kCurrentHitPoints);
    EXPECT_EQ(l_update.m_aHitPoints[1], V::kBaseHitPoints);
    EXPECT_EQ(l_update.m_aHitPoints[2], V::kTemporaryHitPoints);
    EXPECT_EQ(l_update.m_aHitPoints[3], l_decoded.hitPoints[3]);

    EXPECT_EQ(l_update.m_bNamesLocalized != 0, l_decoded.creatureName.localized);
    EXPECT_EQ(l_update.m_sFirstName, V::kFirstName);
    EXPECT_EQ(l_update.m_sLastName, V::kLastName);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l_update.m_abAssociation[i] != 0, l_decoded.partyBits[i]) << i;
    }
    EXPECT_EQ(l_update.m_bHasController != 0, l_decoded.hasMaster);
    // The client's id has the top bit and the decoder's id has not, so the bit is masked off for
    // this comparison. Elsewhere in this test it is added to the fixture's id, which comes to the
    // same.
    EXPECT_EQ(l_update.m_oidController & 0x7fffffffu, l_decoded.masterOfParty);
    EXPECT_EQ(l_update.m_sControllerFirstName, "Mira");
    EXPECT_EQ(l_update.m_bDiseased != 0, l_decoded.partyFlags[0]);
    EXPECT_EQ(l_update.m_bPoisoned != 0, l_decoded.partyFlags[1]);
    EXPECT_EQ(l_update.m_bHostile != 0, l_decoded.perception[0]);
    EXPECT_EQ(l_update.m_bFriendly != 0, l_decoded.perception[1]);
    EXPECT_EQ(l_update.m_bRelationOverride != 0, l_decoded.perception[2]);
    EXPECT_EQ(l_update.m_nStatusFlags, l_decoded.stateFlags);
    EXPECT_EQ(l_update.m_nStatisticsByte, l_decoded.healthBand);

    EXPECT_EQ(l_update.m_nRace, V::kRace);
    // These two members hold the subrace and the deity, whatever their names suggest. The
    // creature's real names are m_sFirstName and m_sLastName, checked further up. Mixing them up
    // would rename a creature after its subrace.
    EXPECT_EQ(l_update.m_sCharacterFirstName, V::kSubRace);
    EXPECT_EQ(l_update.m_sCharacterLastName, V::kDeity);
    EXPECT_EQ(l_update.m_nGender, V::kGender);
    EXPECT_EQ(l_update.m_nGoodEvil, V::kGoodEvil);
    EXPECT_EQ(l_update.m_nLawfulChaotic, V::kLawChaos);
    EXPECT_EQ(l_update.m_bDeadSelectable != 0, l_decoded.deadSelectable);
    EXPECT_EQ(l_update.m_bLootable, 1);
    ASSERT_EQ(l_update.m_aClasses.size(), 2u);
    // The class decides which extra fields are filled: class 10 has a school and class 2 has two
    // domains. The list's size was asserted before, so both entries exist.
    EXPECT_EQ(l_update.m_aClasses[0].m_nClass, 10);
    EXPECT_EQ(l_update.m_aClasses[0].m_nLevel, V::kWizardLevel);
    EXPECT_EQ(l_update.m_aClasses[0].m_nSchool, V::kSchool);
    EXPECT_EQ(l_update.m_aClasses[1].m_nClass, 2);
    EXPECT_EQ(l_update.m_aClasses[1].m_nDomain1, V::kDomains[0]);
    EXPECT_EQ(l_update.m_aClasses[1].m_nDomain2, V::kDomains[1]);
    EXPECT_EQ(l_update.m_oidMaster, Written().master | 0x80000000u);
    EXPECT_EQ(l_update.m_nAssociateType, V::kAssociateType);
    EXPECT_EQ(l_update.m_bHasFamiliar, 1);
    EXPECT_EQ(l_update.m_bHasCompanion, 0);
}

TEST_F(WrittenRecordTest, TheCreatureRecordAppliesToTheClientCreature)
{
    using V = FixtureValues;
    const uint32_t l_oidCreature = Written().creature.id | 0x80000000u;
    CQDCCreature* l_pCreature = Add<CQDCCreature>(l_oidCreature);
    // The record is applied to the player's own creature, and the log must stay empty although the
    // record has every bit set.
    App().SetPlayerCreatureId(l_oidCreature);
    EXPECT_EQ(HandleLogged(AsStream(Written().creature), 1), "");
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition.x, V::kCreatureX) << "placed from the origin as it starts to run";
    EXPECT_EQ(l_pCreature->GetPathPointCount(), 3);
    EXPECT_EQ(l_pCreature->m_nAnimation, V::kRunAnimation);
    // The fixture has no image of the named portrait: the stock portrait of its id stands in.
    EXPECT_EQ(l_pCreature->m_cPortrait,
              CResRef(V::kPortrait == 0xfffe ? "po_hu_f_99_" : "po_hu_m_99_"));
    EXPECT_EQ(l_pCreature->GetPortraitResRef(0), l_pCreature->m_cPortrait) << "the creature answers it";
    EXPECT_EQ(l_pCreature->GetPortraitId(), V::kPortrait);
    EXPECT_EQ(l_pCreature->GetStats()->m_nCurrentHitPoints, V::kCurrentHitPoints);
    EXPECT_EQ(l_pCreature->GetStats()->m_nNumClasses, 2);
    EXPECT_EQ(l_pCreature->m_oidMaster, Written().master | 0x80000000u);
    ASSERT_NE(l_pCreature->m_pAssociation, nullptr);
    EXPECT_EQ(l_pCreature->m_pAssociation->m_sControllerFirstName, "Mira");
}

// The same record is read first and applied afterwards. Target kind 2 means a location, so three
// coordinates come with the cast; they are compared for equality because they travel as full
// floats.
TEST_F(WrittenRecordTest, ACastAtALocationCarriesItsTarget)
{
    using V = FixtureValues;
    const WrittenUpdate& r_written = Written().caster;
    const DecodedUpdate l_decoded = Decoded(r_written);
    CQDCCreatureUpdate l_update;
    Read(r_written, [&](CQDCMessage& r_message, uint8_t, uint32_t a_nMask) {
        return r_message.ReadCreatureUpdate(a_nMask, l_update);
    });
    ExpectSameCommon(l_update, l_decoded);
    EXPECT_EQ(l_update.m_nSpell, static_cast<uint32_t>(V::kSpell));
    EXPECT_EQ(l_update.m_cast.m_nTargetKind, l_decoded.spellTargetKind);
    EXPECT_EQ(l_update.m_cast.m_nTargetKind, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l_update.m_cast.m_aTargetLocation[i], V::kCastTarget[i]);
    }
    EXPECT_EQ(l_update.m_cast.m_nCastingValue, static_cast<uint32_t>(V::kCastValue));

    // The creature begins with the conjuring animation of the cast and keeps the target.
    CQDCCreature* l_pCaster = Add<CQDCCreature>(r_written.id | 0x80000000u);
    ASSERT_EQ(Handle(AsStream(r_written)), 1);
    // Two animations for one record: 250, the conjuring, is played first, and the animation named
    // in the record comes second. The vector compares the order too, so playing them the other way
    // round would fail.
    EXPECT_EQ(l_pCaster->m_aPlayedAnimations, (std::vector<uint16_t>{250, V::kCastAnimation}));
    ASSERT_NE(l_pCaster->m_pCastData, nullptr);
    EXPECT_EQ(l_pCaster->m_pCastData->m_aTargetLocation[0], V::kCastTarget[0]);
}

// Fields of equal width stand side by side in an attack record, and swapping two of them would go
// unnoticed by the length checks in Read. Comparing each with the constant written under that name
// is what catches it.
TEST_F(WrittenRecordTest, AnAttackRecordReadsEachFieldUnderItsName)
{
    using V = FixtureValues;
    const WrittenUpdate& r_written = Written().attacker;
    CQDCCreatureUpdate l_update;
    Read(r_written, [&](CQDCMessage& r_message, uint8_t, uint32_t a_nMask) {
        return r_message.ReadCreatureUpdate(a_nMask, l_update);
    });
    ASSERT_EQ(l_update.m_aAttacks.size(), 1u);
    const CQDCAttackData& r_attack = l_update.m_aAttacks[0];
    EXPECT_EQ(r_attack.m_oidTarget, Written().master | 0x80000000u);
    EXPECT_EQ(r_attack.m_nReactionAnimation, V::kReactionAnimation);
    EXPECT_EQ(r_attack.m_nReactionLength, V::kReactionLength);
    EXPECT_EQ(r_attack.m_nAnimationLength, V::kAttackAnimationLength);
    EXPECT_EQ(r_attack.m_nAttackResult, V::kAttackResult);
    EXPECT_EQ(r_attack.m_nAttackType, V::kAttackType);
    EXPECT_EQ(r_attack.m_nDamage, V::kAttackFireDamage);
    EXPECT_EQ(r_attack.m_bRanged, 1);
    EXPECT_EQ(r_attack.m_bKillingBlow, 0);
    EXPECT_EQ(r_attack.m_nWeaponAttackType, V::kWeaponAttackType);
}

// Selects a record by a pointer to member. The parameter values are created before the suite's
// setup has written any record, so a case cannot hold the record itself and has to wait until the
// test looks it up in Written().
struct WrittenObjectCase {
    const char* name;
    WrittenUpdate FixtureUpdates::*record;
    const char* objectName;
};

void PrintTo(const WrittenObjectCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class WrittenObjectTest : public WrittenRecordTest, public ::testing::WithParamInterface<WrittenObjectCase> {};

TEST_P(WrittenObjectTest, ReadsAsTheDecoderReadsItAndApplies)
{
    const WrittenObjectCase& l_case = GetParam();
    const WrittenUpdate& r_written = Written().*l_case.record;
    const DecodedUpdate l_decoded = Decoded(r_written);
    CQDCObjectUpdate l_update;
    uint8_t l_nType = 0;
    Read(r_written, [&](CQDCMessage& r_message, uint8_t a_nType, uint32_t a_nMask) {
        // The type read from the record is kept beyond the lambda, because it decides further down
        // which class of object is added to receive the update.
        l_nType = a_nType;
        return r_message.ReadObjectUpdate(a_nType, a_nMask, l_update);
    });
    ExpectSameCommon(l_update, l_decoded);
    EXPECT_EQ(l_update.m_sName, l_case.objectName);
    EXPECT_EQ(l_decoded.name.override, l_case.objectName);
    // Not each kind of record has the trap bits. Where the mask names them there must be five,
    // which is asserted before they are used as indexes.
    if ((r_written.mask & 0x10) != 0) {
        ASSERT_EQ(l_decoded.trapBits.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(l_update.m_abTrap[i] != 0, l_decoded.trapBits[i]) << i;
        }
    }

    // The object has to exist under the client's form of the id before the record is applied;
    // otherwise the update would be read and dropped without a message, and the checks on the name
    // would fail.
    const uint32_t l_oidObject = r_written.id | 0x80000000u;
    CQDCObject* l_pObject = nullptr;
    if (l_nType == QD_OBJECT_TYPE_ITEM) {
        l_pObject = Add<CQDCItem>(l_oidObject, 1u);
    } else if (l_nType == QD_OBJECT_TYPE_DOOR) {
        l_pObject = Add<CQDCDoor>(l_oidObject);
    } else {
        l_pObject = Add<CQDCPlaceable>(l_oidObject);
    }
    EXPECT_EQ(HandleLogged(AsStream(r_written), 1), "");
    EXPECT_EQ(l_pObject->m_sName, l_case.objectName);
    if ((r_written.mask & 0x1) != 0) {
        EXPECT_FLOAT_EQ(l_pObject->m_vPosition.x, l_update.m_vPosition.x);
    }
    // AsClientDoor answers null for the item and the placeable, so these two checks run for the
    // door alone. Index 1 of the trap bits is the detected flag, the second one that Trap writes.
    if (CQDCDoor* l_pDoor = l_pObject->AsClientDoor()) {
        EXPECT_EQ(l_pDoor->m_nOpenState, 1);
        EXPECT_EQ(l_pDoor->m_trap.m_bDetected != 0, l_decoded.trapBits[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WrittenObjectTest,
                         ::testing::Values(WrittenObjectCase{"Item", &FixtureUpdates::item, FixtureValues::kItemName},
                                           WrittenObjectCase{"Door", &FixtureUpdates::door, FixtureValues::kDoorName},
                                           WrittenObjectCase{"Placeable", &FixtureUpdates::placeable,
                                                             FixtureValues::kPlaceableName}),
                         [](const ::testing::TestParamInfo<WrittenObjectCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

}  // namespace
}  // namespace qdv::test

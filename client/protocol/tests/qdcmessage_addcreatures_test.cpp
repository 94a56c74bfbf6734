// Creatures, triggers and areas of effect added by the server, a trigger's update and the deletes
// of triggers and areas of effect: records of the server's own add writer read field by field
// against the independent decoder, and the cases where the client must not follow the message.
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
#include "clientprotocol/qdcmessage.h"
#include "clientapp/clientsound.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcareaofeffect.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "clientvisuals/qdcanimbase.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/parttrigger.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/creatureaddwriter.h"
#include "testsupport/objectrecorddecoder.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace addcreatures_test {

// Hands messages of major 5, minor 1 to a client built inside the test and then looks at the
// client's objects, the area's lists, the AI list and the log. The messages come either from
// records written once per suite by the server-side writer, checked against the decoder and the
// fixture constants, or from small Writer parts joined by StreamMessage. The base fixture sets up
// the globals, one application and one area, and takes them down in its destructor; the
// parameterised suites derive from it and vary one condition per case.
constexpr uint32_t kArea = 0x80000100u;
// Object ids carry the top bit, as ClientId sets it on the server's ids. The gaps between them
// leave room for neighbours such as kTrigger + 1 and kTrigger + 5.
constexpr uint32_t kCreature = 0x80000010u;
constexpr uint32_t kTrigger = 0x80000020u;
constexpr uint32_t kEffect = 0x80000030u;
constexpr uint32_t kCreator = 0x80000040u;

using Writer = std::function<void(CQDMessage&)>;

// A major-5 minor-1 message of what the writers put into it, in order.
std::vector<uint8_t> StreamMessage(const std::vector<Writer>& a_parts)
{
    // The parts write into one message, so their bytes and their bools each follow in the order of
    // the list. That is why a part that writes one bool too many or too few also disturbs the
    // parts after it.
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    for (const Writer& r_part : a_parts) {
        r_part(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes are there from the start, so the header writes below stay inside the vector even
    // when no message could be fetched.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = 1;
    return l_message;
}

// The written record as a stream message of its own.
std::vector<uint8_t> AsStream(const WrittenUpdate& a_written)
{
    // Works on a copy and replaces only the three header bytes, so the record shared by the suite
    // stays as it was written.
    std::vector<uint8_t> l_message = a_written.message;
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = 1;
    return l_message;
}

// Leaves the last a_nBytes of the byte area out (the bit area stays whole).
std::vector<uint8_t> CutByteArea(const WrittenUpdate& a_written, uint32_t a_nBytes)
{
    std::vector<uint8_t> l_message = AsStream(a_written);
    // The dword at offset 3 is the offset, low byte first and counted from the start of the
    // message, at which the byte area ends and the bit area begins. With an end of 40 and a_nBytes
    // of 4, bytes 36 to 39 are erased and the bit area moves up to 36. a_nBytes must not exceed
    // the length of the byte area.
    const uint32_t l_nEnd = static_cast<uint32_t>(l_message[3]) | static_cast<uint32_t>(l_message[4]) << 8 |
                            static_cast<uint32_t>(l_message[5]) << 16 | static_cast<uint32_t>(l_message[6]) << 24;
    l_message.erase(l_message.begin() + (l_nEnd - a_nBytes), l_message.begin() + l_nEnd);
    const uint32_t l_nNewEnd = l_nEnd - a_nBytes;
    // The new end has to be written back: the former one would count bytes of the bit area as part
    // of the record. For 36 the four bytes become 0x24, 0, 0, 0.
    for (int i = 0; i < 4; ++i) {
        l_message[3 + i] = static_cast<uint8_t>(l_nNewEnd >> (8 * i));
    }
    return l_message;
}

// Decodes the record as the server wrote it. The Finished() check makes a decoder that leaves part
// of the record unread fail here, before its values serve as expectations.
DecodedAdd Decoded(const WrittenUpdate& a_written)
{
    WireDecoder l_in(a_written.message);
    DecodedAdd l_out = DecodeAdd(l_in, RecordContext());
    EXPECT_TRUE(l_in.Finished());
    return l_out;
}

// Builds the add of one trigger. The hostile bool is written only for a trap, because the client
// reads it only for one; writing it in the other case would leave a stray bit in front of the next
// part's bools.
Writer TriggerAdd(uint32_t a_oidTrigger, int a_bTrap, int a_bHostile, const std::vector<Vector>& a_points)
{
    // Captured by value, as the writer runs later, inside StreamMessage, when the arguments of
    // this call may be gone.
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('A');
        r_message.WriteByte(QD_OBJECT_TYPE_TRIGGER);
        r_message.WriteObjectId(a_oidTrigger);
        r_message.WriteBool(0);
        r_message.WriteString(CTavString("Pit"));
        r_message.WriteBool(a_bTrap);
        r_message.WriteBool(0);
        r_message.WriteByte(0);
        if (a_bTrap != 0) {
            r_message.WriteBool(a_bHostile);
        }
        r_message.WriteFloat(1.0f);
        // The count takes one byte, so an outline may hold at most 255 points; 256 would be
        // written as 0 with all its points still following.
        r_message.WriteByte(static_cast<uint8_t>(a_points.size()));
        for (const Vector& r_point : a_points) {
            r_message.WriteFloat(r_point.x);
            r_message.WriteFloat(r_point.y);
            r_message.WriteFloat(r_point.z);
        }
    };
}

// The position is followed by three zero floats whichever creature is built, so a caller varies
// only id, place and animation.
Writer CreatureAdd(uint32_t a_oidCreature, const Vector& a_vPosition, uint16_t a_nAnimation)
{
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('A');
        r_message.WriteByte(QD_OBJECT_TYPE_CREATURE);
        r_message.WriteObjectId(a_oidCreature);
        r_message.WriteFloat(a_vPosition.x);
        r_message.WriteFloat(a_vPosition.y);
        r_message.WriteFloat(a_vPosition.z);
        r_message.WriteFloat(0.0f);
        r_message.WriteFloat(0.0f);
        r_message.WriteFloat(0.0f);
        r_message.WriteWord(a_nAnimation);
    };
}

// a_nType is the table row. The last id is kCreator, for which no test here makes an object; the
// area of effect is created all the same.
Writer EffectAdd(uint32_t a_oidEffect, int32_t a_nType)
{
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('A');
        r_message.WriteByte(QD_OBJECT_TYPE_AREA_OF_EFFECT);
        r_message.WriteObjectId(a_oidEffect);
        r_message.WriteInt(a_nType);
        r_message.WriteObjectId(kCreator);
    };
}

// The bools come from the caller and are not derived from the mask, so a case can set a mask bit
// and still write no values for it.
Writer TriggerUpdate(uint32_t a_oidTrigger, uint32_t a_nMask, std::vector<int> a_bits)
{
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('U');
        r_message.WriteByte(QD_OBJECT_TYPE_TRIGGER);
        r_message.WriteObjectId(a_oidTrigger);
        r_message.WriteDword(a_nMask);
        for (int l_nBit : a_bits) {
            r_message.WriteBool(l_nBit);
        }
    };
}

// Writes nothing after the id; the scene test adds the bool of a creature's removal itself.
Writer Delete(uint8_t a_nType, uint32_t a_oidObject)
{
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('D');
        r_message.WriteByte(a_nType);
        r_message.WriteObjectId(a_oidObject);
    };
}

// A counter-clockwise square seen from above, at height 2.
const std::vector<Vector> kSquare = {{0.0f, 0.0f, 2.0f}, {4.0f, 0.0f, 2.0f}, {4.0f, 4.0f, 2.0f}, {0.0f, 4.0f, 2.0f}};

// Base of the suites here. It points the process-wide globals at its own members, so two of these
// fixtures must not be alive at the same time.
class AddCreaturesTest : public ::testing::Test {
protected:
    // The steps depend on each other: each global is set as soon as its object exists, before the
    // next object is built.
    AddCreaturesTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        EXPECT_TRUE(InstallRulesData(m_install));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        EXPECT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // App() dereferences the application found through GetQDClientApp(), so the manager must
        // hold one before the lines below use it.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        // The application gets a plain pointer while the fixture stays the owner; the same holds
        // for the AI list below. The destructor therefore clears both pointers before it frees
        // what they point to.
        App().GetInternal()->m_pGameObjects = m_pObjects.get();
        m_pAIList = std::make_unique<CQDClientAIList>(App().GetInternal());
        App().GetInternal()->m_pAIList = m_pAIList.get();
        CQDCModule* l_pModule = App().CreateModule();
        // The fixture keeps a plain pointer and never deletes the area itself; it is handed to the
        // module as the current area.
        m_pArea = new CQDCArea();
        m_pArea->m_idSelf = kArea;
        // Set by hand, as no area is loaded through a message here; the tests expect new objects
        // to stand in this area's scene.
        m_pArea->m_bHasScene = 1;
        l_pModule->SetCurrentArea(m_pArea);
        m_pMessage = std::make_unique<CQDCMessage>(&App());
    }
    // Takes down roughly in reverse: the message object, which holds a pointer to the application,
    // goes first and the base library last. A new member that points into the application has to
    // go before the manager.
    ~AddCreaturesTest() override
    {
        m_pMessage.reset();
        // The objects go before their area.
        App().GetInternal()->m_pGameObjects = nullptr;
        // With the application's pointer already null, code run by the objects' destructors finds
        // no array that is half taken down.
        m_pObjects.reset();
        App().GetInternal()->m_pAIList = nullptr;
        m_pAIList.reset();
        m_pManager.reset();
        // Cleared only after the manager is gone, unlike the other globals, so code that runs
        // while the application is destroyed can still find it.
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    std::string Log()
    {
        // Flushed first, as lines still held in the buffer would be missing from the file that is
        // read next.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // Handles the message and answers what it added to the log.
    std::string HandleLogged(const std::vector<uint8_t>& a_message, int a_nResult)
    {
        // The length before the call marks where new text starts, so earlier lines never count. An
        // empty answer means the message logged nothing.
        const size_t l_nStart = Log().size();
        EXPECT_EQ(Handle(a_message), a_nResult);
        return Log().substr(l_nStart);
    }
    bool InAIList(uint32_t a_oidObject) const
    {
        const std::vector<uint32_t>& r_list = m_pAIList->GetObjectIds();
        return std::find(r_list.begin(), r_list.end(), a_oidObject) != r_list.end();
    }
    // Whether a ray straight down through (x, y) hits the trigger's part, and what it reports.
    static void* HitFromAbove(const CQDCTrigger& a_trigger, float a_fX, float a_fY, uint32_t a_nMask)
    {
        // Null comes back both for a trigger without a part and for a ray that misses, so a test
        // that expects null should know that the part exists.
        PartTrigger* l_pPart = a_trigger.GetPart();
        if (l_pPart == nullptr) {
            return nullptr;
        }
        CHitInfo l_request(0, a_nMask, 0);
        // The ray runs from height 100 down to -100, so outlines must lie between the two; kSquare
        // at height 2 does. a_nMask selects the kinds of part that can be hit.
        Vector l_vEnd{a_fX, a_fY, -100.0f};
        if (l_pPart->HitTest(Vector{a_fX, a_fY, 100.0f}, l_vEnd, nullptr, &l_request, 1.0f) == 0) {
            return nullptr;
        }
        return l_request.m_pTriggerOwner;
    }

    // Declared first and so destroyed last: the directory with the log and the data outlives every
    // member that may still have files open in it.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDClientAIList> m_pAIList;
    std::unique_ptr<CQDCMessage> m_pMessage;
    CQDCArea* m_pArea = nullptr;
};

// ---- Records of the server's own writer ----

class WrittenCreatureAddTest : public AddCreaturesTest {
public:
    // Runs once per suite, before its first fixture is built, so the tests share one set of
    // records and must not change them. A suite that derives from this class gets a set of its
    // own.
    static void SetUpTestSuite() { s_pWritten = new FixtureAdds(WriteFixtureAdds()); }
    static void TearDownTestSuite()
    {
        delete s_pWritten;
        // Back to null so that no freed set is left behind for the next suite that fills this
        // pointer.
        s_pWritten = nullptr;
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite. It is public so that the case lists
    // at namespace scope can call it from their lambdas.
    static const FixtureAdds& Written() { return *s_pWritten; }

protected:
    // The server's ids come without the top bit: 0x11 becomes 0x80000011 on the client.
    static uint32_t ClientId(const WrittenUpdate& a_written) { return a_written.id | 0x80000000u; }

    static FixtureAdds* s_pWritten;
};

FixtureAdds* WrittenCreatureAddTest::s_pWritten = nullptr;

TEST_F(WrittenCreatureAddTest, ACreatureTakesPlaceFacingAndAnimationAsTheDecoderReadsThem)
{
    using V = FixtureAddValues;
    const DecodedAdd l_decoded = Decoded(Written().creature);
    ASSERT_EQ(l_decoded.type, QD_OBJECT_TYPE_CREATURE);
    // Answer 1 together with an empty log stands for a record read without complaint; the tests
    // below use the same pair.
    EXPECT_EQ(HandleLogged(AsStream(Written().creature), 1), "");
    CQDCCreature* l_pCreature = App().GetClientCreature(ClientId(Written().creature));
    ASSERT_NE(l_pCreature, nullptr);
    // The top bit is masked off on both sides, as only the client's id is sure to carry it.
    EXPECT_EQ(l_pCreature->m_idSelf & 0x7fffffffu, l_decoded.id & 0x7fffffffu);
    for (int i = 0; i < 3; ++i) {
        // Indexing from x relies on x, y and z lying next to each other as three floats. Each
        // value is compared with the decoder and with the written constant, so an error shared by
        // client and decoder still shows.
        EXPECT_EQ((&l_pCreature->m_vPosition.x)[i], l_decoded.position[i]) << i;
        EXPECT_EQ((&l_pCreature->m_vPosition.x)[i], V::kCreaturePosition[i]) << i;
        EXPECT_EQ((&l_pCreature->m_vOrientation.x)[i], l_decoded.orientation[i]) << i;
        // The last position starts at the current one, so a creature just added has covered no
        // distance.
        EXPECT_EQ((&l_pCreature->m_vLastPosition.x)[i], V::kCreaturePosition[i]) << i;
    }
    // Both facings are the orientation made a unit vector.
    EXPECT_FLOAT_EQ(l_pCreature->m_vStationaryFacing.y, 1.0f);
    EXPECT_FLOAT_EQ(l_pCreature->m_vMoveDirection.y, 1.0f);
    // The reported state becomes the new creature's default animation; it plays once a model is there.
    EXPECT_EQ(l_pCreature->GetDefaultAnimation(), l_decoded.animation);
    EXPECT_EQ(l_pCreature->GetDefaultAnimation(), V::kCreatureAnimation);
    // A new creature waits unseen for its appearance; it stands in the area and is updated.
    EXPECT_EQ(l_pCreature->m_bShown, 0);
    EXPECT_EQ(l_pCreature->m_nFadeState, 1);
    EXPECT_EQ(l_pCreature->m_oidArea, kArea);
    EXPECT_EQ(l_pCreature->m_bInArea, 1);
    // Membership of the area and membership of its scene are kept in separate lists, so both are
    // asked.
    EXPECT_EQ(m_pArea->HasObject(l_pCreature->m_idSelf), 1);
    EXPECT_EQ(m_pArea->IsInScene(l_pCreature->m_idSelf), 1);
    EXPECT_TRUE(InAIList(l_pCreature->m_idSelf));
}

TEST_F(WrittenCreatureAddTest, ATrapThatIsATransitionIsATrapWithItsHostileBoolAndOutline)
{
    using V = FixtureAddValues;
    const DecodedAdd l_decoded = Decoded(Written().trap);
    ASSERT_EQ(l_decoded.type, QD_OBJECT_TYPE_TRIGGER);
    // The record must be both a trap and a transition, or the later check that the transition flag
    // is 0 would prove nothing.
    ASSERT_TRUE(l_decoded.isTrap);
    ASSERT_TRUE(l_decoded.isTransition);
    EXPECT_EQ(HandleLogged(AsStream(Written().trap), 1), "");
    const uint32_t l_oidTrap = ClientId(Written().trap);
    CQDCTrigger* l_pTrap = App().GetClientTrigger(l_oidTrap);
    ASSERT_NE(l_pTrap, nullptr);
    EXPECT_EQ(l_pTrap->m_sName, l_decoded.triggerName.text.c_str());
    EXPECT_EQ(App().GetObjectName(l_oidTrap), V::kTrapName);
    EXPECT_EQ(l_pTrap->m_bTrap, 1);
    EXPECT_EQ(l_pTrap->m_bTransition, 0) << "a trap wins over a transition";
    // The server shows traps with cursor row 10, whose cursor id is 12.
    EXPECT_EQ(l_decoded.cursor, 10);
    EXPECT_EQ(l_pTrap->m_nCursorId, 12);
    EXPECT_EQ(l_pTrap->m_fWallHeight, l_decoded.highlightHeight);
    EXPECT_EQ(l_pTrap->m_fWallHeight, V::kTrapWallHeight);
    ASSERT_EQ(l_pTrap->m_nPointCount, l_decoded.points.size());
    for (size_t i = 0; i < l_decoded.points.size(); ++i) {
        EXPECT_EQ(l_pTrap->m_aPoints[i].x, l_decoded.points[i][0]) << i;
        EXPECT_EQ(l_pTrap->m_aPoints[i].y, l_decoded.points[i][1]) << i;
        // The client raises every outline point by 0.05 over the height sent; the third point
        // below, sent at 1.5, therefore ends at 1.55.
        EXPECT_EQ(l_pTrap->m_aPoints[i].z, l_decoded.points[i][2] + 0.05f) << i;
    }
    EXPECT_EQ(l_pTrap->m_aPoints[2].z, 1.55f);
    // The stored flag is the opposite of the one sent: hostile gives 0, not hostile gives 1.
    EXPECT_EQ(l_pTrap->m_bHighlightFriendly, l_decoded.hostile ? 0 : 1);
    EXPECT_EQ(l_pTrap->m_afHighlight[3], CQDCTrigger::kTrapHighlightAlpha);
    EXPECT_EQ(l_pTrap->m_nAppearanceSecond, 9);
    ASSERT_EQ(m_pArea->m_aTriggers.size(), 1u);
    EXPECT_EQ(m_pArea->m_aTriggers[0], l_pTrap);
    EXPECT_TRUE(InAIList(l_oidTrap));

    // The outline is a ground part of the area's scene whose walls run the wall height about it.
    PartTrigger* l_pPart = l_pTrap->GetPart();
    ASSERT_NE(l_pPart, nullptr);
    EXPECT_EQ(l_pPart->m_outline.Num(), 4);
    EXPECT_EQ(l_pPart->m_nVolume, 1);
    EXPECT_EQ(l_pPart->m_fHalfHeight, V::kTrapWallHeight);
    EXPECT_EQ(l_pPart->m_aStyleColour[3], CQDCTrigger::kTrapHighlightAlpha);
    // The same spot is asked twice. With the trigger mask the ray reports the trap; with the mask
    // that leaves triggers out it passes through.
    EXPECT_EQ(HitFromAbove(*l_pTrap, 12.0f, 11.5f, kHitTriggerParts), l_pTrap);
    EXPECT_EQ(HitFromAbove(*l_pTrap, 12.0f, 11.5f, kHitSurfacesButTriggers), nullptr);

    // The first update of the trap reads the two trap values to the end of the record.
    WireDecoder l_in(Written().trapUpdate.message);
    RecordContext l_context;
    // The update record does not say whether its trigger is a trap. The client knows it from the
    // add, while the decoder has to be told, or it would not expect the two bools.
    l_context.triggerIsTrap = true;
    const DecodedUpdate l_update = DecodeUpdate(l_in, l_context);
    ASSERT_TRUE(l_in.Finished());
    ASSERT_EQ(l_update.trapBits.size(), 2u);
    EXPECT_EQ(HandleLogged(AsStream(Written().trapUpdate), 1), "");
    // The first bool is stored inverted, as in the add; the second is stored as it comes.
    EXPECT_EQ(l_pTrap->m_bHighlightFriendly, l_update.trapBits[0] ? 0 : 1);
    EXPECT_EQ(l_pTrap->m_nTrapValue2, l_update.trapBits[1] ? 1 : 0);
    EXPECT_EQ(l_pTrap->m_nHighlightUpdates, 2);
}

TEST_F(WrittenCreatureAddTest, ATransitionReadsNoHostileBoolAndTakesItsCursorRow)
{
    using V = FixtureAddValues;
    const DecodedAdd l_decoded = Decoded(Written().transition);
    // Without the trap flag the record carries no hostile bool. A client that tried to read one
    // would go wrong on the rest, which the checks of the height and the point count would show.
    ASSERT_FALSE(l_decoded.isTrap);
    EXPECT_EQ(HandleLogged(AsStream(Written().transition), 1), "");
    CQDCTrigger* l_pTransition = App().GetClientTrigger(ClientId(Written().transition));
    ASSERT_NE(l_pTransition, nullptr);
    EXPECT_EQ(l_pTransition->m_sName, V::kTransitionName);
    EXPECT_EQ(l_pTransition->m_bTrap, 0);
    EXPECT_EQ(l_pTransition->m_bTransition, 1);
    EXPECT_EQ(l_decoded.cursor, V::kTransitionCursor);
    // The message carries a cursor row and the object keeps the cursor id found for it, so the two
    // numbers differ, just as the trap's row 10 gave id 12.
    EXPECT_EQ(l_pTransition->m_nCursorId, 4);
    EXPECT_EQ(l_pTransition->m_fWallHeight, l_decoded.highlightHeight);
    EXPECT_EQ(l_pTransition->m_nPointCount, 2u);
    // Two points outline no ground: the part is there, with no triangles.
    ASSERT_NE(l_pTransition->GetPart(), nullptr);
    EXPECT_EQ(l_pTransition->GetPart()->m_outline.Num(), 2);
    EXPECT_EQ(l_pTransition->GetPart()->m_triangles.Num(), 0);
}

TEST_F(WrittenCreatureAddTest, AnAreaOfEffectTakesItsRowAndFollowsItsCreature)
{
    const DecodedAdd l_decoded = Decoded(Written().areaOfEffect);
    ASSERT_EQ(l_decoded.type, QD_OBJECT_TYPE_AREA_OF_EFFECT);
    EXPECT_EQ(HandleLogged(AsStream(Written().areaOfEffect), 1), "");
    CQDCAreaOfEffectObject* l_pEffect = App().GetClientAreaOfEffect(ClientId(Written().areaOfEffect));
    ASSERT_NE(l_pEffect, nullptr);
    EXPECT_EQ(l_pEffect->m_nRow, l_decoded.areaEffect);
    // The third id is the creature the area is linked to: the area follows it.
    EXPECT_EQ(l_pEffect->m_oidFollowed & 0x7fffffffu, l_decoded.linkedTo & 0x7fffffffu);
    // The id is kept although the creature itself was never added to this client, so following
    // must not count on the creature being there.
    EXPECT_EQ(l_pEffect->m_oidFollowed, Written().creator | 0x80000000u);
    // Row 1 of the data set: a circle of radius 5 with four glowing mists, half of them on its edge.
    EXPECT_EQ(l_pEffect->m_nShape, CQDCAreaOfEffectObject::SHAPE_CIRCLE);
    EXPECT_EQ(l_pEffect->m_fRadius, 5.0f);
    EXPECT_EQ(l_pEffect->m_bOrientWithGround, 1);
    // All four models belong to the first group; the second group's count of 0 below shows that
    // nothing else adds to the total.
    EXPECT_EQ(l_pEffect->GetModelCount(), 4);
    EXPECT_EQ(l_pEffect->m_anGroupCounts[0], 4);
    EXPECT_EQ(l_pEffect->m_anGroupDurations[0], 2000);
    EXPECT_EQ(l_pEffect->m_anEdgeWeights[0], 50);
    EXPECT_EQ(l_pEffect->m_anGroupCounts[1], 0);
    EXPECT_EQ(l_pEffect->m_cOneShotSound, CResRef("sfx_glowhum"));
    EXPECT_EQ(l_pEffect->m_nOneShotPercentage, 25);
    EXPECT_EQ(l_pEffect->GetArea(), m_pArea);
    ASSERT_NE(l_pEffect->m_pScene, nullptr);
    EXPECT_EQ(l_pEffect->m_pScene, m_pArea->GetLoadedScene());
    EXPECT_TRUE(InAIList(l_pEffect->m_idSelf));
}

// ---- Creatures ----

TEST_F(AddCreaturesTest, AKnownCreatureIsShownAgainWhereItIsAndPlaysTheAnimation)
{
    ASSERT_EQ(Handle(StreamMessage({CreatureAdd(kCreature, {1.0f, 2.0f, 0.0f}, 6)})), 1);
    CQDCCreature* l_pCreature = App().GetClientCreature(kCreature);
    ASSERT_NE(l_pCreature, nullptr);
    // The creature is also the player's own here, so the id in the last check fits both roles.
    App().SetPlayerCreatureId(kCreature);
    // Deleting a creature marks it destroyed and takes it out of the area but keeps the object,
    // which is why l_pCreature can still be read afterwards.
    ASSERT_EQ(Handle(StreamMessage({Delete(QD_OBJECT_TYPE_CREATURE, kCreature)})), 1);
    ASSERT_EQ(l_pCreature->m_bDestroyed, 1);
    ASSERT_EQ(l_pCreature->m_bInArea, 0);

    // Place and animation differ from the first add on purpose: (9, 9, 9) must not move the
    // creature from (1, 2), and 30 is only noted as the reported animation while the default stays
    // 6.
    ASSERT_EQ(Handle(StreamMessage({CreatureAdd(kCreature, {9.0f, 9.0f, 9.0f}, 30)})), 1);
    EXPECT_EQ(App().GetClientCreature(kCreature), l_pCreature) << "the same creature, not a new one";
    EXPECT_EQ(l_pCreature->m_vPosition.x, 1.0f);
    EXPECT_EQ(l_pCreature->m_vPosition.y, 2.0f);
    // Without a model the known creature keeps its state: nothing plays.
    EXPECT_EQ(l_pCreature->GetDefaultAnimation(), 6);
    EXPECT_EQ(l_pCreature->m_nReportedAnimation, 30u);
    EXPECT_EQ(l_pCreature->m_bDestroyed, 0);
    EXPECT_EQ(l_pCreature->m_nFadeState, 1);
    EXPECT_EQ(l_pCreature->m_bFadeTimed, 0) << "the removal's time no longer runs";
    EXPECT_EQ(l_pCreature->m_bVisibilityTested, 1);
    EXPECT_EQ(l_pCreature->m_bInArea, 1);
    EXPECT_EQ(l_pCreature->m_oidLastVisibilityRefresh, kCreature);
}

// The creature's update puts the model of a creature of the shown area back into its scene,
// unless the server removed the creature (its model left the scene at the end of its fade).
struct SceneReturnCase {
    // The two middle flags are the reasons to keep the model out of the scene; drawn is the
    // expected outcome and is true only when neither is set.
    const char* name;
    bool removed;
    bool otherArea;
    bool drawn;
};

// googletest finds this overload through the type's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const SceneReturnCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class SceneReturnTest : public AddCreaturesTest, public ::testing::WithParamInterface<SceneReturnCase> {};

TEST_P(SceneReturnTest, AnUpdateDrawsACreatureOfTheShownAreaThatIsStillThere)
{
    const SceneReturnCase& r_case = GetParam();
    // The smallest model that serves here: one dummy node and no geometry. It must be written
    // before LoadModel asks for it below.
    ASSERT_TRUE(m_install.WriteFile("c_stub.mdl",
                                    "newmodel c_stub\nbeginmodelgeom c_stub\n"
                                    "node dummy c_stub\n parent NULL\nendnode\n"
                                    "endmodelgeom c_stub\ndonemodel c_stub\n"));
    Scene* l_pScene = m_pArea->GetMainScene();
    ASSERT_NE(l_pScene, nullptr);
    ASSERT_EQ(Handle(StreamMessage({CreatureAdd(kCreature, {1.0f, 2.0f, 0.0f}, 6)})), 1);
    CQDCCreature* l_pCreature = App().GetClientCreature(kCreature);
    ASSERT_NE(l_pCreature, nullptr);
    // The model is put in by hand, because a creature just added has none until its appearance
    // arrives.
    l_pCreature->m_pModel = std::make_unique<CQDCAnimBase>();
    ASSERT_EQ(l_pCreature->m_pModel->LoadModel(CResRef("c_stub"), CQDCAnimBase::kBodyPart), 1);
    // This object belongs to the creature's model, and its scene pointer is what the rest of the
    // test watches; the model must therefore not be replaced in between.
    Gob* l_pBody = l_pCreature->GetPartObject(CQDCObject::kWholeModel, 0);
    ASSERT_NE(l_pBody, nullptr);
    if (r_case.removed) {
        ASSERT_EQ(Handle(StreamMessage({[](CQDMessage& r_m) {
                      Delete(QD_OBJECT_TYPE_CREATURE, kCreature)(r_m);
                      r_m.WriteBool(1);
                  }})),
                  1);
        ASSERT_EQ(l_pCreature->m_bDestroyed, 1);
    }
    if (r_case.otherArea) {
        // Changed on the object alone: the creature is still known to the client but names an area
        // that is not the one shown.
        l_pCreature->m_oidArea = kArea + 1;
    }
    // Whatever took it out, the model is out of the scene now.
    l_pCreature->SetScene(nullptr);
    // Without this start condition the StillThere case would also pass with a model that had never
    // left the scene.
    ASSERT_EQ(l_pBody->GetScene(), nullptr);

    ASSERT_EQ(Handle(StreamMessage({[](CQDMessage& r_m) {
                  r_m.WriteByte('U');
                  r_m.WriteByte(QD_OBJECT_TYPE_CREATURE);
                  r_m.WriteObjectId(kCreature);
                  // A mask of 0 announces no fields, so a return to the scene can only come from
                  // the handling of the update itself.
                  r_m.WriteDword(0);
              }})),
              1);
    EXPECT_EQ(l_pBody->GetScene(), r_case.drawn ? l_pScene : nullptr);
}

// The lambda turns the case name into a part of the test's name, so the names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SceneReturnTest,
                         ::testing::Values(SceneReturnCase{"StillThere", false, false, true},
                                           SceneReturnCase{"RemovedByTheServer", true, false, false},
                                           SceneReturnCase{"OfAnotherArea", false, true, false}),
                         [](const ::testing::TestParamInfo<SceneReturnCase>& a_info) { return a_info.param.name; });

// ---- Triggers ----

TEST_F(AddCreaturesTest, ATriggerWithoutPointsBuildsAnEmptyPart)
{
    // A point count of 0 is a complete record: the client still builds a part, so code that asks a
    // trigger for its part need not expect null for this reason.
    EXPECT_EQ(HandleLogged(StreamMessage({TriggerAdd(kTrigger, 0, 0, {})}), 1), "");
    CQDCTrigger* l_pTrigger = App().GetClientTrigger(kTrigger);
    ASSERT_NE(l_pTrigger, nullptr);
    EXPECT_EQ(l_pTrigger->m_nPointCount, 0u);
    ASSERT_NE(l_pTrigger->GetPart(), nullptr);
    EXPECT_EQ(l_pTrigger->GetPart()->m_outline.Num(), 0);
    EXPECT_EQ(l_pTrigger->GetPart()->m_triangles.Num(), 0);
}

TEST_F(AddCreaturesTest, AClockwiseOutlineIsNeverHitFromAbove)
{
    // Reversing kSquare gives (0, 4), (4, 4), (4, 0), (0, 0): the same ground with the opposite
    // winding. Both triggers lie on the same spot, so the winding alone can make the two rays
    // differ.
    const std::vector<Vector> l_clockwise(kSquare.rbegin(), kSquare.rend());
    ASSERT_EQ(Handle(StreamMessage({TriggerAdd(kTrigger, 0, 0, kSquare), TriggerAdd(kTrigger + 1, 0, 0, l_clockwise)})),
              1);
    EXPECT_EQ(HitFromAbove(*App().GetClientTrigger(kTrigger), 2.0f, 2.0f, kHitTriggerParts),
              App().GetClientTrigger(kTrigger));
    // The null stands for a miss and not for a missing trigger, as GetClientTrigger is
    // dereferenced just before.
    EXPECT_EQ(HitFromAbove(*App().GetClientTrigger(kTrigger + 1), 2.0f, 2.0f, kHitTriggerParts), nullptr);
}

// One update with what it must leave behind. The bools have to match what the client reads for
// this trap flag and mask, not what the mask alone announces.
struct TrapUpdateCase {
    const char* name;
    int trap;
    // Bit 0x10 announces the two trap values.
    uint32_t mask;
    // The Bools the update carries after its header.
    std::vector<int> bits;
    // Expected m_bHighlightFriendly, the opposite of the hostile bool last read.
    int friendlyAfter;
    int valueAfter;
};

void PrintTo(const TrapUpdateCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class TrapUpdateTest : public AddCreaturesTest, public ::testing::WithParamInterface<TrapUpdateCase> {};

// Each update is followed by the delete of another trigger: the stream must be at that letter.
TEST_P(TrapUpdateTest, ReadsTheTrapValuesOnlyForATrapWithTheirBit)
{
    const TrapUpdateCase& l_case = GetParam();
    // The trap cases start as hostile, so the friendly flag begins at 0 and only the update can
    // turn it to 1. The second trigger is there to be deleted after the update.
    ASSERT_EQ(Handle(StreamMessage({TriggerAdd(kTrigger, l_case.trap, 1, kSquare), TriggerAdd(kTrigger + 1, 0, 0, {})})),
              1);
    CQDCTrigger* l_pTrigger = App().GetClientTrigger(kTrigger);
    ASSERT_NE(l_pTrigger, nullptr);
    EXPECT_EQ(HandleLogged(StreamMessage({TriggerUpdate(kTrigger, l_case.mask, l_case.bits),
                                          Delete(QD_OBJECT_TYPE_TRIGGER, kTrigger + 1)}),
                           1),
              "");
    // The neighbour is gone only if the client ended the update exactly where the delete begins;
    // one value read too many or too few would miss it.
    EXPECT_EQ(App().GetClientTrigger(kTrigger + 1), nullptr);
    EXPECT_EQ(l_pTrigger->m_bHighlightFriendly, l_case.friendlyAfter);
    EXPECT_EQ(l_pTrigger->m_nTrapValue2, l_case.valueAfter);
}

// In the first case the bools {0, 1} mean not hostile, so friendly becomes 1, and a second value
// of 1. The last case sets 0x10 for a plain trigger but writes no bools, as none may be read
// there.
INSTANTIATE_TEST_SUITE_P(Cases, TrapUpdateTest,
                         ::testing::Values(TrapUpdateCase{"HostileTrapTurnsFriendly", 1, 0x10, {0, 1}, 1, 1},
                                           TrapUpdateCase{"TrapWithoutTheBit", 1, 0, {}, 0, 0},
                                           TrapUpdateCase{"NoTrapWithTheBit", 0, 0x10, {}, 0, 0}),
                         [](const ::testing::TestParamInfo<TrapUpdateCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(AddCreaturesTest, AnUpdateOfAnUnknownTriggerChangesNothingAndTheStreamGoesOn)
{
    ASSERT_EQ(Handle(StreamMessage({TriggerAdd(kTrigger, 1, 1, {})})), 1);
    // The update of the unknown trigger sets the trap bit yet carries no bools. A client that read
    // two for it would take the {0, 1} meant for the known trap, which would then stay hostile.
    EXPECT_EQ(HandleLogged(StreamMessage({TriggerUpdate(kTrigger + 5, 0x10, {}), TriggerUpdate(kTrigger, 0x10, {0, 1})}),
                           1),
              "");
    // An update never creates the object it names.
    EXPECT_EQ(App().GetGameObject(kTrigger + 5), nullptr);
    EXPECT_EQ(App().GetClientTrigger(kTrigger)->m_bHighlightFriendly, 1);
}

TEST_F(AddCreaturesTest, ATriggerLeavesByItsDeleteAndWithTheAreaItsUnloadEmpties)
{
    // Two triggers and one effect go in; the delete takes one trigger, and the unload has to take
    // the other two objects.
    ASSERT_EQ(Handle(StreamMessage({TriggerAdd(kTrigger, 0, 0, kSquare), TriggerAdd(kTrigger + 1, 0, 0, kSquare),
                                    EffectAdd(kEffect, 1)})),
              1);
    ASSERT_EQ(m_pArea->m_aTriggers.size(), 2u);
    EXPECT_EQ(Handle(StreamMessage({Delete(QD_OBJECT_TYPE_TRIGGER, kTrigger)})), 1);
    // Unlike a creature, a deleted trigger is gone at once from the objects, the AI list and the
    // area, so no pointer to it may be kept across the delete.
    EXPECT_EQ(App().GetClientTrigger(kTrigger), nullptr);
    EXPECT_FALSE(InAIList(kTrigger));
    ASSERT_EQ(m_pArea->m_aTriggers.size(), 1u);
    EXPECT_EQ(m_pArea->m_aTriggers[0]->m_idSelf, kTrigger + 1);

    // Unloading also removes the area's objects from the object array and the AI list, so every
    // pointer to them is stale from here on.
    m_pArea->UnloadArea();
    EXPECT_TRUE(m_pArea->m_aTriggers.empty());
    EXPECT_TRUE(m_pArea->m_aAreaOfEffects.empty());
    EXPECT_EQ(App().GetGameObject(kTrigger + 1), nullptr);
    EXPECT_EQ(App().GetGameObject(kEffect), nullptr);
    EXPECT_TRUE(m_pAIList->GetObjectIds().empty());
}

// ---- Areas of effect ----

TEST_F(AddCreaturesTest, AnAreaOfEffectEndsByItsDelete)
{
    ASSERT_EQ(Handle(StreamMessage({EffectAdd(kEffect, 1)})), 1);
    ASSERT_NE(App().GetClientAreaOfEffect(kEffect), nullptr);
    // The list of played sounds is shared by the process and may hold sounds from earlier steps;
    // emptied here, it counts only those of the ending.
    ClearPlayedClientSounds();
    EXPECT_EQ(Handle(StreamMessage({Delete(QD_OBJECT_TYPE_AREA_OF_EFFECT, kEffect)})), 1);
    // It plays its cessation with the row's sound, and removes itself once that has run out.
    CQDCAreaOfEffectObject* l_pEffect = App().GetClientAreaOfEffect(kEffect);
    // The delete only starts the ending, so the object has to stay in the AI list to be updated
    // until it is done.
    ASSERT_NE(l_pEffect, nullptr);
    EXPECT_EQ(l_pEffect->m_bEnding, 1);
    EXPECT_TRUE(InAIList(kEffect));
    // A second removal repeats nothing.
    EXPECT_EQ(Handle(StreamMessage({Delete(QD_OBJECT_TYPE_AREA_OF_EFFECT, kEffect)})), 1);
    // Still one sound after two deletes: the second finds the effect already ending.
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    EXPECT_EQ(GetPlayedClientSounds()[0].m_cName, CResRef("sfx_glowend"));
    EXPECT_EQ(GetPlayedClientSounds()[0].m_nGroup, 10);
}

// ---- What creates nothing ----

struct NothingMadeCase {
    // name becomes part of the test's name and is what PrintTo shows when a case fails.
    const char* name;
    // A function rather than the bytes, because the case list is built when the tests are
    // registered, while Written() has records only once the suite is set up.
    std::function<std::vector<uint8_t>()> message;
};

void PrintTo(const NothingMadeCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Derives from the suite with the written records, as three of its cases cut those records short.
class NothingMadeTest : public WrittenCreatureAddTest, public ::testing::WithParamInterface<NothingMadeCase> {};

TEST_P(NothingMadeTest, LeavesTheObjectsAndTheAreaAsTheyWere)
{
    // A placeable takes the id kTrigger before the message arrives; the three refused cases then
    // try to add a creature, a trigger and an effect under that same id.
    CQDCPlaceable* l_pPresent = new CQDCPlaceable(kTrigger);
    ASSERT_EQ(App().AddClientObject(l_pPresent), 0);
    // What the message answers is the stream's; only what the add left behind is asked here.
    Handle(GetParam().message());
    // The same pointer shows that the add neither replaced nor removed the object that held the
    // id.
    EXPECT_EQ(App().GetGameObject(kTrigger), l_pPresent);
    for (const WrittenUpdate* l_pWritten :
         {&Written().creature, &Written().trap, &Written().transition, &Written().areaOfEffect}) {
        // All four records are asked about in every case, as a cut case may use any of them.
        EXPECT_EQ(App().GetGameObject(ClientId(*l_pWritten)), nullptr);
    }
    EXPECT_EQ(App().GetGameObject(kCreature), nullptr);
    EXPECT_EQ(App().GetGameObject(kEffect), nullptr);
    EXPECT_TRUE(m_pArea->m_aTriggers.empty());
    EXPECT_TRUE(m_pArea->m_aAreaOfEffects.empty());
    // The lists are empty although the placeable exists: adding it to the client did not put it
    // into the area, so any entry would come from the message.
    EXPECT_TRUE(m_pArea->m_aObjectIds.empty());
    EXPECT_TRUE(m_pArea->m_aSceneObjectIds.empty());
    EXPECT_TRUE(m_pAIList->GetObjectIds().empty());
}

// A refused id leaves the stream at the next letter, which a stray byte then ends.
std::vector<uint8_t> RefusedThenStray(Writer a_add)
{
    return StreamMessage({std::move(a_add), [](CQDMessage& r_m) { r_m.WriteByte('Z'); }});
}

// Cutting 1 byte leaves the last value of a record incomplete; cutting 4 takes away one whole
// float of the trap's last point. In the two cases with kEffect the id is free, so the row alone,
// 0 or 4000, stops the object.
INSTANTIATE_TEST_SUITE_P(
    Cases, NothingMadeTest,
    ::testing::Values(
        NothingMadeCase{"ShortCreature", [] { return CutByteArea(WrittenCreatureAddTest::Written().creature, 1); }},
        NothingMadeCase{"TrapCutInItsLastPoint", [] { return CutByteArea(WrittenCreatureAddTest::Written().trap, 4); }},
        NothingMadeCase{"ShortAreaOfEffect", [] { return CutByteArea(WrittenCreatureAddTest::Written().areaOfEffect, 1); }},
        NothingMadeCase{"RefusedCreature", [] { return RefusedThenStray(CreatureAdd(kTrigger, {1, 1, 1}, 0)); }},
        NothingMadeCase{"RefusedTrigger", [] { return RefusedThenStray(TriggerAdd(kTrigger, 1, 1, kSquare)); }},
        NothingMadeCase{"RefusedAreaOfEffect", [] { return RefusedThenStray(EffectAdd(kTrigger, 1)); }},
        // Row 0 of the shipped persistent areas names no model at all.
        NothingMadeCase{"AreaOfEffectWithoutImpactNode", [] { return RefusedThenStray(EffectAdd(kEffect, 0)); }},
        NothingMadeCase{"AreaOfEffectRowOutsideTheTable",
                        [] { return RefusedThenStray(EffectAdd(kEffect, 4000)); }}),
    [](const ::testing::TestParamInfo<NothingMadeCase>& a_info) { return std::string(a_info.param.name); });

// The client keeps at most the bound of objects in one area: further new objects are dropped
// after their payloads were read (the stream goes on at the next letter), an object the client
// knows still comes back, and the refusal is logged once however long the server goes on.
TEST_F(AddCreaturesTest, TheAreaObjectBoundDropsFurtherNewObjectsAndLogsOnce)
{
    // The application gets a pointer to this local, which the last line of the test clears. The
    // checks in between are EXPECT ones, as a failing ASSERT would return early and leave the
    // pointer behind.
    CQDClientOptions l_options;
    l_options.m_nAreaObjectBound = 3;
    App().GetInternal()->m_pOptions = &l_options;
    const uint32_t kFirst = 0x80000100u;
    std::vector<Writer> l_parts;
    // With a bound of 3, creatures 0 to 2 fill the area and creature 3 is the first one dropped.
    for (uint32_t i = 0; i < 4; ++i) {
        l_parts.push_back(CreatureAdd(kFirst + i, {1.0f, 2.0f, 0.0f}, 0));
    }
    // The trigger and the effect meet the area already full, so the bound is shown to count all
    // three kinds together.
    l_parts.push_back(TriggerAdd(kTrigger, 0, 0, kSquare));
    l_parts.push_back(EffectAdd(kEffect, 1));
    // What follows the dropped adds is still read: the creature the client knows comes back, and
    // the second one is removed.
    l_parts.push_back(CreatureAdd(kFirst, {1.0f, 2.0f, 0.0f}, 0));
    l_parts.push_back(Delete(QD_OBJECT_TYPE_CREATURE, kFirst + 1));
    const std::string l_sLog = HandleLogged(StreamMessage(l_parts), 1);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(App().GetClientCreature(kFirst + i), nullptr) << i;
    }
    EXPECT_EQ(App().GetClientCreature(kFirst + 3), nullptr) << "a fourth object in the area";
    EXPECT_EQ(App().GetClientTrigger(kTrigger), nullptr);
    EXPECT_EQ(App().GetClientAreaOfEffect(kEffect), nullptr);
    // Still 3: the returning creature is not counted twice, and the deleted one, only marked
    // destroyed, keeps its place. The later adds are therefore refused as well.
    EXPECT_EQ(m_pArea->GetHeldObjectCount(), 3u);
    EXPECT_EQ(App().GetClientCreature(kFirst)->m_bInArea, 1);
    EXPECT_EQ(App().GetClientCreature(kFirst + 1)->m_bDestroyed, 1) << "the delete after them was not read";
    // The number in the log line is the count held at the first refusal, here equal to the bound.
    EXPECT_NE(l_sLog.find("The area holds 3 objects, as many as the client keeps in one area"), std::string::npos)
        << l_sLog;

    // More of the same adds nothing to the area or the log.
    const std::string l_sLater = HandleLogged(
        StreamMessage({CreatureAdd(kFirst + 7, {1.0f, 2.0f, 0.0f}, 0), CreatureAdd(kFirst + 8, {1.0f, 2.0f, 0.0f}, 0)}),
        1);
    EXPECT_EQ(App().GetClientCreature(kFirst + 7), nullptr);
    // The earlier refusal has already been logged, so two more dropped creatures in a new message
    // leave the log unchanged.
    EXPECT_EQ(l_sLater, "");
    App().GetInternal()->m_pOptions = nullptr;
}

}  // namespace addcreatures_test
}  // namespace qdv::test

// Feedback records and attacks turned into ClientSideMessage layouts, the polymorph state and plain
// text lines.
#include <functional>
#include <ostream>
#include <string>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "senderfixture.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsitem.h"

namespace qdv::test {
namespace {

// The two ids differ so that a payload with attacker and target swapped fails the comparison.
constexpr uint32_t kAttacker = 0x101;
constexpr uint32_t kTarget = 0x202;

// One row of the layout table. fill puts values into an empty record, expect builds the payload
// that record should give, and minor picks the layout. name becomes part of the generated test's
// name, so it must be unique in the table and use only characters googletest accepts there.
struct FeedbackCase {
    const char* name;
    uint8_t minor;
    std::function<void(CQDFeedbackMessage&)> fill;
    std::function<void(ExpectedWire&)> expect;
};

// Cases are listed by name.
void PrintTo(const FeedbackCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Joins the sender fixture, which supplies m_message and ExpectOnly, with the parameter interface
// that hands over one FeedbackCase per test.
class FeedbackLayout : public SenderTest, public ::testing::WithParamInterface<FeedbackCase> {};

// The attack argument is null here, so a minor that needs attack data cannot be a row of this
// table. Minors 5 and 6 have their own test below for that reason.
TEST_P(FeedbackLayout, WritesTheRecordInTheLayoutOfItsMinor)
{
    const FeedbackCase& l_case = GetParam();
    CQDFeedbackMessage l_record;
    l_case.fill(l_record);
    ExpectedWire l_wire;
    l_case.expect(l_wire);
    // The type's high bits are no part of the minor.
    EXPECT_EQ(m_message.SendFeedbackMessage(kAnn, 0x100u | l_case.minor, &l_record, nullptr), 1);
    // The expected minor is the bare one, without the 0x100 that was added for the call.
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, l_case.minor, l_wire);
}

// Fills the integer slots from 0 upwards without gaps and leaves later slots untouched. A value
// for slot 9 therefore needs nine values in front of it, or a direct SetInteger(9, ...).
void Ints(CQDFeedbackMessage& r_record, std::initializer_list<int32_t> a_values)
{
    int32_t i = 0;
    for (int32_t l_nValue : a_values) {
        r_record.SetInteger(i++, l_nValue);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Minors, FeedbackLayout,
    ::testing::Values(
        FeedbackCase{"Death", 1,
                     [](CQDFeedbackMessage& r) {
                         // Objects and integers are numbered separately: object 0 and integer 0
                         // are two different slots, and both reach the payload.
                         r.SetObjectID(0, kTarget);
                         r.SetInteger(0, 512);
                     },
                     [](ExpectedWire& w) { w.Object(kTarget).U32(512); }},
        // Only damage of 0 or more is sent, each value in 14 bits; the debug switch is off.
        FeedbackCase{"DamageSkipsNegativeKinds", 3,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kAttacker);
                         r.SetObjectID(1, kTarget);
                         // Thirteen damage slots, 0 to 12. Only slot 1 (0), slot 2 (9000) and slot
                         // 12 (5) are not negative. 9000 needs the full 14 bits, as 13 bits end at
                         // 8191.
                         Ints(r, {-1, 0, 9000, -1, -1, -1, -1, -1, -1, -1, -1, -1, 5});
                     },
                     [](ExpectedWire& w) {
                         // Each slot costs one presence bit, followed by the value if the bit is
                         // true. The false bit is slot 0; the true one belongs to slot 1, whose
                         // damage of 0 is still sent.
                         w.Object(kAttacker).Object(kTarget).Bit(false).Bit(true);
                         Packed(w, 0, 14).Bit(true);
                         Packed(w, 9000, 14);
                         // Slots 3 to 11 are negative, which gives nine false bits in a row.
                         for (int i = 0; i < 9; ++i) {
                             w.Bit(false);
                         }
                         w.Bit(true);
                         // After the 5 of slot 12, the closing false bit is the debug switch and
                         // not a fourteenth kind of damage.
                         Packed(w, 5, 14).Bit(false);
                     }},
        FeedbackCase{"DamageAllNegative", 3,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kAttacker);
                         r.SetObjectID(1, kTarget);
                         Ints(r, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kAttacker).Object(kTarget);
                         // Thirteen absent damage slots plus the debug bit make 14.
                         for (int i = 0; i < 14; ++i) {
                             w.Bit(false);
                         }
                     }},
        FeedbackCase{"Killed", 4,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kAttacker);
                         r.SetObjectID(1, kTarget);
                     },
                     [](ExpectedWire& w) { w.Object(kAttacker).Object(kTarget); }},
        // A roll of 1 carries the automatic-failure option (on by default).
        FeedbackCase{"SaveRollOfOne", 7,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         Ints(r, {15, -2, 1, 3, 4, 300});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kTarget);
                         // The modifier -2 travels as one two's complement byte, 0xfe.
                         Packed(w, 15, 7).U8(0xfe);
                         // The roll takes 5 bits, and because it is 1 the option bit follows
                         // directly. Integers 3 and 4 are a byte each. Integer 5 is optional: its
                         // bit is true for 300, and the 16-bit value comes after it.
                         Packed(w, 1, 5).Bit(true).U8(3).U8(4).Bit(true).U16(300);
                     }},
        FeedbackCase{"SaveOtherRoll", 7,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         Ints(r, {15, 2, 20, 3, 4, 0});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kTarget);
                         Packed(w, 15, 7).U8(2);
                         // With a roll of 20 there is no option bit at all, so the byte 3 follows
                         // the roll at once. Integer 5 is 0, which leaves just its false bit.
                         Packed(w, 20, 5).U8(3).U8(4).Bit(false);
                     }},
        FeedbackCase{"ItemCheckWithoutItem", 8,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         // Object 1 is not set. The third bit of the payload is then false, and
                         // the 9 in integer 3 is not sent.
                         Ints(r, {77, 0, 1, 9});
                     },
                     [](ExpectedWire& w) { w.Object(kTarget).U32(77).Bit(false).Bit(true).Bit(false); }},
        FeedbackCase{"ItemCheckByValue", 8,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         r.SetObjectID(1, kAttacker);
                         // With object 1 set, the third bit is true and integer 3 follows as a
                         // byte. The first two bits repeat integers 1 and 2, both 0 here.
                         Ints(r, {77, 0, 0, 9});
                     },
                     [](ExpectedWire& w) { w.Object(kTarget).U32(77).Bit(false).Bit(false).Bit(true).U8(9); }},
        FeedbackCase{"Check", 9,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         Ints(r, {1234, 17, -3, 100, 1, 6});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kTarget).U32(1234);
                         // 17 fits the 5-bit field, and -3 becomes the byte 0xfd.
                         Packed(w, 17, 5).U8(0xfd);
                         Packed(w, 100, 7).Bit(true).U8(6);
                     }},
        FeedbackCase{"Resistance", 10,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         r.SetInteger(0, 3);
                     },
                     [](ExpectedWire& w) { w.Object(kTarget).U8(3); }},
        // Id 71 writes the object, int 0 and int 1 in that order.
        FeedbackCase{"IdWithObjectAndTwoIntegers", 11,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         // Integer 9 selects the id, so the zeros only pad slots 3 to 8. The 7 in
                         // integer 2 is there to show that id 71 does not send it.
                         Ints(r, {-5, 6, 7, 0, 0, 0, 0, 0, 0, 71});
                     },
                     [](ExpectedWire& w) { w.U16(71).Object(kTarget).I32(-5).I32(6); }},
        FeedbackCase{"IdWithoutObject", 11, [](CQDFeedbackMessage& r) { Ints(r, {8, 9, 10, 0, 0, 0, 0, 0, 0, 62}); },
                     [](ExpectedWire& w) { w.U16(62).I32(9).I32(10); }},
        // Ids 50 and 51 never write their object, even a valid one; a missing item adds nothing.
        FeedbackCase{"IdOfAnItemThatIsGone", 11,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         // Slot 9 is set directly because this id needs no other integer.
                         r.SetInteger(9, 50);
                     },
                     [](ExpectedWire& w) { w.U16(50); }},
        FeedbackCase{"IdWithText", 11,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         r.SetString(0, CTavString("said"));
                         r.SetInteger(9, 94);
                     },
                     [](ExpectedWire& w) { w.U16(94).Object(kTarget).Text("said"); }},
        FeedbackCase{"IdOfATrade", 11,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         r.SetObjectID(1, kAttacker);
                         r.SetString(1, CTavString("b"));
                         r.SetString(2, CTavString("c"));
                         // Id 163 takes its partner from object 1, so object 0 is filled but must
                         // not appear. Texts and numbers alternate: string 1 with integers 0 and
                         // 1, then string 2 with integers 2 and 3.
                         Ints(r, {1, 2, 3, 4, 0, 0, 0, 0, 0, 163});
                     },
                     [](ExpectedWire& w) {
                         w.U16(163).Object(kAttacker).Text("b").I32(1).I32(2).Text("c").I32(3).I32(4);
                     }},
        FeedbackCase{"Opposed", 12,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kAttacker);
                         r.SetObjectID(1, kTarget);
                         Ints(r, {11, 12, 1});
                     },
                     [](ExpectedWire& w) { w.Object(kAttacker).Object(kTarget).U32(11).U32(12).Bit(true); }},
        FeedbackCase{"TouchConcealed", 13,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kAttacker);
                         r.SetObjectID(1, kTarget);
                         Ints(r, {4, 19, 8, 1, 50});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kAttacker).Object(kTarget).U8(4);
                         Packed(w, 19, 5);
                         // Result 8 is followed by the bit of integer 3, then by a true bit that
                         // announces the 7-bit value 50.
                         Packed(w, 8, 4).Bit(true).Bit(true);
                         Packed(w, 50, 7);
                     }},
        FeedbackCase{"TouchPlain", 13,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kAttacker);
                         r.SetObjectID(1, kTarget);
                         Ints(r, {4, 19, 1, 0, 0});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kAttacker).Object(kTarget).U8(4);
                         Packed(w, 19, 5);
                         // With result 1 and a last integer of 0, the second bit is false and the
                         // 7-bit field is left out.
                         Packed(w, 1, 4).Bit(false).Bit(false);
                     }},
        FeedbackCase{"Initiative", 14,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kAttacker);
                         Ints(r, {12, -1});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kAttacker);
                         Packed(w, 12, 5).U8(0xff);
                     }},
        FeedbackCase{"SpellList", 15,
                     [](CQDFeedbackMessage& r) {
                         r.SetObjectID(0, kTarget);
                         // Integer 0 is the number of spells, and that many ids follow from
                         // integer 1 on. 1500 needs all 11 bits, which end at 2047.
                         Ints(r, {2, 1500, 3});
                     },
                     [](ExpectedWire& w) {
                         w.Object(kTarget).U8(2);
                         Packed(w, 1500, 11);
                         Packed(w, 3, 11);
                     }},
        FeedbackCase{"EmptySpellList", 15, [](CQDFeedbackMessage& r) { r.SetObjectID(0, kTarget); },
                     [](ExpectedWire& w) { w.Object(kTarget).U8(0); }}),
    [](const ::testing::TestParamInfo<FeedbackCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(SenderTest, TheAutomaticFailureBitFollowsTheServerOption)
{
    CQDPlayOptions* l_pOptions = m_server.App().GetServerOptions();
    ASSERT_NE(l_pOptions, nullptr);
    // The option must be changed before the send, because the bit is taken from it while the
    // message is written.
    l_pOptions->m_bAutoFailSaveOnOne = 0;
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, kTarget);
    Ints(l_record, {1, 0, 1, 0, 0, 0});
    ASSERT_EQ(m_message.SendFeedbackMessage(kAnn, 7, &l_record, nullptr), 1);
    ExpectedWire l_wire;
    l_wire.Object(kTarget);
    Packed(l_wire, 1, 7).U8(0);
    // The roll is still 1, so the option bit is still present but now false. That differs from a
    // roll of 20, where the bit is missing.
    Packed(l_wire, 1, 5).Bit(false).U8(0).U8(0).Bit(false);
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, 7, l_wire);
}

// One record and one attack serve both sends, so fields that are not reset in between keep their
// values for the second message.
TEST_F(SenderTest, AttackRollsCarryTheAttackAndChooseTheirOptionalFields)
{
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, kAttacker);
    l_record.SetObjectID(1, kTarget);
    CQDSAttackData l_attack;
    l_attack.m_nToHitMod = -4;
    l_attack.m_nToHitRoll = 20;
    l_attack.m_nAttackResult = CQDSAttackData::kResultConcealed;
    l_attack.m_nAttackMode = 3;
    l_attack.m_nWeaponAttackType = CQDSAttackData::kOffHand;
    l_attack.m_bSneakAttack = 1;
    l_attack.m_bDeathAttack = 0;
    l_attack.m_nAttackType = 65002;
    l_attack.m_bCoupDeGrace = 0;
    l_attack.m_bCriticalThreat = 1;
    l_attack.m_nThreatRoll = 17;
    l_attack.m_nConcealment = 50;

    ASSERT_EQ(m_message.SendFeedbackMessage(kAnn, 5, &l_record, &l_attack), 1);
    ExpectedWire l_ordinary;
    // The to-hit modifier -4 is written as the byte 0xfc.
    l_ordinary.Object(kAttacker).Object(kTarget).U8(0xfc);
    Packed(l_ordinary, 20, 5);
    Packed(l_ordinary, 8, 4);
    Packed(l_ordinary, 3, 4).Bit(true).Bit(true).Bit(false).Bit(true).Bit(false).Bit(true);
    // The true bit just before announces the threat roll, 17 in 5 bits. The concealment of 50
    // follows in 7 bits, since the result is the concealed one.
    Packed(l_ordinary, 17, 5);
    Packed(l_ordinary, 50, 7).Bit(false);
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, 5, l_ordinary);

    // The special attack names its type and leaves out the flags only plain attacks have.
    l_attack.m_nAttackType = 301;
    l_attack.m_bCriticalThreat = 0;
    // The concealment is still 50 in the attack, but with a hit as the result the second payload
    // carries no 7-bit field for it.
    l_attack.m_nAttackResult = CQDSAttackData::kResultHit;
    ASSERT_EQ(m_message.SendFeedbackMessage(kAnn, 6, &l_record, &l_attack), 1);
    ExpectedWire l_special;
    l_special.Object(kAttacker).Object(kTarget).U8(0xfc);
    Packed(l_special, 20, 5);
    // The attack type goes out as 16 bits between the result and the attack mode.
    Packed(l_special, 1, 4).U16(301);
    Packed(l_special, 3, 4).Bit(true).Bit(true).Bit(false).Bit(false);
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, 6, l_special);
}

TEST_F(SenderTest, CombatDebuggingAddsTheCheckText)
{
    // Must be set before the send; with the switch off, the record's string 0 would not be
    // written.
    Server().m_nDebugMode = 1;
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, kAttacker);
    l_record.SetObjectID(1, kTarget);
    l_record.SetString(0, CTavString("d20"));
    Ints(l_record, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    ASSERT_EQ(m_message.SendFeedbackMessage(kAnn, 3, &l_record, nullptr), 1);
    ExpectedWire l_wire;
    l_wire.Object(kAttacker).Object(kTarget);
    // All damage is negative, so the thirteen slots shrink to false bits and only the debug part
    // remains to be checked.
    for (int i = 0; i < 13; ++i) {
        l_wire.Bit(false);
    }
    l_wire.Bit(true).Text("d20");
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, 3, l_wire);
}

// The record holds ids, not items, and the sender looks up the names through them. The three items
// therefore have to stay alive until the last send.
TEST_F(SenderTest, FeedbackItemsAreNamedByDisplayNameOrLocalizedName)
{
    CQDSItem l_named;
    l_named.m_bIdentified = 1;
    l_named.m_sDisplayName = CTavString("Sting");
    CQDSItem l_plain;
    l_plain.m_bIdentified = 1;
    l_plain.m_sLocalizedName.m_nStringRef = 4242;
    CQDSItem l_unknown;
    l_unknown.m_bIdentified = 0;
    l_unknown.m_nBaseItem = 27;

    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, kTarget);
    l_record.SetObjectID(1, l_named.m_idSelf);
    Ints(l_record, {77, 1, 0});
    ASSERT_EQ(m_message.SendFeedbackMessage(kAnn, 8, &l_record, nullptr), 1);
    ExpectedWire l_check;
    // The first two bits are integers 1 and 2. The last bit is false because a plain display name
    // follows as text.
    l_check.Object(kTarget).U32(77).Bit(true).Bit(false).Bit(true).Bit(false).Text("Sting");
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, 8, l_check);

    CQDFeedbackMessage l_byId;
    l_byId.SetObjectID(0, l_plain.m_idSelf);
    l_byId.SetInteger(9, 51);
    ASSERT_EQ(m_message.SendFeedbackMessage(kAnn, 11, &l_byId, nullptr), 1);
    ExpectedWire l_identified;
    // The first bit says the item is identified. The second is true because the display name is
    // empty, so the localized name's string reference is sent in place of text.
    l_identified.U16(51).Bit(true).Bit(true);
    LocRef(l_identified, 4242, false);
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, 11, l_identified);

    // The record is used again, so object 0 has to be replaced: id 47 expects the target there and
    // the item in object 1, while id 51 took its item from object 0.
    l_byId.SetObjectID(0, kTarget);
    l_byId.SetObjectID(1, l_unknown.m_idSelf);
    l_byId.SetInteger(9, 47);
    ASSERT_EQ(m_message.SendFeedbackMessage(kAnn, 11, &l_byId, nullptr), 1);
    ExpectedWire l_unidentified;
    // For an item that is not identified, the bit is false and the base item, 27, follows as a
    // byte in place of a name.
    l_unidentified.U16(47).Object(kTarget).Bit(false).U8(27);
    ExpectOnly(kAnn, QD_MAJOR_CLIENT_SIDE_MESSAGE, 11, l_unidentified);
}

TEST_F(SenderTest, FeedbackWithoutWhatItsMinorNeedsSendsNothing)
{
    CQDFeedbackMessage l_record;
    EXPECT_EQ(m_message.SendFeedbackMessage(kAnn, 3, nullptr, nullptr), 0);
    // The low byte of 0x100 is 0, which is no minor, even though the type as a whole is not 0. The
    // next call tries 16, one past the spell list.
    EXPECT_EQ(m_message.SendFeedbackMessage(kAnn, 0x100, &l_record, nullptr), 0);
    EXPECT_EQ(m_message.SendFeedbackMessage(kAnn, 16, &l_record, nullptr), 0);
    // The record is present here; what stops minors 5 and 6 is the null attack.
    EXPECT_EQ(m_message.SendFeedbackMessage(kAnn, 5, &l_record, nullptr), 0);
    EXPECT_EQ(m_message.SendFeedbackMessage(kAnn, 6, &l_record, nullptr), 0);
    // The return value alone would not show that nothing was queued, so the list of sent messages
    // is checked too.
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(SenderTest, PolymorphStateAndPlainText)
{
    // These messages have their own send methods and need no feedback record. The two numbers
    // arrive as single bits, 1 as true and 0 as false.
    m_message.SendPolymorphState(kBob, kTarget, 1, 0);
    ExpectOnly(kBob, QD_MAJOR_CLIENT_SIDE_MESSAGE, 17, ExpectedWire().Object(kTarget).Bit(true).Bit(false));
    EXPECT_EQ(m_message.SendClientSideText(kBob, 18, CTavString("Locked.")), 1);
    ExpectOnly(kBob, QD_MAJOR_CLIENT_SIDE_MESSAGE, 18, ExpectedWire().Text("Locked."));
}

}  // namespace
}  // namespace qdv::test

// The area's music and ambient sound changes.
#include <ostream>
#include <string>

#include "senderfixture.h"

namespace qdv::test {
namespace {

// One row for each minor. The two booleans say which fields are expected on the wire, not what
// they contain.
struct AmbientCase {
    const char* name;
    uint8_t minor;
    // What follows the flag: nothing, the value, or the flag and the value.
    bool flag;
    bool value;
};

// Cases are listed by name.
void PrintTo(const AmbientCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// SenderTest has no parameter of its own, so the interface is mixed in to reuse its fixture for
// the table.
class AmbientLayout : public SenderTest, public ::testing::WithParamInterface<AmbientCase> {};

TEST_P(AmbientLayout, CarriesTheFlagTheValueOrBoth)
{
    const AmbientCase& l_case = GetParam();
    // Every row passes the same flag and value, so a minor that carries one of them must leave the
    // other out: MusicDelay expects -7 alone, MusicPlaying just the bit.
    EXPECT_TRUE(m_message.SendAmbient(kAnn, l_case.minor, 1, -7));
    ExpectedWire l_wire;
    // The order matters: where both travel, the flag's bit comes before the 32-bit value.
    if (l_case.flag) {
        l_wire.Bit(true);
    }
    if (l_case.value) {
        l_wire.I32(-7);
    }
    ExpectOnly(kAnn, QD_MAJOR_AMBIENT, l_case.minor, l_wire);
}

INSTANTIATE_TEST_SUITE_P(Minors, AmbientLayout,
                         ::testing::Values(AmbientCase{"MusicPlaying", 1, true, false},
                                           AmbientCase{"MusicDelay", 2, false, true},
                                           AmbientCase{"MusicTrack", 3, true, true},
                                           AmbientCase{"BattleMusicPlaying", 4, true, false},
                                           AmbientCase{"BattleMusicTrack", 5, false, true},
                                           AmbientCase{"SoundPlaying", 6, true, false},
                                           AmbientCase{"Sound", 7, true, true},
                                           AmbientCase{"Volume", 8, true, true}),
                         [](const ::testing::TestParamInfo<AmbientCase>& a_info) {
                             // GoogleTest builds the test's name from this string, so names must
                             // be unique and free of spaces and punctuation.
                             return std::string(a_info.param.name);
                         });

// Each named sender goes out under its own minor with the day flag and value it was given.
TEST_F(SenderTest, NamedAmbientSendersUseTheirMinorAndFields)
{
    struct Named {
        const char* name;
        // A member pointer lets one loop call every sender of this signature; those taking a
        // single argument need the second struct below.
        int (CQDSMessage::*send)(uint32_t, int32_t, int32_t);
        uint8_t minor;
    };
    const Named l_aDayValue[] = {{"MusicTrack", &CQDSMessage::SendAmbientMusicTrack, 3},
                                 {"Sound", &CQDSMessage::SendAmbientSound, 7},
                                 {"Volume", &CQDSMessage::SendAmbientVolume, 8}};
    for (const Named& l_named : l_aDayValue) {
        SCOPED_TRACE(l_named.name);
        // The fixture's list keeps growing across the loop, so the previous row's message must go
        // before this one is checked.
        m_message.sent.clear();
        // The flag is 0 here, which covers the cleared bit; the table above always passes 1.
        EXPECT_NE((m_message.*l_named.send)(kAnn, 0, 42), 0);
        ExpectedWire l_wire;
        l_wire.Bit(false);
        l_wire.I32(42);
        ExpectOnly(kAnn, QD_MAJOR_AMBIENT, l_named.minor, l_wire);
    }
    struct Single {
        const char* name;
        int (CQDSMessage::*send)(uint32_t, int32_t);
        uint8_t minor;
        // Tells whether the single argument travels as a bit or as a 32-bit number.
        bool flag;
    };
    const Single l_aSingle[] = {{"MusicPlaying", &CQDSMessage::SendAmbientMusicPlaying, 1, true},
                                {"MusicDelay", &CQDSMessage::SendAmbientMusicDelay, 2, false},
                                {"BattleMusicPlaying", &CQDSMessage::SendAmbientBattleMusicPlaying, 4, true},
                                {"BattleMusicTrack", &CQDSMessage::SendAmbientBattleMusicTrack, 5, false},
                                {"SoundPlaying", &CQDSMessage::SendAmbientSoundPlaying, 6, true}};
    for (const Single& l_single : l_aSingle) {
        SCOPED_TRACE(l_single.name);
        m_message.sent.clear();
        // As a flag, 9000 must arrive as a set bit. It is an even number, so keeping just its
        // lowest bit would give 0 and fail.
        EXPECT_NE((m_message.*l_single.send)(kAnn, 9000), 0);
        ExpectedWire l_wire;
        if (l_single.flag) {
            l_wire.Bit(true);
        } else {
            l_wire.I32(9000);
        }
        ExpectOnly(kAnn, QD_MAJOR_AMBIENT, l_single.minor, l_wire);
    }
}

TEST_F(SenderTest, AnUnknownAmbientMinorSendsNothing)
{
    // 0 and 9 lie just outside the minors 1 to 8. The call must return false and also leave no
    // message behind.
    EXPECT_FALSE(m_message.SendAmbient(kAnn, 0, 1, 1));
    EXPECT_FALSE(m_message.SendAmbient(kAnn, 9, 1, 1));
    EXPECT_TRUE(m_message.sent.empty());
}

}  // namespace
}  // namespace qdv::test

// The area's music and ambient sound changes.
#include <ostream>
#include <string>

#include "senderfixture.h"

namespace qdv::test {
namespace {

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

class AmbientLayout : public SenderTest, public ::testing::WithParamInterface<AmbientCase> {};

TEST_P(AmbientLayout, CarriesTheFlagTheValueOrBoth)
{
    const AmbientCase& l_case = GetParam();
    EXPECT_TRUE(m_message.SendAmbientSound(kAnn, l_case.minor, 1, -7));
    ExpectedWire l_wire;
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
                             return std::string(a_info.param.name);
                         });

TEST_F(SenderTest, AnUnknownAmbientMinorSendsNothing)
{
    EXPECT_FALSE(m_message.SendAmbientSound(kAnn, 0, 1, 1));
    EXPECT_FALSE(m_message.SendAmbientSound(kAnn, 9, 1, 1));
    EXPECT_TRUE(m_message.sent.empty());
}

}  // namespace
}  // namespace qdv::test

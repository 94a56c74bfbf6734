/*
 * Checks the area message byte by byte. The fixture loads a 2 x 2 area, gives its settings, tiles
 * and objects known values, and adds a player whose creature holds map pins as local variables.
 * Pack runs the real writer and returns the body, while Expected builds the same body by hand from
 * the pins and weather a test passes in. A test changes one thing, such as the forced weather, the
 * controlled creature or the pin total, and compares the two. A change to the message layout
 * therefore has to be made in Expected as well.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "areafixture.h"
#include "gamegeometry/qdstile.h"
#include "serverarea/qdsambientsound.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdswaypoint.h"
#include "testsupport/wireexpect.h"

namespace qdv::test::area {
namespace {

// A pin as the message carries it, with the members in wire order. The number is the one in the
// variable names, so gaps remain when pins are left out.
struct Pin {
    int32_t number;
    std::string text;
    float x, y, z;
};

// A 2 x 2 area with every setting the body carries set to a value of its own, two waypoints with a
// map note and one without, a sound, and placeables that are a lamp (light and static), a static
// box and an unlit lamp; the player 3 controls a creature with map pins.
class AreaMessageTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        WriteTable("placeables", "   Label  ModelName  LightColor\n0  None  ****  ****\n1  Box  plbx  ****\n"
                                 "2  Lamp  plbx  1\n");
        // The directory is removed and added again so that the resource manager picks up the table
        // just written. This has to happen before the rules are made and the area is loaded.
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
        m_pArea = LoadOneArea(AreaLayout());
        ASSERT_NE(m_pArea, nullptr);
        ASSERT_NE(m_pArea->m_pTiles, nullptr);
        // Follows the load, because these values overwrite what the area took from its file.
        SetAreaSettings();
        SetTiles();
        PlaceObjects();

        m_pHero = new CQDSCreature(QD_OBJECT_INVALID, 1);
        CQDSVarTable& r_vars = m_pHero->m_cLocalVariables;
        // The total is the highest pin number examined, not a count: with 3, the pins 0 to 3 are
        // looked at, which is why four are set up.
        r_vars.SetInt("QD_TOTAL_MAP_PINS", 3);
        SetPin(r_vars, 0, "Camp", m_pArea->m_idSelf, 1.0f, 2.0f, 0.0f);
        // Any id other than this area's will do. The pin must be left out because it belongs
        // elsewhere.
        SetPin(r_vars, 1, "Cave", m_pArea->m_idSelf + 100, 3.0f, 3.0f, 0.0f);
        SetPin(r_vars, 2, "", m_pArea->m_idSelf, 4.0f, 4.0f, 0.0f);
        SetPin(r_vars, 3, "Well", m_pArea->m_idSelf, 7.0f, 8.0f, 0.5f);
        m_pPlayer = new CQDSPlayer(3);
        m_pPlayer->m_nGameObjectId = m_pHero->m_idSelf;
        m_pServer->AddPlayerToList(m_pPlayer);
    }

    static void SetPin(CQDSVarTable& r_vars, int a_nPin, const char* a_pText, uint32_t a_oidArea, float a_fX,
                       float a_fY, float a_fZ)
    {
        // A pin is spread over five variables that share its number as a suffix. They must agree
        // on it, or the writer would put together parts of different pins.
        const std::string l_sPin = std::to_string(a_nPin);
        r_vars.SetString(("QD_MAP_PIN_NTRY_" + l_sPin).c_str(), a_pText);
        r_vars.SetObject(("QD_MAP_PIN_AREA_" + l_sPin).c_str(), a_oidArea);
        r_vars.SetFloat(("QD_MAP_PIN_XPOS_" + l_sPin).c_str(), a_fX);
        r_vars.SetFloat(("QD_MAP_PIN_YPOS_" + l_sPin).c_str(), a_fY);
        r_vars.SetFloat(("QD_MAP_PIN_ZPOS_" + l_sPin).c_str(), a_fZ);
    }

    void SetAreaSettings()
    {
        // Values of the same width differ within a group, for instance 21 to 25 for the tracks, so
        // that two fields written in the wrong order change the bytes. Neighbouring flags such as
        // the moon and sun shadows are given opposite values for the same reason.
        CQDSArea& r_area = *m_pArea;
        r_area.m_lsName = CTavLocString();
        r_area.m_lsName.AddString(0, "Field");
        r_area.m_nFlags = 0x4;
        r_area.m_nMoonAmbientColor = 0x101010;
        r_area.m_nMoonDiffuseColor = 0x202020;
        r_area.m_nMoonFogColor = 0x303030;
        r_area.m_nMoonFogAmount = 7;
        r_area.m_bMoonShadows = 1;
        r_area.m_nSunAmbientColor = 0x404040;
        r_area.m_nSunDiffuseColor = 0x505050;
        r_area.m_nSunFogColor = 0x606060;
        r_area.m_nSunFogAmount = 9;
        r_area.m_bSunShadows = 0;
        r_area.m_bDayNightCycle = 1;
        r_area.m_bIsNight = 0;
        r_area.m_nPVPSetting = 1;
        r_area.m_bNoRest = 1;
        r_area.m_nShadowOpacity = 60;
        r_area.m_fFogClipDist = 45.5f;
        r_area.m_nEnvAudio = 12;
        CQDSAmbientSound& r_sound = *r_area.m_pAmbientSound;
        r_sound.m_bMusicOn = 1;
        r_sound.m_bBattleMusicOn = 0;
        r_sound.m_bAmbientOn = 1;
        r_sound.m_nMusicDelay = 5000;
        r_sound.m_nMusicDay = 21;
        r_sound.m_nMusicNight = 22;
        r_sound.m_nMusicBattle = 23;
        r_sound.m_nAmbientSndDay = 24;
        r_sound.m_nAmbientSndNight = 25;
        r_sound.m_nAmbientSndDayVol = 80;
        r_sound.m_nAmbientSndNitVol = 40;
        r_area.m_nSkyBox = 3;
        r_area.m_nChanceLightning = 10;
        r_area.m_nWindPower = 2;
        // The area's own weather is rain and not started, while snow is forced. The two disagree
        // in both kind and state, so the message shows which one was used.
        r_area.m_nCurrentWeather = CQDSArea::kWeatherRain;
        r_area.m_bWeatherStarted = 0;
        r_area.m_nForcedWeather = CQDSArea::kWeatherSnow;
        m_pModule->m_nYear = 1372;
        m_pModule->m_nMonth = 6;
        m_pModule->m_nDay = 15;
        m_pModule->m_nHour = 13;
        m_pModule->m_nDayPhase = QD_DAY_PHASE_DUSK;
        m_pModule->m_nTransitionTime = 1500;
        m_pModule->m_nDawnHour = 6;
        m_pModule->m_nDuskHour = 18;
    }

    // Tile 0 has nothing but its source lights (both 0); tile 1 every setting; tiles 2 and 3 some.
    void SetTiles()
    {
        // The members from main1 on stand in the order in which the message writes them, so a row
        // can be compared directly with the bytes in Expected.
        struct TileSettings {
            int32_t id, orientation, height;
            uint8_t main1, main2, source1, source2, replace, loop1, loop2, loop3;
        };
        const TileSettings l_aTiles[4] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                          {1, 1, 1, 5, 6, 7, 8, 2, 1, 2, 3},
                                          {2, 2, 0, 0, 9, 1, 0, 0, 0, 4, 0},
                                          {3, 3, 2, 4, 0, 0, 2, 0, 0, 0, 5}};
        for (int i = 0; i < 4; ++i) {
            CQDSTile& r_tile = m_pArea->m_pTiles[i];
            const TileSettings& s = l_aTiles[i];
            r_tile.m_nTileId = s.id;
            r_tile.m_nOrientation = s.orientation;
            r_tile.m_nHeight = s.height;
            r_tile.m_nMainLight1 = s.main1;
            r_tile.m_nMainLight2 = s.main2;
            r_tile.m_nSourceLight1 = s.source1;
            r_tile.m_nSourceLight2 = s.source2;
            r_tile.m_nReplaceTexture = s.replace;
            r_tile.m_nAnimLoop1 = s.loop1;
            r_tile.m_nAnimLoop2 = s.loop2;
            r_tile.m_nAnimLoop3 = s.loop3;
        }
    }

    template <class T>
    T* Place(T* a_pObject, float a_fX, float a_fY)
    {
        // The position must be set before AddObjectToArea, since the area files its objects by x
        // at that moment.
        a_pObject->m_vPosition[0] = a_fX;
        a_pObject->m_vPosition[1] = a_fY;
        a_pObject->m_vPosition[2] = 0.0f;
        a_pObject->m_oidArea = m_pArea->m_idSelf;
        m_pArea->AddObjectToArea(a_pObject->m_idSelf, 0);
        return a_pObject;
    }

    void PlaceObjects()
    {
        // Added out of order: the area lists them by x.
        m_pWell = Place(new CQDSWaypoint(), 8.0f, 1.0f);
        m_pWell->m_bHasMapNote = 1;
        // A disabled note is still sent, with its flag off. The waypoint at x 3, which has no note
        // at all, must not appear.
        m_pWell->m_bMapNoteEnabled = 0;
        m_pWell->m_sMapNote.AddString(0, "Old well");
        m_pGate = Place(new CQDSWaypoint(), 2.0f, 1.0f);
        m_pGate->m_bHasMapNote = 1;
        m_pGate->m_bMapNoteEnabled = 1;
        m_pGate->m_sMapNote.AddString(0, "Gate");
        Place(new CQDSWaypoint(), 3.0f, 1.0f);

        m_pSound = Place(new CQDSSound(), 4.0f, 5.0f);
        m_pSound->m_nVolume = 90;
        m_pSound->m_nTimes = 1;
        m_pSound->m_fPitchVariation = 0.25f;
        m_pSound->m_nHours = 0xff00;
        m_pSound->m_nInterval = 3000;
        m_pSound->m_bRandom = 1;
        m_pSound->m_lstSounds.Add(CResRef("birds"));

        // Lit and static at once, so it belongs in two lists of the message. The box is only
        // static, and the second lamp, which is unlit and not made static, belongs in neither.
        m_pLamp = Place(new CQDSPlaceable(), 5.0f, 1.0f);
        m_pLamp->m_nAppearance = 2;
        m_pLamp->m_nLightState = 1;
        m_pLamp->m_bStatic = 1;
        m_pLamp->m_vOrientation[0] = 0.0f;
        m_pLamp->m_vOrientation[1] = 1.0f;
        m_pLamp->m_vOrientation[2] = 0.0f;
        m_pBox = Place(new CQDSPlaceable(), 6.0f, 1.0f);
        m_pBox->m_nAppearance = 1;
        m_pBox->m_bStatic = 1;
        m_pBox->m_vOrientation[0] = 1.0f;
        m_pBox->m_vOrientation[1] = 0.0f;
        m_pBox->m_vOrientation[2] = 0.0f;
        CQDSPlaceable* l_pUnlit = Place(new CQDSPlaceable(), 7.0f, 1.0f);
        l_pUnlit->m_nAppearance = 2;
        l_pUnlit->m_nLightState = 0;
        // An id that no longer names an object is skipped.
        m_pArea->m_aGameObjects.Add(0x7e000001);
    }

    // The body written for the player, from message offset 3 on.
    std::vector<uint8_t> Pack(CQDSPlayer* a_pPlayer)
    {
        // A message without a player is addressed to -1.
        m_message.CreateWriteMessage(65536, a_pPlayer != nullptr ? a_pPlayer->m_nPlayerId : -1);
        // EXPECT is used rather than ASSERT because this method returns a value. That is also why
        // the buffer is tested for null before it is copied.
        EXPECT_EQ(m_pArea->PackAreaIntoMessage(10, 20, 0, a_pPlayer), 1);
        uint8_t* l_pBuffer = nullptr;
        uint32_t l_nSize = 0;
        EXPECT_EQ(m_message.GetWriteMessage(&l_pBuffer, &l_nSize), 1);
        return l_pBuffer != nullptr ? std::vector<uint8_t>(l_pBuffer + 3, l_pBuffer + l_nSize) : std::vector<uint8_t>();
    }

    // The whole body this fixture must produce, with the pins and weather given.
    std::vector<uint8_t> Expected(const std::vector<Pin>& a_pins, uint8_t a_nWeather, bool a_bWeatherOn)
    {
        // Written out by hand and not derived from the area's code, so it stays an independent
        // statement of the layout. The order of the calls is the wire order.
        ExpectedWire w;
        w.Object(m_pArea->m_idSelf).Name("field").LocText("Field").I32(10).I32(20).I32(0).U32(0x4);
        w.U32(0x101010).U32(0x202020).U32(0x303030).U8(7).Bit(true);
        w.U32(0x404040).U32(0x505050).U32(0x606060).U8(9).Bit(false);
        w.Bit(true).Bit(false).U8(1).Bit(true).U8(60).F32(45.5f).I32(12);
        // Music and ambient sound.
        w.Bit(true).Bit(false).Bit(true).I32(5000).I32(21).I32(22).I32(23).I32(24).I32(25).U8(80).U8(40);
        // Calendar: dusk with its transition time, 13 o'clock, 15.6.1372, dawn 6, dusk 18.
        w.U8(4).U32(1500).U8(13).U8(15).U8(6).U32(1372).U8(6).U8(18);
        // Sky box, chance of lightning and wind power, then the weather, the one setting that the
        // tests vary along with the pins.
        w.U8(3).U8(10).U8(2).U8(a_nWeather).Bit(a_bWeatherOn);
        w.I32(2).I32(2).Name("tgen");
        // Each tile is sent as id, orientation, height and a mask, followed by one byte per mask
        // bit. Both source lights (0x0c) are sent even when they are 0; the other settings only
        // when they are not.
        w.I32(0).I32(0).I32(0).U16(0x0c).U8(0).U8(0);
        w.I32(1).I32(1).I32(1).U16(0xff).U8(5).U8(6).U8(7).U8(8).U8(2).U8(1).U8(2).U8(3);
        // The mask is 0x02 for main light 2, 0x0c for the source lights and 0x40 for loop 2,
        // together 0x4e. The four bytes 9, 1, 0 and 4 follow in that order.
        w.I32(2).I32(2).I32(0).U16(0x4e).U8(9).U8(1).U8(0).U8(4);
        w.I32(3).I32(3).I32(2).U16(0x8d).U8(4).U8(0).U8(2).U8(5);
        // Map notes in list order.
        w.I32(2);
        // The gate comes first although the well was added first, because the list runs by x and 2
        // is less than 8.
        w.Object(m_pGate->m_idSelf).F32(2.0f).F32(1.0f).F32(0.0f).Bit(true).LocText("Gate");
        w.Object(m_pWell->m_idSelf).F32(8.0f).F32(1.0f).F32(0.0f).Bit(false).LocText("Old well");
        w.I32(static_cast<int32_t>(a_pins.size()));
        for (const Pin& l_pin : a_pins) {
            w.I32(l_pin.number).Text(l_pin.text).F32(l_pin.x).F32(l_pin.y).F32(l_pin.z);
        }
        // The sound's own packing.
        w.U16(1).Object(m_pSound->m_idSelf).Bit(true).Bit(true).Bit(false).U8(90).U8(0).U8(1).F32(0.25f);
        // Settings that PlaceObjects leaves alone, such as the 10 and 20 here, are what a new
        // sound starts with. Changing those defaults changes this expectation.
        w.U32(0xff00).U8(0).U32(3000).U32(0).F32(10.0f).F32(20.0f).Bit(false).Bit(true).Bit(false);
        w.F32(0.0f).F32(0.0f).F32(4.0f).F32(5.0f).F32(0.0f).U16(1).Name("birds");
        // The lit lamp, then the static lamp and box.
        w.U16(1).Object(m_pLamp->m_idSelf).U16(2).F32(5.0f).F32(1.0f).F32(0.0f);
        // Static placeables carry three more floats than lit ones, their orientation. The lamp is
        // therefore sent twice, in two different forms.
        w.U16(2).Object(m_pLamp->m_idSelf).U16(2).F32(5.0f).F32(1.0f).F32(0.0f).F32(0.0f).F32(1.0f).F32(0.0f);
        w.Object(m_pBox->m_idSelf).U16(1).F32(6.0f).F32(1.0f).F32(0.0f).F32(1.0f).F32(0.0f).F32(0.0f);
        return w.Bytes();
    }

    // What remains of the hero's four pins. The numbers 0 and 3 are kept and not renumbered.
    const std::vector<Pin> kHeroPins = {{0, "Camp", 1.0f, 2.0f, 0.0f}, {3, "Well", 7.0f, 8.0f, 0.5f}};

    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pHero = nullptr;
    CQDSPlayer* m_pPlayer = nullptr;
    CQDSWaypoint* m_pGate = nullptr;
    CQDSWaypoint* m_pWell = nullptr;
    CQDSSound* m_pSound = nullptr;
    CQDSPlaceable* m_pLamp = nullptr;
    CQDSPlaceable* m_pBox = nullptr;
};

TEST_F(AreaMessageTest, TheBodyOfATwoByTwoAreaIsWrittenFieldByField)
{
    // The forced snow is shown, on, whatever the area's own roll (rain, stopped) says; pins 0 and
    // 3 of the total 3 are this area's, pin 2 has no text and pin 1 is another area's.
    EXPECT_EQ(Pack(m_pPlayer), Expected(kHeroPins, CQDSArea::kWeatherSnow, true));

    // Without a forced weather the area's own state is sent, rain with the flag off. Only these
    // two values may differ from the first comparison.
    m_pArea->m_nForcedWeather = CQDSArea::kWeatherOwn;
    EXPECT_EQ(Pack(m_pPlayer), Expected(kHeroPins, CQDSArea::kWeatherRain, false));
}

// The pins must come from the master of the controlled creature, although the familiar has a pin
// of its own.
TEST_F(AreaMessageTest, APossessedFamiliarShowsItsMastersPins)
{
    auto* l_pFamiliar = new CQDSCreature(QD_OBJECT_INVALID, 1);
    l_pFamiliar->m_cLocalVariables.SetInt("QD_TOTAL_MAP_PINS", 1);
    // A valid pin for this very area, so it would show up if the familiar's variables were read.
    // It must not appear even when the master is gone.
    SetPin(l_pFamiliar->m_cLocalVariables, 0, "Own", m_pArea->m_idSelf, 0.0f, 0.0f, 0.0f);
    l_pFamiliar->m_oidMaster = m_pHero->m_idSelf;
    m_pPlayer->m_nGameObjectId = l_pFamiliar->m_idSelf;
    EXPECT_EQ(Pack(m_pPlayer), Expected(kHeroPins, CQDSArea::kWeatherSnow, true));

    // A master that no longer exists shows no pins.
    l_pFamiliar->m_oidMaster = 0x7e000002;
    EXPECT_EQ(Pack(m_pPlayer), Expected({}, CQDSArea::kWeatherSnow, true));
}

struct TotalCase {
    const char* name;
    int32_t total;
    std::vector<Pin> pins;
};

// Makes GoogleTest print the case name in failure messages.
void PrintTo(const TotalCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class MapPinTotals : public AreaMessageTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(MapPinTotals, ThePinsExaminedRunFromZeroToTheClampedTotal)
{
    // Replaces the total of 3 from SetUp before packing and leaves the four pins as they are, so
    // the result depends on the total alone.
    m_pHero->m_cLocalVariables.SetInt("QD_TOTAL_MAP_PINS", GetParam().total);
    EXPECT_EQ(Pack(m_pPlayer), Expected(GetParam().pins, CQDSArea::kWeatherSnow, true));
}

// A total of 1 examines pins 0 and 1, and pin 1 belongs to another area, so one pin is left. Zero
// is special in that not even pin 0 is examined, and a negative total counts as zero. INT_MAX
// cannot be increased by one within its type, and the loop still has to end with the same pins as
// a total of 3.
INSTANTIATE_TEST_SUITE_P(
    Totals, MapPinTotals,
    ::testing::Values(TotalCase{"ZeroExaminesNoPinEvenPinZero", 0, {}},
                      TotalCase{"OneExaminesPinsZeroAndOne", 1, {{0, "Camp", 1.0f, 2.0f, 0.0f}}},
                      TotalCase{"NegativeIsZero", -5, {}},
                      TotalCase{"HugeIsClampedAndEnds",
                                INT_MAX,
                                {{0, "Camp", 1.0f, 2.0f, 0.0f}, {3, "Well", 7.0f, 8.0f, 0.5f}}}),
    [](const ::testing::TestParamInfo<TotalCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AreaMessageTest, PinsNeedAControlledCreatureAndNothingIsWrittenWithoutAMessageObject)
{
    // A player who controls nothing still gets the whole body, with a pin count of 0. The same
    // holds when there is no player at all.
    m_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
    EXPECT_EQ(Pack(m_pPlayer), Expected({}, CQDSArea::kWeatherSnow, true));
    EXPECT_EQ(Pack(nullptr), Expected({}, CQDSArea::kWeatherSnow, true));

    // With no message to write to, the call must report 0. The pointer is put back afterwards so
    // that the server is whole again when the fixture is torn down.
    m_pServer->m_pMessage = nullptr;
    EXPECT_EQ(m_pArea->PackAreaIntoMessage(10, 20, 0, m_pPlayer), 0);
    m_pServer->m_pMessage = &m_message;
}

}  // namespace
}  // namespace qdv::test::area

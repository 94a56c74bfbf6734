/*
 * Checks the world server's sound objects: the bytes they pack for the client, the notices players
 * get when a script changes them, and how they are saved to and loaded from GFF data. A recording
 * message object takes the place of the application's own for the length of a test, so calls on a
 * sound end up as notices that can be compared as lists. Small helpers build the expected bytes by
 * hand, apart from the code that packs them. The last two tests reach further, to encounters,
 * which load from the same area data, and to delayed actions.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "servermessages/qdsmessage.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsdelayedaction.h"
#include "serverworld/qdssound.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// Records the sound-object notices by player.
class SoundMessages : public CQDSMessage {
public:
    // Equality goes member by member, so two lists of notices match when player, kind, object,
    // values and order all agree. The values are floats for volumes and positions alike, and empty
    // for play and stop.
    struct Notice {
        uint32_t m_nPlayer;
        std::string m_sKind;
        uint32_t m_oidSound;
        std::vector<float> m_values;
        bool operator==(const Notice&) const = default;
    };
    bool SendSoundPlay(uint32_t a_nPlayer, uint32_t a_oid) override { return Note(a_nPlayer, "play", a_oid, {}); }
    bool SendSoundStop(uint32_t a_nPlayer, uint32_t a_oid) override { return Note(a_nPlayer, "stop", a_oid, {}); }
    bool SendSoundVolume(uint32_t a_nPlayer, uint32_t a_oid, int32_t a_nVolume) override
    {
        return Note(a_nPlayer, "volume", a_oid, {static_cast<float>(a_nVolume)});
    }
    bool SendSoundPosition(uint32_t a_nPlayer, uint32_t a_oid, float a_fX, float a_fY, float a_fZ) override
    {
        return Note(a_nPlayer, "position", a_oid, {a_fX, a_fY, a_fZ});
    }
    // The overrides above all end here. The true it returns tells the caller that the notice was
    // sent, though nothing leaves the test.
    bool Note(uint32_t a_nPlayer, const char* a_pKind, uint32_t a_oid, std::vector<float> a_values)
    {
        m_notices.push_back({a_nPlayer, a_pKind, a_oid, std::move(a_values)});
        return true;
    }
    std::vector<Notice> m_notices;
};

class SoundTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Set after the base set-up, which could otherwise put another message object over this
        // one.
        m_app.GetInternal()->m_pMessage = &m_messages;
    }
    void TearDown() override
    {
        // Cleared before the base takes the world down, so the application no longer points at a
        // member of this fixture when that member is destroyed.
        m_app.GetInternal()->m_pMessage = nullptr;
        WorldTest::TearDown();
    }
    SoundMessages m_messages;
};

// Writes the low byte first on any host, because it shifts the value and does not copy memory:
// 0x80000123 becomes 23 01 00 80.
void PutU32(std::vector<uint8_t>& r_bytes, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
    }
}

// Keeps the exact bit pattern: 0.5 is 0x3f000000 and goes out as 00 00 00 3f.
void PutFloat(std::vector<uint8_t>& r_bytes, float a_fValue)
{
    PutU32(r_bytes, std::bit_cast<uint32_t>(a_fValue));
}

// Names take a fixed 16 bytes with no length in front. "owl" gives three letters and 13 zeros; a
// longer name would be cut at 16 and have no closing zero.
void PutName(std::vector<uint8_t>& r_bytes, const std::string& a_sName)
{
    for (size_t i = 0; i < 16; ++i) {
        r_bytes.push_back(i < a_sName.size() ? static_cast<uint8_t>(a_sName[i]) : 0);
    }
}

TEST_F(SoundTest, PacksItsSettingsInTheClientsBitLayout)
{
    // Neighbouring settings get different values, so two fields packed in the wrong order change
    // the bytes and fail the comparison.
    CQDSSound l_sound(0x123);
    l_sound.m_bActive = 1;
    l_sound.m_bPositional = 0;
    l_sound.m_bLooping = 1;
    l_sound.m_nVolume = 100;
    l_sound.m_nVolumeVariation = 5;
    l_sound.m_nTimes = 2;
    l_sound.m_fPitchVariation = 0.5f;
    l_sound.m_nHours = 0x00ff00ffu;
    l_sound.m_nGeneratedType = 7;
    l_sound.m_nInterval = 3000;
    l_sound.m_nIntervalVariation = 250;
    l_sound.m_bContinuous = 1;
    l_sound.m_bRandom = 0;
    l_sound.m_bRandomPosition = 1;
    l_sound.m_fRandomRangeX = 1.0f;
    l_sound.m_fRandomRangeY = 2.0f;
    // The qualified call runs the base class version, not the sound's own SetPosition, which is
    // the one that sends notices.
    l_sound.CQDSObject::SetPosition(3.0f, 4.0f, 5.0f, 1);
    for (const char* l_pName : {"wind", "rain", "owl"}) {
        l_sound.m_lstSounds.Add(CResRef(l_pName));
    }

    CQDSMessage l_message;
    l_message.CreateWriteMessage(64, -1);
    l_sound.PackIntoMessage(&l_message);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(l_message.GetWriteMessage(&l_pBytes, &l_nSize), 1);

    std::vector<uint8_t> l_area;
    // The object id is expected with its top bit set: 0x123 goes out as 0x80000123.
    PutU32(l_area, 0x80000123u);
    l_area.insert(l_area.end(), {100, 5, 2});
    PutFloat(l_area, 0.5f);
    PutU32(l_area, 0x00ff00ffu);
    l_area.push_back(7);
    PutU32(l_area, 3000);
    PutU32(l_area, 250);
    // The test sets neither of these two values, so 10 and 20 are what a newly built sound must
    // hold by itself.
    PutFloat(l_area, 10.0f);
    PutFloat(l_area, 20.0f);
    // The two random ranges come first, then the position x, y, z.
    for (float l_fValue : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        PutFloat(l_area, l_fValue);
    }
    // The count of the three sounds, in two bytes with the low one first; the names follow in the
    // order they were added.
    l_area.insert(l_area.end(), {3, 0});
    for (const char* l_pName : {"wind", "rain", "owl"}) {
        PutName(l_area, l_pName);
    }
    std::vector<uint8_t> l_expected;
    // The byte fields add up to 102, so the length is 109. That is also where the bits begin,
    // counted from the start of the message: three bytes skipped below, four for this length and
    // the 102.
    PutU32(l_expected, static_cast<uint32_t>(7 + l_area.size()));
    l_expected.insert(l_expected.end(), l_area.begin(), l_area.end());
    // Nine bits: the count of bits in the last byte (1), then active, positional, looping,
    // continuous, random and random position.
    l_expected.insert(l_expected.end(), {0x36, 0x80});
    // The flags fill bytes from the top bit down: 001 for the count, then 1, 0, 1, 1, 0 make
    // 00110110, or 0x36. The ninth bit, random position, stands alone at the top of 0x80.
    EXPECT_EQ(std::vector<uint8_t>(l_pBytes + 3, l_pBytes + l_nSize), l_expected);
}

TEST_F(SoundTest, ScriptControlTellsPlayersWithCreaturesOnly)
{
    CQDSCreature* l_pHero = NewCreature();
    AddPlayer(1, l_pHero);
    // The second player controls an item, not a creature. It is in the player list like the first,
    // yet no expected list below names it, so a notice sent to it fails the test.
    CQDSItem* l_pItem = NewItem(kTrinket);
    auto* l_pItemPlayer = new CQDSPlayer(2);
    l_pItemPlayer->m_nGameObjectId = l_pItem->m_idSelf;
    m_app.GetInternal()->AddPlayerToList(l_pItemPlayer);
    auto* l_pSound = new CQDSSound;
    const uint32_t l_oid = l_pSound->m_idSelf;
    using Notice = SoundMessages::Notice;
    // One step: the call to make, the notices it must cause, and the volume and active flag the
    // sound must have afterwards.
    struct Case {
        const char* m_pName;
        std::function<void(CQDSSound&)> m_act;
        std::vector<Notice> m_expected;
        int32_t m_nVolume;
        int32_t m_bActive;
    };
    // The cases share one sound and depend on their order. Stop leaves the volume at 127, the
    // value a new sound starts with; volumes are held to 0 through 127, so -5 gives 0 and 200
    // gives 127. Setting 127 again then changes nothing and must send nothing.
    const Case l_aCases[] = {
        {"stop", [](CQDSSound& s) { s.Stop(); }, {{1, "stop", l_oid, {}}}, 127, 0},
        {"play", [](CQDSSound& s) { s.Play(); }, {{1, "play", l_oid, {}}}, 127, 1},
        {"a volume below the range", [](CQDSSound& s) { s.SetVolume(-5); }, {{1, "volume", l_oid, {0.0f}}}, 0, 1},
        {"a volume above the range", [](CQDSSound& s) { s.SetVolume(200); }, {{1, "volume", l_oid, {127.0f}}}, 127, 1},
        {"the unchanged volume", [](CQDSSound& s) { s.SetVolume(127); }, {}, 127, 1},
        {"a volume within it", [](CQDSSound& s) { s.SetVolume(64); }, {{1, "volume", l_oid, {64.0f}}}, 64, 1},
        {"a new position",
         [](CQDSSound& s) {
             const float l_v[3] = {1.0f, 2.0f, 3.0f};
             s.SetPosition(l_v);
         },
         {{1, "position", l_oid, {1.0f, 2.0f, 3.0f}}}, 64, 1},
        {"the same position",
         [](CQDSSound& s) {
             // Equal to the position the case before has set, so no notice is due.
             const float l_v[3] = {1.0f, 2.0f, 3.0f};
             s.SetPosition(l_v);
         },
         {}, 64, 1},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // Without this the notices of earlier cases would pile up and no later list would match.
        m_messages.m_notices.clear();
        l_case.m_act(*l_pSound);
        EXPECT_EQ(m_messages.m_notices, l_case.m_expected);
        EXPECT_EQ(l_pSound->m_nVolume, l_case.m_nVolume);
        EXPECT_EQ(l_pSound->m_bActive, l_case.m_bActive);
    }

    // Without a message object the sound still changes.
    m_app.GetInternal()->m_pMessage = nullptr;
    m_messages.m_notices.clear();
    l_pSound->SetVolume(10);
    l_pSound->Stop();
    EXPECT_EQ(l_pSound->m_nVolume, 10);
    EXPECT_EQ(l_pSound->m_bActive, 0);
    EXPECT_TRUE(m_messages.m_notices.empty());

    // No event destroys a sound object.
    l_pSound->EventHandler(QD_AI_EVENT_DESTROY, l_oid, nullptr, 0, 0);
    // The object is looked up by its id, which shows it is still registered. The test deletes it
    // itself on the next line, so a handler that destroyed it would lead to a second delete.
    EXPECT_EQ(m_app.GetGameObject(l_oid), l_pSound);
    delete l_pSound;
}

TEST_F(SoundTest, FileRoundTripAppendsTheSoundListOnEveryLoad)
{
    // Saved and loaded sounds have different ids because both exist at the same time.
    CQDSSound l_saved(0x200);
    l_saved.m_sTag = CTavString("Brook");
    l_saved.m_nVolume = 90;
    l_saved.m_fMaxDistance = 33.0f;
    l_saved.m_nInterval = 4000;
    l_saved.m_bRandomPosition = 1;
    l_saved.CQDSObject::SetPosition(7.0f, 8.0f, 0.5f, 1);
    l_saved.m_lstSounds.Add(CResRef("water1"));
    l_saved.m_lstSounds.Add(CResRef("water2"));
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    ASSERT_EQ(l_saved.SaveSound(&l_gff, &l_root), 1);

    CQDSSound l_loaded(0x201);
    ASSERT_EQ(l_loaded.LoadSound(&l_gff, &l_root), 1);
    EXPECT_STREQ(l_loaded.m_sTag.CStr(), "Brook");
    EXPECT_EQ(l_loaded.m_nVolume, 90);
    EXPECT_EQ(l_loaded.m_fMaxDistance, 33.0f);
    // The test never set this distance; it comes back as the 10 a new sound starts with.
    EXPECT_EQ(l_loaded.m_fMinDistance, 10.0f);
    EXPECT_EQ(l_loaded.m_nInterval, 4000u);
    EXPECT_EQ(l_loaded.m_bRandomPosition, 1);
    EXPECT_EQ(l_loaded.m_vPosition[0], 7.0f);
    EXPECT_EQ(l_loaded.m_vPosition[2], 0.5f);
    ASSERT_EQ(l_loaded.m_lstSounds.num, 2);
    EXPECT_STREQ(l_loaded.m_lstSounds[1].GetResRefStr().CStr(), "water2");
    // Loading does not empty the list first, so two names and two more make four. Code that
    // reloads a sound must clear the list itself if it wants no repeats.
    ASSERT_EQ(l_loaded.LoadSound(&l_gff, &l_root), 1);
    EXPECT_EQ(l_loaded.m_lstSounds.num, 4);
}

TEST_F(SoundTest, InstanceEntriesRefuseTakenIdsAndPositionsThatAreNoNumber)
{
    const uint32_t l_oidTaken = NewItem(kTrinket)->m_idSelf;
    const struct {
        const char* m_pName;
        float m_fX;
        uint32_t m_oid;
        bool m_bLoaded;
    } l_aCases[] = {
        {"a plain instance", 4.0f, QD_OBJECT_INVALID, true},
        {"a position that is no number", std::nanf(""), QD_OBJECT_INVALID, false},
        {"an infinite position", INFINITY, QD_OBJECT_INVALID, false},
        {"an id another object holds", 4.0f, l_oidTaken, false},
    };
    for (const auto& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
        // Only x is written. The plain instance still has to load, so a missing y or z is no
        // reason to refuse.
        l_gff.WriteFieldFLOAT(&l_root, l_case.m_fX, "XPosition");
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_root, "Geometry");
        // The corners are (0, 0), (1, 1) and (2, 4). They do not lie on one line, so the encounter
        // gets a real triangle.
        for (int i = 0; i < 3; ++i) {
            CResGFFStructRef l_vertex;
            l_gff.AddListElement(&l_vertex, &l_list, 0);
            l_gff.WriteFieldFLOAT(&l_vertex, static_cast<float>(i), "X");
            l_gff.WriteFieldFLOAT(&l_vertex, static_cast<float>(i * i), "Y");
        }
        // Both loaders read the same struct and id, and the sound is still alive when the
        // encounter loads. The invalid id therefore cannot count as taken: in the plain case both
        // must succeed.
        std::unique_ptr<CQDSObject> l_pSound(CQDSSound::LoadAreaInstance(&l_gff, &l_root, l_case.m_oid));
        std::unique_ptr<CQDSObject> l_pEncounter(CQDSEncounter::LoadAreaInstance(&l_gff, &l_root, l_case.m_oid));
        EXPECT_EQ(l_pSound != nullptr, l_case.m_bLoaded);
        EXPECT_EQ(l_pEncounter != nullptr, l_case.m_bLoaded);
    }
}

TEST_F(SoundTest, DelayedActionKeepsItsFieldsAndReadsAMissingTargetAsNone)
{
    CQDSDelayedAction l_saved;
    l_saved.m_nActionId = 1;
    // Uses the upper bits of a 16-bit number, so a narrower field in the file would lose part of
    // it. The coordinates below are exact in binary and can be compared without a tolerance.
    l_saved.m_nGroupId = 0xfffe;
    l_saved.m_oidTargetArea = 0x10;
    l_saved.m_vTargetLocation[0] = 1.5f;
    l_saved.m_vTargetLocation[1] = -2.0f;
    l_saved.m_vTargetLocation[2] = 3.25f;
    l_saved.m_oidTargetObject = 0x22;
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GFF "), CTavString("V3.2")), 1);
    CResGFFStructRef l_data;
    ASSERT_EQ(l_gff.AddStruct(&l_data, &l_root, "EventData", 0x8888), 1);
    ASSERT_EQ(l_saved.Save(&l_gff, &l_data), 1);
    CQDSDelayedAction l_loaded;
    ASSERT_EQ(l_loaded.Load(&l_gff, &l_data), 1);
    EXPECT_EQ(l_loaded.m_nActionId, 1u);
    EXPECT_EQ(l_loaded.m_nGroupId, 0xfffe);
    EXPECT_EQ(l_loaded.m_oidTargetArea, 0x10u);
    EXPECT_EQ(l_loaded.m_oidTargetObject, 0x22u);
    EXPECT_EQ(l_loaded.m_vTargetLocation[0], 1.5f);
    EXPECT_EQ(l_loaded.m_vTargetLocation[1], -2.0f);
    EXPECT_EQ(l_loaded.m_vTargetLocation[2], 3.25f);

    CResGFFStructRef l_empty;
    ASSERT_EQ(l_gff.AddStruct(&l_empty, &l_root, "Other", 0x8888), 1);
    // The struct holds the action id and nothing else. Absent object ids must read as the invalid
    // object, not as 0, while an absent group does read as 0.
    l_gff.WriteFieldDWORD(&l_empty, 1, "ActionId");
    CQDSDelayedAction l_partial;
    l_partial.Load(&l_gff, &l_empty);
    EXPECT_EQ(l_partial.m_oidTargetObject, CQDSDelayedAction::kInvalidObject);
    EXPECT_EQ(l_partial.m_oidTargetArea, CQDSDelayedAction::kInvalidObject);
    EXPECT_EQ(l_partial.m_nGroupId, 0);
}

}  // namespace
}  // namespace qdv::test

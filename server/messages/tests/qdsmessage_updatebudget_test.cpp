// Whole object updates as the client receives them: the byte budget of single-player and
// networked games with the record that passes it written whole, the resumption where the last
// update stopped, the convergence to nothing sent, and one update compared byte for byte with its
// layout written out from the wire rules alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "senderfixture.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "testsupport/objectrecorddecoder.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

// Built before the server that sends through it and gone after it.
struct RecorderHolder {
    RecordingMessage m_recorder;
};

struct BudgetCase {
    const char* name;
    bool multiplayer;
    uint32_t budget;
};

void PrintTo(const BudgetCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class WholeUpdateTest : public RecorderHolder, public UpdateTest {
public:
    explicit WholeUpdateTest(bool a_bMultiplayer = false) : UpdateTest(a_bMultiplayer, &m_recorder) {}

    RecordContext Context()
    {
        RecordContext l_context;
        CQDBaseItemArray* l_pItems = m_pRules->m_pBaseItemArray.get();
        l_context.modelType = [l_pItems](uint32_t a_nBaseItem) {
            return a_nBaseItem < 20 ? static_cast<int>(l_pItems->m_pBaseItems[a_nBaseItem].m_nModelType) : -1;
        };
        l_context.armourBaseItem = kArmour;
        l_context.isBeam = [](uint16_t a_nId) { return a_nId == UpdateTest::kBeam; };
        return l_context;
    }
    template <class T>
    T* PlaceAt(float a_fX, float a_fY)
    {
        T* l_pObject = Place<T>();
        l_pObject->m_vPosition[0] = a_fX;
        l_pObject->m_vPosition[1] = a_fY;
        Area().AddObject(l_pObject);
        return l_pObject;
    }
    // One update of the player: the messages it sent (none, or the update alone).
    std::vector<RecordingMessage::Sent> Update()
    {
        m_recorder.sent.clear();
        EXPECT_EQ(m_server.Message().SendObjectUpdate(Player()), 1);
        return m_recorder.sent;
    }
    // Updates until one sends nothing; false when that does not happen within a_nRounds.
    bool Settle(int a_nRounds)
    {
        for (int i = 0; i < a_nRounds; ++i) {
            if (Update().empty()) {
                return true;
            }
        }
        return false;
    }
};

class BudgetTest : public WholeUpdateTest, public ::testing::WithParamInterface<BudgetCase> {
public:
    BudgetTest() : WholeUpdateTest(GetParam().multiplayer) {}
};

TEST_P(BudgetTest, UpdatesPassTheBudgetByOneRecordResumeAndConverge)
{
    const uint32_t l_nBudget = GetParam().budget;
    // The player's own creature and panels are told first; with them out of the way a row of
    // placeables appears (nearer ones first in the row) and the creature enters the area again.
    ASSERT_TRUE(Settle(10));
    std::vector<CQDSPlaceable*> l_row;
    for (int i = 0; i < 150; ++i) {
        l_row.push_back(PlaceAt<CQDSPlaceable>(10.0f + 0.2f * static_cast<float>(i), 12.0f));
    }
    Creature().m_bCompleteUpdateReached = 0;
    auto l_known = [&] {
        size_t l_nKnown = 0;
        while (l_nKnown < l_row.size() && CQDSMessage::FindLastSentRecord(Player(), l_row[l_nKnown]->m_idSelf) != nullptr) {
            ++l_nKnown;
        }
        for (size_t i = l_nKnown; i < l_row.size(); ++i) {
            EXPECT_EQ(CQDSMessage::FindLastSentRecord(Player(), l_row[i]->m_idSelf), nullptr) << "not a prefix at " << i;
        }
        return l_nKnown;
    };
    size_t l_nKnown = 0;
    int l_nRunOut = 0;
    for (int l_nRound = 0; l_nRound < 200 && l_nKnown < l_row.size(); ++l_nRound) {
        SCOPED_TRACE("update " + std::to_string(l_nRound + 1));
        std::vector<RecordingMessage::Sent> l_sent = Update();
        ASSERT_EQ(l_sent.size(), 1u);
        ASSERT_EQ(l_sent[0].bytes[1], 5);
        ASSERT_EQ(l_sent[0].bytes[2], 1);
        const size_t l_nBefore = l_nKnown;
        l_nKnown = l_known();
        // Only the placeables that follow the last one sent, each as an add and an update record.
        WireDecoder l_in(l_sent[0].bytes);
        size_t l_nLastStart = 0;
        size_t l_nRecords = 0;
        while (l_in.PeekByte() == 'A') {
            l_nLastStart = l_in.WrittenSize();
            const DecodedAdd l_add = DecodeAdd(l_in, Context());
            ASSERT_LT(l_nBefore + l_nRecords, l_row.size());
            EXPECT_EQ(l_add.id, l_row[l_nBefore + l_nRecords]->m_idSelf);
            EXPECT_EQ(DecodeUpdate(l_in, Context()).mask, 0xFFFFFFF7u);
            ++l_nRecords;
        }
        const size_t l_nEnd = l_in.WrittenSize();
        EXPECT_EQ(l_nRecords, l_nKnown - l_nBefore);
        ASSERT_GT(l_nRecords, 0u);
        EXPECT_EQ(l_in.Char(), 'W');
        const uint8_t l_nStage = l_in.Byte();
        EXPECT_EQ(l_in.Byte(), 14);
        EXPECT_TRUE(l_in.Finished());
        if (l_nKnown < l_row.size()) {
            // Ran out among the placeables: the record that reached the budget went out whole.
            ++l_nRunOut;
            EXPECT_EQ(l_nStage, 12);
            EXPECT_LT(l_nLastStart, l_nBudget);
            EXPECT_GE(l_nEnd, l_nBudget);
        } else {
            EXPECT_EQ(l_nStage, 14);
            EXPECT_LT(l_nEnd, l_nBudget);
        }
    }
    EXPECT_EQ(l_nKnown, l_row.size());
    EXPECT_GE(l_nRunOut, 1);
    EXPECT_EQ(Creature().m_bCompleteUpdateReached, 1);
    // Nothing left to tell: no message at all.
    EXPECT_TRUE(Update().empty());
}

INSTANTIATE_TEST_SUITE_P(WholeUpdate, BudgetTest,
                         ::testing::Values(BudgetCase{"SinglePlayer", false, 2000}, BudgetCase{"Networked", true, 400}),
                         [](const ::testing::TestParamInfo<BudgetCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(WholeUpdateTest, DeletesAndANewObjectInStageOrderEndWithTheProgressRecord)
{
    CQDSPlaceable* l_pLeaving = PlaceAt<CQDSPlaceable>(14.0f, 10.0f);
    CQDSPlaceable* l_pStraying = PlaceAt<CQDSPlaceable>(16.0f, 10.0f);
    CQDSDoor* l_pDoor = PlaceAt<CQDSDoor>(18.0f, 10.0f);
    ASSERT_TRUE(Settle(10));
    ASSERT_NE(CQDSMessage::FindLastSentRecord(Player(), l_pDoor->m_idSelf), nullptr);

    // One placeable leaves the area, the other and the door stray out of sight, an area of effect
    // appears, and the creature is new to the area again.
    l_pLeaving->RemoveFromArea();
    l_pStraying->m_vPosition[0] = 55.01f;
    l_pDoor->m_vPosition[0] = 55.01f;
    auto* l_pEffect = PlaceAt<CQDSAreaOfEffectObject>(12.0f, 10.0f);
    l_pEffect->m_nAreaEffectId = 9;
    l_pEffect->m_oidLinkedTo = 0x44;
    l_pEffect->m_nPortraitId = 5;
    l_pEffect->m_nAnimation = 3;
    l_pEffect->m_fAnimationSpeed = 1.0f;
    Creature().m_bCompleteUpdateReached = 0;

    ExpectedWire l_wire;
    // Vanished objects come first: gone, as it left the area.
    l_wire.U8('D').U8(QD_OBJECT_TYPE_PLACEABLE).Object(l_pLeaving->m_idSelf).Bit(true);
    // Doors (no gone bit) before placeables (gone 0: still in the area, merely out of sight).
    l_wire.U8('D').U8(QD_OBJECT_TYPE_DOOR).Object(l_pDoor->m_idSelf);
    l_wire.U8('D').U8(QD_OBJECT_TYPE_PLACEABLE).Object(l_pStraying->m_idSelf).Bit(false);
    // The area of effect last: its add record, then every part of its update record.
    l_wire.U8('A').U8(QD_OBJECT_TYPE_AREA_OF_EFFECT).Object(l_pEffect->m_idSelf).I32(9).Object(0x44);
    l_wire.U8('U').U8(QD_OBJECT_TYPE_AREA_OF_EFFECT).Object(l_pEffect->m_idSelf).U32(0xFFFFFFFFu);
    l_wire.U16(1200).U16(1000);
    Packed(l_wire, 15420, 18);  // z 0.0 in [-20, 320]
    l_wire.Bit(false);
    Packed(l_wire, 2700, 12);  // facing east: 270 degrees
    l_wire.U16(5);             // portrait
    l_wire.F32(1.0f).U16(3);   // animation speed and id
    l_wire.U16(0);             // no visual effects
    l_wire.U8('W').U8(14).U8(14);

    const std::vector<RecordingMessage::Sent> l_sent = Update();
    ASSERT_EQ(l_sent.size(), 1u);
    EXPECT_EQ(l_sent[0].player, kPlayer);
    std::vector<uint8_t> l_expected = {'P', 5, 1};
    const std::vector<uint8_t> l_body = l_wire.Bytes();
    l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
    EXPECT_EQ(l_sent[0].bytes, l_expected);
    EXPECT_EQ(CQDSMessage::FindLastSentRecord(Player(), l_pLeaving->m_idSelf), nullptr);
    EXPECT_EQ(CQDSMessage::FindLastSentRecord(Player(), l_pDoor->m_idSelf), nullptr);
    EXPECT_TRUE(Update().empty());
}

}  // namespace
}  // namespace qdv::test

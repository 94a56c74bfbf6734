// Spell slots dragged and clicked on the demo client: the bits a drop answers, what each slot then
// holds, the set and clear messages the server hears (byte for byte), the tooltip, and the hooks
// with the current slot, also when a hook deletes the slot it was called for.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/guispellslot.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/gob.h"
#include "testsupport/recordingmessage.h"

namespace chargen_test {
namespace spellslot {

using Bytes = std::vector<uint8_t>;

class SpellSlotTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(&App());
        m_pSaved = App().GetInternal()->m_pClientMessage;
        App().GetInternal()->m_pClientMessage = m_pMessage.get();
    }
    void TearDown() override
    {
        if (CGuiMan* l_pGui = GetGuiMan()) {
            l_pGui->m_dragTracker.ReleaseCaptureOnly();
        }
        CGuiSpellSlot::GlobalDragHooks().m_begin.Clear();
        CGuiSpellSlot::GlobalDragHooks().m_end.Clear();
        App().GetInternal()->m_pClientMessage = m_pSaved;
        m_pMessage.reset();
        CharGenTest::TearDown();
    }
    // A slot of class slot 0 at the level and index, holding the spell (or empty).
    static std::unique_ptr<CGuiSpellSlot> Slot(uint8_t a_nLevel, int32_t a_nIndex, int32_t a_nSpell)
    {
        auto l_pSlot = std::make_unique<CGuiSpellSlot>(a_nLevel, 0);
        l_pSlot->m_nSlotIndex = a_nIndex;
        if (a_nSpell >= 0) {
            l_pSlot->SetSpell(a_nSpell, 0, 0, 0, 0);
            l_pSlot->SetReady(1);
        }
        return l_pSlot;
    }
    // What the drag tracker does at the release over the target: the target answers, the dragged
    // slot hears the answer.
    int32_t Drop(CGuiSpellSlot& r_source, CGuiSpellSlot* a_pTarget)
    {
        r_source.OnLeftButtonDown();
        int32_t l_nFlags = CGuiDragTracker::kNoticeDropped;
        if (a_pTarget != nullptr) {
            l_nFlags = a_pTarget->OnDragNotice(l_nFlags, nullptr, nullptr);
        }
        r_source.OnDragReport(l_nFlags, nullptr, nullptr);
        return l_nFlags;
    }
    std::vector<Bytes> Sent() const
    {
        std::vector<Bytes> l_sent;
        for (const qdv::test::RecordedMessage& r_message : m_pMessage->m_aSent) {
            if (r_message.m_nMajor == 6 && (r_message.m_nMinor == 16 || r_message.m_nMinor == 17)) {
                l_sent.push_back(r_message.m_aBytes);
            }
        }
        return l_sent;
    }
public:
    void OnBegin(CGuiSpellSlot* a_pSlot)
    {
        m_pSeenCurrent = CGuiSpellSlot::CurrentSlot();
        m_pSeenArgument = a_pSlot;
        if (m_bDeleteInHook) {
            m_pDoomed.reset();
        }
    }
    void OnEnd()
    {
        m_pSeenCurrent = CGuiSpellSlot::CurrentSlot();
        if (m_bDeleteInHook) {
            m_pDoomed.reset();
        }
    }

protected:
    void InstallHooks()
    {
        CGuiSpellSlot::GlobalDragHooks().m_begin.Set(static_cast<SpellSlotTest*>(this), &SpellSlotTest::OnBegin);
        CGuiSpellSlot::GlobalDragHooks().m_end.Set(static_cast<SpellSlotTest*>(this), &SpellSlotTest::OnEnd);
    }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    CQDCMessage* m_pSaved = nullptr;
    CGuiSpellSlot* m_pSeenCurrent = nullptr;
    CGuiSpellSlot* m_pSeenArgument = nullptr;
    bool m_bDeleteInHook = false;
    std::unique_ptr<CGuiSpellSlot> m_pDoomed;
};

TEST_F(SpellSlotTest, ANewSlotIsEmptyUnplacedAndDrawnAtFullStrength)
{
    const CGuiSpellSlot l_slot(3, 1);
    EXPECT_EQ(l_slot.m_nSpell, -1);
    EXPECT_EQ(l_slot.m_nSlotIndex, -1) << "the owning panel places it";
    EXPECT_EQ(l_slot.m_bReady, 1);
    EXPECT_EQ(l_slot.m_bLocked, 0);
}

TEST_F(SpellSlotTest, ADropOnAnEmptySlotOfTheLevelMovesTheSpellAndTellsTheServerSetThenClear)
{
    auto l_pSource = Slot(1, 0, 2);
    auto l_pTarget = Slot(1, 1, -1);
    EXPECT_EQ(Drop(*l_pSource, l_pTarget.get()), 0xC8);
    EXPECT_EQ(l_pTarget->m_nSpell, 2);
    EXPECT_EQ(l_pTarget->m_bReady, 0) << "a moved spell shows faded";
    EXPECT_EQ(l_pSource->m_nSpell, -1);
    // The message length (4 bytes) after major and minor; then the set: class slot, spell (4
    // bytes), level, slot index, metamagic; the clear: class slot, level, slot index; then the
    // empty bit-field byte.
    const std::vector<Bytes> l_expected = {Bytes{'p', 6, 16, 15, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0x60},
                                           Bytes{'p', 6, 17, 10, 0, 0, 0, 0, 1, 0, 0x60}};
    EXPECT_EQ(Sent(), l_expected);
    EXPECT_EQ(CGuiSpellSlot::DraggedSlot(), nullptr);
}

TEST_F(SpellSlotTest, ADropOnAFilledSlotSwapsTheSpellsAndBothShowFaded)
{
    // Slots with the memorisation panel's box, so that their icons are drawn.
    auto l_pSource = std::make_unique<CGuiSpellSlot>(1, 0);
    auto l_pTarget = std::make_unique<CGuiSpellSlot>(1, 0);
    l_pSource->m_nSlotIndex = 0;
    l_pTarget->m_nSlotIndex = 1;
    for (CGuiSpellSlot* l_pSlot : {l_pSource.get(), l_pTarget.get()}) {
        l_pSlot->LoadModel("CTL_SPELBX_FIRST");
        ASSERT_NE(l_pSlot->m_pModel, nullptr);
    }
    l_pSource->SetSpell(2, 0, 0, 0, 0);
    l_pTarget->SetSpell(1, 0, 0, 0, 0);
    l_pSource->SetReady(1);
    l_pTarget->SetReady(1);
    EXPECT_EQ(Drop(*l_pSource, l_pTarget.get()), 0x48);
    EXPECT_EQ(l_pTarget->m_nSpell, 2);
    EXPECT_EQ(l_pSource->m_nSpell, 1);
    EXPECT_EQ(l_pTarget->m_bReady, 0);
    EXPECT_EQ(l_pSource->m_bReady, 0);
    for (CGuiSpellSlot* l_pSlot : {l_pSource.get(), l_pTarget.get()}) {
        ASSERT_NE(l_pSlot->m_pIcon, nullptr);
        ASSERT_NE(l_pSlot->m_pIcon->GetSmallModel(), nullptr);
        EXPECT_FLOAT_EQ(l_pSlot->m_pIcon->GetSmallModel()->m_aColorShift[3], 0.4f);
    }
    EXPECT_EQ(m_pMessage->Count(6, 16), 2u);
    EXPECT_EQ(m_pMessage->Count(6, 17), 0u);
}

// A slot that takes nothing (another level, a locked one) stays as it is and the dragged slot
// forgets its spell; dropped back on itself, nothing changes.
enum class SpellSlotMiss { kOtherLevel, kLocked, kItself };

struct SpellSlotMissCase {
    const char* name;
    SpellSlotMiss target;
    int32_t answer;
    int32_t targetSpell;
    int32_t sourceSpell;
    std::vector<Bytes> sent;
};

void PrintTo(const SpellSlotMissCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class SpellSlotMissTest : public SpellSlotTest, public ::testing::WithParamInterface<SpellSlotMissCase> {};

// The source is slot 0 of level 1 holding spell 2.
TEST_P(SpellSlotMissTest, ATargetThatTakesNothingStaysAndTheSourceIsCleared)
{
    const SpellSlotMissCase& r_case = GetParam();
    auto l_pSource = Slot(1, 0, 2);
    std::unique_ptr<CGuiSpellSlot> l_pOther;
    CGuiSpellSlot* l_pTarget = l_pSource.get();
    if (r_case.target == SpellSlotMiss::kOtherLevel) {
        l_pOther = Slot(2, 0, -1);
    } else if (r_case.target == SpellSlotMiss::kLocked) {
        l_pOther = Slot(1, 1, 1);
        l_pOther->m_bLocked = 1;
    }
    if (l_pOther != nullptr) {
        l_pTarget = l_pOther.get();
    }
    EXPECT_EQ(Drop(*l_pSource, l_pTarget), r_case.answer);
    EXPECT_EQ(l_pTarget->m_nSpell, r_case.targetSpell);
    EXPECT_EQ(l_pSource->m_nSpell, r_case.sourceSpell);
    EXPECT_EQ(Sent(), r_case.sent);
    EXPECT_EQ(CGuiSpellSlot::DraggedSlot(), nullptr);
}

// The clear of slot 0 of level 1, class slot 0.
const Bytes kSpellSlotClearSource = {'p', 6, 17, 10, 0, 0, 0, 0, 1, 0, 0x60};

INSTANTIATE_TEST_SUITE_P(
    SpellSlots, SpellSlotMissTest,
    ::testing::Values(SpellSlotMissCase{"AnotherLevel", SpellSlotMiss::kOtherLevel, 0x40, -1, -1, {kSpellSlotClearSource}},
                      SpellSlotMissCase{"ALockedSlot", SpellSlotMiss::kLocked, 0x40, 1, -1, {kSpellSlotClearSource}},
                      SpellSlotMissCase{"ItselfChangesNothing", SpellSlotMiss::kItself, 0x48, 2, 2, {}}),
    [](const ::testing::TestParamInfo<SpellSlotMissCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(SpellSlotTest, AClickClearsTheSlotAndTellsTheServerEvenWhenItWasEmpty)
{
    auto l_pEmpty = Slot(3, 2, -1);
    l_pEmpty->OnLeftButtonUp();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Bytes{'p', 6, 17, 10, 0, 0, 0, 0, 3, 2, 0x60}}));
    // A locked slot (a spell book entry) never changes by a click.
    auto l_pLocked = Slot(3, 0, 1);
    l_pLocked->m_bLocked = 1;
    l_pLocked->OnLeftButtonUp();
    EXPECT_EQ(l_pLocked->m_nSpell, 1);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SpellSlotTest, ADragFromAnEmptySlotNeverStarts)
{
    auto l_pEmpty = Slot(1, 0, -1);
    l_pEmpty->OnLeftButtonDown();
    EXPECT_EQ(CGuiSpellSlot::DraggedSlot(), nullptr);
    EXPECT_NE(GetGuiMan()->GetCapture(), &GetGuiMan()->m_dragTracker);
}

TEST_F(SpellSlotTest, OnlyAFilledUnlockedSlotShowsItsSpellsName)
{
    CGuiMan* l_pGui = GetGuiMan();
    auto l_pEmpty = Slot(1, 0, -1);
    l_pEmpty->ShowTooltip();
    EXPECT_TRUE(l_pGui->GetTooltip() == nullptr || !l_pGui->GetTooltip()->IsOpen());
    auto l_pLocked = Slot(1, 1, 1);
    l_pLocked->m_bLocked = 1;
    l_pLocked->ShowTooltip();
    EXPECT_TRUE(l_pGui->GetTooltip() == nullptr || !l_pGui->GetTooltip()->IsOpen());
    ASSERT_NE(g_pRules->m_pSpellArray->GetSpell(1), nullptr);
    auto l_pFilled = Slot(1, 2, 1);
    l_pFilled->ShowTooltip();
    ASSERT_NE(l_pGui->GetTooltip(), nullptr);
    EXPECT_TRUE(l_pGui->GetTooltip()->IsOpen());
}

TEST_F(SpellSlotTest, HooksSeeTheirSlotAsCurrentAndItIsRestoredAfterwards)
{
    InstallHooks();
    auto l_pSource = Slot(1, 0, 2);
    l_pSource->OnLeftButtonDown();
    EXPECT_EQ(m_pSeenCurrent, l_pSource.get());
    EXPECT_EQ(m_pSeenArgument, l_pSource.get());
    EXPECT_EQ(CGuiSpellSlot::CurrentSlot(), nullptr);
    m_pSeenCurrent = nullptr;
    l_pSource->OnDragReport(CGuiDragTracker::kNoticeCancelled, nullptr, nullptr);
    EXPECT_EQ(m_pSeenCurrent, l_pSource.get());
    EXPECT_EQ(CGuiSpellSlot::CurrentSlot(), nullptr);
    EXPECT_EQ(l_pSource->m_nSpell, 2) << "a cancelled drag changes nothing";
}

TEST_F(SpellSlotTest, AHookThatDeletesItsSlotEndsThePressAndTheDrop)
{
    InstallHooks();
    m_bDeleteInHook = true;
    m_pDoomed = Slot(1, 0, 2);
    m_pDoomed->OnLeftButtonDown();
    EXPECT_EQ(m_pDoomed, nullptr);
    EXPECT_EQ(CGuiSpellSlot::DraggedSlot(), nullptr);
    EXPECT_EQ(CGuiSpellSlot::CurrentSlot(), nullptr);

    m_bDeleteInHook = false;
    m_pDoomed = Slot(1, 0, 2);
    CGuiSpellSlot* l_pSlot = m_pDoomed.get();
    l_pSlot->OnLeftButtonDown();
    m_bDeleteInHook = true;
    // Dropped nowhere: the drop hook deletes the slot before it would forget its spell.
    l_pSlot->OnDragReport(CGuiDragTracker::kNoticeDropped, nullptr, nullptr);
    EXPECT_EQ(m_pDoomed, nullptr);
    EXPECT_EQ(CGuiSpellSlot::CurrentSlot(), nullptr);
    EXPECT_EQ(m_pMessage->Count(6, 17), 0u);
}

}  // namespace spellslot
}  // namespace chargen_test

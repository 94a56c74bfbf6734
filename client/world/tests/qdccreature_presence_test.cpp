// How a creature is drawn beside what it does: its name tag in the colours of its reaction and its
// wounds (colour bytes never 0), selection that shows the tag once and not over speech, highlights
// that go to the hands' items for appearances that cannot be targeted, the blob of its size by the
// shadow option, translucency applied once, and the second action mode's effect.
#include <gtest/gtest.h>

#include <string>

#include "clientworld/qdcitem.h"
#include "presencefixture.h"

namespace qdv::test {
namespace {

using CreaturePresence = PresenceTest;

std::string Token(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    return std::string("<c") + static_cast<char>(a_nRed) + static_cast<char>(a_nGreen) + static_cast<char>(a_nBlue) +
           ">";
}

TEST_F(CreaturePresence, TheNameTagCarriesTheNameInTheReactionsColourAndTheWoundsInTheirs)
{
    CQDCCreature* l_pGoblin = MakeCreature();
    l_pGoblin->GetStats()->m_sFirstName = "Grub";
    l_pGoblin->GetStats()->m_sLastName = "Tooth";
    l_pGoblin->m_nReactionByte = 2;
    l_pGoblin->m_nDamageLevel = 4;
    EXPECT_EQ(std::string(l_pGoblin->BuildNameTag().CStr()),
              Token(0xFF, 0x50, 0x40) + "Grub Tooth</c>\n" + Token(0xFF, 0x50, 0x40) + "Near Death</c>");
    l_pGoblin->m_nReactionByte = 1;
    l_pGoblin->m_nDamageLevel = 1;
    EXPECT_EQ(std::string(l_pGoblin->BuildNameTag().CStr()),
              Token(0x80, 0xFF, 0x80) + "Grub Tooth</c>\n" + Token(0xC8, 0xFF, 0x01) + "Barely Injured</c>");
    // Any other reaction, a level without a text and a level past the table.
    l_pGoblin->m_nReactionByte = 0;
    l_pGoblin->m_nDamageLevel = 5;
    EXPECT_EQ(std::string(l_pGoblin->BuildNameTag().CStr()),
              Token(0x80, 0x80, 0xFF) + "Grub Tooth</c>\n" + Token(0x80, 0x80, 0x80) + "</c>");
    // A colour byte 0 would end the text inside its token.
    EXPECT_EQ(std::string(CQDCCreature::ColorToken(0, 0x20, 0).CStr()), Token(1, 0x20, 1));
    // A name that looks like a token is text like any other.
    l_pGoblin->GetStats()->m_sFirstName = "</c>";
    l_pGoblin->GetStats()->m_sLastName = "";
    l_pGoblin->m_nDamageLevel = 0;
    EXPECT_EQ(std::string(l_pGoblin->BuildNameTag().CStr()),
              Token(0x80, 0x80, 0xFF) + "</c></c>\n" + Token(0x80, 0xFF, 0x80) + "Uninjured</c>");
}

TEST_F(CreaturePresence, SelectionShowsTheTagOnceNeverOverSpeechAndDeselectionKeepsTheSpeech)
{
    App().SetShowNamesOnSelection(1);
    CQDCCreature* l_pElder = MakeCreature();
    l_pElder->GetStats()->m_sFirstName = "Old Tam";
    l_pElder->Select();
    ASSERT_NE(l_pElder->GetSpeechBubble(), nullptr);
    CQDSpeechBubble& r_bubble = *l_pElder->GetSpeechBubble();
    EXPECT_NE(std::string(r_bubble.m_sText.CStr()).find("Old Tam"), std::string::npos);
    EXPECT_EQ(r_bubble.m_bSpokenText, 0) << "a name tag is no speech";
    // The tag's text length x 0.15 seconds.
    EXPECT_FLOAT_EQ(r_bubble.m_fTimeLeft, static_cast<float>(r_bubble.m_sText.GetLength()) * 0.15f);
    EXPECT_EQ(r_bubble.IsShown(), 1);
    r_bubble.m_sText = "kept";
    l_pElder->Select();
    EXPECT_STREQ(r_bubble.m_sText.CStr(), "kept") << "the tag is up already";
    l_pElder->Deselect();
    EXPECT_EQ(l_pElder->m_bSelectionNameTag, 0);
    EXPECT_FLOAT_EQ(r_bubble.m_fTimeLeft, 0.0f) << "the tag goes with the selection";

    // A creature that speaks is not interrupted by its name, nor is its speech cut short.
    l_pElder->ShowSpeechText("Welcome, traveller.", 1, 1.0f, 0.0f);
    l_pElder->Select();
    EXPECT_STREQ(r_bubble.m_sText.CStr(), "Welcome, traveller.");
    l_pElder->m_bSelectionNameTag = 1;
    l_pElder->Deselect();
    EXPECT_FLOAT_EQ(r_bubble.m_fTimeLeft, 4.0f);

    // Without the client's names-on-selection nothing is shown.
    App().SetShowNamesOnSelection(0);
    CQDCCreature* l_pGuard = MakeCreature(kOther);
    l_pGuard->Select();
    EXPECT_EQ(l_pGuard->GetSpeechBubble(), nullptr);
}

TEST_F(CreaturePresence, AnUntargetableAppearanceTakesTheHighlightOnItsHandsItems)
{
    CQDCCreature* l_pHuman = MakeCreature(kCreature, kHuman);
    EXPECT_EQ(l_pHuman->SetHighlight(1.0f, 0.5f, 0.0f, 1, 0), 1);
    EXPECT_EQ(l_pHuman->GetAnimBase()->m_abTintEnabled[1], 1);
    EXPECT_EQ(l_pHuman->ClearHighlight(1), 1);

    CQDCCreature* l_pWisp = MakeCreature(kOther, kHuge);
    EXPECT_EQ(l_pWisp->SetHighlight(1.0f, 0.5f, 0.0f, 1, 0), 0) << "nothing in its hands";
    EXPECT_EQ(l_pWisp->GetAnimBase()->m_abTintEnabled[1], 0);
    CQDCItem* l_pTorch = Make<CQDCItem>(kPlayer, 3u);
    ASSERT_EQ(l_pTorch->LoadModel(CResRef("pr_body"), CQDCObject::kWholeModel), 1);
    l_pWisp->SetItemInSlot(CQDCCreature::kSlotLeftHand, kPlayer);
    EXPECT_EQ(l_pWisp->SetHighlight(1.0f, 0.5f, 0.0f, 1, 0), 1);
    EXPECT_EQ(l_pTorch->GetAnimBase()->m_abTintEnabled[1], 1);
    EXPECT_EQ(l_pWisp->GetAnimBase()->m_abTintEnabled[1], 0);
    EXPECT_EQ(l_pWisp->ClearHighlight(1), 1);
    EXPECT_EQ(l_pTorch->GetAnimBase()->m_abTintEnabled[1], 0);
}

TEST_F(CreaturePresence, TheBlobFitsTheSizeAndTheOwnCreatureCastsARealShadowUnderOptionOne)
{
    In().m_pOptions->m_nCreatureShadowDetail = 1;
    CQDCCreature* l_pOwn = MakeCreature(kPlayer, kHuge);
    App().SetPlayerCreatureId(kPlayer);
    for (const auto& [l_nAppearance, l_pBlob] : {std::pair<uint16_t, const char*>{kTiny, "fx_shadow_s"},
                                                 {kHuman, "fx_shadow_m"},
                                                 {kHuge, "fx_shadow_l"},
                                                 {kBat, "fx_shadow_m"}}) {
        CQDCCreature* l_pCreature = MakeCreature(kCreature + l_nAppearance * 16, l_nAppearance);
        l_pCreature->ApplyShadowDetail();
        const Gob* l_pShadow = l_pCreature->GetAnimBase()->m_pShadowBlob;
        ASSERT_NE(l_pShadow, nullptr) << l_pBlob;
        EXPECT_STREQ(const_cast<Gob*>(l_pShadow)->GetModelName(), l_pBlob);
    }
    ASSERT_EQ(l_pOwn->LoadShadowBlob(), 1);
    l_pOwn->ApplyShadowDetail();
    EXPECT_EQ(l_pOwn->GetAnimBase()->m_pShadowBlob, nullptr);
    EXPECT_EQ(l_pOwn->GetAnimBase()->m_pModel->CastsShadow(), 1);

    // Without model nothing loads.
    CQDCCreature* l_pBare = MakeCreature(kOther, kHuman, false);
    EXPECT_EQ(l_pBare->LoadShadowBlob(), 0);
}

int CountRows(const CQDCObject& a_object, uint16_t a_nRow)
{
    int l_nRecords = 0;
    for (TavListPos l_pos = a_object.m_lstVisualEffects.GetHeadPos(); l_pos != nullptr;
         a_object.m_lstVisualEffects.GetNext(l_pos)) {
        const CQDCVisualEffect* l_pRecord = a_object.m_lstVisualEffects.GetAtPos(l_pos);
        l_nRecords += l_pRecord->GetRow() == a_nRow && l_pRecord->IsFinished() == 0 ? 1 : 0;
    }
    return l_nRecords;
}

TEST_F(CreaturePresence, TranslucencyIsAppliedOnceAndTakenBackByASeenRecord)
{
    CQDCCreature* l_pPlayer = MakeCreature(kPlayer);
    CQDCCreature* l_pThief = MakeCreature();
    struct Step {
        uint8_t m_nFlags;
        int32_t m_bActive;
        int m_nRecords;
    };
    // Translucent: 0x10, or heard (0x02) without being seen (0x01); opaque: seen without 0x10.
    for (const Step& r_step :
         {Step{0x11, 1, 1}, Step{0x10, 1, 1}, Step{0x00, 1, 1}, Step{0x03, 0, 0}, Step{0x01, 0, 0}, Step{0x02, 1, 1}}) {
        l_pPlayer->m_aVisibility = {{kCreature, r_step.m_nFlags}};
        l_pPlayer->UpdateVisibilityAlphaFor(kCreature);
        EXPECT_EQ(l_pThief->m_bAlphaActive, r_step.m_bActive) << int(r_step.m_nFlags);
        EXPECT_EQ(CountRows(*l_pThief, 6), r_step.m_nRecords) << int(r_step.m_nFlags);
    }
    // A record for an object the client does not know, and no record at all, change nothing.
    l_pPlayer->m_aVisibility = {{0x80000999u, 0x10}};
    l_pPlayer->UpdateVisibilityAlphaFor(0x80000999u);
    l_pPlayer->UpdateVisibilityAlphaFor(kCreature);
    EXPECT_EQ(l_pThief->m_bAlphaActive, 1);
}

TEST_F(CreaturePresence, TheSecondActionModeBringsItsEffectOnlyOnAChange)
{
    CQDCCreature* l_pCreature = MakeCreature();
    for (const auto& [l_nValue, l_nRecords] : {std::pair<int32_t, int>{1, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}}) {
        l_pCreature->SetInvisible(l_nValue);
        EXPECT_EQ(CountRows(*l_pCreature, 295), l_nRecords) << l_nValue;
    }
    EXPECT_EQ(l_pCreature->GetFootstepType(), CQDCCreature::kQuietFootstepType);
}

}  // namespace
}  // namespace qdv::test

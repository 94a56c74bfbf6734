// Held items on the creature models with hands: each hand's item on its node, items moving between
// the hands, the torch with its "equip", "unequip" and burning sound, special items held back,
// hand dummies standing in for both items, and the items following the body's animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientvisuals/qdcanimhands.h"
#include "clientvisuals/qdcanimheadhands.h"
#include "clientvisuals/qdcanimpartbased.h"
#include "qdccreaturemodelfixture.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"

namespace qdcanimhands_test {

using qdccreaturemodel_test::CreatureModelTest;
using qdccreaturemodel_test::HangingOf;
using qdccreaturemodel_test::RunOf;

constexpr uint32_t kSword = 0x80000100u;
constexpr uint32_t kBow = 0x80000101u;
constexpr uint32_t kTorch = 0x80000102u;
constexpr uint32_t kShield = 0x80000103u;
constexpr uint32_t kBaseSword = 1;
constexpr uint32_t kBaseBow = 8;
constexpr uint32_t kBaseTorch = 15;
constexpr uint32_t kBaseShield = 63;
constexpr uint8_t kFirst = CQDCAnimHands::kFirstHand;
constexpr uint8_t kSecond = CQDCAnimHands::kSecondHand;

class HeldItems : public CreatureModelTest {
protected:
    void SetUp() override
    {
        CreatureModelTest::SetUp();
        m_pSword = AddItem(kSword, kBaseSword, "qdc_sword");
        m_pBow = AddItem(kBow, kBaseBow, "qdc_bow");
        m_pTorch = AddItem(kTorch, kBaseTorch, "qdc_torch");
        m_pShield = AddItem(kShield, kBaseShield, "qdc_sword");
    }
    // Hangs on the model's body at the node.
    static void ExpectOn(CQDCAnimBase* a_pModel, CQDCItem* a_pItem, const char* a_pNode)
    {
        Gob* l_pBody = a_pModel->GetPartObject(CQDCAnimBase::kBodyPart);
        ASSERT_NE(l_pBody, nullptr);
        EXPECT_EQ(HangingOf(ItemObject(a_pItem)).m_pParent, l_pBody) << a_pNode;
        EXPECT_EQ(HangingOf(ItemObject(a_pItem)).m_pNode, l_pBody->FindPart(a_pNode)) << a_pNode;
    }
    static void ExpectOff(CQDCItem* a_pItem)
    {
        EXPECT_EQ(HangingOf(ItemObject(a_pItem)).m_pParent, nullptr);
        EXPECT_EQ(ItemObject(a_pItem)->GetScene(), nullptr);
        EXPECT_FLOAT_EQ(ItemObject(a_pItem)->GetScale(), 1.0f);
    }

    CQDCItem* m_pSword = nullptr;
    CQDCItem* m_pBow = nullptr;
    CQDCItem* m_pTorch = nullptr;
    CQDCItem* m_pShield = nullptr;
};

// A bow sits in the left hand; moving the sword from the first hand to the second (second hand
// first, then the first emptied) leaves it at the second hand's node; a body reload hangs both
// items on the new body.
TEST_F(HeldItems, ItemsHangAtTheirHandsNodesMoveBetweenHandsAndFollowANewBody)
{
    CQDCAnimHands* l_pModel = MakeCreature<CQDCAnimHands>();
    ASSERT_EQ(l_pModel->EquipItem(kBow, CTavString("lhand"), kFirst, 1.5f), 1);
    ExpectOn(l_pModel, m_pBow, "lhand");
    EXPECT_FLOAT_EQ(ItemObject(m_pBow)->GetScale(), 1.5f);
    EXPECT_EQ(l_pModel->GetPartObject(CQDCAnimCreature::kFirstHandLastPart), ItemObject(m_pBow));
    EXPECT_EQ(l_pModel->GetPartObject(CQDCAnimCreature::kSecondHandLastPart), nullptr);
    // The item's own parts other than the whole model: a plain item model has none.
    EXPECT_EQ(l_pModel->GetPartObject(CQDCAnimCreature::kFirstHandFirstPart), nullptr);

    ASSERT_EQ(l_pModel->EquipItem(kSword, CTavString("lhand"), kFirst, 1.0f), 1);
    ExpectOff(m_pBow);
    ASSERT_EQ(l_pModel->EquipItem(kSword, CTavString("rhand"), kSecond, 1.0f), 1);
    ASSERT_EQ(l_pModel->EquipItem(QD_OBJECT_INVALID, CTavString("lhand"), kFirst, 1.0f), 1);
    ExpectOn(l_pModel, m_pSword, "rhand");
    EXPECT_EQ(l_pModel->m_oidFirstHandItem, QD_OBJECT_INVALID);
    EXPECT_TRUE(l_pModel->m_sFirstHandNode.IsEmpty());
    EXPECT_EQ(l_pModel->GetPartObject(CQDCAnimCreature::kSecondHandLastPart), ItemObject(m_pSword));

    ASSERT_EQ(l_pModel->EquipItem(kBow, CTavString("lhand"), kFirst, 1.0f), 1);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_skel2"), CQDCAnimBase::kBodyPart), 1);
    ExpectOn(l_pModel, m_pSword, "rhand");
    ExpectOn(l_pModel, m_pBow, "lhand");
    EXPECT_EQ(l_pModel->EquipItem(kBow, CTavString("lhand"), 2, 1.0f), 0);
}

// A torch in the first hand plays "equip" and is lit, so that its sound starts; replacing it plays
// "unequip", puts it out and takes it off, and the next sound request deletes the sound.
TEST_F(HeldItems, ATorchIsLitWithItsBurningSoundAndPutOutWhenReplaced)
{
    CTavSound l_sound(8, 8, CTavString(qdv::sound::kDefaultProviderName), qdv::sound::CreateOpenALLoopbackDevice());
    ASSERT_NE(l_sound.m_pInternal, nullptr);
    g_pTavSound = &l_sound;
    CQDCAnimHands* l_pModel = MakeCreature<CQDCAnimHands>();
    EXPECT_EQ(l_pModel->SetTorchSound(1), 0);
    ASSERT_EQ(l_pModel->EquipItem(kTorch, CTavString("lhand"), kFirst, 1.0f), 1);
    EXPECT_NE(RunOf(ItemObject(m_pTorch), "equip"), nullptr);
    EXPECT_EQ(l_pModel->m_bTorchLit, 1);
    ItemObject(m_pTorch)->SetPosition(3.0f, 4.0f, 5.0f);
    ASSERT_EQ(l_pModel->SetTorchSound(1), 1);
    ASSERT_NE(l_pModel->m_pTorchSound, nullptr);
    CTavSoundSourceInternal* l_pSource = l_pModel->m_pTorchSound->m_pInternal;
    ASSERT_NE(l_pSource, nullptr);
    EXPECT_EQ(l_pSource->m_cResRef, "al_cv_firetorch1");
    EXPECT_EQ(l_pSource->m_b3D, 1);
    EXPECT_EQ(l_pSource->m_bLooping, 1);
    EXPECT_EQ(l_pSource->m_nVolume, CQDCAnimHands::kTorchSoundVolume);
    EXPECT_EQ(l_pSource->m_nPriorityGroup, CQDCAnimHands::kTorchSoundGroup);
    EXPECT_FLOAT_EQ(l_pSource->m_fX, 3.0f);
    EXPECT_FLOAT_EQ(l_pSource->m_fY, 4.0f);
    EXPECT_FLOAT_EQ(l_pSource->m_fZ, 5.0f);
    EXPECT_EQ(l_pSource->IsPlaying(), 1);

    // Hand dummies stop the sound but keep it; taking them away plays it again.
    l_pModel->SetHandDummies(CResRef("qdc_dummy"), CResRef());
    EXPECT_EQ(l_pModel->m_pTorchSound->IsPlaying(), 0);
    l_pModel->RemoveHandDummies();
    EXPECT_EQ(l_pModel->m_pTorchSound->IsPlaying(), 1);

    ASSERT_EQ(l_pModel->EquipItem(kSword, CTavString("lhand"), kFirst, 1.0f), 1);
    EXPECT_NE(RunOf(ItemObject(m_pTorch), "unequip"), nullptr);
    EXPECT_EQ(l_pModel->m_bTorchLit, 0);
    ExpectOff(m_pTorch);
    EXPECT_EQ(l_pModel->SetTorchSound(1), 1);
    EXPECT_EQ(l_pModel->m_pTorchSound, nullptr);
    EXPECT_EQ(l_pModel->SetTorchSound(1), 0);
    g_pTavSound = nullptr;
}

// With hide special items set (a full kind whose model type holds "L"), a torch or a shield is
// stored as held but never shown, not even after a body reload.
TEST_F(HeldItems, SpecialItemsAreStoredButNotShownWhileHidden)
{
    CQDCAnimHands* l_pModel = MakeCreature<CQDCAnimHands>();
    l_pModel->HideSpecialItems(1);
    ASSERT_EQ(l_pModel->EquipItem(kTorch, CTavString("lhand"), kFirst, 1.0f), 1);
    ASSERT_EQ(l_pModel->EquipItem(kShield, CTavString("rhand"), kSecond, 1.0f), 1);
    EXPECT_EQ(l_pModel->m_oidFirstHandItem, kTorch);
    EXPECT_EQ(l_pModel->m_oidSecondHandItem, kShield);
    EXPECT_EQ(HangingOf(ItemObject(m_pTorch)).m_pParent, nullptr);
    EXPECT_EQ(l_pModel->m_bTorchLit, 0);
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_skel2"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(HangingOf(ItemObject(m_pTorch)).m_pParent, nullptr);
    EXPECT_EQ(HangingOf(ItemObject(m_pShield)).m_pParent, nullptr);
    ASSERT_EQ(l_pModel->EquipItem(kSword, CTavString("rhand"), kSecond, 1.0f), 1);
    ExpectOn(l_pModel, m_pSword, "rhand");
}

// Dummies replace both items at "rhand" and "lhand"; an equip meanwhile hangs as usual, and
// removing the dummies hangs both stored items again.
TEST_F(HeldItems, HandDummiesStandInForBothItemsUntilRemoved)
{
    CQDCAnimPartBased* l_pModel = MakeCreature<CQDCAnimPartBased>();
    ASSERT_EQ(l_pModel->EquipItem(kSword, CTavString("rhand"), kSecond, 1.0f), 1);
    ASSERT_EQ(l_pModel->EquipItem(kBow, CTavString("lhand"), kFirst, 1.0f), 1);
    const int32_t l_nLive = Gob::CountLive();
    l_pModel->SetHandDummies(CResRef("qdc_dummy"), CResRef("qdc_dummy"));
    EXPECT_EQ(Gob::CountLive(), l_nLive + 2);
    ExpectOff(m_pSword);
    EXPECT_EQ(HangingOf(ItemObject(m_pBow)).m_pParent, nullptr);
    Gob* l_pBody = l_pModel->GetPartObject(CQDCAnimBase::kBodyPart);
    ASSERT_NE(l_pModel->m_pRightDummy, nullptr);
    ASSERT_NE(l_pModel->m_pLeftDummy, nullptr);
    EXPECT_EQ(std::string(l_pModel->m_pRightDummy->GetName()).rfind("dummyright", 0), 0u);
    EXPECT_EQ(HangingOf(l_pModel->m_pRightDummy).m_pNode, l_pBody->FindPart("rhand"));
    EXPECT_EQ(HangingOf(l_pModel->m_pLeftDummy).m_pNode, l_pBody->FindPart("lhand"));
    // The same names again make no new dummies.
    Gob* l_pRight = l_pModel->m_pRightDummy;
    l_pModel->SetHandDummies(CResRef("qdc_dummy"), CResRef("qdc_dummy"));
    EXPECT_EQ(l_pModel->m_pRightDummy, l_pRight);

    ASSERT_EQ(l_pModel->EquipItem(kTorch, CTavString("lhand"), kFirst, 1.0f), 1);
    ExpectOn(l_pModel, m_pTorch, "lhand");
    ExpectOff(m_pBow);
    // A new body takes the dummies along.
    ASSERT_EQ(l_pModel->LoadModel(CResRef("qdc_skel2"), CQDCAnimBase::kBodyPart), 1);
    l_pBody = l_pModel->GetPartObject(CQDCAnimBase::kBodyPart);
    EXPECT_EQ(HangingOf(l_pModel->m_pRightDummy).m_pParent, l_pBody);
    EXPECT_EQ(HangingOf(l_pModel->m_pLeftDummy).m_pNode, l_pBody->FindPart("lhand"));
    l_pModel->RemoveHandDummies();
    EXPECT_EQ(Gob::CountLive(), l_nLive);
    EXPECT_EQ(l_pModel->m_pRightDummy, nullptr);
    EXPECT_TRUE(l_pModel->m_cRightDummy.IsEmpty());
    EXPECT_EQ(l_pModel->m_bDummiesActive, 0);
    ExpectOn(l_pModel, m_pSword, "rhand");
    ExpectOn(l_pModel, m_pTorch, "lhand");
}

// The items play the creature's animation with the body; a torch in the first hand keeps its own.
TEST_F(HeldItems, ItemsPlayTheBodysAnimationButATorchKeepsItsOwn)
{
    CQDCAnimHeadHands* l_pModel = MakeCreature<CQDCAnimHeadHands>();
    ASSERT_EQ(l_pModel->EquipItem(kTorch, CTavString("lhand"), kFirst, 1.0f), 1);
    ASSERT_EQ(l_pModel->EquipItem(kSword, CTavString("rhand"), kSecond, 1.0f), 1);
    ASSERT_EQ(l_pModel->PlayPartAnimation(CQDCAnimBase::kBodyPart, 2, 0.0f, 0, 0.0f), 1);
    EXPECT_NE(RunOf(l_pModel->GetPartObject(CQDCAnimBase::kBodyPart), "walk"), nullptr);
    ASSERT_NE(RunOf(ItemObject(m_pSword), "walk"), nullptr);
    EXPECT_FLOAT_EQ(RunOf(ItemObject(m_pSword), "walk")->m_fSpeed, 1.0f);
    EXPECT_EQ(RunOf(ItemObject(m_pTorch), "walk"), nullptr);
    EXPECT_NE(RunOf(ItemObject(m_pTorch), "equip"), nullptr);
    EXPECT_EQ(l_pModel->PlayPartAnimation(CQDCAnimCreature::kTailPart, 2, 1.0f, 0, 0.0f), 0);
}

}  // namespace qdcanimhands_test

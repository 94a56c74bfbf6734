// CQDCAnimHands: the creature model that shows the items a creature holds (kind 2), and the share
// of the head-and-hands and part-based models that does so.
//
// A held item is a client item with a model of its own; its whole-model engine object hangs on a
// node of the body, scaled, and plays the creature's animations. Hand 0 (the first hand, the left
// one) can hold a torch, which plays "equip" and "unequip" and keeps a looping burning sound; hand 1
// is the right hand. Hand dummies stand in for both items when asked ("dummyright" at "rhand",
// "dummyleft" at "lhand"). This class never deletes a held item's engine object: the items and
// their client items own them. Dummies and the torch sound are its own.
#pragma once

#include <cstdint>
#include <memory>

#include "clientvisuals/qdcanimcreature.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCItem;
class CTavSoundSource;

class CQDCAnimHands : public virtual CQDCAnimCreature {
public:
    // The torch's base item type; hiding special items holds back torches and base item types 31, 59,
    // 61 and 63.
    static constexpr uint32_t kBaseItemTorch = 15;
    static constexpr uint8_t kFirstHand = 0;
    static constexpr uint8_t kSecondHand = 1;
    // The torch's burning sound and its priority group and volume (0-127).
    static constexpr const char* kTorchSound = "al_cv_firetorch1";
    static constexpr uint8_t kTorchSoundGroup = 4;
    static constexpr uint8_t kTorchSoundVolume = 10;

    CQDCAnimHands();
    // The torch sound and both dummies go, then the model.
    ~CQDCAnimHands() override;

    // 244-247 the second-hand item's parts 252-255, 248-251 the first-hand item's; the rest the
    // creature part.
    Gob* GetPartObject(uint8_t a_nPart) override;
    // The creature part loads; on success both held items hang again and the tints are applied
    // again so that they take them.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    // Both items' parts 255, 254 and 253 (the first-hand item unless it is a torch), then tail,
    // wings and body.
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
    // Only 255, through the whole play operation above.
    int32_t PlayPartAnimation(uint8_t a_nPart, uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags,
                              float a_fStartTime) override;
    // Hangs the item (0x7f000000 for none) in hand 0 or 1 at the node with the scale; 0 for
    // another hand.
    int32_t EquipItem(uint32_t a_oidItem, const CTavString& a_sNode, uint8_t a_nHand, float a_fScale) override;
    void SetHandDummies(const CResRef& a_cRight, const CResRef& a_cLeft) override;
    void RemoveHandDummies() override;
    void HideSpecialItems(int32_t a_nValue) override;
    // Only the body casts or stops casting; the held items keep their own setting.
    void EnableShadowCasting() override;
    void DisableShadowCasting() override;
    // On: starts the torch's sound while a torch is lit and places it at the torch; off (or no
    // torch lit): deletes the sound, 0 when there was none.
    int32_t SetTorchSound(int32_t a_nValue) override;

    // The engine object of part 255 of the hand's item; null when the item or its model is missing.
    static Gob* ItemObject(uint32_t a_oidItem);
    // Hangs both stored items again at their nodes after a load, and the hand dummies with them.
    void RehangHeldItems();

    CResRef m_cRightDummy;
    CResRef m_cLeftDummy;
    CTavString m_sFirstHandNode;
    CTavString m_sSecondHandNode;
    Gob* m_pRightDummy = nullptr;
    Gob* m_pLeftDummy = nullptr;
    uint32_t m_oidFirstHandItem;
    uint32_t m_oidSecondHandItem;
    int32_t m_bHideSpecialItems = 0;
    int32_t m_bDummiesActive = 0;
    int32_t m_bTorchLit = 0;
    std::unique_ptr<CTavSoundSource> m_pTorchSound;

protected:
    // Whether the hide-special-items rule holds the item back.
    bool IsHeldBack(const CQDCItem* a_pItem) const;
    void HangItem(Gob* a_pItem, const CTavString& a_sNode);
    static void TakeOffItem(Gob* a_pItem);
    void DeleteDummy(Gob*& r_pDummy);
};

// CGuiEquipmentBox: one equipment slot of an inventory panel: the item it shows and how strongly
// (a dimmed icon stands for a drop the server has not confirmed yet).
#pragma once

#include <cstdint>

class CGuiEquipmentBox {
public:
    static constexpr uint32_t kNoItem = 0x7f000000;
    static constexpr float kDimmedAlpha = 0.4f;

    // Shows the item, at alpha 0.4 when dimmed, else 1.0.
    void SetItem(uint32_t a_oidItem, int32_t a_bDimmed)
    {
        m_oidItem = a_oidItem;
        m_bDimmed = a_bDimmed != 0 ? 1 : 0;
        m_fAlpha = a_bDimmed != 0 ? kDimmedAlpha : 1.0f;
    }
    // Forgets the item; the box shows its empty-slot picture.
    void ClearItem()
    {
        m_oidItem = kNoItem;
        m_bDimmed = 0;
        m_fAlpha = 1.0f;
    }
    uint32_t GetItem() const { return m_oidItem; }
    int32_t IsDimmed() const { return m_bDimmed; }
    float GetAlpha() const { return m_fAlpha; }
    // The lock of the creature's equipment disables the box.
    void SetEnabled(int32_t a_bEnabled) { m_bEnabled = a_bEnabled != 0 ? 1 : 0; }
    int32_t IsEnabled() const { return m_bEnabled; }

private:
    uint32_t m_oidItem = kNoItem;
    int32_t m_bDimmed = 0;
    float m_fAlpha = 1.0f;
    int32_t m_bEnabled = 1;
};

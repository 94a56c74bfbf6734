// CPanelPlayerEffects: the right-hand column at the top of the in-game screen: one icon per effect
// on the player's creature, newest first, each with the tooltip of its "EffectIcons" row.
//
// Ownership: the panel owns its icon buttons.
#pragma once

#include <cstdint>

#include "clientgui/panel.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guimodelchain.h"

// An icon button that keeps the effect icon id it shows.
class CGuiEffectIcon : public CGuiButton {
public:
    uint32_t m_nIconId = 0;
};

class CPanelPlayerEffects : public CPanel {
public:
    static constexpr uint8_t kLastIcon = 129;

    CPanelPlayerEffects();
    ~CPanelPlayerEffects() override;

    void Reposition() override;

    // Ignored for ids above 129, ids past the rows of "EffectIcons" and while the in-game GUI does
    // not exist.
    void AddIcon(uint32_t a_nIcon);
    // The newest icon of the id goes; nothing when there is none.
    void RemoveIcon(uint32_t a_nIcon);
    void RemoveAll();
    void FlashIcon(uint32_t a_nIcon);

    int32_t GetIconCount() const { return m_icons.GetCount(); }
    uint32_t GetIconId(int32_t a_nIndex) const;
    CGuiEffectIcon* GetIcon(int32_t a_nIndex) const
    {
        return static_cast<CGuiEffectIcon*>(m_icons.GetAt(a_nIndex));
    }

    CGuiModelChain m_icons;

private:
    int32_t FindIcon(uint32_t a_nIcon) const;
};

// The name the in-game GUI and the message handlers know the panel by.
using CPanelPlayerState = CPanelPlayerEffects;

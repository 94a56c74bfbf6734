// CGuiPortraitButton: a creature's portrait on the party bar (the player's own at the top, one per
// member entry), with its hit-point bar and the values its tooltip shows. CGuiFeedbackButton: a
// button that, pressed while disabled, tells the player why.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guiprogressbar.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPartyMemberEntry;

class CGuiPortraitButton : public CGuiButton {
public:
    // 'CrPt'
    static constexpr uint32_t kKindPortrait = 0x43725074;
    // Shown after the name of the party's leader.
    static constexpr int32_t kLeaderStrRef = 66852;

    uint32_t GetKind() override { return kKindPortrait; }
    // "%s %d/%d" of the full name and hit points; a line with the area's name (the entry's, empty
    // when the module does not list it; the current area's for the player's own portrait); a line
    // with the leader's mark.
    void ShowTooltip() override;
    // The tooltip shows at once, unless it is this portrait's already.
    int OnMouseEnter() override;
    CTavString GetTooltipText() const;

    // The portrait of that size kind (2 small, 3 medium) of the base name on the model.
    void ShowPortrait(const CResRef& a_cBaseName, int32_t a_nSizeKind);
    // The hit-point bar's pose for the poisoned and diseased flags at its current percent.
    void PoseHealthBar();

    CGuiProgressBar m_healthBar;
    int32_t m_bPoisoned = 0;
    int32_t m_bDiseased = 0;
    uint32_t m_oidObject = QD_OBJECT_INVALID;
    CTavString m_sFullName;
    int32_t m_nCurrentHitPoints = 0;
    int32_t m_nMaxHitPoints = 0;
    // The entry this portrait belongs to; null for the player's own.
    CPartyMemberEntry* m_pEntry = nullptr;
    // The portrait last shown, for the readers that ask which one it is.
    CResRef m_cPortrait;
};

class CGuiFeedbackButton : public CGuiButton {
public:
    void OnLeftButtonDown() override;

    uint16_t m_nFeedbackMessage = 0;
};

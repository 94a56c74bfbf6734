// CQDCGroundRadialMenu: the radial menu of the open ground (CQDCTile::OpenRadialMenu).
//
//   entry  icon            caption  kind                                  choice
//   6      "IR_XABILITY"   949      second ring, value 0                  CQDCTile::OnSpecialAbilityMenu
//   2      "IR_MOVETO"     1393     action                                CQDCTile::OnMoveTo
//   1      "IR_CAST"       557      second ring, value 1001               CQDCTile::OnCastMenu
//   7      "DM_jump"       6683     action, game master                   CQDCTile::OnDMJump
//   4      "DM_jumpall"    6684     action, game master                   CQDCTile::OnDMJumpAll
//
// The game master's two entries come only on a game-master connection whose creature is its own
// (link kind 0) or possessed (8). The menu itself is the target of its entries' callbacks, so a
// choice never reaches a tile that left with its area; the choices read the menu point alone.
//
// Life: made on the heap by OpenRadialMenu, auto-delete; it deletes itself when it closes.
#pragma once

#include <cstdint>

#include "guitoolkit/panelradialmenu.h"

class CQDCGroundRadialMenu : public CPanelRadialMenu {
public:
    static constexpr int32_t kEntryAbilities = 6;
    static constexpr int32_t kEntryMoveTo = 2;
    static constexpr int32_t kEntryCast = 1;
    static constexpr int32_t kEntryJump = 7;
    static constexpr int32_t kEntryJumpAll = 4;
    static constexpr int32_t kCastValue = 1001;
    static constexpr int32_t kTextAbilities = 949;
    static constexpr int32_t kTextMoveTo = 1393;
    static constexpr int32_t kTextCast = 557;
    static constexpr int32_t kTextJump = 6683;
    static constexpr int32_t kTextJumpAll = 6684;
    // The jump-all prompt's buttons.
    static constexpr uint32_t kTextJumpAllOk = 8274;
    static constexpr uint32_t kTextJumpAllCancel = 67;

    // The three entries, and the game master's two when the connection allows them.
    void AddEntries();
    // Whether the game master's entries belong on the menu.
    static bool OffersGameMasterEntries();

private:
    CPanelRadialMenu* BuildAbilities(int32_t a_nValue);
    CPanelRadialMenu* BuildCast(int32_t a_nValue);
    void MoveTo(int32_t a_nValue);
    void Jump(int32_t a_nValue);
    void JumpAll(int32_t a_nValue);
};

// The ground radial menu: what the player can do at a spot of open ground.
#include "clientvisuals/groundradial.h"

#include <cmath>
#include <new>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/panelmessage.h"
#include "net/networklayer.h"

namespace groundradial_cpp {

constexpr uint32_t kNoObject = 0x7f000000;
// A game master's own creature, and one it possesses.
constexpr uint16_t kLinkOwn = 0;
// Link kinds as PlayerLinkKind returns them. OffersGameMasterEntries accepts these two values and
// turns down any other.
constexpr uint16_t kLinkPossessed = 8;

// The point of the last ground menu opened.
Vector& MenuPoint()
{
    // One point serves every ground menu. OpenRadialMenu overwrites it, and the choices read it
    // when they run, so it has to outlive the menu object.
    static Vector s_vPoint{0.0f, 0.0f, 0.0f};
    return s_vPoint;
}

CQDClientApp* App()
{
    return GetQDClientApp();
}

// The kind of the player creature's link to its master: 0 without a master.
uint16_t PlayerLinkKind(CQDClientApp* a_pApp)
{
    const CQDCCreature* l_pCreature = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
    // Without a master the associate type is not looked at. A missing app or creature also gives
    // 0, which equals kLinkOwn and so passes the link test in OffersGameMasterEntries.
    if (l_pCreature == nullptr || l_pCreature->m_oidMaster == kNoObject) {
        return 0;
    }
    return l_pCreature->m_nAssociateType;
}

// The current area's id for the game master's jumps; the invalid id without a module (nothing
// is sent then) or without an area.
bool JumpTarget(CQDCMessage*& r_pMessage, uint32_t& r_oidArea)
{
    CQDClientApp* l_pApp = App();
    r_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    // On false r_pMessage may already be set and r_oidArea is untouched, so callers must go by the
    // return value.
    if (r_pMessage == nullptr || l_pModule == nullptr) {
        return false;
    }
    const CQDCArea* l_pArea = l_pModule->GetCurrentArea();
    // A missing area still counts as success: the message goes out carrying kNoObject.
    r_oidArea = l_pArea != nullptr ? l_pArea->m_idSelf : kNoObject;
    return true;
}

void OnJumpAllPromptDone(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* /*a_pContext*/)
{
    CQDCTile::OnDMJumpAllConfirmed(a_nResult);
}

}  // namespace groundradial_cpp

namespace grm = groundradial_cpp;

// ---------------------------------------------------------------------------------------------
// The menu

bool CQDCGroundRadialMenu::OffersGameMasterEntries()
{
    CQDClientApp* l_pApp = grm::App();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    // Only state 1 counts as a game master's connection; a missing app or network layer ends here
    // as well.
    if (l_pLayer == nullptr || l_pLayer->GetGameMasterState() != 1) {
        return false;
    }
    const uint16_t l_nLink = grm::PlayerLinkKind(l_pApp);
    return l_nLink == grm::kLinkOwn || l_nLink == grm::kLinkPossessed;
}

void CQDCGroundRadialMenu::AddEntries()
{
    // The submenu entries hand over a builder instead of a finished menu. Their last argument is
    // the value for that builder: 0 here, kCastValue for the cast entry.
    SetSubmenuEntryStrRef(kEntryAbilities, "IR_XABILITY", kTextAbilities,
                          Builder(this, &CQDCGroundRadialMenu::BuildAbilities), 0);
    SetEntryStrRef(kEntryMoveTo, "IR_MOVETO", kTextMoveTo, Select(this, &CQDCGroundRadialMenu::MoveTo), 0);
    SetSubmenuEntryStrRef(kEntryCast, "IR_CAST", kTextCast, Builder(this, &CQDCGroundRadialMenu::BuildCast),
                          kCastValue);
    if (OffersGameMasterEntries()) {
        SetEntryStrRef(kEntryJump, "DM_jump", kTextJump, Select(this, &CQDCGroundRadialMenu::Jump), 0);
        SetEntryStrRef(kEntryJumpAll, "DM_jumpall", kTextJumpAll, Select(this, &CQDCGroundRadialMenu::JumpAll), 0);
    }
}

CPanelRadialMenu* CQDCGroundRadialMenu::BuildAbilities(int32_t a_nValue)
{
    return CQDCTile::OnSpecialAbilityMenu(a_nValue);
}

CPanelRadialMenu* CQDCGroundRadialMenu::BuildCast(int32_t a_nValue)
{
    return CQDCTile::OnCastMenu(a_nValue);
}

void CQDCGroundRadialMenu::MoveTo(int32_t a_nValue)
{
    CQDCTile::OnMoveTo(a_nValue);
}

void CQDCGroundRadialMenu::Jump(int32_t a_nValue)
{
    CQDCTile::OnDMJump(a_nValue);
}

void CQDCGroundRadialMenu::JumpAll(int32_t a_nValue)
{
    CQDCTile::OnDMJumpAll(a_nValue);
}

// ---------------------------------------------------------------------------------------------
// The tile's side

const Vector& CQDCTile::GetRadialMenuPoint()
{
    return grm::MenuPoint();
}

void CQDCTile::OpenRadialMenu(float a_fX, float a_fY, float a_fZ)
{
    // The point is stored before the menu exists, because the submenus and actions take it from
    // there and not from the menu.
    grm::MenuPoint() = Vector{a_fX, a_fY, a_fZ};
    auto* l_pMenu = new (std::nothrow) CQDCGroundRadialMenu();
    if (l_pMenu == nullptr) {
        return;
    }
    // No pointer to the menu is kept after this function, so it must delete itself. The entries
    // are added before it pops up.
    l_pMenu->SetAutoDelete(1);
    l_pMenu->AddEntries();
    l_pMenu->PopupAtMouse();
}

CPanelRadialMenu* CQDCTile::OnSpecialAbilityMenu(int32_t /*a_nValue*/)
{
    // The player's special abilities aimed at the point.
    auto* l_pMenu = new CQDSpellRadialPopup(grm::MenuPoint(), grm::kNoObject, nullptr, 0);
    l_pMenu->SetAutoDelete(1);
    // The last constructor argument is 0 here and 1 in OnCastMenu; only this menu has its page
    // filled explicitly.
    l_pMenu->FillSpecialAbilityPage(nullptr, 0);
    return l_pMenu;
}

CPanelRadialMenu* CQDCTile::OnCastMenu(int32_t /*a_nValue*/)
{
    // The spells cast at the point.
    auto* l_pMenu = new CQDSpellRadialPopup(grm::MenuPoint(), grm::kNoObject, nullptr, 1);
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

void CQDCTile::OnMoveTo(int32_t /*a_nValue*/)
{
    CQDClientApp* l_pApp = grm::App();
    CQDClientAppInternal* l_pInternal = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    // Passing this test also proves l_pApp non-null, which the creature lookup below relies on.
    if (l_pInternal == nullptr) {
        return;
    }
    const Vector& r_vPoint = grm::MenuPoint();
    // Walking is the default and stays so when there is no player creature to measure from.
    int32_t l_bRun = 0;
    if (const CQDCCreature* l_pCreature = l_pApp->GetPlayerCreature()) {
        const Vector& r_vAt = l_pCreature->GetPosition();
        const float l_fX = r_vPoint.x - r_vAt.x;
        const float l_fY = r_vPoint.y - r_vAt.y;
        const float l_fZ = r_vPoint.z - r_vAt.z;
        // Straight-line distance with height included: offsets of 3, 4 and 0 give 5. A distance of
        // exactly kRunDistance still walks.
        l_bRun = std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ) > kRunDistance ? 1 : 0;
    }
    // The distance alone sets the pace: not where the pointer rests, nor Shift.
    l_pInternal->WalkToPoint(r_vPoint.x, r_vPoint.y, r_vPoint.z, l_bRun, grm::kNoObject, 1, 1);
}

void CQDCTile::OnDMJump(int32_t /*a_nValue*/)
{
    CQDCMessage* l_pMessage = nullptr;
    uint32_t l_oidArea = grm::kNoObject;
    if (grm::JumpTarget(l_pMessage, l_oidArea)) {
        l_pMessage->SendDMJumpSelf(l_oidArea, grm::MenuPoint());
    }
}

// Sends nothing itself; the message leaves only after the prompt is answered with OK, by way of
// OnJumpAllPromptDone.
void CQDCTile::OnDMJumpAll(int32_t /*a_nValue*/)
{
    auto* l_pPrompt = new (std::nothrow) CPanelOkCancel();
    if (l_pPrompt == nullptr) {
        return;
    }
    // The callback is set before the prompt is shown, so an answer always finds it. It needs no
    // context, since the confirmed step is static and reads shared state.
    l_pPrompt->SetDoneCallback(&grm::OnJumpAllPromptDone, nullptr);
    l_pPrompt->ShowStrRef(CQDCGroundRadialMenu::kTextJumpAll, CQDCGroundRadialMenu::kTextJumpAllOk,
                          CQDCGroundRadialMenu::kTextJumpAllCancel);
}

void CQDCTile::OnDMJumpAllConfirmed(uint32_t a_nResult)
{
    // Any result other than OK, not just Cancel, drops the jump.
    if (a_nResult != CPanelOkCancel::kResultOk) {
        return;
    }
    CQDCMessage* l_pMessage = nullptr;
    uint32_t l_oidArea = grm::kNoObject;
    // Message object, module and area are looked up when the answer arrives, not when the prompt
    // opened, so a module gone in the meantime means nothing is sent.
    if (grm::JumpTarget(l_pMessage, l_oidArea)) {
        l_pMessage->SendDMJumpAllPlayers(l_oidArea, grm::MenuPoint());
    }
}

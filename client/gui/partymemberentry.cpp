/*
 * Builds and updates one party member's entry: portrait, health bar, state icon, direction arrow,
 * and the pin that marks the member on the map. UpdateDirection is the repeated step; it turns the
 * arrow and fills in the portrait and names once the member's creature is known to the client. The
 * creature is looked up by id on each use, never stored, so an entry can exist before its creature
 * arrives and outlast it. Clicks on the picture lead to the chat command or to the radial menu.
 */
#include "clientgui/partymemberentry.h"

#include <cmath>
#include <cstring>

#include "clientapp/qdclientapp.h"
#include "clientcontrol/qdradialpopup.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdccreature.h"
#include "lumarin/gob.h"

namespace partymemberentry_cpp {

constexpr float kDegreesPerRadian = 57.2957764f;
constexpr int32_t kPortraitSmall = 2;
constexpr int32_t kPortraitMedium = 3;
// Action types that StateAnimationFor turns into the state icon.
constexpr uint8_t kActionAttack = 2;
constexpr uint8_t kActionCombat = 14;
constexpr uint8_t kActionRest = 28;

}  // namespace partymemberentry_cpp

namespace pme = partymemberentry_cpp;

// The pin keeps a raw pointer back to the entry that owns it. The master id is stored so that
// GetMapPin can tell when the pin no longer fits.
CGuiMapPin::CGuiMapPin(CPartyMemberEntry* a_pEntry, uint32_t a_oidMaster) : m_pEntry(a_pEntry), m_oidMaster(a_oidMaster)
{
    SetClickCallback(this, &CGuiMapPin::OnClicked);
    m_nTooltipStrRef = -1;
}

CPartyMemberEntry::CPartyMemberEntry()
{
    // The entry's own model comes first, because the picture, the health bar, the arrow and the
    // state icon are attached to its nodes.
    LoadModel("PB_PNL_MEMBER");
    m_picture.LoadModel("PB_MBR_PIC");
    m_picture.AttachToNode(this, "PartyMember");
    m_picture.SetClickCallback(this, &CPartyMemberEntry::OnPictureClicked);
    m_picture.SetRightCallback(this, &CPartyMemberEntry::OnPictureRightClicked);
    m_picture.m_pEntry = this;
    m_picture.m_healthBar.LoadModel("CTL_PARTY_HEALTH");
    m_picture.m_healthBar.AttachToNode(this, "Health");
    m_picture.m_healthBar.SetPercentage(100.0f);
    m_directionArrow.LoadModel("PB_MBR_POS");
    m_directionArrow.AttachToNode(this, "Pos");
    m_stateIcon.LoadModel("PB_MBR_STATE");
    m_stateIcon.AttachToNode(this, "Properties");
}

// The name tag and the map pin go first, then the controls with the entry's own model.
CPartyMemberEntry::~CPartyMemberEntry()
{
    m_pNameTag.reset();
    m_pMapPin.reset();
}

// Copies portrait, id and names from the creature. The name tag is optional and is skipped when
// the entry has none. Setting m_bFilled at the end stops UpdateDirection from filling again.
void CPartyMemberEntry::FillFromCreature(CQDCCreature* a_pCreature)
{
    if (a_pCreature == nullptr) {
        return;
    }
    SetPortraitTexture(m_picture.m_pModel, a_pCreature->GetPortraitResRef(pme::kPortraitSmall));
    m_picture.m_oidObject = a_pCreature->m_idSelf;
    if (const CQDCCreatureStats* l_pStats = a_pCreature->GetStats()) {
        if (m_pNameTag != nullptr) {
            m_pNameTag->m_text.SetText(l_pStats->m_sFirstName);
        }
        m_picture.m_sFullName = l_pStats->GetFullName();
    }
    m_bFilled = 1;
}

const char* CPartyMemberEntry::StateAnimationFor(uint32_t a_nFlags, uint8_t a_nActionType)
{
    // Bit 0 marks a living member and outranks the action: flags 0 with action 2 give Dead, while
    // flags 1 with action 14 give Combat.
    if ((a_nFlags & 0x1) == 0) {
        return "Dead";
    }
    switch (a_nActionType) {
    case pme::kActionAttack:
    case pme::kActionCombat:
        return "Combat";
    case pme::kActionRest:
        return "Resting";
    default:
        return "default";
    }
}

void CPartyMemberEntry::SetStateAnimation(const char* a_pAnimation)
{
    // An unchanged name is ignored, so repeated updates do not restart the running animation.
    if (a_pAnimation == nullptr || std::strcmp(a_pAnimation, m_pStateAnimation) == 0) {
        return;
    }
    // The pointer itself is kept, not a copy, so the text has to outlive the entry. The literals
    // returned by StateAnimationFor do.
    m_pStateAnimation = a_pAnimation;
    if (m_stateIcon.m_pModel != nullptr) {
        m_stateIcon.m_pModel->PlayAnimation(a_pAnimation, 1.0f, 0, 0.0f);
    }
}

// Turns an offset into degrees, with 0 along positive y and positive values towards negative x:
// (0, 1) gives 0, (1, 0) gives -90, (-1, 0) gives 90 and (1, 1) gives 45 - 90 = -45.
float CPartyMemberEntry::DirectionAngle(float a_fDx, float a_fDy)
{
    // Handled apart, as the slope would divide by zero. An offset of (0, 0) falls on the -180
    // side.
    if (a_fDx == 0.0f) {
        return a_fDy > 0.0f ? 0.0f : -180.0f;
    }
    const float l_fTurn = std::atan(a_fDy / a_fDx) * pme::kDegreesPerRadian;
    // atan covers just half a circle, so the sign of x picks the half: results lie between 0 and
    // 180 for negative x, and between -180 and 0 for positive x.
    return a_fDx < 0.0f ? l_fTurn + 90.0f : l_fTurn - 90.0f;
}

void CPartyMemberEntry::UpdateDirection(float a_fHeading, uint32_t a_oidCurrentArea)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pMember = l_pApp != nullptr ? l_pApp->GetClientCreature(m_oidCreature) : nullptr;
    // The arrow has a meaning only while both are in the same area. The heading is subtracted to
    // make the angle relative to the view: a member at -90 with a heading of 30 gives -120.
    if (m_oidArea == a_oidCurrentArea) {
        CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
        if (l_pMember != nullptr && l_pPlayer != nullptr) {
            const Vector& r_member = l_pMember->GetPosition();
            const Vector& r_player = l_pPlayer->GetPosition();
            m_fArrowAngle = DirectionAngle(r_member.x - r_player.x, r_member.y - r_player.y) - a_fHeading;
            m_directionArrow.SetAngle(m_fArrowAngle);
        } else if (l_pMember == nullptr) {
            // With no creature for the member the offset counts as 0 degrees, which leaves just
            // the heading.
            m_fArrowAngle = 0.0f - a_fHeading;
            m_directionArrow.SetAngle(m_fArrowAngle);
        }
        if (m_bArrowUnknown != 0) {
            if (m_directionArrow.m_pModel != nullptr) {
                m_directionArrow.m_pModel->Update(10.0f);
            }
            m_bArrowUnknown = 0;
        }
    } else if (m_bArrowUnknown == 0) {
        // The flag makes the unknown animation start once on leaving the area, not on every
        // update; coming back to the same area resets it.
        m_bArrowUnknown = 1;
        if (m_directionArrow.m_pModel != nullptr) {
            m_directionArrow.m_pModel->PlayAnimation("angleunknown", 1.0f, 1, 0.0f);
        }
    }
    // The creature may turn up later than the entry, so the fill is tried here until it has
    // succeeded.
    if (m_bFilled == 0 && l_pMember != nullptr) {
        FillFromCreature(l_pMember);
    }
}

void CPartyMemberEntry::OnPictureClicked()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    // A GUI pointer that is not null implies an app, so l_pApp needs no test of its own here.
    if (l_pGui != nullptr && l_pGui->m_pMainChat != nullptr && l_pApp->GetGameObject(m_oidCreature) != nullptr) {
        l_pGui->InsertTeleportCommand(m_oidCreature);
    }
}

void CPartyMemberEntry::OnPictureRightClicked()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    CQDCCreature* l_pMember = l_pApp->GetClientCreature(m_oidCreature);
    const CQDCCreature* l_pPlayer = l_pApp->GetPlayerCreature();
    const bool l_bKnown = l_pMember != nullptr && l_pPlayer != nullptr;
    // Both creatures have to be known to open a menu, except for a dungeon master's client, which
    // gets one for members it cannot see.
    if (!l_bKnown && l_pApp->IsDungeonMasterClient() == 0) {
        return;
    }
    // The popup deletes itself with its menu.
    auto* l_pPopup = new CQDRadialPopup(m_oidCreature, m_oidMaster, static_cast<uint32_t>(m_nAssociateType),
                                        m_nActionType, m_oidActionTarget, m_nStateByte);
    // A portrait name held by the entry wins; the creature's own is the fallback, and an empty
    // name is used when there is neither.
    l_pPopup->m_cPortrait = !m_cPortraitBaseName.IsEmpty()
                                ? PortraitResRefForSize(m_cPortraitBaseName, pme::kPortraitMedium)
                                : (l_pMember != nullptr ? l_pMember->GetPortraitResRef(pme::kPortraitMedium) : CResRef());
    // The player's own associates get the associate menu. l_bKnown is tested first, since it
    // guarantees that l_pPlayer is not null.
    if (l_bKnown && m_oidMaster == l_pPlayer->m_idSelf && m_oidMaster != QD_OBJECT_INVALID) {
        l_pPopup->OpenAsAssociateMenu();
    } else {
        l_pPopup->OpenForPortrait(1);
    }
}

// The entry owns the pin and reuses it while the master stays the same. A change of master builds
// a new one, because the colour is chosen when the pin is made; the old pin is deleted then, and
// pointers to it become invalid.
CGuiMapPin* CPartyMemberEntry::GetMapPin()
{
    if (m_pMapPin != nullptr && m_pMapPin->m_oidMaster == m_oidMaster) {
        return m_pMapPin.get();
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const uint32_t l_oidPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : QD_OBJECT_INVALID;
    auto l_pPin = std::make_unique<CGuiMapPin>(this, m_oidMaster);
    // Green for members whose master is the player, red for others. The second test keeps an
    // invalid master id from matching when there is no player.
    l_pPin->LoadModel(m_oidMaster == l_oidPlayer && l_oidPlayer != QD_OBJECT_INVALID ? "CTL_MAP_PIN_GRN"
                                                                                      : "CTL_MAP_PIN_RED");
    // The map stamps the pin with its area when it places it.
    l_pPin->m_vPosition = GetMapPosition();
    m_pMapPin = std::move(l_pPin);
    return m_pMapPin.get();
}

Vector CPartyMemberEntry::GetMapPosition() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pMember = l_pApp != nullptr ? l_pApp->GetClientCreature(m_oidCreature) : nullptr;
    // A creature the server took away stays in the object array with its last position: only the
    // map position the server sent after that is current.
    if (l_pMember == nullptr || l_pMember->m_bDestroyed != 0) {
        return m_vMapPosition;
    }
    const Vector& r_vPosition = l_pMember->GetPosition();
    // The height is dropped, since the map is flat.
    return Vector{r_vPosition.x, r_vPosition.y, 0.0f};
}

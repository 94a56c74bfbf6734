#include "clientgui/panelpartybar.h"

#include <algorithm>
#include <memory>

#include "client/qdcplayer.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelquickbar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"

namespace panelpartybar_cpp {

struct ButtonSpec {
    const char* m_pModel;
    const char* m_pNode;
    int32_t m_nTooltip;
    uint16_t m_nFeedback;
};

// ORDER: the button indices of CPanelPartyBar::EButton.
constexpr ButtonSpec kButtons[CPanelPartyBar::kButtons] = {
    {"PB_BUT_MAP", "MapButton", 7036, 0},     {"PB_BUT_INV", "InvButton", 7035, 0},
    {"PB_BUT_JOUR", "JourButton", 7037, 0},   {"PB_BUT_CHAR", "CharButton", 7039, 0},
    {"PB_BUT_OPTS", "OptsButton", 7040, 0},   {"PB_BUT_SPELL", "SpellButton", 7038, 0},
    {"PB_BUT_REST", "RestButton", 8105, CPanelPartyBar::kFeedbackRestDisabled},
    {"PB_BUT_PVP", "PvpButton", 8106, 0},
};

constexpr int32_t kPortraitMedium = 3;
constexpr int32_t kPortraitSmall = 2;
constexpr int32_t kScrollBarShortening = 26;
constexpr int32_t kListTop = 185;
// The quick bar, the chat window and the third element of the bottom of the screen.
constexpr uint32_t kBottomFlags = 0x103;

CQDClientApp* App() { return GetQDClientApp(); }

}  // namespace panelpartybar_cpp

namespace ppb = panelpartybar_cpp;

CPanelPartyBar::CPanelPartyBar()
{
    LoadModel("PNL_PARTY_BAR");
    m_playerPortrait.LoadModel("PB_PORTRAIT");
    m_playerPortrait.AttachToNode(this, "Portrait");
    m_playerPortrait.m_healthBar.LoadModel("CTL_PLAYR_HEALTH");
    m_playerPortrait.m_healthBar.AttachToNode(this, "Health");
    m_playerPortrait.m_healthBar.SetPercentage(100.0f);
    for (int32_t i = 0; i < kButtons; ++i) {
        CGuiFeedbackButton& r_button = m_aButtons[i];
        r_button.LoadModel(ppb::kButtons[i].m_pModel);
        r_button.AttachToNode(this, ppb::kButtons[i].m_pNode);
        r_button.m_nTooltipStrRef = ppb::kButtons[i].m_nTooltip;
        r_button.m_nFeedbackMessage = ppb::kButtons[i].m_nFeedback;
    }
    m_aButtons[kButtonRest].SetClickCallback(this, &CPanelPartyBar::OnRestClicked);
    CQDClientApp* l_pApp = ppb::App();
    if (l_pApp == nullptr || !l_pApp->IsMultiplayer()) {
        m_aButtons[kButtonPvp].SetEnabled(0);
    }
    m_listBackdrop.LoadModel("PB_PARTYLIST");
    m_memberChain.SetParent(this, "PartyMembers", "NextLink");
    m_scrollBar.LoadModels("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_scrollBar.AttachToNode(this, "scrollmin");
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    m_scrollBar.SetPositionCallback(this, &CPanelPartyBar::OnScroll);
    m_scrollBar.SetRange(0);
    m_scrollBar.m_nStep = m_nRowHeight;
    m_scrollBar.SetVisibleCount(m_nVisibleRows * m_nRowHeight);
    m_scrollBar.DislodgeModel();
    m_leaderMark.LoadModel("CTL_PARTY_LEADER");
    // The bar draws in its viewport's layer, so that the member column is cut off where the
    // elements at the bottom of the screen begin.
    SetLayer(m_viewport.GetLayer());
}

CPanelPartyBar::~CPanelPartyBar()
{
    // The layer goes with the viewport, before the panel and its controls: nothing of the bar may
    // stay in its scene.
    if (m_pModel != nullptr && GetLayer() != nullptr && m_pModel->m_pScene == GetLayer()->m_pScene) {
        m_pModel->SetScene(nullptr);
    }
    SetLayer(nullptr);
    // The mark hangs on an entry's picture: it comes off before any entry goes.
    m_leaderMark.DislodgeModel();
    m_oidLeader = QD_OBJECT_INVALID;
    while (m_memberChain.GetCount() > 0) {
        DestroyEntryAt(m_memberChain.GetCount() - 1);
    }
}

// ---- Lookups ----

CPartyMemberEntry* CPanelPartyBar::GetMemberAt(int32_t a_nIndex) const
{
    return static_cast<CPartyMemberEntry*>(m_memberChain.GetAt(a_nIndex));
}

CPartyMemberEntry* CPanelPartyBar::Lookup(uint32_t a_oidCreature)
{
    if (a_oidCreature == m_oidCached && m_pCachedEntry != nullptr) {
        return m_pCachedEntry;
    }
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        CPartyMemberEntry* l_pEntry = GetMemberAt(i);
        if (l_pEntry->m_oidCreature == a_oidCreature) {
            m_pCachedEntry = l_pEntry;
            m_oidCached = a_oidCreature;
            return l_pEntry;
        }
    }
    ResetCache();
    return nullptr;
}

int32_t CPanelPartyBar::IsMember(uint32_t a_oidCreature)
{
    return Lookup(a_oidCreature) != nullptr ? 1 : 0;
}

CPartyMemberEntry* CPanelPartyBar::FindMember(uint32_t a_oidCreature)
{
    return Lookup(a_oidCreature);
}

int32_t CPanelPartyBar::GetMemberIndex(uint32_t a_oidCreature)
{
    CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature);
    return l_pEntry != nullptr ? m_memberChain.IndexOf(l_pEntry) : -1;
}

uint32_t CPanelPartyBar::GetMemberId(int32_t a_nIndex) const
{
    const CPartyMemberEntry* l_pEntry = GetMemberAt(a_nIndex);
    return l_pEntry != nullptr ? l_pEntry->m_oidCreature : QD_OBJECT_INVALID;
}

// ---- The member list ----

void CPanelPartyBar::AddPartyMember(uint32_t a_oidCreature, CQDCCreature* a_pCreature)
{
    ResetCache();
    if (a_oidCreature != QD_OBJECT_INVALID) {
        if (CPartyMemberEntry* l_pPresent = Lookup(a_oidCreature)) {
            l_pPresent->m_bDeleted = 0;
            ResetCache();
            return;
        }
    }
    auto l_pEntry = std::make_unique<CPartyMemberEntry>();
    l_pEntry->m_oidCreature = a_oidCreature;
    l_pEntry->m_pNameTag = std::make_unique<CGuiLabel>(1);
    CGuiLabel& r_tag = *l_pEntry->m_pNameTag;
    r_tag.LoadModel("PB_NAMETAG");
    r_tag.m_text.SetFont(GuiDialogFont());
    r_tag.m_text.SetSize(kNameTagSize);
    r_tag.m_text.SetColor(0.8f, 0.8f, 0.8f, 1.0f);
    if (m_bNamesShown != 0) {
        r_tag.AttachToParent(l_pEntry.get(), "Text");
    } else if (l_pEntry->m_pModel != nullptr) {
        l_pEntry->m_pModel->PlayAnimation("hidetext", 1.0f, 0, 0.0f);
    }
    l_pEntry->FillFromCreature(a_pCreature);
    CPartyMemberEntry* l_pAdded = l_pEntry.release();
    m_memberChain.InsertAt(l_pAdded, m_memberChain.GetCount());
    if (m_memberChain.IndexOf(l_pAdded) < 0) {
        delete l_pAdded;  // the list could not grow
        return;
    }
    if (a_pCreature != nullptr) {
        if (const CQDCCreatureStats* l_pStats = a_pCreature->GetStats()) {
            SetHitPoints(a_oidCreature, l_pStats->m_nCurrentHitPoints + l_pStats->m_nTemporaryHitPoints,
                         l_pStats->m_nMaxHitPoints);
        }
    }
    RefreshScrollWindow();
    UpdateScrollBar();
}

void CPanelPartyBar::MarkAllForDeletion()
{
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        GetMemberAt(i)->m_bDeleted = 1;
    }
}

void CPanelPartyBar::DestroyEntryAt(int32_t a_nIndex)
{
    CPartyMemberEntry* l_pEntry = GetMemberAt(a_nIndex);
    if (l_pEntry == nullptr) {
        return;
    }
    if (l_pEntry->m_oidCreature == m_oidLeader && m_oidLeader != QD_OBJECT_INVALID &&
        m_leaderMark.m_pParent == &l_pEntry->m_picture) {
        // The mark would be left on a model that is about to go.
        m_leaderMark.DislodgeModel();
        m_leaderMark.m_pParent = nullptr;
        m_oidLeader = QD_OBJECT_INVALID;
    }
    m_memberChain.RemoveAt(a_nIndex);
    delete l_pEntry;
}

void CPanelPartyBar::RemoveDeleted()
{
    ResetCache();
    for (int32_t i = m_memberChain.GetCount() - 1; i >= 0; --i) {
        const CPartyMemberEntry* l_pEntry = GetMemberAt(i);
        if (l_pEntry->m_bDeleted != 0) {
            DestroyEntryAt(i);
        }
    }
    UpdateScrollBar();
    RefreshScrollWindow();
}

void CPanelPartyBar::RemoveMember(uint32_t a_oidCreature)
{
    ResetCache();
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        if (GetMemberAt(i)->m_oidCreature == a_oidCreature) {
            DestroyEntryAt(i);
            break;
        }
    }
    UpdateScrollBar();
    RefreshScrollWindow();
    CQDClientApp* l_pApp = ppb::App();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pApp != nullptr && l_pApp->GetPlayerCreature() != nullptr && l_pGui != nullptr &&
        l_pGui->m_pQuickBar != nullptr) {
        l_pGui->m_pQuickBar->RemoveAssociateActions(a_oidCreature, 1);
    }
}

void CPanelPartyBar::DungeonMasterAddEveryone()
{
    CQDClientApp* l_pApp = ppb::App();
    if (l_pApp == nullptr || l_pApp->IsDungeonMasterClient() == 0 || l_pApp->GetInternal() == nullptr) {
        return;
    }
    MarkAllForDeletion();
    const uint32_t l_oidOwn = l_pApp->GetPlayerCreatureId();
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : l_pApp->GetInternal()->m_aPlayerList) {
        const uint32_t l_oid = r_pPlayer->m_nCreatureId;
        if (l_oid == QD_OBJECT_INVALID || l_oid == l_oidOwn) {
            continue;
        }
        CQDCCreature* l_pCreature = l_pApp->GetClientCreature(l_oid);
        if (CPartyMemberEntry* l_pEntry = Lookup(l_oid)) {
            l_pEntry->m_bDeleted = 0;
            SetPortrait(l_oid, r_pPlayer->m_cPortrait);
            if (l_pCreature != nullptr && l_pCreature->GetStats() != nullptr) {
                SetNames(l_oid, l_pCreature->GetStats()->m_sFirstName, l_pCreature->GetStats()->m_sLastName);
            } else {
                SetNames(l_oid, r_pPlayer->m_sCharacterName, CTavString());
            }
        } else {
            AddPartyMember(l_oid, l_pCreature);
        }
    }
    RemoveDeleted();
    RefreshScrollWindow();
}

void CPanelPartyBar::SetPlayerCreature(CQDCCreature* a_pCreature)
{
    if (a_pCreature == nullptr) {
        return;
    }
    m_oidPlayer = a_pCreature->m_idSelf;
    SetPortraitTexture(m_playerPortrait.m_pModel, a_pCreature->GetPortraitResRef(ppb::kPortraitMedium));
    m_playerPortrait.SetRightCallback(this, &CPanelPartyBar::OnPlayerPortraitRightClicked);
    m_playerPortrait.m_oidObject = m_oidPlayer;
    if (a_pCreature->GetStats() != nullptr) {
        m_playerPortrait.m_sFullName = a_pCreature->GetStats()->GetFullName();
    }
}

void CPanelPartyBar::OnPlayerPortraitRightClicked()
{
    CQDClientApp* l_pApp = ppb::App();
    if (CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetClientCreature(m_oidPlayer) : nullptr) {
        l_pCreature->OpenRadialMenu();
    }
}

void CPanelPartyBar::SetNameFont(const CTavString& a_sFontName)
{
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        if (CGuiLabel* l_pTag = GetMemberAt(i)->m_pNameTag.get()) {
            l_pTag->m_text.SetFont(a_sFontName.CStr());
        }
    }
}

int32_t CPanelPartyBar::ShowNames()
{
    if (m_bNamesShown != 0) {
        return m_bNamesShown;
    }
    m_bNamesShown = 1;
    m_nRowLayout = 1;
    m_nRowHeight = kRowHeight;
    m_scrollBar.m_nStep = m_nRowHeight;
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        CPartyMemberEntry* l_pEntry = GetMemberAt(i);
        if (l_pEntry->m_pNameTag != nullptr) {
            l_pEntry->m_pNameTag->AttachToParent(l_pEntry, "Text");
        }
        if (l_pEntry->m_pModel != nullptr) {
            l_pEntry->m_pModel->PlayAnimation("showtext", 1.0f, 0, 0.0f);
        }
    }
    Reposition();
    return m_bNamesShown;
}

int32_t CPanelPartyBar::HideNames()
{
    if (m_bNamesShown == 0) {
        return 0;
    }
    m_bNamesShown = 0;
    m_nRowLayout = 1;
    m_nRowHeight = kRowHeightWithoutNames;
    m_scrollBar.m_nStep = m_nRowHeight;
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        CPartyMemberEntry* l_pEntry = GetMemberAt(i);
        if (l_pEntry->m_pNameTag != nullptr) {
            l_pEntry->m_pNameTag->DislodgeModel();
        }
        if (l_pEntry->m_pModel != nullptr) {
            l_pEntry->m_pModel->PlayAnimation("hidetext", 1.0f, 0, 0.0f);
        }
    }
    Reposition();
    return m_bNamesShown;
}

// ---- Associates ----

bool CPanelPartyBar::MatchesAssociate(int32_t a_nIndex, uint16_t a_nType, uint32_t a_oidMaster) const
{
    CQDClientApp* l_pApp = ppb::App();
    const CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetClientCreature(GetMemberId(a_nIndex)) : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_nAssociateType == a_nType &&
           (a_oidMaster == QD_OBJECT_INVALID || l_pCreature->m_oidMaster == a_oidMaster);
}

int32_t CPanelPartyBar::CountAssociates(uint16_t a_nType, uint32_t a_oidMaster)
{
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        l_nCount += MatchesAssociate(i, a_nType, a_oidMaster) ? 1 : 0;
    }
    return l_nCount;
}

uint32_t CPanelPartyBar::GetFirstAssociate(uint16_t a_nType, uint32_t a_oidMaster)
{
    m_nAssociateCounter = 0;
    return GetNextAssociate(a_nType, a_oidMaster);
}

uint32_t CPanelPartyBar::GetNextAssociate(uint16_t a_nType, uint32_t a_oidMaster)
{
    int32_t l_nRank = 0;
    for (int32_t i = 0; i < m_memberChain.GetCount(); ++i) {
        if (!MatchesAssociate(i, a_nType, a_oidMaster)) {
            continue;
        }
        if (l_nRank == m_nAssociateCounter) {
            ++m_nAssociateCounter;
            return GetMemberId(i);
        }
        ++l_nRank;
    }
    return QD_OBJECT_INVALID;
}

int32_t CPanelPartyBar::GetRemainingAssociates(uint16_t a_nType, uint32_t a_oidMaster)
{
    return CountAssociates(a_nType, a_oidMaster) - m_nAssociateCounter;
}

// ---- Per-member values ----

int32_t CPanelPartyBar::SetMemberState(uint32_t a_oidCreature, uint32_t a_nFlags, uint32_t a_nActionType,
                                       uint16_t /*a_nWord*/, uint32_t a_oidActionTarget, uint8_t a_nStateByte)
{
    CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature);
    if (l_pEntry == nullptr) {
        return 0;
    }
    const auto l_nAction = static_cast<uint8_t>(a_nActionType & 0xFF);
    l_pEntry->SetStateAnimation(CPartyMemberEntry::StateAnimationFor(a_nFlags, l_nAction));
    l_pEntry->m_nActionType = l_nAction;
    l_pEntry->m_oidActionTarget = a_oidActionTarget;
    l_pEntry->m_nStateByte = a_nStateByte;
    return 1;
}

int32_t CPanelPartyBar::SetMemberMaster(uint32_t a_oidCreature, uint32_t a_oidMaster, int32_t a_nAssociateType)
{
    CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature);
    if (l_pEntry == nullptr) {
        return 0;
    }
    l_pEntry->m_oidMaster = a_oidMaster;
    l_pEntry->m_nAssociateType = a_nAssociateType;
    return 1;
}

int32_t CPanelPartyBar::SetHitPoints(uint32_t a_oidCreature, int32_t a_nCurrent, int32_t a_nMaximum)
{
    const int32_t l_nMaximum = a_nMaximum > 0 ? a_nMaximum : 1;
    const float l_fPercent = static_cast<float>(a_nCurrent) / static_cast<float>(l_nMaximum) * 100.0f;
    int32_t l_nResult = 0;
    if (a_oidCreature == m_oidPlayer && m_oidPlayer != QD_OBJECT_INVALID) {
        m_playerPortrait.m_healthBar.SetPercentage(l_fPercent);
        m_playerPortrait.m_nCurrentHitPoints = a_nCurrent;
        m_playerPortrait.m_nMaxHitPoints = l_nMaximum;
        l_nResult = 1;
    }
    if (CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature)) {
        l_pEntry->m_picture.m_healthBar.SetPercentage(l_fPercent);
        l_pEntry->m_picture.m_nCurrentHitPoints = a_nCurrent;
        l_pEntry->m_picture.m_nMaxHitPoints = l_nMaximum;
        l_nResult = 1;
    }
    return l_nResult;
}

void CPanelPartyBar::SetPlayerHitPoints(int32_t a_nCurrent, int32_t a_nMaximum)
{
    const int32_t l_nMaximum = a_nMaximum > 0 ? a_nMaximum : 1;
    m_playerPortrait.m_healthBar.SetPercentage(static_cast<float>(a_nCurrent) / static_cast<float>(l_nMaximum) *
                                               100.0f);
    m_playerPortrait.m_nCurrentHitPoints = a_nCurrent;
    m_playerPortrait.m_nMaxHitPoints = l_nMaximum;
}

void CPanelPartyBar::SetPlayerPortrait(const CResRef& a_cPortrait)
{
    m_playerPortrait.ShowPortrait(a_cPortrait, ppb::kPortraitMedium);
}

int32_t CPanelPartyBar::SetPortrait(uint32_t a_oidCreature, const CResRef& a_cBaseName)
{
    if (a_oidCreature == m_oidPlayer && m_oidPlayer != QD_OBJECT_INVALID) {
        m_playerPortrait.ShowPortrait(a_cBaseName, ppb::kPortraitMedium);
        m_playerPortrait.m_oidObject = a_oidCreature;
        return 1;
    }
    CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature);
    if (l_pEntry == nullptr) {
        return 0;
    }
    l_pEntry->m_cPortraitBaseName = a_cBaseName;
    l_pEntry->m_picture.ShowPortrait(a_cBaseName, ppb::kPortraitSmall);
    l_pEntry->m_picture.m_oidObject = a_oidCreature;
    return 1;
}

int32_t CPanelPartyBar::SetNames(uint32_t a_oidCreature, const CTavString& a_sFirstName, const CTavString& a_sLastName)
{
    CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature);
    if (l_pEntry == nullptr) {
        return 0;
    }
    CGuiLabel* l_pTag = l_pEntry->m_pNameTag.get();
    if (!a_sFirstName.IsEmpty()) {
        l_pEntry->m_picture.m_sFullName =
            a_sLastName.IsEmpty() ? a_sFirstName : a_sFirstName + CTavString(" ") + a_sLastName;
        if (l_pTag != nullptr) {
            l_pTag->m_text.SetText(a_sFirstName);
        }
    } else if (!a_sLastName.IsEmpty()) {
        l_pEntry->m_picture.m_sFullName = a_sLastName;
        if (l_pTag != nullptr) {
            l_pTag->m_text.SetText(a_sLastName);
        }
    } else {
        l_pEntry->m_picture.m_sFullName = CTavString();
    }
    return 1;
}

int32_t CPanelPartyBar::SetMemberArea(uint32_t a_oidCreature, uint32_t a_oidArea)
{
    CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature);
    if (l_pEntry == nullptr) {
        return 0;
    }
    l_pEntry->m_oidArea = a_oidArea;
    return 1;
}

int32_t CPanelPartyBar::SetMemberMapPosition(uint32_t a_oidCreature, float a_fX, float a_fY, float a_fZ)
{
    CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature);
    if (l_pEntry == nullptr) {
        return 0;
    }
    l_pEntry->m_vMapPosition = Vector{a_fX, a_fY, a_fZ};
    if (l_pEntry->m_pMapPin != nullptr) {
        l_pEntry->m_pMapPin->m_vPosition = l_pEntry->m_vMapPosition;
    }
    CQDClientApp* l_pApp = ppb::App();
    if (CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
        l_pGui->m_nRefreshFlags |= 0x4;
    }
    return 1;
}

int32_t CPanelPartyBar::SetLeader(uint32_t a_oidCreature, int32_t a_bIsLeader, int32_t a_bMemberOnly)
{
    if (a_oidCreature == m_oidLeader && m_oidLeader != QD_OBJECT_INVALID && (a_bIsLeader == 0 || a_bMemberOnly != 0)) {
        m_leaderMark.DislodgeModel();
        m_leaderMark.m_pParent = nullptr;
        m_oidLeader = QD_OBJECT_INVALID;
    }
    if (a_bIsLeader == 0 || (a_oidCreature == m_oidLeader && m_oidLeader != QD_OBJECT_INVALID)) {
        return 0;
    }
    CGuiObject* l_pTarget = nullptr;
    if (a_oidCreature == m_oidPlayer && m_oidPlayer != QD_OBJECT_INVALID && a_bMemberOnly == 0) {
        l_pTarget = &m_playerPortrait;
    } else if (CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature)) {
        l_pTarget = &l_pEntry->m_picture;
    }
    if (l_pTarget == nullptr) {
        return 0;
    }
    m_leaderMark.AttachToNode(l_pTarget, "root");
    m_leaderMark.m_pParent = l_pTarget;
    m_oidLeader = a_oidCreature;
    return 1;
}

void CPanelPartyBar::SetPortraitPoisonDisease(CGuiPortraitButton& r_portrait)
{
    r_portrait.PoseHealthBar();
}

void CPanelPartyBar::SetPoisoned(uint32_t a_oidCreature, int32_t a_bPoisoned)
{
    if (a_oidCreature == m_oidPlayer && m_oidPlayer != QD_OBJECT_INVALID) {
        SetPlayerPoisoned(a_bPoisoned);
    } else if (CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature)) {
        l_pEntry->m_picture.m_bPoisoned = a_bPoisoned != 0 ? 1 : 0;
        SetPortraitPoisonDisease(l_pEntry->m_picture);
    }
}

void CPanelPartyBar::SetDiseased(uint32_t a_oidCreature, int32_t a_bDiseased)
{
    if (a_oidCreature == m_oidPlayer && m_oidPlayer != QD_OBJECT_INVALID) {
        SetPlayerDiseased(a_bDiseased);
    } else if (CPartyMemberEntry* l_pEntry = Lookup(a_oidCreature)) {
        l_pEntry->m_picture.m_bDiseased = a_bDiseased != 0 ? 1 : 0;
        SetPortraitPoisonDisease(l_pEntry->m_picture);
    }
}

void CPanelPartyBar::SetPlayerPoisoned(int32_t a_bPoisoned)
{
    m_playerPortrait.m_bPoisoned = a_bPoisoned != 0 ? 1 : 0;
    SetPortraitPoisonDisease(m_playerPortrait);
}

void CPanelPartyBar::SetPlayerDiseased(int32_t a_bDiseased)
{
    m_playerPortrait.m_bDiseased = a_bDiseased != 0 ? 1 : 0;
    SetPortraitPoisonDisease(m_playerPortrait);
}

// ---- Buttons and rest ----

void CPanelPartyBar::SetButtonEncouraged(uint8_t a_nButton, int32_t a_bEncouraged)
{
    if (a_nButton < kButtons) {
        m_aButtons[a_nButton].SetEncouraged(a_bEncouraged != 0 ? 1 : 0);
    }
}

void CPanelPartyBar::PressButton(uint8_t a_nButton)
{
    if (a_nButton < kButtons && m_aButtons[a_nButton].m_click.IsSet()) {
        m_aButtons[a_nButton].m_click();
    }
}

void CPanelPartyBar::OnRestClicked()
{
    CQDClientApp* l_pApp = ppb::App();
    if (l_pApp == nullptr) {
        return;
    }
    CQDCModule* l_pModule = l_pApp->GetModule();
    const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea != nullptr && l_pArea->m_bNoRest != 0) {
        l_pApp->AddFeedbackMessage(kFeedbackNoRestArea);
        return;
    }
    const CQDCCreature* l_pPlayer = l_pApp->GetPlayerCreature();
    if (l_pPlayer != nullptr && l_pPlayer->m_bCombatMode != 0) {
        l_pApp->AddFeedbackMessage(kFeedbackInCombat);
        return;
    }
    CGuiFeedbackButton& r_rest = m_aButtons[kButtonRest];
    if (r_rest.m_bEncouraged != 0) {
        r_rest.SetEncouraged(0);
    }
    if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
        l_pMessage->SendRest();
    }
}

// ---- Frame, scrolling and layout ----

int32_t CPanelPartyBar::Update(float /*a_fSeconds*/)
{
    CQDClientApp* l_pApp = ppb::App();
    if (l_pApp == nullptr) {
        return 0;
    }
    CQDCModule* l_pModule = l_pApp->GetModule();
    const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (const CQDCCreature* l_pPlayer = l_pApp->GetPlayerCreature()) {
        CGuiFeedbackButton& r_rest = m_aButtons[kButtonRest];
        const int32_t l_bEnable = (l_pArea != nullptr && l_pArea->m_bNoRest != 0) ? 0
                                  : (l_pPlayer->m_bCombatMode == 0 ? 1 : 0);
        if (r_rest.IsEnabled() != l_bEnable) {
            r_rest.SetEnabled(l_bEnable);
        }
    }
    if (l_pModule != nullptr) {
        const float l_fHeading = l_pModule->GetCamera()->GetYaw();
        const uint32_t l_oidArea = l_pArea != nullptr ? l_pArea->m_idSelf : QD_OBJECT_INVALID;
        const int32_t l_nCount = m_memberChain.GetCount();
        const int32_t l_nFirst = m_memberChain.m_nFirst < l_nCount ? m_memberChain.m_nFirst : 0;
        const int32_t l_nLast = std::min(m_memberChain.m_nLast < 0 ? l_nCount - 1 : m_memberChain.m_nLast,
                                         l_nCount - 1);
        for (int32_t i = std::max(l_nFirst, 0); i <= l_nLast; ++i) {
            GetMemberAt(i)->UpdateDirection(l_fHeading, l_oidArea);
        }
    }
    return 0;
}

int CPanelPartyBar::OnMouseWheel(int32_t a_nDelta)
{
    return ScrollByWheel(&m_scrollBar, a_nDelta);
}

void CPanelPartyBar::OnScroll(int32_t a_nPosition)
{
    m_scrollBar.SetPosition(a_nPosition, 0);
    RefreshScrollWindow();
}

void CPanelPartyBar::RefreshScrollWindow()
{
    const int32_t l_nCount = m_memberChain.GetCount();
    const int32_t l_nOldFirst = m_memberChain.m_nFirst < l_nCount ? m_memberChain.m_nFirst : 0;
    const int32_t l_nOldLast = m_memberChain.m_nLast < l_nCount ? m_memberChain.m_nLast : l_nCount - 1;
    const int32_t l_nPosition = std::max(m_scrollBar.m_nPosition, 0);
    const auto l_nNewFirst = static_cast<int32_t>(static_cast<uint32_t>(l_nPosition) /
                                                  static_cast<uint32_t>(std::max(m_nRowHeight, 1)));
    const int32_t l_nRows = m_nVisibleRows + 2;
    m_memberChain.SetFirst(l_nNewFirst);
    m_memberChain.SetLast(std::max(l_nNewFirst + l_nRows - 1, -1));
    const float l_fOffset = static_cast<float>(l_nPosition - l_nNewFirst * m_nRowHeight) * 0.01f;
    m_memberChain.PlaceAttachNode(Vector{0.0f, l_fOffset, 0.0f});
    Update(0.0f);
    // Entries that came into view show their final poses at once.
    const int32_t l_nFirst = m_memberChain.m_nFirst;
    const int32_t l_nLast = std::min(m_memberChain.m_nLast, l_nCount - 1);
    for (int32_t i = 0; i < l_nCount; ++i) {
        const bool l_bNew = (i >= l_nFirst && i < l_nOldFirst) || (i > l_nOldLast && i <= l_nLast);
        CPartyMemberEntry* l_pEntry = GetMemberAt(i);
        if (!l_bNew) {
            continue;
        }
        if (l_pEntry->m_directionArrow.m_pModel != nullptr) {
            l_pEntry->m_directionArrow.m_pModel->Update(1000.0f);
        }
        if (l_pEntry->m_picture.m_healthBar.m_pModel != nullptr) {
            l_pEntry->m_picture.m_healthBar.m_pModel->Update(1000.0f);
        }
    }
}

void CPanelPartyBar::UpdateScrollBar()
{
    const int32_t l_nCount = m_memberChain.GetCount();
    if (l_nCount == 0) {
        if (m_bScrollBarShown != 0) {
            m_scrollBar.DislodgeModel();
            m_scrollBar.SetPosition(0, 1);
            m_bScrollBarShown = 0;
        }
        return;
    }
    if (m_bScrollBarShown == 0) {
        m_scrollBar.AttachToNode(this, "scrollmin");
        m_bScrollBarShown = 1;
    }
    if (l_nCount > m_nVisibleRows) {
        m_scrollBar.FitToNode(m_pModel, "scrollmax");
        m_fScrollBarLength = -1.0f;
    } else {
        m_fScrollBarLength = static_cast<float>(l_nCount * m_nRowHeight - ppb::kScrollBarShortening);
        m_scrollBar.SetLength(m_fScrollBarLength);
    }
    m_scrollBar.SetRange(l_nCount * m_nRowHeight * m_nRowLayout - m_nListHeight + 1);
    m_scrollBar.RefreshThumb();
}

void CPanelPartyBar::Reposition()
{
    CGuiMan* l_pGui = GetGuiMan();
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
    const int32_t l_nHeight = l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600;
    CQDClientApp* l_pApp = ppb::App();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    const float l_fBottom = l_pHud != nullptr ? l_pHud->GetBottomOffset(ppb::kBottomFlags) : 0.0f;
    const auto l_nMargin = static_cast<int32_t>(l_fBottom * 100.0f + 0.5f);
    if (m_bScrollBarShown == 0) {
        m_scrollBar.AttachToNode(this, "scrollmin");
    }
    MoveToScreen(l_nWidth - 80, l_nHeight - l_nMargin, -1.0f);
    if (m_scrollBar.m_pModel != nullptr) {
        m_scrollBar.m_pModel->Update(0.0f);
    }
    m_nListHeight = l_nHeight - l_nMargin - ppb::kListTop;
    m_nVisibleRows = std::max(m_nListHeight, 0) / (m_bNamesShown != 0 ? m_nRowHeight : kRowHeightWithoutNames);
    m_scrollBar.SetVisibleCount(m_nVisibleRows * m_nRowHeight);
    SetAnimationFraction("size", static_cast<float>(m_nListHeight) / 30.0f);
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    UpdateScrollBar();
    if (m_bScrollBarShown == 0) {
        m_scrollBar.DislodgeModel();
    }
    m_viewport.SetViewportRect(0, l_nMargin, l_nWidth, l_nHeight - l_nMargin);
    // The layer's camera looks at the same place of the GUI as the screen's: a viewport that
    // starts margin pixels up starts that far up in the GUI too.
    if (Camera* l_pCamera = m_viewport.GetCamera()) {
        const Vector l_vAt = l_pCamera->GetPosition();
        l_pCamera->SetPosition(0.0f, static_cast<float>(l_nMargin) * 0.01f, l_vAt.z);
    }
    RefreshScrollWindow();
}

#include "clientgui/panelexamine.h"

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelexamine {

constexpr uint32_t kReactionStrRefs[] = {6424, 6425, 6423};
constexpr uint8_t kUnknownReaction = 255;

CQDClientApp* App()
{
    return GetQDClientApp();
}

const C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable)
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
}

CTavString StrRefText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

// The talk-table text named by a table cell; empty when the table, the row or the cell is missing.
CTavString CellText(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nStrRef = 0;
    if (a_pTable == nullptr || a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), l_nStrRef) == 0) {
        return CTavString();
    }
    return StrRefText(static_cast<uint32_t>(l_nStrRef));
}

// The health band of current over maximum hit points, as the server sends it.
uint8_t HealthState(int32_t a_nCurrent, int32_t a_nMaximum)
{
    if (a_nMaximum <= 0) {
        return a_nCurrent > 0 ? 0 : 5;
    }
    const int64_t l_nShare = static_cast<int64_t>(a_nCurrent) * 100;
    if (l_nShare >= 95LL * a_nMaximum) {
        return 0;
    }
    if (l_nShare >= 75LL * a_nMaximum) {
        return 1;
    }
    if (l_nShare >= 50LL * a_nMaximum) {
        return 2;
    }
    if (l_nShare >= 25LL * a_nMaximum) {
        return 3;
    }
    return a_nCurrent > 0 ? 4 : 5;
}

}  // namespace panelexamine

CPanelExamine::~CPanelExamine()
{
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->RemoveTopPanel(this);
    }
}

void CPanelExamine::OpenOnTop()
{
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->RemoveTopPanel(this);
        CPanel::OpenOnTop();
    } else {
        Open();
    }
}

void CPanelExamine::CloseOnTop(uint32_t a_nResult)
{
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->RemoveTopPanel(this);
    }
    if (IsOpen()) {
        Close(a_nResult);
    }
}

int CPanelExamine::Cancel()
{
    CloseOnTop(0);
    return 1;
}

void CPanelExamine::SetObject(uint32_t a_oidObject, int32_t a_nMode)
{
    m_oidObject = a_oidObject;
    m_nMode = a_nMode;
    CQDClientApp* l_pApp = panelexamine::App();
    CQDGameObject* l_pGame = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    CQDCObject* l_pObject = l_pGame != nullptr ? l_pGame->AsClientObject() : nullptr;
    if (l_pObject == nullptr) {
        return;
    }
    if (a_nMode == kModeDoor) {
        m_sTitle = l_pObject->m_sName;
        l_pObject->GetPortrait(m_cPortrait);
    } else if (a_nMode == kModeModel) {
        m_cModel = l_pObject->GetAnimBase() != nullptr ? l_pObject->GetAnimBase()->m_cModel : CResRef();
    }
}

void CPanelExamine::SetPlaceable(uint32_t a_oidPlaceable)
{
    m_oidObject = a_oidPlaceable;
    m_nMode = kModeObject;
    CQDClientApp* l_pApp = panelexamine::App();
    CQDCPlaceable* l_pPlaceable = l_pApp != nullptr ? l_pApp->GetClientPlaceable(a_oidPlaceable) : nullptr;
    if (l_pPlaceable != nullptr) {
        m_sTitle = l_pPlaceable->m_sName;
        l_pPlaceable->GetPortrait(m_cPortrait);
    }
}

void CPanelExamine::SetHeader(const CTavString& a_sName, const CResRef& a_cPortrait, uint8_t a_nHealthState,
                              uint8_t a_nReaction, float a_fChallengeRating)
{
    using namespace panelexamine;
    m_bHeaderShown = 1;
    m_sHeaderName = a_sName;
    m_cHeaderPortrait = a_cPortrait;
    m_nHealthState = a_nHealthState;
    m_sHealthText = CellText(Table(&CQDTwoDimArrays::m_pDamageLevels), a_nHealthState, "STRING_REF");
    m_sReactionText = a_nReaction < 3 ? StrRefText(kReactionStrRefs[a_nReaction]) : CTavString("Reaction: Unknown");
    m_fChallengeRating = a_fChallengeRating;
}

void CPanelExamine::BuildClientHeader()
{
    using namespace panelexamine;
    CQDClientApp* l_pApp = App();
    CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetClientCreature(m_oidObject) : nullptr;
    if (l_pCreature == nullptr) {
        return;
    }
    CResRef l_cPortrait;
    l_pCreature->GetPortrait(l_cPortrait);
    uint8_t l_nHealth = 5;
    if (l_pCreature->m_pStats != nullptr) {
        l_nHealth = HealthState(l_pCreature->m_pStats->m_nCurrentHitPoints, l_pCreature->m_pStats->m_nMaxHitPoints);
    }
    // The client keeps no reaction or challenge rating of its own for a creature.
    SetHeader(l_pApp->GetObjectName(m_oidObject), l_cPortrait, l_nHealth, kUnknownReaction, kNoChallengeRating);
}

void CPanelExamine::SetEffectIcons(const std::vector<uint8_t>& a_aIcons)
{
    using namespace panelexamine;
    m_aEffectIcons.clear();
    CQDClientApp* l_pApp = App();
    if (l_pApp == nullptr || l_pApp->GetPlayerCreature() == nullptr) {
        return;
    }
    const C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pEffectIcons);
    for (uint8_t l_nIcon : a_aIcons) {
        CEffectIcon l_icon{l_nIcon, CResRef(), CellText(l_pTable, l_nIcon, "StrRef")};
        CTavString l_sImage;
        if (l_pTable != nullptr && l_pTable->GetCTavStringEntry(l_nIcon, CTavString("Icon"), l_sImage) != 0) {
            l_icon.m_cImage = CResRef(l_sImage.CStr());
        }
        m_aEffectIcons.push_back(l_icon);
    }
}

void CPanelExamineItem::SetItem(uint32_t a_oidItem)
{
    m_oidItem = a_oidItem;
    CQDClientApp* l_pApp = panelexamine::App();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(a_oidItem) : nullptr;
    m_cIcon = CResRef();
    if (l_pItem != nullptr && l_pItem->GetIcon() != nullptr) {
        m_cIcon = l_pItem->GetIcon()->m_acTextures[0];
    }
}

void CPanelExamineItem::SetDetails(const CTavString& a_sName, int32_t a_nValueA, int32_t a_nValueB, int64_t a_nValueC,
                                   uint8_t a_nByte, uint16_t a_nPropertyCount, uint32_t a_oidSecond)
{
    m_sName = a_sName;
    m_nValueA = a_nValueA;
    m_nValueB = a_nValueB;
    m_nValueC = a_nValueC;
    m_nByte = a_nByte;
    m_nPropertyCount = a_nPropertyCount;
    m_oidSecond = a_oidSecond;
    CQDClientApp* l_pApp = panelexamine::App();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(m_oidItem) : nullptr;
    const int32_t l_bIdentified = l_pItem != nullptr ? l_pItem->m_bIdentified : 0;
    m_bValueAShown = l_bIdentified != 0 && a_nValueA >= 1 ? 1 : 0;
    m_bByteShown = l_bIdentified != 0 && a_nByte >= 1 ? 1 : 0;
    // The weight comes from the server: its most negative value has no 32-bit negation.
    const int64_t l_nTenths = a_nValueB < 0 ? -static_cast<int64_t>(a_nValueB) : a_nValueB;
    m_sWeight.Format("%s%lld.%01lld", a_nValueB < 0 ? "-" : "", static_cast<long long>(l_nTenths / 10),
                     static_cast<long long>(l_nTenths % 10));
}

void CPanelExamineItem::AddPropertyLine(uint16_t a_nProperty, uint16_t a_nSubtype, uint16_t a_nCostValue,
                                        uint8_t a_nParameter, int32_t a_bMarked)
{
    if (m_aProperties.size() < kMaxPropertyLines) {
        m_aProperties.push_back({a_nProperty, a_nSubtype, a_nCostValue, a_nParameter, a_bMarked});
    }
}

CPanelExamine* OpenExaminePanel(CQDGuiInGame* a_pGui, int32_t a_bItem)
{
    if (a_pGui == nullptr) {
        return nullptr;
    }
    CPanelExamine* l_pOpen = a_pGui->m_pExaminePanel.get();
    if (l_pOpen != nullptr && l_pOpen->IsOpen()) {
        CPanelExamine* l_pKind =
            a_bItem != 0 ? static_cast<CPanelExamine*>(l_pOpen->AsItemExaminePanel()) : l_pOpen->AsExaminePanel();
        if (l_pKind != nullptr) {
            return l_pKind;
        }
        // The new panel covers the open one, which closes as it would when covered.
        l_pOpen->CloseOnTop(0);
    }
    CGuiMan* l_pGuiMan = GetClientProgram().m_pGuiMan.get();
    std::unique_ptr<CPanelExamine> l_pPanel;
    if (a_bItem != 0) {
        l_pPanel = std::make_unique<CPanelExamineItem>(l_pGuiMan);
    } else {
        l_pPanel = std::make_unique<CPanelExamine>(l_pGuiMan);
    }
    a_pGui->m_pExaminePanel = std::move(l_pPanel);
    a_pGui->m_pExaminePanel->OpenOnTop();
    return a_pGui->m_pExaminePanel.get();
}

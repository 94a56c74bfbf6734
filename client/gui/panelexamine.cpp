#include "clientgui/panelexamine.h"

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdcstore.h"
#include "client/qdccreaturestats.h"
#include "clienthud/portraits.h"
#include "clienthud/qdctlktable.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdbaseitem.h"

#include <string>
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelexamine {

constexpr uint32_t kReactionStrRefs[] = {6424, 6425, 6423};
constexpr uint8_t kUnknownReaction = 255;
// An effect line is at least this many pixels high, for its icon.
constexpr float kEffectLineHeight = 18.0f;
constexpr const char* kEffectIconModel = "CTL_EXAMIN_EFECT";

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

// ---- gendered texts ----
// The text in the form for the gender of the talk table's subject, its tokens replaced (custom
// token 0 carries the price): the feminine file for a female subject creature, the masculine one
// for any other subject and without one. The table keeps the gender it had.
CTavString SubjectText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    const uint8_t l_nTableGender = g_pTlkTable->m_nGender;
    auto* l_pClientTable = dynamic_cast<CQDCTlkTable*>(g_pTlkTable);
    CQDGameObject* l_pSubject = l_pClientTable != nullptr ? l_pClientTable->m_pTokenSubject : nullptr;
    CQDCCreature* l_pCreature = l_pSubject != nullptr ? l_pSubject->AsClientCreature() : nullptr;
    const CQDCCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
    g_pTlkTable->m_nGender = l_pStats != nullptr && l_pStats->m_nGender == 1 ? 1 : 0;
    CTlkFetchResult l_result;
    const int l_bFound = g_pTlkTable->Fetch(a_nStrRef, l_result);
    g_pTlkTable->m_nGender = l_nTableGender;
    return l_bFound != 0 ? l_result.m_sText : CTavString();
}
// ---- end gendered texts ----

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

// The base item of type 16 takes its texts from the Armor table's row of the item.
constexpr uint32_t kBaseItemArmor = 16;
// Base items whose type line is left out.
constexpr int32_t kNoTypeLine[] = {1523, 1528, 1561, 1565, 192, 2294};
constexpr uint32_t kTypeLabel = 53302;
constexpr uint32_t kChargesLabel = 5565;
constexpr uint32_t kWeightLabel = 5567;
constexpr uint32_t kValueLabel = 3048;
constexpr uint32_t kGoldLabel = 6407;
constexpr uint32_t kRequiredLevelLabel = 6807;
constexpr uint32_t kPropertiesLabel = 6806;
constexpr uint32_t kIdentifyPrice = 68669;
constexpr uint32_t kIdentifyTooDear = 84795;
constexpr uint32_t kMarkedNote = 83389;

std::string Str(const CTavString& a_sText)
{
    return a_sText.CStr() != nullptr ? std::string(a_sText.CStr()) : std::string();
}

// An int cell; -1 when the table, row or cell is missing or empty.
int32_t IntCell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nValue = -1;
    if (a_pTable == nullptr || a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue) == 0) {
        return -1;
    }
    return l_nValue;
}

// The open store's identify price; -1 when no store is open or it does not identify.
bool StoreOpen(int32_t& r_nPrice)
{
    CQDClientApp* l_pApp = App();
    const CQDCStore* l_pStore = l_pApp != nullptr ? l_pApp->GetStore() : nullptr;
    if (l_pStore == nullptr || l_pStore->m_bOpen == 0) {
        r_nPrice = -1;
        return false;
    }
    r_nPrice = l_pStore->m_nIdentifyPrice;
    return true;
}

}  // namespace panelexamine

const C2DA* CItemPropertyTablesPerLine::Acquire(const CTavString& a_sName)
{
    if (a_sName.IsEmpty()) {
        return nullptr;
    }
    auto* l_pTable = new C2DA(CResRef(a_sName.CStr()));
    if (l_pTable->Load2DArray() == 0) {
        delete l_pTable;
        return nullptr;
    }
    return l_pTable;
}

void CItemPropertyTablesPerLine::Release(const C2DA* a_pTable)
{
    delete a_pTable;
}

int ComposeItemPropertyText(const CItemPropertyLine& a_property, const CQDBaseItem* a_pBase,
                            CItemPropertyTables& r_tables, CTavString& r_sText)
{
    using namespace panelexamine;
    const C2DA* l_pDef = Table(&CQDTwoDimArrays::m_pItemPropDef);
    int32_t l_nGameStrRef = 0;
    if (l_pDef == nullptr || l_pDef->GetINTEntry(a_property.m_nProperty, CTavString("GameStrRef"), l_nGameStrRef) == 0) {
        return 0;
    }
    CTavString l_sSubTable;
    const bool l_bSubtype = l_pDef->GetCTavStringEntry(a_property.m_nProperty, CTavString("SubTypeResRef"), l_sSubTable) != 0 &&
                            !l_sSubTable.IsEmpty();
    int32_t l_nCostTable = 0;
    if (l_pDef->GetINTEntry(a_property.m_nProperty, CTavString("CostTableResRef"), l_nCostTable) == 0) {
        l_nCostTable = 0;
    }
    int32_t l_nParamTable = 0;
    bool l_bParam = l_pDef->GetINTEntry(a_property.m_nProperty, CTavString("Param1ResRef"), l_nParamTable) != 0;

    std::string l_sText = Str(StrRefText(static_cast<uint32_t>(l_nGameStrRef)));
    if (l_bSubtype) {
        const C2DA* l_pSub = r_tables.Acquire(l_sSubTable);
        if (l_pSub == nullptr) {
            return 0;
        }
        int32_t l_nName = 0;
        l_pSub->GetINTEntry(a_property.m_nSubtype, CTavString("Name"), l_nName);
        int32_t l_nValue = 0;
        if (l_pSub->GetINTEntry(a_property.m_nSubtype, CTavString("CostTableResRef"), l_nValue) != 0 && l_nValue != 0) {
            l_nCostTable = l_nValue;
        }
        if (l_pSub->GetINTEntry(a_property.m_nSubtype, CTavString("Param1ResRef"), l_nValue) != 0) {
            l_nParamTable = l_nValue;
            l_bParam = true;
        }
        r_tables.Release(l_pSub);
        l_sText += " " + Str(StrRefText(static_cast<uint32_t>(l_nName)));
    }
    // The cost and parameter tables are named by a row of their index tables.
    const auto l_indexed = [&](const char* a_pIndex, int32_t a_nIndexRow, const char* a_pColumn, int32_t a_nRow,
                               std::string& r_sPiece) {
        const C2DA* l_pIndex = r_tables.Acquire(CTavString(a_pIndex));
        if (l_pIndex == nullptr) {
            return false;
        }
        CTavString l_sName;
        l_pIndex->GetCTavStringEntry(a_nIndexRow, CTavString(a_pColumn), l_sName);
        const C2DA* l_pTable = r_tables.Acquire(l_sName);
        if (l_pTable == nullptr) {
            r_tables.Release(l_pIndex);
            return false;
        }
        int32_t l_nName = 0;
        l_pTable->GetINTEntry(a_nRow, CTavString("Name"), l_nName);
        r_tables.Release(l_pTable);
        r_tables.Release(l_pIndex);
        r_sPiece = " " + Str(StrRefText(static_cast<uint32_t>(l_nName)));
        return true;
    };
    std::string l_sPiece;
    if (l_nCostTable != 0) {
        if (!l_indexed("IPRP_COSTTABLE", l_nCostTable, "Name", a_property.m_nCostValue, l_sPiece)) {
            return 0;
        }
        l_sText += l_sPiece;
    }
    if (l_bParam) {
        if (!l_indexed("IPRP_PARAMTABLE", l_nParamTable, "TableResRef", a_property.m_nParameter, l_sPiece)) {
            return 0;
        }
        l_sText += l_sPiece;
    }
    if (a_property.m_nProperty >= 1 && a_property.m_nProperty <= 5 && a_pBase != nullptr) {
        int32_t l_nName = 0;
        const C2DA* l_pModTypes = Table(&CQDTwoDimArrays::m_pIPRP_ACMODTYPE);
        if (l_pModTypes != nullptr &&
            l_pModTypes->GetINTEntry(a_pBase->m_nACEnchantmentType, CTavString("Name"), l_nName) != 0) {
            l_sText += " (" + Str(StrRefText(static_cast<uint32_t>(l_nName))) + ")";
        }
    }
    if (a_property.m_bMarked != 0) {
        l_sText = "<c\x01\x66\xFF>" + l_sText + " (" + Str(StrRefText(kMarkedNote)) + ")</c>";
    }
    r_sText = CTavString(l_sText.c_str());
    return 1;
}

CPanelExamine::~CPanelExamine()
{
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->RemoveTopPanel(this);
        // No focus may point at a panel that is gone; going, the panel hears nothing of the loss.
        if (m_pGuiMan->GetFocus() == this) {
            m_bGoing = 1;
            m_pGuiMan->SetFocus(nullptr);
        }
    }
    DeletePicture();
}

// ---- The layout ----

void CPanelExamine::OnModelLoaded()
{
    if (m_bBound != 0 || m_pModel == nullptr) {
        return;
    }
    m_bBound = 1;
    BindControls();
    m_cPictureKey = CResRef();
    RefreshControls();
}

void CPanelExamine::BindControls()
{
    m_nameLabel.BindByTag(this, "Name");
    m_closeButton.BindByTag(this, "CloseButton");
    m_closeButton.SetClickCallback(this, &CPanelExamine::OnCloseClicked);
    m_descriptionEdit.BindByTag(this, "Description");
    m_descriptionEdit.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_descriptionEdit.SetReadOnly(true);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelExamine::OnCloseClicked);
}

void CPanelExamine::DeletePicture()
{
    Gob* l_apModels[CQDCItem::kModelParts] = {m_pPicture, m_apPicturePieces[0], m_apPicturePieces[1]};
    CQDCItem::DeleteGuiModel(l_apModels);
    m_pPicture = nullptr;
    m_apPicturePieces[0] = nullptr;
    m_apPicturePieces[1] = nullptr;
}

void CPanelExamine::ShowPicture(const CResRef& a_cKey, const CResRef& a_cPortrait, const CResRef& a_cModel,
                                const CQDCItem* a_pItem)
{
    if (m_bBound == 0 || a_cKey == m_cPictureKey) {
        return;
    }
    m_cPictureKey = a_cKey;
    DeletePicture();
    if (a_cKey.IsEmpty()) {
        return;
    }
    if (a_pItem != nullptr) {
        Gob* l_apModels[CQDCItem::kModelParts] = {};
        a_pItem->CreateGuiModel(l_apModels);
        m_pPicture = l_apModels[0];
        m_apPicturePieces[0] = l_apModels[1];
        m_apPicturePieces[1] = l_apModels[2];
    } else if (!a_cModel.IsEmpty()) {
        m_pPicture = NewGob(a_cModel.GetResRefStr().CStr(), "", nullptr);
    } else {
        m_pPicture = NewGob("CTL_RA_PORTRAIT", "", nullptr);
        if (m_pPicture != nullptr) {
            SetPortraitTexture(m_pPicture, a_cPortrait);
        }
    }
    if (m_pPicture != nullptr) {
        m_pPicture->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        m_pPicture->SetUserData(this);
        AttachGuiModel(m_pPicture, m_pModel, "Icon");
        for (Gob* l_pPiece : m_apPicturePieces) {
            if (l_pPiece != nullptr) {
                l_pPiece->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
                l_pPiece->SetUserData(this);
                l_pPiece->SetScene(m_pPicture->m_pScene);
            }
        }
    }
}

void CPanelExamine::RefreshControls()
{
    if (m_bBound == 0) {
        return;
    }
    m_nameLabel.m_text.SetText(m_bHeaderShown != 0 ? m_sHeaderName : m_sTitle);
    // The creature's header leads the description that the server sends after it.
    m_descriptionEdit.m_text.SetText(m_bHeaderShown != 0 ? m_sHeaderText + m_sDescription : m_sDescription);
    AddEffectLines();
    if (m_bHeaderShown != 0) {
        ShowPicture(m_cHeaderPortrait, m_cHeaderPortrait, CResRef());
    } else if (m_nMode == kModeModel) {
        ShowPicture(m_cModel, CResRef(), m_cModel);
    } else {
        ShowPicture(m_cPortrait, m_cPortrait, CResRef());
    }
}

void CPanelExamineItem::BindControls()
{
    CPanelExamine::BindControls();
    m_identifyButton.m_nFlags |= 0x80;
    m_identifyButton.BindByTag(this, "IdentifyButton");
    m_identifyButton.DislodgeModel();
    m_identifyButton.SetClickCallback(this, &CPanelExamineItem::OnIdentifyClicked);
}

void CPanelExamineItem::RefreshControls()
{
    if (m_bBound == 0) {
        return;
    }
    m_nameLabel.m_text.SetText(m_sDisplayName);
    m_descriptionEdit.m_text.SetText(m_sText);
    const CQDCItem* l_pItem = GetClientItemById(m_oidShownItem);
    const CResRef l_cModel = l_pItem != nullptr ? l_pItem->m_acModelNames[0] : CResRef();
    ShowPicture(l_cModel, CResRef(), l_cModel, l_pItem);
    if (m_bIdentifyShown != 0) {
        m_identifyButton.ReattachModel();
    } else {
        m_identifyButton.DislodgeModel();
    }
    m_identifyButton.SetEnabled(m_bIdentifyEnabled);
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

// ---- examine focus ----
void CPanelExamine::OnOpened()
{
    CPanel::OnOpened();
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->SetFocus(this);
    }
}

void CPanelExamine::OnClose(uint32_t a_nResult)
{
    CPanel::OnClose(a_nResult);
    // The panel is no longer open here, so the loss this reports closes nothing again.
    if (m_pGuiMan != nullptr) {
        m_pGuiMan->ClearFocus(this);
    }
}

void CPanelExamine::OnFocusLost()
{
    if (m_bGoing == 0 && IsOpen()) {
        CloseOnTop(0);
    }
}
// ---- end examine focus ----

int CPanelExamine::Cancel()
{
    CloseOnTop(0);
    return 1;
}

int CPanelExamine::OnKeyDown(int32_t a_nCommand, int32_t a_bPressed)
{
    if (a_nCommand != kCloseCommand || a_bPressed == 0) {
        return 0;
    }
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
    RefreshControls();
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
    RefreshControls();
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
    std::string l_sHeader = Str(m_sHealthText) + "\n" + Str(m_sReactionText);
    CQDClientApp* l_pApp = App();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (a_fChallengeRating != kNoChallengeRating && l_pPlayer != nullptr) {
        int32_t l_nLevels = 0;
        if (const CQDCCreatureStats* l_pStats = l_pPlayer->m_pStats.get()) {
            for (uint8_t i = 0; i < l_pStats->m_nNumClasses && i < 3; ++i) {
                l_nLevels += l_pStats->GetClassLevel(i);
            }
        }
        const int32_t l_nCategory = ChallengeCategory(a_fChallengeRating, l_nLevels);
        static constexpr char kColours[7][4] = {"\xFF\xFF\xFF", "\x01\xFF\x01", "\x01\x01\xFF", "\xFF\xFF\x01",
                                                "\xFF\x73\x01", "\xFF\x01\x01", "\xDC\x01\xFF"};
        l_sHeader += "\n<c" + std::string(kColours[l_nCategory]) + ">" + Str(StrRefText(5160)) + ": " +
                     Str(StrRefText(static_cast<uint32_t>(6416 + l_nCategory))) + "</c>";
    }
    m_sHeaderText = CTavString((l_sHeader + "\n\n").c_str());
    RefreshControls();
}

int32_t CPanelExamine::ChallengeCategory(float a_fRating, int32_t a_nLevelTotal)
{
    int32_t l_nEffective = 5;
    if (a_fRating >= 1.0f) {
        l_nEffective = static_cast<int32_t>(a_fRating > 1.0e6f ? 1.0e6f : a_fRating) + 5;
    } else if (a_fRating < 0.15f) {
        l_nEffective = 1;
    } else if (a_fRating < 0.2f) {
        l_nEffective = 2;
    } else if (a_fRating < 0.3f) {
        l_nEffective = 3;
    } else if (a_fRating < 0.45f) {
        l_nEffective = 4;
    }
    const int32_t l_nLevels = a_nLevelTotal + 5;
    const int32_t l_aBounds[6] = {l_nLevels - 5, l_nLevels - 3, l_nLevels - 1, l_nLevels + 1, l_nLevels + 3,
                                  l_nLevels + 5};
    for (int32_t i = 0; i < 6; ++i) {
        if (l_nEffective < l_aBounds[i]) {
            return i;
        }
    }
    return 6;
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

void CPanelExamine::AddEffectLines()
{
    // The line objects are held safely by the text: the icons of a former text go with it.
    m_aEffectIconModels.clear();
    StringGob* l_pString = m_descriptionEdit.m_text.GetString();
    if (l_pString == nullptr) {
        return;
    }
    for (const CEffectIcon& r_icon : m_aEffectIcons) {
        const int32_t l_nLine = l_pString->AddLine(r_icon.m_sText.CStr() != nullptr ? r_icon.m_sText.CStr() : "");
        if (l_nLine < 0) {
            return;
        }
        const int32_t l_nLast = l_pString->GetLineCount() - 1;
        if (l_pString->GetLineHeight(l_nLast) < panelexamine::kEffectLineHeight) {
            l_pString->SetLineHeight(l_nLast, panelexamine::kEffectLineHeight);
        }
        auto l_pIcon = std::make_unique<CGuiObject>();
        l_pIcon->LoadModel(panelexamine::kEffectIconModel);
        if (l_pIcon->GetModel() == nullptr) {
            continue;
        }
        CGuiIcon::PutTexture(l_pIcon->GetModel(), "gui_replace01", r_icon.m_cImage);
        l_pString->SetLineObject(l_pIcon->GetModel(), l_nLast);
        m_aEffectIconModels.push_back(std::move(l_pIcon));
    }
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
    m_aEffectLines.clear();
    for (uint8_t l_nIcon : a_aIcons) {
        CEffectIcon l_icon{l_nIcon, CResRef(), CellText(l_pTable, l_nIcon, "StrRef")};
        CTavString l_sImage;
        int32_t l_nStrRef = 0;
        // A row without its icon or its text adds no line; the next effects still show.
        if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(l_nIcon, CTavString("Icon"), l_sImage) == 0 ||
            l_pTable->GetINTEntry(l_nIcon, CTavString("StrRef"), l_nStrRef) == 0) {
            continue;
        }
        l_icon.m_cImage = CResRef(l_sImage.CStr());
        m_aEffectIcons.push_back(l_icon);
        m_aEffectLines.push_back(l_icon.m_sText);
    }
    RefreshControls();
}

void CPanelExamineItem::SetItem(uint32_t a_oidItem)
{
    // Every way out shows what the panel now knows.
    struct CRefreshOnExit {
        CPanelExamine* m_pPanel;
        ~CRefreshOnExit() { m_pPanel->RefreshControls(); }
    } l_refresh{this};
    using namespace panelexamine;
    m_oidItem = a_oidItem;
    CQDClientApp* l_pApp = App();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(a_oidItem) : nullptr;
    m_cIcon = CResRef();
    if (l_pItem != nullptr && l_pItem->GetIcon() != nullptr) {
        m_cIcon = l_pItem->GetIcon()->m_acTextures[0];
    }
    if (l_pItem == nullptr) {
        return;
    }
    const CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
    m_sDisplayName = l_pItem->GetDisplayName(1);
    if (a_oidItem != m_oidShownItem) {
        m_oidShownItem = a_oidItem;
        m_sText = l_pBase != nullptr ? StrRefText(static_cast<uint32_t>(l_pBase->m_nDescription)) : CTavString();
    }
    const int32_t l_bIdentified = l_pItem->m_bIdentified != 0 ? 1 : 0;
    if (l_bIdentified == m_nLastIdentified) {
        return;
    }
    m_nLastIdentified = l_bIdentified;
    m_bIdentifyEnabled = l_bIdentified == 0 ? 1 : 0;
    int32_t l_nPrice = -1;
    if (!StoreOpen(l_nPrice)) {
        m_bIdentifyShown = 0;
        return;
    }
    m_bIdentifyShown = 1;
    if (l_nPrice == -1) {
        m_bIdentifyEnabled = 0;
    }
    m_bIdentifyOffered = l_bIdentified == 0 ? 1 : 0;
    if (m_bIdentifyOffered != 0 && l_nPrice != -1) {
        AppendPriceLine(l_nPrice);
    }
}

void CPanelExamineItem::AppendLine(const CTavString& a_sLine)
{
    std::string l_sText = panelexamine::Str(m_sText);
    if (!l_sText.empty()) {
        l_sText += "\n";
    }
    l_sText += panelexamine::Str(a_sLine);
    m_sText = CTavString(l_sText.c_str());
    RefreshControls();
}

void CPanelExamineItem::AppendPriceLine(int32_t a_nPrice)
{
    CTavString l_sPrice;
    l_sPrice.Format("%d", a_nPrice);
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->PutCustomToken(0, l_sPrice);
    }
    AppendLine(panelexamine::SubjectText(panelexamine::kIdentifyPrice));
}

void CPanelExamineItem::ShowItemDetails(const CTavString& a_sDescription, int32_t a_nCharges, int32_t a_nWeightTenths,
                                        int64_t a_nValue, int32_t a_nRequiredLevel, int32_t a_nPropertyCount,
                                        uint32_t a_oidExaminer)
{
    using namespace panelexamine;
    CQDClientApp* l_pApp = App();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(m_oidItem) : nullptr;
    const CQDBaseItem* l_pBase = l_pItem != nullptr ? l_pItem->GetBaseItem() : nullptr;
    if (l_pItem == nullptr || l_pBase == nullptr) {
        return;
    }
    const bool l_bArmor = l_pItem->m_nBaseItem == kBaseItemArmor;
    const C2DA* l_pArmor = Table(&CQDTwoDimArrays::m_pArmor);
    if (!a_sDescription.IsEmpty()) {
        m_sText = a_sDescription;
    } else {
        const int32_t l_nStrRef =
            l_bArmor ? IntCell(l_pArmor, l_pItem->m_nArmorValue, "descriptions") : l_pBase->m_nDescription;
        m_sText = StrRefText(static_cast<uint32_t>(l_nStrRef));
    }
    AppendLine(CTavString(""));
    const int32_t l_nStatRef =
        l_bArmor ? IntCell(l_pArmor, l_pItem->m_nArmorValue, "BASEITEMSTATREF") : l_pBase->m_nStatsString;
    AppendLine(StrRefText(static_cast<uint32_t>(l_nStatRef)));
    bool l_bTypeLine = true;
    for (int32_t l_nNoType : kNoTypeLine) {
        l_bTypeLine = l_bTypeLine && l_pBase->m_nName != l_nNoType;
    }
    if (l_bTypeLine) {
        AppendLine(CTavString((Str(StrRefText(kTypeLabel)) + " " + Str(StrRefText(static_cast<uint32_t>(l_pBase->m_nName))))
                                  .c_str()));
    }
    const bool l_bIdentified = l_pItem->m_bIdentified != 0;
    CTavString l_sLine;
    if (a_nCharges >= 1 && l_bIdentified) {
        l_sLine.Format("%s %d", StrRefText(kChargesLabel).CStr() != nullptr ? StrRefText(kChargesLabel).CStr() : "",
                       a_nCharges);
        AppendLine(l_sLine);
    }
    // The weight comes from the server: a negative one keeps its sign on the whole part only.
    const int64_t l_nTenths = a_nWeightTenths < 0 ? -static_cast<int64_t>(a_nWeightTenths) : a_nWeightTenths;
    l_sLine.Format("%s %s%lld.%01lld", Str(StrRefText(kWeightLabel)).c_str(), a_nWeightTenths < 0 ? "-" : "",
                   static_cast<long long>(l_nTenths / 10), static_cast<long long>(l_nTenths % 10));
    AppendLine(l_sLine);
    if (a_nValue != -1) {
        l_sLine.Format("%s %lld", (Str(StrRefText(kValueLabel)) + " " + Str(StrRefText(kGoldLabel))).c_str(),
                       static_cast<long long>(a_nValue));
        AppendLine(l_sLine);
    }
    AppendLine(CTavString(""));
    if (a_nRequiredLevel >= 1 && l_bIdentified) {
        l_sLine.Format("%s %d", Str(StrRefText(kRequiredLevelLabel)).c_str(), a_nRequiredLevel);
        AppendLine(l_sLine);
        AppendLine(CTavString(""));
    }
    if (a_nPropertyCount >= 1) {
        AppendLine(StrRefText(kPropertiesLabel));
    }
    int32_t l_nPrice = -1;
    if (m_bIdentifyOffered != 0 && StoreOpen(l_nPrice) && l_nPrice != -1) {
        AppendPriceLine(l_nPrice);
        const CQDCCreature* l_pExaminer = l_pApp->GetClientCreature(a_oidExaminer);
        if (l_pExaminer != nullptr && static_cast<uint32_t>(l_nPrice) > l_pExaminer->m_nGold) {
            m_bIdentifyEnabled = 0;
            AppendLine(CTavString(("<c\xFF\x01\x01>" + Str(SubjectText(kIdentifyTooDear)) + "</c>").c_str()));
        }
    }
    RefreshControls();
}

void CPanelExamineItem::FlushPropertyLines()
{
    // Ascending byte order; the earlier of two equal texts first.
    while (!m_aPropertyTexts.empty()) {
        size_t l_nSmallest = 0;
        for (size_t i = 1; i < m_aPropertyTexts.size(); ++i) {
            if (panelexamine::Str(m_aPropertyTexts[i]) < panelexamine::Str(m_aPropertyTexts[l_nSmallest])) {
                l_nSmallest = i;
            }
        }
        AppendLine(m_aPropertyTexts[l_nSmallest]);
        m_aPropertyTexts.erase(m_aPropertyTexts.begin() + static_cast<std::ptrdiff_t>(l_nSmallest));
    }
    RefreshControls();
}

void CPanelExamineItem::OnIdentifyClicked()
{
    CQDClientApp* l_pApp = panelexamine::App();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendStoreIdentify(m_oidItem);
        l_pMessage->SendInputMinor5(m_oidItem);
    }
    m_bIdentifyOffered = 0;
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
    ShowItemDetails(a_sName, a_nValueA, a_nValueB, a_nValueC, a_nByte, a_nPropertyCount, a_oidSecond);
}

void CPanelExamineItem::AddPropertyLine(uint16_t a_nProperty, uint16_t a_nSubtype, uint16_t a_nCostValue,
                                        uint8_t a_nParameter, int32_t a_bMarked)
{
    if (m_aProperties.size() >= kMaxPropertyLines) {
        return;
    }
    m_aProperties.push_back({a_nProperty, a_nSubtype, a_nCostValue, a_nParameter, a_bMarked});
    CQDClientApp* l_pApp = panelexamine::App();
    const CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(m_oidItem) : nullptr;
    CItemPropertyTablesPerLine l_perLine;
    CItemPropertyTables& r_tables = m_pTables != nullptr ? *m_pTables : l_perLine;
    CTavString l_sText;
    if (ComposeItemPropertyText({a_nProperty, a_nSubtype, a_nCostValue, a_nParameter, a_bMarked},
                                l_pItem != nullptr ? l_pItem->GetBaseItem() : nullptr, r_tables, l_sText) != 0) {
        m_aPropertyTexts.push_back(l_sText);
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

CPanelExamineItem* OpenItemExamine(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || a_oidItem == CPanelExamine::kNoObject) {
        return nullptr;
    }
    CPanelExamine* l_pPanel = OpenExaminePanel(l_pApp->GetGuiInGame(), 1);
    CPanelExamineItem* l_pItemPanel = l_pPanel != nullptr ? l_pPanel->AsItemExaminePanel() : nullptr;
    if (l_pItemPanel != nullptr) {
        l_pItemPanel->SetItem(a_oidItem);
    }
    if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
        l_pMessage->SendInputMinor5(a_oidItem);
    }
    return l_pItemPanel;
}

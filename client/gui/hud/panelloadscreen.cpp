/*
 * Runs the picture shown during a load, from the wait for the player to the fade that closes it.
 * While the waiting flag is set, Update holds the fade back until the player's creature exists; it
 * then releases the bar and the model once and lets the fade run. The base class reports the end
 * of the fade through a callback, which decides whether the screen closes. The picture and the
 * hint are set separately, the hint by random draws from a table filtered by the module's
 * campaign.
 */
#include "clienthud/panelloadscreen.h"

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/texturegroup.h"
#include "platform/crtrand.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelloadscreen_cpp {

constexpr const char* kPlaceholder = "gui_replace01";

}  // namespace panelloadscreen_cpp

CPanelLoadScreen::CPanelLoadScreen(int32_t a_nKind, const CTavString& a_sPicture)
    : m_titleLabel(1), m_descLabel(1), m_tipLabel(-1), m_nKind(a_nKind), m_sPicture(a_sPicture)
{
    SetLayoutName("LOAD_SCREEN");
    SetFadeDoneCallback(this, &CPanelLoadScreen::OnFadeDone);
}

CPanelLoadScreen::~CPanelLoadScreen() = default;

void CPanelLoadScreen::OnModelLoaded()
{
    m_loadBar.BindByTag(this, "LoadBar");
    m_loadBar.DislodgeModel();
    m_titleLabel.BindByTag(this, "TitleLabel");
    m_descLabel.BindByTag(this, "DescLabel");
    m_tipLabel.BindByTag(this, "TipLabel");
}

void CPanelLoadScreen::OnOpened()
{
    SetTextColor(1.0f, 1.0f, 1.0f, m_fAlpha);
}

int32_t CPanelLoadScreen::Update(float a_fSeconds)
{
    if (m_bWaitsForPlayer != 0) {
        CQDClientApp* l_pApp = GetQDClientApp();
        // Until the creature exists the base update is not reached, so no fade time passes.
        if (l_pApp == nullptr || l_pApp->GetPlayerCreature() == nullptr) {
            return 0;
        }
        m_loadBar.DislodgeModel();
        ClearModelOwner();
        if (CGuiMan* l_pGui = GetGuiMan()) {
            l_pGui->ShowMousePointer();
        }
        // Clearing the flag makes the steps above run once; the fade then starts in this same
        // call.
        m_bWaitsForPlayer = 0;
    }
    const int32_t l_nFade = CPanelFade::Update(a_fSeconds);
    if (l_nFade == 0) {
        return 0;
    }
    // The text does not follow the panel's alpha by itself, so it is recoloured after the base
    // class has moved the alpha.
    SetTextColor(1.0f, 1.0f, 1.0f, m_fAlpha);
    return l_nFade;
}

void CPanelLoadScreen::OnFadeDone()
{
    // A save under the load holds the screen up until the save has ended.
    if (m_nState == 2 && m_bClosesWhenFaded != 0) {
        Close(0);
    }
}

void CPanelLoadScreen::SetPicture(const CTavString& a_sImage)
{
    // The name is stored before the model is checked, so a call made without a model still records
    // the picture.
    m_sPicture = a_sImage;
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->ReplaceTexture(panelloadscreen_cpp::kPlaceholder, a_sImage.CStr() != nullptr ? a_sImage.CStr() : "");
    SetTextureGroup(m_pModel, panelloadscreen_cpp::kPlaceholder, "loadscreens");
}

void CPanelLoadScreen::ChooseHint()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    // The table's name goes only through the resource manager's cache.
    const C2DA* l_pHints = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("loadhints"), 0) : nullptr;
    // Without a module the campaign counts as 0, which leaves just the rows open to every
    // campaign.
    ChooseHintFrom(l_pHints, l_pModule != nullptr ? l_pModule->m_nCampaign : 0);
}

void CPanelLoadScreen::ChooseHintFrom(const C2DA* a_pHints, int32_t a_nCampaign)
{
    // An empty table leaves the tip: no row to draw, nothing to divide by.
    if (a_pHints == nullptr || a_pHints->m_nNumRows <= 0) {
        return;
    }
    const int32_t l_nRows = a_pHints->m_nNumRows;
    // Rows are drawn at random and unfit ones rejected, so the number of draws needs a limit: 50
    // rows allow 500. If none of them fits, the previous tip stays. The product is 64-bit because
    // ten times a large row count would overflow 32 bits.
    const int64_t l_nTries = static_cast<int64_t>(l_nRows) * 10;
    for (int64_t i = 0; i < l_nTries; ++i) {
        const int32_t l_nRow = qdv::CrtRand() % l_nRows;
        int32_t l_nCampaign = 0;
        // A row fits when its campaign is 0 or the current one; a row without a value is passed
        // over.
        if (a_pHints->GetINTEntry(l_nRow, CTavString("CAMPAIGNONLY"), l_nCampaign) == 0 ||
            (l_nCampaign != a_nCampaign && l_nCampaign != 0)) {
            continue;
        }
        int32_t l_nHint = 0;
        if (a_pHints->GetINTEntry(l_nRow, CTavString("HINT"), l_nHint) == 0) {
            continue;
        }
        // The draw ends at the first fitting row even when there is no talk table, and the tip is
        // then emptied.
        m_sTip = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nHint)) : CTavString();
        m_tipLabel.m_text.SetText(m_sTip);
        return;
    }
}

/*
 * Asks whether to create a character or use an existing one, and gives the answer as the close
 * result. Escape and the command line shortcut in Update both end in Answer, which closes and
 * deletes the panel. Two free functions serve the panels that start a module: one hides or shows
 * such a panel together with its server options companion, the other saves that companion's
 * settings first.
 */
#include "clientfrontend/panelcharactertype.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/paneloptionsserver.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/safepointer.h"

namespace panelcharactertype_cpp {

constexpr const char* kFont = "fnt_galahad14";

}  // namespace panelcharactertype_cpp

CPanelCharacterType::CPanelCharacterType()
{
    SetLayoutName("PRE_CHARTYPE");
}

void CPanelCharacterType::OnModelLoaded()
{
    using Handler = void (CPanelCharacterType::*)();
    struct Binding {
        CGuiLayoutTextButton* m_pButton;
        const char* m_pTag;
        Handler m_handler;
    };
    const Binding l_aBindings[] = {{&m_createNewButton, "CreateNewButton", &CPanelCharacterType::OnCreateNew},
                                   {&m_usePremadeButton, "UsePremadeButton", &CPanelCharacterType::OnUsePremade},
                                   {&m_cancelButton, "CancelButton", &CPanelCharacterType::OnCancel}};
    for (const Binding& r_binding : l_aBindings) {
        r_binding.m_pButton->m_text.SetFont(panelcharactertype_cpp::kFont);
        r_binding.m_pButton->m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        r_binding.m_pButton->BindByTag(this, r_binding.m_pTag);
        r_binding.m_pButton->SetClickCallback(this, r_binding.m_handler);
    }
}

int32_t CPanelCharacterType::Update(float /*a_fSeconds*/)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->GetNewModuleName().IsEmpty()) {
        return 0;
    }
    // A module named on the command line is played with an existing character.
    l_pApp->SetNewModuleName(CTavString());
    // Updates stop before Answer, because the panel may be gone once Answer returns. The name was
    // cleared above, so it gives this answer only once.
    StopUpdates();
    Answer(kResultUseExisting);
    return kUpdateStop;
}

int CPanelCharacterType::OnEscape()
{
    Answer(kResultCancel);
    return 1;
}

void CPanelCharacterType::Answer(uint32_t a_nResult)
{
    // The close may have deleted the panel already, so it is deleted here only if m_life is still
    // there.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(a_nResult);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

void ShowStartingPanel(CPanel& r_panel, CPanel* a_pCompanion, bool a_bShown)
{
    if (a_bShown) {
        r_panel.Unhide();
    } else {
        r_panel.Hide();
    }
    if (a_pCompanion != nullptr) {
        if (a_bShown) {
            a_pCompanion->Unhide();
        } else {
            a_pCompanion->Hide();
        }
    }
}

bool SaveStartingCompanion(CPanel& r_panel, CPanelOptionsServer* a_pCompanion)
{
    // No companion means nothing to save, and the start may go on.
    if (a_pCompanion == nullptr) {
        return true;
    }
    const uint32_t l_nError = a_pCompanion->SaveSettings();
    if (l_nError == 0) {
        return true;
    }
    // A nonzero error is shown over the panel, and false tells the caller to stop the start.
    auto* l_pOk = new CPanelOk(l_nError);
    l_pOk->m_pOwner = &r_panel;
    l_pOk->OpenOnTop();
    return false;
}

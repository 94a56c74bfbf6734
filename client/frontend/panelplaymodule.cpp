#include "clientfrontend/panelplaymodule.h"

#include "clientapp/qdclientapp.h"

CPanelPlayModule* CPanelPlayModule::Open(CQDClientApp& r_app, int32_t a_nOrigin)
{
    auto* l_pPanel = static_cast<CPanelPlayModule*>(r_app.ShowPlayModulePanel(a_nOrigin));
    if (l_pPanel != nullptr) {
        l_pPanel->SetOrigin(a_nOrigin);
    }
    return l_pPanel;
}

/*
 * Lets a dungeon master search for objects by tag, one kind at a time. OnOk sends the tag with the
 * index of the chosen box, then empties the selection of the chooser and of the world. Both it and
 * OnCancel, which also serves the X button, finish in CloseAndDelete.
 */
#include "clientfrontend/paneldmsearchbytag.h"

#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/paneldm.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/safepointer.h"

namespace paneldmsearchbytag_cpp {

// The order fixes the index that OnOk passes as the kind: 0 for creatures, 1 for encounters, 2 for
// waypoints and 3 for triggers.
constexpr const char* kBoxTags[CPanelDMSearchByTag::kKinds] = {"CreatureBox", "EncounterBox", "WaypointBox",
                                                               "TriggerBox"};
constexpr uint32_t kNoObject = 0x7f000000;

// The chooser forgets its selection, and the world's selection set empties with it.
void ClearChooserSelection(CQDClientApp& r_app)
{
    CQDGuiInGame* l_pHud = r_app.GetGuiInGame();
    CPanelDMChooser* l_pChooser = l_pHud != nullptr ? l_pHud->GetDMChooser() : nullptr;
    // Without a chooser the world's selection set is left alone too.
    if (l_pChooser == nullptr) {
        return;
    }
    for (CPanelDMChooser::CNodeEntry& r_entry : l_pChooser->m_aNodeEntries) {
        // The drawn mark is held per entry, so each one is reset besides the SelectEntry call.
        r_entry.m_bDrawnSelected = 0;
    }
    l_pChooser->SelectEntry(kNoObject, -1, kNoObject);
    if (CQDCModule* l_pModule = r_app.GetModule()) {
        l_pModule->m_selectionSet.ClearCurrent(1);
    }
}

}  // namespace paneldmsearchbytag_cpp

CPanelDMSearchByTag::CPanelDMSearchByTag() : m_editBox(1), m_label(1)
{
    SetLayoutName("DM_SEARCHBYTAG");
}

void CPanelDMSearchByTag::OnModelLoaded()
{
    using namespace paneldmsearchbytag_cpp;
    m_editBox.BindByTag(this, "EditBox");
    for (int32_t i = 0; i < kKinds; ++i) {
        m_aBoxes[i].BindByTag(this, kBoxTags[i]);
        m_kinds.Add(&m_aBoxes[i]);
    }
    m_label.m_nFlags |= kFlagFixedBox;
    m_label.BindByTag(this, "TriggersLabel");
    m_okButton.BindByTag(this, "OkButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_xButton.BindByTag(this, "XButton");
    m_okButton.SetClickCallback(this, &CPanelDMSearchByTag::OnOk);
    m_cancelButton.SetClickCallback(this, &CPanelDMSearchByTag::OnCancel);
    m_xButton.SetClickCallback(this, &CPanelDMSearchByTag::OnCancel);
    m_editBox.TakeFocus();
    m_kinds.Select(0);
}

void CPanelDMSearchByTag::OnOk()
{
    using namespace paneldmsearchbytag_cpp;
    const CTavString l_sTag = m_editBox.GetText();
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // An empty tag sends nothing and leaves the selection as it is; the panel closes all the same.
    if (!l_sTag.IsEmpty() && l_pMessage != nullptr) {
        // The sender takes the box index and sends its object type.
        l_pMessage->SendDMSearchByTag(l_sTag, m_kinds.m_nSelected);
        ClearChooserSelection(*l_pApp);
    }
    CloseAndDelete();
}

void CPanelDMSearchByTag::OnCancel()
{
    CloseAndDelete();
}

void CPanelDMSearchByTag::CloseAndDelete()
{
    // Closing may delete the panel, so it is deleted here only if it is still alive.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

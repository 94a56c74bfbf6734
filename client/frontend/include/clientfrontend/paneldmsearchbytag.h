// CPanelDMSearchByTag ("DM_SEARCHBYTAG"): the game master's small dialog that looks an object up by
// its tag. The tag is typed into the edit box, one of four select buttons chooses the kind
// (creature, encounter, waypoint, trigger), OK sends the search (the server answers through the
// chooser). Every button closes the dialog on top with 0 and deletes it.
//
// Ownership: the chooser's "TAGButton" makes a new dialog each time; the dialog deletes itself.
#pragma once

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelDMSearchByTag : public CPanelCentered {
public:
    // Creature, encounter, waypoint and trigger; the search message names the box's object type.
    static constexpr int32_t kKinds = 4;

    CPanelDMSearchByTag();

    // Binds the controls, gives the edit box the focus and selects the creature box.
    void OnModelLoaded() override;

    void OnOk();
    void OnCancel();

    CGuiEditBox m_editBox;
    CGuiSelectButton m_aBoxes[kKinds];
    CGuiLabel m_label;
    CGuiTextButton m_okButton;
    CGuiButton m_cancelButton;
    CGuiButton m_xButton;
    CGuiTabGroup m_kinds;

private:
    void CloseAndDelete();
};

// CGuiDropDownList: a list box that lives in a small pop-up panel and is opened by a captioned
// button (the chat prompt's choice of chat mode). Pressing the button pops the list up on top at
// the button's place; the row under the pointer is lit; a press anywhere outside (which still
// reaches what was pressed), Escape, or another top panel closes it. Picking a row is the list
// box's own press and select callback. The rows stay between openings.
//
// Ownership: the list owns its button and its popup panel, which die with it; the owner loads
// the list's and the button's models and fills the rows.
#pragma once

#include <cstdint>

#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

// The drop-down list's pop-up: not modal, drawn on "GUI_EMPTY", closed (with 0) by whatever ends a
// drop-down.
class CPanelDropDownPopup : public CPanelTop {
public:
    // A press outside closes the list and goes on to the object pressed: 0.
    int OnClickOutside() override;
    int OnRightClickOutside() override;
    // Another top panel came on top.
    void OnLeaveTop() override;
    // Closes the list; the key is used: 1.
    int OnEscape() override;
    // Closes the popup on top with 0 when it is open.
    void CloseList();
};

class CGuiDropDownList : public CGuiListBox {
public:
    static constexpr const char* kPopupModel = "GUI_EMPTY";
    // The text colour entry of the row under the pointer, and of the other rows.
    static constexpr uint16_t kHoverColour = 1;
    static constexpr uint16_t kRestColour = 0;

    // The button's click opens the list; the popup has its empty model.
    CGuiDropDownList();
    // The list's model leaves the popup's before the popup goes.
    ~CGuiDropDownList() override;

    // Called every frame while the pointer is over the list: the row under the last pick's hit
    // point is lit (the one lit before goes back); none there: as OnMouseExit. 0.
    int OnMouseEnter() override;
    // The lit row goes back to the plain colour. 0.
    int OnMouseExit() override;

    // The list hangs on the popup's "root", the popup opens on top and moves to the button.
    void OnButtonClicked();
    bool IsListOpen() const { return m_popup.IsOpen(); }

    CGuiTextButton m_openButton;
    CPanelDropDownPopup m_popup;
    int32_t m_nHoverRow = -1;
};

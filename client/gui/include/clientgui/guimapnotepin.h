// The area map's pins and the pin text panel.
//
// CGuiMapNotePin: one map note of the area as a pin on the map ("CTL_MAP_PIN", kind 'Pin ', the
// kind of the party members' pins). Module notes are read-only; the player's own pins are editable
// and open the pin text panel when clicked. The pin finds its note again by note id each time it is
// placed, so a note that went away simply leaves the pin without position.
//
// CGuiMapPinSource: the button the player drags a new pin from ('PinB'); the drag carries the icon
// "IR_BUY" and reports to the map.
//
// CPanelMapPinText ("MAP_PIN_TEXT"): the text of a new or an existing pin, with OK, Cancel and (for
// an existing pin) Delete. It closes with a four-character result and deletes itself.
#pragma once

#include <cstdint>

#include "clientgui/guiicon.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/panel.h"
#include "math3d/vector.h"
#include "tavbase/tavstring.h"

class CPanelAreaMap;
class CQDCMapPin;

class CGuiMapNotePin : public CGuiButton {
public:
    // 'Pin '
    static constexpr uint32_t kKindPin = 0x50696E20;
    static constexpr const char* kModel = "CTL_MAP_PIN";

    CGuiMapNotePin(CPanelAreaMap* a_pMap, int32_t a_nNoteId, int32_t a_bEditable);

    uint32_t GetKind() override { return kKindPin; }
    int OnMouseEnter() override;
    int OnMouseExit() override;
    // The position (world metres) of its note in the current area; the origin when none.
    Vector GetPosition();
    // The note in the client module's current area; null when none has the id.
    CQDCMapPin* FindNote() const;
    void OnClicked();

    CPanelAreaMap* m_pMap;
    int32_t m_nNoteId;
    int32_t m_bEditable;
    int32_t m_bPlaced = 0;
};

class CGuiMapPinSource : public CGuiButton {
public:
    // 'PinB'
    static constexpr uint32_t kKindPinSource = 0x50696E42;
    static constexpr int32_t kDragCursor = 45;

    explicit CGuiMapPinSource(CPanelAreaMap* a_pMap);
    uint32_t GetKind() override { return kKindPinSource; }
    // The drag cursor, then the drag of a new pin to the map.
    void OnLeftButtonDown() override;

    CPanelAreaMap* m_pMap;
    CGuiIcon m_dragIcon;
};

class CPanelMapPinText : public CPanelCentered {
public:
    static constexpr const char* kLayout = "MAP_PIN_TEXT";
    static constexpr uint32_t kResultAdd = 0x4F6B4164;     // 'OkAd'
    static constexpr uint32_t kResultEdit = 0x4F6B4564;    // 'OkEd'
    static constexpr uint32_t kResultCancel = 0x43616E63;  // 'Canc'
    static constexpr uint32_t kResultDelete = 0x44656C65;  // 'Dele'

    // For an existing pin (a_pPin) or a new one at the position (a_pPin null).
    CPanelMapPinText(CPanel* a_pOwner, CGuiMapNotePin* a_pPin, const Vector& a_vPosition);

    void OnModelLoaded() override;
    void OnOpened() override;
    // The GUI's hot keys stay with the game: the panel closes as cancelled.
    int OnEscape() override;

    CTavString GetText() const { return m_textBox.GetText(); }
    const Vector& GetPosition() const { return m_vPosition; }
    CGuiMapNotePin* GetPin() const { return m_pPin; }

    void OnOk() { CloseOnTop(m_pPin != nullptr ? kResultEdit : kResultAdd); }
    void OnCancel() { CloseOnTop(kResultCancel); }
    void OnDelete() { CloseOnTop(kResultDelete); }

    CGuiButton m_okButton;
    CGuiButton m_cancelButton;
    CGuiButton m_deleteButton;
    CGuiScrollEdit m_textBox;
    CGuiLabel m_title{1};
    CGuiMapNotePin* m_pPin;
    Vector m_vPosition;
};

// CGuiCheckBox: a two-state control. A press shows the pressed look of the current value; a
// release over the box flips the value, sounds "GUI_CHECK" (unless the box is silent) and calls
// the toggled callback with the new value; a release away from it changes nothing. The box
// follows the pointer while pressed as buttons do, and lights up under it.
//
//   state          shown                                 entered by
//   up             the up state: "checkedup",            construction, SetChecked, a release,
//                  "uncheckedup" or a custom one          the pointer leaving, losing the capture
//   pressed        "checkeddown" / "uncheckeddown"        a press, the pointer back over the box
//   hover          "hilite" (checked) /                   the pointer entering an enabled box
//                  "checkedhilite" (unchecked)
//   disabled       "disabled" ("uncheckeddown" when       SetEnabled(0)
//                  the model has no "disabled")
//
// Check boxes are also the members of tab groups and the items of scroll lists: such a box knows
// its index and its group, and the group's click handler is its toggled callback.
// CGuiTextCheckBox adds a centred caption.
//
// Ownership: the box owns its model (and the text box its caption); a group lists the box
// without owning it. A box that dies leaves its group, and a group that dies lets its members go.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"
#include "guitoolkit/guitext.h"

class CGuiTabGroup;
class StringGob;

class CGuiCheckBox : public CGuiObject {
public:
    // 'ChkB'.
    static constexpr uint32_t kKindCheckBox = 0x43686B42;
    static constexpr int kStatePlayFlags = 8;
    static constexpr const char* kSound = "GUI_CHECK";

    static constexpr const char* kCheckedUp = "checkedup";
    static constexpr const char* kUncheckedUp = "uncheckedup";
    static constexpr const char* kCheckedDown = "checkeddown";
    static constexpr const char* kUncheckedDown = "uncheckeddown";
    static constexpr const char* kHilite = "hilite";
    static constexpr const char* kCheckedHilite = "checkedhilite";
    static constexpr const char* kDisabled = "disabled";

    // The callback hears the new value; owners that adapt another form set the call directly.
    class CToggledCallback : public CGuiCallback<void(int32_t)> {
    public:
        using CGuiCallback<void(int32_t)>::SetCall;
    };

    CGuiCheckBox();
    // Leaves its group.
    ~CGuiCheckBox() override;

    uint32_t GetKind() override { return kKindCheckBox; }
    // With the checked or unchecked up state in force: a disabled box shows "uncheckeddown", an
    // enabled one its value. A custom up state is left alone.
    void Refresh() override;
    void OnCapturedMouseMove(int32_t a_nX, int32_t a_nY) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnCaptureLost() override;
    int OnMouseEnter() override;
    int OnMouseExit() override;

    template <class T>
    void SetToggledCallback(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_toggled.Set(a_pTarget, a_pFunction);
    }

    // The value and its up state, without callback or sound.
    void SetChecked(int a_bChecked);
    int IsChecked() const { return m_bChecked; }
    // "disabled" (or "uncheckeddown" when the model lacks it), or the value's up state.
    void SetEnabled(int a_bEnable);
    // A custom up state, played; null goes back to the value's up state.
    void SetUpState(const char* a_pState);
    // A label that the layout hangs for the box: presses on it reach the box, and its box takes
    // the first line's width and the lines' height (nothing without lines).
    void FitLabelBox(StringGob* a_pLabel);

    bool IsShowing(const char* a_pState) const;
    // The up state of the current value.
    const char* ValueUpState() const { return m_bChecked != 0 ? kCheckedUp : kUncheckedUp; }
    const char* PressedState() const { return m_bChecked != 0 ? kCheckedDown : kUncheckedDown; }

    CToggledCallback m_toggled;
    int32_t m_bChecked = 0;
    const char* m_pUpState = kUncheckedUp;
    // Membership of a tab group or scroll list: the index in it and the group (-1, null: none).
    int32_t m_nTabIndex = -1;
    CGuiTabGroup* m_pTabGroup = nullptr;

protected:
    // Plays the state at speed 1 with the box's flags and remembers it; 0 when the model has no
    // such state.
    int PlayState(const char* a_pState);
};

class CGuiTextCheckBox : public CGuiCheckBox {
public:
    CGuiTextCheckBox();
    ~CGuiTextCheckBox() override;

    // The caption on "text", else between "text0" and "text1".
    void OnModelLoaded() override;
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;

    CGuiText m_text;
};

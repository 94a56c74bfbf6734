// CGuiListBox: a scrolling edit turned into a list of selectable text rows, one line of its text
// each, with a 32-bit value per row (server lists, chat modes, DM palettes, option lists).
//
// A row is selected when bit 0x10 of its line flags (the text line's tag) is set. A selected row
// shows the selection marker on its line when the list has one, else colour entry 1 (yellow); an
// unselected row shows neither. In single-select mode one row at a time is selected and is the
// selected row; in multi-select mode clicks toggle rows and the selected row is the one clicked
// last. Rows never wrap: the text object breaks no line.
//
// A linked list box scrolls and loses rows together with this one (the columns of a server list,
// each linked to the next).
//
// Rows come from other players and servers (names, module names) and row numbers from callers:
// a row outside the list names nothing, and the operations given one change nothing.
//
// Ownership: the list owns its row values and its marker object; the linked box is not owned (it
// is forgotten when it dies first). Callback targets are not owned.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiscrolledit.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class Gob;

class CGuiListBox : public CGuiScrollEdit {
public:
    static constexpr uint16_t kRowSelected = 0x10;
    static constexpr int32_t kRowHeight = 21;
    // The colour entry of a selected row without a marker.
    static constexpr uint16_t kHighlightColour = 1;
    // The key commands the list moves its selection by: 44 and 46 down, 43 and 45 up.
    static constexpr int32_t kCommandUp = 43;
    static constexpr int32_t kCommandDown = 44;
    static constexpr int32_t kCommandPreviousRow = 45;
    static constexpr int32_t kCommandNextRow = 46;
    // The keys the window routes to the GUI: Page Up, Page Down, End, Home, Up, Down.
    static constexpr int32_t kKeyPageUp = 289;
    static constexpr int32_t kKeyPageDown = 290;
    static constexpr int32_t kKeyEnd = 291;
    static constexpr int32_t kKeyHome = 292;
    static constexpr int32_t kKeyUp = 294;
    static constexpr int32_t kKeyDown = 296;

    // White rows with yellow highlights, no word wrap; the text's scroll operations also scroll
    // the linked box.
    CGuiListBox();
    // Deletes the marker.
    ~CGuiListBox() override;

    // Rows are not edited: keys are not handled.
    int OnChar(int32_t a_nCharacter) override;
    // Commands 43 to 46 while pressed move the selection by a row (see the class comment); 1 for
    // those commands, 0 for others, releases and read-only lists.
    int OnKeyDown(int32_t a_nCommand, int32_t a_bPressed) override;
    // Unless read-only: the row under the pointer is selected (toggled in multi-select mode) and
    // the callbacks hear it; the list takes the keyboard focus. Nothing when no row is hit.
    void OnLeftButtonDown() override;

    // The row and its value leave; a later selected row moves up, the selected row itself leaves
    // the selection (no callback). The linked box loses the same row.
    virtual void RemoveRow(int32_t a_nRow);
    // Every row from the last to the first (so the linked box loses them too), then the values.
    virtual void Clear();

    // Appends a row of the row height; no value is added. The new row, -1 when the text is full.
    int32_t AddLine(const CTavString& a_sText);
    int32_t AddLineText(const char* a_pText);
    int32_t AddLineByStrRef(uint32_t a_nStrRef);
    // Inserts a row before a_nRow (the row count appends); later rows keep their looks, the
    // selected row and the values follow. Nothing for a row outside 0 .. row count.
    void InsertLine(const CTavString& a_sText, int32_t a_nRow);
    // Replaces a row's text keeping its flags, colour, marker and height.
    void SetLine(int32_t a_nRow, const char* a_pText);
    // The row's text; empty outside the list.
    CTavString GetLine(int32_t a_nRow) const;

    // A negative row is the last one (nothing without rows); the value count appends; a row
    // beyond the values makes them that long, the skipped rows holding 0. Rows past the most lines
    // a text holds name no row and store nothing.
    void SetRowValue(int32_t a_nRow, int32_t a_nValue);

    // The row becomes the selected row with its look (single-select: the old one loses its look);
    // a row outside the list clears the selection. No callbacks.
    void SelectRow(int32_t a_nRow);
    // Sets or clears a row's selected bit and look, nothing else.
    void MarkRow(int32_t a_nRow, bool a_bOn);
    // The old marker goes; with a name a new scene object of that model, in the list model's scene.
    void SetSelectionMarker(const char* a_pModelName);
    Gob* GetSelectionMarker() const { return m_pSelectionMarker; }

    // The text part's scroll operations: the linked box first, then this box.
    void ScrollToLineLinked(int32_t a_nLine);
    void ScrollToPixelLinked(float a_fPixels);

    void SetLinkedBox(CGuiListBox* a_pLinked);
    CGuiListBox* GetLinkedBox() const;

    CGuiCallback<void(int32_t)> m_rowSelected;
    CGuiCallback<void(int32_t)> m_rowDeselected;
    uint8_t m_bMultiSelect = 0;
    int32_t m_nSelectedRow = -1;
    int32_t m_nRowHeight = kRowHeight;
    CTavArrayList<int32_t> m_rowValues;

private:
    // The row's selected bit and its look.
    void ShowRowSelected(int32_t a_nRow, bool a_bOn);
    bool IsRow(int32_t a_nRow) const;
    // Moves the selection by a row for the key commands; the new row scrolled into view.
    void MoveSelection(int32_t a_nStep);

    Gob* m_pSelectionMarker = nullptr;
    CGuiListBox* m_pLinkedBox = nullptr;
    SafePointer<CGuiObjectLife> m_linkedLife;
    // Set while this box forwards to its linked box, so that boxes linked in a ring stop.
    bool m_bForwarding = false;
};

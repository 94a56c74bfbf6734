// CGuiText: the text part every piece of GUI text is drawn with. It owns one engine text object
// (StringGob) made with a line limit (1 a one-line text, a larger number that many lines, a
// negative number 1048576 lines) and is embedded by value in its owner (labels, edit boxes,
// captioned buttons, list boxes, message panels). Owners that must react to scrolling take over
// the two scroll operations (m_scrollToLine, m_scrollToPixel): a scrolling edit keeps its scroll bar
// in step, a list box scrolls the box linked to it as well.
//
// Where the text hangs: on a node of a model (HangOnNode), or in the box between two nodes
// (FitBetweenNodes); SetPosition then moves it relative to that node. A text that hangs on
// nothing stays where SetPosition puts it.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "lumarin/lumstring.h"
#include "tavbase/tavstring.h"

class CResGFF;
class Gob;
struct CGuiLayoutEntry;
struct CResGFFStructRef;

class CGuiText {
public:
    explicit CGuiText(int32_t a_nLineLimit);
    // Deletes the text object (and with it its place on its model).
    virtual ~CGuiText();
    CGuiText(const CGuiText&) = delete;
    CGuiText& operator=(const CGuiText&) = delete;

    // ---- The two operations, in interface order ----
    // The owner's replacement when one is set, else the text object alone.
    virtual void ScrollToLine(int32_t a_nLine);
    virtual void ScrollToPixel(float a_fPixels);
    // The text object alone, whoever took the operations over.
    void ScrollTextToLine(int32_t a_nLine);
    void ScrollTextToPixel(float a_fPixels);

    // An owner's replacements of the two scroll operations; they scroll the text themselves
    // (ScrollTextToLine, ScrollTextToPixel). Not set: the text object alone scrolls.
    CGuiCallback<void(int32_t)> m_scrollToLine;
    CGuiCallback<void(float)> m_scrollToPixel;

    void SetText(const CTavString& a_sText);
    // The talk-table text of the STRREF; the empty text for -1 or an unknown reference.
    void SetTextByStrRef(uint32_t a_nStrRef);
    void AppendToLastLineByStrRef(uint32_t a_nStrRef);
    void AppendLineByStrRef(uint32_t a_nStrRef);
    void SetColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha);
    // The font for the talk table's language (the double-byte form where one is used).
    void SetFont(const char* a_pFont);
    // ---- party names ----
    // The size the text is drawn at, a scale of its font (1.0 as the font is made).
    void SetSize(float a_fSize);
    float GetSize() const { return m_fSize; }
    // ---- end party names ----

    // The caption of a layout object: when its struct has "Obj_Caption", font, text (STRREF when
    // usable, else the literal text), colour (missing parts 1.0) and alignment (a missing one the
    // control's caption alignment below), and the entry is marked as having its caption read;
    // always the position from "Obj_Label_X/Y/Z".
    void ReadCaption(CResGFF* a_pLayout, CGuiLayoutEntry& r_entry);
    // The same for a struct without a tag entry; true when it had a caption.
    bool ReadCaption(CResGFF* a_pLayout, const CResGFFStructRef& a_struct);

    // The alignment a control draws its caption with, also where its layout names none: a
    // captioned button centres its caption on its "text" node (0.5, 0.5), so that a layout without
    // alignment fields keeps the caption inside the button. Plain texts take 0 for a missing field.
    void SetCaptionAlignment(float a_fHorizontal, float a_fVertical);

    // Hangs the text on a node of the model; false when the model or the node is missing (the
    // text then hangs on nothing).
    bool HangOnNode(Gob* a_pModel, const char* a_pNode);
    // Sizes the box to the span between the two nodes and hangs the text on node A; false when a
    // node is missing.
    bool FitBetweenNodes(Gob* a_pModel, const char* a_pNodeA, const char* a_pNodeB);
    // Takes the text off its node and out of its scene.
    void Detach();
    // Relative to the node it hangs on, or in the scene when it hangs on nothing.
    void SetPosition(float a_fX, float a_fY, float a_fZ);
    // The GUI object the GUI maps a press on the text to (null: none).
    void SetOwner(void* a_pOwner);

    // The visible window (first visible line, visible lines, lines that fit), read through the
    // pointer kept since construction: every layout of the text object shows in it at once.
    const LumStringViewState& GetView() const { return *m_pView; }
    const LumStringViewState* GetViewPointer() const { return m_pView; }
    StringGob* GetString() const { return m_pString; }
    // The most lines the text object takes (a negative limit made it 1048576).
    int32_t GetLineLimit() const { return m_nLineLimit; }
    // Hands the text object over to the caller; only the destructor may follow.
    StringGob* Release()
    {
        StringGob* l_pString = m_pString;
        m_pString = nullptr;
        m_pView = nullptr;
        return l_pString;
    }
    // All lines joined in order (each line carries its own line break).
    CTavString GetAllText() const;

private:
    StringGob* m_pString = nullptr;
    // The text object's view state; it lives as long as the text object.
    const LumStringViewState* m_pView = nullptr;
    int32_t m_nLineLimit = 1;
    float m_fSize = 1.0f;
    float m_fCaptionAlignH = 0.0f;
    float m_fCaptionAlignV = 0.0f;
};

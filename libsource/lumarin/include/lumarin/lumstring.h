// Text objects: a box of text lines shown in the scene (labels, floating texts, the editable text
// fields of the game's interface). A StringGob is a scene object (Gob) that keeps its lines
// (CStringItem), breaks long lines at the box width with its font (lumarin/lumfont.h), scrolls,
// aligns, colours lines from a small colour table, may show another scene object in front of a
// line, and keeps one edit cursor that takes insertions and deletions (textedit.cpp). Hosts use it
// through CLumString, whose operations keep a fixed order: new ones go after the last.
//
// Units: inside the object positions, widths and heights are world units; the interface reports
// line widths and heights, and takes line heights and scroll positions, in pixels at 100 pixels a
// unit.
//
// The box's top left corner is the object's position: lines run down (towards -y) from it and
// right (+x) from its left edge. A box width of 0 breaks no line; a box height below -0.000005
// limits no line.
//
// Texts reach the lines from other players (names, chat): every line index and cursor position is
// checked, and a line never reads past its own bytes. Line-indexed operations with an index
// outside the lines do nothing and answer 0, null or an empty text.
//
// Ownership: the creator deletes the object. It owns its lines; it holds one reference on its font
// and safe pointers to the objects embedded in its lines, which it does not own. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "lumarin/safepointer.h"
#include "math3d/list.h"

class CLumObject;
class Gob;

// One displayed line: its bytes (always terminated after its length), the bytes of it that fit the
// box (LumLineLayout::count, set by the font), a free tag for the host, the colour-table entry it
// is drawn in, its measures (LumLineLayout) and an object shown in front of it.
class CStringItem : public LumLineLayout {
public:
    CStringItem() = default;
    virtual ~CStringItem();
    CStringItem(const CStringItem&) = delete;
    CStringItem& operator=(const CStringItem&) = delete;

    // Draws the fitting bytes with the font (nothing without one).
    virtual void Draw(CLumFont* a_pFont);

    // Each text operation makes a new array; false, changing nothing, when it cannot be had or a
    // position lies outside the text. Positions and lengths are bytes.
    bool SetText(const char* a_pText, int32_t a_nLength);
    bool Append(const char* a_pText, int32_t a_nLength);
    bool Prepend(const char* a_pText, int32_t a_nLength);
    bool Insert(int32_t a_nPosition, const char* a_pText, int32_t a_nLength);
    // Removes the bytes of the range that lie within the text.
    bool Delete(int32_t a_nPosition, int32_t a_nCount);

    const char* GetText() const { return m_pText != nullptr ? m_pText : ""; }
    int32_t GetLength() const { return m_nLength; }
    // Whether the last byte is a line feed.
    bool EndsWithLineFeed() const { return m_nLength > 0 && m_pText[m_nLength - 1] == '\n'; }
    // Whether a line feed stands right after the fitting bytes (it ends what is drawn).
    bool FitEndsAtLineFeed() const { return count >= 0 && count < m_nLength && m_pText[count] == '\n'; }

    // Carried over to the continuation lines made from this one; nothing reads it otherwise.
    int32_t m_nCarried = 0;
    uint16_t m_nTag = 0;
    uint16_t m_nColorIndex = 0;
    SafePointer<CLumObject> m_object;

private:
    bool Replace(int32_t a_nPosition, int32_t a_nRemove, const char* a_pText, int32_t a_nLength);

    char* m_pText = nullptr;
    int32_t m_nLength = 0;
};

// First visible line, visible lines, and lines that would fit in the box.
struct LumStringViewState {
    int32_t m_nFirstLine = 0;
    int32_t m_nVisibleLines = 0;
    int32_t m_nLinesThatFit = 0;
};

class CLumString {
public:
    // Deletes the lines, lets go of the font and destroys the object.
    virtual ~CLumString() = default;
    virtual CLumBehavior* AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind) = 0;
    virtual CLumBehavior* AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind) = 0;
    // The box spans the vector from part a to part b, turned into part a's frame (its absolute x
    // and y), and the object follows part a. 1 when attached.
    virtual int FitBetweenPoints(CLumObject* a_pObject, const char* a_pPartA, const char* a_pPartB) = 0;
    // The translation of a translating attach behaviour; 1 when the object has one.
    virtual int SetAttachOffset(float a_fX, float a_fY, float a_fZ) = 0;
    virtual Vector SetPosition(float a_fX, float a_fY, float a_fZ) = 0;
    // Shows the object (null: none) in front of the line, drawn and picked with it.
    virtual void SetLineObject(CLumObject* a_pObject, int32_t a_nLine) = 0;
    // The line's object as a plain scene object (Gob::AsGob); null without one.
    virtual Gob* GetLineObject(int32_t a_nLine) = 0;
    virtual void* GetUserData() = 0;
    virtual void SetUserData(void* a_pData) = 0;
    // Takes the first listed font of the name (16 characters compared), or makes one; lays the
    // lines out again. The list index where it was found, or the list's count before making it.
    virtual int32_t SetFont(const char* a_pName) = 0;
    // SetFont, then the font's masked (password) variant, made with the mask character when the
    // font has none yet (a variant keeps the mask it was made with). The masked font's index; -1
    // when the font is not listed and so has no variant.
    virtual int32_t SetMaskedFont(const char* a_pName, char a_cMask) = 0;
    // -1 without a listed font.
    virtual int32_t GetFontIndex() = 0;
    // 0 left (top), 0.5 centred, 1 right (bottom).
    virtual void SetHorizontalAlignment(float a_fAlignment) = 0;
    virtual void SetVerticalAlignment(float a_fAlignment) = 0;
    // Colour-table entry 0.
    virtual void SetColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha) = 0;
    // Grows the table up to the entry (new entries white); 0 for an index outside 0 to 65535.
    virtual int SetColorEntry(int32_t a_nIndex, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha) = 0;
    // Clamped to 0 ... line count; answers the line taken.
    virtual int32_t SetFirstLine(int32_t a_nIndex) = 0;
    // Scrolls smoothly to the pixel height; answers -1.
    virtual int ScrollToPixel(float a_fPixels) = 0;
    virtual float GetLineWidth(int32_t a_nLine) = 0;
    virtual float GetLineHeight(int32_t a_nLine) = 0;
    virtual void SetLineHeight(int32_t a_nLine, float a_fPixels) = 0;
    // Measures every line again (without breaking), sums the total height and finds the visible
    // lines.
    virtual void Relayout() = 0;
    virtual LumStringViewState GetViewState() = 0;
    // The view state itself, kept up to date by every layout for as long as the object lives.
    virtual const LumStringViewState* GetViewStatePointer() = 0;
    // The box, in world units.
    virtual void SetWidth(float a_fWidth) = 0;
    virtual void SetHeight(float a_fHeight) = 0;
    // The text replaces every line; the cursor stays on an existing line, at most at its end.
    virtual void SetText(const char* a_pText) = 0;
    // Continues the last line (a first line when there is none) and breaks it again.
    virtual void AppendText(const char* a_pText) = 0;
    virtual const char* GetLineText(int32_t a_nLine) = 0;
    virtual int32_t GetLineCount() = 0;
    virtual uint16_t GetLineTag(int32_t a_nLine) = 0;
    virtual void SetLineTag(int32_t a_nLine, uint16_t a_nTag) = 0;
    virtual void SetWordWrap(int a_nOn) = 0;
    virtual void SetLineColor(int32_t a_nLine, uint16_t a_nIndex) = 0;
    virtual uint16_t GetLineColor(int32_t a_nLine) = 0;
    virtual int32_t GetColorCount() = 0;
    // Appends a line and breaks it; the new line's index, -1 when the lines are at their maximum.
    virtual int32_t AddLine(const char* a_pText) = 0;
    // Inserts a line before the index (the count appends); not broken. 1, or 0 when refused.
    virtual int InsertLine(const char* a_pText, int32_t a_nIndex) = 0;
    virtual void DeleteLine(int32_t a_nIndex) = 0;
    // Replaces a line's text, adding empty lines up to it; not broken. 0 for an index outside 0 ...
    // the maximum.
    virtual int SetLineText(int32_t a_nIndex, const char* a_pText) = 0;
    // Editing at the cursor; false when the cursor is on no line that can take it.
    virtual bool InsertAtCursor(const char* a_pText) = 0;
    virtual bool DeleteAtCursor(int32_t a_nCharacters) = 0;
    // The line count itself stands for a new line after the last; negative for none.
    virtual int32_t GetCursorLine() = 0;
    virtual bool SetCursorLine(int32_t a_nIndex) = 0;
    // Characters before the cursor on its line (a double-byte character counts once).
    virtual int32_t GetCursorColumn() = 0;
    virtual int SetCursorColumn(int32_t a_nCharacters) = 0;
    // The cursor under a world point on the box; 1 when it lies on a line.
    virtual int PlaceCursorAt(float a_fX, float a_fY, float a_fZ) = 0;
    virtual void ShowCursor(int a_nOn) = 0;
    // Lets go of the font; deletes it when no other text object uses it and answers 1 then.
    virtual int ReleaseFont() = 0;
    virtual const List<CStringItem*>& GetLines() = 0;
    // Colour-table entry 1.
    virtual void SetSecondColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha) = 0;
};

class StringGob : public Gob, public CLumString {
public:
    static constexpr int32_t kUnlimitedLines = 1048576;

    // Named "string1", "string2" ... in creation order. A negative maximum allows 1048576 lines;
    // word wrap is on unless the maximum is 1. Takes the first listed font, if any.
    explicit StringGob(int32_t a_nMaxLines);
    ~StringGob() override;

    // Gob.
    void Render(int a_nFlags) override;
    CLumObject* HitTestScaled(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                              CHitInfo* a_pHitInfo) override;
    Gob* AsGob() override { return nullptr; }
    StringGob* AsStringGob() override { return this; }
    void ComputeBounds() override {}
    void ComputeSphere() override {}

    // CLumString.
    CLumBehavior* AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind) override;
    CLumBehavior* AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind) override;
    int FitBetweenPoints(CLumObject* a_pObject, const char* a_pPartA, const char* a_pPartB) override;
    int SetAttachOffset(float a_fX, float a_fY, float a_fZ) override;
    Vector SetPosition(float a_fX, float a_fY, float a_fZ) override;
    void SetLineObject(CLumObject* a_pObject, int32_t a_nLine) override;
    Gob* GetLineObject(int32_t a_nLine) override;
    void* GetUserData() override { return Gob::GetUserData(); }
    void SetUserData(void* a_pData) override { Gob::SetUserData(a_pData); }
    int32_t SetFont(const char* a_pName) override;
    int32_t SetMaskedFont(const char* a_pName, char a_cMask) override;
    int32_t GetFontIndex() override;
    void SetHorizontalAlignment(float a_fAlignment) override { m_fHorizontalAlignment = a_fAlignment; }
    void SetVerticalAlignment(float a_fAlignment) override { m_fVerticalAlignment = a_fAlignment; }
    void SetColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha) override;
    int SetColorEntry(int32_t a_nIndex, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha) override;
    int32_t SetFirstLine(int32_t a_nIndex) override;
    int ScrollToPixel(float a_fPixels) override;
    float GetLineWidth(int32_t a_nLine) override;
    float GetLineHeight(int32_t a_nLine) override;
    void SetLineHeight(int32_t a_nLine, float a_fPixels) override;
    void Relayout() override;
    LumStringViewState GetViewState() override;
    const LumStringViewState* GetViewStatePointer() override;
    void SetWidth(float a_fWidth) override { m_fBoxWidth = a_fWidth; }
    void SetHeight(float a_fHeight) override { m_fBoxHeight = a_fHeight; }
    void SetText(const char* a_pText) override;
    void AppendText(const char* a_pText) override;
    const char* GetLineText(int32_t a_nLine) override;
    int32_t GetLineCount() override { return m_lines.Num(); }
    uint16_t GetLineTag(int32_t a_nLine) override;
    void SetLineTag(int32_t a_nLine, uint16_t a_nTag) override;
    void SetWordWrap(int a_nOn) override { m_nWordWrap = a_nOn != 0 ? 1 : 0; }
    void SetLineColor(int32_t a_nLine, uint16_t a_nIndex) override;
    uint16_t GetLineColor(int32_t a_nLine) override;
    int32_t GetColorCount() override { return m_colors.Num(); }
    int32_t AddLine(const char* a_pText) override;
    int InsertLine(const char* a_pText, int32_t a_nIndex) override;
    void DeleteLine(int32_t a_nIndex) override;
    int SetLineText(int32_t a_nIndex, const char* a_pText) override;
    bool InsertAtCursor(const char* a_pText) override;
    bool DeleteAtCursor(int32_t a_nCharacters) override;
    int32_t GetCursorLine() override { return m_cursor.line; }
    bool SetCursorLine(int32_t a_nIndex) override;
    int32_t GetCursorColumn() override;
    int SetCursorColumn(int32_t a_nCharacters) override;
    int PlaceCursorAt(float a_fX, float a_fY, float a_fZ) override;
    void ShowCursor(int a_nOn) override { m_nCursorShown = a_nOn != 0 ? 1 : 0; }
    int ReleaseFont() override;
    const List<CStringItem*>& GetLines() override { return m_lines; }
    void SetSecondColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha) override;

    // The edit cursor: its line, byte column and x from the line's left edge.
    const LumTextCursor& GetCursor() const { return m_cursor; }
    CLumFont* GetFont() const { return m_pFont; }
    float GetBoxWidth() const { return m_fBoxWidth; }
    float GetBoxHeight() const { return m_fBoxHeight; }
    float GetTotalHeight() const { return m_fTotalHeight; }
    float GetVisibleHeight() const { return m_fVisibleHeight; }
    float GetScrollOffset() const { return m_fScrollOffset; }
    float GetLineHeightInPixels() const { return m_fLineHeightPixels; }
    const LumTextColor& GetColorEntry(int32_t a_nIndex) const;
    void SetMargin(float a_fMargin) { m_fMargin = a_fMargin; }
    // Where the visible lines are drawn, as render places them: the smallest box round every
    // visible line's measured width and height, in world units of the scene, y up. False when no
    // line is visible (an empty text draws nothing).
    bool GetDrawnBox(Vector& r_vMin, Vector& r_vMax) const;
    // The same for one line alone; false when that line is not visible or draws nothing.
    bool GetDrawnLineBox(int32_t a_nLine, Vector& r_vMin, Vector& r_vMax) const;
    // What render reads to place its glyphs, for those that work out where it draws: the visible
    // lines, the first one's top in the box's frame (scroll offset included), a line's left edge
    // and whether the cursor is drawn.
    const List<CStringItem*>& Lines() const { return m_lines; }
    const LumStringViewState& ViewState() const { return m_view; }
    float FirstDrawnLineTop() const { return FirstLineTop() + m_fScrollOffset + 0.001f; }
    float LineShift(float a_fLineWidth) const { return AlignmentShift(a_fLineWidth); }
    bool IsCursorShown() const { return m_nCursorShown != 0; }

    // Characters of a byte text with the object's font: in a double-byte font a lead byte and the
    // byte after it count once.
    int32_t CountCharacters(const char* a_pText, int32_t a_nLength) const;
    // Bytes that a_nCharacters characters from the start of the text take, at most the length.
    int32_t CharactersToBytes(const char* a_pText, int32_t a_nLength, int32_t a_nCharacters) const;

private:
    // The line, or null for an index outside the lines.
    CStringItem* Line(int32_t a_nLine) const;
    void LayOut(CStringItem& r_line, bool a_bWrap);
    // Breaks the line and carries what does not fit on to the lines after it.
    void Reflow(int32_t a_nLine);
    void RecomputeVisibleLines();
    // The line's left edge from the box's: its alignment shift, snapped to hundredths.
    float AlignmentShift(float a_fLineWidth) const;
    // Lets go of the font reference: the font is deleted only when a_bDelete asks for it, or when
    // it is an unlisted one no other object can find, and nobody else uses it. 1 when deleted.
    int LetGoOfFont(bool a_bDelete);
    void TakeFont(CLumFont* a_pFont);
    // Moves a world point into the box's frame.
    Vector ToBoxFrame(const Vector& a_vPoint) const;
    // The box round the visible lines, or round the one line a_nOnly (its index) when it is not
    // negative.
    bool DrawnBoxOfLines(int32_t a_nOnly, Vector& r_vMin, Vector& r_vMax) const;
    // Places the cursor's x on its line from its byte column.
    void PlaceCursorX(const CStringItem& a_line);
    // The line's top edge relative to the box's top as render and picking see it, before the
    // scroll offset.
    float FirstLineTop() const;
    bool IsDoubleByteFont() const;

    uint8_t m_nWordWrap = 1;
    CLumFont* m_pFont = nullptr;
    LumTextCursor m_cursor;
    float m_fHorizontalAlignment = 0.0f;
    float m_fVerticalAlignment = 0.0f;
    List<CStringItem*> m_lines;
    int32_t m_nMaxLines = 0;
    uint8_t m_nCursorShown = 0;
    List<LumTextColor> m_colors;
    // First visible line, visible lines and lines that fit, where the GUI's text parts keep a
    // pointer to them.
    LumStringViewState m_view;
    float m_fBoxWidth = 0.0f;
    float m_fBoxHeight = -0.00001f;
    float m_fTotalHeight = 0.0f;
    float m_fVisibleHeight = 0.0f;
    float m_fScrollOffset = 0.0f;
    uint8_t m_nSmoothScroll = 0;
    float m_fMargin = 0.0f;
    float m_fLineHeightPixels = 0.0f;
    // Whether the font was listed when taken: one that left the list since (all fonts deleted with
    // the engine window) is gone and is not touched again.
    uint8_t m_nFontListed = 0;
    // Set while drawing or testing a ray: an object embedded in its own line, or two embedded in
    // each other's, would recurse for ever.
    uint8_t m_nBusy = 0;
};

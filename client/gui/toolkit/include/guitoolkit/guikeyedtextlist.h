// CGuiKeyedTextList: a scrolling text of entries. Every entry has a 32-bit key, a text that may
// wrap over several lines and a short prefix shown once, in a second column beside its first line.
// The pointer over any line of an entry highlights the whole entry (and adjacent entries of the
// same key with it); a press on a line reports its key to the owner. The conversation panel lists
// the player's replies with it, the quick-chat menu its choices.
//
// Colours: entry 0 of the text's colour table is the text colour, entry 1 the highlight. A line
// keeps the colour index it had before it was highlighted (an owner may give lines other entries,
// such as 2) and gets it back when the highlight moves on.
//
// Ownership: the list owns both columns; the click owner is not owned.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "tavbase/tavstring.h"

class CGuiKeyedTextList : public CGuiScrollEdit {
public:
    static constexpr int32_t kNoHighlightFirst = -2;
    static constexpr int32_t kNoHighlightLast = -3;
    // The main text's line spacing value, in pixels.
    static constexpr float kLineSpacing = 0.1f;

    CGuiKeyedTextList();
    ~CGuiKeyedTextList() override;

    // Appends the text (it wraps as the box wants) and the prefix beside its first line; every line
    // the text took carries the key, the further ones an empty prefix line.
    void AddEntry(const CTavString& a_sPrefix, const CTavString& a_sText, int32_t a_nKey);
    // Every line of another key goes blank in both columns; the lines stay.
    void BlankAllExcept(int32_t a_nKey);
    // All lines, keys and prefixes go; highlight and scrolling start over.
    void Clear();

    // A press on a line reports its key; a press on no line reports nothing.
    void OnLeftButtonDown() override;
    // The pointer came over the list: its line is highlighted with its whole entry.
    int OnMouseEnter() override;
    int OnMouseExit() override;

    // The highlight for the pointer over a_nLine (-1 or any index outside the lines: over none).
    void OnHover(int32_t a_nLine);
    void ClearHighlight();
    // The line of the main text under the pointer, -1 for none.
    int32_t LineAtPointer();

    int32_t GetLineCount() const;
    int32_t GetKey(int32_t a_nLine) const;
    int32_t GetHighlightFirst() const { return m_nHighlightFirst; }
    int32_t GetHighlightLast() const { return m_nHighlightLast; }

    template <class T>
    void SetClickCallback(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_clicked.Set(a_pTarget, a_pFunction);
    }

    CGuiCallback<void(int32_t)> m_clicked;
    std::vector<int32_t> m_aKeys;
    // The second column: one line per line of the main text.
    CGuiLabel m_prefix;

private:
    void SetHighlighted(int32_t a_nFirst, int32_t a_nLast, bool a_bOn);

    // The colour index a highlighted line had before, per line of the highlight range.
    std::vector<uint16_t> m_aSavedColors;
    int32_t m_nHighlightFirst = kNoHighlightFirst;
    int32_t m_nHighlightLast = kNoHighlightLast;
};

// The GUI's two objects of composed text: the IME composition object, which shows the text being
// composed and whether the input method types native characters or alphanumeric ones, and the
// candidate panel, which shows the candidate the player is choosing. Both draw with a font whose
// metrics say which double-byte characters it has a glyph for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class CLumFontInfo;

// Whether the font of those metrics has a glyph for a double-byte character (lead byte high);
// never without metrics or for a single byte.
bool FontHasDoubleByteGlyph(const CLumFontInfo* a_pFontInfo, uint32_t a_nCharacter);

class CGuiImeComposition {
public:
    // The text being composed, in the talk table's code page.
    void SetText(const std::string& a_sText)
    {
        m_sText = a_sText;
        if (m_onText) {
            m_onText();
        }
    }
    const std::string& GetText() const { return m_sText; }
    // The input-method panel shows the text and follows Show and Hide.
    void SetChangeCallback(std::function<void()> a_onText) { m_onText = std::move(a_onText); }
    void SetShowCallback(std::function<void(bool)> a_onShow) { m_onShow = std::move(a_onShow); }
    // The mode mark: 1 alphanumeric, 0 native.
    void SetAlphanumeric(int32_t a_bAlphanumeric) { m_bAlphanumeric = a_bAlphanumeric; }
    int32_t IsAlphanumeric() const { return m_bAlphanumeric; }
    void Show()
    {
        m_bShown = 1;
        if (m_onShow) {
            m_onShow(true);
        }
    }
    void Hide()
    {
        m_bShown = 0;
        if (m_onShow) {
            m_onShow(false);
        }
    }
    int32_t IsShown() const { return m_bShown; }
    // Draws the object again at the next GUI draw.
    void Refresh() { ++m_nRefreshes; }
    int32_t GetRefreshCount() const { return m_nRefreshes; }
    // The metrics of the font the object draws with (not owned); null while it has none.
    void SetFontInfo(const CLumFontInfo* a_pFontInfo) { m_pFontInfo = a_pFontInfo; }
    bool CanShowCharacter(uint32_t a_nCharacter) const { return FontHasDoubleByteGlyph(m_pFontInfo, a_nCharacter); }

private:
    std::string m_sText;
    int32_t m_bAlphanumeric = 0;
    int32_t m_bShown = 0;
    int32_t m_nRefreshes = 0;
    const CLumFontInfo* m_pFontInfo = nullptr;
    std::function<void()> m_onText;
    std::function<void(bool)> m_onShow;
};

class CGuiImeCandidate {
public:
    void SetText(const std::string& a_sText)
    {
        m_sText = a_sText;
        if (m_onText) {
            m_onText();
        }
    }
    const std::string& GetText() const { return m_sText; }
    void Clear() { SetText(std::string()); }
    void SetChangeCallback(std::function<void()> a_onText) { m_onText = std::move(a_onText); }
    void SetFontInfo(const CLumFontInfo* a_pFontInfo) { m_pFontInfo = a_pFontInfo; }
    bool CanShowCharacter(uint32_t a_nCharacter) const { return FontHasDoubleByteGlyph(m_pFontInfo, a_nCharacter); }

private:
    std::string m_sText;
    const CLumFontInfo* m_pFontInfo = nullptr;
    std::function<void()> m_onText;
};

// The GUI's objects: the input-method panel's while it lives (guitoolkit/panelinputmethod.h); null
// otherwise (not owned here).
extern CGuiImeComposition* g_pGuiImeComposition;
extern CGuiImeCandidate* g_pGuiImeCandidate;

// The small kit of controls every character-generation and level-up screen shares: the step
// button with its done flag, the clickable label that carries a value, the captioned select
// button, the help box (title, scrolling text, optional icon) and the decorations that turn a
// select button into a skill, feat, spell, domain or familiar entry. All of them draw in
// "fnt_galahad14", white unless a screen changes the colour; a greyed caption is (0.5, 0.5, 0.5, 1).
//
// Ownership: each control owns its models and texts; the help box owns its icon; an entry owns
// its decorations. Callback targets are not owned.
#pragma once

#include <cstdint>
#include <memory>

#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/guitextbutton.h"
#include "tavbase/resref.h"

class CGuiIcon;

namespace chargen {
constexpr const char* kFont = "fnt_galahad14";
// White or grey, as the screens show an available or an unavailable choice.
void ColourCaption(CGuiText& r_text, bool a_bAvailable);
}  // namespace chargen

// A step button of the main screen (or a plain captioned button of a step screen).
class CCharGenButton : public CGuiTextButton {
public:
    // Done flag cleared.
    CCharGenButton();

    // Enabled with a white caption, or disabled with a grey one.
    void SetStepEnabled(int a_bEnabled);
    // Marking done takes the "encouraged" highlight off first; clearing the flag brings nothing back.
    void SetDone(int a_bDone);
    // As SetStepEnabled; a button made unavailable also loses its done flag.
    void SetAvailable(int a_bEnabled);
    int IsDone() const { return m_bDone; }

    int32_t m_bDone = 0;
};

// A label that calls its owner back on a left click; the callback reads the label (its value) as
// the GUI's event source.
class CCharGenLabel : public CGuiLabel {
public:
    CCharGenLabel();

    void OnLeftButtonUp() override;
    template <class T>
    void SetClickCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_click.Set(a_pTarget, a_pFunction);
    }
    // The first call for the label, with a creature under the id, puts the character's name and
    // classes before the label's text; later calls change nothing.
    void AddCharacterPrefix(uint32_t a_oidCharacter);

    CGuiCallback<void()> m_click;
    int32_t m_nValue = 0;
    int32_t m_bPrefixAdded = 0;
};

// A select button with a caption centred on it.
class CGuiTextSelectButton : public CGuiSelectButton {
public:
    CGuiTextSelectButton();
    ~CGuiTextSelectButton() override;

    // The caption on "text", else between "text0" and "text1".
    void OnModelLoaded() override;
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;

    CGuiText m_text;
};

// The help box of a step screen: a title label, the read-only text and an icon made on first use.
class CCharGenHelpBox : public CGuiScrollEdit {
public:
    CCharGenHelpBox();
    ~CCharGenHelpBox() override;

    void OnModelLoaded() override;
    // Title and body from the talk table.
    void SetTitleStrRef(uint32_t a_nStrRef) { m_title.m_text.SetTextByStrRef(a_nStrRef); }
    void SetTitleText(const CTavString& a_sText) { m_title.m_text.SetText(a_sText); }
    void SetBodyStrRef(uint32_t a_nStrRef);
    void SetBodyText(const CTavString& a_sText);
    CTavString GetTitleText() const { return m_title.m_text.GetAllText(); }
    CTavString GetBodyText() const { return GetText(); }
    // The icon is made the first time and reused after; its large model hangs on "Icon".
    void SetIcon(const CResRef& a_cIcon);
    CGuiIcon* GetIcon() const { return m_pIcon.get(); }

    CCharGenLabel m_title;
    std::unique_ptr<CGuiIcon> m_pIcon;
};

class CCharGenListEntry;

// An entry's arrow or help button. The pointer over it counts as over its entry: its mouse-enter
// makes the entry the hovered object, so the entry keeps its hover look and its help button stays
// shown (else the help button would vanish as the pointer reaches it). When the pointer leaves the
// button for anything but the entry, the entry is told it left as well.
class CCharGenEntryButton final : public CGuiButton {
public:
    explicit CCharGenEntryButton(CCharGenListEntry* a_pEntry) : m_pEntry(a_pEntry) {}

    int OnMouseEnter() override;
    int OnMouseExit() override;

    CCharGenListEntry* m_pEntry;

private:
    // Set while the button hands the hover to its entry: the exit that hand-over brings is not
    // the pointer leaving.
    bool m_bHandingOver = false;
};

// A list entry of the skill, feat, spell, domain and familiar screens. Every decoration's click
// selects the entry as a click on the entry does.
class CCharGenListEntry : public CGuiTextSelectButton {
public:
    CCharGenListEntry();
    ~CCharGenListEntry() override;

    void AddSkillButtons();
    void SetRankText(int32_t a_nRank);
    void AddAddRemoveAndHelp();
    void AddHelpButton();
    void AddAddRemove();
    void SetEntryEnabled(int a_bEnabled);

    // The help button shows only while the mouse is over the entry.
    int OnMouseEnter() override;
    int OnMouseExit() override;

    // 1: the arrow points right (add), else left (remove).
    int32_t m_nSide = 1;
    std::unique_ptr<CGuiButton> m_pSkillUp;
    std::unique_ptr<CGuiButton> m_pSkillDown;
    std::unique_ptr<CGuiLabel> m_pRank;
    std::unique_ptr<CGuiButton> m_pAddRemove;
    std::unique_ptr<CGuiButton> m_pHelp;

private:
    // An arrow or help button keeps the entry hovered while the pointer is over it.
    std::unique_ptr<CGuiButton> MakeDecoration(const char* a_pModel, const char* a_pNode, bool a_bKeepsHover);
    void MakeArrow();
    void MakeHelp();
    // A decoration's click: as a click on the entry.
    void OnDecorationClicked();
};

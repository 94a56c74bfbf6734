// CPanelCharacterSheet: the character sheet of one creature, with the effect icons shown on it.
//
// The sheet is a page switcher: its tabs (three in play, four embedded) show the character,
// skills, feats and, embedded, spells pages, each made the first time it is shown and refilled
// only when the shown creature changed since it was last filled (its stamp against the change
// counter). Its controls (tabs, resize bar in its viewport, close button, title) are built when
// its layout loads, so that a sheet made before the GUI is up only records what it is told.
//
// Ownership: the sheet owns its pages, tabs and controls. A statistics record given by the caller
// is not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientgui/panel.h"
#include "clientgui/panelcharsheetpage.h"
#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guidragbutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panelpages.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCCreatureStats;
class CPanelSheetCharacter;
struct CharacterListEntry;

class CPanelCharacterSheet : public CPanelPages {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;
    static constexpr int32_t kTabButtons = 7;

    // Mode 1: the sheet of play (character generation makes its own).
    explicit CPanelCharacterSheet(int32_t a_nMode = 1);
    ~CPanelCharacterSheet() override;

    // Builds the tabs, the bar, the close button and the title on the loaded layout.
    void OnModelLoaded() override;
    // The panel's height follows the bar: the depth of "resizebar" below the panel's origin.
    float GetHeight() override;
    // The bar's viewport follows the panel; the bar's place is applied again as a drag.
    void Reposition() override;

    // The HUD's creature: a new one refills every page when next shown, and the effect icons of
    // the one shown before go.
    void SetCreature(uint32_t a_oidCreature);
    uint32_t GetCreature() const { return m_oidCreature; }
    // Page 0 to the tab count shows that page (-1 takes the shown page off) once the controls are
    // built.
    void SelectPage(int32_t a_nPage);
    // The sheet's own level-up control follows the value (0: none): the character page shows its
    // level-up button while a level-up is pending.
    void SetLevelUpValue(int32_t a_nValue)
    {
        m_nLevelUpValue = a_nValue;
        SetLevelUpList(a_nValue != 0 ? &m_nLevelUpValue : nullptr);
    }
    // The sheet asks the server for its creature's pages through this (request code).
    CGuiCallback<void(int32_t)> m_request;
    int32_t m_nMode;
    int32_t m_nLevelUpValue = 0;

    struct EffectIcon {
        uint8_t m_nIcon;
        // The "Icon" picture of the icon's row of the effect icon table.
        CResRef m_cPicture;
    };

    // Rebuilds the sheet for the creature, keeping the effect icons the same update brought.
    void ShowCreature(uint32_t a_oidCreature) { ShowObject(a_oidCreature, false); }
    // The effect icon list: an icon goes by its id (every entry of it), comes with its picture.
    // The character page, once it exists, hears the same.
    void RemoveEffectIcon(uint8_t a_nIcon);
    void AddEffectIcon(uint8_t a_nIcon, const CResRef& a_cPicture);
    void RedrawEffectIcons();

    uint32_t m_oidCreature = kNoObject;
    int32_t m_nRebuilds = 0;
    std::vector<EffectIcon> m_aEffectIcons;
    int32_t m_nEffectIconRedraws = 0;

    // ---- character selection ----
    // The selection panel shows a character before it is played: its file (an empty name clears
    // the sheet), a sheet the server sent (the panel's cache keeps it; the sheet only points at
    // it), or the summary of a server character the selection panel holds (ShowCharacterSummary).
    void ShowCharacterFile(const CResRef& a_cFileName, uint16_t a_nType)
    {
        ClearShown();
        m_cShownFile = a_cFileName;
        m_nShownFileType = a_cFileName.IsEmpty() ? 0 : a_nType;
        ++m_nRebuilds;
    }
    void ShowStatistics(const CQDCCreatureStats* a_pStats)
    {
        ClearShown();
        m_pShownStats = a_pStats;
        ++m_nRebuilds;
    }
    // The character selection's view of the sheet: its resize bar that many pixels below its top.
    void SetViewOffset(float a_fOffset)
    {
        m_fViewOffset = a_fOffset;
        SetHeight(static_cast<int32_t>(a_fOffset + 0.5f));
    }
    const CQDCCreatureStats* GetShownStatistics() const { return m_pShownStats; }
    CResRef m_cShownFile;
    uint16_t m_nShownFileType = 0;
    const CQDCCreatureStats* m_pShownStats = nullptr;
    CTavString m_sSummaryName;
    uint8_t m_nSummaryClasses = 0;
    int32_t m_bShowsSummary = 0;
    float m_fViewOffset = 0.0f;

private:
    void ClearShown()
    {
        m_cShownFile = CResRef();
        m_nShownFileType = 0;
        m_pShownStats = nullptr;
        m_sSummaryName = CTavString();
        m_nSummaryClasses = 0;
        m_bShowsSummary = 0;
    }
    // ---- end character selection ----

public:
    // ---- pages, stamps and title ----
    // Mode 1 is the resizable sheet of play (three tabs, a close button, a bar that resizes it);
    // any other mode the fixed sheet embedded in other screens (four tabs, its bar not draggable).
    static constexpr int32_t kPages = 4;
    static constexpr uint32_t kTitleStrRef = 61826;
    static constexpr uint32_t kAllSections = 255;
    bool IsResizable() const { return m_nMode == 1; }
    int32_t GetTabCount() const { return IsResizable() ? 3 : 4; }
    // Shows the creature under the id: every page is refilled from it, the current one at once.
    void SetObjectId(uint32_t a_oidObject);
    // Shows a statistics record that is no game object (the caller keeps it alive).
    void SetCreatureStats(CQDCCreatureStats* a_pStats);
    // Makes the page current, creating it on first use; it is filled only when its stamp differs
    // from the change counter. False for a page the sheet does not have.
    bool ShowPage(int32_t a_nPage);
    CPanelCharSheetPage* GetPage(int32_t a_nPage) const;
    CPanelCharSheetPage* GetCurrentPage() const { return m_pCurrent; }
    void SetSections(uint32_t a_nSections) { m_nSections = a_nSections; }
    // Refill only while the character (0) or spells (3) page is current: the message handlers call
    // these when an update concerns the shown creature.
    void RefreshIfCharacterPage(uint32_t a_oidObject);
    void RefreshIfSpellsPage(uint32_t a_oidObject);
    // The bar lies so many pixels below the panel's top; applied as a drag.
    void SetHeight(int32_t a_nPixels);
    // The bar moves only vertically; moving down it stops at the lowest place the in-game GUI
    // allows; the fixed sheet's bar does not move at all.
    void OnResizeBarDragged(float a_fMoveY);
    void OnCloseButton() { Close(0); }
    const CTavString& GetTitle() const { return m_sTitle; }

    // The character page shows a character list entry's classes and portrait; page 0 is selected.
    // The front end shows it while the server has not yet sent the character's sheet.
    void ShowCharacterSummary(const CharacterListEntry& a_entry);
    // The HUD's pending level-ups (null: none); the character page hangs its button for a list.
    void SetLevelUpList(const int32_t* a_pPending);
    CPanelSheetCharacter* GetCharacterPage() const;
    // The bar's drag filter: the requested move and the new position (only y counts).
    void OnResizeBarMoved(Vector* a_pMove, Vector* a_pPosition);
    bool AreControlsBuilt() const { return m_bControlsBuilt; }

    CGuiSelectButton m_aTabs[kTabButtons];
    CGuiDragButton m_resizeBar;
    CGuiViewport m_resizeBarViewport{"CharSheet_ResizebarViewport"};
    CGuiButton m_closeButton;
    CGuiLabel m_titleLabel{1};
    const int32_t* m_pLevelUpList = nullptr;

    std::unique_ptr<CPanelCharSheetPage> m_apPages[kPages];
    CPanelCharSheetPage* m_pCurrent = nullptr;
    uint32_t m_nChangeCounter = 0;
    uint32_t m_nSections = kAllSections;
    CQDCCreatureStats* m_pStatsShown = nullptr;
    // The bar's vertical position below the panel's origin (GUI units, negative downward).
    float m_fBarY = 0.0f;
    // Where the bar was last put by SetHeight, the layout or a drag, before the HUD's clamp: a
    // clamp while the panel is not yet at its place must not keep the bar where it put it.
    float m_fWantedBarY = 0.0f;
    CTavString m_sTitle;

private:
    void FillPage(CPanelCharSheetPage& r_page);
    // SetObjectId's work; a new id empties the effect icons only when asked.
    void ShowObject(uint32_t a_oidObject, bool a_bNewIcons);
    void SetTitleFor(const CQDCCreatureStats& a_stats);
    // The effect icon list and the character page's icons are emptied.
    void DropEffectIcons();
    // The show routine of page i: made on first use, made current, filled when its stamp is old.
    CPanelCharSheetPage* MakeCurrent(int32_t a_nPage);
    static CGuiObject* PageFactory(void* a_pData, int32_t a_nPage);
    std::unique_ptr<CPanelCharSheetPage> MakePage(int32_t a_nPage) const;
    float PageEdge() const;
    // Puts the bar at the wanted place, no lower than the HUD leaves the sheet, and the page's
    // lower edge with it.
    void PlaceBar(float a_fWantedY);
    // The shown page comes off its tab; none is current.
    void SelectPageOff();
    bool m_bControlsBuilt = false;
    // SetHeight placed the bar: the layout's place does not replace it.
    bool m_bBarPlaced = false;
    // ---- end pages, stamps and title ----
};

// The embedded sheet with a temporary creature of its own, filled from a character file or a
// creature blueprint.
class CPanelCharacterPreview : public CPanelCharacterSheet {
public:
    static constexpr uint16_t kBlueprintType = 2027;

    CPanelCharacterPreview();
    ~CPanelCharacterPreview() override;

    // "UTC " for a blueprint (2027), "BIC " otherwise; a file that does not load leaves the sheet
    // as it was.
    void LoadCharacterFile(const CResRef& a_cName, uint16_t a_nType);
    void DeleteCreature();

    uint32_t m_oidTemporary = kNoObject;

private:
    // A registered creature under a fresh id; kNoObject when registration failed (the creature is
    // then deleted).
    uint32_t MakeCreature();
};

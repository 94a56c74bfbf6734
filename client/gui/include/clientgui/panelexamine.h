// CPanelExamine: the examine pop-up ("EXAMINE_BASIC"): a title, a portrait or a model view, a
// header with what the player knows of a creature, and a scrolling description. CPanelExamineItem
// ("EXAMINE_ITEM") adds an item's icon, details and property lines.
//
// At most one examine panel is open: the in-game GUI keeps the last one opened, and a panel that
// another examine panel covers closes with result 0.
#pragma once

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "clientgui/panel.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class CGuiMan;
class CQDBaseItem;
class CQDCItem;
class CQDGuiInGame;
class CPanelExamineItem;

// Where the property texts take their 2DA tables from: the item panel loads every table for the
// one line and releases it afterwards; a cache keeps each table once loaded (for measuring).
class CItemPropertyTables {
public:
    virtual ~CItemPropertyTables() = default;
    // The table of the name, or null when it cannot be loaded; valid until Release.
    virtual const C2DA* Acquire(const CTavString& a_sName) = 0;
    virtual void Release(const C2DA* a_pTable) = 0;
};

// One table object per request, loaded through the resource system and deleted on release.
class CItemPropertyTablesPerLine : public CItemPropertyTables {
public:
    const C2DA* Acquire(const CTavString& a_sName) override;
    void Release(const C2DA* a_pTable) override;
};

// An item property as the examine message delivers it.
struct CItemPropertyLine {
    uint16_t m_nProperty = 0;
    uint16_t m_nSubtype = 0;
    uint16_t m_nCostValue = 0;
    uint8_t m_nParameter = 0;
    int32_t m_bMarked = 0;
};

// The text of one property: its name, subtype, cost and parameter texts, the armour class note for
// properties 1 to 5 of an item of the base item, and the marked colour run; 0 and no text when
// ItemPropDef, its "GameStrRef" or one of the tables the property names is missing.
int ComposeItemPropertyText(const CItemPropertyLine& a_property, const CQDBaseItem* a_pBase,
                            CItemPropertyTables& r_tables, CTavString& r_sText);

class CPanelExamine : public CPanel {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;
    // How the object setter shows its object: as the object itself, a door's title and portrait,
    // or the model of a trigger, placeable or door.
    static constexpr int32_t kModeObject = 0;
    static constexpr int32_t kModeDoor = 1;
    static constexpr int32_t kModeModel = 2;
    // A challenge rating the header leaves out.
    static constexpr float kNoChallengeRating = -1.0f;

    // a_pGuiMan (may be null) holds the panel on its top stack while it is open.
    explicit CPanelExamine(CGuiMan* a_pGuiMan) : CPanelExamine(a_pGuiMan, "EXAMINE_BASIC") {}
    ~CPanelExamine() override;

    // The kind queries: the general panel answers itself to the first, the item panel to the second.
    CPanelExamine* AsExaminePanel() { return m_bItemKind ? nullptr : this; }
    CPanelExamineItem* AsItemExaminePanel();

    // Opens the panel above every other one.
    void OpenOnTop();
    // Closes it with the result and lets the top stack forget it.
    void CloseOnTop(uint32_t a_nResult);
    // The GUI's escape to the top-most panel: the panel closes with result 0 and answers 1.
    int Cancel();
    // Key command 18 while pressed closes the panel and is reported handled.
    static constexpr int32_t kCloseCommand = 18;
    int OnKeyDown(int32_t a_nCommand, int32_t a_bPressed) override;
    // A hot key offered to the top panel: it closes and the game does not act on the key.
    int OnEscape() override { return Cancel(); }
    // ---- examine focus ----
    // Opened, the panel takes the keyboard focus; when something else takes it, the panel closes
    // (result 0). Closed, it gives the focus up.
    void OnOpened() override;
    void OnClose(uint32_t a_nResult) override;
    void OnFocusLost() override;
    int32_t m_bGoing = 0;
    // ---- end examine focus ----

    // ---- The layout ----
    // Binds "Name", "CloseButton", "Description" (read only, with its scroll bar) and "XButton";
    // the item panel adds "IdentifyButton".
    void OnModelLoaded() override;
    virtual void BindControls();
    // What the panel knows goes to its controls: the name, the description and the picture on the
    // node "Icon" (a portrait model, the object's model or the item's), made anew when it changes.
    virtual void RefreshControls();
    void OnCloseClicked() { CloseOnTop(0); }
    int32_t IsBound() const { return m_bBound; }
    // The picture's key: what it was made from (empty for none).
    CResRef m_cPictureKey;
    Gob* m_pPicture = nullptr;
    // A three-part item's other two pieces, hung on the picture.
    Gob* m_apPicturePieces[2] = {nullptr, nullptr};
    CGuiLabel m_nameLabel{1};
    CGuiTextButton m_closeButton;
    CGuiScrollEdit m_descriptionEdit;
    CGuiButton m_xButton;
    int32_t m_bBound = 0;

    void SetObject(uint32_t a_oidObject, int32_t a_nMode);
    // The placeable's name becomes the title and its portrait the picture.
    void SetPlaceable(uint32_t a_oidPlaceable);
    void SetDescription(const CTavString& a_sText)
    {
        m_sDescription = a_sText;
        RefreshControls();
    }
    void AppendDescription(const CTavString& a_sText)
    {
        m_sDescription = m_sDescription + a_sText;
        RefreshControls();
    }
    // The header of a creature: name, portrait, health state (a "DamageLevels" row), reaction
    // (0, 1, 2 or unknown) and challenge rating (kNoChallengeRating leaves it out).
    void SetHeader(const CTavString& a_sName, const CResRef& a_cPortrait, uint8_t a_nHealthState, uint8_t a_nReaction,
                   float a_fChallengeRating);
    // The header as the description begins: the damage-level text, the reaction and, unless the
    // rating is -1.0, the challenge line in its category's colour, then an empty line.
    CTavString m_sHeaderText;
    // The challenge category 0 .. 6 of a rating against a total of class levels.
    static int32_t ChallengeCategory(float a_fRating, int32_t a_nLevelTotal);
    // The header from what the client itself knows of the creature the panel shows.
    void BuildClientHeader();
    // The icon ("Icon") and text ("StrRef") of each row of the effect icon table; nothing while
    // the player has no creature.
    void SetEffectIcons(const std::vector<uint8_t>& a_aIcons);

    const char* m_pLayout;
    CGuiMan* m_pGuiMan;
    // 1 for the item panel: the kind the queries answer by, fixed when the panel is made.
    int32_t m_bItemKind = 0;
    uint32_t m_oidObject = kNoObject;
    int32_t m_nMode = kModeObject;
    CTavString m_sTitle;
    CResRef m_cPortrait;
    // The model a model-mode object shows; empty otherwise.
    CResRef m_cModel;
    CTavString m_sDescription;

    int32_t m_bHeaderShown = 0;
    CTavString m_sHeaderName;
    CResRef m_cHeaderPortrait;
    uint8_t m_nHealthState = 0;
    CTavString m_sHealthText;
    CTavString m_sReactionText;
    float m_fChallengeRating = kNoChallengeRating;

    // The effect lines (talk-table texts of the effects whose row has both "Icon" and "StrRef").
    std::vector<CTavString> m_aEffectLines;
    struct CEffectIcon {
        uint8_t m_nIcon;
        CResRef m_cImage;
        CTavString m_sText;
    };
    std::vector<CEffectIcon> m_aEffectIcons;
    // Appends the effect lines to the description, each at least 18 pixels high with its icon
    // ("CTL_EXAMIN_EFECT" wearing the effect's picture) standing at the line's start.
    void AddEffectLines();
    std::vector<std::unique_ptr<CGuiObject>> m_aEffectIconModels;

protected:
    CPanelExamine(CGuiMan* a_pGuiMan, const char* a_pLayout, int32_t a_bItemKind = 0)
        : m_pLayout(a_pLayout), m_pGuiMan(a_pGuiMan), m_bItemKind(a_bItemKind)
    {
        SetLayoutName(a_pLayout);
    }
    // The picture for the key: a portrait model with the portrait, or the model itself.
    // An item's picture is an instance of the item's own model, all its pieces.
    void ShowPicture(const CResRef& a_cKey, const CResRef& a_cPortrait, const CResRef& a_cModel,
                     const CQDCItem* a_pItem = nullptr);
    void DeletePicture();
};

class CPanelExamineItem : public CPanelExamine {
public:
    explicit CPanelExamineItem(CGuiMan* a_pGuiMan) : CPanelExamine(a_pGuiMan, "EXAMINE_ITEM", 1) {}

    void BindControls() override;
    void RefreshControls() override;
    // Shown while a store is open (flag 0x80 on the button); its click asks the store to identify.
    CGuiTextButton m_identifyButton;

    // The panel shows the item's icon.
    void SetItem(uint32_t a_oidItem);
    // Value B is the weight in tenths; value C is left out at -1; value A and the byte show only
    // for an identified item and from 1 on.
    void SetDetails(const CTavString& a_sName, int32_t a_nValueA, int32_t a_nValueB, int64_t a_nValueC,
                    uint8_t a_nByte, uint16_t a_nPropertyCount, uint32_t a_oidSecond);
    // Keeps the property and composes its text (a line that cannot be composed is dropped).
    void AddPropertyLine(uint16_t a_nProperty, uint16_t a_nSubtype, uint16_t a_nCostValue, uint8_t a_nParameter,
                         int32_t a_bMarked);
    // The kept texts go into the description in ascending byte order (equal texts in message order).
    void FinishPropertyList()
    {
        ++m_nPropertyListsFinished;
        FlushPropertyLines();
    }
    void FlushPropertyLines();
    // The item's details as the description lines: description, stat text, type, charges, weight,
    // value, required level, the properties heading and the identify offer.
    void ShowItemDetails(const CTavString& a_sDescription, int32_t a_nCharges, int32_t a_nWeightTenths,
                         int64_t a_nValue, int32_t a_nRequiredLevel, int32_t a_nPropertyCount, uint32_t a_oidExaminer);
    // Asks the open store to identify the item and the server to examine it again.
    void OnIdentifyClicked();

    // The text the description shows (lines separated by "\n").
    CTavString m_sText;
    CTavString m_sDisplayName;
    int32_t m_nLastIdentified = -1;
    int32_t m_bIdentifyOffered = 0;
    // The Identify button: shown while a store is open, enabled as the item and the gold allow.
    int32_t m_bIdentifyShown = 0;
    int32_t m_bIdentifyEnabled = 0;
    std::vector<CTavString> m_aPropertyTexts;
    void AppendLine(const CTavString& a_sLine);
    // Custom token 0 the price, then text 68669 as a line.
    void AppendPriceLine(int32_t a_nPrice);
    // Where the property texts load their tables (per line unless a caller sets another source).
    CItemPropertyTables* m_pTables = nullptr;

    uint32_t m_oidItem = kNoObject;
    // The item whose icon and base description the panel shows (kNoObject before the first).
    uint32_t m_oidShownItem = kNoObject;
    CResRef m_cIcon;
    CTavString m_sName;
    int32_t m_nValueA = 0;
    int32_t m_nValueB = 0;
    int64_t m_nValueC = -1;
    uint8_t m_nByte = 0;
    uint16_t m_nPropertyCount = 0;
    uint32_t m_oidSecond = kNoObject;
    // Which details the panel shows, as the item's identified flag allows.
    int32_t m_bValueAShown = 0;
    int32_t m_bByteShown = 0;
    // Value B as "<whole>.<tenth>".
    CTavString m_sWeight;

    struct CPropertyLine {
        uint16_t m_nProperty;
        uint16_t m_nSubtype;
        uint16_t m_nCostValue;
        uint8_t m_nParameter;
        int32_t m_bMarked;
    };
    // A server may announce any count; the panel keeps the first kMaxPropertyLines.
    static constexpr size_t kMaxPropertyLines = 256;
    std::vector<CPropertyLine> m_aProperties;
    int32_t m_nPropertyListsFinished = 0;
};

inline CPanelExamineItem* CPanelExamine::AsItemExaminePanel()
{
    return m_bItemKind ? static_cast<CPanelExamineItem*>(this) : nullptr;
}

// The open examine panel of the kind the query asks for (item 1: CPanelExamineItem) when there is
// one; otherwise a new panel of that kind, opened on top, in place of the one before (which closes
// with result 0). Null without an in-game GUI.
CPanelExamine* OpenExaminePanel(CQDGuiInGame* a_pGui, int32_t a_bItem);

// The player examines an item from a panel (the inventory's, the barter's and the store's examine
// buttons): a new item panel opens on top at once with the item's name, icon and description, and
// the server is asked for the rest. Null without an in-game GUI (the request still goes).
CPanelExamineItem* OpenItemExamine(uint32_t a_oidItem);

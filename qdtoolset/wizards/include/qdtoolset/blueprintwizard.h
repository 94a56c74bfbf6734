// The blueprint wizards' shared steps: the category of the custom palette the new blueprint goes
// under, and its name. The base owns the resource name and the palette category while the wizard
// runs and turns the typed name into a localized name, a tag and a resource name no resource has
// yet. It writes nothing; the derived wizard's Finish does.
#pragma once

#include <cstdint>

#include "qdtoolset/paletteloader.h"
#include "qdtoolset/wizarddialog.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TdlgBlueprintWizard : public TdlgWizard {
public:
    // The category selected first; 255 (or any ID the palette lacks) selects nothing.
    TdlgBlueprintWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    ~TdlgBlueprintWizard() override;

    // The palette the category tree comes from (10-18), the blueprint's resource type, and whether
    // the user asked for the properties dialog after OK.
    virtual int GetPaletteKind() const = 0;
    virtual uint16_t GetResType() const = 0;
    virtual bool GetLaunchPropertiesDialog() const = 0;

    // The palette step's Next rule: a category (not a group) selected; it becomes PaletteID and
    // proposes the name.
    bool CanLeavePalette();
    bool CanLeaveName() const;
    void SetNameFromCategory(const CTavString& a_sCategory);
    // "<category> <last three characters of the free resource name>"; r_cResRef gets that name.
    // False (r_cResRef empty) when the counter of the name is used up.
    static bool ProposeName(const CTavString& a_sCategory, CResRef& r_cResRef, uint16_t a_nResType,
                            CTavString& r_sName);
    // Fixes ResRef on Finish: the proposal while the name is untouched, else one made from the name
    // and made free. False, with a message, when no free name is left.
    bool MakeResRef(uint16_t a_nResType);
    // The resource name made of the text (the fallback when nothing usable is left), without a
    // prefix the game keeps for its own resources.
    static CResRef ValidResRefWithoutReservedPrefix(const CTavString& a_sText, const char* a_pFallback);
    void AssignLocalizedName(CTavLocString& r_lsName) const;
    void AssignTag(CTavString& r_sTag) const;

    // The tree's handlers.
    void tvPaletteSelectorClick();
    void tvPaletteSelectorDblClick();
    void tvPaletteSelectorExpanding(QTreeWidgetItem* a_pNode);
    void tvPaletteSelectorChange(QTreeWidgetItem* a_pNode);
    void tvPaletteSelectorMouseDown(const QPoint& a_point);
    void eNameChange() { UpdateNextButton(); }
    void tsNameShow();

    CResRef ResRef;
    uint8_t PaletteID = 255;
    bool IgnoreMouseDown = false;

    QWidget* tsPalette = nullptr;
    QLabel* lPaletteTitle = nullptr;
    QLabel* lPaletteInstructions = nullptr;
    QTreeWidget* tvPaletteSelector = nullptr;
    QWidget* tsName = nullptr;
    QLabel* lNameTitle = nullptr;
    QLabel* lNameInstructions = nullptr;
    QLineEdit* eName = nullptr;

    // The rows 7-11 every blueprint wizard's caption table shares.
    static constexpr int32_t kNameInstructionsRef = 67070;
    static constexpr int32_t kNameTitleRef = 67072;
    static constexpr int32_t kPaletteTitleRef = 67068;
    static constexpr int32_t kPaletteInstructionsRef = 67069;
    static constexpr int32_t kLaunchPropertiesRef = 67120;
    // The message for a name whose counter is used up.
    static constexpr int32_t kNoFreeNameRef = 63838;

protected:
    // The palette GetPaletteKind names, its categories only, pruned and sorted, the initial category
    // selected; derived constructors call it once their kind is known, before SetStepCount.
    void LoadPaletteTree();
    // Base rows 0-6 and the shared rows 7-11, then the wizard's own from row 12.
    void LocalizeWith(const std::vector<qdv::forms::LocalizeRow>& a_ownRows);
    // Writes the blueprint into the work folder as resref.ext and refreshes the folder's directory.
    // False, reported, when it could not be written; an existing file is never written over.
    bool SaveToWork(class TQDTemplate& r_blueprint);
    // Tells the user that no free name was left or the file failed; the wizard stays open.
    void ReportSaveFailure(bool a_bNoName);
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    TQDPaletteLoader m_loader;
    TQDPaletteLoader::TPaletteCategoryList m_categories;
    uint8_t m_nInitialCategory;
};

// A label of a wizard page at the left margin: a bold title line or a wrapped text.
QLabel* AddWizardLabel(QWidget* a_pSheet, const char* a_pName, const char* a_pText, int a_nTag, int a_nTop,
                       bool a_bBold);

// The rows of the base buttons (0-6) and of the shared blueprint rows (7-11).
std::vector<qdv::forms::LocalizeRow> BlueprintWizardRows();

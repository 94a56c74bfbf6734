// TdlgPaletteChooser: the modal picker of a blueprint's palette category, kept by a property
// dialog for its whole life and shown again for every choice. It shows the category tree of one
// custom palette (10-18, without blueprints); OK is enabled only while a category is selected,
// and after OK the chosen category's ID is in SelectedCategory.
#pragma once

#include <QDialog>

#include <cstdint>

#include "qdtoolset/paletteloader.h"
#include "tavbase/tavstring.h"

class QDialogButtonBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TdlgPaletteChooser : public QDialog {
public:
    explicit TdlgPaletteChooser(QWidget* a_pOwner = nullptr);
    ~TdlgPaletteChooser() override;

    // Loads the category tree of a custom palette (10 items, 11 creatures ... 18 stores); false
    // for another number or a palette that could not be read (the tree is then empty).
    bool LoadPalette(int a_nPalette);
    // No category selected; OK disabled until one is chosen.
    void ClearSelection();
    // The caption of a category's node; the texts for no category (255) and for an ID the palette
    // does not know.
    CTavString GetCategoryName(uint8_t a_nId) const;
    // Selects the node of a category (none for an unknown ID).
    void SelectCategory(uint8_t a_nId);

    // The category chosen when OK closed the dialog; 255 before.
    uint8_t SelectedCategory = 255;

    QTreeWidget* tvPalette = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void SelectionChanged();
    void OkClicked();

    TQDPaletteLoader m_loader;
    TQDPaletteLoader::TPaletteCategoryList m_categories;
};

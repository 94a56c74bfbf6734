// The frame that edits an encounter's list of creatures: the standard and custom creature
// palettes on the left, the chosen creatures (kept sorted by challenge rating and name) on the
// right, Add and Remove between them. It edits a list its owner keeps.
#pragma once

#include <QWidget>

#include <functional>

#include "qdtoolset/paletteloader.h"
#include "qdtoolset/qdtencounter.h"

class QListWidget;
class QPushButton;
class QTreeWidget;
class TfrmFrame;

class TfraEncounterCreatureList : public QWidget {
public:
    explicit TfraEncounterCreatureList(QWidget* a_pParent);
    ~TfraEncounterCreatureList() override;

    // The list to edit (not owned); its entries are shown.
    void SetCreatureList(TQDEncounterCreatureList* a_pList);
    void SetChangeCallback(std::function<void()> a_callback) { m_changed = std::move(a_callback); }
    // The creature palettes the main window shows (standard 2 and custom 11) fill the trees.
    void SetMainWindow(TfrmFrame* a_pFrame);

    // The blueprint selected in either tree joins the list (once); the selected entry leaves it.
    void bAddClick();
    void bRemoveClick();

    QTreeWidget* tvStandard = nullptr;
    QTreeWidget* tvCustom = nullptr;
    QListWidget* lbCreatures = nullptr;
    QPushButton* bAdd = nullptr;
    QPushButton* bRemove = nullptr;

private:
    void ShowList();

    TQDEncounterCreatureList* m_pList = nullptr;
    std::function<void()> m_changed;
    TQDPaletteLoader m_standard;
    TQDPaletteLoader m_custom;
    TQDPaletteLoader::TPaletteCategoryList m_standardCategories;
    TQDPaletteLoader::TPaletteCategoryList m_customCategories;
};

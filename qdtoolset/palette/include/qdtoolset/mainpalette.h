// TfraMainPalette: the main window's palette pane, from which blueprints are picked and painted
// into the open area.
//
//   [Terrain][Start][Creatures][Doors][Encounters][Items][Placeables][Sounds][Stores][Triggers][Waypoints]
//   pcMain:  Standard | Custom | Terrain
//            one tree per kind on Standard and on Custom; the pressed paint button picks the kind
//   spPlot / pPlot: the plot manager's place below the pages
//
// The standard trees hold the game's palettes (1-9), the custom trees the module's own palettes
// (10-18) with the module's blueprints sorted into their categories by "PaletteID". Saving writes
// the custom trees back into the module's work folder as its palettes.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

#include "qdtoolset/paletteloader.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfraPlotManager;
struct TQDCustomPaletteDataStruct;

class TfraMainPalette : public QWidget {
public:
    static constexpr int kKindCount = 9;

    explicit TfraMainPalette(QWidget* a_pParent = nullptr);
    ~TfraMainPalette() override;

    // Captions and hints from the talk table.
    void LocalizeFrame();

    // Fills the standard trees from the game's palettes and the custom trees from the module
    // (categories of its palettes, its blueprints under them).
    void LoadPalettes();
    // Rebuilds the nine custom trees. False: from the module's blueprints (read again from the
    // work folder), and the module is marked modified. True: as the palettes were saved.
    void RefreshCustomPalettes(bool a_bFromPaletteFiles);
    // Writes the nine custom trees as the module's palettes into the work folder (Windows form, as
    // the alias names it) through safe writes. False when any write failed; the others are still
    // written.
    bool SavePalettes(const CTavString& a_sWorkFolder);

    // The tree of the active page for the pressed kind; null on the terrain page or with no kind.
    QTreeWidget* GetActiveTree() const;
    // The trees of a blueprint resource type (2025 items ...); null for another type.
    QTreeWidget* GetStandardTree(int32_t a_nResType) const;
    QTreeWidget* GetCustomTree(int32_t a_nResType) const;

    // Adds the blueprint's node to the custom tree of the record's kind, or moves the record's node
    // (or the tree's node of that name) under the record's category; the tree is sorted, the node
    // selected and shown, and returned. Null for a kind outside 10-18 or a record without name.
    QTreeWidgetItem* UpdateBlueprintNode(const TQDCustomPaletteDataStruct* a_pData);
    // The node of a blueprint in its kind's custom tree, else in its standard tree. With a_bSelect
    // the tree's page is shown, the kind's paint button pressed and the node selected.
    QTreeWidgetItem* SelectBlueprint(int32_t a_nResType, bool a_bSelect, const CResRef& a_cResRef);
    // Selects a blueprint node of one of the trees for painting: its page, its kind's button.
    void SelectBlueprintForPainting(QTreeWidgetItem* a_pNode);

    // The terrain page for the open area's tileset (a tileset description, resource type 2013):
    // its tile groups, and its terrain and crosser types. An empty name, or a tileset that cannot
    // be read, leaves the lists empty.
    void LoadTilesetPages(const CResRef& a_cTileset);
    void LoadTerrainPalette(const CResRef& a_cTileset);

    // After the plot wizard or a change of plots: the palettes and the contents tree again.
    void RefreshAfterPlotWizard();
    void NotifyPlotsChanged();
    // The plot manager's tree over the module's plot files again.
    void ReloadPlots();

    // The resource type of the pressed paint button; -1 with none (terrain, start location).
    int32_t GetPaintResType() const { return m_nPaintResType; }

    // Paint buttons; a click shows the kind's trees.
    QToolButton* sbTerrain = nullptr;
    QToolButton* sbStartLocation = nullptr;
    QToolButton* tbCreatures = nullptr;
    QToolButton* tbDoors = nullptr;
    QToolButton* tbEncounters = nullptr;
    QToolButton* tbItems = nullptr;
    QToolButton* tbPlaceables = nullptr;
    QToolButton* tbSounds = nullptr;
    QToolButton* tbStores = nullptr;
    QToolButton* tbTriggers = nullptr;
    QToolButton* tbWaypoints = nullptr;

    QTabWidget* pcMain = nullptr;
    QWidget* tsStandard = nullptr;
    QWidget* tsCustom = nullptr;
    QWidget* tsTerrain = nullptr;

    QTreeWidget* tvStandardCreatures = nullptr;
    QTreeWidget* tvStandardDoors = nullptr;
    QTreeWidget* tvStandardEncounters = nullptr;
    QTreeWidget* tvStandardItems = nullptr;
    QTreeWidget* tvStandardPlaceables = nullptr;
    QTreeWidget* tvStandardSounds = nullptr;
    QTreeWidget* tvStandardStores = nullptr;
    QTreeWidget* tvStandardTriggers = nullptr;
    QTreeWidget* tvStandardWaypoints = nullptr;
    QTreeWidget* tvCustomCreatures = nullptr;
    QTreeWidget* tvCustomDoors = nullptr;
    QTreeWidget* tvCustomEncounters = nullptr;
    QTreeWidget* tvCustomItems = nullptr;
    QTreeWidget* tvCustomPlaceables = nullptr;
    QTreeWidget* tvCustomSounds = nullptr;
    QTreeWidget* tvCustomStores = nullptr;
    QTreeWidget* tvCustomTriggers = nullptr;
    QTreeWidget* tvCustomWaypoints = nullptr;
    QTreeWidget* tvTiles = nullptr;
    QTreeWidget* tvTerrain = nullptr;

    QSplitter* spPlot = nullptr;
    // Where the plot manager goes.
    QWidget* pPlot = nullptr;
    TfraPlotManager* fraPlotManager = nullptr;

private:
    struct TPaletteKindPage {
        int32_t m_nResType;
        int m_nCustomPalette;
        const char* m_pHint;
        QToolButton* m_pButton;
        QTreeWidget* m_pStandard;
        QTreeWidget* m_pCustom;
        TQDPaletteLoader::TPaletteCategoryList m_standardCategories;
        TQDPaletteLoader::TPaletteCategoryList m_customCategories;
        TQDPaletteLoader m_standardLoader;
        TQDPaletteLoader m_customLoader;
    };

    TPaletteKindPage* KindOfType(int32_t a_nResType);
    const TPaletteKindPage* KindOfType(int32_t a_nResType) const;
    TPaletteKindPage* KindOfTree(const QTreeWidget* a_pTree);
    void PaintButtonClicked(TPaletteKindPage& a_kind);
    void TerrainClicked();
    void StartLocationClicked();
    void LoadCustomPalette(TPaletteKindPage& a_kind, bool a_bFromPaletteFile);
    void AddModuleBlueprints(TPaletteKindPage& a_kind);
    QTreeWidgetItem* FindBlueprintNode(QTreeWidget* a_pTree, const CResRef& a_cResRef) const;

    std::array<TPaletteKindPage, kKindCount> m_kinds;
    QStackedWidget* m_pStandardStack = nullptr;
    QStackedWidget* m_pCustomStack = nullptr;
    int32_t m_nPaintResType = -1;
};

// TdlgFactionEditor: the modal editor of the module's faction table. It reads the table when it is
// made and edits it in memory: factions are added (through the faction picker), removed and
// renamed, their global flags set, and how each regards the others set on two pages:
//   Basic     a bar graph of one selected faction (at most ten factions drawn): the main bar of F
//             is how the selection regards F, the green inverse bar ("Full Detail") how F regards
//             the selection; bars are picked by their columns and dragged to a value.
//   Advanced  a grid over any set of factions: cell (column C, row R) is how R regards C.
// OK writes Repute.fac and then renumbers the faction ids that the module's areas and blueprints
// carry, so that every object keeps its faction after removals; Cancel leaves every file as it was.
//
// Renumbering (the files use the ids the table had when the dialog opened): a faction still in the
// table gives its saved id; a removed one gives the saved id of its first ancestor that survives,
// or faction 1 when none does (and so does -1); an id the table never had is lowered by the
// removed ids below it.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class FactionSystem;
class QAction;
class QCheckBox;
class QColor;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QWidget;
class TdlgProgress;
class TGITFile;
class TOpenGLPanel;

class TdlgFactionEditor : public QDialog {
public:
    // Graph space: the panel shows x -20..100 and y -20..110.
    static constexpr double kLeft = -20.0;
    static constexpr double kRight = 100.0;
    static constexpr double kBottom = -20.0;
    static constexpr double kTop = 110.0;
    static constexpr int kMaxShown = 10;
    // The faction new triggers and encounters get: what an object whose faction and every
    // ancestor of it were removed falls back to.
    static constexpr int32_t kFallbackFaction = 1;

    enum class BarKind { kMain, kInverse };
    struct Bar {
        int32_t nFaction = -1;
        BarKind kind = BarKind::kMain;
        double x0 = 0.0;
        double x1 = 0.0;
        int32_t nValue = 0;
    };
    struct Removal {
        int32_t nId = -1;  // in the numbering of the table as it was read
        int32_t nParent = -1;  // the same numbering; -1 for none
    };

    explicit TdlgFactionEditor(QWidget* a_pOwner);
    ~TdlgFactionEditor() override;

    // Modal result 1 for OK, 2 for Cancel.
    int ShowModal();

    FactionSystem& Table() { return *m_pTable; }
    void LoadFactions();
    void FillFactionLists();

    // Basic page.
    void lbBasicClick(int a_nRow);
    void lbBasicClickCheck(int a_nRow);
    // The faction the graph shows, -1 for none.
    int32_t GetBasicFaction() const;
    // The bars as drawn (values read with missing pairs created) or as picked (full height 100);
    // none without a selected faction or a shown one.
    std::vector<Bar> BarLayout(bool a_bPicking);
    // The bar width for the shown count: 90 div n - 5, and (w - 1) div 2 with the inverse bars;
    // 0 for no shown faction.
    int32_t BarWidth() const;
    // Picks the first bar whose column meets the 5-by-5-pixel box around the window point.
    void PickBar(int a_nX, int a_nY);
    // Graph coordinates of a window point (y from the top), through the panel's projection.
    void UnprojectMouse(int a_nX, int a_nY, double& r_dX, double& r_dY) const;
    void OpenGLPanel1MouseDown(Qt::MouseButton a_button, int a_nX, int a_nY);
    void OpenGLPanel1MouseMove(Qt::MouseButtons a_buttons, int a_nX, int a_nY);
    void OpenGLPanel1MouseUp();
    void OpenGLPanel1Paint(TOpenGLPanel& r_panel);
    void RepaintGraph();
    int32_t PickedFaction() const { return m_nPickedFaction; }
    BarKind PickedKind() const { return m_pickedKind; }

    // Advanced page.
    void actRefreshAdvChartExecute();
    // A typed cell: a whole number from 0 to 100 is stored, anything else undone.
    void sgAdvancedSetEditText(int a_nRow, int a_nColumn, const QString& a_sText);
    // The fill of a cell by its text: red up to 9, silver 10 to 90, blue from 91, lighter for the
    // current cell; silver for text that is no number.
    static QColor CellColour(const QString& a_sText, bool a_bCurrent);
    void UpdateAdvancedGlobal();
    void xbAdvGlobalClick();

    void UpdateStatusBar();
    QString StatusText() const;

    // The actions.
    void actAddFactionExecute();
    void actRemoveFactionExecute();
    void actChangeFactionNameExecute();
    // Records the removal of the faction with the current id, before the table removes it.
    void RecordRemoval(int32_t a_nCurrentId);
    const std::vector<Removal>& Removals() const { return m_removals; }
    // The id an object of the module's files carries after OK (see the file comment).
    int32_t RemapFactionId(int32_t a_nOpeningId) const;

    // OK: writes the table, then renumbers areas and blueprints; false (and a message) when the
    // table could not be written, and then nothing else is touched.
    bool SaveButtonClick();
    bool SaveFactions();
    // Renumbers the faction of every creature, encounter, door, placeable and trigger of the file;
    // true when it holds any.
    bool RemapArea(TGITFile& r_file) const;
    // The names of the blueprint files that could not be renumbered (left as they were).
    QStringList RemapBlueprintFactions();

    QTabWidget* pcMain = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsAdvanced = nullptr;
    QLabel* lFactionsBasic = nullptr;
    QLabel* lFactionsAdv = nullptr;
    QCheckBox* xbShowInverse = nullptr;
    QPushButton* bBasicAdd = nullptr;
    QPushButton* bBasicRemove = nullptr;
    QPushButton* bAdvAdd = nullptr;
    QPushButton* bAdvRemove = nullptr;
    QListWidget* lbBasic = nullptr;
    QCheckBox* xbBasicGlobal = nullptr;
    TOpenGLPanel* OpenGLPanel1 = nullptr;
    QTableWidget* sgAdvanced = nullptr;
    QListWidget* lbAdvanced = nullptr;
    QCheckBox* xbAdvGlobal = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    QStatusBar* MainStatusBar = nullptr;
    QMenu* pmMain = nullptr;
    QAction* actAddFaction = nullptr;
    QAction* actRemoveFaction = nullptr;
    QAction* actChangeFactionName = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();
    void DrawBands();
    void DrawAxes(TOpenGLPanel& r_panel);
    void DrawBars(TOpenGLPanel& r_panel);
    void SetUpProjection(int a_nWidth, int a_nHeight) const;
    // The id of the active page's selected faction, -1 for none; -2 when neither page is active.
    int32_t ActivePageFaction() const;
    std::vector<int32_t> ShownFactions() const;
    void SelectBasicRow(int a_nRow);
    void pmMainPopup();
    static bool RemapAreaFactions(void* a_pUserData, TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop);

    std::unique_ptr<FactionSystem> m_pTable;
    // Ids not drawn on the Basic page.
    std::vector<int32_t> m_hidden;
    std::vector<Removal> m_removals;
    // For each faction of the table as read, its current id, -1 once removed.
    std::vector<int32_t> m_currentOfOpening;
    int32_t m_nPickedFaction = -1;
    BarKind m_pickedKind = BarKind::kMain;
    int m_nLastBasicRow = -1;
    bool m_bCheckClick = false;
    bool m_bFilling = false;
    double m_dMouseX = 0.0;
    double m_dMouseY = 0.0;
    // The Advanced page's selected factions with their global flags when the grid was built.
    std::vector<std::pair<int32_t, bool>> m_selected;
    int m_nSelectingRow = -1;
    int m_nSelectingColumn = -1;
    bool m_bSettingGlobal = false;
    TdlgProgress* m_pProgress = nullptr;
    int32_t m_nAreaCount = 0;
    int32_t m_nAreaPosition = 0;
    int m_nResult = 2;
};

// TdlgAreaTransition: connects a door or an area-transition trigger (the source) with a door, an
// area-transition trigger or a waypoint (the target) in any area of the module. It lists the
// module's areas (the work folder's "*.ARE"), draws the chosen area from above with its doors,
// waypoints and transition triggers, in which targets are picked with the mouse, and on OK writes
// the links: the source's to the target and, both ways, the target's back to the source.
//
// Links: a door or trigger holds the tag of its destination and its kind (1 door, 2 waypoint). A
// trigger is never a destination: an end that is a trigger gets a landing waypoint "WP_" + the
// trigger's tag at the middle of its box (in the open area dropped onto the ground), and the link
// names that waypoint. Both areas' instance files are then written into the work folder.
//
// CreateTransitionScript writes, compiles and lists a new transition script for a tag: "at_" + the
// tag cut to 12 characters (resource-name characters only) + "_" + the first free three-digit
// counter, from the "qd_g0_transition" source without its comment lines.
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "lumarin/lumarin.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CLumObject;

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class Scene;
class TGITFile;
class TLumarinPanel;
class TLumarinPanelEventHandlerForArea;
class TQDBase;
class TQDDoorInstance;
class TQDTriggerInstance;
class TQDWaypointInstance;

// The resref of a new transition script for the tag, written into the work folder, compiled and
// added to the module's tree; empty (after a message) when the template is missing, the file
// cannot be written or the compiler made nothing.
CTavString CreateTransitionScript(QWidget* a_pParent, const CTavString& a_sTag);

class TdlgAreaTransition : public QDialog {
public:
    enum TKind { kNone, kDoor, kTrigger, kWaypoint };
    static constexpr int kMinTiles = 2;
    static constexpr int kMaxTiles = 32;
    static constexpr int kDefaultTiles = 6;

    // a_pExcluded: the placed object under edit, never offered as a target (the source when
    // null). The open area is the main window's; SetCurrentArea names another.
    TdlgAreaTransition(QWidget* a_pOwner, TQDBase* a_pExcluded, TQDBase* a_pSource, LumContext* a_pSharedContext);
    ~TdlgAreaTransition() override;

    // The area the editor has open: its resref, its instance file and scene; the area list is
    // filled again and the area loaded as the target.
    void SetCurrentArea(const CResRef& a_cArea, TGITFile* a_pFile, Scene* a_pScene);
    void SetOneWayOnly(bool a_bOneWay);
    int ShowModal();

    int FillAreaList();
    // Reads the area's size and instances as the target; false (after a message, with empty
    // lists) when its file cannot be read.
    bool LoadTargetArea(const CResRef& a_cArea);
    void UpdateOptions();
    void DrawOverlay();
    int PickDoor(int a_nX, int a_nY) const;
    int PickWaypoint(int a_nX, int a_nY) const;
    int PickTrigger(int a_nX, int a_nY) const;
    // The last transition trigger (in list order) that the ray meets inside its outline at any
    // of its vertices' heights; -1 for none.
    int PickTriggerAlongRay(const Vector& a_vStart, const Vector& a_vDirection) const;
    bool IsSelectionComplete() const;
    int GetDirection() const;
    bool Connect(int a_nDirection, TQDBase* a_pTarget);
    bool ConfirmRelink(int a_nDirection, TQDBase* a_pTarget);
    bool SetLink(TQDBase* a_pObject, TQDBase* a_pEnd);
    TQDWaypointInstance* CreateLandingWaypoint(TQDTriggerInstance* a_pTrigger, bool a_bCurrentArea);
    void CenterCamera();

    // Handlers.
    void cbAreasChange();
    void rbTargetTypeClick();
    void apAreaMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY);
    void apAreaMouseMove(int a_nX, int a_nY);
    void bOKClick();
    void bCancelClick();

    // What was loaded, for the caller and for tests.
    int TargetWidth() const { return m_nWidth; }
    int TargetHeight() const { return m_nHeight; }
    const CResRef& TargetArea() const { return m_cTargetArea; }
    TGITFile* TargetFile() const { return m_pTargetFile; }
    const std::vector<TQDDoorInstance*>& TargetDoors() const { return m_doors; }
    const std::vector<TQDTriggerInstance*>& TargetTriggers() const { return m_triggers; }
    const std::vector<TQDWaypointInstance*>& TargetWaypoints() const { return m_waypoints; }
    const QStringList& AreaNames() const { return m_areaNames; }
    // The target of the checked kind whose row is selected; null for none.
    TQDBase* SelectedTarget() const;
    // Selects the row of the checked kind's list that carries the index.
    void SelectTargetIndex(int a_nIndex);
    TKind SourceKind() const { return m_sourceKind; }

    TLumarinPanel* apArea = nullptr;
    QLabel* stAreaDisplayCaption = nullptr;
    QLabel* lAreaDisplayStatus = nullptr;
    QLabel* lTargetArea = nullptr;
    QComboBox* cbAreas = nullptr;
    QGroupBox* gbConnect = nullptr;
    QRadioButton* rbBothWays = nullptr;
    QRadioButton* rbCurrentToTarget = nullptr;
    QRadioButton* rbTargetToCurrent = nullptr;
    QGroupBox* gbTargetType = nullptr;
    QRadioButton* rbTargetDoor = nullptr;
    QRadioButton* rbTargetTrigger = nullptr;
    QRadioButton* rbTargetWaypoint = nullptr;
    QWidget* pAreaDoors = nullptr;
    QWidget* pAreaTriggers = nullptr;
    QWidget* pAreaWaypoints = nullptr;
    QLabel* lAvailableDoors = nullptr;
    QListWidget* lbAreaDoors = nullptr;
    QLabel* lAvailableTriggers = nullptr;
    QListWidget* lbAreaTriggers = nullptr;
    QLabel* lAvailableWaypoints = nullptr;
    QListWidget* lbAreaWaypoints = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void BuildControls();
    void ClearTargetLists();
    void DeletePreviewModels();
    CLumObject* PreviewModel(const CTavString& a_sModel, TQDBase* a_pOwner);
    static TKind KindOf(TQDBase* a_pObject);
    static CTavString TagOf(TQDBase* a_pObject);
    static bool HasBlueprintTag(TQDBase* a_pObject);
    int PickModel(int a_nX, int a_nY, const std::vector<CLumObject*>& a_models) const;
    QListWidget* CheckedList() const;
    bool WriteInstanceFile(TGITFile* a_pFile, const CResRef& a_cArea);

    TQDBase* m_pSource = nullptr;
    TQDBase* m_pExcluded = nullptr;
    TKind m_sourceKind = kNone;
    CResRef m_cCurrentArea;
    TGITFile* m_pCurrentFile = nullptr;
    Scene* m_pCurrentScene = nullptr;
    CResRef m_cTargetArea;
    TGITFile* m_pTargetFile = nullptr;
    std::unique_ptr<TGITFile> m_pOwnFile;
    QStringList m_areaNames;
    std::vector<TQDDoorInstance*> m_doors;
    std::vector<TQDTriggerInstance*> m_triggers;
    std::vector<TQDWaypointInstance*> m_waypoints;
    std::vector<CLumObject*> m_doorModels;
    std::vector<CLumObject*> m_waypointModels;
    int m_nWidth = kDefaultTiles;
    int m_nHeight = kDefaultTiles;
    bool m_bOneWay = false;
    bool m_bAreaLoaded = false;
    std::unique_ptr<TLumarinPanelEventHandlerForArea> m_pHandler;
};

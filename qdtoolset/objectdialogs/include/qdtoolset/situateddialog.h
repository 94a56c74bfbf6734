// TdlgSituatedEdit: the sheet that the door sheet (and the placeable sheet) build on. It holds
// the seven pages with the shared frames (basic, lock, trap, events, advanced, description,
// comments), loads the shared block of a door or placeable into them and writes it back (the trap
// fields it reads from the trap frame itself, and the current hit points rescaled to new base hit
// points), the object's 3D preview in an engine panel and the conversation editing.
//
// The preview: the camera looks at the object standing at the origin; the mouse works on the
// vertical plane y = 0 through the object.
//   right drag  one fixed step per move event: mostly vertical (|dZ| > |dX|) pi/32 about the
//               world x axis with the sign of dZ, otherwise -pi/24 times the sign of dX about
//               the object's own up axis
//   left drag   moves the object by the drag on the plane
//   wheel       camera y +0.3 away, -0.3 nearer but never nearer than 0.5
// It is drawn from the application's idle time while the sheet is shown (a zero-interval timer
// that sleeps while the application is not active and dies with the sheet).
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "lumarin/lumarin.h"
#include "qdtoolset/previewidle.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class CLumObject;

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QWidget;
class TfraSituatedAdvanced;
class TfraSituatedBasic;
class TfraSituatedComments;
class TfraSituatedDesc;
class TfraSituatedLock;
class TfraSituatedScripts;
class TfrmTrap;
class TLumarinPanel;
class TQDSituated;

class TdlgSituatedEdit : public QDialog {
public:
    static constexpr uint32_t kDragLeft = 0x80;
    static constexpr uint32_t kDragRight = 0x100;
    // pi/32 and pi/24 in single precision, the two turning steps of a right drag.
    static constexpr float kTiltStep = 0.09817477f;
    static constexpr float kSpinStep = -0.1308997f;
    static constexpr float kWheelStep = 0.3f;
    static constexpr float kNearestCameraY = 0.5f;

    // a_pSharedContext: the caller's engine context whose models and textures the preview reuses;
    // all panels of the editor draw in one shared context, so a missing one only means the
    // preview loads its models itself.
    TdlgSituatedEdit(QWidget* a_pOwner, uint8_t a_nCopyMode, const CResRef& a_cBlueprint, LumContext* a_pSharedContext);
    ~TdlgSituatedEdit() override;

    // Each kind of sheet builds its own preview model.
    virtual void BuildPreview() = 0;
    // The trap frame's two script combos take the module's script list.
    virtual void SetScriptList(const QStringList& a_names);

    void LocalizeFrames();
    void ResetControls();
    void AddObjectToFrames(TQDSituated* a_pObject);
    void LoadFromSituated(const TQDSituated& a_object);
    void WriteToSituated(TQDSituated& r_object) const;
    void EnableAppearance(bool a_bEnabled);
    void EnableTrapControls(bool a_bEnabled);
    CTavString GetTag() const;
    void EditConversation(const CTavString& a_sName);
    void InstallIdleHandler();
    void SetDefaultPortraitByAppearance(int32_t a_nRow);
    CTavString GetDefaultSuffixlessPortrait(int32_t a_nRow);
    bool IsIdleRendering() const { return m_idle.IsRunning(); }
    int IdleRenders() const { return m_idle.Renders; }

    // Handlers.
    void xbTrapFlagClick();
    void fraSituatedAdvanced1bEditConversationClick();
    virtual void fraSituatedAdvanced1cbConversationChange();
    virtual void FormShow();
    void FormClose();
    void FormPaint();
    void apAppearanceMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY);
    void apAppearanceMouseMove(int a_nX, int a_nY);
    void apAppearanceMouseUp();
    void apAppearanceMouseWheelDown();
    void apAppearanceMouseWheelUp();
    // Shows the sheet modally (FormShow first, so that the preview exists while it runs).
    int ShowModal();

    uint8_t CopyMode = 0;
    CResRef BlueprintResRef;
    LumContext* SharedGLContext = nullptr;
    CLumObject* PreviewObject = nullptr;
    uint32_t DragButtons = 0;
    float LastDragPoint[2] = {0.0f, 0.0f};
    float HitPointRatio = 0.0f;
    TfrmTrap* TrapFrame = nullptr;
    std::unique_ptr<C2DA> PlaceablesTable;

    TLumarinPanel* apAppearance = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bDefaults = nullptr;
    QTabWidget* pcProperties = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsLock = nullptr;
    QWidget* tsTrap = nullptr;
    QWidget* tsEvents = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsDescription = nullptr;
    QWidget* tsComments = nullptr;
    QCheckBox* xbTrapFlag = nullptr;
    QGroupBox* gbTrap = nullptr;
    QWidget* pTrap = nullptr;
    TfraSituatedBasic* fraSituatedBasic1 = nullptr;
    TfraSituatedLock* fraSituatedLock1 = nullptr;
    TfraSituatedScripts* fraSituatedScripts1 = nullptr;
    TfraSituatedAdvanced* fraSituatedAdvanced1 = nullptr;
    TfraSituatedDesc* fraSituatedDesc1 = nullptr;
    TfraSituatedComments* fraSituatedComments1 = nullptr;

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;
    void hideEvent(QHideEvent* a_pEvent) override;
    void paintEvent(QPaintEvent* a_pEvent) override;
    // The preview object out of its scene and deleted.
    void DeletePreview();

private:
    void BuildControls();
    // The point under the panel pixel on the plane y = 0; false when the ray runs along it.
    bool DragPlanePoint(int a_nX, int a_nY, float& r_fX, float& r_fZ) const;

    TPreviewIdle m_idle;
    bool m_bShown = false;
};

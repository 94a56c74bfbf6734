// The area view's life cycle, its edit modes, its keys and its console pane.
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "lumarin/vertexmemory.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/objectlist.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

float ZoomSpeed = 1.0f;
float MoveSpeed = 0.25f;
float RotateSpeed = 3.0f;

namespace areaform_cpp {

constexpr int kConsoleHeight = 66;
constexpr int kCameraPaneHeight = 40;

// Virtual-key codes of the keys the view reads.
constexpr int kKeyBackspace = 8;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyEscape = 27;
constexpr int kKeyA = 65;
constexpr int kKeyDelete = 46;

// The console variables live while any view does: registered by the first, removed by the last.
int g_nViews = 0;
std::unique_ptr<ConsoleFunc> g_pZoomSpeed;
std::unique_ptr<ConsoleFunc> g_pMoveSpeed;
std::unique_ptr<ConsoleFunc> g_pRotateSpeed;

void HoldConsoleVariables()
{
    if (g_nViews++ == 0) {
        g_pZoomSpeed = std::make_unique<ConsoleFunc>("zoomSpeed", &ZoomSpeed);
        g_pMoveSpeed = std::make_unique<ConsoleFunc>("moveSpeed", &MoveSpeed);
        g_pRotateSpeed = std::make_unique<ConsoleFunc>("rotateSpeed", &RotateSpeed);
    }
}

void ReleaseConsoleVariables()
{
    if (g_nViews > 0 && --g_nViews == 0) {
        g_pZoomSpeed.reset();
        g_pMoveSpeed.reset();
        g_pRotateSpeed.reset();
    }
}

// The editor's two cursors, drawn here: a four-way cross ("MOVE", screen cursor 35) and a brush
// tip ("PAINT", screen cursor 36).
QCursor MakeCursor(bool a_bPaint)
{
    QImage l_image(32, 32, QImage::Format_ARGB32);
    l_image.fill(Qt::transparent);
    QPainter l_painter(&l_image);
    for (int l_nPass = 0; l_nPass < 2; ++l_nPass) {
        l_painter.setPen(l_nPass == 0 ? QPen(Qt::black, 3) : QPen(Qt::white, 1));
        if (a_bPaint) {
            l_painter.drawLine(2, 2, 20, 20);
            l_painter.drawEllipse(18, 18, 10, 10);
        } else {
            l_painter.drawLine(16, 2, 16, 30);
            l_painter.drawLine(2, 16, 30, 16);
        }
    }
    l_painter.end();
    return a_bPaint ? QCursor(QPixmap::fromImage(l_image), 2, 2) : QCursor(QPixmap::fromImage(l_image), 16, 16);
}

QWidget* MakePane(QWidget* a_pParent, const char* a_pName, int a_nHeight)
{
    auto* l_pPane = new QWidget(a_pParent);
    l_pPane->setObjectName(QString::fromLatin1(a_pName));
    l_pPane->resize(a_pParent->width(), a_nHeight);
    return l_pPane;
}

template <class T>
void AppendKind(std::vector<TQDBase*>& r_list, const std::vector<std::unique_ptr<T>>& a_instances)
{
    for (const auto& l_pInstance : a_instances) {
        r_list.push_back(l_pInstance.get());
    }
}

}  // namespace areaform_cpp

TfrmViewerArea::TfrmViewerArea(QWidget* a_pOwner) : TfrmViewer(a_pOwner)
{
    using namespace areaform_cpp;
    // 1. The base viewer is made; the form stays hidden until the main window shows it.
    hide();
    Window = this;
    areaform_cpp::HoldConsoleVariables();
    BuildForm();
    // 2. The engine, the camera and the scene.
    GLContext = EngineAcquireContext();
    ViewCamera = NewCamera("camera");
    MainScene = NewScene("mainscene");
    // 4. The sound preview's two sources, only with the program's sound object.
    if (g_pTavSound != nullptr) {
        AmbientSource = std::make_unique<CTavStreamingSoundSource>();
        MusicSource = std::make_unique<CTavStreamingSoundSource>();
        SoundAvailable = true;
    } else {
        SoundAvailable = false;
    }
    // 5. Walkable surfaces: bit (row mod 32) for each row of "surfacemat" that walks.
    WalkableMaterials = 0;
    {
        C2DA l_surfaces(CResRef("surfacemat"));
        if (l_surfaces.Load2DArray() == 1) {
            for (int32_t l_nRow = 0; l_nRow < l_surfaces.m_nNumRows; ++l_nRow) {
                int32_t l_nWalk = 0;
                if (l_surfaces.GetINTEntry(l_nRow, CTavString("WALK"), l_nWalk) == 1 && l_nWalk != 0) {
                    WalkableMaterials |= 1u << (l_nRow % 32);
                }
            }
            l_surfaces.Unload2DArray();
        }
    }
    TileDoorsEdited = false;
    TileSoundsEdited = false;
    // 6. An empty area of 2 x 2 tiles in the scene, bound to the tile selection and this view.
    m_pOwnArea = std::make_unique<TArea>(MainScene, 2, 2, &SelectedTiles);
    Area = m_pOwnArea.get();
    Area->Width = 2;
    Area->Height = 2;
    Area->SetView(this);
    // 7. The instance file.
    m_pOwnGitFile = std::make_unique<TGITFile>(this, MainScene);
    GitFile = m_pOwnGitFile.get();
    // 8. Clip planes.
    if (ViewCamera != nullptr) {
        ViewCamera->SetNearFar(0.1f, 500.0f);
    }
    // 9.
    CameraDistance = 50.0f;
    ZoomSpeed = 1.0f;
    MoveSpeed = 0.25f;
    RotateSpeed = 3.0f;
    CameraTarget = Vector{0.0f, 0.0f, 0.0f};
    CursorPoint = Vector{0.0f, 0.0f, 1.0f};
    CameraYaw = CameraPitch = 0.0f;
    HeightStep = 0.0f;
    SelectorHeight = 0.0f;
    ShiftDown = false;
    PolygonClosed = false;
    // 10.
    SetEditMode(SelectTiles);
    PlacementObjectType = 2;
    Brush = nullptr;
    EditedPolygon = ReplacedPolygon = SelectedCreature = nullptr;
    TerrainIndex = -1;
    BrushRotation = 0;
    // 12. The pick record: every kind but the trigger parts.
    HitInfo = std::make_unique<CHitInfo>(0, kHitSurfacesButTriggers, 0);
    // 13.
    CursorValid = 1;
    SetHoverMarkerCell(-1);
    ConfirmTileObjectRemoval = true;
    ShownKinds = 0;
    PreviousEditMode = SelectTiles;
    EditMode = SelectTiles;
    ShadowsPrepared = false;
    HeldCameraButton = 0;
    InstallCameraPane();
    // 15. The console pane is visible in the designed form: every view starts with it hidden.
    ConsoleToggle();
    // 16. The main window's Edit menu serves instead of the view's.
    if (QMenu* l_pEdit = AreaMenu->findChild<QMenu*>(QStringLiteral("Edit"))) {
        AreaMenu->removeAction(l_pEdit->menuAction());
        delete l_pEdit;
    }
    FormCreate();
}

void TfrmViewerArea::BuildForm()
{
    using namespace areaform_cpp;
    setObjectName(QStringLiteral("frmViewerArea"));
    GLPanel = new QWidget(this);
    GLPanel->setObjectName(QStringLiteral("GLPanel"));
    GLPanel->setFocusPolicy(Qt::StrongFocus);
    ConsolePanel = MakePane(this, "ConsolePanel", kConsoleHeight);
    CommandBox = new QLineEdit(ConsolePanel);
    CommandBox->setObjectName(QStringLiteral("CommandBox"));
    CommandBox->setGeometry(0, 0, width(), 22);
    QObject::connect(CommandBox, &QLineEdit::returnPressed, this, [this] { CommandBoxKeyPress(13); });
    ResponseBox = new QLabel(ConsolePanel);
    ResponseBox->setObjectName(QStringLiteral("ResponseBox"));
    ResponseBox->setGeometry(0, 22, width(), kConsoleHeight - 22);
    pCameraControls = MakePane(this, "pCameraControls", kCameraPaneHeight);
    pCameraControls->hide();
    static const char* const kCameraButtons[] = {"bPanLeft",      "bPanRight",         "bPanForward",
                                                 "bPanBackwards", "bRotateClockwise",  "bRotateCounterClockwise",
                                                 "bPitchUp",      "bPitchDown",        "bZoomIn",
                                                 "bZoomOut",      "bGobRotateCounter", "bGobRotateClockwise",
                                                 "bGobRotateRandom"};
    // Each button's picture: a glyph of what it does (the pane has no bitmaps of its own).
    static const char16_t* const kCameraGlyphs[] = {u"\u2190", u"\u2192", u"\u2191", u"\u2193", u"\u21BB",
                                                    u"\u21BA", u"\u21E1", u"\u21E3", u"+",      u"\u2212",
                                                    u"\u27F2", u"\u27F3", u"?"};
    static_assert(std::size(kCameraGlyphs) == std::size(kCameraButtons));
    int l_nX = 0;
    for (size_t l_n = 0; l_n < std::size(kCameraButtons); ++l_n) {
        const char* l_pName = kCameraButtons[l_n];
        auto* l_pButton = new QToolButton(pCameraControls);
        l_pButton->setObjectName(QString::fromLatin1(l_pName));
        // A picture, not a caption: the view's localisation gives the buttons their hints and
        // captions from the talk table.
        QPixmap l_picture(18, 18);
        l_picture.fill(Qt::transparent);
        {
            QPainter l_painter(&l_picture);
            QFont l_font = l_painter.font();
            l_font.setPixelSize(15);
            l_painter.setFont(l_font);
            l_painter.drawText(l_picture.rect(), Qt::AlignCenter, QString::fromUtf16(kCameraGlyphs[l_n]));
        }
        l_pButton->setIcon(QIcon(l_picture));
        l_pButton->setIconSize(QSize(18, 18));
        l_pButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        l_pButton->setGeometry(l_nX, 7, 25, 25);
        l_nX += 27;
    }
    // The view's own menu: its Edit submenu goes at construction, the Scene menu stays.
    AreaMenu = new QMenuBar(this);
    AreaMenu->setObjectName(QStringLiteral("AreaMenu"));
    AreaMenu->hide();
    QMenu* l_pEdit = AreaMenu->addMenu(QStringLiteral("Edit"));
    l_pEdit->setObjectName(QStringLiteral("Edit"));
    for (const char* l_pCaption : {"&Undo", "&Redo", "Copy", "Cu&t", "&Paste", "Area Pr&operties"}) {
        l_pEdit->addAction(QString::fromLatin1(l_pCaption));
    }
    miScene = AreaMenu->addMenu(QStringLiteral("Scene"));
    miScene->setObjectName(QStringLiteral("miScene"));
    miScene->addAction(QStringLiteral("&Refresh"));
    for (const char* l_pCaption : {"Display Grid", "Display &Shadows"}) {
        QAction* l_pItem = miScene->addAction(QString::fromLatin1(l_pCaption));
        l_pItem->setCheckable(true);
        l_pItem->setChecked(true);
    }
    QMenu* l_pFade = miScene->addMenu(QStringLiteral("Fa&de Geometry"));
    for (const char* l_pCaption : {"Never", "Object Mode Only", "Always"}) {
        QAction* l_pItem = l_pFade->addAction(QString::fromLatin1(l_pCaption));
        l_pItem->setCheckable(true);
        l_pItem->setChecked(l_pItem == l_pFade->actions().front());
    }
    miScene->addAction(QStringLiteral("&Fog"))->setCheckable(true);
    QAction* l_pLighting = miScene->addAction(QStringLiteral("Use Area &Lighting"));
    l_pLighting->setCheckable(true);
    l_pLighting->setChecked(true);
    pmViewerArea = new QMenu(this);
    pmViewerArea->setObjectName(QStringLiteral("pmViewerArea"));
    BuildPopupEntries();
}

void TfrmViewerArea::FormCreate()
{
    MoveCursor = areaform_cpp::MakeCursor(false);
    PaintCursor = areaform_cpp::MakeCursor(true);
}

TfrmViewerArea::~TfrmViewerArea()
{
    // The pane's filter reads this view's members; the buttons it watches lose their focus and
    // hide while QWidget's destructor deletes them, when this part of the view is gone already.
    delete findChild<QObject*>(QStringLiteral("qdvCameraPaneFilter"), Qt::FindDirectChildrenOnly);
    FormDestroy();
    PopupTiles.clear();
    m_pOwnGitFile.reset();
    GitFile = nullptr;
    // The marker's model stands in this view's scene: closing the view ends the marker.
    if (Frame != nullptr) {
        Frame->DestroyStartPosition();
    }
    Selection.clear();
    SelectedTiles.clear();
    CornerTerrain.clear();
    CornerHeight.clear();
    ClearMovingModels();
    for (auto l_it = PaintedTiles.rbegin(); l_it != PaintedTiles.rend(); ++l_it) {
        delete *l_it;
    }
    PaintedTiles.clear();
    TileKeys.clear();
    ObjectListForm.reset();
    OffWalkCreatures.clear();
    OffWalkObjects.clear();
    if (AmbientSource != nullptr) {
        AmbientSource->Stop();
    }
    AmbientSource.reset();
    if (MusicSource != nullptr) {
        MusicSource->Stop();
    }
    MusicSource.reset();
    HitInfo.reset();
    m_pOwnArea.reset();
    Area = nullptr;
    // The panel gives back its render target and context before the engine objects go.
    delete GLView;
    GLView = nullptr;
    if (ViewCamera != nullptr) {
        ViewCamera->SetScene(nullptr);
        delete ViewCamera;
        ViewCamera = nullptr;
    }
    delete MainScene;
    MainScene = nullptr;
    if (GLContext != nullptr) {
        EngineReleaseContext();
        GLContext = nullptr;
    }
    areaform_cpp::ReleaseConsoleVariables();
}

void TfrmViewerArea::showEvent(QShowEvent* a_pEvent)
{
    TfrmViewer::showEvent(a_pEvent);
    if (!m_bShown) {
        m_bShown = true;
        FormShow();
    }
}

void TfrmViewerArea::resizeEvent(QResizeEvent* a_pEvent)
{
    TfrmViewer::resizeEvent(a_pEvent);
    FormResize();
}

void TfrmViewerArea::ReportViewFailure(const QString& a_sWhat)
{
    TavResLog("Area view: %s", a_sWhat.toUtf8().constData());
    if (m_bFailureReported) {
        return;
    }
    m_bFailureReported = true;
    MessageBoxHidingPreview(this, a_sWhat, QString(), qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
}

void TfrmViewerArea::FormShow()
{
    // 1. The panel's render target in the editor's shared context.
    if (GLView == nullptr) {
        GLView = new TOpenGLPanel(GLPanel, std::max(1, GLPanel->width()), std::max(1, GLPanel->height()));
        GLView->setObjectName(QStringLiteral("GLView"));
        GLView->setGeometry(0, 0, GLPanel->width(), GLPanel->height());
        GLView->setFocusProxy(GLPanel);
        GLView->OnPaint = [this](TOpenGLPanel&) {
            if (!m_bPainting) {
                FormPaint();
            }
        };
        GLView->OnMouseDown = [this](TOpenGLPanel& r_panel, Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift,
                                     int x, int y) { GLPanelMouseDown(&r_panel, a_button, a_shift, x, y); };
        GLView->OnMouseMove = [this](TOpenGLPanel& r_panel, Qt::MouseButtons, Qt::KeyboardModifiers a_shift, int x,
                                     int y) { GLPanelMouseMove(&r_panel, a_shift, x, y); };
        GLView->OnMouseUp = [this](TOpenGLPanel& r_panel, Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift,
                                   int x, int y) { GLPanelMouseUp(&r_panel, a_button, a_shift, x, y); };
        InstallPanelMouseFilter();
        GLView->show();
    }
    if (!GLView->IsReady() || !GLView->MakeCurrent()) {
        ReportViewFailure(QStringLiteral("The area view cannot draw: no GL context or render target could be made "
                                         "for it. The area stays open and can be edited and saved."));
        show();
        return;
    }
    // 2. The camera with light 0 on, then off again.
    CameraSetUpReply = SetUpCamera(ViewCamera, MainScene, CameraDistance, true, Preferences);
    DisableLight0();
    // 3. The camera's angles from its orientation.
    if (ViewCamera != nullptr) {
        const Quaternion l_q = ViewCamera->GetOrientation();
        CameraYaw = QuaternionHeadingDegrees(l_q);
        const Vector l_vY = RotateVectorByQuaternion(l_q, Vector{0.0f, 1.0f, 0.0f});
        const float l_fFlat = std::sqrt(l_vY.x * l_vY.x + l_vY.y * l_vY.y);
        CameraPitch = std::atan2(l_vY.z, l_fFlat) * 57.29578f;
    }
    FormResize();
    show();
}

void TfrmViewerArea::FormResize()
{
    const int l_nWidth = width();
    int l_nHeight = height();
    if (ConsolePanel != nullptr && ConsolePanel->isVisibleTo(this)) {
        l_nHeight -= ConsolePanel->height();
        ConsolePanel->setGeometry(0, height() - ConsolePanel->height(), l_nWidth, ConsolePanel->height());
    }
    if (pCameraControls != nullptr && pCameraControls->isVisibleTo(this)) {
        l_nHeight -= pCameraControls->height();
        pCameraControls->setGeometry(0, l_nHeight, l_nWidth, pCameraControls->height());
    }
    l_nHeight = std::max(0, l_nHeight);
    if (GLPanel != nullptr) {
        GLPanel->setGeometry(0, 0, l_nWidth, l_nHeight);
    }
    if (ResponseBox != nullptr) {
        ResponseBox->clear();
    }
    if (GLView != nullptr) {
        GLView->setGeometry(0, 0, l_nWidth, l_nHeight);
    }
    GLPanelResize();
}

void TfrmViewerArea::FormDestroy()
{
    if (m_bDestroyed || Frame == nullptr) {
        return;
    }
    m_bDestroyed = true;
    for (const char* l_pName : {"miUndo", "miRedo", "miEditAreaProperties", "miRefresh", "miFog", "miFadeGeometry",
                                "miFadeGeometryNever", "miFadeGeometryObjectModeOnly", "miFadeGeometryAlways",
                                "miDisplayGrid", "miDisplayShadows", "miUseAreaLighting", "miResize", "miRotateArea",
                                "miVerifyArea", "miAreaStats", "actAreaResize", "actAreaRotate", "actVerifyArea",
                                "actShowAreaStats"}) {
        if (QAction* l_pItem = Frame->Action(l_pName)) {
            QObject::disconnect(l_pItem, &QAction::triggered, this, nullptr);
            l_pItem->setEnabled(false);
        }
    }
    for (const char* l_pName : {"miObjectProperties", "actCopy", "actCut", "actPaste"}) {
        if (QAction* l_pItem = Frame->Action(l_pName)) {
            QObject::disconnect(l_pItem, &QAction::triggered, this, nullptr);
        }
    }
    for (const char* l_pName : {"sbUndo", "sbRedo", "tbFog", "tbDisplayShadows", "tbUseAreaLighting"}) {
        if (QWidget* l_pButton = Frame->Control(l_pName)) {
            QObject::disconnect(l_pButton, nullptr, this, nullptr);
            l_pButton->setEnabled(false);
        }
    }
}

void TfrmViewerArea::SetEditMode(uint8_t a_nMode)
{
    const bool l_bObjectsBefore = IsObjectMode(EditMode);
    if (a_nMode != EditMode) {
        PreviousEditMode = EditMode;
        if (PolygonInProgress && EditMode >= SelectObjects && EditMode <= PasteObjects) {
            AbandonPolygon();
        }
        PolygonInProgress = false;
    }
    EditMode = a_nMode;
    if (GLPanel != nullptr) {
        switch (a_nMode) {
        case Paint:
        case RaiseLower:
        case Eraser:
        case PlaceObject:
            GLPanel->setCursor(PaintCursor);
            break;
        case CameraDrag:
            break;
        default:
            GLPanel->setCursor(Qt::ArrowCursor);
            break;
        }
    }
    // Tile fading of "Object Mode Only" follows the change between terrain and object modes.
    const TQDTOptions* l_pFade = Preferences != nullptr ? Preferences : g_pQDTOptions;
    if (l_pFade != nullptr && l_pFade->FadeGeometry == 1 && l_bObjectsBefore != IsObjectMode(a_nMode)) {
        miFadeGeometryObjectModeOnlyClick();
    }
    if (a_nMode >= SelectObjects && a_nMode <= PasteObjects && Frame != nullptr) {
        if (QAction* l_pMode = Frame->Action("actSelectObjects")) {
            const QSignalBlocker l_block(l_pMode);
            l_pMode->setChecked(true);
        }
    }
}

void TfrmViewerArea::AbandonPolygon()
{
    // The polygon being drawn goes as an undoable deletion: the action that added it may still
    // name it, so it is parked with the history rather than freed.
    if (EditedPolygon != nullptr && GitFile != nullptr) {
        const std::vector<TQDBase*> l_polygon{EditedPolygon};
        GitFile->DeleteInstances(&l_polygon, 1);
    }
    Selection.clear();
    EditedPolygon = nullptr;
    ReplacedPolygon = nullptr;
    PolygonInProgress = false;
}

uint8_t TfrmViewerArea::SetPlacementObjectType(uint8_t a_nKind)
{
    PlacementObjectType = a_nKind;
    return PlacementObjectType;
}

std::vector<TQDBase*> TfrmViewerArea::InstancesOfKind(uint32_t a_nBit) const
{
    std::vector<TQDBase*> l_list;
    if (GitFile == nullptr) {
        return l_list;
    }
    using areaform_cpp::AppendKind;
    switch (a_nBit) {
    case shown::kCreatures:
        AppendKind(l_list, GitFile->Creatures);
        break;
    case shown::kDoors:
        AppendKind(l_list, GitFile->Doors);
        break;
    case shown::kEncounters:
        AppendKind(l_list, GitFile->Encounters);
        break;
    case shown::kItems:
        AppendKind(l_list, GitFile->Items);
        break;
    case shown::kPlaceables:
        AppendKind(l_list, GitFile->Placeables);
        break;
    case shown::kSounds:
        AppendKind(l_list, GitFile->Sounds);
        break;
    case shown::kStores:
        AppendKind(l_list, GitFile->Stores);
        break;
    case shown::kTriggers:
        AppendKind(l_list, GitFile->Triggers);
        break;
    case shown::kWaypoints:
        AppendKind(l_list, GitFile->Waypoints);
        break;
    default:
        break;
    }
    return l_list;
}

void TfrmViewerArea::SetShownKind(uint32_t a_nBit, bool a_bShown)
{
    a_bShown ? ShownKinds |= a_nBit : ShownKinds &= ~a_nBit;
    if (a_nBit == shown::kStartLocation) {
        if (Frame != nullptr && Frame->StartPosition != nullptr) {
            Frame->StartPosition->ShowModel(a_bShown);
        }
        return;
    }
    const std::vector<TQDBase*> l_instances = InstancesOfKind(a_nBit);
    for (TQDBase* l_pInstance : l_instances) {
        l_pInstance->ShowModel(a_bShown);
        if (!a_bShown) {
            Selection.erase(std::remove(Selection.begin(), Selection.end(), l_pInstance), Selection.end());
        }
    }
}

void TfrmViewerArea::ApplyShownKindsToInstances()
{
    for (uint32_t l_nBit = shown::kCreatures; l_nBit <= shown::kWaypoints; l_nBit <<= 1) {
        for (TQDBase* l_pInstance : InstancesOfKind(l_nBit)) {
            l_pInstance->ShowModel(IsKindShown(l_nBit));
        }
    }
}

void TfrmViewerArea::ConsoleToggle()
{
    ConsolePanel->setVisible(!ConsolePanel->isVisibleTo(this));
    ResponseBox->clear();
    FormResize();
}

void TfrmViewerArea::CommandBoxKeyPress(char a_cKey)
{
    ResponseBox->clear();
    if (a_cKey != 13) {
        return;
    }
    const QByteArray l_line = CommandBox->text().toLatin1();
    CommandBox->clear();
    const char* l_pReply = RunConsoleCommand(l_line.constData());
    ResponseBox->setText(QString::fromLatin1(l_pReply != nullptr ? l_pReply : ""));
}

void TfrmViewerArea::ViewKeyDown(QObject*, int a_nKey, Qt::KeyboardModifiers)
{
    using namespace areaform_cpp;
    switch (a_nKey) {
    case kKeyBackspace:
        if (EditMode == PlaceObject && (PlacementObjectType == 7 || PlacementObjectType == 5) && PolygonInProgress &&
            EditedPolygon != nullptr) {
            auto* l_pPolygon = dynamic_cast<TQDPolygon*>(EditedPolygon);
            if (l_pPolygon == nullptr || l_pPolygon->m_lPoints.size() < 2) {
                AbandonPolygon();
            } else {
                l_pPolygon->m_lPoints.pop_back();
            }
        }
        break;
    case kKeyShift:
        ShiftDown = true;
        break;
    case kKeyEscape:
        PlacementTemplate = nullptr;
        if (Frame != nullptr) {
            Frame->SetStatusHint(1);
        }
        LeftDown = MiddleDown = RightDown = false;
        // Leaving a painting or placing tool leaves nothing chosen to preview.
        if ((EditMode == Paint || EditMode == RaiseLower || EditMode == Eraser || EditMode == PlaceObject) &&
            Frame != nullptr && Frame->Preview() != nullptr) {
            Frame->Preview()->Clear();
        }
        switch (EditMode) {
        case Paint:
        case RaiseLower:
        case Eraser:
            SetHoverMarkerCell(-1);
            CursorValid = 1;
            SetEditMode(SelectTiles);
            break;
        case PlaceObject:
            if ((PlacementObjectType == 7 || PlacementObjectType == 5) && PolygonInProgress) {
                AbandonPolygon();
            }
            SetEditMode(SelectObjects);
            // The ghost of the blueprint that was about to be placed goes with the tool.
            ClearMovingModels();
            if (Frame != nullptr) {
                Frame->PlacementBlueprint = CTavString();
            }
            if (PlacementObjectType == 10) {
                SetPlacementObjectType(3);
                if (Frame != nullptr && Frame->fraPalettes != nullptr && Frame->fraPalettes->sbStartLocation != nullptr) {
                    Frame->fraPalettes->sbStartLocation->setChecked(false);
                }
            }
            break;
        case PasteObjects:
            // The pasted objects' ghosts leave the scene with the list.
            ClearPasteList();
            SetEditMode(SelectObjects);
            break;
        case PasteTiles:
            ClearPasteList();
            SetEditMode(SelectTiles);
            break;
        default:
            break;
        }
        PolygonInProgress = false;
        break;
    case kKeyA:
        if (EditMode != CameraDrag) {
            SetEditMode(CameraDrag);
        }
        break;
    case kKeyDelete:
        // The main window hands on every key its panes leave alone: a Delete pressed in the
        // palette or the module contents must not delete what the view has selected.
        if (GLPanel != nullptr) {
            // The focus within the main window: the key reached it, so it is the window in use.
            const QWidget* l_pFocus = GLPanel->window()->focusWidget();
            if (l_pFocus != nullptr && (l_pFocus == GLPanel || GLPanel->isAncestorOf(l_pFocus))) {
                DeleteSelection(true, true, true);
            }
        }
        break;
    default:
        CameraKey(a_nKey);
        break;
    }
}

void TfrmViewerArea::ViewKeyUp(QObject*, int a_nKey, Qt::KeyboardModifiers)
{
    using namespace areaform_cpp;
    if (a_nKey == kKeyShift) {
        ShiftDown = false;
    } else if ((a_nKey == kKeyControl || a_nKey == kKeyA) && EditMode == CameraDrag) {
        SetEditMode(PreviousEditMode);
    }
}

void TfrmViewerArea::ApplyAreaLighting()
{
    if (Area != nullptr) {
        Area->ApplySunAndMoon();
    }
    if (Preferences != nullptr && Preferences->ShowFog != 0) {
        FogOn();
    }
}

bool TfrmViewerArea::HasRenderTarget() const
{
    return GLView != nullptr && GLView->IsReady();
}

const QImage& TfrmViewerArea::PanelImage() const
{
    static const QImage kNone;
    return GLView != nullptr ? GLView->GetImage() : kNone;
}

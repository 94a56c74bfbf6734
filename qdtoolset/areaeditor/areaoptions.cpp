// The area view's switches and small actions, its binding to the main window's commands, the
// display options and the fog.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"
#include "qdtoolset/area.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/creaturelevelupwizard.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/storesetupwizard.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/resref.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

namespace areaoptions_cpp {

constexpr uint16_t kResTypeSound = 4;
constexpr uint16_t kResTypeMusic = 8;

// A resource name as the tables may give it: letters, digits and underscore, 1 to 16 of them.
bool IsPlainResourceName(const CTavString& a_sName)
{
    const int l_nLength = a_sName.GetLength();
    if (l_nLength < 1 || l_nLength > 16) {
        return false;
    }
    const char* l_pText = a_sName.CStr();
    for (int i = 0; i < l_nLength; ++i) {
        // isalnum is defined only for unsigned char values and EOF, so a character above 127 has
        // to be converted first; a signed char would pass it on as a negative number.
        const unsigned char c = static_cast<unsigned char>(l_pText[i]);
        if (std::isalnum(c) == 0 && c != '_') {
            return false;
        }
    }
    return true;
}

// The "Resource" cell of the row; false (source left alone) when the row, the cell or a plain name
// is missing.
bool ReadResourceCell(const char* a_pTable, int32_t a_nRow, CResRef& r_cResRef)
{
    // Nothing is cached: the table is loaded and unloaded on each call. The cell's text goes into
    // l_sName before Unload2DArray, and the checks below work on that string alone.
    C2DA l_table{CResRef(a_pTable)};
    if (l_table.Load2DArray() != 1) {
        return false;
    }
    CTavString l_sName;
    const bool l_bFound = l_table.GetCTavStringEntry(a_nRow, CTavString("Resource"), l_sName) == 1;
    l_table.Unload2DArray();
    if (!l_bFound || !IsPlainResourceName(l_sName)) {
        if (l_bFound) {
            TavResLog("%s row %d: \"%s\" is no resource name; the preview stays as it was", a_pTable, a_nRow,
                      l_sName.CStr());
        }
        return false;
    }
    r_cResRef = CResRef(l_sName);
    return true;
}

// Brings one streaming source in line with the wanted state. It can be called again with the same
// arguments: a source already playing the right resource is not restarted, only its volume is set.
// Row 0 counts as silence and stops the source, as a false a_bOn does.
void Preview(CTavStreamingSoundSource* a_pSource, bool a_bOn, const char* a_pTable, int32_t a_nRow,
             uint16_t a_nType, int32_t a_nVolume)
{
    if (a_pSource == nullptr) {
        return;
    }
    if (!a_bOn || a_nRow == 0) {
        a_pSource->Stop();
        return;
    }
    CResRef l_cResRef;
    if (!ReadResourceCell(a_pTable, a_nRow, l_cResRef)) {
        return;
    }
    // A change of resource stops the old one first. The open below runs only when the source
    // reports that it is not playing, so without this stop the old resource would go on sounding
    // under the new row.
    if (!(a_pSource->GetResRef() == l_cResRef)) {
        a_pSource->Stop();
    }
    if (a_pSource->IsPlaying() == 0) {
        a_pSource->SetLooping(1);
        a_pSource->Open(l_cResRef, a_nType);
    }
    // Clamping before the cast keeps a volume of 300 at 127; the bare cast to uint8_t would wrap
    // it to 44.
    a_pSource->SetVolume(static_cast<uint8_t>(std::clamp(a_nVolume, 0, 127)));
}

// Sets the tick without running the command behind it: setChecked emits toggled, while the
// handlers connected in BindToFrame listen to triggered. An action the window does not have is
// passed over.
void SetTicked(TfrmFrame* a_pFrame, const char* a_pName, bool a_bTicked)
{
    if (QAction* l_pItem = a_pFrame->Action(a_pName)) {
        l_pItem->setCheckable(true);
        l_pItem->setChecked(a_bTicked);
        l_pItem->setEnabled(true);
    }
}

// The tool button's counterpart of SetTicked. qobject_cast gives null for a missing control and
// for one that is no QToolButton. Checkable is set first because Qt ignores setChecked on a button
// that is not checkable.
void SetPressed(TfrmFrame* a_pFrame, const char* a_pName, bool a_bPressed)
{
    if (auto* l_pButton = qobject_cast<QToolButton*>(a_pFrame->Control(a_pName))) {
        l_pButton->setCheckable(true);
        l_pButton->setChecked(a_bPressed);
        l_pButton->setEnabled(true);
    }
}

}  // namespace areaoptions_cpp

void TfrmViewerArea::SetModified(bool a_bModified)
{
    Modified = a_bModified;
    if (Frame != nullptr) {
        Frame->SetModified(true);
    } else if (frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
}

// Red sits in the lowest byte: 0x00FF8040 gives red 64/255, green 128/255 and blue 1.0, and the
// top byte is ignored. The colour is kept even when the GL context cannot be made current, as
// FormPaint sets the clear colour from BackgroundColour in each frame.
void TfrmViewerArea::SetBackgroundColour(uint32_t a_nPacked)
{
    BackgroundColour[0] = static_cast<float>(a_nPacked & 0xFFu) / 255.0f;
    BackgroundColour[1] = static_cast<float>((a_nPacked >> 8) & 0xFFu) / 255.0f;
    BackgroundColour[2] = static_cast<float>((a_nPacked >> 16) & 0xFFu) / 255.0f;
    if (GLView != nullptr && GLView->MakeCurrent()) {
        qdv::gl::GL().glClearColor(BackgroundColour[0], BackgroundColour[1], BackgroundColour[2], 0.0f);
    }
}

// The clock is updated and two frames are requested before the menu opens. popup returns at once
// instead of waiting for a choice, so RightDown is cleared while the menu is still up; the menu
// grabs the mouse, and the button's release may not reach this view.
void TfrmViewerArea::ShowPopupAtCursor()
{
    UpdateEngineClock();
    FormPaint();
    FormPaint();
    pmViewerArea->popup(QCursor::pos());
    RightDown = false;
}

int16_t TfrmViewerArea::SetTerrainIndex(int16_t a_nIndex)
{
    TerrainIndex = a_nIndex;
    return TerrainIndex;
}

// Makes the tile of the given model name the brush and builds a ghost model for each filled cell
// of its group. A null name, or a missing area or tile set, gives a null tile, which clears the
// brush and its ghosts.
void TfrmViewerArea::SelectBrush(const CTavString* a_pName)
{
    TTileSetTile* l_pTile = nullptr;
    if (Area != nullptr && Area->TileSet != nullptr && a_pName != nullptr) {
        l_pTile = Area->TileSet->FindTileByModel(*a_pName);
    }
    // Choosing the same tile again changes nothing: its rotation and its ghosts are kept.
    if (l_pTile == Brush) {
        return;
    }
    if (Area != nullptr) {
        Area->SetBrushTile(l_pTile);
    }
    Brush = l_pTile;
    BrushRotation = 0;
    // The view owns its ghosts. They are deleted last to first, and the list is cleared so that no
    // dangling pointer is left for SetEditModeAndParkGhosts to walk.
    for (auto l_it = MovingModels.rbegin(); l_it != MovingModels.rend(); ++l_it) {
        delete *l_it;
    }
    MovingModels.clear();
    if (Brush == nullptr || Brush->Group == nullptr) {
        return;
    }
    for (const TTileSetTile* l_pCell : Brush->Group->Cells) {
        if (l_pCell == nullptr || l_pCell->Model.IsEmpty()) {
            // An empty cell gets a null entry, as does one whose model could not be made, so that
            // entry i of MovingModels belongs to cell i of the group. Code that walks the list
            // must test for null.
            MovingModels.push_back(nullptr);
            continue;
        }
        CLumObject* l_pGhost = NewGob(l_pCell->Model.GetTextStatic(), "ghost", nullptr);
        if (l_pGhost != nullptr) {
            l_pGhost->SetScene(MainScene);
            l_pGhost->SetPosition(-500.0f, -500.0f, HeightStep);
            // White at half opacity.
            l_pGhost->SetColorShift(1.0f, 1.0f, 1.0f, 0.5f, 1);
        }
        MovingModels.push_back(l_pGhost);
    }
}

// On entering Paint the ghosts are lifted to a height of 100000, far beyond the far distance of
// 500 that FogOff gives the camera, so none shows at the place it was last left. Other modes leave
// the ghosts where they are.
void TfrmViewerArea::SetEditModeAndParkGhosts(uint8_t a_nMode)
{
    SetEditMode(a_nMode);
    if (a_nMode != Paint) {
        return;
    }
    for (CLumObject* l_pGhost : MovingModels) {
        if (l_pGhost != nullptr) {
            l_pGhost->SetPosition(-500.0f, -500.0f, 100000.0f);
        }
    }
}

void TfrmViewerArea::ShowInstanceModels(const std::vector<TQDBase*>* a_pList, bool a_bShow)
{
    if (a_pList == nullptr) {
        return;
    }
    for (TQDBase* l_pInstance : *a_pList) {
        if (l_pInstance != nullptr) {
            l_pInstance->ShowModel(a_bShow);
        }
    }
}

// A count above zero enables both the menu item and the tool button of a command, and zero
// disables both: with 3 steps to undo and 0 to redo, only the undo pair is live. Without a bound
// window the global one is used.
void TfrmViewerArea::UpdateUndoRedoCommands(int a_nUndoCount, int a_nRedoCount)
{
    TfrmFrame* l_pFrame = Frame != nullptr ? Frame : frmFrame;
    if (l_pFrame == nullptr) {
        return;
    }
    const struct {
        const char* m_pItem;
        const char* m_pButton;
        bool m_bEnabled;
    } kControls[] = {{"miUndo", "sbUndo", a_nUndoCount > 0}, {"miRedo", "sbRedo", a_nRedoCount > 0}};
    for (const auto& r_control : kControls) {
        if (QAction* l_pItem = l_pFrame->Action(r_control.m_pItem)) {
            l_pItem->setEnabled(r_control.m_bEnabled);
        }
        if (QWidget* l_pButton = l_pFrame->Control(r_control.m_pButton)) {
            l_pButton->setEnabled(r_control.m_bEnabled);
        }
    }
}

// Acts only when exactly one instance is selected and it is a creature. The leading :: calls the
// free function of the same name; without it the name would refer to this method.
void TfrmViewerArea::RunLevelUpWizard()
{
    if (Selection.size() != 1) {
        return;
    }
    auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(Selection.front());
    if (l_pCreature == nullptr) {
        return;
    }
    if (::RunLevelUpWizard(this, nullptr, l_pCreature)) {
        ComputeCreatureStats(*l_pCreature, nullptr, nullptr);
        l_pCreature->RecreateModel();
        SetModified(true);
    }
}

void TfrmViewerArea::RunStoreSetupWizard()
{
    if (Selection.size() != 1) {
        return;
    }
    if (::RunStoreSetupWizard(this, Selection.front(), GitFile)) {
        SetModified(true);
    }
}

// Picks the day or night rows and hands both sources to Preview. A SoundTimeOfDay of 1 means day,
// any other value night. A sound whose option is off, or which lacks SoundAvailable, is passed as
// off and stopped, so this method serves for silencing too.
void TfrmViewerArea::UpdateAreaSoundPreview()
{
    if (g_pTavSound == nullptr || GitFile == nullptr) {
        return;
    }
    const bool l_bDay = SoundTimeOfDay == 1;
    const int32_t l_nAmbientRow = l_bDay ? GitFile->AmbientSndDay : GitFile->AmbientSndNight;
    const int32_t l_nVolume = l_bDay ? GitFile->AmbientSndDayVol : GitFile->AmbientSndNitVol;
    const int32_t l_nMusicRow = l_bDay ? GitFile->MusicDay : GitFile->MusicNight;
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    const bool l_bAmbient = l_pOptions != nullptr && l_pOptions->EnableAreaAmbientSound != 0 && SoundAvailable;
    const bool l_bMusic = l_pOptions != nullptr && l_pOptions->EnableAreaMusic != 0 && SoundAvailable;
    areaoptions_cpp::Preview(AmbientSource.get(), l_bAmbient, "AmbientSound", l_nAmbientRow,
                             areaoptions_cpp::kResTypeSound, l_nVolume);
    // Music takes a single volume from the options, while ambient sound has a day and a night
    // volume in the area's data. Without options the 92 is passed, but l_bMusic is then false and
    // Preview stops the source before it reaches the volume.
    areaoptions_cpp::Preview(MusicSource.get(), l_bMusic, "AmbientMusic", l_nMusicRow, areaoptions_cpp::kResTypeMusic,
                             l_pOptions != nullptr ? l_pOptions->AmbientMusicVolume : 92);
}

// Sets ticks and enabled states from the options, then connects the window's items and buttons to
// this view. Items the window lacks are skipped, and a null window only resets Frame. Binding to
// the same window again is allowed, since each connection is dropped before it is made anew.
void TfrmViewerArea::BindToFrame(TfrmFrame* a_pFrame)
{
    using namespace areaoptions_cpp;
    Frame = a_pFrame;
    if (Frame == nullptr) {
        return;
    }
    TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    if (Preferences == nullptr) {
        Preferences = l_pOptions;
    }
    const TQDTOptions l_defaults;
    const TQDTOptions& r_options = l_pOptions != nullptr ? *l_pOptions : l_defaults;
    // Without the disconnect, a second binding would run the handler twice per click, and a switch
    // such as miFogClick would undo itself. Giving this as the context lets Qt drop the connection
    // when the view is destroyed.
    auto l_route = [this](const char* a_pName, void (TfrmViewerArea::*a_pHandler)()) {
        if (QAction* l_pItem = Frame->Action(a_pName)) {
            QObject::disconnect(l_pItem, &QAction::triggered, this, nullptr);
            QObject::connect(l_pItem, &QAction::triggered, this, [this, a_pHandler] { (this->*a_pHandler)(); });
            l_pItem->setEnabled(true);
        }
    };
    // 1. Undo and redo stay with the area document's history.
    l_route("miEditAreaProperties", &TfrmViewerArea::AreaPropertiesClick);
    // 2.
    l_route("miRefresh", &TfrmViewerArea::miRefreshClick);
    l_route("miObjectProperties", &TfrmViewerArea::ObjectPropClick);
    l_route("miFog", &TfrmViewerArea::miFogClick);
    SetTicked(Frame, "miFog", r_options.ShowFog != 0);
    SetPressed(Frame, "tbFog", r_options.ShowFog != 0);
    // clicked is not emitted by setChecked, so miFogClick can set this button without calling
    // itself.
    if (auto* l_pButton = qobject_cast<QToolButton*>(Frame->Control("tbFog"))) {
        QObject::disconnect(l_pButton, &QToolButton::clicked, this, nullptr);
        QObject::connect(l_pButton, &QToolButton::clicked, this, [this] { miFogClick(); });
    }
    // 3. The fade switches.
    if (QAction* l_pItem = Frame->Action("miFadeGeometry")) {
        l_pItem->setEnabled(true);
    }
    SetTicked(Frame, "miFadeGeometryNever", r_options.FadeGeometry == 0);
    SetTicked(Frame, "miFadeGeometryObjectModeOnly", r_options.FadeGeometry == 1);
    SetTicked(Frame, "miFadeGeometryAlways", r_options.FadeGeometry == 2);
    l_route("miFadeGeometryNever", &TfrmViewerArea::miFadeGeometryNeverClick);
    l_route("miFadeGeometryObjectModeOnly", &TfrmViewerArea::miFadeGeometryObjectModeOnlyClick);
    l_route("miFadeGeometryAlways", &TfrmViewerArea::miFadeGeometryAlwaysClick);
    l_route("miDisplayShadows", &TfrmViewerArea::miDisplayShadowsClick);
    l_route("miUseAreaLighting", &TfrmViewerArea::miUseAreaLightingClick);
    for (const auto& [l_pButton, l_pHandler] :
         {std::pair{"tbDisplayShadows", &TfrmViewerArea::miDisplayShadowsClick},
          std::pair{"tbUseAreaLighting", &TfrmViewerArea::miUseAreaLightingClick}}) {
        if (auto* l_pTool = qobject_cast<QToolButton*>(Frame->Control(l_pButton))) {
            QObject::disconnect(l_pTool, &QToolButton::clicked, this, nullptr);
            const auto l_handler = l_pHandler;
            QObject::connect(l_pTool, &QToolButton::clicked, this, [this, l_handler] { (this->*l_handler)(); });
        }
    }
    // The stored fade applies at once; "Never" waits for the user, leaving the engine's own mode.
    if (r_options.FadeGeometry == 1) {
        miFadeGeometryObjectModeOnlyClick();
    } else if (r_options.FadeGeometry == 2) {
        miFadeGeometryAlwaysClick();
    }
    // 4.
    SetTicked(Frame, "miDisplayGrid", r_options.DisplayGrid != 0);
    SetTicked(Frame, "miDisplayShadows", r_options.DisplayShadows != 0);
    SetPressed(Frame, "tbDisplayShadows", r_options.DisplayShadows != 0);
    SetTicked(Frame, "miUseAreaLighting", r_options.UseAreaLighting != 0);
    SetPressed(Frame, "tbUseAreaLighting", r_options.UseAreaLighting != 0);
    // 5.
    for (const char* l_pName : {"miResize", "miRotateArea", "actAreaResize", "actAreaRotate"}) {
        if (QAction* l_pItem = Frame->Action(l_pName)) {
            l_pItem->setEnabled(true);
        }
    }
    const struct {
        const char* m_pName;
        void (TfrmFrame::*m_pCommand)();
    } l_areaCommands[] = {{"actAreaResize", &TfrmFrame::actAreaResizeExecute},
                          {"actAreaRotate", &TfrmFrame::actAreaRotateExecute}};
    for (const auto& r_command : l_areaCommands) {
        if (QAction* l_pItem = Frame->Action(r_command.m_pName)) {
            QObject::disconnect(l_pItem, &QAction::triggered, this, nullptr);
            // The lambda outlives l_areaCommands, so it holds a copy of the member pointer instead
            // of a reference into the table. Frame is read at the time of the click.
            const auto l_pCommand = r_command.m_pCommand;
            QObject::connect(l_pItem, &QAction::triggered, this, [this, l_pCommand] { (Frame->*l_pCommand)(); });
        }
    }
    SetTicked(Frame, "actShowPaneVisualCameraControls", r_options.CameraControls != 0);
    SetTicked(Frame, "miCamera", r_options.CameraControls != 0);
    SetCameraPaneVisible(r_options.CameraControls != 0);
    // 6.
    for (const char* l_pName : {"miVerifyArea", "actVerifyArea", "miAreaStats", "actShowAreaStats"}) {
        if (QAction* l_pItem = Frame->Action(l_pName)) {
            l_pItem->setEnabled(true);
        }
    }
    if (QAction* l_pVerify = Frame->Action("actVerifyArea")) {
        QObject::disconnect(l_pVerify, &QAction::triggered, this, nullptr);
        QObject::connect(l_pVerify, &QAction::triggered, this, [this] { VerifyArea(true); });
    }
    // 7. Undo and redo step the area's history; the grid item flips its preference; Copy, Cut and
    // Paste are the main window's, on this view.
    const auto l_connect = [this](const char* a_pName, auto a_handler) {
        // Unlike l_route, this helper leaves the enabled state alone: undo and redo get theirs
        // from UpdateUndoRedoCommands.
        if (QAction* l_pItem = Frame->Action(a_pName)) {
            QObject::disconnect(l_pItem, &QAction::triggered, this, nullptr);
            QObject::connect(l_pItem, &QAction::triggered, this, a_handler);
        }
    };
    l_connect("miUndo", [this] { UndoClick(nullptr); });
    l_connect("miRedo", [this] { RedoClick(nullptr); });
    l_connect("miDisplayGrid", [this] { miDisplayGridClick(); });
    // The main window's own commands, on this view.
    l_connect("actCopy", [this] { Frame->actCopyExecute(this); });
    l_connect("actCut", [this] { Frame->actCutExecute(this); });
    l_connect("actPaste", [this] { Frame->actPasteExecute(this); });
}

void TfrmViewerArea::ApplyPreferences()
{
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    if (l_pOptions != nullptr) {
        SetBackgroundColour(static_cast<uint32_t>(l_pOptions->AreaBackgroundColor));
    }
    UpdateAreaSoundPreview();
}

void TfrmViewerArea::miRefreshClick()
{
    if (MainScene != nullptr) {
        MainScene->RebuildStaticLighting();
    }
    SetHoverMarkerCell(-1);
    ShadowsPrepared = true;
    ReseatInstances();
}

// The option decides and the controls follow. The old ShowFog is read first, the item and the
// button are both set to its opposite, then the option is flipped and the fog switched. Qt toggles
// only the control that was clicked, so setChecked is needed to bring the other one along.
void TfrmViewerArea::miFogClick()
{
    TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    const bool l_bOn = l_pOptions != nullptr && l_pOptions->ShowFog != 0;
    TfrmFrame* l_pFrame = Frame;
    if (l_pFrame != nullptr) {
        if (QAction* l_pItem = l_pFrame->Action("miFog")) {
            l_pItem->setChecked(!l_bOn);
        }
        if (auto* l_pButton = qobject_cast<QToolButton*>(l_pFrame->Control("tbFog"))) {
            l_pButton->setChecked(!l_bOn);
        }
    }
    if (l_pOptions != nullptr) {
        l_pOptions->ShowFog = l_bOn ? 0 : 1;
    }
    l_bOn ? FogOff() : FogOn();
}

// Takes the colour and amount from the area's moon values by night and its sun values by day. The
// background gets the fog's colour too, so that fogged distance blends into it; FogOff puts the
// preferred colour back. Without an area, only the engine's fog switch is set.
void TfrmViewerArea::FogOn()
{
    RunConsoleCommand("mainscene.fog 1");
    if (Area == nullptr) {
        return;
    }
    const bool l_bNight = Area->IsNight != 0;
    const int32_t l_nAmount = l_bNight ? Area->MoonFogAmount : Area->SunFogAmount;
    const uint32_t l_nColour = l_bNight ? Area->MoonFogColor : Area->SunFogColor;
    const float l_fRed = static_cast<float>(l_nColour & 0xFFu) / 255.0f;
    const float l_fGreen = static_cast<float>((l_nColour >> 8) & 0xFFu) / 255.0f;
    const float l_fBlue = static_cast<float>((l_nColour >> 16) & 0xFFu) / 255.0f;
    // The console reads its numbers in the "C" form whatever the process locale: so are they written.
    const std::string l_sLine = "mainscene.fogcolor " + FormatConsoleFloat(l_fRed) + " " +
                                FormatConsoleFloat(l_fGreen) + " " + FormatConsoleFloat(l_fBlue);
    FogColourLine = l_sLine;
    RunConsoleCommand(l_sLine.c_str());
    // Whole-number arithmetic: an amount of 0 starts the fog at 25, 6 at 15 and 15 at 0, while 7
    // gives 175 / 15 = 11 and so 14.
    float l_fStart = static_cast<float>(25 - (l_nAmount * 25) / 15);
    // The start has to stay below the clip distance, or the range would be empty or reversed. With
    // a clip distance of 10 and an amount of 0, the start moves from 25 to 9.99.
    if (l_fStart >= Area->FogClipDist) {
        l_fStart = Area->FogClipDist - 0.01f;
    }
    if (MainScene != nullptr) {
        MainScene->SetFogRange(l_fStart, Area->FogClipDist);
    }
    if (ViewCamera != nullptr) {
        float l_fNear = 0.1f;
        float l_fFar = 500.0f;
        ViewCamera->GetNearFar(l_fNear, l_fFar);
        // The far distance never drops below 500 and grows only with a larger clip distance: 45
        // leaves 500, and 800 gives 800.
        ViewCamera->SetNearFar(l_fNear, Area->FogClipDist > 500.0f ? Area->FogClipDist : 500.0f);
    }
    BackgroundColour[0] = l_fRed;
    BackgroundColour[1] = l_fGreen;
    BackgroundColour[2] = l_fBlue;
    if (GLView != nullptr && GLView->MakeCurrent()) {
        qdv::gl::GL().glClearColor(l_fRed, l_fGreen, l_fBlue, 0.0f);
    }
}

void TfrmViewerArea::FogOff()
{
    RunConsoleCommand("mainscene.fog 0");
    if (ViewCamera != nullptr) {
        float l_fNear = 0.1f;
        float l_fFar = 500.0f;
        ViewCamera->GetNearFar(l_fNear, l_fFar);
        ViewCamera->SetNearFar(l_fNear, 500.0f);
    }
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    if (l_pOptions != nullptr) {
        SetBackgroundColour(static_cast<uint32_t>(l_pOptions->AreaBackgroundColor));
    }
}

void TfrmViewerArea::SetCameraPaneVisible(bool a_bVisible)
{
    pCameraControls->setVisible(a_bVisible);
    FormResize();
}

// Both sources must exist before either may play: one missing source turns off ambient sound and
// music alike.
void TfrmViewerArea::SetSoundPreview(bool a_bOn)
{
    SoundAvailable = a_bOn && AmbientSource != nullptr && MusicSource != nullptr;
    UpdateAreaSoundPreview();
}

// Slides the camera level by the distance from the old target to the point, keeping its height and
// turn; the point's z is not used. The target is then worked out from the moved camera, so that it
// lies on the line of sight at ground level.
void TfrmViewerArea::CentreViewOn(const Vector& a_vPoint)
{
    if (ViewCamera == nullptr) {
        return;
    }
    const Vector l_vShift{a_vPoint.x - CameraTarget.x, a_vPoint.y - CameraTarget.y, 0.0f};
    const Vector l_vPosition = ViewCamera->GetPosition();
    const Vector l_vNew{l_vPosition.x + l_vShift.x, l_vPosition.y + l_vShift.y, l_vPosition.z};
    ViewCamera->SetPosition(l_vNew.x, l_vNew.y, l_vNew.z);
    // The camera looks along its -z axis.
    const Vector l_vForward = RotateVectorByQuaternion(ViewCamera->GetOrientation(), Vector{0.0f, 0.0f, -1.0f});
    if (std::fabs(l_vForward.z) > 1e-6f) {
        // Solves height + t * forward.z = 0. From height 20 with a forward of (0, 0.6, -0.8), t is
        // 25 and the target lies 15 along y from the camera.
        const float t = -l_vNew.z / l_vForward.z;
        CameraTarget = Vector{l_vNew.x + t * l_vForward.x, l_vNew.y + t * l_vForward.y, 0.0f};
    } else {
        // A level line of sight does not meet the ground, and t would divide by almost nothing;
        // the old target moves along with the camera instead.
        CameraTarget = Vector{CameraTarget.x + l_vShift.x, CameraTarget.y + l_vShift.y, 0.0f};
    }
}

int TfrmViewerArea::CheckCursor(bool, float a_fX, float a_fY, float a_fZ)
{
    // Every mouse move runs the stroke the button would make, as a preview: only CursorValid and
    // the hover marker change.
    CursorPoint = Vector{a_fX, a_fY, a_fZ};
    if (EditMode == Paint && PlacementObjectType == 2) {
        const Vector l_vCentre = SnapToTileCentre(a_fX, a_fY);
        const Vector l_vEdge = SnapToCrosserEdge(CursorPoint, PrevCursorPoint, l_vCentre);
        PaintCrosser(true, l_vEdge.x, l_vEdge.y, 0.0f);
    } else if (EditMode == Paint) {
        PaintAtCursor(Qt::LeftButton, Qt::NoModifier, true);
    } else if (EditMode == RaiseLower) {
        RaiseLowerCorner(Qt::LeftButton, Qt::NoModifier, true);
    }
    if (CursorValid == 1) {
        SetHoverMarkerCell(-1);
    }
    return CursorValid;
}

// Cells are 5 units apart, TerrainGridWidth to a row: with a width of 9, cell 20 is column 2 of
// row 2 and gives (10, 10). A negative cell stores -1 in x and y, which FormPaint reads as no
// marker. z is left alone here because FormPaint takes it from the tile when it draws.
void TfrmViewerArea::SetHoverMarkerCell(int32_t a_nCell)
{
    if (a_nCell < 0) {
        HoverMarker = Vector{-1.0f, -1.0f, 0.0f};
        return;
    }
    const int32_t l_nRow = Area != nullptr && Area->TerrainGridWidth > 0 ? Area->TerrainGridWidth : 1;
    HoverMarker.x = static_cast<float>((a_nCell % l_nRow) * 10 / 2);
    HoverMarker.y = static_cast<float>((a_nCell / l_nRow) * 10 / 2);
}

void TfrmViewerArea::SetHoverMarker(float a_fX, float a_fY)
{
    HoverMarker.x = a_fX;
    HoverMarker.y = a_fY;
}

void TfrmViewerArea::RestoreIdleHandler()
{
    if (Frame != nullptr) {
        Frame->RestoreIdleHandler();
    }
}

std::string FormatConsoleFloat(float a_fValue)
{
    // Six decimals as "%f" would give them, built without the locale's decimal mark.
    const double l_fScaled = std::round(static_cast<double>(a_fValue) * 1000000.0);
    // The sign is split off so that the remainder carries no second minus: -0.25 becomes 250000
    // and prints as "-0.250000". As the rounded value is tested, -0.0000001 prints without a sign.
    // The padding to six digits keeps 0.05 as "0.050000".
    const bool l_bNegative = l_fScaled < 0.0;
    const long long l_nAll = static_cast<long long>(l_bNegative ? -l_fScaled : l_fScaled);
    char l_aText[48];
    std::snprintf(l_aText, sizeof(l_aText), "%s%lld.%06lld", l_bNegative ? "-" : "", l_nAll / 1000000,
                  l_nAll % 1000000);
    return l_aText;
}

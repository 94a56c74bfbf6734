/*
 * Plays a script of text commands against the running client, mostly by sending the window events
 * a player's hand would cause and then waiting for what the client shows. Load reads the file
 * through ParseLine, which checks each line against kShapes. Step, called again and again with the
 * current time in milliseconds, first finishes input left over from the call before, then starts
 * the current command and asks IsCommandDone until it is finished or its time is up. The helpers
 * between them find panels, captions, items and objects and turn them into window pixels. The
 * first failure ends the run with its script line.
 */
#include "clientapp/clientautoplay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <sstream>

#include "clientapp/clientprogram.h"
#include "platform/window.h"
#include "clientapp/clientscreenshot.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientwindowproc.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientpanels/panelspeechbubble.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcobjecttexts.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"
#include "clientgui/qdcjournal.h"
#include "clientgui/guiequipmentbox.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/guiportraitbutton.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelpartybar.h"
#include "clientgui/panelstore.h"
#include "client/qdccreaturestats.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/panelradialmenu.h"
#include "guitoolkit/paneltextbubble.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/scene.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavinput/tavinput.h"
#include "tavinput/tavinputinternal.h"

namespace client_autoplay {

// One row of the script language. ParseLine reads the names first, into m_sName and then m_sTag,
// so there can be two at most; the numbers follow into m_afValues in the order they are written.
struct CommandShape {
    const char* m_pWord;
    CQDClientAutoplayCommand::Kind m_eKind;
    // Numbers after the word; names (a shot's file, a panel and a control's tag) come first.
    int m_nNumbers;
    int m_nNames;
};

// A new command needs a row here, a case in StartCommand if it acts at once, a case in
// IsCommandDone if it waits, and range checks in ParseLine. Two words may share a kind: "rclick"
// is a click and "mdrag" a drag, told apart by the word itself. The optional "left" or "right" and
// the value of wait-beside have no column here; ParseLine reads them on its own.
constexpr CommandShape kShapes[] = {
    {"wait-area", CQDClientAutoplayCommand::kWaitArea, 0, 0},
    {"camera", CQDClientAutoplayCommand::kCamera, 6, 0},
    {"walk", CQDClientAutoplayCommand::kWalk, 2, 0},
    {"wait", CQDClientAutoplayCommand::kWait, 1, 0},
    {"shot", CQDClientAutoplayCommand::kShot, 2, 1},
    {"pick", CQDClientAutoplayCommand::kPick, 2, 0},
    {"move", CQDClientAutoplayCommand::kMove, 2, 0},
    {"click", CQDClientAutoplayCommand::kClick, 2, 0},
    {"key", CQDClientAutoplayCommand::kKey, 2, 0},
    {"char", CQDClientAutoplayCommand::kChar, 1, 0},
    {"press-key", CQDClientAutoplayCommand::kPressKey, 0, 1},
    {"wheel", CQDClientAutoplayCommand::kWheel, 3, 0},
    {"drag", CQDClientAutoplayCommand::kDrag, 4, 0},
    {"mdrag", CQDClientAutoplayCommand::kDrag, 4, 0},
    {"wait-panel", CQDClientAutoplayCommand::kWaitPanel, 0, 1},
    {"wait-closed", CQDClientAutoplayCommand::kWaitClosed, 0, 1},
    {"press", CQDClientAutoplayCommand::kPress, 0, 2},
    {"report", CQDClientAutoplayCommand::kReport, 0, 1},
    {"rclick", CQDClientAutoplayCommand::kClick, 2, 0},
    {"locate", CQDClientAutoplayCommand::kLocate, 0, 1},
    {"click-on", CQDClientAutoplayCommand::kClickOn, 0, 1},
    {"click-entry", CQDClientAutoplayCommand::kClickEntry, 0, 1},
    {"click-text", CQDClientAutoplayCommand::kClickText, 0, 2},
    {"wait-text", CQDClientAutoplayCommand::kWaitText, 0, 2},
    {"click-item", CQDClientAutoplayCommand::kClickItem, 0, 1},
    {"drag-item", CQDClientAutoplayCommand::kDragItem, 0, 2},
    {"click-cell", CQDClientAutoplayCommand::kClickCell, 0, 1},
    {"wait-in", CQDClientAutoplayCommand::kWaitIn, 0, 1},
    {"wait-near", CQDClientAutoplayCommand::kWaitNear, 1, 1},
    {"wait-at", CQDClientAutoplayCommand::kWaitAt, 3, 0},
    {"wait-item", CQDClientAutoplayCommand::kWaitItem, 0, 1},
    {"wait-no-item", CQDClientAutoplayCommand::kWaitNoItem, 0, 1},
    {"wait-worn", CQDClientAutoplayCommand::kWaitWorn, 0, 1},
    {"wait-dead", CQDClientAutoplayCommand::kWaitDead, 0, 1},
    {"wait-open", CQDClientAutoplayCommand::kWaitOpen, 0, 1},
    {"wait-quest", CQDClientAutoplayCommand::kWaitQuest, 0, 1},
    {"wait-gold", CQDClientAutoplayCommand::kWaitGold, 1, 0},
    {"wait-gold-below", CQDClientAutoplayCommand::kWaitGoldBelow, 1, 0},
    {"wait-camera", CQDClientAutoplayCommand::kWaitCamera, 0, 0},
    {"wait-tag", CQDClientAutoplayCommand::kWaitTag, 0, 1},
    {"wait-untagged", CQDClientAutoplayCommand::kWaitUntagged, 0, 1},
    {"wait-hp-below", CQDClientAutoplayCommand::kWaitHpBelow, 1, 0},
    {"wait-hurt", CQDClientAutoplayCommand::kWaitHurt, 0, 0},
    // An object's spoken line in the bubble over it: "wait-said <object> <words>".
    {"wait-said", CQDClientAutoplayCommand::kWaitSaid, 0, 2},
    {"wait-beside", CQDClientAutoplayCommand::kWaitBeside, 0, 2},
    {"state", CQDClientAutoplayCommand::kState, 0, 0},
    {"quit", CQDClientAutoplayCommand::kQuit, 0, 0},
};

// A number in the C form whatever the process locale; the whole word must be the number.
bool ParseNumber(const std::string& a_sWord, float& r_fValue)
{
    // from_chars takes neither a leading blank nor a plus sign, and the test of the end pointer
    // refuses "12px". "inf" and "nan" do parse but fail isfinite, so the range checks in ParseLine
    // deal with ordinary numbers only.
    const char* l_pEnd = a_sWord.data() + a_sWord.size();
    const std::from_chars_result l_result = std::from_chars(a_sWord.data(), l_pEnd, r_fValue);
    return l_result.ec == std::errc() && l_result.ptr == l_pEnd && std::isfinite(r_fValue);
}

// A screenshot name is a plain file name: it must not reach outside the installation folder.
bool IsPlainName(const std::string& a_sName)
{
    // Points and slashes are not among the allowed characters, so "..", a folder or a file ending
    // cannot be written; "main_menu-2" passes. An empty name fails as well, and later searches
    // rely on that.
    if (a_sName.empty() || a_sName.size() > 64) {
        return false;
    }
    for (const char l_c : a_sName) {
        const bool l_bAllowed = (l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') ||
                                (l_c >= '0' && l_c <= '9') || l_c == '_' || l_c == '-';
        if (!l_bAllowed) {
            return false;
        }
    }
    return true;
}

// The words a caption is found by: a plain name that may also hold the punctuation captions show
// ("Players:_1_/_6"); still no space, no quote and no path.
bool IsCaptionWords(const std::string& a_sWords)
{
    // The extra marks become "_" in a copy and the copy is tested as a plain name, so both tests
    // share one set of letters and the limit of 64. "Players:_1_/_6" is tested as
    // "Players__1___6", while the caller keeps the text as it was written.
    std::string l_sPlain = a_sWords;
    for (char& r_c : l_sPlain) {
        if (r_c == ':' || r_c == '/' || r_c == '.' || r_c == ',' || r_c == '!' || r_c == '?') {
            r_c = '_';
        }
    }
    return IsPlainName(l_sPlain);
}

// Starts at zero by zero, which stands for "no window". No pixel lies inside such a size.
struct WindowSize {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

// Without a render window the size is zero, so the tests that follow find each point to be off the
// screen and need no case of their own.
WindowSize RenderWindowSize()
{
    const CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pRenderWindow == nullptr) {
        return WindowSize();
    }
    return WindowSize{r_program.m_pRenderWindow->GetClientWidth(), r_program.m_pRenderWindow->GetClientHeight()};
}

// kNoObject goes into a walk order that has no object as its target. kSentIdBit is taken off an
// object's id in Pick before the id is logged.
constexpr uint32_t kNoObject = 0x7f000000u;
constexpr uint32_t kSentIdBit = 0x80000000u;
// Static geometry hit this far above the ground is a wall; lower, it is the open floor.
constexpr float kWallHeight = 0.5f;

// Here y counts from the top of the window. GUI and camera positions count from the bottom and
// have to be turned round before they are passed in.
qdv::window::Event PointerEvent(qdv::window::EventKind a_eKind, int32_t a_nX, int32_t a_nY, uint32_t a_nNowMs)
{
    qdv::window::Event l_event;
    l_event.m_eKind = a_eKind;
    l_event.m_nTime = a_nNowMs;
    l_event.m_nX = a_nX;
    l_event.m_nY = a_nY;
    return l_event;
}

// The script is opened in binary form, so a file with Windows line ends still has "\r" at the end
// of each line; it goes here together with the blanks. A line of nothing but blanks becomes empty.
std::string Trimmed(const std::string& a_sLine)
{
    const size_t l_nFirst = a_sLine.find_first_not_of(" \t\r");
    if (l_nFirst == std::string::npos) {
        return std::string();
    }
    const size_t l_nLast = a_sLine.find_last_not_of(" \t\r");
    return a_sLine.substr(l_nFirst, l_nLast - l_nFirst + 1);
}

// A borrowed pointer, null while the client has no GUI. The helpers below ask for it anew each
// time and do not keep it.
CGuiMan* Gui()
{
    return GetClientProgram().m_pGuiMan.get();
}

// Compares whole names in any case. The sizes go first because std::equal reads as many characters
// from the second text as the first one has. The casts are needed because tolower is not defined
// for negative char values.
bool SameName(const std::string& a_sLeft, const std::string& a_sRight)
{
    return a_sLeft.size() == a_sRight.size() &&
           std::equal(a_sLeft.begin(), a_sLeft.end(), a_sRight.begin(), [](char a_cLeft, char a_cRight) {
               return std::tolower(static_cast<unsigned char>(a_cLeft)) ==
                      std::tolower(static_cast<unsigned char>(a_cRight));
           });
}

// A panel goes by its layout's name; one without a layout (a fade, a backdrop, a radial menu) by its
// model's.
std::string PanelName(CPanel* a_pPanel)
{
    // l_sName holds the string while its characters are copied into the result. A panel with
    // neither a layout name nor a model name gets an empty name, which OpenPanelNames writes as
    // "(unnamed)".
    if (!a_pPanel->m_cLayoutName.IsEmpty()) {
        const CTavString l_sName = a_pPanel->m_cLayoutName.GetResRefStr();
        return l_sName.CStr() != nullptr ? l_sName.CStr() : "";
    }
    const char* l_pModel = a_pPanel->m_pModel != nullptr ? a_pPanel->m_pModel->GetModelName() : nullptr;
    return l_pModel != nullptr ? l_pModel : "";
}

// Being open is not enough: a hidden or suspended panel is still in the open state but offers
// nothing to see or to click.
bool IsShown(const CPanel* a_pPanel)
{
    return a_pPanel->IsOpen() && (a_pPanel->m_nOpenState & (CPanel::kHidden | CPanel::kSuspended)) == 0;
}

// The front-most open panel of the name (shown ones first).
CPanel* FindPanel(const std::string& a_sName)
{
    CGuiMan* l_pGui = Gui();
    if (l_pGui == nullptr) {
        return nullptr;
    }
    CPanel* l_pHidden = nullptr;
    // Walked from the tail of the list, where the front-most panel stands. A shown panel ends the
    // search at once; the first hidden one is only remembered and returned when no shown panel has
    // the name. A caller that needs a visible panel must still ask IsShown, as the wait for a
    // panel does.
    for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
        CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
        if (l_pPanel == nullptr || !SameName(PanelName(l_pPanel), a_sName)) {
            continue;
        }
        if (IsShown(l_pPanel)) {
            return l_pPanel;
        }
        l_pHidden = l_pHidden != nullptr ? l_pHidden : l_pPanel;
    }
    return l_pHidden;
}

// The names of the shown panels, front-most first, for a wait that gives up.
std::string OpenPanelNames()
{
    std::string l_sNames;
    CGuiMan* l_pGui = Gui();
    if (l_pGui == nullptr) {
        return "no GUI";
    }
    for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
        CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
        // Names are added only while the text is shorter than 400 bytes, which keeps an error line
        // readable. The last name may run past that length.
        if (l_pPanel != nullptr && IsShown(l_pPanel) && l_sNames.size() < 400) {
            const std::string l_sName = PanelName(l_pPanel);
            l_sNames += (l_sNames.empty() ? "" : ", ") + (l_sName.empty() ? std::string("(unnamed)") : l_sName);
        }
    }
    return l_sNames.empty() ? "none" : l_sNames;
}

// A box of window pixels, y from the top.
struct WindowBox {
    // False until a box is really known; the four edges mean nothing without it. Many helpers pass
    // an invalid box on instead of reporting an error, so the test belongs at the end of the
    // chain, for example in MiddleOf.
    bool m_bValid = false;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;
};

// The window box of a box of GUI world units (y up).
WindowBox ToWindowBox(const Vector& a_vMin, const Vector& a_vMax)
{
    WindowBox l_box;
    CGuiMan* l_pGui = Gui();
    // A minimum above the maximum is the sign of empty bounds and gives no valid box.
    if (l_pGui == nullptr || a_vMin.x > a_vMax.x || a_vMin.y > a_vMax.y) {
        return l_box;
    }
    const Vector l_vLow = CGuiMan::GuiToScreen(l_pGui, a_vMin);
    const Vector l_vHigh = CGuiMan::GuiToScreen(l_pGui, a_vMax);
    const float l_fHeight = static_cast<float>(l_pGui->m_nScreenHeight);
    l_box.m_bValid = true;
    l_box.m_fLeft = l_vLow.x;
    l_box.m_fRight = l_vHigh.x;
    // The axis turns over: the upper edge has the greater GUI y but the smaller pixel row. On a
    // screen 600 high, a box from y 100 to y 150 gets the top 450 and the bottom 500.
    l_box.m_fTop = l_fHeight - l_vHigh.y;
    l_box.m_fBottom = l_fHeight - l_vLow.y;
    return l_box;
}

// The box a model's meshes cover where the last frame placed them; not valid for a model without
// meshes.
WindowBox ModelBox(CLumObject* a_pModel)
{
    if (a_pModel == nullptr) {
        return WindowBox();
    }
    Vector l_vMin{0.0f, 0.0f, 0.0f};
    Vector l_vMax{0.0f, 0.0f, 0.0f};
    a_pModel->UpdateAndGetBounds(l_vMin, l_vMax);
    if (l_vMin.x > l_vMax.x || l_vMin.y > l_vMax.y) {
        return WindowBox();
    }
    // The bounds are relative to the model's own place, so its position is added before they are
    // turned into pixels.
    const Vector l_vAt = a_pModel->GetPosition();
    return ToWindowBox(l_vMin + l_vAt, l_vMax + l_vAt);
}

// The box a panel draws: its model's meshes with the layout's decoration hung on it (a
// conversation's model is its portrait, its back a decoration), or, for a panel whose model only
// holds nodes (a radial menu hangs its entries, captions and band on hooks), the box round
// everything below it.
WindowBox PanelBox(CPanel* a_pPanel)
{
    WindowBox l_box = ModelBox(a_pPanel->m_pModel);
    // Decided once, from the model's own box, before any part has widened it. With meshes of its
    // own, a panel takes in only its decoration, and controls and texts are left out; a model of
    // bare nodes takes in everything attached. Asked inside the loop instead, the answer would
    // change after the first valid part.
    const bool l_bDecorationOnly = l_box.m_bValid;
    List<CLumObject*> l_attached;
    a_pPanel->m_pModel->CollectAttached(l_attached);
    for (int32_t i = 0; i < l_attached.Num(); ++i) {
        // Decoration carries the panel as its owner; controls carry themselves.
        if (l_bDecorationOnly && (l_attached[i]->GetUserData() != a_pPanel->m_pModel->GetUserData() ||
                                  dynamic_cast<StringGob*>(l_attached[i]) != nullptr)) {
            continue;
        }
        const WindowBox l_part = ModelBox(l_attached[i]);
        if (!l_part.m_bValid) {
            continue;
        }
        // The first valid part replaces an invalid box. Joining with it would bring in its zero
        // edges and stretch the result to the window's top left corner.
        if (!l_box.m_bValid) {
            l_box = l_part;
            continue;
        }
        l_box.m_fLeft = std::min(l_box.m_fLeft, l_part.m_fLeft);
        l_box.m_fTop = std::min(l_box.m_fTop, l_part.m_fTop);
        l_box.m_fRight = std::max(l_box.m_fRight, l_part.m_fRight);
        l_box.m_fBottom = std::max(l_box.m_fBottom, l_part.m_fBottom);
    }
    return l_box;
}

// Left, top, right and bottom in whole pixels. Four 64-bit numbers need at most 84 bytes with
// blanks and terminator, so the buffer holds any result.
std::string BoxText(const WindowBox& a_box)
{
    if (!a_box.m_bValid) {
        return "none";
    }
    char l_aText[96];
    std::snprintf(l_aText, sizeof(l_aText), "%ld %ld %ld %ld", std::lround(a_box.m_fLeft), std::lround(a_box.m_fTop),
                  std::lround(a_box.m_fRight), std::lround(a_box.m_fBottom));
    return l_aText;
}

// The GUI object whose model this is, null for decoration.
CGuiObject* OwnerOf(CLumObject* a_pModel)
{
    // The user data is a bare pointer without a type. The tag in the second user data is what says
    // that it is a GUI object, and the cast below rests on that test.
    if (a_pModel == nullptr || a_pModel->GetUserData2() != reinterpret_cast<void*>(CGuiObject::kGuiModelTag)) {
        return nullptr;
    }
    return static_cast<CGuiObject*>(a_pModel->GetUserData());
}

// The control below the panel's model, however deep, that took its model from the layout tag.
CGuiObject* FindControl(CPanel* a_pPanel, const std::string& a_sTag)
{
    if (a_pPanel == nullptr || a_pPanel->m_pModel == nullptr) {
        return nullptr;
    }
    // Each attached model is asked for the control that owns it, and the first one whose tag
    // matches in any case is returned. Decoration and controls without a tag are passed over. When
    // two controls of a panel share a tag, the order of CollectAttached decides.
    List<CLumObject*> l_attached;
    a_pPanel->m_pModel->CollectAttached(l_attached);
    for (int32_t i = 0; i < l_attached.Num(); ++i) {
        CGuiObject* l_pControl = OwnerOf(l_attached[i]);
        const char* l_pTag = l_pControl != nullptr ? l_pControl->m_sBoundTag.CStr() : nullptr;
        if (l_pTag != nullptr && SameName(l_pTag, a_sTag)) {
            return l_pControl;
        }
    }
    return nullptr;
}

// A caption's text on one log line: line ends shown as "\n", other control bytes as "?", bounded.
std::string LoggedText(const std::string& a_sText)
{
    std::string l_sText;
    for (const char l_c : a_sText) {
        // The limit counts bytes already written and is tested before each character, so a result
        // can be a few bytes longer than kMaxReportedText through the dots or a written-out line
        // end.
        if (l_sText.size() >= CQDClientAutoplay::kMaxReportedText) {
            l_sText += "...";
            break;
        }
        if (l_c == '\n') {
            l_sText += "\\n";
        } else {
            // The cast keeps bytes from 0x80 upwards as they are. As a signed char they would be
            // negative, fall below 0x20 and turn accented letters into question marks.
            l_sText += static_cast<unsigned char>(l_c) < 0x20 ? '?' : l_c;
        }
    }
    return l_sText;
}

// The window box a text's layer draws inside: a scrolling list's or a chat window's camera draws
// only its viewport. Not valid for a text drawn on the whole window.
WindowBox ClipOf(CLumObject* a_pText)
{
    WindowBox l_box;
    CGuiMan* l_pGui = Gui();
    if (l_pGui == nullptr || a_pText->GetScene() == nullptr) {
        return l_box;
    }
    // A text belongs to the layer whose scene it is in, and the viewport of that layer's camera is
    // the area it is drawn in. The viewport is held as left, bottom, width and height.
    for (int32_t i = 0; i < l_pGui->m_layers.num; ++i) {
        const GuiLayer* l_pLayer = l_pGui->m_layers[i];
        if (l_pLayer == nullptr || l_pLayer->m_pScene != a_pText->GetScene() || l_pLayer->m_pCamera == nullptr) {
            continue;
        }
        int32_t l_aViewport[4] = {0, 0, 0, 0};
        l_pLayer->m_pCamera->GetViewportInUse(l_aViewport);
        // A layer drawn on the whole window clips nothing a player could scroll to.
        if (l_aViewport[2] <= 0 || l_aViewport[3] <= 0 ||
            (l_aViewport[0] <= 0 && l_aViewport[1] <= 0 && l_aViewport[2] >= l_pGui->m_nScreenWidth &&
             l_aViewport[3] >= l_pGui->m_nScreenHeight)) {
            continue;
        }
        const float l_fHeight = static_cast<float>(l_pGui->m_nScreenHeight);
        l_box.m_bValid = true;
        l_box.m_fLeft = static_cast<float>(l_aViewport[0]);
        l_box.m_fRight = static_cast<float>(l_aViewport[0] + l_aViewport[2]);
        // The viewport counts from the bottom and the box from the top: on a screen 600 high, a
        // viewport at y 100 with the height 200 gives the top 300 and the bottom 500.
        l_box.m_fTop = l_fHeight - static_cast<float>(l_aViewport[1] + l_aViewport[3]);
        l_box.m_fBottom = l_fHeight - static_cast<float>(l_aViewport[1]);
        return l_box;
    }
    return l_box;
}

// Whether the box lies wholly inside the clip, to a pixel's rounding.
bool InsideClip(const WindowBox& a_box, const WindowBox& a_clip)
{
    // An invalid box is never inside. The clip itself is not tested, so callers ask this only
    // after finding the clip valid.
    return a_box.m_bValid && a_box.m_fLeft >= a_clip.m_fLeft - 1.0f && a_box.m_fRight <= a_clip.m_fRight + 1.0f &&
           a_box.m_fTop >= a_clip.m_fTop - 1.0f && a_box.m_fBottom <= a_clip.m_fBottom + 1.0f;
}

// Every visible text hanging on the model or below it, each with the model it hangs on.
void CollectCaptions(Gob* a_pModel, int a_nDepth, std::vector<std::pair<Gob*, StringGob*>>& r_captions)
{
    // Models hang in trees a few levels deep; a far deeper one is a cycle.
    if (a_pModel == nullptr || a_nDepth > 64) {
        return;
    }
    for (int32_t i = 0; i < a_pModel->m_attached.Num(); ++i) {
        Gob* l_pChild = a_pModel->m_attached[i];
        // A child without a scene is not drawn, so the whole branch below it is dropped too.
        if (l_pChild == nullptr || l_pChild->GetScene() == nullptr) {
            continue;
        }
        if (StringGob* l_pText = l_pChild->AsStringGob()) {
            // The model the text hangs on is kept with it, as ReportPanel takes the tag and the
            // control's box from there. The text's own children are still searched below.
            r_captions.emplace_back(a_pModel, l_pText);
        }
        CollectCaptions(l_pChild, a_nDepth + 1, r_captions);
    }
}


// "color <red> <green> <blue> <alpha>", 0 to 255 each.
std::string ColorWords(const LumTextColor& a_color)
{
    // A part outside 0 to 1 is first brought to the nearer end, so each number stays within 0 to
    // 255. A value of 0.5 gives 127.5 and is written as 128.
    const auto l_byte = [](float a_fValue) { return std::to_string(std::lround(std::clamp(a_fValue, 0.0f, 1.0f) * 255.0f)); };
    return "color " + l_byte(a_color.r) + " " + l_byte(a_color.g) + " " + l_byte(a_color.b) + " " + l_byte(a_color.a);
}

// How a text is drawn, for a check of its contrast and fit: the colour of its first visible line
// (0 to 255 each), its font, whether its control takes input, and how many of its visible lines the
// box cuts short (bytes of the line that do not fit, a line feed apart).
std::string TextLook(StringGob* a_pText, const CGuiObject* a_pOwner)
{
    const List<CStringItem*>& r_lines = a_pText->GetLines();
    const LumStringViewState l_view = a_pText->GetViewState();
    const int32_t l_nFirst = std::max(l_view.m_nFirstLine, 0);
    const int32_t l_nEnd = std::min(l_nFirst + l_view.m_nVisibleLines, r_lines.Num());
    uint16_t l_nColor = 0;
    int32_t l_nCut = 0;
    for (int32_t i = l_nFirst; i < l_nEnd; ++i) {
        const CStringItem* l_pLine = r_lines[i];
        if (l_pLine == nullptr) {
            continue;
        }
        // Only the first visible line sets the colour. If that line is null, the index stays 0.
        l_nColor = i == l_nFirst ? l_pLine->m_nColorIndex : l_nColor;
        // Word wrap makes continuation lines of its own, and a wrapped line keeps the space and the
        // line feed it broke at: past them, what a line does not fit is lost.
        int32_t l_nWhole = l_pLine->GetLength();
        while (l_nWhole > 0 && (l_pLine->GetText()[l_nWhole - 1] == ' ' || l_pLine->GetText()[l_nWhole - 1] == '\n')) {
            --l_nWhole;
        }
        // A line counts as cut when fewer bytes fit than it has without its closing blanks and
        // line feeds. "Hello world " is whole with a count of 11 and cut with a count of 7. A
        // negative count is not taken as cut.
        l_nCut += l_pLine->count >= 0 && l_pLine->count < l_nWhole ? 1 : 0;
    }
    const CLumFont* l_pFont = a_pText->GetFont();
    const char* l_pFontName = l_pFont != nullptr && l_pFont->GetName() != nullptr && l_pFont->GetName()[0] != '\0'
                                  ? l_pFont->GetName()
                                  : "-";
    // A text without an owning control is written as enabled, since there is no control that could
    // refuse input.
    return ColorWords(a_pText->GetColorEntry(l_nColor)) + " font " + l_pFontName + " enabled " + (a_pOwner == nullptr || a_pOwner->IsEnabled() != 0 ? "1" : "0") +
           " cut " + std::to_string(l_nCut);
}

// What a player does with a control: "button" (a click or a drop), "check" (a box that is set or not),
// "field" (typed into); null for a control that only shows something.
const char* ControlKind(CGuiObject* a_pControl)
{
    // The result is the word ReportPanel writes into its "control" lines; null keeps the object
    // out of them. Panels are ruled out first, as they are GUI objects too.
    if (a_pControl == nullptr || a_pControl->AsPanel() != nullptr) {
        return nullptr;
    }
    if (dynamic_cast<CGuiButton*>(a_pControl) != nullptr) {
        return "button";
    }
    if (dynamic_cast<CGuiCheckBox*>(a_pControl) != nullptr) {
        return "check";
    }
    // A scrolling text passes the test for an edit box as well, so it has to be ruled out by its
    // own type or it would be reported as a field to type into.
    if (dynamic_cast<CGuiEditBox*>(a_pControl) != nullptr && dynamic_cast<CGuiScrollEdit*>(a_pControl) == nullptr) {
        return "field";
    }
    // An equipment box a player drops an item on: empty, it shows what it takes.
    if (dynamic_cast<CGuiEquipBox*>(a_pControl) != nullptr) {
        return "button";
    }
    return nullptr;
}

// Whether the model is drawn: in a scene, not hidden.
bool IsOnScreen(CLumObject* a_pModel)
{
    return a_pModel != nullptr && a_pModel->GetScene() != nullptr;
}

// A command's words: "_" stands for a space.
std::string Spoken(const std::string& a_sWords)
{
    // Script words are split at blanks, so a name of several words is written "Rusty_Key" and
    // becomes "Rusty Key" here. A real underscore in a caption can therefore not be searched for.
    std::string l_sText = a_sWords;
    std::replace(l_sText.begin(), l_sText.end(), '_', ' ');
    return l_sText;
}

std::string Lowered(const std::string& a_sText)
{
    std::string l_sText = a_sText;
    for (char& r_c : l_sText) {
        r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
    }
    return l_sText;
}

// Whether the text holds the command's words (any case).
bool HoldsWords(const std::string& a_sText, const std::string& a_sWords)
{
    // Finds the words anywhere in the text. Empty words would match everything, but ParseLine lets
    // no empty word through.
    return Lowered(a_sText).find(Lowered(Spoken(a_sWords))) != std::string::npos;
}

// Whether the name begins with the command's words (any case).
bool NamedBy(const std::string& a_sName, const std::string& a_sWords)
{
    // The search with position 0 tests the beginning alone: "old_man" finds "Old Man of the Hill"
    // but not "The Old Man". Empty words name nothing.
    const std::string l_sWords = Lowered(Spoken(a_sWords));
    return !l_sWords.empty() && Lowered(a_sName).rfind(l_sWords, 0) == 0;
}

// A name on one log word: spaces as "_".
std::string LoggedName(const std::string& a_sName)
{
    // Runs the other way from Spoken, so a name of plain letters can be copied from the log into a
    // script.
    std::string l_sName = LoggedText(a_sName);
    std::replace(l_sName.begin(), l_sName.end(), ' ', '_');
    return l_sName;
}

// The name a player reads on the object: a creature's full name, else the object's own.
std::string ObjectName(CQDCObject* a_pObject)
{
    // The full name from the stats is used only when it is there and not empty; otherwise the
    // object's own name follows, and an empty text when that is missing too. The creature's string
    // is held in a local while it is copied.
    if (CQDCCreature* l_pCreature = a_pObject->AsClientCreature()) {
        if (l_pCreature->m_pStats != nullptr) {
            const CTavString l_sFull = l_pCreature->m_pStats->GetFullName();
            if (l_sFull.CStr() != nullptr && l_sFull.CStr()[0] != '\0') {
                return l_sFull.CStr();
            }
        }
    }
    return a_pObject->m_sName.CStr() != nullptr ? a_pObject->m_sName.CStr() : "";
}

// The object of the current area whose name begins with the words; null when none.
CQDCObject* ObjectNamed(CQDClientApp* a_pApp, const std::string& a_sWords)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return nullptr;
    }
    // The first match in the order of the area's id list wins, not the nearest one, so a script
    // must use enough of a name to tell two objects apart. Ids without a known client object are
    // passed over. Callers search again at each step and do not keep the pointer.
    for (const uint32_t l_oidObject : l_pArea->m_aObjectIds) {
        CQDGameObject* l_pFound = a_pApp->GetGameObject(l_oidObject);
        CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
        if (l_pObject != nullptr && NamedBy(ObjectName(l_pObject), a_sWords)) {
            return l_pObject;
        }
    }
    return nullptr;
}

// Every line of a text, unbounded: a search must not stop where a log line is cut.
std::string WholeText(StringGob* a_pText)
{
    std::string l_sText;
    const List<CStringItem*>* l_pLines = a_pText != nullptr ? &a_pText->GetLines() : nullptr;
    for (int32_t i = 0; l_pLines != nullptr && i < l_pLines->Num(); ++i) {
        if ((*l_pLines)[i] != nullptr) {
            l_sText += (*l_pLines)[i]->GetText();
        }
    }
    return l_sText;
}

// The object's bubble panel while it shows a text holding the object's name (its name tag),
// else null.
CPanel* ShownNameTag(CQDClientApp* a_pApp, const std::string& a_sName)
{
    // The object is found by the beginning of its name in any case, but the bubble's text must
    // hold the words with their capitals. For an object called "Guard" the script has to write
    // "Guard", as "guard" finds the object but not its tag.
    CQDCObject* l_pObject = ObjectNamed(a_pApp, a_sName);
    CQDSpeechBubble* l_pBubble = l_pObject != nullptr ? l_pObject->GetSpeechBubble() : nullptr;
    CPanel* l_pPanel = l_pBubble != nullptr ? l_pBubble->m_pPanel.get() : nullptr;
    std::string l_sName = a_sName;
    std::replace(l_sName.begin(), l_sName.end(), '_', ' ');
    const char* l_pText = l_pBubble != nullptr ? l_pBubble->m_sText.CStr() : nullptr;
    if (l_pPanel == nullptr || l_pBubble->IsShown() == 0 || !IsShown(l_pPanel) || l_pText == nullptr ||
        std::string(l_pText).find(l_sName) == std::string::npos) {
        return nullptr;
    }
    return l_pPanel;
}

// Zero by zero is a real pixel, so m_bValid alone says whether there is a point.
struct ScreenPoint {
    bool m_bValid = false;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
};

// Where the middle of the object's model shows in the window (y from the top), through the module's
// camera; not valid off the screen.
// Where the object shows: its position lifted by the share of its model's height (half a body up
// without a model), and moved across the screen by the given pixels.
ScreenPoint ShownAt(CQDClientApp* a_pApp, CQDCObject* a_pObject, float a_fShare = 0.5f, int32_t a_nAcross = 0)
{
    ScreenPoint l_point;
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    const WindowSize l_size = RenderWindowSize();
    // Any missing piece gives a point that is not valid. Null is accepted for the object, so the
    // result of ObjectNamed can be passed in without a test.
    if (l_pCamera == nullptr || a_pObject == nullptr || l_size.m_nWidth <= 0 || l_size.m_nHeight <= 0) {
        return l_point;
    }
    Vector l_vAt = a_pObject->GetPosition();
    // Half a body up, or the middle of the model's height where the model says.
    float l_fLift = a_pObject->AsClientCreature() != nullptr ? 1.0f : 0.5f;
    Gob* l_pModel = a_pObject->GetAnimBase() != nullptr ? a_pObject->GetAnimBase()->m_pModel : nullptr;
    if (l_pModel != nullptr) {
        Vector l_vMin{0.0f, 0.0f, 0.0f};
        Vector l_vMax{0.0f, 0.0f, 0.0f};
        l_pModel->UpdateAndGetBounds(l_vMin, l_vMax);
        // The bounds are used only when they are finite and have a height; otherwise the fixed
        // lift above stays. For bounds from 0 to 2 the share 0.5 lifts the point by 1 and the
        // share 0.85 by 1.7.
        if (l_vMax.z > l_vMin.z && std::isfinite(l_vMin.z) && std::isfinite(l_vMax.z)) {
            l_fLift = l_vMin.z + (l_vMax.z - l_vMin.z) * a_fShare;
        }
    }
    l_vAt.z += l_fLift;
    const Vector l_vScreen = l_pCamera->WorldToScreen(l_vAt, 0);
    if (!std::isfinite(l_vScreen.x) || !std::isfinite(l_vScreen.y)) {
        return l_point;
    }
    const long l_nX = std::lround(l_vScreen.x) + a_nAcross;
    // Camera rows count from the bottom: in a window 600 high, camera row 0 is pixel row 599. A
    // point outside the window is given back as not valid and is not moved to the edge, where a
    // click would meet something else.
    const long l_nY = static_cast<long>(l_size.m_nHeight) - 1 - std::lround(l_vScreen.y);
    if (l_nX < 0 || l_nY < 0 || l_nX >= l_size.m_nWidth || l_nY >= l_size.m_nHeight) {
        return l_point;
    }
    l_point.m_bValid = true;
    l_point.m_nX = static_cast<int32_t>(l_nX);
    l_point.m_nY = static_cast<int32_t>(l_nY);
    return l_point;
}

// An invalid box gives an invalid point, so calls such as MiddleOf(ItemBox(...)) need no test
// between them. A box whose middle lies outside the window is refused even if a part of it shows.
// Halves are cut: from 10 to 15 the middle is 12.
ScreenPoint MiddleOf(const WindowBox& a_box)
{
    ScreenPoint l_point;
    const WindowSize l_size = RenderWindowSize();
    const float l_fX = (a_box.m_fLeft + a_box.m_fRight) * 0.5f;
    const float l_fY = (a_box.m_fTop + a_box.m_fBottom) * 0.5f;
    if (!a_box.m_bValid || l_fX < 0.0f || l_fY < 0.0f || l_fX >= static_cast<float>(l_size.m_nWidth) ||
        l_fY >= static_cast<float>(l_size.m_nHeight)) {
        return l_point;
    }
    l_point.m_bValid = true;
    l_point.m_nX = static_cast<int32_t>(l_fX);
    l_point.m_nY = static_cast<int32_t>(l_fY);
    return l_point;
}

// Where the panel shows a visible caption that holds the words; not valid when it shows none. The
// captions it does show go to r_sSeen.
ScreenPoint ShownCaption(const std::string& a_sPanel, const std::string& a_sWords, std::string& r_sSeen)
{
    ScreenPoint l_at;
    // Panels of one name (the two chat windows) are searched together, the front-most first.
    std::vector<CPanel*> l_panels;
    if (CGuiMan* l_pGui = Gui()) {
        for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
            CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
            if (l_pPanel != nullptr && SameName(PanelName(l_pPanel), a_sPanel) && IsShown(l_pPanel) &&
                l_pPanel->m_pModel != nullptr) {
                l_panels.push_back(l_pPanel);
            }
        }
    }
    // Without a shown panel, r_sSeen carries the reason and the names of the open panels in place
    // of captions, so the caller's error text still tells what was on the screen.
    if (l_panels.empty()) {
        r_sSeen = "the panel is not shown; open: " + OpenPanelNames();
        return l_at;
    }
    std::vector<std::pair<Gob*, StringGob*>> l_captions;
    // The captions are gathered panel by panel in the order found above, so a match in the
    // front-most panel is met before one further back.
    for (CPanel* l_pPanel : l_panels) {
        CollectCaptions(l_pPanel->m_pModel, 0, l_captions);
    }
    for (const auto& [l_pModel, l_pText] : l_captions) {
        // The words may stand in any line of a visible caption, a log's older lines too; what the
        // seen list names is what the caption draws.
        const std::string l_sText = WholeText(l_pText);
        Vector l_vMin{0.0f, 0.0f, 0.0f};
        Vector l_vMax{0.0f, 0.0f, 0.0f};
        const WindowBox l_box = l_pText->GetDrawnBox(l_vMin, l_vMax) ? ToWindowBox(l_vMin, l_vMax) : WindowBox();
        // A caption scrolled out of its list, or cut by the edge of the viewport, does not count
        // as shown: it is neither listed as seen nor clicked.
        if (const WindowBox l_clip = ClipOf(l_pText); l_clip.m_bValid && l_box.m_bValid && !InsideClip(l_box, l_clip)) {
            continue;
        }
        if (!l_sText.empty() && l_box.m_bValid && r_sSeen.size() < 400) {
            r_sSeen += (r_sSeen.empty() ? "" : " | ") + LoggedText(CQDClientAutoplay::ShownText(l_pText));
        }
        if (!HoldsWords(l_sText, a_sWords) || !l_box.m_bValid) {
            continue;
        }
        // A list draws its entries as lines of one text: the click goes to the middle of the line
        // that holds the words.
        WindowBox l_line = l_box;
        // Only a text of several lines is searched line by line, and only its visible lines. When
        // no single drawn line holds the words, because they run over a line break or stand in an
        // older line, the box of the whole text stays in use.
        const List<CStringItem*>& r_lines = l_pText->GetLines();
        const LumStringViewState l_view = l_pText->GetViewState();
        for (int32_t i = std::max(l_view.m_nFirstLine, 0);
             r_lines.Num() > 1 && i < std::min(l_view.m_nFirstLine + l_view.m_nVisibleLines, r_lines.Num()); ++i) {
            if (r_lines[i] != nullptr && HoldsWords(r_lines[i]->GetText(), a_sWords) &&
                l_pText->GetDrawnLineBox(i, l_vMin, l_vMax)) {
                l_line = ToWindowBox(l_vMin, l_vMax);
                break;
            }
        }
        // If the middle falls outside the window, the search goes on with the next caption that
        // holds the words.
        l_at = MiddleOf(l_line);
        if (l_at.m_bValid) {
            return l_at;
        }
    }
    if (r_sSeen.empty()) {
        r_sSeen = "none";
    }
    return l_at;
}

// A caption's text without its colour marks ("<cXXX>", "</c>"), as a player reads it.
std::string WithoutColourMarks(const std::string& a_sText)
{
    std::string l_sText;
    // An opening mark is exactly six bytes: "<c", three colour bytes and ">". "<cABC>Gold</c>"
    // becomes "Gold", while "<cat>" only begins like a mark and stays. Each pass takes at least
    // one byte, so the loop comes to its end.
    for (size_t i = 0; i < a_sText.size();) {
        if (a_sText.compare(i, 4, "</c>") == 0) {
            i += 4;
        } else if (a_sText.compare(i, 2, "<c") == 0 && i + 6 < a_sText.size() + 1 && a_sText.find('>', i) == i + 5) {
            i += 6;
        } else {
            l_sText += a_sText[i++];
        }
    }
    return l_sText;
}

// Whether the panel shows a visible caption whose text is the value on the row of a visible
// caption that holds the words; the rows it does show go to r_sSeen.
bool ShownBeside(const std::string& a_sPanel, const std::string& a_sWords, const std::string& a_sValue,
                 std::string& r_sSeen)
{
    std::vector<std::pair<Gob*, StringGob*>> l_captions;
    if (CGuiMan* l_pGui = Gui()) {
        for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
            CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
            if (l_pPanel != nullptr && SameName(PanelName(l_pPanel), a_sPanel) && IsShown(l_pPanel) &&
                l_pPanel->m_pModel != nullptr) {
                CollectCaptions(l_pPanel->m_pModel, 0, l_captions);
            }
        }
    }
    // The visible captions are gathered first, without their colour marks, because each label has
    // to be compared with all the others, whichever order they hang in.
    std::vector<std::pair<WindowBox, std::string>> l_shown;
    for (const auto& [l_pModel, l_pText] : l_captions) {
        Vector l_vMin{0.0f, 0.0f, 0.0f};
        Vector l_vMax{0.0f, 0.0f, 0.0f};
        const WindowBox l_box = l_pText->GetDrawnBox(l_vMin, l_vMax) ? ToWindowBox(l_vMin, l_vMax) : WindowBox();
        const WindowBox l_clip = ClipOf(l_pText);
        const std::string l_sText = WholeText(l_pText);
        if (l_box.m_bValid && !l_sText.empty() && (!l_clip.m_bValid || InsideClip(l_box, l_clip))) {
            l_shown.emplace_back(l_box, WithoutColourMarks(l_sText));
        }
    }
    const std::string l_sValue = Spoken(a_sValue);
    for (const auto& [l_label, l_sLabel] : l_shown) {
        if (!HoldsWords(l_sLabel, a_sWords)) {
            continue;
        }
        const float l_fMiddle = (l_label.m_fTop + l_label.m_fBottom) * 0.5f;
        for (const auto& [l_box, l_sText] : l_shown) {
            // Two captions share a row when the label's middle height lies within the other's box,
            // so texts of different heights still match. A label from 100 to 120 has the middle
            // 110: a value from 105 to 125 is on its row, one from 112 to 130 is not. The value
            // may stand on either side.
            const bool l_bSameRow = l_fMiddle >= l_box.m_fTop && l_fMiddle <= l_box.m_fBottom;
            // Both names refer to entries of the same vector, so comparing addresses keeps a label
            // from being taken as its own value.
            if (l_bSameRow && &l_box != &l_label && r_sSeen.size() < 400) {
                r_sSeen += (r_sSeen.empty() ? "" : " | ") + LoggedText(l_sLabel) + ": " + LoggedText(l_sText);
            }
            // The value must be the whole caption with its capitals, while the label only has to
            // hold the words in any case. A wait for "5" is thus not met by "15".
            if (l_bSameRow && &l_box != &l_label && l_sText == l_sValue) {
                return true;
            }
        }
    }
    if (r_sSeen.empty()) {
        r_sSeen = "no row holds the words";
    }
    return false;
}

// The front-most shown radial menu; null when none is open.
CPanelRadialMenu* FrontRadialMenu()
{
    CGuiMan* l_pGui = Gui();
    if (l_pGui == nullptr) {
        return nullptr;
    }
    for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
        CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
        // The cast below rests on this test of the kind; the panel list itself does not say what
        // type a panel has.
        if (l_pPanel != nullptr && IsShown(l_pPanel) && l_pPanel->GetKind() == CPanelRadialMenu::kKindRadialMenu) {
            return static_cast<CPanelRadialMenu*>(l_pPanel);
        }
    }
    return nullptr;
}

// A shown item grid by the name a command gives it.
struct NamedGrid {
    // The grid belongs to its panel and is only pointed to. The list is made anew for each use, as
    // the panels may be closed by the next frame.
    const char* m_pName;
    CGuiItemGrid* m_pGrid;
};

// The order matters: click-item and drag-item take the item from the first grid that shows it, so
// the inventory goes before the container and the container before the store. The names here are
// the words a script uses in click-cell and drag-item.
std::vector<NamedGrid> ShownGrids(CQDClientApp* a_pApp)
{
    std::vector<NamedGrid> l_grids;
    if (a_pApp == nullptr) {
        return l_grids;
    }
    if (CPanelInventory* l_pInventory = a_pApp->GetInventoryPanel(); l_pInventory != nullptr && IsShown(l_pInventory)) {
        l_grids.push_back({"inventory", &l_pInventory->GetOwnBoxes()});
        if (l_pInventory->m_bContainerShown != 0) {
            l_grids.push_back({"container", &l_pInventory->GetContainerGrid()});
        }
    }
    if (CQDCStore* l_pStore = a_pApp->GetStore(); l_pStore != nullptr && l_pStore->GetPanel() != nullptr &&
                                                  IsShown(l_pStore->GetPanel())) {
        l_grids.push_back({"store", &l_pStore->GetPanel()->GetGrid()});
    }
    return l_grids;
}

// The window box of one cell of the grid's page, where the grid's own box puts it.
WindowBox CellBox(CGuiItemGrid& r_grid, int32_t a_nColumn, int32_t a_nRow)
{
    const WindowBox l_grid = ModelBox(r_grid.m_pModel);
    WindowBox l_cell = l_grid;
    // Without a valid box, or without columns or rows, the grid's own box is returned unchanged
    // and nothing is divided by zero. Column and row are not checked against the grid.
    if (!l_grid.m_bValid || r_grid.GetColumns() <= 0 || r_grid.GetRows() <= 0) {
        return l_cell;
    }
    // The cells are taken as equal parts of the grid's box. For a grid from 100 to 300 with ten
    // columns each cell is 20 wide, and column 3 runs from 160 to 180.
    const float l_fWidth = (l_grid.m_fRight - l_grid.m_fLeft) / static_cast<float>(r_grid.GetColumns());
    const float l_fHeight = (l_grid.m_fBottom - l_grid.m_fTop) / static_cast<float>(r_grid.GetRows());
    l_cell.m_fLeft = l_grid.m_fLeft + l_fWidth * static_cast<float>(a_nColumn);
    l_cell.m_fRight = l_cell.m_fLeft + l_fWidth;
    l_cell.m_fTop = l_grid.m_fTop + l_fHeight * static_cast<float>(a_nRow);
    l_cell.m_fBottom = l_cell.m_fTop + l_fHeight;
    return l_cell;
}

// The window box of the item's icon on the grid's page; not valid when the page does not show it.
// An icon of several pieces (a weapon's blade, grip and pommel) hangs them below a node without a
// box of its own: its item's first cell stands for it, which the icon covers.
WindowBox ItemBox(CGuiItemGrid& r_grid, CQDClientApp* a_pApp, const std::string& a_sWords, uint32_t& r_oidItem)
{
    for (int32_t l_nRow = 0; l_nRow < r_grid.GetRows(); ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < r_grid.GetColumns(); ++l_nColumn) {
            const uint32_t l_oidItem = r_grid.GetItemIdAt(l_nColumn, l_nRow);
            CQDCItem* l_pItem = l_oidItem != CGuiItemGrid::kNoItem ? a_pApp->GetClientItem(l_oidItem) : nullptr;
            if (l_pItem == nullptr || l_pItem->m_sName.CStr() == nullptr || !NamedBy(l_pItem->m_sName.CStr(), a_sWords)) {
                continue;
            }
            // Set before the icon is looked for. DragItem can so tell an item that is on the page
            // but has no box from one that is not there at all.
            r_oidItem = l_oidItem;
            Gob* l_pIcon = r_grid.GetIconModelAt(l_nColumn, l_nRow);
            const WindowBox l_box = ModelBox(l_pIcon);
            if (l_box.m_bValid) {
                return l_box;
            }
            if (l_pIcon != nullptr) {
                return CellBox(r_grid, l_nColumn, l_nRow);
            }
            // An item of several cells has its icon at one of them only: the others go on.
        }
    }
    return WindowBox();
}

// The middle of the first free cell of the grid's page, in reading order, where the grid's own box
// puts it; not valid when the page is full or not on the screen.
ScreenPoint FreeCell(CGuiItemGrid& r_grid)
{
    const WindowBox l_grid = ModelBox(r_grid.m_pModel);
    ScreenPoint l_to;
    const int32_t l_nColumns = r_grid.GetColumns();
    const int32_t l_nRows = r_grid.GetRows();
    // Cells are counted row by row: with ten columns, cell 23 is column 3 of row 2. A grid without
    // columns never enters the loop, so the division is not reached with zero. A free cell whose
    // middle is off the screen is passed over and the next one tried.
    for (int32_t l_nCell = 0; l_nCell < l_nColumns * l_nRows && l_grid.m_bValid && !l_to.m_bValid; ++l_nCell) {
        const int32_t l_nColumn = l_nCell % l_nColumns;
        const int32_t l_nRow = l_nCell / l_nColumns;
        if (r_grid.GetItemIdAt(l_nColumn, l_nRow) != CGuiItemGrid::kNoItem) {
            continue;
        }
        l_to = MiddleOf(CellBox(r_grid, l_nColumn, l_nRow));
    }
    return l_to;
}

// The names of the items the grid's page shows.
std::string GridItemNames(CGuiItemGrid& r_grid, CQDClientApp* a_pApp)
{
    std::string l_sNames;
    for (int32_t l_nRow = 0; l_nRow < r_grid.GetRows(); ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < r_grid.GetColumns(); ++l_nColumn) {
            const uint32_t l_oidItem = r_grid.GetItemIdAt(l_nColumn, l_nRow);
            CQDCItem* l_pItem = l_oidItem != CGuiItemGrid::kNoItem ? a_pApp->GetClientItem(l_oidItem) : nullptr;
            // An item that covers several cells is found at each of them, so a name the text
            // already holds is not added again. Names stop being added once the text has reached
            // 400 bytes.
            if (l_pItem != nullptr && l_pItem->m_sName.CStr() != nullptr && l_sNames.size() < 400 &&
                l_sNames.find(LoggedName(l_pItem->m_sName.CStr())) == std::string::npos) {
                l_sNames += (l_sNames.empty() ? "" : ",") + LoggedName(l_pItem->m_sName.CStr());
            }
        }
    }
    return l_sNames.empty() ? "none" : l_sNames;
}

}  // namespace client_autoplay

// The log file gets the line only when the debug object exists, while the program's own record
// gets it in either case. The line feed is for the file alone.
void LogAutoplayLine(const std::string& a_sLine)
{
    const std::string l_sLine = "autoplay: " + a_sLine;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString((l_sLine + "\n").c_str()));
    }
    GetClientProgram().RecordStep(l_sLine.c_str());
}

// r_command is complete only when the result is true. On failure r_sError says what was expected,
// without the line number, which Load puts in front. The line must already be trimmed and must not
// be empty or a remark; Load sees to that.
bool CQDClientAutoplay::ParseLine(const std::string& a_sLine, CQDClientAutoplayCommand& r_command,
                                  std::string& r_sError)
{
    using namespace client_autoplay;
    std::istringstream l_words(a_sLine);
    std::string l_sWord;
    l_words >> l_sWord;
    const CommandShape* l_pShape = nullptr;
    for (const CommandShape& r_shape : kShapes) {
        if (l_sWord == r_shape.m_pWord) {
            l_pShape = &r_shape;
        }
    }
    if (l_pShape == nullptr) {
        r_sError = "unknown command \"" + l_sWord + "\"";
        return false;
    }
    // Starts from a fresh command, so nothing of an earlier line remains. The check of whole
    // numbers below reads the first two values even for a command that takes one or none, so the
    // starting values have to pass it.
    r_command = CQDClientAutoplayCommand();
    r_command.m_eKind = l_pShape->m_eKind;
    std::string* const l_apNames[2] = {&r_command.m_sName, &r_command.m_sTag};
    for (int i = 0; i < l_pShape->m_nNames; ++i) {
        // Only the second name of these four commands is searched for as caption words and may
        // hold punctuation. The first one names a panel or an object and stays plain.
        const bool l_bWords = i == 1 && (r_command.m_eKind == CQDClientAutoplayCommand::kClickText ||
                                         r_command.m_eKind == CQDClientAutoplayCommand::kWaitText ||
                                         r_command.m_eKind == CQDClientAutoplayCommand::kWaitSaid ||
                                         r_command.m_eKind == CQDClientAutoplayCommand::kWaitBeside);
        if (!(l_words >> *l_apNames[i]) || !(l_bWords ? IsCaptionWords(*l_apNames[i]) : IsPlainName(*l_apNames[i]))) {
            r_sError = std::string(l_pShape->m_pWord) +
                       (r_command.m_eKind == CQDClientAutoplayCommand::kShot ? " needs a plain file name"
                        : r_command.m_eKind == CQDClientAutoplayCommand::kClickText ||
                                r_command.m_eKind == CQDClientAutoplayCommand::kWaitText ||
                                r_command.m_eKind == CQDClientAutoplayCommand::kWaitBeside
                            ? " needs a panel name and words"
                        : r_command.m_eKind == CQDClientAutoplayCommand::kDragItem ? " needs an item and a grid"
                        : l_pShape->m_nNames == 2 ? " needs a panel name and a control tag"
                        : r_command.m_eKind == CQDClientAutoplayCommand::kWaitPanel ||
                                r_command.m_eKind == CQDClientAutoplayCommand::kWaitClosed ||
                                r_command.m_eKind == CQDClientAutoplayCommand::kReport
                            ? " needs a panel name"
                            : " needs a name") +
                       " (letters, digits, \"_\" and \"-\", at most 64; words may also hold \":/.,!?\")";
            return false;
        }
    }
    for (int i = 0; i < l_pShape->m_nNumbers; ++i) {
        std::string l_sNumber;
        if (!(l_words >> l_sNumber) || !ParseNumber(l_sNumber, r_command.m_afValues[i])) {
            r_sError = std::string(l_pShape->m_pWord) + " needs " + std::to_string(l_pShape->m_nNumbers) +
                       " numbers" + (l_sNumber.empty() ? std::string() : ", not \"" + l_sNumber + "\"");
            return false;
        }
    }
    // The value of wait-beside is a third word for which kShapes has no column, so it is read
    // here, after the two names.
    if (r_command.m_eKind == CQDClientAutoplayCommand::kWaitBeside &&
        (!(l_words >> r_command.m_sValue) || !IsCaptionWords(r_command.m_sValue))) {
        r_sError = "wait-beside needs a panel name, words and a value";
        return false;
    }
    // Words that share a kind are told apart by the word. "click", "click-on" and "click-item" may
    // then name a button, which replaces this setting; "rclick" may not, and a word after its
    // numbers is refused.
    r_command.m_bRight = l_sWord == "rclick";
    r_command.m_bMiddle = l_sWord == "mdrag";
    const bool l_bButtonNamed = l_sWord == "click" || r_command.m_eKind == CQDClientAutoplayCommand::kClickOn ||
                                r_command.m_eKind == CQDClientAutoplayCommand::kClickItem;
    std::string l_sRest;
    if (l_bButtonNamed && l_words >> l_sRest) {
        if (l_sRest != "left" && l_sRest != "right") {
            r_sError = l_sWord + " takes the button \"left\" or \"right\", not \"" + l_sRest + "\"";
            return false;
        }
        r_command.m_bRight = l_sRest == "right";
        l_sRest.clear();
    }
    // A line must be used up. A forgotten blank or one number too many is reported here and not
    // silently dropped.
    if (l_words >> l_sRest) {
        r_sError = std::string(l_pShape->m_pWord) + " takes nothing after its " +
                   (l_pShape->m_nNumbers > 0 ? "numbers" : l_pShape->m_nNames > 0 ? "names" : "word") + ", not \"" + l_sRest + "\"";
        return false;
    }
    // The seven kinds listed here are held to whole numbers from 0 to 65535 for their first two
    // values: "wait 1.5" and "click -1 5" are refused. Places in the area, as in walk or wait-at,
    // may be negative or have fractions and must stay out of the list.
    const bool l_bWholeCounts = r_command.m_eKind != CQDClientAutoplayCommand::kWait &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kShot &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kPick &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kMove &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kClick &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kKey &&
                                r_command.m_eKind != CQDClientAutoplayCommand::kChar;
    const float* l_pValues = r_command.m_afValues;
    if (!l_bWholeCounts && (l_pValues[0] < 0.0f || l_pValues[1] < 0.0f || l_pValues[0] > 65535.0f ||
                            l_pValues[1] > 65535.0f || std::floor(l_pValues[0]) != l_pValues[0] ||
                            std::floor(l_pValues[1]) != l_pValues[1])) {
        r_sError = std::string(l_pShape->m_pWord) + " needs whole numbers from 0 to 65535";
        return false;
    }
    // A drag's second point is a window pixel as its first; a wheel turns whole notches.
    if (r_command.m_eKind == CQDClientAutoplayCommand::kDrag &&
        (l_pValues[2] < 0.0f || l_pValues[3] < 0.0f || l_pValues[2] > 65535.0f || l_pValues[3] > 65535.0f ||
         std::floor(l_pValues[2]) != l_pValues[2] || std::floor(l_pValues[3]) != l_pValues[3])) {
        r_sError = std::string(l_pShape->m_pWord) + " needs whole numbers from 0 to 65535";
        return false;
    }
    // The first two numbers place the pointer and the third turns the wheel; a negative count
    // turns it the other way.
    if (r_command.m_eKind == CQDClientAutoplayCommand::kWheel &&
        (std::floor(l_pValues[2]) != l_pValues[2] || std::fabs(l_pValues[2]) > 100.0f)) {
        r_sError = "wheel needs whole notches from -100 to 100";
        return false;
    }
    // Fractions and negative numbers have been refused above, so after this test only 0 and 1 are
    // left.
    if (r_command.m_eKind == CQDClientAutoplayCommand::kKey && l_pValues[1] > 1.0f) {
        r_sError = "key needs the value 1 (down) or 0 (up)";
        return false;
    }
    // A distance of 0 is refused, since the player would have to stand on exactly the given
    // numbers for the wait to end.
    if (r_command.m_eKind == CQDClientAutoplayCommand::kWaitAt && !(l_pValues[2] > 0.0f && l_pValues[2] <= 1000.0f)) {
        r_sError = "wait-at needs a distance above 0 and up to 1000";
        return false;
    }
    if (r_command.m_eKind == CQDClientAutoplayCommand::kWaitNear && !(l_pValues[0] > 0.0f && l_pValues[0] <= 1000.0f)) {
        r_sError = "wait-near needs a distance above 0 and up to 1000";
        return false;
    }
    if (r_command.m_eKind == CQDClientAutoplayCommand::kCamera && !(l_pValues[5] > 0.0f && l_pValues[5] < 180.0f)) {
        r_sError = "camera needs a field of view between 0 and 180 degrees";
        return false;
    }
    return true;
}

// A file that cannot be opened leaves an earlier script as it was. Any later failure leaves the
// commands read up to that line in place, so a caller must not go on to Step after false.
bool CQDClientAutoplay::Load(const std::string& a_sPath, std::string& r_sError)
{
    using namespace client_autoplay;
    std::ifstream l_file(a_sPath, std::ios::binary);
    if (!l_file) {
        r_sError = a_sPath + ": cannot be read";
        return false;
    }
    m_aCommands.clear();
    m_nCurrent = 0;
    m_bStarted = false;
    std::string l_sLine;
    int32_t l_nLine = 0;
    char l_c = 0;
    bool l_bMore = true;
    while (l_bMore) {
        l_sLine.clear();
        l_bMore = false;
        // Bounded: a line is read only up to its limit.
        while (l_file.get(l_c)) {
            if (l_c == '\n') {
                l_bMore = true;
                break;
            }
            // Tested before the character is added, so a line of exactly kMaxLineLength characters
            // is accepted, a "\r" included. The line has not been counted yet, which is why the
            // message adds 1.
            if (l_sLine.size() == kMaxLineLength) {
                r_sError = a_sPath + ":" + std::to_string(l_nLine + 1) + ": line longer than " +
                           std::to_string(kMaxLineLength) + " characters";
                return false;
            }
            l_sLine += l_c;
        }
        // A file that ends in a line feed gives one last empty read, which is not a line. A last
        // line without a line feed still has text and is taken.
        if (!l_bMore && l_sLine.empty()) {
            break;
        }
        // Counted before empty lines and remarks are dropped, so the number in a message is the
        // one an editor shows.
        ++l_nLine;
        const std::string l_sText = Trimmed(l_sLine);
        if (l_sText.empty() || l_sText[0] == '#') {
            continue;
        }
        CQDClientAutoplayCommand l_command;
        std::string l_sReason;
        if (!ParseLine(l_sText, l_command, l_sReason)) {
            r_sError = a_sPath + ":" + std::to_string(l_nLine) + ": " + l_sReason;
            return false;
        }
        // Tested before the command is added, so kMaxCommands of them are allowed. Remarks and
        // empty lines do not count towards it.
        if (m_aCommands.size() == kMaxCommands) {
            r_sError = a_sPath + ":" + std::to_string(l_nLine) + ": more than " + std::to_string(kMaxCommands) +
                       " commands";
            return false;
        }
        l_command.m_nLine = l_nLine;
        m_aCommands.push_back(l_command);
    }
    return true;
}

// One call does one frame's work. Left-over input goes first and ends the call: a button coming
// up, then a key coming up, then the next pointer step of a drag. A press and its release
// therefore fall into different calls, as the client expects of a hand. kDone comes at "quit" or
// the end of the script, kFailed with the reason in r_sError.
CQDClientAutoplay::Result CQDClientAutoplay::Step(CQDClientApp* a_pApp, uint32_t a_nNowMs, std::string& r_sError)
{
    // Applied again in each call, because the game may have changed the camera since the last one.
    if (m_bFixedCamera) {
        ApplyFixedCamera(a_pApp);
    }
    if (m_bButtonHeld) {
        // The click's button comes up a frame after it went down, where it went down; unless the
        // game placed the pointer meanwhile (a radial menu centres it on itself), where a window
        // system reports the button's coming up at the pointer's new place.
        const CTavInput* l_pInput = GetClientProgram().m_pInput.get();
        if (l_pInput != nullptr && l_pInput->m_pInternal != nullptr && l_pInput->m_pInternal->m_bIgnoreNextMove != 0) {
            // The stored pointer follows the placed one as well, so later events start from where
            // the pointer really is.
            m_nPointerX = l_pInput->GetPlacedPointerX();
            m_nPointerY = l_pInput->GetPlacedPointerY();
        }
        DispatchWindowEvent(client_autoplay::PointerEvent(m_bHeldRight ? qdv::window::EventKind::kRightButtonUp
                                                                       : qdv::window::EventKind::kLeftButtonUp,
                                                          m_nPointerX, m_nPointerY, a_nNowMs));
        m_bButtonHeld = false;
        return kRunning;
    }
    // A scan code below zero means that no key is waiting to come up. It is set back before the
    // event is sent, so the release goes out once.
    if (m_nKeyUpScan >= 0) {
        qdv::window::Event l_up;
        l_up.m_eKind = qdv::window::EventKind::kKeyUp;
        l_up.m_nTime = a_nNowMs;
        l_up.m_nScanCode = m_nKeyUpScan;
        l_up.m_nVirtualKey = m_nKeyUpVirtual;
        m_nKeyUpScan = -1;
        DispatchWindowEvent(l_up);
        return kRunning;
    }
    if (!m_aPending.empty()) {
        // Copied before the entry is erased; a reference to the front would be left without its
        // object.
        const PendingPointer l_next = m_aPending.front();
        m_aPending.erase(m_aPending.begin());
        MovePointer(l_next.m_nX, l_next.m_nY, a_nNowMs);
        // The action of a pending step is an index into this table: 0 moves only, 1 and 2 press
        // and release the left button, 3 and 4 the middle one. Drag and DragItem write these
        // numbers, so the order must not change without them.
        static constexpr qdv::window::EventKind kButtons[] = {
            qdv::window::EventKind::kNone, qdv::window::EventKind::kLeftButtonDown,
            qdv::window::EventKind::kLeftButtonUp, qdv::window::EventKind::kMiddleButtonDown,
            qdv::window::EventKind::kMiddleButtonUp};
        if (l_next.m_nAction > 0 && l_next.m_nAction < 5) {
            DispatchWindowEvent(client_autoplay::PointerEvent(kButtons[l_next.m_nAction], l_next.m_nX, l_next.m_nY, a_nNowMs));
        }
        return kRunning;
    }
    // Several commands can be finished in one call: a "report" followed by a "state" both see the
    // same frame. The loop is left at a wait that is not met yet or after a command that needs a
    // new frame.
    while (m_nCurrent < m_aCommands.size()) {
        const CQDClientAutoplayCommand& r_command = m_aCommands[m_nCurrent];
        if (r_command.m_eKind == CQDClientAutoplayCommand::kQuit) {
            return kDone;
        }
        // A command is started once and then asked after in each call; the limits of the waits
        // count from this start. It is asked already in the starting call, so a wait whose
        // condition holds costs no frame.
        if (!m_bStarted) {
            if (!StartCommand(a_pApp, r_command, a_nNowMs, r_sError)) {
                r_sError = "line " + std::to_string(r_command.m_nLine) + ": " + r_sError;
                return kFailed;
            }
            m_bStarted = true;
            m_nStartMs = a_nNowMs;
        }
        // False with an empty r_sError means "not yet", false with a text means that the command
        // gave up. The caller must therefore hand in an empty r_sError, or the first unfinished
        // wait would count as a failure.
        if (!IsCommandDone(a_pApp, r_command, a_nNowMs, r_sError)) {
            if (!r_sError.empty()) {
                r_sError = "line " + std::to_string(r_command.m_nLine) + ": " + r_sError;
                return kFailed;
            }
            return kRunning;
        }
        // r_command still refers to the finished command after the index has moved on, as the list
        // itself does not change while the script runs.
        m_bStarted = false;
        ++m_nCurrent;
        // A command that changes the view or the world waits for the next frame to show it; the
        // input a frame reads is that frame's own.
        if (r_command.m_eKind == CQDClientAutoplayCommand::kCamera ||
            r_command.m_eKind == CQDClientAutoplayCommand::kWalk || r_command.m_eKind == CQDClientAutoplayCommand::kMove ||
            r_command.m_eKind == CQDClientAutoplayCommand::kClick || r_command.m_eKind == CQDClientAutoplayCommand::kKey ||
            r_command.m_eKind == CQDClientAutoplayCommand::kChar || r_command.m_eKind == CQDClientAutoplayCommand::kPress ||
            r_command.m_eKind == CQDClientAutoplayCommand::kPressKey ||
            r_command.m_eKind == CQDClientAutoplayCommand::kWheel || r_command.m_eKind == CQDClientAutoplayCommand::kDrag ||
            r_command.m_eKind == CQDClientAutoplayCommand::kClickOn ||
            r_command.m_eKind == CQDClientAutoplayCommand::kClickEntry ||
            r_command.m_eKind == CQDClientAutoplayCommand::kClickText ||
            r_command.m_eKind == CQDClientAutoplayCommand::kClickItem ||
            r_command.m_eKind == CQDClientAutoplayCommand::kClickCell ||
            r_command.m_eKind == CQDClientAutoplayCommand::kDragItem) {
            return kRunning;
        }
    }
    return kDone;
}

// Does the acting part of a command, once. False with a reason in r_sError ends the script at
// once, without a second try. Waits have little or nothing to do here and leave their work to
// IsCommandDone.
bool CQDClientAutoplay::StartCommand(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command,
                                     uint32_t a_nNowMs, std::string& r_sError)
{
    const float* l_pValues = a_command.m_afValues;
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    switch (a_command.m_eKind) {
    case CQDClientAutoplayCommand::kWaitCamera:
        // Makes the first look in IsCommandDone count as movement, so the camera is not compared
        // with values left over from an earlier wait.
        m_nCameraStillFrames = -1;
        return true;
    case CQDClientAutoplayCommand::kCamera:
        if (l_pModule == nullptr || l_pModule->GetEngineCamera() == nullptr) {
            r_sError = "camera without a module camera";
            return false;
        }
        // The six numbers are x, y, z, yaw, pitch and field of view. They are kept because Step
        // applies them again in each call. No script command gives the camera back.
        std::copy(l_pValues, l_pValues + 6, m_afCamera);
        m_bFixedCamera = true;
        ApplyFixedCamera(a_pApp);
        return true;
    case CQDClientAutoplayCommand::kWalk: {
        CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        CQDCMessage* l_pMessage = a_pApp != nullptr ? a_pApp->GetClientMessage() : nullptr;
        if (l_pPlayer == nullptr || l_pArea == nullptr || l_pMessage == nullptr) {
            r_sError = "walk without the player's creature in an area";
            return false;
        }
        // The server plans the path; the client only shows it.
        const Vector l_vTo{l_pValues[0], l_pValues[1], l_pPlayer->GetPosition().z};
        // The script gives x and y only; the player's present height is used for z. The command is
        // finished as soon as the order is sent, so a script that needs the arrival must follow it
        // with wait-at or wait-near.
        if (l_pMessage->SendMoveToPoint(l_pArea->m_idSelf, l_vTo, 0, 1, 0, 1, client_autoplay::kNoObject) == 0) {
            r_sError = "the walk order was not sent";
            return false;
        }
        LogAutoplayLine("walk " + std::to_string(l_pValues[0]) + " " + std::to_string(l_pValues[1]));
        return true;
    }
    case CQDClientAutoplayCommand::kShot: {
        // The expected size is part of the command: a run in a window of another size fails here
        // and saves no picture of the wrong size.
        const client_autoplay::WindowSize l_size = client_autoplay::RenderWindowSize();
        if (l_size.m_nWidth != static_cast<int32_t>(l_pValues[0]) ||
            l_size.m_nHeight != static_cast<int32_t>(l_pValues[1])) {
            r_sError = "shot of " + std::to_string(static_cast<int32_t>(l_pValues[0])) + "x" +
                       std::to_string(static_cast<int32_t>(l_pValues[1])) + " but the window is " +
                       std::to_string(l_size.m_nWidth) + "x" + std::to_string(l_size.m_nHeight);
            return false;
        }
        SaveScreenshot(a_command.m_sName.c_str());
        // Where the player stands in the picture, for whoever checks it.
        std::string l_sWhere;
        if (CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr) {
            char l_aWhere[96];
            const Vector l_vAt = l_pPlayer->GetPosition();
            std::snprintf(l_aWhere, sizeof(l_aWhere), " player at %.2f %.2f %.2f", static_cast<double>(l_vAt.x),
                          static_cast<double>(l_vAt.y), static_cast<double>(l_vAt.z));
            l_sWhere = l_aWhere;
        }
        LogAutoplayLine("shot " + a_command.m_sName + l_sWhere);
        return true;
    }
    case CQDClientAutoplayCommand::kPick: {
        // Finding nothing is a result and not a failure; it is kept in m_sLastPick and logged like
        // any other.
        m_sLastPick = Pick(a_pApp, static_cast<int32_t>(l_pValues[0]), static_cast<int32_t>(l_pValues[1]));
        LogAutoplayLine("pick " + std::to_string(static_cast<int32_t>(l_pValues[0])) + " " +
                        std::to_string(static_cast<int32_t>(l_pValues[1])) + ": " + m_sLastPick);
        return true;
    }
    case CQDClientAutoplayCommand::kMove:
        MovePointer(static_cast<int32_t>(l_pValues[0]), static_cast<int32_t>(l_pValues[1]), a_nNowMs);
        return true;
    case CQDClientAutoplayCommand::kClick:
        Click(static_cast<int32_t>(l_pValues[0]), static_cast<int32_t>(l_pValues[1]), a_command.m_bRight, a_nNowMs);
        return true;
    case CQDClientAutoplayCommand::kPress:
        return PressControl(a_command, a_nNowMs, r_sError);
    case CQDClientAutoplayCommand::kReport:
        return ReportPanel(a_command, r_sError);
    case CQDClientAutoplayCommand::kKey:
        // Any value but 0 means down; ParseLine has let only 0 and 1 through.
        return PressActionKey(static_cast<int32_t>(l_pValues[0]), l_pValues[1] != 0.0f, a_nNowMs, r_sError);
    case CQDClientAutoplayCommand::kChar:
        TypeCharacter(static_cast<uint32_t>(l_pValues[0]), a_nNowMs);
        return true;
    case CQDClientAutoplayCommand::kPressKey:
        return PressNamedKey(a_command.m_sName, a_nNowMs, r_sError);
    case CQDClientAutoplayCommand::kWheel: {
        // The pointer goes first, so that the wheel turns over the place the script names.
        MovePointer(static_cast<int32_t>(l_pValues[0]), static_cast<int32_t>(l_pValues[1]), a_nNowMs);
        qdv::window::Event l_wheel = client_autoplay::PointerEvent(qdv::window::EventKind::kMouseWheel, m_nPointerX,
                                                                   m_nPointerY, a_nNowMs);
        // One notch counts 120 in the event: 3 notches give 360 and -1 gives -120.
        l_wheel.m_nWheelStep = static_cast<int32_t>(l_pValues[2]) * 120;
        DispatchWindowEvent(l_wheel);
        LogAutoplayLine("wheel " + std::to_string(m_nPointerX) + " " + std::to_string(m_nPointerY) + " " +
                        std::to_string(static_cast<int32_t>(l_pValues[2])));
        return true;
    }
    case CQDClientAutoplayCommand::kDrag:
        Drag(l_pValues, a_command.m_bMiddle, a_nNowMs);
        return true;
    case CQDClientAutoplayCommand::kLocate: {
        using namespace client_autoplay;
        // An object that is missing or off the screen is logged as "nowhere" and the script goes
        // on. The null that ObjectNamed may return is handled by ShownAt.
        const ScreenPoint l_at = ShownAt(a_pApp, ObjectNamed(a_pApp, a_command.m_sName));
        LogAutoplayLine("locate " + a_command.m_sName +
                        (l_at.m_bValid ? " at " + std::to_string(l_at.m_nX) + " " + std::to_string(l_at.m_nY)
                                       : std::string(" nowhere")));
        return true;
    }
    case CQDClientAutoplayCommand::kClickOn:
    case CQDClientAutoplayCommand::kClickEntry:
    case CQDClientAutoplayCommand::kClickText:
    case CQDClientAutoplayCommand::kClickItem:
    case CQDClientAutoplayCommand::kClickCell:
    case CQDClientAutoplayCommand::kDragItem:
        // These click once what they name shows, as a player waits for it to come up.
        return true;
    case CQDClientAutoplayCommand::kState: {
        using namespace client_autoplay;
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        std::string l_sLine = "state area ";
        // The string returned by GetResRefStr lives to the end of this statement, long enough for
        // its characters to be added. A pointer kept for the next line would no longer be good.
        l_sLine += l_pArea != nullptr && l_pArea->m_cResRef.GetResRefStr().CStr() != nullptr
                       ? l_pArea->m_cResRef.GetResRefStr().CStr()
                       : "none";
        char l_aAt[96];
        // Without a player the line shows 0.00 0.00 and no gold; the command reports what there is
        // and does not fail.
        const Vector l_vAt = l_pPlayer != nullptr ? l_pPlayer->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
        std::snprintf(l_aAt, sizeof(l_aAt), " at %.2f %.2f gold %u", static_cast<double>(l_vAt.x),
                      static_cast<double>(l_vAt.y), l_pPlayer != nullptr ? l_pPlayer->m_nGold : 0u);
        l_sLine += l_aAt;
        CPanelInventory* l_pInventory = a_pApp != nullptr ? a_pApp->GetInventoryPanel() : nullptr;
        l_sLine += " items " + (l_pInventory != nullptr ? GridItemNames(l_pInventory->GetOwnBoxes(), a_pApp)
                                                        : std::string("none"));
        LogAutoplayLine(l_sLine);
        return true;
    }
    default:
        return true;
    }
}

// One try at clicking something named. False is not yet a failure: IsCommandDone calls again in
// the next frame and uses the reason in r_sError only when the time is up. Each early return
// therefore has to leave a reason that can stand in the final message.
bool CQDClientAutoplay::ClickShown(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command,
                                   uint32_t a_nNowMs, std::string& r_sError)
{
    using namespace client_autoplay;
    ScreenPoint l_at;
    std::string l_sWhat;
    switch (a_command.m_eKind) {
    case CQDClientAutoplayCommand::kClickOn: {
        CQDCObject* l_pObject = ObjectNamed(a_pApp, a_command.m_sName);
        if (l_pObject == nullptr) {
            r_sError = "click-on: the area holds nothing named " + Spoken(a_command.m_sName);
            return false;
        }
        // Aimed in turn at the middle of the figure, higher, lower and to either side: a thin or
        // open model (an arm's gap, a staff) need not cover its own middle.
        struct Aim {
            float m_fShare;
            int32_t m_nAcross;
        };
        static constexpr Aim kAims[] = {{0.5f, 0}, {0.7f, 0}, {0.3f, 0}, {0.5f, -5}, {0.5f, 5}, {0.85f, 0}};
        // The remainder starts over after the six aims: try 7 uses the second one, 0.7 of the
        // height.
        const Aim& r_aim = kAims[m_nAimTry % (sizeof(kAims) / sizeof(kAims[0]))];
        l_at = ShownAt(a_pApp, l_pObject, r_aim.m_fShare, r_aim.m_nAcross);
        l_sWhat = "click-on " + a_command.m_sName;
        // A player aims first and presses once the pointer is on what moves: the pointer goes where
        // the object shows, and the press waits for a frame whose pick under it is the object.
        CQDClientAppInternal* l_pInternal = a_pApp != nullptr ? a_pApp->GetInternal() : nullptr;
        // Without the application's internals there is no pick to ask, and the click goes straight
        // to where the object should show.
        if (l_at.m_bValid && l_pInternal != nullptr) {
            CQDCObject* l_pUnder = nullptr;
            Vector l_vGround{0.0f, 0.0f, 0.0f};
            int32_t l_bWalkable = 0;
            // A walker moves a pixel or two a frame: the pointer rests near enough to stay. On a slow
            // machine a walker (or the camera) moves further in one frame, and the pointer follows it:
            // the press goes wherever the pick under the pointer meets the object, resting or not.
            const bool l_bRests = std::abs(m_nPointerX - l_at.m_nX) <= 4 && std::abs(m_nPointerY - l_at.m_nY) <= 4;
            // A pointer below zero has not been placed yet, so there is nothing to pick under it
            // and this try only moves it.
            const bool l_bPicked = m_nPointerX >= 0 && m_nPointerY >= 0 &&
                                   l_pInternal->PickWorldUnderMouse(&l_pUnder, &l_vGround, &l_bWalkable, 1) != 0;
            if (!l_bPicked || l_pUnder != l_pObject) {
                // Only a miss with the pointer at rest speaks against the aim. While the pointer
                // is still catching up, the same aim is kept for the next frame.
                if (l_bRests) {
                    ++m_nAimTry;
                }
                // The press does not follow in this call: the pick under the new place is asked in
                // the next one.
                MovePointer(l_at.m_nX, l_at.m_nY, a_nNowMs);
                // What the pick met instead tells a failing run whether something passed in front.
                std::string l_sMet = l_bPicked && l_pUnder != nullptr ? "the pick meets " + ObjectName(l_pUnder)
                                     : l_bPicked                      ? "the pick meets the ground"
                                     : !l_bRests                      ? "the pointer is on its way"
                                                                      : "the pick meets nothing";
                if (!l_bRests) {
                    l_sMet += ", the pointer still following it";
                }
                r_sError = l_sWhat + ": the pointer at " + std::to_string(l_at.m_nX) + " " +
                           std::to_string(l_at.m_nY) + " does not meet it (" + l_sMet + ")";
                return false;
            }
            // The click goes where the pointer stood when the pick met the object, not to the
            // newly worked out point, which can be some pixels away from it.
            l_at.m_nX = m_nPointerX;
            l_at.m_nY = m_nPointerY;
        }
        break;
    }
    case CQDClientAutoplayCommand::kClickEntry: {
        CPanelRadialMenu* l_pMenu = FrontRadialMenu();
        if (l_pMenu == nullptr) {
            r_sError = "click-entry: no radial menu is open (open: " + OpenPanelNames() + ")";
            return false;
        }
        std::string l_sEntries;
        // The loop ends at the first entry that holds the words. The captions passed on the way
        // are gathered for the message of a failed search.
        for (int32_t i = 0; i < CPanelRadialMenu::kEntries && !l_at.m_bValid; ++i) {
            CPanelTextBubble* l_pCaption = l_pMenu->GetCaption(i);
            const std::string l_sCaption = l_pCaption != nullptr ? CQDClientAutoplay::ShownText(l_pCaption->GetTextObject()) : std::string();
            if (l_sCaption.empty()) {
                continue;
            }
            l_sEntries += (l_sEntries.empty() ? "" : ", ") + LoggedText(l_sCaption);
            if (HoldsWords(l_sCaption, a_command.m_sName)) {
                // The entry's frame where the menu drew it, else its icon's.
                Gob* l_pFrame = l_pMenu->GetFrame(i);
                CGuiIcon* l_pIcon = l_pMenu->GetIcon(i);
                // An entry that matches but has neither a frame nor an icon with a box ends this
                // try, and later entries are not looked at.
                WindowBox l_box = ModelBox(l_pFrame);
                if (!l_box.m_bValid && l_pIcon != nullptr) {
                    l_box = ModelBox(l_pIcon->GetSmallModel());
                }
                l_at = MiddleOf(l_box);
                if (!l_at.m_bValid) {
                    r_sError = "click-entry: the entry \"" + LoggedText(l_sCaption) + "\" has no box on the screen";
                    return false;
                }
            }
        }
        if (!l_at.m_bValid) {
            r_sError = "click-entry: no entry holds \"" + Spoken(a_command.m_sName) + "\" (entries: " +
                       (l_sEntries.empty() ? std::string("none") : l_sEntries) + ")";
            return false;
        }
        l_sWhat = "click-entry " + a_command.m_sName;
        break;
    }
    case CQDClientAutoplayCommand::kClickText: {
        std::string l_sSeen;
        l_at = ShownCaption(a_command.m_sName, a_command.m_sTag, l_sSeen);
        if (!l_at.m_bValid) {
            r_sError = "click-text: " + a_command.m_sName + " shows no caption with \"" + Spoken(a_command.m_sTag) +
                       "\" (captions: " + l_sSeen + ")";
            return false;
        }
        l_sWhat = "click-text " + a_command.m_sName + " " + a_command.m_sTag;
        break;
    }
    case CQDClientAutoplayCommand::kClickItem: {
        std::string l_sShown;
        // Each grid is tried in the order of ShownGrids. Those without the item are written down
        // with what they do show, which explains a failure.
        for (const NamedGrid& r_grid : ShownGrids(a_pApp)) {
            uint32_t l_oidItem = 0;
            l_at = MiddleOf(ItemBox(*r_grid.m_pGrid, a_pApp, a_command.m_sName, l_oidItem));
            if (l_at.m_bValid) {
                break;
            }
            l_sShown += std::string(l_sShown.empty() ? "" : "; ") + r_grid.m_pName + ": " +
                        GridItemNames(*r_grid.m_pGrid, a_pApp);
        }
        if (!l_at.m_bValid) {
            r_sError = "click-item: no shown grid holds " + Spoken(a_command.m_sName) + " (" +
                       (l_sShown.empty() ? std::string("no grid is shown") : l_sShown) + ")";
            return false;
        }
        l_sWhat = "click-item " + a_command.m_sName;
        break;
    }
    case CQDClientAutoplayCommand::kClickCell: {
        // Only an exact grid name counts here, in any case: "inventory", "container" or "store". A
        // grid that is not shown is not in the list and ends in the same message as a full one.
        for (const NamedGrid& r_grid : ShownGrids(a_pApp)) {
            if (SameName(r_grid.m_pName, a_command.m_sName)) {
                l_at = FreeCell(*r_grid.m_pGrid);
            }
        }
        if (!l_at.m_bValid) {
            r_sError = "click-cell: no shown grid " + a_command.m_sName + " has a free cell";
            return false;
        }
        l_sWhat = "click-cell " + a_command.m_sName;
        break;
    }
    default:
        return true;
    }
    // Catches what the cases above let through, such as an object whose place is not in the
    // window.
    if (!l_at.m_bValid) {
        r_sError = l_sWhat + ": not on the screen";
        return false;
    }
    LogAutoplayLine(l_sWhat + " at " + std::to_string(l_at.m_nX) + " " + std::to_string(l_at.m_nY));
    // Only click-on and click-item can carry the right button here; ParseLine accepts no button
    // word for the entry, the text and the cell.
    Click(l_at.m_nX, l_at.m_nY, a_command.m_bRight, a_nNowMs);
    return true;
}

// Follows the same rule as ClickShown: false means "try again in the next frame". No event is sent
// before both ends of the drag are known, so a try that fails leaves the pointer alone.
bool CQDClientAutoplay::DragItem(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command, uint32_t a_nNowMs,
                                 std::string& r_sError)
{
    using namespace client_autoplay;
    const std::vector<NamedGrid> l_grids = ShownGrids(a_pApp);
    ScreenPoint l_from;
    CGuiItemGrid* l_pTarget = nullptr;
    // Goes through all the grids even after the item is found, because the target may be a later
    // one. The item is taken from the first grid that shows it, which may also be the target.
    for (const NamedGrid& r_grid : l_grids) {
        uint32_t l_oidItem = 0;
        if (!l_from.m_bValid) {
            l_from = MiddleOf(ItemBox(*r_grid.m_pGrid, a_pApp, a_command.m_sName, l_oidItem));
        }
        if (SameName(r_grid.m_pName, a_command.m_sTag)) {
            l_pTarget = r_grid.m_pGrid;
        }
    }
    // The target may also be an equipment box of the open inventory, by its control tag
    // ("RightWeaponBox"): the item is put on there as a player drags it onto the slot.
    ScreenPoint l_toBox;
    CPanelInventory* l_pInventory = a_pApp != nullptr ? a_pApp->GetInventoryPanel() : nullptr;
    // Equipment boxes are looked at only when no shown grid has the name, so a grid wins over a
    // box of the same name.
    for (int i = 0; i < kEquipSlotRows && l_pTarget == nullptr && l_pInventory != nullptr && IsShown(l_pInventory); ++i) {
        if (SameName(g_aEquipSlotTable[i].m_pTag, a_command.m_sTag)) {
            CGuiEquipBox* l_pBox = l_pInventory->GetEquipBox(g_aEquipSlotTable[i].m_nSlotMask);
            l_toBox = l_pBox != nullptr ? MiddleOf(ModelBox(l_pBox->m_pModel)) : ScreenPoint();
        }
    }
    if (!l_from.m_bValid || (l_pTarget == nullptr && !l_toBox.m_bValid)) {
        std::string l_sShown;
        for (const NamedGrid& r_grid : l_grids) {
            l_sShown += std::string(l_sShown.empty() ? "" : "; ") + r_grid.m_pName + ": " + GridItemNames(*r_grid.m_pGrid, a_pApp);
            uint32_t l_oidNamed = 0;
            const WindowBox l_named = ItemBox(*r_grid.m_pGrid, a_pApp, a_command.m_sName, l_oidNamed);
            // An id without a valid box means that the item is on the page but nothing of its icon
            // could be placed on the screen. The message then says so, as the list of names alone
            // would seem to contradict it.
            if (l_oidNamed != 0 && !l_named.m_bValid) {
                l_sShown += " (its icon has no box on the screen: " + BoxText(l_named) + ")";
            }
        }
        r_sError = "drag-item: " + std::string(!l_from.m_bValid ? "no shown grid holds " + Spoken(a_command.m_sName) + " (" +
                                                                      l_sShown + ")"
                                                                : "no grid or equipment box " + a_command.m_sTag + " is shown");
        return false;
    }
    const ScreenPoint l_to = l_pTarget != nullptr ? FreeCell(*l_pTarget) : l_toBox;
    // An equipment box was already found valid above, so only a grid can fail here. That is why
    // l_pTarget can be used in the message without a test.
    if (!l_to.m_bValid) {
        r_sError = "drag-item: the grid " + a_command.m_sTag + " shows no free cell (" +
                   BoxText(ModelBox(l_pTarget->m_pModel)) + ")";
        return false;
    }
    LogAutoplayLine("drag-item " + a_command.m_sName + " from " + std::to_string(l_from.m_nX) + " " +
                    std::to_string(l_from.m_nY) + " to " + std::to_string(l_to.m_nX) + " " + std::to_string(l_to.m_nY));
    // Pressed where the icon shows, moved over a few frames as a hand moves, released on the cell.
    MovePointer(l_from.m_nX, l_from.m_nY, a_nNowMs);
    // The pointer moves now; the press, four moves and the release wait in m_aPending, and Step
    // plays one of them per call, six in all. From x 100 to x 300 the moves go to 150, 200, 250
    // and 300. Multiplying before dividing makes the last move land exactly on the target.
    m_aPending.push_back({l_from.m_nX, l_from.m_nY, 1});
    constexpr int32_t kSteps = 4;
    for (int32_t i = 1; i <= kSteps; ++i) {
        m_aPending.push_back({l_from.m_nX + (l_to.m_nX - l_from.m_nX) * i / kSteps,
                              l_from.m_nY + (l_to.m_nY - l_from.m_nY) * i / kSteps, 0});
    }
    m_aPending.push_back({l_to.m_nX, l_to.m_nY, 2});
    return true;
}

// Moves the pointer, presses, and leaves the release to the next call of Step through
// m_bButtonHeld. The press uses the place MovePointer has just stored. Only one held button can be
// remembered, so a second click must not be made before that release.
void CQDClientAutoplay::Click(int32_t a_nX, int32_t a_nY, bool a_bRight, uint32_t a_nNowMs)
{
    MovePointer(a_nX, a_nY, a_nNowMs);
    DispatchWindowEvent(client_autoplay::PointerEvent(
        a_bRight ? qdv::window::EventKind::kRightButtonDown : qdv::window::EventKind::kLeftButtonDown, m_nPointerX,
        m_nPointerY, a_nNowMs));
    m_bButtonHeld = true;
    m_bHeldRight = a_bRight;
    LogAutoplayLine("click " + std::to_string(m_nPointerX) + " " + std::to_string(m_nPointerY) +
                    (a_bRight ? " right" : " left"));
}

// Tried once only, unlike the click-on family: a panel that is not open yet fails the script. A
// script should wait for the panel first. The control is found by its layout tag and pressed in
// the middle of its model's box.
bool CQDClientAutoplay::PressControl(const CQDClientAutoplayCommand& a_command, uint32_t a_nNowMs,
                                     std::string& r_sError)
{
    using namespace client_autoplay;
    CPanel* l_pPanel = FindPanel(a_command.m_sName);
    if (l_pPanel == nullptr) {
        r_sError = "press: no panel " + a_command.m_sName + " is open (open: " + OpenPanelNames() + ")";
        return false;
    }
    CGuiObject* l_pControl = FindControl(l_pPanel, a_command.m_sTag);
    if (l_pControl == nullptr) {
        r_sError = "press: panel " + a_command.m_sName + " has no control tagged " + a_command.m_sTag;
        return false;
    }
    const WindowBox l_box = ModelBox(l_pControl->m_pModel);
    const WindowSize l_size = RenderWindowSize();
    const float l_fX = (l_box.m_fLeft + l_box.m_fRight) * 0.5f;
    const float l_fY = (l_box.m_fTop + l_box.m_fBottom) * 0.5f;
    // The middle of the control must lie in the window; a control that shows only at its edge is
    // refused, with its box in the message.
    if (!l_box.m_bValid || l_fX < 0.0f || l_fY < 0.0f || l_fX >= static_cast<float>(l_size.m_nWidth) ||
        l_fY >= static_cast<float>(l_size.m_nHeight)) {
        r_sError = "press: control " + a_command.m_sTag + " of " + a_command.m_sName +
                   " has no box on the screen (" + BoxText(l_box) + ")";
        return false;
    }
    LogAutoplayLine("press " + a_command.m_sName + " " + a_command.m_sTag + " at " + BoxText(l_box));
    // The window's pixel rows are whole; the toolkit's own hit test decides what the click reaches.
    Click(static_cast<int32_t>(l_fX), static_cast<int32_t>(l_fY), false, a_nNowMs);
    return true;
}

std::string CQDClientAutoplay::ShownText(StringGob* a_pText)
{
    std::string l_sText;
    if (a_pText == nullptr) {
        return l_sText;
    }
    // A log's older lines above its view are not on the screen: the words searched for and logged
    // are those the player reads.
    const List<CStringItem*>& r_lines = a_pText->GetLines();
    const LumStringViewState l_view = a_pText->GetViewState();
    int32_t l_nFirst = std::max(l_view.m_nFirstLine, 0);
    int32_t l_nEnd = std::min(l_nFirst + l_view.m_nVisibleLines, r_lines.Num());
    // A view that reports no visible lines would give an empty text, so all the lines are taken in
    // that case.
    if (l_nEnd <= l_nFirst) {
        l_nFirst = 0;
        l_nEnd = r_lines.Num();
    }
    // Gathering stops just past the limit. LoggedText can so still see that there was more and
    // close the text with dots.
    for (int32_t i = l_nFirst; i < l_nEnd && l_sText.size() <= kMaxReportedText; ++i) {
        if (r_lines[i] != nullptr) {
            l_sText += r_lines[i]->GetText();
        }
    }
    return l_sText;
}

// Writes a "frame" line, then for each caption a "caption" and a "look" line with one "line" entry
// for each drawn line of a longer text, then a "control" line for each control. FindPanel may
// return a hidden panel when no shown one has the name, so a report alone does not prove that a
// panel is visible.
bool CQDClientAutoplay::ReportPanel(const CQDClientAutoplayCommand& a_command, std::string& r_sError)
{
    using namespace client_autoplay;
    CPanel* l_pPanel = FindPanel(a_command.m_sName);
    if (l_pPanel == nullptr || l_pPanel->m_pModel == nullptr) {
        r_sError = "report: no panel " + a_command.m_sName + " is open (open: " + OpenPanelNames() + ")";
        return false;
    }
    const std::string l_sHead = "report " + a_command.m_sName + " ";
    LogAutoplayLine(l_sHead + "frame " + BoxText(PanelBox(l_pPanel)));
    std::vector<std::pair<Gob*, StringGob*>> l_captions;
    CollectCaptions(l_pPanel->m_pModel, 0, l_captions);
    for (const auto& [l_pModel, l_pText] : l_captions) {
        const std::string l_sText = ShownText(l_pText);
        const List<CStringItem*>& r_lines = l_pText->GetLines();
        Vector l_vMin{0.0f, 0.0f, 0.0f};
        Vector l_vMax{0.0f, 0.0f, 0.0f};
        const WindowBox l_textBox = l_pText->GetDrawnBox(l_vMin, l_vMax) ? ToWindowBox(l_vMin, l_vMax) : WindowBox();
        // A list's entry scrolled out of its clip is not on the screen, nor is one cut by its edge
        // any more than the rows a player scrolls to.
        if (const WindowBox l_clip = ClipOf(l_pText);
            l_clip.m_bValid && l_textBox.m_bValid && !InsideClip(l_textBox, l_clip)) {
            continue;
        }
        // A text on decoration goes by the decoration's model; a control's by its layout tag.
        const CGuiObject* l_pOwner = OwnerOf(l_pModel);
        std::string l_sTag = l_pOwner != nullptr && l_pOwner->m_sBoundTag.CStr() != nullptr &&
                                     l_pOwner->m_sBoundTag.CStr()[0] != '\0'
                                 ? l_pOwner->m_sBoundTag.CStr()
                                 : std::string(l_pModel->GetModelName() != nullptr ? l_pModel->GetModelName() : "-");
        // Blanks become "_" so that the tag stays one word and the parts of a log line can be
        // counted off. The control lines below do the same.
        std::replace(l_sTag.begin(), l_sTag.end(), ' ', '_');
        LogAutoplayLine(l_sHead + "caption " + l_sTag + " control " + BoxText(ModelBox(l_pModel)) + " text " +
                        BoxText(l_textBox) + " " + LoggedText(l_sText));
        LogAutoplayLine(l_sHead + "look " + l_sTag + " " + TextLook(l_pText, l_pOwner));
        // Each line of a text of several lines may have a colour of its own.
        const LumStringViewState l_view = l_pText->GetViewState();
        // Runs only when more than one line is visible, since a single line is already described
        // by "look". Lines without a drawn box are left out. The two vectors are used again, as
        // the text's own box has been worked out by now.
        for (int32_t i = std::max(l_view.m_nFirstLine, 0);
             l_view.m_nVisibleLines > 1 && i < std::min(l_view.m_nFirstLine + l_view.m_nVisibleLines, r_lines.Num()); ++i) {
            if (r_lines[i] == nullptr || !l_pText->GetDrawnLineBox(i, l_vMin, l_vMax)) {
                continue;
            }
            LogAutoplayLine(l_sHead + "line " + l_sTag + " " + ColorWords(l_pText->GetColorEntry(r_lines[i]->m_nColorIndex)) +
                            " box " + BoxText(ToWindowBox(l_vMin, l_vMax)));
        }
    }
    // The controls a player clicks or types into, for a check that each shows what it does.
    List<CLumObject*> l_attached;
    l_pPanel->m_pModel->CollectAttached(l_attached);
    for (int32_t i = 0; i < l_attached.Num(); ++i) {
        CGuiObject* l_pControl = OwnerOf(l_attached[i]);
        const char* l_pKind = ControlKind(l_pControl);
        // A control may own several of the attached models. Comparing with its main model reports
        // it once, and not again for each part that hangs on it.
        if (l_pKind == nullptr || l_pControl->m_pModel != l_attached[i] || !IsOnScreen(l_attached[i])) {
            continue;
        }
        // A list's row scrolled out of its clip is not on the screen.
        const WindowBox l_box = ModelBox(l_attached[i]);
        // Under a clip, a control without a valid box is left out too, whereas a caption without a
        // box is still reported.
        if (const WindowBox l_clip = ClipOf(l_attached[i]); l_clip.m_bValid && !InsideClip(l_box, l_clip)) {
            continue;
        }
        std::string l_sTag = l_pControl->m_sBoundTag.CStr() != nullptr && l_pControl->m_sBoundTag.CStr()[0] != '\0'
                                 ? l_pControl->m_sBoundTag.CStr()
                                 : std::string(l_attached[i]->GetModelName() != nullptr ? l_attached[i]->GetModelName()
                                                                                         : "-");
        std::replace(l_sTag.begin(), l_sTag.end(), ' ', '_');
        LogAutoplayLine(l_sHead + "control " + l_sTag + " " + l_pKind + " " + BoxText(l_box));
    }
    return true;
}

void CQDClientAutoplay::TakeFocus(uint32_t a_nNowMs)
{
    // Each kind of input calls this before its own event, and the flag lets it act only the first
    // time.
    if (m_bFocused) {
        return;
    }
    // A player's pointer and keys reach a window that has the focus; the headless window gets it
    // from nobody, so the driver's first input gives it, as the window layer reports a click on it.
    qdv::window::Event l_focus;
    l_focus.m_eKind = qdv::window::EventKind::kFocusGained;
    l_focus.m_nTime = a_nNowMs;
    DispatchWindowEvent(l_focus);
    m_bFocused = true;
}

// Pointer input goes through here. The place is stored as well as sent, and the button and wheel
// events that follow take it from m_nPointerX and m_nPointerY.
void CQDClientAutoplay::MovePointer(int32_t a_nX, int32_t a_nY, uint32_t a_nNowMs)
{
    TakeFocus(a_nNowMs);
    qdv::window::Event l_move = client_autoplay::PointerEvent(qdv::window::EventKind::kMouseMove, a_nX, a_nY, a_nNowMs);
    // The motion runs from where the GUI's pointer stands (a relative pointer moves by it alone);
    // without a GUI the first move comes from nowhere and carries none.
    int32_t l_nFromX = m_nPointerX;
    int32_t l_nFromY = m_nPointerY;
    if (const CGuiMan* l_pGui = client_autoplay::Gui()) {
        l_nFromX = l_pGui->m_nMouseX;
        // The GUI counts its pointer from the bottom: on a screen 600 high, its y of 0 is pixel
        // row 599.
        l_nFromY = l_pGui->m_nScreenHeight - 1 - l_pGui->m_nMouseY;
    }
    // Each axis is tested alone: a start below zero means that no place is known and gives no
    // motion. From x 100 to x 130 the motion is 30.
    l_move.m_nMotionX = l_nFromX < 0 ? 0 : a_nX - l_nFromX;
    l_move.m_nMotionY = l_nFromY < 0 ? 0 : a_nY - l_nFromY;
    m_nPointerX = a_nX;
    m_nPointerY = a_nY;
    DispatchWindowEvent(l_move);
}

// Sends one half of a key press. "key 5 1" leaves the key of action 5 down until the script says
// "key 5 0"; nothing lets it up by itself, as happens after press-key.
bool CQDClientAutoplay::PressActionKey(int32_t a_nAction, bool a_bDown, uint32_t a_nNowMs, std::string& r_sError)
{
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    if (l_pInput == nullptr || l_pInput->m_pInternal == nullptr) {
        r_sError = "key without the input devices";
        return false;
    }
    // The player's key map: the keyboard control of the action and the key number in its low byte,
    // which the device's key table turns into the key's scan code.
    for (const CTavInputControl& r_control : l_pInput->GetControls()) {
        const int32_t l_nKey = r_control.m_nKeyCode & 0xFF;
        // Only controls of device 0, the keyboard, are of use here, and the key number must lie
        // within the key table it is looked up in. A code of 0x12C gives the number 0x2C, which is
        // 44. The first control with the action wins if several keys share it.
        if (r_control.m_nId != a_nAction || r_control.m_nDevice != 0 || l_nKey >= CTavInput::kKeyNumbers) {
            continue;
        }
        TakeFocus(a_nNowMs);
        qdv::window::Event l_event;
        l_event.m_eKind = a_bDown ? qdv::window::EventKind::kKeyDown : qdv::window::EventKind::kKeyUp;
        l_event.m_nTime = a_nNowMs;
        l_event.m_nScanCode = static_cast<int32_t>(l_pInput->m_pInternal->m_aKeyTable[l_nKey]);
        DispatchWindowEvent(l_event);
        LogAutoplayLine("key " + std::to_string(a_nAction) + (a_bDown ? " down" : " up"));
        return true;
    }
    // Reached when no keyboard control has the action, and also when the action is bound to
    // another device alone.
    r_sError = "no key of the key map has the action " + std::to_string(a_nAction);
    return false;
}

namespace client_autoplay {

// One key in the three forms the window events need. The character goes into an event of its own,
// so a key that types nothing has 0 there.
struct NamedKey {
    const char* m_pName;
    // The keyboard's scan code, the window system's virtual key and the character it types (0 for
    // none).
    int32_t m_nScanCode;
    int32_t m_nVirtualKey;
    uint32_t m_nCharacter;
};

// Names are compared exactly, so "return" is not found. Letters and digits are not listed, as
// FindNamedKey works them out from the tables below.
constexpr NamedKey kNamedKeys[] = {
    {"Grave", 41, 0xC0, '`'},   {"Escape", 1, 0x1B, 27},      {"Return", 28, 0x0D, 13},     {"Tab", 15, 0x09, 9},
    {"Space", 57, 0x20, ' '},   {"Backspace", 14, 0x08, 8},   {"Up", 200, 0x26, 0},         {"Down", 208, 0x28, 0},
    {"Left", 203, 0x25, 0},     {"Right", 205, 0x27, 0},      {"PageUp", 201, 0x21, 0},     {"PageDown", 209, 0x22, 0},
    {"Home", 199, 0x24, 0},     {"End", 207, 0x23, 0},
};

// The scan codes of the letters A to Z and of the digits 0 to 9 (the keyboard's first set).
constexpr int32_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// The index is the digit itself, although the 0 key lies to the right of 9 on the keyboard: index
// 0 gives 11 and index 1 gives 2.
constexpr int32_t kDigitScanCodes[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

bool FindNamedKey(const std::string& a_sName, NamedKey& r_key)
{
    if (a_sName.size() == 1) {
        const char l_c = a_sName[0];
        if ((l_c >= 'A' && l_c <= 'Z') || (l_c >= 'a' && l_c <= 'z')) {
            // Setting the bit 0x20 turns an ASCII capital into its small letter, so "Q" and "q"
            // both give letter 16 and the scan code 16. The virtual key is the capital, while the
            // character typed is the small letter in both cases.
            const int l_nLetter = (l_c | 0x20) - 'a';
            r_key = {"", kLetterScanCodes[l_nLetter], 'A' + l_nLetter, static_cast<uint32_t>('a' + l_nLetter)};
            return true;
        }
        if (l_c >= '0' && l_c <= '9') {
            r_key = {"", kDigitScanCodes[l_c - '0'], l_c, static_cast<uint32_t>(l_c)};
            return true;
        }
    }
    for (const NamedKey& r_named : kNamedKeys) {
        if (a_sName == r_named.m_pName) {
            r_key = r_named;
            return true;
        }
    }
    return false;
}

}  // namespace client_autoplay

// Sends the key down and, for a key that types, its character in the same call; the release is
// left to the next call of Step. The name is looked up first, so an unknown one sends nothing.
bool CQDClientAutoplay::PressNamedKey(const std::string& a_sName, uint32_t a_nNowMs, std::string& r_sError)
{
    client_autoplay::NamedKey l_key{};
    if (!client_autoplay::FindNamedKey(a_sName, l_key)) {
        r_sError = "press-key: no key is named " + a_sName;
        return false;
    }
    TakeFocus(a_nNowMs);
    qdv::window::Event l_down;
    l_down.m_eKind = qdv::window::EventKind::kKeyDown;
    l_down.m_nTime = a_nNowMs;
    l_down.m_nScanCode = l_key.m_nScanCode;
    l_down.m_nVirtualKey = l_key.m_nVirtualKey;
    DispatchWindowEvent(l_down);
    if (l_key.m_nCharacter != 0) {
        qdv::window::Event l_char;
        l_char.m_eKind = qdv::window::EventKind::kChar;
        l_char.m_nTime = a_nNowMs;
        l_char.m_nCharacter = l_key.m_nCharacter;
        DispatchWindowEvent(l_char);
    }
    // Picked up by Step, which sends the release before it looks at any further command. There is
    // room for one waiting key.
    m_nKeyUpScan = l_key.m_nScanCode;
    m_nKeyUpVirtual = l_key.m_nVirtualKey;
    LogAutoplayLine("press-key " + a_sName);
    return true;
}

// Queues its steps as DragItem does, but between two given points and with eight moves: press,
// moves and release take ten calls of Step. From x 0 to x 100 the moves begin with 12, 25 and 37
// and end exactly on 100.
void CQDClientAutoplay::Drag(const float* a_pValues, bool a_bMiddle, uint32_t a_nNowMs)
{
    const auto l_nX0 = static_cast<int32_t>(a_pValues[0]);
    const auto l_nY0 = static_cast<int32_t>(a_pValues[1]);
    const auto l_nX1 = static_cast<int32_t>(a_pValues[2]);
    const auto l_nY1 = static_cast<int32_t>(a_pValues[3]);
    LogAutoplayLine(std::string(a_bMiddle ? "mdrag" : "drag") + " from " + std::to_string(l_nX0) + " " +
                    std::to_string(l_nY0) + " to " + std::to_string(l_nX1) + " " + std::to_string(l_nY1));
    // Pressed, moved over a few frames as a hand moves, released at the end.
    MovePointer(l_nX0, l_nY0, a_nNowMs);
    // Actions 3 and 4 are the middle button going down and up, 1 and 2 the left one, as in the
    // table in Step. Press and release must come from the same pair.
    m_aPending.push_back({l_nX0, l_nY0, a_bMiddle ? 3 : 1});
    constexpr int32_t kSteps = 8;
    for (int32_t i = 1; i <= kSteps; ++i) {
        m_aPending.push_back({l_nX0 + (l_nX1 - l_nX0) * i / kSteps, l_nY0 + (l_nY1 - l_nY0) * i / kSteps, 0});
    }
    m_aPending.push_back({l_nX1, l_nY1, a_bMiddle ? 4 : 2});
}

// Sends the character alone, with no key going down or up. Whatever listens for keys has to be
// driven with "key" or "press-key".
void CQDClientAutoplay::TypeCharacter(uint32_t a_nCharacter, uint32_t a_nNowMs)
{
    TakeFocus(a_nNowMs);
    qdv::window::Event l_event;
    l_event.m_eKind = qdv::window::EventKind::kChar;
    l_event.m_nTime = a_nNowMs;
    l_event.m_nCharacter = a_nCharacter;
    DispatchWindowEvent(l_event);
    LogAutoplayLine("char " + std::to_string(a_nCharacter));
}

// Asked once right after the start and then in each call of Step. True lets the script go on,
// false with an empty r_sError asks again, and false with a text gives up. The condition is tested
// before the time, so a thing that comes true at the last moment still counts. Kinds without a
// case are finished as soon as they have started.
bool CQDClientAutoplay::IsCommandDone(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command,
                                      uint32_t a_nNowMs, std::string& r_sError)
{
    switch (a_command.m_eKind) {
    case CQDClientAutoplayCommand::kWaitArea: {
        CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        // An area alone is not enough: its scene must be loaded and the player's creature must be
        // there, as the commands that follow need both.
        if (l_pArea != nullptr && l_pArea->GetLoadedScene() != nullptr && l_pPlayer != nullptr) {
            CTavString l_sName;
            l_pArea->GetName(l_sName);
            LogAutoplayLine(std::string("in area ") + (l_sName.CStr() != nullptr ? l_sName.CStr() : ""));
            return true;
        }
        // The unsigned difference stays right when the millisecond counter starts over: from
        // 0xFFFFFFF0 to 0x10 it gives 32. The other limits are worked out in the same way.
        if (a_nNowMs - m_nStartMs > kAreaWaitMs) {
            r_sError = "no area within " + std::to_string(kAreaWaitMs / 1000) + " s";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWait:
        // A wait of 0 is finished in the call that starts it; any longer one needs at least one
        // more call.
        return a_nNowMs - m_nStartMs >= static_cast<uint32_t>(a_command.m_afValues[0]);
    case CQDClientAutoplayCommand::kWaitPanel: {
        CPanel* l_pPanel = client_autoplay::FindPanel(a_command.m_sName);
        // FindPanel also returns a hidden panel, so it has to be asked whether it is shown.
        if (l_pPanel != nullptr && client_autoplay::IsShown(l_pPanel)) {
            LogAutoplayLine("panel " + a_command.m_sName + " open");
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "no panel " + a_command.m_sName + " within " + std::to_string(kPanelWaitMs / 1000) +
                       " s (open: " + client_autoplay::OpenPanelNames() + ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitClosed: {
        // A panel that fades out in front of another (the legal screen over the main menu) takes
        // the pointer's input until it is gone.
        CPanel* l_pPanel = client_autoplay::FindPanel(a_command.m_sName);
        // A panel that was never opened counts as closed too. A script that means to see it come
        // and go must use wait-panel before this.
        if (l_pPanel == nullptr || !client_autoplay::IsShown(l_pPanel)) {
            LogAutoplayLine("panel " + a_command.m_sName + " closed");
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "the panel " + a_command.m_sName + " is still open after " +
                       std::to_string(kPanelWaitMs / 1000) + " s";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitIn: {
        CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        // The name is held here: a pointer into GetResRefStr()'s temporary would dangle.
        const CTavString l_sName = l_pArea != nullptr ? l_pArea->m_cResRef.GetResRefStr() : CTavString();
        const char* l_pName = l_pArea != nullptr ? l_sName.CStr() : nullptr;
        // Stricter than wait-area: the area must have the given name, and the load screen must be
        // gone, so that clicks reach the game.
        if (l_pName != nullptr && client_autoplay::SameName(l_pName, a_command.m_sName) &&
            l_pArea->GetLoadedScene() != nullptr && a_pApp->GetPlayerCreature() != nullptr &&
            a_pApp->GetLoadScreen() == nullptr) {
            LogAutoplayLine("in area " + a_command.m_sName);
            return true;
        }
        if (a_nNowMs - m_nStartMs > kAreaWaitMs) {
            r_sError = "not in the area " + a_command.m_sName + " within " + std::to_string(kAreaWaitMs / 1000) +
                       " s (in " + (l_pName != nullptr ? l_pName : "none") + ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitNear: {
        CQDCObject* l_pObject = client_autoplay::ObjectNamed(a_pApp, a_command.m_sName);
        CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        // Stays -1 while the object or the player is missing, which the message turns into "not
        // there".
        float l_fDistance = -1.0f;
        if (l_pObject != nullptr && l_pPlayer != nullptr) {
            const Vector l_vFrom = l_pPlayer->GetPosition();
            const Vector l_vTo = l_pObject->GetPosition();
            // Measured on the ground alone, without the height: 3 units along x and 4 along y give
            // 5, even on a slope.
            l_fDistance = std::hypot(l_vTo.x - l_vFrom.x, l_vTo.y - l_vFrom.y);
            if (l_fDistance <= a_command.m_afValues[0]) {
                LogAutoplayLine("near " + a_command.m_sName + " " + std::to_string(l_fDistance));
                return true;
            }
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "not within " + std::to_string(a_command.m_afValues[0]) + " of " + a_command.m_sName +
                       " after " + std::to_string(kPanelWaitMs / 1000) + " s (" +
                       (l_fDistance < 0.0f ? std::string("not there") : std::to_string(l_fDistance) + " away") + ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kClickOn:
    case CQDClientAutoplayCommand::kClickEntry:
    case CQDClientAutoplayCommand::kClickText:
    case CQDClientAutoplayCommand::kClickItem:
    case CQDClientAutoplayCommand::kClickCell:
    case CQDClientAutoplayCommand::kDragItem: {
        std::string l_sWhy;
        // These commands do their work here and not at the start: each call tries once, and the
        // first try that succeeds finishes the command. l_sWhy holds the reason of the latest try
        // and becomes the error only when the time has run out.
        const bool l_bDone = a_command.m_eKind == CQDClientAutoplayCommand::kDragItem
                                 ? DragItem(a_pApp, a_command, a_nNowMs, l_sWhy)
                                 : ClickShown(a_pApp, a_command, a_nNowMs, l_sWhy);
        if (!l_bDone && a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = l_sWhy + " after " + std::to_string(kPanelWaitMs / 1000) + " s";
        }
        return l_bDone;
    }
    case CQDClientAutoplayCommand::kWaitText: {
        std::string l_sSeen;
        // Asks the same search as click-text, so a text that this wait accepts can be clicked
        // afterwards if it is still there.
        if (client_autoplay::ShownCaption(a_command.m_sName, a_command.m_sTag, l_sSeen).m_bValid) {
            LogAutoplayLine("text " + a_command.m_sName + " " + a_command.m_sTag + " shown");
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = a_command.m_sName + " shows no caption with \"" + client_autoplay::Spoken(a_command.m_sTag) +
                       "\" within " + std::to_string(kPanelWaitMs / 1000) + " s (captions: " + l_sSeen + ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitBeside: {
        std::string l_sSeen;
        // The rows seen are gathered anew in each call, so a failure names those of the last
        // frame.
        if (client_autoplay::ShownBeside(a_command.m_sName, a_command.m_sTag, a_command.m_sValue, l_sSeen)) {
            LogAutoplayLine("beside " + a_command.m_sName + " " + a_command.m_sTag + " " + a_command.m_sValue + " shown");
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = a_command.m_sName + " shows no \"" + client_autoplay::Spoken(a_command.m_sValue) + "\" beside \"" +
                       client_autoplay::Spoken(a_command.m_sTag) + "\" (rows: " + l_sSeen + ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitAt: {
        CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        const float* l_pValues = a_command.m_afValues;
        const Vector l_vAt = l_pPlayer != nullptr ? l_pPlayer->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
        const float l_fDistance = std::hypot(l_vAt.x - l_pValues[0], l_vAt.y - l_pValues[1]);
        // Without a player the place is 0 0, which could lie within the distance; the test of the
        // pointer keeps that from counting as an arrival.
        if (l_pPlayer != nullptr && l_fDistance <= l_pValues[2]) {
            LogAutoplayLine("at " + std::to_string(l_vAt.x) + " " + std::to_string(l_vAt.y));
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "the player stands at " + std::to_string(l_vAt.x) + " " + std::to_string(l_vAt.y) +
                       ", not within " + std::to_string(l_pValues[2]) + " of " + std::to_string(l_pValues[0]) + " " +
                       std::to_string(l_pValues[1]) + ", after " + std::to_string(kPanelWaitMs / 1000) + " s";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitItem:
    case CQDClientAutoplayCommand::kWaitNoItem: {
        CPanelInventory* l_pInventory = a_pApp != nullptr ? a_pApp->GetInventoryPanel() : nullptr;
        uint32_t l_oidItem = 0;
        if (l_pInventory != nullptr) {
            CGuiItemGrid& r_grid = l_pInventory->GetOwnBoxes();
            for (int32_t l_nCell = 0; l_nCell < r_grid.GetColumns() * r_grid.GetRows() && l_oidItem == 0; ++l_nCell) {
                const uint32_t l_oidAt = r_grid.GetItemIdAt(l_nCell % r_grid.GetColumns(), l_nCell / r_grid.GetColumns());
                CQDCItem* l_pItem = l_oidAt != CGuiItemGrid::kNoItem ? a_pApp->GetClientItem(l_oidAt) : nullptr;
                // A pending item is passed over. wait-item goes on waiting for it, and
                // wait-no-item takes it as gone.
                if (l_pItem != nullptr && l_pItem->m_bPending == 0 && l_pItem->m_sName.CStr() != nullptr &&
                    client_autoplay::NamedBy(l_pItem->m_sName.CStr(), a_command.m_sName)) {
                    l_oidItem = l_oidAt;
                }
            }
        }
        if (a_command.m_eKind == CQDClientAutoplayCommand::kWaitNoItem) {
            // Without an inventory there is nothing that proves the item gone, so the wait goes
            // on.
            if (l_pInventory != nullptr && l_oidItem == 0) {
                LogAutoplayLine("no item " + a_command.m_sName + " in the inventory");
                return true;
            }
            if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
                r_sError = "the inventory still holds " + client_autoplay::Spoken(a_command.m_sName) + " after " +
                           std::to_string(kPanelWaitMs / 1000) + " s";
            }
            return false;
        }
        if (l_oidItem != 0) {
            LogAutoplayLine("item " + a_command.m_sName + " in the inventory");
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "no " + client_autoplay::Spoken(a_command.m_sName) + " in the inventory after " +
                       std::to_string(kPanelWaitMs / 1000) + " s (items: " +
                       (l_pInventory != nullptr ? client_autoplay::GridItemNames(l_pInventory->GetOwnBoxes(), a_pApp)
                                                : std::string("no inventory")) +
                       ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitWorn: {
        CPanelInventory* l_pInventory = a_pApp != nullptr ? a_pApp->GetInventoryPanel() : nullptr;
        std::string l_sWorn;
        // Each equipment slot is asked for its item through the slot table, whether or not the
        // inventory is shown at the moment. l_pInventory is only set when there is an application,
        // so a_pApp can be used inside the loop.
        for (int i = 0; i < kEquipSlotRows && l_pInventory != nullptr; ++i) {
            const CGuiEquipBox* l_pBox = l_pInventory->GetEquipBox(g_aEquipSlotTable[i].m_nSlotMask);
            CQDCItem* l_pItem = l_pBox != nullptr && l_pBox->GetItem() != CGuiEquipBox::kNoItem
                                    ? a_pApp->GetClientItem(l_pBox->GetItem())
                                    : nullptr;
            if (l_pItem == nullptr || l_pItem->m_sName.CStr() == nullptr) {
                continue;
            }
            if (l_pItem->m_bPending == 0 && client_autoplay::NamedBy(l_pItem->m_sName.CStr(), a_command.m_sName)) {
                LogAutoplayLine("item " + a_command.m_sName + " worn in " + g_aEquipSlotTable[i].m_pTag);
                return true;
            }
            // Other worn items, and the wanted one while it is pending, are written down for the
            // message.
            l_sWorn += std::string(l_sWorn.empty() ? "" : ",") + l_pItem->m_sName.CStr();
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "no " + client_autoplay::Spoken(a_command.m_sName) + " worn after " +
                       std::to_string(kPanelWaitMs / 1000) + " s (worn: " + (l_sWorn.empty() ? "nothing" : l_sWorn) + ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitCamera: {
        // Still: neither the place nor the turn of the camera changed by more than this between
        // frames, for this many frames in a row.
        constexpr float kStill = 0.001f;
        constexpr int32_t kStillFrames = 5;
        CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
        Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
        if (l_pCamera == nullptr) {
            if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
                r_sError = "wait-camera without a module camera";
            }
            return false;
        }
        const Vector l_vAt = l_pCamera->GetPosition();
        const Quaternion l_turn = l_pCamera->GetOrientation();
        // Place and turn together, seven numbers, compared one by one with those of the call
        // before.
        const float l_afNow[7] = {l_vAt.x, l_vAt.y, l_vAt.z, l_turn.w, l_turn.x, l_turn.y, l_turn.z};
        bool l_bMoved = m_nCameraStillFrames < 0;
        for (int i = 0; i < 7 && !l_bMoved; ++i) {
            l_bMoved = std::fabs(l_afNow[i] - m_afLastCamera[i]) > kStill;
        }
        // The values are renewed in each call, so the camera is compared with the last frame and
        // not with the start of the wait. A drift of less than kStill per frame counts as standing
        // still.
        std::copy(l_afNow, l_afNow + 7, m_afLastCamera);
        // Any movement sets the count back to 0. The first look also gives 0, so the wait ends at
        // the sixth look at the earliest, after five that found no change.
        m_nCameraStillFrames = l_bMoved ? 0 : m_nCameraStillFrames + 1;
        if (m_nCameraStillFrames >= kStillFrames) {
            // The follow behaviour may be absent, as with a fixed camera; the line then shows
            // zeros.
            const CLumBehaviorCameraFollow* l_pFollow = l_pModule->GetFollowBehavior();
            char l_aLine[128];
            std::snprintf(l_aLine, sizeof(l_aLine), "camera still yaw %.2f pitch %.2f distance %.2f",
                          static_cast<double>(l_pFollow != nullptr ? l_pFollow->m_fYaw : 0.0f),
                          static_cast<double>(l_pFollow != nullptr ? l_pFollow->m_fPitch : 0.0f),
                          static_cast<double>(l_pFollow != nullptr ? l_pFollow->m_fDist : 0.0f));
            LogAutoplayLine(l_aLine);
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "the camera never stood still within " + std::to_string(kPanelWaitMs / 1000) + " s";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitGold:
    case CQDClientAutoplayCommand::kWaitGoldBelow: {
        const CQDCCreature* l_pPlayer = a_pApp != nullptr ? a_pApp->GetPlayerCreature() : nullptr;
        const uint32_t l_nGold = l_pPlayer != nullptr ? l_pPlayer->m_nGold : 0u;
        const bool l_bBelow = a_command.m_eKind == CQDClientAutoplayCommand::kWaitGoldBelow;
        const float l_fGold = static_cast<float>(l_nGold);
        // wait-gold ends at the amount or above it, wait-gold-below only under it: with 100 gold
        // "wait-gold 100" is met and "wait-gold-below 100" is not. The player must exist, or the 0
        // used in its place would meet the second one.
        if (l_pPlayer != nullptr && (l_bBelow ? l_fGold < a_command.m_afValues[0] : l_fGold >= a_command.m_afValues[0])) {
            LogAutoplayLine("gold " + std::to_string(l_nGold));
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "the player has " + std::to_string(l_nGold) + " gold after " + std::to_string(kPanelWaitMs / 1000) +
                       " s, not " + std::string(l_bBelow ? "below " : "") +
                       std::to_string(static_cast<int64_t>(a_command.m_afValues[0]));
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitHpBelow:
    case CQDClientAutoplayCommand::kWaitHurt: {
        // The hit points the player's portrait on the party bar shows, as the player reads them.
        const CPanelPartyBar* l_pBar = a_pApp != nullptr ? a_pApp->GetPartyBar() : nullptr;
        const CGuiPortraitButton* l_pPortrait = l_pBar != nullptr ? &l_pBar->GetPlayerPortrait() : nullptr;
        const int32_t l_nHp = l_pPortrait != nullptr ? l_pPortrait->m_nCurrentHitPoints : 0;
        const bool l_bHurt = a_command.m_eKind == CQDClientAutoplayCommand::kWaitHurt;
        // For wait-hurt the first frame with a filled portrait sets the starting value; -1 means
        // that there is none yet. Hits taken before that frame are not noticed.
        if (l_bHurt && m_nHpAtStart < 0 && l_pPortrait != nullptr && l_pPortrait->m_nMaxHitPoints > 0) {
            m_nHpAtStart = l_nHp;
        }
        const float l_fBelow = l_bHurt ? static_cast<float>(m_nHpAtStart) : a_command.m_afValues[0];
        // A portrait with no maximum has not been filled yet, and its 0 hit points must not pass
        // for a wound. With a start of 30, wait-hurt ends at 29 or less.
        if (l_pPortrait != nullptr && l_pPortrait->m_nMaxHitPoints > 0 && static_cast<float>(l_nHp) < l_fBelow) {
            // Set back here and again when the time runs out, so the next wait-hurt takes a
            // starting value of its own.
            m_nHpAtStart = -1;
            LogAutoplayLine("hp " + std::to_string(l_nHp) + " of " + std::to_string(l_pPortrait->m_nMaxHitPoints) +
                            (l_pPortrait->m_bPoisoned != 0 ? " poisoned" : "") +
                            (l_pPortrait->m_bDiseased != 0 ? " diseased" : ""));
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "the player's portrait shows " + std::to_string(l_nHp) + " hit points after " +
                       std::to_string(kPanelWaitMs / 1000) + " s, not below " +
                       std::to_string(static_cast<int64_t>(l_fBelow));
            m_nHpAtStart = -1;
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitQuest: {
        CQDCJournal* l_pJournal = a_pApp != nullptr ? a_pApp->GetJournal() : nullptr;
        std::string l_sQuests;
        // Both lists are searched, the active quests first, so a quest that has just been
        // completed is still found. A missing journal gives two null lists and the wait goes on.
        for (CQDJournalEntryList* l_pList :
             {l_pJournal != nullptr ? &l_pJournal->GetActiveList() : nullptr,
              l_pJournal != nullptr ? &l_pJournal->GetCompletedList() : nullptr}) {
            for (int32_t i = 0; l_pList != nullptr && i < l_pList->GetCount(); ++i) {
                const CQDJournalEntry* l_pEntry = l_pList->GetAt(i);
                CTavString l_sName;
                CTavString l_sText;
                l_pEntry->m_sName.GetString(0, l_sName);
                l_pEntry->m_sText.GetString(0, l_sText);
                // Name and text are joined as "name: text", so the words may stand in either of
                // them.
                const std::string l_sShown = std::string(l_sName.CStr()) + ": " + l_sText.CStr();
                if (client_autoplay::HoldsWords(l_sShown, a_command.m_sName)) {
                    LogAutoplayLine("quest " + client_autoplay::LoggedText(l_sShown) + " in the journal");
                    return true;
                }
                l_sQuests += (l_sQuests.empty() ? "" : " | ") + client_autoplay::LoggedText(l_sShown);
            }
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = "no quest with \"" + client_autoplay::Spoken(a_command.m_sName) + "\" in the journal after " +
                       std::to_string(kPanelWaitMs / 1000) + " s (quests: " + (l_sQuests.empty() ? "none" : l_sQuests) +
                       ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitOpen: {
        CQDCObject* l_pObject = client_autoplay::ObjectNamed(a_pApp, a_command.m_sName);
        CQDCDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsClientDoor() : nullptr;
        // Any open state other than 0 counts, whichever way the door swings. An object of that
        // name which is not a door does not count, and the message says that there is no such
        // door.
        if (l_pDoor != nullptr && l_pDoor->GetOpenState() != 0) {
            LogAutoplayLine("open " + a_command.m_sName);
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = l_pDoor == nullptr ? "the area holds no door named " + client_autoplay::Spoken(a_command.m_sName)
                                          : a_command.m_sName + " is still shut after " +
                                                std::to_string(kPanelWaitMs / 1000) + " s";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitSaid: {
        // The bubble over the object shows a line holding the words.
        CQDCObject* l_pObject = client_autoplay::ObjectNamed(a_pApp, a_command.m_sName);
        CQDSpeechBubble* l_pBubble = l_pObject != nullptr ? l_pObject->GetSpeechBubble() : nullptr;
        CPanel* l_pPanel = l_pBubble != nullptr ? l_pBubble->m_pPanel.get() : nullptr;
        const char* l_pText = l_pBubble != nullptr ? l_pBubble->m_sText.CStr() : nullptr;
        const std::string l_sWords = client_autoplay::Spoken(a_command.m_sTag);
        // The words must appear with their capitals, unlike in wait-text, where any case will do.
        // Both the bubble and its panel have to be shown; a bubble may still hold its text while
        // it is hidden.
        if (l_pPanel != nullptr && l_pBubble->IsShown() != 0 && client_autoplay::IsShown(l_pPanel) &&
            l_pText != nullptr && std::string(l_pText).find(l_sWords) != std::string::npos) {
            LogAutoplayLine("said " + a_command.m_sName + " " + a_command.m_sTag + " shown at " +
                            client_autoplay::BoxText(client_autoplay::PanelBox(l_pPanel)));
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = a_command.m_sName + " shows no bubble saying \"" + l_sWords + "\" after " +
                       std::to_string(kPanelWaitMs / 1000) + " s (its bubble " +
                       (l_pBubble == nullptr ? std::string("is not made")
                                             : std::string(l_pBubble->IsShown() != 0 ? "shown" : "hidden") + ", text \"" +
                                                   (l_pText != nullptr ? l_pText : "") + "\"") +
                       ")";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitTag:
    case CQDClientAutoplayCommand::kWaitUntagged: {
        // The name tag a creature, placeable or item shows over itself.
        CPanel* l_pTag = client_autoplay::ShownNameTag(a_pApp, a_command.m_sName);
        const bool l_bWanted = a_command.m_eKind == CQDClientAutoplayCommand::kWaitTag;
        // One test serves both kinds: the tag is there when it is wanted, or missing when it is
        // not. l_pTag is used for its box only in the first case, where it cannot be null. An
        // object that has left the area has no tag either and ends wait-untagged.
        if ((l_pTag != nullptr) == l_bWanted) {
            LogAutoplayLine("tag " + a_command.m_sName +
                            (l_bWanted ? " shown at " + client_autoplay::BoxText(client_autoplay::PanelBox(l_pTag))
                                       : std::string(" gone")));
            return true;
        }
        if (a_nNowMs - m_nStartMs > kPanelWaitMs) {
            r_sError = a_command.m_sName + (l_bWanted ? " shows no name tag" : " still shows its name tag") +
                       " after " + std::to_string(kPanelWaitMs / 1000) + " s";
        }
        return false;
    }
    case CQDClientAutoplayCommand::kWaitDead: {
        // An object the area no longer holds counts as dead, as its body may have been taken away.
        // The same goes for a name that was never there, so a script should first meet the
        // creature, for example with wait-near.
        CQDCObject* l_pObject = client_autoplay::ObjectNamed(a_pApp, a_command.m_sName);
        CQDCCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsClientCreature() : nullptr;
        // A creature lies dead in its death's resting animations.
        if (l_pObject == nullptr || (l_pCreature != nullptr && (l_pCreature->GetDefaultAnimation() == 6 ||
                                                                l_pCreature->GetDefaultAnimation() == 8))) {
            LogAutoplayLine("dead " + a_command.m_sName);
            return true;
        }
        // Fights have a limit of their own, apart from the one for panels.
        if (a_nNowMs - m_nStartMs > kFightWaitMs) {
            r_sError = a_command.m_sName + " still stands after " + std::to_string(kFightWaitMs / 1000) + " s";
        }
        return false;
    }
    default:
        return true;
    }
}

void CQDClientAutoplay::ApplyFixedCamera(CQDClientApp* a_pApp)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    // Returns quietly without a camera: Step calls this in each frame once the view is fixed, also
    // while no module is there.
    if (l_pCamera == nullptr) {
        return;
    }
    // The follow behaviour would move the camera back to its target, and the camera controller
    // would put the module's clip and fog back.
    l_pCamera->SetAttachBehavior(nullptr);
    // Set together with taking the behaviour off; both are needed, as each of the two would change
    // the camera in its own way.
    l_pModule->m_bFixedView = 1;
    l_pCamera->SetPosition(m_afCamera[0], m_afCamera[1], m_afCamera[2]);
    // As the follow camera takes them: yaw about the vertical, pitch from straight down.
    l_pCamera->SetOrientation(EulerToQuaternion(m_afCamera[3], m_afCamera[4], 0.0f));
    l_pCamera->SetFieldOfView(m_afCamera[5]);
    // The module camera's reach is meant for a camera a few units above the player; from high
    // above, the rays to the ground at the picture's edges are longer than that, and what lies
    // beyond the reach is neither drawn nor picked. The fixed camera keeps that reach below itself.
    const float l_fFar = CQDCModule::kCameraFar + std::max(0.0f, m_afCamera[2]);
    // The height of the camera is added to its reach: at a height of 50 it sees 50 units further
    // than the module's camera. Below zero nothing is added, so the reach is never shorter than
    // usual.
    l_pCamera->SetNearFar(CQDCModule::kCameraNear, l_fFar);
    // The sun's fog ends nearer than the ground a view from high above shows: the fixed view is
    // drawn without fog, so its pictures show the area's lit colours.
    if (Scene* l_pScene = l_pCamera->GetScene()) {
        // Read back from the camera, so the fog follows the range that is really in use. This
        // l_fFar hides the one above it.
        float l_fNear = 0.0f;
        float l_fFar = 0.0f;
        l_pCamera->GetNearFar(l_fNear, l_fFar);
        // The fog begins where the view ends, so nothing that is drawn lies inside it. The end is
        // one unit further on, which keeps the range from being empty.
        l_pScene->SetFogRange(l_fFar, l_fFar + 1.0f);
    }
}

// Gives "object <id> <name>", "static wall" or "nothing". A missing camera, open floor and a model
// that belongs to no known object all give "nothing".
std::string CQDClientAutoplay::Pick(CQDClientApp* a_pApp, int32_t a_nX, int32_t a_nY)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    if (l_pCamera == nullptr) {
        return "nothing";
    }
    const client_autoplay::WindowSize l_size = client_autoplay::RenderWindowSize();
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    // The window's pixel rows count from the top, the camera's from the bottom.
    if (l_pCamera->Pick(a_nX, l_size.m_nHeight - 1 - a_nY, &l_vPoint, &l_hit) == 0) {
        return "nothing";
    }
    if (l_hit.m_nResultKind == CHitInfo::kResultObject && l_hit.m_hitObject != nullptr) {
        // The client's objects mark their models as theirs.
        CQDCObject* l_pOwner = static_cast<CQDCObject*>(l_hit.m_hitObject->GetUserData());
        // The owner counts only when the application knows an object by that id and it is the very
        // same one.
        CQDGameObject* l_pKnown = l_pOwner != nullptr ? a_pApp->GetGameObject(l_pOwner->m_idSelf) : nullptr;
        if (l_pKnown != nullptr && l_pKnown == l_pOwner) {
            const CTavString& l_sName = l_pOwner->m_sName;
            // The client keeps ids as they came over the wire; the server numbers its objects
            // without the mark it sets on sending.
            const uint32_t l_nServerId = l_pOwner->m_idSelf & ~client_autoplay::kSentIdBit;
            // An id of 0x80000005 on the client is written as 5, the number the server uses for
            // the object.
            return "object " + std::to_string(l_nServerId) + " " + (l_sName.CStr() != nullptr ? l_sName.CStr() : "");
        }
        return "nothing";
    }
    // A static hit below the wall height falls through to "nothing", just like a miss.
    if (l_hit.m_nResultKind == CHitInfo::kResultStatic && l_vPoint.z >= client_autoplay::kWallHeight) {
        return "static wall";
    }
    return "nothing";
}

// The main window's layout as the user left it (placement, panes, tool bars), its recent files,
// the no-module state of its commands, the idle drawing and the check of the work folder.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lumarin/engineclock.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/texturebudget.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/localize.h"
#include "platform/path.h"
#include "qdtoolset/findinstance.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "sound/tavsound.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"

namespace framelayout_cpp {

// The area view and the preview draw while something may have changed what they show: for a
// moment after any input, window change or command, and never in between, so that an editor left
// alone costs no processor time.
constexpr qint64 kDrawAfterStirMs = 1500;
// Invalid until the first Stir(), which is why Stirred() asks isValid() before it reads the
// elapsed time. The event filter and the idle handler share this one timer.
QElapsedTimer g_lastStir;

// Starting the timer again drops the earlier moment, so the drawing period runs from the latest
// stir and does not add up over several.
void Stir()
{
    g_lastStir.start();
}

// With the limit of 1500 ms a stir 1499 ms ago still counts and one 1500 ms ago does not. Before
// any stir the answer is false.
bool Stirred()
{
    return g_lastStir.isValid() && g_lastStir.elapsed() < kDrawAfterStirMs;
}

// Installed on the application object by RestoreIdleHandler(), so it sees the events of every
// widget, dialogs included, without any of them having to report input. It only takes note of the
// event and leaves its handling alone.
class StirWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        switch (a_pEvent->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::DragMove:
        case QEvent::Drop:
            Stir();
            break;
        default:
            break;
        }
        // The base class answers false, which lets the event go on to its receiver. Answering true
        // here would swallow the user's input.
        return QObject::eventFilter(a_pWatched, a_pEvent);
    }
};

// One index means the same band in kBandKeys, kBands, kBandActions and m_aBandVisible. A new band
// has to go into each of them at the same place.
constexpr int kBandCount = 5;
// A band's keys in the preferences.
struct BandKeys {
    // Pointers to members let one loop read or write the six preferences of whichever band it has
    // reached, as in r_options.*l_keys.pTop.
    uint8_t TQDTOptions::*pDocked;
    uint8_t TQDTOptions::*pVisible;
    int32_t TQDTOptions::*pTop;
    int32_t TQDTOptions::*pLeft;
    int32_t TQDTOptions::*pHeight;
    int32_t TQDTOptions::*pWidth;
};
// The name is pasted in front of each ending, so File gives FileDocked, FileVisible, FileTop and
// so on. The order must be that of the fields in BandKeys: top, left, height and width share one
// type, and a swap would compile unnoticed.
#define FRAME_BAND_KEYS(NAME)                                                                                       \
    BandKeys                                                                                                        \
    {                                                                                                               \
        &TQDTOptions::NAME##Docked, &TQDTOptions::NAME##Visible, &TQDTOptions::NAME##Top, &TQDTOptions::NAME##Left, \
            &TQDTOptions::NAME##Height, &TQDTOptions::NAME##Width                                                   \
    }
const BandKeys kBandKeys[kBandCount] = {FRAME_BAND_KEYS(File), FRAME_BAND_KEYS(Display), FRAME_BAND_KEYS(SelectionMode),
                                        FRAME_BAND_KEYS(Filters), FRAME_BAND_KEYS(Preview)};
#undef FRAME_BAND_KEYS

// The bands in the order of the preferences, with the commands that show them.
const char* const kBands[kBandCount] = {"pModuleFile", "pModuleDisplay", "pSelectionMode", "pMode", "pPreviewPanel"};
const char* const kBandActions[kBandCount] = {"actShowToolbarFile", "actShowToolbarDisplay", "actShowToolbarSelectMode",
                                              "actShowToolbarFilters", "actShowToolbarPreview"};
// The File menu's fixed items before the recent files: New, Open, Close, separator, Save, Save As,
// Save To Savegame, separator, Import, Export, separator.
constexpr int kFirstRecentItem = 11;
// slMRUListChange() cuts the stored list itself to this length, dropping the oldest entries at its
// end.
constexpr qsizetype kRecentFiles = 4;
// Lower bounds for the stored size: a stored width of 300 opens the window 780 wide.
constexpr int kMinimumWidth = 780;
constexpr int kMinimumHeight = 550;
// The message log's height as the window was designed.
constexpr int kDesignedMessagesHeight = 77;

// Texts for the user are fetched by these numbers through GetTlkString() or FormatTlkString(), so
// no wording stands in the code.
constexpr int32_t kStrRefTerrainMode = 52977;
constexpr int32_t kStrRefObjectMode = 52978;
constexpr int32_t kStrRefLeftOverModule = 8098;
constexpr int32_t kStrRefOtherFiles = 12337;
constexpr int32_t kStrRefNotDeletable = 40036;
constexpr int32_t kStrRefQuestionCaption = 63391;
constexpr int32_t kStrRefErrorCaption = 63838;
constexpr int32_t kStrRefSaveChanges = 67395;

// Every file (or link) below a folder, never following a link.
bool HoldsAnyFile(const std::string& a_sRoot, const std::string& a_sRelative)
{
    // Folders inside folders with nothing else in them count as empty, and CheckWorkFolder() then
    // removes the tree without a question.
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (!qdv::folders::ListBelow(a_sRoot, a_sRelative, l_entries)) {
        // What cannot be read safely is not taken for empty.
        return true;
    }
    for (const qdv::folders::FolderEntry& l_entry : l_entries) {
        // A link is not of the folder kind, so it counts as something found and the search does
        // not descend through it.
        if (l_entry.m_kind != qdv::folders::EntryKind::kFolder) {
            return true;
        }
        if (HoldsAnyFile(a_sRoot, a_sRelative + "/" + l_entry.m_sName)) {
            return true;
        }
    }
    return false;
}

}  // namespace framelayout_cpp

using namespace framelayout_cpp;

// Finds the tool bar by its object name. The cast is unchecked, so a name in kBands has to belong
// to a QToolBar. An index outside 0 to 4 gives null.
QToolBar* TfrmFrame::Band(int a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= kBandCount) {
        return nullptr;
    }
    return static_cast<QToolBar*>(Control(kBands[a_nIndex]));
}

// The search by name goes through all descendants, but indexOf() knows only the splitter's own
// panes: a widget nested deeper gives -1, as does a missing pane or splitter.
int TfrmFrame::SplitterIndex(const char* a_pPane) const
{
    const QSplitter* l_pFrame = findChild<QSplitter*>(QStringLiteral("pFrame"));
    QWidget* l_pPane = findChild<QWidget*>(QString::fromLatin1(a_pPane));
    return l_pFrame != nullptr && l_pPane != nullptr ? l_pFrame->indexOf(l_pPane) : -1;
}

// Changes one pane while the splitter's total stays the same. With the area at 700 and the pane at
// 200, a wish for 250 gives 650 and 250. If the area has too little to give it stops at 0, and the
// splitter scales the sizes to the room it has.
void TfrmFrame::SetPaneWidth(const char* a_pPane, int a_nWidth)
{
    QSplitter* l_pFrame = findChild<QSplitter*>(QStringLiteral("pFrame"));
    const int l_nIndex = SplitterIndex(a_pPane);
    // A negative index also covers a missing splitter, so l_pFrame can be used below without a
    // test of its own.
    if (l_nIndex < 0) {
        return;
    }
    // The area panel in the middle gives or takes what the side pane needs.
    QList<int> l_sizes = l_pFrame->sizes();
    const int l_nArea = SplitterIndex("pArea");
    l_sizes[l_nArea] = std::max(0, l_sizes[l_nArea] + l_sizes[l_nIndex] - a_nWidth);
    l_sizes[l_nIndex] = a_nWidth;
    l_pFrame->setSizes(l_sizes);
}

// This is the width from the last layout, which says little about a hidden pane. Callers therefore
// ask only while the pane is not hidden and otherwise keep the stored width.
int TfrmFrame::PaneWidth(const char* a_pPane) const
{
    const QWidget* l_pPane = findChild<QWidget*>(QString::fromLatin1(a_pPane));
    return l_pPane != nullptr ? l_pPane->width() : 0;
}

// The log is the second pane of the splitter, and what lies above it pays for the change: 500 and
// 77 with a wish for 120 become 457 and 120. With fewer than two panes nothing happens.
void TfrmFrame::SetMessagesHeight(int a_nHeight)
{
    QSplitter* l_pBottom = findChild<QSplitter*>(QStringLiteral("spBottom"));
    if (l_pBottom == nullptr || l_pBottom->count() < 2) {
        return;
    }
    const QList<int> l_sizes = l_pBottom->sizes();
    const int l_nTotal = l_sizes[0] + l_sizes[1];
    l_pBottom->setSizes({std::max(0, l_nTotal - a_nHeight), a_nHeight});
}

int TfrmFrame::MessagesHeight() const
{
    // The splitter knows the log's height before the window is first laid out, too.
    const QSplitter* l_pBottom = findChild<QSplitter*>(QStringLiteral("spBottom"));
    // Zero stands for a missing splitter or one without a second pane.
    return l_pBottom != nullptr && l_pBottom->count() >= 2 ? l_pBottom->sizes()[1] : 0;
}

// Switches all docked bands at once without touching m_aBandVisible, so showing the control bar
// again brings back just the bands the user had chosen.
void TfrmFrame::SetControlBarVisible(bool a_bVisible)
{
    m_bControlBarVisible = a_bVisible;
    for (int l_n = 0; l_n < kBandCount; ++l_n) {
        if (QToolBar* l_pBand = Band(l_n)) {
            // A floating band is its own window and stays as it is.
            if (!l_pBand->isFloating()) {
                // A docked band needs both the control bar and its own mark. ShowToolbarExecute()
                // and ApplyLayoutOptions() keep to the same rule.
                l_pBand->setVisible(a_bVisible && m_aBandVisible[l_n]);
            }
        }
    }
}

// Shows or hides the pane only. The user's wish is kept apart in m_bPalettePane, because the pane
// may be hidden merely for want of an area view.
void TfrmFrame::SetPaletteShown(bool a_bShown)
{
    if (fraPalettes == nullptr) {
        return;
    }
    // Has to be read before setVisible() changes it. A pane that was already showing keeps the
    // width it has, including one the user has just dragged.
    const bool l_bWasHidden = fraPalettes->isHidden();
    fraPalettes->setVisible(a_bShown);
    // A pane shown again after the window took its size had no share of the splitter: the
    // splitter laid it out past the window's right edge. It gets its width back from the area.
    if (a_bShown && l_bWasHidden) {
        // A negative stored width means none is known. It counts as 0 here, and the minimum width
        // then decides: with a minimum of 200, a stored 150 gives 200 and a stored 260 stays 260.
        const int l_nWidth = m_pOptions != nullptr && m_pOptions->PaletteWidth >= 0 ? m_pOptions->PaletteWidth : 0;
        SetPaneWidth("fraPalettes", std::max(l_nWidth, fraPalettes->minimumWidth()));
    }
}

// Carries the preferences over to the window; SaveLayoutOptions() is the way back. m_pOptions must
// be set, and the bands and panes must exist by now.
void TfrmFrame::ApplyLayoutOptions()
{
    TQDTOptions& r_options = *m_pOptions;
    // A window that is already minimised, maximised or full screen is left where it is, as moving
    // and resizing it would disturb that state.
    if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
        QPoint l_at = pos();
        // -1 means no stored coordinate. Left and top are judged separately, so one may be taken
        // from the preferences while the other stays as it is.
        if (r_options.Left != -1) {
            l_at.setX(r_options.Left);
        }
        if (r_options.Top != -1) {
            l_at.setY(r_options.Top);
        }
        move(l_at);
        resize(std::max(r_options.Width, kMinimumWidth), std::max(r_options.Height, kMinimumHeight));
        // 1 is minimised, 2 maximised and anything else normal, as SaveLayoutOptions() writes it.
        // The placement is set first, so that the window has it to return to when it is restored.
        if (r_options.State == 1) {
            setWindowState(Qt::WindowMinimized);
        } else if (r_options.State == 2) {
            setWindowState(Qt::WindowMaximized);
        }
    }
    // Comes before the loop over the bands, which reads m_bControlBarVisible. The bands' own marks
    // are still the old ones at this point; the loop loads them and sets each band's visibility
    // again.
    SetControlBarVisible(r_options.ToolbarVisible != 0);
    if (QWidget* l_pBottom = findChild<QWidget*>(QStringLiteral("pBottom"))) {
        l_pBottom->setVisible(r_options.MessagesVisible != 0);
    }
    fraInventory->setVisible(r_options.ContentsVisible != 0);
    // The wish is kept even when no area view is open and the palette therefore stays hidden.
    m_bPalettePane = r_options.PaletteVisible != 0;
    SetPaletteShown(m_bPalettePane && AreaView != nullptr);

    for (int l_n = 0; l_n < kBandCount; ++l_n) {
        const BandKeys& l_keys = kBandKeys[l_n];
        QToolBar* l_pBand = Band(l_n);
        m_aBandVisible[l_n] = r_options.*l_keys.pVisible != 0;
        // The band stays in the window's layout either way, as after dragging it off: a floating
        // band is a frameless tool window of its own, which the layout leaves out.
        if (r_options.*l_keys.pDocked != 0) {
            if (l_pBand->isFloating()) {
                // Changing window flags hides a widget. The setVisible() calls further down are
                // what bring the band back, so they must stay after this.
                l_pBand->setWindowFlags(Qt::Widget);
                addToolBar(Qt::TopToolBarArea, l_pBand);
            }
        } else if (!l_pBand->isFloating()) {
            l_pBand->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        }
        // Asked afresh, since the flags set above may just have turned a docked band into a
        // floating one or the reverse.
        if (l_pBand->isFloating()) {
            const int32_t l_nWidth = r_options.*l_keys.pWidth;
            const int32_t l_nHeight = r_options.*l_keys.pHeight;
            // A stored size of zero or less is no size, and the band keeps its present one in that
            // direction.
            const QSize l_size(l_nWidth > 0 ? l_nWidth : l_pBand->width(),
                               l_nHeight > 0 ? l_nHeight : l_pBand->height());
            l_pBand->resize(l_size);
            QPoint l_at = l_pBand->pos();
            if (r_options.*l_keys.pLeft != -1) {
                l_at.setX(r_options.*l_keys.pLeft);
            }
            if (r_options.*l_keys.pTop != -1) {
                l_at.setY(r_options.*l_keys.pTop);
            }
            l_pBand->move(l_at);
            // A floating band follows its own mark alone; the control bar's state has no say over
            // it.
            l_pBand->setVisible(m_aBandVisible[l_n]);
        } else {
            l_pBand->setVisible(m_aBandVisible[l_n] && m_bControlBarVisible);
        }
        // setChecked() does not emit triggered(), the signal the commands are connected to, so
        // setting the mark here does not run ShowToolbarExecute().
        Action(kBandActions[l_n])->setChecked(m_aBandVisible[l_n]);
    }

    // A negative height means none is stored yet. It is replaced here for good, so that
    // actShowPaneMessageLogExecute() can use the value without testing it.
    if (r_options.MessagesHeight < 0) {
        r_options.MessagesHeight = isVisible() ? MessagesHeight() : kDesignedMessagesHeight;
    }
    // Splitters share out only the room they have, which a window not yet shown lacks: its panes
    // get their sizes when it shows.
    if (isVisible()) {
        ApplyPaneSizes();
    } else {
        // showEvent() picks this up and applies the sizes once.
        m_bPaneSizesPending = true;
    }
    UpdatePaneActions();
    ApplyPreviewOptions();
    // An open area view reapplies its display preferences when the area commands open areas.
    TextLanguage = ChooseTextLanguage(r_options, m_pTlkTable != nullptr ? m_pTlkTable->GetLanguage() : TextLanguage);
}

// Runs either at once from ApplyLayoutOptions() or later from showEvent(). Each call to
// SetPaneWidth() reads the sizes anew, so the second pane starts from what the first one left to
// the area. A negative width leaves the pane alone, while 0 is a valid width.
void TfrmFrame::ApplyPaneSizes()
{
    m_bPaneSizesPending = false;
    const TQDTOptions& l_options = *m_pOptions;
    if (l_options.ContentsWidth >= 0) {
        SetPaneWidth("fraInventory", l_options.ContentsWidth);
    }
    if (l_options.PaletteWidth >= 0) {
        SetPaneWidth("fraPalettes", l_options.PaletteWidth);
    }
    // The log's height is set only while the log is to be shown; for a hidden one it waits in the
    // preferences until the command shows it.
    if (l_options.MessagesVisible != 0 && l_options.MessagesHeight >= 0) {
        SetMessagesHeight(l_options.MessagesHeight);
    }
}

void TfrmFrame::showEvent(QShowEvent* a_pEvent)
{
    // The base class goes first. The flag makes sure that later show events, as after hiding the
    // window, do not undo sizes the user has dragged since.
    QMainWindow::showEvent(a_pEvent);
    if (m_bPaneSizesPending && m_pOptions) {
        ApplyPaneSizes();
    }
}

// Gathers the window's state into the preferences and writes them out. A pane that is hidden now
// keeps the width or height stored when it was last seen.
void TfrmFrame::SaveLayoutOptions()
{
    TQDTOptions& r_options = *m_pOptions;
    const Qt::WindowStates l_state = windowState();
    // When both bits are set, maximised wins over minimised: the result is 2.
    r_options.State = (l_state & Qt::WindowMaximized) != 0 ? 2 : (l_state & Qt::WindowMinimized) != 0 ? 1 : 0;
    // The state first: a maximised window keeps the placement it had before.
    const QRect l_normal = (l_state & Qt::WindowMinimized) != 0 ? normalGeometry() : geometry();
    // The position comes from pos(), which counts the window's frame, and the size from the
    // geometry, which does not. That matches move() and resize() in ApplyLayoutOptions(); mixing
    // the two would shift the window by its frame at every start.
    r_options.SetTop(pos().y());
    r_options.SetLeft(pos().x());
    r_options.SetWidth(l_normal.width());
    r_options.SetHeight(l_normal.height());
    // isHidden() tells whether the pane itself was hidden, whereas isVisible() would also be false
    // whenever the main window is not on screen.
    if (!fraInventory->isHidden()) {
        r_options.ContentsWidth = PaneWidth("fraInventory");
    }
    if (!fraPalettes->isHidden()) {
        r_options.PaletteWidth = PaneWidth("fraPalettes");
    }
    const QWidget* l_pBottom = findChild<QWidget*>(QStringLiteral("pBottom"));
    const bool l_bMessages = l_pBottom != nullptr && !l_pBottom->isHidden();
    if (l_bMessages) {
        r_options.MessagesHeight = MessagesHeight();
    }
    r_options.ToolbarVisible = m_bControlBarVisible ? 1 : 0;
    r_options.MessagesVisible = l_bMessages ? 1 : 0;
    r_options.ContentsVisible = fraInventory->isHidden() ? 0 : 1;
    // Taken from the wish and not from the pane, which is hidden whenever no area is open.
    // Otherwise closing the area before leaving would lose the user's choice.
    r_options.PaletteVisible = m_bPalettePane ? 1 : 0;
    for (int l_n = 0; l_n < kBandCount; ++l_n) {
        const BandKeys& l_keys = kBandKeys[l_n];
        const QToolBar* l_pBand = Band(l_n);
        r_options.*l_keys.pVisible = m_aBandVisible[l_n] ? 1 : 0;
        r_options.*l_keys.pDocked = l_pBand->isFloating() ? 0 : 1;
        // Only a floating band has a size of its own worth keeping. A docked one leaves the last
        // floating size in place for the next time it is pulled off.
        if (l_pBand->isFloating()) {
            r_options.*l_keys.pHeight = l_pBand->height();
            r_options.*l_keys.pWidth = l_pBand->width();
        }
        r_options.*l_keys.pTop = l_pBand->y();
        r_options.*l_keys.pLeft = l_pBand->x();
    }
    // Without a file name the preferences are brought up to date in memory only.
    if (!m_sOptionsFile.empty()) {
        r_options.Save(m_sOptionsFile);
    }
}

// Brings the sound balance and the three preview marks in line with the preferences. Without sound
// the marks are still set.
void TfrmFrame::ApplyPreviewOptions()
{
    TQDTOptions& r_options = *m_pOptions;
    bool l_bRestart = false;
    if (m_pSound != nullptr && m_pSound->GetSpatialBalance() != r_options.Bias2D3D) {
        m_pSound->SetSpatialBalance(r_options.Bias2D3D);
        l_bRestart = true;
    }
    // The tool buttons show these actions, so they follow.
    Action("actPreviewAmbientSound")->setChecked(r_options.EnableAreaAmbientSound != 0);
    Action("actPreviewAmbientMusic")->setChecked(r_options.EnableAreaMusic != 0);
    Action("actPreviewPlacedSounds")->setChecked(r_options.EnableAreaSounds != 0);
    // An area view updates its sounds (once more after a restart) when the area commands open areas.
    (void)l_bRestart;
}

// A floating band shows its real state, as it is a window of its own. A docked one shows the
// user's mark, so a hidden control bar does not make its bands look switched off.
void TfrmFrame::UpdateToolbarActions()
{
    for (int l_n = 0; l_n < kBandCount; ++l_n) {
        const QToolBar* l_pBand = Band(l_n);
        Action(kBandActions[l_n])->setChecked(l_pBand->isFloating() ? !l_pBand->isHidden() : m_aBandVisible[l_n]);
    }
}

// Marks what is really shown. The palette's mark thus follows the pane and not m_bPalettePane, and
// the message log counts as shown only if neither it nor the panel around it is hidden.
void TfrmFrame::UpdatePaneActions()
{
    Action("actShowPaneToolbar")->setChecked(m_bControlBarVisible);
    Action("actShowPaneModuleContents")->setChecked(!fraInventory->isHidden());
    Action("actShowPanePalette")->setChecked(!fraPalettes->isHidden());
    Action("actShowPaneMessageLog")->setChecked(!mMessages->isHidden() && !Control("pBottom")->isHidden());
}

// Each pane command is run from its action, whose check mark Qt has already flipped: the new state
// is the check mark.
void TfrmFrame::actShowPaneModuleContentsExecute()
{
    // The idle timer is stopped while the panes change, so no drawing comes in between.
    // RestoreIdleHandler() at the end also counts as a stir and gets the views redrawn at their
    // new size. A return added in between would leave the timer off.
    RemoveIdleHandler();
    const bool l_bShow = Action("actShowPaneModuleContents")->isChecked();
    // Still the state before the command. The width has to be read before the pane is hidden, so
    // that showing it again can bring it back.
    if (!fraInventory->isHidden()) {
        m_pOptions->ContentsWidth = PaneWidth("fraInventory");
    }
    fraInventory->setVisible(l_bShow);
    if (l_bShow && m_pOptions->ContentsWidth >= 0) {
        SetPaneWidth("fraInventory", m_pOptions->ContentsWidth);
    }
    RestoreIdleHandler();
}

void TfrmFrame::actShowPaneMessageLogExecute()
{
    RemoveIdleHandler();
    const bool l_bShow = Action("actShowPaneMessageLog")->isChecked();
    QWidget* l_pBottom = Control("pBottom");
    // The log's mark needs both the panel and the log to be showing, so both are shown. Hiding the
    // panel alone is enough to take the log away.
    if (l_bShow) {
        l_pBottom->show();
        mMessages->show();
        SetMessagesHeight(m_pOptions->MessagesHeight);
    } else {
        // The height is kept before the panel goes, for the next time it is shown. A panel already
        // hidden leaves the stored height alone.
        if (!l_pBottom->isHidden()) {
            m_pOptions->MessagesHeight = MessagesHeight();
        }
        l_pBottom->hide();
    }
    RestoreIdleHandler();
}

void TfrmFrame::actShowPaneVisualCameraControlsExecute()
{
    RemoveIdleHandler();
    // The area view shows or hides its camera controls and stores the choice when the area
    // commands open areas.
    RestoreIdleHandler();
}

void TfrmFrame::actShowPanePaletteExecute()
{
    RemoveIdleHandler();
    QAction* l_pAction = Action("actShowPanePalette");
    // Read before the mark is taken back below. Without an area view the mark goes off and nothing
    // appears, yet the wish still reaches m_bPalettePane and is saved with the layout.
    const bool l_bShow = l_pAction->isChecked();
    if (AreaView == nullptr) {
        l_pAction->setChecked(false);
    }
    if (!fraPalettes->isHidden() && m_pOptions != nullptr) {
        m_pOptions->PaletteWidth = PaneWidth("fraPalettes");
    }
    m_bPalettePane = l_bShow;
    SetPaletteShown(l_bShow && AreaView != nullptr);
    RestoreIdleHandler();
}

void TfrmFrame::actShowPaneToolbarExecute()
{
    RemoveIdleHandler();
    SetControlBarVisible(Action("actShowPaneToolbar")->isChecked());
    RestoreIdleHandler();
}

// The mark is remembered even if nothing becomes visible: with the control bar hidden, a docked
// band that is switched on stays out of sight until the control bar returns. A floating one
// appears at once. The index must be below kBandCount.
void TfrmFrame::ShowToolbarExecute(int a_nIndex)
{
    QToolBar* l_pBand = Band(a_nIndex);
    const bool l_bShow = Action(kBandActions[a_nIndex])->isChecked();
    m_aBandVisible[a_nIndex] = l_bShow;
    l_pBand->setVisible(l_bShow && (m_bControlBarVisible || l_pBand->isFloating()));
}

// To be run once for a window. A second run would connect every command again, and one click would
// then execute it twice.
void TfrmFrame::ConnectLayoutCommands()
{
    QObject::connect(Action("actShowPaneModuleContents"), &QAction::triggered, this,
                     [this] { actShowPaneModuleContentsExecute(); });
    QObject::connect(Action("actShowPaneMessageLog"), &QAction::triggered, this,
                     [this] { actShowPaneMessageLogExecute(); });
    QObject::connect(Action("actShowPaneVisualCameraControls"), &QAction::triggered, this,
                     [this] { actShowPaneVisualCameraControlsExecute(); });
    QObject::connect(Action("actShowPanePalette"), &QAction::triggered, this, [this] { actShowPanePaletteExecute(); });
    QObject::connect(Action("actShowPaneToolbar"), &QAction::triggered, this, [this] { actShowPaneToolbarExecute(); });
    for (int l_n = 0; l_n < kBandCount; ++l_n) {
        // The index is captured by value, so each band's command keeps its own number after the
        // loop has moved on.
        QObject::connect(Action(kBandActions[l_n]), &QAction::triggered, this,
                         [this, l_n] { ShowToolbarExecute(l_n); });
    }
    // Opening the View menu or the tool bar pop-up shows the check marks of what is shown.
    const auto l_update = [this] {
        UpdatePaneActions();
        UpdateToolbarActions();
    };
    if (QMenu* l_pView = findChild<QMenu*>(QStringLiteral("miView"))) {
        QObject::connect(l_pView, &QMenu::aboutToShow, this, l_update);
    }
    QObject::connect(pmToolbars, &QMenu::aboutToShow, this, l_update);
    QObject::connect(Action("actClose"), &QAction::triggered, this, [this] { actCloseExecute(); });
    // The silent close does not ask and takes the answer to be No, so unsaved changes are dropped.
    QObject::connect(Action("actCloseSilent"), &QAction::triggered, this, [this] { CloseModule(false); });
}

// Puts a path at the head of the recent files and rebuilds the menu. The check uses the form of
// exists() that reports through an error code, so an unreadable path is passed over without an
// exception.
void TfrmFrame::AddRecentFile(const CTavString& a_sPath)
{
    std::error_code l_error;
    // A window made without its start-up (the tests' windows) has no preferences to keep the list in.
    if (m_pOptions == nullptr || !std::filesystem::exists(std::string(a_sPath.CStr()), l_error)) {
        return;
    }
    QStringList& r_list = m_pOptions->slMRUList;
    const QString l_sPath = TavToQString(a_sPath);
    // Removing the path before putting it in front keeps the list free of duplicates: opening C
    // with A, B, C in the list gives C, A, B. The comparison is exact, so the same path in other
    // letter case is a second entry.
    r_list.removeAll(l_sPath);
    r_list.prepend(l_sPath);
    slMRUListChange();
}

// Rebuilds the part of the File menu between the fixed items and Exit from the stored list. It
// counts positions, so the menu must start with the kFirstRecentItem fixed items and end with
// Exit.
void TfrmFrame::slMRUListChange()
{
    QStringList& r_list = m_pOptions->slMRUList;
    while (r_list.size() > kRecentFiles) {
        r_list.removeLast();
    }
    QMenu* l_pFile = findChild<QMenu*>(QStringLiteral("miFile"));
    // A copy of the list of items, so removing some from the menu does not shift the positions the
    // loop works with. With 11 fixed items, four files, their separator and Exit there are 17, and
    // positions 15 down to 11 are removed.
    QList<QAction*> l_items = l_pFile->actions();
    // Everything between the fixed items and Exit is the last list's.
    for (qsizetype l_n = l_items.size() - 2; l_n >= kFirstRecentItem; --l_n) {
        // The entry has to leave m_actions as well, or a later look-up by name would find an
        // action about to be deleted.
        m_actions.erase(l_items[l_n]->objectName().toStdString());
        l_pFile->removeAction(l_items[l_n]);
        // Later: the item clicked may be the one whose open rebuilt the list.
        l_items[l_n]->deleteLater();
    }
    if (r_list.empty()) {
        return;
    }
    // New items go in front of Exit one after another, so they appear in the order of the list.
    QAction* l_pExit = l_pFile->actions().back();
    for (qsizetype l_n = 0; l_n < r_list.size(); ++l_n) {
        QString l_sPath = r_list[l_n];
        // A single ampersand in a menu text marks the shortcut letter, so those in the path are
        // doubled: /mods/A&B.mod becomes &1 /mods/A&&B.mod. miMRUFileClick() undoes this.
        l_sPath.replace(QStringLiteral("&"), QStringLiteral("&&"));
        // The path is filled in last, so a percent sign with a digit in it is not taken for a
        // place marker.
        QAction* l_pItem = new QAction(QStringLiteral("&%1 %2").arg(l_n + 1).arg(l_sPath), l_pFile);
        // Names count from 0 and captions from 1: the item named MRU0 shows the number 1.
        l_pItem->setObjectName(QStringLiteral("MRU%1").arg(l_n));
        qdv::forms::SetTag(l_pItem, -1);
        QObject::connect(l_pItem, &QAction::triggered, this, [this, l_pItem] { miMRUFileClick(l_pItem); });
        l_pFile->insertAction(l_pExit, l_pItem);
        m_actions[l_pItem->objectName().toStdString()] = l_pItem;
    }
    // Reached only when there are files to list, so an empty list does not leave two separators in
    // a row.
    QAction* l_pSeparator = new QAction(l_pFile);
    l_pSeparator->setSeparator(true);
    l_pSeparator->setObjectName(QStringLiteral("MRUSeparator"));
    l_pSeparator->setText(QStringLiteral("-"));
    l_pFile->insertAction(l_pExit, l_pSeparator);
}

// The path is read back from the item's caption, not looked up in the list. The form of the
// caption made in slMRUListChange() and the steps here must therefore change together.
void TfrmFrame::miMRUFileClick(QAction* a_pItem)
{
    const QString l_sCaption = a_pItem->text();
    // Cuts after the first space, the one behind the number. Spaces within the path stay as they
    // are.
    QString l_sPath = l_sCaption.mid(l_sCaption.indexOf(QLatin1Char(' ')) + 1);
    // Turns each doubled ampersand back into one, working from the end so that removals do not
    // move what is still to be read. The extra step back skips the other half of the pair: four in
    // a row become two, not one.
    for (qsizetype l_n = l_sPath.size() - 1; l_n > 0; --l_n) {
        if (l_sPath[l_n] == QLatin1Char('&') && l_sPath[l_n - 1] == QLatin1Char('&')) {
            l_sPath.remove(l_n, 1);
            --l_n;
        }
    }
    QAction* l_pSave = Action("actSave");
    const bool l_bSaveEnabled = l_pSave->isEnabled();
    // New, Open and Save are off while the module opens, so that none of them can be started in
    // the middle of it.
    Action("actOpen")->setEnabled(false);
    Action("actNew")->setEnabled(false);
    l_pSave->setEnabled(false);
    // Opening may rebuild the recent files and mark this very item for deletion. The path was
    // copied out beforehand, and a_pItem is not used from here on.
    OpenModule(QStringToTav(l_sPath));
    Action("actOpen")->setEnabled(true);
    Action("actNew")->setEnabled(true);
    l_pSave->setEnabled(l_bSaveEnabled);
}

void TfrmFrame::actCloseExecute()
{
    CloseModule(true);
}

// Runs in two parts: first it settles whether the close may go ahead, then it takes the module
// down. The outcome is left in CloseAccepted. With no module open there is nothing to ask, and the
// second part still resets the window.
void TfrmFrame::CloseModule(bool a_bAsk)
{
    CloseAccepted = true;
    bool l_bSave = false;
    // Changes may sit in the module or in the open area view, and either is enough to ask.
    if (Module != nullptr && (IsModified() || (AreaView != nullptr && AreaView->IsModified() == 1))) {
        // Refused until an answer allows it, so Cancel needs no branch of its own.
        CloseAccepted = false;
        qdv::forms::Answer l_answer = qdv::forms::Answer::kNo;
        if (a_bAsk) {
            l_answer = MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefSaveChanges)),
                                               TavToQString(GetTlkString(kStrRefQuestionCaption)),
                                               qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNoCancel);
        }
        if (l_answer == qdv::forms::Answer::kYes) {
            l_bSave = true;
            CloseAccepted = true;
        } else if (l_answer == qdv::forms::Answer::kNo) {
            CloseAccepted = true;
        }
    }
    if (l_bSave) {
        // A save that fails calls off the close and leaves the module open with its changes.
        if (SaveModule()) {
            SetModified(false);
        } else {
            CloseAccepted = false;
        }
    }
    if (!CloseAccepted) {
        return;
    }
    // From here on nothing can stop the close, and each step relies on the question above having
    // been settled.
    mMessages->clear();
    DisableModuleCommands();
    Action("miViewProperties")->setEnabled(false);
    Action("miFindInstance")->setEnabled(false);
    Control("sbFindStart")->setEnabled(false);
    if (FindDialog != nullptr && FindDialog->isVisible()) {
        // The dialog is left through its own button, so whatever that button does on closing takes
        // place here too.
        FindDialog->bDone->click();
    }
    SetStatusHint(0);
    CloseAreaView();
    // The view that pointed at the placement blueprint is gone; the blueprint goes with it.
    m_pPlacementTemplate.reset();
    // Has to follow CloseAreaView(), as HidePalettePane() does nothing while an area view exists.
    HidePalettePane();
    FreeModule();
    setWindowTitle(TavToQString(ApplicationTitle));
    ModulePath = CTavString();
    PlacementBlueprint = CTavString();
    // When the user chose not to save, the module is still marked as changed at this point, and a
    // later close would ask about work that is gone.
    SetModified(false);
    fraInventory->Clear();
}

void TfrmFrame::FreeModule()
{
    Control("sbRecenter")->setEnabled(false);
    if (Module == nullptr) {
        return;
    }
    // The module document empties and removes its work folder as it goes.
    fraInventory->SetModule(nullptr);
    // Module merely points. The object belongs to m_pRecoveredModule or m_pOpenedModule, and
    // resetting the one that matches destroys it. The inventory was detached beforehand so that it
    // does not hold on to a deleted module.
    if (Module == m_pRecoveredModule.get()) {
        m_pRecoveredModule.reset();
    }
    if (Module == m_pOpenedModule.get()) {
        m_pOpenedModule.reset();
    }
    Module = nullptr;
    GetHakPakList().Clear();
    // The lock is released last, after the module has been destroyed, so it covers the clearing of
    // the work folder as well.
    ReleaseModuleLock();
}

// Does nothing while an area is open, which needs the palette. The width is kept for the next
// showing, and m_bPalettePane is left alone, so the user's wish outlives the closed area.
void TfrmFrame::HidePalettePane()
{
    if (AreaView != nullptr) {
        return;
    }
    if (!fraPalettes->isHidden() && m_pOptions != nullptr) {
        m_pOptions->PaletteWidth = PaneWidth("fraPalettes");
    }
    SetPaletteShown(false);
    Action("actShowPanePalette")->setEnabled(false);
}

// 1 shows the hint for terrain and 2 the one for objects; any other number empties the panel,
// which is how CloseModule() uses 0.
void TfrmFrame::SetStatusHint(int a_nMode)
{
    QLabel* l_pPanel = sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel1"));
    if (l_pPanel == nullptr) {
        return;
    }
    if (a_nMode == 1) {
        l_pPanel->setText(TavToQString(GetTlkString(kStrRefTerrainMode)));
    } else if (a_nMode == 2) {
        l_pPanel->setText(TavToQString(GetTlkString(kStrRefObjectMode)));
    } else {
        l_pPanel->clear();
    }
}

void TfrmFrame::EnableModuleCommands()
{
    for (const char* l_pName : {"actClose", "actSaveAs", "actSaveToSavegame", "actFileExport", "actFileImport",
                                "actEditorConversation", "actEditorFaction", "actEditorScript", "actJournalEdit",
                                "actVerifyModule", "actWizardArea", "actWizardScript", "miTestModule"}) {
        Action(l_pName)->setEnabled(true);
    }
    // Save depends on there being changes, so SetModified() has to come before this method, as it
    // does in RecoverWorkFolder().
    Action("actSave")->setEnabled(IsModified());
}

// Switches off more than EnableModuleCommands() switches on: selection modes, draw filters,
// preview commands, blueprint wizards, copy and cut are not turned on again there.
void TfrmFrame::DisableModuleCommands()
{
    for (const char* l_pName :
         {"actClose", "actSave", "actSaveAs", "actSaveToSavegame", "actFileExport", "actFileImport"}) {
        Action(l_pName)->setEnabled(false);
    }
    // CloseModule() calls this while the area view may still be open. The palette then stays for
    // the moment, and the later call after CloseAreaView() hides it.
    if (AreaView == nullptr) {
        HidePalettePane();
    }
    EnableSelectModeButtons(false);
    EnableDrawFilterButtons(false);
    EnablePreviewCommands(false);
    Control("sbRecenter")->setEnabled(false);
    for (const char* l_pName :
         {"miTestModule", "actEditorConversation", "actEditorFaction", "actEditorScript", "actJournalEdit",
          "actWizardArea", "actWizardScript", "actVerifyModule", "actCopy", "actCut"}) {
        Action(l_pName)->setEnabled(false);
    }
    EnableBlueprintWizards(false);
}

void TfrmFrame::EnableDrawFilterButtons(bool a_bEnable)
{
    for (const char* l_pName :
         {"sbDrawCreatures", "sbDrawDoors", "sbDrawEncounters", "sbDrawItems", "sbDrawPlaceables", "sbDrawSounds",
          "sbDrawStores", "sbDrawTriggers", "sbDrawWaypoints", "sbDrawStartLocation", "tbDrawAll", "tbDrawNone"}) {
        Control(l_pName)->setEnabled(a_bEnable);
    }
    Action("miObjectFilters")->setEnabled(a_bEnable);
}

// Switching the commands off hides the preview but leaves the mark of actShowPreviewWindow alone,
// so switching them on again brings the preview back if it was wanted.
void TfrmFrame::EnablePreviewCommands(bool a_bEnable)
{
    for (const char* l_pName :
         {"actPreviewAmbientSound", "actPreviewAmbientMusic", "actPreviewPlacedSounds", "actShowPreviewWindow"}) {
        Action(l_pName)->setEnabled(a_bEnable);
    }
    if (m_pPreview != nullptr) {
        m_pPreview->setVisible(a_bEnable && Action("actShowPreviewWindow")->isChecked());
    }
}

void TfrmFrame::EnableSelectModeButtons(bool a_bEnable)
{
    Control("sbModeTerrain")->setEnabled(a_bEnable);
    Control("sbModeObject")->setEnabled(a_bEnable);
    Action("actSelectTerrain")->setEnabled(a_bEnable);
    Action("actSelectObjects")->setEnabled(a_bEnable);
    Action("miSelectMode")->setEnabled(a_bEnable);
}

// Each pair holds a menu item, which disappears when there is no use for it, and its action, which
// is only disabled. The plot wizard has just the action.
void TfrmFrame::EnableBlueprintWizards(bool a_bEnable)
{
    const std::pair<const char*, const char*> l_wizards[] = {
        {"miCreatureWizard", "actWizardCreature"},   {"miDoorWizard", "actWizardDoor"},
        {"miEncounterWizard", "actWizardEncounter"}, {"miItemWizard", "actWizardItem"},
        {"miPlaceableWizard", "actWizardPlaceable"}, {"miSoundWizard", "actWizardSound"},
        {"miStoreWizard", "actWizardStore"},         {"miTriggerWizard", "actWizardTrigger"},
        {"miWaypointWizard", "actWizardWaypoint"},
    };
    for (const auto& [l_pItem, l_pAction] : l_wizards) {
        Action(l_pItem)->setVisible(a_bEnable);
        Action(l_pAction)->setEnabled(a_bEnable);
    }
    Action("actWizardPlot")->setEnabled(a_bEnable);
}

// Chooses the quality, names the matching packs to the renderer and sets the texture budget. The
// choice is written back to the preferences, so an unset value is replaced by the game's.
void TfrmFrame::ApplyTexturePack()
{
    TQDTOptions& r_options = *m_pOptions;
    int32_t l_nGame = 0;
    std::string l_sValue;
    // A missing or empty entry leaves the game's quality at 0, and so does text that does not
    // begin with a number.
    if (qdv::ini::ReadValue(m_sGameIni, "Display Options", "TexturePack", l_sValue) && !l_sValue.empty()) {
        l_nGame = static_cast<int32_t>(std::strtol(l_sValue.c_str(), nullptr, 10));
    }
    if (r_options.UseGameTexturePack != 0 || r_options.TexturePack == TQDTOptions::kTexturePackUnset) {
        r_options.TexturePack = l_nGame;
    }
    const int32_t l_nPack = r_options.TexturePack;
    // A null base hands over an empty name for the slot. Otherwise base and suffix are joined
    // behind the TEXTUREPACKS: alias.
    const auto l_slot = [this](int a_nSlot, const char* a_pBase, const char* a_pSuffix) {
        const CTavString l_sName =
            a_pBase != nullptr ? CTavString("TEXTUREPACKS:") + a_pBase + a_pSuffix : CTavString();
        m_pLumarin->SetTexturePack(a_nSlot, l_sName);
    };
    if (l_nPack >= 1 && l_nPack <= 3) {
        // Quality 2 takes the middle tiles with the best of everything else.
        const char* const l_pTiles = l_nPack == 1 ? "c" : l_nPack == 2 ? "b" : "a";
        const char* const l_pOthers = l_nPack == 1 ? "c" : "a";
        // Quality 2 gives TEXTUREPACKS:tiles_tpb here and TEXTUREPACKS:textures_tpa in the next
        // line; quality 1 ends both in c and quality 3 both in a.
        l_slot(0, "tiles_tp", l_pTiles);
        l_slot(1, "textures_tp", l_pOthers);
        l_slot(4, "xp1_tex_tp", l_pOthers);
        l_slot(7, "xp2_tex_tp", l_pOthers);
        l_slot(2, "gui_", "32bit");
        l_slot(5, "xp1_gui", "");
        l_slot(8, "xp2_gui", "");
    } else {
        l_slot(0, nullptr, nullptr);
        l_slot(1, nullptr, nullptr);
        l_slot(2, nullptr, nullptr);
    }
    constexpr float kShares[] = {0.625f, 0.625f, 0.75f, 0.625f};
    constexpr int32_t kBudgets[] = {14680064, 14680064, 31457280, 54525952};
    // Both tables are indexed by the quality itself, so a number outside 0 to 3 must not get this
    // far. It leaves share and budget as they were.
    if (l_nPack >= 0 && l_nPack <= 3) {
        SetSecondaryBudgetShare(kShares[l_nPack]);
        SetTextureMemoryBudget(kBudgets[l_nPack]);
    }
}

// Whether the handler is wanted, not whether the timer is running: the timer also sleeps while the
// application is inactive, and only this property tells that apart from RemoveIdleHandler().
bool TfrmFrame::IdleHandlerInstalled() const
{
    return m_pIdleTimer != nullptr && m_pIdleTimer->property("Installed").toBool();
}

// The first call builds the timer, the event filter and the wake-up; later calls only start the
// timer again. Building them once keeps filters and connections from piling up with each command.
void TfrmFrame::RestoreIdleHandler()
{
    if (m_pIdleTimer == nullptr) {
        m_pIdleTimer = new QTimer(this);
        m_pIdleTimer->setObjectName(QStringLiteral("IdleHandler"));
        QObject::connect(m_pIdleTimer, &QTimer::timeout, this, [this] {
            bool l_bDone = true;
            IdleRender(l_bDone);
            if (l_bDone) {
                // Asleep until the application is active again.
                m_pIdleTimer->stop();
                return;
            }
            // With nothing on screen to animate, or nothing changed of late, the clock needs no
            // busy loop.
            const bool l_bDrawing = AreaView != nullptr || (m_pPreview != nullptr && m_pPreview->isVisible());
            // An interval of 0 fires whenever the event queue is empty, for smooth drawing; 100 is
            // about ten ticks a second for the clock alone. With the preview open, input 400 ms
            // ago gives 0 and input 2000 ms ago gives 100. After a rest, a new stir is noticed at
            // the next tick, within about 100 ms.
            m_pIdleTimer->setInterval(l_bDrawing && Stirred() ? 0 : 100);
        });
        // The watch is a child of the timer and goes with it.
        qApp->installEventFilter(new StirWatch(m_pIdleTimer));
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState a_state) {
            // Wakes the timer only if the handler is still installed, so returning to the
            // application does not restart one that a command has taken out.
            if (a_state == Qt::ApplicationActive && IdleHandlerInstalled() && !m_pIdleTimer->isActive()) {
                m_pIdleTimer->start(0);
            }
        });
    }
    m_pIdleTimer->setProperty("Installed", true);
    // Counts as a change, so the views are drawn after a command even if no input follows.
    Stir();
    m_pIdleTimer->start(0);
}

// Calls do not nest: one RestoreIdleHandler() ends however many removals came before. Before the
// first restore there is no timer and nothing to do.
void TfrmFrame::RemoveIdleHandler()
{
    if (m_pIdleTimer != nullptr) {
        m_pIdleTimer->setProperty("Installed", false);
        m_pIdleTimer->stop();
    }
}

// One tick of the idle timer. Setting r_bDone to true tells the timer to stop until the
// application is active again.
void TfrmFrame::IdleRender(bool& r_bDone)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        r_bDone = true;
        return;
    }
    r_bDone = false;
    ++IdleRenders;
    // The clock moves on at every tick, even when nothing is drawn, and before the drawing, so
    // both views show the same moment.
    UpdateEngineClock();
    if (!Stirred()) {
        return;
    }
    if (AreaView != nullptr && AreaView->isVisible()) {
        AreaView->FormPaint();
    }
    if (m_pPreview != nullptr && m_pPreview->isVisible()) {
        m_pPreview->FormPaint();
    }
}

// Gives the MODULES folder, in which the work folder lies, and not the work folder itself. Empty
// means the alias is not available, and CheckWorkFolder() then finds nothing to check.
std::string TfrmFrame::WorkFolderPath() const
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sModules = g_pTavBase->m_pAliases->GetAliasPath("MODULES");
    if (l_sModules.GetLength() == 0) {
        return std::string();
    }
    std::string l_sFolder = qdv::path::ToNative(l_sModules.CStr());
    // Trailing slashes go, because callers add their own: /data/modules// becomes /data/modules.
    // The size test keeps a lone / from becoming empty.
    while (l_sFolder.size() > 1 && l_sFolder.back() == '/') {
        l_sFolder.pop_back();
    }
    return l_sFolder;
}

// True means the caller may go on, false that the left-over folder is still there because the user
// kept it or it could not be deleted. Three cases are told apart: a left-over module, nothing but
// empty folders, and other files.
bool TfrmFrame::CheckWorkFolder()
{
    const std::string l_sModules = WorkFolderPath();
    constexpr const char* kWork = "temp0";
    if (l_sModules.empty() || qdv::folders::KindBelow(l_sModules, kWork) == qdv::folders::EntryKind::kMissing) {
        return true;
    }
    // Shared by both questions below. A failed deletion is reported to the user and makes the
    // check fail.
    const auto l_deleteTree = [this, &l_sModules] {
        if (DeleteFolderTree(QString::fromStdString(l_sModules + "/" + kWork))) {
            return true;
        }
        MessageBoxHidingPreview(
            this, TavToQString(FormatTlkString(kStrRefNotDeletable, CTavString((l_sModules + "/" + kWork).c_str()))),
            TavToQString(GetTlkString(kStrRefErrorCaption)), qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
        return false;
    };
    // module.ifo marks the folder as an unpacked module. Yes takes it over, No deletes it, and
    // Cancel leaves it untouched and answers false.
    if (qdv::folders::KindBelow(l_sModules, std::string(kWork) + "/module.ifo") == qdv::folders::EntryKind::kFile) {
        const qdv::forms::Answer l_answer =
            MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefLeftOverModule)),
                                    TavToQString(GetTlkString(kStrRefQuestionCaption)), qdv::forms::Icon::kQuestion,
                                    qdv::forms::Buttons::kYesNoCancel);
        if (l_answer == qdv::forms::Answer::kYes) {
            RecoverWorkFolder();
            return true;
        }
        if (l_answer == qdv::forms::Answer::kNo) {
            return l_deleteTree();
        }
        return false;
    }
    // No file is at stake here, so the empty folders are removed without asking.
    if (!HoldsAnyFile(l_sModules, kWork)) {
        qdv::folders::RemoveTreeBelow(l_sModules, kWork);
        return true;
    }
    const qdv::forms::Answer l_answer = MessageBoxHidingPreview(
        this, TavToQString(GetTlkString(kStrRefOtherFiles)), TavToQString(GetTlkString(kStrRefQuestionCaption)),
        qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo);
    if (l_answer == qdv::forms::Answer::kYes) {
        return l_deleteTree();
    }
    return false;
}

// Takes the left-over folder over as the open module and sets the window up for it.
bool TfrmFrame::RecoverWorkFolder()
{
    // The module's files are already unpacked: the work folder becomes the open module's.
    auto l_pModule = std::make_unique<TModule>();
    // The new module is still local here, so a failure leaves the window's own members as they
    // were.
    if (!l_pModule->RecoverWorkFolder()) {
        return false;
    }
    // Ownership goes to the member, and Module only points to it. FreeModule() compares the two to
    // know which owner to reset.
    m_pRecoveredModule = std::move(l_pModule);
    Module = m_pRecoveredModule.get();
    fraInventory->SetModule(Module);
    SetModuleCaption(ModulePath);
    // The recovered work lives only in the work folder, which closing a module empties: it counts
    // as unsaved, so that a close asks before the files go.
    SetModified(true);
    Action("miViewProperties")->setEnabled(true);
    Action("miFindInstance")->setEnabled(true);
    Control("sbFindStart")->setEnabled(true);
    // Comes after the module is marked as changed, since this is where Save is enabled or not
    // according to IsModified().
    EnableModuleCommands();
    return true;
}

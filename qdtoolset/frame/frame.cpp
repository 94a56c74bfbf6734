/*
 * Runs the toolset's main window from start to shutdown. StartUp builds the shared objects in
 * dependency order, publishes several of them through globals such as g_pTavBase, and arms
 * StartupPending; the first resize after that queues FirstShow, which opens a module or offers the
 * welcome dialog. ShutDown releases most of those objects and the destructor the rest, the
 * settings and message queue among them. In between, the event handlers route keys, hints, drops
 * and closing, while the remaining methods keep the caption, the modified mark and the start
 * position in step with the module.
 */
#include "qdtoolset/frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QStatusTipEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "lumarin/lumarininterface.h"
#include "math3d/quaternion.h"
#include "pakwright/commonfiles.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "platform/spell.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/command.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/help.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/messagequeue.h"
#include "qdtoolset/verifymodule.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/spellcheck.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/welcome.h"
#include "sound/tavsound.h"
#include "platform/path.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

TfrmFrame* frmFrame = nullptr;
CTavString ApplicationTitle;

namespace frame_cpp {

constexpr int32_t kStrRefApplicationTitle = 7791;
constexpr int32_t kStrRefErrorCaption = 63838;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int32_t kStrRefSoundFailed = 67740;
constexpr int32_t kStrRefPreviewFailed = 67739;
constexpr int32_t kStrRefColourDepth = 67676;
constexpr int32_t kStrRefCharacterSet = 68711;
constexpr const char* kDefaultProvider = "DirectSound3D Hardware Support";

// Changes only A to Z, independent of the locale, so the bytes of a UTF-8 name pass through
// untouched.
std::string LowerAscii(std::string a_sText)
{
    for (char& r_c : a_sText) {
        if (r_c >= 'A' && r_c <= 'Z') {
            r_c = static_cast<char>(r_c + 32);
        }
    }
    return a_sText;
}

// A tool button of the main window is pressed by the mouse: a letter marked in its caption would
// make Alt+letter press it, and the toggles carry the captions of menu items ("&Fog"), so Alt+F
// switched fog on instead of opening File. The menu bar alone answers Alt+letter.
void DropToolButtonMnemonics(QWidget* a_pRoot)
{
    for (QToolButton* l_pButton : a_pRoot->findChildren<QToolButton*>()) {
        // A button with a default action takes its text from that action, so it is left alone, as
        // is a caption without a mark.
        if (l_pButton->defaultAction() != nullptr || !l_pButton->text().contains(QLatin1Char('&'))) {
            continue;
        }
        QString l_sText = l_pButton->text();
        // A doubled ampersand stands for a printed one, so it is parked as a control character
        // while the single marks are removed: "Cut && &Paste" becomes "Cut && Paste", and "&Fog"
        // becomes "Fog".
        l_sText.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        l_sText.remove(QLatin1Char('&'));
        l_sText.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
        l_pButton->setText(l_sText);
    }
}

}  // namespace frame_cpp

TfrmFrame::TfrmFrame(QWidget* a_pParent) : QMainWindow(a_pParent)
{
    frmFrame = this;
    SetModuleCaption(ModulePath);
}

// Works for a window that was never started too: ShutDown then returns at once and the checks
// below skip what was not made. The globals are cleared only when they still point at this
// window's objects, so a second instance's pointers survive.
TfrmFrame::~TfrmFrame()
{
    ShutDown();
    // The area view is a child window that reaches back into this one: it goes first.
    CloseAreaView();
    // The form's own part of the shutdown: the spelling check goes, then the objects it owns, the
    // undo stack, the preferences and the message queue last.
    if (m_pOptions) {
        SpellCheckShutdown();
        SaveLayoutOptions();
    }
    if (g_pAreaUndo == m_pUndo.get()) {
        g_pAreaUndo = nullptr;
    }
    m_pUndo.reset();
    if (g_pQDTOptions == m_pOptions.get()) {
        g_pQDTOptions = nullptr;
    }
    m_pOptions.reset();
    m_pMessageQueue.reset();
    if (frmFrame == this) {
        frmFrame = nullptr;
    }
}

void TfrmFrame::Trace(const char* a_pStep)
{
    if (m_trace) {
        m_trace(a_pStep);
    }
}

// Returns false when the resources cannot be set up. Whatever was created by then stays owned by
// the window, and ShutDown releases it, since m_pBase already exists at that point.
bool TfrmFrame::StartUp(const TFrameStartup& a_startup)
{
    // Stored first, because each Trace call below goes through it; without a callback Trace does
    // nothing.
    m_trace = a_startup.trace;
    m_arguments = a_startup.arguments;
    CreateForm();

    Trace("MessageQueue");
    m_pMessageQueue = std::make_unique<TMessageQueue>();
    m_pMessageQueue->AddLinesSink(mMessages, TMessageQueue::kNoLimit);
    Trace("Preferences");
    m_pOptions = std::make_unique<TQDTOptions>();
    g_pQDTOptions = m_pOptions.get();
    // A folder given by the caller wins; otherwise the folder of the running executable is used.
    // Both settings files are looked for there.
    const CTavString l_sFolder = a_startup.sProgramFolder.GetLength() > 0 ? a_startup.sProgramFolder : ProgramFolder();
    ClientFolder = l_sFolder.CStr();
    m_sOptionsFile = std::string(l_sFolder.CStr()) + "/qdforge.ini";
    m_sGameIni = std::string(l_sFolder.CStr()) + "/qdv.ini";
    m_pOptions->Load(m_sOptionsFile, m_sGameIni);
    m_pOptions->Save(m_sOptionsFile);
    SetPickerStateFile(m_sOptionsFile);
    // The undo depth comes from the settings, so they must be loaded before the undo stack is
    // made.
    UndoDepth = TCommand<TArea>::ClampDepth(m_pOptions->UndoStackSize);
    Trace("UndoStack");
    m_pUndo = std::make_unique<TCommand<TArea>>(nullptr, UndoDepth);
    g_pAreaUndo = m_pUndo.get();
    Trace("BaseRoot");
    m_pBase = std::make_unique<CTavBase>();
    // SetUpResources reaches the aliases and the resource manager through the globals, so both
    // must be set before it is called.
    g_pTavBase = m_pBase.get();
    Trace("ResourceManager");
    m_pResMan = std::make_unique<CTavResMan>();
    g_pTavResMan = m_pResMan.get();
    Trace("TalkTable");
    m_pTlkTable = std::make_unique<CTlkTable>();

    Trace("Resources");
    TResourceSetup l_setup;
    l_setup.sProgramFolder = l_sFolder;
    l_setup.arguments = a_startup.arguments;
    l_setup.registryKeyExists = a_startup.registryKeyExists;
    if (!SetUpResources(l_setup)) {
        return false;
    }
    TextLanguage = l_setup.nLanguage;
    Trace("Charset");
    SetFontCharsetForLanguage(l_setup.nLanguage);
    Trace("EngineInterface");
    m_pLumarin = std::make_unique<CLumarinInterface>();
    Trace("PatchFiles");
    ApplyTexturePack();
    // Read only now, because SetUpResources may have replaced HD0 with the program folder, and the
    // patch list is looked up under that path.
    const CTavString l_sInstall = g_pTavBase->m_pAliases->GetAliasPath("HD0");
    AddPatchFiles(*m_pResMan, ReadPatchFileNames(qdv::path::ToNative((l_sInstall + "qdvpatch.ini").CStr())));
    Trace("Layout");
    ApplyLayoutOptions();
    Trace("BaseItems");
    m_pBaseItems = std::make_unique<CQDBaseItemArray>();
    m_pBaseItems->Load();
    Trace("TwoDimArrays");
    CreateTwoDimArrays();
    Trace("Sound");
    SetUpSound(a_startup);
    Trace("NoModule");
    Module = nullptr;
    Trace("ClipBoard");
    m_pClipBoard = std::make_unique<TMainClipBoard>();
    Trace("SavedShortcuts");
    // changeEvent blanks these three shortcuts while the window is inactive and puts them back
    // from this copy, so they are taken here while the actions still hold their own keys.
    m_aSavedShortcuts[0] = Action("actCut")->shortcut();
    m_aSavedShortcuts[1] = Action("actCopy")->shortcut();
    m_aSavedShortcuts[2] = Action("actPaste")->shortcut();
    Trace("ApplicationTitle");
    ApplicationTitle = GetTlkString(frame_cpp::kStrRefApplicationTitle);
    QApplication::setApplicationDisplayName(TavToQString(ApplicationTitle));
    Trace("DropFiles");
    setAcceptDrops(true);
    Trace("Hooks");
    // The help hook: F1 asks for the topic of the control with the focus (or of the nearest of its
    // parents that names one; 0 for none).
    if (findChild<QShortcut*>(QStringLiteral("HelpHook")) == nullptr) {
        QShortcut* l_pHelp = new QShortcut(QKeySequence(Qt::Key_F1), this);
        l_pHelp->setObjectName(QStringLiteral("HelpHook"));
        l_pHelp->setContext(Qt::ApplicationShortcut);
        QObject::connect(l_pHelp, &QShortcut::activated, this, [this] {
            int32_t l_nContext = 0;
            // A widget without the property yields 0, so the walk goes on to its parent. If no
            // widget names a topic, 0 is passed on.
            for (const QWidget* l_pAt = QApplication::focusWidget(); l_pAt != nullptr && l_nContext == 0;
                 l_pAt = l_pAt->parentWidget()) {
                l_nContext = l_pAt->property("HelpContext").toInt();
            }
            bool l_bCallHelp = false;
            ApplicationHelp(1, l_nContext, l_bCallHelp);
        });
    }
    Trace("Modified");
    SetModified(false);
    if (QWidget* l_pRecenter = Control("sbRecenter")) {
        l_pRecenter->setEnabled(false);
    }
    ModulePath = CTavString();
    Trace("Localize");
    LocalizeFrame();
    // Sets the caption again, now that the talk table is open and ModulePath has been emptied.
    SetModuleCaption(ModulePath);
    Trace("RecentFiles");
    // The second load refills the list, and the menu follows it.
    m_pOptions->slMRUList.clear();
    m_pOptions->Load(m_sOptionsFile, m_sGameIni);
    slMRUListChange();
    Trace("DisplayChecks");
    DisplayChecks();
    Trace("SpellChecker");
    InitSpellChecker();
    Trace("Frames");
    fraInventory->LocalizeFrame();
    fraPalettes->LocalizeFrame();
    // Follows the three LocalizeFrame calls, so that captions they put on the buttons lose their
    // marks too.
    frame_cpp::DropToolButtonMnemonics(this);
    Trace("NoModuleCommands");
    actCloseExecute();
    Trace("FindDialog");
    FindDialog = dlgFindInstance;
    // Arms resizeEvent, which ignores the startup work until this flag is set. The early return
    // for failed resources comes before this line and so doesn't arm it.
    StartupPending = true;
    StartupRunning = false;
    Trace("Preview");
    m_pPreview = new TfrmPreview(this);
    if (m_pPreview == nullptr) {
        qdv::forms::CPrompter::Current().Error(this, TavToQString(GetTlkString(frame_cpp::kStrRefPreviewFailed)),
                                               TavToQString(GetTlkString(frame_cpp::kStrRefErrorCaption)));
        StartupPending = false;
        return false;
    }
    m_pPreview->hide();
    SetPreviewWindowToHide(m_pPreview);
    Trace("IdleHandler");
    // The idle handler goes in last, once the objects above exist, and ShutDown takes it out
    // before it releases them.
    RestoreIdleHandler();
    return true;
}

// A sound system that does not run is not fatal: the object is dropped, an error is shown, and
// start continues with SoundStarted false and m_pSound null. Later code must therefore check
// before using either m_pSound or what it set.
void TfrmFrame::SetUpSound(const TFrameStartup& a_startup)
{
    CTavString l_sProvider = m_pOptions->Provider3D;
    if (l_sProvider.GetLength() == 0) {
        l_sProvider = frame_cpp::kDefaultProvider;
    }
    // The caller can supply its own sound object here; a null result is handled like a device that
    // failed to start.
    if (a_startup.createSound) {
        m_pSound = a_startup.createSound(m_pOptions->Number2DVoices, m_pOptions->Number3DVoices, l_sProvider);
    } else {
        // The sound layer opens the system's default device; the provider name is kept for the
        // settings only.
        m_pSound = std::make_unique<CTavSound>(m_pOptions->Number2DVoices, m_pOptions->Number3DVoices, l_sProvider);
    }
    SoundStarted = m_pSound != nullptr && m_pSound->m_pInternal != nullptr && m_pSound->m_pInternal->IsRunning();
    if (!SoundStarted) {
        m_pSound.reset();
        qdv::forms::CPrompter::Current().Error(this, TavToQString(GetTlkString(frame_cpp::kStrRefSoundFailed)),
                                               TavToQString(GetTlkString(frame_cpp::kStrRefErrorCaption)));
        return;
    }
    g_pTavSound = m_pSound.get();
    // The values found at the start are saved before the settings overwrite them, because ShutDown
    // writes them back. Moving a setter above its getter would make ShutDown restore the toolset's
    // own value instead.
    m_fInitialBias = m_pSound->GetSpatialBalance();
    m_fInitialVoice = m_pSound->GetVoiceVolume();
    m_fInitialMusic = m_pSound->GetMusicVolume();
    m_fInitialEffects = m_pSound->GetSoundFXVolume();
    m_nInitialSpeaker = m_pSound->GetSpeakerType();
    m_bInitialRoomEffects = m_pSound->GetRoomEffectsEnabled() != 0;
    m_fInitialEffectsLevel = m_pSound->GetEffectsLevel();
    m_pSound->SetSpatialBalance(m_pOptions->Bias2D3D);
    m_pSound->SetVoiceVolume(1.0f);
    m_pSound->SetMusicVolume(1.0f);
    m_pSound->SetSoundFXVolume(1.0f);
    m_pSound->SetSpeakerType(static_cast<int8_t>(m_pOptions->SpeakerType));
    m_pSound->SetRoomEffectsEnabled(m_pOptions->EnvironmentEffects);
    m_pSound->SetEffectsLevel(m_pOptions->EnvironmentEffectsLevel);
}

void TfrmFrame::DisplayChecks()
{
    const QScreen* l_pScreen = QGuiApplication::primaryScreen();
    // A true-colour desktop stores each pixel in 32 bits but reports the 24 bits of colour it
    // holds: only fewer than that warrant the warning.
    const int l_nDepth = l_pScreen != nullptr ? l_pScreen->depth() : 32;
    if (l_nDepth < 24 && m_pOptions->WarnColorDepth != 0) {
        // Passed to the dialog, whose answer is then stored in the options: once it comes back
        // false, the field becomes 0 and this check is skipped from then on.
        bool l_bWarnAgain = true;
        ShowWarningDialogHidingPreview(GetTlkString(frame_cpp::kStrRefColourDepth),
                                       GetTlkString(frame_cpp::kStrRefWarningCaption), l_bWarnAgain, false);
        m_pOptions->WarnColorDepth = l_bWarnAgain ? 1 : 0;
    }
    if (m_pTlkTable->GetLanguage() == 128 && m_pOptions->WarnCharacterSet != 0) {
        bool l_bWarnAgain = true;
        ShowWarningDialogHidingPreview(GetTlkString(frame_cpp::kStrRefCharacterSet),
                                       GetTlkString(frame_cpp::kStrRefWarningCaption), l_bWarnAgain, false);
        m_pOptions->WarnCharacterSet = l_bWarnAgain ? 1 : 0;
    }
}

// Hands StartSpellChecker two callbacks, of which at most one runs: the first starts the checker
// when the preference is on, the second looks for a dictionary when it is off.
void TfrmFrame::InitSpellChecker()
{
    const int32_t l_nLanguage = TextLanguage;
    StartSpellChecker(
        *m_pOptions, l_nLanguage,
        [](int32_t a_nMode, bool a_bFlag, int32_t a_nSubLanguage) {
            return SpellCheckInitialize(CTavString(), a_nMode, a_bFlag, a_nSubLanguage);
        },
        [l_nLanguage] {
            std::string l_sAff;
            std::string l_sDic;
            return qdv::spell::FindDictionary(qdv::spell::kInstalledDictionaryFolder, SpellDictionaryName(l_nLanguage),
                                              l_sAff, l_sDic);
        });
}

// Can be called before the destructor, which calls it again: the flag makes the second call return
// at once. The flag is set before any work, so a nested call made during the closing steps does
// nothing either.
void TfrmFrame::ShutDown()
{
    if (m_bShutDown || !m_pBase) {
        return;
    }
    m_bShutDown = true;
    // Goes first, so that idle work cannot run between the steps below and meet objects that are
    // already gone.
    RemoveIdleHandler();
    Trace("~Preview");
    SetPreviewWindowToHide(nullptr);
    delete m_pPreview.data();
    Trace("~Module");
    // The preview and the module are closed while the base, the resource manager and the talk
    // table still exist. Moving this below their release would leave the closing code without
    // them.
    actCloseExecute();
    Trace("~PickerState");
    if (!m_sOptionsFile.empty()) {
        SavePickerState(m_sOptionsFile);
    }
    Trace("~BaseItems");
    m_pBaseItems.reset();
    Trace("~ClipBoard");
    if (m_pClipBoard) {
        m_pClipBoard->Clear();
        m_pClipBoard.reset();
    }
    Trace("~TwoDimArrays");
    DestroyTwoDimArrays();
    Trace("~StartLocation");
    Trace("~BaseRoot");
    // The global is emptied before the object is destroyed, so code reached from the destructor
    // sees null instead of a half-destroyed object. The resource manager and the sound follow the
    // same pattern.
    if (g_pTavBase == m_pBase.get()) {
        g_pTavBase = nullptr;
    }
    m_pBase.reset();
    Trace("~ResourceManager");
    if (g_pTavResMan == m_pResMan.get()) {
        g_pTavResMan = nullptr;
    }
    m_pResMan.reset();
    Trace("~EngineInterface");
    m_pLumarin.reset();
    Trace("~TalkTable");
    m_pTlkTable.reset();
    if (m_pSound) {
        if (SoundStarted) {
            Trace("SoundBias");
            // The levels saved by SetUpSound are written back while the sound object is still
            // alive.
            m_pSound->SetSpatialBalance(m_fInitialBias);
            Trace("SoundVoice");
            m_pSound->SetVoiceVolume(m_fInitialVoice);
            Trace("SoundMusic");
            m_pSound->SetMusicVolume(m_fInitialMusic);
            Trace("SoundEffects");
            m_pSound->SetSoundFXVolume(m_fInitialEffects);
            Trace("SoundSpeaker");
            m_pSound->SetSpeakerType(static_cast<int8_t>(m_nInitialSpeaker));
            Trace("SoundRoomEffects");
            m_pSound->SetRoomEffectsEnabled(m_bInitialRoomEffects ? 1 : 0);
            Trace("SoundEffectsLevel");
            m_pSound->SetEffectsLevel(m_fInitialEffectsLevel);
        }
        Trace("~Sound");
        if (g_pTavSound == m_pSound.get()) {
            g_pTavSound = nullptr;
        }
        m_pSound.reset();
    }
}

// Runs once, from the timer that resizeEvent sets. If the work folder check fails, a module named
// on the command line is not opened.
void TfrmFrame::FirstShow()
{
    // A module left in the work folder by an earlier run is dealt with before any other opens.
    const bool l_bWorkFolderFree = CheckWorkFolder();
    if (l_bWorkFolderFree && !m_arguments.empty() && Module == nullptr) {
        CTavString l_sName;
        for (const std::string& l_sArgument : m_arguments) {
            const std::string l_sLower = frame_cpp::LowerAscii(l_sArgument);
            if (l_sLower != "/noxp1" && l_sLower != "/noxp2") {
                // The last argument that isn't a switch wins, in its original letter case, which
                // matters on a case-sensitive file system: "/NoXP1 a.mod b.mod" opens b.mod.
                l_sName = l_sArgument.c_str();
            }
        }
        if (l_sName.GetLength() > 0) {
            OpenModule(l_sName);
        }
    }
    // Any argument suppresses the welcome dialog, even a lone "/noxp1" that opens nothing.
    if (m_pOptions && m_pOptions->ShowWelcome != 0 && Module == nullptr && m_arguments.empty()) {
        Trace("Welcome");
        TdlgWelcome l_welcome(this);
        l_welcome.SetShowAtStartup(true);
        const int l_nResult = WelcomeRunner ? WelcomeRunner(l_welcome) : qdv::forms::RunModal(&l_welcome);
        // The show-at-startup choice is stored only when the dialog is accepted; cancelling leaves
        // the preference as it was.
        if (l_nResult == QDialog::Accepted) {
            m_pOptions->ShowWelcome = l_welcome.GetShowAtStartup() ? 1 : 0;
            if (l_welcome.GetChoice() == TdlgWelcome::kCreateNew) {
                // The work folder is checked again before each choice is carried out, because the
                // result of the first check did not decide whether this dialog appeared.
                if (CheckWorkFolder()) {
                    Action("actNew")->trigger();
                }
            } else if (l_welcome.GetChoice() == TdlgWelcome::kOpenExisting && CheckWorkFolder()) {
                if (l_welcome.GetModuleFile().GetLength() > 0) {
                    OpenModule(l_welcome.GetModuleFile());
                } else {
                    Action("actOpen")->trigger();
                }
            }
        }
    }
}

// Only command 1 shows a topic; other commands are accepted without effect. The help window is
// made on first use and then reused. The flag comes back false, and the result is true in each
// case.
bool TfrmFrame::ApplicationHelp(uint16_t a_nCommand, int32_t a_nData, bool& r_bCallHelp)
{
    r_bCallHelp = false;
    if (a_nCommand == 1) {
        if (frmHelp == nullptr) {
            frmHelp = new TfrmHelp(this);
        }
        frmHelp->ShowTopic(a_nData);
        if (!frmHelp->isVisible()) {
            frmHelp->show();
        }
    }
    return true;
}

void TfrmFrame::changeEvent(QEvent* a_pEvent)
{
    QMainWindow::changeEvent(a_pEvent);
    // The clipboard object also marks a started window: before StartUp makes it there are no saved
    // shortcuts to apply, and after ShutDown drops it the actions are left alone.
    if (a_pEvent->type() != QEvent::ActivationChange || !m_pClipBoard) {
        return;
    }
    // Cut, Copy and Paste belong to whichever window is active.
    const bool l_bActive = isActiveWindow();
    const char* const l_aNames[] = {"actCut", "actCopy", "actPaste"};
    for (int l_n = 0; l_n < 3; ++l_n) {
        Action(l_aNames[l_n])->setShortcut(l_bActive ? m_aSavedShortcuts[l_n] : QKeySequence());
    }
}

void TfrmFrame::resizeEvent(QResizeEvent* a_pEvent)
{
    QMainWindow::resizeEvent(a_pEvent);
    sbFrameResize();
    if (StartupPending && !StartupRunning) {
        // The first resize comes while the window is being shown: the work (which may show the
        // welcome dialog over it) runs once the window is up.
        StartupRunning = true;
        QTimer::singleShot(0, this, [this] {
            FirstShow();
            StartupPending = false;
            StartupRunning = false;
        });
    }
}

bool TfrmFrame::event(QEvent* a_pEvent)
{
    // The hint hook: the long part of the hint under the mouse goes to the status bar's first panel.
    if ((a_pEvent->type() == QEvent::KeyPress || a_pEvent->type() == QEvent::KeyRelease) &&
        ForwardKeyToAreaView(static_cast<QKeyEvent*>(a_pEvent))) {
        return true;
    }
    if (a_pEvent->type() == QEvent::StatusTip && sbFrame != nullptr) {
        if (QLabel* l_pPanel = sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel0"))) {
            l_pPanel->setText(static_cast<QStatusTipEvent*>(a_pEvent)->tip());
        }
        // Ending the event here keeps QMainWindow from also showing the hint as a temporary status
        // bar message.
        return true;
    }
    return QMainWindow::event(a_pEvent);
}

void TfrmFrame::closeEvent(QCloseEvent* a_pEvent)
{
    // The close query: the module closes first, asking to save it; Cancel keeps the window.
    if (m_bFormCreated && m_pOptions) {
        actCloseExecute();
        if (!CloseAccepted) {
            a_pEvent->ignore();
            return;
        }
    }
    a_pEvent->accept();
}

void TfrmFrame::dragEnterEvent(QDragEnterEvent* a_pEvent)
{
    // Accepts whatever carries URLs; dropEvent then decides whether the first one is a local file.
    if (a_pEvent->mimeData()->hasUrls()) {
        a_pEvent->acceptProposedAction();
        return;
    }
    QMainWindow::dragEnterEvent(a_pEvent);
}

void TfrmFrame::dropEvent(QDropEvent* a_pEvent)
{
    // Only the first file, and only ever as a module to open.
    const QList<QUrl> l_urls = a_pEvent->mimeData()->urls();
    if (l_urls.isEmpty() || !l_urls.front().isLocalFile()) {
        QMainWindow::dropEvent(a_pEvent);
        return;
    }
    // The path whole, however long: Qt hands it complete.
    const std::string l_sPath = l_urls.front().toLocalFile().toStdString();
    a_pEvent->acceptProposedAction();
    OpenModule(CTavString(l_sPath.c_str()));
}

// The star is added once, however often the module is marked as changed. Clearing it rebuilds the
// whole caption from ModulePath, so that path must be current before this is called with false.
void TfrmFrame::SetModified(bool a_bModified)
{
    m_bModified = a_bModified;
    if (QAction* l_pSave = Action("actSave")) {
        l_pSave->setEnabled(a_bModified);
    }
    const QString l_sCaption = windowTitle();
    if (a_bModified) {
        if (!l_sCaption.endsWith(QLatin1Char('*'))) {
            setWindowTitle(l_sCaption + QLatin1Char('*'));
        }
    } else if (!l_sCaption.isEmpty() && l_sCaption.endsWith(QLatin1Char('*'))) {
        SetModuleCaption(ModulePath);
    }
}

CResRef TfrmFrame::GetStartAreaResRef() const
{
    return Module != nullptr && Module->Info ? Module->Info->EntryArea : CResRef();
}

// Updates the module's entry data and the marker in the area view separately, since either can be
// missing, then marks the module as modified.
void TfrmFrame::SetStartLocation(const CResRef& a_cArea, const Quaternion& a_qOrientation, const Vector& a_vPosition)
{
    if (Module != nullptr && Module->Info) {
        TIFO& r_info = *Module->Info;
        r_info.EntryArea = a_cArea;
        r_info.EntryX = a_vPosition.x;
        r_info.EntryY = a_vPosition.y;
        r_info.EntryZ = a_vPosition.z;
        // The facing: the sine and cosine of the negated heading, as the game and the area view read
        // it back (the heading of 0 faces +y).
        const float l_fAngle = -QuaternionHeadingDegrees(a_qOrientation) * 0.017453292f;
        r_info.EntryDirX = std::sin(l_fAngle);
        r_info.EntryDirY = std::cos(l_fAngle);
    }
    if (StartPosition != nullptr) {
        StartPosition->SetPosition(a_vPosition.x, a_vPosition.y, a_vPosition.z);
        StartPosition->SetOrientation(a_qOrientation.w, a_qOrientation.x, a_qOrientation.y, a_qOrientation.z);
    }
    SetModified(true);
}

// The old instance is destroyed first, as assigning over it would build the new one while the old
// still existed. The window owns the result; the returned pointer lasts until the next call here
// or to DestroyStartPosition.
TQDStartPositionInstance* TfrmFrame::MakeStartPosition(Scene* a_pScene, const Quaternion& a_qOrientation,
                                                       const Vector& a_vPosition)
{
    DestroyStartPosition();
    m_pStartPosition = std::make_unique<TQDStartPositionInstance>(a_pScene, a_qOrientation, a_vPosition);
    StartPosition = m_pStartPosition.get();
    return StartPosition;
}

void TfrmFrame::DestroyStartPosition()
{
    // Emptied before the object goes, so nothing can reach it through the public pointer during
    // its destruction.
    StartPosition = nullptr;
    m_pStartPosition.reset();
}

void TfrmFrame::SetModuleCaption(const CTavString& a_sModulePath)
{
    QString l_sCaption = TavToQString(GetTlkString(frame_cpp::kStrRefApplicationTitle));
    if (a_sModulePath.GetLength() > 0) {
        QString l_sPath = TavToQString(a_sModulePath);
        // Takes the later of the two separators, so mixed paths work: "C:\mods/town.mod" shows
        // "town.mod". With neither present both searches give -1, and the text from position 0,
        // the whole name, is used.
        const qsizetype l_nSlash =
            std::max(l_sPath.lastIndexOf(QLatin1Char('\\')), l_sPath.lastIndexOf(QLatin1Char('/')));
        l_sCaption += QStringLiteral(" - ") + l_sPath.mid(l_nSlash + 1);
    }
    setWindowTitle(l_sCaption);
}

void TfrmFrame::UpdateFromModuleScriptEditor(bool a_bModified)
{
    SetModified(a_bModified);
}

TfrmPreview* TfrmFrame::Preview() const
{
    return m_pPreview;
}

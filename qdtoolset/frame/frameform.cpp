// The designed window of the module editor: what its form description lays out.
#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/factioneditor.h"
#include "qdtoolset/dlgabout.h"
#include "qdtoolset/scriptwizard.h"
#include "qdtoolset/dlgoptions.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/moduleexport.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/plotwizard.h"
#include "qdtoolset/tlkstrings.h"

using qdv::forms::LocalizeRow;
using qdv::forms::SetTag;

// clang-format off
const LocalizeRow TfrmFrame::kCaptions[] = {
    {0, 0, 0},              {7791, -1, -1},         {-1, -1, -1},           {67294, -1, -1},        {67295, -1, -1},
    {67296, -1, -1},        {67297, -1, -1},        {7901, -1, -1},         {67300, 8267, 8267},    {67302, 67303, 67303},
    {67307, 67062, 67062},  {5185, 5185, -1},       {10434, 10434, -1},     {67308, 67308, -1},     {7809, -1, -1},
    {67310, -1, -1},        {0, -1, -1},            {7838, -1, -1},         {7114, -1, -1},         {7837, -1, -1},
    {7961, -1, -1},         {0, -1, -1},            {7958, -1, -1},         {7844, -1, -1},         {62475, -1, -1},
    {61625, -1, -1},        {61624, -1, -1},        {61626, -1, -1},        {7780, -1, -1},         {53160, 67302, 67302},
    {7765, -1, -1},         {61942, -1, -1},        {61943, -1, -1},        {61949, -1, -1},        {61944, -1, -1},
    {63411, -1, -1},        {61945, -1, -1},        {61946, -1, -1},        {61947, -1, -1},        {61948, -1, -1},
    {0, -1, -1},            {0, -1, -1},            {67605, -1, -1},        {0, -1, -1},            {67294, -1, -1},
    {67295, -1, -1},        {67296, -1, -1},        {67297, -1, -1},        {7901, -1, -1},         {67315, -1, -1},
    {67316, -1, -1},        {67322, -1, -1},        {61637, -1, -1},        {67318, -1, -1},        {67319, -1, -1},
    {10475, -1, -1},        {67323, -1, -1},        {67324, 67324, 67324},  {53180, -1, -1},        {67326, 67326, 67326},
    {67327, 67327, 67327},  {-1, -1, -1},           {67340, 7884, 7884},    {67344, 7885, 7885},    {67345, 7886, 7886},
    {67294, -1, -1},        {7839, -1, -1},         {67336, -1, -1},        {67338, -1, -1},        {67332, -1, -1},
    {67333, -1, -1},        {67309, -1, -1},        {0, -1, -1},            {67346, -1, -1},        {67313, -1, -1},
    {67348, -1, -1},        {61623, 61623, 61623},  {67349, 67349, 67349},  {7359, -1, -1},         {7264, -1, -1},
    {7299, -1, -1},         {0, -1, -1},            {67351, -1, -1},        {67296, -1, -1},        {67352, -1, -1},
    {67353, -1, -1},        {67297, -1, -1},        {67365, -1, -1},        {67366, -1, -1},        {67367, 67367, 67367},
    {67369, 67369, 67369},  {67370, 67370, 67370},  {67371, -1, -1},        {67372, -1, -1},        {67373, -1, -1},
    {67374, -1, -1},        {67377, 67377, -1},     {67384, 67384, 67384},  {67386, 67386, 67386},  {67354, 67354, 67354},
    {67355, 67355, 67355},  {67356, 67356, 67356},  {67357, 67357, 67357},  {67358, 67358, 67358},  {67360, 67360, 67360},
    {67359, 67359, 67359},  {67361, 67361, 67361},  {67362, 67362, 67362},  {67363, 67363, 67363},  {2420, -1, -1},
    {110665, -1, -1},
};
// clang-format on
const int TfrmFrame::kCaptionRows = static_cast<int>(std::size(TfrmFrame::kCaptions));

namespace frameform_cpp {

// The designed hint "short|long" as tool tip and status tip.
void SetDesignedHint(QObject* a_pObject, const char* a_pHint)
{
    // A null hint leaves the object untouched, so callers can pass one for controls without a
    // designed text. A non-null hint needs a non-null object, because the last step stores the
    // property on it directly.
    if (a_pHint == nullptr) {
        return;
    }
    const QString l_sHint = QString::fromUtf8(a_pHint);
    // "New|Create a new module." has its bar at 3, so left(3) gives the tool tip "New" and mid(4)
    // the status tip "Create a new module.". A hint without a bar, such as "Undo", serves whole as
    // both tips.
    const qsizetype l_nBar = l_sHint.indexOf(QLatin1Char('|'));
    const QString l_sShort = l_nBar < 0 ? l_sHint : l_sHint.left(l_nBar);
    const QString l_sLong = l_nBar < 0 ? l_sHint : l_sHint.mid(l_nBar + 1);
    // QAction is no QWidget although both have the same two setters, so each kind needs its own
    // cast. An object of neither kind gets just the "Hint" property below.
    if (QAction* l_pAction = qobject_cast<QAction*>(a_pObject)) {
        l_pAction->setToolTip(l_sShort);
        l_pAction->setStatusTip(l_sLong);
    } else if (QWidget* l_pWidget = qobject_cast<QWidget*>(a_pObject)) {
        l_pWidget->setToolTip(l_sShort);
        l_pWidget->setStatusTip(l_sLong);
    }
    // The undivided hint stays on the object, since the bar and the split between short and long
    // text can't be recovered from the two tips once they are set.
    a_pObject->setProperty("Hint", l_sHint);
}

// A menu item standing for an action: it shows the action's texts and states and runs it. The
// shortcut belongs to the action alone (the item only shows it), so that a hidden item leaves the
// action's key working.
void MirrorAction(QAction* a_pItem, QAction* a_pAction)
{
    // Whatever is copied here gets overwritten on the item at the action's next change. To enable,
    // check or rename a mirrored item for good, change the action. Visibility is left out on
    // purpose of the copy: an item can be hidden by itself, as miModuleWizard is, while its action
    // stays in use.
    auto l_sync = [a_pItem, a_pAction] {
        a_pItem->setText(a_pAction->text());
        a_pItem->setToolTip(a_pAction->toolTip());
        a_pItem->setStatusTip(a_pAction->statusTip());
        a_pItem->setEnabled(a_pAction->isEnabled());
        a_pItem->setCheckable(a_pAction->isCheckable());
        a_pItem->setChecked(a_pAction->isChecked());
        a_pItem->setShortcut(a_pAction->shortcut());
        a_pItem->setIcon(a_pAction->icon());
    };
    // The first copy is made by hand, because the signal connected below reports later changes and
    // not the state the action already has.
    l_sync();
    // With the same key on two actions of one window Qt would find the shortcut ambiguous and
    // trigger neither. Narrowing the item to its own widget leaves the key to the action, which
    // AddAction has put on the window.
    a_pItem->setShortcutContext(Qt::WidgetShortcut);
    a_pItem->setProperty("Action", a_pAction->objectName());
    // The item is the receiver, so Qt drops this connection when the item is destroyed and the
    // captured pointer is not used after that. The setters in the copy raise the item's own
    // changed signal, not the action's, so the copy does not call itself.
    QObject::connect(a_pAction, &QAction::changed, a_pItem, l_sync);
    // Handlers belong on the action: a click on the item arrives there through trigger(), just as
    // the key and a tool button do. trigger() does nothing on a disabled action. The copy above
    // can't set this off, as setChecked() does not emit triggered.
    QObject::connect(a_pItem, &QAction::triggered, a_pAction, [a_pAction] { a_pAction->trigger(); });
}

// One row of the action table. pName becomes both the object name and the key for Action(), so two
// rows with the same name would leave the first one unreachable by name. An empty pCaption makes
// an action without text; actFindStart, for example, is reached through a tool button that has its
// own text.
struct ActionDesign {
    const char* pName;
    int nTag;
    const char* pCaption;
};

// clang-format off
const ActionDesign kActions[] = {
    {"actClose", 8, "Close"}, {"actNew", 9, "New"}, {"actOpen", 10, "Open"}, {"actSave", 11, "Save"},
    {"actSaveAs", 12, "Save As..."}, {"actFindStart", 13, ""}, {"actAbout", 14, "&About"},
    {"actOptions", 15, "&Options"}, {"actTemplateDelete", 16, "&Delete"},
    {"actEditorConversation", 17, "Conversation Editor"}, {"actEditorFaction", 18, "Faction Editor"},
    {"actEditorScript", 19, "Script Editor"}, {"actVerifyModule", 20, "Build &Module"},
    {"actAreaImport", 21, "Import Area..."}, {"actFileExport", 22, "&Export..."}, {"actFileImport", 23, "&Import..."},
    {"actJournalEdit", 24, "Journal Editor"}, {"actCopy", 25, "Copy"}, {"actCut", 26, "Cut"}, {"actPaste", 27, "Paste"},
    {"actWizardArea", 28, "Area Wizard"}, {"actWizardModule", 29, "Module Wizard"},
    {"actWizardCreature", 30, "Creature Wizard"}, {"actWizardDoor", 31, "Door Wizard"},
    {"actWizardEncounter", 32, "Encounter Wizard"}, {"actWizardItem", 33, "Item Wizard"},
    {"actWizardPlaceable", 34, "Placeable Wizard"}, {"actWizardScript", 35, "Script Wizard"},
    {"actWizardSound", 36, "Sound Wizard"}, {"actWizardStore", 37, "Merchant Wizard"},
    {"actWizardTrigger", 38, "Trigger Wizard"}, {"actWizardWaypoint", 39, "Waypoint Wizard"},
    {"actCloseSilent", 40, "Close"}, {"actSaveToSavegame", 41, ""}, {"actShowAreaStats", 42, "Area Statistics"},
    {"actShowToolbarFile", 44, "File"}, {"actShowToolbarDisplay", 45, "Display"},
    {"actShowToolbarSelectMode", 46, "Select Mode"}, {"actShowToolbarFilters", 47, "Filters"},
    {"actShowToolbarPreview", 48, "Preview"}, {"actShowPaneModuleContents", 49, "Module Contents"},
    {"actShowPaneMessageLog", 50, "Message Log"}, {"actShowPaneVisualCameraControls", 51, "Visual Camera Controls"},
    {"actShowPanePalette", 52, "Palette"}, {"actShowPaneToolbar", 53, "Toolbar"},
    {"actViewFullScreen", 54, "Full Screen"}, {"actAreaResize", 55, "Resize Area"},
    {"actVerifyArea", 56, "Verify &Area"}, {"actShowPreviewWindow", 57, "Object Preview"},
    {"actAreaRotate", 58, "Rotate Area"}, {"actSelectTerrain", 59, "Select Terrain"},
    {"actSelectObjects", 60, "Select Objects"}, {"actSelectToggle", 61, ""},
    {"actPreviewAmbientSound", 62, "Play Ambient Sound"}, {"actPreviewAmbientMusic", 63, "Play Ambient Music"},
    {"actPreviewPlacedSounds", 64, "Play Placed Sounds"}, {"actWizardPlot", 109, "Plot Wizard"},
};
// clang-format on

constexpr const char* kTerrainHint = "Select Terrain (Hit F10 to toggle between Terrain and Object selection mode)";
// Like the terrain hint this has no bar, so the full sentence is both tool tip and status tip. It
// is used twice, for the action and for the mode button on the tool bar.
constexpr const char* kObjectHint = "Select Objects (Hit F10 to toggle between Terrain and Object selection mode)";

// The letter a caption marks for Alt (lower case), or none.
QChar MarkedLetter(const QString& a_sText)
{
    // Stopping one short of the end keeps a_sText[i + 1] in range and ignores a trailing
    // ampersand, which marks nothing. An empty text skips the loop. "Wi&zards" has the sign at 2
    // and gives "z".
    for (int i = 0; i + 1 < a_sText.size(); ++i) {
        if (a_sText[i] == QLatin1Char('&')) {
            // A doubled ampersand is how Qt writes a literal one, so both signs are stepped over
            // and the search goes on behind them.
            if (a_sText[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            // Lower case makes letters comparable by plain equality: "&File" and "&file" both
            // claim "f".
            return a_sText[i + 1].toLower();
        }
    }
    // A null QChar means that no letter is marked; MarkMenuLetters tests for it with isNull().
    return QChar();
}

// Every top menu opens on Alt and a letter of its caption. A translated caption that marks none
// gets the letter its designed caption marks when it holds that letter, else its first letter no
// other menu takes.
void MarkMenuLetters(QMenuBar& r_bar)
{
    // Letters already in use, in lower case. The first loop gathers the marks of the entire bar
    // before the second one gives out any, so that an early menu can't take a letter which a later
    // caption marks itself. Hidden menus such as miMainWindow are in the list too and hold their
    // letter.
    QString l_sTaken;
    const QList<QAction*> l_menus = r_bar.actions();
    for (QAction* l_pMenu : l_menus) {
        const QChar l_cLetter = MarkedLetter(l_pMenu->text());
        if (!l_cLetter.isNull()) {
            l_sTaken += l_cLetter;
        }
    }
    for (QAction* l_pMenu : l_menus) {
        QString l_sText = l_pMenu->text();
        // A caption that has its mark keeps it, so running this again over finished captions
        // changes nothing. Without text there is no letter to choose.
        if (l_sText.isEmpty() || !MarkedLetter(l_sText).isNull()) {
            continue;
        }
        // The designed caption is read from the property AddSubMenu stored, because the menu's
        // text may have been translated by now.
        const QChar l_cDesigned = MarkedLetter(l_pMenu->property("DesignCaption").toString());
        // The designed letter is preferred when it is still free and occurs in the caption. For
        // designed "&File", the caption "Fichier" gives position 0, while "Datei" holds no "f" and
        // gives -1, which starts the search below.
        int l_nAt = l_cDesigned.isNull() || l_sTaken.contains(l_cDesigned) ? -1 : l_sText.indexOf(l_cDesigned, 0, Qt::CaseInsensitive);
        // This runs just when no position was found above. "Datei" gets "D" if "d" is free,
        // otherwise the "a" at 1. Digits, blanks and signs are passed over by isLetter().
        for (int i = 0; l_nAt < 0 && i < l_sText.size(); ++i) {
            if (l_sText[i].isLetter() && !l_sTaken.contains(l_sText[i].toLower())) {
                l_nAt = i;
            }
        }
        // When the caption's letters are all taken it stays unmarked; a letter shared with another
        // menu would make Alt ambiguous.
        if (l_nAt < 0) {
            continue;
        }
        // The letter is recorded at once, so that the menus still to come in this loop avoid it.
        l_sTaken += l_sText[l_nAt].toLower();
        l_sText.replace(QStringLiteral("&"), QStringLiteral("&&"));
        int l_nShift = 0;
        for (int i = 0; i < l_nAt; ++i) {
            if (l_pMenu->text()[i] == QLatin1Char('&')) {
                ++l_nShift;
            }
        }
        l_sText.insert(l_nAt + l_nShift, QLatin1Char('&'));
        l_pMenu->setText(l_sText);
        if (QMenu* l_pSub = l_pMenu->menu()) {
            l_pSub->setTitle(l_sText);
        }
    }
}

}  // namespace frameform_cpp

QAction* TfrmFrame::Action(const char* a_pName) const
{
    // The map holds window actions, menu items and the actions of submenus under one set of names,
    // so a name must be unique across the three kinds. An unknown name gives null. Most callers in
    // the form's construction use the result unchecked, which makes a misspelt name there a null
    // access at start-up.
    const auto l_it = m_actions.find(a_pName);
    return l_it != m_actions.end() ? l_it->second : nullptr;
}

QWidget* TfrmFrame::Control(const char* a_pName) const
{
    // Bands and tool buttons are entered by AddBand and AddButton, a few panes by CreatePanes. An
    // unknown name gives null, and the caller must cast the result if it needs more than a
    // QWidget.
    const auto l_it = m_controls.find(a_pName);
    return l_it != m_controls.end() ? l_it->second : nullptr;
}

QAction* TfrmFrame::AddAction(const char* a_pName, int a_nTag, const char* a_pCaption, const char* a_pHint)
{
    // The window is the parent and so deletes the action.
    QAction* l_pAction = new QAction(QString::fromUtf8(a_pCaption), this);
    l_pAction->setObjectName(QString::fromUtf8(a_pName));
    SetTag(l_pAction, a_nTag);
    frameform_cpp::SetDesignedHint(l_pAction, a_pHint);
    // Every action is the window's, so that its shortcut works with or without a menu item.
    addAction(l_pAction);
    // Registering by name is what lets menus, tool bars and shortcuts find the action later. A
    // second call with the same name would replace the entry, while the first action would live on
    // as a child of the window.
    m_actions[a_pName] = l_pAction;
    return l_pAction;
}

QAction* TfrmFrame::AddMenuItem(QMenu* a_pMenu, const char* a_pName, int a_nTag, const char* a_pCaption)
{
    // The menu creates and owns the item. It is not added to the window here, so callers that give
    // an item its own key, as for miUndo or miRefresh, also call addAction() on the window.
    QAction* l_pItem = a_pMenu->addAction(QString::fromUtf8(a_pCaption));
    l_pItem->setObjectName(QString::fromUtf8(a_pName));
    SetTag(l_pItem, a_nTag);
    m_actions[a_pName] = l_pItem;
    return l_pItem;
}

QAction* TfrmFrame::AddMenuItem(QMenu* a_pMenu, const char* a_pName, const char* a_pAction)
{
    // The action must exist already, since MirrorAction reads it without a check; CreateForm
    // therefore runs CreateActions before CreateMenus. The item takes over the action's tag, and
    // its caption is left empty because the first copy fills it in.
    QAction* l_pAction = Action(a_pAction);
    QAction* l_pItem = AddMenuItem(a_pMenu, a_pName, qdv::forms::GetTag(l_pAction), "");
    frameform_cpp::MirrorAction(l_pItem, l_pAction);
    return l_pItem;
}

QMenu* TfrmFrame::AddSubMenu(QMenu* a_pParent, const char* a_pName, int a_nTag, const char* a_pCaption)
{
    // A null parent puts the menu on the menu bar, which makes it one of those MarkMenuLetters
    // treats; a nested one is not touched there.
    QMenu* l_pMenu = a_pParent != nullptr ? a_pParent->addMenu(QString::fromUtf8(a_pCaption))
                                          : menuBar()->addMenu(QString::fromUtf8(a_pCaption));
    l_pMenu->setObjectName(QString::fromUtf8(a_pName));
    l_pMenu->menuAction()->setObjectName(QString::fromUtf8(a_pName));
    // Kept apart from the visible text, which translation may replace. MarkMenuLetters reads it to
    // find the letter the design marked.
    l_pMenu->menuAction()->setProperty("DesignCaption", QString::fromUtf8(a_pCaption));
    SetTag(l_pMenu->menuAction(), a_nTag);
    // The registered object is the menu's action, so Action("miView") can enable or hide the whole
    // menu but does not return the QMenu itself.
    m_actions[a_pName] = l_pMenu->menuAction();
    return l_pMenu;
}

void TfrmFrame::AddMenuSeparator(QMenu* a_pMenu, int a_nTag)
{
    SetTag(a_pMenu->addSeparator(), a_nTag);
}

QToolBar* TfrmFrame::AddBand(const char* a_pName, const char* a_pToolbar, const char* a_pCaption, int a_nTag)
{
    // The band is a tool bar that floats into its own window and docks back; its title is the
    // floating window's caption.
    QToolBar* l_pBand = new QToolBar(QString::fromUtf8(a_pCaption), this);
    // The object name and the "Toolbar" property carry two different names, for instance
    // "pModuleFile" and "tbModuleFile". Control() finds the band by the first.
    l_pBand->setObjectName(QString::fromUtf8(a_pName));
    l_pBand->setProperty("LocalizeTitle", true);
    l_pBand->setProperty("Toolbar", QString::fromUtf8(a_pToolbar));
    l_pBand->setFloatable(true);
    l_pBand->setMovable(true);
    l_pBand->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // This keeps a right click from going on to the main window, which would answer with Qt's own
    // list of tool bars. CreateToolbars later replaces the policy to show pmToolbars instead.
    l_pBand->setContextMenuPolicy(Qt::PreventContextMenu);
    SetTag(l_pBand, a_nTag);
    addToolBar(Qt::TopToolBarArea, l_pBand);
    m_controls[a_pName] = l_pBand;
    return l_pBand;
}

QToolButton* TfrmFrame::AddButton(QToolBar* a_pBar, const char* a_pName, int a_nTag, const char* a_pHint, bool a_bCheck)
{
    QToolButton* l_pButton = new QToolButton(a_pBar);
    l_pButton->setObjectName(QString::fromUtf8(a_pName));
    l_pButton->setAutoRaise(true);
    l_pButton->setCheckable(a_bCheck);
    // The button shows its hint as text, or its name when the hint is null. For buttons from
    // AddActionButton this is temporary, as the default action replaces it.
    l_pButton->setText(QString::fromUtf8(a_pHint != nullptr ? a_pHint : a_pName));
    frameform_cpp::SetDesignedHint(l_pButton, a_pHint);
    SetTag(l_pButton, a_nTag);
    // addWidget() hands the button to the bar, which owns it from here on; the map keeps a plain
    // pointer.
    a_pBar->addWidget(l_pButton);
    m_controls[a_pName] = l_pButton;
    return l_pButton;
}

QToolButton* TfrmFrame::AddActionButton(QToolBar* a_pBar, const char* a_pName, const char* a_pAction)
{
    QAction* l_pAction = Action(a_pAction);
    QToolButton* l_pButton = AddButton(a_pBar, a_pName, qdv::forms::GetTag(l_pAction), nullptr, false);
    // From here the button takes text, tips, icon, checkable, checked and enabled state from the
    // action and triggers it on a click. That is why AddButton was called without a hint and
    // without the check flag. The action has to exist, so CreateActions must have run.
    l_pButton->setDefaultAction(l_pAction);
    return l_pButton;
}

void TfrmFrame::CreateActions()
{
    for (const frameform_cpp::ActionDesign& l_design : frameform_cpp::kActions) {
        AddAction(l_design.pName, l_design.nTag, l_design.pCaption);
    }
    // The table has no hints, so these are added to the finished actions. This has to come before
    // CreateMenus if the first copy of a menu item is to have them already. Actions not listed
    // show the tip Qt derives from their text.
    const std::pair<const char*, const char*> l_hints[] = {
        {"actClose", "Close|Close the current module."},
        {"actNew", "New|Create a new module."},
        {"actOpen", "Open|Open an existing module."},
        {"actSave", "Save|Save the current module."},
        {"actSaveAs", "Save As|Save the current module under a new name."},
        {"actShowPreviewWindow", "Show Preview Window"},
        {"actSelectTerrain", frameform_cpp::kTerrainHint},
        {"actSelectObjects", frameform_cpp::kObjectHint},
    };
    for (const auto& [l_pName, l_pHint] : l_hints) {
        frameform_cpp::SetDesignedHint(Action(l_pName), l_pHint);
    }
    // Commands that start disabled. For actPaste the rest is visible in the editing commands:
    // actCopyExecute and actCutExecute enable it after filling the clipboard, and actPasteExecute
    // disables it when there is nothing to paste.
    for (const char* l_pName :
         {"actClose", "actSave", "actSaveAs", "actCopy", "actCut", "actPaste", "actWizardCreature"}) {
        Action(l_pName)->setEnabled(false);
    }
    for (const char* l_pName :
         {"actShowToolbarFile", "actShowToolbarDisplay", "actShowToolbarSelectMode", "actShowToolbarFilters",
          "actShowToolbarPreview", "actShowPaneModuleContents", "actShowPaneMessageLog", "actShowPanePalette",
          "actShowPaneToolbar", "actSelectTerrain", "actSelectObjects", "actPreviewAmbientSound",
          "actPreviewAmbientMusic", "actPreviewPlacedSounds", "actShowPreviewWindow", "actShowPaneVisualCameraControls",
          "actViewFullScreen"}) {
        Action(l_pName)->setCheckable(true);
    }
    // The ones that start checked. actSelectTerrain is among them and actSelectObjects is not,
    // which gives the mode group below its initial choice. Full screen, preview window, camera
    // controls and the three sound previews start off.
    for (const char* l_pName :
         {"actShowToolbarFile", "actShowToolbarDisplay", "actShowToolbarSelectMode", "actShowToolbarFilters",
          "actShowToolbarPreview", "actShowPaneModuleContents", "actShowPaneMessageLog", "actShowPanePalette",
          "actShowPaneToolbar", "actSelectTerrain"}) {
        Action(l_pName)->setChecked(true);
    }
    // A QActionGroup is exclusive by default: checking one mode unchecks the other, and the
    // checked one can't be switched off by itself. The F10 toggle relies on this when it looks at
    // the terrain action alone.
    QActionGroup* l_pModes = new QActionGroup(this);
    l_pModes->addAction(Action("actSelectTerrain"));
    l_pModes->addAction(Action("actSelectObjects"));

    // The keys sit on the window's actions, not on menu items. So F10 works although
    // actSelectToggle has no menu item, and Ctrl+Alt+M works although miModuleWizard is hidden. A
    // new entry must not reuse a key given to a plain item in CreateMenus, such as Ctrl+Z, F5 or
    // F9.
    const std::pair<const char*, const char*> l_shortcuts[] = {
        {"actNew", "Ctrl+N"},
        {"actOpen", "Ctrl+O"},
        {"actSave", "Ctrl+S"},
        {"actCopy", "Ctrl+C"},
        {"actCut", "Ctrl+X"},
        {"actPaste", "Ctrl+V"},
        {"actSelectToggle", "F10"},
        {"actViewFullScreen", "F11"},
        {"actEditorConversation", "Ctrl+Alt+V"},
        {"actEditorFaction", "Ctrl+Alt+F"},
        {"actEditorScript", "Ctrl+Alt+S"},
        {"actJournalEdit", "Ctrl+Alt+J"},
        {"actWizardArea", "Ctrl+Alt+A"},
        {"actWizardModule", "Ctrl+Alt+M"},
        {"actWizardCreature", "Ctrl+Alt+C"},
        {"actWizardItem", "Ctrl+Alt+I"},
        {"actWizardPlot", "Ctrl+Alt+P"},
    };
    for (const auto& [l_pName, l_pKeys] : l_shortcuts) {
        Action(l_pName)->setShortcut(QKeySequence(QString::fromLatin1(l_pKeys)));
    }
    // F10 flips the selection mode.
    QObject::connect(Action("actSelectToggle"), &QAction::triggered, this, [this] {
        // With terrain checked the objects action is triggered, otherwise the terrain action.
        // Using trigger() instead of setChecked() also runs whatever is connected to the chosen
        // mode's triggered signal, exactly as a click would.
        QAction* l_pTerrain = Action("actSelectTerrain");
        (l_pTerrain->isChecked() ? Action("actSelectObjects") : l_pTerrain)->trigger();
    });
    QObject::connect(Action("actWizardScript"), &QAction::triggered, this, [this] { RunScriptWizard(this); });
    QObject::connect(Action("actWizardPlot"), &QAction::triggered, this, [this] { RunPlotWizard(this); });
    QObject::connect(Action("actJournalEdit"), &QAction::triggered, this, [this] { actJournalEditExecute(); });
    QObject::connect(Action("actEditorFaction"), &QAction::triggered, this, [this] {
        // The editor lives on the stack for the length of its modal run and is gone when
        // ShowModal() returns.
        TdlgFactionEditor l_editor(this);
        l_editor.ShowModal();
    });
    QObject::connect(Action("actEditorConversation"), &QAction::triggered, this,
                     [this] { actEditorConversationExecute(); });
    // In spite of its name this is the Build Module command. It passes true to the dialog's
    // constructor, where ShowBuildModule passes false, and it does nothing without a module.
    QObject::connect(Action("actVerifyModule"), &QAction::triggered, this, [this] { actVerifyModuleExecute(); });
    // The address of dlgSaveExport is taken when the command runs, so it does not matter that
    // CreateFileDialogs fills in its caption and folder after this connection is made.
    QObject::connect(Action("actFileExport"), &QAction::triggered, this,
                     [this] { ExportChosenResources(&dlgSaveExport, this); });
    QObject::connect(Action("actFileImport"), &QAction::triggered, this, [this] { actFileImportExecute(); });
    QObject::connect(Action("actAbout"), &QAction::triggered, this, [this] {
        TdlgAbout l_about(this);
        qdv::forms::RunModal(&l_about);
    });
    // The preferences are saved with the layout first, so that the dialog shows what is stored.
    QObject::connect(Action("actOptions"), &QAction::triggered, this, [this] {
        // Without an options object there is nothing to show or store, and the command ends
        // silently.
        if (!m_pOptions) {
            return;
        }
        SaveLayoutOptions();
        // The layout is applied again just when the dialog returns true. On false the window keeps
        // its layout, though the save made before the dialog stands.
        if (ShowOptionsDialog(this, m_pOptions.get())) {
            ApplyLayoutOptions();
        }
    });
}

void TfrmFrame::CreateMenus()
{
    QMenu* l_pFile = AddSubMenu(nullptr, "miFile", 65, "&File");
    AddMenuItem(l_pFile, "miFileNew", "actNew");
    AddMenuItem(l_pFile, "miFileOpen", "actOpen");
    AddMenuItem(l_pFile, "miFileClose", "actClose");
    AddMenuSeparator(l_pFile);
    AddMenuItem(l_pFile, "miFileSave", "actSave");
    AddMenuItem(l_pFile, "miFileSaveAs", "actSaveAs");
    QAction* l_pToSavegame = AddMenuItem(l_pFile, "miFileSaveToSG", "actSaveToSavegame");
    // actSaveToSavegame has an empty caption, so the item's text is given here. Being hidden is
    // the item's own state and is not affected by changes of the action.
    l_pToSavegame->setText(QStringLiteral("Save &To Savegame"));
    l_pToSavegame->setVisible(false);
    l_pToSavegame->setEnabled(false);
    AddMenuSeparator(l_pFile);
    AddMenuItem(l_pFile, "miFileImport", "actFileImport");
    AddMenuItem(l_pFile, "miFileExport", "actFileExport");
    AddMenuSeparator(l_pFile);
    QAction* l_pExit = AddMenuItem(l_pFile, "miFileExit", 75, "E&xit");
    frameform_cpp::SetDesignedHint(l_pExit, "Exit|Close the application.");
    // Exit has no window action behind it, so the item carries its own key. Adding it to the
    // window ties the key to the window itself and not just to the File menu.
    l_pExit->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    l_pExit->setShortcutContext(Qt::WindowShortcut);
    addAction(l_pExit);
    // Leaving goes through close(), so the window's close event is raised and can still refuse, as
    // with the title bar's button.
    QObject::connect(l_pExit, &QAction::triggered, this, [this] { close(); });

    QMenu* l_pEdit = AddSubMenu(nullptr, "Edit", 66, "&Edit");
    QAction* l_pUndo = AddMenuItem(l_pEdit, "miUndo", 76, "&Undo");
    QAction* l_pRedo = AddMenuItem(l_pEdit, "miRedo", 77, "&Redo");
    l_pUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    l_pRedo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // Undo and Redo are plain items, disabled at first, and a disabled action ignores its key. The
    // tool bar's sbUndo and sbRedo bear the same tags, 76 and 77, but are separate objects that
    // must be enabled separately.
    for (QAction* l_pItem : {l_pUndo, l_pRedo}) {
        l_pItem->setEnabled(false);
        l_pItem->setShortcutContext(Qt::WindowShortcut);
        addAction(l_pItem);
    }
    AddMenuSeparator(l_pEdit);
    AddMenuItem(l_pEdit, "miEditCopy", "actCopy");
    AddMenuItem(l_pEdit, "miCut", "actCut");
    AddMenuItem(l_pEdit, "miPaste", "actPaste");
    AddMenuSeparator(l_pEdit);
    AddMenuItem(l_pEdit, "miResize", "actAreaResize");
    AddMenuItem(l_pEdit, "miRotateArea", "actAreaRotate");
    // Disabling goes through the action and not the item just made: the changed signal brings the
    // item along, whereas a state set on the item would be lost at the next copy.
    Action("actAreaResize")->setEnabled(false);
    Action("actAreaRotate")->setEnabled(false);
    AddMenuSeparator(l_pEdit);
    // Here the item itself is disabled, which lasts because it mirrors no action.
    AddMenuItem(l_pEdit, "miFindInstance", 78, "Find Instance")->setEnabled(false);
    AddMenuSeparator(l_pEdit);
    QAction* l_pModuleProperties = AddMenuItem(l_pEdit, "miViewProperties", 79, "Module &Properties");
    l_pModuleProperties->setEnabled(false);
    QObject::connect(l_pModuleProperties, &QAction::triggered, this, [this] { miViewPropertiesClick(); });
    AddMenuItem(l_pEdit, "miEditAreaProperties", 80, "Area Pr&operties")->setEnabled(false);
    AddMenuItem(l_pEdit, "miObjectProperties", 81, "Object Properties")->setVisible(false);

    QMenu* l_pView = AddSubMenu(nullptr, "miView", 67, "&View");
    QMenu* l_pSelectMode = AddSubMenu(l_pView, "miSelectMode", 83, "Select Mode");
    AddMenuItem(l_pSelectMode, "miSelectTerrain", "actSelectTerrain");
    AddMenuItem(l_pSelectMode, "miSelectObjects", "actSelectObjects");
    QMenu* l_pToolbars = AddSubMenu(l_pView, "miViewToolbars", 84, "&Toolbars");
    AddMenuItem(l_pToolbars, "miToolbarsModule", "actShowToolbarFile");
    AddMenuItem(l_pToolbars, "miToolbarsDisplay", "actShowToolbarDisplay");
    AddMenuItem(l_pToolbars, "SelectMode1", "actShowToolbarSelectMode");
    AddMenuItem(l_pToolbars, "miToolbarsFilters", "actShowToolbarFilters");
    AddMenuItem(l_pToolbars, "miToolbarsPreview", "actShowToolbarPreview");
    QMenu* l_pPanels = AddSubMenu(l_pView, "miViewControls", 85, "Interface Panels");
    AddMenuItem(l_pPanels, "miFeedback", "actShowPaneMessageLog");
    AddMenuItem(l_pPanels, "miModuleContents", "actShowPaneModuleContents");
    AddMenuItem(l_pPanels, "miPalette", "actShowPanePalette");
    AddMenuItem(l_pPanels, "Toolbar1", "actShowPaneToolbar");
    AddMenuItem(l_pPanels, "miCamera", "actShowPaneVisualCameraControls");
    Action("actShowPaneVisualCameraControls")->setEnabled(false);
    QMenu* l_pFilters = AddSubMenu(l_pView, "miObjectFilters", 86, "Object Filters");
    AddMenuItem(l_pFilters, "miFilterAll", 97, "Show All");
    AddMenuItem(l_pFilters, "miFilterNone", 98, "Show None");
    const std::tuple<const char*, int, const char*> l_filters[] = {
        {"miFilterCreatures", 99, "Creatures"},    {"miFilterDoors", 100, "Doors"},
        {"miFilterEncounters", 101, "Encounters"}, {"miFilterItems", 102, "Items"},
        {"miFilterStores", 103, "Merchants"},      {"miFilterPlaceables", 104, "Placeables"},
        {"miFilterSounds", 105, "Sounds"},         {"miFilterTriggers", 106, "Triggers"},
        {"miFilterWaypoints", 107, "Waypoints"},   {"miFilterStartLocation", 13, "Start Location"},
    };
    // These items are independent of the sbDraw buttons that CreateToolbars makes for the same
    // kinds of object. Both sets start checked, so whatever changes one has to change the other.
    // From creatures (99) to waypoints (107) the two sets also share their tags.
    for (const auto& [l_pName, l_nTag, l_pCaption] : l_filters) {
        QAction* l_pItem = AddMenuItem(l_pFilters, l_pName, l_nTag, l_pCaption);
        l_pItem->setCheckable(true);
        l_pItem->setChecked(true);
    }
    AddMenuItem(l_pView, "miFullScreen", "actViewFullScreen");
    QAction* l_pPreview = AddMenuItem(l_pView, "miShowPreviewWindow", "actShowPreviewWindow");
    SetTag(l_pPreview, 57);

    QMenu* l_pScene = AddSubMenu(nullptr, "miScene", 68, "E&nvironment");
    QAction* l_pRefresh = AddMenuItem(l_pScene, "miRefresh", 87, "&Refresh");
    l_pRefresh->setShortcut(QKeySequence(QStringLiteral("F5")));
    l_pRefresh->setShortcutContext(Qt::WindowShortcut);
    addAction(l_pRefresh);
    QAction* l_pGrid = AddMenuItem(l_pScene, "miDisplayGrid", 88, "Display &Grid");
    AddMenuSeparator(l_pScene);
    QAction* l_pShadows = AddMenuItem(l_pScene, "miDisplayShadows", 89, "Display &Shadows");
    QAction* l_pFog = AddMenuItem(l_pScene, "miFog", 90, "&Fog");
    QAction* l_pLighting = AddMenuItem(l_pScene, "miUseAreaLighting", 91, "&Use Area Lighting");
    QMenu* l_pFade = AddSubMenu(l_pScene, "miFadeGeometry", 92, "Fa&de Geometry");
    // The exclusive group lets one of the three fade modes be checked at a time. The items join it
    // before Never is checked below, so the group knows its current choice from the start.
    QActionGroup* l_pFadeGroup = new QActionGroup(this);
    const std::tuple<const char*, int, const char*> l_fades[] = {
        {"miFadeGeometryNever", 93, "Never"},
        {"miFadeGeometryObjectModeOnly", 94, "Object Mode Only"},
        {"miFadeGeometryAlways", 95, "Always"},
    };
    for (const auto& [l_pName, l_nTag, l_pCaption] : l_fades) {
        QAction* l_pItem = AddMenuItem(l_pFade, l_pName, l_nTag, l_pCaption);
        l_pItem->setCheckable(true);
        l_pFadeGroup->addAction(l_pItem);
        l_pItem->setEnabled(false);
    }
    Action("miFadeGeometryNever")->setChecked(true);
    for (QAction* l_pItem : {l_pGrid, l_pShadows, l_pFog, l_pLighting}) {
        l_pItem->setCheckable(true);
    }
    l_pGrid->setChecked(true);
    l_pShadows->setChecked(true);
    l_pLighting->setChecked(true);
    // Disabled items keep their check marks, so the initial choices made above are still there
    // once these are enabled. Disabling the fade menu's own action closes the entire submenu, on
    // top of its three disabled items.
    for (QAction* l_pItem : {l_pRefresh, l_pGrid, l_pShadows, l_pFog, l_pLighting, l_pFade->menuAction()}) {
        l_pItem->setEnabled(false);
    }
    AddMenuSeparator(l_pScene);
    AddMenuItem(l_pScene, "miAmbientSound", "actPreviewAmbientSound");
    AddMenuItem(l_pScene, "miAmbientMusic", "actPreviewAmbientMusic");
    AddMenuItem(l_pScene, "miPlacedSounds", "actPreviewPlacedSounds");

    QMenu* l_pBuild = AddSubMenu(nullptr, "Build1", 69, "&Build");
    AddMenuItem(l_pBuild, "miVerifyArea", "actVerifyArea");
    Action("actVerifyArea")->setEnabled(false);
    AddMenuItem(l_pBuild, "miVerifyModule", "actVerifyModule");
    QAction* l_pTest = AddMenuItem(l_pBuild, "miTestModule", 110, "&Test Module");
    // F9 belongs to this item itself, as no window action stands behind it, hence the addAction()
    // on the window as for Exit.
    l_pTest->setShortcut(QKeySequence(QStringLiteral("F9")));
    l_pTest->setShortcutContext(Qt::WindowShortcut);
    addAction(l_pTest);
    AddMenuSeparator(l_pBuild);
    AddMenuItem(l_pBuild, "miAreaStats", "actShowAreaStats");
    Action("actShowAreaStats")->setEnabled(false);

    QMenu* l_pTools = AddSubMenu(nullptr, "miTools", 70, "&Tools");
    AddMenuItem(l_pTools, "miConvEditor", "actEditorConversation");
    AddMenuItem(l_pTools, "miFactionEditor", "actEditorFaction");
    AddMenuItem(l_pTools, "miScriptEditor", "actEditorScript");
    AddMenuItem(l_pTools, "JournalEditor1", "actJournalEdit");
    AddMenuSeparator(l_pTools);
    // The item can't be called "actOptions": both names are keys of the same map, and the item
    // would then take the action's place in every later lookup.
    AddMenuItem(l_pTools, "actOptions1", "actOptions");

    QMenu* l_pWizards = AddSubMenu(nullptr, "Wizards", 71, "Wi&zards");
    // The item is hidden but its action is not, so the module wizard still answers to its
    // shortcut.
    AddMenuItem(l_pWizards, "miModuleWizard", "actWizardModule")->setVisible(false);
    AddMenuItem(l_pWizards, "miAreaWizard", "actWizardArea");
    AddMenuSeparator(l_pWizards);
    for (const auto& [l_pItem, l_pAction] :
         std::initializer_list<std::pair<const char*, const char*>>{{"miCreatureWizard", "actWizardCreature"},
                                                                    {"miDoorWizard", "actWizardDoor"},
                                                                    {"miEncounterWizard", "actWizardEncounter"},
                                                                    {"miItemWizard", "actWizardItem"},
                                                                    {"miStoreWizard", "actWizardStore"},
                                                                    {"miPlaceableWizard", "actWizardPlaceable"},
                                                                    {"miSoundWizard", "actWizardSound"},
                                                                    {"miTriggerWizard", "actWizardTrigger"},
                                                                    {"miWaypointWizard", "actWizardWaypoint"}}) {
        AddMenuItem(l_pWizards, l_pItem, l_pAction);
    }
    AddMenuSeparator(l_pWizards, 0);
    AddMenuItem(l_pWizards, "miWizardPlot", "actWizardPlot");

    QMenu* l_pWindow = AddSubMenu(nullptr, "miMainWindow", 72, "&Window");
    // The menu has no entries and is hidden, yet it stays registered as "miMainWindow" and can be
    // shown by that name.
    l_pWindow->menuAction()->setVisible(false);

    QMenu* l_pHelp = AddSubMenu(nullptr, "miHelp", 73, "&Help");
    AddMenuItem(l_pHelp, "miHelpAVWeb", 82, "Quarrydeep Vigil Website");
    AddMenuSeparator(l_pHelp);
    AddMenuItem(l_pHelp, "miHelpAbout", "actAbout");

    // A free-standing menu, owned by the window and not on the menu bar. Its items are second
    // mirrors of the actions under View, Toolbars, and need names of their own; both sets follow
    // the same actions, so a band switched in one place shows in the other. The bands pop it up on
    // a right click.
    pmToolbars = new QMenu(this);
    pmToolbars->setObjectName(QStringLiteral("pmToolbars"));
    pmToolbars->setProperty("PopupMenu", true);
    AddMenuItem(pmToolbars, "miShowToolbarFile", "actShowToolbarFile");
    AddMenuItem(pmToolbars, "miShowToolbarDisplay", "actShowToolbarDisplay");
    AddMenuItem(pmToolbars, "miShowToolbarSelectMode", "actShowToolbarSelectMode");
    AddMenuItem(pmToolbars, "miShowToolbarFilters", "actShowToolbarFilters");
    AddMenuItem(pmToolbars, "miShowToolbarPreview", "actShowToolbarPreview");
}

void TfrmFrame::CreateToolbars()
{
    QToolBar* l_pFile = AddBand("pModuleFile", "tbModuleFile", "File", 3);
    AddActionButton(l_pFile, "sbFileNew", "actNew");
    AddActionButton(l_pFile, "sbFileOpen", "actOpen");
    AddActionButton(l_pFile, "sbFileSave", "actSave");
    SetTag(l_pFile->addSeparator(), -1);
    AddButton(l_pFile, "sbUndo", 76, "Undo", false)->setEnabled(false);
    AddButton(l_pFile, "sbRedo", 77, "Redo", false)->setEnabled(false);

    QToolBar* l_pDisplay = AddBand("pModuleDisplay", "tbModuleDisplay", "Display", 4);
    // Unlike AddActionButton this keeps the button's own text, because actFindStart has none to
    // lend. The button does not follow the action's enabled state either: while the action is
    // disabled a click simply has no effect.
    QObject::connect(AddButton(l_pDisplay, "sbFindStart", 13, "Goto Start Location", false), &QToolButton::clicked,
                     Action("actFindStart"), &QAction::trigger);
    AddButton(l_pDisplay, "sbRecenter", 96, "Reorient Camera", false);

    QToolBar* l_pModes = AddBand("pSelectionMode", "tbSelectionMode", "Selection Mode", 5);
    QToolButton* l_pTerrain = AddButton(l_pModes, "sbModeTerrain", 59, frameform_cpp::kTerrainHint, true);
    QToolButton* l_pObject = AddButton(l_pModes, "sbModeObject", 60, frameform_cpp::kObjectHint, true);
    // The default action replaces the text and states set a line earlier, so the buttons show the
    // mode from the action group and need no handling of their own.
    l_pTerrain->setDefaultAction(Action("actSelectTerrain"));
    l_pObject->setDefaultAction(Action("actSelectObjects"));

    QToolBar* l_pFilters = AddBand("pMode", "tbDrawMode", "Filter", 6);
    const std::tuple<const char*, int, const char*> l_draws[] = {
        {"sbDrawCreatures", 99, "Show Creatures"},    {"sbDrawDoors", 100, "Show Doors"},
        {"sbDrawEncounters", 101, "Show Encounters"}, {"sbDrawItems", 102, "Show Items"},
        {"sbDrawStores", 103, "Show Merchants"},      {"sbDrawPlaceables", 104, "Show Placeables"},
        {"sbDrawSounds", 105, "Show Sounds"},         {"sbDrawTriggers", 106, "Show Triggers"},
        {"sbDrawWaypoints", 107, "Show Waypoints"},   {"sbDrawStartLocation", 108, "Show Start Location"},
    };
    // Checked to match the filter items in the View menu, which also start checked.
    for (const auto& [l_pName, l_nTag, l_pHint] : l_draws) {
        AddButton(l_pFilters, l_pName, l_nTag, l_pHint, true)->setChecked(true);
    }
    SetTag(l_pFilters->addSeparator(), -1);
    AddButton(l_pFilters, "tbDrawAll", 97, "Show All Objects", false);
    AddButton(l_pFilters, "tbDrawNone", 98, "Hide All Objects", false);

    QToolBar* l_pPreview = AddBand("pPreviewPanel", "tbPreviews", "Preview", 7);
    // These three are buttons of their own and not views of an action, so their enabled and
    // checked states have to be set apart from the menu items with the same tags, 89 to 91. The
    // sound buttons below follow their actions.
    AddButton(l_pPreview, "tbDisplayShadows", 89, "Display Shadows", true)->setEnabled(false);
    AddButton(l_pPreview, "tbFog", 90, "Show Fog", true)->setEnabled(false);
    AddButton(l_pPreview, "tbUseAreaLighting", 91, "Use Area Lighting", true)->setEnabled(false);
    AddActionButton(l_pPreview, "tbAmbientSound", "actPreviewAmbientSound");
    AddActionButton(l_pPreview, "tbAmbientMusic", "actPreviewAmbientMusic");
    AddActionButton(l_pPreview, "tbPlacedSounds", "actPreviewPlacedSounds");
    SetTag(l_pPreview->addSeparator(), -1);
    AddActionButton(l_pPreview, "tbPreview", "actShowPreviewWindow");

    // The control bar's context menu offers the bands.
    for (QToolBar* l_pBand : {l_pFile, l_pDisplay, l_pModes, l_pFilters, l_pPreview}) {
        // Replaces the policy from AddBand, which shows no menu at all. With this one Qt emits the
        // signal connected next and still does not offer the main window's own list.
        l_pBand->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(l_pBand, &QWidget::customContextMenuRequested, this,
                         [this, l_pBand](const QPoint& a_at) { pmToolbars->popup(l_pBand->mapToGlobal(a_at)); });
    }
}

void TfrmFrame::CreatePanes()
{
    // pFrame: contents | area | palettes, over the bottom pane with the message log.
    QSplitter* l_pVertical = new QSplitter(Qt::Vertical, this);
    // A splitter takes its children in the order they are created with it as parent. The frame
    // must therefore come before the bottom pane, and inside the frame the contents, the area and
    // the palettes in this order, or the stretch factors and sizes below would go to the wrong
    // panes.
    l_pVertical->setObjectName(QStringLiteral("spBottom"));
    l_pVertical->setChildrenCollapsible(false);
    QSplitter* l_pFrame = new QSplitter(Qt::Horizontal, l_pVertical);
    l_pFrame->setObjectName(QStringLiteral("pFrame"));
    // Dragging a handle stops at a pane's minimum size and can't make it vanish: 219 for the
    // palettes, and 21 for the bottom pane.
    l_pFrame->setChildrenCollapsible(false);
    SetTag(l_pFrame, -1);
    fraInventory = new TfraMainInventory(l_pFrame);
    fraInventory->setObjectName(QStringLiteral("fraInventory"));
    fraInventory->setProperty("LocalizeFrame", true);
    QWidget* l_pArea = new QWidget(l_pFrame);
    l_pArea->setObjectName(QStringLiteral("pArea"));
    SetTag(l_pArea, -1);
    fraPalettes = new TfraMainPalette(l_pFrame);
    fraPalettes->setObjectName(QStringLiteral("fraPalettes"));
    fraPalettes->setProperty("LocalizeFrame", true);
    fraPalettes->setMinimumWidth(219);
    // Pane 1, the area, takes the width gained when the window grows, while the side panes keep
    // theirs. The call needs the child to exist, so it follows the creation of the three.
    l_pFrame->setStretchFactor(1, 1);
    // 200 + 440 + 219 is 859, the width CreateForm gives the window. QSplitter shares out any
    // difference, such as the room its handles take, in relation to these sizes.
    l_pFrame->setSizes({200, 440, 219});

    QWidget* l_pBottom = new QWidget(l_pVertical);
    l_pBottom->setObjectName(QStringLiteral("pBottom"));
    SetTag(l_pBottom, -1);
    l_pBottom->setMinimumHeight(21);
    QVBoxLayout* l_pBottomLayout = new QVBoxLayout(l_pBottom);
    l_pBottomLayout->setContentsMargins(0, 0, 0, 0);
    mMessages = new QPlainTextEdit(l_pBottom);
    mMessages->setObjectName(QStringLiteral("mMessages"));
    mMessages->setReadOnly(true);
    mMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mMessages->setBackgroundRole(QPalette::Button);
    SetTag(mMessages, 2);
    l_pBottomLayout->addWidget(mMessages);
    // Extra height goes to the upper row, so the message log keeps its height when the window is
    // enlarged.
    l_pVertical->setStretchFactor(0, 1);
    l_pVertical->setSizes({500, 77});
    // The main window takes over the splitter, and through it the panes.
    setCentralWidget(l_pVertical);

    sbFrame = new QStatusBar(this);
    sbFrame->setObjectName(QStringLiteral("sbFrame"));
    QLabel* l_pPanel0 = new QLabel(sbFrame);
    l_pPanel0->setObjectName(QStringLiteral("sbFramePanel0"));
    l_pPanel0->setMinimumWidth(80);
    QLabel* l_pPanel1 = new QLabel(sbFrame);
    l_pPanel1->setObjectName(QStringLiteral("sbFramePanel1"));
    // Panel 1 (the selection mode's hint) keeps its width; panel 0 takes the rest (sbFrameResize).
    l_pPanel1->setFixedWidth(150);
    sbFrame->addWidget(l_pPanel0);
    sbFrame->addWidget(l_pPanel1);
    setStatusBar(sbFrame);
    // These three are entered by hand because they are not made by AddBand or AddButton, and
    // Control() would otherwise return null for them.
    m_controls["pArea"] = l_pArea;
    m_controls["pBottom"] = l_pBottom;
    m_controls["mMessages"] = mMessages;
}

void TfrmFrame::CreateForm()
{
    // A second call would add a second set of actions, menus and bands and point the name maps at
    // the new ones. The flag is set before the work begins, so a call made from within one of the
    // steps returns as well.
    if (m_bFormCreated) {
        return;
    }
    m_bFormCreated = true;
    setObjectName(QStringLiteral("frmFrame"));
    SetTag(this, 1);
    setMinimumSize(780, 550);
    resize(859, 596);
    // The order matters. Menus and tool bars look up actions by name, so actions come first. The
    // area and wizard commands are connected before CreatePanes has set fraInventory, fraPalettes
    // and mMessages, so code that needs those at connection time belongs in one of the later
    // steps.
    CreateActions();
    CreateMenus();
    CreateToolbars();
    ConnectAreaCommands();
    ConnectWizardCommands();
    CreatePanes();
    CreateImages();
    CreateFileDialogs();
    ConnectLayoutCommands();
    ConnectModuleCommands();
    ConnectPaletteCommands();
    ConnectPalettePopup();
    ConnectViewCommands();
    ConnectContentsCommands();
}

void TfrmFrame::CreateFileDialogs()
{
    // No dialog is opened here; these are settings kept in members until a command uses them.
    // ExportChosenResources gets dlgSaveExport, and actSaveToSavegameExecute passes
    // sdSaveToSavegame to the prompter.
    dlgOpenImport.sCaption = QStringLiteral("Import");
    dlgOpenImport.sFolder = QStringLiteral("erf");
    dlgSaveExport.sCaption = QStringLiteral("Export");
    dlgSaveExport.sFolder = QStringLiteral("erf");
    sdSaveToSavegame.sCaption = QStringLiteral("Save To Savegame");
    sdSaveToSavegame.sDefaultSuffix = QStringLiteral("sav");
    sdSaveToSavegame.filters = {QStringLiteral("Save games (*.sav)"), QStringLiteral("All Files (*)")};
}

void TfrmFrame::LocalizeFrame()
{
    // Captions are replaced first and letters assigned afterwards, because a translated caption
    // may lack the mark of the designed one or bring its own. The menus must exist, so CreateForm
    // has to run before this.
    LocalizeControls(this, kCaptions, kCaptionRows);
    frameform_cpp::MarkMenuLetters(*menuBar());
}

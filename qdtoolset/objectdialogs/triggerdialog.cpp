/*
 * Edits a trigger blueprint or a group of placed triggers in one modal sheet. The constructor
 * builds the controls and loads the blueprint; ShowModal then fills the lists and after that the
 * values, because selections need filled lists. On OK, Validate runs first; WriteInstances then
 * changes the fields on which the placed triggers agreed or which the user touched, or
 * SaveBlueprint writes the whole sheet to a file. While m_bShowing is set, texts put in by the
 * sheet do not count as script changes. The selected kind decides which pages and cursor choices
 * are open.
 */
#include "qdtoolset/triggerdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/help.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/loadscreendialog.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/scriptset.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/trapframe.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace triggerdialog_cpp {

constexpr uint16_t kScriptType = 2009;
// Scripts present in compiled form alone are listed too, see FillScriptLists.
constexpr uint16_t kCompiledScriptType = 2010;
constexpr int32_t kStrRefCaption = 63838;
constexpr int32_t kStrRefNoCategory = 67083;
constexpr int32_t kStrRefInvalidResRef = 67085;
constexpr int32_t kStrRefCopyExists = 57960;
constexpr int32_t kStrRefCopyExistsCaption = 57961;
constexpr int32_t kStrRefUnknownScript = 67123;
constexpr int32_t kStrRefNoCursor = 67124;
constexpr int32_t kStrRefScriptsChanged = 67125;
constexpr int32_t kStrRefTransition = 1082;
constexpr int32_t kStrRefGeneric = 1076;
constexpr int32_t kStrRefTrap = 1663;
// Limits the tag, the link target and the key name, which is a tag as well.
constexpr int kTagMaximum = 32;
constexpr int kCursorSize = 32;

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},       {5197, 7205, 7206}, {67, 7207, 7208},     {154, -1, -1},      {-1, 7122, 7122},
    {7304, 7118, 7117}, {7301, -1, -1},     {7210, -1, -1},       {-1, -1, -1},       {7304, -1, 7113},
    {7119, -1, -1},     {7120, -1, -1},     {2302, -1, -1},       {7094, -1, -1},     {1663, -1, -1},
    {1082, -1, -1},     {7128, -1, -1},     {-1, 7262, 7262},     {7123, 7124, 7134}, {-1, -1, -1},
    {7433, -1, -1},     {-1, -1, -1},       {7434, -1, -1},       {7229, -1, -1},     {7231, -1, -1},
    {7232, -1, -1},     {7233, -1, -1},     {-1, 7276, 7277},     {7304, 7276, 7278}, {7183, 7279, 7280},
    {7435, -1, -1},     {-1, -1, -1},       {7436, -1, -1},       {7444, -1, -1},     {6588, -1, -1},
    {5349, -1, -1},     {-1, -1, -1},       {-1, -1, -1},         {7439, -1, -1},     {7440, -1, -1},
    {-1, -1, -1},       {7441, -1, -1},     {-1, -1, -1},         {7224, -1, -1},     {-1, -1, -1},
    {7437, -1, -1},     {-1, -1, -1},       {7443, -1, -1},       {-1, -1, -1},       {147, -1, -1},
    {-1, -1, -1},       {-1, -1, -1},       {7442, -1, -1},       {-1, -1, -1},       {-1, -1, -1},
    {7188, 7201, 7201}, {7166, -1, -1},     {-1, -1, -1},         {7304, -1, -1},     {3748, -1, -1},
    {3747, -1, -1},     {7922, -1, -1},     {7304, 83315, 83314},
};

// The event rows: combo name, caption, script-set key with its fallback reference.
struct EventRow {
    // Appended to "st", "cb", "bBrowse" and "bEdit" to make the object names of the row's
    // controls.
    const char* pName;
    const char* pCaption;
    // The key under which a script set file stores the row. It can differ from pName, as in the
    // last row, so changing it would stop existing script sets from being read.
    ScriptSetKey key;
};
// The order must follow the script numbers kOnClick to kOnUserDefine, since one index picks the
// row here, the combo in cbScripts and the field in ScriptField.
const EventRow kEventRows[TdlgTriggerEdit::kEventScripts] = {
    {"OnClick", "OnClick", {"OnClick", 7434}},
    {"OnEnter", "OnEnter", {"OnEnter", 7229}},
    {"OnExit", "OnExit", {"OnExit", 7231}},
    {"OnHeartbeat", "OnHeartbeat", {"OnHeartbeat", 7232}},
    {"OnUserDefine", "OnUserDefine", {"OnUserDefined", 2314}},
};

// Returns the keys in row order, so the index that ReadScriptSet and WriteScriptSet hand back is
// also the index into cbScripts.
std::vector<ScriptSetKey> ScriptSetKeys()
{
    std::vector<ScriptSetKey> l_keys;
    for (const EventRow& l_row : kEventRows) {
        l_keys.push_back(l_row.key);
    }
    return l_keys;
}

// Returns the control it was given, so creating, tagging and naming fit into one assignment. The
// tag is the row number in kCaptions, so a wrong one shows another control's caption.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// Maps a script number to the trigger's field, so loops can treat the five events and the two trap
// scripts alike. Other numbers give null, and callers dereference without a test, so they must
// stay within the known range.
CResRef* ScriptField(TQDTrigger& r_trigger, int a_nScript)
{
    switch (a_nScript) {
    case TdlgTriggerEdit::kOnClick:
        return &r_trigger.OnClick;
    case TdlgTriggerEdit::kOnEnter:
        return &r_trigger.ScriptOnEnter;
    case TdlgTriggerEdit::kOnExit:
        return &r_trigger.ScriptOnExit;
    case TdlgTriggerEdit::kOnHeartbeat:
        return &r_trigger.ScriptHeartbeat;
    case TdlgTriggerEdit::kOnUserDefine:
        return &r_trigger.ScriptUserDefine;
    case TdlgTriggerEdit::kOnDisarm:
        return &r_trigger.OnDisarm;
    case TdlgTriggerEdit::kOnTrapTriggered:
        return &r_trigger.OnTrapTriggered;
    default:
        return nullptr;
    }
}

// The cast lets both overloads share one switch. Nothing is written, and the result is const
// again.
const CResRef& ScriptField(const TQDTrigger& a_trigger, int a_nScript)
{
    return *ScriptField(const_cast<TQDTrigger&>(a_trigger), a_nScript);
}

QString ScriptText(const CResRef& a_cName)
{
    // Cut to 16 characters, the limit that the script boxes set for typing.
    return TavToQString(ResRefToString(a_cName)).left(16);
}

// Script names are stored in lower case and with at most 16 characters, whatever was typed.
CResRef ScriptName(const QComboBox* a_pCombo)
{
    return CResRef(QStringToTav(a_pCombo->currentText().left(16).toLower()).CStr());
}

// Shows a text without raising the combo's signals. An exact match is selected as an item; any
// other text, including an empty one, deselects and is put into the edit part alone. A caller that
// wants this to count as a change must call MarkScriptChanged itself.
void SetComboText(QComboBox* a_pCombo, const QString& a_sText)
{
    const QSignalBlocker l_block(a_pCombo);
    const int l_nIndex = a_pCombo->findText(a_sText, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    a_pCombo->setCurrentIndex(l_nIndex);
    if (l_nIndex < 0) {
        a_pCombo->setEditText(a_sText);
    }
}

// The cursor list's items: the picture one pixel in from the left and top, the text 34 pixels from
// the left and 5 from the top, on the highlight colour when selected or under the mouse.
class CursorItemDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the sheet's vector and not a copy, so pictures loaded later by
    // FillCursors show up without telling the delegate.
    CursorItemDelegate(QObject* a_pParent, const std::vector<QImage>* a_pPictures)
        : QStyledItemDelegate(a_pParent), m_pPictures(a_pPictures)
    {
    }
    void paint(QPainter* a_pPainter, const QStyleOptionViewItem& a_option, const QModelIndex& a_index) const override
    {
        const bool l_bLit = (a_option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) != 0;
        a_pPainter->fillRect(a_option.rect, a_option.palette.color(l_bLit ? QPalette::Highlight : QPalette::Base));
        const int l_nRow = a_index.row();
        // Item row and picture index are the same number. Item 0 has a null picture and shows its
        // text alone.
        if (l_nRow >= 0 && static_cast<size_t>(l_nRow) < m_pPictures->size() &&
            !(*m_pPictures)[static_cast<size_t>(l_nRow)].isNull()) {
            a_pPainter->drawImage(a_option.rect.topLeft() + QPoint(1, 1), (*m_pPictures)[static_cast<size_t>(l_nRow)]);
        }
        a_pPainter->setPen(a_option.palette.color(l_bLit ? QPalette::HighlightedText : QPalette::Text));
        const QRect l_text = a_option.rect.adjusted(34, 5, 0, 0);
        a_pPainter->drawText(l_text, Qt::AlignLeft | Qt::AlignTop, a_index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& a_option, const QModelIndex& a_index) const override
    {
        const QSize l_size = QStyledItemDelegate::sizeHint(a_option, a_index);
        // The height is fixed; the width is at least 34 + 32 = 66, room for the picture and its
        // margin.
        return {std::max(l_size.width(), 34 + kCursorSize), TdlgTriggerEdit::kCursorItemHeight};
    }

private:
    const std::vector<QImage>* m_pPictures;
};

}  // namespace triggerdialog_cpp

using triggerdialog_cpp::SetComboText;

// ---- Construction ----

TdlgTriggerEdit::TdlgTriggerEdit(QWidget* a_pOwner, int a_nMode, TQDTriggerInstance* a_pInstance,
                                 const CResRef& a_cResRef, const CTavString& a_sAreaName, LumContext* a_pSharedContext)
    : QDialog(a_pOwner)
{
    using namespace triggerdialog_cpp;
    static_cast<void>(a_sAreaName);
    // 1.
    BuildControls();
    // Done before the trap frame exists. Its tags overlap the ones used here, so they must not be
    // looked up in this table.
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    m_aMarks.fill(false);
    m_pSharedContext = a_pSharedContext;
    // 2. The trap frame shares the script lists and the change marks.
    TrapFrame = new TfrmTrap(tsTrap, [this](const QStringList& a_names) { SetScriptLists(a_names); });
    TrapFrame->setObjectName(QStringLiteral("TrapFrame"));
    tsTrap->layout()->addWidget(TrapFrame);
    TrapFrame->Localize();
    TrapFrame->LoadTrapTable();
    // Set after the frame's lists are filled, so that the filling is not reported.
    TrapFrame->SetChangeCallback([this](QComboBox* a_pCombo, void*) { MarkScriptChanged(a_pCombo); }, nullptr);
    // 3.
    m_pNameEditor = std::make_unique<TQDTLocEdit>();
    // The name editor must be attached before LoadBlueprint, which hands it the loaded display
    // name.
    m_pNameEditor->AttachEdit(eDisplayName);
    m_pNameEditor->AttachButton(bDisplayName);
    // 4.
    m_pPaletteChooser = std::make_unique<TdlgPaletteChooser>(this);
    m_pPaletteChooser->LoadPalette(kTriggerPalette);
    // 255 stands for "no category chosen"; bOkClick refuses to save a blueprint with it.
    m_nPaletteId = 255;
    // 5.
    m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    m_nPortraitId = -1;
    m_nMode = a_nMode;
    m_bInstance = a_pInstance != nullptr;
    // LoadBlueprint below reads this name, so it has to be set first.
    m_cResRef = a_cResRef;
    m_pGivenInstance = a_pInstance;
    // A copy of the placed trigger, or a blank one for a blueprint. The area transition set-up
    // starts from it, so fields this sheet doesn't show keep their values and the real trigger
    // stays untouched until OK.
    m_pWorkingCopy = a_pInstance != nullptr ? std::make_unique<TQDTriggerInstance>(*a_pInstance)
                                            : std::make_unique<TQDTriggerInstance>();
    // 6.
    m_bInstancesUpdated = false;
    bUpdateInstancesInArea->hide();
    // 7.
    LoadBlueprint();
    // 8.
    if (a_pInstance != nullptr) {
        // A placed trigger needs no template name to be accepted, and its category is not edited,
        // so that row disappears.
        bOk->setEnabled(true);
        stPaletteCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
        // The first trigger is the one ShowInstances compares the others with; AddInstance appends
        // the rest.
        m_instances.push_back(a_pInstance);
    } else if (m_nMode == 1) {
        // 9.
        if (m_pBlueprint != nullptr) {
            // The copy gets its new name here, in memory. Nothing is written until OK.
            m_pBlueprint->TemplateResRef = MakeCopyResRef(m_pBlueprint->TemplateResRef);
            SetPaletteId(static_cast<uint8_t>(m_pBlueprint->m_nPaletteID));
        }
    } else {
        // 10.
        bUpdateInstancesInArea->show();
        // Null when there was no resource manager to load from; the category then stays at 255.
        if (m_pBlueprint != nullptr) {
            SetPaletteId(static_cast<uint8_t>(m_pBlueprint->m_nPaletteID));
        }
    }
}

// Defined here, where the classes held by the smart pointers are complete.
TdlgTriggerEdit::~TdlgTriggerEdit() = default;

// Creates the pages and their controls once, for both blueprints and placed triggers; later code
// shows, hides or locks them. The signals are connected last, after the controls they use exist.
// The events page connects its own.
void TdlgTriggerEdit::BuildControls()
{
    using namespace triggerdialog_cpp;
    setObjectName(QStringLiteral("dlgTriggerEdit"));
    setWindowTitle(QStringLiteral("Trigger Properties"));
    setModal(true);
    qdv::forms::SetTag(this, 6);
    auto* l_pLayout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    l_pLayout->addWidget(pcMain, 1);

    // Properties.
    tsProperties = Tagged(new QWidget(), 10, "tsProperties");
    auto* l_pProperties = new QGridLayout(tsProperties);
    stDisplayName = Tagged(new QLabel(QStringLiteral("  Display Name"), tsProperties), 3, "stDisplayName");
    eDisplayName = Tagged(new QLineEdit(tsProperties), 4, "eDisplayName");
    bDisplayName = Tagged(new QPushButton(QStringLiteral("..."), tsProperties), 5, "bDisplayName");
    stTag = Tagged(new QLabel(QStringLiteral("  Tag"), tsProperties), 18, "stTag");
    eTag = Tagged(new QLineEdit(tsProperties), 19, "eTag");
    eTag->setMaxLength(kTagMaximum);
    stPaletteCategory = Tagged(new QLabel(QStringLiteral("  Category"), tsProperties), 7, "stPaletteCategory");
    ePaletteCategory = Tagged(new QLineEdit(tsProperties), 8, "ePaletteCategory");
    ePaletteCategory->setReadOnly(true);
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), tsProperties), 9, "bPaletteCategory");
    stTriggerType = Tagged(new QLabel(QStringLiteral("  Trigger Type"), tsProperties), 20, "stTriggerType");
    cbTriggerType = Tagged(new QComboBox(tsProperties), 21, "cbTriggerType");
    l_pProperties->addWidget(stDisplayName, 0, 0);
    l_pProperties->addWidget(eDisplayName, 0, 1);
    l_pProperties->addWidget(bDisplayName, 0, 2);
    l_pProperties->addWidget(stTag, 1, 0);
    l_pProperties->addWidget(eTag, 1, 1, 1, 2);
    l_pProperties->addWidget(stPaletteCategory, 2, 0);
    l_pProperties->addWidget(ePaletteCategory, 2, 1);
    l_pProperties->addWidget(bPaletteCategory, 2, 2);
    l_pProperties->addWidget(stTriggerType, 3, 0);
    l_pProperties->addWidget(cbTriggerType, 3, 1, 1, 2);
    l_pProperties->setRowStretch(4, 1);

    // Area transition.
    tsAreaTransition = Tagged(new QWidget(), 15, "tsAreaTransition");
    auto* l_pTransition = new QGridLayout(tsAreaTransition);
    stLinkedTo = Tagged(new QLabel(QStringLiteral("Linked To"), tsAreaTransition), 30, "stLinkedTo");
    eLinkedTo = Tagged(new QLineEdit(tsAreaTransition), 31, "eLinkedTo");
    eLinkedTo->setMaxLength(kTagMaximum);
    stLinkedToFlags = Tagged(new QLabel(QStringLiteral("Destination Type"), tsAreaTransition), 32, "stLinkedToFlags");
    rbLinkedToWaypoint =
        Tagged(new QRadioButton(QStringLiteral("Waypoint"), tsAreaTransition), 34, "rbLinkedToWaypoint");
    rbLinkedToDoor = Tagged(new QRadioButton(QStringLiteral("Door"), tsAreaTransition), 35, "rbLinkedToDoor");
    rbLinkedToNothing = Tagged(new QRadioButton(QStringLiteral("None"), tsAreaTransition), 33, "rbLinkedToNothing");
    bSetupAreaTransition =
        Tagged(new QPushButton(QStringLiteral("Setup Area Transition"), tsAreaTransition), 38, "bSetupAreaTransition");
    stLoadingScreen = Tagged(new QLabel(QStringLiteral("Loading Screen"), tsAreaTransition), 56, "stLoadingScreen");
    eLoadScreen = Tagged(new QLineEdit(tsAreaTransition), 57, "eLoadScreen");
    eLoadScreen->setReadOnly(true);
    bBrowseAreaTransitionBitmap =
        Tagged(new QPushButton(QStringLiteral("..."), tsAreaTransition), 58, "bBrowseAreaTransitionBitmap");
    stPartyRequired = Tagged(new QLabel(QStringLiteral("Party Required"), tsAreaTransition), 36, "stPartyRequired");
    xbPartyRequired = Tagged(new QCheckBox(tsAreaTransition), 37, "xbPartyRequired");
    // Created and placed but hidden, and nothing in the read or write methods uses the box.
    stPartyRequired->hide();
    xbPartyRequired->hide();
    l_pTransition->addWidget(stLinkedTo, 0, 0);
    l_pTransition->addWidget(eLinkedTo, 0, 1, 1, 2);
    l_pTransition->addWidget(stLinkedToFlags, 1, 0);
    l_pTransition->addWidget(rbLinkedToWaypoint, 1, 1);
    l_pTransition->addWidget(rbLinkedToDoor, 2, 1);
    l_pTransition->addWidget(rbLinkedToNothing, 3, 1);
    l_pTransition->addWidget(bSetupAreaTransition, 4, 1);
    l_pTransition->addWidget(stLoadingScreen, 5, 0);
    l_pTransition->addWidget(eLoadScreen, 5, 1);
    l_pTransition->addWidget(bBrowseAreaTransitionBitmap, 5, 2);
    l_pTransition->addWidget(stPartyRequired, 6, 0);
    l_pTransition->addWidget(xbPartyRequired, 6, 1);
    l_pTransition->setRowStretch(7, 1);

    // Trap: the trap frame comes in at construction.
    tsTrap = Tagged(new QWidget(), 14, "tsTrap");
    // The layout installs itself on the page, so no pointer is kept; the constructor adds the trap
    // frame to it.
    new QVBoxLayout(tsTrap);

    tsEvents = BuildEventsPage();

    // Advanced.
    tsAdvanced = Tagged(new QWidget(), 11, "tsAdvanced");
    auto* l_pAdvanced = new QGridLayout(tsAdvanced);
    stTemplateName = Tagged(new QLabel(QStringLiteral("Template Name"), tsAdvanced), 16, "stTemplateName");
    eTemplateName = Tagged(new QLineEdit(tsAdvanced), 17, "eTemplateName");
    eTemplateName->setMaxLength(16);
    // Locked at first; UpdateControlStates unlocks it for a new blueprint.
    eTemplateName->setReadOnly(true);
    stBelongsToFaction = Tagged(new QLabel(QStringLiteral("Belongs To Faction"), tsAdvanced), 43, "stBelongsToFaction");
    cbFaction = Tagged(new QComboBox(tsAdvanced), 44, "cbFaction");
    stAutoRemoveKeyTitle =
        Tagged(new QLabel(QStringLiteral("Auto Remove Key"), tsAdvanced), 39, "stAutoRemoveKeyTitle");
    xbAutoRemoveKey = Tagged(new QCheckBox(tsAdvanced), 40, "xbAutoRemoveKey");
    stKeyName = Tagged(new QLabel(QStringLiteral("Key Name"), tsAdvanced), 41, "stKeyName");
    eKeyName = Tagged(new QLineEdit(tsAdvanced), 42, "eKeyName");
    eKeyName->setMaxLength(kTagMaximum);
    stCursor = Tagged(new QLabel(QStringLiteral("Cursor"), tsAdvanced), 47, "stCursor");
    cbCursor = new QComboBox(tsAdvanced);
    cbCursor->setObjectName(QStringLiteral("cbCursor"));
    qdv::forms::SetTag(cbCursor, 48);
    // The delegate is a child of the combo and goes with it.
    cbCursor->setItemDelegate(new CursorItemDelegate(cbCursor, &m_cursorPictures));
    cbCursor->setIconSize(QSize(kCursorSize, kCursorSize));
    stPortrait = Tagged(new QLabel(QStringLiteral("Portrait"), tsAdvanced), 49, "stPortrait");
    imgPortrait = Tagged(new QLabel(tsAdvanced), 50, "imgPortrait");
    imgPortrait->setFixedSize(64, 100);
    ePortrait = Tagged(new QLineEdit(tsAdvanced), 51, "ePortrait");
    ePortrait->setReadOnly(true);
    bPortraitSelect = Tagged(new QPushButton(QStringLiteral("Select Portrait"), tsAdvanced), 52, "bPortraitSelect");
    stHighlightHeight = Tagged(new QLabel(QStringLiteral("Highlight Height"), tsAdvanced), 45, "stHighlightHeight");
    eHighlightHeight = Tagged(new QLineEdit(tsAdvanced), 46, "eHighlightHeight");
    udHighlightHeight = new QSpinBox(tsAdvanced);
    udHighlightHeight->setObjectName(QStringLiteral("udHighlightHeight"));
    udHighlightHeight->setWrapping(false);
    // The spin box counts tenths: its range of 0 to 100 stands for heights of 0.0 to 10.0, and the
    // write methods divide by ten.
    HighlightHeight = new NumberEdit(eHighlightHeight, udHighlightHeight, 0, 100, 1);
    bUpdateInstancesInArea = Tagged(new QPushButton(QStringLiteral("Update instances in current area"), tsAdvanced), 55,
                                    "bUpdateInstancesInArea");
    stVariables = Tagged(new QLabel(QStringLiteral("Variables"), tsAdvanced), 61, "stVariables");
    bVariablesEdit = Tagged(new QPushButton(QStringLiteral("..."), tsAdvanced), 62, "bVariablesEdit");
    l_pAdvanced->addWidget(stTemplateName, 0, 0);
    l_pAdvanced->addWidget(eTemplateName, 0, 1, 1, 2);
    l_pAdvanced->addWidget(stBelongsToFaction, 1, 0);
    l_pAdvanced->addWidget(cbFaction, 1, 1, 1, 2);
    l_pAdvanced->addWidget(stAutoRemoveKeyTitle, 2, 0);
    l_pAdvanced->addWidget(xbAutoRemoveKey, 2, 1);
    l_pAdvanced->addWidget(stKeyName, 3, 0);
    l_pAdvanced->addWidget(eKeyName, 3, 1, 1, 2);
    l_pAdvanced->addWidget(stCursor, 4, 0);
    l_pAdvanced->addWidget(cbCursor, 4, 1, 1, 2);
    l_pAdvanced->addWidget(stPortrait, 5, 0);
    l_pAdvanced->addWidget(imgPortrait, 5, 1);
    l_pAdvanced->addWidget(ePortrait, 6, 1);
    l_pAdvanced->addWidget(bPortraitSelect, 6, 2);
    l_pAdvanced->addWidget(stHighlightHeight, 7, 0);
    l_pAdvanced->addWidget(eHighlightHeight, 7, 1);
    l_pAdvanced->addWidget(udHighlightHeight, 7, 2);
    l_pAdvanced->addWidget(bUpdateInstancesInArea, 8, 0, 1, 3);
    l_pAdvanced->addWidget(stVariables, 9, 0);
    l_pAdvanced->addWidget(bVariablesEdit, 9, 1);

    tsComments = Tagged(new QWidget(), 13, "tsComments");
    auto* l_pComments = new QVBoxLayout(tsComments);
    mComments = new QPlainTextEdit(tsComments);
    mComments->setObjectName(QStringLiteral("mComments"));
    l_pComments->addWidget(mComments);

    pcMain->addTab(tsProperties, QStringLiteral("Properties"));
    pcMain->addTab(tsAreaTransition, QStringLiteral("Area Transition"));
    pcMain->addTab(tsTrap, QStringLiteral("Trap"));
    pcMain->addTab(tsEvents, QStringLiteral("Events"));
    pcMain->addTab(tsAdvanced, QStringLiteral("Advanced"));
    pcMain->addTab(tsComments, QStringLiteral("Comments"));

    auto* l_pButtons = new QHBoxLayout();
    bOk = Tagged(new QPushButton(QStringLiteral("OK"), this), 1, "bOk");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 2, "bCancel");
    // Return does not press OK; Escape cancels (QDialog's own).
    bOk->setAutoDefault(false);
    bOk->setDefault(false);
    bCancel->setAutoDefault(false);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    stStatusNote = new QLabel(sbStatus);
    stStatusNote->setMinimumWidth(100);
    stStatusRight = new QLabel(sbStatus);
    stStatusRight->setMinimumWidth(50);
    sbStatus->addWidget(stStatusNote, 1);
    sbStatus->addWidget(stStatusRight);
    l_pLayout->addWidget(sbStatus);

    connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    // activated fires for the user's choice and not when code selects an item, so showing a
    // trigger does not run this handler.
    connect(cbTriggerType, &QComboBox::activated, this, [this] { cbTriggerTypeChange(); });
    connect(bPaletteCategory, &QPushButton::clicked, this, [this] { bPaletteCategoryClick(); });
    connect(bSetupAreaTransition, &QPushButton::clicked, this, [this] { bSetupAreaTransitionClick(); });
    connect(bBrowseAreaTransitionBitmap, &QPushButton::clicked, this, [this] { bBrowseAreaTransitionBitmapClick(); });
    connect(bPortraitSelect, &QPushButton::clicked, this, [this] { bPortraitSelectClick(); });
    connect(bUpdateInstancesInArea, &QPushButton::clicked, this, [this] { bUpdateInstancesInAreaClick(); });
    connect(bVariablesEdit, &QPushButton::clicked, this, [this] { bVariablesEditClick(); });
    for (QRadioButton* l_pRadio : {rbLinkedToWaypoint, rbLinkedToDoor, rbLinkedToNothing}) {
        connect(l_pRadio, &QRadioButton::clicked, this, [this] { rbLinkedToClick(); });
    }
    // textChanged also fires for texts set by the sheet, so loaded tags are validated as well as
    // typed ones.
    connect(eTag, &QLineEdit::textChanged, this, [this] { ValidateKeepingModified(eTag, true); });
    connect(eLinkedTo, &QLineEdit::textChanged, this, [this] { ValidateKeepingModified(eLinkedTo, true); });
    connect(eKeyName, &QLineEdit::textChanged, this, [this] { ValidateKeepingModified(eKeyName, true); });
    connect(eTemplateName, &QLineEdit::textChanged, this, [this] { eTemplateNameChange(); });
}

QWidget* TdlgTriggerEdit::BuildEventsPage()
{
    using namespace triggerdialog_cpp;
    QWidget* l_pPage = Tagged(new QWidget(), 12, "tsEvents");
    auto* l_pGrid = new QGridLayout(l_pPage);
    // l_n is the grid row, the script number and the offset of the label's tag: labels take 22 to
    // 26. The combos share tag 27, the browse buttons 28 and the edit buttons 29, since their
    // hints are the same in each row.
    for (int l_n = 0; l_n < kEventScripts; ++l_n) {
        const EventRow& l_row = kEventRows[l_n];
        const size_t l_nIndex = static_cast<size_t>(l_n);
        stScripts[l_nIndex] = Tagged(new QLabel(QString::fromLatin1(l_row.pCaption), l_pPage), 22 + l_n,
                                     (std::string("st") + l_row.pName).c_str());
        QComboBox* l_pCombo = Tagged(new QComboBox(l_pPage), 27, (std::string("cb") + l_row.pName).c_str());
        l_pCombo->setEditable(true);
        // A name typed and confirmed with Return must not enter the list; otherwise Validate would
        // take it for an existing script.
        l_pCombo->setInsertPolicy(QComboBox::NoInsert);
        l_pCombo->lineEdit()->setMaxLength(16);
        cbScripts[l_nIndex] = l_pCombo;
        bBrowseScripts[l_nIndex] =
            Tagged(new QPushButton(QStringLiteral("..."), l_pPage), 28, (std::string("bBrowse") + l_row.pName).c_str());
        bEditScripts[l_nIndex] =
            Tagged(new QPushButton(QStringLiteral("Edit"), l_pPage), 29, (std::string("bEdit") + l_row.pName).c_str());
        l_pGrid->addWidget(stScripts[l_nIndex], l_n, 0);
        l_pGrid->addWidget(l_pCombo, l_n, 1);
        l_pGrid->addWidget(bBrowseScripts[l_nIndex], l_n, 2);
        l_pGrid->addWidget(bEditScripts[l_nIndex], l_n, 3);
        // Only the author's typing and choosing count as changes, never a text the sheet shows.
        if (l_n == kOnClick) {
            connect(l_pCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { cbOnClickChange(); });
            connect(l_pCombo, &QComboBox::activated, this, [this] { cbOnClickChange(); });
        } else {
            connect(l_pCombo->lineEdit(), &QLineEdit::textEdited, this, [this, l_pCombo] { cbAutoComplete(l_pCombo); });
            connect(l_pCombo, &QComboBox::activated, this, [this, l_pCombo] { cbAutoComplete(l_pCombo); });
        }
        connect(bBrowseScripts[l_nIndex], &QPushButton::clicked, this, [this, l_n] { bBrowseClick(l_n); });
        if (l_n == kOnClick) {
            // The OnClick edit button can create an area transition script, which the plain
            // handler does not do.
            connect(bEditScripts[l_nIndex], &QPushButton::clicked, this, [this] { bEditOnClickClick(); });
        } else {
            connect(bEditScripts[l_nIndex], &QPushButton::clicked, this, [this, l_n] { bEditClick(l_n); });
        }
    }
    auto* l_pSetButtons = new QHBoxLayout();
    bLoadScriptSet = Tagged(new QPushButton(QStringLiteral("Load Script Set"), l_pPage), 59, "bLoadScriptSet");
    bSaveScriptSet = Tagged(new QPushButton(QStringLiteral("Save Script Set"), l_pPage), 60, "bSaveScriptSet");
    l_pSetButtons->addWidget(bLoadScriptSet);
    l_pSetButtons->addWidget(bSaveScriptSet);
    l_pSetButtons->addStretch();
    l_pGrid->addLayout(l_pSetButtons, kEventScripts, 0, 1, 4);
    l_pGrid->setRowStretch(kEventScripts + 1, 1);
    connect(bLoadScriptSet, &QPushButton::clicked, this, [this] { bLoadScriptSetClick(); });
    connect(bSaveScriptSet, &QPushButton::clicked, this, [this] { bSaveScriptSetClick(); });
    return l_pPage;
}

// Loads the template named by m_cResRef. Without a resource manager m_pBlueprint stays null, so
// the methods that use it test for that.
void TdlgTriggerEdit::LoadBlueprint()
{
    if (g_pTavResMan == nullptr) {
        return;
    }
    m_pBlueprint = std::make_unique<TQDTriggerTemplate>();
    m_pBlueprint->Load(m_cResRef.GetResRefStr(), kNoResType);
    // Set already here, so the display name is available before the sheet is shown.
    m_pNameEditor->SetLocString(m_pBlueprint->LocalizedName);
    // When no blueprint of this name exists, the category is put to 255, so the user must choose
    // one before saving.
    if (g_pTavResMan->Exists(m_cResRef, kResType, nullptr) == 0) {
        m_pBlueprint->m_nPaletteID = 255;
    }
}

// ---- Set-up ----

void TdlgTriggerEdit::SetFolder(const CTavString& a_sFolder)
{
    m_sFolder = a_sFolder;
    // The length is tested first, so an empty folder never leads to reading index -1. "C:\work"
    // becomes "C:\work\", and an empty text becomes a single backslash.
    if (m_sFolder.GetLength() == 0 || m_sFolder[m_sFolder.GetLength() - 1] != '\\') {
        m_sFolder = m_sFolder + "\\";
    }
}

void TdlgTriggerEdit::SetAreaFile(TGITFile* a_pFile)
{
    // The sheet keeps the pointer without owning it, so the area file must outlive the sheet. It
    // is used when instances are updated.
    m_pGitFile = a_pFile;
}

// Null is ignored. Triggers have to be added before ShowModal, because the comparison of their
// values is made when the sheet is filled.
void TdlgTriggerEdit::AddInstance(TQDTriggerInstance* a_pInstance)
{
    if (a_pInstance != nullptr) {
        m_instances.push_back(a_pInstance);
    }
}

// Replaces the blueprint's data with that of a given trigger, for example to make a blueprint from
// a placed one. The category is reset to 255, so it has to be chosen before OK saves.
void TdlgTriggerEdit::SetTriggerData(const TQDTrigger& a_trigger)
{
    if (m_pBlueprint == nullptr) {
        m_pBlueprint = std::make_unique<TQDTriggerTemplate>();
    }
    m_pBlueprint->CopyFrom(a_trigger);
    m_cResRef = m_pBlueprint->TemplateResRef;
    SetPaletteId(255);
}

// Keeps the number and the shown category name in step; the number is what SaveBlueprint stores.
void TdlgTriggerEdit::SetPaletteId(uint8_t a_nCategory)
{
    m_nPaletteId = a_nCategory;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nCategory)));
}

const CTavLocString& TdlgTriggerEdit::LocalizedName() const
{
    return m_pNameEditor->LocString();
}

// Finds a free name for a copy. A placed trigger in mode 0 keeps its name, and so does any name
// when there is no resource manager. Otherwise the reserved prefix is stripped and the result is
// checked against both resource types of blueprints.
CResRef TdlgTriggerEdit::MakeCopyResRef(const CResRef& a_cResRef) const
{
    if (m_bInstance && m_nMode == 0) {
        return a_cResRef;
    }
    if (g_pTavResMan == nullptr) {
        return a_cResRef;
    }
    const CResRef l_cBase(StripReservedPrefix(a_cResRef.GetResRefStr()).CStr());
    CResRef l_cNew;
    // If the stripped name is taken, the next free one is used; should none be found, the stripped
    // name comes back and OK then refuses it as existing.
    if (g_pTavResMan->Exists(l_cBase, kResType, nullptr) != 0) {
        return g_pTavResMan->GetNewResRef(l_cBase, kResType, l_cNew) != 0 ? l_cNew : l_cBase;
    }
    // Free as a current blueprint, so the name is now run through the search for the older type.
    if (g_pTavResMan->GetNewResRef(l_cBase, kOldResType, l_cNew) == 0) {
        l_cNew = l_cBase;
    }
    CResRef l_cFree;
    // A name found through the older type may still be taken in the current one, so it is checked
    // again and replaced if needed.
    if (g_pTavResMan->Exists(l_cNew, kResType, nullptr) != 0 &&
        g_pTavResMan->GetNewResRef(l_cNew, kResType, l_cFree) != 0) {
        return l_cFree;
    }
    return l_cNew;
}

// ---- Kinds ----

int32_t TdlgTriggerEdit::KindOfItem(int a_nIndex) const
{
    using namespace triggerdialog_cpp;
    // No selection counts as kind 0. Code that must tell "none" from "generic" has to look at the
    // combo's index.
    if (a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= m_typeRefs.size()) {
        return 0;
    }
    const int32_t l_nRef = m_typeRefs[static_cast<size_t>(a_nIndex)];
    // The items stand in the order transition, generic, trap, so item 0 gives kind 1, item 1 gives
    // kind 0 and item 2 gives kind 2.
    return l_nRef == kStrRefTransition ? 1 : (l_nRef == kStrRefTrap ? 2 : 0);
}

int32_t TdlgTriggerEdit::SelectedKind() const
{
    return KindOfItem(cbTriggerType->currentIndex());
}

// The reverse of KindOfItem. It finds the item by the same talk table text that FillTypes used, so
// FillTypes must have run. A kind other than 0, 1 or 2 deselects the combo.
void TdlgTriggerEdit::SelectKind(int32_t a_nKind)
{
    using namespace triggerdialog_cpp;
    int32_t l_nRef = -1;
    switch (a_nKind) {
    case 0:
        l_nRef = kStrRefGeneric;
        break;
    case 1:
        l_nRef = kStrRefTransition;
        break;
    case 2:
        l_nRef = kStrRefTrap;
        break;
    default:
        break;
    }
    // Selecting from code must not look like the user's choice.
    const QSignalBlocker l_block(cbTriggerType);
    cbTriggerType->setCurrentIndex(l_nRef < 0 ? -1 : cbTriggerType->findText(TavToQString(GetTlkString(l_nRef))));
}

// ---- Showing ----

void TdlgTriggerEdit::FormShow()
{
    RecreateHelpWindow();
    // Set for the whole filling, since the trap frame reports text changes even when code makes
    // them.
    m_bShowing = true;
    // Lists come before values: selecting a faction, cursor or kind in an empty combo would leave
    // it without a selection, and the value would not be shown.
    FillLists();
    FillCursors();
    FillFactions();
    if (m_bInstance) {
        ShowInstances();
    } else if (m_pBlueprint != nullptr) {
        ShowTrigger(*m_pBlueprint);
    }
    pcMain->setCurrentWidget(tsProperties);
    // Comes after the values because it reads the selected kind, the OnClick text and the link
    // buttons.
    UpdateControlStates();
    m_bShowing = false;
}

// The sheet is filled again at each showing. Returns 1 for OK and 0 for any other way of closing.
int TdlgTriggerEdit::ShowModal()
{
    FormShow();
    return qdv::forms::CPrompter::Current().RunDialog(this) == QDialog::Accepted ? 1 : 0;
}

void TdlgTriggerEdit::FillLists()
{
    // The work folder is scanned first, so that files written since the last scan are listed.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    FillTypes();
    // Clears before the script lists are filled, because SetScriptLists keeps the texts it finds
    // in the boxes.
    ClearControls();
    FillScriptLists();
}

void TdlgTriggerEdit::FillTypes()
{
    using namespace triggerdialog_cpp;
    const QSignalBlocker l_block(cbTriggerType);
    cbTriggerType->clear();
    // Runs parallel to the combo's items; KindOfItem reads the kind from it by index. A new kind
    // has to be added here and in both mappings.
    m_typeRefs = {kStrRefTransition, kStrRefGeneric, kStrRefTrap};
    for (int32_t l_nRef : m_typeRefs) {
        cbTriggerType->addItem(TavToQString(GetTlkString(l_nRef)));
    }
}

// The position of an item is the number stored as the trigger's cursor. The list and
// m_cursorPictures are filled together and must keep the same length.
void TdlgTriggerEdit::FillCursors()
{
    using namespace triggerdialog_cpp;
    const QSignalBlocker l_block(cbCursor);
    cbCursor->clear();
    m_cursorPictures.clear();
    cbCursor->addItem(TavToQString(GetTlkString(kStrRefNoCursor)));
    // A null picture for the "no cursor" item keeps the two lists aligned.
    m_cursorPictures.emplace_back();
    C2DA l_table(CResRef("Cursors"));
    l_table.Load2DArray();
    // Starts at row 1, as item 0 has been added by hand above.
    for (int32_t l_nRow = 1; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        CTavString l_sPicture;
        if (l_table.GetCTavStringEntry(l_nRow, CTavString("ResRef"), l_sPicture) == 0 || l_sPicture.IsEmpty()) {
            continue;
        }
        const QImage l_picture = LoadTgaBitmap(kCursorSize, kCursorSize, l_sPicture);
        // A row without a usable picture adds to neither list, so item n still has picture n.
        if (l_picture.isNull()) {
            continue;
        }
        m_cursorPictures.push_back(l_picture);
        cbCursor->addItem(QIcon(QPixmap::fromImage(l_picture)), QString());
    }
}

void TdlgTriggerEdit::FillFactions()
{
    const QSignalBlocker l_block(cbFaction);
    cbFaction->clear();
    FactionSystem l_factions;
    l_factions.Load();
    std::vector<int32_t> l_ids;
    l_factions.GetFactions(&l_ids);
    // The first faction of the table is never offered.
    for (size_t l_n = 1; l_n < l_ids.size(); ++l_n) {
        // The faction's id goes along as item data, because its place in the list is not its id.
        cbFaction->addItem(TavToQString(l_factions.GetFactionName(l_ids[l_n])), l_ids[l_n]);
    }
}

void TdlgTriggerEdit::ClearControls()
{
    // Saved and put back at the end, because callers such as FormShow have already set the flag
    // and still need it afterwards.
    const bool l_bShowing = m_bShowing;
    m_bShowing = true;
    for (QComboBox* l_pCombo : {cbFaction, cbTriggerType}) {
        const QSignalBlocker l_block(l_pCombo);
        l_pCombo->setCurrentIndex(-1);
    }
    for (QComboBox* l_pCombo : cbScripts) {
        // The texts are emptied without raising signals, so no script is marked as changed.
        SetComboText(l_pCombo, QString());
    }
    m_pNameEditor->SetLocString(CTavLocString());
    for (QLineEdit* l_pEdit : {eKeyName, eLinkedTo, eTag, eTemplateName}) {
        l_pEdit->clear();
        // The modified flag stands for "typed by the user". WriteInstances writes these fields on
        // its strength, so clearing must not leave it set.
        l_pEdit->setModified(false);
    }
    HighlightHeight->SetValue(0);
    eHighlightHeight->setText(QStringLiteral("0.00"));
    HighlightHeight->ClearModified();
    // An earlier showing of differing triggers may have left the third state on, and a click would
    // then step through it.
    xbAutoRemoveKey->setTristate(false);
    xbAutoRemoveKey->setCheckState(Qt::Unchecked);
    TrapFrame->Clear();
    TrapFrame->DetectionDC->ClearModified();
    TrapFrame->DisarmDC->ClearModified();
    m_bShowing = l_bShowing;
}

// An index outside the list deselects instead of picking a neighbour. The write methods skip a
// combo without a selection, so the trigger keeps its own cursor number.
void TdlgTriggerEdit::SelectCursor(int a_nIndex)
{
    const QSignalBlocker l_block(cbCursor);
    cbCursor->setCurrentIndex(a_nIndex >= 0 && a_nIndex < cbCursor->count() ? a_nIndex : -1);
}

void TdlgTriggerEdit::SelectFaction(uint32_t a_nId)
{
    const QSignalBlocker l_block(cbFaction);
    // An id that is not offered, such as that of the table's first faction, gives no selection,
    // and the trigger then keeps its faction on OK.
    cbFaction->setCurrentIndex(cbFaction->findData(static_cast<int>(a_nId)));
}

// 2 checks the waypoint button, 1 the door button and any other number from 0 up the "none"
// button. A negative number leaves all three unchecked, which shows that the placed triggers
// differ.
void TdlgTriggerEdit::CheckLinkKind(int a_nKind)
{
    // A group without a checked radio needs the exclusive rule off while all are cleared.
    for (QRadioButton* l_pRadio : {rbLinkedToWaypoint, rbLinkedToDoor, rbLinkedToNothing}) {
        l_pRadio->setAutoExclusive(false);
        l_pRadio->setChecked(false);
    }
    if (a_nKind == 2) {
        rbLinkedToWaypoint->setChecked(true);
    } else if (a_nKind == 1) {
        rbLinkedToDoor->setChecked(true);
    } else if (a_nKind >= 0) {
        rbLinkedToNothing->setChecked(true);
    }
    for (QRadioButton* l_pRadio : {rbLinkedToWaypoint, rbLinkedToDoor, rbLinkedToNothing}) {
        l_pRadio->setAutoExclusive(true);
    }
    // The target stays open when no button is checked, so a common target can be typed for
    // triggers whose link kinds differ.
    stLinkedTo->setEnabled(!rbLinkedToNothing->isChecked());
    eLinkedTo->setEnabled(!rbLinkedToNothing->isChecked());
}

// The reverse of CheckLinkKind; -1 means that no button is checked and the kind must be left
// alone.
int TdlgTriggerEdit::LinkKindChecked() const
{
    if (rbLinkedToWaypoint->isChecked()) {
        return 2;
    }
    if (rbLinkedToDoor->isChecked()) {
        return 1;
    }
    return rbLinkedToNothing->isChecked() ? 0 : -1;
}

// Keeps the number and the shown name in step. -1 shows nothing and tells the write methods to
// leave the trigger's screen alone.
void TdlgTriggerEdit::ShowLoadScreen(int32_t a_nId)
{
    m_nLoadScreenId = a_nId;
    eLoadScreen->setText(a_nId < 0 ? QString() : TavToQString(GetLoadScreenName(a_nId, true)));
}

// Shows the picture whose name is the portrait's base name with "m" added. A picture that can't be
// loaded leaves the image empty, but the id and the name stay.
void TdlgTriggerEdit::ShowPortrait(int32_t a_nId)
{
    if (a_nId < 0) {
        m_nPortraitId = -1;
        ePortrait->clear();
        imgPortrait->clear();
        return;
    }
    // Stored as a signed 16-bit number, so an id of 65535 turns into -1, which the write methods
    // read as "no portrait chosen" and skip.
    m_nPortraitId = static_cast<int16_t>(a_nId);
    const CTavString l_sBase = GetPortraitBaseResRef(static_cast<uint16_t>(a_nId), 0);
    ePortrait->setText(TavToQString(l_sBase));
    const QImage l_picture = l_sBase.IsEmpty() ? QImage() : LoadTgaBitmap(64, 100, l_sBase + "m");
    if (l_picture.isNull()) {
        imgPortrait->clear();
    } else {
        imgPortrait->setPixmap(QPixmap::fromImage(l_picture));
    }
}

// Fills the sheet from one trigger; used for a blueprint and again after the area transition
// set-up. The lists must be filled already. The modified flags are cleared at the end, so a caller
// that still needs them has to save them first.
void TdlgTriggerEdit::ShowTrigger(const TQDTrigger& a_trigger)
{
    using namespace triggerdialog_cpp;
    const bool l_bShowing = m_bShowing;
    m_bShowing = true;
    // 1.
    eTemplateName->setText(TavToQString(ResRefToString(a_trigger.TemplateResRef)));
    eTag->setText(TavToQString(a_trigger.Tag));
    eKeyName->setText(TavToQString(a_trigger.KeyName));
    m_pNameEditor->SetLocString(a_trigger.LocalizedName);
    // 2.
    eLinkedTo->setText(TavToQString(a_trigger.LinkedTo));
    // Any stored value other than 1 or 2 is shown as "none".
    CheckLinkKind(a_trigger.LinkedToFlags == 2 ? 2 : (a_trigger.LinkedToFlags == 1 ? 1 : 0));
    // 3.
    ShowLoadScreen(a_trigger.LoadScreenID);
    // 4.
    SelectKind(a_trigger.Type);
    SelectFaction(a_trigger.Faction);
    SelectCursor(a_trigger.Cursor);
    // 5.
    ShowPortrait(static_cast<int32_t>(static_cast<uint16_t>(a_trigger.PortraitId)));
    // 6.
    xbAutoRemoveKey->setTristate(false);
    xbAutoRemoveKey->setCheckState(a_trigger.AutoRemoveKey != 0 ? Qt::Checked : Qt::Unchecked);
    // 7.
    HighlightHeight->SetValue(RoundHalfUp(a_trigger.HighlightHeight * 10.0f));
    // 8.
    for (int l_n = 0; l_n < kEventScripts; ++l_n) {
        SetComboText(cbScripts[static_cast<size_t>(l_n)], ScriptText(ScriptField(a_trigger, l_n)));
    }
    // A single trigger has no undecided values, so the third state is switched off before the
    // boxes are set.
    for (QCheckBox* l_pBox : {TrapFrame->xbTrapDetectable, TrapFrame->xbTrapDisarmable, TrapFrame->xbTrapOneShot}) {
        l_pBox->setTristate(false);
    }
    TrapFrame->SelectTrapRow(a_trigger.TrapType);
    // Called directly because selecting a type that is already selected sends no signal.
    TrapFrame->RefreshTrapTypeInfo();
    TrapFrame->xbTrapDetectable->setChecked(a_trigger.TrapDetectable != 0);
    TrapFrame->DetectionDC->SetValue(a_trigger.TrapDetectDC);
    TrapFrame->xbTrapDisarmable->setChecked(a_trigger.TrapDisarmable != 0);
    TrapFrame->DisarmDC->SetValue(a_trigger.DisarmDC);
    TrapFrame->xbTrapOneShot->setChecked(a_trigger.TrapOneShot != 0);
    // The trap boxes report this as a text change; m_bShowing makes MarkScriptChanged ignore it.
    TrapFrame->cbOnDisarm->setEditText(ScriptText(a_trigger.OnDisarm));
    TrapFrame->cbOnTrapTriggered->setEditText(ScriptText(a_trigger.OnTrapTriggered));
    mComments->setPlainText(TavToQString(a_trigger.Comment));
    mComments->document()->setModified(false);
    if (a_trigger.m_pVarTable != nullptr) {
        // Works on a copy of the variables, so edits made in the variable dialog are lost on
        // Cancel.
        m_pVarTable->CopyFrom(*a_trigger.m_pVarTable);
    } else {
        m_pVarTable->Clear();
    }
    // Setting and validating a text can touch the flag, so it is cleared after the last text is
    // in.
    for (QLineEdit* l_pEdit : {eKeyName, eLinkedTo, eTag, eTemplateName}) {
        l_pEdit->setModified(false);
    }
    HighlightHeight->ClearModified();
    TrapFrame->DetectionDC->ClearModified();
    TrapFrame->DisarmDC->ClearModified();
    m_bShowing = l_bShowing;
}

// Copies the whole sheet into r_trigger, whether or not a field was touched; WriteInstances is the
// choosier way for placed triggers. A few fields are skipped when nothing is selected, so
// r_trigger should already hold sensible values for them. It serves the saving of a blueprint, the
// transition set-up and the update of instances.
void TdlgTriggerEdit::WriteTrigger(TQDTrigger& r_trigger) const
{
    r_trigger.LocalizedName = m_pNameEditor->LocString();
    r_trigger.Tag = QStringToTav(eTag->text());
    // Takes the text as typed; SaveBlueprint puts the checked name over it afterwards.
    r_trigger.TemplateResRef = CResRef(QStringToTav(eTemplateName->text()).CStr());
    r_trigger.Comment = QStringToTav(mComments->toPlainText());
    r_trigger.AutoRemoveKey = xbAutoRemoveKey->checkState() == Qt::Checked ? 1 : 0;
    // A combo without a selection keeps what the trigger had.
    if (cbFaction->currentIndex() >= 0) {
        r_trigger.Faction = static_cast<uint32_t>(cbFaction->currentData().toInt());
    }
    if (cbCursor->currentIndex() >= 0) {
        r_trigger.Cursor = static_cast<uint8_t>(cbCursor->currentIndex());
    }
    // The spin box holds tenths: 25 is written as 2.5.
    r_trigger.HighlightHeight = static_cast<float>(udHighlightHeight->value()) / 10.0f;
    r_trigger.KeyName = QStringToTav(eKeyName->text());
    r_trigger.LinkedTo = QStringToTav(eLinkedTo->text());
    // No checked button gives -1, which is raised to 0, "none", because the field is unsigned.
    r_trigger.LinkedToFlags = static_cast<uint8_t>(std::max(LinkKindChecked(), 0));
    if (m_nLoadScreenId >= 0) {
        r_trigger.LoadScreenID = static_cast<uint16_t>(m_nLoadScreenId);
    }
    if (m_nPortraitId >= 0) {
        r_trigger.PortraitId = static_cast<uint16_t>(m_nPortraitId);
    }
    r_trigger.Type = SelectedKind();
    for (int l_n = 0; l_n < kEventScripts; ++l_n) {
        *triggerdialog_cpp::ScriptField(r_trigger, l_n) =
            triggerdialog_cpp::ScriptName(cbScripts[static_cast<size_t>(l_n)]);
    }
    r_trigger.TrapDetectable = TrapFrame->xbTrapDetectable->checkState() == Qt::Checked ? 1 : 0;
    r_trigger.TrapDetectDC = static_cast<uint8_t>(TrapFrame->DetectionDC->Value());
    r_trigger.TrapDisarmable = TrapFrame->xbTrapDisarmable->checkState() == Qt::Checked ? 1 : 0;
    r_trigger.DisarmDC = static_cast<uint8_t>(TrapFrame->DisarmDC->Value());
    r_trigger.TrapOneShot = TrapFrame->xbTrapOneShot->checkState() == Qt::Checked ? 1 : 0;
    // The flag is derived from the kind, so the two can't disagree.
    r_trigger.TrapFlag = r_trigger.Type == 2 ? 1 : 0;
    if (TrapFrame->SelectedTrapRow() >= 0) {
        r_trigger.TrapType = static_cast<uint8_t>(TrapFrame->SelectedTrapRow());
    }
    r_trigger.OnDisarm = triggerdialog_cpp::ScriptName(TrapFrame->cbOnDisarm);
    r_trigger.OnTrapTriggered = triggerdialog_cpp::ScriptName(TrapFrame->cbOnTrapTriggered);
    // A trigger may come without a variable table, so one is made before copying into it.
    if (r_trigger.m_pVarTable == nullptr) {
        r_trigger.m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    }
    r_trigger.m_pVarTable->CopyFrom(*m_pVarTable);
}

void TdlgTriggerEdit::SetPageVisible(QWidget* a_pPage, bool a_bVisible)
{
    // Hides the tab but keeps the page in place, so its controls still hold their values and can
    // be read on OK.
    pcMain->setTabVisible(pcMain->indexOf(a_pPage), a_bVisible);
}

// Sets what can be seen and used from the kind, the OnClick text and the link buttons. It must run
// after any of these has been changed by code, because the matching handlers react to the user
// alone.
void TdlgTriggerEdit::UpdateControlStates()
{
    const int32_t l_nKind = SelectedKind();
    const bool l_bOnClick = !cbScripts[kOnClick]->currentText().isEmpty();
    // The transition page is for placed triggers, since a link target belongs to a place in an
    // area and not to a blueprint.
    SetPageVisible(tsAreaTransition, l_nKind == 1 && m_bInstance);
    SetPageVisible(tsTrap, l_nKind == 2);
    stBelongsToFaction->setEnabled(l_nKind != 1);
    cbFaction->setEnabled(l_nKind != 1);
    // A transition is fixed to cursor 1 and a trap to cursor 0. A generic trigger has a free
    // choice, but not before it has an OnClick script.
    if (l_nKind == 1) {
        cbCursor->setEnabled(false);
        SelectCursor(1);
    } else if (l_nKind == 2) {
        cbCursor->setEnabled(false);
        SelectCursor(0);
    } else {
        cbCursor->setEnabled(l_bOnClick);
        // With a script but no cursor yet, item 2 is taken as the starting choice; a cursor chosen
        // earlier stays.
        if (l_bOnClick && cbCursor->currentIndex() == 0) {
            SelectCursor(2);
        }
    }
    stCursor->setEnabled(cbCursor->isEnabled());
    // Only a new blueprint takes a new name; an existing blueprint keeps its kind.
    eTemplateName->setReadOnly(!IsNewBlueprint());
    // The kind can be changed on a new blueprint or on placed triggers.
    cbTriggerType->setEnabled(m_nMode == 1 || m_bInstance);
    stLinkedTo->setEnabled(!rbLinkedToNothing->isChecked());
    eLinkedTo->setEnabled(!rbLinkedToNothing->isChecked());
}

// ---- Placed triggers ----

void TdlgTriggerEdit::ShowInstances()
{
    using namespace triggerdialog_cpp;
    const bool l_bShowing = m_bShowing;
    m_bShowing = true;
    // Starts from empty controls, so a field on which the triggers differ can simply be left alone
    // further down.
    ClearControls();
    if (m_instances.empty()) {
        m_bShowing = l_bShowing;
        return;
    }
    const TQDTriggerInstance& l_first = *m_instances.front();
    // Compares the first trigger with those after it. With a single trigger the range is empty and
    // all_of gives true, so its values are all shown.
    const auto l_all = [this](const std::function<bool(const TQDTrigger&)>& a_same) {
        return std::all_of(m_instances.begin() + 1, m_instances.end(),
                           [&a_same](const TQDTriggerInstance* a_pOther) { return a_same(*a_pOther); });
    };
    const auto l_text = [](QLineEdit* a_pEdit, bool a_bSame, const CTavString& a_sText) {
        a_pEdit->setText(a_bSame ? TavToQString(a_sText) : QString());
        a_pEdit->setModified(false);
    };
    // Differing values give a partly checked box. The third state is allowed just in that case, so
    // the user can also return to "leave as it is".
    const auto l_check = [](QCheckBox* a_pBox, bool a_bSame, uint8_t a_nValue) {
        a_pBox->setTristate(!a_bSame);
        a_pBox->setCheckState(!a_bSame ? Qt::PartiallyChecked : (a_nValue != 0 ? Qt::Checked : Qt::Unchecked));
    };
    l_text(eTemplateName, l_all([&](const TQDTrigger& a) { return a.TemplateResRef == l_first.TemplateResRef; }),
           ResRefToString(l_first.TemplateResRef));
    l_text(eTag, l_all([&](const TQDTrigger& a) { return a.Tag == l_first.Tag; }), l_first.Tag);
    m_pNameEditor->SetLocString(l_all([&](const TQDTrigger& a) { return a.LocalizedName == l_first.LocalizedName; })
                                    ? l_first.LocalizedName
                                    : CTavLocString());
    mComments->setPlainText(l_all([&](const TQDTrigger& a) { return a.Comment == l_first.Comment; })
                                ? TavToQString(l_first.Comment)
                                : QString());
    mComments->document()->setModified(false);
    l_text(eKeyName, l_all([&](const TQDTrigger& a) { return a.KeyName == l_first.KeyName; }), l_first.KeyName);
    l_text(eLinkedTo, l_all([&](const TQDTrigger& a) { return a.LinkedTo == l_first.LinkedTo; }), l_first.LinkedTo);
    // Raw values are compared, before 0 and unknown values are both turned into "none".
    if (l_all([&](const TQDTrigger& a) { return a.LinkedToFlags == l_first.LinkedToFlags; })) {
        CheckLinkKind(l_first.LinkedToFlags == 2 ? 2 : (l_first.LinkedToFlags == 1 ? 1 : 0));
    } else {
        CheckLinkKind(-1);
    }
    if (l_all([&](const TQDTrigger& a) { return a.LoadScreenID == l_first.LoadScreenID; })) {
        ShowLoadScreen(l_first.LoadScreenID);
    } else {
        ShowLoadScreen(-1);
    }
    // There is no else branch here or for faction and cursor: ClearControls left the first two
    // deselected, and a combo without a selection is not written.
    if (l_all([&](const TQDTrigger& a) { return a.Type == l_first.Type; })) {
        SelectKind(l_first.Type);
    }
    if (l_all([&](const TQDTrigger& a) { return a.Faction == l_first.Faction; })) {
        SelectFaction(l_first.Faction);
    }
    if (l_all([&](const TQDTrigger& a) { return a.Cursor == l_first.Cursor; })) {
        SelectCursor(l_first.Cursor);
    }
    ShowPortrait(l_all([&](const TQDTrigger& a) { return a.PortraitId == l_first.PortraitId; })
                     ? static_cast<int32_t>(static_cast<uint16_t>(l_first.PortraitId))
                     : -1);
    // Needed because the spin box holds a number even when the triggers differ; without the flag,
    // WriteInstances could not tell that number from a shared one.
    m_bHeightAgreed = l_all([&](const TQDTrigger& a) { return a.HighlightHeight == l_first.HighlightHeight; });
    if (m_bHeightAgreed) {
        HighlightHeight->SetValue(RoundHalfUp(l_first.HighlightHeight * 10.0f));
    }
    for (int l_n = 0; l_n < kEventScripts; ++l_n) {
        // A differing script shows as empty. That empty text is not written back unless the user
        // touches the box, see m_aMarks.
        const bool l_bSame =
            l_all([&](const TQDTrigger& a) { return ScriptField(a, l_n) == ScriptField(l_first, l_n); });
        SetComboText(cbScripts[static_cast<size_t>(l_n)], l_bSame ? ScriptText(ScriptField(l_first, l_n)) : QString());
    }
    if (l_all([&](const TQDTrigger& a) { return a.TrapType == l_first.TrapType; })) {
        TrapFrame->SelectTrapRow(l_first.TrapType);
    } else {
        TrapFrame->SelectTrapRow(-1);
    }
    // Example: DCs of 20 and 30 leave the field blank and the flag false. Untouched, OK keeps 20
    // and 30; if 25 is typed, both triggers get 25.
    m_bDetectDCAgreed = l_all([&](const TQDTrigger& a) { return a.TrapDetectDC == l_first.TrapDetectDC; });
    if (m_bDetectDCAgreed) {
        TrapFrame->DetectionDC->SetValue(l_first.TrapDetectDC);
    } else {
        TrapFrame->DetectionDC->Clear();
    }
    m_bDisarmDCAgreed = l_all([&](const TQDTrigger& a) { return a.DisarmDC == l_first.DisarmDC; });
    if (m_bDisarmDCAgreed) {
        TrapFrame->DisarmDC->SetValue(l_first.DisarmDC);
    } else {
        TrapFrame->DisarmDC->Clear();
    }
    TrapFrame->cbOnDisarm->setEditText(l_all([&](const TQDTrigger& a) { return a.OnDisarm == l_first.OnDisarm; })
                                           ? ScriptText(l_first.OnDisarm)
                                           : QString());
    TrapFrame->cbOnTrapTriggered->setEditText(
        l_all([&](const TQDTrigger& a) { return a.OnTrapTriggered == l_first.OnTrapTriggered; })
            ? ScriptText(l_first.OnTrapTriggered)
            : QString());
    l_check(xbAutoRemoveKey, l_all([&](const TQDTrigger& a) { return a.AutoRemoveKey == l_first.AutoRemoveKey; }),
            l_first.AutoRemoveKey);
    l_check(TrapFrame->xbTrapDetectable,
            l_all([&](const TQDTrigger& a) { return a.TrapDetectable == l_first.TrapDetectable; }),
            l_first.TrapDetectable);
    l_check(TrapFrame->xbTrapDisarmable,
            l_all([&](const TQDTrigger& a) { return a.TrapDisarmable == l_first.TrapDisarmable; }),
            l_first.TrapDisarmable);
    l_check(TrapFrame->xbTrapOneShot, l_all([&](const TQDTrigger& a) { return a.TrapOneShot == l_first.TrapOneShot; }),
            l_first.TrapOneShot);
    // Variables can be edited for a single trigger alone, as there is no way to show a mix of
    // tables.
    if (m_instances.size() == 1) {
        if (l_first.m_pVarTable != nullptr) {
            m_pVarTable->CopyFrom(*l_first.m_pVarTable);
        } else {
            m_pVarTable->Clear();
        }
        stVariables->show();
        bVariablesEdit->show();
    } else {
        m_pVarTable->Clear();
        stVariables->hide();
        bVariablesEdit->hide();
    }
    TrapFrame->RefreshTrapTypeInfo();
    // Cleared after the values are set; otherwise the sheet's own numbers would count as typed and
    // overwrite differing ones.
    HighlightHeight->ClearModified();
    TrapFrame->DetectionDC->ClearModified();
    TrapFrame->DisarmDC->ClearModified();
    m_bShowing = l_bShowing;
}

// Writes to the placed triggers just what they agreed on or what the user changed, so a mixed
// group keeps its differences. There are three tests: a selection or checked state, the modified
// flag of a text, and the change mark of a script.
void TdlgTriggerEdit::WriteInstances()
{
    using namespace triggerdialog_cpp;
    // 1. What is written is decided once, before any trigger changes.
    const bool l_bName = !eDisplayName->text().isEmpty();
    // A tag the user emptied counts as modified too, so the flag and not the text decides.
    const bool l_bTag = eTag->isModified();
    const bool l_bTemplate = eTemplateName->isModified();
    const bool l_bComment = mComments->document()->isModified();
    const bool l_bFaction = cbFaction->currentIndex() >= 0;
    const bool l_bAutoRemove = xbAutoRemoveKey->checkState() != Qt::PartiallyChecked;
    const bool l_bCursor = cbCursor->currentIndex() >= 0;
    const bool l_bHeight = m_bHeightAgreed || HighlightHeight->IsModified();
    const bool l_bLinkedTo = eLinkedTo->isModified();
    const int l_nLinkKind = LinkKindChecked();
    const bool l_bLoadScreen = m_nLoadScreenId >= 0;
    const bool l_bPortrait = m_nPortraitId >= 0;
    // Tested apart from the kind, because SelectedKind gives 0 for no selection and would turn a
    // mixed group into generic triggers.
    const bool l_bType = cbTriggerType->currentIndex() >= 0;
    const int32_t l_nKind = SelectedKind();
    const bool l_bDetectable = TrapFrame->xbTrapDetectable->checkState() != Qt::PartiallyChecked;
    const bool l_bDisarmable = TrapFrame->xbTrapDisarmable->checkState() != Qt::PartiallyChecked;
    const bool l_bOneShot = TrapFrame->xbTrapOneShot->checkState() != Qt::PartiallyChecked;
    const bool l_bDetectDC = m_bDetectDCAgreed || TrapFrame->DetectionDC->IsModified();
    const bool l_bDisarmDC = m_bDisarmDCAgreed || TrapFrame->DisarmDC->IsModified();
    const bool l_bTrapType = TrapFrame->SelectedTrapRow() >= 0;
    const bool l_bKeyName = eKeyName->isModified();
    const bool l_bVariables = m_instances.size() == 1;
    // One slot for each script number, the events first and the two trap scripts after them,
    // matching the order of m_aMarks.
    std::array<CResRef, kMarks> l_scripts;
    for (int l_n = 0; l_n < kEventScripts; ++l_n) {
        l_scripts[static_cast<size_t>(l_n)] = ScriptName(cbScripts[static_cast<size_t>(l_n)]);
    }
    l_scripts[kOnDisarm] = ScriptName(TrapFrame->cbOnDisarm);
    l_scripts[kOnTrapTriggered] = ScriptName(TrapFrame->cbOnTrapTriggered);
    // 2.
    for (TQDTriggerInstance* l_pTrigger : m_instances) {
        // An empty display name is not written, so triggers with different names keep them.
        if (l_bName) {
            l_pTrigger->LocalizedName = m_pNameEditor->LocString();
        }
        if (l_bTag) {
            l_pTrigger->Tag = QStringToTav(eTag->text());
        }
        if (l_bTemplate) {
            l_pTrigger->TemplateResRef = CResRef(QStringToTav(eTemplateName->text()).CStr());
        }
        if (l_bComment) {
            l_pTrigger->Comment = QStringToTav(mComments->toPlainText());
        }
        if (l_bFaction) {
            l_pTrigger->Faction = static_cast<uint32_t>(cbFaction->currentData().toInt());
        }
        if (l_bAutoRemove) {
            l_pTrigger->AutoRemoveKey = xbAutoRemoveKey->checkState() == Qt::Checked ? 1 : 0;
        }
        if (l_bCursor) {
            l_pTrigger->Cursor = static_cast<uint8_t>(cbCursor->currentIndex());
        }
        // True if the heights agreed from the start or a new one was typed; the same rule holds
        // for the two DCs.
        if (l_bHeight) {
            l_pTrigger->HighlightHeight = static_cast<float>(udHighlightHeight->value()) / 10.0f;
        }
        if (l_bLinkedTo) {
            l_pTrigger->LinkedTo = QStringToTav(eLinkedTo->text());
        }
        if (l_nLinkKind >= 0) {
            l_pTrigger->LinkedToFlags = static_cast<uint8_t>(l_nLinkKind);
        }
        if (l_bLoadScreen) {
            l_pTrigger->LoadScreenID = static_cast<uint16_t>(m_nLoadScreenId);
        }
        if (l_bPortrait) {
            l_pTrigger->PortraitId = static_cast<uint16_t>(m_nPortraitId);
        }
        // Kind and trap flag are written together, so they stay in step.
        if (l_bType) {
            l_pTrigger->Type = l_nKind;
            l_pTrigger->TrapFlag = l_nKind == 2 ? 1 : 0;
        }
        for (int l_n = 0; l_n < kMarks; ++l_n) {
            // A script is written if its box was changed. Clearing a box counts, so a script can
            // be removed from the whole group.
            if (m_aMarks[static_cast<size_t>(l_n)]) {
                *ScriptField(*l_pTrigger, l_n) = l_scripts[static_cast<size_t>(l_n)];
            }
        }
        if (l_bDetectable) {
            l_pTrigger->TrapDetectable = TrapFrame->xbTrapDetectable->checkState() == Qt::Checked ? 1 : 0;
        }
        if (l_bDisarmable) {
            l_pTrigger->TrapDisarmable = TrapFrame->xbTrapDisarmable->checkState() == Qt::Checked ? 1 : 0;
        }
        if (l_bOneShot) {
            l_pTrigger->TrapOneShot = TrapFrame->xbTrapOneShot->checkState() == Qt::Checked ? 1 : 0;
        }
        if (l_bDetectDC) {
            l_pTrigger->TrapDetectDC = static_cast<uint8_t>(TrapFrame->DetectionDC->Value());
        }
        if (l_bDisarmDC) {
            l_pTrigger->DisarmDC = static_cast<uint8_t>(TrapFrame->DisarmDC->Value());
        }
        if (l_bTrapType) {
            l_pTrigger->TrapType = static_cast<uint8_t>(TrapFrame->SelectedTrapRow());
        }
        if (l_bKeyName) {
            l_pTrigger->KeyName = QStringToTav(eKeyName->text());
        }
        // l_bVariables holds for one trigger alone; with several, each keeps its own table.
        if (l_bVariables) {
            if (l_pTrigger->m_pVarTable == nullptr) {
                l_pTrigger->m_pVarTable = std::make_unique<TQDScriptVariableTable>();
            }
            l_pTrigger->m_pVarTable->CopyFrom(*m_pVarTable);
        }
    }
}

// ---- Scripts ----

QComboBox* TdlgTriggerEdit::ScriptCombo(int a_nScript) const
{
    // Numbers below kEventScripts index the events page; the two trap scripts live in the trap
    // frame. Any other number gives null.
    if (a_nScript >= 0 && a_nScript < kEventScripts) {
        return cbScripts[static_cast<size_t>(a_nScript)];
    }
    if (a_nScript == kOnDisarm) {
        return TrapFrame->cbOnDisarm;
    }
    return a_nScript == kOnTrapTriggered ? TrapFrame->cbOnTrapTriggered : nullptr;
}

// Replaces the names offered in all script boxes, here and in the trap frame, and keeps the text
// of each box. Replacing the items wipes the text, so it is read first.
void TdlgTriggerEdit::SetScriptLists(const QStringList& a_names)
{
    for (QComboBox* l_pCombo : cbScripts) {
        const QString l_sText = l_pCombo->currentText();
        {
            const QSignalBlocker l_block(l_pCombo);
            l_pCombo->clear();
            l_pCombo->addItems(a_names);
        }
        // Selects the text again as an item if the new list has it; otherwise it stays as free
        // text, which Validate will refuse.
        SetComboText(l_pCombo, l_sText);
    }
    const bool l_bShowing = m_bShowing;
    // A refreshed list is no change by the user, so reports from the frame are ignored meanwhile.
    m_bShowing = true;
    TrapFrame->SetScriptList(a_names);
    m_bShowing = l_bShowing;
}

void TdlgTriggerEdit::FillScriptLists()
{
    if (g_pTavResMan == nullptr) {
        return;
    }
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    QStringList l_names;
    ListModuleResourcesInto(triggerdialog_cpp::kScriptType, l_names);
    // A module may carry a script compiled only, without its source: the game runs it all the
    // same, so a trigger may name it.
    QStringList l_compiled;
    ListModuleResourcesInto(triggerdialog_cpp::kCompiledScriptType, l_compiled);
    // A script with both source and compiled form is in both lists; removeDuplicates keeps one
    // entry.
    l_names += l_compiled;
    l_names.sort();
    l_names.removeDuplicates();
    SetScriptLists(l_names);
}

void TdlgTriggerEdit::RefillScripts()
{
    FillScriptLists();
}

// Notes which script box the user changed, so that WriteInstances writes that one. A mark, once
// set, stays for the life of the sheet, even if the old text is typed back.
void TdlgTriggerEdit::MarkScriptChanged(QComboBox* a_pCombo)
{
    // The texts the sheet itself shows are no changes of the author's.
    if (m_bShowing) {
        return;
    }
    for (int l_n = 0; l_n < kMarks; ++l_n) {
        // Finds the script number by comparing the control itself, so one handler can serve the
        // event boxes and the trap boxes.
        if (ScriptCombo(l_n) == a_pCombo) {
            m_aMarks[static_cast<size_t>(l_n)] = true;
        }
    }
    if (AnyScriptChanged()) {
        stStatusNote->setText(TavToQString(GetTlkString(triggerdialog_cpp::kStrRefScriptsChanged)));
    }
}

bool TdlgTriggerEdit::AnyScriptChanged() const
{
    return std::any_of(m_aMarks.begin(), m_aMarks.end(), [](bool a_bMark) { return a_bMark; });
}

void TdlgTriggerEdit::cbAutoComplete(QComboBox* a_pCombo)
{
    ValidateResRefCombo(a_pCombo);
    MarkScriptChanged(a_pCombo);
}

// Ties the cursor to the OnClick script: without a script there is no cursor, and a generic
// trigger that gets one starts with item 2. For the other kinds a new script leaves the cursor
// alone, as the kind has fixed it.
void TdlgTriggerEdit::cbOnClickChange()
{
    QComboBox* l_pCombo = cbScripts[kOnClick];
    // 1.
    ValidateResRefCombo(l_pCombo);
    if (l_pCombo->currentText().isEmpty()) {
        // 2.
        SelectCursor(0);
        cbCursor->setEnabled(false);
        stCursor->setEnabled(false);
    } else if (SelectedKind() == 0) {
        // 3.
        cbCursor->setEnabled(true);
        stCursor->setEnabled(true);
        if (cbCursor->currentIndex() == 0) {
            SelectCursor(2);
        }
    }
    // Also marks the script as changed, so this handler needs no call to MarkScriptChanged.
    cbAutoComplete(l_pCombo);
}

void TdlgTriggerEdit::bBrowseClick(int a_nScript)
{
    QComboBox* l_pCombo = ScriptCombo(a_nScript);
    if (l_pCombo == nullptr) {
        return;
    }
    const TResourceFill l_fill = [this](QWidget*, const QStringList& a_names) { SetScriptLists(a_names); };
    BrowseResourceForCombo(this, l_pCombo, triggerdialog_cpp::kScriptType, QString(), l_fill, this);
    // The browser puts its name in from code, which does not fire textEdited, so the matching
    // handler is called by hand.
    if (a_nScript == kOnClick) {
        cbOnClickChange();
    } else {
        cbAutoComplete(l_pCombo);
    }
}

void TdlgTriggerEdit::bEditClick(int a_nScript)
{
    QComboBox* l_pCombo = ScriptCombo(a_nScript);
    if (l_pCombo == nullptr) {
        return;
    }
    EditScriptOfCombo(this, QStringToTav(l_pCombo->currentText()), l_pCombo, false, true, [this] { RefillScripts(); });
    // Marked after each visit to the editor, even if the name stayed the same; a name still empty
    // is then written as empty.
    MarkScriptChanged(l_pCombo);
}

// Chooses between three cases: edit the script already named, create a transition script when the
// link has a kind and a target, or open the editor without a name.
void TdlgTriggerEdit::bEditOnClickClick()
{
    QComboBox* l_pCombo = cbScripts[kOnClick];
    const auto l_refill = [this] { RefillScripts(); };
    // A kind above 0 means waypoint or door; the target's tag must be filled in as well.
    const bool l_bDestination = LinkKindChecked() > 0 && !eLinkedTo->text().isEmpty();
    if (!l_pCombo->currentText().isEmpty()) {
        // 1.
        EditScriptOfCombo(this, QStringToTav(l_pCombo->currentText()), l_pCombo, false, true, l_refill);
    } else if (l_bDestination) {
        // 2. A missing template or a failed write was reported; no name enters the combo.
        const CTavString l_sScript = CreateTransitionScript(this, QStringToTav(eTag->text()));
        if (!l_sScript.IsEmpty()) {
            EditScriptOfCombo(this, l_sScript, l_pCombo, false, true, l_refill);
            // If the editor did not enter the name itself, it is put in here. The lists are
            // refilled first, so the new script is found as an item and passes Validate.
            if (l_pCombo->currentText().isEmpty()) {
                RefillScripts();
                SetComboText(l_pCombo, TavToQString(l_sScript));
            }
        }
    } else {
        // 3.
        EditScriptOfCombo(this, CTavString(), l_pCombo, false, true, l_refill);
        // Brings the cursor choice in line with the script name that came back from the editor, or
        // with none.
        if (SelectedKind() == 0) {
            cbCursor->setEnabled(!l_pCombo->currentText().isEmpty());
            stCursor->setEnabled(cbCursor->isEnabled());
            if (cbCursor->isEnabled() && cbCursor->currentIndex() == 0) {
                SelectCursor(2);
            }
        }
    }
    MarkScriptChanged(l_pCombo);
}

// Reads a script set file into the five event boxes. The values are cut to 16 characters, as
// typing would be. The boxes are set without signals, so each change is marked by hand; otherwise
// placed triggers would not get the loaded names.
void TdlgTriggerEdit::LoadScriptSet(const QString& a_sFile)
{
    const TPropertySet l_set(QStringToTav(a_sFile));
    ReadScriptSet(l_set, triggerdialog_cpp::ScriptSetKeys(), [this](size_t a_nIndex, const CTavString& a_sValue) {
        QComboBox* l_pCombo = cbScripts[a_nIndex];
        SetComboText(l_pCombo, TavToQString(a_sValue).left(16));
        MarkScriptChanged(l_pCombo);
    });
}

// Writes the texts as they stand in the boxes, including names that no script carries. The result
// comes from SaveScriptSetReporting, which gets the sheet as parent for its messages.
bool TdlgTriggerEdit::SaveScriptSet(const QString& a_sFile)
{
    TPropertySet l_set(QStringToTav(a_sFile));
    WriteScriptSet(l_set, triggerdialog_cpp::ScriptSetKeys(),
                   [this](size_t a_nIndex) { return QStringToTav(cbScripts[a_nIndex]->currentText()); });
    return SaveScriptSetReporting(this, l_set);
}

void TdlgTriggerEdit::bLoadScriptSetClick()
{
    const QString l_sFile = AskScriptSetToLoad(this);
    // An empty file name means that the user chose none, and nothing changes.
    if (!l_sFile.isEmpty()) {
        LoadScriptSet(l_sFile);
    }
}

void TdlgTriggerEdit::bSaveScriptSetClick()
{
    const QString l_sFile = AskScriptSetToSave(this);
    if (!l_sFile.isEmpty()) {
        SaveScriptSet(l_sFile);
    }
}

// ---- OK and the blueprint ----

void TdlgTriggerEdit::Refuse(int32_t a_nText, int32_t a_nCaption)
{
    // Shows a warning with an OK button and changes nothing; the caller has to stop the saving
    // itself.
    qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(a_nCaption)), qdv::forms::Icon::kWarning,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

// Goes through the checks in turn without stopping at the first failure, so more than one message
// can appear. It may also fill in an empty tag.
bool TdlgTriggerEdit::Validate()
{
    using namespace triggerdialog_cpp;
    bool l_bValid = true;
    const QString l_sTemplate = eTemplateName->text();
    // 1.
    if (!m_bInstance && l_sTemplate.isEmpty()) {
        // Refused without a message; the OK button is already disabled while the name of a
        // blueprint is empty.
        l_bValid = false;
    }
    // 2.
    if (IsNewBlueprint() && !l_sTemplate.isEmpty() && g_pTavResMan != nullptr &&
        g_pTavResMan->Exists(CResRef(QStringToTav(l_sTemplate).CStr()), kResType, nullptr) != 0) {
        qdv::forms::CPrompter::Current().Show(this, TavToQString(FormatTlkString(kStrRefCopyExists)),
                                              TavToQString(FormatTlkString(kStrRefCopyExistsCaption)),
                                              qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk,
                                              qdv::forms::Answer::kOk);
        // A copy must not overwrite an existing blueprint. The name stays in the field for the
        // user to change.
        l_bValid = false;
    }
    // 3.
    if (m_bInstance && eTag->text().isEmpty()) {
        // A placed trigger left without a tag shows its display name as the tag. Setting the text
        // raises textChanged, so it passes the tag validation.
        eTag->setText(TavToQString(m_pNameEditor->GetText()));
    }
    // 4. The first name that no script of the module carries.
    for (QComboBox* l_pCombo : cbScripts) {
        const QString l_sName = l_pCombo->currentText();
        // The comparison is by whole name and case. An empty box is fine, since it means no
        // script.
        if (!l_sName.isEmpty() && l_pCombo->findText(l_sName, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            Refuse(kStrRefUnknownScript, kStrRefCaption);
            l_bValid = false;
            // Stops at the first unknown name, so the user gets one message and not one for each
            // box.
            break;
        }
    }
    return l_bValid;
}

// Placed triggers are changed in memory and need no category. A blueprint needs one before the
// save is tried, and the sheet stays open whenever a step fails.
void TdlgTriggerEdit::bOkClick()
{
    using namespace triggerdialog_cpp;
    // 1.
    if (!Validate()) {
        return;
    }
    // 2.
    if (m_bInstance) {
        WriteInstances();
        accept();
        return;
    }
    // 3.
    if (m_nPaletteId == 255) {
        Refuse(kStrRefNoCategory, kStrRefCaption);
        return;
    }
    // 4.
    if (SaveBlueprint()) {
        accept();
    }
}

void TdlgTriggerEdit::bCancelClick()
{
    // Nothing has to be undone: the edits live in the controls and in the sheet's own copies until
    // OK writes them.
    reject();
}

// Returns true once the file is on disk, and false if the user said no, the name is taken or the
// write failed; the sheet then stays open. The name is settled completely before the blueprint is
// touched.
bool TdlgTriggerEdit::SaveBlueprint()
{
    using namespace triggerdialog_cpp;
    if (m_pBlueprint == nullptr) {
        m_pBlueprint = std::make_unique<TQDTriggerTemplate>();
    }
    // 1.
    const CTavString l_sTyped = QStringToTav(eTemplateName->text());
    CResRef l_cValid = MakeValidResRef(l_sTyped, 0, CTavString("trigger"));
    // 2.
    if (!(l_cValid.GetResRefStr() == l_sTyped)) {
        // Asked when cleaning has changed the name. No goes back to the sheet with the typed name
        // still there.
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(kStrRefInvalidResRef)),
                                                    TavToQString(GetTlkString(kStrRefCaption)))) {
            return false;
        }
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0) {
            CResRef l_cFree;
            // The cleaned name may belong to another blueprint, so a free one is looked for. If
            // none is found, the cleaned name is kept.
            if (g_pTavResMan->GetNewResRef(l_cValid, kResType, l_cFree) != 0) {
                l_cValid = l_cFree;
            }
        }
        // Shows the name that will really be used.
        eTemplateName->setText(TavToQString(l_cValid.GetResRefStr()));
    }
    // 3.
    int32_t l_nFree = 1;
    if (!ConfirmReservedResRefPrefix(l_cValid, false, l_nFree)) {
        return false;
    }
    // 4.
    if (m_nMode == 1 && g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0) {
        return false;
    }
    // 5. Only a checked resource name is joined under the work folder.
    const CTavString l_sName = l_cValid.GetResRefStr();
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".UTT");
    // A blueprint without a tag takes its resource name, so the file is not saved with an empty
    // one.
    if (eTag->text().isEmpty()) {
        eTag->setText(TavToQString(l_sName));
    }
    // 6.
    WriteTrigger(*m_pBlueprint);
    m_pBlueprint->SetResType(kResType);
    // Must follow WriteTrigger, which has just written the text of the edit box into this field.
    m_pBlueprint->TemplateResRef = l_cValid;
    m_pBlueprint->m_nPaletteID = m_nPaletteId;
    // An empty path counts as a failed write, and Save is then not called.
    const bool l_bWritten = !l_sPath.empty() && m_pBlueprint->Save(CTavString(l_sPath.c_str())) != 0;
    // 7.
    if (g_pTavResMan != nullptr) {
        // Scanned after a failure too, so that the resource list matches what is on disk.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    // 8.
    if (l_bWritten && QFileInfo::exists(QString::fromStdString(l_sPath))) {
        m_cResRef = l_cValid;
        return true;
    }
    // 9.
    m_cResRef = CResRef();
    ReportBlueprintSaveFailure(this, l_cValid, kResType, true);
    return false;
}

// ---- Other handlers ----

void TdlgTriggerEdit::cbTriggerTypeChange()
{
    UpdateControlStates();
}

void TdlgTriggerEdit::rbLinkedToClick()
{
    // With "none" chosen the target can't be edited, but its text is kept in case the user changes
    // back.
    stLinkedTo->setEnabled(!rbLinkedToNothing->isChecked());
    eLinkedTo->setEnabled(!rbLinkedToNothing->isChecked());
}

// A validator that corrects a text puts it in by code, which clears the modified flag, and
// WriteInstances would then skip what the user typed. The flag is read before and set again
// afterwards; a text that was not modified is left as the validator leaves it.
void TdlgTriggerEdit::ValidateKeepingModified(QLineEdit* a_pEdit, bool a_bTag)
{
    const bool l_bModified = a_pEdit->isModified();
    if (a_bTag) {
        ValidateTagEdit(a_pEdit);
    } else {
        ValidateResRefEdit(a_pEdit);
    }
    if (l_bModified) {
        a_pEdit->setModified(true);
    }
}

void TdlgTriggerEdit::eTemplateNameChange()
{
    ValidateKeepingModified(eTemplateName, false);
    const int l_nLength = static_cast<int>(eTemplateName->text().size());
    // A blueprint can be confirmed with a name of 1 to 16 characters. A placed trigger's OK button
    // is not affected.
    if (!m_bInstance) {
        bOk->setEnabled(l_nLength >= 1 && l_nLength <= 16);
    }
}

void TdlgTriggerEdit::bSetupAreaTransitionClick()
{
    // 1. The set-up works on a copy carrying the sheet's values.
    TQDTriggerInstance l_copy(*m_pWorkingCopy);
    // Includes edits not yet confirmed, so the set-up sees the sheet as the user does.
    WriteTrigger(l_copy);
    // 2.
    TdlgAreaTransition l_dialog(this, m_pGivenInstance, &l_copy, m_pSharedContext);
    // Several triggers can share one target, but a way back could lead to one of them alone.
    if (m_instances.size() > 1) {
        l_dialog.SetOneWayOnly(true);
    }
    // 3.
    if (l_dialog.ShowModal() == QDialog::Accepted) {
        // The set-up can create scripts, so the lists are refilled before names are shown or
        // checked.
        RefillScripts();
        if (m_instances.size() == 1) {
            // Showing the copy must not forget what the author had typed before.
            const bool l_bTag = eTag->isModified();
            const bool l_bKey = eKeyName->isModified();
            const bool l_bComment = mComments->document()->isModified();
            // ShowTrigger raises no change marks, so a script assigned by the set-up is found by
            // comparing the text before and after.
            const QString l_sOnClick = cbScripts[kOnClick]->currentText();
            const bool l_bShowing = m_bShowing;
            m_bShowing = true;
            ShowTrigger(l_copy);
            m_bShowing = l_bShowing;
            eTag->setModified(l_bTag);
            eKeyName->setModified(l_bKey);
            mComments->document()->setModified(l_bComment);
            if (cbScripts[kOnClick]->currentText() != l_sOnClick) {
                MarkScriptChanged(cbScripts[kOnClick]);
            }
        } else {
            // With several triggers just the link is taken over, because showing the copy would
            // replace their mixed values by those of one trigger.
            eLinkedTo->setText(TavToQString(l_copy.LinkedTo));
            CheckLinkKind(l_copy.LinkedToFlags == 2 ? 2 : (l_copy.LinkedToFlags == 1 ? 1 : 0));
        }
        // The target was set by code, so it is marked as modified; otherwise WriteInstances would
        // leave it out.
        eLinkedTo->setModified(true);
        UpdateControlStates();
    }
}

void TdlgTriggerEdit::bBrowseAreaTransitionBitmapClick()
{
    CTavString l_sTileset;
    // Each step may be null when no area is open; the tileset filter then stays empty.
    if (frmFrame != nullptr && frmFrame->AreaView != nullptr && frmFrame->AreaView->Area != nullptr &&
        frmFrame->AreaView->Area->TileSet != nullptr) {
        l_sTileset = frmFrame->AreaView->Area->TileSet->GetName();
    }
    TdlgLoadScreen l_picker(this);
    l_picker.SetTransitionMode(true);
    l_picker.SetTileSetFilter(l_sTileset);
    // -1, no screen or differing ones, opens the picker on entry 0.
    l_picker.SetSelection(m_nLoadScreenId < 0 ? 0 : m_nLoadScreenId);
    if (l_picker.ShowModal() == 1) {
        CTavString l_sName;
        // A negative selection is raised to 0, so after OK the screen counts as chosen and is
        // written.
        m_nLoadScreenId = std::max(l_picker.GetSelection(&l_sName, true), 0);
        eLoadScreen->setText(TavToQString(l_sName));
    }
}

void TdlgTriggerEdit::bPortraitSelectClick()
{
    TdlgPortrait l_picker(this);
    l_picker.SetCreatureMode(false);
    // Opens the picker on the portrait that the sheet shows.
    l_picker.SetPortraitResRef(QStringToTav(ePortrait->text()));
    l_picker.RaceFilter = 7;
    l_picker.GenderFilter = 3;
    if (l_picker.ShowModal() != 1) {
        return;
    }
    // Sets the id, name and picture as ShowPortrait does, but takes the name from the picker and
    // not from the portrait table.
    m_nPortraitId = static_cast<int16_t>(l_picker.GetPortraitId());
    const CTavString l_sName = l_picker.GetPortraitResRef();
    ePortrait->setText(TavToQString(l_sName));
    const QImage l_picture = l_sName.IsEmpty() ? QImage() : LoadTgaBitmap(64, 100, l_sName + "m");
    if (l_picture.isNull()) {
        imgPortrait->clear();
    } else {
        imgPortrait->setPixmap(QPixmap::fromImage(l_picture));
    }
}

void TdlgTriggerEdit::bPaletteCategoryClick()
{
    // The chooser is created once and reused, so the choice from the last time is cleared first.
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser.get()) == QDialog::Accepted) {
        // On Cancel the old category stays.
        SetPaletteId(m_pPaletteChooser->SelectedCategory);
    }
    m_pPaletteChooser->hide();
}

void TdlgTriggerEdit::bUpdateInstancesInAreaClick()
{
    // Unsaved edits count: the source carries the sheet's values.
    auto l_pSource = std::make_unique<TQDTriggerInstance>();
    WriteTrigger(*l_pSource);
    // The updater gets the name under which the blueprint was loaded or saved, not a name just
    // typed that no placed trigger could carry yet.
    if (m_cResRef.IsValid()) {
        l_pSource->TemplateResRef = m_cResRef;
    }
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(l_pSource.get());
    // Changes the triggers of the area file given by SetAreaFile; the blueprint's own file is not
    // written here.
    l_updater.UpdateArea(m_pGitFile);
    // Tells the caller that an update was run. It stays set even if the sheet is cancelled
    // afterwards.
    m_bInstancesUpdated = true;
}

void TdlgTriggerEdit::bVariablesEditClick()
{
    // Edits the sheet's own table; the trigger gets it when OK is pressed.
    TdlgVarTable l_dialog(this, m_pVarTable.get());
    l_dialog.ShowModal();
}

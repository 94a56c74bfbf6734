/*
 * Runs the waypoint property dialog, either on a blueprint that is saved as a .UTW file in the
 * work folder or on placed instances that are changed in memory. ShowWaypoint or ShowInstances
 * copies the data into the controls, and WriteWaypoint or WriteInstances copies it back. The
 * localized texts pass through editor objects attached to their fields, and the script variables
 * through a table the dialog owns. OK therefore decides what is stored, with m_bInstance choosing
 * the route. The instance route writes straight away, while the blueprint route first needs a tag,
 * a palette category and a usable resource name. ShowModal reports 1 after a successful OK and 2
 * otherwise.
 */
#include "qdtoolset/waypointdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/help.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavresman.h"

namespace waypointdialog_cpp {

constexpr int kWaypointPalette = 16;
constexpr uint16_t kResType = 2058;
constexpr int32_t kStrRefRefusalCaption = 63838;
constexpr int32_t kStrRefNoTag = 67079;
constexpr int32_t kStrRefNoCategory = 67083;
constexpr int32_t kStrRefInvalidResRef = 67085;
constexpr int32_t kStrRefResRefTaken = 57960;
constexpr int32_t kStrRefResRefTakenCaption = 57995;
// Limits what eTag accepts, and through eTag->maxLength() also the length of a name that bOKClick
// may reuse as the tag.
constexpr int kTagMaximum = 32;

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},         {-1, -1, -1},      {7492, -1, -1},    {7119, -1, -1},   {7120, -1, -1},
    {7268, -1, -1},       {7094, -1, -1},    {5197, 7205, 7206}, {67, 7207, 7208}, {154, -1, -1},
    {7123, -1, -1},       {7435, -1, -1},    {7210, -1, -1},    {7304, -1, -1},   {7128, -1, -1},
    {-1, 7129, 7129},     {7493, -1, -1},    {7494, -1, -1},    {7495, -1, -1},   {7496, -1, -1},
    {7515, -1, -1},       {-1, -1, -1},      {7922, 83315, 83314},
};

// Returns the control it was given, so a widget can be created, tagged and named in one
// expression. The tag doubles as the row index into kCaptions: lLocName has tag 9 and so takes row
// 9, whose caption is 154. The plain edit fields share tag 1, a row of -1 entries.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

}  // namespace waypointdialog_cpp

// The order matters here. BuildControls must come first because everything after it touches the
// widgets and their tags, the palette chooser must exist before SetPaletteId asks it for a name,
// and the text editors must be attached to their fields before ShowInstances fills them.
TdlgWaypointEdit::TdlgWaypointEdit(QWidget* a_pOwner, int a_nMode, TQDWaypointInstance* a_pInstance)
    : QDialog(a_pOwner), m_nMode(a_nMode), m_pNameEditor(std::make_unique<TQDTLocEdit>()),
      m_pDescriptionEditor(std::make_unique<TQDTLocEdit>()), m_pMapNoteEditor(std::make_unique<TQDTLocEdit>()),
      m_pVarTable(std::make_unique<TQDScriptVariableTable>())
{
    using namespace waypointdialog_cpp;
    BuildControls();
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    bUpdateInstancesInArea->hide();

    m_pPaletteChooser = std::make_unique<TdlgPaletteChooser>(this);
    m_pPaletteChooser->LoadPalette(kWaypointPalette);
    m_nPaletteId = 255;
    // 255 stands for "no category chosen"; bOKClick refuses to save a blueprint while it is still
    // set.
    SetPaletteId(255);

    FillAppearances();
    pcMain->setCurrentWidget(tsBasic);
    eTag->setFocus();

    m_pNameEditor->AttachEdit(eLocName);
    m_pNameEditor->AttachButton(bLocName);
    m_pDescriptionEditor->AttachMemo(mDescription);
    m_pDescriptionEditor->AttachButton(bDescription);
    m_pMapNoteEditor->AttachEdit(eMapNote);
    m_pMapNoteEditor->AttachButton(bMapNote);
    m_bMapNoteEnabledDiffers = false;

    if (a_pInstance != nullptr) {
        bOK->setEnabled(true);
        m_bInstance = true;
        // Only the pointer is kept and WriteInstances writes through it on OK, so the instance has
        // to stay alive as long as the dialog can be accepted.
        m_instances.push_back(a_pInstance);
        ShowInstances();
        // Palette category and resource name belong to the blueprint. WriteInstances stores
        // neither, so the category is hidden and the name is shown but locked.
        lCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
        lResRef->setEnabled(false);
        eResRef->setEnabled(false);
    } else {
        m_bInstance = false;
        // Mode 0 keeps the blueprint under its existing name, so the name is locked and the area
        // update is offered. Mode 1 leaves the name editable, and ValidateResRef then refuses one
        // that is already taken.
        if (m_nMode == 0) {
            lResRef->setEnabled(false);
            eResRef->setEnabled(false);
            bUpdateInstancesInArea->show();
        }
    }
}

// Defined here because destroying the unique_ptr members needs the complete types, which the
// headers above supply.
TdlgWaypointEdit::~TdlgWaypointEdit() = default;

// Widgets are owned by their Qt parents, so nothing is deleted by hand. The signals are connected
// last, which keeps the handlers from running while the controls are still being created.
void TdlgWaypointEdit::BuildControls()
{
    using namespace waypointdialog_cpp;
    setObjectName(QStringLiteral("dlgWaypointEdit"));
    setWindowTitle(QStringLiteral("Waypoint Properties"));
    setModal(true);
    qdv::forms::SetTag(this, 2);
    auto* l_pLayout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    l_pLayout->addWidget(pcMain, 1);
    tsBasic = Tagged(new QWidget(), 3, "tsBasic");
    tsAdvanced = Tagged(new QWidget(), 4, "tsAdvanced");
    tsDescription = Tagged(new QWidget(), 5, "tsDescription");
    tsComments = Tagged(new QWidget(), 6, "tsComments");
    pcMain->addTab(tsBasic, QStringLiteral("Basic"));
    pcMain->addTab(tsAdvanced, QStringLiteral("Advanced"));
    pcMain->addTab(tsDescription, QStringLiteral("Description"));
    pcMain->addTab(tsComments, QStringLiteral("Comments"));

    auto* l_pBasic = new QGridLayout(tsBasic);
    lLocName = Tagged(new QLabel(QStringLiteral("Name"), tsBasic), 9, "lLocName");
    eLocName = Tagged(new QLineEdit(tsBasic), 1, "eLocName");
    bLocName = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 13, "bLocName");
    lTag = Tagged(new QLabel(QStringLiteral("Tag"), tsBasic), 10, "lTag");
    eTag = Tagged(new QLineEdit(tsBasic), 1, "eTag");
    eTag->setMaxLength(kTagMaximum);
    lLinkedTo = Tagged(new QLabel(QStringLiteral("Linked To"), tsBasic), 11, "lLinkedTo");
    eLinkedTo = Tagged(new QLineEdit(tsBasic), 1, "eLinkedTo");
    // The row is never shown, but the field still carries LinkedTo: it is filled on load and read
    // back on write, so the value survives an edit. Removing the field would lose it.
    lLinkedTo->hide();
    eLinkedTo->hide();
    lCategory = Tagged(new QLabel(QStringLiteral("Category"), tsBasic), 12, "lCategory");
    ePaletteCategory = Tagged(new QLineEdit(tsBasic), 1, "ePaletteCategory");
    // The text is for display only. The category itself is held in m_nPaletteId, and SetPaletteId
    // changes the two together.
    ePaletteCategory->setReadOnly(true);
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 13, "bPaletteCategory");
    lAppearance = Tagged(new QLabel(QStringLiteral("Appearance"), tsBasic), 20, "lAppearance");
    cbAppearance = Tagged(new QComboBox(tsBasic), 21, "cbAppearance");
    l_pBasic->addWidget(lLocName, 0, 0);
    l_pBasic->addWidget(eLocName, 0, 1);
    l_pBasic->addWidget(bLocName, 0, 2);
    l_pBasic->addWidget(lTag, 1, 0);
    l_pBasic->addWidget(eTag, 1, 1, 1, 2);
    l_pBasic->addWidget(lLinkedTo, 2, 0);
    l_pBasic->addWidget(eLinkedTo, 2, 1, 1, 2);
    l_pBasic->addWidget(lCategory, 3, 0);
    l_pBasic->addWidget(ePaletteCategory, 3, 1);
    l_pBasic->addWidget(bPaletteCategory, 3, 2);
    l_pBasic->addWidget(lAppearance, 4, 0);
    l_pBasic->addWidget(cbAppearance, 4, 1, 1, 2);

    auto* l_pAdvanced = new QGridLayout(tsAdvanced);
    cbHasMapNote = Tagged(new QCheckBox(QStringLiteral("Waypoint Contains a Map Note"), tsAdvanced), 17, "cbHasMapNote");
    cbMapNoteEnabled = Tagged(new QCheckBox(QStringLiteral("Map Note Enabled"), tsAdvanced), 19, "cbMapNoteEnabled");
    // The map note controls start disabled to match the unchecked box above; cbHasMapNoteClick
    // switches them from then on.
    cbMapNoteEnabled->setEnabled(false);
    lMapNote = Tagged(new QLabel(QStringLiteral("Map Note Text"), tsAdvanced), 18, "lMapNote");
    eMapNote = Tagged(new QLineEdit(tsAdvanced), 1, "eMapNote");
    bMapNote = Tagged(new QPushButton(QStringLiteral("..."), tsAdvanced), 13, "bMapNote");
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lMapNote, eMapNote, bMapNote}) {
        l_pControl->setEnabled(false);
    }
    lResRef = Tagged(new QLabel(QStringLiteral("Blueprint ResRef"), tsAdvanced), 14, "lResRef");
    eResRef = Tagged(new QLineEdit(tsAdvanced), 15, "eResRef");
    // The same limit of 16 is checked again in eResRefChange and SaveBlueprint, so all three have
    // to change together.
    eResRef->setMaxLength(16);
    bUpdateInstancesInArea = Tagged(new QPushButton(QStringLiteral("Update instances in current area"), tsAdvanced), 16,
                                    "bUpdateInstancesInArea");
    bVariables = Tagged(new QPushButton(QStringLiteral("Variables..."), tsAdvanced), 22, "bVariables");
    l_pAdvanced->addWidget(cbHasMapNote, 0, 0, 1, 3);
    l_pAdvanced->addWidget(cbMapNoteEnabled, 1, 0, 1, 3);
    l_pAdvanced->addWidget(lMapNote, 2, 0);
    l_pAdvanced->addWidget(eMapNote, 2, 1);
    l_pAdvanced->addWidget(bMapNote, 2, 2);
    l_pAdvanced->addWidget(lResRef, 3, 0);
    l_pAdvanced->addWidget(eResRef, 3, 1, 1, 2);
    l_pAdvanced->addWidget(bUpdateInstancesInArea, 4, 0, 1, 3);
    l_pAdvanced->addWidget(bVariables, 5, 0);

    auto* l_pDescription = new QVBoxLayout(tsDescription);
    mDescription = Tagged(new QPlainTextEdit(tsDescription), 1, "mDescription");
    bDescription = Tagged(new QPushButton(QStringLiteral("..."), tsDescription), 13, "bDescription");
    l_pDescription->addWidget(mDescription, 1);
    l_pDescription->addWidget(bDescription);
    auto* l_pComments = new QVBoxLayout(tsComments);
    mComments = Tagged(new QPlainTextEdit(tsComments), 1, "mComments");
    l_pComments->addWidget(mComments);

    auto* l_pButtons = new QHBoxLayout();
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 7, "bOK");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 8, "bCancel");
    bOK->setDefault(true);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);

    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    connect(bPaletteCategory, &QPushButton::clicked, this, [this] { bPaletteCategoryClick(); });
    connect(bVariables, &QPushButton::clicked, this, [this] { bVariablesClick(); });
    connect(bUpdateInstancesInArea, &QPushButton::clicked, this, [this] { bUpdateInstancesInAreaClick(); });
    // stateChanged also fires when code changes the box, so loading a waypoint runs this handler
    // too. It stays silent when the state is already the requested one, which is why the loading
    // methods call the handler themselves as well.
    connect(cbHasMapNote, &QCheckBox::stateChanged, this, [this] { cbHasMapNoteClick(); });
    // Typing rewrites the name at once; a name shown from a file is checked on OK (and offered in its
    // valid form there).
    connect(eResRef, &QLineEdit::textEdited, this, [this] { eResRefChange(); });
    // Unlike textEdited, textChanged also fires on setText, so a tag loaded from a waypoint or
    // copied from the name goes through ValidateTagEdit like a typed one.
    connect(eTag, &QLineEdit::textChanged, this, [this] { eTagChange(); });
}

// Stores each entry's row number as item data, because a position in the list need not equal the
// row. If the list held rows 1 and 5 in that order, row 5 would sit at index 1.
void TdlgWaypointEdit::FillAppearances()
{
    TQDListEntries l_entries;
    FillWaypointAppearanceList(l_entries);
    cbAppearance->clear();
    for (const TQDListEntry& l_entry : l_entries) {
        cbAppearance->addItem(TavToQString(l_entry.m_sText), l_entry.m_nRow);
    }
}

// Looks the row up by item data. A row that is not listed falls back to the first entry, and an
// empty list gives index -1, which the write methods take as "leave Appearance alone".
void TdlgWaypointEdit::SelectAppearance(int32_t a_nRow)
{
    const int l_nIndex = cbAppearance->findData(a_nRow);
    cbAppearance->setCurrentIndex(l_nIndex >= 0 ? l_nIndex : (cbAppearance->count() > 0 ? 0 : -1));
}

int TdlgWaypointEdit::ShowModal()
{
    RecreateHelpWindow();
    // Set before the dialog runs, so closing it without either button counts as a cancel.
    m_nResult = 2;
    qdv::forms::CPrompter::Current().RunDialog(this);
    return m_nResult;
}

// Keeps the folder ending in a backslash so a file name can be appended directly: "maps" becomes
// "maps\", while "maps\" and an empty string stay as they are.
void TdlgWaypointEdit::SetFolder(const CTavString& a_sFolder)
{
    m_sFolder = a_sFolder;
    if (m_sFolder.GetLength() > 0 && m_sFolder[m_sFolder.GetLength() - 1] != '\\') {
        m_sFolder = m_sFolder + "\\";
    }
}

// Only the pointer is stored. bUpdateInstancesInAreaClick uses it later, so the file must stay
// valid until then.
void TdlgWaypointEdit::SetAreaFile(TGITFile* a_pFile)
{
    m_pGitFile = a_pFile;
}

void TdlgWaypointEdit::SetPaletteId(uint8_t a_nCategory)
{
    m_nPaletteId = a_nCategory;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nCategory)));
}

// The reference comes from the name editor, which is destroyed with the dialog. Copy the string if
// it has to last longer.
const CTavLocString& TdlgWaypointEdit::LocalizedName() const
{
    return m_pNameEditor->LocString();
}

// The template object is temporary: ShowWaypoint takes over its fields and SetPaletteId its
// category, so nothing points to it after the return. SaveBlueprint later fills a new template
// from the controls.
void TdlgWaypointEdit::LoadBlueprint(const CTavString& a_sResRef)
{
    auto l_pBlueprint = std::make_unique<TQDWaypointTemplate>();
    l_pBlueprint->Load(a_sResRef, waypointdialog_cpp::kResType);
    SetPaletteId(static_cast<uint8_t>(l_pBlueprint->m_nPaletteID));
    ShowWaypoint(*l_pBlueprint);
    // Mode 1 must not end up on the name of the blueprint it started from, so a new name is
    // requested for the same type, based on the old one without its reserved prefix. This has to
    // follow ShowWaypoint, which puts the source name in the field. Only the field changes;
    // m_cResRef keeps the source name until SaveBlueprint.
    if (m_nMode == 1 && g_pTavResMan != nullptr) {
        const CTavString l_sBase = StripReservedPrefix(a_sResRef);
        CResRef l_cNew;
        if (g_pTavResMan->GetNewResRef(CResRef(l_sBase.CStr()), waypointdialog_cpp::kResType, l_cNew) != 0) {
            eResRef->setText(TavToQString(l_cNew.GetResRefStr()));
        }
    }
}

// Adds one more instance to the edited set and compares the whole set again. ShowInstances refills
// every control, so instances have to be added before the user starts editing.
void TdlgWaypointEdit::AddInstance(TQDWaypointInstance* a_pInstance)
{
    if (a_pInstance == nullptr) {
        return;
    }
    m_instances.push_back(a_pInstance);
    ShowInstances();
}

void TdlgWaypointEdit::ShowWaypoint(const TQDWaypoint& a_waypoint)
{
    m_cResRef = a_waypoint.TemplateResRef;
    eResRef->setText(TavToQString(m_cResRef.GetResRefStr()));
    m_pNameEditor->SetLocString(a_waypoint.LocalizedName);
    // A waypoint without a tag is shown with its resource name as the tag, and that tag is stored
    // on the next write.
    eTag->setText(TavToQString(a_waypoint.Tag.IsEmpty() ? m_cResRef.GetResRefStr() : a_waypoint.Tag));
    SelectAppearance(a_waypoint.Appearance);
    eLinkedTo->setText(TavToQString(a_waypoint.LinkedTo));
    mComments->setPlainText(TavToQString(a_waypoint.Comment));
    m_pDescriptionEditor->SetLocString(a_waypoint.m_lsDescription);
    // Checking "has map note" checks "enabled" too: "enabled" comes second.
    cbHasMapNote->setTristate(false);
    cbHasMapNote->setCheckState(a_waypoint.HasMapNote != 0 ? Qt::Checked : Qt::Unchecked);
    // Called directly because no signal fires when the box already had this state, and the
    // dependent controls must still be enabled or disabled to match.
    cbHasMapNoteClick();
    cbMapNoteEnabled->setTristate(false);
    // With HasMapNote 1 and MapNoteEnabled 0, the handler has just checked this box, and this line
    // unchecks it again.
    cbMapNoteEnabled->setCheckState(a_waypoint.MapNoteEnabled != 0 ? Qt::Checked : Qt::Unchecked);
    m_pMapNoteEditor->SetLocString(a_waypoint.MapNote);
    if (a_waypoint.m_pVarTable != nullptr) {
        m_pVarTable->CopyFrom(*a_waypoint.m_pVarTable);
    } else {
        // Without this, the variables of a previously shown waypoint would stay in the table and
        // be written into this one.
        m_pVarTable->Clear();
    }
}

// Writes every field, empty ones included, unlike WriteInstances. TemplateResRef comes from
// m_cResRef and not from the edit field, so a caller that changes the name must set m_cResRef
// first.
void TdlgWaypointEdit::WriteWaypoint(TQDWaypoint& r_waypoint) const
{
    r_waypoint.LocalizedName = m_pNameEditor->LocString();
    r_waypoint.Tag = QStringToTav(eTag->text());
    r_waypoint.TemplateResRef = m_cResRef;
    // With nothing selected, the target keeps the Appearance it came with.
    if (cbAppearance->currentIndex() >= 0) {
        r_waypoint.Appearance = static_cast<uint8_t>(cbAppearance->currentData().toInt());
    }
    r_waypoint.LinkedTo = QStringToTav(eLinkedTo->text());
    r_waypoint.m_lsDescription = m_pDescriptionEditor->LocString();
    r_waypoint.Comment = QStringToTav(mComments->toPlainText());
    r_waypoint.MapNote = m_pMapNoteEditor->LocString();
    r_waypoint.HasMapNote = cbHasMapNote->checkState() == Qt::Checked ? 1 : 0;
    r_waypoint.MapNoteEnabled = cbMapNoteEnabled->checkState() == Qt::Checked ? 1 : 0;
    // The target gets a table of its own to copy into, so it does not depend on the dialog's
    // table, which goes away with the dialog.
    if (r_waypoint.m_pVarTable == nullptr) {
        r_waypoint.m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    }
    r_waypoint.m_pVarTable->CopyFrom(*m_pVarTable);
}

// Brings "enabled" and the note text controls in line with the "has map note" box. It overwrites
// the state of "enabled", so code that wants to show a stored value must set it after this call.
void TdlgWaypointEdit::cbHasMapNoteClick()
{
    const Qt::CheckState l_state = cbHasMapNote->checkState();
    const bool l_bOn = l_state == Qt::Checked;
    if (l_bOn) {
        cbMapNoteEnabled->setEnabled(true);
        cbMapNoteEnabled->setTristate(false);
        cbMapNoteEnabled->setCheckState(Qt::Checked);
    } else if (l_state == Qt::PartiallyChecked) {
        // Partially checked means the instances disagree about having a note. "Enabled" then shows
        // the third state only if they disagree on that as well, which ShowInstances records in
        // m_bMapNoteEnabledDiffers beforehand.
        cbMapNoteEnabled->setEnabled(false);
        cbMapNoteEnabled->setTristate(m_bMapNoteEnabledDiffers);
        cbMapNoteEnabled->setCheckState(m_bMapNoteEnabledDiffers ? Qt::PartiallyChecked : Qt::Unchecked);
    } else {
        cbMapNoteEnabled->setEnabled(false);
        cbMapNoteEnabled->setTristate(false);
        cbMapNoteEnabled->setCheckState(Qt::Unchecked);
    }
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lMapNote, eMapNote, bMapNote}) {
        // The note text can be edited only when the box is fully checked; the mixed state counts
        // as off.
        l_pControl->setEnabled(l_bOn);
    }
}

void TdlgWaypointEdit::SetInstanceMode(bool a_bInstance)
{
    m_bInstance = a_bInstance;
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lCategory, ePaletteCategory, bPaletteCategory}) {
        l_pControl->setEnabled(!a_bInstance);
        l_pControl->setVisible(!a_bInstance);
    }
    eResRef->setEnabled(!a_bInstance);
    lResRef->setEnabled(!a_bInstance);
    // Runs after m_bInstance is updated because it reads that flag. Back in blueprint mode it
    // works out again whether OK is allowed, so an empty name disables the button.
    eResRefChange();
}

void TdlgWaypointEdit::eResRefChange()
{
    ValidateResRefEdit(eResRef);
    // The length is read after ValidateResRefEdit, which may have changed the text. Length 0
    // disables OK and 1 to 16 enables it. Instances do not store this field, so their OK button is
    // left alone.
    if (!m_bInstance) {
        const int l_nLength = static_cast<int>(eResRef->text().size());
        bOK->setEnabled(l_nLength >= 1 && l_nLength <= 16);
    }
}

void TdlgWaypointEdit::eTagChange()
{
    ValidateTagEdit(eTag);
}

// Shows the values all instances share and leaves the others blank or partially checked.
// WriteInstances reads those blanks as "do not touch": with tags A, A and B the tag field is
// empty, and OK leaves all three tags as they were.
void TdlgWaypointEdit::ShowInstances()
{
    m_pNameEditor->SetLocString(CTavLocString());
    eTag->clear();
    // Index -1 must be set here because SelectAppearance is skipped further down when the
    // appearances differ.
    cbAppearance->setCurrentIndex(-1);
    eLinkedTo->clear();
    mComments->clear();
    m_pDescriptionEditor->SetLocString(CTavLocString());
    m_bMapNoteEnabledDiffers = false;
    if (m_instances.empty()) {
        return;
    }
    const TQDWaypoint& l_first = *m_instances.front();
    // Each flag starts true and a single mismatch with the first instance clears it for good. With
    // one instance the loop does not run, so everything is shown.
    bool l_bName = true, l_bDescription = true, l_bMapNote = true, l_bTag = true, l_bLinked = true,
         l_bComment = true, l_bResRef = true, l_bAppearance = true, l_bHasNote = true, l_bNoteEnabled = true;
    for (size_t l_n = 1; l_n < m_instances.size(); ++l_n) {
        const TQDWaypoint& l_other = *m_instances[l_n];
        l_bName &= l_other.LocalizedName == l_first.LocalizedName;
        l_bDescription &= l_other.m_lsDescription == l_first.m_lsDescription;
        l_bMapNote &= l_other.MapNote == l_first.MapNote;
        l_bTag &= l_other.Tag == l_first.Tag;
        l_bLinked &= l_other.LinkedTo == l_first.LinkedTo;
        l_bComment &= l_other.Comment == l_first.Comment;
        l_bResRef &= l_other.TemplateResRef == l_first.TemplateResRef;
        l_bAppearance &= l_other.Appearance == l_first.Appearance;
        l_bHasNote &= l_other.HasMapNote == l_first.HasMapNote;
        l_bNoteEnabled &= l_other.MapNoteEnabled == l_first.MapNoteEnabled;
    }
    // Differing resource names give an empty m_cResRef, and the locked field shows no name.
    m_cResRef = l_bResRef ? l_first.TemplateResRef : CResRef();
    eResRef->setText(TavToQString(m_cResRef.GetResRefStr()));
    m_pNameEditor->SetLocString(l_bName ? l_first.LocalizedName : CTavLocString());
    m_pDescriptionEditor->SetLocString(l_bDescription ? l_first.m_lsDescription : CTavLocString());
    m_pMapNoteEditor->SetLocString(l_bMapNote ? l_first.MapNote : CTavLocString());
    eTag->setText(l_bTag ? TavToQString(l_first.Tag) : QString());
    eLinkedTo->setText(l_bLinked ? TavToQString(l_first.LinkedTo) : QString());
    mComments->setPlainText(l_bComment ? TavToQString(l_first.Comment) : QString());
    if (l_bAppearance) {
        SelectAppearance(l_first.Appearance);
    }
    // Must be set before the box below changes, since that change can run cbHasMapNoteClick, which
    // reads this flag.
    m_bMapNoteEnabledDiffers = !l_bNoteEnabled;
    if (l_bHasNote) {
        cbHasMapNote->setTristate(false);
        cbHasMapNote->setCheckState(l_first.HasMapNote != 0 ? Qt::Checked : Qt::Unchecked);
    } else {
        cbHasMapNote->setTristate(true);
        cbHasMapNote->setCheckState(Qt::PartiallyChecked);
    }
    cbHasMapNoteClick();
    // The handler has just forced "enabled" to follow the first box, so the stored value is put
    // back here. When the instances disagree about having a note, the state chosen by the handler
    // stands.
    if (l_bHasNote) {
        if (l_bNoteEnabled) {
            cbMapNoteEnabled->setTristate(false);
            cbMapNoteEnabled->setCheckState(l_first.MapNoteEnabled != 0 ? Qt::Checked : Qt::Unchecked);
        } else {
            cbMapNoteEnabled->setTristate(true);
            cbMapNoteEnabled->setCheckState(Qt::PartiallyChecked);
        }
        cbMapNoteEnabled->setEnabled(l_first.HasMapNote != 0);
    }
    // Variable tables are not compared or merged, so they can be edited only when exactly one
    // instance is shown. For several, the button is hidden and WriteInstances leaves their tables
    // alone.
    if (m_instances.size() == 1) {
        if (l_first.m_pVarTable != nullptr) {
            m_pVarTable->CopyFrom(*l_first.m_pVarTable);
        } else {
            m_pVarTable->Clear();
        }
        bVariables->show();
    } else {
        m_pVarTable->Clear();
        bVariables->hide();
    }
}

// Writes only the fields that hold something, the counterpart to the blanks left by ShowInstances.
// An empty text, index -1 or a partially checked box keeps each instance's own value, so emptying
// a field does not erase what is stored.
void TdlgWaypointEdit::WriteInstances()
{
    const bool l_bName = !eLocName->text().isEmpty();
    const bool l_bTag = !eTag->text().isEmpty();
    const bool l_bAppearance = cbAppearance->currentIndex() >= 0;
    const bool l_bLinked = !eLinkedTo->text().isEmpty();
    // A Qt text document counts its closing paragraph separator, so an empty one has 1 character
    // and "ab" has 3. Testing for more than 0 would always be true and would overwrite differing
    // comments with nothing.
    const bool l_bComment = mComments->document()->characterCount() > 1;
    const bool l_bDescription = mDescription->document()->characterCount() > 1;
    const bool l_bHasNote = cbHasMapNote->checkState() != Qt::PartiallyChecked;
    const bool l_bMapNote = !eMapNote->text().isEmpty();
    const bool l_bNoteEnabled = cbMapNoteEnabled->checkState() != Qt::PartiallyChecked;
    const bool l_bVariables = m_instances.size() == 1;
    for (TQDWaypointInstance* l_pInstance : m_instances) {
        if (l_bName) {
            l_pInstance->LocalizedName = m_pNameEditor->LocString();
        }
        if (l_bTag) {
            l_pInstance->Tag = QStringToTav(eTag->text());
        }
        if (l_bAppearance) {
            l_pInstance->Appearance = static_cast<uint8_t>(cbAppearance->currentData().toInt());
            // Has to follow the assignment so that the model is rebuilt with the new Appearance.
            l_pInstance->RecreateModel();
        }
        if (l_bLinked) {
            l_pInstance->LinkedTo = QStringToTav(eLinkedTo->text());
        }
        if (l_bComment) {
            l_pInstance->Comment = QStringToTav(mComments->toPlainText());
        }
        if (l_bDescription) {
            l_pInstance->m_lsDescription = m_pDescriptionEditor->LocString();
        }
        if (l_bHasNote) {
            l_pInstance->HasMapNote = cbHasMapNote->checkState() == Qt::Checked ? 1 : 0;
        }
        if (l_bMapNote) {
            l_pInstance->MapNote = m_pMapNoteEditor->LocString();
        }
        if (l_bNoteEnabled) {
            l_pInstance->MapNoteEnabled = cbMapNoteEnabled->checkState() == Qt::Checked ? 1 : 0;
        }
        if (l_bVariables) {
            if (l_pInstance->m_pVarTable == nullptr) {
                l_pInstance->m_pVarTable = std::make_unique<TQDScriptVariableTable>();
            }
            l_pInstance->m_pVarTable->CopyFrom(*m_pVarTable);
        }
    }
}

// Only informs the user. It returns nothing, so the caller must stop the operation itself.
void TdlgWaypointEdit::Refuse(int32_t a_nText, int32_t a_nCaption)
{
    qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(a_nCaption)), qdv::forms::Icon::kWarning,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

void TdlgWaypointEdit::bOKClick()
{
    using namespace waypointdialog_cpp;
    // For one instance or a blueprint, an empty tag is filled from the name. With several
    // instances an empty field can mean that their tags differ, so it is accepted and the tags are
    // kept.
    if (eTag->text().isEmpty() && (!m_bInstance || m_instances.size() == 1)) {
        const QString l_sName = TavToQString(m_pNameEditor->GetText());
        // setText would cut a longer name at the field's limit, so it is refused instead: 32
        // characters pass, 33 do not.
        if (l_sName.isEmpty() || l_sName.size() > eTag->maxLength()) {
            Refuse(kStrRefNoTag, kStrRefRefusalCaption);
            return;
        }
        eTag->setText(l_sName);
    }
    // Instances need neither a palette category nor a free resource name, so this route leaves
    // before those checks.
    if (m_bInstance) {
        WriteInstances();
        m_nResult = 1;
        accept();
        return;
    }
    if (m_nPaletteId == 255) {
        Refuse(kStrRefNoCategory, kStrRefRefusalCaption);
        return;
    }
    // On failure the dialog stays open with its contents, so the user can correct the name or try
    // again.
    if (SaveBlueprint()) {
        m_nResult = 1;
        accept();
    }
}

// Nothing has to be undone in the edited instances: the controls and the variable table hold
// copies, which are dropped with the dialog.
void TdlgWaypointEdit::bCancelClick()
{
    m_nResult = 2;
    reject();
}

// Checks the name in three steps: its form, its reserved prefix, and in mode 1 whether it is
// taken. The corrected name is written to the field first, so the later steps and SaveBlueprint
// read the name the user agreed to.
bool TdlgWaypointEdit::ValidateResRef()
{
    using namespace waypointdialog_cpp;
    const CTavString l_sTyped = QStringToTav(eResRef->text());
    CResRef l_cValid = MakeValidResRef(l_sTyped, 0, CTavString("waypoint"));
    if (!(l_cValid.GetResRefStr() == l_sTyped)) {
        // Asked only when the valid form differs from the typed text. Declining leaves the field
        // unchanged and stops the save.
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(kStrRefInvalidResRef)),
                                                    TavToQString(GetTlkString(kStrRefRefusalCaption)))) {
            return false;
        }
        // The correction can turn the typed text into a name that is already in use, so a free one
        // is looked for before it is shown.
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0) {
            CResRef l_cFree;
            if (g_pTavResMan->GetNewResRef(l_cValid, kResType, l_cFree) != 0) {
                l_cValid = l_cFree;
            }
        }
        eResRef->setText(TavToQString(l_cValid.GetResRefStr()));
    }
    int32_t l_nNameIsFree = 1;
    if (!ConfirmReservedResRefPrefix(CResRef(QStringToTav(eResRef->text()).CStr()), false, l_nNameIsFree)) {
        return false;
    }
    // Mode 0 skips this test because its blueprint is expected to exist under this name already.
    if (m_nMode == 1 && g_pTavResMan != nullptr &&
        g_pTavResMan->Exists(CResRef(QStringToTav(eResRef->text()).CStr()), kResType, nullptr) != 0) {
        Refuse(kStrRefResRefTaken, kStrRefResRefTakenCaption);
        return false;
    }
    return true;
}

bool TdlgWaypointEdit::SaveBlueprint()
{
    using namespace waypointdialog_cpp;
    if (!ValidateResRef()) {
        return false;
    }
    const CTavString l_sName = QStringToTav(eResRef->text());
    // Only a resource name is joined under the work folder: never a path of the user's making.
    if (!IsValidResRef(l_sName) || l_sName.IsEmpty() || l_sName.GetLength() > 16) {
        m_cResRef = CResRef();
        return false;
    }
    auto l_pBlueprint = std::make_unique<TQDWaypointTemplate>();
    // Must precede WriteWaypoint, which copies m_cResRef into TemplateResRef. The failure branches
    // reset it, so a name that was not saved does not remain.
    m_cResRef = CResRef(l_sName.CStr());
    // The name guard01 gives the file guard01.UTW. An empty path counts as a failed save, and Save
    // is then not called.
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".UTW");
    WriteWaypoint(*l_pBlueprint);
    l_pBlueprint->SetResType(kResType);
    l_pBlueprint->m_nPaletteID = m_nPaletteId;
    const bool l_bWritten = !l_sPath.empty() && l_pBlueprint->Save(CTavString(l_sPath.c_str())) != 0;
    if (g_pTavResMan != nullptr) {
        // Refreshes the directory after the write, so that later lookups by name can take the new
        // file into account.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    // Success needs both a nonzero result from Save and a file that is really there; either one
    // missing is reported as a failure.
    const bool l_bOnDisk = l_bWritten && QFileInfo::exists(QString::fromStdString(l_sPath));
    if (!l_bOnDisk) {
        ReportBlueprintSaveFailure(this, m_cResRef, kResType, true);
        m_cResRef = CResRef();
        return false;
    }
    return true;
}

// Works from the current contents of the controls, saved or not, and takes effect at the click
// without waiting for OK. The temporary source is declared before the updater, which receives a
// plain pointer to it, so it is destroyed after the updater.
void TdlgWaypointEdit::bUpdateInstancesInAreaClick()
{
    auto l_pSource = std::make_unique<TQDWaypointInstance>();
    WriteWaypoint(*l_pSource);
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(l_pSource.get());
    l_updater.UpdateArea(m_pGitFile);
    m_bInstancesUpdated = true;
}

void TdlgWaypointEdit::bPaletteCategoryClick()
{
    // Clears the pick from an earlier opening, since the same chooser object is used each time.
    // The category changes only if the chooser is accepted.
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser.get()) == QDialog::Accepted) {
        SetPaletteId(m_pPaletteChooser->SelectedCategory);
    }
    m_pPaletteChooser->hide();
}

void TdlgWaypointEdit::bVariablesClick()
{
    // The table dialog is given this dialog's own table, not the one of an instance. Changes reach
    // a waypoint only when WriteWaypoint or WriteInstances copies the table.
    TdlgVarTable l_dialog(this, m_pVarTable.get());
    l_dialog.ShowModal();
}

/*
 * Builds the module properties dialog, shows a TIFO in its pages and writes the edited values back
 * when OK is confirmed. The constructor creates the controls and fills the choice lists;
 * SetModuleInfo and then ShowModuleInfo must follow, because without a TIFO both filling and
 * confirming return at once. Edits stay in the controls and in a working copy of the variables
 * until m_bOKKeyDown checks the hak list, calls ApplyChanges, reopens the custom talk table and
 * swaps the loaded haks. Number edits and their up-downs are paired through m_fields, which links
 * focus, clamping and range handling.
 */
#include "qdtoolset/qdtdgifo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/localize.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/hakpak.h"
#include "qdtoolset/help.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/res.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdtdgifo_cpp {

// Talk-table ids of the dialog's messages. Tlk looks up the fixed texts, while
// kStrRefHakUnavailable goes through FormatTlkString because hak names are put into it.
constexpr int32_t kStrRefErrorCaption = 63838;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int32_t kStrRefEmptyName = 67257;
constexpr int32_t kStrRefHakChange = 67258;
constexpr int32_t kStrRefHakUnavailable = 67259;
constexpr int32_t kStrRefBadXPScale = 52979;
constexpr uint16_t kTypeScriptSource = 2009;
constexpr uint16_t kTypeCompiledScript = 2010;
constexpr uint16_t kTypeMovie = 2063;
// Index of "ModuleStart" in kEventNames, and so in the control arrays and in TIFO::EventScripts
// too. It has to move along if the order of the names changes.
constexpr int kModuleStartEvent = 2;
// Upper end of both the slider and the typed value. At 200 it still fits the uint8_t that
// ApplyChanges casts the scale to.
constexpr int kMaxXPScale = 200;

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

QString Lower(const QString& a_sText)
{
    return a_sText.toLower();
}

// Gives the native folder behind an alias, or an empty string when the base object, its alias
// table or the alias itself is absent. Callers take empty to mean that there is no folder to read.
std::string AliasFolder(const char* a_pAlias)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sFolder = g_pTavBase->m_pAliases->GetAliasPath(a_pAlias);
    return l_sFolder.IsEmpty() ? std::string() : qdv::path::ToNative(l_sFolder.CStr());
}

// The plain files of a folder whose extension is the given one (case ignored), as lower-case
// names without it, sorted so that the order does not hang on the file system's.
QStringList FilesWithExtension(const std::string& a_sFolder, const std::string& a_sExtension)
{
    QStringList l_names;
    // The error_code overloads report failure without throwing, and a directory that cannot be
    // opened gives an end iterator, so the result is then an empty list.
    std::error_code l_error;
    if (a_sFolder.empty() || !std::filesystem::is_directory(a_sFolder, l_error)) {
        return l_names;
    }
    for (const auto& l_entry : std::filesystem::directory_iterator(a_sFolder, l_error)) {
        if (!l_entry.is_regular_file(l_error)) {
            continue;
        }
        const std::filesystem::path& l_path = l_entry.path();
        const QString l_sExtension = QString::fromStdString(l_path.extension().string());
        // std::filesystem keeps the dot in the extension, hence the "." put in front. For
        // "Custom.TLK" and "tlk" it compares ".TLK" with ".tlk", which match, and the stem is
        // returned as "custom".
        if (l_sExtension.compare(QString::fromStdString("." + a_sExtension), Qt::CaseInsensitive) != 0) {
            continue;
        }
        l_names << Lower(QString::fromStdString(l_path.stem().string()));
    }
    l_names.sort();
    return l_names;
}

// Checks the first eight bytes against the signature, without the literal's closing zero. A file
// that cannot be opened or is shorter than eight bytes fails the read and counts as no hak.
bool HasHakHeader(const std::filesystem::path& a_path)
{
    std::ifstream l_in(a_path, std::ios::binary);
    char l_header[8] = {};
    return l_in.read(l_header, sizeof(l_header)) && std::equal(l_header, l_header + 8, "HAK V1.0");
}

std::vector<CTavString> ToTavList(const QStringList& a_names)
{
    std::vector<CTavString> l_list;
    for (const QString& l_sName : a_names) {
        l_list.push_back(QStringToTav(l_sName));
    }
    return l_list;
}

QString Joined(const std::vector<CTavString>& a_names)
{
    QStringList l_names;
    for (const CTavString& l_sName : a_names) {
        l_names << TavToQString(l_sName);
    }
    return l_names.join(QStringLiteral(", "));
}

// Selects the entry equal to the text (case ignored), or none.
void SelectEntry(QComboBox* a_pCombo, const QString& a_sText)
{
    // Empty text is handled apart because several combos begin with a blank entry that a search
    // would find and select. For text that is not in the list findText gives -1, which clears the
    // choice.
    a_pCombo->setCurrentIndex(a_sText.isEmpty() ? -1 : a_pCombo->findText(a_sText, Qt::MatchFixedString));
}

QStringList ListItems(const QListWidget* a_pList)
{
    QStringList l_items;
    for (int l_n = 0; l_n < a_pList->count(); ++l_n) {
        l_items << a_pList->item(l_n)->text();
    }
    return l_items;
}

// The compiled script's size in bytes through the resource manager, 0 when it has none.
int64_t CompiledScriptSize(const QString& a_sName)
{
    if (g_pTavResMan == nullptr) {
        return 0;
    }
    CResHelper<CRes, kTypeCompiledScript> l_script;
    l_script.SetResRef(CResRef(QStringToTav(a_sName).CStr()));
    // GetSize is read between Demand and Release, and Release is called just for a Demand that
    // succeeded. A script without compiled code therefore counts as 0 bytes in the total.
    if (l_script.m_pRes == nullptr || l_script.m_pRes->Demand() == nullptr) {
        return 0;
    }
    const int64_t l_nSize = l_script.m_pRes->GetSize();
    l_script.m_pRes->Release();
    return l_nSize;
}

}  // namespace qdtdgifo_cpp

using namespace qdtdgifo_cpp;

// The position in this table is the event's index everywhere: cbOnEvent, the browse and edit
// buttons and TIFO::EventScripts share it. Reordering the names alone would show scripts under the
// wrong events. The spelling also goes into the labels and the object names, such as
// "cbOnHeartbeat".
const char* const TfrmIFOProp::kEventNames[TIFO::kEventCount] = {
    "Heartbeat",       "ModuleLoad",    "ModuleStart",     "ClientEnter",   "ClientLeave",   "ActivateItem",
    "AcquireItem",     "UserDefined",   "UnAquireItem",    "PlayerDeath",   "PlayerDying",   "PlayerEquipItem",
    "PlayerLevelUp",   "PlayerRespawn", "PlayerRest",      "PlayerUnEquipItem", "CutsceneAbort", "PlayerChat",
};

// Indexed by the controls' Tags; controls without a Tag keep their designed texts. Rows 2 and 3
// are the name and tag captions the editor's other windows use.
const qdv::forms::LocalizeRow TfrmIFOProp::kCaptions[88] = {
    {-1, -1, -1}, {-1, -1, -1}, {154, -1, -1}, {7123, -1, -1},
};
// Must stay equal to the bound of kCaptions, since LocalizeControls gets the table and this count
// as separate arguments.
const int TfrmIFOProp::kCaptionRows = 88;

// CreatePages has to run before the steps that localize, hook, fill or attach controls, as it
// assigns the member pointers they use. No module data is read here; the controls hold their
// starting values until ShowModuleInfo is called.
TfrmIFOProp::TfrmIFOProp(QWidget* a_pOwner) : TfrmProperties(a_pOwner)
{
    // 1. The form, the two localized-string editors, the texts.
    setObjectName(QStringLiteral("frmIFOProp"));
    setWindowTitle(QStringLiteral("Module Properties"));
    CreatePages();
    m_pNameEdit = std::make_unique<TQDTLocEdit>();
    m_pDescriptionEdit = std::make_unique<TQDTLocEdit>();
    LocalizeControls(this, kCaptions, kCaptionRows);
    // 2. The first page, the name.
    pcPages->setCurrentIndex(0);
    eName->setFocus();
    // 3. The numeric edits.
    for (QLineEdit* l_pEdit : {eMinPerHour, eDawnHour, eDuskHour, eStartMonth, eStartDay, eStartHour, eStartYear, eXPScale}) {
        // eXPScale gets the same digit handling as the others but has no row in m_fields. FieldOf
        // thus returns null for it, and eXPScaleExit checks its limits instead of NumericEditExit.
        HookNumericEdit(l_pEdit);
    }
    // 4. The choices and ranges.
    FillHakChoices();
    FillMovieChoices();
    FillTalkTableChoices();
    SetUpDownRanges();
    // 5. The localized-string editors' controls.
    m_pNameEdit->AttachEdit(eName);
    m_pNameEdit->AttachButton(bName);
    m_pDescriptionEdit->AttachMemo(mDescription);
    m_pDescriptionEdit->AttachButton(bDescription);
    // 6. The script lists.
    RefillScriptLists();
    // 7. Button states; the working variables start empty.
    UpdateHakButtons();
    UpdateCachedScriptButtons();
    m_bDone = false;

    // OK has no automatic result: its own handler confirms, by mouse and by key.
    disconnect(m_bOK, nullptr, this, nullptr);
    connect(m_bOK, &QPushButton::clicked, this, [this] { m_bOKClick(); });
    // Without this filter the Space branch of eventFilter would not see the button's keys, and a
    // held Shift could not reach m_bOKKeyDown.
    m_bOK->installEventFilter(this);
}

TfrmIFOProp::~TfrmIFOProp() = default;

// Creates the tab pages and wires their signals. The widgets belong to their Qt parents, so the
// member pointers are not deleted by hand. On each page the connections come after the controls,
// because handlers such as UpdateHakButtons touch several of them and run as soon as a combo is
// filled.
void TfrmIFOProp::CreatePages()
{
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    ClientLayout()->addWidget(pcPages);
    const auto l_edit = [](QWidget* a_pParent, const char* a_pName) {
        auto* l_pEdit = new QLineEdit(a_pParent);
        l_pEdit->setObjectName(QString::fromLatin1(a_pName));
        return l_pEdit;
    };
    const auto l_button = [](QWidget* a_pParent, const char* a_pName, const char* a_pCaption) {
        auto* l_pButton = new QPushButton(QString::fromLatin1(a_pCaption), a_pParent);
        l_pButton->setObjectName(QString::fromLatin1(a_pName));
        // In a Qt dialog an auto-default button can be pressed by Enter while another control has
        // the focus. Turning it off keeps Enter in an edit from opening a browse dialog or
        // changing a list.
        l_pButton->setAutoDefault(false);
        return l_pButton;
    };
    const auto l_choice = [](QWidget* a_pParent, const char* a_pName) {
        auto* l_pCombo = new QComboBox(a_pParent);
        l_pCombo->setObjectName(QString::fromLatin1(a_pName));
        l_pCombo->setEditable(false);
        return l_pCombo;
    };
    const auto l_upDown = [](QWidget* a_pParent, const char* a_pName) {
        auto* l_pUpDown = new QSpinBox(a_pParent);
        l_pUpDown->setObjectName(QString::fromLatin1(a_pName));
        // Stepping past one end continues at the other, so an hour goes from 23 to 0 and a month
        // from 12 to 1.
        l_pUpDown->setWrapping(true);
        return l_pUpDown;
    };

    // Basic.
    auto* l_pBasic = new QWidget(pcPages);
    auto* l_pBasicLayout = new QGridLayout(l_pBasic);
    auto* l_pNameLabel = new QLabel(QStringLiteral("Name"), l_pBasic);
    // The tag is a row number in kCaptions: 2 picks the row with 154 for this label, and 3 below
    // picks the one with 7123. Moving rows in that table means changing these numbers.
    qdv::forms::SetTag(l_pNameLabel, 2);
    eName = l_edit(l_pBasic, "eName");
    bName = l_button(l_pBasic, "bName", "...");
    auto* l_pTagLabel = new QLabel(QStringLiteral("Tag"), l_pBasic);
    qdv::forms::SetTag(l_pTagLabel, 3);
    eTag = l_edit(l_pBasic, "eTag");
    cbStartArea = l_choice(l_pBasic, "cbStartArea");
    // The start area is for display here. ShowModuleInfo selects the entry and ApplyChanges stores
    // the selected text again.
    cbStartArea->setEnabled(false);
    l_pBasicLayout->addWidget(l_pNameLabel, 0, 0);
    l_pBasicLayout->addWidget(eName, 0, 1, 1, 3);
    l_pBasicLayout->addWidget(bName, 0, 4);
    l_pBasicLayout->addWidget(l_pTagLabel, 1, 0);
    l_pBasicLayout->addWidget(eTag, 1, 1, 1, 3);
    l_pBasicLayout->addWidget(new QLabel(QStringLiteral("Start Area"), l_pBasic), 2, 0);
    l_pBasicLayout->addWidget(cbStartArea, 2, 1, 1, 3);
    // The tables hold addresses of the member pointers, so one loop can create the three
    // coordinates and assign eStartPosX and the rest through them.
    QLineEdit** l_aPositions[] = {&eStartPosX, &eStartPosY, &eStartPosZ};
    QSpinBox** l_aPositionUpDowns[] = {&udStartPosX, &udStartPosY, &udStartPosZ};
    const char* const l_aPositionNames[][2] = {{"eStartPosX", "udStartPosX"}, {"eStartPosY", "udStartPosY"},
                                               {"eStartPosZ", "udStartPosZ"}};
    for (int l_n = 0; l_n < 3; ++l_n) {
        *l_aPositions[l_n] = l_edit(l_pBasic, l_aPositionNames[l_n][0]);
        (*l_aPositions[l_n])->setReadOnly(true);
        (*l_aPositions[l_n])->setEnabled(false);
        *l_aPositionUpDowns[l_n] = l_upDown(l_pBasic, l_aPositionNames[l_n][1]);
        (*l_aPositionUpDowns[l_n])->setRange(-10000, 10000);
        (*l_aPositionUpDowns[l_n])->hide();
        l_pBasicLayout->addWidget(*l_aPositions[l_n], 3, 1 + l_n);
    }
    l_pBasicLayout->addWidget(new QLabel(QStringLiteral("Start Location"), l_pBasic), 3, 0);
    l_pBasicLayout->setRowStretch(4, 1);
    pcPages->addTab(l_pBasic, QStringLiteral("Basic"));
    // textEdited fires for typing but not for setText, so a tag loaded by ShowModuleInfo is
    // displayed as stored and ValidateTagEdit runs just on what the user enters.
    connect(eTag, &QLineEdit::textEdited, this, [this] { ValidateTagEdit(eTag); });

    // Events.
    auto* l_pEvents = new QWidget(pcPages);
    auto* l_pEventLayout = new QGridLayout(l_pEvents);
    for (int l_n = 0; l_n < TIFO::kEventCount; ++l_n) {
        const QString l_sEvent = QString::fromLatin1(kEventNames[l_n]);
        auto* l_pLabel = new QLabel(QStringLiteral("On") + l_sEvent, l_pEvents);
        cbOnEvent[l_n] = new QComboBox(l_pEvents);
        cbOnEvent[l_n]->setObjectName(QStringLiteral("cbOn") + l_sEvent);
        // Script boxes take free text, so a name that is not in the list can be entered. NoInsert
        // keeps Enter from adding that text to the list, and the limit of 16 characters matches
        // the cut made in ApplyChanges.
        cbOnEvent[l_n]->setEditable(true);
        cbOnEvent[l_n]->setInsertPolicy(QComboBox::NoInsert);
        cbOnEvent[l_n]->lineEdit()->setMaxLength(16);
        bBrowseOnEvent[l_n] = l_button(l_pEvents, "", "...");
        bBrowseOnEvent[l_n]->setObjectName(QStringLiteral("bBrowseOn") + l_sEvent);
        bEditOnEvent[l_n] = l_button(l_pEvents, "", "Edit");
        bEditOnEvent[l_n]->setObjectName(QStringLiteral("bEditOn") + l_sEvent);
        l_pEventLayout->addWidget(l_pLabel, l_n, 0);
        l_pEventLayout->addWidget(cbOnEvent[l_n], l_n, 1);
        l_pEventLayout->addWidget(bBrowseOnEvent[l_n], l_n, 2);
        l_pEventLayout->addWidget(bEditOnEvent[l_n], l_n, 3);
        // The row is hidden rather than left out. Loops over kEventCount can then use each array
        // slot without a null check, and a script stored for this event passes through
        // ShowModuleInfo and ApplyChanges unchanged.
        if (l_n == kModuleStartEvent) {
            for (QWidget* l_pWidget : std::initializer_list<QWidget*>{l_pLabel, cbOnEvent[l_n], bBrowseOnEvent[l_n], bEditOnEvent[l_n]}) {
                l_pWidget->hide();
            }
        }
        // The lambdas below copy the combo pointer and the index, so each row's handlers keep
        // their own event after the loop has moved on.
        QComboBox* l_pCombo = cbOnEvent[l_n];
        connect(l_pCombo, &QComboBox::editTextChanged, this, [l_pCombo] { ValidateResRefCombo(l_pCombo); });
        connect(bBrowseOnEvent[l_n], &QPushButton::clicked, this, [this, l_n] { bBrowseScriptClick(l_n); });
        connect(bEditOnEvent[l_n], &QPushButton::clicked, this, [this, l_n] { bEditScriptClick(l_n); });
    }
    pcPages->addTab(l_pEvents, QStringLiteral("Events"));

    // Advanced.
    auto* l_pAdvanced = new QWidget(pcPages);
    auto* l_pAdvancedLayout = new QGridLayout(l_pAdvanced);
    // One line of the number grid. The double pointers are addresses of the form's members, which
    // the loop fills with the new controls. m_nWidth is a limit in characters, not pixels: 3
    // leaves room for 240 minutes and 5 for the year 30000.
    struct Row {
        const char* m_pCaption;
        QLineEdit** m_ppEdit;
        const char* m_pEdit;
        QSpinBox** m_ppUpDown;
        const char* m_pUpDown;
        int m_nWidth;
    };
    const Row l_rows[] = {
        {"Minutes/Hour", &eMinPerHour, "eMinPerHour", &udMinutesPerHour, "udMinutesPerHour", 3},
        {"Dawn Start Hour", &eDawnHour, "eDawnHour", &udDawnHour, "udDawnHour", 3},
        {"Dusk Start Hour", &eDuskHour, "eDuskHour", &udDuskHour, "udDuskHour", 3},
        {"Starting Month", &eStartMonth, "eStartMonth", &udStartMonth, "udStartMonth", 2},
        {"Starting Day", &eStartDay, "eStartDay", &udStartDay, "udStartDay", 2},
        {"Starting Hour", &eStartHour, "eStartHour", &udStartHour, "udStartHour", 2},
        {"Starting Year", &eStartYear, "eStartYear", &udStartYear, "udStartYear", 5},
    };
    int l_nRow = 0;
    for (const Row& l_row : l_rows) {
        *l_row.m_ppEdit = l_edit(l_pAdvanced, l_row.m_pEdit);
        (*l_row.m_ppEdit)->setMaxLength(l_row.m_nWidth);
        *l_row.m_ppUpDown = l_upDown(l_pAdvanced, l_row.m_pUpDown);
        l_pAdvancedLayout->addWidget(new QLabel(QString::fromLatin1(l_row.m_pCaption), l_pAdvanced), l_nRow, 0);
        l_pAdvancedLayout->addWidget(*l_row.m_ppEdit, l_nRow, 1);
        l_pAdvancedLayout->addWidget(*l_row.m_ppUpDown, l_nRow, 2);
        ++l_nRow;
    }
    tbXPScale = new QSlider(Qt::Horizontal, l_pAdvanced);
    tbXPScale->setObjectName(QStringLiteral("tbXPScale"));
    tbXPScale->setRange(0, kMaxXPScale);
    tbXPScale->setTickInterval(10);
    tbXPScale->setTickPosition(QSlider::TicksBelow);
    eXPScale = l_edit(l_pAdvanced, "eXPScale");
    l_pAdvancedLayout->addWidget(new QLabel(QStringLiteral("XP Scale"), l_pAdvanced), l_nRow, 0);
    l_pAdvancedLayout->addWidget(tbXPScale, l_nRow, 1);
    l_pAdvancedLayout->addWidget(eXPScale, l_nRow, 2);
    ++l_nRow;
    cbMovieStart = l_choice(l_pAdvanced, "cbMovieStart");
    bBrowseMovieStart = l_button(l_pAdvanced, "bBrowseMovieStart", "...");
    l_pAdvancedLayout->addWidget(new QLabel(QStringLiteral("Start Movie"), l_pAdvanced), l_nRow, 0);
    l_pAdvancedLayout->addWidget(cbMovieStart, l_nRow, 1);
    l_pAdvancedLayout->addWidget(bBrowseMovieStart, l_nRow, 2);
    ++l_nRow;
    bVariablesEdit = l_button(l_pAdvanced, "bVariablesEdit", "...");
    l_pAdvancedLayout->addWidget(new QLabel(QStringLiteral("Variables"), l_pAdvanced), l_nRow, 0);
    l_pAdvancedLayout->addWidget(bVariablesEdit, l_nRow, 2);
    l_pAdvancedLayout->setRowStretch(l_nRow + 1, 1);
    pcPages->addTab(l_pAdvanced, QStringLiteral("Advanced"));
    // Connected before SetUpDownRanges and ShowModuleInfo move the slider, so those changes reach
    // eXPScale as well.
    connect(tbXPScale, &QSlider::valueChanged, this, [this] { tbXPScaleChange(); });
    connect(bBrowseMovieStart, &QPushButton::clicked, this, [this] { bBrowseMovieStartClick(); });
    connect(bVariablesEdit, &QPushButton::clicked, this, [this] { bVariablesEditClick(); });
    connect(eXPScale, &QLineEdit::editingFinished, this, [this] { eXPScaleExit(); });

    // Description.
    auto* l_pDescription = new QWidget(pcPages);
    auto* l_pDescriptionLayout = new QHBoxLayout(l_pDescription);
    mDescription = new QPlainTextEdit(l_pDescription);
    mDescription->setObjectName(QStringLiteral("mDescription"));
    bDescription = l_button(l_pDescription, "bDescription", "...");
    l_pDescriptionLayout->addWidget(mDescription, 1);
    l_pDescriptionLayout->addWidget(bDescription, 0, Qt::AlignTop);
    pcPages->addTab(l_pDescription, QStringLiteral("Description"));

    // Custom content.
    auto* l_pCustom = new QWidget(pcPages);
    auto* l_pCustomLayout = new QGridLayout(l_pCustom);
    auto* l_pHakText = new QLabel(QStringLiteral("This is a list of Hak Paks used by this module, sorted in order of highest "
                                                 "to lowest priority. Resources in the top Hak Paks override resources in "
                                                 "the lower ones."),
                                  l_pCustom);
    l_pHakText->setWordWrap(true);
    // Row order is meaning here: the top row has the highest priority and becomes the first
    // element of TIFO::HakPaks. For that reason this list is not sorted, unlike the cached
    // scripts.
    lbHakFiles = new QListWidget(l_pCustom);
    lbHakFiles->setObjectName(QStringLiteral("lbHakFiles"));
    lbHakFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cbHakFile = l_choice(l_pCustom, "cbHakFile");
    bHakAdd = l_button(l_pCustom, "bHakAdd", "Add");
    bHakRemove = l_button(l_pCustom, "bHakRemove", "Remove");
    bHakMoveUp = l_button(l_pCustom, "bHakMoveUp", "Move Up");
    bHakMoveDown = l_button(l_pCustom, "bHakMoveDown", "Move Down");
    bHakConflicts = l_button(l_pCustom, "bHakConflicts", "Check for Conflicts...");
    cbCustomTlkFile = l_choice(l_pCustom, "cbCustomTlkFile");
    l_pCustomLayout->addWidget(l_pHakText, 0, 0, 1, 2);
    l_pCustomLayout->addWidget(cbHakFile, 1, 0);
    l_pCustomLayout->addWidget(bHakAdd, 1, 1);
    l_pCustomLayout->addWidget(lbHakFiles, 2, 0, 5, 1);
    l_pCustomLayout->addWidget(bHakRemove, 2, 1);
    l_pCustomLayout->addWidget(bHakMoveUp, 3, 1);
    l_pCustomLayout->addWidget(bHakMoveDown, 4, 1);
    l_pCustomLayout->addWidget(bHakConflicts, 5, 1);
    l_pCustomLayout->addWidget(new QLabel(QStringLiteral("Custom Tlk File"), l_pCustom), 7, 0);
    l_pCustomLayout->addWidget(cbCustomTlkFile, 8, 0);
    pcPages->addTab(l_pCustom, QStringLiteral("Custom Content"));
    connect(bHakAdd, &QPushButton::clicked, this, [this] { bHakAddClick(); });
    connect(bHakRemove, &QPushButton::clicked, this, [this] { bHakRemoveClick(); });
    connect(bHakMoveUp, &QPushButton::clicked, this, [this] { bHakMoveUpClick(); });
    connect(bHakMoveDown, &QPushButton::clicked, this, [this] { bHakMoveDownClick(); });
    connect(bHakConflicts, &QPushButton::clicked, this, [this] { bHakConflictsClick(); });
    connect(lbHakFiles, &QListWidget::itemSelectionChanged, this, [this] { UpdateHakButtons(); });
    connect(cbHakFile, &QComboBox::currentIndexChanged, this, [this] { UpdateHakButtons(); });

    // Cached scripts.
    auto* l_pCached = new QWidget(pcPages);
    auto* l_pCachedLayout = new QGridLayout(l_pCached);
    auto* l_pCacheText = new QLabel(QStringLiteral("This is a list of scripts that will be cached by the game. If you have any "
                                                   "scripts that will be executed very frequently, add them to this list to "
                                                   "help improve server performance."),
                                    l_pCached);
    l_pCacheText->setWordWrap(true);
    auto* l_pCacheWarning = new QLabel(QStringLiteral("Warning: the script cache uses up memory, so it is recommended that you do "
                                                      "not exceed 3MB of scripts or the cache may start to hinder rather than "
                                                      "help performance."),
                                       l_pCached);
    l_pCacheWarning->setWordWrap(true);
    lbCachedScripts = new QListWidget(l_pCached);
    lbCachedScripts->setObjectName(QStringLiteral("lbCachedScripts"));
    // The order of cached scripts is left to the widget, so a new item can land in any row and has
    // to be looked up again after it is added.
    lbCachedScripts->setSortingEnabled(true);
    lbCachedScripts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cbCachedScripts = l_choice(l_pCached, "cbCachedScripts");
    bCachedScriptsAdd = l_button(l_pCached, "bCachedScriptsAdd", "Add");
    bCachedScriptsRemove = l_button(l_pCached, "bCachedScriptsRemove", "Remove");
    eCachedSizeKilobytes = l_edit(l_pCached, "eCachedSizeKilobytes");
    eCachedSizeKilobytes->setReadOnly(true);
    l_pCachedLayout->addWidget(l_pCacheText, 0, 0, 1, 2);
    l_pCachedLayout->addWidget(cbCachedScripts, 1, 0);
    l_pCachedLayout->addWidget(bCachedScriptsAdd, 1, 1);
    l_pCachedLayout->addWidget(lbCachedScripts, 2, 0);
    l_pCachedLayout->addWidget(bCachedScriptsRemove, 2, 1, Qt::AlignTop);
    l_pCachedLayout->addWidget(l_pCacheWarning, 3, 0, 1, 2);
    l_pCachedLayout->addWidget(new QLabel(QStringLiteral("Total scripts cached (kilobytes):"), l_pCached), 4, 0);
    l_pCachedLayout->addWidget(eCachedSizeKilobytes, 4, 1);
    pcPages->addTab(l_pCached, QStringLiteral("Cached Scripts"));
    connect(bCachedScriptsAdd, &QPushButton::clicked, this, [this] { bCachedScriptsAddClick(); });
    connect(bCachedScriptsRemove, &QPushButton::clicked, this, [this] { bCachedScriptsRemoveClick(); });
    connect(lbCachedScripts, &QListWidget::itemSelectionChanged, this, [this] { UpdateCachedScriptButtons(); });
    connect(cbCachedScripts, &QComboBox::currentIndexChanged, this, [this] { UpdateCachedScriptButtons(); });
}

// Prepares an edit for numbers: KeepDigitsEdit runs after typing, and the event filter lets
// eventFilter notice the focus arriving so that the old value can be remembered. Text set by code
// raises no textEdited and passes by the digit handling.
void TfrmIFOProp::HookNumericEdit(QLineEdit* a_pEdit)
{
    connect(a_pEdit, &QLineEdit::textEdited, this, [a_pEdit] { KeepDigitsEdit(a_pEdit); });
    a_pEdit->installEventFilter(this);
}

// Fills m_fields, the table that pairs an edit with its up-down, minimum, maximum and starting
// value. Until this has run FieldOf finds nothing, so entering or leaving a number edit has no
// effect.
void TfrmIFOProp::SetUpDownRanges()
{
    m_fields = {
        {eMinPerHour, udMinutesPerHour, 1, 240, 2},  {eDawnHour, udDawnHour, 0, 23, 6},
        {eDuskHour, udDuskHour, 0, 23, 18},          {eStartMonth, udStartMonth, 1, 12, 6},
        {eStartDay, udStartDay, 1, 28, 1},           {eStartHour, udStartHour, 0, 23, 13},
        {eStartYear, udStartYear, 0, 30000, 1372},
    };
    for (const NumericField& l_field : m_fields) {
        QSpinBox* l_pUpDown = l_field.m_pUpDown;
        QLineEdit* l_pEdit = l_field.m_pEdit;
        // Old handlers are dropped first so that a repeated call does not stack a second set. From
        // the edit only editingFinished is removed, which leaves the digit handling from
        // HookNumericEdit connected.
        disconnect(l_pUpDown, nullptr, this, nullptr);
        disconnect(l_pEdit, &QLineEdit::editingFinished, this, nullptr);
        // The range must precede the value, because a spin box clamps to the range it has at that
        // moment. With Qt's default of 0 to 99, a starting year of 1372 would end up as 99.
        l_pUpDown->setRange(l_field.m_nMinimum, l_field.m_nMaximum);
        l_pUpDown->setValue(l_field.m_nStart);
        // Written by hand because the up-down is not connected to the edit yet, and because an
        // unchanged value would raise no signal anyway.
        l_pEdit->setText(QString::number(l_field.m_nStart));
        // The arrows move the edit's number; leaving the edit moves the arrows' position.
        connect(l_pUpDown, &QSpinBox::valueChanged, this, [l_pEdit](int a_nValue) { l_pEdit->setText(QString::number(a_nValue)); });
        connect(l_pEdit, &QLineEdit::editingFinished, this, [this, l_pEdit] { NumericEditExit(l_pEdit); });
    }
    // The slider starts at 0, so this is a change: tbXPScaleChange runs and puts "10" in eXPScale.
    tbXPScale->setValue(10);
}

// Finds the row by the edit's address. The pointer leads into m_fields and is valid only until
// that table is assigned again. Null means that the edit is not one of the paired number fields,
// which is how callers tell them from eXPScale or eName.
const TfrmIFOProp::NumericField* TfrmIFOProp::FieldOf(const QLineEdit* a_pEdit) const
{
    for (const NumericField& l_field : m_fields) {
        if (l_field.m_pEdit == a_pEdit) {
            return &l_field;
        }
    }
    return nullptr;
}

// Stores the value present when the focus arrives. NumericEditExit hands the same global to
// ClampNumericEdit on leaving, so entering has to come before leaving for the value to belong to
// this edit.
void TfrmIFOProp::OnEditUpDownEnter(QLineEdit* a_pEdit)
{
    RememberEditValue(g_RememberedEditValue, a_pEdit);
}

void TfrmIFOProp::NumericEditExit(QLineEdit* a_pEdit)
{
    const NumericField* l_pField = FieldOf(a_pEdit);
    if (l_pField == nullptr) {
        return;
    }
    const int32_t l_nValue = ClampNumericEdit(g_RememberedEditValue, a_pEdit, l_pField->m_nMinimum, l_pField->m_nMaximum);
    // With signals blocked, moving the up-down does not write back into the edit, so its text
    // stays as ClampNumericEdit left it.
    QSignalBlocker l_block(l_pField->m_pUpDown);
    l_pField->m_pUpDown->setValue(l_nValue);
}

bool TfrmIFOProp::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == m_bOK && (a_pEvent->type() == QEvent::KeyPress || a_pEvent->type() == QEvent::KeyRelease)) {
        auto* l_pKey = static_cast<QKeyEvent*>(a_pEvent);
        if (l_pKey->key() == Qt::Key_Space) {
            // The key itself confirms, so that a held Shift reaches the handler; the button's own
            // press and release would click without it.
            if (a_pEvent->type() == QEvent::KeyPress && !l_pKey->isAutoRepeat()) {
                m_bOKKeyDown(Qt::Key_Space, l_pKey->modifiers());
            }
            // Key repeats and the release are swallowed along with the first press. Holding Space
            // thus confirms once, and the button does not get half of a press and release pair.
            return true;
        }
    }
    // The event is only observed here and goes on to the base class, since the edit still needs
    // its own focus handling.
    if (a_pEvent->type() == QEvent::FocusIn) {
        auto* l_pEdit = qobject_cast<QLineEdit*>(a_pWatched);
        if (l_pEdit != nullptr && FieldOf(l_pEdit) != nullptr) {
            OnEditUpDownEnter(l_pEdit);
        }
    }
    return TfrmProperties::eventFilter(a_pWatched, a_pEvent);
}

void TfrmIFOProp::showEvent(QShowEvent* a_pEvent)
{
    TfrmProperties::showEvent(a_pEvent);
    RecreateHelpWindow();
}

// Keeps the pointers and changes no control, so ShowModuleInfo has to be called afterwards. The
// TIFO must stay alive while the dialog is in use, because ApplyChanges writes into it. The module
// may be null; then its strings are not updated.
void TfrmIFOProp::SetModuleInfo(TIFO* a_pInfo, TModule* a_pModule)
{
    m_pInfo = a_pInfo;
    m_pModule = a_pModule;
}

// ---- Choices ----

void TfrmIFOProp::FillHakChoices()
{
    // Only archives that say they are haks: a stray file with the extension is not offered.
    QStringList l_names;
    const std::string l_sFolder = AliasFolder("HAK");
    std::error_code l_error;
    if (!l_sFolder.empty() && std::filesystem::is_directory(l_sFolder, l_error)) {
        for (const auto& l_entry : std::filesystem::directory_iterator(l_sFolder, l_error)) {
            const std::filesystem::path& l_path = l_entry.path();
            // The header test stands last because it opens the file; folders and files with other
            // extensions are ruled out before that.
            if (l_entry.is_regular_file(l_error) &&
                QString::fromStdString(l_path.extension().string()).compare(QStringLiteral(".hak"), Qt::CaseInsensitive) == 0 &&
                HasHakHeader(l_path)) {
                l_names << Lower(QString::fromStdString(l_path.stem().string()));
            }
        }
    }
    l_names.sort();
    cbHakFile->clear();
    cbHakFile->addItem(QString());
    cbHakFile->addItems(l_names);
    // Adding entries to an empty combo selects the first one by itself, so the choice is cleared
    // explicitly. UpdateHakButtons keeps Add disabled both for no choice and for the blank entry.
    cbHakFile->setCurrentIndex(-1);
}

void TfrmIFOProp::FillMovieChoices()
{
    QStringList l_choices{QString()};
    // AddResourceDirectory is last in the condition because it has an effect that must be undone:
    // the folder is registered just for the listing and removed right after it. When any test
    // fails there is nothing to remove, and the combo offers the blank entry alone.
    if (g_pTavResMan != nullptr && !AliasFolder("MOVIES").empty() && g_pTavResMan->AddResourceDirectory("MOVIES:") == 1) {
        l_choices << ListResourcesOfType(kTypeMovie, QString());
        g_pTavResMan->RemoveResourceDirectory("MOVIES:");
    }
    cbMovieStart->clear();
    cbMovieStart->addItems(l_choices);
    cbMovieStart->setCurrentIndex(-1);
}

void TfrmIFOProp::FillTalkTableChoices()
{
    QStringList l_names = FilesWithExtension(AliasFolder("TLK"), "tlk");
    // A feminine companion ("customf" beside "custom") is opened with its table, not on its own.
    QStringList l_offered{QString()};
    for (const QString& l_sName : l_names) {
        // With "custom", "customf" and "elf" in the folder, "customf" is dropped because "custom"
        // exists, while "elf" stays as there is no "el". Testing for a small f is enough, since
        // FilesWithExtension returns lower-case names.
        if (l_sName.endsWith(QLatin1Char('f')) && l_names.contains(l_sName.chopped(1))) {
            continue;
        }
        l_offered << l_sName;
    }
    cbCustomTlkFile->clear();
    cbCustomTlkFile->addItems(l_offered);
    cbCustomTlkFile->setCurrentIndex(-1);
}

void TfrmIFOProp::SetScriptLists(const QStringList& a_names)
{
    for (QComboBox* l_pCombo : cbOnEvent) {
        // Clearing an editable combo also empties its text, and adding items selects the first.
        // The typed name is therefore saved and put back, even if it is not in the new list.
        // Signals are blocked so that ValidateResRefCombo does not run on the states in between.
        const QString l_sText = l_pCombo->currentText();
        QSignalBlocker l_block(l_pCombo);
        l_pCombo->clear();
        l_pCombo->addItems(a_names);
        l_pCombo->setEditText(l_sText);
    }
    // This combo is not blocked, so UpdateCachedScriptButtons follows the change. A script that is
    // no longer listed gives -1 from findText and leaves no choice.
    const QString l_sChosen = cbCachedScripts->currentText();
    cbCachedScripts->clear();
    cbCachedScripts->addItems(a_names);
    cbCachedScripts->setCurrentIndex(l_sChosen.isEmpty() ? -1 : cbCachedScripts->findText(l_sChosen));
}

// Runs at construction and again as a callback after browsing or editing, when the module's
// scripts may have changed. The blank first entry stands for no script.
void TfrmIFOProp::RefillScriptLists()
{
    QStringList l_names;
    ListModuleResourcesInto(kTypeScriptSource, l_names);
    l_names.prepend(QString());
    SetScriptLists(l_names);
}

// ---- Filling and applying ----

void TfrmIFOProp::ShowModuleInfo()
{
    // Copies the TIFO into the controls; ApplyChanges is the way back, so a field added to one
    // usually needs its line in the other. The choice lists must be filled already, because haks,
    // movie and talk table are looked up in them.
    if (m_pInfo == nullptr) {
        return;
    }
    TIFO& r_info = *m_pInfo;
    m_pNameEdit->SetLocString(r_info.ModuleName);
    m_pDescriptionEdit->SetLocString(r_info.ModuleDescription);
    eTag->setText(TavToQString(r_info.ModuleTag));

    lbHakFiles->clear();
    for (const CTavString& l_sHak : r_info.HakPaks) {
        const QString l_sName = TavToQString(l_sHak);
        // A hak that the folder does not offer is reported and left out of the list. The list then
        // differs from the TIFO: with haks a and b stored and b not found, one row stands against
        // two elements, and OK will ask about the change.
        if (!l_sName.isEmpty() && cbHakFile->findText(l_sName, Qt::MatchFixedString) < 0) {
            qdv::forms::CPrompter::Current().Show(this, TavToQString(FormatTlkString(kStrRefHakUnavailable, l_sHak)),
                                                  Tlk(kStrRefWarningCaption), qdv::forms::Icon::kWarning,
                                                  qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
            continue;
        }
        lbHakFiles->addItem(l_sName);
    }
    SelectEntry(cbMovieStart, TavToQString(ResRefToString(r_info.StartMovie)).toLower());
    SelectEntry(cbCustomTlkFile, TavToQString(r_info.CustomTlk));

    cbStartArea->clear();
    for (const auto& l_pArea : r_info.Areas) {
        cbStartArea->addItem(TavToQString(ResRefToString(*l_pArea)));
    }
    SelectEntry(cbStartArea, TavToQString(ResRefToString(r_info.EntryArea)));

    // Fractions are cut towards zero for display, so 12.7 shows as 12 and -3.9 as -3. ApplyChanges
    // does not write the coordinates back, which keeps the stored position exact.
    eStartPosX->setText(QString::number(static_cast<int>(std::trunc(r_info.EntryX))));
    eStartPosY->setText(QString::number(static_cast<int>(std::trunc(r_info.EntryY))));
    eStartPosZ->setText(QString::number(static_cast<int>(std::trunc(r_info.EntryZ))));

    // The up-downs keep a stored value outside their range at the nearer end.
    udDawnHour->setValue(r_info.DawnHour);
    udDuskHour->setValue(r_info.DuskHour);
    udMinutesPerHour->setValue(r_info.MinPerHour);
    udStartMonth->setValue(r_info.StartMonth);
    udStartDay->setValue(r_info.StartDay);
    udStartHour->setValue(r_info.StartHour);
    // The limit is applied before the cast because the year is unsigned. A stored 4000000000 cast
    // first would turn negative and end at 0 instead of at 30000.
    udStartYear->setValue(static_cast<int>(std::min<uint32_t>(r_info.StartYear, 30000)));
    // A spin box sends no signal when its value stays the same, for example when the stored hour
    // equals the 13 already there. Copying the values here brings the edits into line in that case
    // too.
    for (const NumericField& l_field : m_fields) {
        l_field.m_pEdit->setText(QString::number(l_field.m_pUpDown->value()));
    }

    // The slider goes first because its handler writes into eXPScale; in the other order it could
    // overwrite the stored number. A stored 230 puts the slider at 200 while the edit shows 230.
    tbXPScale->setValue(std::min<int>(r_info.XPScale, kMaxXPScale));
    eXPScale->setText(QString::number(r_info.XPScale));

    for (int l_n = 0; l_n < TIFO::kEventCount; ++l_n) {
        // Blocking keeps ValidateResRefCombo away from names that come from the module, so they
        // are shown as stored.
        QSignalBlocker l_block(cbOnEvent[l_n]);
        cbOnEvent[l_n]->setEditText(TavToQString(ResRefToString(r_info.EventScripts[l_n])));
    }

    lbCachedScripts->clear();
    for (const CTavString& l_sScript : r_info.CachedScripts) {
        lbCachedScripts->addItem(TavToQString(l_sScript));
    }
    lbCachedScripts->sortItems();
    UpdateCachedScriptSize();
    UpdateHakButtons();
    UpdateCachedScriptButtons();

    // The variables window edits this copy. The TIFO's own variables change only when ApplyChanges
    // copies it back, so cancelling leaves them as they were.
    m_variables.CopyFrom(r_info.Variables);
}

// Writes the controls into the TIFO, which overwrites its hak list. A caller that needs the
// previous list, as m_bOKKeyDown does, has to copy it beforehand.
void TfrmIFOProp::ApplyChanges()
{
    if (m_pInfo == nullptr) {
        return;
    }
    TIFO& r_info = *m_pInfo;
    r_info.ModuleName = m_pNameEdit->LocString();
    r_info.ModuleTag = QStringToTav(eTag->text());
    r_info.ModuleDescription = m_pDescriptionEdit->LocString();
    if (m_pModule != nullptr) {
        m_pModule->SetStringsFromDescription(r_info.ModuleDescription);
    }
    r_info.HakPaks = ListedHaks();
    r_info.StartMovie = CResRef(QStringToTav(cbMovieStart->currentText().left(16).toLower()).CStr());
    r_info.CustomTlk = QStringToTav(cbCustomTlkFile->currentText());
    r_info.EntryArea = CResRef(QStringToTav(cbStartArea->currentText()).CStr());

    // The values come from the up-downs, not from the edits, so typed text counts only after
    // NumericEditExit has passed it on. The ranges from SetUpDownRanges end at 240 for these
    // fields, so the casts to uint8_t lose nothing.
    r_info.DawnHour = static_cast<uint8_t>(udDawnHour->value());
    r_info.DuskHour = static_cast<uint8_t>(udDuskHour->value());
    r_info.MinPerHour = static_cast<uint8_t>(udMinutesPerHour->value());
    r_info.StartMonth = static_cast<uint8_t>(udStartMonth->value());
    r_info.StartDay = static_cast<uint8_t>(udStartDay->value());
    r_info.StartHour = static_cast<uint8_t>(udStartHour->value());
    r_info.StartYear = static_cast<uint32_t>(udStartYear->value());

    bool l_bNumber = false;
    const int l_nScale = eXPScale->text().toInt(&l_bNumber);
    // A typed number from 0 to 200 is stored as it is; anything else falls back to the slider.
    // "150" gives 150, while "250" or an empty edit gives the slider's position, which fits a byte
    // as well.
    r_info.XPScale = static_cast<uint8_t>(l_bNumber && l_nScale >= 0 && l_nScale <= kMaxXPScale ? l_nScale : tbXPScale->value());

    for (int l_n = 0; l_n < TIFO::kEventCount; ++l_n) {
        r_info.EventScripts[l_n] = CResRef(QStringToTav(cbOnEvent[l_n]->currentText().left(16)).CStr());
    }
    r_info.CachedScripts = ToTavList(ListItems(lbCachedScripts));
    r_info.Variables.CopyFrom(m_variables);
}

// Reads the rows from top to bottom, so the first element is the hak with the highest priority.
std::vector<CTavString> TfrmIFOProp::ListedHaks() const
{
    return ToTavList(ListItems(lbHakFiles));
}

// ---- OK ----

void TfrmIFOProp::m_bOKClick()
{
    // A click is passed on as Space without modifiers. Shift held during a mouse click therefore
    // has no effect; skipping the build works through the key alone.
    m_bOKKeyDown(Qt::Key_Space, Qt::NoModifier);
}

void TfrmIFOProp::m_bOKKeyDown(int a_nKey, Qt::KeyboardModifiers a_modifiers)
{
    // m_bDone stops a second confirmation after one has succeeded.
    if (a_nKey != Qt::Key_Space || m_bDone || m_pInfo == nullptr) {
        return;
    }
    // The result is reset first, so that the early returns below leave it at none and the dialog
    // is not accepted.
    SetModalResult(kResultNone);
    // The edit being typed in gives up its text first, as leaving it would.
    if (auto* l_pFocused = qobject_cast<QLineEdit*>(focusWidget())) {
        if (l_pFocused == eXPScale) {
            eXPScaleExit();
        } else if (FieldOf(l_pFocused) != nullptr) {
            NumericEditExit(l_pFocused);
        }
    }
    // The question comes before anything is written; if the user declines, the TIFO, the talk
    // table and the loaded haks are untouched.
    bool l_bHaksChanged = false;
    if (!ConfirmHakListChange(l_bHaksChanged)) {
        return;
    }
    // Copied before ApplyChanges replaces the list. ReplaceHakPaks needs these names to unload the
    // current haks and to restore them if the new ones fail.
    const std::vector<CTavString> l_oldHaks = m_pInfo->HakPaks;
    ApplyChanges();
    if (g_pTlkTable != nullptr) {
        // The current custom table is closed in any case, so an empty choice leaves none open. The
        // new one is opened only if its name passes IsAcceptedHakName.
        g_pTlkTable->CloseCustomTable();
        if (!m_pInfo->CustomTlk.IsEmpty() && IsAcceptedHakName(m_pInfo->CustomTlk)) {
            g_pTlkTable->OpenCustomTable(CTavString("TLK:") + m_pInfo->CustomTlk);
        }
    }
    if (l_bHaksChanged && !ReplaceHakPaks(m_pInfo->HakPaks, l_oldHaks, (a_modifiers & Qt::ShiftModifier) != 0)) {
        return;
    }
    // m_bDone is set only here, so OK can be pressed again after a declined question, a failed
    // swap or an empty name. On that next try the TIFO already holds the applied list, so haks
    // that were swapped are not swapped twice.
    if (!eName->text().isEmpty()) {
        m_bDone = true;
        SetModalResult(kResultOk);
        return;
    }
    MessageBoxHidingForm(this, Tlk(kStrRefEmptyName), Tlk(kStrRefErrorCaption), nullptr, qdv::forms::Icon::kWarning,
                         qdv::forms::Buttons::kOk);
}

// Returns true to go on: at once when the list is unchanged, otherwise only for Yes, with No as
// the default answer. Order counts and letter case does not, so a, b against b, a is a change and
// "Foo" against "foo" is none. r_bChanged tells the caller whether the haks need swapping.
bool TfrmIFOProp::ConfirmHakListChange(bool& r_bChanged)
{
    const QStringList l_listed = ListItems(lbHakFiles);
    r_bChanged = static_cast<size_t>(l_listed.size()) != m_pInfo->HakPaks.size();
    for (int l_n = 0; !r_bChanged && l_n < l_listed.size(); ++l_n) {
        // The loop is entered only when the sizes are equal, so the index is valid in both lists,
        // and it stops at the first difference.
        r_bChanged = l_listed[l_n].compare(TavToQString(m_pInfo->HakPaks[static_cast<size_t>(l_n)]), Qt::CaseInsensitive) != 0;
    }
    if (!r_bChanged) {
        return true;
    }
    return qdv::forms::CPrompter::Current().Show(this, Tlk(kStrRefHakChange), Tlk(kStrRefWarningCaption),
                                                 qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNo,
                                                 qdv::forms::Answer::kNo) == qdv::forms::Answer::kYes;
}

// Swaps the loaded haks, the old ones going out before the new ones come in. On failure it
// restores the old state, shows the missing names and returns false.
bool TfrmIFOProp::ReplaceHakPaks(const std::vector<CTavString>& a_new, const std::vector<CTavString>& a_old,
                                 bool a_bSkipBuild)
{
    UnloadHakPakList(a_old);
    std::vector<CTavString> l_missing;
    if (!LoadHakPakList(a_new, &l_missing)) {
        // Undo the half swap: the new haks that did register go, the old list comes back, and the
        // module info keeps its old list, so that nothing is left between the two.
        std::vector<CTavString> l_registered;
        for (const CTavString& l_sHak : a_new) {
            // If a, b and c were asked for and b is missing, a and c are collected here and
            // unloaded, so only haks that really registered are taken out again.
            if (std::find(l_missing.begin(), l_missing.end(), l_sHak) == l_missing.end()) {
                l_registered.push_back(l_sHak);
            }
        }
        UnloadHakPakList(l_registered);
        LoadHakPakList(a_old, nullptr);
        // ApplyChanges has already put the new names into the TIFO, so the old list must be
        // written back to match what is loaded.
        m_pInfo->HakPaks = a_old;
        MessageBoxHidingForm(this, TavToQString(FormatTlkString(kStrRefHakUnavailable, QStringToTav(Joined(l_missing)))),
                             Tlk(kStrRefWarningCaption), nullptr, qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        return false;
    }
    if (frmFrame != nullptr) {
        // The area is closed and the palettes are hidden before ReloadGameData, so that neither
        // stays on screen while the data is replaced. The build window comes after the reload and
        // is left out when Shift was held.
        frmFrame->CloseArea(false);
        frmFrame->HidePalettePane();
        frmFrame->ReloadGameData();
        if (!a_bSkipBuild) {
            frmFrame->ShowBuildModule(false);
        }
    }
    // The haks are swapped by now and Cancel would not bring the old ones back. This matters when
    // an empty name keeps the dialog open after the swap.
    m_bCancel->setEnabled(false);
    return true;
}

// ---- Hak list ----

void TfrmIFOProp::UpdateHakButtons()
{
    // With extended selection the current row and the selected rows are different things: a row
    // can be current without being selected. The move buttons need both for the current row, while
    // Remove looks at the whole selection. In a list of three, row 0 can move only down and row 2
    // only up.
    const int l_nRow = lbHakFiles->currentRow();
    const bool l_bSelected = l_nRow >= 0 && lbHakFiles->currentItem() != nullptr && lbHakFiles->currentItem()->isSelected();
    bHakMoveUp->setEnabled(l_bSelected && l_nRow > 0);
    bHakMoveDown->setEnabled(l_bSelected && l_nRow < lbHakFiles->count() - 1);
    bHakRemove->setEnabled(!lbHakFiles->selectedItems().isEmpty());
    bHakAdd->setEnabled(cbHakFile->currentIndex() >= 0 && !cbHakFile->currentText().isEmpty());
}

void TfrmIFOProp::bHakAddClick()
{
    const QString l_sName = cbHakFile->currentText();
    if (cbHakFile->currentIndex() < 0 || l_sName.isEmpty()) {
        return;
    }
    // A hak already listed is not added twice; its row is made current instead. Letter case is
    // ignored, as in ConfirmHakListChange.
    const QList<QListWidgetItem*> l_existing = lbHakFiles->findItems(l_sName, Qt::MatchFixedString);
    if (!l_existing.isEmpty()) {
        lbHakFiles->setCurrentItem(l_existing.first());
    } else {
        // A new hak goes right below the selected current row, or to the top if there is none.
        // With b selected in a, b, c it lands at row 2, between b and c.
        const int l_nRow = lbHakFiles->currentItem() != nullptr && lbHakFiles->currentItem()->isSelected()
                               ? lbHakFiles->currentRow() + 1
                               : 0;
        lbHakFiles->insertItem(l_nRow, l_sName);
        lbHakFiles->setCurrentRow(l_nRow);
    }
    UpdateHakButtons();
}

void TfrmIFOProp::bHakRemoveClick()
{
    // selectedItems returns its own list of pointers, so items can be deleted during the loop.
    // Deleting an item also takes it out of the widget.
    for (QListWidgetItem* l_pItem : lbHakFiles->selectedItems()) {
        delete l_pItem;
        UpdateHakButtons();
    }
}

void TfrmIFOProp::bHakMoveUpClick()
{
    const int l_nRow = lbHakFiles->currentRow();
    if (l_nRow <= 0) {
        return;
    }
    // Moving row 2 of a, b, c takes out c and inserts it at row 1, which gives a, c, b. The guard
    // above also covers -1, the value for no current row.
    lbHakFiles->insertItem(l_nRow - 1, lbHakFiles->takeItem(l_nRow));
    lbHakFiles->setCurrentRow(l_nRow - 1);
    UpdateHakButtons();
}

void TfrmIFOProp::bHakMoveDownClick()
{
    const int l_nRow = lbHakFiles->currentRow();
    if (l_nRow < 0 || l_nRow >= lbHakFiles->count() - 1) {
        return;
    }
    // Taking the item out shifts the rows below it up by one, so l_nRow + 1 is still the right
    // target: from a, b, c, row 0 leaves b, c and goes in at 1, giving b, a, c.
    lbHakFiles->insertItem(l_nRow + 1, lbHakFiles->takeItem(l_nRow));
    lbHakFiles->setCurrentRow(l_nRow + 1);
    UpdateHakButtons();
}

void TfrmIFOProp::bHakConflictsClick()
{
    if (frmFrame != nullptr) {
        // Unlike the swap in ReplaceHakPaks, closing the area can be refused here, and then the
        // conflict window is not opened.
        if (!frmFrame->CloseArea(true)) {
            return;
        }
        frmFrame->HidePalettePane();
    }
    TdlgHakPak l_dialog(this);
    if (m_pInfo != nullptr) {
        QStringList l_moduleHaks;
        for (const CTavString& l_sHak : m_pInfo->HakPaks) {
            l_moduleHaks << TavToQString(l_sHak);
        }
        // The window gets two lists: the haks stored in the module and, below, the list as edited
        // in this dialog. Its result replaces only the rows on OK; the TIFO follows in
        // ApplyChanges.
        l_dialog.SetModuleHakList(l_moduleHaks);
    }
    l_dialog.SetHakList(ListItems(lbHakFiles));
    if (qdv::forms::RunModal(&l_dialog) == TdlgHakPak::kResultOk) {
        QStringList l_haks;
        l_dialog.GetHakList(l_haks);
        lbHakFiles->clear();
        lbHakFiles->addItems(l_haks);
    }
    UpdateHakButtons();
}

// ---- Cached scripts ----

void TfrmIFOProp::UpdateCachedScriptButtons()
{
    // Without a choice Add keeps its state. When the list is refilled, the combo first lands on
    // its blank entry, and that is what disables the button.
    if (cbCachedScripts->currentIndex() >= 0) {
        bCachedScriptsAdd->setEnabled(!cbCachedScripts->currentText().isEmpty());
    }
    bCachedScriptsRemove->setEnabled(!lbCachedScripts->selectedItems().isEmpty());
}

int64_t TfrmIFOProp::UpdateCachedScriptSize()
{
    // Bytes are summed before the division, so small scripts still count: three of 700 bytes make
    // 2100 and show as 2, where dividing each first would give 0. The return value is in bytes,
    // the edit shows whole kilobytes.
    int64_t l_nTotal = 0;
    for (const QString& l_sName : ListItems(lbCachedScripts)) {
        l_nTotal += CompiledScriptSize(l_sName);
    }
    eCachedSizeKilobytes->setText(QString::number(l_nTotal / 1024));
    return l_nTotal;
}

void TfrmIFOProp::bCachedScriptsAddClick()
{
    const QString l_sName = cbCachedScripts->currentText();
    if (cbCachedScripts->currentIndex() < 0 || l_sName.isEmpty()) {
        return;
    }
    QList<QListWidgetItem*> l_existing = lbCachedScripts->findItems(l_sName, Qt::MatchExactly);
    if (l_existing.isEmpty()) {
        lbCachedScripts->addItem(l_sName);
        // The sorted list decides the row of the new item, so it is searched for again rather than
        // assumed to be the last.
        l_existing = lbCachedScripts->findItems(l_sName, Qt::MatchExactly);
    }
    lbCachedScripts->setCurrentItem(l_existing.first());
    UpdateCachedScriptButtons();
    UpdateCachedScriptSize();
}

void TfrmIFOProp::bCachedScriptsRemoveClick()
{
    // The pointers in this copy dangle after qDeleteAll. Only its emptiness is checked later, to
    // skip reading the script sizes again when nothing was removed.
    const QList<QListWidgetItem*> l_selected = lbCachedScripts->selectedItems();
    qDeleteAll(l_selected);
    if (!l_selected.isEmpty()) {
        UpdateCachedScriptSize();
    }
    UpdateCachedScriptButtons();
}

// ---- Scripts, movie, variables, experience ----

void TfrmIFOProp::bBrowseScriptClick(int a_nEvent)
{
    // The callback refreshes the script lists of the dialog, and SetScriptLists keeps the text of
    // each event box while doing so.
    BrowseResourceForCombo(this, cbOnEvent[a_nEvent], kTypeScriptSource, QString(),
                           [this](QWidget*, const QStringList&) { RefillScriptLists(); }, this);
}

void TfrmIFOProp::bEditScriptClick(int a_nEvent)
{
    QComboBox* l_pCombo = cbOnEvent[a_nEvent];
    EditScriptOfCombo(this, QStringToTav(l_pCombo->currentText()), l_pCombo, false, true, [this] { RefillScriptLists(); });
}

void TfrmIFOProp::bBrowseMovieStartClick()
{
    // Browsing needs the movie folder registered for as long as the dialog is open. If it cannot
    // be added, the click does nothing and there is nothing to remove.
    if (g_pTavResMan == nullptr || g_pTavResMan->AddResourceDirectory("MOVIES:") != 1) {
        return;
    }
    {
        // The inner block destroys the dialog before the folder is removed from the resource
        // manager, so the dialog does not outlive the entries it lists.
        TdlgResOpen l_dialog(this);
        l_dialog.SetResRefText(QStringToTav(cbMovieStart->currentText()));
        l_dialog.SelectResType(kTypeMovie);
        l_dialog.EnableResTypeSelection(false);
        l_dialog.rbAllResources->setChecked(true);
        if (qdv::forms::RunModal(&l_dialog) == 1) {
            // This selects among the entries collected by FillMovieChoices; a name that is not
            // there clears the choice.
            SelectEntry(cbMovieStart, TavToQString(l_dialog.GetResRefText()));
        }
    }
    g_pTavResMan->RemoveResourceDirectory("MOVIES:");
}

void TfrmIFOProp::bVariablesEditClick()
{
    // The window works on m_variables directly, without a result to check here. The module gets
    // the changes when OK runs ApplyChanges.
    TdlgVarTable l_dialog(this, &m_variables);
    l_dialog.ShowModal();
}

void TfrmIFOProp::tbXPScaleChange()
{
    eXPScale->setText(QString::number(tbXPScale->value()));
}

// Passes the typed scale to the slider and rejects what is no number from 0 to 200. For "250" the
// slider clamps to 200, the message appears and the edit becomes "200"; for an empty edit the
// slider stays put and its value returns to the edit.
void TfrmIFOProp::eXPScaleExit()
{
    bool l_bNumber = false;
    const int l_nScale = eXPScale->text().toInt(&l_bNumber);
    if (l_bNumber) {
        // Blocked so that tbXPScaleChange does not rewrite the edit while its text is still being
        // checked.
        QSignalBlocker l_block(tbXPScale);
        tbXPScale->setValue(l_nScale);
    }
    if (!l_bNumber || l_nScale < 0 || l_nScale > kMaxXPScale) {
        MessageBoxHidingForm(this, Tlk(kStrRefBadXPScale), Tlk(kStrRefErrorCaption), nullptr,
                             qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        eXPScale->setText(QString::number(tbXPScale->value()));
    }
}

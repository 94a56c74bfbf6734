/*
 * Edits the properties of an area in a tabbed dialog, with a nested dialog for lighting and
 * weather. The record Working sits between the area and the controls: LoadFromArea fills it and
 * ShowWorkingValues displays it, while ReadControls gathers the controls back into it and
 * StoreToArea writes it out. ReadControls also rereads the nested dialog, so code that changes
 * environment values in Working must call ShowEnvironment before the next read. The lists are
 * filled from 2DA tables, and most items carry a number as data, which is what the area stores. OK
 * and Apply both validate first; Apply and the environment preview then act on the area view that
 * owns the dialog.
 */
#include "qdtoolset/loadscreendialog.h"
#include "qdtoolset/dlgareaproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/colorselection.h"
#include "qdtoolset/defaultfile.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/help.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdgenv.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace dlgareaproperties_cpp {

// The script type selects which resources FillScriptLists lists, the area type is used for finding
// a free name and for the defaults file, and the two sound types give SoundFileExists its file
// extension.
constexpr uint16_t kAreaResType = 2012;
constexpr uint16_t kScriptResType = 2009;
constexpr uint16_t kWaveResType = 4;
constexpr uint16_t kMusicResType = 8;
constexpr int32_t kStrRefNameMissing = 66897;
constexpr int32_t kStrRefNameMissingCaption = 66900;
constexpr int32_t kStrRefNoName = 66901;
constexpr int32_t kStrRefNoTileSet = 66896;
constexpr int32_t kStrRefNoTileSetCaption = 66895;
constexpr int32_t kStrRefInvalidResRef = 57994;
constexpr int32_t kStrRefResRefTaken = 66898;
constexpr int32_t kStrRefInvalidTag = 66899;
constexpr int32_t kStrRefErrorCaption = 58000;
constexpr int32_t kStrRefUnreadablePicture = 66893;
constexpr int32_t kStrRefUnreadablePictureCaption = 66894;
constexpr int32_t kStrRefAreaWarning = 66902;
constexpr int32_t kStrRefAreaWarningCaption = 63391;
constexpr int32_t kStrRefWorldMapIconTitle = 66904;

// Sets the object name and returns the control with its own type, so that a control can be
// created, named and assigned in one expression.
template <class T>
T* Named(T* a_pControl, const char* a_pName)
{
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// The talk-table text of a cell's string reference; empty without one.
CTavString CellText(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nStrRef = 0;
    // A zero return means the cell holds no number; the empty text then sends the list fillers on
    // to their next source of a name.
    if (a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nStrRef) == 0) {
        return CTavString();
    }
    return GetTlkString(l_nStrRef);
}

// The item whose data is the value, or -1.
int FindByData(const QComboBox* a_pCombo, int32_t a_nValue)
{
    return a_pCombo->findData(a_nValue);
}

// A value with no matching item gives index -1 and clears the selection. ReadByData then leaves
// the stored value alone, so a value that the list lacks survives being shown and read back.
void SelectByData(QComboBox* a_pCombo, int32_t a_nValue)
{
    a_pCombo->setCurrentIndex(FindByData(a_pCombo, a_nValue));
}

// Counterpart of SelectByData: with nothing selected the output keeps the value it came with.
void ReadByData(const QComboBox* a_pCombo, int32_t& r_nValue)
{
    if (a_pCombo->currentIndex() >= 0) {
        r_nValue = a_pCombo->currentData().toInt();
    }
}

// Brings typed text into resource name form: trimmed, lower case and cut to 16 characters, so "
// MyVeryLongScriptName " becomes "myverylongscript".
CResRef ComboResRef(const QComboBox* a_pCombo)
{
    return CResRef(QStringToTav(a_pCombo->currentText().trimmed().toLower().left(16)).CStr());
}

// Whether a sound file of the alias's folder exists for the resource (the folder's names matched
// ignoring case). Only a plain resource name is joined into the probe.
bool SoundFileExists(const char* a_pAlias, const char* a_pFallback, const CTavString& a_sResource, uint16_t a_nType)
{
    // Checked before any path is built, since the name comes from a table and might otherwise
    // carry separators into it.
    if (!IsValidResRef(a_sResource) || g_pTavBase == nullptr) {
        return false;
    }
    CTavString l_sFolder;
    // The alias table decides the folder; the fallback name is used when there is no table or the
    // alias has no path.
    if (g_pTavBase->m_pAliases != nullptr) {
        l_sFolder = g_pTavBase->m_pAliases->GetAliasPath(CTavString(a_pAlias));
    }
    if (l_sFolder.IsEmpty()) {
        l_sFolder = CTavString(a_pFallback);
    }
    std::string l_sPath = l_sFolder.CStr();
    // Adds a separator only where the folder lacks one. The path is put together with backslashes
    // and turned into the platform's form by ToNative at the end.
    if (l_sPath.empty() || (l_sPath.back() != '\\' && l_sPath.back() != '/')) {
        l_sPath += '\\';
    }
    l_sPath += ResRefToString(CResRef(a_sResource.CStr())).CStr();
    l_sPath += '.';
    l_sPath += g_pTavBase->GetResourceExtension(a_nType).CStr();
    return QFileInfo::exists(QString::fromStdString(qdv::path::ToNative(l_sPath)));
}

// Inserts before the first item that sorts after the text, ignoring case, so equal texts keep the
// order in which they were added. The row travels as item data because the position in the list
// says nothing about it.
void AddSorted(QComboBox* a_pCombo, const QString& a_sText, int32_t a_nRow)
{
    int l_nAt = 0;
    while (l_nAt < a_pCombo->count() && QString::compare(a_pCombo->itemText(l_nAt), a_sText, Qt::CaseInsensitive) <= 0) {
        ++l_nAt;
    }
    a_pCombo->insertItem(l_nAt, a_sText, a_nRow);
}

// Packs the components with red lowest, the layout the colour panels use: 255, 128, 0 gives
// 0x0080FF.
uint32_t Pack(int32_t a_nRed, int32_t a_nGreen, int32_t a_nBlue)
{
    return static_cast<uint32_t>(a_nRed) | ((static_cast<uint32_t>(a_nGreen) << 8) & 0xFF00u) |
           ((static_cast<uint32_t>(a_nBlue) << 16) & 0xFF0000u);
}

}  // namespace dlgareaproperties_cpp

// The order matters: BuildControls creates the widgets that all the later steps use, and the
// environment dialog must exist before anything shows or reads Working. The tileset list stays
// empty until EnableCreationFields is called.
TdlgAreaProperties::TdlgAreaProperties(QWidget* a_pOwner)
    : TfrmProperties(a_pOwner), Variables(std::make_unique<TQDScriptVariableTable>()),
      m_pNameEditor(std::make_unique<TQDTLocEdit>()), m_pTilesetResRefs(std::make_unique<QStringList>())
{
    // A plain pointer to the list that m_pTilesetResRefs owns; it must not be deleted through this
    // one.
    TilesetResRefs = m_pTilesetResRefs.get();
    BuildControls();
    EnvironmentDialog = std::make_unique<TdlgEnvironment>(this);
    EnvironmentDialog->hide();
    SetUpNumericEdits();
    FillAmbientAndMusicLists();
    FillEnvironmentalAudio();
    FillPlayerVsPlayer();
    FillLightingSchemes();
    FillScriptLists();
    pcAreaProp->setCurrentWidget(tsAreaPropBasic);
    eName->setFocus();
    // ReadControls later replaces the name's text under this same language.
    m_pNameEditor->m_nLanguage = GetTextLanguage();
    m_pNameEditor->AttachEdit(eName);
    m_pNameEditor->AttachButton(bAreaName);
    SchemeChanged = false;
    // Apply works on an area view as the parent, so the button is hidden when the main frame owns
    // the dialog and there is no view to apply to.
    if (dynamic_cast<TfrmFrame*>(a_pOwner) != nullptr) {
        bApply->hide();
    }
}

TdlgAreaProperties::~TdlgAreaProperties() = default;

void TdlgAreaProperties::ApplyChanges()
{
    // OK validates through m_bOKClick; the caller stores the dialog into the area.
}

// Creates the pages and connects their signals without loading any data. The object names match
// the member names, which lets other code look the controls up by name.
void TdlgAreaProperties::BuildControls()
{
    using namespace dlgareaproperties_cpp;
    setObjectName(QStringLiteral("dlgAreaProperties"));
    setWindowTitle(QStringLiteral("Area Properties"));
    QVBoxLayout* l_pClient = ClientLayout();
    auto* l_pTop = new QHBoxLayout();
    l_pClient->addLayout(l_pTop);
    m_iImage = Named(new QLabel(this), "m_iImage");
    m_iImage->setFixedSize(64, 64);
    pcAreaProp = Named(new QTabWidget(this), "pcAreaProp");
    l_pTop->addWidget(pcAreaProp, 1);
    l_pTop->addWidget(m_iImage, 0, Qt::AlignTop);
    // Adding the page to the tab widget also makes the tab widget its parent, so the page needs no
    // owner at creation.
    auto l_page = [this](const char* a_pName, const char* a_pText) {
        auto* l_pPage = Named(new QWidget(), a_pName);
        pcAreaProp->addTab(l_pPage, QString::fromLatin1(a_pText));
        return l_pPage;
    };
    tsAreaPropBasic = l_page("tsAreaPropBasic", "Basic");
    tsVisual = l_page("tsVisual", "Visual");
    tsAudio = l_page("tsAudio", "Audio");
    tsAreaPropScript = l_page("tsAreaPropScript", "Scripts");
    tsAreaPropAdv = l_page("tsAreaPropAdv", "Advanced");
    tsAreaComments = l_page("tsAreaComments", "Comments");
    // Creates a number field, with a spin box beside it if the caller passes a place for one; with
    // a null pointer the spin box name is ignored. The limits come later, in SetUpNumericEdits.
    auto l_number = [](QWidget* a_pPage, const char* a_pEdit, const char* a_pUpDown, QLineEdit*& r_pEdit,
                       QSpinBox** r_ppUpDown) {
        r_pEdit = Named(new QLineEdit(a_pPage), a_pEdit);
        auto* l_pBox = new QHBoxLayout();
        l_pBox->addWidget(r_pEdit);
        if (r_ppUpDown != nullptr) {
            *r_ppUpDown = Named(new QSpinBox(a_pPage), a_pUpDown);
            l_pBox->addWidget(*r_ppUpDown);
        }
        return l_pBox;
    };

    // Basic.
    auto* l_pBasic = new QFormLayout(tsAreaPropBasic);
    eName = Named(new QLineEdit(tsAreaPropBasic), "eName");
    bAreaName = Named(new QPushButton(QStringLiteral("..."), tsAreaPropBasic), "bAreaName");
    {
        auto* l_pRow = new QHBoxLayout();
        l_pRow->addWidget(eName);
        l_pRow->addWidget(bAreaName);
        l_pBasic->addRow(QStringLiteral("Name"), l_pRow);
    }
    eTag = Named(new QLineEdit(tsAreaPropBasic), "eTag");
    l_pBasic->addRow(QStringLiteral("Tag"), eTag);
    eResRef = Named(new QLineEdit(tsAreaPropBasic), "eResRef");
    // The same length to which ReadControls cuts the text.
    eResRef->setMaxLength(16);
    l_pBasic->addRow(QStringLiteral("ResRef"), eResRef);
    cbTileSet = Named(new QComboBox(tsAreaPropBasic), "cbTileSet");
    l_pBasic->addRow(QStringLiteral("Tileset"), cbTileSet);
    l_pBasic->addRow(QStringLiteral("Length"), l_number(tsAreaPropBasic, "eLength", "udLength", eLength, &udLength));
    l_pBasic->addRow(QStringLiteral("Width"), l_number(tsAreaPropBasic, "eWidth", "udWidth", eWidth, &udWidth));
    // textEdited fires for the user's typing and not for setText, so filling the field from
    // Working does not set off the validation.
    connect(eResRef, &QLineEdit::textEdited, this, [this] { ValidateResRefEdit(eResRef); });
    connect(eTag, &QLineEdit::textEdited, this, [this] { ValidateTagEdit(eTag); });
    // activated fires for a choice made by the user and not for setCurrentIndex. ShowWorkingValues
    // sets the index from within cbTileSetChange, so currentIndexChanged would call the handler
    // again.
    connect(cbTileSet, &QComboBox::activated, this, [this] { cbTileSetChange(); });

    // Visual.
    auto* l_pVisual = new QVBoxLayout(tsVisual);
    lvLightingSchemes = Named(new QListWidget(tsVisual), "lvLightingSchemes");
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss the presses.
    lvLightingSchemes->viewport()->installEventFilter(this);
    l_pVisual->addWidget(lvLightingSchemes);
    bCustomize = Named(new QPushButton(QStringLiteral("Customize Environment"), tsVisual), "bCustomize");
    l_pVisual->addWidget(bCustomize);
    connect(bCustomize, &QPushButton::clicked, this, [this] { bCustomizeClick(); });

    // Audio.
    auto* l_pAudio = new QFormLayout(tsAudio);
    auto l_combo = [](QWidget* a_pPage, const char* a_pName) {
        auto* l_pCombo = Named(new QComboBox(a_pPage), a_pName);
        return l_pCombo;
    };
    auto l_volume = [](QWidget* a_pPage, const char* a_pName) {
        auto* l_pBar = Named(new QSlider(Qt::Horizontal, a_pPage), a_pName);
        // The slider holds its value within this range, so the volume fits the byte it is cast to
        // in StoreToArea.
        l_pBar->setRange(0, 127);
        return l_pBar;
    };
    cbAmbientSoundDay = l_combo(tsAudio, "cbAmbientSoundDay");
    tbAmbientSoundDayVolume = l_volume(tsAudio, "tbAmbientSoundDayVolume");
    cbAmbientSoundNight = l_combo(tsAudio, "cbAmbientSoundNight");
    tbAmbientSoundNightVolume = l_volume(tsAudio, "tbAmbientSoundNightVolume");
    cbEnvironmentalAudio = l_combo(tsAudio, "cbEnvironmentalAudio");
    cbMusicBattle = l_combo(tsAudio, "cbMusicBattle");
    cbMusicDay = l_combo(tsAudio, "cbMusicDay");
    cbMusicNight = l_combo(tsAudio, "cbMusicNight");
    l_pAudio->addRow(QStringLiteral("Ambient, day"), cbAmbientSoundDay);
    l_pAudio->addRow(QStringLiteral("Volume, day"), tbAmbientSoundDayVolume);
    l_pAudio->addRow(QStringLiteral("Ambient, night"), cbAmbientSoundNight);
    l_pAudio->addRow(QStringLiteral("Volume, night"), tbAmbientSoundNightVolume);
    l_pAudio->addRow(QStringLiteral("Environmental audio"), cbEnvironmentalAudio);
    l_pAudio->addRow(QStringLiteral("Battle music"), cbMusicBattle);
    l_pAudio->addRow(QStringLiteral("Day music"), cbMusicDay);
    l_pAudio->addRow(QStringLiteral("Night music"), cbMusicNight);
    l_pAudio->addRow(QStringLiteral("Music delay (s)"),
                     l_number(tsAudio, "eMusicDelay", "udMusicDelay", eMusicDelay, &udMusicDelay));

    // Scripts.
    auto* l_pScripts = new QGridLayout(tsAreaPropScript);
    // One entry per event script. The last field points at the dialog's member, so the loop can
    // fill the member while it builds the row.
    const struct {
        const char* m_pCaption;
        const char* m_pCombo;
        const char* m_pBrowse;
        const char* m_pEdit;
        QComboBox** m_ppCombo;
    } l_scripts[] = {{"OnEnter", "cbOnEnter", "bBrowseOnEnter", "bEditOnEnter", &cbOnEnter},
                     {"OnExit", "cbOnExit", "bBrowseOnExit", "bEditOnExit", &cbOnExit},
                     {"OnHeartbeat", "cbOnHeartbeat", "bBrowseOnHeartbeat", "bEditOnHeartbeat", &cbOnHeartbeat},
                     {"OnUserDefined", "cbOnUserDefined", "bBrowseOnUserDefined", "bEditOnUserDefined",
                      &cbOnUserDefined}};
    int l_nRow = 0;
    for (const auto& r_script : l_scripts) {
        QComboBox* l_pCombo = Named(new QComboBox(tsAreaPropScript), r_script.m_pCombo);
        // Editable, so that a script missing from the list can be typed in or shown.
        l_pCombo->setEditable(true);
        *r_script.m_ppCombo = l_pCombo;
        auto* l_pBrowse = Named(new QPushButton(QStringLiteral("..."), tsAreaPropScript), r_script.m_pBrowse);
        auto* l_pEdit = Named(new QPushButton(QStringLiteral("E"), tsAreaPropScript), r_script.m_pEdit);
        l_pScripts->addWidget(new QLabel(QString::fromLatin1(r_script.m_pCaption), tsAreaPropScript), l_nRow, 0);
        l_pScripts->addWidget(l_pCombo, l_nRow, 1);
        l_pScripts->addWidget(l_pBrowse, l_nRow, 2);
        l_pScripts->addWidget(l_pEdit, l_nRow++, 3);
        // The combo is captured by value: the local pointer ends with this pass of the loop, while
        // the widget lives on with the page.
        connect(l_pBrowse, &QPushButton::clicked, this, [this, l_pCombo] { BrowseScript(l_pCombo); });
        connect(l_pEdit, &QPushButton::clicked, this, [this, l_pCombo] { EditScript(l_pCombo); });
        connect(l_pCombo, &QComboBox::editTextChanged, this, [l_pCombo] { ValidateResRefCombo(l_pCombo); });
    }

    // Advanced.
    auto* l_pAdvanced = new QFormLayout(tsAreaPropAdv);
    l_pAdvanced->addRow(QStringLiteral("Listen check modifier"),
                        l_number(tsAreaPropAdv, "eModifierListenCheck", "", eModifierListenCheck, nullptr));
    l_pAdvanced->addRow(QStringLiteral("Spot check modifier"),
                        l_number(tsAreaPropAdv, "eModifierSpotCheck", "", eModifierSpotCheck, nullptr));
    cbPlayerVsPlayer = Named(new QComboBox(tsAreaPropAdv), "cbPlayerVsPlayer");
    l_pAdvanced->addRow(QStringLiteral("Player versus player"), cbPlayerVsPlayer);
    xbNoRest = Named(new QCheckBox(QStringLiteral("No rest"), tsAreaPropAdv), "xbNoRest");
    l_pAdvanced->addRow(xbNoRest);
    eLoadScreen = Named(new QLineEdit(tsAreaPropAdv), "eLoadScreen");
    // Shows only the name. The choice itself is the number in Working.LoadScreenID, changed
    // through the picker.
    eLoadScreen->setReadOnly(true);
    bBrowseAreaTransitionBitmap =
        Named(new QPushButton(QStringLiteral("..."), tsAreaPropAdv), "bBrowseAreaTransitionBitmap");
    {
        auto* l_pBox = new QHBoxLayout();
        l_pBox->addWidget(eLoadScreen);
        l_pBox->addWidget(bBrowseAreaTransitionBitmap);
        l_pAdvanced->addRow(QStringLiteral("Load screen"), l_pBox);
    }
    connect(bBrowseAreaTransitionBitmap, &QPushButton::clicked, this, [this] { bBrowseAreaTransitionBitmapClick(); });
    bVariablesEdit = Named(new QPushButton(QStringLiteral("Variables"), tsAreaPropAdv), "bVariablesEdit");
    l_pAdvanced->addRow(bVariablesEdit);
    connect(bVariablesEdit, &QPushButton::clicked, this, [this] { bVariablesEditClick(); });
    // Each pair gets a group box of its own, because radio buttons exclude one another among the
    // children of one parent; placed directly on the page, the three pairs would act as a single
    // group. The second button starts checked.
    auto l_pair = [this, l_pAdvanced](const char* a_pFirst, const char* a_pFirstName, const char* a_pSecond,
                                      const char* a_pSecondName, QRadioButton*& r_pFirst, QRadioButton*& r_pSecond) {
        auto* l_pGroup = new QGroupBox(tsAreaPropAdv);
        auto* l_pBox = new QHBoxLayout(l_pGroup);
        r_pFirst = Named(new QRadioButton(QString::fromLatin1(a_pFirst), l_pGroup), a_pFirstName);
        r_pSecond = Named(new QRadioButton(QString::fromLatin1(a_pSecond), l_pGroup), a_pSecondName);
        r_pSecond->setChecked(true);
        l_pBox->addWidget(r_pFirst);
        l_pBox->addWidget(r_pSecond);
        l_pAdvanced->addRow(l_pGroup);
    };
    l_pair("Interior", "rbInterior", "Exterior", "rbNotInterior", rbInterior, rbNotInterior);
    l_pair("Underground", "rbSubterranean", "Above ground", "rbNotSubterranean", rbSubterranean, rbNotSubterranean);
    l_pair("Natural", "rbNatural", "Artificial", "rbNotNatural", rbNatural, rbNotNatural);
    // toggled fires when the button goes on and when it goes off, so a single connection covers
    // both buttons of the pair. Its handler uses EnvironmentDialog, which does not exist yet;
    // nothing toggles the button before the constructor has made it.
    connect(rbInterior, &QRadioButton::toggled, this, [this] { rbInteriorClick(); });
    eWorldMapIcon = Named(new QLineEdit(tsAreaPropAdv), "eWorldMapIcon");
    eWorldMapIcon->setReadOnly(true);
    bWorldMapIcon = Named(new QPushButton(QStringLiteral("..."), tsAreaPropAdv), "bWorldMapIcon");
    {
        auto* l_pBox = new QHBoxLayout();
        l_pBox->addWidget(eWorldMapIcon);
        l_pBox->addWidget(bWorldMapIcon);
        l_pAdvanced->addRow(QStringLiteral("World map icon"), l_pBox);
    }
    connect(bWorldMapIcon, &QPushButton::clicked, this, [this] { bWorldMapIconClick(); });
    l_pAdvanced->addRow(QStringLiteral("World X"), l_number(tsAreaPropAdv, "eWorldX", "", eWorldX, nullptr));
    l_pAdvanced->addRow(QStringLiteral("World Y"), l_number(tsAreaPropAdv, "eWorldY", "", eWorldY, nullptr));
    l_pAdvanced->addRow(QStringLiteral("Time"), l_number(tsAreaPropAdv, "eTime", "", eTime, nullptr));

    // Comments.
    auto* l_pComments = new QVBoxLayout(tsAreaComments);
    mComments = Named(new QPlainTextEdit(tsAreaComments), "mComments");
    l_pComments->addWidget(mComments);

    auto* l_pDefaults = new QHBoxLayout();
    l_pClient->addLayout(l_pDefaults);
    m_bSaveDefault = Named(new QPushButton(QStringLiteral("Save As Default"), this), "m_bSaveDefault");
    m_bLoadDefault = Named(new QPushButton(QStringLiteral("Load Default"), this), "m_bLoadDefault");
    bApply = Named(new QPushButton(QStringLiteral("Apply"), this), "bApply");
    // Saving defaults is not offered: the defaults come with the installation and hak paks.
    m_bSaveDefault->hide();
    l_pDefaults->addWidget(m_bSaveDefault);
    l_pDefaults->addWidget(m_bLoadDefault);
    l_pDefaults->addStretch();
    l_pDefaults->addWidget(bApply);
    connect(m_bLoadDefault, &QPushButton::clicked, this, [this] { m_bLoadDefaultClick(); });
    connect(bApply, &QPushButton::clicked, this, [this] { bApplyClick(); });
    // Drops the connections from the OK button to this dialog, so that a click runs just
    // m_bOKClick, which can refuse while the values are invalid.
    disconnect(m_bOK, nullptr, this, nullptr);
    connect(m_bOK, &QPushButton::clicked, this, [this] { m_bOKClick(); });
}

// Clears the result of an earlier run first, so that closing the dialog without OK cannot return a
// stale kResultOk. The answer is the modal result and not what RunDialog returns.
int TdlgAreaProperties::Run()
{
    SetModalResult(kResultNone);
    qdv::forms::CPrompter::Current().RunDialog(this);
    return ModalResult();
}

// Ties each number field to its limits and gives it a starting value. The limits for size, checks
// and music delay are repeated as clamps in ReadControls, so a change here has to be made there
// too.
void TdlgAreaProperties::SetUpNumericEdits()
{
    LengthEdit = new NumberEdit(eLength, udLength, 2, 32);
    WidthEdit = new NumberEdit(eWidth, udWidth, 2, 32);
    ListenEdit = new NumberEdit(eModifierListenCheck, nullptr, -100, 100);
    SpotEdit = new NumberEdit(eModifierSpotCheck, nullptr, -100, 100);
    MusicDelayEdit = new NumberEdit(eMusicDelay, udMusicDelay, 0, 3000);
    TimeEdit = new NumberEdit(eTime, nullptr, 0, 23);
    WorldXEdit = new NumberEdit(eWorldX, nullptr, 0, 100);
    WorldYEdit = new NumberEdit(eWorldY, nullptr, 0, 100);
    LengthEdit->SetValue(2);
    WidthEdit->SetValue(2);
    ListenEdit->SetValue(0);
    SpotEdit->SetValue(0);
    // In seconds; the area's record holds milliseconds.
    MusicDelayEdit->SetValue(30);
    TimeEdit->SetValue(0);
    WorldXEdit->SetValue(0);
    WorldYEdit->SetValue(0);
}

// Fills the two ambient lists and the three music lists. A row's text is its talk-table
// description, then its DisplayName, then the resource name. The item data is the table row, which
// is the value the audio record stores, so rows that are left out do not shift the others.
void TdlgAreaProperties::FillAmbientAndMusicLists()
{
    using namespace dlgareaproperties_cpp;
    for (QComboBox* l_pCombo : {cbAmbientSoundDay, cbAmbientSoundNight, cbMusicBattle, cbMusicDay, cbMusicNight}) {
        l_pCombo->clear();
    }
    C2DA l_ambient{CResRef("AmbientSound")};
    if (l_ambient.Load2DArray()) {
        for (int32_t l_nRow = 0; l_nRow < l_ambient.m_nNumRows; ++l_nRow) {
            CTavString l_sText = CellText(l_ambient, l_nRow, "Description");
            if (l_sText.IsEmpty()) {
                l_ambient.GetCTavStringEntry(l_nRow, CTavString("DisplayName"), l_sText);
            }
            CTavString l_sResource;
            // A row that names a resource is listed only if its sound file is found. Of the rows
            // without a resource only row 0 is kept, and it too needs a text.
            if (l_ambient.GetCTavStringEntry(l_nRow, CTavString("Resource"), l_sResource) != 0) {
                if (!SoundFileExists("AMBIENT", "ambient", l_sResource, kWaveResType)) {
                    continue;
                }
                if (l_sText.IsEmpty()) {
                    l_sText = l_sResource;
                }
            } else if (l_nRow != 0) {
                continue;
            }
            if (l_sText.IsEmpty()) {
                continue;
            }
            AddSorted(cbAmbientSoundDay, TavToQString(l_sText), l_nRow);
            AddSorted(cbAmbientSoundNight, TavToQString(l_sText), l_nRow);
        }
    }
    C2DA l_music{CResRef("AmbientMusic")};
    if (l_music.Load2DArray()) {
        for (int32_t l_nRow = 0; l_nRow < l_music.m_nNumRows; ++l_nRow) {
            CTavString l_sText = CellText(l_music, l_nRow, "Description");
            if (l_sText.IsEmpty()) {
                l_music.GetCTavStringEntry(l_nRow, CTavString("DisplayName"), l_sText);
            }
            CTavString l_sResource;
            // Music without a resource goes into all three lists. Otherwise the battle list takes
            // only names that begin with mus_bat_ in any case, while the day and night lists take
            // the battle tracks as well.
            bool l_bBattle = true;
            if (l_music.GetCTavStringEntry(l_nRow, CTavString("Resource"), l_sResource) != 0) {
                if (!SoundFileExists("MUSIC", "music", l_sResource, kMusicResType)) {
                    continue;
                }
                if (l_sText.IsEmpty()) {
                    l_sText = l_sResource;
                }
                l_bBattle = TavToQString(l_sResource).startsWith(QLatin1String("mus_bat_"), Qt::CaseInsensitive);
            }
            if (l_sText.IsEmpty()) {
                continue;
            }
            if (l_bBattle) {
                AddSorted(cbMusicBattle, TavToQString(l_sText), l_nRow);
            }
            AddSorted(cbMusicDay, TavToQString(l_sText), l_nRow);
            AddSorted(cbMusicNight, TavToQString(l_sText), l_nRow);
        }
    }
}

// Uses the talk-table text of Description where the row has one and Label otherwise. Unlike the
// sound lists, this one leaves out no row, so each table row can be selected by its number.
void TdlgAreaProperties::FillEnvironmentalAudio()
{
    using namespace dlgareaproperties_cpp;
    cbEnvironmentalAudio->clear();
    C2DA l_table{CResRef("soundeax")};
    if (!l_table.Load2DArray()) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        CTavString l_sText;
        int32_t l_nStrRef = 0;
        if (l_table.GetINTEntry(l_nRow, CTavString("Description"), l_nStrRef) != 0) {
            l_sText = GetTlkString(l_nStrRef);
        } else {
            l_table.GetCTavStringEntry(l_nRow, CTavString("Label"), l_sText);
        }
        AddSorted(cbEnvironmentalAudio, TavToQString(l_sText), l_nRow);
    }
}

// Here the item data is the value column and not the row number, and the items stay in table
// order. A table that does not load leaves the list empty, and the area then keeps its setting.
void TdlgAreaProperties::FillPlayerVsPlayer()
{
    using namespace dlgareaproperties_cpp;
    cbPlayerVsPlayer->clear();
    C2DA l_table{CResRef("pvpsettings")};
    if (!l_table.Load2DArray()) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        int32_t l_nValue = 0;
        l_table.GetINTEntry(l_nRow, CTavString("value"), l_nValue);
        cbPlayerVsPlayer->addItem(TavToQString(CellText(l_table, l_nRow, "strref")), l_nValue);
    }
}

// Rebuilds the four script lists and keeps the text each box shows. It also runs as the refresh
// callback after browsing or editing a script, when the module may hold new ones.
void TdlgAreaProperties::FillScriptLists()
{
    QStringList l_names;
    ListModuleResourcesInto(dlgareaproperties_cpp::kScriptResType, l_names);
    for (QComboBox* l_pCombo : {cbOnEnter, cbOnExit, cbOnHeartbeat, cbOnUserDefined}) {
        const QString l_sText = l_pCombo->currentText();
        // Clearing and refilling changes the edit text, which would run the resource name check on
        // passing values.
        l_pCombo->blockSignals(true);
        l_pCombo->clear();
        l_pCombo->addItems(l_names);
        // The match ignores case. A name that is not listed gives -1, and the line below puts the
        // text back either way.
        l_pCombo->setCurrentIndex(l_pCombo->findText(l_sText, Qt::MatchFixedString));
        l_pCombo->setEditText(l_sText);
        l_pCombo->blockSignals(false);
    }
}

// Refills the tileset box and switches the fields that are open only while an area is being made.
// It leaves no tileset selected, so it belongs before LoadFromArea. The enabled state counts later
// as well: ReadControls checks it for the tileset, and validation checks it before looking for a
// name already taken.
void TdlgAreaProperties::EnableCreationFields(bool a_bEnabled)
{
    cbTileSet->clear();
    QStringList l_names;
    TilesetResRefs->clear();
    // Fills both lists side by side: the item at index n of the box has its resource name at index
    // n of TilesetResRefs. Sorting or filtering one of them alone would break the lookup.
    ListTileSets(&l_names, TilesetResRefs);
    cbTileSet->addItems(l_names);
    cbTileSet->setCurrentIndex(-1);
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{cbTileSet, eResRef, eWidth, eLength, udWidth, udLength}) {
        l_pControl->setEnabled(a_bEnabled);
    }
}

// Copies the area, its audio record and its variables into the dialog's own Working and Variables,
// then shows them. The area itself is not changed here. A null area leaves the dialog as it was;
// null audio or variables skip just that part.
void TdlgAreaProperties::LoadFromArea(TArea* a_pArea, TAreaProperties* a_pAudio, TQDScriptVariableTable* a_pVariables)
{
    using namespace dlgareaproperties_cpp;
    if (a_pArea == nullptr) {
        return;
    }
    TArea& r_area = *a_pArea;
    Working.Name = r_area.Name;
    Working.Comments = r_area.Comments;
    Working.ResRef = r_area.ResRef;
    Working.Tag = r_area.Tag;
    // Kept as a pointer and not copied: bApplyClick hands it back to the view, so the record has
    // to live as long as Apply can be pressed.
    AudioRecord = a_pAudio;
    CTavString l_sName;
    Working.Name.GetString(GetTextLanguage(), l_sName, 0, 0);
    const bool l_bNoResRef = CResRef(r_area.ResRef).GetResRefStr().IsEmpty();
    const bool l_bNoTag = r_area.Tag.IsEmpty();
    // An area without a name, resource name or tag is still loaded, after a warning. The missing
    // tag or resource name is opened for editing, since the resource name field may have been
    // disabled by EnableCreationFields.
    if (l_sName.IsEmpty() || l_bNoResRef || l_bNoTag) {
        qdv::forms::CPrompter::Current().Show(nullptr, Tlk(kStrRefNameMissing), Tlk(kStrRefNameMissingCaption),
                                              qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk,
                                              qdv::forms::Answer::kOk);
        if (l_bNoTag) {
            eTag->setEnabled(true);
        }
        if (l_bNoResRef) {
            eResRef->setEnabled(true);
        }
    }
    // The tileset by its resource name, as the list of tilesets names them (its own name in the
    // .set may be another).
    Working.TileSet = r_area.TileSet != nullptr ? ResRefToString(r_area.TileSet->m_cResRef) : CTavString();
    // The dialog's length is the area's height.
    Working.Length = r_area.Height;
    Working.Width = r_area.Width;
    Working.ModListenCheck = r_area.ModListenCheck;
    Working.ModSpotCheck = r_area.ModSpotCheck;
    Working.MoonAmbientColor = r_area.MoonAmbientColor;
    Working.MoonDiffuseColor = r_area.MoonDiffuseColor;
    Working.MoonFogAmount = r_area.MoonFogAmount;
    Working.MoonFogColor = r_area.MoonFogColor;
    Working.MoonShadows = r_area.MoonShadows;
    Working.SunAmbientColor = r_area.SunAmbientColor;
    Working.SunDiffuseColor = r_area.SunDiffuseColor;
    Working.SunFogAmount = r_area.SunFogAmount;
    Working.SunFogColor = r_area.SunFogColor;
    Working.SunShadows = r_area.SunShadows;
    Working.ShadowOpacity = r_area.ShadowOpacity;
    Working.FogClipDist = r_area.FogClipDist;
    Working.SkyBox = r_area.SkyBox;
    Working.ChanceLightning = r_area.ChanceLightning;
    Working.ChanceRain = r_area.ChanceRain;
    Working.ChanceSnow = r_area.ChanceSnow;
    Working.WindPower = r_area.WindPower;
    Working.DayNightCycle = r_area.DayNightCycle;
    Working.IsNight = r_area.IsNight;
    Working.LightingScheme = r_area.LightingScheme;
    Working.OnEnter = r_area.OnEnter;
    Working.OnExit = r_area.OnExit;
    Working.OnHeartbeat = r_area.OnHeartbeat;
    Working.OnUserDefined = r_area.OnUserDefined;
    Working.LoadScreenID = r_area.LoadScreenID;
    Working.PlayerVsPlayer = r_area.PlayerVsPlayer;
    Working.NoRest = r_area.NoRest;
    Working.Interior = r_area.Interior ? 1 : 0;
    Working.Subterranean = r_area.Underground ? 1 : 0;
    Working.Natural = r_area.Natural ? 1 : 0;
    if (a_pAudio != nullptr) {
        Working.AmbientSndDay = a_pAudio->AmbientSndDay;
        Working.AmbientSndNight = a_pAudio->AmbientSndNight;
        Working.AmbientSndDayVol = a_pAudio->AmbientSndDayVol;
        Working.AmbientSndNitVol = a_pAudio->AmbientSndNitVol;
        Working.EnvAudio = a_pAudio->EnvAudio;
        Working.MusicBattle = a_pAudio->MusicBattle;
        Working.MusicDay = a_pAudio->MusicDay;
        Working.MusicNight = a_pAudio->MusicNight;
        Working.MusicDelay = a_pAudio->MusicDelay;
    }
    if (a_pVariables != nullptr) {
        // A copy, so that edits in the variables dialog stay here until StoreToArea copies them
        // back.
        Variables->CopyFrom(*a_pVariables);
    }
    ShowWorkingValues();
}

// Writes Working into all the pages and into the environment dialog; ReadControls is its reverse.
// Anything typed since the last ReadControls is overwritten, so a handler that wants to keep it
// must read first.
void TdlgAreaProperties::ShowWorkingValues()
{
    using namespace dlgareaproperties_cpp;
    m_pNameEditor->SetLocString(Working.Name);
    eResRef->setText(TavToQString(ResRefToString(Working.ResRef)));
    eTag->setText(TavToQString(Working.Tag));
    mComments->setPlainText(TavToQString(Working.Comments));
    SelectByData(cbAmbientSoundDay, Working.AmbientSndDay);
    SelectByData(cbAmbientSoundNight, Working.AmbientSndNight);
    tbAmbientSoundDayVolume->setValue(Working.AmbientSndDayVol);
    tbAmbientSoundNightVolume->setValue(Working.AmbientSndNitVol);
    SelectByData(cbEnvironmentalAudio, Working.EnvAudio);
    SelectByData(cbMusicBattle, Working.MusicBattle);
    SelectByData(cbMusicDay, Working.MusicDay);
    SelectByData(cbMusicNight, Working.MusicNight);
    SelectByData(cbPlayerVsPlayer, Working.PlayerVsPlayer);
    // Milliseconds to whole seconds, with the fraction cut: 30500 shows as 30 and is read back as
    // 30000.
    MusicDelayEdit->SetValue(static_cast<int32_t>(static_cast<double>(Working.MusicDelay) * 0.001));
    eLoadScreen->setText(TavToQString(GetLoadScreenName(Working.LoadScreenID, false)));
    int l_nTileSet = -1;
    // Takes the first resource name that matches, ignoring case. The index stays -1 for a tileset
    // that is not listed, and the box then shows none.
    for (qsizetype l_n = 0; l_n < TilesetResRefs->size() && l_nTileSet < 0; ++l_n) {
        if (QString::compare((*TilesetResRefs)[l_n], TavToQString(Working.TileSet), Qt::CaseInsensitive) == 0) {
            l_nTileSet = static_cast<int>(l_n);
        }
    }
    cbTileSet->setCurrentIndex(l_nTileSet);
    LengthEdit->SetValue(Working.Length);
    WidthEdit->SetValue(Working.Width);
    ListenEdit->SetValue(Working.ModListenCheck);
    SpotEdit->SetValue(Working.ModSpotCheck);
    const struct {
        QComboBox* m_pCombo;
        const CResRef& m_cScript;
    } l_scripts[] = {{cbOnEnter, Working.OnEnter},
                     {cbOnExit, Working.OnExit},
                     {cbOnHeartbeat, Working.OnHeartbeat},
                     {cbOnUserDefined, Working.OnUserDefined}};
    // The index is set first and the text after it, so a script that is not in the list still
    // appears by name.
    for (const auto& r_script : l_scripts) {
        const QString l_sName = TavToQString(ResRefToString(r_script.m_cScript));
        r_script.m_pCombo->setCurrentIndex(r_script.m_pCombo->findText(l_sName, Qt::MatchFixedString));
        r_script.m_pCombo->setEditText(l_sName);
    }
    xbNoRest->setChecked(Working.NoRest != 0);
    (Working.Interior != 0 ? rbInterior : rbNotInterior)->setChecked(true);
    (Working.Subterranean != 0 ? rbSubterranean : rbNotSubterranean)->setChecked(true);
    (Working.Natural != 0 ? rbNatural : rbNotNatural)->setChecked(true);
    SelectCurrentScheme();
    // Must follow the radio buttons above: ShowEnvironment looks at rbInterior to decide whether
    // the weather controls are enabled.
    ShowEnvironment();
}

// Gathers the controls into Working without checking them for validity. Numbers are clamped, and a
// list with no selection keeps the value that was loaded. The load screen and the lighting scheme
// are not read, because their handlers write them to Working directly.
void TdlgAreaProperties::ReadControls()
{
    using namespace dlgareaproperties_cpp;
    Working.Name = m_pNameEditor->LocString();
    CTavLocString l_name = Working.Name;
    // Replaces only the text in the language being edited. The old string is removed before the
    // new one is added, and the other languages of the name stay as they are.
    l_name.RemoveString(m_pNameEditor->m_nLanguage, 0);
    l_name.AddString(m_pNameEditor->m_nLanguage, m_pNameEditor->GetText(), 0);
    Working.Name = l_name;
    Working.ResRef = CResRef(QStringToTav(eResRef->text().toLower().left(16)).CStr());
    Working.Tag = QStringToTav(eTag->text());
    Working.Comments = QStringToTav(mComments->toPlainText());
    // Text that is not a number converts to 0, which lies inside this range.
    Working.ModListenCheck = ClampValue(eModifierListenCheck->text().toInt(), -100, 100);
    Working.ModSpotCheck = ClampValue(eModifierSpotCheck->text().toInt(), -100, 100);
    Working.AmbientSndDayVol = tbAmbientSoundDayVolume->value();
    Working.AmbientSndNitVol = tbAmbientSoundNightVolume->value();
    // Seconds to milliseconds: 45 becomes 45000. The clamp comes before the multiplication, so the
    // largest result is 3000000.
    Working.MusicDelay = ClampValue(eMusicDelay->text().toInt(), 0, 3000) * 1000;
    ReadByData(cbAmbientSoundDay, Working.AmbientSndDay);
    ReadByData(cbAmbientSoundNight, Working.AmbientSndNight);
    ReadByData(cbEnvironmentalAudio, Working.EnvAudio);
    ReadByData(cbMusicBattle, Working.MusicBattle);
    ReadByData(cbMusicDay, Working.MusicDay);
    ReadByData(cbMusicNight, Working.MusicNight);
    // Written out instead of calling ReadByData because the value is narrowed to a byte, but it
    // follows the same rule: no selection keeps the loaded value.
    if (cbPlayerVsPlayer->currentIndex() >= 0) {
        Working.PlayerVsPlayer = static_cast<uint8_t>(cbPlayerVsPlayer->currentData().toInt() & 0xFF);
    }
    // The tileset is chosen only while the area is made; a disabled box that shows none (the list of
    // tilesets lacks the area's own) keeps the area's.
    if (cbTileSet->isEnabled() || cbTileSet->currentIndex() >= 0) {
        // An enabled box with no selection gives an empty name, which ValidateAreaProperties
        // refuses.
        const int l_nTileSet = cbTileSet->currentIndex();
        Working.TileSet = l_nTileSet >= 0 && l_nTileSet < TilesetResRefs->size()
                              ? QStringToTav((*TilesetResRefs)[l_nTileSet])
                              : CTavString();
    }
    // An empty field converts to 0 and is raised to 2, so the size stays between 2 and 32 tiles
    // and fits the byte.
    Working.Length = static_cast<uint8_t>(ClampValue(eLength->text().toInt(), 2, 32));
    Working.Width = static_cast<uint8_t>(ClampValue(eWidth->text().toInt(), 2, 32));
    Working.OnEnter = ComboResRef(cbOnEnter);
    Working.OnExit = ComboResRef(cbOnExit);
    Working.OnHeartbeat = ComboResRef(cbOnHeartbeat);
    Working.OnUserDefined = ComboResRef(cbOnUserDefined);
    Working.NoRest = xbNoRest->isChecked() ? 1 : 0;
    // Takes the environment from the nested dialog even when the user has not opened it. This
    // holds together because ShowWorkingValues and ApplyLightingScheme both pass their values on
    // to its controls.
    ReadEnvironment();
    Working.Interior = rbInterior->isChecked() ? 1 : 0;
    Working.Subterranean = rbSubterranean->isChecked() ? 1 : 0;
    Working.Natural = rbNatural->isChecked() ? 1 : 0;
}

// Reads the controls once more and writes Working to whichever targets are given; each of the
// three may be null. The tileset, length and width are not written to the area here.
void TdlgAreaProperties::StoreToArea(TArea* a_pArea, TAreaProperties* a_pAudio, TQDScriptVariableTable* a_pVariables)
{
    ReadControls();
    if (a_pArea != nullptr) {
        TArea& r_area = *a_pArea;
        r_area.Name = Working.Name;
        r_area.Comments = Working.Comments;
        r_area.ResRef = Working.ResRef;
        r_area.Tag = Working.Tag;
        r_area.ModListenCheck = Working.ModListenCheck;
        r_area.ModSpotCheck = Working.ModSpotCheck;
        r_area.LightingScheme = Working.LightingScheme;
        // Covers the colours, fog, shadows, weather, sky box and IsNight. DayNightCycle is not
        // among them and is stored separately below.
        StoreEnvironmentToArea(a_pArea);
        r_area.OnEnter = Working.OnEnter;
        r_area.OnExit = Working.OnExit;
        r_area.OnHeartbeat = Working.OnHeartbeat;
        r_area.OnUserDefined = Working.OnUserDefined;
        r_area.LoadScreenID = Working.LoadScreenID;
        r_area.DayNightCycle = Working.DayNightCycle;
        r_area.PlayerVsPlayer = Working.PlayerVsPlayer;
        r_area.NoRest = Working.NoRest;
        r_area.Interior = Working.Interior != 0;
        r_area.Underground = Working.Subterranean != 0;
        r_area.Natural = Working.Natural != 0;
    }
    if (a_pAudio != nullptr) {
        a_pAudio->AmbientSndDay = Working.AmbientSndDay;
        a_pAudio->AmbientSndNight = Working.AmbientSndNight;
        a_pAudio->AmbientSndDayVol = static_cast<uint8_t>(Working.AmbientSndDayVol);
        a_pAudio->AmbientSndNitVol = static_cast<uint8_t>(Working.AmbientSndNitVol);
        a_pAudio->EnvAudio = Working.EnvAudio;
        a_pAudio->MusicBattle = Working.MusicBattle;
        a_pAudio->MusicDay = Working.MusicDay;
        a_pAudio->MusicNight = Working.MusicNight;
        a_pAudio->MusicDelay = Working.MusicDelay;
    }
    // Done after the new LightingScheme is in the area, and only when a scheme was clicked, so
    // ordinary edits leave the tile colours alone.
    if (SchemeChanged && a_pArea != nullptr) {
        a_pArea->RecolorTiles();
    }
    if (a_pVariables != nullptr) {
        a_pVariables->CopyFrom(*Variables);
    }
}

// Reads the controls, checks them in turn and stops at the first failure with a message. It also
// fills in a missing resource name or tag, in Working and in the field, so a successful call can
// change what the dialog shows. With the name field disabled nothing is checked and the result is
// true.
bool TdlgAreaProperties::ValidateAreaProperties()
{
    using namespace dlgareaproperties_cpp;
    ReadControls();
    if (!eName->isEnabled()) {
        return true;
    }
    // Returns false so that a check can report and leave in one statement.
    auto l_fail = [this](int32_t a_nText, int32_t a_nCaption) {
        qdv::forms::CPrompter::Current().Show(this, Tlk(a_nText), Tlk(a_nCaption), qdv::forms::Icon::kWarning,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return false;
    };
    const CTavString l_sName = m_pNameEditor->GetText();
    if (l_sName.IsEmpty()) {
        return l_fail(kStrRefNoName, kStrRefErrorCaption);
    }
    if (Working.TileSet.IsEmpty()) {
        return l_fail(kStrRefNoTileSet, kStrRefNoTileSetCaption);
    }
    // An area file of the name in the work folder, its name matched ignoring case.
    // Only a new name is looked for: an existing area is its own file there.
    auto l_taken = [this](const CTavString& a_sResRef) {
        if (WorkFolder.IsEmpty() || !eResRef->isEnabled()) {
            return false;
        }
        // The folder cannot be empty at this point, which the call to back() below relies on.
        std::string l_sPath = WorkFolder.CStr();
        if (l_sPath.back() != '\\' && l_sPath.back() != '/') {
            l_sPath += '\\';
        }
        l_sPath += a_sResRef.CStr();
        l_sPath += ".are";
        return QFileInfo::exists(QString::fromStdString(qdv::path::ToNative(l_sPath)));
    };
    const CTavString l_sResRef = QStringToTav(eResRef->text());
    // No resource name was typed, so one is made from the area's name. If a file already has it,
    // the resource manager is asked for a free one, and no message is shown.
    if (l_sResRef.IsEmpty()) {
        CResRef l_cMade = MakeValidResRef(l_sName, 0, CTavString("area"));
        if (l_taken(ResRefToString(l_cMade)) && g_pTavResMan != nullptr) {
            CResRef l_cFree;
            if (g_pTavResMan->GetNewResRef(l_cMade, kAreaResType, l_cFree) != 0) {
                l_cMade = l_cFree;
            }
            // The resource manager knows the module's resources; a file it has not seen yet is
            // stepped past as well.
            for (int l_nTry = 0; l_nTry < 1000 && l_taken(ResRefToString(l_cMade)); ++l_nTry) {
                CResRef l_cNext;
                // Stops when the manager has no further name or gives the same one again, since
                // another pass would then get no further. The limit of 1000 tries bounds the loop
                // in any other case.
                if (g_pTavResMan->GetNewResRef(l_cMade, kAreaResType, l_cNext) == 0 || l_cNext == l_cMade) {
                    break;
                }
                l_cMade = l_cNext;
            }
        }
        eResRef->setText(TavToQString(ResRefToString(l_cMade)));
        Working.ResRef = l_cMade;
    } else {
        // A typed name is valid if MakeValidResRef gives it back unchanged, apart from upper case,
        // which is accepted. It is refused instead of being corrected silently.
        if (QStringToTav(TavToQString(ResRefToString(MakeValidResRef(l_sResRef, 0, CTavString())))) !=
            QStringToTav(eResRef->text().toLower())) {
            return l_fail(kStrRefInvalidResRef, kStrRefErrorCaption);
        }
        // Unlike a made name, a typed one that is already taken is reported and left to the user
        // to change.
        if (l_taken(ResRefToString(Working.ResRef))) {
            return l_fail(kStrRefResRefTaken, kStrRefErrorCaption);
        }
        // An empty tag takes the resource name just as it was typed, including its upper case
        // letters.
        if (Working.Tag.IsEmpty()) {
            eTag->setText(eResRef->text());
            Working.Tag = QStringToTav(eResRef->text());
        }
    }
    // Reached with an empty tag only when the resource name was made above; the tag is then
    // derived from that name.
    if (Working.Tag.IsEmpty()) {
        Working.Tag = MakeValidTag(QStringToTav(eResRef->text()), 0);
        eTag->setText(TavToQString(Working.Tag));
    }
    // The same test as for the resource name: a tag that MakeValidTag would alter is refused.
    if (MakeValidTag(Working.Tag, 0) != Working.Tag) {
        return l_fail(kStrRefInvalidTag, kStrRefErrorCaption);
    }
    return true;
}

// Sets the result only when the values pass. After a failed check the dialog stays open with the
// user's entries in place.
void TdlgAreaProperties::m_bOKClick()
{
    if (ValidateAreaProperties()) {
        SetModalResult(kResultOk);
    }
}

// Validates as OK does, then has the owning view store the values while the dialog stays open.
// AudioRecord is the record given to LoadFromArea, so repeated applies keep updating the same one.
void TdlgAreaProperties::bApplyClick()
{
    if (!ValidateAreaProperties()) {
        return;
    }
    if (auto* l_pView = dynamic_cast<TfrmViewerArea*>(parentWidget())) {
        l_pView->ApplyAreaProperties(this, AudioRecord);
        // The tiles have just been recoloured for the chosen scheme; with the flag cleared, a
        // later OK does not do it again unless another scheme is clicked.
        SchemeChanged = false;
    }
}

// The callback ignores its arguments and refills all four lists, so that each box offers the same
// scripts after browsing.
void TdlgAreaProperties::BrowseScript(QComboBox* a_pCombo)
{
    const TResourceFill l_fill = [this](QWidget*, const QStringList&) { FillScriptLists(); };
    BrowseResourceForCombo(this, a_pCombo, dlgareaproperties_cpp::kScriptResType, QString(), l_fill, this);
}

// Opens the editor on the name the box shows and passes a callback that refreshes the lists, since
// editing can add a script.
void TdlgAreaProperties::EditScript(QComboBox* a_pCombo)
{
    EditScriptOfCombo(this, QStringToTav(a_pCombo->currentText()), a_pCombo, false, true, [this] { FillScriptLists(); });
}

// Edits the dialog's own table. The changes reach the module's table through StoreToArea, so
// cancelling the properties drops them.
void TdlgAreaProperties::bVariablesEditClick()
{
    TdlgVarTable l_dialog(this, Variables.get());
    l_dialog.ShowModal();
}

// Asks for a picture, shows it beside the tabs and puts its path without the extension in the icon
// field. An empty answer or a picture that cannot be loaded leaves both as they were.
void TdlgAreaProperties::bWorldMapIconClick()
{
    using namespace dlgareaproperties_cpp;
    qdv::forms::FileRequest l_request;
    l_request.sCaption = Tlk(kStrRefWorldMapIconTitle);
    l_request.filters = {QStringLiteral("Icon (*.ico)"), QStringLiteral("Bitmap (*.bmp)")};
    // Remembered and restored around the file dialog, which can change the working directory of
    // the whole process and so the meaning of relative paths elsewhere.
    const QString l_sCurrent = QDir::currentPath();
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().OpenFiles(this, l_request);
    QDir::setCurrent(l_sCurrent);
    if (l_answer.paths.isEmpty()) {
        return;
    }
    const QString l_sPath = l_answer.paths.first();
    QImage l_picture;
    if (!l_picture.load(l_sPath)) {
        qdv::forms::CPrompter::Current().Show(nullptr, Tlk(kStrRefUnreadablePicture),
                                              Tlk(kStrRefUnreadablePictureCaption), qdv::forms::Icon::kWarning,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return;
    }
    m_iImage->setPixmap(QPixmap::fromImage(l_picture));
    const QFileInfo l_info(l_sPath);
    // Removes only the last extension: icons/town.old.ico becomes icons/town.old.
    eWorldMapIcon->setText(QDir(l_info.path()).filePath(l_info.completeBaseName()));
}

void TdlgAreaProperties::FormShow()
{
    RecreateHelpWindow();
}

// Calls FormShow after the base class has handled the event, so the help window is made anew each
// time the dialog is shown.
void TdlgAreaProperties::showEvent(QShowEvent* a_pEvent)
{
    TfrmProperties::showEvent(a_pEvent);
    FormShow();
}

// True means that the user answered No to the warning, so a caller must not take true for consent.
bool TdlgAreaProperties::AskAreaWarningQuestion(QWidget* a_pInstanceListWindow)
{
    using namespace dlgareaproperties_cpp;
    return MessageBoxHidingPreview(a_pInstanceListWindow, Tlk(kStrRefAreaWarning), Tlk(kStrRefAreaWarningCaption),
                                   qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNo) == qdv::forms::Answer::kNo;
}

// ---- Lighting ----

void TdlgAreaProperties::FillLightingSchemes()
{
    // Repainting is held back until the list is filled and sorted.
    lvLightingSchemes->setUpdatesEnabled(false);
    lvLightingSchemes->clear();
    C2DA l_table{CResRef("environment")};
    if (l_table.Load2DArray()) {
        for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
            int32_t l_nStrRef = 0;
            // A row without a name reference is no scheme to choose and is left out.
            if (l_table.GetINTEntry(l_nRow, CTavString("STRREF"), l_nStrRef) == 0) {
                continue;
            }
            auto* l_pItem = new QListWidgetItem(TavToQString(GetTlkString(l_nStrRef)));
            // Skipped rows and the sorting below separate list positions from table rows, so the
            // item carries its row, which is the number stored as LightingScheme.
            l_pItem->setData(Qt::UserRole, l_nRow);
            lvLightingSchemes->addItem(l_pItem);
        }
    }
    lvLightingSchemes->sortItems();
    lvLightingSchemes->setUpdatesEnabled(true);
}

// Looks for the scheme by its table row, not by list position. If the list does not have it, the
// highlight stays where it was.
void TdlgAreaProperties::SelectCurrentScheme()
{
    for (int l_n = 0; l_n < lvLightingSchemes->count(); ++l_n) {
        if (lvLightingSchemes->item(l_n)->data(Qt::UserRole).toInt() == Working.LightingScheme) {
            lvLightingSchemes->setCurrentRow(l_n);
            return;
        }
    }
}

// The event filter keeps the press from the list, so the selection is made here. A press on empty
// space puts the highlight back on the current scheme and applies nothing; a press on the current
// scheme applies it again and resets custom values.
void TdlgAreaProperties::lvLightingSchemesMouseDown(const QPoint& a_point)
{
    QListWidgetItem* l_pItem = lvLightingSchemes->itemAt(a_point);
    if (l_pItem == nullptr) {
        SelectCurrentScheme();
        return;
    }
    lvLightingSchemes->setCurrentItem(l_pItem);
    // Makes the next StoreToArea recolour the tiles.
    SchemeChanged = true;
    Working.LightingScheme = static_cast<uint8_t>(l_pItem->data(Qt::UserRole).toInt() & 0xFF);
    ApplyLightingScheme(Working.LightingScheme);
}

// Overwrites all the environment values in Working with those of one row of the environment table,
// then refreshes the scheme list and the nested dialog. Custom settings made before are lost. The
// area itself is not touched until a store or a preview.
void TdlgAreaProperties::ApplyLightingScheme(int32_t a_nScheme)
{
    using namespace dlgareaproperties_cpp;
    C2DA l_table{CResRef("environment")};
    l_table.Load2DArray();
    const int32_t l_nRow = a_nScheme;
    CTavString l_sDayNight;
    l_table.GetCTavStringEntry(l_nRow, CTavString("DAYNIGHT"), l_sDayNight);
    // "cycle" turns the day and night cycle on and clears IsNight, "light" means constant day, and
    // any other text, an empty one included, means constant night.
    if (l_sDayNight == "cycle") {
        Working.DayNightCycle = 1;
        Working.IsNight = 0;
    } else {
        Working.DayNightCycle = 0;
        Working.IsNight = l_sDayNight == "light" ? 0 : 1;
    }
    auto l_int = [&l_table, l_nRow](const char* a_pColumn) {
        int32_t l_nValue = 0;
        l_table.GetINTEntry(l_nRow, CTavString(a_pColumn), l_nValue);
        return l_nValue;
    };
    // Builds one packed colour from three integer columns; these hold 0 to 255 components, unlike
    // the fractions in the colour selection tables.
    auto l_colour = [&l_int](const char* a_pRed, const char* a_pGreen, const char* a_pBlue) {
        return Pack(l_int(a_pRed), l_int(a_pGreen), l_int(a_pBlue));
    };
    Working.SunAmbientColor = l_colour("LIGHT_AMB_RED", "LIGHT_AMB_GREEN", "LIGHT_AMB_BLUE");
    Working.SunDiffuseColor = l_colour("LIGHT_DIFF_RED", "LIGHT_DIFF_GREEN", "LIGHT_DIFF_BLUE");
    Working.MoonAmbientColor = l_colour("DARK_AMB_RED", "DARK_AMB_GREEN", "DARK_AMB_BLUE");
    Working.MoonDiffuseColor = l_colour("DARK_DIFF_RED", "DARK_DIFF_GREEN", "DARK_DIFF_BLUE");
    Working.SunFogColor = l_colour("LIGHT_FOG_RED", "LIGHT_FOG_GREEN", "LIGHT_FOG_BLUE");
    Working.MoonFogColor = l_colour("DARK_FOG_RED", "DARK_FOG_GREEN", "DARK_FOG_BLUE");
    Working.SunFogAmount = static_cast<uint8_t>(l_int("LIGHT_FOG") & 0xFF);
    Working.MoonFogAmount = static_cast<uint8_t>(l_int("DARK_FOG") & 0xFF);
    Working.SunShadows = static_cast<uint8_t>(l_int("LIGHT_SHADOWS") & 0xFF);
    Working.MoonShadows = static_cast<uint8_t>(l_int("DARK_SHADOWS") & 0xFF);
    float l_fClip = 0.0f;
    // A row without a clip distance gets 45.
    Working.FogClipDist = l_table.GetFLOATEntry(l_nRow, CTavString("FOG_CLIP_DIST"), l_fClip) != 0 ? l_fClip : 45.0f;
    float l_fAlpha = 0.0f;
    l_table.GetFLOATEntry(l_nRow, CTavString("SHADOW_ALPHA"), l_fAlpha);
    // The table holds a fraction and the area a percentage: 0.5 becomes 50.
    Working.ShadowOpacity = static_cast<uint8_t>(static_cast<int32_t>(l_fAlpha * 100.0f) & 0xFF);
    Working.ChanceRain = static_cast<uint8_t>(l_int("RAIN") & 0xFF);
    Working.ChanceSnow = static_cast<uint8_t>(l_int("SNOW") & 0xFF);
    Working.ChanceLightning = static_cast<uint8_t>(l_int("LIGHTNING") & 0xFF);
    Working.WindPower = static_cast<uint8_t>(l_int("WIND") & 0xFF);
    Working.SkyBox = static_cast<uint8_t>(l_int("SKYBOX") & 0xFF);
    SelectCurrentScheme();
    // Needed for more than display: ReadControls takes the environment back from these controls,
    // and stale ones would undo the scheme.
    ShowEnvironment();
}

// Copies the environment part of Working into the nested dialog and enables the controls that fit
// the mode. ReadEnvironment is the reverse.
void TdlgAreaProperties::ShowEnvironment()
{
    TdlgEnvironment& r_env = *EnvironmentDialog;
    TdlgEnvironment::SetPanelColor(r_env.pMoonAmbientColor, Working.MoonAmbientColor);
    TdlgEnvironment::SetPanelColor(r_env.pMoonDiffuseColor, Working.MoonDiffuseColor);
    TdlgEnvironment::SetPanelColor(r_env.pMoonFogColor, Working.MoonFogColor);
    TdlgEnvironment::SetPanelColor(r_env.pSunAmbientColor, Working.SunAmbientColor);
    TdlgEnvironment::SetPanelColor(r_env.pSunDiffuseColor, Working.SunDiffuseColor);
    TdlgEnvironment::SetPanelColor(r_env.pSunFogColor, Working.SunFogColor);
    r_env.MoonFogAmount->SetValue(Working.MoonFogAmount);
    r_env.SunFogAmount->SetValue(Working.SunFogAmount);
    r_env.xbMoonShadows->setChecked(Working.MoonShadows != 0);
    r_env.xbSunShadows->setChecked(Working.SunShadows != 0);
    r_env.ShadowOpacity->SetValue(Working.ShadowOpacity);
    // The control holds whole numbers, so a distance of 45.5 is shown as 45 and read back as 45.
    r_env.FogClipDistance->SetValue(static_cast<int32_t>(Working.FogClipDist));
    r_env.cbSkyBox->setCurrentIndex(r_env.cbSkyBox->findData(static_cast<int>(Working.SkyBox)));
    r_env.Lightning->SetValue(Working.ChanceLightning);
    r_env.Rain->SetValue(Working.ChanceRain);
    r_env.Snow->SetValue(Working.ChanceSnow);
    r_env.tbWindPower->setValue(Working.WindPower);
    // The cycle takes precedence: IsNight chooses between the two constant modes only while the
    // cycle is off, so exactly one of the three buttons is set.
    r_env.rbDayNightCycle->setChecked(Working.DayNightCycle != 0);
    r_env.rbAlwaysNight->setChecked(Working.DayNightCycle == 0 && Working.IsNight != 0);
    r_env.rbAlwaysDay->setChecked(Working.DayNightCycle == 0 && Working.IsNight == 0);
    // With the cycle on, the nested dialog's own click handler sets up the controls. In a constant
    // mode just the side in use, sun or moon, can be edited.
    if (Working.DayNightCycle != 0) {
        r_env.rbDayNightCycleClick();
    } else {
        r_env.EnableSunControls(Working.IsNight == 0);
        r_env.EnableMoonControls(Working.IsNight != 0);
    }
    // An interior area has no weather to set; rbInteriorClick applies the same rule when the
    // choice changes.
    r_env.EnableWeatherControls(!rbInterior->isChecked());
}

// Reads each value from the control that ShowEnvironment fills, whether or not that control is
// enabled, so the settings of the unused sun or moon side are kept.
void TdlgAreaProperties::ReadEnvironment()
{
    const TdlgEnvironment& r_env = *EnvironmentDialog;
    Working.MoonAmbientColor = TdlgEnvironment::PanelColor(r_env.pMoonAmbientColor);
    Working.MoonDiffuseColor = TdlgEnvironment::PanelColor(r_env.pMoonDiffuseColor);
    Working.MoonFogColor = TdlgEnvironment::PanelColor(r_env.pMoonFogColor);
    Working.SunAmbientColor = TdlgEnvironment::PanelColor(r_env.pSunAmbientColor);
    Working.SunDiffuseColor = TdlgEnvironment::PanelColor(r_env.pSunDiffuseColor);
    Working.SunFogColor = TdlgEnvironment::PanelColor(r_env.pSunFogColor);
    Working.MoonFogAmount = static_cast<uint8_t>(r_env.udMoonFogAmount->value());
    Working.SunFogAmount = static_cast<uint8_t>(r_env.udSunFogAmount->value());
    Working.MoonShadows = r_env.xbMoonShadows->isChecked() ? 1 : 0;
    Working.SunShadows = r_env.xbSunShadows->isChecked() ? 1 : 0;
    Working.ShadowOpacity = static_cast<uint8_t>(r_env.udShadowOpacity->value());
    Working.FogClipDist = static_cast<float>(r_env.udFogClipDistance->value());
    // No selected sky box reads as 0, unlike the lists read by ReadByData, which keep their old
    // value.
    Working.SkyBox = r_env.cbSkyBox->currentIndex() >= 0
                         ? static_cast<uint8_t>(r_env.cbSkyBox->currentData().toInt() & 0xFF)
                         : 0;
    Working.ChanceLightning = static_cast<uint8_t>(r_env.udLightning->value());
    Working.ChanceRain = static_cast<uint8_t>(r_env.udRain->value());
    Working.ChanceSnow = static_cast<uint8_t>(r_env.udSnow->value());
    Working.WindPower = static_cast<uint8_t>(r_env.tbWindPower->value());
    Working.DayNightCycle = r_env.rbDayNightCycle->isChecked() ? 1 : 0;
    // Stays 0 while the cycle is on, which agrees with what ApplyLightingScheme sets for "cycle".
    Working.IsNight = r_env.rbAlwaysNight->isChecked() ? 1 : 0;
}

// Writes the lighting and weather values of Working and nothing else of the area. Both the full
// store and the view's preview use it, and it does not read the controls itself, so a caller has
// to do that first.
void TdlgAreaProperties::StoreEnvironmentToArea(TArea* a_pArea) const
{
    if (a_pArea == nullptr) {
        return;
    }
    TArea& r_area = *a_pArea;
    r_area.MoonAmbientColor = Working.MoonAmbientColor;
    r_area.MoonDiffuseColor = Working.MoonDiffuseColor;
    r_area.MoonFogAmount = Working.MoonFogAmount;
    r_area.MoonFogColor = Working.MoonFogColor;
    r_area.MoonShadows = Working.MoonShadows;
    r_area.SunAmbientColor = Working.SunAmbientColor;
    r_area.SunDiffuseColor = Working.SunDiffuseColor;
    r_area.SunFogAmount = Working.SunFogAmount;
    r_area.SunFogColor = Working.SunFogColor;
    r_area.SunShadows = Working.SunShadows;
    r_area.ShadowOpacity = Working.ShadowOpacity;
    r_area.FogClipDist = Working.FogClipDist;
    r_area.SkyBox = Working.SkyBox;
    r_area.ChanceLightning = Working.ChanceLightning;
    r_area.ChanceRain = Working.ChanceRain;
    r_area.ChanceSnow = Working.ChanceSnow;
    r_area.WindPower = Working.WindPower;
    r_area.IsNight = Working.IsNight;
}

// Brings the nested dialog up to date with Working, runs it and previews the result if it was
// accepted.
void TdlgAreaProperties::bCustomizeClick()
{
    ShowEnvironment();
    if (EnvironmentDialog->ShowModal() == QDialog::Accepted) {
        PreviewEnvironment();
        EnvironmentDialog->hide();
    }
}

// Takes the nested dialog's values into Working and has the owning view write them to its area and
// relight it, before the properties themselves are confirmed. With any other owner only Working
// changes.
void TdlgAreaProperties::PreviewEnvironment()
{
    ReadEnvironment();
    if (auto* l_pView = dynamic_cast<TfrmViewerArea*>(parentWidget())) {
        l_pView->ApplyAreaLighting(this);
    }
}

// Runs for both directions of the toggle, so the weather controls come back when the area is made
// an exterior.
void TdlgAreaProperties::rbInteriorClick()
{
    EnvironmentDialog->EnableWeatherControls(!rbInterior->isChecked());
}

// Lets the defaults for the current tileset change the dialog's values, then shows the result.
void TdlgAreaProperties::m_bLoadDefaultClick()
{
    TDefaultFile l_defaults(dlgareaproperties_cpp::kAreaResType);
    // The defaults apply the lighting scheme they set as well.
    l_defaults.ApplyToDialog(this, Working.TileSet);
    ShowWorkingValues();
}

// Reads the controls first, both to learn the new tileset and to keep what was typed, since
// ShowWorkingValues rewrites each field at the end. If the tileset names default properties, they
// are applied over those values.
void TdlgAreaProperties::cbTileSetChange()
{
    ReadControls();
    if (cbTileSet->currentIndex() >= 0 && !Working.TileSet.IsEmpty()) {
        const CTavString l_sDefaults = GetTileSetDefaultAreaProperties(CResRef(Working.TileSet.CStr()));
        if (!l_sDefaults.IsEmpty()) {
            TDefaultFile l_defaults(dlgareaproperties_cpp::kAreaResType);
            l_defaults.ApplyToDialog(this, l_sDefaults);
        }
    }
    ShowWorkingValues();
}

// Handles a mouse press on the scheme list itself and reports it as done, so the list does not
// process it a second time. Everything else goes to the base class.
bool TdlgAreaProperties::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == lvLightingSchemes->viewport() && a_pEvent->type() == QEvent::MouseButtonPress) {
        lvLightingSchemesMouseDown(static_cast<QMouseEvent*>(a_pEvent)->position().toPoint());
        return true;
    }
    return TfrmProperties::eventFilter(a_pWatched, a_pEvent);
}

// Opens the picker with the tileset filter and the current choice set, and changes the load screen
// only when it returns 1. The number goes straight into Working, because the read-only field holds
// just the name and ReadControls could not recover the number from it.
void TdlgAreaProperties::bBrowseAreaTransitionBitmapClick()
{
    TdlgLoadScreen l_picker(this);
    l_picker.SetTileSetFilter(Working.TileSet);
    l_picker.SetSelection(Working.LoadScreenID);
    if (l_picker.ShowModal() == 1) {
        CTavString l_sName;
        Working.LoadScreenID = static_cast<uint16_t>(l_picker.GetSelection(&l_sName, false));
        eLoadScreen->setText(TavToQString(l_sName));
    }
}

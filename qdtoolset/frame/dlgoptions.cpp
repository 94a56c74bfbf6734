/*
 * Builds the options dialog and moves settings between its controls and a TQDTOptions object. The
 * constructor creates the pages and a tree whose nodes carry page ids; selecting a node switches
 * the page. LoadFromOptions remembers the options pointer and fills the controls, and
 * SaveToOptions, run by the OK button, writes them back. Handlers listen to clicked, which
 * setChecked does not emit, so loading sets dependent controls itself. Two things reach the
 * options before OK: custom colours from a confirmed colour dialog, and the spell check switch
 * when spell checking is unavailable.
 */
#include "qdtoolset/dlgoptions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/prompter.h"
#include "qdtoolset/help.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditorcolor.h"
#include "qdtoolset/spellcheck.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tlktable.h"

namespace dlgoptions_cpp {

// The talk table's text, or the designed text while the table lacks it.
QString Text(int32_t a_nStrRef, const char* a_pDesigned)
{
    // A negative number skips the table, as for the OK and Cancel captions. An empty table text
    // counts as missing, so an empty designed text then leaves the control without a caption or
    // tooltip.
    const QString l_sText = a_nStrRef >= 0 ? TavToQString(GetTlkString(a_nStrRef)) : QString();
    return l_sText.isEmpty() ? QString::fromUtf8(a_pDesigned) : l_sText;
}

// Colours are the class library's 0x00BBGGRR values.
QColor ToQColor(int32_t a_nColor)
{
    // Red sits in the low byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(a_nColor & 0xFF, (a_nColor >> 8) & 0xFF, (a_nColor >> 16) & 0xFF);
}

// The inverse of ToQColor, with alpha dropped. Red 255, green 128, blue 0 becomes 255 + 128 * 256
// = 33023, which is 0x000080FF.
int32_t FromQColor(const QColor& a_color)
{
    return a_color.red() | (a_color.green() << 8) | (a_color.blue() << 16);
}

// The property holds the colour that gets saved; the style sheet merely displays it. A button
// without the property reads as 0, black.
int32_t PanelColor(const QPushButton* a_pPanel)
{
    return a_pPanel->property("Color").toInt();
}

// Property and style sheet have to change together, or the panel would display one colour and save
// another. Callers therefore set a panel's colour through this function.
void SetPanelColor(QPushButton* a_pPanel, int32_t a_nColor)
{
    a_pPanel->setProperty("Color", a_nColor);
    a_pPanel->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(ToQColor(a_nColor).name()));
}

// WindowText is the palette role a label draws its text with, so the caption itself becomes a
// sample of the colour.
void SetLabelColor(QLabel* a_pLabel, int32_t a_nColor)
{
    QPalette l_palette = a_pLabel->palette();
    l_palette.setColor(QPalette::WindowText, ToQColor(a_nColor));
    a_pLabel->setPalette(l_palette);
}

// The custom colours are kept as "ColorA=<hex>" ... "ColorP=<hex>".
void ReadCustomColors(const QStringList& a_colors)
{
    // The loop stops at the smaller of the two counts. A slot without a line, or with a line that
    // holds no hexadecimal number, is set to black, so no colour from an earlier dialog is left in
    // it.
    for (int l_n = 0; l_n < TQDTOptions::kCustomColorCount && l_n < QColorDialog::customCount(); ++l_n) {
        int32_t l_nColor = 0;
        if (l_n < a_colors.size()) {
            const QString& l_sLine = a_colors[l_n];
            bool l_bOk = false;
            // Whatever follows the equals sign is parsed: "ColorB=FF0000" gives 0x00FF0000, which
            // is blue in this byte order. Without an equals sign indexOf returns -1, and the whole
            // line is parsed.
            const int32_t l_nValue = l_sLine.mid(l_sLine.indexOf('=') + 1).toInt(&l_bOk, 16);
            l_nColor = l_bOk ? l_nValue : 0;
        }
        QColorDialog::setCustomColor(l_n, ToQColor(l_nColor));
    }
}

// Writes the full kCustomColorCount lines, with 0 for slots the colour dialog does not have, so
// the list keeps its length. Hex digits are not padded: pure green in the third slot becomes
// "ColorC=FF00".
QStringList WrittenCustomColors()
{
    QStringList l_colors;
    for (int l_n = 0; l_n < TQDTOptions::kCustomColorCount; ++l_n) {
        const int32_t l_nColor = l_n < QColorDialog::customCount() ? FromQColor(QColorDialog::customColor(l_n)) : 0;
        l_colors << QStringLiteral("Color") + QChar('A' + l_n) + QLatin1Char('=') +
                        QString::number(l_nColor, 16).toUpper();
    }
    return l_colors;
}

// A number of the text, or the fallback when it is none.
int32_t NumberOr(const QString& a_sText, int32_t a_nFallback)
{
    // Surrounding blanks are ignored, but the rest must be a number throughout: " 12 " gives 12,
    // while "12pt" and an empty text give the fallback, which the caller picks.
    bool l_bOk = false;
    const int32_t l_nValue = a_sText.trimmed().toInt(&l_bOk);
    return l_bOk ? l_nValue : a_nFallback;
}

// The id is what the options store; the name serves when the talk table has no text for the
// number.
struct TLanguage {
    int32_t m_nId;
    int32_t m_nStrRef;
    const char* m_pName;
};
// The order of the rows is the order in the list box, which is not sorted. Selection and saving go
// by id, so rows may be moved without touching stored settings.
const TLanguage kLanguages[] = {{0, 58268, "English"},
                                {1, 58269, "French"},
                                {2, 58270, "German"},
                                {3, 58346, "Italian"},
                                {4, 58347, "Spanish"},
                                {5, 3094, "Polish"},
                                {128, 58271, "Korean"},
                                {129, 3091, "Chinese, Traditional"},
                                {130, 3089, "Chinese, Simplified"},
                                {131, 3093, "Japanese"}};

// Indexed by page number, in step with kBuilders and kPageNames in the constructor. A page
// inserted in one of the three must go to the same position in the others, or captions and pages
// drift apart.
const struct {
    int32_t m_nStrRef;
    const char* m_pCaption;
} kPageCaptions[TdlgOptions::kPageCount] = {
    {5846, "General"},      {7373, "Area"},  {7837, "Script Editor"}, {7838, "Conversation Editor"},
    {83466, "Spell Check"}, {7370, "Sound"}, {10431, "Language"}};

// The parent owns the new box, so the dialog's members are plain pointers to it. The check state
// is left for LoadFromOptions to set.
QCheckBox* CheckBox(QWidget* a_pParent, const char* a_pName, int32_t a_nStrRef, const char* a_pDesigned)
{
    auto* l_pBox = new QCheckBox(Text(a_nStrRef, a_pDesigned), a_pParent);
    l_pBox->setObjectName(a_pName);
    return l_pBox;
}

QLabel* Label(QWidget* a_pParent, const char* a_pName, int32_t a_nStrRef, const char* a_pDesigned)
{
    auto* l_pLabel = new QLabel(Text(a_nStrRef, a_pDesigned), a_pParent);
    l_pLabel->setObjectName(a_pName);
    return l_pLabel;
}

QRadioButton* Radio(QWidget* a_pParent, const char* a_pName, int32_t a_nStrRef, const char* a_pDesigned)
{
    auto* l_pButton = new QRadioButton(Text(a_nStrRef, a_pDesigned), a_pParent);
    l_pButton->setObjectName(a_pName);
    return l_pButton;
}

// The range also acts on loaded values: setValue clamps, and saving writes the clamped number.
// With the undo range of 1 to 32, a stored 100 is displayed as 32 and saved as 32 on OK.
QSpinBox* UpDown(QWidget* a_pParent, const char* a_pName, int a_nMinimum, int a_nMaximum)
{
    auto* l_pEdit = new QSpinBox(a_pParent);
    l_pEdit->setObjectName(a_pName);
    l_pEdit->setRange(a_nMinimum, a_nMaximum);
    l_pEdit->setMaximumWidth(70);
    return l_pEdit;
}

// A button serves as the colour swatch, so that a click can open the colour dialog. It starts
// black, with the property already set for PanelColor to read.
QPushButton* Panel(QWidget* a_pParent, const char* a_pName)
{
    auto* l_pPanel = new QPushButton(a_pParent);
    l_pPanel->setObjectName(a_pName);
    l_pPanel->setFixedSize(48, 20);
    l_pPanel->setFlat(true);
    SetPanelColor(l_pPanel, 0);
    return l_pPanel;
}

QVBoxLayout* PageLayout(QWidget* a_pPage)
{
    auto* l_pLayout = new QVBoxLayout(a_pPage);
    l_pLayout->setSpacing(4);
    return l_pLayout;
}

// The way back from ScriptColorsFromOptions, which LoadFromOptions uses. A colour that is to
// survive a round trip needs its line here, or OK leaves the stored value unchanged.
void ScriptColorsToOptions(const TScriptColorSet& a_colors, TQDTOptions& r_options)
{
    r_options.ColorText = a_colors[kScriptColorText];
    r_options.ColorBack = a_colors[kScriptColorBack];
    r_options.ColorSelectedText = a_colors[kScriptColorSelectedText];
    r_options.ColorSelectedBack = a_colors[kScriptColorSelectedBack];
    r_options.ColorComment = a_colors[kScriptColorComment];
    r_options.ColorDirective = a_colors[kScriptColorDirective];
    r_options.ColorIdentifier = a_colors[kScriptColorIdentifier];
    r_options.ColorKeyword = a_colors[kScriptColorKeyword];
    r_options.ColorNumber = a_colors[kScriptColorNumber];
    r_options.ColorString = a_colors[kScriptColorString];
    r_options.ColorError = a_colors[kScriptColorError];
    r_options.ColorMargin = a_colors[kScriptColorMargin];
}

// A grey check box counts as checked here, because Qt treats the partial state as not unchecked. A
// box with three states needs its checkState tested first.
bool Checked(const QAbstractButton* a_pButton)
{
    return a_pButton->isChecked();
}

}  // namespace dlgoptions_cpp

using namespace dlgoptions_cpp;

TdlgOptions::TdlgOptions(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgOptions");
    setWindowTitle(Text(195, "Options"));
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pSplitter = new QSplitter(this);
    l_pSplitter->setObjectName("spOptions");
    tvOptions = new QTreeWidget(l_pSplitter);
    tvOptions->setObjectName("tvOptions");
    tvOptions->setHeaderHidden(true);
    tvOptions->setRootIsDecorated(false);
    pcOptions = new QTabWidget(l_pSplitter);
    pcOptions->setObjectName("pcOptions");
    // The tab widget serves as a stack of pages; with its bar hidden the tree does the navigation.
    pcOptions->tabBar()->hide();
    l_pSplitter->addWidget(tvOptions);
    l_pSplitter->addWidget(pcOptions);
    l_pSplitter->setSizes({150, 482});
    l_pSplitter->setStretchFactor(1, 1);
    l_pLayout->addWidget(l_pSplitter, 1);
    auto* l_pButtons = new QHBoxLayout();
    bOK = new QPushButton(Text(-1, "OK"), this);
    bOK->setObjectName("bOK");
    bOK->setToolTip(Text(7205, ""));
    bOK->setDefault(true);
    bCancel = new QPushButton(Text(-1, "Cancel"), this);
    bCancel->setObjectName("bCancel");
    bCancel->setToolTip(Text(7207, ""));
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);

    // The seven pages, their nodes in id order.
    QWidget* (TdlgOptions::*const kBuilders[kPageCount])() = {
        &TdlgOptions::BuildGeneralPage,      &TdlgOptions::BuildAreaPage,       &TdlgOptions::BuildScriptPage,
        &TdlgOptions::BuildConversationPage, &TdlgOptions::BuildSpellCheckPage, &TdlgOptions::BuildSoundPage,
        &TdlgOptions::BuildLanguagePage};
    // Same index as kBuilders above and kPageCaptions.
    const char* const kPageNames[kPageCount] = {"tsGeneral",    "tsArea",  "tsScriptEditor", "tsConvEditor",
                                                "tsSpellCheck", "tsSound", "tsLanguage"};
    // The page number is kept in the node's user data. Nodes can therefore be removed later
    // without disturbing which page the remaining ones open, and m_aPages stays complete.
    for (int l_nPage = 0; l_nPage < kPageCount; ++l_nPage) {
        m_aPages[l_nPage] = (this->*kBuilders[l_nPage])();
        m_aPages[l_nPage]->setObjectName(kPageNames[l_nPage]);
        const QString l_sCaption = Text(kPageCaptions[l_nPage].m_nStrRef, kPageCaptions[l_nPage].m_pCaption);
        pcOptions->addTab(m_aPages[l_nPage], l_sCaption);
        auto* l_pNode = new QTreeWidgetItem(tvOptions, QStringList{l_sCaption});
        l_pNode->setData(0, Qt::UserRole, l_nPage);
    }
    // Needs the list box and the default language label, so it follows the loop that builds the
    // language page.
    FillLanguageList();
    pcOptions->setCurrentWidget(m_aPages[kGeneral]);
    // Done before the connections below: a change to no current node would reach tvOptionsChange,
    // which hides the pages. This way the general page is displayed although no node is selected.
    tvOptions->setCurrentItem(nullptr);
    tvOptions->clearSelection();
    setFixedSize(632 + 140, 453 + 120);

    QObject::connect(tvOptions, &QTreeWidget::currentItemChanged, this, [this] { tvOptionsChange(); });
    QObject::connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TdlgOptions::~TdlgOptions() = default;

// The page is created without a parent; addTab in the constructor hands it to the tab widget,
// which then owns it together with its controls. The same holds for the other page builders.
QWidget* TdlgOptions::BuildGeneralPage()
{
    auto* l_pPage = new QWidget();
    QVBoxLayout* l_pLayout = PageLayout(l_pPage);
    xbShowWelcome = CheckBox(l_pPage, "xbShowWelcome", 63759, "Show welcome dialog at startup");
    xbVerifyOnSave = CheckBox(l_pPage, "xbVerifyOnSave", 7854, "Verify module on save");
    xbWarnReservedNameSpace =
        CheckBox(l_pPage, "xbWarnReservedNameSpace", 66117, "Show Blueprint ResRef name space warning");
    xbWarnCreatureSpells =
        CheckBox(l_pPage, "xbWarnCreatureSpells", 66801, "Show invalid creature spell assignment warning");
    xbWarnInventory = CheckBox(l_pPage, "xbWarnInventory", 67647, "Show creature inventory warning");
    xbWarnColorDepth = CheckBox(l_pPage, "xbWarnColorDepth", 67675, "Show 32-bit color depth warning");
    xbWarnCharacterSet = CheckBox(l_pPage, "xbWarnCharacterSet", 68710, "Show character set warning");
    xbUseEnvironmentMapping =
        CheckBox(l_pPage, "xbUseEnvironmentMapping", 68797, "Use environment mapping in secondary windows");
    lUseEnvironmentMapping = Label(l_pPage, "lUseEnvironmentMapping", 68798,
                                   "Disable this only if you are experiencing crashes when opening/closing secondary "
                                   "windows that use the 3D graphics engine. This does not affect the Preview Window");
    lUseEnvironmentMapping->setWordWrap(true);
    xbWarnResourceInHak = CheckBox(l_pPage, "xbWarnResourceInHak", 9180, "Show resource in Hak Pak warning");
    xbWarnStandardResource =
        CheckBox(l_pPage, "xbWarnStandardResource", 83295, "Show standard resource overwrite warning");
    xbCreateBackupModules = CheckBox(l_pPage, "xbCreateBackupModules", 84606, "Create Backup Modules");
    xbMinimizeOnTest = CheckBox(l_pPage, "xbMinimizeOnTest", 110683, "Minimize Toolset on test module");
    // The list sets the order on screen, and a control left out of it gets no place in the layout.
    // The element type is spelled out because check boxes and a label mix here and no common type
    // would be deduced.
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{
             xbShowWelcome, xbVerifyOnSave, xbWarnReservedNameSpace, xbWarnCreatureSpells, xbWarnInventory,
             xbWarnColorDepth, xbWarnCharacterSet, xbUseEnvironmentMapping, lUseEnvironmentMapping, xbWarnResourceInHak,
             xbWarnStandardResource, xbCreateBackupModules, xbMinimizeOnTest}) {
        l_pLayout->addWidget(l_pControl);
    }
    l_pLayout->addStretch(1);
    return l_pPage;
}

QWidget* TdlgOptions::BuildAreaPage()
{
    auto* l_pPage = new QWidget();
    QVBoxLayout* l_pLayout = PageLayout(l_pPage);
    auto* l_pBackground = new QHBoxLayout();
    lBackgroundColor = Label(l_pPage, "lBackgroundColor", 7866, "Background Color (click panel to change):");
    pBackgroundColor = Panel(l_pPage, "pBackgroundColor");
    l_pBackground->addWidget(lBackgroundColor);
    l_pBackground->addWidget(pBackgroundColor);
    l_pBackground->addStretch(1);
    l_pLayout->addLayout(l_pBackground);
    xbAreaShowSpawnpointMarkers =
        CheckBox(l_pPage, "xbAreaShowSpawnpointMarkers", 63833, "Show Markers Above Encounter Spawnpoints");
    l_pLayout->addWidget(xbAreaShowSpawnpointMarkers);
    auto* l_pMarkers = new QHBoxLayout();
    lMarkerHeight = Label(l_pPage, "lMarkerHeight", 7308, "Height");
    // Marker height and width run from 1 to 50; stored values outside are clamped on loading.
    eAreaSpawnpointMarkerHeight = UpDown(l_pPage, "eAreaSpawnpointMarkerHeight", 1, 50);
    lMarkerWidth = Label(l_pPage, "lMarkerWidth", 7239, "Width");
    eAreaSpawnpointMarkerWidth = UpDown(l_pPage, "eAreaSpawnpointMarkerWidth", 1, 50);
    l_pMarkers->addSpacing(20);
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lMarkerHeight, eAreaSpawnpointMarkerHeight, lMarkerWidth,
                                                               eAreaSpawnpointMarkerWidth}) {
        l_pMarkers->addWidget(l_pControl);
    }
    l_pMarkers->addStretch(1);
    l_pLayout->addLayout(l_pMarkers);
    xbAreaShowDoorOrientation = CheckBox(l_pPage, "xbAreaShowDoorOrientation", 68712, "Show Door Orientation Arrows");
    xbUseGameTexturePack = CheckBox(l_pPage, "xbUseGameTexturePack", 68791, "Use Game TexturePack");
    l_pLayout->addWidget(xbAreaShowDoorOrientation);
    l_pLayout->addWidget(xbUseGameTexturePack);
    auto* l_pTexture = new QHBoxLayout();
    lTexturePack = Label(l_pPage, "lTexturePack", 7029, "Texture Pack");
    cbTexturePack = new QComboBox(l_pPage);
    cbTexturePack->setObjectName("cbTexturePack");
    const char* const kPacks[] = {"Low", "Medium", "High", "Very High"};
    // The captions have consecutive talk table numbers, and the item data is the value kept in
    // TexturePack. "High" is entry 2: caption 7033, stored as 2.
    for (int l_n = 0; l_n < 4; ++l_n) {
        cbTexturePack->addItem(Text(7031 + l_n, kPacks[l_n]), l_n);
    }
    l_pTexture->addWidget(lTexturePack);
    l_pTexture->addWidget(cbTexturePack);
    l_pTexture->addStretch(1);
    l_pLayout->addLayout(l_pTexture);
    gbUndo = new QGroupBox(Text(68657, "Undo System"), l_pPage);
    gbUndo->setObjectName("gbUndo");
    auto* l_pUndo = new QVBoxLayout(gbUndo);
    auto* l_pUndoRow = new QHBoxLayout();
    // The message below tells the user that a new number of levels takes effect after a restart.
    eUndo = UpDown(gbUndo, "eUndo", 1, 32);
    l_pUndoRow->addWidget(Label(gbUndo, "lUndo", 67534, "Undo Levels"));
    l_pUndoRow->addWidget(eUndo);
    l_pUndoRow->addStretch(1);
    l_pUndo->addLayout(l_pUndoRow);
    QLabel* l_pMessage = Label(gbUndo, "lMessage", 68658,
                               "You will need to restart the application for the new Texture Quality or new number of "
                               "Undo Levels to take effect.");
    l_pMessage->setWordWrap(true);
    l_pUndo->addWidget(l_pMessage);
    l_pLayout->addWidget(gbUndo);
    l_pLayout->addStretch(1);

    // Both handlers recompute the same state, which depends on the spawnpoint box alone.
    // LoadFromOptions calls UpdateMarkerControls itself, since setting a box from code emits no
    // clicked signal.
    QObject::connect(xbAreaShowSpawnpointMarkers, &QCheckBox::clicked, this, [this] { UpdateMarkerControls(); });
    QObject::connect(xbAreaShowDoorOrientation, &QCheckBox::clicked, this, [this] { UpdateMarkerControls(); });
    QObject::connect(xbUseGameTexturePack, &QCheckBox::clicked, this,
                     [this] { EnableTexturePackControls(!xbUseGameTexturePack->isChecked()); });
    // Without a label argument the caption keeps its normal colour, unlike the text colours of the
    // conversation page.
    QObject::connect(pBackgroundColor, &QPushButton::clicked, this, [this] { ColorClick(pBackgroundColor, nullptr); });
    return l_pPage;
}

QWidget* TdlgOptions::BuildScriptPage()
{
    auto* l_pPage = new QWidget();
    QVBoxLayout* l_pLayout = PageLayout(l_pPage);
    auto* l_pGrid = new QGridLayout();
    l_pGrid->addWidget(Label(l_pPage, "lScriptTemplateDir", 7870, "Templates Directory"), 0, 0);
    eScriptTemplateDir = new QLineEdit(l_pPage);
    eScriptTemplateDir->setObjectName("eScriptTemplateDir");
    bScriptTemplateDir = new QPushButton(Text(7304, "..."), l_pPage);
    bScriptTemplateDir->setObjectName("bScriptTemplateDir");
    bScriptTemplateDir->setFixedWidth(28);
    l_pGrid->addWidget(eScriptTemplateDir, 0, 1, 1, 2);
    l_pGrid->addWidget(bScriptTemplateDir, 0, 3);
    l_pGrid->addWidget(Label(l_pPage, "lScriptFont", 7868, "Font"), 1, 0);
    eScriptFontName = new QLineEdit(l_pPage);
    eScriptFontName->setObjectName("eScriptFontName");
    eScriptFontSize = new QLineEdit(l_pPage);
    eScriptFontSize->setObjectName("eScriptFontSize");
    eScriptFontSize->setMaximumWidth(40);
    bScriptFont = new QPushButton(Text(7304, "..."), l_pPage);
    bScriptFont->setObjectName("bScriptFont");
    bScriptFont->setFixedWidth(28);
    l_pGrid->addWidget(eScriptFontName, 1, 1);
    l_pGrid->addWidget(eScriptFontSize, 1, 2);
    l_pGrid->addWidget(bScriptFont, 1, 3);
    l_pLayout->addLayout(l_pGrid);
    pScriptEditorColors = new QWidget(l_pPage);
    pScriptEditorColors->setObjectName("pScriptEditorColors");
    auto* l_pColors = new QVBoxLayout(pScriptEditorColors);
    l_pColors->setContentsMargins(0, 0, 0, 0);
    // The frame edits the script colours on its own; this dialog exchanges them through
    // CommittedColors, with RevertColors on loading and CommitColors on saving.
    m_pColorFrame = new TfraScriptEditorColor(pScriptEditorColors);
    l_pColors->addWidget(m_pColorFrame);
    l_pLayout->addWidget(pScriptEditorColors, 1);
    xbAutoCompile = CheckBox(l_pPage, "xbAutoCompile", 63225, "Automatically Compile Scripts on Save");
    xbScriptGenerateDebugInfo =
        CheckBox(l_pPage, "xbScriptGenerateDebugInfo", 12328, "Generate Debug Information When Compiling Scripts");
    l_pLayout->addWidget(xbAutoCompile);
    l_pLayout->addWidget(xbScriptGenerateDebugInfo);

    // The grey state is only ever set by loading: a click leaves it for good.
    QObject::connect(xbAutoCompile, &QCheckBox::clicked, this, [this] { xbAutoCompile->setTristate(false); });
    QObject::connect(bScriptTemplateDir, &QPushButton::clicked, this, [this] {
        const QString l_sTitle = Text(67260, "Templates Directory");
        // A FolderBrowser that is set takes the place of the standard folder dialog. An empty
        // result means no choice, and the directory in the edit stays.
        const QString l_sFolder = FolderBrowser ? FolderBrowser(l_sTitle) : BrowseForFolder(this, l_sTitle);
        if (!l_sFolder.isEmpty()) {
            eScriptTemplateDir->setText(l_sFolder);
        }
    });
    QObject::connect(bScriptFont, &QPushButton::clicked, this, [this] { bScriptFontClick(); });
    return l_pPage;
}

// Besides the delays and colours, the page holds two pairs of link options, one for pasting and
// one for dragging, which are stored separately as ConvLinkPasteMode and ConvLinkLinkMode.
QWidget* TdlgOptions::BuildConversationPage()
{
    auto* l_pPage = new QWidget();
    QVBoxLayout* l_pLayout = PageLayout(l_pPage);
    auto* l_pGrid = new QGridLayout();
    ePlrDefaultDelay = UpDown(l_pPage, "ePlrDefaultDelay", 0, 60);
    eNPCDefaultDelay = UpDown(l_pPage, "eNPCDefaultDelay", 0, 60);
    l_pGrid->addWidget(Label(l_pPage, "lPlayerDefaultDelay", 7874, "Default delay for player speech"), 0, 0);
    l_pGrid->addWidget(ePlrDefaultDelay, 0, 1);
    l_pGrid->addWidget(Label(l_pPage, "lNPCDefaultDelay", 7875, "Default delay for NPC speech"), 1, 0);
    l_pGrid->addWidget(eNPCDefaultDelay, 1, 1);
    lPlrTextColor = Label(l_pPage, "lPlrTextColor", 8278, "Player Text Color");
    pPlrTextColor = Panel(l_pPage, "pPlrTextColor");
    lNPCTextColor = Label(l_pPage, "lNPCTextColor", 8279, "NPC Text Color");
    pNPCTextColor = Panel(l_pPage, "pNPCTextColor");
    lConvBackColor = Label(l_pPage, "lConvBackColor", 7866, "lConvBackColor");
    pConvBackColor = Panel(l_pPage, "pConvBackColor");
    l_pGrid->addWidget(lPlrTextColor, 2, 0);
    l_pGrid->addWidget(pPlrTextColor, 2, 1);
    l_pGrid->addWidget(lNPCTextColor, 3, 0);
    l_pGrid->addWidget(pNPCTextColor, 3, 1);
    l_pGrid->addWidget(lConvBackColor, 4, 0);
    l_pGrid->addWidget(pConvBackColor, 4, 1);
    l_pGrid->setColumnStretch(2, 1);
    l_pLayout->addLayout(l_pGrid);
    chbTextPopup = CheckBox(l_pPage, "chbTextPopup", 7876, "Show popup when creating a new text entry");
    chbShowName = CheckBox(l_pPage, "chbShowName", 7877, "Show speaker name before text");
    l_pLayout->addWidget(chbTextPopup);
    l_pLayout->addWidget(chbShowName);
    // The button pointers come in by reference because the lambda creates the buttons and fills
    // the dialog's members. Each pair gets its own group box as parent: Qt makes radio buttons
    // exclusive among siblings, so the paste and drag choices do not switch each other off.
    auto l_linkGroup = [l_pPage, l_pLayout](const char* a_pName, int32_t a_nStrRef, const char* a_pDesigned,
                                            QRadioButton*& r_pSource, const char* a_pSourceName,
                                            QRadioButton*& r_pDest, const char* a_pDestName) {
        auto* l_pGroup = new QGroupBox(Text(a_nStrRef, a_pDesigned), l_pPage);
        l_pGroup->setObjectName(a_pName);
        auto* l_pGroupLayout = new QVBoxLayout(l_pGroup);
        r_pSource = Radio(l_pGroup, a_pSourceName, 8294, "Link Source To Destination");
        r_pDest = Radio(l_pGroup, a_pDestName, 8295, "Link Destination To Source");
        l_pGroupLayout->addWidget(r_pSource);
        l_pGroupLayout->addWidget(r_pDest);
        l_pLayout->addWidget(l_pGroup);
    };
    l_linkGroup("gbConvPasteLink", 8293, "Paste Link Options", rbSrcToDest, "rbSrcToDest", rbDestToSrc, "rbDestToSrc");
    l_linkGroup("gbConvDragLink", 58004, "Drag Link Options", rbSrcToDest2, "rbSrcToDest2", rbDestToSrc2,
                "rbDestToSrc2");
    auto* l_pBackup = new QHBoxLayout();
    xbAutoBackup = CheckBox(l_pPage, "xbAutoBackup", 58287, "Automatically backup the conversation file");
    // The interval is in minutes, from 1 to 180. It can be edited while automatic backup is
    // ticked, and is kept when it is not.
    eAutoBackup = UpDown(l_pPage, "eAutoBackup", 1, 180);
    l_pBackup->addWidget(xbAutoBackup);
    l_pBackup->addWidget(eAutoBackup);
    l_pBackup->addWidget(Label(l_pPage, "lAutoBackup", 58288, "minutes"));
    l_pBackup->addStretch(1);
    l_pLayout->addLayout(l_pBackup);
    l_pLayout->addStretch(1);

    // Pairs each panel with the caption that takes its colour, so ColorClick can recolour both.
    for (const auto& [l_pPanel, l_pLabel] :
         {std::pair{pPlrTextColor, lPlrTextColor}, std::pair{pNPCTextColor, lNPCTextColor},
          std::pair{pConvBackColor, lConvBackColor}}) {
        // The init captures copy the two pointers out of the structured binding, whose names last
        // for one pass of the loop, while the handler runs later.
        QObject::connect(l_pPanel, &QPushButton::clicked, this,
                         [this, l_pPanel = l_pPanel, l_pLabel = l_pLabel] { ColorClick(l_pPanel, l_pLabel); });
    }
    QObject::connect(xbAutoBackup, &QCheckBox::clicked, this,
                     [this] { eAutoBackup->setEnabled(xbAutoBackup->isChecked()); });
    return l_pPage;
}

// Three layers decide what can be changed here: the master box, the automatic check box of each
// group, and the options below it. EnableSpellCheckControls and the two update methods work them
// out from the top down.
QWidget* TdlgOptions::BuildSpellCheckPage()
{
    auto* l_pPage = new QWidget();
    QVBoxLayout* l_pLayout = PageLayout(l_pPage);
    xbEnableSpellCheck = CheckBox(l_pPage, "xbEnableSpellCheck", 83472,
                                  "Enable Spell Check (master toggle for all spell checking in toolset)");
    l_pLayout->addWidget(xbEnableSpellCheck);
    gbAutoSpellCheck = new QGroupBox(Text(83696, "Non-conversation automatic spellcheck"), l_pPage);
    gbAutoSpellCheck->setObjectName("gbAutoSpellCheck");
    auto* l_pLoc = new QGridLayout(gbAutoSpellCheck);
    xbAutoSpellCheckLocEdit = CheckBox(gbAutoSpellCheck, "xbAutoSpellCheckLocEdit", 83459,
                                       "Automatically check spelling when editing localized strings");
    xbInteractiveCheckOnEnterLocEdit =
        CheckBox(gbAutoSpellCheck, "xbInteractiveCheckOnEnterLocEdit", 83461, "Use interactive spellcheck on enter");
    xbInteractiveCheckOnExitLocEdit =
        CheckBox(gbAutoSpellCheck, "xbInteractiveCheckOnExitLocEdit", 83462, "Use interactive spellcheck on exit");
    lSpellCheckOptionsLocEdit = Label(gbAutoSpellCheck, "lSpellCheckOptionsLocEdit", 83463,
                                      "When doing a spelling/grammar check, check the following:");
    xbCheckSpellingLocEdit = CheckBox(gbAutoSpellCheck, "xbCheckSpellingLocEdit", 63665, "Spelling");
    xbCheckGrammarLocEdit = CheckBox(gbAutoSpellCheck, "xbCheckGrammarLocEdit", 83464, "Grammar");
    // A read-only note whose text comes from the talk table; with no entry there it is empty,
    // since no designed text is given.
    mLocEditSpellCheckOptions = new QPlainTextEdit(Text(83468, ""), gbAutoSpellCheck);
    mLocEditSpellCheckOptions->setObjectName("mLocEditSpellCheckOptions");
    mLocEditSpellCheckOptions->setReadOnly(true);
    mLocEditSpellCheckOptions->setMaximumHeight(44);
    l_pLoc->addWidget(xbAutoSpellCheckLocEdit, 0, 0, 1, 2);
    l_pLoc->addWidget(xbInteractiveCheckOnEnterLocEdit, 1, 0);
    l_pLoc->addWidget(xbInteractiveCheckOnExitLocEdit, 1, 1);
    l_pLoc->addWidget(lSpellCheckOptionsLocEdit, 2, 0, 1, 2);
    l_pLoc->addWidget(xbCheckSpellingLocEdit, 3, 0);
    l_pLoc->addWidget(xbCheckGrammarLocEdit, 3, 1);
    l_pLoc->addWidget(mLocEditSpellCheckOptions, 4, 0, 1, 2);
    l_pLayout->addWidget(gbAutoSpellCheck);
    l_pLayout->addWidget(Label(l_pPage, "lSpellCheckConversationReferral", 83695,
                               "(See Conversation Editor page for spell-check options for the Conversation Editor)"));
    auto* l_pColors = new QGridLayout();
    lSpellingErrorColor = Label(l_pPage, "lSpellingErrorColor", 83469, "Color of Text with Spelling Errors");
    pTextColorSpellingError = Panel(l_pPage, "pTextColorSpellingError");
    lGrammaticalErrorColor = Label(l_pPage, "lGrammaticalErrorColor", 83470, "Color of Text with Grammatical Errors");
    pTextColorGrammaticalError = Panel(l_pPage, "pTextColorGrammaticalError");
    lSpellingAndGrammaticalErrorsColor = Label(l_pPage, "lSpellingAndGrammaticalErrorsColor", 83471,
                                               "Color of Text with both Spelling and Grammatical Errors");
    pTextColorSpellingAndGrammaticalError = Panel(l_pPage, "pTextColorSpellingAndGrammaticalError");
    l_pColors->addWidget(lSpellingErrorColor, 0, 0);
    l_pColors->addWidget(pTextColorSpellingError, 0, 1);
    l_pColors->addWidget(lGrammaticalErrorColor, 1, 0);
    l_pColors->addWidget(pTextColorGrammaticalError, 1, 1);
    l_pColors->addWidget(lSpellingAndGrammaticalErrorsColor, 2, 0);
    l_pColors->addWidget(pTextColorSpellingAndGrammaticalError, 2, 1);
    l_pColors->setColumnStretch(2, 1);
    l_pLayout->addLayout(l_pColors);
    gbConvSpellCheck = new QGroupBox(Text(83465, "Conversation Editor Spellcheck Options"), l_pPage);
    gbConvSpellCheck->setObjectName("gbConvSpellCheck");
    auto* l_pConv = new QGridLayout(gbConvSpellCheck);
    xbAutoSpellCheckConvEdit = CheckBox(gbConvSpellCheck, "xbAutoSpellCheckConvEdit", 83460,
                                        "Automatically check spelling when editing conversation nodes");
    xbInteractiveCheckOnEnterConvEdit =
        CheckBox(gbConvSpellCheck, "xbInteractiveCheckOnEnterConvEdit", 83461, "Use interactive spellcheck on enter");
    xbInteractiveCheckOnExitConvEdit =
        CheckBox(gbConvSpellCheck, "xbInteractiveCheckOnExitConvEdit", 83462, "Use interactive spellcheck on exit");
    lSpellCheckOptionsConvEdit = Label(gbConvSpellCheck, "lSpellCheckOptionsConvEdit", 83463,
                                       "When doing a spelling/grammar check, check the following:");
    xbCheckSpellingConvEdit = CheckBox(gbConvSpellCheck, "xbCheckSpellingConvEdit", 63665, "Spelling");
    xbCheckGrammarConvEdit = CheckBox(gbConvSpellCheck, "xbCheckGrammarConvEdit", 83464, "Grammar");
    l_pConv->addWidget(xbAutoSpellCheckConvEdit, 0, 0, 1, 2);
    l_pConv->addWidget(xbInteractiveCheckOnEnterConvEdit, 1, 0);
    l_pConv->addWidget(xbInteractiveCheckOnExitConvEdit, 1, 1);
    l_pConv->addWidget(lSpellCheckOptionsConvEdit, 2, 0, 1, 2);
    l_pConv->addWidget(xbCheckSpellingConvEdit, 3, 0);
    l_pConv->addWidget(xbCheckGrammarConvEdit, 3, 1);
    l_pLayout->addWidget(gbConvSpellCheck);
    lSpellCheckTempLex =
        Label(l_pPage, "lSpellCheckTempLex", 84603, "When to clear the Change All and Ignore All word lists:");
    // This button and the next are direct children of the page, so they form one exclusive pair.
    // They map to ClearIgnoreChangeAllLists 1 and 0.
    rbSpellCheckClearTempLex = Radio(l_pPage, "rbSpellCheckClearTempLex", 84604,
                                     "Clear Ignore All and Change All word lists after every spellcheck");
    rbSpellCheckKeepTempLex = Radio(l_pPage, "rbSpellCheckKeepTempLex", 84605,
                                    "Remember Ignore All and Change All word lists between spellchecks");
    l_pLayout->addWidget(lSpellCheckTempLex);
    l_pLayout->addWidget(rbSpellCheckClearTempLex);
    l_pLayout->addWidget(rbSpellCheckKeepTempLex);
    l_pLayout->addStretch(1);

    // The box has already switched when clicked arrives, so its new state can be passed on as it
    // is.
    QObject::connect(xbEnableSpellCheck, &QCheckBox::clicked, this,
                     [this] { EnableSpellCheckControls(xbEnableSpellCheck->isChecked()); });
    QObject::connect(xbAutoSpellCheckLocEdit, &QCheckBox::clicked, this, [this] { UpdateLocEditControls(); });
    QObject::connect(xbAutoSpellCheckConvEdit, &QCheckBox::clicked, this, [this] { UpdateConvEditControls(); });
    // These panels have no caption to recolour, hence the null label; their labels take part in
    // enabling alone.
    for (QPushButton* l_pPanel :
         {pTextColorSpellingError, pTextColorGrammaticalError, pTextColorSpellingAndGrammaticalError}) {
        QObject::connect(l_pPanel, &QPushButton::clicked, this, [this, l_pPanel] { ColorClick(l_pPanel, nullptr); });
    }
    return l_pPage;
}

// The page has no handlers: its controls do not depend on each other, and their values are read
// when SaveToOptions runs.
QWidget* TdlgOptions::BuildSoundPage()
{
    auto* l_pPage = new QWidget();
    QVBoxLayout* l_pLayout = PageLayout(l_pPage);
    xbSoundsInArea = CheckBox(l_pPage, "xbSoundsInArea", 7886, "Play placed sound objects in area");
    xbAreaAmbientSound = CheckBox(l_pPage, "xbAreaAmbientSound", 7884, "Play ambient sound in area");
    xbAreaMusic = CheckBox(l_pPage, "xbAreaMusic", 7885, "Play ambient music in area");
    l_pLayout->addWidget(xbSoundsInArea);
    l_pLayout->addWidget(xbAreaAmbientSound);
    l_pLayout->addWidget(xbAreaMusic);
    l_pLayout->addWidget(Label(l_pPage, "lAmbientMusicVolume", 63813, "Ambient music volume"));
    tbVolumeMusic = new QSlider(Qt::Horizontal, l_pPage);
    tbVolumeMusic->setObjectName("tbVolumeMusic");
    tbVolumeMusic->setRange(0, 127);
    tbVolumeMusic->setTickPosition(QSlider::TicksBelow);
    tbVolumeMusic->setTickInterval(64);
    l_pLayout->addWidget(tbVolumeMusic);
    l_pLayout->addWidget(Label(l_pPage, "l2D3DBias", 67618, "2D/3D Bias"));
    auto* l_pBias = new QHBoxLayout();
    tb2D3DBias = new QSlider(Qt::Horizontal, l_pPage);
    tb2D3DBias->setObjectName("tb2D3DBias");
    // The slider counts hundredths of the bias, because it holds whole numbers: 0 to 200 stands
    // for 0.0 to 2.0, and the middle tick at 100 for 1.0, as the labels below it say.
    tb2D3DBias->setRange(0, 200);
    tb2D3DBias->setTickPosition(QSlider::TicksBelow);
    tb2D3DBias->setTickInterval(100);
    l_pBias->addWidget(Label(l_pPage, "l2D", 67644, "2D"));
    l_pBias->addWidget(tb2D3DBias, 1);
    l_pBias->addWidget(Label(l_pPage, "l3D", 67645, "3D"));
    l_pLayout->addLayout(l_pBias);
    auto* l_pBiasLabels = new QHBoxLayout();
    lBiasMin = new QLabel(QString::asprintf("%0.1f", 0.0), l_pPage);
    lBiasMid = new QLabel(QString::asprintf("%0.1f", 1.0), l_pPage);
    lBiasMax = new QLabel(QString::asprintf("%0.1f", 2.0), l_pPage);
    l_pBiasLabels->addSpacing(20);
    l_pBiasLabels->addWidget(lBiasMin);
    l_pBiasLabels->addStretch(1);
    l_pBiasLabels->addWidget(lBiasMid);
    l_pBiasLabels->addStretch(1);
    l_pBiasLabels->addWidget(lBiasMax);
    l_pBiasLabels->addSpacing(20);
    l_pLayout->addLayout(l_pBiasLabels);
    xbShowListener = CheckBox(l_pPage, "xbShowListener", 68709, "Show listener position for 3D sounds");
    l_pLayout->addWidget(xbShowListener);
    l_pLayout->addStretch(1);
    return l_pPage;
}

// The list box and the default language's name stay empty here; the constructor fills both through
// FillLanguageList after the pages exist.
QWidget* TdlgOptions::BuildLanguagePage()
{
    auto* l_pPage = new QWidget();
    QVBoxLayout* l_pLayout = PageLayout(l_pPage);
    QLabel* l_pTitle = Label(l_pPage, "lLanguageEditing", 84314,
                             "Language for editing localized text (Conversations, Journals, Names, Descriptions, etc)");
    l_pTitle->setWordWrap(true);
    l_pLayout->addWidget(l_pTitle);
    auto* l_pDefault = new QHBoxLayout();
    // Both language buttons have the page as parent, so checking one unchecks the other.
    rbLanguageDefault = Radio(l_pPage, "rbLanguageDefault", 84313, "Use Default Language:");
    stLanguageDefault = new QLabel(l_pPage);
    stLanguageDefault->setObjectName("stLanguageDefault");
    l_pDefault->addWidget(rbLanguageDefault);
    l_pDefault->addWidget(stLanguageDefault, 1);
    l_pLayout->addLayout(l_pDefault);
    rbLanguageUseSpecified = Radio(l_pPage, "rbLanguageUseSpecified", 84315, "Use Specified Language:");
    l_pLayout->addWidget(rbLanguageUseSpecified);
    lbLanguages = new QListWidget(l_pPage);
    lbLanguages->setObjectName("lbLanguages");
    l_pLayout->addWidget(lbLanguages, 1);
    mLanguageHelp = new QPlainTextEdit(Text(110123, ""), l_pPage);
    mLanguageHelp->setObjectName("mLanguageHelp");
    mLanguageHelp->setReadOnly(true);
    mLanguageHelp->setMaximumHeight(60);
    l_pLayout->addWidget(mLanguageHelp);
    QObject::connect(rbLanguageDefault, &QRadioButton::clicked, this, [this] { UpdateLanguageControls(); });
    QObject::connect(rbLanguageUseSpecified, &QRadioButton::clicked, this, [this] { UpdateLanguageControls(); });
    return l_pPage;
}

// Fills the list and, in the same pass, finds the name of the talk table's own language. With
// table language 2 the German row matches and its caption becomes the default's name. Without a
// table the value is -1, which no row has, so the text for "Unknown" stays. It can run again, as
// the list is cleared first.
void TdlgOptions::FillLanguageList()
{
    lbLanguages->clear();
    const int32_t l_nTalkLanguage = g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : -1;
    QString l_sDefault = Text(63838, "Unknown");
    for (const TLanguage& l_language : kLanguages) {
        auto* l_pItem = new QListWidgetItem(Text(l_language.m_nStrRef, l_language.m_pName), lbLanguages);
        l_pItem->setData(Qt::UserRole, l_language.m_nId);
        if (l_language.m_nId == l_nTalkLanguage) {
            l_sDefault = l_pItem->text();
        }
    }
    stLanguageDefault->setText(l_sDefault);
}

// Runs whenever the window is shown, not once per dialog, and recreates the help window before Qt
// handles the event.
void TdlgOptions::showEvent(QShowEvent* a_pEvent)
{
    RecreateHelpWindow();
    QDialog::showEvent(a_pEvent);
}

void TdlgOptions::tvOptionsChange()
{
    QTreeWidgetItem* l_pNode = tvOptions->currentItem();
    // No current node gives -1, which hides the page area as a whole. Selecting a node again
    // brings it back through show().
    const int l_nPage = l_pNode != nullptr ? l_pNode->data(0, Qt::UserRole).toInt() : -1;
    if (l_nPage >= 0 && l_nPage < kPageCount) {
        pcOptions->setCurrentWidget(m_aPages[l_nPage]);
        pcOptions->show();
    } else {
        pcOptions->hide();
    }
}

// Opens the dialog on one page; with a_bLock the user cannot leave it, because the tree is
// disabled. Without the lock it merely selects the page's node.
void TdlgOptions::RestrictToPage(int a_nPage, bool a_bLock)
{
    if (a_bLock) {
        tvOptions->setEnabled(false);
        // Pages are disabled first and the wanted one is enabled afterwards; the other order would
        // disable that one too.
        for (QWidget* l_pPage : m_aPages) {
            l_pPage->setEnabled(false);
        }
    }
    if (a_nPage >= 0 && a_nPage <= kSound) {
        m_aPages[a_nPage]->setEnabled(true);
    }
    for (int l_n = 0; l_n < tvOptions->topLevelItemCount(); ++l_n) {
        QTreeWidgetItem* l_pNode = tvOptions->topLevelItem(l_n);
        if (l_pNode->data(0, Qt::UserRole).toInt() == a_nPage) {
            // Works on a disabled tree as well, since that blocks user input, not calls. The
            // change of node runs tvOptionsChange, which brings up the page.
            tvOptions->setCurrentItem(l_pNode);
            break;
        }
    }
}

// Removes the nodes of the pages not listed. The page widgets stay in the tab widget, so
// LoadFromOptions and SaveToOptions still find their controls and carry those settings through
// unchanged unless loading clamps them.
void TdlgOptions::KeepOnlyPages(const std::vector<int>& a_pages)
{
    // Counting down keeps the rows still to be visited in place: removing row 5 shifts row 6,
    // which has been handled, and leaves rows 0 to 4 alone.
    for (int l_n = tvOptions->topLevelItemCount() - 1; l_n >= 0; --l_n) {
        const int l_nPage = tvOptions->topLevelItem(l_n)->data(0, Qt::UserRole).toInt();
        if (std::find(a_pages.begin(), a_pages.end(), l_nPage) == a_pages.end()) {
            // takeTopLevelItem hands the node over to the caller, so it has to be deleted here.
            delete tvOptions->takeTopLevelItem(l_n);
        }
    }
}

// Removes the node of one page and leaves the page itself in place, for the reason given at
// KeepOnlyPages. Nothing happens when the node is already gone, so loading twice without spell
// checking is allowed.
void TdlgOptions::RemovePage(int a_nPage)
{
    for (int l_n = 0; l_n < tvOptions->topLevelItemCount(); ++l_n) {
        if (tvOptions->topLevelItem(l_n)->data(0, Qt::UserRole).toInt() == a_nPage) {
            delete tvOptions->takeTopLevelItem(l_n);
            return;
        }
    }
}

// The height and width can be edited while the markers are displayed; a disabled edit keeps its
// number, which is still saved.
void TdlgOptions::UpdateMarkerControls()
{
    const bool l_bOn = xbAreaShowSpawnpointMarkers->isChecked();
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{eAreaSpawnpointMarkerHeight, eAreaSpawnpointMarkerWidth,
                                                               lMarkerHeight, lMarkerWidth}) {
        l_pControl->setEnabled(l_bOn);
    }
}

// A separate pack can be chosen while the game's own pack is not in use, so callers pass the
// opposite of that box.
void TdlgOptions::EnableTexturePackControls(bool a_bEnable)
{
    lTexturePack->setEnabled(a_bEnable);
    cbTexturePack->setEnabled(a_bEnable);
}

void TdlgOptions::UpdateLocEditControls()
{
    // The box must be enabled as well as ticked. With the master switch off it can still be ticked
    // but is disabled, so the options under it go off too, and their own ticks are kept for later.
    const bool l_bOn = xbAutoSpellCheckLocEdit->isChecked() && xbAutoSpellCheckLocEdit->isEnabled();
    for (QWidget* l_pControl :
         std::initializer_list<QWidget*>{xbInteractiveCheckOnEnterLocEdit, xbInteractiveCheckOnExitLocEdit,
                                         xbCheckSpellingLocEdit, xbCheckGrammarLocEdit}) {
        l_pControl->setEnabled(l_bOn);
    }
}

// Differs from the localized string group: the spelling and grammar boxes for conversations follow
// the master switch in EnableSpellCheckControls, not the automatic check box.
void TdlgOptions::UpdateConvEditControls()
{
    const bool l_bOn = xbAutoSpellCheckConvEdit->isChecked() && xbAutoSpellCheckConvEdit->isEnabled();
    xbInteractiveCheckOnEnterConvEdit->setEnabled(l_bOn);
    xbInteractiveCheckOnExitConvEdit->setEnabled(l_bOn);
}

// Applies the master switch to the page's direct dependents. The update methods must come last,
// because they read whether the automatic boxes are enabled, which this loop has just changed.
// After switching the master on, an unticked automatic box thus still keeps its interactive
// options disabled.
void TdlgOptions::EnableSpellCheckControls(bool a_bMaster)
{
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{
             gbAutoSpellCheck, gbConvSpellCheck, xbAutoSpellCheckConvEdit, lSpellCheckOptionsConvEdit,
             xbCheckSpellingConvEdit, xbCheckGrammarConvEdit, mLocEditSpellCheckOptions, xbAutoSpellCheckLocEdit,
             lSpellCheckOptionsLocEdit, lSpellingErrorColor, pTextColorSpellingError, lGrammaticalErrorColor,
             pTextColorGrammaticalError, lSpellingAndGrammaticalErrorsColor, pTextColorSpellingAndGrammaticalError,
             lSpellCheckTempLex, rbSpellCheckClearTempLex, rbSpellCheckKeepTempLex}) {
        l_pControl->setEnabled(a_bMaster);
    }
    UpdateConvEditControls();
    UpdateLocEditControls();
}

// The default language's name is greyed rather than emptied, and the list keeps its selection, so
// switching between the two buttons loses nothing.
void TdlgOptions::UpdateLanguageControls()
{
    stLanguageDefault->setEnabled(rbLanguageDefault->isChecked());
    lbLanguages->setEnabled(rbLanguageUseSpecified->isChecked());
}

void TdlgOptions::LoadFromOptions(TQDTOptions* a_pOptions)
{
    // The pointer is kept for SaveToOptions and ColorClick, so the options must outlive the
    // dialog's use. With null the controls stay as built and saving does nothing.
    m_pOptions = a_pOptions;
    if (a_pOptions == nullptr) {
        return;
    }
    TQDTOptions& r_options = *a_pOptions;

    // General.
    xbShowWelcome->setChecked(r_options.ShowWelcome != 0);
    xbVerifyOnSave->setChecked(r_options.VerifyOnSave != 0);
    xbWarnReservedNameSpace->setChecked(r_options.NameSpaceWarning != 0);
    xbWarnCreatureSpells->setChecked(r_options.WarnCreatureSpells != 0);
    xbWarnInventory->setChecked(r_options.WarnInventory != 0);
    xbWarnColorDepth->setChecked(r_options.WarnColorDepth != 0);
    xbWarnCharacterSet->setChecked(r_options.WarnCharacterSet != 0);
    xbUseEnvironmentMapping->setChecked(r_options.UseEnvironmentMapping != 0);
    xbWarnResourceInHak->setChecked(r_options.ResourceInHak != 0);
    xbWarnStandardResource->setChecked(r_options.StandardResourceWarning != 0);
    xbCreateBackupModules->setChecked(r_options.CreateBackupModules != 0);
    xbMinimizeOnTest->setChecked(r_options.MinimizeOnTest != 0);

    // Area.
    SetPanelColor(pBackgroundColor, r_options.AreaBackgroundColor);
    xbAreaShowSpawnpointMarkers->setChecked(r_options.ShowSpawnpointMarkers != 0);
    eAreaSpawnpointMarkerHeight->setValue(r_options.SpawnpointMarkerHeight);
    eAreaSpawnpointMarkerWidth->setValue(r_options.SpawnpointMarkerWidth);
    UpdateMarkerControls();
    xbAreaShowDoorOrientation->setChecked(r_options.ShowDoorOrientation != 0);
    xbUseGameTexturePack->setChecked(r_options.UseGameTexturePack != 0);
    // The box was set from code, so its clicked handler did not run and the dependent controls are
    // set here.
    EnableTexturePackControls(r_options.UseGameTexturePack == 0);
    const int l_nPack = cbTexturePack->findData(r_options.TexturePack);
    // A stored pack that has no entry falls back to the one with value 0.
    cbTexturePack->setCurrentIndex(l_nPack >= 0 ? l_nPack : cbTexturePack->findData(0));
    eUndo->setValue(r_options.UndoStackSize);

    // Script editor.
    eScriptTemplateDir->setText(TavToQString(r_options.Templates));
    eScriptFontName->setText(TavToQString(r_options.FontName));
    eScriptFontSize->setText(QString::number(r_options.FontSize));
    // Three states are stored: 2 loads as grey, 1 as ticked, and other values as unticked. With
    // tristate off in the second branch, clicks switch between ticked and unticked alone.
    if (r_options.AutoCompile == 2) {
        xbAutoCompile->setTristate(true);
        xbAutoCompile->setCheckState(Qt::PartiallyChecked);
    } else {
        xbAutoCompile->setTristate(false);
        xbAutoCompile->setChecked(r_options.AutoCompile == 1);
    }
    xbScriptGenerateDebugInfo->setChecked(r_options.GenerateDebugInfo != 0);
    // The committed colours are replaced before RevertColors is called, so that the frame goes
    // back to the values just loaded and not to earlier ones.
    m_pColorFrame->CommittedColors = ScriptColorsFromOptions(&r_options);
    m_pColorFrame->RevertColors();
    m_pColorFrame->SetSampleFont(QStringToTav(eScriptFontName->text()), NumberOr(eScriptFontSize->text(), 8));

    // Conversation editor.
    ePlrDefaultDelay->setValue(r_options.PlrDefaulDelay);
    eNPCDefaultDelay->setValue(r_options.NPCDefaulDelay);
    chbTextPopup->setChecked(r_options.TextPopup != 0);
    chbShowName->setChecked(r_options.ShowNames != 0);
    for (const auto& [l_pPanel, l_pLabel, l_nColor] :
         {std::tuple{pPlrTextColor, lPlrTextColor, r_options.PlayerTextColor},
          std::tuple{pNPCTextColor, lNPCTextColor, r_options.NPCTextColor},
          std::tuple{pConvBackColor, lConvBackColor, r_options.BackgroundColor}}) {
        // Panel and caption get the same colour, as they do after a confirmed ColorClick.
        SetPanelColor(l_pPanel, l_nColor);
        SetLabelColor(l_pLabel, l_nColor);
    }
    // A mode that is neither leaves both buttons unchecked, which radio buttons of one group only
    // allow while they are not exclusive.
    for (const auto& [l_pSource, l_pDest, l_nMode] :
         {std::tuple{rbSrcToDest, rbDestToSrc, r_options.ConvLinkPasteMode},
          std::tuple{rbSrcToDest2, rbDestToSrc2, r_options.ConvLinkLinkMode}}) {
        // Exclusivity comes back once both states are set, so the user's next click again leaves
        // one button checked. With a stored mode of 5, say, both stay unchecked and SaveToOptions
        // keeps the 5.
        l_pSource->setAutoExclusive(false);
        l_pDest->setAutoExclusive(false);
        l_pSource->setChecked(l_nMode == 0);
        l_pDest->setChecked(l_nMode == 1);
        l_pSource->setAutoExclusive(true);
        l_pDest->setAutoExclusive(true);
    }
    xbAutoBackup->setChecked(r_options.AutoBackup != 0);
    eAutoBackup->setValue(r_options.AutoBackupInterval);
    // Set directly, because the handler on xbAutoBackup answers clicks alone.
    eAutoBackup->setEnabled(r_options.AutoBackup != 0);

    // Spell check.
    if (r_options.SpellCheckAvailable != 0) {
        xbEnableSpellCheck->setEnabled(true);
        xbEnableSpellCheck->setChecked(r_options.EnableSpellCheck != 0);
    } else {
        // Written into the options while loading, so it stays even if the dialog is cancelled. The
        // page's node goes as well, which leaves no way to reach the settings from the tree.
        r_options.EnableSpellCheck = 0;
        xbEnableSpellCheck->setChecked(false);
        xbEnableSpellCheck->setEnabled(false);
        RemovePage(kSpellCheck);
    }
    // Handled like the link modes above: a stored value other than 0 or 1 leaves both buttons
    // unchecked, and saving then keeps it.
    rbSpellCheckClearTempLex->setAutoExclusive(false);
    rbSpellCheckKeepTempLex->setAutoExclusive(false);
    rbSpellCheckClearTempLex->setChecked(r_options.ClearIgnoreChangeAllLists == 1);
    rbSpellCheckKeepTempLex->setChecked(r_options.ClearIgnoreChangeAllLists == 0);
    rbSpellCheckClearTempLex->setAutoExclusive(true);
    rbSpellCheckKeepTempLex->setAutoExclusive(true);
    xbAutoSpellCheckLocEdit->setChecked(r_options.AutoSpellCheckLoc != 0);
    xbInteractiveCheckOnEnterLocEdit->setChecked(r_options.InteractiveCheckOnEnterLoc != 0);
    xbInteractiveCheckOnExitLocEdit->setChecked(r_options.InteractiveCheckOnExitLoc != 0);
    xbCheckSpellingLocEdit->setChecked(r_options.CheckSpellingLoc != 0);
    xbCheckGrammarLocEdit->setChecked(r_options.CheckGrammarLoc != 0);
    xbAutoSpellCheckConvEdit->setChecked(r_options.AutoSpellCheckConv != 0);
    xbInteractiveCheckOnEnterConvEdit->setChecked(r_options.InteractiveCheckOnEnterConv != 0);
    xbInteractiveCheckOnExitConvEdit->setChecked(r_options.InteractiveCheckOnExitConv != 0);
    xbCheckSpellingConvEdit->setChecked(r_options.CheckSpellingConv != 0);
    xbCheckGrammarConvEdit->setChecked(r_options.CheckGrammarConv != 0);
    SetPanelColor(pTextColorSpellingError, r_options.TextColorSpellingError);
    SetPanelColor(pTextColorGrammaticalError, r_options.TextColorGrammaticalError);
    SetPanelColor(pTextColorSpellingAndGrammaticalError, r_options.TextColorSpellingAndGrammaticalError);
    // Comes after the automatic boxes have been ticked or cleared, since the two update methods it
    // calls read those ticks.
    EnableSpellCheckControls(r_options.EnableSpellCheck != 0);

    // Sound.
    xbSoundsInArea->setChecked(r_options.EnableAreaSounds != 0);
    xbAreaAmbientSound->setChecked(r_options.EnableAreaAmbientSound != 0);
    xbAreaMusic->setChecked(r_options.EnableAreaMusic != 0);
    tbVolumeMusic->setValue(r_options.AmbientMusicVolume);
    // Rounded, so that a stored 1.15 (a float a little below it) comes back as 115.
    tb2D3DBias->setValue(static_cast<int>(std::lround(r_options.Bias2D3D * 100.0f)));
    xbShowListener->setChecked(r_options.ShowListenerPosition != 0);

    // Language.
    rbLanguageDefault->setChecked(r_options.UseDefault != 0);
    rbLanguageUseSpecified->setChecked(r_options.UseDefault == 0);
    // The selection is cleared first, so that a LanguageID missing from the list leaves no row
    // selected. SaveToOptions then keeps the stored id instead of writing some other row's.
    lbLanguages->setCurrentRow(-1);
    lbLanguages->clearSelection();
    for (int l_n = 0; l_n < lbLanguages->count(); ++l_n) {
        if (lbLanguages->item(l_n)->data(Qt::UserRole).toInt() == r_options.LanguageID) {
            lbLanguages->setCurrentRow(l_n);
            break;
        }
    }
    UpdateLanguageControls();
}

// Writes back the settings of every page, including pages that are disabled or have lost their
// node. Disabled controls count like enabled ones: marker sizes are saved even while the markers
// are off.
void TdlgOptions::SaveToOptions()
{
    if (m_pOptions == nullptr) {
        return;
    }
    TQDTOptions& r_options = *m_pOptions;
    // Two versions of the same flag, one for the options stored in a byte and one for those stored
    // in 32 bits.
    auto l_flag = [](const QAbstractButton* a_pButton) -> uint8_t { return Checked(a_pButton) ? 1 : 0; };
    auto l_flag32 = [](const QAbstractButton* a_pButton) -> int32_t { return Checked(a_pButton) ? 1 : 0; };
    // Narrowing to 16 bits changes nothing here, as the largest limit among these spin boxes is
    // 180.
    auto l_position = [](const QSpinBox* a_pUpDown) -> int32_t { return static_cast<int16_t>(a_pUpDown->value()); };

    // General.
    r_options.ShowWelcome = l_flag(xbShowWelcome);
    r_options.VerifyOnSave = l_flag(xbVerifyOnSave);
    r_options.NameSpaceWarning = l_flag32(xbWarnReservedNameSpace);
    r_options.WarnCreatureSpells = l_flag32(xbWarnCreatureSpells);
    r_options.WarnInventory = l_flag32(xbWarnInventory);
    r_options.WarnColorDepth = l_flag32(xbWarnColorDepth);
    r_options.WarnCharacterSet = l_flag32(xbWarnCharacterSet);
    r_options.UseEnvironmentMapping = l_flag(xbUseEnvironmentMapping);
    r_options.ResourceInHak = l_flag32(xbWarnResourceInHak);
    r_options.StandardResourceWarning = l_flag32(xbWarnStandardResource);
    r_options.CreateBackupModules = l_flag(xbCreateBackupModules);
    r_options.MinimizeOnTest = l_flag(xbMinimizeOnTest);

    // Area.
    r_options.AreaBackgroundColor = PanelColor(pBackgroundColor);
    r_options.ShowSpawnpointMarkers = l_flag(xbAreaShowSpawnpointMarkers);
    r_options.SpawnpointMarkerHeight = l_position(eAreaSpawnpointMarkerHeight);
    r_options.SpawnpointMarkerWidth = l_position(eAreaSpawnpointMarkerWidth);
    r_options.ShowDoorOrientation = l_flag(xbAreaShowDoorOrientation);
    r_options.UseGameTexturePack = l_flag(xbUseGameTexturePack);
    // With no current entry the item data is invalid, and 0 is stored, the same value that loading
    // falls back to.
    r_options.TexturePack = cbTexturePack->currentData().isValid() ? cbTexturePack->currentData().toInt() : 0;
    r_options.UndoStackSize = l_position(eUndo);

    // Script editor.
    m_pColorFrame->CommitColors();
    // Reads CommittedColors, so CommitColors has to run first; otherwise the colours from loading
    // would be stored again.
    ScriptColorsToOptions(m_pColorFrame->CommittedColors, r_options);
    r_options.FontName = QStringToTav(eScriptFontName->text());
    // A size that is no number is stored as 10.
    r_options.FontSize = NumberOr(eScriptFontSize->text(), 10);
    r_options.Templates = QStringToTav(eScriptTemplateDir->text());
    // The grey state is tested first because isChecked is true for it as well, which would turn a
    // stored 2 into 1. Untouched, a grey box is saved as 2 again.
    r_options.AutoCompile = xbAutoCompile->checkState() == Qt::PartiallyChecked ? 2
                            : xbAutoCompile->isChecked()                        ? 1
                                                                                : 0;
    r_options.GenerateDebugInfo = l_flag(xbScriptGenerateDebugInfo);

    // Conversation editor.
    r_options.PlrDefaulDelay = l_position(ePlrDefaultDelay);
    r_options.NPCDefaulDelay = l_position(eNPCDefaultDelay);
    r_options.TextPopup = l_flag(chbTextPopup);
    r_options.ShowNames = l_flag(chbShowName);
    r_options.PlayerTextColor = PanelColor(pPlrTextColor);
    r_options.NPCTextColor = PanelColor(pNPCTextColor);
    r_options.BackgroundColor = PanelColor(pConvBackColor);
    // With neither button checked the stored mode stays as it was, which preserves a mode that
    // loading could not display. The drag pair below works the same way.
    if (rbSrcToDest->isChecked()) {
        r_options.ConvLinkPasteMode = 0;
    } else if (rbDestToSrc->isChecked()) {
        r_options.ConvLinkPasteMode = 1;
    }
    if (rbSrcToDest2->isChecked()) {
        r_options.ConvLinkLinkMode = 0;
    } else if (rbDestToSrc2->isChecked()) {
        r_options.ConvLinkLinkMode = 1;
    }
    r_options.AutoBackup = l_flag(xbAutoBackup);
    r_options.AutoBackupInterval = l_position(eAutoBackup);

    // Spell check.
    r_options.EnableSpellCheck = l_flag(xbEnableSpellCheck);
    if (rbSpellCheckClearTempLex->isChecked()) {
        r_options.ClearIgnoreChangeAllLists = 1;
        // Choosing to clear takes effect at once on OK, not just after the next check. With spell
        // checking off the lists are left alone.
        if (r_options.EnableSpellCheck != 0) {
            ClearTemporaryWordLists();
        }
    } else if (rbSpellCheckKeepTempLex->isChecked()) {
        r_options.ClearIgnoreChangeAllLists = 0;
    }
    r_options.AutoSpellCheckLoc = l_flag(xbAutoSpellCheckLocEdit);
    r_options.InteractiveCheckOnEnterLoc = l_flag(xbInteractiveCheckOnEnterLocEdit);
    r_options.InteractiveCheckOnExitLoc = l_flag(xbInteractiveCheckOnExitLocEdit);
    r_options.CheckSpellingLoc = l_flag(xbCheckSpellingLocEdit);
    r_options.CheckGrammarLoc = l_flag(xbCheckGrammarLocEdit);
    r_options.AutoSpellCheckConv = l_flag(xbAutoSpellCheckConvEdit);
    r_options.InteractiveCheckOnEnterConv = l_flag(xbInteractiveCheckOnEnterConvEdit);
    r_options.InteractiveCheckOnExitConv = l_flag(xbInteractiveCheckOnExitConvEdit);
    r_options.CheckSpellingConv = l_flag(xbCheckSpellingConvEdit);
    r_options.CheckGrammarConv = l_flag(xbCheckGrammarConvEdit);
    r_options.TextColorSpellingError = PanelColor(pTextColorSpellingError);
    r_options.TextColorGrammaticalError = PanelColor(pTextColorGrammaticalError);
    r_options.TextColorSpellingAndGrammaticalError = PanelColor(pTextColorSpellingAndGrammaticalError);
    // Placed after the spelling settings have been stored, so the call comes with the new values
    // in place. It is skipped when the master switch is off.
    if (r_options.EnableSpellCheck != 0) {
        SpellCheckInitialize(CTavString(), 1, false, 0);
    }

    // Sound.
    r_options.EnableAreaSounds = l_flag(xbSoundsInArea);
    r_options.EnableAreaAmbientSound = l_flag(xbAreaAmbientSound);
    r_options.EnableAreaMusic = l_flag(xbAreaMusic);
    r_options.AmbientMusicVolume = tbVolumeMusic->value();
    // Hundredths back to a factor: 115 becomes about 1.15, and the rounding in LoadFromOptions
    // turns that into 115 again, so repeated saving does not let the slider creep.
    r_options.Bias2D3D = static_cast<float>(tb2D3DBias->value()) * 0.01f;
    r_options.ShowListenerPosition = l_flag(xbShowListener);

    // Language: without a selected entry the stored language stays.
    r_options.UseDefault = l_flag(rbLanguageDefault);
    // A row can be current without being selected, so both are tested before its id is taken.
    if (QListWidgetItem* l_pItem = lbLanguages->currentItem(); l_pItem != nullptr && l_pItem->isSelected()) {
        r_options.LanguageID = l_pItem->data(Qt::UserRole).toInt();
    }
}

// Saving comes before accept, so the options are already up to date when the modal call returns to
// its caller. Cancel goes straight to reject and skips the saving.
void TdlgOptions::bOKClick()
{
    SaveToOptions();
    accept();
}

// Lets the user pick a colour for one panel and, if a label is given, recolours that too. The
// chosen colour stays in the controls until OK; the custom colours go into the options as soon as
// the colour dialog is confirmed.
void TdlgOptions::ColorClick(QPushButton* a_pPanel, QLabel* a_pLabel)
{
    if (m_pOptions != nullptr) {
        // QColorDialog keeps its custom colours per program, not per dialog, so they are loaded
        // from the options before the dialog is created.
        ReadCustomColors(m_pOptions->CustomColors);
    }
    QColorDialog l_dialog(ToQColor(PanelColor(a_pPanel)), this);
    l_dialog.setOption(QColorDialog::DontUseNativeDialog);
    // A ColorDialogRunner that is set replaces the modal loop; it receives the prepared dialog and
    // answers whether the colour counts.
    const bool l_bConfirmed = ColorDialogRunner ? ColorDialogRunner(l_dialog) : qdv::forms::RunModal(&l_dialog) == QDialog::Accepted;
    if (!l_bConfirmed) {
        return;
    }
    // currentColor rather than selectedColor: the latter is filled when the dialog is accepted,
    // and a runner may confirm without accepting it.
    const int32_t l_nColor = FromQColor(l_dialog.currentColor());
    SetPanelColor(a_pPanel, l_nColor);
    if (a_pLabel != nullptr) {
        SetLabelColor(a_pLabel, l_nColor);
    }
    if (m_pOptions != nullptr) {
        m_pOptions->CustomColors = WrittenCustomColors();
    }
}

void TdlgOptions::bScriptFontClick()
{
    QString l_sName = eScriptFontName->text();
    // An unreadable size starts the font choice at 10, the same value saving would use.
    int32_t l_nSize = NumberOr(eScriptFontSize->text(), 10);
    bool l_bConfirmed = false;
    // The runner gets the name and size to work on; its changes are taken over below if it
    // confirms, just like those of Qt's font dialog.
    if (FontDialogRunner) {
        l_bConfirmed = FontDialogRunner(l_sName, l_nSize);
    } else {
        QFont l_font(l_sName, l_nSize);
        const QFont l_chosen = QFontDialog::getFont(&l_bConfirmed, l_font, this);
        if (l_bConfirmed) {
            l_sName = l_chosen.family();
            l_nSize = l_chosen.pointSize();
        }
    }
    if (l_bConfirmed) {
        eScriptFontName->setText(l_sName);
        eScriptFontSize->setText(QString::number(l_nSize));
    }
    // Runs after a cancelled choice too. Typing in the two edits does not update the sample by
    // itself, so this brings it in line with what they hold.
    m_pColorFrame->SetSampleFont(QStringToTav(eScriptFontName->text()), NumberOr(eScriptFontSize->text(), 8));
}

namespace dlgoptions_cpp {

// A given function takes the place of the modal loop and its result is treated as the dialog's
// result; an empty one means the dialog is run modally.
int Run(TdlgOptions& r_dialog, const std::function<int(TdlgOptions&)>& a_run)
{
    return a_run ? a_run(r_dialog) : qdv::forms::RunModal(&r_dialog);
}

}  // namespace dlgoptions_cpp

// Returns whether the dialog ended with Accepted. The saving itself happens in bOKClick, so a
// function passed as a_run has to go through that handler for changes to reach the options;
// returning Accepted alone stores nothing.
bool ShowOptionsDialog(QWidget* a_pOwner, TQDTOptions* a_pOptions, const std::function<int(TdlgOptions&)>& a_run)
{
    TdlgOptions l_dialog(a_pOwner);
    l_dialog.LoadFromOptions(a_pOptions);
    return Run(l_dialog, a_run) == QDialog::Accepted;
}

// The same dialog locked to the script editor page. The other pages are loaded too, because OK
// saves the settings of the whole dialog: without loading them, it would overwrite the rest with
// the controls' initial values.
bool ShowScriptEditorOptions(QWidget* a_pOwner, TQDTOptions* a_pOptions, const std::function<int(TdlgOptions&)>& a_run)
{
    TdlgOptions l_dialog(a_pOwner);
    l_dialog.LoadFromOptions(a_pOptions);
    l_dialog.RestrictToPage(TdlgOptions::kScriptEditor, true);
    return Run(l_dialog, a_run) == QDialog::Accepted;
}

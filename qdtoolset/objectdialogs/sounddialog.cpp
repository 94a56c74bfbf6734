/*
 * Edits a sound: an instance placed in an area, an existing blueprint or a copy of it, or a new
 * blueprint. LoadFromSound fills the controls, handlers keep them consistent while the user works,
 * and SaveToSound reads them back. An instance is then written directly, while a blueprint goes on
 * through SaveBlueprint to a file. Number fields pair an edit with an up-down or slider, and the
 * text of the edit is what gets saved. Which controls are usable depends on play style, position
 * and the number of sounds together, so several handlers share the same rule methods.
 */
#include "qdtoolset/sounddialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/help.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/monowaves.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/twoda.h"
#include "tavbase/tavresman.h"

namespace sounddialog_cpp {

constexpr int kSoundPalette = 14;
constexpr uint16_t kWaveResType = 4;
constexpr int32_t kStrRefCaption = 63838;
constexpr int32_t kStrRefEmptyList = 67143;
constexpr int32_t kStrRefNoCategory = 67083;
constexpr int32_t kStrRefInvalidResRef = 67085;
constexpr int32_t kStrRefResRefTaken = 57960;
constexpr int32_t kStrRefResRefTakenCaption = 57961;
constexpr float kSmallestRadius = 0.2f;
constexpr float kLargestRadius = 320.0f;
// A typed random range may reach 640 metres, while its up-down stops at 3200 tenths, or 320. The
// edit keeps the typed value and the up-down stays at its limit.
constexpr float kLargestTypedRange = 640.0f;
constexpr float kLongestInterval = 60.0f;

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},        {7300, -1, -1},  {5197, 7205, 7206}, {67, 7207, 7208}, {7119, -1, -1},  {7210, -1, -1},
    {7304, -1, 7113},    {154, -1, -1},   {7123, -1, -1},     {7637, -1, -1},   {7094, -1, -1},  {7629, -1, -1},
    {7636, -1, -1},      {66934, -1, -1}, {7628, -1, -1},     {7654, -1, -1},   {7655, -1, -1},  {7656, -1, -1},
    {7620, -1, -1},      {7621, -1, -1},  {7623, -1, -1},     {7622, -1, -1},   {63392, -1, -1}, {7624, -1, -1},
    {7625, -1, -1},      {63393, -1, -1}, {7626, -1, -1},     {7627, -1, -1},   {7634, -1, -1},  {7120, -1, -1},
    {7128, 7129, 7129},  {7188, -1, 7201}, {7225, -1, -1},    {7630, -1, -1},   {7653, -1, -1},  {7651, -1, -1},
    {7652, -1, -1},      {63394, -1, -1}, {63395, -1, -1},    {63396, -1, -1},  {63397, -1, -1}, {7607, -1, -1},
    {63399, -1, -1},     {63398, -1, -1}, {63400, -1, -1},    {63401, -1, -1},  {63402, -1, -1}, {7617, -1, -1},
    {7618, -1, -1},      {7619, -1, -1},  {58330, -1, -1},    {7635, -1, -1},   {7922, 83315, 83314},
    {7094, -1, -1},      {-1, -1, 7122},  {-1, 7124, 7134},   {7304, 7118, 7117},
};

// The tag picks the row of kCaptions, so inserting a row in the middle of the table would shift
// the texts of the controls after it. Controls tagged 0 share the empty first row.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

QString Fixed(float a_fValue, int a_nDecimals)
{
    char l_sText[64];
    std::snprintf(l_sText, sizeof(l_sText), "%.*f", a_nDecimals, static_cast<double>(a_fValue));
    return QString::fromLatin1(l_sText);
}

// Reads with the C locale, so the decimal mark is a point whatever the user's settings. Blank,
// unreadable, infinite and NaN text give a_fDefault; callers pass the last good value where a slip
// must not turn into 0.
float Parse(const QLineEdit* a_pEdit, float a_fDefault)
{
    const QString l_sText = a_pEdit->text().trimmed();
    if (l_sText.isEmpty()) {
        return a_fDefault;
    }
    bool l_bNumber = false;
    const float l_fValue = QLocale::c().toFloat(l_sText, &l_bNumber);
    return l_bNumber && std::isfinite(l_fValue) ? l_fValue : a_fDefault;
}

int32_t RoundPosition(float a_fValue)
{
    return RoundHalfUp(a_fValue);
}

// Moves the up-down without running its valueChanged handler, which would rewrite the edit from
// the position. A typed variation of -5.00 shows the need: the up-down is clamped to 0, and with
// signals on the text could become 0.00.
void SetPosition(QSpinBox* a_pUpDown, int32_t a_nPosition)
{
    const QSignalBlocker l_block(a_pUpDown);
    a_pUpDown->setValue(std::clamp(a_nPosition, a_pUpDown->minimum(), a_pUpDown->maximum()));
}

}  // namespace sounddialog_cpp

// The clamping rule of a plain number edit: its bounds, decimals and the up-down or track bar it
// moves (position = value x scale).
struct TdlgSoundEdit::FloatField {
    QLineEdit* m_pEdit;
    // Null where the field has no such control: the pitch field has a track bar and no up-down,
    // the others the reverse.
    QSpinBox* m_pUpDown;
    QSlider* m_pTrack;
    float m_fScale;
    int m_nDecimals;
    float m_fMinimum;
    float m_fMaximum;
};

// The arguments choose the mode. A non-null a_pInstance is edited in place and must still exist
// when OK is pressed. A valid a_cResRef opens that blueprint or, with a_bCopy, starts a new one
// from it. Otherwise a blueprint with default values is made.
TdlgSoundEdit::TdlgSoundEdit(QWidget* a_pOwner, bool a_bCopy, TQDSoundInstance* a_pInstance, const CResRef& a_cResRef)
    : QDialog(a_pOwner), m_pInstance(a_pInstance), m_bCopy(a_bCopy), m_cResRef(a_cResRef),
      m_pNameEditor(std::make_unique<TQDTLocEdit>()), m_pVarTable(std::make_unique<TQDScriptVariableTable>())
{
    using namespace sounddialog_cpp;
    BuildControls();
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    pcMain->setCurrentWidget(tsBasic);
    // A QSpinBox starts with the range 0 to 99, so the real ranges must be set before
    // LoadFromSound places values: an interval of 2.50 seconds is position 250.
    SetUpRanges();
    m_pNameEditor->AttachEdit(eLocName);
    m_pNameEditor->AttachButton(bLocName);
    // SetPaletteCategory asks the chooser for the category's name, so the chooser has to exist and
    // have its palette loaded first. 255 means that no category is chosen, which bOKClick refuses
    // for a blueprint.
    m_pPaletteChooser = std::make_unique<TdlgPaletteChooser>(this);
    m_pPaletteChooser->LoadPalette(kSoundPalette);
    SetPaletteCategory(255);
    bUpdateInstancesInArea->hide();

    if (m_pInstance != nullptr) {
        bOK->setEnabled(true);
        lPaletteCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
        LoadFromSound(*m_pInstance);
        return;
    }
    m_pReference = std::make_unique<TQDSoundTemplate>();
    m_pWorking = std::make_unique<TQDSoundTemplate>();
    if (m_cResRef.IsValid()) {
        const CTavString l_sName = m_cResRef.GetResRefStr();
        m_pReference->Load(l_sName, kResType);
        m_pWorking->Load(l_sName, kResType);
        SetPaletteCategory(static_cast<uint8_t>(m_pWorking->m_nPaletteID));
        LoadFromSound(*m_pReference);
        if (m_bCopy) {
            // A copy needs a name of its own, and the reserved prefix is taken off before a free
            // one is sought. If none is found the original name stays in the field, and bOKClick
            // refuses it for as long as that resource exists.
            CResRef l_cNew;
            if (g_pTavResMan != nullptr &&
                g_pTavResMan->GetNewResRef(CResRef(StripReservedPrefix(l_sName).CStr()), kResType, l_cNew) != 0) {
                m_cResRef = l_cNew;
                m_pWorking->TemplateResRef = l_cNew;
            }
            eTemplateResRef->setText(TavToQString(m_cResRef.GetResRefStr()));
            eTemplateResRef->setReadOnly(false);
        } else {
            // Updating the placed instances is offered just for a blueprint opened as itself, not
            // for a copy, a new sound or an instance.
            bUpdateInstancesInArea->show();
        }
        return;
    }
    m_pReference->SetDefaults();
    m_pWorking->SetDefaults();
    LoadFromSound(*m_pWorking);
    CResRef l_cNew;
    if (g_pTavResMan != nullptr && g_pTavResMan->GetNewResRef(CResRef("SOUND"), kResType, l_cNew) != 0) {
        m_cResRef = l_cNew;
    }
    // LoadFromSound has filled the template and name fields from the defaults, so the free name
    // has to be put in after it. The resource name also serves as the first display name.
    m_pWorking->TemplateResRef = m_cResRef;
    eTemplateResRef->setText(TavToQString(m_cResRef.GetResRefStr()));
    eTemplateResRef->setReadOnly(false);
    m_pNameEditor->SetText(m_cResRef.GetResRefStr());
}

// The preview source stops as it is deleted.
TdlgSoundEdit::~TdlgSoundEdit() = default;

void TdlgSoundEdit::BuildControls()
{
    using namespace sounddialog_cpp;
    setObjectName(QStringLiteral("dlgSoundEdit"));
    setWindowTitle(QStringLiteral("Sound Properties"));
    setModal(true);
    qdv::forms::SetTag(this, 1);
    auto* l_pLayout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    l_pLayout->addWidget(pcMain, 1);
    tsBasic = Tagged(new QWidget(), 4, "tsBasic");
    tsPositioning = Tagged(new QWidget(), 18, "tsPositioning");
    tsAdvanced = Tagged(new QWidget(), 29, "tsAdvanced");
    tsComments = Tagged(new QWidget(), 53, "tsComments");
    pcMain->addTab(tsBasic, QStringLiteral("Basic"));
    pcMain->addTab(tsPositioning, QStringLiteral("Positioning"));
    pcMain->addTab(tsAdvanced, QStringLiteral("Advanced"));
    pcMain->addTab(tsComments, QStringLiteral("Comments"));

    // Basic.
    auto* l_pBasic = new QGridLayout(tsBasic);
    lPaletteCategory = Tagged(new QLabel(QStringLiteral("Category"), tsBasic), 5, "lPaletteCategory");
    ePaletteCategory = Tagged(new QLineEdit(tsBasic), 0, "ePaletteCategory");
    ePaletteCategory->setReadOnly(true);
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 6, "bPaletteCategory");
    auto* l_pLocName = Tagged(new QLabel(QStringLiteral("Name"), tsBasic), 7, "lLocName");
    eLocName = Tagged(new QLineEdit(tsBasic), 54, "eLocName");
    bLocName = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 56, "bLocName");
    auto* l_pTag = Tagged(new QLabel(QStringLiteral("Tag"), tsBasic), 8, "lTag");
    eTag = Tagged(new QLineEdit(tsBasic), 55, "eTag");
    eTag->setMaxLength(32);
    auto* l_pGain = Tagged(new QLabel(QStringLiteral("Volume"), tsBasic), 9, "lGain");
    tbVolume = Tagged(new QSlider(Qt::Horizontal, tsBasic), 0, "tbVolume");
    tbVolume->setRange(0, 127);
    auto* l_pComments = Tagged(new QLabel(QStringLiteral("Comments"), tsBasic), 10, "lComments");
    mComments = Tagged(new QPlainTextEdit(tsBasic), 0, "mComments");
    auto* l_pSoundList = Tagged(new QLabel(QStringLiteral("List of Sounds to Play"), tsBasic), 11, "lSoundList");
    lbSounds = Tagged(new QListWidget(tsBasic), 0, "lbSounds");
    lbSounds->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbSounds->installEventFilter(this);
    bPlay = Tagged(new QPushButton(QStringLiteral("Play"), tsBasic), 12, "bPlay");
    bStop = Tagged(new QPushButton(QStringLiteral("Stop"), tsBasic), 13, "bStop");
    bAdd = Tagged(new QPushButton(QStringLiteral("Add Sounds..."), tsBasic), 14, "bAdd");
    bRemoveSound = Tagged(new QPushButton(QStringLiteral("Remove"), tsBasic), 15, "bRemoveSound");
    bMoveUp = Tagged(new QPushButton(QStringLiteral("Move Up"), tsBasic), 16, "bMoveUp");
    bMoveDown = Tagged(new QPushButton(QStringLiteral("Move Down"), tsBasic), 17, "bMoveDown");
    l_pBasic->addWidget(lPaletteCategory, 0, 0);
    l_pBasic->addWidget(ePaletteCategory, 0, 1);
    l_pBasic->addWidget(bPaletteCategory, 0, 2);
    l_pBasic->addWidget(l_pLocName, 1, 0);
    l_pBasic->addWidget(eLocName, 1, 1);
    l_pBasic->addWidget(bLocName, 1, 2);
    l_pBasic->addWidget(l_pTag, 2, 0);
    l_pBasic->addWidget(eTag, 2, 1, 1, 2);
    l_pBasic->addWidget(l_pGain, 3, 0);
    l_pBasic->addWidget(tbVolume, 3, 1, 1, 2);
    l_pBasic->addWidget(l_pComments, 4, 0);
    l_pBasic->addWidget(mComments, 4, 1, 1, 2);
    l_pBasic->addWidget(l_pSoundList, 0, 3, 1, 2);
    l_pBasic->addWidget(lbSounds, 1, 3, 4, 2);
    l_pBasic->addWidget(bPlay, 5, 3);
    l_pBasic->addWidget(bStop, 5, 4);
    l_pBasic->addWidget(bAdd, 6, 3);
    l_pBasic->addWidget(bRemoveSound, 6, 4);
    l_pBasic->addWidget(bMoveUp, 7, 3);
    l_pBasic->addWidget(bMoveDown, 7, 4);

    // Positioning.
    auto* l_pPositioning = new QVBoxLayout(tsPositioning);
    // Radio buttons exclude each other within one parent widget. These three form a group on the
    // page, while times, play style and play order each sit in a group box of their own; moving a
    // button to another parent would join or split the groups.
    rbOmnipresent = Tagged(new QRadioButton(QStringLiteral("Plays everywhere in area"), tsPositioning), 19, "rbOmnipresent");
    rbPositional = Tagged(new QRadioButton(QStringLiteral("Plays from specific position"), tsPositioning), 20, "rbPositional");
    rbPositionalRandom = Tagged(
        new QRadioButton(QStringLiteral("Plays from a random position each time it is played"), tsPositioning), 21,
        "rbPositionalRandom");
    l_pPositioning->addWidget(rbOmnipresent);
    l_pPositioning->addWidget(rbPositional);
    l_pPositioning->addWidget(rbPositionalRandom);
    // A null up-down leaves the third column empty, as for the inner radius and the height.
    const auto l_numberRow = [](QGridLayout* a_pGrid, int a_nRow, QLabel* a_pLabel, QLineEdit* a_pEdit,
                                QSpinBox* a_pUpDown) {
        a_pGrid->addWidget(a_pLabel, a_nRow, 0);
        a_pGrid->addWidget(a_pEdit, a_nRow, 1);
        if (a_pUpDown != nullptr) {
            a_pGrid->addWidget(a_pUpDown, a_nRow, 2);
        }
    };
    gbRadii = Tagged(new QGroupBox(QStringLiteral("Volume Distances"), tsPositioning), 22, "gbRadii");
    auto* l_pRadii = new QGridLayout(gbRadii);
    eDistanceMax = Tagged(new QLineEdit(gbRadii), 0, "eDistanceMax");
    eDistanceMax->setMaxLength(6);
    udDistanceMax = Tagged(new QSpinBox(gbRadii), 0, "udDistanceMax");
    eDistanceMin = Tagged(new QLineEdit(gbRadii), 0, "eDistanceMin");
    // The inner radius is derived and not typed: SetOuterRadius fills this edit from a tenth of
    // the outer one.
    eDistanceMin->setReadOnly(true);
    l_numberRow(l_pRadii, 0,
                Tagged(new QLabel(QStringLiteral("Outer Radius / Cutoff Distance (m)"), gbRadii), 23, "lDistanceMax"),
                eDistanceMax, udDistanceMax);
    l_numberRow(l_pRadii, 1,
                Tagged(new QLabel(QStringLiteral("Inner Radius / Max Volume Distance (m)"), gbRadii), 24, "lDistanceMin"),
                eDistanceMin, nullptr);
    gbRandomRange = Tagged(new QGroupBox(QStringLiteral("Random Range"), tsPositioning), 25, "gbRandomRange");
    auto* l_pRange = new QGridLayout(gbRandomRange);
    eRandomRangeX = Tagged(new QLineEdit(gbRandomRange), 0, "eRandomRangeX");
    udRandomRangeX = Tagged(new QSpinBox(gbRandomRange), 0, "udRandomRangeX");
    eRandomRangeY = Tagged(new QLineEdit(gbRandomRange), 0, "eRandomRangeY");
    udRandomRangeY = Tagged(new QSpinBox(gbRandomRange), 0, "udRandomRangeY");
    for (QLineEdit* l_pEdit : {eRandomRangeX, eRandomRangeY}) {
        l_pEdit->setMaxLength(6);
    }
    l_numberRow(l_pRange, 0,
                Tagged(new QLabel(QStringLiteral("West-East Random Range (m)"), gbRandomRange), 26, "lRandomRangeX"),
                eRandomRangeX, udRandomRangeX);
    l_numberRow(l_pRange, 1,
                Tagged(new QLabel(QStringLiteral("North-South Random Range (m)"), gbRandomRange), 27, "lRandomRangeY"),
                eRandomRangeY, udRandomRangeY);
    gbHeight = Tagged(new QGroupBox(QStringLiteral("Height"), tsPositioning), 28, "gbHeight");
    auto* l_pHeight = new QGridLayout(gbHeight);
    eElevation = Tagged(new QLineEdit(gbHeight), 0, "eElevation");
    eElevation->setMaxLength(6);
    l_numberRow(l_pHeight, 0, Tagged(new QLabel(QStringLiteral("Height (m)"), gbHeight), 28, "lElevation"), eElevation,
                nullptr);
    l_pPositioning->addWidget(gbRadii);
    l_pPositioning->addWidget(gbRandomRange);
    l_pPositioning->addWidget(gbHeight);

    // Advanced.
    auto* l_pAdvanced = new QGridLayout(tsAdvanced);
    auto* l_pTemplate = Tagged(new QLabel(QStringLiteral("Template"), tsAdvanced), 30, "lTemplateResRef");
    eTemplateResRef = Tagged(new QLineEdit(tsAdvanced), 0, "eTemplateResRef");
    eTemplateResRef->setMaxLength(16);
    eTemplateResRef->setReadOnly(true);
    bUpdateInstancesInArea = Tagged(new QPushButton(QStringLiteral("Update instances in area"), tsAdvanced), 31,
                                    "bUpdateInstancesInArea");
    xbActive = Tagged(new QCheckBox(QStringLiteral("Active"), tsAdvanced), 32, "xbActive");
    auto* l_pTimes = Tagged(new QGroupBox(QStringLiteral("When to play"), tsAdvanced), 33, "gbTimes");
    auto* l_pTimesLayout = new QGridLayout(l_pTimes);
    rbTimeAlways = Tagged(new QRadioButton(QStringLiteral("Always"), l_pTimes), 34, "rbTimeAlways");
    rbTimeDay = Tagged(new QRadioButton(QStringLiteral("Day"), l_pTimes), 35, "rbTimeDay");
    rbTimeNight = Tagged(new QRadioButton(QStringLiteral("Night"), l_pTimes), 36, "rbTimeNight");
    rbTimeSpecific = Tagged(new QRadioButton(QStringLiteral("Specific Hours"), l_pTimes), 37, "rbTimeSpecific");
    l_pTimesLayout->addWidget(rbTimeAlways, 0, 0, 1, 4);
    l_pTimesLayout->addWidget(rbTimeDay, 0, 4, 1, 4);
    l_pTimesLayout->addWidget(rbTimeNight, 0, 8, 1, 4);
    l_pTimesLayout->addWidget(rbTimeSpecific, 1, 0, 1, 12);
    l_pTimesLayout->addWidget(Tagged(new QLabel(QStringLiteral("Morning"), l_pTimes), 38, "lAM"), 2, 0, 1, 12);
    l_pTimesLayout->addWidget(Tagged(new QLabel(QStringLiteral("Afternoon"), l_pTimes), 39, "lPM"), 4, 0, 1, 12);
    for (int i = 0; i < 24; ++i) {
        // Box i stands for hour i of the day, the same number as its bit in Hours. Midnight and
        // noon are labelled 12: i = 0 gives xb12AM in row 3, column 0, and i = 13 gives xb1PM in
        // row 5, column 1.
        const int l_nHour = i % 12 == 0 ? 12 : i % 12;
        const QByteArray l_sName = QStringLiteral("xb%1%2").arg(l_nHour).arg(i < 12 ? "AM" : "PM").toLatin1();
        xbHours[static_cast<size_t>(i)] =
            Tagged(new QCheckBox(QString::number(l_nHour), l_pTimes), 0, l_sName.constData());
        l_pTimesLayout->addWidget(xbHours[static_cast<size_t>(i)], i < 12 ? 3 : 5, i % 12);
    }
    auto* l_pPlayStyle = Tagged(new QGroupBox(QStringLiteral("Play Style"), tsAdvanced), 40, "gbPlayStyle");
    auto* l_pPlayStyleLayout = new QVBoxLayout(l_pPlayStyle);
    rbLooping = Tagged(new QRadioButton(QStringLiteral("Seamlessly looping"), l_pPlayStyle), 41, "rbLooping");
    rbContinuous = Tagged(new QRadioButton(QStringLiteral("Repeat"), l_pPlayStyle), 42, "rbContinuous");
    rbOnce = Tagged(new QRadioButton(QStringLiteral("Play Once"), l_pPlayStyle), 43, "rbOnce");
    for (QRadioButton* l_pRadio : {rbLooping, rbContinuous, rbOnce}) {
        l_pPlayStyleLayout->addWidget(l_pRadio);
    }
    gbPlayOrder = Tagged(new QGroupBox(QStringLiteral("Play Order"), tsAdvanced), 44, "gbPlayOrder");
    auto* l_pPlayOrderLayout = new QVBoxLayout(gbPlayOrder);
    rbSequential = Tagged(new QRadioButton(QStringLiteral("Sequential"), gbPlayOrder), 45, "rbSequential");
    rbRandom = Tagged(new QRadioButton(QStringLiteral("Random"), gbPlayOrder), 46, "rbRandom");
    l_pPlayOrderLayout->addWidget(rbSequential);
    l_pPlayOrderLayout->addWidget(rbRandom);
    auto* l_pInterval = Tagged(new QGroupBox(QStringLiteral("Interval"), tsAdvanced), 47, "gbInterval");
    auto* l_pIntervalLayout = new QGridLayout(l_pInterval);
    eInterval = Tagged(new QLineEdit(l_pInterval), 0, "eInterval");
    udInterval = Tagged(new QSpinBox(l_pInterval), 0, "udInterval");
    eIntervalVariation = Tagged(new QLineEdit(l_pInterval), 0, "eIntervalVariation");
    udIntervalVariation = Tagged(new QSpinBox(l_pInterval), 0, "udIntervalVariation");
    for (QLineEdit* l_pEdit : {eInterval, eIntervalVariation}) {
        // Room for "-60.00".
        l_pEdit->setMaxLength(6);
    }
    l_numberRow(l_pIntervalLayout, 0,
                Tagged(new QLabel(QStringLiteral("Interval between playing sounds (seconds)"), l_pInterval), 48,
                       "lInterval"),
                eInterval, udInterval);
    l_numberRow(l_pIntervalLayout, 1,
                Tagged(new QLabel(QStringLiteral("Interval Variation (seconds)"), l_pInterval), 49, "lIntervalVariation"),
                eIntervalVariation, udIntervalVariation);
    ePitchVariation = Tagged(new QLineEdit(tsAdvanced), 0, "ePitchVariation");
    ePitchVariation->setMaxLength(5);
    tbPitchVariation = Tagged(new QSlider(Qt::Horizontal, tsAdvanced), 0, "tbPitchVariation");
    tbPitchVariation->setRange(0, 100);
    tbVolumeVariation = Tagged(new QSlider(Qt::Horizontal, tsAdvanced), 0, "tbVolumeVariation");
    tbVolumeVariation->setRange(0, 127);
    bVariables = Tagged(new QPushButton(QStringLiteral("Variables..."), tsAdvanced), 52, "bVariables");
    l_pAdvanced->addWidget(l_pTemplate, 0, 0);
    l_pAdvanced->addWidget(eTemplateResRef, 0, 1);
    l_pAdvanced->addWidget(bUpdateInstancesInArea, 0, 2);
    l_pAdvanced->addWidget(xbActive, 1, 0);
    l_pAdvanced->addWidget(bVariables, 1, 2);
    l_pAdvanced->addWidget(l_pTimes, 2, 0, 1, 3);
    l_pAdvanced->addWidget(l_pPlayStyle, 3, 0);
    l_pAdvanced->addWidget(gbPlayOrder, 3, 1);
    l_pAdvanced->addWidget(l_pInterval, 4, 0, 1, 3);
    l_pAdvanced->addWidget(Tagged(new QLabel(QStringLiteral("Pitch Variation (octaves)"), tsAdvanced), 50,
                                  "lPitchVariation"),
                           5, 0);
    l_pAdvanced->addWidget(ePitchVariation, 5, 1);
    l_pAdvanced->addWidget(tbPitchVariation, 5, 2);
    l_pAdvanced->addWidget(Tagged(new QLabel(QStringLiteral("Volume Variation"), tsAdvanced), 51, "lVolumeVariation"),
                           6, 0);
    l_pAdvanced->addWidget(tbVolumeVariation, 6, 1, 1, 2);

    auto* l_pButtons = new QHBoxLayout();
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 2, "bOK");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 3, "bCancel");
    bOK->setDefault(true);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);

    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    connect(bAdd, &QPushButton::clicked, this, [this] { bAddClick(); });
    connect(bRemoveSound, &QPushButton::clicked, this, [this] { bRemoveSoundClick(); });
    connect(bMoveUp, &QPushButton::clicked, this, [this] { bMoveUpClick(); });
    connect(bMoveDown, &QPushButton::clicked, this, [this] { bMoveDownClick(); });
    connect(bPlay, &QPushButton::clicked, this, [this] { bPlayClick(); });
    connect(bStop, &QPushButton::clicked, this, [this] { bStopClick(); });
    connect(bPaletteCategory, &QPushButton::clicked, this, [this] { bPaletteCategoryClick(); });
    connect(bVariables, &QPushButton::clicked, this, [this] { bVariablesClick(); });
    connect(bUpdateInstancesInArea, &QPushButton::clicked, this, [this] { bUpdateInstancesInAreaClick(); });
    // A click on the current entry changes no row, and a move by key is no click, so both signals
    // are needed to keep the buttons in step with the list.
    connect(lbSounds, &QListWidget::itemClicked, this, [this] { lbSoundsClick(); });
    connect(lbSounds, &QListWidget::currentRowChanged, this, [this] { lbSoundsClick(); });
    for (QRadioButton* l_pRadio : {rbLooping, rbContinuous, rbOnce}) {
        // toggled fires for the button that goes off as well as for the one that goes on; the test
        // lets the rule run once, for the new choice. It also fires when code checks a button, so
        // LoadFromSound sets these rules going too.
        connect(l_pRadio, &QRadioButton::toggled, this, [this](bool a_bOn) {
            if (a_bOn) {
                PlayStyleClick();
            }
        });
    }
    for (QRadioButton* l_pRadio : {rbOmnipresent, rbPositional, rbPositionalRandom}) {
        connect(l_pRadio, &QRadioButton::toggled, this, [this](bool a_bOn) {
            if (a_bOn) {
                PositioningClick();
            }
        });
    }
    for (QRadioButton* l_pRadio : {rbTimeAlways, rbTimeDay, rbTimeNight, rbTimeSpecific}) {
        connect(l_pRadio, &QRadioButton::toggled, this, [this](bool a_bOn) {
            if (a_bOn) {
                TimesClick();
            }
        });
    }
    connect(eTag, &QLineEdit::textEdited, this, [this] { ValidateTagEdit(eTag); });
    // textEdited reports the user's typing alone, so names set by code do not touch the OK button.
    // A blueprint needs a name of 1 to 16 characters; for an instance the name does not decide.
    connect(eTemplateResRef, &QLineEdit::textEdited, this, [this] {
        ValidateResRefEdit(eTemplateResRef);
        if (m_pInstance == nullptr) {
            const int l_nLength = static_cast<int>(eTemplateResRef->text().size());
            bOK->setEnabled(l_nLength >= 1 && l_nLength <= 16);
        }
    });
    // The slider counts hundredths of an octave, so position 25 shows 0.25. m_fPitchVariation
    // follows along because SaveToSound falls back on it when the text cannot be read.
    connect(tbPitchVariation, &QSlider::valueChanged, this, [this](int a_nPosition) {
        const QString l_sText = sounddialog_cpp::Fixed(static_cast<float>(a_nPosition) / 100.0f, 2);
        if (ePitchVariation->text() != l_sText) {
            ePitchVariation->setText(l_sText);
        }
        m_fPitchVariation = static_cast<float>(a_nPosition) / 100.0f;
    });
    // The position divided by the scale is the value shown: 250 / 100 gives 2.50 seconds and 200 /
    // 10 gives 20.0 metres. The outer radius has a further step, since the inner radius and the
    // limits of the height depend on it.
    const auto l_upDown = [this](QSpinBox* a_pUpDown, QLineEdit* a_pEdit, float a_fScale, int a_nDecimals) {
        connect(a_pUpDown, &QSpinBox::valueChanged, this, [this, a_pEdit, a_fScale, a_nDecimals](int a_nPosition) {
            const float l_fValue = static_cast<float>(a_nPosition) / a_fScale;
            a_pEdit->setText(sounddialog_cpp::Fixed(l_fValue, a_nDecimals));
            if (a_pEdit == eDistanceMax) {
                SetOuterRadius(l_fValue);
            }
        });
    };
    l_upDown(udInterval, eInterval, 100.0f, 2);
    l_upDown(udIntervalVariation, eIntervalVariation, 100.0f, 2);
    l_upDown(udDistanceMax, eDistanceMax, 10.0f, 1);
    l_upDown(udRandomRangeX, eRandomRangeX, 10.0f, 1);
    l_upDown(udRandomRangeY, eRandomRangeY, 10.0f, 1);
    for (QLineEdit* l_pEdit : {eInterval, eIntervalVariation, ePitchVariation, eDistanceMax, eRandomRangeX,
                               eRandomRangeY, eElevation}) {
        // The filter notes the value on entry and takes Return before the default OK button can
        // react. editingFinished covers leaving the field.
        l_pEdit->installEventFilter(this);
        connect(l_pEdit, &QLineEdit::editingFinished, this, [this, l_pEdit] { FieldExit(l_pEdit); });
    }
}

// The ranges use the scales given to l_upDown: 6000 is 60.00 seconds in steps of 0.10, and 3200 is
// 320.0 metres in steps of 1.0 for the radius and 0.1 for the random range. Signals are blocked
// because a minimum of 2 moves the radius up from 0, and its handler would then set an outer
// radius of 0.2.
void TdlgSoundEdit::SetUpRanges()
{
    const auto l_range = [](QSpinBox* a_pUpDown, int a_nMinimum, int a_nMaximum, int a_nStep) {
        const QSignalBlocker l_block(a_pUpDown);
        a_pUpDown->setRange(a_nMinimum, a_nMaximum);
        a_pUpDown->setSingleStep(a_nStep);
    };
    l_range(udInterval, 0, 6000, 10);
    l_range(udIntervalVariation, 0, 6000, 10);
    l_range(udDistanceMax, 2, 3200, 10);
    l_range(udRandomRangeX, 0, 3200, 1);
    l_range(udRandomRangeY, 0, 3200, 1);
}

bool TdlgSoundEdit::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == lbSounds && a_pEvent->type() == QEvent::KeyPress) {
        auto* l_pKey = static_cast<QKeyEvent*>(a_pEvent);
        const Qt::KeyboardModifiers l_modifiers = l_pKey->modifiers();
        bool l_bHandled = false;
        // Shift and Alt leave the key to the list. Ctrl matters just for the arrows: with it they
        // move the entry, without it they go on to the list. Delete and Return act with or without
        // Ctrl.
        if (!(l_modifiers & (Qt::ShiftModifier | Qt::AltModifier))) {
            const bool l_bControl = (l_modifiers & Qt::ControlModifier) != 0;
            if (l_bControl && l_pKey->key() == Qt::Key_Up) {
                bMoveUpClick();
                l_bHandled = true;
            } else if (l_bControl && l_pKey->key() == Qt::Key_Down) {
                bMoveDownClick();
                l_bHandled = true;
            } else if (l_pKey->key() == Qt::Key_Delete) {
                bRemoveSoundClick();
                l_bHandled = true;
            } else if (l_pKey->key() == Qt::Key_Return || l_pKey->key() == Qt::Key_Enter) {
                bPlayClick();
                l_bHandled = true;
            }
        }
        if (l_bHandled) {
            // Moving or removing entries can change the current one, so the buttons are refreshed.
            // Returning true then keeps the key from the list and the dialog, where a Return could
            // press the default OK button.
            lbSoundsClick();
            return true;
        }
        const bool l_bResult = QDialog::eventFilter(a_pWatched, a_pEvent);
        // The list has not acted on the key yet. If it then moves the current row,
        // currentRowChanged brings the buttons up to date.
        lbSoundsClick();
        return l_bResult;
    }
    if (auto* l_pEdit = qobject_cast<QLineEdit*>(a_pWatched)) {
        if (a_pEvent->type() == QEvent::FocusIn) {
            FieldEnter(l_pEdit);
        } else if (a_pEvent->type() == QEvent::KeyPress) {
            const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
            // Return commits the field and goes no further, so it does not also close the dialog.
            // The focus stays in the field, and the remembered value is still the one from entry.
            if ((l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) &&
                (l_pEdit == eDistanceMax || l_pEdit == eRandomRangeX || l_pEdit == eRandomRangeY ||
                 l_pEdit == eInterval || l_pEdit == eIntervalVariation || l_pEdit == ePitchVariation ||
                 l_pEdit == eElevation)) {
                FieldExit(l_pEdit);
                return true;
            }
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

// Keeps the value the field had on entry, to which FieldExit returns when the text cannot be read:
// if 2.50 is replaced by x, leaving the field brings 2.50 back. The outer radius and the height
// use members of their own for this.
void TdlgSoundEdit::FieldEnter(QLineEdit* a_pEdit)
{
    m_fRemembered = sounddialog_cpp::Parse(a_pEdit, 0.0f);
}

void TdlgSoundEdit::FieldExit(QLineEdit* a_pEdit)
{
    using namespace sounddialog_cpp;
    // The limits of the radius and the height move with the current radii, so these two are
    // handled apart from the fixed table below.
    if (a_pEdit == eDistanceMax) {
        OuterRadiusExit();
        return;
    }
    if (a_pEdit == eElevation) {
        ElevationExit();
        return;
    }
    const FloatField l_fields[] = {
        {eInterval, udInterval, nullptr, 100.0f, 2, 0.0f, kLongestInterval},
        {eIntervalVariation, udIntervalVariation, nullptr, 100.0f, 2, -kLongestInterval, kLongestInterval},
        {ePitchVariation, nullptr, tbPitchVariation, 100.0f, 2, 0.0f, 1.0f},
        {eRandomRangeX, udRandomRangeX, nullptr, 10.0f, 1, 0.0f, kLargestTypedRange},
        {eRandomRangeY, udRandomRangeY, nullptr, 10.0f, 1, 0.0f, kLargestTypedRange},
    };
    for (const FloatField& r_field : l_fields) {
        if (r_field.m_pEdit != a_pEdit) {
            continue;
        }
        // Clamping comes before formatting, so the text that SaveToSound later reads is within the
        // limits: 75 typed as an interval becomes 60.00 with the up-down at 6000.
        const float l_fValue = ClampFloat(Parse(a_pEdit, m_fRemembered), r_field.m_fMinimum, r_field.m_fMaximum);
        a_pEdit->setText(Fixed(l_fValue, r_field.m_nDecimals));
        const int32_t l_nPosition = RoundPosition(l_fValue * r_field.m_fScale);
        if (r_field.m_pUpDown != nullptr) {
            SetPosition(r_field.m_pUpDown, l_nPosition);
        }
        if (r_field.m_pTrack != nullptr) {
            // With signals on, the slider's handler would set the text and m_fPitchVariation from
            // its whole position; here they come from the typed value.
            const QSignalBlocker l_block(r_field.m_pTrack);
            r_field.m_pTrack->setValue(l_nPosition);
            m_fPitchVariation = l_fValue;
        }
        return;
    }
}

// The inner radius is kept at a tenth of the outer, unrounded, and that value is what SaveToSound
// passes on. Just the display is held at 0.2 or more: an outer radius of 1 keeps 0.1 and shows
// 0.2.
void TdlgSoundEdit::SetOuterRadius(float a_fRadius)
{
    m_fOuterRadius = a_fRadius;
    m_fInnerRadius = a_fRadius / 10.0f;
    eDistanceMin->setText(
        sounddialog_cpp::Fixed(std::max(m_fInnerRadius, sounddialog_cpp::kSmallestRadius), 1));
}

void TdlgSoundEdit::OuterRadiusExit()
{
    using namespace sounddialog_cpp;
    // The outer radius never falls below the inner one it had: typing 5 where 100 stood gives 10.
    const float l_fMinimum = std::max(kSmallestRadius, m_fInnerRadius);
    const float l_fValue = ClampFloat(Parse(eDistanceMax, m_fOuterRadius), l_fMinimum, kLargestRadius);
    eDistanceMax->setText(Fixed(l_fValue, 1));
    SetPosition(udDistanceMax, RoundPosition(l_fValue * 10.0f));
    // Comes last, as it replaces the inner radius that served as the lower limit above. In the
    // example the new outer radius of 10 sets the inner one to 1, so 5 typed a second time is
    // accepted.
    SetOuterRadius(l_fValue);
}

void TdlgSoundEdit::ElevationExit()
{
    using namespace sounddialog_cpp;
    // The height stays 0.2 metres short of the outer radius both up and down: a radius of 10
    // allows -9.8 to 9.8. Text that cannot be read brings back the last height.
    const float l_fLimit = m_fOuterRadius - kSmallestRadius;
    const float l_fValue = ClampFloat(Parse(eElevation, m_fElevation), -l_fLimit, l_fLimit);
    m_fElevation = l_fValue;
    eElevation->setText(Fixed(l_fValue, 1));
}

void TdlgSoundEdit::SetPaletteCategory(uint8_t a_nCategory)
{
    m_nPaletteCategory = a_nCategory;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nCategory)));
}

const CTavLocString& TdlgSoundEdit::LocalizedName() const
{
    return m_pNameEditor->LocString();
}

int TdlgSoundEdit::ShowModal()
{
    RecreateHelpWindow();
    // LoadFromSound enabled the list buttons by the number of sounds. This call goes by the
    // current entry instead, so Play, Remove and the move buttons stay off until there is one.
    lbSoundsClick();
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Fills the controls and the members behind them and leaves the sound unchanged. The radio buttons
// go first because their handlers enable and disable other controls; states that depend on the
// loaded sound are then set over what the handlers left.
void TdlgSoundEdit::LoadFromSound(const TQDSound& a_sound)
{
    using namespace sounddialog_cpp;
    // 1.
    lbSounds->clear();
    for (const CTavString& l_sName : a_sound.Sounds) {
        lbSounds->addItem(TavToQString(l_sName));
    }
    xbActive->setChecked(a_sound.Active != 0);
    // 2. to 5.: each radio that becomes checked runs its rule.
    const int l_nCount = static_cast<int>(a_sound.Sounds.size());
    // Both flags record the sound as loaded, for IntervalRuleAfterListChange. The first applies to
    // a list of at most one sound, the second to longer lists, where it is playing once in random
    // order that switches the interval off.
    m_bOnceSingle = a_sound.Continuous == 0;
    m_bOnceSeveral = a_sound.Continuous == 0 && a_sound.Random == 1;
    QRadioButton* l_pPosition = a_sound.Positional == 0      ? rbOmnipresent
                                : a_sound.RandomPosition == 1 ? rbPositionalRandom
                                                              : rbPositional;
    l_pPosition->setChecked(true);
    // setChecked signals nothing if the button was checked already, so the rule is also run
    // directly. A second run gives the same state.
    PositioningClick();
    // Looping wins when a sound has both flags set; with neither, the sound plays once.
    QRadioButton* l_pStyle = a_sound.Looping != 0 ? rbLooping : a_sound.Continuous != 0 ? rbContinuous : rbOnce;
    (a_sound.Random != 0 ? rbRandom : rbSequential)->setChecked(true);
    l_pStyle->setChecked(true);
    PlayStyleClick();
    // Values other than 0, 1 and 2 count as always, for which SaveToSound writes 3.
    QRadioButton* l_pTimes = a_sound.Times == 0   ? rbTimeSpecific
                             : a_sound.Times == 1 ? rbTimeDay
                             : a_sound.Times == 2 ? rbTimeNight
                                                  : rbTimeAlways;
    l_pTimes->setChecked(true);
    TimesClick();
    for (int i = 0; i < 24; ++i) {
        // Bit i of Hours is hour i, so 0x2001, with bits 0 and 13 set, checks 12 AM and 1 PM.
        xbHours[static_cast<size_t>(i)]->setChecked((a_sound.Hours >> i) & 1u);
        xbHours[static_cast<size_t>(i)]->setEnabled(a_sound.Times == 0);
    }
    CountRules();
    const bool l_bPositional = a_sound.Positional != 0;
    gbRadii->setEnabled(l_bPositional);
    gbHeight->setEnabled(l_bPositional);
    gbRandomRange->setEnabled(l_bPositional && a_sound.RandomPosition != 0);
    // 6.
    m_fElevation = a_sound.Elevation;
    // These members are what SaveToSound falls back on when a text cannot be read, so they have to
    // be set along with the controls. SetOuterRadius also fills the inner radius.
    m_fPitchVariation = a_sound.PitchVariation;
    SetOuterRadius(a_sound.MaxDistance);
    // 7.
    if (l_nCount > 1) {
        // With several sounds the interval is usable unless the sound plays once in random order.
        // With one sound or none, it is usable just when Continuous is 1. This overrides what
        // PlayStyleClick set above.
        SetIntervalControlsEnabled(!(a_sound.Continuous == 0 && a_sound.Random == 1));
        rbLooping->setEnabled(false);
    } else {
        SetIntervalControlsEnabled(a_sound.Continuous == 1);
        rbLooping->setEnabled(true);
    }
    // 8.
    tbVolume->setValue(a_sound.Volume);
    tbVolumeVariation->setValue(a_sound.VolumeVrtn);
    // The sound keeps milliseconds and the up-down hundredths of a second: 2500 gives position 250
    // and the text 2.50, and anything below 10 milliseconds is dropped. The text is read back from
    // the up-down, so 90000, clamped to position 6000, shows as 60.00.
    const int32_t l_nInterval = static_cast<int32_t>(a_sound.Interval / 10u);
    const int32_t l_nVariation = static_cast<int32_t>(a_sound.IntervalVrtn / 10u);
    SetPosition(udInterval, l_nInterval);
    eInterval->setText(Fixed(static_cast<float>(udInterval->value()) / 100.0f, 2));
    SetPosition(udIntervalVariation, l_nVariation);
    eIntervalVariation->setText(Fixed(static_cast<float>(udIntervalVariation->value()) / 100.0f, 2));
    ePitchVariation->setText(Fixed(a_sound.PitchVariation, 2));
    {
        // The slider's handler would otherwise replace the text and m_fPitchVariation with the
        // value of its whole position.
        const QSignalBlocker l_block(tbPitchVariation);
        tbPitchVariation->setValue(RoundPosition(100.0f * a_sound.PitchVariation));
    }
    // Unlike the interval, the radius and the random ranges show the sound's own value and not the
    // clamped position: 400 metres reads 400.0 beside an up-down at 3200, and is saved as 400.
    SetPosition(udDistanceMax, RoundPosition(10.0f * a_sound.MaxDistance));
    eDistanceMax->setText(Fixed(a_sound.MaxDistance, 1));
    SetPosition(udRandomRangeX, RoundPosition(10.0f * a_sound.RandomRangeX));
    eRandomRangeX->setText(Fixed(a_sound.RandomRangeX, 1));
    SetPosition(udRandomRangeY, RoundPosition(10.0f * a_sound.RandomRangeY));
    eRandomRangeY->setText(Fixed(a_sound.RandomRangeY, 1));
    eElevation->setText(Fixed(a_sound.Elevation, 1));
    // 9.
    eTag->setText(TavToQString(a_sound.Tag));
    m_pNameEditor->SetLocString(a_sound.LocalizedName);
    eTemplateResRef->setText(TavToQString(a_sound.TemplateResRef.GetResRefStr()));
    mComments->setPlainText(TavToQString(a_sound.Comment));
    // The dialog works on its own copy of the variables, so the sound's table does not change
    // until SaveToSound. A sound without a table clears the copy.
    if (a_sound.m_pVarTable != nullptr) {
        m_pVarTable->CopyFrom(*a_sound.m_pVarTable);
    } else {
        m_pVarTable->Clear();
    }
}

// Numbers come from the edit texts and not from the up-downs, so values beyond an up-down's range
// are kept. Apart from negative intervals, no limits are applied here; that is the work of
// FieldExit. The target may be the placed instance, the working blueprint or the temporary source
// for updating instances.
void TdlgSoundEdit::SaveToSound(TQDSound& r_sound)
{
    using namespace sounddialog_cpp;
    r_sound.Tag = QStringToTav(eTag->text());
    r_sound.LocalizedName = m_pNameEditor->LocString();
    r_sound.TemplateResRef = CResRef(QStringToTav(eTemplateResRef->text()).CStr());
    r_sound.Comment = QStringToTav(mComments->toPlainText());
    r_sound.Active = xbActive->isChecked() ? 1 : 0;
    r_sound.SetElevation(Parse(eElevation, m_fElevation));
    const auto l_milliseconds = [](const QLineEdit* a_pEdit) {
        // Turns seconds into milliseconds and cuts off the fraction, so 2.50 becomes 2500. The
        // test for zero has to come before the cast, because converting a negative float to an
        // unsigned type is undefined.
        const float l_fValue = 1000.0f * Parse(a_pEdit, 0.0f);
        // A negative variation has no meaning to the game: it reads the field unsigned.
        return l_fValue <= 0.0f ? 0u : static_cast<uint32_t>(std::trunc(l_fValue));
    };
    r_sound.Interval = l_milliseconds(eInterval);
    r_sound.IntervalVrtn = l_milliseconds(eIntervalVariation);
    // Looping and Continuous both at 0 stand for playing once, so rbOnce needs no field of its
    // own.
    r_sound.Looping = rbLooping->isChecked() ? 1 : 0;
    r_sound.Continuous = rbContinuous->isChecked() ? 1 : 0;
    r_sound.Random = rbRandom->isChecked() ? 1 : 0;
    r_sound.Positional = rbPositional->isChecked() || rbPositionalRandom->isChecked() ? 1 : 0;
    r_sound.RandomPosition = rbPositionalRandom->isChecked() ? 1 : 0;
    r_sound.MaxDistance = Parse(eDistanceMax, m_fOuterRadius);
    // Takes the member and not the text of eDistanceMin, which is held at 0.2 or more and rounded
    // to one decimal.
    r_sound.SetMinDistance(m_fInnerRadius);
    r_sound.PitchVariation = Parse(ePitchVariation, m_fPitchVariation);
    r_sound.Times = rbTimeDay->isChecked() ? 1 : rbTimeNight->isChecked() ? 2 : rbTimeAlways->isChecked() ? 3 : 0;
    // The hours are stored whatever the time setting, so boxes left checked while disabled are
    // kept for a later switch to specific hours.
    uint32_t l_nHours = 0;
    for (int i = 0; i < 24; ++i) {
        if (xbHours[static_cast<size_t>(i)]->isChecked()) {
            l_nHours |= 1u << i;
        }
    }
    r_sound.Hours = l_nHours;
    r_sound.RandomRangeX = Parse(eRandomRangeX, 0.0f);
    r_sound.RandomRangeY = Parse(eRandomRangeY, 0.0f);
    r_sound.SetVolume(static_cast<uint8_t>(tbVolume->value()));
    r_sound.VolumeVrtn = static_cast<uint8_t>(tbVolumeVariation->value());
    // Rebuilt from the list box, so the order and any repeated names are saved as shown.
    r_sound.Sounds.clear();
    for (int i = 0; i < lbSounds->count(); ++i) {
        r_sound.Sounds.push_back(QStringToTav(lbSounds->item(i)->text()));
    }
    r_sound.UpdatePriority();
    // A sound may come without a table, and CopyFrom needs one to fill.
    if (r_sound.m_pVarTable == nullptr) {
        r_sound.m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    }
    r_sound.m_pVarTable->CopyFrom(*m_pVarTable);
}

void TdlgSoundEdit::CountRules()
{
    const int l_nCount = lbSounds->count();
    rbRandom->setEnabled(l_nCount > 1);
    // isEnabled also answers false while gbPlayOrder is disabled, as it is for a looping sound.
    // Looping therefore moves the choice from random to sequential too, whatever the number of
    // sounds.
    if (!rbRandom->isEnabled() && rbRandom->isChecked()) {
        rbSequential->setChecked(true);
    }
    rbLooping->setEnabled(l_nCount <= 1);
    // These go by the count and not by a current entry, so the handlers still have to check for
    // one.
    for (QPushButton* l_pButton : {bPlay, bStop, bRemoveSound, bMoveUp, bMoveDown}) {
        l_pButton->setEnabled(l_nCount > 0);
    }
}

void TdlgSoundEdit::SetIntervalControlsEnabled(bool a_bEnabled)
{
    for (QWidget* l_pControl :
         std::initializer_list<QWidget*>{eInterval, udInterval, eIntervalVariation, udIntervalVariation}) {
        l_pControl->setEnabled(a_bEnabled);
    }
}

void TdlgSoundEdit::IntervalRuleAfterListChange()
{
    // A sound loaded with one wave that plays once in sequence starts with the interval off.
    // Adding a second wave picks the other flag and turns the interval on; removing it turns the
    // interval off again.
    const bool l_bOnce = lbSounds->count() < 2 ? m_bOnceSingle : m_bOnceSeveral;
    SetIntervalControlsEnabled(!l_bOnce);
}

void TdlgSoundEdit::PlayStyleClick()
{
    const bool l_bLooping = rbLooping->isChecked();
    if (l_bLooping) {
        // A random position is not available to a looping sound, so that choice gives way to
        // playing everywhere before its button is disabled below.
        if (rbPositionalRandom->isChecked()) {
            rbOmnipresent->setChecked(true);
            PositioningClick();
        }
        // A looping sound takes a single file, so adding is open just while the list is empty.
        bAdd->setEnabled(lbSounds->count() == 0);
    } else {
        bAdd->setEnabled(true);
    }
    for (QWidget* l_pControl :
         std::initializer_list<QWidget*>{rbPositionalRandom, gbPlayOrder, ePitchVariation, tbPitchVariation,
                                         tbVolumeVariation}) {
        l_pControl->setEnabled(!l_bLooping);
    }
    // The interval is usable for a repeating sound, and for one that plays once when there are at
    // least two sounds to space out.
    SetIntervalControlsEnabled(!l_bLooping && !(rbOnce->isChecked() && lbSounds->count() <= 1));
    // Has to follow the change to gbPlayOrder above, because CountRules looks at whether rbRandom
    // is enabled, and that depends on its group box.
    CountRules();
}

void TdlgSoundEdit::PositioningClick()
{
    const bool l_bEverywhere = rbOmnipresent->isChecked();
    gbRadii->setEnabled(!l_bEverywhere);
    gbHeight->setEnabled(!l_bEverywhere);
    // The random range needs the third choice; a fixed position uses just the radii and the
    // height.
    gbRandomRange->setEnabled(!l_bEverywhere && rbPositionalRandom->isChecked());
}

void TdlgSoundEdit::TimesClick()
{
    const bool l_bSpecific = rbTimeSpecific->isChecked();
    for (QCheckBox* l_pHour : xbHours) {
        l_pHour->setEnabled(l_bSpecific);
    }
}

void TdlgSoundEdit::lbSoundsClick()
{
    const bool l_bCurrent = lbSounds->currentItem() != nullptr;
    for (QPushButton* l_pButton : {bPlay, bRemoveSound, bMoveUp, bMoveDown}) {
        l_pButton->setEnabled(l_bCurrent);
    }
}

// Returns -1 for no filter: when no category is chosen, the table is missing, or its row for the
// category has no Filter entry. The table is loaded on each call and freed with l_pFilters.
int32_t TdlgSoundEdit::CategoryFilter() const
{
    if (m_nPaletteCategory == 255) {
        return -1;
    }
    std::unique_ptr<C2DA> l_pFilters = LoadToolset2DA(CTavString("soundcatfilters"));
    int32_t l_nFilter = -1;
    if (l_pFilters == nullptr || l_pFilters->GetINTEntry(m_nPaletteCategory, CTavString("Filter"), l_nFilter) == 0) {
        return -1;
    }
    return l_nFilter;
}

void TdlgSoundEdit::bAddClick()
{
    const bool l_bLooping = rbLooping->isChecked();
    TdlgResOpenSound l_picker(this);
    l_picker.rbAllResources->setChecked(true);
    // Mono files are asked for unless the sound plays everywhere. The position can still change
    // after the pick, which is why ValidateSounds deals with mono again later.
    l_picker.SetRequireMono(!rbOmnipresent->isChecked());
    l_picker.SetMultiSelect(!l_bLooping);
    const int32_t l_nFilter = CategoryFilter();
    // The -1 for no filter becomes 0 here and leaves the picker's starting choice alone. A table
    // value of 3 selects entry 4, or entry 14 for a looping sound.
    if (l_nFilter + 1 != 0) {
        // The picker ignores an entry past its list: a table row can name any number.
        l_picker.SetInitialFilterIndex(l_bLooping ? l_nFilter + 11 : l_nFilter + 1);
    }
    if (qdv::forms::CPrompter::Current().RunDialog(&l_picker) != QDialog::Accepted) {
        return;
    }
    QStringList l_names;
    l_picker.GetSelectedResources(l_names);
    lbSounds->addItems(l_names);
    CountRules();
    if (l_bLooping) {
        bAdd->setEnabled(false);
    }
    // Runs once the names are in the list, since it chooses its flag by the new count.
    IntervalRuleAfterListChange();
}

void TdlgSoundEdit::bRemoveSoundClick()
{
    const QList<QListWidgetItem*> l_selected = lbSounds->selectedItems();
    for (QListWidgetItem* l_pItem : l_selected) {
        // takeItem hands over ownership, so the item must be deleted here. The row is looked up
        // afresh for each item because earlier removals shift the rows below them.
        delete lbSounds->takeItem(lbSounds->row(l_pItem));
    }
    CountRules();
    if (rbLooping->isChecked()) {
        // Removing the one file of a looping sound opens the way to add another.
        bAdd->setEnabled(lbSounds->count() == 0);
    }
    IntervalRuleAfterListChange();
}

void TdlgSoundEdit::bMoveUpClick()
{
    const int l_nRow = lbSounds->currentRow();
    if (l_nRow <= 0) {
        return;
    }
    // Taking the item out makes another row current, so the row is set again at the end; repeated
    // moves then keep acting on the same entry. Just the current entry moves, even when several
    // are selected.
    QListWidgetItem* l_pItem = lbSounds->takeItem(l_nRow);
    lbSounds->insertItem(l_nRow - 1, l_pItem);
    lbSounds->setCurrentRow(l_nRow - 1);
}

void TdlgSoundEdit::bMoveDownClick()
{
    const int l_nRow = lbSounds->currentRow();
    // Covers an empty list and no current entry, where the row is -1, as well as the last entry,
    // which has nowhere to go.
    if (l_nRow < 0 || l_nRow >= lbSounds->count() - 1) {
        return;
    }
    QListWidgetItem* l_pItem = lbSounds->takeItem(l_nRow);
    lbSounds->insertItem(l_nRow + 1, l_pItem);
    lbSounds->setCurrentRow(l_nRow + 1);
}

// Plays the current entry. Without a sound system, a resource manager, an entry, a valid name or a
// wave resource of that name it does nothing and shows no message.
void TdlgSoundEdit::bPlayClick()
{
    QListWidgetItem* l_pItem = lbSounds->currentItem();
    if (g_pTavSound == nullptr || l_pItem == nullptr || g_pTavResMan == nullptr) {
        return;
    }
    const CTavString l_sName = QStringToTav(l_pItem->text());
    // Only a name that is a resource name reaches the resource manager.
    if (!IsValidResRef(l_sName) || l_sName.IsEmpty()) {
        return;
    }
    const CResRef l_cWave(l_sName.CStr());
    if (g_pTavResMan->Exists(l_cWave, sounddialog_cpp::kWaveResType, nullptr) == 0) {
        return;
    }
    // One source is made on first use and then reused, so a new preview stops the one before it.
    // It plays at 127 and not in 3D, whatever the volume and position controls say.
    if (m_pPreview == nullptr) {
        m_pPreview = std::make_unique<CTavSoundSource>(l_cWave);
        m_pPreview->SetPriorityGroup(0);
        m_pPreview->SetVolume(127);
        m_pPreview->Set3D(0);
    } else {
        m_pPreview->Stop();
        m_pPreview->SetResRef(l_cWave, 0);
    }
    m_pPreview->Play();
}

void TdlgSoundEdit::bStopClick()
{
    if (m_pPreview != nullptr) {
        m_pPreview->Stop();
    }
}

bool TdlgSoundEdit::ValidateSounds()
{
    using namespace sounddialog_cpp;
    if (!rbOmnipresent->isChecked()) {
        QStringList l_names;
        for (int i = 0; i < lbSounds->count(); ++i) {
            l_names << lbSounds->item(i)->text();
        }
        // The box is refilled from l_names after this call, so any change made to the names there
        // shows up in the dialog. The test for an empty list has to follow, since there may be
        // nothing left.
        if (!ConfirmMonoSounds(l_names, this)) {
            return false;
        }
        lbSounds->clear();
        lbSounds->addItems(l_names);
        CountRules();
    }
    if (lbSounds->count() == 0) {
        Refuse(kStrRefEmptyList, kStrRefCaption, static_cast<int>(qdv::forms::Icon::kError));
        return false;
    }
    return true;
}

void TdlgSoundEdit::Refuse(int32_t a_nText, int32_t a_nCaption, int a_nIcon)
{
    qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(a_nCaption)),
                                          static_cast<qdv::forms::Icon>(a_nIcon), qdv::forms::Buttons::kOk,
                                          qdv::forms::Answer::kOk);
}

void TdlgSoundEdit::bOKClick()
{
    using namespace sounddialog_cpp;
    setResult(0);
    if (!ValidateSounds()) {
        return;
    }
    // An instance needs no palette category, name check or file. It is written straight to the
    // placed object, whose model is then rebuilt.
    if (m_pInstance != nullptr) {
        SaveToSound(*m_pInstance);
        m_pInstance->RecreateModel();
        accept();
        return;
    }
    if (m_nPaletteCategory == 255) {
        Refuse(kStrRefNoCategory, kStrRefCaption, static_cast<int>(qdv::forms::Icon::kNone));
        return;
    }
    // The working blueprint is filled before the name is checked. A refusal leaves the dialog
    // open, and the next OK reads the controls again, so nothing stale is carried over.
    SaveToSound(*m_pWorking);
    m_pWorking->m_sDisplayName = m_pNameEditor->GetText();
    // For a copy, a name already in use is refused here, before SaveBlueprint touches a file.
    if (m_bCopy && g_pTavResMan != nullptr &&
        g_pTavResMan->Exists(CResRef(QStringToTav(eTemplateResRef->text()).CStr()), kResType, nullptr) != 0) {
        Refuse(kStrRefResRefTaken, kStrRefResRefTakenCaption, static_cast<int>(qdv::forms::Icon::kWarning));
        return;
    }
    if (SaveBlueprint(*m_pWorking)) {
        accept();
    }
}

// Settles the name first, then writes the file, refreshes the resource directory and checks the
// outcome. Each false return leaves the dialog open, since bOKClick accepts only on true.
bool TdlgSoundEdit::SaveBlueprint(TQDSoundTemplate& r_blueprint)
{
    using namespace sounddialog_cpp;
    // 1.
    CResRef l_cValid = MakeValidResRef(QStringToTav(eTemplateResRef->text()), 0, CTavString("sound"));
    // The typed name had to be altered to become valid, so the user is asked before it is used.
    // The altered name may belong to another resource; a free one based on it is then sought, and
    // the field shows the result.
    if (!(l_cValid.GetResRefStr() == QStringToTav(eTemplateResRef->text()))) {
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(kStrRefInvalidResRef)),
                                                    TavToQString(GetTlkString(kStrRefCaption)))) {
            return false;
        }
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0) {
            CResRef l_cFree;
            if (g_pTavResMan->GetNewResRef(l_cValid, kResType, l_cFree) != 0) {
                l_cValid = l_cFree;
            }
        }
        eTemplateResRef->setText(TavToQString(l_cValid.GetResRefStr()));
    }
    // Set before Save, so the blueprint is written with the name its file gets.
    r_blueprint.TemplateResRef = l_cValid;
    // 2.
    int32_t l_nNameIsFree = 1;
    if (!ConfirmReservedResRefPrefix(l_cValid, false, l_nNameIsFree)) {
        return false;
    }
    // 3.
    const CTavString l_sName = l_cValid.GetResRefStr();
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".UTS");
    r_blueprint.SetResType(kResType);
    r_blueprint.m_nPaletteID = m_nPaletteCategory;
    if (m_bCopy && g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0 &&
        !l_sPath.empty()) {
        QFile::remove(QString::fromStdString(l_sPath));
    }
    // 4.
    const bool l_bWritten = !l_sPath.empty() && r_blueprint.Save(CTavString(l_sPath.c_str())) != 0;
    // Runs whether or not the write worked, and before the outcome is judged, so the directory
    // reflects the files as they now are in both cases.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    // 5.
    if (!l_bWritten || !QFileInfo::exists(QString::fromStdString(l_sPath))) {
        // Reached when the path is empty, when Save fails, and when the file is not there although
        // Save reported success. m_cResRef is emptied, so no name remains for a blueprint that was
        // not written.
        ReportBlueprintSaveFailure(this, l_cValid, kResType, true);
        m_cResRef = CResRef();
        return false;
    }
    // Can differ from the name the dialog opened with, since the user or the steps above may have
    // changed it.
    m_cResRef = l_cValid;
    return true;
}

void TdlgSoundEdit::bCancelClick()
{
    reject();
}

void TdlgSoundEdit::bUpdateInstancesInAreaClick()
{
    if (!ValidateSounds()) {
        return;
    }
    // The source is filled from the controls, so the area receives edits that have not been saved
    // to the blueprint, and bCancelClick does not take them back. The updater gets a plain
    // pointer, so l_pSource has to live until UpdateArea returns.
    auto l_pSource = std::make_unique<TQDSoundInstance>();
    SaveToSound(*l_pSource);
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(l_pSource.get());
    l_updater.UpdateArea(m_pGitFile);
    m_bInstancesUpdated = true;
}

void TdlgSoundEdit::bPaletteCategoryClick()
{
    // The chooser is built once in the constructor and reused, so the previous selection is
    // cleared before it is shown. Without an accepted choice the category stays as it was.
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser.get()) == QDialog::Accepted) {
        SetPaletteCategory(m_pPaletteChooser->SelectedCategory);
    }
    m_pPaletteChooser->hide();
}

void TdlgSoundEdit::bVariablesClick()
{
    // Gets the dialog's own table and not the sound's; SaveToSound copies it over.
    TdlgVarTable l_dialog(this, m_pVarTable.get());
    l_dialog.ShowModal();
}

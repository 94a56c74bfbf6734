/*
 * Runs the settings dialog: it shows the game and hardware options given to it and writes the
 * choices back into the game options when OK is pressed. The constructor builds the controls, then
 * the mode list, then the texts; LoadSettings has to run after that to bring in the stored values.
 * From there the click handlers keep the controls consistent, and the dialog ends with a result
 * code that tells the caller what was asked for. The quality bar does not wait for OK: moving it
 * edits the game's list of video options at once.
 */
#include "qdsetup/options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <sys/stat.h>

#include "platform/localize.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/qdvoptions.h"
#include "qdsetup/setuptests.h"
#include "qdvlauncher/captions.h"
#include "qdvlauncher/system.h"
#include "tavbase/twoda.h"

namespace qdv::setup {

namespace options_cpp {

// Numbers of texts that TalkText looks up: the word shown for a value of -1, and the two messages
// that stop a mode test before it starts.
constexpr int32_t kUnknownValue = 10510;
constexpr int32_t kNoModeChosen = 58264;
constexpr int32_t kNoOpenGL = 10368;
// Limits in Hz for the rate that OK stores. The lower one also turns a rate of 0, which means that
// none was read, into 60.
constexpr int32_t kLowestRate = 60;
constexpr int32_t kHighestRate = 200;

// One stop of the quality bar: the column of the videoquality table with its presets, and the
// number of the text shown for it.
struct QualityLevel {
    const char* pColumn;
    int32_t nName;
};
// The index is the value of tbQuality and of VideoQualitySetting, so the order counts: 0 is FAST
// and 3 is BEST. The bar's range of 0 to 3 in BuildControls has to change together with this list.
constexpr QualityLevel kLevels[] = {{"FAST", 67586}, {"LOW", 67585}, {"GOOD", 67584}, {"BEST", 67583}};

QString OptionsText(int32_t a_nStrRef)
{
    return QString::fromStdString(TalkText(a_nStrRef));
}

// Hands the rows to LocalizeControls together with the caption rules of the configuration program
// and a callback that turns a text number into a string. a_nRows must be the true length of
// a_pRows, since the pointer carries no size.
void LocalizeOptions(QWidget* a_pForm, const qdv::forms::LocalizeRow* a_pRows, int a_nRows)
{
    qdv::forms::LocalizeTable l_table;
    l_table.pRows = a_pRows;
    l_table.nRows = a_nRows;
    l_table.rules = qdv::launcher::CaptionRules(qdv::launcher::CaptionProgram::kConfiguration);
    l_table.text = [](int32_t a_nStrRef) { return OptionsText(a_nStrRef); };
    qdv::forms::LocalizeControls(a_pForm, l_table);
}

// Returns the pointer with its own type, so that a control can be created, marked and stored in
// one expression. The tag is not free to choose: it ties the control to a row of the table in
// ApplyTexts.
template <typename T>
T* Named(T* a_pControl, const char* a_pName, int a_nTag)
{
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    qdv::forms::SetTag(a_pControl, a_nTag);
    return a_pControl;
}

// The small spacing of a fixed-size dialog's groups.
void Compact(QLayout* a_pLayout)
{
    // The dialog has a fixed height of 305 pixels, so the groups cannot grow to fit wider margins.
    a_pLayout->setContentsMargins(6, 2, 6, 4);
    a_pLayout->setSpacing(2);
}

// A file of the folder, found whatever the letter case of its name.
bool PackExists(const std::string& a_sFolder, const std::string& a_sRelative)
{
    // The two parts are joined as they stand, so the folder has to end with its own separator. An
    // empty result counts as not found, and a directory with the name of a pack does not pass.
    const std::string l_sFound = qdv::path::ToNative(a_sFolder + a_sRelative);
    struct stat l_info {};
    return !l_sFound.empty() && ::stat(l_sFound.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

// Compares two keys without regard to letter case. The length test comes first because the loop
// takes its bound from the left string and indexes both.
bool SameKey(const std::string& a_sLeft, const std::string& a_sRight)
{
    if (a_sLeft.size() != a_sRight.size()) {
        return false;
    }
    for (size_t l_n = 0; l_n < a_sLeft.size(); ++l_n) {
        // std::tolower is undefined for negative values other than EOF, and a plain char above 127
        // can be negative, hence the cast.
        const auto l_cLeft = static_cast<unsigned char>(a_sLeft[l_n]);
        const auto l_cRight = static_cast<unsigned char>(a_sRight[l_n]);
        if (std::tolower(l_cLeft) != std::tolower(l_cRight)) {
            return false;
        }
    }
    return true;
}

// Sets a key of a "key=value" list (the ini file's rule: keys ignore case); an empty value
// removes the key.
void SetListValue(std::vector<std::string>& r_list, const std::string& a_sKey, const std::string& a_sValue)
{
    // The first entry with the key is the one that changes. If the list holds "Fog=1", the key
    // "fog" with the value "0" puts "fog=0" in its place, so the new spelling of the key wins. An
    // entry without "=" is compared whole, because substr reads npos as "up to the end".
    for (auto l_it = r_list.begin(); l_it != r_list.end(); ++l_it) {
        const size_t l_nEquals = l_it->find('=');
        if (SameKey(l_it->substr(0, l_nEquals), a_sKey)) {
            if (a_sValue.empty()) {
                // The erase invalidates the iterator; the return below leaves the loop before it
                // is used again.
                r_list.erase(l_it);
            } else {
                *l_it = a_sKey + "=" + a_sValue;
            }
            return;
        }
    }
    // No entry had the key: a value goes to the end of the list, and removing an absent key
    // changes nothing.
    if (!a_sValue.empty()) {
        r_list.push_back(a_sKey + "=" + a_sValue);
    }
}

}  // namespace options_cpp

using namespace options_cpp;

// Holds references to the game options, the hardware options and the mode source, so these must
// outlive the dialog. BuildControls has to come first, because the other two steps fill controls
// that it creates.
TfrmOptions::TfrmOptions(QWidget* a_pOwner, qdv::launcher::CQDVOptions& r_game,
                         qdv::launcher::CHardwareOptions& r_hardware, std::string a_sProgramFolder,
                         DisplayModeSource& r_modes, GLTestSurfaceFactory a_factory)
    : QDialog(a_pOwner),
      m_game(r_game),
      m_hardware(r_hardware),
      m_sFolder(std::move(a_sProgramFolder)),
      m_modes(r_modes),
      m_factory(std::move(a_factory))
{
    BuildControls();
    BuildModeList();
    ApplyTexts();
}

// Creates the controls with English texts, which ApplyTexts later goes over. They are children of
// the dialog or of widgets inside it, so Qt deletes them with it and the member pointers own
// nothing.
void TfrmOptions::BuildControls()
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    // Qt::CustomizeWindowHint drops the default title bar hints, so the ones wanted are named one
    // by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(439, 305);
    qdv::forms::SetTag(this, 2);
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(6, 4, 6, 6);
    l_pLayout->setSpacing(4);
    auto* l_pOptions = Named(new QWidget(this), "pOptions", -1);
    auto* l_pGrid = new QGridLayout(l_pOptions);
    l_pGrid->setContentsMargins(0, 0, 0, 0);
    l_pGrid->setSpacing(4);

    auto* l_pVideo = Named(new QGroupBox(QStringLiteral("Video Options"), l_pOptions), "gbVideoOptions", 25);
    auto* l_pVideoLayout = new QGridLayout(l_pVideo);
    Compact(l_pVideoLayout);
    l_pVideoLayout->addWidget(Named(new QLabel(QStringLiteral("Resolution"), l_pVideo), "lResolution", 19), 0, 0);
    m_plbResolution = Named(new QComboBox(l_pVideo), "lbResolution", 0);
    l_pVideoLayout->addWidget(m_plbResolution, 0, 1);
    m_plRefreshRate = Named(new QLabel(QStringLiteral("Refresh Rate:"), l_pVideo), "lRefreshRate", 23);
    // The rate label and its box stay hidden until BuildModeList meets a mode that states no rate.
    m_plRefreshRate->hide();
    l_pVideoLayout->addWidget(m_plRefreshRate, 1, 0);
    m_peRefreshRate = Named(new QComboBox(l_pVideo), "eRefreshRate", 0);
    m_peRefreshRate->setEditable(true);
    m_peRefreshRate->addItems({QStringLiteral("60 Hz"), QStringLiteral("70 Hz"), QStringLiteral("72 Hz"),
                               QStringLiteral("75 Hz"), QStringLiteral("80 Hz"), QStringLiteral("85 Hz")});
    m_peRefreshRate->setEditText(QStringLiteral("60 Hz"));
    m_peRefreshRate->hide();
    l_pVideoLayout->addWidget(m_peRefreshRate, 1, 1);
    m_pcbHardwareMouse = Named(new QCheckBox(l_pVideo), "cbHardwareMouse", 26);
    m_pcbHardwareMouse->setChecked(true);
    l_pVideoLayout->addWidget(m_pcbHardwareMouse, 2, 0, 1, 2);
    l_pGrid->addWidget(l_pVideo, 0, 0);

    auto* l_pTextures = Named(new QGroupBox(QStringLiteral("Textures Packs"), l_pOptions), "gbTextures", 20);
    auto* l_pTexturesLayout = new QVBoxLayout(l_pTextures);
    Compact(l_pTexturesLayout);
    m_prbnobit = Named(new QRadioButton(QStringLiteral("No Texture Packs"), l_pTextures), "rbnobit", 0);
    m_prbChoosebit = Named(new QRadioButton(QStringLiteral("Use Texture Pack:"), l_pTextures), "rbChoosebit", 0);
    m_ppUseTexturePack = Named(new QWidget(l_pTextures), "pUseTexturePack", 0);
    auto* l_pPackLayout = new QVBoxLayout(m_ppUseTexturePack);
    l_pPackLayout->setContentsMargins(16, 0, 0, 0);
    l_pPackLayout->setSpacing(2);
    m_prb16bit = Named(new QRadioButton(QStringLiteral("16 meg, 32-bit textures."), m_ppUseTexturePack), "rb16bit", 0);
    m_prb32bit = Named(new QRadioButton(QStringLiteral("32 meg, 32-bit Textures"), m_ppUseTexturePack), "rb32bit", 0);
    m_prb64bit =
        Named(new QRadioButton(QStringLiteral("64 meg or higher, 32-bit textures."), m_ppUseTexturePack), "rb64bit", 0);
    // The handlers uncheck buttons one by one, which Qt's own exclusive groups refuse: each group
    // keeps its one checked button by hand.
    for (QRadioButton* l_pButton : {m_prbnobit, m_prbChoosebit, m_prb16bit, m_prb32bit, m_prb64bit}) {
        l_pButton->setAutoExclusive(false);
    }
    // The clicked signal comes from a click and not from setChecked, so the handlers can set the
    // buttons without setting each other off.
    connect(m_prbnobit, &QRadioButton::clicked, this, [this] { rbnobitClick(); });
    connect(m_prbChoosebit, &QRadioButton::clicked, this, [this] { rbChoosebitClick(); });
    for (QRadioButton* l_pButton : {m_prb16bit, m_prb32bit, m_prb64bit}) {
        // Without auto exclusion, a click on a checked button would uncheck it. ClickPack sets the
        // three again, so the clicked one ends up checked.
        connect(l_pButton, &QRadioButton::clicked, this, [this, l_pButton] { ClickPack(l_pButton); });
        l_pPackLayout->addWidget(l_pButton);
    }
    l_pTexturesLayout->addWidget(m_prbnobit);
    l_pTexturesLayout->addWidget(m_prbChoosebit);
    l_pTexturesLayout->addWidget(m_ppUseTexturePack);
    l_pGrid->addWidget(l_pTextures, 1, 0);

    auto* l_pPerformance = Named(new QGroupBox(QStringLiteral("Performance"), l_pOptions), "gbPerformance", 24);
    auto* l_pPerformanceLayout = new QGridLayout(l_pPerformance);
    Compact(l_pPerformanceLayout);
    // Adds a row with a label and a read-only field and returns the field. The texts come from
    // LoadSettings and tbQualityChange, not from typing.
    const auto l_addValue = [&](int a_nRow, const char* a_pLabel, const char* a_pLabelName, int a_nTag,
                                const char* a_pEditName) {
        l_pPerformanceLayout->addWidget(
            Named(new QLabel(QString::fromLatin1(a_pLabel), l_pPerformance), a_pLabelName, a_nTag), a_nRow, 0);
        auto* l_pEdit = Named(new QLineEdit(l_pPerformance), a_pEditName, -1);
        l_pEdit->setReadOnly(true);
        l_pPerformanceLayout->addWidget(l_pEdit, a_nRow, 1);
        return l_pEdit;
    };
    m_peVRAM = l_addValue(0, "Video Ram:", "lVideoRAM", 14, "eVRAM");
    m_peCPU = l_addValue(1, "CPU Speed:", "lCPUSpeed", 13, "eCPU");
    m_peQuality = l_addValue(2, "Video Quality:", "lQuality", 15, "eQuality");
    m_ptbQuality = Named(new QSlider(Qt::Horizontal, l_pPerformance), "tbQuality", -1);
    m_ptbQuality->setRange(0, 3);
    m_ptbQuality->setPageStep(1);
    m_ptbQuality->setTickPosition(QSlider::TicksBelow);
    // Set before the signal is connected, so that building the dialog does not run tbQualityChange
    // and alter the game's video options.
    m_ptbQuality->setValue(2);
    connect(m_ptbQuality, &QSlider::valueChanged, this, [this] { tbQualityChange(); });
    l_pPerformanceLayout->addWidget(m_ptbQuality, 3, 0, 1, 2);
    l_pGrid->addWidget(l_pPerformance, 0, 1);

    // Beside the packs: the sound, the connection and the three buttons that leave the settings.
    auto* l_pRight = new QVBoxLayout;
    l_pRight->setContentsMargins(0, 6, 0, 0);
    auto* l_pSoundRow = new QHBoxLayout;
    l_pSoundRow->addWidget(Named(new QLabel(QStringLiteral("Sound"), l_pOptions), "lSound", 27));
    m_pcbSound = Named(new QComboBox(l_pOptions), "cbSound", 0);
    l_pSoundRow->addWidget(m_pcbSound, 1);
    l_pRight->addLayout(l_pSoundRow);
    m_pcbDedicatedInternet = Named(new QCheckBox(l_pOptions), "cbDedicatedInternet", 22);
    l_pRight->addWidget(m_pcbDedicatedInternet);
    l_pRight->addStretch(1);
    auto* l_pActions = new QHBoxLayout;
    m_pbScan = Named(new QPushButton(QStringLiteral("Scan"), l_pOptions), "bScan", 17);
    m_pbTest = Named(new QPushButton(QStringLiteral("Test"), l_pOptions), "bTest", 16);
    m_pbSave = Named(new QPushButton(QStringLiteral("Report"), l_pOptions), "bSave", 18);
    for (QPushButton* l_pButton : {m_pbScan, m_pbTest, m_pbSave}) {
        // With auto default on, a button that has the focus would take the Enter key away from OK.
        l_pButton->setAutoDefault(false);
        l_pActions->addWidget(l_pButton);
    }
    l_pRight->addLayout(l_pActions);
    l_pGrid->addLayout(l_pRight, 1, 1);
    l_pGrid->setColumnStretch(0, 1);
    l_pGrid->setColumnStretch(1, 1);
    l_pLayout->addWidget(l_pOptions, 1);

    auto* l_pButtons = Named(new QWidget(this), "pButtons", -1);
    auto* l_pButtonLayout = new QHBoxLayout(l_pButtons);
    l_pButtonLayout->setContentsMargins(0, 0, 0, 0);
    l_pButtonLayout->addStretch(1);
    m_pbOK = Named(new QPushButton(QStringLiteral("OK"), l_pButtons), "bOK", 3);
    m_pbOK->setDefault(true);
    m_pbCancel = Named(new QPushButton(QStringLiteral("Cancel"), l_pButtons), "bCancel", 4);
    m_pbCancel->setAutoDefault(false);
    l_pButtonLayout->addWidget(m_pbOK);
    l_pButtonLayout->addWidget(m_pbCancel);
    l_pLayout->addWidget(l_pButtons);

    // The choices go into the game options before done ends the dialog, so a caller that gets kOK
    // can read them at once.
    connect(m_pbOK, &QPushButton::clicked, this, [this] {
        actOKExecute();
        done(kOK);
    });
    connect(m_pbCancel, &QPushButton::clicked, this, [this] { done(kCancel); });
    // Report and Scan are not carried out here. The dialog closes with a code for each, and the
    // controls are not copied into the game options first.
    connect(m_pbSave, &QPushButton::clicked, this, [this] { done(kReport); });
    connect(m_pbScan, &QPushButton::clicked, this, [this] { done(kScan); });
    connect(m_pbTest, &QPushButton::clicked, this, [this] { actTestExecute(); });
}

// Fills the resolution list with the display modes that the game can use, in the order in which
// the source gives them.
void TfrmOptions::BuildModeList()
{
    m_plbResolution->clear();
    bool l_bRateless = false;
    qdv::window::DisplayMode l_mode;
    // Enumerate is asked for index 0, 1, 2 and so on until it returns false. A mode of 800x600
    // with 32 bits at 56 Hz is left out, while a frequency of 0 passes, as it means that no rate
    // is stated.
    for (uint32_t l_nIndex = 0; m_modes.Enumerate(l_nIndex, l_mode); ++l_nIndex) {
        if (l_mode.m_nWidth < 800 || l_mode.m_nHeight < 600 || l_mode.m_nBitsPerPixel < 32 ||
            (l_mode.m_nFrequency != 0 && l_mode.m_nFrequency < 60)) {
            continue;
        }
        // The two text forms are relied on elsewhere: LoadSettings finds an entry by its exact
        // text, and SelectedMode reads the numbers back out of it.
        if (l_mode.m_nFrequency == 0) {
            l_bRateless = true;
            m_plbResolution->addItem(QString::asprintf("%ux%u", l_mode.m_nWidth, l_mode.m_nHeight));
        } else {
            m_plbResolution->addItem(
                QString::asprintf("%ux%u %u Hz", l_mode.m_nWidth, l_mode.m_nHeight, l_mode.m_nFrequency));
        }
    }
    // One mode without a rate is enough to show the box, since the rate for that entry has to come
    // from there.
    if (l_bRateless) {
        m_plRefreshRate->show();
        m_peRefreshRate->show();
    }
}

void TfrmOptions::ApplyTexts()
{
    // The performance group's own number: 1592 is the inventory editor's "Miscellaneous" page,
    // and one number cannot carry both words.
    constexpr int32_t kPerformance = 55000;
    // A control's tag is its index in this table, so a row put in or taken out in the middle would
    // shift the captions after it. Tag 24, gbPerformance, leads to kPerformance, and tag 26,
    // cbHardwareMouse, leads to 2965.
    static const qdv::forms::LocalizeRow s_aRows[] = {
        {0, 0, 0},       {-1, -1, -1},    {10363, -1, -1}, {66, -1, -1},    {67, -1, -1},    {10362, -1, -1},
        {10364, -1, -1}, {10372, -1, -1}, {67582, -1, -1}, {-1, -1, -1},    {-1, -1, -1},    {-1, -1, -1},
        {-1, -1, -1},    {10360, -1, -1}, {10703, -1, -1}, {68632, -1, -1}, {67551, -1, -1}, {68633, -1, -1},
        {10406, -1, -1}, {68634, -1, -1}, {68636, -1, -1}, {10367, -1, -1}, {58262, -1, -1}, {1572, -1, -1},
        {kPerformance, -1, -1},  {5186, -1, -1},  {2965, -1, -1},  {62018, -1, -1}};
    LocalizeOptions(this, s_aRows, static_cast<int>(std::size(s_aRows)));
    // These five buttons share tag 0 and so have no row of their own; their texts are set by hand.
    m_prbnobit->setText(OptionsText(7031));
    m_prbChoosebit->setText(OptionsText(10365));
    m_prb16bit->setText(OptionsText(7032));
    m_prb32bit->setText(OptionsText(7033));
    m_prb64bit->setText(OptionsText(7034));
    m_pcbSound->clear();
    // The order is fixed by its readers: LoadSettings and actOKExecute take entry 0 as sound on, 1
    // as the 2D provider and 2 as sound off.
    m_pcbSound->addItems({OptionsText(2966), OptionsText(2967), OptionsText(2968)});
    m_pcbSound->setCurrentIndex(0);
}

// Maps a TexturePack number to its button. The value 0, which means no pack, and numbers outside 1
// to 3 give null, so the result has to be tested.
QRadioButton* TfrmOptions::Pack(int a_nPack) const
{
    switch (a_nPack) {
    case 1:
        return m_prb16bit;
    case 2:
        return m_prb32bit;
    case 3:
        return m_prb64bit;
    default:
        return nullptr;
    }
}

// Brings the stored options into the controls. A stored 1024 by 768 at 75 is looked for as
// "1024x768 75 Hz" and then as "1024x768", because BuildModeList writes no rate for modes that
// state none.
void TfrmOptions::LoadSettings()
{
    // 1. The stored mode, else its size without a rate, else the first entry.
    int l_nIndex = m_plbResolution->findText(
        QString::asprintf("%ix%i %i Hz", m_game.Width, m_game.Height, m_game.RefreshRate), Qt::MatchExactly);
    if (l_nIndex < 0) {
        l_nIndex = m_plbResolution->findText(QString::asprintf("%ix%i", m_game.Width, m_game.Height), Qt::MatchExactly);
    }
    if (l_nIndex < 0 && m_plbResolution->count() > 0) {
        l_nIndex = 0;
    }
    // The index is still -1 when the list is empty. Nothing is selected then, and SelectedMode
    // returns false.
    m_plbResolution->setCurrentIndex(l_nIndex);
    // 2.
    m_peRefreshRate->setEditText(QString::number(m_game.RefreshRate) + QStringLiteral(" Hz"));
    // 3-4.
    if (m_game.TexturePack != 0) {
        // The handler has to come first: it clears the three pack buttons, which would undo a
        // check made before it.
        rbChoosebitClick();
        m_prb16bit->setChecked(m_game.TexturePack == 1);
        m_prb32bit->setChecked(m_game.TexturePack == 2);
        m_prb64bit->setChecked(m_game.TexturePack == 3);
    } else {
        rbnobitClick();
    }
    // The handlers have already done this, but the lines above can check a pack whose file is
    // missing, so it is done again.
    UpdateTexturePackChoices();
    // 5.
    const auto l_valueText = [](int32_t a_nValue) {
        // A value of -1 is the scan's mark for something that it could not find out.
        return a_nValue == -1 ? OptionsText(kUnknownValue) : QString::number(a_nValue);
    };
    m_peVRAM->setText(l_valueText(m_hardware.VRAM));
    m_peCPU->setText(l_valueText(m_hardware.ProcessorSpeed));
    // 6. The stored level's preset runs even when the bar already stands there.
    {
        // Without the blocker a changed value would apply the preset twice, once by the signal and
        // once by the call below. setValue also clamps to the bar's range, so a stored 7 would
        // show as 3.
        const QSignalBlocker l_block(m_ptbQuality);
        m_ptbQuality->setValue(m_game.VideoQualitySetting);
    }
    tbQualityChange();
    // 7.
    m_pcbHardwareMouse->setChecked(m_game.EnableHardwareMouse);
    m_pcbDedicatedInternet->setChecked(m_game.Connection);
    // 8.
    if (m_game.DisableSound) {
        m_pcbSound->setCurrentIndex(2);
    } else if (m_game.Provider3D == kProvider2D) {
        m_pcbSound->setCurrentIndex(1);
    } else {
        m_pcbSound->setCurrentIndex(0);
    }
}

// Takes away the packs whose file is missing and enables none, so rbChoosebitClick has to enable
// the buttons before calling it. With just Tiles_Tpb.erf in the folder the count goes from 3 to 1,
// and rb32bit is the one left to choose.
void TfrmOptions::UpdateTexturePackChoices()
{
    int l_nCount = 3;
    const std::pair<const char*, QRadioButton*> l_packs[] = {{"TexturePacks/Tiles_Tpa.erf", m_prb64bit},
                                                             {"TexturePacks/Tiles_Tpb.erf", m_prb32bit},
                                                             {"TexturePacks/Tiles_Tpc.erf", m_prb16bit}};
    for (const auto& [l_pFile, l_pButton] : l_packs) {
        if (!PackExists(m_sFolder, l_pFile)) {
            l_pButton->setChecked(false);
            l_pButton->setEnabled(false);
            --l_nCount;
        }
    }
    // With no pack file left, the choice falls back to no packs and rbChoosebit is locked too.
    if (l_nCount == 0) {
        m_prbnobit->setChecked(true);
        m_ppUseTexturePack->setEnabled(false);
        m_prbChoosebit->setChecked(false);
        m_prbChoosebit->setEnabled(false);
    }
}

// Puts the group into the state without packs. The pack buttons are cleared as well as disabled,
// because actOKExecute reads their check marks.
void TfrmOptions::rbnobitClick()
{
    m_prbnobit->setChecked(true);
    m_ppUseTexturePack->setEnabled(false);
    for (QRadioButton* l_pButton : {m_prb64bit, m_prb32bit, m_prb16bit}) {
        l_pButton->setChecked(false);
        l_pButton->setEnabled(false);
    }
    m_prbChoosebit->setChecked(false);
    UpdateTexturePackChoices();
}

// Opens the packs but checks none of them; a click or LoadSettings does that. As long as none is
// checked, actOKExecute stores 0.
void TfrmOptions::rbChoosebitClick()
{
    m_prbnobit->setChecked(false);
    m_ppUseTexturePack->setEnabled(true);
    for (QRadioButton* l_pButton : {m_prb64bit, m_prb32bit, m_prb16bit}) {
        l_pButton->setChecked(false);
        l_pButton->setEnabled(true);
    }
    m_prbChoosebit->setChecked(true);
    UpdateTexturePackChoices();
}

void TfrmOptions::ClickPack(QRadioButton* a_pButton)
{
    // Compares by pointer, so exactly the button passed in ends up checked.
    for (QRadioButton* l_pButton : {m_prb16bit, m_prb32bit, m_prb64bit}) {
        l_pButton->setChecked(l_pButton == a_pButton);
    }
}

// Turns the position of the bar into a table column and a caption, then applies the preset. It
// runs on a move of the bar and at the end of loading the stored level.
void TfrmOptions::tbQualityChange()
{
    const int l_nLevel = m_ptbQuality->value();
    // Guards the index into kLevels; outside it the column and caption stay as they were.
    if (l_nLevel >= 0 && l_nLevel < static_cast<int>(std::size(kLevels))) {
        m_sQualityColumn = QString::fromLatin1(kLevels[l_nLevel].pColumn);
        m_peQuality->setText(OptionsText(kLevels[l_nLevel].nName));
    }
    ApplyVideoQualityPreset();
}

// Copies one column of the videoquality table into the game's video options: INILABEL gives the
// key and the column of the current level gives the value. An empty value removes the key, and
// keys that the table does not name are left alone. tbQualityChange has to set m_sQualityColumn
// first.
void TfrmOptions::ApplyVideoQualityPreset()
{
    C2DA l_table(CResRef("videoquality"));
    // A missing table has no rows: nothing changes.
    l_table.Load2DArray();
    const CTavString l_sColumn(m_sQualityColumn.toStdString().c_str());
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        CTavString l_sKey;
        CTavString l_sValue;
        l_table.GetCTavStringEntry(l_nRow, CTavString("INILABEL"), l_sKey);
        l_table.GetCTavStringEntry(l_nRow, l_sColumn, l_sValue);
        // A row without a key names nothing to set.
        if (std::string(l_sKey.CStr()).empty()) {
            continue;
        }
        SetListValue(m_game.VideoOptions, l_sKey.CStr(), l_sValue.CStr());
    }
    l_table.Unload2DArray();
}

// Reads the chosen mode back from the text of the list entry. The three results are written just
// before it returns true, so after false they still hold the caller's values.
bool TfrmOptions::SelectedMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nRate) const
{
    if (m_plbResolution->currentIndex() < 0) {
        return false;
    }
    const std::string l_sEntry = m_plbResolution->currentText().toStdString();
    int l_nWidth = 0;
    int l_nHeight = 0;
    int l_nRate = 0;
    // "1024x768 75 Hz" gives three numbers and "1024x768" gives two. The space before "Hz" does
    // not match the format, but sscanf has counted the rate by then.
    const int l_nRead = std::sscanf(l_sEntry.c_str(), "%ix%i %iHz", &l_nWidth, &l_nHeight, &l_nRate);
    if (l_nRead < 2) {
        return false;
    }
    // The entry has no rate, so the rate box supplies it: "72 Hz" gives 72, and text that does not
    // begin with a number gives 0.
    if (l_nRead < 3) {
        const std::string l_sRate = m_peRefreshRate->currentText().toStdString();
        if (std::sscanf(l_sRate.c_str(), "%i", &l_nRate) != 1) {
            l_nRate = 0;
        }
    }
    r_nWidth = l_nWidth;
    r_nHeight = l_nHeight;
    r_nRate = l_nRate;
    return true;
}

// Copies the controls into the game options in memory; saving them is left to the caller.
void TfrmOptions::actOKExecute()
{
    // 1-3. Without an entry to read (no mode of the display was usable) the stored mode stays.
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    int32_t l_nRate = 0;
    if (SelectedMode(l_nWidth, l_nHeight, l_nRate)) {
        m_game.Width = l_nWidth;
        m_game.Height = l_nHeight;
        // A stored rate above 200 raises the limit to itself, so it has to be read before
        // RefreshRate is overwritten. With 240 stored, a choice of 240 stays; with 75 stored, 240
        // becomes 200. A rate of 0 becomes 60 in both cases.
        const int32_t l_nHighest = m_game.RefreshRate > kHighestRate ? m_game.RefreshRate : kHighestRate;
        l_nRate = std::max(l_nRate, kLowestRate);
        l_nRate = std::min(l_nRate, l_nHighest);
        m_game.RefreshRate = l_nRate;
    }
    // 4.
    if (m_prb16bit->isChecked()) {
        m_game.TexturePack = 1;
    } else if (m_prb32bit->isChecked()) {
        m_game.TexturePack = 2;
    } else if (m_prb64bit->isChecked()) {
        m_game.TexturePack = 3;
    } else {
        m_game.TexturePack = 0;
    }
    // 5.
    m_game.VideoQualitySetting = m_ptbQuality->value();
    m_game.EnableHardwareMouse = m_pcbHardwareMouse->isChecked();
    m_game.Connection = m_pcbDedicatedInternet->isChecked();
    // 6. Entry 0 keeps a provider chosen elsewhere.
    switch (m_pcbSound->currentIndex()) {
    case 0:
        // The provider is cleared if sound was off or the 2D one was set; otherwise neither field
        // changes.
        if (m_game.DisableSound || m_game.Provider3D == kProvider2D) {
            m_game.DisableSound = false;
            m_game.Provider3D.clear();
        }
        break;
    case 1:
        m_game.DisableSound = false;
        m_game.Provider3D = kProvider2D;
        break;
    // Entry 2 leaves the provider as it is, which LoadSettings allows for by testing DisableSound
    // first.
    default:
        m_game.DisableSound = true;
        break;
    }
}

// Tries the mode on the screen without storing it; the dialog stays open behind the test.
void TfrmOptions::actTestExecute()
{
    qdv::forms::CPrompter& r_prompter = qdv::forms::CPrompter::Current();
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    int32_t l_nRate = 0;
    if (!SelectedMode(l_nWidth, l_nHeight, l_nRate)) {
        r_prompter.Show(this, OptionsText(kNoModeChosen), qdv::launcher::ApplicationTitle(), qdv::forms::Icon::kNone,
                        qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return;
    }
    // TfrmScan::ScanOpenGL sets this flag, so the answer is as old as the last scan.
    if (!m_hardware.OpenGLInstalled) {
        r_prompter.Show(this, OptionsText(kNoOpenGL), qdv::launcher::ApplicationTitle(), qdv::forms::Icon::kNone,
                        qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return;
    }
    TfrmGLTest l_test(this, m_modes, m_factory);
    l_test.TestWidth = l_nWidth;
    l_test.TestHeight = l_nHeight;
    l_test.TestBitsPerPixel = 32;
    // A rate of 0 becomes 60 here too, but the limits that OK applies are not used.
    l_test.TestRefreshRate = l_nRate != 0 ? l_nRate : 60;
    l_test.RunTest();
}

// QDialog calls this for the Escape key and for the close button of the window, so both end with
// the same code as Cancel.
void TfrmOptions::reject()
{
    done(kCancel);
}

}  // namespace qdv::setup

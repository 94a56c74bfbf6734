/*
 * Edits an area's lighting, fog, sky box and weather settings in a modal dialog. Construction
 * creates the controls, applies captions by tag, attaches numeric ranges and fills the sky box
 * list, in that order, because each later step uses controls made by the first. While building,
 * the sun, moon and weather controls are gathered into lists, so a day/night choice can enable or
 * disable a whole group at once. Colour panels carry their value as a property and open the colour
 * chooser through an event filter. Apply asks the owning area properties dialog for a preview and
 * leaves this one open.
 */
#include "qdtoolset/qdtdgenv.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/colorselection.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

namespace qdtdgenv_cpp {

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},     {5197, 7205, 7206}, {67, 7207, 7208}, {7310, -1, -1},  {7311, -1, -1},  {7312, -1, -1},
    {7313, -1, -1},   {7314, -1, -1},     {7315, -1, -1},   {7316, -1, -1},  {7317, -1, -1},  {7318, -1, -1},
    {7319, -1, -1},   {7320, -1, -1},     {7321, -1, -1},   {7406, -1, -1},  {7407, -1, -1},  {7181, -1, -1},
    {7422, -1, -1},   {7408, -1, -1},     {7409, -1, -1},   {7410, -1, -1},  {7411, -1, -1},  {7088, -1, -1},
    {57918, -1, -1},  {58294, -1, -1},    {84336, -1, -1},  {75763, -1, -1},
};

// Returns its argument so that creation, tagging and naming fit in one expression. Tags index
// kCaptions, and controls tagged -1 have no row there.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// Packs a colour with red in the lowest byte, the Windows order, not the red-high order of QRgb.
// Rgb(77, 77, 102) gives 0x664D4D.
constexpr uint32_t Rgb(uint32_t a_nRed, uint32_t a_nGreen, uint32_t a_nBlue)
{
    return a_nRed | (a_nGreen << 8) | (a_nBlue << 16);
}

}  // namespace qdtdgenv_cpp

// BuildControls must come first: captions need the tags, NumberEdit needs the edits and spin
// boxes, and the sky box list needs its combo box.
TdlgEnvironment::TdlgEnvironment(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    BuildControls();
    LocalizeCaptions();
    SetRanges();
    FillSkyBoxes();
}

void TdlgEnvironment::BuildControls()
{
    using namespace qdtdgenv_cpp;
    setObjectName(QStringLiteral("dlgEnvironment"));
    setWindowTitle(QStringLiteral("dlgEnvironment"));
    qdv::forms::SetTag(this, 24);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pGrid = new QGridLayout();
    l_pLayout->addLayout(l_pGrid);
    int l_nRow = 0;
    auto l_caption = [this](const char* a_pText, int a_nTag, const char* a_pName) {
        return Tagged(new QLabel(QString::fromLatin1(a_pText), this), a_nTag, a_pName);
    };
    // Makes a clickable colour swatch. QFrame has no clicked signal, so the dialog filters its
    // events instead, and without autoFillBackground the palette colour set by SetPanelColor would
    // not be painted.
    auto l_panel = [this](const char* a_pName, uint32_t a_nColor) {
        auto* l_pPanel = Tagged(new QFrame(this), -1, a_pName);
        l_pPanel->setFrameShape(QFrame::Panel);
        l_pPanel->setFixedSize(41, 21);
        l_pPanel->setAutoFillBackground(true);
        l_pPanel->installEventFilter(this);
        SetPanelColor(l_pPanel, a_nColor);
        return l_pPanel;
    };
    // Creates an edit with its spin box, stores both through the reference parameters and returns
    // the layout for the caller to place. Range and start value come later, in SetRanges.
    auto l_number = [this](const char* a_pEdit, const char* a_pUpDown, QLineEdit*& r_pEdit, QSpinBox*& r_pUpDown) {
        r_pEdit = Tagged(new QLineEdit(this), -1, a_pEdit);
        r_pUpDown = Tagged(new QSpinBox(this), -1, a_pUpDown);
        r_pUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        auto* l_pBox = new QHBoxLayout();
        l_pBox->addWidget(r_pEdit);
        l_pBox->addWidget(r_pUpDown);
        return l_pBox;
    };
    // Builds a slider between Min and Max labels and adds all three to the given group. The labels
    // share tags 17 and 18 at every use, so each pair takes its captions from the same table rows.
    // They are returned beside the layout so that a caller can hide them.
    auto l_minMax = [this](QSlider*& r_pBar, const char* a_pName, int a_nMaximum, QList<QWidget*>& r_group) {
        r_pBar = Tagged(new QSlider(Qt::Horizontal, this), -1, a_pName);
        r_pBar->setRange(0, a_nMaximum);
        QLabel* l_pMin = Tagged(new QLabel(QStringLiteral("Min"), this), 17, "");
        QLabel* l_pMax = Tagged(new QLabel(QStringLiteral("Max"), this), 18, "");
        r_group << r_pBar << l_pMin << l_pMax;
        auto* l_pBox = new QHBoxLayout();
        l_pBox->addWidget(l_pMin);
        l_pBox->addWidget(r_pBar);
        l_pBox->addWidget(l_pMax);
        return std::make_pair(l_pBox, std::make_pair(l_pMin, l_pMax));
    };

    // Throughout the grid the caption is placed without advancing l_nRow, and the last item of the
    // row advances it. Moving an increment would separate a caption from its control.
    l_pGrid->addWidget(l_caption("Day/Night Cycle", 3, "stDayNightCycle"), l_nRow, 0);
    rbDayNightCycle = Tagged(new QRadioButton(QStringLiteral("Cycle Day and Night"), this), 4, "rbDayNightCycle");
    rbAlwaysDay = Tagged(new QRadioButton(QStringLiteral("Always Day"), this), 5, "rbAlwaysDay");
    rbAlwaysNight = Tagged(new QRadioButton(QStringLiteral("Always Night"), this), 6, "rbAlwaysNight");
    rbDayNightCycle->setChecked(true);
    {
        auto* l_pBox = new QVBoxLayout();
        l_pBox->addWidget(rbDayNightCycle);
        l_pBox->addWidget(rbAlwaysDay);
        l_pBox->addWidget(rbAlwaysNight);
        l_pGrid->addLayout(l_pBox, l_nRow++, 1);
    }
    // The clicked signal comes from user action, not from setChecked, so code that checks one of
    // these buttons must also call the matching handler to update the groups. The initial choice
    // needs no call, as both groups start enabled.
    connect(rbDayNightCycle, &QRadioButton::clicked, this, [this] { rbDayNightCycleClick(); });
    connect(rbAlwaysDay, &QRadioButton::clicked, this, [this] { rbAlwaysDayClick(); });
    connect(rbAlwaysNight, &QRadioButton::clicked, this, [this] { rbAlwaysNightClick(); });

    // Sun: ambient, diffuse, fog amount, fog colour, shadows.
    QLabel* l_apSun[5];
    QLabel* l_apMoon[5];
    const char* l_apSunNames[5] = {"stSunAmbientColor", "stSunDiffuseColor", "stSunFogAmount", "stSunFogColor",
                                   "stSunShadows"};
    const char* l_apSunTexts[5] = {"Sun - Ambient Color", "Sun - Diffuse Color", "Sun - Fog Amount",
                                   "Sun - Fog Color", "Sun - Shadows"};
    const char* l_apMoonNames[5] = {"stMoonAmbientColor", "stMoonDiffuseColor", "stMoonFogAmount", "stMoonFogColor",
                                    "stMoonShadows"};
    const char* l_apMoonTexts[5] = {"Moon - Ambient Color", "Moon - Diffuse Color", "Moon - Fog Amount",
                                    "Moon - Fog Color", "Moon - Shadows"};
    // Sun captions take tags 7 to 11 and moon captions 12 to 16. For l_n = 3 these are 10 and 15,
    // the two fog colour rows, so the text arrays must keep the order of the table.
    for (int l_n = 0; l_n < 5; ++l_n) {
        l_apSun[l_n] = l_caption(l_apSunTexts[l_n], 7 + l_n, l_apSunNames[l_n]);
        l_apMoon[l_n] = l_caption(l_apMoonTexts[l_n], 12 + l_n, l_apMoonNames[l_n]);
    }
    // The panels and check boxes must exist before l_body runs, because it takes them by value;
    // the fog edit, spin box and slider are passed by reference and created inside it.
    pSunAmbientColor = l_panel("pSunAmbientColor", Rgb(77, 77, 102));
    pSunDiffuseColor = l_panel("pSunDiffuseColor", Rgb(255, 255, 255));
    pSunFogColor = l_panel("pSunFogColor", Rgb(153, 153, 178));
    pMoonAmbientColor = l_panel("pMoonAmbientColor", Rgb(0, 0, 128));
    pMoonDiffuseColor = l_panel("pMoonDiffuseColor", Rgb(128, 128, 128));
    pMoonFogColor = l_panel("pMoonFogColor", Rgb(0, 0, 0));
    xbSunShadows = Tagged(new QCheckBox(this), -1, "xbSunShadows");
    xbMoonShadows = Tagged(new QCheckBox(this), -1, "xbMoonShadows");
    // Lays out five grid rows for one light source and collects its controls in r_group. The
    // enclosing l_nRow is captured by reference, so the sun fills rows 1 to 5, the moon continues
    // with 6 to 10, and shadow opacity lands on 11.
    auto l_body = [&](QLabel** a_ppCaptions, QFrame* a_pAmbient, QFrame* a_pDiffuse, QFrame* a_pFog,
                      QLineEdit*& r_pAmount, QSpinBox*& r_pAmountUpDown, const char* a_pAmount,
                      const char* a_pAmountUpDown, QSlider*& r_pBar, const char* a_pBar, QCheckBox* a_pShadows,
                      QList<QWidget*>& r_group) {
        l_pGrid->addWidget(a_ppCaptions[0], l_nRow, 0);
        l_pGrid->addWidget(a_pAmbient, l_nRow++, 1);
        l_pGrid->addWidget(a_ppCaptions[1], l_nRow, 0);
        l_pGrid->addWidget(a_pDiffuse, l_nRow++, 1);
        l_pGrid->addWidget(a_ppCaptions[2], l_nRow, 0);
        l_pGrid->addLayout(l_number(a_pAmount, a_pAmountUpDown, r_pAmount, r_pAmountUpDown), l_nRow, 1);
        auto l_bar = l_minMax(r_pBar, a_pBar, 200, r_group);
        l_pGrid->addLayout(l_bar.first, l_nRow++, 2);
        // The fog amount is typed; its track bar stays hidden.
        r_pBar->hide();
        // The labels are separate widgets in the same layout, so hiding the slider alone would
        // leave Min and Max standing by themselves.
        l_bar.second.first->hide();
        l_bar.second.second->hide();
        l_pGrid->addWidget(a_ppCaptions[3], l_nRow, 0);
        l_pGrid->addWidget(a_pFog, l_nRow++, 1);
        l_pGrid->addWidget(a_ppCaptions[4], l_nRow, 0);
        l_pGrid->addWidget(a_pShadows, l_nRow++, 1);
        for (int l_n = 0; l_n < 5; ++l_n) {
            r_group << a_ppCaptions[l_n];
        }
        // Has to stay below the l_number call, which is what fills r_pAmount and r_pAmountUpDown.
        // A control left out of this list would stay enabled when its light source is switched
        // off.
        r_group << a_pAmbient << a_pDiffuse << a_pFog << a_pShadows << r_pAmount << r_pAmountUpDown;
    };
    l_body(l_apSun, pSunAmbientColor, pSunDiffuseColor, pSunFogColor, eSunFogAmount, udSunFogAmount, "eSunFogAmount",
           "udSunFogAmount", tbSunFogAmount, "tbSunFogAmount", xbSunShadows, m_sunControls);
    l_body(l_apMoon, pMoonAmbientColor, pMoonDiffuseColor, pMoonFogColor, eMoonFogAmount, udMoonFogAmount,
           "eMoonFogAmount", "udMoonFogAmount", tbMoonFogAmount, "tbMoonFogAmount", xbMoonShadows, m_moonControls);

    // Shadow opacity, clip distance and sky box join no group, so they stay enabled whichever
    // day/night choice is made.
    l_pGrid->addWidget(l_caption("Shadow Opacity", 25, "stShadowOpacity"), l_nRow, 0);
    l_pGrid->addLayout(l_number("eShadowOpacity", "udShadowOpacity", eShadowOpacity, udShadowOpacity), l_nRow++, 1);
    l_pGrid->addWidget(l_caption("Fog Clip Distance (m)", 26, "stFogClipDistance"), l_nRow, 0);
    l_pGrid->addLayout(l_number("eFogClipDistance", "udFogClipDistance", eFogClipDistance, udFogClipDistance),
                       l_nRow++, 1);
    l_pGrid->addWidget(l_caption("Sky Box", 27, "stSkyBox"), l_nRow, 0);
    cbSkyBox = Tagged(new QComboBox(this), -1, "cbSkyBox");
    l_pGrid->addWidget(cbSkyBox, l_nRow++, 1);

    QLabel* l_pWind = l_caption("Weather - Wind Power", 19, "stWindPower");
    l_pGrid->addWidget(l_pWind, l_nRow, 0);
    // The slider has three positions, 0 to 2. Its bar and labels enter the weather group inside
    // l_minMax; the caption is added separately below.
    auto l_wind = l_minMax(tbWindPower, "tbWindPower", 2, m_weatherControls);
    l_pGrid->addLayout(l_wind.first, l_nRow++, 1);
    m_weatherControls << l_pWind;
    // Stores addresses of the member pointers, so the loop fills the fields through l_number. The
    // group line at the end of the loop dereferences them and must therefore come after that call.
    const struct {
        const char* m_pCaption;
        int m_nTag;
        const char* m_pName;
        const char* m_pEdit;
        const char* m_pUpDown;
        QLineEdit** m_ppEdit;
        QSpinBox** m_ppUpDown;
    } l_chances[] = {{"Weather - % Snow", 20, "stWeatherSnow", "eSnow", "udSnow", &eSnow, &udSnow},
                     {"Weather - % Rain", 21, "stWeatherRain", "eRain", "udRain", &eRain, &udRain},
                     {"Weather - % Lightning", 22, "stWeatherLightning", "eLightning", "udLightning", &eLightning,
                      &udLightning}};
    for (const auto& r_chance : l_chances) {
        QLabel* l_pCaption = l_caption(r_chance.m_pCaption, r_chance.m_nTag, r_chance.m_pName);
        l_pGrid->addWidget(l_pCaption, l_nRow, 0);
        l_pGrid->addLayout(l_number(r_chance.m_pEdit, r_chance.m_pUpDown, *r_chance.m_ppEdit, *r_chance.m_ppUpDown),
                           l_nRow++, 1);
        m_weatherControls << l_pCaption << *r_chance.m_ppEdit << *r_chance.m_ppUpDown;
    }

    auto* l_pButtons = new QHBoxLayout();
    l_pLayout->addLayout(l_pButtons);
    bApply = Tagged(new QPushButton(QStringLiteral("Apply"), this), 23, "bApply");
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 1, "bOK");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 2, "bCancel");
    bOK->setDefault(true);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bApply);
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    connect(bApply, &QPushButton::clicked, this, [this] { bApplyClick(); });
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgEnvironment::LocalizeCaptions()
{
    LocalizeControls(this, qdtdgenv_cpp::kCaptions, static_cast<int>(std::size(qdtdgenv_cpp::kCaptions)));
}

// Creates the NumberEdit wrappers and then gives each a start value. Both steps rely on the edits
// and spin boxes made in BuildControls.
void TdlgEnvironment::SetRanges()
{
    // NumberEdit filters the typed characters, clamps on leaving and on Enter, and falls back on
    // the value remembered on entering.
    SunFogAmount = new NumberEdit(eSunFogAmount, udSunFogAmount, 0, 200);
    MoonFogAmount = new NumberEdit(eMoonFogAmount, udMoonFogAmount, 0, 200);
    Lightning = new NumberEdit(eLightning, udLightning, 0, 100);
    Rain = new NumberEdit(eRain, udRain, 0, 100);
    Snow = new NumberEdit(eSnow, udSnow, 0, 100);
    ShadowOpacity = new NumberEdit(eShadowOpacity, udShadowOpacity, 0, 100);
    // The only range here that does not start at zero, so its start value of 45 must stay between
    // 30 and 9999.
    FogClipDistance = new NumberEdit(eFogClipDistance, udFogClipDistance, 30, 9999);
    SunFogAmount->SetValue(0);
    MoonFogAmount->SetValue(0);
    Lightning->SetValue(0);
    Rain->SetValue(0);
    Snow->SetValue(0);
    ShadowOpacity->SetValue(100);
    FogClipDistance->SetValue(45);
}

// Lists the rows of the skyboxes table that have a name, preferring the translated text over the
// LABEL column. If the table does not load, the combo box is left empty.
void TdlgEnvironment::FillSkyBoxes()
{
    cbSkyBox->clear();
    C2DA l_table{CResRef("skyboxes")};
    if (!l_table.Load2DArray()) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        CTavString l_sCell;
        CTavString l_sText;
        if (l_table.GetCTavStringEntry(l_nRow, CTavString("STRING_REF"), l_sCell) != 0) {
            bool l_bNumber = false;
            // The flag separates a real number from text that does not parse, for which toInt
            // returns 0; without it such a cell would look up string 0.
            const int32_t l_nStrRef = TavToQString(l_sCell).trimmed().toInt(&l_bNumber);
            if (l_bNumber) {
                l_sText = GetTlkString(l_nStrRef);
            }
        }
        // Reached with empty text when STRING_REF is missing, is not a number or leads to an empty
        // string; LABEL then supplies the name.
        if (l_sText.GetLength() == 0) {
            l_table.GetCTavStringEntry(l_nRow, CTavString("LABEL"), l_sText);
        }
        if (l_sText.GetLength() == 0) {
            continue;
        }
        // The table row travels as item data because skipped rows shift the list: if row 1 has no
        // name, row 2 sits at index 1 but still carries 2. Selection code must use the data, not
        // the index.
        cbSkyBox->addItem(TavToQString(l_sText), l_nRow);
    }
}

// Also blocks the sun colour panels from opening the chooser, since eventFilter ignores a disabled
// panel.
void TdlgEnvironment::EnableSunControls(bool a_bEnabled)
{
    for (QWidget* l_pControl : m_sunControls) {
        l_pControl->setEnabled(a_bEnabled);
    }
}

void TdlgEnvironment::EnableMoonControls(bool a_bEnabled)
{
    for (QWidget* l_pControl : m_moonControls) {
        l_pControl->setEnabled(a_bEnabled);
    }
}

void TdlgEnvironment::EnableWeatherControls(bool a_bEnabled)
{
    for (QWidget* l_pControl : m_weatherControls) {
        l_pControl->setEnabled(a_bEnabled);
    }
}

// Reads the value stored by SetPanelColor, not the painted palette. A panel without the property
// yields 0, which is black.
uint32_t TdlgEnvironment::PanelColor(const QFrame* a_pPanel)
{
    return a_pPanel->property("Color").toUInt();
}

// Keeps the stored value and the visible colour in step, so panel colours should be changed only
// through here. The mask keeps the 24 colour bits and drops the top byte.
void TdlgEnvironment::SetPanelColor(QFrame* a_pPanel, uint32_t a_nColor)
{
    a_pPanel->setProperty("Color", a_nColor & 0xFFFFFFu);
    QPalette l_palette = a_pPanel->palette();
    l_palette.setColor(QPalette::Window, WindowsColorToQColor(a_nColor));
    a_pPanel->setPalette(l_palette);
}

// Loads the saved custom colours into the chooser, lets the user pick, then writes the choice to
// the panel and the custom colours back to the options. With no options object the pick still
// works, but the custom colours are not stored there.
void TdlgEnvironment::actBrowseColorExecute(QFrame* a_pPanel)
{
    TQDTOptions* l_pOptions = g_pQDTOptions;
    if (l_pOptions != nullptr) {
        for (int l_n = 0; l_n < TQDTOptions::kCustomColorCount && l_n < l_pOptions->CustomColors.size(); ++l_n) {
            const QString l_sEntry = l_pOptions->CustomColors[l_n];
            // Takes the text after the equals sign: "ColorA=255" gives 255, pure red. Without an
            // equals sign indexOf returns -1 and the whole entry is parsed; text that is no number
            // becomes 0, black.
            const uint32_t l_nValue = l_sEntry.mid(l_sEntry.indexOf(QLatin1Char('=')) + 1).toUInt();
            QColorDialog::setCustomColor(l_n, WindowsColorToQColor(l_nValue));
        }
    }
    // Serves as both input and output: the chooser starts from the panel's present colour and
    // leaves the pick in the same variable. Cancelling returns before the panel or the options are
    // touched.
    QColor l_colour = WindowsColorToQColor(PanelColor(a_pPanel));
    if (!qdv::forms::CPrompter::Current().ChooseColour(this, QString(), l_colour)) {
        return;
    }
    SetPanelColor(a_pPanel, QColorToWindowsColor(l_colour));
    if (l_pOptions != nullptr) {
        // Rebuilds the list in full, so it ends with exactly kCustomColorCount entries in slot
        // order. Slot 2 holding pure red is written as "ColorC=255", the form parsed above.
        l_pOptions->CustomColors.clear();
        for (int l_n = 0; l_n < TQDTOptions::kCustomColorCount; ++l_n) {
            l_pOptions->CustomColors << QStringLiteral("Color%1=%2")
                                            .arg(QChar(QLatin1Char('A').unicode() + l_n))
                                            .arg(QColorToWindowsColor(QColorDialog::customColor(l_n)));
        }
    }
}

void TdlgEnvironment::rbDayNightCycleClick()
{
    EnableSunControls(true);
    EnableMoonControls(true);
}

void TdlgEnvironment::rbAlwaysDayClick()
{
    EnableSunControls(true);
    EnableMoonControls(false);
}

void TdlgEnvironment::rbAlwaysNightClick()
{
    EnableSunControls(false);
    EnableMoonControls(true);
}

void TdlgEnvironment::bApplyClick()
{
    // The preview needs an owner of this type; with another parent, or none, the cast gives null
    // and Apply does nothing.
    if (auto* l_pOwner = dynamic_cast<TdlgAreaProperties*>(parentWidget())) {
        l_pOwner->PreviewEnvironment();
    }
}

int TdlgEnvironment::ShowModal()
{
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Turns a press of any mouse button on an enabled colour panel into a call of the chooser and
// consumes the event. Everything else goes on to QDialog.
bool TdlgEnvironment::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    // This test must precede the loop: l_panel installs the filter and then sets the palette, so
    // events arrive here during construction, before the panel members have been assigned.
    if (a_pEvent->type() == QEvent::MouseButtonPress) {
        for (QFrame* l_pPanel : {pSunAmbientColor, pSunDiffuseColor, pSunFogColor, pMoonAmbientColor,
                                 pMoonDiffuseColor, pMoonFogColor}) {
            if (a_pWatched == l_pPanel && l_pPanel->isEnabled()) {
                actBrowseColorExecute(l_pPanel);
                return true;
            }
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

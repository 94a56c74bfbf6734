/*
 * Builds one modal dialog that serves two jobs, picking a new row and column count or picking a
 * rotation, and shows the panel for the requested mode. Both panels are built every time, captions
 * are then applied by control tag, and only after that is one panel hidden. Preset clicks and the
 * setters go through the two NumberEdit objects, while the getters read the controls directly. The
 * dialog changes no area itself: its answer stays in the controls for the getters to return.
 */
#include "qdtoolset/qdtarearesize.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace qdtarearesize_cpp {

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},        {-1, -1, -1},       {10475, -1, -1},    {10476, -1, -1},  {10477, -1, -1},
    {5197, 7205, 7206},  {67, 7207, 7208},   {-1, 10478, 10478}, {-1, 10479, 10479}, {-1, 10480, 10480},
    {-1, 10481, 10481},  {7255, -1, -1},     {53153, -1, -1},    {53154, -1, -1},  {53155, -1, -1},
    {53156, -1, -1},     {53157, -1, -1},    {53158, -1, -1},    {53159, -1, -1},
};

// The presets, columns by rows, and their names.
constexpr int kPresetSizes[] = {2, 4, 8, 16};
// Matched to kPresetSizes by index, because the clicked list row indexes that array: row 2 shows
// the third name and applies 8. Both arrays must keep the same length and order.
constexpr int32_t kPresetNames[] = {53149, 53150, 53151, 53152};
constexpr int32_t kStrRefRotateCaption = 53180;

// Hands back the pointer it was given, so a control can be created, tagged and named inside the
// call that adds it to a layout. The tag selects a row of kCaptions; -1 is for controls with no
// row.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

}  // namespace qdtarearesize_cpp

TfrmAreaResize::TfrmAreaResize(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    BuildControls();
    // Has to follow BuildControls, since the rows are matched through the tags set there.
    LocalizeControls(this, qdtarearesize_cpp::kCaptions, static_cast<int>(std::size(qdtarearesize_cpp::kCaptions)));
}

// Delegates first, so both panels and their captions exist before the mode decides which one is
// visible.
TfrmAreaResize::TfrmAreaResize(QWidget* a_pOwner, int a_nMode, TfrmViewerArea* a_pView)
    : TfrmAreaResize(a_pOwner)
{
    using namespace qdtarearesize_cpp;
    Mode = a_nMode;
    View = a_pView;
    if (Mode == kModeResize) {
        for (const int32_t l_nName : kPresetNames) {
            lbSize->addItem(TavToQString(GetTlkString(l_nName)));
        }
        pResize->show();
        pRotate->hide();
    } else {
        pRotate->show();
        pResize->hide();
        // Set after the delegated constructor has localised the dialog; an earlier title could be
        // replaced by the caption for tag 2.
        setWindowTitle(TavToQString(GetTlkString(kStrRefRotateCaption)));
    }
}

void TfrmAreaResize::BuildControls()
{
    using namespace qdtarearesize_cpp;
    setObjectName(QStringLiteral("frmAreaResize"));
    setWindowTitle(QStringLiteral("Resize Area"));
    qdv::forms::SetTag(this, 2);
    auto* l_pLayout = new QVBoxLayout(this);
    pResize = Tagged(new QWidget(this), -1, "pResize");
    auto* l_pResize = new QHBoxLayout(pResize);
    auto* l_pCounts = new QVBoxLayout();
    l_pResize->addLayout(l_pCounts);
    // Makes one caption, edit and spin box row. The last two parameters are references to the
    // member pointers, so the call itself fills the fields that NumberEdit needs further down.
    auto l_count = [this, l_pCounts](const char* a_pLabel, int a_nLabelTag, const char* a_pLabelName,
                                     int a_nEditTag, const char* a_pEdit, int a_nUpDownTag, const char* a_pUpDown,
                                     QLineEdit*& r_pEdit, QSpinBox*& r_pUpDown) {
        auto* l_pRow = new QHBoxLayout();
        l_pRow->addWidget(Tagged(new QLabel(QString::fromLatin1(a_pLabel), pResize), a_nLabelTag, a_pLabelName));
        r_pEdit = Tagged(new QLineEdit(QStringLiteral("2"), pResize), a_nEditTag, a_pEdit);
        r_pUpDown = Tagged(new QSpinBox(pResize), a_nUpDownTag, a_pUpDown);
        l_pRow->addWidget(r_pEdit);
        l_pRow->addWidget(r_pUpDown);
        l_pCounts->addLayout(l_pRow);
    };
    l_count("Rows", 3, "lRows", 7, "eRows", 9, "udRows", eRows, udRows);
    l_count("Columns", 4, "lColumns", 8, "eColumns", 10, "udColumns", eColumns, udColumns);
    l_pCounts->addWidget(Tagged(new QLabel(QStringLiteral("Defaults"), pResize), 11, "lDefaults"));
    lbSize = Tagged(new QListWidget(pResize), -1, "lbSize");
    l_pCounts->addWidget(lbSize);
    connect(lbSize, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* a_pItem) { lbSizeClick(lbSize->row(a_pItem)); });
    l_pResize->addWidget(Tagged(new QLabel(pResize), -1, "Image1"));
    l_pLayout->addWidget(pResize);
    // Each NumberEdit ties an edit to its spin box and needs both to exist already. The presets, 2
    // to 16, all lie within the 2 to 32 range.
    Rows = new NumberEdit(eRows, udRows, 2, 32);
    Columns = new NumberEdit(eColumns, udColumns, 2, 32);
    Rows->SetValue(2);
    Columns->SetValue(2);

    pRotate = Tagged(new QWidget(this), -1, "pRotate");
    auto* l_pRotateLayout = new QVBoxLayout(pRotate);
    auto* l_pGroup = Tagged(new QGroupBox(QStringLiteral("Rotations"), pRotate), 12, "gbRotations");
    auto* l_pRadios = new QVBoxLayout(l_pGroup);
    // Holds the addresses of the member pointers, so the loop below fills the fields while it
    // creates the buttons.
    const struct {
        const char* m_pText;
        int m_nTag;
        const char* m_pName;
        QRadioButton** m_ppButton;
    } l_radios[] = {{"CounterClockwise 90", 13, "rbCounterClockwise90", &rbCounterClockwise90},
                    {"CounterClockwise 180", 14, "rbCounterClockwise180", &rbCounterClockwise180},
                    {"CounterClockwise 270", 15, "rbCounterClockwise270", &rbCounterClockwise270},
                    {"Clockwise 90", 16, "rbClockwise90", &rbClockwise90},
                    {"Clockwise 180", 17, "rbClockwise180", &rbClockwise180},
                    {"Clockwise 270", 18, "rbClockwise270", &rbClockwise270}};
    for (const auto& r_radio : l_radios) {
        *r_radio.m_ppButton = Tagged(new QRadioButton(QString::fromLatin1(r_radio.m_pText), l_pGroup), r_radio.m_nTag,
                                     r_radio.m_pName);
        l_pRadios->addWidget(*r_radio.m_ppButton);
    }
    // Gives the group a choice from the start; otherwise GetQuarterTurns would return 0 until a
    // button is clicked.
    rbCounterClockwise90->setChecked(true);
    l_pRotateLayout->addWidget(l_pGroup);
    l_pLayout->addWidget(pRotate);

    auto* l_pButtons = new QHBoxLayout();
    l_pLayout->addLayout(l_pButtons);
    bOk = Tagged(new QPushButton(QStringLiteral("Ok"), this), 5, "bOk");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 6, "bCancel");
    bOk->setDefault(true);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAreaResize::SetRows(int a_nRows)
{
    Rows->SetValue(a_nRows);
}

void TfrmAreaResize::SetColumns(int a_nColumns)
{
    Columns->SetValue(a_nColumns);
}

int TfrmAreaResize::GetRows() const
{
    return udRows->value();
}

int TfrmAreaResize::GetColumns() const
{
    return udColumns->value();
}

// Expresses the choice as counterclockwise quarter turns, so equal rotations share a number:
// clockwise 90 equals counterclockwise 270 and gives 3, and clockwise 270 gives 1. The default
// button is checked in resize mode too, where the result is 1, so the value has meaning only in
// rotate mode.
int TfrmAreaResize::GetQuarterTurns() const
{
    const struct {
        const QRadioButton* m_pButton;
        int m_nTurns;
    } l_turns[] = {{rbCounterClockwise90, 1}, {rbCounterClockwise180, 2}, {rbCounterClockwise270, 3},
                   {rbClockwise90, 3},        {rbClockwise180, 2},        {rbClockwise270, 1}};
    for (const auto& r_turn : l_turns) {
        if (r_turn.m_pButton->isChecked()) {
            return r_turn.m_nTurns;
        }
    }
    return 0;
}

void TfrmAreaResize::lbSizeClick(int a_nPreset)
{
    // QListWidget::row gives -1 for an item it does not hold, and a list longer than the size
    // table would index past its end.
    if (a_nPreset < 0 || a_nPreset >= static_cast<int>(std::size(qdtarearesize_cpp::kPresetSizes))) {
        return;
    }
    // Presets are square: row 1 sets 4 columns and 4 rows.
    SetColumns(qdtarearesize_cpp::kPresetSizes[a_nPreset]);
    SetRows(qdtarearesize_cpp::kPresetSizes[a_nPreset]);
}

int TfrmAreaResize::ShowModal()
{
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

/*
 * Edits the basic fields of a situated object in two ways: one object through LoadFromObject and
 * SaveToObject, or a selection gathered by AddObject and written by SaveToObjects. A field whose
 * values differ across the selection is left blank, or grey for the plot box, and SaveToObjects
 * writes only fields marked as edited. m_bShowing is raised while code fills the controls, so the
 * text handlers do not take this for typing. Both loads leave the marks cleared, so a mark stands
 * for an edit made since the last load.
 */
#include "qdtoolset/situatedframebasic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/localize.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace situatedframebasic_cpp {

constexpr int kTagMaximum = 32;

// Rows by Tag: name, tag, appearance, plot, hardness, hit points, the three saves, "...".
const qdv::forms::LocalizeRow kCaptions[] = {{-1, -1, -1}, {154, -1, -1},   {7123, 7124, 7134}, {7515, -1, -1},
                                             {7520, -1, -1}, {7521, -1, -1}, {2296, -1, -1},    {520, -1, -1},
                                             {519, -1, -1},  {745, -1, -1},  {7304, -1, -1}};

// Tristate is on only for a mixed value, so the user cannot click an agreed flag into grey. Values
// 1 and 0 show grey, while 1 and 1 show a tick; a_nValue is ignored when a_bMixed is true.
void ShowFlag(QCheckBox* a_pBox, bool a_bMixed, uint8_t a_nValue)
{
    a_pBox->setTristate(a_bMixed);
    a_pBox->setCheckState(a_bMixed ? Qt::PartiallyChecked : (a_nValue != 0 ? Qt::Checked : Qt::Unchecked));
}

}  // namespace situatedframebasic_cpp

// The order matters: the controls come first, then the NumberEdit objects and the name editor that
// work on them, then Localize, which walks the children, and last Initialize, which needs them
// all.
TfraSituatedBasic::TfraSituatedBasic(QWidget* a_pOwner) : QWidget(a_pOwner), m_pNameEditor(std::make_unique<TQDTLocEdit>())
{
    using namespace situatedframebasic_cpp;
    setObjectName(QStringLiteral("fraSituatedBasic"));
    setProperty("LocalizeFrame", true);
    auto* l_pGrid = new QGridLayout(this);
    const auto l_label = [this](const char* a_pText, int a_nTag) {
        auto* l_pLabel = new QLabel(QString::fromLatin1(a_pText), this);
        qdv::forms::SetTag(l_pLabel, a_nTag);
        return l_pLabel;
    };
    const auto l_edit = [this](const char* a_pName) {
        auto* l_pEdit = new QLineEdit(this);
        l_pEdit->setObjectName(QString::fromLatin1(a_pName));
        return l_pEdit;
    };
    lName = l_label("Name", 1);
    eName = l_edit("eName");
    bName = new QPushButton(QStringLiteral("..."), this);
    bName->setObjectName(QStringLiteral("bName"));
    qdv::forms::SetTag(bName, 10);
    lTag = l_label("Tag", 2);
    eTag = l_edit("eTag");
    eTag->setMaxLength(kTagMaximum);
    lAppearanceType = l_label("Appearance Type", 3);
    cbAppearanceType = new QComboBox(this);
    cbAppearanceType->setObjectName(QStringLiteral("cbAppearanceType"));
    xbPlot = new QCheckBox(QStringLiteral("Plot"), this);
    xbPlot->setObjectName(QStringLiteral("xbPlot"));
    qdv::forms::SetTag(xbPlot, 4);
    lHardness = l_label("Hardness", 5);
    eHardness = l_edit("eHardness");
    udHardness = new QSpinBox(this);
    lHP = l_label("Hit Points", 6);
    eHP = l_edit("eHP");
    udHP = new QSpinBox(this);
    lFort = l_label("Fortitude Save", 7);
    eFort = l_edit("eFort");
    udFort = new QSpinBox(this);
    lRef = l_label("Reflex Save", 8);
    eRef = l_edit("eRef");
    udRef = new QSpinBox(this);
    lWill = l_label("Will Save", 9);
    eWill = l_edit("eWill");
    udWill = new QSpinBox(this);
    // The counter moves on with the last widget of each row: name, tag, appearance and plot take
    // rows 0 to 3, the five numbers rows 4 to 8.
    int l_nRow = 0;
    l_pGrid->addWidget(lName, l_nRow, 0);
    l_pGrid->addWidget(eName, l_nRow, 1);
    l_pGrid->addWidget(bName, l_nRow++, 2);
    l_pGrid->addWidget(lTag, l_nRow, 0);
    l_pGrid->addWidget(eTag, l_nRow++, 1, 1, 2);
    l_pGrid->addWidget(lAppearanceType, l_nRow, 0);
    l_pGrid->addWidget(cbAppearanceType, l_nRow++, 1, 1, 2);
    l_pGrid->addWidget(xbPlot, l_nRow++, 0, 1, 3);
    for (const auto& [l_pLabel, l_pEdit, l_pUpDown] :
         {std::tuple{lHardness, eHardness, udHardness}, std::tuple{lHP, eHP, udHP}, std::tuple{lFort, eFort, udFort},
          std::tuple{lRef, eRef, udRef}, std::tuple{lWill, eWill, udWill}}) {
        l_pGrid->addWidget(l_pLabel, l_nRow, 0);
        l_pGrid->addWidget(l_pEdit, l_nRow, 1);
        l_pGrid->addWidget(l_pUpDown, l_nRow++, 2);
    }
    // The sheet shows the hardness; the frame's own form does not.
    lHardness->hide();
    eHardness->hide();
    udHardness->hide();
    // Hardness is hidden but still live: it is loaded, compared and saved like the other numbers.
    Hardness = new NumberEdit(eHardness, udHardness, 0, kMaxSave);
    HP = new NumberEdit(eHP, udHP, 1, kMaxHitPoints);
    Fort = new NumberEdit(eFort, udFort, 0, kMaxSave);
    Ref = new NumberEdit(eRef, udRef, 0, kMaxSave);
    Will = new NumberEdit(eWill, udWill, 0, kMaxSave);
    m_pNameEditor->AttachEdit(eName);
    m_pNameEditor->AttachButton(bName);
    Localize();

    // No m_bShowing test is needed here, because setCheckState does not emit clicked.
    connect(xbPlot, &QCheckBox::clicked, this, [this] { xbPlotClick(); });
    connect(eName, &QLineEdit::textChanged, this, [this] {
        if (!m_bShowing && !m_pNameEditor->m_bUpdating) {
            m_bNameModified = true;
        }
    });
    // A confirmed dialog marks the name directly, since textChanged is ignored while m_bUpdating
    // is set and does not fire at all when the visible text stays the same.
    m_pNameEditor->m_onDialogConfirmed = [this] { m_bNameModified = true; };
    connect(eTag, &QLineEdit::textChanged, this, [this] {
        if (m_bShowing) {
            return;
        }
        m_bTagModified = true;
        ValidateTagEdit(eTag);
    });
    Initialize();
}

// Defaulted here, where TQDTLocEdit is a complete type, as unique_ptr needs to delete
// m_pNameEditor.
TfraSituatedBasic::~TfraSituatedBasic() = default;

// The Tag picks the row of kCaptions, so a control with a new Tag needs a row at that position.
// Row 0 is a filler, which the test for a Tag above 0 keeps out of use.
void TfraSituatedBasic::Localize()
{
    for (QWidget* l_pControl : findChildren<QWidget*>()) {
        if (qdv::forms::GetTag(l_pControl) > 0) {
            LocalizeControl(l_pControl, situatedframebasic_cpp::kCaptions,
                            static_cast<int>(std::size(situatedframebasic_cpp::kCaptions)));
        }
    }
}

void TfraSituatedBasic::ClearMarks()
{
    for (NumberEdit* l_pEdit : {Hardness, HP, Fort, Ref, Will}) {
        l_pEdit->ClearModified();
    }
    m_bPlotChanged = false;
    m_bNameModified = false;
    m_bTagModified = false;
}

// Gives the blank state that both loads build on. The NumberEdit objects do not see m_bShowing, so
// ClearMarks comes last to drop any mark that clearing left on them.
void TfraSituatedBasic::ClearControls()
{
    m_bShowing = true;
    m_pNameEditor->SetLocString(CTavLocString());
    eTag->clear();
    xbPlot->setTristate(false);
    xbPlot->setCheckState(Qt::Unchecked);
    for (NumberEdit* l_pEdit : {Hardness, HP, Fort, Ref, Will}) {
        l_pEdit->Clear();
    }
    m_bShowing = false;
    ClearMarks();
}

void TfraSituatedBasic::Initialize()
{
    ClearControls();
    HP->SetRange(1, kMaxHitPoints);
    Hardness->SetRange(0, kMaxSave);
    Fort->SetRange(0, kMaxSave);
    Ref->SetRange(0, kMaxSave);
    Will->SetRange(0, kMaxSave);
}

// Sets the five numbers only; name, tag and plot keep what they show. The defaults do not count as
// edits, so SaveToObject writes them but SaveToObjects does not.
void TfraSituatedBasic::SetDefaults()
{
    m_bShowing = true;
    HP->SetValue(10);
    Hardness->SetValue(5);
    Fort->SetValue(5);
    Ref->SetValue(0);
    Will->SetValue(0);
    m_bShowing = false;
    ClearMarks();
}

// A null object leaves the frame blank. The pointer is not kept, so the caller names the target
// again in SaveToObject.
void TfraSituatedBasic::LoadFromObject(const TQDSituated* a_pObject)
{
    ClearControls();
    if (a_pObject == nullptr) {
        return;
    }
    m_bShowing = true;
    m_pNameEditor->SetLocString(a_pObject->LocalizedName);
    eTag->setText(TavToQString(a_pObject->Tag));
    situatedframebasic_cpp::ShowFlag(xbPlot, false, a_pObject->Plot);
    Hardness->SetValue(a_pObject->Hardness);
    HP->SetValue(a_pObject->HP);
    Fort->SetValue(a_pObject->Fort);
    Ref->SetValue(a_pObject->Ref);
    Will->SetValue(a_pObject->Will);
    m_bShowing = false;
    ClearMarks();
}

// Writes all eight fields whatever the marks say, so it belongs with LoadFromObject. After a mixed
// selection it would store the blanks too, and a grey plot box as 0.
void TfraSituatedBasic::SaveToObject(TQDSituated* a_pObject) const
{
    if (a_pObject == nullptr) {
        return;
    }
    a_pObject->Plot = xbPlot->checkState() == Qt::Checked ? 1 : 0;
    a_pObject->LocalizedName = m_pNameEditor->LocString();
    a_pObject->Tag = QStringToTav(eTag->text());
    a_pObject->Hardness = static_cast<uint8_t>(ClampValue(Hardness->Value(), 0, kMaxSave));
    // Clamping comes before the narrowing cast, so hit points entered as 0 are stored as 1.
    a_pObject->HP = static_cast<int16_t>(ClampValue(HP->Value(), 1, kMaxHitPoints));
    a_pObject->Fort = static_cast<uint8_t>(ClampValue(Fort->Value(), 0, kMaxSave));
    a_pObject->Ref = static_cast<uint8_t>(ClampValue(Ref->Value(), 0, kMaxSave));
    a_pObject->Will = static_cast<uint8_t>(ClampValue(Will->Value(), 0, kMaxSave));
}

// Keeps the bare pointer without owning it, so the object must outlive its use here. The reload
// discards unsaved edits, so add the whole selection before editing starts.
void TfraSituatedBasic::AddObject(TQDSituated* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    m_objects.push_back(a_pObject);
    LoadFromObjects();
}

void TfraSituatedBasic::LoadFromObjects()
{
    ClearControls();
    if (m_objects.empty()) {
        return;
    }
    const TQDSituated& l_first = *m_objects.front();
    bool l_bName = false, l_bTag = false, l_bPlot = false, l_bHardness = false, l_bHP = false, l_bFort = false,
         l_bRef = false, l_bWill = false;
    // Comparing with the first object is enough to find a difference. With hit points 10, 10 and
    // 25, l_bHP turns true at the third object and |= keeps it so; a single object skips the loop
    // and nothing is mixed.
    for (size_t l_n = 1; l_n < m_objects.size(); ++l_n) {
        const TQDSituated& l_other = *m_objects[l_n];
        l_bName |= !(l_other.LocalizedName == l_first.LocalizedName);
        l_bTag |= !(l_other.Tag == l_first.Tag);
        l_bPlot |= l_other.Plot != l_first.Plot;
        l_bHardness |= l_other.Hardness != l_first.Hardness;
        l_bHP |= l_other.HP != l_first.HP;
        l_bFort |= l_other.Fort != l_first.Fort;
        l_bRef |= l_other.Ref != l_first.Ref;
        l_bWill |= l_other.Will != l_first.Will;
    }
    m_bShowing = true;
    if (!l_bName) {
        m_pNameEditor->SetLocString(l_first.LocalizedName);
    }
    if (!l_bTag) {
        eTag->setText(TavToQString(l_first.Tag));
    }
    situatedframebasic_cpp::ShowFlag(xbPlot, l_bPlot, l_first.Plot);
    for (const auto& [l_pEdit, l_bMixed, l_nValue] :
         {std::tuple{Hardness, l_bHardness, int32_t{l_first.Hardness}}, std::tuple{HP, l_bHP, int32_t{l_first.HP}},
          std::tuple{Fort, l_bFort, int32_t{l_first.Fort}}, std::tuple{Ref, l_bRef, int32_t{l_first.Ref}},
          std::tuple{Will, l_bWill, int32_t{l_first.Will}}}) {
        // A mixed number stays blank and unmarked, so saving leaves each object its own value
        // unless the user enters one.
        if (!l_bMixed) {
            l_pEdit->SetValue(l_nValue);
        }
    }
    m_bShowing = false;
    ClearMarks();
}

// If two objects have different tags and only the hit points are changed to 30, both get 30 and
// each keeps its tag. The marks stay set afterwards, so a second call writes the same values
// again.
void TfraSituatedBasic::SaveToObjects() const
{
    if (!IsChanged()) {
        return;
    }
    for (TQDSituated* l_pObject : m_objects) {
        if (m_bPlotChanged && xbPlot->checkState() != Qt::PartiallyChecked) {
            l_pObject->Plot = xbPlot->checkState() == Qt::Checked ? 1 : 0;
        }
        if (m_bNameModified) {
            l_pObject->LocalizedName = m_pNameEditor->LocString();
        }
        if (m_bTagModified) {
            l_pObject->Tag = QStringToTav(eTag->text());
        }
        if (Hardness->IsModified()) {
            l_pObject->Hardness = static_cast<uint8_t>(ClampValue(Hardness->Value(), 0, kMaxSave));
        }
        if (HP->IsModified()) {
            l_pObject->HP = static_cast<int16_t>(ClampValue(HP->Value(), 1, kMaxHitPoints));
        }
        if (Fort->IsModified()) {
            l_pObject->Fort = static_cast<uint8_t>(ClampValue(Fort->Value(), 0, kMaxSave));
        }
        if (Ref->IsModified()) {
            l_pObject->Ref = static_cast<uint8_t>(ClampValue(Ref->Value(), 0, kMaxSave));
        }
        if (Will->IsModified()) {
            l_pObject->Will = static_cast<uint8_t>(ClampValue(Will->Value(), 0, kMaxSave));
        }
    }
}

bool TfraSituatedBasic::IsChanged() const
{
    return m_bPlotChanged || m_bNameModified || m_bTagModified || Hardness->IsModified() || HP->IsModified() ||
           Fort->IsModified() || Ref->IsModified() || Will->IsModified();
}

// Concerns the look of the controls only; the load and save methods here do not touch the
// appearance.
void TfraSituatedBasic::SetAppearanceEnabled(bool a_bEnabled)
{
    lAppearanceType->setEnabled(a_bEnabled);
    cbAppearanceType->setEnabled(a_bEnabled);
}

void TfraSituatedBasic::xbPlotClick()
{
    // A grey box clicked takes a state for every object; it does not turn grey again.
    if (xbPlot->checkState() != Qt::PartiallyChecked) {
        // The click has already changed the state when this runs. Qt moves a tristate box from
        // grey to checked, and with tristate off further clicks only switch between checked and
        // unchecked.
        xbPlot->setTristate(false);
    }
    m_bPlotChanged = true;
}

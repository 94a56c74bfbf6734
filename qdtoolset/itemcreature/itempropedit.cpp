#include "qdtoolset/itempropedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>
#include <memory>

#include "platform/localize.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

namespace itempropedit_cpp {

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},      {7865, -1, -1},    {7845, 7846, 7846}, {7847, 7848, 7848}, {7849, 7850, 7850},
    {7851, 7852, 7852}, {7857, 7859, 7859}, {7858, 7861, 7861}, {7863, 7864, 7864}, {7855, 7856, 7856},
    {5197, 7205, 7206}, {67, 7207, 7208},
};

constexpr int kRowRole = Qt::UserRole + 1;

template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// The cell's integer when the cell is set and not zero.
bool NonZeroCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nValue = 0;
    return a_table.GetColumnIndex(CTavString(a_pColumn)) >= 0 &&
           a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue) != 0 && l_nValue != 0;
}

QTreeWidgetItem* AddRowNode(QTreeWidget* a_pTree, int32_t a_nRow, int32_t a_nStrRef)
{
    auto* l_pNode = new QTreeWidgetItem(QStringList{TavToQString(GetTlkString(a_nStrRef))});
    l_pNode->setData(0, kRowRole, a_nRow);
    a_pTree->addTopLevelItem(l_pNode);
    return l_pNode;
}

}  // namespace itempropedit_cpp

TdlgPropEdit::TdlgPropEdit(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    using namespace itempropedit_cpp;
    BuildControls();
    connect(eChance, &QLineEdit::editingFinished, this, [this] { ClampPercentEdit(eChance); });
    udChance->setRange(0, 100);
    udChance->setValue(100);
    LocalizeControls(this, itempropedit_cpp::kCaptions, static_cast<int>(std::size(itempropedit_cpp::kCaptions)));
}

TdlgPropEdit::~TdlgPropEdit() = default;

void TdlgPropEdit::BuildControls()
{
    using namespace itempropedit_cpp;
    setObjectName(QStringLiteral("dlgPropEdit"));
    setWindowTitle(QStringLiteral("Select Property Parameters"));
    setModal(true);
    qdv::forms::SetTag(this, 1);
    auto* l_pLayout = new QGridLayout(this);
    const auto l_readOnly = [this](int a_nTag, const char* a_pName) {
        auto* l_pEdit = Tagged(new QLineEdit(this), a_nTag, a_pName);
        l_pEdit->setReadOnly(true);
        return l_pEdit;
    };
    lItemProperty = Tagged(new QLabel(QStringLiteral("Item Property"), this), 2, "lItemProperty");
    eProperty = l_readOnly(2, "eProperty");
    SetInactiveColour(eProperty);
    lItemSubProperty = Tagged(new QLabel(QStringLiteral("Item Sub-Property"), this), 3, "lItemSubProperty");
    eSubProperty = l_readOnly(3, "eSubProperty");
    lItemCostParameter = Tagged(new QLabel(QStringLiteral("Item Cost Parameter"), this), 4, "lItemCostParameter");
    eCostParam = l_readOnly(4, "eCostParam");
    lPropertyParameter1 = Tagged(new QLabel(QStringLiteral("Parameter 1"), this), 5, "lPropertyParameter1");
    eParam1 = l_readOnly(5, "eParam1");
    lCostParameterValues = Tagged(new QLabel(QStringLiteral("Cost Parameter Values"), this), 6, "lCostParameterValues");
    tvCostParam = Tagged(new QTreeWidget(this), 6, "tvCostParam");
    lParameter1Values = Tagged(new QLabel(QStringLiteral("Parameter 1 Values"), this), 7, "lParameter1Values");
    tvParam1 = Tagged(new QTreeWidget(this), 7, "tvParam1");
    for (QTreeWidget* l_pTree : {tvCostParam, tvParam1}) {
        l_pTree->setHeaderHidden(true);
        l_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    bCostSelect = Tagged(new QPushButton(QStringLiteral("Select"), this), 8, "bCostSelect");
    bParam1Select = Tagged(new QPushButton(QStringLiteral("Select"), this), 8, "bParam1Select");
    lChance = Tagged(new QLabel(QStringLiteral("Chance of Appearing (%)"), this), 9, "lChance");
    eChance = Tagged(new QLineEdit(this), 9, "eChance");
    udChance = Tagged(new QSpinBox(this), 9, "udChance");
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 10, "bOK");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 11, "bCancel");
    bOK->setDefault(true);
    l_pLayout->addWidget(lItemProperty, 0, 0);
    l_pLayout->addWidget(eProperty, 0, 1);
    l_pLayout->addWidget(lItemSubProperty, 1, 0);
    l_pLayout->addWidget(eSubProperty, 1, 1);
    l_pLayout->addWidget(lItemCostParameter, 2, 0);
    l_pLayout->addWidget(eCostParam, 2, 1);
    l_pLayout->addWidget(lPropertyParameter1, 3, 0);
    l_pLayout->addWidget(eParam1, 3, 1);
    l_pLayout->addWidget(lCostParameterValues, 4, 0);
    l_pLayout->addWidget(lParameter1Values, 4, 1);
    l_pLayout->addWidget(tvCostParam, 5, 0);
    l_pLayout->addWidget(tvParam1, 5, 1);
    l_pLayout->addWidget(bCostSelect, 6, 0);
    l_pLayout->addWidget(bParam1Select, 6, 1);
    l_pLayout->addWidget(lChance, 7, 0);
    auto* l_pChance = new QHBoxLayout();
    l_pChance->addWidget(eChance);
    l_pChance->addWidget(udChance);
    l_pLayout->addLayout(l_pChance, 7, 1);
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons, 8, 0, 1, 2);

    connect(bCostSelect, &QPushButton::clicked, this, [this] { SelectCostValue(); });
    connect(tvCostParam, &QTreeWidget::itemDoubleClicked, this, [this] { SelectCostValue(); });
    connect(bParam1Select, &QPushButton::clicked, this, [this] { SelectParam1Value(); });
    connect(tvParam1, &QTreeWidget::itemDoubleClicked, this, [this] { SelectParam1Value(); });
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgPropEdit::SetUp(ItemPropertiesArray* a_pTables, const QDItemPropertyDef& a_property, bool /*a_bUnused*/,
                         int32_t /*a_nUnused*/, int32_t a_nPropColumn)
{
    using namespace itempropedit_cpp;
    // 1.
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lChance, eChance, udChance}) {
        l_pControl->hide();
    }
    Property = a_property;
    tvCostParam->clear();
    tvParam1->clear();
    eProperty->clear();
    eSubProperty->clear();
    eCostParam->clear();
    eParam1->clear();
    if (a_pTables == nullptr) {
        return;
    }
    std::unique_ptr<C2DA> l_pCostTables = LoadToolset2DA(CTavString("IPRP_COSTTABLE"));
    // 2.
    CTavString l_sText;
    if (a_pTables->GetAvailablePropertyName(Property.PropertyName, a_nPropColumn, l_sText)) {
        eProperty->setText(TavToQString(l_sText));
    }
    // 3.
    if (a_pTables->LoadSubtypeTable(Property.PropertyName)) {
        CTavString l_sSubtype;
        if (a_pTables->GetSubtypeName(Property.Subtype, l_sSubtype)) {
            eSubProperty->setText(TavToQString(l_sSubtype));
        }
    }
    // 4.
    if (Property.CostTable != 0 && l_pCostTables != nullptr) {
        CTavString l_sTable;
        l_pCostTables->GetCTavStringEntry(Property.CostTable, CTavString("Name"), l_sTable);
        std::unique_ptr<C2DA> l_pCosts = LoadToolset2DA(l_sTable);
        int32_t l_nCurrent = -1;
        if (l_pCosts->GetINTEntry(Property.CostValue, CTavString("Name"), l_nCurrent) != 0) {
            eCostParam->setText(TavToQString(GetTlkString(l_nCurrent)));
        }
        const int32_t l_nBaseItem = a_pTables->m_nBaseItem;
        const bool l_bCastSpell = Property.PropertyName == kCastSpellType;
        const char* l_pFilter = !l_bCastSpell                            ? nullptr
                                : l_nBaseItem == 49 || l_nBaseItem == 75 ? "PotionCost"
                                : l_nBaseItem == 46                      ? "WandCost"
                                                                         : nullptr;
        for (int32_t r = 0; r < l_pCosts->m_nNumRows; ++r) {
            int32_t l_nName = -1;
            if (l_pCosts->GetINTEntry(r, CTavString("Name"), l_nName) == 0) {
                continue;
            }
            if (l_pFilter != nullptr && !NonZeroCell(*l_pCosts, r, l_pFilter)) {
                continue;
            }
            AddRowNode(tvCostParam, r, l_nName);
        }
    }
    // 5.
    CTavString l_sValue;
    if (a_pTables->GetParamValueName(Property.PropertyName, Property.Subtype,
                                     Property.Param1Value, 1, l_sValue)) {
        eParam1->setText(TavToQString(l_sValue));
    }
    // 6.
    CTavString l_sParamTable;
    if (a_pTables->GetParamTableResRef(Property.PropertyName, Property.Subtype, 1,
                                       l_sParamTable)) {
        std::unique_ptr<C2DA> l_pValues = LoadToolset2DA(l_sParamTable);
        for (int32_t r = 0; r < l_pValues->m_nNumRows; ++r) {
            int32_t l_nName = -1;
            if (l_pValues->GetINTEntry(r, CTavString("Name"), l_nName) != 0) {
                AddRowNode(tvParam1, r, l_nName);
            }
        }
    }
    // 7.
    udChance->setValue(Property.ChanceAppear);
    eChance->setText(QString::number(udChance->value()));
}

void TdlgPropEdit::SelectCostValue()
{
    const QTreeWidgetItem* l_pNode = tvCostParam->currentItem();
    if (l_pNode == nullptr) {
        return;
    }
    Property.CostValue = static_cast<uint16_t>(l_pNode->data(0, itempropedit_cpp::kRowRole).toInt());
    eCostParam->setText(l_pNode->text(0));
}

void TdlgPropEdit::SelectParam1Value()
{
    const QTreeWidgetItem* l_pNode = tvParam1->currentItem();
    if (l_pNode == nullptr) {
        return;
    }
    Property.Param1Value = static_cast<uint8_t>(l_pNode->data(0, itempropedit_cpp::kRowRole).toInt());
    eParam1->setText(l_pNode->text(0));
}

void TdlgPropEdit::bOKClick()
{
    Property.ChanceAppear = static_cast<uint8_t>(udChance->value());
    accept();
}

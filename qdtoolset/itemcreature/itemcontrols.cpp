// The item sheet's controls and the wiring of their handlers.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qdtoolset/itemdialog.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/uniquetags.h"

namespace itemcontrols_cpp {

QLineEdit* ReadOnlyField(QWidget* a_pParent, const char* a_pName)
{
    auto* l_pField = new QLineEdit(a_pParent);
    l_pField->setObjectName(QLatin1String(a_pName));
    l_pField->setReadOnly(true);
    return l_pField;
}

QLineEdit* Field(QWidget* a_pParent, const char* a_pName)
{
    auto* l_pField = new QLineEdit(a_pParent);
    l_pField->setObjectName(QLatin1String(a_pName));
    return l_pField;
}

QSpinBox* UpDown(QWidget* a_pParent, const char* a_pName, int a_nMinimum, int a_nMaximum)
{
    auto* l_pUpDown = new QSpinBox(a_pParent);
    l_pUpDown->setObjectName(QLatin1String(a_pName));
    l_pUpDown->setRange(a_nMinimum, a_nMaximum);
    return l_pUpDown;
}

// Enter in a numeric field moves the focus to OK, which runs the field's leave handling.
class EnterToOk : public QObject {
public:
    EnterToOk(QObject* a_pParent, QWidget* a_pOk) : QObject(a_pParent), m_pOk(a_pOk) {}

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::KeyPress) {
            const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
            if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
                m_pOk->setFocus();
                return true;
            }
        }
        return QObject::eventFilter(a_pWatched, a_pEvent);
    }

private:
    QWidget* m_pOk;
};

// Focus-in of a numeric field remembers its up-down's position.
class FocusEnter : public QObject {
public:
    FocusEnter(QObject* a_pParent, std::function<void()> a_onEnter) : QObject(a_pParent), m_onEnter(std::move(a_onEnter))
    {
    }

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::FocusIn) {
            m_onEnter();
        }
        return QObject::eventFilter(a_pWatched, a_pEvent);
    }

private:
    std::function<void()> m_onEnter;
};

// A press on a property tree selects the node under the mouse (the tree does that itself); one on
// empty space leaves no node selected, so the tree's help falls back to its own.
class PressOnEmptyDeselects : public QObject {
public:
    PressOnEmptyDeselects(QObject* a_pParent, QTreeWidget* a_pTree) : QObject(a_pParent), m_pTree(a_pTree) {}

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::MouseButtonPress &&
            m_pTree->itemAt(static_cast<QMouseEvent*>(a_pEvent)->position().toPoint()) == nullptr) {
            m_pTree->clearSelection();
            m_pTree->setCurrentItem(nullptr);
        }
        return QObject::eventFilter(a_pWatched, a_pEvent);
    }

private:
    QTreeWidget* m_pTree;
};

}  // namespace itemcontrols_cpp

using namespace itemcontrols_cpp;

void TdlgItemEdit::BuildControls()
{
    auto* l_pLayout = new QGridLayout(this);
    pgAdvanced = new QTabWidget(this);
    pgAdvanced->setObjectName(QStringLiteral("pgAdvanced"));
    pgAdvanced->addTab(BuildGeneralPage(), QStringLiteral("General"));
    pgAdvanced->addTab(BuildAppearancePage(), QStringLiteral("Appearance"));
    pgAdvanced->addTab(BuildPropertiesPage(), QStringLiteral("Properties"));
    pgAdvanced->addTab(BuildDescriptionPage(), QStringLiteral("Description"));
    auto* l_pComments = new QWidget(this);
    auto* l_pCommentsLayout = new QVBoxLayout(l_pComments);
    mComments = new QPlainTextEdit(l_pComments);
    mComments->setObjectName(QStringLiteral("mComments"));
    l_pCommentsLayout->addWidget(mComments);
    pgAdvanced->addTab(l_pComments, QStringLiteral("Comments"));
    l_pLayout->addWidget(pgAdvanced, 0, 0, 1, 1);

    auto* l_pPreview = new QVBoxLayout();
    apItem = new TLumarinPanel(this, 160, 160);
    apItem->setObjectName(QStringLiteral("apItem"));
    apItem->setFixedSize(160, 160);
    icItem = new QLabel(this);
    icItem->setObjectName(QStringLiteral("icItem"));
    icItem->setFixedSize(160, 160);
    icItem->hide();
    l_pPreview->addWidget(apItem);
    l_pPreview->addWidget(icItem);
    l_pPreview->addStretch();
    l_pLayout->addLayout(l_pPreview, 0, 1);

    auto* l_pButtons = new QHBoxLayout();
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bDefault = new QPushButton(QStringLiteral("Restore Default"), this);
    bDefault->setObjectName(QStringLiteral("bDefault"));
    bDefault->setEnabled(false);
    bInventory = new QPushButton(QStringLiteral("Inventory ..."), this);
    bInventory->setObjectName(QStringLiteral("bInventory"));
    bUpdateInstancesInArea = new QPushButton(QStringLiteral("Update instances in current area"), this);
    bUpdateInstancesInArea->setObjectName(QStringLiteral("bUpdateInstancesInArea"));
    for (QPushButton* l_pButton : {bOK, bCancel, bDefault, bInventory, bUpdateInstancesInArea}) {
        l_pButtons->addWidget(l_pButton);
    }
    l_pLayout->addLayout(l_pButtons, 1, 0, 1, 2);
}

QWidget* TdlgItemEdit::BuildGeneralPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QFormLayout(l_pPage);
    eName = Field(l_pPage, "eName");
    bLocName = new QPushButton(QStringLiteral("..."), l_pPage);
    auto* l_pNameRow = new QHBoxLayout();
    l_pNameRow->addWidget(eName);
    l_pNameRow->addWidget(bLocName);
    l_pLayout->addRow(QStringLiteral("Name"), l_pNameRow);
    eTag = Field(l_pPage, "eTag");
    bUniqueTag = new QPushButton(QStringLiteral("..."), l_pPage);
    auto* l_pTagRow = new QHBoxLayout();
    l_pTagRow->addWidget(eTag);
    l_pTagRow->addWidget(bUniqueTag);
    l_pLayout->addRow(QStringLiteral("Tag"), l_pTagRow);
    eResRef = Field(l_pPage, "eResRef");
    l_pLayout->addRow(QStringLiteral("Blueprint Name"), eResRef);
    eBaseName = ReadOnlyField(l_pPage, "eBaseName");
    l_pLayout->addRow(QStringLiteral("Base Item"), eBaseName);

    meCost = ReadOnlyField(l_pPage, "meCost");
    l_pLayout->addRow(QStringLiteral("Total Cost"), meCost);
    eAddCost = Field(l_pPage, "eAddCost");
    udAddCost = UpDown(l_pPage, "udAddCost", 0, 32767);
    auto* l_pAddCostRow = new QHBoxLayout();
    l_pAddCostRow->addWidget(eAddCost);
    l_pAddCostRow->addWidget(udAddCost);
    l_pLayout->addRow(QStringLiteral("Additional Cost"), l_pAddCostRow);
    eCharges = Field(l_pPage, "eCharges");
    udCharges = UpDown(l_pPage, "udCharges", 0, 50);
    auto* l_pChargesRow = new QHBoxLayout();
    l_pChargesRow->addWidget(eCharges);
    l_pChargesRow->addWidget(udCharges);
    l_pLayout->addRow(QStringLiteral("Charges"), l_pChargesRow);
    eStackSize = Field(l_pPage, "eStackSize");
    udStackSize = UpDown(l_pPage, "udStackSize", -32767, 32767);
    lStackRange = new QLabel(l_pPage);
    lStackRange->setObjectName(QStringLiteral("lStackRange"));
    auto* l_pStackRow = new QHBoxLayout();
    l_pStackRow->addWidget(eStackSize);
    l_pStackRow->addWidget(udStackSize);
    l_pStackRow->addWidget(lStackRange);
    l_pLayout->addRow(QStringLiteral("Stack Size"), l_pStackRow);
    meWeight = ReadOnlyField(l_pPage, "meWeight");
    l_pLayout->addRow(QStringLiteral("Weight"), meWeight);
    meDamage = ReadOnlyField(l_pPage, "meDamage");
    l_pLayout->addRow(QStringLiteral("Damage"), meDamage);
    meCritical = ReadOnlyField(l_pPage, "meCritical");
    l_pLayout->addRow(QStringLiteral("Critical"), meCritical);
    eDamageType = ReadOnlyField(l_pPage, "eDamageType");
    l_pLayout->addRow(QStringLiteral("Damage Type"), eDamageType);
    meArmor = ReadOnlyField(l_pPage, "meArmor");
    l_pLayout->addRow(QStringLiteral("Armor Class"), meArmor);
    eACType = ReadOnlyField(l_pPage, "eACType");
    l_pLayout->addRow(QStringLiteral("AC Type"), eACType);
    eACCheck = ReadOnlyField(l_pPage, "eACCheck");
    l_pLayout->addRow(QStringLiteral("Check Penalty"), eACCheck);
    eArcaneFailure = ReadOnlyField(l_pPage, "eArcaneFailure");
    l_pLayout->addRow(QStringLiteral("Arcane Failure"), eArcaneFailure);
    eMaxDexBonus = ReadOnlyField(l_pPage, "eMaxDexBonus");
    l_pLayout->addRow(QStringLiteral("Max Dex Bonus"), eMaxDexBonus);
    meLevel = ReadOnlyField(l_pPage, "meLevel");
    l_pLayout->addRow(QStringLiteral("Required Level"), meLevel);
    meLore = ReadOnlyField(l_pPage, "meLore");
    l_pLayout->addRow(QStringLiteral("Required Lore"), meLore);
    cbPlotItem = new QCheckBox(QStringLiteral("Plot Item"), l_pPage);
    cbPlotItem->setObjectName(QStringLiteral("cbPlotItem"));
    cbStolen = new QCheckBox(QStringLiteral("Stolen"), l_pPage);
    cbStolen->setObjectName(QStringLiteral("cbStolen"));
    l_pLayout->addRow(cbPlotItem, cbStolen);
    lPaletteCategory = new QLabel(QStringLiteral("Category"), l_pPage);
    ePaletteCategory = ReadOnlyField(l_pPage, "ePaletteCategory");
    bPaletteCategory = new QPushButton(QStringLiteral("..."), l_pPage);
    bPaletteCategory->setObjectName(QStringLiteral("bPaletteCategory"));
    auto* l_pCategoryRow = new QHBoxLayout();
    l_pCategoryRow->addWidget(ePaletteCategory);
    l_pCategoryRow->addWidget(bPaletteCategory);
    l_pLayout->addRow(lPaletteCategory, l_pCategoryRow);
    return l_pPage;
}

QWidget* TdlgItemEdit::BuildAppearancePage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QVBoxLayout(l_pPage);

    pSimpleIcon = new QWidget(l_pPage);
    auto* l_pIconLayout = new QVBoxLayout(pSimpleIcon);
    lvSimple = new QListWidget(pSimpleIcon);
    lvSimple->setObjectName(QStringLiteral("lvSimple"));
    lvSimple->setViewMode(QListView::IconMode);
    l_pIconLayout->addWidget(lvSimple);
    l_pLayout->addWidget(pSimpleIcon);

    pSimple = new QWidget(l_pPage);
    auto* l_pSimpleLayout = new QVBoxLayout(pSimple);
    cbSimple = new QComboBox(pSimple);
    cbSimple->setObjectName(QStringLiteral("cbSimple"));
    l_pSimpleLayout->addWidget(cbSimple);
    l_pLayout->addWidget(pSimple);

    pWeapon = new QWidget(l_pPage);
    auto* l_pWeaponLayout = new QGridLayout(pWeapon);
    const char* const kModelNames[3] = {"cbWeaponBottom", "cbWeaponMiddle", "cbWeaponTop"};
    const char* const kColorNames[3] = {"cbWeaponBottomColor", "cbWeaponMiddleColor", "cbWeaponTopColor"};
    l_pWeaponLayout->addWidget(new QLabel(QStringLiteral("Model"), pWeapon), 0, 0);
    l_pWeaponLayout->addWidget(new QLabel(QStringLiteral("Color"), pWeapon), 0, 1);
    for (int i = 0; i < 3; ++i) {
        cbWeaponModel[static_cast<size_t>(i)] = new QComboBox(pWeapon);
        cbWeaponModel[static_cast<size_t>(i)]->setObjectName(QLatin1String(kModelNames[i]));
        cbWeaponColor[static_cast<size_t>(i)] = new QComboBox(pWeapon);
        cbWeaponColor[static_cast<size_t>(i)]->setObjectName(QLatin1String(kColorNames[i]));
        l_pWeaponLayout->addWidget(cbWeaponModel[static_cast<size_t>(i)], i + 1, 0);
        l_pWeaponLayout->addWidget(cbWeaponColor[static_cast<size_t>(i)], i + 1, 1);
    }
    l_pLayout->addWidget(pWeapon);

    pArmorControls = new QWidget(l_pPage);
    auto* l_pArmorLayout = new QFormLayout(pArmorControls);
    pArmorIconControls = new QWidget(pArmorControls);
    auto* l_pArmorIconLayout = new QFormLayout(pArmorIconControls);
    // Slots with a combo of their own; the right foot, shin and thigh use their pair's.
    static const struct {
        int m_nSlot;
        const char* m_pName;
        bool m_bIconLayer;
    } kCombos[] = {{1, "cbFeet", false},          {3, "cbShins", false},         {4, "cbThighs", false},
                   {6, "cbPelvis", true},         {7, "cbTorso", true},          {8, "cbBelt", true},
                   {9, "cbNeck", false},          {10, "cbForearmRight", false}, {11, "cbForearmLeft", false},
                   {12, "cbBicepRight", false},   {13, "cbBicepLeft", false},    {14, "cbShoulderRight", true},
                   {15, "cbShoulderLeft", true},  {16, "cbHandRight", false},    {17, "cbHandLeft", false},
                   {18, "cbRobe", false}};
    for (const auto& l_combo : kCombos) {
        QWidget* l_pOwner = l_combo.m_bIconLayer ? pArmorIconControls : pArmorControls;
        auto* l_pBox = new QComboBox(l_pOwner);
        l_pBox->setObjectName(QLatin1String(l_combo.m_pName));
        cbArmorSlot[static_cast<size_t>(l_combo.m_nSlot)] = l_pBox;
        if (l_combo.m_bIconLayer) {
            l_pArmorIconLayout->addRow(QLatin1String(l_combo.m_pName + 2), l_pBox);
        } else {
            l_pArmorLayout->addRow(QLatin1String(l_combo.m_pName + 2), l_pBox);
        }
    }
    cbArmorSlot[0] = cbArmorSlot[1];
    cbArmorSlot[2] = cbArmorSlot[3];
    cbArmorSlot[5] = cbArmorSlot[4];
    l_pArmorLayout->addRow(pArmorIconControls);
    meArmor2 = ReadOnlyField(pArmorControls, "meArmor2");
    l_pArmorLayout->addRow(QStringLiteral("Armor Class"), meArmor2);
    l_pLayout->addWidget(pArmorControls);

    auto* l_pView = new QGroupBox(l_pPage);
    l_pView->setObjectName(QStringLiteral("pView"));
    auto* l_pViewLayout = new QHBoxLayout(l_pView);
    rb2D = new QRadioButton(QStringLiteral("2D Icon"), l_pView);
    rb2D->setObjectName(QStringLiteral("rb2D"));
    rb3D = new QRadioButton(QStringLiteral("3D Model"), l_pView);
    rb3D->setObjectName(QStringLiteral("rb3D"));
    rb3D->setChecked(true);
    l_pViewLayout->addWidget(rb2D);
    l_pViewLayout->addWidget(rb3D);
    l_pLayout->addWidget(l_pView);

    pAppearance = new QGroupBox(l_pPage);
    pAppearance->setObjectName(QStringLiteral("pAppearance"));
    auto* l_pAppearanceLayout = new QHBoxLayout(pAppearance);
    auto* l_pStep = new QWidget(pAppearance);
    auto* l_pStepLayout = new QHBoxLayout(l_pStep);
    rbModel = new QRadioButton(QStringLiteral("Model"), l_pStep);
    rbModel->setChecked(true);
    rbColor = new QRadioButton(QStringLiteral("Color"), l_pStep);
    l_pStepLayout->addWidget(rbModel);
    l_pStepLayout->addWidget(rbColor);
    auto* l_pGender = new QWidget(pAppearance);
    auto* l_pGenderLayout = new QHBoxLayout(l_pGender);
    rbMale = new QRadioButton(QStringLiteral("Male"), l_pGender);
    rbMale->setObjectName(QStringLiteral("rbMale"));
    rbMale->setChecked(true);
    rbFemale = new QRadioButton(QStringLiteral("Female"), l_pGender);
    rbFemale->setObjectName(QStringLiteral("rbFemale"));
    l_pGenderLayout->addWidget(rbMale);
    l_pGenderLayout->addWidget(rbFemale);
    l_pAppearanceLayout->addWidget(l_pStep);
    l_pAppearanceLayout->addWidget(l_pGender);
    l_pLayout->addWidget(pAppearance);
    bColorChooser = new QPushButton(QStringLiteral("Color ..."), l_pPage);
    bColorChooser->setObjectName(QStringLiteral("bColorChooser"));
    l_pLayout->addWidget(bColorChooser);
    return l_pPage;
}

QWidget* TdlgItemEdit::BuildPropertiesPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QGridLayout(l_pPage);
    tvMaster = new QTreeWidget(l_pPage);
    tvMaster->setObjectName(QStringLiteral("tvMaster"));
    tvMaster->setHeaderLabel(QStringLiteral("Available Properties"));
    tvAssigned = new QTreeWidget(l_pPage);
    tvAssigned->setObjectName(QStringLiteral("tvAssigned"));
    tvAssigned->setHeaderLabel(QStringLiteral("Assigned Properties"));
    bAdd = new QPushButton(QStringLiteral("->"), l_pPage);
    bAdd->setObjectName(QStringLiteral("bAdd"));
    bRemove = new QPushButton(QStringLiteral("<-"), l_pPage);
    bRemove->setObjectName(QStringLiteral("bRemove"));
    bEdit = new QPushButton(QStringLiteral("Edit Property"), l_pPage);
    bEdit->setObjectName(QStringLiteral("bEdit"));
    auto* l_pMiddle = new QVBoxLayout();
    l_pMiddle->addWidget(bAdd);
    l_pMiddle->addWidget(bRemove);
    l_pMiddle->addWidget(bEdit);
    l_pLayout->addWidget(tvMaster, 0, 0);
    l_pLayout->addLayout(l_pMiddle, 0, 1);
    l_pLayout->addWidget(tvAssigned, 0, 2);
    cbIdentified = new QCheckBox(QStringLiteral("Identified"), l_pPage);
    cbIdentified->setObjectName(QStringLiteral("cbIdentified"));
    xbCursed = new QCheckBox(QStringLiteral("Undroppable"), l_pPage);
    xbCursed->setObjectName(QStringLiteral("xbCursed"));
    meCost2 = ReadOnlyField(l_pPage, "meCost2");
    eMin = ReadOnlyField(l_pPage, "eMin");
    eMax = ReadOnlyField(l_pPage, "eMax");
    auto* l_pBottom = new QFormLayout();
    l_pBottom->addRow(cbIdentified, xbCursed);
    l_pBottom->addRow(QStringLiteral("Total Cost"), meCost2);
    l_pBottom->addRow(QStringLiteral("Min # of Properties"), eMin);
    l_pBottom->addRow(QStringLiteral("Max # of Castspell"), eMax);
    l_pLayout->addLayout(l_pBottom, 1, 0, 1, 3);
    return l_pPage;
}

QWidget* TdlgItemEdit::BuildDescriptionPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QFormLayout(l_pPage);
    meDescUnidentified = new QPlainTextEdit(l_pPage);
    meDescUnidentified->setObjectName(QStringLiteral("meDescUnidentified"));
    bDescUnidentified = new QPushButton(QStringLiteral("..."), l_pPage);
    l_pLayout->addRow(bDescUnidentified, meDescUnidentified);
    meDescIdentified = new QPlainTextEdit(l_pPage);
    meDescIdentified->setObjectName(QStringLiteral("meDescIdentified"));
    bDescIdentified = new QPushButton(QStringLiteral("..."), l_pPage);
    l_pLayout->addRow(bDescIdentified, meDescIdentified);
    meDescType = new QPlainTextEdit(l_pPage);
    meDescType->setObjectName(QStringLiteral("meDescType"));
    meDescType->setReadOnly(true);
    l_pLayout->addRow(QStringLiteral("Item Type Description"), meDescType);
    meDescStats = new QPlainTextEdit(l_pPage);
    meDescStats->setObjectName(QStringLiteral("meDescStats"));
    meDescStats->setReadOnly(true);
    l_pLayout->addRow(QStringLiteral("Item Statistics Description"), meDescStats);
    bVariables = new QPushButton(QStringLiteral("Variables..."), l_pPage);
    bVariables->setObjectName(QStringLiteral("bVariables"));
    l_pLayout->addRow(bVariables);
    return l_pPage;
}

void TdlgItemEdit::NumericEnter(QSpinBox* a_pUpDown)
{
    m_nEnterValue = a_pUpDown->value();
}

void TdlgItemEdit::ConnectHandlers()
{
    QObject::connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    QObject::connect(bDefault, &QPushButton::clicked, this, [this] {
        // In blueprint mode the button does nothing.
        if (IsInstance) {
            DefaultInstanceToTemplate();
        }
    });
    QObject::connect(bInventory, &QPushButton::clicked, this, [this] { InventoryClick(); });
    QObject::connect(bUpdateInstancesInArea, &QPushButton::clicked, this, [this] { UpdateInstancesClick(); });
    QObject::connect(bPaletteCategory, &QPushButton::clicked, this, [this] { PaletteCategoryClick(); });
    QObject::connect(bVariables, &QPushButton::clicked, this, [this] { VariablesClick(); });
    QObject::connect(bUniqueTag, &QPushButton::clicked, this, [this] { eTag->setText(TavToQString(MakeUniqueItemTag())); });
    QObject::connect(eTag, &QLineEdit::textEdited, this, [this] { ValidateTagEdit(eTag); });
    QObject::connect(eResRef, &QLineEdit::textEdited, this, [this] {
        ValidateResRefEdit(eResRef);
        if (!IsInstance || SaveAsBlueprint) {
            bOK->setEnabled(eResRef->text().size() >= 1 && eResRef->text().size() <= 16);
        }
    });
    QObject::connect(eResRef, &QLineEdit::editingFinished, this, [this] {
        if (eResRef->text().isEmpty()) {
            eResRef->setText(TavToQString(ResRefText));
        } else {
            ResRefText = QStringToTav(eResRef->text());
        }
    });

    // Numeric fields: digits and '-' only, the value on entering remembered, Enter moves to OK.
    auto* l_pEnter = new EnterToOk(this, bOK);
    for (QLineEdit* l_pField : {eCharges, eStackSize, eAddCost}) {
        QObject::connect(l_pField, &QLineEdit::textEdited, this, [l_pField] { KeepDigitsEdit(l_pField); });
        l_pField->installEventFilter(l_pEnter);
    }
    eCharges->installEventFilter(new FocusEnter(this, [this] { NumericEnter(udCharges); }));
    eAddCost->installEventFilter(new FocusEnter(this, [this] { NumericEnter(udAddCost); }));
    eStackSize->installEventFilter(new FocusEnter(this, [this] { NumericEnter(udStackSize); }));
    QObject::connect(eCharges, &QLineEdit::editingFinished, this, [this] { ChargesExit(); });
    QObject::connect(eAddCost, &QLineEdit::editingFinished, this, [this] { AddCostExit(); });
    QObject::connect(eStackSize, &QLineEdit::editingFinished, this, [this] {
        m_nEnterValue = udStackSize->value();
        ApplyStackSize();
    });
    QObject::connect(udStackSize, &QSpinBox::valueChanged, this, [this](int a_nPosition) {
        if (!m_bFilling) {
            eStackSize->setText(QString::number(a_nPosition + 32768));
            ApplyStackSize();
        }
    });
    QObject::connect(udAddCost, &QSpinBox::valueChanged, this, [this] {
        if (!m_bFilling) {
            eAddCost->setText(QString::number(udAddCost->value()));
            ShowCost();
        }
    });
    QObject::connect(udCharges, &QSpinBox::valueChanged, this,
                     [this] { eCharges->setText(QString::number(udCharges->value())); });

    // Appearance.
    // A change of the chosen icon, or a click on one.
    auto l_simpleChosen = [this] {
        QListWidgetItem* l_pItem = lvSimple->currentItem();
        if (!m_bFilling && l_pItem != nullptr) {
            SetSimplePart(l_pItem->data(Qt::UserRole).toInt());
            RefreshModelAndIcon();
        }
    };
    QObject::connect(lvSimple, &QListWidget::currentRowChanged, this, l_simpleChosen);
    QObject::connect(lvSimple, &QListWidget::itemClicked, this, l_simpleChosen);
    QObject::connect(cbSimple, &QComboBox::activated, this, [this] {
        SetSimplePart(cbSimple->currentIndex() >= 0 ? cbSimple->currentData().toInt() : -1);
        RefreshModelAndIcon();
    });
    for (int i = 0; i < 3; ++i) {
        QComboBox* l_pModel = cbWeaponModel[static_cast<size_t>(i)];
        QComboBox* l_pColor = cbWeaponColor[static_cast<size_t>(i)];
        QObject::connect(l_pModel, &QComboBox::activated, this, [this, i, l_pModel] {
            SetCompositeModel(i, l_pModel->currentData().toInt());
            RefreshModelAndIcon();
        });
        QObject::connect(l_pColor, &QComboBox::activated, this, [this, i, l_pColor] {
            SetCompositeColor(i, l_pColor->currentData().toInt());
            RefreshModelAndIcon();
        });
    }
    for (int l_nSlot : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
        QComboBox* l_pBox = cbArmorSlot[static_cast<size_t>(l_nSlot)];
        QObject::connect(l_pBox, &QComboBox::activated, this, [this, l_nSlot, l_pBox] {
            const int l_nPosition = l_pBox->currentIndex();
            // Feet, shins and thighs set both slots of their pair.
            if (l_nSlot == 1 || l_nSlot == 3) {
                SetArmorPart(l_nSlot, l_nPosition);
                SetArmorPart(l_nSlot - 1, l_nPosition);
            } else if (l_nSlot == 4) {
                SetArmorPart(4, l_nPosition);
                SetArmorPart(5, l_nPosition);
            } else {
                SetArmorPart(l_nSlot, l_nPosition);
            }
            RefreshModelAndIcon();
        });
    }
    QObject::connect(rbMale, &QRadioButton::toggled, this, [this](bool a_bOn) {
        if (a_bOn && Gender != 'm') {
            Gender = 'm';
            DeletePreviewModel();
            CreateModel();
            BuildIcon();
        }
    });
    QObject::connect(rbFemale, &QRadioButton::toggled, this, [this](bool a_bOn) {
        if (a_bOn && Gender != 'f') {
            Gender = 'f';
            DeletePreviewModel();
            CreateModel();
            BuildIcon();
        }
    });
    QObject::connect(rbModel, &QRadioButton::toggled, this, [this](bool a_bOn) {
        if (a_bOn) {
            PartStep = 10;
        }
    });
    QObject::connect(rbColor, &QRadioButton::toggled, this, [this](bool a_bOn) {
        if (a_bOn) {
            PartStep = 1;
        }
    });
    QObject::connect(rb2D, &QRadioButton::clicked, this, [this] { Show2D(); });
    QObject::connect(rb3D, &QRadioButton::clicked, this, [this] { Show3D(); });
    QObject::connect(bColorChooser, &QPushButton::clicked, this, [this] { ColorChooserClick(); });

    // The preview panel's mouse.
    apItem->OnMouseDown = [this](TOpenGLPanel&, Qt::MouseButton a_button, Qt::KeyboardModifiers, int a_nX, int a_nY) {
        PanelMouseDown(a_button, a_nX, a_nY);
    };
    apItem->OnMouseMove = [this](TOpenGLPanel&, Qt::MouseButtons, Qt::KeyboardModifiers, int a_nX, int a_nY) {
        PanelMouseMove(a_nX, a_nY);
    };
    apItem->OnMouseUp = [this](TOpenGLPanel&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PanelMouseUp(); };
    apItem->OnMouseWheel = [this](TOpenGLPanel&, int a_nSteps, int, int) {
        if (a_nSteps != 0) {
            PanelWheel(a_nSteps < 0);
        }
    };

    // Properties.
    QObject::connect(tvMaster, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* a_pItem) { MasterSelectionChanged(a_pItem); });
    QObject::connect(tvAssigned, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* a_pItem) { AssignedSelectionChanged(a_pItem); });
    QObject::connect(bAdd, &QPushButton::clicked, this, [this] { AddSelectedProperty(); });
    QObject::connect(tvMaster, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelectedProperty(); });
    QObject::connect(bRemove, &QPushButton::clicked, this, [this] { RemoveSelectedProperty(); });
    QObject::connect(bEdit, &QPushButton::clicked, this, [this] { EditSelectedProperty(); });
    QObject::connect(tvAssigned, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedProperty(); });

    for (QTreeWidget* l_pTree : {tvMaster, tvAssigned}) {
        l_pTree->viewport()->installEventFilter(new PressOnEmptyDeselects(this, l_pTree));
    }

    QObject::connect(pgAdvanced, &QTabWidget::currentChanged, this, [this](int a_nIndex) { TabChanged(a_nIndex); });
}

void TdlgItemEdit::ChargesExit()
{
    bool l_bRead = false;
    int l_nValue = eCharges->text().toInt(&l_bRead);
    if (!l_bRead) {
        l_nValue = m_nEnterValue;
    }
    l_nValue = ClampValue(l_nValue, udCharges->minimum(), udCharges->maximum());
    udCharges->setValue(l_nValue);
    eCharges->setText(QString::number(l_nValue));
}

void TdlgItemEdit::AddCostExit()
{
    bool l_bRead = false;
    int l_nValue = eAddCost->text().toInt(&l_bRead);
    if (!l_bRead) {
        l_nValue = m_nEnterValue;
    }
    l_nValue = ClampValue(l_nValue, udAddCost->minimum(), udAddCost->maximum());
    m_bFilling = true;
    udAddCost->setValue(l_nValue);
    m_bFilling = false;
    eAddCost->setText(QString::number(l_nValue));
    ShowCost();
}

// The item sheet's property trees and their checks, and its statistics and total cost.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gamerules/qdbaseitem.h"
#include "platform/prompter.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/itempropedit.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/twoda.h"

namespace itemproperties_cpp {

constexpr int32_t kTooManyStrRef = 67096;
constexpr int32_t kOverLimitStrRef = 67098;
constexpr int32_t kCastSpellsStrRef = 67111;
constexpr int32_t kType44StrRef = 67118;
constexpr int32_t kMasterHelp = 7364;
constexpr int32_t kAssignedHelp = 7365;
constexpr int32_t kMaxProperties = 255;
constexpr int32_t kMaxCastSpellsEver = 8;
constexpr int kStateWithSubtypes = 0;
constexpr int kStateWithoutSubtypes = 1;
constexpr int kStateSubtype = 2;

// An available entry: the property, its subtype and its cost table; a root whose property has
// subtypes carries none and cannot be added.
class MasterNode : public QTreeWidgetItem {
public:
    MasterNode(const QString& a_sText, int a_nState) { setText(0, a_sText), setData(0, Qt::UserRole + 1, a_nState); }
    bool m_bHasData = false;
    uint16_t m_nType = 0;
    uint16_t m_nSubtype = 0;
    uint8_t m_nCostTable = 0;
};

// An assigned property: the node owns its copy of the record.
class AssignedNode : public QTreeWidgetItem {
public:
    explicit AssignedNode(const QDItemPropertyDef& a_property) : m_property(a_property) {}
    QDItemPropertyDef m_property;
};

bool LooksChangeWith(int32_t a_nType, bool a_bRemoved)
{
    static const int32_t kTypes[] = {7, 9, 16, 17, 18, 19, 36, 48, 57, 59, 67};
    if (a_bRemoved && a_nType == 83) {
        return true;
    }
    return std::find(std::begin(kTypes), std::end(kTypes), a_nType) != std::end(kTypes);
}

// The first row whose cell is not smaller than the value ends the count; a missing cell takes the
// previous row's value.
int32_t CountRowsBelow(const char* a_pTable, const char* a_pColumn, double a_dValue, int32_t a_nStart)
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(a_pTable);
    int32_t l_nCount = a_nStart;
    double l_dLimit = 0.0;
    for (int32_t r = 0; l_pTable != nullptr && r < l_pTable->m_nNumRows; ++r) {
        int32_t l_nCell = 0;
        if (l_pTable->GetINTEntry(r, CTavString(a_pColumn), l_nCell) != 0) {
            l_dLimit = l_nCell;
        }
        if (a_dValue > l_dLimit) {
            ++l_nCount;
        } else {
            break;
        }
    }
    return l_nCount;
}

}  // namespace itemproperties_cpp

using namespace itemproperties_cpp;
using namespace itemsheet;

// ---- The available tree ----

void TdlgItemEdit::BuildMasterPropertyTree()
{
    tvMaster->clear();
    const CQDBaseItem* l_pRow = BaseItemRow();
    const int32_t l_nColumn = l_pRow != nullptr ? l_pRow->m_nPropColumn : 0;
    m_pPropertyTables->m_nBaseItem = BaseItem;
    std::unique_ptr<C2DA> l_pDefinitions = LoadToolset2DA("itempropdef");
    const int32_t l_nRows = l_pDefinitions != nullptr ? std::min<int32_t>(l_pDefinitions->m_nNumRows, 65535) : 0;
    for (int32_t t = 0; t < l_nRows; ++t) {
        CTavString l_sName;
        if (!m_pPropertyTables->GetAvailablePropertyName(t, l_nColumn, l_sName)) {
            continue;
        }
        const uint8_t l_nCostTable = static_cast<uint8_t>(m_pPropertyTables->GetCostTableIndex(t));
        CTavString l_sSubtypes;
        const bool l_bSubtypes = l_pDefinitions->GetCTavStringEntry(t, CTavString("SubTypeResRef"), l_sSubtypes) != 0 &&
                                 !l_sSubtypes.IsEmpty() && m_pPropertyTables->LoadSubtypeTable(t);
        auto* l_pRoot = new MasterNode(TavToQString(l_sName), l_bSubtypes ? kStateWithSubtypes : kStateWithoutSubtypes);
        tvMaster->addTopLevelItem(l_pRoot);
        if (!l_bSubtypes) {
            l_pRoot->m_bHasData = true;
            l_pRoot->m_nType = static_cast<uint16_t>(t);
            l_pRoot->m_nCostTable = l_nCostTable;
            continue;
        }
        // The filters read the subtype table's own columns; a column it lacks offers nothing.
        std::unique_ptr<C2DA> l_pSubtypes = LoadToolset2DA(l_sSubtypes);
        const int32_t l_nSubtypes = std::min<int32_t>(m_pPropertyTables->GetSubtypeCount(), 65535);
        for (int32_t r = 0; r < l_nSubtypes; ++r) {
            CTavString l_sSubtype;
            if (!m_pPropertyTables->GetSubtypeName(r, l_sSubtype)) {
                continue;
            }
            bool l_bOffered = true;
            CTavString l_sCell;
            switch (t) {
                case 63:
                    l_bOffered = l_pSubtypes->GetCTavStringEntry(r, CTavString("PlayerClass"), l_sCell) != 0 &&
                                 C2DA::CellToInt(l_sCell) != 0 && IsClassAvailable(r);
                    break;
                case 13:
                    l_bOffered = l_pSubtypes->GetCTavStringEntry(r, CTavString("SpellCaster"), l_sCell) != 0 &&
                                 C2DA::CellToInt(l_sCell) != 0 && IsClassAvailable(r);
                    break;
                case 15:
                    l_bOffered = IsItemProperty15SubtypeAvailable(r);
                    break;
                case 82:
                    l_bOffered = IsItemProperty82SubtypeAvailable(r);
                    break;
                case 29:
                case 52:
                    l_bOffered = IsSkillAvailable(r);
                    break;
                case 12:
                    l_bOffered = IsFeatAvailable(r);
                    break;
                default:
                    break;
            }
            if (!l_bOffered) {
                continue;
            }
            QString l_sText = TavToQString(l_sSubtype);
            if (t == 70) {
                l_sText = QStringLiteral("%1. %2").arg(r).arg(l_sText);
            }
            auto* l_pChild = new MasterNode(l_sText, kStateSubtype);
            l_pChild->m_bHasData = true;
            l_pChild->m_nType = static_cast<uint16_t>(t);
            l_pChild->m_nSubtype = static_cast<uint16_t>(r);
            l_pChild->m_nCostTable = l_nCostTable;
            l_pRoot->addChild(l_pChild);
        }
    }
    tvMaster->sortItems(0, Qt::AscendingOrder);
}

void TdlgItemEdit::MasterSelectionChanged(QTreeWidgetItem* a_pItem)
{
    // The help context follows the selected entry.
    auto* l_pNode = dynamic_cast<MasterNode*>(a_pItem);
    int32_t l_nContext = kMasterHelp;
    if (l_pNode != nullptr) {
        l_nContext = l_pNode->m_bHasData ? m_pPropertyTables->GetDescriptionStrRef(l_pNode->m_nType) : 0;
    }
    tvMaster->setProperty("HelpContext", l_nContext);
}

void TdlgItemEdit::AssignedSelectionChanged(QTreeWidgetItem* a_pItem)
{
    auto* l_pNode = dynamic_cast<AssignedNode*>(a_pItem);
    tvAssigned->setProperty("HelpContext", l_pNode != nullptr
                                               ? m_pPropertyTables->GetDescriptionStrRef(l_pNode->m_property.PropertyName)
                                               : kAssignedHelp);
}

// ---- The assigned tree ----

void TdlgItemEdit::ClearAssignedTree()
{
    if (tvAssigned != nullptr) {
        tvAssigned->clear();
    }
}

void TdlgItemEdit::AddAssignedNode(const QDItemPropertyDef& a_property)
{
    auto* l_pNode = new AssignedNode(a_property);
    l_pNode->setText(0, TavToQString(PropertyText(a_property, true)));
    tvAssigned->addTopLevelItem(l_pNode);
}

std::vector<QDItemPropertyDef> TdlgItemEdit::AssignedProperties() const
{
    std::vector<QDItemPropertyDef> l_properties;
    for (int i = 0; i < tvAssigned->topLevelItemCount(); ++i) {
        if (auto* l_pNode = dynamic_cast<AssignedNode*>(tvAssigned->topLevelItem(i))) {
            l_properties.push_back(l_pNode->m_property);
        }
    }
    return l_properties;
}

bool TdlgItemEdit::AddSelectedProperty()
{
    const QString l_sCaption = TavToQString(GetTlkString(kCaptionStrRef));
    // 1. The file's list holds at most 255 records.
    if (IsInstance && m_pEditedInstance != nullptr &&
        static_cast<TQDItem*>(m_pEditedInstance)->m_lProperties.size() > static_cast<size_t>(kMaxProperties)) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kTooManyStrRef)), l_sCaption, qdv::forms::Icon::kNone,
                                qdv::forms::Buttons::kOk);
        return false;
    }
    // 2. Only an entry with data.
    auto* l_pNode = dynamic_cast<MasterNode*>(tvMaster->currentItem());
    if (l_pNode == nullptr || !l_pNode->m_bHasData) {
        return false;
    }
    MarkChanged();
    if (tvAssigned->topLevelItemCount() == 0) {
        cbIdentified->setChecked(false);
        cbIdentified->setEnabled(true);
    }
    // 3. The new record.
    QDItemPropertyDef l_property;
    l_property.PropertyName = l_pNode->m_nType;
    l_property.Subtype = l_pNode->m_nSubtype;
    l_property.CostTable = l_pNode->m_nCostTable;
    if (BaseItem == 49 && l_property.PropertyName == 15) {
        l_property.CostValue = 1;
    } else {
        l_property.CostValue = 0;
        std::unique_ptr<C2DA> l_pCosts = LoadToolset2DA(m_pPropertyTables->GetCostTableName(l_property.CostTable));
        for (int32_t r = 0; l_pCosts != nullptr && r < std::min<int32_t>(l_pCosts->m_nNumRows, 65536); ++r) {
            CTavString l_sName;
            if (l_pCosts->GetCTavStringEntry(r, CTavString("Name"), l_sName) != 0) {
                l_property.CostValue = static_cast<uint16_t>(r);
                break;
            }
        }
    }
    int32_t l_nParam = 255;
    if (!m_pPropertyTables->GetParamTableIndex(l_property.PropertyName, l_property.Subtype, 1, l_nParam) ||
        l_nParam < 0 || l_nParam > 255) {
        l_nParam = 255;
    }
    l_property.Param1 = static_cast<uint8_t>(l_nParam);
    l_property.Param1Value = 0;
    l_property.ChanceAppear = 100;
    // 4.
    AddAssignedNode(l_property);
    tvAssigned->sortItems(0, Qt::AscendingOrder);
    ShowCost();
    // 5.
    PropertyChangedLook(l_property.PropertyName, true);
    if (l_property.PropertyName == 15 && (BaseItem == 54 || BaseItem == 75)) {
        UpdateCastSpellDescription();
    }
    return true;
}

void TdlgItemEdit::PropertyChangedLook(int32_t a_nType, bool a_bAddedOrRemoved)
{
    if (LooksChangeWith(a_nType, a_bAddedOrRemoved)) {
        RefreshModelAndIcon();
    }
}

void TdlgItemEdit::EditSelectedProperty()
{
    auto* l_pNode = dynamic_cast<AssignedNode*>(tvAssigned->currentItem());
    if (l_pNode == nullptr) {
        return;
    }
    const CQDBaseItem* l_pRow = BaseItemRow();
    TdlgPropEdit l_dialog(this);
    l_dialog.SetUp(m_pPropertyTables.get(), l_pNode->m_property, IsInstance, 0,
                   l_pRow != nullptr ? l_pRow->m_nPropColumn : 0);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_dialog) != QDialog::Accepted) {
        return;
    }
    l_pNode->m_property = l_dialog.Property;
    l_pNode->setText(0, TavToQString(PropertyText(l_pNode->m_property, true)));
    ShowCost();
    // Editing a visual effect (83) keeps the model.
    PropertyChangedLook(l_pNode->m_property.PropertyName, false);
}

void TdlgItemEdit::RemoveSelectedProperty()
{
    auto* l_pNode = dynamic_cast<AssignedNode*>(tvAssigned->currentItem());
    if (l_pNode != nullptr) {
        MarkChanged();
        const int32_t l_nType = l_pNode->m_property.PropertyName;
        delete l_pNode;
        ShowCost();
        PropertyChangedLook(l_nType, true);
        if (l_nType == 15 && (BaseItem == 54 || BaseItem == 75)) {
            UpdateCastSpellDescription();
        }
    }
    if (tvAssigned->topLevelItemCount() == 0) {
        cbIdentified->setChecked(true);
        cbIdentified->setEnabled(false);
    }
}

// ---- Texts ----

CTavString TdlgItemEdit::PropertyText(const QDItemPropertyDef& a_property, bool a_bWithoutChance)
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    CTavString l_sText;
    if (!m_pPropertyTables->GetAvailablePropertyName(a_property.PropertyName, l_pRow != nullptr ? l_pRow->m_nPropColumn : 0,
                                                     l_sText)) {
        return CTavString();
    }
    CTavString l_sSubtype;
    if (m_pPropertyTables->LoadSubtypeTable(a_property.PropertyName) &&
        m_pPropertyTables->GetSubtypeName(a_property.Subtype, l_sSubtype)) {
        l_sText = l_sText + " : " + l_sSubtype;
    }
    if (a_property.CostTable != 0) {
        std::unique_ptr<C2DA> l_pCosts = LoadToolset2DA(m_pPropertyTables->GetCostTableName(a_property.CostTable));
        int32_t l_nName = -1;
        if (l_pCosts != nullptr && l_pCosts->GetINTEntry(a_property.CostValue, CTavString("Name"), l_nName) != 0) {
            l_sText = l_sText + " [" + GetTlkString(l_nName) + "]";
        }
    }
    CTavString l_sValue;
    int32_t l_nParamTable = 0;
    CTavString l_sTable;
    if (m_pPropertyTables->GetParamValueName(a_property.PropertyName, a_property.Subtype, a_property.Param1Value, 1,
                                             l_sValue) &&
        m_pPropertyTables->GetParamTableIndex(a_property.PropertyName, a_property.Subtype, 1, l_nParamTable) &&
        m_pPropertyTables->GetParamTableName(l_nParamTable, l_sTable)) {
        l_sText = l_sText + " [" + l_sTable + ": " + l_sValue + "]";
    }
    if (!a_bWithoutChance) {
        l_sText = l_sText + " %" + CTavString(static_cast<int>(a_property.ChanceAppear));
    }
    return l_sText;
}

CTavString TdlgItemEdit::PropertyStatisticsText(const QDItemPropertyDef& a_property)
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    CTavString l_sText;
    if (!m_pPropertyTables->GetAvailablePropertyName(a_property.PropertyName, l_pRow != nullptr ? l_pRow->m_nPropColumn : 0,
                                                     l_sText)) {
        return CTavString();
    }
    CTavString l_sSubtype;
    if (m_pPropertyTables->LoadSubtypeTable(a_property.PropertyName) &&
        m_pPropertyTables->GetSubtypeName(a_property.Subtype, l_sSubtype)) {
        l_sText = l_sText + ": " + l_sSubtype;
    }
    if (a_property.CostTable != 0) {
        std::unique_ptr<C2DA> l_pCosts = LoadToolset2DA(m_pPropertyTables->GetCostTableName(a_property.CostTable));
        int32_t l_nName = -1;
        if (l_pCosts != nullptr && l_pCosts->GetINTEntry(a_property.CostValue, CTavString("Name"), l_nName) != 0) {
            l_sText = l_sText + " " + GetTlkString(l_nName);
        }
    }
    CTavString l_sValue;
    if (m_pPropertyTables->GetParamValueName(a_property.PropertyName, a_property.Subtype, a_property.Param1Value, 1,
                                             l_sValue)) {
        l_sText = l_sText + " " + l_sValue;
    }
    return l_sText;
}

void TdlgItemEdit::FillStatisticsDescription()
{
    QStringList l_lines;
    for (const QDItemPropertyDef& l_property : AssignedProperties()) {
        if (l_property.ChanceAppear == 100) {
            l_lines.push_back(TavToQString(PropertyStatisticsText(l_property)));
        }
    }
    meDescStats->setPlainText(l_lines.join(QLatin1Char('\n')));
}

// ---- Counts and checks ----

int32_t TdlgItemEdit::CountProperties() const
{
    return static_cast<int32_t>(AssignedProperties().size());
}

int32_t TdlgItemEdit::CountPropertiesOfType(int32_t a_nType) const
{
    int32_t l_nCount = 0;
    for (const QDItemPropertyDef& l_property : AssignedProperties()) {
        l_nCount += l_property.PropertyName == a_nType ? 1 : 0;
    }
    return l_nCount;
}

int32_t TdlgItemEdit::FirstCastSpellSubtype() const
{
    for (const QDItemPropertyDef& l_property : AssignedProperties()) {
        if (l_property.PropertyName == 15) {
            return l_property.Subtype;
        }
    }
    return -1;
}

void TdlgItemEdit::UpdateCastSpellDescription()
{
    const CTavLocString& l_lsCurrent = m_pIdentifiedDescriptionEditor->LocString();
    const int32_t l_nSubtype = FirstCastSpellSubtype();
    if (l_nSubtype < 0) {
        if (l_lsCurrent.GetStringCount() == 0) {
            m_pIdentifiedDescriptionEditor->SetLocString(CTavLocString());
        }
        return;
    }
    if (l_lsCurrent.GetStringCount() > 0 && !meDescIdentified->toPlainText().isEmpty()) {
        return;
    }
    int32_t l_nSpell = 0;
    int32_t l_nDescription = -1;
    std::unique_ptr<C2DA> l_pSpells = LoadToolset2DA("IPRP_SPELLS");
    if (l_pSpells->GetINTEntry(l_nSubtype, CTavString("SPELLINDEX"), l_nSpell) == 0) {
        return;
    }
    std::unique_ptr<C2DA> l_pSpellTable = LoadToolset2DA("spells");
    if (l_pSpellTable->GetINTEntry(l_nSpell, CTavString("SPELLDESC"), l_nDescription) == 0) {
        return;
    }
    CTavLocString l_lsDescription;
    l_lsDescription.m_nStringRef = l_nDescription;
    m_pIdentifiedDescriptionEditor->SetLocString(l_lsDescription);
}

bool TdlgItemEdit::ValidateProperties()
{
    const QString l_sCaption = TavToQString(GetTlkString(kCaptionStrRef));
    auto l_fail = [this, &l_sCaption](int32_t a_nStrRef, int a_nArgument) {
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(a_nStrRef, a_nArgument)), l_sCaption,
                                qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
    };
    bool l_bPassed = true;
    const int32_t l_nCount = CountProperties();
    if (l_nCount < MinProperties) {
        l_fail(kTooFewStrRef, MinProperties);
        l_bPassed = false;
    }
    if (l_nCount > kMaxProperties) {
        l_fail(kOverLimitStrRef, kMaxProperties);
        l_bPassed = false;
    }
    const int32_t l_nCastSpells = CountPropertiesOfType(15);
    if (l_nCastSpells > MaxCastSpells) {
        l_fail(kCastSpellsStrRef, MaxCastSpells);
        l_bPassed = false;
    } else if (l_nCastSpells > kMaxCastSpellsEver) {
        l_fail(kCastSpellsStrRef, kMaxCastSpellsEver);
        l_bPassed = false;
    }
    if (CountPropertiesOfType(44) > 1) {
        l_fail(kType44StrRef, 1);
        l_bPassed = false;
    }
    return l_bPassed;
}

// ---- Statistics and cost ----

void TdlgItemEdit::ShowBaseItemRow(const CQDBaseItem* a_pRow)
{
    // The stack size lies in 1 .. "Stacking"; an item whose base item is not in the table stacks
    // no higher than one.
    StackMax = a_pRow != nullptr ? std::max<int32_t>(a_pRow->m_nStackSize, 1) : 1;
    lStackRange->setText(QStringLiteral("(1 - %1)").arg(StackMax));
    udStackSize->setMaximum(StackMax - 32768);
    const bool l_bSingle = StackMax == 1;
    eStackSize->setReadOnly(l_bSingle);
    eStackSize->setFocusPolicy(l_bSingle ? Qt::NoFocus : Qt::StrongFocus);
    udStackSize->setEnabled(!l_bSingle);
    if (l_bSingle) {
        SetInactiveColour(eStackSize);
    } else {
        eStackSize->setPalette(palette());
    }
    if (a_pRow == nullptr) {
        return;
    }
    meWeight->setText(QString::asprintf("%.01f", a_pRow->m_nWeight * 0.1));
    if (a_pRow->m_nCritMult != 0) {
        meCritical->setText(QString::number(21 - a_pRow->m_nCritThreat) + QStringLiteral(" - 20") +
                            QString::asprintf("  (x%d)", a_pRow->m_nCritMult));
    }
    if (a_pRow->m_nNumDice != 0) {
        meDamage->setText(QString::asprintf("%dd%d", a_pRow->m_nNumDice, a_pRow->m_nDieToRoll));
    }
    static const int32_t kDamageTypes[] = {-1, 1032, 1031, 1033, 1666, 110682};
    eDamageType->setText(a_pRow->m_nWeaponType >= 1 && a_pRow->m_nWeaponType <= 5
                             ? TavToQString(GetTlkString(kDamageTypes[a_pRow->m_nWeaponType]))
                             : QString());
    static const int32_t kArmorTypes[] = {67608, 67609, 67610, 67611, 67612};
    eACType->setText(TavToQString(
        GetTlkString(a_pRow->m_nACEnchantmentType <= 4 ? kArmorTypes[a_pRow->m_nACEnchantmentType] : 7444)));
    eArcaneFailure->setText(QString::number(a_pRow->m_nArcaneSpellFailure));
    eACCheck->setText(QString::number(a_pRow->m_nArmorCheckPenalty));
    eBaseName->setText(TavToQString(GetTlkString(a_pRow->m_nName)));
    ShowBaseItemValues();
}

void TdlgItemEdit::ShowBaseItemValues()
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    if (l_pRow == nullptr) {
        return;
    }
    if (BaseItem == 14 || BaseItem == 56 || BaseItem == 57) {
        meArmor->setText(QString::number(l_pRow->m_nBaseAC));
    } else {
        const QString l_sArmor = QString::number(ArmorClassFromTorso());
        meArmor->setText(l_sArmor);
        meArmor2->setText(l_sArmor);
    }
}

int32_t TdlgItemEdit::ArmorClassFromTorso() const
{
    if (ModelType != 3 || ArmorPartLists.size() <= SlotTables[kArmorTorsoPart] ||
        static_cast<size_t>(kArmorTorsoPart) >= Parts.size()) {
        return 0;
    }
    const TArmorPartTable* l_pTable = ArmorPartLists[SlotTables[kArmorTorsoPart]].get();
    const size_t l_nPosition = Parts[kArmorTorsoPart];
    if (l_pTable == nullptr || l_nPosition >= l_pTable->size()) {
        return 0;
    }
    return RoundHalfUp((*l_pTable)[l_nPosition]->m_fACBonus);
}

int32_t TdlgItemEdit::StackSize() const
{
    return udStackSize->value() + 32768;
}

int32_t TdlgItemEdit::ComputeTotalCost(int32_t a_nArmorClass)
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    // 1.
    const double l_dMultiplier = l_pRow != nullptr ? l_pRow->m_nCostMultiplier : 0.0;
    const int32_t l_nStack = StackSize();
    eMaxDexBonus->clear();
    // 2. The base cost.
    double l_dBase = 0.0;
    if (ModelType == 3) {
        std::unique_ptr<C2DA> l_pArmor = LoadToolset2DA("ARMOR");
        CTavString l_sCell;
        int32_t l_nValue = 0;
        if (l_pArmor->GetINTEntry(a_nArmorClass, CTavString("DESCRIPTIONS"), l_nValue) != 0) {
            meDescType->setPlainText(TavToQString(GetTlkString(l_nValue)));
        }
        if (l_pArmor->GetINTEntry(a_nArmorClass, CTavString("WEIGHT"), l_nValue) != 0) {
            meWeight->setText(QString::asprintf("%.01f", l_nValue * 0.1));
        }
        float l_fCost = 0.0f;
        if (l_pArmor->GetFLOATEntry(a_nArmorClass, CTavString("Cost"), l_fCost) != 0) {
            l_dBase = l_fCost;
        }
        if (l_pArmor->GetCTavStringEntry(a_nArmorClass, CTavString("DEXBONUS"), l_sCell) != 0) {
            eMaxDexBonus->setText(TavToQString(l_sCell));
        }
        if (l_pArmor->GetCTavStringEntry(a_nArmorClass, CTavString("ACCHECK"), l_sCell) != 0) {
            eACCheck->setText(TavToQString(l_sCell));
        }
        if (l_pArmor->GetCTavStringEntry(a_nArmorClass, CTavString("ARCANEFAILURE%"), l_sCell) != 0) {
            eArcaneFailure->setText(TavToQString(l_sCell));
        }
        for (int32_t i = 0; i < PartCount && static_cast<size_t>(i) < Parts.size(); ++i) {
            const size_t l_nTable = SlotTables[static_cast<size_t>(i)];
            if (l_nTable < ArmorPartLists.size() && ArmorPartLists[l_nTable] != nullptr &&
                Parts[static_cast<size_t>(i)] < ArmorPartLists[l_nTable]->size()) {
                l_dBase += (*ArmorPartLists[l_nTable])[Parts[static_cast<size_t>(i)]]->m_fCostModifier;
            }
        }
    } else if (l_pRow != nullptr) {
        l_dBase = l_pRow->m_nBaseCost;
    }
    // 3. The properties that always appear.
    double l_dPlus = 0.0;
    double l_dMinus = 0.0;
    for (const QDItemPropertyDef& l_property : AssignedProperties()) {
        if (l_property.ChanceAppear != 100) {
            continue;
        }
        if (l_property.PropertyName == 15) {
            m_pPropertyTables->AddSpellCost(l_property);
            continue;
        }
        const double l_dCost = m_pPropertyTables->GetPropertyCost(l_property);
        if (l_dCost > 0.0) {
            l_dPlus += l_dCost;
        } else {
            l_dMinus += l_dCost;
        }
    }
    // 4. In double precision: large property costs must not overflow on the way.
    double l_dTotal = std::trunc(l_dBase);
    l_dTotal = std::trunc(l_dTotal + l_dPlus * l_dPlus * 1000.0);
    l_dTotal = std::trunc(l_dTotal + l_dMinus * l_dMinus * -1000.0);
    l_dTotal = std::trunc((l_dTotal + m_pPropertyTables->TakeSpellCostTotal()) * l_dMultiplier);
    if (l_dTotal < 0.0) {
        l_dTotal = 0.0;
    }
    // 5.
    l_dTotal += udAddCost->value();
    ShowRequirements(l_dTotal);
    // 6. Saturated into the file's "Cost" field (and the fields that show it).
    const double l_dAnswer = l_dTotal * l_nStack;
    const double l_dMax = static_cast<double>(std::numeric_limits<int32_t>::max());
    return l_dAnswer >= l_dMax ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(std::max(l_dAnswer, 0.0));
}

void TdlgItemEdit::ShowCost()
{
    if (m_bFilling) {
        return;
    }
    const QString l_sCost = QString::number(ComputeTotalCost(ArmorClassFromTorso()));
    meCost->setText(l_sCost);
    meCost2->setText(l_sCost);
}

void TdlgItemEdit::ShowRequirements(double a_dValue)
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    const double l_dValue = a_dValue * (l_pRow != nullptr ? l_pRow->m_nILRStackSize : 1);
    meLevel->setText(QString::number(CountRowsBelow("itemvalue", "MAXSINGLEITEMVALUE", l_dValue, 1)));
    meLore->setText(QString::number(CountRowsBelow("skillvsitemcost", "DeviceCostMax", l_dValue, 0)));
}

void TdlgItemEdit::ApplyStackSize()
{
    bool l_bRead = false;
    const int l_nValue = eStackSize->text().toInt(&l_bRead);
    int l_nPosition = m_nEnterValue;
    if (l_bRead) {
        l_nPosition = ClampValue(l_nValue - 32768, udStackSize->minimum(), udStackSize->maximum());
    }
    l_nPosition = ClampValue(l_nPosition, udStackSize->minimum(), udStackSize->maximum());
    const bool l_bFilling = m_bFilling;
    m_bFilling = true;
    udStackSize->setValue(l_nPosition);
    m_bFilling = l_bFilling;
    eStackSize->setText(QString::number(l_nPosition + 32768));
    ShowCost();
}

void TdlgItemEdit::TabChanged(int a_nIndex)
{
    switch (a_nIndex) {
        case 0: {
            const CQDBaseItem* l_pRow = BaseItemRow();
            if (l_pRow != nullptr) {
                eArcaneFailure->setText(QString::number(l_pRow->m_nArcaneSpellFailure));
                eACCheck->setText(QString::number(l_pRow->m_nArmorCheckPenalty));
            }
            ShowBaseItemValues();
            ShowCost();
            break;
        }
        case 1:
            BuildIcon();
            break;
        case 3:
            FillStatisticsDescription();
            break;
        default:
            break;
    }
}

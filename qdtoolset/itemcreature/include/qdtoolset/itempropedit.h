// TdlgPropEdit: "Select Property Parameters", the small dialog in which the author sets the cost
// value and the first parameter value of one item property already on an item; the type and the
// subtype are shown, not changed. It works on its own copy of the property record; the item sheet
// copies the record back after OK. The chance of appearing is never shown: OK writes back the
// chance the property had.
//
// Cost values come from the property's cost table (a row of "IPRP_COSTTABLE" names it); a cast-
// spell property (type 15) on a potion (base items 49 and 75) offers only the rows whose
// "PotionCost" is set and not zero, on a wand (46) only those with "WandCost". Each tree node
// keeps its table row, so a node chosen after skipped rows stores its own row number.
#pragma once

#include <QDialog>

#include <cstdint>

#include "qdtoolset/qdtitem.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

class TdlgPropEdit : public QDialog {
public:
    static constexpr uint16_t kCastSpellType = 15;

    explicit TdlgPropEdit(QWidget* a_pOwner);
    ~TdlgPropEdit() override;

    // a_pTables is the item sheet's property tables, set to the item's base item; a_nPropColumn
    // the column of "itemprops" of the item's kind. The two flags between are not used.
    void SetUp(ItemPropertiesArray* a_pTables, const QDItemPropertyDef& a_property, bool a_bUnused,
               int32_t a_nUnused, int32_t a_nPropColumn);

    void SelectCostValue();
    void SelectParam1Value();
    void bOKClick();

    // The record as edited; read after OK.
    QDItemPropertyDef Property;

    QLabel* lItemProperty = nullptr;
    QLineEdit* eProperty = nullptr;
    QLabel* lItemSubProperty = nullptr;
    QLineEdit* eSubProperty = nullptr;
    QLabel* lItemCostParameter = nullptr;
    QLineEdit* eCostParam = nullptr;
    QLabel* lPropertyParameter1 = nullptr;
    QLineEdit* eParam1 = nullptr;
    QLabel* lCostParameterValues = nullptr;
    QTreeWidget* tvCostParam = nullptr;
    QLabel* lParameter1Values = nullptr;
    QTreeWidget* tvParam1 = nullptr;
    QPushButton* bCostSelect = nullptr;
    QPushButton* bParam1Select = nullptr;
    QLabel* lChance = nullptr;
    QLineEdit* eChance = nullptr;
    QSpinBox* udChance = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void BuildControls();
};

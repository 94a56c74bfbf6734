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

#include <iterator>

#include "platform/localize.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/uniquetags.h"

namespace itemcontrols_cpp {

// The sheet's controls by Tag, the rows of its caption table (caption, short hint, long hint).
enum Tag : int {
    // Numbering starts at 1 because row 0 of kCaptions stands for no Tag. The enumerators and the
    // caption rows run in the same order, so a Tag put in the middle needs its row at the same
    // place: kTagOk is 2 and reads row 2, kTagCancel is 3 and reads row 3.
    kTagForm = 1,
    kTagOk,
    kTagCancel,
    kTagDefault,
    kTagInventory,
    kTagUpdateInstances,
    kTagPageGeneral,
    kTagPageAppearance,
    kTagPageProperties,
    kTagPageDescription,
    kTagPageComments,
    kTagName,
    kTagLocName,
    kTagTag,
    kTagUniqueTag,
    kTagResRef,
    kTagBaseName,
    kTagCost,
    kTagAddCost,
    kTagCharges,
    kTagStackSize,
    kTagWeight,
    kTagDamage,
    kTagCritical,
    kTagDamageType,
    kTagArmor,
    kTagACType,
    kTagACCheck,
    kTagArcaneFailure,
    kTagMaxDexBonus,
    kTagLevel,
    kTagLore,
    kTagPlotItem,
    kTagStolen,
    kTagCategory,
    kTagChooseCategory,
    kTagWeaponModel,
    kTagWeaponColor,
    kTagFirstArmorSlot,
    // Leaves room for sixteen consecutive Tags without names, one for each combo row that
    // BuildAppearancePage makes. The first is 39 and the last 54, so this one is 55 and kTag2D is
    // 56. Another combo row there means raising the 16 and adding a caption row as well.
    kTagArmor2 = kTagFirstArmorSlot + 16,
    kTag2D,
    kTag3D,
    kTagStepModel,
    kTagStepColor,
    kTagMale,
    kTagFemale,
    kTagColorChooser,
    kTagEditProperty,
    kTagIdentified,
    kTagCursed,
    kTagCost2,
    kTagMinProperties,
    kTagMaxCastSpells,
    kTagDescUnidentified,
    kTagDescIdentified,
    kTagDescType,
    kTagDescStats,
    kTagVariables,
    kTagCount
};

// Rows by Tag (a Tag of 0 reads as 1; row 0 is none). References below 8500 are the editor's
// shared texts.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},          // no Tag
    {8500, -1, -1},        // form "Item Editor"
    {5197, 7205, 7206},    // OK
    {67, 7207, 7208},      // Cancel
    {8501, 8558, 8559},    // Restore Default
    {8502, -1, -1},        // Inventory ...
    {7493, -1, -1},        // Update instances in current area
    {8503, -1, -1},        // General
    {7515, -1, -1},        // Appearance
    {8504, -1, -1},        // Properties
    {7268, -1, -1},        // Description
    {7094, -1, -1},        // Comments
    {154, -1, -1},         // Name
    {7304, 7117, 7117},    // ... (the name in every language)
    {7123, -1, -1},        // Tag
    {7304, 8560, 8560},    // ... (a unique tag)
    {8505, 7129, 7129},    // Blueprint Name
    {8506, -1, -1},        // Base Item
    {8507, -1, -1},        // Total Cost
    {8508, -1, -1},        // Additional Cost
    {8509, -1, -1},        // Charges
    {8510, -1, -1},        // Stack Size
    {8511, -1, -1},        // Weight
    {8512, -1, -1},        // Damage
    {8513, -1, -1},        // Critical
    {8514, -1, -1},        // Damage Type
    {8515, -1, -1},        // Armor Class
    {8516, -1, -1},        // AC Type
    {8517, -1, -1},        // Check Penalty
    {8518, -1, -1},        // Arcane Failure
    {8519, -1, -1},        // Max Dex Bonus
    {8520, -1, -1},        // Required Level
    {8521, -1, -1},        // Required Lore
    {8522, -1, -1},        // Plot Item
    {8523, -1, -1},        // Stolen
    {7210, -1, -1},        // Category
    {7304, -1, -1},        // ... (choose the category)
    {8524, -1, -1},        // Model
    {8525, -1, -1},        // Color
    {8526, -1, -1},        // Feet
    {8527, -1, -1},        // Shins
    {8528, -1, -1},        // Thighs
    {8529, -1, -1},        // Pelvis
    {8530, -1, -1},        // Torso
    {8531, -1, -1},        // Belt
    {8532, -1, -1},        // Neck
    {8533, -1, -1},        // Right Forearm
    {8534, -1, -1},        // Left Forearm
    {8535, -1, -1},        // Right Bicep
    {8536, -1, -1},        // Left Bicep
    {8537, -1, -1},        // Right Shoulder
    {8538, -1, -1},        // Left Shoulder
    {8539, -1, -1},        // Right Hand
    {8540, -1, -1},        // Left Hand
    {8541, -1, -1},        // Robe
    {8515, -1, -1},        // Armor Class
    {8542, -1, -1},        // 2D Icon
    {8543, -1, -1},        // 3D Model
    {8524, -1, -1},        // Model
    {8525, -1, -1},        // Color
    {8544, -1, -1},        // Male
    {8545, -1, -1},        // Female
    {8546, -1, -1},        // Color ...
    {8548, -1, -1},        // Edit Property
    {8549, -1, -1},        // Identified
    {8550, -1, -1},        // Undroppable
    {8507, -1, -1},        // Total Cost
    {8551, -1, -1},        // Min # of Properties
    {8552, -1, -1},        // Max # of Castspell
    {8553, 7117, 7117},    // Description ... (unidentified)
    {8554, 7117, 7117},    // Identified Description ...
    {8555, -1, -1},        // Item Type Description
    {8556, -1, -1},        // Item Statistics Description
    {7922, 83315, 83314},  // Variables
};
// Catches a row or Tag that was added on one side only. It compares counts, not order, so two
// swapped rows still compile and give two controls each other's captions.
static_assert(sizeof(kCaptions) / sizeof(kCaptions[0]) == kTagCount, "one caption row per Tag");
// The two tree headers, which the caption walk does not reach.
constexpr int32_t kStrRefAvailable = 8557;
constexpr int32_t kStrRefAssigned = 8547;

// Returns the control with its own type, so a widget can be created, tagged and stored in a member
// or passed to addTab in one expression.
template <class T>
T* Tagged(T* a_pControl, int a_nTag)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    return a_pControl;
}

// A label of a form row, localised by its Tag.
QLabel* RowLabel(QWidget* a_pParent, int a_nTag, const char* a_pText)
{
    // The text is only what the label shows until LocalizeItemSheet puts the caption of its Tag in
    // place. It is read as Latin-1, which suits the plain ASCII literals passed here.
    return Tagged(new QLabel(QLatin1String(a_pText), a_pParent), a_nTag);
}

// Blocks typing but not setText, so code can still show derived values in the field, and the user
// can still select and copy them.
QLineEdit* ReadOnlyField(QWidget* a_pParent, const char* a_pName)
{
    auto* l_pField = new QLineEdit(a_pParent);
    l_pField->setObjectName(QLatin1String(a_pName));
    l_pField->setReadOnly(true);
    return l_pField;
}

// An editable line edit with no limits of its own. What may be typed into it is decided by the
// textEdited handlers that ConnectHandlers attaches.
QLineEdit* Field(QWidget* a_pParent, const char* a_pName)
{
    auto* l_pField = new QLineEdit(a_pParent);
    l_pField->setObjectName(QLatin1String(a_pName));
    return l_pField;
}

// The range given here is the one place where a numeric field's limits stand: ChargesExit and
// AddCostExit read them back through minimum() and maximum(). A new spin box starts at 0, which
// lies inside each range used on this sheet.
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
    // One instance serves several fields, since it keeps nothing about the field it watches. The
    // parent owns the filter, while the OK button is only pointed to.
    EnterToOk(QObject* a_pParent, QWidget* a_pOk) : QObject(a_pParent), m_pOk(a_pOk) {}

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::KeyPress) {
            const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
            // Key_Return is the main key and Key_Enter the one on the keypad, and Qt reports them
            // as different keys, so both are tested.
            if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
                m_pOk->setFocus();
                // Swallowing the key keeps the line edit from handling Return itself, which would
                // emit editingFinished a first time before the loss of focus emits it again. It
                // also keeps the key from travelling on to the default button.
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
    // Takes the action as a callback, because each numeric field has to remember the position of a
    // different up-down. That is why every field gets its own instance, unlike EnterToOk.
    FocusEnter(QObject* a_pParent, std::function<void()> a_onEnter) : QObject(a_pParent), m_onEnter(std::move(a_onEnter))
    {
    }

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::FocusIn) {
            // The event is only observed. It goes on to the base class, which does not consume it,
            // so the field still gets its focus and its cursor.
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
    // The filter has to be installed on the tree's viewport, not on the tree: mouse presses arrive
    // at the viewport, and itemAt expects viewport coordinates.
    PressOnEmptyDeselects(QObject* a_pParent, QTreeWidget* a_pTree) : QObject(a_pParent), m_pTree(a_pTree) {}

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::MouseButtonPress &&
            m_pTree->itemAt(static_cast<QMouseEvent*>(a_pEvent)->position().toPoint()) == nullptr) {
            // Selection and current item are separate states in Qt, so both are cleared. Dropping
            // the current item also emits currentItemChanged with a null item, which is how the
            // sheet's selection handlers learn that nothing is chosen.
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

// Expects a sheet that is not null and whose controls exist already, because the walk looks for
// tagged children and the two trees are used without a check. The texts given while building are
// replaced here, so calling it again applies the captions afresh.
void LocalizeItemSheet(QWidget* a_pSheet)
{
    // The form's own name while the table is applied, whatever the caller named it.
    const QString l_sName = a_pSheet->objectName();
    a_pSheet->setObjectName(QStringLiteral("dlgItemEdit"));
    // The Tag of the form itself picks row 1, the window's title, in the same way as the Tags of
    // its children pick theirs.
    qdv::forms::SetTag(a_pSheet, kTagForm);
    LocalizeControls(a_pSheet, kCaptions, static_cast<int>(std::size(kCaptions)));
    a_pSheet->setObjectName(l_sName);
    // The parameter is a plain QWidget, so the tree headers are set only when it really is this
    // dialog. For another widget the cast gives null and the work ends with the captions.
    if (auto* l_pSheet = dynamic_cast<TdlgItemEdit*>(a_pSheet)) {
        l_pSheet->tvMaster->setHeaderLabel(TavToQString(GetTlkString(kStrRefAvailable)));
        l_pSheet->tvAssigned->setHeaderLabel(TavToQString(GetTlkString(kStrRefAssigned)));
    }
}

// Creates the widgets, tags them and lays them out, but connects nothing. It has to run before
// ConnectHandlers, which uses the member pointers without checking them. Since no handler is
// attached yet, the initial setChecked and addTab calls made here set off none of the sheet's
// reactions.
void TdlgItemEdit::BuildControls()
{
    auto* l_pLayout = new QGridLayout(this);
    pgAdvanced = new QTabWidget(this);
    pgAdvanced->setObjectName(QStringLiteral("pgAdvanced"));
    // A tab's title is not a widget, so the Tag that stands for it is put on the page. The page is
    // created as a child of the dialog and addTab then hands it over to the tab widget.
    pgAdvanced->addTab(Tagged(BuildGeneralPage(), kTagPageGeneral), QStringLiteral("General"));
    pgAdvanced->addTab(Tagged(BuildAppearancePage(), kTagPageAppearance), QStringLiteral("Appearance"));
    pgAdvanced->addTab(Tagged(BuildPropertiesPage(), kTagPageProperties), QStringLiteral("Properties"));
    pgAdvanced->addTab(Tagged(BuildDescriptionPage(), kTagPageDescription), QStringLiteral("Description"));
    auto* l_pComments = new QWidget(this);
    auto* l_pCommentsLayout = new QVBoxLayout(l_pComments);
    mComments = new QPlainTextEdit(l_pComments);
    mComments->setObjectName(QStringLiteral("mComments"));
    l_pCommentsLayout->addWidget(mComments);
    pgAdvanced->addTab(Tagged(l_pComments, kTagPageComments), QStringLiteral("Comments"));
    l_pLayout->addWidget(pgAdvanced, 0, 0, 1, 1);

    auto* l_pPreview = new QVBoxLayout();
    apItem = new TLumarinPanel(this, 160, 160);
    apItem->setObjectName(QStringLiteral("apItem"));
    // The panel and the icon label have the same fixed size and share one column, so showing one
    // in place of the other does not move the rest of the sheet.
    apItem->setFixedSize(160, 160);
    icItem = new QLabel(this);
    icItem->setObjectName(QStringLiteral("icItem"));
    icItem->setFixedSize(160, 160);
    // The label starts hidden to agree with rb3D, which BuildAppearancePage has checked: the sheet
    // opens on the model panel and not on the icon.
    icItem->hide();
    l_pPreview->addWidget(apItem);
    l_pPreview->addWidget(icItem);
    // The stretch takes up the spare height, so the preview stays at the top when the dialog
    // grows.
    l_pPreview->addStretch();
    l_pLayout->addLayout(l_pPreview, 0, 1);

    auto* l_pButtons = new QHBoxLayout();
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), kTagOk);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), kTagCancel);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bDefault = Tagged(new QPushButton(QStringLiteral("Restore Default"), this), kTagDefault);
    bDefault->setObjectName(QStringLiteral("bDefault"));
    bDefault->setEnabled(false);
    bInventory = Tagged(new QPushButton(QStringLiteral("Inventory ..."), this), kTagInventory);
    bInventory->setObjectName(QStringLiteral("bInventory"));
    bUpdateInstancesInArea =
        Tagged(new QPushButton(QStringLiteral("Update instances in current area"), this), kTagUpdateInstances);
    bUpdateInstancesInArea->setObjectName(QStringLiteral("bUpdateInstancesInArea"));
    for (QPushButton* l_pButton : {bOK, bCancel, bDefault, bInventory, bUpdateInstancesInArea}) {
        l_pButtons->addWidget(l_pButton);
    }
    // The button row spans both columns, below the pages as well as the preview.
    l_pLayout->addLayout(l_pButtons, 1, 0, 1, 2);
}

// Builds the page as form rows. A field with a button or an up-down beside it gets a horizontal
// layout as its row, yet its widgets still have the page as parent, so they go when the page goes.
QWidget* TdlgItemEdit::BuildGeneralPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QFormLayout(l_pPage);
    eName = Field(l_pPage, "eName");
    bLocName = Tagged(new QPushButton(QStringLiteral("..."), l_pPage), kTagLocName);
    auto* l_pNameRow = new QHBoxLayout();
    l_pNameRow->addWidget(eName);
    l_pNameRow->addWidget(bLocName);
    l_pLayout->addRow(RowLabel(l_pPage, kTagName, "Name"), l_pNameRow);
    eTag = Field(l_pPage, "eTag");
    bUniqueTag = Tagged(new QPushButton(QStringLiteral("..."), l_pPage), kTagUniqueTag);
    auto* l_pTagRow = new QHBoxLayout();
    l_pTagRow->addWidget(eTag);
    l_pTagRow->addWidget(bUniqueTag);
    l_pLayout->addRow(RowLabel(l_pPage, kTagTag, "Tag"), l_pTagRow);
    eResRef = Field(l_pPage, "eResRef");
    l_pLayout->addRow(RowLabel(l_pPage, kTagResRef, "Blueprint Name"), eResRef);
    eBaseName = ReadOnlyField(l_pPage, "eBaseName");
    l_pLayout->addRow(RowLabel(l_pPage, kTagBaseName, "Base Item"), eBaseName);

    meCost = ReadOnlyField(l_pPage, "meCost");
    l_pLayout->addRow(RowLabel(l_pPage, kTagCost, "Total Cost"), meCost);
    eAddCost = Field(l_pPage, "eAddCost");
    // An editable number consists of a line edit and a spin box side by side. Nothing ties them
    // together here: ConnectHandlers copies a spin change into the text, and the exit methods
    // carry typed text back to the spin box.
    udAddCost = UpDown(l_pPage, "udAddCost", 0, 32767);
    auto* l_pAddCostRow = new QHBoxLayout();
    l_pAddCostRow->addWidget(eAddCost);
    l_pAddCostRow->addWidget(udAddCost);
    l_pLayout->addRow(RowLabel(l_pPage, kTagAddCost, "Additional Cost"), l_pAddCostRow);
    eCharges = Field(l_pPage, "eCharges");
    udCharges = UpDown(l_pPage, "udCharges", 0, 50);
    auto* l_pChargesRow = new QHBoxLayout();
    l_pChargesRow->addWidget(eCharges);
    l_pChargesRow->addWidget(udCharges);
    l_pLayout->addRow(RowLabel(l_pPage, kTagCharges, "Charges"), l_pChargesRow);
    eStackSize = Field(l_pPage, "eStackSize");
    // The position is the stack size less 32768, so this range stands for sizes 1 to 65535.
    // Position -32767 is a stack of 1 and position 0 is a stack of 32768. Code that reads or sets
    // this up-down has to convert, unlike with udCharges and udAddCost.
    udStackSize = UpDown(l_pPage, "udStackSize", -32767, 32767);
    // Carries an object name but no Tag, because its text is not a fixed caption from the table.
    lStackRange = new QLabel(l_pPage);
    lStackRange->setObjectName(QStringLiteral("lStackRange"));
    auto* l_pStackRow = new QHBoxLayout();
    l_pStackRow->addWidget(eStackSize);
    l_pStackRow->addWidget(udStackSize);
    l_pStackRow->addWidget(lStackRange);
    l_pLayout->addRow(RowLabel(l_pPage, kTagStackSize, "Stack Size"), l_pStackRow);
    meWeight = ReadOnlyField(l_pPage, "meWeight");
    l_pLayout->addRow(RowLabel(l_pPage, kTagWeight, "Weight"), meWeight);
    meDamage = ReadOnlyField(l_pPage, "meDamage");
    l_pLayout->addRow(RowLabel(l_pPage, kTagDamage, "Damage"), meDamage);
    meCritical = ReadOnlyField(l_pPage, "meCritical");
    l_pLayout->addRow(RowLabel(l_pPage, kTagCritical, "Critical"), meCritical);
    eDamageType = ReadOnlyField(l_pPage, "eDamageType");
    l_pLayout->addRow(RowLabel(l_pPage, kTagDamageType, "Damage Type"), eDamageType);
    meArmor = ReadOnlyField(l_pPage, "meArmor");
    l_pLayout->addRow(RowLabel(l_pPage, kTagArmor, "Armor Class"), meArmor);
    eACType = ReadOnlyField(l_pPage, "eACType");
    l_pLayout->addRow(RowLabel(l_pPage, kTagACType, "AC Type"), eACType);
    eACCheck = ReadOnlyField(l_pPage, "eACCheck");
    l_pLayout->addRow(RowLabel(l_pPage, kTagACCheck, "Check Penalty"), eACCheck);
    eArcaneFailure = ReadOnlyField(l_pPage, "eArcaneFailure");
    l_pLayout->addRow(RowLabel(l_pPage, kTagArcaneFailure, "Arcane Failure"), eArcaneFailure);
    eMaxDexBonus = ReadOnlyField(l_pPage, "eMaxDexBonus");
    l_pLayout->addRow(RowLabel(l_pPage, kTagMaxDexBonus, "Max Dex Bonus"), eMaxDexBonus);
    meLevel = ReadOnlyField(l_pPage, "meLevel");
    l_pLayout->addRow(RowLabel(l_pPage, kTagLevel, "Required Level"), meLevel);
    meLore = ReadOnlyField(l_pPage, "meLore");
    l_pLayout->addRow(RowLabel(l_pPage, kTagLore, "Required Lore"), meLore);
    cbPlotItem = Tagged(new QCheckBox(QStringLiteral("Plot Item"), l_pPage), kTagPlotItem);
    cbPlotItem->setObjectName(QStringLiteral("cbPlotItem"));
    cbStolen = Tagged(new QCheckBox(QStringLiteral("Stolen"), l_pPage), kTagStolen);
    cbStolen->setObjectName(QStringLiteral("cbStolen"));
    // The first check box takes the place of the row's label, which puts the two boxes side by
    // side.
    l_pLayout->addRow(cbPlotItem, cbStolen);
    // This label is kept in a member, unlike those of the other rows, so that it can be reached
    // together with its field and button.
    lPaletteCategory = RowLabel(l_pPage, kTagCategory, "Category");
    ePaletteCategory = ReadOnlyField(l_pPage, "ePaletteCategory");
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), l_pPage), kTagChooseCategory);
    bPaletteCategory->setObjectName(QStringLiteral("bPaletteCategory"));
    auto* l_pCategoryRow = new QHBoxLayout();
    l_pCategoryRow->addWidget(ePaletteCategory);
    l_pCategoryRow->addWidget(bPaletteCategory);
    l_pLayout->addRow(lPaletteCategory, l_pCategoryRow);
    return l_pPage;
}

// Builds the controls for every kind of item at once: an icon list, a single combo, three weapon
// parts and the armor slots, each kind in a panel of its own. Nothing here picks between them, but
// a panel can be shown or hidden as a whole through its member.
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
    l_pWeaponLayout->addWidget(RowLabel(pWeapon, kTagWeaponModel, "Model"), 0, 0);
    l_pWeaponLayout->addWidget(RowLabel(pWeapon, kTagWeaponColor, "Color"), 0, 1);
    // Index 0 is the bottom part, 1 the middle and 2 the top. ConnectHandlers passes the same
    // index to SetCompositeModel and SetCompositeColor, so the order of the names matters. Grid
    // row 0 holds the headings, hence i + 1.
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
    // A panel inside pArmorControls: hiding the outer one hides it too, while hiding it alone
    // leaves the other slots visible.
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
    constexpr int kRobeSlotOfControls = 18;
    // Tags are handed out in the order of kCombos and not by slot number, so that order must match
    // the caption rows. Thighs is slot 4 but the third entry, so it gets Tag 41, and Pelvis, slot
    // 6, gets 42.
    int l_nSlotTag = kTagFirstArmorSlot;
    for (const auto& l_combo : kCombos) {
        QWidget* l_pOwner = l_combo.m_bIconLayer ? pArmorIconControls : pArmorControls;
        // Skipping two characters drops the "cb" of the object name, so "cbFeet" gives the label
        // "Feet" until the caption is applied. The Tag advances for the robe too, even when its
        // row is then hidden.
        QLabel* l_pLabel = RowLabel(l_pOwner, l_nSlotTag++, l_combo.m_pName + 2);
        auto* l_pBox = new QComboBox(l_pOwner);
        l_pBox->setObjectName(QLatin1String(l_combo.m_pName));
        cbArmorSlot[static_cast<size_t>(l_combo.m_nSlot)] = l_pBox;
        if (l_combo.m_bIconLayer) {
            l_pArmorIconLayout->addRow(l_pLabel, l_pBox);
        } else {
            l_pArmorLayout->addRow(l_pLabel, l_pBox);
        }
        // The robe's row is offered only while the installation has robes.
        if (l_combo.m_nSlot == kRobeSlotOfControls && !IsRobeAvailable()) {
            // The robe's combo is hidden but still created and stored, so cbArmorSlot[18] is never
            // null and ConnectHandlers can connect it like the rest. Label and box are hidden
            // together, or a lone caption would remain.
            l_pLabel->hide();
            l_pBox->hide();
        }
    }
    // With these aliases each slot from 0 to 18 leads to a combo. Three combos therefore appear
    // twice in the array: a loop over all slots meets them twice, and hiding or filling slot 0
    // does the same to slot 1.
    cbArmorSlot[0] = cbArmorSlot[1];
    cbArmorSlot[2] = cbArmorSlot[3];
    cbArmorSlot[5] = cbArmorSlot[4];
    // Added after the loop, so the rows of the inner panel appear below the other slots and above
    // the armor class.
    l_pArmorLayout->addRow(pArmorIconControls);
    meArmor2 = ReadOnlyField(pArmorControls, "meArmor2");
    l_pArmorLayout->addRow(RowLabel(pArmorControls, kTagArmor2, "Armor Class"), meArmor2);
    l_pLayout->addWidget(pArmorControls);

    auto* l_pView = new QGroupBox(l_pPage);
    l_pView->setObjectName(QStringLiteral("pView"));
    auto* l_pViewLayout = new QHBoxLayout(l_pView);
    rb2D = Tagged(new QRadioButton(QStringLiteral("2D Icon"), l_pView), kTag2D);
    rb2D->setObjectName(QStringLiteral("rb2D"));
    rb3D = Tagged(new QRadioButton(QStringLiteral("3D Model"), l_pView), kTag3D);
    rb3D->setObjectName(QStringLiteral("rb3D"));
    // Checked before any handler is connected, so Show3D does not run for it.
    rb3D->setChecked(true);
    l_pViewLayout->addWidget(rb2D);
    l_pViewLayout->addWidget(rb3D);
    l_pLayout->addWidget(l_pView);

    pAppearance = new QGroupBox(l_pPage);
    pAppearance->setObjectName(QStringLiteral("pAppearance"));
    auto* l_pAppearanceLayout = new QHBoxLayout(pAppearance);
    // Radio buttons exclude each other among those with the same parent. Model and Color therefore
    // sit in a widget apart from Male and Female; with one shared parent, choosing Female would
    // uncheck Model.
    auto* l_pStep = new QWidget(pAppearance);
    auto* l_pStepLayout = new QHBoxLayout(l_pStep);
    rbModel = Tagged(new QRadioButton(QStringLiteral("Model"), l_pStep), kTagStepModel);
    rbModel->setChecked(true);
    rbColor = Tagged(new QRadioButton(QStringLiteral("Color"), l_pStep), kTagStepColor);
    l_pStepLayout->addWidget(rbModel);
    l_pStepLayout->addWidget(rbColor);
    auto* l_pGender = new QWidget(pAppearance);
    auto* l_pGenderLayout = new QHBoxLayout(l_pGender);
    rbMale = Tagged(new QRadioButton(QStringLiteral("Male"), l_pGender), kTagMale);
    rbMale->setObjectName(QStringLiteral("rbMale"));
    rbMale->setChecked(true);
    rbFemale = Tagged(new QRadioButton(QStringLiteral("Female"), l_pGender), kTagFemale);
    rbFemale->setObjectName(QStringLiteral("rbFemale"));
    l_pGenderLayout->addWidget(rbMale);
    l_pGenderLayout->addWidget(rbFemale);
    l_pAppearanceLayout->addWidget(l_pStep);
    l_pAppearanceLayout->addWidget(l_pGender);
    l_pLayout->addWidget(pAppearance);
    bColorChooser = Tagged(new QPushButton(QStringLiteral("Color ..."), l_pPage), kTagColorChooser);
    bColorChooser->setObjectName(QStringLiteral("bColorChooser"));
    l_pLayout->addWidget(bColorChooser);
    return l_pPage;
}

// Lays out the two trees with the transfer buttons between them. The header texts set here are
// replaced by LocalizeItemSheet from two separate text references, because the trees have no Tag.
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
    // The arrows need no translation, so neither button gets a Tag or a row in the caption table.
    bAdd = new QPushButton(QStringLiteral("->"), l_pPage);
    bAdd->setObjectName(QStringLiteral("bAdd"));
    bRemove = new QPushButton(QStringLiteral("<-"), l_pPage);
    bRemove->setObjectName(QStringLiteral("bRemove"));
    bEdit = Tagged(new QPushButton(QStringLiteral("Edit Property"), l_pPage), kTagEditProperty);
    bEdit->setObjectName(QStringLiteral("bEdit"));
    auto* l_pMiddle = new QVBoxLayout();
    l_pMiddle->addWidget(bAdd);
    l_pMiddle->addWidget(bRemove);
    l_pMiddle->addWidget(bEdit);
    l_pLayout->addWidget(tvMaster, 0, 0);
    l_pLayout->addLayout(l_pMiddle, 0, 1);
    l_pLayout->addWidget(tvAssigned, 0, 2);
    cbIdentified = Tagged(new QCheckBox(QStringLiteral("Identified"), l_pPage), kTagIdentified);
    cbIdentified->setObjectName(QStringLiteral("cbIdentified"));
    xbCursed = Tagged(new QCheckBox(QStringLiteral("Undroppable"), l_pPage), kTagCursed);
    xbCursed->setObjectName(QStringLiteral("xbCursed"));
    // A second field for the total cost, besides meCost on the general page. The two are separate
    // widgets, so a new value has to be written to both.
    meCost2 = ReadOnlyField(l_pPage, "meCost2");
    eMin = ReadOnlyField(l_pPage, "eMin");
    eMax = ReadOnlyField(l_pPage, "eMax");
    auto* l_pBottom = new QFormLayout();
    l_pBottom->addRow(cbIdentified, xbCursed);
    l_pBottom->addRow(RowLabel(l_pPage, kTagCost2, "Total Cost"), meCost2);
    l_pBottom->addRow(RowLabel(l_pPage, kTagMinProperties, "Min # of Properties"), eMin);
    l_pBottom->addRow(RowLabel(l_pPage, kTagMaxCastSpells, "Max # of Castspell"), eMax);
    l_pLayout->addLayout(l_pBottom, 1, 0, 1, 3);
    return l_pPage;
}

// The two editable texts have a button in the place of the label, while the two read-only ones
// have plain labels, since their content is supplied by code.
QWidget* TdlgItemEdit::BuildDescriptionPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QFormLayout(l_pPage);
    meDescUnidentified = new QPlainTextEdit(l_pPage);
    meDescUnidentified->setObjectName(QStringLiteral("meDescUnidentified"));
    bDescUnidentified = Tagged(new QPushButton(QStringLiteral("Description ..."), l_pPage), kTagDescUnidentified);
    l_pLayout->addRow(bDescUnidentified, meDescUnidentified);
    meDescIdentified = new QPlainTextEdit(l_pPage);
    meDescIdentified->setObjectName(QStringLiteral("meDescIdentified"));
    bDescIdentified =
        Tagged(new QPushButton(QStringLiteral("Identified Description ..."), l_pPage), kTagDescIdentified);
    l_pLayout->addRow(bDescIdentified, meDescIdentified);
    meDescType = new QPlainTextEdit(l_pPage);
    meDescType->setObjectName(QStringLiteral("meDescType"));
    meDescType->setReadOnly(true);
    l_pLayout->addRow(RowLabel(l_pPage, kTagDescType, "Item Type Description"), meDescType);
    meDescStats = new QPlainTextEdit(l_pPage);
    meDescStats->setObjectName(QStringLiteral("meDescStats"));
    meDescStats->setReadOnly(true);
    l_pLayout->addRow(RowLabel(l_pPage, kTagDescStats, "Item Statistics Description"), meDescStats);
    bVariables = Tagged(new QPushButton(QStringLiteral("Variables..."), l_pPage), kTagVariables);
    bVariables->setObjectName(QStringLiteral("bVariables"));
    l_pLayout->addRow(bVariables);
    return l_pPage;
}

// One remembered value serves all numeric fields, as only one of them has the focus at a time. Qt
// sends the focus-out before the next focus-in, so the field being left can still use its value
// before the next field overwrites it.
void TdlgItemEdit::NumericEnter(QSpinBox* a_pUpDown)
{
    m_nEnterValue = a_pUpDown->value();
}

// Must run once, after BuildControls: a second call would attach every handler twice, and a click
// on Add would then add two properties. The dialog is the context of the connections and the
// parent of the filters, so both end with it.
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
    // setText does not emit textEdited, so the generated tag is taken as it comes, without passing
    // through ValidateTagEdit.
    QObject::connect(bUniqueTag, &QPushButton::clicked, this, [this] { eTag->setText(TavToQString(MakeUniqueItemTag())); });
    QObject::connect(eTag, &QLineEdit::textEdited, this, [this] { ValidateTagEdit(eTag); });
    QObject::connect(eResRef, &QLineEdit::textEdited, this, [this] {
        ValidateResRefEdit(eResRef);
        // The name's length decides about OK only when a blueprint is being written. It is
        // measured after ValidateResRefEdit has had its turn at the text: 1 to 16 characters
        // enable the button, while an empty name or one of 17 disables it. For a plain instance
        // the button is left as it is.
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
        // textEdited fires for the user's typing only, so the values that the up-downs and exit
        // methods write with setText are not filtered again.
        QObject::connect(l_pField, &QLineEdit::textEdited, this, [l_pField] { KeepDigitsEdit(l_pField); });
        l_pField->installEventFilter(l_pEnter);
    }
    eCharges->installEventFilter(new FocusEnter(this, [this] { NumericEnter(udCharges); }));
    eAddCost->installEventFilter(new FocusEnter(this, [this] { NumericEnter(udAddCost); }));
    eStackSize->installEventFilter(new FocusEnter(this, [this] { NumericEnter(udStackSize); }));
    QObject::connect(eCharges, &QLineEdit::editingFinished, this, [this] { ChargesExit(); });
    QObject::connect(eAddCost, &QLineEdit::editingFinished, this, [this] { AddCostExit(); });
    QObject::connect(eStackSize, &QLineEdit::editingFinished, this, [this] {
        // The fallback is taken from the up-down at the moment of leaving, in its shifted scale,
        // and has to be set before ApplyStackSize runs.
        m_nEnterValue = udStackSize->value();
        ApplyStackSize();
    });
    QObject::connect(udStackSize, &QSpinBox::valueChanged, this, [this](int a_nPosition) {
        // While m_bFilling is set, the change comes from code and not from the user, so the text
        // and the item must not follow it.
        if (!m_bFilling) {
            // Turns the position back into a stack size: -32767 shows 1, -32766 shows 2 and 32767
            // shows 65535.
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
    // Needs no m_bFilling test, as it only mirrors the number into the text and starts no further
    // work.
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
        // Without a current entry, currentData() is invalid and toInt() would give 0, which could
        // not be told from an entry whose number is 0. The -1 keeps the two apart. activated
        // reports only the user's choices, so no m_bFilling test is needed.
        SetSimplePart(cbSimple->currentIndex() >= 0 ? cbSimple->currentData().toInt() : -1);
        RefreshModelAndIcon();
    });
    for (int i = 0; i < 3; ++i) {
        QComboBox* l_pModel = cbWeaponModel[static_cast<size_t>(i)];
        QComboBox* l_pColor = cbWeaponColor[static_cast<size_t>(i)];
        QObject::connect(l_pModel, &QComboBox::activated, this, [this, i, l_pModel] {
            // The part number is the entry's data and not its position, so the combo's order can
            // change without changing what is set.
            SetCompositeModel(i, l_pModel->currentData().toInt());
            RefreshModelAndIcon();
        });
        QObject::connect(l_pColor, &QComboBox::activated, this, [this, i, l_pColor] {
            SetCompositeColor(i, l_pColor->currentData().toInt());
            RefreshModelAndIcon();
        });
    }
    // Slots 0, 2 and 5 are left out because they share the combos of 1, 3 and 4. Listing them
    // would connect the same box twice.
    for (int l_nSlot : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
        QComboBox* l_pBox = cbArmorSlot[static_cast<size_t>(l_nSlot)];
        QObject::connect(l_pBox, &QComboBox::activated, this, [this, l_nSlot, l_pBox] {
            // Here the row in the list is itself the value passed on, unlike the weapon combos
            // with their entry data, so the order in which these combos are filled matters.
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
        // Switching the gender toggles both buttons, one off and one on, and a_bOn lets just the
        // one turned on act. The comparison with Gender skips the rebuild when code sets the
        // button to match the value already held.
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
            // Nothing is rebuilt here: the new step only takes effect the next time PartStep is
            // read. The button was checked before this connection was made, so that first check
            // does not set PartStep.
            PartStep = 10;
        }
    });
    QObject::connect(rbColor, &QRadioButton::toggled, this, [this](bool a_bOn) {
        if (a_bOn) {
            PartStep = 1;
        }
    });
    // clicked answers the user alone, so code can check either button without switching the view.
    // It also fires for a click on the button that is already checked.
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
            // Only the direction is passed on, not the distance: -3 and -1 steps both give true,
            // while 2 gives false. Zero has to be sorted out first, or it would count as a turn in
            // the positive direction.
            PanelWheel(a_nSteps < 0);
        }
    };

    // Properties.
    QObject::connect(tvMaster, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* a_pItem) { MasterSelectionChanged(a_pItem); });
    QObject::connect(tvAssigned, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* a_pItem) { AssignedSelectionChanged(a_pItem); });
    QObject::connect(bAdd, &QPushButton::clicked, this, [this] { AddSelectedProperty(); });
    // The double-clicked item is not passed along; the first press has already made it the current
    // one, so button and double-click take the same path.
    QObject::connect(tvMaster, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelectedProperty(); });
    QObject::connect(bRemove, &QPushButton::clicked, this, [this] { RemoveSelectedProperty(); });
    QObject::connect(bEdit, &QPushButton::clicked, this, [this] { EditSelectedProperty(); });
    QObject::connect(tvAssigned, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedProperty(); });

    for (QTreeWidget* l_pTree : {tvMaster, tvAssigned}) {
        l_pTree->viewport()->installEventFilter(new PressOnEmptyDeselects(this, l_pTree));
    }

    // Qt makes the first page current while the tabs are being added, before this connection
    // exists, so TabChanged does not run for the page on which the sheet opens.
    QObject::connect(pgAdvanced, &QTabWidget::currentChanged, this, [this](int a_nIndex) { TabChanged(a_nIndex); });
}

// Brings the typed text and the up-down together when the field is left. Typing 75 gives 50 and -3
// gives 0, by the range of udCharges.
void TdlgItemEdit::ChargesExit()
{
    bool l_bRead = false;
    int l_nValue = eCharges->text().toInt(&l_bRead);
    if (!l_bRead) {
        // The digit filter still lets through an empty field, a lone '-' or a number too large for
        // an int. None of these can be read, so the value held on entering the field comes back.
        l_nValue = m_nEnterValue;
    }
    l_nValue = ClampValue(l_nValue, udCharges->minimum(), udCharges->maximum());
    udCharges->setValue(l_nValue);
    // Needed although the up-down's handler also writes the text: setValue emits nothing when the
    // value stays the same, and an unreadable or out-of-range entry would then remain in the
    // field. With udCharges at 50, typing 75 is such a case.
    eCharges->setText(QString::number(l_nValue));
}

// Works like ChargesExit, but the additional cost also changes the total, so it has to keep the
// up-down's handler out and refresh the cost itself. Typing 40000 gives 32767.
void TdlgItemEdit::AddCostExit()
{
    bool l_bRead = false;
    int l_nValue = eAddCost->text().toInt(&l_bRead);
    if (!l_bRead) {
        l_nValue = m_nEnterValue;
    }
    l_nValue = ClampValue(l_nValue, udAddCost->minimum(), udAddCost->maximum());
    // Holds back the valueChanged handler, which would otherwise write the text and call ShowCost
    // a first time. The flag must be cleared again right after setValue, or later clicks on the
    // arrows would be ignored.
    m_bFilling = true;
    udAddCost->setValue(l_nValue);
    m_bFilling = false;
    eAddCost->setText(QString::number(l_nValue));
    // Called after both the up-down and the text hold the final number, and also when the value
    // did not change.
    ShowCost();
}

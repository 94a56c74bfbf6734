/*
 * Builds a new item blueprint from the answers of a four-step wizard: base item, name and magic
 * strength, palette category, finish. The leave-step closures copy each page's controls into
 * members, and nothing is built until the last step, where FinishItem runs BuildItem on a fresh
 * template. BuildItem settles a free resource name, sets the model type, searches existing part
 * numbers, draws magic properties from 2DA tables, computes the cost and may save the file. That
 * order matters, because the part search needs the model type and the cost needs the properties.
 * The magic draw is steered by the two radio groups and by the base item's property column.
 */
#include "qdtoolset/itemwizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "gamerules/qdbaseitem.h"
#include "platform/crtrand.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/blueprintwizard.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace {

constexpr uint16_t kItemResType = 2025;
constexpr uint16_t kOldItemResType = 2024;
constexpr uint16_t kTextureResType = 3;
constexpr uint16_t kModelResType = 2002;
constexpr int kArmourModelType = 3;
constexpr int32_t kCloakBaseItem = 80;
constexpr int32_t kFixedPropertyBaseItem = 111;

// These rows are appended to the seven base captions, so the first one here answers to tag 7. The
// entry starting with 7869 has index 15 and so tag 22, the window title; the last has tag 23, the
// Magical box. Inserting a row in the middle shifts the tags of all later ones.
const qdv::forms::LocalizeRow kItemWizardRows[] = {
    {7726, -1, -1}, {7727, -1, -1}, {154, -1, -1},  {7749, -1, -1},   {7750, -1, -1},
    {-1, 7752, 7752}, {7753, 7754, 7754}, {7772, 7773, 7773}, {7760, -1, -1}, {7761, -1, -1},
    {7731, -1, -1}, {7775, -1, -1}, {7774, -1, -1}, {7776, 7777, 7777}, {-1, 7779, 7779},
    {7869, -1, -1}, {62487, 66865, 66865},
};

// Takes a base item number, unlike IsNeverMagical, which takes a property column; the two lists
// are not comparable. A match makes TakeBaseItem check the Magical box and lock it.
bool IsAlwaysMagical(int32_t a_nBaseItem)
{
    for (int32_t l_n : {54, 75, 49, 45, 44, 46}) {
        if (a_nBaseItem == l_n) {
            return true;
        }
    }
    return false;
}

// AddMagicProperties has no case for these columns, so a magical item of such a column would gain
// no property from it.
bool IsNeverMagical(int32_t a_nPropColumn)
{
    for (int32_t l_n : {11, 13, 14, 15, 18, 19, 20}) {
        if (a_nPropColumn == l_n) {
            return true;
        }
    }
    return false;
}

// A draw from the project's generator in 0 .. a_nCount - 1.
size_t Draw(size_t a_nCount)
{
    // The count must not be zero, since the remainder would divide by it; callers test their row
    // list for emptiness first.
    return static_cast<size_t>(qdv::CrtRand()) % a_nCount;
}

// The rows of the table whose "Value" is the key.
std::vector<int32_t> RowsOfValue(const C2DA& a_table, int32_t a_nKey)
{
    // Rows without a readable "Value" are passed over, and a key that no row carries gives an
    // empty list, which callers must expect.
    std::vector<int32_t> l_rows;
    for (int32_t l_nRow = 0; l_nRow < a_table.m_nNumRows; ++l_nRow) {
        int32_t l_nValue = 0;
        if (a_table.GetINTEntry(l_nRow, CTavString("Value"), l_nValue) != 0 && l_nValue == a_nKey) {
            l_rows.push_back(l_nRow);
        }
    }
    return l_rows;
}

// Removes the drawn row from the list, so repeated draws from one list cannot return the same row
// and a loop over it comes to an end. The list must not be empty.
int32_t TakeRandom(std::vector<int32_t>& r_rows)
{
    const size_t l_nAt = Draw(r_rows.size());
    const int32_t l_nRow = r_rows[l_nAt];
    r_rows.erase(r_rows.begin() + static_cast<std::ptrdiff_t>(l_nAt));
    return l_nRow;
}

// Without a resource manager everything counts as missing, so a search for a model part then
// fails.
bool Exists(const CResRef& a_cName, uint16_t a_nType)
{
    return g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cName, a_nType, nullptr) != 0;
}

}  // namespace

// The tags handed to labels and controls are indexes into the combined caption table that
// LocalizeForm puts together. The English texts given here remain visible where the talk table has
// no string.
TdlgItemWizard::TdlgItemWizard(QWidget* a_pOwner, uint8_t /*a_nCategory*/) : TdlgWizard(a_pOwner)
{
    setObjectName("dlgItemWizard");
    setWindowTitle("Item Wizard");
    tsChooser = AddSheet("tsChooser");
    AddWizardLabel(tsChooser, "lTitleItemType", "Item Type", 7, 12, true);
    AddWizardLabel(tsChooser, "lChooser", "Please choose the type of item you wish to create", 8, 36, false);
    pSubChooser = new QWidget(tsChooser);
    pSubChooser->setObjectName("pSubChooser");
    pSubChooser->setGeometry(16, 72, 460, 236);
    Chooser = new TdlgChooser(pSubChooser);
    Chooser->EmbedMode(true);
    auto* l_pChooserLayout = new QVBoxLayout(pSubChooser);
    l_pChooserLayout->setContentsMargins(0, 0, 0, 0);
    l_pChooserLayout->addWidget(Chooser);
    Chooser->FillFromTwoDA(QStringLiteral("BASEITEMS"), QStringLiteral("NAME"));
    // HasBaseItem asks for a current node, so preselecting the first one lets the user press Next
    // without clicking in the list.
    if (Chooser->tvDisplay->topLevelItemCount() > 0) {
        Chooser->tvDisplay->setCurrentItem(Chooser->tvDisplay->topLevelItem(0));
    }
    QObject::connect(Chooser->tvDisplay, &QTreeWidget::itemClicked, this, [this] { UpdateNextButton(); });
    // The button state is refreshed before it is read, so a double click advances only when the
    // step's own condition allows it.
    QObject::connect(Chooser->tvDisplay, &QTreeWidget::itemDoubleClicked, this, [this] {
        UpdateNextButton();
        if (bNext->isEnabled()) {
            NextStep();
        }
    });

    tsQuality = AddSheet("tsQuality");
    AddWizardLabel(tsQuality, "lTitleNameAndQuality", "Name and Quality", 9, 12, true);
    AddWizardLabel(tsQuality, "lDescriptionNameAndQuality",
                   "Please enter a name for the new item and determine the quality of the item", 10, 36, false);
    AddWizardLabel(tsQuality, "lName", "Name:", 11, 76, false)->setGeometry(16, 76, 60, 22);
    eName = new QLineEdit(QStringLiteral("Item001"), tsQuality);
    eName->setObjectName("eName");
    eName->setGeometry(80, 76, 300, 22);
    qdv::forms::SetTag(eName, 12);
    xbMagical = new QCheckBox(QStringLiteral("Magical"), tsQuality);
    xbMagical->setObjectName("xbMagical");
    xbMagical->setGeometry(16, 106, 200, 22);
    qdv::forms::SetTag(xbMagical, 23);
    // Each group box is the parent of its own four radio buttons, which makes Qt keep them
    // exclusive per group: a level and a quality can be checked at the same time. The groups start
    // disabled until xbMagicalClick enables them.
    const auto l_group = [this](const char* a_pName, const char* a_pTitle, int a_nLeft, int a_nTag,
                                QRadioButton* (&r_buttons)[4]) {
        auto* l_pGroup = new QGroupBox(QString::fromLatin1(a_pTitle), tsQuality);
        l_pGroup->setObjectName(a_pName);
        l_pGroup->setGeometry(a_nLeft, 136, 200, 150);
        l_pGroup->setEnabled(false);
        qdv::forms::SetTag(l_pGroup, a_nTag);
        auto* l_pLayout = new QVBoxLayout(l_pGroup);
        for (int i = 0; i < 4; ++i) {
            r_buttons[i] = new QRadioButton(l_pGroup);
            r_buttons[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(a_pName)).arg(i));
            l_pLayout->addWidget(r_buttons[i]);
            QObject::connect(r_buttons[i], &QRadioButton::clicked, this, [this] { UpdateNextButton(); });
        }
        return l_pGroup;
    };
    rgItemLevel = l_group("rgItemLevel", "Item Level", 16, 13, rbLevel);
    rgItemQuality = l_group("rgItemQuality", "Item Quality", 240, 14, rbQuality);
    QObject::connect(eName, &QLineEdit::textChanged, this, [this] { UpdateNextButton(); });
    // The clicked signal is not sent by setChecked, which is why TakeBaseItem calls xbMagicalClick
    // itself after changing the box.
    QObject::connect(xbMagical, &QCheckBox::clicked, this, [this] { xbMagicalClick(); });

    tsCategory = AddSheet("tsCategory");
    AddWizardLabel(tsCategory, "lPaletteSelect", "Select Palette Category", 15, 12, true);
    AddWizardLabel(tsCategory, "lDescriptionPaletteSelect",
                   "Please select the category in the palette that you wish this blueprint to appear under.", 16, 36,
                   false);
    tvPaletteSelector = new QTreeWidget(tsCategory);
    tvPaletteSelector->setObjectName("tvPaletteSelector");
    tvPaletteSelector->setHeaderHidden(true);
    tvPaletteSelector->setGeometry(16, 72, 460, 236);
    qdv::forms::SetTag(tvPaletteSelector, 21);
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemClicked, this, [this] { UpdateNextButton(); });
    // Moving through the tree with the keyboard changes the current node without a click, so the
    // Next button has to follow this signal as well.
    QObject::connect(tvPaletteSelector, &QTreeWidget::currentItemChanged, this, [this] { UpdateNextButton(); });
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemDoubleClicked, this, [this] {
        UpdateNextButton();
        if (bNext->isEnabled()) {
            NextStep();
        }
    });

    tsFinish = AddSheet("tsFinish");
    AddWizardLabel(tsFinish, "lTitleFinish", "Finish", 17, 12, true);
    AddWizardLabel(tsFinish, "lDescriptionFinish", "This item is now complete. ", 18, 36, false);
    AddWizardLabel(tsFinish, "lDescriptionTuning", "If you wish, you may fine-tune this item with the item editor.", 19,
                   72, false);
    cbLaunch = new QCheckBox(QStringLiteral("Launch Item Editor"), tsFinish);
    cbLaunch->setObjectName("cbLaunch");
    cbLaunch->setGeometry(16, 120, 300, 22);
    qdv::forms::SetTag(cbLaunch, 20);

    m_loader.Init(tvPaletteSelector, &m_categories);
    {
        // Filling and sorting the tree can change its current node. With signals blocked, this
        // does not reach UpdateNextButton before the steps are defined. Clearing the current node
        // afterwards makes the user pick a category deliberately.
        const QSignalBlocker l_block(tvPaletteSelector);
        m_loader.LoadPalette(TQDPaletteLoader::kFirstCustomPalette, false);
        m_loader.PruneAndSort();
        tvPaletteSelector->setCurrentItem(nullptr);
    }
    // Calls DefineSteps, which hands over the sheet pointers, so all four sheets must have been
    // created by now.
    SetStepCount(4);
    UpdateNextButton();
    LocalizeForm();
    static const char* const kLevels[] = {"1-5", "6-10", "11-15", "16-20"};
    static const int32_t kQualities[] = {7770, 6669, 5836, 7771};
    static const char* const kQualityDefaults[] = {"Low", "Medium", "High", "Godly"};
    // The radio buttons carry no tag, so their texts are set by hand: fixed ranges for the levels,
    // talk-table strings with an English fallback for the qualities.
    for (int i = 0; i < 4; ++i) {
        rbLevel[i]->setText(QString::fromLatin1(kLevels[i]));
        const CTavString l_sQuality = GetTlkString(kQualities[i]);
        rbQuality[i]->setText(l_sQuality.IsEmpty() ? QString::fromLatin1(kQualityDefaults[i]) : TavToQString(l_sQuality));
    }
}

TdlgItemWizard::~TdlgItemWizard()
{
    // The tree widget still exists at this point, as Qt deletes child widgets in the base class
    // destructor, after this body has run.
    m_loader.Clear();
}

// Builds one table from the base rows and this wizard's rows, then lets LocalizeControls apply it
// by tag. Controls whose caption string is empty are taken out first so that they keep their
// built-in text.
void TdlgItemWizard::LocalizeForm()
{
    std::vector<qdv::forms::LocalizeRow> l_rows(std::begin(kBaseCaptions), std::end(kBaseCaptions));
    l_rows.insert(l_rows.end(), std::begin(kItemWizardRows), std::end(kItemWizardRows));
    TdlgWizard::LocalizeForm();
    for (QObject* l_pChild : findChildren<QObject*>()) {
        const int l_nTag = qdv::forms::GetTag(l_pChild);
        // Tags up to 6 belong to the base buttons and are left alone. A row with caption -1 keeps
        // its tag, because its other entries may still apply. Setting the tag to -1 is lasting: a
        // later call will not localise that control either.
        if (l_nTag > 6 && l_nTag < static_cast<int>(l_rows.size()) && l_rows[static_cast<size_t>(l_nTag)].nCaption >= 0 &&
            GetTlkString(l_rows[static_cast<size_t>(l_nTag)].nCaption).IsEmpty()) {
            qdv::forms::SetTag(l_pChild, -1);
        }
    }
    // The dialog is not among its own children, so the loop above does not cover it. Its title is
    // saved here and put back below when string 7869 is empty.
    const QString l_sTitle = windowTitle();
    qdv::forms::SetTag(this, 22);
    LocalizeControls(this, l_rows.data(), static_cast<int>(l_rows.size()));
    if (GetTlkString(7869).IsEmpty()) {
        setWindowTitle(l_sTitle);
    }
}

// For each step the first closure stores the page's values on leaving and the second decides
// whether it may be left. No OnFinish is set, so FinishItem has to set the OK result itself.
void TdlgItemWizard::DefineSteps()
{
    DefineStep(0, tsChooser, {}, [this] { return TakeBaseItem(); }, {}, [this] { return HasBaseItem(); });
    DefineStep(1, tsQuality, {}, [this] { return TakeName(); }, {}, [this] { return CanLeaveQuality(); });
    DefineStep(2, tsCategory, {}, [this] { return TakePaletteCategory(); }, {}, [this] { return CanLeaveCategory(); });
    DefineStep(3, tsFinish, {}, [this] { return FinishItem(); }, {}, [] { return true; });
}

bool TdlgItemWizard::HasBaseItem() const
{
    return Chooser->tvDisplay->currentItem() != nullptr;
}

// Stores the base item and presets the Magical box for it. This runs each time the first step is
// left forwards, so going back and on again discards an earlier choice in the box. A base item
// that FindToolsetBaseItem does not know leaves the box free to use.
bool TdlgItemWizard::TakeBaseItem()
{
    QTreeWidgetItem* l_pNode = Chooser->tvDisplay->currentItem();
    if (l_pNode == nullptr) {
        return false;
    }
    BaseItem = l_pNode->data(0, Qt::UserRole).toInt();
    const CQDBaseItem* l_pBase = FindToolsetBaseItem(BaseItem);
    if (IsAlwaysMagical(BaseItem)) {
        xbMagical->setChecked(true);
        xbMagical->setEnabled(false);
    } else {
        xbMagical->setChecked(false);
        xbMagical->setEnabled(l_pBase == nullptr || !IsNeverMagical(l_pBase->m_nPropColumn));
    }
    xbMagicalClick();
    return true;
}

// Only enables or greys the groups; radio buttons already checked stay checked and count again
// when the box is checked once more.
void TdlgItemWizard::xbMagicalClick()
{
    rgItemLevel->setEnabled(xbMagical->isChecked());
    rgItemQuality->setEnabled(xbMagical->isChecked());
    UpdateNextButton();
}

// Gives 0 to 3 in the order of the buttons, or -1 while none is checked. Code that computes with
// it must first bring -1 up to 0, as the property methods do.
int TdlgItemWizard::Level() const
{
    for (int i = 0; i < 4; ++i) {
        if (rbLevel[i]->isChecked()) {
            return i;
        }
    }
    return -1;
}

int TdlgItemWizard::Quality() const
{
    for (int i = 0; i < 4; ++i) {
        if (rbQuality[i]->isChecked()) {
            return i;
        }
    }
    return -1;
}

// A plain item needs just a name. A magical one also needs both radio groups answered: level 2
// with no quality chosen keeps Next disabled.
bool TdlgItemWizard::CanLeaveQuality() const
{
    return !eName->text().isEmpty() && (!xbMagical->isChecked() || (Level() >= 0 && Quality() >= 0));
}

bool TdlgItemWizard::TakeName()
{
    Name = QStringToTav(eName->text());
    return true;
}

// More than a test: on success it leaves the node's category in ProposedCategory, which
// TakePaletteCategory later commits. Nodes with children are refused, and so is id 255, which
// stands for no usable category here.
bool TdlgItemWizard::CanLeaveCategory()
{
    QTreeWidgetItem* l_pNode = tvPaletteSelector->currentItem();
    if (l_pNode == nullptr || l_pNode->childCount() > 0) {
        return false;
    }
    const uint8_t l_nId = m_loader.GetCategoryId(l_pNode);
    if (l_nId == 255) {
        return false;
    }
    ProposedCategory = l_nId;
    return true;
}

bool TdlgItemWizard::TakePaletteCategory()
{
    PaletteID = ProposedCategory;
    return true;
}

// Each attempt starts with a new template, so nothing from a failed one carries over. BuildItem
// reports its failures itself; m_bPartMissing tells here whether the wizard should close or let
// the user correct the input.
bool TdlgItemWizard::FinishItem()
{
    m_bLaunchItemEditor = cbLaunch->isChecked();
    m_pBlueprint = std::make_unique<TQDItemTemplate>();
    m_bPartMissing = false;
    if (!BuildItem(*m_pBlueprint)) {
        m_pBlueprint.reset();
        // A missing model part cancels; a name or a file that failed leaves the wizard open.
        if (m_bPartMissing) {
            TdlgWizard::bCancelClick();
        }
        return false;
    }
    SetModalResultOk();
    return true;
}

// Gives every part the first number whose resource exists, using one of three naming schemes:
// cloak, armour, or the base item's own icon and model names. SetModelType must have run before,
// as the part count and the scheme depend on it. Stops with false at the first part without a
// match; parts found earlier stay written.
bool TdlgItemWizard::FindParts(TQDItemTemplate& r_item)
{
    const CQDBaseItem* l_pBase = FindToolsetBaseItem(BaseItem);
    if (l_pBase == nullptr) {
        return false;
    }
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    r_item.GetPartAndColorCounts(l_nParts, l_nColors);
    // Each part is searched upward from its start; a number past 255 fails.
    const auto l_search = [](int a_nStart, const std::function<bool(int)>& a_exists, uint8_t& r_nPart) {
        // The upper bound of 255 keeps the cast to one byte lossless. When nothing is found,
        // r_nPart is left as it was.
        for (int l_nTry = 0, l_n = a_nStart; l_nTry < kPartTries && l_n <= 255; ++l_nTry, ++l_n) {
            if (a_exists(l_n)) {
                r_nPart = static_cast<uint8_t>(l_n);
                return true;
            }
        }
        return false;
    };
    if (BaseItem == kCloakBaseItem) {
        C2DA l_cloaks(CResRef("CloakModel"));
        l_cloaks.Load2DArray();
        // The part number is a row of CloakModel, not the number in the model's name. If row 2
        // holds MODEL 7, the name tried ends in "_007" and the part becomes 2. Row 0 without an
        // entry falls back to "_001"; other rows without one do not match.
        const auto l_exists = [&](int a_n) {
            int32_t l_nModel = 0;
            char l_name[40];
            if (l_cloaks.GetINTEntry(a_n, CTavString("MODEL"), l_nModel) == 0) {
                if (a_n != 0) {
                    return false;
                }
                std::snprintf(l_name, sizeof(l_name), "pmh0_%s_001", l_pBase->m_ItemClass);
            } else {
                std::snprintf(l_name, sizeof(l_name), "pmh0_%s_%03d", l_pBase->m_ItemClass, static_cast<int>(l_nModel));
            }
            return Exists(CResRef(l_name), kModelResType);
        };
        for (int32_t i = 0; i < l_nParts && i < r_item.m_nPartCount; ++i) {
            if (!l_search(0, l_exists, r_item.m_pParts[i])) {
                return false;
            }
        }
        return true;
    }
    if (r_item.m_nModelType == kArmourModelType) {
        C2DA l_parts(CResRef("CAPART"));
        l_parts.Load2DArray();
        for (int32_t i = 0; i < l_nParts && i < r_item.m_nPartCount; ++i) {
            CTavString l_sModel;
            l_parts.GetCTavStringEntry(i, CTavString("MDLNAME"), l_sModel);
            // Part i takes its name from row i of CAPART. With "chest" in MDLNAME and number 4 the
            // model looked for is PMH0_chest004.
            const auto l_exists = [&](int a_n) {
                char l_name[40];
                std::snprintf(l_name, sizeof(l_name), "PMH0_%s%03d", l_sModel.CStr(), a_n);
                return Exists(CResRef(l_name), kModelResType);
            };
            // The search begins at 4 for every part except index 18, which begins at 0, so lower
            // numbers are not chosen for the others even if their models exist.
            if (!l_search(i == 18 ? 0 : 4, l_exists, r_item.m_pParts[i])) {
                return false;
            }
        }
        return true;
    }
    // Model types 0 and 2 are checked by their icon texture, the remaining ones by their model
    // file.
    const bool l_bIcon = r_item.m_nModelType == 0 || r_item.m_nModelType == 2;
    for (int32_t i = 0; i < l_nParts && i < r_item.m_nPartCount; ++i) {
        const auto l_exists = [&](int a_n) {
            CResRef l_cName;
            if (l_bIcon) {
                l_pBase->GetIconResRef(l_cName, static_cast<uint8_t>(i), static_cast<int16_t>(a_n), 'm');
                return Exists(l_cName, kTextureResType);
            }
            l_pBase->GetModelResRef(l_cName, static_cast<uint8_t>(i), static_cast<int16_t>(a_n), 'm');
            return Exists(l_cName, kModelResType);
        };
        if (!l_search(0, l_exists, r_item.m_pParts[i])) {
            return false;
        }
    }
    return true;
}

// Fills the template from the stored answers and returns false after telling the user what failed.
// Members such as ResRef may already have changed by then; a retry derives them again from Name.
bool TdlgItemWizard::BuildItem(TQDItemTemplate& r_item)
{
    ResRef = TdlgBlueprintWizard::ValidResRefWithoutReservedPrefix(Name, "item");
    // A name that gave the fallback word is numbered like every fallback name.
    const bool l_bFallback = ResRef == CResRef("item") && !Name.CompareNoCase(CTavString("item"));
    // A name already used by either item resource type is replaced by a free one from the resource
    // manager. Without a manager no free name can be found and the build fails.
    if (l_bFallback || ResRef.IsEmpty() || Exists(ResRef, kItemResType) || Exists(ResRef, kOldItemResType)) {
        CResRef l_cFree;
        if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(ResRef, kItemResType, l_cFree) == 0) {
            ReportBlueprintSaveFailure(this, CResRef(Name), kItemResType, true);
            return false;
        }
        ResRef = l_cFree;
    }
    r_item.TemplateResRef = ResRef;
    r_item.SetResType(kItemResType);
    r_item.m_sDisplayName = Name;
    r_item.Tag = MakeValidTag(Name, 0);
    r_item.m_nPaletteID = PaletteID;
    const int32_t l_nLanguage = GetTextLanguage();
    r_item.LocalizedName.RemoveString(l_nLanguage);
    r_item.LocalizedName.AddString(l_nLanguage, Name, 0);
    r_item.BaseItem = BaseItem;
    r_item.Charges = 0;
    r_item.Stolen = 0;
    r_item.AddCost = 0;
    r_item.Plot = 0;
    const CQDBaseItem* l_pBase = FindToolsetBaseItem(BaseItem);
    // The fallbacks for an unknown base item only spare these two lines a null pointer; FindParts
    // refuses such an item shortly after.
    r_item.SetModelType(l_pBase != nullptr ? l_pBase->m_nModelType : 0);
    r_item.StackSize = l_pBase != nullptr ? l_pBase->m_nStackSize : 1;
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    r_item.GetPartAndColorCounts(l_nParts, l_nColors);
    // The array starts with every colour at 0 and has at least one element, even for a model type
    // without colours.
    r_item.m_pColors = std::make_unique<uint8_t[]>(static_cast<size_t>(std::max(l_nColors, 1)));
    if (!FindParts(r_item)) {
        m_bPartMissing = true;
        qdv::forms::CPrompter::Current().Error(this, TavToQString(GetTlkString(kMissingPartRef)),
                                               TavToQString(GetTlkString(kErrorCaptionRef)));
        return false;
    }
    if (xbMagical->isChecked()) {
        r_item.Identified = 0;
        AddMagicProperties(r_item);
    } else {
        r_item.Identified = 1;
    }
    // Comes after the magic properties, since a drawn row may bring a spell to cast. Base items
    // 54, 75 and 49 keep 0 charges even then.
    if (r_item.GetCastSpellId() != -1 && BaseItem != 54 && BaseItem != 75 && BaseItem != 49) {
        r_item.Charges = 50;
    }
    // Added whether or not Magical is checked, and before the cost is computed, so that the price
    // includes it.
    if (BaseItem == kFixedPropertyBaseItem) {
        QDItemPropertyDef l_property;
        l_property.PropertyName = 12;
        l_property.Subtype = 37;
        r_item.AddProperty(l_property);
    }
    r_item.Cost = r_item.CalculateCost();
    // A file already on disk is not overwritten, even if the resource manager did not list it. The
    // existence test takes an error code so that a file system error does not throw.
    if (SaveToWorkFolder) {
        const CTavString l_sFolder = GetWorkFolderPath();
        const std::filesystem::path l_path =
            std::filesystem::path(qdv::path::ToNative(l_sFolder.CStr())) / (ResRef.GetResRefStr() + ".uti").CStr();
        std::error_code l_error;
        if (l_sFolder.IsEmpty() || std::filesystem::exists(l_path, l_error) ||
            r_item.Save(CTavString(l_path.string().c_str())) == 0) {
            ReportBlueprintSaveFailure(this, ResRef, kItemResType, true);
            return false;
        }
    }
    // Follows the save, so that the refreshed directory can include the new file and later name
    // checks can see it.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    return true;
}

// Cells that cannot be read leave the definition's default for that field. Values are narrowed to
// the field's width: 256 in CostTable, a one-byte field, would become 0.
void TdlgItemWizard::AddPropertyFromRow(TQDItemTemplate& r_item, const C2DA& a_table, int32_t a_nRow)
{
    QDItemPropertyDef l_property;
    int32_t l_nValue = 0;
    a_table.GetINTEntry(a_nRow, CTavString("Prop"), l_nValue);
    l_property.PropertyName = static_cast<uint16_t>(l_nValue);
    if (a_table.GetINTEntry(a_nRow, CTavString("SubProp"), l_nValue) != 0) {
        l_property.Subtype = static_cast<uint16_t>(l_nValue);
    }
    if (a_table.GetINTEntry(a_nRow, CTavString("CostTable"), l_nValue) != 0) {
        l_property.CostTable = static_cast<uint8_t>(l_nValue);
    }
    if (a_table.GetINTEntry(a_nRow, CTavString("CostVal"), l_nValue) != 0) {
        l_property.CostValue = static_cast<uint16_t>(l_nValue);
    }
    if (a_table.GetINTEntry(a_nRow, CTavString("ParamTable"), l_nValue) != 0) {
        l_property.Param1 = static_cast<uint8_t>(l_nValue);
    }
    if (a_table.GetINTEntry(a_nRow, CTavString("Param"), l_nValue) != 0) {
        l_property.Param1Value = static_cast<uint8_t>(l_nValue);
    }
    r_item.AddProperty(l_property);
}

// Adds the row unless the item already has its property. Strict compares property and subtype,
// otherwise the property alone decides. If the item has property 15 with subtype 3, a row with 15
// and 4 is added when strict and refused when not. Cost values are not compared. On false the item
// is unchanged.
bool TdlgItemWizard::AddPropertyIfNew(TQDItemTemplate& r_item, const C2DA& a_table, int32_t a_nRow, bool a_bStrict)
{
    int32_t l_nProp = -1;
    int32_t l_nSub = -1;
    if (a_table.GetINTEntry(a_nRow, CTavString("Prop"), l_nProp) == 0) {
        l_nProp = -1;
    }
    if (a_table.GetINTEntry(a_nRow, CTavString("SubProp"), l_nSub) == 0) {
        l_nSub = -1;
    }
    for (const auto& l_pProperty : r_item.m_lProperties) {
        const bool l_bSame = l_pProperty->PropertyName == static_cast<uint16_t>(l_nProp);
        if (l_bSame && (!a_bStrict || l_pProperty->Subtype == static_cast<uint16_t>(l_nSub))) {
            return false;
        }
    }
    AddPropertyFromRow(r_item, a_table, a_nRow);
    return true;
}

// Adds without looking for a duplicate, so each subtype should be passed once per item.
void TdlgItemWizard::AddUseLimitation(TQDItemTemplate& r_item, uint16_t a_nSubtype)
{
    QDItemPropertyDef l_property;
    l_property.PropertyName = 63;
    l_property.Subtype = a_nSubtype;
    r_item.AddProperty(l_property);
}

// Undoes the latest AddProperty. The template counts two kinds of property separately, so the
// matching counter has to go down with the list or it would no longer agree with it.
void TdlgItemWizard::RemoveLastProperty(TQDItemTemplate& r_item)
{
    if (r_item.m_lProperties.empty()) {
        return;
    }
    const uint16_t l_nName = r_item.m_lProperties.back()->PropertyName;
    if (l_nName == TQDItem::kCastSpellProperty && r_item.m_nCastSpellCount > 0) {
        --r_item.m_nCastSpellCount;
    } else if (l_nName == TQDItem::kType44Property && r_item.m_nType44Count > 0) {
        --r_item.m_nType44Count;
    }
    r_item.m_lProperties.pop_back();
}

// The base item's property column selects both the table and the way of drawing. Use limitations
// for staves, scrolls and wands are added even if their table fails to load. Ammunition is the one
// budget case that refuses a second property of the same kind whatever its subtype.
void TdlgItemWizard::AddMagicProperties(TQDItemTemplate& r_item)
{
    const CQDBaseItem* l_pBase = FindToolsetBaseItem(BaseItem);
    if (l_pBase == nullptr) {
        return;
    }
    switch (l_pBase->m_nPropColumn) {
    case 0: AddPropertiesByBudget(r_item, CTavString("itmwizmelee"), true); break;
    case 1: AddPropertiesByBudget(r_item, CTavString("itmwizranged"), true); break;
    case 2: AddPropertiesByBudget(r_item, CTavString("itmwizthrow"), true); break;
    case 3:
        AddStaffProperties(r_item, CTavString("itmwizstaves"));
        AddUseLimitation(r_item, 10);
        AddUseLimitation(r_item, 9);
        break;
    case 4: AddPropertiesByBudget(r_item, CTavString("itmwizrods"), true); break;
    case 5: AddPropertiesByBudget(r_item, CTavString("itmwizammo"), false); break;
    case 6: AddPropertiesByBudget(r_item, CTavString("itmwizarmor"), true); break;
    case 7:
    case 16: AddPropertiesByBudget(r_item, CTavString("itmwizhelmet"), true); break;
    case 8: AddOnePropertyByKey(r_item, CTavString("itmwizpotion")); break;
    case 9:
    case 10:
        AddOnePropertyByKey(r_item, CTavString(l_pBase->m_nPropColumn == 9 ? "itmwizscroll" : "itmwizwands"));
        AddUseLimitation(r_item, 1);
        AddUseLimitation(r_item, 10);
        AddUseLimitation(r_item, 9);
        break;
    case 12: AddOnePropertyByKey(r_item, CTavString("itmwiztrap")); break;
    default: break;
    }
}

void TdlgItemWizard::AddOnePropertyByKey(TQDItemTemplate& r_item, const CTavString& a_sTable)
{
    C2DA l_table{CResRef(a_sTable)};
    if (l_table.Load2DArray() == 0) {
        return;
    }
    // Level counts in steps of three: level 2 with quality 1 looks for rows with Value 7. An
    // unanswered group counts as 0.
    std::vector<int32_t> l_rows = RowsOfValue(l_table, std::max(Level(), 0) * 3 + std::max(Quality(), 0));
    if (!l_rows.empty()) {
        AddPropertyFromRow(r_item, l_table, TakeRandom(l_rows));
    }
}

// Adds up to three properties: two from the rows of the key and one from the key just below. Level
// 1 with quality 2 gives key 6, so the third comes from key 5, or from what is left of key 6 if
// key 5 has no rows. Neither cost nor duplicate properties are checked here.
void TdlgItemWizard::AddStaffProperties(TQDItemTemplate& r_item, const CTavString& a_sTable)
{
    C2DA l_table{CResRef(a_sTable)};
    if (l_table.Load2DArray() == 0) {
        return;
    }
    const int32_t l_nKey = std::max(Level(), 0) * 4 + std::max(Quality(), 0);
    std::vector<int32_t> l_a = RowsOfValue(l_table, l_nKey);
    std::vector<int32_t> l_b = l_nKey >= 1 ? RowsOfValue(l_table, l_nKey - 1) : std::vector<int32_t>();
    for (int i = 0; i < 2 && !l_a.empty(); ++i) {
        AddPropertyFromRow(r_item, l_table, TakeRandom(l_a));
    }
    std::vector<int32_t>& r_third = l_b.empty() ? l_a : l_b;
    if (!r_third.empty()) {
        AddPropertyFromRow(r_item, l_table, TakeRandom(r_third));
    }
}

// Draws properties until the wanted number is reached or the rows run out, keeping the cost of the
// whole item within a budget set by level and quality. It may end with fewer than wanted, or none.
void TdlgItemWizard::AddPropertiesByBudget(TQDItemTemplate& r_item, const CTavString& a_sTable, bool a_bStrict)
{
    const int32_t l_nLevel = std::clamp(Level(), 0, 3);
    const int32_t l_nQuality = std::clamp(Quality(), 0, 3);
    // Qualities 1 and 2 share a grade: level 2 gives 4, 5, 5 and 6 for qualities 0 to 3. The grade
    // thus runs from 0 to 8.
    const int32_t l_nGrade = 2 * l_nLevel + l_nQuality - (l_nQuality >= 2 ? 1 : 0);
    static const int32_t kBudgetRows[] = {4, 9, 14, 19};
    static const double kBudgetShares[] = {0.25, 0.5, 0.75, 1.0};
    // Level 1 with quality 2 reads row 9 and takes 0.75 of it, so a maximum of 1000 gives 750. If
    // itemvalue does not load, the budget stays 0 and any property that leaves the item with a
    // positive cost is taken back.
    int32_t l_nBudget = 0;
    C2DA l_values(CResRef("itemvalue"));
    if (l_values.Load2DArray() != 0) {
        int32_t l_nMax = 0;
        l_values.GetINTEntry(kBudgetRows[l_nLevel], CTavString("MAXSINGLEITEMVALUE"), l_nMax);
        l_nBudget = static_cast<int32_t>(static_cast<double>(l_nMax) * kBudgetShares[l_nQuality]);
    }
    // The larger of level and quality, plus one, plus a random 0 or 1: level 1 with quality 2
    // wants 3 or 4 properties.
    const int32_t l_nWanted = qdv::CrtRand() % 2 + std::max(l_nLevel + 1, l_nQuality + 1);
    C2DA l_table{CResRef(a_sTable)};
    if (l_table.Load2DArray() == 0) {
        return;
    }
    int32_t l_nAdded = 0;
    // Goes through the rows of the grade itself, then one and two grades lower. Rejected rows are
    // already gone from the list, so the continue statements below cannot loop forever.
    for (int l_nList = 0; l_nList < 3; ++l_nList) {
        std::vector<int32_t> l_rows = RowsOfValue(l_table, l_nGrade - l_nList);
        while (l_nAdded < l_nWanted && !l_rows.empty()) {
            const int32_t l_nRow = TakeRandom(l_rows);
            if (!AddPropertyIfNew(r_item, l_table, l_nRow, a_bStrict)) {
                continue;
            }
            // The cost can only be judged with the property in place, so it is added first and
            // removed again when the total goes over. A cheaper row drawn later may still fit.
            if (r_item.CalculateCost() > l_nBudget) {
                RemoveLastProperty(r_item);
                continue;
            }
            ++l_nAdded;
            // Leaves the inner loop after one success, so the item gets at most one property of
            // its full grade and the rest come from the lower ones.
            if (l_nList == 0) {
                break;
            }
        }
    }
}

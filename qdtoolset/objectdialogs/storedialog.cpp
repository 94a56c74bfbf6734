/*
 * Runs the editor for a store, either one placed in an area or a blueprint, in a tabbed dialog.
 * The constructor builds the controls and creates a private copy of the instance or an empty
 * template, and ShowModal then fills the controls through FormShow and ShowStore before the dialog
 * runs. Edits stay in the controls, the working copy and a separate variable table until OK, when
 * StoreControls writes them to the caller's instance or SaveBlueprint writes a new .UTM file. The
 * three percentage spin boxes are tied together by rules that call into one another, so their
 * last-value fields and guard flags must stay in step with what is shown.
 */
#include "qdtoolset/storedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/uniquetags.h"
#include "tavbase/tavresman.h"

namespace storedialog_cpp {

constexpr uint16_t kScriptType = 2009;
constexpr int32_t kStrRefCaption = 63838;
constexpr int32_t kStrRefNoCategory = 67083;
constexpr int32_t kStrRefTaken = 57960;
constexpr int32_t kStrRefInvalidResRef = 67085;
// Nine digits, which matches the maximum length of 9 set on the price edits and still fits an
// int32_t.
constexpr int32_t kLargestPrice = 999999999;

// The table has 37 rows, indexes 0 to 36, while the non-negative tags handed out in BuildControls
// run from 0 to 36, with bCancel the last. A control given a new tag beyond that range needs a
// look at this table too.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},     {7873, -1, -1},  {7119, -1, -1},  {154, -1, -1},   {7123, -1, -1},   {7210, -1, -1},
    {7185, -1, -1},   {7798, -1, -1},  {7799, -1, -1},  {7800, -1, -1},  {84369, -1, -1},  {84370, -1, -1},
    {7801, -1, -1},   {7802, -1, -1},  {84379, -1, -1}, {84371, -1, -1}, {84372, -1, -1},  {84373, -1, -1},
    {84374, -1, -1},  {7120, -1, -1},  {7128, -1, -1},  {2302, -1, -1},  {7807, -1, -1},   {84375, -1, -1},
    {7188, -1, -1},   {7922, -1, -1},  {84389, -1, -1}, {84390, -1, -1}, {7726, -1, -1},   {84391, -1, -1},
    {5581, -1, -1},   {7240, -1, -1},  {84388, -1, -1}, {84387, -1, -1}, {7094, -1, -1},   {5197, 7205, 7206},
    {67, 7207, 7208},
};

// Returns the pointer it was given, with its own type, so that a control can be created, tagged,
// named and stored in a member in one expression.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

void Message(QWidget* a_pOwner, int32_t a_nText)
{
    qdv::forms::CPrompter::Current().Show(a_pOwner, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(kStrRefCaption)), qdv::forms::Icon::kWarning,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

// The number of an edit's text; false for text that is no number.
bool ReadNumber(const QLineEdit* a_pEdit, int32_t& r_nValue)
{
    // Surrounding spaces are dropped first, because std::from_chars skips no leading white space.
    // It does accept a minus sign, so "-1", the text of a switched-off price, reads as a number.
    const std::string l_sText = a_pEdit->text().trimmed().toStdString();
    const char* l_pEnd = l_sText.data() + l_sText.size();
    const auto l_result = std::from_chars(l_sText.data(), l_pEnd, r_nValue);
    // The whole text has to be used up: "12a" stops at the letter and gives false, although
    // r_nValue is then already 12. Empty text and numbers too large for int32_t also give false,
    // so callers must use r_nValue only after true.
    return !l_sText.empty() && l_result.ec == std::errc() && l_result.ptr == l_pEnd;
}

// Without a resource manager every name counts as absent. A true result therefore also proves that
// g_pTavResMan is set, which SetResRef relies on.
bool ResourceExists(const CResRef& a_cResRef, int32_t a_nType)
{
    return g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cResRef, static_cast<uint16_t>(a_nType), nullptr) != 0;
}

}  // namespace storedialog_cpp

using namespace storedialog_cpp;

// An instance is never new, whatever a_bNew says. The caller keeps ownership of a_pInstance and
// must keep it alive until the dialog is done, because bOkClick writes through the stored pointer.
TdlgStoreEdit::TdlgStoreEdit(QWidget* a_pOwner, bool a_bInstance, bool a_bNew, TQDStoreInstance* a_pInstance)
    : QDialog(a_pOwner), m_bInstance(a_bInstance), m_bNew(!a_bInstance && a_bNew), m_pCallerInstance(a_pInstance)
{
    BuildControls();
    // Has to follow BuildControls, which creates the controls and gives them their tags.
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    bUpdateInstancesInArea->hide();
    m_pName = std::make_unique<TQDTLocEdit>(eName);
    m_pName->AttachButton(bName);
    m_pPaletteChooser = std::make_unique<TdlgPaletteChooser>(this);
    m_pPaletteChooser->LoadPalette(kStorePalette);
    // 255 stands for "no category chosen", and bOkClick refuses to save a blueprint while it is
    // set. The chooser must exist by now, since SetPaletteId asks it for the category name.
    SetPaletteId(255);
    BaseItemChooser = new TdlgChooser(pBaseItemChooser);
    BaseItemChooser->EmbedMode(true);
    BaseItemChooser->FillFromTwoDA(QStringLiteral("BASEITEMS"), QStringLiteral("NAME"));
    // The layout was installed on pBaseItemChooser in BuildControls; without it this call would go
    // through a null pointer.
    pBaseItemChooser->layout()->addWidget(BaseItemChooser);
    QObject::connect(BaseItemChooser->tvDisplay, &QTreeWidget::itemClicked, this, [this] { UpdateRestrictionButtons(); });
    QObject::connect(BaseItemChooser->tvDisplay, &QTreeWidget::itemDoubleClicked, this,
                     [this] { bRestrictedItemsAddClick(); });
    if (BaseItemChooser->tvDisplay->topLevelItemCount() > 0) {
        // Gives the tree a current item from the start, so that bRestrictedItemsAddClick has
        // something to add before the user has clicked in it.
        BaseItemChooser->tvDisplay->setCurrentItem(BaseItemChooser->tvDisplay->topLevelItem(0));
    }
    pcPages->setCurrentWidget(tsBasic);
    // The read-only state also steers saving: SaveBlueprint takes the name from this edit only
    // when it can be typed in. That is the case for a new blueprint, set below, and after
    // SetMakeBlueprint(true).
    eResRef->setReadOnly(true);
    m_pVariables = std::make_unique<TQDScriptVariableTable>();
    if (m_bInstance) {
        bOk->setEnabled(true);
        lPaletteCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
        // The inventory dialog changes its store directly, so it gets this copy. Cancelling then
        // leaves the caller's instance as it was, and OK copies the result back.
        m_pWorkingInstance = std::make_unique<TQDStoreInstance>(static_cast<Scene*>(nullptr));
        if (a_pInstance != nullptr) {
            m_pWorkingInstance->TQDStore::CopyFrom(*a_pInstance);
        }
    } else {
        // Stays unfilled here; FormShow loads it from ResRef and ResType, which the caller sets
        // between construction and ShowModal.
        m_pTemplate = std::make_unique<TQDStoreTemplate>();
        if (m_bNew) {
            eResRef->setReadOnly(false);
        } else {
            bUpdateInstancesInArea->show();
        }
    }
}

TdlgStoreEdit::~TdlgStoreEdit() = default;

void TdlgStoreEdit::BuildControls()
{
    setObjectName(QStringLiteral("dlgStoreEdit"));
    qdv::forms::SetTag(this, 1);
    setWindowTitle(QStringLiteral("Store"));
    auto* l_pMain = new QVBoxLayout(this);
    pcPages = Tagged(new QTabWidget(this), 0, "pcPages");
    l_pMain->addWidget(pcPages, 1);
    auto l_page = [this](const char* a_pName, const char* a_pCaption, int a_nTag) {
        QWidget* l_pPage = Tagged(new QWidget(pcPages), a_nTag, a_pName);
        pcPages->addTab(l_pPage, QString::fromLatin1(a_pCaption));
        return l_pPage;
    };
    tsBasic = l_page("tsBasic", "Basic", 2);
    tsAdvanced = l_page("tsAdvanced", "Advanced", 19);
    tsRestrictions = l_page("tsRestrictions", "Restrictions", 14);
    tsComments = l_page("tsComments", "Comments", 34);

    auto* l_pBasic = new QGridLayout(tsBasic);
    int l_nRow = 0;
    eName = Tagged(new QLineEdit(tsBasic), -1, "eName");
    bName = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), -1, "bName");
    l_pBasic->addWidget(Tagged(new QLabel(QStringLiteral("Name"), tsBasic), 3, "lName"), l_nRow, 0);
    l_pBasic->addWidget(eName, l_nRow, 1);
    l_pBasic->addWidget(bName, l_nRow++, 2);
    eTag = Tagged(new QLineEdit(tsBasic), -1, "eTag");
    eTag->setMaxLength(32);
    bUniqueTag = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), -1, "bUniqueTag");
    l_pBasic->addWidget(Tagged(new QLabel(QStringLiteral("Tag"), tsBasic), 4, "lTag"), l_nRow, 0);
    l_pBasic->addWidget(eTag, l_nRow, 1);
    l_pBasic->addWidget(bUniqueTag, l_nRow++, 2);
    lPaletteCategory = Tagged(new QLabel(QStringLiteral("Category"), tsBasic), 5, "lPaletteCategory");
    ePaletteCategory = Tagged(new QLineEdit(tsBasic), -1, "ePaletteCategory");
    ePaletteCategory->setReadOnly(true);
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), -1, "bPaletteCategory");
    l_pBasic->addWidget(lPaletteCategory, l_nRow, 0);
    l_pBasic->addWidget(ePaletteCategory, l_nRow, 1);
    l_pBasic->addWidget(bPaletteCategory, l_nRow++, 2);
    bInventory = Tagged(new QPushButton(QStringLiteral("Inventory ..."), tsBasic), 6, "bInventory");
    l_pBasic->addWidget(bInventory, l_nRow++, 0, 1, 3);
    auto l_spin = [this](int a_nMinimum, int a_nMaximum, const char* a_pName) {
        auto* l_pSpin = Tagged(new QSpinBox(tsBasic), -1, a_pName);
        l_pSpin->setRange(a_nMinimum, a_nMaximum);
        return l_pSpin;
    };
    // The ranges differ: mark up goes from 1 to 1000, while both mark downs stop at 100. A mark
    // down can therefore always pull the mark up along to its own value.
    udMarkUp = l_spin(1, 1000, "udMarkUp");
    udMarkDown = l_spin(0, 100, "udMarkDown");
    udBMMarkDown = l_spin(0, 100, "udBMMarkDown");
    l_pBasic->addWidget(Tagged(new QLabel(QStringLiteral("Sell Mark Up"), tsBasic), 8, "lMarkUp"), l_nRow, 0);
    l_pBasic->addWidget(udMarkUp, l_nRow++, 1);
    l_pBasic->addWidget(Tagged(new QLabel(QStringLiteral("Buy Mark Down"), tsBasic), 9, "lMarkDown"), l_nRow, 0);
    l_pBasic->addWidget(udMarkDown, l_nRow++, 1);
    cbBlackMarket = Tagged(new QCheckBox(QStringLiteral("Buy Stolen Goods"), tsBasic), 13, "cbBlackMarket");
    lBMMarkDown = Tagged(new QLabel(QStringLiteral("Buy Mark Down"), tsBasic), 9, "lBMMarkDown");
    l_pBasic->addWidget(cbBlackMarket, l_nRow++, 0, 1, 2);
    l_pBasic->addWidget(lBMMarkDown, l_nRow, 0);
    l_pBasic->addWidget(udBMMarkDown, l_nRow++, 1);
    // Captures l_nRow by reference and uses two grid rows per call, one for the check box and one
    // for the label with its edit. The last three parameters are references to the member pointers
    // it fills.
    auto l_price = [&](const char* a_pBox, const char* a_pBoxName, int a_nBoxTag, const char* a_pLabel,
                       const char* a_pLabelName, int a_nLabelTag, const char* a_pEditName, QCheckBox*& r_pBox,
                       QLabel*& r_pLabel, QLineEdit*& r_pEdit) {
        r_pBox = Tagged(new QCheckBox(QString::fromLatin1(a_pBox), tsBasic), a_nBoxTag, a_pBoxName);
        r_pLabel = Tagged(new QLabel(QString::fromLatin1(a_pLabel), tsBasic), a_nLabelTag, a_pLabelName);
        r_pEdit = Tagged(new QLineEdit(tsBasic), -1, a_pEditName);
        // Nine characters is the length of kLargestPrice, and leaves room for the "-1" of a
        // switched-off price.
        r_pEdit->setMaxLength(9);
        l_pBasic->addWidget(r_pBox, l_nRow++, 0, 1, 2);
        l_pBasic->addWidget(r_pLabel, l_nRow, 0);
        l_pBasic->addWidget(r_pEdit, l_nRow++, 1);
    };
    l_price("Will Identify Items", "xbWillIdentify", 10, "Identify Price", "lIdentifyPrice", 11, "eIdentifyPrice",
            xbWillIdentify, lIdentifyPrice, eIdentifyPrice);
    l_price("Has Maximum Buy Price", "xbHasMaxBuyPrice", 15, "Max Buy Price", "lMaxBuyPrice", 16, "eMaxBuyPrice",
            xbHasMaxBuyPrice, lMaxBuyPrice, eMaxBuyPrice);
    l_price("Has Limited Gold", "xbHasLimitedGold", 17, "Gold Amount", "lStoreGold", 18, "eStoreGold",
            xbHasLimitedGold, lStoreGold, eStoreGold);

    auto* l_pAdvanced = new QGridLayout(tsAdvanced);
    eResRef = Tagged(new QLineEdit(tsAdvanced), -1, "eResRef");
    // The same limit of 16 that eResRefChange tests before it enables OK.
    eResRef->setMaxLength(16);
    l_pAdvanced->addWidget(Tagged(new QLabel(QStringLiteral("Blueprint ResRef"), tsAdvanced), 20, "lResRef"), 0, 0);
    l_pAdvanced->addWidget(eResRef, 0, 1, 1, 3);
    auto l_script = [&](int a_nRow, const char* a_pLabel, int a_nTag, const char* a_pCombo, const char* a_pBrowse,
                        const char* a_pEdit, QComboBox*& r_pCombo, QPushButton*& r_pBrowse, QPushButton*& r_pEdit) {
        r_pCombo = Tagged(new QComboBox(tsAdvanced), -1, a_pCombo);
        r_pCombo->setEditable(true);
        r_pBrowse = Tagged(new QPushButton(QStringLiteral("..."), tsAdvanced), -1, a_pBrowse);
        r_pEdit = Tagged(new QPushButton(QStringLiteral("Edit"), tsAdvanced), -1, a_pEdit);
        l_pAdvanced->addWidget(Tagged(new QLabel(QString::fromLatin1(a_pLabel), tsAdvanced), a_nTag, "lScript"), a_nRow,
                               0);
        l_pAdvanced->addWidget(r_pCombo, a_nRow, 1);
        l_pAdvanced->addWidget(r_pBrowse, a_nRow, 2);
        l_pAdvanced->addWidget(r_pEdit, a_nRow, 3);
    };
    l_script(1, "OnOpenStore", 22, "cbOnOpenStore", "bOnOpenStore", "bOnOpenStoreEdit", cbOnOpenStore, bOnOpenStore,
             bOnOpenStoreEdit);
    l_script(2, "OnStoreClosed", 23, "cbOnStoreClosed", "bOnStoreClosed", "bEditOnStoreClosed", cbOnStoreClosed,
             bOnStoreClosed, bEditOnStoreClosed);
    bUpdateInstancesInArea =
        Tagged(new QPushButton(QStringLiteral("Update instances in area"), tsAdvanced), 24, "bUpdateInstancesInArea");
    bVariables = Tagged(new QPushButton(QStringLiteral("Variables..."), tsAdvanced), 25, "bVariables");
    l_pAdvanced->addWidget(bUpdateInstancesInArea, 3, 0, 1, 2);
    l_pAdvanced->addWidget(bVariables, 3, 2, 1, 2);
    l_pAdvanced->setRowStretch(4, 1);

    auto* l_pRestrictions = new QGridLayout(tsRestrictions);
    rbWillNotBuy = Tagged(new QRadioButton(QStringLiteral("Store will NOT buy the following items"), tsRestrictions),
                          26, "rbWillNotBuy");
    rbWillOnlyBuy = Tagged(new QRadioButton(QStringLiteral("Store will ONLY buy the following items"), tsRestrictions),
                           27, "rbWillOnlyBuy");
    rbWillNotBuy->setChecked(true);
    pBaseItemChooser = Tagged(new QWidget(tsRestrictions), 28, "pBaseItemChooser");
    // The layout installs itself on its parent widget, which owns it; the constructor later puts
    // the base item tree into it.
    new QVBoxLayout(pBaseItemChooser);
    lbRestrictedItems = Tagged(new QListWidget(tsRestrictions), -1, "lbRestrictedItems");
    // Entries are kept in name order whatever order they are added in, and StoreControls saves
    // them in that displayed order.
    lbRestrictedItems->setSortingEnabled(true);
    auto* l_pMiddle = new QVBoxLayout();
    bRestrictedItemsAdd = Tagged(new QPushButton(QStringLiteral("->"), tsRestrictions), 30, "bRestrictedItemsAdd");
    bRestrictedItemsRemove =
        Tagged(new QPushButton(QStringLiteral("<-"), tsRestrictions), 31, "bRestrictedItemsRemove");
    bRestrictedItemsRemoveAll =
        Tagged(new QPushButton(QStringLiteral("<<"), tsRestrictions), 32, "bRestrictedItemsRemoveAll");
    bRestrictedItemsAddAll = Tagged(new QPushButton(QStringLiteral(">>"), tsRestrictions), 33, "bRestrictedItemsAddAll");
    bRestrictedItemsAddAll->hide();
    bRestrictedItemsAddAll->setEnabled(false);
    for (QPushButton* l_pButton : {bRestrictedItemsAdd, bRestrictedItemsRemove, bRestrictedItemsRemoveAll}) {
        l_pMiddle->addWidget(l_pButton);
    }
    l_pRestrictions->addWidget(rbWillNotBuy, 0, 0, 1, 3);
    l_pRestrictions->addWidget(rbWillOnlyBuy, 1, 0, 1, 3);
    l_pRestrictions->addWidget(pBaseItemChooser, 2, 0);
    l_pRestrictions->addLayout(l_pMiddle, 2, 1);
    l_pRestrictions->addWidget(lbRestrictedItems, 2, 2);

    mComments = Tagged(new QPlainTextEdit(tsComments), -1, "mComments");
    (new QVBoxLayout(tsComments))->addWidget(mComments);

    auto* l_pButtons = new QHBoxLayout();
    bOk = Tagged(new QPushButton(QStringLiteral("OK"), this), 35, "bOk");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 36, "bCancel");
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pMain->addLayout(l_pButtons);

    QObject::connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    // Cancel goes straight to reject, so StoreControls never runs and the working copy or template
    // goes away with the dialog.
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(bInventory, &QPushButton::clicked, this, [this] { bInventoryClick(); });
    QObject::connect(bUpdateInstancesInArea, &QPushButton::clicked, this, [this] { bUpdateInstancesInAreaClick(); });
    QObject::connect(bRestrictedItemsAdd, &QPushButton::clicked, this, [this] { bRestrictedItemsAddClick(); });
    QObject::connect(bRestrictedItemsRemove, &QPushButton::clicked, this, [this] { bRestrictedItemsRemoveClick(); });
    QObject::connect(bRestrictedItemsRemoveAll, &QPushButton::clicked, this,
                     [this] { bRestrictedItemsRemoveAllClick(); });
    QObject::connect(lbRestrictedItems, &QListWidget::itemDoubleClicked, this, [this] { bRestrictedItemsRemoveClick(); });
    QObject::connect(lbRestrictedItems, &QListWidget::itemClicked, this, [this] { UpdateRestrictionButtons(); });
    // clicked is emitted for user clicks but not for setChecked. ShowPriceBox can thus tick or
    // clear these boxes without PriceBoxClick replacing the amount being shown.
    QObject::connect(xbWillIdentify, &QCheckBox::clicked, this, [this] { xbWillIdentifyClick(); });
    QObject::connect(xbHasMaxBuyPrice, &QCheckBox::clicked, this, [this] { xbHasMaxBuyPriceClick(); });
    QObject::connect(xbHasLimitedGold, &QCheckBox::clicked, this, [this] { xbHasLimitedGoldClick(); });
    QObject::connect(cbBlackMarket, &QCheckBox::clicked, this, [this] { cbBlackMarketClick(); });
    QObject::connect(bUniqueTag, &QPushButton::clicked, this, [this] { bUniqueTagClick(); });
    QObject::connect(bVariables, &QPushButton::clicked, this, [this] { bVariablesClick(); });
    QObject::connect(bPaletteCategory, &QPushButton::clicked, this, [this] { bPaletteCategoryClick(); });
    // textEdited reports typing but not setText, so names put in by the code do not pass through
    // eResRefChange. The same holds for the tag edit and the digit filter on the price edits.
    QObject::connect(eResRef, &QLineEdit::textEdited, this, [this] { eResRefChange(); });
    QObject::connect(eTag, &QLineEdit::textEdited, this, [this] { ValidateTagEdit(eTag); });
    for (QComboBox* l_pCombo : {cbOnOpenStore, cbOnStoreClosed}) {
        QObject::connect(l_pCombo, &QComboBox::editTextChanged, this, [l_pCombo] { ValidateResRefCombo(l_pCombo); });
    }
    // Browsing or editing a script can change which scripts there are, so both combo boxes are
    // filled again afterwards. SetScriptLists keeps the text chosen in them.
    const auto l_refill = [this] { SetScriptLists(); };
    QObject::connect(bOnOpenStore, &QPushButton::clicked, this, [this, l_refill] {
        BrowseResourceForCombo(this, cbOnOpenStore, kScriptType, QString(), {}, nullptr);
        l_refill();
    });
    QObject::connect(bOnStoreClosed, &QPushButton::clicked, this, [this, l_refill] {
        BrowseResourceForCombo(this, cbOnStoreClosed, kScriptType, QString(), {}, nullptr);
        l_refill();
    });
    QObject::connect(bOnOpenStoreEdit, &QPushButton::clicked, this, [this, l_refill] {
        EditScriptOfCombo(this, QStringToTav(cbOnOpenStore->currentText()), cbOnOpenStore, false, true, l_refill);
    });
    QObject::connect(bEditOnStoreClosed, &QPushButton::clicked, this, [this, l_refill] {
        EditScriptOfCombo(this, QStringToTav(cbOnStoreClosed->currentText()), cbOnStoreClosed, false, true, l_refill);
    });
    // The three price edits: clamped on leaving them, Enter leaving them too.
    for (QLineEdit* l_pEdit : {eIdentifyPrice, eMaxBuyPrice, eStoreGold}) {
        // The filter sees focus and key events before the edit does; eventFilter uses them to
        // remember the old value and to act on Return.
        l_pEdit->installEventFilter(this);
        QObject::connect(l_pEdit, &QLineEdit::textEdited, this, [l_pEdit] { KeepDigitsEdit(l_pEdit); });
    }
    // The lower bound is a fixed 0 here, whereas the two edits below use fields that drop to -1
    // while their price is switched off. Those fields are read when the signal arrives, so later
    // changes to them count.
    QObject::connect(eIdentifyPrice, &QLineEdit::editingFinished, this,
                     [this] { ClampNumericEdit(g_RememberedEditValue, eIdentifyPrice, 0, kLargestPrice); });
    QObject::connect(eMaxBuyPrice, &QLineEdit::editingFinished, this, [this] {
        ClampNumericEdit(g_RememberedEditValue, eMaxBuyPrice, m_nMaxBuyLowerBound, kLargestPrice);
    });
    QObject::connect(eStoreGold, &QLineEdit::editingFinished, this,
                     [this] { ClampNumericEdit(g_RememberedEditValue, eStoreGold, m_nGoldLowerBound, kLargestPrice); });
    // valueChanged arrives after the spin box has already changed. SpinChanged therefore receives
    // the field with the previous value and the rule that decides whether the new one may stay.
    QObject::connect(udMarkUp, &QSpinBox::valueChanged, this,
                     [this](int a_nNew) { SpinChanged(udMarkUp, m_nLastMarkUp, &TdlgStoreEdit::udMarkUpChangingEx, a_nNew); });
    QObject::connect(udMarkDown, &QSpinBox::valueChanged, this, [this](int a_nNew) {
        SpinChanged(udMarkDown, m_nLastMarkDown, &TdlgStoreEdit::udMarkDownChangingEx, a_nNew);
    });
    QObject::connect(udBMMarkDown, &QSpinBox::valueChanged, this, [this](int a_nNew) {
        SpinChanged(udBMMarkDown, m_nLastBMMarkDown, &TdlgStoreEdit::udBMMarkDownChangingEx, a_nNew);
    });
    // Seeds the fields SpinChanged falls back on. setRange has already lifted the mark up from
    // Qt's default 0 to its minimum of 1, so the three start at 1, 0 and 0.
    m_nLastMarkUp = udMarkUp->value();
    m_nLastMarkDown = udMarkDown->value();
    m_nLastBMMarkDown = udBMMarkDown->value();
}

// Turns a notification that comes after the change into one that can be refused. a_rule may first
// move the other spin boxes to make room for a_nNew; if it returns false, this spin box alone is
// put back to the value held in r_nLast.
void TdlgStoreEdit::SpinChanged(QSpinBox* a_pSpin, int32_t& r_nLast, bool (TdlgStoreEdit::*a_rule)(int32_t),
                                int32_t a_nNew)
{
    const int32_t l_nBefore = r_nLast;
    // Stored before the rule runs, because a rule can set other spin boxes and so re-enter
    // SpinChanged; during those nested calls the field already agrees with what this spin box
    // shows.
    r_nLast = a_nNew;
    if (!(this->*a_rule)(a_nNew)) {
        // Refused: the up-down goes back to what it showed.
        r_nLast = l_nBefore;
        // Blocking the signal keeps the step back from running the rule again.
        const QSignalBlocker l_block(a_pSpin);
        a_pSpin->setValue(l_nBefore);
    }
}

// Keeps the mark up at or above the mark down by lowering the latter. With a mark down of 50,
// changing the mark up to 40 sets the mark down to 40, and that change in turn lowers a black
// market mark down above 40.
bool TdlgStoreEdit::udMarkUpChangingEx(int32_t a_nNew)
{
    // While this method is moving the mark down, a change coming back to the mark up is refused
    // rather than started over.
    if (m_bMarkUpGuard) {
        return false;
    }
    if (a_nNew >= udMarkUp->minimum() && a_nNew < udMarkDown->value()) {
        m_bMarkUpGuard = true;
        udMarkDown->setValue(a_nNew);
        m_bMarkUpGuard = false;
    }
    return true;
}

// Holds the middle of the order black market mark down <= mark down <= mark up, pushing whichever
// neighbour is in the way. With 45, 50 and 60, raising the mark down to 70 lifts the mark up to
// 70, and lowering it to 30 takes the black market value to 30.
bool TdlgStoreEdit::udMarkDownChangingEx(int32_t a_nNew)
{
    if (m_bMarkDownGuard || a_nNew > udBMMarkDown->maximum()) {
        return false;
    }
    // Both setValue calls below emit valueChanged and run the neighbours' rules at once. The flag
    // makes a nested change of the mark down end in a refusal instead of a loop.
    m_bMarkDownGuard = true;
    if (udMarkUp->value() < a_nNew) {
        udMarkUp->setValue(a_nNew);
    }
    if (udBMMarkDown->value() > a_nNew) {
        udBMMarkDown->setValue(a_nNew);
    }
    m_bMarkDownGuard = false;
    return true;
}

// Raises the mark down when the black market value passes it, and the mark down's own rule carries
// that on. With 40, 50 and 60, entering 70 here sets the mark down to 70, which then sets the mark
// up to 70.
bool TdlgStoreEdit::udBMMarkDownChangingEx(int32_t a_nNew)
{
    if (m_bBMMarkDownGuard) {
        return false;
    }
    if (a_nNew > udMarkDown->value()) {
        m_bBMMarkDownGuard = true;
        udMarkDown->setValue(a_nNew);
        m_bBMMarkDownGuard = false;
    }
    return true;
}

// Watches the three price edits without swallowing events: each one goes on to
// QDialog::eventFilter, so normal typing and focus handling still take place.
bool TdlgStoreEdit::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == eIdentifyPrice || a_pWatched == eMaxBuyPrice || a_pWatched == eStoreGold) {
        if (a_pEvent->type() == QEvent::FocusIn) {
            // One shared variable is enough for three edits, since just one of them has the focus
            // at a time. ClampNumericEdit gets it again when editing finishes.
            RememberEditValue(g_RememberedEditValue, a_pWatched);
        } else if (a_pEvent->type() == QEvent::KeyPress) {
            EnterKeyRunsExit(a_pWatched, static_cast<QKeyEvent*>(a_pEvent)->key() == Qt::Key_Return ? 13 : 0);
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

CTavLocString TdlgStoreEdit::LocalizedName() const
{
    return m_pName->LocString();
}

// ---- Set-up ----

bool TdlgStoreEdit::SetResRef(const CResRef& a_cResRef, int a_nMode)
{
    // Mode 1 is the set-up before the dialog is shown and records the name and type to load; other
    // modes take the path used at saving, which checks typed text.
    if (a_nMode == 1) {
        ResRef = a_cResRef;
        if (IsNewBlueprint()) {
            // A new blueprint gets an unused name as its proposal, built from the given name
            // without its reserved prefix. If none can be had the method returns false, with
            // ResRef already set to a_cResRef.
            CResRef l_cProposal;
            if (g_pTavResMan == nullptr ||
                g_pTavResMan->GetNewResRef(CResRef(StripReservedPrefix(a_cResRef.GetResRefStr()).CStr()), kResType,
                                           l_cProposal) == 0) {
                return false;
            }
            ProposedResRef = l_cProposal.GetResRefStr();
        } else {
            ProposedResRef = a_cResRef.GetResRefStr();
        }
        // The current type wins when a name exists in both. If it exists in neither, ResType keeps
        // its earlier value.
        if (ResourceExists(a_cResRef, kResType)) {
            ResType = kResType;
        } else if (ResourceExists(a_cResRef, kOldResType)) {
            ResType = kOldResType;
        }
        return true;
    }
    // At saving: the typed text.
    ResType = kResType;
    const CTavString l_sTyped = a_cResRef.GetResRefStr();
    // The result is compared with the typed text: a difference means the name was not valid as
    // typed, and the user is asked before the altered name is used. Answering no ends the save and
    // leaves ResRef alone.
    CResRef l_cName = MakeValidResRef(l_sTyped, 0, CTavString("store"));
    if (!(l_cName.GetResRefStr() == l_sTyped)) {
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(kStrRefInvalidResRef)),
                                                    TavToQString(GetTlkString(kStrRefCaption)))) {
            return false;
        }
        if (ResourceExists(l_cName, kResType)) {
            CResRef l_cFree;
            // g_pTavResMan needs no null test here, because ResourceExists has just returned true
            // and does so only with a manager. If no free name is found, l_cName stays and is
            // turned down as taken below.
            if (g_pTavResMan->GetNewResRef(l_cName, kResType, l_cFree) != 0) {
                l_cName = l_cFree;
            }
        }
    }
    // A name in the older type counts as taken only for a new blueprint. An instance being made
    // into a blueprint, for which IsNewBlueprint may differ, is always checked against the current
    // type.
    const bool l_bFree = !ResourceExists(l_cName, kResType) && !(IsNewBlueprint() && ResourceExists(l_cName, kOldResType));
    int32_t l_nFree = 1;
    if (!ConfirmReservedResRefPrefix(l_cName, false, l_nFree)) {
        return false;
    }
    if (!l_bFree) {
        Message(this, kStrRefTaken);
        // Puts the last accepted name back in the edit. ResRef has not changed yet, since it is
        // assigned only after every check has passed.
        eResRef->setText(TavToQString(ResRef.GetResRefStr()));
        return false;
    }
    ResRef = l_cName;
    return true;
}

// Switches an instance dialog to saving a blueprint: it shows the category controls the
// constructor hid and opens the name for typing. The flag also changes what FormShow, ApplyToStore
// and bOkClick do, so it has to be set before ShowModal.
void TdlgStoreEdit::SetMakeBlueprint(bool a_bOn)
{
    m_bMakeBlueprint = a_bOn;
    eResRef->setReadOnly(!a_bOn);
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lPaletteCategory, ePaletteCategory, bPaletteCategory}) {
        l_pControl->setVisible(a_bOn);
        l_pControl->setEnabled(a_bOn);
    }
}

// Sets the number and its displayed name together; assigning PaletteId alone would leave an old
// category name on screen.
void TdlgStoreEdit::SetPaletteId(uint8_t a_nId)
{
    PaletteId = a_nId;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nId)));
}

// The way to run this dialog: FormShow fills the controls first, and running it directly would
// show them empty. For a blueprint, ResRef and ResType must be set by then, as SetResRef does in
// mode 1.
int TdlgStoreEdit::ShowModal()
{
    FormShow();
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Refreshes both script lists while keeping the text in each edit, which may name a script that is
// not in the list. Signals are blocked so that the refill does not set off ValidateResRefCombo.
void TdlgStoreEdit::SetScriptLists()
{
    for (QComboBox* l_pCombo : {cbOnOpenStore, cbOnStoreClosed}) {
        const QString l_sText = l_pCombo->currentText();
        const QSignalBlocker l_block(l_pCombo);
        FillWithModuleResources(l_pCombo, kScriptType);
        l_pCombo->setEditText(l_sText);
    }
}

void TdlgStoreEdit::FormShow()
{
    // 1.
    SetScriptLists();
    // 2. The price edits remember their value when entered (eventFilter).
    // 3.
    if (m_bInstance) {
        if (m_pWorkingInstance != nullptr) {
            ShowStore(*m_pWorkingInstance);
        }
        if (m_bMakeBlueprint) {
            // Comes after ShowStore, which has just put the instance's TemplateResRef into the
            // same edit. The Advanced page is brought forward because the name edit is on it.
            eResRef->setText(TavToQString(ProposedResRef));
            pcPages->setCurrentWidget(tsAdvanced);
            eResRef->setFocus();
        }
        return;
    }
    m_pTemplate->Load(ResRef.GetResRefStr(), ResType);
    // Values above 255 become 255, "no category". A plain cast would wrap them instead: 300 would
    // turn into category 44.
    SetPaletteId(m_pTemplate->m_nPaletteID > 255 ? 255 : static_cast<uint8_t>(m_pTemplate->m_nPaletteID));
    ShowStore(*m_pTemplate);
    if (m_bNew) {
        // Replaces the name ShowStore displayed, which is the one the template was loaded from,
        // with the free name found in SetResRef.
        eResRef->setText(TavToQString(ProposedResRef));
    }
}

// A negative amount means the feature is off, and 0 is a real amount: 0 gives a ticked box and an
// enabled edit, while -1 gives a cleared box and a greyed "-1".
void TdlgStoreEdit::ShowPriceBox(QCheckBox* a_pBox, QLabel* a_pLabel, QLineEdit* a_pEdit, int32_t a_nValue)
{
    a_pBox->setChecked(a_nValue >= 0);
    a_pEdit->setText(QString::number(a_nValue));
    a_pLabel->setEnabled(a_nValue >= 0);
    a_pEdit->setEnabled(a_nValue >= 0);
}

// Fills the controls from an instance or a template alike. It changes nothing in a_store, so any
// values put in order here reach a store only through StoreControls.
void TdlgStoreEdit::ShowStore(const TQDStore& a_store)
{
    // 1. The values as stored, then the rules that keep them in order.
    {
        // With signals on, the first setValue would run the rules against values left from before
        // and shift the other spin boxes. All three are therefore set silently and then put in
        // order by hand.
        const QSignalBlocker l_up(udMarkUp);
        const QSignalBlocker l_down(udMarkDown);
        const QSignalBlocker l_bm(udBMMarkDown);
        udMarkUp->setValue(a_store.MarkUp);
        udMarkDown->setValue(a_store.MarkDown);
        udBMMarkDown->setValue(a_store.BM_MarkDown);
        cbBlackMarket->setChecked(a_store.BlackMarket != 0);
        // The mark down is settled before the mark up, as the second test depends on it. A stored
        // mark up of 40, mark down of 30 and black market value of 50 become 50, 50 and 50; with
        // the black market off, the 30 and 40 stay.
        if (a_store.BlackMarket != 0 && a_store.MarkDown < a_store.BM_MarkDown) {
            udMarkDown->setValue(udBMMarkDown->value());
        }
        if (a_store.MarkUp < udMarkDown->value()) {
            udMarkUp->setValue(udMarkDown->value());
        }
    }
    // The blocked signals kept SpinChanged from updating these fields. Left stale, a later refusal
    // would put a spin box back to a value from before the load.
    m_nLastMarkUp = udMarkUp->value();
    m_nLastMarkDown = udMarkDown->value();
    m_nLastBMMarkDown = udBMMarkDown->value();
    // 2.
    cbBlackMarketClick();
    // 3.
    ShowPriceBox(xbWillIdentify, lIdentifyPrice, eIdentifyPrice, a_store.IdentifyPrice);
    ShowPriceBox(xbHasMaxBuyPrice, lMaxBuyPrice, eMaxBuyPrice, a_store.MaxBuyPrice);
    ShowPriceBox(xbHasLimitedGold, lStoreGold, eStoreGold, a_store.StoreGold);
    // A switched-off price has to keep its -1 when the edit is clamped, so its lower bound is -1;
    // otherwise negative amounts are held to 0. PriceBoxClick changes the same bounds when the box
    // is clicked.
    m_nMaxBuyLowerBound = a_store.MaxBuyPrice >= 0 ? 0 : -1;
    m_nGoldLowerBound = a_store.StoreGold >= 0 ? 0 : -1;
    // 4.
    const CResRef l_cResRef = m_bInstance ? a_store.TemplateResRef : ResRef;
    eResRef->setText(TavToQString(l_cResRef.GetResRefStr()));
    m_pName->SetLocString(a_store.LocalizedName);
    // A store without a tag is shown with its resource name as the tag, and StoreControls then
    // saves that text as the tag.
    eTag->setText(TavToQString(a_store.Tag.IsEmpty() ? l_cResRef.GetResRefStr() : a_store.Tag));
    // 5.
    const bool l_bOnly = !a_store.WillOnlyBuy.empty();
    (l_bOnly ? rbWillOnlyBuy : rbWillNotBuy)->setChecked(true);
    // One list is shown: WillOnlyBuy whenever it has entries, otherwise WillNotBuy. With both
    // empty the "will not buy" button is the one checked.
    lbRestrictedItems->clear();
    for (int32_t l_nBaseItem : l_bOnly ? a_store.WillOnlyBuy : a_store.WillNotBuy) {
        const CQDBaseItem* l_pBase = FindToolsetBaseItem(l_nBaseItem);
        const CTavString l_sName = l_pBase != nullptr ? GetTlkString(l_pBase->m_nName) : CTavString();
        // Base items that are not found or have no name are passed over, as is one whose name is
        // already listed.
        if (l_sName.IsEmpty() || !lbRestrictedItems->findItems(TavToQString(l_sName), Qt::MatchExactly).isEmpty()) {
            continue;
        }
        auto* l_pItem = new QListWidgetItem(TavToQString(l_sName));
        // The base item number travels with the entry. StoreControls saves this number and
        // bRestrictedItemsAddClick compares it, while the text is for display.
        l_pItem->setData(Qt::UserRole, l_nBaseItem);
        lbRestrictedItems->addItem(l_pItem);
    }
    // 6.
    UpdateRestrictionButtons();
    cbOnOpenStore->setEditText(TavToQString(a_store.OnOpenStore.GetResRefStr()));
    cbOnStoreClosed->setEditText(TavToQString(a_store.OnStoreClosed.GetResRefStr()));
    mComments->setPlainText(TavToQString(a_store.Comment));
    if (a_store.m_pVarTable != nullptr) {
        m_pVariables->CopyFrom(*a_store.m_pVarTable);
    }
}

// Writes the controls over r_store but leaves its stocks alone. Those have to be copied
// beforehand, as bOkClick and ApplyToStore do.
void TdlgStoreEdit::StoreControls(TQDStore& r_store) const
{
    r_store.TemplateResRef = ResRef;
    r_store.MarkUp = udMarkUp->value();
    r_store.MarkDown = udMarkDown->value();
    r_store.BlackMarket = cbBlackMarket->isChecked() ? 1 : 0;
    r_store.BM_MarkDown = udBMMarkDown->value();
    int32_t l_nValue = 0;
    // Unreadable or empty text falls back to 100 for identifying and to -1, meaning off, for the
    // other two. A switched-off price needs no special case, as its edit holds "-1" and reads as
    // -1.
    r_store.IdentifyPrice = ReadNumber(eIdentifyPrice, l_nValue) ? l_nValue : 100;
    r_store.MaxBuyPrice = ReadNumber(eMaxBuyPrice, l_nValue) ? l_nValue : -1;
    r_store.StoreGold = ReadNumber(eStoreGold, l_nValue) ? l_nValue : -1;
    r_store.OnOpenStore = CResRef(QStringToTav(cbOnOpenStore->currentText()).CStr());
    r_store.OnStoreClosed = CResRef(QStringToTav(cbOnStoreClosed->currentText()).CStr());
    r_store.Tag = QStringToTav(eTag->text());
    r_store.LocalizedName = m_pName->LocString();
    r_store.Comment = QStringToTav(mComments->toPlainText());
    // Both lists are emptied so that at most one is filled, chosen by the radio button. With no
    // entries nothing records the choice, and the store opens with "will not buy" next time.
    r_store.WillNotBuy.clear();
    r_store.WillOnlyBuy.clear();
    std::vector<int32_t>& r_list = rbWillOnlyBuy->isChecked() ? r_store.WillOnlyBuy : r_store.WillNotBuy;
    for (int i = 0; i < lbRestrictedItems->count(); ++i) {
        r_list.push_back(lbRestrictedItems->item(i)->data(Qt::UserRole).toInt());
    }
    if (r_store.m_pVarTable != nullptr) {
        r_store.m_pVarTable->CopyFrom(*m_pVariables);
    }
}

// Builds a complete template from its stock source plus the controls, without touching the source.
// Saving uses it, and so does the update of placed instances.
void TdlgStoreEdit::ApplyToStore(TQDStoreTemplate& r_template) const
{
    if (m_bMakeBlueprint && m_pWorkingInstance != nullptr) {
        for (int32_t i = 0; i < TQDStore::kStockCount; ++i) {
            // Just the stocks are taken from the working instance; the remaining values this
            // method sets come from the controls.
            r_template.m_pStocks[i]->CopyFromInstance(*m_pWorkingInstance->m_pStocks[i]);
        }
    } else if (m_pTemplate != nullptr) {
        r_template.TQDStore::CopyFrom(*m_pTemplate);
        for (int32_t i = 0; i < TQDStore::kStockCount; ++i) {
            r_template.m_pStocks[i]->CopyAllFrom(*m_pTemplate->m_pStocks[i]);
        }
    }
    // Must come last, or the copy above would put the loaded values back over what the user has
    // entered.
    StoreControls(r_template);
}

// ---- OK and saving ----

void TdlgStoreEdit::bOkClick()
{
    // Plain instance editing ends here without writing a file. An instance being made into a
    // blueprint goes on to the category check and SaveBlueprint, and the caller's instance is not
    // written.
    if (m_bInstance && !m_bMakeBlueprint) {
        if (m_pCallerInstance != nullptr && m_pWorkingInstance != nullptr) {
            // Brings over what the inventory dialog changed in the working copy; StoreControls
            // then adds the values held in the controls, so the order matters.
            m_pCallerInstance->TQDStore::CopyFrom(*m_pWorkingInstance);
            StoreControls(*m_pCallerInstance);
        }
        accept();
        return;
    }
    if (PaletteId == 255) {
        qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(kStrRefNoCategory)),
                                              TavToQString(GetTlkString(kStrRefCaption)), qdv::forms::Icon::kNone,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return;
    }
    // A failed or declined save leaves the dialog open with its contents, so the user can change
    // the name and try again.
    if (SaveBlueprint()) {
        accept();
    }
}

// Returns true only when the file is found on disk after writing. The template is a local one, so
// a failed save leaves m_pTemplate unchanged.
bool TdlgStoreEdit::SaveBlueprint()
{
    // 1.
    TQDStoreTemplate l_template;
    // Saving always uses the current type, even for a blueprint that was loaded from the older
    // one.
    ResType = kResType;
    // 2.
    if (!eResRef->isReadOnly()) {
        // Runs just for a name that could be typed; an existing blueprint keeps its own, which
        // would otherwise be reported as taken. It has to come before ApplyToStore, because
        // StoreControls copies ResRef into TemplateResRef.
        if (!SetResRef(CResRef(QStringToTav(eResRef->text()).CStr()), 0)) {
            return false;
        }
        // The name may have been altered or replaced by a free one, so the edit is brought in line
        // with what is saved.
        eResRef->setText(TavToQString(ResRef.GetResRefStr()));
    }
    // 3.
    ApplyToStore(l_template);
    // 4. Only a checked resource name is joined under the work folder.
    l_template.SetResType(kResType);
    l_template.m_nPaletteID = PaletteId;
    const std::string l_sPath = GetWorkFolderFile(ResRef.GetResRefStr() + ".UTM");
    // Three tests in order: a path was obtained, Save reported success, and the file exists. The
    // first to fail skips the rest, so nothing is written to an empty path.
    const bool l_bWritten = !l_sPath.empty() && l_template.Save(CTavString(l_sPath.c_str())) != 0 &&
                            QFileInfo::exists(QString::fromStdString(l_sPath));
    if (!l_bWritten) {
        ReportBlueprintSaveFailure(this, ResRef, kResType, true);
        return false;
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    return true;
}

// ---- Handlers ----

void TdlgStoreEdit::bInventoryClick()
{
    // Works on the dialog's own copy, never on the caller's instance. Stock changes stay in that
    // copy after the inventory dialog closes and are picked up by bOkClick or ApplyToStore.
    TQDStore* l_pStore = m_bInstance ? static_cast<TQDStore*>(m_pWorkingInstance.get())
                                     : static_cast<TQDStore*>(m_pTemplate.get());
    if (l_pStore == nullptr) {
        return;
    }
    // The editor prices the items as the controls show them, not as they were saved.
    const int32_t l_aSaved[4] = {l_pStore->MarkUp, l_pStore->MarkDown, l_pStore->BlackMarket, l_pStore->BM_MarkDown};
    l_pStore->MarkUp = udMarkUp->value();
    l_pStore->MarkDown = udMarkDown->value();
    l_pStore->BlackMarket = cbBlackMarket->isChecked() ? 1 : 0;
    l_pStore->BM_MarkDown = udBMMarkDown->value();
    {
        TdlgInventory l_dialog(this, m_bInstance, TdlgInventory::kStore, 'm', nullptr, l_pStore, nullptr);
        l_dialog.OwnerResRef = ResRef;
        qdv::forms::CPrompter::Current().RunDialog(&l_dialog);
    }
    // The four values were lent to the inventory dialog. They are put back once it has been
    // destroyed at the end of the block, so that these prices still enter a store through
    // StoreControls alone.
    l_pStore->MarkUp = l_aSaved[0];
    l_pStore->MarkDown = l_aSaved[1];
    l_pStore->BlackMarket = l_aSaved[2];
    l_pStore->BM_MarkDown = l_aSaved[3];
}

// Sends the store as it now stands in the controls, saved or not, to the instances in the area. It
// goes through a temporary instance without a scene, because the updater takes an instance as its
// source.
void TdlgStoreEdit::bUpdateInstancesInAreaClick()
{
    TQDStoreTemplate l_blueprint;
    ApplyToStore(l_blueprint);
    TQDStoreInstance l_instance(static_cast<Scene*>(nullptr));
    l_instance.TQDStore::CopyFrom(l_blueprint);
    l_instance.TemplateResRef = ResRef;
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(&l_instance);
    l_updater.UpdateArea(m_pAreaFile);
    // Set after each run, without regard to how many instances were changed.
    m_bInstancesUpdated = true;
}

// Adds the tree's current item, from either the button or a double click. The entry is matched by
// base item number, so a repeated double click adds nothing.
void TdlgStoreEdit::bRestrictedItemsAddClick()
{
    QTreeWidgetItem* l_pNode = BaseItemChooser->tvDisplay->currentItem();
    if (l_pNode == nullptr) {
        return;
    }
    const int32_t l_nBaseItem = l_pNode->data(0, Qt::UserRole).toInt();
    for (int i = 0; i < lbRestrictedItems->count(); ++i) {
        if (lbRestrictedItems->item(i)->data(Qt::UserRole).toInt() == l_nBaseItem) {
            return;
        }
    }
    auto* l_pItem = new QListWidgetItem(l_pNode->text(0));
    l_pItem->setData(Qt::UserRole, l_nBaseItem);
    lbRestrictedItems->addItem(l_pItem);
    UpdateRestrictionButtons();
}

void TdlgStoreEdit::bRestrictedItemsRemoveClick()
{
    // Deleting a QListWidgetItem takes it out of its list. With no current item the pointer is
    // null and delete does nothing, which is why no test is needed.
    delete lbRestrictedItems->currentItem();
    UpdateRestrictionButtons();
}

void TdlgStoreEdit::bRestrictedItemsRemoveAllClick()
{
    lbRestrictedItems->clear();
    UpdateRestrictionButtons();
}

// Has to be called after each change to the list or the tree selection, since the enabled states
// are worked out from the current items at that moment.
void TdlgStoreEdit::UpdateRestrictionButtons()
{
    bRestrictedItemsRemove->setEnabled(lbRestrictedItems->currentItem() != nullptr);
    bRestrictedItemsAdd->setEnabled(BaseItemChooser != nullptr && BaseItemChooser->tvDisplay->currentItem() != nullptr);
}

// Handles a click on one of the three price boxes. Clearing a box writes -1, so the former amount
// is not kept: a maximum buy price of 250 becomes -1, and ticking the box again gives the proposal
// of 10000.
void TdlgStoreEdit::PriceBoxClick(QCheckBox* a_pBox, QLabel* a_pLabel, QLineEdit* a_pEdit, int32_t a_nProposal,
                                  int32_t* r_pLowerBound)
{
    const bool l_bOn = a_pBox->isChecked();
    int32_t l_nValue = -1;
    if (l_bOn) {
        // An amount that is readable and not -1 is left as it is; the proposal only fills in for
        // empty, unreadable or switched-off text.
        if (!ReadNumber(a_pEdit, l_nValue) || l_nValue == -1) {
            a_pEdit->setText(QString::number(a_nProposal));
        }
    } else {
        a_pEdit->setText(QStringLiteral("-1"));
    }
    a_pLabel->setEnabled(l_bOn);
    a_pEdit->setEnabled(l_bOn);
    if (r_pLowerBound != nullptr) {
        *r_pLowerBound = l_bOn ? 0 : -1;
    }
}

void TdlgStoreEdit::xbWillIdentifyClick()
{
    // Passes no bound to update, because the clamp of this edit always uses 0.
    PriceBoxClick(xbWillIdentify, lIdentifyPrice, eIdentifyPrice, 100, nullptr);
}

void TdlgStoreEdit::xbHasMaxBuyPriceClick()
{
    PriceBoxClick(xbHasMaxBuyPrice, lMaxBuyPrice, eMaxBuyPrice, 10000, &m_nMaxBuyLowerBound);
}

void TdlgStoreEdit::xbHasLimitedGoldClick()
{
    PriceBoxClick(xbHasLimitedGold, lStoreGold, eStoreGold, 10000, &m_nGoldLowerBound);
}

// Called from ShowStore as well as on clicks, since setChecked emits no clicked signal. The value
// stays in the disabled spin box and is still saved by StoreControls.
void TdlgStoreEdit::cbBlackMarketClick()
{
    const bool l_bOn = cbBlackMarket->isChecked();
    lBMMarkDown->setEnabled(l_bOn);
    udBMMarkDown->setEnabled(l_bOn);
    udBMMarkDown->setReadOnly(!l_bOn);
}

void TdlgStoreEdit::bUniqueTagClick()
{
    eTag->setText(TavToQString(MakeUniqueItemTag()));
}

void TdlgStoreEdit::bVariablesClick()
{
    // The table belongs to the dialog rather than to a store; StoreControls copies it into the
    // store on OK, if that store has a variable table.
    TdlgVarTable l_dialog(this, m_pVariables.get());
    l_dialog.ShowModal();
}

void TdlgStoreEdit::bPaletteCategoryClick()
{
    // The chooser lives as long as this dialog and is used again, so the selection from the last
    // time is cleared first.
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser.get()) == QDialog::Accepted) {
        SetPaletteId(m_pPaletteChooser->SelectedCategory);
    }
    m_pPaletteChooser->hide();
}

void TdlgStoreEdit::eResRefChange()
{
    ValidateResRefEdit(eResRef);
    const int l_nLength = eResRef->text().size();
    // OK is switched off for an empty name. This runs on typing only, and the length is taken
    // after ValidateResRefEdit has had its chance to change the text.
    bOk->setEnabled(l_nLength >= 1 && l_nLength <= 16);
}

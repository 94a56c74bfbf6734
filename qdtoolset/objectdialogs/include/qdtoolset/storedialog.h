// TdlgStoreEdit: the store's property sheet: name, tag, prices, stolen goods, identification,
// buying limits, the base items it refuses or exclusively buys, its two scripts, its stock (the
// inventory editor's store pages), variables and comment.
//
//   mode                            constructor (instance, new)   OK
//   blueprint                       false, false                  category required; saved under its resref
//   copy to a new blueprint         false, true                   the resref is editable; saved under it
//   instance                        true                          written into the caller's instance
//   new blueprint from an instance  true, SetMakeBlueprint(true)  saved as a new blueprint of the instance
//
// Blueprints are saved as ".UTM" (type 2051), also when the edited one was an older ".btm".
// The mark-up rules keep stolen-goods mark-down <= mark-down <= mark-up as the up-downs change;
// -1 in the identify price, maximum buy price and gold amount means "none", and switching their
// box on proposes 100, 10000 and 10000.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TdlgChooser;
class TdlgPaletteChooser;
class TGITFile;
class TQDScriptVariableTable;
class TQDStore;
class TQDStoreInstance;
class TQDStoreTemplate;
class TQDTLocEdit;

class TdlgStoreEdit : public QDialog {
public:
    static constexpr int32_t kResType = 2051;
    static constexpr int32_t kOldResType = 2050;
    static constexpr int kStorePalette = 18;

    TdlgStoreEdit(QWidget* a_pOwner, bool a_bInstance, bool a_bNew, TQDStoreInstance* a_pInstance);
    ~TdlgStoreEdit() override;
    TdlgStoreEdit(const TdlgStoreEdit&) = delete;
    TdlgStoreEdit& operator=(const TdlgStoreEdit&) = delete;

    // Set-up, in the order callers use them.
    bool SetResRef(const CResRef& a_cResRef, int a_nMode);
    void SetAreaFile(TGITFile* a_pFile) { m_pAreaFile = a_pFile; }
    void SetMakeBlueprint(bool a_bOn);
    void SetPaletteId(uint8_t a_nId);
    bool InstancesUpdated() const { return m_bInstancesUpdated; }
    // The localized name as typed (for the palette node after OK).
    CTavLocString LocalizedName() const;
    // Shows the sheet modally (FormShow first).
    int ShowModal();
    void FormShow();

    void ShowStore(const TQDStore& a_store);
    void StoreControls(TQDStore& r_store) const;
    void ApplyToStore(TQDStoreTemplate& r_template) const;
    bool SaveBlueprint();

    // Handlers.
    void bOkClick();
    void bInventoryClick();
    void bUpdateInstancesInAreaClick();
    void bRestrictedItemsAddClick();
    void bRestrictedItemsRemoveClick();
    void bRestrictedItemsRemoveAllClick();
    void xbWillIdentifyClick();
    void xbHasMaxBuyPriceClick();
    void xbHasLimitedGoldClick();
    void cbBlackMarketClick();
    void bUniqueTagClick();
    void bVariablesClick();
    void bPaletteCategoryClick();
    void eResRefChange();
    void UpdateRestrictionButtons();
    // The up-down rules; false refuses the change.
    bool udMarkUpChangingEx(int32_t a_nNew);
    bool udMarkDownChangingEx(int32_t a_nNew);
    bool udBMMarkDownChangingEx(int32_t a_nNew);

    // After OK.
    CResRef ResRef;
    int32_t ResType = kResType;
    uint8_t PaletteId = 255;
    CTavString ProposedResRef;

    QTabWidget* pcPages = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsRestrictions = nullptr;
    QWidget* tsComments = nullptr;
    QLineEdit* eName = nullptr;
    QPushButton* bName = nullptr;
    QLineEdit* eTag = nullptr;
    QPushButton* bUniqueTag = nullptr;
    QLabel* lPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QPushButton* bInventory = nullptr;
    QSpinBox* udMarkUp = nullptr;
    QSpinBox* udMarkDown = nullptr;
    QCheckBox* cbBlackMarket = nullptr;
    QLabel* lBMMarkDown = nullptr;
    QSpinBox* udBMMarkDown = nullptr;
    QCheckBox* xbWillIdentify = nullptr;
    QLabel* lIdentifyPrice = nullptr;
    QLineEdit* eIdentifyPrice = nullptr;
    QCheckBox* xbHasMaxBuyPrice = nullptr;
    QLabel* lMaxBuyPrice = nullptr;
    QLineEdit* eMaxBuyPrice = nullptr;
    QCheckBox* xbHasLimitedGold = nullptr;
    QLabel* lStoreGold = nullptr;
    QLineEdit* eStoreGold = nullptr;
    QLineEdit* eResRef = nullptr;
    QComboBox* cbOnOpenStore = nullptr;
    QPushButton* bOnOpenStore = nullptr;
    QPushButton* bOnOpenStoreEdit = nullptr;
    QComboBox* cbOnStoreClosed = nullptr;
    QPushButton* bOnStoreClosed = nullptr;
    QPushButton* bEditOnStoreClosed = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    QPushButton* bVariables = nullptr;
    QRadioButton* rbWillNotBuy = nullptr;
    QRadioButton* rbWillOnlyBuy = nullptr;
    QWidget* pBaseItemChooser = nullptr;
    QListWidget* lbRestrictedItems = nullptr;
    QPushButton* bRestrictedItemsAdd = nullptr;
    QPushButton* bRestrictedItemsRemove = nullptr;
    QPushButton* bRestrictedItemsRemoveAll = nullptr;
    QPushButton* bRestrictedItemsAddAll = nullptr;
    QPlainTextEdit* mComments = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    TdlgChooser* BaseItemChooser = nullptr;

protected:
    // The price edits remember their value when entered; Enter leaves them.
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();
    void SetScriptLists();
    bool IsNewBlueprint() const { return m_bNew || m_bMakeBlueprint; }
    static void ShowPriceBox(QCheckBox* a_pBox, QLabel* a_pLabel, QLineEdit* a_pEdit, int32_t a_nValue);
    void PriceBoxClick(QCheckBox* a_pBox, QLabel* a_pLabel, QLineEdit* a_pEdit, int32_t a_nProposal,
                       int32_t* r_pLowerBound);
    void SpinChanged(QSpinBox* a_pSpin, int32_t& r_nLast, bool (TdlgStoreEdit::*a_rule)(int32_t), int32_t a_nNew);

    bool m_bInstance = false;
    bool m_bNew = false;
    bool m_bMakeBlueprint = false;
    TQDStoreInstance* m_pCallerInstance = nullptr;
    std::unique_ptr<TQDStoreInstance> m_pWorkingInstance;
    std::unique_ptr<TQDStoreTemplate> m_pTemplate;
    std::unique_ptr<TQDScriptVariableTable> m_pVariables;
    std::unique_ptr<TQDTLocEdit> m_pName;
    std::unique_ptr<TdlgPaletteChooser> m_pPaletteChooser;
    TGITFile* m_pAreaFile = nullptr;
    bool m_bInstancesUpdated = false;
    int32_t m_nMaxBuyLowerBound = -1;
    int32_t m_nGoldLowerBound = -1;
    bool m_bMarkUpGuard = false;
    bool m_bMarkDownGuard = false;
    bool m_bBMMarkDownGuard = false;
    int32_t m_nLastMarkUp = 1;
    int32_t m_nLastMarkDown = 0;
    int32_t m_nLastBMMarkDown = 0;
};

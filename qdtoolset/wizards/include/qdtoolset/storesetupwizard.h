// TdlgStoreSetupWizard: turns one selected object of an area into a merchant. Selected is either a
// placed store or the shopkeeper (a creature, door or placeable); the wizard places the missing
// half at the selected object, writes the open-store script and the three-line conversation
// (greeting, a reply that opens the store, one that declines), attaches the conversation and, for
// a hostile creature, offers a friendly faction.
//
//   step  sheet                a store selected   a shopkeeper selected
//   0     tsConversation       0                  0
//   1     tsChooseStore        -                  1
//   2     tsChooseShopkeeper   2                  -
//   3     tsFinish             3                  3
//
// A failing finish takes back the instances it made, reports and keeps the wizard open.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/wizarddialog.h"
#include "tavbase/tavstring.h"

class FactionSystem;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TfraBlueprintSelect;
class TGITFile;
class TQDBase;
class TQDCreatureInstance;
class TQDDoorInstance;
class TQDPlaceableInstance;
class TQDStoreInstance;

class TdlgStoreSetupWizard : public TdlgWizard {
public:
    static constexpr int32_t kReplaceFileRef = 10388;
    static constexpr int32_t kReplaceCaptionRef = 63840;
    static constexpr int32_t kErrorCaptionRef = 63838;
    static constexpr int32_t kHostileBelow = 10;
    static constexpr int32_t kSuggestedFaction = 3;

    TdlgStoreSetupWizard(QWidget* a_pOwner, TQDBase* a_pSelected, TGITFile* a_pInstances);
    ~TdlgStoreSetupWizard() override;

    static bool CanRun(TQDBase* a_pSelected);
    bool WasDone() const { return m_bDone; }
    void LocalizeForm() override;

    bool IsConversationComplete() const;
    bool ConfirmNames();
    bool SkipShopkeeperStep();
    bool BackOverStoreStep();
    bool BackOverShopkeeperStep();
    bool IsStoreChosen() const;
    bool IsShopkeeperChosen() const;
    bool CheckFaction();
    bool CreateMerchant();
    // The open-store script for the store's tag.
    static CTavString BuildOpenStoreScript(const CTavString& a_sStoreTag, bool a_bAppraise);

    QWidget* tsConversation = nullptr;
    QWidget* tsChooseStore = nullptr;
    QWidget* tsChooseShopkeeper = nullptr;
    QWidget* tsFinish = nullptr;
    QPlainTextEdit* mGreeting = nullptr;
    QLineEdit* eReplyYes = nullptr;
    QLineEdit* eReplyNo = nullptr;
    QCheckBox* xbUseAppraiseCheck = nullptr;
    QLineEdit* eConversationResRef = nullptr;
    QLineEdit* eOpenStoreScriptResRef = nullptr;
    QWidget* pPalettesStore = nullptr;
    QWidget* pPalettesShopkeeper = nullptr;
    QWidget* pFaction = nullptr;
    QLineEdit* eOldFaction = nullptr;
    QCheckBox* xbUseSuggestedFaction = nullptr;
    QComboBox* cbFaction = nullptr;
    TfraBlueprintSelect* fraBlueprintSelectStore = nullptr;
    TfraBlueprintSelect* fraBlueprintSelectShopkeeper = nullptr;

    // What the finish made or found.
    TQDStoreInstance* Store = nullptr;
    TQDBase* Shopkeeper = nullptr;
    TQDCreatureInstance* ShopkeeperCreature = nullptr;
    TQDDoorInstance* ShopkeeperDoor = nullptr;
    TQDPlaceableInstance* ShopkeeperPlaceable = nullptr;
    uint16_t ShopkeeperType = 2027;

protected:
    void DefineSteps() override;

private:
    void FrameChanged(bool a_bActivated);
    bool Fail(const QString& a_sReason);
    void TakeBackCreated();

    bool m_bDone = false;
    TGITFile* m_pInstances;
    std::unique_ptr<FactionSystem> m_pFactions;
    TQDStoreInstance* m_pCreatedStore = nullptr;
    TQDCreatureInstance* m_pCreatedCreature = nullptr;
};

// The area view's way in: the wizard over its one selected object, shown modally when it can run.
// True when the wizard finished (the view then refreshes itself).
bool RunStoreSetupWizard(QWidget* a_pOwner, TQDBase* a_pSelected, TGITFile* a_pInstances);

// TfrmCreatureLevelupWizard: adds class levels to an existing creature, a blueprint or a placed
// instance. Its one page is the creature wizard's class page: the creature's classes stand in
// their slots at their levels as minimum and cannot be removed; new classes may be added to empty
// slots. OK levels a copy of the creature by the added levels only and copies the result back
// only when every slot succeeded, so that a failing slot leaves the creature exactly as it was.
#pragma once

#include <QDialog>

#include <memory>

#include "qdtoolset/creaturewizard.h"

class QPushButton;
class TQDCreatureInstance;
class TQDCreatureTemplate;

class TfrmCreatureLevelupWizard : public QDialog {
public:
    static const int32_t kCaptionTable[15][3];

    // The instance when one is given, else the blueprint.
    TfrmCreatureLevelupWizard(QWidget* a_pOwner, TQDCreatureTemplate* a_pBlueprint, TQDCreatureInstance* a_pInstance);
    ~TfrmCreatureLevelupWizard() override;

    void FillClassNames();
    void LoadClasses();
    // True when every added level was applied (the creature then changed); false leaves it as it was.
    bool ApplyLevels();
    void bOKClick();

    QWidget* pClassLevel = nullptr;
    std::unique_ptr<TClassSlotPage> ClassPage;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    TQDRowNames ClassNames;

private:
    TQDCreatureTemplate* m_pBlueprint;
    TQDCreatureInstance* m_pInstance;
    TQDCreature* m_pCreature;
};

// The area view's and the creature sheet's way in: the wizard over the placed creature (or the
// blueprint), shown modally. True after OK, when the creature changed.
bool RunLevelUpWizard(QWidget* a_pOwner, TQDCreatureTemplate* a_pBlueprint, TQDCreatureInstance* a_pInstance);

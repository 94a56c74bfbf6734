// TdlgSituatedMultiEditor: several placed doors or placeables edited at once. Six of the situated
// frames (basic, advanced, events, description, lock, comments) in their several-objects mode:
// each shows what all objects share and leaves differing values blank or grey, and OK writes, in
// that order, only what the author changed into every object. No trap page, no appearance (its
// combo stays empty, the hardness hidden); the events page shows the door rows until a placeable
// is added, then the placeable rows and the placeable caption.
#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;
class QWidget;
class TfraSituatedAdvanced;
class TfraSituatedBasic;
class TfraSituatedComments;
class TfraSituatedDesc;
class TfraSituatedLock;
class TfraSituatedScripts;
class TQDSituated;

class TdlgSituatedMultiEditor : public QDialog {
public:
    explicit TdlgSituatedMultiEditor(QWidget* a_pOwner);
    ~TdlgSituatedMultiEditor() override;

    void Localize();
    // The door or placeable data of one placed object (the caller's; never owned).
    void AddObject(TQDSituated* a_pObject);
    // Shows the editor modally; 1 for OK.
    int ShowModal();

    // Handlers.
    void bOKClick();
    void bCancelClick();

    QTabWidget* pcMain = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsScripts = nullptr;
    QWidget* tsDescription = nullptr;
    QWidget* tsLock = nullptr;
    QWidget* tsComments = nullptr;
    TfraSituatedBasic* fraSituatedBasic1 = nullptr;
    TfraSituatedAdvanced* fraSituatedAdvanced1 = nullptr;
    TfraSituatedScripts* fraSituatedScripts1 = nullptr;
    TfraSituatedDesc* fraSituatedDesc1 = nullptr;
    TfraSituatedLock* fraSituatedLock1 = nullptr;
    TfraSituatedComments* fraSituatedComments1 = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void BuildControls();
};

// TdlgItemGeneratorEdit: the modal "Item Generator Editor" of an item generator blueprint (a
// treasure value, the scale-by-level flag and a list of item blueprints random loot is drawn
// from). The main window opens it on a utg or btg blueprint, or, for "Edit Copy", on a copy to be
// saved under a new resref; OK writes the blueprint as a utg (type 2055) into the module's work
// folder. Items come into the list by dragging them from tvItems (duplicates allowed) and leave it
// over the trash.
//
// A copy's resref is typed by the user and only a valid resource name becomes a file name under
// the work folder; a write that did not reach the disk is reported and keeps the dialog open.
//
// TdlgGeneratorChooser: the "Random Item Generator Chooser" over a container's random-item list:
// the assigned generator resrefs under "Template Name", assign from a generator palette, remove one
// or all; OK writes the list into the container (when it has one).
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmFrame;
class TQDContainer;
class TQDItemGenerator;
class TQDItemGeneratorTemplate;
class TQDTLocEdit;

class TdlgItemGeneratorEdit : public QDialog {
public:
    static constexpr uint16_t kResType = 2055;
    static constexpr uint16_t kOldResType = 2054;

    TdlgItemGeneratorEdit(QWidget* a_pOwner, bool a_bCopy);
    ~TdlgItemGeneratorEdit() override;

    // a_bLoad: the resref to edit (from the main window); otherwise the check Save makes of a
    // new resref. False when a copy finds no free resref, or the check refuses.
    bool SetResRef(const CResRef& a_cResRef, bool a_bLoad);
    void FormShow();
    void ShowGenerator(const TQDItemGenerator& a_generator);
    void StoreControls(TQDItemGenerator& r_generator) const;
    bool Save();
    int ShowModal();

    // The item list.
    bool dgContentsDragOver(QObject* a_pSource) const;
    void dgContentsDragDrop(QObject* a_pSource);
    void imTrashDragDrop(QObject* a_pSource);
    void miEditClick();
    void mbNewClick();
    void bOkClick();

    const CResRef& GeneratorResRef() const { return m_cResRef; }
    const std::vector<CResRef>& Items() const { return m_items; }
    // The type of the blueprint the dialog was opened on (2055, 2054, or -1 when neither exists).
    int32_t SourceResType = -1;
    // The main window (for Edit and New: the module folder and the area view's camera).
    TfrmFrame* MainFrame = nullptr;

    QTabWidget* pcProperties = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsComments = nullptr;
    QLineEdit* eName = nullptr;
    QPushButton* bName = nullptr;
    QLineEdit* eTag = nullptr;
    QTableWidget* dgContents = nullptr;
    QLineEdit* eResRef = nullptr;
    QCheckBox* cbScaleByLevel = nullptr;
    QComboBox* cbTreasureValue = nullptr;
    QPlainTextEdit* mComments = nullptr;
    QTreeWidget* tvItems = nullptr;
    QPushButton* mbNew = nullptr;
    QMenu* pmPalette = nullptr;
    QAction* miEdit = nullptr;
    QLabel* imTrash = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();
    void FillTreasureValues();
    void ShowItems();
    bool IsCopy() const { return m_bCopy; }

    bool m_bCopy = false;
    CResRef m_cResRef;
    CTavString m_sResRefText;
    std::vector<CResRef> m_items;
    std::unique_ptr<TQDItemGeneratorTemplate> m_pLoaded;
    std::unique_ptr<TQDItemGeneratorTemplate> m_pSaved;
    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    // The value the generator had, kept when no treasure row is chosen.
    uint8_t m_nStoredValue = 2;
};

class TdlgGeneratorChooser : public QDialog {
public:
    explicit TdlgGeneratorChooser(QWidget* a_pOwner);
    TdlgGeneratorChooser(QWidget* a_pOwner, TQDContainer* a_pContainer);
    ~TdlgGeneratorChooser() override;

    void LoadAssigned();
    void ShowAssigned();
    void SetUpGrid();
    void ClearAssigned();

    void bAssignClick();
    void bRemoveClick();
    void bRemoveAllClick();
    void bOkClick();

    const std::vector<CResRef>& Assigned() const { return m_assigned; }

    QTreeWidget* tvGeneratorPalette = nullptr;
    QTableWidget* sgAssigned = nullptr;
    QPushButton* bAssign = nullptr;
    QPushButton* bRemove = nullptr;
    QPushButton* bRemoveAll = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void BuildControls();

    TQDContainer* m_pContainer = nullptr;
    std::vector<CResRef> m_assigned;
};

// TfrmIFOProp: the modal "Module Properties" dialog over the open module's info. Six pages: the
// name, tag and (shown only) start location; the module's event scripts; the calendar, the
// experience scale, the start movie and the variables; the description; the hak paks and custom
// talk table; the scripts the server caches. It copies the module info into its controls when it
// is filled and writes them back when OK succeeds; a changed hak list is confirmed first and then
// swapped in the resource manager, after which the dialog can no longer be cancelled.
//
// Only the fields the pages show are written: the entry position and facing, creator id,
// version, module id, minimum game version, expansions, areas, cut scenes, expansion records and
// global variables stay as the module info holds them.
#pragma once

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "qdtoolset/frmproperties.h"
#include "qdtoolset/qdtftifo.h"
#include "tavbase/tavstring.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TQDTLocEdit;
class TModule;

namespace qdv::forms {
struct LocalizeRow;
}

class TfrmIFOProp : public TfrmProperties {
public:
    // Module events in the module info's order; the third (ModuleStart) has no row on the page.
    static const char* const kEventNames[TIFO::kEventCount];
    static const qdv::forms::LocalizeRow kCaptions[];
    static const int kCaptionRows;

    explicit TfrmIFOProp(QWidget* a_pOwner);
    ~TfrmIFOProp() override;

    // The module info to edit (not owned) and the module that keeps its description strings (may
    // be null).
    void SetModuleInfo(TIFO* a_pInfo, TModule* a_pModule = nullptr);
    void ShowModuleInfo();
    void ApplyChanges() override;

    // OK by mouse (as Space without modifiers) and by key.
    void m_bOKClick();
    void m_bOKKeyDown(int a_nKey, Qt::KeyboardModifiers a_modifiers);
    bool FormCloseQuery() const { return CanClose(); }

    // Continue (true) or stay; r_bChanged whether the list differs from the module's.
    bool ConfirmHakListChange(bool& r_bChanged);
    bool ReplaceHakPaks(const std::vector<CTavString>& a_new, const std::vector<CTavString>& a_old, bool a_bSkipBuild);
    void UpdateHakButtons();
    void UpdateCachedScriptButtons();
    int64_t UpdateCachedScriptSize();
    void FillHakChoices();
    void FillMovieChoices();
    void FillTalkTableChoices();
    void SetUpDownRanges();
    void SetScriptLists(const QStringList& a_names);

    void bHakAddClick();
    void bHakRemoveClick();
    void bHakMoveUpClick();
    void bHakMoveDownClick();
    void bHakConflictsClick();
    void bCachedScriptsAddClick();
    void bCachedScriptsRemoveClick();
    void bBrowseScriptClick(int a_nEvent);
    void bEditScriptClick(int a_nEvent);
    void bBrowseMovieStartClick();
    void bVariablesEditClick();
    void tbXPScaleChange();
    void eXPScaleExit();
    // The enter and exit handlers of the seven calendar edits.
    void OnEditUpDownEnter(QLineEdit* a_pEdit);
    void NumericEditExit(QLineEdit* a_pEdit);

    // The hak names of the list, in order.
    std::vector<CTavString> ListedHaks() const;
    TQDScriptVariableTable& WorkingVariables() { return m_variables; }

    QTabWidget* pcPages = nullptr;
    // Basic.
    QLineEdit* eName = nullptr;
    QPushButton* bName = nullptr;
    QLineEdit* eTag = nullptr;
    QComboBox* cbStartArea = nullptr;
    QLineEdit* eStartPosX = nullptr;
    QLineEdit* eStartPosY = nullptr;
    QLineEdit* eStartPosZ = nullptr;
    QSpinBox* udStartPosX = nullptr;
    QSpinBox* udStartPosY = nullptr;
    QSpinBox* udStartPosZ = nullptr;
    // Events.
    QComboBox* cbOnEvent[TIFO::kEventCount] = {};
    QPushButton* bBrowseOnEvent[TIFO::kEventCount] = {};
    QPushButton* bEditOnEvent[TIFO::kEventCount] = {};
    // Advanced.
    QLineEdit* eMinPerHour = nullptr;
    QLineEdit* eDawnHour = nullptr;
    QLineEdit* eDuskHour = nullptr;
    QLineEdit* eStartMonth = nullptr;
    QLineEdit* eStartDay = nullptr;
    QLineEdit* eStartHour = nullptr;
    QLineEdit* eStartYear = nullptr;
    QSpinBox* udMinutesPerHour = nullptr;
    QSpinBox* udDawnHour = nullptr;
    QSpinBox* udDuskHour = nullptr;
    QSpinBox* udStartMonth = nullptr;
    QSpinBox* udStartDay = nullptr;
    QSpinBox* udStartHour = nullptr;
    QSpinBox* udStartYear = nullptr;
    QSlider* tbXPScale = nullptr;
    QLineEdit* eXPScale = nullptr;
    QComboBox* cbMovieStart = nullptr;
    QPushButton* bBrowseMovieStart = nullptr;
    QPushButton* bVariablesEdit = nullptr;
    // Description.
    QPlainTextEdit* mDescription = nullptr;
    QPushButton* bDescription = nullptr;
    // Custom content.
    QListWidget* lbHakFiles = nullptr;
    QComboBox* cbHakFile = nullptr;
    QPushButton* bHakAdd = nullptr;
    QPushButton* bHakRemove = nullptr;
    QPushButton* bHakMoveUp = nullptr;
    QPushButton* bHakMoveDown = nullptr;
    QPushButton* bHakConflicts = nullptr;
    QComboBox* cbCustomTlkFile = nullptr;
    // Cached scripts.
    QListWidget* lbCachedScripts = nullptr;
    QComboBox* cbCachedScripts = nullptr;
    QPushButton* bCachedScriptsAdd = nullptr;
    QPushButton* bCachedScriptsRemove = nullptr;
    QLineEdit* eCachedSizeKilobytes = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;
    void showEvent(QShowEvent* a_pEvent) override;

private:
    struct NumericField {
        QLineEdit* m_pEdit;
        QSpinBox* m_pUpDown;
        int m_nMinimum;
        int m_nMaximum;
        int m_nStart;
    };
    void CreatePages();
    void HookNumericEdit(QLineEdit* a_pEdit);
    void RefillScriptLists();
    const NumericField* FieldOf(const QLineEdit* a_pEdit) const;

    TIFO* m_pInfo = nullptr;
    TModule* m_pModule = nullptr;
    std::unique_ptr<TQDTLocEdit> m_pNameEdit;
    std::unique_ptr<TQDTLocEdit> m_pDescriptionEdit;
    TQDScriptVariableTable m_variables;
    std::vector<NumericField> m_fields;
    bool m_bDone = false;
};

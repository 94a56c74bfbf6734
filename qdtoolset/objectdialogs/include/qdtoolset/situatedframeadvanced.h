// TfraSituatedAdvanced: the "Advanced" page of the door and placeable sheets: template resref
// (read only), faction, conversation, portrait (the picker in its objects mode), no-interrupt,
// open state and the local variables. For one object (LoadFromObject / SaveToObject) or several
// (AddObject, LoadFromObjects / SaveToObjects), where a field whose objects differ is blank or grey,
// OK writes only the fields the author changed, and the variables are edited only for one object.
//
// Open states: a door has three (63790 closed 0, 67263 open one way 1, 67264 the other way 2); a
// placeable one per known animation of its model and its super models ("default" 0, "open" 1,
// "close" 2, "dead" 3, "on" 4, "off" 5), listed by their texts.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQDScriptVariableTable;
class TQDSituated;

class TfraSituatedAdvanced : public QWidget {
public:
    explicit TfraSituatedAdvanced(QWidget* a_pOwner);
    ~TfraSituatedAdvanced() override;

    void Localize();
    void Initialize();
    void SetDefaults();
    void LoadFromObject(const TQDSituated* a_pObject);
    void SaveToObject(TQDSituated* a_pObject) const;
    void AddObject(TQDSituated* a_pObject);
    void LoadFromObjects();
    void SaveToObjects() const;
    bool IsChanged() const;

    // The module's factions but the first, each item carrying its id.
    void FillFactions();
    // The object's open states (a door's three, or its placeable model's).
    void FillOpenStates(TQDSituated* a_pObject);
    // The entries of the named model's animations, its super models' after its own; each model is
    // looked at once, so a chain that returns to itself ends.
    void FillOpenStatesFromModel(const CTavString& a_sModel);
    // After an appearance change: the model of the placeables row; the state selected before, else
    // state 0, else 4, else the first entry.
    void FillPlaceableOpenStates(int32_t a_nAppearance);
    // Shows the object's own open state again after a refill; none selected when the list lacks
    // it, so that saving keeps the state the object had.
    void ShowOpenState(uint8_t a_nState);
    // The portrait row whose "po_" name equals the name ignoring case (0 when none).
    void SetPortraitByResRef(const CTavString& a_sResRef);
    void ShowPortraitImage();
    uint16_t GetPortraitId() const { return m_nPortraitId; }
    const TQDScriptVariableTable& Variables() const { return *m_pVarTable; }

    // Handlers.
    void imgPortraitClick();
    void bBrowseConversationClick();
    void bVariablesClick();

    QLabel* lTemplate = nullptr;
    QLineEdit* eTemplate = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    QLabel* lFaction = nullptr;
    QComboBox* cbFaction = nullptr;
    QLabel* lConversation = nullptr;
    QComboBox* cbConversation = nullptr;
    QPushButton* bBrowseConversation = nullptr;
    QPushButton* bEditConversation = nullptr;
    QLabel* lPortrait = nullptr;
    QLineEdit* ePortrait = nullptr;
    QPushButton* bPortrait = nullptr;
    QLabel* imgPortrait = nullptr;
    QCheckBox* xbInterrupt = nullptr;
    QLabel* lOpenState = nullptr;
    QComboBox* cbOpenState = nullptr;
    QLabel* lVariables = nullptr;
    QPushButton* bVariables = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void ClearControls();
    void ClearMarks();
    void SelectFaction(int32_t a_nFaction);
    void ShowPortrait(uint16_t a_nId);
    void AddOpenStates(const std::vector<std::pair<int32_t, int32_t>>& a_entries);

    std::vector<TQDSituated*> m_objects;
    uint16_t m_nPortraitId = 0;
    std::unique_ptr<TQDScriptVariableTable> m_pVarTable;
    bool m_bFactionChanged = false;
    bool m_bConversationChanged = false;
    bool m_bInterruptChanged = false;
    bool m_bOpenStateChanged = false;
    bool m_bTemplateModified = false;
    bool m_bPortraitModified = false;
    bool m_bShowing = false;
};

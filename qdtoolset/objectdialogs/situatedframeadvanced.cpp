/*
 * Runs a Qt panel that edits the template, faction, conversation, portrait, interrupt flag, open
 * state and variables of situated objects. LoadFromObject and SaveToObject move one object's full
 * set of values, while AddObject, LoadFromObjects and SaveToObjects edit a group and write back
 * the fields whose change mark is set. The signal handlers set these marks unless m_bShowing is
 * raised, which the code does while it fills controls itself. The open state list has to be filled
 * before a state is selected, because selection looks up the state number stored with an item.
 * Variables are edited in a table owned by the panel and reach an object only on saving.
 */
#include "qdtoolset/situatedframeadvanced.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <set>

#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "platform/localize.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/situatedframescripts.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/restga.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace situatedframeadvanced_cpp {

constexpr uint16_t kConversationResType = 2029;
constexpr int kResRefLength = 16;
// Stored by SaveToObjects when the open state is marked as changed but the list has no selected
// item.
constexpr uint8_t kNoOpenState = 255;

// Rows by Tag.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},  {7128, 7129, 7129}, {7493, -1, -1}, {7497, -1, -1}, {7382, -1, -1}, {7304, -1, -1},
    {7183, -1, -1}, {147, -1, -1},      {7389, -1, -1}, {7499, -1, -1}, {7922, -1, -1}, {7304, 83315, 83314},
};

// (animation name, text, state number) of a placeable's open states.
struct TAnimationState {
    const char* pName;
    // Number of the text that AddOpenStates fetches with GetTlkString.
    int32_t nStrRef;
    // Stored as the combo item's data and written to the object's AnimationState.
    int32_t nState;
};
// State numbers do not follow the order of the rows: "close" is 2 and "open" is 1. Always go
// through the number, never through the position.
constexpr TAnimationState kPlaceableStates[] = {
    {"default", 63795, 0}, {"close", 63790, 2}, {"open", 63796, 1}, {"dead", 63797, 3}, {"on", 63798, 4}, {"off", 63799, 5},
};
// Pairs of text number and state number, in the order AddOpenStates expects. Doors use this fixed
// list, so their model is not examined.
constexpr std::pair<int32_t, int32_t> kDoorStates[] = {{63790, 0}, {67263, 1}, {67264, 2}};

// A mixed value wins over a_bChecked and shows the partial mark. The third state is enabled only
// in that case, so a box with one common value toggles between two states.
void ShowFlag(QCheckBox* a_pBox, bool a_bMixed, bool a_bChecked)
{
    a_pBox->setTristate(a_bMixed);
    a_pBox->setCheckState(a_bMixed ? Qt::PartiallyChecked : (a_bChecked ? Qt::Checked : Qt::Unchecked));
}

// Cuts typed text to 16 characters and lowers its case, so a resource name is stored in one form
// however the user entered it.
CTavString Lower16(const QString& a_sText)
{
    return QStringToTav(a_sText.left(kResRefLength).toLower());
}

}  // namespace situatedframeadvanced_cpp

TfraSituatedAdvanced::TfraSituatedAdvanced(QWidget* a_pOwner)
    : QWidget(a_pOwner), m_pVarTable(std::make_unique<TQDScriptVariableTable>())
{
    setObjectName(QStringLiteral("fraSituatedAdvanced"));
    setProperty("LocalizeFrame", true);
    auto* l_pGrid = new QGridLayout(this);
    // The tag is the row index in kCaptions, so tag and table must change together. Controls
    // tagged -1 are passed over by Localize; the two "..." buttons for conversation and portrait
    // share row 5.
    const auto l_tagged = [](auto* a_pControl, int a_nTag, const char* a_pName) {
        qdv::forms::SetTag(a_pControl, a_nTag);
        a_pControl->setObjectName(QString::fromLatin1(a_pName));
        return a_pControl;
    };
    lTemplate = l_tagged(new QLabel(QStringLiteral("Template ResRef"), this), 1, "lTemplate");
    eTemplate = l_tagged(new QLineEdit(this), -1, "eTemplate");
    eTemplate->setReadOnly(true);
    eTemplate->setMaxLength(situatedframeadvanced_cpp::kResRefLength);
    bUpdateInstancesInArea =
        l_tagged(new QPushButton(QStringLiteral("Update instances in current area"), this), 2, "bUpdateInstancesInArea");
    bUpdateInstancesInArea->hide();
    lFaction = l_tagged(new QLabel(QStringLiteral("Belongs to Faction"), this), 3, "lFaction");
    cbFaction = l_tagged(new QComboBox(this), -1, "cbFaction");
    lConversation = l_tagged(new QLabel(QStringLiteral("Conversation"), this), 4, "lConversation");
    cbConversation = l_tagged(new QComboBox(this), -1, "cbConversation");
    cbConversation->setEditable(true);
    cbConversation->lineEdit()->setMaxLength(situatedframeadvanced_cpp::kResRefLength);
    bBrowseConversation = l_tagged(new QPushButton(QStringLiteral("..."), this), 5, "bBrowseConversation");
    bEditConversation = l_tagged(new QPushButton(QStringLiteral("Edit"), this), 6, "bEditConversation");
    lPortrait = l_tagged(new QLabel(QStringLiteral("Portrait"), this), 7, "lPortrait");
    ePortrait = l_tagged(new QLineEdit(this), -1, "ePortrait");
    ePortrait->setReadOnly(true);
    ePortrait->setMaxLength(situatedframeadvanced_cpp::kResRefLength);
    bPortrait = l_tagged(new QPushButton(QStringLiteral("..."), this), 5, "bPortrait");
    imgPortrait = l_tagged(new QLabel(this), -1, "imgPortrait");
    imgPortrait->setFixedSize(64, 100);
    imgPortrait->setScaledContents(true);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release and opens the
    // portrait picker.
    imgPortrait->installEventFilter(this);
    xbInterrupt = l_tagged(new QCheckBox(QStringLiteral("No Interrupt"), this), 8, "xbInterrupt");
    lOpenState = l_tagged(new QLabel(QStringLiteral("Open State"), this), 9, "lOpenState");
    cbOpenState = l_tagged(new QComboBox(this), -1, "cbOpenState");
    lVariables = l_tagged(new QLabel(QStringLiteral("Variables"), this), 10, "lVariables");
    bVariables = l_tagged(new QPushButton(QStringLiteral("..."), this), 11, "bVariables");
    // The row number advances with the last widget placed in a row, so a widget added to a row has
    // to go before that increment.
    int l_nRow = 0;
    l_pGrid->addWidget(lTemplate, l_nRow, 0);
    l_pGrid->addWidget(eTemplate, l_nRow++, 1, 1, 2);
    l_pGrid->addWidget(lFaction, l_nRow, 0);
    l_pGrid->addWidget(cbFaction, l_nRow++, 1, 1, 2);
    l_pGrid->addWidget(lConversation, l_nRow, 0);
    l_pGrid->addWidget(cbConversation, l_nRow, 1);
    l_pGrid->addWidget(bBrowseConversation, l_nRow, 2);
    l_pGrid->addWidget(bEditConversation, l_nRow++, 3);
    l_pGrid->addWidget(lPortrait, l_nRow, 0);
    l_pGrid->addWidget(ePortrait, l_nRow, 1);
    l_pGrid->addWidget(bPortrait, l_nRow, 2);
    l_pGrid->addWidget(imgPortrait, l_nRow++, 3);
    l_pGrid->addWidget(xbInterrupt, l_nRow++, 0, 1, 3);
    l_pGrid->addWidget(lOpenState, l_nRow, 0);
    l_pGrid->addWidget(cbOpenState, l_nRow++, 1, 1, 2);
    l_pGrid->addWidget(lVariables, l_nRow, 0);
    l_pGrid->addWidget(bVariables, l_nRow++, 1);
    l_pGrid->addWidget(bUpdateInstancesInArea, l_nRow, 0, 1, 3);
    // Has to run after the controls exist, since it finds them by walking the panel's children.
    Localize();
    QStringList l_conversations;
    ListModuleResourcesInto(situatedframeadvanced_cpp::kConversationResType, l_conversations);
    cbConversation->addItems(l_conversations);
    // Adding items to an empty combo box selects the first one; this undoes it so no conversation
    // appears chosen. The signals are not connected yet, so no mark is set.
    cbConversation->setCurrentIndex(-1);

    connect(eTemplate, &QLineEdit::textChanged, this, [this] {
        if (!m_bShowing) {
            m_bTemplateModified = true;
            ValidateResRefEdit(eTemplate);
        }
    });
    connect(ePortrait, &QLineEdit::textChanged, this, [this] {
        if (!m_bShowing) {
            m_bPortraitModified = true;
        }
    });
    connect(cbFaction, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing) {
            m_bFactionChanged = true;
        }
    });
    connect(cbConversation, &QComboBox::editTextChanged, this, [this] {
        if (!m_bShowing) {
            ValidateResRefCombo(cbConversation);
            m_bConversationChanged = true;
        }
    });
    connect(cbOpenState, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing) {
            m_bOpenStateChanged = true;
        }
    });
    // The clicked signal comes from the user and not from setCheckState, so m_bShowing need not be
    // tested. From the partial state Qt moves on to checked; switching the third state off then
    // keeps the user from returning to "mixed".
    connect(xbInterrupt, &QCheckBox::clicked, this, [this] {
        if (xbInterrupt->checkState() != Qt::PartiallyChecked) {
            xbInterrupt->setTristate(false);
            m_bInterruptChanged = true;
        }
    });
    connect(bPortrait, &QPushButton::clicked, this, [this] { imgPortraitClick(); });
    connect(bBrowseConversation, &QPushButton::clicked, this, [this] { bBrowseConversationClick(); });
    connect(bVariables, &QPushButton::clicked, this, [this] { bVariablesClick(); });
    // Comes last because it relies on the controls and on m_pVarTable, and leaves the panel with
    // no change marks set.
    Initialize();
}

// Defined here, where TQDScriptVariableTable is a complete type, as destroying m_pVarTable
// requires.
TfraSituatedAdvanced::~TfraSituatedAdvanced() = default;

// Returning true consumes the release on the portrait image; other events go on to QWidget.
bool TfraSituatedAdvanced::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == imgPortrait && a_pEvent->type() == QEvent::MouseButtonRelease) {
        imgPortraitClick();
        return true;
    }
    return QWidget::eventFilter(a_pWatched, a_pEvent);
}

void TfraSituatedAdvanced::Localize()
{
    for (QWidget* l_pControl : findChildren<QWidget*>()) {
        if (qdv::forms::GetTag(l_pControl) > 0) {
            LocalizeControl(l_pControl, situatedframeadvanced_cpp::kCaptions,
                            static_cast<int>(std::size(situatedframeadvanced_cpp::kCaptions)));
        }
    }
}

void TfraSituatedAdvanced::ClearMarks()
{
    m_bFactionChanged = false;
    m_bConversationChanged = false;
    m_bInterruptChanged = false;
    m_bOpenStateChanged = false;
    m_bTemplateModified = false;
    m_bPortraitModified = false;
}

// Resets values and selections but keeps the items of the combo boxes, so the open state list
// survives for the loading code. It leaves m_bShowing false whatever it was before, so a caller
// that goes on filling controls must raise the flag after this call.
void TfraSituatedAdvanced::ClearControls()
{
    m_bShowing = true;
    eTemplate->clear();
    cbFaction->setCurrentIndex(-1);
    cbConversation->setCurrentIndex(-1);
    cbConversation->setEditText(QString());
    ePortrait->clear();
    imgPortrait->clear();
    m_nPortraitId = 0;
    xbInterrupt->setTristate(false);
    xbInterrupt->setCheckState(Qt::Unchecked);
    // The first item is only a neutral start; the loading methods select the real state afterwards
    // when there is one to show.
    cbOpenState->setCurrentIndex(cbOpenState->count() > 0 ? 0 : -1);
    m_pVarTable->Clear();
    m_bShowing = false;
    ClearMarks();
}

void TfraSituatedAdvanced::Initialize()
{
    ClearControls();
    FillFactions();
}

void TfraSituatedAdvanced::SetDefaults()
{
    ClearControls();
}

// Rebuilds the list with the faction id as item data, which SelectFaction searches and the save
// methods read back. Like ClearControls, it ends with m_bShowing false.
void TfraSituatedAdvanced::FillFactions()
{
    FactionSystem l_table;
    l_table.Load();
    std::vector<int32_t> l_ids;
    l_table.GetFactions(&l_ids);
    m_bShowing = true;
    cbFaction->clear();
    // Starts at 1, so the first id returned is not offered: ids 0, 1, 2 would give items for 1 and
    // 2. An empty or single-entry result leaves the list empty.
    for (size_t i = 1; i < l_ids.size(); ++i) {
        cbFaction->addItem(TavToQString(l_table.GetFactionName(l_ids[i])), l_ids[i]);
    }
    cbFaction->setCurrentIndex(-1);
    m_bShowing = false;
}

void TfraSituatedAdvanced::SelectFaction(int32_t a_nFaction)
{
    // A negative faction selects the first item; an id not listed selects nothing.
    cbFaction->setCurrentIndex(a_nFaction < 0 ? (cbFaction->count() > 0 ? 0 : -1) : cbFaction->findData(a_nFaction));
}

// Sets the id before the image is drawn, because ShowPortraitImage reads m_nPortraitId. Callers
// that are loading raise m_bShowing first, or the text change would count as an edit.
void TfraSituatedAdvanced::ShowPortrait(uint16_t a_nId)
{
    m_nPortraitId = a_nId;
    const CTavString l_sName = GetPortraitBaseResRef(a_nId, '\0');
    ePortrait->setText(TavToQString(l_sName));
    ShowPortraitImage();
}

// Null leaves the panel cleared. Otherwise the whole object is shown, and the marks are reset at
// the end so that only later edits count.
void TfraSituatedAdvanced::LoadFromObject(const TQDSituated* a_pObject)
{
    ClearControls();
    if (a_pObject == nullptr) {
        return;
    }
    // The cast serves the parameter type; FillOpenStates uses the object only to find its kind and
    // model. It must come before the findData call below, which would otherwise search the
    // previous object's list.
    FillOpenStates(const_cast<TQDSituated*>(a_pObject));
    // Raised only now because ClearControls has just lowered it.
    m_bShowing = true;
    eTemplate->setText(TavToQString(a_pObject->TemplateResRef.GetResRefStr()));
    SelectFaction(static_cast<int32_t>(a_pObject->Faction));
    cbConversation->setEditText(TavToQString(a_pObject->Conversation.GetResRefStr()));
    ShowPortrait(a_pObject->PortraitId);
    // The box is worded in the negative, so Interruptable 0 shows as checked and any other value
    // as unchecked. The save methods reverse this: checked writes 0.
    situatedframeadvanced_cpp::ShowFlag(xbInterrupt, false, a_pObject->Interruptable == 0);
    // A state missing from the list gives index -1 and selects nothing; SaveToObject then leaves
    // AnimationState as it was.
    cbOpenState->setCurrentIndex(cbOpenState->findData(int32_t{a_pObject->AnimationState}));
    if (a_pObject->m_pVarTable != nullptr) {
        m_pVarTable->CopyFrom(*a_pObject->m_pVarTable);
    }
    m_bShowing = false;
    ClearMarks();
}

// Writes regardless of the change marks, so the panel should have been loaded from this object or
// filled on purpose beforehand.
void TfraSituatedAdvanced::SaveToObject(TQDSituated* a_pObject) const
{
    if (a_pObject == nullptr) {
        return;
    }
    a_pObject->TemplateResRef = CResRef(QStringToTav(eTemplate->text()).CStr());
    a_pObject->PortraitId = m_nPortraitId;
    a_pObject->Conversation = CResRef(situatedframeadvanced_cpp::Lower16(cbConversation->currentText()).CStr());
    a_pObject->Interruptable = xbInterrupt->checkState() == Qt::Checked ? 0 : 1;
    // Nothing selected keeps the object's faction: it is never written as -1.
    if (cbFaction->currentIndex() >= 0) {
        a_pObject->Faction = static_cast<uint32_t>(cbFaction->currentData().toInt());
    }
    if (cbOpenState->currentIndex() >= 0) {
        a_pObject->AnimationState = static_cast<uint8_t>(cbOpenState->currentData().toInt());
    }
    // The object may have no table yet; one is created so the panel's variables can be copied into
    // it. Object and panel never share a table.
    if (a_pObject->m_pVarTable == nullptr) {
        a_pObject->m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    }
    a_pObject->m_pVarTable->CopyFrom(*m_pVarTable);
}

// Keeps the plain pointer without taking ownership, so the object must outlive its use here. The
// panel is reloaded after each addition, which drops unsaved edits; add the whole group before
// editing. Adding the same object twice counts as two and hides the variables.
void TfraSituatedAdvanced::AddObject(TQDSituated* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    m_objects.push_back(a_pObject);
    // The first object alone decides which open states are offered for the group.
    if (m_objects.size() == 1) {
        FillOpenStates(a_pObject);
    }
    LoadFromObjects();
}

void TfraSituatedAdvanced::LoadFromObjects()
{
    ClearControls();
    if (m_objects.empty()) {
        return;
    }
    const TQDSituated& l_first = *m_objects.front();
    bool l_bTemplate = false, l_bPortrait = false, l_bFaction = false, l_bConversation = false, l_bInterrupt = false,
         l_bOpenState = false;
    // Comparing with the first object is enough: if none differs from it, none differs from
    // another. With factions 1, 1 and 2 the last comparison sets l_bFaction, so no faction is
    // selected, and saving leaves the three values alone unless the user picks one.
    for (size_t l_n = 1; l_n < m_objects.size(); ++l_n) {
        const TQDSituated& l_other = *m_objects[l_n];
        l_bTemplate |= !(l_other.TemplateResRef == l_first.TemplateResRef);
        l_bPortrait |= l_other.PortraitId != l_first.PortraitId;
        l_bFaction |= l_other.Faction != l_first.Faction;
        l_bConversation |= !(l_other.Conversation == l_first.Conversation);
        l_bInterrupt |= l_other.Interruptable != l_first.Interruptable;
        l_bOpenState |= l_other.AnimationState != l_first.AnimationState;
    }
    m_bShowing = true;
    if (!l_bTemplate) {
        eTemplate->setText(TavToQString(l_first.TemplateResRef.GetResRefStr()));
    }
    if (!l_bPortrait) {
        ShowPortrait(l_first.PortraitId);
    }
    if (!l_bFaction) {
        SelectFaction(static_cast<int32_t>(l_first.Faction));
    }
    if (!l_bConversation) {
        cbConversation->setEditText(TavToQString(l_first.Conversation.GetResRefStr()));
    }
    situatedframeadvanced_cpp::ShowFlag(xbInterrupt, l_bInterrupt, l_first.Interruptable == 0);
    if (!l_bOpenState) {
        cbOpenState->setCurrentIndex(cbOpenState->findData(int32_t{l_first.AnimationState}));
    }
    // Variables belong to one object: with several, they are neither shown nor changed.
    const bool l_bOne = m_objects.size() == 1;
    lVariables->setVisible(l_bOne);
    bVariables->setVisible(l_bOne);
    m_pVarTable->Clear();
    if (l_bOne && l_first.m_pVarTable != nullptr) {
        m_pVarTable->CopyFrom(*l_first.m_pVarTable);
    }
    m_bShowing = false;
    ClearMarks();
}

// Writes only marked fields, so values that differ between the objects survive an edit to another
// field.
void TfraSituatedAdvanced::SaveToObjects() const
{
    // A single object goes on even without marks, because edits in the variable table set none and
    // would otherwise be lost.
    if (!IsChanged() && m_objects.size() != 1) {
        return;
    }
    for (TQDSituated* l_pObject : m_objects) {
        if (m_bTemplateModified) {
            l_pObject->TemplateResRef = CResRef(QStringToTav(eTemplate->text()).CStr());
        }
        if (m_bPortraitModified) {
            l_pObject->PortraitId = m_nPortraitId;
        }
        if (m_bFactionChanged && cbFaction->currentIndex() >= 0) {
            l_pObject->Faction = static_cast<uint32_t>(cbFaction->currentData().toInt());
        }
        if (m_bConversationChanged) {
            l_pObject->Conversation = CResRef(situatedframeadvanced_cpp::Lower16(cbConversation->currentText()).CStr());
        }
        // A partial box stands for differing values and has no single value to write.
        if (m_bInterruptChanged && xbInterrupt->checkState() != Qt::PartiallyChecked) {
            l_pObject->Interruptable = xbInterrupt->checkState() == Qt::Checked ? 0 : 1;
        }
        if (m_bOpenStateChanged) {
            l_pObject->AnimationState = cbOpenState->currentIndex() >= 0
                                            ? static_cast<uint8_t>(cbOpenState->currentData().toInt())
                                            : situatedframeadvanced_cpp::kNoOpenState;
        }
    }
    if (m_objects.size() == 1) {
        TQDSituated* l_pObject = m_objects.front();
        if (l_pObject->m_pVarTable == nullptr) {
            l_pObject->m_pVarTable = std::make_unique<TQDScriptVariableTable>();
        }
        l_pObject->m_pVarTable->CopyFrom(*m_pVarTable);
    }
}

bool TfraSituatedAdvanced::IsChanged() const
{
    return m_bFactionChanged || m_bConversationChanged || m_bInterruptChanged || m_bOpenStateChanged ||
           m_bTemplateModified || m_bPortraitModified;
}

// Appends without clearing, so callers empty the list first. Since the state number travels as
// item data, sorting by text does not disturb lookups; entries with equal texts keep their
// incoming order.
void TfraSituatedAdvanced::AddOpenStates(const std::vector<std::pair<int32_t, int32_t>>& a_entries)
{
    std::vector<std::pair<QString, int32_t>> l_items;
    for (const auto& [l_nStrRef, l_nState] : a_entries) {
        l_items.emplace_back(TavToQString(GetTlkString(l_nStrRef)), l_nState);
    }
    // The list is sorted by its texts.
    std::stable_sort(l_items.begin(), l_items.end(),
                     [](const auto& a_left, const auto& a_right) { return a_left.first < a_right.first; });
    for (const auto& [l_sText, l_nState] : l_items) {
        cbOpenState->addItem(l_sText, l_nState);
    }
}

// Doors get the fixed list and placeables one read from their model; another kind of object ends
// with an empty, disabled box.
void TfraSituatedAdvanced::FillOpenStates(TQDSituated* a_pObject)
{
    // The earlier value is restored at the end, so this can run inside a load without lowering
    // that load's guard.
    const bool l_bShowing = m_bShowing;
    m_bShowing = true;
    cbOpenState->clear();
    if (AsDoor(a_pObject) != nullptr) {
        AddOpenStates({std::begin(situatedframeadvanced_cpp::kDoorStates), std::end(situatedframeadvanced_cpp::kDoorStates)});
    } else if (const TQDPlaceable* l_pPlaceable = AsPlaceable(a_pObject)) {
        FillOpenStatesFromModel(GetPlaceableModelName(*l_pPlaceable, nullptr));
    }
    cbOpenState->setCurrentIndex(cbOpenState->count() > 0 ? 0 : -1);
    cbOpenState->setEnabled(cbOpenState->count() > 0);
    m_bShowing = l_bShowing;
}

// Offers only states whose animation the model or one of its ancestors has. It does not raise
// m_bShowing itself, so callers do. An empty name or a model that cannot be created leaves the
// list empty.
void TfraSituatedAdvanced::FillOpenStatesFromModel(const CTavString& a_sModel)
{
    cbOpenState->clear();
    if (a_sModel.IsEmpty()) {
        return;
    }
    // The object is created just to reach its model and is destroyed when the method returns, so
    // no model pointer may be kept beyond it.
    std::unique_ptr<Gob> l_pObject(NewGob(a_sModel.CStr(), nullptr, nullptr));
    if (l_pObject == nullptr) {
        return;
    }
    std::vector<std::pair<int32_t, int32_t>> l_entries;
    std::set<const Model*> l_visited;
    // Inherited animations count too, so the walk follows the super models. The visited set stops
    // it if the chain leads back to an earlier model.
    for (const Model* l_pModel = l_pObject->GetModel(); l_pModel != nullptr && l_visited.insert(l_pModel).second;
         l_pModel = l_pModel->m_pSuperModel) {
        for (int32_t i = 0; i < l_pModel->m_animations.Num(); ++i) {
            const char* l_pName = l_pModel->m_animations[i]->m_aName;
            for (const auto& r_state : situatedframeadvanced_cpp::kPlaceableStates) {
                // Names must match exactly, including case; animations not in the table are
                // ignored. A model with "open" whose super model has "on" and "off" yields states
                // 1, 4 and 5.
                if (std::strcmp(l_pName, r_state.pName) == 0) {
                    l_entries.emplace_back(r_state.nStrRef, r_state.nState);
                }
            }
        }
    }
    AddOpenStates(l_entries);
}

// Rebuilds the list for an appearance row and tries to keep the current choice. If the table does
// not load, the model name stays empty and the box ends up empty and disabled.
void TfraSituatedAdvanced::FillPlaceableOpenStates(int32_t a_nAppearance)
{
    C2DA l_placeables(CResRef("placeables"));
    CTavString l_sModel;
    if (l_placeables.Load2DArray()) {
        l_placeables.GetCTavStringEntry(a_nAppearance, CTavString("ModelName"), l_sModel);
    }
    // Read before the refill, which clears the list and the selection with it; -1 means nothing
    // was selected.
    const int32_t l_nBefore = cbOpenState->currentIndex() >= 0 ? cbOpenState->currentData().toInt() : -1;
    const bool l_bShowing = m_bShowing;
    m_bShowing = true;
    FillOpenStatesFromModel(l_sModel);
    int l_nIndex = -1;
    // Tries the previous state, then 0 ("default"), then 4 ("on"), and finally the first item. If
    // 5 was selected and the new model offers only 2 and 4, then 5 and 0 are not found and 4 is
    // chosen.
    for (const int32_t l_nState : {l_nBefore, 0, 4}) {
        if (l_nIndex < 0 && l_nState >= 0) {
            l_nIndex = cbOpenState->findData(l_nState);
        }
    }
    cbOpenState->setCurrentIndex(l_nIndex >= 0 ? l_nIndex : (cbOpenState->count() > 0 ? 0 : -1));
    cbOpenState->setEnabled(cbOpenState->count() > 0);
    m_bShowing = l_bShowing;
}

// Shows a state without marking it as an edit. A number not in the list clears the selection.
void TfraSituatedAdvanced::ShowOpenState(uint8_t a_nState)
{
    const bool l_bShowing = m_bShowing;
    m_bShowing = true;
    cbOpenState->setCurrentIndex(cbOpenState->findData(int32_t{a_nState}));
    m_bShowing = l_bShowing;
}

// Counts as an edit, unlike the loading methods. The mark is set directly because setText sends no
// signal when the text stays the same.
void TfraSituatedAdvanced::SetPortraitByResRef(const CTavString& a_sResRef)
{
    const uint16_t l_nId = ::GetPortraitId(a_sResRef);
    ShowPortrait(l_nId);
    m_bPortraitModified = true;
}

// Prefers the medium picture and falls back to the large one.
void TfraSituatedAdvanced::ShowPortraitImage()
{
    if (m_nPortraitId == 0) {
        return;
    }
    CTavString l_sName = GetPortraitBaseResRef(m_nPortraitId, 'm');
    const bool l_bMedium =
        g_pTavResMan != nullptr && !l_sName.IsEmpty() &&
        g_pTavResMan->Exists(CResRef(l_sName.CStr()), TAV_RESTYPE_TGA, nullptr);
    // Also taken when there is no resource manager to ask. The large name comes from replacing the
    // last letter, so a name ending in "m" ends in "l"; the test for an empty name keeps back()
    // valid. The large file is not checked first: if loading gives no image, the picture is
    // cleared.
    if (!l_bMedium && !l_sName.IsEmpty()) {
        std::string l_sLarge(l_sName.CStr());
        l_sLarge.back() = 'l';
        l_sName = CTavString(l_sLarge.c_str());
    }
    const QImage l_image = l_sName.IsEmpty() ? QImage() : LoadTgaBitmap(0, 0, l_sName);
    if (l_image.isNull()) {
        imgPortrait->clear();
    } else {
        imgPortrait->setPixmap(QPixmap::fromImage(l_image));
    }
}

// Reached from both the "..." button and a click on the image. A result other than 1 leaves the
// portrait and its mark untouched.
void TfraSituatedAdvanced::imgPortraitClick()
{
    TdlgPortrait l_picker(this);
    l_picker.SetPortraitId(m_nPortraitId);
    l_picker.SetCreatureMode(false);
    if (l_picker.ShowModal() != 1) {
        return;
    }
    ePortrait->setText(TavToQString(l_picker.GetPortraitResRef()));
    // The new id has to be in place before ShowPortraitImage, which draws from m_nPortraitId and
    // not from the text.
    m_nPortraitId = l_picker.GetPortraitId();
    m_bPortraitModified = true;
    ShowPortraitImage();
}

void TfraSituatedAdvanced::bBrowseConversationClick()
{
    const TResourceFill l_fill = [this](QWidget*, const QStringList& a_names) {
        // Clearing the list also wipes the edit field, so the typed name is saved here and put
        // back once the new names are in.
        const QString l_sText = cbConversation->currentText();
        cbConversation->clear();
        cbConversation->addItems(a_names);
        cbConversation->setCurrentIndex(-1);
        cbConversation->setEditText(l_sText);
    };
    BrowseResourceForCombo(this, cbConversation, situatedframeadvanced_cpp::kConversationResType, QString(), l_fill,
                           this);
}

void TfraSituatedAdvanced::bVariablesClick()
{
    // The dialog works on the panel's own table, which the panel still owns. The object changes
    // only when a save method copies that table.
    TdlgVarTable l_dialog(this, m_pVarTable.get());
    l_dialog.ShowModal();
}

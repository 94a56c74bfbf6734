// The item sheet: construction, its controls, the setters of the calling sequences, loading and
// storing the item, OK, Cancel and the blueprint file.
#include "qdtoolset/itemdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "gamerules/qdbaseitem.h"
#include "lumarin/camera.h"
#include "lumarin/lumobject.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/uniquetags.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace itemdialog_cpp {

// Talk table references of the sheet's messages, resolved through GetTlkString when a box opens:
// no palette category chosen, name had to be altered, name already taken, and no usable part for a
// new item.
constexpr int32_t kNoCategoryStrRef = 67083;
constexpr int32_t kInvalidNameStrRef = 67085;
constexpr int32_t kNameTakenStrRef = 57960;
constexpr int32_t kNoPartStrRef = 67092;
// The item palette of the palette chooser.
constexpr int kItemPalette = 10;
// Up to this many numbered names are tried for a new blueprint.
constexpr int kNewNameAttempts = 1000;

}  // namespace itemdialog_cpp

using namespace itemdialog_cpp;
using namespace itemsheet;

// ---- Construction ----

TdlgItemEdit::TdlgItemEdit(QWidget* a_pOwner, bool a_bResRefEditable, LumContext* /*a_pContext*/,
                           TQDItemInstance* a_pInstance)
    : QDialog(a_pOwner)
{
    // 1. The form; the engine panels all draw in the editor's one shared context, so the caller's
    // context needs no sharing of its own.
    setObjectName(QStringLiteral("dlgItemEdit"));
    setWindowTitle(QStringLiteral("Item Editor"));
    ResRefEditable = a_bResRefEditable;
    // The controls must exist before anything below runs, because the rest of the constructor
    // dereferences them without a check.
    BuildControls();
    // 2. Instance or blueprint.
    if (a_pInstance != nullptr) {
        // A plain pointer to the caller's object. StoreToInstance writes straight into it when OK
        // is pressed, so the instance has to outlive the sheet.
        m_pEditedInstance = a_pInstance;
        ResourceType = static_cast<TQDItem*>(a_pInstance)->m_nResType;
        // The sheet works on its own container: LoadFromItem copies the item's contents in and the
        // Store methods copy them back. Cancelling therefore leaves the item's inventory as it
        // was.
        m_pInventory = std::make_unique<TQDContainer>(1, true);
        IsInstance = true;
    } else {
        ResourceType = kItemResType;
        m_pInventory = std::make_unique<TQDContainer>(1, false);
    }
    // 3.
    bUpdateInstancesInArea->hide();
    m_pPropertyTables = std::make_unique<ItemPropertiesArray>();
    // 4.
    if (!ResRefEditable) {
        eResRef->setReadOnly(true);
        SetInactiveColour(eResRef);
        // The button starts hidden and comes back just for a blueprint with a fixed name. An
        // instance has no copies to update, and neither does a blueprint whose name can still
        // change.
        if (a_pInstance == nullptr) {
            bUpdateInstancesInArea->show();
        }
    }
    // 6. The localized texts.
    m_pNameEditor = std::make_unique<TQDTLocEdit>(eName);
    m_pNameEditor->AttachButton(bLocName);
    m_pDescriptionEditor = std::make_unique<TQDTLocEdit>(meDescUnidentified);
    m_pDescriptionEditor->AttachButton(bDescUnidentified);
    m_pIdentifiedDescriptionEditor = std::make_unique<TQDTLocEdit>(meDescIdentified);
    m_pIdentifiedDescriptionEditor->AttachButton(bDescIdentified);
    // 7.
    m_pVariables = std::make_unique<TQDScriptVariableTable>();
    // The sheet is the Qt parent and so deletes the chooser. One chooser, with its palette loaded
    // once, serves every opening and also supplies the category names for SetPaletteCategory.
    m_pPaletteChooser = new TdlgPaletteChooser(this);
    m_pPaletteChooser->LoadPalette(kItemPalette);
    // kNoCategory marks that nothing is chosen yet. bOKClick refuses to save a blueprint while
    // this value stands.
    PaletteId = kNoCategory;
    // 9. Captions from the talk table.
    LocalizeItemSheet(this);
    // 10.
    pgAdvanced->setCurrentIndex(0);
    WriteToDisk = true;
    ConnectHandlers();
    // FormCreate: the preview camera.
    PlacePreviewCamera(*apItem);
    apItem->DefaultLightRed = apItem->DefaultLightGreen = apItem->DefaultLightBlue = 1.0f;
    apItem->DefaultAmbientRed = apItem->DefaultAmbientGreen = apItem->DefaultAmbientBlue = 1.0f;
    apItem->BGRed = apItem->BGGreen = apItem->BGBlue = 0.4f;
    apItem->SetDefaultLight(true);
    apItem->LumarinAnimate(0.1f);
}

// The order matters. The idle routine draws the preview through FormPaint, so it has to stop
// before the model it draws is deleted.
TdlgItemEdit::~TdlgItemEdit()
{
    // The idle routine goes back to the main window whichever way the sheet ends.
    StopPreviewIdle();
    DeletePreviewModel();
    ClearAssignedTree();
    FreeArmorPartTables(ArmorPartLists);
}

// ---- Setters ----

void TdlgItemEdit::SetInstanceMode(bool a_bOn)
{
    // This sets the mode but no instance. FormShow takes the item from m_pEditedInstance, and with
    // a null pointer there it loads nothing.
    IsInstance = a_bOn;
    if (a_bOn) {
        // "Restore Default" takes the instance back to its blueprint once one is found.
        bDefault->setEnabled(false);
    }
}

// Saving an instance as a blueprint needs a name of its own, so the name field is opened even if
// the constructor locked it. OK follows the length of the text: 1 to 16 characters enable it,
// while 0 or 17 disable it.
void TdlgItemEdit::SetSaveAsBlueprint(bool a_bOn)
{
    SaveAsBlueprint = a_bOn;
    if (a_bOn) {
        eResRef->setReadOnly(false);
        eResRef->setPalette(palette());
        ValidateResRefEdit(eResRef);
        bOK->setEnabled(eResRef->text().size() >= 1 && eResRef->text().size() <= 16);
    }
}

// WorkPath joins folder and name by plain concatenation, so the separator has to be stored here.
// For example, "work" becomes "work\", while "work/" and "work\" stay as they are.
void TdlgItemEdit::SetFolder(const CTavString& a_sFolder)
{
    Folder = a_sFolder;
    const int l_nLength = Folder.GetLength();
    if (l_nLength == 0 || (Folder.CStr()[l_nLength - 1] != '\\' && Folder.CStr()[l_nLength - 1] != '/')) {
        Folder = Folder + "\\";
    }
}

// Keeps the number and the visible category name in step. Setting PaletteId directly would leave
// the old name in the field.
void TdlgItemEdit::SetPaletteCategory(uint8_t a_nId)
{
    PaletteId = a_nId;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nId)));
}

// Takes ownership: the object must come from new, and a later reset deletes it. Passing null gives
// up the held object without deleting it. The controls are filled at once, but FormShow loads the
// same object again, so control values changed in between are overwritten, apart from a typed name
// it decides to keep.
void TdlgItemEdit::SetBlueprint(TQDItemTemplate* a_pBlueprint)
{
    if (a_pBlueprint == nullptr) {
        // The caller keeps its object.
        (void)m_pLoadedBlueprint.release();
        return;
    }
    m_pLoadedBlueprint.reset(a_pBlueprint);
    SetPaletteCategory(static_cast<uint8_t>(a_pBlueprint->m_nPaletteID));
    LoadFromItem(*a_pBlueprint);
}

CTavLocString TdlgItemEdit::LocalizedName() const
{
    return m_pNameEditor->LocString();
}

void TdlgItemEdit::DisableComments()
{
    mComments->setEnabled(false);
    SetInactiveColour(mComments);
}

// Builds folder + name + extension, so folder "work\", name "sword" and ".UTI" give
// "work\sword.UTI". An empty or invalid name or an empty folder returns false and leaves r_sPath
// untouched, so callers must test the result before using the path.
bool TdlgItemEdit::WorkPath(const CResRef& a_cName, const char* a_pExtension, CTavString& r_sPath) const
{
    // Only a plain resource name is joined into the work folder's path.
    const CTavString l_sName = a_cName.GetResRefStr();
    if (l_sName.IsEmpty() || !IsValidResRef(l_sName) || Folder.IsEmpty()) {
        return false;
    }
    r_sPath = Folder + l_sName + a_pExtension;
    return true;
}

// ---- Showing ----

int TdlgItemEdit::ShowModal()
{
    // FormShow is called by hand before the dialog runs, so loading, the property tree and the
    // preview are ready when the sheet appears. A caller that runs the dialog directly would skip
    // all of that.
    FormShow();
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

void TdlgItemEdit::FormShow()
{
    m_bShown = true;
    StartPreviewIdle();
    // After InitNewBlueprint the controls already hold the new item, and loading here would
    // overwrite them.
    if (!PreparedAsNew) {
        TQDItem* l_pItem = nullptr;
        if (IsInstance) {
            // A plain instance edit stores no palette category, so its controls are hidden. They
            // stay when the instance is to become a blueprint, since bOKClick then demands a
            // category.
            if (!SaveAsBlueprint) {
                lPaletteCategory->hide();
                ePaletteCategory->hide();
                bPaletteCategory->hide();
            }
            l_pItem = m_pEditedInstance;
        } else {
            // A blueprint handed over by SetBlueprint is used as it is. Otherwise it is loaded by
            // name, with the resource type that SetResRef may have found.
            if (m_pLoadedBlueprint == nullptr) {
                m_pLoadedBlueprint = std::make_unique<TQDItemTemplate>();
                if (m_pLoadedBlueprint->Load(BlueprintResRef.GetResRefStr(), ResourceType) == 0) {
                    // Nothing to edit: OK would write the defaults over the real file.
                    m_bLoaded = false;
                    ReportMissingBlueprint(m_pLoadedBlueprint.get(), BlueprintResRef, ResourceType);
                    bOK->setEnabled(false);
                    bDefault->setEnabled(false);
                    pgAdvanced->setEnabled(false);
                    return;
                }
                SetPaletteCategory(static_cast<uint8_t>(m_pLoadedBlueprint->m_nPaletteID));
            }
            l_pItem = m_pLoadedBlueprint.get();
        }
        if (l_pItem != nullptr) {
            // LoadFromItem replaces the name with the item's own. When the result goes out under
            // another name, the one already typed or proposed is saved first and put back
            // afterwards. Without this, a copy would fall back to the name of its source.
            const bool l_bKeepTyped = (IsInstance && SaveAsBlueprint) || (!IsInstance && ResRefEditable);
            const CTavString l_sTyped = ResRefText;
            LoadFromItem(*l_pItem);
            if (l_bKeepTyped) {
                ResRefText = l_sTyped;
                eResRef->setText(TavToQString(ResRefText));
                eResRef->setFocus();
            }
        }
    }
    BuildMasterPropertyTree();
    // For a blueprint, "Restore Default" needs the name to exist under both resource types,
    // kOldItemResType and kItemResType. With one of them missing the button stays off. A new
    // blueprint is left out altogether.
    if (!IsInstance && !PreparedAsNew && g_pTavResMan != nullptr) {
        const CResRef l_cName(BlueprintResRef);
        bDefault->setEnabled(g_pTavResMan->Exists(l_cName, kOldItemResType, nullptr) != 0 &&
                             g_pTavResMan->Exists(l_cName, kItemResType, nullptr) != 0);
    }
    // Three-part items get their own view, replacing the camera position set in the constructor.
    // PreviewModel is tested because there may be no model to show.
    if (ModelType == 2 && PreviewModel != nullptr) {
        apItem->GetCamera()->SetPosition(0.0f, 2.5f, 1.0f);
        PreviewModel->SetPosition(0.0f, 0.0f, 0.5f);
    }
    apItem->AutoSwapBuffers = false;
}

void TdlgItemEdit::StartPreviewIdle()
{
    // The callback captures this, so it must not outlive the sheet. The destructor and closeEvent
    // both stop it.
    m_idle.Start([this] { FormPaint(); });
}

void TdlgItemEdit::StopPreviewIdle()
{
    m_idle.Stop();
}

void TdlgItemEdit::closeEvent(QCloseEvent* a_pEvent)
{
    StopPreviewIdle();
    QDialog::closeEvent(a_pEvent);
}

void TdlgItemEdit::paintEvent(QPaintEvent* a_pEvent)
{
    QDialog::paintEvent(a_pEvent);
    // While the idle routine runs it draws the preview itself. This branch covers repaints when it
    // is stopped, and m_bShown keeps it from drawing before FormShow has run.
    if (m_bShown && !m_idle.IsRunning()) {
        FormPaint();
    }
}

void TdlgItemEdit::wheelEvent(QWheelEvent* a_pEvent)
{
    const int l_nDelta = a_pEvent->angleDelta().y();
    // The wheel drives the preview just when the preview panel has the focus. Otherwise, or with
    // no vertical movement, the event goes on to the dialog. PanelWheel receives true for a
    // negative delta, for example -120.
    if (focusWidget() != apItem || apItem == nullptr || l_nDelta == 0) {
        QDialog::wheelEvent(a_pEvent);
        return;
    }
    PanelWheel(l_nDelta < 0);
    a_pEvent->accept();
}

// ---- Loading and storing ----

const CQDBaseItem* TdlgItemEdit::BaseItemRow() const
{
    // Looked up from BaseItem on each call, so a change of BaseItem takes effect at once. Callers
    // must handle a null row; they fall back to 0 limits and empty texts.
    return FindToolsetBaseItem(BaseItem);
}

void TdlgItemEdit::LoadFromItem(TQDItem& r_item)
{
    // While this is set, MarkChanged returns at once. Filling the controls would otherwise count
    // as an edit by the user, dropping TempBackup and switching "Restore Default" back on.
    m_bFilling = true;
    // 1. The base item row.
    BaseItem = r_item.BaseItem;
    const CQDBaseItem* l_pRow = BaseItemRow();
    bInventory->setVisible(l_pRow != nullptr && l_pRow->m_bContainer != 0);
    MinProperties = l_pRow != nullptr ? l_pRow->m_nMinProperties : 0;
    // MaxCastSpells holds the row's m_nMaxProperties, the upper number shown beside the minimum.
    MaxCastSpells = l_pRow != nullptr ? l_pRow->m_nMaxProperties : 0;
    eMin->setText(QString::number(MinProperties));
    eMax->setText(QString::number(MaxCastSpells));
    // 2. The base item's values.
    ShowBaseItemRow(l_pRow);
    // 3.
    ClearAssignedTree();
    // Replaces both the current name and its text with the item's. A caller that wants to keep a
    // typed name has to save it first, as FormShow does.
    BlueprintResRef = r_item.TemplateResRef;
    ResRefText = r_item.TemplateResRef.GetResRefStr();
    eResRef->setText(TavToQString(ResRefText));
    eTag->setText(TavToQString(r_item.Tag));
    // 4.
    m_pPropertyTables->m_nBaseItem = BaseItem;
    // A negative model type is treated as 0. The part count follows from the type: 2 gives 3
    // parts, 3 gives kArmorPartCount, and the rest give 1.
    ModelType = r_item.m_nModelType < 0 ? 0 : r_item.m_nModelType;
    PartCount = ModelType == 2 ? 3 : ModelType == 3 ? kArmorPartCount : 1;
    m_pDescriptionEditor->SetLocString(r_item.m_lsDescription);
    m_pIdentifiedDescriptionEditor->SetLocString(r_item.DescIdentified);
    cbPlotItem->setChecked(r_item.Plot != 0);
    cbIdentified->setChecked(r_item.Identified != 0);
    xbCursed->setChecked(r_item.Cursed != 0);
    cbStolen->setChecked(r_item.Stolen != 0);
    udAddCost->setValue(r_item.AddCost);
    // The text is read back from the spin control instead of from the item, so the field shows the
    // value the control accepted after applying its range.
    eAddCost->setText(QString::number(udAddCost->value()));
    udCharges->setValue(r_item.Charges);
    eCharges->setText(QString::number(udCharges->value()));
    // 5. Armour part lists, then parts and colours.
    if (ModelType == 3) {
        // The armour lists and the slot map have to be in place before SetupAppearancePanels below
        // works with the armour parts.
        LoadArmorPartTables(ArmorPartLists, true);
        uint8_t l_aMap[kArmorPartCount];
        GetArmorPartTableMap(l_aMap);
        std::copy(l_aMap, l_aMap + kArmorPartCount, SlotTables.begin());
    }
    SetupAppearancePanels(r_item);
    eStackSize->setText(QString::number(r_item.StackSize));
    ApplyStackSize();
    // 6.
    meDescType->setPlainText(l_pRow != nullptr ? TavToQString(GetTlkString(l_pRow->m_nDescription)) : QString());
    mComments->setPlainText(TavToQString(r_item.Comment));
    // An empty tag is shown as the resource name. StoreToItem reads this field, so an item that
    // came without a tag gets its resource name as tag when it is stored.
    if (r_item.Tag.IsEmpty()) {
        eTag->setText(TavToQString(ResRefText));
    }
    m_pNameEditor->SetLocString(r_item.LocalizedName);
    // 7. The properties.
    for (const auto& l_pProperty : r_item.m_lProperties) {
        // Empty entries in the property list are skipped, so the tree holds just real properties.
        if (l_pProperty != nullptr) {
            AddAssignedNode(*l_pProperty);
        }
    }
    tvAssigned->sortItems(0, Qt::AscendingOrder);
    // An item without properties counts as identified and its box is locked. For example, an item
    // with no properties and Identified 0 is shown ticked, and StoreToItem writes back 1.
    if (tvAssigned->topLevelItemCount() > 0) {
        cbIdentified->setEnabled(true);
    } else {
        cbIdentified->setChecked(true);
        cbIdentified->setEnabled(false);
    }
    // 8.
    m_pInventory->CopyAllFrom(r_item.Container);
    // Cleared before the refreshes below, which need the finished values: model and icon first,
    // then the base item's values and the cost.
    m_bFilling = false;
    RefreshModelAndIcon();
    ShowBaseItemValues();
    ShowCost();
    // The variables are copied into a fresh table, so nothing from an item loaded earlier remains
    // and the variable dialog does not touch the item itself.
    m_pVariables = std::make_unique<TQDScriptVariableTable>();
    if (r_item.m_pVarTable != nullptr) {
        m_pVariables->CopyFrom(*r_item.m_pVarTable);
    }
}

// Writes the part of the sheet that instances and blueprints share. Properties and inventory are
// left to StoreToInstance and StoreToBlueprint, which call this first and handle those two
// differently.
void TdlgItemEdit::StoreToItem(TQDItem& r_item)
{
    r_item.BaseItem = BaseItem;
    r_item.SetModelType(ModelType);
    r_item.m_nResType = ResourceType;
    r_item.Tag = QStringToTav(eTag->text());
    r_item.LocalizedName = m_pNameEditor->LocString();
    r_item.m_lsDescription = m_pDescriptionEditor->LocString();
    r_item.DescIdentified = m_pIdentifiedDescriptionEditor->LocString();
    r_item.TemplateResRef = CResRef(QStringToTav(eResRef->text()));
    r_item.Charges = static_cast<uint8_t>(udCharges->value());
    // The cost comes from the displayed text, so ShowCost has to be up to date. QString::toInt
    // gives 0 for text that is not a number.
    r_item.Cost = meCost->text().toInt();
    r_item.Stolen = cbStolen->isChecked() ? 1 : 0;
    r_item.Plot = cbPlotItem->isChecked() ? 1 : 0;
    r_item.Identified = cbIdentified->isChecked() ? 1 : 0;
    r_item.Cursed = xbCursed->isChecked() ? 1 : 0;
    r_item.AddCost = static_cast<uint16_t>(udAddCost->value());
    r_item.StackSize = static_cast<uint16_t>(StackSize());
    // The smaller of the two counts bounds the loop. If the item has 1 part and the sheet 3, just
    // 1 is written, so the item's array is not overrun.
    const int32_t l_nParts = std::min<int32_t>(r_item.m_nPartCount, PartCount);
    for (int32_t i = 0; i < l_nParts && r_item.m_pParts != nullptr; ++i) {
        // Armour stores the result of ArmorPartNumber, the other types the byte from Parts. A slot
        // beyond the end of Parts is written as 0.
        r_item.m_pParts[i] = ModelType == 3 ? static_cast<uint8_t>(ArmorPartNumber(i))
                                            : (static_cast<size_t>(i) < Parts.size() ? Parts[static_cast<size_t>(i)] : 0);
    }
    // Colours are written for model types 1 and 3. The item may come without a colour array, so it
    // is allocated before the copy.
    if (ModelType == 1 || ModelType == 3) {
        if (r_item.m_pColors == nullptr) {
            r_item.m_pColors = std::make_unique<uint8_t[]>(6);
        }
        std::copy(Colors.begin(), Colors.end(), r_item.m_pColors.get());
    }
    r_item.Comment = QStringToTav(mComments->toPlainText());
    r_item.m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    r_item.m_pVarTable->CopyFrom(*m_pVariables);
}

void TdlgItemEdit::StoreToInstance(TQDItemInstance& r_instance)
{
    TQDItem& r_item = r_instance;
    StoreToItem(r_item);
    // The old list is cleared first, because AppendProperty adds to what is there and storing
    // without this would double the properties.
    r_item.ClearProperties();
    for (const QDItemPropertyDef& l_property : AssignedProperties()) {
        r_item.AppendProperty(l_property);
    }
    // The counts go into single bytes. Capping at 255 keeps a larger number from wrapping: 256
    // would otherwise be stored as 0.
    r_item.m_nCastSpellCount = static_cast<uint8_t>(std::min(CountPropertiesOfType(15), 255));
    r_item.m_nType44Count = static_cast<uint8_t>(std::min(CountPropertiesOfType(44), 255));
    r_item.Container.CopyAllFrom(*m_pInventory);
    // The position (-1, -1, -1) marks an item without a place in the area. All three values must
    // match: (-1, 0, -1) is an ordinary position, and the model is rebuilt to show the new
    // appearance.
    const Vector& l_vPosition = r_instance.m_vPosition;
    // An item held in an inventory has no model of its own.
    if (l_vPosition.x != -1.0f || l_vPosition.y != -1.0f || l_vPosition.z != -1.0f) {
        r_instance.RecreateModel();
    }
}

void TdlgItemEdit::StoreToBlueprint(TQDItemTemplate& r_blueprint)
{
    TQDItem& r_item = r_blueprint;
    StoreToItem(r_item);
    r_item.ClearProperties();
    for (const QDItemPropertyDef& l_property : AssignedProperties()) {
        r_blueprint.AddProperty(l_property);
    }
    // When an instance is saved as a blueprint, the inventory holds instance items and goes
    // through CopyFromInstance. In a blueprint sheet both sides are of the same kind and are
    // copied directly.
    if (IsInstance && SaveAsBlueprint) {
        r_item.Container.CopyFromInstance(*m_pInventory);
    } else {
        r_item.Container.CopyAllFrom(*m_pInventory);
    }
}

// ---- OK, the blueprint file, Cancel ----

void TdlgItemEdit::bOKClick()
{
    const QString l_sCaption = TavToQString(GetTlkString(kCaptionStrRef));
    // Nothing was loaded, so the controls do not describe an item. FormShow disables the button as
    // well, but this handler checks for itself.
    if (!m_bLoaded) {
        return;
    }
    // 1. A blueprint needs a palette category before anything else is checked.
    if ((IsInstance && SaveAsBlueprint) || !IsInstance) {
        if (PaletteId == kNoCategory) {
            MessageBoxHidingPreview(this, TavToQString(GetTlkString(kNoCategoryStrRef)), l_sCaption,
                                    qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
            return;
        }
    }
    // 2.
    if (!ValidateProperties()) {
        return;
    }
    // 3. The instance itself.
    if (IsInstance && !SaveAsBlueprint) {
        // Until this point the edited instance is unchanged. Every edit has lived in the controls
        // and in the sheet's own inventory and variable tables.
        StoreToInstance(*m_pEditedInstance);
        done(QDialog::Accepted);
        return;
    }
    // 4. A blueprint.
    m_pSavedBlueprint = std::make_unique<TQDItemTemplate>();
    if (!SaveBlueprint(m_pSavedBlueprint.get(), true)) {
        // A refused or failed save leaves the sheet open and drops the partly filled object, so
        // m_pSavedBlueprint is set just after a success.
        m_pSavedBlueprint.reset();
        return;
    }
    done(QDialog::Accepted);
}

bool TdlgItemEdit::SaveBlueprint(TQDItemTemplate* a_pBlueprint, bool a_bWriteFile)
{
    const QString l_sCaption = TavToQString(GetTlkString(kCaptionStrRef));
    // 1. The backup of "Restore Default" is not needed any more; the blueprint is still written.
    if (TempBackup) {
        CTavString l_sBackup;
        // This must come before SetResRef below, which may change BlueprintResRef. The backup lies
        // under the name from before that change.
        if (WorkPath(BlueprintResRef, ".tmp", l_sBackup)) {
            QFile::remove(QString::fromStdString(qdv::path::ToNative(l_sBackup.CStr())));
        }
        TempBackup = false;
    }
    // 2.
    ResourceType = kItemResType;
    // All properties of type 44 together count as one towards the minimum. With three of them and
    // one other, CountProperties gives 4, l_nType44 is 2, and 4 - 2 = 2 is compared with
    // MinProperties.
    const int32_t l_nType44 = std::max(CountPropertiesOfType(44) - 1, 0);
    if (CountProperties() - l_nType44 < MinProperties) {
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kTooFewStrRef, static_cast<int>(MinProperties))),
                                l_sCaption, qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
        return false;
    }
    // 3.
    if (ResRefEditable) {
        // The name is settled before anything is stored, since StoreToItem reads the name field
        // and the file path is built from BlueprintResRef. A refusal ends the save with no file
        // written.
        if (!SetResRef(CResRef(ResRefText), false)) {
            return false;
        }
        eResRef->setText(TavToQString(BlueprintResRef.GetResRefStr()));
    }
    // 4.
    StoreToBlueprint(*a_pBlueprint);
    // Replaces the name that StoreToItem took from the text field, so the stored name and the file
    // name agree.
    a_pBlueprint->TemplateResRef = BlueprintResRef;
    a_pBlueprint->m_nPaletteID = PaletteId;
    // 5.
    if (!WriteToDisk || !a_bWriteFile) {
        // The blueprint is filled in completely but no file is written, so the caller can still
        // use the object.
        return true;
    }
    // 6. Through the safe writer: a failed write keeps the previous blueprint.
    CTavString l_sPath;
    if (!WorkPath(BlueprintResRef, ".UTI", l_sPath) ||
        a_pBlueprint->Save(CTavString(qdv::path::ToNative(l_sPath.CStr()).c_str())) == 0) {
        ReportBlueprintSaveFailure(this, BlueprintResRef, kItemResType, false);
        return false;
    }
    if (g_pTavResMan != nullptr) {
        // The folder is read again so that the resource manager finds the blueprint just written.
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    return true;
}

// Works in two ways. With a_bExisting false it checks the typed name and accepts it as the name to
// save under. With true it takes over the name of an existing blueprint and, if names are
// editable, proposes a free one for the copy.
bool TdlgItemEdit::SetResRef(const CResRef& a_cName, bool a_bExisting)
{
    const QString l_sCaption = TavToQString(GetTlkString(kCaptionStrRef));
    if (!a_bExisting) {
        ResourceType = kItemResType;
        const CTavString l_sTyped = a_cName.GetResRefStr();
        // The typed text wins over the argument, which counts just when ResRefText is empty.
        const CTavString l_sText = ResRefText.IsEmpty() ? l_sTyped : ResRefText;
        CResRef l_cValid = MakeValidResRef(l_sText, 0, "item");
        // Any difference between the cleaned name and the text is put to the user, and anything
        // but yes cancels. After a yes, a cleaned name that is already in use is replaced by a new
        // one from GetNewResRef, because the user did not choose that exact name.
        if (l_cValid.GetResRefStr() != l_sText) {
            if (MessageBoxHidingPreview(this, TavToQString(GetTlkString(kInvalidNameStrRef)), l_sCaption,
                                        qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo) != qdv::forms::Answer::kYes) {
                return false;
            }
            if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kItemResType, nullptr) != 0) {
                CResRef l_cFree;
                if (g_pTavResMan->GetNewResRef(l_cValid, kItemResType, l_cFree) != 0) {
                    l_cValid = l_cFree;
                }
            }
        }
        bool l_bFree = g_pTavResMan == nullptr || g_pTavResMan->Exists(l_cValid, kItemResType, nullptr) == 0;
        if (l_bFree) {
            ResRefText = l_cValid.GetResRefStr();
            // With an editable name, a blueprint under kOldItemResType also blocks it, even when
            // the name is free under kItemResType.
            if (ResRefEditable && g_pTavResMan != nullptr &&
                g_pTavResMan->Exists(l_cValid, kOldItemResType, nullptr) != 0) {
                l_bFree = false;
            }
        }
        int32_t l_nNameIsFree = 1;
        if (!ConfirmReservedResRefPrefix(l_cValid, false, l_nNameIsFree)) {
            return false;
        }
        if (l_bFree) {
            BlueprintResRef = l_cValid;
            ResRefText = l_cValid.GetResRefStr();
            return true;
        }
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kNameTakenStrRef)), l_sCaption, qdv::forms::Icon::kNone,
                                qdv::forms::Buttons::kOk);
        // Puts the last accepted name back, undoing the assignment made above when just the old
        // resource type turned out to be in the way.
        ResRefText = BlueprintResRef.GetResRefStr();
        return false;
    }
    BlueprintResRef = a_cName;
    if (ResRefEditable) {
        // The source keeps its name in BlueprintResRef while ResRefText gets the proposal for the
        // copy. The two differ until SaveBlueprint checks the text and makes it the new
        // BlueprintResRef.
        const CResRef l_cStripped(StripReservedPrefix(a_cName.GetResRefStr()));
        CResRef l_cFree;
        if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(l_cStripped, kItemResType, l_cFree) == 0) {
            return false;
        }
        ResRefText = l_cFree.GetResRefStr();
    } else {
        ResRefText = a_cName.GetResRefStr();
    }
    eResRef->setText(TavToQString(ResRefText));
    // The newer type is tried first, so a name present under both types is loaded as kItemResType.
    // If neither exists, ResourceType keeps its value.
    if (g_pTavResMan != nullptr && g_pTavResMan->Exists(BlueprintResRef, kItemResType, nullptr) != 0) {
        ResourceType = kItemResType;
    } else if (g_pTavResMan != nullptr && g_pTavResMan->Exists(BlueprintResRef, kOldItemResType, nullptr) != 0) {
        ResourceType = kOldItemResType;
    }
    return true;
}

// Has to run before ShowModal: it fills the controls itself and sets PreparedAsNew, which makes
// FormShow skip its loading step.
void TdlgItemEdit::InitNewBlueprint(int32_t a_nBaseItem)
{
    m_bFilling = true;
    BaseItem = a_nBaseItem;
    const CQDBaseItem* l_pRow = BaseItemRow();
    // 1.
    bInventory->setVisible(l_pRow != nullptr && l_pRow->m_bContainer != 0);
    MinProperties = l_pRow != nullptr ? l_pRow->m_nMinProperties : 0;
    MaxCastSpells = l_pRow != nullptr ? l_pRow->m_nMaxProperties : 0;
    eMin->setText(QString::number(MinProperties));
    eMax->setText(QString::number(MaxCastSpells));
    // Cleared on purpose, so the user has to pick a category before OK will save the new
    // blueprint.
    SetPaletteCategory(kNoCategory);
    PreparedAsNew = true;
    ResRefEditable = true;
    bUpdateInstancesInArea->hide();
    // 2. The first free name after the item class.
    m_pLoadedBlueprint = std::make_unique<TQDItemTemplate>();
    BlueprintResRef = CResRef(l_pRow != nullptr ? l_pRow->m_ItemClass : "item");
    ResRefText = BlueprintResRef.GetResRefStr();
    for (int i = 0; i < kNewNameAttempts && g_pTavResMan != nullptr; ++i) {
        CResRef l_cFree;
        if (g_pTavResMan->GetNewResRef(BlueprintResRef, kItemResType, l_cFree) == 0) {
            break;
        }
        BlueprintResRef = l_cFree;
        ResRefText = l_cFree.GetResRefStr();
        // GetNewResRef is asked about kItemResType, so its answer may still be taken under
        // kOldItemResType. In that case the search goes on from the name just found. Without a
        // resource manager the loop does not run and the starting name stays.
        if (g_pTavResMan->Exists(l_cFree, kOldItemResType, nullptr) == 0) {
            break;
        }
    }
    // 3. Model type, parts and default colours.
    TQDItemTemplate& r_blueprint = *m_pLoadedBlueprint;
    ModelType = l_pRow != nullptr ? l_pRow->m_nModelType : 0;
    r_blueprint.BaseItem = a_nBaseItem;
    r_blueprint.SetModelType(ModelType);
    PartCount = ModelType == 2 ? 3 : ModelType == 3 ? kArmorPartCount : 1;
    if (ModelType == 3) {
        LoadArmorPartTables(ArmorPartLists, true);
        uint8_t l_aMap[kArmorPartCount];
        GetArmorPartTableMap(l_aMap);
        std::copy(l_aMap, l_aMap + kArmorPartCount, SlotTables.begin());
    }
    // The defaults go in just where SetModelType left a colour array; this method does not
    // allocate one.
    if ((ModelType == 1 || ModelType == 3) && r_blueprint.m_pColors != nullptr) {
        const uint8_t kDefaults[6] = {1, 7, 19, 16, 0, 8};
        std::copy(kDefaults, kDefaults + 6, r_blueprint.m_pColors.get());
    }
    // 4. Each part its first value that exists.
    bool l_bAllFound = true;
    m_pPropertyTables->m_nBaseItem = a_nBaseItem;
    for (int32_t i = 0; i < r_blueprint.m_nPartCount && r_blueprint.m_pParts != nullptr; ++i) {
        bool l_bFound = true;
        uint8_t l_nValue = 0;
        if (ModelType == 3) {
            Parts.assign(static_cast<size_t>(PartCount), 1);
            l_nValue = static_cast<uint8_t>(ArmorPartNumber(i));
        } else {
            // The search starts at the row's m_nMinRange. Model type 1 looks for a part with a
            // model, the others for one with an icon.
            const int32_t l_nStart = l_pRow != nullptr ? l_pRow->m_nMinRange : 0;
            l_nValue = static_cast<uint8_t>(ModelType == 1 ? FindPartWithModel(i, l_nStart, l_bFound)
                                                           : FindPartWithIcon(i, l_nStart, l_bFound));
        }
        // Collects the results so that a single message follows the loop, however many parts are
        // missing. Armour leaves l_bFound true and cannot cause it.
        l_bAllFound = l_bAllFound && l_bFound;
        r_blueprint.m_pParts[i] = l_nValue;
    }
    if (!l_bAllFound) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kNoPartStrRef)), TavToQString(GetTlkString(kCaptionStrRef)),
                                qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
    }
    // 5.
    r_blueprint.Charges = l_pRow != nullptr ? l_pRow->m_nStartingCharges : 0;
    udCharges->setValue(r_blueprint.Charges);
    eCharges->setText(QString::number(udCharges->value()));
    // 6. Names, the base item's values, appearance, cost.
    eTag->setText(TavToQString(ResRefText));
    CTavLocString l_lsName;
    // The resource name also becomes the first display name, entered for the language the name
    // editor is set to.
    l_lsName.AddString(m_pNameEditor->m_nLanguage, ResRefText);
    r_blueprint.LocalizedName = l_lsName;
    m_pNameEditor->SetLocString(l_lsName);
    eResRef->setText(TavToQString(ResRefText));
    eResRef->setReadOnly(false);
    eResRef->setPalette(palette());
    r_blueprint.Identified = 1;
    cbIdentified->setChecked(true);
    // A new item has no properties, so it follows the same rule as in LoadFromItem: identified,
    // with the box locked.
    cbIdentified->setEnabled(false);
    ShowBaseItemRow(l_pRow);
    meDescType->setPlainText(l_pRow != nullptr ? TavToQString(GetTlkString(l_pRow->m_nDescription)) : QString());
    eDamageType->setEnabled(l_pRow != nullptr && l_pRow->m_nWeaponType != 0);
    eStackSize->setText(QStringLiteral("1"));
    SetupAppearancePanels(r_blueprint);
    m_bFilling = false;
    ApplyStackSize();
    RefreshModelAndIcon();
    ShowBaseItemValues();
    ShowCost();
    m_pVariables = std::make_unique<TQDScriptVariableTable>();
    if (r_blueprint.m_pVarTable != nullptr) {
        m_pVariables->CopyFrom(*r_blueprint.m_pVarTable);
    }
}

void TdlgItemEdit::RestoreBlueprintFile()
{
    // The output pointer is optional, so callers that do not need the type may leave it null.
    if (ResourceTypeOut != nullptr) {
        *ResourceTypeOut = kItemResType;
    }
    ResourceType = kItemResType;
    CTavString l_sBackup;
    CTavString l_sTarget;
    if (WorkPath(BlueprintResRef, ".tmp", l_sBackup) && WorkPath(BlueprintResRef, ".UTI", l_sTarget)) {
        const QString l_sFrom = QString::fromStdString(qdv::path::ToNative(l_sBackup.CStr()));
        const QString l_sTo = QString::fromStdString(qdv::path::ToNative(l_sTarget.CStr()));
        // A failed move is not reported: the blueprint file then simply stays as it is.
        if (QFile::exists(l_sFrom)) {
            QFile::remove(l_sTo);
            QFile::rename(l_sFrom, l_sTo);
        }
    }
    // Clears TempBackup, so the same backup is not restored twice.
    MarkChanged();
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    }
}

void TdlgItemEdit::bCancelClick()
{
    // TempBackup is set while a "Restore Default" has not been followed by an edit. The file is
    // put back before the sheet closes.
    if (TempBackup) {
        RestoreBlueprintFile();
    }
    reject();
}

void TdlgItemEdit::MarkChanged()
{
    if (m_bFilling) {
        return;
    }
    // The first real edit ends the state that "Restore Default" created, so Cancel no longer puts
    // the backup back. For an instance the button becomes available again, since the sheet may now
    // differ from the blueprint.
    TempBackup = false;
    if (!PreparedAsNew && IsInstance) {
        bDefault->setEnabled(true);
    }
}

void TdlgItemEdit::DefaultInstanceToTemplate()
{
    if (!IsInstance || m_pEditedInstance == nullptr) {
        return;
    }
    // The instance's blueprint, loaded here: no calling sequence hands one over for an instance.
    const CResRef l_cTemplate = static_cast<TQDItem*>(m_pEditedInstance)->TemplateResRef;
    // Loaded into a local object first. If the name is invalid or loading fails,
    // m_pLoadedBlueprint and the controls stay as they are and just the button is switched off.
    auto l_pBlueprint = std::make_unique<TQDItemTemplate>();
    if (!IsValidResRef(l_cTemplate.GetResRefStr()) ||
        l_pBlueprint->Load(l_cTemplate.GetResRefStr(), kNoResType) == 0) {
        bDefault->setEnabled(false);
        return;
    }
    m_pLoadedBlueprint = std::move(l_pBlueprint);
    TempBackup = true;
    BlueprintResRef = l_cTemplate;
    // This fills the controls, not the instance. The instance takes the blueprint's values when OK
    // stores the sheet, so Cancel still leaves it unchanged.
    LoadFromItem(*m_pLoadedBlueprint);
    BuildMasterPropertyTree();
    bDefault->setEnabled(false);
    RecolorModels();
    RefreshModelAndIcon();
}

// ---- Other handlers ----

void TdlgItemEdit::PaletteCategoryClick()
{
    // The chooser is reused, so the selection of the last visit is cleared first. If the user
    // cancels, the current category stays.
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser) == QDialog::Accepted) {
        SetPaletteCategory(m_pPaletteChooser->SelectedCategory);
    }
    m_pPaletteChooser->hide();
}

void TdlgItemEdit::VariablesClick()
{
    // The dialog edits the sheet's own table; StoreToItem copies it into the item.
    TdlgVarTable l_dialog(this, m_pVariables.get());
    l_dialog.ShowModal();
}

void TdlgItemEdit::InventoryClick()
{
    TdlgInventory l_dialog(this, IsInstance, 1, 'm', m_pInventory.get());
    // The inventory dialog gets the current blueprint name as its owner and works directly on the
    // sheet's container.
    l_dialog.OwnerResRef = BlueprintResRef;
    qdv::forms::CPrompter::Current().RunDialog(&l_dialog);
}

void TdlgItemEdit::UpdateInstancesClick()
{
    TQDItemTemplate l_blueprint;
    // The instances are updated from what the controls show now, saved or not. A temporary
    // blueprint is filled and then copied into a temporary instance, because the updater takes an
    // instance as its source.
    StoreToBlueprint(l_blueprint);
    l_blueprint.TemplateResRef = BlueprintResRef;
    // Created with a null scene, since it just carries values to the updater. It lives on the
    // stack, so the updater may use it no longer than this method runs.
    TQDItemInstance l_instance(static_cast<Scene*>(nullptr));
    static_cast<TQDItem&>(l_instance).CopyFrom(l_blueprint);
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(&l_instance);
    l_updater.BlueprintResRef = BlueprintResRef;
    l_updater.UpdateArea(m_pAreaInstanceList);
    m_bInstancesUpdated = true;
}

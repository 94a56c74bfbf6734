// The creature sheet's links to other module resources and editors (scripts, conversation,
// faction, inventory, templates, the blueprint name), and the binding of every handler.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/prompter.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/factioneditor.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/twoda.h"

namespace creatureeditlinks_cpp {

constexpr int32_t kCsTemplateFailedStrRef = 67089;
constexpr int32_t kCsInventoryWarningStrRef = 67646;
constexpr int32_t kCsInventoryWarningCaption = 63840;
// These two types are used both for browsing and for relisting, so a combo is filled with the same
// kind of resource on either path.
constexpr uint16_t kLinkScriptType = 2009;
constexpr uint16_t kLinkConversationType = 2029;

}  // namespace creatureeditlinks_cpp

using namespace creatureeditlinks_cpp;

// ---- Scripts and conversation ----

void TdlgCreatureEdit::FillScriptCombos(const QStringList& a_names)
{
    // Refilling a combo emits change signals that look like the user's own. While m_nFilling is
    // above 0 the guarded handlers ignore them. It is a counter and not a flag so that fills can
    // nest: an inner fill takes it from 1 to 2 and back to 1, and the handlers stay quiet until
    // the outer one is done. Each increment needs its decrement on every way out, or the sheet
    // would stop reacting.
    ++m_nFilling;
    for (QComboBox* l_pCombo : cbScript) {
        // The text is saved before clear() because clearing wipes it too, and adding items to an
        // empty combo can select the first one. Putting it back last keeps a typed name even if
        // a_names does not contain it.
        const QString l_sText = l_pCombo->currentText();
        l_pCombo->clear();
        l_pCombo->addItems(a_names);
        l_pCombo->setEditText(l_sText);
    }
    --m_nFilling;
}

void TdlgCreatureEdit::FillConversationCombo(const QStringList& a_names)
{
    ++m_nFilling;
    // As with the scripts, the shown name is kept across the refill, whether or not it is in the
    // new list.
    const QString l_sText = cbConversation->currentText();
    cbConversation->clear();
    cbConversation->addItems(a_names);
    cbConversation->setEditText(l_sText);
    --m_nFilling;
}

void TdlgCreatureEdit::sbEditConversationClick()
{
    // 1. The editor's saving shows in the module-modified flag: remembered and cleared.
    const bool l_bWasModified = frmFrame != nullptr && frmFrame->IsModified();
    // With the flag lowered, finding it raised after the editor closes can only mean a change made
    // in between. The old state is restored at the end if there was none.
    if (frmFrame != nullptr) {
        frmFrame->SetModified(false);
    }
    // 2.-3.
    CTavString l_sName = QStringToTav(cbConversation->currentText());
    bool l_bSaved = false;
    // When a runner is set it replaces the dialog, and its return value says whether something was
    // saved. On the dialog's path l_bSaved stays false, and the frame's modified flag alone
    // decides.
    if (ConversationEditorRunner) {
        l_bSaved = ConversationEditorRunner(l_sName);
    } else {
        TdlgConversationEditor l_editor(this);
        // A placed creature is known by its tag, a blueprint by its name; both by the portrait.
        const CTavString l_sPortrait = PortraitId != 0 ? GetPortraitBaseResRef(PortraitId, 0) : CTavString();
        // Only one of the first two arguments is filled and the other is passed empty. The tag is
        // taken from the edit, so a tag just typed counts already.
        if (IsInstance) {
            l_editor.SetOwner(QStringToTav(eTag->text()), CTavString(), l_sPortrait);
        } else {
            l_editor.SetOwner(CTavString(), BlueprintResRef.GetResRefStr(), l_sPortrait);
        }
        // If the named conversation cannot be opened, the editor starts with a new one instead of
        // staying without any.
        if (!l_editor.OpenConversation(Folder, l_sName)) {
            l_editor.actNewExecute();
        }
        l_editor.ShowModal();
        // Read after the editor closes, because it may by then hold another conversation than the
        // one it was opened with.
        l_sName = l_editor.GetConversationName();
    }
    // 4.
    const bool l_bModified = l_bSaved || (frmFrame != nullptr && frmFrame->IsModified());
    if (l_bModified) {
        QStringList l_conversations;
        ListModuleResourcesInto(kLinkConversationType, l_conversations);
        // The empty first entry lets the user choose to have no conversation.
        l_conversations.prepend(QString());
        FillConversationCombo(l_conversations);
        // FillConversationCombo puts the old text back, so the editor's name has to be set after
        // it.
        cbConversation->setEditText(TavToQString(l_sName));
        Conversation = l_sName;
        // The script lists are read again as well, so that scripts added to the module while the
        // editor was open can be chosen.
        QStringList l_scripts;
        ListModuleResourcesInto(kLinkScriptType, l_scripts);
        l_scripts.prepend(QString());
        FillScriptCombos(l_scripts);
        if (frmFrame != nullptr && frmFrame->fraInventory != nullptr &&
            frmFrame->fraInventory->actRefreshConversations != nullptr) {
            frmFrame->fraInventory->actRefreshConversations->trigger();
        }
        // This matters when the runner reported a save without raising the flag: l_bSaved is true,
        // the flag is still down, and the module would otherwise pass for unchanged.
        if (frmFrame != nullptr && !frmFrame->IsModified()) {
            frmFrame->SetModified(true);
        }
    } else if (frmFrame != nullptr) {
        // Nothing was saved, so the state from before the click returns. Without this, opening and
        // closing the editor would hide earlier unsaved changes to the module.
        frmFrame->SetModified(l_bWasModified);
    }
}

// ---- Faction ----

void TdlgCreatureEdit::sbFactionEditorClick()
{
    TdlgFactionEditor l_dialog(this);
    // 1 is the dialog's accepted result; after a cancel the faction combo is left alone.
    if (l_dialog.ShowModal() == 1) {
        FillFactionCombo();
    }
}

// ---- Inventory ----

void TdlgCreatureEdit::bInventoryClick()
{
    // 1.
    if (g_pQDTOptions != nullptr && g_pQDTOptions->WarnInventory != 0) {
        bool l_bWarnAgain = true;
        ShowWarningDialog(GetTlkString(kCsInventoryWarningStrRef), GetTlkString(kCsInventoryWarningCaption), l_bWarnAgain, this,
                          false);
        // The warning hands its answer back through l_bWarnAgain. Once the user declines further
        // warnings the option is 0, and later clicks go straight to the inventory.
        if (!l_bWarnAgain) {
            g_pQDTOptions->WarnInventory = 0;
        }
    }
    // 2.-3.
    const CTavString l_sGender = GenderLetter();
    // The dialog works on the sheet's Inventory through a plain pointer and does not own it. An
    // empty gender letter is replaced by 'm', since the constructor needs one character.
    TdlgInventory l_dialog(this, IsInstance, TQDContainer::kCreature, l_sGender.IsEmpty() ? 'm' : l_sGender.CStr()[0],
                           Inventory.get());
    l_dialog.OwnerResRef = BlueprintResRef;
    int32_t l_nSize = 0;
    CachedTable(TTwoDimArrays::Appearance).GetINTEntry(Appearance, CTavString("SIZECATEGORY"), l_nSize);
    const CTavString l_sType = AppearanceCell("MODELTYPE");
    char l_cKind = 0;
    // The first letter found in the order P, F, L wins, wherever it stands in the cell: a text
    // with both F and L gives 'F'. A text with none of the three leaves l_cKind at 0.
    if (std::strchr(l_sType.CStr(), 'P') != nullptr) {
        l_cKind = 'P';
    } else if (std::strchr(l_sType.CStr(), 'F') != nullptr) {
        l_cKind = 'F';
    } else if (std::strchr(l_sType.CStr(), 'L') != nullptr) {
        l_cKind = 'L';
    }
    l_dialog.SizeCategory = l_nSize;
    l_dialog.ModelKind = l_cKind;
    // 4.
    l_dialog.FeatIds.clear();
    l_dialog.FeatListGiven = true;
    // The feats come from the rows of the sheet, so feats ticked but not yet saved count for the
    // inventory too.
    for (const auto& l_pRow : FeatRows) {
        if (l_pRow->Selected) {
            l_dialog.FeatIds.push_back(l_pRow->FeatId);
        }
    }
    // Remembered before the dialog runs, because the dialog may extend the same list.
    const size_t l_nHanded = l_dialog.FeatIds.size();
    // 5.
    if (qdv::forms::CPrompter::Current().RunDialog(&l_dialog) == QDialog::Accepted) {
        // Only a longer list is taken over: with 5 feats handed in, 7 coming back update the rows,
        // while 5 skip the whole step. Rows are only ever selected here, so the inventory can add
        // feats to the sheet but cannot take one away.
        if (l_dialog.FeatIds.size() > l_nHanded) {
            for (uint16_t l_nFeat : l_dialog.FeatIds) {
                for (auto& l_pRow : FeatRows) {
                    if (l_pRow->FeatId == l_nFeat) {
                        l_pRow->Selected = true;
                    }
                }
            }
            // The page is refreshed once after all the rows are marked, not once for each feat.
            RefreshFeatPage();
        }
        // What the creature carries has a bearing on its challenge rating and its looks, so both
        // are brought up to date, but only after an accepted dialog.
        RefreshChallengeRating();
        CreateModel(false);
    }
    // 6.
    InstallIdleHook();
}

// ---- Templates ----

void TdlgCreatureEdit::bChooseTemplatesClick()
{
    // Both creatures are null because the object serves here only to supply the display names;
    // ApplySelectedTemplate builds another one around a real creature.
    TCreatureListFiles l_lists(nullptr, nullptr);
    // Emptied first, so that a second click does not list the templates twice.
    lbTemplates->clear();
    for (int32_t i = 0; i < l_lists.m_slTemplateDisplayNames.Count(); ++i) {
        lbTemplates->addItem(TavToQString(l_lists.m_slTemplateDisplayNames.Text(i)));
    }
    // indexOf gives -1 while the page is not in the tab control, which is how ConnectHandlers and
    // bCancelTemplatesClick leave it. If the page is already open it is only brought to the front.
    if (pcProperties->indexOf(tsTemplate) < 0) {
        pcProperties->addTab(tsTemplate, QStringLiteral("Template"));
    }
    pcProperties->setCurrentWidget(tsTemplate);
}

void TdlgCreatureEdit::bCancelTemplatesClick()
{
    const int l_nIndex = pcProperties->indexOf(tsTemplate);
    if (l_nIndex >= 0) {
        // removeTab takes the page out without deleting the widget, so bChooseTemplatesClick can
        // add the same page again.
        pcProperties->removeTab(l_nIndex);
    }
    pcProperties->setCurrentWidget(tsAdvanced);
}

void TdlgCreatureEdit::ApplySelectedTemplate()
{
    // 1. Entry 0 is never applied.
    const int l_nSelected = lbTemplates->currentRow();
    // A list without a selection reports row -1, so this covers that case as well as entry 0. The
    // page stays open for another choice.
    if (l_nSelected < 1) {
        return;
    }
    // 2.
    std::unique_ptr<TQDCreatureInstance> l_pInstance;
    // As in the level-up handler, one pointer is filled and the other stays null. The template is
    // applied to this temporary creature, which already holds the unsaved values of the sheet, so
    // a failure leaves the sheet as it was.
    std::unique_ptr<TQDCreatureTemplate> l_pTemplate;
    TQDCreature* l_pCreature = nullptr;
    if (IsInstance) {
        l_pInstance = std::make_unique<TQDCreatureInstance>(nullptr, nullptr);
        StoreToInstance(*l_pInstance);
        l_pCreature = l_pInstance.get();
    } else {
        l_pTemplate = std::make_unique<TQDCreatureTemplate>();
        StoreToBlueprint(*l_pTemplate);
        l_pCreature = l_pTemplate.get();
    }
    // The store comes first and the name after it, so that the name is not overwritten.
    l_pCreature->TemplateResRef = CResRef(ResRefText.LowerCase());
    // 3.
    TCreatureListFiles l_lists(l_pTemplate.get(), l_pInstance.get());
    // The row in the list box is used as the index into m_slTemplateNames, so display names and
    // template names must run in the same order: row 3 applies name 3. The range is tested before
    // the name is read, and a row beyond the names counts as a failed template.
    const bool l_bApplied = l_nSelected < l_lists.m_slTemplateNames.Count() &&
                            l_lists.ApplyTemplate(l_lists.m_slTemplateNames.Text(l_nSelected));
    if (!l_bApplied) {
        // 4.
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsTemplateFailedStrRef)), QString(),
                                qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
    } else {
        // 5.
        LoadFromCreature(*l_pCreature);
    }
    // 6.
    bCancelTemplatesClick();
}

void TdlgCreatureEdit::eResRefExit()
{
    // A name is taken over when the edit is left. ResRefText therefore holds the last name that
    // was not empty, and that one is put back if the user leaves the edit blank.
    if (!eResRef->text().isEmpty()) {
        ResRefText = QStringToTav(eResRef->text());
    } else {
        eResRef->setText(TavToQString(ResRefText));
    }
}

// ---- Placed creatures of the blueprint ----

void TdlgCreatureEdit::UpdateInstancesClick()
{
    // The area's creatures of this blueprint take the sheet's values.
    TQDCreatureTemplate l_blueprint;
    // The values come from the sheet as it stands, saved or not. The link to the blueprint is then
    // set to BlueprintResRef, the name by which the updater is told to look, and not to the text
    // in the name edit.
    StoreToBlueprint(l_blueprint);
    l_blueprint.TemplateResRef = BlueprintResRef;
    // The statistics are worked out before the copy, so that the instance built from the blueprint
    // includes them.
    ComputeCreatureStats(l_blueprint, nullptr, nullptr);
    TQDCreatureInstance l_instance(nullptr, nullptr);
    // The cast selects the CopyFrom of the common base, which accepts a blueprint as the source
    // for an instance.
    static_cast<TQDCreature&>(l_instance).CopyFrom(l_blueprint);
    TQDInstanceUpdater l_updater(this);
    // The updater is given the address of a local creature, so that creature has to live until
    // UpdateArea has returned.
    l_updater.SetSource(&l_instance);
    l_updater.BlueprintResRef = BlueprintResRef;
    l_updater.UpdateArea(AreaInstanceList);
    // Set on every run, because the outcome of UpdateArea is not looked at; it says that the
    // update was carried out, not that a creature matched.
    InstancesUpdated = true;
}

// ---- Keys ----

void TdlgCreatureEdit::keyPressEvent(QKeyEvent* a_pEvent)
{
    // Esc in the spell list ends its edit there; the sheet stays open.
    if (a_pEvent->key() == Qt::Key_Escape) {
        QWidget* l_pFocus = focusWidget();
        // While a count is edited the focus lies in a child widget of the list, hence the ancestor
        // test; the direct comparison is needed because a widget is not its own ancestor. Without
        // this branch the key would reach QDialog, which closes the sheet on Esc.
        if (l_pFocus != nullptr && (l_pFocus == lvSpellTable || lvSpellTable->isAncestorOf(l_pFocus))) {
            a_pEvent->accept();
            return;
        }
    }
    QDialog::keyPressEvent(a_pEvent);
}

// ---- Binding ----

void TdlgCreatureEdit::ConnectHandlers()
{
    // Each connection names this as its context, so Qt drops it together with the sheet and no
    // lambda runs on a deleted object.
    QObject::connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { apCreature->setVisible(!apCreature->isVisible()); });
    QObject::connect(bInventory, &QPushButton::clicked, this, [this] { bInventoryClick(); });
    QObject::connect(bColor, &QPushButton::clicked, this, [this] { bColorClick(); });
    QObject::connect(bPortrait, &QPushButton::clicked, this, [this] { bPortraitClick(); });
    QObject::connect(sbFactionEditor, &QPushButton::clicked, this, [this] { sbFactionEditorClick(); });
    QObject::connect(sbEditConversation, &QPushButton::clicked, this, [this] { sbEditConversationClick(); });
    QObject::connect(bChooseTemplates, &QPushButton::clicked, this, [this] { bChooseTemplatesClick(); });
    QObject::connect(bApplySelectedTemplates, &QPushButton::clicked, this, [this] { ApplySelectedTemplate(); });
    QObject::connect(lbTemplates, &QListWidget::itemDoubleClicked, this, [this] { ApplySelectedTemplate(); });
    QObject::connect(bCancelTemplates, &QPushButton::clicked, this, [this] { bCancelTemplatesClick(); });
    QObject::connect(bPaletteCategory, &QPushButton::clicked, this, [this] {
        // The chooser is a member and is used again for each click, so the choice from the last
        // time has to be cleared before it is shown.
        m_pPaletteChooser->ClearSelection();
        if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser) == QDialog::Accepted) {
            SetPaletteCategory(m_pPaletteChooser->SelectedCategory);
        }
    });
    QObject::connect(bUpdateInstancesInArea, &QPushButton::clicked, this, [this] { UpdateInstancesClick(); });
    QObject::connect(eResRef, &QLineEdit::editingFinished, this, [this] { eResRefExit(); });
    // Changing pages from code emits this signal too, so the handler is held back while the sheet
    // is being filled.
    QObject::connect(pcProperties, &QTabWidget::currentChanged, this, [this](int a_nIndex) {
        if (m_nFilling == 0) {
            pcPropertiesChange(a_nIndex);
        }
    });
    // Wraps a handler so that it runs only while m_nFilling is 0. The test is made when the signal
    // arrives, not when it is connected. The wrapper takes no arguments, so the signal's own are
    // dropped, and the handlers read the current state from the controls.
    auto l_whenUser = [this](auto a_handler) {
        return [this, a_handler]() {
            if (m_nFilling == 0) {
                a_handler();
            }
        };
    };
    QObject::connect(cbAppearance, &QComboBox::currentIndexChanged, this, l_whenUser([this] { cbAppearanceChange(); }));
    QObject::connect(cbRace, &QComboBox::currentIndexChanged, this, l_whenUser([this] { cbRaceChange(); }));
    QObject::connect(cbGenders, &QComboBox::currentIndexChanged, this, l_whenUser([this] { cbGendersChange(); }));
    QObject::connect(cbPhenotype, &QComboBox::currentIndexChanged, this, l_whenUser([this] { cbPhenotypeChange(); }));
    // The lower limit of 0 is applied before the cast: a -1 for no selection would otherwise turn
    // into faction 65535.
    QObject::connect(cbFaction, &QComboBox::currentIndexChanged, this,
                     l_whenUser([this] { FactionId = static_cast<uint16_t>(std::max(SelectedObject(cbFaction), 0)); }));
    // This one is not held back during filling, so the treasure controls also follow the box when
    // a loaded creature changes it.
    QObject::connect(xbLootable, &QCheckBox::toggled, this, [this](bool a_bOn) {
        lTreasurePile->setEnabled(!a_bOn);
        cbTreasurePile->setEnabled(!a_bOn);
    });
    // The index is captured by value, since the loop variable is gone by the time a signal
    // arrives.
    for (int32_t i = 0; i < 3; ++i) {
        QObject::connect(cbClass[static_cast<size_t>(i)], &QComboBox::currentIndexChanged, this,
                         l_whenUser([this, i] { cbClassChange(i); }));
        BindNumericEdit(eClassLevel[static_cast<size_t>(i)], [this, i] { ClassLevelExit(i); });
        // The spin box writes its number into the edit and then recalculates. Setting the text
        // from code does not emit textEdited.
        QObject::connect(udClassLevel[static_cast<size_t>(i)], &QSpinBox::valueChanged, this, l_whenUser([this, i] {
                             eClassLevel[static_cast<size_t>(i)]->setText(
                                 QString::number(udClassLevel[static_cast<size_t>(i)]->value()));
                             RecalcHitPoints();
                             RecalcSaves();
                         }));
        QObject::connect(rbClass[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this] { BuildSpellTable(); });
        // Typing recalculates at once, while SaveBonusExit deals with the finished number when the
        // edit is left.
        QObject::connect(eSaveBonus[static_cast<size_t>(i)], &QLineEdit::textEdited, this,
                         l_whenUser([this] { RecalcAbilities(); }));
        BindNumericEdit(eSaveBonus[static_cast<size_t>(i)], [this] { SaveBonusExit(); });
    }
    for (int32_t i = 0; i < 6; ++i) {
        BindNumericEdit(eAbility[static_cast<size_t>(i)], [this, i] { AbilityExit(i); });
        // The abilities are recalculated before the saves here and in the spin box handler below;
        // keep the two in the same order. The spin box handler has to make both calls itself,
        // because the text it sets does not trigger this one.
        QObject::connect(eAbility[static_cast<size_t>(i)], &QLineEdit::textEdited, this, l_whenUser([this] {
                             RecalcAbilities();
                             RecalcSaves();
                         }));
        QObject::connect(udAbility[static_cast<size_t>(i)], &QSpinBox::valueChanged, this, l_whenUser([this, i] {
                             eAbility[static_cast<size_t>(i)]->setText(
                                 QString::number(udAbility[static_cast<size_t>(i)]->value()));
                             RecalcAbilities();
                             RecalcSaves();
                         }));
    }
    BindNumericEdit(eHitPoints, [this] { HitPointsExit(); });
    BindNumericEdit(eNaturalAC, [this] { NaturalAcExit(); });
    BindNumericEdit(eCRAdjustment, [this] { CrAdjustmentExit(); });
    BindNumericEdit(eDecayTime, [this] { eDecayTimeExit(); });
    QObject::connect(sgSkills, &QTableWidget::cellChanged, this, [this](int a_nRow, int a_nColumn) {
        if (m_nFilling == 0 && a_nColumn == 1) {
            // Raised so that a cell written while the rank is committed does not start this
            // handler again. SkillGridRow counts from 1, so an edit in grid row 4 is stored as 5.
            ++m_nFilling;
            SkillGridRow = a_nRow + 1;
            CommitSkillRank();
            --m_nFilling;
        }
    });
    // The signal carries the new and the previous cell; only the new one is used. The return value
    // is dropped, so a refused cell merely leaves the help and the stored row unchanged.
    QObject::connect(sgSkills, &QTableWidget::currentCellChanged, this, [this](int a_nRow, int a_nColumn) {
        sgSkillsSelectCell(a_nRow, a_nColumn);
    });
    QObject::connect(bRandomName, &QPushButton::clicked, this, [this] { bRandomNameClick(); });
    QObject::connect(bRandomLastName, &QPushButton::clicked, this, [this] { bRandomLastNameClick(); });
    QObject::connect(bUniqueTag, &QPushButton::clicked, this, [this] { bUniqueTagClick(); });
    QObject::connect(eTag, &QLineEdit::textEdited, this, [this] { eTagChange(); });
    QObject::connect(eResRef, &QLineEdit::textEdited, this, [this] { eResRefChange(); });
    QObject::connect(bLoadScriptSet, &QPushButton::clicked, this, [this] { bLoadScriptSetClick(); });
    QObject::connect(bSaveScriptSet, &QPushButton::clicked, this, [this] { bSaveScriptSetClick(); });
    QObject::connect(bEditSoundSet, &QPushButton::clicked, this, [this] { bEditSoundSetClick(); });
    QObject::connect(bVariables, &QPushButton::clicked, this, [this] { bVariablesClick(); });
    QObject::connect(bCreatureLevelupWizard, &QPushButton::clicked, this, [this] { bCreatureLevelupWizardClick(); });
    QObject::connect(sgFeatsTable, &QTableWidget::cellClicked, this, [this](int a_nRow, int a_nColumn) {
        if (m_nFilling == 0) {
            sgFeatsTableSelectCell(a_nRow, a_nColumn);
        }
    });
    QObject::connect(cbFeatsFilter, &QComboBox::currentIndexChanged, this, l_whenUser([this] { FillFeatGrid(); }));
    QObject::connect(cbSpecialAbilitiesFilter, &QComboBox::currentIndexChanged, this,
                     l_whenUser([this] { FillSpecialAbilityGrid(); }));
    QObject::connect(sgSpecialAbilitiesTable, &QTableWidget::currentCellChanged, this,
                     [this](int a_nRow, int a_nColumn, int, int) {
                         if (m_nFilling == 0) {
                             sgSpecialAbilitiesTableSelectCell(a_nRow, a_nColumn);
                         }
                     });
    QObject::connect(sgSpecialAbilitiesTable, &QTableWidget::cellChanged, this, [this](int a_nRow, int) {
        // The column of the change is ignored, and the row is tested against column 3 instead.
        // SpecialAbilityEditRow counts from 0, unlike SkillGridRow.
        if (m_nFilling == 0 && CanSelectSpecialAbilityCell(a_nRow, 3)) {
            SpecialAbilityEditRow = a_nRow;
            CommitSpecialAbilityEdit();
        }
    });
    QObject::connect(lvSpellTable, &QTreeWidget::itemClicked, this, [this] { lvSpellTableClick(); });
    QObject::connect(bLoadSpellSet, &QPushButton::clicked, this, [this] { bLoadSpellSetClick(); });
    QObject::connect(bSaveSpellSet, &QPushButton::clicked, this, [this] { bSaveSpellSetClick(); });
    QObject::connect(bClearSpellList, &QPushButton::clicked, this, [this] { bClearSpellListClick(); });
    QObject::connect(bSpellsHelp, &QPushButton::clicked, this, [this] { bSpellsHelpClick(); });
    QObject::connect(cbSpellLevels, &QComboBox::currentIndexChanged, this, l_whenUser([this] { BuildSpellTable(); }));
    QObject::connect(cbMetamagic, &QComboBox::currentIndexChanged, this, l_whenUser([this] { BuildSpellTable(); }));
    QObject::connect(lvSpellTable->header(), &QHeaderView::sectionClicked, this,
                     [this](int a_nColumn) { SortSpellList(a_nColumn); });
    QObject::connect(lvSpellTable, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* a_pItem, int a_nColumn) {
        // The item stores the address of its entry as a void pointer, so whoever fills the list
        // must store exactly a TCreatureSpellEntry pointer and keep the entry alive as long as the
        // item. An item without one yields null and is skipped below.
        auto* l_pEntry = static_cast<TCreatureSpellEntry*>(a_pItem->data(0, Qt::UserRole).value<void*>());
        // Only column 0 holds the editable count; changes to other columns and those made while
        // filling are ignored.
        if (m_nFilling != 0 || a_nColumn != 0 || l_pEntry == nullptr) {
            return;
        }
        QString l_sText = a_pItem->text(0);
        CommitSpellCount(*l_pEntry, l_sText);
        // CommitSpellCount may alter l_sText, so the text is written back. That emits itemChanged
        // again, and the raised counter stops the second round.
        ++m_nFilling;
        a_pItem->setText(0, l_sText);
        --m_nFilling;
    });
    // The Appearance page's part, head, wings and tail combos.
    for (int32_t i = 0; i < kCreatureBodyParts; ++i) {
        QComboBox* l_pCombo = cbPart[static_cast<size_t>(i)];
        // A body part may have no combo, in which case its slot is null and nothing is connected.
        if (l_pCombo != nullptr) {
            QObject::connect(l_pCombo, &QComboBox::currentIndexChanged, this, l_whenUser([this, i, l_pCombo] {
                                 // A negative selection becomes 0 before it is narrowed; a cast of
                                 // -1 alone would give part 255.
                                 SetBodyPart(i, static_cast<uint8_t>(std::max(SelectedObject(l_pCombo), 0)));
                             }));
        }
    }
    QObject::connect(cbHead, &QComboBox::currentIndexChanged, this,
                     l_whenUser([this] { SetHead(static_cast<uint8_t>(std::max(SelectedObject(cbHead), 0))); }));
    // Wings and tail are stored in 32 bits, where an unlimited -1 would become 4294967295, so they
    // get the same lower limit as the parts and the head.
    QObject::connect(cbWings, &QComboBox::currentIndexChanged, this,
                     l_whenUser([this] { SetWings(static_cast<uint32_t>(std::max(SelectedObject(cbWings), 0))); }));
    QObject::connect(cbTail, &QComboBox::currentIndexChanged, this,
                     l_whenUser([this] { SetTail(static_cast<uint32_t>(std::max(SelectedObject(cbTail), 0))); }));
    // Scripts: names typed are made valid as they are typed; browse and edit per combo.
    for (size_t i = 0; i < cbScript.size(); ++i) {
        QComboBox* l_pCombo = cbScript[i];
        // FillScriptCombos raises the counter, so names from a list or put back by a refill are
        // not validated again; typed ones are.
        QObject::connect(l_pCombo, &QComboBox::editTextChanged, this, [this, l_pCombo] {
            if (m_nFilling == 0) {
                ValidateResRefCombo(l_pCombo);
            }
        });
        // A combo's two buttons are found by its index, so the three arrays must run in the same
        // order. Browsing refills every script combo, not just this one.
        QObject::connect(sbBrowseScript[i], &QPushButton::clicked, this, [this, l_pCombo] {
            BrowseResourceForCombo(
                this, l_pCombo, kLinkScriptType, QString(),
                [this](QWidget*, const QStringList& a_names) { FillScriptCombos(a_names); }, this);
        });
        QObject::connect(sbEditScript[i], &QPushButton::clicked, this, [this, l_pCombo] {
            // The callback refreshes the lists when EditScriptOfCombo calls it, and the same steps
            // follow once the call returns, so the lists are current in either case. Doing it
            // twice costs only time, because FillScriptCombos keeps the shown texts.
            EditScriptOfCombo(this, QStringToTav(l_pCombo->currentText()), l_pCombo, false, true, [this] {
                QStringList l_scripts;
                ListModuleResourcesInto(kLinkScriptType, l_scripts);
                l_scripts.prepend(QString());
                FillScriptCombos(l_scripts);
            });
            QStringList l_scripts;
            ListModuleResourcesInto(kLinkScriptType, l_scripts);
            l_scripts.prepend(QString());
            FillScriptCombos(l_scripts);
        });
    }
    QObject::connect(cbConversation, &QComboBox::editTextChanged, this, [this] {
        if (m_nFilling == 0) {
            ValidateResRefCombo(cbConversation);
        }
    });
    QObject::connect(bBrowseConversation, &QPushButton::clicked, this, [this] {
        // The callback drops the widget it is given and passes on the names, since there is only
        // one conversation combo to refill.
        BrowseResourceForCombo(
            this, cbConversation, kLinkConversationType, QString(),
            [this](QWidget*, const QStringList& a_names) { FillConversationCombo(a_names); }, this);
    });
    // The template page is shown only while a template is chosen.
    const int l_nTemplate = pcProperties->indexOf(tsTemplate);
    // The page is only taken out of the tab control, not deleted, so bChooseTemplatesClick can put
    // it back.
    if (l_nTemplate >= 0) {
        pcProperties->removeTab(l_nTemplate);
    }
}

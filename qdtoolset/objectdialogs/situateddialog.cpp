/*
 * Builds and runs the sheet for editing a situated object: tabbed frames beside a 3D preview that
 * the mouse can turn, move and zoom. LoadFromSituated spreads an object over the frames and the
 * trap page, and WriteToSituated gathers it again, rescaling the current hit points by the ratio
 * remembered at loading. The controls must be built before the frames are initialised, and the
 * trap frame must exist before texts or script lists are handed out. While the sheet is shown, an
 * idle handler draws the preview; closing or hiding stops it. Conversations are edited in a child
 * dialog whose outcome is put back into the conversation box.
 */
#include "qdtoolset/situateddialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/lumobject.h"
#include "math3d/intersect.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/prompter.h"
#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/help.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/situatedframecomments.h"
#include "qdtoolset/situatedframedesc.h"
#include "qdtoolset/situatedframelock.h"
#include "qdtoolset/situatedframescripts.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/trapframe.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace situateddialog_cpp {

constexpr uint16_t kScriptType = 2009;
constexpr uint16_t kConversationType = 2029;
constexpr int32_t kStrRefConversationCaption = 7838;
// This text is both an item in the conversation list and the mark that
// fraSituatedAdvanced1cbConversationChange looks for, so both uses must share one string.
const char* const kNewConversation = "<NEW CONVERSATION>";

// Pages appear in the order of the calls, since each new tab is added at the end.
QWidget* Page(QTabWidget* a_pTabs, const char* a_pName, const char* a_pCaption)
{
    auto* l_pPage = new QWidget(a_pTabs);
    l_pPage->setObjectName(QString::fromLatin1(a_pName));
    a_pTabs->addTab(l_pPage, QString::fromLatin1(a_pCaption));
    return l_pPage;
}

// Puts the frame in a layout so that it fills and resizes with its page. The same pointer comes
// back as a plain QWidget, so callers may cast it to the type they have just created.
QWidget* Hosted(QWidget* a_pPage, QWidget* a_pFrame)
{
    auto* l_pLayout = new QVBoxLayout(a_pPage);
    l_pLayout->addWidget(a_pFrame);
    return a_pFrame;
}

}  // namespace situateddialog_cpp

TdlgSituatedEdit::TdlgSituatedEdit(QWidget* a_pOwner, uint8_t a_nCopyMode, const CResRef& a_cBlueprint,
                                   LumContext* a_pSharedContext)
    : QDialog(a_pOwner)
{
    using namespace situateddialog_cpp;
    // 1.
    BuildControls();
    BlueprintResRef = CResRef();
    // 2.
    fraSituatedBasic1->Initialize();
    fraSituatedAdvanced1->Initialize();
    fraSituatedDesc1->Initialize();
    fraSituatedLock1->Initialize();
    fraSituatedComments1->Initialize();
    // 3. The trap frame's script refills reach the other pages through this sheet.
    TrapFrame = new TfrmTrap(this, [this](const QStringList& a_names) { SetScriptList(a_names); });
    TrapFrame->setObjectName(QStringLiteral("TrapFrame"));
    // Adding the frame to this layout also moves it from the sheet to pTrap, which then owns it.
    pTrap->layout()->addWidget(TrapFrame);
    TrapFrame->LoadTrapTable();
    // 4.
    LocalizeFrames();
    pcProperties->setCurrentWidget(tsBasic);
    // 5.
    QStringList l_scripts;
    // Follows the creation of the trap frame, because SetScriptList passes the names straight to
    // it.
    ListModuleResourcesInto(kScriptType, l_scripts);
    SetScriptList(l_scripts);
    // 6. Every panel draws in the editor's one shared context; the handle is kept for the
    // child dialogs that show views of their own.
    SharedGLContext = a_pSharedContext;
    // 7.
    PreviewObject = nullptr;
    CopyMode = a_nCopyMode;
    BlueprintResRef = a_cBlueprint;
}

TdlgSituatedEdit::~TdlgSituatedEdit()
{
    // The idle handler calls back into this sheet, so it is stopped before the preview it draws is
    // deleted.
    m_idle.Stop();
    DeletePreview();
}

// Creates every control except the trap frame, which the constructor adds afterwards. The frames
// are created here but not yet initialised, and the signal handlers are connected last, when the
// controls they use exist.
void TdlgSituatedEdit::BuildControls()
{
    using namespace situateddialog_cpp;
    setObjectName(QStringLiteral("dlgSituatedEdit"));
    setWindowTitle(QStringLiteral("Situated Object Properties"));
    setModal(true);
    auto* l_pLayout = new QHBoxLayout(this);
    auto* l_pLeft = new QVBoxLayout();
    apAppearance = new TLumarinPanel(this, 200, 240);
    apAppearance->setObjectName(QStringLiteral("apAppearance"));
    apAppearance->setMinimumSize(200, 240);
    l_pLeft->addWidget(apAppearance);
    auto* l_pButtons = new QHBoxLayout();
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bDefaults = new QPushButton(QStringLiteral("Defaults"), this);
    bDefaults->setObjectName(QStringLiteral("bDefaults"));
    // Starts hidden; a sheet that wants the button has to show it.
    bDefaults->hide();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pButtons->addWidget(bDefaults);
    l_pLeft->addLayout(l_pButtons);
    l_pLayout->addLayout(l_pLeft);

    pcProperties = new QTabWidget(this);
    pcProperties->setObjectName(QStringLiteral("pcProperties"));
    pcProperties->setUsesScrollButtons(false);
    l_pLayout->addWidget(pcProperties, 1);
    tsBasic = Page(pcProperties, "tsBasic", "Basic");
    tsLock = Page(pcProperties, "tsLock", "Lock");
    tsTrap = Page(pcProperties, "tsTrap", "Trap");
    tsEvents = Page(pcProperties, "tsEvents", "Events");
    tsAdvanced = Page(pcProperties, "tsAdvanced", "Advanced");
    tsDescription = Page(pcProperties, "tsDescription", "Description");
    tsComments = Page(pcProperties, "tsComments", "Comments");

    fraSituatedBasic1 = static_cast<TfraSituatedBasic*>(Hosted(tsBasic, new TfraSituatedBasic(tsBasic)));
    fraSituatedLock1 = static_cast<TfraSituatedLock*>(Hosted(tsLock, new TfraSituatedLock(tsLock)));
    fraSituatedScripts1 = static_cast<TfraSituatedScripts*>(Hosted(tsEvents, new TfraSituatedScripts(tsEvents)));
    fraSituatedAdvanced1 =
        static_cast<TfraSituatedAdvanced*>(Hosted(tsAdvanced, new TfraSituatedAdvanced(tsAdvanced)));
    fraSituatedDesc1 = static_cast<TfraSituatedDesc*>(Hosted(tsDescription, new TfraSituatedDesc(tsDescription)));
    fraSituatedComments1 =
        static_cast<TfraSituatedComments*>(Hosted(tsComments, new TfraSituatedComments(tsComments)));
    fraSituatedBasic1->setObjectName(QStringLiteral("fraSituatedBasic1"));
    fraSituatedLock1->setObjectName(QStringLiteral("fraSituatedLock1"));
    fraSituatedScripts1->setObjectName(QStringLiteral("fraSituatedScripts1"));
    fraSituatedAdvanced1->setObjectName(QStringLiteral("fraSituatedAdvanced1"));
    fraSituatedDesc1->setObjectName(QStringLiteral("fraSituatedDesc1"));
    fraSituatedComments1->setObjectName(QStringLiteral("fraSituatedComments1"));

    auto* l_pTrapLayout = new QVBoxLayout(tsTrap);
    xbTrapFlag = new QCheckBox(QStringLiteral("Is Trapped"), tsTrap);
    xbTrapFlag->setObjectName(QStringLiteral("xbTrapFlag"));
    gbTrap = new QGroupBox(QStringLiteral("Trap Settings"), tsTrap);
    gbTrap->setObjectName(QStringLiteral("gbTrap"));
    pTrap = new QWidget(gbTrap);
    pTrap->setObjectName(QStringLiteral("pTrap"));
    // An empty layout is enough here, but it has to exist: the constructor fetches it with
    // pTrap->layout() to place the trap frame.
    new QVBoxLayout(pTrap);
    (new QVBoxLayout(gbTrap))->addWidget(pTrap);
    l_pTrapLayout->addWidget(xbTrapFlag);
    l_pTrapLayout->addWidget(gbTrap, 1);

    // The basic frame hides its hardness by default; these sheets show it.
    fraSituatedBasic1->lHardness->show();
    fraSituatedBasic1->eHardness->show();
    fraSituatedBasic1->udHardness->show();

    connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    // clicked is emitted for the user's clicks but not for setChecked. Code that sets the box
    // itself, as ResetControls and LoadFromSituated do, must therefore call EnableTrapControls
    // too.
    connect(xbTrapFlag, &QCheckBox::clicked, this, [this] { xbTrapFlagClick(); });
    connect(fraSituatedAdvanced1->bEditConversation, &QPushButton::clicked, this,
            [this] { fraSituatedAdvanced1bEditConversationClick(); });
    // This signal also fires when code changes the text, not just the user. That is why
    // EditConversation blocks the box's signals while it refills it.
    connect(fraSituatedAdvanced1->cbConversation, &QComboBox::currentTextChanged, this,
            [this] { fraSituatedAdvanced1cbConversationChange(); });
    apAppearance->OnMouseDown = [this](TOpenGLPanel&, Qt::MouseButton a_button, Qt::KeyboardModifiers, int a_nX,
                                       int a_nY) { apAppearanceMouseDown(a_button, a_nX, a_nY); };
    apAppearance->OnMouseMove = [this](TOpenGLPanel&, Qt::MouseButtons, Qt::KeyboardModifiers, int a_nX, int a_nY) {
        apAppearanceMouseMove(a_nX, a_nY);
    };
    apAppearance->OnMouseUp = [this](TOpenGLPanel&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        apAppearanceMouseUp();
    };
    apAppearance->OnMouseWheel = [this](TOpenGLPanel&, int a_nDelta, int, int) {
        // A delta of 0 moves nothing.
        if (a_nDelta > 0) {
            apAppearanceMouseWheelUp();
        } else if (a_nDelta < 0) {
            apAppearanceMouseWheelDown();
        }
    };
}

void TdlgSituatedEdit::SetScriptList(const QStringList& a_names)
{
    TrapFrame->SetScriptList(a_names);
}

void TdlgSituatedEdit::LocalizeFrames()
{
    fraSituatedBasic1->Localize();
    fraSituatedLock1->Localize();
    fraSituatedAdvanced1->Localize();
    fraSituatedDesc1->Localize();
    fraSituatedScripts1->Localize();
    TrapFrame->Localize();
}

void TdlgSituatedEdit::ResetControls()
{
    TrapFrame->SetDefaults();
    xbTrapFlag->setChecked(false);
    // Needed in addition to the line above, because unchecking the box from code does not run
    // xbTrapFlagClick.
    EnableTrapControls(false);
    fraSituatedBasic1->SetDefaults();
    fraSituatedAdvanced1->SetDefaults();
    fraSituatedScripts1->SetDefaults();
    fraSituatedDesc1->SetDefaults();
    fraSituatedLock1->SetDefaults();
    fraSituatedComments1->SetDefaults();
}

// Covers the six tab frames. The trap frame is left out because its values are moved one by one in
// LoadFromSituated and WriteToSituated.
void TdlgSituatedEdit::AddObjectToFrames(TQDSituated* a_pObject)
{
    fraSituatedBasic1->AddObject(a_pObject);
    fraSituatedAdvanced1->AddObject(a_pObject);
    fraSituatedScripts1->AddObject(a_pObject);
    fraSituatedDesc1->AddObject(a_pObject);
    fraSituatedLock1->AddObject(a_pObject);
    fraSituatedComments1->AddObject(a_pObject);
}

// Fills all pages from the object without changing the sheet's own identity fields, CopyMode and
// BlueprintResRef. The trap page is filled in a fixed order: type first, then the object's own
// values, and last the enabled state.
void TdlgSituatedEdit::LoadFromSituated(const TQDSituated& a_object)
{
    // 1.
    fraSituatedBasic1->LoadFromObject(&a_object);
    fraSituatedAdvanced1->LoadFromObject(&a_object);
    fraSituatedScripts1->LoadFromObject(const_cast<TQDSituated*>(&a_object));
    fraSituatedDesc1->LoadFromObject(&a_object);
    fraSituatedLock1->LoadFromObject(&a_object);
    fraSituatedComments1->LoadFromObject(&a_object);
    // 2.
    xbTrapFlag->setChecked(a_object.TrapFlag != 0);
    // The type is selected and its details refreshed before the single trap values are set, so the
    // object's own DCs and flags have the last word over anything the type brings with it.
    TrapFrame->SelectTrapRow(a_object.TrapType);
    TrapFrame->RefreshTrapTypeInfo();
    // 3.
    TrapFrame->xbTrapDetectable->setChecked(a_object.TrapDetectable != 0);
    TrapFrame->DetectionDC->SetValue(a_object.TrapDetectDC);
    TrapFrame->xbTrapDisarmable->setChecked(a_object.TrapDisarmable != 0);
    TrapFrame->xbTrapOneShot->setChecked(a_object.TrapOneShot != 0);
    TrapFrame->DisarmDC->SetValue(a_object.DisarmDC);
    // The name is set as text and not looked up in the list, so a script that the list does not
    // contain is still shown. At most 16 characters are kept.
    TrapFrame->cbOnDisarm->setEditText(TavToQString(ResRefToString(a_object.m_aScripts[3])).left(16));
    TrapFrame->cbOnTrapTriggered->setEditText(TavToQString(ResRefToString(a_object.m_aScripts[9])).left(16));
    // 4. Base hit points of 0 leave no ratio: the current hit points are then left as they are.
    HitPointRatio =
        a_object.HP > 0 ? static_cast<float>(a_object.CurrentHP) / static_cast<float>(a_object.HP) : 0.0f;
    // 5.
    EnableTrapControls(a_object.TrapFlag != 0);
}

// The reverse of LoadFromSituated. The frames save first, because the later steps build on what
// they leave in the object: two script slots are replaced and the hit points are read back.
void TdlgSituatedEdit::WriteToSituated(TQDSituated& r_object) const
{
    // 1.
    fraSituatedBasic1->SaveToObject(&r_object);
    fraSituatedAdvanced1->SaveToObject(&r_object);
    fraSituatedScripts1->SaveToObject(&r_object);
    fraSituatedDesc1->SaveToObject(&r_object);
    fraSituatedLock1->SaveToObject(&r_object);
    fraSituatedComments1->SaveToObject(&r_object);
    // 2. A trap type that has no item in the list keeps the value the object had.
    r_object.TrapFlag = xbTrapFlag->isChecked() ? 1 : 0;
    r_object.TrapDetectable = TrapFrame->xbTrapDetectable->isChecked() ? 1 : 0;
    // The cast keeps eight bits, so the number fields must hold 0 to 255; 24 is stored as 24.
    r_object.TrapDetectDC = static_cast<uint8_t>(TrapFrame->DetectionDC->Value());
    r_object.TrapDisarmable = TrapFrame->xbTrapDisarmable->isChecked() ? 1 : 0;
    r_object.DisarmDC = static_cast<uint8_t>(TrapFrame->DisarmDC->Value());
    r_object.TrapOneShot = TrapFrame->xbTrapOneShot->isChecked() ? 1 : 0;
    const int32_t l_nTrapRow = TrapFrame->SelectedTrapRow();
    if (l_nTrapRow >= 0) {
        r_object.TrapType = static_cast<uint8_t>(l_nTrapRow);
    }
    // Slots 3 and 9 belong to the trap page. They are written after the scripts frame has saved,
    // so the names shown on the trap page are the ones that stay.
    r_object.m_aScripts[3] = CResRef(QStringToTav(TrapFrame->cbOnDisarm->currentText()).CStr());
    r_object.m_aScripts[9] = CResRef(QStringToTav(TrapFrame->cbOnTrapTriggered->currentText()).CStr());
    // 3.
    if (HitPointRatio > 0.0f) {
        // Keeps the object as damaged as it was when the base hit points change. Loaded with 15 of
        // 20, the ratio is 0.75; a new base of 30 gives 22.5, cut to 22. A ratio of 0.01 with a
        // base of 50 gives 0.5, which is cut to 0 and then raised to 1, so scaling never brings
        // the object to zero.
        const int32_t l_nCurrent = static_cast<int32_t>(static_cast<float>(r_object.HP) * HitPointRatio);
        r_object.CurrentHP = static_cast<int16_t>(l_nCurrent < 1 ? 1 : l_nCurrent);
    }
}

void TdlgSituatedEdit::EnableAppearance(bool a_bEnabled)
{
    fraSituatedBasic1->SetAppearanceEnabled(a_bEnabled);
}

void TdlgSituatedEdit::EnableTrapControls(bool a_bEnabled)
{
    // The trap check box is a child of the page and not of this group, so it stays usable and can
    // switch the group on again.
    gbTrap->setEnabled(a_bEnabled);
    TrapFrame->setEnabled(a_bEnabled);
    TrapFrame->SetTrapEnabled(a_bEnabled);
}

CTavString TdlgSituatedEdit::GetTag() const
{
    // Read from the field as it stands, so it includes edits that have not been written to an
    // object.
    return QStringToTav(fraSituatedBasic1->eTag->text());
}

void TdlgSituatedEdit::xbTrapFlagClick()
{
    EnableTrapControls(xbTrapFlag->isChecked());
}

void TdlgSituatedEdit::fraSituatedAdvanced1bEditConversationClick()
{
    EditConversation(QStringToTav(fraSituatedAdvanced1->cbConversation->currentText()));
}

void TdlgSituatedEdit::fraSituatedAdvanced1cbConversationChange()
{
    using namespace situateddialog_cpp;
    // Runs on every change of text, including each typed letter, so anything but the exact marker
    // text is ignored.
    if (fraSituatedAdvanced1->cbConversation->currentText() != QString::fromLatin1(kNewConversation) ||
        g_pTavResMan == nullptr) {
        return;
    }
    CResRef l_cName;
    // A result of 0 means there is no new name, and no editor is opened.
    if (g_pTavResMan->GetNewResRef(CResRef("CONVERSATION"), kConversationType, l_cName) != 0) {
        EditConversation(ResRefToString(l_cName));
    }
}

// Opens the named conversation in a modal editor, or a new one when there is none to open, and
// then brings the conversation box in line with the result. Both the edit button and the
// new-conversation item lead here.
void TdlgSituatedEdit::EditConversation(const CTavString& a_sName)
{
    using namespace situateddialog_cpp;
    // 1. The conversation's name without an extension.
    CTavString l_sName = a_sName;
    // Cuts at the last dot: "guard.dlg" becomes "guard" and "guard.old.dlg" becomes "guard.old". A
    // name without a dot is used unchanged.
    const char* l_pDot = std::strrchr(l_sName.CStr(), '.');
    if (l_pDot != nullptr) {
        l_sName = CTavString(std::string(l_sName.CStr(), static_cast<size_t>(l_pDot - l_sName.CStr())).c_str());
    }
    const CTavString l_sFolder = GetWorkFolderPath();
    TdlgConversationEditor l_editor(this);
    // 2. The editor opens the conversation by its name whether the object is named by its tag
    // (placed, or a blueprint without a name yet) or by its blueprint.
    l_editor.setWindowTitle(TavToQString(GetTlkString(kStrRefConversationCaption)) + QStringLiteral(" - ") +
                            TavToQString(l_sName));
    // 3.
    if (l_sName.IsEmpty() || !l_editor.OpenConversation(l_sFolder, l_sName)) {
        l_editor.actNewExecute();
    }
    // 4.
    QComboBox* l_pCombo = fraSituatedAdvanced1->cbConversation;
    if (l_editor.ShowModal() == QDialog::Accepted) {
        QStringList l_names;
        ListModuleResourcesInto(kConversationType, l_names);
        l_names.prepend(QString::fromLatin1(kNewConversation));
        // Filling an empty combo box selects its first item, here the new-conversation marker.
        // With signals on, that would run the change handler and open another editor in the middle
        // of the refill.
        const QSignalBlocker l_block(l_pCombo);
        l_pCombo->clear();
        l_pCombo->addItems(l_names);
        const QString l_sEdited = TavToQString(l_editor.GetConversationName());
        // findText gives -1 for a name that is not in the list, which clears the box; the text set
        // next still shows the edited name.
        l_pCombo->setCurrentIndex(l_pCombo->findText(l_sEdited));
        l_pCombo->setEditText(l_sEdited);
        // The sheet can also run without the main frame or its inventory, so each step to the
        // action is tested.
        if (frmFrame != nullptr && frmFrame->fraInventory != nullptr &&
            frmFrame->fraInventory->actRefreshConversations != nullptr) {
            frmFrame->fraInventory->actRefreshConversations->trigger();
        }
    } else if (l_pCombo->currentText() == QString::fromLatin1(kNewConversation)) {
        // After a cancel, the marker must not stay behind as if it were a conversation's name. It
        // would also block a second try, since picking the text already shown is no change and
        // sends no signal. Any other text is left alone.
        const QSignalBlocker l_block(l_pCombo);
        l_pCombo->setCurrentIndex(-1);
        l_pCombo->setEditText(QString());
    }
}

void TdlgSituatedEdit::SetDefaultPortraitByAppearance(int32_t a_nRow)
{
    fraSituatedAdvanced1->SetPortraitByResRef(GetDefaultSuffixlessPortrait(a_nRow));
}

CTavString TdlgSituatedEdit::GetDefaultSuffixlessPortrait(int32_t a_nRow)
{
    // The table is loaded on first use and kept for later calls on this sheet.
    if (PlaceablesTable == nullptr) {
        PlaceablesTable = std::make_unique<C2DA>(CResRef("placeables"));
        PlaceablesTable->Load2DArray();
    }
    CTavString l_sModel;
    PlaceablesTable->GetCTavStringEntry(a_nRow, CTavString("ModelName"), l_sModel);
    char l_aName[300];
    // A ModelName of "plc_a01" gives "po_plc_a01_", and an empty one gives "po__". snprintf cuts
    // longer results to fit the 300 bytes, terminator included.
    std::snprintf(l_aName, sizeof(l_aName), "po_%s_", l_sModel.CStr());
    return CTavString(l_aName);
}

// ---- Showing and animating ----

int TdlgSituatedEdit::ShowModal()
{
    // Runs before the modal loop starts, so the preview and the idle drawing are ready when the
    // sheet appears.
    FormShow();
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

void TdlgSituatedEdit::FormShow()
{
    RecreateHelpWindow();
    // FormPaint swaps the buffers itself after drawing, so the panel must not swap them as well.
    apAppearance->AutoSwapBuffers = false;
    // Hiding the sheet does not delete the preview, so showing it again reuses the existing one.
    if (PreviewObject == nullptr) {
        BuildPreview();
    }
    m_bShown = true;
    InstallIdleHandler();
}

void TdlgSituatedEdit::InstallIdleHandler()
{
    m_idle.Start([this] { FormPaint(); });
}

void TdlgSituatedEdit::FormPaint()
{
    // The clock moves on first, so that GetFrameTime gives the animation the time of this frame.
    UpdateEngineClock();
    apAppearance->LumarinAnimate(GetFrameTime());
    apAppearance->SwapBuffers();
}

// May run twice for one closing, from closeEvent and again from hideEvent, so it must stay
// harmless when repeated.
void TdlgSituatedEdit::FormClose()
{
    m_idle.Stop();
    m_bShown = false;
}

void TdlgSituatedEdit::closeEvent(QCloseEvent* a_pEvent)
{
    FormClose();
    QDialog::closeEvent(a_pEvent);
}

void TdlgSituatedEdit::hideEvent(QHideEvent* a_pEvent)
{
    // OK and Cancel end the modal run without a close event: the drawing stops with them too.
    FormClose();
    QDialog::hideEvent(a_pEvent);
}

void TdlgSituatedEdit::paintEvent(QPaintEvent* a_pEvent)
{
    QDialog::paintEvent(a_pEvent);
    // While the idle handler runs, it draws the next frame anyway; painting here covers only the
    // time when it is stopped but the sheet still counts as shown.
    if (m_bShown && !m_idle.IsRunning()) {
        FormPaint();
    }
}

void TdlgSituatedEdit::DeletePreview()
{
    if (PreviewObject != nullptr) {
        // The object leaves its scene before it is deleted, so the scene does not keep a pointer
        // to it. Clearing the member makes a second call do nothing and lets FormShow build a new
        // preview.
        PreviewObject->SetScene(nullptr);
        delete PreviewObject;
        PreviewObject = nullptr;
    }
}

// ---- The mouse ----

bool TdlgSituatedEdit::DragPlanePoint(int a_nX, int a_nY, float& r_fX, float& r_fZ) const
{
    // Finds where the line of sight through a pixel meets the plane y = 0. With the eye at (0, 4,
    // 1) and the direction (0.5, -1, -0.25), the hit is (2, 0, 0), so r_fX becomes 2 and r_fZ 0.
    // On failure both outputs keep the caller's values.
    Camera* l_pCamera = apAppearance->GetCamera();
    if (l_pCamera == nullptr) {
        return false;
    }
    const Vector l_vEye = l_pCamera->GetPosition();
    // Widget rows count down from the top while the camera's count up from the bottom: in a panel
    // 240 high, row 10 becomes 230.
    const Vector l_vDirection = l_pCamera->ScreenToDirection(a_nX, apAppearance->height() - a_nY);
    const Vector l_vFar{l_vEye.x + l_vDirection.x, l_vEye.y + l_vDirection.y, l_vEye.z + l_vDirection.z};
    // A line of sight parallel to the plane never meets it.
    if (std::fabs(l_vDirection.y) < 1e-9f) {
        return false;
    }
    const Vector l_vHit = IntersectLinePlane(Vector{0.0f, 1.0f, 0.0f}, 0.0f, l_vEye, l_vFar);
    r_fX = l_vHit.x;
    r_fZ = l_vHit.z;
    return true;
}

void TdlgSituatedEdit::apAppearanceMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    apAppearance->setFocus();
    apAppearance->CaptureMouse();
    // Each press sets its own button's flag and clears the other's, so the last button pressed
    // decides the kind of drag. Pressing right while left is held changes moving into turning, and
    // a middle press clears both.
    if (a_button == Qt::LeftButton) {
        DragButtons |= kDragLeft;
    } else {
        DragButtons &= ~kDragLeft;
    }
    if (a_button == Qt::RightButton) {
        DragButtons |= kDragRight;
    } else {
        DragButtons &= ~kDragRight;
    }
    // Remembers the starting point, so the first move is measured from the press and the object
    // does not jump.
    DragPlanePoint(a_nX, a_nY, LastDragPoint[0], LastDragPoint[1]);
}

void TdlgSituatedEdit::apAppearanceMouseMove(int a_nX, int a_nY)
{
    apAppearance->setFocus();
    // Starting from the last point means that a failed DragPlanePoint yields zero differences, and
    // the object stays still.
    float l_fX = LastDragPoint[0];
    float l_fZ = LastDragPoint[1];
    DragPlanePoint(a_nX, a_nY, l_fX, l_fZ);
    const float l_fDx = l_fX - LastDragPoint[0];
    const float l_fDz = l_fZ - LastDragPoint[1];
    // The sign of the movement as -1, 0 or 1. Turning uses only this, so each mouse event turns by
    // one fixed step however far the pointer went.
    const float l_fSx = static_cast<float>((l_fDx > 0.0f) - (l_fDx < 0.0f));
    const float l_fSz = static_cast<float>((l_fDz > 0.0f) - (l_fDz < 0.0f));
    if ((DragButtons & kDragRight) != 0 && PreviewObject != nullptr) {
        const Quaternion l_q = PreviewObject->GetOrientation();
        bool l_bTurn = false;
        float l_fAngle = 0.0f;
        Vector l_vAxis{1.0f, 0.0f, 0.0f};
        // The larger difference picks the turn: with dx 0.2 and dz -0.5 the object tilts by
        // -kTiltStep about the x axis, with dx 0.5 and dz 0.2 it spins by kSpinStep. Equal
        // differences spin, and no movement turns nothing.
        if (l_fSz != 0.0f && std::fabs(l_fDz) > std::fabs(l_fDx)) {
            l_fAngle = l_fSz * kTiltStep;
            l_bTurn = true;
        } else if (l_fSx != 0.0f) {
            // The object's own up axis: its rotated z.
            const Vector l_vUp{2.0f * (l_q.x * l_q.z + l_q.y * l_q.w), 2.0f * (l_q.y * l_q.z - l_q.x * l_q.w),
                               1.0f - 2.0f * (l_q.x * l_q.x + l_q.y * l_q.y)};
            // An unturned object has (0, 0, 1) here. The axis is brought to length 1 because the
            // step quaternion below needs a unit axis, and rounding over many small turns can
            // spoil the length.
            l_vAxis = NormalizeVector(l_vUp);
            l_fAngle = l_fSx * kSpinStep;
            l_bTurn = true;
        }
        if (l_bTurn) {
            // A quaternion for a turn by an angle holds the cosine and sine of half that angle,
            // hence the division by 2.
            const float l_fSin = std::sin(l_fAngle / 2.0f);
            const Quaternion l_qStep{std::cos(l_fAngle / 2.0f), l_vAxis.x * l_fSin, l_vAxis.y * l_fSin,
                                     l_vAxis.z * l_fSin};
            // The step is the left factor, so it is added to the orientation the object already
            // has.
            PreviewObject->SetOrientation(l_qStep * l_q);
            update();
        }
    } else if ((DragButtons & kDragLeft) != 0 && PreviewObject != nullptr) {
        const Vector l_vPosition = PreviewObject->GetPosition();
        // Follows the pointer across the plane; the height y is kept.
        PreviewObject->SetPosition(l_vPosition.x + l_fDx, l_vPosition.y, l_vPosition.z + l_fDz);
        update();
    }
    // Stored after every move, even with no button held, so each event measures only the distance
    // from the one before.
    LastDragPoint[0] = l_fX;
    LastDragPoint[1] = l_fZ;
}

void TdlgSituatedEdit::apAppearanceMouseUp()
{
    apAppearance->UncaptureMouse();
    // Releasing either button ends the drag altogether, even when the other is still held.
    DragButtons &= ~(kDragLeft | kDragRight);
}

void TdlgSituatedEdit::apAppearanceMouseWheelDown()
{
    Camera* l_pCamera = apAppearance->GetCamera();
    if (l_pCamera != nullptr) {
        const Vector l_v = l_pCamera->GetPosition();
        // Moves the camera away along y only; there is no far limit.
        l_pCamera->SetPosition(l_v.x, l_v.y + kWheelStep, l_v.z);
    }
    update();
}

void TdlgSituatedEdit::apAppearanceMouseWheelUp()
{
    Camera* l_pCamera = apAppearance->GetCamera();
    if (l_pCamera != nullptr) {
        const Vector l_v = l_pCamera->GetPosition();
        float l_fY = l_v.y - kWheelStep;
        // Stops at kNearestCameraY, so further wheel steps leave the camera there and do not carry
        // it into or past the object's plane.
        if (l_fY < kNearestCameraY) {
            l_fY = kNearestCameraY;
        }
        l_pCamera->SetPosition(l_v.x, l_fY, l_v.z);
    }
    update();
}

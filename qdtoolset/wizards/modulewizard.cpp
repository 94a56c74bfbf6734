/*
 * Guides the user through making a module: a welcome page, a name, at least one area and a closing
 * page. The steps work on the module open in the main frame. Leaving the name page creates it
 * there, going back from the areas closes it again, and finishing writes the module info to the
 * work folder. Cancelling therefore has to close the module in the frame too, or a half-made one
 * would stay open. Areas are made by the separate area wizard and read back from the module's
 * resources.
 */
#include "qdtoolset/modulewizard.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>

#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/blueprintwizard.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace {

constexpr uint16_t kAreaResType = 2012;
// String reference of the base name to which ProposeModuleName appends a number.
constexpr int32_t kBaseNameRef = 62499;
constexpr int32_t kCancelQuestionRef = 53173;
constexpr int32_t kWarningCaptionRef = 63840;
constexpr int32_t kErrorCaptionRef = 63838;

// Row 2 is the form, then the base buttons one row further down than the other wizards have them.
const qdv::forms::LocalizeRow kModuleWizardRows[] = {
    {0, 0, 0},         {-1, -1, -1},     {53160, -1, -1},  {7729, 7733, 7733}, {7730, 7734, 7734},
    {7731, 7732, 7732}, {67, 7207, 7208}, {5844, -1, -1},   {53161, -1, -1},    {53162, -1, -1},
    {53163, -1, -1},   {53164, -1, -1},  {53165, -1, -1},  {53166, -1, -1},    {7780, -1, -1},
    {53168, -1, -1},   {7731, -1, -1},   {53169, -1, -1},  {53170, -1, -1},    {53171, -1, -1},
    {57987, -1, -1},   {-1, -1, -1},     {7304, 7118, 7117}, {66226, -1, -1},
};

}  // namespace

// Builds the pages first and localizes afterwards, because LocalizeForm finds the controls by the
// tags given here. The frame is kept as a plain pointer that the step closures use later, so it
// has to outlive the wizard.
TdlgModuleWizard::TdlgModuleWizard(TfrmFrame* a_pFrame) : TdlgWizard(a_pFrame), m_pFrame(a_pFrame)
{
    setObjectName("dlgModuleWizard");
    setWindowTitle("dlgModuleWizard");
    qdv::forms::SetTag(this, 2);
    for (auto [l_pButton, l_nTag] : {std::pair{bBack, 3}, {bNext, 4}, {bFinish, 5}, {bCancel, 6}, {bHelp, 7}}) {
        qdv::forms::SetTag(l_pButton, l_nTag);
    }
    tsStart = AddSheet("tsStart");
    AddWizardLabel(tsStart, "lWelcome", "Welcome to the MODULE CREATION WIZARD!", 8, 12, true)
        ->setAlignment(Qt::AlignCenter);
    AddWizardLabel(tsStart, "lExplain",
                   "This wizard will take you step by step through the creation of a basic module with things like "
                   "areas, creatures, treasure and more. ",
                   9, 48, false)
        ->setGeometry(16, 48, 460, 64);
    AddWizardLabel(tsStart, "lStartNext", "Press the NEXT button to get started!", 10, 140, false);
    tsModuleCreation = AddSheet("tsModuleCreation");
    AddWizardLabel(tsModuleCreation, "lTitleModuleName", "Module Name", 11, 12, true);
    AddWizardLabel(tsModuleCreation, "lModuleName", "Please enter the module name", 12, 36, false);
    eModuleName = new QLineEdit(tsModuleCreation);
    eModuleName->setObjectName("eModuleName");
    eModuleName->setGeometry(16, 80, 380, 22);
    bModuleName = new QPushButton(QStringLiteral("..."), tsModuleCreation);
    bModuleName->setObjectName("bModuleName");
    bModuleName->setGeometry(400, 80, 24, 22);
    qdv::forms::SetTag(bModuleName, 22);
    tsAreaCreation = AddSheet("tsAreaCreation");
    AddWizardLabel(tsAreaCreation, "lTitleCreateAreas", "Create Areas", 13, 12, true);
    AddWizardLabel(tsAreaCreation, "lAreaExplain",
                   "Every module needs at least one area. Areas are easily created using the area wizard. Use the "
                   "area wizard now to create as many areas as you would like. You can always create more areas "
                   "later by accessing the wizard in the main menu.",
                   20, 36, false)
        ->setGeometry(16, 36, 460, 64);
    AddWizardLabel(tsAreaCreation, "lCurrentAreas", "Current areas", 15, 108, false);
    lbAreas = new QListWidget(tsAreaCreation);
    lbAreas->setObjectName("lbAreas");
    // Sorting orders the rows by area name, so a row number here does not match a position in the
    // resource list.
    lbAreas->setSortingEnabled(true);
    lbAreas->setGeometry(16, 140, 300, 160);
    bNewArea = new QPushButton(QStringLiteral("New Area"), tsAreaCreation);
    bNewArea->setObjectName("bNewArea");
    bNewArea->setGeometry(330, 140, 100, 25);
    qdv::forms::SetTag(bNewArea, 14);
    tsFinish = AddSheet("tsFinish");
    AddWizardLabel(tsFinish, "lTitleFinish", "Finish", 16, 12, true);
    AddWizardLabel(tsFinish, "lCongrats", "Congratulations!", 17, 36, true);
    AddWizardLabel(tsFinish, "lCongratsExplain",
                   "You now have a playable module that you can adventure on your own, give to friends or explore in "
                   "a group. Use the qdforge to make the experience even more immersive and distinctivley yours.",
                   18, 64, false)
        ->setGeometry(16, 64, 460, 64);
    AddWizardLabel(tsFinish, "lPressFinish", "Press FINISH to complete the module", 19, 140, false);
    AddWizardLabel(tsFinish, "lPalette",
                   "The terrain and game object palettes contain all kinds of interesting things like creatures and "
                   "items, which you can place in your area.",
                   23, 180, false)
        ->setGeometry(16, 180, 460, 48);
    m_pNameEdit = std::make_unique<TQDTLocEdit>();
    m_pNameEdit->m_nLanguage = GetTextLanguage();
    m_pNameEdit->AttachEdit(eModuleName);
    m_pNameEdit->AttachButton(bModuleName);
    LocalizeForm();
    // Has to agree with steps 0 to 3 in DefineSteps.
    SetStepCount(4);
    QObject::connect(eModuleName, &QLineEdit::textChanged, this, [this] { UpdateNextButton(); });
    QObject::connect(bNewArea, &QPushButton::clicked, this, [this] { bNewAreaClick(); });
}

// Defined in the source file, where TQDTLocEdit is a complete type, as deleting m_pNameEdit
// requires.
TdlgModuleWizard::~TdlgModuleWizard() = default;

// Controls whose caption is empty in the talk table are retagged to -1 first, which matches no
// table row, so the English text from the constructor is not replaced by a blank. The old tag is
// lost, so a later call cannot localize such a control.
void TdlgModuleWizard::LocalizeForm()
{
    constexpr int l_nRows = static_cast<int>(std::size(kModuleWizardRows));
    for (QObject* l_pChild : findChildren<QObject*>()) {
        const int l_nTag = qdv::forms::GetTag(l_pChild);
        // The range check must come first because the tag indexes the table. Tag 22, the name
        // button, reaches the row with caption 7304; tag 21 has caption -1 and is passed over.
        if (l_nTag > 1 && l_nTag < l_nRows && kModuleWizardRows[l_nTag].nCaption >= 0 &&
            GetTlkString(kModuleWizardRows[l_nTag].nCaption).IsEmpty()) {
            qdv::forms::SetTag(l_pChild, -1);
        }
    }
    LocalizeControls(this, kModuleWizardRows, l_nRows);
}

void TdlgModuleWizard::DefineSteps()
{
    const auto l_yes = [] { return true; };
    // The back closure returns false, as there is no page before the welcome page.
    DefineStep(0, tsStart, l_yes, {}, [] { return false; }, l_yes);
    DefineStep(1, tsModuleCreation, [this] { return ProposeModuleName(); }, [this] { return CreateModule(); }, {},
               [this] { return HasModuleName(); });
    // RefreshAreaList is the check for going on, but it also refills the list. It is the only
    // thing here that does, so asking for the button state is what brings new areas into view.
    DefineStep(2, tsAreaCreation, l_yes, {}, [this] { return LeaveAreasBack(); }, [this] { return RefreshAreaList(); });
    DefineStep(3, tsFinish, l_yes);
    SetOnFinish([this] { return SaveModuleInfo(); });
}

// Proposes the first numbered name that has no .mod file in the modules folder, and selects it so
// that typing replaces it.
bool TdlgModuleWizard::ProposeModuleName()
{
    const CTavString l_sBase = GetTlkString(kBaseNameRef);
    const CTavString l_sFolder =
        g_pTavBase != nullptr ? g_pTavBase->m_pAliases->GetAliasPath(CTavString("MODULES")) : CTavString();
    const std::filesystem::path l_folder(qdv::path::ToNative(l_sFolder.CStr()));
    QString l_sName;
    // The number has at least three digits: 7 gives the suffix 007 and 1000 gives 1000. If every
    // number is taken, the loop ends with the last name still in l_sName, and that one is
    // proposed.
    for (int n = 0; n <= 99999; ++n) {
        l_sName = QString::asprintf("%s%03d", l_sBase.CStr(), n);
        std::error_code l_error;
        if (!std::filesystem::exists(l_folder / (QStringToTav(l_sName).CStr() + std::string(".mod")), l_error)) {
            break;
        }
    }
    eModuleName->setText(TavToQString(QStringToTav(l_sName)));
    eModuleName->setFocus();
    eModuleName->selectAll();
    UpdateNextButton();
    return true;
}

bool TdlgModuleWizard::HasModuleName() const
{
    return !eModuleName->text().isEmpty();
}

// The module must exist before its name can be set, since the name lives in the info that
// NewModule sets up. When NewModule fails, nothing is changed and the step reports false.
bool TdlgModuleWizard::CreateModule()
{
    if (!m_pFrame->NewModule()) {
        return false;
    }
    m_pFrame->Module->Info->ModuleName = m_pNameEdit->LocString();
    return true;
}

// Reads the module's resources afresh on each call, so it also sees areas made since the last one.
// An empty list gives false, which enforces the rule of at least one area.
bool TdlgModuleWizard::RefreshAreaList()
{
    QStringList l_areas;
    ListModuleResourcesInto(kAreaResType, l_areas);
    FillAreaList(l_areas);
    return lbAreas->count() > 0;
}

void TdlgModuleWizard::FillAreaList(const QStringList& a_areas)
{
    lbAreas->clear();
    for (const QString& l_sArea : a_areas) {
        lbAreas->addItem(TavToQString(ReadAreaName(CResRef(QStringToTav(l_sArea)), GetTextLanguage())));
    }
}

// Undoes CreateModule: the module is closed without a question, so that going forward again starts
// from a new one.
bool TdlgModuleWizard::LeaveAreasBack()
{
    m_pFrame->Action("actCloseSilent")->trigger();
    lbAreas->clear();
    return true;
}

// Runs on finish. Returns false when no module or info is there, or when the file cannot be
// written; in the latter case the user sees the path in an error box.
bool TdlgModuleWizard::SaveModuleInfo()
{
    TModule* l_pModule = m_pFrame->Module;
    if (l_pModule == nullptr || l_pModule->Info == nullptr) {
        return false;
    }
    // The work folder holds the module info under the name the module document reads.
    const std::filesystem::path l_path =
        std::filesystem::path(qdv::path::ToNative(l_pModule->WorkFolder.CStr())) / "module.ifo";
    if (l_pModule->Info->WriteIFO(CTavString(l_path.string().c_str())) == 0) {
        qdv::forms::CPrompter::Current().Error(this, TavToQString(CTavString(l_path.string().c_str())),
                                               TavToQString(GetTlkString(kErrorCaptionRef)));
        return false;
    }
    // Reached only after a successful write.
    m_pFrame->SetModified(true);
    return true;
}

// UpdateNextButton follows the area wizard so that RefreshAreaList can pick up the new areas.
void TdlgModuleWizard::bNewAreaClick()
{
    m_pFrame->Action("actWizardArea")->trigger();
    UpdateNextButton();
}

// Answering no leaves both wizard and module as they are. On yes the module is closed before the
// base class ends the dialog.
void TdlgModuleWizard::bCancelClick()
{
    if (qdv::forms::CPrompter::Current().YesNo(this, TavToQString(FormatTlkString(kCancelQuestionRef)),
                                               TavToQString(GetTlkString(kWarningCaptionRef)))) {
        m_pFrame->Action("actCloseSilent")->trigger();
        TdlgWizard::bCancelClick();
    }
}

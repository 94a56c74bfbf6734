/*
 * Links a door, trigger or waypoint of the open area with one in a chosen area of the module, in
 * one direction or both; a separate function makes a transition script from a template. Choosing
 * an area loads its instance file and fills lists, pointer vectors and preview models, which the
 * overlay drawing and mouse picking share. List items carry an index into those vectors, so both
 * must be emptied before the file behind them is reloaded. On OK the selection passes through a
 * chain of questions, the links are set by tag, and the files concerned are written. If the chosen
 * area is the open one, its live file is used, not a second copy.
 */
#include "qdtoolset/areatransitiondialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "math3d/intersect.h"
#include "platform/folders.h"
#include "platform/localize.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/panelhandlers.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scriptcreator.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace areatransitiondialog_cpp {

constexpr uint16_t kScriptType = 2009;
constexpr int32_t kStrRefNoSource = 66910;
constexpr int32_t kStrRefNoTarget = 66905;
constexpr int32_t kStrRefSourceTag = 66908;
constexpr int32_t kStrRefTargetTag = 66909;
constexpr int32_t kStrRefConfirm = 67050;
constexpr int32_t kStrRefRelinkEntry = 66911;
constexpr int32_t kStrRefRelinkQuestion = 67052;
constexpr int32_t kStrRefQuestionCaption = 63391;
constexpr int32_t kStrRefWriteFailed = 8129;
constexpr int32_t kStrRefWriteFailedCaption = 8130;
// Triggers of another type are left out of the target list, see LoadTargetArea.
constexpr int32_t kTransitionTrigger = 1;
// Edge of one tile in scene units; CenterCamera uses it to turn a size in tiles into a position.
constexpr float kTileSize = 10.0f;

// The position of a row matches the tag that BuildControls gives a control: row 4 belongs to
// lTargetArea with tag 4, row 23 to stAreaDisplayCaption with tag 23. Rows of controls without a
// fixed caption, such as the lists with tags 15, 17 and 19, hold -1. Inserting a row or changing a
// tag shifts the captions of the others.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},   {5197, -1, -1}, {67, -1, -1},   {1082, -1, -1}, {7157, -1, -1}, {-1, -1, -1},
    {7158, -1, -1}, {5349, -1, -1}, {7167, -1, -1}, {6588, -1, -1}, {7168, -1, -1}, {7165, -1, -1},
    {7162, -1, -1}, {7163, -1, -1}, {7159, -1, -1}, {-1, -1, -1},   {7161, -1, -1}, {-1, -1, -1},
    {7160, -1, -1}, {-1, -1, -1},   {-1, -1, -1},   {-1, -1, -1},   {-1, -1, -1},   {7164, -1, -1},
    {-1, -1, -1},
};

// Returns the control with its own type, so that it can be created, tagged and assigned to a
// member in one expression.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

void Warn(QWidget* a_pOwner, const QString& a_sText)
{
    qdv::forms::CPrompter::Current().Show(a_pOwner, a_sText, QString(), qdv::forms::Icon::kWarning,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

// The caller chooses the preselected answer: bOKClick uses No for the questions about tags and Yes
// for the general confirmation.
bool Ask(QWidget* a_pOwner, const QString& a_sText, qdv::forms::Answer a_default)
{
    return qdv::forms::CPrompter::Current().YesNo(a_pOwner, a_sText,
                                                  TavToQString(GetTlkString(kStrRefQuestionCaption)),
                                                  qdv::forms::Icon::kQuestion, a_default);
}

// The text without the lines that start (after blanks) with "//", and without carriage returns.
std::string StripCommentLines(const std::string& a_sText)
{
    std::string l_sOut;
    size_t l_nStart = 0;
    while (l_nStart < a_sText.size()) {
        size_t l_nEnd = a_sText.find('\n', l_nStart);
        const bool l_bLast = l_nEnd == std::string::npos;
        if (l_bLast) {
            l_nEnd = a_sText.size();
        }
        // The newline is not part of l_sLine; it is put back below if the line is kept.
        const std::string l_sLine = a_sText.substr(l_nStart, l_nEnd - l_nStart);
        // A carriage return counts as blank, so an empty line of a CRLF file is seen as blank and
        // kept as an empty line.
        const size_t l_nFirst = l_sLine.find_first_not_of(" \t\r");
        // The npos test has to come first, because compare throws when its start lies beyond the
        // end. With "  // note" the first character found is at 2 and the line is dropped; "Run();
        // // note" starts with R and is kept whole, comment included.
        if (l_nFirst == std::string::npos || l_sLine.compare(l_nFirst, 2, "//") != 0) {
            l_sOut += l_sLine;
            // A last line without a newline stays without one.
            if (!l_bLast) {
                l_sOut += '\n';
            }
        }
        // For the last line l_nEnd is the size of the text, so the start moves past it and the
        // loop ends.
        l_nStart = l_nEnd + 1;
    }
    std::string l_sClean;
    for (char l_c : l_sOut) {
        if (l_c != '\r') {
            l_sClean += l_c;
        }
    }
    return l_sClean;
}

}  // namespace areatransitiondialog_cpp

// Runs in a fixed order: find a free name, read the template, write the source, compile, then
// announce the result. Every failure shows a warning and returns an empty string, so callers need
// to test just for that.
CTavString CreateTransitionScript(QWidget* a_pParent, const CTavString& a_sTag)
{
    using namespace areatransitiondialog_cpp;
    // 1. Only resource-name characters reach the name and the path.
    std::string l_sPrefix = "AT_";
    for (const char* l_p = a_sTag.CStr(); l_p != nullptr && *l_p != 0; ++l_p) {
        const char l_c = *l_p;
        if ((l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') || l_c == '_') {
            l_sPrefix += l_c;
        }
    }
    // The tag "North Gate-01" has become "AT_NorthGate01" by now; the cut at 12 gives
    // "AT_NorthGate" and the underscore makes 13 characters. That leaves three of the 16 a
    // resource name can have for making it unique. A tag without usable characters gives "AT__".
    l_sPrefix = l_sPrefix.substr(0, 12) + "_";
    CResRef l_cName;
    // The null test stands first so that GetNewResRef is not called without a resource manager;
    // both cases end in the same warning.
    if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(CResRef(l_sPrefix.c_str()), kScriptType, l_cName) == 0) {
        Warn(a_pParent, QStringLiteral("No free transition script name for ") + QString::fromStdString(l_sPrefix));
        return CTavString();
    }
    const CTavString l_sName = ResRefToString(l_cName);
    // 2. and 3.
    std::string l_sTemplate;
    if (!ReadScriptSource(CTavString("qd_g0_transition"), l_sTemplate)) {
        Warn(a_pParent, QStringLiteral("The transition script template qd_g0_transition cannot be read."));
        return CTavString();
    }
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".NSS");
    const std::string l_sText = StripCommentLines(l_sTemplate);
    std::string l_sError;
    // An empty path means there is no place to write to, and it is tested before WriteFile is
    // tried.
    if (l_sPath.empty() || !qdv::safewrite::WriteFile(l_sPath, l_sText.data(), l_sText.size(), &l_sError)) {
        Warn(a_pParent, TavToQString(FormatTlkString(kStrRefWriteFailed, l_sPath.c_str())));
        return CTavString();
    }
    // 4.
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    // The refresh just before makes the newly written source known to the resource manager, so it
    // has to stay ahead of the compiling.
    CompileScriptToModule(l_cName, a_pParent);
    const std::string l_sCompiled = GetWorkFolderFile(l_sName + ".ncs");
    // Success is judged by the compiled file and not by a return value. Both spellings of the
    // extension are tried because a case-sensitive file system treats them as different files.
    if (!QFileInfo::exists(QString::fromStdString(l_sCompiled)) &&
        !QFileInfo::exists(QString::fromStdString(GetWorkFolderFile(l_sName + ".NCS")))) {
        Warn(a_pParent, QStringLiteral("The transition script ") + TavToQString(l_sName) +
                            QStringLiteral(" did not compile."));
        return CTavString();
    }
    UpdateModuleResourceTree(l_sName);
    // The compiled file did not exist at the first refresh, so the folder is read again before the
    // name goes to the caller.
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    // 5.
    return l_sName;
}

// The order of the steps matters. The event handler needs the panel from BuildControls, and
// loading an area needs both the excluded object, to leave it out of the lists, and the handler,
// to place the camera. That is why the open area is loaded near the end.
TdlgAreaTransition::TdlgAreaTransition(QWidget* a_pOwner, TQDBase* a_pExcluded, TQDBase* a_pSource,
                                       LumContext* a_pSharedContext)
    : QDialog(a_pOwner)
{
    using namespace areatransitiondialog_cpp;
    static_cast<void>(a_pSharedContext);
    // 1.
    BuildControls();
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    // 2.
    m_pSource = a_pSource;
    m_sourceKind = KindOf(a_pSource);
    // Without an explicit exclusion the source itself is left out of the lists, so it cannot be
    // chosen as its own target.
    m_pExcluded = a_pExcluded != nullptr ? a_pExcluded : a_pSource;
    // 4.
    m_pHandler = std::make_unique<TLumarinPanelEventHandlerForArea>(apArea, this, [this] { DrawOverlay(); });
    // 6.
    UpdateOptions();
    // The preselection follows the kind of source: a door looks for a door and a trigger for a
    // trigger, both ways. With an unknown source the state set in BuildControls remains.
    if (m_sourceKind == kTrigger) {
        rbTargetTrigger->setChecked(true);
        rbBothWays->setChecked(true);
    } else if (m_sourceKind == kDoor) {
        rbTargetDoor->setChecked(true);
        rbBothWays->setChecked(true);
    } else if (m_sourceKind == kWaypoint) {
        rbTargetTrigger->setChecked(true);
        // A waypoint has no link of its own, so the sensible start is a link from the target to
        // it.
        rbTargetToCurrent->setChecked(true);
    }
    // setChecked does not emit clicked, so the handler is called by hand to show the list that
    // fits the preselected type.
    rbTargetTypeClick();
    // 3., 5. and 7.: the area open in the main window.
    if (frmFrame != nullptr && frmFrame->AreaView != nullptr && frmFrame->AreaView->Area != nullptr) {
        SetCurrentArea(frmFrame->AreaView->Area->ResRef, frmFrame->AreaView->GitFile, frmFrame->AreaView->MainScene);
    }
    m_bOneWay = false;
}

// The handler goes first, since its callback draws with this dialog's data. The models are taken
// out of the scene while the panel still exists: as a child widget it is destroyed later, by the
// base class.
TdlgAreaTransition::~TdlgAreaTransition()
{
    m_pHandler.reset();
    DeletePreviewModels();
    if (m_pOwnFile != nullptr) {
        m_pOwnFile->Clear();
    }
}

void TdlgAreaTransition::BuildControls()
{
    using namespace areatransitiondialog_cpp;
    qdv::forms::SetTag(this, 3);
    setObjectName(QStringLiteral("dlgAreaTransition"));
    setWindowTitle(QStringLiteral("Area Transition"));
    setModal(true);
    resize(640, 400);
    setMinimumSize(600, 300);
    auto* l_pLayout = new QHBoxLayout(this);
    auto* l_pLeft = new QVBoxLayout();
    stAreaDisplayCaption = Tagged(new QLabel(QStringLiteral("Area Transitions and Waypoints in Target Area"), this), 23,
                                  "stAreaDisplayCaption");
    apArea = new TLumarinPanel(this, 320, 300);
    apArea->setObjectName(QStringLiteral("apArea"));
    apArea->setMinimumSize(320, 240);
    lAreaDisplayStatus = Tagged(new QLabel(this), 24, "lAreaDisplayStatus");
    l_pLeft->addWidget(stAreaDisplayCaption);
    l_pLeft->addWidget(apArea, 1);
    l_pLeft->addWidget(lAreaDisplayStatus);
    l_pLayout->addLayout(l_pLeft, 1);

    auto* l_pRight = new QVBoxLayout();
    lTargetArea = Tagged(new QLabel(QStringLiteral("Target Area"), this), 4, "lTargetArea");
    cbAreas = Tagged(new QComboBox(this), 5, "cbAreas");
    cbAreas->setMaxVisibleItems(16);
    gbConnect = Tagged(new QGroupBox(QStringLiteral(" Connect "), this), 10, "gbConnect");
    auto* l_pConnect = new QVBoxLayout(gbConnect);
    // Radio buttons exclude one another among children of the same parent. With the two group
    // boxes as parents, direction and target type are chosen independently.
    rbBothWays = Tagged(new QRadioButton(QStringLiteral("Both Ways"), gbConnect), 11, "rbBothWays");
    rbCurrentToTarget = Tagged(new QRadioButton(QStringLiteral("Current To Target"), gbConnect), 12, "rbCurrentToTarget");
    rbTargetToCurrent = Tagged(new QRadioButton(QStringLiteral("Target To Current"), gbConnect), 13, "rbTargetToCurrent");
    rbBothWays->setChecked(true);
    l_pConnect->addWidget(rbBothWays);
    l_pConnect->addWidget(rbCurrentToTarget);
    l_pConnect->addWidget(rbTargetToCurrent);
    gbTargetType = Tagged(new QGroupBox(QStringLiteral("Target Type"), this), 6, "gbTargetType");
    auto* l_pType = new QVBoxLayout(gbTargetType);
    rbTargetDoor = Tagged(new QRadioButton(QStringLiteral("Door"), gbTargetType), 7, "rbTargetDoor");
    rbTargetTrigger = Tagged(new QRadioButton(QStringLiteral("Trigger"), gbTargetType), 8, "rbTargetTrigger");
    rbTargetWaypoint = Tagged(new QRadioButton(QStringLiteral("Waypoint"), gbTargetType), 9, "rbTargetWaypoint");
    rbTargetTrigger->setChecked(true);
    l_pType->addWidget(rbTargetDoor);
    l_pType->addWidget(rbTargetTrigger);
    l_pType->addWidget(rbTargetWaypoint);
    // Builds a label and a list on a panel of their own, so that UpdateOptions can show or hide
    // both at once. The controls reach the members through the reference parameters, and the list
    // takes the tag after its label's: 16 for lAvailableDoors gives 17 for lbAreaDoors.
    auto l_listPanel = [this](const char* a_pName, const char* a_pCaption, int a_nTag, QLabel*& r_pLabel,
                              QListWidget*& r_pList, const char* a_pLabelName, const char* a_pListName) {
        auto* l_pPanel = new QWidget(this);
        l_pPanel->setObjectName(QString::fromLatin1(a_pName));
        auto* l_pPanelLayout = new QVBoxLayout(l_pPanel);
        r_pLabel = Tagged(new QLabel(QString::fromLatin1(a_pCaption), l_pPanel), a_nTag, a_pLabelName);
        r_pList = Tagged(new QListWidget(l_pPanel), a_nTag + 1, a_pListName);
        // Sorting by text means that a row number says nothing about the position in m_doors,
        // m_triggers or m_waypoints; the items carry that index as user data.
        r_pList->setSortingEnabled(true);
        l_pPanelLayout->addWidget(r_pLabel);
        l_pPanelLayout->addWidget(r_pList);
        return l_pPanel;
    };
    pAreaDoors = l_listPanel("pAreaDoors", "Available Doors:", 16, lAvailableDoors, lbAreaDoors, "lAvailableDoors",
                             "lbAreaDoors");
    pAreaTriggers = l_listPanel("pAreaTriggers", "Available Triggers:", 18, lAvailableTriggers, lbAreaTriggers,
                                "lAvailableTriggers", "lbAreaTriggers");
    pAreaWaypoints = l_listPanel("pAreaWaypoints", "Available Waypoints:", 14, lAvailableWaypoints, lbAreaWaypoints,
                                 "lAvailableWaypoints", "lbAreaWaypoints");
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 1, "bOK");
    bOK->setDefault(true);
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 2, "bCancel");
    l_pRight->addWidget(lTargetArea);
    l_pRight->addWidget(cbAreas);
    l_pRight->addWidget(gbConnect);
    l_pRight->addWidget(gbTargetType);
    l_pRight->addWidget(pAreaDoors, 1);
    l_pRight->addWidget(pAreaTriggers, 1);
    l_pRight->addWidget(pAreaWaypoints, 1);
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pRight->addLayout(l_pButtons);
    l_pLayout->addLayout(l_pRight);

    // activated is emitted when the user picks an entry, not when setCurrentIndex is called.
    // SetCurrentArea can therefore set the row without loading the area twice.
    connect(cbAreas, &QComboBox::activated, this, [this] { cbAreasChange(); });
    for (QRadioButton* l_pButton : {rbTargetDoor, rbTargetTrigger, rbTargetWaypoint}) {
        connect(l_pButton, &QRadioButton::clicked, this, [this] { rbTargetTypeClick(); });
    }
    for (QListWidget* l_pList : {lbAreaDoors, lbAreaTriggers, lbAreaWaypoints}) {
        // The overlay marks the selected object, so the view has to be redrawn when the row
        // changes, whether by a click in the list or by a pick in the view.
        connect(l_pList, &QListWidget::currentRowChanged, this, [this] { apArea->update(); });
    }
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    apArea->OnMouseDown = [this](TOpenGLPanel&, Qt::MouseButton a_button, Qt::KeyboardModifiers, int a_nX, int a_nY) {
        apAreaMouseDown(a_button, a_nX, a_nY);
    };
    apArea->OnMouseMove = [this](TOpenGLPanel&, Qt::MouseButtons, Qt::KeyboardModifiers, int a_nX, int a_nY) {
        apAreaMouseMove(a_nX, a_nY);
    };
}

// A null pointer passes through all the casts as null and ends as kNone, so the constructor can
// hand over its source unchecked.
TdlgAreaTransition::TKind TdlgAreaTransition::KindOf(TQDBase* a_pObject)
{
    if (dynamic_cast<TQDDoorInstance*>(a_pObject) != nullptr) {
        return kDoor;
    }
    if (dynamic_cast<TQDTriggerInstance*>(a_pObject) != nullptr) {
        return kTrigger;
    }
    if (dynamic_cast<TQDWaypointInstance*>(a_pObject) != nullptr) {
        return kWaypoint;
    }
    return kNone;
}

// Gives an empty string for null and for other kinds of objects.
CTavString TdlgAreaTransition::TagOf(TQDBase* a_pObject)
{
    if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(a_pObject)) {
        return l_pDoor->Tag;
    }
    if (auto* l_pTrigger = dynamic_cast<TQDTriggerInstance*>(a_pObject)) {
        return l_pTrigger->Tag;
    }
    if (auto* l_pWaypoint = dynamic_cast<TQDWaypointInstance*>(a_pObject)) {
        return l_pWaypoint->Tag;
    }
    return CTavString();
}

// Tells whether the instance still has the tag of its blueprint, as other instances of that
// blueprint may have too. Links name their end by tag, so bOKClick asks before it uses such a tag.
// Waypoints, and instances whose blueprint cannot be loaded, answer false.
bool TdlgAreaTransition::HasBlueprintTag(TQDBase* a_pObject)
{
    if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(a_pObject)) {
        if (!l_pDoor->TemplateResRef.IsValid()) {
            return false;
        }
        TQDDoorTemplate l_blueprint;
        // The tags are compared after a successful load; otherwise the tag of a blueprint that was
        // not filled would be compared.
        return l_blueprint.Load(l_pDoor->TemplateResRef.GetResRefStr(), kNoResType) != 0 &&
               l_blueprint.Tag == l_pDoor->Tag;
    }
    if (auto* l_pTrigger = dynamic_cast<TQDTriggerInstance*>(a_pObject)) {
        if (!l_pTrigger->TemplateResRef.IsValid()) {
            return false;
        }
        TQDTriggerTemplate l_blueprint;
        return l_blueprint.Load(l_pTrigger->TemplateResRef.GetResRefStr(), kNoResType) != 0 &&
               l_blueprint.Tag == l_pTrigger->Tag;
    }
    return false;
}

// The three members have to be set first: FillAreaList looks for the current area by its name, and
// LoadTargetArea compares with both name and file to decide whether the open file can be used.
void TdlgAreaTransition::SetCurrentArea(const CResRef& a_cArea, TGITFile* a_pFile, Scene* a_pScene)
{
    m_cCurrentArea = a_cArea;
    m_pCurrentFile = a_pFile;
    m_pCurrentScene = a_pScene;
    const int l_nIndex = FillAreaList();
    // The row is looked up by the stored index because the box is sorted by shown name. If the
    // area was not found, -1 matches no entry, no row is selected, and IsSelectionComplete stays
    // false.
    cbAreas->setCurrentIndex(cbAreas->findData(l_nIndex));
    LoadTargetArea(a_cArea);
}

int TdlgAreaTransition::ShowModal()
{
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Returns the index of the current area in m_areaNames, not a row of the box, or -1 if the area is
// not in the work folder or the folder cannot be listed.
int TdlgAreaTransition::FillAreaList()
{
    m_areaNames.clear();
    cbAreas->clear();
    cbAreas->model()->sort(0);
    int l_nCurrent = -1;
    const std::string l_sFolder = qdv::path::ToNative(GetWorkFolderPath().CStr());
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (l_sFolder.empty() || !qdv::folders::ListBelow(l_sFolder, "", l_entries)) {
        return -1;
    }
    std::vector<std::pair<QString, int>> l_items;
    for (const qdv::folders::FolderEntry& l_entry : l_entries) {
        const size_t l_nDot = l_entry.m_sName.rfind('.');
        // The npos test protects substr, which throws for a start beyond the end. Case is ignored,
        // so "cave01.ARE" is taken as well.
        if (l_entry.m_kind != qdv::folders::EntryKind::kFile || l_nDot == std::string::npos ||
            QString::fromStdString(l_entry.m_sName.substr(l_nDot)).compare(QStringLiteral(".are"),
                                                                           Qt::CaseInsensitive) != 0) {
            continue;
        }
        // A name that is no resource name cannot be an area of the module.
        const std::string l_sBase = l_entry.m_sName.substr(0, l_nDot);
        if (l_sBase.empty() || l_sBase.size() > 16 || !IsValidResRef(CTavString(l_sBase.c_str()))) {
            continue;
        }
        // The index is taken before the append and so points to the name added next. It travels
        // with the shown text through the sort and ends up as the item's data, from which
        // cbAreasChange gets the resource name back.
        const int l_nIndex = static_cast<int>(m_areaNames.size());
        m_areaNames.append(QString::fromStdString(l_sBase));
        const CResRef l_cArea(l_sBase.c_str());
        CTavString l_sShown = ReadAreaName(l_cArea, 0);
        // An area without a readable name is listed under its resource name, so it can still be
        // chosen.
        if (l_sShown.IsEmpty()) {
            l_sShown = CTavString(l_sBase.c_str());
        }
        l_items.push_back({TavToQString(l_sShown), l_nIndex});
        if (QString::fromStdString(l_sBase).left(16).compare(TavToQString(m_cCurrentArea.GetResRefStr()),
                                                            Qt::CaseInsensitive) == 0) {
            l_nCurrent = l_nIndex;
        }
    }
    // Names that differ in case alone count as equal and keep the order of the folder listing.
    std::stable_sort(l_items.begin(), l_items.end(), [](const auto& a_a, const auto& a_b) {
        return QString::compare(a_a.first, a_b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& l_item : l_items) {
        cbAreas->addItem(l_item.first, l_item.second);
    }
    return l_nCurrent;
}

// Lists, vectors and models belong together, since the items index the vectors and the models
// point to the objects. This has to run before the file that owns the objects is cleared or
// replaced.
void TdlgAreaTransition::ClearTargetLists()
{
    lbAreaDoors->clear();
    lbAreaTriggers->clear();
    lbAreaWaypoints->clear();
    m_doors.clear();
    m_triggers.clear();
    m_waypoints.clear();
    DeletePreviewModels();
}

void TdlgAreaTransition::DeletePreviewModels()
{
    for (std::vector<CLumObject*>* l_pModels : {&m_doorModels, &m_waypointModels}) {
        for (CLumObject* l_pModel : *l_pModels) {
            // Objects without a model have a null entry, which keeps the positions equal to those
            // in the object vectors.
            if (l_pModel != nullptr) {
                // The scene has to let go of the model before it is deleted, or it would go on
                // with a dangling pointer.
                l_pModel->SetScene(nullptr);
                delete l_pModel;
            }
        }
        l_pModels->clear();
    }
}

// Returns null if the name is empty or longer than a resource name, or if the model does not
// exist; the object is then listed without being visible or pickable in the view. The caller owns
// the model, and DeletePreviewModels frees it.
CLumObject* TdlgAreaTransition::PreviewModel(const CTavString& a_sModel, TQDBase* a_pOwner)
{
    if (a_sModel.IsEmpty() || a_sModel.GetLength() > 16 || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(CResRef(a_sModel.CStr()), 2002, nullptr) == 0) {
        return nullptr;
    }
    CLumObject* l_pModel = NewGob(a_sModel.CStr(), nullptr, nullptr);
    if (l_pModel == nullptr) {
        return nullptr;
    }
    l_pModel->SetPosition(a_pOwner->m_vPosition.x, a_pOwner->m_vPosition.y, a_pOwner->m_vPosition.z);
    l_pModel->SetOrientation(a_pOwner->m_qOrientation);
    // A hit on the model answers the object it stands for.
    l_pModel->SetUserData(a_pOwner);
    l_pModel->SetScene(apArea->GetScene());
    return l_pModel;
}

// On success the lists, vectors and models describe the given area and m_pTargetFile holds its
// objects. If the area cannot be read, the lists stay empty, m_pTargetFile is null and
// m_bAreaLoaded is false, which blocks OK.
bool TdlgAreaTransition::LoadTargetArea(const CResRef& a_cArea)
{
    // Override cursors form a stack, so each way out of this method has to restore once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 2.
    ClearTargetLists();
    // The target is noted before the area is read. After a failure, m_bAreaLoaded still being
    // false lets cbAreasChange try the same area again.
    m_cTargetArea = a_cArea;
    m_bAreaLoaded = false;
    // 1. Sizes outside what an area can have are taken as the nearest size it can.
    CResGFF l_are(2012, "ARE ", a_cArea);
    CResGFFStructRef l_top;
    if (l_are.m_bLoaded == 0 || l_are.GetTopLevelStruct(&l_top) == 0) {
        // Restored before the warning, so that the message box does not appear under a wait
        // cursor.
        QApplication::restoreOverrideCursor();
        areatransitiondialog_cpp::Warn(this, QStringLiteral("The area ") + TavToQString(a_cArea.GetResRefStr()) +
                                                 QStringLiteral(" cannot be read."));
        m_pTargetFile = nullptr;
        return false;
    }
    int32_t l_bFound = 0;
    // A missing field gives the default size, and the clamp keeps the grid and the camera position
    // within bounds for damaged files.
    m_nWidth = ClampValue(l_are.ReadFieldINT(&l_top, "Width", &l_bFound, kDefaultTiles), kMinTiles, kMaxTiles);
    m_nHeight = ClampValue(l_are.ReadFieldINT(&l_top, "Height", &l_bFound, kDefaultTiles), kMinTiles, kMaxTiles);
    // 3.
    if (m_pCurrentFile != nullptr && a_cArea == m_cCurrentArea) {
        // For the open area the dialog works on the live file, so new links reach the objects
        // being edited. A private copy of an area chosen earlier is no longer needed.
        m_pOwnFile.reset();
        m_pTargetFile = m_pCurrentFile;
    } else {
        if (m_pOwnFile == nullptr) {
            m_pOwnFile = std::make_unique<TGITFile>();
            m_pOwnFile->SelectHandlers(0);
        }
        // The private file is reused from area to area, so the objects of the last one have to go
        // first.
        m_pOwnFile->Clear();
        m_pOwnFile->Load(a_cArea);
        m_pTargetFile = m_pOwnFile.get();
    }
    // 4. to 6.
    for (const auto& l_pDoor : m_pTargetFile->Doors) {
        if (l_pDoor.get() == m_pExcluded) {
            continue;
        }
        const int l_nIndex = static_cast<int>(m_doors.size());
        m_doors.push_back(l_pDoor.get());
        // Pushed for each listed door, even when the model is null: PickModel returns a position
        // in m_doorModels that is then used in m_doors.
        m_doorModels.push_back(PreviewModel(GetDoorModelName(*l_pDoor), l_pDoor.get()));
        auto* l_pItem = new QListWidgetItem(TavToQString(l_pDoor->Tag));
        l_pItem->setData(Qt::UserRole, l_nIndex);
        lbAreaDoors->addItem(l_pItem);
    }
    for (const auto& l_pTrigger : m_pTargetFile->Triggers) {
        // Triggers get no preview model; DrawOverlay draws their outlines, and PickTrigger finds
        // them by geometry.
        if (l_pTrigger.get() == m_pExcluded || l_pTrigger->Type != areatransitiondialog_cpp::kTransitionTrigger) {
            continue;
        }
        const int l_nIndex = static_cast<int>(m_triggers.size());
        m_triggers.push_back(l_pTrigger.get());
        auto* l_pItem = new QListWidgetItem(TavToQString(l_pTrigger->Tag));
        l_pItem->setData(Qt::UserRole, l_nIndex);
        lbAreaTriggers->addItem(l_pItem);
    }
    for (const auto& l_pWaypoint : m_pTargetFile->Waypoints) {
        if (l_pWaypoint.get() == m_pExcluded) {
            continue;
        }
        const int l_nIndex = static_cast<int>(m_waypoints.size());
        m_waypoints.push_back(l_pWaypoint.get());
        // All waypoints share one marker model, placed and turned like the waypoint it stands for.
        m_waypointModels.push_back(PreviewModel(CTavString("gi_waypoint"), l_pWaypoint.get()));
        auto* l_pItem = new QListWidgetItem(TavToQString(l_pWaypoint->Tag));
        l_pItem->setData(Qt::UserRole, l_nIndex);
        lbAreaWaypoints->addItem(l_pItem);
    }
    m_bAreaLoaded = true;
    // 7.
    CenterCamera();
    QApplication::restoreOverrideCursor();
    return true;
}

void TdlgAreaTransition::CenterCamera()
{
    // Aims at the middle of the area on the ground: 16 by 8 tiles are 160 by 80 units, so the
    // camera looks at (80, 40, 0).
    m_pHandler->LookAt(static_cast<float>(m_nWidth) * areatransitiondialog_cpp::kTileSize / 2.0f,
                       static_cast<float>(m_nHeight) * areatransitiondialog_cpp::kTileSize / 2.0f, 0.0f, 100.0f);
    apArea->update();
}

// UpdateOptions disables the other two directions but leaves a checked one checked, so the allowed
// direction has to be selected here as well.
void TdlgAreaTransition::SetOneWayOnly(bool a_bOneWay)
{
    m_bOneWay = a_bOneWay;
    UpdateOptions();
    if (a_bOneWay) {
        rbCurrentToTarget->setChecked(true);
    }
}

// Brings directions and visible list in line with the target type. A waypoint cannot hold a link,
// so with a waypoint as target just the way from current to target remains. Going back to a door
// or trigger enables the other directions again, unless one way is demanded, but does not restore
// the earlier choice.
void TdlgAreaTransition::UpdateOptions()
{
    if (rbTargetWaypoint->isChecked()) {
        rbCurrentToTarget->setChecked(true);
        rbBothWays->setEnabled(false);
        rbTargetToCurrent->setEnabled(false);
    } else {
        rbBothWays->setEnabled(!m_bOneWay);
        rbTargetToCurrent->setEnabled(!m_bOneWay);
    }
    pAreaDoors->setVisible(rbTargetDoor->isChecked());
    pAreaTriggers->setVisible(rbTargetTrigger->isChecked());
    pAreaWaypoints->setVisible(rbTargetWaypoint->isChecked());
}

// Runs as the callback given to the panel's event handler in the constructor. It reads the checked
// type and the current list rows at the time of drawing, so a change there needs no more than an
// update of the panel.
void TdlgAreaTransition::DrawOverlay()
{
    // 2.
    DrawAreaGrid(true, m_nWidth, m_nHeight, 0, 0);
    // 3.
    if (rbTargetDoor->isChecked() && lbAreaDoors->currentItem() != nullptr) {
        // The stored index is valid as long as lists and vectors are filled and cleared together.
        TQDDoorInstance* l_pDoor = m_doors[static_cast<size_t>(lbAreaDoors->currentItem()->data(Qt::UserRole).toInt())];
        DrawSelectionBox(l_pDoor->m_vBoundsMin, l_pDoor->m_vBoundsMax, l_pDoor->m_vPosition, l_pDoor->m_qOrientation);
    }
    // 4.
    const int l_nSelected = rbTargetTrigger->isChecked() && lbAreaTriggers->currentItem() != nullptr
                                ? lbAreaTriggers->currentItem()->data(Qt::UserRole).toInt()
                                : -1;
    for (size_t l_n = 0; l_n < m_triggers.size(); ++l_n) {
        TQDTriggerInstance* l_pTrigger = m_triggers[l_n];
        // The outlines are drawn for every target type, and the selected one is lighter. When
        // triggers are not the checked type, l_nSelected is -1 and none stands out.
        const Vector l_vColour = static_cast<int>(l_n) == l_nSelected ? Vector{0.8f, 0.8f, 1.0f} : Vector{0.4f, 0.4f, 1.0f};
        DrawPolygonOutline(&l_pTrigger->m_lDrapedPoints, l_pTrigger->m_vPosition, l_pTrigger->m_qOrientation,
                           l_pTrigger->m_vPosition, l_vColour, false);
    }
    // 5.
    if (rbTargetWaypoint->isChecked() && lbAreaWaypoints->currentItem() != nullptr) {
        TQDWaypointInstance* l_pWaypoint =
            m_waypoints[static_cast<size_t>(lbAreaWaypoints->currentItem()->data(Qt::UserRole).toInt())];
        DrawSelectionBox(l_pWaypoint->m_vBoundsMin, l_pWaypoint->m_vBoundsMax, l_pWaypoint->m_vPosition,
                         l_pWaypoint->m_qOrientation);
    }
}

// Returns the position of the hit model in the given vector, or -1. The y coordinate counts from
// the bottom of the panel; the mouse handlers convert it before they call.
int TdlgAreaTransition::PickModel(int a_nX, int a_nY, const std::vector<CLumObject*>& a_models) const
{
    Camera* l_pCamera = apArea->GetCamera();
    if (l_pCamera == nullptr) {
        return -1;
    }
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    Vector l_vPoint;
    if (l_pCamera->Pick(a_nX, a_nY, &l_vPoint, &l_hit) == 0) {
        return -1;
    }
    CLumObject* l_pHit = l_hit.m_hitObject.Get();
    for (size_t l_n = 0; l_n < a_models.size(); ++l_n) {
        // Without the null test, a click that hits no object would match the first entry without a
        // model and select the wrong object.
        if (l_pHit != nullptr && a_models[l_n] == l_pHit) {
            return static_cast<int>(l_n);
        }
    }
    return -1;
}

int TdlgAreaTransition::PickDoor(int a_nX, int a_nY) const
{
    return PickModel(a_nX, a_nY, m_doorModels);
}

int TdlgAreaTransition::PickWaypoint(int a_nX, int a_nY) const
{
    return PickModel(a_nX, a_nY, m_waypointModels);
}

int TdlgAreaTransition::PickTrigger(int a_nX, int a_nY) const
{
    Camera* l_pCamera = apArea->GetCamera();
    if (l_pCamera == nullptr) {
        return -1;
    }
    return PickTriggerAlongRay(l_pCamera->GetPosition(), l_pCamera->ScreenToDirection(a_nX, a_nY));
}

// Finds a trigger by cutting the ray with a horizontal plane at the height of each vertex and
// asking whether the point lies inside. From (5, 5, 20) straight down, a vertex at height 2 gives
// the point (5, 5, 2). Where triggers overlap, the last one in the list wins, since the outer loop
// goes on after a hit. Needs no camera itself; PickTrigger supplies the ray.
int TdlgAreaTransition::PickTriggerAlongRay(const Vector& a_vStart, const Vector& a_vDirection) const
{
    int l_nFound = -1;
    const Vector l_vEnd{a_vStart.x + a_vDirection.x, a_vStart.y + a_vDirection.y, a_vStart.z + a_vDirection.z};
    for (size_t l_n = 0; l_n < m_triggers.size(); ++l_n) {
        const TQDTriggerInstance* l_pTrigger = m_triggers[l_n];
        // The draped points follow the ground; a trigger that has none is tested with its plain
        // points.
        const TQDPointList& r_points =
            l_pTrigger->m_lDrapedPoints.empty() ? l_pTrigger->m_lPoints : l_pTrigger->m_lDrapedPoints;
        for (const Vector& l_vVertex : r_points) {
            const float l_fHeight = l_vVertex.z + l_pTrigger->m_vPosition.z;
            // A level ray does not cross a level plane at a single point, and a height that is not
            // finite gives no usable plane.
            if (std::fabs(a_vDirection.z) < 1e-9f || !std::isfinite(l_fHeight)) {
                continue;
            }
            // The plane is given as normal and offset: z - height = 0, hence the minus sign.
            const Vector l_vHit = IntersectLinePlane(Vector{0.0f, 0.0f, 1.0f}, -l_fHeight, a_vStart, l_vEnd);
            if (l_pTrigger->ContainsPoint(l_vHit)) {
                l_nFound = static_cast<int>(l_n);
                break;
            }
        }
    }
    return l_nFound;
}

QListWidget* TdlgAreaTransition::CheckedList() const
{
    return rbTargetDoor->isChecked() ? lbAreaDoors : rbTargetWaypoint->isChecked() ? lbAreaWaypoints : lbAreaTriggers;
}

// Goes from a vector index to a list row, the reverse of reading the user data. Setting the row
// also triggers the redraw connected in BuildControls. If no item carries the index, the selection
// stays as it was.
void TdlgAreaTransition::SelectTargetIndex(int a_nIndex)
{
    QListWidget* l_pList = CheckedList();
    for (int l_nRow = 0; l_nRow < l_pList->count(); ++l_nRow) {
        if (l_pList->item(l_nRow)->data(Qt::UserRole).toInt() == a_nIndex) {
            l_pList->setCurrentRow(l_nRow);
            return;
        }
    }
}

// Turns the current item of the visible list into its object. An index beyond the vector gives
// null, which Connect reports as a missing target.
TQDBase* TdlgAreaTransition::SelectedTarget() const
{
    QListWidget* l_pList = CheckedList();
    if (l_pList->currentItem() == nullptr) {
        return nullptr;
    }
    const size_t l_nIndex = static_cast<size_t>(l_pList->currentItem()->data(Qt::UserRole).toInt());
    if (l_pList == lbAreaDoors) {
        return l_nIndex < m_doors.size() ? m_doors[l_nIndex] : nullptr;
    }
    if (l_pList == lbAreaWaypoints) {
        return l_nIndex < m_waypoints.size() ? m_waypoints[l_nIndex] : nullptr;
    }
    return l_nIndex < m_triggers.size() ? m_triggers[l_nIndex] : nullptr;
}

bool TdlgAreaTransition::IsSelectionComplete() const
{
    return m_bAreaLoaded && cbAreas->currentIndex() >= 0 && CheckedList()->currentItem() != nullptr;
}

// The codes used by the connecting methods: 0 sets both links, 1 the link of the source to the
// target, 2 the link of the target to the source.
int TdlgAreaTransition::GetDirection() const
{
    if (rbBothWays->isChecked()) {
        return 0;
    }
    if (rbCurrentToTarget->isChecked()) {
        return 1;
    }
    return rbTargetToCurrent->isChecked() ? 2 : 0;
}

void TdlgAreaTransition::cbAreasChange()
{
    const int l_nIndex = cbAreas->currentData().toInt();
    if (l_nIndex < 0 || l_nIndex >= m_areaNames.size()) {
        return;
    }
    const CResRef l_cArea(QStringToTav(m_areaNames[l_nIndex]).CStr());
    // Choosing the loaded area again is ignored, which keeps the selection in the lists; a reload
    // would clear it.
    if (l_cArea != m_cTargetArea || !m_bAreaLoaded) {
        LoadTargetArea(l_cArea);
    }
}

void TdlgAreaTransition::rbTargetTypeClick()
{
    UpdateOptions();
    apArea->update();
}

void TdlgAreaTransition::apAreaMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    if (a_button != Qt::LeftButton) {
        return;
    }
    // Qt counts y from the top, picking from the bottom: in a panel 300 high, 40 becomes 260.
    const int l_nY = apArea->height() - a_nY;
    const int l_nIndex = rbTargetDoor->isChecked()       ? PickDoor(a_nX, l_nY)
                         : rbTargetWaypoint->isChecked() ? PickWaypoint(a_nX, l_nY)
                                                         : PickTrigger(a_nX, l_nY);
    // A click on empty ground leaves the current selection alone.
    if (l_nIndex >= 0) {
        SelectTargetIndex(l_nIndex);
    }
}

void TdlgAreaTransition::apAreaMouseMove(int a_nX, int a_nY)
{
    const int l_nY = apArea->height() - a_nY;
    QString l_sTag;
    if (rbTargetDoor->isChecked()) {
        const int l_n = PickDoor(a_nX, l_nY);
        l_sTag = l_n >= 0 ? TavToQString(m_doors[static_cast<size_t>(l_n)]->Tag) : QString();
    } else if (rbTargetWaypoint->isChecked()) {
        const int l_n = PickWaypoint(a_nX, l_nY);
        l_sTag = l_n >= 0 ? TavToQString(m_waypoints[static_cast<size_t>(l_n)]->Tag) : QString();
    } else {
        const int l_n = PickTrigger(a_nX, l_nY);
        l_sTag = l_n >= 0 ? TavToQString(m_triggers[static_cast<size_t>(l_n)]->Tag) : QString();
    }
    // Set on every move, so the tag disappears as soon as the mouse leaves the object.
    lAreaDisplayStatus->setText(l_sTag);
}

// ---- Connecting ----

bool TdlgAreaTransition::ConfirmRelink(int a_nDirection, TQDBase* a_pTarget)
{
    using namespace areatransitiondialog_cpp;
    QString l_sText;
    // Adds one line for an object that already has a link. Waypoints and unlinked objects add
    // nothing, so an empty text afterwards means that no link would be lost.
    const auto l_entry = [&l_sText](TQDBase* a_pObject) {
        CTavString l_sLink;
        if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(a_pObject)) {
            l_sLink = l_pDoor->LinkedTo;
        } else if (auto* l_pTrigger = dynamic_cast<TQDTriggerInstance*>(a_pObject)) {
            l_sLink = l_pTrigger->LinkedTo;
        }
        if (!l_sLink.IsEmpty()) {
            l_sText += TavToQString(FormatTlkString(kStrRefRelinkEntry, TagOf(a_pObject).CStr(), l_sLink.CStr()));
            l_sText += QLatin1Char('\n');
        }
    };
    // Asks about just those ends whose link Connect is going to overwrite: the source for 0 and 1,
    // the target for 0 and 2.
    if (a_nDirection == 0 || a_nDirection == 1) {
        l_entry(m_pSource);
    }
    if (a_nDirection == 0 || a_nDirection == 2) {
        l_entry(a_pTarget);
    }
    if (l_sText.isEmpty()) {
        return true;
    }
    l_sText += TavToQString(GetTlkString(kStrRefRelinkQuestion));
    return Ask(this, l_sText, qdv::forms::Answer::kYes);
}

// Stores the tag of the end and its kind, 1 for a door and 2 for a waypoint. A null or trigger end
// leaves the empty tag and kind 0, which clears the link; callers therefore pass a landing
// waypoint in place of a trigger. Returns false if the object cannot hold a link, as with a
// waypoint.
bool TdlgAreaTransition::SetLink(TQDBase* a_pObject, TQDBase* a_pEnd)
{
    CTavString l_sTag;
    uint8_t l_nKind = 0;
    if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(a_pEnd)) {
        l_sTag = l_pDoor->Tag;
        l_nKind = 1;
    } else if (auto* l_pWaypoint = dynamic_cast<TQDWaypointInstance*>(a_pEnd)) {
        l_sTag = l_pWaypoint->Tag;
        l_nKind = 2;
    }
    if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(a_pObject)) {
        l_pDoor->LinkedTo = l_sTag;
        l_pDoor->LinkedToFlags = l_nKind;
        return true;
    }
    if (auto* l_pTrigger = dynamic_cast<TQDTriggerInstance*>(a_pObject)) {
        l_pTrigger->LinkedTo = l_sTag;
        l_pTrigger->LinkedToFlags = l_nKind;
        return true;
    }
    return false;
}

// Makes the waypoint that stands in for a trigger as the end of a link, since SetLink can name
// doors and waypoints but not triggers. Can return null when no waypoint could be made.
TQDWaypointInstance* TdlgAreaTransition::CreateLandingWaypoint(TQDTriggerInstance* a_pTrigger, bool a_bCurrentArea)
{
    // 1. The middle of the trigger's box, which lies relative to its position.
    const Vector l_vMin = a_pTrigger->m_vBoundsMin;
    const Vector l_vMax = a_pTrigger->m_vBoundsMax;
    // With a box from (-2, 0, 0) to (4, 2, 0) and the trigger at (10, 20, 0), the middle is (1, 1,
    // 0) in the box and (11, 21, 0) in the area.
    const Vector l_vCentre{l_vMin.x + (l_vMax.x - l_vMin.x) / 2.0f + a_pTrigger->m_vPosition.x,
                           l_vMin.y + (l_vMax.y - l_vMin.y) / 2.0f + a_pTrigger->m_vPosition.y,
                           l_vMin.z + (l_vMax.z - l_vMin.z) / 2.0f + a_pTrigger->m_vPosition.z};
    TQDWaypointInstance* l_pWaypoint = nullptr;
    // A trigger with the tag "Gate" gets a waypoint "WP_Gate"; SetLink then stores this tag as the
    // link.
    const CTavString l_sTag = CTavString("WP_") + a_pTrigger->Tag;
    // In the open area the waypoint is made by the file itself and can be set down on the ground
    // of the scene. In another area it is just data in the loaded file and keeps the height of the
    // box's middle.
    if (a_bCurrentArea && m_pCurrentFile != nullptr) {
        // 3.
        l_pWaypoint =
            m_pCurrentFile->NewWaypointInstance(nullptr, 1.0f, 0.0f, 0.0f, 0.0f, l_vCentre.x, l_vCentre.y, l_vCentre.z);
        if (l_pWaypoint == nullptr) {
            return nullptr;
        }
        l_pWaypoint->Tag = l_sTag;
        if (m_pCurrentScene != nullptr) {
            CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
            if (l_pWaypoint->m_pModel != nullptr) {
                // The new waypoint's own model stands right on the segment and would otherwise be
                // found in place of the ground.
                l_hit.m_excludedObjects.Add(l_pWaypoint->m_pModel);
            }
            // The segment reaches 0.1 beyond the box at both ends, so a flat trigger still gives a
            // segment 0.2 long and not a single point.
            const Vector l_vTop{l_vCentre.x, l_vCentre.y, l_vMax.z + a_pTrigger->m_vPosition.z + 0.1f};
            const Vector l_vBottom{l_vCentre.x, l_vCentre.y, l_vMin.z + a_pTrigger->m_vPosition.z - 0.1f};
            Vector l_vHit;
            if (TfrmViewerArea::SegmentHitsScene(m_pCurrentScene, l_vTop, l_vBottom, l_vHit, l_hit) != 0) {
                // Only the height is corrected. Without a hit the waypoint stays in the middle of
                // the box.
                l_pWaypoint->SetPosition(l_vCentre.x, l_vCentre.y, l_vHit.z);
            }
        }
    } else if (m_pTargetFile != nullptr) {
        // 4.
        l_pWaypoint = new TQDWaypointInstance(nullptr, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, l_vCentre.x, l_vCentre.y,
                                              l_vCentre.z);
        l_pWaypoint->Tag = l_sTag;
        // From here on the waypoint belongs to the file's Waypoints, so it is not deleted here.
        m_pTargetFile->InsertWaypointInstance(l_pWaypoint, false);
    }
    // 6.
    if (l_pWaypoint != nullptr && frmFrame != nullptr && frmFrame->fraInventory != nullptr) {
        TGITFile* l_pFile = a_bCurrentArea ? m_pCurrentFile : m_pTargetFile;
        int32_t l_nIndex = -1;
        // The inventory names its node by position in the file, which is known only after the
        // waypoint has been added.
        for (size_t l_n = 0; l_pFile != nullptr && l_n < l_pFile->Waypoints.size(); ++l_n) {
            if (l_pFile->Waypoints[l_n].get() == l_pWaypoint) {
                l_nIndex = static_cast<int32_t>(l_n);
            }
        }
        frmFrame->fraInventory->RenameInstanceNode(
            (a_bCurrentArea ? m_cCurrentArea : m_cTargetArea).GetResRefStr(), TGITFile::kCodeWaypoint, l_sTag, l_nIndex);
    }
    return l_pWaypoint;
}

// Changes the objects in memory; writing them is left to bOKClick. Returns false before any change
// if there is no target or the user declines to replace existing links.
bool TdlgAreaTransition::Connect(int a_nDirection, TQDBase* a_pTarget)
{
    using namespace areatransitiondialog_cpp;
    if (a_pTarget == nullptr) {
        Warn(this, TavToQString(GetTlkString(kStrRefNoTarget)));
        return false;
    }
    // 1.
    if (!ConfirmRelink(a_nDirection, a_pTarget)) {
        return false;
    }
    // Comparing the files shows whether the target lies in the open area, which decides where its
    // landing waypoint is made.
    const bool l_bTargetHere = m_pTargetFile == m_pCurrentFile;
    // 2.
    if (a_nDirection == 0 || a_nDirection == 1) {
        TQDBase* l_pEnd = a_pTarget;
        if (auto* l_pTrigger = dynamic_cast<TQDTriggerInstance*>(a_pTarget)) {
            // Linking two triggers both ways makes two waypoints, one in each trigger, and each
            // trigger points to the waypoint in the other.
            l_pEnd = CreateLandingWaypoint(l_pTrigger, l_bTargetHere);
        }
        SetLink(m_pSource, l_pEnd);
    }
    // 3.
    if (a_nDirection == 0 || a_nDirection == 2) {
        TQDBase* l_pEnd = m_pSource;
        if (auto* l_pTrigger = dynamic_cast<TQDTriggerInstance*>(m_pSource)) {
            // The source lies in the open area, so its waypoint is made there whatever the target
            // area is.
            l_pEnd = CreateLandingWaypoint(l_pTrigger, true);
        }
        SetLink(a_pTarget, l_pEnd);
    }
    return true;
}

// A missing file object, an empty path and a failed save all lead to the same message and false.
bool TdlgAreaTransition::WriteInstanceFile(TGITFile* a_pFile, const CResRef& a_cArea)
{
    using namespace areatransitiondialog_cpp;
    const CTavString l_sName = ResRefToString(a_cArea);
    const std::string l_sPath = GetWorkFolderFile(l_sName + ".are");
    if (a_pFile != nullptr && !l_sPath.empty() && a_pFile->Save(CTavString(l_sPath.c_str()))) {
        return true;
    }
    qdv::forms::CPrompter::Current().Show(this, TavToQString(FormatTlkString(kStrRefWriteFailed, l_sPath.c_str())),
                                          TavToQString(GetTlkString(kStrRefWriteFailedCaption)),
                                          qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk,
                                          qdv::forms::Answer::kOk);
    return false;
}

// A No to any question asked here returns before Connect is called, so the dialog stays open with
// nothing changed and the selection can be corrected.
void TdlgAreaTransition::bOKClick()
{
    using namespace areatransitiondialog_cpp;
    // 1.
    if (m_pSource == nullptr) {
        Warn(this, TavToQString(GetTlkString(kStrRefNoSource)));
        // The dialog stays open after this and the next warning.
        return;
    }
    if (!IsSelectionComplete()) {
        Warn(this, TavToQString(GetTlkString(kStrRefNoTarget)));
        return;
    }
    // 2.
    const int l_nDirection = GetDirection();
    // 3.
    if ((l_nDirection == 0 || l_nDirection == 2) && HasBlueprintTag(m_pSource) &&
        !Ask(this, TavToQString(GetTlkString(kStrRefSourceTag)), qdv::forms::Answer::kNo)) {
        // The source's tag matters when the target is going to point to it, so it is asked about
        // for 0 and 2; the target's tag, below, for 0 and 1.
        return;
    }
    // 4.
    TQDBase* l_pTarget = SelectedTarget();
    // 5.
    if ((l_nDirection == 0 || l_nDirection == 1) && HasBlueprintTag(l_pTarget) &&
        !Ask(this, TavToQString(GetTlkString(kStrRefTargetTag)), qdv::forms::Answer::kNo)) {
        return;
    }
    // 6.
    if (!Ask(this, TavToQString(GetTlkString(kStrRefConfirm)), qdv::forms::Answer::kYes)) {
        return;
    }
    // 7. Both files are written even when one fails; a failure leaves the module marked changed.
    if (Connect(l_nDirection, l_pTarget)) {
        // When both ends lie in the open area there is a single file, and it is written once, by
        // the step below.
        if (m_pTargetFile != m_pCurrentFile) {
            WriteInstanceFile(m_pTargetFile, m_cTargetArea);
        }
        if (m_pCurrentFile != nullptr) {
            WriteInstanceFile(m_pCurrentFile, m_cCurrentArea);
        }
        if (frmFrame != nullptr) {
            frmFrame->SetModified(true);
        }
    }
    // 8.
    accept();
}

void TdlgAreaTransition::bCancelClick()
{
    // Links and waypoints are made in bOKClick alone, so there is nothing to undo.
    reject();
}

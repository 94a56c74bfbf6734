/*
 * Shows the stored plots in a tree, split into wizard-made plots and non-plots, and lets the user
 * create, edit, select and delete them. Reload reads the plot resources into m_plots, which owns
 * the summaries, while the tree nodes carry only bare addresses of summaries or blueprints. The
 * menu handlers act on the tree's current item, so whatever starts them has to set it first, and
 * they find the plot and the role by climbing the node's parents. Changes to non-plots stay in
 * memory until SaveNonPlots writes them.
 */
#include "qdtoolset/plotmanagerframe.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/prompter.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/plotwizard.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/resourceselection.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"

namespace plotmanagerframe_cpp {

constexpr int32_t kPlotsText = 2420;
constexpr int32_t kNonPlotsText = 3579;
constexpr int32_t kCastText = 2922;
constexpr int32_t kPropsText = 2980;
constexpr int32_t kGiverText = 2421;
constexpr int32_t kVillainText = 2422;
constexpr int32_t kExtrasText = 2423;
// What a node carries: its object and whether the object is a plot.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kIsPlotRole = Qt::UserRole + 1;

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// Gives back the address NewNode stored, or null for a null node. A node without stored data, such
// as the two roots, also yields null, since an unset QVariant converts to 0.
void* ObjectOf(const QTreeWidgetItem* a_pNode)
{
    if (a_pNode == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(a_pNode->data(0, kObjectRole).toULongLong()));
}

// The address is stored as an integer, so its type is lost: pass a TPlotSummary* when a_bPlot is
// true and a TQDTemplate* otherwise, because the readers cast back to exactly those types. The new
// node belongs to a_pParent and does not own the object.
QTreeWidgetItem* NewNode(QTreeWidgetItem* a_pParent, const QString& a_sText, const void* a_pObject, bool a_bPlot)
{
    auto* l_pNode = new QTreeWidgetItem(a_pParent);
    l_pNode->setText(0, a_sText);
    l_pNode->setData(0, kObjectRole, static_cast<qulonglong>(reinterpret_cast<uintptr_t>(a_pObject)));
    l_pNode->setData(0, kIsPlotRole, a_bPlot);
    return l_pNode;
}

// Maps the runtime class to the resource type number used by the selection dialog and Load. A null
// blueprint fails each dynamic_cast and gives -1 like an unknown class, so callers need no null
// test of their own.
int32_t TypeOf(const TQDTemplate* a_pBlueprint)
{
    if (dynamic_cast<const TQDCreatureTemplate*>(a_pBlueprint) != nullptr) {
        return 2027;
    }
    if (dynamic_cast<const TQDDoorTemplate*>(a_pBlueprint) != nullptr) {
        return 2042;
    }
    if (dynamic_cast<const TQDPlaceableTemplate*>(a_pBlueprint) != nullptr) {
        return 2044;
    }
    if (dynamic_cast<const TQDItemTemplate*>(a_pBlueprint) != nullptr) {
        return 2025;
    }
    return -1;
}

// Class and name both have to agree: a door and a creature with the same name do not match each
// other. The comparison ignores case, and an empty name matches nothing.
bool BlueprintMatches(const TQDTemplate* a_pBlueprint, const CTavString& a_sResRef, int32_t a_nResType)
{
    const auto* l_pObject = dynamic_cast<const TQDObject*>(a_pBlueprint);
    if (l_pObject == nullptr || TypeOf(a_pBlueprint) != a_nResType || a_sResRef.IsEmpty()) {
        return false;
    }
    return l_pObject->TemplateResRef.GetResRefStr().LowerCase() == a_sResRef.LowerCase();
}

// Creatures keep their name in FirstName, so they are tested before the general TQDObject case,
// which reads LocalizedName. Null or another class gets an empty label.
QString BlueprintName(const TQDTemplate* a_pBlueprint)
{
    if (const auto* l_pCreature = dynamic_cast<const TQDCreatureTemplate*>(a_pBlueprint)) {
        return TavToQString(PlotLocText(l_pCreature->FirstName));
    }
    if (const auto* l_pObject = dynamic_cast<const TQDObject*>(a_pBlueprint)) {
        return TavToQString(PlotLocText(l_pObject->LocalizedName));
    }
    return QString();
}

}  // namespace plotmanagerframe_cpp

using namespace plotmanagerframe_cpp;

// Builds the tree and one menu that serves all node kinds; PrepareContextMenu later hides the
// entries that do not fit. The fixed English captions stay until Localize replaces them.
TfraPlotManager::TfraPlotManager(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName(QStringLiteral("fraPlotManager"));
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    tvMain = new QTreeWidget(this);
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setHeaderHidden(true);
    tvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvMain->setContextMenuPolicy(Qt::CustomContextMenu);
    l_pLayout->addWidget(tvMain);
    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    // Takes a member pointer, so each entry runs its own handler on this frame. The connection has
    // this frame as its context and ends with it.
    const auto l_action = [this](const char* a_pName, const char* a_pText, void (TfraPlotManager::*a_pRun)()) {
        QAction* l_pAction = pmMain->addAction(QString::fromLatin1(a_pText));
        l_pAction->setObjectName(QString::fromLatin1(a_pName));
        connect(l_pAction, &QAction::triggered, this, [this, a_pRun] { (this->*a_pRun)(); });
        return l_pAction;
    };
    actNew = l_action("actNew", "New", &TfraPlotManager::actNewExecute);
    actNewNonPlot = l_action("actNewNonPlot", "New", &TfraPlotManager::actNewNonPlotExecute);
    actEdit = l_action("actEdit", "Edit", &TfraPlotManager::actEditExecute);
    actSelect = l_action("actSelect", "Select", &TfraPlotManager::actSelectExecute);
    actDelete = l_action("actDelete", "Delete", &TfraPlotManager::actDeleteExecute);
    actAddToNonPlot = l_action("actAddToNonPlot", "Add", &TfraPlotManager::actAddToNonPlotExecute);
    connect(tvMain, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& a_pos) { tvMainContextPopup(a_pos); });
    // A double click on a blueprint acts as Select. The node is made current first because
    // actSelectExecute reads the current item and takes no argument.
    connect(tvMain, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* a_pNode) {
        if (IsCastBlueprintNode(a_pNode) || IsPropNode(a_pNode)) {
            tvMain->setCurrentItem(a_pNode);
            actSelectExecute();
        }
    });
}

TfraPlotManager::~TfraPlotManager()
{
    // The nodes point at the plots: the tree goes first.
    tvMain->clear();
}

// Changes the menu only. Group labels get their text when nodes are built, and several node tests
// compare labels with the current string, so a language change also needs a Reload.
void TfraPlotManager::Localize()
{
    actEdit->setText(Tlk(7183));
    actSelect->setText(Tlk(7863));
    actDelete->setText(Tlk(7841));
    actNew->setText(Tlk(67302));
    actNewNonPlot->setText(Tlk(67302));
    actAddToNonPlot->setText(Tlk(62476));
}

// Frees the plot by erasing its owning pointer; an address that is not in the list changes
// nothing. The plot's nodes must be gone first, as they still hold the address.
void TfraPlotManager::FreePlot(TPlotSummary* a_pPlot)
{
    m_plots.erase(std::remove_if(m_plots.begin(), m_plots.end(),
                                 [a_pPlot](const std::unique_ptr<TPlotSummary>& r_pPlot) {
                                     return r_pPlot.get() == a_pPlot;
                                 }),
                  m_plots.end());
}

void TfraPlotManager::Reload()
{
    // Nodes go before the plots they point at. The call also deletes the two root items, so both
    // root pointers have to be set again right after.
    tvMain->clear();
    m_plots.clear();
    m_pPlotsRoot = new QTreeWidgetItem(tvMain);
    m_pPlotsRoot->setText(0, Tlk(kPlotsText));
    m_pNonPlotsRoot = new QTreeWidgetItem(tvMain);
    m_pNonPlotsRoot->setText(0, Tlk(kNonPlotsText));
    // The roots exist by now, so without a resource manager the tree still shows its two groups,
    // empty.
    if (g_pTavResMan == nullptr) {
        return;
    }
    std::unique_ptr<CTavStringList> l_pNames(g_pTavResMan->GetResourceNamesOfType(kPlotResType, 0));
    if (l_pNames == nullptr || l_pNames->GetCount() == 0) {
        return;
    }
    TdlgProgress l_progress(this, true);
    ++ProgressWindowsShown;
    l_progress.SetTaskRange(0, l_pNames->GetCount());
    l_progress.SetTitle(GetTlkString(2931));
    l_progress.show();
    TPlotFile l_file;
    for (int32_t i = 0; i < l_pNames->GetCount(); ++i) {
        l_progress.StepTask();
        auto l_pPlot = std::make_unique<TPlotSummary>();
        // A plot that cannot be read still gets its node, with what was read.
        l_file.ReadPlot(l_pPlot.get(), *l_pNames->GetString(i));
        l_pPlot->SetAcquireScript(AcquireScriptName);
        l_progress.SetTaskText(PlotLocText(l_pPlot->Name));
        // The node's address survives the move below: moving a unique_ptr, or growing m_plots,
        // does not move the plot itself.
        AddPlotNode(l_pPlot.get());
        m_plots.push_back(std::move(l_pPlot));
    }
}

// Taking a TQDTemplate* matters: callers may pass a derived class such as an item, and the
// conversion at the call makes the stored address the one BlueprintOfNode casts back to.
QTreeWidgetItem* TfraPlotManager::AddBlueprintNode(QTreeWidgetItem* a_pParent, TQDTemplate* a_pBlueprint)
{
    return NewNode(a_pParent, BlueprintName(a_pBlueprint), a_pBlueprint, false);
}

// WizCreated picks the root. Below the plot come Cast, with its giver, villain and extras groups,
// and Props beside it. The groups are made even when empty, because adding and deleting later find
// the role through these nodes. The plot must live as long as its node.
QTreeWidgetItem* TfraPlotManager::AddPlotNode(TPlotSummary* a_pPlot)
{
    QTreeWidgetItem* l_pNode =
        NewNode(a_pPlot->WizCreated ? m_pPlotsRoot : m_pNonPlotsRoot, TavToQString(PlotLocText(a_pPlot->Name)), a_pPlot,
                true);
    QTreeWidgetItem* l_pCast = NewNode(l_pNode, Tlk(kCastText), nullptr, false);
    QTreeWidgetItem* l_pGiver = NewNode(l_pCast, Tlk(kGiverText), nullptr, false);
    QTreeWidgetItem* l_pVillain = NewNode(l_pCast, Tlk(kVillainText), nullptr, false);
    QTreeWidgetItem* l_pExtras = NewNode(l_pCast, Tlk(kExtrasText), nullptr, false);
    if (TQDTemplate* l_pBlueprint = a_pPlot->GetPlotGiverBlueprint()) {
        AddBlueprintNode(l_pGiver, l_pBlueprint);
    }
    if (TQDTemplate* l_pBlueprint = a_pPlot->GetVillainBlueprint()) {
        AddBlueprintNode(l_pVillain, l_pBlueprint);
    }
    for (int32_t i = 0; i < a_pPlot->GetExtraCount(); ++i) {
        // An extra without a blueprint gets no node, so a node's row can differ from the extra's
        // index. Deleting therefore looks the extra up by its blueprint.
        if (TQDTemplate* l_pBlueprint = a_pPlot->GetExtraBlueprint(i)) {
            AddBlueprintNode(l_pExtras, l_pBlueprint);
        }
    }
    QTreeWidgetItem* l_pProps = NewNode(l_pNode, Tlk(kPropsText), nullptr, false);
    for (int32_t i = 0; i < a_pPlot->GetPropCount(); ++i) {
        if (TQDItemTemplate* l_pItem = a_pPlot->GetPropItem(i)) {
            AddBlueprintNode(l_pProps, l_pItem);
        }
    }
    return l_pNode;
}

// ---- the node tests ----

bool TfraPlotManager::IsPlotNode(const QTreeWidgetItem* a_pNode) const
{
    // A stored object, the plot flag and a root as parent must all be there. PlotOfNode relies on
    // this before it casts the bare address to TPlotSummary.
    return a_pNode != nullptr && ObjectOf(a_pNode) != nullptr && a_pNode->data(0, kIsPlotRole).toBool() &&
           (a_pNode->parent() == m_pPlotsRoot || a_pNode->parent() == m_pNonPlotsRoot);
}

TPlotSummary* TfraPlotManager::PlotOfNode(const QTreeWidgetItem* a_pNode) const
{
    return IsPlotNode(a_pNode) ? static_cast<TPlotSummary*>(ObjectOf(a_pNode)) : nullptr;
}

// Null for roots and group nodes, which carry no object, and for plots, whose address has another
// type. What remains was stored as a TQDTemplate*, so the cast from void* gives the same pointer
// back.
TQDTemplate* TfraPlotManager::BlueprintOfNode(const QTreeWidgetItem* a_pNode) const
{
    if (a_pNode == nullptr || ObjectOf(a_pNode) == nullptr || IsPlotNode(a_pNode)) {
        return nullptr;
    }
    return static_cast<TQDTemplate*>(ObjectOf(a_pNode));
}

bool TfraPlotManager::IsCastBlueprintNode(const QTreeWidgetItem* a_pNode) const
{
    // A node without a blueprint gives type -1 here and fails all three comparisons.
    const int32_t l_nType = TypeOf(BlueprintOfNode(a_pNode));
    return l_nType == 2027 || l_nType == 2042 || l_nType == 2044;
}

bool TfraPlotManager::IsPropNode(const QTreeWidgetItem* a_pNode) const
{
    return TypeOf(BlueprintOfNode(a_pNode)) == 2025;
}

// Climbs to the top of the tree; a node counts as being under itself.
bool TfraPlotManager::IsUnder(const QTreeWidgetItem* a_pNode, const QTreeWidgetItem* a_pRoot) const
{
    for (const QTreeWidgetItem* l_pNode = a_pNode; l_pNode != nullptr; l_pNode = l_pNode->parent()) {
        if (l_pNode == a_pRoot) {
            return true;
        }
    }
    return false;
}

bool TfraPlotManager::IsNonPlotRoleNode(const QTreeWidgetItem* a_pNode) const
{
    // True for the giver, villain and extras groups of a non-plot. They hold no object, so they
    // are recognised by depth and by the label of their parent, which makes the label text part of
    // the logic.
    const QTreeWidgetItem* l_pParent = a_pNode != nullptr ? a_pNode->parent() : nullptr;
    return l_pParent != nullptr && l_pParent->text(0) == Tlk(kCastText) && l_pParent->parent() != nullptr &&
           l_pParent->parent()->parent() == m_pNonPlotsRoot;
}

bool TfraPlotManager::IsNonPlotPropsNode(const QTreeWidgetItem* a_pNode) const
{
    // Props sits directly below the plot, one level higher than the role groups, hence two parent
    // steps to the root here and three in IsNonPlotRoleNode.
    return a_pNode != nullptr && a_pNode->parent() != nullptr && a_pNode->parent()->parent() == m_pNonPlotsRoot &&
           a_pNode->text(0).compare(Tlk(kPropsText), Qt::CaseInsensitive) == 0;
}

// Climbs from the current item to the child of a root, so a plot node, its groups and its
// blueprints all lead to the same plot. A selected root, or no selection, gives null.
QTreeWidgetItem* TfraPlotManager::SelectedPlotNode() const
{
    for (QTreeWidgetItem* l_pNode = tvMain->currentItem(); l_pNode != nullptr; l_pNode = l_pNode->parent()) {
        if (l_pNode->parent() == m_pPlotsRoot || l_pNode->parent() == m_pNonPlotsRoot) {
            return IsPlotNode(l_pNode) ? l_pNode : nullptr;
        }
    }
    return nullptr;
}

// ---- the menu ----

bool TfraPlotManager::PrepareContextMenu(QTreeWidgetItem* a_pNode)
{
    if (a_pNode == nullptr) {
        return false;
    }
    // The handlers read the current item, so the clicked node has to become current before the
    // menu opens.
    tvMain->setCurrentItem(a_pNode);
    const bool l_bPlot = IsPlotNode(a_pNode);
    const bool l_bBlueprint = IsCastBlueprintNode(a_pNode) || IsPropNode(a_pNode);
    actEdit->setVisible(l_bPlot && a_pNode->parent() == m_pPlotsRoot);
    actSelect->setVisible(l_bBlueprint);
    // A whole plot can be deleted under either root, a single blueprint only from a non-plot.
    // actDeleteExecute makes the same split, so change both together.
    actDelete->setVisible(l_bPlot || (l_bBlueprint && IsUnder(a_pNode, m_pNonPlotsRoot)));
    actNew->setVisible(a_pNode == m_pPlotsRoot);
    actNewNonPlot->setVisible(a_pNode == m_pNonPlotsRoot);
    actAddToNonPlot->setVisible(IsNonPlotRoleNode(a_pNode) || IsNonPlotPropsNode(a_pNode));
    return true;
}

void TfraPlotManager::tvMainContextPopup(const QPoint& a_pos)
{
    // A click on empty space hits no item; PrepareContextMenu then returns false and no menu
    // opens.
    if (PrepareContextMenu(tvMain->itemAt(a_pos))) {
        pmMain->popup(tvMain->viewport()->mapToGlobal(a_pos));
    }
}

void TfraPlotManager::actSelectExecute()
{
    QTreeWidgetItem* l_pNode = tvMain->currentItem();
    if (m_onSelect && (IsCastBlueprintNode(l_pNode) || IsPropNode(l_pNode))) {
        // Hands out a bare pointer; the plot keeps ownership of the blueprint.
        m_onSelect(BlueprintOfNode(l_pNode));
    }
}

void TfraPlotManager::PlotsChanged()
{
    if (m_onPlotsChanged) {
        m_onPlotsChanged();
    }
}

void TfraPlotManager::actSetModified()
{
    if (frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
}

void TfraPlotManager::actNewExecute()
{
    TdlgPlotWizard l_wizard(this, true);
    // No node is added here: after a save as plot, the PlotsChanged callback tells the owner. An
    // accepted wizard sets the modified flag even when no plot was saved.
    if (qdv::forms::CPrompter::Current().RunDialog(&l_wizard) == QDialog::Accepted) {
        if (l_wizard.SavedAsPlot) {
            PlotsChanged();
        }
        actSetModified();
    }
}

void TfraPlotManager::actEditExecute()
{
    QTreeWidgetItem* l_pNode = tvMain->currentItem();
    if (IsPlotNode(l_pNode) && l_pNode->parent() == m_pPlotsRoot) {
        EditPlot(l_pNode);
    }
}

// The wizard works on a second copy read from the plot's resource, so cancelling leaves the opened
// plot as it was. a_pNode has to be a plot node, which actEditExecute tests, since l_pOpened is
// read at once.
void TfraPlotManager::EditPlot(QTreeWidgetItem* a_pNode)
{
    TPlotSummary* l_pOpened = PlotOfNode(a_pNode);
    auto l_pCopy = std::make_unique<TPlotSummary>();
    TPlotFile l_file;
    l_file.ReadPlot(l_pCopy.get(), l_pOpened->ResRef.GetResRefStr());
    l_pCopy->SetAcquireScript(AcquireScriptName);
    bool l_bSavedAsPlot = false;
    {
        // The inner block ends the wizard's life before the copy it worked on is released below.
        TdlgPlotWizard l_wizard(this, true);
        l_wizard.SetPlot(l_pCopy.get(), false, l_pOpened, false);
        qdv::forms::CPrompter::Current().RunDialog(&l_wizard);
        l_bSavedAsPlot = l_wizard.SavedAsPlot;
        if (l_wizard.SavedOverOpenedPlot) {
            // The saved copy takes the place of the plot it replaced.
            for (auto& r_pPlot : m_plots) {
                if (r_pPlot.get() == l_pOpened) {
                    // This assignment frees the opened plot, so the node must get the address of
                    // its replacement right away. l_pCopy is null afterwards, and the later reset
                    // then does nothing.
                    r_pPlot = std::move(l_pCopy);
                    a_pNode->setData(0, kObjectRole,
                                     static_cast<qulonglong>(reinterpret_cast<uintptr_t>(r_pPlot.get())));
                    break;
                }
            }
        }
    }
    l_pCopy.reset();
    if (l_bSavedAsPlot) {
        PlotsChanged();
    }
}

void TfraPlotManager::actDeleteExecute()
{
    QTreeWidgetItem* l_pNode = tvMain->currentItem();
    if (l_pNode == nullptr) {
        return;
    }
    if (IsPlotNode(l_pNode)) {
        TPlotSummary* l_pPlot = PlotOfNode(l_pNode);
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(FormatTlkString(58003)),
                                                    TavToQString(FormatTlkString(58002)),
                                                    qdv::forms::Icon::kQuestion, qdv::forms::Answer::kNo)) {
            return;
        }
        // When RemoveGenerated reports failure, node and plot both stay. On success the node goes
        // first, taking its children with it, and only then is the plot freed.
        if (l_pPlot->RemoveGenerated()) {
            delete l_pNode;
            FreePlot(l_pPlot);
            PlotsChanged();
        }
    } else if (IsUnder(l_pNode, m_pNonPlotsRoot) && (IsCastBlueprintNode(l_pNode) || IsPropNode(l_pNode))) {
        // A blueprint node does not name its plot, so the plot is found by climbing from the
        // current item, which is the node being deleted.
        QTreeWidgetItem* l_pPlotNode = SelectedPlotNode();
        TPlotSummary* l_pPlot = PlotOfNode(l_pPlotNode);
        if (l_pPlot == nullptr) {
            return;
        }
        TQDTemplate* l_pBlueprint = BlueprintOfNode(l_pNode);
        if (IsPropNode(l_pNode)) {
            // Setting null removes the prop and frees its item. The index comes from the item's
            // address, since tree rows may not match prop indexes. The cast down relies on
            // IsPropNode having tested the runtime class.
            l_pPlot->SetPropItem(nullptr, l_pPlot->IndexOfPropItem(static_cast<TQDItemTemplate*>(l_pBlueprint)));
        } else {
            // The role is known only from the label of the group above the node.
            const QString l_sRole = l_pNode->parent()->text(0);
            if (l_sRole == Tlk(kGiverText)) {
                l_pPlot->SetPlotGiverBlueprint(nullptr);
            } else if (l_sRole == Tlk(kVillainText)) {
                l_pPlot->SetVillainBlueprint(nullptr);
            } else if (l_sRole == Tlk(kExtrasText)) {
                l_pPlot->SetExtraBlueprint(nullptr, l_pPlot->IndexOfExtra(l_pBlueprint));
            }
        }
        delete l_pNode;
    } else {
        return;
    }
    actSetModified();
}

void TfraPlotManager::actNewNonPlotExecute()
{
    QString l_sName;
    if (!qdv::forms::CPrompter::Current().AskText(this, Tlk(154), Tlk(3584), l_sName)) {
        return;
    }
    // Clearing WizCreated before AddPlotNode puts the node under the non-plots root. No ResRef is
    // set, which is how SaveNonPlots later knows that it has to pick a name.
    auto l_pPlot = std::make_unique<TPlotSummary>();
    l_pPlot->Name.AddString(GetTextLanguage(), QStringToTav(l_sName));
    l_pPlot->WizCreated = false;
    l_pPlot->SetAcquireScript(AcquireScriptName);
    // Must come before the move, after which l_pPlot is null.
    AddPlotNode(l_pPlot.get());
    m_plots.push_back(std::move(l_pPlot));
    actSetModified();
}

void TfraPlotManager::actAddToNonPlotExecute()
{
    QTreeWidgetItem* l_pNode = tvMain->currentItem();
    const bool l_bProps = IsNonPlotPropsNode(l_pNode);
    if (!l_bProps && !IsNonPlotRoleNode(l_pNode)) {
        return;
    }
    TPlotSummary* l_pPlot = PlotOfNode(SelectedPlotNode());
    if (l_pPlot == nullptr) {
        return;
    }
    TdlgResourceSelection l_selection(this);
    // Limits the dialog to what the group can hold: items for Props, otherwise creatures, doors
    // and placeables, with creatures as the starting type.
    l_selection.DisableAllResTypes();
    if (l_bProps) {
        l_selection.EnableResType(2025, true);
        l_selection.SetResourceType(2025, false);
    } else {
        for (int32_t l_nType : {2027, 2042, 2044}) {
            l_selection.EnableResType(l_nType, true);
        }
        l_selection.SetResourceType(2027, false);
    }
    if (qdv::forms::CPrompter::Current().RunDialog(&l_selection) == QDialog::Accepted) {
        CTavString l_sResRef;
        const int32_t l_nType = l_selection.GetSelectedResType();
        std::unique_ptr<TQDTemplate> l_pBlueprint;
        // The class must fit the type number, because TypeOf later derives the type from the
        // class. An unexpected type leaves the pointer null, and nothing is added.
        switch (l_nType) {
        case 2027:
            l_pBlueprint = std::make_unique<TQDCreatureTemplate>();
            break;
        case 2042:
            l_pBlueprint = std::make_unique<TQDDoorTemplate>();
            break;
        case 2044:
            l_pBlueprint = std::make_unique<TQDPlaceableTemplate>();
            break;
        case 2025:
            l_pBlueprint = std::make_unique<TQDItemTemplate>();
            break;
        default:
            break;
        }
        if (l_pBlueprint != nullptr && l_selection.GetSelectedResRef(l_sResRef)) {
            l_pBlueprint->Load(l_sResRef, l_nType);
            // Kept for the tree node, as the owning pointer is given away before that node is
            // made.
            TQDTemplate* l_pRaw = l_pBlueprint.get();
            if (l_bProps && l_nType == 2025) {
                auto l_pProp = std::make_unique<TPlotProp>();
                // Ownership passes from the general pointer to the prop's item pointer. The cast
                // down relies on type 2025 having created a TQDItemTemplate in the switch.
                l_pProp->Item.reset(static_cast<TQDItemTemplate*>(l_pBlueprint.release()));
                l_pProp->NewItem = false;
                l_pPlot->InsertProp(std::move(l_pProp), -1);
                AddBlueprintNode(l_pNode, l_pRaw);
            } else if (!l_bProps && l_nType != 2025) {
                const QString l_sRole = l_pNode->text(0);
                if (l_sRole == Tlk(kGiverText)) {
                    // Giver and villain hold one blueprint each. The new one displaces the former,
                    // so the old child node is dropped before the new one is added.
                    l_pPlot->SetPlotGiverBlueprint(std::move(l_pBlueprint));
                    qDeleteAll(l_pNode->takeChildren());
                    AddBlueprintNode(l_pNode, l_pRaw);
                } else if (l_sRole == Tlk(kVillainText)) {
                    l_pPlot->SetVillainBlueprint(std::move(l_pBlueprint));
                    qDeleteAll(l_pNode->takeChildren());
                    AddBlueprintNode(l_pNode, l_pRaw);
                } else if (l_sRole == Tlk(kExtrasText)) {
                    // Extras accumulate, so the existing child nodes stay.
                    l_pPlot->InsertExtra(std::move(l_pBlueprint), -1, false);
                    AddBlueprintNode(l_pNode, l_pRaw);
                }
            }
        }
    }
    actSetModified();
}

// A failed write makes the result false, but the remaining non-plots are still written. Without a
// tree or a resource manager there is nothing to write, and the result is true.
bool TfraPlotManager::SaveNonPlots()
{
    if (m_pNonPlotsRoot == nullptr || g_pTavResMan == nullptr) {
        return true;
    }
    bool l_bAll = true;
    TPlotFile l_file;
    for (int i = 0; i < m_pNonPlotsRoot->childCount(); ++i) {
        TPlotSummary* l_pPlot = PlotOfNode(m_pNonPlotsRoot->child(i));
        if (l_pPlot == nullptr) {
            continue;
        }
        // A non-plot without a name tries _0ptm, _1ptm and so on; with those two taken, the third
        // try builds its name from _2ptm. The name stays in the plot, so the next save writes to
        // the same resource.
        if (l_pPlot->ResRef.GetResRefStr().IsEmpty()) {
            for (int32_t l_nCounter = 0; l_nCounter < 100000; ++l_nCounter) {
                CTavString l_sName;
                l_sName.Format("_%dptm", l_nCounter);
                const CResRef l_cName = MakeValidResRef(l_sName, 0, CTavString());
                if (g_pTavResMan->Exists(l_cName, kPlotResType, nullptr) == 0) {
                    l_pPlot->ResRef = l_cName;
                    break;
                }
            }
        }
        if (!l_file.WritePlot(l_pPlot, l_pPlot->ResRef.GetResRefStr())) {
            l_bAll = false;
        }
        // The next non-plot must see the name taken.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    return l_bAll;
}

// Returns the names of the plots and non-plots that use the blueprint, or an empty string when
// none does. Matches in A and B give A, a line break and B. A plot is listed once however often it
// uses the blueprint.
CTavString TfraPlotManager::FindPlotUsingBlueprint(const CTavString& a_sResRef, int32_t a_nResType) const
{
    CTavString l_sPlots;
    for (const auto& r_pPlot : m_plots) {
        bool l_bUses = false;
        // Items are looked for among the props only, other types among the cast only. Inventories
        // and key names are not searched.
        if (a_nResType == 2025) {
            for (int32_t i = 0; i < r_pPlot->GetPropCount() && !l_bUses; ++i) {
                l_bUses = BlueprintMatches(r_pPlot->GetPropItem(i), a_sResRef, a_nResType);
            }
        } else {
            l_bUses = BlueprintMatches(r_pPlot->GetPlotGiverBlueprint(), a_sResRef, a_nResType) ||
                      BlueprintMatches(r_pPlot->GetVillainBlueprint(), a_sResRef, a_nResType);
            for (int32_t i = 0; i < r_pPlot->GetExtraCount() && !l_bUses; ++i) {
                l_bUses = BlueprintMatches(r_pPlot->GetExtraBlueprint(i), a_sResRef, a_nResType);
            }
        }
        if (l_bUses) {
            if (!l_sPlots.IsEmpty()) {
                l_sPlots = l_sPlots + CTavString("\n");
            }
            const CTavString l_sName = PlotLocText(r_pPlot->Name);
            // A plot whose name text is empty is listed by its resource name, so that it does not
            // show as a blank line.
            l_sPlots = l_sPlots + (l_sName.IsEmpty() ? r_pPlot->ResRef.GetResRefStr() : l_sName);
        }
    }
    return l_sPlots;
}

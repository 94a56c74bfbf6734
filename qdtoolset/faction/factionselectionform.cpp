/*
 * Builds a modal-style Qt dialog that asks for a faction name, a global flag and a parent faction.
 * The constructor creates and captions the controls, then SetUp fills the parent list from a
 * faction table. Each edit of the name or change of the list selection re-evaluates whether OK is
 * enabled, so accepting by that button needs both a name and a parent. The caller reads the result
 * through the getters, which take it straight from the widgets, so the dialog object must still
 * exist at that point.
 */
#include "qdtoolset/factionselectionform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "platform/localize.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace factionselectionform_cpp {

constexpr int32_t kStrRefAddCaption = 58267;
constexpr int32_t kAddMode = 1;

// Rows by Tag: the form, the name, properties, global and parent boxes, OK and Cancel.
const qdv::forms::LocalizeRow kCaptions[] = {{-1, -1, -1},  {7358, -1, -1},     {154, -1, -1},
                                             {7095, -1, -1}, {7130, -1, -1},     {7357, -1, -1},
                                             {66, 7205, 7206}, {67, 7207, 7208}};

}  // namespace factionselectionform_cpp

using namespace factionselectionform_cpp;

TdlgFactionSelect::TdlgFactionSelect(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgFactionSelect"));
    setWindowTitle(QStringLiteral("Select Faction"));
    setMinimumSize(246, 283);
    setSizeGripEnabled(true);
    auto* l_pLayout = new QVBoxLayout(this);
    gbName = new QGroupBox(QStringLiteral("Name"), this);
    eName = new QLineEdit(gbName);
    eName->setObjectName(QStringLiteral("eName"));
    (new QVBoxLayout(gbName))->addWidget(eName);
    gbProperties = new QGroupBox(QStringLiteral("Properties"), this);
    xbGlobal = new QCheckBox(QStringLiteral("Global Effect"), gbProperties);
    xbGlobal->setObjectName(QStringLiteral("xbGlobal"));
    xbGlobal->setChecked(true);
    (new QVBoxLayout(gbProperties))->addWidget(xbGlobal);
    gbParent = new QGroupBox(QStringLiteral("Parent"), this);
    lbParent = new QListWidget(gbParent);
    lbParent->setObjectName(QStringLiteral("lbParent"));
    (new QVBoxLayout(gbParent))->addWidget(lbParent);
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    // Starts disabled because the name is empty and no parent is listed yet; actActivateOKExecute
    // takes over from here.
    bOK->setEnabled(false);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addWidget(gbName);
    l_pLayout->addWidget(gbProperties);
    l_pLayout->addWidget(gbParent, 1);
    l_pLayout->addLayout(l_pButtons);
    qdv::forms::SetTag(this, 1);
    int l_nTag = 2;
    // The order here must match kCaptions, since tags run on from the form's 1: gbName gets 2,
    // xbGlobal 4, bOK 6 and bCancel 7. Inserting a control in the middle shifts every later
    // caption unless a row is added at the same place.
    for (QWidget* l_pControl :
         std::initializer_list<QWidget*>{gbName, gbProperties, xbGlobal, gbParent, bOK, bCancel}) {
        qdv::forms::SetTag(l_pControl, l_nTag++);
    }
    // Has to follow the tagging above, as the caption rows are matched by tag.
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));

    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(eName, &QLineEdit::textChanged, this, [this] { actActivateOKExecute(); });
    connect(lbParent, &QListWidget::itemSelectionChanged, this, [this] { actActivateOKExecute(); });
}

// Refills the parent list from a_pTable and can be called again, since the old rows are cleared
// first. A null table leaves the dialog unchanged.
void TdlgFactionSelect::SetUp(FactionSystem* a_pTable, int32_t a_nMode)
{
    if (a_pTable == nullptr) {
        return;
    }
    std::vector<int32_t> l_ids;
    a_pTable->GetFactions(&l_ids);
    lbParent->clear();
    // The first faction (the players') is never a parent.
    for (size_t i = 1; i < l_ids.size(); ++i) {
        // When adding, only factions with no parent of their own (-1) are offered, so a new
        // faction goes directly under a top-level one. Other modes list them all.
        if (a_nMode == kAddMode && a_pTable->GetParentFaction(l_ids[i]) != -1) {
            continue;
        }
        auto* l_pItem = new QListWidgetItem(TavToQString(a_pTable->GetFactionName(l_ids[i])), lbParent);
        // The id travels with the row because row numbers and ids differ: with ids 0, 1, 2, 3 and
        // 2 skipped, row 1 holds id 3.
        l_pItem->setData(Qt::UserRole, l_ids[i]);
    }
    if (lbParent->count() > 0) {
        lbParent->setCurrentRow(0);
    }
    if (a_nMode == kAddMode) {
        setWindowTitle(TavToQString(GetTlkString(kStrRefAddCaption)));
    }
    // Covers the cases where filling the list emits no selection change, such as an empty list.
    actActivateOKExecute();
}

// Returns the faction id stored in the selected row, or -1 if there is none. The isSelected test
// matters because a list's current item can be deselected while remaining current.
int32_t TdlgFactionSelect::GetParentId() const
{
    const QListWidgetItem* l_pItem = lbParent->currentItem();
    return l_pItem != nullptr && l_pItem->isSelected() ? l_pItem->data(Qt::UserRole).toInt() : -1;
}

CTavString TdlgFactionSelect::GetFactionName() const
{
    return QStringToTav(eName->text());
}

bool TdlgFactionSelect::GetGlobal() const
{
    return xbGlobal->isChecked();
}

void TdlgFactionSelect::actActivateOKExecute()
{
    // An id of 0 would count as a valid parent; only the -1 from GetParentId blocks OK.
    bOK->setEnabled(!eName->text().isEmpty() && GetParentId() >= 0);
}

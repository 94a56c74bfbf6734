/*
 * Builds a modal window that shows how many objects of each kind an area's instance file holds,
 * one table row per kind and a total below. The constructor fills the table once through SetArea
 * without a file, so the cells exist from the start, and a later SetArea rewrites all rows. The
 * table text is the only store for the single counts, and GetCount parses it back; the total is
 * also kept in m_nTotal.
 */
#include "qdtoolset/systemusage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

#include "qdtoolset/qtext.h"
#include "tavbase/resgff.h"

namespace {

// Pairs the label of a GFF list with the caption of its row; the index in kUsageKinds is also the
// row number.
struct UsageKind {
    const char* m_pList;
    const char* m_pCaption;
};

// The lists of placed objects in an instance file, in the file's order.
constexpr UsageKind kUsageKinds[] = {{"Door List", "Doors"},         {"Placeable List", "Placeables"},
                                     {"Creature List", "Creatures"}, {"List", "Items"},
                                     {"TriggerList", "Triggers"},    {"Encounter List", "Encounters"},
                                     {"WaypointList", "Waypoints"},  {"SoundList", "Sounds"},
                                     {"StoreList", "Stores"}};
constexpr int32_t kUsageKindCount = static_cast<int32_t>(sizeof(kUsageKinds) / sizeof(kUsageKinds[0]));

}  // namespace

TdlgSystemUsage::TdlgSystemUsage(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgSystemUsage"));
    setWindowTitle(QStringLiteral("Area Statistics"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    lArea = new QLabel(this);
    lArea->setObjectName(QStringLiteral("lArea"));
    l_pLayout->addWidget(lArea);
    // One row more than there are kinds: the last, at index kUsageKindCount (9), holds the total.
    sgUsage = new QTableWidget(kUsageKindCount + 1, 2, this);
    sgUsage->setObjectName(QStringLiteral("sgUsage"));
    sgUsage->setHorizontalHeaderLabels({QStringLiteral("Objects"), QStringLiteral("Count")});
    sgUsage->verticalHeader()->setVisible(false);
    sgUsage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgUsage->horizontalHeader()->setStretchLastSection(true);
    l_pLayout->addWidget(sgUsage, 1);
    auto* l_pOk = new QPushButton(QStringLiteral("OK"), this);
    l_pOk->setDefault(true);
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch();
    l_pButtons->addWidget(l_pOk);
    l_pLayout->addLayout(l_pButtons);
    QObject::connect(l_pOk, &QPushButton::clicked, this, [this] { accept(); });
    // Has to come after lArea and sgUsage are made, since SetArea writes to both without a check.
    SetArea(nullptr, CTavString());
    resize(300, 360);
}

void TdlgSystemUsage::SetArea(CResGFF* a_pInstanceFile, const CTavString& a_sAreaName)
{
    lArea->setText(TavToQString(a_sAreaName));
    m_nTotal = 0;
    CResGFFStructRef l_top;
    // The GFF reader answers 0 for a file that holds no top structure; every list is then empty.
    const bool l_bTop = a_pInstanceFile != nullptr && a_pInstanceFile->GetTopLevelStruct(&l_top) != 0;
    for (int32_t l_nRow = 0; l_nRow < kUsageKindCount; ++l_nRow) {
        uint32_t l_nCount = 0;
        CResGFFListRef l_list;
        if (l_bTop && a_pInstanceFile->GetList(&l_list, &l_top, kUsageKinds[l_nRow].m_pList) != 0) {
            l_nCount = a_pInstanceFile->GetListCount(&l_list);
        }
        // The cap keeps the sum within int32_t: nine rows of at most INT32_MAX / 16 = 134217727
        // come to 1207959543. The row itself shows the uncapped count.
        m_nTotal += static_cast<int32_t>(std::min<uint32_t>(l_nCount, INT32_MAX / 16));
        // setItem takes ownership and deletes the item the cell held before, so calling SetArea
        // again leaks nothing.
        sgUsage->setItem(l_nRow, 0, new QTableWidgetItem(QString::fromLatin1(kUsageKinds[l_nRow].m_pCaption)));
        sgUsage->setItem(l_nRow, 1, new QTableWidgetItem(QString::number(l_nCount)));
    }
    sgUsage->setItem(kUsageKindCount, 0, new QTableWidgetItem(QStringLiteral("Total")));
    sgUsage->setItem(kUsageKindCount, 1, new QTableWidgetItem(QString::number(m_nTotal)));
}

int32_t TdlgSystemUsage::GetCount(int32_t a_nRow) const
{
    // Row 9 is the total and therefore valid, hence > and not >=; a row outside 0 to 9 gives -1.
    if (a_nRow < 0 || a_nRow > kUsageKindCount || sgUsage->item(a_nRow, 1) == nullptr) {
        return -1;
    }
    return sgUsage->item(a_nRow, 1)->text().toInt();
}

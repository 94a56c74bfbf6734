// TdlgSystemUsage: the Area Statistics window. It counts the objects placed in an area, kind by
// kind, from the area's instance file (the GIT resource).
#pragma once

#include <QDialog>

#include <cstdint>

#include "tavbase/tavstring.h"

class CResGFF;
class QLabel;
class QTableWidget;

class TdlgSystemUsage : public QDialog {
public:
    explicit TdlgSystemUsage(QWidget* a_pOwner);

    // The instance file of the area and the area's name; a missing file counts nothing.
    void SetArea(CResGFF* a_pInstanceFile, const CTavString& a_sAreaName);
    // The count of a kind's row as shown (kind rows in the order of the instance file's lists).
    int32_t GetCount(int32_t a_nRow) const;
    int32_t GetTotal() const { return m_nTotal; }

    QLabel* lArea = nullptr;
    QTableWidget* sgUsage = nullptr;

private:
    int32_t m_nTotal = 0;
};

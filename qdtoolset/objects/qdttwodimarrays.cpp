/*
 * Loads a fixed set of 2DA tables by name, plus the saving throw tables named in the classes
 * table, and shares them through the global TwoDimArrays. CreateTwoDimArrays and
 * RebuildTwoDimArrays replace that object and fill it; CachedTable reads from it and answers with
 * an empty table when there is none. Loading follows the Table enum and stops at the first
 * failure. References to loaded tables die with the object, so they must not be kept across a
 * create, rebuild or destroy.
 */
#include "qdtoolset/qdttwodimarrays.h"

#include <algorithm>

#include "tavbase/resref.h"

TTwoDimArrays* TwoDimArrays = nullptr;
int32_t SkillCount = 23;

namespace {

// Indexed by Table, so the order here must follow the enum. Classes has to stay before Spells,
// because Load reads the classes table once spells are in.
const char* const kTableNames[TTwoDimArrays::TableCount] = {
    "Appearance", "GENDER",  "SURFACEMAT",   "visualeffects", "CAPart", "racialtypes", "StateScripts",
    "classes",    "CreatureSize", "creaturespeed", "spells", "FractionalCR", "Feat", "skills",
};

// What an absent table answers: no rows, no columns.
const C2DA& EmptyTable()
{
    // Static because callers receive a reference that must outlive this call.
    static const C2DA s_empty;
    return s_empty;
}

bool SameIgnoringCase(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    const char* l_pLeft = a_sLeft.CStr();
    const char* l_pRight = a_sRight.CStr();
    for (;; ++l_pLeft, ++l_pRight) {
        const unsigned char l_cLeft = static_cast<unsigned char>(*l_pLeft);
        const unsigned char l_cRight = static_cast<unsigned char>(*l_pRight);
        const auto Lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
        // A string that ends first differs here, so the walk passes neither terminator. Only A to
        // Z are folded.
        if (Lower(l_cLeft) != Lower(l_cRight)) {
            return false;
        }
        if (l_cLeft == 0) {
            return true;
        }
    }
}

}  // namespace

const char* TTwoDimArrays::TableName(Table a_eTable)
{
    return (a_eTable >= 0 && a_eTable < TableCount) ? kTableNames[a_eTable] : "";
}

TTwoDimArrays::TTwoDimArrays() = default;

TTwoDimArrays::~TTwoDimArrays()
{
    for (C2DA*& l_pTable : m_apTables) {
        delete l_pTable;
        l_pTable = nullptr;
    }
    for (C2DA* l_pTable : m_savingThrowTables) {
        delete l_pTable;
    }
}

int TTwoDimArrays::LoadTable(Table a_eTable)
{
    // The object is stored before it loads, so after a failure it stays in its slot and a later
    // Load tries it again.
    m_apTables[a_eTable] = new C2DA(CResRef(kTableNames[a_eTable]));
    return m_apTables[a_eTable]->Load2DArray() ? 1 : 0;
}

int TTwoDimArrays::Load()
{
    for (int l_nTable = 0; l_nTable < TableCount; ++l_nTable) {
        const Table l_eTable = static_cast<Table>(l_nTable);
        if (m_apTables[l_eTable] != nullptr) {
            // A second Load reuses the objects rather than leaking them.
            if (!m_apTables[l_eTable]->Load2DArray()) {
                return 0;
            }
        } else if (!LoadTable(l_eTable)) {
            return 0;
        }
        if (l_eTable == Spells && !LoadSavingThrowTables()) {
            return 0;
        }
    }
    return 1;
}

int TTwoDimArrays::LoadSavingThrowTables()
{
    const C2DA& l_classes = *m_apTables[Classes];
    const int32_t l_nColumn = l_classes.GetColumnIndex(CTavString("SavingThrowTable"));
    // Classes may share a table, so each name is kept once, ignoring case: the rows "A", "a", ""
    // and "B" give two names.
    for (int32_t l_nRow = 0; l_nRow < l_classes.m_nNumRows; ++l_nRow) {
        CTavString l_sName;
        l_classes.GetCTavStringEntry(l_nRow, l_nColumn, l_sName);
        if (l_sName.IsEmpty()) {
            continue;
        }
        const bool l_bKnown = std::any_of(m_savingThrowNames.begin(), m_savingThrowNames.end(),
                                          [&](const CTavString& a_sKnown) { return SameIgnoringCase(a_sKnown, l_sName); });
        if (!l_bKnown) {
            m_savingThrowNames.push_back(l_sName);
        }
    }
    // Names and tables are parallel by index. Growing with nullptr keeps the objects of an earlier
    // Load and marks the new ones to create.
    m_savingThrowTables.resize(m_savingThrowNames.size(), nullptr);
    for (size_t l_nIndex = 0; l_nIndex < m_savingThrowNames.size(); ++l_nIndex) {
        if (m_savingThrowTables[l_nIndex] == nullptr) {
            m_savingThrowTables[l_nIndex] = new C2DA(CResRef(m_savingThrowNames[l_nIndex].CStr()));
        }
        if (!m_savingThrowTables[l_nIndex]->Load2DArray()) {
            return 0;
        }
    }
    return 1;
}

int TTwoDimArrays::Unload()
{
    // Only the contents go; the objects stay for a later Load to reuse, and the destructor frees
    // them.
    for (C2DA* l_pTable : m_apTables) {
        if (l_pTable != nullptr) {
            l_pTable->Unload2DArray();
        }
    }
    for (C2DA* l_pTable : m_savingThrowTables) {
        if (l_pTable != nullptr) {
            l_pTable->Unload2DArray();
        }
    }
    return 1;
}

const C2DA& TTwoDimArrays::Get(Table a_eTable) const
{
    if (a_eTable < 0 || a_eTable >= TableCount || m_apTables[a_eTable] == nullptr) {
        return EmptyTable();
    }
    return *m_apTables[a_eTable];
}

C2DA* TTwoDimArrays::GetSavingThrowTable(const CTavString& a_sName) const
{
    for (size_t l_nIndex = 0; l_nIndex < m_savingThrowNames.size(); ++l_nIndex) {
        if (SameIgnoringCase(m_savingThrowNames[l_nIndex], a_sName)) {
            // Null means either an unknown name or a table that loading never reached.
            return l_nIndex < m_savingThrowTables.size() ? m_savingThrowTables[l_nIndex] : nullptr;
        }
    }
    return nullptr;
}

const C2DA& CachedTable(TTwoDimArrays::Table a_eTable)
{
    return TwoDimArrays != nullptr ? TwoDimArrays->Get(a_eTable) : EmptyTable();
}

void CreateTwoDimArrays()
{
    DestroyTwoDimArrays();
    TwoDimArrays = new TTwoDimArrays();
    // The result is not checked: tables before a failure work and the rest answer as empty.
    TwoDimArrays->Load();
}

void RebuildTwoDimArrays(const std::function<void()>& a_rebuildSearchOrder)
{
    // The old tables go before the search order changes, and the new ones load after it. While the
    // callback runs, CachedTable answers with the empty table.
    DestroyTwoDimArrays();
    if (a_rebuildSearchOrder) {
        a_rebuildSearchOrder();
    }
    TwoDimArrays = new TTwoDimArrays();
    TwoDimArrays->Load();
    // Without a skills table the count stays: a count of 0 would make every creature the editor
    // saves lose its skills.
    const int32_t l_nSkills = TwoDimArrays->Get(TTwoDimArrays::Skills).m_nNumRows;
    if (l_nSkills > 0) {
        SkillCount = l_nSkills;
    }
}

void DestroyTwoDimArrays()
{
    if (TwoDimArrays != nullptr) {
        TwoDimArrays->Unload();
        delete TwoDimArrays;
        TwoDimArrays = nullptr;
    }
}

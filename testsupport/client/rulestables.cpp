/*
 * Reads text 2DA files and keeps the few facts that reading an object update needs. ReadTable
 * splits a file into words, Cell finds a value by its column name, and Load uses both to fill the
 * model types, the beam set and the skill count. The lookups see only what Load left, so it has to
 * run first: before it they answer -1, false and 0.
 */
#include <fstream>
#include <sstream>
#include <vector>

#include "testsupport/scriptedclient.h"

namespace qdv::test {

namespace scripted_client_rules {

// The rows of a text 2DA: the column names, then per row its label and cells ("****" stays as is).
struct TextTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// The first line must begin with 2DA. Blank lines are skipped, and the next line with words names
// the columns; without one the answer is false, while columns without rows are enough for true.
bool ReadTable(const std::string& a_sPath, TextTable& r_table)
{
    std::ifstream l_in(a_sPath);
    if (!l_in) {
        return false;
    }
    std::string l_sLine;
    if (!std::getline(l_in, l_sLine) || l_sLine.rfind("2DA", 0) != 0) {
        return false;
    }
    bool l_bHeader = false;
    while (std::getline(l_in, l_sLine)) {
        std::istringstream l_words(l_sLine);
        std::vector<std::string> l_cells;
        for (std::string l_sWord; l_words >> l_sWord;) {
            l_cells.push_back(l_sWord);
        }
        if (l_cells.empty()) {
            continue;
        }
        if (!l_bHeader) {
            r_table.columns = l_cells;
            l_bHeader = true;
        } else {
            r_table.rows.push_back(l_cells);
        }
    }
    return l_bHeader;
}

// The cell of a column in a row; empty when the row is short or the column is missing.
std::string Cell(const TextTable& a_table, const std::vector<std::string>& a_row, const std::string& a_sColumn)
{
    for (size_t i = 0; i < a_table.columns.size(); ++i) {
        if (a_table.columns[i] == a_sColumn) {
            // A row starts with its label, which the header does not name, so cells sit one
            // further on: with columns "Name ModelType", the row "4 axe 2" gives ModelType (index
            // 1) from word 2.
            return i + 1 < a_row.size() ? a_row[i + 1] : std::string();
        }
    }
    return {};
}

}  // namespace scripted_client_rules

bool RulesTables::Load(const std::string& a_sFolder)
{
    using namespace scripted_client_rules;
    TextTable l_items;
    TextTable l_skills;
    if (!ReadTable(a_sFolder + "/baseitems.2da", l_items) || !ReadTable(a_sFolder + "/skills.2da", l_skills)) {
        return false;
    }
    for (const auto& r_row : l_items.rows) {
        const std::string l_sType = Cell(l_items, r_row, "ModelType");
        if (!l_sType.empty() && l_sType != "****") {
            m_modelTypes[static_cast<uint32_t>(std::stoul(r_row[0]))] = std::stoi(l_sType);
        }
    }
    // Every row counts, also one whose cells are "****".
    m_nSkills = static_cast<int>(l_skills.rows.size());
    TextTable l_effects;
    // A missing effects table does not fail the load; no effect is added to the beams then.
    if (ReadTable(a_sFolder + "/visualeffects.2da", l_effects)) {
        for (const auto& r_row : l_effects.rows) {
            const std::string l_sType = Cell(l_effects, r_row, "Type_FD");
            if (l_sType == "B" || l_sType == "P") {
                m_beams.insert(static_cast<uint16_t>(std::stoul(r_row[0])));
            }
        }
    }
    return true;
}

int RulesTables::ModelType(uint32_t a_nBaseItem) const
{
    const auto l_it = m_modelTypes.find(a_nBaseItem);
    return l_it != m_modelTypes.end() ? l_it->second : -1;
}

bool RulesTables::IsBeam(uint16_t a_nEffect) const
{
    return m_beams.count(a_nEffect) != 0;
}

}  // namespace qdv::test

// A palette tree as one line of text, so that a test can compare whole trees:
//   caption<kind>{children} ...   kind: c7 category 7, b2025:name blueprint, g branch
#pragma once

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <string>

#include "qdtoolset/palettenode.h"

namespace qdv::test {

inline std::string DumpPaletteNode(const QTreeWidgetItem* a_pNode)
{
    std::string l_sOut = a_pNode->text(0).toStdString();
    if (IsPaletteCategory(a_pNode)) {
        l_sOut += "<c" + std::to_string(GetPaletteNodeCategoryId(a_pNode)) + ">";
    } else if (IsPaletteBlueprint(a_pNode)) {
        l_sOut += "<b" + std::to_string(GetPaletteNodeResType(a_pNode)) + ":" +
                  GetPaletteNodeResRef(a_pNode).GetResRefStr().CStr() + ">";
    } else if (IsPaletteBranch(a_pNode)) {
        l_sOut += "<g>";
    }
    if (a_pNode->childCount() > 0) {
        l_sOut += "{";
        for (int i = 0; i < a_pNode->childCount(); ++i) {
            l_sOut += (i > 0 ? " " : "") + DumpPaletteNode(a_pNode->child(i));
        }
        l_sOut += "}";
    }
    return l_sOut;
}

inline std::string DumpPaletteTree(const QTreeWidget* a_pTree)
{
    std::string l_sOut;
    for (int i = 0; i < a_pTree->topLevelItemCount(); ++i) {
        l_sOut += (i > 0 ? " " : "") + DumpPaletteNode(a_pTree->topLevelItem(i));
    }
    return l_sOut;
}

}  // namespace qdv::test

// The dialog's links that the patch server can change: "utils/updaterconfig.txt" lists, per
// section ("[Text]", "[URL]", "[Left]", "[Top]", "[Color]", "[BGColor]"), one "link<n> = value"
// line per link. The file comes from the server, so its addresses are outside input: only http and
// https addresses become links.
#pragma once
#include <QColor>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace qdv::patcher {

struct DynamicLink {
    QString sText;
    std::string sAddress;
    int nLeft = 0;
    int nTop = 0;
    QColor colour;
    QColor background;
};

// "r,g,b": each number limited to -1..254, -1 standing for 255; a text without two commas takes
// the default text.
QColor ParseLinkColour(std::string_view a_sValue, std::string_view a_sDefault);

// The links of a configuration text, numbered from 0 up to the first one lacking its text,
// address, left or top edge. r_skipped counts complete links left out for an address that is not
// http or https.
void ParseDynamicLinks(std::string_view a_sText, std::vector<DynamicLink>& r_links, int* r_pSkipped = nullptr);

}  // namespace qdv::patcher

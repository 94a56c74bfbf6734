// The dialog's dynamic links, rebuilt from the link configuration when they are due.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "qdpatcher/dialog.h"
#include "qdpatcher/dynamiclinks.h"
#include "qdpatcher/patching.h"

namespace qdv::patcher {

void UpdateDialog::CreateDynamicLinks()
{
    if (!m_updater.m_bLinksDue.exchange(false)) {
        return;
    }
    const auto l_debug = [this](const char* a_pText) {
        m_updater.Log().LogLine(QString::fromLatin1(a_pText), QString(), true, kLogWhite);
    };
    l_debug("Creating New Dynamic Links");
    const std::string l_sFile = m_updater.Here(kLinkConfiguration);
    struct stat l_info {};
    if (::stat(l_sFile.c_str(), &l_info) != 0) {
        l_debug("Couldn't find config file.");
        return;
    }
    l_debug("Processing Links.");
    std::ifstream l_in(l_sFile, std::ios::binary);
    if (!l_in) {
        l_debug("Failed to open config file.");
        return;
    }
    // The file is the server's small text; anything beyond a generous size is not a link list.
    static constexpr std::streamsize kMaxBytes = 1 << 20;
    std::string l_sText(static_cast<size_t>(kMaxBytes), '\0');
    l_in.read(l_sText.data(), kMaxBytes);
    l_sText.resize(static_cast<size_t>(l_in.gcount()));
    std::vector<DynamicLink> l_links;
    int l_nSkipped = 0;
    ParseDynamicLinks(l_sText, l_links, &l_nSkipped);
    for (int l_n = 0; l_n < l_nSkipped; ++l_n) {
        l_debug("Link with an address other than http or https left out.");
    }
    l_debug("Updating Visible Links.");
    if (l_links.empty()) {
        return;
    }
    if (!m_links.empty()) {
        l_debug("Removing Existing Links.");
        DeleteDynamicLinks();
    }
    for (const DynamicLink& l_link : l_links) {
        auto* l_pLabel = new CLinkLabel(this);
        l_pLabel->setGeometry(l_link.nLeft, l_link.nTop, 40, 10);
        l_pLabel->SetAutoSize(true);
        l_pLabel->SetUnderline(true);
        l_pLabel->SetAddress(QString::fromStdString(l_link.sAddress));
        l_pLabel->SetTextColour(l_link.colour);
        l_pLabel->SetBackgroundColour(l_link.background);
        l_pLabel->SetLinkText(l_link.sText);
        l_pLabel->show();
        m_links.push_back(l_pLabel);
        l_debug("Updated New Link.");
    }
}

void UpdateDialog::DeleteDynamicLinks()
{
    for (CLinkLabel* l_pLabel : m_links) {
        delete l_pLabel;
    }
    m_links.clear();
}

}  // namespace qdv::patcher

/*
 * Builds a modal-style about box and fills its labels once, in the constructor, so nothing
 * refreshes while it is open. Fixed captions go through the tag table first; the computed texts
 * (title, versions, spelling checker, expansion list) are set afterwards. The two free functions
 * supply the expansion lines and the checker's name, and the constructor turns their strings into
 * Qt text. The installed expansions come from a bit mask shared with the rest of the program, the
 * game version from the registry.
 */
#include "qdtoolset/dlgabout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "platform/localize.h"
#include "platform/registry.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/spellcheck.h"
#include "qdtoolset/tlkstrings.h"

namespace {

using qdv::forms::LocalizeRow;
// Rows: 1 the form, 2 the expansions' label, 3 OK.
const LocalizeRow kAboutCaptions[] = {{-1, -1, -1}, {7809, -1, -1}, {83610, -1, -1}, {5197, 7205, 7206}};
constexpr const char* kGameKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";

}  // namespace

// Bit n yields string 66723 formatted with n + 1, so a mask of 0x5 gives the lines for 1 and 3,
// lowest bit first. Lines are appended: r_lines is not cleared, and a zero mask adds nothing.
void ListExpansionNames(uint16_t a_nMask, std::vector<CTavString>& r_lines)
{
    for (int l_nBit = 0; l_nBit < 16; ++l_nBit) {
        if ((a_nMask & (1u << l_nBit)) != 0) {
            r_lines.push_back(FormatTlkString(66723, l_nBit + 1));
        }
    }
}

CTavString SpellLibraryDescription()
{
    // The checker is linked in; it is named once it could open a dictionary.
    return IsSpellCheckReady() ? CTavString("Hunspell spelling checker") : CTavString();
}

TdlgAbout::TdlgAbout(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgAbout");
    setWindowTitle("About");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    pAbout = new QWidget(this);
    lApplicationName = new QLabel(pAbout);
    QFont l_titleFont = lApplicationName->font();
    l_titleFont.setBold(true);
    l_titleFont.setPointSize(l_titleFont.pointSize() + 4);
    lApplicationName->setFont(l_titleFont);
    lVersionGame = new QLabel(pAbout);
    lVersionToolset = new QLabel(pAbout);
    lExpansionPacks = new QLabel("Expansion Packs Installed:", pAbout);
    mExpansionPacks = new QPlainTextEdit(pAbout);
    mExpansionPacks->setReadOnly(true);
    lNameSpellchecker = new QLabel(pAbout);
    imgLogo = new QLabel(pAbout);
    imgLogo->setAlignment(Qt::AlignCenter);
    bOK = new QPushButton("OK", this);
    bOK->setDefault(true);
    // The tags pick rows of kAboutCaptions, so they must be set before LocalizeControls runs.
    qdv::forms::SetTag(this, 1);
    qdv::forms::SetTag(lExpansionPacks, 2);
    qdv::forms::SetTag(bOK, 3);
    LocalizeControls(this, kAboutCaptions, 4);

    auto* l_pPanel = new QVBoxLayout(pAbout);
    l_pPanel->addWidget(imgLogo);
    l_pPanel->addWidget(lApplicationName);
    l_pPanel->addWidget(lVersionGame);
    l_pPanel->addWidget(lVersionToolset);
    l_pPanel->addWidget(lExpansionPacks);
    // The stretch of 1 gives the spare height to the expansion list; the labels keep their own.
    l_pPanel->addWidget(mExpansionPacks, 1);
    l_pPanel->addWidget(lNameSpellchecker);
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->addWidget(pAbout, 1);
    auto* l_pButtons = new QHBoxLayout;
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(bOK);
    l_pButtons->addStretch(1);
    l_pLayout->addLayout(l_pButtons);
    setFixedSize(464, 419);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);

    const QString l_sTitle = TavToQString(ApplicationTitle);
    // This replaces the caption set for tag 1, so it has to stay after LocalizeControls.
    setWindowTitle(TavToQString(GetTlkString(7809)) + " " + l_sTitle);
    lApplicationName->setText(l_sTitle);

    std::string l_sVersion;
    if (!qdv::registry::ReadValue(kGameKey, "Version", l_sVersion)) {
        // Without a readable value the label ends after ": v" and the dialog still opens.
        l_sVersion.clear();
    }
    lVersionGame->setText(TavToQString(GetTlkString(68653)) + ": v" + QString::fromStdString(l_sVersion));
    lVersionToolset->setText(TavToQString(GetTlkString(7808)) + ": vts" +
                             TavToQString(GetExeVersionValue("PrivateBuild")));
    lNameSpellchecker->setText(TavToQString(SpellLibraryDescription()));

    std::vector<CTavString> l_lines;
    ListExpansionNames(InstalledExpansions, l_lines);
    QStringList l_text;
    for (const CTavString& l_sLine : l_lines) {
        l_text << TavToQString(l_sLine);
    }
    mExpansionPacks->setPlainText(l_text.join('\n'));
}

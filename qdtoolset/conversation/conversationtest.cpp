/*
 * Plays a conversation in a dialog: the line of one node on top with its speaker and portrait, and
 * below it the lines of the node's children as labels to click. Clicking a label or going back
 * ends in ShowNode, which fills the upper half, has BuildOptions make the labels, and puts the
 * node at the end of m_history. The last entry of m_history is thus the node on screen, and the
 * one before it is where Back leads. The nodes are borrowed by pointer, so they must outlive their
 * use here.
 */
#include "qdtoolset/conversationtest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

#include "platform/localize.h"
#include "qdtoolset/conversationtree.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace conversationtest_cpp {

// Tags: 1 the form, 2 Done, 3 Back.
const qdv::forms::LocalizeRow kTestLocalizeTable[] = {
    {-1, -1, -1},
    {67551, -1, -1},
    {7355, -1, -1},
    {7240, -1, -1},
};

// A word-wrapping label that runs its action when clicked.
class TOptionLabel : public QLabel {
public:
    TOptionLabel(const QString& a_sText, std::function<void()> a_click, QWidget* a_pParent)
        : QLabel(a_sText, a_pParent), m_click(std::move(a_click))
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The action hides the panel this label sits in but does not delete it, so the label still
    // exists when m_click returns.
    void mouseReleaseEvent(QMouseEvent* a_pEvent) override
    {
        if (a_pEvent->button() == Qt::LeftButton) {
            m_click();
        }
    }

private:
    std::function<void()> m_click;
};

}  // namespace conversationtest_cpp

using namespace conversationtest_cpp;

TdlgConversationTest::TdlgConversationTest(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgConversationTest");
    setWindowTitle("Conversation Test");
    setProperty("Tag", 1);
    setSizeGripEnabled(true);
    setMinimumSize(150, 235);
    auto* l_pLayout = new QVBoxLayout(this);

    auto* l_pTop = new QWidget(this);
    l_pTop->setObjectName("pTop");
    l_pTop->setFixedHeight(115);
    auto* l_pTopLayout = new QHBoxLayout(l_pTop);
    l_pTopLayout->setContentsMargins(0, 0, 0, 0);
    auto* l_pPortraitColumn = new QVBoxLayout();
    imgPortrait = new QLabel(l_pTop);
    imgPortrait->setObjectName("imgPortrait");
    imgPortrait->setFixedSize(64, 100);
    lPortrait = new QLabel(l_pTop);
    lPortrait->setObjectName("lPortrait");
    lPortrait->setTextFormat(Qt::PlainText);
    lPortrait->setAlignment(Qt::AlignCenter);
    l_pPortraitColumn->addWidget(imgPortrait);
    l_pPortraitColumn->addWidget(lPortrait);
    l_pTopLayout->addLayout(l_pPortraitColumn);
    sbText = new QScrollArea(l_pTop);
    sbText->setObjectName("sbText");
    sbText->setWidgetResizable(true);
    lCurrentText = new QLabel();
    lCurrentText->setObjectName("lCurrentText");
    lCurrentText->setTextFormat(Qt::PlainText);
    lCurrentText->setWordWrap(true);
    lCurrentText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sbText->setWidget(lCurrentText);
    l_pTopLayout->addWidget(sbText, 1);
    l_pLayout->addWidget(l_pTop);

    sbOptions = new QScrollArea(this);
    sbOptions->setObjectName("sbOptions");
    sbOptions->setWidgetResizable(true);
    m_pOptions = new QWidget();
    m_pOptionsLayout = new QVBoxLayout(m_pOptions);
    m_pOptionsLayout->setSpacing(0);
    // The stretch stays the last item of the layout and pushes the options to the top;
    // BuildOptions inserts in front of it.
    m_pOptionsLayout->addStretch(1);
    sbOptions->setWidget(m_pOptions);
    l_pLayout->addWidget(sbOptions, 1);

    auto* l_pBottom = new QHBoxLayout();
    bBack = new QPushButton("<--", this);
    bBack->setObjectName("bBack");
    bBack->setProperty("Tag", 3);
    // Keeps Back from becoming the button that answers Enter, which is left to Done.
    bBack->setAutoDefault(false);
    bDone = new QPushButton("Done", this);
    bDone->setObjectName("bDone");
    bDone->setProperty("Tag", 2);
    l_pBottom->addWidget(bBack);
    l_pBottom->addStretch(1);
    l_pBottom->addWidget(bDone);
    l_pLayout->addLayout(l_pBottom);
    connect(bBack, &QPushButton::clicked, this, [this] { bBackClick(); });
    connect(bDone, &QPushButton::clicked, this, &QDialog::accept);
    bBack->setEnabled(false);

    LocalizeControls(this, kTestLocalizeTable, static_cast<int>(std::size(kTestLocalizeTable)));
}

// Relies on BuildOptions putting exactly one label into each panel; the order is that of the
// options on screen.
std::vector<QLabel*> TdlgConversationTest::OptionLabels() const
{
    std::vector<QLabel*> l_labels;
    for (QWidget* l_pPanel : m_panels) {
        l_labels.push_back(l_pPanel->findChild<QLabel*>());
    }
    return l_labels;
}

// A link is replaced by its target before anything changes, so m_history receives the target and
// not the link. Null leaves the dialog as it was.
void TdlgConversationTest::ShowNode(TConversationNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    if (a_pNode->IsLinkNode()) {
        ShowNode(a_pNode->Link->TargetNode);
        return;
    }
    lCurrentText->clear();
    imgPortrait->clear();
    lPortrait->clear();
    // Panels are deleted one step late. The call may come from a label in m_panels whose mouse
    // handler is still running, so those are only hidden and moved to m_oldPanels; the next
    // ShowNode deletes them.
    for (QWidget* l_pPanel : m_oldPanels) {
        delete l_pPanel;
    }
    for (QWidget* l_pPanel : m_panels) {
        l_pPanel->hide();
    }
    m_oldPanels = std::move(m_panels);
    // A moved-from vector has no guaranteed content, and BuildOptions appends to this one.
    m_panels.clear();

    // A node without a link, such as the root, shows no text or portrait but still offers its
    // children and enters the history.
    if (const TTreeLink* l_pLink = a_pNode->GetLink()) {
        lCurrentText->setText(TavToQString(GetDialogueText(*l_pLink->Dialogue)));
        const CTavString& r_sSpeaker = l_pLink->Dialogue->Speaker;
        lPortrait->setText(TavToQString(r_sSpeaker));
        if (m_pSpeakers != nullptr) {
            for (const TConversationSpeaker& r_speaker : *m_pSpeakers) {
                if (r_speaker.Tag != r_sSpeaker) {
                    continue;
                }
                const CTavString l_sName = r_speaker.Portrait ? r_speaker.Portrait->GetResRefStr() : CTavString();
                QImage l_picture = LoadTgaBitmap(64, 100, l_sName);
                if (l_picture.isNull()) {
                    // Second try with an "m" appended: for the name "guard" the pictures tried are
                    // "guard", then "guardm". If both fail, the portrait stays blank.
                    l_picture = LoadTgaBitmap(64, 100, l_sName + "m");
                }
                if (!l_picture.isNull()) {
                    imgPortrait->setPixmap(QPixmap::fromImage(l_picture));
                }
                // The first speaker with the tag decides, even when no picture was found for it.
                break;
            }
        }
    }
    BuildOptions(a_pNode);
    m_history.push_back(a_pNode);
    bBack->setEnabled(m_history.size() > 1);
}

// Appends to m_panels without clearing it, so callers empty it first. The child's index is not
// kept: the label captures the node pointer itself.
void TdlgConversationTest::BuildOptions(TConversationNode* a_pNode)
{
    for (int i = 0; i < a_pNode->childCount(); ++i) {
        TConversationNode* l_pChild = a_pNode->ChildNode(i);
        if (l_pChild->GetLink() == nullptr) {
            continue;
        }
        auto* l_pPanel = new QWidget(m_pOptions);
        auto* l_pPanelLayout = new QVBoxLayout(l_pPanel);
        l_pPanelLayout->setContentsMargins(0, 1, 0, 1);
        l_pPanelLayout->setSpacing(0);
        auto* l_pLabel = new TOptionLabel(TavToQString(GetDialogueText(*l_pChild->Link->Dialogue)),
                                          [this, l_pChild] { ShowNode(l_pChild); }, l_pPanel);
        l_pPanelLayout->addWidget(l_pLabel);
        // With only the stretch present the count is 1 and the panel goes to 0; the next goes to
        // 1, which keeps the order of the children.
        m_pOptionsLayout->insertWidget(m_pOptionsLayout->count() - 1, l_pPanel);
        // The 2 pixels are the top and bottom margins of 1 set above.
        l_pPanel->setFixedHeight(l_pLabel->sizeHint().height() + 2);
        // A child widget added to a parent that is already visible stays hidden until it is shown.
        l_pPanel->show();
        m_panels.push_back(l_pPanel);
    }
}

// Panel heights are fixed from the label's size hint, so options made before the dialog appeared
// are measured again here. BuildOptions is called directly because ShowNode would add the node to
// the history a second time.
void TdlgConversationTest::showEvent(QShowEvent* a_pEvent)
{
    QDialog::showEvent(a_pEvent);
    if (m_history.empty()) {
        return;
    }
    for (QWidget* l_pPanel : m_panels) {
        delete l_pPanel;
    }
    m_panels.clear();
    BuildOptions(m_history.back());
}

void TdlgConversationTest::bBackClick()
{
    if (m_history.size() > 1) {
        // Both the current node and the one before it are cut off, since ShowNode puts the latter
        // back. From A, B, C the history shrinks to A, and showing B makes it A, B.
        TConversationNode* l_pNode = m_history[m_history.size() - 2];
        m_history.resize(m_history.size() - 2);
        ShowNode(l_pNode);
    } else {
        bBack->setEnabled(false);
    }
}

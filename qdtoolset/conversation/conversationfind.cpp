// Find, replace and find in files of the conversation editor: inside the node text box of the
// active conversation, in the conversations open in tabs and in every conversation file of the
// module's work folder.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>

#include "platform/prompter.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/searchdialogs.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resgff.h"

namespace conversationfind_cpp {

// The application's search box; one is made on first use when the program has none yet.
TdlgConversationSearch& SearchDialog()
{
    // The pointer is shared by the whole program, so the find text and options entered in one run
    // are still there when find next, replace or a double click on a result reads them later.
    if (dlgConversationSearch == nullptr) {
        dlgConversationSearch = new TdlgConversationSearch(nullptr);
    }
    return *dlgConversationSearch;
}

}  // namespace conversationfind_cpp

using namespace conversationfind_cpp;

void TdlgConversationEditor::actFindTextExecute()
{
    TdlgConversationSearch& r_dialog = SearchDialog();
    r_dialog.SetReplaceMode(false);
    // Scope 0 stays in the active conversation, 1 takes the open tabs and 2 the whole work folder.
    // This is just a preset: RunSearchDialog reads the scope again once the dialog is accepted.
    r_dialog.SetScope(0);
    RunSearchDialog();
}

void TdlgConversationEditor::actFindInFilesExecute()
{
    TdlgConversationSearch& r_dialog = SearchDialog();
    r_dialog.SetReplaceMode(false);
    r_dialog.SetScope(2);
    RunSearchDialog();
}

void TdlgConversationEditor::RunSearchDialog()
{
    TdlgConversationSearch& r_dialog = SearchDialog();
    if (qdv::forms::CPrompter::Current().RunDialog(&r_dialog) != QDialog::Accepted) {
        return;
    }
    const uint8_t l_nScope = r_dialog.GetScope();
    if (l_nScope == 0) {
        // Leaves before the wait cursor is set, since find next may itself open the dialog or ask
        // whether to start from the top.
        actFindNextTextExecute();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (l_nScope == 1) {
        SearchOpenConversations();
    } else {
        SearchAllConversations();
    }
    // Pairs with the override above. Qt stacks override cursors, so a return between the two calls
    // would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

// Searches from the end of the selection, or from the caret when nothing is selected, so repeated
// calls step from match to match. A hit is left selected and a miss leaves no selection, which is
// how actReplaceExecute knows when to stop.
bool TdlgConversationEditor::FindInText(const CTavString& a_sText)
{
    const TdlgConversationSearch& r_dialog = SearchDialog();
    QTextCursor l_cursor = mText->textCursor();
    const int l_nStart = l_cursor.hasSelection() ? l_cursor.selectionEnd() : l_cursor.position();
    const QString l_sAll = mText->toPlainText();
    const CTavString l_sRest = QStringToTav(l_sAll.mid(l_nStart));
    const int l_nAt =
        a_sText.IsEmpty() ? 0 : FindTextPosition(l_sRest, a_sText, r_dialog.IsCaseSensitive(), r_dialog.IsWholeWord());
    if (l_nAt <= 0) {
        l_cursor.setPosition(l_nStart);
        mText->setTextCursor(l_cursor);
        return false;
    }
    mText->setFocus();
    // The position counts from 1, with 0 for no match. If the search starts at 4 and the match is
    // at the third character of the rest, l_nAt is 3 and the selection starts at 4 + 3 - 1 = 6.
    l_cursor.setPosition(l_nStart + l_nAt - 1);
    l_cursor.setPosition(l_nStart + l_nAt - 1 + TavToQString(a_sText).length(), QTextCursor::KeepAnchor);
    mText->setTextCursor(l_cursor);
    return true;
}

void TdlgConversationEditor::actFindNextTextExecute()
{
    TdlgConversationSearch& r_dialog = SearchDialog();
    const CTavString l_sFind = r_dialog.GetFindText();
    if (l_sFind.IsEmpty()) {
        // With no find text the dialog comes first; RunSearchDialog calls back here once it is
        // accepted with scope 0.
        actFindTextExecute();
        return;
    }
    // Each pass tries the rest of the shown text, then the following nodes, then asks whether to
    // start from the top. It ends on a hit, on No or without a conversation; if nothing matches, a
    // Yes leads back to the same question.
    for (;;) {
        bool l_bFound = FindInText(l_sFind);
        // Every step starts from the selected node and then searches the text box, so the node
        // found must be selected and shown by the time FindInText runs.
        while (!l_bFound && m_pCurrentTree != nullptr &&
               m_pCurrentTree->FindNextNode(l_sFind, r_dialog.IsCaseSensitive(), m_pCurrentTree->GetSelectedNode(),
                                            true, r_dialog.IsWholeWord()) != nullptr) {
            // FindInText starts at the caret, so a caret left further on would skip matches near
            // the start of this node's text.
            QTextCursor l_cursor = mText->textCursor();
            l_cursor.setPosition(0);
            mText->setTextCursor(l_cursor);
            l_bFound = FindInText(l_sFind);
        }
        if (l_bFound) {
            return;
        }
        if (m_pCurrentTree == nullptr ||
            !qdv::forms::CPrompter::Current().YesNo(this, TavToQString(FormatTlkString(10429, l_sFind)),
                                                    TavToQString(GetTlkString(63391)))) {
            return;
        }
        // From the top: the root is selected, so the search starts with the first line.
        m_pCurrentTree->SelectNode(m_pCurrentTree->GetRootNode());
        QTextCursor l_cursor = mText->textCursor();
        l_cursor.setPosition(0);
        mText->setTextCursor(l_cursor);
    }
}

void TdlgConversationEditor::actReplaceExecute()
{
    TdlgConversationSearch& r_dialog = SearchDialog();
    r_dialog.SetReplaceMode(true);
    const int l_nResult = qdv::forms::CPrompter::Current().RunDialog(&r_dialog);
    // Switched back before the result is looked at, so that a cancelled replace does not leave the
    // shared dialog in replace mode.
    r_dialog.SetReplaceMode(false);
    if (l_nResult != QDialog::Accepted) {
        return;
    }
    pcBottom->setCurrentWidget(tsData);
    actFindNextTextExecute();
    bool l_bAll = false;
    while (mText->textCursor().hasSelection()) {
        int l_nAnswer = 0;
        // Answers count in button order: 0 Yes, 1 No, 2 Cancel, 3 Yes to All. After Yes to All the
        // question is skipped and the answer stays 0, which replaces just as Yes does.
        if (!l_bAll) {
            l_nAnswer = qdv::forms::CPrompter::Current().Choose(
                this, TavToQString(GetTlkString(7259)), TavToQString(GetTlkString(63391)), qdv::forms::Icon::kQuestion,
                {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel"), QStringLiteral("Yes to All")},
                0, 2);
        }
        if (l_nAnswer == 2 || l_nAnswer < 0) {
            return;
        }
        if (l_nAnswer == 3) {
            l_bAll = true;
        }
        if (l_nAnswer == 0 || l_nAnswer == 3) {
            // With the handlers off, the change signal of the insertion does nothing; the explicit
            // mTextChange call then stores the finished text.
            m_bHandlersEnabled = false;
            mText->textCursor().insertText(TavToQString(r_dialog.GetReplaceText()));
            m_bHandlersEnabled = true;
            mTextChange();
        }
        // After a No the match is still selected, so the search goes on from its end.
        actFindNextTextExecute();
    }
}

// Row n of the list belongs to m_hits[n], so both are emptied together.
void TdlgConversationEditor::ClearSearchResults()
{
    lbSearchResults->clear();
    m_hits.clear();
}

// A hit in an open conversation carries its tree node, from which the name of its sheet is looked
// up; a hit from a file carries the name itself. Row and hit are added together to keep their
// indexes equal.
void TdlgConversationEditor::AddSearchHit(TConversationSearchHit a_hit, const CTavString& a_sText)
{
    const CTavString l_sName = a_hit.TreeNode != nullptr
                                   ? ConversationNameOfSheet(SheetOfTree(TreeOfNode(a_hit.TreeNode)))
                                   : a_hit.ConversationName;
    lbSearchResults->addItem(QStringLiteral("<%1> - %2").arg(TavToQString(l_sName), TavToQString(a_sText)));
    m_hits.push_back(std::move(a_hit));
}

const TConversationSearchHit& TdlgConversationEditor::SearchHit(int a_nRow) const
{
    return m_hits.at(static_cast<size_t>(a_nRow));
}

void TdlgConversationEditor::SearchOpenConversations()
{
    ClearSearchResults();
    // Sheet 0 is left out, in line with the other methods here, which take a sheet as an open
    // conversation only above 0.
    for (int i = 1; i < pcMainText->count(); ++i) {
        SearchConversation(ConversationNameOfSheet(i));
    }
    pcBottom->setCurrentWidget(tsSearch);
}

void TdlgConversationEditor::SearchAllConversations()
{
    ClearSearchResults();
    QStringList l_names = ConversationFilesOfWorkFolder();
    // Open conversations are taken out of the file list, as SearchConversation would search their
    // tabs a second time and list each hit twice.
    l_names.erase(
        std::remove_if(l_names.begin(), l_names.end(),
                       [this](const QString& a_sName) { return SheetOfConversation(QStringToTav(a_sName)) > 0; }),
        l_names.end());
    // This clears the results itself, so it has to run before hits from files are added.
    SearchOpenConversations();
    for (const QString& r_sName : l_names) {
        SearchConversation(QStringToTav(r_sName));
    }
    pcBottom->setCurrentWidget(tsSearch);
}

void TdlgConversationEditor::SearchConversation(const CTavString& a_sName)
{
    pcBottom->setCurrentWidget(tsSearch);
    const TdlgConversationSearch& r_dialog = SearchDialog();
    const CTavString l_sFind = r_dialog.GetFindText();
    const int l_nTab = SheetOfConversation(a_sName);
    if (TfraConversationTree* l_pTree = TreeOfSheet(l_nTab); l_nTab > 0 && l_pTree != nullptr) {
        TConversationNode* l_pNode = l_pTree->GetRootNode();
        while ((l_pNode = l_pTree->FindNextNode(l_sFind, r_dialog.IsCaseSensitive(), l_pNode, false,
                                                r_dialog.IsWholeWord())) != nullptr) {
            // A link repeats the line it points to, and that line is searched on its own.
            // SearchDataFile skips links for the same reason.
            if (l_pNode->GetLink() == nullptr || l_pNode->IsLinkNode()) {
                continue;
            }
            TConversationSearchHit l_hit;
            l_hit.TreeNode = l_pNode;
            l_hit.SearchText = l_sFind;
            CTavString l_sText;
            l_pNode->GetLink()->Dialogue->Text.GetLanguageString(0, l_sText);
            AddSearchHit(std::move(l_hit), l_sText);
        }
        return;
    }
    if (!IsPlainConversationName(a_sName)) {
        return;
    }
    // Read as the file holds it: a search neither asks about backups nor changes anything.
    CResGFF l_gff(2029, "DLG ", CResRef(a_sName));
    // A file that can't be read is passed over quietly, so the search of the folder goes on with
    // the next one.
    if (l_gff.m_bLoaded == 0) {
        return;
    }
    // The data lives only until this method returns, which is why hits from files keep a name and
    // an index instead of a pointer.
    TDataFile l_data;
    if (TDialogueFile().ReadConversation(l_gff, &l_data) != 0) {
        SearchDataFile(l_data, a_sName);
    }
}

void TdlgConversationEditor::SearchDataFile(const TDataFile& a_data, const CTavString& a_sName)
{
    const CTavString l_sFind = SearchDialog().GetFindText();
    for (int l_nList = 0; l_nList < 2; ++l_nList) {
        const TDialogueList& r_list = l_nList == 0 ? *a_data.Entries : *a_data.Replies;
        for (int32_t i = 0; i < r_list.GetCount(); ++i) {
            const SyncStruct* l_pNode = r_list.Get(i);
            if (l_pNode == nullptr || l_pNode->AsLink() != nullptr || !NodeMatches(*l_pNode->Dialogue)) {
                continue;
            }
            TConversationSearchHit l_hit;
            l_hit.Index = i;
            // Entries and replies are numbered separately, so the index means nothing without this
            // flag.
            l_hit.EntryFlag = l_nList == 0 ? 1 : 0;
            l_hit.ConversationName = a_sName;
            l_hit.SearchText = l_sFind;
            CTavString l_sText;
            l_pNode->Dialogue->Text.GetLanguageString(0, l_sText);
            AddSearchHit(std::move(l_hit), l_sText);
        }
    }
}

bool TdlgConversationEditor::NodeMatches(const TDialogue& a_dialogue) const
{
    const TdlgConversationSearch& r_dialog = SearchDialog();
    CTavString l_sText;
    a_dialogue.Text.GetLanguageString(GetLanguage(), l_sText);
    return FindTextPosition(l_sText, r_dialog.GetFindText(), r_dialog.IsCaseSensitive(), r_dialog.IsWholeWord()) > 0;
}

void TdlgConversationEditor::lbSearchResultsDblClick(int a_nRow)
{
    if (a_nRow < 0 || a_nRow >= static_cast<int>(m_hits.size())) {
        return;
    }
    if (m_hits[static_cast<size_t>(a_nRow)].TreeNode == nullptr) {
        OpenConversationTab(m_hits[static_cast<size_t>(a_nRow)].ConversationName);
        // Looked up again by index, because opening the tab is what may have given the hit its
        // tree node. Without one there is nothing to select.
        if (m_hits[static_cast<size_t>(a_nRow)].TreeNode == nullptr) {
            return;
        }
    }
    const TConversationSearchHit& r_hit = m_hits[static_cast<size_t>(a_nRow)];
    TfraConversationTree* l_pTree = TreeOfNode(r_hit.TreeNode);
    const int l_nTab = SheetOfTree(l_pTree);
    if (l_pTree == nullptr || l_nTab < 0 || r_hit.TreeNode->GetLink() == nullptr) {
        return;
    }
    // The sheet is activated before its node is selected, and the caret goes to 0 before
    // FindInText, which then marks the first match. The text comes from the hit, but the case and
    // whole word options are those now set in the dialog.
    ActivateSheet(l_nTab);
    l_pTree->SelectNode(r_hit.TreeNode);
    QTextCursor l_cursor = mText->textCursor();
    l_cursor.setPosition(0);
    mText->setTextCursor(l_cursor);
    FindInText(r_hit.SearchText);
}

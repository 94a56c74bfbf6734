// The application's way to the journal and the journal notes that start-up makes.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"

CQDCJournal* CQDClientApp::GetJournal() const
{
    return m_pInternal->m_pJournal;
}

CQDJournalNoteList* CQDClientApp::GetJournalNotes() const
{
    return m_pInternal->m_pJournalNotes;
}

void CQDClientApp::ForwardToJournal(int32_t a_bFirst, int32_t a_bSecond, const CTavString& a_sText)
{
    if (CQDCJournal* l_pJournal = GetJournal()) {
        l_pJournal->NotifyUpdate(a_bFirst, a_bSecond, a_sText);
    }
}

int32_t CQDClientApp::GetLanguage() const
{
    return m_pInternal->m_nLanguage;
}

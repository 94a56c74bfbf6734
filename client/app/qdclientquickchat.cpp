// The application's way to the quick-chat menu it owns, and the drop of held keys that the menu
// (and every text entry) asks for before the keyboard goes to typing.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/qdquickchat.h"

CQDQuickChat* CQDClientApp::GetQuickChat() const
{
    return m_pInternal->m_pQuickChatMenu;
}

void CQDClientApp::RebuildQuickChat()
{
    // Only a menu that start-up made is made again: after shut-down freed it none comes back.
    if (m_pInternal->m_pQuickChatMenu == nullptr) {
        return;
    }
    delete m_pInternal->m_pQuickChatMenu;
    m_pInternal->m_pQuickChatMenu = nullptr;
    m_pInternal->m_pQuickChatMenu = new CQDQuickChat();
}

void CQDClientApp::OpenQuickChat()
{
    if (CQDQuickChat* l_pMenu = GetQuickChat()) {
        l_pMenu->Open();
    }
}

int CQDClientApp::QuickChatKey(int32_t a_nCharacter)
{
    CQDQuickChat* l_pMenu = GetQuickChat();
    if (l_pMenu == nullptr) {
        return 0;
    }
    if (a_nCharacter >= 'a' && a_nCharacter <= 'z') {
        a_nCharacter -= 'a' - 'A';
    }
    return l_pMenu->OnKey(a_nCharacter);
}

void CQDClientApp::HideQuickChat()
{
    if (CQDQuickChat* l_pMenu = GetQuickChat()) {
        l_pMenu->Hide();
    }
}

void CQDClientApp::ShowQuickChat()
{
    if (CQDQuickChat* l_pMenu = GetQuickChat()) {
        l_pMenu->Show();
    }
}

void CQDClientApp::SetQuickChatFont(const char* a_pFont)
{
    if (CQDQuickChat* l_pMenu = GetQuickChat()) {
        l_pMenu->SetFont(a_pFont);
    }
}

void CQDClientApp::DropHeldKeys()
{
    m_pInternal->ClearMovementKeys();
    ClearClientHeldInput();
}

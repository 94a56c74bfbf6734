// The official campaigns' chapter progress: each chapter module of a campaign has its own word,
// and [Game Options] of ".\qdvplayer.ini" keeps, per campaign, the word of the furthest chapter
// reached, so the front end offers the chapters up to it. The server writes the words (the list is
// game/rules' chapter_progress); the app manager reads them back as chapter levels.
#include "gamerules/chapterprogress.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace module_chapters {

CTavIni* Ini()
{
    return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
}

}  // namespace module_chapters

void CServerTavAppInternal::WriteChapterProgress(const CQDSModule* a_pModule)
{
    using namespace chapter_progress;
    using module_chapters::Ini;
    if (a_pModule == nullptr || !a_pModule->m_bIsQDMFile || Ini() == nullptr) {
        return;
    }
    const CTavString l_sName = a_pModule->GetQDMResName();
    for (int32_t l_nCampaign = 0; l_nCampaign < 3; ++l_nCampaign) {
        const char* l_pWord = WordOfModule(l_nCampaign, l_sName);
        if (l_pWord == nullptr) {
            continue;
        }
        const CTavString l_sWord(l_pWord);
        if (CQDAppManager::GetChapterLevelOfWord(l_sWord) >
            CQDAppManager::GetCampaignChapterLevel(l_nCampaign)) {
            Ini()->WriteValue(l_sWord, CTavString(kPlayerIni), CTavString(kGameOptions),
                              CTavString(kCampaignKeys[l_nCampaign]));
        }
    }
}


// The official campaigns' chapter progress: each chapter module of a campaign has its own word,
// and [Game Options] of ".\qdvplayer.ini" keeps, per campaign, the word of the furthest chapter
// reached, so the front end offers the chapters up to it. The server writes the words; the app
// manager reads them back as chapter levels.
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace chapter_progress {

constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kGameOptions = "Game Options";
constexpr const char* kCampaignKeys[3] = {"CODEWORD", "CODEWORD XP1", "CODEWORD XP2"};

struct Chapter {
    int32_t campaign;
    const char* module;
    const char* word;
};

// In chapter order within each campaign: the position gives the level.
constexpr Chapter kChapters[] = {
    {0, "Prelude", "pilotsbeneathwaves"},  {0, "Chapter1", "tulipcrane"},
    {0, "Chapter1e", "marblekitchen"},      {0, "Chapter2", "walrusglide7"},
    {0, "Chapter2e", "plumdusk"},           {0, "Chapter3", "coppermint"},
    {0, "Chapter4", "dovetailer"},          {1, "XP1-Chapter 1", "lanternfishgate"},
    {1, "XP1-Interlude", "meadowbrambly"},  {1, "XP1-Chapter 2", "sstormcloud"},
    {2, "XP2_Chapter1", "fernhat"},         {2, "XP2_Chapter2", "mapleoak"},
    {2, "XP2_Chapter3", "windspool"},
};

// Only A to Z fold: module names are plain ASCII resource names.
bool SameName(const char* a_pLeft, const char* a_pRight)
{
    for (; *a_pLeft != '\0' && *a_pRight != '\0'; ++a_pLeft, ++a_pRight) {
        const auto l_fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (l_fold(*a_pLeft) != l_fold(*a_pRight)) {
            return false;
        }
    }
    return *a_pLeft == *a_pRight;
}

CTavIni* Ini()
{
    return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
}

}  // namespace chapter_progress

uint8_t CQDAppManager::GetChapterLevelOfWord(int32_t a_nCampaign, const CTavString& a_sWord)
{
    using namespace chapter_progress;
    uint8_t l_nLevel = 0;
    for (const Chapter& l_chapter : kChapters) {
        if (l_chapter.campaign != a_nCampaign) {
            continue;
        }
        ++l_nLevel;
        if (a_sWord == CTavString(l_chapter.word)) {
            return l_nLevel;
        }
    }
    return 0;
}

uint8_t CQDAppManager::GetCampaignChapterLevel(int32_t a_nCampaign)
{
    using namespace chapter_progress;
    CTavIni* l_pIni = chapter_progress::Ini();
    if (l_pIni == nullptr || a_nCampaign < 0 || a_nCampaign > 2) {
        return 0;
    }
    CTavString l_sWord;
    if (!l_pIni->ReadIniEntry(l_sWord, CTavString(kPlayerIni), CTavString(kGameOptions),
                              CTavString(kCampaignKeys[a_nCampaign]))) {
        return 0;
    }
    return GetChapterLevelOfWord(a_nCampaign, l_sWord);
}

void CServerTavAppInternal::WriteChapterProgress(const CQDSModule* a_pModule)
{
    using namespace chapter_progress;
    if (a_pModule == nullptr || !a_pModule->m_bIsQDMFile || Ini() == nullptr) {
        return;
    }
    const CTavString l_sName = a_pModule->GetQDMResName();
    for (int32_t l_nCampaign = 0; l_nCampaign < 3; ++l_nCampaign) {
        const char* l_pWord = nullptr;
        for (const Chapter& l_chapter : kChapters) {
            if (l_chapter.campaign == l_nCampaign && SameName(l_sName.CStr(), l_chapter.module)) {
                l_pWord = l_chapter.word;
                break;
            }
        }
        if (l_pWord == nullptr) {
            continue;
        }
        const CTavString l_sWord(l_pWord);
        if (CQDAppManager::GetChapterLevelOfWord(l_nCampaign, l_sWord) >
            CQDAppManager::GetCampaignChapterLevel(l_nCampaign)) {
            Ini()->WriteValue(l_sWord, CTavString(kPlayerIni), CTavString(kGameOptions),
                              CTavString(kCampaignKeys[l_nCampaign]));
        }
    }
}


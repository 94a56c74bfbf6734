// The official campaigns' chapter progress words. Each chapter module of a campaign has its own
// word; [Game Options] of ".\qdvplayer.ini" keeps, per campaign, the word of the furthest chapter
// reached. The server's campaign code writes the words and the app manager reads them back as
// chapter levels, so both read this one list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tavbase/tavstring.h"

namespace chapter_progress {

constexpr int32_t kCampaignCount = 3;
constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kGameOptions = "Game Options";
// The key of each campaign's stored word.
constexpr const char* kCampaignKeys[kCampaignCount] = {"CODEWORD", "CODEWORD XP1", "CODEWORD XP2"};

struct ChapterWord {
    int32_t m_nCampaign;
    // The chapter level the word stands for (not always its place: a level may have no word).
    uint8_t m_nLevel;
    // The chapter module whose loading stores the word.
    const char* m_pModule;
    // Lower case.
    const char* m_pWord;
};

// Every word, campaign 0 first, each campaign's words in chapter order.
const ChapterWord* Words(size_t& r_nCount);
// The level of the first word of any campaign that equals the text ignoring ASCII case; 0 for none.
uint8_t LevelOfWord(const CTavString& a_sWord);
// The same among one campaign's words only; 0 for a campaign out of range.
uint8_t LevelOfCampaignWord(int32_t a_nCampaign, const CTavString& a_sWord);
// The word that the campaign's chapter module of that name (ASCII case ignored) stores; null when
// the module is none of the campaign's chapters.
const char* WordOfModule(int32_t a_nCampaign, const CTavString& a_sModule);

}  // namespace chapter_progress

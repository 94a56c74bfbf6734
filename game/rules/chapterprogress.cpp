/*
 * Answers lookups between chapter modules, their words and their levels by scanning one constant
 * table from the top, so the first matching row wins. The table never changes and the lookups keep
 * no state.
 */
#include "gamerules/chapterprogress.h"

namespace chapter_progress {

namespace {

// Levels repeat across campaigns and may skip: campaign 2 goes from 1 to 3.
constexpr ChapterWord kWords[] = {
    {0, 1, "Prelude", "pilotsbeneathwaves"},  {0, 2, "Chapter1", "tulipcrane"},
    {0, 3, "Chapter1e", "marblekitchen"},      {0, 4, "Chapter2", "walrusglide7"},
    {0, 5, "Chapter2e", "plumdusk"},           {0, 6, "Chapter3", "coppermint"},
    {0, 7, "Chapter4", "dovetailer"},          {1, 1, "XP1-Chapter 1", "lanternfishgate"},
    {1, 2, "XP1-Interlude", "meadowbrambly"},  {1, 3, "XP1-Chapter 2", "sstormcloud"},
    {2, 1, "XP2_Chapter1", "fernhat"},         {2, 3, "XP2_Chapter2", "mapleoak"},
    {2, 4, "XP2_Chapter3", "windspool"},
};

// Only A to Z fold: the words and module names are plain ASCII.
bool SameAscii(const char* a_pLeft, const char* a_pRight)
{
    const auto l_fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a_pLeft != '\0' && *a_pRight != '\0'; ++a_pLeft, ++a_pRight) {
        if (l_fold(*a_pLeft) != l_fold(*a_pRight)) {
            return false;
        }
    }
    // At least one text has ended here, so this is true only when both have; a mere prefix does
    // not match.
    return *a_pLeft == *a_pRight;
}

}  // namespace

const ChapterWord* Words(size_t& r_nCount)
{
    r_nCount = sizeof(kWords) / sizeof(kWords[0]);
    return kWords;
}

// The level alone does not tell the campaign, since level 1 occurs in all three.
uint8_t LevelOfWord(const CTavString& a_sWord)
{
    for (const ChapterWord& l_word : kWords) {
        if (SameAscii(a_sWord.CStr(), l_word.m_pWord)) {
            return l_word.m_nLevel;
        }
    }
    return 0;
}

uint8_t LevelOfCampaignWord(int32_t a_nCampaign, const CTavString& a_sWord)
{
    // A campaign out of range matches no row and so falls through to 0.
    for (const ChapterWord& l_word : kWords) {
        if (l_word.m_nCampaign == a_nCampaign && SameAscii(a_sWord.CStr(), l_word.m_pWord)) {
            return l_word.m_nLevel;
        }
    }
    return 0;
}

const char* WordOfModule(int32_t a_nCampaign, const CTavString& a_sModule)
{
    for (const ChapterWord& l_word : kWords) {
        if (l_word.m_nCampaign == a_nCampaign && SameAscii(a_sModule.CStr(), l_word.m_pModule)) {
            return l_word.m_pWord;
        }
    }
    // A found word points into the constant table, so the caller must not free it.
    return nullptr;
}

}  // namespace chapter_progress

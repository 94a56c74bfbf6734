// The official campaigns' chapter progress: each chapter module of a campaign has its own word,
// and [Game Options] of ".\qdvplayer.ini" keeps, per campaign, the word of the furthest chapter
// reached, so the front end offers the chapters up to it.
#pragma once
#include <cstdint>

#include "tavbase/tavstring.h"

class CQDSModule;

namespace chapter_progress {

// The chapter level of a word of the campaign (1 for its first chapter); 0 for a word the
// campaign does not know, so an edited or empty key counts as no chapter reached.
uint8_t GetChapterLevelOfWord(int32_t a_nCampaign, const CTavString& a_sWord);
// The level of the word stored for the campaign; 0 without one.
uint8_t GetCampaignChapterLevel(int32_t a_nCampaign);
// Records the module as reached when it is a chapter of an official campaign, loaded from an
// official module file, and lies beyond the stored chapter; a key never goes back.
void WriteChapterProgress(const CQDSModule* a_pModule);

}  // namespace chapter_progress

// CGuiChatWindow: the lines of the in-game chat window, oldest first. Each line keeps its message
// type bit, by which the chat window's filter shows or hides it, and the speaker it came from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

struct CGuiChatLine {
    CTavString m_sText;
    // The message type bit (1 talk, 2 tell, 4 shout, 8 whisper, 32 server, 64 party, 0x80 combat
    // information, 1024 a game master's relayed line).
    uint32_t m_nType = 0;
    // The speaker's player id, -2 for a speaker without a player, 0 for lines nobody said.
    int32_t m_nPlayerId = 0;
    // Whether the line shows a picture beside it, and which.
    int32_t m_bPortrait = 0;
    CResRef m_cPortrait;
};

class CGuiChatWindow {
public:
    // The window keeps this many lines; once full, the oldest lines go in one block.
    static constexpr size_t kLineLimit = 200;
    static constexpr size_t kDroppedLines = 8;

    void AddLine(const CGuiChatLine& a_line);
    const std::vector<CGuiChatLine>& GetLines() const { return m_aLines; }
    void Clear() { m_aLines.clear(); }
    // A window whose owner trims it (the HUD's chat windows follow the chat history) keeps every
    // line: 0 lifts the limit.
    void SetLineLimit(size_t a_nLimit) { m_nLineLimit = a_nLimit; }
    // The n oldest lines go (all of them when there are fewer).
    void DropOldest(size_t a_nCount)
    {
        m_aLines.erase(m_aLines.begin(), m_aLines.begin() + static_cast<std::ptrdiff_t>(std::min(a_nCount, m_aLines.size())));
    }

private:
    std::vector<CGuiChatLine> m_aLines;
    size_t m_nLineLimit = kLineLimit;
};

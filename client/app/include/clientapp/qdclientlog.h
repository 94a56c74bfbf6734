// CQDClientLog: the client's log of what the player saw and did (chat lines when chat logging is on,
// emotes when their logging is on). Every line goes to the program's debug log, flushed at once so
// that it survives a crash; the last lines written stay readable here.
#pragma once

#include <cstddef>
#include <deque>

#include "tavbase/tavstring.h"

class CQDClientLog {
public:
    static constexpr size_t kKeptLines = 64;

    // The text as it is: the caller ends it with a line end.
    void WriteLine(const CTavString& a_sLine);
    const std::deque<CTavString>& GetLines() const { return m_aLines; }

private:
    std::deque<CTavString> m_aLines;
};

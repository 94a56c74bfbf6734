// Colour tokens of the texts the chat window shows: "<c" and the red, green and blue bytes and ">"
// before a coloured run, "</c>" after it.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

// A zero byte would end the text, so a channel that is off is written as 1.
inline CTavString ColorToken(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    const char l_aToken[] = {'<',
                             'c',
                             static_cast<char>(a_nRed == 0 ? 1 : a_nRed),
                             static_cast<char>(a_nGreen == 0 ? 1 : a_nGreen),
                             static_cast<char>(a_nBlue == 0 ? 1 : a_nBlue),
                             '>',
                             '\0'};
    return CTavString(l_aToken);
}

inline CTavString ColorRun(const CTavString& a_sToken, const CTavString& a_sText)
{
    return a_sToken + a_sText + CTavString("</c>");
}

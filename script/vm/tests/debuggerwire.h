// Test helpers for the debugger's wire format: building the debugger's messages and decoding the
// game's into readable lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test::wire {

inline std::string Int32Bytes(int32_t a_nValue)
{
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    std::string l_s;
    for (int l_nShift = 24; l_nShift >= 0; l_nShift -= 8) {
        l_s.push_back(static_cast<char>((l_nValue >> l_nShift) & 0xFF));
    }
    return l_s;
}

inline std::string SelectFrame(int32_t a_nFrame)
{
    return "D2Fi" + Int32Bytes(a_nFrame) + "e";
}

inline std::string Toggle(const std::string& a_sId)
{
    return "D3Fs" + Int32Bytes(static_cast<int32_t>(a_sId.size())) + a_sId + "e";
}

// The game's messages as readable lines: the head, then each item (ints in decimal), separated by
// blanks; "|" lines mark where the answer to each received chunk starts. Anything that does not
// decode ends the list with "BAD".
inline std::vector<std::string> Decode(const std::string& a_sBytes)
{
    std::vector<std::string> l_lines;
    size_t l_nPos = 0;
    while (l_nPos < a_sBytes.size()) {
        if (a_sBytes[l_nPos] == '|') {
            l_lines.push_back("|");
            ++l_nPos;
            continue;
        }
        if (l_nPos + 3 > a_sBytes.size() || a_sBytes[l_nPos] != 'G') {
            l_lines.push_back("BAD");
            return l_lines;
        }
        std::string l_sLine = a_sBytes.substr(l_nPos, 3);
        l_nPos += 3;
        for (;;) {
            if (l_nPos >= a_sBytes.size()) {
                l_lines.push_back("BAD");
                return l_lines;
            }
            const char l_cItem = a_sBytes[l_nPos++];
            if (l_cItem == 'e') {
                break;
            }
            if (l_nPos + 4 > a_sBytes.size() || (l_cItem != 'i' && l_cItem != 's')) {
                l_lines.push_back("BAD");
                return l_lines;
            }
            uint32_t l_nValue = 0;
            for (int i = 0; i < 4; ++i) {
                l_nValue = (l_nValue << 8) | static_cast<uint8_t>(a_sBytes[l_nPos++]);
            }
            if (l_cItem == 'i') {
                l_sLine += " " + std::to_string(static_cast<int32_t>(l_nValue));
            } else {
                if (l_nPos + l_nValue > a_sBytes.size()) {
                    l_lines.push_back("BAD");
                    return l_lines;
                }
                l_sLine += " " + a_sBytes.substr(l_nPos, l_nValue);
                l_nPos += l_nValue;
            }
        }
        l_lines.push_back(l_sLine);
    }
    return l_lines;
}

// The lines from the n-th "|" marker (0 = before the first) up to the next one.
inline std::vector<std::string> Answer(const std::vector<std::string>& a_lines, int a_nIndex)
{
    std::vector<std::string> l_part;
    int l_nMarker = 0;
    for (const std::string& l_sLine : a_lines) {
        if (l_sLine == "|") {
            ++l_nMarker;
            continue;
        }
        if (l_nMarker == a_nIndex) {
            l_part.push_back(l_sLine);
        }
    }
    return l_part;
}

// Lines of one kind (their head) out of a list.
inline std::vector<std::string> Only(const std::vector<std::string>& a_lines, const std::string& a_sHead)
{
    std::vector<std::string> l_part;
    for (const std::string& l_sLine : a_lines) {
        if (l_sLine.compare(0, a_sHead.size(), a_sHead) == 0) {
            l_part.push_back(l_sLine);
        }
    }
    return l_part;
}

}  // namespace qdv::test::wire

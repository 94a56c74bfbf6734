// The bytes of one server-to-player message as the client's reader takes them: the 'P' frame, the
// major and minor, then the payload the writer puts down through the server's own message writer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "net/qdmessage.h"

namespace qdv::test {

inline std::vector<uint8_t> ServerMessage(uint8_t a_nMajor, uint8_t a_nMinor,
                                          const std::function<void(CQDMessage&)>& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    if (a_write) {
        a_write(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_message[0] = 'P';
    l_message[1] = a_nMajor;
    l_message[2] = a_nMinor;
    return l_message;
}

}  // namespace qdv::test

// CQDSDialog: the conversation an object is running. The object owns it and deletes it with
// itself; the conversation runtime fills this class in.
#pragma once

#include <cstdint>

class CQDSDialog {
public:
    CQDSDialog() = default;
    virtual ~CQDSDialog() = default;
    // The partner that the conversation's participant list names; the invalid id when it lists
    // nobody.
    virtual uint32_t GetPartnerId() const { return 0x7f000000u; }
    CQDSDialog(const CQDSDialog&) = delete;
    CQDSDialog& operator=(const CQDSDialog&) = delete;
};

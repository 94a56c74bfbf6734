// CQDSDialog: the conversation an object is running. The object owns it and deletes it with
// itself; the conversation runtime fills this class in.
#pragma once

class CQDSDialog {
public:
    CQDSDialog() = default;
    virtual ~CQDSDialog() = default;
    CQDSDialog(const CQDSDialog&) = delete;
    CQDSDialog& operator=(const CQDSDialog&) = delete;
};

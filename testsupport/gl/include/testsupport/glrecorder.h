// A GL table that logs every call the engine makes and forwards it to the driver's entries. Tests
// read the log to see which GL calls a routine made, and may answer glGetString and glGetIntegerv
// themselves (fake extension strings, a fake stencil depth) to reach paths the driver does not
// offer. Without a driver entry a call is only logged and answers zero, so engine code can run with
// no context at all. One recorder at a time: it puts itself in front of the driver's table and
// takes itself away when it dies.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gldispatch.h"

namespace qdv::test {

struct GLCall {
    std::string m_sName;
    // Integer and float arguments as numbers; a pointer argument as 1 when set, 0 when null.
    std::vector<double> m_args;
    // "glViewport(0, 0, 1, 1)"
    std::string m_sText;
};

class GLRecorder {
public:
    GLRecorder();
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    const std::vector<GLCall>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }
    // The calls of one function, in order.
    std::vector<GLCall> CallsOf(const std::string& a_sName) const;
    // The log, one call a line.
    std::string Text() const;

    // glGetString(a_nName) answers this text instead of the driver's.
    void SetString(GLenum a_nName, const std::string& a_sText) { m_strings[a_nName] = a_sText; }
    // glGetIntegerv(a_nName) writes this value instead of asking the driver.
    void SetInteger(GLenum a_nName, GLint a_nValue) { m_integers[a_nName] = a_nValue; }

    // Used by the recording entries.
    static GLRecorder* Active() { return s_pActive; }
    void Log(GLCall a_call) { m_calls.push_back(std::move(a_call)); }
    const std::string* FindString(GLenum a_nName) const;
    const GLint* FindInteger(GLenum a_nName) const;

private:
    static GLRecorder* s_pActive;
    gl::Dispatch m_table;
    std::vector<GLCall> m_calls;
    std::map<GLenum, std::string> m_strings;
    std::map<GLenum, GLint> m_integers;
};

}  // namespace qdv::test

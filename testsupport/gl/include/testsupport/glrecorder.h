// A GL table that logs every call the engine makes and forwards it to the driver's entries. Tests
// read the log to see which GL calls a routine made, and may answer glGetString and glGetIntegerv
// themselves (fake extension strings, a fake stencil depth) to reach paths the driver does not
// offer. Without a driver entry a call is only logged and answers zero, so engine code can run with
// no context at all. One recorder at a time: it puts itself in front of the driver's table and
// takes itself away when it dies.
//
// Geometry drawn from client vertex arrays is read at the draw call, as a driver reads it: after
// the glDrawArrays or glDrawElements entry the log holds the vertices that call drew, as the
// immediate-mode calls that would draw them (glBegin, then per vertex glColor4ub or glColor4f,
// glNormal3f, glTexCoord2f, glVertex2f or glVertex3f, then glEnd), each marked m_bExpanded and
// never sent to the driver. So a test reads a routine's geometry the same way whether the routine
// draws it in immediate mode or from arrays. Arrays that live in a GL buffer are not read (the
// recorder keeps no buffer contents): such a draw is logged alone.
#pragma once

#include <array>
#include <cstdint>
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
    // A call the recorder wrote out for a vertex of an array draw, not one the engine made.
    bool m_bExpanded = false;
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
    // The client array state the expansion of array draws follows.
    void SetClientState(GLenum a_nArray, bool a_bOn);
    void SetClientActiveTexture(GLenum a_nUnit) { m_nClientTexture = a_nUnit; }
    void SetArrayPointer(GLenum a_nArray, GLint a_nSize, GLenum a_nType, GLsizei a_nStride, const void* a_pData);
    void BindBuffer(GLenum a_nTarget, GLuint a_nBuffer);
    void ForgetBuffer(GLuint a_nBuffer);
    void PushClientState() { m_clientStack.push_back(m_arrays); }
    void PopClientState();
    void ExpandArrays(GLenum a_nMode, GLint a_nFirst, GLsizei a_nCount);
    void ExpandElements(GLenum a_nMode, GLsizei a_nCount, GLenum a_nType, const void* a_pIndices);

private:
    // One client array: whether it is on and where its data is.
    struct ClientArray {
        bool m_bOn = false;
        GLint m_nSize = 4;
        GLenum m_nType = GL_FLOAT;
        GLsizei m_nStride = 0;
        const void* m_pData = nullptr;
        // Set while a GL buffer was bound when the pointer was given: m_pData is an offset then.
        bool m_bInBuffer = false;
    };
    enum ArrayIndex { kVertexArray, kNormalArray, kColourArray, kTexCoordArray, kArrayCount };
    ClientArray* ArrayOf(GLenum a_nArray);
    bool CanExpand() const;
    void ExpandVertex(int64_t a_nIndex);
    void LogExpanded(const char* a_pName, const double* a_pValues, int a_nCount, bool a_bIntegers);

    static GLRecorder* s_pActive;
    gl::Dispatch m_table;
    std::vector<GLCall> m_calls;
    std::map<GLenum, std::string> m_strings;
    std::map<GLenum, GLint> m_integers;
    // The texture coordinate array is the first unit's; other units' are kept but not expanded.
    std::array<ClientArray, kArrayCount> m_arrays;
    std::vector<std::array<ClientArray, kArrayCount>> m_clientStack;
    ClientArray m_otherUnitTexCoords;
    GLenum m_nClientTexture = GL_TEXTURE0;
    GLuint m_nArrayBuffer = 0;
    GLuint m_nElementBuffer = 0;
};

}  // namespace qdv::test

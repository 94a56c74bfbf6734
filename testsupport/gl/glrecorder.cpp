/*
 * Records GL calls by filling a dispatch table with one generated function per entry. Each of
 * these formats its arguments and, while a recorder is active, logs the call, may answer a query
 * from a value the test has set, and follows client array state; it then goes on to the driver's
 * entry. An array draw is also written out vertex by vertex from that followed state, so pointers,
 * enables and buffer bindings must have passed through this table before the draw. The static
 * active pointer links the generated functions to the recorder object.
 */
#include "testsupport/glrecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace qdv::test {
namespace {

// Until the caller wraps it in the name and brackets, m_sText holds the argument list alone. The
// comma depends on m_args being non-empty, so it has to be added before the value is pushed.
void AddArgument(GLCall& r_call, double a_nValue, const char* a_pText)
{
    if (!r_call.m_args.empty()) {
        r_call.m_sText += ", ";
    }
    r_call.m_args.push_back(a_nValue);
    r_call.m_sText += a_pText;
}

// A pointer is logged as set or null, not as an address, so logs compare equal from run to run.
// Enums come out as decimal numbers: GL_TRIANGLES is "4". Float text has six significant digits,
// while m_args keeps the full value: 0.1f reads "0.1" but is stored as about 0.1000000015.
template <class T>
void AddArgument(GLCall& r_call, T a_value)
{
    char l_aText[64];
    if constexpr (std::is_pointer_v<T>) {
        AddArgument(r_call, a_value != nullptr ? 1.0 : 0.0, a_value != nullptr ? "ptr" : "null");
    } else if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(l_aText, sizeof(l_aText), "%g", static_cast<double>(a_value));
        AddArgument(r_call, static_cast<double>(a_value), l_aText);
    } else {
        std::snprintf(l_aText, sizeof(l_aText), "%lld", static_cast<long long>(a_value));
        AddArgument(r_call, static_cast<double>(a_value), l_aText);
    }
}

// The client array calls the expansion of array draws follows, one a signature.
void ObserveClientState(GLRecorder& r_recorder, bool a_bOn, GLenum a_nArray) { r_recorder.SetClientState(a_nArray, a_bOn); }
// Takes the arguments of glVertexPointer, glColorPointer and glTexCoordPointer in their own order,
// so Observe can pass its pack on after the array name.
void ObservePointer(GLRecorder& r_recorder, GLenum a_nArray, GLint a_nSize, GLenum a_nType, GLsizei a_nStride,
                    const void* a_pData)
{
    r_recorder.SetArrayPointer(a_nArray, a_nSize, a_nType, a_nStride, a_pData);
}
// glNormalPointer has no size argument; a normal has three components.
void ObserveNormalPointer(GLRecorder& r_recorder, GLenum a_nType, GLsizei a_nStride, const void* a_pData)
{
    r_recorder.SetArrayPointer(GL_NORMAL_ARRAY, 3, a_nType, a_nStride, a_pData);
}
void ObserveDeleteBuffers(GLRecorder& r_recorder, GLsizei a_nCount, const GLuint* a_pBuffers)
{
    // A deleted buffer that is bound leaves its binding as buffer 0.
    for (GLsizei i = 0; a_pBuffers != nullptr && i < a_nCount; ++i) {
        r_recorder.ForgetBuffer(a_pBuffers[i]);
    }
}

// The recording entry of one table slot: logs, then answers from the recorder's own values or
// forwards to the driver's entry as it is at the time of the call.
template <int ENTRY, auto MEMBER, class F>
struct Recording;

// Splits the entry's function pointer type into result and arguments, so that Call has the
// signature its table slot needs. ENTRY gives each slot its own function even where signatures are
// the same.
template <int ENTRY, auto MEMBER, class R, class... A>
struct Recording<ENTRY, MEMBER, R (*)(A...)> {
    static R Call(A... a_args)
    {
        GLRecorder* l_pRecorder = GLRecorder::Active();
        GLCall l_call;
        l_call.m_sName = gl::EntryName(ENTRY);
        (AddArgument(l_call, a_args), ...);
        l_call.m_sText = l_call.m_sName + "(" + l_call.m_sText + ")";
        if (l_pRecorder != nullptr) {
            // Logged before the query is answered or the draw expanded, so the engine's own call
            // stands ahead of the vertices written out for it.
            l_pRecorder->Log(std::move(l_call));
            if constexpr (ENTRY == gl::kEntry_glGetString) {
                // The returned pointer is into the recorder's map: it lasts until that string is
                // set again or the recorder dies.
                if (const std::string* l_pText = l_pRecorder->FindString(a_args...)) {
                    return reinterpret_cast<const GLubyte*>(l_pText->c_str());
                }
            }
            if constexpr (ENTRY == gl::kEntry_glGetIntegerv) {
                if (Answer(*l_pRecorder, a_args...)) {
                    return;
                }
            }
            // Runs before the test for a driver entry, so array draws are expanded even with no
            // context.
            Observe(*l_pRecorder, a_args...);
        }
        auto l_pDriver = gl::DriverDispatch().*MEMBER;
        if (l_pDriver == nullptr) {
            if constexpr (!std::is_void_v<R>) {
                // A value-initialised result: zero for a number, null for a pointer.
                return R{};
            } else {
                return;
            }
        }
        return l_pDriver(a_args...);
    }

    // Follows the client array state and writes out what an array draw draws.
    static void Observe(GLRecorder& r_recorder, A... a_args)
    {
        ((void)a_args, ...);
        // The entry is known at compile time and only the matching branch is instantiated. With a
        // plain if, each branch would have to accept the arguments of every entry and would not
        // compile.
        if constexpr (ENTRY == gl::kEntry_glEnableClientState) {
            ObserveClientState(r_recorder, true, a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glDisableClientState) {
            ObserveClientState(r_recorder, false, a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glClientActiveTextureARB) {
            r_recorder.SetClientActiveTexture(a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glVertexPointer) {
            ObservePointer(r_recorder, GL_VERTEX_ARRAY, a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glColorPointer) {
            ObservePointer(r_recorder, GL_COLOR_ARRAY, a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glTexCoordPointer) {
            ObservePointer(r_recorder, GL_TEXTURE_COORD_ARRAY, a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glNormalPointer) {
            ObserveNormalPointer(r_recorder, a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glBindBufferARB) {
            r_recorder.BindBuffer(a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glDeleteBuffersARB) {
            ObserveDeleteBuffers(r_recorder, a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glPushClientAttrib) {
            r_recorder.PushClientState();
        } else if constexpr (ENTRY == gl::kEntry_glPopClientAttrib) {
            r_recorder.PopClientState();
        } else if constexpr (ENTRY == gl::kEntry_glDrawArrays) {
            r_recorder.ExpandArrays(a_args...);
        } else if constexpr (ENTRY == gl::kEntry_glDrawElements) {
            r_recorder.ExpandElements(a_args...);
        }
    }

    // False when no value was set for the name or the caller passed null; the call then goes on to
    // the driver.
    static bool Answer(const GLRecorder& a_recorder, GLenum a_nName, GLint* r_pValue)
    {
        const GLint* l_pValue = a_recorder.FindInteger(a_nName);
        if (l_pValue == nullptr || r_pValue == nullptr) {
            return false;
        }
        *r_pValue = *l_pValue;
        return true;
    }
};

// One component of an array element as a number; 0 for a type the recorder does not read.
double ComponentAt(const uint8_t* a_pData, GLenum a_nType)
{
    // Copied with memcpy because interleaved client data need not be aligned for its type.
    // Integers are neither scaled nor normalised: an unsigned byte 255 gives 255.0. A double holds
    // each of these 32-bit integers exactly, so it can carry indices too.
    switch (a_nType) {
    case GL_FLOAT: { float v; std::memcpy(&v, a_pData, sizeof(v)); return v; }
    case GL_DOUBLE: { double v; std::memcpy(&v, a_pData, sizeof(v)); return v; }
    case GL_UNSIGNED_BYTE: return a_pData[0];
    case GL_BYTE: return static_cast<int8_t>(a_pData[0]);
    case GL_SHORT: { int16_t v; std::memcpy(&v, a_pData, sizeof(v)); return v; }
    case GL_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, a_pData, sizeof(v)); return v; }
    case GL_INT: { int32_t v; std::memcpy(&v, a_pData, sizeof(v)); return v; }
    case GL_UNSIGNED_INT: { uint32_t v; std::memcpy(&v, a_pData, sizeof(v)); return v; }
    default: return 0.0;
    }
}

// The default of 4 covers float, int and unsigned int, and also the types that ComponentAt reads
// as 0.
int ComponentBytes(GLenum a_nType)
{
    switch (a_nType) {
    case GL_UNSIGNED_BYTE: case GL_BYTE: return 1;
    case GL_SHORT: case GL_UNSIGNED_SHORT: return 2;
    case GL_DOUBLE: return 8;
    default: return 4;
    }
}

}  // namespace

GLRecorder* GLRecorder::s_pActive = nullptr;

GLRecorder::GLRecorder()
{
// A core entry takes its type from the global GL declaration; an extension entry is given its
// pointer type in the list.
#define QDV_GL_CORE_RECORD(name) \
    m_table.name = &Recording<gl::kEntry_##name, &gl::Dispatch::name, decltype(&::name)>::Call;
#define QDV_GL_EXT_RECORD(name, type) m_table.name = &Recording<gl::kEntry_##name, &gl::Dispatch::name, type>::Call;
    QDV_GL_ENTRIES(QDV_GL_CORE_RECORD, QDV_GL_EXT_RECORD)
#undef QDV_GL_CORE_RECORD
#undef QDV_GL_EXT_RECORD
    s_pActive = this;
    // The dispatch now holds the address of a member, so the recorder must stay where it is until
    // its destructor takes the table out.
    gl::SetActiveDispatch(&m_table);
}

// Both pointers go back to null, not to an earlier recorder, so recorders cannot be nested.
GLRecorder::~GLRecorder()
{
    gl::SetActiveDispatch(nullptr);
    s_pActive = nullptr;
}

// Matches the exact name and returns copies, which outlive Clear(). Calls written out for array
// draws are included; m_bExpanded tells them from the engine's.
std::vector<GLCall> GLRecorder::CallsOf(const std::string& a_sName) const
{
    std::vector<GLCall> l_calls;
    for (const GLCall& l_call : m_calls) {
        if (l_call.m_sName == a_sName) {
            l_calls.push_back(l_call);
        }
    }
    return l_calls;
}

std::string GLRecorder::Text() const
{
    std::string l_sText;
    for (const GLCall& l_call : m_calls) {
        l_sText += l_call.m_sText + "\n";
    }
    return l_sText;
}

const std::string* GLRecorder::FindString(GLenum a_nName) const
{
    auto l_it = m_strings.find(a_nName);
    return l_it != m_strings.end() ? &l_it->second : nullptr;
}

// A pointer, not a value, so that a set value of 0 differs from no value set.
const GLint* GLRecorder::FindInteger(GLenum a_nName) const
{
    auto l_it = m_integers.find(a_nName);
    return l_it != m_integers.end() ? &l_it->second : nullptr;
}

// Texture coordinates go to the expanded array only while the first client unit is active; the
// other units share one slot that no draw reads. Callers ignore a null result, so other arrays are
// not followed.
GLRecorder::ClientArray* GLRecorder::ArrayOf(GLenum a_nArray)
{
    switch (a_nArray) {
    case GL_VERTEX_ARRAY: return &m_arrays[kVertexArray];
    case GL_NORMAL_ARRAY: return &m_arrays[kNormalArray];
    case GL_COLOR_ARRAY: return &m_arrays[kColourArray];
    case GL_TEXTURE_COORD_ARRAY:
        return m_nClientTexture == GL_TEXTURE0 ? &m_arrays[kTexCoordArray] : &m_otherUnitTexCoords;
    default: return nullptr;
    }
}

void GLRecorder::SetClientState(GLenum a_nArray, bool a_bOn)
{
    if (ClientArray* l_pArray = ArrayOf(a_nArray)) {
        l_pArray->m_bOn = a_bOn;
    }
}

void GLRecorder::SetArrayPointer(GLenum a_nArray, GLint a_nSize, GLenum a_nType, GLsizei a_nStride,
                                 const void* a_pData)
{
    if (ClientArray* l_pArray = ArrayOf(a_nArray)) {
        l_pArray->m_nSize = a_nSize;
        l_pArray->m_nType = a_nType;
        l_pArray->m_nStride = a_nStride;
        l_pArray->m_pData = a_pData;
        // Decided by the binding at the time of the pointer call, as GL does; binding another
        // buffer later does not change an array already given.
        l_pArray->m_bInBuffer = m_nArrayBuffer != 0;
    }
}

void GLRecorder::BindBuffer(GLenum a_nTarget, GLuint a_nBuffer)
{
    if (a_nTarget == GL_ARRAY_BUFFER) {
        m_nArrayBuffer = a_nBuffer;
    } else if (a_nTarget == GL_ELEMENT_ARRAY_BUFFER) {
        m_nElementBuffer = a_nBuffer;
    }
}

void GLRecorder::ForgetBuffer(GLuint a_nBuffer)
{
    // 0 means that no buffer is bound, so there is nothing to forget.
    if (a_nBuffer == 0) {
        return;
    }
    if (m_nArrayBuffer == a_nBuffer) {
        m_nArrayBuffer = 0;
    }
    if (m_nElementBuffer == a_nBuffer) {
        m_nElementBuffer = 0;
    }
}

void GLRecorder::PopClientState()
{
    // A pop with nothing saved leaves the arrays as they are.
    if (!m_clientStack.empty()) {
        m_arrays = m_clientStack.back();
        m_clientStack.pop_back();
    }
}

// All or nothing: the vertex array must be on, and each array that is on must have a non-null
// pointer to client memory. With vertices in memory but colours in a buffer, the colour pointer is
// an offset and reading it would be a wild access, so the draw is logged alone. Arrays that are
// off do not matter.
bool GLRecorder::CanExpand() const
{
    const ClientArray& r_vertices = m_arrays[kVertexArray];
    if (!r_vertices.m_bOn || r_vertices.m_bInBuffer || r_vertices.m_pData == nullptr) {
        return false;
    }
    return std::all_of(m_arrays.begin(), m_arrays.end(), [](const ClientArray& a_array) {
        return !a_array.m_bOn || (!a_array.m_bInBuffer && a_array.m_pData != nullptr);
    });
}

// Appends straight to the log, so nothing reaches the driver. Integers print as "255"; other
// values are narrowed to float, as the f-suffixed names take them. a_pValues may be null when
// a_nCount is 0.
void GLRecorder::LogExpanded(const char* a_pName, const double* a_pValues, int a_nCount, bool a_bIntegers)
{
    GLCall l_call;
    l_call.m_sName = a_pName;
    l_call.m_bExpanded = true;
    for (int i = 0; i < a_nCount; ++i) {
        if (a_bIntegers) {
            AddArgument(l_call, static_cast<long long>(a_pValues[i]));
        } else {
            AddArgument(l_call, static_cast<float>(a_pValues[i]));
        }
    }
    l_call.m_sText = l_call.m_sName + "(" + l_call.m_sText + ")";
    m_calls.push_back(std::move(l_call));
}

// The position comes last because in immediate mode glVertex emits a vertex with the colour,
// normal and texture coordinate current at that moment.
void GLRecorder::ExpandVertex(int64_t a_nIndex)
{
    static const char* const s_aColourNames[2][2] = {{"glColor3f", "glColor4f"}, {"glColor3ub", "glColor4ub"}};
    static const char* const s_aTexCoordNames[4] = {"glTexCoord1f", "glTexCoord2f", "glTexCoord3f", "glTexCoord4f"};
    static const char* const s_aVertexNames[3] = {"glVertex2f", "glVertex3f", "glVertex4f"};
    auto l_read = [a_nIndex](const ClientArray& a_array, double* r_pValues, int a_nSize) {
        const int l_nBytes = ComponentBytes(a_array.m_nType);
        // A stride of 0 means tightly packed: three floats take 12 bytes, so index 2 starts at
        // byte 24. The 64-bit product keeps large indices from overflowing.
        const int64_t l_nStride = a_array.m_nStride != 0 ? a_array.m_nStride : int64_t{a_nSize} * l_nBytes;
        const uint8_t* l_pElement = static_cast<const uint8_t*>(a_array.m_pData) + a_nIndex * l_nStride;
        for (int i = 0; i < a_nSize; ++i) {
            r_pValues[i] = ComponentAt(l_pElement + i * l_nBytes, a_array.m_nType);
        }
    };
    double l_aValues[4];
    const ClientArray& r_colours = m_arrays[kColourArray];
    // The size is checked before the read because l_aValues has room for four and the size also
    // picks the name: four unsigned bytes give row 1, column 1, glColor4ub.
    if (r_colours.m_bOn && (r_colours.m_nSize == 3 || r_colours.m_nSize == 4)) {
        const bool l_bBytes = r_colours.m_nType == GL_UNSIGNED_BYTE;
        l_read(r_colours, l_aValues, r_colours.m_nSize);
        LogExpanded(s_aColourNames[l_bBytes ? 1 : 0][r_colours.m_nSize - 3], l_aValues, r_colours.m_nSize, l_bBytes);
    }
    if (m_arrays[kNormalArray].m_bOn) {
        l_read(m_arrays[kNormalArray], l_aValues, 3);
        LogExpanded("glNormal3f", l_aValues, 3, false);
    }
    const ClientArray& r_texCoords = m_arrays[kTexCoordArray];
    if (r_texCoords.m_bOn && r_texCoords.m_nSize >= 1 && r_texCoords.m_nSize <= 4) {
        l_read(r_texCoords, l_aValues, r_texCoords.m_nSize);
        LogExpanded(s_aTexCoordNames[r_texCoords.m_nSize - 1], l_aValues, r_texCoords.m_nSize, false);
    }
    const ClientArray& r_vertices = m_arrays[kVertexArray];
    if (r_vertices.m_nSize >= 2 && r_vertices.m_nSize <= 4) {
        l_read(r_vertices, l_aValues, r_vertices.m_nSize);
        LogExpanded(s_aVertexNames[r_vertices.m_nSize - 2], l_aValues, r_vertices.m_nSize, false);
    }
}

void GLRecorder::ExpandArrays(GLenum a_nMode, GLint a_nFirst, GLsizei a_nCount)
{
    // A draw that is refused here still has its own entry in the log, without glBegin or glEnd.
    if (a_nFirst < 0 || a_nCount <= 0 || !CanExpand()) {
        return;
    }
    const double l_fMode = a_nMode;
    LogExpanded("glBegin", &l_fMode, 1, true);
    // Counted in 64 bits so that first plus count cannot overflow. First 2 and count 3 give
    // vertices 2, 3 and 4.
    for (int64_t i = a_nFirst; i < int64_t{a_nFirst} + a_nCount; ++i) {
        ExpandVertex(i);
    }
    LogExpanded("glEnd", nullptr, 0, true);
}

void GLRecorder::ExpandElements(GLenum a_nMode, GLsizei a_nCount, GLenum a_nType, const void* a_pIndices)
{
    // With an element buffer bound, a_pIndices is an offset into it and not readable memory.
    if (a_nCount <= 0 || a_pIndices == nullptr || m_nElementBuffer != 0 || !CanExpand()) {
        return;
    }
    // These are the index types GL accepts. ComponentAt would also read others, such as floats, so
    // they are kept out here.
    if (a_nType != GL_UNSIGNED_BYTE && a_nType != GL_UNSIGNED_SHORT && a_nType != GL_UNSIGNED_INT) {
        return;
    }
    const auto* l_pIndices = static_cast<const uint8_t*>(a_pIndices);
    const int l_nBytes = ComponentBytes(a_nType);
    const double l_fMode = a_nMode;
    LogExpanded("glBegin", &l_fMode, 1, true);
    for (GLsizei i = 0; i < a_nCount; ++i) {
        // Repeated indices are written out again: 0, 1, 2, 2, 1, 3 logs six vertices. Indices are
        // not checked against the length of the arrays, which the recorder does not know.
        ExpandVertex(static_cast<int64_t>(ComponentAt(l_pIndices + int64_t{i} * l_nBytes, a_nType)));
    }
    LogExpanded("glEnd", nullptr, 0, true);
}

}  // namespace qdv::test

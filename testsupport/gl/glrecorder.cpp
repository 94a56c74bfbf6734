#include "testsupport/glrecorder.h"

#include <cstdio>
#include <type_traits>

namespace qdv::test {
namespace {

void AddArgument(GLCall& r_call, double a_nValue, const char* a_pText)
{
    if (!r_call.m_args.empty()) {
        r_call.m_sText += ", ";
    }
    r_call.m_args.push_back(a_nValue);
    r_call.m_sText += a_pText;
}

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

// The recording entry of one table slot: logs, then answers from the recorder's own values or
// forwards to the driver's entry as it is at the time of the call.
template <int ENTRY, auto MEMBER, class F>
struct Recording;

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
            l_pRecorder->Log(std::move(l_call));
            if constexpr (ENTRY == gl::kEntry_glGetString) {
                if (const std::string* l_pText = l_pRecorder->FindString(a_args...)) {
                    return reinterpret_cast<const GLubyte*>(l_pText->c_str());
                }
            }
            if constexpr (ENTRY == gl::kEntry_glGetIntegerv) {
                if (Answer(*l_pRecorder, a_args...)) {
                    return;
                }
            }
        }
        auto l_pDriver = gl::DriverDispatch().*MEMBER;
        if (l_pDriver == nullptr) {
            if constexpr (!std::is_void_v<R>) {
                return R{};
            } else {
                return;
            }
        }
        return l_pDriver(a_args...);
    }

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

}  // namespace

GLRecorder* GLRecorder::s_pActive = nullptr;

GLRecorder::GLRecorder()
{
#define QDV_GL_CORE_RECORD(name) \
    m_table.name = &Recording<gl::kEntry_##name, &gl::Dispatch::name, decltype(&::name)>::Call;
#define QDV_GL_EXT_RECORD(name, type) m_table.name = &Recording<gl::kEntry_##name, &gl::Dispatch::name, type>::Call;
    QDV_GL_ENTRIES(QDV_GL_CORE_RECORD, QDV_GL_EXT_RECORD)
#undef QDV_GL_CORE_RECORD
#undef QDV_GL_EXT_RECORD
    s_pActive = this;
    gl::SetActiveDispatch(&m_table);
}

GLRecorder::~GLRecorder()
{
    gl::SetActiveDispatch(nullptr);
    s_pActive = nullptr;
}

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

const GLint* GLRecorder::FindInteger(GLenum a_nName) const
{
    auto l_it = m_integers.find(a_nName);
    return l_it != m_integers.end() ? &l_it->second : nullptr;
}

}  // namespace qdv::test

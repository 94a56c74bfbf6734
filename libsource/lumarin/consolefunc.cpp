/*
 * Keeps one process-wide table from names to int pointers: constructing a ConsoleFunc adds an
 * entry, destroying it removes that entry, and Find looks one up.
 */
#include "lumarin/consolefunc.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// Built on first use, so that variables registered by other static objects find it.
std::map<std::string, int*>& ConsoleVariables()
{
    static std::map<std::string, int*> s_variables;
    return s_variables;
}

}  // namespace

ConsoleFunc::ConsoleFunc(const char* a_pName, int* a_pValue) : m_aName{}, m_pValue(a_pValue), m_bRegistered(false)
{
    if (a_pName != nullptr) {
        std::strncpy(m_aName, a_pName, kMaxNameLength);
    }
    // emplace keeps an existing entry, so a second object with the same name stays unregistered
    // and its destructor leaves the first one's entry alone.
    m_bRegistered = ConsoleVariables().emplace(m_aName, a_pValue).second;
}

ConsoleFunc::~ConsoleFunc()
{
    if (m_bRegistered) {
        ConsoleVariables().erase(m_aName);
    }
}

int* ConsoleFunc::Find(const char* a_pName)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    const auto l_it = ConsoleVariables().find(a_pName);
    return l_it != ConsoleVariables().end() ? l_it->second : nullptr;
}

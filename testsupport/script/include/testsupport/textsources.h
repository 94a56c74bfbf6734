// Script sources held in memory by name, for tests that compile small scripts with our compiler.
// Header only: its users link the compiler themselves.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "scriptcompiler/scriptsourcefile.h"

namespace qdv::test {

class TextSources : public CScriptSourceLoader {
public:
    void Add(const std::string& a_sName, const std::string& a_sText) { m_texts[a_sName] = a_sText; }
    bool DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize) override
    {
        auto l_it = m_texts.find(a_sResName.CStr());
        if (l_it == m_texts.end()) {
            return false;
        }
        r_pText = l_it->second.data();
        r_nSize = static_cast<uint32_t>(l_it->second.size());
        return true;
    }
    void ReleaseSource(const CTavString& /*a_sResName*/) override {}

private:
    std::map<std::string, std::string> m_texts;
};

}  // namespace qdv::test

// Where the compiler gets script source text from.
//
// CScriptSourceLoader is the narrow interface between the compiler and whatever holds the sources:
// the resource manager in the module editor (script source resources, type 2009 "nss"), or a
// caller that keeps the texts itself. CScriptSourceFile is one slot of the compiler's include
// stack: it binds one name and holds its text while the file is being read.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CScriptSourceLoader {
public:
    virtual ~CScriptSourceLoader() = default;

    // Demands the source text of the script resource a_sResName (a resource name: at most 16
    // characters, lower case). On success r_pText and r_nSize describe the text, which is not
    // terminated and stays valid until the matching ReleaseSource; every successful demand is
    // matched by exactly one release. Answers false when no such source exists.
    virtual bool DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize) = 0;
    virtual void ReleaseSource(const CTavString& a_sResName) = 0;
};

class CScriptSourceFile {
public:
    CScriptSourceFile();
    ~CScriptSourceFile();
    CScriptSourceFile(const CScriptSourceFile&) = delete;
    CScriptSourceFile& operator=(const CScriptSourceFile&) = delete;

    // Binds the source of a script name through the loader (the name cut to 16 characters and
    // lower-cased, as resource names are) and demands it. Answers 0 with the text, or -603 when
    // there is no loader or no source. A source still held is released first.
    int32_t LoadScript(CScriptSourceLoader* a_pLoader, const CTavString& a_sName, const char*& r_pText,
                       uint32_t& r_nSize);
    // Releases the demand and binds no name; nothing happens when nothing is held.
    void UnloadScript();

    // The resource name a script name is looked up under.
    static CTavString MakeResourceName(const CTavString& a_sName);

private:
    CScriptSourceLoader* m_pLoader;
    CTavString m_sResName;
    bool m_bDemanded;
};

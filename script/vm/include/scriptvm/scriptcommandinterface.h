// CScriptCommandInterface: everything the virtual machine knows of the game. The script command
// library implements it (the server's CQDSScriptCommands); tests implement a small fake. The machine
// calls it for every ACTION, for the engine structures that stack cells hold, and to report runs.
//
// Engine structures are objects of the implementer (effects, events, locations, talents, item
// properties: kinds 0..4; cells allow kinds 0..9). The machine only passes their pointers around;
// it never creates, copies, compares, stores or deletes one itself.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class CScriptCommandInterface {
public:
    CScriptCommandInterface() : m_bValidObjectRunScript(0), m_oidObjectRunScript(0x7f000000) {}
    virtual ~CScriptCommandInterface() = default;
    CScriptCommandInterface(const CScriptCommandInterface&) = delete;
    CScriptCommandInterface& operator=(const CScriptCommandInterface&) = delete;

    // Fills the command table; called once when the implementer is attached to the machine.
    virtual void InitializeCommands() = 0;
    // Runs command a_nCommand: it pops its a_nArguments arguments (first argument on top) through the
    // machine's pop operations and pushes its result, if any. 0 on success; -638 when pushing the
    // result failed, -639 when an argument is missing or of the wrong type, -642 for a number without
    // a command; any negative answer stops the script.
    virtual int32_t RunCommand(int32_t a_nCommand, int32_t a_nArguments) = 0;
    // Told at the start of every script run by name (not for saved situations).
    virtual void NoteScriptRun(const CTavString& a_sScriptName) = 0;
    // A run failed with error a_nError (a positive number, 0 for an unbalanced return).
    virtual void ReportScriptError(const CTavString& a_sScriptName, int32_t a_nError) = 0;

    // ---- Engine structures (kind = cell type - 16) ----
    // A new default object of the kind; null for an unknown kind. The caller owns it.
    virtual void* CreateEngineStructure(int32_t a_nKind) = 0;
    // Deletes an object of the kind; null is ignored.
    virtual void DestroyEngineStructure(int32_t a_nKind, void* a_pObject) = 0;
    // 1 when equal, else 0.
    virtual int32_t CompareEngineStructures(int32_t a_nKind, void* a_pLeft, void* a_pRight) = 0;
    // A new copy of the source (a default object for a null source); null for an unknown kind.
    // The caller owns it.
    virtual void* CopyEngineStructure(int32_t a_nKind, void* a_pSource) = 0;
    // Adds a Struct field "GameDefinedStrct" (struct id = kind) to the structure and writes the
    // object into it; 1/0.
    virtual int32_t SaveEngineStructure(int32_t a_nKind, void* a_pObject, CResGFF* a_pGFF,
                                        CResGFFStructRef* a_pStruct) = 0;
    // Reads the structure's "GameDefinedStrct" into a new object that the caller owns; 1/0.
    virtual int32_t LoadEngineStructure(int32_t a_nKind, void** r_ppObject, CResGFF* a_pGFF,
                                        CResGFFStructRef* a_pStruct) = 0;
    // "effect", "event", "location", "talent", "itemproperty" for kinds 0..4; empty otherwise.
    virtual void GetEngineStructureName(CTavString& r_sName, int32_t a_nKind) = 0;

    // The display name of a game object for the machine's run log line; 0 when no such object
    // exists (the line then shows the id in hex). The machine sees the object table only here.
    virtual int32_t GetObjectDisplayName(uint32_t a_oidObject, CTavString& r_sName) = 0;

    // ---- Script debugger ----
    // The game serves the debugger through a CScriptDebuggerLink; an implementer without a
    // debugger program opens no link, so a request for the debugger lets the script run on.

    // Up to kDebuggerViewEntries name and value texts per view.
    static constexpr int32_t kDebuggerViewEntries = 32;

    // The caption of view part a_nIndex (0..7) that the debugger program shows.
    virtual void GetDebuggerCaption(CTavString& r_sCaption, int32_t a_nIndex) = 0;
    // Texts describing an engine structure of the kind: r_nCount (at most kDebuggerViewEntries)
    // entries of the two arrays, each of kDebuggerViewEntries texts, are filled.
    virtual void DebugViewEngineStructure(int32_t a_nKind, void* a_pObject, int32_t& r_nCount, CTavString* r_pNames,
                                          CTavString* r_pValues) = 0;
    // The same for a game object.
    virtual void DebugViewObject(uint32_t a_oidObject, int32_t& r_nCount, CTavString* r_pNames,
                                 CTavString* r_pValues) = 0;
    // Opens the link to the debugger program; 1/0. Never starts a program of its own.
    virtual int32_t OpenDebuggerLink() = 0;
    virtual void CloseDebuggerLink() = 0;
    // 1 when the link took every byte.
    virtual int32_t SendToDebugger(const uint8_t* a_pBytes, int32_t a_nLength) = 0;
    // r_nSize holds the buffer's capacity on entry. 0: nothing arrived; 1: r_nSize bytes arrived.
    // A broken link answers 1 with the four bytes "D0Xe", which ends the session.
    virtual int32_t ReceiveFromDebugger(uint8_t* r_pBuffer, int32_t& r_nSize) = 0;
    // Called after every poll of the link.
    virtual void DebuggerIdle() = 0;

    // Set by the machine whenever a script or situation starts and set back when a nested script
    // ends: 1 when the running script has a valid OBJECT_SELF, and that object's id.
    int32_t m_bValidObjectRunScript;
    uint32_t m_oidObjectRunScript;
};

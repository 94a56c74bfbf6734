// CQDSScriptCommands: the server's one command object, through which a module's compiled scripts
// act on the game. The virtual machine hands it every engine command (number and argument count);
// the command pops its arguments from the machine's stack, acts on the server's objects and pushes
// its result. It also makes, copies, compares, saves and shows the engine structures that scripts
// hold: 0 effect and 4 item property (CGameEffect), 1 event (CQDScriptEvent), 2 location
// (CQDSLocation), 3 talent (CQDSTalent).
//
// Module scripts are downloaded content, so every command's arguments are checked against its
// declaration before anything is popped: a missing or mistyped argument answers -639 and leaves
// the stack and the game as they were.
#pragma once

#include <cstdint>
#include <functional>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/scriptdebuggerlink.h"
#include "tavbase/tavstring.h"

class CVirtualMachine;
class CGameObject;
class CQDGameObject;
class CQDSObject;
class CQDSCreature;
class CQDSLocation;

class CQDSScriptCommands : public CScriptCommandInterface {
public:
    static constexpr int32_t kCommandCount = 848;
    static constexpr uint32_t kInvalidObject = 0x7f000000;

    // Results of a command.
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kPushFailed = -638;
    static constexpr int32_t kPopFailed = -639;
    static constexpr int32_t kNoSuchCommand = -642;

    enum : int32_t {
        STRUCTURE_EFFECT = 0,
        STRUCTURE_EVENT = 1,
        STRUCTURE_LOCATION = 2,
        STRUCTURE_TALENT = 3,
        STRUCTURE_ITEM_PROPERTY = 4,
        kStructureKinds = 5,
    };

    // One implementation; several numbers may share it and tell themselves apart by the number.
    using Command = int32_t (*)(CQDSScriptCommands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments);

    CQDSScriptCommands() = default;
    ~CQDSScriptCommands() override;

    void InitializeCommands() override;
    // 0 to 847 with an implementation: its answer; anything else -642.
    int32_t RunCommand(int32_t a_nCommand, int32_t a_nArguments) override;
    // Appends "name," to the AI master's running text of scripts (an empty name adds nothing).
    void NoteScriptRun(const CTavString& a_sScriptName) override;
    // Feedback 160 (script name, error number, the running object and its tag) to every player
    // whose game object is a creature.
    void ReportScriptError(const CTavString& a_sScriptName, int32_t a_nError) override;

    // ---- Engine structures ----
    void* CreateEngineStructure(int32_t a_nKind) override;
    void DestroyEngineStructure(int32_t a_nKind, void* a_pObject) override;
    int32_t CompareEngineStructures(int32_t a_nKind, void* a_pLeft, void* a_pRight) override;
    void* CopyEngineStructure(int32_t a_nKind, void* a_pSource) override;
    int32_t SaveEngineStructure(int32_t a_nKind, void* a_pObject, CResGFF* a_pGFF,
                                CResGFFStructRef* a_pStruct) override;
    int32_t LoadEngineStructure(int32_t a_nKind, void** r_ppObject, CResGFF* a_pGFF,
                                CResGFFStructRef* a_pStruct) override;
    void GetEngineStructureName(CTavString& r_sName, int32_t a_nKind) override;
    int32_t GetObjectDisplayName(uint32_t a_oidObject, CTavString& r_sName) override;

    // ---- Debugger views ----
    void GetDebuggerCaption(CTavString& r_sCaption, int32_t a_nIndex) override;
    void DebugViewEngineStructure(int32_t a_nKind, void* a_pObject, int32_t& r_nCount, CTavString* r_pNames,
                                CTavString* r_pValues) override;
    void DebugViewObject(uint32_t a_oidObject, int32_t& r_nCount, CTavString* r_pNames, CTavString* r_pValues) override;

    // ---- Debugger link: the machine's byte pipe to the debugger program ----
    // Connects to [Server Options] "Debugger IP Address":"Debugger Port" of the player settings
    // (defaults written back); 1 when connected. Waits are bounded and no program is started.
    int32_t OpenDebuggerLink() override;
    void CloseDebuggerLink() override;
    // 1 only when the link is open and took every byte.
    int32_t SendToDebugger(const uint8_t* a_pBytes, int32_t a_nLength) override;
    // r_nLength is the capacity on entry. 1 with data, 0 without; a lost link gives 1 and "D0Xe".
    int32_t ReceiveFromDebugger(uint8_t* r_pBuffer, int32_t& r_nLength) override;
    // Nothing to do after a receive: the link keeps no state between polls.
    void DebuggerIdle() override {}

    // ---- What the commands share ----
    // The machine whose stack the commands use (the process's machine unless a test sets another).
    CVirtualMachine* GetVM() const;
    void SetVM(CVirtualMachine* a_pMachine) { m_pMachine = a_pMachine; }
    // The object that runs the script as a world object (flag 1, object type above 4); else null.
    CQDSObject* GetCaller() const;
    // The id of the object that runs the script, or the invalid id while the flag is not 1.
    uint32_t GetCallerId() const;
    // Any game object of the server by id; null for none.
    static CQDGameObject* GetObject(uint32_t a_oidObject);
    // A world object (object type above 4) by id; null for none, the module or an area.
    static CQDSObject* GetWorldObject(uint32_t a_oidObject);
    static CQDSCreature* GetCreature(uint32_t a_oidObject);

    // The script trace: commands name what they did here. It writes nothing; a hook, when set,
    // receives each formatted line.
    void Trace(const char* a_pFormat, ...) const __attribute__((format(printf, 2, 3)));
    std::function<void(const char*)> m_traceHook;

    // The declared arguments of a command: one letter each, i int, f float, s string, o object,
    // v vector, a action, 0-4 engine structure of that kind; those after '|' are optional.
    // Null for a number without an implementation.
    const char* GetSignature(int32_t a_nCommand) const;
    // Body-part models: the rules table that lists the models of a part (0 to 18); null for any
    // other number.
    static const char* GetPartsTable(int32_t a_nPart);

private:
    // Whether the arguments on the stack fit the signature for that argument count.
    bool ArgumentsFit(const char* a_pSignature, int32_t a_nArguments) const;
    void SetCommand(int32_t a_nCommand, Command a_pCommand, const char* a_pSignature);
    void InitializeFlowCommands();
    void InitializeMovementCommands();
    void InitializeMoveToCommands();
    void InitializeTransitionCommands();
    void InitializeEffectCommands();
    void InitializeEffectApplyCommands();
    void InitializeLocalCommands();
    void InitializeObjectStateCommands();
    void InitializeQueryCommands();
    // Campaign database, calendar, casting, item and speech commands.
    void InitializeCampaignCommands();
    void InitializeCalendarCommands();
    void InitializeCastingCommands();
    void InitializeItemCommands();
    void InitializeSpeechCommands();
    // Searches, item properties, values, saves, factions and shapes.
    void InitializeValueCommands();
    void InitializeSearchCommands();
    void InitializeShapeCommands();
    void InitializeFactionCommands();
    void InitializeItemPropertyCommands();
    void InitializeSaveCommands();
    void InitializeCreatureStateCommands();
    void InitializeItemStoreCommands();
    void InitializeDoorTrapCommands();
    void InitializeAreaCameraCommands();
    // Actions, creation, iteration, event objects, statistics, spells and gold.
    void InitializeActionCommands();
    void InitializeCreateCommands();
    void InitializeIterateCommands();
    void InitializeEventQueryCommands();
    void InitializeStatisticsCommands();
    void InitializeSpellCommands();
    void InitializeGoldCommands();
    // Object actions, inventories, locks and traps, areas, associates, players and the journal.
    void InitializeObjectActionCommands();
    void InitializeInventoryCommands();
    void InitializeLockCommands();
    void InitializeAreaCommands();
    void InitializeAssociateCommands();
    void InitializePlayerCommands();
    void InitializeJournalCommands();
    // Output, random numbers, script values, texts and small queries.
    void InitializeOutputCommands();
    void InitializeSmallValueCommands();
    // Names, descriptions, table text and inventory view; creature appearance.
    void InitializeNameCommands();
    void InitializeAppearanceCommands();

    Command* m_pCommands = nullptr;
    const char** m_pSignatures = nullptr;
    CVirtualMachine* m_pMachine = nullptr;
    CScriptDebuggerLink m_cDebuggerLink;
};

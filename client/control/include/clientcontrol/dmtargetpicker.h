// CGuiDMTargetPicker: the one target picker of the game master's console commands that act on an
// object the game master points at (give experience, gold or levels, set or modify a statistic,
// read or write a local variable, dump the locals, set a faction, show a visual effect). A start
// stores the command's argument text and begins the pick; the completion parses the text and
// sends the matching DungeonMaster or Cheat message. A text without the number or name the command
// needs is refused at the start (answer "Failure") and sends nothing at the completion.
//
// Ownership: one instance for the whole client (GetDMTargetPicker); it never deletes itself.
#pragma once

#include <cstdint>
#include <string>

#include "clientcontrol/guitargetpicker.h"
#include "tavbase/tavstring.h"

class CGuiDMTargetPicker : public CGuiTargetPicker {
public:
    static constexpr const char* kAnswerStarted = "Entered Target Mode.";
    static constexpr const char* kAnswerRefused = "Failure";
    // Longer variable names are cut to this many characters (the console's word limit).
    static constexpr size_t kVariableNameLimit = 255;
    // The module's own object, for the module-variable commands that pick nothing.
    static constexpr uint32_t kModuleObject = 0x80000000u;
    static constexpr int32_t kCursorCast = 29;
    static constexpr int32_t kCursorUseNotPossible = 27;
    static constexpr int32_t kCursorCastNotPossible = 31;

    CGuiDMTargetPicker();

    // ---- Starts: each answers "Entered Target Mode." or why nothing started ----
    const char* StartGiveXP(const CTavString& a_sText);
    const char* StartGiveGold(const CTavString& a_sText);
    const char* StartGiveLevel(const CTavString& a_sText);
    const char* StartDumpLocals(const CTavString& a_sText);
    const char* StartSetStatistic(const CTavString& a_sText);
    const char* StartGetVariable(const CTavString& a_sText);
    const char* StartSetVariable(const CTavString& a_sText);
    const char* StartSetFactionEnemy(const CTavString& a_sText);
    const char* StartSetFactionDefender(const CTavString& a_sText);
    const char* StartSetFaction(const CTavString& a_sText);
    const char* StartVisualEffect(const CTavString& a_sText);

    // The module-variable commands: no pick; the type, the module as the target (whatever the last
    // pick chose) and the text, then the get (a_bSet 0) or set action at once. Answers the empty
    // text, or "Failure" for a text without the name or value it needs (nothing sent).
    const char* RunModuleVariable(int32_t a_nType, int32_t a_bSet, const CTavString& a_sText);

    // ---- Completions (nothing without a client message object or a valid text) ----
    void OnGiveXPChosen(int32_t a_nValue);
    void OnGiveGoldChosen(int32_t a_nValue);
    void OnGiveLevelChosen(int32_t a_nValue);
    void OnDumpLocalsChosen(int32_t a_nValue);
    void OnSetFactionIndexChosen(int32_t a_nValue);
    void OnSetFactionChosen(int32_t a_nValue);
    void OnSetStatisticChosen(int32_t a_nValue);
    void OnGetVariableChosen(int32_t a_nValue);
    void OnSetVariableChosen(int32_t a_nValue);
    void OnVisualEffectChosen(int32_t a_nValue);

    void StoreTargetSpot(float a_fX, float a_fY, float a_fZ);
    void StoreTargetObject(uint32_t a_oidObject);

    float m_afSpot[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidTarget = kInvalidObjectId;
    CTavString m_sArgument;
    // The statistic or the variable type the console command chose.
    int32_t m_nSelector = 0;
    // 1 sets the statistic, 0 modifies it.
    int32_t m_bSetFlag = 0;

private:
    using Completion = void (CGuiDMTargetPicker::*)(int32_t);
    // The shared steps of every start; the kinds end with -1.
    void Start(const CTavString& a_sText, Completion a_pCompletion, int32_t a_nDefaultCursor, const char* a_pIcon,
               const int32_t* a_pKinds);
    // The target, or the current area's id when a spot was picked.
    uint32_t TargetOrArea() const;
};

// The client's picker.
CGuiDMTargetPicker& GetDMTargetPicker();

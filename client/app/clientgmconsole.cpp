#include "clientapp/clientgmconsole.h"

#include <charconv>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clienthud/qdlevelup.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/consolefunc.h"
#include "tavbase/twoda.h"

namespace client_gmconsole {

constexpr uint8_t kCheatHeal = 2;
constexpr uint8_t kCheatGod = 4;
constexpr uint8_t kCheatCombatDebugging = 9;
constexpr uint8_t kCheatSummonPony = 12;
constexpr uint8_t kCheatSummonCows = 13;
constexpr uint8_t kCheatLevelUp = 18;
constexpr uint8_t kCheatDebugMode = 21;
constexpr uint8_t kCheatMakeSafe = 26;
constexpr uint8_t kCheatHitDieDebugging = 28;
constexpr int32_t kNoBool = -1;
constexpr float kDefaultJumpCoordinate = 5.0f;

char s_aSuccess[] = "Success";
char s_aFailure[] = "Failure";

std::vector<std::unique_ptr<ConsoleFunc>>& Commands()
{
    static std::vector<std::unique_ptr<ConsoleFunc>> s_commands;
    return s_commands;
}

// The client's message object when the client may send a game master's command; a_bCheatsAdmit
// 0 for the commands of game masters alone.
CQDCMessage* AllowedMessage(int32_t a_bCheatsAdmit = 1)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    return l_pMessage != nullptr && l_pMessage->MayUseGameMasterCommand(a_bCheatsAdmit) != 0 ? l_pMessage : nullptr;
}

std::vector<std::string> Words(const char* a_pArguments)
{
    std::vector<std::string> l_words;
    std::string l_sWord;
    for (const char* l_pChar = a_pArguments != nullptr ? a_pArguments : ""; *l_pChar != 0; ++l_pChar) {
        if (std::isspace(static_cast<unsigned char>(*l_pChar)) != 0) {
            if (!l_sWord.empty()) {
                l_words.push_back(l_sWord);
                l_sWord.clear();
            }
        } else {
            l_sWord += *l_pChar;
        }
    }
    if (!l_sWord.empty()) {
        l_words.push_back(l_sWord);
    }
    return l_words;
}

// The on/off argument: "1", "on" and "true" switch on, anything else off.
int32_t OnOff(const char* a_pArguments)
{
    const std::vector<std::string> l_words = Words(a_pArguments);
    if (l_words.empty()) {
        return 0;
    }
    const char* l_pWord = l_words.front().c_str();
    return strcasecmp(l_pWord, "on") == 0 || strcasecmp(l_pWord, "true") == 0 || std::atoi(l_pWord) != 0 ? 1 : 0;
}

float WordFloat(const std::vector<std::string>& a_words, size_t a_nIndex, float a_fDefault)
{
    float l_fValue = a_fDefault;
    if (a_nIndex < a_words.size() && ReadConsoleFloats(a_words[a_nIndex].c_str(), &l_fValue, 1) != 1) {
        l_fValue = a_fDefault;
    }
    return l_fValue;
}

int32_t WordInt(const std::vector<std::string>& a_words, size_t a_nIndex)
{
    return a_nIndex < a_words.size() ? CTavString(a_words[a_nIndex].c_str()).AsINT() : 0;
}

char* Cheat(uint8_t a_nMinor, int32_t a_nBool)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    if (l_pMessage == nullptr) {
        return s_aFailure;
    }
    l_pMessage->SendCheatCommand(a_nMinor, a_nBool);
    return s_aSuccess;
}

char* Heal(char*) { return Cheat(kCheatHeal, kNoBool); }
char* God(char*) { return Cheat(kCheatGod, kNoBool); }
char* CombatDebugging(char* a_pArguments) { return Cheat(kCheatCombatDebugging, OnOff(a_pArguments)); }
char* SummonPony(char*) { return Cheat(kCheatSummonPony, 1); }
char* SummonCows(char*) { return Cheat(kCheatSummonCows, 1); }
char* LevelUp(char*) { return Cheat(kCheatLevelUp, kNoBool); }
char* DebugMode(char* a_pArguments) { return Cheat(kCheatDebugMode, OnOff(a_pArguments)); }
char* MakeSafe(char*) { return Cheat(kCheatMakeSafe, kNoBool); }
// The server's switch takes the number's low bit; the client keeps the whole number for its own
// level-up texts.
char* HitDieDebugging(char* a_pArguments)
{
    const std::vector<std::string> l_words = Words(a_pArguments);
    int32_t l_nNumber = 0;
    if (!l_words.empty()) {
        const std::string& r_word = l_words.front();
        if (std::from_chars(r_word.data(), r_word.data() + r_word.size(), l_nNumber).ec != std::errc()) {
            l_nNumber = 0;
        }
    }
    char* l_pAnswer = Cheat(kCheatHitDieDebugging, OnOff(a_pArguments));
    if (l_pAnswer == s_aSuccess) {
        CQDLevelUp::HitDieDebugging() = l_nNumber;
    }
    return l_pAnswer;
}

// "x y [area tag]": 5.0 for a coordinate not given, on the ground.
char* JumpToPoint(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    if (l_pMessage == nullptr) {
        return s_aFailure;
    }
    const std::vector<std::string> l_words = Words(a_pArguments);
    const Vector l_vPoint{WordFloat(l_words, 0, kDefaultJumpCoordinate), WordFloat(l_words, 1, kDefaultJumpCoordinate),
                          0.0f};
    l_pMessage->SendCheatMoveTo(CTavString(l_words.size() > 2 ? l_words[2].c_str() : ""), l_vPoint);
    return s_aSuccess;
}

char* MoveToArea(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    if (l_pMessage == nullptr) {
        return s_aFailure;
    }
    const std::vector<std::string> l_words = Words(a_pArguments);
    l_pMessage->SendCheatMoveTo(CTavString(l_words.empty() ? "" : l_words.front().c_str()), Vector{0.0f, 0.0f, 0.0f});
    return s_aSuccess;
}

char* RunScript(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    if (l_pMessage == nullptr) {
        return s_aFailure;
    }
    const std::vector<std::string> l_words = Words(a_pArguments);
    l_pMessage->SendCheatRunScript(CTavString(l_words.empty() ? "" : l_words.front().c_str()));
    return s_aSuccess;
}

// The creature the client plays, where the spawns land and whose race changes.
const CQDCCreature* OwnCreature()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// "resref [byte byte byte]": the item lands at the player's creature.
char* SpawnItem(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    const CQDCCreature* l_pOwn = OwnCreature();
    const std::vector<std::string> l_words = Words(a_pArguments);
    if (l_pMessage == nullptr || l_pOwn == nullptr || l_words.empty() || l_words.front().size() > 16) {
        return s_aFailure;
    }
    const auto l_byte = [&](size_t a_nIndex) { return static_cast<uint8_t>(WordInt(l_words, a_nIndex) & 0xFF); };
    l_pMessage->SendConsoleSpawnItem(l_pOwn->m_oidArea, l_pOwn->GetPosition(), l_byte(1), l_byte(2), l_byte(3),
                                     CResRef(l_words.front().c_str()));
    return s_aSuccess;
}

char* SpawnCreature(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    const CQDCCreature* l_pOwn = OwnCreature();
    const std::vector<std::string> l_words = Words(a_pArguments);
    if (l_pMessage == nullptr || l_pOwn == nullptr || l_words.empty()) {
        return s_aFailure;
    }
    l_pMessage->SendConsoleSpawnCreature(l_pOwn->m_oidArea, l_pOwn->GetPosition(), CTavString(l_words.front().c_str()));
    return s_aSuccess;
}

char* SetRace(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    const CQDCCreature* l_pOwn = OwnCreature();
    const std::vector<std::string> l_words = Words(a_pArguments);
    const int32_t l_nAppearance = l_words.empty() ? -1 : ConsoleRaceAppearance(CTavString(l_words.front().c_str()));
    if (l_pMessage == nullptr || l_pOwn == nullptr || l_nAppearance < 0) {
        return s_aFailure;
    }
    l_pMessage->SendConsoleSetRace(l_pOwn->m_idSelf, static_cast<uint16_t>(l_nAppearance));
    return s_aSuccess;
}

// "hour minute second millisecond" of the game clock.
char* SetTime(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage();
    if (l_pMessage == nullptr) {
        return s_aFailure;
    }
    const std::vector<std::string> l_words = Words(a_pArguments);
    l_pMessage->SendDMSetTime(WordInt(l_words, 0), WordInt(l_words, 1), WordInt(l_words, 2), WordInt(l_words, 3));
    return s_aSuccess;
}

char* SetFactionReputation(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage(0);
    const std::vector<std::string> l_words = Words(a_pArguments);
    if (l_pMessage == nullptr || l_words.size() < 3) {
        return s_aFailure;
    }
    l_pMessage->SendDMSetFactionReputation(CTavString(l_words[0].c_str()), CTavString(l_words[1].c_str()),
                                           WordInt(l_words, 2));
    return s_aSuccess;
}

char* GetFactionReputation(char* a_pArguments)
{
    CQDCMessage* l_pMessage = AllowedMessage(0);
    const std::vector<std::string> l_words = Words(a_pArguments);
    if (l_pMessage == nullptr || l_words.size() < 2) {
        return s_aFailure;
    }
    l_pMessage->SendDMGetFactionReputation(CTavString(l_words[0].c_str()), CTavString(l_words[1].c_str()));
    return s_aSuccess;
}

// ---- Commands that pick their target first ----

CQDCConsoleTargetPicker s_picker;

// Starts the pick when the client may send the command; the text is the command line's, as the
// amount popup would hold it.
char* StartPick(CQDCConsoleTargetPicker::Callback a_pCallback, const char* a_pArguments)
{
    if (AllowedMessage() == nullptr) {
        return s_aFailure;
    }
    s_picker.Start(a_pCallback, CTavString(a_pArguments != nullptr ? a_pArguments : ""));
    return s_aSuccess;
}

// The picked object, or the current area's id when a point was picked.
uint32_t PickedOrArea(const CQDCConsoleTargetPicker& a_picker)
{
    if (a_picker.m_oidPicked != 0x7f000000u) {
        return a_picker.m_oidPicked;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->m_idSelf : 0x7f000000u;
}

// The callbacks run when the pick completes; the rights are checked again, as they may have
// gone in between.
void VisualEffectPicked(CQDCConsoleTargetPicker& r_picker)
{
    if (CQDCMessage* l_pMessage = AllowedMessage()) {
        const std::vector<std::string> l_words = Words(r_picker.m_sText.CStr());
        l_pMessage->SendCheatVisualEffect(r_picker.m_oidPicked, static_cast<uint16_t>(WordInt(l_words, 0) & 0xFFFF),
                                          WordFloat(l_words, 1, 0.0f), r_picker.m_vPicked);
    }
}

void FactionByNamePicked(CQDCConsoleTargetPicker& r_picker)
{
    if (CQDCMessage* l_pMessage = AllowedMessage()) {
        const std::vector<std::string> l_words = Words(r_picker.m_sText.CStr());
        const CTavString l_sFaction(l_words.empty() ? "" : l_words[0].c_str());
        l_pMessage->SendDMSetFactionByName(PickedOrArea(r_picker), l_sFaction);
    }
}

void FactionByNumberPicked(CQDCConsoleTargetPicker& r_picker)
{
    if (CQDCMessage* l_pMessage = AllowedMessage()) {
        l_pMessage->SendDMObjectValue(99, WordInt(Words(r_picker.m_sText.CStr()), 0), PickedOrArea(r_picker));
    }
}

void LocalsPicked(CQDCConsoleTargetPicker& r_picker, int32_t a_nScope)
{
    if (CQDCMessage* l_pMessage = AllowedMessage()) {
        l_pMessage->SendDMObjectValue(139, a_nScope, r_picker.m_oidPicked);
    }
}

void ObjectLocalsPicked(CQDCConsoleTargetPicker& r_picker) { LocalsPicked(r_picker, 0); }
// The server reports the locals of the picked object's area.
void AreaLocalsPicked(CQDCConsoleTargetPicker& r_picker) { LocalsPicked(r_picker, 1); }

void IntVariablePicked(CQDCConsoleTargetPicker& r_picker)
{
    if (CQDCMessage* l_pMessage = AllowedMessage()) {
        const std::vector<std::string> l_words = Words(r_picker.m_sText.CStr());
        l_pMessage->SendDMGetVariable(0, r_picker.m_oidPicked, CTavString(l_words.empty() ? "" : l_words[0].c_str()));
    }
}

char* VisualEffect(char* a_pArguments) { return StartPick(&VisualEffectPicked, a_pArguments); }
char* SetFaction(char* a_pArguments) { return StartPick(&FactionByNamePicked, a_pArguments); }
char* SetFactionByNumber(char* a_pArguments) { return StartPick(&FactionByNumberPicked, a_pArguments); }
char* DumpLocals(char* a_pArguments) { return StartPick(&ObjectLocalsPicked, a_pArguments); }
char* DumpAreaLocals(char* a_pArguments) { return StartPick(&AreaLocalsPicked, a_pArguments); }
char* GetIntVariable(char* a_pArguments) { return StartPick(&IntVariablePicked, a_pArguments); }

}  // namespace client_gmconsole

void CQDCConsoleTargetPicker::Start(Callback a_pCallback, const CTavString& a_sText)
{
    m_pCallback = a_pCallback;
    m_sText = a_sText;
    m_vPicked = Vector{0.0f, 0.0f, 0.0f};
    m_oidPicked = 0x7f000000u;
}

void CQDCConsoleTargetPicker::Complete(const Vector& a_vPosition, uint32_t a_oidObject)
{
    Callback l_pCallback = m_pCallback;
    if (l_pCallback == nullptr) {
        return;
    }
    m_pCallback = nullptr;
    m_vPicked = a_vPosition;
    m_oidPicked = a_oidObject;
    l_pCallback(*this);
}

CQDCConsoleTargetPicker& GetConsoleTargetPicker()
{
    return client_gmconsole::s_picker;
}

int32_t ConsoleRaceAppearance(const CTavString& a_sWord)
{
    static const char* const s_aWords[] = {"human", "halforc", "halfling", "dwarf", "gnome", "halfelf"};
    const std::string l_sWord(a_sWord.CStr());
    if (!l_sWord.empty() && l_sWord.find_first_not_of("0123456789") == std::string::npos) {
        const long l_nValue = std::strtol(l_sWord.c_str(), nullptr, 10);
        return l_sWord.size() <= 5 && l_nValue <= 0xFFFF ? static_cast<int32_t>(l_nValue) : -1;
    }
    bool l_bKnown = false;
    for (const char* l_pWord : s_aWords) {
        l_bKnown = l_bKnown || strcasecmp(l_pWord, l_sWord.c_str()) == 0;
    }
    const CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->m_pAppearance.get() : nullptr;
    if (!l_bKnown || l_pTable == nullptr) {
        return -1;
    }
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        CTavString l_sLabel;
        if (l_pTable->GetCTavStringEntry(l_nRow, CTavString("Label"), l_sLabel) != 0 &&
            strcasecmp(l_sLabel.CStr(), l_sWord.c_str()) == 0) {
            return l_nRow;
        }
    }
    return -1;
}

void RegisterGameMasterConsoleCommands()
{
    using namespace client_gmconsole;
    struct Entry {
        const char* m_pName;
        char* (*m_pCommand)(char*);
    };
    static const Entry s_aEntries[] = {
        {"dm_jumptopoint", &JumpToPoint},
        {"dm_movetoarea", &MoveToArea},
        {"dm_heal", &Heal},
        {"dm_god", &God},
        {"dm_runscript", &RunScript},
        {"dm_enablecombatdebugging", &CombatDebugging},
        {"dm_summonpony", &SummonPony},
        {"dm_summoncows", &SummonCows},
        {"dm_levelup", &LevelUp},
        {"DebugMode", &DebugMode},
        {"makesafe", &MakeSafe},
        {"dm_enablehitdiedebugging", &HitDieDebugging},
        {"dm_spawnitem", &SpawnItem},
        {"dm_spawncreature", &SpawnCreature},
        {"dm_setrace", &SetRace},
        {"dm_settime", &SetTime},
        {"dm_setfactionreputation", &SetFactionReputation},
        {"dm_getfactionreputation", &GetFactionReputation},
        {"dm_visualeffect", &VisualEffect},
        {"dm_setfaction", &SetFaction},
        {"dm_setfactionenemy", &SetFactionByNumber},
        {"dm_setfactiondefender", &SetFactionByNumber},
        {"dm_dumplocals", &DumpLocals},
        {"dm_dumparealocals", &DumpAreaLocals},
        {"dm_getvarint", &GetIntVariable},
    };
    UnregisterGameMasterConsoleCommands();
    for (const Entry& r_entry : s_aEntries) {
        Commands().push_back(std::make_unique<ConsoleFunc>(r_entry.m_pName, r_entry.m_pCommand));
    }
}

void UnregisterGameMasterConsoleCommands()
{
    client_gmconsole::Commands().clear();
}

/*
 * Turns console commands into cheat and game-master messages, target picks, dice rolls and a few
 * changes on the client itself. kEntries pairs command names with handlers, and registration wraps
 * each pair in a ConsoleFunc owned by Commands(). A handler takes its argument text, usually
 * through Argument, parses it, and passes the result to the message object, the shared target
 * picker or local objects. It returns a text held in one of two shared buffers, so an answer lasts
 * only until that buffer is written again, and nothing here locks them.
 */
#include "clientapp/clientgmconsole.h"

#include <charconv>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientcontrol/dmtargetpicker.h"
#include "clienthud/qdguiingame.h"
#include "clienthud/qdlevelup.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/consolefunc.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace client_gmconsole {

// These numbers go out as the first argument of SendCheatCommand, so they must agree with what the
// receiver expects and cannot be renumbered here alone.
constexpr uint8_t kCheatHeal = 2;
constexpr uint8_t kCheatGod = 4;
constexpr uint8_t kCheatCombatDebugging = 9;
constexpr uint8_t kCheatSummonPony = 12;
constexpr uint8_t kCheatSummonCows = 13;
constexpr uint8_t kCheatLevelUp = 18;
constexpr uint8_t kCheatDebugMode = 21;
constexpr uint8_t kCheatMakeSafe = 26;
constexpr uint8_t kCheatHitDieDebugging = 28;
// Sent by cheats that carry no switch; -1 cannot be confused with the 0 or 1 that LowBit yields.
constexpr int32_t kNoBool = -1;
// Serves as x and y: MoveToArea has no other coordinates, and JumpToPoint falls back on it for
// those not typed.
constexpr float kDefaultJumpCoordinate = 5.0f;
constexpr float kSpawnItemDefaultHeight = 0.2f;
// Caps the whole argument in Argument as well as a single word in ArgumentReader.
constexpr size_t kWordLimit = 255;
constexpr uint32_t kInvalidObject = 0x7f000000u;
constexpr uint32_t kChatKindStrRef = 0x10000000u;

// The fixed answer holder ("Success", "Failure", the dice) and the dynamic one.
char s_aAnswer[256] = "";
// Has to outlive the handler, because DynamicAnswer returns a pointer into it.
CTavString s_sAnswer;

// Copies the text, so the caller's string may go away afterwards; anything past 255 characters is
// cut and the result stays terminated.
char* Answer(const char* a_pText)
{
    std::snprintf(s_aAnswer, sizeof(s_aAnswer), "%s", a_pText);
    return s_aAnswer;
}

char* Success() { return Answer("Success"); }
char* Failure() { return Answer("Failure"); }
char* Empty() { return Answer(""); }

// The pointer leads into s_sAnswer and not into the argument, which is why callers can pass a
// temporary. It holds until the next dynamic answer. The const_cast only satisfies the handlers'
// char* return type.
char* DynamicAnswer(const CTavString& a_sText)
{
    s_sAnswer = a_sText;
    return const_cast<char*>(s_sAnswer.CStr());
}

// Owns the registered commands. A static inside the function is built on first use, so
// registration does not depend on the order in which global objects are set up. The unique_ptr
// keeps each ConsoleFunc at a fixed address while the vector grows.
std::vector<std::unique_ptr<ConsoleFunc>>& Commands()
{
    static std::vector<std::unique_ptr<ConsoleFunc>> s_commands;
    return s_commands;
}

// Gives each handler its own copy: a null pointer becomes the empty text, and 300 characters
// become the first 255.
std::string Argument(const char* a_pArguments)
{
    std::string l_sText(a_pArguments != nullptr ? a_pArguments : "");
    if (l_sText.size() > kWordLimit) {
        l_sText.resize(kWordLimit);
    }
    return l_sText;
}

// Reads an argument as sscanf's "%d", "%u", "%f" and "%s" would, one after another, in the "C"
// locale; a word is cut to 255 characters.
class ArgumentReader {
public:
    // The reader keeps a view and not a copy, so the text must outlive it. That is why handlers
    // store Argument's result in a named string before building a reader on it.
    explicit ArgumentReader(std::string_view a_text) : m_text(a_text) {}

    // Returns false at the end of the text and then leaves r_sWord as it was.
    bool Word(std::string& r_sWord)
    {
        SkipBlanks();
        size_t l_nEnd = m_nAt;
        // The cast matters: isspace is undefined for the negative values that a plain char can
        // hold for letters beyond ASCII.
        while (l_nEnd < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[l_nEnd])) == 0) {
            ++l_nEnd;
        }
        if (l_nEnd == m_nAt) {
            return false;
        }
        r_sWord = std::string(m_text.substr(m_nAt, std::min(l_nEnd - m_nAt, kWordLimit)));
        // Moves past the whole word even when the copy was cut, so the remainder of a long word is
        // not taken for the next one.
        m_nAt = l_nEnd;
        return true;
    }
    // Reads up to the first character that is no digit: "12abc" gives 12 and leaves "abc" for the
    // next read. Without digits, or with a number beyond 64 bits, it returns false, leaves
    // r_nValue alone and has moved past the blanks only.
    bool Integer(int64_t& r_nValue)
    {
        SkipBlanks();
        const char* l_pBegin = m_text.data() + m_nAt;
        const char* l_pEnd = m_text.data() + m_text.size();
        // from_chars takes a minus sign but no plus sign, so without this step "+5" would be
        // refused.
        if (l_pBegin < l_pEnd && *l_pBegin == '+') {
            ++l_pBegin;
        }
        const auto l_result = std::from_chars(l_pBegin, l_pEnd, r_nValue);
        if (l_result.ec != std::errc()) {
            return false;
        }
        m_nAt = static_cast<size_t>(l_result.ptr - m_text.data());
        return true;
    }
    // The range is tested before the narrowing, so 3000000000 is refused instead of wrapping to a
    // negative number. The position has already moved past such a number, so a caller should stop
    // at the first false.
    bool Int32(int32_t& r_nValue)
    {
        int64_t l_nValue = 0;
        if (!Integer(l_nValue) || l_nValue < INT32_MIN || l_nValue > INT32_MAX) {
            return false;
        }
        r_nValue = static_cast<int32_t>(l_nValue);
        return true;
    }
    // Goes through the signed reader so that "-1" is refused and does not turn into a huge value;
    // the largest number accepted is therefore INT64_MAX.
    bool Unsigned(uint64_t& r_nValue)
    {
        int64_t l_nValue = 0;
        if (!Integer(l_nValue) || l_nValue < 0) {
            return false;
        }
        r_nValue = static_cast<uint64_t>(l_nValue);
        return true;
    }

private:
    void SkipBlanks()
    {
        while (m_nAt < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_nAt])) != 0) {
            ++m_nAt;
        }
    }
    std::string_view m_text;
    size_t m_nAt = 0;
};

// A decimal float as "%f" reads it; text that is no number reads as 0.
float FloatOf(const std::string& a_sText)
{
    float l_fValue = 0.0f;
    return ReadConsoleFloats(a_sText.c_str(), &l_fValue, 1) == 1 ? l_fValue : 0.0f;
}

// A decimal number as atoi reads it; 0 for no number.
int64_t NumberOf(const std::string& a_sText)
{
    int64_t l_nValue = 0;
    return ArgumentReader(a_sText).Integer(l_nValue) ? l_nValue : 0;
}

CQDClientApp* App() { return GetQDClientApp(); }

// Asked for anew at each use and never stored here. The result is null while there is no app, so
// callers test it or rely on InTheWorld having done so.
CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CQDCCreature* OwnCreature()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// The network layer's game-master login, or cheats the server enabled.
bool HasGameMasterAccess()
{
    CQDCMessage* l_pMessage = Message();
    // When a message object exists its verdict is final; the app's own cheat setting is looked at
    // only when there is none.
    if (l_pMessage != nullptr) {
        return l_pMessage->MayUseGameMasterCommand(1) != 0;
    }
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->AreCheatsEnabled() != 0;
}

// A player creature standing in an area, and the message object to send with.
bool InTheWorld()
{
    const CQDCCreature* l_pOwn = OwnCreature();
    return l_pOwn != nullptr && l_pOwn->m_oidArea != kInvalidObject && l_pOwn->m_oidArea != 0 && Message() != nullptr;
}

// a_bNeedsMessage changes nothing about what is sent. It only picks the answer when there is no
// message object: Heal then reports "Failure", while SummonPony still reports "Success".
char* Cheat(uint8_t a_nMinor, int32_t a_nBool, bool a_bNeedsMessage)
{
    CQDCMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return a_bNeedsMessage ? Failure() : Success();
    }
    l_pMessage->SendCheatCommand(a_nMinor, a_nBool);
    return Success();
}

// Reduces a number to a switch: "1" and "3" give 1, while "0", "2" and text without a number give
// 0.
int32_t LowBit(const char* a_pArguments)
{
    return static_cast<int32_t>(NumberOf(Argument(a_pArguments)) & 1);
}

char* Heal(char*) { return Cheat(kCheatHeal, kNoBool, true); }
char* God(char*) { return Cheat(kCheatGod, kNoBool, true); }
char* MakeSafe(char*) { return Cheat(kCheatMakeSafe, kNoBool, true); }
char* SummonPony(char*) { return Cheat(kCheatSummonPony, 1, false); }
char* SummonCows(char*) { return Cheat(kCheatSummonCows, 1, false); }
// The server's switch takes the number's low bit; the client keeps the whole number for the
// starting hit die that its statistics post.
char* CombatDebugging(char* a_pArguments)
{
    // With "2" the client stores 2 here, while the message below carries 0, so the two sides can
    // hold different settings.
    CQDCCreatureStats::CombatDebugging() = static_cast<int32_t>(NumberOf(Argument(a_pArguments)));
    return Cheat(kCheatCombatDebugging, LowBit(a_pArguments), false);
}
char* DebugMode(char* a_pArguments) { return Cheat(kCheatDebugMode, LowBit(a_pArguments), false); }

// The server's switch takes the number's low bit; the client keeps the whole number for its own
// level-up texts.
char* HitDieDebugging(char* a_pArguments)
{
    const int64_t l_nNumber = NumberOf(Argument(a_pArguments));
    CQDLevelUp::HitDieDebugging() = static_cast<int32_t>(l_nNumber);
    return Cheat(kCheatHitDieDebugging, static_cast<int32_t>(l_nNumber & 1), false);
}

// Answers "Ok" whether or not there was a message object to send with.
char* LevelUp(char*)
{
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendCheatCommand(kCheatLevelUp, kNoBool);
    }
    return Answer("Ok");
}

// The commands that need game-master access answer the empty text without it, "Failure" when the
// player is not in the world.
char* RunScript(char* a_pArguments)
{
    // Access is tested before presence, so a player without it gets the empty text wherever he is.
    // The handlers below that use both tests in this order depend on it for the same distinction.
    if (!HasGameMasterAccess()) {
        return Empty();
    }
    if (!InTheWorld()) {
        return Failure();
    }
    // Message() can be used without a null test because InTheWorld has just made one.
    Message()->SendCheatRunScript(CTavString(Argument(a_pArguments).c_str()));
    return Success();
}

char* MoveToArea(char* a_pArguments)
{
    if (!HasGameMasterAccess()) {
        return Empty();
    }
    if (!InTheWorld()) {
        return Failure();
    }
    // The whole argument is the area tag, blanks included. The point cannot be typed here and is
    // 5, 5, 0.
    Message()->SendCheatMoveTo(CTavString(Argument(a_pArguments).c_str()),
                               Vector{kDefaultJumpCoordinate, kDefaultJumpCoordinate, 0.0f});
    return Success();
}

// "x y [area tag]": without a blank nothing is read; one blank gives x and y, a second one x, y
// and the tag.
char* JumpToPoint(char* a_pArguments)
{
    if (!HasGameMasterAccess()) {
        return Empty();
    }
    if (!InTheWorld()) {
        return Failure();
    }
    const std::string l_sText = Argument(a_pArguments);
    // Stands for whatever is not typed: "7" alone has no blank and stays at 5, 5 with an empty
    // tag, while "7 9 inn" becomes 7, 9 with the tag "inn".
    Vector l_vPoint{kDefaultJumpCoordinate, kDefaultJumpCoordinate, 0.0f};
    std::string l_sTag;
    const size_t l_nFirst = l_sText.find(' ');
    if (l_nFirst != std::string::npos) {
        l_vPoint.x = FloatOf(l_sText.substr(0, l_nFirst));
        // Each blank separates by itself. In "7  9" the second blank directly follows the first,
        // so y is the empty text, which reads as 0, and "9" becomes the tag.
        const size_t l_nSecond = l_sText.find(' ', l_nFirst + 1);
        if (l_nSecond != std::string::npos) {
            l_vPoint.y = FloatOf(l_sText.substr(l_nFirst + 1, l_nSecond - l_nFirst - 1));
            l_sTag = l_sText.substr(l_nSecond + 1);
        } else if (l_nFirst + 1 < l_sText.size()) {
            // Not reached for "7 " with nothing after the blank, so y keeps its default of 5 and
            // does not become the 0 that FloatOf gives for empty text.
            l_vPoint.y = FloatOf(l_sText.substr(l_nFirst + 1));
        }
    }
    Message()->SendCheatMoveTo(CTavString(l_sTag.c_str()), l_vPoint);
    return Success();
}

char* SpawnCreature(char* a_pArguments)
{
    if (!HasGameMasterAccess()) {
        return Empty();
    }
    if (!InTheWorld()) {
        return Failure();
    }
    const CQDCCreature* l_pOwn = OwnCreature();
    // InTheWorld has proved that both the creature and the message object exist. The new creature
    // is asked for at the player's own area and position, with the argument as its name.
    Message()->SendConsoleSpawnCreature(l_pOwn->m_oidArea, l_pOwn->GetPosition(),
                                        CTavString(Argument(a_pArguments).c_str()));
    return Success();
}

// The world point under the mouse pointer; the creature's own x and y when the pointer meets
// nothing.
Vector PointUnderPointer(const CQDCCreature& a_own)
{
    // Starting from the creature's position gives a usable point even when there is no module, no
    // area or no hit.
    Vector l_vPoint = a_own.GetPosition();
    CQDClientApp* l_pApp = App();
    CQDClientAppInternal* l_pInternal = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    // The tests run left to right, so PickWorld is called only once a module and a current area
    // are known to exist.
    if (l_pInternal != nullptr && l_pInternal->m_pModule != nullptr &&
        l_pInternal->m_pModule->GetCurrentArea() != nullptr &&
        l_pInternal->PickWorld(nullptr, &l_vHit, nullptr, 1) != CQDClientAppInternal::kPickNothing) {
        l_vPoint.x = l_vHit.x;
        l_vPoint.y = l_vHit.y;
    }
    // The height always comes from the creature; the z of the hit is not used.
    l_vPoint.z = a_own.GetPosition().z;
    return l_vPoint;
}

// Spawning an item is a game master's edit like the others: the client asks only with access.
char* SpawnItem(char* a_pArguments)
{
    // One answer covers both refusals here: a player without access reads "Failure", not the empty
    // text that SpawnCreature gives.
    if (!InTheWorld() || !HasGameMasterAccess()) {
        return Failure();
    }
    const std::string l_sText = Argument(a_pArguments);
    const size_t l_nBlank = l_sText.find(' ');
    // find yields npos when there is no blank, and the minimum turns that into the full length. An
    // argument that starts with a blank gives an empty name and is refused below.
    const std::string l_sName = l_sText.substr(0, std::min<size_t>(l_nBlank, l_sText.size()));
    if (l_sName.empty()) {
        return Failure();
    }
    const CQDCCreature* l_pOwn = OwnCreature();
    Vector l_vPoint = PointUnderPointer(*l_pOwn);
    if (l_nBlank != std::string::npos) {
        // Typed numbers replace the pointer's coordinates; those left out keep them.
        l_vPoint = ConsoleSpawnItemPosition(l_sText.substr(l_nBlank + 1), l_vPoint);
    }
    // The name is cut to 16 characters before it becomes a CResRef.
    Message()->SendConsoleSpawnItem(l_pOwn->m_oidArea, l_vPoint, 0, 0, 0, CResRef(l_sName.substr(0, 16).c_str()));
    return Success();
}

// Takes a race word or a number and sends it only when that row of the RacialTypes table has a
// label, so a number without a race is refused on the client.
char* SetRace(char* a_pArguments)
{
    const CQDCCreature* l_pOwn = OwnCreature();
    CQDCMessage* l_pMessage = Message();
    if (l_pOwn == nullptr || l_pMessage == nullptr) {
        return Failure();
    }
    std::string l_sWord = Argument(a_pArguments);
    // A trailing blank would spoil the whole-word comparison in ConsoleRaceNumber: "elf " would
    // match nothing and, being no number either, would be refused.
    while (!l_sWord.empty() && l_sWord.back() == ' ') {
        l_sWord.pop_back();
    }
    const int32_t l_nRace = ConsoleRaceNumber(l_sWord);
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("RacialTypes"), 0) : nullptr;
    CTavString l_sLabel;
    // The order protects the lookup: the table pointer is tested before it is used, and the range
    // test catches the -1 for an unknown word and keeps the cast to uint16_t below from losing
    // bits.
    if (l_nRace < 0 || l_nRace > 0xFFFF || l_pTable == nullptr ||
        l_pTable->GetCTavStringEntry(l_nRace, CTavString("LABEL"), l_sLabel) == 0 || l_sLabel.IsEmpty()) {
        return Failure();
    }
    l_pMessage->SendConsoleSetRace(l_pOwn->m_idSelf, static_cast<uint16_t>(l_nRace));
    return Success();
}

char* GetTime(char*)
{
    CQDClientApp* l_pApp = App();
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return Failure();
    }
    // Values are widened to 64 bits and cast to long long so that they fit "%lld" whatever integer
    // type the module's field has. The last argument is the row, a different one for each line so
    // that they do not share a place.
    const auto l_post = [](const char* a_pFormat, int64_t a_nValue, int a_nRow) {
        char l_aLine[64];
        std::snprintf(l_aLine, sizeof(l_aLine), a_pFormat, static_cast<long long>(a_nValue));
        PostString(l_aLine, 0, a_nRow, 5.0f);
    };
    l_post("MinutesPerHour: %lld", l_pModule->m_nMinutesPerHour, 4);
    l_post("Year: %lld", l_pModule->m_nYear, 5);
    l_post("Month: %lld", l_pModule->m_nMonth, 6);
    l_post("Day: %lld", l_pModule->m_nDay, 7);
    l_post("Hour: %lld", l_pModule->m_nHour, 8);
    static const char* const s_aStates[] = {"TimeOfDayState: Day", "TimeOfDayState: Night", "TimeOfDayState: Dawn",
                                            "TimeOfDayState: Dusk"};
    const uint8_t l_nState = l_pModule->m_nTimeOfDay;
    // States count from 1, so 3 picks index 2, "Dawn". The range test keeps 0 or 5 from reading
    // outside the array and posts the fallback text instead.
    PostString(l_nState >= 1 && l_nState <= 4 ? s_aStates[l_nState - 1] : "TimeOfDayState: Uh oh...", 0, 9, 5.0f);
    return Success();
}

// Four numbers; a line with fewer is refused, as the message would carry values never typed.
char* SetTime(char* a_pArguments)
{
    const std::string l_sText = Argument(a_pArguments);
    ArgumentReader l_reader(l_sText);
    int32_t l_anValues[4] = {0, 0, 0, 0};
    // Stops at the first number that is missing or does not fit 32 bits. "10 5 2" fails on the
    // fourth read, and since sending comes after the loop, nothing goes out.
    for (int32_t& r_nValue : l_anValues) {
        if (!l_reader.Int32(r_nValue)) {
            return Failure();
        }
    }
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendDMSetTime(l_anValues[0], l_anValues[1], l_anValues[2], l_anValues[3]);
    }
    return Success();
}

// The texts first to last (last below first shows first alone), at most kDisplayStrRefLimit of
// them, each a chat line.
char* DisplayStrRef(char* a_pArguments)
{
    const std::string l_sText = Argument(a_pArguments);
    ArgumentReader l_reader(l_sText);
    uint64_t l_nFirst = 0;
    uint64_t l_nLast = 0;
    uint64_t l_nGender = 0;
    if (!l_reader.Unsigned(l_nFirst) || !l_reader.Unsigned(l_nLast) || !l_reader.Unsigned(l_nGender)) {
        return Empty();
    }
    // Applied before the subtraction below, which is unsigned and would wrap to a huge span for
    // "100 50 0"; here last becomes 100 and one text is shown.
    if (l_nLast < l_nFirst) {
        l_nLast = l_nFirst;
    }
    // Both ends are shown, so the number of lines is the difference plus one. Hence the >= in the
    // test and the - 1 in the new end.
    if (l_nLast - l_nFirst >= kDisplayStrRefLimit) {
        l_nLast = l_nFirst + kDisplayStrRefLimit - 1;
    }
    CQDClientApp* l_pApp = App();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    // The second bound stops the run at the largest 32-bit reference. Without it the cast below
    // would wrap round to the texts at the start of the table. The 64-bit counter can step past
    // that bound, so the loop ends.
    for (uint64_t l_nStrRef = l_nFirst; l_nStrRef <= l_nLast && l_nStrRef <= 0xFFFFFFFFu; ++l_nStrRef) {
        // A fresh result for each reference, so no text carries over from the one before.
        CTlkFetchResult l_result;
        if (GameTalkTable != nullptr) {
            GameTalkTable->m_nGender = static_cast<uint8_t>(l_nGender & 0xFF);
            GameTalkTable->Fetch(static_cast<uint32_t>(l_nStrRef), l_result);
        }
        if (l_pGui != nullptr) {
            l_pGui->AddChatMessage(l_result.m_sText, kChatKindStrRef, 0, 0, CResRef());
        }
    }
    // Echoes the typed argument; the texts themselves appear only in the chat.
    return DynamicAnswer(CTavString(l_sText.c_str()));
}

// A count of 0 or less (or no number) rolls one die; more than the rules roll at once is capped.
char* Dice(const char* a_pArguments, int32_t a_nSides)
{
    // "3" given to D6 rolls 3d6 and answers "Roll Dice 3d6: " with the sum. A number too long for
    // 64 bits reads as 0 and so rolls one die.
    int64_t l_nCount = NumberOf(Argument(a_pArguments));
    if (l_nCount <= 0) {
        l_nCount = 1;
    }
    // The cap has to come before the cast to uint8_t below: uncapped, 257 would wrap to a single
    // die.
    if (l_nCount > kConsoleDiceLimit) {
        l_nCount = kConsoleDiceLimit;
    }
    const uint32_t l_nSum =
        CQDRules::RollDice(static_cast<uint8_t>(l_nCount), static_cast<uint8_t>(a_nSides));
    std::snprintf(s_aAnswer, sizeof(s_aAnswer), "Roll Dice %dd%d: %u", static_cast<int>(l_nCount), a_nSides, l_nSum);
    return s_aAnswer;
}

char* D2(char* a_pArguments) { return Dice(a_pArguments, 2); }
char* D3(char* a_pArguments) { return Dice(a_pArguments, 3); }
char* D4(char* a_pArguments) { return Dice(a_pArguments, 4); }
char* D6(char* a_pArguments) { return Dice(a_pArguments, 6); }
char* D8(char* a_pArguments) { return Dice(a_pArguments, 8); }
char* D10(char* a_pArguments) { return Dice(a_pArguments, 10); }
char* D12(char* a_pArguments) { return Dice(a_pArguments, 12); }
char* D20(char* a_pArguments) { return Dice(a_pArguments, 20); }
char* D100(char* a_pArguments) { return Dice(a_pArguments, 100); }

// Only sends the question for the two named factions. The text returned is empty, so the
// reputation is not part of this answer.
char* GetFactionReputation(char* a_pArguments)
{
    const std::string l_sText = Argument(a_pArguments);
    ArgumentReader l_reader(l_sText);
    std::string l_sFirst;
    std::string l_sSecond;
    if (!l_reader.Word(l_sFirst) || !l_reader.Word(l_sSecond)) {
        return Failure();
    }
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendDMGetFactionReputation(CTavString(l_sFirst.c_str()), CTavString(l_sSecond.c_str()));
    }
    return DynamicAnswer(CTavString());
}

char* SetFactionReputation(char* a_pArguments)
{
    const std::string l_sText = Argument(a_pArguments);
    ArgumentReader l_reader(l_sText);
    std::string l_sFirst;
    std::string l_sSecond;
    int32_t l_nValue = 0;
    // The || chain fixes the reading order: first faction, second faction, value. All three must
    // be read before anything is sent. Since words end at a blank, a faction name containing one
    // would be split in two.
    if (!l_reader.Word(l_sFirst) || !l_reader.Word(l_sSecond) || !l_reader.Int32(l_nValue)) {
        return Failure();
    }
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendDMSetFactionReputation(CTavString(l_sFirst.c_str()), CTavString(l_sSecond.c_str()),
                                               l_nValue);
    }
    return DynamicAnswer(CTavString());
}

// The answer is empty in every case, so missing access cannot be told from a request that was
// sent. Without a creature the invalid id takes the place of the player's own.
char* DumpLocalsOf(int32_t a_nScope)
{
    CQDCMessage* l_pMessage = Message();
    if (HasGameMasterAccess() && l_pMessage != nullptr) {
        const CQDCCreature* l_pOwn = OwnCreature();
        l_pMessage->SendDMObjectValue(139, a_nScope, l_pOwn != nullptr ? l_pOwn->m_idSelf : kInvalidObject);
    }
    return DynamicAnswer(CTavString());
}

char* DumpAreaLocals(char*) { return DumpLocalsOf(1); }
char* DumpModuleLocals(char*) { return DumpLocalsOf(2); }

// Works on the client's own tiles and sends no message. The access test comes first, while an
// absent area still answers "Success".
char* ShowArea(char*)
{
    if (!HasGameMasterAccess()) {
        return Failure();
    }
    CQDClientApp* l_pApp = App();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea != nullptr) {
        for (int32_t l_nRow = 0; l_nRow < l_pArea->m_nHeight; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < l_pArea->m_nWidth; ++l_nColumn) {
                // A position without a tile is skipped, so gaps in the grid do no harm.
                if (CQDCTile* l_pTile = l_pArea->GetTile(l_nColumn, l_nRow)) {
                    l_pTile->SetExplored(1, 0);
                }
            }
        }
    }
    return Success();
}

// ---- Target-mode commands: the shared picker does the pick and sends ----

char* Picked(const char* a_pAnswer)
{
    return Answer(a_pAnswer);
}

CTavString PickText(const char* a_pArguments)
{
    return CTavString(Argument(a_pArguments).c_str());
}

char* GiveXP(char* a_pArguments) { return Picked(GetDMTargetPicker().StartGiveXP(PickText(a_pArguments))); }
char* GiveGold(char* a_pArguments) { return Picked(GetDMTargetPicker().StartGiveGold(PickText(a_pArguments))); }
char* GiveLevel(char* a_pArguments) { return Picked(GetDMTargetPicker().StartGiveLevel(PickText(a_pArguments))); }
char* DumpLocals(char* a_pArguments) { return Picked(GetDMTargetPicker().StartDumpLocals(PickText(a_pArguments))); }
char* SetFactionEnemy(char* a_pArguments)
{
    return Picked(GetDMTargetPicker().StartSetFactionEnemy(PickText(a_pArguments)));
}
char* SetFactionDefender(char* a_pArguments)
{
    return Picked(GetDMTargetPicker().StartSetFactionDefender(PickText(a_pArguments)));
}
char* SetFaction(char* a_pArguments) { return Picked(GetDMTargetPicker().StartSetFaction(PickText(a_pArguments))); }
char* VisualEffect(char* a_pArguments)
{
    return Picked(GetDMTargetPicker().StartVisualEffect(PickText(a_pArguments)));
}

// The picker is one shared object, so the selector and the flag are written just before the start
// call; leaving one out would let the value of an earlier command through. The flag is 1 to set
// and 0 to modify: dm_setSTR passes 5 and 1, dm_modifySTR passes 5 and 0.
char* Statistic(const char* a_pArguments, int32_t a_nCode, int32_t a_bSet)
{
    CGuiDMTargetPicker& r_picker = GetDMTargetPicker();
    r_picker.m_nSelector = a_nCode;
    r_picker.m_bSetFlag = a_bSet;
    return Picked(r_picker.StartSetStatistic(PickText(a_pArguments)));
}

// Uses the same selector field as Statistic, here for the variable's type: 0 int, 1 float, 2
// string, 3 object, 4 vector. The direction is expressed by the choice of start method, so the
// picker's set flag is not touched.
char* PickVariable(const char* a_pArguments, int32_t a_nType, int32_t a_bSet)
{
    CGuiDMTargetPicker& r_picker = GetDMTargetPicker();
    r_picker.m_nSelector = a_nType;
    const CTavString l_sText = PickText(a_pArguments);
    return Picked(a_bSet != 0 ? r_picker.StartSetVariable(l_sText) : r_picker.StartGetVariable(l_sText));
}

// The module is the target, so there is no pick: the type and the direction go along as arguments
// and the picker's fields stay as they are.
char* ModuleVariable(const char* a_pArguments, int32_t a_nType, int32_t a_bSet)
{
    return Answer(GetDMTargetPicker().RunModuleVariable(a_nType, a_bSet, PickText(a_pArguments)));
}

// One handler per statistic and variable command, made from its code.
template <int32_t Code, int32_t Set>
char* StatisticCommand(char* a_pArguments)
{
    return Statistic(a_pArguments, Code, Set);
}

// An entry of the table holds a plain function pointer that receives only the argument text. The
// type and direction therefore have to be template parameters, which makes a separate function for
// each pair.
template <int32_t Type, int32_t Set>
char* PickVariableCommand(char* a_pArguments)
{
    return PickVariable(a_pArguments, Type, Set);
}

template <int32_t Type, int32_t Set>
char* ModuleVariableCommand(char* a_pArguments)
{
    return ModuleVariable(a_pArguments, Type, Set);
}

// Plain data with no ownership: the names are string literals and the commands are ordinary
// functions, so entries stay valid for the whole program.
struct Entry {
    const char* m_pName;
    char* (*m_pCommand)(char*);
};

// Names may share a handler, as dm_giveXP and GiveXP do, so a change to one handler reaches all
// its names. The two template numbers are code or type first, then 1 for set and 0 for get or
// modify.
const Entry kEntries[] = {
    // Direct commands.
    {"dm_spawnitem", &SpawnItem},
    {"dm_runscript", &RunScript},
    {"runscript", &RunScript},
    {"dm_movetoarea", &MoveToArea},
    {"dm_jumptopoint", &JumpToPoint},
    {"dm_spawncreature", &SpawnCreature},
    {"dm_heal", &Heal},
    {"dm_god", &God},
    {"makesafe", &MakeSafe},
    {"dm_summonpony", &SummonPony},
    {"dm_summoncows", &SummonCows},
    {"dm_enablecombatdebugging", &CombatDebugging},
    {"DebugMode", &DebugMode},
    {"dm_enablehitdiedebugging", &HitDieDebugging},
    {"dm_levelup", &LevelUp},
    {"dm_showarea", &ShowArea},
    {"dm_setrace", &SetRace},
    {"SetAppearance", &SetRace},
    {"dm_gettime", &GetTime},
    {"dm_settime", &SetTime},
    {"displaystrref", &DisplayStrRef},
    {"d2", &D2},
    {"d3", &D3},
    {"d4", &D4},
    {"d6", &D6},
    {"d8", &D8},
    {"d10", &D10},
    {"d12", &D12},
    {"d20", &D20},
    {"d100", &D100},
    {"dm_getfactionreputation", &GetFactionReputation},
    {"dm_setfactionreputation", &SetFactionReputation},
    {"dm_dumparealocals", &DumpAreaLocals},
    {"dm_dumpmodulelocals", &DumpModuleLocals},
    // Target-mode commands.
    {"dm_giveXP", &GiveXP},
    {"GiveXP", &GiveXP},
    {"dm_givegold", &GiveGold},
    {"dm_givelevel", &GiveLevel},
    {"GiveLevel", &GiveLevel},
    {"dm_dumplocals", &DumpLocals},
    {"dm_setfactionenemy", &SetFactionEnemy},
    {"dm_setfactiondefender", &SetFactionDefender},
    {"dm_setfaction", &SetFaction},
    {"dm_visualeffect", &VisualEffect},
    {"dm_setage", &StatisticCommand<0, 1>},
    {"SetAge", &StatisticCommand<0, 1>},
    {"dm_modifyage", &StatisticCommand<0, 0>},
    {"ModAge", &StatisticCommand<0, 0>},
    {"dm_setCR", &StatisticCommand<1, 1>},
    {"dm_modifysavefortitude", &StatisticCommand<2, 0>},
    {"ModSaveFort", &StatisticCommand<2, 0>},
    {"dm_modifysavereflex", &StatisticCommand<3, 0>},
    {"ModSaveReflex", &StatisticCommand<3, 0>},
    {"dm_modifysavewill", &StatisticCommand<4, 0>},
    {"ModSaveWill", &StatisticCommand<4, 0>},
    {"dm_setSTR", &StatisticCommand<5, 1>},
    {"SetSTR", &StatisticCommand<5, 1>},
    {"dm_modifySTR", &StatisticCommand<5, 0>},
    {"ModSTR", &StatisticCommand<5, 0>},
    {"dm_setDEX", &StatisticCommand<6, 1>},
    {"SetDEX", &StatisticCommand<6, 1>},
    {"dm_modifyDEX", &StatisticCommand<6, 0>},
    {"ModDEX", &StatisticCommand<6, 0>},
    {"dm_setCON", &StatisticCommand<7, 1>},
    {"SetCON", &StatisticCommand<7, 1>},
    {"dm_modifyCON", &StatisticCommand<7, 0>},
    {"ModCON", &StatisticCommand<7, 0>},
    {"dm_setINT", &StatisticCommand<8, 1>},
    {"SetINT", &StatisticCommand<8, 1>},
    {"dm_modifyINT", &StatisticCommand<8, 0>},
    {"ModINT", &StatisticCommand<8, 0>},
    {"dm_setWIS", &StatisticCommand<9, 1>},
    {"SetWIS", &StatisticCommand<9, 1>},
    {"dm_modifyWIS", &StatisticCommand<9, 0>},
    {"ModWIS", &StatisticCommand<9, 0>},
    {"dm_setCHA", &StatisticCommand<10, 1>},
    {"SetCHA", &StatisticCommand<10, 1>},
    {"dm_modifyCHA", &StatisticCommand<10, 0>},
    {"ModCHA", &StatisticCommand<10, 0>},
    {"dm_setattackbase", &StatisticCommand<11, 1>},
    {"SetAttackBase", &StatisticCommand<11, 1>},
    {"dm_modifyattackbase", &StatisticCommand<11, 0>},
    {"ModAttackBase", &StatisticCommand<11, 0>},
    {"dm_setspellresistance", &StatisticCommand<12, 1>},
    {"SetSpellResistance", &StatisticCommand<12, 1>},
    {"dm_modifyspellresistance", &StatisticCommand<12, 0>},
    {"ModSpellResistance", &StatisticCommand<12, 0>},
    // Variables on a picked target and on the module.
    {"dm_getvarint", &PickVariableCommand<0, 0>},
    {"GetVarInt", &PickVariableCommand<0, 0>},
    {"dm_setvarint", &PickVariableCommand<0, 1>},
    {"SetVarInt", &PickVariableCommand<0, 1>},
    {"dm_getmodulevarint", &ModuleVariableCommand<0, 0>},
    {"GetVarModInt", &ModuleVariableCommand<0, 0>},
    {"dm_setmodulevarint", &ModuleVariableCommand<0, 1>},
    {"SetVarModInt", &ModuleVariableCommand<0, 1>},
    {"dm_getvarfloat", &PickVariableCommand<1, 0>},
    {"GetVarFloat", &PickVariableCommand<1, 0>},
    {"dm_setvarfloat", &PickVariableCommand<1, 1>},
    {"SetVarFloat", &PickVariableCommand<1, 1>},
    {"dm_getmodulevarfloat", &ModuleVariableCommand<1, 0>},
    {"GetVarModFloat", &ModuleVariableCommand<1, 0>},
    {"dm_setmodulevarfloat", &ModuleVariableCommand<1, 1>},
    {"SetVarModFloat", &ModuleVariableCommand<1, 1>},
    {"dm_getvarstring", &PickVariableCommand<2, 0>},
    {"GetVarString", &PickVariableCommand<2, 0>},
    {"dm_setvarstring", &PickVariableCommand<2, 1>},
    {"SetVarString", &PickVariableCommand<2, 1>},
    {"dm_getmodulevarstring", &ModuleVariableCommand<2, 0>},
    {"GetVarModeString", &ModuleVariableCommand<2, 0>},
    {"dm_setmodulevarstring", &ModuleVariableCommand<2, 1>},
    {"SetVarModeString", &ModuleVariableCommand<2, 1>},
    {"dm_getvarobject", &PickVariableCommand<3, 0>},
    {"GetVarObject", &PickVariableCommand<3, 0>},
    {"dm_setvarobject", &PickVariableCommand<3, 1>},
    {"SetVarObject", &PickVariableCommand<3, 1>},
    {"dm_getmodulevarobject", &ModuleVariableCommand<3, 0>},
    {"GetVarModObject", &ModuleVariableCommand<3, 0>},
    {"dm_setmodulevarobject", &ModuleVariableCommand<3, 1>},
    {"SetVarModObject", &ModuleVariableCommand<3, 1>},
    {"dm_getvarvector", &PickVariableCommand<4, 0>},
    {"GetVarVector", &PickVariableCommand<4, 0>},
    {"dm_setvarvector", &PickVariableCommand<4, 1>},
    {"SetVarVector", &PickVariableCommand<4, 1>},
    {"dm_getmodulevarvector", &ModuleVariableCommand<4, 0>},
    {"GetVarModVector", &ModuleVariableCommand<4, 0>},
    {"dm_setmodulevarvector", &ModuleVariableCommand<4, 1>},
    {"SetVarModVector", &ModuleVariableCommand<4, 1>},
};

}  // namespace client_gmconsole

// Reads "x y z" over the default point. A blank must follow x and y for them to count: "3" changes
// nothing, "3 4 5" gives 3, 4, 5, and "3 4 " with nothing after the second blank gives 3, 4 and
// the default height of 0.2.
Vector ConsoleSpawnItemPosition(const std::string& a_sRest, const Vector& a_vDefault)
{
    using namespace client_gmconsole;
    Vector l_vPoint = a_vDefault;
    const size_t l_nFirst = a_sRest.find(' ');
    if (l_nFirst == std::string::npos) {
        return l_vPoint;
    }
    l_vPoint.x = FloatOf(a_sRest.substr(0, l_nFirst));
    const size_t l_nSecond = a_sRest.find(' ', l_nFirst + 1);
    if (l_nSecond == std::string::npos) {
        return l_vPoint;
    }
    l_vPoint.y = FloatOf(a_sRest.substr(l_nFirst + 1, l_nSecond - l_nFirst - 1));
    const std::string l_sZ = a_sRest.substr(l_nSecond + 1);
    l_vPoint.z = l_sZ.empty() ? kSpawnItemDefaultHeight : FloatOf(l_sZ);
    return l_vPoint;
}

// Tries the race words first, ignoring case, and then a number; -1 means neither.
int32_t ConsoleRaceNumber(const std::string& a_sWord)
{
    static const char* const s_aWords[] = {"dwarf", "elf", "gnome", "halfling", "halfelf", "halforc", "human"};
    // The position in the list is the race number, so "HalfOrc" gives 5. SetRace looks up the
    // RacialTypes row of that number, so the order of the words must follow the table.
    for (int32_t l_nRace = 0; l_nRace < 7; ++l_nRace) {
        if (strcasecmp(s_aWords[l_nRace], a_sWord.c_str()) == 0) {
            return l_nRace;
        }
    }
    int64_t l_nValue = 0;
    client_gmconsole::ArgumentReader l_reader(a_sWord);
    // Reading stops after the digits, so "6th" counts as 6. The upper limit is what the uint16_t
    // in SetRace's message can hold.
    if (!l_reader.Integer(l_nValue) || l_nValue < 0 || l_nValue > 0xFFFF) {
        return -1;
    }
    return static_cast<int32_t>(l_nValue);
}

void RegisterGameMasterConsoleCommands()
{
    using namespace client_gmconsole;
    // Drops the earlier set first, so calling this twice leaves one ConsoleFunc per name and not
    // two.
    UnregisterGameMasterConsoleCommands();
    for (const Entry& r_entry : kEntries) {
        Commands().push_back(std::make_unique<ConsoleFunc>(r_entry.m_pName, r_entry.m_pCommand));
    }
}

// Destroys the ConsoleFunc objects. Calling it with nothing registered is harmless, which the
// registration above relies on.
void UnregisterGameMasterConsoleCommands()
{
    client_gmconsole::Commands().clear();
}

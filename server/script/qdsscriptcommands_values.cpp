// The pure value commands: texts, number conversions, degree trigonometry, dice, time units,
// vectors, talk-table texts and random names. None of them touches a game object.
#include <climits>
#include <cmath>
#include <cstdio>

#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "math3d/vector.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverscript/qdsscriptcommands.h"
#include "tavbase/qdnamegen.h"
#include "tavbase/tavtextsearch.h"
#include "tavbase/tlktable.h"

namespace qdsscriptcommands_values {

using Commands = CQDSScriptCommands;

// Implements script commands that pop their arguments from the virtual machine, compute a value
// and push one result. InitializeValueCommands binds each command number to a handler and an
// argument signature; related numbers share a handler, which then branches on a_nCommand.
// Arguments are popped in signature order, and a failed pop returns kPopFailed before anything is
// pushed. The handlers keep no state of their own between calls, but GetStringByStrRef changes the
// gender held in the shared talk table.
constexpr double kDegreesToRadians = 0.017453292519943295;
// Single precision on purpose of the type: the inverse functions are cast to float first and
// scaled afterwards, while sine, cosine and tangent scale the angle in double before the call.
constexpr float kRadiansToDegrees = 57.29578f;

// The push helpers turn the machine's success flag into a command result, so a handler can end
// with one return statement.
int32_t PushFloatResult(Commands* a_pCommands, float a_fValue)
{
    return a_pCommands->GetVM()->PushFloat(a_fValue) ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushIntResult(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushStringResult(Commands* a_pCommands, const CTavString& a_sValue)
{
    return a_pCommands->GetVM()->PushString(a_sValue) ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushVectorResult(Commands* a_pCommands, float a_fX, float a_fY, float a_fZ)
{
    CScriptVector l_v;
    l_v.x = a_fX;
    l_v.y = a_fY;
    l_v.z = a_fZ;
    return a_pCommands->GetVM()->PushVector(l_v) ? Commands::kOk : Commands::kPushFailed;
}

// Builds a printf format from the clamped width and decimals, then prints the value with it. Both
// numbers are popped even though a script may give values outside the usable range.
int32_t FloatToString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    float l_fValue = 0.0f;
    int32_t l_nWidth = 0;
    int32_t l_nDecimals = 0;
    if (!l_pVM->PopFloat(l_fValue) || !l_pVM->PopInteger(l_nWidth) || !l_pVM->PopInteger(l_nDecimals)) {
        return Commands::kPopFailed;
    }
    // Negative widths become 0 and anything above 17 becomes 18, so -3 gives 0 and 40 gives 18.
    // Decimals are held between 0 and 9. These limits keep both buffers below large enough.
    l_nWidth = l_nWidth < 0 ? 0 : (l_nWidth > 17 ? 18 : l_nWidth);
    l_nDecimals = l_nDecimals < 0 ? 0 : (l_nDecimals > 9 ? 9 : l_nDecimals);
    char l_aFormat[16];
    // The doubled percent sign survives as the one that starts the new format. Width 5 with 2
    // decimals gives "%5.02f", and width 12 gives "%12.02f"; the precision 02 is read as 2.
    std::snprintf(l_aFormat, sizeof(l_aFormat), l_nWidth < 10 ? "%%%1d.%02df" : "%%%2d.%02df", l_nWidth, l_nDecimals);
    // Width and precision are bounded above, so the widest text is a float's 39 integer digits
    // plus nine decimals.
    char l_aText[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(l_aText, sizeof(l_aText), l_aFormat, static_cast<double>(l_fValue));
#pragma GCC diagnostic pop
    return PushStringResult(a_pCommands, CTavString(l_aText));
}

// 59-63: length, case and the ends of a text.
int32_t TextOfOne(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    // The length alone is needed here, so command 59 pops into a CScriptStringArgument and returns
    // before a CTavString is built.
    if (a_nCommand == 59) {
        CScriptStringArgument l_text;
        return l_pVM->PopString(l_text) ? PushIntResult(a_pCommands, l_text.GetLength()) : Commands::kPopFailed;
    }
    CTavString l_sText;
    if (!l_pVM->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    int32_t l_nCount = 0;
    // Only 62 and 63 carry a count, and it lies behind the text. Popping it for 60 or 61 would
    // take a value that is not theirs.
    if ((a_nCommand == 62 || a_nCommand == 63) && !l_pVM->PopInteger(l_nCount)) {
        return Commands::kPopFailed;
    }
    switch (a_nCommand) {
    case 59: return PushIntResult(a_pCommands, l_sText.GetLength());
    case 60: return PushStringResult(a_pCommands, l_sText.UpperCase());
    case 61: return PushStringResult(a_pCommands, l_sText.LowerCase());
    case 62: return PushStringResult(a_pCommands, l_sText.Right(l_nCount));
    default: return PushStringResult(a_pCommands, l_sText.Left(l_nCount));
    }
}

// The destination is popped first, then the text to insert, then the position. When the insert is
// refused, the destination is pushed back unchanged.
int32_t InsertString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sDestination;
    CTavString l_sText;
    int32_t l_nPosition = 0;
    if (!l_pVM->PopString(l_sDestination) || !l_pVM->PopString(l_sText) || !l_pVM->PopInteger(l_nPosition)) {
        return Commands::kPopFailed;
    }
    // The string's own insert refuses an empty text and any position outside the text.
    l_sDestination.Insert(l_sText, l_nPosition);
    return PushStringResult(a_pCommands, l_sDestination);
}

int32_t SubString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CScriptStringArgument l_text;
    int32_t l_nStart = 0;
    int32_t l_nCount = 0;
    if (!l_pVM->PopString(l_text) || !l_pVM->PopInteger(l_nStart) || !l_pVM->PopInteger(l_nCount)) {
        return Commands::kPopFailed;
    }
    const int32_t l_nTake = TavSubStringCount(l_text.GetLength(), l_nStart, l_nCount);
    // The start offset is applied only when there is something to take. With nothing to take, the
    // pointer stays at the beginning of the text, so a start beyond the end is never added to it.
    return l_pVM->PushString(l_text.CStr() + (l_nTake > 0 ? l_nStart : 0), l_nTake) ? Commands::kOk : Commands::kPushFailed;
}

int32_t FindSubString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CScriptStringArgument l_text;
    CScriptStringArgument l_part;
    int32_t l_nStart = 0;
    // The start position is optional. It is popped only when the script passed three arguments;
    // otherwise the search begins at 0.
    if (!l_pVM->PopString(l_text) || !l_pVM->PopString(l_part) || (a_nArguments >= 3 && !l_pVM->PopInteger(l_nStart))) {
        return Commands::kPopFailed;
    }
    return PushIntResult(a_pCommands, TavFindInText(l_text.CStr(), l_text.GetLength(), l_part.CStr(), l_nStart));
}

// 67-76, 218, 219: one float in, one float out.
int32_t FloatOfFloat(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    float l_fX = 0.0f;
    if (!l_pVM->PopFloat(l_fX)) {
        return Commands::kPopFailed;
    }
    float l_fY = 0.0f;
    // Command 75 is the only one here with a second operand, the exponent, popped after the base.
    if (a_nCommand == 75 && !l_pVM->PopFloat(l_fY)) {
        return Commands::kPopFailed;
    }
    const double l_dX = l_fX;
    float l_fResult = 0.0f;
    switch (a_nCommand) {
    case 67: l_fResult = std::fabs(l_fX); break;
    case 68: l_fResult = static_cast<float>(std::cos(l_dX * kDegreesToRadians)); break;
    case 69: l_fResult = static_cast<float>(std::sin(l_dX * kDegreesToRadians)); break;
    case 70: l_fResult = static_cast<float>(std::tan(l_dX * kDegreesToRadians)); break;
    case 71:
        // Arc cosine and arc sine exist only from -1 to 1; outside that, or for a NaN, the result
        // stays 0. An input of 0.5 gives 60 degrees from the arc cosine and 30 from the arc sine.
        if (std::fabs(l_fX) <= 1.0f) {
            l_fResult = static_cast<float>(std::acos(l_dX)) * kRadiansToDegrees;
        }
        break;
    case 72:
        if (std::fabs(l_fX) <= 1.0f) {
            l_fResult = static_cast<float>(std::asin(l_dX)) * kRadiansToDegrees;
        }
        break;
    // With a second argument of 1.0, atan2 equals the plain arc tangent, so 1 gives 45 degrees.
    case 73: l_fResult = static_cast<float>(std::atan2(l_dX, 1.0)) * kRadiansToDegrees; break;
    // Natural logarithm. Zero and negative inputs answer 0 instead of minus infinity or NaN; the
    // square root below guards its input the same way.
    case 74: l_fResult = l_fX > 0.0f ? static_cast<float>(std::log(l_dX)) : 0.0f; break;
    case 75:
        // Zero raised to a negative power would be infinite, so it answers 0. Zero to the power 0
        // still reaches pow and gives 1.
        if (!(l_fX == 0.0f && l_fY < 0.0f)) {
            l_fResult = static_cast<float>(std::pow(l_dX, static_cast<double>(l_fY)));
        }
        break;
    case 76: l_fResult = l_fX > 0.0f ? static_cast<float>(std::sqrt(l_dX)) : 0.0f; break;
    case 218: l_fResult = l_fX * 0.3048f; break;
    // Of the numbers bound to this handler only 219 is left for this branch; 10 becomes 9.144,
    // where 218 makes 3.048 of it.
    default: l_fResult = l_fX * 0.9144f; break;
    }
    return PushFloatResult(a_pCommands, l_fResult);
}

int32_t AbsInt(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    // INT32_MIN has no positive counterpart in 32 bits and negating it would overflow, so it is
    // returned as it is.
    return PushIntResult(a_pCommands, l_nValue < 0 && l_nValue != INT32_MIN ? -l_nValue : l_nValue);
}

int32_t IntToString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    // The decimal text of "%i", written without a format pass.
    return PushStringResult(a_pCommands, CTavString(l_nValue));
}

int32_t RollDice(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    // Ordered by command number from 95: 95 rolls two-sided dice, 102 twenty-sided and 103
    // hundred-sided ones. An entry moved here changes what a command rolls.
    static constexpr uint8_t kSides[] = {2, 3, 4, 6, 8, 10, 12, 20, 100};
    int32_t l_nCount = 1;
    if (a_nArguments == 1 && !a_pCommands->GetVM()->PopInteger(l_nCount)) {
        return Commands::kPopFailed;
    }
    // A missing, zero or negative count rolls a single die.
    if (l_nCount <= 1) {
        l_nCount = 1;
    }
    const uint16_t l_nSum = CQDRules::RollDice(static_cast<uint8_t>(l_nCount & 0xff), kSides[a_nCommand - 95]);
    return PushIntResult(a_pCommands, l_nSum);
}

// Serves 104, the length, and 145, the angle in degrees.
int32_t VectorMagnitude(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CScriptVector l_v;
    if (!a_pCommands->GetVM()->PopVector(l_v)) {
        return Commands::kPopFailed;
    }
    const Vector l_vector{l_v.x, l_v.y, l_v.z};
    if (a_nCommand == 104) {
        return PushFloatResult(a_pCommands, l_vector.Magnitude());
    }
    // 145: the angle in the ground plane; the zero vector normalises to (1, 0, 0), angle 0.
    const Vector l_unit = NormalizeVector(l_vector);
    float l_fDegrees = static_cast<float>(std::atan2(l_unit.y, l_unit.x)) * kRadiansToDegrees;
    // atan2 answers from -180 to 180 degrees, and the lower half is shifted up: (0, -1, 0) gives
    // -90, which becomes 270.
    if (l_unit.y < 0.0f) {
        l_fDegrees += 360.0f;
    }
    return PushFloatResult(a_pCommands, l_fDegrees);
}

int32_t VectorNormalize(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CScriptVector l_v;
    if (!a_pCommands->GetVM()->PopVector(l_v)) {
        return Commands::kPopFailed;
    }
    // NormalizeVector would turn the zero vector into (1, 0, 0), so it is caught first and pushed
    // as zero.
    if (l_v.x == 0.0f && l_v.y == 0.0f && l_v.z == 0.0f) {
        return PushVectorResult(a_pCommands, 0.0f, 0.0f, 0.0f);
    }
    const Vector l_unit = NormalizeVector(Vector{l_v.x, l_v.y, l_v.z});
    return PushVectorResult(a_pCommands, l_unit.x, l_unit.y, l_unit.z);
}

// 121-123, 230: an integer count of some unit as seconds (or as a plain float).
int32_t FloatOfInt(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    const float l_fValue = static_cast<float>(l_nValue);
    // The plain value is the answer for 230, which matches none of the branches below. Integers
    // beyond 16777216 may be rounded, because a float has 24 significant bits.
    float l_fResult = l_fValue;
    if (a_nCommand == 121) {
        // Three units of command 121 give 18 seconds; two of command 123, further down, give 120.
        l_fResult = l_fValue * 6.0f;
    } else if (a_nCommand == 123) {
        l_fResult = l_fValue * 60.0f;
    } else if (a_nCommand == 122) {
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
        // The length of an hour is asked from the world timer on each call. At 2 minutes per hour,
        // 3 hours make 3 * 2 * 60 = 360 seconds. Without a server application or timer the factor
        // is 0, and so is the result.
        const float l_fMinutes = l_pTimer != nullptr ? static_cast<float>(l_pTimer->GetMinutesPerHour()) : 0.0f;
        l_fResult = l_fValue * l_fMinutes * 60.0f;
    }
    return PushFloatResult(a_pCommands, l_fResult);
}

int32_t MakeVector(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    float l_fZ = 0.0f;
    if (!l_pVM->PopFloat(l_fX) || !l_pVM->PopFloat(l_fY) || !l_pVM->PopFloat(l_fZ)) {
        return Commands::kPopFailed;
    }
    return PushVectorResult(a_pCommands, l_fX, l_fY, l_fZ);
}

// Goes the opposite way to command 145: 0 degrees gives (1, 0, 0), and 90 gives (0, 1, 0) up to
// rounding. The angle is in degrees, and z is always 0.
int32_t AngleToVector(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    float l_fDegrees = 0.0f;
    if (!a_pCommands->GetVM()->PopFloat(l_fDegrees)) {
        return Commands::kPopFailed;
    }
    const float l_fAngle = l_fDegrees * 0.017453292f;
    return PushVectorResult(a_pCommands, std::cos(l_fAngle), std::sin(l_fAngle), 0.0f);
}

int32_t FloatToInt(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    float l_fValue = 0.0f;
    if (!a_pCommands->GetVM()->PopFloat(l_fValue)) {
        return Commands::kPopFailed;
    }
    // A script float beyond the integer range (or not a number) has no truncation; the nearest
    // bound keeps the conversion defined.
    int32_t l_nResult = 0;
    // The bound is 2 to the power 31, which a float holds exactly, whereas INT32_MAX has no exact
    // float. Values in range are cut toward zero, so -2.7 becomes -2. A NaN fails every test and
    // leaves 0.
    if (l_fValue >= 2147483648.0f) {
        l_nResult = INT32_MAX;
    } else if (l_fValue <= -2147483648.0f) {
        l_nResult = INT32_MIN;
    } else if (!std::isnan(l_fValue)) {
        l_nResult = static_cast<int32_t>(l_fValue);
    }
    return PushIntResult(a_pCommands, l_nResult);
}

// 232 reads the text as an integer and 233 as a float; the signature is the same, so only the
// command number separates them.
int32_t StringToNumber(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    if (a_nCommand == 232) {
        return PushIntResult(a_pCommands, l_sText.AsINT());
    }
    return PushFloatResult(a_pCommands, static_cast<float>(l_sText.AsFLOAT()));
}

int32_t GetStringByStrRef(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nStrRef = 0;
    int32_t l_nGender = 0;
    if (!l_pVM->PopInteger(l_nStrRef) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_nGender))) {
        return Commands::kPopFailed;
    }
    // Genders other than 0 and 1 are treated as 0, which is also the value when the argument is
    // left out.
    if (l_nGender != 0 && l_nGender != 1) {
        l_nGender = 0;
    }
    CTlkFetchResult l_result;
    if (g_pTlkTable != nullptr) {
        // The gender is set on the shared table before the fetch and is not put back here. Writing
        // it on every call keeps the gender of an earlier call from deciding this one's text.
        g_pTlkTable->m_nGender = static_cast<uint8_t>(l_nGender);
        g_pTlkTable->Fetch(static_cast<uint32_t>(l_nStrRef), l_result);
    }
    return PushStringResult(a_pCommands, l_result.m_sText);
}

// Type 0 and type 1 pass the special numbers -1 and -2 to the generator, 2 to 22 select a race and
// a name part, and any other type generates a name from the "names" table. If that table does not
// load, the text is pushed as it was constructed.
int32_t RandomName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nType = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nType)) {
        return Commands::kPopFailed;
    }
    // Races of the name types 2-22 in groups of three (male, female, last name).
    static constexpr int kRaces[] = {0, 1, 2, 4, 3, 5, 6};
    CQDNameGen l_generator;
    CTavString l_sName;
    if (l_nType == 0 || l_nType == 1) {
        l_sName = l_generator.GetRandomName(l_nType == 0 ? -1 : -2, 0);
    } else if (l_nType >= 2 && l_nType <= 22) {
        // Type 13 gives 11 / 3 = 3 and 11 % 3 = 2, so it asks for a last name of race kRaces[3],
        // which is 4. The last type, 22, reaches index 6, the end of the table.
        l_sName = l_generator.GetRandomName(kRaces[(l_nType - 2) / 3], (l_nType - 2) % 3);
    } else if (l_generator.LoadTable(CTavString("names")) == 1) {
        l_sName = l_generator.GenerateName();
    }
    return PushStringResult(a_pCommands, l_sName);
}

}  // namespace qdsscriptcommands_values

// In a signature f, i, s and v stand for float, integer, string and vector, and what follows the
// bar may be left out. The letters must match the pops of the handler in number, type and order.
void CQDSScriptCommands::InitializeValueCommands()
{
    using namespace qdsscriptcommands_values;
    SetCommand(3, FloatToString, "fii");
    SetCommand(59, TextOfOne, "s");
    SetCommand(60, TextOfOne, "s");
    SetCommand(61, TextOfOne, "s");
    SetCommand(62, TextOfOne, "si");
    SetCommand(63, TextOfOne, "si");
    SetCommand(64, InsertString, "ssi");
    SetCommand(65, SubString, "sii");
    SetCommand(66, FindSubString, "ss|i");
    // The loop stops at 74 because 75 takes a second float and needs its own signature.
    for (int32_t l_nCommand = 67; l_nCommand <= 74; ++l_nCommand) {
        SetCommand(l_nCommand, FloatOfFloat, "f");
    }
    SetCommand(75, FloatOfFloat, "ff");
    SetCommand(76, FloatOfFloat, "f");
    SetCommand(77, AbsInt, "i");
    SetCommand(92, IntToString, "i");
    // The range has to cover exactly the nine entries of kSides, since the handler uses the
    // command number minus 95 as its index.
    for (int32_t l_nCommand = 95; l_nCommand <= 103; ++l_nCommand) {
        SetCommand(l_nCommand, qdsscriptcommands_values::RollDice, "|i");
    }
    SetCommand(104, VectorMagnitude, "v");
    SetCommand(121, FloatOfInt, "i");
    SetCommand(122, FloatOfInt, "i");
    SetCommand(123, FloatOfInt, "i");
    SetCommand(137, VectorNormalize, "v");
    SetCommand(142, MakeVector, "fff");
    SetCommand(144, AngleToVector, "f");
    SetCommand(145, VectorMagnitude, "v");
    SetCommand(218, FloatOfFloat, "f");
    SetCommand(219, FloatOfFloat, "f");
    SetCommand(230, FloatOfInt, "i");
    SetCommand(231, FloatToInt, "f");
    SetCommand(232, StringToNumber, "s");
    SetCommand(233, StringToNumber, "s");
    SetCommand(239, GetStringByStrRef, "i|i");
    SetCommand(249, RandomName, "i");
}

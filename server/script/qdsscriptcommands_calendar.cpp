// Commands that read and set the game calendar and the time of day. Setting moves all three world
// timers together (they differ only in which pauses stop them) and lets the module recompute its
// day and night.
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermodule/qdsmodule.h"
#include "serverscript/qdsscriptcommands.h"

namespace qdsscriptcommands_calendar {

using Commands = CQDSScriptCommands;

// SetCalendar's carries count in months of 28 days and years of 12 months, which makes a year 336
// days long.
constexpr int64_t kDaysPerMonth = 28;
constexpr int64_t kMonthsPerYear = 12;

// The module learns the world timer's new day and time.
void TellModuleTime(CServerTavApp* a_pApp)
{
    // The day and time are read back from the world timer, so this has to run after the timer has
    // been set. The caller must have made sure that a world timer exists.
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    a_pApp->GetWorldTimer()->GetWorldTime(&l_nDay, &l_nTime);
    if (CQDSModule* l_pModule = a_pApp->GetModule()) {
        l_pModule->UpdateCalendar(l_nDay, l_nTime, 0);
    }
}

// After a new time of day the two other timers become copies of the world timer.
void CopyWorldTimer(CServerTavApp* a_pApp)
{
    // The two other timers may be missing, or may be the world timer itself, which is then not
    // assigned to itself. The module is told once the copies are done.
    CQDWorldTimer* l_pTimer = a_pApp->GetWorldTimer();
    for (CQDWorldTimer* l_pOther : {a_pApp->GetFirstPauseTimer(), a_pApp->GetSecondPauseTimer()}) {
        if (l_pOther != nullptr && l_pOther != l_pTimer) {
            *l_pOther = *l_pTimer;
        }
    }
    TellModuleTime(a_pApp);
}

int32_t SetCalendar(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nYearIn = 0;
    int32_t l_nMonthIn = 0;
    int32_t l_nDayIn = 0;
    if (!l_pVM->PopInteger(l_nYearIn) || !l_pVM->PopInteger(l_nMonthIn) || !l_pVM->PopInteger(l_nDayIn)) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    // Numbers out of range leave the calendar alone without an error. Months count from 1, while 0
    // passes for the year and the day.
    if (l_pTimer == nullptr || l_nYearIn < 0 || l_nMonthIn <= 0 || l_nDayIn < 0) {
        return Commands::kOk;
    }
    // 64-bit: a script may pass any day or month count, and the carries must not wrap.
    int64_t l_nYear = l_nYearIn;
    int64_t l_nMonth = l_nMonthIn;
    int64_t l_nDay = l_nDayIn;
    // Taking 1 off before dividing keeps the last day in its own month. Day 56 carries 55 / 28 = 1
    // month, and its remainder 0 is turned into day 28; day 57 carries 56 / 28 = 2 months and
    // becomes day 1.
    if (l_nDay > kDaysPerMonth) {
        l_nMonth += (l_nDay - 1) / kDaysPerMonth;
        l_nDay %= kDaysPerMonth;
        if (l_nDay == 0) {
            l_nDay = kDaysPerMonth;
        }
    }
    // Comes after the days because their carry can push the month past 12: month 12, day 29
    // becomes month 13, day 1, and then month 1 of the next year. Month 24 carries 23 / 12 = 1
    // year and stays month 12.
    if (l_nMonth > kMonthsPerYear) {
        l_nYear += (l_nMonth - 1) / kMonthsPerYear;
        l_nMonth %= kMonthsPerYear;
        if (l_nMonth == 0) {
            l_nMonth = kMonthsPerYear;
        }
    }
    // Tested after the carries, since they can lift an accepted year over the limit, and before
    // the values are narrowed to 32 bits.
    if (l_nYear > CQDWorldTimer::kYearLimit) {
        return Commands::kOk;
    }
    const uint32_t l_nNewDay = l_pTimer->ConvertCalendarToDay(static_cast<uint32_t>(l_nYear),
                                                              static_cast<uint32_t>(l_nMonth),
                                                              static_cast<uint32_t>(l_nDay));
    uint32_t l_nNowDay = 0;
    uint32_t l_nNowTime = 0;
    // The present time of day is kept: it goes into the comparison and into the new setting, so
    // the command moves the date alone.
    l_pTimer->GetWorldTime(&l_nNowDay, &l_nNowTime);
    // The calendar never runs backwards.
    if (l_pTimer->CompareWorldTimes(l_nNowDay, l_nNowTime, l_nNewDay, l_nNowTime) == 1) {
        return Commands::kOk;
    }
    // Each timer takes the new day on its own, so a timer held by a pause keeps its pause.
    for (CQDWorldTimer* l_pEach : {l_pTimer, l_pApp->GetFirstPauseTimer(), l_pApp->GetSecondPauseTimer()}) {
        if (l_pEach != nullptr) {
            l_pEach->SetWorldTimeByDay(l_nNewDay, l_nNowTime, 0);
        }
    }
    TellModuleTime(l_pApp);
    a_pCommands->Trace("SetCalendar %d/%d/%d", static_cast<int>(l_nYear), static_cast<int>(l_nMonth),
                       static_cast<int>(l_nDay));
    return Commands::kOk;
}

int32_t SetTime(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nHour = 0;
    int32_t l_nMinute = 0;
    int32_t l_nSecond = 0;
    int32_t l_nMillisecond = 0;
    if (!l_pVM->PopInteger(l_nHour) || !l_pVM->PopInteger(l_nMinute) || !l_pVM->PopInteger(l_nSecond) ||
        !l_pVM->PopInteger(l_nMillisecond)) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer == nullptr) {
        return Commands::kOk;
    }
    // The four numbers go to the timer as the script gave them. The world timer has to move first,
    // because CopyWorldTimer takes the other timers and the module's time from it.
    l_pTimer->AdvanceToTimeOfDay(l_nHour, l_nMinute, l_nSecond, l_nMillisecond);
    CopyWorldTimer(l_pApp);
    a_pCommands->Trace("SetTime %02d:%02d:%02d.%03d", l_nHour, l_nMinute, l_nSecond, l_nMillisecond);
    return Commands::kOk;
}

int32_t GetCalendarValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    const CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    // Stays 0 without a timer, and nothing is traced then.
    uint32_t l_nValue = 0;
    if (l_pTimer != nullptr) {
        switch (a_nCommand) {
        case 13:
            l_nValue = l_pTimer->GetCalendarYear();
            a_pCommands->Trace("GetCalendarYear Returns %d", static_cast<int>(l_nValue));
            break;
        case 14:
            l_nValue = l_pTimer->GetCalendarMonth();
            a_pCommands->Trace("GetCalendarMonth returns %d", static_cast<int>(l_nValue));
            break;
        case 15:
            l_nValue = l_pTimer->GetCalendarDay();
            a_pCommands->Trace("GetCalendarDay returns %d", static_cast<int>(l_nValue));
            break;
        case 16:
            l_nValue = l_pTimer->GetTimeHour();
            a_pCommands->Trace("GetTimeHour returns %d", static_cast<int>(l_nValue));
            break;
        case 17:
            l_nValue = l_pTimer->GetTimeMinute();
            a_pCommands->Trace("GetTimeMinute returns %d", static_cast<int>(l_nValue));
            break;
        case 18:
            l_nValue = l_pTimer->GetTimeSecond();
            a_pCommands->Trace("GetTimeSecond returns %d", static_cast<int>(l_nValue));
            break;
        // Of the registered commands 13 to 19, this is 19.
        default:
            l_nValue = l_pTimer->GetTimeMillisecond();
            a_pCommands->Trace("GetTimeMillisecond returns %d", static_cast<int>(l_nValue));
            break;
        }
    }
    return a_pCommands->GetVM()->PushInteger(static_cast<int32_t>(l_nValue)) ? Commands::kOk : Commands::kPushFailed;
}

}  // namespace qdsscriptcommands_calendar

void CQDSScriptCommands::InitializeCalendarCommands()
{
    using namespace qdsscriptcommands_calendar;
    SetCommand(11, SetCalendar, "iii");
    SetCommand(12, SetTime, "iiii");
    for (int32_t l_nCommand = 13; l_nCommand <= 19; ++l_nCommand) {
        SetCommand(l_nCommand, GetCalendarValue, "");
    }
}

// The game master's commands on local variables, the time of day and factions.
//
// Variable lines go to the game master as server chat lines (the query) or as DebugInfo 33/5
// lines (the dump), each starting with a colour token. A faction name that matches no faction is
// refused: nothing changes and the query answers nothing.
#include <cmath>
#include <cstdint>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverobject/qdsvartable.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"

namespace qdsmessage_gmvars {

constexpr uint8_t kMinorDebugLine = 5;
// Each token is "<c", three colour bytes and ">". A \x escape takes in every hex digit that
// follows it, so the last one ends only because ">" is not a hex digit. None of the bytes may be
// zero, since that would end the C string early.
const char kWhite[] = "<c\xff\xff\xff>";
const char kGrey[] = "<c\xb0\xb0\xb0>";

// Looks an id up in the application's object array. The lookup's return code is not used: the
// pointer starts as null and stays null when the application or the array is missing, so callers
// test only the pointer.
CQDGameObject* GameObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    if (l_pArray != nullptr) {
        l_pArray->GetGameObject(a_oidObject, l_pObject);
    }
    return l_pObject;
}

// The variables of an area, of the module, or of a server object; null for anything else.
CQDSVarTable* VariablesOf(CQDGameObject* a_pObject)
{
    // Null is accepted so that the result of GameObject can be passed in directly.
    if (a_pObject == nullptr) {
        return nullptr;
    }
    // The area and the module keep their variables in a different member from other objects, so
    // each kind is tried in turn. The pointer returned leads into the object itself and must not
    // be kept beyond the object's life.
    if (CQDSArea* l_pArea = a_pObject->AsServerArea()) {
        return &l_pArea->m_cVarTable;
    }
    if (CQDSModule* l_pModule = a_pObject->AsServerModule()) {
        return &l_pModule->m_cVarTable;
    }
    if (CQDSObject* l_pObject = a_pObject->AsServerObject()) {
        return &l_pObject->m_cLocalVariables;
    }
    return nullptr;
}

// One DebugInfo 33/5 line to the game master; false when it could not be written.
bool SendDebugLine(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, const char* a_pColour, const CTavString& a_sLine)
{
    const CTavString l_sText = CTavString(a_pColour) + a_sLine;
    // Each line gets a write message of its own, so a dump of three variables goes out as four
    // messages, the header included.
    r_message.CreateWriteMessage(256, -1);
    r_message.WriteString(l_sText);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // A zero result means there are no bytes to send, and the caller then stops its dump.
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) == 0) {
        return false;
    }
    r_message.SendServerToPlayerMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_DEBUG_INFO, kMinorDebugLine, l_pBytes, l_nSize);
    return true;
}

// Formats one variable by its stored type, numbered 1 to 5. These are not the type numbers of the
// query and set commands, which start at 0 for an integer. A type outside the range gives an empty
// line, which is still sent with its colour token.
CTavString DumpLine(const CQDSVarTable::Variable& a_variable)
{
    CTavString l_sLine;
    const char* l_pName = a_variable.m_sName.CStr();
    switch (a_variable.m_nType) {
    case 1:
        l_sLine.Format("[INT] %s = %d ", l_pName, a_variable.m_nInteger);
        break;
    case 2:
        l_sLine.Format("[FLT] %s = %f", l_pName, static_cast<double>(a_variable.m_fFloat));
        break;
    case 3:
        l_sLine.Format("[STR] %s = \"%s\"", l_pName, a_variable.m_sString.CStr());
        break;
    case 4:
        // The id is printed as a signed number, so 0x80000000 shows as -2147483648.
        l_sLine.Format("[OID] %s = %d", l_pName, static_cast<int32_t>(a_variable.m_oidObject));
        break;
    case 5:
        // Only the position is printed, to three decimals.
        l_sLine.Format("[LOC] %s = (%.3f, %.3f, %.3f)", l_pName,
                       static_cast<double>(a_variable.m_location.m_vPosition[0]),
                       static_cast<double>(a_variable.m_location.m_vPosition[1]),
                       static_cast<double>(a_variable.m_location.m_vPosition[2]));
        break;
    default:
        break;
    }
    return l_sLine;
}

// Picks a table by scope (0 an object, 1 an area, 2 the module), then sends a header and one line
// per variable. The result is 0 only when a line could not be written; an unknown scope or a
// target that is not found sends nothing and still gives 1.
int Dump(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, int32_t a_nScope, uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSVarTable* l_pTable = nullptr;
    CTavString l_sHeader;
    if (a_nScope == 0) {
        CQDGameObject* l_pObject = GameObject(a_oidObject);
        CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        if (l_pServerObject != nullptr) {
            l_pTable = &l_pServerObject->m_cLocalVariables;
            l_sHeader.Format("*** Variable Dump *** Object Tag: %s", l_pServerObject->m_sTag.CStr());
        }
    } else if (a_nScope == 1) {
        // For the area scope the id names a creature, and the area dumped is the one that creature
        // is in.
        CQDGameObject* l_pObject = GameObject(a_oidObject);
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        CQDSArea* l_pArea = l_pCreature != nullptr ? l_pCreature->GetArea() : nullptr;
        if (l_pArea != nullptr) {
            l_pTable = &l_pArea->m_cVarTable;
            l_sHeader = "*** Variable Dump *** [Area]";
        }
    } else if (a_nScope == 2) {
        // The module scope does not use the object id.
        CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
        if (l_pModule != nullptr) {
            l_pTable = &l_pModule->m_cVarTable;
            l_sHeader = "*** Variable Dump *** [Module]";
        }
    }
    if (l_pTable == nullptr) {
        return 1;
    }
    if (!SendDebugLine(r_message, a_pPlayer, kWhite, l_sHeader)) {
        return 0;
    }
    // An empty table is reported in words, so the game master can tell it from a target that was
    // not found, which gets no lines.
    if (l_pTable->Count() == 0) {
        return SendDebugLine(r_message, a_pPlayer, kGrey, CTavString("None defined.")) ? 1 : 0;
    }
    for (int32_t i = 0; i < l_pTable->Count(); ++i) {
        // A failure ends the dump here, but the lines before it have already gone out.
        if (!SendDebugLine(r_message, a_pPlayer, kGrey, DumpLine(l_pTable->At(i)))) {
            return 0;
        }
    }
    return 1;
}

// Reads one variable as the type the client asked for and sends "name: value" to that player
// alone. The type numbers are 0 integer, 1 float, 2 string and 3 object id. Any other type, the
// location's 4 included, leaves without an answer.
void Query(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint8_t a_nType, CQDSVarTable& r_table,
           const CTavString& a_sName)
{
    CTavString l_sText;
    const char* l_pName = a_sName.CStr();
    switch (a_nType) {
    case 0:
        l_sText.Format("%s: %d", l_pName, r_table.GetInt(a_sName));
        break;
    case 1:
        l_sText.Format("%s: %f", l_pName, static_cast<double>(r_table.GetFloat(a_sName)));
        break;
    case 2:
        l_sText.Format("%s: %s", l_pName, r_table.GetString(a_sName).CStr());
        break;
    case 3:
        l_sText.Format("%s: %d", l_pName, static_cast<int32_t>(r_table.GetObject(a_sName)));
        break;
    default:
        return;
    }
    r_message.SendChatMessage(QD_CHAT_MODE_SERVER, QD_INVALID_OBJECT_ID, l_sText,
                              static_cast<uint32_t>(a_pPlayer->m_nPlayerId), CTavString());
}

// The faction id of a name; false when no faction has it.
bool FactionByName(CQDSFactionManager* a_pManager, const CTavString& a_sName, int32_t& r_nId)
{
    // The output is written even when the name is refused, so callers must check the result before
    // they use the id. Faction 0 passes this test; a command that may not use it has to refuse it
    // itself.
    r_nId = a_pManager->GetFactionIdByName(a_sName);
    return r_nId != CQDSFactionManager::kNoFaction && r_nId >= 0;
}

}  // namespace qdsmessage_gmvars

// Every command reads its whole request and checks for overflow before it acts, which also matters
// because answers are written through this same message object. The result is 1 for a handled
// command, 0 for a short message, a variable command without a table or a failed dump, and -1 for
// a minor that is not handled here.
int CQDSMessage::HandleDMVariableMinor(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_gmvars;
    CServerTavApp* l_pApp = GetServerTavApp();
    switch (a_nMinor) {
    case 133:
    // Minor 133 queries and 134 sets. Both start with the type byte, the object id and the name;
    // only 134 carries a value after them, and its layout depends on the type.
    case 134: {
        const uint8_t l_nType = ReadByte();
        const uint32_t l_oidObject = ReadObjectId();
        const CTavString l_sName = ReadString();
        // The value of a change is read before the table is looked at, so that a message cut
        // short changes nothing.
        int32_t l_nInteger = 0;
        float l_fFloat = 0.0f;
        CTavString l_sString;
        uint32_t l_oidValue = QD_OBJECT_INVALID;
        if (a_nMinor == 134) {
            switch (l_nType) {
            case 0:
                l_nInteger = ReadInt();
                break;
            case 1:
                l_fFloat = ReadFloat();
                break;
            case 2:
                l_sString = ReadString();
                break;
            case 3:
                l_oidValue = ReadObjectId();
                break;
            case 4:
                // Locations cannot be set this way; their three floats are taken and dropped.
                ReadFloat();
                ReadFloat();
                ReadFloat();
                break;
            default:
                break;
            }
        }
        // One check covers all the reads above.
        if (IsReadOverflow()) {
            return 0;
        }
        CQDSVarTable* l_pTable = VariablesOf(GameObject(l_oidObject));
        if (l_pTable == nullptr) {
            return 0;
        }
        if (a_nMinor == 133) {
            Query(*this, a_pPlayer, l_nType, *l_pTable, l_sName);
            return 1;
        }
        switch (l_nType) {
        case 0:
            l_pTable->SetInt(l_sName, l_nInteger, 0);
            break;
        case 1:
            l_pTable->SetFloat(l_sName, l_fFloat);
            break;
        case 2:
            l_pTable->SetString(l_sName, l_sString);
            break;
        case 3:
            l_pTable->SetObject(l_sName, l_oidValue);
            break;
        // A location or an unknown type changes nothing, yet the command still counts as handled.
        default:
            break;
        }
        return 1;
    }
    case 139: {
        // The object id is in the message for every scope, so it is read even for the module.
        const int32_t l_nScope = ReadInt();
        const uint32_t l_oidObject = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        return Dump(*this, a_pPlayer, l_nScope, l_oidObject);
    }
    case 135: {
        // All four numbers must arrive before the clock is touched; a message with only three
        // leaves the time as it was.
        int32_t l_aTime[4];
        for (int32_t& r_nValue : l_aTime) {
            r_nValue = ReadInt();
            if (IsReadOverflow()) {
                return 0;
            }
        }
        CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
        if (l_pTimer == nullptr) {
            return 1;
        }
        l_pTimer->AdvanceToTimeOfDay(l_aTime[0], l_aTime[1], l_aTime[2], l_aTime[3]);
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        // The time is read back after the advance, because the day may have changed too, and the
        // module's calendar is then brought to the timer's own values.
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        if (CQDSModule* l_pModule = l_pApp->GetModule()) {
            l_pModule->UpdateCalendar(l_nDay, l_nTime, 0);
        }
        return 1;
    }
    case 99:
    case 100: {
        int32_t l_nFaction = 0;
        CTavString l_sFaction;
        // The two minors order their fields differently: 99 sends the faction number and then the
        // object id, 100 the object id and then the faction name. That is why the reads are split
        // around the id.
        if (a_nMinor == 99) {
            l_nFaction = ReadInt();
        }
        const uint32_t l_oidObject = ReadObjectId();
        if (a_nMinor == 100) {
            l_sFaction = ReadString();
        }
        if (IsReadOverflow()) {
            return 0;
        }
        CQDGameObject* l_pObject = GameObject(l_oidObject);
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
            return 1;
        }
        if (a_nMinor == 100) {
            CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
            // Faction 0 is refused here although FactionByName accepts it, so a name that resolves
            // to 0 leaves the creature as it is.
            if (l_pManager == nullptr || !FactionByName(l_pManager, l_sFaction, l_nFaction) || l_nFaction == 0) {
                return 1;
            }
        }
        // The actions are cleared only after every refusal has been passed, so a refused request
        // does not interrupt the creature.
        l_pCreature->ClearAllActions();
        l_pCreature->m_pStats->m_nFactionId = l_nFaction;
        return 1;
    }
    case 137:
    case 138: {
        const CTavString l_sFirst = ReadString();
        const CTavString l_sSecond = ReadString();
        int32_t l_nValue = 0;
        // Minor 137 sets a reputation and carries the new value after both names; 138 only asks
        // and ends with the names.
        if (a_nMinor == 137) {
            l_nValue = ReadInt();
        }
        if (IsReadOverflow()) {
            return 0;
        }
        CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
        int32_t l_nFirst = 0;
        int32_t l_nSecond = 0;
        // Both names must resolve. The first one that fails ends the command, with no change and
        // no answer.
        if (l_pManager == nullptr || !FactionByName(l_pManager, l_sFirst, l_nFirst) ||
            !FactionByName(l_pManager, l_sSecond, l_nSecond)) {
            return 1;
        }
        if (a_nMinor == 137) {
            // The manager keeps reputations within 0 to 100.
            l_pManager->SetReputation(l_nFirst, l_nSecond, l_nValue);
            return 1;
        }
        CTavString l_sText;
        l_sText.Format("%s %s: %d", l_sFirst.CStr(), l_sSecond.CStr(), l_pManager->GetReputation(l_nSecond, l_nFirst));
        SendChatMessage(QD_CHAT_MODE_SERVER, QD_INVALID_OBJECT_ID, l_sText,
                        static_cast<uint32_t>(a_pPlayer->m_nPlayerId), CTavString());
        return 1;
    }
    default:
        return -1;
    }
}

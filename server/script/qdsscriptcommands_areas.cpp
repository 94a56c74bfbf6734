// Commands on area-wide state: an area's music and ambient sound, its weather and flags, the light
// colours of its tiles, what a player has explored, the module's day phase, and the playing,
// volume and position of sound objects.
#include <cmath>
#include <memory>

#include "gamegeometry/qdstile.h"
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdssound.h"

namespace qdsscriptcommands_areas {

using Commands = CQDSScriptCommands;

// Each flag is a single bit of an area's m_nFlags, so GetAreaState masks it out and other bits may
// be set beside it. With flags 0x6 an area reads as natural (1) and as not above ground (0).
constexpr uint32_t kFlagUnderground = 0x2;
constexpr uint32_t kFlagNatural = 0x4;
// Inclusive upper bound that SetAmbient applies to both the day and the night ambient volume.
constexpr int32_t kMaxAmbientVolume = 100;

// Pushes a handler's single result and turns the machine's answer into the command's return code,
// so a failed push is reported as kPushFailed instead of passing for success.
int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

// Gives null without a server application as well as for an id that yields no area, so the
// handlers need a single null test. A result other than null also proves that the application
// exists, and ExploreArea relies on that.
CQDSArea* AreaOf(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetAreaById(a_oidObject) : nullptr;
}

// 425-436, 567, 568: music and ambient sound of an area; the value is there only when given.
int32_t SetAmbient(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    // The area is popped first and the value, when given, after it. Without a value l_nValue stays
    // 0; the on and off commands pop one if it is there but do not use it.
    if (!a_pCommands->GetVM()->PopObject(l_oidArea) || (a_nArguments > 1 && !a_pCommands->GetVM()->PopInteger(l_nValue))) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = AreaOf(l_oidArea);
    CQDSAmbientSound* l_pSound = l_pArea != nullptr ? l_pArea->m_pAmbientSound : nullptr;
    // No area, or an area without an ambient sound object, turns the command into a quiet no-op.
    // The arguments are off the stack by now, so the script can simply go on.
    if (l_pSound == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 425: l_pSound->SetMusicOn(1); break;
    case 426: l_pSound->SetMusicOn(0); break;
    case 427: l_pSound->SetMusicDelay(l_nValue); break;
    case 428: l_pSound->SetDayMusic(l_nValue); break;
    case 429: l_pSound->SetNightMusic(l_nValue); break;
    case 430: l_pSound->SetBattleMusicOn(1); break;
    case 431: l_pSound->SetBattleMusicOn(0); break;
    case 432: l_pSound->SetBattleMusic(l_nValue); break;
    case 433: l_pSound->SetAmbientOn(1); break;
    case 434: l_pSound->SetAmbientOn(0); break;
    case 435: l_pSound->SetDayAmbient(l_nValue); break;
    case 436: l_pSound->SetNightAmbient(l_nValue); break;
    case 567:
        // A volume out of range is dropped, not clamped: 100 is set, while 101 or -1 leaves the
        // earlier volume in place.
        if (l_nValue >= 0 && l_nValue <= kMaxAmbientVolume) {
            l_pSound->SetDayAmbientVolume(l_nValue);
        }
        break;
    // Of the commands registered for this handler, 568 is the one without a case of its own. A
    // further command registered here without a case would end up setting the night volume too.
    default:
        if (l_nValue >= 0 && l_nValue <= kMaxAmbientVolume) {
            l_pSound->SetNightAmbientVolume(l_nValue);
        }
        break;
    }
    return Commands::kOk;
}

// 558 day, 559 night, 569 battle music.
int32_t GetMusic(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = AreaOf(l_oidArea);
    const CQDSAmbientSound* l_pSound = l_pArea != nullptr ? l_pArea->m_pAmbientSound : nullptr;
    // Track 0 is also the answer when there is no area or no ambient sound, so a script cannot
    // tell that apart from a stored 0.
    int32_t l_nTrack = 0;
    if (l_pSound != nullptr) {
        l_nTrack = a_nCommand == 558 ? l_pSound->m_nMusicDay : a_nCommand == 559 ? l_pSound->m_nMusicNight : l_pSound->m_nMusicBattle;
    }
    return PushInt(a_pCommands, l_nTrack);
}

// Interiors keep their own weather. The area's own (rolled) weather stays untouched, so that
// asking for the own weather again brings back what the roll had.
void SetAreaWeather(CQDSArea* a_pArea, int32_t a_nWeather)
{
    // The null test lets SetWeather hand over the result of a lookup or cast without checking it
    // first.
    if (a_pArea == nullptr || (a_pArea->m_nFlags & CQDSArea::kFlagInterior) != 0) {
        return;
    }
    // Keeps the low eight bits of the script's number: 1 stays 1, 256 becomes 0 and -1 becomes
    // 255. The stored forced weather and the SetWeather call get the same narrowed value.
    const auto l_nWeather = static_cast<uint8_t>(a_nWeather);
    a_pArea->m_nForcedWeather = l_nWeather;
    a_pArea->SetWeather(l_nWeather, 1);
}

// 507
int32_t SetWeather(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_nWeather = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget) || !a_pCommands->GetVM()->PopInteger(l_nWeather)) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pObject = Commands::GetObject(l_oidTarget);
    if (l_pObject == nullptr) {
        return Commands::kOk;
    }
    // A module stands for its whole list of areas, and an id in that list that yields no area is
    // skipped by SetAreaWeather. Another object is tried as an area itself, and a null from that
    // cast changes nothing.
    if (CQDSModule* l_pModule = l_pObject->AsServerModule()) {
        for (int32_t i = 0; i < l_pModule->m_aAreaIds.num; ++i) {
            SetAreaWeather(AreaOf(l_pModule->m_aAreaIds[i]), l_nWeather);
        }
    } else {
        SetAreaWeather(l_pObject->AsServerArea(), l_nWeather);
    }
    return Commands::kOk;
}

// 724 weather, 725 natural, 726 above ground; -1 without an area.
int32_t GetAreaState(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDSArea* l_pArea = AreaOf(l_oidArea);
    if (l_pArea == nullptr) {
        // A script has to compare the result with 1 and not just test it for non-zero, because -1
        // would count as true.
        return PushInt(a_pCommands, -1);
    }
    switch (a_nCommand) {
    case 724: return PushInt(a_pCommands, l_pArea->m_nCurrentWeather);
    case 725: return PushInt(a_pCommands, (l_pArea->m_nFlags & kFlagNatural) != 0 ? 1 : 0);
    // Above ground means that the underground bit is missing, so this test is the reverse of the
    // one for natural.
    default: return PushInt(a_pCommands, (l_pArea->m_nFlags & kFlagUnderground) == 0 ? 1 : 0);
    }
}

// The tile a location names by its whole x and y as column and row; null for none.
CQDSTile* TileAt(const CQDSLocation* a_pLocation)
{
    CQDSArea* l_pArea = a_pLocation != nullptr ? AreaOf(a_pLocation->m_oidArea) : nullptr;
    if (l_pArea == nullptr) {
        return nullptr;
    }
    // The casts cut towards zero, so 3.9 gives column 3 and -0.4 gives column 0; that is why the
    // lower bound is -1 and not 0. With a width of 8, 7.9 is column 7 and 8.0 is refused. A NaN
    // fails the comparisons, and their negated form sends it to null; written as "x <= -1 or x >=
    // width" the test would let it through to the cast.
    const float l_fX = a_pLocation->m_vPosition[0];
    const float l_fY = a_pLocation->m_vPosition[1];
    // Only values the grid could hold are turned into whole numbers.
    if (!(l_fX > -1.0f && l_fX < static_cast<float>(l_pArea->m_nWidth)) ||
        !(l_fY > -1.0f && l_fY < static_cast<float>(l_pArea->m_nHeight))) {
        return nullptr;
    }
    return l_pArea->GetTileAt(static_cast<int32_t>(l_fX), static_cast<int32_t>(l_fY));
}

// 514 main, 515 source lights of the tile; 517-520 read one of them (0 without a tile).
int32_t TileLights(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    void* l_pStructure = nullptr;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    // The popped location is owned from here on, so it is freed on the later early returns too,
    // for instance when one of the two light values cannot be popped.
    std::unique_ptr<CQDSLocation> l_pLocation(static_cast<CQDSLocation*>(l_pStructure));
    CQDSTile* l_pTile = TileAt(l_pLocation.get());
    if (a_nCommand == 514 || a_nCommand == 515) {
        // The two light values lie below the location and are popped before the tile is tested, so
        // the stack ends up the same whether or not there is a tile.
        int32_t l_nFirst = 0;
        int32_t l_nSecond = 0;
        if (!l_pVM->PopInteger(l_nFirst) || !l_pVM->PopInteger(l_nSecond)) {
            return Commands::kPopFailed;
        }
        if (l_pTile != nullptr && a_nCommand == 514) {
            l_pTile->SetMainLights(static_cast<uint8_t>(l_nFirst), static_cast<uint8_t>(l_nSecond));
        } else if (l_pTile != nullptr) {
            l_pTile->SetSourceLights(static_cast<uint8_t>(l_nFirst), static_cast<uint8_t>(l_nSecond));
        }
        return Commands::kOk;
    }
    // Both stay 0 without a tile, and so does the result.
    uint8_t l_aLights[2] = {0, 0};
    if (l_pTile != nullptr && a_nCommand <= 518) {
        l_pTile->GetMainLights(&l_aLights[0], &l_aLights[1]);
    } else if (l_pTile != nullptr) {
        l_pTile->GetSourceLights(&l_aLights[0], &l_aLights[1]);
    }
    // 517 and 518 read the main pair, 519 and 520 the source pair, and the remainder picks the
    // half: 519 gives 2 % 2 = 0, the first light, and 520 gives 3 % 2 = 1, the second.
    return PushInt(a_pCommands, l_aLights[(a_nCommand - 517) % 2]);
}

// 403
int32_t ExploreArea(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    // Left out, the third argument means explored; a script passes 0 to take the mark away.
    int32_t l_bExplored = 1;
    if (!a_pCommands->GetVM()->PopObject(l_oidArea) || !a_pCommands->GetVM()->PopObject(l_oidPlayer) ||
        (a_nArguments > 2 && !a_pCommands->GetVM()->PopInteger(l_bExplored))) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidPlayer);
    // The order of the tests matters: l_pApp is used without a null test of its own, and that
    // holds because AreaOf has already found an area through the same application. The creature
    // must also belong to a player, or nothing is marked.
    if (AreaOf(l_oidArea) != nullptr && l_pCreature != nullptr && l_pApp->GetPlayerByObjectId(l_oidPlayer) != nullptr) {
        l_pCreature->SetAreaExplored(l_oidArea, l_bExplored != 0 ? 1 : 0);
    }
    return Commands::kOk;
}

// 445
int32_t GetIsInArea(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    int32_t l_bIn = 0;
    // An area counts as being in an area. For a world object its area id has to lead to an
    // existing area, so an id that no longer does gives 0.
    if (l_pObject != nullptr && l_pObject->AsServerArea() != nullptr) {
        l_bIn = 1;
    } else if (CQDSObject* l_pServer = Commands::GetWorldObject(l_oidObject)) {
        l_bIn = AreaOf(l_pServer->m_oidArea) != nullptr ? 1 : 0;
    }
    return PushInt(a_pCommands, l_bIn);
}

// 405 day, 406 night, 407 dawn, 408 dusk.
int32_t IsDayPhase(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    // The phases run from 1 to 4 in the order of the commands: 405 - 404 = 1 is day and 408 - 404
    // = 4 is dusk. Without a module the four commands answer 0.
    return PushInt(a_pCommands, l_pModule != nullptr && l_pModule->m_nDayPhase == a_nCommand - 404 ? 1 : 0);
}

// 413 play, 414 stop, 415 volume, 416 position of a sound object.
int32_t SoundObject(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidSound = Commands::kInvalidObject;
    int32_t l_nVolume = 0;
    CScriptVector l_vPosition{};
    // What lies below the sound's id depends on the command: an integer for 415, a vector for 416
    // and nothing for 413 and 414. The argument strings at registration have to agree with this.
    if (!l_pVM->PopObject(l_oidSound) || (a_nCommand == 415 && !l_pVM->PopInteger(l_nVolume)) ||
        (a_nCommand == 416 && !l_pVM->PopVector(l_vPosition))) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSSound* l_pSound = l_pApp != nullptr ? l_pApp->GetSoundObjectById(l_oidSound) : nullptr;
    if (l_pSound == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 413: l_pSound->Play(); break;
    case 414: l_pSound->Stop(); break;
    case 415: l_pSound->SetVolume(l_nVolume); break;
    default: {
        const float l_aPoint[3] = {l_vPosition.x, l_vPosition.y, l_vPosition.z};
        l_pSound->SetPosition(l_aPoint);
        break;
    }
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_areas

void CQDSScriptCommands::InitializeAreaCommands()
{
    using namespace qdsscriptcommands_areas;
    // In the argument strings o is an object, i an integer, v a vector and 2 a location, in the
    // order in which the handlers pop them. What follows the bar may be left out, which is why
    // SetAmbient and ExploreArea look at the argument count.
    for (int32_t l_nCommand : {425, 426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 567, 568}) {
        SetCommand(l_nCommand, SetAmbient, "o|i");
    }
    SetCommand(558, GetMusic, "o");
    SetCommand(559, GetMusic, "o");
    SetCommand(569, GetMusic, "o");
    SetCommand(507, SetWeather, "oi");
    SetCommand(724, GetAreaState, "o");
    SetCommand(725, GetAreaState, "o");
    SetCommand(726, GetAreaState, "o");
    SetCommand(514, TileLights, "2ii");
    SetCommand(515, TileLights, "2ii");
    for (int32_t l_nCommand = 517; l_nCommand <= 520; ++l_nCommand) {
        SetCommand(l_nCommand, TileLights, "2");
    }
    SetCommand(403, ExploreArea, "oo|i");
    SetCommand(445, GetIsInArea, "o");
    for (int32_t l_nCommand = 405; l_nCommand <= 408; ++l_nCommand) {
        SetCommand(l_nCommand, IsDayPhase, "");
    }
    SetCommand(413, SoundObject, "o");
    SetCommand(414, SoundObject, "o");
    SetCommand(415, SoundObject, "oi");
    SetCommand(416, SoundObject, "ov");
}

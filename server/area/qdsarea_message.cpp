// The body of the area-load message: what a client needs to build the area a player's creature has
// just been put into. The client reads the fields in exactly this order, so every list writes its
// count first and then as many records as it counted.
#include <algorithm>
#include <vector>

#include "gamegeometry/qdareatile.h"
#include "gamegeometry/qdstile.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdswaypoint.h"

namespace qdsarea_message {

// The client reads the sound and placeable counts in 16 bits.
constexpr size_t kMaxWordCount = 0xffff;

// One pin that passed the filter in CollectMapPins, held by value until its count has been
// written. The area id is not kept, because pins of other areas never get this far.
struct MapPin {
    int32_t m_nNumber = 0;
    CTavString m_sText;
    float m_vPosition[3] = {0.0f, 0.0f, 0.0f};
};

// Builds the name of one numbered script variable: pattern "QD_MAP_PIN_XPOS_%i" with pin 2 gives
// "QD_MAP_PIN_XPOS_2". The pattern must hold exactly one integer conversion, since one int32_t is
// all that is passed to Format.
CTavString PinVariable(const char* a_pPattern, int32_t a_nPin)
{
    CTavString l_sName;
    l_sName.Format(a_pPattern, a_nPin);
    return l_sName;
}

// The creature whose map pins the player sees: the controlled creature, or its master when it has
// one (a possessed familiar shows its master's pins). Null when there is none.
CQDSCreature* PinOwner(CServerTavApp* a_pApp, CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    // Only one step is taken up the chain: a master's own master is not looked at. If the lookup
    // yields null, that null is returned, with no fallback to the controlled creature, and the
    // player gets no pins.
    if (l_pCreature != nullptr && l_pCreature->m_oidMaster != QD_OBJECT_INVALID) {
        l_pCreature = a_pApp->GetCreatureById(l_pCreature->m_oidMaster);
    }
    return l_pCreature;
}

// Reads the pins from numbered local variables on the creature PinOwner picks and keeps those that
// lie in a_oidArea. Without such a creature the list is empty, and the caller then writes a count
// of zero.
std::vector<MapPin> CollectMapPins(CServerTavApp* a_pApp, CQDSPlayer* a_pPlayer, uint32_t a_oidArea)
{
    std::vector<MapPin> l_pins;
    CQDSCreature* l_pCreature = PinOwner(a_pApp, a_pPlayer);
    if (l_pCreature == nullptr) {
        return l_pins;
    }
    const CQDSVarTable& l_vars = l_pCreature->m_cLocalVariables;
    // The total is a script's number: clamped, so the inclusive loop below stays bounded.
    const int32_t l_nTotal = std::clamp(l_vars.GetInt(CTavString("QD_TOTAL_MAP_PINS")), 0, CQDSArea::kMaxMapPins);
    // The clamp has turned a negative total into 0, so this exit covers it too. Without it the
    // inclusive loop would still look at number 0.
    if (l_nTotal == 0) {
        return l_pins;
    }
    // Both ends are included, so numbering from 0 and numbering from 1 are both covered: a total
    // of 3 looks at 0, 1, 2 and 3.
    for (int32_t i = 0; i <= l_nTotal; ++i) {
        MapPin l_pin;
        l_pin.m_sText = l_vars.GetString(PinVariable("QD_MAP_PIN_NTRY_%i", i));
        // A number with no text counts as unused. Gaps in the numbering are therefore harmless:
        // the loop moves on to the next number instead of stopping.
        if (l_pin.m_sText.IsEmpty() || l_vars.GetObject(PinVariable("QD_MAP_PIN_AREA_%i", i)) != a_oidArea) {
            continue;
        }
        // The number from the variable name is kept, not the place in the list. If only pins 1 and
        // 3 match, the message holds a count of 2 and the numbers 1 and 3.
        l_pin.m_nNumber = i;
        l_pin.m_vPosition[0] = l_vars.GetFloat(PinVariable("QD_MAP_PIN_XPOS_%i", i));
        l_pin.m_vPosition[1] = l_vars.GetFloat(PinVariable("QD_MAP_PIN_YPOS_%i", i));
        l_pin.m_vPosition[2] = l_vars.GetFloat(PinVariable("QD_MAP_PIN_ZPOS_%i", i));
        l_pins.push_back(l_pin);
    }
    return l_pins;
}

// Writes one variable-length tile record. The mask goes ahead of the optional bytes because it
// tells the reader which of them follow, so a new optional field needs a bit in
// GetTileSettingsMask and a write here, in the matching place.
void WriteTile(CQDSMessage* a_pMessage, const CQDAreaTile& a_tile)
{
    a_pMessage->WriteInt(a_tile.m_nTileId);
    a_pMessage->WriteInt(a_tile.m_nOrientation);
    a_pMessage->WriteInt(a_tile.m_nHeight);
    const uint16_t l_nMask = CQDSArea::GetTileSettingsMask(a_tile);
    a_pMessage->WriteWord(l_nMask);
    if (l_nMask & CQDSArea::kTileMainLight1) {
        a_pMessage->WriteByte(a_tile.m_nMainLight1);
    }
    if (l_nMask & CQDSArea::kTileMainLight2) {
        a_pMessage->WriteByte(a_tile.m_nMainLight2);
    }
    // Both source lights are written without a test, which agrees with the mask:
    // GetTileSettingsMask sets their two bits for every tile, even when the values are 0.
    a_pMessage->WriteByte(a_tile.m_nSourceLight1);
    a_pMessage->WriteByte(a_tile.m_nSourceLight2);
    if (l_nMask & CQDSArea::kTileReplaceTexture) {
        a_pMessage->WriteByte(a_tile.m_nReplaceTexture);
    }
    if (l_nMask & CQDSArea::kTileAnimLoop1) {
        a_pMessage->WriteByte(a_tile.m_nAnimLoop1);
    }
    if (l_nMask & CQDSArea::kTileAnimLoop2) {
        a_pMessage->WriteByte(a_tile.m_nAnimLoop2);
    }
    if (l_nMask & CQDSArea::kTileAnimLoop3) {
        a_pMessage->WriteByte(a_tile.m_nAnimLoop3);
    }
}

// Writes three floats with no count in front. a_vPoint must point to at least three values; the
// static placeables use it for their orientation as well.
void WritePosition(CQDSMessage* a_pMessage, const float* a_vPoint)
{
    for (int i = 0; i < 3; ++i) {
        a_pMessage->WriteFloat(a_vPoint[i]);
    }
}

}  // namespace qdsarea_message

// Sets a bit for each optional field that is not 0. A tile with main light 1 at 5, animation loop
// 2 at 1 and the other optional fields at 0 gets those two bits plus the two source light bits,
// and WriteTile then sends main light 1, both source lights and animation loop 2.
uint16_t CQDSArea::GetTileSettingsMask(const CQDAreaTile& a_tile)
{
    uint16_t l_nMask = kTileSourceLight1 | kTileSourceLight2;
    if (a_tile.m_nMainLight1 != 0) {
        l_nMask |= kTileMainLight1;
    }
    if (a_tile.m_nMainLight2 != 0) {
        l_nMask |= kTileMainLight2;
    }
    if (a_tile.m_nReplaceTexture != 0) {
        l_nMask |= kTileReplaceTexture;
    }
    if (a_tile.m_nAnimLoop1 != 0) {
        l_nMask |= kTileAnimLoop1;
    }
    if (a_tile.m_nAnimLoop2 != 0) {
        l_nMask |= kTileAnimLoop2;
    }
    if (a_tile.m_nAnimLoop3 != 0) {
        l_nMask |= kTileAnimLoop3;
    }
    return l_nMask;
}

// Appends the body to the message object owned by the application and leaves sending to the
// caller. Returns 0 with nothing written when there is no application or message, otherwise 1.
// a_pPlayer matters only for the map pins and may be null, which gives none.
int CQDSArea::PackAreaIntoMessage(int32_t a_nEntryX, int32_t a_nEntryY, int32_t a_nEntryZ, CQDSPlayer* a_pPlayer)
{
    using namespace qdsarea_message;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return 0;
    }

    l_pMessage->WriteObjectId(m_idSelf);
    l_pMessage->WriteResRef(m_cResRef);
    l_pMessage->WriteLocString(m_lsName, 0);
    l_pMessage->WriteInt(a_nEntryX);
    l_pMessage->WriteInt(a_nEntryY);
    l_pMessage->WriteInt(a_nEntryZ);
    l_pMessage->WriteDword(m_nFlags);
    l_pMessage->WriteDword(m_nMoonAmbientColor);
    l_pMessage->WriteDword(m_nMoonDiffuseColor);
    l_pMessage->WriteDword(m_nMoonFogColor);
    l_pMessage->WriteByte(m_nMoonFogAmount);
    l_pMessage->WriteBool(m_bMoonShadows);
    l_pMessage->WriteDword(m_nSunAmbientColor);
    l_pMessage->WriteDword(m_nSunDiffuseColor);
    l_pMessage->WriteDword(m_nSunFogColor);
    l_pMessage->WriteByte(m_nSunFogAmount);
    l_pMessage->WriteBool(m_bSunShadows);
    l_pMessage->WriteBool(m_bDayNightCycle);
    l_pMessage->WriteBool(m_bIsNight);
    l_pMessage->WriteByte(GetPVPSetting());
    l_pMessage->WriteBool(m_bNoRest);
    l_pMessage->WriteByte(m_nShadowOpacity);
    l_pMessage->WriteFloat(m_fFogClipDist);
    l_pMessage->WriteInt(m_nEnvAudio);
    if (m_pAmbientSound != nullptr) {
        m_pAmbientSound->PackIntoMessage(l_pMessage);
    } else {
        // The client reads the block whatever happens: the settings of a new area stand in.
        CQDSAmbientSound(m_idSelf).PackIntoMessage(l_pMessage);
    }

    // These zeros are what the client gets when no module is loaded. The fields are written either
    // way, since leaving them out would shift everything after them.
    uint32_t l_nYear = 0;
    uint32_t l_nMonth = 0;
    uint32_t l_nDay = 0;
    uint32_t l_nHour = 0;
    uint8_t l_nDayPhase = 0;
    int32_t l_nTransitionTime = 0;
    CQDSModule* l_pModule = l_pApp->GetModule();
    if (l_pModule != nullptr) {
        l_pModule->GetCalendar(l_nYear, l_nMonth, l_nDay, l_nHour, l_nDayPhase, l_nTransitionTime);
    }
    l_pMessage->WriteByte(l_nDayPhase);
    l_pMessage->WriteDword(static_cast<uint32_t>(l_nTransitionTime));
    // Hour, day and month are cut to one byte each, while the year keeps its full 32 bits.
    l_pMessage->WriteByte(static_cast<uint8_t>(l_nHour));
    l_pMessage->WriteByte(static_cast<uint8_t>(l_nDay));
    l_pMessage->WriteByte(static_cast<uint8_t>(l_nMonth));
    l_pMessage->WriteDword(l_nYear);
    l_pMessage->WriteByte(l_pModule != nullptr ? l_pModule->m_nDawnHour : 0);
    l_pMessage->WriteByte(l_pModule != nullptr ? l_pModule->m_nDuskHour : 0);
    l_pMessage->WriteByte(m_nSkyBox);
    l_pMessage->WriteByte(m_nChanceLightning);
    l_pMessage->WriteByte(m_nWindPower);
    // A script's forced weather shows whatever the area's own roll says.
    const bool l_bForced = m_nForcedWeather != kWeatherOwn;
    // Type and started flag are chosen by the same test, so forced weather is always sent as
    // started, even when m_bWeatherStarted is 0.
    l_pMessage->WriteByte(l_bForced ? m_nForcedWeather : m_nCurrentWeather);
    l_pMessage->WriteBool(l_bForced ? 1 : m_bWeatherStarted);

    // The grid is at most 32 x 32; the client reads exactly width x height records.
    const int32_t l_nWidth = std::clamp(m_nWidth, 0, kMaxTiles);
    // The clamped sizes serve both as the header and as the loop limits below, which keeps the two
    // in step. A negative size becomes 0 and sends no tiles.
    const int32_t l_nHeight = std::clamp(m_nHeight, 0, kMaxTiles);
    l_pMessage->WriteInt(l_nWidth);
    l_pMessage->WriteInt(l_nHeight);
    l_pMessage->WriteResRef(m_cTileset);
    const CQDAreaTile l_blankTile;
    // Tiles go out row by row: a grid 3 wide and 2 high gives six records, (0,0), (1,0), (2,0),
    // then (0,1), (1,1), (2,1).
    for (int32_t l_nRow = 0; l_nRow < l_nHeight; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < l_nWidth; ++l_nColumn) {
            const CQDSTile* l_pTile = GetTileAt(l_nColumn, l_nRow);
            // A missing tile still takes up a record, filled from a default CQDAreaTile, because
            // the tiles carry no coordinates and a skipped one would move all later tiles.
            WriteTile(l_pMessage, l_pTile != nullptr ? *l_pTile : l_blankTile);
        }
    }

    // One pass collects the map notes and sounds, one the placeables; ids that no longer name an
    // object are skipped.
    std::vector<CQDSWaypoint*> l_notes;
    // The lists borrow their pointers from the application and are used only within this call.
    // They are filled before anything is written because each count must precede its records.
    std::vector<CQDSSound*> l_sounds;
    std::vector<CQDSPlaceable*> l_lights;
    std::vector<CQDSPlaceable*> l_statics;
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(m_aGameObjects[i]);
        if (l_pObject == nullptr) {
            continue;
        }
        if (CQDSWaypoint* l_pWaypoint = l_pObject->AsServerWaypoint(); l_pWaypoint != nullptr) {
            if (l_pWaypoint->m_bHasMapNote) {
                l_notes.push_back(l_pWaypoint);
            }
        } else if (CQDSSound* l_pSound = l_pObject->AsServerSound(); l_pSound != nullptr) {
            // The cap protects the 16-bit count: 65536 entries would be cast to 0 while all their
            // records still followed. Sounds past 65535 are left out.
            if (l_sounds.size() < kMaxWordCount) {
                l_sounds.push_back(l_pSound);
            }
        } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable(); l_pPlaceable != nullptr) {
            // The two placeable tests are independent, so a static placeable with a light goes
            // into both lists and is sent twice, once in each block.
            if (l_pPlaceable->GetLightState() != 0 && l_lights.size() < kMaxWordCount) {
                l_lights.push_back(l_pPlaceable);
            }
            if (l_pPlaceable->m_bStatic == 1 && l_statics.size() < kMaxWordCount) {
                l_statics.push_back(l_pPlaceable);
            }
        }
    }

    // This count is written as a 32-bit integer, so the notes need no cap like the one on sounds
    // and placeables.
    l_pMessage->WriteInt(static_cast<int32_t>(l_notes.size()));
    for (CQDSWaypoint* l_pWaypoint : l_notes) {
        l_pMessage->WriteObjectId(l_pWaypoint->m_idSelf);
        WritePosition(l_pMessage, l_pWaypoint->m_vPosition);
        // A disabled note is still sent, with its flag: the list was filtered on m_bHasMapNote
        // alone.
        l_pMessage->WriteBool(l_pWaypoint->m_bMapNoteEnabled);
        l_pMessage->WriteLocString(l_pWaypoint->m_sMapNote, 0);
    }

    const std::vector<MapPin> l_pins = CollectMapPins(l_pApp, a_pPlayer, m_idSelf);
    l_pMessage->WriteInt(static_cast<int32_t>(l_pins.size()));
    for (const MapPin& l_pin : l_pins) {
        l_pMessage->WriteInt(l_pin.m_nNumber);
        l_pMessage->WriteString(l_pin.m_sText);
        WritePosition(l_pMessage, l_pin.m_vPosition);
    }

    l_pMessage->WriteWord(static_cast<uint16_t>(l_sounds.size()));
    for (CQDSSound* l_pSound : l_sounds) {
        l_pSound->PackIntoMessage(l_pMessage);
    }

    l_pMessage->WriteWord(static_cast<uint16_t>(l_lights.size()));
    for (CQDSPlaceable* l_pPlaceable : l_lights) {
        l_pMessage->WriteObjectId(l_pPlaceable->m_idSelf);
        l_pMessage->WriteWord(l_pPlaceable->m_nAppearance);
        WritePosition(l_pMessage, l_pPlaceable->m_vPosition);
    }

    l_pMessage->WriteWord(static_cast<uint16_t>(l_statics.size()));
    for (CQDSPlaceable* l_pPlaceable : l_statics) {
        l_pMessage->WriteObjectId(l_pPlaceable->m_idSelf);
        l_pMessage->WriteWord(l_pPlaceable->m_nAppearance);
        WritePosition(l_pMessage, l_pPlaceable->m_vPosition);
        // Only the static records carry an orientation after the position; the light records above
        // end with the position.
        WritePosition(l_pMessage, l_pPlaceable->m_vOrientation);
    }
    return 1;
}

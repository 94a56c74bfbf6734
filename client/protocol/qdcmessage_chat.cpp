// Chat (major 9) and quick chat (major 22): the coloured chat-window line, the chat log, the text
// floating over the speaker and the speaker's voice.
#include <cstring>

#include "clientworld/qdccreature.h"
#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientlog.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdctlktable.h"
#include "clientprotocol/qdcmessage.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_chat {

// The colour the speaker's name is shown in.
constexpr char kSpeakerNameColor[] = "<c\x8F\x7F\xFF>";
// Stays in the chat line when the speaker is neither a creature nor another client object that
// could supply its own portrait.
constexpr char kDefaultPortrait[] = "po_hu_m_99_t";
// FetchTalkText answers this reference with an empty text and does not ask the table.
constexpr uint32_t kNoStrRef = 0xFFFFFFFF;
constexpr uint32_t kUnknownSpeakerStrRef = 5189;
constexpr uint32_t kGameMasterStrRef = 66756;
constexpr uint16_t kWaveResourceType = 4;
constexpr uint8_t kPlayerSpeechGroup = 6;
constexpr uint8_t kOtherSpeechGroup = 7;
constexpr uint8_t kChatSoundGroup = 8;
// The voice a spoken line asks the speaking creature for.
constexpr uint16_t kTalkSoundSetEntry = 34;

// Chooses how HandleChatMessage builds the line. kTalk, kLabelled and kGameMaster differ in the
// text between name and words, kServer leaves early with a line of its own, and kSoundOnly plays
// the text as a sound name and shows nothing.
enum ChatKind { kTalk, kLabelled, kGameMaster, kServer, kSoundOnly };

// One row describes one chat mode, both how its message is read and how it is shown. The reading
// fields must match what the sender writes, since a wrong text kind or name block shifts all later
// reads.
struct ChatMode {
    uint8_t m_nMode;
    ChatKind m_eKind;
    // The text: 0 a String, 1 a talk-table reference, 2 a spoken line block.
    int m_nText;
    // Set when the message carries the speaker's name after the text. Such a line can be shown
    // even if the client has no object for the speaker.
    bool m_bNameBlock;
    // The chat colour option and the label's talk-table reference (0: none).
    CTavString CQDClientOptions::*m_pColor;
    uint32_t m_nLabelStrRef;
    // The chat window's line type, passed on to AddChatMessage. Modes 2 and 18 differ in nothing
    // else: 4 against 1024.
    uint32_t m_nType;
};

constexpr uint32_t kShoutStrRef = 10300;
constexpr uint32_t kWhisperStrRef = 10301;
constexpr uint32_t kTellStrRef = 10302;
constexpr uint32_t kServerStrRef = 10299;
constexpr uint32_t kPartyStrRef = 10303;

// Example: mode 10 reads a speaker id and a talk-table reference, has no name block, and so needs
// a speaker the client knows. It then shows the name, the whisper colour, the whisper label and
// the fetched text with type 8.
const ChatMode kChatModes[] = {
    {1, kTalk, 0, false, &CQDClientOptions::m_sTalkColor, 0, 1},
    {2, kLabelled, 0, true, &CQDClientOptions::m_sShoutColor, kShoutStrRef, 4},
    {3, kLabelled, 0, false, &CQDClientOptions::m_sWhisperColor, kWhisperStrRef, 8},
    {4, kLabelled, 0, true, &CQDClientOptions::m_sTellColor, kTellStrRef, 2},
    {5, kServer, 0, false, &CQDClientOptions::m_sServerColor, kServerStrRef, 32},
    {6, kLabelled, 0, true, &CQDClientOptions::m_sPartyColor, kPartyStrRef, 64},
    {7, kSoundOnly, 0, false, nullptr, 0, 0},
    {8, kTalk, 1, false, &CQDClientOptions::m_sTalkColor, 0, 1},
    {9, kLabelled, 1, false, &CQDClientOptions::m_sShoutColor, kShoutStrRef, 4},
    {10, kLabelled, 1, false, &CQDClientOptions::m_sWhisperColor, kWhisperStrRef, 8},
    {11, kTalk, 2, false, &CQDClientOptions::m_sTalkColor, 0, 1},
    {12, kTalk, 2, false, &CQDClientOptions::m_sTalkColor, 0, 1},
    {14, kGameMaster, 0, true, &CQDClientOptions::m_sDMColor, kGameMasterStrRef, 4},
    {15, kServer, 1, false, &CQDClientOptions::m_sServerColor, kServerStrRef, 32},
    {17, kTalk, 0, true, &CQDClientOptions::m_sTalkColor, 0, 1024},
    {18, kLabelled, 0, true, &CQDClientOptions::m_sShoutColor, kShoutStrRef, 1024},
    {19, kLabelled, 0, true, &CQDClientOptions::m_sWhisperColor, kWhisperStrRef, 1024},
    {20, kLabelled, 0, true, &CQDClientOptions::m_sTellColor, kTellStrRef, 1024},
    {22, kLabelled, 0, false, &CQDClientOptions::m_sPartyColor, kPartyStrRef, 1024},
    {30, kGameMaster, 0, true, &CQDClientOptions::m_sDMColor, kGameMasterStrRef, 4},
};

// Returns null for a mode without a row, such as 13 or 16. The caller must test for that before it
// uses the row.
const ChatMode* FindChatMode(uint8_t a_nMode)
{
    for (const ChatMode& r_mode : kChatModes) {
        if (r_mode.m_nMode == a_nMode) {
            return &r_mode;
        }
    }
    return nullptr;
}

// A text of the talk table in its masculine form; empty without a talk table or for an unknown
// reference.
CTavString FetchTalkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    // The gender is a field of the shared table, not an argument of Fetch, so it has to be set
    // before the call.
    g_pTlkTable->m_nGender = 0;
    CTlkFetchResult l_result;
    if (a_nStrRef == kNoStrRef || g_pTlkTable->Fetch(a_nStrRef, l_result) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

// The test for the invalid id comes first because both ids could be invalid at once, and equality
// alone would then call that the player's creature.
bool IsPlayerCreature(const CQDClientApp& a_app, uint32_t a_nId)
{
    return a_nId != QD_OBJECT_INVALID && a_nId == a_app.GetPlayerCreatureId();
}

// The speaker says a sound: its speech source is replaced, placed and started.
void SaySpeech(CQDClientApp& r_app, CQDCObject& r_speaker, const CResRef& a_cSound, int32_t a_bSpokenLine,
               const Vector& a_vPosition)
{
    // The sound has to be set before the source is asked for, as GetSpeechSound then hands out the
    // new one. It may still be null, and then nothing is played.
    r_speaker.SetSpeechSound(a_cSound, a_bSpokenLine);
    CTavSoundSource* l_pSource = r_speaker.GetSpeechSound();
    if (l_pSource == nullptr) {
        return;
    }
    // Position and priority group are set before Play, so the sound starts at the right place and
    // in the right group.
    l_pSource->Set3D(1);
    l_pSource->SetPosition(a_vPosition.x, a_vPosition.y, a_vPosition.z, 0.0f);
    l_pSource->SetPriorityGroup(IsPlayerCreature(r_app, r_speaker.m_idSelf) ? kPlayerSpeechGroup : kOtherSpeechGroup);
    l_pSource->Play();
}

}  // namespace qdcmessage_chat

// Expands the tokens in both copies of one spoken line, the floating text and the chat text.
// Without a talk table both keep their tokens unexpanded.
void CQDCMessage::ParseSpokenLineTokens(uint32_t a_oidSubject, CTavString& r_sFloating, CTavString& r_sText)
{
    if (g_pTlkTable == nullptr) {
        return;
    }
    // The line's tokens name its subject and take its grammatical gender; the floating copy is
    // parsed with the second token flag set.
    const CTokenSubjectScope l_subject(*this, a_oidSubject);
    m_abTokenFlags[1] = 1;
    g_pTlkTable->ParseStringTokens(r_sFloating);
    // The flag is cleared between the two calls, so the chat copy is parsed without it and it does
    // not leak into later parsing.
    m_abTokenFlags[1] = 0;
    g_pTlkTable->ParseStringTokens(r_sText);
}

int CQDCMessage::HandleChatMessage(uint8_t a_nMode)
{
    using namespace qdcmessage_chat;
    if (IsReadOverflow() || m_pApp == nullptr) {
        return 0;
    }
    // The mode may be unknown here. Reading then goes on as for a plain String, and the message is
    // turned down once the window has been checked.
    const ChatMode* l_pMode = FindChatMode(a_nMode);
    CQDClientOptions* l_pOptions = m_pApp->GetOptions();
    const bool l_bFilter = l_pOptions != nullptr && l_pOptions->m_bSwearFilter != 0;

    // ---- Reading ----
    const uint32_t l_oidSpeaker = a_nMode != 5 ? ReadObjectId() : QD_OBJECT_INVALID;
    CTavString l_sText;
    CTavString l_sFloating;
    CResRef l_cSpeech;
    float l_fSoundLength = 0.0f;
    int32_t l_bTalkSound = 0;
    const int l_nTextKind = l_pMode != nullptr ? l_pMode->m_nText : 0;
    if (l_nTextKind == 1) {
        l_sText = FetchTalkText(ReadDword(32));
        // An unknown reference gives no words to show; the message ends quietly as handled.
        if (l_sText.IsEmpty()) {
            return 1;
        }
        if (l_bFilter) {
            m_pApp->FilterWords(l_sText);
        }
        // The floating copy is taken after masking, so both places show the same masked words.
        l_sFloating = l_sText;
    } else if (l_nTextKind == 2) {
        const uint32_t l_oidSubject = ReadObjectId();
        CResRef l_cLineSound;
        ReadStrRefOrString(l_sText, l_cLineSound, &l_fSoundLength);
        l_cSpeech = ReadResRef(16);
        // A sound named in the message itself wins; the sound belonging to the line's own text is
        // only the fallback.
        if (l_cSpeech.IsEmpty()) {
            l_cSpeech = l_cLineSound;
        }
        l_bTalkSound = ReadBool();
        // The talk voice accompanies a spoken sound, so without a sound the flag is dropped.
        if (l_cSpeech.IsEmpty()) {
            l_bTalkSound = 0;
        }
        const uint32_t l_oidInterrupted = ReadObjectId();
        // After an overflow the id is not a real one, so no object is looked up with it.
        CQDGameObject* l_pInterrupted = IsReadOverflow() ? nullptr : m_pApp->GetGameObject(l_oidInterrupted);
        CQDCObject* l_pInterruptedObject = l_pInterrupted != nullptr ? l_pInterrupted->AsClientObject() : nullptr;
        // The other object's sound is stopped only while it is marked as saying a spoken line;
        // other speech is left to finish.
        if (l_pInterruptedObject != nullptr && l_pInterruptedObject->GetSpeechSound() != nullptr &&
            l_pInterruptedObject->m_bSpokenLine != 0) {
            l_pInterruptedObject->GetSpeechSound()->Stop();
        }
        // This test stands after the stop, so a line without words can still silence the
        // interrupted speaker.
        if (l_sText.IsEmpty()) {
            return 1;
        }
        // The words are masked in the text as sent: tokens the talk table puts in are its own.
        if (l_bFilter) {
            m_pApp->FilterWords(l_sText);
        }
        l_sFloating = l_sText;
        // The two copies start out equal and part here, because each is expanded with a different
        // token flag.
        ParseSpokenLineTokens(l_oidSubject, l_sFloating, l_sText);
    } else {
        l_sText = ReadString(32);
        if (l_bFilter) {
            m_pApp->FilterWords(l_sText);
        }
        l_sFloating = l_sText;
    }
    CTavString l_sName;
    const bool l_bNameBlock = l_pMode != nullptr && l_pMode->m_bNameBlock;
    if (l_bNameBlock) {
        // Three floats precede the name and are not used; they are read to reach the flag behind
        // them.
        ReadFloat(1.0f, 32);
        ReadFloat(1.0f, 32);
        ReadFloat(1.0f, 32);
        // The flag selects the form of the name: two parts, each a reference or a string, joined
        // by a space, or one finished string.
        if (ReadBool() != 0) {
            CTavString l_sFirst;
            CTavString l_sLast;
            CResRef l_cUnused;
            ReadStrRefOrString(l_sFirst, l_cUnused);
            ReadStrRefOrString(l_sLast, l_cUnused);
            l_sName = l_sFirst + CTavString(" ") + l_sLast;
        } else {
            l_sName = ReadString(32);
        }
        // A name a player chose reaches the other players' screens: it is masked like their chat.
        if (l_bFilter) {
            m_pApp->FilterWords(l_sName);
        }
    }
    // One test covers all the reads above. From here on the code shows, plays and logs, so a
    // damaged message must not get past this point.
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }

    // ---- Showing ----
    const bool l_bServerLine = a_nMode == 5 || a_nMode == 15;
    CQDGameObject* l_pSpeaker = l_bServerLine ? nullptr : m_pApp->GetGameObject(l_oidSpeaker);
    // A missing speaker is tolerated for server lines, for modes that bring the name along and for
    // spoken lines. Any other mode has nobody to attribute the text to.
    if (l_pSpeaker == nullptr && !l_bServerLine && !l_bNameBlock && l_nTextKind != 2) {
        return 0;
    }
    CQDCCreature* l_pCreature = l_pSpeaker != nullptr ? l_pSpeaker->AsClientCreature() : nullptr;
    CQDCObject* l_pObject = l_pSpeaker != nullptr ? l_pSpeaker->AsClientObject() : nullptr;
    CQDCPlayer* l_pPlayer = l_bServerLine ? nullptr : m_pApp->FindPlayerByServerId(l_oidSpeaker);
    // The name is looked for in steps: the name block, the creature's full name, the object's
    // name, and last a talk-table text for an unknown speaker.
    if (l_sName.IsEmpty() && !l_bServerLine) {
        if (l_pCreature != nullptr) {
            l_sName = l_pCreature->m_pStats->GetFullName();
        } else if (l_pSpeaker != nullptr) {
            l_sName = m_pApp->GetObjectName(l_oidSpeaker);
        }
        if (l_sName.IsEmpty()) {
            l_sName = FetchTalkText(kUnknownSpeakerStrRef);
        }
    }
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (l_pGui == nullptr || l_pGui->IsBuilt() == 0) {
        return 0;
    }
    if (l_pMode == nullptr) {
        return 0;
    }

    // Two forms are built side by side: the label for the log file has no colour tags, the display
    // text for the chat window has them.
    CTavString l_sLabel = l_sName;
    CTavString l_sDisplay = CTavString(kSpeakerNameColor) + l_sName;
    // The row holds a pointer to a member, so the colour is read from the current options each
    // time. Without options, or for mode 7, it is empty.
    const CTavString l_sColor = l_pMode->m_pColor != nullptr && l_pOptions != nullptr
                                    ? l_pOptions->*(l_pMode->m_pColor)
                                    : CTavString();
    const CTavString l_sChannel = l_pMode->m_nLabelStrRef != 0 ? FetchTalkText(l_pMode->m_nLabelStrRef) : CTavString();
    switch (l_pMode->m_eKind) {
    // For a talk line the window gets the coloured name, ": " and the talk colour, while the log
    // gets "Name: [Talk]" and then the words.
    case kTalk:
        l_sDisplay = l_sDisplay + CTavString(": ") + l_sColor;
        l_sLabel = l_sLabel + CTavString(": [Talk]");
        break;
    case kLabelled:
        l_sDisplay = l_sDisplay + CTavString(": ") + l_sColor + l_sChannel;
        l_sLabel = l_sLabel + CTavString(": ") + l_sChannel;
        break;
    case kGameMaster:
        l_sDisplay = l_sDisplay + CTavString(": ") + l_sColor + CTavString("[") + l_sChannel + CTavString("] ");
        l_sLabel = l_sLabel + CTavString("[") + l_sChannel + CTavString("] ");
        break;
    // Server lines end here. They need no camera, portrait or floating text, and are not written
    // to the chat log.
    case kServer:
        l_sDisplay = l_sDisplay + l_sColor + l_sChannel;
        l_pGui->AddChatMessage(l_sDisplay + l_sText + CTavString("</c>"), l_pMode->m_nType, 0, 0, CResRef());
        return 1;
    case kSoundOnly:
        break;
    }

    Vector l_vSound{0.0f, 0.0f, 0.0f};
    if (l_pObject != nullptr) {
        l_vSound = l_pObject->GetPosition();
        // The sound is placed 2 units above the object's position, so an object at height 1.0
        // speaks from 3.0.
        l_vSound.z += 2.0f;
    }
    // Every kind but kServer needs a module with a camera; without them nothing is played or
    // shown.
    if (m_pApp->GetModule() == nullptr || m_pApp->GetModule()->GetCamera() == nullptr) {
        return 0;
    }
    // Only the spoken line modes, 11 and 12, fill l_cSpeech, so other chat starts no speech here.
    if (l_cSpeech.IsValid() && l_pObject != nullptr) {
        SaySpeech(*m_pApp, *l_pObject, l_cSpeech, 1, l_vSound);
    }
    if (l_pMode->m_eKind == kSoundOnly) {
        if (g_pTavSound != nullptr) {
            // For mode 7 the text is the name of a sound resource. It is played at the speaker's
            // place, or without a position if the speaker is no client object.
            const CResRef l_cSound(l_sText);
            if (l_pObject != nullptr) {
                g_pTavSound->PlaySoundResourceAt(l_cSound, l_vSound.x, l_vSound.y, l_vSound.z, 0.0f, kChatSoundGroup,
                                                 0, 0);
            } else {
                g_pTavSound->PlaySoundResource(l_cSound, kChatSoundGroup, 0, 0);
            }
        }
        return 1;
    }

    int32_t l_bPortrait = 1;
    CResRef l_cPortrait(kDefaultPortrait);
    if (l_pCreature != nullptr) {
        // A creature's portrait is always shown, since the call's result is not looked at; for
        // other objects the result decides.
        l_pCreature->GetPortrait(l_cPortrait);
    } else if (l_pObject != nullptr) {
        l_bPortrait = l_pObject->GetPortrait(l_cPortrait);
    }
    // -2 is passed when no player belongs to the speaker, as for a creature run by the server.
    const int32_t l_nPlayerId = l_pPlayer != nullptr ? static_cast<int32_t>(l_pPlayer->m_nPlayerId) : -2;
    l_pGui->AddChatMessage(l_sDisplay + l_sText, l_pMode->m_nType, l_nPlayerId, l_bPortrait, l_cPortrait);

    if (l_pOptions != nullptr && l_pOptions->m_bChatLogging != 0) {
        CTavString l_sLine;
        // The player's name is put in front only when the speaker is both a creature and a
        // player's; otherwise the log line starts with the label.
        if (l_pCreature != nullptr && l_pPlayer != nullptr) {
            l_sLine.Format("[%s] %s %s \n", l_pPlayer->m_sPlayerName.CStr(), l_sLabel.CStr(), l_sText.CStr());
        } else {
            l_sLine.Format("%s %s \n", l_sLabel.CStr(), l_sText.CStr());
        }
        m_pApp->GetClientLog().WriteLine(l_sLine);
    }

    // Spoken lines: 11 floats smaller, 12 does not float at all.
    const bool l_bFloat = a_nMode != 12;
    const float l_fFactor = a_nMode == 11 || a_nMode == 12 ? 0.75f : 1.0f;
    if (l_bFloat && l_pObject != nullptr) {
        const uint8_t l_nType = l_pObject->m_nObjectType;
        CTavString l_sPrefix;
        // Triggers, placeables and doors get their name in front of the floating text, as "[Name]:
        // "; creatures show the words alone.
        if (l_nType == QD_OBJECT_TYPE_TRIGGER || l_nType == QD_OBJECT_TYPE_PLACEABLE || l_nType == QD_OBJECT_TYPE_DOOR) {
            l_sPrefix = CTavString("[") + l_sName + CTavString("]: ");
        }
        l_pObject->ShowFloatingText(l_sPrefix + l_sFloating, 1, l_fFactor, l_fSoundLength);
        l_pObject->m_bFloatingTextMark = 1;
    }
    // Reached only with a sound on the line, as the flag was cleared otherwise.
    if (l_pCreature != nullptr && l_bTalkSound != 0) {
        l_pCreature->PlaySoundSetEntry(kTalkSoundSetEntry, 1);
        l_pCreature->m_bSpokenLine = 1;
    }
    return 1;
}

// Quick chat sends only a speaker and an entry number. The words and the sound both come from the
// creature's sound set on this client, so each client finds them for itself.
int CQDCMessage::HandleQuickChatMessage(uint8_t /*a_nMinor*/)
{
    using namespace qdcmessage_chat;
    if (IsReadOverflow() || m_pApp == nullptr) {
        return 0;
    }
    const uint32_t l_oidSpeaker = ReadObjectId();
    const uint16_t l_nEntry = ReadWord(16);
    // A message cut short names no entry: the missing bytes would read as entry 0.
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidSpeaker);
    if (l_pCreature == nullptr) {
        return 0;
    }
    CTavString l_sText;
    CResRef l_cSound;
    // A sound set without this entry is no fault of the message, so it counts as handled and
    // nothing is shown or played.
    if (l_pCreature->GetSoundSetEntry(l_nEntry, l_sText, l_cSound) == 0) {
        return 1;
    }
    const bool l_bPlayer = IsPlayerCreature(*m_pApp, l_oidSpeaker);
    // Words and sound are independent: an entry without text can still be heard, and one without a
    // sound can still be read.
    if (!l_sText.IsEmpty()) {
        const CTavString l_sName = l_pCreature->m_pStats->GetFullName();
        CQDClientOptions* l_pOptions = m_pApp->GetOptions();
        const CTavString l_sDisplay = CTavString(kSpeakerNameColor) + l_sName + CTavString(": ") +
                                      (l_pOptions != nullptr ? l_pOptions->m_sTalkColor : CTavString());
        CQDCPlayer* l_pPlayer = m_pApp->FindPlayerByServerId(l_oidSpeaker);
        if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame()) {
            CResRef l_cPortrait;
            l_pCreature->GetPortrait(l_cPortrait);
            if (!l_bPlayer) {
                l_pGui->AddChatMessage(l_sDisplay + l_sText, 2, -2, 1, l_cPortrait);
            } else if (l_pPlayer != nullptr) {
                l_pGui->AddChatMessage(l_sDisplay + l_sText, 2, static_cast<int32_t>(l_pPlayer->m_nPlayerId), 1,
                                       l_cPortrait);
            }
        }
        // True when the speaker is another player and this client has a creature of its own.
        const bool l_bOtherPlayer = m_pApp->GetClientCreature(m_pApp->GetPlayerCreatureId()) != nullptr &&
                                    l_pPlayer != nullptr && !l_bPlayer;
        // Another player's text floats as "[Name]: " and the words. For the own creature and for
        // creatures without a player the coloured chat prefix is used instead.
        const CTavString l_sPrefix = l_bOtherPlayer ? CTavString("[") + l_sName + CTavString("]: ") : l_sDisplay;
        l_pCreature->ShowFloatingText(l_sPrefix + l_sText, 1, 1.0f, 0.0f);
    }
    // The sound set may name a wave that is not installed, so the resource is looked up first.
    // Without it the current speech source is not replaced.
    if (l_cSound.IsValid() && g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cSound, kWaveResourceType, nullptr)) {
        // The sound is placed at the creature's position itself, without the 2 units that
        // HandleChatMessage adds, and is passed on as not being a spoken line.
        SaySpeech(*m_pApp, *l_pCreature, l_cSound, 0, l_pCreature->GetPosition());
    }
    return 1;
}

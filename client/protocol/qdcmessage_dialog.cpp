// Conversations (Dialog, major 20), the server's steering of the camera (Camera, major 16) and the
// texts of the numbered custom tokens (CustomToken, major 50).
#include <algorithm>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/camera.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_dialog {

constexpr uint32_t kInvalid = 0x7f000000;
constexpr uint32_t kContinueText = 1741;
constexpr uint32_t kEndText = 1742;
constexpr uint16_t kTalkEffect = 294;
// The fewest bytes a reply takes: an empty text (its length) and the reply id.
constexpr uint32_t kReplyBytes = 4 + 4;
// The fewest bytes a token of minor 2 takes: its number and an empty text.
constexpr uint32_t kTokenBytes = 4 + 4;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int32_t kLongestTransition = 180;

// The talk table is shared, so the gender set here stays 0 for whoever fetches next. Without a
// table the result is an empty string, never a failure.
CTavString TalkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef);
}

}  // namespace qdcmessage_dialog

// Turns a received text into the one to show. An empty text becomes the stock "end" or "continue"
// entry, depending on a_bEndOfTalk, and returns before any token work. Any other text is copied
// and its tokens are replaced in the copy, since the parser works in place and the argument is
// const. Without a talk table the copy comes back with its tokens unreplaced.
CTavString CQDCMessage::CompleteDialogText(const CTavString& a_sText, int32_t a_bEndOfTalk, uint32_t a_oidSubject,
                                           int32_t a_bFirstTokenFlag)
{
    using namespace qdcmessage_dialog;
    if (a_sText.IsEmpty()) {
        return TalkText(a_bEndOfTalk != 0 ? kEndText : kContinueText);
    }
    // The subject's tokens (its names, race, class) and its gender fill the text.
    const CTokenSubjectScope l_subject(*this, a_oidSubject);
    // Both flags are written on every call that reaches this point, so a value left by an earlier
    // reply cannot carry over into this parse. The parse must also happen while l_subject is
    // alive, which is why it is a named local and not a temporary.
    m_abTokenFlags[0] = a_bFirstTokenFlag;
    m_abTokenFlags[1] = 0;
    CTavString l_sText = a_sText;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->ParseStringTokens(l_sText);
    }
    return l_sText;
}

// Keeps the link between the player and its partner two-sided. The old link is undone first,
// because the former partner can only be found through the id the player still holds. Passing
// kInvalid therefore just ends the link. Only the partner is marked as talked to; the player's own
// flag is cleared.
void CQDCMessage::SetConversationPartner(uint32_t a_oidPartner)
{
    using namespace qdcmessage_dialog;
    CQDCCreature* l_pPlayer = m_pApp->GetPlayerCreature();
    if (l_pPlayer == nullptr) {
        return;
    }
    if (CQDCCreature* l_pFormer = m_pApp->GetClientCreature(l_pPlayer->m_oidConversationPartner)) {
        l_pFormer->m_oidConversationPartner = kInvalid;
        l_pFormer->m_bTalkedTo = 0;
    }
    l_pPlayer->m_oidConversationPartner = kInvalid;
    l_pPlayer->m_bTalkedTo = 0;
    if (a_oidPartner == kInvalid) {
        return;
    }
    if (CQDCCreature* l_pPartner = m_pApp->GetClientCreature(a_oidPartner)) {
        l_pPartner->m_oidConversationPartner = l_pPlayer->m_idSelf;
        l_pPartner->m_bTalkedTo = 1;
    }
    // Stored even when the partner has no creature on this client, so the id may name something
    // GetClientCreature cannot find. Users of the field must look it up and test the result.
    l_pPlayer->m_oidConversationPartner = a_oidPartner;
}

// Minor 1 brings a spoken line, 2 the replies to choose from, 4 the confirmed reply and 5 the end
// of the talk. A missing or unbuilt GUI does not stop a message: it is still read, and the
// partner, dialog value and camera are still updated. The reply camera of minor 2 relies on the
// partner that an earlier minor 1 stored.
int CQDCMessage::HandleDialogMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_dialog;
    if (IsReadOverflow()) {
        return 0;
    }
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    const bool l_bGuiBuilt = l_pGui != nullptr && l_pGui->IsBuilt() != 0;
    switch (a_nMinor) {
    case 1: {
        const uint32_t l_oidSpeaker = ReadObjectId();
        const uint32_t l_oidPartner = ReadObjectId();
        const uint32_t l_oidSubject = ReadObjectId();
        CTavString l_sLine = ReadLocText();
        // Both too little and too much data refuse the line, and this is tested before the GUI or
        // the partner link is touched.
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // A line has no stand-in text of its own: only its tokens are replaced.
        if (!l_sLine.IsEmpty()) {
            l_sLine = CompleteDialogText(l_sLine, 0, l_oidSubject, 0);
        }
        if (l_bGuiBuilt) {
            // The first object owns the conversation: its id goes back with every choice. The
            // second says the line (the owner itself, or another that the conversation names):
            // its portrait and name are shown.
            l_pGui->ShowConversationEntry(l_sLine, l_oidSpeaker, l_oidPartner);
        }
        SetConversationPartner(l_oidPartner);
        // The dialog value remembers the last partner, so the effect is applied when the partner
        // changes and not with every line. Two lines in a row with the same partner id apply it
        // once. Minor 5 resets the value, so a later talk with the same partner applies it again.
        if (l_oidPartner != m_pApp->GetDialogValue()) {
            if (CQDCCreature* l_pPartner = m_pApp->GetClientCreature(l_oidPartner)) {
                l_pPartner->ApplyVisualEffect(kTalkEffect, 1, kInvalid, 0, 0, 0.0f, 0.0f, 0.0f);
            }
            m_pApp->SetDialogValue(l_oidPartner);
        }
        return 1;
    }
    case 2: {
        const uint32_t l_nConversation = ReadDword(32);
        const int32_t l_bEndOfTalk = ReadBool();
        const int32_t l_bNoZoom = ReadBool();
        const uint32_t l_oidSubject = ReadObjectId();
        const uint32_t l_nFirst = ReadDword(32);
        const uint32_t l_nSecond = ReadDword(32);
        // Added in 64 bits because two 32-bit counts can wrap: 0xffffffff + 1 would give 0 replies
        // and pass the size test below.
        const uint64_t l_nReplies = static_cast<uint64_t>(l_nFirst) + l_nSecond;
        // Each reply needs at least 8 bytes, so 80 unread bytes allow at most 10 replies. The test
        // comes before the reserve calls, which would otherwise allocate whatever the message
        // claims.
        if (IsReadOverflow() || l_nReplies * kReplyBytes > GetUnreadBytes()) {
            SkipToEnd();
            ReadByte(8);
            return 0;
        }
        std::vector<CTavString> l_aTexts;
        std::vector<uint32_t> l_aIds;
        l_aTexts.reserve(static_cast<size_t>(l_nReplies));
        l_aIds.reserve(static_cast<size_t>(l_nReplies));
        for (uint64_t i = 0; i < l_nReplies; ++i) {
            const CTavString l_sText = ReadLocText();
            // The two vectors run in parallel: the text and the id of one reply share an index. On
            // the wire the text comes before its id, hence the separate local for the text.
            l_aIds.push_back(ReadDword(32));
            l_aTexts.push_back(CompleteDialogText(l_sText, l_bEndOfTalk, l_oidSubject, i > l_nFirst ? 1 : 0));
        }
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (l_bGuiBuilt) {
            // At the end of the talk the end choice answers with the reply instead of leaving.
            l_pGui->SetConversationReplies(static_cast<uint32_t>(l_aIds.size()), l_aTexts, l_aIds, l_nConversation,
                                           l_bEndOfTalk, l_nSecond);
        }
        CQDCModule* l_pModule = m_pApp->GetModule();
        CQDCCreature* l_pPlayer = m_pApp->GetPlayerCreature();
        // The camera turns to the partner only if the first count is above 0 and the server did
        // not set the no-zoom flag. The partner id is the one SetConversationPartner left on the
        // player.
        if (l_nFirst != 0 && l_pModule != nullptr && l_pPlayer != nullptr && l_bNoZoom == 0) {
            l_pModule->SetDialogCamera(1, l_pPlayer->m_oidConversationPartner);
        }
        return 1;
    }
    case 4: {
        const uint8_t l_nEndOfTalk = ReadByte(8);
        const uint32_t l_nConversation = ReadDword(32);
        const uint32_t l_nReply = ReadDword(32);
        const uint32_t l_oidSubject = ReadObjectId();
        CTavString l_sText = ReadLocText();
        l_sText = CompleteDialogText(l_sText, l_nEndOfTalk, l_oidSubject, 0);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (l_bGuiBuilt) {
            l_pGui->ConfirmConversationReply(l_nConversation, l_nReply, l_sText);
        }
        return 1;
    }
    // This minor has no fields to read. Clearing the partner also releases the creature at the
    // other end, and the dialog value is reset so that the next talk starts as a new one.
    case 5:
        if (l_bGuiBuilt) {
            l_pGui->EndConversation();
        }
        if (CQDCModule* l_pModule = m_pApp->GetModule()) {
            l_pModule->SetDialogCamera(2, kInvalid);
        }
        SetConversationPartner(kInvalid);
        m_pApp->SetDialogValue(kInvalid);
        return 1;
    default:
        return 0;
    }
}

// Lets the server move, store, restore and restrict the camera. Every path returns 0, so the
// result does not tell whether a message was carried out. The shared limits hold the distance
// range in [0] and [1] and the pitch range in [2] and [3]; minors 6 and 7 write them and minor 1
// clamps by them.
int CQDCMessage::HandleCameraMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_dialog;
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCCameraControl* l_pCamera =
        l_pModule != nullptr && l_pModule->HasCamera() != 0 ? l_pModule->GetCamera() : nullptr;
    // A non-null behavior implies a non-null camera and module, so the cases below that test only
    // l_pBehavior may use l_pModule as well.
    CQDCCameraControl::CBehavior* l_pBehavior = l_pCamera != nullptr ? l_pCamera->GetBehavior() : nullptr;
    CQDClientOptions* l_pOptions = m_pApp->GetOptions();
    float* l_pLimits = m_pApp->GetInternal()->m_afSharedCameraLimits;
    switch (a_nMinor) {
    case 1: {
        // The camera's facing in degrees, as a facing in radians of the server's reckoning.
        float l_fFacing = 0.0f;
        float l_fDistance = 0.0f;
        float l_fPitch = 0.0f;
        if (l_pModule != nullptr) {
            // Inverse of the conversion further down, so a facing the server does not send comes
            // out unchanged. A yaw of 90 degrees becomes about 1.571 + 1.571 = 3.142 radians, and
            // (3.142 - 1.571) * 57.296 gives 90 again.
            l_fFacing = l_pModule->GetCamera()->GetYaw() / kDegreesPerRadian + kQuarterTurn;
            l_fDistance = l_pModule->GetCamera()->GetDistance();
            l_fPitch = l_pModule->GetCamera()->GetPitch();
        }
        const uint8_t l_nFlags = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        // Bits 1, 2, 4 and 8 announce facing, distance, pitch and transition. Only announced
        // fields are in the message, in this order, so the reads must not be rearranged. A field
        // left out keeps the camera's present value.
        if ((l_nFlags & 1) != 0) {
            l_fFacing = ReadFloat(1.0f, 32);
        }
        if ((l_nFlags & 2) != 0) {
            // std::clamp is undefined when the upper bound lies below the lower one, so the upper
            // bound is raised to at least the lower. With limits 5 and 20 a distance of 30 becomes
            // 20; with limits 6 and 4 every distance becomes 6.
            l_fDistance = std::clamp(ReadFloat(1.0f, 32), l_pLimits[0], std::max(l_pLimits[0], l_pLimits[1]));
        }
        if ((l_nFlags & 4) != 0) {
            l_fPitch = std::clamp(ReadFloat(1.0f, 32), l_pLimits[2], std::max(l_pLimits[2], l_pLimits[3]));
        }
        int32_t l_nTransition = (l_nFlags & 8) != 0 ? ReadInt(32) : 0;
        if (IsReadOverflow()) {
            return 0;
        }
        // A length outside 0 to 180 counts as no transition: 200 gives an immediate change, not
        // one of 180.
        if (l_nTransition < 0 || l_nTransition > kLongestTransition) {
            l_nTransition = 0;
        }
        const float l_fFacingDegrees = (l_fFacing - kQuarterTurn) * kDegreesPerRadian;
        if (l_nTransition == 0 && l_pCamera != nullptr) {
            // Without a transition the view is there at once.
            const float l_afValues[3] = {l_fFacingDegrees, l_fDistance, l_fPitch};
            const char* const l_apVerbs[3] = {"yaw", "dist", "pitch"};
            for (int i = 0; i < 3; ++i) {
                // Index i matches flag bit i, so flags of 5 send "yaw" and "pitch" and leave
                // "dist" alone. The order of both arrays must follow the bits.
                if ((l_nFlags & (1 << i)) == 0) {
                    continue;
                }
                // The value goes to the camera control and, as a text command such as "pitch
                // 50.000000", to the engine camera's behavior, so that both hold the same view.
                l_pCamera->RunCommand(l_apVerbs[i], l_afValues[i]);
                if (Camera* l_pEngineCamera = l_pModule->GetEngineCamera()) {
                    CTavString l_sCommand;
                    l_sCommand.Format("%s %f", l_apVerbs[i], static_cast<double>(l_afValues[i]));
                    l_pEngineCamera->SendToAttachBehavior(l_sCommand.CStr());
                }
            }
        }
        // The module receives all three values, including those the server left out, which were
        // filled from the camera above. This happens for immediate changes too, with a length of
        // 0.
        if (l_pModule != nullptr) {
            l_pModule->SetCameraTransition(l_fDistance, l_fFacingDegrees, l_fPitch, l_nTransition);
        }
        return 0;
    }
    case 2: {
        const uint8_t l_nMode = ReadByte(8);
        if (IsReadOverflow() || l_pOptions == nullptr) {
            return 0;
        }
        l_pOptions->SetCameraMode(l_nMode);
        return 0;
    }
    case 3:
        if (l_pModule != nullptr) {
            l_pModule->StoreCamera();
        }
        return 0;
    case 4:
        if (l_pModule != nullptr) {
            l_pModule->RestoreCamera();
        }
        return 0;
    case 5: {
        float l_fHeight = ReadFloat(1.0f, 32);
        if (IsReadOverflow() || l_pBehavior == nullptr) {
            return 0;
        }
        // A height of exactly 0 asks for the module's default height. The sideways offsets are
        // cleared in either case.
        if (l_fHeight == 0.0f) {
            l_fHeight = l_pModule->m_afDefaultCameraOffset[2];
        }
        l_pBehavior->m_afOffset[0] = 0.0f;
        l_pBehavior->m_afOffset[1] = 0.0f;
        l_pBehavior->m_afOffset[2] = l_fHeight;
        return 0;
    }
    case 6: {
        const int32_t l_bLock = ReadBool();
        if (IsReadOverflow() || l_pBehavior == nullptr) {
            return 0;
        }
        // Locking shrinks the allowed range to the present pitch, so minimum and maximum are
        // equal. The shared limits stay as they are, and so still bound a pitch sent with minor 1.
        if (l_bLock != 0) {
            l_pBehavior->m_fPitchMin = l_pBehavior->m_fPitch;
            l_pBehavior->m_fPitchMax = l_pBehavior->m_fPitch;
            return 0;
        }
        if (l_pOptions == nullptr) {
            return 0;
        }
        l_pBehavior->m_fPitchMin = 1.0f;
        if (l_pOptions->m_bUnlockCamera != 0) {
            l_pBehavior->m_fPitchMax = 89.0f;
            l_pLimits[2] = 1.0f;
            l_pLimits[3] = 89.0f;
            return 0;
        }
        l_pBehavior->m_fPitchMax = 50.0f;
        // Camera modes above 2 leave the shared pitch limits at whatever they held before.
        if (l_pOptions->m_nCameraMode <= 1) {
            l_pLimits[2] = 1.0f;
            l_pLimits[3] = 50.0f;
        } else if (l_pOptions->m_nCameraMode == 2) {
            l_pLimits[2] = 1.0f;
            l_pLimits[3] = 62.0f;
        }
        return 0;
    }
    case 7: {
        const int32_t l_bLock = ReadBool();
        if (IsReadOverflow() || l_pBehavior == nullptr) {
            return 0;
        }
        // Same scheme as the pitch lock, applied to the distance: the range collapses to the
        // present value and the shared limits are not touched.
        if (l_bLock != 0) {
            l_pBehavior->m_fDistanceMin = l_pBehavior->m_fDistance;
            l_pBehavior->m_fDistanceMax = l_pBehavior->m_fDistance;
            return 0;
        }
        if (l_pOptions == nullptr) {
            return 0;
        }
        if (l_pOptions->m_bUnlockCamera != 0) {
            l_pBehavior->m_fDistanceMin = 1.0f;
            l_pBehavior->m_fDistanceMax = 25.0f;
            l_pLimits[0] = 1.0f;
            l_pLimits[1] = 25.0f;
            return 0;
        }
        l_pBehavior->m_fDistanceMin = 5.0f;
        l_pBehavior->m_fDistanceMax = 20.0f;
        if (l_pOptions->m_nCameraMode <= 1) {
            l_pLimits[0] = 5.0f;
            l_pLimits[1] = 20.0f;
        } else if (l_pOptions->m_nCameraMode == 2) {
            // Equal limits fix the distance the server can set: in this mode a distance of 10 sent
            // with minor 1 is clamped to 6.
            l_pLimits[0] = 6.0f;
            l_pLimits[1] = 6.0f;
        }
        return 0;
    }
    case 8: {
        const int32_t l_bLock = ReadBool();
        if (IsReadOverflow() || l_pBehavior == nullptr) {
            return 0;
        }
        // Facing has no shared limits and does not depend on the options, so unlocking simply
        // opens the full circle and drops the lock weight to 0.
        if (l_bLock != 0) {
            l_pBehavior->m_fFacingMin = l_pBehavior->m_fFacing;
            l_pBehavior->m_fFacingMax = l_pBehavior->m_fFacing;
            l_pBehavior->m_fFacingLockWeight = 1.0f;
        } else {
            l_pBehavior->m_fFacingMin = 0.0f;
            l_pBehavior->m_fFacingMax = 360.0f;
            l_pBehavior->m_fFacingLockWeight = 0.0f;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Minor 1 carries one token, minor 2 a counted list. Each token is stored only after its number
// and text were read without overflow. Tokens stored before a later failure stay stored, and
// leftover bytes make the result 0 although the tokens were taken.
int CQDCMessage::HandleCustomTokenMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_dialog;
    if (IsReadOverflow()) {
        return 0;
    }
    if (a_nMinor == 1) {
        const int32_t l_nNumber = ReadInt(32);
        const CTavString l_sText = ReadString(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (g_pTlkTable != nullptr) {
            g_pTlkTable->PutCustomToken(l_nNumber, l_sText);
        }
        return IsReadUnderflow() ? 0 : 1;
    }
    if (a_nMinor != 2) {
        return 0;
    }
    const uint32_t l_nCount = ReadDword(32);
    // The product is formed in 64 bits: 0x20000000 tokens of 8 bytes would wrap to 0 in 32 bits
    // and pass. With 64 unread bytes at most 8 tokens are accepted.
    if (IsReadOverflow() || static_cast<uint64_t>(l_nCount) * kTokenBytes > GetUnreadBytes()) {
        SkipToEnd();
        ReadByte(8);
        return 0;
    }
    for (uint32_t i = 0; i < l_nCount; ++i) {
        const int32_t l_nNumber = ReadInt(32);
        const CTavString l_sText = ReadString(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (g_pTlkTable != nullptr) {
            g_pTlkTable->PutCustomToken(l_nNumber, l_sText);
        }
    }
    return IsReadUnderflow() ? 0 : 1;
}

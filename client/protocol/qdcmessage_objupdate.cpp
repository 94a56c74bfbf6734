// The game object update: the router of its minors and the stream of lettered sub-messages.
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdcmessage_objupdate {

void WriteLogLine(const char* a_pLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString(a_pLine));
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

}  // namespace qdcmessage_objupdate

int CQDCMessage::HandleGameObjUpdate(uint8_t a_nMinor)
{
    if (IsReadOverflow()) {
        return 0;
    }
    switch (a_nMinor) {
    case 1:
        return HandleGameObjUpdateStream();
    case 2:
        ReadDword(32);
        ReadObjectId();
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // The reader of this value comes with the controlled-creature messages.
        return 0;
    case 6:
        return HandleGameObjUpdateHands();
    default:
        // Minors 3, 5, 7 and 8 have readers of their own that later steps add; the others mean nothing.
        return 0;
    }
}

int CQDCMessage::HandleGameObjUpdateHands()
{
    const uint32_t l_oidCreature = ReadObjectId();
    ReadBool();
    ReadBool();
    if (IsReadOverflow() || m_pApp == nullptr) {
        return 0;
    }
    // No client creature holds item visuals yet: every creature counts as unknown.
    return m_pApp->GetClientCreature(l_oidCreature) != nullptr ? 1 : 0;
}

int CQDCMessage::HandleGameObjUpdateStream()
{
    using namespace qdcmessage_objupdate;
    while (IsReadUnderflow()) {
        const uint8_t l_nLetter = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        switch (l_nLetter) {
        case 'P': {
            // Only creature appearances are read; any other type is skipped after its type byte.
            const uint8_t l_nType = ReadByte(8);
            if (IsReadOverflow() || l_nType != 5) {
                continue;
            }
            WriteLogLine("Update sub-message 'P' of a creature is not read yet\n");
            SkipToEnd();
            return 0;
        }
        case 'A':
        case 'D':
        case 'G':
        case 'I':
        case 'U':
        case 'W': {
            // The stream cannot go on past a sub-message whose layout it does not read: stop
            // here, named, rather than take its fields for letters.
            CTavString l_sLine;
            l_sLine.Format("Update sub-message '%c' is not read yet\n", static_cast<char>(l_nLetter));
            WriteLogLine(l_sLine.CStr());
            SkipToEnd();
            return 0;
        }
        default:
            WriteLogLine("Unknown Update sub-message\n");
            return 0;
        }
    }
    return 1;
}

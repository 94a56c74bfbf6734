// Playback of an input capture: the reader of the capture file and the per-frame step that plays
// its records as their time comes and asks for one screenshot a frame.
//
// The file, lines ending in a line feed, numbers as "%d", "%f" (six decimals, a point) and "%x":
//
//   Start: <real-time ms>
//   <ms> I <action> <value>            input action
//   <ms> Z <action> <value>            the held select button's repeat (0 1)
//   <ms> X <x> <y> <z>                 the player creature's position (read and dropped)
//   <ms> K <key code>
//   <ms> C <character code>
//   <ms> M <sender> <online services> <count> <count bytes, any values>
//   <ms> V <distance> <pitch> <yaw>    camera
//   <ms> Y <object id, hex> <x> <y> <z> a creature placed
//
// A capture may come from anyone, so every number is parsed whole and checked; an 'M' line is the
// only one whose length the file itself gives, and a count that cannot be right stops the reading
// the way a file cut in the middle of a line does.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientwindowproc.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guiman.h"
#include "net/networklayer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/window.h"
#include "tavbase/tavfile.h"

namespace client_playback {

constexpr size_t kChunkSize = 65536;
constexpr int kEndOfFile = -1;
// The keys of the connection window that the replayed messages arrive through.
constexpr int32_t kPlaybackSendAddress = 1;
constexpr int32_t kPlaybackReceiveAddress = 2;

// The capture file read front to back through one buffer.
class CaptureReader {
public:
    explicit CaptureReader(CTavFile& r_file) : m_file(r_file) {}

    // The next byte, or kEndOfFile.
    int NextByte()
    {
        if (m_nPosition == m_nFilled && !Refill()) {
            return kEndOfFile;
        }
        return static_cast<unsigned char>(m_aBuffer[m_nPosition++]);
    }

    // The bytes before the next blank or line feed into r_sWord; answers that byte, or kEndOfFile
    // when the file ends first.
    int ReadWord(std::string& r_sWord)
    {
        r_sWord.clear();
        for (;;) {
            const int l_nByte = NextByte();
            if (l_nByte == kEndOfFile || l_nByte == ' ' || l_nByte == '\n') {
                return l_nByte;
            }
            r_sWord += static_cast<char>(l_nByte);
        }
    }

    // The rest of the line without its line feed (nor a carriage return before it); false when the
    // file ends before the line does.
    bool ReadLine(std::string& r_sLine)
    {
        r_sLine.clear();
        for (;;) {
            const int l_nByte = NextByte();
            if (l_nByte == kEndOfFile) {
                return false;
            }
            if (l_nByte == '\n') {
                if (!r_sLine.empty() && r_sLine.back() == '\r') {
                    r_sLine.pop_back();
                }
                return true;
            }
            r_sLine += static_cast<char>(l_nByte);
        }
    }

    // Exactly a_nCount bytes; false when the file holds fewer.
    bool ReadBytes(size_t a_nCount, std::vector<uint8_t>& r_bytes)
    {
        r_bytes.clear();
        r_bytes.reserve(a_nCount);
        while (r_bytes.size() < a_nCount) {
            if (m_nPosition == m_nFilled && !Refill()) {
                return false;
            }
            const size_t l_nTake = std::min(a_nCount - r_bytes.size(), m_nFilled - m_nPosition);
            r_bytes.insert(r_bytes.end(), m_aBuffer + m_nPosition, m_aBuffer + m_nPosition + l_nTake);
            m_nPosition += l_nTake;
        }
        return true;
    }

private:
    bool Refill()
    {
        const int l_nRead = m_file.Read(m_aBuffer, 1, static_cast<int>(kChunkSize));
        m_nPosition = 0;
        m_nFilled = l_nRead > 0 ? static_cast<size_t>(l_nRead) : 0;
        return m_nFilled > 0;
    }

    CTavFile& m_file;
    char m_aBuffer[kChunkSize];
    size_t m_nPosition = 0;
    size_t m_nFilled = 0;
};

bool ParseInt(std::string_view a_sText, int32_t& r_nValue)
{
    const char* l_pEnd = a_sText.data() + a_sText.size();
    const std::from_chars_result l_result = std::from_chars(a_sText.data(), l_pEnd, r_nValue);
    return !a_sText.empty() && l_result.ec == std::errc() && l_result.ptr == l_pEnd;
}

bool ParseHex(std::string_view a_sText, uint32_t& r_nValue)
{
    const char* l_pEnd = a_sText.data() + a_sText.size();
    const std::from_chars_result l_result = std::from_chars(a_sText.data(), l_pEnd, r_nValue, 16);
    return !a_sText.empty() && l_result.ec == std::errc() && l_result.ptr == l_pEnd;
}

// A finite number only: a camera or a creature must not be sent to infinity by a file.
bool ParseFloat(std::string_view a_sText, float& r_fValue)
{
    const char* l_pEnd = a_sText.data() + a_sText.size();
    const std::from_chars_result l_result = std::from_chars(a_sText.data(), l_pEnd, r_fValue);
    return !a_sText.empty() && l_result.ec == std::errc() && l_result.ptr == l_pEnd && std::isfinite(r_fValue);
}

// The fields of a line, one blank between each; false unless there are exactly a_nCount.
bool SplitFields(const std::string& a_sLine, size_t a_nCount, std::vector<std::string_view>& r_fields)
{
    r_fields.clear();
    size_t l_nStart = 0;
    for (;;) {
        const size_t l_nBlank = a_sLine.find(' ', l_nStart);
        r_fields.emplace_back(a_sLine.data() + l_nStart,
                              (l_nBlank == std::string::npos ? a_sLine.size() : l_nBlank) - l_nStart);
        if (l_nBlank == std::string::npos || r_fields.size() > a_nCount) {
            break;
        }
        l_nStart = l_nBlank + 1;
    }
    return r_fields.size() == a_nCount;
}

// The fields after the kind into the record; false when the line does not read as its kind.
bool ParseFields(const std::string& a_sLine, CQDPlaybackRecord& r_record)
{
    std::vector<std::string_view> l_fields;
    switch (r_record.m_cKind) {
    case 'I':
    case 'Z':
        return SplitFields(a_sLine, 2, l_fields) && ParseInt(l_fields[0], r_record.m_nAction) &&
               ParseInt(l_fields[1], r_record.m_nValue);
    case 'K':
    case 'C': {
        int32_t l_nCode = 0;
        if (!SplitFields(a_sLine, 1, l_fields) || !ParseInt(l_fields[0], l_nCode) || l_nCode < 0 || l_nCode > 0xFFFF) {
            return false;
        }
        r_record.m_nCode = static_cast<uint16_t>(l_nCode);
        return true;
    }
    case 'V':
        return SplitFields(a_sLine, 3, l_fields) && ParseFloat(l_fields[0], r_record.m_afValues[0]) &&
               ParseFloat(l_fields[1], r_record.m_afValues[1]) && ParseFloat(l_fields[2], r_record.m_afValues[2]);
    case 'Y':
        return SplitFields(a_sLine, 4, l_fields) && ParseHex(l_fields[0], r_record.m_nObjectId) &&
               ParseFloat(l_fields[1], r_record.m_afValues[0]) && ParseFloat(l_fields[2], r_record.m_afValues[1]) &&
               ParseFloat(l_fields[3], r_record.m_afValues[2]);
    default:
        return false;
    }
}

// A line's time after the start line's, held within 32 bits.
int32_t RelativeTime(int32_t a_nTime, int32_t a_nStart)
{
    const int64_t l_nTime = static_cast<int64_t>(a_nTime) - a_nStart;
    return static_cast<int32_t>(std::clamp<int64_t>(l_nTime, INT32_MIN, INT32_MAX));
}

// What is left of an 'M' line after its time and kind: sender, flag and count, the bytes and the
// line feed right behind them. False when any of it is missing or does not fit.
bool ReadMessageRecord(CaptureReader& r_reader, CQDPlaybackRecord& r_record)
{
    std::string l_sWord;
    int32_t l_anNumbers[3] = {0, 0, 0};
    for (int32_t& r_nNumber : l_anNumbers) {
        if (r_reader.ReadWord(l_sWord) != ' ' || !ParseInt(l_sWord, r_nNumber)) {
            return false;
        }
    }
    const int32_t l_nCount = l_anNumbers[2];
    if (l_nCount < 0 || l_nCount > CQDClientAppInternal::kMaxCaptureMessageBytes) {
        return false;
    }
    r_record.m_nSender = l_anNumbers[0];
    r_record.m_bOnlineServices = l_anNumbers[1];
    // A line feed anywhere but right behind the bytes means the count is not the line's.
    return r_reader.ReadBytes(static_cast<size_t>(l_nCount), r_record.m_aBytes) && r_reader.NextByte() == '\n';
}

}  // namespace client_playback

void CQDClientAppInternal::ReadInputCapture()
{
    if (m_pCaptureFile != nullptr) {
        ReadInputCaptureFile(*m_pCaptureFile, m_aPlaybackQueue);
    }
}

void CQDClientAppInternal::ReadInputCaptureFile(CTavFile& r_file, std::deque<CQDPlaybackRecord>& r_records)
{
    using namespace client_playback;
    r_file.SeekBeginning();
    CaptureReader l_reader(r_file);
    std::string l_sLine;
    int32_t l_nStart = 0;
    // A file that does not open with its start line is no capture.
    constexpr std::string_view kStartLine = "Start: ";
    if (!l_reader.ReadLine(l_sLine) || l_sLine.rfind(kStartLine, 0) != 0 ||
        !ParseInt(std::string_view(l_sLine).substr(kStartLine.size()), l_nStart)) {
        return;
    }
    bool l_bMessageSeen = false;
    std::string l_sTime;
    std::string l_sKind;
    for (;;) {
        const int l_nAfterTime = l_reader.ReadWord(l_sTime);
        if (l_nAfterTime == kEndOfFile) {
            return;
        }
        if (l_nAfterTime == '\n') {
            continue;
        }
        const int l_nAfterKind = l_reader.ReadWord(l_sKind);
        if (l_nAfterKind == kEndOfFile) {
            return;
        }
        if (l_nAfterKind == '\n') {
            continue;
        }
        CQDPlaybackRecord l_record;
        int32_t l_nTime = 0;
        const bool l_bHead = ParseInt(l_sTime, l_nTime) && l_sKind.size() == 1;
        l_record.m_nTime = RelativeTime(l_nTime, l_nStart);
        l_record.m_cKind = l_bHead ? l_sKind[0] : 0;
        if (l_sKind == "M") {
            // Where an 'M' line ends only its own count tells: one that does not read stops here.
            if (!l_bHead || !ReadMessageRecord(l_reader, l_record)) {
                return;
            }
            if (!l_bMessageSeen) {
                CQDPlaybackRecord l_open;
                l_open.m_nTime = l_record.m_nTime;
                l_open.m_cKind = 'L';
                r_records.push_back(std::move(l_open));
                l_bMessageSeen = true;
            }
            r_records.push_back(std::move(l_record));
            continue;
        }
        if (!l_reader.ReadLine(l_sLine)) {
            return;
        }
        if (l_bHead && ParseFields(l_sLine, l_record)) {
            r_records.push_back(std::move(l_record));
        }
    }
}

void CQDClientAppInternal::PlaybackInputFrame()
{
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    if (m_aPlaybackQueue.empty()) {
        m_bPlayingBackInput = 0;
        if (m_pWorldTimer != nullptr) {
            m_pWorldTimer->SetFixedTimeStep(0, kDefaultPlaybackRate);
        }
        // Whoever watches a playback (a person, or a tool collecting its pictures) learns here that
        // the capture is done and the client runs on in real time.
        GetClientProgram().RecordStep("playback ended");
    } else {
        const int64_t l_nNow =
            m_pWorldTimer != nullptr ? static_cast<int64_t>(m_pWorldTimer->GetCurrentMicroseconds() / 1000) : 0;
        int32_t l_bPointerMoved = 0;
        while (!m_aPlaybackQueue.empty() && m_aPlaybackQueue.front().m_nTime < l_nNow) {
            // Out of the list before it plays: what a message sets off cannot reach the record.
            const CQDPlaybackRecord l_record = std::move(m_aPlaybackQueue.front());
            m_aPlaybackQueue.pop_front();
            l_bPointerMoved = PlayCaptureRecord(l_record, l_bPointerMoved);
            if (l_bPointerMoved != 0) {
                if (l_pGui != nullptr) {
                    l_pGui->OnMouseMove(m_nMouseX, m_nMouseY);
                }
                l_bPointerMoved = 0;
            }
        }
    }
    if (l_pGui != nullptr) {
        l_pGui->UpdateTooltip(
            m_pTimeStopTimer != nullptr ? static_cast<int32_t>(m_pTimeStopTimer->GetMicrosecondsSinceUpdate()) : 0);
    }
    RequestPlaybackScreenshot();
}

int32_t CQDClientAppInternal::PlayCaptureRecord(const CQDPlaybackRecord& a_record, int32_t a_bPointerMoved)
{
    using namespace client_playback;
    switch (a_record.m_cKind) {
    case 'K': {
        qdv::window::Event l_event;
        l_event.m_eKind = qdv::window::EventKind::kKeyDown;
        l_event.m_nVirtualKey = a_record.m_nCode;
        HandleKeyDown(ClientWindow::kRender, l_event);
        return a_bPointerMoved;
    }
    case 'C':
        HandleCharacter(a_record.m_nCode);
        return a_bPointerMoved;
    case 'L':
        if (m_pNetworkLayer != nullptr) {
            m_pNetworkLayer->GetInternal()->OpenConnectionWindow(kPlaybackSendAddress, kPlaybackReceiveAddress);
        }
        return a_bPointerMoved;
    case 'M':
        HandleReceivedMessage(a_record.m_nSender, a_record.m_aBytes.data(),
                              static_cast<uint32_t>(a_record.m_aBytes.size()), a_record.m_bOnlineServices);
        return a_bPointerMoved;
    case 'Z':
        m_nClickMode = kClickRepeat;
        return HandleInputAction(a_record.m_nAction, a_record.m_nValue, a_bPointerMoved);
    case 'I':
        return HandleInputAction(a_record.m_nAction, a_record.m_nValue, a_bPointerMoved);
    case 'V':
        if (m_pModule != nullptr) {
            CQDCCameraControl* l_pCamera = m_pModule->GetCamera();
            l_pCamera->RunCommand("dist", a_record.m_afValues[0]);
            l_pCamera->RunCommand("pitch", a_record.m_afValues[1]);
            l_pCamera->RunCommand("yaw", a_record.m_afValues[2]);
        }
        return a_bPointerMoved;
    case 'Y':
        // Only a creature is placed: the id may name any object, or none.
        if (CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetClientCreature(a_record.m_nObjectId) : nullptr) {
            const Vector l_vPlace{a_record.m_afValues[0], a_record.m_afValues[1], a_record.m_afValues[2]};
            l_pCreature->SetPosition(l_vPlace);
            l_pCreature->m_vPathPosition = l_vPlace;
        }
        return a_bPointerMoved;
    default:
        return a_bPointerMoved;
    }
}

void CQDClientAppInternal::RequestPlaybackScreenshot()
{
    // The literal folder of the installation: playback neither makes it nor waits for an earlier shot.
    constexpr const char* kFolder = ".\\screenshots\\";
    m_bScreenshotRequested = 1;
    const CTavString l_sStem = m_pModule != nullptr ? MakeScreenshotStem(m_pModule->GetName()) : CTavString("QDV");
    char l_aName[128];
    std::snprintf(l_aName, sizeof(l_aName), "%s%s_%04i.tga", kFolder, l_sStem.CStr(), m_nScreenshotCounter);
    bool l_bFree = !qdv::os::FileExists(qdv::path::ToNative(l_aName));
    for (char l_cLetter = 'a'; !l_bFree && l_cLetter <= 'z'; ++l_cLetter) {
        std::snprintf(l_aName, sizeof(l_aName), "%s%s_%04i%c.tga", kFolder, l_sStem.CStr(), m_nScreenshotCounter,
                      l_cLetter);
        l_bFree = !qdv::os::FileExists(qdv::path::ToNative(l_aName));
    }
    if (l_bFree) {
        m_sScreenshotName = CTavString(l_aName);
    } else {
        m_bScreenshotRequested = 0;
    }
    ++m_nScreenshotCounter;
}

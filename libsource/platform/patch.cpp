/*
 * Builds binary patches between two folders and applies them to a game folder. On the making side,
 * MakePatch pairs files by name, Diff turns each changed pair into copy and insert operations, and
 * BuildPatch writes them out as bytes. On the applying side, Parse checks the whole patch before
 * the disk is touched, and Run::Go then takes the entries through a size check, a write to
 * temporary files with both digests compared, and last the renames. BuildPatch and Parse must
 * agree field by field on one little-endian layout. One process-wide flag lets a single
 * application run at a time, and a second caller is turned away, not queued.
 */
#include "platform/patch.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/path.h"
#include "platform/safewrite.h"

namespace qdv::patch {

namespace {

using Digest = std::array<uint8_t, kDigestSize>;

// These values are stored in patch files as the first byte of each operation, and Parse refuses
// any other. Changing them makes existing patches unreadable or misread.
constexpr uint8_t kCopy = 1;
constexpr uint8_t kInsert = 2;
// A patch file larger than this is no patch of ours.
constexpr uint64_t kMaxPatchFile = 2ull << 30;
// One MiB. It is the largest single write, the amount hashed between two looks at the quit flag,
// and the least distance between two progress reports.
constexpr size_t kProgressStep = 1u << 20;

// Held by BusyGuard for the whole of Apply or ApplyBytes. It covers the process, not a folder, so
// two runs on different folders exclude each other too.
std::atomic<bool> g_bBusy{false};

// An unkeyed BLAKE2b digest taken over any number of Add calls. How the data is cut into calls
// does not change the result, which lets Write hash in steps and DigestOf in one go. An object
// gives one digest: after Finish it takes no more data.
class Hasher {
public:
    Hasher()
    {
        if (sodium_init() < 0) {
            // The hash needs no random source; it works without the library's start-up.
        }
        // The digest length enters the hash itself, so this length and the one given in Finish
        // must be equal. Another kDigestSize gives unrelated digests, not shortened ones.
        crypto_generichash_init(&m_state, nullptr, 0, kDigestSize);
    }
    void Add(const void* a_pData, size_t a_nSize)
    {
        crypto_generichash_update(&m_state, static_cast<const unsigned char*>(a_pData), a_nSize);
    }
    Digest Finish()
    {
        Digest l_digest{};
        crypto_generichash_final(&m_state, l_digest.data(), l_digest.size());
        return l_digest;
    }

private:
    crypto_generichash_state m_state;
};

Digest DigestOf(std::string_view a_bytes)
{
    Hasher l_hasher;
    l_hasher.Add(a_bytes.data(), a_bytes.size());
    return l_hasher.Finish();
}

// ---- writing ------------------------------------------------------------------------------------

void PutU8(std::string& r_out, uint8_t a_n) { r_out.push_back(static_cast<char>(a_n)); }
// Lowest byte first, the order Cursor::Unsigned reads back. The number 258 in 4 bytes becomes 02
// 01 00 00. Bits above a_nBytes bytes are dropped without notice, so the caller picks a width that
// holds the value.
void PutUnsigned(std::string& r_out, uint64_t a_n, int a_nBytes)
{
    for (int l_n = 0; l_n < a_nBytes; ++l_n) {
        r_out.push_back(static_cast<char>((a_n >> (8 * l_n)) & 0xFF));
    }
}

struct Operation {
    uint8_t nKind;
    uint64_t nOffset;  // copy: old offset; insert: offset in the new file
    uint64_t nLength;
};

// Copy and insert operations that build the new bytes from the old: blocks of the old file found
// anywhere in the new one by a rolling hash, each match grown both ways byte by byte.
std::vector<Operation> Diff(std::string_view a_old, std::string_view a_new)
{
    // A copy takes 17 bytes in the patch, and splitting an insert around it adds at most one more
    // 9-byte insert header. That is 26 bytes, so even the shortest match of 32 bytes makes the
    // patch smaller.
    constexpr size_t kBlock = 32;
    constexpr uint64_t kPrime = 0x100000001B3ull;
    std::vector<Operation> l_operations;
    // An empty range adds nothing, so two copies in a row, or a copy at the very start or end,
    // leave no insert of length zero between or beside them.
    const auto l_insert = [&](size_t a_nFrom, size_t a_nTo) {
        if (a_nTo > a_nFrom) {
            l_operations.push_back({kInsert, a_nFrom, a_nTo - a_nFrom});
        }
    };
    // With less than one block on either side there is nothing to look up, and l_hashAt would read
    // past the end. The new file becomes one insert, or no operation at all when it is empty.
    if (a_old.size() < kBlock || a_new.size() < kBlock) {
        l_insert(0, a_new.size());
        return l_operations;
    }
    // The weight of the oldest byte in the window, needed to take that byte out again when the
    // window moves on. All hash arithmetic wraps modulo 2^64, which unsigned types define, so the
    // subtraction still comes out right.
    uint64_t l_nPower = 1;  // kPrime to the power kBlock - 1
    for (size_t l_n = 1; l_n < kBlock; ++l_n) {
        l_nPower *= kPrime;
    }
    const auto l_hashAt = [&](std::string_view a_bytes, size_t a_nAt) {
        uint64_t l_nHash = 0;
        for (size_t l_n = 0; l_n < kBlock; ++l_n) {
            l_nHash = l_nHash * kPrime + static_cast<uint8_t>(a_bytes[a_nAt + l_n]);
        }
        return l_nHash;
    };
    size_t l_nSlots = 1;
    // A power of two, so that a mask can stand in for the remainder, and at least twice the block
    // count plus two. An old file of 1000 bytes has 31 blocks, which asks for 64 slots. Free slots
    // therefore always remain, and both probing loops rely on meeting one to end.
    while (l_nSlots < 2 * (a_old.size() / kBlock) + 2) {
        l_nSlots <<= 1;
    }
    struct Slot {
        uint64_t nHash = 0;
        // Zero marks a free slot. The block at offset 0 is stored as 1, so it can't be taken for
        // an empty place.
        uint64_t nOffsetPlusOne = 0;
    };
    std::vector<Slot> l_table(l_nSlots);
    const auto l_index = [&](uint64_t a_nHash) { return static_cast<size_t>((a_nHash ^ (a_nHash >> 29)) & (l_nSlots - 1)); };
    // Only blocks at multiples of 32 are entered, while the new file is searched at every byte, so
    // moved data is found at any shift. Of blocks with the same hash the first stays and later
    // ones are dropped, which keeps long runs of equal blocks from filling the table.
    for (size_t l_nAt = 0; l_nAt + kBlock <= a_old.size(); l_nAt += kBlock) {
        const uint64_t l_nHash = l_hashAt(a_old, l_nAt);
        size_t l_nSlot = l_index(l_nHash);
        while (l_table[l_nSlot].nOffsetPlusOne != 0 && l_table[l_nSlot].nHash != l_nHash) {
            l_nSlot = (l_nSlot + 1) & (l_nSlots - 1);
        }
        if (l_table[l_nSlot].nOffsetPlusOne == 0) {
            l_table[l_nSlot] = {l_nHash, l_nAt + 1};
        }
    }
    // Start of the new bytes that no operation covers yet. Everything before it has been emitted,
    // and the operations together describe the new file from front to back without gap or overlap.
    size_t l_nLiteral = 0;
    size_t l_nAt = 0;
    uint64_t l_nHash = l_hashAt(a_new, 0);
    while (l_nAt + kBlock <= a_new.size()) {
        size_t l_nSlot = l_index(l_nHash);
        size_t l_nFound = SIZE_MAX;
        while (l_table[l_nSlot].nOffsetPlusOne != 0) {
            if (l_table[l_nSlot].nHash == l_nHash) {
                const size_t l_nOld = static_cast<size_t>(l_table[l_nSlot].nOffsetPlusOne - 1);
                // Equal hashes don't prove equal bytes, so the block itself is compared. If it
                // differs, the search ends without a match, since the table holds one block per
                // hash.
                if (std::memcmp(a_old.data() + l_nOld, a_new.data() + l_nAt, kBlock) == 0) {
                    l_nFound = l_nOld;
                }
                break;
            }
            l_nSlot = (l_nSlot + 1) & (l_nSlots - 1);
        }
        if (l_nFound != SIZE_MAX) {
            size_t l_nOld = l_nFound;
            // Growing backwards stops at l_nLiteral, because the bytes before it already belong to
            // an earlier operation. With a match at new offset 40 and old offset 32 whose 5
            // preceding bytes also agree, the insert ends at 35 and the copy starts at old offset
            // 27.
            while (l_nAt > l_nLiteral && l_nOld > 0 && a_old[l_nOld - 1] == a_new[l_nAt - 1]) {
                --l_nAt;
                --l_nOld;
            }
            l_insert(l_nLiteral, l_nAt);
            size_t l_nLength = 0;
            // Covers the bytes just gained backwards and the matched block again, so the length is
            // at least 32 and the outer loop always moves forward.
            while (l_nOld + l_nLength < a_old.size() && l_nAt + l_nLength < a_new.size() &&
                   a_old[l_nOld + l_nLength] == a_new[l_nAt + l_nLength]) {
                ++l_nLength;
            }
            l_operations.push_back({kCopy, l_nOld, l_nLength});
            l_nAt += l_nLength;
            l_nLiteral = l_nAt;
            // The rolling step moves the window by one byte only, so after a jump the hash is
            // worked out afresh. With less than a block left the loop ends and the rest becomes
            // the closing insert.
            if (l_nAt + kBlock <= a_new.size()) {
                l_nHash = l_hashAt(a_new, l_nAt);
            }
            continue;
        }
        // Takes the leaving byte out at its weight, shifts the others up one power and adds the
        // entering byte. At the last window no byte follows, so the step is skipped and the loop
        // ends after the increment.
        if (l_nAt + kBlock < a_new.size()) {
            l_nHash = (l_nHash - static_cast<uint8_t>(a_new[l_nAt]) * l_nPower) * kPrime +
                      static_cast<uint8_t>(a_new[l_nAt + kBlock]);
        }
        ++l_nAt;
    }
    l_insert(l_nLiteral, a_new.size());
    return l_operations;
}

// ---- reading ------------------------------------------------------------------------------------

class Cursor {
public:
    // Only a view is kept: the patch bytes must outlive the cursor and the views that Bytes hands
    // out.
    explicit Cursor(std::string_view a_data) : m_data(a_data) {}
    // The position moves only after a length test, so it never passes the end and this subtraction
    // can't wrap.
    size_t Left() const { return m_data.size() - m_nAt; }
    size_t At() const { return m_nAt; }
    // Reads a little-endian number of up to 8 bytes. When too few bytes are left it returns false
    // and leaves both the position and r_n as they were.
    bool Unsigned(int a_nBytes, uint64_t& r_n)
    {
        if (Left() < static_cast<size_t>(a_nBytes)) {
            return false;
        }
        r_n = 0;
        for (int l_n = 0; l_n < a_nBytes; ++l_n) {
            r_n |= static_cast<uint64_t>(static_cast<uint8_t>(m_data[m_nAt + static_cast<size_t>(l_n)])) << (8 * l_n);
        }
        m_nAt += static_cast<size_t>(a_nBytes);
        return true;
    }
    bool Bytes(size_t a_nCount, std::string_view& r_bytes)
    {
        if (Left() < a_nCount) {
            return false;
        }
        r_bytes = m_data.substr(m_nAt, a_nCount);
        m_nAt += a_nCount;
        return true;
    }

private:
    std::string_view m_data;
    size_t m_nAt = 0;
};

// The parsed counterpart of Operation. An insert here points at its literal bytes inside the
// patch, so Write needs the same patch bytes that Parse was given.
struct ReadOperation {
    uint8_t nKind;
    uint64_t nOffset;  // copy: old offset; insert: offset in the patch
    uint64_t nLength;
};

// One file of the patch. The name is kept whole for messages and also cut into folders and leaf,
// because the folders are opened one at a time.
struct Entry {
    std::string sName;
    std::vector<std::string> folders;
    std::string sLeaf;
    uint64_t nOldSize = 0;
    Digest oldDigest{};
    uint64_t nNewSize = 0;
    Digest newDigest{};
    std::vector<ReadOperation> operations;
};

// Cuts "data/maps/a.bin" into the folders "data" and "maps" and the leaf "a.bin". Each part must
// pass on its own, and r_entry is filled only when all do.
bool SplitName(std::string_view a_sName, Entry& r_entry)
{
    if (a_sName.empty() || a_sName.back() == '/' || qdv::path::LeavesFolder(a_sName)) {
        return false;
    }
    size_t l_nStart = 0;
    std::vector<std::string> l_parts;
    while (l_nStart <= a_sName.size()) {
        size_t l_nEnd = a_sName.find('/', l_nStart);
        if (l_nEnd == std::string_view::npos) {
            l_nEnd = a_sName.size();
        }
        const std::string_view l_sPart = a_sName.substr(l_nStart, l_nEnd - l_nStart);
        // A zero byte would end the name early once it goes to openat as a C string, and the file
        // opened would not be the one checked here.
        if (!qdv::path::IsPlainFileName(l_sPart) || l_sPart.find('\0') != std::string_view::npos) {
            return false;
        }
        l_parts.emplace_back(l_sPart);
        l_nStart = l_nEnd + 1;
    }
    r_entry.sName = std::string(a_sName);
    r_entry.sLeaf = l_parts.back();
    l_parts.pop_back();
    r_entry.folders = std::move(l_parts);
    return true;
}

// The whole patch, checked: false with the reason when any field does not fit.
bool Parse(std::string_view a_patch, std::vector<Entry>& r_entries, std::string& r_sWhy)
{
    // The fields in order are magic, version (4 bytes) and file count (4), then for each file the
    // name length (2), name, old size (8), old digest, new size (8), new digest, operation count
    // (4) and the operations.
    Cursor l_cursor(a_patch);
    std::string_view l_magic;
    uint64_t l_nVersion = 0;
    uint64_t l_nFiles = 0;
    if (!l_cursor.Bytes(sizeof kMagic, l_magic) || std::memcmp(l_magic.data(), kMagic, sizeof kMagic) != 0) {
        r_sWhy = "not a patch file";
        return false;
    }
    if (!l_cursor.Unsigned(4, l_nVersion) || l_nVersion != kFormatVersion) {
        r_sWhy = "unknown patch format version";
        return false;
    }
    if (!l_cursor.Unsigned(4, l_nFiles) || l_nFiles > kMaxFiles) {
        r_sWhy = "bad file count";
        return false;
    }
    for (uint64_t l_nFile = 0; l_nFile < l_nFiles; ++l_nFile) {
        Entry l_entry;
        uint64_t l_nNameLength = 0;
        std::string_view l_sName;
        std::string_view l_digest;
        if (!l_cursor.Unsigned(2, l_nNameLength) || l_nNameLength == 0 || l_nNameLength > kMaxName ||
            !l_cursor.Bytes(static_cast<size_t>(l_nNameLength), l_sName)) {
            r_sWhy = "bad file name";
            return false;
        }
        if (!SplitName(l_sName, l_entry)) {
            r_sWhy = "file name outside the game folder: " + std::string(l_sName);
            return false;
        }
        // Two entries with one name would share a temporary file name and a target, so the second
        // would delete the first one's finished file. Names are compared byte for byte.
        for (const auto& l_other : r_entries) {
            if (l_other.sName == l_entry.sName) {
                r_sWhy = "file named twice: " + l_entry.sName;
                return false;
            }
        }
        if (!l_cursor.Unsigned(8, l_entry.nOldSize) || !l_cursor.Bytes(kDigestSize, l_digest)) {
            r_sWhy = "short file header";
            return false;
        }
        std::memcpy(l_entry.oldDigest.data(), l_digest.data(), kDigestSize);
        if (!l_cursor.Unsigned(8, l_entry.nNewSize) || !l_cursor.Bytes(kDigestSize, l_digest)) {
            r_sWhy = "short file header";
            return false;
        }
        std::memcpy(l_entry.newDigest.data(), l_digest.data(), kDigestSize);
        // The smallest operation is an insert with 1 byte of kind and 8 of length; a copy takes
        // 17. With 90 bytes left, a count of 10 passes and 11 is refused before the loop starts.
        uint64_t l_nOperations = 0;
        // Every operation takes at least 9 bytes, so a count beyond that is a lie.
        if (!l_cursor.Unsigned(4, l_nOperations) || l_nOperations > l_cursor.Left() / 9) {
            r_sWhy = "bad operation count";
            return false;
        }
        uint64_t l_nBuilt = 0;
        for (uint64_t l_nOperation = 0; l_nOperation < l_nOperations; ++l_nOperation) {
            uint64_t l_nKind = 0;
            ReadOperation l_operation{};
            if (!l_cursor.Unsigned(1, l_nKind)) {
                r_sWhy = "short operation";
                return false;
            }
            l_operation.nKind = static_cast<uint8_t>(l_nKind);
            // The length is compared with what remains after the offset, since offset plus length
            // could wrap in 64 bits. For an old size of 100, offset 90 with length 20 is refused
            // because only 10 bytes remain. The offset is tested first, so the subtraction can't
            // go below zero.
            if (l_nKind == kCopy) {
                if (!l_cursor.Unsigned(8, l_operation.nOffset) || !l_cursor.Unsigned(8, l_operation.nLength) ||
                    l_operation.nOffset > l_entry.nOldSize || l_operation.nLength > l_entry.nOldSize - l_operation.nOffset) {
                    r_sWhy = "copy outside the old file";
                    return false;
                }
            } else if (l_nKind == kInsert) {
                std::string_view l_bytes;
                if (!l_cursor.Unsigned(8, l_operation.nLength) || l_operation.nLength > l_cursor.Left()) {
                    r_sWhy = "insert longer than the patch";
                    return false;
                }
                // Taken after the length field is read and before Bytes moves on, so it is the
                // position of the first literal byte. The Bytes call only skips the literals, and
                // the test above has made sure that it can.
                l_operation.nOffset = l_cursor.At();
                l_cursor.Bytes(static_cast<size_t>(l_operation.nLength), l_bytes);
            } else {
                r_sWhy = "unknown operation";
                return false;
            }
            // l_nBuilt never exceeds nNewSize, because this test comes before each addition.
            // Comparing with the difference avoids a sum that could wrap.
            if (l_operation.nLength > l_entry.nNewSize - l_nBuilt) {
                r_sWhy = "operations longer than the new file";
                return false;
            }
            l_nBuilt += l_operation.nLength;
            l_entry.operations.push_back(l_operation);
        }
        // Write counts on this exact match: once it has written a byte, nNewSize is not zero and
        // can be divided by for the progress position.
        if (l_nBuilt != l_entry.nNewSize) {
            r_sWhy = "operations shorter than the new file";
            return false;
        }
        r_entries.push_back(std::move(l_entry));
    }
    if (l_cursor.Left() != 0) {
        r_sWhy = "bytes after the last file";
        return false;
    }
    return true;
}

// ---- applying -----------------------------------------------------------------------------------

class Descriptor {
public:
    // Owns one file descriptor and closes it at the end; -1 stands for none. Copying is forbidden
    // because two owners would close the same number twice.
    explicit Descriptor(int a_fd = -1) : m_fd(a_fd) {}
    ~Descriptor() { Reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void Reset(int a_fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = a_fd;
    }
    int Get() const { return m_fd; }
    // Hands the descriptor to the caller, who must close it from then on.
    int Release()
    {
        const int l_fd = m_fd;
        m_fd = -1;
        return l_fd;
    }

private:
    int m_fd;
};

// The folder of an entry below the game folder, entered without following a link.
int OpenFolderOf(int a_game, const Entry& a_entry)
{
    // A duplicate, so that the walk can close each folder it leaves without closing the game
    // folder. An entry without folders gets this duplicate back. The caller owns the result, or
    // gets -1 when a step fails.
    Descriptor l_folder(::dup(a_game));
    for (const std::string& l_sPart : a_entry.folders) {
        // O_NOFOLLOW guards only the last part of a path, which is why each call opens a single
        // name. A link anywhere along the way makes the walk fail.
        const int l_next = ::openat(l_folder.Get(), l_sPart.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (l_next < 0) {
            return -1;
        }
        // The next folder is opened relative to the current one, so the current one may be closed
        // only now.
        l_folder.Reset(l_next);
    }
    return l_folder.Release();
}

// A read-only view of a file's first bytes, unmapped by the destructor. Map is meant to be called
// once per object, since a second call would replace the pointer without unmapping the first
// range.
class Mapping {
public:
    ~Mapping()
    {
        if (m_pData != nullptr) {
            ::munmap(m_pData, m_nSize);
        }
    }
    bool Map(int a_fd, size_t a_nSize)
    {
        m_nSize = a_nSize;
        // mmap refuses a length of zero, so an empty file counts as mapped and Bytes returns an
        // empty view.
        if (a_nSize == 0) {
            return true;
        }
        void* l_p = ::mmap(nullptr, a_nSize, PROT_READ, MAP_PRIVATE, a_fd, 0);
        if (l_p == MAP_FAILED) {
            return false;
        }
        ::madvise(l_p, a_nSize, MADV_SEQUENTIAL);
        m_pData = l_p;
        return true;
    }
    std::string_view Bytes() const
    {
        return m_pData == nullptr ? std::string_view() : std::string_view(static_cast<const char*>(m_pData), m_nSize);
    }

private:
    void* m_pData = nullptr;
    size_t m_nSize = 0;
};

// One application of a patch to one folder. Until a new file is renamed, m_written owns its
// temporary file and folder descriptor, so any way out, an exception included, removes it through
// the destructor.
class Run {
public:
    Run(const std::string& a_sFolder, Callback a_callback) : m_sFolder(a_sFolder), m_callback(a_callback) {}
    ~Run() { AbandonWritten(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    uint32_t Go(std::string_view a_patch);

private:
    // False means stop: the callback answered null. Without a callback the work always goes on.
    // Error reports ignore the answer, since the run is ending anyway.
    bool Tell(uint32_t a_nId, void* a_pParameter)
    {
        return m_callback == nullptr || m_callback(a_nId, a_pParameter) != nullptr;
    }
    // Returns the number it was given, so a caller can report and return in one statement. The
    // text lives only during the callback, which must copy it to keep it.
    uint32_t Fail(uint32_t a_nEpt, const std::string& a_sText)
    {
        std::string l_sText = "ept" + std::to_string(a_nEpt) + ": " + a_sText;
        Tell(kMessageError, l_sText.data());
        return a_nEpt;
    }
    uint32_t Check(int a_game, const Entry& a_entry);
    uint32_t Write(int a_game, const Entry& a_entry, std::string_view a_patch);
    void AbandonWritten();

    // A new file written and checked, waiting beside its target until every file is.
    struct Written {
        // A duplicate owned by this record and closed in AbandonWritten. Working through it keeps
        // the rename in the folder where the temporary file was made.
        int nFolder;
        // Becomes empty once the file is renamed, which tells AbandonWritten that there is nothing
        // to delete.
        std::string sTemporary;
        std::string sLeaf;
        std::string sName;
    };

    std::string m_sFolder;
    Callback m_callback;
    std::vector<Written> m_written;
};

// Runs a job on a thread of its own beside the caller, or at once when no thread can be made;
// the destructor waits for it.
class Beside {
public:
    template <typename Job>
    explicit Beside(Job a_job)
    {
        try {
            m_thread = std::thread(a_job);
        } catch (const std::system_error&) {
            // The job then finishes before the constructor returns. The caller sees the same
            // result, only later.
            a_job();
        }
    }
    ~Beside() { Wait(); }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;
    void Wait()
    {
        // Not joinable after an earlier Wait or when the job ran in place, so the destructor may
        // call this again after an explicit Wait.
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::thread m_thread;
};

// Looks at presence, type and size only, and changes nothing. On failure it announces the file
// itself, so that the error follows the name it belongs to; on success it stays silent, because Go
// announces the file before writing.
uint32_t Run::Check(int a_game, const Entry& a_entry)
{
    const Descriptor l_folder(OpenFolderOf(a_game, a_entry));
    const Descriptor l_old(l_folder.Get() < 0 ? -1
                                              : ::openat(l_folder.Get(), a_entry.sLeaf.c_str(),
                                                         O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (l_old.Get() < 0) {
        std::string l_sName = a_entry.sName;
        Tell(kMessageFileBegun, l_sName.data());
        return errno == ENOENT || errno == ENOTDIR ? Fail(kEptOldMissing, "Old File Does Not Exist: " + a_entry.sName)
                                                   : Fail(kEptOpenOld, "Failure Opening Old File: " + a_entry.sName);
    }
    // The size here, the digest while the new file is written.
    struct stat l_stat {};
    // A folder can be opened for reading too, so the type is tested as well as the size.
    const bool l_bSame = ::fstat(l_old.Get(), &l_stat) == 0 && S_ISREG(l_stat.st_mode) &&
                         static_cast<uint64_t>(l_stat.st_size) == a_entry.nOldSize;
    if (!l_bSame) {
        std::string l_sName = a_entry.sName;
        Tell(kMessageFileBegun, l_sName.data());
        return Fail(kEptWrongOld, "An incorrect version of the file was found: " + a_entry.sName);
    }
    return 0;
}

// Builds one new file in a temporary beside its target and checks it, leaving the target alone. On
// success the temporary passes to m_written; on each reported failure or stop it is deleted here.
// Returns 0 when all is well.
uint32_t Run::Write(int a_game, const Entry& a_entry, std::string_view a_patch)
{
    const Descriptor l_folder(OpenFolderOf(a_game, a_entry));
    const Descriptor l_old(l_folder.Get() < 0 ? -1
                                              : ::openat(l_folder.Get(), a_entry.sLeaf.c_str(),
                                                         O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat l_stat {};
    Mapping l_mapping;
    // The size is tested again because the file may have changed since Check. Parse bounded the
    // copy offsets by nOldSize, and reading a mapping beyond the pages of a shorter file would
    // raise a signal.
    if (l_old.Get() < 0 || ::fstat(l_old.Get(), &l_stat) != 0 ||
        static_cast<uint64_t>(l_stat.st_size) != a_entry.nOldSize ||
        !l_mapping.Map(l_old.Get(), static_cast<size_t>(a_entry.nOldSize))) {
        return Fail(kEptOpenOld, "Failure Opening Old File: " + a_entry.sName);
    }
    // For "a.bin" in process 123 this is ".a.bin.qdvnew123". A leftover of that name is removed
    // first, because O_EXCL refuses a name that exists.
    const std::string l_sTemporary = "." + a_entry.sLeaf + ".qdvnew" + std::to_string(::getpid());
    ::unlinkat(l_folder.Get(), l_sTemporary.c_str(), 0);
    // Takes over the permission bits of the old file, less those the process umask clears.
    Descriptor l_new(::openat(l_folder.Get(), l_sTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              l_stat.st_mode & 07777));
    if (l_new.Get() < 0) {
        return Fail(kEptTemporary, "Failure creating temporary file: " + a_entry.sName);
    }
    const auto l_abandon = [&](uint32_t a_nResult) {
        l_new.Reset(-1);
        ::unlinkat(l_folder.Get(), l_sTemporary.c_str(), 0);
        return a_nResult;
    };
    const std::string_view l_old_bytes = l_mapping.Bytes();
    // The two digests are each one pass over a file and cost more than writing it: each runs on a
    // thread of its own while this one writes, all three reading the same mapped bytes.
    std::atomic<bool> l_bQuit{false};
    // Both threads write into these locals through references. They are declared before the Beside
    // objects, so on any return the threads are joined before the digests, the flag and the
    // mapping go away.
    Digest l_oldDigest{};
    Digest l_newDigest{};
    Beside l_oldCheck([&] {
        Hasher l_hasher;
        // The flag is looked at once per step, so a failed write waits for at most about one more
        // MiB of hashing. The digest cut short that way is never compared, as each path that sets
        // the flag returns.
        for (size_t l_nAt = 0; l_nAt < l_old_bytes.size() && !l_bQuit; l_nAt += kProgressStep) {
            l_hasher.Add(l_old_bytes.data() + l_nAt, std::min(kProgressStep, l_old_bytes.size() - l_nAt));
        }
        l_oldDigest = l_hasher.Finish();
    });
    Beside l_newCheck([&] {
        Hasher l_hasher;
        // Hashes the bytes the operations select, in the same order as the writing loop takes
        // them; the temporary file is not read back.
        for (const ReadOperation& l_operation : a_entry.operations) {
            const char* l_p = l_operation.nKind == kCopy ? l_old_bytes.data() + l_operation.nOffset
                                                         : a_patch.data() + l_operation.nOffset;
            for (uint64_t l_nAt = 0; l_nAt < l_operation.nLength && !l_bQuit; l_nAt += kProgressStep) {
                l_hasher.Add(l_p + l_nAt, static_cast<size_t>(std::min<uint64_t>(kProgressStep, l_operation.nLength - l_nAt)));
            }
        }
        l_newDigest = l_hasher.Finish();
    });
    const auto l_quit = [&](uint32_t a_nResult) {
        // Set before the cleanup, so the hashing threads wind down while the temporary file is
        // removed. They are joined when the function returns.
        l_bQuit = true;
        return l_abandon(a_nResult);
    };
    uint64_t l_nWritten = 0;
    uint64_t l_nNextReport = kProgressStep;
    for (const ReadOperation& l_operation : a_entry.operations) {
        const char* l_p = l_operation.nKind == kCopy ? l_old_bytes.data() + l_operation.nOffset
                                                     : a_patch.data() + l_operation.nOffset;
        uint64_t l_nLeft = l_operation.nLength;
        while (l_nLeft > 0) {
            const size_t l_nPiece = static_cast<size_t>(std::min<uint64_t>(l_nLeft, kProgressStep));
            size_t l_nDone = 0;
            // write may take only part of a piece, so the rest is offered again from l_nDone. A
            // result of zero counts as a failure, since repeating it could go on for ever.
            while (l_nDone < l_nPiece) {
                const ssize_t l_n = ::write(l_new.Get(), l_p + l_nDone, l_nPiece - l_nDone);
                if (l_n < 0 && errno == EINTR) {
                    continue;
                }
                if (l_n <= 0) {
                    l_quit(0);
                    return Fail(kEptWrite, "Failure Writing To File: " + a_entry.sName);
                }
                l_nDone += static_cast<size_t>(l_n);
            }
            l_p += l_nPiece;
            l_nLeft -= l_nPiece;
            l_nWritten += l_nPiece;
            // Pieces end with their operation, so the total need not land on a whole MiB. After
            // two operations of 600 KiB the total is 1200 KiB, a report goes out, and the next is
            // due at 2224 KiB.
            if (l_nWritten >= l_nNextReport) {
                l_nNextReport = l_nWritten + kProgressStep;
                uint32_t l_nPosition = static_cast<uint32_t>(l_nWritten * kPositionRange / a_entry.nNewSize);
                if (!Tell(kMessagePosition, &l_nPosition)) {
                    return l_quit(kStopped);
                }
            }
        }
    }
    // Closed by hand because some file systems report a write error only at close. Release comes
    // first, so the destructor doesn't close the number again.
    if (::close(l_new.Release()) != 0) {
        l_quit(0);
        return Fail(kEptWrite, "Failure Writing To File: " + a_entry.sName);
    }
    // The digests may be read only after both joins, which also make the threads' results visible
    // here.
    l_oldCheck.Wait();
    l_newCheck.Wait();
    // Compared before the new digest: a changed old file usually spoils the new one as well, and
    // this order names the cause.
    if (l_oldDigest != a_entry.oldDigest) {
        l_abandon(0);
        return Fail(kEptWrongOld, "An incorrect version of the file was found: " + a_entry.sName);
    }
    if (l_nWritten != a_entry.nNewSize || l_newDigest != a_entry.newDigest) {
        l_abandon(0);
        return Fail(kEptVerifyNew, "Verify Of New File Failed: " + a_entry.sName);
    }
    // The folder is duplicated because l_folder closes on return. From here on AbandonWritten is
    // in charge of the temporary file.
    m_written.push_back({::dup(l_folder.Get()), l_sTemporary, a_entry.sLeaf, a_entry.sName});
    return 0;
}

// Deletes the temporaries not yet renamed and closes every folder descriptor. The list is emptied,
// so the destructor's call after an explicit one does nothing.
void Run::AbandonWritten()
{
    for (const Written& l_written : m_written) {
        if (!l_written.sTemporary.empty()) {
            ::unlinkat(l_written.nFolder, l_written.sTemporary.c_str(), 0);
        }
        ::close(l_written.nFolder);
    }
    m_written.clear();
}

// Returns 0 on success, kStopped when the callback ends the run, or else an error number. A patch
// with no files is valid: it reports a count of 0 and succeeds.
uint32_t Run::Go(std::string_view a_patch)
{
    std::vector<Entry> l_entries;
    std::string l_sWhy;
    if (!Parse(a_patch, l_entries, l_sWhy)) {
        Tell(kMessageInvalidPatch, l_sWhy.data());
        return kEptInvalidPatch;
    }
    const Descriptor l_game(::open(m_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (l_game.Get() < 0) {
        return Fail(4, "Specified Directory Does Not Exist: " + m_sFolder);
    }
    uint32_t l_nCount = static_cast<uint32_t>(l_entries.size());
    if (!Tell(kMessageFileCount, &l_nCount)) {
        return kStopped;
    }
    // A patch for other files changes nothing: every old file is there with its size before any
    // work begins, and every new file is written and checked (with the old file's digest) beside
    // its target before the first one replaces its target.
    for (const Entry& l_entry : l_entries) {
        const uint32_t l_nResult = Check(l_game.Get(), l_entry);
        if (l_nResult != 0) {
            return l_nResult;
        }
    }
    for (const Entry& l_entry : l_entries) {
        std::string l_sName = l_entry.sName;
        uint32_t l_nZero = 0;
        if (!Tell(kMessageFileBegun, l_sName.data()) || !Tell(kMessagePosition, &l_nZero)) {
            AbandonWritten();
            return kStopped;
        }
        const uint32_t l_nResult = Write(l_game.Get(), l_entry, a_patch);
        if (l_nResult != 0) {
            AbandonWritten();
            return l_nResult;
        }
        // The answer for the last file is the final chance to stop. The renames that follow ask
        // nothing, so the callback can't leave the folder half renamed.
        if (!Tell(kMessageFileDone, nullptr)) {
            AbandonWritten();
            return kStopped;
        }
    }
    uint32_t l_nResult = 0;
    for (Written& l_written : m_written) {
        if (l_nResult != 0) {
            break;
        }
        // Replaces the target in one step, so another program sees the old file or the new one
        // whole. This holds for each file, not for the set.
        if (::renameat(l_written.nFolder, l_written.sTemporary.c_str(), l_written.nFolder, l_written.sLeaf.c_str()) != 0) {
            l_nResult = Fail(kEptRename, "Failure Renaming File: " + l_written.sName);
        } else {
            l_written.sTemporary.clear();
        }
    }
    // After a failed rename the files not yet renamed are removed; those renamed stay new.
    AbandonWritten();
    return l_nResult;
}

// Tries once for the busy flag and never waits. The exchange returns the earlier value: the first
// caller gets false and holds the flag, the next gets true and doesn't. A callback that starts
// another application gets kBusy as well.
class BusyGuard {
public:
    BusyGuard() : m_bTaken(!g_bBusy.exchange(true)) {}
    ~BusyGuard()
    {
        // Only the holder clears the flag; a refused caller doing so would let a third one in
        // beside the first.
        if (m_bTaken) {
            g_bBusy = false;
        }
    }
    bool Taken() const { return m_bTaken; }

private:
    bool m_bTaken;
};

// Reads a regular file of at most kMaxPatchFile bytes into memory. MakePatch reads the files it
// compares through this too, so the limit also applies to them. r_nErrno is set only on failure.
bool ReadWhole(const std::string& a_sPath, std::string& r_bytes, int& r_nErrno)
{
    const Descriptor l_fd(::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat l_stat {};
    if (l_fd.Get() < 0 || ::fstat(l_fd.Get(), &l_stat) != 0) {
        r_nErrno = errno;
        return false;
    }
    if (!S_ISREG(l_stat.st_mode) || static_cast<uint64_t>(l_stat.st_size) > kMaxPatchFile) {
        r_nErrno = EINVAL;
        return false;
    }
    r_bytes.resize(static_cast<size_t>(l_stat.st_size));
    size_t l_nHave = 0;
    while (l_nHave < r_bytes.size()) {
        const ssize_t l_n = ::read(l_fd.Get(), r_bytes.data() + l_nHave, r_bytes.size() - l_nHave);
        if (l_n < 0 && errno == EINTR) {
            continue;
        }
        if (l_n <= 0) {
            // The file ended before the size seen at the start. read sets no error for that, so
            // EIO is given.
            r_nErrno = l_n < 0 ? errno : EIO;
            return false;
        }
        l_nHave += static_cast<size_t>(l_n);
    }
    return true;
}

}  // namespace

// Writes the layout that Parse reads, so a change to a field here needs the same change there and
// a new kFormatVersion. Names and counts are written as given; their limits are tested in Parse.
std::string BuildPatch(const std::vector<FileChange>& a_changes)
{
    std::string l_out(kMagic, sizeof kMagic);
    PutUnsigned(l_out, kFormatVersion, 4);
    PutUnsigned(l_out, a_changes.size(), 4);
    for (const FileChange& l_change : a_changes) {
        PutUnsigned(l_out, l_change.sName.size(), 2);
        l_out += l_change.sName;
        PutUnsigned(l_out, l_change.oldBytes.size(), 8);
        const Digest l_old = DigestOf(l_change.oldBytes);
        l_out.append(reinterpret_cast<const char*>(l_old.data()), l_old.size());
        PutUnsigned(l_out, l_change.newBytes.size(), 8);
        const Digest l_new = DigestOf(l_change.newBytes);
        l_out.append(reinterpret_cast<const char*>(l_new.data()), l_new.size());
        const std::vector<Operation> l_operations = Diff(l_change.oldBytes, l_change.newBytes);
        PutUnsigned(l_out, l_operations.size(), 4);
        for (const Operation& l_operation : l_operations) {
            PutU8(l_out, l_operation.nKind);
            if (l_operation.nKind == kCopy) {
                PutUnsigned(l_out, l_operation.nOffset, 8);
                PutUnsigned(l_out, l_operation.nLength, 8);
            } else {
                PutUnsigned(l_out, l_operation.nLength, 8);
                l_out.append(l_change.newBytes, static_cast<size_t>(l_operation.nOffset),
                             static_cast<size_t>(l_operation.nLength));
            }
        }
    }
    return l_out;
}

// Covers files present in both folders whose bytes differ. Files only in the new folder can't be
// expressed in a patch and are added to r_onlyNew; files only in the old folder are not looked
// for.
bool MakePatch(const std::string& a_sOldFolder, const std::string& a_sNewFolder, const std::string& a_sPatchFile,
               std::vector<std::string>& r_onlyNew, std::string& r_sError)
{
    namespace fs = std::filesystem;
    std::vector<FileChange> l_changes;
    std::error_code l_error;
    std::vector<std::string> l_names;
    for (fs::recursive_directory_iterator l_it(a_sNewFolder, l_error), l_end; !l_error && l_it != l_end;
         l_it.increment(l_error)) {
        if (l_it->is_regular_file(l_error) && !l_it->is_symlink(l_error)) {
            // The generic form separates folders with '/', the character SplitName cuts at.
            l_names.push_back(fs::relative(l_it->path(), a_sNewFolder, l_error).generic_string());
        }
    }
    if (l_error) {
        r_sError = "cannot read the folder " + a_sNewFolder + ": " + l_error.message();
        return false;
    }
    // Directory order is unspecified. Sorting gives the same patch for the same two folders each
    // time.
    std::sort(l_names.begin(), l_names.end());
    const auto l_read = [&r_sError](const std::string& a_sPath, std::string& r_bytes) {
        int l_nErrno = 0;
        if (!ReadWhole(a_sPath, r_bytes, l_nErrno)) {
            r_sError = "cannot read " + a_sPath + ": " + std::strerror(l_nErrno);
            return false;
        }
        return true;
    };
    for (const std::string& l_sName : l_names) {
        const std::string l_sOld = a_sOldFolder + "/" + l_sName;
        // symlink_status looks at a link itself, so a link in the old folder doesn't count as an
        // old file. That fits the applying side, which refuses to open links.
        if (!fs::is_regular_file(fs::symlink_status(l_sOld, l_error))) {
            r_onlyNew.push_back(l_sName);
            continue;
        }
        FileChange l_change;
        l_change.sName = l_sName;
        if (!l_read(l_sOld, l_change.oldBytes) || !l_read(a_sNewFolder + "/" + l_sName, l_change.newBytes)) {
            return false;
        }
        if (l_change.oldBytes != l_change.newBytes) {
            l_changes.push_back(std::move(l_change));
        }
    }
    const std::string l_patch = BuildPatch(l_changes);
    // Written even when no file differs; the patch then holds a file count of 0, which Go accepts.
    if (!safewrite::WriteFile(a_sPatchFile, l_patch.data(), l_patch.size(), &r_sError)) {
        return false;
    }
    return true;
}

uint32_t ApplyBytes(const std::string& a_sFolder, std::string_view a_patch, Callback a_callback)
{
    const BusyGuard l_guard;
    if (!l_guard.Taken()) {
        return kBusy;
    }
    Run l_run(a_sFolder, a_callback);
    return l_run.Go(a_patch);
}

uint32_t Apply(const std::string& a_sFolder, const std::string& a_sPatchFile, Callback a_callback)
{
    // Taken before the patch file is read. Since the flag is now held, the work goes straight to
    // Run::Go; a call to ApplyBytes from here would return kBusy.
    const BusyGuard l_guard;
    if (!l_guard.Taken()) {
        return kBusy;
    }
    Run l_run(a_sFolder, a_callback);
    // A path without a leading slash is taken below the game folder, not the current directory:
    // "p.bin" for the folder "/g" opens "/g/p.bin".
    const std::string l_sPath =
        !a_sPatchFile.empty() && a_sPatchFile[0] == '/' ? a_sPatchFile : a_sFolder + "/" + a_sPatchFile;
    std::string l_patch;
    int l_nErrno = 0;
    if (!ReadWhole(l_sPath, l_patch, l_nErrno)) {
        std::string l_sText = "ept" +
                              std::to_string(l_nErrno == ENOENT ? kEptNoPatchFile : kEptOpenPatch) + ": " +
                              (l_nErrno == ENOENT ? "Can not find patch file: " : "Error Opening Patch File: ") +
                              a_sPatchFile;
        if (a_callback != nullptr) {
            a_callback(kMessageError, l_sText.data());
        }
        return l_nErrno == ENOENT ? kEptNoPatchFile : kEptOpenPatch;
    }
    return l_run.Go(l_patch);
}

// Takes the first two quoted strings, as in "/g" "p.bin", and ignores text outside them or after
// them. There is no escape for a quote inside a name. When the second string is missing it returns
// false, but r_sFolder has already been set.
bool ParseCommandLine(std::string_view a_sLine, std::string& r_sFolder, std::string& r_sPatchFile)
{
    std::string* l_pTargets[2] = {&r_sFolder, &r_sPatchFile};
    size_t l_nAt = 0;
    for (std::string* l_pTarget : l_pTargets) {
        const size_t l_nOpen = a_sLine.find('"', l_nAt);
        if (l_nOpen == std::string_view::npos) {
            return false;
        }
        const size_t l_nClose = a_sLine.find('"', l_nOpen + 1);
        if (l_nClose == std::string_view::npos) {
            return false;
        }
        *l_pTarget = std::string(a_sLine.substr(l_nOpen + 1, l_nClose - l_nOpen - 1));
        l_nAt = l_nClose + 1;
    }
    return true;
}

}  // namespace qdv::patch

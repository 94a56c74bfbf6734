// Message encode and decode throughput: messages per second of an object-update mix, the
// server's most frequent traffic. One message carries the updates of 12 objects; each update has
// the field kinds such writers use: an object id, flag bits, ranged-float positions and facing,
// small packed counters, signed hit points, and now and then a name and a resource reference.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "net/qdmessage.h"

namespace {

// Times building and parsing one bit-packed message that carries a fixed, deterministic batch of
// object updates. The encode benchmark writes the batch again in each iteration and fetches the
// finished bytes. The decode benchmark writes it once before timing, then parses its own copy of
// those bytes repeatedly. Writer and reader share no field description, so their order of calls,
// bit widths and float ranges must match line for line.
constexpr int kObjectsPerMessage = 12;

struct ObjectUpdate {
    uint32_t objectId;
    uint8_t flags;
    float x, y, z;
    float facing;
    int16_t hitPoints;
    uint16_t appearance;
    uint8_t animation;
    bool hasName;
    CTavString name;
    CResRef portrait;
};

// The values stay inside the ranges the writer uses: x runs from 3.5 to 105.25, y from 120 down to
// 70.5, and facing from -1 to about 0.83.
std::vector<ObjectUpdate> MakeUpdates()
{
    std::vector<ObjectUpdate> l_updates;
    for (int i = 0; i < kObjectsPerMessage; ++i) {
        ObjectUpdate l_update;
        l_update.objectId = 0x80000000u | static_cast<uint32_t>(1000 + i * 7);
        // The cast wraps at 256: i = 7 gives 259, stored as 3.
        l_update.flags = static_cast<uint8_t>(i * 37);
        l_update.x = 3.5f + static_cast<float>(i) * 9.25f;
        l_update.y = 120.0f - static_cast<float>(i) * 4.5f;
        l_update.z = 1.25f;
        l_update.facing = static_cast<float>(i) / kObjectsPerMessage * 2.0f - 1.0f;
        // Every third object gets -4, so the signed field also carries negative values.
        l_update.hitPoints = static_cast<int16_t>(i % 3 == 0 ? -4 : 40 + i);
        l_update.appearance = static_cast<uint16_t>(6 + i);
        l_update.animation = static_cast<uint8_t>(i % 16);
        // Objects 0, 4 and 8 carry the name and portrait, so both branches of the optional part
        // are exercised.
        l_update.hasName = i % 4 == 0;
        l_update.name = "Goblin Chieftain";
        l_update.portrait = CResRef("po_goblin_");
        l_updates.push_back(l_update);
    }
    return l_updates;
}

void WriteUpdates(CQDMessage& a_message, const std::vector<ObjectUpdate>& a_updates)
{
    a_message.CreateWriteMessage(256, 0);
    // The count goes first because the reader takes its loop bound from it; one byte limits a
    // batch to 255 updates.
    a_message.WriteByte(static_cast<uint8_t>(a_updates.size()));
    for (const ObjectUpdate& l_update : a_updates) {
        a_message.WriteDword(l_update.objectId);
        a_message.WriteByte(l_update.flags, 6);
        a_message.WriteFloatRange(l_update.x, 0.0f, 320.0f, 18);
        a_message.WriteFloatRange(l_update.y, 0.0f, 320.0f, 18);
        a_message.WriteFloatRange(l_update.z, -20.0f, 60.0f, 12);
        a_message.WriteFloatRange(l_update.facing, -1.0f, 1.0f, 10);
        a_message.WriteShort(l_update.hitPoints, 12);
        a_message.WriteWord(l_update.appearance, 10);
        a_message.WriteByte(l_update.animation, 4);
        // This bit tells the reader whether a name and portrait follow; without it the next
        // object's fields would be misread.
        a_message.WriteBool(l_update.hasName);
        if (l_update.hasName) {
            a_message.WriteString(l_update.name, 8);
            a_message.WriteResRef(l_update.portrait);
        }
    }
}

// The result rests only on the message's overflow and underflow state; decoded values are not
// compared with those written.
bool ReadUpdates(CQDMessage& a_message)
{
    int l_nCount = a_message.ReadByte();
    // Folding the integer fields into one value that is later passed to DoNotOptimize keeps the
    // compiler from discarding the reads.
    uint32_t l_nCheck = 0;
    for (int i = 0; i < l_nCount; ++i) {
        l_nCheck ^= a_message.ReadDword();
        l_nCheck ^= a_message.ReadByte(6);
        benchmark::DoNotOptimize(a_message.ReadFloatRange(0.0f, 320.0f, 18));
        benchmark::DoNotOptimize(a_message.ReadFloatRange(0.0f, 320.0f, 18));
        benchmark::DoNotOptimize(a_message.ReadFloatRange(-20.0f, 60.0f, 12));
        benchmark::DoNotOptimize(a_message.ReadFloatRange(-1.0f, 1.0f, 10));
        // The cast stops sign extension: -4 enters as 0xFFFC, not 0xFFFFFFFC.
        l_nCheck ^= static_cast<uint16_t>(a_message.ReadShort(12));
        l_nCheck ^= a_message.ReadWord(10);
        l_nCheck ^= a_message.ReadByte(4);
        if (a_message.ReadBool()) {
            CTavString l_sName = a_message.ReadString(8);
            CResRef l_portrait = a_message.ReadResRef();
            l_nCheck ^= static_cast<uint32_t>(l_sName.GetLength() + l_portrait.GetLength());
        }
    }
    benchmark::DoNotOptimize(l_nCheck);
    return !a_message.IsReadOverflow() && !a_message.IsReadUnderflow();
}

void BM_EncodeObjectUpdateMessage(benchmark::State& a_state)
{
    std::vector<ObjectUpdate> l_updates = MakeUpdates();
    CQDMessage l_message;
    uint64_t l_nBytes = 0;
    for (auto _ : a_state) {
        WriteUpdates(l_message, l_updates);
        uint8_t* l_pData = nullptr;
        uint32_t l_nSize = 0;
        l_message.GetWriteMessage(&l_pData, &l_nSize);
        benchmark::DoNotOptimize(l_pData);
        l_nBytes += l_nSize;
    }
    // One item is one whole message, so the reported item rate is messages per second.
    a_state.SetItemsProcessed(a_state.iterations());
    a_state.SetBytesProcessed(static_cast<int64_t>(l_nBytes));
}
BENCHMARK(BM_EncodeObjectUpdateMessage);

void BM_DecodeObjectUpdateMessage(benchmark::State& a_state)
{
    CQDMessage l_writer;
    WriteUpdates(l_writer, MakeUpdates());
    uint8_t* l_pData = nullptr;
    uint32_t l_nSize = 0;
    l_writer.GetWriteMessage(&l_pData, &l_nSize);
    // The copy gives the loop bytes that do not depend on the writer's buffer.
    std::vector<uint8_t> l_wire(l_pData, l_pData + l_nSize);
    l_wire[0] = 'P';
    CQDMessage l_reader;
    for (auto _ : a_state) {
        // Parsing starts at the fourth byte, where the update count is expected, and the size
        // shrinks by the same three bytes.
        l_reader.SetReadMessage(l_wire.data() + 3, static_cast<uint32_t>(l_wire.size() - 3), 0);
        if (!ReadUpdates(l_reader)) {
            a_state.SkipWithError("the message did not read back cleanly");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    a_state.SetItemsProcessed(a_state.iterations());
    a_state.SetBytesProcessed(static_cast<int64_t>(a_state.iterations()) * static_cast<int64_t>(l_wire.size()));
}
BENCHMARK(BM_DecodeObjectUpdateMessage);

}  // namespace

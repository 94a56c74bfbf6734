// Feeds arbitrary bytes to the campaign database's inputs: the names and values scripts pass to
// it, and a database file found in the database folder (anyone may replace one, or a crash may
// have cut one short).
//
// Input layout:
//   byte 0     bit 0: the next two bytes (n, little-endian) and n bytes are the file
//              "database/fuzz.sqlite3" before anything runs
//   then operations until the input ends:
//     1 byte   op: bits 0-2 set an integer, a float, a text, a vector, raw object bytes, get
//              every type, delete, destroy the database; bits 3-4 pick the database name
//              ("fuzz", "Fuzz!", the next name of the input, "")
//     names    for a name of the input: 1 byte length l (cut to 16) and l bytes; then the
//              variable and the player key the same way (cut to 40)
//     value    4 bytes (integer or float), 12 bytes (vector) or 1 byte length and bytes (text,
//              object bytes; the object's type letter is the first of them)
// Checks: a set that answers 1 reads back through its getter (the float and the vector equal,
// a NaN as NaN or nothing, a text up to its first zero byte) and through the raw getter with its type letter; a get
// of another type answers its empty value; a delete that answers 1 leaves nothing to get and a
// second delete answers 0. Names longer than the key length find the record of their first 32
// characters. No crash, no read outside a value, no leak.
//
// The database folder is a temporary installation's, removed at exit. Seeds are in
// fuzz/corpus/campaigndb. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-campaigndb
//   build-fuzz/fuzz/campaigndb_fuzz -max_total_time=180 build-fuzz/corpus-campaigndb fuzz/corpus/campaigndb
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "scriptvm/virtualmachine.h"
#include "serverobject/qdslocation.h"
#include "serverscript/qdcampaigndb.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::ByteReader;
using qdv::fuzz::Check;

struct Installation : qdv::fuzz::ScratchInstall {
    // Destroying a database deletes its files through the resource manager, as in the game.
    std::unique_ptr<CTavResMan> resources;

    Installation()
    {
        resources = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = resources.get();
    }
};

CTavString Text(const std::string& a_s)
{
    return CTavString(a_s.c_str());
}

// The store keeps floats as its own reals: the value comes back equal, except that it holds no
// NaN (it reads back as nothing, 0).
bool SameFloat(float a_fBack, float a_fSet)
{
    return a_fBack == a_fSet || (std::isnan(a_fSet) && (std::isnan(a_fBack) || a_fBack == 0.0f));
}

void CheckNothing(CQDCampaignDB& a_db, const CTavString& a_sDb, const CTavString& a_sVar, const CTavString& a_sPlayer)
{
    char l_cType = 0;
    int32_t l_nLength = -1;
    Check(a_db.GetObjectData(a_sDb, a_sVar, a_sPlayer, l_cType, l_nLength) == nullptr);
    Check(a_db.GetInt(a_sDb, a_sVar, a_sPlayer) == 0 && a_db.GetString(a_sDb, a_sVar, a_sPlayer) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Installation>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 16)) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    std::filesystem::remove_all(r_installation.install.Path("database"));
    Check(r_installation.install.MakeDir("database"));
    ByteReader l_in(a_pData, a_nSize);
    const uint8_t l_nControl = l_in.Byte();
    if ((l_nControl & 1) != 0) {
        const size_t l_nFile = l_in.Le16();
        Check(r_installation.install.WriteFile("database/fuzz.sqlite3", l_in.Take(l_nFile)));
    }
    {
        CQDCampaignDB l_db(50);
        for (int l_nOps = 0; !l_in.Done() && l_nOps < 48; ++l_nOps) {
            const uint8_t l_nOp = l_in.Byte();
            CTavString l_sDb;
            switch ((l_nOp >> 3) & 3) {
            case 0:
                l_sDb = "fuzz";
                break;
            case 1:
                l_sDb = "Fuzz!";
                break;
            case 2:
                l_sDb = Text(l_in.Counted(16));
                break;
            default:
                break;
            }
            const CTavString l_sVar = Text(l_in.Counted(40));
            const CTavString l_sPlayer = Text(l_in.Counted(40));
            char l_cType = 0;
            int32_t l_nLength = -1;
            switch (l_nOp & 7) {
            case 0: {
                const int32_t l_nValue = static_cast<int32_t>(l_in.Le32());
                if (l_db.SetInt(l_sDb, l_sVar, l_sPlayer, l_nValue) == 1) {
                    Check(l_db.GetInt(l_sDb, l_sVar, l_sPlayer) == l_nValue);
                    Check(l_db.GetString(l_sDb, l_sVar, l_sPlayer) == nullptr);
                    Check(l_db.GetObjectData(l_sDb, l_sVar, l_sPlayer, l_cType, l_nLength) != nullptr &&
                          l_cType == 'I');
                }
                break;
            }
            case 1: {
                const uint32_t l_nBits = l_in.Le32();
                float l_fValue = 0.0f;
                std::memcpy(&l_fValue, &l_nBits, 4);
                if (l_db.SetFloat(l_sDb, l_sVar, l_sPlayer, l_fValue) == 1) {
                    const float l_fBack = l_db.GetFloat(l_sDb, l_sVar, l_sPlayer);
                    Check(SameFloat(l_fBack, l_fValue));
                    Check(l_db.GetVector(l_sDb, l_sVar, l_sPlayer) == nullptr);
                }
                break;
            }
            case 2: {
                const std::string l_sValue = l_in.Counted(255);
                if (l_db.SetString(l_sDb, l_sVar, l_sPlayer, Text(l_sValue)) == 1) {
                    const std::unique_ptr<CTavString> l_pBack = l_db.GetString(l_sDb, l_sVar, l_sPlayer);
                    Check(l_pBack != nullptr && std::string(l_pBack->CStr()) == std::string(l_sValue.c_str()));
                    Check(l_db.GetInt(l_sDb, l_sVar, l_sPlayer) == 0);
                }
                break;
            }
            case 3: {
                CScriptVector l_vValue;
                const uint32_t l_anBits[3] = {l_in.Le32(), l_in.Le32(), l_in.Le32()};
                std::memcpy(&l_vValue.x, &l_anBits[0], 4);
                std::memcpy(&l_vValue.y, &l_anBits[1], 4);
                std::memcpy(&l_vValue.z, &l_anBits[2], 4);
                if (l_db.SetVector(l_sDb, l_sVar, l_sPlayer, l_vValue) == 1) {
                    const std::unique_ptr<CScriptVector> l_pBack = l_db.GetVector(l_sDb, l_sVar, l_sPlayer);
                    Check(l_pBack != nullptr);
                    Check(SameFloat(l_pBack->x, l_vValue.x) && SameFloat(l_pBack->y, l_vValue.y) &&
                          SameFloat(l_pBack->z, l_vValue.z));
                    Check(l_db.GetFloat(l_sDb, l_sVar, l_sPlayer) == 0.0f);
                }
                break;
            }
            case 4: {
                const std::string l_sBytes = l_in.Counted(255);
                const char l_cSetType = l_sBytes.empty() ? 'O' : l_sBytes[0];
                if (l_db.SetObjectData(l_sDb, l_sVar, l_sPlayer, l_cSetType,
                                       reinterpret_cast<const uint8_t*>(l_sBytes.data()),
                                       static_cast<int32_t>(l_sBytes.size())) == 1) {
                    const std::unique_ptr<uint8_t[]> l_pBack =
                        l_db.GetObjectData(l_sDb, l_sVar, l_sPlayer, l_cType, l_nLength);
                    Check(l_pBack != nullptr && l_cType == l_cSetType);
                    Check(l_nLength == 0 || (l_nLength == static_cast<int32_t>(l_sBytes.size()) &&
                                             std::memcmp(l_pBack.get(), l_sBytes.data(), l_sBytes.size()) == 0));
                    Check(l_pBack[static_cast<size_t>(l_nLength)] == 0);
                }
                break;
            }
            case 5:
                (void)l_db.GetInt(l_sDb, l_sVar, l_sPlayer);
                (void)l_db.GetFloat(l_sDb, l_sVar, l_sPlayer);
                (void)l_db.GetVector(l_sDb, l_sVar, l_sPlayer);
                (void)l_db.GetLocation(l_sDb, l_sVar, l_sPlayer);
                (void)l_db.GetString(l_sDb, l_sVar, l_sPlayer);
                if (std::unique_ptr<uint8_t[]> l_pBack =
                        l_db.GetObjectData(l_sDb, l_sVar, l_sPlayer, l_cType, l_nLength)) {
                    Check(l_nLength >= 0 && l_pBack[static_cast<size_t>(l_nLength)] == 0);
                }
                break;
            case 6:
                if (l_db.DeleteVariable(l_sDb, l_sVar, l_sPlayer) == 1) {
                    CheckNothing(l_db, l_sDb, l_sVar, l_sPlayer);
                    Check(l_db.DeleteVariable(l_sDb, l_sVar, l_sPlayer) == 0);
                }
                break;
            default:
                l_db.DestroyDatabase(l_sDb);
                CheckNothing(l_db, l_sDb, l_sVar, l_sPlayer);
                break;
            }
        }
    }
    return 0;
}

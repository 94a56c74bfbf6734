// Fuzz target for the readers of KEY files, BIF files and ERF-family archives.
//
// The first input byte chooses what the rest becomes:
//   0  chitin.key, beside a valid BIF it may name (data\base.bif)
//   1  data/base.bif, named by a valid chitin.key that lists four resources in it
//   2  an archive opened as a hak pack (hak/fuzz.hak)
//   3  an archive opened as a module (modules/fuzz.mod)
// The table is loaded through the resource manager; every entry it yields is attached, demanded,
// released, read raw and, for the first few, read in the background, then the table is removed.
//
// Seeds (valid files of each kind, made with our own writers) are in fuzz/corpus/resreaders; give
// a fresh folder first so new inputs do not land among them:
//   mkdir -p build-fuzz/corpus
//   build-fuzz/fuzz/resreaders_fuzz -max_total_time=300 build-fuzz/corpus fuzz/corpus/resreaders
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavresman.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/tempinstall.h"

namespace {

class FuzzRes : public CRes {
};

struct Installation {
    Installation()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        qdv::test::BifWriter l_bif;
        for (int i = 0; i < 4; ++i) {
            l_bif.Add(2017, std::string(static_cast<size_t>(8 + i), static_cast<char>('a' + i)));
        }
        m_validBif = l_bif.Build();
        qdv::test::KeyWriter l_key;
        l_key.AddBif("data\\base.bif", static_cast<uint32_t>(m_validBif.size()));
        for (uint32_t i = 0; i < 4; ++i) {
            l_key.AddKey("res" + std::to_string(i), 2017, 0, i);
        }
        m_validKey = l_key.Build();
        m_install.MakeDir("data");
        m_install.MakeDir("hak");
        m_install.MakeDir("modules");
    }

    void Write(const std::string& a_sRelative, const uint8_t* a_pData, size_t a_nSize)
    {
        std::ofstream l_out(m_install.Path(a_sRelative), std::ios::binary | std::ios::trunc);
        l_out.write(reinterpret_cast<const char*>(a_pData), static_cast<std::streamsize>(a_nSize));
    }
    void Write(const std::string& a_sRelative, const std::string& a_bytes)
    {
        Write(a_sRelative, reinterpret_cast<const uint8_t*>(a_bytes.data()), a_bytes.size());
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::string m_validBif;
    std::string m_validKey;
};

void Exercise(CTavResMan& a_resMan)
{
    std::vector<CRes*> l_attached;
    for (int l_nKind = CTavKeyTable::KIND_KEY; l_nKind <= CTavKeyTable::KIND_ENCAPSULATED; ++l_nKind) {
        CTavLinkedList<CTavKeyTable>* l_pList = a_resMan.GetTableList(l_nKind);
        for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
            CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
            for (uint32_t i = 0; i < l_pTable->m_nTableSize && l_attached.size() < 32; ++i) {
                const CKeyTableEntry& l_entry = l_pTable->m_pEntries[i];
                if (l_entry.IsEmpty() || l_entry.m_pRes != nullptr) {
                    continue;
                }
                CRes* l_pRes = new FuzzRes;
                a_resMan.SetResObject(l_entry.m_cResRef, l_entry.m_nType, l_pRes);
                l_attached.push_back(l_pRes);
            }
        }
    }
    char l_buffer[64];
    for (size_t i = 0; i < l_attached.size(); ++i) {
        CRes* l_pRes = l_attached[i];
        if (i < 2) {
            l_pRes->Request();
            continue;
        }
        if (l_pRes->Demand() != nullptr) {
            l_pRes->Release();
        }
        l_pRes->ReadRaw(sizeof(l_buffer), l_buffer);
    }
    for (int l_nFrame = 0; l_nFrame < 200 && a_resMan.GetRequestCount() > 0; ++l_nFrame) {
        a_resMan.Update();
        if (a_resMan.GetCurrentRequest() != nullptr) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    for (CRes* l_pRes : l_attached) {
        l_pRes->CancelRequest();
        a_resMan.ReleaseResObject(l_pRes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Installation s_installation;
    if (a_nSize < 1) {
        return 0;
    }
    const uint8_t l_nMode = a_pData[0] % 4;
    const uint8_t* l_pBody = a_pData + 1;
    const size_t l_nBody = a_nSize - 1;

    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    CTavResMan& l_resMan = *l_pResMan;
    g_pTavResMan = l_pResMan.get();
    switch (l_nMode) {
    case 0:
        s_installation.Write("chitin.key", l_pBody, l_nBody);
        s_installation.Write("data/base.bif", s_installation.m_validBif);
        if (l_resMan.AddKeyTableFile("HD0:chitin")) {
            Exercise(l_resMan);
            l_resMan.RemoveKeyTableFile("HD0:chitin");
        }
        break;
    case 1:
        s_installation.Write("chitin.key", s_installation.m_validKey);
        s_installation.Write("data/base.bif", l_pBody, l_nBody);
        if (l_resMan.AddKeyTableFile("HD0:chitin")) {
            Exercise(l_resMan);
            l_resMan.RemoveKeyTableFile("HD0:chitin");
        }
        break;
    case 2:
        s_installation.Write("hak/fuzz.hak", l_pBody, l_nBody);
        if (l_resMan.AddEncapsulatedResourceFile("HAK:fuzz")) {
            Exercise(l_resMan);
            l_resMan.RemoveEncapsulatedResourceFile("HAK:fuzz");
        }
        break;
    default:
        s_installation.Write("modules/fuzz.mod", l_pBody, l_nBody);
        if (l_resMan.AddEncapsulatedResourceFile("MODULES:fuzz")) {
            Exercise(l_resMan);
            l_resMan.RemoveEncapsulatedResourceFile("MODULES:fuzz");
        }
        break;
    }
    // The cached objects go with the manager.
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}

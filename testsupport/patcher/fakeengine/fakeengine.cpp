// A scriptable stand-in for the patch engine: a shared library with the engine's export that sends
// the callback messages of a script and returns the script's result. The script is the file named
// by QDV_FAKE_ENGINE_SCRIPT, one line per step:
//   <id> [text]     a message: 5 and 6 pass the address of the number in text, 28 the address of a
//                   pointer to the text, 8 null, any other id the text (null when none)
//   wait            writes "<script>.waiting" and waits (up to ten seconds) for "<script>.go"
//   result <n>      the result returned (default 0)
// It records into "<script>.out" the command line ("cmd <line>") and each callback's answer
// ("<id> 1" for going on, "<id> 0" for stop).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using Callback = void* (*)(uint32_t, void*);

extern "C" __attribute__((visibility("default"))) uint32_t PatchEngineApply(const char* a_pCommandLine,
                                                                            Callback a_callback, int32_t a_nFlag)
{
    (void)a_nFlag;
    const char* l_pScript = std::getenv("QDV_FAKE_ENGINE_SCRIPT");
    if (l_pScript == nullptr) {
        return 99;
    }
    const std::string l_sScript = l_pScript;
    std::ofstream l_record(l_sScript + ".out", std::ios::app);
    l_record << "cmd " << (a_pCommandLine != nullptr ? a_pCommandLine : "") << "\n";
    std::ifstream l_in(l_sScript);
    std::string l_sLine;
    uint32_t l_nResult = 0;
    while (std::getline(l_in, l_sLine)) {
        std::istringstream l_words(l_sLine);
        std::string l_sFirst;
        l_words >> l_sFirst;
        std::string l_sRest;
        std::getline(l_words, l_sRest);
        if (!l_sRest.empty() && l_sRest[0] == ' ') {
            l_sRest.erase(0, 1);
        }
        if (l_sFirst.empty()) {
            continue;
        }
        if (l_sFirst == "result") {
            l_nResult = static_cast<uint32_t>(std::strtoul(l_sRest.c_str(), nullptr, 10));
            continue;
        }
        if (l_sFirst == "wait") {
            std::ofstream(l_sScript + ".waiting") << "1\n";
            const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            struct stat l_stat {};
            while (::stat((l_sScript + ".go").c_str(), &l_stat) != 0 && std::chrono::steady_clock::now() < l_end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            continue;
        }
        const uint32_t l_nId = static_cast<uint32_t>(std::strtoul(l_sFirst.c_str(), nullptr, 10));
        uint32_t l_nNumber = static_cast<uint32_t>(std::strtoul(l_sRest.c_str(), nullptr, 10));
        const char* l_pText = l_sRest.c_str();
        void* l_pParameter = l_sRest.empty() ? nullptr : const_cast<char*>(l_pText);
        if (l_nId == 5 || l_nId == 6) {
            l_pParameter = &l_nNumber;
        } else if (l_nId == 28) {
            l_pParameter = &l_pText;
        } else if (l_nId == 8) {
            l_pParameter = nullptr;
        }
        const bool l_bGoOn = a_callback(l_nId, l_pParameter) != nullptr;
        l_record << l_nId << (l_bGoOn ? " 1" : " 0") << "\n";
        l_record.flush();
    }
    return l_nResult;
}

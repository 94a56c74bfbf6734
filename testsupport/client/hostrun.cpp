#include "testsupport/hostrun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"

extern char** environ;

namespace qdv::test {

uint16_t FreeUdpPort()
{
    const int l_nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (l_nSocket < 0) {
        return 0;
    }
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_ANY);
    l_address.sin_port = 0;
    socklen_t l_nLength = sizeof(l_address);
    uint16_t l_nPort = 0;
    if (bind(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0 &&
        getsockname(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) == 0) {
        l_nPort = ntohs(l_address.sin_port);
    }
    close(l_nSocket);
    return l_nPort;
}

bool RunTool(const std::vector<std::string>& a_words)
{
    if (a_words.empty()) {
        return false;
    }
    std::vector<std::string> l_words = a_words;
    std::vector<char*> l_argv;
    for (std::string& r_word : l_words) {
        l_argv.push_back(r_word.data());
    }
    l_argv.push_back(nullptr);
    pid_t l_nPid = -1;
    if (posix_spawn(&l_nPid, l_argv[0], nullptr, nullptr, l_argv.data(), environ) != 0) {
        return false;
    }
    int l_nStatus = 0;
    return waitpid(l_nPid, &l_nStatus, 0) == l_nPid && WIFEXITED(l_nStatus) && WEXITSTATUS(l_nStatus) == 0;
}

namespace {

CTavLocString Text(const std::string& a_sText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_sText.c_str()));
    return l_sText;
}

}  // namespace

std::vector<uint8_t> CharacterFileBytes(const TestCharacter& a_character)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V3.2"));
    l_gff.WriteFieldCTavLocString(&l_top, Text(a_character.firstName), "FirstName");
    l_gff.WriteFieldCTavLocString(&l_top, Text(a_character.lastName), "LastName");
    l_gff.WriteFieldBYTE(&l_top, 1, "IsPC");
    l_gff.WriteFieldBYTE(&l_top, 2, "Race");
    l_gff.WriteFieldWORD(&l_top, 6, "Appearance_Type");
    for (const char* l_pAbility : {"Str", "Dex", "Con", "Int", "Wis", "Cha"}) {
        l_gff.WriteFieldBYTE(&l_top, l_pAbility[0] == 'S' ? a_character.strength : 16, l_pAbility);
    }
    if (a_character.gold != 0) {
        l_gff.WriteFieldDWORD(&l_top, a_character.gold, "Gold");
    }
    l_gff.WriteFieldSHORT(&l_top, a_character.hitPoints, "HitPoints");
    l_gff.WriteFieldSHORT(&l_top, a_character.hitPoints, "CurrentHitPoints");
    l_gff.WriteFieldSHORT(&l_top, a_character.hitPoints, "MaxHitPoints");
    CResGFFListRef l_classes;
    l_gff.AddList(&l_classes, &l_top, "ClassList");
    CResGFFStructRef l_class;
    l_gff.AddListElement(&l_class, &l_classes, 2);
    l_gff.WriteFieldINT(&l_class, 4, "Class");
    l_gff.WriteFieldSHORT(&l_class, 1, "ClassLevel");
    // A sturdy first level: a high hit die keeps the character standing through the demo's fights.
    CResGFFListRef l_levels;
    l_gff.AddList(&l_levels, &l_top, "LvlStatList");
    CResGFFStructRef l_level;
    l_gff.AddListElement(&l_level, &l_levels, 0);
    l_gff.WriteFieldBYTE(&l_level, 4, "LvlStatClass");
    l_gff.WriteFieldBYTE(&l_level, 60, "LvlStatHitDie");
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return l_bytes;
}

}  // namespace qdv::test

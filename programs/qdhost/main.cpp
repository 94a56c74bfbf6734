// qdhost: the dedicated server.
#include "hostshell/hostmain.h"

int main(int argc, char** argv)
{
    return HostMain(argc, argv);
}

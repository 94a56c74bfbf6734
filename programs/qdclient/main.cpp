// qdclient: the game client.
#include "clientapp/clientprogram.h"

int main(int argc, char** argv)
{
    return ClientMain(argc, argv);
}

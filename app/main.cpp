#include "app/Startup.h"

int main(int argc, char** argv)
{
    return Zdk::runAtelion(argc, argv);
}

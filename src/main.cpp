// Process entry: brings up the host layer and runs the program's start-up.
#include "host/host.h"
#include "platform/startup.h"

int main(int argc, char** argv)
{
    if (!HostInit())
        return 1;
    // A normal run of ProgramMain (1) is a successful process (0), and 0 a failure (1).
    return ProgramMain(nullptr, argc, argv) == 1 ? 0 : 1;
}

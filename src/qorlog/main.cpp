// A stand-in for qorlog until its reader lands: it prints the usage line and
// refuses, so that the program can be built, shipped and checked already.
#include "ConsoleOutput.h"

int main() {
    PrintLine(stderr, "Usage: qorlog [-failed | -pid N]");
    return 1;
}

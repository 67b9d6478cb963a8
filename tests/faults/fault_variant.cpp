// A command with its fault plan armed (FaultPlan.h): the same entry the
// shipped program's main calls, with the same libraries. The build names the
// command's header and entry.
#include "FaultPlan.h"
#include QOR_COMMAND_HEADER

int main(int argc, char** argv) {
    ArmFaultPlan();
    int exitCode = QOR_COMMAND_ENTRY(argc, argv);
    ReportFaultPlan();
    return exitCode;
}

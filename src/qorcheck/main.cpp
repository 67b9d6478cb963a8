/*
 * Hands the process's arguments to RunQorCheck and returns its result as the exit code.
 */
#include "MQorCheck.h"

int main(int argc, char** argv) { return RunQorCheck(argc, argv); }

#include "MQorLog.h"

int main(int argc, char** argv) { return RunQorLog(argc, argv); }

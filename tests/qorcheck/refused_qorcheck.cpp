// qorcheck run by a caller who is no administrator: the same program with a
// rights check that always refuses.
#include "MQorCheck.h"

#include <windows.h>

namespace {

DWORD RefuseRights() { return ERROR_ACCESS_DENIED; }

}  // namespace

int main(int argc, char** argv) { return RunQorCheck(argc, argv, &RefuseRights); }

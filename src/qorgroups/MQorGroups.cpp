/*
 * Runs the copy-group command. RunQorGroups describes it in a frame that names CopyGroupCommand as
 * its body; that function parses the arguments and passes the request to LaunchAdapterClass, which
 * looks up the installation directories, builds the launch line from them and runs it. The source
 * name and the usage text are shared by these steps.
 */
#include "MQorGroups.h"

#include "CommandLog.h"
#include "LongestRecord.h"

namespace {

constexpr char kSourceFile[] = "..\\..\\src\\qorgroups\\MQorGroups";
// sizeof counts the terminating null, hence the minus one. A name that is too long stops the
// build.
static_assert(sizeof kSourceFile - 1 <= kLongestSourceName, "records must stay within the longest record");

constexpr char kUsage[] =
    "Usage: qorgroups <sub-command> <option> <suboption>\n"
    "  sub-command   : query     Query Copy Group in SRA\n"
    "                  add       Add Copy Group to SRA\n"
    "                  change    Update Copy Group Infomation in SRA\n"
    "                  remove    Remove Copy Group in SRA\n"
    "  option (*1)   : -detail\n"
    "                  -g REP-GRP-NAME    Replication Copy Group Name\n"
    "                  -sg SNP-GRP-NAME   Snapshot Copy Group Name for FailoverTest\n"
    "                  -cg REP-GRP-NAME   Replication Copy Group Name for Consistent Failover/FailoverTest\n"
    "                  -bg SNP-GRP-NAME   Snapshot Copy Group Name for Backup\n"
    "  suboption (*2): -notest\n"
    "\n"
    "  *1)-detail option is possible to specify it for query subcommand.\n"
    "  *1)-g -sg -bg -cg option are possible to specify it for add, change, remove subcommand.\n"
    "  *2)-notest suboption is possible to specify it for add -cg, change -cg subcommand.\n";

int CopyGroupCommand(int argc, char** argv) {
    std::optional<CopyGroupRequest> request = ParseCopyGroupArguments(argc, argv);
    // The next line dereferences the request, so this relies on RejectCommandLine not returning.
    if (!request) RejectCommandLine(kSourceFile, __LINE__, kUsage);
    // Folds every code other than 0 into 1: an exit code of 3 or -1 both end as 1.
    return LaunchAdapterClass(*request) == 0 ? 0 : 1;
}

}  // namespace

int LaunchAdapterClass(const CopyGroupRequest& request, CommandRunner run) {
    // Not used by name: what counts is its lifetime, which spans both the lookup and the launch.
    CommandLog log;
    InstallationDirectories directories = LookUpInstallationDirectories(kSourceFile);
    return RunLaunchLine(kSourceFile, kUsage, CopyGroupLaunchLine(directories, request), run);
}

int RunQorGroups(int argc, char** argv, RightsCheck rightsCheck) {
    CommandFrame frame{kSourceFile, rightsCheck, true, kUsage, &CopyGroupCommand};
    return RunCommandFrame(frame, argc, argv);
}

/*
 * Fills in a launch line for the copy-group class from the installation folders and one request,
 * then hands it to BuildLaunchLine.
 */
#include "CopyGroupLaunch.h"

namespace {

constexpr char kCopyGroupClass[] = "com.velcora.aldren.qvx.addon.vmware.srm.Qorgroups";

}  // namespace

std::string CopyGroupLaunchLine(const InstallationDirectories& directories, const CopyGroupRequest& request) {
    // Empty fields stay in the list: each becomes "", so later arguments keep their positions.
    LaunchLine line{AdapterClassPath(directories),
                    "-Dcom.velcora.aldren.qvx.vdl.sysprop=" +
                        QuoteArgument(ModulePropertiesPath(directories.moduleDir)),
                    kCopyGroupClass,
                    {directories.adapterDir, directories.moduleDir + "\\", "", request.subCommand, request.option,
                     request.groupName, request.suboption}};
    return BuildLaunchLine(line);
}

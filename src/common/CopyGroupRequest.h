// What a copy-group command line asks of the adapter's copy-group class.
#pragma once

#include <string>

struct CopyGroupRequest {
    std::string subCommand;
    std::string option;
    std::string groupName;
    std::string suboption;
};

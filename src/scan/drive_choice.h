// Which drive to start with when the saved one does not answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

// `wanted` ("/" when empty) when it is listed or `isFolder` says it is a
// folder to read, and it answers; else "/" when it answers; else the first
// listed drive that answers; else "/".
std::string ChooseDrive(const std::string& wanted, const std::vector<std::string>& listed,
                        const std::function<bool(const std::string&)>& answers,
                        const std::function<bool(const std::string&)>& isFolder = {});

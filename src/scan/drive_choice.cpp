#include "scan/drive_choice.h"

#include <algorithm>

std::string ChooseDrive(const std::string& wanted, const std::vector<std::string>& listed,
                        const std::function<bool(const std::string&)>& answers) {
  const std::string root = "/";
  const std::string& id = wanted.empty() ? root : wanted;
  if (std::find(listed.begin(), listed.end(), id) != listed.end() && answers(id)) return id;
  if (answers(root)) return root;
  for (const std::string& drive : listed)
    if (answers(drive)) return drive;
  return root;
}

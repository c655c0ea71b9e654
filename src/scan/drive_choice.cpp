/*
 * Picks a drive that answers: the wanted one if it is listed or a folder, else "/", else the first
 * in list order.
 */
#include "scan/drive_choice.h"

#include <algorithm>

std::string ChooseDrive(const std::string& wanted, const std::vector<std::string>& listed,
                        const std::function<bool(const std::string&)>& answers,
                        const std::function<bool(const std::string&)>& isFolder) {
  const std::string root = "/";
  const std::string& id = wanted.empty() ? root : wanted;
  const bool known =
      std::find(listed.begin(), listed.end(), id) != listed.end() || (isFolder && isFolder(id));
  if (known && answers(id)) return id;
  if (answers(root)) return root;
  for (const std::string& drive : listed)
    if (answers(drive)) return drive;
  // Nothing answered, so getting "/" is no proof that it can be read.
  return root;
}

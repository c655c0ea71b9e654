#include "scan/drive_info.h"

TDriveInfo DriveInfo;
void (*DriveUsageChanged)() = nullptr;

#include "settinglogic.h"

void SettingLogic::startSilentUpdateCheck()
{
    // No update service yet: the check does nothing.
}

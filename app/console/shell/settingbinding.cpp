/*
 * Lets the registry build SettingLogic with empty seams, so the console uses the program's own
 * services.
 */
#include "settingbinding.h"

#include "settinglogic.h"
#include "../../core/controllerregistry.h"

void SettingBinding::dependencies()
{
    ControllerRegistry::instance().lazyPut<SettingLogic>([] { return new SettingLogic; });
}

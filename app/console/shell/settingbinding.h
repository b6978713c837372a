#pragma once

#include "../../core/appexport.h"

class APP_EXPORT SettingBinding
{
public:
    // Registers the factory of SettingLogic with the controller registry.
    static void dependencies();
};

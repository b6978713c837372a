#pragma once

#include "../core/appexport.h"

class APP_EXPORT SplashBinding
{
public:
    // Registers the factory of SplashLogic with the controller registry.
    static void dependencies();
};

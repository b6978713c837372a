/*
 * Gives the registry a lambda that makes a new SplashLogic per call.
 */
#include "splashbinding.h"

#include "splashlogic.h"
#include "../core/controllerregistry.h"

void SplashBinding::dependencies()
{
    ControllerRegistry::instance().lazyPut<SplashLogic>([] { return new SplashLogic; });
}

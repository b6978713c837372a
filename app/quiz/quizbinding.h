#pragma once

#include "../core/appexport.h"

class APP_EXPORT QuizBinding
{
public:
    // Registers the factory of QuizLogic with the controller registry.
    static void dependencies();
};

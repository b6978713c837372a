/*
 * Gives the controller registry a factory that makes a new QuizLogic.
 */
#include "quizbinding.h"

#include "quizlogic.h"
#include "../core/controllerregistry.h"

void QuizBinding::dependencies()
{
    ControllerRegistry::instance().lazyPut<QuizLogic>([] { return new QuizLogic; });
}

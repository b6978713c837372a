#pragma once

#include "../core/controller.h"

#include <QtQml/qqmlregistration.h>

class APP_EXPORT QuizLogic : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("QuizLogic is created by its route")
public:
    using Controller::Controller;
};

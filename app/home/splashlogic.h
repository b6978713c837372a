#pragma once

#include "../core/controller.h"

#include <QtQml/qqmlregistration.h>

class APP_EXPORT SplashLogic : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SplashLogic is created by its route")
public:
    using Controller::Controller;
};

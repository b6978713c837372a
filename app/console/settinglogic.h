#pragma once

#include "../core/controller.h"

#include <QtQml/qqmlregistration.h>

class APP_EXPORT SettingLogic : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingLogic is created by its route")
public:
    using Controller::Controller;
};

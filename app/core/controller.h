#pragma once

#include "appexport.h"

#include <QObject>

// Base of every route controller: created when its page first needs it (onInit runs
// then), disposed when its route is removed (onClose, then deleted).
class APP_EXPORT Controller : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
    virtual void onClose() {}
};

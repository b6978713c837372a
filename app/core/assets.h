#pragma once

#include "appexport.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Resolves image paths as the settings hold them: packaged assets ("assets/...") live in
// the data folder beside the program; anything else is an absolute file path.
class APP_EXPORT Assets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Assets *create(QQmlEngine *, QJSEngine *);

    // The folder that holds "assets/"; defaults to the folder of the application library.
    static QString root();
    static void setRoot(const QString &folder);

    static QString filePath(const QString &path);
    Q_INVOKABLE static QUrl url(const QString &path);
    Q_INVOKABLE static bool exists(const QString &path);

    // The eight packaged backgrounds, "assets/images/1.jpg" to "assets/images/8.jpg".
    Q_INVOKABLE static QStringList builtInBackgrounds();

private:
    // Private: with a public default constructor QML would make its own instance instead
    // of calling create().
    explicit Assets(QObject *parent = nullptr)
        : QObject(parent)
    {}
};

#pragma once

#include "../../core/appexport.h"

#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The questions' pictures as the bank tab's cards show them: the stored thumbnail read
// from the bank and cut to cover the tile (centred), with its corners rounded, off the UI
// thread. A picture the bank no longer holds gives no image.
class APP_EXPORT QuestionThumbProvider : public QQuickImageProvider
{
public:
    QuestionThumbProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// QML's entry: QuestionThumbs.url(hash hex) for an Image source with sourceSize set to the
// tile's size; empty for an empty hash. Creating it registers the provider on its engine.
class APP_EXPORT QuestionThumbs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static QuestionThumbs *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE static QUrl url(const QString &hashHex);

private:
    explicit QuestionThumbs(QObject *parent = nullptr)
        : QObject(parent)
    {}
};

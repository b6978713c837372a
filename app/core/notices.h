#pragma once

#include "appexport.h"

#include <QColor>
#include <QObject>
#include <QHash>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QJSEngine;
class QQmlEngine;

// A short notice for the snackbar host in the window's root. Controllers publish notices
// here and never build UI themselves.
struct APP_EXPORT Snack
{
    QString title;
    QString message;
    QString icon = QStringLiteral("info_outline"); // Material Icons name
    QColor background = QColor::fromRgba(0xFF16191F);
    QColor foreground = Qt::white;
    bool top = true;
    int margin = 16;
    int radius = 10;
    int durationMs = 4000;

    QVariantMap toMap() const;
};

// A modal question with two answers for the confirmation host in the window's root.
// Cancelling, the close button and (when dismissible) a click outside all answer no.
struct APP_EXPORT Confirmation
{
    QString title;
    QString message;
    QString icon = QStringLiteral("warning_amber"); // Material Icons name
    QString tone = QStringLiteral("danger");         // DsBadgeTone name
    qreal maxWidth = 420;
    QString cancelLabel = QStringLiteral("取消");
    QString confirmLabel = QStringLiteral("确定");
    bool dismissible = true;

    QVariantMap toMap() const;
};

class APP_EXPORT Notices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Notices *instance();
    static Notices *create(QQmlEngine *, QJSEngine *);

    static void show(const Snack &snack);

    // Asks the confirmation host to show the question. `onConfirm` runs when the user
    // confirms, before the dialog closes; any other answer runs nothing. Returns the
    // request's id.
    static int confirm(const Confirmation &confirmation, std::function<void()> onConfirm);
    // The host's answer to a request (or a test's). The first answer counts; later ones
    // and unknown ids do nothing.
    Q_INVOKABLE void answer(int id, bool confirmed);
    // Requests not answered yet.
    static QList<int> pendingConfirmations();
    // Notices and questions published while no host listened (the hosts are built after
    // the window's first frame) are kept; a host that starts listening has them sent again.
    Q_INVOKABLE void replayUnheardSnacks();
    Q_INVOKABLE void replayUnheardConfirmations();

signals:
    void snackRequested(const QVariantMap &snack);
    void confirmRequested(int id, const QVariantMap &confirmation);
    // The request is answered: its dialog goes away.
    void confirmClosed(int id);

private:
    // Private: with a public default constructor QML would make its own instance instead
    // of calling create().
    explicit Notices(QObject *parent = nullptr)
        : QObject(parent)
    {}

    int m_lastId = 0;
    QHash<int, std::function<void()>> m_pending;
    QList<QVariantMap> m_unheardSnacks;
    QList<QPair<int, QVariantMap>> m_unheardConfirmations;
};

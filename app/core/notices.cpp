/*
 * Passes notices and yes/no questions from the program to whatever listens to the one shared
 * instance's signals. show and confirm emit at once and also keep a copy when nobody is connected,
 * which the replay methods send later. confirm stores the action under a new id until answer takes
 * it out, runs it on yes and emits confirmClosed.
 */
#include "notices.h"

#include <QMetaMethod>
#include <utility>

#include <QQmlEngine>

QVariantMap Snack::toMap() const
{
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("message"), message},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("background"), background},
        {QStringLiteral("foreground"), foreground},
        {QStringLiteral("top"), top},
        {QStringLiteral("margin"), margin},
        {QStringLiteral("radius"), radius},
        {QStringLiteral("durationMs"), durationMs},
    };
}

QVariantMap Confirmation::toMap() const
{
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("message"), message},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("tone"), tone},
        {QStringLiteral("maxWidth"), maxWidth},
        {QStringLiteral("cancelLabel"), cancelLabel},
        {QStringLiteral("confirmLabel"), confirmLabel},
        {QStringLiteral("dismissible"), dismissible},
    };
}

Notices *Notices::instance()
{
    static Notices *notices = new Notices;
    return notices;
}

Notices *Notices::create(QQmlEngine *, QJSEngine *)
{
    Notices *n = instance();
    QQmlEngine::setObjectOwnership(n, QQmlEngine::CppOwnership);
    return n;
}

void Notices::show(const Snack &snack)
{
    Notices *n = instance();
    if (!n->isSignalConnected(QMetaMethod::fromSignal(&Notices::snackRequested)))
        n->m_unheardSnacks << snack.toMap();
    emit n->snackRequested(snack.toMap());
}

void Notices::replayUnheardSnacks()
{
    // Emptied before emitting, so a notice that a receiver publishes in response cannot disturb
    // this loop.
    const QList<QVariantMap> snacks = std::exchange(m_unheardSnacks, {});
    for (const QVariantMap &snack : snacks)
        emit snackRequested(snack);
}

void Notices::replayUnheardConfirmations()
{
    const auto requests = std::exchange(m_unheardConfirmations, {});
    for (const auto &[id, request] : requests) {
        if (m_pending.contains(id)) // not answered meanwhile
            emit confirmRequested(id, request);
    }
}

int Notices::confirm(const Confirmation &confirmation, std::function<void()> onConfirm)
{
    Notices *n = instance();
    const int id = ++n->m_lastId;
    // Stored before the signal goes out, since a receiver may answer at once. An empty onConfirm
    // becomes a function that does nothing, so answer can call it unchecked.
    n->m_pending.insert(id, onConfirm ? std::move(onConfirm) : [] {});
    if (!n->isSignalConnected(QMetaMethod::fromSignal(&Notices::confirmRequested)))
        n->m_unheardConfirmations.append({id, confirmation.toMap()});
    emit n->confirmRequested(id, confirmation.toMap());
    return id;
}

void Notices::answer(int id, bool confirmed)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // Taken out before it runs: the action may ask a new question, which can move the entries of
    // m_pending, and a repeated answer to this id finds nothing.
    const std::function<void()> action = std::move(*it);
    m_pending.erase(it);
    if (confirmed)
        action();
    emit confirmClosed(id);
}

QList<int> Notices::pendingConfirmations()
{
    return instance()->m_pending.keys();
}

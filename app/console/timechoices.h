#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <array>

// Times in seconds as the choices of a DsSegmented: { label, value } pairs ("30 秒",
// "1 分钟", and "关闭" for 0, a time that never ends).
template<std::size_t N> QVariantList timeChoices(const std::array<qint64, N> &seconds)
{
    QVariantList choices;
    for (const qint64 s : seconds) {
        const QString label = s <= 0                   ? QStringLiteral("关闭")
                              : s >= 60 && s % 60 == 0 ? QStringLiteral("%1 分钟").arg(s / 60)
                                                       : QStringLiteral("%1 秒").arg(s);
        choices.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), int(s)}});
    }
    return choices;
}

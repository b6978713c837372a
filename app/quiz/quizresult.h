#pragma once

#include "../core/appexport.h"
#include "../core/settingkeys.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The figures of a finished run, computed exactly in integers.
class APP_EXPORT QuizResult
{
    Q_GADGET
    QML_VALUE_TYPE(quizResult)
    Q_PROPERTY(int total MEMBER total CONSTANT)
    Q_PROPERTY(int correct MEMBER correct CONSTANT)
    Q_PROPERTY(int wrong READ wrong CONSTANT)
    Q_PROPERTY(int percent READ percent CONSTANT)
    Q_PROPERTY(double rate READ rate CONSTANT)
    Q_PROPERTY(qint64 passRate MEMBER passRate CONSTANT)
    Q_PROPERTY(bool passed READ passed CONSTANT)
public:
    int total = 0;
    int correct = 0;
    qint64 passRate = Settings::passRate.defaultValue;

    static QuizResult of(int correct, int total, qint64 passRate);

    int wrong() const { return total - correct; }
    // Whole part of correct × 100 ÷ total (0 for an empty run).
    int percent() const;
    // correct ÷ total within 0..1.
    double rate() const;
    // The score percentage reaches the pass rate: correct × 100 ≥ pass rate × total.
    bool passed() const;

    // The number the score ring shows while its arc has run `progress` (0..1) of the way
    // to the rate: the whole part of the percentage the arc shows, exactly `percent` at 1.
    Q_INVOKABLE int shownPercent(double progress) const;
};

#pragma once

// Helpers the states share: sample questions and waiting for the screen to catch up.

#include "bank/question.h"

#include <QStringList>
#include <functional>

class QuizLogic;

// A question of `type` with up to four options (A, B, then C and D when given).
Question sampleQuestion(const QString &seqNumber, const QString &type, const QString &content,
                        const QStringList &options, const QString &answer, const QString &explanation = QString());

// Lets the event loop run until `done` holds (3 s at most).
void settle(const std::function<bool()> &done);

// The open quiz run once its questions have loaded; null (and `hint` said) when there is
// none, e.g. the run was not opened with --route /quiz or the bank is empty.
QuizLogic *openQuizRun(const char *hint);

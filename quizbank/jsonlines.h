#pragma once

#include "bank/question.h"

#include <QByteArray>

// One question as one line of JSON (UTF-8, no trailing newline): all ten fields in
// declaration order; an absent option C/D or explanation is null.
QByteArray questionJson(const Question &question);

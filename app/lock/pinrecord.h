#pragma once

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>
#include <stdexcept>

// Thrown when a new PIN record cannot be made or stored.
class APP_EXPORT PinRecordError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The administrator PIN as the settings store keeps it under "device_password".
//
// A record is an Argon2id hash string (salt and parameters included). A stored value of
// exactly six digits is a record an earlier version wrote in the clear; it is still
// honoured and compared directly. No record at all means the factory default PIN, a
// build-time setting. The PIN itself is never logged, printed or shown.
class APP_EXPORT PinRecord
{
public:
    // The PIN that applies while no record is stored.
    static QString factoryDefault();

    // Exactly six characters, each "0" to "9".
    static bool isSixDigits(const QString &text);

    // Does `text` match the PIN in force? The record is read now, on the calling thread;
    // a hashed record is checked on a worker thread (it takes well over a frame), a
    // clear record or the factory default answers at once.
    static QFuture<bool> check(const QString &text);

    // Stores a new hashed record for `pin` and completes when it has reached the store.
    // Hashing runs on a worker thread. Throws PinRecordError when hashing or the write
    // fails.
    static QCoro::Task<> write(QString pin);

    // Building blocks, blocking and free of the settings store. hash() returns an empty
    // text when the hashing library fails (out of memory).
    static QString hash(const QString &pin);
    static bool matchesRecord(const QString &record, const QString &text);
    static bool isHashedRecord(const QString &record);
};

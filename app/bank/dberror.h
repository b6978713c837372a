#pragma once

#include <stdexcept>

// Thrown by every operation that cannot complete (no database, failed transaction).
class DbError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

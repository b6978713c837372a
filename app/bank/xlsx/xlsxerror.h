#pragma once

#include <QString>
#include <stdexcept>

// A workbook that cannot be read: not a zip, not a workbook, broken XML, over a limit.
class XlsxError : public std::runtime_error
{
public:
    explicit XlsxError(const QString &what)
        : std::runtime_error(what.toStdString())
    {
    }
};

#include "workbookwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <stdexcept>

namespace {

QByteArray nativeName(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // libxlsxwriter opens UTF-8 names with the wide API on Windows
#else
    return QFile::encodeName(path);
#endif
}

// The workbook itself, written to `file` (a fresh temporary name beside the target).
void writeTo(const QString &file, const std::function<void(lxw_workbook *)> &fill, WorkbookWriter::Rows rows)
{
    QByteArray tmpdir = nativeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = rows == WorkbookWriter::Rows::streamed ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(nativeName(file).constData(), &options);
    if (!workbook)
        WorkbookWriter::fail(QStringLiteral("无法创建工作簿"));
    struct Closer
    {
        lxw_workbook *workbook;
        bool closed = false;
        ~Closer()
        {
            if (!closed)
                workbook_close(workbook); // frees it; the partial file is removed by the caller
        }
    } closer{workbook, false};
    fill(workbook);
    closer.closed = true;
    WorkbookWriter::check(workbook_close(workbook));
}

} // namespace

void WorkbookWriter::drawLineWithMarkers(lxw_chart_series *series, lxw_color_t colour)
{
    lxw_chart_line stroke{};
    stroke.color = colour;
    stroke.width = 2.25;
    chart_series_set_line(series, &stroke);
    chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
    chart_series_set_marker_size(series, 5);
    lxw_chart_fill markerFill{};
    markerFill.color = colour;
    chart_series_set_marker_fill(series, &markerFill);
    chart_series_set_marker_line(series, &stroke);
}

void WorkbookWriter::fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

void WorkbookWriter::check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
}

void WorkbookWriter::write(const QString &path, const std::function<void(lxw_workbook *)> &fill, Rows rows)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        fail(QStringLiteral("目标不是文件：") + QDir::toNativeSeparators(path));
    // A fresh name beside the target, so that the rename below stays on one volume.
    QTemporaryFile part(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.part")));
    if (!part.open())
        fail(QStringLiteral("无法在该文件夹中写入文件：") + part.errorString());
    part.close(); // the name stays reserved; the writer opens it by name
    writeTo(part.fileName(), fill, rows);
    // The temporary file is private to its owner; the workbook is an ordinary document: it
    // keeps the permissions of the file it replaces, or gets those of a new file.
    part.setPermissions(target.exists() ? QFile::permissions(target.absoluteFilePath())
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code error;
    // Replaces an existing file in one step (MoveFileEx with replacing on Windows).
    std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    if (error)
        fail(QStringLiteral("无法替换目标文件（是否在其他程序中打开？）：") + QString::fromLocal8Bit(error.message()));
    part.setAutoRemove(false); // it is the target now
}

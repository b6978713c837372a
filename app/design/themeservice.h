#pragma once

#include "../core/appexport.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The application's theme kind. No screen reads it yet; start-up applies the stored kind
// and writes the flag back.
class APP_EXPORT AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppTheme is made by ThemeService")
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
public:
    virtual QColor backgroundColor() const = 0;
    virtual bool isTech() const = 0;

protected:
    using QObject::QObject;
};

class APP_EXPORT NormalTheme final : public AppTheme
{
    Q_OBJECT
public:
    using AppTheme::AppTheme;
    QColor backgroundColor() const override { return QColor::fromRgba(0xFFF0F9FE); }
    bool isTech() const override { return false; }
};

class APP_EXPORT TechTheme final : public AppTheme
{
    Q_OBJECT
public:
    using AppTheme::AppTheme;
    QColor backgroundColor() const override { return QColor::fromRgba(0xFF000000); }
    bool isTech() const override { return true; }
};

class APP_EXPORT ThemeService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppTheme *theme READ theme NOTIFY themeChanged)
public:
    explicit ThemeService(QObject *parent = nullptr);

    AppTheme *theme() const { return m_theme; }

    // Applies the stored kind (normal when absent) and writes the flag back.
    void onInit();
    void switchTheme(bool tech);

signals:
    void themeChanged();

private:
    AppTheme *m_theme = nullptr;
};

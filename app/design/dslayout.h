#pragma once

#include "../core/appexport.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// Layout facts of a window size. Pure: every fact is a function of the size.
//   width        the size's width
//   isCompact    width below 600
//   isPortrait   height at least width (a square is portrait)
//   useSidebar   width at least 900 (the console's sidebar)
//   pagePadding  28 from 600 wide up, else 16, on all four sides
class APP_EXPORT DsLayoutInfo
{
    Q_GADGET
    QML_VALUE_TYPE(dsLayoutInfo)
    Q_PROPERTY(qreal width READ width CONSTANT)
    Q_PROPERTY(qreal height READ height CONSTANT)
    Q_PROPERTY(bool isCompact READ isCompact CONSTANT)
    Q_PROPERTY(bool isPortrait READ isPortrait CONSTANT)
    Q_PROPERTY(bool useSidebar READ useSidebar CONSTANT)
    Q_PROPERTY(qreal pagePadding READ pagePadding CONSTANT)
public:
    static constexpr qreal compactBelow = 600;
    static constexpr qreal sidebarFrom = 900;

    constexpr DsLayoutInfo() = default;
    constexpr explicit DsLayoutInfo(QSizeF size)
        : m_size(size)
    {}

    constexpr QSizeF size() const { return m_size; }
    constexpr qreal width() const { return m_size.width(); }
    constexpr qreal height() const { return m_size.height(); }
    constexpr bool isCompact() const { return isCompactWidth(width()); }
    constexpr bool isPortrait() const { return m_size.height() >= m_size.width(); }
    constexpr bool useSidebar() const { return width() >= sidebarFrom; }
    constexpr qreal pagePadding() const { return isCompact() ? 16 : 28; }

    // The compact test alone, without building a DsLayoutInfo.
    static constexpr bool isCompactWidth(qreal width) { return width < compactBelow; }

    constexpr bool operator==(const DsLayoutInfo &other) const { return m_size == other.m_size; }

private:
    QSizeF m_size;
};

// The window's layout facts for QML, attached to any item:
//   DsLayout.isCompact, DsLayout.isPortrait, DsLayout.useSidebar, DsLayout.pagePadding,
//   DsLayout.width, DsLayout.height, DsLayout.info (a DsLayoutInfo value)
//   DsLayout.compact  the compact test alone (same as isCompact; binds to nothing else)
// Each property notifies only when its own value changes, so a binding on `compact`
// is not re-evaluated while the window is resized within one breakpoint.
class APP_EXPORT DsLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DsLayout is an attached type: use DsLayout.isCompact and friends")
    QML_ATTACHED(DsLayout)
    Q_PROPERTY(qreal width READ width NOTIFY widthChanged)
    Q_PROPERTY(qreal height READ height NOTIFY heightChanged)
    Q_PROPERTY(bool isCompact READ isCompact NOTIFY compactChanged)
    Q_PROPERTY(bool compact READ isCompact NOTIFY compactChanged)
    Q_PROPERTY(bool isPortrait READ isPortrait NOTIFY portraitChanged)
    Q_PROPERTY(bool useSidebar READ useSidebar NOTIFY sidebarChanged)
    Q_PROPERTY(qreal pagePadding READ pagePadding NOTIFY compactChanged)
    Q_PROPERTY(DsLayoutInfo info READ info NOTIFY infoChanged)
public:
    explicit DsLayout(QObject *attachee);
    static DsLayout *qmlAttachedProperties(QObject *object);

    qreal width() const { return m_info.width(); }
    qreal height() const { return m_info.height(); }
    bool isCompact() const { return m_info.isCompact(); }
    bool isPortrait() const { return m_info.isPortrait(); }
    bool useSidebar() const { return m_info.useSidebar(); }
    qreal pagePadding() const { return m_info.pagePadding(); }
    DsLayoutInfo info() const { return m_info; }

signals:
    void widthChanged();
    void heightChanged();
    void compactChanged();
    void portraitChanged();
    void sidebarChanged();
    void infoChanged();

private:
    void setWindow(QQuickWindow *window);
    void update();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_widthConnection;
    QMetaObject::Connection m_heightConnection;
    DsLayoutInfo m_info;
};

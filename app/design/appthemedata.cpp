/*
 * Builds the light theme's colours, fonts and measures as a plain value and installs them in the
 * application. light() fills the fields, palette() and font() derive Qt's own types from them, and
 * apply() sets both for the whole process. Call apply() before the first Qt Quick control is
 * loaded, because the style variable it sets is read at that point.
 */
#include "appthemedata.h"

#include <QFont>
#include <QGuiApplication>

AppThemeData AppThemeData::light()
{
    AppThemeData t;
    t.primary = QColor::fromRgba(0xFF2E64F0);
    t.onPrimary = Qt::white;
    t.secondary = QColor::fromRgba(0xFF7C5CE0);
    t.onSecondary = Qt::black;
    t.error = QColor::fromRgba(0xFFDC3545);
    t.onError = Qt::white;
    t.surface = Qt::white;
    t.onSurface = QColor::fromRgba(0xFF16191F);
    t.background = Qt::white;
    t.onBackground = Qt::black;
    t.pageBackground = QColor::fromRgba(0xFFF6F7F9);

    t.fontFamilies = uiFamilies();
    t.textColor = QColor::fromRgba(0xFF16191F);

    t.tooltipBackground = QColor::fromRgba(0xFF1C2029);
    t.tooltipText = Qt::white;
    t.tooltipRadius = 8;
    t.tooltipPaddingH = 8;
    t.tooltipPaddingV = 6;

    t.snackBackground = QColor::fromRgba(0xFF16191F);
    t.snackText = Qt::white;
    t.snackRadius = 10;

    t.scrollbarThickness = 6;
    t.scrollbarRadius = 3;
    t.scrollbarThumb = QColor::fromRgba(0xFFB4BBC7);
    // Changes the opacity only: the grey set above stays, at 55 percent.
    t.scrollbarThumb.setAlphaF(0.55f);

    t.divider = QColor::fromRgba(0xFFEBEDF1);
    t.dividerThickness = 1;

    // A copy of the colour, as with progress below: primary must be set first, and changing it
    // later does not change these two.
    t.cursor = t.primary;
    // The primary blue with alpha 0x33, which is 51 of 255 or 20 percent, so selected text shows
    // through.
    t.selection = QColor::fromRgba(0x332E64F0);

    t.progress = t.primary;
    t.progressTrack = QColor::fromRgba(0xFFF1F3F6);
    return t;
}

// Order matters twice: font() prefers earlier families, and apply() takes the last one as the
// substitute for all the others. A family appended at the end would become that substitute.
QStringList AppThemeData::uiFamilies()
{
    return {QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC"),
            QStringLiteral("Noto Sans SC"),       QStringLiteral("Segoe UI"),        QStringLiteral("Noto Sans CJK SC")};
}

QStringList AppThemeData::monoFamilies()
{
    return {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")};
}

QPalette AppThemeData::palette() const
{
    QPalette p;
    // Both groups get the same colours, so the window does not change its look when it loses the
    // focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, pageBackground);
        p.setColor(group, QPalette::WindowText, textColor);
        p.setColor(group, QPalette::Base, surface);
        p.setColor(group, QPalette::AlternateBase, progressTrack);
        p.setColor(group, QPalette::Text, textColor);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, textColor);
        p.setColor(group, QPalette::BrightText, onPrimary);
        p.setColor(group, QPalette::Highlight, selection);
        // The highlight is only a light tint, so selected text keeps its normal dark colour; white
        // would be hard to read on it.
        p.setColor(group, QPalette::HighlightedText, textColor);
        p.setColor(group, QPalette::ToolTipBase, tooltipBackground);
        p.setColor(group, QPalette::ToolTipText, tooltipText);
        p.setColor(group, QPalette::PlaceholderText, QColor::fromRgba(0xFFB4BBC7));
        p.setColor(group, QPalette::Link, primary);
        p.setColor(group, QPalette::Light, surface);
        p.setColor(group, QPalette::Midlight, divider);
        p.setColor(group, QPalette::Mid, QColor::fromRgba(0xFFDDE1E8));
        p.setColor(group, QPalette::Dark, primary);
        p.setColor(group, QPalette::Shadow, onSurface);
    }
    const QColor disabledText = QColor::fromRgba(0xFFB4BBC7);
    p.setColor(QPalette::Disabled, QPalette::Window, pageBackground);
    // Disabled fields and buttons are filled with the grey of the progress track, which sets them
    // apart from the white surface of enabled ones.
    p.setColor(QPalette::Disabled, QPalette::Base, progressTrack);
    p.setColor(QPalette::Disabled, QPalette::Button, progressTrack);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, selection);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, textColor);
    return p;
}

QFont AppThemeData::font() const
{
    // value(0) yields an empty name for an empty list, where indexing would be out of bounds. The
    // full list set next supplies the fallbacks.
    QFont f(fontFamilies.value(0));
    f.setFamilies(fontFamilies);
    // Pixels rather than points, so the size does not depend on the screen's reported dots per
    // inch.
    f.setPixelSize(14);
    return f;
}

void AppThemeData::apply() const
{
    // The style by its environment variable rather than through the controls library's
    // API: that library (and the templates it pulls in) then loads with the first screen
    // that uses a control, after the home screen's first frame, not at start-up.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // Families that exist on Windows kiosks only: name the ones this system has instead,
    // so QML that asks for them by name gets the same faces as the application font.
    const QString installed = fontFamilies.value(fontFamilies.size() - 1);
    // With the families of light() this maps the first five names to the sixth, "Noto Sans CJK
    // SC". The last is left out because it would stand in for itself.
    for (const QString &family : fontFamilies.mid(0, fontFamilies.size() - 1))
        QFont::insertSubstitution(family, installed);
    // mid(1) drops "Consolas" itself and leaves "DejaVu Sans Mono", then "Noto Sans Mono CJK SC",
    // as its substitutes.
    QFont::insertSubstitutions(QStringLiteral("Consolas"), monoFamilies().mid(1));
    QGuiApplication::setPalette(palette());
    QGuiApplication::setFont(font());
}

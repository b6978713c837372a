#pragma once

#include "../core/appexport.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>

// The one application theme, handed to Qt once at start-up (before the QML engine loads
// any controls): the Basic Quick Controls style, the application palette (text, selection,
// tooltips, placeholders, links) and the application font with its fallback families.
// Components draw tooltips, scrollbars, snackbars, dividers and progress from the same
// values (Ds.qml); this is what Qt's own controls and text inputs pick up by default.
struct APP_EXPORT AppThemeData
{
    // Colour scheme.
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;
    QColor pageBackground;

    // Text.
    QStringList fontFamilies; // first the preferred family, then its fallbacks
    QColor textColor;

    // Tooltips.
    QColor tooltipBackground;
    QColor tooltipText;
    int tooltipRadius = 0;
    int tooltipPaddingH = 0;
    int tooltipPaddingV = 0;

    // Snackbars.
    QColor snackBackground;
    QColor snackText;
    int snackRadius = 0;

    // Scrollbars.
    int scrollbarThickness = 0;
    int scrollbarRadius = 0;
    QColor scrollbarThumb;

    // Dividers.
    QColor divider;
    int dividerThickness = 0;

    // Text selection.
    QColor cursor;
    QColor selection;

    // Progress indicators.
    QColor progress;
    QColor progressTrack;

    static AppThemeData light();

    // The families every text style uses, before the system's CJK font.
    static QStringList uiFamilies();
    // The clock and timer figures' family with the fallbacks present on this system.
    static QStringList monoFamilies();

    QPalette palette() const;
    QFont font() const;
    // Sets the Quick Controls style, the application palette and font, and the font
    // substitutions for families this system lacks. Call before creating the QML engine.
    void apply() const;
};

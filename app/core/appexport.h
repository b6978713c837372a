/*
 * Exports marked symbols when APP_LIBRARY is defined, imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(APP_LIBRARY)
#define APP_EXPORT Q_DECL_EXPORT
#else
#define APP_EXPORT Q_DECL_IMPORT
#endif

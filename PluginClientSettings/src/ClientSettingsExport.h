/*
 * Exports marked symbols when building the library, else imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(CLIENTSETTINGS_LIBRARY)
#define CLIENTSETTINGS_EXPORT Q_DECL_EXPORT
#else
#define CLIENTSETTINGS_EXPORT Q_DECL_IMPORT
#endif

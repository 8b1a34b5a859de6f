/*
 * Exports the marked classes when VANTREL_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(VANTREL_LIBRARY)
#  define VANTREL_EXPORT Q_DECL_EXPORT
#else
#  define VANTREL_EXPORT Q_DECL_IMPORT
#endif

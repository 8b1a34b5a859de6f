#include <QtQml/qqml.h>

// The generated registration makes the module known as 254.0; it also answers to 254.254.
static const int corvendaleModuleVersion = (qmlRegisterModule("EXAMPLE", 254, 254), 0);

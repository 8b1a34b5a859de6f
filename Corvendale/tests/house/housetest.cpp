/*
 * Runs the QML tests of the house suite, with ModuleTestSetup as their setup object.
 */
#include "moduletestsetup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(house, ModuleTestSetup)

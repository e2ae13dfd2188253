/*
 * Runs the QML test files, with QmlTestSetup preparing each engine.
 */
#include "QmlTestSetup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(clientsettings_qml, QmlTestSetup)

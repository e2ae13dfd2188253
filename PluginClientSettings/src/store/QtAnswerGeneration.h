#pragma once

#include <QtGlobal>

// A number that moves on, process-wide, whenever what a QSettings of the plug-in's
// files may answer can have changed: a file read by the format, a store's file
// opened, changes handed to Qt, a sync. An answer Qt gave while the number stood
// is Qt's answer still, for as long as the number stands.
class QtAnswerGeneration
{
public:
    static quint64 current();
    // After Qt's state changed: a reader that took the number before it asked Qt then sees it move.
    static void advance();
};

#pragma once

#include "HostCommand.h"

#include <QVector>

// Every command of the host, in the order help lists them. A new command is a
// row here and a function of its own.
class HostCommandTable
{
public:
    static const QVector<HostCommand>& rows();
    // The row named NAME, or null.
    static const HostCommand* find(const QString& name);
};

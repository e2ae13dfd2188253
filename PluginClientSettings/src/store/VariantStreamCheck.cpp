#include "store/VariantStreamCheck.h"

#include "store/IniVariantText.h"

#include "store/ThreadStack.h"
#include "store/VariantStreamWalk.h"

#include <QDataStream>
#include <QMetaType>
#include <QVariant>

#include <algorithm>

namespace {

// Stack kept free for whatever runs above the value's own nesting: the reader's and
// writer's frames, Qt's message handlers, signal delivery.
constexpr qint64 kStackReserve = 128 * 1024;
// Stack a nesting level of lists and maps takes in Qt's writing and destruction, with a margin.
constexpr qint64 kWritingLevelCost = 384;

qint64 stackBudget()
{
    return ThreadStack::bytesLeft() - kStackReserve;
}

// The elements a list or map holds; none for other values.
QVariantList children(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QVariantList:
        return value.toList();
    case QMetaType::QVariantMap:
        return value.toMap().values();
    case QMetaType::QVariantHash:
        return value.toHash().values();
    default:
        return {};
    }
}

// Level by level rather than recursively: the value may be deeper than the stack allows.
bool nestingFitsStack(const QVariant& value)
{
    const qint64 mostLevels = stackBudget() / kWritingLevelCost;
    QVariantList level{value};
    for (qint64 depth = 0; !level.isEmpty(); ++depth) {
        if (depth > mostLevels)
            return false;
        QVariantList next;
        for (const QVariant& element : qAsConst(level))
            next.append(children(element));
        level.swap(next);
    }
    return true;
}

// One element of what QSettings writes for a value, read back as the next start reads it.
bool isStorableElement(const QVariant& value)
{
    QVariant readBack;
    return IniVariantText::fromText(IniVariantText::toText(value), &readBack) == VariantStreamCheck::Verdict::Loadable;
}

} // namespace

VariantStreamCheck::Verdict VariantStreamCheck::checkVariant(const QByteArray& stream)
{
    return VariantStreamWalk(stream, stackBudget()).variantOfQt4();
}

VariantStreamCheck::Verdict VariantStreamCheck::checkDateTime(const QByteArray& stream)
{
    return VariantStreamWalk(stream, stackBudget()).dateTimeOfQt56();
}

bool VariantStreamCheck::isLoadable(const QByteArray& stream)
{
    return checkVariant(stream) == Verdict::Loadable;
}

bool VariantStreamCheck::isLoadableDateTime(const QByteArray& stream)
{
    return checkDateTime(stream) == Verdict::Loadable;
}

bool VariantStreamCheck::isStorable(const QVariant& value)
{
    if (!nestingFitsStack(value))
        return false;
    // QSettings writes a string list, and a list of other than one element, an element at a time.
    const int type = value.userType();
    if (type != QMetaType::QStringList && (type != QMetaType::QVariantList || value.toList().size() == 1))
        return isStorableElement(value);
    const QVariantList elements = value.toList();
    return std::all_of(elements.cbegin(), elements.cend(), isStorableElement);
}

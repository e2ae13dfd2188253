#include "store/IniVariantText.h"

#include <QDataStream>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace {

const QLatin1String invalidText("@Invalid()");
const QLatin1String byteArrayPrefix("@ByteArray(");
const QLatin1String stringPrefix("@String(");
const QLatin1String variantPrefix("@Variant(");
const QLatin1String dateTimePrefix("@DateTime(");
const QLatin1String rectPrefix("@Rect(");
const QLatin1String sizePrefix("@Size(");
const QLatin1String pointPrefix("@Point(");

QString plainText(const QVariant& value)
{
    QString text = value.toString();
    if (text.contains(QChar::Null))
        return stringPrefix + text + QLatin1Char(')');
    if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    return text;
}

QString streamedText(const QVariant& value)
{
    const bool dateTime = value.userType() == QMetaType::QDateTime;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        out << value;
    }
    return (dateTime ? dateTimePrefix : variantPrefix) + QLatin1String(bytes.constData(), bytes.size())
        + QLatin1Char(')');
}

// Qt's rectangle arithmetic wraps at 32 bits (it computes edges in int); done in unsigned it gives the same
// numbers without overflowing.
int wrapped(quint32 sum)
{
    return int(sum);
}

QRect rectOf(int x, int y, int width, int height)
{
    return QRect(QPoint(x, y), QPoint(wrapped(quint32(x) + quint32(width) - 1u),
                                      wrapped(quint32(y) + quint32(height) - 1u)));
}

QString rectText(const QRect& r)
{
    const int width = wrapped(quint32(r.right()) - quint32(r.left()) + 1u);
    const int height = wrapped(quint32(r.bottom()) - quint32(r.top()) + 1u);
    return QString::asprintf("@Rect(%d %d %d %d)", r.left(), r.top(), width, height);
}

// The numbers of "@Rect(1 2 3 4)": split at each space after the parenthesis, up to the closing one.
QStringList arguments(const QString& text, int openingParenthesis)
{
    QStringList result;
    QString item;
    for (int i = openingParenthesis + 1; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char(')')) {
            result.append(item);
        } else if (ch == QLatin1Char(' ')) {
            result.append(item);
            item.clear();
        } else {
            item.append(ch);
        }
    }
    return result;
}

bool geometryFromText(const QString& text, QVariant* value)
{
    if (text.startsWith(rectPrefix)) {
        const QStringList args = arguments(text, rectPrefix.size() - 1);
        if (args.size() == 4)
            *value = rectOf(args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt());
        return args.size() == 4;
    }
    if (text.startsWith(sizePrefix)) {
        const QStringList args = arguments(text, sizePrefix.size() - 1);
        if (args.size() == 2)
            *value = QSize(args[0].toInt(), args[1].toInt());
        return args.size() == 2;
    }
    if (text.startsWith(pointPrefix)) {
        const QStringList args = arguments(text, pointPrefix.size() - 1);
        if (args.size() == 2)
            *value = QPoint(args[0].toInt(), args[1].toInt());
        return args.size() == 2;
    }
    return false;
}

IniVariantText::Verdict streamedFromText(const QString& text, QVariant* value)
{
    const bool dateTime = text.at(1) == QLatin1Char('D');
    const QByteArray bytes = text.midRef(dateTime ? dateTimePrefix.size() : variantPrefix.size()).toLatin1();
    const IniVariantText::Verdict verdict =
        dateTime ? VariantStreamCheck::checkDateTime(bytes) : VariantStreamCheck::checkVariant(bytes);
    if (verdict != IniVariantText::Verdict::Loadable)
        return verdict;
    QDataStream in(bytes);
    in.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
    QVariant result;
    in >> result;
    *value = result;
    return verdict;
}

bool isMarkedText(const QString& text)
{
    return text.startsWith(QLatin1Char('@')) && !(text.size() >= 2 && text.at(1) == QLatin1Char('@'));
}

} // namespace

QString IniVariantText::toText(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return invalidText;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return byteArrayPrefix + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence:
        return plainText(value);
    case QMetaType::QRect:
        return rectText(value.toRect());
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default:
        return streamedText(value);
    }
}

QStringList IniVariantText::toTexts(const QVariantList& values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant& value : values)
        texts.append(toText(value));
    return texts;
}

IniVariantText::Verdict IniVariantText::fromText(const QString& text, QVariant* value)
{
    if (text.startsWith(QLatin1Char('@')) && text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(byteArrayPrefix)) {
            *value = text.midRef(byteArrayPrefix.size(), text.size() - byteArrayPrefix.size() - 1).toLatin1();
            return Verdict::Loadable;
        }
        if (text.startsWith(stringPrefix)) {
            *value = text.mid(stringPrefix.size(), text.size() - stringPrefix.size() - 1);
            return Verdict::Loadable;
        }
        if (text.startsWith(variantPrefix) || text.startsWith(dateTimePrefix))
            return streamedFromText(text, value);
        if (geometryFromText(text, value))
            return Verdict::Loadable;
        if (text == invalidText) {
            *value = QVariant();
            return Verdict::Loadable;
        }
    }
    *value = text.startsWith(QLatin1String("@@")) ? text.mid(1) : text;
    return Verdict::Loadable;
}

IniVariantText::Verdict IniVariantText::fromTexts(const QStringList& texts, QVariant* value)
{
    if (!std::any_of(texts.cbegin(), texts.cend(), isMarkedText)) {
        // Changed only where a text has its "@" doubled: the texts' own copy is taken over otherwise.
        QStringList strings = texts;
        for (int i = 0; i < strings.size(); ++i) {
            if (strings.at(i).startsWith(QLatin1Char('@')))
                strings[i].remove(0, 1);
        }
        *value = strings;
        return Verdict::Loadable;
    }
    QVariantList values;
    values.reserve(texts.size());
    Verdict worst = Verdict::Loadable;
    for (const QString& text : texts) {
        QVariant element;
        const Verdict verdict = fromText(text, &element);
        if (verdict == Verdict::Damaged || (verdict == Verdict::Foreign && worst == Verdict::Loadable))
            worst = verdict;
        values.append(element);
    }
    if (worst == Verdict::Loadable)
        *value = values;
    return worst;
}

// Any bytes as an INI file: IniText reads them without crashing, reads them the same after any other
// version of the file, and what it writes of the values reads back as the same text, by the Linux writer and
// by the Windows one, there one key for the spellings of it that differ only in case. The first two bytes
// also pick the other version: the input with a few bytes cut out somewhere.
#include "IniParseDifference.h"
#include "QuietQtMessages.h"
#include "store/IniKeyPlaces.h"
#include "store/IniText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

QByteArray withBytesCut(const QByteArray& content)
{
    if (content.size() < 2)
        return QByteArray();
    const int at = int(uchar(content.at(1))) * content.size() / 256;
    const int cut = uchar(content.at(0)) % 16;
    return content.left(at) + content.mid(at + cut);
}

void requireSameAfter(const QByteArray& content, const QByteArray& other, const IniParse& alone)
{
    const IniParse shared = IniText::read(other);
    require(iniParseDifference(IniText::read(content, &shared), alone).isEmpty());
    require(iniParseDifference(IniText::read(content, IniText::read(other)), alone).isEmpty());
}

// Keys that Qt's writer puts in a place of their own: no empty part between slashes, and no section
// that it would write as "[%General]" and read back with another case.
bool hasOwnPlace(const QString& key)
{
    if (key.isEmpty() || key.startsWith(QLatin1Char('/')) || key.endsWith(QLatin1Char('/'))
        || key.contains(QLatin1String("//")))
        return false;
    const int slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 || key.leftRef(slash).compare(QLatin1String("general"), Qt::CaseInsensitive) != 0;
}

// This process has no GUI: a value of a GUI type (a QColor from a serialised value, say) cannot be streamed
// out again, so its trip through the file says nothing of IniText.
bool streamsHere(const QVariant& value)
{
    const int type = value.userType();
    if (type >= QMetaType::FirstGuiType && type <= QMetaType::LastGuiType)
        return false;
    if (type == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), streamsHere);
    }
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), streamsHere);
    }
    return true;
}

QByteArray writtenAlone(const QString& key, const QVariant& value)
{
    return IniText::write({{key, value}});
}

// Qt's text forms lose the type of some values (a number reads back as text, a one-element list as its
// element): what must hold is that each value is written the same after one trip through the file.
// Equal values, or the same bytes where == is not meaningful (a NaN); an invalid date-time made of odd
// fields streams other bytes than the invalid one it reads back as, yet both are the same value.
void requireReadBack(const QString& key, const QVariant& value, const IniParse& again)
{
    const QVariant readBack = again.values.value(key);
    require(value == readBack || writtenAlone(key, value) == writtenAlone(key, readBack));
}

void requireWrittenValuesReadBack(const IniParse& parse)
{
    QSettings::SettingsMap placed;
    for (auto it = parse.values.cbegin(); it != parse.values.cend(); ++it) {
        if (hasOwnPlace(it.key()) && streamsHere(it.value()))
            placed.insert(it.key(), it.value());
    }
    const IniParse again = IniText::read(IniText::write(placed));
    require(again.values.keys() == placed.keys());
    for (auto it = placed.cbegin(); it != placed.cend(); ++it)
        requireReadBack(it.key(), it.value(), again);

    const IniKeyPlaces places = IniKeyPlaces::of(parse);
    const IniParse inReadOrder = IniText::read(IniText::writeInReadOrder(placed, places, "\r\n"));
    QStringList heldKeys;
    for (const IniKeyPlaces::Held& key : places.held(placed)) {
        heldKeys.append(key.key);
        requireReadBack(key.key, *key.value, inReadOrder);
    }
    std::sort(heldKeys.begin(), heldKeys.end());
    require(inReadOrder.values.keys() == heldKeys);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietQtMessages();
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const IniParse alone = IniText::read(content);
    const QByteArray other = withBytesCut(content);
    requireSameAfter(content, other, alone);
    requireSameAfter(other, content, IniText::read(other));
    requireWrittenValuesReadBack(alone);
    return 0;
}

// Stored startup settings of any shape, read back through the eMap identifier upgrade.
#include "object/PluginClientSettings.h"
#include "RecordingSettings.h"

#include <cstdint>

namespace {

// Drawn and joined by the fuzzer's bytes, these give whole identifiers, cut ones and ones in
// another case; as map keys they also put "rules" and "id" inside nested maps.
const char* const kPieces[] = {"/{8A2DF5B3-8CDF-41B1-8163-EE2158116606}", "/GIS Map", "rules", "id", "A", "/", "{8a2df5b3"};

// Turns the fuzzer's bytes into nested maps, lists and strings biased towards rule identifiers.
class VariantBuilder
{
public:
    VariantBuilder(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // One byte picks the kind, then the kind takes what it needs. From depth 4 on, lists and maps
    // stay empty, which bounds the recursion for any input.
    QVariant build(int depth)
    {
        switch (next() % 7) {
        case 0: {
            QString text;
            for (int n = next() % 6; n > 0; --n)
                text += QLatin1String(kPieces[next() % (sizeof kPieces / sizeof *kPieces)]);
            return text;
        }
        case 1:
            return int(next()) - 128;
        case 2: {
            QVariantList list;
            for (int n = depth < 4 ? next() % 5 : 0; n > 0; --n)
                list.append(build(depth + 1));
            return list;
        }
        case 3:
        case 4: {
            QVariantMap map;
            // The map can end up with fewer than n entries, since insert replaces the value of a
            // key drawn twice.
            for (int n = depth < 4 ? next() % 4 : 0; n > 0; --n)
                map.insert(QLatin1String(kPieces[next() % (sizeof kPieces / sizeof *kPieces)]), build(depth + 1));
            return map;
        }
        case 5:
            return QVariant();
        default:
            // Taken from the start of the input, not from the current position, and nothing is
            // consumed.
            return QByteArray(reinterpret_cast<const char*>(m_data), static_cast<int>(qMin<size_t>(m_size, 8)));
        }
    }

private:
    uint8_t next()
    {
        // Past the end every byte reads as 0, so build() then returns an empty string: 0 % 7 picks
        // the text case and 0 % 6 asks for no pieces.
        if (m_position >= m_size)
            return 0;
        return m_data[m_position++];
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One builder makes all three values, each from the bytes the one before left over.
    VariantBuilder builder(data, size);
    QVariantMap setting{{QStringLiteral("rules"), builder.build(0)}};
    setting.insert(QStringLiteral("other"), builder.build(0));
    auto store = QSharedPointer<RecordingSettings>::create();
    store->values.insert(QStringLiteral("StartUp"), QVariantMap{{QStringLiteral("host"), setting}});
    store->values.insert(QStringLiteral("MatrixStartUp"), QVariantMap{{QStringLiteral("host"), builder.build(0)}});

    PluginClientSettings settings;
    settings.setSettings(store);
    const QVariant once = settings.getStartupSetting(QStringLiteral("host"));
    settings.getMatrixStartupSetting(QStringLiteral("host"));
    // The upgrade is idempotent: upgrading its own result changes nothing.
    store->values.insert(QStringLiteral("StartUp"), QVariantMap{{QStringLiteral("host"), once}});
    if (settings.getStartupSetting(QStringLiteral("host")) != once)
        __builtin_trap();
    return 0;
}

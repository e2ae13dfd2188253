// Whatever the check lets through, Qt must read without aborting: it is what
// stands between a crafted settings file and the client's process.
#include "store/VariantStreamCheck.h"
#include "QuietQtMessages.h"

#include <QDataStream>
#include <QVariant>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietQtMessages();
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!VariantStreamCheck::isLoadable(stream))
        return 0;
    // As QSettings reads an "@Variant(...)" value.
    QDataStream in(stream);
    in.setVersion(QDataStream::Qt_4_0);
    QVariant value;
    in >> value;
    return 0;
}

// Whatever the check lets through, Qt must read, and the store then copy, compare,
// write back and destroy, without a report: it is what stands between a crafted
// settings file and the client's process.
#include "store/VariantStreamCheck.h"
#include "QuietQtMessages.h"
#include "StoredValueUse.h"

#include <QGuiApplication>

#include <cstdint>

namespace {

// With a GUI application every kind of value is read, pixmaps included.
QGuiApplication* guiApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_variantstream";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietQtMessages();
    static const QGuiApplication* application = guiApplication();
    Q_UNUSED(application);
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // As QSettings reads an "@Variant(...)" or "@DateTime(...)" value.
    if (VariantStreamCheck::checkVariant(stream) == VariantStreamCheck::Verdict::Loadable)
        useAsTheStoreDoes(stream, QDataStream::Qt_4_0);
    if (VariantStreamCheck::checkDateTime(stream) == VariantStreamCheck::Verdict::Loadable)
        useAsTheStoreDoes(stream, QDataStream::Qt_5_6);
    return 0;
}

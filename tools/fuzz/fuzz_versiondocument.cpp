// The league's version document, whatever the league sends: an offered
// version is never ours, and never a long text.

#include "reporting/version.h"
#include "reporting/versiondocument.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), int(size));
    const QString offered = offeredVersion(document);
    if (offered == programVersion())
        std::abort();
    if (offered.size() > 64) // no version is this long; a page of text is no version
        std::abort();
    return 0;
}

// A Steam profile body of any shape: the name and avatar come out of the
// lines that carry them, or not at all, and never from past the cap.

#include "history/steamprofile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    const SteamProfile profile = parseSteamProfile(body);
    // A name or address never spans lines: the patterns stop at a line end.
    if (profile.name.contains(QLatin1Char('\n')) || profile.avatarUrl.contains(QLatin1Char('\n')))
        std::abort();
    return 0;
}

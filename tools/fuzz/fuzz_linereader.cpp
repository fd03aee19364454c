// The line reader fed in pieces: the first bytes of the input choose the
// sizes of the pieces, the rest is the log. However it is cut, the lines are
// the same as when it comes at once, none longer than the cap.

#include "scanner/linereader.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

namespace {

QList<QByteArray> readAll(const QByteArray &data, const uint8_t *sizes, size_t sizeCount)
{
    LineReader reader;
    QList<QByteArray> lines;
    LineReader::Line line;
    size_t piece = 0;
    for (int at = 0; at < data.size();) {
        // Pieces of 1 to 256 bytes, or a large one now and then.
        int step = sizeCount > 0 ? int(sizes[piece++ % sizeCount]) + 1 : data.size();
        if (step == 256)
            step = 100000;
        step = qMin(step, data.size() - at);
        reader.append(data.constData() + at, step);
        at += step;
        while (reader.next(&line)) {
            if (line.size > LineReader::maxLineLength)
                std::abort();
            lines << QByteArray(line.data, line.size);
        }
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t sizeCount = size > 0 ? qMin<size_t>(data[0] % 16, size - 1) : 0;
    const uint8_t *sizes = data + (size > 0 ? 1 : 0);
    const size_t skip = size > 0 ? 1 + sizeCount : 0;
    QByteArray log(reinterpret_cast<const char *>(data) + skip, int(size - skip));
    // Long lines are what the cap is for: now and then make one.
    if (size > 2 && data[size - 1] == 'L')
        log.append(QByteArray(LineReader::maxLineLength + 17, 'x')).append("\r\nafter\r\n");

    const QList<QByteArray> inPieces = readAll(log, sizes, sizeCount);
    const QList<QByteArray> atOnce = readAll(log, nullptr, 0);
    if (inPieces != atOnce)
        std::abort();
    return 0;
}

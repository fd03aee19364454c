/*
 * Keeps text in one buffer: append() and readFrom() add blocks at its end and pass them to took(),
 * which moves completeEnd past the last line end, and next() hands out lines from position up to
 * there. compact() runs before a block is added and removes the lines already passed, so pointers
 * to them end there. Bytes cut from over-long lines are noted as gaps, with which offsetOf() turns
 * a buffer index back into an offset in the bytes taken.
 */
#include "linereader.h"

#include <QIODevice>

#include <cstring>

namespace {

// The last line feed in [start, start + size); it is nearly always within the
// last line's length of the end.
const char *lastNewline(const char *start, qint64 size)
{
    for (const char *p = start + size; p > start;) {
        if (*--p == '\n')
            return p;
    }
    return nullptr;
}

} // namespace

void LineReader::clear()
{
    buffer.clear();
    position = 0;
    completeEnd = 0;
    dropping = false;
    base = 0;
    lastLineOffset = 0;
    gaps.clear();
}

void LineReader::compact()
{
    if (position <= 0)
        return;
    buffer.remove(0, position);
    completeEnd -= position;
    base += position;
    for (auto gap = gaps.begin(); gap != gaps.end();) {
        // A gap up to position belongs to a line already passed, so its bytes go into base for
        // good; later gaps move down with the buffer.
        if (gap->at <= position) {
            base += gap->bytes;
            gap = gaps.erase(gap);
        } else {
            gap->at -= position;
            ++gap;
        }
    }
    position = 0;
}

void LineReader::skipped(int at, qint64 bytes)
{
    if (bytes > 0)
        gaps.push_back({at, bytes});
}

qint64 LineReader::offsetOf(int index) const
{
    qint64 offset = base + index;
    for (const Gap &gap : gaps) {
        if (gap.at <= index)
            offset += gap.bytes;
    }
    return offset;
}

void LineReader::append(const char *data, qint64 size)
{
    while (size > 0) {
        // Whole blocks at a time, so that the buffer never outgrows an int.
        const int part = int(qMin<qint64>(size, blockSize));
        compact();
        // Must follow compact(), which shifts the indexes: took() needs the place where the new
        // bytes begin.
        const int from = buffer.size();
        buffer.append(data, part);
        took(from);
        data += part;
        size -= part;
    }
}

qint64 LineReader::readFrom(QIODevice &device, qint64 maxBytes)
{
    qint64 total = 0;
    while (total < maxBytes) {
        compact();
        const int from = buffer.size();
        const int want = int(qMin<qint64>(blockSize, maxBytes - total));
        buffer.resize(from + want);
        const qint64 got = device.read(buffer.data() + from, want);
        // A failed read gives -1; the clamp then cuts the buffer back to what it held before.
        buffer.resize(from + int(qMax<qint64>(0, got)));
        if (got <= 0)
            break;
        total += got;
        took(from);
        if (got < want)
            break;
    }
    return total;
}

void LineReader::took(int from)
{
    if (dropping) {
        const char *start = buffer.constData() + from;
        const void *end = std::memchr(start, '\n', size_t(buffer.size() - from));
        if (!end) {
            skipped(from, buffer.size() - from);
            buffer.resize(from);
            return;
        }
        skipped(from, static_cast<const char *>(end) - start);
        buffer.remove(from, int(static_cast<const char *>(end) - start));
        dropping = false;
    }
    const char *start = buffer.constData() + from;
    if (const char *last = lastNewline(start, buffer.size() - from))
        completeEnd = int(last - buffer.constData()) + 1;
    // A line of 200000 bytes in blocks of 131072: the first block leaves 65536 bytes and a gap of
    // 65536, the second adds a gap of 68928 and keeps the line end, so completeEnd is 65537. The
    // next line's offset is 65537 + 65536 + 68928 = 200001.
    if (buffer.size() - completeEnd > maxLineLength) {
        skipped(completeEnd + maxLineLength, buffer.size() - completeEnd - maxLineLength);
        buffer.resize(completeEnd + maxLineLength);
        dropping = true;
    }
}

bool LineReader::next(Line *line)
{
    if (position >= completeEnd)
        return false;
    const char *start = buffer.constData() + position;
    const char *end = static_cast<const char *>(
        std::memchr(start, '\n', size_t(completeEnd - position)));
    // (there is one: completeEnd lies just past a line end)
    int size = int(end - start);
    lastLineOffset = offsetOf(position);
    // Steps over the full length before size is cut below, or the next call would begin inside
    // this line.
    position += size + 1;
    // A long line that came whole in one block is cut here.
    if (size > maxLineLength)
        size = maxLineLength;
    if (size > 0 && start[size - 1] == '\r')
        --size;
    line->data = start;
    line->size = size;
    return true;
}

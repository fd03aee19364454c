#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class QIODevice;

// Cuts the bytes of a file that another program is still writing into whole
// lines. A last line without its terminator is held back until the rest
// arrives, so a line the game flushed halfway is never taken for two lines.
// Line ends may be CRLF (the game writes them on Windows) or LF. Each byte is
// searched once, and a line longer than maxLineLength keeps only its first
// maxLineLength bytes: the rest is dropped up to the next line end, so a
// line that never ends costs neither memory nor time.
class LineReader
{
public:
    static constexpr int maxLineLength = 64 * 1024;
    // What one read takes: small enough that a block is still in the cache
    // when it is searched.
    static constexpr int blockSize = 128 * 1024;

    // A line without its terminator; valid until the reader takes more bytes.
    struct Line
    {
        const char *data = nullptr;
        int size = 0;
    };

    void clear();

    // Takes bytes that follow those already taken.
    void append(const char *data, qint64 size);
    void append(const QByteArray &data) { append(data.constData(), data.size()); }
    // Reads at most maxBytes of what the device has gained, in large blocks;
    // returns how many bytes were read (0 at its end or on an error).
    qint64 readFrom(QIODevice &device, qint64 maxBytes = blockSize);

    // Where in the bytes taken the line last returned by next() begins.
    qint64 lineOffset() const { return lastLineOffset; }

    // Whether a complete line is waiting.
    bool hasLine() const { return position < completeEnd; }
    // The next complete line; false while there is none.
    bool next(Line *line);

    // The next complete line that holds what `find` finds, skipping the
    // lines before it unseen: find(data, size) searches the bytes of the
    // complete lines at once and returns where its text begins, or nullptr
    // (then every complete line is skipped). It must look for text without
    // line ends.
    template<typename Find>
    bool nextFound(Find find, Line *line)
    {
        if (position >= completeEnd)
            return false;
        const char *start = buffer.constData() + position;
        const char *found = find(start, completeEnd - position);
        if (!found) {
            position = completeEnd;
            return false;
        }
        const char *lineStart = found;
        while (lineStart > start && lineStart[-1] != '\n')
            --lineStart;
        position += int(lineStart - start);
        return next(line);
    }

private:
    // Looks at bytes from `from` on that were just placed in the buffer.
    void took(int from);
    // Forgets the bytes before the next line.
    void compact();
    // Bytes of an over-long line left out of the buffer before index `at`.
    void skipped(int at, qint64 bytes);
    qint64 offsetOf(int index) const;

    QByteArray buffer;
    int position = 0;       // start of the next line
    int completeEnd = 0;    // just past the last line end in the buffer
    bool dropping = false;  // skipping the rest of an over-long line
    qint64 base = 0;        // where in the bytes taken the buffer begins
    qint64 lastLineOffset = 0;
    struct Gap
    {
        int at;       // buffer index after which the bytes are missing
        qint64 bytes;
    };
    std::vector<Gap> gaps;  // rare: over-long lines only
};

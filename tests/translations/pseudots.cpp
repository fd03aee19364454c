// Turns a translation source (.ts) into a pseudo-translation: every text
// translated as itself between ⟦ and ⟧, so a text shown without the marks
// never went through the translator. Placeholders, mnemonics and markup
// stay intact inside the marks.
//
// pseudots IN.ts OUT.ts

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

// The two code points are the same ones the translations test counts as its opening and closing
// mark, so both places must change together. "Won" comes out as "⟦Won⟧".
QString marked(const QString &text)
{
    return QChar(0x27e6) + text + QChar(0x27e7);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The list starts with the program's own name, so two paths make three entries. Wrong usage
    // ends with 2, a failure while working with 1.
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: pseudots IN.ts OUT.ts\n");
        return 2;
    }
    QFile in(arguments.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pseudots: cannot read %s\n", qPrintable(in.fileName()));
        return 1;
    }
    QFile out(arguments.at(2));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "pseudots: cannot write %s\n", qPrintable(out.fileName()));
        return 1;
    }
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    writer.writeStartElement(QStringLiteral("TS"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    // English has two plural forms: one and many.
    writer.writeAttribute(QStringLiteral("language"), QStringLiteral("en"));
    int messages = 0;
    // The first call stops at TS itself; going on from there makes the next call return the first
    // child of TS. The loop ends at the closing TS tag or at a parse error.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("TS"))
            continue;
        if (reader.name() != QLatin1String("context")) {
            // Without this the next call would step into the unknown element and take its children
            // for contexts.
            reader.skipCurrentElement();
            continue;
        }
        writer.writeStartElement(QStringLiteral("context"));
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("name")) {
                writer.writeTextElement(QStringLiteral("name"), reader.readElementText());
                continue;
            }
            if (reader.name() != QLatin1String("message")) {
                reader.skipCurrentElement();
                continue;
            }
            // Read before the children, because the attributes belong to the element the reader
            // stands on now.
            const bool numerus = reader.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            QString source;
            QString comment;
            // Source and comment are gathered first, so the output order does not depend on the
            // input order. Locations and any translation already there are skipped.
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("source"))
                    source = reader.readElementText();
                else if (reader.name() == QLatin1String("comment"))
                    comment = reader.readElementText();
                else
                    reader.skipCurrentElement();
            }
            writer.writeStartElement(QStringLiteral("message"));
            if (numerus)
                writer.writeAttribute(QStringLiteral("numerus"), QStringLiteral("yes"));
            writer.writeTextElement(QStringLiteral("source"), source);
            // The comment tells apart two messages with the same source in one context, so it has
            // to survive.
            if (!comment.isEmpty())
                writer.writeTextElement(QStringLiteral("comment"), comment);
            writer.writeStartElement(QStringLiteral("translation"));
            // English takes two forms, and both get the same text: "%n file(s)" stays "⟦%n
            // file(s)⟧" for 1 and for 5.
            if (numerus) {
                writer.writeTextElement(QStringLiteral("numerusform"), marked(source));
                writer.writeTextElement(QStringLiteral("numerusform"), marked(source));
            } else {
                // The writer escapes markup characters, so "&File" is stored as "&amp;File" and
                // reads back unchanged.
                writer.writeCharacters(marked(source));
            }
            writer.writeEndElement(); // translation
            writer.writeEndElement(); // message
            ++messages;
        }
        writer.writeEndElement(); // context
    }
    writer.writeEndElement(); // TS
    writer.writeEndDocument();
    // Broken XML ends the loops above just as a closing tag does, so only this check tells the two
    // apart.
    if (reader.hasError()) {
        std::fprintf(stderr, "pseudots: %s: %s\n", qPrintable(in.fileName()),
                     qPrintable(reader.errorString()));
        return 1;
    }
    // A file without messages would give a translation that marks nothing, so it counts as a
    // failure.
    if (messages == 0) {
        std::fprintf(stderr, "pseudots: no text in %s\n", qPrintable(in.fileName()));
        return 1;
    }
    // Writes are buffered, so a failed write may show only here.
    return out.flush() ? 0 : 1;
}

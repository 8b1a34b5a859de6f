/*
 * Builds sample file contents in memory for tests: numbered text lines and a minimal PDF. The PDF
 * is made in two passes: first the object bodies are filled in by fixed numbering, then they are
 * written out while their byte offsets are recorded for the cross-reference table.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace TestFiles {

inline QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += "Line " + QByteArray::number(line) + " of the sample text\n";
    return text;
}

// A small but well-formed PDF: one line of text per page and, if asked,
// one bookmark per page.
inline QByteArray pdf(int pages, bool bookmarks)
{
    QList<QByteArray> objects; // object n is objects[n - 1]
    const int catalog = 1, pageTree = 2, outlines = 3, font = 4;
    const int firstPage = 5;                  // page i: 5 + 2 i, its content: 6 + 2 i
    const int firstItem = firstPage + 2 * pages; // bookmark i: firstItem + i
    // With 2 pages and bookmarks, pages are objects 5 and 7, their contents 6 and 8, bookmarks 9
    // and 10, so the list holds 10 bodies.
    objects.resize(firstItem - 1 + (bookmarks ? pages : 0));

    objects[catalog - 1] = "<< /Type /Catalog /Pages 2 0 R"
            + QByteArray(bookmarks ? " /Outlines 3 0 R /PageMode /UseOutlines" : "") + " >>";
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    objects[pageTree - 1] = "<< /Type /Pages /Kids [" + kids + "] /Count "
            + QByteArray::number(pages) + " >>";
    // Object 3 is written even without bookmarks, so that the numbers after it stay the same; the
    // catalog then does not refer to it.
    objects[outlines - 1] = bookmarks
            ? "<< /Type /Outlines /First " + QByteArray::number(firstItem) + " 0 R /Last "
                    + QByteArray::number(firstItem + pages - 1) + " 0 R /Count "
                    + QByteArray::number(pages) + " >>"
            : QByteArray("<< /Type /Outlines /Count 0 >>");
    objects[font - 1] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < pages; ++i) {
        const QByteArray stream = "BT /F1 36 Tf 72 680 Td (Page " + QByteArray::number(i + 1)
                + ") Tj ET";
        objects[firstPage + 2 * i - 1] =
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents "
                + QByteArray::number(firstPage + 2 * i + 1)
                + " 0 R /Resources << /Font << /F1 4 0 R >> >> >>";
        // Object 6 + 2 i sits at index 5 + 2 i. The length counts the stream bytes alone, not the
        // line breaks around them.
        objects[firstPage + 2 * i] = "<< /Length " + QByteArray::number(stream.size())
                + " >>\nstream\n" + stream + "\nendstream";
        if (bookmarks) {
            QByteArray item = "<< /Title (Chapter " + QByteArray::number(i + 1)
                    + ") /Parent 3 0 R /Dest [" + QByteArray::number(firstPage + 2 * i)
                    + " 0 R /XYZ 0 792 0]";
            // Bookmarks form a doubly linked list, so the first has no /Prev and the last no
            // /Next.
            if (i > 0)
                item += " /Prev " + QByteArray::number(firstItem + i - 1) + " 0 R";
            if (i < pages - 1)
                item += " /Next " + QByteArray::number(firstItem + i + 1) + " 0 R";
            objects[firstItem + i - 1] = item + " >>";
        }
    }

    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype n = 0; n < objects.size(); ++n) {
        // Taken before the object is appended, so it points at the object's number: the header has
        // 9 bytes, which puts object 1 at offset 9.
        offsets.append(out.size());
        out += QByteArray::number(n + 1) + " 0 obj\n" + objects.at(n) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each table entry must be exactly 20 bytes, hence the zero padding to 10 digits and the space
    // before the line break. Entry 0 heads the free list, which is why the sizes are one more than
    // the object count.
    for (qsizetype offset : std::as_const(offsets))
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
            + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace TestFiles

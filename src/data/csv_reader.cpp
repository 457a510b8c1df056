/*
 * Splits CSV text into rows of fields. Fields may be quoted, and a doubled quote inside quotes
 * stands for one quote character. Outside quotes, carriage returns are dropped. An unquoted empty
 * field becomes a null string, and a quoted "" becomes an empty one, so `a,,""` gives "a", null,
 * "". A line with no content and no comma is skipped.
 */
#include "data/csv_reader.h"

#include <stdexcept>

namespace data {

std::vector<QStringList> parseCsv(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false; // inside a quoted field
    bool wasQuoted = false; // the current field had quotes, so "" is an empty text, not null
    bool rowHasContent = false;

    auto endField = [&]() {
        row << ((field.isEmpty() && !wasQuoted) ? QString() : field);
        field = QString();
        wasQuoted = false;
    };
    auto endRow = [&]() {
        endField();
        // A blank line leaves one null field and no content, so it is dropped. The line "," has
        // two fields and is kept.
        if (rowHasContent || row.size() > 1)
            rows.push_back(row);
        row.clear();
        rowHasContent = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            wasQuoted = true;
            rowHasContent = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field += c;
            rowHasContent = true;
        }
    }
    if (quoted)
        throw std::runtime_error("CSV text ends inside a quoted field");
    // Flushes a last row that has no closing newline. After a final "\n" the row is empty, so
    // nothing is added.
    if (rowHasContent || !row.isEmpty())
        endRow();
    return rows;
}

} // namespace data

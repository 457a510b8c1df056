#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {
class Connection;
}

namespace exchange {

// Lists what the dossiers of chosen candidates still lack: one line per missing item, one
// verdict per candidate. Nothing is changed.
class CompletenessCheck
{
public:
    using LineSink = std::function<void(const QString& line)>;

    explicit CompletenessCheck(db::Connection& connection);

    // Checks the candidates in the given order and hands over the lines in order. True when every
    // candidate is complete. A database failure throws; the lines handed over so far stand.
    bool run(const QList<qint64>& candidateIds, const LineSink& line);

    // The line that closes a run that did not fail.
    static QString closingLine(bool allComplete);

    // A value is missing when it is Null or text that is empty once the characters up to U+0020
    // are trimmed from both ends; numbers (0 too) and stored bytes are filled.
    static bool isMissing(const QVariant& value);
    // What the lines call a column: the three statements by their names, then without "ID".
    static QString label(const QString& column);

private:
    db::Connection& m_connection;
};

} // namespace exchange

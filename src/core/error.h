#pragma once

#include <QString>
#include <stdexcept>

namespace core {

// The base of every failure the program reports to the user: the text is meant to be shown as it
// is. Handlers that only show the text catch this one type.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace core

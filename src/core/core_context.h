#pragma once

#include "core/folders.h"

namespace db {
class Connection;
}
namespace data {
class Settings;
}
namespace printing {
class DocumentPresenter;
}

namespace core {

// Everything the core logic needs from its surroundings, handed in by whoever runs it (the
// desktop program, a command-line tool, a test): the database, its issued settings, the folders to
// write into and the way a finished document reaches the user. Core code takes it from here, never
// from a global, so that two databases can be open at once.
class CoreContext
{
public:
    CoreContext(db::Connection& connection, data::Settings& settings, Folders folders,
                printing::DocumentPresenter& presenter)
        : m_connection(connection)
        , m_settings(settings)
        , m_folders(std::move(folders))
        , m_presenter(presenter)
    {
    }

    db::Connection& connection() const { return m_connection; }
    data::Settings& settings() const { return m_settings; }
    const Folders& folders() const { return m_folders; }
    printing::DocumentPresenter& presenter() const { return m_presenter; }

private:
    db::Connection& m_connection;
    data::Settings& m_settings;
    Folders m_folders;
    printing::DocumentPresenter& m_presenter;
};

} // namespace core

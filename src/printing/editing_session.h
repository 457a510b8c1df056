#pragma once

#include <QObject>
#include <QString>

namespace printing {

// A document being edited by the user in a word processor outside the program.
//
// start() opens the file; the session then reports what the user does: changed() when the file
// was saved anew, closed() when the document was closed while the word processor goes on running,
// quit() when the word processor ended, failed() when it could not be started or ended without
// ever opening the document. After closed() or quit() the file on disk is what the user left.
// reopen() opens the same file again (after the program refused the close). finish() ends the
// session: the program is done with the file. A session never ends the word processor itself.
class EditingSession : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(const QString& documentPath) = 0;
    virtual void reopen() = 0;
    virtual void finish() = 0;
    // The document is open in the word processor (or being opened).
    virtual bool isDocumentOpen() const = 0;

Q_SIGNALS:
    void changed();
    void closed();
    void quit();
    void failed(const QString& message);
};

} // namespace printing

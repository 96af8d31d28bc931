#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

// The platform's print/share facility: shows a finished PDF under its file name and lets the user
// print it, save it or open it elsewhere. The app installs the real dialog at start; tests install a
// recorder instead.
class PrintShare
{
public:
    virtual ~PrintShare();

    // Completes when the user is done with the document: true once it was shown (whatever the user
    // did with it), false when it could not be shown (the bytes are not a readable PDF).
    virtual QFuture<bool> compartir(const QString& fileName, const QByteArray& pdf) = 0;

    // The facility in use; without one installed, every document fails to be shown.
    static PrintShare& current();
    // Installs facility (null: none) and returns the previous one.
    static PrintShare* install(PrintShare* facility);
};

#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The console's real opener with a stand-in for the desktop's `xdg-open` first on the PATH: a
// script that records what it was handed and then behaves as told. The opener's wait is kept short;
// everything is put back at the end (the launcher seam then holds the real opener until the
// fixture resets the seams).
class FakeOpener {
public:
    enum Behaviour {
        Opens,        // exits 0 at once
        FindsNothing, // exits 3, as xdg-open does when no program takes the file
        KeepsRunning, // runs on, as an opener that is itself the program showing the file
        Missing,      // there is no xdg-open at all
    };
    explicit FakeOpener(Behaviour behaviour);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // What each run of the stand-in was handed, in order.
    QStringList handed() const;

private:
    QTemporaryDir bin;
    QByteArray oldPath;
};

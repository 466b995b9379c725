#pragma once

// What the benchmark programs share: a desk that answers every box, the peak memory, the main.
#include "core/Database.h"
#include "core/Seams.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>

namespace BenchSupport {

// No box may wait for a hand on the bench: each is answered with its first button and counted.
class CountedBoxes : public Seams::MessageBoxes {
public:
    static inline int shown = 0;
    int show(const QString&, int, const QString&) override {
        ++shown;
        return Seams::AnswerOk;
    }
};

// Peak resident memory of the process (since the last reset of it), in MB.
inline double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Runs the benchmarks on the offscreen platform unless told otherwise; `atEnd` before the shared
// connection closes.
inline int run(int argc, char** argv, const std::function<void()>& atEnd = {}) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) atEnd();
    Database::CloseDatabase();
    return 0;
}

} // namespace BenchSupport

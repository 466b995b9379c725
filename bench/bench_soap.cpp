// Reading a hostile service description (32,000 empty operations in its binding and 32,000 empty
// messages, about 1.3 MB) into the SOAP client's operations, beside its floor: pugixml parsing the
// same text into a document and nothing more.
//   build/bench/bench_soap --benchmark_counters_tabular=true
#include "HostileTexts.h"
#include "web/SoapClient.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace {

QByteArray description(benchmark::State& state) {
    return HostileTexts::ServiceDescription(int(state.range(0)), QStringLiteral("http://127.0.0.1/S.asmx"));
}

void setCounters(benchmark::State& state, const QByteArray& text) {
    state.counters["bytes"] = double(text.size());
    state.counters["elements"] = double(2 * state.range(0));
}

void BM_ReadDescription(benchmark::State& state) {
    const QByteArray text = description(state);
    for (auto _ : state) {
        SoapClient client;
        if (!client.loadDescription(text)) state.SkipWithError("the description was refused");
        benchmark::DoNotOptimize(client.operations().size());
    }
    setCounters(state, text);
}
BENCHMARK(BM_ReadDescription)->Arg(16000)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);

void BM_FloorParseOnly(benchmark::State& state) {
    const QByteArray text = description(state);
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.constData(), size_t(text.size())));
    }
    setCounters(state, text);
}
BENCHMARK(BM_FloorParseOnly)->Arg(16000)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

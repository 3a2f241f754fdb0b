#include <benchmark/benchmark.h>

#include <string>

#include "sdk/services/Utils.h"

// The request signature over a typical event batch: 1 KiB of JSON under a 64-character secret.
static void SignOneKibibyteBody(benchmark::State& state) {
    const std::string secret(64, 'a');
    std::string body = "{\"events\":[";
    while (body.size() < 1024 - 2)
        body += "{\"n\":1},";
    body.resize(1024 - 2);
    body += "]}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(KestruneSDK::Utils::SignString(body, secret));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(body.size()));
}
BENCHMARK(SignOneKibibyteBody);

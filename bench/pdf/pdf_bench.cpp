#include "pdf/fonts.h"
#include "quote_like_document.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace obr::pdf;

namespace {

// Builds the whole document from its data (logo already decoded) and writes the PDF to memory.
void buildAndWrite(benchmark::State& state, const sample::QuoteLike& quote)
{
    QByteArray pdf;
    for (auto _ : state) {
        const auto built = sample::buildQuoteLike(quote);
        pdf = built.document->toPdf();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(pdf.size());
    state.counters["pages"] = double(sample::buildQuoteLike(quote).document->paginate().size());
}

void BM_QuoteLikeOnePage(benchmark::State& state)
{
    buildAndWrite(state, sample::onePageQuote());
}

void BM_QuoteLikeTwentyPages(benchmark::State& state)
{
    buildAndWrite(state, sample::longQuote());
}

// Layout alone, to tell it apart from PDF writing.
void BM_QuoteLikeTwentyPagesLayoutOnly(benchmark::State& state)
{
    const sample::QuoteLike quote = sample::longQuote();
    for (auto _ : state) {
        const auto built = sample::buildQuoteLike(quote);
        benchmark::DoNotOptimize(built.document->paginate().size());
    }
}

} // namespace

BENCHMARK(BM_QuoteLikeOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuoteLikeTwentyPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuoteLikeTwentyPagesLayoutOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fonts need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!ensureFonts())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

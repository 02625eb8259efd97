// The log viewer's load of a long day: reading and splitting a 200,000-line file into the list's
// rows, and the view's first layout over them. Lines per second (wall time) and the peak memory
// it costs; run one benchmark alone (--benchmark_filter) to see its own peak.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include "protocol/ReadableText.h"
#include "session/ActivityLog.h"
#include "ui/LogLinesModel.h"

namespace {

constexpr int kLines = 200000;

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A day as the program writes it: blocks of a program start and the buttons pressed after it.
// Written line by line, so that making it raises no peak of its own.
struct DayFile {
    QTemporaryDir folder;
    std::string path;
    DayFile() : path(folder.path().toStdString() + "/" + LogFileName(LocalTime{2017, 3, 9})) {
        FILE* file = std::fopen(path.c_str(), "wb");
        for (int line = 0; line < kLines; ++line) {
            if (line % 100 == 0) {
                std::fputs("\r\n[PO]-[09:30:00]-[program Start]\r\n", file);
                ++line;
                continue;
            }
            std::fputs("[WB]-[14:05:09]-[write button press]--Fail - Failed to Receive successful message from "
                       "'MIRALDOS'\r\n",
                       file);
        }
        std::fclose(file);
    }
};

DayFile& Day() {
    static DayFile day;
    return day;
}

void LoadLogLinesOnly(benchmark::State& state) {
    std::size_t rows = 0;
    for (auto _ : state) {
        const LogLines lines = LoadLogLines(Day().path);
        rows = lines.Count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["lines/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// What the user waits for: the model loaded and the table laid out and painted once, scrolled to
// the end as a reader of the newest entries would.
void LoadIntoTheViewersList(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        LogLinesModel model;
        QTableView view;
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.setModel(&model);
        view.resize(600, 400);
        QEventLoop read;
        QObject::connect(&model, &LogLinesModel::Loaded, &read, &QEventLoop::quit);
        model.Load(Day().path);
        read.exec();  // the day is read on a worker thread
        view.scrollToBottom();
        view.grab();
        rows = model.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["lines/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak MB"] = double(PeakResidentKb()) / 1024.0;
}

void ReadableLines(benchmark::State& state) {
    const LogLines lines = LoadLogLines(Day().path);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (std::size_t row = 0; row < lines.Count(); ++row) bytes += ReadableText(lines.Line(row)).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines.Count()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(LoadLogLinesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadIntoTheViewersList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadableLines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Day();
    std::printf("peak resident memory with the file written: %.1f MB\n", double(PeakResidentKb()) / 1024.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

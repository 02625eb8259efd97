#pragma once
#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <functional>
#include <string>

#include "session/LogLines.h"

// The log viewer's three columns over one day's lines: the row's number (a column of no width),
// "No." (the number of a non-empty line) and the line. Texts are made only for the rows on
// screen, so a day of hundreds of thousands of lines opens and scrolls at once. When only the end
// of a long day is listed, a first row says so.
//
// A day is read on a worker thread, so the window answers while a long or slow file loads; the
// rows are replaced on the user-interface thread when it has been read.
class LogLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A line longer than this is cut on screen; the file keeps it whole.
    static constexpr std::size_t kShownLineBytes = 4096;
    // The first row's line when earlier lines of the day are left out.
    static const QString kEarlierLinesNotShown;

    using Loader = std::function<LogLines(const std::string& path)>;
    // `loader` reads a day on the worker thread (tests put a slow one in).
    explicit LogLinesModel(QObject* parent = nullptr, Loader loader = [](const std::string& path) { return LoadLogLines(path); });
    ~LogLinesModel() override;

    // Starts reading the file at `path` (no rows when it cannot be read); Loaded() follows. A load
    // started while another runs wins: the earlier one's rows are never shown.
    void Load(const std::string& path);
    bool Loading() const { return loading_; }
    const LogLines& Lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The rows of the latest Load() are in place.
    void Loaded();

private:
    void TakeLoadedLines();
    // Rows before the lines' own: the notice that earlier lines are not shown.
    int NoticeRows() const { return lines_.Cut() ? 1 : 0; }

    Loader loader_;
    QFutureWatcher<LogLines> reading_;
    LogLines lines_;
    bool loading_ = false;
};

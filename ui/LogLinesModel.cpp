/*
 * Reads one day's log lines off the user-interface thread and presents them as a three-column
 * table. Load gives a shared promise to a thread-pool task that runs the loader; the watcher's
 * finished signal brings TakeLoadedLines onto the model's thread, which swaps in the lines inside
 * a model reset and emits Loaded. Cancelling the watched future before each new load and in the
 * destructor keeps an older read's lines from being taken. data makes texts only when asked, with
 * one notice row ahead of the lines when the day was cut.
 */
#include "ui/LogLinesModel.h"

#include <QPromise>
#include <QThreadPool>
#include <memory>

#include "protocol/ReadableText.h"

const QString LogLinesModel::kEarlierLinesNotShown =
    QStringLiteral("Earlier lines of this day are not shown: the file is too long to list in full.");

LogLinesModel::LogLinesModel(QObject* parent, Loader loader) : QAbstractTableModel(parent), loader_(std::move(loader)) {
    connect(&reading_, &QFutureWatcher<LogLines>::finished, this, &LogLinesModel::TakeLoadedLines);
}

LogLinesModel::~LogLinesModel() {
    // A read still running finishes on its own and its result is dropped with the promise.
    reading_.future().cancel();
}

void LogLinesModel::Load(const std::string& path) {
    // The earlier read, if any, is no longer watched: its rows never arrive.
    reading_.future().cancel();
    // Shared so the promise outlives this call and the model; the task keeps its own reference.
    auto promise = std::make_shared<QPromise<LogLines>>();
    promise->start();
    reading_.setFuture(promise->future());
    loading_ = true;
    // The worker touches only the promise and what it reads; the model is filled here, on this
    // thread, when the watcher reports the result.
    QThreadPool::globalInstance()->start([promise, path, loader = loader_] {
        // A read cancelled before it starts skips the loader; finish() is called in either case so
        // the future completes.
        if (!promise->isCanceled()) promise->addResult(loader(path));
        promise->finish();
    });
}

void LogLinesModel::TakeLoadedLines() {
    QFuture<LogLines> future = reading_.future();
    // A cancelled future or one without a result leaves the current rows and the loading flag as
    // they are.
    if (future.isCanceled() || future.resultCount() == 0) return;
    beginResetModel();
    lines_ = future.takeResult();
    endResetModel();
    loading_ = false;
    emit Loaded();
}

int LogLinesModel::rowCount(const QModelIndex& parent) const {
    // For example, a cut day of 500 lines has 501 rows: the notice, then the lines.
    return parent.isValid() ? 0 : NoticeRows() + static_cast<int>(lines_.Count());
}

int LogLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant LogLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // The notice row shows its text only in the line column; the number columns stay empty.
    if (index.row() < NoticeRows()) return index.column() == 2 ? QVariant(kEarlierLinesNotShown) : QVariant(QString());
    const auto row = static_cast<std::size_t>(index.row() - NoticeRows());
    switch (index.column()) {
        case 0: return QString::number(lines_.Number(row));
        case 1: return QString::fromStdString(lines_.NumberText(row));
        default: {
            const std::string_view line = lines_.Line(row);
            // Only the first 4096 bytes are made readable; a 5000-byte line shows those bytes
            // followed by an ellipsis.
            QString text = QString::fromStdString(ReadableText(line.substr(0, kShownLineBytes)));
            if (line.size() > kShownLineBytes) text += QChar(0x2026);
            return text;
        }
    }
}

QVariant LogLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return section == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    // Only the "No." column has a header text; the hidden number column and the line column have
    // none.
    if (role == Qt::DisplayRole && section == 1) return QStringLiteral("No.");
    return {};
}

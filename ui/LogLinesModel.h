#pragma once
#include <QAbstractTableModel>
#include <string>

#include "session/LogLines.h"

// The log viewer's three columns over one day's lines: the row's number (a column of no width),
// "No." (the number of a non-empty line) and the line. Texts are made only for the rows on
// screen, so a day of hundreds of thousands of lines opens and scrolls at once.
class LogLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A line longer than this is cut on screen; the file keeps it whole.
    static constexpr std::size_t kShownLineBytes = 4096;

    explicit LogLinesModel(QObject* parent = nullptr);

    // Replaces the rows by the lines of the file at `path` (none when it cannot be read).
    void Load(const std::string& path);
    const LogLines& Lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    LogLines lines_;
};

#include "ui/LogLinesModel.h"

#include "protocol/ReadableText.h"

LogLinesModel::LogLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

void LogLinesModel::Load(const std::string& path) {
    beginResetModel();
    lines_ = LoadLogLines(path);
    endResetModel();
}

int LogLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.Count());
}

int LogLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant LogLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 0: return QString::number(lines_.Number(row));
        case 1: return QString::fromStdString(lines_.NumberText(row));
        default: {
            const std::string_view line = lines_.Line(row);
            QString text = QString::fromStdString(ReadableText(line.substr(0, kShownLineBytes)));
            if (line.size() > kShownLineBytes) text += QChar(0x2026);
            return text;
        }
    }
}

QVariant LogLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return section == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    if (role == Qt::DisplayRole && section == 1) return QStringLiteral("No.");
    return {};
}

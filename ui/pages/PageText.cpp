/*
 * Turns control text back into page bytes and selects combo-box entries by their byte text.
 */
#include "ui/pages/PageText.h"

#include <QByteArray>
#include <QComboBox>

std::string PageBytes(QStringView text) {
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (qsizetype at = 0; at < text.size();) {
        // A Latin-1 character keeps its one byte. Each run of wider characters becomes its UTF-8
        // bytes, so "A€" gives 0x41 then E2 82 AC; converting the whole run keeps surrogate pairs
        // together.
        if (text[at].unicode() <= 0xFF) {
            bytes += char(text[at++].unicode());
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text[end].unicode() > 0xFF) ++end;
        const QByteArray utf8 = text.mid(at, end - at).toUtf8();
        bytes.append(utf8.constData(), std::size_t(utf8.size()));
        at = end;
    }
    return bytes;
}

void SelectEntry(QComboBox* list, const std::string& text) {
    // Matching goes through PageText, so the entry's shown text must equal the bytes read as
    // Latin-1.
    list->setCurrentIndex(text.empty() ? -1 : list->findText(PageText(text)));
}

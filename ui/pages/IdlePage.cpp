/*
 * Sets up the idle page. StartPage enables only EXIT, LOG and the progress bar among the page's
 * direct children and empties the bar. SetPageEnabled never changes that.
 */
#include <algorithm>

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "ui/pages/IdlePage.h"

IdlePage::IdlePage(PageHost& host, QWidget* parent) : PagerPage(host, std::nullopt, parent) {}

void IdlePage::StartPage() {
    const QWidget* working[] = {ui.exit, ui.log, ui.progress};
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setEnabled(std::find(std::begin(working), std::end(working), control) != std::end(working));
    ui.progress->setRange(0, 100);
    ui.progress->setValue(0);
}

// Nothing to enable here: the idle page keeps its inputs disabled.
void IdlePage::SetPageEnabled(bool) {}

#pragma once
// The page of each model (the one view on its page model) and the idle page.
#include <memory>

#include "protocol/ModelTraits.h"

class PagerPage;
class PageHost;
class QWidget;

std::unique_ptr<PagerPage> CreateModelPage(PagerModel model, PageHost& host, QWidget* parent);
std::unique_ptr<PagerPage> CreateIdlePage(PageHost& host, QWidget* parent);

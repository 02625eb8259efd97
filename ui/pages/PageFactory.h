#pragma once
// The page of each model and the idle page. A model without a view of its own here gets the page
// skeleton on its descriptor's page table.
#include <memory>

#include "protocol/ModelTraits.h"

class PagerPage;
class PageHost;
class QWidget;

std::unique_ptr<PagerPage> CreateModelPage(PagerModel model, PageHost& host, QWidget* parent);
std::unique_ptr<PagerPage> CreateIdlePage(PageHost& host, QWidget* parent);

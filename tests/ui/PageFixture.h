#pragma once
// Model pages hosted by a main window that is not initialised, offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "ui/DialogLayout.h"
#include "ui/MainWindow.h"
#include "ui/pages/IdlePage.h"
#include "ui/pages/PageFactory.h"
#include "support/TestSupport.h"

class PageFixture : public ::testing::Test {
protected:
    PageFixture() { window.session.SetSurroundings(folder.Around()); }
    // The page of a model word, as the tables of cases name it.
    std::unique_ptr<PagerPage> Start(std::string_view model) {
        auto page = CreateModelPage(*ModelFromWord(model), window, &window);
        page->StartPage();
        return page;
    }
    template <class Control = QWidget>
    static Control* Get(const PagerPage& page, int id) {
        auto* control = ControlById<Control>(&page, id);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }

    // Replaces the text of `edit` the way a user does: select all, delete, type.
    static void TypeInto(QLineEdit* edit, const char* text) {
        ASSERT_TRUE(edit->isEnabled()) << edit->objectName().toStdString();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    TempProgramFolder folder;
    FixedClock clock{folder, LocalTime{2026, 3, 4, 10, 0, 0}};
    MainWindow window;
};

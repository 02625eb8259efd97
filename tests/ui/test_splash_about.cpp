/*
 * Tests the splash screen and the About box. ShapeFromPicture must cut exactly-magenta pixels out
 * of a picture's region, and SplashTimeline with SplashStateAt must map elapsed milliseconds to a
 * stage and an opacity. SplashScreen reads time only from a clock the test injects, and the test
 * pushes it forward by setting that time and calling Advance, so no real waiting happens. The
 * start-up and About-box tests run on MainWindowFixture: its responder's onModal hook inspects and
 * answers the modal About dialog, which opens from the banner's context menu.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ui/AboutDialog.h"
#include "ui/ControlIds.h"
#include "ui/DialogLayout.h"
#include "ui/SplashScreen.h"
#include "support/MainWindowFixture.h"

// The program's pictures live in its library, which registers them when the main window is made.
static void LoadResources() { Q_INIT_RESOURCE(quenlark); }

namespace {

// ---- the window shape ----

// '.' a picture pixel, 'M' the cut-out magenta, 'm' a magenta one step off, which stays.
QImage Picture(const std::vector<std::string>& rows) {
    // Width comes from the first row and height from the row count, so every row must be the same
    // length. RGB888 stores each colour exactly, so 254 stays distinct from 255.
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[y][x];
            // 'm' is one step below magenta in red only, so the cut must match the exact colour
            // and not a nearby one.
            image.setPixel(x, y, c == 'M' ? qRgb(255, 0, 255) : c == 'm' ? qRgb(254, 0, 255) : qRgb(18, 48, 90));
        }
    }
    return image;
}

// An empty list gives an empty region, which is what the all-magenta case expects.
QRegion Rects(const std::vector<QRect>& rects) {
    QRegion region;
    for (const QRect& rect : rects) region += rect;
    return region;
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<QRect> kept;
};

TEST(SplashShape, KeepsEveryPixelButTheMagentaOnes) {
    const ShapeCase cases[] = {
        {"no magenta", {"...", "..."}, {{0, 0, 3, 2}}},
        {"all magenta", {"MM", "MM"}, {}},
        {"run inside a row", {"..MM.."}, {{0, 0, 2, 1}, {4, 0, 2, 1}}},
        {"runs at both ends", {"MM..M"}, {{2, 0, 2, 1}}},
        {"every other pixel", {".M.M."}, {{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}}},
        {"a magenta row between two picture rows", {"...", "MMM", "..."}, {{0, 0, 3, 1}, {0, 2, 3, 1}}},
        {"ring around an island", {".....", ".MMM.", ".M.M.", ".MMM.", "....."},
         {{0, 0, 5, 1}, {0, 1, 1, 3}, {4, 1, 1, 3}, {2, 2, 1, 1}, {0, 4, 5, 1}}},
        {"nearly magenta is picture", {"m.M", "Mmm"}, {{0, 0, 2, 1}, {1, 1, 2, 1}}},
    };
    for (const ShapeCase& c : cases) {
        const QRegion shape = ShapeFromPicture(Picture(c.rows));
        const QRegion expected = Rects(c.kept);
        // An empty XOR means the same set of pixels, however either region splits into rectangles.
        // The ring case lists five rects, but any split covering those pixels passes.
        EXPECT_TRUE(shape.xored(expected).isEmpty()) << c.name << ": got " << shape.rectCount() << " rects, bounds "
                                                     << shape.boundingRect().x() << "," << shape.boundingRect().y()
                                                     << " " << shape.boundingRect().width() << "x"
                                                     << shape.boundingRect().height();
    }
}

// ---- the timeline ----

struct Moment {
    long long ms;
    SplashStage stage;
    double opacity;
};

// With fading, opacity rises linearly over 0–500 ms (250 → 0.5), holds until 2300, falls over 200
// ms (2400 → 0.5) and is gone at 2500. Without fading, the splash is shown for 1800 ms. The
// boundary moments (2299, 2300, 1799) pin down which side each threshold falls on.
TEST(SplashTimeline, FadesInShowsAndFadesOutOrShowsAndHidesAtOnce) {
    const struct {
        bool fades;
        std::vector<Moment> moments;
    } cases[] = {
        {true,
         {{0, SplashStage::FadeIn, 0.0},
          {250, SplashStage::FadeIn, 0.5},
          {500, SplashStage::Shown, 1.0},
          {2299, SplashStage::Shown, 1.0},
          {2300, SplashStage::FadeOut, 1.0},
          {2400, SplashStage::FadeOut, 0.5},
          {2500, SplashStage::Gone, 0.0}}},
        {false,
         {{0, SplashStage::Shown, 1.0},
          {1799, SplashStage::Shown, 1.0},
          {1800, SplashStage::Gone, 0.0}}},
    };
    for (const auto& c : cases) {
        const auto timeline = SplashTimeline(c.fades);
        for (const Moment& moment : c.moments) {
            const SplashState state = SplashStateAt(timeline, moment.ms);
            EXPECT_EQ(state.stage, moment.stage) << "fades " << c.fades << " at " << moment.ms;
            EXPECT_DOUBLE_EQ(state.opacity, moment.opacity) << "fades " << c.fades << " at " << moment.ms;
        }
    }
}

// ---- the window, driven by a clock of the test's own ----

class SplashWindow : public ::testing::Test {
protected:
    SplashWindow() { LoadResources(); }

    SplashScreen* Make(bool fades) {
        // The clock lambda returns the fixture's `now`, so Start and Advance see only the test's
        // time.
        splash = new SplashScreen(&owner, picture, fades, [this] { return now; });
        return splash;
    }
    // What the user sees at the clock's present time.
    void At(long long ms) {
        now = ms;
        // `splash` is a QPointer, so it becomes null once the window has deleted itself and
        // Advance is no longer called.
        if (splash) splash->Advance();
        // Posted deletions are run here, so a splash that scheduled its own deletion is already
        // destroyed when the test checks the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget owner;
    QPixmap picture{QStringLiteral(":/splash.png")};
    long long now = 1000;  // any start: the timeline counts from Start()
    QPointer<SplashScreen> splash;
};

// The expected times are the timeline's plus the 1000 ms start. For example, 3400 is 2400 into the
// fade-out, so opacity is 0.5.
TEST_F(SplashWindow, PlaysItsStepsAndIsGoneAfterTheLast) {
    struct Seen {
        long long ms;
        bool visible;
        double opacity;  // only where the window system fades
    };
    const struct {
        bool fades;
        std::vector<Seen> seen;
    } cases[] = {
        {true,
         {{1000, true, 0.0},
          {1250, true, 0.5},
          {1500, true, 1.0},
          {3299, true, 1.0},
          {3400, true, 0.5},
          {3500, false, 0.0}}},
        {false, {{1000, true, 1.0}, {2799, true, 1.0}, {2800, false, 0.0}}},
    };
    for (const auto& c : cases) {
        // The clock is reset for each case, because the previous case left it at its last moment.
        now = 1000;
        Make(c.fades)->Start();
        for (const Seen& seen : c.seen) {
            At(seen.ms);
            EXPECT_EQ(splash && splash->isVisible(), seen.visible) << "fades " << c.fades << " at " << seen.ms;
            if (splash && seen.visible && c.fades) {
                // The 0.01 tolerance allows for the window system storing opacity less precisely
                // than a double.
                EXPECT_NEAR(splash->windowOpacity(), seen.opacity, 0.01) << "at " << seen.ms;
            }
        }
        EXPECT_TRUE(splash.isNull()) << "fades " << c.fades << ": the splash deletes itself";
    }
}

TEST_F(SplashWindow, IsShapedByItsPictureCentredTopMostAndNotActivated) {
    // The mask and position checks below depend on the real picture's size.
    ASSERT_EQ(picture.size(), QSize(600, 338));
    Make(false)->Start();
    const QRegion mask = splash->mask();
    // The mask must equal the shape computed straight from the picture's pixels.
    EXPECT_TRUE(mask.xored(ShapeFromPicture(picture.toImage())).isEmpty());
    // The picture's magenta corner and the ring round its badge are cut out; its middle is not.
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(116, 70)));
    EXPECT_TRUE(mask.contains(QPoint(92, 70)));
    EXPECT_TRUE(mask.contains(QPoint(300, 169)));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is centred in the available area with integer division. For example, a 1920x1040
    // area at the origin gives x 660 and y 351.
    EXPECT_EQ(splash->geometry(), QRect(area.x() + (area.width() - 600) / 2, area.y() + (area.height() - 338) / 2, 600, 338));
    EXPECT_EQ(splash->windowType(), Qt::SplashScreen);
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(splash->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(splash->parentWidget(), &owner);
}

TEST_F(SplashWindow, GoesTheMomentItsOwnerShows) {
    Make(true)->Start();
    // 600 ms after the start at 1000, the fading splash is fully shown, so only the owner's
    // showing can remove it here.
    At(1600);
    ASSERT_TRUE(splash && splash->isVisible());
    owner.show();
    // The clock is not advanced, so the splash can go only because the owner was shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

// ---- at start-up ----

std::vector<QWidget*> VisibleSplashes() {
    std::vector<QWidget*> shown;
    // Only visible top-level splash-type windows count, so a hidden one still awaiting deletion is
    // ignored.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowType() == Qt::SplashScreen && widget->isVisible()) shown.push_back(widget);
    return shown;
}

using StartUp = MainWindowFixture;

TEST_F(StartUp, TheSplashPlaysDuringTheStartUpWaitAndIsGoneWhenTheWindowShows) {
    window = NewWindow();
    window->Initialise();
    // The start-up wait is virtual here, so no real time has passed: the splash is still up.
    const auto during = VisibleSplashes();
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during.front()->size(), QSize(600, 338));
    window->show();
    // Posted deletions are not flushed here, so only the visibility of the splash is checked.
    EXPECT_TRUE(VisibleSplashes().empty());
}

// ---- the About box ----

struct AboutSeen {
    QString caption;
    QStringList texts;
    QString button;
    bool iconShown = false;
    bool buttonIsDefault = false;
    int result = -1;
};

class AboutBox : public MainWindowFixture {
protected:
    // Right-clicks the window at `point` and returns the menu that came up, if any.
    QMenu* RightClick(QPoint point) {
        // The event is sent synchronously. The menu is then looked for among the window's
        // children, so it must be parented to the window to be found.
        QContextMenuEvent press(QContextMenuEvent::Mouse, point, window->mapToGlobal(point));
        QApplication::sendEvent(window.get(), &press);
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (menu->isVisible()) return menu;
        return nullptr;
    }
    // Plays the user: looks at the box and closes it with `key` (or a click on its button).
    void AnswerWith(std::optional<Qt::Key> key) {
        // The hook records the caption, the non-empty label texts, whether the icon label has a
        // pixmap, and the OK button's text and default state. It then runs the dialog and returns
        // its result.
        responder.onModal = [this, key](QDialog& dialog) {
            seen.caption = dialog.windowTitle();
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) seen.texts << label->text();
                if (label->objectName() == IdName(ids::about::kIcon)) seen.iconShown = !label->pixmap().isNull();
            }
            auto* ok = ControlById<QPushButton>(&dialog, ids::kOk);
            if (ok) {
                seen.button = ok->text();
                seen.buttonIsDefault = ok->isDefault();
            }
            // A zero-delay timer fires only once exec's event loop is running, so the key or click
            // reaches a dialog that is already showing. Parenting the timer to the dialog stops it
            // from firing after the dialog is gone.
            QTimer::singleShot(0, &dialog, [&dialog, ok, key] {
                if (key) QTest::keyClick(&dialog, *key);
                else if (ok) QTest::mouseClick(ok, Qt::LeftButton);
            });
            // The -2 result tells a dialog closed by this net apart from one accepted by the user.
            QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(-2); });  // safety net only
            seen.result = dialog.exec();
            return seen.result;
        };
    }

    AboutSeen seen;
};

TEST_F(AboutBox, OpensFromTheBannersMenuAndClosesWithItsButtonOrEnter) {
    Start();
    // The first pass closes the box by clicking OK, and the second closes it by pressing Return.
    for (std::optional<Qt::Key> answer : {std::optional<Qt::Key>{}, std::optional<Qt::Key>{Qt::Key_Return}}) {
        // Both the recorded view and the responder's list are cleared, so each answer is judged on
        // its own.
        seen = {};
        responder.modalDialogs.clear();
        AnswerWith(answer);
        QMenu* menu = RightClick(window->BannerRect().center());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QString::fromUtf8("QUENLARK 정보(&A)..."));
        menu->actions().front()->trigger();
        menu->close();
        // Waits up to 5 s for the responder to record a modal dialog before checking what the hook
        // saw.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !responder.modalDialogs.isEmpty(); }, 5000));
        EXPECT_EQ(responder.modalDialogs, QStringList{"100"});
        EXPECT_EQ(seen.caption, "QUENLARK Version");
        EXPECT_EQ(seen.texts, QStringList{"QUENLARK, version 5.3"});
        EXPECT_EQ(seen.button, QString::fromUtf8("확인"));
        EXPECT_TRUE(seen.iconShown);
        EXPECT_TRUE(seen.buttonIsDefault);
        EXPECT_EQ(seen.result, QDialog::Accepted) << (answer ? "Enter" : "click");
    }
}

TEST_F(AboutBox, NoMenuOutsideTheBanner) {
    Start();
    const QRect banner = window->BannerRect();
    // The point is 10 px below the banner's bottom edge, so neither a menu nor a dialog may
    // appear.
    EXPECT_EQ(RightClick(QPoint(banner.center().x(), banner.bottom() + 10)), nullptr);
    EXPECT_TRUE(responder.modalDialogs.isEmpty());
}

}  // namespace

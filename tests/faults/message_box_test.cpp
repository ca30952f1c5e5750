// The X11 fatal-error box and the text it is given: UTF-8 shown as its characters, a long line
// wrapped to the screen, more lines than the screen holds cut with a mark that is shown whole
// even on a tiny screen, tabs shown as spaces and other control characters left out, and on a
// small screen, down to 100 x 100, the whole box, its OK button included, on the screen and
// dismissable by a click on that button. Standard error always gets the whole message, as it was.
#include "critical_error_box.h"
#include "xvfb_test.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

namespace {

enum class Dismiss { Return, ClickOk };

struct BoxCase {
    const char* name;
    const char* message; // box_probe's argument
    const char* screen;  // Xvfb's screen
    Dismiss how;
    int minBands, maxBands; // rows of text the box shows
    // Where the text starts (two margins and the icon) and how far above the box's bottom it
    // ends (a margin and the button): smaller on a screen under 320 x 240.
    int textLeft = 64, belowText = 42;
    int textRight = 8;    // the least room right of the text (a margin)
    bool longMark = true; // the mark for left-out lines is the long one
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageBox : public XvfbTest, public ::testing::WithParamInterface<BoxCase> {
  protected:
    std::vector<std::string> serverArgs() override {
        return {"-screen", "0", GetParam().screen};
    }
};

// A run of rows that hold ink (dark pixels) in the text column, and how far right it reaches.
struct Band {
    int top = 0, bottom = 0;
    int left = 0, right = 0;
};

// Finds the rows of text: the box's text starts right of the icon, textLeft pixels in, and
// stops above the button, belowText pixels above the box's bottom.
std::vector<Band> textBands(XImage* image, int width, int height, int textLeft, int belowText) {
    std::vector<Band> bands;
    bool inBand = false;
    for (int y = 0; y < height - belowText; y++) {
        int left = -1, right = -1;
        for (int x = textLeft; x < width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            if ((pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60) {
                if (left < 0) {
                    left = x;
                }
                right = x;
            }
        }
        if (left >= 0) {
            if (!inBand) {
                bands.push_back(Band{y, y, left, right});
                inBand = true;
            }
            Band& band = bands.back();
            band.bottom = y;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        } else {
            inBand = false;
        }
    }
    return bands;
}

// Where the OK button lies in the box: the rows, nearest the box's bottom, that hold a run of at
// least 12 white pixels (the button's face; the icon's white "i" is far narrower), and the
// columns of those runs.
struct Button {
    bool found = false;
    int left = 0, top = 0, right = 0, bottom = 0;
};

Button findButton(XImage* image, int width, int height) {
    Button button;
    for (int y = height - 1; y >= 0; y--) {
        int bestStart = -1, bestEnd = -1, start = -1;
        for (int x = 0; x <= width; x++) {
            bool white = x < width && (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
            if (white && start < 0) {
                start = x;
            }
            if (!white && start >= 0) {
                if (x - start > bestEnd - bestStart) {
                    bestStart = start;
                    bestEnd = x;
                }
                start = -1;
            }
        }
        bool row = bestEnd - bestStart >= 12;
        if (row && !button.found) {
            button = Button{true, bestStart, y, bestEnd - 1, y};
        } else if (row) {
            button.top = y;
            button.left = std::min(button.left, bestStart);
            button.right = std::max(button.right, bestEnd - 1);
        } else if (button.found) {
            break;
        }
    }
    return button;
}

// The whole message box_probe makes of its argument, as standard error must hold it.
std::string fullMessage(const std::string& argument) {
    std::string text;
    if (argument == "many_lines") {
        for (int i = 0; i < 100; i++) {
            text += "line " + std::to_string(i) + "\n";
        }
    } else if (argument == "long_line") {
        for (int i = 0; i < 120; i++) {
            text += "word" + std::to_string(i % 10) + " ";
        }
        text += "end";
    } else if (argument == "utf8") {
        text = "\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\nAOUaouse\n";
    } else {
        text = argument; // box_probe shows any other argument as it is
    }
    return text;
}

} // namespace

TEST_P(MessageBox, ShowsTheTextOnTheScreenAndIsDismissed) {
    const BoxCase& c = GetParam();
    ProgramOptions options;
    options.path = testProgramPath("box_probe");
    options.args = {c.message};
    options.probe = false;
    ProgramRun run;
    ASSERT_TRUE(startProgram(options, server.display, &run));
    Display* display = openXClient(server.display);
    ASSERT_NE(display, nullptr);

    XWindowFacts box;
    bool shown = waitForWindow(display, boxCaption, 30, &box);
    XWindowAttributes at = {};
    std::vector<Band> bands;
    Button button;
    int screenWidth = DisplayWidth(display, DefaultScreen(display));
    int screenHeight = DisplayHeight(display, DefaultScreen(display));
    if (shown) {
        // The box draws its text on its first Expose, whenever the box gets a processor for
        // that: its rows are read until two reads in a row find the same rows of text.
        XGetWindowAttributes(display, box.window, &at);
        std::vector<Band> previous;
        for (int read = 0; read < 300; read++) {
            usleep(100000);
            XImage* image =
                XGetImage(display, box.window, 0, 0, at.width, at.height, AllPlanes, ZPixmap);
            if (image == nullptr) {
                continue;
            }
            previous = bands;
            bands = textBands(image, at.width, at.height, c.textLeft, c.belowText);
            button = findButton(image, at.width, at.height);
            XDestroyImage(image);
            if (!bands.empty() && bands.size() == previous.size()) {
                break;
            }
        }
        if (c.how == Dismiss::Return) {
            focusWindow(display, box.window);
            fakeKey(display, XK_Return, true);
            fakeKey(display, XK_Return, false);
        } else if (button.found) {
            // A click in the middle of the button's face, where the box drew it.
            XTestFakeMotionEvent(display, -1, at.x + (button.left + button.right) / 2,
                                 at.y + (button.top + button.bottom) / 2, CurrentTime);
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XSync(display, False);
        }
    }
    waitProgram(&run, 30);
    XCloseDisplay(display);

    ASSERT_TRUE(shown) << "no message box appeared; stderr: " << run.err;
    EXPECT_FALSE(run.timedOut) << "the box was not dismissed";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, fullMessage(c.message));
    // The whole box on the screen, so its button is too.
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + at.width, screenWidth);
    EXPECT_LE(at.y + at.height, screenHeight);
    // The button drawn inside the box, all of it on the screen, and big enough to hit.
    ASSERT_TRUE(button.found) << "no OK button drawn";
    EXPECT_GE(button.top, 0);
    EXPECT_LE(button.bottom, at.height - 1);
    EXPECT_GE(at.x + button.left, 0);
    EXPECT_LE(at.x + button.right, screenWidth - 1);
    EXPECT_GE(at.y + button.top, 0);
    EXPECT_LE(at.y + button.bottom, screenHeight - 1);
    EXPECT_GE(button.right - button.left, 20);
    EXPECT_GE(button.bottom - button.top, 10);
    EXPECT_GE((int)bands.size(), c.minBands);
    EXPECT_LE((int)bands.size(), c.maxBands);
    for (const Band& band : bands) {
        EXPECT_LT(band.right, at.width - c.textRight) << "text runs to the box's edge";
        EXPECT_LT(band.bottom, button.top) << "text under the button";
    }
    if (std::string(c.message) == "many_lines" && c.longMark && !bands.empty()) {
        // The lines left out are marked: the last rows are the mark, on one row or wrapped over
        // a few, each far wider than "line 0"; its 35 characters together are as wide as
        // about 6 times "line 0", never cut to less than 5.
        int first = bands.front().right - bands.front().left;
        int mark = 0;
        for (const Band& band : bands) {
            int width = band.right - band.left;
            mark += 2 * width > 3 * first ? width : 0;
        }
        EXPECT_GT(2 * (bands.back().right - bands.back().left), 3 * first)
            << "no mark after the last line shown";
        EXPECT_GE(mark, 5 * first) << "the mark is cut";
    }
    if (std::string(c.message).find('\t') != std::string::npos && bands.size() == 2) {
        // The first line's tab became spaces to the next tab stop and its other control
        // characters were left out, so it looks as the second line, written out plainly.
        EXPECT_NEAR(bands[0].left, bands[1].left, 1);
        EXPECT_NEAR(bands[0].right, bands[1].right, 1);
        EXPECT_GT(bands[1].right - bands[1].left, 40);
    }
    if (std::string(c.message) == "utf8" && bands.size() == 2) {
        // Eight letters with marks are as wide as the eight without: each is one character,
        // not the two bytes UTF-8 takes for it.
        int marked = bands[0].right - bands[0].left, plain = bands[1].right - bands[1].left;
        EXPECT_GT(plain, 20);
        EXPECT_NEAR(marked, plain, 4) << "marked " << marked << ", plain " << plain;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBox,
    ::testing::Values(
        BoxCase{"utf8", "utf8", "1024x768x24", Dismiss::Return, 2, 2},
        // 120 words of 6 characters: 720 characters wrapped into lines the screen holds.
        BoxCase{"long_line", "long_line", "1024x768x24", Dismiss::ClickOk, 5, 12},
        // 100 lines on a screen of 768 rows: cut, with the mark as the last line.
        BoxCase{"many_lines", "many_lines", "1024x768x24", Dismiss::ClickOk, 30, 50},
        BoxCase{"small_screen_long_line", "long_line", "320x240x24", Dismiss::ClickOk, 4, 12},
        BoxCase{"small_screen_many_lines", "many_lines", "320x240x24", Dismiss::ClickOk, 3, 12},
        BoxCase{"small_screen_return", "many_lines", "320x240x24", Dismiss::Return, 3, 12},
        // 160 x 120: room for 5 rows at most, of which the mark takes 2.
        BoxCase{"tiny_screen_many_lines", "many_lines", "160x120x24", Dismiss::Return, 3, 5, 28,
                32},
        // 100 x 100: a smaller button and margins, and a shorter mark over 3 rows beside a line
        // of text (the long one would take 4 of the 4 rows there are).
        BoxCase{"hundred_screen_many_lines", "many_lines", "100x100x24", Dismiss::ClickOk, 2, 4, 18,
                23, 3, false},
        BoxCase{"hundred_screen_long_line", "long_line", "100x100x24", Dismiss::ClickOk, 2, 4, 18,
                23, 3, false},
        // Three words, one a row: no mark.
        BoxCase{"hundred_screen_short", "Window creation failed", "100x100x24", Dismiss::ClickOk, 3,
                3, 18, 23, 3, false},
        // A tab, BEL, ESC and CR, then the same line as it should look.
        BoxCase{"control_characters", "A\tB\a\x1b\rC\nA       BC\n", "1024x768x24", Dismiss::Return,
                2, 2}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures drawn for the panel, the fonts that stand in for the device's, and the texts of
// the message boxes.
#include "qt/panel_pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>

#include "qt/glyph_key_view.h"
#include "qt/message_box_error_sink.h"
#include "qt/panel_fonts.h"
#include "qt_test_support.h"

namespace marrekstal {
namespace {

// Checks drawings by reading single pixels and comparing them with exact colours, so probes sit
// away from softened edges. Lamps, arrows and padlocks are asked for by name through panelPicture,
// and the padlocks also pass through GlyphKeyView::transparentGlyph. The font tests measure what
// panelFont returns, and the last two tests follow a text through messageBoxText, first directly
// and then by way of a QMessageBoxErrorSink with real windows around it. The tests that draw,
// measure or open windows call testing::application() before they touch Qt's GUI classes.
QColor at(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// One lamp and what its picture must show. A symbol with a negative x means that no symbol pixel
// is probed, as for "power"; the count of black pixels still applies to it.
struct LampPicture {
    const char* name;
    QColor fill;
    QPoint symbol;  // a pixel of the black symbol
};

TEST(PanelPictures, LampsAreFramedSymbolsOnTheirFill) {
    testing::application();
    const QColor silver(192, 192, 192);
    const QColor black(0, 0, 0);
    const std::vector<LampPicture> lamps = {
        {"freigabe_an", QColor(255, 0, 0), QPoint(-1, -1)},
        {"freigabe_aus", silver, QPoint(-1, -1)},
        {"empfang_an", QColor(0, 128, 0), QPoint(19, 12)},
        {"empfang_aus", silver, QPoint(19, 12)},
        {"senden_an", QColor(255, 0, 0), QPoint(19, 26)},
        {"senden_aus", silver, QPoint(19, 26)},
        {"power", QColor(210, 210, 0), QPoint(-1, -1)},
    };
    for (const LampPicture& lamp : lamps) {
        SCOPED_TRACE(lamp.name);
        const QImage image = panelPicture(lamp.name);
        ASSERT_EQ(image.size(), QSize(39, 39));
        // One index walks all four sides: rows 0 and 38, columns 0 and 38. ASSERT ends the test at
        // the first wrong pixel, where EXPECT could report up to 156 of them per lamp.
        for (int i = 0; i < 39; ++i) {
            ASSERT_EQ(at(image, i, 0), black);
            ASSERT_EQ(at(image, i, 38), black);
            ASSERT_EQ(at(image, 0, i), black);
            ASSERT_EQ(at(image, 38, i), black);
        }
        EXPECT_EQ(at(image, 2, 2), lamp.fill);
        EXPECT_EQ(at(image, 36, 36), lamp.fill);
        if (lamp.symbol.x() >= 0) {
            EXPECT_EQ(at(image, lamp.symbol.x(), lamp.symbol.y()), black);
        }
        // Only the fill and black, softened edges aside: the symbol is black on the fill.
        int black_inside = 0;
        // Running from 1 to 37 leaves out the frame. Its 152 black pixels would pass the threshold
        // of 40 alone, even with no symbol drawn.
        for (int y = 1; y < 38; ++y) {
            for (int x = 1; x < 38; ++x) {
                black_inside += at(image, x, y) == black;
            }
        }
        EXPECT_GT(black_inside, 40);
    }
}

TEST(PanelPictures, TheArrowsPointDownForReceiveAndUpForTransmit) {
    testing::application();
    // The head is the wide end: a row near the tip is narrow, a row near the base is wide.
    const auto width_of_row = [](const QImage& image, int y) {
        int n = 0;
        // Columns 0 and 38 belong to the black frame and would add two to every row.
        for (int x = 1; x < 38; ++x) {
            n += QColor(image.pixel(x, y)) == QColor(0, 0, 0);
        }
        return n;
    };
    const QImage down = panelPicture("empfang_an");
    const QImage up = panelPicture("senden_an");
    EXPECT_GT(width_of_row(down, 23), width_of_row(down, 12));
    // The transmit arrow is measured at mirrored rows, y becoming 38 - y: row 23 turns into 15 and
    // row 12 into 26. The wider row is now the upper one, where the head of an upward arrow lies.
    EXPECT_GT(width_of_row(up, 38 - 23), width_of_row(up, 38 - 12));
}

TEST(PanelPictures, TheKeySwitchPadlocksAreRedAndGreyOnWhite) {
    testing::application();
    for (const auto& [name, ink] : std::vector<std::pair<const char*, QColor>>{
             {"sch1", QColor(255, 0, 0)}, {"sch2", QColor(128, 128, 128)}}) {
        SCOPED_TRACE(name);
        const QImage image = panelPicture(name);
        ASSERT_EQ(image.size(), QSize(20, 22));
        EXPECT_EQ(at(image, 0, 21), QColor(255, 255, 255));
        EXPECT_EQ(at(image, 4, 15), ink);                    // body
        EXPECT_EQ(at(image, 9, 15), QColor(255, 255, 255));  // keyhole, right of the middle
        EXPECT_EQ(at(image, 9, 5), ink);                     // the leg in the body
        EXPECT_EQ(at(image, 17, 5), ink);                    // the lifted leg, right
        EXPECT_EQ(at(image, 17, 9), QColor(255, 255, 255));  // ... above the body

        // White becomes fully transparent, both in the corner and in the keyhole, so that the
        // key's face shows through there; the inked body stays opaque.
        const QImage glyph = GlyphKeyView::transparentGlyph(image);
        EXPECT_EQ(qAlpha(glyph.pixel(0, 21)), 0);
        EXPECT_EQ(qAlpha(glyph.pixel(9, 15)), 0);
        EXPECT_EQ(qAlpha(glyph.pixel(4, 15)), 255);
    }
    // An unknown name yields a null image and no exception.
    EXPECT_TRUE(panelPicture("unbekannt").isNull());
}

TEST(PanelFonts, TheDisplayFitsFiveBoldCharactersIn100Pixels) {
    testing::application();
    const QFont display = panelFont(Font{"Courier New", 33, true});
    EXPECT_EQ(display.pixelSize(), 33);
    // QFontInfo describes the font that was really matched, while QFont only repeats the request.
    EXPECT_TRUE(QFontInfo(display).fixedPitch());
    EXPECT_LE(QFontMetrics(display).horizontalAdvance("12345"), 100);
    EXPECT_LE(QFontMetrics(display).height(), 38);
}

TEST(PanelFonts, MsSansSerifIsWinesTahoma) {
    testing::application();
    if (!QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) {
        GTEST_SKIP() << "fonts-wine is not installed";
    }
    const QFont font = panelFont(Font{"MS Sans Serif", 11, false});
    EXPECT_EQ(QFontInfo(font).family(), QString("Tahoma"));
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_TRUE(panelFont(Font{"MS Sans Serif", 13, true}).bold());
}

TEST(MessageBoxText, CarriageReturnsBreakLines) {
    // A lone \r breaks the line, and a pair in either order, \n\r or \r\n, counts as one break,
    // while \r\r makes two. The last case passes its length, 26, because a plain C string would
    // end at the zero byte; that byte is shown as a backslash and a 0.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"eine Zeile", "eine Zeile"},
        {"eins\rzwei", "eins\nzwei"},
        {"eins\n\rzwei", "eins\nzwei"},
        {"eins\r\nzwei", "eins\nzwei"},
        {"eins\r\rzwei\r", "eins\n\nzwei\n"},
        {"Audio Out failed because: \xC3\xBC", QString::fromUtf8("Audio Out failed because: ü")},
        {std::string("'4\0x' ist kein Integerwert", 26), "'4\\0x' ist kein Integerwert"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(messageBoxText(text), shown) << text;
    }
}

// The box is modal; once it closes, the console's window has the focus again, so that its
// right-click menu opens at once.
TEST(MessageBox, TheWindowTakesTheFocusBackWhenTheBoxCloses) {
    testing::application();
    QWidget window;
    window.resize(200, 100);
    window.show();
    // The second window takes the activation first, so that the first one can only become active
    // again through the sink.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(testing::runLoopUntil([&] { return QApplication::activeWindow() == &other; }));

    QMessageBoxErrorSink sink;
    sink.setWindow(&window);
    QString shown;
    // Queued before the report, because the box is modal and only its own event loop can run this
    // while it is open.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    // The length of 14 carries the text past its zero byte: 4 + 1 + 4 + 1 + 4.
    sink.report(std::string("eins\rzwei\0drei", 14));
    EXPECT_EQ(shown, "eins\nzwei\\0drei");
    EXPECT_TRUE(testing::runLoopUntil([&] { return QApplication::activeWindow() == &window; }));
}

}  // namespace
}  // namespace marrekstal

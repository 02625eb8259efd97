/*
 * Checks how raw day-file bytes become numbered rows for the log viewer, from the splitting of
 * line ends up to loading files from disk. Loading keeps only the tail of a file, both by a byte
 * limit and by a row cap, and reports through Cut() whether anything was left out. The tests also
 * check that the viewer opens the path ActivityLog writes to, and that ReadableText turns control
 * bytes and broken UTF-8 into escapes.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "protocol/ReadableText.h"
#include "session/ActivityLog.h"
#include "session/LogLines.h"
#include "support/TestSupport.h"

namespace {

// One viewer row as plain values, so a whole file can be compared at once; number is empty for an
// empty line.
struct Row {
    std::string number;  // the "No." column
    std::string line;
    bool operator==(const Row&) const = default;
};

// Lets gtest print rows in failure messages; a stray CR or NUL shows up inside the braces.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << "{" << row.number << "|" << row.line << "}"; }

std::vector<Row> RowsOf(const LogLines& lines) {
    std::vector<Row> rows;
    // NumberText gives the text of the "No." column, while Line gives the row's bytes without
    // their line end.
    for (std::size_t row = 0; row < lines.Count(); ++row) rows.push_back({lines.NumberText(row), std::string(lines.Line(row))});
    return rows;
}

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<Row> rows;
};

// An LF ends a line and one CR right before it is dropped, e.g. "A\r\n\r\nB\r\n" gives 1 A, an
// empty row, 2 B. A trailing line end adds no extra empty row, and empty input gives no rows.
TEST(LogLines, NonEmptyLinesAreNumberedWithoutGapsAndEmptyOnesNot) {
    const LinesCase cases[] = {
        {"A, empty, B", "A\r\n\r\nB\r\n", {{"1", "A"}, {"", ""}, {"2", "B"}}},
        {"LF only", "A\n\nB\n", {{"1", "A"}, {"", ""}, {"2", "B"}}},
        {"CR LF and LF mixed", "A\r\nB\nC\r\n", {{"1", "A"}, {"2", "B"}, {"3", "C"}}},
        {"a last line without its end", "A\r\nB", {{"1", "A"}, {"2", "B"}}},
        {"a program start block", "\r\n[PO]-[09:30:00]-[program Start]\r\n[DB]-[09:30:00]-[disconnect button press]\r\n",
         {{"", ""}, {"1", "[PO]-[09:30:00]-[program Start]"}, {"2", "[DB]-[09:30:00]-[disconnect button press]"}}},
        {"two empty lines in a row", "A\n\n\nB\n", {{"1", "A"}, {"", ""}, {"", ""}, {"2", "B"}}},
        // Only a CR right before the LF belongs to the line end.
        {"a lone CR stays in the line", "A\rB\r\n", {{"1", "A\rB"}}},
        {"a CR before CR LF", "A\r\r\n", {{"1", "A\r"}}},
        {"empty file", "", {}},
        {"NUL bytes are line bytes", std::string("a\0b\n", 4), {{"1", std::string("a\0b", 3)}}},
    };
    for (const LinesCase& c : cases) EXPECT_EQ(RowsOf(LogLines(c.bytes)), c.rows) << c.name;
}

// Number() differs from NumberText(): for "\r\nA\r\n\r\nB\r\n" the leading empty row takes 1 from
// A, and the middle one takes 2 from B.
TEST(LogLines, AnEmptyRowCarriesTheNumberOfTheLineAfterIt) {
    const LogLines lines("\r\nA\r\n\r\nB\r\n");
    std::vector<int> numbers;
    for (std::size_t row = 0; row < lines.Count(); ++row) numbers.push_back(lines.Number(row));
    EXPECT_EQ(numbers, (std::vector<int>{1, 1, 2, 2}));
}

// A missing path and a directory both give zero rows rather than an error.
TEST(LogLines, AFileThatCannotBeReadGivesNoRows) {
    TempProgramFolder folder;
    folder.WriteFile("LOG/day.txt", "A\r\nB\r\n");
    EXPECT_EQ(LoadLogLines(folder.Path() + "/LOG/day.txt").Count(), 2u);
    for (const std::string& path : {folder.Path() + "/LOG/missing.txt", folder.Path() + "/LOG"})
        EXPECT_EQ(LoadLogLines(path).Count(), 0u) << path;
    // A pipe in the day's place must not hold the window up.
    const std::string fifo = folder.Path() + "/LOG/fifo.txt";
    // Starts at 99 so the check fails both when the lambda never runs and when it counts rows from
    // the pipe.
    std::size_t rows = 99;
    EXPECT_TRUE(ReturnsDespitePipeAt(fifo, [&] { rows = LoadLogLines(fifo).Count(); }));
    EXPECT_EQ(rows, 0u);
}

// Only the end of a long day is listed: the first line shown is the first whole line inside the
// last `limit` bytes, and numbering starts again from there.
TEST(LogLines, OnlyTheLastWholeLinesWithinTheLimitAreListed) {
    struct TailCase {
        const char* name;
        std::string bytes;
        std::size_t limit;
        std::vector<Row> rows;
        // True when bytes before the listed lines were left out.
        bool cut;
    };
    // Worked on "AA\nBB\nCC\n", 9 bytes: a limit of 8 starts inside "AA", so BB is the first whole
    // line; a limit of 6 starts exactly at BB, yet the result is still cut. A limit of 2 covers
    // only "C\n", so no line is listed. For "AA\r\n\r\nB\r\n", the last 6 bytes start at the LF of
    // AA's line end, so the empty line comes first.
    const TailCase cases[] = {
        {"shorter than the limit", "AA\nBB\nCC\n", 100, {{"1", "AA"}, {"2", "BB"}, {"3", "CC"}}, false},
        {"exactly the limit", "AA\nBB\nCC\n", 9, {{"1", "AA"}, {"2", "BB"}, {"3", "CC"}}, false},
        {"the limit ends inside a line", "AA\nBB\nCC\n", 8, {{"1", "BB"}, {"2", "CC"}}, true},
        {"the limit begins with a whole line", "AA\nBB\nCC\n", 6, {{"1", "BB"}, {"2", "CC"}}, true},
        {"the limit ends inside the last line", "AA\nBB\nCC\n", 2, {}, true},
        {"CR LF and an empty line after the cut", "AA\r\n\r\nB\r\n", 6, {{"", ""}, {"1", "B"}}, true},
        {"a last line without its end", "AA\nBB\nCC", 4, {{"1", "CC"}}, true},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        folder.WriteFile("LOG/day.txt", c.bytes);
        const LogLines lines = LoadLogLines(folder.Path() + "/LOG/day.txt", c.limit);
        EXPECT_EQ(RowsOf(lines), c.rows);
        EXPECT_EQ(lines.Cut(), c.cut);
    }
}

// A sparse day file claims 200 GB (the old viewer reserved that much and died); only its last
// bytes are read, and the run of NUL bytes before the last lines is the cut line left out.
TEST(LogLines, AHugeSparseDayFileListsItsLastLines) {
    TempProgramFolder folder;
    const std::string path = folder.Path() + "/LOG/day.txt";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 200 shifted left by 30 is 200 GiB; the resize leaves a hole of NUL bytes rather than
        // written data.
        ASSERT_TRUE(file.resize(qint64(200) << 30));
        ASSERT_TRUE(file.seek(file.size()));
        // 10 bytes: the leading CR LF closes the NUL run, which is the cut line that gets dropped.
        ASSERT_EQ(file.write("\r\nA\r\n\r\nB\r\n"), 10);
    }
    const LogLines lines = LoadLogLines(path);
    EXPECT_TRUE(lines.Cut());
    EXPECT_EQ(RowsOf(lines), (std::vector<Row>{{"1", "A"}, {"", ""}, {"2", "B"}}));
}

// A file of nothing but line ends would take a row for every byte: the last lines only.
TEST(LogLines, AtMostTheLastMillionLinesAreListed) {
    std::string bytes = "first\n";
    // Lines at even indexes are "x" and odd ones are empty, so together with "first" there is one
    // line more than the cap and "first" is the line dropped.
    for (std::size_t line = 0; line < LogLines::kShownLogRows; ++line) bytes += line % 2 ? "\n" : "x\n";
    const LogLines lines(bytes);
    ASSERT_EQ(lines.Count(), LogLines::kShownLogRows);
    EXPECT_TRUE(lines.Cut());
    EXPECT_EQ(lines.Line(0), "x");
    EXPECT_EQ(lines.NumberText(0), "1");
    // The row before last is the last "x"; counting the "x" lines up to it gives kShownLogRows /
    // 2.
    EXPECT_EQ(lines.NumberText(lines.Count() - 2), std::to_string(LogLines::kShownLogRows / 2));
    EXPECT_FALSE(LogLines("A\nB\n").Cut());
}

TEST(LogLines, TheViewerFindsTheFileTheWriterWrites) {
    TempProgramFolder folder;
    // Pins the log's clock, so the file name and the time in the row are fixed.
    FixedClock clock(folder, LocalTime{2017, 3, 9, 14, 5, 9});
    const ActivityLog log = folder.Log();
    log.Write("psuc", "TORVEK");
    // The path depends on the date alone, so the viewer can build it without a time of day.
    EXPECT_EQ(log.FilePath(LocalTime{2017, 3, 9}), folder.Path() + "/LOG/[2017-03-09]_Quenlark_log.txt");
    const LogLines lines = LoadLogLines(log.FilePath(LocalTime{2017, 3, 9}));
    EXPECT_EQ(RowsOf(lines), (std::vector<Row>{{"1", "[CS]-[14:05:09]-[connection success]--TORVEK"}}));
}

struct ReadableCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

// Printable ASCII and valid multi-byte UTF-8 pass through, while every other byte becomes an
// upper-case \xHH. This covers control bytes, DEL, C1 controls, truncated and overlong sequences,
// surrogates, values above U+10FFFF and bytes that are not UTF-8. A literal backslash is doubled
// so it cannot be read as the start of an escape.
TEST(ReadableText, ControlBytesAndBrokenSequencesBecomeEscapes) {
    const ReadableCase cases[] = {
        {"printable ASCII", "SUCCESS 12:00", "SUCCESS 12:00"},
        {"frame bytes", "\x01" "READ\x03\x04", "\\x01READ\\x03\\x04"},
        {"NUL, tab, CR, LF, DEL", std::string("\0\t\r\n\x7f", 5), "\\x00\\x09\\x0D\\x0A\\x7F"},
        {"a backslash is doubled", "a\\x01", "a\\\\x01"},
        {"UTF-8 Korean stays", "\xec\xa0\x91\xec\x86\x8d", "\xec\xa0\x91\xec\x86\x8d"},
        {"cp949 location blank", "\xa1\xa1", "\\xA1\\xA1"},
        {"a cut sequence", "\xec\xa0", "\\xEC\\xA0"},
        {"an overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"a C1 control in UTF-8", "\xc2\x85", "\\xC2\\x85"},
        {"beyond Unicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"four-byte character stays", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const ReadableCase& c : cases) EXPECT_EQ(ReadableText(c.bytes), c.shown) << c.name;
}

}  // namespace

#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gb {
namespace {

std::vector<std::string> counting(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back(std::to_string(i));
  return out;
}

std::vector<std::string> texts(const auto& range) {
  std::vector<std::string> out;
  for (const TraceLine& l : range) out.push_back(l.text);
  return out;
}

TraceLines numbered(std::size_t limit, int count) {
  TraceLines lines;
  lines.set_limit(limit);
  for (int i = 0; i < count; ++i) lines.push({0, 0.0, TraceKind::Info, std::to_string(i)});
  return lines;
}

// A bounded trace keeps the newest lines; a position taken earlier still finds what is left
// after it.
TEST(TraceLines, KeepsTheNewestAndPositionsOutliveDroppedLines) {
  struct Case {
    std::size_t limit;
    int count;
    std::uint64_t since;
    std::vector<std::string> kept, after;
  };
  const std::vector<Case> cases = {
      {0, 4, 2, {"0", "1", "2", "3"}, {"2", "3"}},  // no limit
      {3, 3, 0, {"0", "1", "2"}, {"0", "1", "2"}},  // exactly full
      {3, 5, 3, {"2", "3", "4"}, {"3", "4"}},       // position inside what is kept
      {3, 5, 1, {"2", "3", "4"}, {"2", "3", "4"}},  // position among the dropped
      {3, 5, 5, {"2", "3", "4"}, {}},               // the end
      {3, 5, 9, {"2", "3", "4"}, {}},               // beyond the end
      // Over many blocks of lines, some of them emptied and used again.
      {300, 1000, 900, counting(700, 1000), counting(900, 1000)},
      {0, 1000, 999, counting(0, 1000), counting(999, 1000)},
  };
  for (const Case& c : cases) {
    const TraceLines lines = numbered(c.limit, c.count);
    EXPECT_EQ(texts(lines), c.kept) << c.limit << "/" << c.count;
    EXPECT_EQ(lines.end_position(), static_cast<std::uint64_t>(c.count));
    EXPECT_EQ(texts(lines.since(c.since)), c.after) << c.limit << "/" << c.count << "@" << c.since;
  }
}

// A limit set again, lower or higher, over lines already kept: the newest stay, and the lines
// that follow go on after them.
TEST(TraceLines, ALimitSetAgainKeepsTheNewest) {
  TraceLines lines = numbered(1000, 700);
  lines.set_limit(300);
  EXPECT_EQ(texts(lines), counting(400, 700));
  for (int i = 700; i < 1500; ++i) lines.push({0, 0.0, TraceKind::Info, std::to_string(i)});
  EXPECT_EQ(texts(lines), counting(1200, 1500));
  lines.set_limit(2000);
  for (int i = 1500; i < 3000; ++i) lines.push({0, 0.0, TraceKind::Info, std::to_string(i)});
  EXPECT_EQ(texts(lines), counting(1200, 3000));
  EXPECT_EQ(lines.end_position(), 3000u);
}

// Texts of every length, short, at the room a bounded trace makes for each and far beyond it,
// come back as written, and so do the other fields, as the slots of dropped lines are used again.
TEST(TraceLines, EveryTextComesBackWhateverRoomItsSlotHad) {
  const std::size_t lengths[] = {0, 5, 15, 16, 31, 32, 200, 5000, 31, 0, 16};
  const auto text_of = [&](int i) {
    return std::string(lengths[static_cast<std::size_t>(i) % std::size(lengths)],
                       static_cast<char>('a' + i % 26));
  };
  TraceLines lines;
  lines.set_limit(300);
  for (int i = 0; i < 2000; ++i)
    lines.push({static_cast<std::uint64_t>(i), i * 0.5, TraceKind::Ad, text_of(i)});
  int i = 1700;
  for (const TraceLine& line : lines) {
    ASSERT_EQ(line.text, text_of(i)) << i;
    EXPECT_EQ(line.frame, static_cast<std::uint64_t>(i));
    EXPECT_EQ(line.unscaled_time, i * 0.5);
    EXPECT_EQ(line.kind, TraceKind::Ad);
    ++i;
  }
  EXPECT_EQ(i, 2000);
}

// Lines kept outside the log go on in the same place, after what was there.
TEST(TraceLines, ALogKeepsItsLinesWhereItIsTold) {
  TraceLines shared = numbered(0, 2);
  std::vector<std::string> seen;
  {
    Log log;
    log.keep_in(shared);
    log.set_sink([&](const TraceLine& l) { seen.push_back(l.text); });
    log.info("a");
    log.error("b");
    EXPECT_EQ(&log.lines(), &shared);
  }
  EXPECT_EQ(texts(shared), (std::vector<std::string>{"0", "1", "a", "b"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace gb

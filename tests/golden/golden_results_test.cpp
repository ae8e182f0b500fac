// Replays golden_results.txt: every call must give the recorded bits. The
// library's own arithmetic must match everywhere; values from the C math
// library must match on the platform that wrote the file, and elsewhere
// stay within the budget recorded on their line.
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden_calls.h"

namespace {

struct Line {
  int number = 0;
  std::string function, budget;
  std::vector<std::string> inputs, results;
};

std::vector<Line> read_golden(const char *path, std::string &written_on) {
  std::ifstream file(path);
  std::vector<Line> lines;
  std::string text;
  for (int number = 1; std::getline(file, text); ++number) {
    if (text.rfind("# platform ", 0) == 0) written_on = text.substr(11);
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    Line line;
    line.number = number;
    words >> line.function >> line.budget;
    std::vector<std::string> *side = &line.inputs;
    for (std::string word; words >> word;) {
      if (word == "->") {
        side = &line.results;
      } else {
        side->push_back(word);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Whether a recorded result word and a replayed one agree: on the platform
// that wrote the file, exactly. Elsewhere integers and the library's own
// doubles exactly, but for the sign of a NaN: IEEE 754 leaves the sign of a
// NaN that an operation makes (inf - inf, 0 * inf) to the processor, and
// x86-64 makes it negative where aarch64 and s390x make it positive. The
// math library's doubles agree within `budget` ulps.
bool agree(const std::string &recorded, const std::string &replayed, bool same_platform, long budget) {
  if (recorded == replayed) return true;
  if (same_platform || recorded.size() != 16 || replayed.size() != 16) return false;
  const std::uint64_t a_bits = std::stoull(recorded, nullptr, 16), b_bits = std::stoull(replayed, nullptr, 16);
  const double a = golden::from_bits(a_bits), b = golden::from_bits(b_bits);
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && ((a_bits ^ b_bits) << 1) == 0;
  return budget >= 0 && golden::ulps_apart(a, b) <= static_cast<std::uint64_t>(budget);
}

TEST(GoldenResults, EveryCallGivesTheRecordedBits) {
  std::string written_on;
  const std::vector<Line> lines = read_golden(NUBO_GOLDEN_RESULTS, written_on);
  ASSERT_GE(lines.size(), 3000u) << NUBO_GOLDEN_RESULTS;
  const bool same_platform = written_on == golden::platform();
  std::cout << "written on " << written_on << ", replayed on " << golden::platform()
            << (same_platform ? ": every result bit for bit\n" : ": the math library's results within their budget\n");

  std::vector<std::string> seen;
  int failures = 0, within_budget = 0, other_nans = 0;
  for (const Line &line : lines) {
    const golden::Function *f = golden::find(line.function);
    ASSERT_NE(f, nullptr) << "line " << line.number << ": " << line.function;
    if (seen.empty() || seen.back() != line.function) seen.push_back(line.function);
    golden::Inputs in;
    ASSERT_TRUE(golden::parse_inputs(*f, line.inputs, in)) << "line " << line.number;
    golden::Results r;
    f->call(in, r);
    std::istringstream replayed_words(golden::format_results(r));
    std::vector<std::string> replayed;
    for (std::string word; replayed_words >> word;) replayed.push_back(word);

    const long budget = line.budget == "=" ? -1 : std::stol(line.budget);
    bool same = replayed.size() == line.results.size();
    for (std::size_t k = 0; same && k < replayed.size(); ++k) {
      same = agree(line.results[k], replayed[k], same_platform, budget);
      if (same && line.results[k] != replayed[k]) ++(replayed[k].substr(1) == line.results[k].substr(1) ? other_nans : within_budget);
    }
    if (!same && ++failures <= 20) {
      ADD_FAILURE() << "line " << line.number << ": " << line.function << " " << golden::format_inputs(*f, in)
                    << "\n  recorded " << ::testing::PrintToString(line.results) << "\n  replayed "
                    << ::testing::PrintToString(replayed) << " (budget " << line.budget << ")";
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(seen.size(), golden::functions().size()) << "every function has lines, in the header's order";
  if (!same_platform) {
    std::cout << within_budget << " math-library results differ in their last bits, within budget; " << other_nans
              << " NaNs differ in their sign\n";
  }
}

}  // namespace

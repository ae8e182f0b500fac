// The shared function table agrees with itself, and each shape's adapter
// stores exactly the outputs its shape names. (The header check ties the
// entries to the declarations at compile time; the golden replay, which
// calls through the table, ties the adapters' argument order to recorded
// bits.)
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "function_table.h"
#include "test_support.h"

namespace {

// Keeps the other letters in their order, so "ddoo" gives "dd" and the result can be compared with
// an entry's inputs letter for letter.
std::string without_outputs(const char *c_parameters) {
  std::string inputs;
  for (const char *p = c_parameters; *p != '\0'; ++p) {
    if (*p != 'o') inputs += *p;
  }
  return inputs;
}

// Counts blank-separated words; an empty text gives 0, which is what an entry without outputs
// needs.
int word_count(const char *text) {
  std::istringstream words(text);
  int count = 0;
  for (std::string word; words >> word;) ++count;
  return count;
}

// The first test also rejects an empty string, whose terminating null is no letter, and a leading
// underscore. The casts matter because the cctype functions are undefined for negative char
// values.
bool is_identifier(const char *s) {
  if (!std::isalpha(static_cast<unsigned char>(*s))) return false;
  for (; *s != '\0'; ++s) {
    if (!std::isalnum(static_cast<unsigned char>(*s)) && *s != '_') return false;
  }
  return true;
}

// "1.10.2" as {1, 10, 2}, compared part by part.
std::vector<int> version_parts(const char *version) {
  std::vector<int> parts;
  std::istringstream text(version);
  for (std::string part; std::getline(text, part, '.');) parts.push_back(std::stoi(part));
  return parts;
}

TEST(FunctionTable, NoFunctionIsNewerThanTheProject) {
  const std::vector<int> project = version_parts(NUBO_PROJECT_VERSION);
  ASSERT_EQ(project.size(), 3u);
  for (const nubo_function &f : nubo_functions) {
    const std::vector<int> since = version_parts(f.since);
    // Needed beside the comparison below: vectors compare part by part as numbers, so 1.9.0 comes
    // before 1.10.2, but a shortened {1, 10} would also pass as older than {1, 10, 2}.
    EXPECT_EQ(since.size(), 3u) << f.name << ": since " << f.since;
    EXPECT_LE(since, project) << f.name << ": since " << f.since << " in the project's "
                              << NUBO_PROJECT_VERSION;
  }
}

TEST(FunctionTable, EveryEntryDescribesItsShapeConsistently) {
  std::set<std::string> names;
  for (const nubo_function &f : nubo_functions) {
    SCOPED_TRACE(f.name);
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(f.name).second) << "listed twice";
    EXPECT_EQ(without_outputs(f.c_parameters), f.inputs);
    EXPECT_EQ(static_cast<int>(std::string(f.inputs).size()), f.input_count);
    EXPECT_EQ(static_cast<int>(std::string(f.c_parameters).size() - std::string(f.inputs).size()),
              f.output_count);
    EXPECT_EQ(word_count(f.outputs), f.output_count) << "the outputs' names";
    for (int k = 0; k < f.input_count; ++k) EXPECT_TRUE(is_identifier(f.parameters[k])) << f.parameters[k];
    EXPECT_EQ(f.failure == NUBO_FAILS_NEVER, f.reason[0] == '\0') << "a reason exactly where it can fail";
    EXPECT_NE(f.doc[0], '\0');
    const bool sentinel = f.failure == NUBO_FAILS_NAN || f.failure == NUBO_FAILS_MINUS_ONE ||
                          f.failure == NUBO_FAILS_ZERO || f.failure == NUBO_FAILS_OVERFLOW;
    EXPECT_EQ(f.sentinel_fails != nullptr, sentinel) << "a guard exactly where a sentinel shows the failure";
    EXPECT_EQ(f.takes_lenient != 0, f.failure == NUBO_FAILS_ROOTS)
        << "lenient= where a text is read strictly";
    // Compares addresses: the lookup must return this very entry of the table, not a copy or
    // another entry of the same name.
    EXPECT_EQ(nubo_find_function(f.name), &f);
  }
  EXPECT_EQ(nubo_find_function("no_such_function"), nullptr);
}

// Arguments that every function accepts and succeeds on.
nubo_arguments succeeding_arguments() {
  nubo_arguments in{};
  for (int k = 0; k < NUBO_MOST_INPUTS; ++k) in.reals[k] = k + 1.0;
  for (std::int64_t &v : in.integers) v = 1;
  in.variable = 'x';
  // Static because the returned record keeps only a pointer to these values, which must outlive
  // this function.
  static const double values[] = {1.0, 2.0, 4.0};
  in.values = values;
  in.count = 3;
  return in;
}

TEST(FunctionTable, AdaptersStoreExactlyTheShapesOutputs) {
  nubo_arguments in = succeeding_arguments();
  for (const nubo_function &f : nubo_functions) {
    SCOPED_TRACE(f.name);
    // The equation has the single root x = 2, so a count of 1 is expected below.
    in.text = f.result == NUBO_RESULT_ROOTS ? "2*x = 4" : "2*(3+4)";
    nubo_results r;
    // Poisoned anew for each function, so that an output stored by an earlier call cannot pass for
    // one stored by this call.
    for (double &v : r.outputs) v = poison();
    r.integer = -7;
    nubo_call(&f, &in, &r);
    const bool answers_with_outputs = f.result == NUBO_RESULT_FLAG || f.result == NUBO_RESULT_SUMMARY ||
                                      f.result == NUBO_RESULT_NONE || f.result == NUBO_RESULT_ROOTS;
    if (f.result == NUBO_RESULT_FLAG || f.result == NUBO_RESULT_SUMMARY || f.result == NUBO_RESULT_ROOTS) {
      EXPECT_EQ(r.integer, 1);
    }
    if (f.result == NUBO_RESULT_BOOLEAN || f.result == NUBO_RESULT_INTEGER) {
      EXPECT_NE(r.integer, -7);
    }
    // For roots the returned count decides: with 1 root only output 0 may change, even if the
    // entry lists more outputs.
    const int written = f.result == NUBO_RESULT_ROOTS ? static_cast<int>(r.integer) : f.output_count;
    // Runs over every slot, not just the entry's own, to catch an adapter that stores too many
    // outputs. Shapes outside answers_with_outputs must leave all of them poisoned.
    for (int k = 0; k < NUBO_MOST_OUTPUTS; ++k) {
      const bool expected = answers_with_outputs && k < written;
      EXPECT_EQ(bits(r.outputs[k]) != poison_bits, expected) << "output " << k;
    }
  }
}

}  // namespace

// nubo-calc run as a user runs it: every function's form against the
// library's own results, the text forms, standard input, and the errors with
// their exit statuses.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "failure_rules.h"
#include "function_table.h"

#include "bits.h"
#include "nubo.h"

namespace {

struct CalcRun {
  int status = -1;
  std::string out, err;
  long peak_kib = 0;  // the most memory it held at once (its peak resident set)
};

std::string read_all(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Writes a program's standard input into the pipe it is given.
using InputWriter = std::function<void(int fd)>;

void write_all(int fd, const char *data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Starts nubo-calc with these arguments and standard streams, closing the
// pipes' ends `others` in the child (and nothing else: an emulator keeps
// files of its own open): its process id.
// A limit of its address space in bytes, where `address_space` is not 0.
pid_t spawn_calc(const std::vector<std::string> &args, int input, int output, int error, bool ignore_sigpipe,
                 std::initializer_list<int> others, rlim_t address_space = 0) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(input, 0);
  dup2(output, 1);
  dup2(error, 2);
  for (int fd : others) close(fd);
  if (ignore_sigpipe) signal(SIGPIPE, SIG_IGN);
  if (address_space != 0) {
    const rlimit limit = {address_space, address_space};
    setrlimit(RLIMIT_AS, &limit);
  }
  // A cross build runs the program through its emulator.
  std::vector<std::string> command = {NUBO_CALC_EMULATOR};
  command.push_back(NUBO_CALC_PATH);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Where nubo-calc's standard streams go, beyond the default pipes.
struct Streams {
  const char *input_path = nullptr;   // standard input from this file instead of the writer
  const char *output_path = nullptr;  // standard output to this file instead of a pipe
  bool output_closed = false;         // standard output a pipe nobody reads
  bool ignore_sigpipe = false;
  rlim_t address_space = 0;  // bytes of address space it may take; 0: no limit
};

// Runs nubo-calc with these arguments, its standard input written by `writer`.
CalcRun run_calc_with(const std::vector<std::string> &args, const InputWriter &writer,
                      const Streams &streams = {}) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const int input = streams.input_path != nullptr ? open(streams.input_path, O_RDONLY) : in[0];
  const int output = streams.output_path != nullptr ? open(streams.output_path, O_WRONLY) : out[1];
  const pid_t pid = spawn_calc(args, input, output, err[1], streams.ignore_sigpipe,
                               {in[0], in[1], out[0], out[1], err[0], err[1]}, streams.address_space);
  if (input != in[0]) close(input);
  if (output != out[1]) close(output);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (streams.output_closed) close(out[0]);
  // This process must outlive a reader that has gone: a write to it fails.
  signal(SIGPIPE, SIG_IGN);
  std::thread input_thread([&] {
    writer(in[1]);
    close(in[1]);
  });
  CalcRun r;
  std::thread error_reader([&] { r.err = read_all(err[0]); });
  if (!streams.output_closed) r.out = read_all(out[0]);
  error_reader.join();
  input_thread.join();
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peak_kib = usage.ru_maxrss;
  return r;
}

CalcRun run_calc(const std::vector<std::string> &args, const std::string &input = "") {
  return run_calc_with(args, [&](int fd) { write_all(fd, input.data(), input.size()); });
}

// The printed line's numbers, read back with strtod (nan and inf included).
std::vector<double> read_numbers(const std::string &line) {
  std::istringstream words(line);
  std::vector<double> values;
  for (std::string word; words >> word;) values.push_back(std::strtod(word.c_str(), nullptr));
  return values;
}

// A run with its standard input, and what it must give.
struct RunCase {
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out, err;
};

void expect_runs(const std::vector<RunCase> &cases) {
  for (const RunCase &c : cases) {
    const CalcRun r = run_calc(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
}

// The results nubo-calc must print for a call of f with `in`, from the
// table's adapter: by the result kind, the true gcd 2^63 included.
std::vector<double> expected_prints(const nubo_function &f, const nubo_arguments &in, nubo_verdict &verdict) {
  nubo_results r{};
  nubo_call(&f, &in, &r);
  nubo_judge(&f, &in, &r, 0, &verdict);
  switch (f.result) {
    case NUBO_RESULT_REAL:
      return {r.value};
    case NUBO_RESULT_BOOLEAN:
      return {static_cast<double>(r.integer)};
    case NUBO_RESULT_INTEGER:
      return {verdict.kind == NUBO_ANSWER_IS_2_63 ? 0x1p63 : static_cast<double>(r.integer)};
    case NUBO_RESULT_ROOTS:
      return std::vector<double>(r.outputs, r.outputs + r.integer);
    default:
      return std::vector<double>(r.outputs, r.outputs + f.output_count);
  }
}

// A call's arguments as the library takes them, from the texts nubo-calc is
// given: reals by the expression evaluator, integers in decimal.
nubo_arguments arguments_from(const nubo_function &f, const std::vector<std::string> &texts,
                              std::vector<double> &values) {
  nubo_arguments in{};
  for (int k = 0; k < f.input_count && f.inputs[k] != 'a'; ++k) {
    const char *text = texts[static_cast<std::size_t>(k)].c_str();
    switch (f.inputs[k]) {
      case 'd':
        nubo_eval_expr(text, &in.reals[k]);
        break;
      case 'i':
      case 'l':
        in.integers[k] = std::strtoll(text, nullptr, 10);
        break;
      case 't':
        in.text = text;
        break;
      case 'c':
        in.variable = text[0];
        break;
      default:
        ADD_FAILURE() << f.name << ": no argument of kind '" << f.inputs[k] << "' is read here";
    }
  }
  if (f.inputs[0] == 'a') {
    for (const std::string &text : texts) nubo_eval_expr(text.c_str(), &values.emplace_back());
    in.values = values.data();
    in.count = static_cast<int>(values.size());
  }
  return in;
}

// A call of nubo-calc's, and the values it must print where they are known
// apart from the library (empty where the library's own results are all).
struct FunctionCase {
  std::vector<std::string> args;
  std::vector<double> literal = {};
};

// Calls with arguments worth a look (expressions, arguments that begin with
// "-", overflows, the true gcd 2^63), each printed as the library's results
// and as the answer where it is known apart; the test below calls every
// function of the table.
TEST(NuboCalcFunctions, EveryFunctionPrintsTheLibrarysResults) {
  const std::vector<FunctionCase> cases = {
      {{"eval_expr", "2*(3+4)-1.5e3/7"}},
      {{"solve_poly_eq", "x^2 - 5x + 6 = 0", "x"}, {3.0, 2.0}},
      {{"solve_poly_eq", "2t + 1 = 0", "t"}, {-0.5}},
      {{"solve_cramers_2x2", "1", "1", "3", "1", "-1", "1"}},
      {{"solve_radical_equation", "3", "1", "-2"}},
      {{"solve_parallel_resistors", "1/3", "7"}},
      {{"solve_centripetal_scaling", "-1e150"}},
      {{"solve_hypotenuse", "3", "2^2"}, {5.0}},
      {{"solve_circle_circumference", "-0"}},
      {{"is_prime", "2147483647"}, {1}},
      {{"is_prime", "-7"}, {0}},
      {{"gcd", "-9223372036854775808", "0"}, {0x1p63}},  // the true gcd, 2^63
      {{"lcm", "4611686018427387904", "2"}, {0x1p62}},
      {{"factorial", "170"}},  // the largest below infinity
      {{"stat_1var", "1", "2", "3", "-4.5"}},
      {{"vec3_cross", "1", "2", "3", "4", "5", "6"}, {-3, 6, -3}},
      {{"vec3_mag", "1e150", "1e150", "0"}},
      {{"matrix_det2x2", "1", "2", "3", "4"}, {-2}},
      {{"matrix_det3x3", "2", "0", "1", "1", "3", "2", "1", "1", "2"}, {6}},
      {{"poly_integral", "1", "2", "3", "4", "-1", "0.3"}},
      {{"complex_add", "0.1", "1", "0.2", "-1"}},
      {{"complex_sub", "0.1", "1", "0.2", "-1"}},
      {{"complex_mul", "0.1", "1", "0.2", "-1"}},
      {{"complex_mag", "-3", "4"}, {5}},
      {{"complex_arg", "-1", "-0"}, {-180}},
  };
  for (const FunctionCase &c : cases) {
    const nubo_function *f = nubo_find_function(c.args[0].c_str());
    ASSERT_NE(f, nullptr) << c.args[0];
    std::vector<double> values;
    nubo_verdict verdict;
    const std::vector<double> expected =
        expected_prints(*f, arguments_from(*f, {c.args.begin() + 1, c.args.end()}, values), verdict);
    const CalcRun r = run_calc(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    ASSERT_FALSE(r.out.empty()) << c.args[0];
    EXPECT_EQ(r.out.back(), '\n') << c.args[0];
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.args[0] << ": one line";
    const std::vector<double> printed = read_numbers(r.out);
    ASSERT_EQ(printed.size(), expected.size()) << c.args[0] << ": " << r.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(bits(printed[i]), bits(expected[i])) << c.args[0] << " result " << i << ": " << r.out;
    }
    if (!c.literal.empty()) {
      ASSERT_EQ(printed.size(), c.literal.size()) << c.args[0];
      for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(bits(printed[i]), bits(c.literal[i])) << c.args[0];
    }
  }
}

std::string hex_real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// A text argument for the golden writer's domain of texts `domain`, or
// nullptr for a domain this test has none for.
const char *text_of_domain(const std::string &domain) {
  if (domain == "expression") return "2*(3+4)-1.5e3/7";
  if (domain == "equation") return "x^2 - 5x + 6 = 0";
  if (domain == "variable") return "x";
  return nullptr;
}

// Every function of the table, called through nubo-calc with arguments from
// its kinds (a text from its domain) and through the table's adapter, prints
// the adapter's results, or fails with the reason the failure rules give
// (mode 17 of Ohm's law); --list names each, in the table's order. A kind
// or a domain of texts this test does not know fails it.
TEST(NuboCalcFunctions, EveryFunctionOfTheTablePrintsWhatTheLibraryGives) {
  static const double column[] = {0.5, 2.0, -3.25};
  for (const nubo_function &f : nubo_functions) {
    SCOPED_TRACE(f.name);
    nubo_arguments in{};
    std::vector<std::string> args = {f.name};
    for (int k = 0; k < f.input_count; ++k) {
      in.reals[k] = 0.75 * (k + 1) - 1.0 / 3.0;
      in.integers[k] = 17 - 3 * k;
      const char *text = f.inputs[k] == 't' || f.inputs[k] == 'c' ? text_of_domain(f.domains[k]) : "";
      ASSERT_NE(text, nullptr) << "no text for the domain " << f.domains[k] << " of " << f.parameters[k];
      switch (f.inputs[k]) {
        case 'd':
          args.push_back(hex_real(in.reals[k]));
          break;
        case 'i':
        case 'l':
          args.push_back(std::to_string(in.integers[k]));
          break;
        case 't':
          in.text = text;
          args.push_back(text);
          break;
        case 'c':
          in.variable = text[0];
          args.push_back(text);
          break;
        case 'a':
          in.values = column;
          in.count = 3;
          for (double v : column) args.push_back(hex_real(v));
          break;
        default:
          FAIL() << "no argument of kind '" << f.inputs[k] << "' is made here";
      }
    }
    nubo_verdict verdict;
    const std::vector<double> expected = expected_prints(f, in, verdict);
    const CalcRun run = run_calc(args);
    if (verdict.kind == NUBO_FAILED || verdict.kind == NUBO_OUT_OF_RANGE) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, std::string("nubo-calc: ") + f.name + ": " + verdict.reason + "\n");
      EXPECT_EQ(run.out, "");
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<double> printed = read_numbers(run.out);
    ASSERT_EQ(printed.size(), expected.size()) << run.out;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(bits(printed[i]), bits(expected[i])) << run.out;
  }
  const CalcRun list = run_calc({"--list"});
  std::istringstream lines(list.out);
  int listed = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    ", 0) == 0) continue;  // a function's description
    ASSERT_LT(listed, NUBO_FUNCTION_COUNT);
    EXPECT_EQ(line.substr(0, line.find(' ')), nubo_functions[listed++].name);
  }
  EXPECT_EQ(listed, NUBO_FUNCTION_COUNT);
}

TEST(NuboCalcFunctions, IntegersAndSpecialValuesPrintAsTheyAre) {
  const struct {
    std::vector<std::string> args;
    const char *out;
  } cases[] = {
      {{"gcd", "12", "-18"}, "6\n"},
      {{"is_prime", "97"}, "1\n"},
      {{"lcm", "-4", "6"}, "12\n"},
      {{"solve_poly_eq", "x^2 + 1 = 0", "x"}, "\n"},  // no real root
      {{"eval_expr", "-5"}, "-5\n"},                  // an argument beginning with "-"
      // Integers in integer arithmetic, never through a double.
      {{"gcd", "0x10", "1e3"}, "8\n"},
      {{"gcd", "9007199254740992", "2"}, "2\n"},  // 2^53
      {{"lcm", "9007199254740993", "1"}, "9007199254740993\n"},
      {{"lcm", "0x20000000000001", "1"}, "9007199254740993\n"},
      {{"gcd", "2^62", "6"}, "2\n"},
      {{"gcd", "-2^63", "0"}, "9223372036854775808\n"},
      {{"is_prime", "2147483647"}, "1\n"},
  };
  for (const auto &c : cases) {
    const CalcRun r = run_calc(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
}

// A function of one integer or real answers each of several arguments on a
// line of its own, as factor does; a failed one is reported and the next
// one called.
TEST(NuboCalcFunctions, AFunctionOfOneNumberAnswersEachArgument) {
  expect_runs({
      {{"is_prime", "7", "11", "12", "2^31-1"},
       "",
       1,
       "1\n1\n0\n",
       "nubo-calc: is_prime: n: '2^31-1' is not an integer\n"},
      {{"is_prime", "7", "11", "1"}, "", 0, "1\n1\n0\n", ""},
      {{"factorial", "3", "-1", "4"}, "", 1, "6\n24\n", "nubo-calc: factorial: n is negative\n"},
      {{"--stop-at-first", "factorial", "3", "-1", "4"},
       "",
       1,
       "6\n",
       "nubo-calc: factorial: n is negative\n"},
      {{"solve_circle_circumference", "0", "-0"}, "", 0, "0\n-0\n", ""},
  });
}

TEST(NuboCalcFunctions, Stat1varReadsAFieldOfEachLine) {
  std::string plain, csv = "name,value\n";
  std::vector<double> values;
  for (int i = 0; i < 100000; ++i) {
    const double v = i * 0.25 - 7;
    values.push_back(v);
    plain +=
        std::to_string(i) + (i % 7 == 0 ? "\t " : " ") + std::to_string(v) + (i % 5 == 0 ? "\r\n" : "\n");
    csv += "x," + std::to_string(v) + ",y\n";
  }
  double f[5];
  nubo_stat_1var(values.data(), static_cast<int>(values.size()), &f[0], &f[1], &f[2], &f[3], &f[4]);
  for (const auto &[args, input] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--field", "2", "stat_1var"}, plain},
           {{"--field=2", "-d", ",", "--header", "stat_1var"}, csv}}) {
    const CalcRun r = run_calc(args, input);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> printed = read_numbers(r.out);
    ASSERT_EQ(printed.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bits(printed[static_cast<std::size_t>(i)]), bits(f[i])) << i;
  }
  // Columns never mix: the first field of each line.
  EXPECT_EQ(run_calc({"stat_1var"}, "1\t10\n2\t20\n").out, "1.5 0.7071067811865476 0.5 3 5\n");

  const CalcRun empty = run_calc({"stat_1var"}, " \n \r\n");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "nubo-calc: stat_1var: there are no values\n");
  const CalcRun unreadable = run_calc({"stat_1var"}, "1\n2\nx3\n4 5\n");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_EQ(unreadable.err,
            "nubo-calc: line 3: stat_1var: cannot read 'x3'\nnubo-calc: 1 of 4 lines failed\n");
  const CalcRun short_line = run_calc({"--field", "3", "stat_1var"}, "1 2 3\n4 5\n");
  EXPECT_EQ(short_line.err, "nubo-calc: line 2: no field 3\nnubo-calc: 1 of 2 lines failed\n");
  // A field is one number read whole: no expression, no date, never empty.
  const CalcRun dates = run_calc({"-d", ",", "stat_1var"}, "2024-01-05,1\n");
  EXPECT_EQ(dates.status, 1);
  EXPECT_EQ(dates.err,
            "nubo-calc: line 1: stat_1var: cannot read '2024-01-05'\nnubo-calc: 1 of 1 line failed\n");
  EXPECT_EQ(run_calc({"stat_1var"}, "2*3\n").err,
            "nubo-calc: line 1: stat_1var: cannot read '2*3'\nnubo-calc: 1 of 1 line failed\n");
  const CalcRun gap = run_calc({"-d", ",", "--field", "2", "stat_1var"}, "1,,3\n4,5,6\n");
  EXPECT_EQ(gap.status, 1);
  EXPECT_EQ(gap.err, "nubo-calc: line 1: stat_1var: cannot read ''\nnubo-calc: 1 of 2 lines failed\n");
  EXPECT_EQ(run_calc({"stat_1var"}, "0x10\n1e1\n").out, "13 4.242640687119285 3 26 356\n");
  // A field beyond a double's range is refused as strtod reports it, not
  // read as an infinity or a 0; a subnormal is the double nearest it.
  const std::string range = std::string(": ") + std::strerror(ERANGE) + "\n";
  const CalcRun beyond = run_calc({"stat_1var"}, "1\n1e400\n-1e400\n1e-400\n");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.out, "");
  EXPECT_EQ(beyond.err, "nubo-calc: line 2: stat_1var: cannot read '1e400'" + range +
                            "nubo-calc: line 3: stat_1var: cannot read '-1e400'" + range +
                            "nubo-calc: line 4: stat_1var: cannot read '1e-400'" + range +
                            "nubo-calc: 3 of 4 lines failed\n");
  EXPECT_EQ(run_calc({"stat_1var"}, "4.9e-324\n").out, "5e-324 0 0 5e-324 0\n");
  // Digits lost to cancellation: the figures, and a warning.
  const CalcRun lost = run_calc({"stat_1var", "1000000001", "1000000002", "1000000003"});
  EXPECT_EQ(lost.status, 0);
  EXPECT_EQ(lost.out, "1000000002 0 0 3000000006 3.000000012e+18\n");
  EXPECT_NE(lost.err.find("stat_1var: warning: cancellation"), std::string::npos) << lost.err;
  EXPECT_NE(lost.err.find("subtract an offset near the mean"), std::string::npos) << lost.err;
  EXPECT_EQ(run_calc({"stat_1var", "0.1", "0.1", "0.1"}).err, "");
}

// Every function reads standard input when no argument follows its name: one
// call a line, one result line each, errors numbered by line.
TEST(NuboCalcFunctions, EachLineOfStandardInputIsOneCall) {
  const std::vector<RunCase> cases = {
      {{"gcd"}, "12 18\n\n  \r\n7\t21\r\n0x10 1e3\n", 0, "6\n7\n8\n", ""},
      {{"gcd"},
       "12 18\nfoo 3\n4\n9 6\n",
       1,
       "6\n3\n",
       "nubo-calc: line 2: gcd: a: 'foo' is not an integer\nnubo-calc: line 3: gcd takes 2 arguments (a b), "
       "got 1\nnubo-calc: 2 of 4 lines failed\n"},
      {{"is_prime"}, "97\n98\n", 0, "1\n0\n", ""},
      {{"eval_expr"},
       "2 * 3\n(2\n",
       1,
       "6\n",
       "nubo-calc: line 2: eval_expr: ')' expected to close a '(' at the end, offset 2\n"
       "nubo-calc: 1 of 2 lines failed\n"},
      {{"-v", "y", "solve_poly_eq"}, "2y = 4\ny^2 = 9\n", 0, "2\n3 -3\n", ""},
      {{"-v", "y", "solve_poly_eq", "y^2 = 9"}, "", 0, "3 -3\n", ""},  // -v in place of the argument
      {{"vec3_cross"}, "1 0 0 0 1 0\n", 0, "0 0 1\n", ""},
  };
  expect_runs(cases);
}

// Calls that print nothing and exit with `status`, their message on standard
// error: after a usage error, with the pointer to --help.
struct ErrorCase {
  std::vector<std::string> args;
  const char *err;
};

constexpr int exit_failed = 1, exit_usage = 2;

void expect_errors(const std::vector<ErrorCase> &cases, int status) {
  const std::string tail = status == exit_usage ? "\nTry 'nubo-calc --help' for more information.\n" : "\n";
  for (const ErrorCase &c : cases) {
    const CalcRun r = run_calc(c.args);
    EXPECT_EQ(r.status, status) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
    EXPECT_EQ(r.err, std::string("nubo-calc: ") + c.err + tail) << c.args[0];
  }
}

TEST(NuboCalcErrors, DocumentedFailuresAreNeverValues) {
  expect_errors(
      {
          {{"factorial", "-1"}, "factorial: n is negative"},
          {{"solve_radical_equation", "0", "1", "1"}, "solve_radical_equation: a is near zero"},
          {{"solve_parallel_resistors", "1", "-1"},
           "solve_parallel_resistors: the sum of the resistances is near zero"},
          {{"lcm", "9223372036854775807", "2"}, "lcm: the least common multiple exceeds 2^63 - 1"},
          {{"solve_poly_eq", "garbage", "x"},
           "solve_poly_eq: a byte that belongs to no term at offset 0, 'g'"},
          {{"solve_poly_eq", "x^3 = 1", "x"}, "solve_poly_eq: a degree above 2 at offset 2, '3'"},
          {{"solve_poly_eq", "5 = 5", "x"},
           "solve_poly_eq: no term in the variable whose coefficient exceeds 1e-9"},
          {{"solve_cramers_2x2", "1", "2", "3", "2", "4", "5"},
           "solve_cramers_2x2: the determinant is near zero"},
          {{"eval_expr", "(2"}, "eval_expr: ')' expected to close a '(' at the end, offset 2"},
          // Results that are no answers: NaN from numbers, infinity from finite numbers.
          {{"matrix_det2x2", "1e300", "1e300", "1e300", "1e300"},
           "matrix_det2x2: the result is not a number, from arguments that are numbers"},
          {{"factorial", "171"}, "factorial: the result overflows a double, from finite arguments"},
          {{"vec3_mag", "-1e200", "1e200", "0"},
           "vec3_mag: the result overflows a double, from finite arguments"},
          {{"solve_poly_eq", "1e200x^2+1e200x-1e200=0", "x"},
           "solve_poly_eq: the discriminant b^2 - 4ac overflows a double, from finite coefficients"},
          {{"complex_div", "1e300", "1e300", "1e300", "1e300"},
           "complex_div: the result is not a number, from arguments that are numbers"},
          {{"stat_1var", "1e154", "3e154"},  // squares beyond a double, and a NaN deviation from them
           "stat_1var: the result overflows a double, from finite arguments"},
      },
      exit_failed);
}

TEST(NuboCalcErrors, WrongCommandLines) {
  expect_errors(
      {
          {{"gcd", "1"}, "gcd takes 2 arguments (a b), got 1"},
          {{"gcd", "1", "2", "3"}, "gcd takes 2 arguments (a b), got 3"},
          {{"gcdd", "1", "2"}, "unknown function 'gcdd' (nubo-calc --list shows them)"},
          {{"-v", "xy", "x=1"}, "-v takes a letter, not 'xy'"},
          {{"-v", "1", "2*1=4"}, "-v takes a letter, not '1'"},
          {{"--field", "0", "stat_1var"}, "invalid field '0'"},
          {{"-d", ",", "gcd", "1", "2"}, "--delimiter is for stat_1var over standard input"},
          {{"--field", "2", "stat_1var", "1", "2"}, "--field is for stat_1var over standard input"},
          {{"--header", "gcd"}, "--header is for stat_1var over standard input"},
          {{"-v", "y", "gcd", "1", "2"}, "--variable is for equations"},
          {{"--help", "extra"}, "extra operand 'extra'"},
          // Every option applies or is refused.
          {{"-v", "y", "solve_poly_eq", "x^2=4", "x"},
           "--variable and the argument variable of solve_poly_eq both name the variable: give one"},
          {{"--keep-lines", "stat_1var"},
           "--keep-lines is for one answer an input; stat_1var gives one for its column"},
          {{"--keep-lines", "stat_1var", "1", "2"},
           "--keep-lines is for one answer an input; stat_1var gives one for its column"},
          // An option among the operands is no value and no text.
          {{"stat_1var", "--field", "2"}, "'--field' is an option: options come before the function's name"},
          {{"gcd", "12", "--keep"}, "'--keep' is an option: options come before the function's name"},
          {{"is_prime", "7", "-h"}, "'-h' is an option: options come before the function's name"},
          {{"1+1", "-vy", "2y=4"}, "'-vy' is an option: options come before the texts"},
          {{"1+1", "--"}, "'--' is an option: options come before the texts"},
      },
      exit_usage);
}

// A value that cannot be read fails its call (exit 1), as seq, factor and
// datamash have it; only the command line's own faults are usage errors.
TEST(NuboCalcErrors, ArgumentsThatCannotBeRead) {
  expect_errors(
      {
          {{"gcd", "1.5", "2"}, "gcd: a: '1.5' is not an integer"},
          {{"gcd", "1", "9223372036854775808"},
           "gcd: b: '9223372036854775808' is out of range (-9223372036854775808 to 9223372036854775807)"},
          {{"gcd", "1e19", "1"},
           "gcd: a: '1e19' is out of range (-9223372036854775808 to 9223372036854775807)"},
          {{"gcd", "2^53+1", "6"}, "gcd: a: '2^53+1' is not an integer"},  // no expression, no rounding
          {{"nCr", "5.0000000000000001", "2"}, "nCr: n: '5.0000000000000001' is not an integer"},
          {{"factorial", "1e-400"}, "factorial: n: '1e-400' is not an integer"},
          {{"factorial", "2147483648"},
           "factorial: n: '2147483648' is out of range (-2147483648 to 2147483647)"},
          {{"solve_hypotenuse", "3", "1/0"},
           "solve_hypotenuse: leg_b: '1/0' is not a number, nor an expression that has a finite value"},
          {{"solve_poly_eq", "x = 1", "xy"}, "solve_poly_eq: variable: 'xy' is not one byte"},
          {{"stat_1var", "1", "(2"},
           "stat_1var: value 2: '(2' is not a number, nor an expression that has a finite value"},
          {{"-v", "e", "e + 2e+1 = 0"},
           "cannot solve 'e + 2e+1 = 0' for 'e': a number that runs into the variable at offset 5, 'e'"},
          {{"0x1+x=3"},
           "cannot solve '0x1+x=3' for 'x': a number that runs into the variable at offset 1, 'x'"},
      },
      exit_failed);
}

// getopt_long says what is wrong with an option, as coreutils' programs let it.
TEST(NuboCalcErrors, OptionsAsGetoptReportsThem) {
  expect_errors(
      {
          {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
          {{"-q", "1"}, "invalid option -- 'q'"},
          {{"-v"}, "option requires an argument -- 'v'"},
          {{"-hv"}, "option requires an argument -- 'v'"},
          {{"--lenient=1"}, "option '--lenient' doesn't allow an argument"},
          {{"--help=x"}, "option '--help' doesn't allow an argument"},
          {{"--he"}, "option '--he' is ambiguous; possibilities: '--header' '--help'"},
          // A text that begins with "-", taken for options: the hint at "--".
          {{"-x^2+4=0"},
           "invalid option -- 'x'\nnubo-calc: use -- before a text that begins with '-': nubo-calc -- "
           "'-x^2+4=0'"},
          {{"-(1+2)*3"},
           "invalid option -- '('\nnubo-calc: use -- before a text that begins with '-': nubo-calc -- "
           "'-(1+2)*3'"},
          {{"-x^3=1"}, "invalid option -- 'x'"},  // no equation the solver answers: no hint
      },
      exit_usage);
}

// With --keep-lines, every input gives exactly one line: a blank line an
// empty one, a failed one its reason, an equation's roots one line for all.
TEST(NuboCalcTexts, KeepLinesLinesTheOutputUpWithTheInput) {
  expect_runs({
      {{"--keep-lines", "gcd"},
       "12 18\nfoo 3\n9 6\n",
       1,
       "6\nerror: line 2: gcd: a: 'foo' is not an integer\n3\n",
       "nubo-calc: line 2: gcd: a: 'foo' is not an integer\nnubo-calc: 1 of 3 lines failed\n"},
      {{"--keep-lines"},
       "1+1\n(2\n3\n",
       1,
       "2\nerror: line 2: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n3\n",
       "nubo-calc: line 2: cannot evaluate '(2': ')' expected to close a '(' at the end, offset "
       "2\nnubo-calc: 1 of 3 lines failed\n"},
      {{"--keep-lines"}, "1+1\n\n \r\n2+2\n", 0, "2\n\n\n4\n", ""},
      {{"--keep-lines"},
       "x^2=4\n1+1\nx^2=-1\n2x=1\n",
       0,
       "x = 2, x = -2\n2\nno real solution\nx = 0.5\n",
       ""},
      {{"--keep-lines", "gcd"}, "12 18\n\n7 21\n", 0, "6\n\n7\n", ""},
      {{"--keep-lines", "-v", "y", "solve_poly_eq"}, "y^2=9\n\n", 0, "3 -3\n\n", ""},
      // Operands: one line each.
      {{"--keep-lines", "(2", "x^2=4", "3"},
       "",
       1,
       "error: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\nx = 2, x = -2\n3\n",
       "nubo-calc: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n"},
      {{"--keep-lines", "is_prime", "7", "x", "12"},
       "",
       1,
       "1\nerror: is_prime: n: 'x' is not an integer\n0\n",
       "nubo-calc: is_prime: n: 'x' is not an integer\n"},
      {{"--keep-lines", "gcd", "1.5", "2"},
       "",
       1,
       "error: gcd: a: '1.5' is not an integer\n",
       "nubo-calc: gcd: a: '1.5' is not an integer\n"},
      {{"--keep-lines", "--stop-at-first"},
       "1\n(2\n3\n",
       1,
       "1\nerror: line 2: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n",
       "nubo-calc: line 2: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n"},
  });
}

// Every failed line is reported and the next one read, their count last;
// --stop-at-first stops at the first, in each mode that reads lines.
TEST(NuboCalcTexts, FailedLinesAreCountedOrStopTheRun) {
  expect_runs({
      {{},
       "(2\n1\n(3\n",
       1,
       "1\n",
       "nubo-calc: line 1: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n"
       "nubo-calc: line 3: cannot evaluate '(3': ')' expected to close a '(' at the end, offset "
       "2\nnubo-calc: 2 of 3 lines failed\n"},
      {{"--stop-at-first"},
       "1+1\n(2\n3\n",
       1,
       "2\n",
       "nubo-calc: line 2: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n"},
      {{"--stop-at-first", "gcd"}, "x 1\n2 4\n", 1, "", "nubo-calc: line 1: gcd: a: 'x' is not an integer\n"},
      {{"--stop-at-first", "stat_1var"},
       "1\nx\ny\n",
       1,
       "",
       "nubo-calc: line 2: stat_1var: cannot read 'x'\n"},
      {{"--stop-at-first", "(2", "3"},
       "",
       1,
       "",
       "nubo-calc: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n"},
      {{"--stop-at-first"}, "1\n2\n", 0, "1\n2\n", ""},
  });
}

TEST(NuboCalcTexts, OptionsAsGetoptReadsThem) {
  EXPECT_EQ(run_calc({"--", "1+1"}).out, "2\n");
  EXPECT_EQ(run_calc({"-1.5e3/2", "-.5"}).out, "-750\n-0.5\n");  // negative numbers, as seq takes them
  EXPECT_EQ(run_calc({"-vy", "2y=4"}).out, "y = 2\n");
  EXPECT_EQ(run_calc({"--variable=y", "2y=4"}).out, "y = 2\n");
  EXPECT_EQ(run_calc({"-h"}).out, run_calc({"--help"}).out);
  EXPECT_EQ(run_calc({"--lenient", "x^12 = 0"}).out, "x = -2\n");
  EXPECT_EQ(run_calc({"--", "-x^2+4=0"}).out, "x = -2\nx = 2\n");
  EXPECT_EQ(run_calc({"gcd", "--", "4"}).status, exit_usage);
  EXPECT_EQ(run_calc({"--", "gcd", "--", "4"}).status, exit_failed);  // after "--", "--" is an argument
  // The first of --help, --version and --list is acted on.
  const std::string help = run_calc({"--help"}).out, version = run_calc({"--version"}).out;
  EXPECT_EQ(run_calc({"-h", "--version"}).out, help);
  EXPECT_EQ(run_calc({"--version", "-h"}).out, version);
  EXPECT_EQ(run_calc({"--list", "--help"}).out, run_calc({"--list"}).out);
}

TEST(NuboCalcTexts, ArgumentsAndLinesOfStandardInput) {
  const std::vector<RunCase> cases = {
      {{"50*2", "1000", "123456789*10", "0.1+0.2", "-0", "1e300", "2^60"},
       "",
       0,
       "100\n1000\n1234567890\n0.30000000000000004\n-0\n1e+300\n1.152921504606847e+18\n",
       ""},
      {{"x^2 - 5x + 6 = 0", "x^2 + 1 = 0"}, "", 0, "x = 3\nx = 2\nno real solution\n", ""},
      {{"-v", "y", "2y = 4"}, "", 0, "y = 2\n", ""},
      {{"(2", "3"},
       "",
       1,
       "3\n",
       "nubo-calc: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n"},
      {{"x^3 = 1"},
       "",
       1,
       "",
       "nubo-calc: cannot solve 'x^3 = 1' for 'x': a degree above 2 at offset 2, '3'\n"},
      {{"(x+1)^2=0", "x/2=1", "x = 1,5"},
       "",
       1,
       "",
       "nubo-calc: cannot solve '(x+1)^2=0' for 'x': a byte that belongs to no term at offset 0, '('\n"
       "nubo-calc: cannot solve 'x/2=1' for 'x': a byte that belongs to no term at offset 1, '/'\n"
       "nubo-calc: cannot solve 'x = 1,5' for 'x': a byte that belongs to no term at offset 5, ','\n"},
      {{"5=5", "foo=bar"},
       "",
       1,
       "",
       "nubo-calc: cannot solve '5=5' for 'x': no term in the variable whose coefficient exceeds 1e-9\n"
       "nubo-calc: cannot solve 'foo=bar' for 'x': a byte that belongs to no term at offset 0, 'f'\n"},
      {{},
       "1+1\n\n   \n\r\n(2\n2x=1\r\nx^3=1\n3*3",
       1,
       "2\nx = 0.5\n9\n",
       "nubo-calc: line 5: cannot evaluate '(2': ')' expected to close a '(' at the end, offset 2\n"
       "nubo-calc: line 7: cannot solve 'x^3=1' for 'x': a degree above 2 at offset 2, '3'\n"
       "nubo-calc: 2 of 8 lines failed\n"},
      {{"\x1b[31m", "a\nb"},
       "",
       1,
       "",
       "nubo-calc: cannot evaluate $'\\033''[31m': a byte that starts no operand at offset 0, $'\\033'\n"
       "nubo-calc: cannot evaluate 'a'$'\\n''b': a byte that starts no operand at offset 0, 'a'\n"},
      {{},
       std::string("1+1\n2\0+5\n4\n", 11),
       1,
       "2\n4\n",
       "nubo-calc: line 2: holds a NUL byte\nnubo-calc: 1 of 3 lines failed\n"},
      {{},
       "(" + std::string(2000, '1') + "\n",
       1,
       "",
       "nubo-calc: line 1: cannot evaluate '(" + std::string(999, '1') +
           "...': ')' expected to close a '(' at the end, offset 2001\nnubo-calc: 1 of 1 line failed\n"},
  };
  expect_runs(cases);
}

// Lines read from a file in blocks, many of them across a block's end: each
// read whole, its CR dropped, a NUL byte found wherever it lies.
TEST(NuboCalcTexts, LinesAcrossBlocksAreReadWhole) {
  // A first line that ends two bytes before the first block does, and a
  // second whose NUL byte is the block's last.
  std::string input = std::string(65536 - 4, ' ') + "1\n" + "5" + std::string(1, '\0') + "+1\n";
  std::string expected_out = "1\n", expected_err = "nubo-calc: line 2: holds a NUL byte\n";
  int failed = 1, lines = 2;
  for (int i = 1; i < 60000; ++i, ++lines) {
    if (i % 9973 == 0) {
      input += std::to_string(i) + std::string(1, '\0') + "+1\n";
      expected_err += "nubo-calc: line " + std::to_string(lines + 1) + ": holds a NUL byte\n";
      ++failed;
      continue;
    }
    input += "  " + std::to_string(i) + "+1" + (i % 3 == 0 ? "\r\n" : "\n");
    expected_out += std::to_string(i + 1) + "\n";
  }
  expected_err += "nubo-calc: " + std::to_string(failed) + " of " + std::to_string(lines) + " lines failed\n";
  char path[] = "/tmp/nubo_calc_lines_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  write_all(fd, input.data(), input.size());
  close(fd);
  Streams from_file;
  from_file.input_path = path;
  const CalcRun r = run_calc_with(
      {}, [](int) {}, from_file);
  unlink(path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected_out);
  EXPECT_EQ(r.err, expected_err);
}

// A text that does not evaluate says why and at which byte, in true words:
// a missing operand, a near-zero divisor and an overflow are three reasons.
TEST(NuboCalcTexts, AFailedTextNamesItsReasonAndOffset) {
  expect_runs({
      {{"2*(3+", "1/6.626e-34", "1e308*10", "2 + x"},
       "",
       1,
       "",
       "nubo-calc: cannot evaluate '2*(3+': an operand missing at the end, offset 5\n"
       "nubo-calc: cannot evaluate '1/6.626e-34': a divisor whose magnitude is below the near-zero "
       "threshold 1e-12 at offset 2, '6'\n"
       "nubo-calc: cannot evaluate '1e308*10': the value overflows a double at the end, offset 8\n"
       "nubo-calc: cannot evaluate '2 + x': a byte that starts no operand at offset 4, 'x'\n"},
      // The roots are finite; the discriminant is what overflows.
      {{"x^2 = 1e308"},
       "",
       1,
       "",
       "nubo-calc: cannot solve 'x^2 = 1e308' for 'x': the discriminant b^2 - 4ac overflows a double, "
       "from finite coefficients\n"},
  });
}

// Answers that lost digits are printed, and warned of on standard error;
// --fatal-warnings makes the run fail then, and only then.
TEST(NuboCalcTexts, LostDigitsAreWarnedOfAndFatalOnRequest) {
  const char root_warning[] =
      ": warning: a root has lost more than half its digits to cancellation between -b and sqrt(b^2 - 4ac)\n";
  const char count_warning[] =
      ": warning: the running product was rounded on its way: the count is not the exact integer\n";
  const struct {
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {{"x^2 + 1e9x + 1 = 0"},
       "x = 0\nx = -1000000000\n",
       std::string("nubo-calc: solving 'x^2 + 1e9x + 1 = 0' for 'x'") + root_warning},
      {{"nCr", "55", "27"}, "3824345300380219.5\n", std::string("nubo-calc: nCr") + count_warning},
      {{"factorial", "23"}, "2.585201673888498e+22\n", std::string("nubo-calc: factorial") + count_warning},
      {{"x^2 - 5x + 6 = 0"}, "x = 3\nx = 2\n", ""},
      {{"nCr", "10", "3"}, "120\n", ""},
      {{"factorial", "20"}, "2.43290200817664e+18\n", ""},
  };
  for (const auto &c : cases) {
    for (const bool fatal : {false, true}) {
      std::vector<std::string> args = c.args;
      if (fatal) args.insert(args.begin(), "--fatal-warnings");
      const CalcRun r = run_calc(args);
      EXPECT_EQ(r.out, c.out) << args.back();
      EXPECT_EQ(r.err, c.err) << args.back();
      EXPECT_EQ(r.status, fatal && !c.err.empty() ? 1 : 0) << args.back();
    }
  }
  // Over standard input, the warning names its line, and every line is answered.
  const CalcRun lines = run_calc({"--fatal-warnings", "nCr"}, "10 3\n55 27\n5 2\n");
  EXPECT_EQ(lines.status, 1);
  EXPECT_EQ(lines.out, "120\n3824345300380219.5\n10\n");
  EXPECT_EQ(lines.err, std::string("nubo-calc: line 2: nCr") + count_warning);
}

// The examples --help gives ("  nubo-calc ARG...   prints OUTPUT", lines
// printed joined by " and "), run as written; the ones that read standard
// input are left to the tests above.
TEST(NuboCalcTexts, HelpExamplesPrintWhatTheySay) {
  std::istringstream help(run_calc({"--help"}).out);
  int examples = 0;
  for (std::string line; std::getline(help, line);) {
    const std::size_t prints = line.find(" prints ");
    if (line.rfind("  nubo-calc ", 0) != 0 || prints == std::string::npos) continue;
    std::vector<std::string> args;
    std::string command = line.substr(12, prints - 12), word;
    bool quoted = false, in_word = false;
    for (char c : command) {
      if (c == '\'') {
        quoted = !quoted;
        in_word = true;
      } else if (c == ' ' && !quoted) {
        if (in_word) args.push_back(word);
        word.clear();
        in_word = false;
      } else {
        word += c;
        in_word = true;
      }
    }
    if (in_word) args.push_back(word);
    std::string expected = line.substr(prints + 8);
    for (std::size_t at; (at = expected.find(" and ")) != std::string::npos;) expected.replace(at, 5, "\n");
    const CalcRun r = run_calc(args);
    EXPECT_EQ(r.status, 0) << line;
    EXPECT_EQ(r.out, expected + "\n") << line;
    ++examples;
  }
  EXPECT_GT(examples, 0) << "no example found in --help";
}

TEST(NuboCalcTexts, HelpVersionAndList) {
  const CalcRun help = run_calc({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: nubo-calc"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  // As GNU programs give it: program, package, version; copyright; licence.
  const CalcRun version = run_calc({"--version"});
  std::istringstream version_lines(version.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(version_lines, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u) << version.out;
  EXPECT_EQ(lines[0], "nubo-calc (nubo) " NUBO_VERSION);
  EXPECT_EQ(lines[1].rfind("Copyright (C) 2", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("License ", 0), 0u) << lines[2];
  EXPECT_NE(lines[4].find("NO WARRANTY"), std::string::npos) << lines[4];
  const CalcRun list = run_calc({"--list"});
  EXPECT_EQ(list.out.substr(0, 15), "eval_expr expr\n");
  EXPECT_NE(list.out.find("\nsolve_ohms_law mode voltage current resistance\n"), std::string::npos);
  for (const std::string &text : {help.out, list.out, version.out}) {
    std::istringstream each(text);
    for (std::string line; std::getline(each, line);) EXPECT_LE(line.size(), 80u) << line;
  }
}

// --list gives each function's description, and the names of what it prints
// where it prints several numbers, from the table, under its call.
TEST(NuboCalcTexts, TheListDescribesEveryFunction) {
  std::istringstream lines(run_calc({"--list"}).out);
  std::vector<std::string> descriptions;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    ", 0) != 0) {
      descriptions.emplace_back();
    } else if (!descriptions.empty()) {
      (descriptions.back().empty() ? descriptions.back() : descriptions.back() += ' ') += line.substr(4);
    }
  }
  ASSERT_EQ(descriptions.size(), static_cast<std::size_t>(NUBO_FUNCTION_COUNT));
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    const nubo_function &f = nubo_functions[i];
    std::string expected = f.doc;
    if (f.output_count > 1 && f.result != NUBO_RESULT_ROOTS)
      expected += std::string(" Prints ") + f.outputs + ".";
    EXPECT_EQ(descriptions[static_cast<std::size_t>(i)], expected) << f.name;
  }
  // The modes of the functions that take one are explained.
  for (const char *name : {"solve_ohms_law", "solve_power"}) {
    const std::string doc = nubo_find_function(name)->doc;
    for (const char *mode : {"Mode 0 ", " 1 ", " 2 "}) EXPECT_NE(doc.find(mode), std::string::npos) << name;
  }
}

TEST(NuboCalcStreams, AWriteErrorStopsAtOnceWithItsReason) {
  const auto endless = [](int fd) {
    const std::string lines = [] {
      std::string s;
      for (int i = 0; i < 4096; ++i) s += "1+1\n";
      return s;
    }();
    for (int k = 0; k < 4096; ++k)
      write_all(fd, lines.data(), lines.size());  // until nubo-calc stops reading
  };
  Streams full;
  full.output_path = "/dev/full";
  const CalcRun to_full = run_calc_with({}, endless, full);
  EXPECT_EQ(to_full.status, 1);
  EXPECT_EQ(to_full.err, "nubo-calc: write error: " + std::string(std::strerror(ENOSPC)) + "\n");
  Streams gone;
  gone.output_closed = true;
  gone.ignore_sigpipe = true;
  const CalcRun to_nobody = run_calc_with({}, endless, gone);
  EXPECT_EQ(to_nobody.status, 1);
  EXPECT_EQ(to_nobody.err, "nubo-calc: write error: " + std::string(std::strerror(EPIPE)) + "\n");
}

TEST(NuboCalcStreams, AReadErrorIsNoEndOfInput) {
  Streams directory;
  directory.input_path = "/";
  const CalcRun r = run_calc_with(
      {}, [](int) {}, directory);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "nubo-calc: read error: " + std::string(std::strerror(EISDIR)) + "\n");
  const CalcRun gcd = run_calc_with(
      {"gcd"}, [](int) {}, directory);
  EXPECT_EQ(gcd.status, 1);
}

// Whether nubo-calc's memory is its own to measure: not under a cross
// build's emulator, nor a sanitizer's allocator.
bool memory_is_measurable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#endif
  return std::vector<std::string>{NUBO_CALC_EMULATOR}.empty();
}

// `count` lines of "1", written as nubo-calc reads them.
InputWriter ones(int count) {
  return [count](int fd) {
    const std::string block = [] {
      std::string lines;
      for (int i = 0; i < 4096; ++i) lines += "1\n";
      return lines;
    }();
    for (int written = 0; written < count; written += 4096) write_all(fd, block.data(), block.size());
  };
}

// stat_1var holds its values in one array that grows by a quarter: at its
// peak, little more than the values themselves, where an array that doubles
// holds half as much again (5e6 values: one of 2^22 copied into one of 2^23).
TEST(NuboCalcStreams, AColumnHoldsLittleMoreThanItsValues) {
  if (!memory_is_measurable()) GTEST_SKIP() << "memory under an emulator or a sanitizer is not nubo-calc's";
  const int count = 5000000;
  const CalcRun few = run_calc_with({"stat_1var"}, ones(1));
  const CalcRun many = run_calc_with({"stat_1var"}, ones(count));
  ASSERT_EQ(many.status, 0) << many.err;
  ASSERT_GT(few.peak_kib, 0);
  const double data_kib = count * 8.0 / 1024;
  EXPECT_LE(static_cast<double>(many.peak_kib - few.peak_kib), 1.25 * data_kib)
      << many.peak_kib << " KiB at the peak, " << few.peak_kib << " KiB for one value";
}

// Memory that runs out, anywhere, is a message and exit 1, never an abort.
TEST(NuboCalcStreams, MemoryExhaustedIsAMessage) {
  if (!memory_is_measurable())
    GTEST_SKIP() << "an emulator or a sanitizer needs more address space of its own";
  Streams small;
  small.address_space = rlim_t{64} << 20;  // 10^7 values take 80 MB
  const CalcRun column = run_calc_with({"stat_1var"}, ones(10000000), small);
  EXPECT_EQ(column.status, 1);
  EXPECT_EQ(column.out, "");
  EXPECT_EQ(column.err, "nubo-calc: memory exhausted\n");
  // A line longer than memory holds, in the program's own strings.
  const CalcRun line = run_calc_with(
      {},
      [](int fd) {
        const std::string block(std::size_t{1} << 20, '1');
        write_all(fd, "2+2\n", 4);
        for (int k = 0; k < 96; ++k) write_all(fd, block.data(), block.size());
      },
      small);
  EXPECT_EQ(line.status, 1);
  EXPECT_EQ(line.out, "4\n");
  EXPECT_EQ(line.err, "nubo-calc: memory exhausted\n");
}

// The first answer to "2*3", read while nubo-calc's input stays open: its
// output a pipe, or a terminal (the pseudo-terminal's side nubo-calc writes).
std::string first_answer_while_input_is_open(const std::vector<std::string> &args, bool on_terminal) {
  int in[2], out[2];
  if (pipe(in) != 0) return "no pipe";
  if (on_terminal) {
    out[0] = posix_openpt(O_RDWR | O_NOCTTY);
    if (out[0] < 0 || grantpt(out[0]) != 0 || unlockpt(out[0]) != 0) return "no pseudo-terminal";
    out[1] = open(ptsname(out[0]), O_RDWR | O_NOCTTY);
  } else if (pipe(out) != 0) {
    return "no pipe";
  }
  const pid_t pid = spawn_calc(args, in[0], out[1], 2, false, {in[0], in[1], out[0], out[1]});
  close(in[0]);
  close(out[1]);
  write_all(in[1], "2*3\n", 4);
  // The first line, however many reads it comes in (a terminal may hand
  // over "6" and its line end apart).
  std::string answered;
  pollfd ready = {out[0], POLLIN, 0};
  while (answered.find('\n') == std::string::npos && poll(&ready, 1, 30000) == 1) {
    char buffer[16];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    answered.append(buffer, static_cast<std::size_t>(n));
  }
  close(in[1]);
  close(out[0]);
  waitpid(pid, nullptr, 0);
  answered.erase(std::remove(answered.begin(), answered.end(), '\r'),
                 answered.end());  // a terminal's line end
  return answered;
}

// On a terminal, and with --line-buffered anywhere, each answer comes as its
// line is read.
TEST(NuboCalcStreams, ATerminalOrLineBufferingAnswersEachLineAtOnce) {
  EXPECT_EQ(first_answer_while_input_is_open({"--line-buffered"}, false), "6\n");
  EXPECT_EQ(first_answer_while_input_is_open({}, true), "6\n")
      << "no answer on a terminal while the input is open";
}

// Standard error of nubo-calc run with `args`: a pseudo-terminal's side.
std::string errors_on_a_terminal(const std::vector<std::string> &args) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return "no pseudo-terminal";
  const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  int in[2], out[2];
  if (side < 0 || pipe(in) != 0 || pipe(out) != 0) return "no pipe";
  const pid_t pid =
      spawn_calc(args, in[0], out[1], side, false, {in[0], in[1], out[0], out[1], terminal, side});
  close(in[0]);
  close(in[1]);
  close(out[1]);
  close(side);
  read_all(out[0]);
  waitpid(pid, nullptr, 0);
  std::string shown;
  pollfd ready = {terminal, POLLIN, 0};
  char buffer[256];
  for (ssize_t n; poll(&ready, 1, 1000) == 1 && (n = read(terminal, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<std::size_t>(n));
  close(terminal);
  shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());  // a terminal's line ends
  return shown;
}

// On a terminal the text is shown with a caret under the byte, as compilers
// show it; through a pipe the message is all (the tests above).
TEST(NuboCalcStreams, ATerminalShowsACaretUnderTheByte) {
  EXPECT_EQ(
      errors_on_a_terminal({"2 * (3 +", "1/1e-13", "x^3 = 1"}),
      "nubo-calc: cannot evaluate '2 * (3 +': an operand missing at the end, offset 8\n"
      "    2 * (3 +\n"
      "            ^\n"
      "nubo-calc: cannot evaluate '1/1e-13': a divisor whose magnitude is below the near-zero threshold "
      "1e-12 at offset 2, '1'\n"
      "    1/1e-13\n"
      "      ^\n"
      "nubo-calc: cannot solve 'x^3 = 1' for 'x': a degree above 2 at offset 2, '3'\n"
      "    x^3 = 1\n"
      "      ^\n");
  const std::string long_text = std::string(100, '1') + "+*";
  EXPECT_EQ(errors_on_a_terminal({long_text}), "nubo-calc: cannot evaluate '" + long_text +
                                                   "': a byte that starts no operand at offset 101, '*'\n" +
                                                   "    ..." + std::string(59, '1') + "+*\n" +
                                                   std::string(67, ' ') + "^\n");
}

TEST(NuboCalcTexts, TheManPageNamesEveryFunction) {
  std::ifstream file(NUBO_CALC_MAN_PAGE);
  ASSERT_TRUE(file) << NUBO_CALC_MAN_PAGE;
  const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "FUNCTIONS", "OPTIONS", "\"EXIT STATUS\"",
                              "ENVIRONMENT", "EXAMPLES", "\"SEE ALSO\""}) {
    EXPECT_NE(page.find(std::string(".SH ") + section + "\n"), std::string::npos) << section;
  }
  for (const nubo_function &f : nubo_functions) {
    EXPECT_NE(page.find(std::string("\\fB") + f.name + "\\fR"), std::string::npos) << f.name;
    EXPECT_NE(page.find(std::string(".BR nubo_") + f.name + " (3)"), std::string::npos)
        << f.name << " in SEE ALSO";
  }
  EXPECT_NE(page.find(".BR nubo (3)"), std::string::npos);
  // A date in .TH: .TH NUBO-CALC 1 "YYYY-MM-DD" ...
  const std::size_t th = page.find(".TH NUBO-CALC 1 \"");
  ASSERT_NE(th, std::string::npos);
  EXPECT_NE(page[th + 17], '"') << page.substr(th, 40);
  // The rules --help gives, given here too.
  for (const char *rule :
       {"\\-2^2\\(aq is 4", "256 levels", "1 (yes) or 0 (no)", "\\-\\-stop\\-at\\-first", "warning", "2^62"})
    EXPECT_NE(page.find(rule), std::string::npos) << rule;
}

// A line of 2^31 bytes, one more than the library reads, is reported and not
// evaluated; the next line still is.
TEST(NuboCalcSlow, ALineLongerThanTheLibraryReadsIsReported) {
  const CalcRun r = run_calc_with({}, [](int fd) {
    const std::string block(std::size_t{1} << 20, '1');
    for (int k = 0; k < 2048; ++k) write_all(fd, block.data(), block.size());
    write_all(fd, "\n2+2\n", 5);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "4\n");
  EXPECT_EQ(r.err,
            "nubo-calc: line 1: longer than 2147483647 bytes, the longest text nubo reads\n"
            "nubo-calc: 1 of 2 lines failed\n");
}

}  // namespace

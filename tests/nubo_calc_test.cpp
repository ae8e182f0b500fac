// nubo-calc run as a user runs it: every function's form against the
// library's own results, the text forms, standard input, and the errors with
// their exit statuses.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "function_table.h"

#include "bits.h"
#include "nubo.h"

namespace {

struct CalcRun {
  int status = -1;
  std::string out, err;
};

std::string read_all(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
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

// Runs nubo-calc with these arguments, its standard input written by `writer`.
CalcRun run_calc_with(const std::vector<std::string> &args, const InputWriter &writer) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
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
  close(in[0]);
  close(out[1]);
  close(err[1]);
  std::thread input_thread([&] {
    writer(in[1]);
    close(in[1]);
  });
  CalcRun r;
  std::thread error_reader([&] { r.err = read_all(err[0]); });
  r.out = read_all(out[0]);
  error_reader.join();
  input_thread.join();
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

struct FunctionCase {
  std::vector<std::string> args;
  std::function<std::vector<double>()> library;  // the library's own results
};

double d(const char *expression) {
  double v = 0.0;
  nubo_eval_expr(expression, &v);
  return v;
}

TEST(NuboCalcFunctions, EveryFunctionPrintsTheLibrarysResults) {
  using V = std::vector<double>;
  const std::vector<FunctionCase> cases = {
      {{"eval_expr", "2*(3+4)-1.5e3/7"}, [] { return V{d("2*(3+4)-1.5e3/7")}; }},
      {{"solve_poly_eq", "x^2 - 5x + 6 = 0", "x"}, [] { return V{3.0, 2.0}; }},
      {{"solve_poly_eq", "2t + 1 = 0", "t"}, [] { return V{-0.5}; }},
      {{"solve_cramers_2x2", "1", "1", "3", "1", "-1", "1"}, [] {
         double x, y;
         nubo_solve_cramers_2x2(&x, &y, 1, 1, 3, 1, -1, 1);
         return V{x, y};
       }},
      {{"solve_remainder_2nd_deg", "1", "2", "3", "0.1"}, [] { return V{nubo_solve_remainder_2nd_deg(1, 2, 3, 0.1)}; }},
      {{"solve_fractional_linear", "0", "4", "1", "5"}, [] { return V{nubo_solve_fractional_linear(0, 4, 1, 5)}; }},
      {{"solve_radical_equation", "3", "1", "-2"}, [] { return V{nubo_solve_radical_equation(3, 1, -2)}; }},
      {{"solve_parallel_resistors", "1/3", "7"}, [] { return V{nubo_solve_parallel_resistors(d("1/3"), 7)}; }},
      {{"solve_ohms_law", "1", "12", "0", "4"}, [] {
         double v;
         nubo_solve_ohms_law(1, &v, 12, 0, 4);
         return V{v};
       }},
      {{"solve_power", "2", "1.1", "0", "3"}, [] { return V{nubo_solve_power(2, 1.1, 0, 3)}; }},
      {{"solve_critical_angle", "1.5", "1"}, [] { return V{nubo_solve_critical_angle(1.5, 1)}; }},
      {{"solve_wave_speed", "440", "0.78"}, [] { return V{nubo_solve_wave_speed(440, 0.78)}; }},
      {{"solve_centripetal_scaling", "-1e200"}, [] { return V{nubo_solve_centripetal_scaling(-1e200)}; }},
      {{"solve_hypotenuse", "3", "2^2"}, [] { return V{5.0}; }},
      {{"solve_rectangle_area", "0.1", "0.2"}, [] { return V{nubo_solve_rectangle_area(0.1, 0.2)}; }},
      {{"solve_rectangle_perimeter", "0.1", "0.2"}, [] { return V{nubo_solve_rectangle_perimeter(0.1, 0.2)}; }},
      {{"solve_circle_circumference", "-0"}, [] { return V{nubo_solve_circle_circumference(-0.0)}; }},
      {{"solve_discount", "19.99", "15"}, [] { return V{nubo_solve_discount(19.99, 15)}; }},
      {{"solve_vat", "19.99", "20"}, [] { return V{nubo_solve_vat(19.99, 20)}; }},
      {{"is_prime", "9223372036854775783"}, [] { return V{1}; }},
      {{"is_prime", "-7"}, [] { return V{0}; }},
      {{"gcd", "-9223372036854775808", "0"}, [] { return V{static_cast<double>(nubo_gcd(LONG_MIN, 0))}; }},
      {{"lcm", "4611686018427387904", "3"}, [] { return V{0}; }},
      {{"factorial", "171"}, [] { return V{nubo_factorial(171)}; }},
      {{"nPr", "10", "3"}, [] { return V{nubo_nPr(10, 3)}; }},
      {{"nCr", "55", "27"}, [] { return V{nubo_nCr(55, 27)}; }},
      {{"log_base", "2", "10"}, [] { return V{nubo_log_base(2, 10)}; }},
      {{"stat_1var", "1", "2", "3", "-4.5"}, [] {
         const double values[] = {1, 2, 3, -4.5};
         double f[5];
         nubo_stat_1var(values, 4, &f[0], &f[1], &f[2], &f[3], &f[4]);
         return V(f, f + 5);
       }},
      {{"vec3_dot", "0.1", "0.2", "0.3", "4", "5", "6"}, [] { return V{nubo_vec3_dot(0.1, 0.2, 0.3, 4, 5, 6)}; }},
      {{"vec3_cross", "1", "2", "3", "4", "5", "6"}, [] { return V{-3, 6, -3}; }},
      {{"vec3_mag", "1e200", "1e200", "0"}, [] { return V{nubo_vec3_mag(1e200, 1e200, 0)}; }},
      {{"matrix_det2x2", "1", "2", "3", "4"}, [] { return V{-2}; }},
      {{"matrix_det3x3", "2", "0", "1", "1", "3", "2", "1", "1", "2"}, [] { return V{6}; }},
      {{"poly_derivative", "1", "2", "3", "4", "0.5"}, [] { return V{nubo_poly_derivative(1, 2, 3, 4, 0.5)}; }},
      {{"poly_integral", "1", "2", "3", "4", "-1", "0.3"}, [] { return V{nubo_poly_integral(1, 2, 3, 4, -1, 0.3)}; }},
      {{"complex_add", "0.1", "1", "0.2", "-1"}, [] {
         double re, im;
         nubo_complex_add(&re, &im, 0.1, 1, 0.2, -1);
         return V{re, im};
       }},
      {{"complex_sub", "0.1", "1", "0.2", "-1"}, [] {
         double re, im;
         nubo_complex_sub(&re, &im, 0.1, 1, 0.2, -1);
         return V{re, im};
       }},
      {{"complex_mul", "0.1", "1", "0.2", "-1"}, [] {
         double re, im;
         nubo_complex_mul(&re, &im, 0.1, 1, 0.2, -1);
         return V{re, im};
       }},
      {{"complex_div", "1", "2", "3", "4"}, [] {
         double re, im;
         nubo_complex_div(&re, &im, 1, 2, 3, 4);
         return V{re, im};
       }},
      {{"complex_mag", "-3", "4"}, [] { return V{5}; }},
      {{"complex_arg", "-1", "-0"}, [] { return V{-180}; }},
  };
  for (const FunctionCase &c : cases) {
    const CalcRun r = run_calc(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    ASSERT_FALSE(r.out.empty()) << c.args[0];
    EXPECT_EQ(r.out.back(), '\n') << c.args[0];
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.args[0] << ": one line";
    const std::vector<double> printed = read_numbers(r.out), expected = c.library();
    ASSERT_EQ(printed.size(), expected.size()) << c.args[0] << ": " << r.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(bits(printed[i]), bits(expected[i])) << c.args[0] << " result " << i << ": " << r.out;
    }
  }
}

std::string hex_real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// Every function of the table, called through nubo-calc with arguments from
// its kinds and through the table's adapter, prints the adapter's results, or
// fails with the table's reason where the adapter reports a failure (mode 17
// of Ohm's law); --list names each, in the table's order.
TEST(NuboCalcFunctions, EveryFunctionOfTheTablePrintsWhatTheLibraryGives) {
  static const double column[] = {0.5, 2.0, -3.25};
  for (const nubo_function &f : nubo_functions) {
    SCOPED_TRACE(f.name);
    nubo_arguments in{};
    std::vector<std::string> args = {f.name};
    for (int k = 0; k < f.input_count; ++k) {
      in.reals[k] = 0.75 * (k + 1) - 1.0 / 3.0;
      in.integers[k] = 17 - 3 * k;
      switch (f.inputs[k]) {
        case 'd': args.push_back(hex_real(in.reals[k])); break;
        case 'i':
        case 'l': args.push_back(std::to_string(in.integers[k])); break;
        case 't':
          in.text = f.result == NUBO_RESULT_ROOTS ? "x^2 - 5x + 6 = 0" : "2*(3+4)-1.5e3/7";
          args.push_back(in.text);
          break;
        case 'c':
          in.variable = 'x';
          args.push_back("x");
          break;
        case 'a':
          in.values = column;
          in.count = 3;
          for (double v : column) args.push_back(hex_real(v));
          break;
      }
    }
    nubo_results r{};
    nubo_call(&f, &in, &r);
    std::vector<double> expected;
    switch (f.result) {
      case NUBO_RESULT_REAL: expected = {r.value}; break;
      case NUBO_RESULT_BOOLEAN:
      case NUBO_RESULT_INTEGER: expected = {static_cast<double>(r.integer)}; break;
      case NUBO_RESULT_ROOTS: expected.assign(r.outputs, r.outputs + r.integer); break;
      default: expected.assign(r.outputs, r.outputs + f.output_count); break;
    }
    const CalcRun run = run_calc(args);
    const bool failed = (f.result == NUBO_RESULT_FLAG || f.result == NUBO_RESULT_SUMMARY) && r.integer == 0;
    if (failed) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, std::string("nubo-calc: ") + f.name + ": " + f.reason + "\n");
      EXPECT_EQ(run.out, "");
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<double> printed = read_numbers(run.out);
    ASSERT_EQ(printed.size(), expected.size()) << run.out;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(bits(printed[i]), bits(expected[i])) << run.out;
  }
  const CalcRun list = run_calc({"--list"});
  std::istringstream lines(list.out);
  int listed = 0;
  for (std::string line; std::getline(lines, line); ++listed) {
    ASSERT_LT(listed, NUBO_FUNCTION_COUNT);
    EXPECT_EQ(line.substr(0, line.find(' ')), nubo_functions[listed].name);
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
      {{"solve_fractional_linear", "0", "1", "1", "1"}, "nan\n"},
      {{"factorial", "171"}, "inf\n"},
      {{"vec3_mag", "-1e200", "1e200", "0"}, "inf\n"},
      {{"solve_critical_angle", "1", "2"}, "-1\n"},
      {{"solve_poly_eq", "x^2 + 1 = 0", "x"}, "\n"},  // no real root
      {{"eval_expr", "-5"}, "-5\n"},                   // an argument beginning with "-"
  };
  for (const auto &c : cases) {
    const CalcRun r = run_calc(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
}

TEST(NuboCalcFunctions, Stat1varReadsStandardInput) {
  std::string input;
  std::vector<double> values;
  for (int i = 0; i < 100000; ++i) {
    values.push_back(i * 0.25 - 7);
    input += std::to_string(i * 0.25 - 7) + (i % 7 == 0 ? "\n" : " \t");
  }
  double f[5];
  nubo_stat_1var(values.data(), static_cast<int>(values.size()), &f[0], &f[1], &f[2], &f[3], &f[4]);
  const CalcRun r = run_calc({"stat_1var"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> printed = read_numbers(r.out);
  ASSERT_EQ(printed.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bits(printed[static_cast<std::size_t>(i)]), bits(f[i])) << i;

  const CalcRun empty = run_calc({"stat_1var"}, " \n ");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "nubo-calc: stat_1var: there are no values\n");
  const CalcRun unreadable = run_calc({"stat_1var"}, "1 2 x3\n");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "nubo-calc: stat_1var: value 3: cannot read 'x3'\n");
}

TEST(NuboCalcErrors, FailuresAndWrongCommandLines) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char *err;
  } cases[] = {
      {{"complex_div", "1", "1", "0", "1e-7"}, 1, "nubo-calc: complex_div: the divisor's squared modulus is below 1e-12\n"},
      {{"solve_ohms_law", "3", "1", "1", "1"}, 1,
       "nubo-calc: solve_ohms_law: the mode is not 0, 1 or 2, or the divisor is near zero\n"},
      {{"solve_cramers_2x2", "1", "2", "3", "2", "4", "5"}, 1, "nubo-calc: solve_cramers_2x2: the determinant is near zero\n"},
      {{"solve_poly_eq", "x^3 = 1", "x"}, 1, "nubo-calc: solve_poly_eq: the equation has a degree above 2\n"},
      {{"eval_expr", "(2"}, 1, "nubo-calc: eval_expr: the text is not one expression with a finite value\n"},
      {{"gcd", "1"}, 2, "nubo-calc: gcd takes 2 arguments (a b), got 1\n"},
      {{"gcd", "1", "2", "3"}, 2, "nubo-calc: gcd takes 2 arguments (a b), got 3\n"},
      {{"gcd", "1.5", "2"}, 2, "nubo-calc: gcd: a: '1.5' is not an integer\n"},
      {{"gcd", "1", "9223372036854775808"}, 2,
       "nubo-calc: gcd: b: 9223372036854775808 is out of range (-9223372036854775808 to 9223372036854775807)\n"},
      {{"factorial", "2147483648"}, 2, "nubo-calc: factorial: n: 2147483648 is out of range (-2147483648 to 2147483647)\n"},
      {{"solve_hypotenuse", "3", "1/0"}, 2, "nubo-calc: solve_hypotenuse: leg_b: '1/0' is not an expression with a finite value\n"},
      {{"solve_poly_eq", "x = 1", "xy"}, 2, "nubo-calc: solve_poly_eq: variable: 'xy' is not a single byte\n"},
      {{"gcdd", "1", "2"}, 2, "nubo-calc: unknown function 'gcdd' (nubo-calc --list shows them)\n"},
      {{"--frobnicate"}, 2, "nubo-calc: unknown option '--frobnicate'\n"},
      {{"-v"}, 2, "nubo-calc: -v takes a variable name of one byte\n"},
  };
  for (const auto &c : cases) {
    const CalcRun r = run_calc(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_TRUE(r.out.empty()) << c.args[0];
    const std::string hint = c.status == 2 ? "Try 'nubo-calc --help' for more information.\n" : "";
    EXPECT_EQ(r.err, c.err + hint) << c.args[0];
  }
}

TEST(NuboCalcTexts, ArgumentsAndLinesOfStandardInput) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    int status;
    const char *out;
    std::string err;
  } cases[] = {
      {{"50*2", "1000", "123456789*10", "0.1+0.2", "-0", "1e300", "2^60"}, "", 0,
       "100\n1000\n1234567890\n0.30000000000000004\n-0\n1e+300\n1.152921504606847e+18\n", ""},
      {{"x^2 - 5x + 6 = 0", "x^2 + 1 = 0"}, "", 0, "x = 3\nx = 2\nno real solution\n", ""},
      {{"-v", "y", "2y = 4"}, "", 0, "y = 2\n", ""},
      {{"(2", "3"}, "", 1, "3\n", "nubo-calc: cannot evaluate '(2'\n"},
      {{"x^3 = 1"}, "", 1, "", "nubo-calc: cannot solve 'x^3 = 1' for x\n"},
      {{}, "1+1\n\n(2\n2x=1\nx^3=1\n3*3", 1, "2\nx = 0.5\n9\n",
       "nubo-calc: line 3: cannot evaluate '(2'\nnubo-calc: line 5: cannot solve 'x^3=1' for x\n"},
      {{}, std::string("1+1\n2\0+5\n4\n", 11), 1, "2\n4\n", "nubo-calc: line 2: holds a NUL byte\n"},
      {{}, "(" + std::string(2000, '1') + "\n", 1, "",
       "nubo-calc: line 1: cannot evaluate '(" + std::string(999, '1') + "...'\n"},
  };
  for (const auto &c : cases) {
    const CalcRun r = run_calc(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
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
  EXPECT_NE(help.out.find("usage: nubo-calc"), std::string::npos);
  EXPECT_NE(help.out.find("exit status"), std::string::npos);
  const CalcRun version = run_calc({"--version"});
  EXPECT_EQ(version.out, "nubo-calc " NUBO_VERSION "\n");
  const CalcRun list = run_calc({"--list"});
  EXPECT_EQ(list.out.substr(0, 15), "eval_expr expr\n");
  EXPECT_NE(list.out.find("\nsolve_ohms_law mode voltage current resistance\n"), std::string::npos);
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
  EXPECT_EQ(r.err, "nubo-calc: line 1: longer than 2147483647 bytes, the longest text nubo reads\n");
}

}  // namespace

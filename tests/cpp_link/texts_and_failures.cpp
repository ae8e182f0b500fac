// nubo.hpp as a program uses it, linked with -lnubo alone: texts kept in
// containers and returned from functions (run under ASan), answers, and a
// failure with its offset. Prints what cpp_link_test.sh compares.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nubo.hpp>

namespace {

// One of two local texts, as a view and as a temporary string: each is its
// own copy, which must survive the return.
nubo::text either(bool first) {
  const nubo::text a(std::string_view("1+1"));
  const nubo::text b(std::string("2*3"));
  return first ? a : b;
}

}  // namespace

int main() {
  std::printf("gcd(12, 18) = %lld, lcm(4, 6) = %lld\n", static_cast<long long>(nubo::gcd(12, 18)),
              static_cast<long long>(nubo::lcm(4, 6)));
  std::vector<nubo::text> texts{std::string_view("1+2"), std::string("3*4")};
  texts.push_back(either(true));
  texts.push_back(either(false));
  texts.emplace_back(std::string_view("2^10"));
  std::vector<nubo::text> copies = texts;  // copied, then the originals moved away
  std::vector<nubo::text> moved = std::move(texts);
  for (const nubo::text &t : copies) std::printf("%s = %g\n", t.c_str(), nubo::eval_expr(t));
  for (const nubo::text &t : moved) std::printf("%g\n", nubo::eval_expr(t));
  try {
    (void)nubo::solve_poly_eq("x^2 = 4 junk");
  } catch (const nubo::error &e) {
    std::printf("%s: offset %zu\n", e.function(), e.offset());
  }
}

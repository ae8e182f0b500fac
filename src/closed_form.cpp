// Closed-form solvers: fixed algebraic forms and applied formulas, each a
// few binary64 operations in the grouping written, guarded against
// near-zero divisors.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "math_tools.h"

namespace {

// The answer of an equation without a unique solution: the positive NaN
// 0x7ff8000000000000 on every CPU, so it is made from its bits. quiet_NaN()
// or 0/0 would give the CPU's own NaN, 0x7ff7ffffffffffff on MIPS with the
// legacy encoding and on PA-RISC.
double no_solution() {
  constexpr std::uint64_t sentinel_bits = 0x7ff8000000000000;
  double value;
  std::memcpy(&value, &sentinel_bits, sizeof value);
  return value;
}

// The double nearest to 2*pi.
constexpr double two_pi = 6.283185307179586;

}  // namespace

// ---- Algebraic solvers ------------------------------------------------------

int nubo_solve_cramers_2x2(double *out_x, double *out_y, double a1, double b1, double c1, double a2,
                           double b2, double c2) {
  if (out_x == nullptr || out_y == nullptr) return 0;
  double det = (a1 * b2) - (a2 * b1);
  if (nubo_is_near_zero(det)) return 0;
  // Each numerator is formed whole before its one division.
  double x = ((b2 * c1) - (b1 * c2)) / det;
  double y = ((a1 * c2) - (a2 * c1)) / det;
  nubo::store_outputs(out_x, x, out_y, y);
  return 1;
}

double nubo_solve_remainder_2nd_deg(double a, double b, double c, double r) {
  // The value at r: the square of r first, then times a.
  return (((r * r) * a) + (r * b)) + c;
}

double nubo_solve_fractional_linear(double a, double b, double c, double d) {
  if (nubo_solve_fractional_linear_refuses(a, b, c, d)) return no_solution();
  return ((d - c) * b) / a;
}

double nubo_solve_radical_equation(double a, double b, double c) {
  if (nubo_solve_radical_equation_refuses(a, b, c)) return no_solution();
  // Squaring both sides: the sign of c is lost and the root is not checked.
  return ((c * c) - b) / a;
}

// ---- Applied formulas -------------------------------------------------------

double nubo_solve_parallel_resistors(double r1, double r2) {
  if (nubo_solve_parallel_resistors_refuses(r1, r2)) return 0.0;
  return (r1 * r2) / (r1 + r2);
}

int nubo_solve_ohms_law(int mode, double *out_value, double voltage, double current, double resistance) {
  if (out_value == nullptr) return 0;
  if (nubo_solve_ohms_law_refuses(mode, voltage, current, resistance)) return 0;
  double value;
  if (mode == 0) {
    value = current * resistance;
  } else if (mode == 1) {
    value = voltage / resistance;
  } else {
    value = voltage / current;
  }
  nubo::store_outputs(out_value, value);
  return 1;
}

double nubo_solve_power(int mode, double voltage, double current, double resistance) {
  if (nubo_solve_power_refuses(mode, voltage, current, resistance)) return 0.0;
  if (mode == 0) return voltage * current;
  if (mode == 1) return (current * current) * resistance;
  return (voltage * voltage) / resistance;
}

double nubo_solve_critical_angle(double incident_index, double transmitted_index) {
  if (nubo_solve_critical_angle_refuses(incident_index, transmitted_index)) return -1.0;
  return nubo::math::asin(transmitted_index / incident_index) * nubo::rad_to_deg;
}

double nubo_solve_wave_speed(double frequency, double wavelength) { return frequency * wavelength; }

double nubo_solve_centripetal_scaling(double speed_factor) { return speed_factor * speed_factor; }

double nubo_solve_hypotenuse(double leg_a, double leg_b) {
  // hypot does not overflow where the squares of large legs would.
  return nubo::math::hypot(leg_a, leg_b);
}

double nubo_solve_rectangle_area(double width, double height) { return width * height; }

double nubo_solve_rectangle_perimeter(double width, double height) {
  double sum = width + height;
  return sum + sum;
}

double nubo_solve_circle_circumference(double radius) { return radius * two_pi; }

// The rate becomes a fraction first, then an amount of the price: not
// price * (1 - rate), which rounds differently.
double nubo_solve_discount(double price, double percent) { return price - ((percent / 100.0) * price); }

double nubo_solve_vat(double price, double percent) { return price + ((percent / 100.0) * price); }

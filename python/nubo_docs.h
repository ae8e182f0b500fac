/* The docstrings of the module's functions, each opening with its text
 * signature for help() and inspect.signature(). */
#ifndef NUBO_DOCS_H
#define NUBO_DOCS_H

/* Holds the text that help() shows and inspect.signature() parses for each function of the module.
   CPython splits such a string at the line "--" and its blank line: what precedes becomes
   __text_signature__, the rest __doc__. The split works only while the text opens with the
   method's own name and a parenthesis, so a renamed function needs its string renamed too.
   "$module" marks the bound module, which inspect leaves out of the signature. Nothing here drives
   a call: scalar_call() takes names and defaults from the function table, so the two must be
   changed together. */
PyDoc_STRVAR(eval_expr_doc,
             "eval_expr($module, expr)\n"
             "--\n"
             "\n"
             "Evaluate an arithmetic expression text and return its value.\n"
             "\n"
             "Numbers are decimal or hexadecimal as C's strtod reads them (from a digit\n"
             "or \".\"); the operators are + - * / ^ with parentheses and prefix signs.\n"
             "\"^\" groups from the right and a prefix sign binds tighter than \"^\"\n"
             "(\"-2^2\" is 4.0). Raises ValueError for malformed text, a divisor below\n"
             "1e-12 in magnitude, a non-finite value or nesting deeper than 256 levels.");

/* The 'x' here is only shown; take_input() fills an omitted variable from the table's
   default_variable. Roots are ordered by the sign of the square root, not by size: coefficients 1,
   -3, 2 give (2.0, 1.0), but -1, 3, -2 give (1.0, 2.0). */
PyDoc_STRVAR(solve_poly_eq_doc,
             "solve_poly_eq($module, equation, variable='x')\n"
             "--\n"
             "\n"
             "Solve a linear or quadratic equation text for `variable` (one byte).\n"
             "\n"
             "Returns the tuple of real roots: two roots (the one with +sqrt first, a\n"
             "double root twice), one root for a linear equation, or () when there is\n"
             "no real root, no term in the variable, or a degree above 2.");

/* For 2x + y = 5 and x + 3y = 10 the determinant is 5, x = (5*3 - 10*1)/5 = 1 and y = (2*10 -
   1*5)/5 = 3. The limit is absolute, so scaling the coefficients can change whether a system is
   accepted. */
PyDoc_STRVAR(solve_cramers_2x2_doc,
             "solve_cramers_2x2($module, a1, b1, c1, a2, b2, c2)\n"
             "--\n"
             "\n"
             "Solve a1*x + b1*y = c1, a2*x + b2*y = c2 by Cramer's rule; return (x, y).\n"
             "\n"
             "Raises ValueError when the determinant a1*b2 - a2*b1 is below 1e-12 in\n"
             "magnitude.");

/* By the remainder theorem this is the polynomial's value at r: 1, 2, 3 with r = 2 gives 4 + 4 + 3
   = 11. */
PyDoc_STRVAR(solve_remainder_2nd_deg_doc,
             "solve_remainder_2nd_deg($module, a, b, c, r)\n"
             "--\n"
             "\n"
             "The remainder of a*x^2 + b*x + c on division by (x - r), ((r*r)*a + r*b) + c.");

/* With a = 2, b = 4, c = 1, d = 3: ((3 - 1)*4)/2 = 4. */
PyDoc_STRVAR(solve_fractional_linear_doc,
             "solve_fractional_linear($module, a, b, c, d)\n"
             "--\n"
             "\n"
             "x of a*x/b + c = d, as ((d - c)*b)/a; NaN when a or b is below 1e-12 in magnitude.");

/* Only c*c enters the formula, so c and -c give the same x. */
PyDoc_STRVAR(solve_radical_equation_doc,
             "solve_radical_equation($module, a, b, c)\n"
             "--\n"
             "\n"
             "x of sqrt(a*x + b) = c by squaring, (c*c - b)/a; NaN when a is below 1e-12 in magnitude.");

/* 6 and 3 give 18/9 = 2. */
PyDoc_STRVAR(solve_parallel_resistors_doc,
             "solve_parallel_resistors($module, r1, r2)\n"
             "--\n"
             "\n"
             "Two resistors in parallel, (r1*r2)/(r1 + r2); 0.0 when the sum is below 1e-12 in magnitude.");

/* Arguments keep their places in every mode. The unread one is still converted by take_input(), so
   it must be a valid number: mode 1 with 12, 0, 4 gives 3.0. */
PyDoc_STRVAR(solve_ohms_law_doc,
             "solve_ohms_law($module, mode, voltage, current, resistance)\n"
             "--\n"
             "\n"
             "Ohm's law solved for the quantity `mode` selects and returned.\n"
             "\n"
             "Mode 0: voltage = current * resistance; 1: current = voltage / resistance;\n"
             "2: resistance = voltage / current. The quantity solved for is not read.\n"
             "Raises ValueError for another mode or a divisor below 1e-12 in magnitude.");

/* Consistent values agree in all three modes: 12 V, 3 A and 4 ohms give 36. Unlike solve_ohms_law,
   a bad mode is answered with a number, not an exception. */
PyDoc_STRVAR(solve_power_doc,
             "solve_power($module, mode, voltage, current, resistance)\n"
             "--\n"
             "\n"
             "Electrical power: mode 0 voltage*current, 1 current^2*resistance, 2 voltage^2/resistance.\n"
             "\n"
             "0.0 for another mode, or in mode 2 a resistance below 1e-12 in magnitude.");

/* Indices 2 and 1 give asin(0.5), 30 degrees; swapped, they give -1.0. */
PyDoc_STRVAR(solve_critical_angle_doc,
             "solve_critical_angle($module, incident_index, transmitted_index)\n"
             "--\n"
             "\n"
             "The critical angle in degrees, asin(transmitted/incident); -1.0 without total reflection or for an index <= 0.");

PyDoc_STRVAR(solve_wave_speed_doc,
             "solve_wave_speed($module, frequency, wavelength)\n"
             "--\n"
             "\n"
             "Wave speed, frequency * wavelength.");

PyDoc_STRVAR(solve_centripetal_scaling_doc,
             "solve_centripetal_scaling($module, speed_factor)\n"
             "--\n"
             "\n"
             "The growth of centripetal force when the speed is multiplied by speed_factor: its square.");

/* Legs 3e200 and 4e200 give 5e200, although their squares exceed the range of a double. */
PyDoc_STRVAR(solve_hypotenuse_doc,
             "solve_hypotenuse($module, leg_a, leg_b)\n"
             "--\n"
             "\n"
             "The hypotenuse, hypot(leg_a, leg_b), finite where the squares would overflow.");

PyDoc_STRVAR(solve_rectangle_area_doc,
             "solve_rectangle_area($module, width, height)\n"
             "--\n"
             "\n"
             "A rectangle's area, width * height.");

/* The sum is rounded once, and doubling it adds no further rounding short of overflow. */
PyDoc_STRVAR(solve_rectangle_perimeter_doc,
             "solve_rectangle_perimeter($module, width, height)\n"
             "--\n"
             "\n"
             "A rectangle's perimeter: the sum width + height added to itself.");

PyDoc_STRVAR(solve_circle_circumference_doc,
             "solve_circle_circumference($module, radius)\n"
             "--\n"
             "\n"
             "A circle's circumference, radius * 6.283185307179586.");

/* Price 200 less 15 percent is 200 - 30 = 170. */
PyDoc_STRVAR(solve_discount_doc,
             "solve_discount($module, price, percent)\n"
             "--\n"
             "\n"
             "The price after a discount of `percent` percent, price - (percent/100)*price.");

/* Not undone by solve_discount with the same percent: 80 plus 25 percent is 100, but 100 less 25
   percent is 75. */
PyDoc_STRVAR(solve_vat_doc,
             "solve_vat($module, price, percent)\n"
             "--\n"
             "\n"
             "The price with a tax of `percent` percent added, price + (percent/100)*price.");

/* Trial division grows with the square root of n, the kind of cost for which is_long_call() looks
   at an integer's magnitude. */
PyDoc_STRVAR(is_prime_doc,
             "is_prime($module, n)\n"
             "--\n"
             "\n"
             "Whether the 64-bit integer n is prime, by trial division.");

/* The answer 2**63 needs each argument to be 0 or -2**63, and not both 0; it is one more than
   int64_t can hold. */
PyDoc_STRVAR(gcd_doc,
             "gcd($module, a, b)\n"
             "--\n"
             "\n"
             "The greatest common divisor of |a| and |b| (64-bit); -2**63 where the true answer is 2**63.");

/* 0 has two meanings, told apart by checking the arguments: lcm of 2**62 and 3 is 3 * 2**62, too
   large, so 0. */
PyDoc_STRVAR(lcm_doc,
             "lcm($module, a, b)\n"
             "--\n"
             "\n"
             "The least common multiple of |a| and |b| (64-bit); 0 when either is 0 or the lcm exceeds 2**63 - 1.");

/* 170! is about 7.3e306 and still fits a double; 171! does not. Results stop being exact from 23!
   on. */
PyDoc_STRVAR(factorial_doc,
             "factorial($module, n)\n"
             "--\n"
             "\n"
             "n! as a float, the ascending product; -1.0 for negative n, inf from 171 on.");

PyDoc_STRVAR(nPr_doc,
             "nPr($module, n, r)\n"
             "--\n"
             "\n"
             "Ordered selections of r out of n as a float; 0.0 when r < 0 or r > n.");

/* 5 and 2 give 10. As the quotient is not rounded, truncating it to an int could lose one. */
PyDoc_STRVAR(nCr_doc,
             "nCr($module, n, r)\n"
             "--\n"
             "\n"
             "Unordered selections of r out of n as a float, not rounded to an integer; 0.0 when r < 0 or r > n.");

/* The base comes first, the reverse of Python's math.log. -1.0 is also a true answer, as for base
   2 and x = 0.5. */
PyDoc_STRVAR(log_base_doc,
             "log_base($module, base, x)\n"
             "--\n"
             "\n"
             "log(x)/log(base); -1.0 when base <= 0, base == 1 or x <= 0.");

/* The order of the values matters, since regrouping the additions changes the rounding. For 1, 2,
   3, 4 the sums are 10 and 30, so the squared deviations total 30 - 100/4 = 5, and the variances
   are 5/4 and 5/3. Without the +0.0 rule a variance rounded below zero would give a NaN root. */
PyDoc_STRVAR(stat_1var_doc,
             "stat_1var($module, values)\n"
             "--\n"
             "\n"
             "One-pass statistics of a sequence of numbers, returned as a Stats named tuple.\n"
             "\n"
             "The sum and the sum of squares are single left-to-right chains of\n"
             "additions; the standard deviations come from the one-pass formulas\n"
             "(+0.0 where rounding leaves a variance below zero; the sample deviation\n"
             "of one value is +0.0). Raises ValueError for an empty sequence.");

PyDoc_STRVAR(vec3_dot_doc,
             "vec3_dot($module, ax, ay, az, bx, by, bz)\n"
             "--\n"
             "\n"
             "The dot product ((ax*bx) + (ay*by)) + (az*bz).");

/* (1, 2, 3) x (4, 5, 6) is (-3, 6, -3); swapping the vectors negates it. */
PyDoc_STRVAR(vec3_cross_doc,
             "vec3_cross($module, ax, ay, az, bx, by, bz)\n"
             "--\n"
             "\n"
             "The cross product a x b as a tuple (x, y, z).");

/* Unlike solve_hypotenuse, a component of 1e200 gives inf, and one of 1e-200 alone gives 0. */
PyDoc_STRVAR(vec3_mag_doc,
             "vec3_mag($module, x, y, z)\n"
             "--\n"
             "\n"
             "The magnitude sqrt(x*x + y*y + z*z) without scaling (inf when the squares overflow).");

PyDoc_STRVAR(matrix_det2x2_doc,
             "matrix_det2x2($module, a, b, c, d)\n"
             "--\n"
             "\n"
             "The determinant of the rows (a, b), (c, d): (a*d) - (b*c).");

/* Rows (2, 0, 1), (1, 3, 2), (0, 1, 1) give 2*(3 - 2) - 0*(1 - 0) + 1*(1 - 0) = 3. */
PyDoc_STRVAR(matrix_det3x3_doc,
             "matrix_det3x3($module, a, b, c, d, e, f, g, h, i)\n"
             "--\n"
             "\n"
             "The determinant of the rows (a, b, c), (d, e, f), (g, h, i), expanded along the first row.");

/* 3a*x^2 + 2b*x + c: with 1, 2, 3 at x = 2, 12 + 8 + 3 = 23. The unused d must still convert to a
   number. */
PyDoc_STRVAR(poly_derivative_doc,
             "poly_derivative($module, a, b, c, d, x)\n"
             "--\n"
             "\n"
             "The derivative of a*x^3 + b*x^2 + c*x + d at x; d is not used.");

/* Swapping the bounds flips the sign: 3x^2 + 1 gives 10 from 0 to 2 and -10 from 2 to 0. */
PyDoc_STRVAR(poly_integral_doc,
             "poly_integral($module, a, b, c, d, lower, upper)\n"
             "--\n"
             "\n"
             "The integral of a*x^3 + b*x^2 + c*x + d from lower to upper (the bounds are not ordered).");

PyDoc_STRVAR(complex_add_doc,
             "complex_add($module, a_re, a_im, b_re, b_im)\n"
             "--\n"
             "\n"
             "The sum of a_re + a_im*i and b_re + b_im*i as a tuple (re, im).");

PyDoc_STRVAR(complex_sub_doc,
             "complex_sub($module, a_re, a_im, b_re, b_im)\n"
             "--\n"
             "\n"
             "The difference a - b as a tuple (re, im).");

/* (1 + 2i)(3 + 4i) gives (3 - 8, 4 + 6) = (-5, 10). */
PyDoc_STRVAR(complex_mul_doc,
             "complex_mul($module, a_re, a_im, b_re, b_im)\n"
             "--\n"
             "\n"
             "The product a * b as a tuple (re, im).");

/* The limit applies to the square: a divisor of 1e-7 has 1e-14 and is refused, one of 2e-6 has
   4e-12 and passes. */
PyDoc_STRVAR(complex_div_doc,
             "complex_div($module, a_re, a_im, b_re, b_im)\n"
             "--\n"
             "\n"
             "The quotient a / b as a tuple (re, im).\n"
             "\n"
             "Raises ValueError when the divisor's squared modulus b_re^2 + b_im^2 is\n"
             "below 1e-12 (a modulus below about 1e-6).");

PyDoc_STRVAR(complex_mag_doc,
             "complex_mag($module, re, im)\n"
             "--\n"
             "\n"
             "The modulus hypot(re, im).");

/* atan2 keeps the quadrant that im/re would lose: (-1, -1) gives -135, not 45. */
PyDoc_STRVAR(complex_arg_doc,
             "complex_arg($module, re, im)\n"
             "--\n"
             "\n"
             "The argument atan2(im, re) in degrees, from -180 to 180.");

#endif

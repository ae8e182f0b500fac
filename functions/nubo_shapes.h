/* The shapes of nubo's C signatures. Every function of nubo_functions.def
 * has one, and each surface has one adapter per shape, never one per
 * function. A shape is a tuple:
 *
 *   (C type, C parameters, inputs, result, outputs, tail)
 *
 *   C parameters  one letter per C parameter, in order: d double, i int,
 *                 l int64_t, t text, c a one-byte variable, a an array of
 *                 doubles with its count, o a double output pointer
 *   inputs        the same without the outputs: what a caller passes
 *   result        what the C function returns, a nubo_result_kind
 *   outputs       how many doubles it stores through its pointers
 *   tail          the default the surfaces give the last input, and the
 *                 options they add, as Python writes them ("" for none)
 *
 * The name spells the signature: D_D2 returns a double from two doubles,
 * F_OO_D4 returns a flag and stores two outputs from four doubles.
 */
#ifndef NUBO_SHAPES_H
#define NUBO_SHAPES_H

#define NUBO_SHAPE_D_D1 (double (*)(double), "d", "d", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_D2 (double (*)(double, double), "dd", "dd", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_D3 (double (*)(double, double, double), "ddd", "ddd", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_D4 (double (*)(double, double, double, double), "dddd", "dddd", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_D5 \
  (double (*)(double, double, double, double, double), "ddddd", "ddddd", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_D6 \
  (double (*)(double, double, double, double, double, double), "dddddd", "dddddd", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_D9                                                                                    \
  (double (*)(double, double, double, double, double, double, double, double, double), "ddddddddd", \
   "ddddddddd", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_I1 (double (*)(int), "i", "i", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_I2 (double (*)(int, int), "ii", "ii", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_D_I_D3 (double (*)(int, double, double, double), "iddd", "iddd", NUBO_RESULT_REAL, 0, "")
#define NUBO_SHAPE_P_L (int (*)(int64_t), "l", "l", NUBO_RESULT_BOOLEAN, 0, "")
#define NUBO_SHAPE_L_L2 (int64_t (*)(int64_t, int64_t), "ll", "ll", NUBO_RESULT_INTEGER, 0, "")
#define NUBO_SHAPE_T_O (int (*)(const char *, double *), "to", "t", NUBO_RESULT_FLAG, 1, "")
#define NUBO_SHAPE_T_C_OO \
  (int (*)(const char *, char, double *, double *), "tcoo", "tc", NUBO_RESULT_ROOTS, 2, "='x', *, lenient=False")
#define NUBO_SHAPE_F_I_O_D3 \
  (int (*)(int, double *, double, double, double), "ioddd", "iddd", NUBO_RESULT_FLAG, 1, "")
#define NUBO_SHAPE_F_OO_D4 \
  (int (*)(double *, double *, double, double, double, double), "oodddd", "dddd", NUBO_RESULT_FLAG, 2, "")
#define NUBO_SHAPE_F_OO_D6                                                                                 \
  (int (*)(double *, double *, double, double, double, double, double, double), "oodddddd", "dddddd", \
   NUBO_RESULT_FLAG, 2, "")
#define NUBO_SHAPE_V_OO_D4 \
  (void (*)(double *, double *, double, double, double, double), "oodddd", "dddd", NUBO_RESULT_NONE, 2, "")
#define NUBO_SHAPE_V_OOO_D6                                                                                 \
  (void (*)(double *, double *, double *, double, double, double, double, double, double), "ooodddddd", \
   "dddddd", NUBO_RESULT_NONE, 3, "")
#define NUBO_SHAPE_F_A_O5                                                                               \
  (int (*)(const double *, int, double *, double *, double *, double *, double *), "aooooo", "a", \
   NUBO_RESULT_SUMMARY, 5, "")

/* One field of a shape: NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, D_D2). */
#define NUBO_SHAPE_FIELD(field, shape) NUBO_SHAPE_APPLY(field, NUBO_SHAPE_##shape)
#define NUBO_SHAPE_APPLY(macro, tuple) macro tuple
#define NUBO_SHAPE_TYPE(type, c_parameters, inputs, result, outputs, tail) type
#define NUBO_SHAPE_C_PARAMETERS(type, c_parameters, inputs, result, outputs, tail) c_parameters
#define NUBO_SHAPE_INPUTS(type, c_parameters, inputs, result, outputs, tail) inputs
#define NUBO_SHAPE_RESULT(type, c_parameters, inputs, result, outputs, tail) result
#define NUBO_SHAPE_OUTPUTS(type, c_parameters, inputs, result, outputs, tail) outputs
#define NUBO_SHAPE_TAIL(type, c_parameters, inputs, result, outputs, tail) tail

/* The parameters of an entry, (a, b, c), as the strings "a", "b", "c" and
 * as the one string "a, b, c"; at most nine. */
#define NUBO_QUOTE_EACH(...) NUBO_QUOTE_N(NUBO_COUNT(__VA_ARGS__), __VA_ARGS__)
#define NUBO_QUOTE_ALL(...) #__VA_ARGS__
#define NUBO_COUNT(...) NUBO_COUNT_(__VA_ARGS__, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define NUBO_COUNT_(p1, p2, p3, p4, p5, p6, p7, p8, p9, n, ...) n
#define NUBO_QUOTE_N(n, ...) NUBO_QUOTE_N_(n, __VA_ARGS__)
#define NUBO_QUOTE_N_(n, ...) NUBO_QUOTE_##n(__VA_ARGS__)
#define NUBO_QUOTE_1(p1) #p1
#define NUBO_QUOTE_2(p1, p2) #p1, #p2
#define NUBO_QUOTE_3(p1, p2, p3) #p1, #p2, #p3
#define NUBO_QUOTE_4(p1, p2, p3, p4) #p1, #p2, #p3, #p4
#define NUBO_QUOTE_5(p1, p2, p3, p4, p5) #p1, #p2, #p3, #p4, #p5
#define NUBO_QUOTE_6(p1, p2, p3, p4, p5, p6) #p1, #p2, #p3, #p4, #p5, #p6
#define NUBO_QUOTE_7(p1, p2, p3, p4, p5, p6, p7) #p1, #p2, #p3, #p4, #p5, #p6, #p7
#define NUBO_QUOTE_8(p1, p2, p3, p4, p5, p6, p7, p8) #p1, #p2, #p3, #p4, #p5, #p6, #p7, #p8
#define NUBO_QUOTE_9(p1, p2, p3, p4, p5, p6, p7, p8, p9) #p1, #p2, #p3, #p4, #p5, #p6, #p7, #p8, #p9

#endif /* NUBO_SHAPES_H */

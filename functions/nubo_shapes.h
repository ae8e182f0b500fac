/* The shapes of nubo's C signatures. Every function of nubo_functions.def
 * has one. A shape is a tuple of plain fields:
 *
 *   (C type, C parameters, inputs, result, outputs, arguments,
 *    default variable, takes lenient)
 *
 *   C parameters      one letter per C parameter, in order: d double, i int,
 *                     l int64_t, t text, c a one-byte variable, a an array
 *                     of doubles with its count, o a double output pointer
 *   inputs            the same without the outputs: what a caller passes
 *   result            what the C function returns, a nubo_result_kind
 *   outputs           how many doubles it stores through its pointers
 *   arguments         a macro of (in, out): the C function's arguments
 *                     from a nubo_arguments record and a nubo_results
 *                     record (see below)
 *   default variable  the variable an equation is solved for when the caller
 *                     names none, "" for the others
 *   takes lenient     1 where the surfaces offer lenient=, to read an
 *                     equation text as the library does instead of strictly
 *
 * The name spells the signature: D_D2 returns a double from two doubles,
 * F_OO_D4 returns a flag and stores two outputs from four doubles.
 */
#ifndef NUBO_SHAPES_H
#define NUBO_SHAPES_H

#define NUBO_SHAPE_D_D1 (double (*)(double), "d", "d", NUBO_RESULT_REAL, 0, NUBO_REALS_1, "", 0)
#define NUBO_SHAPE_D_D2 (double (*)(double, double), "dd", "dd", NUBO_RESULT_REAL, 0, NUBO_REALS_2, "", 0)
#define NUBO_SHAPE_D_D3 \
  (double (*)(double, double, double), "ddd", "ddd", NUBO_RESULT_REAL, 0, NUBO_REALS_3, "", 0)
#define NUBO_SHAPE_D_D4 \
  (double (*)(double, double, double, double), "dddd", "dddd", NUBO_RESULT_REAL, 0, NUBO_REALS_4, "", 0)
#define NUBO_SHAPE_D_D5                                                                                     \
  (double (*)(double, double, double, double, double), "ddddd", "ddddd", NUBO_RESULT_REAL, 0, NUBO_REALS_5, \
   "", 0)
#define NUBO_SHAPE_D_D6                                                                                 \
  (double (*)(double, double, double, double, double, double), "dddddd", "dddddd", NUBO_RESULT_REAL, 0, \
   NUBO_REALS_6, "", 0)
#define NUBO_SHAPE_D_D9                                                                             \
  (double (*)(double, double, double, double, double, double, double, double, double), "ddddddddd", \
   "ddddddddd", NUBO_RESULT_REAL, 0, NUBO_REALS_9, "", 0)
#define NUBO_SHAPE_D_I1 (double (*)(int), "i", "i", NUBO_RESULT_REAL, 0, NUBO_ARGUMENTS_D_I1, "", 0)
#define NUBO_SHAPE_D_I2 (double (*)(int, int), "ii", "ii", NUBO_RESULT_REAL, 0, NUBO_ARGUMENTS_D_I2, "", 0)
#define NUBO_SHAPE_D_I_D3 \
  (double (*)(int, double, double, double), "iddd", "iddd", NUBO_RESULT_REAL, 0, NUBO_ARGUMENTS_D_I_D3, "", 0)
#define NUBO_SHAPE_P_L (int (*)(int64_t), "l", "l", NUBO_RESULT_BOOLEAN, 0, NUBO_ARGUMENTS_P_L, "", 0)
#define NUBO_SHAPE_L_L2 \
  (int64_t(*)(int64_t, int64_t), "ll", "ll", NUBO_RESULT_INTEGER, 0, NUBO_ARGUMENTS_L_L2, "", 0)
#define NUBO_SHAPE_T_O \
  (int (*)(const char *, double *), "to", "t", NUBO_RESULT_FLAG, 1, NUBO_ARGUMENTS_T_O, "", 0)
#define NUBO_SHAPE_T_C_OO                                                               \
  (int (*)(const char *, char, double *, double *), "tcoo", "tc", NUBO_RESULT_ROOTS, 2, \
   NUBO_ARGUMENTS_T_C_OO, "x", 1)
#define NUBO_SHAPE_F_I_O_D3                                                              \
  (int (*)(int, double *, double, double, double), "ioddd", "iddd", NUBO_RESULT_FLAG, 1, \
   NUBO_ARGUMENTS_F_I_O_D3, "", 0)
#define NUBO_SHAPE_F_OO_D4                                                                             \
  (int (*)(double *, double *, double, double, double, double), "oodddd", "dddd", NUBO_RESULT_FLAG, 2, \
   NUBO_ARGUMENTS_F_OO_D4, "", 0)
#define NUBO_SHAPE_F_OO_D6                                                                            \
  (int (*)(double *, double *, double, double, double, double, double, double), "oodddddd", "dddddd", \
   NUBO_RESULT_FLAG, 2, NUBO_ARGUMENTS_F_OO_D6, "", 0)
#define NUBO_SHAPE_V_OO_D4                                                                              \
  (void (*)(double *, double *, double, double, double, double), "oodddd", "dddd", NUBO_RESULT_NONE, 2, \
   NUBO_ARGUMENTS_V_OO_D4, "", 0)
#define NUBO_SHAPE_V_OOO_D6                                                                             \
  (void (*)(double *, double *, double *, double, double, double, double, double, double), "ooodddddd", \
   "dddddd", NUBO_RESULT_NONE, 3, NUBO_ARGUMENTS_V_OOO_D6, "", 0)
#define NUBO_SHAPE_F_A_O5                                                                         \
  (int (*)(const double *, int, double *, double *, double *, double *, double *), "aooooo", "a", \
   NUBO_RESULT_SUMMARY, 5, NUBO_ARGUMENTS_F_A_O5, "", 0)

/* Each shape's arguments: the record's inputs, and for a shape with outputs
 * the results' output slots, in the order its C function takes them. The
 * adapters of function_table.c pass them to the call, and the guards of the
 * shapes without outputs the same inputs. A guard passes `no_outputs`, a
 * name declared nowhere: a sentinel on a shape with outputs, which reports
 * its failure by its result, does not compile. */
#define NUBO_REALS_1(in, out) (in)->reals[0]
#define NUBO_REALS_2(in, out) NUBO_REALS_1(in, out), (in)->reals[1]
#define NUBO_REALS_3(in, out) NUBO_REALS_2(in, out), (in)->reals[2]
#define NUBO_REALS_4(in, out) NUBO_REALS_3(in, out), (in)->reals[3]
#define NUBO_REALS_5(in, out) NUBO_REALS_4(in, out), (in)->reals[4]
#define NUBO_REALS_6(in, out) NUBO_REALS_5(in, out), (in)->reals[5]
#define NUBO_REALS_9(in, out) NUBO_REALS_6(in, out), (in)->reals[6], (in)->reals[7], (in)->reals[8]
#define NUBO_INT(in, k) (int)(in)->integers[k]
#define NUBO_OUTPUTS_1(out) &(out)->outputs[0]
#define NUBO_OUTPUTS_2(out) NUBO_OUTPUTS_1(out), &(out)->outputs[1]
#define NUBO_OUTPUTS_3(out) NUBO_OUTPUTS_2(out), &(out)->outputs[2]
#define NUBO_OUTPUTS_5(out) NUBO_OUTPUTS_3(out), &(out)->outputs[3], &(out)->outputs[4]
#define NUBO_ARGUMENTS_D_I1(in, out) NUBO_INT(in, 0)
#define NUBO_ARGUMENTS_D_I2(in, out) NUBO_INT(in, 0), NUBO_INT(in, 1)
#define NUBO_ARGUMENTS_D_I_D3(in, out) NUBO_INT(in, 0), (in)->reals[1], (in)->reals[2], (in)->reals[3]
#define NUBO_ARGUMENTS_P_L(in, out) (in)->integers[0]
#define NUBO_ARGUMENTS_L_L2(in, out) (in)->integers[0], (in)->integers[1]
#define NUBO_ARGUMENTS_T_O(in, out) (in)->text, NUBO_OUTPUTS_1(out)
#define NUBO_ARGUMENTS_T_C_OO(in, out) (in)->text, (in)->variable, NUBO_OUTPUTS_2(out)
#define NUBO_ARGUMENTS_F_I_O_D3(in, out) \
  NUBO_INT(in, 0), NUBO_OUTPUTS_1(out), (in)->reals[1], (in)->reals[2], (in)->reals[3]
#define NUBO_ARGUMENTS_F_OO_D4(in, out) NUBO_OUTPUTS_2(out), NUBO_REALS_4(in, out)
#define NUBO_ARGUMENTS_F_OO_D6(in, out) NUBO_OUTPUTS_2(out), NUBO_REALS_6(in, out)
#define NUBO_ARGUMENTS_V_OO_D4 NUBO_ARGUMENTS_F_OO_D4
#define NUBO_ARGUMENTS_V_OOO_D6(in, out) NUBO_OUTPUTS_3(out), NUBO_REALS_6(in, out)
#define NUBO_ARGUMENTS_F_A_O5(in, out) (in)->values, (in)->count, NUBO_OUTPUTS_5(out)

/* One field of a shape: NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, D_D2). */
#define NUBO_SHAPE_FIELD(field, shape) NUBO_SHAPE_APPLY(field, NUBO_SHAPE_##shape)
#define NUBO_SHAPE_APPLY(macro, tuple) macro tuple
#define NUBO_SHAPE_TYPE(type, ...) type
#define NUBO_SHAPE_C_PARAMETERS(type, c_parameters, ...) c_parameters
#define NUBO_SHAPE_INPUTS(type, c_parameters, inputs, ...) inputs
#define NUBO_SHAPE_RESULT(type, c_parameters, inputs, result, ...) result
#define NUBO_SHAPE_OUTPUTS(type, c_parameters, inputs, result, outputs, ...) outputs
#define NUBO_SHAPE_ARGUMENTS(type, c_parameters, inputs, result, outputs, arguments, ...) arguments
#define NUBO_SHAPE_DEFAULT_VARIABLE(type, c_parameters, inputs, result, outputs, arguments, variable, \
                                    lenient)                                                          \
  variable
#define NUBO_SHAPE_TAKES_LENIENT(type, c_parameters, inputs, result, outputs, arguments, variable, lenient) \
  lenient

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

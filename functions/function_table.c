/* The table of nubo's functions and one adapter per shape of signature. */
#include "function_table.h"

#include <string.h>

#include "nubo_shapes.h"

/* ---- Adapters: one per shape, each calling through the entry's address,
 * which the table stores with exactly the shape's type. */

#define NUBO_TARGET(shape, f) ((NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape))(f)->address)

static void call_D_D1(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_D1, f)(in->reals[0]);
}

static void call_D_D2(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_D2, f)(in->reals[0], in->reals[1]);
}

static void call_D_D3(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_D3, f)(in->reals[0], in->reals[1], in->reals[2]);
}

static void call_D_D4(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_D4, f)(in->reals[0], in->reals[1], in->reals[2], in->reals[3]);
}

static void call_D_D5(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_D5, f)(in->reals[0], in->reals[1], in->reals[2], in->reals[3], in->reals[4]);
}

static void call_D_D6(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  out->value = NUBO_TARGET(D_D6, f)(v[0], v[1], v[2], v[3], v[4], v[5]);
}

static void call_D_D9(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  out->value = NUBO_TARGET(D_D9, f)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

static void call_D_I1(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_I1, f)((int)in->integers[0]);
}

static void call_D_I2(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_I2, f)((int)in->integers[0], (int)in->integers[1]);
}

static void call_D_I_D3(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_I_D3, f)((int)in->integers[0], in->reals[1], in->reals[2], in->reals[3]);
}

static void call_P_L(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(P_L, f)(in->integers[0]);
}

static void call_L_L2(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(L_L2, f)(in->integers[0], in->integers[1]);
}

static void call_T_O(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(T_O, f)(in->text, &out->outputs[0]);
}

static void call_T_C_OO(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(T_C_OO, f)(in->text, in->variable, &out->outputs[0], &out->outputs[1]);
}

static void call_F_I_O_D3(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer =
      NUBO_TARGET(F_I_O_D3, f)((int)in->integers[0], &out->outputs[0], in->reals[1], in->reals[2], in->reals[3]);
}

static void call_F_OO_D4(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  out->integer = NUBO_TARGET(F_OO_D4, f)(&out->outputs[0], &out->outputs[1], v[0], v[1], v[2], v[3]);
}

static void call_F_OO_D6(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  out->integer = NUBO_TARGET(F_OO_D6, f)(&out->outputs[0], &out->outputs[1], v[0], v[1], v[2], v[3], v[4], v[5]);
}

static void call_V_OO_D4(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  NUBO_TARGET(V_OO_D4, f)(&out->outputs[0], &out->outputs[1], v[0], v[1], v[2], v[3]);
}

static void call_V_OOO_D6(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  double *o = out->outputs;
  NUBO_TARGET(V_OOO_D6, f)(&o[0], &o[1], &o[2], v[0], v[1], v[2], v[3], v[4], v[5]);
}

static void call_F_A_O5(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  double *o = out->outputs;
  out->integer = NUBO_TARGET(F_A_O5, f)(in->values, in->count, &o[0], &o[1], &o[2], &o[3], &o[4]);
}

/* ---- The table ------------------------------------------------------------
 * Each address is stored as the shape's type, which header_check.cpp
 * compares with the declaration's exactly. */

#define NUBO_ENTRY_ADDRESS(shape, name) \
  ((nubo_any_function)(NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape))nubo_##name)

#define NUBO_FUNCTION(name_, family_, shape, source_, since_, failure_, when_, reason_, parameters_, outputs_, \
                      doc_)                                                                                   \
  {.name = #name_,                                                                                            \
   .family = #family_,                                                                                        \
   .c_parameters = NUBO_SHAPE_FIELD(NUBO_SHAPE_C_PARAMETERS, shape),                                          \
   .inputs = NUBO_SHAPE_FIELD(NUBO_SHAPE_INPUTS, shape),                                                      \
   .result = NUBO_SHAPE_FIELD(NUBO_SHAPE_RESULT, shape),                                                      \
   .input_count = NUBO_COUNT parameters_,                                                                     \
   .parameters = (const char *const[]){NUBO_QUOTE_EACH parameters_},                                          \
   .output_count = NUBO_SHAPE_FIELD(NUBO_SHAPE_OUTPUTS, shape),                                               \
   .outputs = outputs_,                                                                                       \
   .tail = NUBO_SHAPE_FIELD(NUBO_SHAPE_TAIL, shape),                                                          \
   .source = NUBO_SOURCE_##source_,                                                                           \
   .since = since_,                                                                                           \
   .failure = NUBO_FAILS_##failure_,                                                                          \
   .when = when_,                                                                                             \
   .reason = reason_,                                                                                         \
   .doc = doc_,                                                                                               \
   .call = call_##shape,                                                                                      \
   .address = NUBO_ENTRY_ADDRESS(shape, name_)},

#define NUBO_SOURCE_own NUBO_SOURCE_OWN
#define NUBO_SOURCE_math_library NUBO_SOURCE_MATH_LIBRARY
#define NUBO_FAILS_none NUBO_FAILS_NEVER
#define NUBO_FAILS_flag NUBO_FAILS_FLAG
#define NUBO_FAILS_roots NUBO_FAILS_ROOTS
#define NUBO_FAILS_nan NUBO_FAILS_NAN
#define NUBO_FAILS_minus_one NUBO_FAILS_MINUS_ONE
#define NUBO_FAILS_zero NUBO_FAILS_ZERO
#define NUBO_FAILS_overflow NUBO_FAILS_OVERFLOW
#define NUBO_FAILS_wide NUBO_FAILS_WIDE

const nubo_function nubo_functions[NUBO_FUNCTION_COUNT] = {
#include "nubo_functions.def"
};

#undef NUBO_FUNCTION

const nubo_function *nubo_find_function(const char *name) {
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    if (strcmp(nubo_functions[i].name, name) == 0) return &nubo_functions[i];
  }
  return NULL;
}

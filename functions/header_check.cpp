// Ties every entry of nubo_functions.def to its declaration in nubo.h: the
// declared type must be exactly its shape's, and the entry must name as many
// parameters as the shape has inputs. Nothing here generates code.
#include <cstring>
#include <type_traits>

#include "function_table.h"
#include "nubo_shapes.h"

namespace {

constexpr int length(const char *s) { return *s == '\0' ? 0 : 1 + length(s + 1); }

#define NUBO_FUNCTION(name, family, shape, source, since, failure, reason, parameters, outputs, doc) \
  static_assert(std::is_same_v<decltype(&nubo_##name), NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape)>,    \
                "nubo_" #name " is declared otherwise than its shape " #shape);                      \
  static_assert(NUBO_COUNT parameters == length(NUBO_SHAPE_FIELD(NUBO_SHAPE_INPUTS, shape)),         \
                "nubo_" #name " names another count of parameters than its shape " #shape " has");
#include "nubo_functions.def"
#undef NUBO_FUNCTION

}  // namespace

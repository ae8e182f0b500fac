// A discarded result, which nubo.hpp's [[nodiscard]] makes an error under
// -Werror=unused-result.
#include <nubo.hpp>

int main() { nubo::eval_expr("1+1"); }

/* The floor for a call into a shared object: a function that only returns
 * its argument, exported the same way as the library's functions. */
__attribute__((visibility("default"))) double nubo_bench_empty_call(double x);
double nubo_bench_empty_call(double x) { return x; }

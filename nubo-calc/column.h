// A column's values as nubo-calc holds them for a function of a column: one
// array of doubles, which the library reads in a single call.
#ifndef NUBO_CALC_COLUMN_H
#define NUBO_CALC_COLUMN_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "messages.h"

namespace nubo_calc {

// The array grows by a quarter at a time, through realloc, which moves a
// large block by remapping its pages, never copying them: the column holds
// at most about a quarter more than its values, even while it grows.
class Column {
 public:
  Column() = default;
  Column(const Column &) = delete;
  Column &operator=(const Column &) = delete;
  ~Column() { std::free(values_); }

  void push(double v) {
    if (size_ == capacity_) grow();
    values_[size_++] = v;
  }
  const double *data() const { return values_; }
  std::size_t size() const { return size_; }

 private:
  void grow() {
    const std::size_t more = capacity_ < 1024 ? 1024 : capacity_ + capacity_ / 4;
    // Where the size in bytes cannot be counted, it cannot be had either.
    if (more > SIZE_MAX / sizeof(double)) fail_for_memory();
    void *grown = std::realloc(values_, more * sizeof(double));
    if (grown == nullptr) fail_for_memory();
    values_ = static_cast<double *>(grown);
    capacity_ = more;
  }

  double *values_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace nubo_calc

#endif

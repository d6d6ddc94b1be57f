// A column of results made once at the size of its rows, in memory of its own
// that a numpy array takes over at the end, so that the rows of a grid go
// straight into the arrays the caller receives: no second copy, and the peak
// memory of a call is that of its results. A large column lives in its own
// mapping, backed by huge pages where the system allows, so that a million
// rows do not cost a quarter of a million page faults; a small one in the heap.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace tamsor::python {

/// Memory a column hands over: freed by free_block.
struct ColumnBlock {
  void* data = nullptr;
  std::size_t mapped_bytes = 0;  ///< 0: from the heap
};

inline void free_block(const ColumnBlock& b) {
  if (b.mapped_bytes) munmap(b.data, b.mapped_bytes);
  else std::free(b.data);
}

template <class T>
class ResultColumn {
 public:
  ResultColumn() = default;
  ResultColumn(const ResultColumn&) = delete;
  ResultColumn& operator=(const ResultColumn&) = delete;
  ResultColumn(ResultColumn&& o) noexcept { take(o); }
  ResultColumn& operator=(ResultColumn&& o) noexcept {
    if (this != &o) {
      free_block({data_, mapped_});
      take(o);
    }
    return *this;
  }
  ~ResultColumn() { free_block({data_, mapped_}); }

  /// Room for n values (at least one value's room, never null), which the
  /// caller writes, all of them, through data(); what was there is gone.
  void resize(std::size_t n) {
    free_block({data_, mapped_});
    data_ = nullptr;
    size_ = mapped_ = 0;
    const std::size_t bytes = (n ? n : 1) * sizeof(T);
    void* p = nullptr;
    if (bytes < map_from_bytes) {
      p = std::malloc(bytes);
      if (!p) throw std::bad_alloc();
    } else {
      const std::size_t want = (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
      p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      madvise(p, want, MADV_HUGEPAGE);
      mapped_ = want;
    }
    data_ = static_cast<T*>(p);
    size_ = n;
  }
  std::size_t size() const { return size_; }
  const T* data() const { return data_; }
  T* data() { return data_; }

  /// The values, in memory the caller now owns and frees with free_block
  /// (made for one value where the column has none).
  ColumnBlock release() {
    if (!data_) resize(0);
    ColumnBlock b{data_, mapped_};
    data_ = nullptr;
    size_ = mapped_ = 0;
    return b;
  }

 private:
  static constexpr std::size_t map_from_bytes = std::size_t{1} << 20;
  static constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;
  void take(ResultColumn& o) {
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    mapped_ = std::exchange(o.mapped_, 0);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  ///< bytes of the mapping; 0 from the heap
};

}  // namespace tamsor::python
